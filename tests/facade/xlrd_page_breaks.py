"""Prints the manual page breaks of a workbook as python3-xlrd reads them.

Usage: xlrd_page_breaks.py FILE
xlrd opens the file itself, with its own compound-file reader. Prints one
JSON object: for each sheet by name, "rows" the 0-based row after each
horizontal break and "cols" the 0-based column after each vertical break,
in the order of the file.
"""
import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    out = {}
    for sheet in book.sheets():
        out[sheet.name] = {"rows": [b[0] for b in sheet.horizontal_page_breaks],
                           "cols": [b[0] for b in sheet.vertical_page_breaks]}
    print(json.dumps(out))


if __name__ == "__main__":
    main()
