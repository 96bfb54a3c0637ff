// The replace search: which cells it visits in what order, how a text
// matches and how it is replaced, and the cleaning of a converted table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TConversion.h"
#include "TTextReplace.h"

using namespace tower2pad;

namespace {

// FindInFixedCells is not among the parameters and keeps its default, so searches with these
// options stay out of the header cells.
TSearchOptions Options(bool caseSensitive, bool wholeWords, bool fromFirstChar, bool ignoreHtml) {
    TSearchOptions o;
    o.CaseSensitive = caseSensitive;
    o.WholeWords = wholeWords;
    o.MatchFromFirstChar = fromFirstChar;
    o.IgnoreHtmlTags = ignoreHtml;
    return o;
}

// Collects the hits of a single search until FindNext returns nothing. The loop ends because each
// call goes on after the cell found before, without any change to the table.
std::vector<std::pair<int, int>> AllFound(const TCellTable& t, TSearchScope scope, TSearchDirection direction,
                                          std::u16string_view find) {
    TGridSearch search;
    search.Start(t, scope, direction);
    std::vector<std::pair<int, int>> cells;
    while (const auto cell = search.FindNext(t, find, {})) cells.push_back(*cell);
    return cells;
}

}  // namespace

TEST(GridSearch, VisitsEachMergedRangeOnceAndSkipsHeadersAndEmptyTexts) {
    TCellTable t({6, 8, 1, 2});
    t.SetCells(2, 3, u"x1");
    // The merge covers columns 2 and 3 of rows 3 and 4. It has to be reported once, by its top
    // left cell.
    t.Merge(2, 3, 2, 2);  // four cells, one text
    t.SetCells(0, 5, u"x header");
    t.SetCells(4, 6, u"X2");
    t.SetCells(3, 9, u"x hidden");  // outside the bounds
    TGridSearch search;
    search.Start(t, TSearchScope::AllCells, TSearchDirection::LeftToRight);
    EXPECT_EQ(search.FindNext(t, u"x", {}), (std::pair{2, 3}));
    EXPECT_EQ(search.FindNext(t, u"x", {}), (std::pair{4, 6}));
    EXPECT_EQ(search.FindNext(t, u"x", {}), std::nullopt);
    // Reaching the end does not stop the search: it still counts as running after FindNext has
    // returned nothing.
    EXPECT_TRUE(search.Running());
    search.Start(t, TSearchScope::AllCells, TSearchDirection::TopToBottom);
    EXPECT_EQ(search.FindNext(t, u"", {}), std::nullopt);  // an empty text matches nothing
}

TEST(GridSearch, TheScopeIsFixedWhenTheSearchStarts) {
    TCellTable t({6, 8, 1, 2});
    for (int r = 2; r < 8; ++r) t.SetCells(3, r, u"*");
    // The arguments are column, row, column, row, so this selects rows 4 and 5 of column 3 out of
    // the six filled rows.
    t.SelectRange(3, 4, 3, 5);
    TGridSearch search;
    search.Start(t, TSearchScope::SelectedCells, TSearchDirection::TopToBottom);
    ASSERT_EQ(search.FindNext(t, u"*", {}), (std::pair{3, 4}));
    t.SetCurrentCell(3, 4);  // as the replace loop does: the selection shrinks to the found cell
    EXPECT_EQ(search.FindNext(t, u"*", {}), (std::pair{3, 5}));
    EXPECT_EQ(search.FindNext(t, u"*", {}), std::nullopt);
}

