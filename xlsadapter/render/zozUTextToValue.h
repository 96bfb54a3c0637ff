// What a typed cell text stands for: a number (perhaps written as a
// percentage, a currency amount or with an exponent, with thousands
// separators), a Boolean, a date or time, or just text; and the number
// format the way it was written asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zozULocale.h"
#include "zozUVariant.h"

namespace zoz {

enum class TTextValueKind : uint8_t { Number, Boolean, DateTime, Text };

struct TTextValue {
    TTextValueKind Kind = TTextValueKind::Text;
    // A number, a Boolean, a date serial (as a date) or the text as given.
    TVariant Value;
    // The number format the cell takes instead of its own, when there is one.
    std::optional<WideString> NumberFormat;
};

// Reads Text under the settings. Empty DateFormat and TimeFormat stand for
// the settings' short date and short time patterns. Dates without a year
// fall in CurrentYear.
TTextValue TextToValue(std::u16string_view Text, const TFormatSettings& Settings, std::u16string_view DateFormat,
                       std::u16string_view TimeFormat, int CurrentYear);
// The same with this year of the local calendar.
TTextValue TextToValue(std::u16string_view Text, const TFormatSettings& Settings, std::u16string_view DateFormat,
                       std::u16string_view TimeFormat);

// ---- The steps, on their own ----

// The text without blanks and control characters at either end.
std::u16string_view TrimText(std::u16string_view Text);
// A number written with the decimal separator: sign, digits, fraction,
// exponent; blanks around it are allowed. Nothing for any other text.
std::optional<double> ReadLocaleNumber(std::u16string_view Text, char16_t DecimalSeparator);
// The text without its thousands separators when its integer part (after
// a sign, up to the decimal separator or the exponent) is grouped by them
// correctly, else the text unchanged. Correctly grouped: a separator at
// every fourth place from the end of the integer part and nowhere else in
// the text, with a digit before the first one.
WideString RemoveThousandSeparators(std::u16string_view Text, char16_t DecimalSeparator, char16_t ThousandSeparator);
// The number format of a currency amount in the settings' positive and
// negative currency forms, with the currency decimals when WithDecimals.
WideString CurrencyNumberFormat(const TFormatSettings& Settings, bool WithDecimals);
// A date or time pattern of the settings as a number format: minutes as
// "m" and the AM/PM marker as "AM/PM".
WideString NumberFormatFromPattern(std::u16string_view Pattern);
// The number format with "AMPM" (any case, outside quotes) as "AM/PM".
WideString WithAmPmMarker(std::u16string_view Format);

}  // namespace zoz
