#!/usr/bin/python3
"""The Font methods from scripts: New and Open, native saving read back and
generated as TrueType (ots-sanitize, fontTools), AFM and INF files (fontTools'
afmLib), reencoding, glyph look-up and generation, design axes and
instances of a multiple-master font."""

import gc
import os
import subprocess
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import DEJAVU, NAME_TABLE, NIMBUS_ROMAN, NIMBUS_ROMAN_AFM, NIMBUS_SANS, generate, native, refused, work_file  # noqa: E402

from fontTools import afmLib  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402


def xs(glyph, m=0):
    return [p.x for n in glyph.nodes for p in n.Layer(m)]


def ys(glyph, m=0):
    return [p.y for n in glyph.nodes for p in n.Layer(m)]


class NewOpenSave(unittest.TestCase):
    def test_new_and_open(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        a = f["A"]
        self.assertEqual(f.Open(NIMBUS_SANS), 0)  # not a native file: nothing changes
        self.assertEqual(f.family_name, "Nimbus Sans")
        self.assertEqual(a.name, "A")
        asc = f.ascender
        self.assertIsNone(f.New())
        self.assertEqual(len(f), 0)
        self.assertIsNone(f.family_name)
        self.assertEqual(len(asc), 0)  # views of the old font are detached
        refused(self, RuntimeError, "The glyph of this object was deleted or its font closed", lambda: a.name)
        self.assertEqual(f.Open(native(DEJAVU, "dejavu")), 1)
        self.assertEqual(f.family_name, "DejaVu Sans")
        self.assertEqual(f["A"].name, "A")
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.New()", lambda: f.New(1))
        refused(self, RuntimeError, "String is expected in arg 1:\n  Font.Open(string filename)", lambda: f.Open(5))
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.Open(string filename)", lambda: f.Open())
        refused(self, RuntimeError, "String is expected in arg 1:\n  Font.Save(string filename)", lambda: f.Save(5))

    def test_new_on_an_open_font(self):
        index = kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
        try:
            f = kvtest.font(index)
            count = len(f)
            glyphs, ascender = f.glyphs, f.ascender
            self.assertEqual(len(glyphs), count)
            f.New()
            self.assertEqual(len(f), 0)
            self.assertEqual(len(glyphs), 0)
            self.assertEqual(len(ascender), 0)
            self.assertEqual(len(kvtest.font(index)), count)  # the editor's font stays
            self.assertEqual(kvtest.font(index).family_name, "Nimbus Sans")
            f.family_name = "Mine"
            self.assertEqual(kvtest.font(index).family_name, "Nimbus Sans")
            del f
            gc.collect()
            self.assertEqual(len(kvtest.font(index)), count)
        finally:
            kvtest.close_font(index)

    def test_views_after_the_font_closed(self):
        index = kvtest.add_font(native(NIMBUS_SANS, "nimbussans"))
        f = kvtest.font(index)
        a = f["A"]
        a.kerning.append(KV.KerningPair(f.has_key("V"), -60))
        pair = a.kerning[len(a.kerning) - 1]
        values = pair.values
        ascender, blues, wv, enc = f.ascender, f.blue_values[0], f.weight_vector, f.encoding
        self.assertEqual((pair.value, values[0], ascender[0] > 0), (-60, -60, True))
        kvtest.close_font(index)
        gone = "The font of this object was closed"
        for read in (lambda: ascender[0], lambda: wv[0], lambda: len(enc), lambda: f.family_name):
            refused(self, RuntimeError, gone, read)
        glyph_gone = "The glyph of this object was deleted or its font closed"
        for read in (lambda: pair.key, lambda: values[0], lambda: a.kerning):
            refused(self, RuntimeError, glyph_gone, read)
        del f, a, pair, values, ascender, blues, wv, enc
        gc.collect()

    def test_save_round_trip_and_generation(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        f["copyright"].name = "copyright.alt"
        node = f["A"].nodes[0]
        x, y = node.x, node.y
        f["A"].nodes[0].x = x + 17  # in place
        f["A"].width = 1500
        f.truetypetables.append(KV.TrueTypeTable("ZKVT", b"\x00korvane\x01", 9))
        f.fontnames.append(KV.NameRecord(300, 3, 1, 0x409, "Scripted record"))
        path = work_file("saved.qgf")
        self.assertEqual(f.Save(path), 1)
        g = KV.Font(path)
        self.assertIsNotNone(g["copyright.alt"])
        self.assertIsNone(g["copyright"])
        self.assertEqual(g["A"].width, 1500)
        self.assertEqual((g["A"].nodes[0].x, g["A"].nodes[0].y), (x + 17, y))
        self.assertEqual([(t.tag, t.value) for t in g.truetypetables if t.tag == "ZKVT"],
                         [("ZKVT", b"\x00korvane\x01")])
        self.assertIn((300, "Scripted record"), [(r.nid, r.name) for r in g.fontnames])
        ttf = work_file("saved.ttf")
        generate(path, ttf, "TTIStoreTables=1")  # the font's custom tables go out too
        subprocess.run(["ots-sanitize", ttf], check=True, stdout=subprocess.DEVNULL)
        tt = TTFont(ttf)
        self.assertIn("copyright.alt", tt.getGlyphOrder())
        self.assertEqual(tt["hmtx"]["A"][0], 1500)
        coords = tt["glyf"]["A"].getCoordinates(tt["glyf"])[0]
        self.assertIn((x + 17, y), list(coords))
        self.assertEqual(tt.reader["ZKVT"], b"\x00korvane\x01")
        self.assertEqual(tt["name"].getName(300, 3, 1, 0x409).toUnicode(), "Scripted record")
        # ttx itself lists the table and dumps the record.
        listing = subprocess.run(["ttx", "-l", ttf], check=True, capture_output=True, text=True).stdout
        self.assertRegex(listing, r"ZKVT\s+0x[0-9A-Fa-f]+\s+9\s")
        dump = work_file("saved.name.ttx")
        subprocess.run(["ttx", "-q", "-t", "name", "-o", dump, ttf], check=True)
        with open(dump, encoding="utf-8") as t:
            self.assertRegex(t.read(), r'nameID="300" platformID="3" platEncID="1" langID="0x409">\s*Scripted record')

    def test_save_refuses_6400_glyphs(self):
        path = work_file("keep.qgf")
        small = KV.Font()
        small[-1] = KV.Glyph()
        self.assertEqual(small.Save(path), 1)
        with open(path, "rb") as t:
            before = t.read()
        f = KV.Font()
        g = KV.Glyph()
        for _ in range(6399):
            f[-1] = g
        self.assertEqual(f.Save(work_file("6399.qgf")), 1)
        f[-1] = g
        refused(self, RuntimeError, "Korvane cannot save or export a font containing more than 6400 glyphs\n"
                "The font has 6400 glyphs; a font of 6400 glyphs or more is not saved or generated.\n",
                lambda: f.Save(path))
        with open(path, "rb") as t:
            self.assertEqual(t.read(), before)
        self.assertEqual(small.Save(work_file("no/such/dir.qgf")), 0)


class MetricsFiles(unittest.TestCase):
    def test_save_afm_of_nimbus_roman(self):
        f = KV.Font(native(NIMBUS_ROMAN, "nimbusroman"))
        path = work_file("roman.afm")
        self.assertIsNone(f.SaveAFM(path))
        ours = afmLib.AFM(path)
        urw = afmLib.AFM(NIMBUS_ROMAN_AFM)
        for i in range(len(f)):
            g = f[i]
            if g is None or not g.name or g.name not in urw._chars or g.name not in ours._chars:
                continue
            with self.subTest(glyph=g.name):
                self.assertEqual(ours[g.name][1], g.width)
        self.assertEqual(ours._kerning, urw._kerning)
        self.assertEqual(ours.FontBBox, urw.FontBBox)
        self.assertEqual(ours.FontName, urw.FontName)
        self.assertTrue(os.path.exists(work_file("roman.inf")))

    def test_inf_path_and_write_errors(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        folder = work_file("dotted.dir")
        os.makedirs(folder, exist_ok=True)
        f.SaveAFM(os.path.join(folder, "plain"))
        self.assertTrue(os.path.exists(os.path.join(folder, "plain")))
        self.assertTrue(os.path.exists(os.path.join(folder, "plain.inf")))
        self.assertFalse(os.path.exists(work_file("dotted.inf")))
        with open(os.path.join(folder, "plain.inf"), encoding="cp1252") as t:
            self.assertIn("FontName", t.read())
        missing = work_file("no/such/x.afm")
        refused(self, RuntimeError, "Cannot write the file %s" % missing, lambda: f.SaveAFM(missing))
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.SaveAFM(string filename)", lambda: f.SaveAFM())

    def test_open_afm(self):
        f = KV.Font(native(NIMBUS_ROMAN, "nimbusroman"))
        urw = afmLib.AFM(NIMBUS_ROMAN_AFM)
        widths = {f[i].name: f[i].width for i in range(len(f))}
        self.assertNotEqual(f.OpenAFM(work_file("missing.afm"), 1), 0)
        self.assertEqual({f[i].name: f[i].width for i in range(len(f))}, widths)
        for name in ("A", "B", "o"):
            f[name].width = 5
        self.assertEqual(f.OpenAFM(NIMBUS_ROMAN_AFM, 1, 0), 0)
        for name in ("A", "B", "o"):
            self.assertEqual(f[name].width, urw[name][1])
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.OpenAFM(string filename, int mode)",
                lambda: f.OpenAFM(NIMBUS_ROMAN_AFM))
        refused(self, RuntimeError, "String is expected in arg 1:\n  Font.OpenAFM(string filename, int mode)",
                lambda: f.OpenAFM(1, 1))


class Reencoding(unittest.TestCase):
    def font(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        self.assertEqual(f.encoding[ord("a")].name, "a")
        return f

    def test_style_one_swaps(self):
        f = self.font()
        a, b = f["a"], f["b"]
        e = KV.Encoding(f.encoding)
        e[ord("a")].name = "b"
        e[ord("b")].name = None  # the cell of b asks for nothing
        self.assertEqual(f.Reencode(e, 1), 1)
        self.assertEqual((a.name, b.name), ("b", "a"))
        self.assertEqual(f.has_key("b"), f.has_key(KV.Uni(ord("a"))))

    def test_style_zero_renames_the_other(self):
        f = self.font()
        a, b = f["a"], f["b"]
        e = KV.Encoding(f.encoding)
        e[ord("a")].name = "b"
        e[ord("b")].name = None
        self.assertEqual(f.Reencode(e), 1)
        self.assertEqual(a.name, "b")
        self.assertNotIn(b.name, ("a", "b"))
        self.assertEqual(f.FindGlyph(b.name), f.has_key(KV.Uni(ord("b"))))
        self.assertEqual(sum(1 for i in range(len(f)) if f[i].name == b.name), 1)
        refused(self, RuntimeError, "Encoding is expected in arg 1:\n  Font.Reencode(Encoding E)",
                lambda: f.Reencode(5))
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.Reencode(Encoding E)\n"
                "  Font.Reencode(Encoding E, integer style)", lambda: f.Reencode())


class LookUpAndGeneration(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        kvtest.load_name_table(NAME_TABLE)

    def test_find_glyph(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        self.assertEqual(f.FindGlyph(65.5), f.has_key("A"))
        self.assertEqual(f.FindGlyph(KV.Uni(66)), f.has_key("B"))
        self.assertEqual(f.FindGlyph("no such"), -1)
        refused(self, RuntimeError, "String, integer or Uni is expected in arg 1:\n  Font.FindGlyph(string name)\n"
                "  Font.FindGlyph(integer unicode)\n  Font.FindGlyph(Uni uncode)", lambda: f.FindGlyph(None))

    def test_generate_glyph(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        n = len(f)
        g = f.GenerateGlyph("A.alt")
        self.assertEqual(g.name, "A.alt")
        self.assertIsNone(g.parent)
        self.assertEqual(xs(g), xs(f["A"]))
        self.assertEqual(len(f), n)
        c = f.GenerateGlyph("A+acute=Aacute.new")
        self.assertEqual(c.name, "Aacute.new")
        self.assertIsNone(f.GenerateGlyph("nothing_here"))
        refused(self, RuntimeError, "String is expected in arg 1:\n  Font.GenerateGlyph(string name)",
                lambda: f.GenerateGlyph(1))

    def test_generate_unicodes_and_names(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        f.modified = 0
        a = f["A"]
        a.unicodes = []
        f.GenerateUnicode()
        self.assertEqual(a.unicodes, [65])
        self.assertEqual(f.modified, 1)
        f.GenerateNames(1)
        self.assertEqual(a.name, "A")
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.GenerateUnicode()",
                lambda: f.GenerateUnicode(1, 2))


class Axes(unittest.TestCase):
    def test_define_and_delete(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        self.assertEqual(f.DefineAxis("Weight"), 1)
        self.assertEqual(f["A"].layers_number, 2)
        self.assertEqual(f.DefineAxis("Width", "Width"), 1)
        self.assertEqual(f["A"].layers_number, 4)
        self.assertEqual(f.DefineAxis("Optical", "OpticalSize", "Op"), 2)
        self.assertEqual(f.axis[2], ("Optical", "Op", "OpticalSize"))
        self.assertEqual(f.DefineAxis("Serif"), 4)
        self.assertEqual({f[i].layers_number for i in range(len(f))}, {16})
        self.assertEqual(f.DefineAxis("Fifth"), -1)
        self.assertEqual(f["A"].layers_number, 16)
        self.assertEqual(len(f.weight_vector), 16)
        self.assertEqual(f.DeleteAxis(3, 0.5), 1)
        self.assertEqual({f[i].layers_number for i in range(len(f))}, {8})
        self.assertEqual(len(f.axis), 3)
        for _ in range(3):
            self.assertEqual(f.DeleteAxis(0), 1)
        self.assertEqual(f["A"].layers_number, 1)
        self.assertEqual(f.DeleteAxis(0), 0)
        refused(self, RuntimeError, "String is expected in arg 2:\n  Font.DefineAxis(string name, string type)",
                lambda: f.DefineAxis("x", 1))
        refused(self, RuntimeError, "string is expected in arg 3:\n"
                "  Font.DefineAxis(string name, string type, string short_name)", lambda: f.DefineAxis("x", "y", 1))
        refused(self, RuntimeError, "Incorrect # of args to:\n  Font.DeleteAxis(integer index)\n"
                "  Font.DeleteAxis(integer index, float blend_position)", lambda: f.DeleteAxis())
        self.assertEqual(f["A"].layers_number, 1)  # the refusals changed nothing

    def two_master_font(self):
        """A native two-master font: master 1 of every glyph moved."""
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        f.DefineAxis("Weight")
        for name in ("A", "O"):
            for n in f[name].nodes:
                n.Shift(KV.Point(100, 40), 1)
        path = work_file("twomasters.qgf")
        self.assertEqual(f.Save(path), 1)
        return KV.Font(path)

    def test_instances(self):
        f = self.two_master_font()
        self.assertEqual(len(f.weight_vector), 2)
        refused(self, RuntimeError, "Incorrect parameters passed to:\n  Font.GenerateInstance(WeightVector vector)",
                lambda: f.GenerateInstance(KV.WeightVector()))
        refused(self, RuntimeError, "WeightVector is expected in arg 1:\n  Font.GenerateInstance(WeightVector vector)",
                lambda: f.GenerateInstance(5))
        w = KV.WeightVector(f.weight_vector)
        w[0] = 0.5
        w[1] = 0.5
        i = f.GenerateInstance(w)
        self.assertIsNot(i, f)
        self.assertEqual(i["A"].layers_number, 1)
        self.assertEqual(f["A"].layers_number, 2)
        want = [(a + b) / 2 for a, b in zip(xs(f["A"], 0), xs(f["A"], 1))]
        self.assertEqual(xs(i["A"]), [int(v) for v in want])
        # The copy's y weights are the font's own: all of master 0.
        self.assertEqual(ys(i["A"]), ys(f["A"], 0))
        i["A"].width = 1
        self.assertNotEqual(f["A"].width, 1)
        single = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        copy = single.GenerateInstance(KV.WeightVector())
        self.assertEqual(xs(copy["O"]), xs(single["O"]))


if __name__ == "__main__":
    unittest.main()
