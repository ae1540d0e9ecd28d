#!/usr/bin/python3
"""Independent checks of the feature files, VOLT projects and tables the
layout code writes, through fontTools and HarfBuzz.

  featurefile_oracle.py compile FONT FEA OUT [NAMES]
        FONT with its GSUB and GPOS replaced by feaLib's compilation of FEA
        (its GDEF kept); a compile error exits 1 with the message. NAMES is
        a file of the glyph names the feature file uses, one per glyph in
        glyph order: where they differ from fontTools' names of the glyphs
        (fonts whose 'post' table repeats names) the text is read with
        fontTools' names
  featurefile_oracle.py shape ORIGINAL COPY TEXTS
        shapes every line of the TEXTS file with hb-shape in both fonts, with
        every feature off whose lookups are not all of the types the feature
        text holds as rules (GSUB 1, 3, 4, 5, 6 and GPOS 1, 2, nested ones
        included; aalt, which the text builds anew from the other features,
        too): once with the shaper's default features, then once with
        each other feature turned on; prints each difference and exits 1 on
        any
  featurefile_oracle.py volt PROJECT
        parses the VOLT project with fontTools' voltLib; prints "glyphs N",
        "groups N", "lookups N"
  featurefile_oracle.py gdef FONT
        the GDEF glyph classes ("class GID CLASS") and carets
        ("caret GID X X ...")
  featurefile_oracle.py mort FONT
        the 'mort' lookup pairs ("GID GID"), as fontTools decompiles them
  featurefile_oracle.py kern FONT
        the glyph pairs of the first lookup of the 'kern' feature as a shaper
        takes them (first subtable and record win): "LEFT RIGHT XADVANCE",
        for pairs whose first x advance plus second x placement is not 0
  featurefile_oracle.py compilemort FEA GLYPHS OUT
        compiles the feature file (a "MORT" feature) against a font of the
        blank-separated glyph names and writes its GSUB to OUT
  featurefile_oracle.py smallfont GLYPHS OUT [TAG FILE]...
        a small TrueType font of the blank-separated glyph names (a triangle
        each) with the tables given as files added byte for byte
  featurefile_oracle.py shapefea GLYPHS FEA TEXT [LANGUAGE]
        compiles FEA into a small font of the glyph names (one-letter names
        map to their letter) and prints hb-shape's glyph names for TEXT
"""

import subprocess
import sys

from fontTools.ttLib import TTFont

HB_SHAPE = "/usr/bin/hb-shape"
RULES = {"GSUB": {1, 3, 4, 5, 6}, "GPOS": {1, 2}}


def compile_fea(font_path, fea_path, out, names_path=None):
    import re
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    import fea_editor
    fea_editor.install(fea_path)
    font = TTFont(font_path)
    for tag in ("GSUB", "GPOS"):
        if tag in font:
            del font[tag]
    text = open(fea_path, encoding="utf-8", newline="").read()
    if names_path:
        ours = open(names_path, encoding="utf-8").read().split("\n")
        theirs = font.getGlyphOrder()
        rename = {a: b for a, b in zip(ours, theirs) if a and a != b}
        if rename:
            text = re.sub(r"(?<![@\w.])[A-Za-z_.][\w.\-]*",
                          lambda m: rename.get(m.group(0), m.group(0)), text)
    try:
        addOpenTypeFeaturesFromString(font, text, filename=fea_path, tables={"GSUB", "GPOS"})
    except Exception as e:  # the compiler's message is the report
        print("feaLib: %s" % e)
        sys.exit(1)
    font.save(out)


