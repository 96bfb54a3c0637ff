// TXLSFile: the auto-filter of the active sheet, as spreadsheets write one:
// an AUTOFILTERINFO record counting its drop-downs, one drop-down object a
// column on its header row, and the sheet's hidden built-in name
// _FilterDatabase, whose area is the filtered range.
#include <algorithm>

#include "zozUXlsNames.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// The built-in name of a filtered range, and its NAME options: hidden.
constexpr char16_t kFilterDatabase = 0x0D;
constexpr int32_t kOptHidden = 0x0001;

// The sheet's _FilterDatabase name (0-based sheet), or nullptr.
const TNameRecord* FilterDatabase(const TWorkbookGlobals& globals, int32_t aSheet) {
    for (const TNameRecord* name : globals.Names())
        if (name->IsBuiltIn() && name->Name() == std::u16string(1, kFilterDatabase) && name->RangeSheet() == aSheet)
            return name;
    return nullptr;
}

// An absolute A1 cell reference, 1-based.
WideString AbsoluteCell(int32_t aRow, int32_t aCol) {
    return u"$" + ColumnLetters(aCol) + u"$" + FromUtf8(std::to_string(aRow));
}

}  // namespace

void TXLSFile::SetAutoFilter(int32_t row, int32_t col1, int32_t col2) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    if (row < 1 || row - 1 > TEscherClientAnchorRecord::kMaxRow) Raise(Msg::ErrInvalidRow, row);
    for (int32_t col : {col1, col2})
        if (col < 1 || col - 1 > TEscherClientAnchorRecord::kMaxCol) Raise(Msg::ErrInvalidColumn, col);
    const int32_t first = std::min(col1, col2);
    const int32_t last = std::max(col1, col2);
    RemoveAutoFilter();
    // The range runs from the header row down to the sheet's last row.
    const int32_t bottom = std::max(row, MaxRow());
    TXlsNamedRange range;
    range.Name = WideString(1, kFilterDatabase);
    range.RangeFormula = u"=" + AbsoluteCell(row, first) + u":" + AbsoluteCell(bottom, last);
    range.OptionFlags = kOptHidden;
    range.NameSheetIndex = FActiveSheet - 1;
    Book().Globals().AddName(range, sheet->Cells().CellList());
    sheet->SetAutoFilterInfo(last - first + 1);
    sheet->Drawing().AddAutoFilter(row - 1, first - 1, last - 1);
    FIsFileModified = true;
}

// The _FilterDatabase name stays: formulas refer to names by their place in
// the list, and spreadsheets keep it too once a filter is removed.
void TXLSFile::RemoveAutoFilter() {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->RemoveAutoFilterRecords();
    sheet->Drawing().RemoveAutoFilter();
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
    if (!HasAutoFilter()) return {};
    const TNameRecord* name = FilterDatabase(Book().Globals(), FActiveSheet - 1);
    if (name == nullptr || name->GetR1() < 0) return {};
    return {name->GetC1() + 1, name->GetR1() + 1, name->GetC2() + 1, name->GetR2() + 1};
}

}  // namespace zoz
