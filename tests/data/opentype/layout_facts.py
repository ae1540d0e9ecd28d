#!/usr/bin/python3
"""Facts of a generated font's layout through fontTools.

  layout_facts.py shape ORIGINAL COPY TEXTS
        shapes every line of TEXTS with hb-shape (default features) in both
        fonts and compares glyph names, clusters, advances and offsets, which do not
        depend on the glyph order; prints each difference and exits 1 on any
  layout_facts.py gdefclasses FONT
        the GDEF glyph classes by glyph name ("NAME CLASS"), sorted
  layout_facts.py subset FONT OUT
        fontTools' subset of FONT holding its characters below U+1000 and of
        the Latin Extended Additional, Greek Extended, punctuation and
        presentation-form blocks, with every layout feature and script and
        the glyph names; prints "glyphs N"
  layout_facts.py FONT OUTPREFIX
        prints "tables T T ..." (the layout and private tables present),
        "maxctx N" (OS/2 usMaxContext), "computed N" (fontTools' maxCtxFont)
        and writes the 'TSIV' table, when present, to OUTPREFIX.vtp
"""

import subprocess
import sys

from fontTools.otlLib.maxContextCalc import maxCtxFont
from fontTools.ttLib import TTFont


def named(path, shaped):
    order = TTFont(path).getGlyphOrder()
    out = []
    for item in shaped.strip("[]").split("|"):
        gid, rest = item.split("=", 1)
        out.append(order[int(gid)] + "=" + rest)
    return out


if sys.argv[1] == "shape":
    failed = False
    for line in open(sys.argv[4], encoding="utf-8").read().splitlines():
        a = named(sys.argv[2], subprocess.run(
            ["/usr/bin/hb-shape", "--no-glyph-names", sys.argv[2], line],
            capture_output=True, text=True, check=True).stdout.strip())
        b = named(sys.argv[3], subprocess.run(
            ["/usr/bin/hb-shape", "--no-glyph-names", sys.argv[3], line],
            capture_output=True, text=True, check=True).stdout.strip())
        if a != b:
            failed = True
            print("differs:", line)
            print("  original", "|".join(a))
            print("  copy    ", "|".join(b))
    sys.exit(1 if failed else 0)

if sys.argv[1] == "subset":
    from fontTools import subset
    options = subset.Options()
    options.layout_features = ["*"]
    options.layout_scripts = ["*"]
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.legacy_kern = True
    options.hinting = True
    font = TTFont(sys.argv[2])
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(range(0x20, 0x1000)) + list(range(0x1E00, 0x20D0)) +
                       list(range(0xFB00, 0xFF00)))
    subsetter.subset(font)
    font.save(sys.argv[3])
    print("glyphs", len(font.getGlyphOrder()))
    sys.exit(0)

if sys.argv[1] == "gdefclasses":
    f = TTFont(sys.argv[2])
    if "GDEF" in f and f["GDEF"].table.GlyphClassDef:
        for name, value in sorted(f["GDEF"].table.GlyphClassDef.classDefs.items()):
            print(name, value)
    sys.exit(0)

font = TTFont(sys.argv[1])
print("tables", " ".join(t for t in ("GDEF", "GPOS", "GSUB", "TSIV", "kern", "mort") if t in font))
print("maxctx", font["OS/2"].usMaxContext)
print("computed", maxCtxFont(font))
if "TSIV" in font:
    open(sys.argv[2] + ".vtp", "wb").write(font.getTableData("TSIV"))
