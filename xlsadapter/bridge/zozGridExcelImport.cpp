/*
 * Fills a table from a sheet of an open workbook file. ImportSheet builds one importer and runs it
 * once: Run reads the facts later steps lean on, such as zoom, date system, merged ranges and
 * default format, then sizes the table, and after that fixes the last row and column to read. The
 * cells then take one of two paths: one by one with appearance, alignment and formulas, or, when
 * neither properties nor read-only marks are wanted, as runs of rows rendered to text and
 * committed in order. Both paths share the format cache and give text to the base cell of a merged
 * range only.
 */
#include "zozGridExcelImport.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "zozGridColorMatch.h"
#include "zozGridExcel.h"
#include "zozGridMergedRanges.h"
#include "zozGridPictures.h"
#include "zozGridText.h"
#include "zozUDatePattern.h"
#include "zozUNumberFormat.h"

namespace zoz {
namespace {

constexpr int kRightAngle = 90;
constexpr int kStraightAngle = 180;

// Also guards the FPalette array, which ends at kLastIndex. An index outside the range makes the
// callers fall back: black for a cell's font, white for a fill, no change for a row's font.
bool IsPaletteIndex(int32_t index) {
    return index >= TPaletteMatcher::kFirstIndex && index <= TPaletteMatcher::kLastIndex;
}

// A cell format and its number format read for rendering.
struct TImportFormat {
    // Plan is built from the member Format, since aFormat has been moved from by then; Format must
    // therefore stay declared before Plan.
    explicit TImportFormat(TCellFormat aFormat) : Format(std::move(aFormat)), Plan(Format.Format) {}
    TCellFormat Format;
    TFormatPlan Plan;
};

// The cell formats by XF index, each read from the file once.
class TFormatCache {
public:
    explicit TFormatCache(TExcelFile& file) : FFile(file) {}

    // xf must not be negative, as the cast would turn it into a huge index. Get(20) on an empty
    // cache makes 21 slots and fills the last one. The slots hold pointers, so a returned
    // reference stays valid when a later call grows the vector.
    const TImportFormat& Get(int32_t xf) {
        const auto index = static_cast<size_t>(xf);
        if (index >= FFormats.size()) FFormats.resize(index + 1);
        std::unique_ptr<TImportFormat>& slot = FFormats[index];
        // If reading the format throws, the slot stays empty and the next call for this index
        // tries again.
        if (!slot) slot = std::make_unique<TImportFormat>(FFile.GetFormatList(xf));
        return *slot;
    }

private:
    TExcelFile& FFile;
    std::vector<std::unique_ptr<TImportFormat>> FFormats;
};

// The texts of one row's cells by table column, and what stopped it short.
struct TRenderedRow {
    // Entry i belongs to sheet column XlsStartCol + i, without gaps; CommitRow counts on this to
    // find the sheet column again.
    std::vector<std::pair<int, WideString>> Cells;  // from the first column on
    std::exception_ptr Failure;                     // raised by the column after them
};

// Rows rendered before they go to the grid, in small runs, so that progress
// keeps moving.
constexpr int kRunRows = 1024;

// The file and the table are held by reference and must outlive the importer, while the options,
// settings and placement are copies.
class TSheetImporter {
public:
    TSheetImporter(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                   const TGridSheetImportSettings& settings)
        : FFile(file), FGrid(grid), FOptions(options), FSettings(settings), FAt(settings.Placement),
          FFormats(file) {}

