/*
 * Checks how a list of number format records maps strings to ids and ids back to strings, with a
 * built-in table behind it. AddFormat looks for a record holding the string, then for a built-in
 * id, and appends a record with a new id when both fail. GetFormat asks the records first and the
 * built-in table second, and sorts the list by id on the way, so some tests watch the order and
 * the Sorted flag. Built-in ids 14 and 22 follow the user's short date settings, so the list tests
 * run under settings fixed by a scope object.
 */
#include <gtest/gtest.h>

#include "formats_support.h"
#include "zozUXlsFormat.h"

using namespace zoz;
using namespace zoz::test;

namespace {

// FSettings is declared before FList, so the fixed settings are in force before the list exists
// and until after it is destroyed. Each test gets a new fixture and starts with an empty list.
class NumberFormats : public ::testing::Test {
protected:
    TUserSettingsScope FSettings{SettingsWithShortDate(u"m/d/yyyy", u'/', u':')};
    TFormatRecordList FList;

    // Records go in through Add, in the order given, so a test can set up unsorted or repeated ids
    // without any search or numbering.
    void Load(std::initializer_list<std::pair<uint16_t, const char*>> records) {
        for (const auto& [id, text] : records) FList.Add(LoadedFormat(id, text));
    }
};

}  // namespace

TEST_F(NumberFormats, AddFormatFindsBuiltInIdsWhenNoRecordHoldsTheString) {
    Load({{164, "0.000"}});
    const struct {
        const char16_t* fmt;
        uint16_t id;
    } cases[] = {
        {u"", 0}, {u"0", 1}, {u"0.00", 2}, {u"#,##0.00", 4}, {u"0%", 9}, {u"# ?\?/??", 13},
        {u"mm/dd/YYYY", 14}, {u"mm/dd/YYYY hh:mm", 22}, {u"#,##0.00 _$;[Red]-#,##0.00 _$", 40},
        {u"mm:ss,0", 47}, {u"@", 49}, {u"0.000", 164},
    };
    for (const auto& c : cases) EXPECT_EQ(FList.AddFormat(c.fmt), c.id) << ToUtf8(c.fmt);
    // All twelve strings were found, so the loaded record is still the only one.
    EXPECT_EQ(FList.Count(), 1u);
    SaveChecked(FList);
}

TEST_F(NumberFormats, AddFormatPrefersAFormatRecordOverTheBuiltInId) {
    Load({{170, "0.00"}});
    // "0.00" is also built-in id 2, but the record is searched first and gives 170.
    EXPECT_EQ(FList.AddFormat(u"0.00"), 170);
    // The first record with the string wins, in list order.
    FList.Add(LoadedFormat(165, "0.00"));
    // 165 is the lower id but stands second, so list order decides and not the id.
    EXPECT_EQ(FList.AddFormat(u"0.00"), 170);
    EXPECT_EQ(FList.Count(), 2u);
}

TEST_F(NumberFormats, AddFormatComparesLetterCase) {
    Load({{164, "dd-mmm"}});
    // Neither the record's nor built-in 16 "DD-MMM" matches.
    EXPECT_EQ(FList.AddFormat(u"DD-mmm"), 165);
    EXPECT_EQ(FList.AddFormat(u"dd-MMM"), 166);
    EXPECT_EQ(FList.AddFormat(u"DD-MMM"), 16);
    EXPECT_EQ(FList.AddFormat(u"dd-mmm"), 164);
    // Stops the test here if records are missing, since the lines below index positions 1 and 2.
    ASSERT_EQ(FList.Count(), 3u);
    EXPECT_EQ(FList.Items(1)->Value(), u"DD-mmm");
    EXPECT_EQ(FList.Items(2)->Value(), u"dd-MMM");
}

TEST_F(NumberFormats, NewIdsStartAt164AboveLowIds) {
    Load({{5, "a"}, {6, "b"}, {7, "c"}, {8, "d"}, {41, "e"}, {42, "f"}, {43, "g"}, {44, "h"}});
    // The highest id present is 44, but new ids do not start at 45: the lowest one given out is
    // 164.
    EXPECT_EQ(FList.AddFormat(u"0.0"), 164);
    EXPECT_EQ(FList.AddFormat(u"0.0000"), 165);
    EXPECT_EQ(FList.GetFormat(165), u"0.0000");
    SaveChecked(FList);
}

TEST_F(NumberFormats, NewIdFollowsTheHighestId) {
    Load({{200, "x"}, {164, "y"}});
    // The highest id counts, not the last in the list: 200 comes first here and gives 200 + 1.
    EXPECT_EQ(FList.AddFormat(u"0.0"), 201);
    TFormatRecordList empty;
    EXPECT_EQ(empty.AddFormat(u"0.0"), 164);
}

