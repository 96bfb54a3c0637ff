/*
 * Finds the merged range that holds a cell while rows are read downwards. The ranges stay in the
 * file's order, and a second index by first row lets SelectRow walk forward once. CrossRow and At
 * share the row it last selected, so ascending rows cost little.
 */
#include "zozGridMergedRanges.h"

#include <algorithm>

namespace zoz {

TGridMergedRanges::TGridMergedRanges(TExcelFile& aFile) {
    const int32_t count = aFile.CellMergedListCount();
    FRanges.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 1; i <= count; ++i) FRanges.push_back(aFile.GetCellMergedList(i));
    FByTop.resize(FRanges.size());
    for (size_t i = 0; i < FByTop.size(); ++i) FByTop[i] = i;
    std::stable_sort(FByTop.begin(), FByTop.end(),
                     [this](size_t a, size_t b) { return FRanges[a].Top < FRanges[b].Top; });
}

void TGridMergedRanges::SelectRow(int32_t aRow) {
    if (aRow == FRow) return;
    if (aRow < FRow) {
        // Rows come in ascending order; any other order starts again.
        FInRow.clear();
        FNextByTop = 0;
    }
    FRow = aRow;
    // Ranges that ended above the row leave before new ones enter; a range lying wholly between
    // two asked rows is skipped.
    std::erase_if(FInRow, [&](size_t i) { return FRanges[i].Bottom < aRow; });
    bool added = false;
    for (; FNextByTop < FByTop.size() && FRanges[FByTop[FNextByTop]].Top <= aRow; ++FNextByTop) {
        const size_t i = FByTop[FNextByTop];
        if (FRanges[i].Bottom >= aRow) {
            FInRow.push_back(i);
            added = true;
        }
    }
    // At returns the first hit, so the indexes must be back in file order.
    if (added) std::sort(FInRow.begin(), FInRow.end());
}

bool TGridMergedRanges::CrossRow(int32_t aRow) {
    SelectRow(aRow);
    return !FInRow.empty();
}

TXlsCellRange TGridMergedRanges::At(int32_t aRow, int32_t aCol) {
    SelectRow(aRow);
    for (const size_t i : FInRow) {
        const TXlsCellRange& r = FRanges[i];
        if (r.Left <= aCol && aCol <= r.Right) return r;
    }
    return {aCol, aRow, aCol, aRow};
}

}  // namespace zoz
