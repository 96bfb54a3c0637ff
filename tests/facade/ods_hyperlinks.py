"""Lists the hyperlinks of an OpenDocument spreadsheet.

Usage: ods_hyperlinks.py FILE.ods
Prints one line per link (text:a element) of its content.xml, in document
order: "SHEET<TAB>CELL<TAB>HREF<TAB>TEXT" with CELL the A1 name of the cell
that holds it and HREF with its %-escapes decoded.
"""
import sys
import urllib.parse

from ods_cells import TEXT, table_cells

XLINK = "http://www.w3.org/1999/xlink"


def main():
    for sheet, cell_name, cell in table_cells(sys.argv[1]):
        for link in cell.iter("{%s}a" % TEXT):
            href = urllib.parse.unquote(link.get("{%s}href" % XLINK, ""))
            print("\t".join([sheet, cell_name, href, "".join(link.itertext())]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
