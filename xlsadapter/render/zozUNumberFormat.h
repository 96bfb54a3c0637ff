// Number-format rendering: the text a spreadsheet shows for a cell value and
// the number-format string of its cell format, the colour the format asks
// for, and whether the format shows a date or a time.
//
// Rendering never raises. Numbers and dates are shown with the user's
// settings (UserFormatSettings); a format that cannot be read shows the
// value's plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zozULocale.h"
#include "zozUNumberPattern.h"
#include "zozUVariant.h"

namespace zoz {

// A colour laid out as 0x00BBGGRR.
using TFormatColor = int32_t;

struct TFormattedText {
    WideString Text;
    bool HasDate = false;  // a shown part of the format is a date
    bool HasTime = false;  // a shown part of the format is a time
};

// A format string read once, for rendering many values through it: whether
// it is "General", which no section renders, or a plain fixed-decimal
// pattern, which is one number run, or something the sections decide.
class TFormatPlan {
public:
    explicit TFormatPlan(std::u16string_view format);

    std::u16string_view Format() const noexcept { return FFormat; }
    bool IsGeneral() const noexcept { return FKind == TKind::General; }
    // The pattern of a plain fixed-decimal format; nullptr for any other.
    const TFixedPattern* Fixed() const noexcept { return FKind == TKind::Fixed ? &FFixed : nullptr; }

private:
    enum class TKind : uint8_t { General, Fixed, Other };
    WideString FFormat;
    TKind FKind = TKind::Other;
    TFixedPattern FFixed;
};

// Renders a value through a format. The colour is written only when the
// chosen section names one. The settings, when given, supply the long date
// and long time patterns of the system formats "[$-F800]" and "[$-F400]".
TFormattedText FormatCellValue(const TVariant& value, std::u16string_view format, bool dates1904,
                               TFormatColor& color, const TFormatSettings* settings = nullptr);
// The same through a format read before.
TFormattedText FormatCellValue(const TVariant& value, const TFormatPlan& plan, bool dates1904, TFormatColor& color,
                               const TFormatSettings* settings = nullptr);

// True when the format shows a date or a time (found by rendering the
// number 10); the two flags tell which.
bool FormatHasDateTime(std::u16string_view format, bool& hasDate, bool& hasTime,
                       const TFormatSettings* settings = nullptr);

// The plain ("General") text of a value: integers in decimal, other numbers
// in the general form, dates as short date and long time, text unchanged,
// Booleans "TRUE" and "FALSE", nothing for empty and other kinds.
WideString PlainValueText(const TVariant& value, const TFormatSettings& settings);

// The colour of a colour name of a format ("Red", "Blue" ...; case matters).
std::optional<TFormatColor> FormatColorFromName(std::u16string_view name);

}  // namespace zoz
