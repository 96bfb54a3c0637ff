/*
 * Checks how a block of table cells becomes clipboard text and how a rich text is reduced to its
 * visible characters. FillOutput writes each cell's own coordinates into it, so an expected string
 * shows which cells were read and in what order. The tests go from the layout of a selection,
 * through the table bounds, to the quoting of single cells and the rich text conversion by itself.
 */
#include <gtest/gtest.h>

#include "TClipboardText.h"
#include "TRichText.h"

using namespace tower2pad;

namespace {

// The output table of the window with "c,r" in the cells of rows 3 to 5
// and columns 1 to 3.
void FillOutput(TCellTable& t) {
    for (int r = 3; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c) {
            // Column first, in the order of the SetCells arguments: "2,4" is column 2, row 4.
            const std::string s = std::to_string(c) + "," + std::to_string(r);
            t.SetCells(c, r, std::u16string(s.begin(), s.end()));
        }
}

struct TOutputTable : TCellTable {
    TOutputTable() : TCellTable({10, 200, 1, 3}) { FillOutput(*this); }
};

}  // namespace

TEST(ClipboardText, ATwoByTwoSelectionEndsEveryLineWithCrLf) {
    TOutputTable t;
    t.SelectRange(1, 3, 2, 4);
    EXPECT_EQ(SelectionText(t), u"1,3\t2,3\r\n1,4\t2,4\r\n");
    t.SelectRange(2, 4, 1, 3);  // dragged the other way
    EXPECT_EQ(SelectionText(t), u"1,3\t2,3\r\n1,4\t2,4\r\n");
}

// CR LF appears only when the selection spans several rows, and then it also follows the last one:
// rows 3 to 5 of one column give three line ends.
TEST(ClipboardText, OneCellOrOneRowGetsNoLineEnd) {
    TOutputTable t;
    t.SetCurrentCell(3, 5);
    EXPECT_EQ(SelectionText(t), u"3,5");
    t.SelectRange(1, 5, 3, 5);
    EXPECT_EQ(SelectionText(t), u"1,5\t2,5\t3,5");
    t.SelectRange(2, 3, 2, 5);
    EXPECT_EQ(SelectionText(t), u"2,3\r\n2,4\r\n2,5\r\n");
    t.SetCurrentCell(7, 9);
    EXPECT_EQ(SelectionText(t), u"");
}

TEST(ClipboardText, CellsOutsideTheBoundsAreNotCopied) {
    TOutputTable t;
    t.SetCells(10, 3, u"hidden column");
    t.SetCells(1, 200, u"hidden row");
    // Clipped to the bounds, this leaves columns 8 and 9 of row 199: two empty cells with one tab
    // between them, and no line end for a single row.
    EXPECT_EQ(RangeText(t, {8, 199, 12, 203}), u"\t");
    EXPECT_EQ(RangeText(t, {10, 200, 12, 203}), u"");
    TCellTable headersOnly({3, 3, 1, 3});
    EXPECT_EQ(SelectionText(headersOnly), u"");
}

// A text with a tab, quote or line end is put in quotes, its own quotes are doubled, and CR LF or
// a lone CR becomes LF. A single quote character thus gives four.
TEST(ClipboardText, TextsWithLineEndsTabsOrQuotesAreQuotedAndRichTextsBecomePlain) {
    struct Case {
        std::u16string cell, clipboard;
    };
    const Case cases[] = {
        {u"plain", u"plain"},
        {u"", u""},
        {u"two words, 1.5 kN; (*) |-", u"two words, 1.5 kN; (*) |-"},
        {u"KA\r\nBA", u"\"KA\nBA\""},  // CR LF is one line end
        {u"a\tb", u"\"a\tb\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"\"", u"\"\"\"\""},
        {u"a\nb", u"\"a\nb\""},
        {u"a\rb", u"\"a\nb\""},
        {u"a\r\rb\n\nc\n\rd", u"\"a\n\nb\n\nc\n\nd\""},  // LF CR is two line ends
        {u"\r\nend\r\n", u"\"\nend\n\""},
        {u"{\\rtf1\\ansi {\\b bold} text}", u"bold text"},
        {u"{\\rtf1 one\\par two\\par}", u"\"one\ntwo\""},
        {u"{\\rtf1 a\\tab b}", u"\"a\tb\""},
        {u"x {\\b y}", u"x {\\b y}"},  // not a rich text after all
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardCellText(c.cell), c.clipboard) << std::string(c.cell.begin(), c.cell.end());
    TOutputTable t;
    t.SetCells(1, 3, u"line 1\r\nline 2");
    t.SetCells(2, 4, u"tab\there");
    t.SelectRange(1, 3, 2, 4);
    EXPECT_EQ(SelectionText(t), u"\"line 1\nline 2\"\t2,3\r\n1,4\t\"tab\there\"\r\n");
}

TEST(RichText, KeepsTheVisibleTextOfRealDocuments) {
    struct Case {
        std::u16string rtf, plain;
    };
    const Case cases[] = {
        // As a Windows rich edit control writes it, Bulgarian code page.
        {u"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Tahoma;}}"
         u"{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\cf1\\lang1026\\f0\\fs16 "
         u"\\'ce\\'ef\\'ee\\'f0\\'e0 1\\cf0\\par\r\n}",
         u"Опора 1"},
        {u"{\\rtf1\\ansi caf\\'e9 \\'80 \\'96}", u"café € –"},
        {u"{\\rtf1\\ansi\\uc1 \\u1054?\\u-1?x}", u"О\xFFFFx"},
        {u"{\\rtf1\\ansi\\uc0 \\u1054\\u1055 z}", u"ОПz"},
        {u"{\\rtf1\\ansi\\uc2 \\u1054\\'3f\\'3fy}", u"Оy"},
        {u"{\\rtf1 a\\tab b\\line c\\~d\\{e\\}\\\\}", u"a\tb\rc\u00A0d{e}\\"},
        {u"{\\rtf1{\\*\\generator Riched20;}{\\info{\\title T}}{\\pict 0102}text}", u"text"},
        {u"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}}", u"shown"},
        {u"{\\rtf1 \\ldblquote q\\rdblquote  \\endash  unbalanced", u"\u201Cq\u201D \u2013 unbalanced"},
        {u"{\\rtf1 trailing\\", u"trailing"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichTextToPlainText(c.rtf), c.plain);
    EXPECT_EQ(RichTextToPlainText(u"not {\\rtf"), u"not {\\rtf");
}
