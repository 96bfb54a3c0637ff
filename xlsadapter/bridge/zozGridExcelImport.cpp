#include "zozGridExcelImport.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "zozGridBands.h"
#include "zozGridColorMatch.h"
#include "zozGridExcel.h"
#include "zozGridText.h"
#include "zozUDatePattern.h"
#include "zozUNumberFormat.h"

namespace zoz {
namespace {

constexpr int kRightAngle = 90;
constexpr int kStraightAngle = 180;

bool IsPaletteIndex(int32_t index) {
    return index >= TPaletteMatcher::kFirstIndex && index <= TPaletteMatcher::kLastIndex;
}

// A cell format and its number format read for rendering.
struct TImportFormat {
    explicit TImportFormat(TCellFormat aFormat) : Format(std::move(aFormat)), Plan(Format.Format) {}
    TCellFormat Format;
    TFormatPlan Plan;
};

// The cell formats by XF index, read from the file once and shared by the
// threads that render rows; one thread reads from the file at a time.
class TSharedFormats {
public:
    explicit TSharedFormats(TExcelFile& file) : FFile(file) {}

    const TImportFormat& Get(int32_t xf) {
        std::lock_guard lock(FLock);
        const auto index = static_cast<size_t>(xf);
        if (index >= FFormats.size()) FFormats.resize(index + 1);
        std::unique_ptr<TImportFormat>& slot = FFormats[index];
        if (!slot) slot = std::make_unique<TImportFormat>(FFile.GetFormatList(xf));
        return *slot;
    }

private:
    TExcelFile& FFile;
    std::mutex FLock;
    std::vector<std::unique_ptr<TImportFormat>> FFormats;
};

// One thread's look-up of the shared formats: a format seen before is found
// without taking the lock.
class TFormatCache {
public:
    explicit TFormatCache(TSharedFormats& shared) : FShared(shared) {}

    const TImportFormat& Get(int32_t xf) {
        const auto index = static_cast<size_t>(xf);
        if (index >= FSeen.size()) FSeen.resize(index + 1, nullptr);
        if (FSeen[index] == nullptr) FSeen[index] = &FShared.Get(xf);
        return *FSeen[index];
    }

private:
    TSharedFormats& FShared;
    std::vector<const TImportFormat*> FSeen;
};

// The texts of one row's cells by table column, and what stopped it short.
struct TRenderedRow {
    std::vector<std::pair<int, WideString>> Cells;  // from the first column on
    std::exception_ptr Failure;                     // raised by the column after them
};

// Rows rendered before they go to the grid, and how many at a time: on one
// thread in small runs, so that progress keeps moving; on several in large
// ones, each band big enough to be worth a thread.
constexpr int kSerialRunRows = 1024;
constexpr int kParallelRunRows = 16384;
constexpr long long kCellsPerThread = 32768;

// Threads that render rows read the importer on every cell while the
// caller's thread writes its own stack and the grid: the importer gets cache
// lines of its own, so that those writes do not take them from the readers.
constexpr size_t kCacheLine = 64;

class alignas(kCacheLine) TSheetImporter {
public:
    TSheetImporter(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                   const TGridSheetImportSettings& settings)
        : FFile(file), FGrid(grid), FOptions(options), FSettings(settings), FAt(settings.Placement),
          FSharedFormats(file), FFormats(FSharedFormats) {}

    void Run() {
        TGridUpdateScope update(FGrid);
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
        if (FSettings.AutoResizeGrid) ResizeGrid(maxRow, maxCol);
        if (FOptions.ImportCellSizes) {
            FGrid.SetDefaultRowHeight(RowPixels(FFile.DefaultRowHeight(), FZoom) + FMargins.Y);
            FGrid.SetDefaultColWidth(ColPixels(FFile.DefaultColWidth(), FZoom) + FMargins.X);
        }
        // ImportImages: the sheet's pictures do not come into the table yet;
        // the import takes the sheet's cells and leaves the pictures in the
        // file.

        FLastRow = std::min(maxRow, FAt.SheetRow(FGrid.RowCount() - 1));
        FLastCol = std::min(maxCol, FAt.SheetCol(FGrid.ColCount() - 1));
        FColFormats.assign(static_cast<size_t>(std::max(FLastCol + 1, 0)), -1);
        for (int j = FAt.XlsStartCol; j <= FLastCol; ++j)
            FColFormats[static_cast<size_t>(j)] = FFile.GetColumnFormat(j);
        if (FProperties || FOptions.ImportLockedCellsAsReadonly) {
            ImportSizes();
            ImportCells();
        } else {
            ImportRowTexts();
        }
        if (FProperties) ImportOutline();
    }

private:
    void ImportOrientation() {
        const uint8_t flags = FFile.PrintOptions();
        if ((flags & PrintOptionSettingsInvalid) == 0) FGrid.SetPrintPortrait((flags & PrintOptionPortrait) != 0);
    }

