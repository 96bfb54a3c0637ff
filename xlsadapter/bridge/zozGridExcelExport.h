// The export of one table into the active sheet of a workbook file: page
// setup, sheet settings, sizes, every cell as a typed value with a cell
// format made from the table's appearance, merged ranges, the row outline,
// and the pictures and comments the table shows.
#pragma once

#include <vector>

#include "zozGridAccess.h"
#include "zozUExcelAdapter.h"

namespace zoz {

class TGridExcelIO;

void ExportTable(TGridExcelIO& io, TExcelFile& file, TGridAccess& grid);

// The table rows (columns) from the first one on that an export writes, in
// order: all of them with withHidden, else the ones the table shows.
std::vector<int> ExportedRows(const TGridAccess& grid, int first, bool withHidden);
std::vector<int> ExportedCols(const TGridAccess& grid, int first, bool withHidden);

// The cell anchor of a pixel rectangle: it starts dx pixels right of and dy
// pixels below the top-left corner of the 1-based sheet cell (col, row) and
// is width by height pixels. Column widths count 256/7 units a pixel, row
// heights 15 twips a pixel.
TImageProperties AnchorFromPixels(TExcelFile& file, int col, int row, int dx, int dy, int width, int height);

// The size in pixels of the box of a comment the export writes, unless
// OnGetCommentBoxSize changes it.
inline constexpr int CommentBoxWidth = 130;
inline constexpr int CommentBoxHeight = 75;

// The box of a comment on the 1-based sheet cell (col, row) whose merged
// range is colSpan columns wide: width by height pixels, its top-left
// corner 14 pixels right of and 8 pixels below the top-left corner of the
// cell one row above the cell (row 1 for the first row) and one column
// right of the range.
TImageProperties CommentBoxAnchor(TExcelFile& file, int col, int row, int colSpan, int width = CommentBoxWidth,
                                  int height = CommentBoxHeight);

}  // namespace zoz
