/*
 * Copies one worksheet into a grid: contents, sizes, colours, fonts, merged ranges, pictures,
 * comments and row outline, as far as the options ask for them. ImportSheet builds a
 * TSheetImporter and calls Run, which reads the sheet-wide values, prepares the grid, fixes the
 * last row and column to copy and then goes through rows, columns, cells and outline. These steps
 * share the bounds and the zoom factor, and take formats and palette colours through caches filled
 * on first use. FAt translates between sheet and table positions.
 */
#include "zozGridExcelImport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "zozGridColorMatch.h"
#include "zozGridExcel.h"
#include "zozGridPictures.h"
#include "zozGridText.h"
#include "zozUDatePattern.h"
#include "zozUNumberFormat.h"

namespace zoz {
namespace {

constexpr int kRightAngle = 90;
constexpr int kStraightAngle = 180;

// Guards each call of Palette, which uses the index unchecked.
bool IsPaletteIndex(int32_t index) {
    return index >= TPaletteMatcher::kFirstIndex && index <= TPaletteMatcher::kLastIndex;
}

// Holds the state of a single import. The file, grid, options and settings are kept by reference
// and must outlive the object; only the placement is copied.
class TSheetImporter {
public:
    TSheetImporter(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                   const TGridSheetImportSettings& settings)
        : FFile(file), FGrid(grid), FOptions(options), FSettings(settings), FAt(settings.Placement) {}

    void Run() {
        TGridUpdateScope update(FGrid);
        // A percentage becomes a factor: 150 gives 1.5.
        FZoom = (FSettings.ZoomSaved ? FFile.SheetZoom() : FSettings.Zoom) / 100.0;
        FDates1904 = FFile.Options1904Dates();
        FAnyMerged = FFile.CellMergedListCount() > 0;
        FDefaultFormat = FFile.DefaultFormatId();
        FMargins = FGrid.CellMargins();
        FProperties = FOptions.ImportCellProperties;

        if (FOptions.ImportClearCells) FGrid.ClearAll();
        if (FOptions.ImportPrintOptions) ImportOrientation();
        const int maxRow = FFile.MaxRow();
        const int maxCol = FFile.MaxCol();
        // Must run before FLastRow and FLastCol are computed, since both are limited by the grid's
        // size at that point.
        if (FSettings.AutoResizeGrid) ResizeGrid(maxRow, maxCol);
        if (FOptions.ImportCellSizes) {
            FGrid.SetDefaultRowHeight(RowPixels(FFile.DefaultRowHeight(), FZoom) + FMargins.Y);
            FGrid.SetDefaultColWidth(ColPixels(FFile.DefaultColWidth(), FZoom) + FMargins.X);
        }
        if (FOptions.ImportImages) ImportSheetPictures(FFile, FGrid, FAt, FSettings.AutoResizeGrid, FZoom);

        // Stops at the end of the sheet or of the grid, whichever comes first, so without
        // AutoResizeGrid the surplus sheet rows and columns are left out.
        FLastRow = std::min(maxRow, FAt.SheetRow(FGrid.RowCount() - 1));
        FLastCol = std::min(maxCol, FAt.SheetCol(FGrid.ColCount() - 1));
        // Indexed by sheet column, hence sized from column 0 even when the import starts further
        // right. The max keeps a negative FLastCol from turning into a huge size.
        FColFormats.assign(static_cast<size_t>(std::max(FLastCol + 1, 0)), std::nullopt);
        // Rows go before cells, so that a cell's own colours are set after those of its row.
        ImportRows();
        ImportColumns();
        ImportCells();
        if (FProperties) ImportOutline();
    }

private:
    void ImportOrientation() {
        const uint8_t flags = FFile.PrintOptions();
        // With the invalid flag set, the orientation bit is not used and the grid keeps its
        // setting.
        if ((flags & PrintOptionSettingsInvalid) == 0) FGrid.SetPrintPortrait((flags & PrintOptionPortrait) != 0);
    }

