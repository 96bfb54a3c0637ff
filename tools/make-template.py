#!/usr/bin/python3
"""Builds the empty workbook template resources/ZOZXLSEMPTYSHEET.xls.

Usage: make-template.py [OUTPUT]   (default: resources/ZOZXLSEMPTYSHEET.xls
                                     beside this script's folder)

The template is a 13,824-byte compound file (version 3, 512-byte sectors):
the header, then 26 sectors:

    sectors  0-7   "Workbook"                        4096 bytes
    sectors  8-15  "\\x05SummaryInformation"          4096 bytes
    sectors 16-23  "\\x05DocumentSummaryInformation"  4096 bytes
    sector  24     the allocation table (the only FAT sector)
    sector  25     the directory

The workbook stream holds the globals of a one-sheet BIFF8 workbook and the
empty sheet "Sheet1"; the two property-set streams carry neutral document
properties in code page 1252. Every byte is produced here from the record
layouts, so running the script again reproduces the file exactly.
"""
import datetime
import os
import struct
import sys

# ---------------------------------------------------------------------------
# BIFF8 records
# ---------------------------------------------------------------------------

BIFF8_VERSION = 0x0600
BUILD = 4920
BUILD_YEAR = 1997
SUBSTREAM_GLOBALS = 0x0005
SUBSTREAM_WORKSHEET = 0x0010
# File history: written on Windows, ever saved on Windows; lowest BIFF
# version that read the file: 6.
FILE_HISTORY = 0x00000009
LOWEST_BIFF = 0x00000006

UNICODE_CODEPAGE = 1200
USER_NAME = "User"
WRITEACCESS_SIZE = 112
SHEET_NAME = "Sheet1"
CURRENCY = '"$"'

DEFAULT_FORE_COLOUR = 64
DEFAULT_BACK_COLOUR = 65
WINDOW_TEXT_COLOUR = 0x7FFF


class RecordId:
    BOF = 0x0809
    INTERFACEHDR = 0x00E1
    MMS = 0x00C1
    INTERFACEEND = 0x00E2
    WRITEACCESS = 0x005C
    CODEPAGE = 0x0042
    DSF = 0x0161
    EXCEL9FILE = 0x01C0
    TABID = 0x013D
    FNGROUPCOUNT = 0x009C
    WINDOWPROTECT = 0x0019
    PROTECT = 0x0012
    PASSWORD = 0x0013
    PROT4REV = 0x01AF
    PROT4REVPASS = 0x01BC
    WINDOW1 = 0x003D
    BACKUP = 0x0040
    HIDEOBJ = 0x008D
    DATEMODE = 0x0022
    PRECISION = 0x000E
    REFRESHALL = 0x01B7
    BOOKBOOL = 0x00DA
    FONT = 0x0031
    FORMAT = 0x041E
    XF = 0x00E0
    STYLE = 0x0293
    USESELFS = 0x0160
    BOUNDSHEET = 0x0085
    COUNTRY = 0x008C
    RECALCID = 0x01C1
    SST = 0x00FC
    EXTSST = 0x00FF
    BOOKEXT = 0x0863
    EOF = 0x000A
    INDEX = 0x020B
    CALCMODE = 0x000D
    CALCCOUNT = 0x000C
    REFMODE = 0x000F
    ITERATION = 0x0011
    DELTA = 0x0010
    SAVERECALC = 0x005F
    PRINTHEADERS = 0x002A
    PRINTGRIDLINES = 0x002B
    GRIDSET = 0x0082
    GUTS = 0x0080
    DEFAULTROWHEIGHT = 0x0225
    WSBOOL = 0x0081
    HEADER = 0x0014
    FOOTER = 0x0015
    HCENTER = 0x0083
    VCENTER = 0x0084
    SETUP = 0x00A1
    DEFCOLWIDTH = 0x0055
    DIMENSIONS = 0x0200
    WINDOW2 = 0x023E
    SELECTION = 0x001D
    PHONETIC = 0x00EF


