#!/usr/bin/python3
"""Independent areas for the painting tests.

boolean FILE: FILE holds blocks "glyph NAME" with node lines as
tests/actions/effects_oracle.py reads them; the blocks come in threes: the
glyph before, the painted shape, the glyph after. For each three prints
"union difference after filled": the areas of booleanOperations' union and
difference (glyph minus shape, closed contours, nonzero rule), the area of
the glyph after (fontTools' AreaPen, closed contours) and the area the glyph
after fills by the nonzero rule (its union with itself), all unsigned.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "actions"))

import booleanOperations  # noqa: E402
from effects_oracle import Drawable, contours, draw, read_blocks  # noqa: E402
from fontTools.pens.areaPen import AreaPen  # noqa: E402
from fontTools.pens.pointPen import PointToSegmentPen  # noqa: E402


def closed(nodes):
    return [Drawable(c["nodes"]) for c in contours(nodes) if not c["open"] and len(c["nodes"]) > 1]


def area_of(run, *args):
    pen = AreaPen()
    try:
        run(*args, PointToSegmentPen(pen))
    except Exception:  # an empty result draws nothing
        return 0.0
    return abs(pen.value)


def boolean(path):
    blocks = read_blocks(path)
    for i in range(0, len(blocks) - 2, 3):
        glyph, shape, after = (closed(b[1]) for b in blocks[i:i + 3])
        union = area_of(booleanOperations.union, glyph + shape)
        diff = area_of(booleanOperations.difference, glyph, shape) if glyph else 0.0
        a = AreaPen()
        draw(blocks[i + 2][1], a, closed_only=True)
        filled = area_of(booleanOperations.union, after)
        print("%.3f %.3f %.3f %.3f" % (union, diff, abs(a.value), filled))


if __name__ == "__main__":
    {"boolean": boolean}[sys.argv[1]](sys.argv[2])
