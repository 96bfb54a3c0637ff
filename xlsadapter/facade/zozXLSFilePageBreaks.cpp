// TXLSFile: the manual page breaks of the active sheet, and the conditional
// formats it carries. Rows and columns are 1-based: a break at row R stands
// above row R, one at column C before column C.
#include "zozUXlsCellRecords.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

// ---- Page breaks ----

void TXLSFile::MakePageBreaks(const WideString& Mark) {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    const int32_t last = MaxRow();
    for (int32_t row = 1; row <= last; ++row) {
        if (VariantToText(sheet->Cells().GetValue(row - 1, 0).Value) != Mark) continue;
        SetCellValue(row, 1, TVariant());
        InsertHPageBreak(row);
    }
}

void TXLSFile::InsertHPageBreak(int32_t aRow) {
    if (ActiveWorkSheet() != nullptr) Book().InsertHPageBreak(ActiveSheetIndex(), aRow - 1);
}

void TXLSFile::InsertVPageBreak(int32_t aCol) {
    if (ActiveWorkSheet() != nullptr) Book().InsertVPageBreak(ActiveSheetIndex(), aCol - 1);
}

void TXLSFile::DeleteHPageBreak(int32_t aRow) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->DeleteHPageBreak(aRow - 1);
}

void TXLSFile::DeleteVPageBreak(int32_t aCol) {
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->DeleteVPageBreak(aCol - 1);
}

bool TXLSFile::HasHPageBreak(int32_t aRow) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->HasHPageBreak(aRow - 1);
}

bool TXLSFile::HasVPageBreak(int32_t aCol) {
    const TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->HasVPageBreak(aCol - 1);
}

// ---- Conditional formats ----

namespace {

TXlsCellRange FacadeRange(const TExcelRange& r) { return {r.C1 + 1, r.R1 + 1, r.C2 + 1, r.R2 + 1}; }

// Calls visit on every conditional format of the sheet that has a range.
template <class Visit>
void ForEachCondFmt(TWorkSheet* sheet, Visit&& visit) {
    if (sheet == nullptr) return;
    for (const auto& entry : sheet->Ranges())
        if (const auto* format = dynamic_cast<const TCondFmt*>(entry.get());
            format != nullptr && format->RangeValuesList().Count() > 0)
            visit(*format);
}

}  // namespace

int32_t TXLSFile::ConditionalFormatCount() {
    int32_t count = 0;
    ForEachCondFmt(ActiveWorkSheet(), [&count](const TCondFmt&) { ++count; });
    return count;
}

TXlsConditionalFormat TXLSFile::GetConditionalFormat(int32_t index) {
    const int32_t count = ConditionalFormatCount();
    if (index < 1 || index > count) Raise(Msg::ErrIndexOutOfRange, index, "ConditionalFormat", 1, count);
    TXlsConditionalFormat out;
    int32_t left = index;
    ForEachCondFmt(ActiveWorkSheet(), [&](const TCondFmt& format) {
        if (--left != 0) return;
        const TRangeValuesList& ranges = format.RangeValuesList();
        for (size_t i = 0; i < ranges.Count(); ++i) out.Ranges.push_back(FacadeRange(ranges[i]));
        out.Bounds = FacadeRange(format.AllRange());
        out.ConditionCount = static_cast<int32_t>(format.CFs().Count());
    });
    return out;
}

}  // namespace zoz
