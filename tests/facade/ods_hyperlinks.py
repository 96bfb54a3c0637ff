"""Lists the hyperlinks of an OpenDocument spreadsheet.

Usage: ods_hyperlinks.py FILE.ods
Prints one line per link (text:a element) of its content.xml, in document
order: "SHEET<TAB>CELL<TAB>HREF<TAB>TEXT" with CELL the A1 name of the cell
that holds it and HREF with its %-escapes decoded.
"""
import sys
import urllib.parse
import xml.etree.ElementTree as ElementTree
import zipfile

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
XLINK = "http://www.w3.org/1999/xlink"


def cell_name(row, col):
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return "%s%d" % (letters, row + 1)


def repeat(element, attribute):
    return int(element.get("{%s}%s" % (TABLE, attribute), "1"))


def rows(table):
    """The rows of a table with their row numbers, repeated rows counted."""
    number = 0
    for element in table.iter():
        if element.tag == "{%s}table-row" % TABLE:
            yield number, element
            number += repeat(element, "number-rows-repeated")


def cells(row):
    number = 0
    for element in row:
        if element.tag in ("{%s}table-cell" % TABLE, "{%s}covered-table-cell" % TABLE):
            yield number, element
            number += repeat(element, "number-columns-repeated")


def main():
    with zipfile.ZipFile(sys.argv[1]) as package:
        content = ElementTree.fromstring(package.read("content.xml"))
    for table in content.iter("{%s}table" % TABLE):
        name = table.get("{%s}name" % TABLE)
        for r, row in rows(table):
            for c, cell in cells(row):
                for link in cell.iter("{%s}a" % TEXT):
                    href = urllib.parse.unquote(link.get("{%s}href" % XLINK, ""))
                    print("\t".join([name, cell_name(r, c), href, "".join(link.itertext())]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
