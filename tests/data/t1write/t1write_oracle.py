# fontTools' reading of a Type 1 font, for the Type 1 writer tests.
#
#   outlines FONT   one line per CharStrings entry, in file order:
#                   name|width|M x y|L x y|C x1 y1 x2 y2 x3 y3|Z ...
#                   accented composites decomposed; each charstring is also
#                   decompiled to its program first, so a charstring that
#                   does not decode fails the run.
#   info FONT       key=value lines of the font dictionary and FontInfo
#   compare A B     the glyphs of two fonts: the same names, widths and
#                   outlines within one unit (a curve whose control points
#                   sit on its ends counts as a line, a closing line to the
#                   contour's start as none); "glyphs N" and one line per
#                   difference
import sys

from fontTools.misc.psCharStrings import T1CharString
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.t1Lib import T1Font


def fmt(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def outlines(path):
    f = T1Font(path)
    f.parse()
    gs = f.getGlyphSet()
    charstrings = f.font["CharStrings"]
    for name in charstrings.keys():
        cs = charstrings[name]
        cs.decompile()
        g = gs[name]
        pen = DecomposingRecordingPen(gs)
        g.draw(pen)
        parts = [name, fmt(g.width)]
        for op, args in pen.value:
            if op == "moveTo":
                parts.append("M %s %s" % (fmt(args[0][0]), fmt(args[0][1])))
            elif op == "lineTo":
                parts.append("L %s %s" % (fmt(args[0][0]), fmt(args[0][1])))
            elif op == "curveTo":
                parts.append("C " + " ".join("%s %s" % (fmt(p[0]), fmt(p[1])) for p in args))
            elif op in ("closePath", "endPath"):
                parts.append("Z")
        print("|".join(parts))


def info(path):
    f = T1Font(path)
    f.parse()
    d = f.font
    for key in ("FontName", "PaintType", "FontType", "UniqueID"):
        if key in d:
            print("%s=%s" % (key, d[key]))
    print("FontMatrix=%s" % " ".join(repr(float(v)) for v in d["FontMatrix"]))
    print("FontBBox=%s" % " ".join(str(v) for v in d["FontBBox"]))
    for key, value in d["FontInfo"].items():
        print("FontInfo.%s=%s" % (key, value))
    enc = d["Encoding"]
    if isinstance(enc, list):
        print("Encoding=" + " ".join("%d:%s" % (i, n) for i, n in enumerate(enc) if n != ".notdef"))
    else:
        print("Encoding=%s" % enc)
    priv = d["Private"]
    for key in ("BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StdHW", "StdVW",
                "StemSnapH", "StemSnapV", "BlueScale", "BlueShift", "BlueFuzz", "ForceBold"):
        if key in priv:
            print("Private.%s=%s" % (key, priv[key]))
    print("Subrs=%d" % len(priv["Subrs"]))


def shapes(path):
    f = T1Font(path)
    f.parse()
    gs = f.getGlyphSet()
    out = {}
    for name in f.font["CharStrings"].keys():
        g = gs[name]
        pen = DecomposingRecordingPen(gs)
        g.draw(pen)
        contours = []
        cur = None
        start = last = None

        def close():
            if cur is not None and cur and cur[-1][0] == "L" and near(cur[-1][1], start):
                cur.pop()

        for op, args in pen.value:
            if op == "moveTo":
                close()
                cur = []
                contours.append((args[0], cur))
                start = last = args[0]
            elif op == "lineTo":
                if not near(args[0], last, 0):
                    cur.append(("L", args[0]))
                last = args[0]
            elif op == "curveTo":
                c1, c2, p = args
                if near(c1, last, 0) and near(c2, p, 0):
                    if not near(p, last, 0):
                        cur.append(("L", p))
                else:
                    cur.append(("C", c1, c2, p))
                last = p
            elif op in ("closePath", "endPath"):
                close()
        close()
        contours = [c for c in contours if c[1]]
        out[name] = (g.width, contours)
    return out


def near(a, b, tolerance=1):
    return abs(a[0] - b[0]) <= tolerance and abs(a[1] - b[1]) <= tolerance


def same_contour(a, b):
    if not near(a[0], b[0]) or len(a[1]) != len(b[1]):
        return False
    for x, y in zip(a[1], b[1]):
        if x[0] != y[0] or any(not near(p, q) for p, q in zip(x[1:], y[1:])):
            return False
    return True


def compare(a, b):
    sa, sb = shapes(a), shapes(b)
    print("glyphs %d" % len(sa))
    for name in sorted(set(sa) | set(sb)):
        if name not in sa or name not in sb:
            print("DIFF %s only in %s" % (name, "first" if name in sa else "second"))
            continue
        (wa, ca), (wb, cb) = sa[name], sb[name]
        if wa != wb:
            print("DIFF %s width %s %s" % (name, wa, wb))
        elif len(ca) != len(cb) or not all(same_contour(x, y) for x, y in zip(ca, cb)):
            print("DIFF %s outline %s || %s" % (name, ca, cb))


if __name__ == "__main__":
    if sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    else:
        {"outlines": outlines, "info": info}[sys.argv[1]](sys.argv[2])
