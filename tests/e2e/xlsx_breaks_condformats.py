"""Reads the manual page breaks and conditional formats of an .xlsx workbook,
or lists the cells of a list of cell ranges, in one form for comparing.

Usage: xlsx_breaks_condformats.py book FILE.xlsx
         prints one JSON object: for each sheet by name, "rowbreaks" and
         "colbreaks" the id of each manual break as the file gives it, and
         "condformats" for each conditional format "cells" (its cells, as
         below) and "rules" (each rule's type, operator and formulas)
       xlsx_breaks_condformats.py cells "A1:C15 B16:C17"
         prints the cells of the ranges as "cells" below
"cells" is a text listing, row by row, each run of columns the ranges cover
in that row ("r0:c0-c2;r1:c0-c2"), 0-based, so that ranges cut or joined
differently give the same text when they cover the same cells.
"""
import json
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def column_number(letters):
    n = 0
    for ch in letters.upper():
        n = n * 26 + ord(ch) - ord("A") + 1
    return n - 1


def cell(ref):
    m = re.fullmatch(r"\$?([A-Za-z]+)\$?(\d+)", ref)
    if not m:
        raise ValueError("not a cell: " + ref)
    return int(m.group(2)) - 1, column_number(m.group(1))


def cells(sqref):
    rows = {}
    for part in sqref.split():
        first, _, last = part.partition(":")
        r1, c1 = cell(first)
        r2, c2 = cell(last) if last else (r1, c1)
        for r in range(r1, r2 + 1):
            rows.setdefault(r, set()).update(range(c1, c2 + 1))
    runs = []
    for r in sorted(rows):
        cols = sorted(rows[r])
        start = prev = cols[0]
        for c in cols[1:] + [None]:
            if c is not None and c == prev + 1:
                prev = c
                continue
            runs.append("r%d:c%d-c%d" % (r, start, prev))
            if c is not None:
                start = prev = c
    return ";".join(runs)


def sheet_files(book):
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels.iter(PKG_REL + "Relationship")}
    for sheet in workbook.iter(MAIN + "sheet"):
        target = targets[sheet.get(REL + "id")]
        yield sheet.get("name"), target if target.startswith("xl/") else "xl/" + target


def breaks(root, tag):
    element = root.find(MAIN + tag)
    return [] if element is None else [int(b.get("id")) for b in element.iter(MAIN + "brk")]


def read_book(path):
    out = {}
    with zipfile.ZipFile(path) as book:
        for name, part in sheet_files(book):
            root = ET.fromstring(book.read(part))
            formats = []
            for cf in root.iter(MAIN + "conditionalFormatting"):
                rules = [{"type": r.get("type"), "operator": r.get("operator"),
                          "formulas": [f.text for f in r.iter(MAIN + "formula")]}
                         for r in cf.iter(MAIN + "cfRule")]
                formats.append({"cells": cells(cf.get("sqref")), "rules": rules})
            out[name] = {"rowbreaks": breaks(root, "rowBreaks"), "colbreaks": breaks(root, "colBreaks"),
                         "condformats": formats}
    return out


def main():
    if sys.argv[1] == "book":
        print(json.dumps(read_book(sys.argv[2])))
    else:
        print(json.dumps(cells(sys.argv[2])))


if __name__ == "__main__":
    main()
