#!/usr/bin/python3
"""Facts of a generated font's layout through fontTools.

  layout_facts.py shape ORIGINAL COPY TEXTS
        shapes every line of TEXTS with hb-shape (default features) in both
        fonts and compares glyph names, clusters, advances and offsets, which do not
        depend on the glyph order (the glyph numbers of a CID-keyed font,
        which has no names; for a font without glyph names, 'post' format
        3, each glyph's first character, else its advance and bounds);
        prints each difference and exits 1 on any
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


if sys.argv[1] == "shape":
    # A CID-keyed font has no glyph names: its glyphs are compared by their
    # numbers, which the copy keeps.
    by_id = cid_keyed(sys.argv[2])
    # A font without glyph names: its glyphs are compared by character, or
    # by advance and bounds, as the copy names them otherwise.
    by_key = not by_id and unnamed(TTFont(sys.argv[2]))
    failed = False
    for line in open(sys.argv[4], encoding="utf-8").read().splitlines():
        a = named(sys.argv[2], subprocess.run(
            ["/usr/bin/hb-shape", "--no-glyph-names", sys.argv[2], line],
            capture_output=True, text=True, check=True).stdout.strip(), by_id, by_key)
        b = named(sys.argv[3], subprocess.run(
            ["/usr/bin/hb-shape", "--no-glyph-names", sys.argv[3], line],
            capture_output=True, text=True, check=True).stdout.strip(), by_id, by_key)
        if a != b:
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
                    listed.update(k for k in record.Feature.LookupListIndex if k < len(lookups))
        for key in out:
            if key[0] == tag:
                out[key] = Counter(kind(k) for k in out[key])
    return out


if sys.argv[1] == "census":
    member = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    a = census(sys.argv[2], member)
    b = census(sys.argv[3])
    bad = [k for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]
    for k in bad:
        print("differs:", "/".join("'%s'" % p for p in k), dict(a.get(k, {})), "->",
              dict(b.get(k, {})))
    print("systems", len(a), "differences", len(bad))
    sys.exit(1 if bad else 0)

if sys.argv[1] == "systems":
    for key in sorted(census(sys.argv[2])):
        print(" ".join(key))
    sys.exit(0)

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
