/*
 * Exercises TCellTable through its public calls, which take the column before the row, and checks
 * what callers can read back. Texts are kept for cells inside and outside the bounds, merged
 * ranges redirect reads and writes to their base cell, and row operations must carry texts,
 * heights, styles and merges together without showing hidden content. Later tests cover sizes,
 * layered appearance, the current cell with its selection, and the change callback with its nested
 * update brackets. Tests build their own tables; the shared allocation counter is compared only
 * across a stretch of reads.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CellTableTestText.h"
#include "TCellTable.h"

using namespace tower2pad;
using namespace celltabletest;

// Every allocation of the test executable; see allocation_counter.cpp.
extern long long AllocationCount;

namespace {

// Writes "c,r" into every cell of the bounds.
void FillCoordinates(TCellTable& t) {
    // Each text names the cell it was written to, so after rows move a test can tell where a text
    // came from. Only the bounds at the time of the call are filled.
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount(); ++c) t.SetCells(c, r, U(std::to_string(c) + "," + std::to_string(r)));
}

}  // namespace

// --- texts and bounds --------------------------------------------------------

TEST(CellTableTexts, NeverWrittenCellsAreEmptyAndReadingThemAllocatesNothing) {
    TCellTable t({10, 65536, 1, 3});
    t.SetCells(4, 100, u"x");
    // The count is taken after the one write, so only the reads below are measured.
    const long long before = AllocationCount;
    size_t total = 0;
    // Steps of 7 visit rows 98 and 105 but not row 100, so the only text is skipped and the total
    // length stays 0. The two reads after the loop lie outside the bounds and must not allocate
    // either.
    for (int r = 0; r < 65536; r += 7)
        for (int c = 0; c < 10; ++c) total += t.Cells(c, r).size();
    total += t.Cells(-5, -5).size() + t.Cells(100000, 100000).size();
    EXPECT_EQ(AllocationCount, before);
    EXPECT_EQ(total, 0u);
}

TEST(CellTableTexts, KeepsUnicodeTextsOfAnyLengthPerCell) {
    TCellTable t({3, 3});
    const std::u16string cyrillic = u"Опора №1 – ½";
    const std::u16string longText(100000, u'ж');
    t.SetCells(0, 0, cyrillic);
    t.SetCells(2, 1, longText);
    t.SetCells(1, 2, u"a\r\nb");
    EXPECT_EQ(t.Cells(0, 0), cyrillic);
    EXPECT_EQ(t.Cells(2, 1), longText);
    EXPECT_EQ(t.Cells(1, 2), u"a\r\nb");
    EXPECT_EQ(t.Cells(1, 0), u"");
    EXPECT_EQ(t.Cells(0, 1), u"");
    // Writing an empty text clears that cell only; the long text elsewhere must survive.
    t.SetCells(0, 0, u"");
    EXPECT_EQ(t.Cells(0, 0), u"");
    EXPECT_EQ(t.Cells(2, 1), longText);
}

TEST(CellTableTexts, ARowBlockEmptiedAndFilledAgainKeepsItsTexts) {
    // Rows 0..255 share one block: emptying it frees the block, and the
    // next writes must land in a new one, not in the freed one.
    TCellTable t({4, 600});
    t.SetCells(1, 10, u"a");
    t.SetCells(1, 300, u"far");
    t.SetCells(1, 10, u"");
    EXPECT_EQ(t.Cells(1, 10), u"");
    t.SetCells(2, 11, u"b");
    t.SetCells(3, 12, u"c");
    EXPECT_EQ(t.Cells(2, 11), u"b");
    EXPECT_EQ(t.Cells(3, 12), u"c");
    EXPECT_EQ(t.Cells(1, 300), u"far");
    // Rows 10 to 12 go with the deletion, and row 300 moves up to 280. The texts above and below
    // it must come from the shifted rows and not from what the slots held before.
    t.DeleteRows(0, 20);
    EXPECT_EQ(t.Cells(2, 11), u"");
    EXPECT_EQ(t.Cells(1, 280), u"far");
    t.SetCells(0, 5, u"d");
    // ClearAll drops the storage as well, so the write after it has to get a new block, just as
    // after emptying a block cell by cell.
    t.ClearAll();
    t.SetCells(0, 5, u"e");
    EXPECT_EQ(t.Cells(0, 5), u"e");
    EXPECT_EQ(t.Cells(1, 280), u"");
}

// Compares one SetRowTexts call with the same texts written by SetCells in list order. Order
// matters when two entries reach the same cell: for a repeated column, or for columns joined by a
// merge, the last text must win.
TEST(CellTableTexts, ARowOfTextsIsSetAsCellByCell) {
    using TRowTexts = std::vector<std::pair<int, std::u16string>>;
    enum class TMerge { None, OverRow, Elsewhere, FromAbove };
    struct Case {
        const char* Name;
        bool RowHasText;
        TMerge Merged;
        TRowTexts Texts;
    };
    const Case cases[] = {
        {"into an empty row", false, TMerge::None, {{0, u"a"}, {2, u""}, {3, u"d"}}},
        {"into a row with texts", true, TMerge::None, {{0, u"a"}, {1, u""}, {3, u"d"}}},
        {"across a merged range", false, TMerge::OverRow, {{0, u"a"}, {1, u"b"}, {3, u"d"}}},
        {"with a merged range in other rows", false, TMerge::Elsewhere, {{0, u"a"}, {1, u"b"}, {3, u"d"}}},
        {"into a row with texts, a merged range elsewhere", true, TMerge::Elsewhere, {{1, u""}, {2, u"c"}}},
        {"under a range reaching down from above", true, TMerge::FromAbove, {{1, u""}, {2, u"c"}, {4, u"e"}}},
        {"out of column order", false, TMerge::None, {{3, u"d"}, {0, u"a"}}},
        {"twice in one column", false, TMerge::None, {{1, u"x"}, {1, u"y"}}},
        {"nothing but empty texts", false, TMerge::None, {{0, u""}, {4, u""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCellTable byRow({6, 4});
        TCellTable byCell({6, 4});
        // Both tables get the same starting state. Old text goes in before the merge, so under the
        // range from above the cell at column 1 keeps a covered text of its own, while reads and
        // writes go to the base in row 0.
        for (TCellTable* t : {&byRow, &byCell}) {
            if (c.RowHasText) t->SetCells(1, 2, u"old");
            if (c.Merged == TMerge::FromAbove) t->SetCells(1, 0, u"base");
            // Columns 0 and 1 of rows 1 and 2 become one cell, so writing "a" and then "b" to row
            // 2 leaves "b" in the base cell of row 1.
            if (c.Merged == TMerge::OverRow) t->Merge(0, 1, 2, 2);
            if (c.Merged == TMerge::Elsewhere) t->Merge(0, 0, 3, 2);
            if (c.Merged == TMerge::FromAbove) t->Merge(1, 0, 2, 3);  // B1:C3 covers row 2
        }
        // Only a range that covers row 2 counts. The one placed elsewhere ends at row 1.
        EXPECT_EQ(byRow.MergesCrossRow(2), c.Merged == TMerge::OverRow || c.Merged == TMerge::FromAbove);
        int notifications = 0;
        // The callback is attached after the setup so that only the row write is counted.
        byRow.SetOnChange([&](TTableChanges) { ++notifications; });
        byRow.SetRowTexts(2, c.Texts);
        for (const auto& [col, text] : c.Texts) byCell.SetCells(col, 2, text);
        // The whole table is compared, not just row 2, because a write through a merge lands in
        // another row.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 6; ++col) EXPECT_EQ(byRow.Cells(col, r), byCell.Cells(col, r)) << col << "," << r;
        // Only an upper limit is checked: a row write may notify less often than cell by cell, but
        // not more often than once per text.
        EXPECT_LE(notifications, static_cast<int>(c.Texts.size()));
    }
}

TEST(CellTableTexts, WritesOutsideTheBoundsAreKeptButNotInBounds) {
    TCellTable t({10, 200, 1, 3});
    struct Case {
        int col, row;
    };
    // The positions just past each edge, negative ones and very large ones all have to store a
    // text, so storage can't be sized by the coordinates. The counts must not grow to take them
    // in.
    const Case outside[] = {{10, 0}, {0, 200}, {12, 250}, {-1, 5}, {3, -1}, {255, 65535}, {2000000000, 2000000000}};
    for (const Case& c : outside) {
        const std::u16string text = U("hidden " + std::to_string(c.col) + " " + std::to_string(c.row));
        t.SetCells(c.col, c.row, text);
        EXPECT_FALSE(t.InBounds(c.col, c.row)) << c.col << "," << c.row;
        EXPECT_EQ(t.Cells(c.col, c.row), text);
    }
    EXPECT_TRUE(t.InBounds(9, 199));
    EXPECT_TRUE(t.InBounds(0, 0));
    EXPECT_EQ(t.ColCount(), 10);
    EXPECT_EQ(t.RowCount(), 200);
}

TEST(CellTableTexts, ChangingTheCountsNeitherClearsNorMovesTexts) {
    TCellTable t({4, 4, 1, 1});
    FillCoordinates(t);
    // Shrinking only moves the bounds. Cell (3, 3) is still readable while outside them, and
    // growing again shows the old texts, with nothing in the rows that were never written.
    t.SetRowCount(1);
    t.SetColCount(0);
    EXPECT_EQ(t.Cells(3, 3), u"3,3");
    EXPECT_FALSE(t.InBounds(3, 3));
    t.SetRowCount(10);
    t.SetColCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(N(t.Cells(c, r)), std::to_string(c) + "," + std::to_string(r));
    EXPECT_EQ(t.Cells(0, 4), u"");
}

TEST(CellTableTexts, CountsNeverGoBelowZero) {
    // Negative counts become 0, both in the constructor and in the setter.
    TCellTable t({-3, -1, -2, -2});
    EXPECT_EQ(t.ColCount(), 0);
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(t.FixedCols(), 0);
    t.SetRowCount(-5);
    EXPECT_EQ(t.RowCount(), 0);
}

TEST(CellTableTexts, ClearAllEmptiesEveryTextAndRemovesMergesButKeepsSizesAndLook) {
    TCellTable t({5, 5, 1, 1});
    FillCoordinates(t);
    // This cell lies outside the 5 x 5 bounds, and ClearAll has to empty it too, or growing the
    // table later would show it.
    t.SetCells(7, 9, u"hidden");
    t.Merge(1, 1, 2, 2);
    t.SetRowHeights(2, 40);
    t.SetColWidths(3, 90);
    TCellStyle red;
    red.FontColor = 0xFF0000;
    t.SetCellStyle(4, 4, red);

    t.ClearAll();

    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(t.Cells(c, r), u"");
    EXPECT_EQ(t.Cells(7, 9), u"");
    EXPECT_TRUE(t.Merges().empty());
    EXPECT_TRUE(t.MergedRange(2, 2).IsSingleCell());
    EXPECT_EQ(t.RowHeights(2), 40);
    EXPECT_EQ(t.ColWidths(3), 90);
    EXPECT_EQ(t.CellAppearance(4, 4).Font.Color, 0xFF0000u);
    EXPECT_EQ(t.RowCount(), 5);
    // With the merge gone, a write to (2, 2) stays there. Had the range survived, the text would
    // show up at (1, 1).
    t.SetCells(2, 2, u"after");
    EXPECT_EQ(t.Cells(1, 1), u"");
    EXPECT_EQ(t.Cells(2, 2), u"after");
}

// --- merged ranges -------------------------------------------------------------

TEST(CellTableMerges, EveryCellOfAMergedRangeReadsAndWritesItsBaseCell) {
    TCellTable t({6, 6});
    FillCoordinates(t);
    t.Merge(1, 1, 3, 2);  // columns 1-3, rows 1-2

    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
            // The covered cells hold texts of their own, but reads give the base cell's text while
            // the range exists.
            EXPECT_EQ(t.Cells(c, r), u"1,1") << c << "," << r;
            EXPECT_EQ(t.MergedRange(c, r), (TMergedRange{1, 1, 3, 2}));
        }
    t.SetCells(3, 2, u"through the corner");
    EXPECT_EQ(t.Cells(1, 1), u"through the corner");
    EXPECT_EQ(t.Cells(2, 1), u"through the corner");
    // Cells around the range keep their own texts.
    EXPECT_EQ(t.Cells(0, 1), u"0,1");
    EXPECT_EQ(t.Cells(4, 2), u"4,2");
    EXPECT_EQ(t.Cells(1, 3), u"1,3");
    EXPECT_EQ(t.Cells(1, 0), u"1,0");
    EXPECT_EQ(t.MergedRange(4, 2), (TMergedRange{4, 2, 1, 1}));

    // Unmerging shows the covered cells' own texts again.
    t.Merge(1, 1, 1, 1);
    // A merge of one column by one row removes the range it touches. Covered cells then show what
    // they held before, while the text written through the range stays in the base cell.
    EXPECT_TRUE(t.Merges().empty());
    EXPECT_EQ(t.Cells(3, 2), u"3,2");
    EXPECT_EQ(t.Cells(1, 1), u"through the corner");
}

TEST(CellTableMerges, ANewMergeReplacesTheRangesItOverlaps) {
    TCellTable t({10, 10});
    t.Merge(0, 0, 2, 2);
    t.Merge(5, 5, 2, 2);
    // Columns 1 to 3 of row 1 share cell (1, 1) with the first range. That range is dropped whole
    // rather than trimmed, so (0, 0) is a single cell again.
    t.Merge(1, 1, 3, 1);  // overlaps the first only
    ASSERT_EQ(t.Merges().size(), 2u);
    EXPECT_EQ(t.Merges()[0], (TMergedRange{1, 1, 3, 1}));
    EXPECT_EQ(t.Merges()[1], (TMergedRange{5, 5, 2, 2}));
    EXPECT_TRUE(t.MergedRange(0, 0).IsSingleCell());
    t.Merge(2, 2, 0, 5);  // no extent: nothing happens
    t.Merge(2, 2, 5, -1);
    EXPECT_EQ(t.Merges().size(), 2u);
}

TEST(CellTableMerges, FindsTheRangeOfManyMergesOfDifferentHeights) {
    TCellTable t({10, 2000});
    // Heights run from 1 to 3 and starts are 4 rows apart, so these ranges never overlap. They
    // reach column 7 at most, which leaves column 9 free for the tall range.
    for (int r = 0; r < 1000; r += 4) t.Merge(r % 7, r, 2, 1 + r % 3);
    // This range starts above nearly all the others and outlasts them, so a lookup that only
    // considers the starts nearest to the row would miss it.
    t.Merge(9, 1, 1, 1500);
    for (int r = 0; r < 1000; r += 4) {
        const TMergedRange expected{r % 7, r, 2, 1 + r % 3};
        // Probes the far corner of each range: for r = 8 it is column 1, row 8, 2 wide and 3 high,
        // found from (2, 10). The next check takes the column just right of it.
        EXPECT_EQ(t.MergedRange(r % 7 + 1, r + r % 3), expected);
        EXPECT_TRUE(t.MergedRange(r % 7 + 2, r).IsSingleCell());
    }
    EXPECT_EQ(t.MergedRange(9, 1500), (TMergedRange{9, 1, 1, 1500}));
    EXPECT_TRUE(t.MergedRange(9, 1501).IsSingleCell());
    EXPECT_TRUE(t.MergedRange(9, 0).IsSingleCell());
}

TEST(CellTableMerges, ARangeAtTheEndOfTheIntegersStaysRepresentable) {
    TCellTable t({10, 10});
    // 2147483640 + 100 - 1 doesn't fit in an int, so the extent is cut to end at 2147483647,
    // leaving 8 columns and 8 rows.
    t.Merge(2147483640, 2147483640, 100, 100);
    const TMergedRange m = t.MergedRange(2147483647, 2147483647);
    EXPECT_EQ(m.Col, 2147483640);
    EXPECT_EQ(m.Right(), 2147483647);
    EXPECT_EQ(m.Bottom(), 2147483647);
}

// --- row insertion and removal -------------------------------------------------

TEST(CellTableRows, InsertedRowsAreEmptyAndTheRowsBelowMoveDownWithTheirHeights) {
    TCellTable t({3, 5, 1, 1});
    FillCoordinates(t);
    t.SetRowHeights(2, 30);
    t.SetRowHeights(4, 44);
    // Old row 2 moves to 4 and old row 4 to 6, and their heights 30 and 44 go with them. The new
    // row 2 takes the default height of 22 and not the one it had before.
    t.InsertRows(2, 2);
    EXPECT_EQ(t.RowCount(), 7);
    EXPECT_EQ(RowTexts(t, 1), (std::vector<std::string>{"0,1", "1,1", "2,1"}));
    EXPECT_EQ(RowTexts(t, 2), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(RowTexts(t, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(RowTexts(t, 4), (std::vector<std::string>{"0,2", "1,2", "2,2"}));
    EXPECT_EQ(RowTexts(t, 6), (std::vector<std::string>{"0,4", "1,4", "2,4"}));
    EXPECT_EQ(t.RowHeights(2), 22);
    EXPECT_EQ(t.RowHeights(4), 30);
    EXPECT_EQ(t.RowHeights(6), 44);
}

TEST(CellTableRows, DeleteRowsMovesTheRowsBelowUpAndEmptiesTheVacatedEnd) {
    TCellTable t({2, 6});
    FillCoordinates(t);
    t.DeleteRows(1, 2);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(RowTexts(t, 0), (std::vector<std::string>{"0,0", "1,0"}));
    EXPECT_EQ(RowTexts(t, 1), (std::vector<std::string>{"0,3", "1,3"}));
    EXPECT_EQ(RowTexts(t, 3), (std::vector<std::string>{"0,5", "1,5"}));
    // Rows 4 and 5 are now outside the bounds. They must be emptied, or a later increase of the
    // row count would show copies of the moved rows.
    EXPECT_EQ(t.Cells(0, 4), u"");
    EXPECT_EQ(t.Cells(1, 5), u"");
    // Only rows inside the bounds are removed.
    t.DeleteRows(3, 10);
    // Only row 3 of the requested rows 3 to 12 exists. Further down, the request for row 7 removes
    // nothing, and the one for rows -2 to 0 removes just row 0.
    EXPECT_EQ(t.RowCount(), 3);
    t.DeleteRows(7, 1);
    t.DeleteRows(-2, 3);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(RowTexts(t, 0), (std::vector<std::string>{"0,3", "1,3"}));
}

TEST(CellTableRows, InsertingAtTheEndDoesNotRevealHiddenRows) {
    TCellTable t({3, 4});
    t.SetCells(0, 4, u"hidden 4");
    t.SetCells(2, 5, u"hidden 5");
    t.SetRowHeights(4, 99);
    // The row count grows over row 4, which must come into view empty and with the default height.
    // Hidden rows aren't pushed down, so the text in row 5 stays in row 5.
    t.InsertRows(4, 1);  // below the last row
    EXPECT_EQ(t.RowCount(), 5);
    EXPECT_EQ(t.Cells(0, 4), u"");
    EXPECT_EQ(t.RowHeights(4), 22);
    EXPECT_EQ(t.Cells(2, 5), u"hidden 5");  // still outside the bounds
    t.InsertRows(0, 1);
    // This insertion brings row 5 into view. It takes over the empty row 4 that moves down,
    // replacing the hidden text.
    EXPECT_EQ(t.Cells(2, 5), u"");
}

// Random insertions and removals against a list of the shown rows: the
// table must show exactly the model's rows, and never a hidden text.
TEST(CellTableRows, InsertAndDeleteNeverBringHiddenTextsIntoView) {
    // A fixed seed repeats the same operations on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937 random(20240601);
    for (int round = 0; round < 20; ++round) {
        const int cols = 4;
        TCellTable t({cols, 12, 1, 2});
        std::vector<std::vector<std::string>> shown;
        for (int r = 0; r < t.RowCount(); ++r) {
            shown.emplace_back();
            for (int c = 0; c < cols; ++c) {
                shown.back().push_back("v" + std::to_string(round) + "/" + std::to_string(c) + "," + std::to_string(r));
                t.SetCells(c, r, U(shown.back().back()));
            }
        }
        // Hidden texts are placed below the table and, in row 3, to the right of it. Any that
        // comes into view breaks the comparison, since the model never contains them.
        for (int r = 12; r < 60; ++r)
            for (int c = 0; c < cols + 2; c += 2) t.SetCells(c, r, u"hidden");
        for (int c = cols; c < cols + 3; ++c) t.SetCells(c, 3, u"hidden");

        for (int step = 0; step < 60; ++step) {
            const int rowCount = t.RowCount();
            // The position may equal the row count: an insertion then appends, while a deletion
            // there is skipped, as no row exists to remove.
            const int at = std::uniform_int_distribution<int>(0, rowCount)(random);
            const int count = std::uniform_int_distribution<int>(1, 4)(random);
            if (random() % 2) {
                t.InsertRows(at, count);
                shown.insert(shown.begin() + at, count, std::vector<std::string>(cols));
            } else if (at < rowCount) {
                t.DeleteRows(at, count);
                // The model cuts the range at its last row, just as DeleteRows does.
                shown.erase(shown.begin() + at, shown.begin() + std::min(at + count, rowCount));
            }
            ASSERT_EQ(t.RowCount(), static_cast<int>(shown.size()));
            for (int r = 0; r < t.RowCount(); ++r) ASSERT_EQ(RowTexts(t, r), shown[r]) << "round " << round << " row " << r;
        }
    }
}

// The expected ranges are column, row, width, height. Inserting strictly inside a range makes it
// taller, while inserting at its base row moves it down. Deleting rows takes them out of the
// height, and if the base row goes, the next remaining row becomes the base.
TEST(CellTableRows, MergesMoveGrowAndShrinkWithTheirRows) {
    struct Case {
        const char* what;
        bool insert;
        int at, count;
        std::vector<TMergedRange> expected;
    };
    // Merges before each case: rows 2-4 and rows 6-7.
    const Case cases[] = {
        {"insert above both", true, 1, 2, {{0, 4, 2, 3}, {1, 8, 1, 2}}},
        {"insert into the first", true, 3, 2, {{0, 2, 2, 5}, {1, 8, 1, 2}}},
        {"insert at the first's base row moves it", true, 2, 1, {{0, 3, 2, 3}, {1, 7, 1, 2}}},
        {"insert below both", true, 8, 3, {{0, 2, 2, 3}, {1, 6, 1, 2}}},
        {"delete above both", false, 0, 2, {{0, 0, 2, 3}, {1, 4, 1, 2}}},
        {"delete the first's base row", false, 2, 1, {{0, 2, 2, 2}, {1, 5, 1, 2}}},
        {"delete across both", false, 4, 3, {{0, 2, 2, 2}}},
        {"delete the first whole", false, 1, 5, {{1, 1, 1, 2}}},
    };
    // In "delete across both", rows 4 to 6 go. The first range keeps rows 2 and 3; the second
    // keeps only its row 7, becomes a single cell and so drops out of the list.
    for (const Case& c : cases) {
        TCellTable t({4, 10});
        t.Merge(0, 2, 2, 3);
        t.Merge(1, 6, 1, 2);
        c.insert ? t.InsertRows(c.at, c.count) : t.DeleteRows(c.at, c.count);
        EXPECT_EQ(t.Merges(), c.expected) << c.what;
    }
}

TEST(CellTableRows, AMergeThatShrinksToOneCellIsRemoved) {
    TCellTable t({4, 10});
    t.Merge(1, 2, 1, 3);
    // Two of the three rows go, leaving one cell, which is no merge.
    t.DeleteRows(2, 2);
    EXPECT_TRUE(t.Merges().empty());
}

TEST(CellTableRows, HiddenMergesStayHiddenOrGo) {
    TCellTable t({4, 10});
    t.Merge(0, 11, 2, 2);  // in rows that an insertion of 3 would show
    t.Merge(0, 20, 2, 2);  // far below
    // The table grows to 13 rows, so rows 11 and 12 come into view and their hidden range has to
    // go. The one at row 20 stays out of view and doesn't shift, neither here nor on the deletion
    // below.
    t.InsertRows(5, 3);
    EXPECT_EQ(t.Merges(), (std::vector<TMergedRange>{{0, 20, 2, 2}}));
    t.DeleteRows(0, 4);
    EXPECT_EQ(t.Merges(), (std::vector<TMergedRange>{{0, 20, 2, 2}}));

    // A merge reaching past the last row pushes into a hidden one below it.
    TCellTable u({4, 10});
    u.Merge(0, 8, 1, 5);   // rows 8-12
    u.Merge(0, 14, 1, 2);  // rows 14-15, hidden
    u.Merge(2, 14, 1, 2);  // beside it, untouched
    // The first range starts inside the bounds and moves to rows 11 to 15. There it meets the
    // hidden range of column 0, which is removed. The one in column 2 starts at row 14, still
    // below the 13 visible rows, and stays.
    u.InsertRows(0, 3);
    EXPECT_EQ(u.Merges(), (std::vector<TMergedRange>{{0, 11, 1, 5}, {2, 14, 1, 2}}));
}

// --- sizes -----------------------------------------------------------------------

TEST(CellTableSizes, DefaultsAreThoseOfTheWindow) {
    TCellTable t({10, 200, 1, 3});
    EXPECT_EQ(t.DefaultColWidth(), 64);
    EXPECT_EQ(t.DefaultRowHeight(), 22);
    EXPECT_EQ(t.ColWidths(9), 64);
    EXPECT_EQ(t.RowHeights(0), 22);
    EXPECT_EQ(t.Appearance().XYOffset, (TCellMargins{2, 2}));
}

TEST(CellTableSizes, SettingADefaultGivesEveryColumnOrRowThatDefault) {
    TCellTable t({5, 5});
    t.SetColWidths(1, 100);
    t.SetColWidths(300, 7);
    t.SetRowHeights(2, 50);
    EXPECT_EQ(t.ColWidths(1), 100);
    EXPECT_EQ(t.ColWidths(300), 7);
    EXPECT_EQ(t.ColWidths(2), 64);
    EXPECT_EQ(t.RowHeights(2), 50);
    // Setting a default discards the individual sizes, including that of column 300, which lies
    // outside the bounds. A size set afterwards applies again.
    t.SetDefaultColWidth(80);
    t.SetDefaultRowHeight(17);
    EXPECT_EQ(t.ColWidths(1), 80);
    EXPECT_EQ(t.ColWidths(300), 80);
    EXPECT_EQ(t.RowHeights(2), 17);
    EXPECT_EQ(t.RowHeights(4), 17);
    t.SetRowHeights(3, 25);
    EXPECT_EQ(t.RowHeights(3), 25);
}

// --- appearance --------------------------------------------------------------------

TEST(CellTableAppearance, HeaderCellsUseTheBoldHeaderFontAndTheButtonFace) {
    TCellTable t({10, 200, 1, 3});
    struct Case {
        int col, row;
        bool fixed;
    };
    // One header column and three header rows: (5, 2) is a header cell by its row alone and (0,
    // 150) by its column alone, while (1, 3) is the first ordinary cell.
    const Case cases[] = {{0, 0, true}, {5, 2, true}, {0, 150, true}, {1, 3, false}, {9, 199, false}};
    for (const Case& c : cases) {
        const TCellAppearance a = t.CellAppearance(c.col, c.row);
        EXPECT_EQ(a.Fixed, c.fixed);
        EXPECT_EQ(a.Font.Name, u"Tahoma");
        EXPECT_EQ(a.Font.Height, -11);
        EXPECT_EQ(a.Font.PixelHeight(), 11);
        EXPECT_EQ(a.Font.Style.Bold, c.fixed);
        EXPECT_FALSE(a.Font.Style.Italic);
        EXPECT_EQ(a.Font.Color, clBlack);
        EXPECT_EQ(a.Color, c.fixed ? clBtnFace : clWindow);
        EXPECT_FALSE(a.ReadOnly);
        EXPECT_FALSE(a.WordWrap);
    }
    EXPECT_EQ(clBtnFace, 0xF0F0F0u);
    EXPECT_EQ(clWindow, 0xFFFFFFu);
}

TEST(CellTableAppearance, CellOverridesApplyOnTopOfTheTableAndHeaderLook) {
    TCellTable t({4, 4, 1, 1});
    // Only the colour is overridden here, so the header's bold font must still show through.
    t.ChangeCellStyle(0, 0, [](TCellStyle& s) { s.Color = 0x00FF00; });
    t.ChangeCellStyle(2, 2, [](TCellStyle& s) {
        s.FontName = u"Arial";
        s.FontHeight = -16;
        s.FontStyle = TFontStyles{.Italic = true, .StrikeOut = true};
        s.FontColor = 0x0000FF;
        s.Alignment = THorzAlign::Right;
        s.VertAlignment = TVertAlign::Top;
        s.WordWrap = true;
        s.ReadOnly = true;
    });
    const TCellAppearance header = t.CellAppearance(0, 0);
    EXPECT_EQ(header.Color, 0x00FF00u);
    EXPECT_TRUE(header.Font.Style.Bold);

    const TCellAppearance cell = t.CellAppearance(2, 2);
    EXPECT_EQ(cell.Font, (TCellFont{u"Arial", -16, TFontStyles{.Italic = true, .StrikeOut = true}, 0x0000FF}));
    EXPECT_EQ(cell.Color, clWindow);
    EXPECT_EQ(cell.Alignment, THorzAlign::Right);
    EXPECT_EQ(cell.VertAlignment, TVertAlign::Top);
    EXPECT_TRUE(cell.WordWrap);
    EXPECT_TRUE(cell.ReadOnly);

    // The table's own look changes every cell without an override.
    TTableAppearance look = t.Appearance();
    look.VertAlignment = TVertAlign::Bottom;
    look.Color = 0x123456;
    t.SetAppearance(look);
    // The new table look reaches (1, 1), but (2, 2) keeps the alignment it overrides, and header
    // cells keep their button face whatever the table colour.
    EXPECT_EQ(t.CellAppearance(1, 1).VertAlignment, TVertAlign::Bottom);
    EXPECT_EQ(t.CellAppearance(1, 1).Color, 0x123456u);
    EXPECT_EQ(t.CellAppearance(2, 2).VertAlignment, TVertAlign::Top);
    EXPECT_EQ(t.CellAppearance(0, 1).Color, clBtnFace);

    // Clearing every field removes the override.
    t.SetCellStyle(2, 2, TCellStyle{});
    EXPECT_EQ(t.CellAppearance(2, 2).Font, t.Appearance().Font);
}

TEST(CellTableAppearance, AMergedRangeLooksLikeItsBaseCellAndStylesMoveWithRows) {
    TCellTable t({4, 6});
    t.Merge(1, 1, 2, 2);
    // The style is set through a covered cell and lands on the base cell (1, 1), from where the
    // whole range takes its look. After the insertion the base is at (1, 2), and (1, 1) is an
    // ordinary cell.
    t.ChangeCellStyle(2, 2, [](TCellStyle& s) { s.ReadOnly = true; });
    EXPECT_TRUE(t.CellStyle(1, 1).ReadOnly);
    EXPECT_TRUE(t.CellAppearance(2, 1).ReadOnly);
    EXPECT_FALSE(t.CellAppearance(3, 1).ReadOnly);
    t.InsertRows(0, 1);
    EXPECT_TRUE(t.CellAppearance(1, 2).ReadOnly);
    EXPECT_FALSE(t.CellAppearance(1, 1).ReadOnly);
}

// --- current cell and selection --------------------------------------------------

TEST(CellTableCursor, StartsOnTheFirstNonHeaderCellAndStaysOutOfTheHeaders) {
    TCellTable t({10, 200, 1, 3});
    EXPECT_EQ(t.Col(), 1);
    EXPECT_EQ(t.RowEx(), 3);
    // Positions are limited to the non-header cells, columns 1 to 9 and rows 3 to 199, so a
    // request for a header or beyond the end gives the nearest allowed cell.
    t.SetCurrentCell(0, 0);
    EXPECT_EQ(t.Col(), 1);
    EXPECT_EQ(t.RowEx(), 3);
    t.SetCurrentCell(50, 500);
    EXPECT_EQ(t.Col(), 9);
    EXPECT_EQ(t.RowEx(), 199);
}

TEST(CellTableCursor, SettingRowExKeepsTheColumnAndSelectsThatCell) {
    TCellTable t({10, 200, 1, 3});
    t.SelectRange(2, 5, 4, 8);
    EXPECT_EQ(t.Selection(), (TGridRect{2, 5, 4, 8}));
    // The second corner of SelectRange is the current cell, so the column kept is 4 and not 2. The
    // selection shrinks to that one cell.
    t.SetRowEx(20);
    EXPECT_EQ(t.Col(), 4);
    EXPECT_EQ(t.RowEx(), 20);
    EXPECT_EQ(t.Selection(), (TGridRect{4, 20, 4, 20}));
}

TEST(CellTableCursor, SelectionIsNormalisedAndLimitedToNonHeaderCells) {
    TCellTable t({10, 200, 1, 3});
    // The first corner becomes the anchor and the second the current cell. Here (0, 1) is limited
    // to (1, 3), and Selection() still gives the corners in ascending order.
    t.SelectRange(6, 9, 0, 1);
    EXPECT_EQ(t.Selection(), (TGridRect{1, 3, 6, 9}));
    EXPECT_EQ(t.Col(), 1);
    EXPECT_EQ(t.RowEx(), 3);
    EXPECT_EQ(t.AnchorCol(), 6);
    EXPECT_EQ(t.AnchorRow(), 9);
    t.SelectRange(0, 0, 4, 4);
    EXPECT_EQ(t.AnchorCol(), 1);  // the anchor stays out of the headers too
    EXPECT_EQ(t.AnchorRow(), 3);
}

TEST(CellTableCursor, InsertKeepsTheCurrentRowAndDeleteKeepsItInBounds) {
    TCellTable t({3, 10, 1, 1});
    t.SetCurrentCell(1, 5);
    // The current cell keeps its row number, not its content: it now stands on the inserted row.
    t.InsertRows(5, 1);
    EXPECT_EQ(t.RowEx(), 5);
    t.SetCurrentCell(2, 10);
    // Rows 8 to 10 include the current row, and the last row left is 7, so the cursor moves there
    // and keeps its column. Lowering the row count limits it in the same way.
    t.DeleteRows(8, 3);
    EXPECT_EQ(t.RowCount(), 8);
    EXPECT_EQ(t.RowEx(), 7);
    EXPECT_EQ(t.Col(), 2);
    t.SetRowCount(4);
    EXPECT_EQ(t.RowEx(), 3);
}

// --- change notification -----------------------------------------------------------

class CellTableNotify : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback records each set of changes, so tests can check both the number of calls
        // and the kinds in them.
        table.SetOnChange([this](TTableChanges c) { calls.push_back(c); });
    }
    TCellTable table{{5, 5, 1, 1}};
    std::vector<TTableChanges> calls;
};

TEST_F(CellTableNotify, OutsideABracketEveryChangeNotifiesOnce) {
    table.SetCells(1, 1, u"a");
    table.SetRowHeights(1, 30);
    table.Merge(1, 1, 2, 1);
    ASSERT_EQ(calls.size(), 3u);
    // Compared for equality rather than with Has(), so a change that reports an extra kind fails
    // too.
    EXPECT_EQ(calls[0], TTableChanges(TTableChange::Texts));
    EXPECT_EQ(calls[1], TTableChanges(TTableChange::Sizes));
    EXPECT_EQ(calls[2], TTableChanges(TTableChange::Shape));
}

TEST_F(CellTableNotify, WritesThatChangeNothingDoNotNotify) {
    table.SetCells(1, 1, u"a");
    calls.clear();
    table.SetCells(1, 1, u"a");
    // Each of these asks for the state already there: an empty text in an empty cell, the same row
    // count, the default height, a style without overrides and a single cell that isn't merged.
    table.SetCells(3, 3, u"");
    table.SetRowCount(5);
    table.SetRowHeights(2, 22);
    table.SetCellStyle(2, 2, TCellStyle{});
    table.Merge(0, 0, 1, 1);
    table.ClearAll();  // has something to clear
    EXPECT_EQ(calls.size(), 1u);
    // The first ClearAll had the text "a" to remove; the second finds nothing and stays silent.
    table.ClearAll();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CellTableNotify, NestedBracketsNotifyOnceAtTheOutermostEnd) {
    table.BeginUpdate();
    table.SetCells(1, 1, u"a");
    {
        // The inner scope ends before the outer bracket does, so its end must not notify. Its
        // kinds of change are kept and delivered together with the texts by the outermost
        // EndUpdate.
        TCellTable::TUpdateScope inner(table);
        table.SetColWidths(2, 100);
        table.SetRowCount(50);
    }
    table.SetCells(2, 2, u"b");
    EXPECT_TRUE(calls.empty());
    table.EndUpdate();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].Has(TTableChange::Texts));
    EXPECT_TRUE(calls[0].Has(TTableChange::Sizes));
    EXPECT_TRUE(calls[0].Has(TTableChange::Shape));
    EXPECT_FALSE(calls[0].Has(TTableChange::Appearance));

    // An empty bracket and a stray EndUpdate notify nothing.
    table.BeginUpdate();
    table.EndUpdate();
    // No bracket is open at this point. The nesting depth must not drop below zero, and the write
    // that follows shows that notifications still work.
    table.EndUpdate();
    EXPECT_EQ(calls.size(), 1u);
    table.SetCells(3, 3, u"c");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CellTableNotify, TheBracketClosesWhenAnExceptionLeavesIt) {
    try {
        // The scope's destructor runs while the exception unwinds, which ends the bracket and
        // reports the text already written. The later write notifies at once, so no bracket was
        // left open.
        TCellTable::TUpdateScope update(table);
        table.SetCells(1, 1, u"partial");
        throw std::runtime_error("import failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(calls.size(), 1u);
    table.SetCells(1, 2, u"next");
    EXPECT_EQ(calls.size(), 2u);
}
