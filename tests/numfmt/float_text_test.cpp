// Decimal digits, rounding half away from zero, and the general form of numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "zozUFloatText.h"

using namespace zoz;

namespace {

// Checks how numbers become decimal digits and text: digit extraction with rounding, the general
// form, and padded integers. A decimal form stands for 0.DIGITS times ten to the Exponent, so 1500
// is "15" with exponent 4. Digits and General turn results into std::string so that they compare
// with plain literals.
std::string Digits(const TDecimalForm& f) { return std::string(f.Digits.data(), static_cast<size_t>(f.Count)); }

std::string General(double v, char16_t sep = u'.') { return ToUtf8(GeneralNumberText(v, sep)); }

}  // namespace

TEST(DecimalForm, EighteenDigitsOfTheBinaryValue) {
    const TDecimalForm a = DecimalForm(1.005, 18);
    EXPECT_EQ(Digits(a), "100499999999999989");
    EXPECT_EQ(a.Exponent, 1);
    const TDecimalForm b = DecimalForm(-0.000123, 18);
    EXPECT_TRUE(b.Negative);
    EXPECT_EQ(b.Exponent, -3);
    EXPECT_EQ(Digits(b).substr(0, 3), "123");
    const TDecimalForm c = DecimalForm(1500.0, 18);
    EXPECT_EQ(Digits(c), "15");  // trailing zeros dropped
    EXPECT_EQ(c.Exponent, 4);
    EXPECT_TRUE(DecimalForm(0.0, 18).IsZero());
    // Infinity gives the same zero form as 0.0, so a caller must tell it apart before asking for
    // digits.
    EXPECT_TRUE(DecimalForm(std::numeric_limits<double>::infinity(), 18).IsZero());
    const TDecimalForm tiny = DecimalForm(std::numeric_limits<double>::denorm_min(), 18);
    // The extremes fix the exponent range: 4.94e-324 is 0.494e-323, and 1.797e308 is 0.1797e309.
    EXPECT_EQ(tiny.Exponent, -323);
    const TDecimalForm big = DecimalForm(std::numeric_limits<double>::max(), 18);
    EXPECT_EQ(big.Exponent, 309);
}

TEST(DecimalForm, RoundsHalfAwayFromZeroWithCarry) {
    struct Case {
        double Value;
        int Decimals;
        const char* Digits;
        int Exponent;
    };
    // Rounding keeps Exponent + Decimals digits. 999.5 to 0 decimals keeps 3 of "9995"; the 5
    // carries through the nines, leaving "1" and raising the exponent from 3 to 4. 123.456 to -1
    // keeps 3 - 1 = 2 digits, "12", which still reads as 120.
    const Case cases[] = {
        {0.125, 2, "13", 0},      // exact half goes up
        {2.5, 0, "3", 1},
        {0.5, 0, "1", 1},         // nothing kept but the rounding digit
        {0.05, 1, "1", 0},        // 0.1
        {0.04, 1, "", 0},         // rounds to zero
        {999.5, 0, "1", 4},       // 1000: carry through every digit
        {1.005, 2, "1", 1},       // 1.00499...: down
        {123.456, -1, "12", 3},   // 120
        {1e-300, 2, "", -299},
    };
    for (const Case& c : cases) {
        TDecimalForm f = DecimalForm(c.Value, 18);
        RoundToDecimals(f, c.Decimals);
        EXPECT_EQ(Digits(f), c.Digits) << c.Value << " to " << c.Decimals;
        // A form rounded to zero has no meaningful exponent, so the table's value is not compared
        // there.
        if (!f.IsZero()) {
            EXPECT_EQ(f.Exponent, c.Exponent) << c.Value;
        }
    }
    // Keeping 999 of 99999 carries to 1000, which trims to "1" with exponent 6, that is 100000.
    TDecimalForm nines = DecimalForm(99999, 18);
    RoundToSignificant(nines, 3);
    EXPECT_EQ(Digits(nines), "1");
    EXPECT_EQ(nines.Exponent, 6);
}

TEST(GeneralNumber, FixedFrom1EMinus4UpTo1E15) {
    // The choice of form comes after rounding to 15 digits: 9999999999999999 becomes 1E16, while
    // 999999999999999 still fits and stays fixed.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {-1234.5, "-1234.5"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.000099999, "9.9999E-5"},
        {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {9999999999999999.0, "1E16"},        // rounds to 15 digits first
        {1234567890123456.0, "1.23456789012346E15"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {100, "100"},
        {1e300, "1E300"},
        {-2.5e-300, "-2.5E-300"},
        {std::nan(""), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(General(value), text) << value;
    EXPECT_EQ(General(1234.5, u','), "1234,5");
    EXPECT_EQ(General(1.5e-7, u','), "1,5E-7");
}

TEST(IntegerText, SignBeforePaddingAndExtremes) {
    // The digit count is a minimum that leaves out the sign, so -6 with 2 gives "-06". The
    // smallest int64_t has no positive counterpart in its type, so its magnitude cannot come from
    // plain negation.
    const std::tuple<int64_t, int, const char*> cases[] = {
        {0, 1, "0"},
        {6, 2, "06"},
        {-6, 2, "-06"},
        {12345, 2, "12345"},
        {std::numeric_limits<int64_t>::min(), 1, "-9223372036854775808"},
        {std::numeric_limits<int64_t>::max(), 1, "9223372036854775807"},
    };
    for (const auto& [value, digits, text] : cases) {
        WideString out;
        AppendInteger(out, value, digits);
        EXPECT_EQ(ToUtf8(out), text);
    }
}

TEST(GeneralNumber, WholeNumbersBelow1E15AreTheirDigits) {
    uint64_t state = 0x13198A2E03707344u;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The shift leaves 50 bits, so the cast cannot go negative, and the remainder stays below
        // 1e15. Such integers are exact as doubles, which makes std::to_string a valid reference.
        // The low bit supplies the sign.
        const int64_t n = static_cast<int64_t>(state >> 14) % 1000000000000000 * ((state & 1) ? -1 : 1);
        ASSERT_EQ(ToUtf8(GeneralNumberText(static_cast<double>(n), u'.')), std::to_string(n));
    }
    EXPECT_EQ(ToUtf8(GeneralNumberText(999999999999999.0, u'.')), "999999999999999");
    EXPECT_EQ(ToUtf8(GeneralNumberText(-999999999999999.0, u'.')), "-999999999999999");
    EXPECT_EQ(ToUtf8(GeneralNumberText(1e15, u'.')), "1E15");
    EXPECT_EQ(ToUtf8(GeneralNumberText(-0.0, u'.')), "0");
    EXPECT_EQ(ToUtf8(GeneralNumberText(-3.0, u',')), "-3");
}
