"""Prints what python3-xlrd reads of the references of a workbook, one item
a line:

  sheet NAME                      every sheet, in order
  supbook KIND                    every SUPBOOK: internal, external, addin, ddeole
  externsheet SUPBOOK FIRST LAST  every EXTERNSHEET entry
  name SCOPE NAME TEXT            every defined name and the text xlrd makes
                                  of its formula (3-D references resolved
                                  through the EXTERNSHEET entries)

Usage: xlrd_references.py FILE
Exits with status 2 when xlrd refuses the file.
"""
import sys

import xlrd
from xlrd import book as xlbook

KINDS = {
    xlbook.SUPBOOK_INTERNAL: "internal",
    xlbook.SUPBOOK_EXTERNAL: "external",
    xlbook.SUPBOOK_ADDIN: "addin",
    xlbook.SUPBOOK_DDEOLE: "ddeole",
}


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr)
    except Exception as e:  # xlrd refuses the file
        print("xlrd: %s: %s" % (type(e).__name__, e))
        sys.exit(2)
    sys.stdout.reconfigure(encoding="utf-8")
    out = sys.stdout
    for name in book.sheet_names():
        out.write("sheet %s\n" % name)
    for kind in book._supbook_types:
        out.write("supbook %s\n" % KINDS.get(kind, "unknown"))
    for supbook, first, last in book._externsheet_info:
        out.write("externsheet %d %d %d\n" % (supbook, first, last))
    for name in book.name_obj_list:
        text = name.result.text if name.result is not None else ""
        out.write("name %d %s %s\n" % (name.scope, name.name, text))


if __name__ == "__main__":
    main()
