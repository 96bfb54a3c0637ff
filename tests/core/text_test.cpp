#include <gtest/gtest.h>

#include "zozUCoreMessages.h"

using namespace zoz;

TEST(TextConversions, NeedsWideOnlyAbove255) {
    EXPECT_FALSE(NeedsWideChars(u""));
    EXPECT_FALSE(NeedsWideChars(u"caf\u00E9\u00FF"));
    EXPECT_TRUE(NeedsWideChars(u"abc\u0100"));
    EXPECT_TRUE(NeedsWideChars(u"Опора"));
}

TEST(TextConversions, StoringAs8BitWritesQuestionMarksForWideCharacters) {
    std::vector<uint8_t> d(6, 0xEE);
    StoreNarrow(d, 1, u"a\u0416\u00E9b");
    EXPECT_EQ(d, (std::vector<uint8_t>{0xEE, 'a', '?', 0xE9, 'b', 0xEE}));
    EXPECT_EQ(WidenBytes(std::span<const uint8_t>(d).subspan(1, 4)), u"a?\u00E9b");
    EXPECT_THROW(StoreNarrow(d, 4, u"abc"), Exception);
}

TEST(TextConversions, NarrowingKeepsTheLowByte) {
    EXPECT_EQ(NarrowLowBytes(u"A\u00E9\u0141"), std::string("A\xE9\x41"));
}

TEST(TextConversions, Utf8RoundTripAndRepair) {
    const std::u16string text = u"Опора №1 \U0001F600 \u00E9";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"Я"), "\xD0\xAF");
    EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextConversions, UpperCaseFollowsUnicode) {
    EXPECT_EQ(UpperCase(u"sheet1"), u"SHEET1");
    EXPECT_EQ(UpperCase(u"опора r1"), u"ОПОРА R1");
    EXPECT_EQ(UpperCase(u"\u00E9t\u00E9"), u"\u00C9T\u00C9");
    EXPECT_EQ(UpperCase(u"\u03B1\u03B2"), u"\u0391\u0392");
}

TEST(ColumnLettersTest, SpreadsheetNaming) {
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"}, {53, u"BA"}, {256, u"IV"}, {702, u"ZZ"}, {703, u"AAA"},
    };
    for (const auto& [n, letters] : cases) EXPECT_EQ(ColumnLetters(n), letters) << n;
    EXPECT_EQ(ColumnLetters(0), u"");
}
