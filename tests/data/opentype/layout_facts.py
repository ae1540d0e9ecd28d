#!/usr/bin/python3
"""Facts of a generated font's layout through fontTools.

  layout_facts.py shape ORIGINAL COPY TEXTS
        shapes every line of TEXTS with hb-shape (default features) in both
        fonts and compares glyph names, clusters, advances and offsets, which do not
        depend on the glyph order (the glyph numbers of a CID-keyed font,
        which has no names; for a font without glyph names, 'post' format
        3, each glyph's first character, else its advance and bounds);
        prints each difference and exits 1 on any.
        Kerning of an old 'kern' table in an original without GPOS, which
        hb-shape applies as offsets, may come back as GPOS advances: there
        the glyphs' places on the line are compared
  layout_facts.py tables ORIGINAL COPY [MEMBER]
        compares what GDEF and the lookup flags carry: for every (table,
        feature tag, script, language system) the flags of its lookups with
        the glyphs of their mark filtering sets and mark attachment classes;
        the GDEF glyph classes, attachment points, ligature carets (a caret
        on a point may come back as a coordinate), whether there are mark
        glyph sets; and the feature parameters ('size', ssXX, cvXX) with the
        texts of the names they give. Prints each difference, exits 1 on any
  layout_facts.py oldkern ORIGINAL COPY
        every pair of the original's old 'kern' table (format 0) that its
        GPOS 'kern' feature does not hold is held by the copy's 'kern'
        feature with the table's value (an OpenType CFF copy has no 'kern'
        table); prints the pairs missing or changed and "pairs N merged M",
        exits 1 on any
  layout_facts.py census ORIGINAL COPY [MEMBER]
        compares, for every (table, feature tag, script, language system) of
        either font, the number of lookups of each type (an extension
        lookup counted as the type it holds; a lookup that the system's
        features of the tag list more than once counted once, as a shaper
        applies it once); prints each difference and exits 1 on any. Two
        differences are by design and not counted: the 'aalt' feature,
        which the editor makes anew from the other features, and contextual
        positioning and substitution (GPOS 7, GSUB 5), which the compiler
        always writes in the chained forms (GPOS 8, GSUB 6) that every
        shaper reads
  layout_facts.py systems FONT
        "TABLE FEATURE SCRIPT LANGUAGE" for every feature of every language
        system (aalt left out), sorted
  layout_facts.py gdefclasses FONT
        the GDEF glyph classes by glyph name ("NAME CLASS"), sorted
  layout_facts.py subset FONT OUT [MEMBER]
        fontTools' subset of FONT holding its characters below U+1000 and of
        the Latin Extended Additional, Greek Extended, punctuation and
        presentation-form blocks, with every layout feature and script and
        the glyph names; prints "glyphs N"
  layout_facts.py FONT OUTPREFIX
        prints "tables T T ..." (the layout and private tables present),
        "maxctx N" (OS/2 usMaxContext), "computed N" (fontTools' maxCtxFont)
        and writes the 'TSIV' table, when present, to OUTPREFIX.vtp
"""

import subprocess
import sys

from fontTools.otlLib.maxContextCalc import maxCtxFont
from fontTools.ttLib import TTFont


def unnamed(font):
    """Whether the font has no glyph names of its own ('post' format 3)."""
    return "post" in font and font["post"].formatType == 3.0


def keys_without_names(font):
    """For fonts whose glyph names are made up by their readers: each glyph
    by the first character mapped to it, else by its advance and bounds."""
    codes = {}
    for code, name in sorted(font.getBestCmap().items()):
        codes.setdefault(name, "U+%04X" % code)
    glyphs = font.getGlyphSet()
    keys = []
    for name in font.getGlyphOrder():
        if name in codes:
            keys.append(codes[name])
            continue
        from fontTools.pens.boundsPen import BoundsPen
        pen = BoundsPen(glyphs)
        glyphs[name].draw(pen)
        keys.append("%s%s" % (font["hmtx"][name][0], pen.bounds))
    return keys


