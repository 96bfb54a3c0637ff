"""Lists the cell comments of a gnumeric workbook.

Usage: gnumeric_comments.py FILE.gnumeric
Prints a JSON list with one object per comment (gnm:CellComment element of a
sheet's objects), in document order: "sheet", "cell" (the A1 name of the
cell it belongs to), "author" ("" when it has none) and "text".
"""
import gzip
import json
import sys
import xml.etree.ElementTree as ElementTree

GNM = "http://www.gnumeric.org/v10.dtd"


def main():
    with gzip.open(sys.argv[1]) as stream:
        book = ElementTree.parse(stream).getroot()
    comments = []
    for sheet in book.iter("{%s}Sheet" % GNM):
        name = sheet.find("{%s}Name" % GNM).text
        for note in sheet.iter("{%s}CellComment" % GNM):
            comments.append({"sheet": name, "cell": note.get("ObjectBound"),
                             "author": note.get("Author", ""), "text": note.get("Text", "")})
    json.dump(comments, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
