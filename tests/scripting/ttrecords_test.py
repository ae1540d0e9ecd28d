#!/usr/bin/python3
"""The TrueType record types TTGasp, TTVdmx, TTPoint and TTStem: their
constructors, fields, texts and refusals, and records bound to a font's
gasp and VDMX lists and to a glyph's stored TrueType points, which reach
their element on every access."""

import gc
import os
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import CXX, DEJAVU, assign, native, refused  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402

OUT_OF_RANGE = "List index is out of range"


class Gasp(unittest.TestCase):
    def test_constructors(self):
        g = KV.TTGasp()
        self.assertEqual((g.ppm, g.behavior), (0, 0))
        self.assertEqual(repr(g), "<TTGasp: 0, 0, Orphan>")
        g = KV.TTGasp(8.9, 70000)  # int() of each, low 16 bits kept
        self.assertEqual((g.ppm, g.behavior), (8, 70000 & 0xFFFF))
        copy = KV.TTGasp(g)
        copy.ppm = 9
        self.assertEqual((g.ppm, copy.ppm), (8, 9))
        del g
        gc.collect()
        self.assertEqual(copy.behavior, 70000 & 0xFFFF)  # either can die first
        refused(self, RuntimeError, "Gasp is expected in arg 1: TTGasp(TTGasp)", lambda: KV.TTGasp(KV.TTVdmx()))
        refused(self, RuntimeError, "Incorrect # of args to:\n TTGasp(void)\n TTGasp(TTGasp)",
                lambda: KV.TTGasp(1, 2, 3))
        with self.assertRaises(ValueError):
            KV.TTGasp("x", 1)  # the language's own conversion error

    def test_fields(self):
        g = KV.TTGasp()
        for value, stored in [(65535, 65535), (65536, 0), (-1, 65535), (True, 1)]:
            g.ppm = value
            self.assertEqual(g.ppm, stored)
        g.behavior = 10
        for bad in (3.0, "1", None, 2 ** 31):
            refused(self, TypeError, CXX, assign(g, "behavior", bad))
        self.assertEqual(g.behavior, 10)
        refused(self, RuntimeError, "class TTGasp has no attribute parent", assign(g, "parent", 1))
        with self.assertRaises(AttributeError) as e:
            g.parent
        self.assertEqual(str(e.exception), "parent")
        self.assertEqual(KV.TTGasp.__doc__, "TTGasp")
        self.assertEqual(type(g).__doc__, "TTGasp")
        self.assertIn("behavior", dir(g))


class Vdmx(unittest.TestCase):
    def test_vdmx(self):
        v = KV.TTVdmx()
        self.assertEqual((v.y_pel_height, v.y_max, v.y_min), (0, 0, 0))
        v.y_pel_height = -1
        v.y_min = -1
        v.y_max = 40000
        self.assertEqual((v.y_pel_height, v.y_min, v.y_max), (65535, -1, 40000 - 65536))
        self.assertEqual(repr(v), "<TTVdmx: PelHeight: 65535, Min: -1, Max: -25536, Orphan>")
        copy = KV.TTVdmx(v)
        copy.y_min = 5
        self.assertEqual((v.y_min, copy.y_min), (-1, 5))
        refused(self, RuntimeError, "Vdmx is expected in arg 1: TTVdmx(TTVdmx)", lambda: KV.TTVdmx(5))
        refused(self, RuntimeError, "Incorrect # of args to:\n TTVdmx(void)\n TTVdmx(TTVdmx)",
                lambda: KV.TTVdmx(1, 2))
        refused(self, TypeError, CXX, assign(v, "y_max", 1.0))
        refused(self, RuntimeError, "class TTVdmx has no attribute ymax", assign(v, "ymax", 1))
        with self.assertRaises(AttributeError):
            v.parent


class Point(unittest.TestCase):
    def test_point(self):
        p = KV.TTPoint()
        self.assertEqual((p.flag, p.x, p.y), (255, 32767, 32767))
        p.flag = 300
        p.x = 40000
        p.y = -64
        self.assertEqual((p.flag, p.x, p.y), (44, -25536, -64))
        self.assertEqual(repr(p), "<TTPoint: flags: 44, x: -25536, y: -64, Orphan>")
        p.x = 1
        self.assertEqual((p.x, p.y), (1, -64))  # one coordinate does not touch the other
        refused(self, RuntimeError, "Incorrect # of args to: TTPoint(void)", lambda: KV.TTPoint(p))
        refused(self, TypeError, CXX, assign(p, "flag", 1.5))
        refused(self, RuntimeError, "class TTPoint has no attribute z", assign(p, "z", 1))
        self.assertEqual(KV.TTPoint.__doc__, "TTPoint")  # the module function's
        doc = type(p).__doc__
        self.assertIn("TTPoint - class to represent TrueType points", doc)
        self.assertIn("All coordinates in TTPoint class are set in 10.6 fixed-point format", doc)
        self.assertIn("flag (integer) - point's flag (on-curve or off-curve)", doc)


