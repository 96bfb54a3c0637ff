// The number pattern formatter: placeholders, rounding, grouping, scientific
// notation and literal text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zozUNumberPattern.h"

using namespace zoz;

namespace {

std::string Fmt(const char16_t* pattern, double value, char16_t dec = u'.', char16_t thou = u',') {
    WideString out;
    AppendNumberPattern(out, pattern, value, dec, thou);
    return ToUtf8(out);
}

struct PatternCase {
    const char16_t* Pattern;
    double Value;
    const char* Text;
};

void Check(const PatternCase* first, const PatternCase* last) {
    for (; first != last; ++first)
        EXPECT_EQ(Fmt(first->Pattern, first->Value), first->Text)
            << "pattern '" << ToUtf8(first->Pattern) << "' value " << first->Value;
}

}  // namespace

TEST(NumberPattern, PlaceholdersAndIntegerDigits) {
    const PatternCase cases[] = {
        {u"0", 12345, "12345"},         // digits beyond the placeholders at the first one
        {u"0 0", 12345, "1234 5"},
        {u"00000", 42, "00042"},
        {u"#", 0, ""},
        {u"#,###", 0, ""},
        {u"#0", 0, "0"},
        {u"#0#", 5, "05"},              // zeros from the first "0" on are required
        {u"# #", 2, " 2"},
        {u".00", 12.5, "12.50"},        // integer digits without integer placeholders
        {u".00", 0.5, ".50"},
        {u"#.##", 5, "5."},
        {u"0.0#", 1.5, "1.5"},          // optional decimals dropped when zero
        {u"0.0#", 1.25, "1.25"},
        {u"0.##", 2, "2."},
        {u"0.00.0", 1.25, "1.250"},     // a second "." is ignored
        {u"0", 1e17, "100000000000000000"},
        {u"0", 123456789012345678.0, "123456789012345680"},
        {u"0", 1e18, "1E18"},           // 19 integer digits: general form
        {u"0.00", -1e20, "-1E20"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(NumberPattern, RoundsHalfAwayFromZeroFromEighteenDigits) {
    const PatternCase cases[] = {
        {u"0", 2.5, "3"},
        {u"0", -2.5, "-3"},
        {u"0", 0.49999999999999994, "0"},
        {u"0", 999.5, "1000"},
        {u"0.0", 0.05, "0.1"},           // 0.05000000000000000277
        {u"0.0", 0.15, "0.1"},           // 0.14999999999999999445
        {u"0.00", 1.005, "1.00"},        // 1.00499999999999989
        {u"0.00", 0.125, "0.13"},
        {u"0.0", -0.04, "0.0"},          // no minus sign for a value shown as zero
        {u"#,##0.00", 999999.995, "999,999.99"},
        {u"0.00", 2.675, "2.67"},        // 2.67499999999999982
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(NumberPattern, GroupsWithAnyComma) {
    const PatternCase cases[] = {
        {u"#,##0", 1234567, "1,234,567"},
        {u"#,##0", -1234567, "-1,234,567"},
        {u"#,##0", 123, "123"},
        {u"#,##0", 1000, "1,000"},
        {u"0,", 1234567, "1,234,567"},
        {u"0.00,", 1234.5, "1,234.50"},
        {u"#,##0.00", 0.5, "0.50"},
        {u"000,000", 12, "000,012"},
    };
    Check(std::begin(cases), std::end(cases));
    EXPECT_EQ(Fmt(u"#,##0.00", 1234567.5, u',', u' '), "1 234 567,50");
    EXPECT_EQ(Fmt(u"#,##0.00", 1234567.5, u',', u'.'), "1.234.567,50");
}

TEST(NumberPattern, ScientificNotation) {
    const PatternCase cases[] = {
        {u"0.00E+00", 12345, "1.23E+04"},
        {u"0.00E+00", 0.000123, "1.23E-04"},
        {u"0.00E+00", 1e-10, "1.00E-10"},
        {u"0.00E+00", 9.999, "1.00E+01"},     // rounding carries into the exponent
        {u"0.00E+00", 0, "0.00E+00"},
        {u"0.00E-00", 12345, "1.23E04"},      // "-": sign only when negative
        {u"0.00E-00", 0.00123, "1.23E-03"},
        {u"0.00e+00", 12345, "1.23e+04"},
        {u"0.0E+0", 1e100, "1.0E+100"},
        {u"0.00E+0000", 12345, "1.23E+0004"},
        {u"0.00E+00000", 12345, "1.23E+0004"}, // at most four exponent zeros
        {u"00.00E+00", 12345, "12.35E+03"},
        {u"0E+0", -5e-5, "-5E-5"},
        {u"0E0", 5, "0E5"},                   // "E" without a sign is literal
        {u"0.00E+00", 1e300, "1.00E+300"},
    };
    Check(std::begin(cases), std::end(cases));
}

TEST(NumberPattern, LiteralText) {
    const PatternCase cases[] = {
        {u"0 kg", 5, "5 kg"},
        {u"0\"#\"", 5, "5#"},          // quoted placeholders are text
        {u"0.00\"", 5, "5.00\""},      // a lone quote is itself
        {u"(0)", 5, "(5)"},
        {u"0%", 26, "26%"},
        {u" ", 5, " "},                // no placeholders: the text alone
        {u"-", -5, "-"},
        {u", ", 5, ", "},
        {u".", 5, "."},
        {u"0", std::nan(""), "NAN"},
        {u"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    Check(std::begin(cases), std::end(cases));
}
