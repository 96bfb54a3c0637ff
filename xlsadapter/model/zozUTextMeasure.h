// How wide and high a text shows in a font. A window measures with the
// platform's fonts; without one the engine estimates from the font size.
// Autofit sizes rows and columns with these measures.
#pragma once

#include <string_view>
#include <vector>

#include "zozUXlsCellFormat.h"

namespace zoz {

// A size in pixels of a 96 dpi screen.
struct TTextExtent {
    double Width = 0.0;
    double Height = 0.0;
};

class TTextMeasure {
public:
    TTextMeasure() = default;
    virtual ~TTextMeasure();
    TTextMeasure(const TTextMeasure&) = delete;
    TTextMeasure& operator=(const TTextMeasure&) = delete;

    // The size of one line of text (it holds no line end) in the font,
    // whose name, point size (FontPoints), bold and italic style count. An
    // empty line is 0 wide and one line high.
    virtual TTextExtent MeasureLine(std::u16string_view Line, const TCellFont& Font) const = 0;
};

// The point size a font is measured at: its Size20 in points, and 10 for a
// font that gives no size.
double FontPoints(const TCellFont& Font);

// The lines of a text, split at CR LF, a lone CR or a lone LF; the empty
// text is one empty line.
std::vector<std::u16string_view> TextLines(std::u16string_view Text);

// A text measured line by line: as wide as its widest line and as high as
// its lines together.
TTextExtent MeasureText(const TTextMeasure& Measure, std::u16string_view Text, const TCellFont& Font);

// The engine's estimate: every character (a surrogate pair counts once) is
// as wide as the digit zero of the font, 0.7 pixels per point (7 pixels at
// 10 points, the width unit of column widths in a workbook whose default
// font is Arial 10), a tenth wider in bold; a line is 1.2 times the font
// size high (16 pixels at 10 points). Name and italic do not count.
class TEstimatedTextMeasure final : public TTextMeasure {
public:
    static constexpr double kCharWidthPerPoint = 0.7;
    static constexpr double kBoldWidening = 1.1;
    static constexpr double kLineHeightPerPoint = 1.2 * 96.0 / 72.0;

    TTextExtent MeasureLine(std::u16string_view Line, const TCellFont& Font) const override;
};

}  // namespace zoz
