#!/usr/bin/python3
"""Generates the converter's template Mac file, data/dummy.bin.

The file is a MacBinary II file without a data fork whose resource fork holds
what the converter copies into the printer font files and suitcases it makes:

  'BND_' 256   the bundle of printer font files (stored under this type so
               that the template itself is no application; the converter
               adds it as 'BNDL')
  'FREF' 256   the file reference of the type 'LWFN'
  'KVDG' 0     the owner resource of the creator 'KVDG'
  'ICN#', 'icl4', 'icl8', 'ics#', 'ics4', 'ics8' 256
               the printer font icon in black and white, 16 and 256 colours,
               large and small, drawn here (a page with a folded corner and
               the letter "a")
  'NFNT' 1024  a bitmap font in Apple's 'NFNT' layout, DejaVu Sans rendered at
               13 pixels (the converter's placeholder strike size), for the
               codes 32 to 255 in Mac OS Roman

Nothing of the program is used: the layouts are written here field by field.
The output depends only on the font file and Pillow's FreeType rendering.

Run:  /usr/bin/python3 scripts/gen/make_dummy_bin.py [--out PATH] [--check]
  --check  regenerates into memory and compares with the committed file;
           exit status 1 when they differ.
"""
import argparse
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # fonts-dejavu-core
STRIKE_SIZE = 13
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "data", "dummy.bin")


# ---- Icons ----

