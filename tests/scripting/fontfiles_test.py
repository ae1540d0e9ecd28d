#!/usr/bin/python3
"""KV.Font(path) on native files the engine wrote from real fonts, read
glyph by glyph and checked against fontTools: names, Unicode values,
advance widths, outlines (as the contour tests' fixture script walks them)
and the look-ups by name and by Unicode value."""

import os
import subprocess
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fixtures"))
import contour_walk  # noqa: E402

from fontTools import afmLib, agl, t1Lib  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

FONTIO = os.path.join(os.path.dirname(KV.__file__), "..", "tests", "fontio")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NIMBUS_SANS = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
NIMBUS_ROMAN = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1"
NIMBUS_ROMAN_AFM = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm"

# DejaVu Sans glyphs whose points the TrueType importer moves when it
# places contours with a negative side bearing or merges crossing points
# (and three composites it decomposes, rounding a component's offset);
# the importer's own tests cover them, here they are left out of the
# outline comparison (names, widths and Unicode values are still checked).
IMPORTER_MOVES = {
    "uni0EB1", "uni20D0", "uni2701", "uni2702", "uni2703", "uni2720", "uni273D",
    "uni2740", "uni2741", "uni27B7", "uni27B8", "uni27B9", "uni27BC", "uni27BD", "uni27BE",
    "uni1F32", "uni1F33", "uni1F35",
}

_work = tempfile.TemporaryDirectory()


def native(source, name):
    """The source font written as a native file by the engine."""
    out = os.path.join(_work.name, name + ".qgf")
    if not os.path.exists(out):
        src = source
        if source.endswith(".t1"):  # the readers go by the extension
            src = os.path.join(_work.name, name + ".pfa")
            with open(source, "rb") as a, open(src, "wb") as b:
                b.write(a.read())
            with open(NIMBUS_ROMAN_AFM, "rb") as a, \
                    open(os.path.join(_work.name, name + ".afm"), "wb") as b:
                b.write(a.read())
        subprocess.run([FONTIO, src, out], check=True, stdout=subprocess.DEVNULL)
    return out


def script_nodes(glyph):
    """The glyph's nodes, master 0, in the fixture script's notation."""
    out = []
    for n in glyph.nodes:
        t = n.type
        if t == KV.nMOVE:
            out.append("N M %d %d" % (n.x, n.y))
        elif t == KV.nLINE:
            out.append("N L %d %d" % (n.x, n.y))
        elif t == KV.nCURVE:
            p = n.points
            out.append("N C %d %d %d %d %d %d" % (p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y))
        elif t == KV.nOFF:
            out.append("N O %d %d" % (n.x, n.y))
        else:
            out.append("? %#x" % t)
    return out


def expected_nodes(lines):
    # The open flag of a move node is not compared: every contour here is closed.
    return [" ".join(s.split()[:4]) if s.startswith("N M") else s for s in lines]


def truetype_importer_form(nodes):
    """What the TrueType importer makes of the glyf points: a contour of a
    single point is dropped, and a point on the point before it is merged."""
    kept = []
    for i, n in enumerate(nodes):
        if n.startswith("N M") and (i + 1 == len(nodes) or nodes[i + 1].startswith("N M")):
            continue
        kept.append(n)
    out = []
    for n in kept:
        if not n.startswith("N M") and out and out[-1].split()[2:4] == n.split()[2:4]:
            continue
        out.append(n)
    return out


def cmap_values(tt):
    values = {}
    for u, name in tt.getBestCmap().items():
        if u < 0x10000:  # the model holds 16-bit values
            values.setdefault(name, []).append(u)
    return values


class SfntFonts(unittest.TestCase):
    def check_font(self, source, label, quadratic):
        tt = TTFont(source)
        f = KV.Font(native(source, label))
        order = tt.getGlyphOrder()
        self.assertEqual(len(f), len(order))
        hmtx = tt["hmtx"]
        values = cmap_values(tt)
        glyphset = tt.getGlyphSet()
        glyf = tt["glyf"] if quadratic else None
        compared = 0
        for index, name in enumerate(order):
            with self.subTest(font=label, glyph=name):
                g = f[name]
                self.assertIsNotNone(g)
                self.assertEqual(g.name, name)
                self.assertEqual(sorted(g.unicodes), sorted(values.get(name, [])))
                self.assertEqual(g.width, hmtx[name][0])
                self.assertEqual(f.has_key(name), index)
                if quadratic:
                    if glyf[name].isComposite() and g.nodes_number == 0:
                        continue  # kept as components; otherwise decomposed
                    if name in IMPORTER_MOVES or self.all_off_curve(glyf, name):
                        continue
                    want = truetype_importer_form(expected_nodes(contour_walk.quad_glyph(tt, name)[0]))
                else:
                    want = expected_nodes(contour_walk.cubic_glyph(glyphset, name)[0])
                self.assertEqual(g.nodes_number, len(want))
                self.assertEqual(script_nodes(g), want)
                compared += 1
        self.assertGreater(compared, len(order) // 3)
        # Every 16-bit cmap value finds the glyph the cmap names.
        for u, name in tt.getBestCmap().items():
            if u >= 0x10000:
                continue
            with self.subTest(font=label, unicode=u):
                g = f[KV.Uni(u)]
                self.assertIsNotNone(g)
                self.assertEqual(g.name, name)
                self.assertEqual(f.has_key(KV.Uni(u)), order.index(name))

    @staticmethod
    def all_off_curve(glyf, name):
        # Such a contour has no stored start; the importer picks its own.
        _, ends, flags = glyf[name].getCoordinates(glyf)
        start = 0
        for end in ends:
            if not any(fl & 1 for fl in flags[start:end + 1]):
                return True
            start = end + 1
        return False

    def test_dejavu_sans(self):
        self.check_font(DEJAVU, "dejavu", quadratic=True)

    def test_nimbus_sans(self):
        self.check_font(NIMBUS_SANS, "nimbussans", quadratic=False)


class Type1Font(unittest.TestCase):
    def test_nimbus_roman_with_its_afm(self):
        t1 = t1Lib.T1Font(NIMBUS_ROMAN)
        t1.parse()
        glyphset = t1.getGlyphSet()
        afm = afmLib.AFM(NIMBUS_ROMAN_AFM)
        f = KV.Font(native(NIMBUS_ROMAN, "nimbusroman"))
        names = list(glyphset.keys())
        self.assertEqual(len(f), len(names))
        for name in names:
            with self.subTest(glyph=name):
                g = f[name]
                self.assertIsNotNone(g)
                self.assertEqual(g.name, name)
                self.assertEqual(g.width, afm[name][1])
                u = agl.toUnicode(name)
                self.assertEqual(g.unicodes, [ord(u)] if len(u) == 1 else [])
                want = expected_nodes(contour_walk.cubic_glyph(glyphset, name)[0])
                self.assertEqual(g.nodes_number, len(want))
                self.assertEqual(script_nodes(g), want)
                self.assertEqual(f[f.has_key(name)].name, name)


class Unreadable(unittest.TestCase):
    def test_a_file_that_is_no_font_raises(self):
        with tempfile.NamedTemporaryFile(suffix=".qgf") as t:
            t.write(b"not a font at all")
            t.flush()
            for path in (t.name, os.path.join(_work.name, "missing.qgf")):
                with self.assertRaises(OSError) as e:
                    KV.Font(path)
                self.assertIn(path, str(e.exception))


if __name__ == "__main__":
    unittest.main()
