#!/usr/bin/python3
"""The plain kerning pairs fontTools finds in a font's first "kern" feature,
one "first second value" line each (glyph names), sorted.

  kernpairs_oracle.py FONT expand   every glyph pair of every record
  kernpairs_oracle.py FONT first    one pair per record, between the first
                                    (lowest) glyphs of its two lists

Only pair adjustment lookups count (extension lookups by what they wrap);
records whose first value's x advance plus second value's x placement is
0 add nothing; a pair named by several records keeps the first record's
value (the order a shaper tries them: subtables in order, glyph pairs
ahead of class pairs); pairs of value 0 are left out. Class 0 of the
second classes names no glyph; class 0 of the first classes is the
covered glyphs without a class.
"""

import sys

from fontTools.ttLib import TTFont


def records(subtable, font):
    """(first glyphs, second glyphs, value1, value2) of a PairPos subtable,
    glyph pairs first."""
    order = font.getGlyphOrder()
    gid = {n: i for i, n in enumerate(order)}
    out = []
    if subtable.Format == 1:
        cov = subtable.Coverage.glyphs
        for i, ps in enumerate(subtable.PairSet):
            for r in ps.PairValueRecord:
                out.append(([cov[i]], [r.SecondGlyph], r.Value1, r.Value2))
    elif subtable.Format == 2:
        c1 = subtable.ClassDef1.classDefs
        c2 = subtable.ClassDef2.classDefs
        cov = subtable.Coverage.glyphs
        for i, rec in enumerate(subtable.Class1Record):
            firsts = [g for g in cov if c1.get(g, 0) == i]
            for j, r2 in enumerate(rec.Class2Record):
                if j == 0:
                    continue
                seconds = [g for g, c in c2.items() if c == j]
                if firsts and seconds:
                    out.append((sorted(firsts, key=gid.get), sorted(seconds, key=gid.get),
                                r2.Value1, r2.Value2))
    glyph_pairs = [r for r in out if len(r[0]) == 1 and len(r[1]) == 1]
    class_pairs = [r for r in out if not (len(r[0]) == 1 and len(r[1]) == 1)]
    return glyph_pairs + class_pairs


def main(path, mode):
    font = TTFont(path)
    gpos = font["GPOS"].table if "GPOS" in font else None
    if gpos is None or gpos.FeatureList is None:
        return
    kern = [fr for fr in gpos.FeatureList.FeatureRecord if fr.FeatureTag == "kern"]
    if not kern:
        return
    pairs = {}
    for index in kern[0].Feature.LookupListIndex:
        lookup = gpos.LookupList.Lookup[index]
        for st in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 9:
                kind, st = st.ExtensionLookupType, st.ExtSubTable
            if kind != 2:
                continue
            for firsts, seconds, v1, v2 in records(st, font):
                adv = getattr(v1, "XAdvance", 0) or 0 if v1 is not None else 0
                place = getattr(v2, "XPlacement", 0) or 0 if v2 is not None else 0
                if adv + place == 0:
                    continue
                if mode == "first":
                    firsts, seconds = firsts[:1], seconds[:1]
                for a in firsts:
                    for b in seconds:
                        pairs.setdefault((a, b), adv)
    for (a, b), v in sorted(pairs.items()):
        if v:
            print(a, b, v)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
