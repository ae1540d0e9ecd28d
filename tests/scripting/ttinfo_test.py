#!/usr/bin/python3
"""The TTInfo type over a font's TrueType information: its fields read from
DejaVu Sans against fontTools' reading of the original, the limits and
refusals of its writes, orphans and copies, the Font attribute `ttinfo`,
and edits that a native save keeps and a generated TrueType font shows."""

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
from scriptfonts import CXX, DEJAVU, NIMBUS_ROMAN, assign, generate, native, refused, work_file  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402

WRONG_TYPE = "Element being assigned has inappropriate type"
NO_SEQUENCE = "Sequence expected to be assigned"
READ_ONLY = "class TTInfo has no attribute %s or it's read-only"

# The scalar attributes and the fontTools field of the original each holds.
HEAD = {"head_units_per_em": "unitsPerEm", "head_mac_style": "macStyle",
        "head_lowest_rec_ppem": "lowestRecPPEM", "head_font_direction_hint": "fontDirectionHint"}
HHEA = {"hhea_ascender": "ascent", "hhea_descender": "descent", "hhea_line_gap": "lineGap"}
MAXP = {"max_zones": "maxZones", "max_twilight_points": "maxTwilightPoints", "max_storage": "maxStorage",
        "max_function_defs": "maxFunctionDefs", "max_instruction_defs": "maxInstructionDefs",
        "max_stack_elements": "maxStackElements"}
OS2 = {"os2_us_weight_class": "usWeightClass", "os2_us_width_class": "usWidthClass", "os2_fs_type": "fsType",
       "os2_y_subscript_x_size": "ySubscriptXSize", "os2_y_subscript_y_size": "ySubscriptYSize",
       "os2_y_subscript_x_offset": "ySubscriptXOffset", "os2_y_subscript_y_offset": "ySubscriptYOffset",
       "os2_y_superscript_x_size": "ySuperscriptXSize", "os2_y_superscript_y_size": "ySuperscriptYSize",
       "os2_y_superscript_x_offset": "ySuperscriptXOffset", "os2_y_superscript_y_offset": "ySuperscriptYOffset",
       "os2_y_strikeout_size": "yStrikeoutSize", "os2_y_strikeout_position": "yStrikeoutPosition",
       "os2_s_family_class": "sFamilyClass", "os2_ul_code_page_range1": "ulCodePageRange1",
       "os2_ul_code_page_range2": "ulCodePageRange2", "os2_s_typo_ascender": "sTypoAscender",
       "os2_s_typo_descender": "sTypoDescender", "os2_s_typo_line_gap": "sTypoLineGap",
       "os2_fs_selection": "fsSelection",
       "os2_us_win_ascent": "usWinAscent", "os2_us_win_descent": "usWinDescent"}
# Fields of each width: unsigned 16, signed 16, 32 bits.
UNSIGNED16 = ["zoneppm", "codeppm", "dropoutppm", "head_units_per_em", "head_mac_style",
              "os2_us_weight_class", "os2_us_width_class", "os2_fs_selection", "os2_us_win_ascent",
              "os2_us_win_descent"]
SIGNED16 = ["hhea_line_gap", "hhea_ascender", "hhea_descender"]
WIDE = ["head_flags", "head_lowest_rec_ppem", "head_font_direction_hint", "os2_x_avg_width"] + \
    list(MAXP) + [n for n in OS2 if n not in UNSIGNED16]


def signed32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


