#!/usr/bin/python3
"""fontTools' view of the fonts the TrueType builder tests make and read.

usage:
  ttexport_oracle.py dump FILE
      Opens a generated TrueType font (checksums checked) and prints one fact
      a line: "order", "glyph", "metric", "cmap", "name", "head", "os2",
      "post", "hhea", "vhea", "kern", "gasp", "table", "bitmap" lines.
  ttexport_oracle.py source FONT
      The glyphs of an OpenType (CFF) or Type 1 font as the tests build them
      into a font of the model: "info KEY VALUE" lines, then per glyph
      "glyph NAME WIDTH [U ...]", its nodes (M x y open | L x y | C x1 y1 x2
      y2 x y, absolute, the curve's end last) and "end".
  ttexport_oracle.py compare FONT GENERATED
      Samples every glyph of the source font and of the generated font (by
      glyph name) and prints the worst distance between the outlines, the
      glyphs whose contours do not run in TrueType's direction (a point
      inside winds clockwise, never counter-clockwise), the glyphs whose
      filled area (non-zero rule, on a grid away from the edges) differs from
      the source's, and the glyphs missing from the generated font.
"""
import math
import sys

import numpy
from scipy.spatial import cKDTree

from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def esc(text):
    return "".join(c if 32 <= ord(c) < 127 and c != "\\" else "\\u%04X" % ord(c) for c in text)


