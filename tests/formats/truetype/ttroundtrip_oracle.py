#!/usr/bin/python3
"""Compares a TrueType font the program generated with the font it was opened
from, both read by fontTools, so that a fault shared by the program's writer
and reader cannot cancel out.

usage: ttroundtrip_oracle.py [--kept] SOURCE GENERATED

Checks, by glyph name:
  - the Windows English names 0 to 2 and 4 to 7 (copyright, family, style,
    full name, version, PostScript name, trademark), apart from trailing
    control characters, which the font's texts never keep;
  - units per em, every advance width, the best character map;
  - the pairs of the 'kern' table (format 0, by glyph names; zero values are
    no pairs);
  - every outline: the number of contours, the control box within one unit,
    the enclosed area within its perimeter (one unit all round), every
    on-curve point of the source within a unit and a half of an on-curve
    point (stored or implied) of the generated glyph, and the generated
    contours clockwise, as TrueType draws them (contours of a source drawn
    the other way come back reversed, except with --kept, where a glyph's
    kept TrueType outline is written as it came); contours of a single point
    draw nothing and are not kept.
A glyph of the source named "null" keeps the name (it is the font's own).
Prints each difference and exits 1 when there is one.
"""
import math
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

NAME_IDS = (0, 1, 2, 4, 5, 6, 7)


def names(font):
    out = {}
    for rec in font["name"].names:
        if rec.platformID == 3 and rec.langID == 0x409 and rec.nameID in NAME_IDS:
            out[rec.nameID] = rec.toUnicode().rstrip("".join(chr(c) for c in range(32)))
    return out


def kerning(font):
    pairs = {}
    if "kern" not in font:
        return pairs
    for table in font["kern"].kernTables:
        if getattr(table, "format", None) != 0:
            continue
        for pair, value in table.kernTable.items():
            if value:
                pairs[pair] = value
    return pairs


def contours(font, name):
    """Each contour's signed area (positive counter-clockwise) and the length
    of its control polygon."""
    glyphs = font.getGlyphSet()
    rec = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(rec)
    out = []
    current = []
    for op, args in rec.value:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            pen = AreaPen(glyphs)
            pts = []
            for o, a in current:
                getattr(pen, o)(*a)
                pts += [q for q in a if q is not None]
            if len(pts) > 1:  # a single point draws nothing
                length = sum(math.dist(pts[k], pts[k - 1]) for k in range(len(pts)))
                out.append((pen.value, length))
            current = []
    return out


def box(font, name):
    """The control box of the contours that draw (of more than one point)."""
    glyphs = font.getGlyphSet()
    rec = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(rec)
    xs, ys, current = [], [], []
    for op, args in rec.value:
        current += [p for p in args if p is not None]
        if op in ("closePath", "endPath"):
            if len(current) > 1:
                xs += [p[0] for p in current]
                ys += [p[1] for p in current]
            current = []
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def on_curve(font, name, implied):
    """The on-curve points of the contours that draw; with implied, also the
    midpoints TrueType implies between two off-curve points."""
    glyphs = font.getGlyphSet()
    rec = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(rec)
    out, contour = [], []
    for op, args in rec.value:
        if op in ("moveTo", "lineTo"):
            contour.append(args[0])
        elif op == "qCurveTo":
            offs = list(args[:-1])
            if implied:
                contour += [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(offs, offs[1:])]
                if args[-1] is None and len(offs) > 1:
                    contour.append(((offs[-1][0] + offs[0][0]) / 2, (offs[-1][1] + offs[0][1]) / 2))
            if args[-1] is not None:
                contour.append(args[-1])
        elif op == "curveTo":
            contour.append(args[-1])
        elif op in ("closePath", "endPath"):
            if len(contour) > 1:
                out += contour
            contour = []
    return out


def main():
    args = sys.argv[1:]
    kept = "--kept" in args
    args = [a for a in args if a != "--kept"]
    src = TTFont(args[0])
    out = TTFont(args[1])
    problems = []

    a, b = names(src), names(out)
    for nid in NAME_IDS:
        if a.get(nid) != b.get(nid):
            problems.append("name %d: %r, was %r" % (nid, b.get(nid), a.get(nid)))
    if src["head"].unitsPerEm != out["head"].unitsPerEm:
        problems.append("unitsPerEm differs")

    order = src.getGlyphOrder()
    written = set(out.getGlyphOrder())
    # The name each source glyph is written under.
    renamed = {n: n for n in order}
    # A repeated name (fontTools' "name#1") is opened as "name.001".
    for n in order:
        if "#" in n:
            base, _, k = n.rpartition("#")
            renamed[n] = "%s.%03d" % (base, int(k))
    for name in order:
        if renamed[name] not in written:
            problems.append("glyph %s is lost" % name)
    if len(order) != len(written):
        problems.append("%d glyphs, were %d" % (len(written), len(order)))

    for name in order:
        new = renamed[name]
        if new not in written:
            continue
        wa, wb = src["hmtx"][name][0], out["hmtx"][new][0]
        if wa != wb:
            problems.append("%s: width %d, was %d" % (name, wb, wa))
        ca, cb = contours(src, name), contours(out, new)
        if len(ca) != len(cb):
            problems.append("%s: %d contours, were %d" % (name, len(cb), len(ca)))
            continue
        ba, bb = box(src, name), box(out, new)
        if (ba is None) != (bb is None) or (ba and max(abs(p - q) for p, q in zip(ba, bb)) > 1):
            problems.append("%s: box %s, was %s" % (name, bb, ba))
        # Within one unit of the outline everywhere, the area moves by less
        # than its perimeter.
        total_a = sum(abs(v) for v, _ in ca)
        total_b = sum(abs(v) for v, _ in cb)
        perimeter = max(sum(n for _, n in ca), sum(n for _, n in cb))
        if abs(total_a - total_b) > perimeter + 1:
            problems.append("%s: area %.1f, was %.1f" % (name, total_b, total_a))
        points = on_curve(out, new, True)
        for p in on_curve(src, name, False):
            if not any(abs(p[0] - q[0]) <= 1.5 and abs(p[1] - q[1]) <= 1.5 for q in points):
                problems.append("%s: the point %s is lost" % (name, p))
                break
        # Compared as a whole, each contour must run clockwise (negative).
        if sum(v for v, _ in cb) > 0.5 and not (kept and sum(v for v, _ in ca) > 0.5):
            problems.append("%s: runs counter-clockwise" % name)

    cmap_a = {c: renamed.get(n, n) for c, n in src.getBestCmap().items()}
    cmap_b = out.getBestCmap()
    for code in sorted(set(cmap_a) | set(cmap_b)):
        if cmap_a.get(code) != cmap_b.get(code):
            problems.append("U+%04X maps to %s, did to %s" % (code, cmap_b.get(code), cmap_a.get(code)))

    ka = {(renamed.get(l, l), renamed.get(r, r)): v for (l, r), v in kerning(src).items()}
    kb = kerning(out)
    for pair in sorted(set(ka) | set(kb)):
        if ka.get(pair) != kb.get(pair):
            problems.append("kerning %s %s: %s, was %s" % (pair[0], pair[1], kb.get(pair), ka.get(pair)))
    print("%d glyphs, %d characters, %d kerning pairs" % (len(order), len(cmap_a), len(ka)))

    for p in problems[:40]:
        print(p)
    if len(problems) > 40:
        print("... %d more" % (len(problems) - 40))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
