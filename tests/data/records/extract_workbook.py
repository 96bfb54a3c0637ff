#!/usr/bin/python3
"""Extracts the workbook stream of .xls files for the record tests.

Usage: extract_workbook.py OUTDIR BOOK.xls...

For each BOOK.xls writes OUTDIR/BOOK.bin, the stream "Workbook" (or "Book" for
an Excel 95 file) as it is stored, and OUTDIR/BOOK.saved.bin, the records a
record-by-record load and save must give back: every record up to the last
EOF, in order, without the index records that are never written (DBCELL,
INDEX, EXTSST, TABID, RECALCID, XCT, CRN, MSODRAWINGSELECTION, chart FONTX),
and with the fields that loading normalises:
  FORMULA  option flags (offset 14) get the "calculate on load" bit 0x0002;
  TABLE    option flags (offset 6) get 0x0001 and 0x0002;
  ROW      the word at offset 8 is zero.
CONTINUE records stay where they are.
"""
import os
import struct
import sys

import olefile

NEVER_WRITTEN = {0x00D7, 0x020B, 0x00FF, 0x013D, 0x01C1, 0x0059, 0x005A, 0x00ED, 0x1060}
FORMULA, TABLE, ROW, EOF, CONTINUE = 0x0006, 0x0236, 0x0208, 0x000A, 0x003C


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        if rid == 0:
            return
        yield rid, bytearray(stream[pos + 4:pos + 4 + size])
        pos += 4 + size


def saved(stream):
    out = []
    kept = []
    owner = None
    for rid, data in records(stream):
        if rid == CONTINUE:
            if owner is not None and owner in NEVER_WRITTEN:
                continue
        else:
            owner = rid
        if rid in NEVER_WRITTEN:
            continue
        if rid == FORMULA:
            struct.pack_into("<H", data, 14, struct.unpack_from("<H", data, 14)[0] | 0x0002)
        elif rid == TABLE:
            struct.pack_into("<H", data, 6, struct.unpack_from("<H", data, 6)[0] | 0x0003)
        elif rid == ROW:
            struct.pack_into("<H", data, 8, 0)
        kept.append(struct.pack("<HH", rid, len(data)) + bytes(data))
        if rid == EOF:
            out.extend(kept)
            kept = []
    return b"".join(out)


def main():
    outdir = sys.argv[1]
    for path in sys.argv[2:]:
        ole = olefile.OleFileIO(path)
        name = "Workbook" if ole.exists("Workbook") else "Book"
        stream = ole.openstream(name).read()
        base = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0])
        with open(base + ".bin", "wb") as f:
            f.write(stream)
        if name == "Workbook":
            with open(base + ".saved.bin", "wb") as f:
                f.write(saved(stream))


if __name__ == "__main__":
    main()