def dump(path):
    font = TTFont(path, checkChecksums=2, lazy=False)
    font.ensureDecompiled()
    order = font.getGlyphOrder()
    print("order " + " ".join(order))
    print("tables " + " ".join(sorted(font.keys())))
    glyf = font["glyf"]
    for i, name in enumerate(order):
        g = glyf[name]
        if g.numberOfContours == 0:
            print("glyph %d empty" % i)
        elif g.isComposite():
            parts = []
            for c in g.components:
                t = getattr(c, "transform", [[1, 0], [0, 1]])
                parts.append("%d:%d:%d:%d:%d:%d" % (
                    font.getGlyphID(c.glyphName), c.flags, c.x, c.y,
                    round(t[0][0] * 16384), round(t[1][1] * 16384)))
            print("glyph %d composite %s" % (i, " ".join(parts)))
        else:
            ends = ",".join(map(str, g.endPtsOfContours))
            pts = " ".join("%d,%d%s" % (x, y, "" if f & 1 else "o")
                           for (x, y), f in zip(g.coordinates, g.flags))
            print("glyph %d simple %s|%s" % (i, ends, pts))
        if g.numberOfContours:
            print("bounds %d %d %d %d %d" % (i, g.xMin, g.yMin, g.xMax, g.yMax))
        prog = g.program.getBytecode() if hasattr(g, "program") else b""
        if prog:
            print("program %d %s" % (i, prog.hex()))
    for i, name in enumerate(order):
        a, lsb = font["hmtx"][name]
        print("metric %d %d %d" % (i, a, lsb))
    if "vmtx" in font:
        for i, name in enumerate(order):
            a, t = font["vmtx"][name]
            print("vmetric %d %d %d" % (i, a, t))
    for st in font["cmap"].tables:
        items = sorted(st.cmap.items())
        print("cmap %d %d %d %s" % (st.platformID, st.platEncID, st.format,
                                    " ".join("%X=%d" % (c, font.getGlyphID(n)) for c, n in items)))
    for r in font["name"].names:
        print("name %d %d %d %d %s" % (r.platformID, r.platEncID, r.langID, r.nameID,
                                       esc(r.toUnicode())))
    h = font["head"]
    print("head revision %d flags %d upm %d macstyle %d lowest %d direction %d bbox %d %d %d %d"
          % (h.fontRevision * 65536 if isinstance(h.fontRevision, float) else h.fontRevision,
             h.flags, h.unitsPerEm, h.macStyle, h.lowestRecPPEM, h.fontDirectionHint,
             h.xMin, h.yMin, h.xMax, h.yMax))
    o = font["OS/2"]
    print("os2 version %d weight %d width %d fstype %d selection %d family %d vendor %s"
          % (o.version, o.usWeightClass, o.usWidthClass, o.fsType, o.fsSelection,
             o.sFamilyClass, esc(o.achVendID)))
    print("os2 sub %d %d %d %d super %d %d %d %d strike %d %d"
          % (o.ySubscriptXSize, o.ySubscriptYSize, o.ySubscriptXOffset, o.ySubscriptYOffset,
             o.ySuperscriptXSize, o.ySuperscriptYSize, o.ySuperscriptXOffset,
             o.ySuperscriptYOffset, o.yStrikeoutSize, o.yStrikeoutPosition))
    print("os2 typo %d %d %d win %d %d avg %d first %d last %d"
          % (o.sTypoAscender, o.sTypoDescender, o.sTypoLineGap, o.usWinAscent, o.usWinDescent,
             o.xAvgCharWidth, o.usFirstCharIndex, o.usLastCharIndex))
    print("os2 ranges %d %d %d %d codepages %d %d"
          % (o.ulUnicodeRange1, o.ulUnicodeRange2, o.ulUnicodeRange3, o.ulUnicodeRange4,
             o.ulCodePageRange1, o.ulCodePageRange2))
    print("os2 v2 xheight %d capheight %d default %d break %d context %d"
          % (o.sxHeight, o.sCapHeight, o.usDefaultChar, o.usBreakChar, o.usMaxContext))
    p = o.panose
    print("os2 panose %d %d %d %d %d %d %d %d %d %d" % (
        p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast,
        p.bStrokeVariation, p.bArmStyle, p.bLetterForm, p.bMidline, p.bXHeight))
    post = font["post"]
    print("post angle %d underline %d %d fixed %d" % (
        round(post.italicAngle * 65536), post.underlinePosition, post.underlineThickness,
        post.isFixedPitch))
    hh = font["hhea"]
    print("hhea %d %d %d caret %d %d metrics %d" % (
        hh.ascent, hh.descent, hh.lineGap, hh.caretSlopeRise, hh.caretSlopeRun,
        hh.numberOfHMetrics))
    if "vhea" in font:
        v = font["vhea"]
        print("vhea %d %d %d caret %d %d %d" % (v.ascent, v.descent, v.lineGap,
                                                v.caretSlopeRise, v.caretSlopeRun,
                                                v.caretOffset))
    if "kern" in font:
        for t in font["kern"].kernTables:
            for (l, r), v in sorted(t.kernTable.items(),
                                    key=lambda kv: (font.getGlyphID(kv[0][0]),
                                                    font.getGlyphID(kv[0][1]))):
                print("kern %d %d %d" % (font.getGlyphID(l), font.getGlyphID(r), v))
    if "gasp" in font:
        print("gasp " + " ".join("%d:%d" % kv for kv in font["gasp"].gaspRange.items()))
    if "EBDT" in font:
        for strike in font["EBDT"].strikeData:
            for name, bm in sorted(strike.items()):
                m = bm.metrics  # decodes the bitmap
                print("bitmap %s %d %d %d %d %d %s" % (
                    name, m.width, m.height, m.BearingX, m.BearingY, m.Advance,
                    bm.imageData.hex()))
    if "PCLT" in font:
        # fontTools has no reader of its own for 'PCLT': the published layout.
        import struct
        data = font.getTableData("PCLT")
        (version, number, pitch, xheight, style, family, cap, symbols, face, complement,
         filename, stroke, width, serif, _) = struct.unpack(">IIHHHHHH16s8s6sbbBB", data)
        print("pclt %d %d %d %d %d %d %d %s %s %s %d %d %d%s" % (
            number, pitch, xheight, style, family, cap, symbols, face.hex(),
            complement.hex(), filename.hex(), stroke, width, serif,
            "" if version == 0x10000 else " version %x" % version))
    for tag in sorted(font.keys()):
        if tag not in ("GlyphOrder",) and len(tag) == 4 and tag.isupper() and tag[0] == "T":
            print("raw %s %s" % (tag, font.getTableData(tag).hex()))
    return 0


# ---- source fonts ----

def glyph_set(path):
    if path.endswith(".t1") or path.endswith(".pfb") or path.endswith(".pfa"):
        from fontTools.t1Lib import T1Font
        t1 = T1Font(path)
        t1.parse()
        gs = t1.getGlyphSet()
        return t1, gs, list(gs.keys())
    font = TTFont(path)
    return font, font.getGlyphSet(), font.getGlyphOrder()


def unicodes(font, order):
    uni = {}
    if isinstance(font, TTFont):
        cmap = font.getBestCmap() or {}
        for code, name in cmap.items():
            uni.setdefault(name, []).append(code)
    else:
        from fontTools.agl import toUnicode
        for name in order:
            u = toUnicode(name)
            if len(u) == 1:
                uni.setdefault(name, []).append(ord(u))
    return uni


