/*
 * Turns doubles into decimal digits, rounds those digits, and writes numbers as text. DecimalForm
 * is the only place where binary becomes decimal; the rounding functions then work on the digit
 * characters, so a tie is decided by the digits seen and not by the binary value.
 * AppendGeneralNumber writes whole numbers below 1E15 as integers and sends other finite values
 * through DecimalForm. Forms keep no trailing zeros, which is why a Count of 0 can stand for zero.
 */
#include "zozUFloatText.h"

#include <charconv>
#include <cmath>

namespace zoz {

namespace {

// The digits of the general form.
constexpr int kGeneralDigits = 15;
// Fixed notation for exponents (of 0.D x 10^e) in this range.
constexpr int kFixedMinExponent = -3;
// An exponent of 15 means 15 digits before the separator. 1E15 itself is 0.1 x 10^16, so it falls
// outside and gets the E notation.
constexpr int kFixedMaxExponent = 15;
constexpr double kFixedIntegerLimit = 1e15;

void DropTrailingZeros(TDecimalForm& form) {
    while (form.Count > 0 && form.Digits[static_cast<size_t>(form.Count - 1)] == '0') --form.Count;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void KeepDigits(TDecimalForm& form, int keep) {
    if (keep >= form.Count) return;
    // The first digit lies more than one place below the last kept one, so the result is zero:
    // 0.04 to no decimals has Exponent -1 and keep -1. With 0.5, keep is 0 and the digit 5 still
    // rounds up to 1.
    if (keep < 0) {
        form.Count = 0;
        return;
    }
    const bool up = form.Digits[static_cast<size_t>(keep)] >= '5';
    form.Count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && form.Digits[static_cast<size_t>(i)] == '9') --i;
        if (i < 0) {
            // All nines (or nothing kept): the next power of ten.
            form.Digits[0] = '1';
            form.Count = 1;
            ++form.Exponent;
            return;
        }
        // The nines after this digit would have become zeros, so they are cut off: 1299 kept to
        // three digits becomes 13.
        ++form.Digits[static_cast<size_t>(i)];
        form.Count = i + 1;
    }
    DropTrailingZeros(form);
}

void AppendAscii(WideString& out, const char* first, const char* last) {
    for (; first != last; ++first) out += static_cast<char16_t>(*first);
}

}  // namespace

// Zero, infinities and NaN all return without digits, so a caller that must tell them apart has to
// test the value first. The digit count is clamped to 1 through MaxDigits, which keeps the writes
// inside Digits.
TDecimalForm DecimalForm(double value, int significantDigits) {
    TDecimalForm form;
    form.Negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || !std::isfinite(magnitude)) return form;
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > TDecimalForm::MaxDigits) significantDigits = TDecimalForm::MaxDigits;

    // "d.ddde-XXX": the digits are extracted, nothing of this text is shown.
    char buffer[48];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                   significantDigits - 1);
    const char* p = buffer;
    const char* end = res.ptr;
    for (; p != end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') form.Digits[static_cast<size_t>(form.Count++)] = *p;
    int exponent = 0;
    if (p != end && ++p != end) std::from_chars(*p == '+' ? p + 1 : p, end, exponent);
    // to_chars puts one digit before the point, this form none: 1234.5 is 1.2345e+03 there and
    // 0.12345 x 10^4 here.
    form.Exponent = exponent + 1;
    DropTrailingZeros(form);
    return form;
}

void RoundToDecimals(TDecimalForm& form, int decimals) {
    KeepDigits(form, form.Exponent + decimals);
}

void RoundToSignificant(TDecimalForm& form, int digits) {
    KeepDigits(form, digits);
}

void AppendInteger(WideString& out, int64_t value, int minDigits) {
    char buffer[24];
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does
    // not fit the signed type.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    if (value < 0) out += u'-';
    for (int n = static_cast<int>(res.ptr - buffer); n < minDigits; ++n) out += u'0';
    AppendAscii(out, buffer, res.ptr);
}

void AppendGeneralNumber(WideString& out, double value, char16_t decimalSeparator) {
    if (std::isnan(value)) {
        out += u"NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? u"INF" : u"-INF";
        return;
    }
    // Whole numbers below 1E15 have at most 15 digits: their decimal form is
    // the integer itself.
    if (std::fabs(value) < kFixedIntegerLimit && value == std::trunc(value)) {
        // Negative zero becomes the integer 0 here and is written without a sign.
        AppendInteger(out, static_cast<int64_t>(value));
        return;
    }
    const TDecimalForm form = DecimalForm(value, kGeneralDigits);
    if (form.IsZero()) {
        out += u'0';
        return;
    }
    if (form.Negative) out += u'-';
    auto digit = [&](int i) { return static_cast<char16_t>(form.DigitAt(i)); };
    const int e = form.Exponent;
    if (e >= kFixedMinExponent && e <= kFixedMaxExponent) {
        if (e <= 0) {
            out += u'0';
            out += decimalSeparator;
            // 0.00123 is 0.123 x 10^-2, so two zeros go between the separator and the digits.
            out.append(static_cast<size_t>(-e), u'0');
            for (int i = 0; i < form.Count; ++i) out += digit(i);
            return;
        }
        // Rounding to 15 digits can leave fewer digits than e; DigitAt supplies the missing zeros.
        // 99999999999999.99 becomes the single digit 1 with exponent 15 and is written as 1 and 14
        // zeros.
        for (int i = 0; i < e; ++i) out += digit(i);
        if (form.Count > e) {
            out += decimalSeparator;
            for (int i = e; i < form.Count; ++i) out += digit(i);
        }
        return;
    }
    out += digit(0);
    if (form.Count > 1) {
        out += decimalSeparator;
        for (int i = 1; i < form.Count; ++i) out += digit(i);
    }
    out += u'E';
    // One digit stands before the separator, so the exponent is one less than that of the form:
    // 0.00000015 has e = -6 and gives "1.5E-7".
    AppendInteger(out, e - 1);
}

WideString GeneralNumberText(double value, char16_t decimalSeparator) {
    WideString out;
    AppendGeneralNumber(out, value, decimalSeparator);
    return out;
}

}  // namespace zoz
