#!/usr/bin/python3
"""Independent measures for the effect tests.

measure FILE: FILE holds blocks "glyph NAME", node lines ("M x y open",
"L x y", "C x y c1x c1y c2x c2y", "O x y"), "end". For each block prints
"NAME area xmin ymin xmax ymax union": the signed area (fontTools' AreaPen,
counter-clockwise positive), the exact bounds (BoundsPen) and the area of
booleanOperations' union of the closed contours (nonzero rule).

sweep FILE: blocks "glyph NAME ROLE dx dy" in threes, ROLE "letter" (the
glyph before the extrusion), "grown" (the letter's offset outline that the
extrusion sweeps) and "result" (the extruded glyph). For each NAME prints
"NAME hausdorff euclidean boxerror symdiff area": the exact black shape is
the nonzero region of the grown outline swept along (dx, dy) (its union
with both ends and with the band every run of boundary edges sweeps,
shapely) minus the letter's nonzero region; against the result's nonzero
region it gives the Hausdorff distance of the two boundaries measured as
the larger of the two coordinate differences, the same measured straight,
the largest difference of the four bounds, the area of the symmetric
difference and the exact area.
Curves are flattened into pieces of at most half a unit; the distances
are measured between points along the boundaries (see hausdorff).

rotate FILE: blocks "glyph NAME A B D" with node lines; prints "NAME" and the
rotated points of every node line in order, by the perspective formula:
each master's points turn about the middle of the box, on the baseline.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))

import booleanOperations  # noqa: E402
from curve_check import CubicPen  # noqa: E402
from fontTools.pens.areaPen import AreaPen  # noqa: E402
from fontTools.pens.basePen import BasePen  # noqa: E402
from fontTools.pens.boundsPen import BoundsPen  # noqa: E402
from fontTools.pens.pointPen import PointToSegmentPen, SegmentToPointPen  # noqa: E402


def read_blocks(path):
    blocks = []
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "glyph":
            blocks.append((w[1:], []))
        elif w[0] == "end":
            continue
        else:
            blocks[-1][1].append((w[0], [int(v) for v in w[1:]]))
    return blocks


def contours(nodes):
    out = []
    for kind, v in nodes:
        if kind == "M":
            out.append({"open": v[2] != 0, "nodes": [(kind, v)]})
        else:
            out[-1]["nodes"].append((kind, v))
    return out


def draw(nodes, pen, closed_only=False):
    for c in contours(nodes):
        if closed_only and c["open"]:
            continue
        ns = c["nodes"]
        start = tuple(ns[0][1][:2])
        pen.moveTo(start)
        offs = []
        for kind, v in ns[1:]:
            if kind == "O":
                offs.append((v[0], v[1]))
                continue
            if kind == "L":
                if offs:
                    pen.qCurveTo(*offs, (v[0], v[1]))
                    offs = []
                else:
                    pen.lineTo((v[0], v[1]))
            elif kind == "C":
                if offs:
                    raise ValueError("a cubic curve after off-curve points")
                pen.curveTo((v[2], v[3]), (v[4], v[5]), (v[0], v[1]))
        if offs:
            pen.qCurveTo(*offs, start)
        if c["open"]:
            pen.endPath()
        else:
            pen.closePath()


class Drawable:
    def __init__(self, nodes):
        self.nodes = nodes

    def __len__(self):
        return len(self.nodes)

    def drawPoints(self, pointPen):
        draw(self.nodes, CubicPen(SegmentToPointPen(pointPen)))


def measure(path):
    for words, nodes in read_blocks(path):
        a = AreaPen()
        draw(nodes, a, closed_only=True)
        b = BoundsPen(None)
        draw(nodes, b)
        union = AreaPen()
        closed = []
        for c in contours(nodes):
            if not c["open"] and len(c["nodes"]) > 1:
                closed.append(Drawable(c["nodes"]))
        if closed:
            booleanOperations.union(closed, PointToSegmentPen(union))
        box = b.bounds or (0, 0, 0, 0)
        print(words[0], "%.3f" % a.value, " ".join("%.3f" % v for v in box), "%.3f" % abs(union.value))


def rotate(path):
    for words, nodes in read_blocks(path):
        name, A, B, D = words[0], float(words[1]), float(words[2]), float(words[3])
        # The glyph's box of a quadratic outline holds every node point,
        # off-curve points too; the centre halves toward zero.
        if any(kind == "C" for kind, _ in nodes):
            raise ValueError("rotate takes quadratic outlines")
        xs = [v[0] for _, v in nodes]
        cx = int((min(xs) + max(xs)) / 2) if xs else 0
        out = [name]
        for kind, v in nodes:
            pts = v[:2] if kind in "MLO" else v[:6]
            for k in range(0, len(pts), 2):
                dx, dy = pts[k] - cx, pts[k + 1]
                x1 = dx * math.cos(A)
                z1 = x1 * math.sin(A)
                y2 = dy * math.cos(B) - z1 * math.sin(B)
                z2 = dy * math.sin(B) + z1 * math.cos(B)
                z2 = max(z2, -D + 1)
                x = x1 - x1 * z2 / (z2 + D)
                y = y2 - y2 * z2 / (z2 + D)
                X = max(-32768, min(32767, math.ceil(x - 0.5) + cx))
                Y = max(-32768, min(32767, math.ceil(y - 0.5)))
                out += [str(X), str(Y)]
        print(" ".join(out))


def extrude(r, w, dx, dy):
    """The black area of a circle of radius r extruded along (dx, dy) with
    weight w: the circle grown by w swept along the vector, minus the white
    circle (shapely)."""
    from shapely.affinity import translate
    from shapely.geometry import Point

    grown = Point(0, 0).buffer(r + w, resolution=512)
    swept = grown.union(translate(grown, dx, dy)).convex_hull
    print("%.3f" % (swept.area - Point(0, 0).buffer(r, resolution=512).area))


class FlatPen(BasePen):
    """Closed contours as point lists, curves and lines cut into pieces of
    at most `step` units."""

    def __init__(self, step=0.5):
        super().__init__(None)
        self.step = step
        self.rings = []
        self.ring = None

    def _cut(self, p, q):
        n = max(1, int(math.ceil(math.hypot(q[0] - p[0], q[1] - p[1]) / self.step)))
        for k in range(1, n + 1):
            self.ring.append((p[0] + (q[0] - p[0]) * k / n, p[1] + (q[1] - p[1]) * k / n))

    def _moveTo(self, p):
        self.ring = [p]

    def _lineTo(self, p):
        self._cut(self.ring[-1], p)

    def _curveToOne(self, c1, c2, p):
        p0 = self.ring[-1]
        poly = math.hypot(c1[0] - p0[0], c1[1] - p0[1]) + math.hypot(c2[0] - c1[0], c2[1] - c1[1]) + \
            math.hypot(p[0] - c2[0], p[1] - c2[1])
        n = max(4, int(math.ceil(poly / self.step)))
        for k in range(1, n + 1):
            t = k / n
            u = 1 - t
            a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
            self.ring.append((a * p0[0] + b * c1[0] + c * c2[0] + d * p[0],
                              a * p0[1] + b * c1[1] + c * c2[1] + d * p[1]))

    def _qCurveToOne(self, c1, p):
        p0 = self.ring[-1]
        self._curveToOne((p0[0] + (c1[0] - p0[0]) * 2 / 3, p0[1] + (c1[1] - p0[1]) * 2 / 3),
                         (p[0] + (c1[0] - p[0]) * 2 / 3, p[1] + (c1[1] - p[1]) * 2 / 3), p)

    def _closePath(self):
        if self.ring and len(self.ring) > 2:
            self.rings.append(self.ring)
        self.ring = None

    def _endPath(self):
        self.ring = None


def winding(rings, x, y):
    import numpy as np
    w = 0
    for r in rings:
        a = np.asarray(r, dtype=float)
        b = np.roll(a, -1, axis=0)
        up = (a[:, 1] <= y) & (b[:, 1] > y)
        down = (a[:, 1] > y) & (b[:, 1] <= y)
        side = (b[:, 0] - a[:, 0]) * (y - a[:, 1]) - (x - a[:, 0]) * (b[:, 1] - a[:, 1])
        w += int(np.count_nonzero(up & (side > 0))) - int(np.count_nonzero(down & (side < 0)))
    return w


def nonzero_region(nodes):
    """The points of nonzero winding of the closed contours: the faces of
    the noded contours whose inner point has a nonzero winding number."""
    from shapely.geometry import LineString
    from shapely.ops import polygonize, unary_union

    pen = FlatPen()
    draw(nodes, pen, closed_only=True)
    rings = pen.rings
    if not rings:
        from shapely.geometry import Polygon
        return Polygon()
    noded = unary_union([LineString(r + [r[0]]) for r in rings])
    kept = []
    for face in polygonize(noded):
        q = face.representative_point()
        if winding(rings, q.x, q.y) != 0:
            kept.append(face)
    return unary_union(kept)


def swept(region, dx, dy):
    """The region swept along (dx, dy): the region at both ends and, for
    every run of boundary edges that all cross the vector on the same side,
    the band between the run and the run moved by the vector (a run is
    monotone across the vector, so its band is a simple polygon)."""
    from shapely.affinity import translate
    from shapely.geometry import Polygon
    from shapely.ops import unary_union

    parts = [region, translate(region, dx, dy)]
    for poly in getattr(region, "geoms", [region]):
        if poly.is_empty:
            continue
        for ring in [poly.exterior] + list(poly.interiors):
            pts = list(ring.coords)[:-1]
            n = len(pts)
            side = []
            for i in range(n):
                a, b = pts[i], pts[(i + 1) % n]
                c = (b[0] - a[0]) * dy - (b[1] - a[1]) * dx
                side.append(1 if c > 1e-12 else -1 if c < -1e-12 else 0)
            # Start where the side changes, so that no run wraps.
            first = next((i for i in range(n) if side[i] != side[i - 1]), None)
            if first is None:
                runs = [list(range(n))] if side[0] != 0 else []
            else:
                runs, cur = [], []
                for k in range(n):
                    i = (first + k) % n
                    if cur and side[i] != side[cur[-1]]:
                        runs.append(cur)
                        cur = []
                    cur.append(i)
                runs.append(cur)
            for run in runs:
                if side[run[0]] == 0:
                    continue
                chain = [pts[i] for i in run] + [pts[(run[-1] + 1) % n]]
                band = chain + [(x + dx, y + dy) for x, y in reversed(chain)]
                parts.append(Polygon(band))
    return unary_union(parts)


def boundary_points(geom, step=0.05):
    """Points along the rings of a polygonal geometry, at most `step` apart."""
    import numpy as np

    out = []
    for poly in getattr(geom, "geoms", [geom]):
        if poly.is_empty:
            continue
        for ring in [poly.exterior] + list(poly.interiors):
            a = np.asarray(ring.coords, dtype=float)
            d = a[1:] - a[:-1]
            n = np.maximum(1, np.ceil(np.hypot(d[:, 0], d[:, 1]) / step)).astype(int)
            seg = np.repeat(np.arange(len(d)), n)
            k = np.arange(len(seg)) - np.repeat(np.cumsum(n) - n, n)
            out.append(a[:-1][seg] + d[seg] * (k / n[seg])[:, None])
    return np.concatenate(out) if out else np.zeros((0, 2))


def hausdorff(a, b):
    """The Hausdorff distances of the boundaries of two regions, measured
    as the larger of the two coordinate differences and straight, and the
    point of a or b where the first is reached: from points 0.1 apart on
    each boundary to the nearest of points 0.05 apart on the other (within
    0.075 of the exact distances)."""
    import numpy as np
    from scipy.spatial import cKDTree

    ta, tb = cKDTree(boundary_points(a)), cKDTree(boundary_points(b))
    pa, pb = boundary_points(a, 0.1), boundary_points(b, 0.1)
    out = []
    for norm in (np.inf, 2):
        da, _ = tb.query(pa, p=norm)
        db, _ = ta.query(pb, p=norm)
        ia, ib = int(np.argmax(da)), int(np.argmax(db))
        out.append((da[ia], tuple(pa[ia])) if da[ia] >= db[ib] else (db[ib], tuple(pb[ib])))
    return out[0][0], out[1][0], out[0][1]


def sweep(path):
    cases = {}
    order = []
    for words, nodes in read_blocks(path):
        name, role, dx, dy = words[0], words[1], float(words[2]), float(words[3])
        if name not in cases:
            cases[name] = {"d": (dx, dy)}
            order.append(name)
        cases[name][role] = nodes
    for name in order:
        k = cases[name]
        dx, dy = k["d"]
        exact = swept(nonzero_region(k["grown"]), dx, dy).difference(nonzero_region(k["letter"]))
        got = nonzero_region(k["result"])
        h, e, where = hausdorff(exact, got)
        if os.environ.get("SWEEP_WHERE"):
            sys.stderr.write("%s %.3f at %.2f %.2f\n" % (name, h, where[0], where[1]))
        box = max(abs(a - b) for a, b in zip(exact.bounds, got.bounds))
        print(name, "%.3f" % h, "%.3f" % e, "%.3f" % box, "%.3f" % exact.symmetric_difference(got).area,
              "%.3f" % exact.area)


if __name__ == "__main__":
    if sys.argv[1] == "extrude":
        extrude(*[float(v) for v in sys.argv[2:6]])
    else:
        {"measure": measure, "rotate": rotate, "sweep": sweep}[sys.argv[1]](sys.argv[2])
