#include "zozUXlsChartRecords.h"
