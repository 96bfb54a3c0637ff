// Date serials and the date pattern formatter.
#include <gtest/gtest.h>

#include <cmath>

#include "NumFmtSettings.h"
#include "zozUDatePattern.h"

using namespace zoz;

namespace {

std::string Show(const char16_t* pattern, double serial, const TFormatSettings& s = InvariantFormatSettings(),
                 bool defaultAmPm = false) {
    WideString out;
    TDatePatternOptions options;
    options.DefaultAmPm = defaultAmPm;
    if (!AppendDatePattern(out, pattern, serial, s, options)) return "<none>";
    return ToUtf8(out);
}

}  // namespace

TEST(DateSerial, CalendarDaysFrom1899_12_30) {
    struct Case {
        double Serial;
        int Year, Month, Day, DayOfWeek;
    };
    // DayOfWeek counts from 0 for Sunday: 44927 is 1 January 2023, a Sunday. The serials 2958465
    // and -693593 are the last and first days that have a date.
    const Case cases[] = {
        {0, 1899, 12, 30, 6},
        {1, 1899, 12, 31, 0},
        {59, 1900, 2, 27, 2},
        {60, 1900, 2, 28, 3},      // no 29 February 1900
        {61, 1900, 3, 1, 4},
        {-1, 1899, 12, 29, 5},
        {36585, 2000, 2, 29, 2},
        {44927, 2023, 1, 1, 0},
        {73110, 2100, 3, 1, 1},    // 2100 is no leap year
        {2958465, 9999, 12, 31, 5},
        {-693593, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const auto t = DecodeDateSerial(c.Serial);
        ASSERT_TRUE(t.has_value()) << c.Serial;
        EXPECT_EQ(t->Year, c.Year) << c.Serial;
        EXPECT_EQ(t->Month, c.Month) << c.Serial;
        EXPECT_EQ(t->Day, c.Day) << c.Serial;
        EXPECT_EQ(t->DayOfWeek, c.DayOfWeek) << c.Serial;
    }
}

TEST(DateSerial, TimeOfDayToTheMillisecond) {
    const auto noon = DecodeDateSerial(44927.5);
    ASSERT_TRUE(noon);
    EXPECT_EQ(noon->Hour, 12);
    EXPECT_EQ(noon->Minute, 0);
    // A whole serial has no time part; the "c" pattern relies on this to show the date alone.
    EXPECT_FALSE(DecodeDateSerial(44927)->HasTime());

    // Below 0 the fraction counts forward from the day's start, without sign.
    const auto before = DecodeDateSerial(-1.25);
    // Day -1 is 29 December 1899 and 0.25 of a day is 6 hours, so -1.25 lies later than -1.
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Day, 29);
    EXPECT_EQ(before->Hour, 6);

    // 23:59:59.9995 rounds to the next day.
    const auto late = DecodeDateSerial(44927 + 86399.9996 / 86400);
    // The rounding has to carry into the date: wrapping the time alone would give midnight at the
    // start of 1 January, a day too early.
    ASSERT_TRUE(late);
    EXPECT_EQ(late->Day, 2);
    EXPECT_EQ(late->Hour, 0);

    const auto ms = DecodeDateSerial(0.5 + 1.5 / 86400);
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->Second, 1);
    EXPECT_EQ(ms->Millisecond, 500);
}

TEST(DateSerial, OutsideYears1To9999HasNoDate) {
    // The huge values, the NaN and the infinity must be refused before any conversion to an
    // integer, which C++ leaves undefined for them.
    for (double s : {2958466.0, -693594.0, 1e300, -1e300, std::nan(""), HUGE_VAL}) EXPECT_FALSE(DecodeDateSerial(s)) << s;
    EXPECT_TRUE(DecodeDateSerial(2958465.99));
    // The whole part names the day, so -693593.5 is noon on the first day. Rounding down would
    // give -693594 and no date.
    EXPECT_TRUE(DecodeDateSerial(-693593.5));
}

TEST(DatePattern, FieldLetters) {
    const double serial = 44929 + (13 * 3600 + 5 * 60 + 9) / 86400.0;  // Tuesday 2023-01-03 13:05:09
    // Months are m and minutes n, so neither depends on its neighbours. A marker after the hour
    // switches that hour to the 12-hour clock, quoted text is copied as it is, and a quote left
    // open runs to the end of the pattern.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"d dd ddd dddd", "3 03 Tue Tuesday"},
        {u"m mm mmm mmmm mmmmm", "1 01 Jan January January"},
        {u"y yy yyy yyyy", "23 23 2023 2023"},
        {u"DD/MM/YYYY", "03/01/2023"},
        {u"h hh n nn s ss", "13 13 5 05 9 09"},
        {u"hh:nn:ss", "13:05:09"},
        {u"h:nn AMPM", "1:05 PM"},
        {u"hh:nn am/pm", "01:05 pm"},
        {u"h Am/pM", "1 pM"},
        {u"h a/p", "1 p"},
        {u"h A/P", "1 P"},
        {u"ampm h", "PM 13"},            // the marker must follow the hour
        {u"ddddd", "1/3/2023"},
        {u"dddddd", "Tuesday, January 3, 2023"},
        {u"t", "1:05 PM"},
        {u"tt", "1:05:09 PM"},
        {u"c", "1/3/2023 1:05:09 PM"},
        {u"'d' \"mm\" d", "d mm 3"},
        {u"'open", "open"},
        {u"d-m x", "3-1 x"},
    };
    for (const auto& [pattern, text] : cases) EXPECT_EQ(Show(pattern, serial), text) << ToUtf8(pattern);
    EXPECT_EQ(Show(u"c", 44929), "1/3/2023");  // no time part
}