class Fields(unittest.TestCase):
    """The fields of DejaVu Sans as the import keeps them."""

    @classmethod
    def setUpClass(cls):
        cls.tt = TTFont(DEJAVU)
        cls.f = KV.Font(native(DEJAVU, "dejavu"))

    def test_scalars_against_the_original(self):
        ti = self.f.ttinfo
        for table, fields in (("head", HEAD), ("hhea", HHEA), ("maxp", MAXP), ("OS/2", OS2)):
            for name, field in fields.items():
                with self.subTest(name=name):
                    self.assertEqual(getattr(ti, name), signed32(getattr(self.tt[table], field))
                                     if name in WIDE else getattr(self.tt[table], field))
        # The import marks the average width as the font's, for the builder to
        # compute afresh, and a font without 'hdmx' loses "instructions alter
        # the advance".
        self.assertEqual(ti.os2_x_avg_width, -self.tt["OS/2"].xAvgCharWidth)
        self.assertNotIn("hdmx", self.tt)
        self.assertEqual(ti.head_flags & 0xFFFF, self.tt["head"].flags & ~0x10)

    def test_runs_against_the_original(self):
        ti, os2 = self.f.ttinfo, self.tt["OS/2"]
        self.assertEqual(list(ti.os2_panose), list(vars(os2.panose).values()))
        self.assertEqual([v & 0xFFFFFFFF for v in ti.os2_ul_unicode_range],
                         [os2.ulUnicodeRange1, os2.ulUnicodeRange2, os2.ulUnicodeRange3, os2.ulUnicodeRange4])
        low, high = (v & 0xFFFFFFFF for v in ti.head_creation)
        self.assertEqual(low | high << 32, self.tt["head"].created)
        self.assertEqual(len(ti.head_creation), 2)

    def test_repr_and_names(self):
        ti = self.f.ttinfo
        self.assertEqual(repr(ti), '<TTInfo: "DejaVu Sans">')
        self.assertEqual(KV.TTInfo.__doc__, "TTInfo")
        self.assertEqual(type(ti).__doc__, "TTInfo")
        names = dir(ti)
        for n in ("hstem_data", "prep", "gasp", "hdmx", "vdmx", "os2_panose", "head_creation"):
            self.assertIn(n, names)
        with self.assertRaises(AttributeError) as e:
            ti.parent
        self.assertEqual(str(e.exception), "parent")


class Writes(unittest.TestCase):
    def setUp(self):
        self.ti = KV.TTInfo()

    def test_widths(self):
        ti = self.ti
        for name in UNSIGNED16:
            with self.subTest(name=name):
                for value, stored in [(65535, 65535), (65536 + 7, 7), (-1, 65535), (True, 1)]:
                    setattr(ti, name, value)
                    self.assertEqual(getattr(ti, name), stored)
        for name in SIGNED16:
            with self.subTest(name=name):
                for value, stored in [(-1, -1), (32768, -32768), (70000, 70000 - 65536)]:
                    setattr(ti, name, value)
                    self.assertEqual(getattr(ti, name), stored)
        for name in WIDE:
            with self.subTest(name=name):
                for value in (2 ** 31 - 1, -2 ** 31, 70000, -1):
                    setattr(ti, name, value)
                    self.assertEqual(getattr(ti, name), value)

    def test_refused_values_change_nothing(self):
        ti = self.ti
        ti.max_zones = 2
        for bad in (3.0, 2 ** 31, -2 ** 31 - 1, "3", None):
            refused(self, TypeError, CXX, assign(ti, "max_zones", bad))
        refused(self, TypeError, CXX, assign(ti, "hhea_descender", 1.5))
        self.assertEqual(ti.max_zones, 2)
        for name in ("head_creation", "os2_panose", "os2_ul_unicode_range", "nosuch", "parent"):
            refused(self, RuntimeError, READ_ONLY % name, assign(ti, name, 1))
        with self.assertRaises(TypeError):
            del ti.max_zones

    def test_runs_write_through(self):
        ti = self.ti
        panose, ranges = ti.os2_panose, ti.os2_ul_unicode_range
        panose[3] = 300  # an unsigned byte
        ranges[1] = -1
        ti.head_creation[1] = 5
        self.assertEqual(ti.os2_panose[3], 44)
        self.assertEqual(ti.os2_ul_unicode_range[1], -1)
        self.assertEqual(list(ti.head_creation)[1], 5)
        refused(self, IndexError, "Index is out of range", lambda: panose[10])
        del ti
        gc.collect()
        self.assertEqual(panose[3], 44)  # the run holds its TTInfo

    def test_byte_lists(self):
        ti = self.ti
        for name in ("prep", "fpgm", "cvt", "hdmx"):
            with self.subTest(name=name):
                refused(self, RuntimeError, NO_SEQUENCE, assign(ti, name, 5))
                refused(self, RuntimeError, NO_SEQUENCE, assign(ti, name, None))
                setattr(ti, name, [255, -1, 256, True])
                setattr(ti, name, b"\x01\x02")  # any sequence of ints
                for bad in ([1, 2.0], [1, "2"], [2 ** 31]):
                    refused(self, TypeError, CXX, assign(ti, name, bad))
                setattr(ti, name, [])
        ti.prep = [255, -1, 200]
        self.assertEqual(ti.prep[:], [-1, -1, -56])  # the programs read as signed bytes
        ti.prep = []
        self.assertEqual(len(ti.prep), 0)
        ti.hdmx = range(255)
        refused(self, IndexError, "List index is out of range", assign(ti, "hdmx", range(256)))
        self.assertEqual(len(ti.hdmx), 255)

    def test_record_and_stem_lists(self):
        ti = self.ti
        refused(self, RuntimeError, NO_SEQUENCE, assign(ti, "gasp", 5))
        refused(self, RuntimeError, NO_SEQUENCE, assign(ti, "vdmx", KV.TTVdmx()))
        refused(self, RuntimeError, WRONG_TYPE, assign(ti, "vdmx", [KV.TTGasp()]))
        ti.gasp = (KV.TTGasp(8, 2), KV.TTGasp(65535, 3))
        refused(self, RuntimeError, WRONG_TYPE, assign(ti, "gasp", [KV.TTGasp(8, 2), KV.TTVdmx()]))
        self.assertEqual([(g.ppm, g.behavior) for g in ti.gasp], [(8, 2), (65535, 3)])  # as it was
        ti.gasp = [ti.gasp[1], ti.gasp[0]]  # its own records, copied before the list changes
        self.assertEqual([g.ppm for g in ti.gasp], [65535, 8])
        ti.vdmx = [KV.TTVdmx()]
        self.assertEqual(len(ti.vdmx), 1)
        refused(self, TypeError, CXX, assign(ti, "hstem_data", 5))
        refused(self, RuntimeError, WRONG_TYPE, assign(ti, "hstem_data", [KV.TTStem(), 5]))
        ti.hstem_data = [KV.TTStem(100, 1000)]
        refused(self, RuntimeError, WRONG_TYPE, assign(ti, "hstem_data", [KV.TTStem(), 5]))
        self.assertEqual(ti.hstem_data[0].ppm2, 15)
        ti.hstem_data = None
        self.assertEqual(len(ti.hstem_data), 0)
        ti.vstem_data = [KV.TTStem()]
        del ti.vstem_data  # deletion empties too
        self.assertEqual(len(ti.vstem_data), 0)


