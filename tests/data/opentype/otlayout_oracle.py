#!/usr/bin/python3
"""fontTools' decoding of a font's GPOS and GSUB tables, written in the
layout model's terms so that the model's dump can be compared line by line.

  otlayout_oracle.py dump FONT        the dump on standard output
  otlayout_oracle.py recompile FONT FEA OUT
                                      the font with its layout compiled anew
                                      from the feature file
  otlayout_oracle.py build FEA OUT    compiles the feature file with feaLib
                                      into a small TrueType font; its first
                                      line "# glyphs: a b c" names the glyphs
                                      beyond .notdef (a one-letter name maps
                                      to its letter, any other to U+E000 plus
                                      its glyph index)

The model's rules the dump follows: GPOS is read before GSUB into one list
of lookups named by a letter for the type and a running number (p001...);
extension lookups take the type they wrap; features are ordered by their
lowest lookup position; a feature tagged with four blanks is "REQD"; glyph
lists are written as glyph ids ("g12"); class 0 of a ClassDef lists no glyph,
except in the first classes of pair adjustment, where it is the covered
glyphs without another class, and in contextual rules, where it is every
glyph of the font without another class (at the first input position:
every covered glyph without one). Lines of one subtable are sorted.
"""

import sys

from fontTools.ttLib import TTFont

GPOS_LETTERS = "spcblmtxUU"
GSUB_LETTERS = "smaltxUUU"
READ = {"GPOS": {1, 2, 3, 4, 5, 6, 7, 8}, "GSUB": {1, 2, 3, 4, 5, 6, 8}}


def letter(kind, t):
    table = GPOS_LETTERS if kind == "GPOS" else GSUB_LETTERS
    return table[t - 1] if 1 <= t <= len(table) else "U"


