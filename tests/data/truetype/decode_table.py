#!/usr/bin/python3
"""Decodes one TrueType table with fontTools and prints it as plain lines.

usage: decode_table.py TAG FILE [NUM_GLYPHS]

FILE holds the table's bytes alone. Output by tag:
  cmap  'sub PLATFORM ENCODING FORMAT' then 'CODE GLYPH' per mapped code
  name  'rec PLATFORM ENCODING LANGUAGE NAMEID HEXBYTES'
  kern  'sub COVERAGE' then 'LEFT RIGHT VALUE' per pair
  OS/2  'FIELD VALUE'
  hdmx  'PPEM MAXWIDTH W0 W1 ...'
  VDMX  'ratio CHARSET X YSTART YEND' then 'HEIGHT YMAX YMIN' of its group
"""
import sys

from fontTools.ttLib import TTFont, newTable

tag, path = sys.argv[1], sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 else 65536
data = open(path, 'rb').read()
font = TTFont()
font.setGlyphOrder(['g%d' % i for i in range(count)])
maxp = newTable('maxp')
maxp.numGlyphs = count
font['maxp'] = maxp
table = newTable(tag)
table.decompile(data, font)
gid = lambda name: int(name[1:])
if tag == 'cmap':
    for sub in table.tables:
        print('sub', sub.platformID, sub.platEncID, sub.format)
        for code, name in sorted(sub.cmap.items()):
            print(code, gid(name))
elif tag == 'name':
    for r in table.names:
        print('rec', r.platformID, r.platEncID, r.langID, r.nameID, bytes(r.string).hex() or '-')
elif tag == 'kern':
    for sub in table.kernTables:
        print('sub', getattr(sub, 'coverage', 'format%d' % sub.format))
        for (l, r), v in sorted((tuple(map(gid, k)), v) for k, v in getattr(sub, 'kernTable', {}).items()):
            print(l, r, v)
elif tag == 'OS/2':
    for k, v in sorted(vars(table).items()):
        if k == 'panose':
            v = ','.join(str(x) for x in vars(v).values())
        print(k, v)
elif tag == 'hdmx':
    for ppem, widths in sorted(table.hdmx.items()):
        print(ppem, max(widths.values()) if widths else 0,
              ' '.join(str(widths['g%d' % i]) for i in range(count)))
elif tag == 'VDMX':
    for r in table.ratRanges:
        print('ratio', r['bCharSet'], r['xRatio'], r['yStartRatio'], r['yEndRatio'])
        for h, (hi, lo) in sorted(table.groups[r['groupIndex']].items()):
            print(h, hi, lo)
