"""Prints, as one JSON object, every stream of a compound file by its path
("Workbook", "_VBA_PROJECT_CUR/VBA/dir") with its size and the MD5 digest of
its bytes, as python3-xlrd's own compound-file reader finds them.
Usage: ole_streams.py FILE. Exits with status 2 when the reader refuses FILE.
"""
import hashlib
import json
import os
import sys

from xlrd.compdoc import CompDoc

STREAM, STORAGE = 2, 1


def main():
    try:
        with open(sys.argv[1], "rb") as f:
            doc = CompDoc(f.read(), logfile=open(os.devnull, "w"))
        found = {}

        def walk(did, prefix):
            for child in doc.dirlist[did].children:
                node = doc.dirlist[child]
                path = prefix + node.name
                if node.etype == STREAM:
                    data = doc.get_named_stream(path)
                    found[path] = [len(data), hashlib.md5(data).hexdigest()]
                elif node.etype == STORAGE:
                    walk(child, path + "/")

        walk(0, "")
    except Exception as e:  # the reader's own limits, or a damaged file
        print("olefile: %s: %s" % (type(e).__name__, e))
        return 2
    json.dump(found, sys.stdout, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
