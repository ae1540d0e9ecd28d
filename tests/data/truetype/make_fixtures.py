#!/usr/bin/python3
"""Builds the small TrueType fixtures of the table tests with fontTools.

  device.ttf  a subset of DejaVu Sans with 'hdmx', 'LTSH', 'VDMX', 'PCLT',
              'gasp' and a 'kern' table of a format 0 and a format 2 subtable
  bitmap.ttf  a subset of WenQuanYi Zen Hei Sharp whose strikes use every
              index format (1-5) and the image formats 1, 2, 5, 6 and 7, one
              strike with 2 bits per pixel, and an 'EBSC' table

usage: make_fixtures.py OUTPUT_DIR DEJAVU_SANS WQY_ZENHEI
  DEJAVU_SANS  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf (fonts-dejavu-core)
  WQY_ZENHEI   /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc (fonts-wqy-zenhei)
"""
import os
import struct
import sys

from fontTools import subset
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import E_B_D_T_, E_B_L_C_
from fontTools.ttLib.tables.BitmapGlyphMetrics import BigGlyphMetrics, SmallGlyphMetrics


def subset_font(path, number, text, keep_bitmaps=False):
    options = subset.Options()
    options.font_number = number
    options.drop_tables = ['GSUB', 'GPOS', 'GDEF', 'FFTM', 'BDF ', 'DSIG']
    options.layout_features = []
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.legacy_kern = True
    font = subset.load_font(path, options, lazy=False)
    s = subset.Subsetter(options)
    s.populate(text=text)
    s.subset(font)
    return font