def lookup_types(table, index, seen):
    """The types of a lookup and of every lookup its contextual rules call."""
    if index in seen:
        return set()
    seen.add(index)
    lookup = table.LookupList.Lookup[index]
    types = set()
    for st in lookup.SubTable:
        t = lookup.LookupType
        ext = 7 if table is not None and hasattr(st, "ExtSubTable") else None
        if ext:
            st = st.ExtSubTable
            t = st.LookupType
        types.add(t)
        records = []
        for name in ("SubstLookupRecord", "PosLookupRecord"):
            records += getattr(st, name, None) or []
        for rs_name in ("SubRuleSet", "SubClassSet", "ChainSubRuleSet", "ChainSubClassSet",
                        "PosRuleSet", "PosClassSet", "ChainPosRuleSet", "ChainPosClassSet"):
            for rs in getattr(st, rs_name, None) or []:
                if rs is None:
                    continue
                for attr in dir(rs):
                    if attr.endswith("Rule") and isinstance(getattr(rs, attr), list):
                        for r in getattr(rs, attr):
                            for name in ("SubstLookupRecord", "PosLookupRecord"):
                                records += getattr(r, name, None) or []
        for rec in records:
            types |= lookup_types(table, rec.LookupListIndex, seen)
    return types


def features_of(font):
    """{tag: True when every lookup is written as rules}."""
    out = {}
    for kind in ("GSUB", "GPOS"):
        if kind not in font:
            continue
        table = font[kind].table
        if not table.FeatureList:
            continue
        for rec in table.FeatureList.FeatureRecord:
            ok = out.get(rec.FeatureTag, True)
            for i in rec.Feature.LookupListIndex:
                ok = ok and lookup_types(table, i, set()) <= RULES[kind]
            out[rec.FeatureTag] = ok
    return out


def hb(font, text, features):
    args = [HB_SHAPE, "--no-glyph-names", "--features=" + ",".join(features), font, text]
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()


def shape(original, copy, texts):
    tags = features_of(TTFont(original))
    for tag in features_of(TTFont(copy)):
        tags.setdefault(tag, False)
    # aalt is built anew from the other features, not read back.
    tags["aalt"] = False
    on = sorted(t for t, ok in tags.items() if ok)
    off = ["-%s" % t for t, ok in sorted(tags.items()) if not ok]
    print("features on: " + " ".join(on))
    lines = [l.rstrip("\n") for l in open(texts, encoding="utf-8") if l.strip()]
    # The shaper's own choice of features, then each feature on its own
    # beside it: features meant to be used alone (aalt, the stylistic sets)
    # are not mixed.
    runs = [off] + [off + ["+%s" % t] for t in on]
    bad = 0
    for settings in runs:
        for line in lines:
            a, b = hb(original, line, settings), hb(copy, line, settings)
            if a != b:
                bad += 1
                print("differs (%s): %s\n  original %s\n  copy     %s" %
                      (settings[-1] if len(settings) > len(off) else "defaults", line, a, b))
    sys.exit(1 if bad else 0)


def volt(path):
    from fontTools.voltLib import ast
    from fontTools.voltLib.parser import Parser
    doc = Parser(path).parse()
    counts = {"glyphs": 0, "groups": 0, "lookups": 0}
    for s in doc.statements:
        if isinstance(s, ast.GlyphDefinition):
            counts["glyphs"] += 1
        elif isinstance(s, ast.GroupDefinition):
            counts["groups"] += 1
        elif isinstance(s, ast.LookupDefinition):
            counts["lookups"] += 1
    for k in ("glyphs", "groups", "lookups"):
        print("%s %d" % (k, counts[k]))


def gdef(path):
    font = TTFont(path)
    table = font["GDEF"].table
    order = font.getGlyphOrder()
    if table.GlyphClassDef:
        for name, c in sorted(table.GlyphClassDef.classDefs.items(),
                              key=lambda kv: font.getGlyphID(kv[0])):
            print("class %d %d" % (font.getGlyphID(name), c))
    if table.LigCaretList:
        for name, lig in zip(table.LigCaretList.Coverage.glyphs, table.LigCaretList.LigGlyph):
            print("caret %d %s" % (font.getGlyphID(name),
                                   " ".join(str(c.Coordinate) for c in lig.CaretValue)))
    assert order


