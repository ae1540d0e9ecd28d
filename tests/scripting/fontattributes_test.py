#!/usr/bin/python3
"""The Font attributes (names, numbers, per-master and nested PostScript
lists, classes, code pages, custom data), the Encoding and EncodingRecord
types and the WeightVector type, on fonts of scripts and on native files
made from real fonts, checked against fontTools."""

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
from scriptfonts import CXX, DEJAVU, DEJAVU_OBLIQUE, NAME_TABLE, NIMBUS_SANS, NIMBUS_SANS_ITALIC, assign, native, refused, work_file  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402


# Every string attribute, and every number attribute with a value to write
# (each a value the field keeps as it is).
TEXTS = ["family_name", "style_name", "full_name", "font_name", "menu_name", "apple_name",
         "pref_family_name", "pref_style_name", "mac_compatible", "weight", "width", "designer",
         "designer_url", "copyright", "notice", "note", "trademark", "license", "license_url",
         "source", "vendor_url", "version", "tt_u_id", "tt_version", "pcl_chars_set",
         "file_name", "default_character"]
NUMBERS = {"font_style": 33, "weight_code": 700, "version_major": 3, "version_minor": 12,
           "year": 2025, "unique_id": 5012345, "xuid_num": 3, "ms_charset": 238, "ms_id": 77,
           "pcl_id": 9, "fond_id": 300, "modified": 1, "upm": 2048, "slant_angle": -7.5,
           "italic_angle": -11.25, "is_fixed_pitch": 1, "underline_position": -150,
           "underline_thickness": 60, "blue_values_num": 6, "other_blues_num": 2,
           "family_blues_num": 4, "family_other_blues_num": 2, "stem_snap_h_num": 3,
           "stem_snap_v_num": 2}