def named(path, shaped, by_id=False, by_key=False):
    font = TTFont(path)
    order = font.getGlyphOrder()
    if by_id:
        order = [str(i) for i in range(len(order))]
    elif by_key:
        order = keys_without_names(font)
    out = []
    for item in shaped.strip("[]").split("|"):
        gid, rest = item.split("=", 1)
        out.append(order[int(gid)] + "=" + rest)
    return out


def cid_keyed(path):
    font = TTFont(path)
    return "CFF " in font and hasattr(font["CFF "].cff.topDictIndex[0], "ROS")


def places(shaped):
    """Glyph, cluster and place on the line of every item, and the line's
    length."""
    out, x, y = [], 0, 0
    for item in shaped:
        name, rest = item.split("=", 1)
        cluster, rest = rest.split("+", 1) if "+" in rest else (rest, "0")
        dx = dy = 0
        if "@" in cluster:
            cluster, offset = cluster.split("@", 1)
            dx, dy = (int(v) for v in offset.split(","))
        advance = rest.split(",")
        out.append((name, cluster, x + dx, y + dy))
        x += int(advance[0])
        y += int(advance[1]) if len(advance) > 1 else 0
    return out, (x, y)


def legacy_kerning(path):
    font = TTFont(path)
    return "kern" in font and "GPOS" not in font


if sys.argv[1] == "shape":
    # A CID-keyed font has no glyph names: its glyphs are compared by their
    # numbers, which the copy keeps.
    by_id = cid_keyed(sys.argv[2])
    # A font without glyph names: its glyphs are compared by character, or
    # by advance and bounds, as the copy names them otherwise.
    by_key = not by_id and unnamed(TTFont(sys.argv[2]))
    legacy = legacy_kerning(sys.argv[2])
    failed = False
    for line in open(sys.argv[4], encoding="utf-8").read().splitlines():
        a = named(sys.argv[2], subprocess.run(
            ["/usr/bin/hb-shape", "--no-glyph-names", sys.argv[2], line],
            capture_output=True, text=True, check=True).stdout.strip(), by_id, by_key)
        b = named(sys.argv[3], subprocess.run(
            ["/usr/bin/hb-shape", "--no-glyph-names", sys.argv[3], line],
            capture_output=True, text=True, check=True).stdout.strip(), by_id, by_key)
        if a != b and not (legacy and places(a) == places(b)):
            failed = True
            print("differs:", line)
            print("  original", "|".join(a))
            print("  copy    ", "|".join(b))
    sys.exit(1 if failed else 0)

if sys.argv[1] == "subset":
    from fontTools import subset
    options = subset.Options()
    options.layout_features = ["*"]
    options.layout_scripts = ["*"]
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.legacy_kern = True
    options.hinting = True
    font = TTFont(sys.argv[2], fontNumber=int(sys.argv[4]) if len(sys.argv) > 4 else 0)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(range(0x20, 0x1000)) + list(range(0x1E00, 0x20D0)) +
                       list(range(0xFB00, 0xFF00)))
    subsetter.subset(font)
    font.save(sys.argv[3])
    print("glyphs", len(font.getGlyphOrder()))
    sys.exit(0)

def old_kern_only(path, member=0):
    """Whether the font kerns through an old 'kern' table alone: its pairs
    come back as a GPOS 'kern' feature in OpenType CFF output, which the
    comparisons accept where the original has no such feature."""
    font = TTFont(path, fontNumber=member)
    if "kern" not in font:
        return False
    if "GPOS" not in font or not font["GPOS"].table.FeatureList:
        return True
    return all(r.FeatureTag != "kern" for r in font["GPOS"].table.FeatureList.FeatureRecord)


def without_parts(table, tag, indexes):
    """The lookup indexes of a feature less those that continue a mark
    attachment lookup: the feature text writes one whose subtables the
    compiler would merge otherwise as several in a row of its type and
    flags (the shaping comparison judges where they place marks). Applied
    to source and copy alike."""
    lookups = table.LookupList.Lookup if table.LookupList else []

    def signature(i):
        lookup = lookups[i]
        t = lookup.LookupType
        if tag == "GPOS" and t == 9 and lookup.SubTable:
            t = lookup.SubTable[0].ExtensionLookupType
        s = lookup.MarkFilteringSet if lookup.LookupFlag & 0x10 else None
        return (t, lookup.LookupFlag, s)

    listed = set(k for k in indexes if k < len(lookups))
    return [k for k in indexes if k < len(lookups) and not (
        tag == "GPOS" and k - 1 in listed and signature(k)[0] in (4, 5, 6)
        and signature(k) == signature(k - 1))]


