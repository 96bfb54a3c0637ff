// FormatCellValue over one table of formats and values, under en-US settings
// and under a decimal-comma set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NumFmtSettings.h"
#include "zozUNumberFormat.h"

using namespace zoz;

namespace {

// Renders a table of formats and values under two sets of user settings and compares the text, the
// colour and the date and time flags. Each row goes through FormatCellValue twice, once with the
// format string and once with a TFormatPlan built from it, and both must agree. User settings are
// shared state that has to be set before rendering, so the fixture installs them for each run and
// puts the invariant ones back afterwards. The remaining tests cover what a plan recognises, date
// detection, the system formats and section colours.
constexpr TFormatColor kStart = 0x123456;  // the caller's colour before rendering
// Colours hold red in the lowest byte and blue in the highest, the reverse of the usual RRGGBB
// notation.
constexpr TFormatColor kRed = 0x0000FF;
constexpr TFormatColor kBlue = 0xFF0000;
// The same date has a day number 1462 lower in the 1904 system: 43465 + 1462 = 44927, and both
// rows show 1 January 2023. Elapsed time does not shift, so "[h]:mm" shows 1.5 as 36:00 either
// way.
constexpr bool k1904 = true;
// The built-in accounting format with currency symbol.
constexpr const char16_t* kAccounting = u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)";

TVariant N(double d) { return TVariant::FromDouble(d); }
// The variant's type matters as well as its number: under "General" 44927 as a date reads
// "1/1/2023", and a date of -1 under "0.00" fills with "#", whereas negative plain doubles are
// formatted normally.
TVariant D(double d) { return TVariant::FromDate(d); }
TVariant S(const char16_t* s) { return TVariant::FromString(s); }
TVariant B(bool b) { return TVariant::FromBoolean(b); }
TVariant I(int64_t i) { return TVariant::FromInteger(i); }

// One row of the table. It is an aggregate, so a row may stop after DecimalComma and take the
// defaults for the rest; a new field belongs at the end, or the positional values of existing rows
// shift.
struct RenderCase {
    const char16_t* Format;
    TVariant Value;
    bool Dates1904;
    const char16_t* EnUs;
    const char16_t* DecimalComma;  // nullptr: as en-US
    // The default doubles as a check: a row that names no colour expects the caller's colour to
    // come back untouched.
    TFormatColor Color = kStart;
    // The flags describe the format rather than the look of the text: a date value under "General"
    // renders as a date, yet both stay false.
    bool HasDate = false;
    bool HasTime = false;
};

// Short names keep the rows narrow. They serve both the Dates1904 column and the two flags at the
// end.
constexpr bool F = false;
constexpr bool T = true;