class AttributeTable(unittest.TestCase):
    def setUp(self):
        self.f = KV.Font()

    def test_count_fields(self):
        f = self.f
        ranges = {"blue_values_num": 14, "other_blues_num": 10, "family_blues_num": 14,
                  "family_other_blues_num": 10, "stem_snap_h_num": 12, "stem_snap_v_num": 12,
                  "xuid_num": 20}
        for name, top in ranges.items():
            with self.subTest(name=name):
                setattr(f, name, top)
                self.assertEqual(getattr(f, name), top)
                for bad in (top + 1, -1):
                    refused(self, RuntimeError, 'New "%s" is out of range 0..%d' % (name, top),
                            assign(f, name, bad))
                self.assertEqual(getattr(f, name), top)

    def test_per_master_lists(self):
        f = KV.Font()
        f.DefineAxis("Weight")
        a = f.ascender
        self.assertEqual(len(a), 16)
        self.assertIs(f.ascender, a)
        a[1] = 812
        self.assertEqual(f.ascender[1], 812)
        self.assertEqual(f.ascender[0], 700)
        self.assertIsInstance(f.blue_scale[0], float)
        f.blue_scale[3] = 0.5
        self.assertEqual(f.blue_scale[3], 0.5)
        for name in ("ascender", "descender", "cap_height", "x_height", "default_width",
                     "blue_fuzz", "blue_scale", "blue_shift", "force_bold", "blue_values",
                     "xuid", "panose", "vp_id", "encoding", "weight_vector", "axis"):
            with self.subTest(name=name):
                refused(self, RuntimeError, "Class Font has no attribute %s or it is read-only" % name,
                        assign(f, name, 1))
        refused(self, RuntimeError, "Class Font has no attribute nosuch or it is read-only",
                assign(f, "nosuch", 1))
        with self.assertRaises(AttributeError) as e:
            f.vpid
        self.assertEqual(str(e.exception), "vpid")
        f.vpid = 4242
        self.assertEqual(f.vp_id, 4242)

    def test_nested_lists_keep_their_length(self):
        f = self.f
        f.blue_values_num = 4
        outer = f.blue_values
        self.assertEqual(len(outer), 16)
        self.assertIs(f.blue_values[5], outer[5])
        inner = outer[0]
        f.blue_values_num = 6
        self.assertEqual(len(inner), 4)
        inner[1] = -15
        self.assertEqual(f.blue_values[0][1], -15)  # the held inner list is the font's
        del inner, outer
        gc.collect()
        self.assertEqual(len(f.blue_values[0]), 6)
        self.assertEqual(f.blue_values[0][1], -15)
        f.blue_values_num = 0
        f.blue_values_num = 6
        self.assertEqual(f.blue_values[0][1], -15)  # a shorter count keeps the values

    def test_value_kinds(self):
        f = self.f
        f.vendor = "ABCDEFG"
        self.assertEqual(f.vendor, "ABCD")
        f.vendor = "AB"
        self.assertEqual(f.vendor, "AB")
        f.vendor = None
        self.assertEqual(f.vendor, "AB")
        f.year = 65543
        self.assertEqual(f.year, 7)
        f.upm = -1
        self.assertEqual(f.upm, 65535)
        f.underline_position = 0x18000
        self.assertEqual(f.underline_position, -32768)
        refused(self, TypeError, CXX, assign(f, "italic_angle", -12))
        self.assertEqual(f.italic_angle, 0.0)
        f.italic_angle = -12.0
        self.assertEqual(f.italic_angle, -12.0)
        refused(self, TypeError, CXX, assign(f, "unique_id", 1 << 40))
        refused(self, TypeError, CXX, assign(f, "unique_id", 1.0))
        refused(self, TypeError, CXX, assign(f, "full_name", 5))
        refused(self, TypeError, CXX, assign(f, "full_name", "\u4e00"))
        f.full_name = "Caf\u00e9 Sans\n"
        self.assertEqual(f.full_name, "Caf\u00e9 Sans")
        f.full_name = None
        self.assertIsNone(f.full_name)

    def test_code_pages_and_ranges(self):
        f = self.f
        f.codepages = [0, 1, 62]
        self.assertEqual(f.codepages, [0, 1, 62])
        f.codepages = (200,)
        self.assertEqual(f.codepages, [])
        f.unicoderanges = [127, 3.7, -1, 128, 31, 32]
        self.assertEqual(f.unicoderanges, [3, 31, 32, 127])
        refused(self, RuntimeError, 'Sequence is expected to assigned to argument "codepages" of class Font',
                assign(f, "codepages", 5))
        with self.assertRaises(ValueError):
            f.unicoderanges = [5, "x"]
        self.assertEqual(f.unicoderanges, [3, 31, 32, 127])  # a bad item changes nothing

    def test_classes(self):
        f = self.f
        f.classes = ["_caps: A B C", "_low: a b"]
        self.assertEqual(f.classes, ["_caps: A B C", "_low: a b"])
        refused(self, TypeError, CXX, assign(f, "classes", ["_x: x", 5]))
        self.assertEqual(f.classes, ["_caps: A B C", "_low: a b"])
        refused(self, RuntimeError, 'Sequence is expected to assigned to argument "classes" of class Font',
                assign(f, "classes", None))
        f.classes = []
        self.assertEqual(f.classes, [])
        self.assertIsNone(f.ot_classes)
        f.ot_classes = "@caps = [A B];"
        self.assertEqual(f.ot_classes, "@caps = [A B];")

    def test_custom_data(self):
        f = self.f
        f.customdata = b"ab\x00cd"
        self.assertEqual(f.customdata, b"ab\x00cd")
        for bad in ("text", 5, bytearray(b"x")):
            refused(self, TypeError, CXX, assign(f, "customdata", bad))
        self.assertEqual(f.customdata, b"ab\x00cd")
        f.customdata = None
        self.assertIsNone(f.customdata)
        f.customdata = b"x"
        f.customdata = b""
        self.assertIsNone(f.customdata)

    def test_guide_lists(self):
        f = self.f
        f.New()
        self.assertEqual((len(f), repr(f.hguides), type(f.vguides).__name__), (0, "[]", "VExGuideArray"))
        self.assertIs(f.hguides, f.hguides)

    def test_views_outlive_the_font(self):
        f = KV.Font()
        a, inner, panose, xuid = f.ascender, f.blue_values[0], f.panose, f.xuid
        wv, enc = f.weight_vector, f.encoding
        del f
        gc.collect()
        self.assertEqual(a[0], 700)  # the views hold the font
        self.assertEqual(len(inner), 0)
        self.assertEqual(list(panose), [0] * 10)
        self.assertEqual(len(xuid), 0)
        self.assertEqual(wv[0], 1.0)
        self.assertEqual(len(enc), 256)

    def test_native_round_trip(self):
        f = KV.Font()
        for i, name in enumerate(TEXTS):
            setattr(f, name, "Text %d \u00e9" % i)
        f.vendor = "KRVN"
        for name, value in NUMBERS.items():
            setattr(f, name, value)
        f.ascender[0] = 733
        f.blue_values[0][5] = 99
        f.blue_scale[0] = 0.0625
        f.xuid[2] = 123456
        f.panose[3] = 5
        f.codepages = [0, 29, 63]
        f.unicoderanges = [0, 1, 127]
        f.customdata = b"\x00\x01binary"
        f.classes = ["_caps: A B"]
        path = work_file("attributes.qgf")
        self.assertEqual(f.Save(path), 1)
        g = KV.Font(path)
        for i, name in enumerate(TEXTS):
            if name == "file_name":
                continue  # the reader names the font after its file
            with self.subTest(name=name):
                self.assertEqual(getattr(g, name), "Text %d \u00e9" % i)
        self.assertEqual(g.vendor, "KRVN")
        for name, value in NUMBERS.items():
            if name == "modified":
                continue  # a font read from its file is unmodified
            with self.subTest(name=name):
                self.assertEqual(getattr(g, name), value)
        self.assertEqual(g.ascender[0], 733)
        self.assertEqual(g.blue_values[0][5], 99)
        self.assertEqual(g.blue_scale[0], 0.0625)
        self.assertEqual(g.xuid[2], 123456)
        self.assertEqual(g.panose[3], 5)
        self.assertEqual(g.codepages, [0, 29, 63])
        self.assertEqual(g.unicoderanges, [0, 1, 127])
        self.assertEqual(g.customdata, b"\x00\x01binary")
        self.assertEqual(g.classes, ["_caps: A B"])


