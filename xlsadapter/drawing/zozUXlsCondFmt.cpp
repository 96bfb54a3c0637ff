#include "zozUXlsCondFmt.h"