class Dumper:
    def __init__(self, font):
        self.font = font
        self.lines = []
        self.lookups = []  # names
        self.features = []  # [tag, [lookup positions]]
        self.scripts = []  # [tag, default, [(tag, lang)]]

    def gid(self, name):
        return "g%d" % self.font.getGlyphID(name)

    def glist(self, names):
        return "[" + " ".join(sorted(self.gid(n) for n in names)) + "]"

    @staticmethod
    def value(v):
        if v is None:
            return "<0 0 0 0>"
        return "<%d %d %d %d>" % tuple(
            getattr(v, a, 0) or 0 for a in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))

    @staticmethod
    def zero(v):
        return v is None or not any(
            getattr(v, a, 0) for a in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))

    @staticmethod
    def anchor(a):
        if a is None:
            return "0"
        return "%d %d" % (a.XCoordinate, a.YCoordinate)

    def classes(self, classdef):
        out = {}
        if classdef is None:
            return out
        for g, c in classdef.classDefs.items():
            if c:
                out.setdefault(c, []).append(g)
        return out

    def rule(self, back, inp, ahead, records):
        parts = ["rule"]
        parts += ["back"] + [self.glist(p) for p in back]
        parts += ["in"] + [self.glist(p) for p in inp]
        parts += ["ahead"] + [self.glist(p) for p in ahead]
        parts += ["rec"] + ["%d:%d" % (r.SequenceIndex, r.LookupListIndex) for r in records]
        return " ".join(parts)

    def subtable(self, kind, t, st):
        out = []
        if kind == "GSUB" and t == 1:
            for a, b in st.mapping.items():
                out.append("single %s %s" % (self.gid(a), self.gid(b)))
        elif kind == "GSUB" and t in (2, 3):
            mapping = st.mapping if t == 2 else st.alternates
            word = "multiple" if t == 2 else "alternate"
            for a, seq in mapping.items():
                out.append("%s %s : %s" % (word, self.gid(a), " ".join(self.gid(g) for g in seq)))
        elif kind == "GSUB" and t == 4:
            for first, ligs in st.ligatures.items():
                for lig in ligs:
                    comps = [first] + list(lig.Component)
                    out.append("ligature %s : %s" % (" ".join(self.gid(g) for g in comps),
                                                     self.gid(lig.LigGlyph)))
        elif kind == "GSUB" and t in (5, 6):
            out += self.context(t == 6, st, "Sub")
        elif kind == "GSUB" and t == 8:
            back = [c.glyphs for c in reversed(st.BacktrackCoverage)]
            ahead = [c.glyphs for c in st.LookAheadCoverage]
            out.append("reverse back %s in %s ahead %s : %s" % (
                " ".join(self.glist(p) for p in back),
                " ".join(self.gid(g) for g in st.Coverage.glyphs),
                " ".join(self.glist(p) for p in ahead),
                " ".join(self.gid(g) for g in st.Substitute)))
        elif kind == "GPOS" and t in (7, 8):
            out += self.context(t == 8, st, "Pos")
        elif kind == "GPOS" and t == 1:
            glyphs = st.Coverage.glyphs
            if st.Format == 1:
                for g in glyphs:
                    out.append("single %s %s" % (self.gid(g), self.value(st.Value)))
            else:
                for g, v in zip(glyphs, st.Value):
                    out.append("single %s %s" % (self.gid(g), self.value(v)))
        elif kind == "GPOS" and t == 2:
            out += self.pairs(st)
        elif kind == "GPOS" and t == 3:
            for g, r in zip(st.Coverage.glyphs, st.EntryExitRecord):
                out.append("cursive %s %s , %s" % (self.gid(g), self.anchor(r.EntryAnchor),
                                                   self.anchor(r.ExitAnchor)))
        elif kind == "GPOS" and t == 4:
            for g, r in zip(st.MarkCoverage.glyphs, st.MarkArray.MarkRecord):
                out.append("mark %s class %d %s" % (self.gid(g), r.Class, self.anchor(r.MarkAnchor)))
            for g, r in zip(st.BaseCoverage.glyphs, st.BaseArray.BaseRecord):
                for c in range(st.ClassCount):
                    out.append("base %s class %d %s" % (self.gid(g), c, self.anchor(r.BaseAnchor[c])))
        elif kind == "GPOS" and t == 5:
            for g, r in zip(st.MarkCoverage.glyphs, st.MarkArray.MarkRecord):
                out.append("mark %s class %d %s" % (self.gid(g), r.Class, self.anchor(r.MarkAnchor)))
            for g, a in zip(st.LigatureCoverage.glyphs, st.LigatureArray.LigatureAttach):
                for k, comp in enumerate(a.ComponentRecord):
                    for c in range(st.ClassCount):
                        out.append("lig %s comp %d class %d %s" % (
                            self.gid(g), k, c, self.anchor(comp.LigatureAnchor[c])))
        elif kind == "GPOS" and t == 6:
            for g, r in zip(st.Mark1Coverage.glyphs, st.Mark1Array.MarkRecord):
                out.append("mark %s class %d %s" % (self.gid(g), r.Class, self.anchor(r.MarkAnchor)))
            for g, r in zip(st.Mark2Coverage.glyphs, st.Mark2Array.Mark2Record):
                for c in range(st.ClassCount):
                    out.append("base %s class %d %s" % (self.gid(g), c, self.anchor(r.Mark2Anchor[c])))
        return sorted(out)

    def pairs(self, st):
        out = []
        if st.Format == 1:
            for first, ps in zip(st.Coverage.glyphs, st.PairSet):
                for r in ps.PairValueRecord:
                    if self.zero(r.Value1) and self.zero(r.Value2):
                        continue
                    out.append("pair %s %s %s %s" % (self.gid(first), self.gid(r.SecondGlyph),
                                                     self.value(r.Value1), self.value(r.Value2)))
        else:
            c1s = self.classes(st.ClassDef1)
            c2s = self.classes(st.ClassDef2)
            classed = set(g for gs in c1s.values() for g in gs)
            c1s[0] = [g for g in st.Coverage.glyphs if g not in classed]
            for c1, rec in enumerate(st.Class1Record):
                for c2, r in enumerate(rec.Class2Record):
                    if c2 == 0 or (self.zero(r.Value1) and self.zero(r.Value2)):
                        continue
                    for a in c1s.get(c1, []):
                        for b in c2s.get(c2, []):
                            out.append("pair %s %s %s %s" % (self.gid(a), self.gid(b),
                                                             self.value(r.Value1), self.value(r.Value2)))
        return out

    def context(self, chained, st, kind):
        # kind "Sub" or "Pos": the two tables name their records alike.
        out = []
        f = st.Format
        one = lambda g: [g]
        records = lambda r: getattr(r, "SubstLookupRecord" if kind == "Sub" else "PosLookupRecord")
        if f == 1:
            sets = getattr(st, ("Chain%sRuleSet" if chained else "%sRuleSet") % kind)
            for first, rs in zip(st.Coverage.glyphs, sets):
                if rs is None:
                    continue
                for r in getattr(rs, ("Chain%sRule" if chained else "%sRule") % kind):
                    back = [one(g) for g in reversed(r.Backtrack)] if chained else []
                    ahead = [one(g) for g in r.LookAhead] if chained else []
                    inp = [[first]] + [one(g) for g in r.Input]
                    out.append(self.rule(back, inp, ahead, records(r)))
        elif f == 2:
            order = self.font.getGlyphOrder()

            def with_zero(classdef):
                found = self.classes(classdef)
                classed = {g for gs in found.values() for g in gs}
                found[0] = [g for g in order if g not in classed]
                return found

            if chained:
                bc = with_zero(st.BacktrackClassDef)
                ic = with_zero(st.InputClassDef)
                ac = with_zero(st.LookAheadClassDef)
                classdef = st.InputClassDef
                sets = getattr(st, "Chain%sClassSet" % kind)
            else:
                ic = with_zero(st.ClassDef)
                bc = ac = {}
                classdef = st.ClassDef
                sets = getattr(st, "%sClassSet" % kind)
            classed = {g for g, c in (classdef.classDefs.items() if classdef else []) if c}
            first_zero = [g for g in st.Coverage.glyphs if g not in classed]
            for i, rs in enumerate(sets):
                if rs is None:
                    continue
                for r in getattr(rs, ("Chain%sClassRule" if chained else "%sClassRule") % kind):
                    back = [bc.get(c, []) for c in reversed(r.Backtrack)] if chained else []
                    ahead = [ac.get(c, []) for c in r.LookAhead] if chained else []
                    head = first_zero if i == 0 else ic.get(i, [])
                    inp = [head] + [ic.get(c, []) for c in r.Class if True] \
                        if not chained else [head] + [ic.get(c, []) for c in r.Input]
                    out.append(self.rule(back, inp, ahead, records(r)))
        elif f == 3:
            if chained:
                back = [c.glyphs for c in reversed(st.BacktrackCoverage)]
                inp = [c.glyphs for c in st.InputCoverage]
                ahead = [c.glyphs for c in st.LookAheadCoverage]
            else:
                back, ahead = [], []
                inp = [c.glyphs for c in st.Coverage]
            out.append(self.rule(back, inp, ahead, records(st)))
        return out

    def table(self, kind):
        if kind not in self.font:
            return
        t = self.font[kind].table
        base = len(self.lookups)
        lookups = t.LookupList.Lookup if t.LookupList else []
        for lk in lookups:
            ltype = lk.LookupType
            subs = list(lk.SubTable)
            ext = (kind == "GPOS" and ltype == 9) or (kind == "GSUB" and ltype == 7)
            if ext:
                ltype = subs[0].ExtensionLookupType if subs else ltype
                subs = [s.ExtSubTable for s in subs if s.ExtensionLookupType == ltype]
            name = "%s%03d" % (letter(kind, ltype), len(self.lookups) + 1)
            self.lookups.append(name)
            read = ltype in READ[kind]
            self.lines.append("lookup %s kind %d type %d flag %d subtables %d" % (
                name, 1 if kind == "GPOS" else 2, ltype, lk.LookupFlag, len(subs) if read else 0))
            if not read:
                self.lines.append("unread %s %d %d" % (name, 1 if kind == "GPOS" else 2, ltype))
                continue
            for st in subs:
                self.lines.append(" subtable")
                self.lines += ["  " + x for x in self.subtable(kind, ltype, st)]
        # Features: ordered by their lowest lookup position.
        count = len(lookups)
        fbase = len(self.features)
        pairs = [(f, l) for f, feat in enumerate(self.features) for l in feat[1]]
        records = t.FeatureList.FeatureRecord if t.FeatureList else []
        for i, rec in enumerate(records):
            tag = "REQD" if rec.FeatureTag == "    " else rec.FeatureTag
            positions = [base + x for x in rec.Feature.LookupListIndex if x < count]
            pairs += [(fbase + i, p) for p in positions]
            self.features.append([tag, positions])
        pairs.sort(key=lambda p: p[1])
        order, fmap = [], {}
        for f, _ in pairs:
            if f not in fmap:
                fmap[f] = len(order)
                order.append(self.features[f])
        self.features = order
        nrec = len(records)
        mapped = lambda x: fmap.get(fbase + x, -1) if x < nrec else -1
        scripts = t.ScriptList.ScriptRecord if t.ScriptList else []
        for sr in scripts:
            s = next((x for x in self.scripts if x[0] == sr.ScriptTag), None)
            if s is None:
                s = [sr.ScriptTag, None, []]
                self.scripts.append(s)
            def langsys(ls, into):
                into["req"] = -1
                if ls.ReqFeatureIndex != 0xFFFF and mapped(ls.ReqFeatureIndex) >= 0:
                    into["req"] = mapped(ls.ReqFeatureIndex)
                fs = into.setdefault("features", [])
                fs += [mapped(x) for x in ls.FeatureIndex if mapped(x) >= 0]
                fs.sort()
            if sr.Script.DefaultLangSys is not None:
                if s[1] is None:
                    s[1] = {}
                langsys(sr.Script.DefaultLangSys, s[1])
            for lr in sr.Script.LangSysRecord:
                l = next((x for x in s[2] if x[0] == lr.LangSysTag), None)
                if l is None:
                    l = [lr.LangSysTag, {}]
                    s[2].append(l)
                langsys(lr.LangSys, l[1])

    def finish(self):
        for i, (tag, positions) in enumerate(self.features):
            self.lines.append("feature %d %s lookups %s" % (
                i, tag, " ".join(self.lookups[p] for p in positions)))
        def lang(script, tag, d):
            self.lines.append("language %s %s required %d features%s" % (
                script, tag, d.get("req", -1), "".join(" %d" % x for x in d.get("features", []))))
        for tag, default, langs in self.scripts:
            self.lines.append("script %s" % tag)
            if default is not None:
                lang(tag, "DFLT", default)
            for ltag, d in langs:
                lang(tag, ltag, d)