    void ResizeGrid(int maxRow, int maxCol) {
        // TableRow gives an index, so one is added to get a count. The grid is resized only if the
        // data reaches past its fixed rows; footer rows are added on top, a floating footer
        // counting as one.
        const int rows = FAt.TableRow(maxRow) + 1;
        if (FGrid.FixedRows() < rows) FGrid.SetRowCount(rows + (FGrid.FloatingFooter() ? 1 : FGrid.FooterRows()));
        const int cols = FAt.TableCol(maxCol) + 1;
        if (FGrid.FixedCols() < cols) FGrid.SetColCount(cols + FGrid.FixedRightCols());
    }

    void ImportRows() {
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) {
            const int row = FAt.TableRow(r);
            if (FOptions.ImportCellSizes) FGrid.SetRowHeight(row, RowPixels(FFile.GetRowHeight(r), FZoom) + FMargins.Y);
            if (!FProperties) continue;
            const int32_t xf = FFile.GetRowFormat(r);
            // A negative index means the row has no format, and its colours stay as they are.
            if (xf < 0) continue;
            const TCellFormat& format = Format(xf);
            FGrid.SetRowColor(row, FillColor(format));
            if (IsPaletteIndex(format.Font.ColorIndex)) FGrid.SetRowFontColor(row, Palette(format.Font.ColorIndex));
        }
    }

    void ImportColumns() {
        if (!FOptions.ImportCellSizes) return;
        for (int j = FAt.XlsStartCol; j <= FLastCol; ++j)
            FGrid.SetColWidth(FAt.TableCol(j), ColPixels(FFile.GetColumnWidth(j), FZoom) + FMargins.X);
    }

    void ImportCells() {
        const int rowCount = FLastRow - FAt.XlsStartRow;
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) {
            // Forgets the previous row's format; InheritedFormatIndex looks up the new one when a
            // cell first needs it.
            FRowFormat.reset();
            const int row = FAt.TableRow(r);
            for (int j = FAt.XlsStartCol; j <= FLastCol; ++j) ImportCell(r, j, FAt.TableCol(j), row);
            if (FProperties) ImportComments(r, row);
            if (FSettings.OnRow) FSettings.OnRow(rowCount, r - FAt.XlsStartRow);
        }
    }

    void ImportCell(int r, int j, int col, int row) {
        // The cell's value and format index in one look-up.
        TXlsCellValue cell = FFile.GetCellValueX(r, j);
        // The reference points into FFormats, which another call of Format may reallocate, so
        // nothing further down in this method may call Format while it is in use.
        const TCellFormat& format = Format(cell.XF >= 0 ? cell.XF : InheritedFormatIndex(r, j));
        // Without merged ranges every cell is its own range: no look-up per cell.
        const TXlsCellRange merged = FAnyMerged ? FFile.GetCellMergedBounds(r, j) : TXlsCellRange{j, r, j, r};
        // A merged range is imported once, from its top left cell; the other cells it covers are
        // skipped.
        if (merged.Left != j || merged.Top != r) return;
        // Bounds are inclusive: columns 1 to 3 and rows 1 to 2 merge as 3 by 2. A range of a
        // single cell needs no merge.
        if (merged.Right > merged.Left || merged.Bottom > merged.Top)
            FGrid.Merge(col, row, merged.Right - merged.Left + 1, merged.Bottom - merged.Top + 1);
        if (FOptions.ImportLockedCellsAsReadonly && format.Locked) FGrid.SetCellReadOnly(col, row, true);

        TFormatColor fontColor = 0;
        if (FProperties) fontColor = static_cast<TFormatColor>(ImportAppearance(col, row, format));
        TVariant value = std::move(cell.Value);
        if (FProperties) {
            // Has to see the cell's value before a formula text replaces it. General alignment
            // goes by the value's type, so a formula with a numeric result stays right-aligned;
            // after the replacement it would count as a string and go left.
            ImportAlignment(col, row, format, value);
            if (FOptions.ImportFormulas) {
                WideString formula = FFile.GetCellFormula(r, j);
                if (formula.starts_with(u'=')) value = TVariant::FromString(std::move(formula));
            }
        }
        // Starts as the font colour and is handed to FormatCellValue, which may change it. Only a
        // changed colour is written to the cell again.
        TFormatColor color = fontColor;
        TFormattedText shown = FormatCellValue(value, format.Format, FDates1904, color);
        if (FProperties && color != fontColor) FGrid.SetCellFontColor(col, row, static_cast<TGridColor>(color));
        if (FOptions.ImportCellFormats)
            FGrid.SetCell(col, row, TableLineEnds(std::move(shown.Text), FSettings.UseUnicode));
        else
            FGrid.SetCell(col, row, TypedText(value, shown));
    }

