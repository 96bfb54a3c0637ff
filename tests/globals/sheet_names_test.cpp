// The sorted sheet-name list, the sheet-name rules and the range-name check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlobalsTestSupport.h"
#include "zozUSheetNameList.h"
#include "zozUXlsWorkbookGlobals.h"

namespace zoz::test {
namespace {

// Returns the names in the list's own order, so comparing the result checks the sorting as well as
// the contents.
std::vector<WideString> FullNames(const TSheetNameList& l) {
    std::vector<WideString> out;
    for (size_t i = 0; i < l.Count(); ++i) out.push_back(l.Items(i).FullName());
    return out;
}

TEST(SheetNameList, KeepsShorterNamesFirstThenCodeUnitOrder) {
    TSheetNameList l;
    for (const char16_t* n : {u"b", u"aa", u"a", u"B", u"\u00e9", u"Z1", u"Sheet10", u"Sheet9"}) l.Add(n);
    // Length decides first, so "Sheet9" precedes "Sheet10" and every single letter precedes "Z1".
    // Within a length the code units decide: B (0x42), a (0x61), b (0x62), then é (0xE9).
    EXPECT_EQ(FullNames(l), (std::vector<WideString>{u"B", u"a", u"b", u"\u00e9", u"Z1", u"aa", u"Sheet9", u"Sheet10"}));
}

TEST(SheetNameList, AddRefusesANamePresentInTheSameLetterCaseOnly) {
    TSheetNameList l;
    l.Add(u"Sheet1");
    EXPECT_EQ(FailureOf([&] { l.Add(u"Sheet1"); }), "Sheet name already exists: Sheet1");
    EXPECT_NO_THROW(l.Add(u"SHEET1"));
    EXPECT_EQ(l.Count(), 2u);
}

TEST(SheetNameList, AddUniqueNameNumbersOnFromTheRoot) {
    struct Case {
        std::vector<const char16_t*> present;
        std::vector<const char16_t*> madeInTurn;
    };
    // The names present come in through Add, which leaves gaps in the numbering usable: with
    // Sheet, Sheet1 and Sheet3 present the next name is Sheet2, and the one after skips the taken
    // 3 and becomes Sheet4. The bare root is used first whenever it is free.
    const Case cases[] = {
        {{}, {u"Sheet", u"Sheet1", u"Sheet2"}},
        {{u"Sheet"}, {u"Sheet1", u"Sheet2"}},
        {{u"Sheet", u"Sheet1", u"Sheet2"}, {u"Sheet3", u"Sheet4"}},
        // A name registered under its full name still takes that name away.
        {{u"Sheet", u"Sheet1", u"Sheet3"}, {u"Sheet2", u"Sheet4"}},
        {{u"Sheet1", u"Sheet2"}, {u"Sheet", u"Sheet3"}},
        {{u"Other"}, {u"Sheet", u"Sheet1"}},
    };
    for (const Case& c : cases) {
        TSheetNameList l;
        for (const char16_t* n : c.present) l.Add(n);
        for (const char16_t* want : c.madeInTurn) EXPECT_EQ(l.AddUniqueName(u"Sheet"), want) << ToUtf8(want);
        EXPECT_EQ(l.Count(), c.present.size() + c.madeInTurn.size());
    }
}

TEST(SheetNameList, NumbersGoOnAfterTheHighestOfTheRootWhenEarlierOnesAreFree) {
    TSheetNameList l;
    EXPECT_EQ(l.AddUniqueName(u"Sheet"), u"Sheet");
    EXPECT_EQ(l.AddUniqueName(u"Sheet"), u"Sheet1");
    EXPECT_EQ(l.AddUniqueName(u"Sheet"), u"Sheet2");
    l.DeleteSheet(u"Sheet1");
    // These names were numbered by AddUniqueName itself, so the next number follows the highest
    // one given, 2. The freed Sheet1 is not handed out again, unlike a gap between names
    // registered with Add.
    EXPECT_EQ(l.AddUniqueName(u"Sheet"), u"Sheet3");
    EXPECT_TRUE(l.Contains(u"Sheet3"));
    EXPECT_FALSE(l.Contains(u"Sheet1"));
}

TEST(SheetNameList, RenameChecksTheNewNameAndFreesTheOld) {
    TSheetNameList l;
    l.Add(u"One");
    l.Add(u"Two");
    EXPECT_EQ(FailureOf([&] { l.Rename(u"One", u"Two"); }), "Sheet name already exists: Two");
    EXPECT_EQ(FullNames(l), (std::vector<WideString>{u"One", u"Two"}));
    // A name does not collide with itself, so renaming to the same name must pass the duplicate
    // check.
    EXPECT_NO_THROW(l.Rename(u"One", u"One"));
    l.Rename(u"One", u"TWO");
    // "TWO" sorts before "Two" because W (0x57) is below w (0x77).
    EXPECT_EQ(FullNames(l), (std::vector<WideString>{u"TWO", u"Two"}));
    EXPECT_NO_THROW(l.Add(u"One"));
}

TEST(SheetNameList, ANameMissingFromTheListIsAnInternalFault) {
    TSheetNameList l;
    l.Add(u"One");
    EXPECT_THROW(l.DeleteSheet(u"Two"), EAssertionFailed);
    // The failed rename must not register "Three" either, which the comparison of the whole list
    // confirms.
    EXPECT_THROW(l.Rename(u"Two", u"Three"), EAssertionFailed);
    EXPECT_EQ(FullNames(l), (std::vector<WideString>{u"One"}));
}

TEST(SheetNameList, MakeValidSheetName) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u""},
        {u"Plain name", u"Plain name"},
        {u"a/b:c", u"a_b.c"},
        {u"/\\?[]*:", u"______."},
        {u"It's 'quoted'", u"It's 'quoted'"},
        {u"1234567890123456789012345678901234567890", u"1234567890123456789012345678901"},
        {u"::::::::::::::::::::::::::::::::::::", u"..............................."},
        {u"\u041c\u043e\u0441\u043a\u0432\u0430?", u"\u041c\u043e\u0441\u043a\u0432\u0430_"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(TSheetNameList::MakeValidSheetName(in), want) << ToUtf8(in);
}

TEST(RangeNames, IsValidRangeName) {
    struct Case {
        std::u16string name;
        bool valid;
        bool builtIn;
    };
    // A1, AB12 and IV65536 are refused because they read as cells, in either letter case; ABC12
    // passes, as BIFF8 columns end at IV. The longest name accepted has 254 characters. A single
    // character with code 0, 6 or 13 counts as a built-in name, while 14 is refused.
    const Case cases[] = {
        {u"", false, false},
        {u"R", false, false},
        {u"r", false, false},
        {u"A1", false, false},
        {u"AB12", false, false},
        {u"IV65536", false, false},
        {u"a1", false, false},
        {u"ABC12", true, false},
        {u"A1B", true, false},
        {u"AB", true, false},
        {u"A", true, false},
        {u"C", true, false},
        {u"_x", true, false},
        {u"\\x", true, false},
        {u"Total", true, false},
        {u"Sales_2024", true, false},
        {u"Total?", true, false},
        {u"x\u00b5", true, false},
        {u"\u041c\u043e\u0441\u043a\u0432\u0430", true, false},
        {u"a.b", false, false},
        {u"a b", false, false},
        {u"a/b", false, false},
        {u"a:b", false, false},
        {u"a@b", false, false},
        {u"a[b", false, false},
        {u"a~b", false, false},
        {u"a\u00a0b", false, false},
        {u"a\u00a7b", false, false},
        {u"1abc", false, false},
        {u"?abc", false, false},
        {std::u16string(254, u'x'), true, false},
        {std::u16string(255, u'x'), false, false},
        {std::u16string(1, u'\x06'), true, true},
        {std::u16string(1, u'\x0d'), true, true},
        {std::u16string(1, u'\x00'), true, true},
        {std::u16string(1, u'\x0e'), false, false},
    };
    for (const Case& c : cases) {
        // The flags are passed by reference. The starting bit 0x0100 must survive each call, and a
        // built-in name adds 0x20 to it, giving 0x0120. A refused name leaves the value as it was.
        int32_t flags = 0x0100;
        EXPECT_EQ(TWorkbookGlobals::IsValidRangeName(c.name, flags), c.valid) << ToUtf8(c.name);
        EXPECT_EQ(flags, c.builtIn ? 0x0120 : 0x0100) << ToUtf8(c.name);
    }
}

}  // namespace
}  // namespace zoz::test