class RealFonts(unittest.TestCase):
    def test_names_and_metrics_match_fonttools(self):
        for source, label in ((DEJAVU, "dejavu"), (DEJAVU_OBLIQUE, "dejavuoblique"),
                              (NIMBUS_SANS, "nimbussans"), (NIMBUS_SANS_ITALIC, "nimbussansitalic")):
            with self.subTest(font=label):
                tt = TTFont(source)
                name = tt["name"]
                f = KV.Font(native(source, label))
                windows = lambda i: name.getName(i, 3, 1, 0x409).toUnicode()  # noqa: E731
                self.assertEqual(f.family_name, windows(1))
                self.assertEqual(f.full_name, windows(4))
                self.assertEqual(f.font_name, windows(6))
                self.assertEqual(f.upm, tt["head"].unitsPerEm)
                self.assertAlmostEqual(f.italic_angle, tt["post"].italicAngle, places=3)
                self.assertEqual(f.is_fixed_pitch != 0, tt["post"].isFixedPitch != 0)
                self.assertEqual(list(f.panose)[:10], [
                    getattr(tt["OS/2"].panose, k) for k in (
                        "bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
                        "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight")])
                self.assertEqual(f.weight_code, tt["OS/2"].usWeightClass)
                self.assertEqual(f.vendor.rstrip(), tt["OS/2"].achVendID.rstrip("\0 "))


