#!/usr/bin/python3
"""feaLib alone (with the editor's reading of quoted tags), for comparing
with the editor's compiler.

  fealib_compile.py compile NAMES FEA OUT
        compiles FEA against a font of the glyph names in the NAMES file (one
        a line, in glyph order) and writes OUT.GSUB and OUT.GPOS (each only
        when produced); prints "maxctx N"
  fealib_compile.py backtrack TABLEFILE TAG
        decompiles the GSUB (TAG GSUB) or GPOS table bytes against glyphs
        g0..g999 and prints the backtrack glyph ids of every chained
        contextual rule (formats 1 and 3), one line each
"""

import sys

from fontTools.ttLib import TTFont, newTable


def compile_fea(names_path, fea, out):
    import fea_editor
    from fontTools.feaLib.builder import addOpenTypeFeatures
    from fontTools.otlLib.maxContextCalc import maxCtxFont
    fea_editor.install(fea)
    names = open(names_path, encoding="latin-1").read().split("\n")
    names = [n for n in names if n]
    font = TTFont()
    font.setGlyphOrder(names)
    addOpenTypeFeatures(font, fea, tables={"GSUB", "GPOS"})
    for tag in ("GSUB", "GPOS"):
        if tag in font:
            open(out + "." + tag, "wb").write(font[tag].compile(font))
    ctx = maxCtxFont(font) if ("GSUB" in font or "GPOS" in font) else 0
    print("maxctx", ctx)


def backtrack(path, tag):
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(1000)])
    table = newTable(tag)
    table.decompile(open(path, "rb").read(), font)
    for lookup in table.table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType not in (6, 8):
                continue
            if sub.Format == 3:
                print(" ".join(",".join(c.glyphs) for c in sub.BacktrackCoverage))
            elif sub.Format == 1:
                for rule_set in sub.ChainSubRuleSet if tag == "GSUB" else sub.ChainPosRuleSet:
                    rules = rule_set.ChainSubRule if tag == "GSUB" else rule_set.ChainPosRule
                    for rule in rules:
                        print(" ".join(rule.Backtrack))


if __name__ == "__main__":
    if sys.argv[1] == "compile":
        compile_fea(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "backtrack":
        backtrack(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command")
