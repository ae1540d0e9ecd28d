#!/usr/bin/python3
"""Writes a small QGF font file with struct, record by record, from the
format's tables (header, framing, font-level, multiple-master, glyph and
trailer records), independent of the program's own writer.

Usage: qgf_encode.py OUTPUT

The font: two masters on one axis ("Weight"), names, PostScript and TrueType
values, a glyph "A" as a glyph stream with hints, links, a component, kerning,
Unicode values, a note, a mark and an anchor; an empty slot; a glyph "B" as an
old-form group whose raw node buffer holds an off-curve point before a curve;
two trailing empty slots; a second font with one glyph; a chart state from
another program; the end markers.
"""
import struct
import sys


def num(v):
    """An integer in the Type 1 charstring number encoding."""
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 0xFF])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 0xFF])
    return b"\xff" + struct.pack(">i", v)


def nums(*values):
    return b"".join(num(v) for v in values)


def record(tag, payload=b""):
    if len(payload) < 65536:
        return struct.pack("<HH", tag, len(payload)) + payload
    return struct.pack("<HHH", tag | 0x8000, len(payload) & 0xFFFF, len(payload) >> 16) + payload


def short(tag, value):
    return record(tag, struct.pack("<H", value & 0xFFFF))


def text(tag, s):
    return record(tag, s.encode("cp1252"))


# Node codes of the outline body and the node types of the raw node buffer.
CODES = {"move": (0, 0x11, 1), "line": (1, 0x01, 1), "curve": (3, 0x23, 3), "off": (4, 0x41, 1)}


def outline(masters, nodes):
    """The outline body: masters, byte size, node count, then per node a code
    byte and point differences per point and master."""
    size = sum(2 + 4 * CODES[kind][2] * masters for kind, _ in nodes)
    out = nums(masters, size, len(nodes))
    prev = [(0, 0)] * masters
    for kind, points in nodes:
        code, _, count = CODES[kind]
        out += bytes([code])
        for j in range(count):
            for m in range(masters):
                x, y = points[j][m]
                out += nums(x - prev[m][0], y - prev[m][1])
                prev[m] = (x, y)
    return out


def node_buffer(masters, nodes):
    """The raw node buffer: a 16-bit header, then the points master by master."""
    out = b""
    for kind, points in nodes:
        _, header, count = CODES[kind]
        out += struct.pack("<H", header)
        for j in range(count):
            for m in range(masters):
                out += struct.pack("<hh", *points[j][m])
    return out


def master_info(ascender, snap_h):
    d = struct.pack("<6d", 0.001, 0, 0, 0.001, 0, 0)
    d += struct.pack("<i", 0)
    d += struct.pack("<14i", -12, 0, 500, 512, *([0] * 10))
    d += struct.pack("<10i", *([0] * 10))
    d += struct.pack("<14i", *([0] * 14))
    d += struct.pack("<10i", *([0] * 10))
    d += struct.pack("<d", 0.039625)
    d += struct.pack("<iiii", 7, 1, 100, 50)
    d += struct.pack("<12i", snap_h, *([0] * 11))
    d += struct.pack("<12i", 90, *([0] * 11))
    d += struct.pack("<4h", -20, -200, 900, 800)
    d += struct.pack("<iii", 0, 0, 500)
    d += struct.pack("<iiii", ascender, -200, 500, 700)
    assert len(d) == 400
    return d