// The table is a local static, built on the first call and then shared by reference, so both
// settings runs read the same rows and no variant is constructed before main starts.
const std::vector<RenderCase>& Cases() {
    // Some rows depend on context. "mm" after an hour means minutes, so 0.75 plus 5/1440 under
    // "hh:mm" gives 18:05, but in "mm:ss" it is the month, giving 01:30 for 30 seconds into 1
    // January. Placeholders share one number across literal text: 1234.567 under "0\" m\"00"
    // rounds to 1235, whose last two digits go after the text, giving "12 m35". Day 0 is 30
    // December 1899, so day 60 is 28 February 1900 and day 61 is 1 March.
    static const std::vector<RenderCase> cases = {
        // General and the plain conversion
        {u"General", N(1234.5), F, u"1234.5", u"1234,5"},
        {u"[Red]General", N(1234.5), F, u"1234.5", u"1234,5", kRed},
        {u"General", N(1e15), F, u"1E15", nullptr},
        {u"General", N(123456789012345.0), F, u"123456789012345", nullptr},
        {u"General", N(999999999999999.0), F, u"999999999999999", nullptr},
        {u"General", N(0.0001), F, u"0.0001", u"0,0001"},
        {u"General", N(0.00001), F, u"1E-5", nullptr},
        {u"General", N(1.5e-7), F, u"1.5E-7", u"1,5E-7"},
        {u"General", N(-1234.5), F, u"-1234.5", u"-1234,5"},
        {u"General", N(0.1 + 0.2), F, u"0.3", u"0,3"},
        {u"General", N(2.0 / 3.0), F, u"0.666666666666667", u"0,666666666666667"},
        {u"General", N(-1.5e20), F, u"-1.5E20", u"-1,5E20"},
        {u"General", N(0.0), F, u"0", nullptr},
        {u"General", I(12345678901234567), F, u"12345678901234567", nullptr},
        {u"", N(1234.5), F, u"1234.5", u"1234,5"},
        {u"", I(-42), F, u"-42", nullptr},
        {u"", B(true), F, u"TRUE", nullptr},
        {u"", TVariant(), F, u"", nullptr},
        {u"0.00", TVariant::Null(), F, u"", nullptr},
        {u"0.00", TVariant::Other(), F, u"", nullptr},
        // Number runs
        {u"0.00", N(2.346), F, u"2.35", u"2,35"},
        {u"0.00", N(-2.346), F, u"-2.35", u"-2,35"},
        {u"0.00", N(0.125), F, u"0.13", u"0,13"},
        {u"0.00", N(1.005), F, u"1.00", u"1,00"},  // 1.00499999999999989...
        {u"0.00", N(0.0), F, u"0.00", u"0,00"},
        {u"0.00", N(-0.001), F, u"0.00", u"0,00"},
        {u"0", N(0.5), F, u"1", nullptr},
        {u"0", N(-2.5), F, u"-3", nullptr},
        {u"#,##0", N(1234567), F, u"1,234,567", u"1.234.567"},
        {u"#,##0", N(-1234.5), F, u"-1,235", u"-1.235"},
        {u"#,##0", N(999), F, u"999", nullptr},
        {u"#,##0.00", N(1234567.891), F, u"1,234,567.89", u"1.234.567,89"},
        {u"#,##0.00", TVariant::FromCurrency(1234.5), F, u"1,234.50", u"1.234,50"},
        {u"0%", N(0.256), F, u"26%", nullptr},
        {u"0.0%", N(0.1234), F, u"12.3%", u"12,3%"},
        {u"0.00E+00", N(12345), F, u"1.23E+04", u"1,23E+04"},
        {u"0.00E+00", N(0.000123), F, u"1.23E-04", u"1,23E-04"},
        {u"0.00E+00", N(-12345), F, u"-1.23E+04", u"-1,23E+04"},
        {u"0.00E+00", N(0.0), F, u"0.00E+00", u"0,00E+00"},
        {u"0.0E-0", N(12345), F, u"1.2E4", u"1,2E4"},
        {u"#,##0.00 \"kg\"", N(1234.5), F, u"1,234.50 kg", u"1.234,50 kg"},
        {u"\"Total: \"0", N(5), F, u"Total: 5", nullptr},
        {u"!&'<=>^{}~\u00B4 0", N(5), F, u"!&'<=>^{}~\u00B4 5", nullptr},  // the literal characters
        {u"*x0", N(5), F, u"x5", nullptr},
        {u"\\k0", N(5), F, u"k5", nullptr},
        {u"_x0", N(5), F, u" 5", nullptr},
        {u"0%", N(0.5), F, u"50%", nullptr},
        {u"0\\%", N(0.5), F, u"1%", nullptr},  // an escaped "%" does not multiply
        {u"0.00_);(0.00)", N(5), F, u"5.00 ", u"5,00 "},
        {u"0.00_);(0.00)", N(-5), F, u"(5.00)", u"(5,00)"},
        {u"# ?/?", N(1.5), F, u" 2/2", u" 2.2"},
        {u"#,##0\" pcs\"_)", N(5), F, u"5 pcs ", nullptr},
        {u"0\" m\"00", N(1234.567), F, u"12 m35", nullptr},
        {kAccounting, N(1234.567), F, u" $ 1,234.57 ", u" $ 1.234,57 "},
        {kAccounting, N(-1234.567), F, u" $ (1,234.57)", u" $ (1.234,57)"},
        {kAccounting, N(0), F, u" $ - ", nullptr},
        {kAccounting, S(u"abc"), F, u" abc ", nullptr},
        {u"0.00 kg", N(5), F, u"5", nullptr},  // "k" cannot be read: plain text
        {u"0;0 kg", N(-5), F, u"5", nullptr},  // ... without the suppressed minus
        {u"@", N(5), F, u"5", nullptr},
        // Sections and conditions
        {u"0;(0)", N(-5), F, u"(5)", nullptr},
        {u"0;(0)", I(-42), F, u"(42)", nullptr},
        {u"0.00;(0.00)", N(-5), F, u"(5.00)", u"(5,00)"},
        {u"0;-0;-", N(0), F, u"-", nullptr},
        {u"0;-0;-", N(-3), F, u"-3", nullptr},
        {u"0;-0;-", N(3), F, u"3", nullptr},
        {u"0;;0", N(-5), F, u"", nullptr},
        {u"0;\"neg\";0;@;[<0]\"fifth\"", N(-5), F, u"neg", nullptr},
        {u"\"a;b\"0;0", N(5), F, u"a;b5", nullptr},
        {u"0\\;;(0)", N(5), F, u"5;", nullptr},
        {u"0\\;;(0)", N(-5), F, u"(5)", nullptr},
        {u"[<0]0", N(5), F, u"###################", nullptr},
        {u"[>100]0.0;0", N(150), F, u"150.0", u"150,0"},
        {u"[>100]0.0;0", N(50), F, u"50", nullptr},
        {u"[>100]0.0;0", N(-50), F, u"-50", nullptr},
        {u"[<=-1]0;0", N(-3), F, u"3", nullptr},
        {u"[<>0]0;\"zero\"", N(0), F, u"zero", nullptr},
        {u"[<>0]0;\"zero\"", N(-4), F, u"-4", nullptr},
        {u"[<0]\"neg\";[>0]\"pos\";\"zero\"", N(0), F, u"zero", nullptr},
        {u"[<0]\"neg\";[>0]\"pos\";\"zero\"", N(-1), F, u"neg", nullptr},
        {u"[<0]\"neg\";[>0]\"pos\";\"zero\"", N(1), F, u"pos", nullptr},
        {u"[=1.5e0]\"one and a half\";0", N(1.5), F, u"one and a half", nullptr},
        // Colours
        {u"[Red][<=100]0;[Blue][>100]0", N(150), F, u"150", nullptr, kBlue},
        {u"[Red][<=100]0;[Blue][>100]0", N(50), F, u"50", nullptr, kRed},
        {u"[Blue]0;[Red]-0", N(-5), F, u"-5", nullptr, kRed},
        {u"[red]0", N(5), F, u"5", nullptr},
        {u"[Color10]0.0", N(5), F, u"5.0", u"5,0"},
        // Dates
        {u"dd/mm/yyyy", N(44927), F, u"01/01/2023", u"01.01.2023", kStart, T, F},
        {u"dd/mm/yyyy", N(43465), k1904, u"01/01/2023", u"01.01.2023", kStart, T, F},
        {u"dd/mm/yyyy", N(44927), k1904, u"02/01/2027", u"02.01.2027", kStart, T, F},
        {u"d/m/yyyy", N(60), F, u"28/2/1900", u"28.2.1900", kStart, T, F},
        {u"d/m/yyyy", N(61), F, u"1/3/1900", u"1.3.1900", kStart, T, F},
        {u"d/m/yyyy", N(0), F, u"30/12/1899", u"30.12.1899", kStart, T, F},
        {u"mmmm d, yyyy", N(44927), F, u"January 1, 2023", u"януари 1, 2023", kStart, T, F},
        {u"ddd dddd mmm", N(44927), F, u"Sun Sunday Jan", u"нд неделя яну", kStart, T, F},
        {u"yy", N(44927), F, u"23", nullptr, kStart, T, F},
        {u"yyyy-mm-dd", N(44927), F, u"2023-01-01", nullptr, kStart, T, F},
        {u"dd/mm/yyyy", N(3e6), F, u"##", nullptr, kStart, T, F},
        {u"dd.mm.yyyy hh:mm", N(44927.75), F, u"01.01.2023 18:00", nullptr, kStart, T, T},
        {u"dd.mm.yyyy\" г.\"", N(44927), F, u"01.01.2023 г.", nullptr, kStart, T, F},
        {u"yyyy\"年\"m\"月\"d\"日\"", N(44927), F, u"2023年1月1日", nullptr, kStart, T, F},
        {u"[h]:mm:ss", N(1.5), F, u"36:00:00", nullptr, kStart, F, T},
        {u"[h]", N(1.5), F, u"36", nullptr, kStart, F, T},
        {u"[mm]:ss", N(0.5), F, u"720:00", nullptr, kStart, F, T},
        {u"[ss]", N(0.5), F, u"43200", nullptr, kStart, F, T},
        {u"[hh]", N(0.25), F, u"06", nullptr, kStart, F, T},
        {u"[h]:mm", N(-0.25), F, u"-6:00", nullptr, kStart, F, T},
        {u"[h]:mm", N(1.5), k1904, u"36:00", nullptr, kStart, F, T},
        {u"hh:mm", N(0.75 + 5.0 / 1440), F, u"18:05", nullptr, kStart, F, T},
        {u"mm", N(44927.75), F, u"01", nullptr, kStart, T, F},
        {u"mm:ss", N(44927 + 30.0 / 86400), F, u"01:30", nullptr, kStart, T, T},
        {u"h:mm AM/PM", N(0.75), F, u"6:00 PM", nullptr, kStart, T, T},
        {u"h:mm:ss AM/PM", N(0.25), F, u"6:00:00 AM", nullptr, kStart, T, T},
        {u"hh:mm a/p", N(0.25), F, u"06:00 a", nullptr, kStart, F, T},
        {u"\"AM/PM\" h:mm", N(0.75), F, u"AM/PM 18:00", nullptr, kStart, F, T},  // quoted: no marker
        {u"h:mmAM/PM", N(0.75), F, u"6:00PM", nullptr, kStart, T, T},
        {u"h:mma/p", N(0.25), F, u"6:00a", nullptr, kStart, F, T},
        {u"mm\\/dd\\/yyyy\\ hh:mm:ss\\ AM/PM", N(42370.5), F, u"01/01/2016 12:00:00 PM",
         u"01.01.2016 12:00:00 PM", kStart, T, T},
        {u"[$-F800]", N(44927), F, u"Sunday, January 1, 2023", u"неделя, 1 януари 2023 г.", kStart, T, F},
        {u"[$-f800]dd", N(44927), F, u"Sunday, January 1, 2023", u"неделя, 1 януари 2023 г.", kStart, T, F},
        {u"[$-F400]", N(0.75), F, u"6:00:00 PM", u"18:00:00", kStart, F, T},
        {u"[$-F800]", N(43465), k1904, u"Sunday, January 1, 2023", u"неделя, 1 януари 2023 г.", kStart, T, F},
        // Date-typed values
        {u"0.00", D(-1), F, u"###################", nullptr},
        {u"0.00", D(44927), F, u"44927.00", u"44927,00"},
        {u"[$-F800]", D(-1), F, u"Friday, December 29, 1899", u"петък, 29 декември 1899 г.", kStart, T, F},
        {u"General", D(44927.75), F, u"1/1/2023 6:00:00 PM", u"01.01.2023 18:00:00"},
        {u"General", D(44927), F, u"1/1/2023", u"01.01.2023"},
        // Currency and locale tags
        {u"[$€-407] #,##0.00", N(1234), F, u"€ 1,234.00", u"€ 1.234,00"},
        {u"[$USD] 0", N(5), F, u"USD 5", nullptr},
        {u"0 [$]", N(5), F, u"5 ", nullptr},
        // Texts
        {u"0;0;0;(@)", S(u"abc"), F, u"(abc)", nullptr},
        {u"(@)", S(u"abc"), F, u"(abc)", nullptr},
        {u"0.00", S(u"abc"), F, u"abc", nullptr},
        {u";;;", S(u"abc"), F, u"", nullptr},
        {u"0;0;0;@ kg", S(u"abc"), F, u"abc", nullptr},
        {u"\"KABA:\"@", S(u"abc"), F, u"KABA:abc", nullptr},
        {u"@ @", S(u"abc"), F, u"abc abc", nullptr},
        {u"[Red]General", S(u"abc"), F, u"abc", nullptr, kRed},
        {u"[Red]", S(u"abc"), F, u"abc", nullptr, kRed},
        {u"[Red]0.00", S(u"abc"), F, u"abc", nullptr},
        {u"[Blue]@", S(u"abc"), F, u"abc", nullptr, kBlue},
        {u"0;[Blue]0;0;[Red]@", S(u"abc"), F, u"abc", nullptr, kRed},
        // Booleans
        {u"0.00", B(true), F, u"TRUE", nullptr},
        {u"General", B(false), F, u"FALSE", nullptr},
    };
    return cases;
}

