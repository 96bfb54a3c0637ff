/*
 * Writes one table into the active sheet of a workbook. ExportTable runs a TTableExporter, which
 * pairs the table's rows and columns with sheet positions, sets sizes, writes the cells row by row
 * and adds the outline. For a cell, the start format found in the sheet is changed by the table's
 * appearance and by event handlers before the value is stored. Palette matches, start formats and
 * borders handed to neighbours are kept between cells, so the order from left to right and top to
 * bottom matters. Pictures and comments are placed by anchors computed from pixel sizes.
 */
#include "zozGridExcelExport.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "zozGridColorMatch.h"
#include "zozGridExcel.h"
#include "zozGridPageCodes.h"
#include "zozGridPictures.h"
#include "zozGridSizes.h"
#include "zozGridText.h"

namespace zoz {
namespace {

constexpr int kFullPrintScale = 100;
constexpr int kPointsPerInch = 72;
constexpr int kTwentiethsPerPoint = 20;
constexpr int kFullTurn = 360;
constexpr int kRightAngle = 90;
constexpr int kThreeQuarterTurn = 270;
constexpr int kRotationBase = 450;  // 270-359 degrees are stored as 450 - angle
constexpr char16_t kPrintTitlesName[] = u"\x07";
constexpr int kCommentDx = 14;
constexpr int kCommentDy = 8;
// Anchor offsets are fractions of a cell: 512 is half the width of a column, 255 the full height
// of a row.
constexpr double kColumnOffsetUnit = 1024.0;
constexpr double kRowOffsetUnit = 255.0;

// A table row or column and the sheet row or column it is written to.
struct TLine {
    int Table = 0;
    int Sheet = 0;
    bool Hidden = false;
};

class TTableExporter {
public:
    // Palette entries may be redefined just when the standard palette is not asked for. The
    // matcher reads the palette here, so the file must already hold its workbook.
    TTableExporter(TGridExcelIO& io, TExcelFile& file, TGridAccess& grid)
        : FIO(io),
          FOptions(io.Options),
          FFile(file),
          FGrid(grid),
          FPalette(file, !io.Options.UseExcelStandardColorPalette) {}

    // The order matters: FRows and FCols feed the sizes, the cells and the outline, and
    // FDefaultFormat must be known before StartFormat needs it.
    void Run() {
        const TGridMargins margins = FGrid.CellMargins();
        FMargins = FOptions.ExportCellMargins ? TGridMargins{} : margins;
        FDefaultFormat = FFile.DefaultFormatId();
        if (FOptions.ExportPrintOptions) ExportPageSetup();
        FFile.SetOutlineSummaryRowsBelowDetail(FOptions.ExportSummaryRowsBelowDetail);
        FFile.SetOutlineSummaryColsRightOfDetail(FOptions.ExportSummaryRowsBelowDetail);
        FFile.SetShowGridLines(FOptions.ExportShowGridLines);
        FRows = Lines(ExportedRows(FGrid, FIO.GridStartRow(), FOptions.ExportHiddenRows), FIO.XlsStartRow(),
                      [&](int q) { return FGrid.RowHidden(q); });
        FCols = Lines(ExportedCols(FGrid, FIO.GridStartCol(), FOptions.ExportHiddenColumns), FIO.XlsStartCol(),
                      [&](int s) { return FGrid.ColHidden(s); });
        // Sizes come before cells, because picture and comment anchors read the column widths and
        // row heights back from the sheet.
        if (FOptions.ExportCellSizes) ExportSizes();
        ExportCells();
        if (FOptions.ExportCellProperties) ExportOutline();
    }

private:
    // Sheet lines are numbered without gaps, so left-out table lines close up: table rows 1, 2 and
    // 4 written from sheet row 5 go to rows 5, 6 and 7.
    static std::vector<TLine> Lines(const std::vector<int>& tableLines, int sheetFirst, auto&& hidden) {
        std::vector<TLine> lines;
        lines.reserve(tableLines.size());
        int sheet = sheetFirst;
        for (int t : tableLines) lines.push_back({t, sheet++, hidden(t)});
        return lines;
    }

