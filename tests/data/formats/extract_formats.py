#!/usr/bin/python3
"""Extracts the FONT, FORMAT, XF and PALETTE records of a workbook's globals.

Usage: extract_formats.py BOOK.xls OUTNAME
       extract_formats.py --default-palette OUT.tsv

Writes OUTNAME.bin: the records as they stand in the stream (id, length,
data), in file order; and OUTNAME.tsv: python3-xlrd's reading of every XF, one
line each, for comparison with the engine's own reading. With
--default-palette: xlrd's default BIFF8 colours, "entry<TAB>red<TAB>green<TAB>blue".
"""
import struct
import sys

import olefile
import xlrd

KEEP = {0x0031, 0x041E, 0x00E0, 0x0092}
EOF_ID = 0x000A


def global_records(path):
    ole = olefile.OleFileIO(path)
    stream = ole.openstream("Workbook").read()
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        yield rid, stream[pos:pos + 4 + size], stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == EOF_ID:
            return


def main(path, out):
    format_ids = set()
    with open(out + ".bin", "wb") as f:
        for rid, raw, data in global_records(path):
            if rid in KEEP:
                f.write(raw)
            if rid == 0x041E:
                format_ids.add(struct.unpack_from("<H", data, 0)[0])

    book = xlrd.open_workbook(path, formatting_info=True)
    columns = [
        "xf", "font_index", "font_name", "font_height", "font_colour", "font_weight", "italic", "struck_out",
        "escapement", "underline", "format_id", "format_source", "format_str",
        "hor_align", "vert_align", "wrap", "rotation", "indent", "shrink",
        "left", "right", "top", "bottom", "diag", "left_c", "right_c", "top_c", "bottom_c", "diag_c",
        "diag_down", "diag_up", "pattern", "pattern_c", "background_c", "locked", "hidden", "parent",
    ]
    with open(out + ".tsv", "w", encoding="utf-8") as f:
        f.write("\t".join(columns) + "\n")
        for i, xf in enumerate(book.xf_list):
            font = book.font_list[xf.font_index]
            al, bo, bg, pr = xf.alignment, xf.border, xf.background, xf.protection
            source = "record" if xf.format_key in format_ids else "builtin"
            fmt = book.format_map[xf.format_key].format_str if source == "record" else ""
            row = [
                i, xf.font_index, font.name, font.height, font.colour_index, font.weight, font.italic,
                font.struck_out, font.escapement, font.underline_type, xf.format_key, source, fmt,
                al.hor_align, al.vert_align, al.text_wrapped, al.rotation, al.indent_level, al.shrink_to_fit,
                bo.left_line_style, bo.right_line_style, bo.top_line_style, bo.bottom_line_style,
                bo.diag_line_style, bo.left_colour_index, bo.right_colour_index, bo.top_colour_index,
                bo.bottom_colour_index, bo.diag_colour_index, bo.diag_down, bo.diag_up,
                bg.fill_pattern, bg.pattern_colour_index, bg.background_colour_index,
                pr.cell_locked, pr.formula_hidden, xf.parent_style_index,
            ]
            for v in row:
                assert "\t" not in str(v) and "\n" not in str(v)
            f.write("\t".join(str(int(v)) if isinstance(v, bool) else str(v) for v in row) + "\n")


def default_palette(out):
    from xlrd.formatting import excel_default_palette_b8
    with open(out, "w") as f:
        for entry, (r, g, b) in enumerate(excel_default_palette_b8):
            f.write(f"{entry}\t{r}\t{g}\t{b}\n")


if __name__ == "__main__":
    if sys.argv[1] == "--default-palette":
        default_palette(sys.argv[2])
    else:
        main(sys.argv[1], sys.argv[2])
