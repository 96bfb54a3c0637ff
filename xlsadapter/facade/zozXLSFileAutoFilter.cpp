// TXLSFile: the auto-filter of the active sheet (TAutoFilter), in the
// facade's 1-based rows and columns.
#include "zozUXlsAutoFilter.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

// The range runs from the header row down to the sheet's last row.
void TXLSFile::SetAutoFilter(int32_t row, int32_t col1, int32_t col2) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    TAutoFilter(Book().Globals(), ActiveSheetIndex(), *sheet).Set(row - 1, col1 - 1, col2 - 1, MaxRow() - 1);
    FIsFileModified = true;
}

void TXLSFile::RemoveAutoFilter() {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr || !sheet->HasAutoFilterInfo()) return;
    TAutoFilter(Book().Globals(), ActiveSheetIndex(), *sheet).Remove();
    FIsFileModified = true;
}

bool TXLSFile::HasAutoFilter() {
    const TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->HasAutoFilterInfo();
}

bool TXLSFile::HasAutoFilter(int32_t row, int32_t col) {
    if (!HasAutoFilter()) return false;
    const TXlsCellRange range = GetAutoFilterRange();
    return row == range.Top && col >= range.Left && col <= range.Right;
}

TXlsCellRange TXLSFile::GetAutoFilterRange() {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    const std::optional<TXlsCellRange> range = TAutoFilter(Book().Globals(), ActiveSheetIndex(), *sheet).Range();
    if (!range) return {};
    return {range->Left + 1, range->Top + 1, range->Right + 1, range->Bottom + 1};
}

}  // namespace zoz