    void Run() {
        // Lives until Run returns or throws, so it spans every change to the table below.
        TGridUpdateScope update(FGrid);
        // Both sources give percent: 150 becomes the factor 1.5.
        FZoom = (FSettings.ZoomSaved ? FFile.SheetZoom() : FSettings.Zoom) / 100.0;
        FDates1904 = FFile.Options1904Dates();
        FMerged.emplace(FFile);
        FAnyMerged = FMerged->Any();
        FDefaultFormat = FFile.DefaultFormatId();
        FMargins = FGrid.CellMargins();
        FProperties = FOptions.ImportCellProperties;

        // Clearing has to come before anything is put into the table, or it would take imported
        // content with it.
        if (FOptions.ImportClearCells) FGrid.ClearAll();
        if (FOptions.ImportPrintOptions) ImportOrientation();
        const int maxRow = FFile.MaxRow();
        const int maxCol = FFile.MaxCol();
        if (FSettings.AutoResizeGrid) ResizeGrid(maxRow, maxCol);
        if (FOptions.ImportCellSizes) {
            FGrid.SetDefaultRowHeight(RowPixels(FFile.DefaultRowHeight(), FZoom) + FMargins.Y);
            FGrid.SetDefaultColWidth(ColPixels(FFile.DefaultColWidth(), FZoom) + FMargins.X);
        }
        std::vector<TGridRange> underPictures;
        if (FOptions.ImportImages)
            underPictures = PlaceSheetPictures(FFile, FGrid, FAt, FZoom, FSettings.AutoResizeGrid);

        // Taken after ResizeGrid, which may change the table's size. The smaller bound wins, so
        // sheet rows and columns for which the table has no place are not read.
        FLastRow = std::min(maxRow, FAt.SheetRow(FGrid.RowCount() - 1));
        FLastCol = std::min(maxCol, FAt.SheetCol(FGrid.ColCount() - 1));
        // Indexed by the sheet column itself, so slots before XlsStartCol stay -1 and unused:
        // columns 3 to 5 need six slots. The lower bound of 0 keeps a negative FLastCol from
        // becoming a huge size.
        FColFormats.assign(static_cast<size_t>(std::max(FLastCol + 1, 0)), -1);
        for (int j = FAt.XlsStartCol; j <= FLastCol; ++j)
            FColFormats[static_cast<size_t>(j)] = FFile.GetColumnFormat(j);
        // Read-only marks need the format of each cell at the time it is stored, so they take the
        // cell by cell path even without properties.
        if (FProperties || FOptions.ImportLockedCellsAsReadonly) {
            ImportSizes();
            ImportCells();
        } else {
            ImportRowTexts();
        }
        if (FProperties) ImportOutline();
        // The list is empty unless pictures were imported. These merges come after those of the
        // sheet's own ranges.
        MergeUnderPictures(FGrid, underPictures);
    }

private:
    void ImportOrientation() {
        const uint8_t flags = FFile.PrintOptions();
        // With the invalid flag set, the portrait bit is ignored and the table keeps its
        // orientation.
        if ((flags & PrintOptionSettingsInvalid) == 0) FGrid.SetPrintPortrait((flags & PrintOptionPortrait) != 0);
    }

    void ResizeGrid(int maxRow, int maxCol) {
        // The last sheet row becomes a table row, and one more makes it a count. If it maps to
        // table row 9, rows is 10; two footer rows make 12, a floating footer 11. When the data
        // would not reach past the fixed rows, the count is left alone. Columns work alike with
        // the fixed right ones.
        const int rows = FAt.TableRow(maxRow) + 1;
        if (FGrid.FixedRows() < rows) FGrid.SetRowCount(rows + (FGrid.FloatingFooter() ? 1 : FGrid.FooterRows()));
        const int cols = FAt.TableCol(maxCol) + 1;
        if (FGrid.FixedCols() < cols) FGrid.SetColCount(cols + FGrid.FixedRightCols());
    }

    // Row sizes and formats, then column widths.
    void ImportSizes() {
        ImportRows();
        ImportColumns();
    }

    void ImportRows() {
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) {
            const int row = FAt.TableRow(r);
            // The margin is added after the conversion, so it is not scaled by the zoom.
            if (FOptions.ImportCellSizes) FGrid.SetRowHeight(row, RowPixels(FFile.GetRowHeight(r), FZoom) + FMargins.Y);
            if (!FProperties) continue;
            const int32_t xf = FFile.GetRowFormat(r);
            // A negative index means the row has no format of its own, and its colours stay
            // untouched.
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
        // This is the position of the last row, not the number of rows: for sheet rows 1 to 10,
        // OnRow gets 9 as the total and positions 0 to 9.
        const int rowCount = FLastRow - FAt.XlsStartRow;
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) {
            // Starts empty for each row; the first cell without a format of its own fills it for
            // the rest of the row.
            std::optional<int32_t> rowFormat;
            const int row = FAt.TableRow(r);
            for (int j = FAt.XlsStartCol; j <= FLastCol; ++j) ImportCell(r, j, FAt.TableCol(j), row, rowFormat);
            if (FProperties) ImportComments(r, row);
            if (FSettings.OnRow) FSettings.OnRow(rowCount, r - FAt.XlsStartRow);
        }
    }

    // The comments of sheet row r, each on the table cell of its column
    // when the table has that column, with the line ends of a table text.
    void ImportComments(int r, int row) {
        for (int32_t i = 0; i < FFile.GetCommentsCount(r); ++i) {
            const int col = FAt.TableCol(FFile.GetCommentColumn(r, i));
            // The limit is the table's width, not FLastCol, so a comment to the right of the last
            // imported column is still added.
            if (col < 0 || col >= FGrid.ColCount()) continue;
            WideString text = FFile.GetCommentText(r, i);
            MakeTableLineEnds(text, FSettings.UseUnicode);
            FGrid.AddComment(col, row, text);
        }
    }

