// Where grid cells lie in the viewport, and how the replace search walks a
// table.
#include <gtest/gtest.h>

#include "TGridGeometry.h"
#include "TGridSearch.h"

using namespace tower2pad;

namespace {

// Checks the grid's geometry and its replace search directly on tables, without a window. The
// geometry turns column and row numbers into viewport pixels and back; its tests share a fixture
// that is built afresh for each test, and a changed row height goes through Rebuild before
// positions are asked for. The search is begun with Start, which takes a scope and a direction,
// and then FindNext hands out one matching cell at a time until it returns nullopt. Matching and
// replacing are tested apart from that walk, as plain functions on strings.
TSearchOptions Options(bool caseSensitive, bool wholeWords, bool fromFirstChar, bool ignoreHtml) {
    TSearchOptions o;
    o.CaseSensitive = caseSensitive;
    o.WholeWords = wholeWords;
    o.MatchFromFirstChar = fromFirstChar;
    o.IgnoreHtmlTags = ignoreHtml;
    return o;
}

// 10 columns of 64, 200 rows of 22 with 2 header columns and 3 header rows;
// row 10 is 50 high and column 4 is 100 wide.
struct GeometryTest : ::testing::Test {
    void SetUp() override {
        table.SetRowHeights(10, 50);
        table.SetColWidths(4, 100);
        geometry.Rebuild(table);
    }
    TCellTable table{{10, 200, 2, 3}};
    TGridGeometry geometry;
};

}  // namespace

TEST_F(GeometryTest, HeadersStayInPlaceWhileTheBodyScrollsByWholeCells) {
    EXPECT_EQ(geometry.FixedWidth(), 128);
    EXPECT_EQ(geometry.FixedHeight(), 66);
    // Unscrolled, columns 2 to 4 lie between the headers and column 5, which gives x 356; rows 3
    // to 9 and the tall row 10 lie above row 11, which gives y 270.
    EXPECT_EQ(geometry.CellRect(5, 11), QRect(128 + 64 + 64 + 100, 66 + 7 * 22 + 50, 64, 22));
    geometry.SetTopRow(10);
    geometry.SetLeftCol(4);
    EXPECT_EQ(geometry.CellRect(0, 0), QRect(0, 0, 64, 22));
    EXPECT_EQ(geometry.CellRect(1, 10), QRect(64, 66, 64, 50));   // header column, scrolled row
    EXPECT_EQ(geometry.CellRect(4, 2), QRect(128, 44, 100, 22));  // header row, scrolled column
    EXPECT_EQ(geometry.CellRect(5, 11), QRect(228, 116, 64, 22));
    EXPECT_EQ(geometry.ColAt(10), 0);
    EXPECT_EQ(geometry.ColAt(130), 4);
    EXPECT_EQ(geometry.ColAt(229), 5);
    EXPECT_EQ(geometry.RowAt(50), 2);
    EXPECT_EQ(geometry.RowAt(70), 10);
    EXPECT_EQ(geometry.RowAt(117), 11);
    EXPECT_EQ(geometry.ColAt(100000), -1);
    EXPECT_EQ(geometry.RowAt(-1), -1);
    // A range whose base has scrolled away starts above the body.
    EXPECT_EQ(geometry.RangeRect({3, 9, 3, 3}, true, true), QRect(128 - 64, 66 - 22, 64 + 100 + 64, 22 + 50 + 22));
}

TEST_F(GeometryTest, ScrollingStopsWhenTheLastRowAndColumnAreInView) {
    const int height = 581, width = 538;
    // Below the headers 515 pixels remain, room for 23 rows of 22, so the result is row 177: the
    // table then ends at 66 + 506 = 572, while starting one row earlier would end it at 594.
    const int maxTop = geometry.MaxTopRow(height);
    geometry.SetTopRow(maxTop);
    EXPECT_EQ(geometry.LastVisibleRow(height), 199);
    EXPECT_LE(geometry.RowY(200, true), height);
    geometry.SetTopRow(maxTop - 1);
    EXPECT_GT(geometry.RowY(200, true), height);
    const int maxLeft = geometry.MaxLeftCol(width);
    geometry.SetLeftCol(maxLeft);
    EXPECT_LE(geometry.ColX(10, true), width);
    geometry.SetLeftCol(maxLeft - 1);
    EXPECT_GT(geometry.ColX(10, true), width);
    geometry.SetTopRow(100000);
    EXPECT_EQ(geometry.TopRow(), 199);
    geometry.SetTopRow(0);
    EXPECT_EQ(geometry.TopRow(), 3);
}

TEST_F(GeometryTest, EnsureVisibleScrollsAsLittleAsNeeded) {
    const int height = 200, width = 300;
    geometry.EnsureVisible(2, 3, width, height);
    EXPECT_EQ(geometry.TopRow(), 3);
    // The body is 134 pixels high and holds six whole rows, so row 50 comes in at the bottom with
    // row 45 on top.
    geometry.EnsureVisible(2, 50, width, height);
    EXPECT_LE(geometry.RowY(51, true), height);
    EXPECT_GT(geometry.RowY(51, true), height - 22);  // the last whole row
    EXPECT_GE(geometry.RowY(50, true), geometry.FixedHeight());
    const int top = geometry.TopRow();
    geometry.EnsureVisible(2, top + 1, width, height);
    EXPECT_EQ(geometry.TopRow(), top);
    geometry.EnsureVisible(2, 4, width, height);
    EXPECT_EQ(geometry.TopRow(), 4);
    geometry.EnsureVisible(9, 4, width, height);
    EXPECT_LE(geometry.ColX(10, true), width);
    EXPECT_GE(geometry.ColX(9, true), geometry.FixedWidth());
    // A row taller than the body gets the top.
    table.SetRowHeights(60, 500);
    geometry.Rebuild(table);
    geometry.EnsureVisible(2, 60, width, height);
    EXPECT_EQ(geometry.TopRow(), 60);
}

