// TXLSFile: cell formats, fonts and palette; row and column sizes, hidden
// state and outline levels; merged ranges. A size or hidden-state change
// leaves the pictures on their cells and lets the drawing remember where
// they are now.
#include "zozUXlsWorkbook.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// Columns a sheet can describe, 1-based.
constexpr int32_t kFirstColumn = 1;
constexpr int32_t kLastColumn = 256;

// Tested before the shift to 0-based columns; setters ignore a column outside the range and
// getters answer with a fixed value.
bool IsSheetColumn(int32_t aCol) { return aCol >= kFirstColumn && aCol <= kLastColumn; }

// The FONT list position of a font index: 4 is never used and reads as 0,
// like an index outside the list.
size_t FontPosition(const TFontRecordList& fonts, int32_t index) {
    // Indexes above the skipped one lie one place lower in the list: index 3 is position 3, index
    // 5 is position 4.
    const int32_t position = index > TFontRecordList::kSkippedFontIndex ? index - 1 : index;
    if (index == TFontRecordList::kSkippedFontIndex || position < 0 || static_cast<size_t>(position) >= fonts.Count())
        return 0;
    return static_cast<size_t>(position);
}

// An XF index inside the list, else 0.
size_t XFPosition(const TXFRecordList& xfs, int32_t index) {
    // This also catches the -1 that GetCellFormat returns without a sheet, so its result can go
    // straight into GetFormatList.
    return index >= 0 && static_cast<size_t>(index) < xfs.Count() ? static_cast<size_t>(index) : 0;
}

// The 1-based form of a 0-based range.
TXlsCellRange OneBased(const TXlsCellRange& r) { return {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1}; }

}  // namespace

// ---- Formats of cells, rows and columns ----

int32_t TXLSFile::GetCellFormat(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    // -1 tells "no sheet" apart from entry 0, which is a real format.
    if (sheet == nullptr) return -1;
    return sheet->Cells().GetValue(aRow - 1, aCol - 1).XF;
}

void TXLSFile::SetCellFormat(int32_t aRow, int32_t aCol, int32_t Value) {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    sheet->Cells().CellList().SetFormat(aRow - 1, aCol - 1, Value);
}

// Without a sheet the answer is 0 here, while cells and columns answer -1.
int32_t TXLSFile::GetRowFormat(int32_t aRow) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->GetRowFormat(aRow - 1) : 0;
}

void TXLSFile::SetRowFormat(int32_t aRow, int32_t Value) {
    if (TWorkSheet* sheet = ModifiedWorkSheet()) sheet->SetRowFormat(aRow - 1, Value);
}

int32_t TXLSFile::GetColumnFormat(int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && IsSheetColumn(aCol) ? sheet->GetColFormat(aCol - 1) : -1;
}

void TXLSFile::SetColumnFormat(int32_t aCol, int32_t Value) {
    if (!IsSheetColumn(aCol)) return;
    if (TWorkSheet* sheet = ModifiedWorkSheet()) sheet->SetColFormat(aCol - 1, Value);
}

// ---- The format, font and palette lists of the workbook ----

TCellFormat TXLSFile::GetFormatList(int32_t index) {
    TWorkbookGlobals& g = Book().Globals();
    // An XF record refers to the font and number format lists, so both are needed to build a
    // format that stands on its own.
    return g.XF().Items(XFPosition(g.XF(), index))->ToCellFormat(g.Fonts(), g.Formats());
}

void TXLSFile::SetFormatList(int32_t index, const TCellFormat& Value) {
    TWorkbookGlobals& g = Book().Globals();
    const size_t position = XFPosition(g.XF(), index);
    // The entry is replaced in place, so what refers to this index takes on the new format. An
    // index outside the list means entry 0.
    g.XF().SetItem(position, TXFRecord::CreateFromFormat(Value, g.Fonts(), g.Formats()));
}

// With FKeepAddedFormats on, formats already added are answered from FAddedFormats without going
// to the XF list. StoreCellString comes here for each number or date, so filling many cells
// repeats the same few formats.
int32_t TXLSFile::AddFormat(const TCellFormat& Fmt) {
    if (FKeepAddedFormats) {
        // The format given last comes first: cells of a row alternate
        // between a few formats at most.
        for (auto it = FAddedFormats.rbegin(); it != FAddedFormats.rend(); ++it)
            if (it->first == Fmt) return it->second;
    }
    TWorkbookGlobals& g = Book().Globals();
    const auto index = static_cast<int32_t>(g.XF().AddCellFormat(Fmt, g.Fonts(), g.Formats()));
    // Stored only after the list has accepted the format, so an exception leaves no pair without a
    // valid index.
    if (FKeepAddedFormats) FAddedFormats.emplace_back(Fmt, index);
    return index;
}

