#!/usr/bin/python3
"""Writes the converter's template Mac file data/dummy.bin (the converter's
"files" folder is data/).

A MacBinary II file whose resource fork holds what the converter copies
from it: the placeholder bitmap font 'NFNT' 1024 (advances of 6 pixels for
every code, a box as the missing glyph), and the Finder resources of the
printer font files it writes ('BND_' 256, 'FREF' 256, the owner 'KVDG' 0 and
the six icons of id 256).

Usage: make_dummy_bin.py OUTPUT
"""
import struct
import sys


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def nfnt():
    ascent, descent = 7, 2
    height = ascent + descent
    box_w = 5
    rows = []
    for y in range(height):
        if y in (0, height - 3):
            bits = 0b11111
        elif y < height - 3:
            bits = 0b10001
        else:
            bits = 0
        rows.append(bits << (16 - box_w))
    image = b"".join(struct.pack(">H", r) for r in rows)
    image_words = len(image) // 2
    loc = [0] * 256 + [0, box_w]
    ow = [(0 << 8) | 6] * 256 + [(0 << 8) | 6, 0xFFFF]
    header = struct.pack(">13h", -0x7000 + 0, 0, 255, 6, 0, -descent, box_w, height,
                         image_words + 263, ascent, descent, 0, 1)
    header = struct.pack(">H", 0x9000) + header[2:]
    return (header + image + struct.pack(">258H", *loc) + struct.pack(">258H", *ow))


def icon_bits(size):
    """A page with a folded corner: bitmap and mask, one bit per pixel."""
    rows, mask = [], []
    for y in range(size):
        r = m = 0
        for x in range(size):
            inside = size // 8 <= x < size - size // 8 and y < size - 1
            edge = inside and (x in (size // 8, size - size // 8 - 1) or y in (0, size - 2))
            if inside:
                m |= 1 << (size - 1 - x)
            if edge:
                r |= 1 << (size - 1 - x)
        rows.append(r)
        mask.append(m)
    fmt = ">%dH" % size if size == 16 else ">%dI" % size
    return struct.pack(fmt, *rows) + struct.pack(fmt, *mask)


def color_icon(size, depth):
    bits = icon_bits(size)
    per_row = size // 8
    out = bytearray()
    ink = 0xF if depth == 4 else 0xFF
    for y in range(size):
        row = int.from_bytes(bits[y * per_row:(y + 1) * per_row], "big")
        vals = [ink if row >> (size - 1 - x) & 1 else 0 for x in range(size)]
        if depth == 4:
            out += bytes((vals[i] << 4) | vals[i + 1] for i in range(0, size, 2))
        else:
            out += bytes(vals)
    return bytes(out)


def resources():
    bndl = (b"KVDG" + struct.pack(">h", 0) + struct.pack(">h", 1) +
            b"ICN#" + struct.pack(">hhh", 0, 0, 256) +
            b"FREF" + struct.pack(">hhh", 0, 0, 256))
    return [
        (b"BND_", 256, bndl),
        (b"FREF", 256, b"LWFN" + struct.pack(">h", 0) + b"\x00"),
        (b"ICN#", 256, icon_bits(32)),
        (b"KVDG", 0, b"Korvane Pelmarond printer font"),
        (b"NFNT", 1024, nfnt()),
        (b"icl4", 256, color_icon(32, 4)),
        (b"icl8", 256, color_icon(32, 8)),
        (b"ics#", 256, icon_bits(16)),
        (b"ics4", 256, color_icon(16, 4)),
        (b"ics8", 256, color_icon(16, 8)),
    ]


def resource_fork(res):
    data = bytearray()
    offsets = []
    for _, _, d in res:
        offsets.append(len(data))
        data += struct.pack(">I", len(d)) + d
    types = []
    for t, i, d in res:
        if not types or types[-1][0] != t:
            types.append((t, []))
        types[-1][1].append(i)
    type_list = struct.pack(">h", len(types) - 1)
    refs = bytearray()
    ref_start = 2 + 8 * len(types)
    k = 0
    for t, ids in types:
        type_list += t + struct.pack(">hH", len(ids) - 1, ref_start + len(refs))
        for i in ids:
            refs += struct.pack(">hHI", i, 0xFFFF, offsets[k]) + b"\0\0\0\0"
            k += 1
    map_body = type_list + refs
    map_len = 28 + len(map_body)
    data_start = 256
    header = struct.pack(">IIII", data_start, data_start + len(data), len(data), map_len)
    rmap = header + b"\0" * 4 + b"\0\0" + b"\0\0" + struct.pack(">HH", 28, map_len) + map_body
    return header + b"\0" * (256 - 16) + bytes(data) + rmap


def macbinary(name, ftype, creator, fork):
    h = bytearray(128)
    h[1] = len(name)
    h[2:2 + len(name)] = name
    h[65:69] = ftype
    h[69:73] = creator
    struct.pack_into(">II", h, 83, 0, len(fork))
    struct.pack_into(">II", h, 91, 0xB4000000, 0xB4000000)
    h[122] = 129
    h[123] = 129
    struct.pack_into(">H", h, 124, crc16(bytes(h[:124])))
    pad = (-len(fork)) % 128
    return bytes(h) + fork + b"\0" * pad


def main():
    out = sys.argv[1]
    fork = resource_fork(resources())
    with open(out, "wb") as f:
        f.write(macbinary(b"dummy", b"rsrc", b"RSED", fork))


if __name__ == "__main__":
    main()