    // Font, fill and rotation; returns the font colour.
    TGridColor ImportAppearance(int col, int row, const TCellFormat& format) {
        const TCellFont& font = format.Font;
        const TGridColor fontColor = IsPaletteIndex(font.ColorIndex) ? Palette(font.ColorIndex) : GridColorBlack;
        FGrid.SetCellFontColor(col, row, fontColor);
        // Size20 counts twentieths, and the cast drops the fraction: 220 is 11, which at a zoom of
        // 1.5 gives 16.5 and is set as 16.
        FGrid.SetCellFontSize(col, row, static_cast<int>(font.Size20 / 20.0 * FZoom));
        FGrid.SetCellFontName(col, row, font.Name);
        const TGridFontStyle style{font.Style.Contains(TCellFontStyle::flsBold),
                                   font.Style.Contains(TCellFontStyle::flsItalic),
                                   font.Underline != TCellUnderline::fu_None,
                                   font.Style.Contains(TCellFontStyle::flsStrikeOut)};
        // A plain font sets no style, so the cell keeps the one the grid gives it.
        if (style.Any()) FGrid.SetCellFontStyle(col, row, style);
        FGrid.SetCellColor(col, row, FillColor(format));
        const int angle = format.Rotation;
        // Values from 1 to 90 pass unchanged, and those from 91 to 180 turn the other way as
        // negative angles: 135 becomes -45. Zero and anything above 180 set no rotation.
        if (angle >= 1 && angle <= kRightAngle)
            FGrid.SetCellRotation(col, row, angle);
        else if (angle > kRightAngle && angle <= kStraightAngle)
            FGrid.SetCellRotation(col, row, kRightAngle - angle);
        return fontColor;
    }

    void ImportAlignment(int col, int row, const TCellFormat& format, const TVariant& value) {
        switch (format.HAlignment) {
            case THCellAlignment::fha_left:
                FGrid.SetCellAlignment(col, row, TGridHAlign::Left);
                break;
            case THCellAlignment::fha_center:
                FGrid.SetCellAlignment(col, row, TGridHAlign::Center);
                break;
            case THCellAlignment::fha_right:
                FGrid.SetCellAlignment(col, row, TGridHAlign::Right);
                break;
            // General alignment follows the value: booleans are centred, strings and empty cells
            // go left, everything else goes right. Alignments without a case here leave the cell's
            // setting alone.
            case THCellAlignment::fha_general:
                FGrid.SetCellAlignment(col, row,
                                       value.IsBoolean()                      ? TGridHAlign::Center
                                       : value.IsString() || value.IsEmpty() ? TGridHAlign::Left
                                                                             : TGridHAlign::Right);
                break;
            default:
                break;
        }
    }

    // A value as a table that holds typed values shows it.
    WideString TypedText(const TVariant& value, TFormattedText& shown) const {
        const TFormatSettings& settings = UserFormatSettings();
        if (value.Type() == TVarType::Integer || value.Type() == TVarType::Date)
            return PlainValueText(value, settings);
        // The text is moved out of shown here and below, so the caller must not use shown.Text
        // afterwards.
        if (value.Type() != TVarType::Double) return std::move(shown.Text);
        // For a double, the number format decides: date with time keeps the formatted text, a date
        // alone or a time alone is rewritten in the user's own pattern, and a number with neither
        // becomes plain text.
        if (shown.HasDate && shown.HasTime) return std::move(shown.Text);
        WideString text;
        if (shown.HasDate)
            AppendCellDate(text, settings.ShortDateFormat, value.AsDouble(), FDates1904, settings);
        else if (shown.HasTime)
            AppendCellDate(text, settings.LongTimeFormat, value.AsDouble(), FDates1904, settings);
        else
            text = PlainValueText(value, settings);
        return text;
    }

    void ImportComments(int r, int row) {
        const int count = FFile.GetCommentsCount(r);
        for (int i = 0; i < count; ++i) {
            const int j = FFile.GetCommentColumn(r, i);
            // Comments in columns left of the imported area have no place in the table and are
            // skipped.
            if (j >= FAt.XlsStartCol) FGrid.AddComment(FAt.TableCol(j), row, FFile.GetCommentText(r, i));
        }
    }

