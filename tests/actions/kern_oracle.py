#!/usr/bin/python3
"""Compiles a feature file into a TrueType font with fontTools feaLib and
prints the pairs each GPOS lookup applies, as "lookup left right value" lines
(sorted), the first subtable that covers a left glyph deciding.

Usage: kern_oracle.py FEA FONT.ttf
       kern_oracle.py --read FONT.otf   (a font compiled elsewhere)
"""
import sys
import logging

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont

logging.disable(logging.WARNING)

fea, path = sys.argv[1], sys.argv[2]
font = TTFont(path)
order = font.getGlyphOrder()
if fea != "--read":
    addOpenTypeFeatures(font, fea)
gpos = font["GPOS"].table
out = []
for li, lookup in enumerate(gpos.LookupList.Lookup):
    seen = {}
    for st in lookup.SubTable:
        if st.Format == 1:
            for i, left in enumerate(st.Coverage.glyphs):
                for rec in st.PairSet[i].PairValueRecord:
                    key = (left, rec.SecondGlyph)
                    if key not in seen:
                        seen[key] = rec.Value1.XAdvance if rec.Value1 else 0
        else:
            c1 = st.ClassDef1.classDefs
            c2 = st.ClassDef2.classDefs
            for left in st.Coverage.glyphs:
                for right in order:
                    key = (left, right)
                    if key in seen:
                        continue
                    rec = st.Class1Record[c1.get(left, 0)].Class2Record[c2.get(right, 0)]
                    v = rec.Value1.XAdvance if rec.Value1 else 0
                    if v:
                        seen[key] = v
    for (l, r), v in sorted(seen.items()):
        out.append("%d %s %s %d" % (li, l, r, v))
print("\n".join(out))