TEST_F(GeometryTest, TablesWithoutBodyCellsHaveNoVisibleBody) {
    TCellTable headersOnly({2, 3, 2, 3});
    TGridGeometry g;
    g.Rebuild(headersOnly);
    EXPECT_EQ(g.LastVisibleRow(500), g.TopRow() - 1);
    EXPECT_EQ(g.MaxTopRow(500), 3);
    TCellTable empty({0, 0, 0, 0});
    // The same geometry is used again, so the header columns of the previous table must be gone;
    // otherwise pixel 5 would still lie in column 0.
    g.Rebuild(empty);
    EXPECT_EQ(g.ColAt(5), -1);
    EXPECT_EQ(g.RowAt(5), -1);
    EXPECT_EQ(g.FixedWidth(), 0);
}

// --- the replace search --------------------------------------------------------

TEST(GridSearch, VisitsEachMergedRangeOnceAndSkipsHeadersAndEmptyTexts) {
    TCellTable t({6, 8, 1, 2});
    t.SetCells(2, 3, u"x1");
    t.Merge(2, 3, 2, 2);  // four cells, one text
    t.SetCells(0, 5, u"x header");
    t.SetCells(4, 6, u"X2");
    TGridSearch search;
    search.Start(t, TSearchScope::AllCells, TSearchDirection::LeftToRight);
    // Empty braces give the default options, which ignore case: the small x also finds X2 in the
    // next call.
    EXPECT_EQ(search.FindNext(t, QStringLiteral("x"), {}), (std::pair{2, 3}));
    EXPECT_EQ(search.FindNext(t, QStringLiteral("x"), {}), (std::pair{4, 6}));
    EXPECT_EQ(search.FindNext(t, QStringLiteral("x"), {}), std::nullopt);
    // Running out of cells does not end the search by itself.
    EXPECT_TRUE(search.Running());
    // The walk starts afresh so that the nullopt below comes from the empty text and not from a
    // walk already at its end.
    search.Start(t, TSearchScope::AllCells, TSearchDirection::TopToBottom);
    EXPECT_EQ(search.FindNext(t, QString(), {}), std::nullopt);  // an empty text matches nothing
}

TEST(GridSearch, TheScopeIsFixedWhenTheSearchStarts) {
    TCellTable t({6, 8, 1, 2});
    for (int r = 2; r < 8; ++r) t.SetCells(3, r, u"*");
    // Left, top, right, bottom: only rows 4 and 5 of the six rows holding a star are selected.
    t.SelectRange(3, 4, 3, 5);
    TGridSearch search;
    search.Start(t, TSearchScope::SelectedCells, TSearchDirection::TopToBottom);
    ASSERT_EQ(search.FindNext(t, QStringLiteral("*"), {}), (std::pair{3, 4}));
    t.SetCurrentCell(3, 4);  // as the replace loop does: the selection shrinks to the found cell
    EXPECT_EQ(search.FindNext(t, QStringLiteral("*"), {}), (std::pair{3, 5}));
    // Rows 6 and 7 hold a star too, but they were not selected at Start.
    EXPECT_EQ(search.FindNext(t, QStringLiteral("*"), {}), std::nullopt);
}

TEST(GridSearch, MatchingAndReplacingRules) {
    struct Case {
        QString text, find;
        TSearchOptions options;
        bool matches;
    };
    // The star and the bar are ordinary characters here, not patterns: with whole words on, a star
    // inside a*b does not count, while a star alone does. Ignoring tags reduces the bar between b
    // tags to the bar itself, so it matches as a whole, and a b that occurs only in the tags is
    // not found.
    const Case cases[] = {
        {QStringLiteral("Опора 1"), QStringLiteral("опора"), {}, true},
        {QStringLiteral("Опора 1"), QStringLiteral("опора"), Options(true, false, false, false), false},
        {QStringLiteral("a*b"), QStringLiteral("*"), Options(false, true, false, false), false},
        {QStringLiteral("*"), QStringLiteral("*"), Options(false, true, false, false), true},
        {QStringLiteral("x|"), QStringLiteral("|"), Options(false, false, true, false), false},
        {QStringLiteral("|x"), QStringLiteral("|"), Options(false, false, true, false), true},
        {QStringLiteral("<b>|</b>"), QStringLiteral("|"), Options(false, true, false, true), true},
        {QStringLiteral("<b>|</b>"), QStringLiteral("b"), Options(false, false, false, true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(CellMatches(c.text, c.find, c.options), c.matches) << c.text.toStdString();
    EXPECT_EQ(ReplaceOccurrences(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("-")), QStringLiteral("a-b-c"));
    // The two characters are replaced as one unit, and an empty replacement deletes them.
    EXPECT_EQ(ReplaceOccurrences(QStringLiteral("1|-2|-"), QStringLiteral("|-"), QString()), QStringLiteral("12"));
    // An empty search text must leave the text alone, since it would otherwise fit at every
    // position.
    EXPECT_EQ(ReplaceOccurrences(QStringLiteral("abc"), QString(), QStringLiteral("z")), QStringLiteral("abc"));
}