    void ImportOutline() {
        std::vector<int> levels;
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) levels.push_back(FFile.GetRowOutlineLevel(r));
        // Each pass adds a node for every unbroken run of rows at this level or deeper, so outer
        // nodes are added before the inner ones. Levels 0, 1, 2, 2, 1 from table row 0 give rows 1
        // to 4 at level 1, then rows 2 to 3 at level 2.
        for (int level = 1; level <= GridMaxOutlineLevel; ++level) {
            for (size_t i = 0; i < levels.size();) {
                if (levels[i] < level) {
                    ++i;
                    continue;
                }
                const size_t first = i;
                while (i < levels.size() && levels[i] >= level) ++i;
                const int firstRow = FAt.TableRow(FAt.XlsStartRow + static_cast<int>(first));
                FGrid.AddNode({firstRow, firstRow + static_cast<int>(i - first) - 1, level});
            }
        }
    }

    // The format of a cell without one of its own: its row's, else its
    // column's, else the default one.
    int32_t InheritedFormatIndex(int r, int j) {
        // An empty optional means not looked up yet, while a stored negative value is an answer.
        // Each row and column is therefore asked at most once, even if it has no format.
        if (!FRowFormat) FRowFormat = FFile.GetRowFormat(r);
        int32_t xf = *FRowFormat;
        // Index 0 on the row also passes the choice on to the column. A row at 0 with a column at
        // 20 gives 20; if the column is negative, the default format applies.
        if (xf <= 0) {
            std::optional<int32_t>& column = FColFormats[static_cast<size_t>(j)];
            if (!column) column = FFile.GetColumnFormat(j);
            xf = *column;
        }
        return xf < 0 ? FDefaultFormat : xf;
    }

    // Reads each format from the file once and keeps it. The index must not be negative, as the
    // cast would make it huge; ImportRows checks this before calling. The returned reference holds
    // only until a later call enlarges the vector.
    const TCellFormat& Format(int32_t xf) {
        const auto index = static_cast<size_t>(xf);
        if (index >= FFormats.size()) FFormats.resize(index + 1);
        std::optional<TCellFormat>& slot = FFormats[index];
        if (!slot) slot = FFile.GetFormatList(xf);
        return *slot;
    }

    // Caches colours by palette index. There is no range check, so callers test with
    // IsPaletteIndex first.
    TGridColor Palette(int32_t index) {
        std::optional<TGridColor>& slot = FPalette[static_cast<size_t>(index)];
        if (!slot) slot = FFile.GetColorPalette(index);
        return *slot;
    }

    TGridColor FillColor(const TCellFormat& format) {
        const TCellFillPattern& fill = format.FillPattern;
        // Any pattern other than none is shown as a solid fill in its foreground colour; the grid
        // gets white if there is no pattern or the colour lies outside the palette.
        if (fill.Pattern != fps_None && IsPaletteIndex(fill.FgColorIndex)) return Palette(fill.FgColorIndex);
        return GridColorWhite;
    }

    TExcelFile& FFile;
    TGridAccess& FGrid;
    const TGridIOOptions& FOptions;
    const TGridSheetImportSettings& FSettings;
    const TGridPlacement FAt;
    double FZoom = 1.0;
    bool FDates1904 = false;
    bool FAnyMerged = false;
    bool FProperties = false;
    // Only a starting value: Run replaces it with the file's default before any cell is read.
    int32_t FDefaultFormat = 15;
    TGridMargins FMargins;
    int FLastRow = 0;
    int FLastCol = 0;
    std::optional<int32_t> FRowFormat;                 // of the row being imported
    std::vector<std::optional<int32_t>> FColFormats;   // by sheet column
    std::vector<std::optional<TCellFormat>> FFormats;  // by XF index
    // One slot more than the last index, so a palette index is used directly, without an offset.
    std::array<std::optional<TGridColor>, TPaletteMatcher::kLastIndex + 1> FPalette;
};

}  // namespace

void ImportSheet(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                 const TGridSheetImportSettings& settings) {
    // A fresh importer for each call means that no cached format or colour carries over to another
    // sheet or file.
    TSheetImporter(file, grid, options, settings).Run();
}

}  // namespace zoz