TEST(GridSearch, DirectionsWalkColumnsOrRowsFromEitherEnd) {
    TCellTable t({4, 4, 0, 0});
    // Cells (1, 0) and (0, 1) tell the directions apart: column by column (0, 1) comes first, row
    // by row (1, 0) does.
    for (auto [c, r] : {std::pair{1, 0}, {0, 1}, {1, 1}, {3, 2}}) t.SetCells(c, r, u"*");
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(AllFound(t, TSearchScope::AllCells, TSearchDirection::TopToBottom, u"*"),
              (P{{0, 1}, {1, 0}, {1, 1}, {3, 2}}));
    EXPECT_EQ(AllFound(t, TSearchScope::AllCells, TSearchDirection::LeftToRight, u"*"),
              (P{{1, 0}, {0, 1}, {1, 1}, {3, 2}}));
    // The two backward directions give exactly the reversed lists of TopToBottom and LeftToRight,
    // so the order within a column or row is reversed too.
    EXPECT_EQ(AllFound(t, TSearchScope::AllCells, TSearchDirection::BottomToTop, u"*"),
              (P{{3, 2}, {1, 1}, {1, 0}, {0, 1}}));
    EXPECT_EQ(AllFound(t, TSearchScope::AllCells, TSearchDirection::RightToLeft, u"*"),
              (P{{3, 2}, {1, 1}, {0, 1}, {1, 0}}));
    // The current cell picks the column or row for the narrower scopes, so it has to be set before
    // the search starts.
    t.SetCurrentCell(1, 1);
    EXPECT_EQ(AllFound(t, TSearchScope::CurrentColumn, TSearchDirection::TopToBottom, u"*"), (P{{1, 0}, {1, 1}}));
    EXPECT_EQ(AllFound(t, TSearchScope::CurrentRow, TSearchDirection::TopToBottom, u"*"), (P{{0, 1}, {1, 1}}));
}

TEST(TextMatching, OptionsDecideWhatMatches) {
    struct Case {
        std::u16string text, find;
        TSearchOptions options;
        bool matches;
    };
    // WholeWords asks for the whole cell text to equal the search text, still ignoring case unless
    // told otherwise: "*" does not match "a*b". Ignoring tags removes them before this comparison,
    // so "<b>|</b>" counts as "|" and the letter b inside the tags is not found.
    const Case cases[] = {
        {u"Опора 1", u"опора", {}, true},  // Cyrillic letters fold too
        {u"Опора 1", u"опора", Options(true, false, false, false), false},
        {u"\u03A3\u039F\u03A6\u039F\u03A3", u"\u03C3\u03BF\u03C6\u03BF\u03C2", {}, true},  // final sigma meets sigma
        {u"a*b", u"*", Options(false, true, false, false), false},
        {u"*", u"*", Options(false, true, false, false), true},
        {u"Ab", u"aB", Options(false, true, false, false), true},
        {u"x|", u"|", Options(false, false, true, false), false},
        {u"|x", u"|", Options(false, false, true, false), true},
        {u"<b>|</b>", u"|", Options(false, true, false, true), true},
        {u"<b>|</b>", u"b", Options(false, false, false, true), false},
        {u"<b>|</b>", u"b", {}, true},
        {u"1 < 2", u"2", Options(false, true, false, true), false},  // no closing ">": nothing is a tag
        {u"1 < 2", u"< 2", Options(false, false, false, true), true},
        {u"", u"", {}, false},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so subtracting the array's start gives
        // the index of the failing case.
        EXPECT_EQ(CellMatches(c.text, c.find, c.options), c.matches) << "case " << (&c - cases);
    }
}

TEST(TextMatching, ReplacingIgnoresCaseAndTakesOccurrencesLeftToRight) {
    EXPECT_EQ(ReplaceOccurrences(u"aXbxc", u"x", u"-"), u"a-b-c");
    EXPECT_EQ(ReplaceOccurrences(u"1|-2|-", u"|-", u""), u"12");
    // An empty search text leaves the input unchanged; it does not match between the characters.
    EXPECT_EQ(ReplaceOccurrences(u"abc", u"", u"z"), u"abc");
    EXPECT_EQ(ReplaceOccurrences(u"aaa", u"aa", u"b"), u"ba");  // no overlapping occurrences
    EXPECT_EQ(ReplaceOccurrences(u"Възел ВЪЗЕЛ", u"възел", u"node"), u"node node");
    EXPECT_EQ(ReplaceOccurrences(u"**", u"*", u"0*"), u"0*0*");  // the replacement is not searched again
}