    // ---- Page setup ----

    void ExportPageSetup() {
        const TGridPrintSettings print = FGrid.PrintSettings();
        FFile.SetPrintScale(kFullPrintScale);
        // The flags are read, changed and written back so that the other bits survive. The invalid
        // mark is cleared because the settings written here are meant to count: 0x04 becomes 0x00,
        // then 0x02 for portrait.
        uint8_t flags = static_cast<uint8_t>(FFile.PrintOptions() & ~PrintOptionSettingsInvalid);
        flags = print.Portrait ? static_cast<uint8_t>(flags | PrintOptionPortrait)
                               : static_cast<uint8_t>(flags & ~PrintOptionPortrait);
        FFile.SetPrintOptions(flags);
        FFile.SetPageHeader(BuildPageHeader(print, FIO.ScreenPixelsPerInch));
        FFile.SetPageFooter(BuildPageFooter(print, FIO.ScreenPixelsPerInch));
        ExportPrintTitles(print);
    }

    // Repeated rows are given as an area over all columns and repeated columns as one over all
    // rows, joined by a comma when both are wanted. One fixed column alone gives "=$A$1:$A$"
    // followed by LastSheetRow.
    void ExportPrintTitles(const TGridPrintSettings& print) {
        const bool rows = print.RepeatFixedRows && FGrid.FixedRows() > 0;
        const bool cols = print.RepeatFixedCols && FGrid.FixedCols() > 0;
        if (!rows && !cols) return;
        const auto number = [](int n) { return FromUtf8(std::to_string(n)); };
        WideString formula = u"=";
        if (rows) formula += u"$A$1:$" + ColumnLetters(LastSheetCol) + u"$" + number(FGrid.FixedRows());
        if (cols) {
            if (rows) formula += u", ";
            formula += u"$A$1:$" + ColumnLetters(FGrid.FixedCols()) + u"$" + number(LastSheetRow);
        }
        // Names count their sheets from 0.
        FFile.AddRange(TXlsNamedRange{kPrintTitlesName, formula, 0, FFile.ActiveSheet() - 1});
    }

    // ---- Sizes ----

    void ExportSizes() {
        for (const TLine& row : FRows) {
            // Hidden lines are in the list just when their export is switched on. They are marked
            // hidden and get no size.
            if (row.Hidden)
                FFile.SetRowHidden(row.Sheet, true);
            else
                FFile.SetRowHeight(row.Sheet, RowTwips(FGrid.RowHeight(row.Table), FMargins.Y));
        }
        for (const TLine& col : FCols) {
            if (col.Hidden)
                FFile.SetColumnHidden(col.Sheet, true);
            else
                FFile.SetColumnWidth(col.Sheet, ColWidthUnits(FGrid.ColWidth(col.Table), FMargins.X));
        }
    }

    // ---- Cells ----

    // Cells share a few formats: each distinct one is built once.
    class TKeptFormats {
    public:
        // The flag is cleared in the destructor, so it does not stay set in the file when a cell
        // fails and the export ends with an exception.
        explicit TKeptFormats(TExcelFile& file) : FFile(file) { FFile.SetKeepAddedFormats(true); }
        ~TKeptFormats() { FFile.SetKeepAddedFormats(false); }
        TKeptFormats(const TKeptFormats&) = delete;
        TKeptFormats& operator=(const TKeptFormats&) = delete;

    private:
        TExcelFile& FFile;
    };

    void ExportCells() {
        const TKeptFormats kept(FFile);
        const int rowCount = static_cast<int>(FRows.size());
        for (const TLine& row : FRows) {
            // Without this the right border of a row's last cell would become the left border of
            // the next row's first cell.
            FCarriedLeft.reset();
            for (const TLine& col : FCols) {
                const TGridRange merged = FGrid.MergedRange(col.Table, row.Table);
                // A merged range is written once, from its top left cell. Covered cells are
                // skipped before ApplyBorders, so a right border carried from the range waits for
                // the first cell behind it in that row.
                if (merged.Col != col.Table || merged.Row != row.Table) continue;
                ExportCell(row, col, merged);
                // Sent per written cell, not per row. The current row counts from 0 over the
                // written rows: with XlsStartRow 5, sheet row 7 reports 2.
                if (FIO.OnProgress) FIO.OnProgress(FIO, FIO.CurrentSheet(), rowCount, row.Sheet - FIO.XlsStartRow(), 1);
            }
        }
    }