    // Without cell properties a cell gives the grid its text and merged range
    // only: after the row and column sizes, runs of rows are rendered first
    // and then go to the grid a row at a time, in order, as the cell by cell
    // import would have put them, up to the cell that failed.
    void ImportRowTexts() {
        ImportSizes();
        // For rows 1 to 2500 the runs are 1 to 1024, 1025 to 2048 and 2049 to 2500. A failure
        // thrown by CommitRun ends the loop, so no later run is rendered.
        for (int first = FAt.XlsStartRow; first <= FLastRow; first += kRunRows) {
            TRenderRun run(first, std::min(FLastRow, first + kRunRows - 1));
            RenderRows(run.First, run.Last, run);
            CommitRun(run);
        }
    }

    // Rows First..Last, rendered.
    struct TRenderRun {
        // Both ends are inclusive, and sheet row r sits at Rows[r - First].
        TRenderRun(int aFirst, int aLast) : First(aFirst), Last(aLast), Rows(static_cast<size_t>(aLast - aFirst + 1)) {}
        int First;
        int Last;
        std::vector<TRenderedRow> Rows;
    };

    // Rows after a failed one were never rendered and are empty. Going in ascending order matters:
    // CommitRow throws at the failed row before the empty ones could reach the table.
    void CommitRun(TRenderRun& aRun) {
        const int rowCount = FLastRow - FAt.XlsStartRow;
        for (int r = aRun.First; r <= aRun.Last; ++r)
            CommitRow(r, aRun.Rows[static_cast<size_t>(r - aRun.First)], rowCount);
    }

    // Renders rows first..last of the run into it; stops at the first
    // failure, which the row keeps.
    void RenderRows(int first, int last, TRenderRun& run) noexcept {
        TFormatCache& formats = FFormats;
        std::vector<TXlsCellValue> values;
        const int cols = std::max(FLastCol - FAt.XlsStartCol + 1, 0);
        for (int r = first; r <= last; ++r) {
            TRenderedRow& row = run.Rows[static_cast<size_t>(r - run.First)];
            try {
                std::optional<int32_t> rowFormat;
                row.Cells.reserve(static_cast<size_t>(cols));
                const auto render = [&](int j, const TXlsCellValue& cell) {
                    const TImportFormat& format =
                        formats.Get(cell.XF >= 0 ? cell.XF : InheritedFormatIndex(r, j, rowFormat));
                    // FormatCellValue needs a colour to write to; this path sets no colours, so
                    // the result is dropped.
                    TFormatColor color = 0;
                    TFormattedText shown = FormatCellValue(cell.Value, format.Plan, FDates1904, color);
                    MakeCellText(cell.Value, shown);
                    row.Cells.emplace_back(FAt.TableCol(j), std::move(shown.Text));
                };
                // The row in one read; should that fail, cell by cell, so
                // that the cells before the one that fails still count.
                bool read = false;
                if (cols > 0) {
                    try {
                        FFile.GetRowValuesX(r, FAt.XlsStartCol, FLastCol, values);
                        // Reached only when the whole read succeeded. After a throw it stays false
                        // and the contents of values are not used.
                        read = true;
                    } catch (...) {
                    }
                }
                for (int j = FAt.XlsStartCol; j <= FLastCol; ++j) {
                    if (read)
                        render(j, values[static_cast<size_t>(j - FAt.XlsStartCol)]);
                    else
                        render(j, FFile.GetCellValueX(r, j));
                }
            } catch (...) {
                // The function is noexcept, so the exception is stored here and travels with the
                // row. CommitRow throws it again once the cells rendered before it are in the
                // table.
                row.Failure = std::current_exception();
                return;
            }
        }
    }

