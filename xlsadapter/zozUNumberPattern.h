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

#include <string_view>

#include "zozUCoreMessages.h"

namespace zoz {

void AppendNumberPattern(WideString& out, std::u16string_view pattern, double value,
                         char16_t decimalSeparator, char16_t thousandSeparator);

}  // namespace zoz
