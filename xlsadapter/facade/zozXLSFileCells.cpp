// TXLSFile: cell values and formulas, typed cell texts, the used area, the
// cells of a row by position and the offset-addressed cell operations.
#include <algorithm>

#include "zozUNumberFormat.h"
#include "zozUTextToValue.h"
#include "zozUXlsFormula.h"
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// The cell records of a 0-based row, sorted by column, or nullptr.
TCellRecordList* RowCells(TWorkSheet& sheet, int32_t aRow) {
    // Callers pass a 1-based row less one, so row 0 arrives here as -1; the cast to size_t below
    // would turn that into a huge index.
    if (aRow < 0) return nullptr;
    TCellRecordList* cells = sheet.Cells().CellList().RowList(static_cast<size_t>(aRow));
    // Sorted on demand, because positions, Find and the first and last cell of a row are all read
    // in column order.
    if (cells != nullptr && !cells->Sorted()) cells->Sort();
    return cells;
}

// Takes the 1-based row. Records are counted, not values, and a missing sheet, a missing row list
// and a row below 1 all count as 0.
int32_t CellCountOf(TWorkSheet* sheet, int32_t aRow) {
    const TCellRecordList* cells = sheet != nullptr ? RowCells(*sheet, aRow - 1) : nullptr;
    return cells != nullptr ? static_cast<int32_t>(cells->Count()) : 0;
}

}  // namespace

// ---- Values ----

TVariant TXLSFile::GetCellValue(int32_t aRow, int32_t aCol) { return GetCellValueX(aRow, aCol).Value; }

// The value goes in as a plain one with -1 as its format index, which names no entry of the XF
// list.
void TXLSFile::SetCellValue(int32_t aRow, int32_t aCol, const TVariant& Value) {
    SetCellValueX(aRow, aCol, TXlsCellValue{Value, -1, false});
}

TXlsCellValue TXLSFile::GetCellValueX(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    return sheet->Cells().GetValue(aRow - 1, aCol - 1);
}

void TXLSFile::SetCellValueX(int32_t aRow, int32_t aCol, const TXlsCellValue& Value) {
    AssignCellValueX2(aRow, aCol, Value, TRichString{});
}

// Both outputs are reset before or by the read, so nothing of an earlier cell stays in objects the
// caller uses again. For a number the text of RTF stays empty; only a string value is copied into
// it.
void TXLSFile::GetCellValueX2(int32_t aRow, int32_t aCol, TXlsCellValue& v, TRichString& RTF) {
    RTF = TRichString{};
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) {
        v = TXlsCellValue{};
        return;
    }
    v = sheet->Cells().CellList().GetValueX2(aRow - 1, aCol - 1, RTF.RTFRuns);
    if (v.Value.IsString()) RTF.Value = v.Value.AsString();
}

// The plain value writes, by column or by offset, end here. Only the runs of RTF are used: the
// text itself must be in Value, as RTF.Value is not read.
void TXLSFile::AssignCellValueX2(int32_t aRow, int32_t aCol, const TXlsCellValue& Value, const TRichString& RTF) {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    sheet->Cells().CellList().SetValueX2(aRow - 1, aCol - 1, Value, RTF.RTFRuns, Book().Globals().Is1904());
}

// A cell without a formula gives its value as text in the user's settings, so a caller gets
// something to show or edit for either kind of cell.
WideString TXLSFile::GetCellFormula(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return {};
    const TXlsCellValue v = sheet->Cells().GetValue(aRow - 1, aCol - 1);
    if (v.IsFormula) return sheet->Cells().CellList().GetFormula(aRow - 1, aCol - 1);
    return PlainValueText(v.Value, UserFormatSettings());
}

void TXLSFile::SetCellFormula(int32_t aRow, int32_t aCol, const WideString& Value) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->Cells().CellList().SetFormula(aRow - 1, aCol - 1, Value);
    // Set after the write, so a formula that is refused with an exception does not mark the file
    // as modified.
    FIsFileModified = true;
}

void TXLSFile::SetCellFormulaX(int32_t aRow, int32_t aCol, const WideString& Formula, const TVariant& Value) {
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return;
    sheet->Cells().CellList().AssignFormulaX(aRow - 1, aCol - 1, Formula, Value, Book().Globals().Is1904());
    FIsFileModified = true;
}

