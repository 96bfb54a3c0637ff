// TXLSFile: autofit of row heights and column widths from the measured
// texts of the cells (the rules are told with the operations in
// zozXLSAdapter.h).
#include <algorithm>
#include <cmath>
#include <optional>

#include "zozUShownCells.h"
#include "zozUTextMeasure.h"
#include "zozXLSAdapter.h"

namespace zoz {

namespace {

// Cell padding of a column: 2 pixels on either side and the grid line.
constexpr double kColumnPaddingPixels = 5.0;
// The grid line below a row.
constexpr double kRowPaddingPixels = 1.0;
constexpr double kTwipsPerPixel = 15.0;
constexpr double kWidthUnitsPerCharacter = 256.0;
constexpr int32_t kMaxColumnWidth = 255 * 256;
constexpr int32_t kMaxRowHeight = 409 * 20;
constexpr int32_t kFirstColumn = 1;
constexpr int32_t kLastColumn = 256;
// Sizes found by arithmetic on measures may miss a whole number by a hair;
// such a size is not rounded up to the next one.
constexpr double kRoundingSlack = 1e-6;

double CeilSize(double size) { return std::ceil(size - kRoundingSlack); }

double Factor(double adjustment) { return std::isfinite(adjustment) && adjustment > 0.0 ? adjustment : 1.0; }

int32_t FittedColumnWidth(double textWidth, double zeroWidth, double adjustment) {
    const double units =
        CeilSize((textWidth + kColumnPaddingPixels) * Factor(adjustment) / zeroWidth * kWidthUnitsPerCharacter);
    return static_cast<int32_t>(std::min(units, static_cast<double>(kMaxColumnWidth)));
}

int32_t FittedRowHeight(double textHeight, double adjustment) {
    const double pixels = CeilSize((textHeight + kRowPaddingPixels) * Factor(adjustment));
    return static_cast<int32_t>(std::min(pixels * kTwipsPerPixel, static_cast<double>(kMaxRowHeight)));
}

// The height of a line broken at blanks into pieces no wider than width
// where it can be: each piece takes as many words as fit, at least one.
double WrappedLineHeight(const TTextMeasure& measure, std::u16string_view line, const TCellFont& font,
                         double width) {
    const auto wordEnd = [&](size_t from) { return std::min(line.find(u' ', from), line.size()); };
    double height = 0.0;
    size_t start = 0;         // where the current piece starts
    size_t end = wordEnd(0);  // where its last word ends
    while (end < line.size()) {
        const size_t next = wordEnd(end + 1);
        if (measure.MeasureLine(line.substr(start, next - start), font).Width <= width) {
            end = next;
            continue;
        }
        height += measure.MeasureLine(line.substr(start, end - start), font).Height;
        start = end + 1;
        end = next;
    }
    return height + measure.MeasureLine(line.substr(start), font).Height;
}

const TTextMeasure& EngineEstimate() {
    static const TEstimatedTextMeasure estimate;
    return estimate;
}

// The cells of the active sheet as autofit measures them.
class TMeasuredCells {
public:
    TMeasuredCells(TXLSFile& file, const TTextMeasure& measure)
        : FFile(file),
          FMeasure(measure),
          FCells(file),
          FZeroWidth(std::max(measure.MeasureLine(u"0", file.GetFontList(0)).Width, 1.0)) {}

    // The width of the digit zero of the default font, in pixels.
    double ZeroWidth() const { return FZeroWidth; }

    // The width of the cell's text, when it counts.
    std::optional<double> Width(int32_t aRow, int32_t aCol, bool ignoreStrings) {
        const TShownCell cell = FCells.Cell(aRow, aCol);
        if (!Counts(cell) || (ignoreStrings && cell.IsString)) return std::nullopt;
        return MeasureText(FMeasure, cell.Text, cell.Format->Font).Width;
    }

    // The height of the cell's text, when it counts; wrapped to the width
    // of its column when its format wraps text.
    std::optional<double> Height(int32_t aRow, int32_t aCol) {
        const TShownCell cell = FCells.Cell(aRow, aCol);
        if (!Counts(cell)) return std::nullopt;
        const TCellFont& font = cell.Format->Font;
        if (!cell.Format->WrapText) return MeasureText(FMeasure, cell.Text, font).Height;
        const double width = FFile.GetColumnWidth(aCol) * FZeroWidth / kWidthUnitsPerCharacter - kColumnPaddingPixels;
        double height = 0.0;
        for (const std::u16string_view line : TextLines(cell.Text))
            height += WrappedLineHeight(FMeasure, line, font, width);
        return height;
    }

private:
    static bool Counts(const TShownCell& cell) { return !cell.Text.empty() && !cell.Merged; }

    TXLSFile& FFile;
    const TTextMeasure& FMeasure;
    TShownCells FCells;
    double FZeroWidth;
};

}  // namespace

void TXLSFile::AutofitCol(int32_t Col1, int32_t Col2, bool IgnoreStrings, double Adjustment) {
    if (ActiveWorkSheet() == nullptr) return;
    TMeasuredCells cells(*this, FTextMeasure != nullptr ? *FTextMeasure : EngineEstimate());
    const int32_t first = std::max(std::min(Col1, Col2), kFirstColumn);
    const int32_t last = std::min(std::max(Col1, Col2), kLastColumn);
    const int32_t rows = MaxRow();
    for (int32_t col = first; col <= last; ++col) {
        std::optional<double> widest;
        for (int32_t row = 1; row <= rows; ++row)
            if (const std::optional<double> width = cells.Width(row, col, IgnoreStrings))
                widest = std::max(widest.value_or(0.0), *width);
        if (widest) SetColumnWidth(col, FittedColumnWidth(*widest, cells.ZeroWidth(), Adjustment));
    }
}

void TXLSFile::AutofitRow(int32_t row1, int32_t row2, bool AutofitNotAutofittingRows, bool keepHeightAutomatic,
                          double adjustment) {
    if (ActiveWorkSheet() == nullptr) return;
    TMeasuredCells cells(*this, FTextMeasure != nullptr ? *FTextMeasure : EngineEstimate());
    const int32_t first = std::max(std::min(row1, row2), 1);
    const int32_t last = std::min(std::max(row1, row2), MaxRow());
    for (int32_t row = first; row <= last; ++row) {
        if (!AutofitNotAutofittingRows && !GetAutoRowHeight(row)) continue;
        std::optional<double> tallest;
        const int32_t count = ColIndexCount(row);
        for (int32_t index = 1; index <= count; ++index)
            if (const std::optional<double> height = cells.Height(row, ColByIndex(row, index)))
                tallest = std::max(tallest.value_or(0.0), *height);
        if (!tallest) continue;
        SetRowHeight(row, FittedRowHeight(*tallest, adjustment));
        if (keepHeightAutomatic) SetAutoRowHeight(row, true);
    }
}

void TXLSFile::AutofitRowsOnWorkbook(bool AutofitNotAutofittingRows, bool KeepSizesAutomatic, double Adjustment) {
    const int32_t active = FActiveSheet;
    try {
        for (int32_t sheet = 1; sheet <= SheetCount(); ++sheet) {
            FActiveSheet = sheet;
            AutofitRow(1, MaxRow(), AutofitNotAutofittingRows, KeepSizesAutomatic, Adjustment);
        }
    } catch (...) {
        FActiveSheet = active;
        throw;
    }
    FActiveSheet = active;
}

}  // namespace zoz
