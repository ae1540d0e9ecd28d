#!/usr/bin/python3
"""The count-prefixed list views (a glyph's stored TrueType end points,
instructions and device widths) and the value lists (VExIntArray): item and
slice access, the limits of their counts, whole-list writes, lifetime, and
the lists of DejaVu Sans read against fontTools."""

import gc
import os
import subprocess
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402

from nativefonts import DEJAVU, native  # noqa: E402

CXX = "CXX: type error."
OUT_OF_RANGE = "List index is out of range"
BAD_SLICE = "Incorrect indexes for slice operation"
FONTIO = os.path.join(os.path.dirname(KV.__file__), "..", "tests", "fontio")

# The glyph's lists by attribute, with their position in kvtest.tt_lists.
GLYPH_LISTS = {"end_points": 0, "instructions": 2, "hdmx": 3}


def view(name, values=()):
    """A view of a new glyph's list holding the values."""
    g = KV.Glyph()
    setattr(g, name, list(values))
    return g, getattr(g, name)


class CountPrefixedViews(unittest.TestCase):
    def test_empty_view(self):
        for name in GLYPH_LISTS:
            with self.subTest(name=name):
                g, a = view(name)
                self.assertEqual((len(a), repr(a), a[:]), (0, "<VSArray: 0 elements>", []))
                with self.assertRaises(IndexError) as e:
                    a[0]
                self.assertEqual(str(e.exception), OUT_OF_RANGE)
                a[0:0] = [1]
                self.assertEqual(a[:], [1])
                a.append(5)
                self.assertEqual(getattr(g, name)[:], [1, 5])

    def test_edits(self):
        cases = [
            (lambda a: a.__setitem__(5, 7), [10, 20, 30, 0, 0, 7]),
            (lambda a: a.__setitem__(slice(0, 2), [7]), [7, 30]),
            (lambda a: a.__setitem__(slice(0, 1), [1, 2, 3]), [1, 2, 3, 20, 30]),
            (lambda a: a.__setitem__(slice(1, 1), [5]), [10, 5, 20, 30]),
            (lambda a: a.__setitem__(slice(0, 2), 9), [9, 9, 30]),
            (lambda a: a.__setitem__(slice(0, 3), (1, 2)), [1, 2]),
            (lambda a: a.__delitem__(slice(0, 2)), [30]),
            (lambda a: a.__delitem__(-1), [10, 20]),
            (lambda a: a.__setitem__(-3, 4), [4, 20, 30]),
            (lambda a: a.insert(0, 5), [5, 10, 20, 30]),
            (lambda a: a.insert(3, 5), [10, 20, 30, 5]),
            (lambda a: a.insert(1.9, 5), [10, 5, 20, 30]),
            (lambda a: a.insert("2", 5), [10, 20, 5, 30]),
            (lambda a: a.append(True), [10, 20, 30, 1]),
            (lambda a: a.append(1, 2), [10, 20, 30, 1]),
        ]
        for name in GLYPH_LISTS:
            for k, (edit, expected) in enumerate(cases):
                with self.subTest(name=name, case=k):
                    g, a = view(name, [10, 20, 30])
                    edit(a)
                    self.assertEqual(getattr(g, name)[:], expected)
                    self.assertEqual(len(a), len(expected))
                    self.assertEqual(repr(a), "<VSArray: %d elements>" % len(expected))

    def test_reads(self):
        g, a = view("instructions", [10, 20, 30])
        self.assertEqual((a[-1], a[0:3], a[0:2], a[2:5], a[2:1], a[-10:2]), (30, [10, 20, 30], [10, 20], [30], [], [10, 20]))
        self.assertEqual(list(a), [10, 20, 30])
        self.assertIn(20, a)
        with self.assertRaises(IndexError):
            a[-4]
        with self.assertRaises(AttributeError):
            a.clean

    def test_refusals_change_nothing(self):
        cases = [
            (lambda a: a.__setitem__(slice(2, 1), []), IndexError, BAD_SLICE),
            (lambda a: a.__setitem__(slice(0, 5), [1]), IndexError, OUT_OF_RANGE),
            (lambda a: a.__setitem__(slice(None), [1]), IndexError, OUT_OF_RANGE),
            (lambda a: a.__delitem__(slice(None)), IndexError, OUT_OF_RANGE),
            (lambda a: a.__delitem__(4), IndexError, OUT_OF_RANGE),
            (lambda a: a.insert(-1, 5), IndexError, OUT_OF_RANGE),
            (lambda a: a.insert(5, 5), IndexError, OUT_OF_RANGE),
            (lambda a: a.insert(1), IndexError, "tuple index out of range"),
            (lambda a: a.append(), IndexError, "tuple index out of range"),
            (lambda a: a.append(1.5), TypeError, CXX),
            (lambda a: a.append(2 ** 40), TypeError, CXX),
            (lambda a: a.insert(0, None), TypeError, CXX),
            (lambda a: a.__setitem__(0, "x"), TypeError, CXX),
            (lambda a: a.__setitem__(slice(0, 2), 1.0), TypeError, CXX),
            # Every item is converted before the list changes.
            (lambda a: a.__setitem__(slice(0, 2), [1, "x", 3]), TypeError, CXX),
        ]
        for k, (edit, error, text) in enumerate(cases):
            with self.subTest(case=k):
                g, a = view("instructions", [10, 20, 30, 40])
                with self.assertRaises(error) as e:
                    edit(a)
                self.assertEqual(str(e.exception), text)
                self.assertEqual(g.instructions[:], [10, 20, 30, 40])

    def test_low_bits(self):
        cases = [("instructions", 300, 44), ("instructions", -1, 255), ("hdmx", 300, 44), ("hdmx", -1, 255),
                 ("end_points", 70000, 4464), ("end_points", -1, 65535), ("end_points", 2 ** 31 - 1, 65535)]
        for name, value, stored in cases:
            with self.subTest(name=name, value=value):
                g, a = view(name, [0])
                a[0] = value
                self.assertEqual(a[0], stored)
                setattr(g, name, [value])
                self.assertEqual(getattr(g, name)[0], stored)

    def test_counts_stay_within_their_width(self):
        # 255 device widths and 32767 instruction bytes at most: whatever
        # would pass them is refused and the list stays as it was.
        for name, limit in (("hdmx", 255), ("instructions", 32767), ("end_points", 32767)):
            g, a = view(name, range(limit))
            full = getattr(g, name)[:]
            edits = [lambda a: a.append(1), lambda a: a.insert(0, 1), lambda a: a.__setitem__(limit, 1),
                     lambda a: a.__setitem__(slice(0, 1), [1, 2])]
            for k, edit in enumerate(edits):
                with self.subTest(name=name, edit=k):
                    with self.assertRaises(IndexError) as e:
                        edit(a)
                    self.assertEqual(str(e.exception), OUT_OF_RANGE)
                    self.assertEqual(len(a), limit)
            with self.subTest(name=name, edit="whole list"):
                with self.assertRaises(IndexError):
                    setattr(g, name, range(limit + 1))
                self.assertEqual(getattr(g, name)[:], full)
            a[0:2] = [7]  # a shorter list is taken
            self.assertEqual(len(a), limit - 1)

    def test_storage_follows_the_count(self):
        g, a = view("end_points", [4])
        self.assertEqual(g.number_of_contours, 1)
        del a[0]
        self.assertEqual(kvtest.tt_lists(g)[0], (0, 0))  # released
        self.assertEqual(g.number_of_contours, 0)
        a[2] = 9
        self.assertEqual((g.number_of_contours, a[:]), (3, [0, 0, 9]))
        del a[0:3]
        self.assertEqual((kvtest.tt_lists(g)[0], g.number_of_contours), ((0, 0), 0))
        for name, slot in GLYPH_LISTS.items():
            with self.subTest(name=name):
                g, a = view(name, [1])
                a[0:1] = []
                self.assertEqual(kvtest.tt_lists(g)[slot], (0, 0))
                setattr(g, name, [])
                self.assertEqual(kvtest.tt_lists(g)[slot], (0, 0))

    def test_views_are_live_and_new(self):
        g = KV.Glyph()
        self.assertIsNone(kvtest.tt_lists(g))
        a, b = g.instructions, g.instructions
        self.assertIsNot(a, b)
        self.assertIsNotNone(kvtest.tt_lists(g))  # reading made the record
        a.append(1)
        b[1] = 2
        self.assertEqual((a[:], b[:]), ([1, 2], [1, 2]))
        # A list assigned from its own view is read first.
        g.instructions = a
        a[0:1] = a
        self.assertEqual(g.instructions[:], [1, 2, 2])

    def test_whole_list_writes(self):
        g = KV.Glyph()
        g.instructions = (1, 2, 300)
        g.end_points = [3, 7]
        g.hdmx = b"\x05\x06"
        self.assertEqual((g.instructions[:], g.end_points[:], g.number_of_contours, g.hdmx[:]),
                         ([1, 2, 44], [3, 7], 2, [5, 6]))
        for name in GLYPH_LISTS:
            with self.subTest(name=name):
                before = getattr(g, name)[:]
                with self.assertRaises(RuntimeError) as e:
                    setattr(g, name, 5)
                self.assertEqual(str(e.exception), "Sequence expected to be assigned")
                with self.assertRaises(TypeError) as e:
                    setattr(g, name, [1, "x"])
                self.assertEqual(str(e.exception), CXX)
                self.assertEqual(getattr(g, name)[:], before)
        g.end_points = []
        self.assertEqual(g.number_of_contours, 0)

    def test_module_functions_refuse(self):
        for name in ("VSBByteArray", "VSSByteArray", "VSICharArray", "VSSWordArray"):
            with self.subTest(name=name):
                with self.assertRaises(RuntimeError) as e:
                    getattr(KV, name)(1)
                self.assertEqual(str(e.exception), "This auxiliary object cannot be created explicitly")
                self.assertEqual(getattr(KV, name).__doc__, name)

    def test_view_keeps_its_glyph(self):
        g = KV.Glyph()
        v = g.end_points
        del g
        gc.collect()
        v.append(3)
        self.assertEqual(v[:], [3])

    def test_view_of_a_closed_font_raises(self):
        index = kvtest.add_font(native(DEJAVU, "dejavu"))
        f = kvtest.font(index)
        a = f["A"].instructions
        n = len(a)
        self.assertGreater(n, 0)
        del f
        kvtest.close_font(index)
        for use in (len, repr, lambda a: a[0], lambda a: a.append(1), lambda a: a.__setitem__(0, 1)):
            with self.assertRaises(RuntimeError):
                use(a)


