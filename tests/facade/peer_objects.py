"""Counts the pictures, comments and charts of a spreadsheet that
LibreOffice (.ods) or gnumeric (.gnumeric) wrote.

Usage: peer_objects.py FILE.ods|FILE.gnumeric
Prints one line: PICTURES COMMENTS CHARTS. In an .ods a picture is a frame
holding an image and no embedded object (a chart's frame holds its chart
object and a replacement image), a comment an annotation and a chart an
embedded object; in a .gnumeric file they are SheetObjectImage, CellComment
and SheetObjectGraph elements.
"""
import gzip
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

DRAW = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
GNUMERIC = "{http://www.gnumeric.org/v10.dtd}"


def count_ods(path):
    with zipfile.ZipFile(path) as package:
        content = ElementTree.fromstring(package.read("content.xml"))
    pictures = 0
    for frame in content.iter(DRAW + "frame"):
        if frame.find(DRAW + "image") is not None and frame.find(DRAW + "object") is None:
            pictures += 1
    comments = sum(1 for _ in content.iter(OFFICE + "annotation"))
    charts = sum(1 for _ in content.iter(DRAW + "object"))
    return pictures, comments, charts


def count_gnumeric(path):
    with gzip.open(path) as stream:
        content = ElementTree.parse(stream).getroot()

    def count(tag):
        return sum(1 for _ in content.iter(GNUMERIC + tag))

    return count("SheetObjectImage"), count("CellComment"), count("SheetObjectGraph")


def main():
    path = sys.argv[1]
    counts = count_ods(path) if path.endswith(".ods") else count_gnumeric(path)
    print(" ".join(str(n) for n in counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