def census(path, member=0):
    from collections import Counter
    font = TTFont(path, fontNumber=member)
    out = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        lookups = table.LookupList.Lookup if table.LookupList else []
        records = table.FeatureList.FeatureRecord if table.FeatureList else []

        def kind(i):
            lookup = lookups[i]
            t = lookup.LookupType
            if t == (7 if tag == "GSUB" else 9):
                t = lookup.SubTable[0].ExtensionLookupType
            if tag == "GPOS" and t == 7:
                t = 8
            if tag == "GSUB" and t == 5:
                t = 6
            return t

        for script in (table.ScriptList.ScriptRecord if table.ScriptList else []):
            systems = []
            if script.Script.DefaultLangSys:
                systems.append(("dflt", script.Script.DefaultLangSys))
            systems += [(r.LangSysTag, r.LangSys) for r in script.Script.LangSysRecord]
            for language, system in systems:
                indexes = list(system.FeatureIndex)
                if system.ReqFeatureIndex != 0xFFFF:
                    indexes.append(system.ReqFeatureIndex)
                for i in indexes:
                    record = records[i]
                    if record.FeatureTag == "aalt":
                        continue
                    key = (tag, record.FeatureTag, script.ScriptTag, language)
                    listed = out.setdefault(key, set())
                    listed.update(without_parts(table, tag, record.Feature.LookupListIndex))
        for key in out:
            if key[0] == tag:
                out[key] = Counter(kind(k) for k in out[key])
    return out


if sys.argv[1] == "census":
    member = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    a = census(sys.argv[2], member)
    b = census(sys.argv[3])
    legacy = old_kern_only(sys.argv[2], member)
    bad = [k for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)
           and not (legacy and k not in a and k[:2] == ("GPOS", "kern"))]
    for k in bad:
        print("differs:", "/".join("'%s'" % p for p in k), dict(a.get(k, {})), "->",
              dict(b.get(k, {})))
    print("systems", len(a), "differences", len(bad))
    sys.exit(1 if bad else 0)

def glyph_flags(path, member=0):
    """(table, feature, script, language) -> sorted list of the lookup flags
    of its lookups, each with the glyphs of its mark filtering set and its
    mark attachment class; and the font's GDEF facts."""
    font = TTFont(path, fontNumber=member)
    gdef = font["GDEF"].table if "GDEF" in font else None
    sets = []
    if gdef is not None and getattr(gdef, "MarkGlyphSetsDef", None):
        sets = [sorted(c.glyphs) for c in gdef.MarkGlyphSetsDef.Coverage]
    attach = {}
    if gdef is not None and gdef.MarkAttachClassDef:
        for g, c in gdef.MarkAttachClassDef.classDefs.items():
            attach.setdefault(c, []).append(g)
    out = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        lookups = table.LookupList.Lookup if table.LookupList else []
        records = table.FeatureList.FeatureRecord if table.FeatureList else []

        def flag(i):
            l = lookups[i]
            f = l.LookupFlag
            words = [f & 0x1F & ~0x10]
            if f & 0x10:
                s = l.MarkFilteringSet
                words.append(("set", tuple(sets[s]) if s < len(sets) else ("missing", s)))
            if f & 0xFF00:
                words.append(("attach", tuple(sorted(attach.get(f >> 8, [])))))
            return tuple(words)

        for script in (table.ScriptList.ScriptRecord if table.ScriptList else []):
            systems = []
            if script.Script.DefaultLangSys:
                systems.append(("dflt", script.Script.DefaultLangSys))
            systems += [(r.LangSysTag, r.LangSys) for r in script.Script.LangSysRecord]
            for language, system in systems:
                indexes = list(system.FeatureIndex)
                if system.ReqFeatureIndex != 0xFFFF:
                    indexes.append(system.ReqFeatureIndex)
                for i in indexes:
                    record = records[i]
                    if record.FeatureTag == "aalt":
                        continue
                    key = (tag, record.FeatureTag, script.ScriptTag, language)
                    out.setdefault(key, []).extend(
                        flag(k) for k in without_parts(table, tag, record.Feature.LookupListIndex))
    for k in out:
        out[k] = sorted(out[k], key=repr)
    return out


