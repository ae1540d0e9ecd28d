#!/usr/bin/python3
"""Facts of a generated font's layout through fontTools.

  layout_facts.py FONT OUTPREFIX
        prints "tables T T ..." (the layout and private tables present),
        "maxctx N" (OS/2 usMaxContext), "computed N" (fontTools' maxCtxFont)
        and writes the 'TSIV' table, when present, to OUTPREFIX.vtp
"""

import sys

from fontTools.otlLib.maxContextCalc import maxCtxFont
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
print("tables", " ".join(t for t in ("GDEF", "GPOS", "GSUB", "TSIV", "kern", "mort") if t in font))
print("maxctx", font["OS/2"].usMaxContext)
print("computed", maxCtxFont(font))
if "TSIV" in font:
    open(sys.argv[2] + ".vtp", "wb").write(font.getTableData("TSIV"))
