/*
 * Turns print settings into the coded header and footer texts of a sheet. FillSlots sends the
 * time, date, page number and title to six slots, three for the header and three for the footer.
 * Join then writes the filled slots of one of them, each with its part code and font code in
 * front. Both builders fill all six slots and use only their own three.
 */
#include "zozGridPageCodes.h"

#include <array>
#include <cmath>

namespace zoz {
namespace {

constexpr double kPointsPerInch = 72.0;

// The three parts of the header (or the footer): left, centre, right.
using TSlots = std::array<WideString, 3>;

WideString Number(int value) { return FromUtf8(std::to_string(value)); }

// A single ampersand in user text would be read as the start of a code, so "R&D" is written
// "R&&D".
WideString DoubledAmpersands(const WideString& text) {
    WideString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        out += c;
        if (c == u'&') out += u'&';
    }
    return out;
}

// The lowest byte comes out first: 0x00FF8000 has red 00, green 80 and blue FF and gives "0080FF".
WideString HexColor(TGridColor color) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    WideString out;
    for (int shift : {0, 8, 16}) {  // red, green, blue of 0x00BBGGRR
        const unsigned channel = (color >> shift) & 0xFF;
        out += kDigits[channel >> 4];
        out += kDigits[channel & 0xF];
    }
    return out;
}

void Append(TSlots& header, TSlots& footer, TGridPrintPosition position, const WideString& item) {
    WideString* slot = nullptr;
    switch (position) {
        case TGridPrintPosition::None:
            return;
        case TGridPrintPosition::TopLeft:
            slot = &header[0];
            break;
        case TGridPrintPosition::TopCenter:
            slot = &header[1];
            break;
        case TGridPrintPosition::TopRight:
            slot = &header[2];
            break;
        case TGridPrintPosition::BottomLeft:
            slot = &footer[0];
            break;
        case TGridPrintPosition::BottomCenter:
            slot = &footer[1];
            break;
        case TGridPrintPosition::BottomRight:
            slot = &footer[2];
            break;
    }
    // Items sharing a position follow each other in the order of the calls in FillSlots, parted by
    // one space.
    if (!slot->empty()) *slot += u' ';
    *slot += item;
}

WideString TitleText(const TGridPrintSettings& s) {
    WideString title = DoubledAmpersands(s.Title);
    // With a title, TitleLines[0] is passed over: "A" with the lines "A" and "B" gives "A", a line
    // break and "B". Without one, every line is added, each after a line break.
    for (size_t i = s.Title.empty() ? 0 : 1; i < s.TitleLines.size(); ++i) {
        title += u'\n';
        title += DoubledAmpersands(s.TitleLines[i]);
    }
    return title;
}

void FillSlots(const TGridPrintSettings& s, TSlots& header, TSlots& footer) {
    Append(header, footer, s.TimePosition, u"&T");
    Append(header, footer, s.DatePosition, u"&D");
    Append(header, footer, s.PageNumberPosition,
           DoubledAmpersands(s.PagePrefix) + u" &P" + DoubledAmpersands(s.PageSeparator) + u"&N " +
               DoubledAmpersands(s.PageSuffix));
    Append(header, footer, s.TitlePosition, TitleText(s));
}

WideString Join(const TSlots& slots, const TGridFont& font, int pixelsPerInch) {
    static constexpr std::array<std::u16string_view, 3> kParts{u"&L", u"&C", u"&R"};
    const WideString code = PageFontCode(font, pixelsPerInch);
    WideString out;
    for (size_t i = 0; i < slots.size(); ++i) {
        // An empty part writes nothing, not even its font code, so settings with no positions give
        // an empty text.
        if (slots[i].empty()) continue;
        out += kParts[i];
        out += code;
        out += slots[i];
    }
    return out;
}

}  // namespace

WideString PageFontCode(const TGridFont& font, int pixelsPerInch) {
    // A height of 16 pixels at 96 pixels per inch gives 16 * 72 / 96 = 12 points. pixelsPerInch
    // must not be zero.
    const int points = static_cast<int>(std::lround(font.PixelHeight * kPointsPerInch / pixelsPerInch));
    WideString code = u"&" + Number(points) + u"&\"" + font.Name;
    if (font.Style.Bold && font.Style.Italic)
        code += u",Bold Italic";
    else if (font.Style.Bold)
        code += u",Bold";
    else if (font.Style.Italic)
        code += u",Italic";
    code += u'"';
    if (font.Style.Underline) code += u"&U";
    if (font.Style.StrikeOut) code += u"&S";
    // The top byte is masked off before the test, as HexColor does not write it either.
    if ((font.Color & 0xFFFFFF) != GridColorBlack) code += u"&K" + HexColor(font.Color);
    return code;
}

WideString BuildPageHeader(const TGridPrintSettings& settings, int pixelsPerInch) {
    TSlots header, footer;
    FillSlots(settings, header, footer);
    return Join(header, settings.HeaderFont, pixelsPerInch);
}

WideString BuildPageFooter(const TGridPrintSettings& settings, int pixelsPerInch) {
    TSlots header, footer;
    FillSlots(settings, header, footer);
    return Join(footer, settings.FooterFont, pixelsPerInch);
}

}  // namespace zoz
