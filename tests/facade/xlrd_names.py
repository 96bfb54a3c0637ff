"""Describes the defined names of a workbook as python3-xlrd reads them.

Usage: xlrd_names.py FILE
Prints one JSON list, one object per NAME record in file order:
  name     the name (xlrd's name of a built-in name: Print_Area)
  scope    -1 for a workbook name, else the 0-based sheet it belongs to
  builtin  true for a built-in name
  first    the identifier of the formula's first token, -1 without tokens
  size     the bytes of the formula's tokens
  areas    when xlrd evaluates the formula to absolute cells: one list per
           area, [first sheet, last sheet + 1, first row, last row + 1,
           first column, last column + 1] (0-based); else null
  text     xlrd's text of the formula, or null
"""
import json
import sys

import xlrd


def describe(name):
    result = name.result
    areas = None
    if result is not None and result.kind == xlrd.oREF:
        areas = [[a.shtxlo, a.shtxhi, a.rowxlo, a.rowxhi, a.colxlo, a.colxhi] for a in result.value]
    raw = name.raw_formula
    return {
        "name": name.name,
        "scope": name.scope,
        "builtin": bool(name.builtin),
        "first": raw[0] if raw else -1,
        "size": len(raw),
        "areas": areas,
        "text": result.text if result is not None else None,
    }


def main():
    book = xlrd.open_workbook(sys.argv[1])
    print(json.dumps([describe(n) for n in book.name_obj_list], ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