def gdef_facts(path, member=0):
    """The GDEF facts by glyph name: ligature carets, attachment points,
    whether mark glyph sets and a variation store are there."""
    font = TTFont(path, fontNumber=member)
    facts = {}
    if "GDEF" not in font:
        return facts
    g = font["GDEF"].table
    if g.LigCaretList:
        for name, lig in zip(g.LigCaretList.Coverage.glyphs, g.LigCaretList.LigGlyph):
            carets = []
            for c in lig.CaretValue:
                carets.append(("point", c.CaretValuePoint) if c.Format == 2 else c.Coordinate)
            facts[("carets", name)] = tuple(carets)
    if g.AttachList:
        for name, points in zip(g.AttachList.Coverage.glyphs, g.AttachList.AttachPoint):
            facts[("attach", name)] = tuple(sorted(points.PointIndex))
    if getattr(g, "MarkGlyphSetsDef", None):
        facts[("marksets",)] = len(g.MarkGlyphSetsDef.Coverage) > 0
    if getattr(g, "VarStore", None):
        facts[("varstore",)] = True
    return facts


def feature_params(path, member=0):
    """(table, tag) -> the feature's parameters with the texts of the names
    they give, for every feature that has them."""
    font = TTFont(path, fontNumber=member)
    names = font["name"].names if "name" in font else []

    def texts(name_id):
        if not name_id:
            return ()
        return tuple(sorted((n.platformID, n.platEncID, n.langID, n.toUnicode())
                            for n in names if n.nameID == name_id))

    out = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font or not font[tag].table.FeatureList:
            continue
        for r in font[tag].table.FeatureList.FeatureRecord:
            p = r.Feature.FeatureParams
            if p is None:
                continue
            kind = type(p).__name__
            if kind == "FeatureParamsSize":
                value = (p.DesignSize, p.SubfamilyID, p.RangeStart, p.RangeEnd,
                         texts(p.SubfamilyNameID))
            elif kind == "FeatureParamsStylisticSet":
                value = (texts(p.UINameID),)
            elif kind == "FeatureParamsCharacterVariants":
                value = (texts(p.FeatUILabelNameID), texts(p.FeatUITooltipTextNameID),
                         texts(p.SampleTextNameID),
                         tuple(texts(p.FirstParamUILabelNameID + i)
                               for i in range(p.NumNamedParameters)),
                         tuple(p.Character))
            else:
                value = (kind,)
            out[(tag, r.FeatureTag)] = value
    return out


def glyph_classes(path, member=0):
    font = TTFont(path, fontNumber=member)
    if "GDEF" not in font or not font["GDEF"].table.GlyphClassDef:
        return {}
    return {("class", k): v for k, v in font["GDEF"].table.GlyphClassDef.classDefs.items() if v}


