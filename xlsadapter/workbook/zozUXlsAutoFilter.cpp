/*
 * Keeps three parts of a sheet's filter in step: its filter records, the drop-downs in its drawing
 * and the hidden name that holds the range. The range is not stored in the class; Range reads it
 * from the name, and Fit relies on that to rebuild the drop-downs after an edit has moved the
 * name's area.
 */
#include "zozUXlsAutoFilter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "zozUXlsNames.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz {

namespace {

// The built-in name of a filtered range, and the NAME option that hides it.
constexpr char16_t kFilterDatabase = 0x0D;
constexpr int32_t kOptHidden = 0x0001;
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// An absolute A1 cell reference of 0-based coordinates.
WideString AbsoluteCell(int32_t aRow, int32_t aCol) {
    // Both coordinates go up by one: row 4, column 2 gives $C$5.
    return u"$" + ColumnLetters(aCol + 1) + u"$" + FromUtf8(std::to_string(aRow + 1));
}

}  // namespace

bool TAutoFilter::Exists() const noexcept { return FSheet.HasAutoFilterInfo(); }

std::optional<TXlsCellRange> TAutoFilter::Range() const {
    if (!Exists()) return std::nullopt;
    const TNameRecord* name = FGlobals.GetName(FSheetIndex, std::u16string(1, kFilterDatabase));
    if (name == nullptr || !name->IsBuiltIn() || name->GetR1() < 0) return std::nullopt;
    return TXlsCellRange{name->GetC1(), name->GetR1(), name->GetC2(), name->GetR2()};
}

void TAutoFilter::Set(int32_t aRow, int32_t aCol1, int32_t aCol2, int32_t aLastRow) {
    if (aRow < 0 || aRow > kLastRow) Raise(Msg::ErrInvalidRow, aRow);
    for (int32_t col : {aCol1, aCol2})
        if (col < 0 || col > kLastCol) Raise(Msg::ErrInvalidColumn, col);
    // The last check before the first change, so a refused call leaves name, drawing and records
    // alone.
    FSheet.Drawing().CheckEditable();
    const int32_t first = std::min(aCol1, aCol2);
    const int32_t last = std::max(aCol1, aCol2);
    // A last row above the header row gives a one-row range: aRow 5 with aLastRow 2 ends at 5. The
    // row check above also guarantees that clamp gets ordered bounds.
    const int32_t bottom = std::clamp(aLastRow, aRow, kLastRow);
    TXlsNamedRange range;
    range.Name = WideString(1, kFilterDatabase);
    range.RangeFormula = u"=" + AbsoluteCell(aRow, first) + u":" + AbsoluteCell(bottom, last);
    range.OptionFlags = kOptHidden;
    range.NameSheetIndex = FSheetIndex;
    FGlobals.AddName(range, FSheet.Cells().CellList());
    // The old drop-downs go first, or the sheet would show both sets.
    FSheet.Drawing().RemoveAutoFilter();
    FSheet.Drawing().AddAutoFilter(aRow, first, last);
    FSheet.SetAutoFilterInfo(last - first + 1);
}

void TAutoFilter::Remove() {
    FSheet.Drawing().CheckEditable();
    FSheet.RemoveAutoFilterRecords();
    FSheet.Drawing().RemoveAutoFilter();
}

void TAutoFilter::Fit(const std::optional<TXlsCellRange>& aBefore, int32_t aColPos, int32_t aColCount) {
    if (!Exists()) return;
    const std::optional<TXlsCellRange> range = Range();
    if (!range) {
        Remove();
        return;
    }
    const int32_t width = range->Right - range->Left + 1;
    FSheet.FitAutoFilterRecords(aBefore ? aBefore->Left : range->Left, range->Left, width, aColPos, aColCount);
    std::vector<std::pair<int32_t, int32_t>> cells = FSheet.Drawing().AutoFilterCells();
    // Sorted by row, then column, to match the order in which wanted is built; the order of the
    // objects in the drawing then does not matter.
    std::sort(cells.begin(), cells.end());
    std::vector<std::pair<int32_t, int32_t>> wanted;
    for (int32_t col = range->Left; col <= range->Right; ++col) wanted.emplace_back(range->Top, col);
    if (cells == wanted) return;
    FSheet.Drawing().RemoveAutoFilter();
    FSheet.Drawing().AddAutoFilter(range->Top, range->Left, range->Right);
}

}  // namespace zoz