def icon_pixels(size):
    """The icon as rows of 0 (outside), 1 (paper), 2 (outline), 3 (letter)."""
    s = size
    fold = s // 4
    left, right, top, bottom = s // 8, s - s // 8 - 1, 0, s - 1
    px = [[0] * s for _ in range(s)]
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:  # cut corner
                continue
            edge = (x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top or
                    (x == right - fold and y <= top + fold) or (y == top + fold and x >= right - fold))
            px[y][x] = 2 if edge else 1
    # The letter: a bowl and a stem, in proportion to the size.
    cx, cy, r = s // 2 - s // 16, s * 5 // 8, max(2, s * 3 // 16)
    for y in range(s):
        for x in range(s):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if px[y][x] == 1 and r - max(1, s // 16) <= d <= r:
                px[y][x] = 3
    stem = cx + r
    for y in range(cy - r, cy + r + 1):
        for dx in range(max(1, s // 16)):
            if 0 <= y < s and px[y][stem - dx] == 1:
                px[y][stem - dx] = 3
    return px


def bits(rows):
    out = bytearray()
    for row in rows:
        for i in range(0, len(row), 8):
            byte = 0
            for b, v in enumerate(row[i:i + 8]):
                if v:
                    byte |= 0x80 >> b
            out.append(byte)
    return bytes(out)


def icon_list(size):
    px = icon_pixels(size)
    icon = [[1 if v >= 2 else 0 for v in row] for row in px]
    mask = [[1 if v else 0 for v in row] for row in px]
    return bits(icon) + bits(mask)


def colour_icon(size, depth):
    px = icon_pixels(size)
    # Mac OS standard palettes: outside and paper white, outline black, the
    # letter blue (4 bits: 0, 15, 6; 8 bits: 0, 255, 210).
    colours = {4: (0, 0, 15, 6), 8: (0, 0, 255, 210)}[depth]
    out = bytearray()
    for row in px:
        values = [colours[v] for v in row]
        if depth == 8:
            out += bytes(values)
        else:
            for i in range(0, len(values), 2):
                out.append(values[i] << 4 | values[i + 1])
    return bytes(out)


# ---- The bitmap font ----

def nfnt():
    font = ImageFont.truetype(FONT, STRIKE_SIZE)
    ascent, descent = font.getmetrics()
    first, last = 32, 255
    glyphs = []
    for code in range(first, last + 1):
        ch = bytes([code]).decode("mac_roman")
        if code == 0x7F or not ch.isprintable() and ch != " ":
            glyphs.append(None)
            continue
        advance = int(round(font.getlength(ch)))
        l, t, r, b = font.getbbox(ch, anchor="ls")
        if r <= l:
            glyphs.append((advance, 0, []))
            continue
        img = Image.new("1", (r - l, ascent + descent), 0)
        ImageDraw.Draw(img).text((-l, ascent), ch, font=font, fill=1, anchor="ls")
        cols = [[img.getpixel((x, y)) for y in range(ascent + descent)] for x in range(r - l)]
        glyphs.append((advance, l, cols))
    # The missing-character glyph: an open box from the cap height to the
    # baseline.
    h = ascent + descent
    box_w = max(4, STRIKE_SIZE // 2)
    top, bottom = 2, ascent - 1
    box = [[1 if top <= y <= bottom and (x in (0, box_w - 1) or y in (top, bottom)) else 0
            for y in range(h)] for x in range(box_w)]
    glyphs.append((box_w + 1, 0, box))
    kern_max = min(min((g[1] for g in glyphs if g and g[2]), default=0), 0)
    width_total = sum(len(g[2]) for g in glyphs if g)
    row_words = (width_total + 15) // 16
    rows = [[0] * (row_words * 16) for _ in range(h)]
    loc, ow = [], []
    x = 0
    for g in glyphs:
        loc.append(x)
        if g is None:
            ow.append(0xFFFF)
            continue
        advance, l, cols = g
        for cx, col in enumerate(cols):
            for y, v in enumerate(col):
                rows[y][x + cx] = v
        x += len(cols)
        ow.append(((l - kern_max) & 0xFF) << 8 | (advance & 0xFF))
    loc.append(x)
    ow.append(0xFFFF)
    wid_max = max(g[0] for g in glyphs if g)
    rect_width = max((g[1] - kern_max) + len(g[2]) for g in glyphs if g)
    image = bits(rows)
    header_words = 13
    ow_start = header_words * 2 + len(image) + 2 * len(loc)
    header = struct.pack(">HHHHhhHHHHHHH", 0x9000, first, last, wid_max, kern_max,
                         -descent, rect_width, h, (ow_start - 16) // 2, ascent, descent, 0, row_words)
    return (header + image + b"".join(struct.pack(">H", v) for v in loc) +
            b"".join(struct.pack(">H", v) for v in ow))


# ---- Resource fork and MacBinary ----

def resource_fork(resources):
    """resources: list of (type bytes, id, data), written in (type, id) order."""
    resources = sorted(resources, key=lambda r: (struct.unpack(">i", r[0])[0], r[1] & 0xFFFF))
    data = bytearray()
    offsets = []
    for _, _, body in resources:
        offsets.append(len(data))
        data += struct.pack(">I", len(body)) + body
    types = []
    for t, rid, _ in resources:
        if not types or types[-1][0] != t:
            types.append((t, []))
        types[-1][1].append(rid)
    type_list = bytearray(struct.pack(">H", len(types) - 1))
    refs = bytearray()
    ref_start = 2 + 8 * len(types)
    index = 0
    for t, ids in types:
        type_list += t + struct.pack(">HH", len(ids) - 1, ref_start + len(refs))
        for rid in ids:
            refs += struct.pack(">hHI", rid, 0xFFFF, offsets[index] & 0xFFFFFF) + b"\0\0\0\0"
            index += 1
    data_offset = 256
    map_body = type_list + refs
    map_length = 28 + len(map_body)
    map_offset = data_offset + len(data)
    header = struct.pack(">IIII", data_offset, map_offset, len(data), map_length)
    resource_map = header + b"\0" * 4 + b"\0\0" + b"\0\0" + struct.pack(">HH", 28, map_length) + map_body
    return header + b"\0" * (data_offset - 16) + bytes(data) + resource_map


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def macbinary(name, file_type, creator, fork):
    h = bytearray(128)
    h[1] = len(name)
    h[2:2 + len(name)] = name
    h[65:69] = file_type
    h[69:73] = creator
    struct.pack_into(">II", h, 83, 0, len(fork))
    # A fixed date (2000-01-01 00:00) so that the file is reproducible.
    struct.pack_into(">II", h, 91, 3029529600, 3029529600)
    h[122] = 129
    h[123] = 129
    struct.pack_into(">H", h, 124, crc16(bytes(h[:124])))
    padded = fork + b"\0" * (-len(fork) % 128)
    return bytes(h) + padded


def build():
    bundle = (b"KVDG" + struct.pack(">hH", 0, 1) +
              b"ICN#" + struct.pack(">Hhh", 0, 0, 256) +
              b"FREF" + struct.pack(">Hhh", 0, 0, 256))
    fref = b"LWFN" + struct.pack(">h", 0) + b"\0"
    owner = b"\x14Korvane printer font"
    resources = [
        (b"BND_", 256, bundle),
        (b"FREF", 256, fref),
        (b"KVDG", 0, owner),
        (b"ICN#", 256, icon_list(32)),
        (b"icl4", 256, colour_icon(32, 4)),
        (b"icl8", 256, colour_icon(32, 8)),
        (b"ics#", 256, icon_list(16)),
        (b"ics4", 256, colour_icon(16, 4)),
        (b"ics8", 256, colour_icon(16, 8)),
        (b"NFNT", 1024, nfnt()),
    ]
    return macbinary(b"dummy", b"rsrc", b"KVDG", resource_fork(resources))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    data = build()
    if args.check:
        try:
            with open(args.out, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        print("dummy.bin is up to date" if same else "dummy.bin differs from its generator")
        return 0 if same else 1
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