TEST_F(NumberFormats, NewRecordsStoreNarrowOrWideCharacters) {
    // U+00E4 fits in one byte, so the string is stored narrow. The euro sign U+20AC below does
    // not, and makes its whole string wide.
    EXPECT_EQ(FList.AddFormat(u"#,##0.00 \u00e4"), 164);
    EXPECT_EQ(FList.AddFormat(u"0.00 \u20ac"), 165);
    // Id 164 is 0xA4, then come 10 characters and flag 0 for narrow.
    const TBytes narrow = {0xA4, 0x00, 0x0A, 0x00, 0x00, '#', ',', '#', '#', '0', '.', '0', '0', ' ', 0xE4};
    EXPECT_EQ(TBytes(FList.Items(0)->Data().begin(), FList.Items(0)->Data().end()), narrow);
    // The length counts characters, not bytes: 6 characters with flag 1 take 12 bytes.
    const TBytes wide = {0xA5, 0x00, 0x06, 0x00, 0x01, '0', 0, '.', 0, '0', 0, '0', 0, ' ', 0, 0xAC, 0x20};
    EXPECT_EQ(TBytes(FList.Items(1)->Data().begin(), FList.Items(1)->Data().end()), wide);
    EXPECT_EQ(FList.GetFormat(165), u"0.00 \u20ac");
    SaveChecked(FList);
}

TEST_F(NumberFormats, GetFormatSortsTheListButAFoundStringDoesNot) {
    Load({{5, "a"}, {6, "b"}, {7, "c"}, {8, "d"}, {42, "f"}, {41, "e"}, {44, "h"}, {43, "g"}});
    // The saved bytes serve as a picture of the order, to show that the string search below moves
    // nothing.
    const TBytes before = SaveChecked(FList);
    EXPECT_EQ(FList.AddFormat(u"f"), 42);
    EXPECT_FALSE(FList.Sorted());
    EXPECT_EQ(SaveChecked(FList), before);

    // Lookup by id sorts first, which puts 41 ahead of 42. A position noted before such a call may
    // name another record afterwards.
    EXPECT_EQ(FList.GetFormat(41), u"e");
    EXPECT_TRUE(FList.Sorted());
    EXPECT_EQ(FormatIds(FList), (std::vector<uint16_t>{5, 6, 7, 8, 41, 42, 43, 44}));
    SaveChecked(FList);
}

TEST_F(NumberFormats, CreatingAFormatSortsBeforeAppending) {
    Load({{44, "h"}, {5, "a"}, {42, "f"}});
    EXPECT_EQ(FList.AddFormat(u"new"), 164);
    // The loaded records were put in id order before the new one was appended at the end.
    EXPECT_EQ(FormatIds(FList), (std::vector<uint16_t>{5, 42, 44, 164}));
    // The append cleared Sorted; Insert leaves it alone.
    EXPECT_FALSE(FList.Sorted());
    // The append cleared the flag, so it is set again here to show that Insert does not touch it.
    FList.Sort();
    FList.Insert(0, LoadedFormat(300, "z"));
    EXPECT_TRUE(FList.Sorted());
}

