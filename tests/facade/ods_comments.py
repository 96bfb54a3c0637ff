"""Lists the cell comments of an OpenDocument spreadsheet.

Usage: ods_comments.py FILE.ods
Prints a JSON list with one object per comment (office:annotation element of
a cell in content.xml), in document order: "sheet", "cell" (the A1 name of the
cell that holds it), "author" (its dc:creator, "" when it has none) and
"text" (its paragraphs joined by line feeds).
"""
import json
import sys

from ods_cells import OFFICE, TEXT, table_cells

DC = "http://purl.org/dc/elements/1.1/"


def main():
    comments = []
    for sheet, cell_name, cell in table_cells(sys.argv[1]):
        for note in cell.findall("{%s}annotation" % OFFICE):
            creator = note.find("{%s}creator" % DC)
            lines = ["".join(p.itertext()) for p in note.findall("{%s}p" % TEXT)]
            comments.append({"sheet": sheet, "cell": cell_name,
                             "author": creator.text or "" if creator is not None else "",
                             "text": "\n".join(lines)})
    json.dump(comments, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
