#include "zozUNumberPattern.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>

#include "zozUFloatText.h"

namespace zoz {

namespace {

constexpr int kMaxFixedIntegerDigits = 18;
constexpr int kMaxExponentZeros = 4;

bool IsPlaceholder(char16_t c) { return c == u'0' || c == u'#'; }

bool IsExponentAt(std::u16string_view p, size_t i) {
    return (p[i] == u'E' || p[i] == u'e') && i + 1 < p.size() && (p[i + 1] == u'+' || p[i + 1] == u'-');
}

// What a pattern asks for, read before the value is placed.
struct TPatternLayout {
    int IntegerPlaceholders = 0;
    int FirstIntegerZero = -1;  // index among the integer placeholders
    int FractionPlaceholders = 0;
    int LastFractionZero = -1;  // index among the fraction placeholders
    bool Grouping = false;
    bool Scientific = false;
    size_t ExponentAt = 0;   // position of the "E"
    size_t ExponentEnd = 0;  // position after its zeros
    int ExponentDigits = 0;
    bool ExponentSignAlways = false;

    bool HasPlaceholders() const { return IntegerPlaceholders + FractionPlaceholders > 0; }
    int MinIntegerDigits() const { return FirstIntegerZero < 0 ? 0 : IntegerPlaceholders - FirstIntegerZero; }
    int MinFractionDigits() const { return LastFractionZero + 1; }
};

// Skips quoted text starting at `open`: the position after the closing
// quote, or after a lone quote, which stands for itself.
size_t AfterQuoted(std::u16string_view p, size_t open) {
    const size_t close = p.find(u'"', open + 1);
    return close == std::u16string_view::npos ? open + 1 : close + 1;
}

TPatternLayout ReadLayout(std::u16string_view p) {
    TPatternLayout layout;
    bool fraction = false;
    bool point = false;
    for (size_t i = 0; i < p.size();) {
        const char16_t c = p[i];
        if (c == u'"') {
            i = AfterQuoted(p, i);
            continue;
        }
        if (IsPlaceholder(c)) {
            if (fraction) {
                if (c == u'0') layout.LastFractionZero = layout.FractionPlaceholders;
                ++layout.FractionPlaceholders;
            } else {
                if (c == u'0' && layout.FirstIntegerZero < 0) layout.FirstIntegerZero = layout.IntegerPlaceholders;
                ++layout.IntegerPlaceholders;
            }
        } else if (c == u'.') {
            if (!point) point = fraction = true;
        } else if (c == u',') {
            layout.Grouping = true;
        } else if (IsExponentAt(p, i)) {
            layout.Scientific = true;
            layout.ExponentAt = i;
            layout.ExponentSignAlways = p[i + 1] == u'+';
            size_t j = i + 2;
            for (; j < p.size() && p[j] == u'0' && layout.ExponentDigits < kMaxExponentZeros; ++j)
                ++layout.ExponentDigits;
            layout.ExponentEnd = j;
            break;  // nothing after the exponent is a placeholder
        }
        ++i;
    }
    return layout;
}

// Places the digits of one value into one pattern.
class TNumberWriter {
public:
    TNumberWriter(WideString& out, std::u16string_view pattern, const TPatternLayout& layout,
                  char16_t decimalSeparator, char16_t thousandSeparator)
        : FOut(out), FPattern(pattern), FLayout(layout), FDecimal(decimalSeparator), FThousand(thousandSeparator) {}

    // False, with nothing written, when the value has too many integer
    // digits for fixed notation.
    bool Place(double value) {
        FForm = DecimalForm(value, TDecimalForm::MaxDigits);
        if (FLayout.Scientific) {
            RoundToSignificant(FForm, FLayout.IntegerPlaceholders + FLayout.FractionPlaceholders);
            FPointAt = FLayout.IntegerPlaceholders;
            FExponent = FForm.IsZero() ? 0 : FForm.Exponent - FLayout.IntegerPlaceholders;
        } else {
            RoundToDecimals(FForm, FLayout.FractionPlaceholders);
            if (FForm.Exponent > kMaxFixedIntegerDigits) return false;
            FPointAt = FForm.Exponent;
        }
        const int integerDigits = FForm.IsZero() ? 0 : std::max(FPointAt, 0);
        FIntegerLength = std::max(integerDigits, FLayout.MinIntegerDigits());
        FLeadingZeros = FIntegerLength - integerDigits;
        FFractionLength = FLayout.FractionPlaceholders;
        while (FFractionLength > FLayout.MinFractionDigits() && FractionDigit(FFractionLength - 1) == '0')
            --FFractionLength;
        if (FForm.Negative && !FForm.IsZero()) FOut += u'-';
        Write(true);
        return true;
    }

