"""Describes a workbook as python3-xlrd reads it.

Usage: xlrd_summary.py FILE
xlrd opens the file itself, with its own compound-file reader.
Prints "font<TAB>name<TAB>height" for the first font, then per sheet
"sheet<TAB>name<TAB>nrows<TAB>ncols", then per non-empty cell
"cell<TAB>row<TAB>col<TAB>type<TAB>value<TAB>number format" (0-based rows and
columns, xlrd's cell type names, numbers written with repr).
"""
import sys

import xlrd

TYPES = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    font = book.font_list[0]
    print("font\t%s\t%d" % (font.name, font.height))
    for sheet in book.sheets():
        print("sheet\t%s\t%d\t%d" % (sheet.name, sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                value = repr(cell.value) if isinstance(cell.value, float) else cell.value
                print("cell\t%d\t%d\t%s\t%s\t%s" % (r, c, TYPES[cell.ctype], value, fmt))
    return 0


if __name__ == "__main__":
    sys.exit(main())
