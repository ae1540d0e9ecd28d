#!/usr/bin/python3
"""Compares the contents of TrueType tables of two fonts as fontTools reads them.

usage: compare_tables.py ORIGINAL[#N] COPY TABLE...

ORIGINAL may name font N of a collection as path#N. Tables: cmap, name, OS/2,
kern, hdmx, LTSH, VDMX, gasp, PCLT, EBLC (strikes and bitmaps, EBDT included),
EBSC. Each table is reduced to what the TrueType tables of this program keep:
 - cmap: the mapping of every subtable whose platform/encoding pair and format
   the program handles (pairs of the platform and encoding list, formats 0, 2,
   4, 6 and 12), compared as code -> glyph mappings;
 - name: the records as (platform, encoding, language, name ID, bytes);
 - OS/2: every field of versions 0 to 2 (the version itself as written: 5 and
   up become 4);
 - kern: the format 0 pairs of every subtable with its coverage;
 - bitmaps: per strike (ppem, depth) the horizontal line metrics and per glyph
   its horizontal metrics and pixel rows.
Prints the differences and exits 1 when there are any.
"""
import sys

from fontTools.ttLib import TTFont

PAIRS = set([(0, e) for e in range(4)] + [(1, e) for e in range(33)] +
            [(2, e) for e in range(3)] + [(3, e) for e in (0, 1, 2, 3, 4, 5, 6, 10)])
FORMATS = (0, 2, 4, 6, 12)


def open_font(spec):
    path, _, number = spec.partition('#')
    return TTFont(path, fontNumber=int(number) if number else -1, lazy=False)


def cmap(font):
    out = {}
    for sub in font['cmap'].tables:
        key = (sub.platformID, sub.platEncID)
        if key in PAIRS and sub.format in FORMATS and key not in out:
            out[key] = {c: font.getGlyphID(g) for c, g in sub.cmap.items()}
    return out


def name(font):
    return sorted((r.platformID, r.platEncID, r.langID, r.nameID, bytes(r.string))
                  for r in font['name'].names if r.platformID <= 16)


OS2_FIELDS = ('xAvgCharWidth usWeightClass usWidthClass fsType ySubscriptXSize ySubscriptYSize '
              'ySubscriptXOffset ySubscriptYOffset ySuperscriptXSize ySuperscriptYSize '
              'ySuperscriptXOffset ySuperscriptYOffset yStrikeoutSize yStrikeoutPosition '
              'sFamilyClass ulUnicodeRange1 ulUnicodeRange2 ulUnicodeRange3 ulUnicodeRange4 '
              'achVendID fsSelection usFirstCharIndex usLastCharIndex sTypoAscender '
              'sTypoDescender sTypoLineGap usWinAscent usWinDescent').split()
OS2_V1 = ['ulCodePageRange1', 'ulCodePageRange2']
OS2_V2 = ['sxHeight', 'sCapHeight', 'usDefaultChar', 'usBreakChar', 'usMaxContext']


def os2(font):
    t = font['OS/2']
    fields = OS2_FIELDS + (OS2_V1 if t.version >= 1 else []) + (OS2_V2 if t.version >= 2 else [])
    out = {f: getattr(t, f) for f in fields}
    out['version'] = min(t.version, 4)
    out['panose'] = sorted(vars(t.panose).items())
    return out


def kern(font):
    return [(s.coverage, sorted(s.kernTable.items())) for s in font['kern'].kernTables
            if s.format == 0]


def hdmx(font):
    return {ppem: dict(widths) for ppem, widths in font['hdmx'].hdmx.items()}


def ltsh(font):
    return dict(font['LTSH'].yPels)


def vdmx(font):
    t = font['VDMX']
    return sorted((r['bCharSet'], r['xRatio'], r['yStartRatio'], r['yEndRatio'],
                   sorted(t.groups[r['groupIndex']].items())) for r in t.ratRanges)


def gasp(font):
    return sorted(font['gasp'].gaspRange.items())


def pclt(font):
    return bytes(font['PCLT'].compile(font))


def line(m):
    return sorted(vars(m).items())


def pixel_rows(glyph, depth, m):
    """The rows of a glyph as bit strings of exactly width x depth bits."""
    data = glyph.imageData
    bits = m.width * depth
    fmt = int(type(glyph).__name__.rsplit('_', 1)[1])
    stride = (bits + 7) // 8 if fmt in (1, 6) else None
    rows = []
    for r in range(m.height):
        start = r * stride * 8 if stride else r * bits
        row = ''
        for b in range(start, start + bits):
            byte = data[b >> 3] if (b >> 3) < len(data) else 0
            row += '1' if byte & (0x80 >> (b & 7)) else '0'
        rows.append(row)
    return rows


def bitmaps(font):
    eblc, ebdt = font['EBLC'], font['EBDT']
    out = {}
    for strike, data in zip(eblc.strikes, ebdt.strikeData):
        size = strike.bitmapSizeTable
        depth = size.bitDepth
        index_metrics = {}
        for sub in strike.indexSubTables:
            if hasattr(sub, 'metrics'):
                for g in sub.names:
                    index_metrics[g] = sub.metrics
        glyphs = {}
        for gname, glyph in data.items():
            m = getattr(glyph, 'metrics', None) or index_metrics.get(gname)
            if m is None:
                continue
            hm = (m.height, m.width, m.horiBearingX if hasattr(m, 'horiBearingX') else m.BearingX,
                  m.horiBearingY if hasattr(m, 'horiBearingY') else m.BearingY,
                  m.horiAdvance if hasattr(m, 'horiAdvance') else m.Advance)
            if m.height and m.width:
                rows = pixel_rows(glyph, depth, m)
            else:
                rows = []
                hm = (0, 0, 0, 0, hm[4])
            glyphs[font.getGlyphID(gname)] = (hm, rows)
        out[(size.ppemY, depth)] = (line(size.hori), sorted(glyphs.items()))
    return out


def ebsc(font):
    return bytes(font['EBSC'].compile(font))


READERS = {'cmap': cmap, 'name': name, 'OS/2': os2, 'kern': kern, 'hdmx': hdmx, 'LTSH': ltsh,
           'VDMX': vdmx, 'gasp': gasp, 'PCLT': pclt, 'EBLC': bitmaps, 'EBSC': ebsc}


def describe(a, b, path=''):
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b), key=repr):
            if k not in a or k not in b:
                return f'{path}/{k!r}: only in {"copy" if k in b else "original"}'
            if a[k] != b[k]:
                return describe(a[k], b[k], f'{path}/{k!r}')
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                return describe(x, y, f'{path}[{i}]')
    return f'{path}: {repr(a)[:300]} != {repr(b)[:300]}'


def main():
    original, copy = open_font(sys.argv[1]), open_font(sys.argv[2])
    failed = False
    for tag in sys.argv[3:]:
        if tag not in original:
            if tag in copy:
                print(f'{tag}: only in the copy')
                failed = True
            continue
        if tag not in copy:
            print(f'{tag}: missing in the copy')
            failed = True
            continue
        a, b = READERS[tag](original), READERS[tag](copy)
        if a != b:
            print(f'{tag}: {describe(a, b)}')
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
