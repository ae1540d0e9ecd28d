#!/usr/bin/python3
"""Makes the small TrueType fixtures of the font container and glyph tests.

tiny.ttf is a valid font (simple, offset, point-matched and mirrored
composite glyphs, own and standard 'post' names, vertical metrics); every
other file is tiny.ttf (or a font built beside it) broken in one way.
Run from this folder; the files are kept in the repository.
"""
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def square(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def triangle():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.qCurveTo((300, 700), (500, 0))
    pen.closePath()
    return pen.glyph()


def component(name, x=0, y=0, transform=None, xy=True, points=None):
    c = GlyphComponent()
    c.glyphName = name
    c.flags = 0
    if xy:
        c.x, c.y = x, y
    else:
        c.firstPt, c.secondPt = points
    if transform:
        c.transform = transform
    return c


def composite(components):
    g = Glyph()
    g.numberOfContours = -1
    g.components = components
    return g


def build(glyphs, order, name="tiny.ttf", vertical=True):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x61 + i: n for i, n in enumerate(order[1:4])})
    fb.setupGlyf(glyphs)
    metrics = {n: (600, 0) for n in order}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Tiny", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    if vertical:
        fb.setupVerticalMetrics({n: (1000 if i else 900, 100) for i, n in enumerate(order)})
        fb.setupVerticalHeader(ascent=500, descent=-500)
    return fb.font


def tiny():
    order = [".notdef", "a", "Delta", "glyph.own", "b", "c", "d"]
    glyphs = {
        ".notdef": square(50, 0, 450, 700),
        "a": triangle(),
        "Delta": square(0, 0, 10, 10),
        "glyph.own": square(10, 20, 30, 40),
        "b": composite([component("a", 20, 30), component("Delta", 300, 0)]),
        # a mirrored copy: the contour direction must be reversed
        "c": composite([component("a", 600, 0, transform=[[-1, 0], [0, 1]])]),
        # point matching: a's point 0 on top of Delta's point 2
        "d": composite([component("a"), component("Delta", xy=False, points=(0, 2))]),
    }
    return build(glyphs, order)


def save(font, path, recalc=True):
    font.recalcBBoxes = recalc
    font.save(path)


def directory(data):
    num = struct.unpack(">H", data[4:6])[0]
    entries = {}
    for i in range(num):
        off = 12 + 16 * i
        tag = data[off:off + 4].decode("latin-1")
        entries[tag] = off
    return entries


def patched(data, at, fmt, value):
    b = bytearray(data)
    struct.pack_into(fmt, b, at, value)
    return bytes(b)


def sfnt(tables):
    """A font file of raw tables {tag: bytes}, directory in tag order."""
    tags = sorted(tables, key=lambda t: t.encode("latin-1"))
    n = len(tags)
    power = 1
    while power * 2 <= n:
        power *= 2
    head = struct.pack(">IHHHH", 0x00010000, n, 16 * power, power.bit_length() - 1, 16 * n - 16 * power)
    offset = 12 + 16 * n
    entries, body = b"", b""
    for tag in tags:
        data = tables[tag]
        padded = data + bytes((4 - len(data) % 4) % 4)
        csum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        entries += tag.encode("latin-1") + struct.pack(">III", csum, offset + len(body), len(data))
        body += padded
    return head + entries + body


def raw_tables(path):
    font = TTFont(path)
    return {tag: font.reader[tag] for tag in font.reader.keys()}


