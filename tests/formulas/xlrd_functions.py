"""Prints python3-xlrd's table of built-in functions, one line per id: the
id, the name, the fewest and the most arguments and the argument classes,
tab-separated."""
import xlrd.formula

for fid, entry in sorted(xlrd.formula.func_defs.items()):
    name, min_args, max_args = entry[:3]
    print("%d\t%s\t%d\t%d\t%s" % (fid, name, min_args, max_args, entry[6]))