// Builds the trace label for a row. Integers and texts carry a prefix, so integer 5 can be told
// from the double 5 in a failure message.
std::string Describe(const RenderCase& c) {
    std::string value;
    switch (c.Value.Type()) {
        case TVarType::String: value = "text " + ToUtf8(c.Value.AsString()); break;
        case TVarType::Boolean: value = c.Value.AsBoolean() ? "true" : "false"; break;
        case TVarType::Integer: value = "integer " + std::to_string(c.Value.AsInteger()); break;
        // Everything else prints through AsDouble, dates and currency included. std::to_string
        // gives six decimals, so 1.5e-7 appears as "0.000000"; the format in the label helps to
        // find such a row.
        default: value = std::to_string(c.Value.AsDouble()); break;
    }
    return "format '" + ToUtf8(c.Format) + "', value " + value + (c.Dates1904 ? ", 1904" : "");
}

// The parameter chooses the settings: true for the decimal-comma set, false for the invariant one.
class RenderTable : public testing::TestWithParam<bool> {
protected:
    bool DecimalComma() const { return GetParam(); }
    // FormatCellValue gets no settings from the table test, so they must be in place before the
    // first row is rendered.
    void SetUp() override {
        SetUserFormatSettings(DecimalComma() ? numfmt_test::DecimalCommaSettings() : InvariantFormatSettings());
    }
    // Without this, later tests in the same process would inherit the decimal comma.
    void TearDown() override { SetUserFormatSettings(InvariantFormatSettings()); }
};

}  // namespace

