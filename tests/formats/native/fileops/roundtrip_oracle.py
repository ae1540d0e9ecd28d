#!/usr/bin/python3
"""fontTools' side of the round-trip tests.

roundtrip_oracle.py points SOURCE DUMP
    DUMP holds glyphs as the program read SOURCE: a line "glyph NAME", then
    one line per node, "M x y", "L x y" or "C x1 y1 x2 y2 x y". Each is
    compared in order with fontTools' exact decoding of SOURCE (a line back
    to the start before the contour closes is left out on both sides).
    Prints "worst D" (the largest difference of a coordinate from
    fontTools' value) and "mismatch N" (glyphs whose structure differs).

roundtrip_oracle.py fill SOURCE OUTPUT
    Fills every glyph of both fonts with the non-zero rule at the centres of
    a 10-unit grid and prints "differ NAME N" for each glyph with samples
    that differ, ignoring samples within 2 units of the source outline, then
    "glyphs N".

roundtrip_oracle.py cmap SOURCE OUTPUT [OLD=NEW ...]
    Prints "lost CODE" for each character of SOURCE's map that OUTPUT does
    not map to a glyph of the same name (after the renames given), "order"
    with OUTPUT's glyph order, and "duplicates N": names fontTools had to
    make unique in OUTPUT.
"""
import math
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def glyph_set(path):
    if path.endswith((".pfb", ".pfa")):
        from fontTools.t1Lib import T1Font
        return T1Font(path).getGlyphSet()
    return TTFont(path).getGlyphSet()


def contours_of(ops):
    """Contours as lists of (kind, points) with the closing line dropped."""
    out, cur = [], None
    for op, args in ops:
        if op == "moveTo":
            cur = [("M", [args[0]])]
            out.append(cur)
        elif op == "lineTo":
            cur.append(("L", [args[0]]))
        elif op == "curveTo":
            cur.append(("C", list(args)))
        elif op == "qCurveTo":
            cur.append(("Q", list(args)))
        elif op in ("closePath", "endPath"):
            if cur and len(cur) > 1 and cur[-1][0] == "L" and \
                    math.dist(cur[-1][1][0], cur[0][1][0]) < 1e-9:
                cur.pop()
            cur = None
    return out


def points(source, dump):
    gs = glyph_set(source)
    ours, name = {}, None
    for line in open(dump):
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            name = f[1]
            ours[name] = []
        elif f[0] == "M":
            ours[name].append(("moveTo", [(float(f[1]), float(f[2]))]))
        elif f[0] == "L":
            ours[name].append(("lineTo", [(float(f[1]), float(f[2]))]))
        elif f[0] == "C":
            v = [float(x) for x in f[1:]]
            ours[name].append(("curveTo", [(v[0], v[1]), (v[2], v[3]), (v[4], v[5])]))
    worst, mismatch = 0.0, 0
    for name, ops in ours.items():
        # Our outline's contours are closed implicitly.
        with_close = []
        for op in ops:
            if op[0] == "moveTo" and with_close:
                with_close.append(("closePath", ()))
            with_close.append(op)
        if with_close:
            with_close.append(("closePath", ()))
        pen = RecordingPen()
        gs[name].draw(pen)
        a, b = contours_of(pen.value), contours_of(with_close)
        if [[k for k, _ in c] for c in a] != [[k for k, _ in c] for c in b]:
            print("structure", name, len(a), len(b))
            mismatch += 1
            continue
        for ca, cb in zip(a, b):
            for (_, pa), (_, pb) in zip(ca, cb):
                for p, q in zip(pa, pb):
                    worst = max(worst, abs(p[0] - q[0]), abs(p[1] - q[1]))
    print("worst %.4f" % worst)
    print("mismatch %d" % mismatch)


def flatten(ops, steps=24):
    """Closed polygons of the outline."""
    polys, cur, start = [], None, None
    for op, args in ops:
        if op == "moveTo":
            cur = [args[0]]
            polys.append(cur)
        elif op == "lineTo":
            cur.append(args[0])
        elif op == "curveTo":
            p0 = cur[-1]
            p1, p2, p3 = args
            for i in range(1, steps + 1):
                t = i / steps
                u = 1 - t
                cur.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] +
                            t * t * t * p3[0],
                            u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] +
                            t * t * t * p3[1]))
        elif op == "qCurveTo":
            # A run of off-curve points with implied on-curve midpoints.
            pts = list(args)
            p0 = cur[-1]
            offs, end = pts[:-1], pts[-1]
            for k, c in enumerate(offs):
                e = end if k == len(offs) - 1 else ((c[0] + offs[k + 1][0]) / 2,
                                                    (c[1] + offs[k + 1][1]) / 2)
                for i in range(1, steps + 1):
                    t = i / steps
                    u = 1 - t
                    cur.append((u * u * p0[0] + 2 * u * t * c[0] + t * t * e[0],
                                u * u * p0[1] + 2 * u * t * c[1] + t * t * e[1]))
                p0 = e
    return [p for p in polys if len(p) > 2]


def winding(polys, x, y):
    w = 0
    for poly in polys:
        n = len(poly)
        for i in range(n):
            (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
            if y0 <= y < y1 or y1 <= y < y0:
                cx = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                if cx > x:
                    w += 1 if y1 > y0 else -1
    return w


def near(polys, x, y, d):
    for poly in polys:
        n = len(poly)
        for i in range(n):
            (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
            dx, dy = x1 - x0, y1 - y0
            ll = dx * dx + dy * dy
            t = 0 if ll == 0 else max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / ll))
            if math.hypot(x0 + t * dx - x, y0 + t * dy - y) <= d:
                return True
    return False


def fill(source, output):
    a, b = glyph_set(source), glyph_set(output)
    count = 0
    for name in a.keys():
        if name not in b:
            print("missing", name)
            continue
        pa, pb = RecordingPen(), RecordingPen()
        a[name].draw(pa)
        b[name].draw(pb)
        sa, sb = flatten(pa.value), flatten(pb.value)
        pts = [p for poly in sa + sb for p in poly]
        count += 1
        if not pts:
            continue
        x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
        y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
        differ = 0
        y = math.floor(y0 / 10) * 10 + 5
        while y <= y1:
            x = math.floor(x0 / 10) * 10 + 5
            while x <= x1:
                if (winding(sa, x, y) != 0) != (winding(sb, x, y) != 0) and not near(sa, x, y, 2):
                    differ += 1
                x += 10
            y += 10
        if differ:
            print("differ", name, differ)
    print("glyphs", count)


def cmap(source, output, renames):
    src, out = TTFont(source), TTFont(output)
    a, b = src.getBestCmap(), out.getBestCmap() or {}
    for code, name in sorted(a.items()):
        if b.get(code) != renames.get(name, name):
            print("lost %04X %s %s" % (code, name, b.get(code)))
    order = out.getGlyphOrder()
    print("order", " ".join(order))
    print("duplicates", sum(1 for n in order if "#" in n))


def main():
    mode = sys.argv[1]
    if mode == "points":
        points(sys.argv[2], sys.argv[3])
    elif mode == "fill":
        fill(sys.argv[2], sys.argv[3])
    elif mode == "cmap":
        cmap(sys.argv[2], sys.argv[3], dict(a.split("=", 1) for a in sys.argv[4:]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
