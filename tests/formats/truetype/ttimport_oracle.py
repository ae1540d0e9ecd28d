#!/usr/bin/python3
"""What fontTools reads from a TrueType font, in the terms the import tests
compare: one fact a line.

usage: ttimport_oracle.py FILE [FONTNUMBER] [outlines] [every=N]

  dir TAG OFFSET LENGTH SUM the table directory
  upm N                     units per em
  count N                   number of glyphs
  name I NAME               glyph name as 'post' gives it (empty without post names)
  postindex I N             the standard-name index of the glyph's 'post' record (-1 none)
  adv I A                   advance width
  uni I U U ...             Unicode values from the subtable the import uses
  astral I U                glyph reached from above the BMP through (3,10)
  kern L R V                pairs of the 'kern' table (format 0 subtables)
  comp I BASE DX DY SX SY   components of a composite kept as components
  quad I CONTOURS           outline as quadratic pieces, doubled coordinates
  cubic I CONTOURS          outline raised to cubic curves, rounded as ceil(x - 0.5)
  rec I ENDS|POINTS|PROGRAM a simple glyph's lists as the file holds them: contour
                            ends, "x y on" per point, the program in hex

With 'outlines', glyph outlines come from fontTools' glyf table, a composite
resolved into its points: CONTOURS are contours separated by '|', each a
list of pieces separated by ';'. A quadratic piece is "x0 y0 cx cy x1 y1" or
a line "x0 y0 x1 y1"; a cubic piece "x0 y0 c1x c1y c2x c2y x1 y1". Every glyph
is moved right by its left side bearing minus its xMin, as the import does.
"""
import math
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph


def rnd(v):
    return math.ceil(v - 0.5)


class QuadPieces(BasePen):
    """Records lines and quadratic pieces in doubled coordinates."""

    def __init__(self, glyphset, dx):
        super().__init__(glyphset)
        self.dx = dx
        self.contours = []
        self.cur = None
        self.pieces = []

    def d(self, p):
        return (round(2 * (p[0] + self.dx)), round(2 * p[1]))

    def _moveTo(self, p):
        self.pieces = []
        self.start = p
        self.cur = p

    def _lineTo(self, p):
        self.pieces.append(self.d(self.cur) + self.d(p))
        self.cur = p

    def _qCurveToOne(self, c, p):
        self.pieces.append(self.d(self.cur) + self.d(c) + self.d(p))
        self.cur = p

    def _curveToOne(self, a, b, p):
        raise ValueError("cubic curve in a TrueType glyph")

    def _closePath(self):
        if self.cur != self.start:
            self._lineTo(self.start)
        self.contours.append(self.pieces)

    _endPath = _closePath


class CubicPieces(QuadPieces):
    """BasePen raises each quadratic piece to the exact cubic; the points are
    rounded as the import rounds them."""

    def d(self, p):
        return (rnd(p[0] + self.dx), rnd(p[1]))

    def _qCurveToOne(self, c, p):
        BasePen._qCurveToOne(self, c, p)

    def _curveToOne(self, a, b, p):
        self.pieces.append(self.d(self.cur) + self.d(a) + self.d(b) + self.d(p))
        self.cur = p


def fmt(contours):
    return "|".join(";".join(" ".join(str(v) for v in piece) for piece in c) for c in contours)


def main():
    path = sys.argv[1]
    number = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    outlines = "outlines" in sys.argv[3:]
    # "every=N": outlines of every N-th glyph only, for very large fonts.
    every = 1
    for a in sys.argv[3:]:
        if a.startswith("every="):
            every = max(1, int(a[6:]))
    font = TTFont(path, fontNumber=number, lazy=True)
    order = font.getGlyphOrder()
    for tag, entry in font.reader.tables.items():
        print("dir %s %d %d %d" % (tag, entry.offset, entry.length, entry.checkSum))
    print("upm %d" % font["head"].unitsPerEm)
    print("count %d" % len(order))
    post = font["post"] if "post" in font else None
    if post is not None and post.formatType == 2.0:
        from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder
        names = post.mapping if hasattr(post, "mapping") else {}
        for i, name in enumerate(order):
            print("name %d %s" % (i, name))
        for i, name in enumerate(order):
            idx = standardGlyphOrder.index(name) if name in standardGlyphOrder else -1
            print("postindex %d %d" % (i, idx))
    hmtx = font["hmtx"]
    for i, name in enumerate(order):
        print("adv %d %d" % (i, hmtx[name][0]))
    cmap = font["cmap"] if "cmap" in font else None
    if cmap is not None:
        sub = None
        for pe in [(3, 1), (3, 0), (0, 4), (0, 3), (0, 2), (0, 1), (0, 0)]:
            sub = cmap.getcmap(*pe)
            if sub is not None:
                break
        index = {n: i for i, n in enumerate(order)}
        if sub is not None:
            values = {}
            for code, name in sorted(sub.cmap.items()):
                if code > 0xFFFF:
                    continue
                values.setdefault(index[name], []).append(code)
            for g, us in sorted(values.items()):
                if g:
                    print("uni %d %s" % (g, " ".join("%d" % u for u in us)))
        big = cmap.getcmap(3, 10)
        if big is not None:
            for code, name in sorted(big.cmap.items()):
                if code > 0xFFFF and index[name] > 0:
                    print("astral %d %d" % (index[name], code))
    if "kern" in font:
        for t in font["kern"].kernTables:
            if t.format != 0:
                continue
            for (l, r), v in t.kernTable.items():
                print("kern %d %d %d" % (font.getGlyphID(l), font.getGlyphID(r), v))
    if outlines:
        glyf = font["glyf"]
        gs = font.getGlyphSet()
        for i, name in enumerate(order):
            if i % every:
                continue
            g = glyf[name]
            if g.numberOfContours == 0:
                continue
            if g.isComposite():
                for c in g.components:
                    t = getattr(c, "transform", [[1, 0], [0, 1]])
                    if hasattr(c, "x"):
                        print("comp %d %d %d %d %r %r" % (i, font.getGlyphID(c.glyphName), c.x,
                                                          c.y, t[0][0], t[1][1]))
            # The outline with the components resolved the way the TrueType
            # format resolves them, moved by the left side bearing minus the
            # header's xMin, as the import places it.
            if not g.isComposite():
                pts = " ".join("%d %d %d" % (x, y, f & 1)
                               for (x, y), f in zip(g.coordinates, g.flags))
                prog = g.program.getBytecode().hex() if hasattr(g, "program") else ""
                print("rec %d %s|%s|%s" % (i, " ".join(str(e) for e in g.endPtsOfContours),
                                           pts, prog))
            coords, ends, flags = g.getCoordinates(glyf)
            flat = Glyph()
            flat.numberOfContours = len(ends)
            flat.coordinates = coords
            flat.endPtsOfContours = list(ends)
            flat.flags = flags
            flat.program = ttProgram.Program()
            flat.program.fromBytecode(b"")
            dx = hmtx[name][1] - g.xMin
            q = QuadPieces(gs, 0)
            flat.draw(q, glyf, dx)
            print("quad %d %s" % (i, fmt(q.contours)))
            c = CubicPieces(gs, 0)
            flat.draw(c, glyf, dx)
            print("cubic %d %s" % (i, fmt(c.contours)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
