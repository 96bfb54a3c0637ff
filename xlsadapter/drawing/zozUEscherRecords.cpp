#include "zozUEscherRecords.h"
