/*
 * Checks how cell texts become sort keys, how two keys compare, and how the rows of a table are
 * put in order by a column. The tests build on each other: the readers for numbers, dates and
 * times come first, then SortKeyOf, which settles on one kind per text, then CompareCellTexts,
 * then SortByColumn on whole tables and last ReorderRows. Most table tests put their texts in
 * column 0 and a copy with a prefix in column 1, so a row that was torn apart shows up as a
 * mismatch. The separators in the settings decide what a text is: with a dot between date parts,
 * "2.5" is a date.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CellTableTestText.h"
#include "TRowSort.h"

using namespace tower2pad;
using namespace celltabletest;

namespace {

// The input table of the window with the given texts in column 0 below
// its three header rows.
std::unique_ptr<TCellTable> TableWithColumn0(const std::vector<std::string>& texts) {
    // The shape reads as columns, rows, header columns, header rows. Column 0 therefore lies in a
    // header column here, yet it can still be sorted by, because only the header rows are kept out
    // of the sort.
    auto t = std::make_unique<TCellTable>(TTableShape{10, 3 + static_cast<int>(texts.size()), 2, 3});
    for (int r = 0; r < 3; ++r) t->SetCells(0, r, U("header " + std::to_string(r)));
    for (size_t i = 0; i < texts.size(); ++i) {
        t->SetCells(0, 3 + static_cast<int>(i), U(texts[i]));
        // The prefix keeps column 1 filled even where the text for column 0 is empty, which
        // matters when rows tie on column 0 and the next column has to decide.
        t->SetCells(1, 3 + static_cast<int>(i), U("row of " + texts[i]));
    }
    return t;
}

// Reading stops at RowCount, so cells stored below the visible rows never appear in the result; a
// test that cares about them has to read them directly.
std::vector<std::string> Column(const TCellTable& t, int col, int from = 0) {
    std::vector<std::string> texts;
    for (int r = from; r < t.RowCount(); ++r) texts.push_back(N(t.Cells(col, r)));
    return texts;
}

// With these separators "2,5" is the number 2.5 while "2.5" is the second of May. CurrentYear is
// fixed because two-digit and missing years are completed from it, and the expected day numbers
// below would otherwise shift with the calendar.
TSortSettings BulgarianSettings() {
    TSortSettings s;
    s.DecimalSeparator = u',';
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.DateOrder = TDateOrder::DMY;
    s.CurrentYear = 2024;
    return s;
}

}  // namespace

// --- reading texts -------------------------------------------------------------

TEST(SortValues, ReadsNumbersCompletelyOrByTheirLeadingPart) {
    struct Case {
        std::string text;
        char16_t sep;
        double value;
        bool complete;
    };
    // Value holds whatever the leading part gives, and Complete says whether the whole text was
    // used up. An exponent without digits is left out, so "1e+" gives 1 and is incomplete. A
    // leading space or plus sign stops the reading at once. Numbers too large become infinity and
    // numbers too small become 0, and both still count as complete.
    const Case cases[] = {
        {"10", u'.', 10, true},         {"-3.5", u'.', -3.5, true},    {"2,5", u',', 2.5, true},
        {"2.5", u',', 2, false},        {"1e3", u'.', 1000, true},     {"1.5E-2", u'.', 0.015, true},
        {".5", u'.', 0.5, true},        {"5.", u'.', 5, true},         {"", u'.', 0, false},
        {"12abc", u'.', 12, false},     {"abc", u'.', 0, false},       {"-", u'.', 0, false},
        {"1e", u'.', 1, false},         {"1e+", u'.', 1, false},       {" 1", u'.', 0, false},
        {"+1", u'.', 0, false},         {"1e999", u'.', HUGE_VAL, true}, {"-1e999", u'.', -HUGE_VAL, true},
        {"1e-999", u'.', 0, true},      {"0.0001e-330", u'.', 0, true},
    };
    for (const Case& c : cases) {
        const TNumberReading r = ReadNumber(U(c.text), c.sep);
        EXPECT_EQ(r.Value, c.value) << c.text;
        EXPECT_EQ(r.Complete, c.complete) << c.text;
    }
}

// A date is a count of days in which 30 December 1899 is day 0, and the time of day is the
// fraction. The first of January 1900 is thus day 2, and noon adds 0.5.
TEST(SortValues, ReadsDatesInTheLocaleOrderWithAnOptionalTime) {
    TSortSettings us;
    us.CurrentYear = 2024;
    const TSortSettings bg = BulgarianSettings();
    double v = 0;
    // The reads share v, so each one is asserted: after a failed read the next check could be
    // looking at a value left over from an earlier date.
    ASSERT_TRUE(ReadDateTime(u"12/30/1899", us, v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(ReadDateTime(u"1/1/1900", us, v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(ReadDateTime(u"31.12.2023", bg, v));
    EXPECT_EQ(v, 45291);
    ASSERT_TRUE(ReadDateTime(u"31.12.2023.", bg, v));  // a date may end with its separator
    EXPECT_EQ(v, 45291);
    ASSERT_TRUE(ReadDateTime(u"1.1.2024 12:00", bg, v));
    EXPECT_EQ(v, 45292.5);
    // The text means 29 February 2024, which exists only because 2024 is a leap year. From 45292
    // for the first of January, 31 days lead to 1 February and 28 more to 45351.
    ASSERT_TRUE(ReadDateTime(u"29.02.24", bg, v));  // two-digit year near the current one
    EXPECT_EQ(v, 45351);
    double y80 = 0, y1980 = 0, y30 = 0, y2030 = 0;
    // For 80 the choice is between 1980, 44 years back, and 2080, 56 years ahead, so 1980 wins.
    // For 30, the year 2030 is 6 years ahead and 1930 is 94 years back.
    ASSERT_TRUE(ReadDateTime(u"1.1.80", bg, y80));  // within fifty years of 2024
    ASSERT_TRUE(ReadDateTime(u"1.1.1980", bg, y1980));
    ASSERT_TRUE(ReadDateTime(u"1.1.30", bg, y30));
    ASSERT_TRUE(ReadDateTime(u"1.1.2030", bg, y2030));
    EXPECT_EQ(y80, y1980);
    EXPECT_EQ(y30, y2030);
    double noYear = 0, full = 0;
    ASSERT_TRUE(ReadDateTime(u"5.3", bg, noYear));  // no year: the current one
    ASSERT_TRUE(ReadDateTime(u"5.3.2024", bg, full));
    EXPECT_EQ(noYear, full);

    TSortSettings iso = us;
    iso.DateOrder = TDateOrder::YMD;
    iso.DateSeparator = u'-';
    ASSERT_TRUE(ReadDateTime(u"2023-12-31", iso, v));
    EXPECT_EQ(v, 45291);

    // Refused are days and months that do not exist, an empty part between separators, a lone
    // number without any separator, trailing characters and an impossible time. One closing
    // separator is accepted above, but "1.1.2024.5" has a fourth part after it and fails.
    for (const char* bad : {"30.02.2024", "29.02.2023", "1.13.2024", "0.1.2024", "abc", "1.1.2024x", "1..2024", "",
                            "1", "1.1.2024 25:00", "1.1.2024.5"})
        EXPECT_FALSE(ReadDateTime(U(bad), bg, v)) << bad;
}

TEST(SortValues, ReadsTimesWithSecondsFractionsAndHalfDays) {
    TSortSettings s;
    double v = 0;
    ASSERT_TRUE(ReadTime(u"12:00", s, v));
    EXPECT_EQ(v, 0.5);
    ASSERT_TRUE(ReadTime(u"06:00:30.5", s, v));
    // Six hours are 21600 seconds, and the 30.5 seconds make it 21630.5 of the 86400 in a day. The
    // comparison allows for rounding because that fraction has no exact binary form.
    EXPECT_DOUBLE_EQ(v, (6 * 3600 + 30.5) / 86400);
    // Twelve o'clock with "am" is midnight, so the hour 12 counts as 0, whereas "PM" adds twelve
    // hours to 1:30 and gives 13.5 hours. The suffix is recognised in either case.
    ASSERT_TRUE(ReadTime(u"12:00 am", s, v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(ReadTime(u"1:30 PM", s, v));
    EXPECT_DOUBLE_EQ(v, 13.5 / 24);
    // Without a suffix the hour must stay below 24. With one, neither 13 nor 0 is an hour, so
    // "13:00 PM" and "0:00 AM" fail. At least hours and minutes are needed, which rules out "12"
    // and "12:".
    for (const char* bad : {"24:00", "12:60", "13:00 PM", "0:00 AM", "12", "12:", "ab:cd", "1:2:3:4", "1:00 XM"})
        EXPECT_FALSE(ReadTime(U(bad), s, v)) << bad;
}

TEST(SortValues, EachTextHasOneKindOfItsOwn) {
    const TSortSettings bg = BulgarianSettings();
    struct Case {
        std::string text;
        TSortKind kind;
        double value;
    };
    // A value of 0 on a Date row means that only the kind is checked in the loop; the one such
    // row, "2.5", gets its value checked after the loop. On Text and Empty rows the value is not
    // used.
    const Case cases[] = {
        {"10", TSortKind::Number, 10},
        {"2,5", TSortKind::Number, 2.5},
        {"-1e2", TSortKind::Number, -100},
        {"2.5", TSortKind::Date, 0},          // '.' separates dates here, not decimals
        {"12.05.2024", TSortKind::Date, 45424},
        {"1.1.2024 12:00", TSortKind::Date, 45292.5},
        {" 1.1.2024", TSortKind::Date, 45292},  // the separator at the third character
        {"2024.05.12", TSortKind::Text, 0},  // separator not at the second or third character
        {"31.02.2024", TSortKind::Text, 0},  // looks like a date but is none
        {"x.y", TSortKind::Text, 0},
        {"1:30", TSortKind::Time, 1.5 / 24},
        {"11:30", TSortKind::Time, 11.5 / 24},
        {"25:00", TSortKind::Text, 0},
        {"noon", TSortKind::Text, 0},
        {"12cm", TSortKind::Text, 0},  // a leading number is not enough
        {"|", TSortKind::Text, 0},
        {"|-", TSortKind::Text, 0},
        {" ", TSortKind::Text, 0},
        {"", TSortKind::Empty, 0},
    };
    for (const Case& c : cases) {
        const std::u16string text = U(c.text);
        const TSortKey key = SortKeyOf(text, bg);
        EXPECT_EQ(key.Kind, c.kind) << c.text;
        if (c.kind == TSortKind::Text) {
            // A text that is neither number, date nor time keeps its full spelling in the key,
            // including blanks and marker characters, since that spelling is what gets compared.
            EXPECT_EQ(key.Text, text) << c.text;
        } else if (c.kind == TSortKind::Number || c.kind == TSortKind::Time) {
            EXPECT_DOUBLE_EQ(key.Value, c.value) << c.text;
        } else if (c.kind == TSortKind::Date && c.value != 0) {
            EXPECT_EQ(key.Value, c.value) << c.text;
        }
    }
    // With no year in the text, the expected value is 2 May of CurrentYear. It is taken from
    // ReadDateTime, so this checks that the key and the reader agree.
    double may2 = 0;
    ASSERT_TRUE(ReadDateTime(u"2.5", bg, may2));
    EXPECT_EQ(SortKeyOf(u"2.5", bg).Value, may2);
}

TEST(SortValues, ComparisonsGoByKindThenByValueOrCharacterCode) {
    const TSortSettings bg = BulgarianSettings();
    struct Case {
        std::string a, b;
        int expected;
    };
    // Within a kind the value counts and not the spelling: "2,5" equals "2,50" and "1e2" equals
    // "100". Between kinds the value plays no part, so 99999 still comes before a date whose day
    // number is only 2. "12cm" is a text and follows the number 12.
    const Case cases[] = {
        {"9", "10", -1},           {"100", "10", 1},          {"2,5", "2,50", 0},      {"-1", "0", -1},
        {"1e2", "100", 0},         {"1.1.2024", "31.12.2023", 1}, {"01.01.2024", "1.1.2024", 0},
        {"9:00", "10:00", -1},     {"B", "a", -1},            {"A", "B", -1},          {"a", "A", 1},
        // a number before a date before a time before a text before an empty text
        {"99999", "1.1.1900", -1}, {"1.1.2024", "0:01", -1},  {"23:59", "abc", -1},    {"abc", "", -1},
        {"-5", "|", -1},           {"|", "|-", -1},           {"12cm", "12", 1},       {"abc", "0", 1},
        {"", "0", 1},              {"", "", 0},               {"", "-1", 1},
    };
    for (const Case& c : cases) {
        const int r = CompareCellTexts(U(c.a), U(c.b), bg);
        // Only the sign of the result is compared, so CompareCellTexts may return any negative or
        // positive number.
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
        // The swapped call must give the opposite sign; a comparison that answered "less" both
        // ways round could not be used for sorting.
        const int back = CompareCellTexts(U(c.b), U(c.a), bg);
        EXPECT_EQ((back > 0) - (back < 0), -c.expected) << c.b << " vs " << c.a;
    }
    // Cyrillic compares by character code.
    EXPECT_LT(CompareCellTexts(u"Б", u"а", bg), 0);
    // Б is U+0411, just after А at U+0410 and well before а at U+0430. Capitals therefore precede
    // the small letters here, as "B" precedes "a" in the Latin cases.
    EXPECT_GT(CompareCellTexts(u"Б", u"А", bg), 0);
}

// Standard sorting algorithms have undefined behaviour when their comparison is not a strict weak
// ordering. Mixed kinds are where this breaks easily, for example if two texts were compared as
// numbers but one of them and a third as characters.
TEST(SortValues, TheComparisonIsAStrictWeakOrderingOverMixedTexts) {
    const std::vector<std::string> texts{"10", "9", "100", "-3", "1e1", "10,0", "2,5", "", "", "|", "|-", "a", "A",
                                         "abc", "12cm", "-", " ", "1.1.2024", "01.01.2024", "31.12.2023", "2.5",
                                         "31.02.2024", "9:00", "09:00", "23:59", "25:00", "x.y", "1e999", "-1e999"};
    // The same texts fall into different kinds under the two settings: the defaults separate dates
    // with a slash, so the dotted dates of the first run are no dates in the second. The rules
    // must hold either way.
    for (const TSortSettings& settings : {BulgarianSettings(), TSortSettings{}}) {
        std::vector<std::u16string> wide;
        for (const std::string& t : texts) wide.push_back(U(t));
        const auto less = [&](size_t a, size_t b) { return CompareCellTexts(wide[a], wide[b], settings) < 0; };
        // Equivalent means that neither comes first, which covers different spellings of one
        // value, such as "10", "1e1" and "10,0" under the Bulgarian settings.
        const auto equivalent = [&](size_t a, size_t b) { return !less(a, b) && !less(b, a); };
        const size_t n = wide.size();
        for (size_t a = 0; a < n; ++a) {
            ASSERT_FALSE(less(a, a)) << texts[a];
            for (size_t b = 0; b < n; ++b) {
                ASSERT_FALSE(less(a, b) && less(b, a)) << texts[a] << " / " << texts[b];
                const int ab = CompareCellTexts(wide[a], wide[b], settings);
                const int ba = CompareCellTexts(wide[b], wide[a], settings);
                ASSERT_EQ((ab > 0) - (ab < 0), (ba < 0) - (ba > 0)) << texts[a] << " / " << texts[b];
                for (size_t c = 0; c < n; ++c) {
                    if (less(a, b) && less(b, c)) {
                        ASSERT_TRUE(less(a, c)) << texts[a] << " < " << texts[b] << " < " << texts[c];
                    }
                    // Ties must carry over as well: if a ties with b and b with c, then a ties
                    // with c. This is the condition a merely partial order fails.
                    if (equivalent(a, b) && equivalent(b, c)) {
                        ASSERT_TRUE(equivalent(a, c)) << texts[a] << " ~ " << texts[b] << " ~ " << texts[c];
                    }
                }
            }
        }
    }
}

// The order in which day, month and year appear in the pattern decides, whatever the separators or
// the number of letters. An empty pattern falls back to month first.
TEST(SortValues, DateOrderComesFromTheShortDatePattern) {
    EXPECT_EQ(DateOrderFromPattern(u"dd.mm.yyyy"), TDateOrder::DMY);
    EXPECT_EQ(DateOrderFromPattern(u"m/d/yy"), TDateOrder::MDY);
    EXPECT_EQ(DateOrderFromPattern(u"yyyy-mm-dd"), TDateOrder::YMD);
    EXPECT_EQ(DateOrderFromPattern(u""), TDateOrder::MDY);
}

// --- sorting a table ---------------------------------------------------------

TEST(SortByColumn, NumbersSortByValueAndTextsByCharacterCode) {
    struct Case {
        std::vector<std::string> column0, sorted;
    };
    // Several of these cases would come out differently if compared as characters: "10" would
    // precede "9", "1.1.2025" would precede "15.03.2024", and "10:15" would precede "9:30".
    const Case cases[] = {
        {{"10", "9", "100"}, {"9", "10", "100"}},
        {{"B", "a", "A"}, {"A", "B", "a"}},
        {{"3", "-2,5", "0", "1e1"}, {"-2,5", "0", "3", "1e1"}},
        {{"15.03.2024", "1.1.2025", "31.12.2023"}, {"31.12.2023", "15.03.2024", "1.1.2025"}},
        {{"10:15", "9:30", "23:59"}, {"9:30", "10:15", "23:59"}},
    };
    for (const Case& c : cases) {
        const auto table = TableWithColumn0(c.column0);
        TCellTable& t = *table;
        SortByColumn(t, 0, BulgarianSettings());
        EXPECT_EQ(Column(t, 0, 3), c.sorted);
        for (int r = 3; r < t.RowCount(); ++r) EXPECT_EQ(N(t.Cells(1, r)), "row of " + N(t.Cells(0, r)));
    }
}

TEST(SortByColumn, HeaderRowsStayAndRowsMoveWholeWithTheirHeights) {
    const auto table = TableWithColumn0({"c", "a", "b"});
    TCellTable& t = *table;
    // The texts c, a, b start in rows 3, 4 and 5. Row 4 gets a text in its last column, a height
    // and a style, and all three must arrive in row 3 together with "a".
    t.SetCells(9, 4, u"last column of a");
    t.SetRowHeights(4, 40);
    t.SetCellStyle(5, 4, [] {
        TCellStyle style;
        style.Color = 0x123456;
        return style;
    }());
    t.Merge(0, 0, 2, 1);  // a header merge stays where it is
    // The current cell is a position and not a row's property: it stays at column 3, row 5,
    // although other contents move in beneath it.
    t.SetCurrentCell(3, 5);
    SortByColumn(t, 0, TSortSettings{});
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"header 0", "header 1", "header 2", "a", "b", "c"}));
    EXPECT_EQ(t.Cells(9, 3), u"last column of a");
    EXPECT_EQ(t.RowHeights(3), 40);
    EXPECT_EQ(t.RowHeights(4), t.DefaultRowHeight());
    EXPECT_EQ(t.CellStyle(5, 3).Color, TColor{0x123456});
    // Row 4 now holds "b", which had no style. A style still found here would mean that it was
    // copied instead of moved.
    EXPECT_TRUE(t.CellStyle(5, 4).IsEmpty());
    EXPECT_EQ(t.MergedRange(1, 0), (TMergedRange{0, 0, 2, 1}));
    EXPECT_EQ(t.Col(), 3);
    EXPECT_EQ(t.RowEx(), 5);
}

TEST(SortByColumn, EqualFirstColumnsAreOrderedByTheNextColumns) {
    TCellTable t({4, 6, 0, 1});
    // Four rows tie on "1", so column 1 decides and its empty cell goes last. The two rows with
    // "a" still tie there, and column 2 puts 9 before 10 because they are compared as numbers.
    const std::vector<std::vector<std::string>> rows{{"1", "b", "2"}, {"1", "a", "9"}, {"0", "z", "0"},
                                                     {"1", "a", "10"}, {"1", "", "5"}};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) t.SetCells(static_cast<int>(c), 1 + static_cast<int>(r), U(rows[r][c]));
    SortByColumn(t, 0, TSortSettings{});
    // An empty cell goes after the texts in the next columns too.
    EXPECT_EQ(Column(t, 1, 1), (std::vector<std::string>{"z", "a", "a", "b", ""}));
    EXPECT_EQ(Column(t, 2, 1), (std::vector<std::string>{"0", "9", "10", "2", "5"}));
}

TEST(SortByColumn, SmallTablesAndTablesWithoutBodyRowsStayAsTheyAre) {
    TCellTable one({2, 1, 0, 0});
    one.SetCells(0, 0, u"x");
    SortByColumn(one, 0, TSortSettings{});
    EXPECT_EQ(one.Cells(0, 0), u"x");
    // All three rows are headers, so "b" stays above "a" although the sort would swap them in the
    // body.
    TCellTable headersOnly({2, 3, 0, 3});
    headersOnly.SetCells(0, 0, u"b");
    headersOnly.SetCells(0, 1, u"a");
    SortByColumn(headersOnly, 0, TSortSettings{});
    EXPECT_EQ(headersOnly.Cells(0, 0), u"b");
}

TEST(SortByColumn, SortsAFullSheetOfRandomNumbersAndLeavesHiddenRowsAlone) {
    const int rows = 65536;
    TCellTable t({3, rows, 1, 3});
    // The fixed seed makes every run with the same library repeat the same values. The checks
    // depend only on order, so they hold for other values too.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-100000, 100000);
    for (int r = 3; r < rows; ++r) {
        const int v = value(random);
        t.SetCells(0, r, U(std::to_string(v)));
        t.SetCells(2, r, U("v" + std::to_string(v)));
    }
    // This row lies past RowCount but can still hold a text. Sorting has to stop at the last
    // visible row, or "hidden" would be drawn into the table.
    t.SetCells(0, rows + 5, u"hidden");
    SortByColumn(t, 0, TSortSettings{});
    for (int r = 4; r < rows; ++r) {
        ASSERT_LE(std::stoi(N(t.Cells(0, r - 1))), std::stoi(N(t.Cells(0, r)))) << r;
        ASSERT_EQ(N(t.Cells(2, r)), "v" + N(t.Cells(0, r)));
    }
    EXPECT_EQ(t.Cells(0, rows + 5), u"hidden");
}

TEST(SortByColumn, AMixedColumnSortsNumbersFirstThenTextsThenEmptyCells) {
    const auto table =
        TableWithColumn0({"|-", "138", "", "|", "Опора", "6", "|-", "-2,5", "abc", "", "15", "|", "1e1"});
    TCellTable& t = *table;
    // Row 5 is the first of the two rows whose column 0 is empty. Clearing its marker leaves
    // nothing in the row to compare by.
    t.SetCells(1, 5, u"");  // a wholly empty row
    SortByColumn(t, 0, BulgarianSettings());
    EXPECT_EQ(Column(t, 0, 3), (std::vector<std::string>{"-2,5", "6", "1e1", "15", "138", "abc", "|", "|", "|-", "|-",
                                                         "Опора", "", ""}));
    // Rows with an empty first cell are ordered by their next cells: the wholly empty row last.
    const std::vector<std::string> column1 = Column(t, 1, 3);
    // The wholly empty row stood above the other one before the sort. Keeping the original order
    // would leave it there, so its last place proves that column 1 was compared.
    EXPECT_EQ(column1[11], "row of ");
    EXPECT_EQ(column1[12], "");
}

TEST(SortByColumn, RowsThatCompareEqualKeepTheirOrder) {
    // Equal on every column: the same marker text, and numbers and dates
    // that read as the same value. The row heights tell the rows apart.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"|-", "x"}, {"2", "1,0"}, {"|-", "x"}, {"02", "1"}, {"|-", "x"}, {"2,0", "1"}, {"1.1.2024", ""},
        {"01.01.2024", ""}, {"", ""}};
    TCellTable t({2, 1 + static_cast<int>(rows.size()), 0, 1});
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = 1 + static_cast<int>(i);
        t.SetCells(0, r, U(rows[i].first));
        t.SetCells(1, r, U(rows[i].second));
        // Each height is unique and plays no part in the comparison, so it travels with its row as
        // a tag: 30 for the first row, 31 for the second, and so on.
        t.SetRowHeights(r, 30 + static_cast<int>(i));
    }
    SortByColumn(t, 0, BulgarianSettings());
    std::vector<int> order;
    for (int r = 1; r < t.RowCount(); ++r) order.push_back(t.RowHeights(r) - 30);
    // Rows 1, 3 and 5 all read as 2 and 1, rows 6 and 7 are the same day, rows 0, 2 and 4 hold the
    // same marker, and row 8 is empty. Each group keeps its rising order.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 6, 7, 0, 2, 4, 8}));
}

TEST(SortByColumn, MixedKindsSortAscendingAndSortingAgainChangesNothing) {
    // "2", "02" and "2,0" tie in column 0, and then their copies in column 1 differ as texts and
    // settle the order. Repeated draws of one text give rows that tie throughout.
    const std::vector<std::string> texts{"10", "abc", "", "1.1.2024", "9:00", "2", "x.y", "1:1", "-", "1e2",
                                         "5.5", "a", "Z", "", "3", "12.12.12", "|", "|-", "02", "2,0"};
    const TSortSettings settings = BulgarianSettings();
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> column;
        // The body has 2 to 41 rows, each size coming up five times in the 200 rounds.
        const int count = 2 + round % 40;
        for (int i = 0; i < count; ++i) column.push_back(texts[random() % texts.size()]);
        const auto table = TableWithColumn0(column);
        TCellTable& t = *table;
        SortByColumn(t, 0, settings);
        const std::vector<std::string> once = Column(t, 0, 3);
        for (int r = 4; r < t.RowCount(); ++r)
            ASSERT_LE(CompareCellTexts(t.Cells(0, r - 1), t.Cells(0, r), settings), 0)
                << once[r - 4] << " / " << once[r - 3];
        std::vector<std::string> before = column, after = once;
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        ASSERT_EQ(after, before);  // the same rows, only reordered
        SortByColumn(t, 0, settings);
        ASSERT_EQ(Column(t, 0, 3), once);
        for (int r = 3; r < t.RowCount(); ++r) ASSERT_EQ(N(t.Cells(1, r)), "row of " + N(t.Cells(0, r)));
    }
}

// --- reordering rows -----------------------------------------------------------

TEST(CellTableReorder, RowsTakeTheirNewPlacesAndBadOrdersAreRefused) {
    TCellTable t({2, 5, 0, 0});
    for (int r = 0; r < 5; ++r) t.SetCells(0, r, U("r" + std::to_string(r)));
    t.SetRowHeights(1, 30);
    int notified = 0;
    // The handler is set after the table is filled, so the counter sees only the reordering.
    t.SetOnChange([&](TTableChanges changes) {
        ++notified;
        EXPECT_TRUE(changes.Has(TTableChange::Texts));
    });
    // Entry i names the old row that moves to row 1 + i: row 1 receives r3, row 2 receives r1 and
    // row 3 receives r2. The height of old row 1 follows it to row 2.
    const int order[] = {3, 1, 2};
    t.ReorderRows(1, order);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"r0", "r3", "r1", "r2", "r4"}));
    EXPECT_EQ(t.RowHeights(2), 30);
    EXPECT_EQ(t.RowHeights(1), t.DefaultRowHeight());
    EXPECT_EQ(notified, 1);

    const int identity[] = {1, 2, 3};
    t.ReorderRows(1, identity);
    // An order that leaves each row in place raises no notification, so the counter stays at 1.
    EXPECT_EQ(notified, 1);

    // The order must be a permutation of the rows it covers. Here row 1 would appear twice and row
    // 3 would be lost; the other order names row 5 in a table that ends at row 4. A refused order
    // leaves the texts as they were.
    const int repeated[] = {1, 1, 2};
    const int outside[] = {4, 5};
    EXPECT_THROW(t.ReorderRows(1, repeated), std::invalid_argument);
    EXPECT_THROW(t.ReorderRows(4, outside), std::invalid_argument);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"r0", "r3", "r1", "r2", "r4"}));
}
