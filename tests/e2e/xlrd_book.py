"""Prints, as one JSON list, what python3-xlrd reads of the worksheets of a
workbook (xlrd lists no chart sheets): per sheet its name, visibility (0
visible, 1 hidden, 2 very hidden), nrows, ncols and merged ranges as
[first row, last row + 1, first column, last column + 1], 0-based.
Usage: xlrd_book.py FILE.
"""
import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheets = [{"name": s.name, "visibility": s.visibility, "nrows": s.nrows, "ncols": s.ncols,
               "merged": [list(m) for m in s.merged_cells]} for s in book.sheets()]
    json.dump(sheets, sys.stdout, ensure_ascii=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
