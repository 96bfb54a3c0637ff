// The fixed-decimal patterns placed without the 18-digit form: which
// patterns qualify, and that every value it places reads exactly as the
// general pattern formatter shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "zozUNumberFormat.h"
#include "zozUNumberPattern.h"

using namespace zoz;

namespace {

const char16_t* const kFixedPatterns[] = {u"0",     u"0.00", u"#,##0.00", u"#,##0", u"#",         u"#.000",
                                          u"00000", u"0.",   u"#,#",      u"000,000.0", u"0.000000000",
                                          u"0,000,000,000,000,000.000000000"};

// Values near the edges: halfway cases, values whose 18-digit form rounds
// up across one half, negatives rounding to zero, the largest values placed.
const double kEdgeValues[] = {0.0,     -0.0,    0.005,   1.005,    2.675,   0.125,    -0.125,   0.5,
                              -0.5,    1.5,     2.5,     -0.004,   -0.0049, 999.995,  999.9951, 1e15,
                              4.5e15,  -4.5e15, 1e16,    1e300,    5e-324,  123456.785, 0.045,  0.0449999999999999999,
                              12.3449999999999999, 9.995, 99999999.995, 1234567.891, -1234567.891};

std::string Reference(const char16_t* pattern, double value) {
    WideString out;
    AppendNumberPattern(out, pattern, value, u'.', u',');
    return ToUtf8(out);
}

// The fast placement, or nothing when it leaves the value to the formatter.
std::optional<std::string> Fast(const char16_t* pattern, double value) {
    const std::optional<TFixedPattern> layout = ReadFixedPattern(pattern);
    if (!layout) return std::nullopt;
    WideString out;
    if (!AppendFixedPattern(out, *layout, value, u'.', u',')) {
        EXPECT_TRUE(out.empty());
        return std::nullopt;
    }
    return ToUtf8(out);
}

}  // namespace

TEST(FixedPattern, OnlyPlainPlaceholderPatternsQualify) {
    for (const char16_t* p : kFixedPatterns) EXPECT_TRUE(ReadFixedPattern(p).has_value()) << ToUtf8(p);
    for (const char16_t* p : {u"", u".", u",", u"0.0#", u"0.00,", u"0%", u"0.00E+00", u"\"x\"0", u"0 0", u"0.0.0",
                              u"General", u"0.0000000000",
                              u"00000000000000000"})
        EXPECT_FALSE(ReadFixedPattern(p).has_value()) << ToUtf8(p);
}

TEST(FixedPattern, PlacesEdgeValuesAsTheFormatterDoes) {
    int placed = 0;
    for (const char16_t* p : kFixedPatterns) {
        for (double v : kEdgeValues) {
            for (double x : {v, -v}) {
                if (const auto fast = Fast(p, x)) {
                    EXPECT_EQ(*fast, Reference(p, x)) << "pattern '" << ToUtf8(p) << "' value " << x;
                    ++placed;
                }
            }
        }
    }
    EXPECT_GT(placed, 300);  // most edge values are placed, not left
}

TEST(FixedPattern, LeavesValuesItCannotDecide) {
    for (double v : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e16,
                     0.125, 0.005})
        EXPECT_FALSE(Fast(u"0.00", v).has_value()) << v;
}

TEST(FixedPattern, PlacesRandomValuesAsTheFormatterDoes) {
    uint64_t state = 0x243F6A8885A308D3u;
    auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const uint64_t r = next();
        const double unit = static_cast<double>(r >> 11) / static_cast<double>(uint64_t{1} << 53);
        // Magnitudes from 1e-6 to 1e16, and values with few decimals that
        // land on or near halfway points.
        double x = std::pow(10.0, unit * 22.0 - 6.0) * ((r & 1) ? -1 : 1);
        if (i % 3 == 0) x = static_cast<double>(static_cast<int64_t>(next() % 20000000) - 10000000) / 1000.0;
        const char16_t* p = kFixedPatterns[next() % std::size(kFixedPatterns)];
        if (const auto fast = Fast(p, x)) {
            ASSERT_EQ(*fast, Reference(p, x)) << "pattern '" << ToUtf8(p) << "' value " << x;
        }
    }
}

// Through the renderer: plain patterns and "General" give the texts the
// section renderer gives for the same value under a two-section format
// whose second section is never chosen for positive values.
TEST(FixedPattern, RendererGivesTheSectionTextsForPlainFormats) {
    SetUserFormatSettings(InvariantFormatSettings());
    for (const char16_t* p : {u"0.00", u"#,##0.00", u"0", u"#,##0"}) {
        for (double v : {0.0, 0.005, 1.005, 2.5, 1234567.891, 1e15, 42.0}) {
            TFormatColor c1 = -1, c2 = -1;
            const WideString sectioned = WideString(p) + u";\"neg\"";
            const TFormattedText fast = FormatCellValue(TVariant::FromDouble(v), p, false, c1);
            const TFormattedText slow = FormatCellValue(TVariant::FromDouble(v), sectioned, false, c2);
            EXPECT_EQ(ToUtf8(fast.Text), ToUtf8(slow.Text)) << ToUtf8(p) << " " << v;
            EXPECT_FALSE(fast.HasDate || fast.HasTime);
            EXPECT_EQ(c1, -1);
        }
    }
    TFormatColor color = -1;
    EXPECT_EQ(ToUtf8(FormatCellValue(TVariant::FromDouble(-1.5), u"general", false, color).Text), "-1.5");
    EXPECT_EQ(ToUtf8(FormatCellValue(TVariant::FromInteger(-7), u"0.00", false, color).Text), "-7.00");
    EXPECT_EQ(ToUtf8(FormatCellValue(TVariant::FromDate(-1.0), u"0.00", false, color).Text), "###################");
}
