#!/usr/bin/python3
"""Reference values of the font dimension and zone rules for one font.

Reads an OpenType (CFF) font with fontTools, measures the glyphs the rules
name with fontTools' BoundsPen (rounded outward to whole units) and applies
the rules to those boxes. Prints the outlines of the glyphs it used, so the
caller can build the same glyphs, and the values the rules give.

Usage: dimensions_oracle.py FONT.otf FONT.afm

Output, one record per line:
  afm CapHeight XHeight Ascender Descender   (from the AFM file; 0 if absent)
  glyph NAME / N M|L x y / N C x y x1 y1 x2 y2 / end
  dim ascender|descender|xheight|capheight VALUE|none
  blue v0 v1 ...          the blue values
  other v0 v1 | other none
"""

import math
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

ASC = ["b", "d", "l", "k"]
DESC = ["p", "q", "afii10082"]
XH = ["x", "y", "v", "w"]
CAP = ["H", "I", "K", "L", "B", "E", "F"]
BASE = ["U", "V", "afii10032", "C", "G", "O", "Theta"]
XFLAT = ["kappa", "afii10087", "y", "v", "w", "x"]
XOVER = ["rho", "afii10065", "afii10080", "a", "c", "e", "o"]
CFLAT = ["Epsilon", "E", "afii10031", "K", "L", "H", "I"]
COVER = ["A", "Theta", "afii10032", "C", "G", "O"]
DFLAT = ["afii10082", "rho", "p", "q"]
DOVER = ["eta", "afii10085", "g"]


def main():
    font = TTFont(sys.argv[1])
    upm = font["head"].unitsPerEm
    gs = font.getGlyphSet()
    names = set(ASC + DESC + XH + CAP + BASE + XFLAT + XOVER + CFLAT + COVER + DFLAT + DOVER)
    boxes = {}
    out = ["upm %d" % upm]

    afm = {"CapHeight": 0, "XHeight": 0, "Ascender": 0, "Descender": 0}
    with open(sys.argv[2], encoding="latin-1") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0] in afm:
                afm[parts[0]] = int(float(parts[1]))
    out.append("afm %d %d %d %d" % (afm["CapHeight"], afm["XHeight"], afm["Ascender"],
                                     afm["Descender"]))

    for name in sorted(names):
        if name not in gs:
            continue
        rec = DecomposingRecordingPen(gs)
        gs[name].draw(rec)
        nodes = []
        for op, args in rec.value:
            if op in ("moveTo", "lineTo"):
                nodes.append("N %s %d %d" % ("M" if op == "moveTo" else "L", args[0][0], args[0][1]))
            elif op == "curveTo":
                (x1, y1), (x2, y2), (x, y) = args
                nodes.append("N C %d %d %d %d %d %d" % (x, y, x1, y1, x2, y2))
        if not nodes:
            continue  # a glyph without nodes does not count
        bp = BoundsPen(gs)
        gs[name].draw(bp)
        xmin, ymin, xmax, ymax = bp.bounds
        boxes[name] = (math.floor(ymin), math.ceil(ymax))
        out.append("glyph %s" % name)
        out.extend(nodes)
        out.append("end")

    def top(n):
        return boxes[n][1]

    def bottom(n):
        return boxes[n][0]

    def present(lst):
        return [n for n in lst if n in boxes]

    def largest_top(lst):
        return max([0] + [top(n) for n in present(lst)])

    def lowest_bottom(lst, limit=None):
        vals = [bottom(n) for n in present(lst)]
        if limit is not None:
            vals = [v for v in vals if v >= limit]
        return min([0] + vals)

    for label, value, keep in (("ascender", largest_top(ASC), lambda v: v > 0),
                               ("descender", lowest_bottom(DESC), lambda v: v < 0),
                               ("xheight", largest_top(XH), lambda v: v > 0),
                               ("capheight", largest_top(CAP), lambda v: v > 0)):
        out.append("dim %s %s" % (label, value if keep(value) else "none"))

    # Zones: a flat height, then the overshoot of the round letters within
    # 30 percent beyond it; one outside sets it back to the height.
    def overshoot(h, lst, up):
        if not present(lst):
            return None
        v = 0
        for n in present(lst):
            t = top(n) if up else bottom(n)
            if h != 0 and (t >= h if up else t <= h) and (t - h) / h <= 0.3:
                v = max(v, t) if up else min(v, t)
            else:
                v = h
        return v

    values = [lowest_bottom(BASE, int(-(30 * upm) / 1000)), 0]
    for flat, over in ((XFLAT, XOVER), (CFLAT, COVER)):
        h = largest_top(flat)
        if h <= 0:
            continue
        o = overshoot(h, over, True)
        if o is None:
            continue
        values += [h, o]
    values.sort()
    pairs = [[values[i], values[i + 1]] for i in range(0, len(values), 2)]
    merged = [pairs[0]]
    for p in pairs[1:]:
        if p[0] == merged[-1][1]:
            merged[-1][1] = p[1]
        else:
            merged.append(p)
    out.append("blue " + " ".join("%d %d" % tuple(p) for p in merged))

    d = lowest_bottom(DFLAT)
    o = overshoot(d, DOVER, False) if d < 0 else None
    if o is None:
        out.append("other none")
    else:
        out.append("other %d %d" % tuple(sorted((d, o))))
    print("\n".join(out))


main()
