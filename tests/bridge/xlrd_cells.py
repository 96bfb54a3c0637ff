"""Prints, as one JSON object, what python3-xlrd reads from a workbook with
its formatting: per sheet its size, merged ranges, column widths, row
heights and every cell (blank ones included) with its type, value and cell
format; then the cell formats, the fonts and the palette.
Usage: xlrd_cells.py FILE. Exit status 1 with the reason on standard error
when xlrd refuses the file.
"""
import json
import sys

import xlrd


def sheet_data(sheet):
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue  # padding of a short row: no cell in the file
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_ERROR:
                value = xlrd.error_text_from_code.get(value, str(value))
            cells.append([r, c, cell.ctype, value, cell.xf_index])
    return {
        "name": sheet.name,
        "nrows": sheet.nrows,
        "ncols": sheet.ncols,
        "merged": [list(m) for m in sheet.merged_cells],
        "colwidths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
        "rowheights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
        "cells": cells,
    }


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    except Exception as error:  # xlrd raises several kinds
        sys.stderr.write("%s\n" % error)
        return 1
    xfs = []
    for xf in book.xf_list:
        fmt = book.format_map.get(xf.format_key)
        xfs.append({
            "font": xf.font_index,
            "format": fmt.format_str if fmt else "",
            "pattern": xf.background.fill_pattern,
            "pattern_colour": xf.background.pattern_colour_index,
            "wrap": xf.alignment.text_wrapped,
            "hor": xf.alignment.hor_align,
            "vert": xf.alignment.vert_align,
            "locked": xf.protection.cell_locked,
        })
    fonts = [{
        "name": f.name,
        "height": f.height,
        "weight": f.weight,
        "italic": f.italic,
        "underline": f.underline_type,
        "colour": f.colour_index,
    } for f in book.font_list]
    palette = {str(i): list(rgb) for i, rgb in book.colour_map.items() if rgb is not None}
    json.dump({
        "datemode": book.datemode,
        "sheets": [sheet_data(s) for s in book.sheets()],
        "xfs": xfs,
        "fonts": fonts,
        "palette": palette,
    }, sys.stdout, ensure_ascii=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
