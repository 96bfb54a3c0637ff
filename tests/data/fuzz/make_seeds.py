#!/usr/bin/python3
"""Writes the seed inputs of the fuzz entries from the corpus of tests/data.

Usage: make_seeds.py        (from any folder; writes beside this script)

Each entry reads its own format (see the head of fuzz/NAME_fuzz.cpp):
  formula_tokens/  the data of FORMULA records from offset 20 on: cce, tokens,
                   extra data
  formula_parser/  a mode byte (0 cell, 1 name, 2 array), then a formula text
                   in UTF-8, from the corpus's NAME.formulas.json
  drawing/         records (id, length, data): MSODRAWINGGROUP and its
                   CONTINUE records from the globals, then the drawing records
                   of the first sheet that has any
  hlink/           the HLINK and HLINKTOOLTIP records of a sheet
  numfmt/          a mode byte, a little-endian double, a format text in
                   UTF-16LE, from the number formats of the corpus
  text_value/      a mode byte, then a typed cell text in UTF-8
python3-xlrd's compound-file reader splits the files.
"""
import glob
import json
import os
import struct
import sys

from xlrd.compdoc import CompDoc

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, '..', 'corpus')

FORMULA, BOF, EOF, CONTINUE = 0x0006, 0x0809, 0x000A, 0x003C
DRAWINGGROUP = 0x00EB
DRAWING_IDS = {0x00EC, 0x005D, 0x01B6, 0x001C, 0x007F, 0x003C}  # MSODRAWING OBJ TXO NOTE IMDATA CONTINUE
HLINK_IDS = {0x01B8, 0x0800}
FORMAT = 0x041E


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, pos)
        yield rid, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def workbook(path):
    try:
        data = open(path, 'rb').read()
        return CompDoc(data, logfile=open(os.devnull, 'w')).get_named_stream('Workbook')
    except Exception:
        return None


def raw(rid, data):
    return struct.pack('<HH', rid, len(data)) + data


# Sections of a stream: lists of (id, data), the globals first.
def sections(stream):
    current = []
    for rid, data in records(stream):
        current.append((rid, data))
        if rid == EOF:
            yield current
            current = []


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), 'wb') as f:
        f.write(data)


def corpus_books(*folders):
    for folder in folders:
        for path in sorted(glob.glob(os.path.join(CORPUS, folder, '*.xls'))):
            stream = workbook(path)
            if stream:
                yield os.path.splitext(os.path.basename(path))[0], stream


def formula_tokens():
    seen = set()
    for name, stream in corpus_books('formulas', 'excel', 'objects'):
        for rid, data in records(stream):
            if rid == FORMULA and len(data) > 22 and data[20:] not in seen and len(seen) < 400:
                seen.add(data[20:])
                write('formula_tokens', '%s-%d' % (name, len(seen)), data[20:])


def formula_parser():
    texts = set()
    for path in glob.glob(os.path.join(CORPUS, 'formulas', '*.formulas.json')):
        for item in json.load(open(path, encoding='utf-8')):
            text = item['formula'] if isinstance(item, dict) else item[-1]
            texts.add(text)
    for i, text in enumerate(sorted(texts)):
        array = text.startswith('{')
        body = text.strip('{}') if array else text
        mode = 2 if array else 0
        write('formula_parser', 'text-%03d' % i, bytes([mode]) + body.encode('utf-8'))
    write('formula_parser', 'name-range', bytes([1]) + "='My Sheet'!$A$1:$B$3".encode('utf-8'))


def drawing():
    for name, stream in corpus_books('objects', 'excel', 'poi'):
        parts = list(sections(stream))
        if not parts:
            continue
        group = []
        taking = False
        for rid, data in parts[0]:
            taking = rid == DRAWINGGROUP or (taking and rid == CONTINUE)
            if taking:
                group.append(raw(rid, data))
        if not group:
            continue
        for sheet in parts[1:]:
            body = [raw(rid, data) for rid, data in sheet if rid in DRAWING_IDS]
            if body and sum(map(len, group + body)) < 200000:
                write('drawing', name, b''.join(group + body))
                break


def hlink():
    for name, stream in corpus_books('objects', 'excel', 'poi'):
        links = [raw(rid, data) for rid, data in records(stream) if rid in HLINK_IDS]
        if links:
            write('hlink', name, b''.join(links))


def numfmt():
    formats = set()
    for name, stream in corpus_books('writers', 'excel', 'formulas', 'objects'):
        for rid, data in records(stream):
            if rid == FORMAT and len(data) >= 5:
                count, flags = struct.unpack_from('<HB', data, 2)
                text = data[5:5 + count * (2 if flags & 1 else 1)]
                formats.add(text.decode('utf-16-le' if flags & 1 else 'latin-1', 'replace'))
    values = [(0, 1234.5678), (0, -0.5), (1, 45291.75), (3, 0), (4, 0), (2, 0)]
    for i, text in enumerate(sorted(formats)):
        mode, number = values[i % len(values)]
        write('numfmt', 'format-%03d' % i, bytes([mode]) + struct.pack('<d', number) + text.encode('utf-16-le'))


TYPED = ['1234.5', '-1,234.56', '1.5E+3', '50%', '$12.00', '($5)', '12/03/2024', '2024-03-12', '3 Mar 24',
         '10:30', '10:30:15 PM', '12/03/2024 10:30', 'TRUE', 'false', ' 42 ', 'text', '1/2', '', '0012',
         '1,2', '1.234,5', '12.03.2024', '5 €', '-7,5%', '23:59:59,5']


def text_value():
    for i, text in enumerate(TYPED):
        for mode in (0, 1, 0x0A, 0x13):
            write('text_value', 'text-%02d-%02x' % (i, mode), bytes([mode]) + text.encode('utf-8'))


if __name__ == '__main__':
    for make in (formula_tokens, formula_parser, drawing, hlink, numfmt, text_value):
        make()