def mort(path):
    font = TTFont(path)
    table = font["mort"]
    for chain in table.table.MorphChain:
        for sub in chain.MorphSubtable:
            mapping = sub.SubStruct.Substitution if hasattr(sub, "SubStruct") else sub.Substitution
            for a, b in sorted(mapping.items(), key=lambda kv: font.getGlyphID(kv[0])):
                print("%d %d" % (font.getGlyphID(a), font.getGlyphID(b)))


def kern(path):
    font = TTFont(path)
    table = font["GPOS"].table
    feature = next(r for r in table.FeatureList.FeatureRecord if r.FeatureTag == "kern")
    lookup = table.LookupList.Lookup[feature.Feature.LookupListIndex[0]]
    seen = {}

    def val(v, attr):
        return getattr(v, attr, 0) or 0 if v is not None else 0

    for st in lookup.SubTable:
        if lookup.LookupType == 9:
            st = st.ExtSubTable
        if st.Format != 1:
            continue
        for first, ps in zip(st.Coverage.glyphs, st.PairSet):
            for r in ps.PairValueRecord:
                key = (font.getGlyphID(first), font.getGlyphID(r.SecondGlyph))
                if key in seen:
                    continue
                x = val(r.Value1, "XAdvance")
                if x + val(r.Value2, "XPlacement") == 0 and not (
                        val(r.Value1, "XPlacement") or val(r.Value1, "YPlacement") or
                        val(r.Value1, "YAdvance") or val(r.Value2, "XAdvance") or
                        val(r.Value2, "YPlacement") or val(r.Value2, "YAdvance")):
                    continue
                seen[key] = (x, x + val(r.Value2, "XPlacement"))
    for (a, b), (x, s) in sorted(seen.items()):
        if s != 0:
            print("%d %d %d" % (a, b, x))


def compile_mort(fea_path, glyphs, out):
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    import fea_editor
    fea_editor.install(fea_path)
    from fontTools.fontBuilder import FontBuilder
    names = glyphs.split()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    addOpenTypeFeaturesFromString(fb.font, open(fea_path, encoding="utf-8").read(),
                                  tables={"GSUB"})
    data = fb.font["GSUB"].compile(fb.font)
    open(out, "wb").write(data)


def small_font(glyphs, out, extra):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
    names = glyphs.split()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x41 + i: n for i, n in enumerate(names[1:27])})
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 100))
    pen.lineTo((100, 0))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Table Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    for tag, path in zip(extra[0::2], extra[1::2]):
        # The bytes as they are: fontTools writes them unchanged.
        table = DefaultTable(tag)
        table.data = open(path, "rb").read()
        fb.font[tag] = table
    fb.save(out)


def shape_fea(glyphs, fea_path, text, language=None):
    import os
    import tempfile
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    import fea_editor
    fea_editor.install(fea_path)
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    names = [".notdef"] + glyphs.split()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord(n): n for n in names if len(n) == 1})
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 100))
    pen.lineTo((100, 0))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Shape Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, open(fea_path, encoding="utf-8").read())
    fd, path = tempfile.mkstemp(suffix=".ttf")
    os.close(fd)
    try:
        fb.save(path)
        args = [HB_SHAPE, "--no-positions", "--no-clusters"]
        if language:
            args.append("--language=" + language)
        print(subprocess.run(args + [path, text], capture_output=True, text=True,
                             check=True).stdout.strip())
    finally:
        os.unlink(path)


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "compile":
        compile_fea(*sys.argv[2:6])
    elif cmd == "shape":
        shape(*sys.argv[2:5])
    elif cmd == "volt":
        volt(sys.argv[2])
    elif cmd == "gdef":
        gdef(sys.argv[2])
    elif cmd == "mort":
        mort(sys.argv[2])
    elif cmd == "kern":
        kern(sys.argv[2])
    elif cmd == "smallfont":
        small_font(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif cmd == "shapefea":
        shape_fea(*sys.argv[2:6])
    elif cmd == "compilemort":
        compile_mort(*sys.argv[2:5])
    else:
        sys.exit("unknown command")