def record(rid, data=b""):
    """A record: identifier, data size, data."""
    return struct.pack("<HH", rid, len(data)) + data


def word_record(rid, value):
    """A record whose data is one 16-bit value."""
    return record(rid, struct.pack("<H", value))


def narrow_string(text, count_format):
    """A BIFF8 string stored with 8-bit characters (option byte 0) behind a
    character count of the given struct format ("<B" or "<H")."""
    chars = text.encode("latin-1")
    return struct.pack(count_format, len(chars)) + b"\x00" + chars


def short_string(text):
    return narrow_string(text, "<B")


def long_string(text):
    return narrow_string(text, "<H")


# ---- Workbook globals ----

def bof(substream):
    return record(RecordId.BOF, struct.pack(
        "<HHHHII", BIFF8_VERSION, substream, BUILD, BUILD_YEAR, FILE_HISTORY, LOWEST_BIFF))


def interface_hdr():
    return word_record(RecordId.INTERFACEHDR, UNICODE_CODEPAGE)


def mms():
    # No menu items added or deleted.
    return record(RecordId.MMS, struct.pack("<BB", 0, 0))


def interface_end():
    return record(RecordId.INTERFACEEND)


def write_access(user):
    name = long_string(user)
    return record(RecordId.WRITEACCESS, name + b" " * (WRITEACCESS_SIZE - len(name)))


def codepage():
    return word_record(RecordId.CODEPAGE, UNICODE_CODEPAGE)


def dsf():
    return word_record(RecordId.DSF, 0)


def excel9file():
    return record(RecordId.EXCEL9FILE)


def tab_id(sheet_ids):
    return record(RecordId.TABID, b"".join(struct.pack("<H", i) for i in sheet_ids))


def fn_group_count(count):
    return word_record(RecordId.FNGROUPCOUNT, count)


WINDOW1_HSCROLL = 0x0008
WINDOW1_VSCROLL = 0x0010
WINDOW1_TABS = 0x0020


def window1():
    x, y, width, height = 360, 240, 14940, 9150
    flags = WINDOW1_HSCROLL | WINDOW1_VSCROLL | WINDOW1_TABS
    selected_tab, first_tab, selected_count, tab_ratio = 0, 0, 1, 600
    return record(RecordId.WINDOW1, struct.pack(
        "<HHHHHHHHH", x, y, width, height, flags, selected_tab, first_tab, selected_count, tab_ratio))


def font(name, height_twips, weight):
    options, escapement, underline, family, charset, reserved = 0, 0, 0, 0, 0, 0
    return record(RecordId.FONT, struct.pack(
        "<HHHHHBBBB", height_twips, options, WINDOW_TEXT_COLOUR, weight, escapement,
        underline, family, charset, reserved) + short_string(name))


def number_format(index, text):
    return record(RecordId.FORMAT, struct.pack("<H", index) + long_string(text))


def builtin_number_formats(currency):
    """The currency (5-8) and accounting (41-44) formats for a currency
    symbol written as format text (quoted literal)."""
    c = currency
    return [
        (5, c + "#,##0_);\\(" + c + "#,##0\\)"),
        (6, c + "#,##0_);[Red]\\(" + c + "#,##0\\)"),
        (7, c + "#,##0.00_);\\(" + c + "#,##0.00\\)"),
        (8, c + "#,##0.00_);[Red]\\(" + c + "#,##0.00\\)"),
        (41, '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)'),
        (42, '_(' + c + '* #,##0_);_(' + c + '* \\(#,##0\\);_(' + c + '* "-"_);_(@_)'),
        (43, '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)'),
        (44, '_(' + c + '* #,##0.00_);_(' + c + '* \\(#,##0.00\\);_(' + c + '* "-"??_);_(@_)'),
    ]