def source(path):
    font, gs, order = glyph_set(path)
    uni = unicodes(font, order)
    if isinstance(font, TTFont):
        names = font["name"]
        print("info upm %d" % font["head"].unitsPerEm)
        for key, nid in (("family", 1), ("style", 2), ("full", 4), ("psname", 6)):
            n = names.getName(nid, 3, 1, 0x409) or names.getName(nid, 1, 0, 0)
            if n:
                print("info %s %s" % (key, n.toUnicode()))
        print("info italic %g" % font["post"].italicAngle)
    else:
        fi = font.font.get("FontInfo", {})
        print("info upm %d" % round(1 / font.font["FontMatrix"][0]))
        for key, value in (("family", fi.get("FamilyName")), ("full", fi.get("FullName")),
                           ("psname", font.font.get("FontName")), ("weight", fi.get("Weight"))):
            if value:
                print("info %s %s" % (key, value))
        print("info italic %g" % fi.get("ItalicAngle", 0))
    for name in order:
        pen = DecomposingRecordingPen(gs)
        gs[name].draw(pen)
        # A Type 1 charstring knows its width once it has been drawn.
        print("glyph %s %d %s" % (name, round(gs[name].width),
                                  " ".join(str(u) for u in sorted(uni.get(name, [])))))
        start = None
        for op, args in pen.value:
            if op == "moveTo":
                start = args[0]
                print("M %d %d 0" % (round(args[0][0]), round(args[0][1])))
            elif op == "lineTo":
                print("L %d %d" % (round(args[0][0]), round(args[0][1])))
            elif op == "curveTo":
                # The end point first, then the control points, as a curve
                # node of the model holds them.
                flat = [round(v) for p in (args[2], args[0], args[1]) for v in p]
                print("C %d %d %d %d %d %d" % tuple(flat))
            elif op == "qCurveTo":
                raise SystemExit("quadratic source glyph " + name)
        print("end")
    return 0


# ---- comparison ----

class Sampler(BasePen):
    """Contours as dense polylines, with the exact points of each piece."""

    def __init__(self, glyphset, steps=24):
        super().__init__(glyphset)
        self.contours = []
        self.steps = steps

    def _moveTo(self, p):
        self.contours.append([p])

    def _lineTo(self, p):
        a = self.contours[-1][-1]
        for k in range(1, self.steps + 1):
            t = k / self.steps
            self.contours[-1].append((a[0] + (p[0] - a[0]) * t, a[1] + (p[1] - a[1]) * t))

    def _curveToOne(self, p1, p2, p3):
        p0 = self.contours[-1][-1]
        for k in range(1, self.steps + 1):
            t = k / self.steps
            u = 1 - t
            self.contours[-1].append((
                u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.contours[-1][-1]
        for k in range(1, self.steps + 1):
            t = k / self.steps
            u = 1 - t
            self.contours[-1].append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                                      u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _closePath(self):
        c = self.contours[-1]
        if c and c[-1] != c[0]:
            self._lineTo(c[0])

    _endPath = _closePath


def sample(gs, name, steps=24):
    pen = Sampler(gs, steps)
    gs[name].draw(pen)
    return [c for c in pen.contours if len(c) > 1]


def segdist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    L = dx * dx + dy * dy
    t = 0 if L == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / L))
    x, y = a[0] + t * dx, a[1] + t * dy
    return math.hypot(p[0] - x, p[1] - y)


def distances(points, dst, step=8.0):
    """The distance from every point to the polyline dst, as an array.

    dst's segments are cut to at most `step` units. A point is measured
    against the segments that meet at its k nearest vertices; a segment
    left out has both ends at least as far as the k-th vertex, so it lies
    no nearer than that distance less half a segment. Where that bound does
    not settle the minimum, k grows (up to every vertex)."""
    parts, nxt, start = [], [], 0
    for c in dst:
        if not c:
            continue
        C = numpy.array(c, dtype=float)
        if len(C) > 1:
            D = C[1:] - C[:-1]
            n = numpy.maximum(1, numpy.ceil(numpy.hypot(D[:, 0], D[:, 1]) / step)).astype(int)
            seg = numpy.repeat(numpy.arange(len(D)), n)
            first = numpy.repeat(numpy.cumsum(n) - n, n)
            f = (numpy.arange(len(seg)) - first) / n[seg]
            C = numpy.concatenate([C[seg] + D[seg] * f[:, None], C[-1:]])
        parts.append(C)
        nxt.extend(range(start + 1, start + len(C)))
        nxt.append(-1)
        start += len(C)
    if not points:
        return numpy.zeros(0)
    if not any(n >= 0 for n in nxt):
        return numpy.full(len(points), numpy.inf)
    V = numpy.concatenate(parts)
    nxt = numpy.array(nxt)
    prv = numpy.full(len(V), -1)
    prv[nxt[nxt >= 0]] = numpy.nonzero(nxt >= 0)[0]
    seg = V[nxt[nxt >= 0]] - V[nxt >= 0]
    half = float(numpy.hypot(seg[:, 0], seg[:, 1]).max()) / 2
    tree = cKDTree(V)
    P = numpy.array(points, dtype=float)
    best = numpy.full(len(P), numpy.inf)
    pending = numpy.arange(len(P))
    k = 8
    while len(pending):
        k = min(k, len(V))
        Q = P[pending]
        far, idx = tree.query(Q, k=k)
        far = far.reshape(len(Q), k)
        idx = idx.reshape(len(Q), k)
        # Segments (j, next j) and (previous j, j) of every vertex j found.
        a = numpy.concatenate([idx, prv[idx]], axis=1)
        b = numpy.concatenate([nxt[idx], idx], axis=1)
        valid = (a >= 0) & (b >= 0)
        a = numpy.where(valid, a, 0)
        b = numpy.where(valid, b, 0)
        A, B = V[a], V[b]
        d = B - A
        L = (d * d).sum(axis=2)
        t = ((Q[:, None, :] - A) * d).sum(axis=2) / numpy.where(L == 0, 1, L)
        t = numpy.clip(numpy.where(L == 0, 0, t), 0, 1)
        near = A + t[:, :, None] * d
        dist = numpy.hypot(Q[:, None, 0] - near[:, :, 0], Q[:, None, 1] - near[:, :, 1])
        got = numpy.where(valid, dist, numpy.inf).min(axis=1)
        settled = (got <= far[:, -1] - half) | (k == len(V))
        best[pending[settled]] = got[settled]
        pending = pending[~settled]
        k *= 4
    return best


