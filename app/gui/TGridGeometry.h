// Where the cells of a grid lie in its viewport. Header rows and columns
// stay in place at the top and left; the other cells scroll by whole rows
// and columns, starting at TopRow and LeftCol.
#pragma once

#include <QRect>
#include <vector>

#include "TCellTable.h"

namespace tower2pad {

class TGridGeometry {
public:
    // Takes the counts and sizes of the table; keeps TopRow and LeftCol
    // where they still fit.
    void Rebuild(const TCellTable& table);

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    int FixedCols() const { return FFixedCols; }  // at most ColCount
    int FixedRows() const { return FFixedRows; }  // at most RowCount

    int TopRow() const { return FTopRow; }
    int LeftCol() const { return FLeftCol; }
    void SetTopRow(int row);
    void SetLeftCol(int col);

    int FixedWidth() const;   // of the header columns
    int FixedHeight() const;  // of the header rows

    // Left edge of a column (top edge of a row) in the viewport: unscrolled
    // for the header part, or as the scrolled body places it.
    int ColX(int col, bool scrolled) const;
    int RowY(int row, bool scrolled) const;

    // The rectangle of a cell or a merged range, each axis placed as its
    // first cell is (header or body). The last pixel column and row are the
    // grid lines.
    QRect CellRect(int col, int row) const;
    QRect RangeRect(const TMergedRange& range) const;
    QRect RangeRect(const TMergedRange& range, bool scrolledX, bool scrolledY) const;

    // The cell under a viewport point; -1 where there is none.
    int ColAt(int x) const;
    int RowAt(int y) const;

    // The last column or row that shows at least partly in a viewport of
    // the given extent, or one before the first body column or row when
    // none does.
    int LastVisibleCol(int width) const;
    int LastVisibleRow(int height) const;

    // The largest TopRow (LeftCol) that still shows the last row (column)
    // whole, and how many body rows (columns) fit in the extent at least.
    int MaxTopRow(int height) const;
    int MaxLeftCol(int width) const;
    int FullyVisibleRows(int height) const;
    int FullyVisibleCols(int width) const;

    // Scrolls as little as needed to show the body cell whole.
    void EnsureVisible(int col, int row, int width, int height);

private:
    static int MaxStart(const std::vector<long long>& edges, int fixed, int count, int extent, long long fixedExtent);
    static int Position(const std::vector<long long>& edges, int fixed, int start, int index, bool scrolled);
    static int IndexAt(const std::vector<long long>& edges, int fixed, int start, int count, int offset);

    int FColCount = 0;
    int FRowCount = 0;
    int FFixedCols = 0;
    int FFixedRows = 0;
    int FTopRow = 0;
    int FLeftCol = 0;
    std::vector<long long> FColEdges{0};  // left edge of each column, and the right edge of the last one
    std::vector<long long> FRowEdges{0};
};

}  // namespace tower2pad