class DejaVuLists(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = KV.Font(native(DEJAVU, "dejavu"))
        cls.tt = TTFont(DEJAVU)

    def test_end_points_and_instructions_as_fonttools_reads_them(self):
        glyf = self.tt["glyf"]
        order = self.tt.getGlyphOrder()
        checked = 0
        for name in order[::3]:
            tg = glyf[name]
            g = self.font[self.font.has_key(name)]
            program = list(tg.program.getBytecode()) if hasattr(tg, "program") else []
            self.assertEqual(g.instructions[:], program, name)
            if tg.numberOfContours >= 0:
                self.assertEqual(g.end_points[:], list(tg.endPtsOfContours) if tg.numberOfContours else [], name)
                self.assertEqual(g.number_of_contours, tg.numberOfContours, name)
                checked += 1
        self.assertGreater(checked, 1000)

    def test_instructions_written_reach_the_generated_font(self):
        f = KV.Font(self.font)
        f["A"].instructions = [0xB0, 1, 0x21]  # PUSHB[0] 1, POP
        f["B"].instructions[0:0] = [0xB0, 2, 0x21]
        c = f["C"].instructions
        del c[0:len(c)]
        with tempfile.TemporaryDirectory() as d:
            qgf, ttf = os.path.join(d, "edited.qgf"), os.path.join(d, "edited.ttf")
            f.Save(qgf)
            # Generating runs the feature compiler's interpreter, whose own
            # blocks the leak check would count.
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
            subprocess.run([FONTIO, qgf, ttf], check=True, stdout=subprocess.DEVNULL, env=env)
            glyf = TTFont(ttf)["glyf"]
            original = self.tt["glyf"]
            self.assertEqual(list(glyf["A"].program.getBytecode()), [0xB0, 1, 0x21])
            self.assertEqual(list(glyf["B"].program.getBytecode()),
                             [0xB0, 2, 0x21] + list(original["B"].program.getBytecode()))
            # An emptied list leaves the glyph to the generator's own hinting.
            self.assertNotEqual(glyf["C"].program.getBytecode(), original["C"].program.getBytecode())
            self.assertEqual(list(glyf["D"].program.getBytecode()), list(original["D"].program.getBytecode()))


class IntValueLists(unittest.TestCase):
    def test_free_standing_list(self):
        a = KV.VExIntArray(1, "x")
        self.assertEqual((len(a), repr(a), a.__doc__), (0, "[]", "VExIntArray"))
        with self.assertRaises(IndexError) as e:
            a[-1]
        self.assertEqual(str(e.exception), OUT_OF_RANGE)
        a[5] = 7
        self.assertEqual(repr(a), "[0,0,0,0,0,7]")
        a[0:2] = [-3, 10]
        self.assertEqual((a[-1], a[0:2], repr(a)), (7, [-3, 10], "[-3,10,0,0,0,7]"))

    def test_edits(self):
        cases = [
            (lambda a: a.__setitem__(slice(0, 2), 9), [9, 9, 30]),
            (lambda a: a.__setitem__(slice(0, 1), [4, 5, 6]), [4, 5, 6, 20, 30]),
            (lambda a: a.__setitem__(slice(0, 2), []), [30]),
            (lambda a: a.__setitem__(slice(3, 3), (1,)), [10, 20, 30, 1]),
            (lambda a: a.__delitem__(slice(1, 2)), [10, 30]),
            (lambda a: a.__delitem__(0), [20, 30]),
            (lambda a: a.insert(100, 5), [10, 20, 30, 5]),
            (lambda a: a.insert(2 ** 70, 5), [10, 20, 30, 5]),
            (lambda a: a.insert(1.9, 3), [10, 3, 20, 30]),
            (lambda a: a.append(1, 2), [10, 20, 30, 1]),
            (lambda a: a.append(-2 ** 31), [10, 20, 30, -2 ** 31]),
        ]
        for k, (edit, expected) in enumerate(cases):
            with self.subTest(case=k):
                a = KV.VExIntArray()
                for v in (10, 20, 30):
                    a.append(v)
                edit(a)
                self.assertEqual(a[0:len(a)], expected)

    def test_refusals(self):
        cases = [
            (lambda a: a[0:4], IndexError, OUT_OF_RANGE),
            (lambda a: a[:], IndexError, OUT_OF_RANGE),
            (lambda a: a[2:1], IndexError, BAD_SLICE),
            (lambda a: a.__setitem__(slice(2, 1), []), IndexError, BAD_SLICE),
            (lambda a: a.__delitem__(slice(0, 4)), IndexError, OUT_OF_RANGE),
            (lambda a: a.__delitem__(3), IndexError, OUT_OF_RANGE),
            (lambda a: a.__setitem__(-4, 1), IndexError, OUT_OF_RANGE),
            (lambda a: a.insert(-1, 5), IndexError, OUT_OF_RANGE),
            (lambda a: a.append(1.5), TypeError, CXX),
            (lambda a: a.append(2 ** 31), TypeError, CXX),
            (lambda a: a.__setitem__(0, 2 ** 40), TypeError, CXX),
            (lambda a: a.__setitem__(slice(0, 1), [1, 2, "x"]), TypeError, CXX),
            (lambda a: a.append(), IndexError, "tuple index out of range"),
        ]
        for k, (edit, error, text) in enumerate(cases):
            with self.subTest(case=k):
                a = KV.VExIntArray()
                a[0:0] = [10, 20, 30]
                with self.assertRaises(error) as e:
                    edit(a)
                self.assertEqual(str(e.exception), text)
                self.assertEqual(a[0:3], [10, 20, 30])

    def test_values_are_copies(self):
        a = KV.VExIntArray()
        a.append(5)
        b = a[0:1]
        b[0] = 6
        self.assertEqual(a[0], 5)
        with self.assertRaises(AttributeError):
            a.clean


if __name__ == "__main__":
    unittest.main()
