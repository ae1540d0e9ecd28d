#!/usr/bin/python3
"""Independent measures for the effect tests.

measure FILE: FILE holds blocks "glyph NAME", node lines ("M x y open",
"L x y", "C x y c1x c1y c2x c2y", "O x y"), "end". For each block prints
"NAME area xmin ymin xmax ymax union": the signed area (fontTools' AreaPen,
counter-clockwise positive), the exact bounds (BoundsPen) and the area of
booleanOperations' union of the closed contours (nonzero rule).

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
    weight w: the circle grown by w - 3 swept along the vector, with the
    circle grown by w, minus the white circle (shapely)."""
    from shapely.affinity import translate
    from shapely.geometry import Point

    inner = Point(0, 0).buffer(r + w - 3, resolution=512)
    swept = inner.union(translate(inner, dx, dy)).convex_hull
    black = swept.union(Point(0, 0).buffer(r + w, resolution=512))
    print("%.3f" % (black.area - Point(0, 0).buffer(r, resolution=512).area))


if __name__ == "__main__":
    if sys.argv[1] == "extrude":
        extrude(*[float(v) for v in sys.argv[2:6]])
    else:
        {"measure": measure, "rotate": rotate}[sys.argv[1]](sys.argv[2])
