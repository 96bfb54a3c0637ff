#include "TRowSort.h"

#include <numeric>
#include <utility>
#include <vector>

namespace tower2pad {

namespace {

class TRowSorter {
public:
    TRowSorter(const TCellTable& table, int column, const TSortSettings& settings)
        : FTable(table), FSettings(settings) {
        FColumns.push_back(column);
        for (int c = 0; c < table.ColCount(); ++c)
            if (c != column) FColumns.push_back(c);
    }

    // Negative when row sorts before the pivot row.
    int Compare(int row, int pivot) const {
        for (int c : FColumns) {
            const int result = CompareWithReference(FTable.Cells(c, row), FTable.Cells(c, pivot), FSettings);
            if (result != 0) return result;
        }
        return 0;
    }

    // Hoare partitioning around the middle row. Every comparison in one
    // partitioning step is against the same pivot row, so it classifies each
    // row once and for all; the bound checks only guard the scans. The
    // smaller part is sorted by recursion, the larger one by the loop.
    void Sort(std::vector<int>& rows, int left, int right) const {
        while (left < right) {
            const int pivot = rows[left + (right - left) / 2];
            int i = left, j = right;
            while (i <= j) {
                while (i <= right && Compare(rows[i], pivot) < 0) ++i;
                while (j >= left && Compare(rows[j], pivot) > 0) --j;
                if (i <= j) std::swap(rows[i++], rows[j--]);
            }
            if (j - left < right - i) {
                Sort(rows, left, j);
                left = i;
            } else {
                Sort(rows, i, right);
                right = j;
            }
        }
    }

private:
    const TCellTable& FTable;
    const TSortSettings& FSettings;
    std::vector<int> FColumns;
};

}  // namespace

void SortByColumn(TCellTable& table, int column, const TSortSettings& settings) {
    if (table.RowCount() <= 1) return;
    const int first = table.FixedRows();
    const int count = table.RowCount() - first;
    if (count <= 1) return;
    std::vector<int> rows(count);
    std::iota(rows.begin(), rows.end(), first);
    TRowSorter(table, column, settings).Sort(rows, 0, count - 1);
    table.ReorderRows(first, rows);
}

}  // namespace tower2pad
