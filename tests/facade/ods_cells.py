"""The cells of an OpenDocument spreadsheet, for the scripts that list what
LibreOffice keeps in them.

table_cells(path) yields (sheet name, A1 cell name, cell element) for every
cell of content.xml in document order, repeated rows and columns counted.
"""
import xml.etree.ElementTree as ElementTree
import zipfile

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"


def cell_name(row, col):
    """The A1 name of a 0-based row and column."""
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return "%s%d" % (letters, row + 1)


def _repeat(element, attribute):
    return int(element.get("{%s}%s" % (TABLE, attribute), "1"))


def _rows(table):
    number = 0
    for element in table.iter():
        if element.tag == "{%s}table-row" % TABLE:
            yield number, element
            number += _repeat(element, "number-rows-repeated")


def _cells(row):
    number = 0
    for element in row:
        if element.tag in ("{%s}table-cell" % TABLE, "{%s}covered-table-cell" % TABLE):
            yield number, element
            number += _repeat(element, "number-columns-repeated")


def table_cells(path):
    with zipfile.ZipFile(path) as package:
        content = ElementTree.fromstring(package.read("content.xml"))
    for table in content.iter("{%s}table" % TABLE):
        name = table.get("{%s}name" % TABLE)
        for r, row in _rows(table):
            for c, cell in _cells(row):
                yield name, cell_name(r, c), cell