if sys.argv[1] == "tables":
    member = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    failed = False
    legacy = old_kern_only(sys.argv[2], member)
    # A CID-keyed font's glyphs are compared by their numbers, those of a
    # font without glyph names as the shape comparison names them.
    by_id = cid_keyed(sys.argv[2])
    by_key = not by_id and unnamed(TTFont(sys.argv[2], fontNumber=member))

    def numbered(path, facts, member=0):
        if not by_id and not by_key:
            return facts
        font = TTFont(path, fontNumber=member)
        keys = keys_without_names(font) if by_key else None
        order = {n: keys[i] if by_key else str(i) for i, n in enumerate(font.getGlyphOrder())}

        def renamed(v):
            if isinstance(v, str):
                return order.get(v, v)
            if isinstance(v, tuple):
                return tuple(renamed(x) for x in v)
            if isinstance(v, list):
                return [renamed(x) for x in v]
            return v
        return {renamed(k): renamed(v) for k, v in facts.items()}

    for what, facts in (("flags", glyph_flags), ("gdef", gdef_facts),
                        ("classes", glyph_classes), ("parameters", feature_params)):
        a = numbered(sys.argv[2], facts(sys.argv[2], member), member)
        b = numbered(sys.argv[3], facts(sys.argv[3]))
        for k in sorted(set(a) | set(b), key=repr):
            x, y = a.get(k), b.get(k)
            if legacy and what == "flags" and x is None and k[:2] == ("GPOS", "kern"):
                continue
            if what == "gdef" and k[0] == "carets" and x and y and len(x) == len(y):
                # A caret on a point comes back at that point's place.
                x = tuple(c if not isinstance(c, tuple) else None for c in x)
                y = tuple(c if x[i] is not None else None for i, c in enumerate(y))
            if x != y:
                failed = True
                print("differs:", what, k, a.get(k), "->", b.get(k))
    sys.exit(1 if failed else 0)
if sys.argv[1] == "systems":
    for key in sorted(census(sys.argv[2])):
        print(" ".join(key))
    sys.exit(0)

def kern_values(font):
    """(left, right) -> x advance of the first glyph, for the pairs the
    pair adjustments of the font's GPOS 'kern' feature hold (the first
    subtable that holds a pair decides it)."""
    held = {}
    if "GPOS" not in font:
        return held
    table = font["GPOS"].table
    indexes = sorted({i for r in table.FeatureList.FeatureRecord if r.FeatureTag == "kern"
                      for i in r.Feature.LookupListIndex})
    order = font.getGlyphOrder()
    for i in indexes:
        lookup = table.LookupList.Lookup[i]
        seen = set()
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if type(sub).__name__ != "PairPos":
                continue
            covered = sub.Coverage.glyphs
            if sub.Format == 1:
                for left, pair_set in zip(covered, sub.PairSet):
                    for record in pair_set.PairValueRecord:
                        key = (left, record.SecondGlyph)
                        if key not in seen:
                            seen.add(key)
                            v = record.Value1
                            held[key] = held.get(key, 0) + (getattr(v, "XAdvance", 0) or 0)
            else:
                first = sub.ClassDef1.classDefs
                second = sub.ClassDef2.classDefs
                for left in covered:
                    row = sub.Class1Record[first.get(left, 0)].Class2Record
                    for right in order:
                        key = (left, right)
                        if key in seen:
                            continue
                        seen.add(key)
                        v = row[second.get(right, 0)].Value1
                        held[key] = held.get(key, 0) + (getattr(v, "XAdvance", 0) or 0)
    return held


if sys.argv[1] == "oldkern":
    original, copy = TTFont(sys.argv[2]), TTFont(sys.argv[3])
    pairs = {}
    for sub in original["kern"].kernTables if "kern" in original else []:
        for key, value in getattr(sub, "kernTable", {}).items():
            if value:
                pairs[key] = value
    before, after = kern_values(original), kern_values(copy)
    merged = [k for k in pairs if k not in before]
    bad = [k for k in merged if after.get(k) != pairs[k]]
    for k in sorted(bad)[:40]:
        print("differs:", k, pairs[k], "->", after.get(k))
    print("pairs", len(pairs), "merged", len(merged))
    sys.exit(1 if bad or not pairs else 0)

if sys.argv[1] == "gdefclasses":
    f = TTFont(sys.argv[2])
    if "GDEF" in f and f["GDEF"].table.GlyphClassDef:
        for name, value in sorted(f["GDEF"].table.GlyphClassDef.classDefs.items()):
            print(name, value)
    sys.exit(0)

font = TTFont(sys.argv[1])
print("tables", " ".join(t for t in ("GDEF", "GPOS", "GSUB", "TSIV", "kern", "mort") if t in font))
print("maxctx", font["OS/2"].usMaxContext)
print("computed", maxCtxFont(font))
if "TSIV" in font:
    open(sys.argv[2] + ".vtp", "wb").write(font.getTableData("TSIV"))