def main(path):
    two = lambda x, y: [(x, y), (x + 10, y + 5)]  # a point in both masters
    f = bytearray()
    f += b"\x1aQZV" + b"10" + bytes([3, 0]) + struct.pack("<I", 44) + bytes(32)
    f += record(1) + record(4)
    f += record(10, bytes([1]) + num(0) + bytes([2]) + num(0x04050401) + bytes([3]) + num(77) + bytes([0]))

    # Encoding block.
    f += record(262)
    f += record(1500, struct.pack("<H", 65) + b"A")
    f += record(1500, struct.pack("<H", 66) + b"B")
    f += record(1500, struct.pack("<H", 0x2C6) + b"circumflex")
    f += short(1502, 1)
    f += record(518)

    # Font-level block.
    f += record(257)
    f += text(1026, "Vesper-Bold")
    f += short(1503, 2)
    f += record(1517, struct.pack("<2d", 1.0, 0.0))
    f += record(1044, struct.pack("<i", 4123456))
    f += text(1025, "Vesper Bold\r\n")
    f += text(1027, "Vesper")
    f += text(1037, "Copyright \xa9 2026")
    f += record(1056)  # an empty menu name reads as none
    f += short(1048, -1)
    f += record(1029, struct.pack("<d", -11.5))
    f += short(1030, -110)
    f += record(1118, bytes(range(2, 12)))
    f += record(1121, b"VSPR")
    f += short(1135, 1000)
    f += record(1068, nums(3, 0, 9, 2))  # glyph 9 does not exist
    f += record(1999, b"unknown")  # skipped
    f += short(1530, 4)
    f += short(1531, 0)
    f += short(1534, 1)
    f += short(1535, 1)
    f += short(1267, 0)  # no style flags: regular
    f += short(1057, 9)
    f += short(1060, 3)
    f += record(1262, bytes([0xB0, 0x01]))
    f += record(1265, struct.pack("<HHHH", 8, 2, 0xFFFF, 3))
    f += record(1264, bytes([81]) + num(880) + bytes([82]) + num(240) + bytes([50]))
    # Older stems: one horizontal with ppm2..5, no vertical; newer: its width,
    # a name and no sixth threshold.
    f += record(1268, nums(1, 20, 30, 40, 50, 0))
    f += record(1269, nums(1, 80) + bytes([3]) + b"bar" + nums(0, 0))
    f += record(2021, struct.pack("<4I", 1, 2, 3, 0x80000000))
    f += short(1272, 50)
    f += short(1274, 41)
    f += short(1275, 31)
    f += short(1604, 200)
    f += record(1273, nums(2, 1, 12, 1, 2, 13, -1))  # zone 2 is not below (4 + 0) / 2
    name_units = [ord(c) for c in "Vesper \u0160"]
    f += record(1138, nums(1, 1, 3, 1, 0x409, len(name_units), *name_units))
    f += record(1136, nums(0x1234, 300, 500, 0, 4, 700, 14)
                + b"Vesper Bold     " + bytes(range(8)) + b"VSPRBD" + bytes([3, 0xFE, 5]))
    f += short(2022, 1)
    f += text(2025, "font note")
    f += record(2014, struct.pack("<I", 0x4C545348) + b"\x00\x01\x02")
    feature = b"languagesystem DFLT dflt;\nfeature liga {\n  sub f i by f_i;\n} liga;\n"
    f += record(1276, feature)
    f += record(1277, b"caps: A B ")
    f += record(1277)
    f += record(513)

    # Multiple-master block.
    f += record(271)
    f += short(1513, 1)
    f += record(1514, b"Weight")
    f += record(1523, nums(2, 0, 0, 1000, 1000))
    f += record(1515, struct.pack("<4i", 2, 0, 0, 0))
    maps = [[0.0, 0.0] * 10 for _ in range(4)]
    maps[0][:4] = [200.0, 0.0, 800.0, 1.0]
    f += record(1516, b"".join(struct.pack("<20d", *m) for m in maps))
    f += text(1504, "Light")
    f += record(1505, struct.pack("<i4d", 1, 0.0, 0, 0, 0))
    f += text(1504, "Bold")
    f += record(1505, struct.pack("<i4d", 2, 1.0, 0, 0, 0))
    f += record(1247, struct.pack("<4d", 500.0, 0, 0, 0))
    f += record(1536, master_info(720, 80)[:399])  # wrong size: skipped, not counted
    f += record(1536, master_info(700, 80))
    f += record(1536, master_info(760, 84))
    f += record(527)

    f += record(1294, nums(1, 250, 0, 255, 10, 0))
    f += text(1066, "space")

    # Glyph 0: "A" as a glyph stream.
    nodes = [("move", [two(100, 0)]), ("line", [two(500, 0)]),
             ("curve", [two(300, 700), two(500, 300), two(400, 600)])]
    stream = bytes([1, 9, 7, 1])
    stream += bytes([1]) + nums(1) + b"A"
    stream += bytes([8]) + outline(2, nodes)
    stream += bytes([2]) + nums(600, 1000, 650, 1000)
    stream += bytes([3]) + nums(1, 0, 20, 5, 22, 0, 0)
    seac = nums(1) + b"".join(nums(10 * m, -5) + struct.pack("<dd", 1.0, 0.5) for m in range(2))
    bad = nums(-1) + b"".join(nums(0, 0) + struct.pack("<dd", 1.0, 1.0) for m in range(2))
    stream += bytes([5]) + nums(2) + seac + bad
    stream += bytes([6]) + nums(2, 2, -50, -60, 7, -10, -10)
    stream += bytes([15])
    f += record(2001, stream)
    f += record(2008, nums(1, 0, 20, 5, 22, 0, 0) + nums(1, 0, 3, 0))  # link to node 3: dropped
    f += record(2023, nums(40, 45))
    f += record(2010, struct.pack("<I", 0xC0000001))
    f += record(2027, struct.pack("<hh", 11, -12))
    f += record(1250, struct.pack("<HH", 0x41, 0x391))
    f += short(2012, 5)
    f += text(2017, "note of A")
    f += record(2018, nums(0, 1, 3) + b"top" + nums(300, -1, 700, -1) + nums(0, 0))
    f += record(2020, nums(1, 6, 8))
    f += record(2030, b"?")  # unknown extension: skipped

    f += record(2006)  # empty slot 1

    # Glyph 2: "B" as an old-form group with a raw node buffer.
    raw = [("move", [two(0, 0)]), ("off", [[(20000, 0), (20000, 10)]]),
           ("curve", [[(0, 100), (0, 110)], [(30000, 0), (30000, 20)], [(0, 50), (0, 60)]])]
    f += record(1236)
    f += short(1235, 2)
    f += text(1232, "B")
    f += record(1237, struct.pack("<hh", 520, 560))
    f += record(1238, node_buffer(2, raw))
    f += record(1231)

    f += record(2006) + record(2006)  # trailing empty slots

    # A second font: its encoding block and one glyph.
    f += record(268)
    f += record(1500, struct.pack("<H", 32) + b"space")
    f += short(1502, 0)
    f += record(518)
    f += record(1239)
    f += short(1235, 1)
    f += record(2002, outline(1, [("move", [[(0, 0)]]), ("line", [[(10, 10)]])]))
    f += record(2005, nums(333, 1000))
    f += text(1232, "second")
    f += record(1231)

    f += record(1742, bytes([1]) + num(3) + bytes([2]) + num(999) + bytes([3]) + num(999)
                + bytes([4]) + num(4) + bytes([0]))
    f += record(5) + record(2)
    with open(path, "wb") as out:
        out.write(f)


if __name__ == "__main__":
    main(sys.argv[1])
