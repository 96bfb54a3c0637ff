// Sizes between a table of cells, which counts pixels, and a sheet, which
// stores row heights in twips and column widths in 1/256 of a character.
#pragma once

namespace zoz {

// Twips in one pixel of row height.
inline constexpr double TwipsPerPixel = 15.0;
// Width units (1/256 character) in one pixel of column width.
inline constexpr double WidthUnitsPerPixel = 256.0 / 7.0;

// The last row and column of a sheet (1-based).
inline constexpr int LastSheetRow = 65536;
inline constexpr int LastSheetCol = 256;

// The nearest integer, halves to the even one.
int RoundHalfEven(double x);

// Pixels a sheet size takes at a zoom factor, without the table's margin.
int RowPixels(int twips, double zoom);
int ColPixels(int widthUnits, double zoom);

// The sheet size of a table size once the table's margin is taken off;
// 0 when below 1.
int RowTwips(int pixels, int margin);
int ColWidthUnits(int pixels, int margin);

// Where sheet data lands in a table: sheet row XlsStartRow (1-based) goes
// to table row GridStartRow (0-based), and likewise for columns.
struct TGridPlacement {
    int GridStartRow = 1;
    int GridStartCol = 1;
    int XlsStartRow = 1;
    int XlsStartCol = 1;

    int TableRow(int sheetRow) const { return GridStartRow + sheetRow - XlsStartRow; }
    int TableCol(int sheetCol) const { return GridStartCol + sheetCol - XlsStartCol; }
    int SheetRow(int tableRow) const { return XlsStartRow + tableRow - GridStartRow; }
    int SheetCol(int tableCol) const { return XlsStartCol + tableCol - GridStartCol; }
};

}  // namespace zoz