    void ExportCell(const TLine& row, const TLine& col, const TGridRange& merged) {
        const int r = row.Sheet;
        const int c = col.Sheet;
        const int s = col.Table;
        const int q = row.Table;
        if (!merged.IsSingleCell()) FFile.MergeCells(r, c, r + merged.RowSpan - 1, c + merged.ColSpan - 1);

        // Read before the value is stored, so that the format already in the sheet is the base,
        // and settings the table does not give, such as absent borders, are kept.
        TCellFormat format = StartFormat(r, c);
        const TGridCellLook look = FGrid.CellLook(s, q);
        ApplyLook(format, look, s, q, c);

        WideString text = FGrid.GetCell(s, q);
        // Rich text is reduced to plain text before the HTML step and the line ends, which then
        // work on the displayed text and not on its markup.
        if (IsRichText(text) && !FOptions.ExportRawRTF) text = FGrid.PlainTextOfRichText(text);
        if (!FOptions.ExportHTMLTags) text = PlainTextOfHtml(text);
        if (text.find(u'\r') != WideString::npos) text = SheetLineEnds(text);  // only CR changes
        if (text.find(u'\n') != WideString::npos || (look.WordWrap && FOptions.ExportWordWrapped))
            format.WrapText = true;
        // Runs after the text conversions, so the handler's text is stored as given; a leading "="
        // that it adds makes the cell a formula.
        if (FIO.OnGetCellFormula) FIO.OnGetCellFormula(FIO, s, q, text);
        if (std::optional<WideString> numberFormat = FGrid.CellNumberFormat(s, q))
            format.Format = std::move(*numberFormat);
        // The last step before storing, so the handler can overrule the appearance, the wrapping
        // and the number format set above.
        if (FIO.OnCellFormat) FIO.OnCellFormat(FIO, s, q, format);

        StoreValue(r, c, s, q, text, format);

        if (!merged.IsSingleCell()) {
            // The format is read back from the sheet, not taken from the local variable, so that
            // covered cells get what was really stored. Giving it to the whole range lets borders
            // and fill reach its far edges.
            const int32_t xf = FFile.GetCellFormat(r, c);
            for (int i = 0; i < merged.RowSpan; ++i)
                for (int j = 0; j < merged.ColSpan; ++j)
                    if (i != 0 || j != 0) FFile.SetCellFormat(r + i, c + j, xf);
        }
        if (FOptions.ExportImages) ExportPicture(r, c, s, q, merged);
        ExportComment(r, c, s, q, merged);
    }

    void StoreValue(int r, int c, int s, int q, const WideString& text, const TCellFormat& format) {
        // The option is the default for the cell, and the handler may change it for this cell
        // alone.
        bool typed = FOptions.ExportCellFormats;
        if (FIO.OnExportColumnFormat) FIO.OnExportColumnFormat(FIO, s, q, typed);
        const bool formula = text.starts_with(u'=');
        // There are three ways to store: a formula if allowed, a typed value through
        // SetCellString, or plain text. With ExportFormulas off, "=A1+1" is stored as text even
        // when typed is true.
        if (formula && FOptions.ExportFormulas) {
            StoreFormula(r, c, text, format);
        } else if (typed && !formula) {  // SetCellString would make a formula of it
            // Fresh copies for the cell, so that a handler's change does not carry over to the
            // next one.
            WideString dateFormat = FIO.DateFormat;
            WideString timeFormat = FIO.TimeFormat;
            if (FIO.OnDateTimeFormat) FIO.OnDateTimeFormat(FIO, s, q, dateFormat, timeFormat);
            if (FOptions.ExportCellProperties)
                FFile.SetCellString(r, c, text, format, dateFormat, timeFormat);
            else
                FFile.SetCellString(r, c, text, dateFormat, timeFormat);
        } else {
            StoreText(r, c, text, format);
        }
    }

