// Sorting the rows of a cell table by its texts.
#pragma once

#include "TCellTable.h"
#include "TSortValues.h"

namespace tower2pad {

// Sorts the rows FixedRows to RowCount-1 in ascending order; header rows
// stay in place and rows move whole. Two rows compare on `column` first,
// then on every other column from the first to the last, each pair of
// texts by CompareCellTexts. The sort is stable: rows that compare equal on
// every column keep their order, so sorting a sorted table changes nothing.
// Nothing happens unless RowCount > 1.
void SortByColumn(TCellTable& table, int column, const TSortSettings& settings);

}  // namespace tower2pad
