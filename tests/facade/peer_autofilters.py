"""Lists the auto-filters of a spreadsheet that LibreOffice or gnumeric wrote.

Usage: peer_autofilters.py FILE
FILE.ods (LibreOffice): one line per database range of content.xml that
shows filter buttons, its target range address ("Sheet1.A1:Sheet1.C6").
FILE.gnumeric (gnumeric, gzip-compressed XML): one line per filter,
"SHEET!AREA" ("Sheet1!A1:C6").
"""
import gzip
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
GNM = "http://www.gnumeric.org/v10.dtd"


def ods_filters(path):
    with zipfile.ZipFile(path) as ods:
        root = ElementTree.fromstring(ods.read("content.xml"))
    for r in root.iter("{%s}database-range" % TABLE):
        if r.get("{%s}display-filter-buttons" % TABLE) == "true":
            yield r.get("{%s}target-range-address" % TABLE)


def gnumeric_filters(path):
    with gzip.open(path) as f:
        root = ElementTree.fromstring(f.read())
    for sheet in root.iter("{%s}Sheet" % GNM):
        name = sheet.find("{%s}Name" % GNM).text
        for f in sheet.iter("{%s}Filter" % GNM):
            yield "%s!%s" % (name, f.get("Area"))


def main():
    path = sys.argv[1]
    filters = ods_filters(path) if path.endswith(".ods") else gnumeric_filters(path)
    for f in filters:
        print(f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
