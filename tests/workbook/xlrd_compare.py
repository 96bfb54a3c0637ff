"""Reads a workbook with python3-xlrd and compares what it finds with a
fixture written from another reading of the same data: the date mode, and
per sheet its name, visibility, size, merged ranges, column widths, row
heights and every non-empty cell as [row, col, type, value, XF index,
number-format string]; between two workbooks also the font of every cell.

Usage: xlrd_compare.py FILE FIXTURE.json [--rows-added-height N]
       xlrd_compare.py FILE ORIGINAL.xls [--rows-added-height N]

The second form compares FILE with xlrd's reading of another workbook, the
one FILE was saved from; when xlrd cannot read that one with its formatting,
both are compared without it (cells, sizes and merged ranges). Prints one line per difference and exits with
status 1 when there is any (status 2 when xlrd refuses FILE, 3 when it
refuses ORIGINAL.xls). xlrd opens the file itself, with its
own compound-file reader. With --rows-added-height, a row that the fixture
gives no height may have height N in FILE: a writer that adds standard ROW
records shows the same rows.
"""
import json
import math
import sys

import xlrd

TYPES = {
    xlrd.XL_CELL_TEXT: "text",
    xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_DATE: "date",
    xlrd.XL_CELL_BOOLEAN: "bool",
    xlrd.XL_CELL_ERROR: "error",
    xlrd.XL_CELL_BLANK: "blank",
}


def font_of(book, xf):
    """The font of an XF as [name, height, weight, italic, underline,
    colour index, struck out, escapement]."""
    f = book.font_list[book.xf_list[xf].font_index]
    return [f.name, f.height, f.weight, f.italic, f.underline_type, f.colour_index, f.struck_out, f.escapement]


def read_book(path, formatting=True):
    """xlrd's reading of a workbook; without formatting only what xlrd reads
    with formatting_info off: no XF indexes, formats, widths or heights."""
    book = xlrd.open_workbook(path, formatting_info=formatting, logfile=sys.stderr)
    sheets = []
    for sheet in book.sheets():
        cells = []
        fonts = {}
        for r in range(sheet.nrows):
            types = sheet.row_types(r)
            if not any(types):  # XL_CELL_EMPTY is 0: a row of empty cells
                continue
            for c, ctype in enumerate(types):
                if ctype == xlrd.XL_CELL_EMPTY:
                    continue
                cell = sheet.cell(r, c)
                value = "nan" if isinstance(cell.value, float) and math.isnan(cell.value) else cell.value
                xf, fmt = None, None
                if formatting:
                    xf = cell.xf_index
                    fmt = book.format_map[book.xf_list[xf].format_key].format_str
                    fonts["%d,%d" % (r, c)] = font_of(book, xf)
                cells.append([r, c, TYPES[cell.ctype], value, xf, fmt])
        sheets.append({
            "name": sheet.name,
            "visibility": sheet.visibility,
            "nrows": sheet.nrows,
            "ncols": sheet.ncols,
            "merged": [list(m) for m in sheet.merged_cells],
            "colwidths": {str(c): info.width for c, info in sorted(sheet.colinfo_map.items())},
            "rowheights": {str(r): info.height for r, info in sorted(sheet.rowinfo_map.items())},
            "cells": cells,
        })
        if formatting:
            sheets[-1]["fonts"] = fonts
    return {"datemode": book.datemode, "sheets": sheets}


def read_pair(path, original):
    """FILE and ORIGINAL.xls read alike: with formatting when xlrd takes the
    original so, else both without. None for an original xlrd refuses."""
    for formatting in (True, False):
        try:
            wanted = read_book(original, formatting)
        except Exception as e:  # xlrd's own limits, or a damaged original
            failure = "%s: %s" % (type(e).__name__, e)
            continue
        return read_book(path, formatting), wanted
    print("xlrd: original: %s" % failure)
    return None


def compare(found, wanted, added_height):
    diffs = []
    if found["datemode"] != wanted["datemode"]:
        diffs.append("datemode %r, wanted %r" % (found["datemode"], wanted["datemode"]))
    if len(found["sheets"]) != len(wanted["sheets"]):
        diffs.append("%d sheets, wanted %d" % (len(found["sheets"]), len(wanted["sheets"])))
    for f, w in zip(found["sheets"], wanted["sheets"]):
        where = "sheet %r: " % w["name"]
        for key in ("name", "visibility", "nrows", "ncols", "colwidths"):
            if f[key] != w[key]:
                diffs.append(where + "%s %r, wanted %r" % (key, f[key], w[key]))
        if sorted(f["merged"]) != sorted(w["merged"]):
            diffs.append(where + "merged %r, wanted %r" % (f["merged"], w["merged"]))
        for row, height in f["rowheights"].items():
            if w["rowheights"].get(row, added_height) != height:
                diffs.append(where + "row %s height %r, wanted %r" % (row, height, w["rowheights"].get(row)))
        for row in w["rowheights"]:
            if row not in f["rowheights"]:
                diffs.append(where + "row %s lost its height" % row)
        fc = {(c[0], c[1]): c for c in f["cells"]}
        wc = {(c[0], c[1]): c for c in w["cells"]}
        for key in sorted(set(fc) | set(wc)):
            if fc.get(key) != wc.get(key):
                diffs.append(where + "cell %r %r, wanted %r" % (key, fc.get(key), wc.get(key)))
        # Fonts only where both readings have them (a fixture has none).
        if "fonts" in f and "fonts" in w:
            for key in sorted(set(f["fonts"]) | set(w["fonts"])):
                if f["fonts"].get(key) != w["fonts"].get(key):
                    diffs.append(where + "cell %s font %r, wanted %r" % (key, f["fonts"].get(key), w["fonts"].get(key)))
    return diffs


def main():
    args = sys.argv[1:]
    added_height = None
    if "--rows-added-height" in args:
        i = args.index("--rows-added-height")
        added_height = int(args[i + 1])
        del args[i:i + 2]
    try:
        if args[1].endswith(".xls"):
            pair = read_pair(args[0], args[1])
            if pair is None:
                return 3
            found, wanted = pair
        else:
            found = read_book(args[0])
            with open(args[1], encoding="utf-8") as f:
                wanted = json.load(f)
    except Exception as e:  # any refusal is a failure of the file
        print("xlrd: %s: %s" % (type(e).__name__, e))
        return 2
    diffs = compare(found, wanted, added_height)
    for d in diffs[:50]:
        print(d)
    return 1 if diffs else 0


if __name__ == "__main__":
    sys.exit(main())
