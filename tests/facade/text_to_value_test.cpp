// The steps of reading a typed cell text on their own: numbers with the
// decimal separator, thousands separators, currency formats, date and time
// patterns, and the date parser.
#include <gtest/gtest.h>

#include <optional>

#include "FacadeTestSupport.h"
#include "zozUDateTimeParser.h"
#include "zozUTextToValue.h"

namespace zoz::facadetest {
namespace {

// Checks the steps that turn typed text into a cell value, first one by one and then joined in
// TextToValue. The number tests come first, then the formats a typed amount or pattern asks for,
// then the date parser. Most cases sit in tables that pair a text with its expected result, where
// an empty optional or an unchanged text means the step must refuse the input. Locale rules come
// in through TFormatSettings, and the current year is passed as 2021, so the results do not depend
// on the machine or the day.
TEST(ReadLocaleNumber, ReadsWhatADecimalNumberLooksLike) {
    struct TCase {
        const char16_t* Text;
        char16_t Decimal;
        // Empty means the text must be refused, which is not the same as reading it as 0.
        std::optional<double> Value;
    };
    // Blanks around the number are allowed, blanks inside it are not. An exponent needs digits on
    // both sides, so "1e" and "e3" fail. "1e400" is beyond the range of a double and must be
    // refused rather than become infinity, and "0x10" and "inf" are refused although strtod would
    // take them.
    const TCase cases[] = {
        {u"12.5", u'.', 12.5},   {u"12,5", u',', 12.5},   {u"12.5", u',', std::nullopt},
        {u"+3", u'.', 3},        {u"-0.25", u'.', -0.25}, {u".5", u'.', 0.5},
        {u"5.", u'.', 5},        {u" 7 ", u'.', 7},       {u"1e3", u'.', 1000},
        {u"1E+3", u'.', 1000},   {u"2e-2", u'.', 0.02},   {u"1e", u'.', std::nullopt},
        {u"e3", u'.', std::nullopt}, {u".", u'.', std::nullopt}, {u"", u'.', std::nullopt},
        {u"1 2", u'.', std::nullopt}, {u"--1", u'.', std::nullopt}, {u"1e400", u'.', std::nullopt},
        {u"0x10", u'.', std::nullopt}, {u"inf", u'.', std::nullopt}, {u"1,5", u'.', std::nullopt},
    };
    for (const TCase& c : cases) EXPECT_EQ(ReadLocaleNumber(c.Text, c.Decimal), c.Value) << ToUtf8(c.Text);
    // Numbers longer than most: 100 digits and a fraction.
    const std::u16string longNumber = u"1" + std::u16string(99, u'0') + u".25";
    // A 1 and 99 zeros make 1e99; the .25 is far below the precision of a double at that size and
    // rounds away.
    EXPECT_EQ(ReadLocaleNumber(longNumber, u'.'), 1e99);
    // A long text need not be a large number: the 70 zeros add nothing, and 3.5e-1 with the sign
    // gives -0.35.
    EXPECT_EQ(ReadLocaleNumber(u"-" + std::u16string(70, u'0') + u"3.5e-1", u'.'), -0.35);
}

TEST(RemoveThousandSeparators, OnlyFromACorrectlyGroupedIntegerPart) {
    struct TCase {
        const char16_t* Text;
        const char16_t* Result;
    };
    // The result is all or nothing. In "1,234,5678" the first separator is followed by three
    // digits, but the last group has four, so both separators stay. One after the decimal
    // separator, as in "1,234.5,6", also leaves the whole text as it was.
    const TCase cases[] = {
        {u"1,234", u"1234"},         {u"1,234,567.5", u"1234567.5"}, {u"-1,234", u"-1234"},
        {u"1234", u"1234"},          {u"12,34", u"12,34"},           {u"1,2345", u"1,2345"},
        {u",123", u",123"},          {u"1,234.5,6", u"1,234.5,6"},   {u"12,345,6", u"12,345,6"},
        {u"123", u"123"},            {u"1,234,5678", u"1,234,5678"}, {u"1.5", u"1.5"},
        // A separator anywhere but every fourth place from the end of the
        // integer part, or with no digit before it, leaves the text alone.
        {u"1,5", u"1,5"},            {u"1,5e1", u"1,5e1"},           {u"1,23,456", u"1,23,456"},
        {u"-,123", u"-,123"},        {u"1,234,", u"1,234,"},         {u"1e1,000", u"1e1,000"},
        // The integer part ends at the exponent; a sign stands before it.
        {u"1,234e3", u"1234e3"},     {u"-123,456", u"-123456"},      {u"+1,234", u"+1234"},
    };
    // The decimal separator is passed before the thousands separator; both are char16_t, so a swap
    // would compile without complaint.
    for (const TCase& c : cases)
        EXPECT_EQ(RemoveThousandSeparators(c.Text, u'.', u','), c.Result) << ToUtf8(c.Text);
}

TEST(CurrencyNumberFormat, FollowsThePositiveAndNegativeForms) {
    TFormatSettings s = InvariantFormatSettings();
    s.CurrencyString = u"$";
    // Indexed by CurrencyFormat: symbol before, symbol after, then the same two with a blank
    // between, which the format writes as an escaped blank.
    const char16_t* positive[] = {u"$###,###", u"###,###$", u"$\\ ###,###", u"###,###\\ $"};
    for (uint8_t p = 0; p < 4; ++p) {
        s.CurrencyFormat = p;
        // The negative form is held at 1 while the positive one changes, which shows that the two
        // settings are applied independently.
        s.NegCurrFormat = 1;
        EXPECT_EQ(CurrencyNumberFormat(s, false), WideString(positive[p]) + u";[Red]-$###,###") << int(p);
    }
    s.CurrencyFormat = 0;
    // Indexed by NegCurrFormat, 0 to 15. Each entry starts with the end of the positive section:
    // the forms in parentheses (0, 4, 14 and 15) add "_)" there, which leaves the width of a
    // closing parenthesis so that positive and negative digits line up.
    const char16_t* negative[] = {
        u"_);[Red]\\($###,###\\)", u";[Red]-$###,###",      u";[Red]$-###,###",      u";[Red]$###,###-",
        u"_);[Red]\\(###,###$\\)", u";[Red]-###,###$",      u";[Red]###,###-$",      u";[Red]###,###$-",
        u";[Red]-###,###\\ $",     u";[Red]-$\\ ###,###",   u";[Red]###,###\\ $-",   u";[Red]$\\ ###,###-",
        u";[Red]$\\ -###,###",     u";[Red]###,###-\\ $",   u"_);[Red]\\($\\ ###,###\\)",
        u"_);[Red]\\(###,###\\ $\\)",
    };
    for (uint8_t n = 0; n < 16; ++n) {
        s.NegCurrFormat = n;
        EXPECT_EQ(CurrencyNumberFormat(s, false), u"$###,###" + WideString(negative[n])) << int(n);
    }
}

TEST(CurrencyNumberFormat, DecimalsAndQuotedSymbols) {
    TFormatSettings s = InvariantFormatSettings();
    // Unlike the bare "$" above, this symbol has letters and a full stop that a number format
    // could take as codes, so it must come out in quotes.
    s.CurrencyString = u"din.";
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    s.CurrencyDecimals = 3;
    EXPECT_EQ(CurrencyNumberFormat(s, true), u"###,###.000\\ \"din.\";[Red]-###,###.000\\ \"din.\"");
    // With no decimals the decimal point has to go too, even though the second argument still asks
    // for decimals.
    s.CurrencyDecimals = 0;
    EXPECT_EQ(CurrencyNumberFormat(s, true), u"###,###\\ \"din.\";[Red]-###,###\\ \"din.\"");
}

TEST(NumberFormatFromPattern, MinutesAndTheAmPmMarker) {
    // Minutes are "n" in the pattern and "m" in the number format, while an "m" already there, as
    // in m/d/yyyy, is kept. Quoted text is copied as it is, so the "ampm" inside the quotes is not
    // turned into a marker.
    EXPECT_EQ(NumberFormatFromPattern(u"h:nn AMPM"), u"h:mm AM/PM");
    EXPECT_EQ(NumberFormatFromPattern(u"hh:nn:ss"), u"hh:mm:ss");
    EXPECT_EQ(NumberFormatFromPattern(u"m/d/yyyy"), u"m/d/yyyy");
    EXPECT_EQ(NumberFormatFromPattern(u"h:nn \"in ampm\" ampm"), u"h:mm \"in ampm\" AM/PM");
    EXPECT_EQ(WithAmPmMarker(u"hh:mm AmPm"), u"hh:mm AM/PM");
    // WithAmPmMarker changes the marker alone; turning "nn" into "mm" is left to
    // NumberFormatFromPattern.
    EXPECT_EQ(WithAmPmMarker(u"hh:nn"), u"hh:nn") << "a format given is kept apart from its marker";
}

TEST(TrimText, BlanksAndControlCharacters) {
    // Only the ends are trimmed; the blank between a and b stays.
    EXPECT_EQ(TrimText(u" \t a b \r\n"), u"a b");
    EXPECT_EQ(TrimText(u"   "), u"");
}

// ---- The date parser ----

struct TDateCase {
    const char16_t* Text;
    // Days from 30 December 1899, with the time of day as the fraction. Empty means the text must
    // be refused, and the two flags below are then not compared.
    std::optional<double> Serial;
    // The flags are needed beside the serial: "12:00 AM" gives 0, which alone would not tell
    // midnight from day zero.
    bool HasDate = false;
    bool HasTime = false;
};

// Parses each text with 2021 as the current year, which is what a date without a year falls back
// on.
void ExpectDates(const TFormatSettings& s, std::initializer_list<TDateCase> cases) {
    for (const TDateCase& c : cases) {
        const std::optional<TParsedDateTime> p = ParseDateTimeText(c.Text, s, 2021);
        // An ASSERT, because the lines below dereference both optionals. A mismatch leaves this
        // helper and skips the remaining cases of the list, but the calling test goes on.
        ASSERT_EQ(p.has_value(), c.Serial.has_value()) << ToUtf8(c.Text);
        if (!p) continue;
        // The tolerance is in days: 1e-9 of a day is less than a tenth of a millisecond.
        EXPECT_NEAR(p->Serial, *c.Serial, 1e-9) << ToUtf8(c.Text);
        EXPECT_EQ(p->HasDate, c.HasDate) << ToUtf8(c.Text);
        EXPECT_EQ(p->HasTime, c.HasTime) << ToUtf8(c.Text);
    }
}

TEST(ParseDateTimeText, MonthDayYearLocale) {
    const TFormatSettings s = InvariantFormatSettings();
    // A two-digit year up to 29 lands in the 2000s and 30 in the 1900s. A leading four-digit
    // number is taken as the year despite the month-first pattern. 6:00 adds a quarter of a day,
    // giving 43894.25, but a bare "6" after the date is no time, and an hour of 13 does not go
    // with PM.
    ExpectDates(s, {
                       {u"3/4/2020", 43894, true, false},      // 4 March 2020
                       {u"3/4", 44259, true, false},           // this year, 2021
                       {u"2/29/2020", 43890, true, false},
                       {u"2/29/2021", std::nullopt},
                       {u"13/1/2020", std::nullopt},
                       {u"1/1/29", 47119, true, false},         // 2029
                       {u"1/1/30", 10959, true, false},         // 1930
                       {u"2020/3/4", 43894, true, false},
                       {u"Mar 4, 2020", 43894, true, false},
                       {u"march 4 2020", 43894, true, false},
                       {u"4-Mar-2020", 43894, true, false},
                       {u"12:00 AM", 0, false, true},
                       {u"12:00 PM", 0.5, false, true},
                       {u"1:05:30 pm", (13 * 3600 + 5 * 60 + 30) / 86400.0, false, true},
                       {u"13:00 PM", std::nullopt},
                       {u"3/4/2020 6:00", 43894.25, true, true},
                       {u"3/4/2020  6:00 AM", 43894.25, true, true},
                       {u"3/4/2020 6", std::nullopt},
                       {u"6:60", std::nullopt},
                       {u"3/4/2020x", std::nullopt},
                       {u"12345", std::nullopt},
                       {u"1/2/3/4", std::nullopt},
                   });
}

TEST(ParseDateTimeText, OrdersFromTheShortDatePattern) {
    TFormatSettings s = DecimalCommaSettings();
    // The day comes first here, so "3.4" is 3 April and not 4 March, and a hyphen separates as
    // well as the full stop does.
    ExpectDates(s, {
                       {u"3.4.2020", 43924, true, false},  // 3 April 2020
                       {u"3-4-2020", 43924, true, false},
                       {u"3.4", 44289, true, false},
                       {u"3. April 2020", 43924, true, false},
                       {u"3 Apr 2020", 43924, true, false},
                   });
    // With the year first, "20.4.3" is 3 April 2020. Two numbers hold no year and are read as
    // month and day, so "4.3" is 3 April 2021.
    s.ShortDateFormat = u"yyyy/mm/dd";
    ExpectDates(s, {
                       {u"2020.4.3", 43924, true, false},
                       {u"20.4.3", 43924, true, false},
                       {u"4.3", 44289, true, false},
                   });
}

TEST(ParseDateTimeText, TheLocalesOwnSeparatorsAndDesignators) {
    TFormatSettings s = InvariantFormatSettings();
    s.DateSeparator = u'_';
    s.TimeSeparator = u'h';
    s.TimeAMString = u"vorm.";
    s.TimePMString = u"nachm.";
    // The locale's own signs add to the common ones and do not replace them: with "h" as the time
    // separator, "6:30" still reads, and so does PM beside "nachm.".
    ExpectDates(s, {
                       {u"3_4_2020", 43894, true, false},
                       {u"6h30", 6.5 / 24, false, true},
                       {u"6:30 nachm.", 18.5 / 24, false, true},
                       {u"6:30 PM", 18.5 / 24, false, true},
                   });
}

TEST(EncodeDateSerial, CalendarDays) {
    // Day zero is 30 December 1899, which puts 1 March 1900 at 61, the number Excel gives it.
    // Earlier dates count downwards into negative serials.
    EXPECT_EQ(EncodeDateSerial(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDateSerial(1900, 3, 1), 61);
    EXPECT_EQ(EncodeDateSerial(2024, 1, 2), 45293);
    EXPECT_EQ(EncodeDateSerial(1, 1, 1), -693593);
    // 1900 was no leap year in the Gregorian calendar, so this day is refused like 31 April below.
    EXPECT_EQ(EncodeDateSerial(1900, 2, 29), std::nullopt);
    EXPECT_EQ(EncodeDateSerial(10000, 1, 1), std::nullopt);
    EXPECT_EQ(EncodeDateSerial(2021, 4, 31), std::nullopt);
}

// What a text with commas and full stops stands for under en-US (decimal
// ".", thousands ",") and under a decimal-comma locale (decimal ",",
// thousands "."): the thousands separators count only where they group the
// integer part correctly, otherwise the text stays text unless it reads as
// a number as written.
struct TExpected {
    TTextValueKind Kind;
    double Number = 0;                         // for a number
    std::optional<WideString> NumberFormat{};  // the format a number asks for
};
constexpr TExpected kText{TTextValueKind::Text};
TExpected Number(double value) { return {TTextValueKind::Number, value}; }
// A number typed with an exponent also asks for the scientific format, while Number expects no
// format at all.
TExpected Exponent(double value) { return {TTextValueKind::Number, value, u"0.00E+00"}; }

// Compares kind, value and number format. For a text the expected value is the input itself, so a
// refused number must be stored exactly as typed.
void ExpectValue(std::u16string_view text, const TFormatSettings& s, const TExpected& expected, const char* locale) {
    const TTextValue value = TextToValue(text, s, u"", u"", 2021);
    EXPECT_EQ(value.Kind, expected.Kind) << locale << ": " << ToUtf8(text);
    const TVariant stored =
        expected.Kind == TTextValueKind::Text ? TVariant::FromString(WideString(text)) : TVariant::FromDouble(expected.Number);
    EXPECT_EQ(value.Value, stored) << locale << ": " << ToUtf8(text);
    EXPECT_EQ(value.NumberFormat, expected.NumberFormat) << locale << ": " << ToUtf8(text);
}

TEST(TextToValue, ThousandsSeparatorsCountOnlyWhereTheyGroupTheIntegerPart) {
    const struct {
        const char16_t* Text;
        TExpected EnUs;
        TExpected DecimalComma;
    } cases[] = {
        {u"1,5", kText, Number(1.5)},
        {u"12,345", Number(12345), Number(12.345)},
        {u"1,234,567.5", Number(1234567.5), kText},
        {u"1,5e1", kText, Exponent(15)},
        {u"-0,25", kText, Number(-0.25)},
        {u",123", kText, Number(0.123)},
        {u"1,23,456", kText, kText},
        // The same texts with the roles of comma and full stop swapped.
        {u"12.345", Number(12.345), Number(12345)},
        {u"1.234.567,5", kText, Number(1234567.5)},
        {u"1.5e1", Exponent(15), kText},
        {u"-0.25", Number(-0.25), kText},
        {u"1,234e3", Exponent(1234000), Exponent(1234)},
    };
    for (const auto& c : cases) {
        ExpectValue(c.Text, InvariantFormatSettings(), c.EnUs, "en-US");
        ExpectValue(c.Text, DecimalCommaSettings(), c.DecimalComma, "decimal comma");
    }
}

TEST(TextToValue, ABlankAsThousandsSeparator) {
    TFormatSettings s = DecimalCommaSettings();
    // With a blank as the separator the grouping rule matters more: "1 5" must stay text and not
    // become 15.
    s.ThousandSeparator = u' ';
    ExpectValue(u"1 234 567,25", s, Number(1234567.25), "blank");
    ExpectValue(u"1 5", s, kText, "blank");
    ExpectValue(u"12 34,5", s, kText, "blank");
    // The blank before a currency symbol after the number belongs to the
    // symbol, not to the number.
    ExpectValue(u"1 234,50 €", s,
                {TTextValueKind::Number, 1234.5, u"###,###.00\\ \"€\";[Red]-###,###.00\\ \"€\""}, "blank");
}

// The text-to-value steps together, as TextToValue reports them.
TEST(TextToValue, KindsAndFormats) {
    const TFormatSettings& s = InvariantFormatSettings();
    // The text has both an exponent and a percent sign, and only one format can be reported.
    EXPECT_EQ(TextToValue(u"1e2%", s, u"", u"", 2021).NumberFormat, u"0.00E+00") << "the exponent comes first";
    EXPECT_EQ(TextToValue(u"12", s, u"", u"", 2021).NumberFormat, std::nullopt);
    // The third argument is the format a recognised date asks for; it comes back unchanged in
    // NumberFormat.
    const TTextValue date = TextToValue(u"3/4/2020", s, u"yyyy-mm-dd", u"", 2021);
    EXPECT_EQ(date.Kind, TTextValueKind::DateTime);
    EXPECT_EQ(date.Value, TVariant::FromDate(43894));
    EXPECT_EQ(date.NumberFormat, u"yyyy-mm-dd");
    // EncodeDateSerial can give negative serials, but TextToValue does not store a day before day
    // zero as a date.
    EXPECT_EQ(TextToValue(u"1/1/1899", s, u"", u"", 2021).Kind, TTextValueKind::Text)
        << "a date before the first day is refused";
    // ParseDateTimeText on its own accepts "march 4 2020"; TextToValue is stricter, so ordinary
    // words and numbers are less easily taken for dates.
    EXPECT_EQ(TextToValue(u"Mar 4 2020", s, u"", u"", 2021).Kind, TTextValueKind::Text)
        << "a date needs a date separator";
    // The stored text keeps its outer blanks.
    EXPECT_EQ(TextToValue(u" x ", s, u"", u"", 2021).Value, TVariant::FromString(u" x "));
}

}  // namespace
}  // namespace zoz::facadetest
