#!/usr/bin/python3
"""Glyphs and kerning of a URW font for the metrics record test.

Prints every glyph of the OpenType (CFF) font in glyph order with its outline
nodes, and, from the font's AFM file, each glyph's WX width and B box and
every KPX pair. URW's AFM boxes are the glyphs' control boxes.

Usage: metrics_oracle.py FONT.otf FONT.afm
  glyph NAME / N M|L x y / N C x y x1 y1 x2 y2 / end
  wx NAME WIDTH XMIN YMIN XMAX YMAX
  kpx LEFT RIGHT VALUE
"""

import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
gs = font.getGlyphSet()
out = []
for name in font.getGlyphOrder():
    rec = DecomposingRecordingPen(gs)
    gs[name].draw(rec)
    out.append("glyph %s" % name)
    for op, args in rec.value:
        if op in ("moveTo", "lineTo"):
            out.append("N %s %d %d" % ("M" if op == "moveTo" else "L", args[0][0], args[0][1]))
        elif op == "curveTo":
            (x1, y1), (x2, y2), (x, y) = args
            out.append("N C %d %d %d %d %d %d" % (x, y, x1, y1, x2, y2))
    out.append("end")
with open(sys.argv[2], encoding="latin-1") as f:
    for line in f:
        if line.startswith("C "):
            fields = {}
            for part in line.split(";"):
                t = part.split()
                if t:
                    fields[t[0]] = t[1:]
            out.append("wx %s %s %s" % (fields["N"][0], fields["WX"][0], " ".join(fields["B"])))
        elif line.startswith("KPX "):
            _, left, right, value = line.split()
            out.append("kpx %s %s %s" % (left, right, value))
print("\n".join(out))
