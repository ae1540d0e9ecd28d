#!/usr/bin/python3
"""Prints what fontTools reads from a TrueType file, one fact a line, for the
object-model tests to compare with what they wrote.

usage: ttf_dump.py FILE

Opens the file with checksum checking on (a bad table checksum or an unreadable
table fails with exit 1) and prints:
  order NAME NAME ...                      the glyph names
  glyph I simple ENDS|x,y,on x,y,on ...    a simple glyph
  glyph I composite NAME:FLAGS:X:Y:XX,XY,YX,YY ...
  glyph I empty
  bounds I XMIN YMIN XMAX YMAX
  program I BYTES                          the glyph's instructions (hex)
  metric I ADVANCE LSB
  vmetric I ADVANCE TSB
  table TAG VALUE...                       a few header fields
"""
import struct
import sys

from fontTools.ttLib import TTFont


def main():
    path = sys.argv[1]
    data = open(path, "rb").read()
    words = struct.unpack(">%dI" % (len(data) // 4), data[: len(data) // 4 * 4])
    print("filesum %08X" % (sum(words) & 0xFFFFFFFF))
    font = TTFont(path, checkChecksums=2, lazy=False)
    font.ensureDecompiled()
    order = font.getGlyphOrder()
    print("order " + " ".join(order))
    print("post %s" % font["post"].formatType if "post" in font else "post none")
    if "glyf" in font:
        glyf = font["glyf"]
        for i, name in enumerate(order):
            g = glyf[name]
            if g.numberOfContours == 0:
                print("glyph %d empty" % i)
                continue
            print("bounds %d %d %d %d %d" % (i, g.xMin, g.yMin, g.xMax, g.yMax))
            if g.isComposite():
                parts = []
                for c in g.components:
                    t = getattr(c, "transform", [[1, 0], [0, 1]])
                    parts.append("%s:%d:%d:%d:%g,%g,%g,%g" % (
                        c.glyphName, c.flags & 0x206, getattr(c, "x", getattr(c, "firstPt", 0)),
                        getattr(c, "y", getattr(c, "secondPt", 0)),
                        t[0][0], t[0][1], t[1][0], t[1][1]))
                print("glyph %d composite %s" % (i, " ".join(parts)))
            else:
                pts = " ".join("%d,%d,%d" % (x, y, f & 1)
                               for (x, y), f in zip(g.coordinates, g.flags))
                print("glyph %d simple %s|%s" % (i, ",".join(map(str, g.endPtsOfContours)), pts))
            prog = g.program.getBytecode() if hasattr(g, "program") else b""
            if prog:
                print("program %d %s" % (i, prog.hex()))
    if "hmtx" in font:
        for i, name in enumerate(order):
            a, l = font["hmtx"][name]
            print("metric %d %d %d" % (i, a, l))
    if "vmtx" in font:
        for i, name in enumerate(order):
            a, t = font["vmtx"][name]
            print("vmetric %d %d %d" % (i, a, t))
    if "maxp" in font:
        m = font["maxp"]
        print("table maxp %d" % m.numGlyphs)
    if "hhea" in font:
        h = font["hhea"]
        print("table hhea %d %d %d %d %d" % (h.numberOfHMetrics, h.advanceWidthMax,
                                            h.minLeftSideBearing, h.minRightSideBearing,
                                            h.xMaxExtent))
    if "vhea" in font:
        v = font["vhea"]
        print("table vhea 0x%08X %d %d" % (v.tableVersion, v.numberOfVMetrics, v.advanceHeightMax))
    if "head" in font:
        print("table head %d %d" % (font["head"].unitsPerEm, font["head"].indexToLocFormat))
    return 0


if __name__ == "__main__":
    sys.exit(main())
