"""Opens a workbook file with python3-xlrd, through xlrd's own compound-file
reader, and prints one line per sheet: name<TAB>rows<TAB>columns.

Usage: xlrd_open.py FILE
Exit status 1, with xlrd's reason on standard error, when xlrd refuses the file.
"""
import sys

import xlrd


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr)
    except Exception as e:  # any refusal is a failure of the file
        print("xlrd: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 1
    for sheet in book.sheets():
        print("%s\t%d\t%d" % (sheet.name, sheet.nrows, sheet.ncols))
    return 0


if __name__ == "__main__":
    sys.exit(main())
