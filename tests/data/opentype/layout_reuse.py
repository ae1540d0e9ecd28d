"""Facts of a generated font's layout against its source, by fontTools.

kept SOURCE OUT: OUT's GSUB and GPOS decompile to the source's (every
  script, feature, lookup and subtable, compared as XML; where OUT has its
  glyphs in another order, compared by glyph name: coverages as sets of
  names, the records that follow a coverage's order keyed by its glyphs,
  pair records by their second glyph, class definitions as name -> class,
  a single substitution's format aside), its GDEF has the
  source's mark attachment classes and mark glyph sets, and OS/2
  usMaxContext is what fontTools computes for its tables. Exit 1 with the
  first difference.
feature TAG OUT: exit 0 when OUT's GSUB or GPOS has a feature TAG.
same A B: A and B have the same tables, of the same bytes but for 'head',
  whose decompiled XML is the same but for its modification time and
  checksum adjustment (GSUB, GPOS and GDEF that differ are decompiled too,
  to say whether they differ as fontTools reads them). Exit 1 naming each
  table that differs.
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


# The records that follow the order of a coverage, by subtable class:
# (coverage attribute, path to the record list).
PARALLEL = {
    "SinglePos": [("Coverage", "Value")],
    "PairPos": [("Coverage", "PairSet")],
    "CursivePos": [("Coverage", "EntryExitRecord")],
    "MarkBasePos": [("MarkCoverage", "MarkArray.MarkRecord"),
                    ("BaseCoverage", "BaseArray.BaseRecord")],
    "MarkLigPos": [("MarkCoverage", "MarkArray.MarkRecord"),
                   ("LigatureCoverage", "LigatureArray.LigatureAttach")],
    "MarkMarkPos": [("Mark1Coverage", "Mark1Array.MarkRecord"),
                    ("Mark2Coverage", "Mark2Array.Mark2Record")],
    "ContextSubst": [("Coverage", "SubRuleSet")],
    "ContextPos": [("Coverage", "PosRuleSet")],
    "ChainContextSubst": [("Coverage", "ChainSubRuleSet")],
    "ChainContextPos": [("Coverage", "ChainPosRuleSet")],
    "ReverseChainSingleSubst": [("Coverage", "Substitute")],
}
# Counts and formats that the order of glyphs may change.
SKIPPED = {"Format", "GlyphCount", "SubstituteCount"}


def canon(value):
    """A value of a decompiled table, independent of the glyph order."""
    from fontTools.ttLib.tables import otBase, otTables
    if isinstance(value, otTables.Coverage):
        return ("coverage", sorted(value.glyphs))
    if isinstance(value, otTables.ClassDef):
        return ("classes", sorted(value.classDefs.items()))
    if isinstance(value, (list, tuple)):
        return [canon(v) for v in value]
    if isinstance(value, dict):
        return sorted((k, canon(v)) for k, v in value.items())
    if isinstance(value, otBase.ValueRecord):
        return ("value", sorted(vars(value).items()))
    if isinstance(value, otBase.BaseTable):
        kind = type(value).__name__
        fields = {k: v for k, v in vars(value).items()
                  if not k.startswith("_") and k not in SKIPPED}
        out = {}
        if (kind, getattr(value, "Format", None)) != ("SinglePos", 1):
            for coverage, path in PARALLEL.get(kind, []):
                if fields.get(coverage) is None:
                    continue
                holder, attr = value, path
                if "." in path:
                    first, attr = path.split(".")
                    holder = getattr(value, first, None)
                    if holder is None:
                        continue
                    fields.pop(first, None)
                records = getattr(holder, attr, None)
                if records is None:
                    continue
                glyphs = fields.pop(coverage).glyphs
                out[coverage] = sorted(zip(glyphs, [canon(r) for r in records]))
                fields.pop(attr, None)
        if kind == "PairSet":
            fields["PairValueRecord"] = sorted(
                (r.SecondGlyph, canon(r)) for r in value.PairValueRecord)
        for k, v in fields.items():
            out[k] = canon(v)
        return (kind, sorted(out.items(), key=lambda kv: kv[0]))
    return value


def gdef_sets(font):
    if "GDEF" not in font:
        return None, None
    table = font["GDEF"].table
    classes = table.MarkAttachClassDef.classDefs if table.MarkAttachClassDef else {}
    sets = None
    if getattr(table, "MarkGlyphSetsDef", None):
        sets = [sorted(c.glyphs) for c in table.MarkGlyphSetsDef.Coverage]
    return dict(classes), sets


def first_difference(x, y, path=""):
    if type(x) != type(y):
        return "%s: %r against %r" % (path, str(x)[:200], str(y)[:200])
    if isinstance(x, (list, tuple)):
        for i, (p, q) in enumerate(zip(x, y)):
            if p != q:
                return first_difference(p, q, "%s/%s" % (path, p[0] if isinstance(p, tuple) and p and isinstance(p[0], str) else i))
        return "%s: %d items against %d" % (path, len(x), len(y))
    return "%s: %r against %r" % (path, str(x)[:200], str(y)[:200])


def kept(source, out):
    a, b = TTFont(source), TTFont(out)
    problems = []
    if a.getGlyphOrder() != b.getGlyphOrder():
        for tag in ("GSUB", "GPOS"):
            if (tag in a) != (tag in b):
                problems.append("%s is in only one of the fonts" % tag)
            elif tag in a:
                x, y = canon(a[tag].table), canon(b[tag].table)
                if x != y:
                    problems.append("%s differs by glyph name (first: %s)" % (tag, first_difference(x, y)))
    for tag in ("GSUB", "GPOS") if a.getGlyphOrder() == b.getGlyphOrder() else ():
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


def same(path_a, path_b):
    a, b = TTFont(path_a), TTFont(path_b)
    problems = []
    if sorted(a.keys()) != sorted(b.keys()):
        problems.append("tables %s against %s" % (sorted(a.keys()), sorted(b.keys())))
    for tag in sorted(set(a.keys()) & set(b.keys())):
        if tag == "GlyphOrder":
            if a.getGlyphOrder() != b.getGlyphOrder():
                problems.append("glyph orders differ")
            continue
        if tag == "head":
            for field in ("modified", "checkSumAdjustment"):
                setattr(b["head"], field, getattr(a["head"], field))
            if xml(a, tag) != xml(b, tag):
                problems.append("head differs")
        elif a.reader[tag] != b.reader[tag]:
            problems.append("%s: bytes differ" % tag)
            if tag in ("GSUB", "GPOS", "GDEF") and xml(a, tag) != xml(b, tag):
                problems.append("%s: decompiled tables differ" % tag)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1] == "same":
        sys.exit(same(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "kept":
        sys.exit(kept(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "feature":
        sys.exit(has_feature(sys.argv[2], sys.argv[3]))
    sys.exit(2)