    void CommitRow(int r, TRenderedRow& rendered, int rowCount) {
        const int row = FAt.TableRow(r);
        std::vector<std::pair<int, WideString>>& cells = rendered.Cells;
        if (FAnyMerged && FMerged->CrossRow(r)) {
            // Only the base cell of a merged range gives its text; the grid
            // learns the range first.
            size_t kept = 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                const int col = cells[i].first;
                const int j = FAt.XlsStartCol + static_cast<int>(i);
                const TXlsCellRange merged = FMerged->At(r, j);
                // A cell covered by a range that starts elsewhere is dropped. With columns 2 to 4
                // of a row from 1 to 5 merged, entries 0, 1 and 4 are kept, the last one moving to
                // slot 2.
                if (merged.Left != j || merged.Top != r) continue;
                if (merged.Right > merged.Left || merged.Bottom > merged.Top)
                    FGrid.Merge(col, row, merged.Right - merged.Left + 1, merged.Bottom - merged.Top + 1);
                // The test avoids moving a string onto itself while nothing has been dropped yet.
                if (kept != i) cells[kept] = std::move(cells[i]);
                ++kept;
            }
            cells.resize(kept);
        }
        FGrid.SetRowCells(row, std::move(cells));
        // Comes after SetRowCells so that the cells before the failure count, and before OnRow,
        // which is not called for a failed row.
        if (rendered.Failure) std::rethrow_exception(rendered.Failure);
        if (FSettings.OnRow) FSettings.OnRow(rowCount, r - FAt.XlsStartRow);
    }

    // Makes shown the text a cell puts into the grid.
    void MakeCellText(const TVariant& value, TFormattedText& shown) const {
        // shown must be the result of FormatCellValue for this same value, because TypedText reads
        // its date and time flags.
        if (FOptions.ImportCellFormats)
            MakeTableLineEnds(shown.Text, FSettings.UseUnicode);
        else
            shown.Text = TypedText(value, shown);
    }

    void ImportCell(int r, int j, int col, int row, std::optional<int32_t>& rowFormat) {
        // The cell's value and format index in one look-up.
        TXlsCellValue cell = FFile.GetCellValueX(r, j);
        const TCellFormat& format = Format(cell.XF >= 0 ? cell.XF : InheritedFormatIndex(r, j, rowFormat));
        // Without merged ranges every cell is its own range: no look-up per cell.
        const TXlsCellRange merged = FAnyMerged ? FMerged->At(r, j) : TXlsCellRange{j, r, j, r};
        // Covered cells leave here, before any colour, alignment, read-only mark or text is set
        // for them.
        if (merged.Left != j || merged.Top != r) return;
        if (merged.Right > merged.Left || merged.Bottom > merged.Top)
            FGrid.Merge(col, row, merged.Right - merged.Left + 1, merged.Bottom - merged.Top + 1);
        if (FOptions.ImportLockedCellsAsReadonly && format.Locked) FGrid.SetCellReadOnly(col, row, true);

        TFormatColor fontColor = 0;
        if (FProperties) fontColor = static_cast<TFormatColor>(ImportAppearance(col, row, format));
        TVariant value = std::move(cell.Value);
        if (FProperties) {
            // Must run before a formula replaces the value: general alignment goes by the value's
            // type, so a formula whose result is a number is still aligned right.
            ImportAlignment(col, row, format, value);
            if (FOptions.ImportFormulas) {
                WideString formula = FFile.GetCellFormula(r, j);
                // From here on the formula is formatted and stored as a string in place of its
                // result.
                if (formula.starts_with(u'=')) value = TVariant::FromString(std::move(formula));
            }
        }
        // Starts as the font colour, so a difference after formatting means that the number format
        // chose another one, which then overrides the cell's.
        TFormatColor color = fontColor;
        TFormattedText shown = FormatCellValue(value, format.Format, FDates1904, color);
        if (FProperties && color != fontColor) FGrid.SetCellFontColor(col, row, static_cast<TGridColor>(color));
        MakeCellText(value, shown);
        FGrid.SetCell(col, row, std::move(shown.Text));
    }