# XF protection word: locked, style, parent in the upper 12 bits.
XF_LOCKED = 0x0001
XF_STYLE = 0x0004
XF_NO_PARENT = 0x0FFF
XF_PARENT_SHIFT = 4
XF_ALIGN_BOTTOM = 2 << 4
# Attribute groups (byte 9). In a style XF a set bit means "not part of the
# style"; in a cell XF it means "not taken from the parent style".
XF_ATTR_NUMBER = 0x04
XF_ATTR_FONT = 0x08
XF_ATTR_ALIGN = 0x10
XF_ATTR_BORDER = 0x20
XF_ATTR_PATTERN = 0x40
XF_ATTR_PROTECTION = 0x80
XF_ALL_ATTRS = (XF_ATTR_NUMBER | XF_ATTR_FONT | XF_ATTR_ALIGN | XF_ATTR_BORDER
                | XF_ATTR_PATTERN | XF_ATTR_PROTECTION)


def xf(font_index, format_index, protection, ignored_attrs):
    rotation, indent = 0, 0
    borders_left_right, borders_top_bottom = 0, 0
    fill = DEFAULT_FORE_COLOUR | (DEFAULT_BACK_COLOUR << 7)
    return record(RecordId.XF, struct.pack(
        "<HHHBBBBIIH", font_index, format_index, protection, XF_ALIGN_BOTTOM, rotation,
        indent, ignored_attrs, borders_left_right, borders_top_bottom, fill))


def style_xf(font_index, format_index, ignored_attrs):
    protection = XF_LOCKED | XF_STYLE | (XF_NO_PARENT << XF_PARENT_SHIFT)
    return xf(font_index, format_index, protection, ignored_attrs)


def cell_xf(font_index, format_index, parent):
    return xf(font_index, format_index, XF_LOCKED | (parent << XF_PARENT_SHIFT), 0)


def cell_formats():
    normal = [style_xf(0, 0, 0)]
    # The row and column outline level styles: only their font counts.
    outline = [style_xf(f, 0, XF_ALL_ATTRS & ~XF_ATTR_FONT) for f in (1, 1, 2, 2)]
    outline += [style_xf(0, 0, XF_ALL_ATTRS & ~XF_ATTR_FONT)] * 10
    default_cell = [cell_xf(0, 0, 0)]
    # Comma, Comma [0], Currency, Currency [0], Percent: only the number format.
    numeric = [style_xf(1, fmt, XF_ALL_ATTRS & ~XF_ATTR_NUMBER) for fmt in (43, 41, 44, 42, 9)]
    return normal + outline + default_cell + numeric


STYLE_BUILTIN = 0x8000
NO_OUTLINE_LEVEL = 0xFF


class BuiltinStyle:
    NORMAL = 0
    COMMA = 3
    CURRENCY = 4
    PERCENT = 5
    COMMA_0 = 6
    CURRENCY_0 = 7


def builtin_style(xf_index, style_id):
    return record(RecordId.STYLE, struct.pack("<HBB", STYLE_BUILTIN | xf_index, style_id, NO_OUTLINE_LEVEL))


def styles():
    return [
        builtin_style(0, BuiltinStyle.NORMAL),
        builtin_style(16, BuiltinStyle.COMMA),
        builtin_style(17, BuiltinStyle.COMMA_0),
        builtin_style(18, BuiltinStyle.CURRENCY),
        builtin_style(19, BuiltinStyle.CURRENCY_0),
        builtin_style(20, BuiltinStyle.PERCENT),
    ]


SHEET_VISIBLE = 0
SHEET_KIND_WORKSHEET = 0


def bound_sheet(name, bof_offset):
    return record(RecordId.BOUNDSHEET, struct.pack(
        "<IBB", bof_offset, SHEET_VISIBLE, SHEET_KIND_WORKSHEET) + short_string(name))


def country(default_country, windows_country):
    return record(RecordId.COUNTRY, struct.pack("<HH", default_country, windows_country))


def recalc_id():
    # Calculation engine build 0: any spreadsheet recalculates on opening.
    return record(RecordId.RECALCID, struct.pack("<HHI", RecordId.RECALCID, 0, 0))


def empty_sst():
    return record(RecordId.SST, struct.pack("<II", 0, 0))


def ext_sst(strings_per_bucket):
    return record(RecordId.EXTSST, struct.pack("<H", strings_per_bucket))


