/*
 * Turns column widths and row heights into running sums, then places cells and finds the cell
 * under a point from those sums. Rebuild copies the counts and sizes, so it has to run again after
 * the table changes them; until then the answers describe the old layout. Columns and rows go
 * through the same static helpers, which take the edge list, the header count and the first
 * scrolled cell as arguments. Sums are kept in 64 bits and narrowed to int when a coordinate is
 * returned.
 */
#include "TGridGeometry.h"

#include <algorithm>
#include <climits>

namespace tower2pad {

namespace {

// Viewport coordinates stay far from the ends of int.
constexpr long long CoordinateLimit = 1LL << 30;

// Saturates instead of wrapping: a sum of 3,000,000,000 pixels becomes 1,073,741,824 rather than a
// negative int.
int ToCoordinate(long long v) { return static_cast<int>(std::clamp(v, -CoordinateLimit, CoordinateLimit)); }

}  // namespace

void TGridGeometry::Rebuild(const TCellTable& table) {
    FColCount = table.ColCount();
    FRowCount = table.RowCount();
    FFixedCols = std::min(table.FixedCols(), FColCount);
    FFixedRows = std::min(table.FixedRows(), FRowCount);
    // One entry more than there are columns: widths 50, 0, 30 give {0, 50, 50, 80}. A negative
    // size counts as 0, which keeps the list ascending, as the binary searches below require.
    FColEdges.assign(static_cast<size_t>(FColCount) + 1, 0);
    for (int c = 0; c < FColCount; ++c) FColEdges[c + 1] = FColEdges[c] + std::max(table.ColWidths(c), 0);
    FRowEdges.assign(static_cast<size_t>(FRowCount) + 1, 0);
    for (int r = 0; r < FRowCount; ++r) FRowEdges[r + 1] = FRowEdges[r] + std::max(table.RowHeights(r), 0);
    // The old scroll position goes through the setters again because the counts may have shrunk.
    // This has to follow the new counts, which the setters clamp against.
    SetTopRow(FTopRow);
    SetLeftCol(FLeftCol);
}

// The inner max keeps the upper bound from falling below the lower one when there are no body
// rows. With 2 rows, both headers, the top row becomes 2, which is still a valid index into the 3
// edges.
void TGridGeometry::SetTopRow(int row) { FTopRow = std::clamp(row, FFixedRows, std::max(FFixedRows, FRowCount - 1)); }
void TGridGeometry::SetLeftCol(int col) { FLeftCol = std::clamp(col, FFixedCols, std::max(FFixedCols, FColCount - 1)); }

int TGridGeometry::FixedWidth() const { return ToCoordinate(FColEdges[FFixedCols]); }
int TGridGeometry::FixedHeight() const { return ToCoordinate(FRowEdges[FFixedRows]); }

// A scrolled cell is shifted so that the start cell touches the header. With edges {0, 50, 90,
// 120}, one header column and start 2, column 2 lands at 50 and column 1 at 50 + 50 - 90 = 10,
// partly under the header.
int TGridGeometry::Position(const std::vector<long long>& edges, int fixed, int start, int index, bool scrolled) {
    const long long count = static_cast<long long>(edges.size()) - 1;
    const auto edge = [&](long long i) {
        // Beyond the last one, cells are taken to continue with the last size.
        if (i <= count) return edges[std::max(i, 0LL)];
        // Needed for ranges reaching past the table: with 3 columns ending at 120 and a last width
        // of 30, edge 5 is 120 + 2 * 30 = 180. Without any cells the size is 0.
        const long long last = count > 0 ? edges[count] - edges[count - 1] : 0;
        return edges[count] + (i - count) * last;
    };
    if (!scrolled) return ToCoordinate(edge(index));
    return ToCoordinate(edges[fixed] + edge(index) - edge(start));
}

int TGridGeometry::ColX(int col, bool scrolled) const { return Position(FColEdges, FFixedCols, FLeftCol, col, scrolled); }
int TGridGeometry::RowY(int row, bool scrolled) const { return Position(FRowEdges, FFixedRows, FTopRow, row, scrolled); }

QRect TGridGeometry::RangeRect(const TMergedRange& range, bool scrolledX, bool scrolledY) const {
    const int left = ColX(range.Col, scrolledX);
    const int top = RowY(range.Row, scrolledY);
    const int right = ColX(range.Right() + 1, scrolledX);
    const int bottom = RowY(range.Bottom() + 1, scrolledY);
    // QRect takes inclusive corners, hence the -1: edges 50 and 90 give pixels 50 to 89. A cell of
    // size 0 gets width or height 0.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect TGridGeometry::RangeRect(const TMergedRange& range) const {
    return RangeRect(range, range.Col >= FFixedCols, range.Row >= FFixedRows);
}

QRect TGridGeometry::CellRect(int col, int row) const { return RangeRect(TMergedRange{col, row, 1, 1}); }

// Offsets past the header are first moved into unscrolled coordinates. With edges {0, 50, 90,
// 120}, one header column and start 2, offset 60 becomes 60 - 50 + 90 = 100, which is column 2.
int TGridGeometry::IndexAt(const std::vector<long long>& edges, int fixed, int start, int count, int offset) {
    if (offset < 0) return -1;
    long long position = offset;
    int first = 0;
    if (position >= edges[fixed]) {
        position = position - edges[fixed] + edges[start];
        first = start;
    }
    // upper_bound passes over cells of size 0: in {0, 50, 50, 80} position 50 belongs to column 2,
    // not to the hidden column 1. A position past the last edge yields count, which becomes -1
    // below.
    const auto it = std::upper_bound(edges.begin() + first, edges.end(), position);
    const int index = static_cast<int>(it - edges.begin()) - 1;
    return index < count ? index : -1;
}

int TGridGeometry::ColAt(int x) const { return IndexAt(FColEdges, FFixedCols, FLeftCol, FColCount, x); }
int TGridGeometry::RowAt(int y) const { return IndexAt(FRowEdges, FFixedRows, FTopRow, FRowCount, y); }

int TGridGeometry::LastVisibleCol(int width) const {
    int col = FLeftCol;
    while (col < FColCount && ColX(col, true) < width) ++col;
    return col - 1;
}

int TGridGeometry::LastVisibleRow(int height) const {
    // Row heights are mostly equal: jump close to the answer, then walk.
    const long long visibleEnd = FRowEdges[FTopRow] + (height - FRowEdges[FFixedRows]);
    // The row before the first edge at or past visibleEnd is the last one showing. With edges {0,
    // 20, 40, 60, 80}, one header row, top row 1 and height 50, visibleEnd is 50, the edge found
    // is 60 at index 3, and the answer is row 2.
    const auto it = std::lower_bound(FRowEdges.begin() + FTopRow, FRowEdges.end(), visibleEnd);
    return std::clamp(static_cast<int>(it - FRowEdges.begin()) - 1, FTopRow - 1, FRowCount - 1);
}

int TGridGeometry::MaxStart(const std::vector<long long>& edges, int fixed, int count, int extent,
                            long long fixedExtent) {
    const long long room = extent - fixedExtent;
    if (count <= fixed) return fixed;
    // The smallest start whose cells up to the last one fit in the room.
    const long long firstEdge = edges[count] - room;
    // With edges {0, 20, 40, 60, 80}, a header of 20 and an extent of 65, the room is 45 and
    // firstEdge 35, so the start is 2. If even the last cell is larger than the room, the search
    // ends at count and the clamp picks that last cell.
    const auto it = std::lower_bound(edges.begin() + fixed, edges.begin() + count, firstEdge);
    return std::clamp(static_cast<int>(it - edges.begin()), fixed, count - 1);
}

int TGridGeometry::MaxTopRow(int height) const {
    return MaxStart(FRowEdges, FFixedRows, FRowCount, height, FRowEdges[FFixedRows]);
}
int TGridGeometry::MaxLeftCol(int width) const {
    return MaxStart(FColEdges, FFixedCols, FColCount, width, FColEdges[FFixedCols]);
}

int TGridGeometry::FullyVisibleRows(int height) const {
    int rows = 0;
    for (int r = FTopRow; r < FRowCount && RowY(r + 1, true) <= height; ++r) ++rows;
    // Reports 1 even when no row fits whole, so the result can't be zero.
    return std::max(rows, 1);
}

int TGridGeometry::FullyVisibleCols(int width) const {
    int cols = 0;
    for (int c = FLeftCol; c < FColCount && ColX(c + 1, true) <= width; ++c) ++cols;
    return std::max(cols, 1);
}

// The two axes are handled separately, and an index in the header or outside the table leaves its
// axis as it is. A cell before the first scrolled one becomes the first; a cell cut off at the far
// end moves the start just far enough.
void TGridGeometry::EnsureVisible(int col, int row, int width, int height) {
    if (row >= FFixedRows && row < FRowCount) {
        if (row < FTopRow) {
            SetTopRow(row);
        } else if (RowY(row + 1, true) > height) {
            // The top row that makes this one the last whole row.
            const long long firstEdge = FRowEdges[row + 1] - (height - FRowEdges[FFixedRows]);
            // The search stops at the row itself, so a row taller than the room becomes the top
            // row instead of being scrolled past.
            const auto it = std::lower_bound(FRowEdges.begin() + FFixedRows, FRowEdges.begin() + row, firstEdge);
            SetTopRow(std::min(static_cast<int>(it - FRowEdges.begin()), row));
        }
    }
    if (col >= FFixedCols && col < FColCount) {
        if (col < FLeftCol) {
            SetLeftCol(col);
        } else if (ColX(col + 1, true) > width) {
            const long long firstEdge = FColEdges[col + 1] - (width - FColEdges[FFixedCols]);
            const auto it = std::lower_bound(FColEdges.begin() + FFixedCols, FColEdges.begin() + col, firstEdge);
            SetLeftCol(std::min(static_cast<int>(it - FColEdges.begin()), col));
        }
    }
}

}  // namespace tower2pad