TEST_F(NumberFormats, FindGivesTheLowestPositionOrTheInsertionPoint) {
    Load({{50, "a"}, {10, "b"}, {30, "c"}, {30, "d"}, {30, "e"}});
    // 99 is not a possible answer for five records, so an index left unset would be noticed.
    size_t index = 99;
    // Sorted, the ids are 10, 30, 30, 30, 50. The first of the three equal ids is at position 1.
    EXPECT_TRUE(FList.Find(30, index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(FList.Find(10, index));
    EXPECT_EQ(index, 0u);
    // 40 is absent and belongs before 50, at position 4.
    EXPECT_FALSE(FList.Find(40, index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(FList.Find(5, index));
    EXPECT_EQ(index, 0u);
    // An id above all others gives the record count, one past the last position.
    EXPECT_FALSE(FList.Find(60, index));
    EXPECT_EQ(index, 5u);
}

TEST_F(NumberFormats, GetFormatFallsBackToBuiltInsThenGeneral) {
    Load({{2, "0.0"}, {164, "x"}});
    EXPECT_EQ(FList.GetFormat(2), u"0.0");  // a record overrides a built-in id
    EXPECT_EQ(FList.GetFormat(3), u"#,##0");
    EXPECT_EQ(FList.GetFormat(49), u"@");
    // Id 7 has neither a record nor a table string; the empty string stands for General.
    EXPECT_EQ(FList.GetFormat(7), u"");
    EXPECT_EQ(FList.GetFormat(50), u"");
    EXPECT_EQ(FList.GetFormat(163), u"");
    EXPECT_EQ(FList.GetFormat(164), u"x");
}

TEST_F(NumberFormats, TooLongAStringFailsAndAddsNothing) {
    Load({{164, "x"}});
    // 8300 would still fit the 16-bit length word, so that field is not what rules the string out.
    const WideString tooLong(8300, u'0');
    EXPECT_EQ(FailureOf([&] { FList.AddFormat(tooLong); }), "Invalid String record");
    EXPECT_EQ(FList.Count(), 1u);
    SaveChecked(FList);
}

TEST_F(NumberFormats, NoIdIsLeftAbove65535) {
    Load({{0xFFFF, "last"}});
    // The next id would be 65536, which does not fit the 16-bit id field and would wrap to 0, the
    // id of General.
    EXPECT_EQ(FailureOf([&] { FList.AddFormat(u"more"); }),
              "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    EXPECT_EQ(FList.Count(), 1u);
}

// ---- The built-in table under the user's locale ----

TEST(BuiltInFormats, ShortDateIdsFollowTheLocaleOrder) {
    // Only the order of day, month and year comes from shortDate. Letter counts and its own
    // separators are dropped: "dd/mm/yyyy" with dateSep '.' gives "dd.mm.YYYY".
    const struct {
        const char16_t* shortDate;
        char16_t dateSep, timeSep;
        const char16_t *id14, *id22;
    } cases[] = {
        {u"m/d/yyyy", u'/', u':', u"mm/dd/YYYY", u"mm/dd/YYYY hh:mm"},
        {u"dd/mm/yyyy", u'.', u':', u"dd.mm.YYYY", u"dd.mm.YYYY hh:mm"},
        {u"yyyy/mm/dd", u'-', u'.', u"YYYY-mm-dd", u"YYYY-mm-dd hh.mm"},
        {u"Y/M/D", u'/', u':', u"YYYY/mm/dd", u"YYYY/mm/dd hh:mm"},
        {u"D/M/Y", u'/', u':', u"dd/mm/YYYY", u"dd/mm/YYYY hh:mm"},
        // The first of the letters decides, whatever comes before it.
        {u"'le' d/m/yy", u'/', u':', u"dd/mm/YYYY", u"dd/mm/YYYY hh:mm"},
        // No day, month or year: the table values, separators ignored.
        {u"", u'.', u'.', u"mm/dd/YYYY", u"mm/dd/YYYY hh:mm"},
        {u"ggg", u'.', u'.', u"mm/dd/YYYY", u"mm/dd/YYYY hh:mm"},
    };
    for (const auto& c : cases) {
        const TFormatSettings s = SettingsWithShortDate(c.shortDate, c.dateSep, c.timeSep);
        EXPECT_EQ(BuiltInFormat(14, s), c.id14) << ToUtf8(c.shortDate);
        EXPECT_EQ(BuiltInFormat(22, s), c.id22) << ToUtf8(c.shortDate);
        // Other date ids keep their table strings.
        EXPECT_EQ(BuiltInFormat(15, s), u"DD-MMM-YY");
    }
}

TEST(BuiltInFormats, UnnamedIdsAreGeneral) {
    const TFormatSettings& s = InvariantFormatSettings();
    // The empty string is also what id 0 gives, so a gap in the table reads as General.
    for (int id : {0, 5, 6, 7, 8, 23, 30, 36, 41, 44}) EXPECT_EQ(BuiltInFormat(id, s), u"") << id;
}

TEST(BuiltInFormats, DayFirstLocaleMakesTheUsDateANewFormat) {
    // AddFormat and GetFormat take no settings argument, so the scope is what makes them see the
    // day-first order.
    TUserSettingsScope scope(SettingsWithShortDate(u"dd/mm/yyyy", u'.', u':'));
    TFormatRecordList list;
    EXPECT_EQ(list.AddFormat(u"dd.mm.YYYY"), 14);
    EXPECT_EQ(list.AddFormat(u"dd.mm.YYYY hh:mm"), 22);
    // Under month-first settings this string is id 14. Here it matches nothing and needs a record
    // of its own.
    EXPECT_EQ(list.AddFormat(u"mm/dd/YYYY"), 164);
    EXPECT_EQ(list.GetFormat(14), u"dd.mm.YYYY");
    EXPECT_EQ(list.GetFormat(164), u"mm/dd/YYYY");
}