BOOKEXT_SIZE = 20


def book_ext():
    future_header = struct.pack("<HH8x", RecordId.BOOKEXT, 0)
    return record(RecordId.BOOKEXT, future_header + struct.pack("<II", BOOKEXT_SIZE, 0))


def eof():
    return record(RecordId.EOF)


def workbook_globals(sheet_bof_offset):
    records = [
        bof(SUBSTREAM_GLOBALS),
        interface_hdr(),
        mms(),
        interface_end(),
        write_access(USER_NAME),
        codepage(),
        dsf(),
        excel9file(),
        tab_id([1]),
        fn_group_count(14),
        word_record(RecordId.WINDOWPROTECT, 0),
        word_record(RecordId.PROTECT, 0),
        word_record(RecordId.PASSWORD, 0),
        word_record(RecordId.PROT4REV, 0),
        word_record(RecordId.PROT4REVPASS, 0),
        window1(),
        word_record(RecordId.BACKUP, 0),
        word_record(RecordId.HIDEOBJ, 0),
        word_record(RecordId.DATEMODE, 0),
        word_record(RecordId.PRECISION, 1),
        word_record(RecordId.REFRESHALL, 0),
        word_record(RecordId.BOOKBOOL, 0),
    ]
    records += [font("Arial", 200, 400) for _ in range(4)]
    records += [number_format(i, text) for i, text in builtin_number_formats(CURRENCY)]
    records += cell_formats()
    records += styles()
    records += [
        word_record(RecordId.USESELFS, 0),
        bound_sheet(SHEET_NAME, sheet_bof_offset),
        country(1, 598),
        recalc_id(),
        empty_sst(),
        ext_sst(8),
        book_ext(),
        eof(),
    ]
    return b"".join(records)


# ---- The sheet ----

def index_no_rows(defcolwidth_offset):
    reserved, first_row, last_row_plus_one = 0, 0, 0
    return record(RecordId.INDEX, struct.pack("<IIII", reserved, first_row, last_row_plus_one, defcolwidth_offset))


def delta(value):
    return record(RecordId.DELTA, struct.pack("<d", value))


def guts():
    return record(RecordId.GUTS, struct.pack("<HHHH", 0, 0, 0, 0))


def default_row_height(twips):
    options = 0
    return record(RecordId.DEFAULTROWHEIGHT, struct.pack("<HH", options, twips))


SETUP_NO_PRINTER_SETTINGS = 0x0004


def setup():
    paper, scale, start_page, fit_width, fit_height = 0, 255, 1, 1, 1
    resolution, vertical_resolution, copies = 0, 0, 0
    header_margin = footer_margin = 0.5
    return record(RecordId.SETUP, struct.pack(
        "<HHHHHHHHddH", paper, scale, start_page, fit_width, fit_height, SETUP_NO_PRINTER_SETTINGS,
        resolution, vertical_resolution, header_margin, footer_margin, copies))


def empty_dimensions():
    first_row, last_row_plus_one, first_col, last_col_plus_one, reserved = 0, 0, 0, 0, 0
    return record(RecordId.DIMENSIONS, struct.pack(
        "<IIHHH", first_row, last_row_plus_one, first_col, last_col_plus_one, reserved))


WINDOW2_GRID_LINES = 0x0002
WINDOW2_HEADERS = 0x0004
WINDOW2_ZERO_VALUES = 0x0010
WINDOW2_DEFAULT_HEADER_COLOUR = 0x0020
WINDOW2_OUTLINE_SYMBOLS = 0x0080
WINDOW2_SELECTED = 0x0200


def window2():
    flags = (WINDOW2_GRID_LINES | WINDOW2_HEADERS | WINDOW2_ZERO_VALUES
             | WINDOW2_DEFAULT_HEADER_COLOUR | WINDOW2_OUTLINE_SYMBOLS | WINDOW2_SELECTED)
    top_row, left_col, header_colour = 0, 0, 64
    break_preview_zoom = normal_zoom = 0  # 0: the default zoom
    return record(RecordId.WINDOW2, struct.pack(
        "<HHHHHHHI", flags, top_row, left_col, header_colour, 0, break_preview_zoom, normal_zoom, 0))