TEST(ReplaceLoop, ReplaceAllCleansTheBodyAndLeavesHeadersAndHiddenCells) {
    TCellTable t(OutputTableShape);
    t.SetCells(1, 1, u"N*");     // header row
    t.SetCells(0, 7, u"|-");     // header column
    t.SetCells(1, 3, u"*");
    t.SetCells(2, 3, u"12.5*");
    t.SetCells(3, 4, u"|-3.2");
    t.SetCells(5, 6, u"1|-2|");
    t.SetCells(2, 250, u"*");    // below RowCount: not shown, not searched
    // The result counts cells, here (1, 3) and (2, 3). The star becomes a digit, so "12.5*" turns
    // into "12.50" and keeps its value. The header row and row 250 also hold a star but are not
    // counted.
    const int found = ReplaceAll(t, {std::u16string(RemoveStarPreset.Find), std::u16string(RemoveStarPreset.Replacement), {}});
    EXPECT_EQ(found, 2);
    EXPECT_EQ(t.Cells(1, 3), u"0");
    EXPECT_EQ(t.Cells(2, 3), u"12.50");
    EXPECT_EQ(t.Cells(1, 1), u"N*");
    EXPECT_EQ(t.Cells(2, 250), u"*");
    // The presets must run in their given order. If "|" were removed before "|-", then "|-3.2"
    // would become "-3.2" and "1|-2|" would become "1-2", changing the numbers.
    for (const TReplacePreset& p : CleaningReplacements)
        ReplaceAll(t, {std::u16string(p.Find), std::u16string(p.Replacement), {}});
    EXPECT_EQ(t.Cells(3, 4), u"3.2");  // "|-" went first: no "-" is left of the marker
    EXPECT_EQ(t.Cells(5, 6), u"12");
    EXPECT_EQ(t.Cells(0, 7), u"|-");
    EXPECT_EQ(ReplaceAll(t, {u"*", u"0", {}}), 0);
    // With header cells searched, the header column is cleaned as well.
    TSearchOptions fixed;
    fixed.FindInFixedCells = true;
    EXPECT_EQ(ReplaceAll(t, {u"|-", u"", fixed}), 1);
    EXPECT_EQ(t.Cells(0, 7), u"");
}

TEST(ReplaceLoop, TheConfirmationSkipsOrStopsAndTheSearchGoesOnFromThere) {
    TCellTable t({4, 6, 0, 0});
    for (int r = 0; r < 4; ++r) t.SetCells(1, r, u"a*");
    TGridSearch search;
    search.Start(t, TSearchScope::AllCells, TSearchDirection::TopToBottom);
    std::vector<std::pair<int, int>> asked;
    // The answers are taken from the front, one for each question. The third one stops the search,
    // so the list is never asked for a fourth.
    std::vector<TReplaceAnswer> answers{TReplaceAnswer::Replace, TReplaceAnswer::Skip, TReplaceAnswer::Stop};
    const auto confirm = [&](int col, int row) {
        asked.emplace_back(col, row);
        EXPECT_EQ(t.Col(), col);  // the found cell is the current cell when asked
        EXPECT_EQ(t.RowEx(), row);
        const TReplaceAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    const TReplaceText text{u"*", u"0", {}};
    TReplaceResult r = ReplaceFound(t, search, text, confirm);
    EXPECT_TRUE(r.Stopped);
    // Found counts the cells that were found, whatever the answer: one replaced, one skipped and
    // one at which the search stopped.
    EXPECT_EQ(r.Found, 3);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(t.Cells(1, 0), u"a0");
    EXPECT_EQ(t.Cells(1, 1), u"a*");
    EXPECT_EQ(t.Cells(1, 2), u"a*");
    // Without a confirmation each found cell is replaced. The same search object remembers its
    // place, so row 2 is passed over and keeps its star, and only row 3 is left to find.
    r = ReplaceFound(t, search, text);  // goes on after the cell it stopped at
    EXPECT_FALSE(r.Stopped);
    EXPECT_EQ(r.Found, 1);
    EXPECT_EQ(t.Cells(1, 2), u"a*");
    EXPECT_EQ(t.Cells(1, 3), u"a0");
    EXPECT_EQ(t.Col(), 1);
    EXPECT_EQ(t.RowEx(), 3);
}
