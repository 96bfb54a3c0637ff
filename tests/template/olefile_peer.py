"""Prints, as one JSON object, what python3-olefile reads from a compound
file: its streams with their sizes, the root's class identifier and the
document properties of the two property-set streams. Usage:
olefile_peer.py FILE. Any defect that olefile considers incorrect makes it
fail with exit status 1 and the reason on standard error.
"""
import json
import sys

import olefile


def text(value):
    return value.decode("cp1252") if isinstance(value, bytes) else value


def moment(value):
    return value.isoformat() if value is not None else None


def main():
    try:
        ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
        streams = {"/".join(path): ole.get_size(path) for path in ole.listdir(streams=True, storages=True)}
        meta = ole.get_metadata()
    except Exception as e:  # any refusal is a failure of the file
        print("olefile: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 1
    summary = {
        "streams": streams,
        "root_clsid": ole.root.clsid,
        "codepage": meta.codepage,
        "author": text(meta.author),
        "last_saved_by": text(meta.last_saved_by),
        "creating_application": text(meta.creating_application),
        "create_time": moment(meta.create_time),
        "last_saved_time": moment(meta.last_saved_time),
        "codepage_doc": meta.codepage_doc,
        "company": text(meta.company),
        "version": meta.version,
    }
    json.dump(summary, sys.stdout, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
