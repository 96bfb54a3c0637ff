// Decimal digits of floating-point numbers, rounding half away from zero,
// and the general ("plain") text of numbers. No C library formatting and no
// C locale are involved: the separator is always passed in.
#pragma once

#include <array>
#include <cstdint>

#include "zozUCoreMessages.h"

namespace zoz {

// The magnitude of a finite number as decimal digits: |value| is
// 0.D1 D2 ... Dn times 10 to the power Exponent. Trailing zeros are dropped;
// zero has no digits.
struct TDecimalForm {
    static constexpr int MaxDigits = 18;

    std::array<char, MaxDigits> Digits{};  // '0' to '9'
    int Count = 0;
    int Exponent = 0;
    bool Negative = false;

    bool IsZero() const noexcept { return Count == 0; }
    // The digit at a position counted from the first significant one; '0'
    // outside the stored digits.
    char DigitAt(int index) const noexcept {
        return index >= 0 && index < Count ? Digits[static_cast<size_t>(index)] : '0';
    }
};

// The correctly rounded decimal form of a finite value with the given number
// of significant digits (1 to 18).
TDecimalForm DecimalForm(double value, int significantDigits);

// Rounds half away from zero so that no digit is left below the given number
// of decimals (negative: to tens, hundreds, ...).
void RoundToDecimals(TDecimalForm& form, int decimals);

// Rounds half away from zero to at most the given number of significant digits.
void RoundToSignificant(TDecimalForm& form, int digits);

// The general form of a number: at most 15 significant digits, fixed notation
// from 1E-4 up to but excluding 1E15 in magnitude, otherwise one digit, the
// fraction when there is one, "E" and the exponent ("1E15", "1.5E-7").
// Not-a-number and infinities are "NAN", "INF" and "-INF".
void AppendGeneralNumber(WideString& out, double value, char16_t decimalSeparator);
WideString GeneralNumberText(double value, char16_t decimalSeparator);

// An integer in decimal, with at least the given number of digits (zeros in
// front, after the sign).
void AppendInteger(WideString& out, int64_t value, int minDigits = 1);

}  // namespace zoz