def dump(path):
    font = TTFont(path, lazy=False)
    d = Dumper(font)
    d.table("GPOS")
    d.table("GSUB")
    d.finish()
    sys.stdout.write("\n".join(d.lines) + "\n")


def recompile(font_path, fea_path, out):
    """The font with its layout replaced by the feature file's."""
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    import fea_editor
    fea_editor.install(fea_path)
    font = TTFont(font_path)
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            del font[tag]
    addOpenTypeFeaturesFromString(font, open(fea_path, encoding="utf-8").read(), filename=fea_path)
    font.save(out)


def build(fea_path, out):
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    import fea_editor
    fea_editor.install(fea_path)
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    text = open(fea_path, encoding="utf-8").read()
    first = text.splitlines()[0]
    assert first.startswith("# glyphs:"), "the first line names the glyphs"
    names = [".notdef"] + first.split(":", 1)[1].split()
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    # One-letter names map to their letter, the others to private-use codes
    # from U+E000 by their glyph index.
    cmap = {ord(n): n for n in names if len(n) == 1}
    cmap.update({0xE000 + i: n for i, n in enumerate(names) if len(n) > 1 and i > 0})
    fb.setupCharacterMap(cmap)
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 100))
    pen.lineTo((100, 0))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500 + 10 * i, 0) for i, n in enumerate(names)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Layout Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, text, filename=fea_path)
    fb.save(out)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "recompile":
        recompile(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "build":
        build(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command")
