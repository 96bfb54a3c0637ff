// The merged ranges of the sheet being imported, looked up a row at a time:
// a row no range crosses (most of them) costs no look-up per cell, and a
// cell of a crossed row only looks at the ranges crossing it. A cell gives
// the range GetCellMergedBounds gives: the first, in the file's order, that
// holds it.
#pragma once

#include <cstdint>
#include <vector>

#include "zozUExcelAdapter.h"

namespace zoz {

class TGridMergedRanges {
public:
    // The merged ranges of the file's active sheet, as they are now.
    explicit TGridMergedRanges(TExcelFile& aFile);

    bool Any() const noexcept { return !FRanges.empty(); }
    // Whether any range crosses sheet row aRow (1-based).
    bool CrossRow(int32_t aRow);
    // The merged range holding the cell (1-based), or the cell alone.
    TXlsCellRange At(int32_t aRow, int32_t aCol);

private:
    // The ranges crossing aRow, in the file's order, into FInRow.
    void SelectRow(int32_t aRow);

    std::vector<TXlsCellRange> FRanges;  // in the file's order
    std::vector<size_t> FByTop;          // indexes of FRanges by first row
    std::vector<size_t> FInRow;          // indexes crossing FRow, ascending
    size_t FNextByTop = 0;               // the first of FByTop not yet met
    int32_t FRow = -1;
};

}  // namespace zoz
