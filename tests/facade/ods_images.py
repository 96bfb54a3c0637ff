"""Counts the pictures of an OpenDocument spreadsheet.

Usage: ods_images.py FILE.ods
Prints how many images (draw:image elements) its content.xml places.
"""
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

IMAGE = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}image"


def main():
    with zipfile.ZipFile(sys.argv[1]) as package:
        content = ElementTree.fromstring(package.read("content.xml"))
    print(sum(1 for _ in content.iter(IMAGE)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