    // A text that does not parse fails the export with the parser's message.
    void StoreFormula(int r, int c, const WideString& text, const TCellFormat& format) {
        FFile.SetCellFormula(r, c, text);
        StoreFormat(r, c, format);
    }

    void StoreText(int r, int c, const WideString& text, const TCellFormat& format) {
        FFile.SetCellValue(r, c, TVariant::FromString(text));
        StoreFormat(r, c, format);
    }

    void StoreFormat(int r, int c, const TCellFormat& format) {
        // With cell properties off, the format built for the cell is dropped and the sheet's own
        // stays.
        if (FOptions.ExportCellProperties) FFile.SetCellFormat(r, c, FFile.AddFormat(format));
    }

    // The cell's own format, else its row's, else its column's, else the
    // default one.
    TCellFormat StartFormat(int r, int c) {
        int32_t xf = FFile.GetCellFormat(r, c);
        // A row format of 0 counts as none, unlike a column format of 0: with cell -1, row 0 and
        // column 21 the result is 21; with column 0 it is 0; with column -1 it is the default.
        if (xf < 0) {
            xf = FFile.GetRowFormat(r);
            if (xf <= 0) xf = FFile.GetColumnFormat(c);
            if (xf < 0) xf = FDefaultFormat;
        }
        // Formats are fetched once per index and kept. The caller gets a copy, so its changes do
        // not reach the start format of later cells.
        const auto index = static_cast<size_t>(xf);
        if (index >= FFormats.size()) FFormats.resize(index + 1);
        if (!FFormats[index]) FFormats[index] = FFile.GetFormatList(xf);
        return *FFormats[index];
    }

    // ---- Appearance ----

    void ApplyLook(TCellFormat& format, const TGridCellLook& look, int s, int q, int c) {
        TCellFont& font = format.Font;
        font.Name = look.Font.Name;
        // Pixels become twentieths of a point: at 96 pixels per inch, 16 pixels give 16 * 72 * 20
        // / 96 = 240, which is 12 points. ScreenPixelsPerInch must not be 0.
        font.Size20 = static_cast<uint16_t>(look.Font.PixelHeight * kPointsPerInch * kTwentiethsPerPoint /
                                            FIO.ScreenPixelsPerInch);
        SetStyle(font.Style, TCellFontStyle::flsBold, look.Font.Style.Bold);
        SetStyle(font.Style, TCellFontStyle::flsItalic, look.Font.Style.Italic);
        SetStyle(font.Style, TCellFontStyle::flsStrikeOut, look.Font.Style.StrikeOut);
        font.Underline = look.Font.Style.Underline ? TCellUnderline::fu_Single : TCellUnderline::fu_None;
        font.ColorIndex = FPalette.Match(look.Font.Color);
        // White counts as no fill, since a solid white fill would cover the sheet's grid lines.
        // The high byte is masked out of the comparison.
        if ((look.Color & 0xFFFFFF) == GridColorWhite) {
            format.FillPattern.Pattern = fps_None;
        } else {
            format.FillPattern.Pattern = fps_Solid;
            format.FillPattern.FgColorIndex = FPalette.Match(look.Color);
        }
        format.HAlignment = HAlignment(look.Alignment);
        format.VAlignment = VAlignment(look.VertAlignment);
        ApplyRotation(format, FGrid.CellRotation(s, q));
        ApplyBorders(format, s, q, c);
        if (FOptions.ExportReadonlyCellsAsLocked && look.ReadOnly) format.Locked = true;
    }

    static void SetStyle(TCellFontStyles& styles, TCellFontStyle style, bool on) {
        if (on)
            styles.Include(style);
        else
            styles.Exclude(style);
    }

