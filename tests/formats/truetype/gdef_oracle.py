#!/usr/bin/python3
"""fontTools' reading of a font's 'GDEF' table, its composites' first
component flags and its character map kind, one fact a line; and the
fixtures of the GDEF tests.

usage: gdef_oracle.py read FILE [FONTNUMBER] [scale1000]
       gdef_oracle.py make KIND SOURCE TARGET

read:
  count N                   number of glyphs
  class G C                 GlyphClassDef: glyph G has class C (C > 0)
  attach G P X Y            AttachList: glyph G, point P at (X, Y) in font units
  caret G V P               LigCaretList: glyph G, caret at V, point P (-1 none)
  compflags G F             composite G: its first component's flags & 0x0104,
                            and 0x0200 when some component has it
  cmap KIND                 symbol, mac or other: the subtable the import takes

Points are fontTools' glyph coordinates (a composite resolved), moved right
by the glyph's left side bearing minus its xMin and scaled to the font's
units per em; point count is the origin, point count + 1 the advance.

make KIND: 'gdef' writes SOURCE with one contour of 'o' starting at an
off-curve point and a GDEF table of every form the tests check; 'symbol'
keeps only a (3,0) subtable; 'mac' only (1,0).
"""
import math
import struct
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4


def rnd(v):
    return math.ceil(v - 0.5)


