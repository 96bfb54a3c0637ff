"""Prints, as one JSON object, what python3-xlrd reads from a workbook with
its formatting: sheets, fonts, cell formats, number formats, styles and the
workbook settings. Usage: xlrd_peer.py FILE. Exit status 1 with the reason on
standard error when xlrd refuses the file.
"""
import json
import sys

import xlrd


def sheet_summary(sheet):
    return {
        "name": sheet.name,
        "nrows": sheet.nrows,
        "ncols": sheet.ncols,
        "visibility": sheet.visibility,
        "default_row_height": sheet.default_row_height,
        "defcolwidth": sheet.defcolwidth,
        "show_grid_lines": sheet.show_grid_lines,
        "show_sheet_headers": sheet.show_sheet_headers,
        "show_zero_values": sheet.show_zero_values,
        "show_formulas": sheet.show_formulas,
        "automatic_grid_line_colour": sheet.automatic_grid_line_colour,
        "show_outline_symbols": sheet.show_outline_symbols,
        "sheet_selected": sheet.sheet_selected,
        "show_in_page_break_preview": sheet.show_in_page_break_preview,
        "gridline_colour_index": sheet.gridline_colour_index,
    }


def xf_summary(xf):
    return {
        "font": xf.font_index,
        "format": xf.format_key,
        "is_style": xf.is_style,
        "parent": xf.parent_style_index,
        "locked": xf.protection.cell_locked,
        "vert_align": xf.alignment.vert_align,
        "borders": [xf.border.left_line_style, xf.border.right_line_style,
                    xf.border.top_line_style, xf.border.bottom_line_style],
        "fill": [xf.background.pattern_colour_index, xf.background.background_colour_index],
    }


def main():
    try:
        book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
    except Exception as e:  # any refusal is a failure of the file
        print("xlrd: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 1
    summary = {
        "biff_version": book.biff_version,
        "codepage": book.codepage,
        "datemode": book.datemode,
        "countries": list(book.countries),
        "user_name": book.user_name,
        "sheets": [sheet_summary(book.sheet_by_index(i)) for i in range(book.nsheets)],
        "fonts": [{"name": f.name, "height": f.height, "weight": f.weight, "colour_index": f.colour_index}
                  for f in book.font_list],
        "xfs": [xf_summary(xf) for xf in book.xf_list],
        # The FORMAT records of the file, in their order.
        "formats": [[f.format_key, f.format_str] for f in book.format_list],
        "styles": {name: list(value) for name, value in book.style_name_map.items()},
    }
    json.dump(summary, sys.stdout, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
