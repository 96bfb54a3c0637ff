#!/usr/bin/python3
"""Fixtures for the workbook-globals tests.

Usage: extract_globals.py OUTDIR CORPUSDIR TEMPLATE.xls

For each BIFF8 workbook CORPUSDIR/{excel,writers}/BOOK.xls, and for the
empty workbook TEMPLATE.xls the program starts every saved file from, writes
OUTDIR/BOOK.globals.bin: the records a load and save of the globals section
must give, in the order they are written, with the shared string table left
out (the table is rebuilt on save and checked through the cells):
  BOF; an empty TEMPLATE when the section had one; every other record in file
  order, where the FONT, FORMAT and XF records each appear all together at
  the place of the first record of their kind; BOUNDSHEET; SUPBOOK and
  EXTERNNAME; EXTERNSHEET; NAME; MSODRAWINGGROUP; EOF.
The entries of every EXTERNSHEET record (with its CONTINUE records) are
written again as one table: an EXTERNSHEET record of at most 1370 entries
with the total count, then CONTINUE records of at most 1370 entries each;
nothing when there are no entries.
Index records that are never written (DBCELL, INDEX, EXTSST, TABID, RECALCID,
XCT, CRN, MSODRAWINGSELECTION, chart FONTX) are dropped with their CONTINUE
records; every other record keeps its CONTINUE records. A WINDOW1 window of
zero width or height is written with 1.

For each of them that has defined names it writes OUTDIR/BOOK.names.tsv,
the names python3-xlrd reads in file order: sheet (-1 for a workbook name)
TAB 1 for a built-in name, else 0 TAB the name.

For each of them that has a PALETTE record it writes OUTDIR/BOOK.palette.tsv,
the colours python3-xlrd reads for palette entries 0-55 (colour numbers
8-63): entry TAB red TAB green TAB blue.

It also writes OUTDIR/hidden-sheets.bin, the workbook stream of
excel/namesdemo.xls with its second sheet hidden and its third very hidden,
and OUTDIR/hidden-sheets.tsv, the sheet names and visibility python3-xlrd
reads from it (name TAB visibility, one sheet a line).
"""
import os
import struct
import sys

import olefile
import xlrd

NEVER_WRITTEN = {0x00D7, 0x020B, 0x00FF, 0x013D, 0x01C1, 0x0059, 0x005A, 0x00ED, 0x1060}
BOF, EOF, CONTINUE = 0x0809, 0x000A, 0x003C
FONT, FORMAT, XF = 0x0031, 0x041E, 0x00E0
BOUNDSHEET, NAME, SST, TEMPLATE, WINDOW1, PALETTE = 0x0085, 0x0018, 0x00FC, 0x0060, 0x003D, 0x0092
SUPBOOK, EXTERNNAME, EXTERNNAME_OLD, EXTERNSHEET, DRAWINGGROUP = 0x01AE, 0x0023, 0x0223, 0x0017, 0x00EB


def record(rid, data):
    return struct.pack("<HH", rid, len(data)) + bytes(data)


def units(stream):
    """Records of the globals section, each with its CONTINUE records: (id, data, [continue data])."""
    pos = 0
    out = []
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        data = bytearray(stream[pos + 4:pos + 4 + size])
        pos += 4 + size
        if rid == CONTINUE and out:
            out[-1][2].append(data)
            continue
        out.append((rid, data, []))
        if rid == EOF:
            break
    return out


ENTRIES_PER_RECORD = 1370


def externsheet_table(units):
    """The EXTERNSHEET entries of these (data, [continue data]) units written
    as one table."""
    entries = []
    for data, conts in units:
        joined = bytes(data) + b"".join(conts)
        count = struct.unpack_from("<H", joined, 0)[0]
        entries += [joined[2 + 6 * i:8 + 6 * i] for i in range(count)]
    out = b""
    for first in range(0, len(entries), ENTRIES_PER_RECORD):
        part = b"".join(entries[first:first + ENTRIES_PER_RECORD])
        if first == 0:
            out += record(EXTERNSHEET, struct.pack("<H", len(entries)) + part)
        else:
            out += record(CONTINUE, part)
    return out


