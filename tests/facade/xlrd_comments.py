"""Lists the cell comments of an .xls workbook as python3-xlrd reads them.

Usage: xlrd_comments.py FILE.xls
Prints a JSON list with one object per comment: "sheet", "row" and "col"
(0-based), "author" and "text".
"""
import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1])
    comments = []
    for sheet in book.sheets():
        for (row, col), note in sorted(sheet.cell_note_map.items()):
            comments.append({"sheet": sheet.name, "row": row, "col": col, "author": note.author, "text": note.text})
    json.dump(comments, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
