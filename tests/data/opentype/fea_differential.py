#!/usr/bin/python3
"""Shapes the table of strings of a fixture feature file in two fonts.

  fea_differential.py FEA THEIRS OURS

Every line "# shape: OPTIONS | TEXT | GLYPHS" of FEA is shaped with hb-shape
and its OPTIONS in both fonts (THEIRS built by makeotfexe, OURS by the
editor). Glyph names, clusters, advances and offsets must be the same in
both, and the glyph names must be GLYPHS (blank-separated). Prints one line
per string and every difference; exits 1 on any, 2 when FEA has no table.
"""

import subprocess
import sys

from fontTools.ttLib import TTFont


def shaped(path, options, text):
    order = TTFont(path).getGlyphOrder()
    out = subprocess.run(["/usr/bin/hb-shape", "--no-glyph-names"] + options + [path, text],
                         capture_output=True, text=True, check=True).stdout.strip()
    items = []
    for item in out.strip("[]").split("|"):
        gid, rest = item.split("=", 1)
        items.append((order[int(gid)], rest))
    return items


def main():
    fea, theirs, ours = sys.argv[1:4]
    rows = []
    for line in open(fea, encoding="utf-8"):
        if line.startswith("# shape:"):
            options, text, glyphs = (part.strip() for part in line[8:].split("|"))
            rows.append((options.split(), text, glyphs.split()))
    if not rows:
        print("no shape lines in", fea)
        return 2
    failed = False
    for options, text, glyphs in rows:
        a = shaped(theirs, options, text)
        b = shaped(ours, options, text)
        print(" ".join(options), repr(text), "|".join(n + "=" + r for n, r in b))
        if a != b:
            failed = True
            print("  makeotfexe", "|".join(n + "=" + r for n, r in a))
            print("  ours      ", "|".join(n + "=" + r for n, r in b))
        if [n for n, _ in b] != glyphs:
            failed = True
            print("  expected  ", " ".join(glyphs))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
