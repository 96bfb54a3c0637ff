"""Lists every stream and storage of a compound file as python3-olefile reads it.

Usage: olefile_peer.py FILE [OFFSET]
Prints one line per entry: "stream<TAB>path<TAB>size<TAB>sha256" or
"storage<TAB>path", paths joined with "/" and written as UTF-8 with control
characters as \\xNN. Any defect olefile considers incorrect makes it fail
with exit status 1 and the reason on standard error.
"""
import hashlib
import sys

import olefile


def shown(path):
    return "/".join("".join(c if ord(c) >= 32 else "\\x%02x" % ord(c) for c in part) for part in path)


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    if len(sys.argv) > 2:
        data = data[int(sys.argv[2]):]
    try:
        ole = olefile.OleFileIO(data, raise_defects=olefile.DEFECT_INCORRECT)
        lines = []
        for path in ole.listdir(streams=True, storages=True):
            if ole.get_type(path) == olefile.STGTY_STREAM:
                content = ole.openstream(path).read()
                lines.append("stream\t%s\t%d\t%s" % (shown(path), len(content), hashlib.sha256(content).hexdigest()))
            else:
                lines.append("storage\t%s" % shown(path))
    except Exception as e:  # report any refusal as a failure of the file
        print("olefile: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 1
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