def make_device(out, dejavu):
    font = subset_font(dejavu, 0, 'AVTaoyWe .,')
    order = font.getGlyphOrder()
    n = len(order)
    upm = font['head'].unitsPerEm
    hmtx = font['hmtx'].metrics
    hdmx = newTable('hdmx')
    hdmx.hdmx = {}
    for ppem in (9, 10, 12, 16, 255):
        hdmx.hdmx[ppem] = {g: min(255, (hmtx[g][0] * ppem + upm // 2) // upm) for g in order}
    font['hdmx'] = hdmx
    ltsh = newTable('LTSH')
    ltsh.version = 0
    ltsh.yPels = {g: (i * 7) % 50 + 1 for i, g in enumerate(order)}
    font['LTSH'] = ltsh
    vdmx = newTable('VDMX')
    vdmx.version = 1
    vdmx.ratRanges = [
        {'bCharSet': 1, 'xRatio': 1, 'yStartRatio': 1, 'yEndRatio': 1, 'groupIndex': 0},
        {'bCharSet': 0, 'xRatio': 0, 'yStartRatio': 0, 'yEndRatio': 0, 'groupIndex': 0},
    ]
    # One group: ots-sanitize misreads the offsets of any group after the first.
    vdmx.groups = [{h: (h, -h // 4) for h in range(8, 14)}]
    vdmx.numRecs, vdmx.numRatios = len(vdmx.groups), len(vdmx.ratRanges)
    font['VDMX'] = vdmx
    # fontTools keeps 'PCLT' as bytes.
    pclt = newTable('PCLT')
    pclt.data = (struct.pack('>LLHHHHHH', 0x00010000, 0x80000000, 1139, 1120, 0, 0x1000, 1493, 0) +
                 b'DejaVu Sans     ' + bytes([0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFE]) +
                 b'DVS000' + struct.pack('>bbBB', 0, 0, 64, 0))
    font['PCLT'] = pclt
    # kern: the subset's format 0 pairs, then a format 2 subtable that only
    # its header survives in this program (written after the format 0 one).
    kern = font['kern']
    raw = kern.kernTables[0]
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_unkown
    body = struct.pack('>HHHH', 2, 8, 0, 0) + b'\0' * 8  # rowWidth, offsets (empty classes)
    sub = KernTable_format_unkown(2)
    sub.data = struct.pack('>HHH', 0, 6 + len(body), 0x0201) + body
    kern.kernTables = [raw, sub]
    font.save(os.path.join(out, 'device.ttf'))


def pixel_rows(glyph, depth, m):
    data = glyph.imageData
    bits = m.width * depth
    fmt = int(type(glyph).__name__.rsplit('_', 1)[1])
    stride = (bits + 7) // 8 if fmt in (1, 6) else None
    rows = []
    for r in range(m.height):
        start = r * stride * 8 if stride else r * bits
        rows.append([1 if b >> 3 < len(data) and data[b >> 3] & (0x80 >> (b & 7)) else 0
                     for b in range(start, start + bits)])
    return rows


def pack(rows, byte_aligned):
    out, acc, nbits = bytearray(), 0, 0
    for row in rows:
        for bit in row:
            acc = (acc << 1) | bit
            nbits += 1
            if nbits == 8:
                out.append(acc)
                acc, nbits = 0, 0
        if byte_aligned and nbits:
            out.append(acc << (8 - nbits))
            acc, nbits = 0, 0
    if nbits:
        out.append(acc << (8 - nbits))
    return bytes(out)


def widen(rows, depth):
    """1-bit rows as rows of `depth` bits per pixel (set pixels at full value)."""
    return [[b for bit in row for b in [bit] * depth] for row in rows]


def small(m):
    s = SmallGlyphMetrics()
    s.height, s.width = m.height, m.width
    s.BearingX, s.BearingY, s.Advance = m.horiBearingX, m.horiBearingY, m.horiAdvance
    return s


def make_bitmap(out, zenhei):
    font = subset_font(zenhei, 2, 'AgQ中文字体')
    eblc, ebdt = font['EBLC'], font['EBDT']
    # Decode every glyph of the first five strikes to pixel rows.
    strikes = []
    for strike, data in list(zip(eblc.strikes, ebdt.strikeData))[:5]:
        depth = strike.bitmapSizeTable.bitDepth
        glyphs = {name: (g.metrics, pixel_rows(g, depth, g.metrics)) for name, g in data.items()}
        strikes.append((strike, glyphs))
    # index format, image format of each strike
    plan = [(1, 7), (3, 1), (4, 6), (1, 2), (5, 5)]
    new_strikes, new_data = [], []
    for (strike, glyphs), (index_format, image_format) in zip(strikes, plan):
        new_strikes.append(strike)
        data = {}
        subs = []
        for sub in strike.indexSubTables:
            names = list(sub.names)
            if image_format == 5:
                # Fixed-size data: the glyphs of a subtable share their metrics.
                metrics = {}
                for n in names:
                    m = glyphs[n][0]
                    metrics.setdefault((m.height, m.width, m.horiBearingX, m.horiBearingY,
                                        m.horiAdvance), []).append(n)
                groups = list(metrics.values())
            else:
                groups = [names]
            for group in groups:
                cls = getattr(E_B_L_C_, 'eblc_index_sub_table_%d' % index_format)
                new = cls(None, font)
                new.indexFormat, new.imageFormat = index_format, image_format
                new.names = group
                if index_format in (2, 5):
                    m = BigGlyphMetrics()
                    for k, v in vars(glyphs[group[0]][0]).items():
                        setattr(m, k, v)
                    new.metrics = m
                    new.imageSize = max(len(pack(glyphs[n][1], False)) for n in group)
                subs.append(new)
                for n in group:
                    m, rows = glyphs[n]
                    g = getattr(E_B_D_T_, 'ebdt_bitmap_format_%d' % image_format)(None, font)
                    if image_format in (1, 2):
                        g.metrics = small(m)
                    elif image_format in (6, 7):
                        g.metrics = m
                    g.imageData = pack(rows, image_format in (1, 6))
                    data[n] = g
        strike.indexSubTables = subs
        new_data.append(data)
    # A strike of 2 bits per pixel made from the first one (index 3, image 1).
    base, glyphs = strikes[0]
    two = E_B_L_C_.Strike()
    two.bitmapSizeTable = E_B_L_C_.BitmapSizeTable()
    for k, v in vars(base.bitmapSizeTable).items():
        setattr(two.bitmapSizeTable, k, v)
    two.bitmapSizeTable.bitDepth = 2
    data = {}
    two.indexSubTables = []
    for sub in base.indexSubTables:
        new = E_B_L_C_.eblc_index_sub_table_3(None, font)
        new.indexFormat, new.imageFormat = 3, 1
        new.names = list(sub.names)
        two.indexSubTables.append(new)
        for n in new.names:
            m, rows = glyphs[n]
            g = E_B_D_T_.ebdt_bitmap_format_1(None, font)
            g.metrics = small(m)
            g.imageData = pack(widen(rows, 2), True)
            data[n] = g
    new_strikes.append(two)
    new_data.append(data)
    eblc.strikes, ebdt.strikeData = new_strikes, new_data
    # fontTools keeps 'EBSC' as bytes: one scale record for 24 ppem from 12.
    def line(m):
        return struct.pack('>bbBbbbbbbbbb', m.ascender, m.descender, m.widthMax,
                           m.caretSlopeNumerator, m.caretSlopeDenominator, m.caretOffset,
                           m.minOriginSB, m.minAdvanceSB, m.maxBeforeBL, m.minAfterBL,
                           m.pad1, m.pad2)
    size = base.bitmapSizeTable
    ebsc = newTable('EBSC')
    ebsc.data = (struct.pack('>LL', 0x00020000, 1) + line(size.hori) + line(size.vert) +
                 bytes([24, 24, size.ppemX, size.ppemY]))
    font['EBSC'] = ebsc
    font.save(os.path.join(out, 'bitmap.ttf'))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit('usage: make_fixtures.py OUTPUT_DIR DEJAVU_SANS WQY_ZENHEI')
    make_device(sys.argv[1], sys.argv[2])
    make_bitmap(sys.argv[1], sys.argv[3])