TEST_P(RenderTable, TextColourAndDateFlags) {
    for (const RenderCase& c : Cases()) {
        // The EXPECT checks below let the loop go on after a mismatch, so the trace is what ties
        // each failure to its row.
        SCOPED_TRACE(Describe(c));
        // The colour is both input and output. It starts afresh for each row, or a colour written
        // by one row would pass for the result of the next.
        TFormatColor color = kStart;
        const TFormattedText r = FormatCellValue(c.Value, c.Format, c.Dates1904, color);
        // A null DecimalComma falls back to the en-US text, which is how rows without separators
        // or names state one expectation for both runs.
        const char16_t* expected = DecimalComma() && c.DecimalComma != nullptr ? c.DecimalComma : c.EnUs;
        EXPECT_EQ(ToUtf8(r.Text), ToUtf8(expected));
        EXPECT_EQ(color, c.Color);
        EXPECT_EQ(r.HasDate, c.HasDate);
        EXPECT_EQ(r.HasTime, c.HasTime);
        // A format read once renders the same.
        TFormatColor planColor = kStart;
        // The plan is compared with the first result instead of the table, so any difference
        // points at the plan's own path. It gets a separate colour variable, since reusing the
        // first would hide a plan that never writes one.
        const TFormattedText p = FormatCellValue(c.Value, TFormatPlan(c.Format), c.Dates1904, planColor);
        EXPECT_EQ(p.Text, r.Text);
        EXPECT_EQ(planColor, color);
        EXPECT_EQ(p.HasDate, r.HasDate);
        EXPECT_EQ(p.HasTime, r.HasTime);
    }
}

