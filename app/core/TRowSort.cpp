#include "TRowSort.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace tower2pad {

namespace {

// Compares body rows on the sort column, whose keys are read once per row,
// and on ties on the other columns from the first to the last.
class TRowOrder {
public:
    TRowOrder(const TCellTable& table, int column, int firstRow, const TSortSettings& settings)
        : FTable(table), FSettings(settings), FColumn(column), FFirstRow(firstRow) {
        for (int row = firstRow; row < table.RowCount(); ++row)
            FKeys.push_back(SortKeyOf(table.Cells(column, row), settings));
    }

    bool operator()(int a, int b) const {
        if (const int result = CompareSortKeys(FKeys[a - FFirstRow], FKeys[b - FFirstRow]); result != 0)
            return result < 0;
        for (int c = 0; c < FTable.ColCount(); ++c) {
            if (c == FColumn) continue;
            const int result = CompareCellTexts(FTable.Cells(c, a), FTable.Cells(c, b), FSettings);
            if (result != 0) return result < 0;
        }
        return false;
    }

private:
    const TCellTable& FTable;
    const TSortSettings& FSettings;
    int FColumn;
    int FFirstRow;
    std::vector<TSortKey> FKeys;  // of the sort column, from FFirstRow on
};

}  // namespace

void SortByColumn(TCellTable& table, int column, const TSortSettings& settings) {
    if (table.RowCount() <= 1) return;
    const int first = table.FixedRows();
    const int count = table.RowCount() - first;
    if (count <= 1) return;
    std::vector<int> rows(count);
    std::iota(rows.begin(), rows.end(), first);
    const TRowOrder order(table, column, first, settings);
    std::stable_sort(rows.begin(), rows.end(), [&order](int a, int b) { return order(a, b); });
    table.ReorderRows(first, rows);
}

}  // namespace tower2pad
