"""Copies one stream of a compound file as python3-olefile reads it.

Usage: olefile_stream.py FILE STREAM OUT
Writes the bytes of the stream named STREAM into the file OUT. Any defect
olefile considers incorrect, or a missing stream, makes it fail with exit
status 1 and the reason on standard error.
"""
import sys

import olefile


def main():
    try:
        ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
        data = ole.openstream(sys.argv[2]).read()
    except Exception as e:  # any refusal is a failure of the file
        print("olefile: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 1
    with open(sys.argv[3], "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