TEST(FormatPlan, KnowsGeneralAndPlainFixedPatterns) {
    EXPECT_TRUE(TFormatPlan(u"General").IsGeneral());
    EXPECT_TRUE(TFormatPlan(u"gEnErAl").IsGeneral());
    // An empty format is not "General" to the plan, although the table expects the same text from
    // both for 1234.5.
    EXPECT_FALSE(TFormatPlan(u"").IsGeneral());
    // ASSERT stops the test on a null pointer before the next lines dereference it. Each check
    // builds its own temporary plan and reads through Fixed() within the same expression, so no
    // pointer is used after its plan is gone.
    ASSERT_NE(TFormatPlan(u"#,##0.00").Fixed(), nullptr);
    EXPECT_EQ(TFormatPlan(u"#,##0.00").Fixed()->Decimals, 2);
    EXPECT_TRUE(TFormatPlan(u"#,##0.00").Fixed()->Grouping);
    // One example for each reason to take neither shortcut: a second section, a percent sign,
    // "General" followed by another section, and a date. Format() must still return the text
    // unchanged.
    for (const char16_t* sections : {u"0.00;[Red]-0.00", u"0.0%", u"General;@", u"dd.mm.yyyy"}) {
        const TFormatPlan plan(sections);
        EXPECT_FALSE(plan.IsGeneral()) << ToUtf8(sections);
        EXPECT_EQ(plan.Fixed(), nullptr) << ToUtf8(sections);
        EXPECT_EQ(plan.Format(), std::u16string_view(sections));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, RenderTable, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The returned name becomes the last part of the test's name. It must
                             // be unique within the suite and hold only letters, digits and
                             // underscores.
                             return info.param ? "DecimalComma" : "EnUs";
                         });