    static THCellAlignment HAlignment(TGridHAlign a) {
        switch (a) {
            case TGridHAlign::Left:
                return THCellAlignment::fha_left;
            case TGridHAlign::Center:
                return THCellAlignment::fha_center;
            case TGridHAlign::Right:
                return THCellAlignment::fha_right;
            case TGridHAlign::General:
                break;
        }
        return THCellAlignment::fha_general;
    }

    static TVCellAlignment VAlignment(TGridVAlign a) {
        switch (a) {
            case TGridVAlign::Top:
                return TVCellAlignment::fva_top;
            case TGridVAlign::Center:
                return TVCellAlignment::fva_center;
            case TGridVAlign::Bottom:
                break;
        }
        return TVCellAlignment::fva_bottom;
    }

    static void ApplyRotation(TCellFormat& format, int angle) {
        // The second addition is needed because % keeps the sign in C++: -45 becomes 315 and is
        // stored as 450 - 315 = 135. Angles from 91 to 269 match neither branch below and leave
        // the start format's rotation.
        angle = ((angle % kFullTurn) + kFullTurn) % kFullTurn;
        if (angle <= kRightAngle)
            format.Rotation = static_cast<uint8_t>(angle);
        else if (angle >= kThreeQuarterTurn)
            format.Rotation = static_cast<uint8_t>(kRotationBase - angle);
    }

    void SetSide(TCellOneBorder& side, const TGridBorder& b) {
        // An absent border leaves the side as the start format has it, and no palette entry is
        // taken for its colour.
        if (b.Present()) side = {b.Style, FPalette.Match(b.Color)};
    }

    // The borders the table gives the cell (with the grid lines as borders
    // when asked for), then the bottom and right borders of the cells above
    // and to the left, so that shared edges agree.
    void ApplyBorders(TCellFormat& format, int s, int q, int c) {
        TGridBorders b = FGrid.CellBorders(s, q);
        if (FOptions.ExportHardBorders) {
            if (const std::optional<TGridColor> lines = FGrid.GridLineColor(s, q)) {
                // Grid lines fill just the sides without a border of their own. They are put into
                // b, so they are also carried to the neighbours below.
                for (TGridBorder* side : {&b.Left, &b.Top, &b.Right, &b.Bottom})
                    if (!side->Present()) *side = {TCellBorderStyle::fbs_Thin, *lines};
            }
        }
        TCellBorders& out = format.Borders;
        SetSide(out.Left, b.Left);
        SetSide(out.Top, b.Top);
        SetSide(out.Right, b.Right);
        SetSide(out.Bottom, b.Bottom);
        // The neighbour's border replaces the cell's own left border, because both describe one
        // edge. It is used up at once, so it reaches no further cell.
        if (FCarriedLeft) out.Left = *FCarriedLeft;
        FCarriedLeft.reset();
        // The entry is erased when used, so a bottom border reaches just the next cell written in
        // that column.
        if (const auto above = FCarriedTop.find(c); above != FCarriedTop.end()) {
            out.Top = above->second;
            FCarriedTop.erase(above);
        }
        // The test is on the table's border and not on the format's, so borders that come from the
        // start format are not handed on.
        if (b.Bottom.Present()) FCarriedTop[c] = out.Bottom;
        if (b.Right.Present()) FCarriedLeft = out.Right;
    }

    // ---- Outline, pictures, comments ----

    void ExportOutline() {
        // Outline nodes name table rows, while the file needs sheet rows: if table rows 1, 2, 4, 5
        // and 6 go to sheet rows 1 to 5, a node over 4 to 6 is set on 3 to 5.
        std::unordered_map<int, int> sheetRows;
        for (const TLine& row : FRows) sheetRows.emplace(row.Table, row.Sheet);
        for (const TGridOutlineNode& node : FGrid.OutlineNodes()) {
            if (node.Level < 0 || node.Level > GridMaxOutlineLevel) continue;
            const auto first = sheetRows.find(node.FirstRow);
            const auto last = sheetRows.find(node.LastRow);
            // A node whose first or last row was not exported is left out, since its range has no
            // matching end in the sheet.
            if (first == sheetRows.end() || last == sheetRows.end()) continue;
            FFile.SetRowOutlineLevel(first->second, last->second, node.Level);
        }
    }

