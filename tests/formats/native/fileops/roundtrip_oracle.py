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
roundtrip_oracle.py compare SOURCE OUTPUT...
    Compares each OUTPUT (TrueType or Type 1) with SOURCE (TrueType,
    OpenType or Type 1) glyph by glyph, in SOURCE's units; prints for each a
    line "file OUTPUT" and then "glyphs N", "missing N [names]" (glyphs of
    SOURCE, by the names the TrueType import gives, that OUTPUT lacks),
    "widths N [names]" (a CFF glyph may take the width of its 'hmtx' entry
    or of its charstring), "cmap N [codes]" (characters of SOURCE, or of its
    glyph names where it has no map, that OUTPUT does not map to the same
    glyph; TrueType outputs only), "outline D NAME" (the largest distance
    between the two outlines, each flattened to within 0.05 units), and
    "area N [names]" (glyphs whose area filled by the non-zero rule
    differs by more than the outline distance allows).
"""
import math
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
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


_BAD = set("-= \\/()[],:;`\"'%$!<>|")


def clean_name(name):
    """The name the TrueType import gives a 'post' name."""
    out = "_" if name[:1].isdigit() else ""
    return out + "".join("_" if c in _BAD else c for c in name[:255])


class FONT:
    """A font file as glyph outlines, widths and a character map."""

    def __init__(self, path):
        self.path = path
        self.type1 = path.endswith((".pfb", ".pfa"))
        if self.type1:
            from fontTools.t1Lib import T1Font
            f = T1Font(path, encoding="latin-1")
            f.parse()
            self.upm = round(1 / f.font["FontMatrix"][0])
            self.glyphs = f.font["CharStrings"]
            self.order = list(self.glyphs.keys())
            self.cmap = None
        else:
            f = TTFont(path, lazy=True)
            self.upm = f["head"].unitsPerEm
            self.glyphs = f.getGlyphSet()
            self.order = f.getGlyphOrder()
            self.cmap = f.getBestCmap() or {}
            self.hmtx = f["hmtx"]
            self.cff = "CFF " in f
            self.unnamed = not self.cff and f["post"].formatType == 3.0
            self.font = f

    def charstring_width(self, name):
        """A CFF glyph's advance as its charstring gives it (a font may say
        otherwise in 'hmtx')."""
        if not self.cff:
            return None
        top = self.font["CFF "].cff.topDictIndex[0]
        cs = top.CharStrings[name]
        cs.draw(RecordingPen())
        return cs.width

    def draw(self, name):
        pen = DecomposingRecordingPen(self.glyphs)
        g = self.glyphs[name]
        g.draw(pen)
        width = g.width if self.type1 else self.hmtx[name][0]
        return pen.value, width


STEP = 2.0  # the flattened outlines' longest piece, in font units


def polylines(ops, scale):
    """Closed contours as arrays of points no more than STEP apart (chords of
    curves with a radius above 10 units lie within 0.05 of the curve)."""
    import numpy as np
    out, cur, last = [], None, None

    def add_curve(p, degree):
        length = float(np.sum(np.hypot(*np.diff(p, axis=0).T)))
        n = max(1, int(math.ceil(length / STEP)))
        t = (np.arange(1, n + 1) / n)[:, None]
        u = 1 - t
        if degree == 3:
            q = u**3 * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t**3 * p[3]
        else:
            q = u * u * p[0] + 2 * u * t * p[1] + t * t * p[2]
        cur.append(q)
        return q[-1]

    for op, args in ops:
        if op == "moveTo":
            last = np.array(args[0], dtype=float) * scale
            cur = [last[None, :]]
            out.append(cur)
        elif op == "lineTo":
            last = np.array(args[0], dtype=float) * scale
            cur.append(last[None, :])
        elif op == "curveTo":
            pts = np.array(args, dtype=float) * scale
            for k in range(0, len(pts), 3):
                last = add_curve(np.vstack([last[None, :], pts[k:k + 3]]), 3)
        elif op == "qCurveTo":
            if args[-1] is None:  # a contour of off-curve points only
                offs = np.array(args[:-1], dtype=float) * scale
                last = (offs[-1] + offs[0]) / 2
                cur = [last[None, :]]
                out.append(cur)
                end = last
            else:
                offs = np.array(args[:-1], dtype=float) * scale
                end = np.array(args[-1], dtype=float) * scale
            for k in range(len(offs)):
                e = end if k == len(offs) - 1 else (offs[k] + offs[k + 1]) / 2
                last = add_curve(np.vstack([last, offs[k], e]), 2)
    result = []
    for c in out:
        p = np.concatenate(c)
        if len(p) < 2:
            continue
        # Long lines in pieces of at most STEP, the contour closed.
        q = np.roll(p, -1, axis=0)
        n = np.maximum(1, np.ceil(np.hypot(*(q - p).T) / STEP)).astype(int)
        idx = np.repeat(np.arange(len(p)), n)
        starts = np.repeat(np.cumsum(n) - n, n)
        frac = ((np.arange(int(np.sum(n))) - starts) / np.repeat(n, n))[:, None]
        result.append(p[idx] + (q[idx] - p[idx]) * frac)
    return result


def filled(lines):
    """The contours that enclose an area: a contour of none (a spike out
    and back, a lone point) fills nothing and may be left out."""
    import numpy as np
    out = []
    for p in lines:
        q = np.roll(p, -1, axis=0)
        if abs(0.5 * float(np.sum(p[:, 0] * q[:, 1] - q[:, 0] * p[:, 1]))) >= 1.0:
            out.append(p)
    return out


def one_sided(pa, tree_b, b):
    """Largest distance from a point of pa to the outline b (its pieces)."""
    import numpy as np
    from scipy.spatial import cKDTree
    # The nearest point of b bounds the distance from above, and from below
    # less half a piece; only points not close to one are measured against
    # b's pieces, of which the nearest lies among those with the closest
    # middles.
    near, _ = tree_b.query(pa)
    far = near > 0.75
    if not np.any(far):
        return float(np.max(near))
    s0 = np.concatenate(b)
    s1 = np.concatenate([np.roll(c, -1, axis=0) for c in b])
    d = s1 - s0
    ll = np.maximum(np.sum(d * d, axis=1), 1e-12)
    k = min(4, len(s0))
    _, idx = cKDTree((s0 + s1) / 2).query(pa[far], k=k)
    if k == 1:
        idx = idx[:, None]
    p = pa[far][:, None, :]
    t = np.clip(np.sum((p - s0[idx]) * d[idx], axis=2) / ll[idx], 0, 1)
    q = s0[idx] + t[..., None] * d[idx]
    refined = np.sqrt(np.min(np.sum((q - p) ** 2, axis=2), axis=1))
    near[far] = np.minimum(near[far], refined)
    return float(np.max(near))


def distance(a, b):
    from scipy.spatial import cKDTree
    import numpy as np
    pa, pb = np.concatenate(a), np.concatenate(b)
    return max(one_sided(pa, cKDTree(pb), b), one_sided(pb, cKDTree(pa), a))


def same_points(ops, ops2, scale):
    """The largest coordinate difference when both outlines are drawn with
    the same operations, else None."""
    if len(ops) != len(ops2):
        return None
    worst = 0.0
    for (o1, a1), (o2, a2) in zip(ops, ops2):
        if o1 != o2 or len(a1) != len(a2):
            return None
        for p, q in zip(a1, a2):
            if (p is None) != (q is None):
                return None
            if p is not None:
                worst = max(worst, abs(p[0] - q[0] * scale), abs(p[1] - q[1] * scale))
    return worst


def filled_area(lines, y0, y1, dy=2.0):
    """The area the non-zero rule fills, summed along scanlines dy apart
    (between y0 and y1, off the integer grid)."""
    import numpy as np
    p = np.concatenate(lines)
    q = np.concatenate([np.roll(c, -1, axis=0) for c in lines])
    ys = np.arange(math.floor(y0) + 0.371, y1, dy)
    if not len(ys):
        return 0.0
    # Every edge against every scanline: where it crosses and which way.
    lo, hi = np.minimum(p[:, 1], q[:, 1]), np.maximum(p[:, 1], q[:, 1])
    hit = (lo[None, :] <= ys[:, None]) & (ys[:, None] < hi[None, :])
    line, edge = np.nonzero(hit)
    if not len(line):
        return 0.0
    a, b, y = p[edge], q[edge], ys[line]
    x = a[:, 0] + (y - a[:, 1]) * (b[:, 0] - a[:, 0]) / (b[:, 1] - a[:, 1])
    up = np.where(b[:, 1] > a[:, 1], 1, -1)
    order = np.lexsort((x, line))
    x, up, line = x[order], up[order], line[order]
    # Each scanline's windings add up to zero, so one running sum serves all.
    winding = np.cumsum(up)
    inside = (winding[:-1] != 0) & (line[:-1] == line[1:])
    return float(np.sum((x[1:] - x[:-1])[inside]) * dy)


def perimeter(lines):
    import numpy as np
    return sum(float(np.sum(np.hypot(*(np.roll(c, -1, axis=0) - c).T))) for c in lines)


def compare(source, outputs):
    import numpy as np
    from fontTools import agl
    src = FONT(source)
    # Glyphs the TrueType import leaves unnamed (no names in the font) take
    # the model's default name of their index; a name the font gives, "null"
    # too, is kept.
    special = {0: ".notdef", 1: "NULL", 2: "CR"}
    if src.type1 or src.cff:
        rename = {}
    elif src.unnamed:
        rename = {n: special.get(i, "_%d" % i) for i, n in enumerate(src.order)}
    else:
        rename = {n: clean_name(n) for n in src.order}
    # A name the font repeats (fontTools adds "#n" to the repeats) becomes
    # the import's numbered variant of it, "name.001" for the first repeat.
    taken = set(src.order)
    for n in src.order:
        if "#" in n:
            base, _, k = n.rpartition("#")
            m = rename.get(base, base)
            count = int(k) if k.isdigit() else 1
            while "%s.%03d" % (m, count) in taken:
                count += 1
            rename[n] = "%s.%03d" % (m, count)
            taken.add(rename[n])
    expected_cmap = src.cmap
    if expected_cmap is None:
        # A Type 1 font maps the characters its glyph names stand for.
        by_code = {}
        for n in src.order:
            u = agl.toUnicode(n)
            if len(u) == 1:
                by_code.setdefault(ord(u), []).append(n)
        expected_cmap = {c: ns[0] for c, ns in by_code.items() if len(ns) == 1}
    src_glyphs = {}
    for n in src.order:
        ops, width = src.draw(n)
        src_glyphs[n] = (ops, width)
    for path in outputs:
        out = FONT(path)
        scale_out = src.upm / out.upm
        names = set(out.order)
        missing, widths, area, lost = [], [], [], []
        worst, worst_name, count = 0.0, "", 0
        for n in src.order:
            m = rename.get(n, n)
            if m not in names:
                missing.append(m)
                continue
            count += 1
            ops, width = src_glyphs[n]
            ops2, width2 = out.draw(m)
            slack = 0 if scale_out == 1 else 1
            if abs(width2 * scale_out - width) > slack:
                other = src.charstring_width(n)
                if other is None or abs(width2 * scale_out - other) > slack:
                    widths.append(m)
            same = same_points(ops, ops2, scale_out)
            if same is not None and same <= 1.0:
                # The same points, each within a unit: no geometry needed.
                if same > worst:
                    worst, worst_name = same, m
                continue
            a, b = filled(polylines(ops, 1.0)), filled(polylines(ops2, scale_out))
            if not a and not b:
                continue
            if not a or not b:
                worst, worst_name = float("inf"), m
                continue
            d = distance(a, b)
            if d > worst:
                worst, worst_name = d, m
            lo = min(float(np.min(c[:, 1])) for c in a + b)
            hi = max(float(np.max(c[:, 1])) for c in a + b)
            fa, fb = filled_area(a, lo, hi), filled_area(b, lo, hi)
            if abs(fa - fb) > perimeter(a) * (d + 0.1) + 4 * perimeter(a) / 100 + 10:
                area.append(m)
        if not out.type1:
            for code, n in sorted(expected_cmap.items()):
                if out.cmap.get(code) != rename.get(n, n):
                    lost.append("%04X" % code)
        print("file", path)
        print("glyphs", count)
        print("missing", len(missing), " ".join(missing[:20]))
        print("widths", len(widths), " ".join(widths[:20]))
        print("cmap", len(lost), " ".join(lost[:20]))
        print("outline %.3f %s" % (worst, worst_name))
        print("area", len(area), " ".join(area[:20]))


def main():
    mode = sys.argv[1]
    if mode == "points":
        points(sys.argv[2], sys.argv[3])
    elif mode == "fill":
        fill(sys.argv[2], sys.argv[3])
    elif mode == "compare":
        compare(sys.argv[2], sys.argv[3:])
    elif mode == "cmap":
        cmap(sys.argv[2], sys.argv[3], dict(a.split("=", 1) for a in sys.argv[4:]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
