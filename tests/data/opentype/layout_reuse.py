"""Facts of a generated font's layout against its source, by fontTools.

kept SOURCE OUT: OUT's GSUB and GPOS decompile to the source's (every
  script, feature, lookup and subtable, compared as XML), its GDEF has the
  source's mark attachment classes and mark glyph sets, and OS/2
  usMaxContext is what fontTools computes for its tables. Exit 1 with the
  first difference.
feature TAG OUT: exit 0 when OUT's GSUB or GPOS has a feature TAG.
"""
import io
import sys

from fontTools.misc.xmlWriter import XMLWriter
from fontTools.otlLib.maxContextCalc import maxCtxFont
from fontTools.ttLib import TTFont


def xml(font, tag):
    if tag not in font:
        return None
    out = io.BytesIO()
    writer = XMLWriter(out, newlinestr="\n")
    font[tag].toXML(writer, font)
    writer.close()
    return out.getvalue().decode("utf-8")


def gdef_sets(font):
    if "GDEF" not in font:
        return None, None
    table = font["GDEF"].table
    classes = table.MarkAttachClassDef.classDefs if table.MarkAttachClassDef else {}
    sets = None
    if getattr(table, "MarkGlyphSetsDef", None):
        sets = [sorted(c.glyphs) for c in table.MarkGlyphSetsDef.Coverage]
    return dict(classes), sets


def kept(source, out):
    a, b = TTFont(source), TTFont(out)
    problems = []
    for tag in ("GSUB", "GPOS"):
        x, y = xml(a, tag), xml(b, tag)
        if x != y:
            lines = [(i, p, q) for i, (p, q) in
                     enumerate(zip((x or "").splitlines(), (y or "").splitlines())) if p != q]
            first = lines[0] if lines else ("length", len(x or ""), len(y or ""))
            problems.append("%s differs (first: %r)" % (tag, first))
    ca, sa = gdef_sets(a)
    cb, sb = gdef_sets(b)
    if ca and ca != cb:
        problems.append("GDEF mark attachment classes differ")
    if sa and sa != sb:
        problems.append("GDEF mark glyph sets differ: %r against %r" % (sa, sb))
    if "OS/2" in b and b["OS/2"].version >= 2:
        want = maxCtxFont(b)
        if b["OS/2"].usMaxContext != want:
            problems.append("usMaxContext %d, fontTools computes %d" % (b["OS/2"].usMaxContext, want))
    for p in problems:
        print(p)
    return 1 if problems else 0


def has_feature(tag, out):
    font = TTFont(out)
    for t in ("GSUB", "GPOS"):
        if t in font and font[t].table.FeatureList:
            if any(r.FeatureTag == tag for r in font[t].table.FeatureList.FeatureRecord):
                return 0
    return 1


if __name__ == "__main__":
    if sys.argv[1] == "kept":
        sys.exit(kept(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "feature":
        sys.exit(has_feature(sys.argv[2], sys.argv[3]))
    sys.exit(2)
