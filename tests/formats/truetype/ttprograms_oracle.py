#!/usr/bin/python3
"""fontTools' reading of TrueType programs, for the tests of the instruction
table and of fonts generated with their hinting kept.

  decode FONT          one line per program ('fpgm', 'prep', each glyph by
                       name): "program KEY HEX OPS", OPS the instructions as
                       fontTools' ttProgram decodes them, "OPCODE" or
                       "OPCODE:v,v,..." for push instructions
  compare SOURCE OUT   the generated font's programs against the source's:
                       "tables TAG same|differs", "maxp FIELD a b",
                       "glyphs N", "differ N", "missing N", "first NAME"
  vdmx FONT            "upm U", "win A D", "ratio ...", "rec P YMAX YMIN"
  tables FONT          the tags of the font's tables
  hdmx FONT            "records N", "linear N" (widths equal to the linear
                       width of the glyph's 'hmtx' advance), "other N"
  strip FONT OUT       the font without 'hdmx' and 'LTSH'
  composites FONT      "composite NAME" for every composite glyph, "stale
                       NAME" for every glyph whose stored xMin is not the
                       least x of its outline or not its left side bearing
                       (renderers place the origin by the two)
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram

MAXP = ["maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
        "maxInstructionDefs", "maxStackElements"]


def ops(code):
    """The instruction sequence of a program in fontTools' decoding."""
    p = ttProgram.Program()
    p.fromBytecode(bytes(code))
    out = []
    pending = None  # [opcode, values] of a push instruction being filled
    for line in p.getAssembly(preserve=True):
        text = line.split("/*")[0].strip()
        if not text:
            continue
        if "[" in text:
            if pending is not None:
                out.append(pending)
                pending = None
            mnemonic, bits = text.split("[", 1)
            bits = bits.rstrip("]").strip()
            if mnemonic in ("PUSHB", "PUSHW", "NPUSHB", "NPUSHW"):
                pending = [mnemonic, []]
                continue
            base = ttProgram.mnemonicDict[mnemonic][0]
            out.append([base + (int(bits, 2) if bits else 0), None])
        else:
            pending[1].extend(int(v) for v in text.split())
    if pending is not None:
        out.append(pending)
    words = []
    for op, values in out:
        if isinstance(op, str):
            n = len(values)
            code = {"PUSHB": 0xB0 + n - 1, "PUSHW": 0xB8 + n - 1,
                    "NPUSHB": 0x40, "NPUSHW": 0x41}[op]
            words.append("%02X:%s" % (code, ",".join(str(v) for v in values)))
        else:
            words.append("%02X" % op)
    return " ".join(words)


def programs(font):
    out = {}
    for tag in ("fpgm", "prep"):
        if tag in font:
            out[tag] = font[tag].program.getBytecode()
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        g = glyf[name]
        if hasattr(g, "program") and g.program is not None:
            code = g.program.getBytecode()
            if code:
                out["glyph:" + name] = code
    return out


def decode(path):
    font = TTFont(path)
    for key, code in programs(font).items():
        print("program %s %s %s" % (key, bytes(code).hex().upper(), ops(code)))


def compare(source, generated):
    a, b = TTFont(source), TTFont(generated)
    for tag in ("fpgm", "prep", "cvt "):
        same = tag in a and tag in b and a.getTableData(tag) == b.getTableData(tag)
        print("tables %s %s" % (tag.strip(), "same" if same else "differs"))
    for field in MAXP:
        print("maxp %s %d %d" % (field, getattr(a["maxp"], field), getattr(b["maxp"], field)))
    pa, pb = programs(a), programs(b)
    glyphs = [k for k in pa if k.startswith("glyph:")]
    differ = [k for k in glyphs if k in pb and bytes(pb[k]) != bytes(pa[k])]
    missing = [k for k in glyphs if k not in pb]
    extra = [k for k in pb if k.startswith("glyph:") and k not in pa]
    print("glyphs %d" % len(glyphs))
    print("differ %d" % len(differ))
    print("missing %d" % len(missing))
    print("extra %d" % len(extra))
    for k in (differ + missing + extra)[:5]:
        print("first %s" % k[6:])


def vdmx(path):
    font = TTFont(path)
    print("upm %d" % font["head"].unitsPerEm)
    print("win %d %d" % (font["OS/2"].usWinAscent, font["OS/2"].usWinDescent))
    if "VDMX" not in font:
        return
    t = font["VDMX"]
    for r in t.ratRanges:
        print("ratio %d %d %d %d" % (r["bCharSet"], r["xRatio"], r["yStartRatio"], r["yEndRatio"]))
    for group in t.groups:
        for size in sorted(group):
            ymax, ymin = group[size]
            print("rec %d %d %d" % (size, ymax, ymin))


def hdmx(path):
    font = TTFont(path)
    if "hdmx" not in font:
        print("records 0")
        return
    upm = font["head"].unitsPerEm
    hmtx = font["hmtx"]
    linear = other = 0
    for ppem, widths in font["hdmx"].hdmx.items():
        for name, width in widths.items():
            advance = hmtx[name][0]
            want = min(((upm // 2 + advance * ppem * 64) // upm + 32) // 64, 255)
            if width == want:
                linear += 1
            else:
                other += 1
    print("records %d" % len(font["hdmx"].hdmx))
    print("linear %d" % linear)
    print("other %d" % other)


def strip(path, out):
    font = TTFont(path)
    for tag in ("hdmx", "LTSH"):
        if tag in font:
            del font[tag]
    font.save(out)


def main():
    cmd = sys.argv[1]
    if cmd == "decode":
        decode(sys.argv[2])
    elif cmd == "compare":
        compare(sys.argv[2], sys.argv[3])
    elif cmd == "vdmx":
        vdmx(sys.argv[2])
    elif cmd == "hdmx":
        hdmx(sys.argv[2])
    elif cmd == "strip":
        strip(sys.argv[2], sys.argv[3])
    elif cmd == "composites":
        font = TTFont(sys.argv[2])
        glyf = font["glyf"]
        for name in font.getGlyphOrder():
            g = glyf[name]
            if g.isComposite():
                print("composite " + name)
            if g.numberOfContours == 0:
                continue
            stored = g.xMin
            copy = g.__class__()
            copy.__dict__.update(g.__dict__)
            copy.recalcBounds(glyf)
            if copy.xMin != stored or font["hmtx"][name][1] != stored:
                print("stale " + name)
    elif cmd == "tables":
        print(" ".join(sorted(TTFont(sys.argv[2]).keys())))
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