def main():
    font = tiny()
    save(font, "tiny.ttf")
    data = open("tiny.ttf", "rb").read()
    d = directory(data)

    # The directory announces more entries than the file holds.
    open("truncated_directory.ttf", "wb").write(data[:12 + 16 * 2])
    # No 'maxp' entry: not a font.
    b = bytearray(data)
    b[d["maxp"]:d["maxp"] + 4] = b"maxq"
    open("no_maxp.ttf", "wb").write(bytes(b))
    # numTables 0 and 1025.
    open("zero_tables.ttf", "wb").write(patched(data, 4, ">H", 0))
    open("too_many_tables.ttf", "wb").write(patched(data, 4, ">H", 1025))
    # 'glyf' claims more bytes than the file has.
    open("table_past_end.ttf", "wb").write(
        patched(data, d["glyf"] + 12, ">I", len(data) + 4096))
    # 'glyf' starts past the end of the file.
    open("table_offset_past_end.ttf", "wb").write(
        patched(data, d["glyf"] + 8, ">I", len(data) + 64))

    # Extra tables: Apple bitmap data, a private native font, a skipped
    # entry, an AAT table and a table of no known kind.
    tables = raw_tables("tiny.ttf")
    tables["bdat"] = bytes([0, 2, 0, 0]) + bytes(range(20))
    tables["KVQG"] = bytes((i * 31) & 0xFF for i in range(10000))
    tables[";abc"] = b"skip me"
    tables["mort"] = bytes([0, 1, 0, 0, 0, 0, 0, 0])
    tables["zzzz"] = b"12345"
    open("extras.ttf", "wb").write(sfnt(tables))

    # Composites that refer to each other: e -> f -> e.
    f = tiny()
    glyf = f["glyf"]
    glyf["b"] = composite([component("c", 0, 0)])
    glyf["c"] = composite([component("b", 10, 0)])
    for name in ("b", "c"):
        g = glyf[name]
        g.xMin, g.yMin, g.xMax, g.yMax = 0, 0, 100, 100
    save(f, "looping_composites.ttf", recalc=False)

    # A chain of 40 composites, each holding the one before.
    order = [".notdef", "a"] + ["chain%d" % i for i in range(40)]
    glyphs = {".notdef": square(50, 0, 450, 700), "a": triangle()}
    prev = "a"
    for i in range(40):
        glyphs["chain%d" % i] = composite([component(prev, 1, 0)])
        prev = "chain%d" % i
    save(build(glyphs, order, vertical=False), "deep_composites.ttf")

    # A simple glyph whose contour ends fall back (5 then 3).
    f = tiny()
    raw = struct.pack(">hhhhh", 2, 0, 0, 10, 10) + struct.pack(">HH", 5, 3) + struct.pack(">H", 0)
    raw += bytes([1] * 6) + bytes(6) + bytes(6)
    g = Glyph(raw)
    f["glyf"].glyphs["glyph.own"] = g
    save(f, "bad_contour_ends.ttf", recalc=False)

    # 'loca' points past the end of 'glyf'.
    data2 = open("tiny.ttf", "rb").read()
    d2 = directory(data2)
    loca_off, loca_len = struct.unpack(">II", data2[d2["loca"] + 8:d2["loca"] + 16])
    glyf_len = struct.unpack(">I", data2[d2["glyf"] + 12:d2["glyf"] + 16])[0]
    head_off = struct.unpack(">I", data2[d2["head"] + 8:d2["head"] + 12])[0]
    long_format = struct.unpack(">h", data2[head_off + 50:head_off + 52])[0] == 1
    b = bytearray(data2)
    count = loca_len // (4 if long_format else 2)
    # glyph 2 starts far beyond the table
    if long_format:
        for i in (2, 3):
            struct.pack_into(">I", b, loca_off + 4 * i, glyf_len + 4000 + i * 4)
    else:
        for i in (2, 3):
            struct.pack_into(">H", b, loca_off + 2 * i, (glyf_len + 4000) // 2 + i * 2)
    assert count > 3
    open("loca_past_glyf.ttf", "wb").write(bytes(b))

    # 'post' 2.0 whose glyph 3 names string 40, of which there is one.
    f = tiny()
    save(f, "post_bad_index.ttf")
    data3 = open("post_bad_index.ttf", "rb").read()
    d3 = directory(data3)
    post_off = struct.unpack(">I", data3[d3["post"] + 8:d3["post"] + 12])[0]
    assert struct.unpack(">I", data3[post_off:post_off + 4])[0] == 0x00020000
    b = bytearray(data3)
    struct.pack_into(">H", b, post_off + 34 + 2 * 3, 258 + 40)
    # the table checksum no longer matters to the reader
    open("post_bad_index.ttf", "wb").write(bytes(b))


if __name__ == "__main__":
    main()
