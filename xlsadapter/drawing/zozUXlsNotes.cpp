#include "zozUXlsNotes.h"
