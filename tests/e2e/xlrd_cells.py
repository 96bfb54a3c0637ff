"""Prints, as one JSON list, what python3-xlrd reads of the worksheets of a
workbook: per sheet its name, visibility (0 visible, 1 hidden, 2 very
hidden), whether its window is selected (the sheet the file opens on), and
every cell that holds something as [row, col, type, value, number-format
string] (0-based; xlrd's cell types: 1 text, 2 number, 3 date, 4 Boolean,
5 error; a formula cell as the result the file stores).
Usage: xlrd_cells.py FILE. Exit status 1 with the reason on standard error
when xlrd refuses the file.
"""
import json
import sys

import xlrd


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True)
    except Exception as error:  # xlrd raises several kinds
        sys.stderr.write("%s\n" % error)
        return 1
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                cells.append([r, c, cell.ctype, cell.value, fmt])
        sheets.append({"name": sheet.name, "visibility": sheet.visibility, "selected": sheet.sheet_selected,
                       "cells": cells})
    json.dump(sheets, sys.stdout, ensure_ascii=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