def one_sided(src, dst):
    """The largest distance from a point of src to the polyline dst."""
    d = distances([p for c in src for p in c], dst)
    return float(d.max()) if len(d) else 0.0


def area(poly):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1])) / 2.0


def edges(contours):
    """The closed contours' edges as arrays x0, y0, x1, y1."""
    e = [(a[0], a[1], b[0], b[1]) for c in contours for a, b in zip(c, c[1:] + c[:1])]
    if not e:
        return numpy.zeros((4, 0))
    return numpy.array(e, dtype=float).T


def windings(contours, points):
    """The winding number of every point (counter-clockwise positive, y up)."""
    x0, y0, x1, y1 = edges(contours)
    if not points:
        return numpy.zeros(0, dtype=int)
    px = numpy.array([p[0] for p in points])[:, None]
    py = numpy.array([p[1] for p in points])[:, None]
    cross = (x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)
    up = (y0 <= py) & (py < y1) & (cross > 0)
    down = (y1 <= py) & (py < y0) & (cross < 0)
    return up.sum(axis=1) - down.sum(axis=1)


def grid_points(contours, near, n=20):
    """Points of an n x n grid over the contours' box, farther than `near`
    from every edge."""
    xs = [q[0] for c in contours for q in c]
    ys = [q[1] for c in contours for q in c]
    if not xs:
        return []
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    grid = [(x0 + (x1 - x0) * (i + 0.5) / n, y0 + (y1 - y0) * (j + 0.5) / n)
            for i in range(n) for j in range(n)]
    d = distances(grid, [c + c[:1] for c in contours if c])
    return [p for p, far in zip(grid, d) if far > near]


def fill_check(src, gen):
    """(TrueType direction kept, same filled area as the source): inside a
    TrueType glyph the winding number is never positive (outer contours run
    clockwise), and a point is filled (non-zero winding) exactly where it is
    in the source."""
    points = grid_points(src + gen, 2.0)
    wg = windings(gen, points)
    ws = windings(src, points)
    direction = not bool((wg > 0).any())
    same = bool(((wg != 0) == (ws != 0)).all())
    return direction, same


def compare(src_path, gen_path):
    _, sgs, order = glyph_set(src_path)
    gen = TTFont(gen_path)
    ggs = gen.getGlyphSet()
    worst, worst_name, missing, wrong, changed, checked = 0.0, "-", [], [], [], 0
    for name in order:
        if name not in ggs:
            missing.append(name)
            continue
        a = sample(sgs, name)
        b = sample(ggs, name)
        if not a and not b:
            continue
        checked += 1
        d = max(one_sided(a, b), one_sided(b, a))
        if d > worst:
            worst, worst_name = d, name
        direction, same = fill_check([c[:-1] if c[0] == c[-1] else c for c in a],
                                     [c[:-1] if c[0] == c[-1] else c for c in b])
        if not direction:
            wrong.append(name)
        if not same:
            changed.append(name)
    print("checked %d" % checked)
    print("worst %.3f %s" % (worst, worst_name))
    print("missing %d %s" % (len(missing), " ".join(missing[:20])))
    print("directions %d %s" % (len(wrong), " ".join(wrong[:20])))
    print("fill %d %s" % (len(changed), " ".join(changed[:20])))
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        return dump(sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == "source":
        return source(sys.argv[2])
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
