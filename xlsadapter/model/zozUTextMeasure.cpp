/*
 * Sizes a text that may hold several lines. MeasureText cuts it with TextLines, asks a
 * TTextMeasure for the size of each line and combines the answers. TEstimatedTextMeasure is a
 * measure that needs no window: it multiplies a character count by factors of the size that
 * FontPoints returns.
 */
#include "zozUTextMeasure.h"

#include <algorithm>

namespace zoz {

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr double kUnsizedFontPoints = 10.0;

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters of the line, a surrogate pair counted once.
size_t CharacterCount(std::u16string_view line) {
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char16_t c) { return !IsLowSurrogate(c); }));
}

}  // namespace

TTextMeasure::~TTextMeasure() = default;

double FontPoints(const TCellFont& Font) {
    // Size20 counts twentieths of a point: 210 gives 10.5. Without the substitute for 0 the
    // estimate would be 0 by 0.
    return Font.Size20 == 0 ? kUnsizedFontPoints : Font.Size20 / kTwipsPerPoint;
}

// The views point into Text, so its characters must outlive the result.
std::vector<std::u16string_view> TextLines(std::u16string_view Text) {
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.push_back(Text.substr(start, i - start));
        // Skips the LF of a CR LF, which would otherwise end a second, empty line.
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Runs even at the end of the text, so "a" followed by LF gives "a" and an empty line.
    lines.push_back(Text.substr(start));
    return lines;
}

TTextExtent MeasureText(const TTextMeasure& Measure, std::u16string_view Text, const TCellFont& Font) {
    TTextExtent text;
    for (const std::u16string_view line : TextLines(Text)) {
        const TTextExtent extent = Measure.MeasureLine(line, Font);
        text.Width = std::max(text.Width, extent.Width);
        text.Height += extent.Height;
    }
    return text;
}

TTextExtent TEstimatedTextMeasure::MeasureLine(std::u16string_view Line, const TCellFont& Font) const {
    const double points = FontPoints(Font);
    const double bold = Font.Style.Contains(TCellFontStyle::flsBold) ? kBoldWidening : 1.0;
    return {static_cast<double>(CharacterCount(Line)) * points * kCharWidthPerPoint * bold,
            points * kLineHeightPerPoint};
}

}  // namespace zoz
