/*
 * Formats a number in two passes over its pattern. The first counts the digit placeholders and
 * finds the exponent; the value is then rounded to those counts, and the second pass copies the
 * pattern to the output with the digits filled in. Both passes must agree on where quoted text
 * ends and which characters are placeholders, or digits land in the wrong places. The writer
 * refers to the output and the layout without owning them, so both have to outlive it, and its
 * lengths must be set before digits are written.
 */
#include "zozUNumberPattern.h"

#include <algorithm>
#include <cmath>

#include "zozUFloatText.h"

namespace zoz {

namespace {

constexpr int kMaxFixedIntegerDigits = 18;
constexpr int kMaxExponentZeros = 4;

bool IsPlaceholder(char16_t c) { return c == u'0' || c == u'#'; }

bool IsExponentAt(std::u16string_view p, size_t i) {
    // The sign is required, so the E in "0 EUR" stays literal text.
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
    // Placeholders from the first zero on all count, "#" included: "#0#" has 3 placeholders and
    // its first zero at 1, so 5 shows as "05".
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
            // A fifth zero is left outside ExponentEnd, and Write then drops it as a placeholder
            // after the exponent.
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
            // 12345 under "0.00E+00" rounds to 3 digits, 123; its exponent 5 less 1 integer
            // placeholder leaves 4, shown as 1.23E+04. Zero has no magnitude to shift, so its
            // exponent is 0.
            FExponent = FForm.IsZero() ? 0 : FForm.Exponent - FLayout.IntegerPlaceholders;
        } else {
            RoundToDecimals(FForm, FLayout.FractionPlaceholders);
            // Tested after rounding, since a carry can add an integer digit, and before any
            // output, so the caller can still append the general form.
            if (FForm.Exponent > kMaxFixedIntegerDigits) return false;
            FPointAt = FForm.Exponent;
        }
        const int integerDigits = FForm.IsZero() ? 0 : std::max(FPointAt, 0);
        FIntegerLength = std::max(integerDigits, FLayout.MinIntegerDigits());
        FLeadingZeros = FIntegerLength - integerDigits;
        FFractionLength = FLayout.FractionPlaceholders;
        // Trims zeros only where "#" allows it: 1.5 under "0.0##" starts at 3 decimals and ends at
        // 1.
        while (FFractionLength > FLayout.MinFractionDigits() && FractionDigit(FFractionLength - 1) == '0')
            --FFractionLength;
        // Judged on the rounded form, so -0.001 under "0.00" shows no minus.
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
    // FPointAt is negative for small values in fixed notation: 0.05 has -1, so its first decimal
    // asks DigitAt for position -1, ahead of the first digit.
    char FractionDigit(int index) const { return FForm.DigitAt(FPointAt + index); }

    void EmitInteger(int index) {
        FOut += static_cast<char16_t>(IntegerDigit(index));
        // Groups are counted from the right, over leading zeros too: 5 under "0,000" has 3 digits
        // remaining after the first, giving "0,005" when the separator is a comma.
        const int remaining = FIntegerLength - 1 - index;
        if (FLayout.Grouping && remaining > 0 && remaining % 3 == 0) FOut += FThousand;
    }

    // The integer placeholder number k: the first one takes every digit the
    // placeholders have no room for.
    void EmitIntegerPlaceholder(int k) {
        // Aligns the digits to the right. 1234567 under "#,##0" has 7 digits for 4 placeholders,
        // so placeholder 0 maps to index 3 and first emits 0 to 2; for 5, with length 1,
        // placeholders 0 to 2 map below zero and show nothing.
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
                // A lone quote advances by one and is copied; an empty pair advances by two and
                // adds nothing.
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
                // Under ".00" no placeholder exists to carry the integer digits, so 12.5 writes
                // its 12 here, before the point.
                if (FLayout.IntegerPlaceholders == 0)
                    for (int n = 0; n < FIntegerLength; ++n) EmitInteger(n);
                // Written even when the decimals were all trimmed: 5 under "0.##" keeps its
                // decimal separator.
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

}  // namespace

void AppendNumberPattern(WideString& out, std::u16string_view pattern, double value,
                         char16_t decimalSeparator, char16_t thousandSeparator) {
    const TPatternLayout layout = ReadLayout(pattern);
    TNumberWriter writer(out, pattern, layout, decimalSeparator, thousandSeparator);
    // Checked before the value, so a pattern of pure text shows that text even for a NaN.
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
