#!/usr/bin/python3
"""Script edits of an opened TrueType font reach the generated TrueType font:
glyphs that keep the TrueType data they were read with are edited through
each road a script has (nodes, contours, width, the record's own values,
the TTInfo values), the font generated, and the result read with fontTools.
An unedited glyph keeps its instructions; an edited outline is written from
the edit (no stale stored points); a width edit keeps the instructions."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

from fontTools.pens.recordingPen import DecomposingRecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
kv = KV.kv


def outline(font, name):
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return pen.value


def code(font, name):
    g = font["glyf"][name]
    return g.program.getBytecode() if hasattr(g, "program") else b""


def points(font, name):
    return sorted(set(p for op, args in outline(font, name) for p in args))


class Roads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = TTFont(DEJAVU)

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.font = kv.OpenFont(DEJAVU)
        self.assertIsNotNone(self.font)

    def tearDown(self):
        self.dir.cleanup()

    def glyph(self, name):
        return self.font[self.font.FindGlyph(name)]

    def generate(self):
        target = os.path.join(self.dir.name, "out.ttf")
        self.assertEqual(kv.GenerateFont(self.font, KV.ftTRUETYPE, target), 0)
        return TTFont(target)

    def test_each_script_road_reaches_the_generated_outline_or_width(self):
        def move_node(g):
            n = g[2]
            n.x = n.x + 80

        def shift(g):
            g.Shift(KV.Point(30, 0))

        def add_contour(g):
            box = [KV.Node(KV.nMOVE, KV.Point(100, -300))]
            for x, y in [(100, -200), (300, -200), (300, -300)]:
                box.append(KV.Node(KV.nLINE, KV.Point(x, y)))
            g.Insert(box, len(g))

        def delete_contour(g):
            # "O" has two contours: the inner one goes.
            starts = [i for i, n in enumerate(g) if n.type == KV.nMOVE]
            g.Delete(starts[1], len(g) - starts[1])

        # (road, glyph, edit, whether the outline changes)
        roads = [
            ("a node moved", "H", move_node, True),
            ("the glyph shifted", "E", shift, True),
            ("a contour added", "L", add_contour, True),
            ("a contour deleted", "O", delete_contour, True),
        ]
        for road, name, edit, _ in roads:
            edit(self.glyph(name))
        self.glyph("T").width = 1500
        made = self.generate()
        for road, name, edit, _ in roads:
            with self.subTest(road=road):
                before = points(self.source, name)
                after = points(made, name)
                self.assertNotEqual(after, before, "the stored outline was written")
                # The edit's own result: the outline as the script left it.
                g = self.glyph(name)
                on = sorted(set((n.x, n.y) for n in g))
                self.assertTrue(set(on) <= set(after), (on, after))
                # The stored instructions addressed the old points: not kept.
                self.assertNotEqual(code(made, name), code(self.source, name))
        with self.subTest(road="width"):
            self.assertEqual(made["hmtx"]["T"][0], 1500)
            # The outline and its instructions stay.
            self.assertEqual(points(made, "T"), points(self.source, "T"))
            self.assertEqual(code(made, "T"), code(self.source, "T"))
        with self.subTest(road="unedited"):
            self.assertEqual(points(made, "A"), points(self.source, "A"))
            self.assertEqual(made["hmtx"]["A"], self.source["hmtx"]["A"])
            self.assertEqual(code(made, "A"), code(self.source, "A"))

    def test_the_records_own_values_set_from_a_script_are_written(self):
        g = self.glyph("V")
        g.advance_width = 1111
        made = self.generate()
        self.assertEqual(made["hmtx"]["V"][0], 1111)
        # The glyph's own width set later wins over the record's.
        g.width = 1222
        self.assertEqual(self.generate()["hmtx"]["V"][0], 1222)

    def test_a_record_a_script_only_reads_changes_nothing(self):
        space = self.glyph("space")
        self.assertEqual(space.advance_width, 0)  # a new, empty record
        self.assertEqual(self.generate()["hmtx"]["space"][0], self.source["hmtx"]["space"][0])

    def option(self, name, value):
        old = getattr(KV.options, name)
        setattr(KV.options, name, value)
        self.addCleanup(setattr, KV.options, name, old)

    def test_ttinfo_values_set_from_a_script_are_written(self):
        t = self.font.ttinfo
        os2 = lambda field: lambda f: getattr(f["OS/2"], field)  # noqa: E731
        # (attribute, value, what fontTools reads back)
        cases = [
            ("os2_us_weight_class", 600, os2("usWeightClass")),
            ("os2_us_width_class", 3, os2("usWidthClass")),
            ("head_mac_style", 0x3 | 0x20, lambda f: f["head"].macStyle),
            ("os2_fs_selection", 0x21, lambda f: f["OS/2"].fsSelection & 0xFF),
            ("os2_fs_type", 8, os2("fsType")),
            ("head_lowest_rec_ppem", 11, lambda f: f["head"].lowestRecPPEM),
            ("head_font_direction_hint", 1, lambda f: f["head"].fontDirectionHint),
            ("os2_s_typo_line_gap", 77, os2("sTypoLineGap")),
            ("os2_s_typo_ascender", 1601, os2("sTypoAscender")),
            ("os2_s_typo_descender", -501, os2("sTypoDescender")),
            ("os2_s_family_class", 0x0805, os2("sFamilyClass")),
            ("os2_y_subscript_x_size", 1301, os2("ySubscriptXSize")),
            ("os2_y_subscript_y_size", 1302, os2("ySubscriptYSize")),
            ("os2_y_subscript_x_offset", 3, os2("ySubscriptXOffset")),
            ("os2_y_subscript_y_offset", 290, os2("ySubscriptYOffset")),
            ("os2_y_superscript_x_size", 1303, os2("ySuperscriptXSize")),
            ("os2_y_superscript_y_size", 1304, os2("ySuperscriptYSize")),
            ("os2_y_superscript_x_offset", 4, os2("ySuperscriptXOffset")),
            ("os2_y_superscript_y_offset", 901, os2("ySuperscriptYOffset")),
            ("os2_y_strikeout_size", 111, os2("yStrikeoutSize")),
            ("os2_y_strikeout_position", 555, os2("yStrikeoutPosition")),
            ("os2_ul_code_page_range1", 0x20000003, os2("ulCodePageRange1")),
            ("os2_ul_code_page_range2", 0x40000000, os2("ulCodePageRange2")),
            ("os2_x_avg_width", 1111, os2("xAvgCharWidth")),
            ("os2_us_win_ascent", 2100, os2("usWinAscent")),
            ("os2_us_win_descent", 600, os2("usWinDescent")),
            # above what the generated programs need, so the font's own wins
            ("max_zones", 2, lambda f: f["maxp"].maxZones),
            ("max_twilight_points", 17, lambda f: f["maxp"].maxTwilightPoints),
            ("max_storage", 333, lambda f: f["maxp"].maxStorage),
            ("max_instruction_defs", 3, lambda f: f["maxp"].maxInstructionDefs),
            ("max_stack_elements", 1500, lambda f: f["maxp"].maxStackElements),
        ]
        for name, value, _ in cases:
            setattr(t, name, value)
        # 'head' bit 11 (lossless data), and the stored Windows metrics kept
        # in place of the computed ones.
        t.head_flags = t.head_flags | 0x800 | 0x10000
        # Items written through the views of the array attributes, each on
        # the value it read.
        panose = [int(v) for v in t.os2_panose]
        panose[3] = 9 if panose[3] != 9 else 3
        panose[9] = (panose[9] + 1) % 10
        items = [
            ("os2_panose[3]", lambda: t.os2_panose.__setitem__(3, panose[3]),
             lambda f: f["OS/2"].panose.bProportion, panose[3]),
            ("os2_panose[9]", lambda: t.os2_panose.__setitem__(9, panose[9]),
             lambda f: f["OS/2"].panose.bXHeight, panose[9]),
            ("os2_ul_unicode_range[1]", lambda: t.os2_ul_unicode_range.__setitem__(1, 0x12345),
             os2("ulUnicodeRange2"), 0x12345),
            ("os2_ul_unicode_range[3]", lambda: t.os2_ul_unicode_range.__setitem__(3, 0x4000000),
             os2("ulUnicodeRange4"), 0x4000000),
            ("head_creation", lambda: (t.head_creation.__setitem__(0, 3700000000 - 2 ** 32),
                                       t.head_creation.__setitem__(1, 0)),
             lambda f: f["head"].created, 3700000000),
            ("gasp[0]", lambda: (setattr(t.gasp[0], "ppm", 7), setattr(t.gasp[0], "behavior", 10)),
             lambda f: f["gasp"].gaspRange.get(7), 10),
            ("hdmx and hdmx[1]", lambda: (setattr(t, "hdmx", [12, 16, 24]), t.hdmx.__setitem__(1, 18)),
             lambda f: sorted(f["hdmx"].hdmx), [12, 18, 24]),
        ]
        for _, write, _, _ in items:
            write()
        made = self.generate()
        for name, value, read in cases:
            with self.subTest(attribute=name):
                self.assertEqual(read(made), value)
        for name, _, read, value in items:
            with self.subTest(item=name):
                self.assertEqual(read(made), value)
        with self.subTest(attribute="head_flags"):
            self.assertEqual(made["head"].flags & 0x800, 0x800)
        # The font information follows: bold and italic from the mac style,
        # the digits a script wrote in the font's own PANOSE.
        self.assertEqual(made["OS/2"].fsSelection & 0x21, 0x21)
        self.assertEqual((self.font.panose[3], self.font.panose[9]), (panose[3], panose[9]))

    def test_a_ttinfo_assigned_to_the_font_brings_its_panose(self):
        copy = KV.TTInfo(self.font.ttinfo)
        kind = (int(copy.os2_panose[0]) + 1) % 6
        copy.os2_panose[0] = kind  # the script's own record: the font unchanged
        self.assertNotEqual(self.font.panose[0], kind)
        self.font.ttinfo = copy
        self.assertEqual(self.generate()["OS/2"].panose.bFamilyType, kind)

    def test_the_fonts_own_vendor_and_panose_are_written(self):
        # The 'OS/2' values a script sets on the font rather than its TTInfo.
        self.font.vendor = "KVTS"
        self.font.panose[2] = 7
        made = self.generate()
        self.assertEqual(made["OS/2"].achVendID, "KVTS")
        self.assertEqual(made["OS/2"].panose.bWeight, 7)

    def test_a_whole_gasp_and_vdmx_are_written(self):
        t = self.font.ttinfo
        t.gasp = [KV.TTGasp(9, 2), KV.TTGasp(65535, 15)]
        records = []
        for height in range(8, 256):
            v = KV.TTVdmx()
            v.y_pel_height, v.y_max, v.y_min = (12, 2000, -900) if height == 12 else (height, height, -height)
            records.append(v)
        t.vdmx = records
        made = self.generate()
        self.assertEqual(sorted(made["gasp"].gaspRange.items()), [(9, 2), (65535, 15)])
        # The stored record widens the computed one of its height.
        self.assertEqual(made["VDMX"].groups[0][12], (2000, -900))

    def test_hhea_values_are_written_when_the_metrics_are_not_automatic(self):
        t = self.font.ttinfo
        t.hhea_line_gap, t.hhea_ascender, t.hhea_descender = 91, 1950, -480
        t.os2_s_typo_line_gap = 77
        # Automatic: 'hhea' follows the typographic values.
        made = self.generate()
        self.assertEqual(made["hhea"].lineGap, 77)
        self.option("TTEAutoWinAscDesc", 0)
        made = self.generate()
        self.assertEqual((made["hhea"].lineGap, made["hhea"].ascent, made["hhea"].descent), (91, 1950, -480))

    def test_the_stored_programs_written_from_a_script_are_kept(self):
        # The font's own programs, without generated ones.
        self.option("TTEAutohint", 0)
        self.option("TTEVisual", 0)
        t = self.font.ttinfo
        t.fpgm = [0xB0, 0x00, 0x2C, 0x2D]  # PUSHB[0] 0, FDEF, ENDF
        t.cvt = [0x10, 0x00, 0xFF, 0xFF]  # 16 and -1, two bytes each in host order
        t.cvt[0] = 0x20
        t.prep = [0xB0, 0x01, 0x85]  # PUSHB[0] 1, SCANCTRL
        t.prep[1] = 0x04  # an item written through the view
        t.max_function_defs = 1
        t.max_stack_elements = 700
        made = self.generate()
        self.assertEqual(bytes(made["prep"].program.getBytecode()), bytes([0xB0, 0x04, 0x85]))
        self.assertEqual(bytes(made["fpgm"].program.getBytecode()), bytes([0xB0, 0x00, 0x2C, 0x2D]))
        self.assertEqual(list(made["cvt "].values), [32, -1])
        self.assertEqual((made["maxp"].maxFunctionDefs, made["maxp"].maxStackElements), (1, 700))

    def test_the_hinting_values_reach_the_generated_programs(self):
        t = self.font.ttinfo
        t.dropoutppm = 123
        t.codeppm = 99
        t.hstem_data = [KV.TTStem(187, 2048)]
        t.vstem_data = [KV.TTStem(203, 2048)]
        t.zoneppm = 16  # zones flat below upm / 16 units
        made = self.generate()

        def pushed_before(table, instruction):
            # The values each use of the instruction is given by the push
            # just before it, from fontTools' assembly.
            tokens = " ".join(made[table].program.getAssembly()).split()
            found = []
            for i, token in enumerate(tokens):
                if token.startswith(instruction + "["):
                    j = i - 1
                    while j >= 0 and tokens[j].lstrip("-").isdigit():
                        j -= 1
                    found.append([int(v) for v in tokens[j + 1:i]])
            return found

        # Dropout control up to dropoutppm: the low byte of SCANCTRL's value.
        self.assertIn(123 | 0x100, [v[-1] for v in pushed_before("fpgm", "SCANCTRL") if v])
        # Grid-fitting off above codeppm: compared with the size.
        self.assertTrue(any(99 in v for v in pushed_before("prep", "GT") + pushed_before("prep", "LT")),
                        made["prep"].program.getAssembly())
        cvt = list(made["cvt "].values)
        self.assertIn(187, cvt)
        self.assertIn(203, cvt)
        self.assertIn(2048 // 16, cvt)
        t.zoneppm = 32
        cvt = list(self.generate()["cvt "].values)
        self.assertIn(2048 // 32, cvt)
        self.assertNotIn(2048 // 16, cvt)

    def test_the_units_per_em_of_the_kept_instructions_are_written(self):
        # The units the kept records are in: a glyph without its record (an
        # edited outline) is written in them, the kept ones as they stand.
        self.font.ttinfo.head_units_per_em = 1024
        h = self.glyph("H")
        h[2].x = h[2].x + 80
        made = self.generate()
        self.assertEqual(made["head"].unitsPerEm, 1024)
        self.assertLessEqual(abs(made["hmtx"]["H"][0] - self.source["hmtx"]["H"][0] / 2), 0.5)
        self.assertEqual(made["hmtx"]["A"], self.source["hmtx"]["A"])

    def test_a_stale_record_is_never_saved_in_the_native_file(self):
        g = self.glyph("H")
        g[2].x = g[2].x + 80
        native = os.path.join(self.dir.name, "edited.qgf")
        self.assertEqual(kv.GenerateFont(self.font, KV.ftKORVANE, native), 0)
        back = kv.OpenFont(native)
        h = back[back.FindGlyph("H")]
        self.assertEqual(len(h.points), 0)
        self.assertEqual(len(h.instructions), 0)
        # An unedited glyph keeps its record through the file.
        a = back[back.FindGlyph("A")]
        self.assertGreater(len(a.instructions), 0)


if __name__ == "__main__":
    unittest.main()