    int MergedWidth(int s, const TGridRange& merged) const {
        int width = 0;
        for (int j = 0; j < merged.ColSpan; ++j) width += FGrid.ColWidth(s + j);
        return width;
    }

    int MergedHeight(int q, const TGridRange& merged) const {
        int height = 0;
        for (int i = 0; i < merged.RowSpan; ++i) height += FGrid.RowHeight(q + i);
        return height;
    }

    // Distance in pixels from the near edge: for a cell of 100 and a picture of 40, the far side
    // gives 60 and centring 30. Other pictures, including centred ones that do not fit, start 1
    // pixel in.
    static int Inset(int cell, int picture, bool far, bool centred) {
        if (far) return cell - picture;
        if (centred && picture < cell) return (cell - picture) / 2;
        return 1;
    }

    void ExportPicture(int r, int c, int s, int q, const TGridRange& merged) {
        std::optional<TGridCellPicture> picture = FGrid.CellPicture(s, q);
        if (!picture) return;
        // The inset is worked out over the whole merged range, so a centred picture sits in the
        // middle of the range and not of its first cell.
        const int dx = Inset(MergedWidth(s, merged), picture->Width, picture->Alignment == TGridHAlign::Right,
                             picture->Alignment == TGridHAlign::Center);
        const int dy = Inset(MergedHeight(q, merged), picture->Height, picture->VertAlignment == TGridVAlign::Bottom,
                             picture->VertAlignment == TGridVAlign::Center);
        const TImageProperties at = AnchorFromPixels(FFile, c, r, dx, dy, picture->Width, picture->Height);
        FFile.AddImage(picture->Data, StoredPictureType(picture->Kind), at, TXlsAnchorType::at_MoveAndDontResize);
    }

    void ExportComment(int r, int c, int s, int q, const TGridRange& merged) {
        const WideString comment = FGrid.CellComment(s, q);
        if (comment.empty()) return;
        int width = CommentBoxWidth;
        int height = CommentBoxHeight;
        // The handler gets the default box size and may change it; the anchor is computed
        // afterwards from the result.
        if (FIO.OnGetCommentBoxSize) FIO.OnGetCommentBoxSize(FIO, s, q, width, height);
        const TImageProperties box = CommentBoxAnchor(FFile, c, r, merged.ColSpan, width, height);
        FFile.SetCellComment(r, c, SheetLineEnds(comment), box);
    }

