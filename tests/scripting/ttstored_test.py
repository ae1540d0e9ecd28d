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

    def test_ttinfo_values_set_from_a_script_are_written(self):
        t = self.font.ttinfo
        # (attribute, value, what fontTools reads back)
        cases = [
            ("os2_us_weight_class", 600, lambda f: f["OS/2"].usWeightClass),
            ("os2_us_width_class", 3, lambda f: f["OS/2"].usWidthClass),
            ("head_mac_style", 0x3 | 0x20, lambda f: f["head"].macStyle),
            ("os2_fs_selection", 0x21, lambda f: f["OS/2"].fsSelection & 0xFF),
            ("os2_fs_type", 8, lambda f: f["OS/2"].fsType),
            ("head_lowest_rec_ppem", 11, lambda f: f["head"].lowestRecPPEM),
            ("os2_s_typo_line_gap", 77, lambda f: f["OS/2"].sTypoLineGap),
            ("os2_s_family_class", 0x0805, lambda f: f["OS/2"].sFamilyClass),
        ]
        for name, value, _ in cases:
            setattr(t, name, value)
        made = self.generate()
        for name, value, read in cases:
            with self.subTest(attribute=name):
                self.assertEqual(read(made), value)
        # The font information follows: bold and italic from the mac style.
        self.assertEqual(made["OS/2"].fsSelection & 0x21, 0x21)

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
