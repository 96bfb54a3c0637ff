// The number pattern formatter: shows a number through a pattern of digit
// placeholders, decimal point, grouping commas, an optional exponent and
// literal text.
//
//   "0"  digit placeholder showing 0 when there is no digit
//   "#"  digit placeholder showing nothing then
//   "."  the first one is the decimal point; later ones are ignored
//   ","  anywhere: group the integer digits by three
//   "E+", "E-", "e+", "e-" and up to four "0": scientific notation with at
//        least that many exponent digits; "+" shows the sign always, "-" only
//        when negative
//   "..." quoted text; a double quote without a partner is itself
//   anything else is copied where it stands.
//
// The value is rounded half away from zero, from its 18-digit decimal form,
// to as many decimals as there are placeholders after the decimal point.
// Integer digits beyond the placeholders all appear at the first one. A
// negative value that does not round to zero gets its minus sign at the very
// start. A pattern without placeholders shows no number: all of its
// characters, "," and "." too, are copied as literal text. Values
// with more than 18 integer digits (outside scientific notation) and values
// that are not finite are shown in the general form.
#pragma once

#include <optional>
#include <string_view>

#include "zozUCoreMessages.h"

namespace zoz {

void AppendNumberPattern(WideString& out, std::u16string_view pattern, double value,
                         char16_t decimalSeparator, char16_t thousandSeparator);

// A plain fixed-decimal pattern ("0", "0.00", "#,##0.00" ...): "#", "0" and
// "," before an optional "." and "0"s after it, nothing else. Such patterns
// are the common case and are placed without reading the 18-digit form.
struct TFixedPattern {
    // Longer patterns are left to AppendNumberPattern.
    static constexpr int MaxDecimals = 9;
    static constexpr int MaxIntegerPlaceholders = 16;

    int MinIntegerDigits = 0;
    int Decimals = 0;
    bool Point = false;
    bool Grouping = false;
};

std::optional<TFixedPattern> ReadFixedPattern(std::u16string_view pattern);

// Shows a value the way AppendNumberPattern shows it through the pattern the
// layout was read from. False, with nothing written, for values it leaves to
// AppendNumberPattern: not finite, too large, or so close to halfway between
// two results that only the 18-digit form decides.
bool AppendFixedPattern(WideString& out, const TFixedPattern& layout, double value, char16_t decimalSeparator,
                        char16_t thousandSeparator);

}  // namespace zoz
