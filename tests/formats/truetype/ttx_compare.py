#!/usr/bin/python3
"""Compares a font written by the TrueType object model with its source.

usage: ttx_compare.py [--recalc-bounds] [--through-native] [--without-hinting] ORIGINAL WRITTEN

Checks, with fontTools as the independent reader:
  - the written file opens with checksum checking on and every table decodes;
  - the head checkSumAdjustment makes the whole file sum to 0xB1B0AFBA;
  - every table of the original that the object model keeps dumps to the same
    ttx XML, apart from what writing changes by design: head's modified date
    and checksum adjustment, hhea's numberOfHMetrics, component flag bits from
    0x400 up and the overlap flags of 'glyf', the 'post' format (2.0 or 3.0),
    'loca' (compared through the glyphs);
  - the values writing recomputes are compared with fontTools' own
    recalculation: hhea's advanceWidthMax, side bearing minima and extent
    always, and with --recalc-bounds (glyphs kept in memory) every glyph's
    bounding box, since many fonts carry boxes that do not fit their points;
  - the glyph order (the names) is the same.
With --through-native, WRITTEN was generated from the program's native file
saved from the font ORIGINAL was generated from; the native file holds no
TrueType component flags (so ROUND_XY_TO_GRID, which a glyph takes from its
source's first component, and USE_MY_METRICS, which a kept composite takes
from its source, are not compared).
With --without-hinting the generated TrueType hinting is not compared: the
font programs, the device tables, the glyphs' instructions and the size
of the longest program (for sources whose TrueType stems the native file
completes from their stem snaps, which changes the generated programs).
Prints what differs and exits 1 on any difference.
"""
import io
import os
import re
import struct
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                                "truetype"))
import compare_tables  # noqa: E402

# Tables that the table classes parse and lay out again: compared by their
# contents as those classes keep them (a cmap subtable of a pair or format
# they do not handle is dropped, subtables are laid out anew, ...).
BY_CONTENTS = set(compare_tables.READERS) | {"EBDT"}

# Tables the object model does not keep (read by the layout code elsewhere).
NOT_KEPT = {"GDEF", "GPOS", "GSUB"}
# Compared by other means or not dumped by ttx.
SKIP = {"loca", "GlyphOrder"}


HINTING = {"cvt ", "prep", "fpgm", "hdmx", "LTSH", "VDMX"}


def dump(font, tag, through_native=False, without_hinting=False):
    out = io.StringIO()
    font.saveXML(out, tables=[tag])
    text = out.getvalue()
    # The header names the tool version; not part of the table.
    text = re.sub(r'<ttFont [^>]*>', '<ttFont>', text)
    if tag == "head":
        text = re.sub(r'<modified value="[^"]*"/>', '', text)
        text = re.sub(r'<checkSumAdjustment value="[^"]*"/>', '', text)
    elif tag == "hhea":
        text = re.sub(r'<numberOfHMetrics value="[^"]*"/>', '', text)
    elif tag == "post":
        text = re.sub(r'<formatType value="[^"]*"/>', '', text)
        # The name lists follow from the glyph order, compared separately.
        text = re.sub(r'<psNames>.*?</psNames>', '', text, flags=re.S)
        text = re.sub(r'<extraNames>.*?</extraNames>', '', text, flags=re.S)
        text = re.sub(r'<mapping>.*?</mapping>', '', text, flags=re.S)
    elif tag == "maxp" and without_hinting:
        text = re.sub(r'<maxSizeOfInstructions value="[^"]*"/>', '', text)
    elif tag == "glyf":
        if without_hinting:
            text = re.sub(r'<instructions>.*?</instructions>', '', text, flags=re.S)
        text = re.sub(r' overlap="1"', '', text)
        keep = 0x1FB if through_native else 0x3FF
        text = re.sub(r'flags="(0x[0-9a-fA-F]+)"',
                      lambda m: 'flags="%s"' % hex(int(m.group(1), 16) & keep), text)
    return text


def nested_transform(glyf, name, depth=0):
    """True when a scaled component lies below another component."""
    g = glyf[name]
    if g.numberOfContours >= 0 or depth > 8:
        return False
    for c in g.components:
        sub = glyf[c.glyphName]
        if sub.numberOfContours < 0:
            if any(hasattr(cc, "transform") for cc in sub.components) and depth >= 0:
                return True
            if nested_transform(glyf, c.glyphName, depth + 1):
                return True
    return False