    // Font, fill and rotation; returns the font colour.
    TGridColor ImportAppearance(int col, int row, const TCellFormat& format) {
        const TCellFont& font = format.Font;
        const TGridColor fontColor = IsPaletteIndex(font.ColorIndex) ? Palette(font.ColorIndex) : GridColorBlack;
        FGrid.SetCellFontColor(col, row, fontColor);
        // Size20 counts twentieths of a point, and the fraction is cut off: 220 at a zoom of 1.5
        // gives 16.5, stored as 16.
        FGrid.SetCellFontSize(col, row, static_cast<int>(font.Size20 / 20.0 * FZoom));
        FGrid.SetCellFontName(col, row, font.Name);
        const TGridFontStyle style{font.Style.Contains(TCellFontStyle::flsBold),
                                   font.Style.Contains(TCellFontStyle::flsItalic),
                                   font.Underline != TCellUnderline::fu_None,
                                   font.Style.Contains(TCellFontStyle::flsStrikeOut)};
        if (style.Any()) FGrid.SetCellFontStyle(col, row, style);
        FGrid.SetCellColor(col, row, FillColor(format));
        const int angle = format.Rotation;
        // Angles 1 to 90 pass unchanged, while 91 to 180 stand for turns the other way: 135
        // becomes -45 and 180 becomes -90. Zero and values above 180 set no rotation.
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
            case THCellAlignment::fha_general:
                // Without an explicit alignment the type decides: booleans are centred, text and
                // empty cells go left, everything else goes right.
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
        // Strings, booleans and other remaining types keep the formatted text; only doubles go on.
        if (value.Type() != TVarType::Double) return std::move(shown.Text);
        if (shown.HasDate && shown.HasTime) return std::move(shown.Text);
        WideString text;
        // With just one part present, the user's own pattern replaces the cell's: 0.5 in a time
        // format shows noon in the long time format. A double with neither part becomes plain
        // number text, whatever its number format.
        if (shown.HasDate)
            AppendCellDate(text, settings.ShortDateFormat, value.AsDouble(), FDates1904, settings);
        else if (shown.HasTime)
            AppendCellDate(text, settings.LongTimeFormat, value.AsDouble(), FDates1904, settings);
        else
            text = PlainValueText(value, settings);
        return text;
    }

    void ImportOutline() {
        std::vector<int> levels;
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) levels.push_back(FFile.GetRowOutlineLevel(r));
        // Each level gets a node for every unbroken run of rows at that level or deeper. Levels 0,
        // 1, 2, 2, 1, 0 give a level 1 node over entries 1 to 4 and a level 2 node over entries 2
        // to 3, so outer nodes are added before inner ones.
        for (int level = 1; level <= GridMaxOutlineLevel; ++level) {
            for (size_t i = 0; i < levels.size();) {
                if (levels[i] < level) {
                    ++i;
                    continue;
                }
                const size_t first = i;
                while (i < levels.size() && levels[i] >= level) ++i;
                const int firstRow = FAt.TableRow(FAt.XlsStartRow + static_cast<int>(first));
                // i is one past the run, and the node's last row is inclusive: entries 1 to 4 end
                // with i at 5, giving firstRow + 3.
                FGrid.AddNode({firstRow, firstRow + static_cast<int>(i - first) - 1, level});
            }
        }
    }

    // The format of a cell without one of its own: its row's (read once per
    // row into rowFormat), else its column's, else the default one.
    int32_t InheritedFormatIndex(int r, int j, std::optional<int32_t>& rowFormat) const {
        if (!rowFormat) rowFormat = FFile.GetRowFormat(r);
        int32_t xf = *rowFormat;
        // A row format of 0 counts as none here, but a column format of 0 is used. Row 0 with
        // column 17 gives 17; -1 for both gives the default format.
        if (xf <= 0) xf = FColFormats[static_cast<size_t>(j)];
        return xf < 0 ? FDefaultFormat : xf;
    }

    const TCellFormat& Format(int32_t xf) { return FFormats.Get(xf).Format; }

    // The index must have passed IsPaletteIndex, as the array is not checked here. Each colour is
    // read from the file on first use and then kept.
    TGridColor Palette(int32_t index) {
        std::optional<TGridColor>& slot = FPalette[static_cast<size_t>(index)];
        if (!slot) slot = FFile.GetColorPalette(index);
        return *slot;
    }

    TGridColor FillColor(const TCellFormat& format) {
        const TCellFillPattern& fill = format.FillPattern;
        // Any pattern other than none counts as a solid fill in its foreground colour.
        if (fill.Pattern != fps_None && IsPaletteIndex(fill.FgColorIndex)) return Palette(fill.FgColorIndex);
        return GridColorWhite;
    }

    TExcelFile& FFile;
    TGridAccess& FGrid;
    const TGridIOOptions FOptions;
    const TGridSheetImportSettings FSettings;
    const TGridPlacement FAt;
    double FZoom = 1.0;
    bool FDates1904 = false;
    std::optional<TGridMergedRanges> FMerged;
    bool FAnyMerged = false;
    bool FProperties = false;
    int32_t FDefaultFormat = 15;
    TGridMargins FMargins;
    int FLastRow = 0;
    int FLastCol = 0;
    std::vector<int32_t> FColFormats;  // by sheet column
    TFormatCache FFormats;
    std::array<std::optional<TGridColor>, TPaletteMatcher::kLastIndex + 1> FPalette;
};

}  // namespace

void ImportSheet(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                 const TGridSheetImportSettings& settings) {
    // An exception passes through to the caller, and what the table received before it is not
    // rolled back here.
    TSheetImporter(file, grid, options, settings).Run();
}

}  // namespace zoz