PANE_TOP_LEFT = 3


def selection_a1():
    row, col, active_ref, ref_count = 0, 0, 0, 1
    first_row = last_row = 0
    first_col = last_col = 0
    return record(RecordId.SELECTION, struct.pack(
        "<BHHHHHHBB", PANE_TOP_LEFT, row, col, active_ref, ref_count, first_row, last_row, first_col, last_col))


PHONETIC_FULL_WIDTH_KATAKANA = 1
PHONETIC_ALIGN_LEFT = 1 << 2


def phonetic():
    font_index, ranges = 0, 0
    return record(RecordId.PHONETIC, struct.pack(
        "<HHH", font_index, PHONETIC_FULL_WIDTH_KATAKANA | PHONETIC_ALIGN_LEFT, ranges))


def empty_sheet(bof_offset):
    """The sheet substream starting at bof_offset in the workbook stream."""
    head = bof(SUBSTREAM_WORKSHEET)
    settings = [
        word_record(RecordId.CALCMODE, 1),
        word_record(RecordId.CALCCOUNT, 100),
        word_record(RecordId.REFMODE, 1),
        word_record(RecordId.ITERATION, 0),
        delta(0.001),
        word_record(RecordId.SAVERECALC, 1),
        word_record(RecordId.PRINTHEADERS, 0),
        word_record(RecordId.PRINTGRIDLINES, 0),
        word_record(RecordId.GRIDSET, 1),
        guts(),
        default_row_height(255),
        word_record(RecordId.WSBOOL, 0x04C1),
        record(RecordId.HEADER),
        record(RecordId.FOOTER),
        word_record(RecordId.HCENTER, 0),
        word_record(RecordId.VCENTER, 0),
        setup(),
    ]
    tail = [
        word_record(RecordId.DEFCOLWIDTH, 8),
        empty_dimensions(),
        window2(),
        selection_a1(),
        phonetic(),
        eof(),
    ]
    defcolwidth_offset = bof_offset + len(head) + len(index_no_rows(0)) + sum(map(len, settings))
    return head + index_no_rows(defcolwidth_offset) + b"".join(settings) + b"".join(tail)


def workbook_stream(size):
    sheet_offset = len(workbook_globals(0))
    data = workbook_globals(sheet_offset) + empty_sheet(sheet_offset)
    return padded(data, size)


def padded(data, size):
    if len(data) > size:
        raise SystemExit("stream of %d bytes does not fit in %d" % (len(data), size))
    return data + bytes(size - len(data))


# ---------------------------------------------------------------------------
# Property sets (code page 1252)
# ---------------------------------------------------------------------------

VT_I2 = 0x0002
VT_I4 = 0x0003
VT_LPSTR = 0x001E
VT_FILETIME = 0x0040
VT_VARIANT = 0x000C
VT_VECTOR = 0x1000

ANSI_CODEPAGE = 1252
PROPERTY_BYTE_ORDER = 0xFFFE
PROPERTY_SET_VERSION = 0
SYSTEM_IDENTIFIER = 0x00020005  # Win32, version 5

FMTID_SUMMARY = "F29F85E0-4FF9-1068-AB91-08002B27B3D9"
FMTID_DOC_SUMMARY = "D5CDD502-2E9C-101B-9397-08002B2CF9AE"

PID_CODEPAGE = 1
PID_AUTHOR = 4
PID_LASTAUTHOR = 8
PID_CREATE_DTM = 12
PID_LASTSAVE_DTM = 13
PID_APPNAME = 18
PID_HEADINGPAIR = 12
PID_DOCPARTS = 13
PID_COMPANY = 15
PID_APPVERSION = 23

AUTHOR = "User"
COMPANY = "tower2pad"
APPLICATION = "tower2pad"
APP_VERSION = (1, 0)
CREATED = datetime.datetime(2000, 1, 1, tzinfo=datetime.timezone.utc)
SHEETS_HEADING = "Worksheets"