def saved_globals(stream):
    head, misc, sheets, books, externsheets, names, drawing, tail = [], [], [], [], [], [], [], []
    lists = {FONT: [], FORMAT: [], XF: []}
    template = False
    for rid, data, conts in units(stream):
        if rid in lists and not lists[rid]:
            misc.append(lists[rid])
        if rid in NEVER_WRITTEN or rid == SST:
            continue
        if rid == WINDOW1:
            for off in (4, 6):
                if struct.unpack_from("<H", data, off)[0] == 0:
                    struct.pack_into("<H", data, off, 1)
        unit = record(rid, data) + b"".join(record(CONTINUE, c) for c in conts)
        if rid == BOF and not head:
            head.append(unit)
        elif rid == EOF:
            tail.append(unit)
        elif rid == TEMPLATE:
            template = True
        elif rid in lists:
            lists[rid].append(unit)
        elif rid == BOUNDSHEET:
            sheets.append(unit)
        elif rid in (SUPBOOK, EXTERNNAME, EXTERNNAME_OLD):
            books.append(unit)
        elif rid == EXTERNSHEET:
            externsheets.append((data, conts))
        elif rid == NAME:
            names.append(unit)
        elif rid == DRAWINGGROUP:
            drawing.append(unit)
        else:
            misc.append([unit])
    if template:
        head.append(record(TEMPLATE, b""))
    body = [u for group in misc for u in group]
    return b"".join(head + body + sheets + books + [externsheet_table(externsheets)] + names + drawing + tail)


def workbook_stream(path):
    ole = olefile.OleFileIO(path)
    if not ole.exists("Workbook"):
        return None
    return ole.openstream("Workbook").read()


def hidden_sheets(stream):
    """The stream with the BOUNDSHEET records 2 and 3 hidden and very hidden."""
    out = bytearray(stream)
    pos, seen = 0, 0
    while pos + 4 <= len(out):
        rid, size = struct.unpack_from("<HH", out, pos)
        if rid == BOUNDSHEET:
            if seen in (1, 2):
                flags = struct.unpack_from("<H", out, pos + 8)[0]
                struct.pack_into("<H", out, pos + 8, (flags & ~3) | seen)
            seen += 1
        if rid == EOF:
            break
        pos += 4 + size
    return bytes(out)


def main():
    outdir, corpus, template = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(os.path.join(outdir, os.path.basename(template)[:-4] + ".globals.bin"), "wb") as f:
        f.write(saved_globals(workbook_stream(template)))
    for sub in ("excel", "writers"):
        for name in sorted(os.listdir(os.path.join(corpus, sub))):
            if not name.endswith(".xls"):
                continue
            stream = workbook_stream(os.path.join(corpus, sub, name))
            if stream is None:
                continue
            with open(os.path.join(outdir, name[:-4] + ".globals.bin"), "wb") as f:
                f.write(saved_globals(stream))
            book = xlrd.open_workbook(os.path.join(corpus, sub, name), formatting_info=True)
            names = book.name_obj_list
            if names:
                with open(os.path.join(outdir, name[:-4] + ".names.tsv"), "w", encoding="utf-8") as f:
                    for n in names:
                        f.write("%d\t%d\t%s\n" % (n.scope, n.builtin, n.name))
            if any(rid == PALETTE for rid, _, _ in units(stream)):
                with open(os.path.join(outdir, name[:-4] + ".palette.tsv"), "w") as f:
                    for entry in range(56):
                        f.write("%d\t%d\t%d\t%d\n" % ((entry,) + tuple(book.colour_map[entry + 8])))
    hidden = hidden_sheets(workbook_stream(os.path.join(corpus, "excel", "namesdemo.xls")))
    with open(os.path.join(outdir, "hidden-sheets.bin"), "wb") as f:
        f.write(hidden)
    book = xlrd.open_workbook(file_contents=hidden)
    with open(os.path.join(outdir, "hidden-sheets.tsv"), "w", encoding="utf-8") as f:
        for sheet in book.sheets():
            f.write("%s\t%d\n" % (sheet.name, sheet.visibility))


if __name__ == "__main__":
    main()
