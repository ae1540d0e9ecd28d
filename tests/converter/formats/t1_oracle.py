"""Describes Type 1 fonts with fontTools, for the converter's Type 1 tests.

Usage: t1_oracle.py FONT.pfb [AFM]
Prints, with tabs between the fields:
  INFO familyname fullname fontname weight italicangle isfixedpitch xmin ymin xmax ymax
  SEAC 0|1                                 (some charstring uses seac)
  G name xmin ymin xmax ymax afmwidth      (per glyph, in CharStrings order;
                                            "-" for an empty box or no AFM entry)
"""
import sys

from fontTools import afmLib
from fontTools.pens.boundsPen import BoundsPen
from fontTools.t1Lib import T1Font

font = T1Font(sys.argv[1])
font.parse()
info = font.font["FontInfo"]
bbox = font.font["FontBBox"]
print("INFO", info.get("FamilyName", ""), info.get("FullName", ""), font.font["FontName"],
      info.get("Weight", ""), info.get("ItalicAngle", 0), info.get("isFixedPitch", False),
      *[int(round(v)) for v in bbox], sep="\t")
widths = {}
if len(sys.argv) > 2:
    afm = afmLib.AFM(sys.argv[2])
    widths = {name: afm[name][1] for name in afm.chars()}
charstrings = font.font["CharStrings"]
glyphs = font.getGlyphSet()
seac = 0
for name in charstrings.keys():
    cs = charstrings[name]
    cs.decompile()
    if "seac" in cs.program:
        seac = 1
    pen = BoundsPen(glyphs)
    glyphs[name].draw(pen)
    box = ["-"] * 4 if pen.bounds is None else ["%.3f" % v for v in pen.bounds]
    print("G", name, *box, widths.get(name, "-"), sep="\t")
print("SEAC", seac, sep="\t")
