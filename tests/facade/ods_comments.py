"""Lists the cell comments of an OpenDocument spreadsheet.

Usage: ods_comments.py FILE.ods
Prints a JSON list with one object per comment (office:annotation element of
a cell in content.xml), in document order: "sheet", "cell" (the A1 name of the
cell that holds it), "author" (its dc:creator, "" when it has none) and
"text" (its paragraphs joined by line feeds).
"""
import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
DC = "http://purl.org/dc/elements/1.1/"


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
    comments = []
    for table in content.iter("{%s}table" % TABLE):
        name = table.get("{%s}name" % TABLE)
        for r, row in rows(table):
            for c, cell in cells(row):
                for note in cell.findall("{%s}annotation" % OFFICE):
                    creator = note.find("{%s}creator" % DC)
                    lines = ["".join(p.itertext()) for p in note.findall("{%s}p" % TEXT)]
                    comments.append({"sheet": name, "cell": cell_name(r, c),
                                     "author": creator.text or "" if creator is not None else "",
                                     "text": "\n".join(lines)})
    json.dump(comments, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