// Switching off drops the kept pairs, so a later switch on starts with none; switching on again
// while already on keeps them.
void TXLSFile::SetKeepAddedFormats(bool aKeep) {
    FKeepAddedFormats = aKeep;
    if (!aKeep) FAddedFormats.clear();
}

int32_t TXLSFile::FormatListCount() { return static_cast<int32_t>(Book().Globals().XF().Count()); }

TCellFont TXLSFile::GetFontList(int32_t index) {
    const TFontRecordList& fonts = Book().Globals().Fonts();
    return fonts.Items(FontPosition(fonts, index))->ToCellFont();
}

void TXLSFile::SetFontList(int32_t index, const TCellFont& Value) {
    // FontPosition maps the skipped index to 0, which is fine for reading, but here it would
    // overwrite the first font.
    if (index == TFontRecordList::kSkippedFontIndex) return;
    TFontRecordList& fonts = Book().Globals().Fonts();
    fonts.SetItem(FontPosition(fonts, index), TFontRecord::CreateFromCellFont(Value));
}

int32_t TXLSFile::AddFont(const TCellFont& Fnt) { return Book().Globals().Fonts().AddFont(Fnt); }

// One more than the records, since the skipped index takes a number too. Six records have the
// indexes 0 to 3, 5 and 6, so a loop below 7 reaches the last one.
int32_t TXLSFile::FontListCount() { return static_cast<int32_t>(Book().Globals().Fonts().Count()) + 1; }

// Palette indexes are 1-based here and 0-based in the workbook globals.
uint32_t TXLSFile::GetColorPalette(int32_t Index) { return Book().Globals().GetColorPalette(Index - 1); }

void TXLSFile::SetColorPalette(int32_t Index, uint32_t Value) { Book().Globals().SetColorPalette(Index - 1, Value); }

TUsedColors TXLSFile::GetUsedPaletteColors() {
    TWorkbookGlobals& g = Book().Globals();
    TUsedColors used{};
    const BooleanArray marked = g.XF().GetUsedColors(static_cast<int32_t>(used.size()), g.Fonts());
    // The copy stops at the shorter of the two arrays; entries without a mark stay false from the
    // initialisation above.
    for (size_t k = 0; k < used.size() && k < marked.size(); ++k) used[k] = marked[k];
    return used;
}

// ---- Sizes and hidden state ----

int32_t TXLSFile::GetColumnWidth(int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && IsSheetColumn(aCol) ? sheet->GetColWidth(aCol - 1) : 0;
}

int32_t TXLSFile::GetColumnWidthHiddenIsZero(int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && IsSheetColumn(aCol) ? sheet->GetColWidth(aCol - 1, true) : 0;
}

// Widths are in 1/256 of the width of a digit zero, as the autofit computes them: 2560 is ten
// characters.
void TXLSFile::SetColumnWidth(int32_t aCol, int32_t Value) {
    if (!IsSheetColumn(aCol)) return;
    if (TWorkSheet* sheet = ModifiedWorkSheet()) {
        sheet->SetColWidth(aCol - 1, Value);
        // Has to follow the change of width, as the drawing must record the positions that result
        // from it.
        sheet->Drawing().SaveObjectCoords();
    }
}

bool TXLSFile::GetColumnHidden(int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && IsSheetColumn(aCol) && sheet->GetColHidden(aCol - 1);
}

void TXLSFile::SetColumnHidden(int32_t aCol, bool Value) {
    if (!IsSheetColumn(aCol)) return;
    if (TWorkSheet* sheet = ModifiedWorkSheet()) {
        sheet->SetColHidden(aCol - 1, Value);
        // Hiding or showing a column moves what lies to its right, so the coordinates are saved
        // after this change as well.
        sheet->Drawing().SaveObjectCoords();
    }
}

int32_t TXLSFile::GetRowHeight(int32_t aRow) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->GetRowHeight(aRow - 1) : 0;
}

int32_t TXLSFile::RowHeightHiddenIsZero(int32_t aRow) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->GetRowHeight(aRow - 1, true) : 0;
}

