#include "zozUXlsPageBreaks.h"
