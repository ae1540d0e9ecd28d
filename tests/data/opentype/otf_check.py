"""Oracle of the OpenType-CFF generation tests, on fontTools.

  otf_check.py outlines SOURCE.pfb BUILT.otf
      every glyph of the Type 1 source drawn by fontTools and the same glyph
      of the built font: one line "compared N differing M" and then the
      names of the glyphs whose outlines differ by more than one unit.
  otf_check.py facts BUILT.otf
      the font's values as one JSON object.
  otf_check.py glyphs BUILT.otf
      one line per glyph: name, then its Unicode values in hexadecimal.
"""
import json
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.t1Lib import T1Font
from fontTools.ttLib import TTFont


def contours(glyph, glyphset):
    """The contours of a glyph as lists of points (every on- and off-curve
    point in order), the closing line back to the start left out, each
    list started at its lowest-leftmost on-curve point so that a changed
    start point does not count."""
    pen = DecomposingRecordingPen(glyphset)
    glyph.draw(pen)
    out, current = [], []
    for op, args in pen.value:
        if op == "moveTo":
            current = [("on", args[0])]
        elif op == "lineTo":
            current.append(("on", args[0]))
        elif op == "curveTo":
            current += [("off", args[0]), ("off", args[1]), ("on", args[2])]
        elif op in ("closePath", "endPath"):
            if len(current) > 1 and current[-1] == current[0]:
                current.pop()
            if current:
                out.append(current)
            current = []
    if current:
        out.append(current)
    normal = []
    for c in out:
        ons = [i for i, p in enumerate(c) if p[0] == "on"]
        start = min(ons, key=lambda i: (c[i][1][1], c[i][1][0])) if ons else 0
        normal.append(c[start:] + c[:start])
    return sorted(normal, key=lambda c: (c[0][1][1], c[0][1][0], len(c)))


def same(a, b):
    if len(a) != len(b):
        return False
    for ca, cb in zip(a, b):
        if len(ca) != len(cb):
            return False
        for (ka, pa), (kb, pb) in zip(ca, cb):
            if ka != kb or abs(pa[0] - pb[0]) > 1 or abs(pa[1] - pb[1]) > 1:
                return False
    return True


def outlines(source, built):
    t1 = T1Font(source)
    t1.parse()
    src = t1.getGlyphSet()
    otf = TTFont(built)
    dst = otf.getGlyphSet()
    compared, bad = 0, []
    for name in src.keys():
        if name == ".notdef":
            continue
        compared += 1
        if name not in dst or not same(contours(src[name], src), contours(dst[name], dst)):
            bad.append(name)
        elif src[name].width != dst[name].width:
            bad.append(name + "(width)")
    print("compared", compared, "differing", len(bad))
    for n in bad[:20]:
        print(n)


def facts(built):
    f = TTFont(built)
    os2, head, post, hhea = f["OS/2"], f["head"], f["post"], f["hhea"]
    out = {
        "tables": sorted(f.keys()),
        "cffName": f["CFF "].cff.fontNames[0],
        "fontRevision": head.fontRevision,
        "fontRevisionFixed": round(head.fontRevision * 65536),
        "unitsPerEm": head.unitsPerEm,
        "macStyle": head.macStyle,
        "os2": {k: getattr(os2, k) for k in (
            "version", "usWeightClass", "usWidthClass", "fsType", "ySubscriptXSize",
            "ySubscriptYSize", "ySubscriptXOffset", "ySubscriptYOffset", "ySuperscriptXSize",
            "ySuperscriptYSize", "ySuperscriptXOffset", "ySuperscriptYOffset", "yStrikeoutSize",
            "yStrikeoutPosition", "sFamilyClass", "ulUnicodeRange1", "ulUnicodeRange2",
            "ulUnicodeRange3", "ulUnicodeRange4", "fsSelection", "sTypoAscender",
            "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent", "ulCodePageRange1",
            "ulCodePageRange2", "sxHeight", "sCapHeight", "usDefaultChar", "usBreakChar",
            "usMaxContext")},
        "vendor": os2.achVendID,
        "panose": [getattr(os2.panose, k) for k in (
            "bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
            "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight")],
        "italicAngle": post.italicAngle,
        "underlinePosition": post.underlinePosition,
        "underlineThickness": post.underlineThickness,
        "hhea": [hhea.ascent, hhea.descent, hhea.lineGap],
        "names": [[n.platformID, n.platEncID, n.langID, n.nameID, n.toUnicode()]
                  for n in f["name"].names],
    }
    print(json.dumps(out, sort_keys=True))


def glyphs(built):
    f = TTFont(built)
    codes = {}
    for table in f["cmap"].tables:
        if table.isUnicode():
            for code, name in table.cmap.items():
                codes.setdefault(name, set()).add(code)
    for name in f.getGlyphOrder():
        print(" ".join([name] + ["%04X" % c for c in sorted(codes.get(name, ()))]))


if __name__ == "__main__":
    {"outlines": lambda: outlines(sys.argv[2], sys.argv[3]),
     "facts": lambda: facts(sys.argv[2]),
     "glyphs": lambda: glyphs(sys.argv[2])}[sys.argv[1]]()
