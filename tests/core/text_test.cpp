/*
 * Checks conversions between UTF-16, 8-bit characters and UTF-8, along with upper-casing and
 * column names. Most inputs have fixed results, but AppendUtf8 and EqualUpperCase run over pairs
 * of texts and are measured against ToUtf8 and UpperCase, which have tests of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zozUCoreMessages.h"

using namespace zoz;

TEST(TextConversions, NeedsWideOnlyAbove255) {
    EXPECT_FALSE(NeedsWideChars(u""));
    EXPECT_FALSE(NeedsWideChars(u"caf\u00E9\u00FF"));
    EXPECT_TRUE(NeedsWideChars(u"abc\u0100"));
    EXPECT_TRUE(NeedsWideChars(u"Опора"));
}

TEST(TextConversions, StoringAs8BitWritesQuestionMarksForWideCharacters) {
    // Four characters go in at offset 1 of six bytes; the 0xEE at either end shows that nothing
    // around them is written.
    std::vector<uint8_t> d(6, 0xEE);
    StoreNarrow(d, 1, u"a\u0416\u00E9b");
    EXPECT_EQ(d, (std::vector<uint8_t>{0xEE, 'a', '?', 0xE9, 'b', 0xEE}));
    EXPECT_EQ(WidenBytes(std::span<const uint8_t>(d).subspan(1, 4)), u"a?\u00E9b");
    EXPECT_THROW(StoreNarrow(d, 4, u"abc"), Exception);
}

TEST(TextConversions, NarrowingKeepsTheLowByte) {
    // U+0141 loses its high byte and becomes 0x41, the letter A, where StoreNarrow would write a
    // question mark.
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

// Texts of every kind of character the conversions treat apart: ASCII runs,
// two- and three-byte characters, surrogate pairs, lone surrogates.
const std::vector<std::u16string> kMixedTexts{
    u"", u"plain ascii 12.50", u"Опора №1", u"\u00E9t\u00E9", u"\U0001F600 pair", std::u16string(1, u'\xD800') + u"x",
    std::u16string(1, u'\xDC00'), u"tail \xD83D", u"ΑΒΓ αβγ", u"MIXED mixed Ωω"};

TEST(TextConversions, AppendingUtf8GivesTheConversionOfTheWholeAfterWhatWasThere) {
    for (const std::u16string& a : kMixedTexts) {
        for (const std::u16string& b : kMixedTexts) {
            std::string out = "before";
            AppendUtf8(out, a);
            // The tab keeps a high surrogate at the end of a from pairing with a low one at the
            // start of b: D83D and DC00 would be one character in the joined text but two lone
            // halves when appended apart.
            AppendUtf8(out, u"\t");
            AppendUtf8(out, b);
            EXPECT_EQ(out, "before" + ToUtf8(a + u"\t" + b));
        }
    }
}

TEST(TextConversions, EqualUpperCaseComparesTheUpperCasedTexts) {
    std::vector<std::u16string> texts = kMixedTexts;
    // Adds pairs that differ as written yet compare equal. The loop walks kMixedTexts because
    // push_back may move the elements of texts.
    for (const std::u16string& t : kMixedTexts) texts.push_back(UpperCase(t));
    for (const std::u16string& a : texts)
        for (const std::u16string& b : texts)
            EXPECT_EQ(EqualUpperCase(a, b), UpperCase(a) == UpperCase(b)) << ToUtf8(a) << " / " << ToUtf8(b);
}

TEST(ColumnLettersTest, SpreadsheetNaming) {
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"}, {53, u"BA"}, {256, u"IV"}, {702, u"ZZ"}, {703, u"AAA"},
    };
    for (const auto& [n, letters] : cases) EXPECT_EQ(ColumnLetters(n), letters) << n;
    EXPECT_EQ(ColumnLetters(0), u"");
}
