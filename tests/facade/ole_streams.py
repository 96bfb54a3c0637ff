"""Lists the streams of a compound file as python3-olefile reads them.

Usage: ole_streams.py FILE
Prints one line per stream, "path<TAB>size<TAB>sha256", sorted, with the
control character in front of a property-set name written as \\xNN. A file
olefile finds incorrect makes it exit with status 1.
"""
import hashlib
import sys

import olefile


def shown(path):
    return "/".join("".join(c if ord(c) >= 32 else "\\x%02x" % ord(c) for c in part) for part in path)


def main():
    try:
        ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
        lines = []
        for path in ole.listdir(streams=True, storages=False):
            data = ole.openstream(path).read()
            lines.append("%s\t%d\t%s" % (shown(path), len(data), hashlib.sha256(data).hexdigest()))
    except Exception as e:
        print("olefile: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 1
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
