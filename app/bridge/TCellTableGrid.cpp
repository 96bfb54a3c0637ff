/*
 * Lets the workbook bridge read and change a cell table through the grid interface. Calls pass to
 * the table with colours, alignments, font sizes and picture kinds converted on the way. Reads use
 * FTable, while changes go through Writable(), which depends on the constructor having received a
 * table that is not const. Only the print settings and the screen resolution are kept here; all
 * other state belongs to the table, which must outlive the grid.
 */
#include "TCellTableGrid.h"

#include <cmath>

#include "TRichText.h"

namespace tower2pad {
namespace {

// A typographic point is 1/72 inch, so pixels are points times PixelsPerInch divided by this.
constexpr int kPointsPerInch = 72;
// The grid lines the window draws: black between header cells, silver
// between the others.
constexpr TColor kFixedLineColor = 0x000000;
constexpr TColor kBodyLineColor = 0xC0C0C0;

// General leaves the switch and shares the final return, so a value outside the enumeration also
// becomes General. The other conversions below treat their last case the same way.
zoz::TGridHAlign ToGrid(THorzAlign a) {
    switch (a) {
        case THorzAlign::Left:
            return zoz::TGridHAlign::Left;
        case THorzAlign::Center:
            return zoz::TGridHAlign::Center;
        case THorzAlign::Right:
            return zoz::TGridHAlign::Right;
        case THorzAlign::General:
            break;
    }
    return zoz::TGridHAlign::General;
}

THorzAlign FromGrid(zoz::TGridHAlign a) {
    switch (a) {
        case zoz::TGridHAlign::Left:
            return THorzAlign::Left;
        case zoz::TGridHAlign::Center:
            return THorzAlign::Center;
        case zoz::TGridHAlign::Right:
            return THorzAlign::Right;
        case zoz::TGridHAlign::General:
            break;
    }
    return THorzAlign::General;
}

zoz::TGridVAlign ToGrid(TVertAlign a) {
    switch (a) {
        case TVertAlign::Top:
            return zoz::TGridVAlign::Top;
        case TVertAlign::Center:
            return zoz::TGridVAlign::Center;
        case TVertAlign::Bottom:
            break;
    }
    return zoz::TGridVAlign::Bottom;
}

TVertAlign FromGrid(zoz::TGridVAlign a) {
    switch (a) {
        case zoz::TGridVAlign::Top:
            return TVertAlign::Top;
        case zoz::TGridVAlign::Center:
            return TVertAlign::Center;
        case zoz::TGridVAlign::Bottom:
            break;
    }
    return TVertAlign::Bottom;
}

// Other has no counterpart in the table and gives no value, which LoadPicture turns into an error.
std::optional<TPictureKind> FromGrid(zoz::TGridPictureKind k) {
    switch (k) {
        case zoz::TGridPictureKind::Emf: return TPictureKind::Emf;
        case zoz::TGridPictureKind::Wmf: return TPictureKind::Wmf;
        case zoz::TGridPictureKind::Jpeg: return TPictureKind::Jpeg;
        case zoz::TGridPictureKind::Png: return TPictureKind::Png;
        case zoz::TGridPictureKind::Bmp: return TPictureKind::Bmp;
        case zoz::TGridPictureKind::Other: break;
    }
    return std::nullopt;
}

zoz::TGridPictureKind ToGrid(TPictureKind k) {
    switch (k) {
        case TPictureKind::Emf: return zoz::TGridPictureKind::Emf;
        case TPictureKind::Wmf: return zoz::TGridPictureKind::Wmf;
        case TPictureKind::Jpeg: return zoz::TGridPictureKind::Jpeg;
        case TPictureKind::Png: return zoz::TGridPictureKind::Png;
        case TPictureKind::Bmp: break;
    }
    return zoz::TGridPictureKind::Bmp;
}

}  // namespace

// Swaps the outer two bytes and keeps the middle one: 0x112233 becomes 0x332211. Bits above the
// low 24 are dropped.
zoz::TGridColor ToGridColor(TColor color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Swapping the same two bytes again restores the order, so one function serves both directions.
TColor FromGridColor(zoz::TGridColor color) { return ToGridColor(color); }

// Both constructors bind FTable for reading; only this one also sets FWritable, which is what
// permits changes.
TCellTableGrid::TCellTableGrid(TCellTable& table) : FTable(table), FWritable(&table) {}

TCellTableGrid::TCellTableGrid(const TCellTable& table) : FTable(table), FWritable(nullptr) {}

TCellTable& TCellTableGrid::Writable() {
    // The dereference below relies on this check, since FWritable is null in a grid made from a
    // const table.
    zoz::XlsCheck(FWritable != nullptr, zoz::Msg::ChkCellGridNil);
    return *FWritable;
}

// The table returns a view into text it does not own for the caller; the copy made here stays
// valid when the table changes later.
zoz::WideString TCellTableGrid::GetCell(int col, int row) const { return zoz::WideString(FTable.Cells(col, row)); }
void TCellTableGrid::SetCell(int col, int row, zoz::WideString text) { Writable().SetCells(col, row, std::move(text)); }

// Passing the row as a whole lets the table store it in one step with one change notice, provided
// the columns rise strictly and no merged range reaches the row.
void TCellTableGrid::SetRowCells(int row, std::vector<std::pair<int, zoz::WideString>> cells) {
    Writable().SetRowTexts(row, std::move(cells));
}

int TCellTableGrid::ColCount() const { return FTable.ColCount(); }
int TCellTableGrid::RowCount() const { return FTable.RowCount(); }
void TCellTableGrid::SetColCount(int count) { Writable().SetColCount(count); }
void TCellTableGrid::SetRowCount(int count) { Writable().SetRowCount(count); }
int TCellTableGrid::FixedCols() const { return FTable.FixedCols(); }
int TCellTableGrid::FixedRows() const { return FTable.FixedRows(); }

int TCellTableGrid::DefaultColWidth() const { return FTable.DefaultColWidth(); }
int TCellTableGrid::DefaultRowHeight() const { return FTable.DefaultRowHeight(); }
// A new default also discards the widths set for single columns, and the row default does the same
// to row heights. Defaults therefore have to be set before single sizes, or those are lost.
void TCellTableGrid::SetDefaultColWidth(int width) { Writable().SetDefaultColWidth(width); }
void TCellTableGrid::SetDefaultRowHeight(int height) { Writable().SetDefaultRowHeight(height); }
int TCellTableGrid::ColWidth(int col) const { return FTable.ColWidths(col); }
int TCellTableGrid::RowHeight(int row) const { return FTable.RowHeights(row); }
void TCellTableGrid::SetColWidth(int col, int width) { Writable().SetColWidths(col, width); }
void TCellTableGrid::SetRowHeight(int row, int height) { Writable().SetRowHeights(row, height); }

zoz::TGridMargins TCellTableGrid::CellMargins() const {
    const TCellMargins& m = FTable.Appearance().XYOffset;
    return {m.X, m.Y};
}

void TCellTableGrid::Merge(int col, int row, int colSpan, int rowSpan) { Writable().Merge(col, row, colSpan, rowSpan); }

// A cell outside all merged ranges comes back as a range of its own with both spans 1.
zoz::TGridRange TCellTableGrid::MergedRange(int col, int row) const {
    const TMergedRange m = FTable.MergedRange(col, row);
    return {m.Col, m.Row, m.ColSpan, m.RowSpan};
}

// Texts, merged ranges and pictures go, while cell styles, sizes and the row and column counts
// stay.
void TCellTableGrid::ClearAll() { Writable().ClearAll(); }
// Between these two calls the table gathers its changes and reports them once, when the outermost
// EndUpdate is reached.
void TCellTableGrid::BeginUpdate() { Writable().BeginUpdate(); }
void TCellTableGrid::EndUpdate() { Writable().EndUpdate(); }

zoz::TGridCellLook TCellTableGrid::CellLook(int col, int row) const {
    // The appearance is already resolved: cell overrides are laid over the table's defaults, and a
    // cell inside a merged range gets the look of the range's base cell.
    const TCellAppearance a = FTable.CellAppearance(col, row);
    zoz::TGridCellLook look;
    look.Font.Name = a.Font.Name;
    look.Font.PixelHeight = a.Font.PixelHeight();
    look.Font.Style = {a.Font.Style.Bold, a.Font.Style.Italic, a.Font.Style.Underline, a.Font.Style.StrikeOut};
    look.Font.Color = ToGridColor(a.Font.Color);
    look.Color = ToGridColor(a.Color);
    look.Alignment = ToGrid(a.Alignment);
    look.VertAlignment = ToGrid(a.VertAlignment);
    look.WordWrap = a.WordWrap;
    look.ReadOnly = a.ReadOnly;
    look.Fixed = a.Fixed;
    return look;
}

void TCellTableGrid::SetVertAlignment(zoz::TGridVAlign alignment) {
    // Vertical alignment is set for the whole table here, unlike the cell setters below. The
    // appearance is copied, changed in one field and put back, so the other defaults survive. A
    // cell with its own vertical alignment keeps it.
    TTableAppearance appearance = FTable.Appearance();
    appearance.VertAlignment = FromGrid(alignment);
    Writable().SetAppearance(appearance);
}

void TCellTableGrid::SetCellFontColor(int col, int row, zoz::TGridColor color) {
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) { s.FontColor = FromGridColor(color); });
}

