#!/usr/bin/python3
"""Extracts the cell block of one worksheet of a workbook.

Usage: extract_cells.py BOOK.xls OUTNAME [SHEET]

SHEET is the 0-based position of the sheet (default 0, the first).

Writes OUTNAME.bin: the SST record with its CONTINUE records (when the book
has one), then every record of the sheet from its BOF to its EOF,
as they stand in the stream (id, length, data).

Writes OUTNAME.json: what python3-xlrd reads of that sheet with formatting
information: every cell as [row, col, ctype, value, xf] (ctype 1 text,
2 number, 3 date, 4 Boolean, 5 error code, 6 blank; formula cells give their
cached result), the merged ranges as [row1, row2, col1, col2] (last row and
column included), the described columns as [col, width, xf, hidden, level]
and the rows with a ROW record as [row, height, hidden, level].
"""
import json
import struct
import sys

import olefile
import xlrd

SST, CONTINUE, BOF, EOF = 0x00FC, 0x003C, 0x0809, 0x000A


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        yield rid, stream[pos:pos + 4 + size]
        pos += 4 + size


def cell_block(stream, index):
    out = []
    in_sst = False
    bofs = 0
    in_sheet = False
    for rid, raw in records(stream):
        if rid == SST:
            in_sst = True
            out.append(raw)
            continue
        if in_sst and rid == CONTINUE:
            out.append(raw)
            continue
        in_sst = False
        if rid == BOF:
            bofs += 1
            if bofs == index + 2:
                in_sheet = True
        if in_sheet:
            out.append(raw)
            if rid == EOF:
                return b"".join(out)
    raise SystemExit("no worksheet found")


def main(path, outname, index):
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    with open(outname + ".bin", "wb") as f:
        f.write(cell_block(stream, index))
    sheet = xlrd.open_workbook(path, formatting_info=True).sheet_by_index(index)
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            cells.append([r, c, cell.ctype, cell.value, cell.xf_index])
    merged = [[r1, r2 - 1, c1, c2 - 1] for r1, r2, c1, c2 in sheet.merged_cells]
    cols = [[c, i.width, i.xf_index, i.hidden, i.outline_level] for c, i in sorted(sheet.colinfo_map.items())]
    rows = [[r, i.height, i.hidden, i.outline_level] for r, i in sorted(sheet.rowinfo_map.items())]
    with open(outname + ".json", "w") as f:
        json.dump({"sheet": sheet.name, "cells": cells, "merged": merged, "columns": cols, "rows": rows}, f)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0)