class Objects(unittest.TestCase):
    def test_constructor(self):
        ti = KV.TTInfo()
        self.assertEqual(repr(ti), "<TTInfo: orphan>")
        self.assertEqual(ti.head_units_per_em, 2048)  # the defaults for 2048 units
        ti.os2_us_weight_class = 700
        copy = KV.TTInfo(ti)
        self.assertEqual(copy.os2_us_weight_class, 700)
        copy.os2_us_weight_class = 300
        self.assertEqual(ti.os2_us_weight_class, 700)
        ti.gasp = [KV.TTGasp(8, 2)]
        self.assertEqual(len(copy.gasp), 0)
        refused(self, RuntimeError, "TTInfo is expected in arg 1: TTInfo(TTInfo)", lambda: KV.TTInfo(5))
        refused(self, RuntimeError, "Incorrect # of args to: \n TTInfo() \n TTInfo(TTInfo)",
                lambda: KV.TTInfo(ti, ti))

    def test_font_attribute(self):
        f = KV.Font()
        a, b = f.ttinfo, f.ttinfo
        self.assertIsNot(a, b)
        a.hhea_line_gap = 67
        self.assertEqual(b.hhea_line_gap, 67)
        b.os2_us_win_descent = -1
        self.assertEqual(a.os2_us_win_descent, 65535)
        own = KV.TTInfo()
        own.max_storage = 12
        f.ttinfo = own  # a copy
        self.assertEqual(a.max_storage, 12)
        own.max_storage = 13
        self.assertEqual(a.max_storage, 12)
        f.ttinfo = a  # its own: nothing happens
        self.assertEqual(b.max_storage, 12)
        refused(self, RuntimeError, "TTInfo is expected to be assigned", assign(f, "ttinfo", 5))
        # an attached TTInfo keeps its Font alive
        del f, b
        gc.collect()
        self.assertEqual(a.max_storage, 12)
        self.assertTrue(repr(a).startswith("<TTInfo: "))

    def test_closed_font(self):
        index = kvtest.add_font(native(DEJAVU, "dejavu"))
        ti = kvtest.font(index).ttinfo
        kvtest.close_font(index)
        with self.assertRaises(RuntimeError):
            ti.max_zones
        with self.assertRaises(RuntimeError):
            ti.max_zones = 1

    def test_type1_font(self):
        f = KV.Font(native(NIMBUS_ROMAN, "nimbusroman"))
        ti = f.ttinfo
        self.assertEqual((ti.max_zones, ti.max_function_defs), (0, 0))  # no TrueType programs
        self.assertEqual([len(ti.prep), len(ti.fpgm), len(ti.cvt), len(ti.gasp), len(ti.vdmx)], [0] * 5)
        ti.os2_s_typo_line_gap = 90
        self.assertEqual(f.ttinfo.os2_s_typo_line_gap, 90)