struct DateTimeCase {
    const char16_t* Format;
    bool HasDate;
    bool HasTime;
};

// Asks about a format alone, with no value, so the answer cannot depend on which section a number
// would choose.
TEST(FormatHasDateTime, ReportsDatesAndTimes) {
    SetUserFormatSettings(InvariantFormatSettings());
    // "AM/PM" counts as a date as well as a time, matching the flags in the render table. A quoted
    // "d" is text and counts as neither. A date in the second section is reported, as in
    // "[<0]0;dd", while "0;0;mm" with its month in the third reports nothing.
    const DateTimeCase cases[] = {
        {u"d/m/yyyy", true, false}, {u"h:mm", false, true},       {u"[h]", false, true},
        {u"[$-F800]", true, false}, {u"[$-F400]", false, true},   {u"0.00", false, false},
        {u"General", false, false}, {u"@", false, false},         {u"h:mm AM/PM", true, true},
        {u"mm:ss", true, true},     {u"[Red]yyyy", true, false},  {u"0;0;mm", false, false},
        {u"\"d\"0", false, false},  {u"[<0]0;dd", true, false},
    };
    for (const DateTimeCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Format));
        // Both flags start as the opposite of what is expected, so the call has to write each of
        // them, including when the answer is false.
        bool hasDate = !c.HasDate;
        bool hasTime = !c.HasTime;
        // The return value is true when at least one flag is.
        EXPECT_EQ(FormatHasDateTime(c.Format, hasDate, hasTime), c.HasDate || c.HasTime);
        EXPECT_EQ(hasDate, c.HasDate);
        EXPECT_EQ(hasTime, c.HasTime);
    }
}