void TCellTableGrid::SetCellFontSize(int col, int row, int points) {
    // Computed in floating point and then rounded: 11 points at 96 pixels per inch are 14.67, so
    // 15 pixels, where integer division would give 14. The result is negative, as in Windows font
    // heights, where the minus sign means character height rather than line height.
    const int height = -static_cast<int>(std::lround(points * static_cast<double>(PixelsPerInch) / kPointsPerInch));
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) { s.FontHeight = height; });
}

void TCellTableGrid::SetCellFontName(int col, int row, const zoz::WideString& name) {
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) { s.FontName = name; });
}

void TCellTableGrid::SetCellFontStyle(int col, int row, const zoz::TGridFontStyle& style) {
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) {
        s.FontStyle = TFontStyles{style.Bold, style.Italic, style.Underline, style.StrikeOut};
    });
}

void TCellTableGrid::SetCellColor(int col, int row, zoz::TGridColor color) {
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) { s.Color = FromGridColor(color); });
}

void TCellTableGrid::SetCellAlignment(int col, int row, zoz::TGridHAlign alignment) {
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) { s.Alignment = FromGrid(alignment); });
}

void TCellTableGrid::SetCellReadOnly(int col, int row, bool readOnly) {
    Writable().ChangeCellStyle(col, row, [&](TCellStyle& s) { s.ReadOnly = readOnly; });
}