def guid(text):
    """A GUID in its stored form from its registry form."""
    parts = text.split("-")
    return (struct.pack("<IHH", int(parts[0], 16), int(parts[1], 16), int(parts[2], 16))
            + bytes.fromhex(parts[3] + parts[4]))


def pad4(data):
    return data + bytes(-len(data) % 4)


def code_page_string(text):
    chars = text.encode("cp1252") + b"\x00"
    return pad4(struct.pack("<I", len(chars)) + chars)


def typed(vt, value):
    return struct.pack("<HH", vt, 0) + pad4(value)


def prop_i2(value):
    return typed(VT_I2, struct.pack("<h", value))


def prop_i4(value):
    return typed(VT_I4, struct.pack("<i", value))


def prop_lpstr(text):
    return typed(VT_LPSTR, code_page_string(text))


def filetime(moment):
    since_1601 = moment - datetime.datetime(1601, 1, 1, tzinfo=datetime.timezone.utc)
    ticks = (since_1601.days * 86400 + since_1601.seconds) * 10_000_000 + since_1601.microseconds * 10
    return struct.pack("<Q", ticks)


def prop_filetime(moment):
    return typed(VT_FILETIME, filetime(moment))


def prop_lpstr_vector(texts):
    return typed(VT_VECTOR | VT_LPSTR, struct.pack("<I", len(texts)) + b"".join(map(code_page_string, texts)))


def prop_variant_vector(values):
    return typed(VT_VECTOR | VT_VARIANT, struct.pack("<I", len(values)) + b"".join(values))


def property_set(properties):
    """One property set: size, count, (identifier, offset) pairs, values."""
    properties = sorted(properties)
    table_size = 8 + 8 * len(properties)
    table, values = b"", b""
    for pid, value in properties:
        table += struct.pack("<II", pid, table_size + len(values))
        values += value
    return struct.pack("<II", table_size + len(values), len(properties)) + table + values


def property_set_stream(fmtid, properties, size):
    header_size = 28 + 20
    header = struct.pack("<HHI", PROPERTY_BYTE_ORDER, PROPERTY_SET_VERSION, SYSTEM_IDENTIFIER)
    header += bytes(16)  # class identifier: none
    header += struct.pack("<I", 1) + guid(fmtid) + struct.pack("<I", header_size)
    return padded(header + property_set(properties), size)


def summary_information(size):
    return property_set_stream(FMTID_SUMMARY, [
        (PID_CODEPAGE, prop_i2(ANSI_CODEPAGE)),
        (PID_AUTHOR, prop_lpstr(AUTHOR)),
        (PID_LASTAUTHOR, prop_lpstr(AUTHOR)),
        (PID_CREATE_DTM, prop_filetime(CREATED)),
        (PID_LASTSAVE_DTM, prop_filetime(CREATED)),
        (PID_APPNAME, prop_lpstr(APPLICATION)),
    ], size)


def document_summary_information(size):
    major, minor = APP_VERSION
    return property_set_stream(FMTID_DOC_SUMMARY, [
        (PID_CODEPAGE, prop_i2(ANSI_CODEPAGE)),
        (PID_HEADINGPAIR, prop_variant_vector([prop_lpstr(SHEETS_HEADING), prop_i4(1)])),
        (PID_DOCPARTS, prop_lpstr_vector([SHEET_NAME])),
        (PID_COMPANY, prop_lpstr(COMPANY)),
        (PID_APPVERSION, prop_i4((major << 16) | minor)),
    ], size)


# ---------------------------------------------------------------------------
# Compound file
# ---------------------------------------------------------------------------

SECTOR_SIZE = 512
SECTOR_SHIFT = 9
MINI_SECTOR_SHIFT = 6
MINI_STREAM_CUTOFF = 4096
STREAM_SIZE = 4096
STREAM_SECTORS = STREAM_SIZE // SECTOR_SIZE