// The system formats take their pattern from the settings handed in and
// everything else from the user's settings.
TEST(SystemFormats, PatternFromArgumentNamesFromUserSettings) {
    // This copy differs from the user's settings in both long patterns, so the source of a pattern
    // shows in the text: the invariant one would give "Sunday, January 1, 2023", this one "2023
    // January".
    TFormatSettings argument = InvariantFormatSettings();
    argument.LongDateFormat = u"yyyy mmmm";
    // Minutes are "nn" in this settings pattern, not the "mm" of cell formats, so 0.75 gives "6:00
    // PM".
    argument.LongTimeFormat = u"h:nn AMPM";
    struct Case {
        bool DecimalComma;
        const char16_t* Format;
        double Value;
        const char16_t* Expected;
    };
    // The first two rows differ only in the user's settings: the order "yyyy mmmm" stays, while
    // the month name changes language. The last row is an ordinary date run that ignores the
    // argument's pattern and shows the filled-in "PM".
    const Case cases[] = {
        {false, u"[$-F800]", 44927, u"2023 January"},
        {true, u"[$-F800]", 44927, u"2023 януари"},
        {false, u"[$-F400]", 0.75, u"6:00 PM"},
        // The user's empty PM string stays empty here; only date runs fill it.
        {true, u"[$-F400]", 0.75, u"6:00 "},
        {true, u"h:mmAM/PM", 0.75, u"6:00PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Format));
        SetUserFormatSettings(c.DecimalComma ? numfmt_test::DecimalCommaSettings() : InvariantFormatSettings());
        TFormatColor color = -1;
        EXPECT_EQ(ToUtf8(FormatCellValue(N(c.Value), c.Format, false, color, &argument).Text), ToUtf8(c.Expected));
    }
    // This test has no fixture, so it puts the invariant settings back itself after the last case
    // may have left the decimal-comma set.
    SetUserFormatSettings(InvariantFormatSettings());
}

// A colour is written only when the chosen section names one.
TEST(SectionColour, OnlyTheChosenSectionColours) {
    SetUserFormatSettings(InvariantFormatSettings());
    struct Case {
        double Value;
        TFormatColor Expected;
    };
    // The values pick the sections in turn: 5 takes the first (green), -5 the second (magenta),
    // and 0 the third, which names no colour and so must leave kStart in place.
    const Case cases[] = {{5, 0x008000}, {-5, 0xFF00FF}, {0, kStart}};
    for (const Case& c : cases) {
        TFormatColor color = kStart;
        FormatCellValue(N(c.Value), u"[Green]0;[Magenta]0;0", false, color);
        EXPECT_EQ(color, c.Expected) << c.Value;
    }
    // The values follow the same byte order: cyan is blue plus green, 0xFFFF00, and yellow is
    // green plus red, 0x00FFFF. Green is the half-bright 0x008000. The names are matched with
    // their case, as the table's "[red]0" row leaves the colour alone.
    const std::pair<const char16_t*, TFormatColor> names[] = {
        {u"Black", 0x000000}, {u"Cyan", 0xFFFF00},    {u"Blue", 0xFF0000},  {u"Green", 0x008000},
        {u"Magenta", 0xFF00FF}, {u"Red", 0x0000FF},   {u"White", 0xFFFFFF}, {u"Yellow", 0x00FFFF},
    };
    for (const auto& [name, value] : names) {
        // Starting from kStart, which is none of the eight values, makes even black (0) show that
        // it was really written.
        TFormatColor color = kStart;
        // The name is wrapped in a string because two character pointers cannot be joined with +.
        // The joined format lives until the end of this statement, which covers the whole call.
        FormatCellValue(N(1), u"[" + std::u16string(name) + u"]0", false, color);
        EXPECT_EQ(color, value) << ToUtf8(name);
    }
}