    // The references are borrowed for one export and must outlive it. FOptions is the sender's own
    // Options object and not a copy, so changes made by a handler are seen by the cells that
    // follow.
    TGridExcelIO& FIO;
    const TGridIOOptions& FOptions;
    TExcelFile& FFile;
    TGridAccess& FGrid;
    TPaletteMatcher FPalette;
    TGridMargins FMargins;
    int32_t FDefaultFormat = 15;
    std::vector<TLine> FRows;
    std::vector<TLine> FCols;
    std::vector<std::optional<TCellFormat>> FFormats;  // start formats by XF index
    std::unordered_map<int, TCellOneBorder> FCarriedTop;  // by sheet column, for the next row
    std::optional<TCellOneBorder> FCarriedLeft;           // for the next cell of the row
};

// One corner of an anchor: walks from the cell over the offset.
struct TCorner {
    int Cell = 1;
    int Offset = 0;  // in 1/unit of the cell
};

// Offsets that reach past a cell move on to the next: 150 pixels over columns of 64 leave 22 in
// the third column, and 22 / 64 * 1024 = 352. An offset ending exactly on an edge belongs to the
// next cell, and cells of size 0 are stepped over.
template <class F>
TCorner Walk(int cell, double offset, int lastCell, double unit, F&& pixels) {
    double size = pixels(cell);
    while (offset >= size && cell < lastCell) {
        offset -= size;
        size = pixels(++cell);
    }
    // In the last cell the remaining offset may exceed the size, so it is cut to the full unit.
    // The test for size > 0 avoids dividing by 0.
    const int scaled = size > 0 ? RoundHalfEven(std::min(offset, size) / size * unit) : 0;
    return {cell, scaled};
}

template <class F>
std::vector<int> Shown(int first, int count, bool withHidden, F&& hidden) {
    std::vector<int> lines;
    // A negative first line starts at 0, and one at or beyond the count gives an empty list.
    for (int t = std::max(first, 0); t < count; ++t)
        if (withHidden || !hidden(t)) lines.push_back(t);
    return lines;
}

}  // namespace

// Also used when room is made in an existing sheet; a change here alters both the rows inserted
// and the rows written.
std::vector<int> ExportedRows(const TGridAccess& grid, int first, bool withHidden) {
    return Shown(first, grid.RowCount(), withHidden, [&](int q) { return grid.RowHidden(q); });
}

std::vector<int> ExportedCols(const TGridAccess& grid, int first, bool withHidden) {
    return Shown(first, grid.ColCount(), withHidden, [&](int s) { return grid.ColHidden(s); });
}

// The exporter lives for this call alone, so colour matches and kept formats are not shared
// between sheets.
void ExportTable(TGridExcelIO& io, TExcelFile& file, TGridAccess& grid) { TTableExporter(io, file, grid).Run(); }

// Finds the top left corner first, then walks the picture's size on from there. Cells and offsets
// follow the sheet's current sizes, so later size changes are not reflected in the result.
TImageProperties AnchorFromPixels(TExcelFile& file, int col, int row, int dx, int dy, int width, int height) {
    const auto colPixels = [&](int c) { return file.GetColumnWidth(c) / WidthUnitsPerPixel; };
    const auto rowPixels = [&](int r) { return file.GetRowHeight(r) / TwipsPerPixel; };
    col = std::max(col, 1);
    row = std::max(row, 1);
    const TCorner c1 = Walk(col, dx, LastSheetCol, kColumnOffsetUnit, colPixels);
    const TCorner r1 = Walk(row, dy, LastSheetRow, kRowOffsetUnit, rowPixels);
    // The walk may go up to twice the sheet's width, so that a box running over the edge shows how
    // many columns it lies outside.
    const TCorner c2 = Walk(c1.Cell, c1.Offset / kColumnOffsetUnit * colPixels(c1.Cell) + width, LastSheetCol * 2,
                            kColumnOffsetUnit, colPixels);
    const TCorner r2 = Walk(r1.Cell, r1.Offset / kRowOffsetUnit * rowPixels(r1.Cell) + height, LastSheetRow * 2,
                            kRowOffsetUnit, rowPixels);
    TImageProperties p{c1.Cell, c1.Offset, r1.Cell, r1.Offset, c2.Cell, c2.Offset, r2.Cell, r2.Offset, {}};
    // A box over the edge is moved back by whole columns and its offsets are kept: one that ends 2
    // columns outside has both ends moved 2 to the left, but the first not below column 1. Rows
    // are treated alike below.
    if (p.Col2 > LastSheetCol) {
        const int shift = p.Col2 - LastSheetCol;
        p.Col1 = std::max(p.Col1 - shift, 1);
        p.Col2 = LastSheetCol;
    }
    if (p.Row2 > LastSheetRow) {
        const int shift = p.Row2 - LastSheetRow;
        p.Row1 = std::max(p.Row1 - shift, 1);
        p.Row2 = LastSheetRow;
    }
    return p;
}

TImageProperties CommentBoxAnchor(TExcelFile& file, int col, int row, int colSpan, int width, int height) {
    // The box starts in the first column right of the cell or its merged columns, and one row
    // higher where there is one: a cell in row 5, column 3 spanning 2 columns gives row 4, column
    // 5. The small pixel offsets keep it off the cell corner.
    return AnchorFromPixels(file, col + colSpan, std::max(row - 1, 1), kCommentDx, kCommentDy, width, height);
}

}  // namespace zoz