class Stem(unittest.TestCase):
    def test_constructors(self):
        s = KV.TTStem(100, 1000)
        self.assertEqual([s.ppm2, s.ppm3, s.ppm4, s.ppm5, s.ppm6], [15, 25, 35, 45, 55])
        self.assertEqual(repr(s), "<TTStem: ppms: 15, 25, 35, 45, 55>")
        self.assertEqual((s.width, s.name), (100, ""))
        # ceil((2n - 1) * upm / (2 * width)) for widths that do not divide
        s = KV.TTStem(187, 2048)
        self.assertEqual([s.ppm2, s.ppm3, s.ppm4, s.ppm5, s.ppm6], [17, 28, 39, 50, 61])
        z = KV.TTStem(0, 1000)
        self.assertEqual([z.ppm2, z.ppm3, z.ppm4, z.ppm5, z.ppm6, z.width], [0] * 6)
        e = KV.TTStem()
        self.assertEqual([e.ppm2, e.ppm6, e.width, e.name], [0, 0, 0, ""])
        copy = KV.TTStem(s)
        copy.ppm2 = 1
        self.assertEqual((s.ppm2, copy.ppm2), (17, 1))
        refused(self, RuntimeError, "Stem is expected in arg 1: TTStem(TTStem)", lambda: KV.TTStem(KV.TTGasp()))
        refused(self, RuntimeError,
                "Incorrect # of args to:\n TTStem(void)\n TTStem(TTStem)\n TTStem(int width,int upm)",
                lambda: KV.TTStem(1, 2, 3))

    def test_fields(self):
        s = KV.TTStem()
        s.name = "x" * 70
        self.assertEqual(s.name, "x" * 63)
        s.name = "caf\u00e9"
        self.assertEqual(s.name, "caf\u00e9")
        s.name = "ab"
        self.assertEqual(s.name, "ab")  # nothing of the longer name stays behind
        refused(self, TypeError, CXX, assign(s, "name", 5))
        refused(self, TypeError, CXX, assign(s, "name", "\u4e00"))  # outside code page 1252
        s.width = 65535
        self.assertEqual(s.width, 65535)
        s.width = -1
        self.assertEqual(s.width, 65535)
        s.ppm3 = 40000
        self.assertEqual(s.ppm3, 40000 - 65536)
        refused(self, TypeError, CXX, assign(s, "ppm4", 2.0))
        refused(self, RuntimeError, "class TTStem has no attribute ppm7", assign(s, "ppm7", 1))
        with self.assertRaises(AttributeError):
            s.parent
        self.assertEqual(KV.TTStem.__doc__, "TTStem")
        self.assertEqual(type(s).__doc__, "TTStem")


class BoundRecords(unittest.TestCase):
    """Records handed out by the lists of a font and a glyph read from
    DejaVu Sans, checked against fontTools' reading of the original."""

    @classmethod
    def setUpClass(cls):
        cls.tt = TTFont(DEJAVU)

    def setUp(self):
        self.index = kvtest.add_font(native(DEJAVU, "dejavu"))
        self.font = kvtest.font(self.index)

    def tearDown(self):
        self.font = None
        gc.collect()
        kvtest.close_font(self.index)

    def test_gasp_and_vdmx(self):
        ti = self.font.ttinfo
        ranges = sorted(self.tt["gasp"].gaspRange.items())
        g = ti.gasp[0]
        self.assertEqual((g.ppm, g.behavior), ranges[0])
        self.assertEqual(repr(g), "<TTGasp: %d, %d, Reference>" % ranges[0])
        g.ppm = 7  # writes the font's record at once
        self.assertEqual(self.font.ttinfo.gasp[0].ppm, 7)
        copy = KV.TTGasp(g)
        self.assertEqual(repr(copy), "<TTGasp: 7, %d, Orphan>" % ranges[0][1])
        copy.ppm = 1
        self.assertEqual(g.ppm, 7)
        # a record whose element is gone refuses instead of reading freed storage
        late = ti.gasp[len(ranges) - 1]
        ti.gasp = [KV.TTGasp(9, 3)]
        self.assertEqual((g.ppm, g.behavior), (9, 3))
        for action in (lambda: late.ppm, lambda: repr(late), lambda: KV.TTGasp(late), assign(late, "ppm", 1)):
            refused(self, IndexError, OUT_OF_RANGE, action)
        ti.vdmx = [KV.TTVdmx(), KV.TTVdmx()]
        v, gone = ti.vdmx[0], ti.vdmx[1]
        del ti.vdmx[1]
        refused(self, IndexError, OUT_OF_RANGE, lambda: gone.y_max)
        v.y_pel_height = 12
        self.assertEqual(repr(v), "<TTVdmx: PelHeight: 12, Min: 0, Max: 0, Reference>")
        # a bound record keeps its TTInfo and so the font alive
        del ti
        self.font = None
        gc.collect()
        self.assertEqual(g.ppm, 9)

    def test_points(self):
        glyph = self.font["A"]
        coords = self.tt["glyf"]["A"].coordinates
        p = glyph.points[1]
        # the values the import stored, passed through unchanged
        self.assertEqual((p.x, p.y), tuple(coords[1]))
        self.assertEqual(p.flag & 1, self.tt["glyf"]["A"].flags[1] & 1)
        self.assertEqual(repr(p), '<TTPoint: flags: %d, x: %d, y: %d, Parent: "A">' % (p.flag, p.x, p.y))
        p.x = 640
        self.assertEqual(glyph.points[1].x, 640)
        last = glyph.points[len(coords) - 1]
        del glyph.points[0]
        refused(self, IndexError, OUT_OF_RANGE, lambda: last.flag)
        # the record keeps its glyph, which keeps its font
        del glyph
        self.font = None
        gc.collect()
        self.assertEqual(p.x, tuple(coords[2])[0])  # element 1 is the old point 2 now


if __name__ == "__main__":
    unittest.main()
