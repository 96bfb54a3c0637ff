"""Lists the hyperlinks of a workbook as python3-xlrd reads them.

Usage: xlrd_hyperlinks.py FILE
Prints one line per hyperlink, sheet by sheet in xlrd's order:
"SHEET<TAB>RANGE<TAB>TYPE<TAB>ADDRESS<TAB>DESCRIPTION<TAB>FRAME<TAB>MARK<TAB>TIP"
with RANGE as first and last cell ("A21:A21", 1-based), TYPE xlrd's kind
("url", "unc", "local file", "workbook"), and an empty field for what the link
lacks. An 8-bit path that xlrd hands over as bytes is read as Latin-1.
"""
import sys

import xlrd

from ods_cells import cell_name as cell


def text(value):
    if value is None:
        return ""
    if isinstance(value, bytes):
        return value.decode("latin-1")
    return value


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    for sheet in book.sheets():
        for link in sheet.hyperlink_list:
            fields = [sheet.name, cell(link.frowx, link.fcolx) + ":" + cell(link.lrowx, link.lcolx), link.type,
                      text(link.url_or_path), text(link.desc), text(link.target), text(link.textmark),
                      text(link.quicktip)]
            print("\t".join(fields))
    return 0


if __name__ == "__main__":
    sys.exit(main())
