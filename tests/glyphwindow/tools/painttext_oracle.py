#!/usr/bin/python3
"""The outline a text subtool should paint, from fontTools.

contours FONT CHAR CELL: the glyph of CHAR in FONT scaled so that the font's
cell (OS/2 usWinAscent + usWinDescent) is CELL units, as a font made for a
character height of CELL is. Prints one line per contour: its signed area
(counter-clockwise positive, fontTools' AreaPen) and the on-curve points
"x,y" in the font's order, each coordinate the floor of its scaled value.
"""
import math
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def contours(path, char, cell):
    font = TTFont(path)
    upm = font["head"].unitsPerEm
    os2 = font["OS/2"]
    units = os2.usWinAscent + os2.usWinDescent
    # The em in 26.6 pixels, as the size is set.
    em = round(cell * upm / units * 64) / 64
    scale = em / upm
    name = font.getBestCmap()[ord(char)]
    gs = font.getGlyphSet()
    glyf = font["glyf"][name]
    coords, ends, flags = glyf.getCoordinates(font["glyf"])
    start = 0
    rec = RecordingPen()
    gs[name].draw(rec)
    areas = []
    current = None
    for op, args in rec.value:
        if op == "moveTo":
            current = AreaPen()
            current.moveTo(args[0])
        elif op == "lineTo":
            current.lineTo(args[0])
        elif op == "qCurveTo":
            current.qCurveTo(*args)
        elif op == "curveTo":
            current.curveTo(*args)
        elif op in ("closePath", "endPath"):
            current.closePath()
            areas.append(current.value * scale * scale)
    for c, end in enumerate(ends):
        pts = []
        for i in range(start, end + 1):
            if flags[i] & 1:
                x, y = coords[i]
                pts.append("%d,%d" % (math.floor(x * scale), math.floor(y * scale)))
        print("%.3f %s" % (areas[c], " ".join(pts)))
        start = end + 1


if __name__ == "__main__":
    contours(sys.argv[1], sys.argv[2], int(sys.argv[3]))