TEST(DatePattern, TwelveHourClock) {
    // Hours 0 and 12 both show as 12; only the marker tells them apart.
    const std::pair<double, const char*> cases[] = {
        {0.0, "12:00 AM"}, {0.5, "12:00 PM"}, {13.0 / 24, "1:00 PM"}, {11.5 / 24, "11:30 AM"}, {23.0 / 24, "11:00 PM"},
    };
    for (const auto& [serial, text] : cases) EXPECT_EQ(Show(u"h:nn AMPM", serial), text) << serial;

    // The marker may stand outside the pattern.
    WideString out;
    TDatePatternOptions options;
    // Folds the hour with no marker in the pattern: 0.75 is 18:00 and shows as 06, and midnight
    // shows as 12.
    options.TwelveHourClock = true;
    ASSERT_TRUE(AppendDatePattern(out, u"hh:nn", 0.75, InvariantFormatSettings(), options));
    EXPECT_EQ(ToUtf8(out), "06:00");
    // The formatter appends to the string, so the earlier text has to go first.
    out.clear();
    ASSERT_TRUE(AppendDatePattern(out, u"h", 0.0, InvariantFormatSettings(), options));
    EXPECT_EQ(ToUtf8(out), "12");
}

TEST(DatePattern, SeparatorsNamesAndPatternsOfTheSettings) {
    const TFormatSettings bg = numfmt_test::DecimalCommaSettings();
    // The slash and the colon stand for the separators of the settings, here a dot and a colon.
    EXPECT_EQ(Show(u"dd/mm/yyyy hh:nn", 44927.75, bg), "01.01.2023 18:00");
    EXPECT_EQ(Show(u"dddd mmmm", 44927, bg), "неделя януари");
    // Expands to the settings' short date pattern, whose own slashes are then replaced by dots
    // too.
    EXPECT_EQ(Show(u"ddddd", 44927, bg), "01.01.2023");
    EXPECT_EQ(Show(u"dddddd", 44927, bg), "неделя, 1 януари 2023 г.");
    TFormatSettings dashed = InvariantFormatSettings();
    dashed.DateSeparator = u'-';
    dashed.TimeSeparator = u'.';
    EXPECT_EQ(Show(u"yyyy/mm/dd hh:nn", 44927.75, dashed), "2023-01-01 18.00");
}

TEST(DatePattern, EmptyAmPmStrings) {
    const TFormatSettings bg = numfmt_test::DecimalCommaSettings();
    // The marker still selects the 12-hour clock, and the blank before it in the pattern is kept.
    EXPECT_EQ(Show(u"h:nn AMPM", 0.75, bg), "6:00 ");
    EXPECT_EQ(Show(u"h:nn AMPM", 0.75, bg, true), "6:00 PM");
    EXPECT_EQ(Show(u"h:nn AMPM", 0.25, bg, true), "6:00 AM");
}

TEST(DatePattern, SelfReferringSettingsPatternsEnd) {
    TFormatSettings s = InvariantFormatSettings();
    // Each pattern leads back to itself: "ddddd" stands for the short date, and "c" for the short
    // date, a blank and the long time. Without a limit on the nesting the expansion would never
    // end.
    s.ShortDateFormat = u"ddddd";
    s.LongTimeFormat = u"c";
    EXPECT_EQ(Show(u"ddddd", 44927, s), "");
    EXPECT_EQ(Show(u"tt", 44927.5, s), "  ");  // the two blanks of the nested "c"
}

TEST(CellDate, ShiftsFor1904AndShowsHashesWithoutDate) {
    const TFormatSettings& s = InvariantFormatSettings();
    WideString out;
    // Day 0 of the 1904 system is serial 1462 of the 1900 one, so the shift adds 1462 days.
    AppendCellDate(out, u"yyyy-mm-dd", 0, true, s);
    EXPECT_EQ(ToUtf8(out), "1904-01-01");
    out.clear();
    AppendCellDate(out, u"yyyy-mm-dd", 3e6, false, s);
    EXPECT_EQ(ToUtf8(out), "##");
    out.clear();
    // 2957465 plus 1462 is 2958927, past the last serial 2958465, so the range has to be checked
    // after the shift.
    AppendCellDate(out, u"yyyy", 2958465 - 1000, true, s);  // in range only before the shift
    EXPECT_EQ(ToUtf8(out), "##");
}