class SavedAndGenerated(unittest.TestCase):
    """Edits a native save keeps and a generated TrueType font shows."""

    def test_round_trip(self):
        f = KV.Font(native(DEJAVU, "dejavu"))
        ti = f.ttinfo
        ti.os2_us_weight_class = 650
        ti.hhea_line_gap = 91
        ti.hhea_ascender = 1950
        ti.os2_y_strikeout_size = 111
        ti.os2_s_typo_line_gap = 77
        ti.head_lowest_rec_ppem = 11
        ti.head_font_direction_hint = 1
        ti.head_creation[0] = 3700000000 - 2 ** 32  # a date in 2021, low word first
        ti.head_creation[1] = 0
        ti.max_storage = 33
        ti.gasp = [KV.TTGasp(9, 2), KV.TTGasp(65535, 15)]
        ti.hdmx = [12, 16, 24]
        records = []
        for height in range(8, 256):  # a stored table covers every height
            v = KV.TTVdmx()
            v.y_pel_height, v.y_max, v.y_min = (12, 2000, -900) if height == 12 else (height, height, -height)
            records.append(v)
        ti.vdmx = records
        ti.prep = [0xB0, 0x01, 0x85]  # PUSHB[0] 1, SCANCTRL
        ti.fpgm = [0xB0, 0x00, 0x2C, 0x2D]  # PUSHB[0] 0, FDEF, ENDF
        ti.cvt = [0x10, 0x00, 0xFF, 0xFF]  # 16 and -1, two bytes each in host order
        ti.hstem_data = [KV.TTStem(187, 2048)]
        path = work_file("ttinfo.qgf")
        self.assertEqual(f.Save(path), 1)
        back = KV.Font(path).ttinfo
        self.assertEqual((back.os2_us_weight_class, back.hhea_line_gap, back.os2_y_strikeout_size,
                          back.head_lowest_rec_ppem, back.max_storage, list(back.head_creation)),
                         (650, 91, 111, 11, 33, [3700000000 - 2 ** 32, 0]))
        out = work_file("ttinfo.ttf")
        # the stored programs as they are, hhea's values not taken from OS/2
        generate(path, out, "TTEAutohint=0", "TTEVisual=0", "TTEAutoWinAscDesc=0")
        subprocess.run(["ots-sanitize", out], check=True, stdout=subprocess.DEVNULL)
        tt = TTFont(out)
        self.assertEqual((tt["hhea"].lineGap, tt["hhea"].ascent), (91, 1950))
        self.assertEqual((tt["OS/2"].yStrikeoutSize, tt["OS/2"].sTypoLineGap), (111, 77))
        head = tt["head"]
        self.assertEqual((head.lowestRecPPEM, head.fontDirectionHint, head.created), (11, 1, 3700000000))
        self.assertEqual(tt["maxp"].maxStorage, 33)
        self.assertEqual(sorted(tt["gasp"].gaspRange.items()), [(9, 2), (65535, 15)])
        self.assertEqual(sorted(tt["hdmx"].hdmx), [12, 16, 24])
        self.assertEqual(bytes(tt["prep"].program.getBytecode()), bytes([0xB0, 0x01, 0x85]))
        self.assertEqual(bytes(tt["fpgm"].program.getBytecode()), bytes([0xB0, 0x00, 0x2C, 0x2D]))
        self.assertEqual(list(tt["cvt "].values), [16, -1])
        # the stored record widens the computed one of its height
        self.assertEqual(tt["VDMX"].groups[0][12], (2000, -900))


if __name__ == "__main__":
    unittest.main()
