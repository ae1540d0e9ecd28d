# fontTools' reading of a Type 1 font, for the Type 1 writer tests.
#
#   outlines FONT   one line per CharStrings entry, in file order:
#                   name|width|M x y|L x y|C x1 y1 x2 y2 x3 y3|Z ...
#                   accented composites decomposed; each charstring is also
#                   decompiled to its program first, so a charstring that
#                   does not decode fails the run.
#   info FONT       key=value lines of the font dictionary and FontInfo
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


if __name__ == "__main__":
    {"outlines": outlines, "info": info}[sys.argv[1]](sys.argv[2])