    void ResizeGrid(int maxRow, int maxCol) {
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
            if (FOptions.ImportCellSizes) FGrid.SetRowHeight(row, RowPixels(FFile.GetRowHeight(r), FZoom) + FMargins.Y);
            if (!FProperties) continue;
            const int32_t xf = FFile.GetRowFormat(r);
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
            if (col < 0 || col >= FGrid.ColCount()) continue;
            WideString text = FFile.GetCommentText(r, i);
            MakeTableLineEnds(text, FSettings.UseUnicode);
            FGrid.AddComment(col, row, text);
        }
    }

    // Without cell properties a cell gives the grid its text and merged range
    // only: after the row and column sizes, runs of rows are rendered first,
    // in bands on several threads when the file allows reading from them at
    // once, and then go to the grid a row at a time, in order, as the cell by
    // cell import would have put them, up to the cell that failed.
    void ImportRowTexts() {
        const int threads = RenderThreads();
        if (threads <= 1) {
            ImportSizes();
            for (int first = FAt.XlsStartRow; first <= FLastRow; first += kSerialRunRows) {
                TRenderRun run(first, std::min(FLastRow, first + kSerialRunRows - 1));
                RenderRows(run.First, run.Last, run);
                CommitRun(run);
            }
            return;
        }
        // On several threads the grid gets the sizes while the first run
        // renders on the others, and each run while the next one renders.
        TRenderRun run(FAt.XlsStartRow, std::min(FLastRow, FAt.XlsStartRow + kParallelRunRows - 1));
        {
            const std::function<void(int, int)> work = RenderWork(run);
            TBandRun bands(run.First, run.Last, threads - 1, work);
            ImportSizes();
        }
        while (run.Last < FLastRow) {
            TRenderRun next(run.Last + 1, std::min(FLastRow, run.Last + kParallelRunRows));
            const std::function<void(int, int)> work = RenderWork(next);
            TBandRun bands(next.First, next.Last, threads - 1, work);
            CommitRun(run);
            bands.Wait();
            run = std::move(next);
        }
        CommitRun(run);
    }

    // Rows First..Last, rendered.
    struct TRenderRun {
        TRenderRun(int aFirst, int aLast) : First(aFirst), Last(aLast), Rows(static_cast<size_t>(aLast - aFirst + 1)) {}
        int First;
        int Last;
        std::vector<TRenderedRow> Rows;
    };

    std::function<void(int, int)> RenderWork(TRenderRun& aRun) {
        return [this, &aRun](int first, int last) noexcept { RenderRows(first, last, aRun); };
    }

    void CommitRun(TRenderRun& aRun) {
        const int rowCount = FLastRow - FAt.XlsStartRow;
        for (int r = aRun.First; r <= aRun.Last; ++r)
            CommitRow(r, aRun.Rows[static_cast<size_t>(r - aRun.First)], rowCount);
    }

    int RenderThreads() {
        const long long cells =
            static_cast<long long>(FLastRow - FAt.XlsStartRow + 1) * std::max(FLastCol - FAt.XlsStartCol + 1, 0);
        return FFile.CellReadsAreConcurrent() ? BandThreads(cells, kCellsPerThread) : 1;
    }