// Heights are in twips, 15 to the pixel in the autofit: 20 pixels are 300. The coordinates are
// saved after the new height is in place.
void TXLSFile::SetRowHeight(int32_t aRow, int32_t Value) {
    if (TWorkSheet* sheet = ModifiedWorkSheet()) {
        sheet->SetRowHeight(aRow - 1, Value);
        sheet->Drawing().SaveObjectCoords();
    }
}

bool TXLSFile::GetRowHidden(int32_t aRow) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->GetRowHidden(aRow - 1);
}

void TXLSFile::SetRowHidden(int32_t aRow, bool Value) {
    if (TWorkSheet* sheet = ModifiedWorkSheet()) {
        sheet->SetRowHidden(aRow - 1, Value);
        sheet->Drawing().SaveObjectCoords();
    }
}

bool TXLSFile::GetAutoRowHeight(int32_t aRow) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && sheet->Cells().RowList().IsAutoRowHeight(aRow - 1);
}

// Changes the automatic state without measuring anything. AutofitRow calls it after SetRowHeight
// for rows that are to stay automatic; keep that order.
void TXLSFile::SetAutoRowHeight(int32_t aRow, bool Value) {
    if (TWorkSheet* sheet = ModifiedWorkSheet()) sheet->Cells().RowList().AutoRowHeight(aRow - 1, Value);
}

int32_t TXLSFile::DefaultColWidth() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->DefColWidth() : 10;
}

int32_t TXLSFile::DefaultRowHeight() {
    TWorkSheet* sheet = ActiveWorkSheet();
    // Without a sheet the height is 255 twips, which is 12.75 points or 17 pixels at 15 twips
    // each.
    return sheet != nullptr ? sheet->DefRowHeight() : 255;
}

// ---- Outline levels ----

int32_t TXLSFile::GetRowOutlineLevel(int32_t aRow) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->GetRowOutlineLevel(aRow - 1) : 0;
}

void TXLSFile::SetRowOutlineLevel(int32_t FirstRow, int32_t LastRow, int32_t Level) {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    // Both ends are included, and a first row after the last changes nothing. Rows are passed on
    // as given, without the clamping that columns get.
    for (int32_t r = FirstRow; r <= LastRow; ++r) sheet->SetRowOulineLevel(r - 1, Level);
}

int32_t TXLSFile::GetColOutlineLevel(int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr && IsSheetColumn(aCol) ? sheet->GetColOutlineLevel(aCol - 1) : 0;
}

void TXLSFile::SetColOutlineLevel(int32_t FirstCol, int32_t LastCol, int32_t Level) {
    TWorkSheet* sheet = ModifiedWorkSheet();
    if (sheet == nullptr) return;
    // The span is cut to the sheet, so -3 to 300 sets columns 1 to 256; a span wholly outside sets
    // none.
    for (int32_t c = std::max(FirstCol, kFirstColumn); c <= std::min(LastCol, kLastColumn); ++c)
        sheet->SetColOulineLevel(c - 1, Level);
}

// ---- Merged ranges ----

TXlsCellRange TXLSFile::GetCellMergedBounds(int32_t aRow, int32_t aCol) {
    TWorkSheet* sheet = ActiveWorkSheet();
    // The empty range is returned as it is, without the shift by one that real bounds get.
    if (sheet == nullptr) return {};
    return OneBased(sheet->CellMergedBounds(aRow - 1, aCol - 1));
}

TXlsCellRange TXLSFile::GetCellMergedList(int32_t index) {
    TWorkSheet* sheet = ActiveWorkSheet();
    // An index outside 1 to the count gives a default range and no exception, unlike the hyperlink
    // operations.
    if (sheet == nullptr || index < 1 || index > sheet->CellMergedListCount()) return {};
    return OneBased(sheet->CellMergedList(index - 1));
}

int32_t TXLSFile::CellMergedListCount() {
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet != nullptr ? sheet->CellMergedListCount() : 0;
}

// The corners go in row first, whereas TXlsCellRange lists the column first; take care when
// passing one on to the other.
void TXLSFile::MergeCells(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) {
    if (TWorkSheet* sheet = ModifiedWorkSheet())
        sheet->MergeCells(FirstRow - 1, FirstCol - 1, LastRow - 1, LastCol - 1);
}

void TXLSFile::UnMergeCells(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) {
    if (TWorkSheet* sheet = ModifiedWorkSheet())
        sheet->UnMergeCells(FirstRow - 1, FirstCol - 1, LastRow - 1, LastCol - 1);
}

}  // namespace zoz
