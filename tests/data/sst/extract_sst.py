#!/usr/bin/python3
"""Extracts the SST record of a workbook with its CONTINUE records.

Usage: extract_sst.py BOOK.xls OUTNAME [MAXRECORDS]

Writes OUTNAME.bin: the SST record and the CONTINUE records that follow it, as
they stand in the stream (id, length, data); and OUTNAME.json: the shared
strings as python3-xlrd reads these bytes, with the rich-text runs of the strings that
have any ([first character, font index] pairs).

With MAXRECORDS the table is cut after that many records: the last record is
cut after the last string that ends in it, and the unique count is lowered to
the strings kept. Everything kept is the writer's bytes otherwise.
"""
import json
import struct
import sys

import olefile
from xlrd.book import unpack_SST_table

SST_ID = 0x00FC
CONTINUE_ID = 0x003C


def sst_records(path):
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        if rid == SST_ID:
            records = []
            while True:
                records.append(bytearray(stream[pos + 4:pos + 4 + size]))
                pos += 4 + size
                if pos + 4 > len(stream) or struct.unpack_from("<H", stream, pos)[0] != CONTINUE_ID:
                    return records
                size = struct.unpack_from("<H", stream, pos + 2)[0]
        pos += 4 + size
    raise SystemExit("no SST record in " + path)


def string_ends(records, count):
    """(record index, offset after the string) of each string, in order."""
    ends = []
    rec, pos = 0, 8

    def take(n, chars=False, wide=False):
        nonlocal rec, pos
        while n > 0:
            if pos == len(records[rec]):
                rec, pos = rec + 1, 0
                if chars:
                    wide = records[rec][0] & 1
                    pos = 1
            width = 2 if (chars and wide) else 1
            k = min(n, (len(records[rec]) - pos) // width)
            pos += k * width
            n -= k
        return wide

    for _ in range(count):
        if pos == len(records[rec]):
            rec, pos = rec + 1, 0
        start = (rec, pos)
        hdr = bytearray()
        for _ in range(3):
            if pos == len(records[rec]):
                rec, pos = rec + 1, 0
            hdr.append(records[rec][pos])
            pos += 1
        nchars, opt = struct.unpack_from("<HB", hdr)
        extra = bytearray()
        for _ in range((2 if opt & 8 else 0) + (4 if opt & 4 else 0)):
            if pos == len(records[rec]):
                rec, pos = rec + 1, 0
            extra.append(records[rec][pos])
            pos += 1
        runs = struct.unpack_from("<H", extra)[0] if opt & 8 else 0
        fareast = struct.unpack_from("<I", extra, 2 if opt & 8 else 0)[0] if opt & 4 else 0
        take(nchars, chars=True, wide=opt & 1)
        take(4 * runs + fareast)
        ends.append((start, (rec, pos)))
    return ends


def main():
    path, out = sys.argv[1], sys.argv[2]
    records = sst_records(path)
    count = struct.unpack_from("<I", records[0], 4)[0]
    if len(sys.argv) > 3:
        keep = int(sys.argv[3])
        ends = string_ends(records, count)
        kept = [i for i, (_, (rec, _)) in enumerate(ends) if rec < keep]
        last = kept[-1]
        rec, pos = ends[last][1]
        records = records[:rec + 1]
        records[rec] = records[rec][:pos]
        count = last + 1
        struct.pack_into("<I", records[0], 4, count)
    with open(out + ".bin", "wb") as f:
        for i, data in enumerate(records):
            f.write(struct.pack("<HH", SST_ID if i == 0 else CONTINUE_ID, len(data)))
            f.write(data)
    full, _ = unpack_SST_table(sst_records(path), struct.unpack_from("<I", sst_records(path)[0], 4)[0])
    strings, runlists = unpack_SST_table([bytes(r) for r in records], count)
    if strings != full[:count]:
        raise SystemExit("cut table reads differently")
    runs = {str(i): [list(r) for r in runlist] for i, runlist in sorted(runlists.items())}
    with open(out + ".json", "w") as f:
        json.dump({"source": path.split("/")[-1], "strings": strings, "runs": runs}, f, indent=0)
        f.write("\n")


main()