class EncodingType(unittest.TestCase):
    def test_new_encoding(self):
        e = KV.Encoding()
        self.assertEqual(len(e), 256)
        self.assertEqual(repr(e), "<Encoding: orpahn>")
        self.assertIsNone(e[0].name)
        self.assertEqual(e[0].unicode, 65535)
        self.assertIsNone(e.parent)
        e.append()
        self.assertEqual(len(e), 257)
        self.assertEqual(e[256].unicode, 0)
        self.assertEqual(e[255].unicode, 65535)

    def test_slots(self):
        e = KV.Encoding()
        r = KV.EncodingRecord("Q", 81)
        for position in (256, 300, 10 ** 6):
            with self.subTest(position=position):
                before = len(e)
                e.insert(position, r)
                self.assertEqual(len(e), before + 1)
                self.assertEqual(e[before].name, "Q")
                self.assertEqual(e[before].unicode, 81)
        e.insert(-5, r)  # a negative position inserts first
        self.assertEqual(e[0].name, "Q")
        e[10].name = "ten"
        refused(self, RuntimeError, "EncodingRecord expected to be assigned", lambda: e.__setitem__(10, 5))
        self.assertEqual(e[10].name, "ten")
        n = len(e)
        with self.assertRaises(IndexError) as x:
            del e[n]
        self.assertEqual(str(x.exception), "Index is out of range")
        e[-1].name = "last"
        del e[-1]
        self.assertEqual(len(e), n - 1)
        self.assertEqual(e.FindName("last"), -1)
        e[65] = KV.EncodingRecord("A", 65)
        self.assertEqual((e[65].name, e[65].unicode), ("A", 65))
        self.assertEqual(e.FindName("A"), 65)
        self.assertEqual(e.FindName("a"), -1)
        e[66] = e[66]
        e[67] = e[65]
        self.assertEqual(e[67].name, "A")
        for bad in (lambda: e[0:2], lambda: e + e, lambda: e * 2):
            refused(self, RuntimeError, "Extension object missing a required method.", bad)

    def test_records(self):
        r = KV.EncodingRecord()
        self.assertEqual(repr(r), '<EncodingRecord: "(null)", unicode: 0>')
        r.unicode = 65536 + 66
        self.assertEqual(r.unicode, 66)
        refused(self, TypeError, CXX, assign(r, "unicode", 65.0))
        r.name = "line\n"
        self.assertEqual(r.name, "line")
        r.name = "\x01\x02"
        self.assertIsNone(r.name)
        refused(self, TypeError, CXX, assign(r, "name", 5))
        refused(self, RuntimeError, "class EncodingRecord has no attribute parent", assign(r, "parent", 1))
        self.assertEqual(KV.EncodingRecord(65.9).unicode, 65)
        self.assertEqual(KV.EncodingRecord(KV.EncodingRecord("x", 3)).name, "x")
        refused(self, RuntimeError, "EncodingRecord, String or Int is expected in arg 1:\n"
                " EncodingRecord(EncodingRecord)\n EncodingRecord(String name)\n EncodingRecord(Int unicode)",
                lambda: KV.EncodingRecord(None))
        refused(self, TypeError, CXX, lambda: KV.EncodingRecord(5, 5))
        refused(self, RuntimeError, "Incorrect # of args to: \n EncodingRecord() \n EncodingRecord(EncodingRecord)\n"
                " EncodingRecord(String name)\n EncodingRecord(Int unicode)", lambda: KV.EncodingRecord(1, 2, 3))
        # An attached record follows its index.
        e = KV.Encoding()
        e[5].name = "five"
        held = e[5]
        e.insert(0)
        self.assertIsNone(held.name)
        self.assertEqual(e[6].name, "five")

    def test_fill_methods(self):
        e = KV.Encoding()
        e[20].name = "uni0041"
        e.FillUnencoded()
        self.assertEqual(e[7].name, "_0007")
        self.assertEqual(e[32].name, "_0032")
        self.assertEqual(e[20].name, "uni0041")
        # Unicode values from the glyph name table the editor loads.
        kvtest.load_name_table(NAME_TABLE)
        e[21].name = "Aring"
        e.append()
        e.FillUnicodes()
        self.assertEqual(e[20].unicode, 0x41)
        self.assertEqual(e[21].unicode, 0xC5)
        self.assertEqual(e[7].unicode, 65535)
        self.assertEqual(e[256].unicode, 65535)  # a slot without a name has none
        refused(self, RuntimeError, "Incorrect # of args to Encoding.fillunicodes(void)", lambda: e.FillUnicodes(1))
        refused(self, RuntimeError, "Incorrect # of args to Encoding.findname(String name)", lambda: e.FindName())
        refused(self, RuntimeError, "EncodingRecord expected in arg 1: Encoding.append([EncodingRecord])",
                lambda: e.append(5))
        refused(self, RuntimeError, "EncodingRecord expected in arg 2: Encoding.insert(int before,EncodingRecord)",
                lambda: e.insert(1, 5))
        refused(self, RuntimeError, "Incorrect # of args to: Encoding()", lambda: KV.Encoding(5))
        refused(self, TypeError, "'Encoding' object has only read-only attributes (assign to .parent)",
                assign(e, "parent", None))

    def test_copy_of_a_long_encoding(self):
        f = KV.Font()
        e = f.encoding
        self.assertEqual(repr(e), '<Encoding: parent: "">')
        while len(e) < 300:
            e.append(KV.EncodingRecord("g%d" % len(e)))
        e[3].name = "three"
        c = KV.Encoding(f.encoding)
        self.assertEqual(len(c), 256)
        self.assertTrue(all(c[i].name for i in range(256)))
        self.assertEqual(c[3].name, "three")
        self.assertEqual(c[3].unicode, 65535)
        self.assertEqual(len(f.encoding), 300)
        self.assertIsNot(f.encoding, f.encoding)
        f.font_name = "Named"
        self.assertEqual(repr(f.encoding), '<Encoding: parent: "Named">')

    def test_save_and_load(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        e = f.encoding
        path = work_file("enc.txt")
        self.assertEqual(e.Save(path, "Test encoding", 77), 1)
        with open(path, encoding="cp1252") as t:
            self.assertEqual(t.readline(), "%%KORVANE ENCODING: 77; Test encoding\n")
        names = [r.name for r in e]
        other = KV.Encoding()
        self.assertEqual(other.Load(path), 1)
        self.assertEqual([other[i].name for i in range(len(names))],
                         [n if n else "_%04d" % i for i, n in enumerate(names)])
        # Loading into a font's encoding makes it the font's own.
        g = KV.Font()
        self.assertEqual(kvtest.encoding_number(g), 1)
        self.assertEqual(g.encoding.Load(path), 1)
        self.assertEqual(kvtest.encoding_number(g), 0)
        self.assertEqual(g.encoding[65].name, names[65])
        self.assertEqual(e.Save(work_file("no/such/dir.txt"), "x", 1), 0)

    def test_loading_a_missing_file_changes_nothing(self):
        f = KV.Font()
        e = f.encoding
        e[65].name = "A"
        before = [r.name for r in e]
        number = kvtest.encoding_number(f)
        self.assertNotEqual(number, 0)
        self.assertEqual(e.Load(work_file("missing.enc")), 0)
        self.assertEqual([r.name for r in e], before)
        self.assertEqual(kvtest.encoding_number(f), number)
        refused(self, TypeError, CXX, lambda: e.Load(5))
        refused(self, RuntimeError, "Incorrect # of args to Encoding.load(String filename)", lambda: e.Load())


class WeightVectorType(unittest.TestCase):
    def test_orphan(self):
        w = KV.WeightVector()
        self.assertEqual(len(w), 16)
        self.assertEqual(list(w), [1.0] + [0.0] * 15)
        self.assertEqual(repr(w), "<WeightVector: orphan>")
        self.assertIsNone(w.parent)
        w[0] = 0.25
        w[2] = 1.5
        w[3] = -0.5
        c = KV.WeightVector(w)
        self.assertEqual(list(c)[:4], [0.25, 0.0, 1.5, -0.5])
        refused(self, TypeError, CXX, lambda: w.__setitem__(0, 1))
        refused(self, IndexError, "Index is out of range", lambda: w.__setitem__(16, 0.5))
        refused(self, IndexError, "Index is out of range", lambda: w[16])
        refused(self, RuntimeError, "Items cannot be deleted in WeightVector", lambda: w.__delitem__(0))
        refused(self, RuntimeError, "WeightVector is expected in arg 1: WeightVector(WeightVector)",
                lambda: KV.WeightVector(5))
        refused(self, RuntimeError, "Incorrect # of args to: WeightVector([WeightVector])",
                lambda: KV.WeightVector(w, w))
        refused(self, RuntimeError, "Extension object missing a required method.", lambda: w[0:2])
        refused(self, TypeError, "'WeightVector' object has only read-only attributes (assign to .x)",
                assign(w, "x", 1))

    def test_a_fonts_vector(self):
        f = KV.Font()
        self.assertEqual(len(f.weight_vector), 1)
        f.DefineAxis("Weight")
        f.full_name = "Two Masters"
        w = f.weight_vector
        self.assertEqual(len(w), 2)
        self.assertEqual(repr(w), '<WeightVector: parent font: "Two Masters">')
        self.assertEqual(repr(w.parent), "<Font: 'Two Masters'>")
        w[1] = 0.75
        self.assertEqual(f.weight_vector[1], 0.75)
        refused(self, IndexError, "Index is out of range", lambda: w[2])


if __name__ == "__main__":
    unittest.main()