FREESECT = 0xFFFFFFFF
ENDOFCHAIN = 0xFFFFFFFE
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF

SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
MINOR_VERSION = 0x003E
MAJOR_VERSION = 3
BYTE_ORDER = 0xFFFE
HEADER_DIFAT_ENTRIES = 109

ENTRY_STREAM = 2
ENTRY_ROOT = 5
RED, BLACK = 0, 1
EXCEL_WORKBOOK_CLSID = "00020820-0000-0000-C000-000000000046"

# The streams in the order of their sectors.
STREAMS = [
    ("Workbook", workbook_stream),
    ("\x05SummaryInformation", summary_information),
    ("\x05DocumentSummaryInformation", document_summary_information),
]
FAT_SECTOR = len(STREAMS) * STREAM_SECTORS
DIRECTORY_SECTOR = FAT_SECTOR + 1


def header():
    difat = [FAT_SECTOR] + [FREESECT] * (HEADER_DIFAT_ENTRIES - 1)
    directory_sectors, fat_sectors, transaction = 0, 1, 0
    mini_fat_start, mini_fat_sectors = ENDOFCHAIN, 0
    difat_start, difat_sectors = ENDOFCHAIN, 0
    return (SIGNATURE + bytes(16)
            + struct.pack("<HHHHH6x", MINOR_VERSION, MAJOR_VERSION, BYTE_ORDER, SECTOR_SHIFT, MINI_SECTOR_SHIFT)
            + struct.pack("<IIIIIIIII", directory_sectors, fat_sectors, DIRECTORY_SECTOR, transaction,
                          MINI_STREAM_CUTOFF, mini_fat_start, mini_fat_sectors, difat_start, difat_sectors)
            + struct.pack("<%dI" % HEADER_DIFAT_ENTRIES, *difat))


def fat():
    entries = []
    for _ in STREAMS:
        first = len(entries)
        entries += [first + i + 1 for i in range(STREAM_SECTORS - 1)] + [ENDOFCHAIN]
    entries += [FATSECT, ENDOFCHAIN]  # this sector, then the directory
    entries += [FREESECT] * (SECTOR_SIZE // 4 - len(entries))
    return struct.pack("<%dI" % len(entries), *entries)


def directory_entry(name, kind, colour, left, right, child, clsid, start, size):
    encoded = (name + "\x00").encode("utf-16-le")
    state_bits, created, modified = 0, 0, 0
    return (encoded.ljust(64, b"\x00")
            + struct.pack("<HBBIII", len(encoded), kind, colour, left, right, child)
            + clsid + struct.pack("<IQQIQ", state_bits, created, modified, start, size))


def name_order(name):
    """Directory entries are ordered by name length, then by upper-cased name."""
    return (len(name), name.upper())


def directory():
    # Entry 0 is the root; the streams follow as 1, 2, 3. With three siblings
    # the tree is the middle name in black with a red child on either side.
    ids = {name: i + 1 for i, (name, _) in enumerate(STREAMS)}
    low, middle, high = sorted(ids, key=name_order)
    links = {
        low: (RED, NOSTREAM, NOSTREAM),
        middle: (BLACK, ids[low], ids[high]),
        high: (RED, NOSTREAM, NOSTREAM),
    }
    entries = [directory_entry("Root Entry", ENTRY_ROOT, BLACK, NOSTREAM, NOSTREAM, ids[middle],
                               guid(EXCEL_WORKBOOK_CLSID), ENDOFCHAIN, 0)]
    for i, (name, _) in enumerate(STREAMS):
        colour, left, right = links[name]
        entries.append(directory_entry(name, ENTRY_STREAM, colour, left, right, NOSTREAM, bytes(16),
                                       i * STREAM_SECTORS, STREAM_SIZE))
    return b"".join(entries)


def compound_file():
    sectors = b"".join(build(STREAM_SIZE) for _, build in STREAMS) + fat() + directory()
    return padded(header(), SECTOR_SIZE) + sectors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "ZOZXLSEMPTYSHEET.xls")
    data = compound_file()
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
