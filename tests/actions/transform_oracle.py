#!/usr/bin/python3
"""Independent bounds of transformed glyphs, for the action tests.

Usage: transform_oracle.py FONT CASES
CASES holds lines "name scale type-id reference-x reference-y parameter text":
the glyph, drawn at the given scale (2 for the second master of the tests'
two-master builds), transformed as the contour action of that type id with
that parameter text would, each point rounded with ceil(x - 0.5) (slanted
points truncated toward zero, as the glyph slant does). Printed
per line: "box xmin ymin xmax ymax advance" of the untransformed glyph and
"out xmin ymin xmax ymax" of the result. TrueType outlines are measured by
their points (control bounds), cubic ones by their exact extremes widened
to integers.
"""
import math
import struct
import sys

from fontTools.misc.transform import Transform
from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.roundingPen import RoundingPen
from fontTools.pens.transformPen import TransformPen


def single(x):
    return struct.unpack("f", struct.pack("f", float(x)))[0]


def load(path):
    if path.lower().endswith((".pfb", ".pfa", ".t1")):
        from fontTools.t1Lib import T1Font
        t1 = T1Font(path)
        t1.parse()
        gs = t1.getGlyphSet()
        return gs, False, lambda n: gs[n].width
    from fontTools.ttLib import TTFont
    font = TTFont(path)
    gs = font.getGlyphSet()
    return gs, True, lambda n: font["hmtx"][n][0]


def box_of(gs, name, quad, affine, trunc=False):
    pen = ControlBoundsPen(None) if quad else BoundsPen(None)
    rnd = RoundingPen(pen, roundFunc=math.trunc if trunc else (lambda v: math.ceil(v - 0.5)))
    gs[name].draw(TransformPen(rnd, affine))
    b = pen.bounds
    if b is None:
        return None
    if quad:
        return tuple(int(v) for v in b)
    return (math.floor(b[0]), math.floor(b[1]), math.ceil(b[2]), math.ceil(b[3]))


def centre(code, box, ref, exact=(0, 0)):
    if code == 1:
        return (int((box[0] + box[2]) / 2), int((box[1] + box[3]) / 2))
    if code == 2:
        return ref
    if code == 3:
        return exact
    return (0, 0)


def about(c, m):
    return Transform().translate(c[0], c[1]).transform(m).translate(-c[0], -c[1])


def main():
    gs, quad, width = load(sys.argv[1])
    for line in open(sys.argv[2]):
        w = line.split()
        if not w:
            continue
        name, scale, tid, rx, ry = w[0], int(w[1]), int(w[2]), int(w[3]), int(w[4])
        v = w[5:]
        base = Transform().scale(scale)
        box = box_of(gs, name, quad, base)
        if tid == 0:  # SHIFT
            t = Transform().translate(int(single(v[0])), int(single(v[1])))
        elif tid == 1:  # MIRROR
            c = (math.ceil((box[0] + box[2]) * 0.5 - 0.5), math.ceil((box[1] + box[3]) * 0.5 - 0.5))
            t = about(c, Transform().scale(-1 if int(v[0]) else 1, -1 if int(v[1]) else 1))
        elif tid == 2:  # SCALE
            code = int(v[3]) if len(v) > 3 else 0
            t = about(centre(code, box, (rx, ry)), Transform().scale(single(v[0]), single(v[1])))
            if len(v) > 4 and int(v[4]):
                # Scaled metrics keep the origin: the glyph moves back by
                # the rounded image of (0, 0).
                o = t.transformPoint((0, 0))
                t = Transform().translate(-math.ceil(o[0] - 0.5), -math.ceil(o[1] - 0.5)).transform(t)
        elif tid == 3:  # ROTATE
            a = single(v[0]) * 0.017453292519943295
            if int(v[1]):
                a = -a
            code = int(v[2])
            t = about(centre(code, box, (rx, ry), (int(v[3]), int(v[4]))), Transform().rotate(a))
        elif tid == 4:  # SLANT
            a = single(v[0]) * 0.017453292519943295
            a = max(-1.3962634015954636, min(1.3962634015954636, a))
            k = math.tan(-a) if int(v[1]) else math.tan(a)
            code = int(v[2]) if len(v) > 2 else 0
            c = centre(code, box, (rx, ry))
            t = Transform(1, 0, k, 1, -k * c[1], 0)
        else:
            raise SystemExit("unknown type id %d" % tid)
        out = box_of(gs, name, quad, t.transform(base), trunc=tid == 4)
        print("box %d %d %d %d %d" % (box + (width(name) * scale,)))
        print("out %d %d %d %d" % out)


main()