def scaled(v, fileUpm, fontUpm):
    # The import's integer scaling of outline points (half away from zero).
    if fileUpm == fontUpm:
        return v
    if v >= 0:
        return (v * fontUpm + fileUpm // 2) // fileUpm
    return -((fileUpm // 2 - v * fontUpm) // fileUpm)


def read(path, number, scale1000):
    font = TTFont(path, fontNumber=number)
    order = font.getGlyphOrder()
    print("count", len(order))
    fileUpm = font["head"].unitsPerEm
    fontUpm = 1000 if scale1000 else fileUpm
    gid = {n: i for i, n in enumerate(order)}

    def points(name):
        if "glyf" not in font:
            return None
        glyf = font["glyf"]
        g = glyf[name]
        coords, _, _ = g.getCoordinates(glyf)
        adv, lsb = font["hmtx"][name]
        xmin = getattr(g, "xMin", 0) if g.numberOfContours != 0 else 0
        pts = [(scaled(x - xmin + lsb, fileUpm, fontUpm), scaled(y, fileUpm, fontUpm))
               for x, y in coords]
        return pts, rnd(adv * fontUpm / fileUpm)

    if "GDEF" in font:
        gdef = font["GDEF"].table
        if gdef.GlyphClassDef:
            for name, cls in gdef.GlyphClassDef.classDefs.items():
                if cls and name in gid:
                    print("class", gid[name], cls)
        if gdef.AttachList:
            al = gdef.AttachList
            for name, ap in zip(al.Coverage.glyphs, al.AttachPoint):
                pts = points(name)
                for p in ap.PointIndex:
                    x, y = 0, 0
                    if pts is not None:
                        coords, adv = pts
                        if p < len(coords):
                            x, y = coords[p]
                        elif p == len(coords) + 1:
                            x = adv
                    print("attach", gid[name], p, x, y)
        if gdef.LigCaretList:
            lcl = gdef.LigCaretList
            for name, lg in zip(lcl.Coverage.glyphs, lcl.LigGlyph):
                for cv in lg.CaretValue:
                    if cv.Format == 2:
                        pts = points(name)
                        p = cv.CaretValuePoint
                        x = pts[0][p][0] if pts and p < len(pts[0]) else 0
                        print("caret", gid[name], x, p)
                    else:
                        print("caret", gid[name], rnd(cv.Coordinate * fontUpm / fileUpm), -1)

    if "glyf" in font:
        # The raw bytes: fontTools keeps WE_HAVE_INSTRUCTIONS in the glyph,
        # not in the component.
        raw = font.reader["glyf"]
        loca = font["loca"]
        for i, name in enumerate(order):
            start, end = loca[i], loca[i + 1]
            if end - start < 12:
                continue
            contours = struct.unpack(">h", raw[start:start + 2])[0]
            if contours >= 0:
                continue
            flags = struct.unpack(">H", raw[start + 10:start + 12])[0]
            # USE_MY_METRICS of any component marks the composite.
            metrics = 0
            pos, more = start + 10, True
            while more and pos + 4 <= end:
                f = struct.unpack(">H", raw[pos:pos + 2])[0]
                metrics |= f & 0x0200
                pos += 4 + (4 if f & 0x0001 else 2)
                pos += 2 if f & 0x0008 else 4 if f & 0x0040 else 8 if f & 0x0080 else 0
                more = bool(f & 0x0020)
            print("compflags", i, (flags & 0x0104) | metrics)

    ids = [(t.platformID, t.platEncID) for t in font["cmap"].tables] if "cmap" in font else []
    if (3, 1) in ids:
        kind = "other"
    elif (3, 0) in ids:
        kind = "symbol"
    elif any(i in ids for i in [(3, 2), (3, 3), (3, 4), (3, 5)] + [(0, e) for e in range(5)]):
        kind = "other"
    else:
        kind = "mac"  # a Macintosh subtable, or none at all
    print("cmap", kind)


def u16(*values):
    return b"".join(struct.pack(">H", v & 0xFFFF) for v in values)


def make_gdef(font):
    order = font.getGlyphOrder()
    gid = {n: i for i, n in enumerate(order)}
    n = len(order)
    glyf = font["glyf"]

    # 'o' starts its first contour at an off-curve point.
    o = glyf["o"]
    end = o.endPtsOfContours[0]
    first_off = next(i for i in range(end + 1) if not (o.flags[i] & 1))
    idx = list(range(first_off, end + 1)) + list(range(0, first_off)) + \
        list(range(end + 1, len(o.coordinates)))
    o.coordinates = type(o.coordinates)([o.coordinates[i] for i in idx])
    o.flags = type(o.flags)([o.flags[i] for i in idx])

    def npoints(name):
        return len(glyf[name].getCoordinates(glyf)[0])

    # Class definition, format 1: from the second-to-last glyph, five
    # values: only two glyphs exist to take them.
    classdef = u16(1, n - 2, 5, 1, 2, 3, 1, 2)
    # Attachment points: 'o' (points 0, 3 and its phantom points), 'A'
    # (its last point) and the composite 'Aacute' (a point of its accent).
    att = [("A", [npoints("A") - 1]), ("Aacute", [1, npoints("Aacute") - 2]),
           ("o", [0, 3, npoints("o"), npoints("o") + 1])]
    att.sort(key=lambda a: gid[a[0]])
    cov = u16(1, len(att), *[gid[a[0]] for a in att])
    pts_tables = [u16(len(p), *p) for _, p in att]
    head_len = 4 + 2 * len(att)
    offs, at = [], head_len + len(cov)
    for t in pts_tables:
        offs.append(at)
        at += len(t)
    attach = u16(head_len, len(att), *offs) + cov + b"".join(pts_tables)
    # Ligature carets: 'f' gets all three caret formats (the third with a
    # device table), 'o' a caret on a point.
    ligs = [("f", [u16(1, 300), u16(2, 2), u16(3, -150, 6) + u16(9, 10, 1, 0)]),
            ("o", [u16(2, 3)])]
    ligs.sort(key=lambda a: gid[a[0]])
    cov = u16(1, len(ligs), *[gid[a[0]] for a in ligs])
    lig_tables = []
    for _, carets in ligs:
        hl = 2 + 2 * len(carets)
        co, a = [], hl
        for c in carets:
            co.append(a)
            a += len(c)
        lig_tables.append(u16(len(carets), *co) + b"".join(carets))
    head_len = 4 + 2 * len(ligs)
    offs, at = [], head_len + len(cov)
    for t in lig_tables:
        offs.append(at)
        at += len(t)
    ligcaret = u16(head_len, len(ligs), *offs) + cov + b"".join(lig_tables)

    header = 12
    data = u16(1, 0, header, header + len(classdef), header + len(classdef) + len(attach), 0)
    data += classdef + attach + ligcaret
    table = newTable("GDEF")
    table.decompile(data, font)
    font["GDEF"] = table


def make(kind, source, target):
    font = TTFont(source)
    if kind == "gdef":
        make_gdef(font)
    else:
        cmap = font["cmap"]
        uni = cmap.getBestCmap()
        if kind == "symbol":
            t = cmap_format_4(4)
            t.platformID, t.platEncID, t.language = 3, 0, 0
            t.cmap = {0xF000 + c: g for c, g in uni.items() if c < 0x100}
            cmap.tables = [t]
        else:
            cmap.tables = [s for s in cmap.tables if (s.platformID, s.platEncID) == (1, 0)]
            assert cmap.tables
    font.save(target)


def main():
    if sys.argv[1] == "read":
        number = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3].isdigit() else 0
        read(sys.argv[2], number, "scale1000" in sys.argv)
    elif sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4])


main()
