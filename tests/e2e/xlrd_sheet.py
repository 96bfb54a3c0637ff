"""Prints, as one JSON object, what python3-xlrd reads from the first sheet
of a workbook: the sheet count, the sheet's size and every cell that holds
something, as [row, col, type, value] (xlrd's cell types: 1 text, 2 number,
3 date, 4 Boolean, 5 error). Usage: xlrd_sheet.py FILE. Exit status 1 with
the reason on standard error when xlrd refuses the file.
"""
import json
import sys

import xlrd


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1])
    except Exception as error:  # xlrd raises several kinds
        sys.stderr.write("%s\n" % error)
        return 1
    sheet = book.sheet_by_index(0)
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            cells.append([r, c, cell.ctype, cell.value])
    json.dump({"sheets": book.nsheets, "name": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols,
               "cells": cells}, sys.stdout, ensure_ascii=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