    // A pattern without placeholders: every character but quotes as it
    // stands, "," and "." included.
    void WriteLiterals() { Write(false); }

private:
    char IntegerDigit(int index) const {
        return index < FLeadingZeros ? '0' : FForm.DigitAt(index - FLeadingZeros);
    }
    char FractionDigit(int index) const { return FForm.DigitAt(FPointAt + index); }

    void EmitInteger(int index) {
        FOut += static_cast<char16_t>(IntegerDigit(index));
        const int remaining = FIntegerLength - 1 - index;
        if (FLayout.Grouping && remaining > 0 && remaining % 3 == 0) FOut += FThousand;
    }

    // The integer placeholder number k: the first one takes every digit the
    // placeholders have no room for.
    void EmitIntegerPlaceholder(int k) {
        const int index = k - (FLayout.IntegerPlaceholders - FIntegerLength);
        if (k == 0)
            for (int i = 0; i < index; ++i) EmitInteger(i);
        if (index >= 0) EmitInteger(index);
    }

    void EmitExponent() {
        FOut += FPattern[FLayout.ExponentAt];
        if (FExponent < 0)
            FOut += u'-';
        else if (FLayout.ExponentSignAlways)
            FOut += u'+';
        AppendInteger(FOut, FExponent < 0 ? -static_cast<int64_t>(FExponent) : FExponent, FLayout.ExponentDigits);
    }

    void Write(bool placeDigits) {
        const bool scientific = placeDigits && FLayout.Scientific;
        bool fraction = false;
        bool afterExponent = false;
        int k = 0;
        int j = 0;
        for (size_t i = 0; i < FPattern.size();) {
            const char16_t c = FPattern[i];
            if (scientific && i == FLayout.ExponentAt) {
                EmitExponent();
                i = FLayout.ExponentEnd;
                afterExponent = true;
                continue;
            }
            if (c == u'"') {
                const size_t next = AfterQuoted(FPattern, i);
                if (next == i + 1)
                    FOut += c;
                else
                    FOut.append(FPattern.substr(i + 1, next - i - 2));
                i = next;
                continue;
            }
            ++i;
            if (!placeDigits) {
                FOut += c;
            } else if (IsPlaceholder(c)) {
                if (afterExponent) continue;
                if (!fraction)
                    EmitIntegerPlaceholder(k++);
                else if (j < FFractionLength)
                    FOut += static_cast<char16_t>(FractionDigit(j++));
            } else if (c == u'.') {
                if (fraction || afterExponent) continue;
                if (FLayout.IntegerPlaceholders == 0)
                    for (int n = 0; n < FIntegerLength; ++n) EmitInteger(n);
                FOut += FDecimal;
                fraction = true;
            } else if (c != u',') {
                FOut += c;
            }
        }
    }

    WideString& FOut;
    std::u16string_view FPattern;
    const TPatternLayout& FLayout;
    char16_t FDecimal;
    char16_t FThousand;
    TDecimalForm FForm;
    int FPointAt = 0;        // digits of the form before the decimal point
    int FExponent = 0;       // scientific notation only
    int FIntegerLength = 0;  // integer digits shown, leading zeros included
    int FLeadingZeros = 0;
    int FFractionLength = 0;
};

// Powers of ten up to the most decimals of a fixed pattern; all exact.
constexpr std::array<double, TFixedPattern::MaxDecimals + 1> kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                                              1e5, 1e6, 1e7, 1e8, 1e9};
// Scaled values below this are whole numbers apart exactly.
constexpr double kMaxScaledValue = 4503599627370496.0;  // 2^52
// The 18-digit form of a scaled value below 2^52 differs from the value by
// less than 0.005; a fraction this close to one half is left to it.
constexpr double kHalfwayMargin = 0.01;

}  // namespace