// The date system comes from Options1904Dates() and is not fixed by the method. Only the text of
// the result is returned; the colour goes out through Color.
WideString TXLSFile::FormatValue1904(const TVariant& V, const WideString& Format, int32_t& Color) {
    return FormatCellValue(V, Format, Options1904Dates(), Color, &UserFormatSettings()).Text;
}

int32_t TXLSFile::DefaultFormatId() { return 15; }

// Element k of aValues is column aFirstCol + k: columns 3 to 5 give three elements. A last column
// before the first gives an empty vector, and the sheet is not asked.
void TXLSFile::GetRowValuesX(int32_t aRow, int32_t aFirstCol, int32_t aLastCol,
                             std::vector<TXlsCellValue>& aValues) {
    // Emptied in place: the texts keep their room from the row before.
    aValues.resize(static_cast<size_t>(std::max(aLastCol - aFirstCol + 1, 0)));
    // resize leaves the elements already there as they were, so without this the values of the row
    // before could show up again, for instance when there is no active sheet.
    for (TXlsCellValue& value : aValues) value.Clear();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet != nullptr && !aValues.empty()) sheet->Cells().GetRowValues(aRow - 1, aFirstCol - 1, aValues);
}

// ---- Typed cell texts ----

void TXLSFile::SetCellString(int32_t aRow, int32_t aCol, const WideString& Text, const WideString& DateFormat,
                             const WideString& TimeFormat) {
    StoreCellString(aRow, aCol, Text, nullptr, DateFormat, TimeFormat);
}

void TXLSFile::SetCellString(int32_t aRow, int32_t aCol, const WideString& Text, const TCellFormat& Fm,
                             const WideString& DateFormat, const WideString& TimeFormat) {
    StoreCellString(aRow, aCol, Text, &Fm, DateFormat, TimeFormat);
}

// Both SetCellString overloads meet here; a null Fm means that the caller gave no format. The
// formula test comes first, so a text with the formula start never reaches TextToValue.
void TXLSFile::StoreCellString(int32_t aRow, int32_t aCol, const WideString& Text, const TCellFormat* Fm,
                               const WideString& DateFormat, const WideString& TimeFormat) {
    if (ActiveWorkSheet() == nullptr) return;
    // A formula, with the format given, if any.
    if (Text.starts_with(MsgWide(Msg::FmStart))) {
        SetCellFormula(aRow, aCol, Text);
        if (Fm != nullptr) SetCellFormat(aRow, aCol, AddFormat(*Fm));
        return;
    }
    TTextValue typed = TextToValue(Text, UserFormatSettings(), DateFormat, TimeFormat);
    TXlsCellValue cell{std::move(typed.Value), -1, false};
    switch (typed.Kind) {
        case TTextValueKind::Number:
        case TTextValueKind::DateTime: {
            // The number format found in the text is laid over a whole format, either the one
            // given or the cell's own. A date typed into a bold cell thus stays bold and only its
            // number format changes. A format index of -1 reads as entry 0 in GetFormatList.
            TCellFormat format = Fm != nullptr ? *Fm : GetFormatList(GetCellFormat(aRow, aCol));
            if (typed.NumberFormat) format.Format = *typed.NumberFormat;
            cell.XF = AddFormat(format);
            break;
        }
        case TTextValueKind::Boolean:
        case TTextValueKind::Text:
            // Without a given format the index stays -1, as these kinds bring no number format of
            // their own.
            if (Fm != nullptr) cell.XF = AddFormat(*Fm);
            break;
    }
    SetCellValueX(aRow, aCol, cell);
}

// ---- Used area ----

int32_t TXLSFile::MaxRow() {
    // The larger of the two counts is taken, so rows counted by the row list below the last row of
    // cells still belong to the used area.
    TWorkSheet* sheet = ActiveWorkSheet();
    if (sheet == nullptr) return 0;
    const TCells& cells = sheet->Cells();
    return std::max(static_cast<int32_t>(cells.RowList().Count()), cells.CellRowCount());
}

int32_t TXLSFile::MaxCol() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet == nullptr ? 0 : sheet->Cells().MaxCol();
}

// A row with cell records is not empty, even when those records hold no value.
bool TXLSFile::IsEmptyRow(int32_t aRow) { return CellCountOf(ActiveWorkSheet(), aRow) == 0; }