std::optional<zoz::TGridColor> TCellTableGrid::GridLineColor(int col, int row) const {
    // There is a colour for every cell, so the result is never empty; header cells get black lines
    // and body cells silver ones.
    return ToGridColor(FTable.IsFixed(col, row) ? kFixedLineColor : kBodyLineColor);
}

zoz::WideString TCellTableGrid::PlainTextOfRichText(const zoz::WideString& text) const {
    return RichTextToPlainText(text);
}

// Stores a picture without data, replacing one already at the cell. CellPicture reports it as
// absent until LoadPicture fills it.
void TCellTableGrid::CreatePicture(int col, int row) { Writable().SetPicture(col, row, {}); }

void TCellTableGrid::LoadPicture(int col, int row, const zoz::TGridPicture& picture) {
    const std::optional<TPictureKind> kind = FromGrid(picture.Kind);
    // The kind is checked before anything is stored, so an unsupported picture leaves the cell as
    // it was. Reading *kind below depends on this line not returning.
    if (!kind) zoz::Raise(zoz::Msg::ErrUnsupportedDrawing);
    Writable().SetPicture(col, row, {*kind, picture.Data, picture.Width, picture.Height});
}

void TCellTableGrid::RemovePicture(int col, int row) { Writable().RemovePicture(col, row); }

std::optional<zoz::TGridCellPicture> TCellTableGrid::CellPicture(int col, int row) const {
    const TCellPicture* picture = FTable.Pictures().Find(col, row);
    // A picture that was created but not loaded has no bytes and counts as none, so an export does
    // not receive an empty image.
    if (picture == nullptr || picture->Data.empty()) return std::nullopt;
    zoz::TGridCellPicture out;
    out.Kind = ToGrid(picture->Kind);
    out.Data = picture->Data;
    out.Width = picture->Width;
    out.Height = picture->Height;
    return out;
}

}  // namespace tower2pad