    // Renders rows first..last of the run into it; stops at the first
    // failure, which the row keeps. Runs on any thread.
    void RenderRows(int first, int last, TRenderRun& run) noexcept {
        TFormatCache formats(FSharedFormats);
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
                row.Failure = std::current_exception();
                return;
            }
        }
    }

    void CommitRow(int r, TRenderedRow& rendered, int rowCount) {
        const int row = FAt.TableRow(r);
        std::vector<std::pair<int, WideString>>& cells = rendered.Cells;
        if (FAnyMerged) {
            // Only the base cell of a merged range gives its text; the grid
            // learns the range first.
            size_t kept = 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                const int col = cells[i].first;
                const int j = FAt.XlsStartCol + static_cast<int>(i);
                const TXlsCellRange merged = FFile.GetCellMergedBounds(r, j);
                if (merged.Left != j || merged.Top != r) continue;
                if (merged.Right > merged.Left || merged.Bottom > merged.Top)
                    FGrid.Merge(col, row, merged.Right - merged.Left + 1, merged.Bottom - merged.Top + 1);
                if (kept != i) cells[kept] = std::move(cells[i]);
                ++kept;
            }
            cells.resize(kept);
        }
        FGrid.SetRowCells(row, std::move(cells));
        if (rendered.Failure) std::rethrow_exception(rendered.Failure);
        if (FSettings.OnRow) FSettings.OnRow(rowCount, r - FAt.XlsStartRow);
    }

    // Makes shown the text a cell puts into the grid.
    void MakeCellText(const TVariant& value, TFormattedText& shown) const {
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
        const TXlsCellRange merged = FAnyMerged ? FFile.GetCellMergedBounds(r, j) : TXlsCellRange{j, r, j, r};
        if (merged.Left != j || merged.Top != r) return;
        if (merged.Right > merged.Left || merged.Bottom > merged.Top)
            FGrid.Merge(col, row, merged.Right - merged.Left + 1, merged.Bottom - merged.Top + 1);
        if (FOptions.ImportLockedCellsAsReadonly && format.Locked) FGrid.SetCellReadOnly(col, row, true);

        TFormatColor fontColor = 0;
        if (FProperties) fontColor = static_cast<TFormatColor>(ImportAppearance(col, row, format));
        TVariant value = std::move(cell.Value);
        if (FProperties) {
            ImportAlignment(col, row, format, value);
            if (FOptions.ImportFormulas) {
                WideString formula = FFile.GetCellFormula(r, j);
                if (formula.starts_with(u'=')) value = TVariant::FromString(std::move(formula));
            }
        }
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
        FGrid.SetCellFontSize(col, row, static_cast<int>(font.Size20 / 20.0 * FZoom));
        FGrid.SetCellFontName(col, row, font.Name);
        const TGridFontStyle style{font.Style.Contains(TCellFontStyle::flsBold),
                                   font.Style.Contains(TCellFontStyle::flsItalic),
                                   font.Underline != TCellUnderline::fu_None,
                                   font.Style.Contains(TCellFontStyle::flsStrikeOut)};
        if (style.Any()) FGrid.SetCellFontStyle(col, row, style);
        FGrid.SetCellColor(col, row, FillColor(format));
        const int angle = format.Rotation;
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
        if (value.Type() != TVarType::Double) return std::move(shown.Text);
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

    void ImportOutline() {
        std::vector<int> levels;
        for (int r = FAt.XlsStartRow; r <= FLastRow; ++r) levels.push_back(FFile.GetRowOutlineLevel(r));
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

    // The format of a cell without one of its own: its row's (read once per
    // row into rowFormat), else its column's, else the default one.
    int32_t InheritedFormatIndex(int r, int j, std::optional<int32_t>& rowFormat) const {
        if (!rowFormat) rowFormat = FFile.GetRowFormat(r);
        int32_t xf = *rowFormat;
        if (xf <= 0) xf = FColFormats[static_cast<size_t>(j)];
        return xf < 0 ? FDefaultFormat : xf;
    }

    const TCellFormat& Format(int32_t xf) { return FFormats.Get(xf).Format; }

    TGridColor Palette(int32_t index) {
        std::optional<TGridColor>& slot = FPalette[static_cast<size_t>(index)];
        if (!slot) slot = FFile.GetColorPalette(index);
        return *slot;
    }

    TGridColor FillColor(const TCellFormat& format) {
        const TCellFillPattern& fill = format.FillPattern;
        if (fill.Pattern != fps_None && IsPaletteIndex(fill.FgColorIndex)) return Palette(fill.FgColorIndex);
        return GridColorWhite;
    }

    TExcelFile& FFile;
    TGridAccess& FGrid;
    // Copies: rendering threads read them on every cell, and they must not
    // share cache lines with what the caller's thread writes.
    const TGridIOOptions FOptions;
    const TGridSheetImportSettings FSettings;
    const TGridPlacement FAt;
    double FZoom = 1.0;
    bool FDates1904 = false;
    bool FAnyMerged = false;
    bool FProperties = false;
    int32_t FDefaultFormat = 15;
    TGridMargins FMargins;
    int FLastRow = 0;
    int FLastCol = 0;
    std::vector<int32_t> FColFormats;  // by sheet column
    TSharedFormats FSharedFormats;
    TFormatCache FFormats;  // the importing thread's
    std::array<std::optional<TGridColor>, TPaletteMatcher::kLastIndex + 1> FPalette;
};

}  // namespace

void ImportSheet(TExcelFile& file, TGridAccess& grid, const TGridIOOptions& options,
                 const TGridSheetImportSettings& settings) {
    TSheetImporter(file, grid, options, settings).Run();
}

}  // namespace zoz