// ---- Cells of a row by position ----

int32_t TXLSFile::CellCount(int32_t aRow) { return CellCountOf(ActiveWorkSheet(), aRow); }

int32_t TXLSFile::ColIndexCount(int32_t aRow) { return CellCountOf(ActiveWorkSheet(), aRow); }

// Turns a position among the row's cells into a column. With cells in columns 2 and 5, Index 2
// gives 5 and Index 3 gives 0, which is no column in 1-based counting.
int32_t TXLSFile::ColByIndex(int32_t aRow, int32_t Index) {
    TWorkSheet* sheet = ActiveWorkSheet();
    const TCellRecordList* cells = sheet != nullptr ? RowCells(*sheet, aRow - 1) : nullptr;
    if (cells == nullptr || Index < 1 || static_cast<size_t>(Index) > cells->Count()) return 0;
    return cells->Items(static_cast<size_t>(Index - 1))->Column() + 1;
}

// The reverse of ColByIndex: with cells in columns 2 and 5, column 5 gives 2 and column 3 gives 0.
int32_t TXLSFile::ColIndex(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    TCellRecordList* cells = sheet != nullptr ? RowCells(*sheet, aRow - 1) : nullptr;
    size_t index = 0;
    if (cells == nullptr || !cells->Find(aCol - 1, index)) return 0;
    return static_cast<int32_t>(index) + 1;
}

// Sets the base column for the offset-addressed operations, which stays in force until the next
// call. The bounds are kept 0-based; a row without cells leaves 0 and -1, an empty span, so
// offsets then count from column 1.
void TXLSFile::SetBounds(int32_t aRow) {
    FFirstColumn = 0;
    FLastColumn = -1;
    TWorkSheet* sheet = ActiveWorkSheet();
    const TCellRecordList* cells = sheet != nullptr ? RowCells(*sheet, aRow - 1) : nullptr;
    if (cells == nullptr || cells->IsEmpty()) return;
    FFirstColumn = cells->Items(0)->Column();
    FLastColumn = cells->Items(cells->Count() - 1)->Column();
}

int32_t TXLSFile::GetFirstColumn() { return FFirstColumn + 1; }

// ---- Offset-addressed cells: column FirstColumn + offset ----

TVariant TXLSFile::GetCellData(int32_t aRow, int32_t aColOffset) { return GetCellDataX(aRow, aColOffset).Value; }

TXlsCellValue TXLSFile::GetCellDataX(int32_t aRow, int32_t aColOffset) {
    // FFirstColumn is 0-based and the target 1-based, hence the added 1: with the first cell in
    // column 3 the field is 2, and offset 1 gives 2 + 1 + 1 = 4. The base is that of the last
    // SetBounds, whatever row is asked for here.
    return GetCellValueX(aRow, FFirstColumn + aColOffset + 1);
}

void TXLSFile::GetCellDataX2(int32_t aRow, int32_t aColOffset, TXlsCellValue& v, TRichString& RTF) {
    GetCellValueX2(aRow, FFirstColumn + aColOffset + 1, v, RTF);
}

void TXLSFile::AssignCellData(int32_t aRow, int32_t aColOffset, const TVariant& Value) {
    SetCellValue(aRow, FFirstColumn + aColOffset + 1, Value);
}

void TXLSFile::AssignCellDataX(int32_t aRow, int32_t aColOffset, const TXlsCellValue& Value) {
    SetCellValueX(aRow, FFirstColumn + aColOffset + 1, Value);
}

void TXLSFile::AssignCellDataX2(int32_t aRow, int32_t aColOffset, const TXlsCellValue& Value,
                                const TRichString& RTF) {
    AssignCellValueX2(aRow, FFirstColumn + aColOffset + 1, Value, RTF);
}

// Nothing to prepare or to paste at the end: AssignBlockData writes each value into its cell at
// once.
void TXLSFile::PrepareBlockData(int32_t /*R1*/, int32_t /*C1*/, int32_t /*R2*/, int32_t /*C2*/) {}

void TXLSFile::AssignBlockData(int32_t aRow, int32_t aColOffset, const TVariant& Value) {
    AssignCellData(aRow, aColOffset, Value);
}

void TXLSFile::PasteBlockData() {}

}  // namespace zoz
