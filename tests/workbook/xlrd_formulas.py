"""Prints the formula of every FORMULA record of a workbook as python3-xlrd's
formula decompiler reads it, one line per cell:

  SHEET<TAB>ROW<TAB>COL<TAB>TEXT

SHEET is the 0-based sheet, ROW and COL are 0-based. A cell that holds only
a ptgExp naming a cell followed by a SHRFMLA record gets the text of that
shared formula decompiled for its own position; a ptgExp naming anything
else (an array formula) keeps xlrd's text for a ptgExp. The last line is

  shared<TAB>N

with N the number of cells read through a SHRFMLA record.

Usage: xlrd_formulas.py FILE
Exits with status 2 when xlrd refuses the file.
"""
import struct
import sys

import xlrd
from xlrd import compdoc, formula

BOF, EOF, FORMULA, SHRFMLA = 0x0809, 0x000A, 0x0006, 0x04BC
PTG_EXP = 0x01


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        yield rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def sheets(stream):
    """The records of each sheet section, nested sections (embedded charts) left out."""
    depth, out = 0, []
    for rid, body in records(stream):
        if rid == BOF:
            depth += 1
            if depth == 1:
                out.append([])
        elif rid == EOF:
            depth -= 1
        elif depth == 1:
            out[-1].append((rid, body))
    return out[1:]  # the first section holds the globals


def main():
    path = sys.argv[1]
    quiet = open("/dev/null", "w")
    try:
        book = xlrd.open_workbook(path, logfile=quiet)
        data = open(path, "rb").read()
        stream = compdoc.CompDoc(data, logfile=quiet).get_named_stream("Workbook")
    except Exception as e:  # xlrd refuses the file
        print("xlrd: %s: %s" % (type(e).__name__, e))
        sys.exit(2)
    sys.stdout.reconfigure(encoding="utf-8")
    shared_count = 0
    for sheet, section in enumerate(sheets(stream)):
        shared = {}  # the cell of the FORMULA a SHRFMLA follows -> its data
        last = None
        for rid, body in section:
            if rid == FORMULA:
                last = struct.unpack_from("<HH", body, 0)
            elif rid == SHRFMLA and last is not None:
                shared[last] = body
        for rid, body in section:
            if rid != FORMULA:
                continue
            row, col = struct.unpack_from("<HH", body, 0)
            cce = struct.unpack_from("<H", body, 20)[0]
            tokens = body[22:]
            kind = formula.FMLA_TYPE_CELL
            if cce == 5 and tokens[0] == PTG_EXP:
                target = struct.unpack_from("<HH", tokens, 1)
                if target in shared:
                    data = shared[target]
                    cce = struct.unpack_from("<H", data, 8)[0]
                    tokens = data[10:]
                    kind = formula.FMLA_TYPE_SHARED
                    shared_count += 1
            try:
                text = formula.decompile_formula(book, tokens, cce, kind, row, col)
            except Exception as e:  # a token xlrd does not know
                text = "xlrd: %s: %s" % (type(e).__name__, e)
            print("%d\t%d\t%d\t%s" % (sheet, row, col, text))
    print("shared\t%d" % shared_count)


if __name__ == "__main__":
    main()
