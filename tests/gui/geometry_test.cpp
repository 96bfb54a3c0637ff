// Where grid cells lie in the viewport.
#include <gtest/gtest.h>

#include "TGridGeometry.h"

using namespace tower2pad;

namespace {

// 10 columns of 64, 200 rows of 22 with 2 header columns and 3 header rows;
// row 10 is 50 high and column 4 is 100 wide.
struct GeometryTest : ::testing::Test {
    void SetUp() override {
        table.SetRowHeights(10, 50);
        table.SetColWidths(4, 100);
        // The sizes are set first, because the position queries take no table and Rebuild is where
        // the geometry is handed it.
        geometry.Rebuild(table);
    }
    TCellTable table{{10, 200, 2, 3}};
    TGridGeometry geometry;
};

}  // namespace

TEST_F(GeometryTest, HeadersStayInPlaceWhileTheBodyScrollsByWholeCells) {
    EXPECT_EQ(geometry.FixedWidth(), 128);
    EXPECT_EQ(geometry.FixedHeight(), 66);
    EXPECT_EQ(geometry.CellRect(5, 11), QRect(128 + 64 + 64 + 100, 66 + 7 * 22 + 50, 64, 22));
    geometry.SetTopRow(10);
    geometry.SetLeftCol(4);
    EXPECT_EQ(geometry.CellRect(0, 0), QRect(0, 0, 64, 22));
    EXPECT_EQ(geometry.CellRect(1, 10), QRect(64, 66, 64, 50));   // header column, scrolled row
    EXPECT_EQ(geometry.CellRect(4, 2), QRect(128, 44, 100, 22));  // header row, scrolled column
    EXPECT_EQ(geometry.CellRect(5, 11), QRect(228, 116, 64, 22));
    EXPECT_EQ(geometry.ColAt(10), 0);
    // Column 4 now takes pixels 128 to 227, so 130 falls in it and 229 in column 5. Rows work
    // alike: row 10 runs from 66 to 115.
    EXPECT_EQ(geometry.ColAt(130), 4);
    EXPECT_EQ(geometry.ColAt(229), 5);
    EXPECT_EQ(geometry.RowAt(50), 2);
    EXPECT_EQ(geometry.RowAt(70), 10);
    EXPECT_EQ(geometry.RowAt(117), 11);
    // A point outside the cells gives -1, so the result must be tested before it serves as an
    // index.
    EXPECT_EQ(geometry.ColAt(100000), -1);
    EXPECT_EQ(geometry.RowAt(-1), -1);
    // A range whose base has scrolled away starts above the body.
    EXPECT_EQ(geometry.RangeRect({3, 9, 3, 3}, true, true), QRect(128 - 64, 66 - 22, 64 + 100 + 64, 22 + 50 + 22));
}

TEST_F(GeometryTest, ScrollingStopsWhenTheLastRowAndColumnAreInView) {
    const int height = 581, width = 538;
    const int maxTop = geometry.MaxTopRow(height);
    geometry.SetTopRow(maxTop);
    EXPECT_EQ(geometry.LastVisibleRow(height), 199);
    // Index 200 is one past the last row, so its y is the bottom edge of the table.
    EXPECT_LE(geometry.RowY(200, true), height);
    geometry.SetTopRow(maxTop - 1);
    EXPECT_GT(geometry.RowY(200, true), height);
    // Beside the headers 410 pixels remain. Columns 5 to 9 need 320, and column 4 would make it
    // 420, so the result is column 5.
    const int maxLeft = geometry.MaxLeftCol(width);
    geometry.SetLeftCol(maxLeft);
    EXPECT_LE(geometry.ColX(10, true), width);
    geometry.SetLeftCol(maxLeft - 1);
    EXPECT_GT(geometry.ColX(10, true), width);
    // SetTopRow keeps its value between the first body row and the last row; it does not stop at
    // MaxTopRow, which takes a height that SetTopRow is not given.
    geometry.SetTopRow(100000);
    EXPECT_EQ(geometry.TopRow(), 199);
    geometry.SetTopRow(0);
    EXPECT_EQ(geometry.TopRow(), 3);
}

TEST_F(GeometryTest, EnsureVisibleScrollsAsLittleAsNeeded) {
    const int height = 200, width = 300;
    geometry.EnsureVisible(2, 3, width, height);
    EXPECT_EQ(geometry.TopRow(), 3);
    geometry.EnsureVisible(2, 50, width, height);
    EXPECT_LE(geometry.RowY(51, true), height);
    EXPECT_GT(geometry.RowY(51, true), height - 22);  // the last whole row
    EXPECT_GE(geometry.RowY(50, true), geometry.FixedHeight());
    const int top = geometry.TopRow();
    // With row 45 on top this asks for row 46, which is already in view, so nothing moves.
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
    // A last row just before the top row stands for an empty range, so a loop from one to the
    // other does nothing.
    EXPECT_EQ(g.LastVisibleRow(500), g.TopRow() - 1);
    EXPECT_EQ(g.MaxTopRow(500), 3);
    TCellTable empty({0, 0, 0, 0});
    g.Rebuild(empty);
    EXPECT_EQ(g.ColAt(5), -1);
    EXPECT_EQ(g.RowAt(5), -1);
    EXPECT_EQ(g.FixedWidth(), 0);
}
