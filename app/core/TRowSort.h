// Sorting the rows of a cell table by its texts.
#pragma once

#include "TCellTable.h"
#include "TSortValues.h"

namespace tower2pad {

// Sorts the rows FixedRows to RowCount-1 in ascending order; header rows
// stay in place and rows move whole. Two rows compare on `column` first,
// then on every other column from the first to the last. Each comparison
// of two texts takes its kind (number, date, time or text) from the text
// of the pivot row, as CompareWithReference does. The sort is a quicksort:
// rows that compare equal may change order. Nothing happens unless
// RowCount > 1.
void SortByColumn(TCellTable& table, int column, const TSortSettings& settings);

}  // namespace tower2pad