def first_difference(a, b):
    la, lb = a.splitlines(), b.splitlines()
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return i + 1, x.strip(), y.strip()
    return min(len(la), len(lb)) + 1, "(end)" if len(la) < len(lb) else "...", \
        "(end)" if len(lb) < len(la) else "..."


def main():
    args = sys.argv[1:]
    recalc_bounds = "--recalc-bounds" in args
    through_native = "--through-native" in args
    without_hinting = "--without-hinting" in args
    args = [a for a in args if a not in ("--recalc-bounds", "--through-native", "--without-hinting")]
    orig_path, new_path = args[0], args[1]
    problems = []

    data = open(new_path, "rb").read()
    if len(data) % 4:
        problems.append("file length %d is not a multiple of 4" % len(data))
    words = struct.unpack(">%dI" % (len(data) // 4), data[: len(data) // 4 * 4])
    total = sum(words) & 0xFFFFFFFF
    if total != 0xB1B0AFBA:
        problems.append("whole-file checksum 0x%08X, not 0xB1B0AFBA" % total)

    orig = TTFont(orig_path, lazy=False)
    new_font = TTFont(new_path, lazy=False)
    if "glyf" in orig:
        glyf = orig["glyf"]
        if recalc_bounds and "glyf" in new_font:
            # A written box must be the original one or fontTools' own
            # recalculation (the two differ in the last unit where nested
            # scaled components meet halves, fontTools keeping fractions).
            boxes = {}
            for name in orig.getGlyphOrder():
                g = glyf[name]
                if g.numberOfContours == 0:
                    continue
                before = (g.xMin, g.yMin, g.xMax, g.yMax)
                boxes[name] = before
            for name, before in boxes.items():
                g = glyf[name]
                saved = {k: getattr(g, k) for k in ("xMin", "yMin", "xMax", "yMax")}
                g.recalcBounds(glyf)
                recalculated = (g.xMin, g.yMin, g.xMax, g.yMax)
                for k, v in saved.items():
                    setattr(g, k, v)
                w = new_font["glyf"][name] if name in new_font["glyf"].glyphs else None
                written = (getattr(w, "xMin", None), getattr(w, "yMin", None),
                           getattr(w, "xMax", None), getattr(w, "yMax", None))
                keep = written if written in (before, recalculated) else recalculated
                if keep is recalculated and None not in written and nested_transform(glyf, name):
                    # fontTools carries fractions through nested transforms;
                    # a renderer (and this writer) rounds at every level.
                    if all(abs(a - b) <= 1 for a, b in zip(written, recalculated)):
                        keep = written
                g.xMin, g.yMin, g.xMax, g.yMax = keep
        if "hhea" in orig and "hmtx" in orig:
            orig["hhea"].recalc(orig)
    try:
        new = TTFont(new_path, checkChecksums=2, lazy=False)
        new.ensureDecompiled()
    except Exception as e:  # noqa: BLE001 - any failure to open is the finding
        print("fontTools cannot open the written font: %s" % e)
        return 1

    if orig.getGlyphOrder() != new.getGlyphOrder():
        a, b = orig.getGlyphOrder(), new.getGlyphOrder()
        diff = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y][:5]
        problems.append("glyph names differ: %s (counts %d, %d)" % (diff, len(a), len(b)))

    for tag in sorted(orig.keys()):
        if tag in NOT_KEPT or tag in SKIP or (without_hinting and tag in HINTING):
            continue
        if tag not in new:
            problems.append("table %r is missing" % tag)
            continue
        if tag in BY_CONTENTS:
            reader = compare_tables.READERS.get(tag if tag != "EBDT" else "EBLC")
            a, b = reader(orig), reader(new)
            if a != b:
                problems.append("table %r differs: %s" % (tag, compare_tables.describe(a, b)))
            continue
        a = dump(orig, tag, through_native, without_hinting)
        b = dump(new, tag, through_native, without_hinting)
        if a != b:
            line, x, y = first_difference(a, b)
            problems.append("table %r differs at ttx line %d:\n    %s\n    %s" % (tag, line, x, y))
    for tag in sorted(new.keys()):
        if tag not in orig and tag != "GlyphOrder":
            problems.append("table %r was added" % tag)

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