std::optional<TFixedPattern> ReadFixedPattern(std::u16string_view pattern) {
    TFixedPattern layout;
    int integerPlaceholders = 0;
    int firstZero = -1;
    size_t i = 0;
    for (; i < pattern.size() && pattern[i] != u'.'; ++i) {
        const char16_t c = pattern[i];
        if (c == u',') {
            layout.Grouping = true;
        } else if (IsPlaceholder(c)) {
            if (integerPlaceholders == TFixedPattern::MaxIntegerPlaceholders) return std::nullopt;
            if (c == u'0' && firstZero < 0) firstZero = integerPlaceholders;
            ++integerPlaceholders;
        } else {
            return std::nullopt;
        }
    }
    if (i < pattern.size()) {
        layout.Point = true;
        for (++i; i < pattern.size(); ++i) {
            if (pattern[i] != u'0' || layout.Decimals == TFixedPattern::MaxDecimals) return std::nullopt;
            ++layout.Decimals;
        }
    }
    if (integerPlaceholders + layout.Decimals == 0) return std::nullopt;
    layout.MinIntegerDigits = firstZero < 0 ? 0 : integerPlaceholders - firstZero;
    return layout;
}

bool AppendFixedPattern(WideString& out, const TFixedPattern& layout, double value, char16_t decimalSeparator,
                        char16_t thousandSeparator) {
    if (!std::isfinite(value)) return false;
    // The exact product as hi + lo, so the fraction of the scaled value is
    // known well enough to round half away from zero.
    const double scale = kPowersOfTen[static_cast<size_t>(layout.Decimals)];
    const double magnitude = std::fabs(value);
    const double hi = magnitude * scale;
    if (!(hi < kMaxScaledValue)) return false;
    const double lo = std::fma(magnitude, scale, -hi);
    // hi is below 2^52, so its whole part converts exactly.
    const auto whole = static_cast<uint64_t>(hi);
    const double fraction = (hi - static_cast<double>(whole)) + lo;
    if (std::fabs(fraction - 0.5) < kHalfwayMargin) return false;
    // A fraction below zero (hi whole, lo negative) is less than a quarter
    // off and rounds to the whole number too.
    const uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);

    // Digits from the right: the decimals, the point, the integer digits
    // (at most 16 of them, both for values below 2^52 and for the
    // placeholders), their separators and the sign.
    char16_t buffer[TFixedPattern::MaxDecimals + TFixedPattern::MaxIntegerPlaceholders * 2 + 2];
    char16_t* end = buffer + std::size(buffer);
    char16_t* p = end;
    uint64_t rest = rounded;
    for (int n = layout.Decimals; n > 0; --n) {
        *--p = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    }
    if (layout.Point) *--p = decimalSeparator;
    for (int digits = 0; rest > 0 || digits < layout.MinIntegerDigits; ++digits) {
        if (layout.Grouping && digits > 0 && digits % 3 == 0) *--p = thousandSeparator;
        *--p = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    }
    if (std::signbit(value) && rounded != 0) *--p = u'-';
    out.append(p, static_cast<size_t>(end - p));
    return true;
}

void AppendNumberPattern(WideString& out, std::u16string_view pattern, double value,
                         char16_t decimalSeparator, char16_t thousandSeparator) {
    const TPatternLayout layout = ReadLayout(pattern);
    TNumberWriter writer(out, pattern, layout, decimalSeparator, thousandSeparator);
    if (!layout.HasPlaceholders()) {
        writer.WriteLiterals();
        return;
    }
    if (!std::isfinite(value)) {
        AppendGeneralNumber(out, value, decimalSeparator);
        return;
    }
    if (!writer.Place(value)) AppendGeneralNumber(out, value, decimalSeparator);
}

}  // namespace zoz
