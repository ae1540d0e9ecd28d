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
    """A view of a new glyph's list (or of a new TTInfo's 'prep') holding
    the values."""
    g = KV.TTInfo() if name == "prep" else KV.Glyph()
    setattr(g, name, list(values))
    return g, getattr(g, name)


class CountPrefixedViews(unittest.TestCase):
    def test_empty_view(self):
        for name in list(GLYPH_LISTS) + ["prep"]:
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
        for name in list(GLYPH_LISTS) + ["prep"]:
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
                 ("prep", 200, -56), ("prep", 255, -1), ("prep", -1, -1),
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


WRONG_TYPE = "Element being assigned has inappropriate type"


def tt_point(flag, x, y):
    p = KV.TTPoint()
    p.flag, p.x, p.y = flag, x, y
    return p


def point_glyph(n=3):
    """A new glyph with n stored points (k, 10k, 20k)."""
    g = KV.Glyph()
    g.points = [tt_point(k, 10 * k, 20 * k) for k in range(1, n + 1)]
    return g


def fields(points):
    return [(p.flag, p.x, p.y) for p in points]


class RecordViews(unittest.TestCase):
    def test_items_are_bound_to_their_record(self):
        g = point_glyph()
        a = g.points
        p, q = a[0], a[0]
        self.assertIsNot(p, q)
        p.x = 5
        q.flag = 300
        self.assertEqual((p.flag, q.x, g.points[0].x), (44, 5, 5))
        self.assertEqual(repr(p), '<TTPoint: flags: 44, x: 5, y: 20, Parent: "">')
        self.assertEqual((len(a), repr(a)), (3, "<VSArray: 3 elements>"))
        items = a[:]
        self.assertEqual(fields(items), [(44, 5, 20), (2, 20, 40), (3, 30, 60)])
        self.assertEqual(fields(a), fields(items))  # iteration ends at the count

    def test_values_are_copied_in(self):
        w = tt_point(1, 7, 8)
        cases = [
            (lambda a: a.__setitem__(0, w), [(1, 7, 8), (2, 20, 40), (3, 30, 60)]),
            (lambda a: a.__setitem__(slice(0, 2), w), [(1, 7, 8), (1, 7, 8), (3, 30, 60)]),
            (lambda a: a.__setitem__(slice(0, 1), [w, tt_point(9, 9, 9)]),
             [(1, 7, 8), (9, 9, 9), (2, 20, 40), (3, 30, 60)]),
            # zeroed records up to the one written
            (lambda a: a.__setitem__(5, w), [(1, 10, 20), (2, 20, 40), (3, 30, 60), (0, 0, 0), (0, 0, 0), (1, 7, 8)]),
            (lambda a: a.append(w), [(1, 10, 20), (2, 20, 40), (3, 30, 60), (1, 7, 8)]),
            (lambda a: a.insert(1, w), [(1, 10, 20), (1, 7, 8), (2, 20, 40), (3, 30, 60)]),
            (lambda a: a.__setitem__(slice(0, 3), a[2:3]), [(3, 30, 60)]),
            (lambda a: a.__setitem__(0, a[2]), [(3, 30, 60), (2, 20, 40), (3, 30, 60)]),
            (lambda a: a.__delitem__(slice(0, 2)), [(3, 30, 60)]),
        ]
        for k, (edit, expected) in enumerate(cases):
            with self.subTest(case=k):
                g = point_glyph()
                edit(g.points)
                self.assertEqual(fields(g.points), expected)
                w.x = 70  # the list holds copies
                self.assertEqual(fields(g.points), expected)
                w.x = 7

    def test_refusals_change_nothing(self):
        w = tt_point(1, 7, 8)
        cases = [
            (lambda a: a.__setitem__(0, 5), RuntimeError, WRONG_TYPE),
            (lambda a: a.append(5), RuntimeError, WRONG_TYPE),
            (lambda a: a.insert(0, 5), RuntimeError, WRONG_TYPE),
            (lambda a: a.__setitem__(0, KV.TTGasp()), RuntimeError, WRONG_TYPE),
            (lambda a: a.__setitem__(slice(0, 2), 5), RuntimeError, WRONG_TYPE),
            (lambda a: a.__setitem__(slice(0, 1), [w, 5]), RuntimeError, WRONG_TYPE),
            (lambda a: a.__setitem__(slice(2, 1), [w]), IndexError, BAD_SLICE),
            (lambda a: a.insert(4, w), IndexError, OUT_OF_RANGE),
            (lambda a: a.__delitem__(3), IndexError, OUT_OF_RANGE),
        ]
        for k, (edit, error, text) in enumerate(cases):
            with self.subTest(case=k):
                g = point_glyph()
                with self.assertRaises(error) as e:
                    edit(g.points)
                self.assertEqual(str(e.exception), text)
                self.assertEqual(fields(g.points), [(1, 10, 20), (2, 20, 40), (3, 30, 60)])
        g = point_glyph()
        with self.assertRaises(RuntimeError) as e:
            g.points = [w, KV.TTGasp()]
        self.assertEqual(str(e.exception), WRONG_TYPE)
        self.assertEqual(len(g.points), 3)

    def test_clean_and_items_read_before(self):
        g = point_glyph()
        a = g.points
        last, first = a[2], a[0]
        self.assertIsNone(a.clean())
        self.assertEqual((len(a), kvtest.tt_lists(g)[1]), (0, (0, 0)))
        self.assertIsNone(a.clean(1, 2))
        # An item whose element is gone refuses instead of reading freed
        # storage; one whose index exists again presents that element.
        for use in (lambda: last.x, lambda: repr(last), lambda: setattr(last, "x", 1)):
            with self.assertRaises(IndexError) as e:
                use()
            self.assertEqual(str(e.exception), OUT_OF_RANGE)
        a.append(tt_point(4, 5, 6))
        self.assertEqual((first.flag, first.x), (4, 5))
        with self.assertRaises(IndexError):
            last.y
        del a[0]
        with self.assertRaises(IndexError):
            first.x

    def test_items_keep_their_glyph(self):
        g = point_glyph()
        p = g.points[1]
        del g
        gc.collect()
        self.assertEqual((p.x, p.y), (20, 40))

    def test_point_count_limit(self):
        g = KV.Glyph()
        g.points = [KV.TTPoint()] * 32767
        a = g.points
        for edit in (lambda: a.append(KV.TTPoint()), lambda: a.__setitem__(32767, KV.TTPoint())):
            with self.assertRaises(IndexError):
                edit()
        with self.assertRaises(IndexError):
            g.points = [KV.TTPoint()] * 32768
        self.assertEqual(len(a), 32767)
        self.assertEqual(fields(a[0:1]), [(255, 32767, 32767)])

    def test_module_functions_refuse(self):
        for name in ("VSSTTPointArray", "VSITTGaspArray", "VSITTVdmxArray"):
            with self.subTest(name=name):
                with self.assertRaises(RuntimeError) as e:
                    getattr(KV, name)()
                self.assertEqual(str(e.exception), "This auxiliary object cannot be created explicitly")


class FontLists(unittest.TestCase):
    """The TTInfo lists and the glyphs' points of DejaVu Sans, read against
    fontTools."""

    @classmethod
    def setUpClass(cls):
        cls.tt = TTFont(DEJAVU)

    def setUp(self):
        self.font = KV.Font(native(DEJAVU, "dejavu"))
        self.ti = self.font.ttinfo

    def test_points_as_fonttools_reads_them(self):
        glyf = self.tt["glyf"]
        checked = 0
        for name in self.tt.getGlyphOrder()[1::3]:
            tg = glyf[name]
            if tg.numberOfContours < 0:
                continue
            coordinates, _, flags = tg.getCoordinates(glyf)
            points = self.font[self.font.has_key(name)].points
            self.assertEqual([(p.x, p.y) for p in points], [tuple(c) for c in coordinates], name)
            self.assertEqual([p.flag & 1 for p in points], [f & 1 for f in flags], name)
            checked += 1
        self.assertGreater(checked, 1000)

    def test_programs_and_tables(self):
        signed = [b - 256 if b > 127 else b for b in self.tt["prep"].program.getBytecode()]
        self.assertEqual(self.ti.prep[0:len(self.ti.prep)], signed)
        self.assertEqual(self.ti.fpgm[-1], [b - 256 if b > 127 else b for b in self.tt["fpgm"].program.getBytecode()][-1])
        # The model keeps each value in host order, two bytes.
        cvt = [x for v in self.tt["cvt "].values for x in (v & 0xFF, (v >> 8) & 0xFF)]
        self.assertEqual(self.ti.cvt[:], [b - 256 if b > 127 else b for b in cvt])
        self.assertEqual(repr(self.ti.cvt), "<VSArray: %d elements>" % len(cvt))
        gasp = self.ti.gasp
        self.assertEqual([(r.ppm, r.behavior) for r in gasp], sorted(self.tt["gasp"].gaspRange.items()))
        self.assertEqual(type(gasp[0]).__name__, "TTGasp")

    def test_programs_edited_in_place(self):
        prep = self.ti.prep
        n = len(prep)
        prep.append(200)
        self.assertEqual((self.font.ttinfo.prep[n], len(self.font.ttinfo.prep)), (-56, n + 1))
        prep[n] = -1
        self.assertEqual(self.ti.prep[n], -1)
        prep[0:0] = [1, 2]
        self.assertEqual(self.font.ttinfo.prep[0:3], [1, 2, signed_first(self.tt)])
        hdmx = self.ti.hdmx
        del hdmx[0:len(hdmx)]
        for k in range(255):
            hdmx.append(k)
        with self.assertRaises(IndexError):
            hdmx.append(1)
        self.assertEqual(len(self.font.ttinfo.hdmx), 255)

    def test_records_write_through_and_stems_do_not(self):
        r = self.ti.gasp[0]
        r.behavior = 9
        self.assertEqual(self.font.ttinfo.gasp[0].behavior, 9)
        self.ti.gasp.append(KV.TTGasp(300, 2))
        self.assertEqual((self.font.ttinfo.gasp[-1].ppm, len(self.ti.gasp)), (300, len(self.tt["gasp"].gaspRange) + 1))
        vdmx = self.ti.vdmx
        vdmx[0] = KV.TTVdmx()
        self.assertEqual(self.font.ttinfo.vdmx[0].y_pel_height, 0)
        stems = self.ti.hstem_data
        stems.append(KV.TTStem(100, 1000))
        s = stems[len(stems) - 1]
        self.assertEqual(repr(s), "<TTStem: ppms: 15, 25, 35, 45, 55>")
        s.ppm2 = 3
        self.assertEqual(self.font.ttinfo.hstem_data[len(stems) - 1].ppm2, 15)  # a copy until stored back
        stems[len(stems) - 1] = s
        self.assertEqual(self.font.ttinfo.hstem_data[len(stems) - 1].ppm2, 3)

    def test_edits_through_the_lists_round_trip(self):
        ti = self.ti
        gasp = len(ti.gasp)
        ti.gasp.append(KV.TTGasp(300, 3))
        ti.prep[0:len(ti.prep)] = [0xB0, 0x01, 0x85]  # PUSHB[0] 1, SCANCTRL
        stems = len(ti.hstem_data)
        ti.hstem_data.append(KV.TTStem(187, 2048))
        a = self.font["A"].instructions
        a[0:len(a)] = [0xB0, 1, 0x21]
        self.font["B"].points[0].x = 77
        with tempfile.TemporaryDirectory() as d:
            qgf, ttf = os.path.join(d, "lists.qgf"), os.path.join(d, "lists.ttf")
            self.assertEqual(self.font.Save(qgf), 1)
            back = KV.Font(qgf)
            bt = back.ttinfo
            self.assertEqual((len(bt.gasp), bt.gasp[gasp].ppm, bt.gasp[gasp].behavior), (gasp + 1, 300, 3))
            self.assertEqual(bt.prep[:], [0xB0 - 256, 1, 0x85 - 256])
            self.assertEqual((len(bt.hstem_data), bt.hstem_data[stems].width), (stems + 1, 187))
            self.assertEqual(back["A"].instructions[:], [0xB0, 1, 0x21])
            self.assertEqual(back["B"].points[0].x, 77)
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
            subprocess.run([FONTIO, qgf, ttf], check=True, stdout=subprocess.DEVNULL, env=env)
            subprocess.run(["ots-sanitize", ttf], check=True, stdout=subprocess.DEVNULL)
            tt = TTFont(ttf)
            self.assertEqual(list(tt["glyf"]["A"].program.getBytecode()), [0xB0, 1, 0x21])
            self.assertEqual(tt["gasp"].gaspRange.get(300), 3)

    def test_lists_outlive_their_ttinfo(self):
        gasp, prep, stems = self.ti.gasp, self.ti.prep, self.ti.vstem_data
        self.ti = None
        gc.collect()
        gasp.append(KV.TTGasp(1, 1))
        prep.append(1)
        stems.append(KV.TTStem())
        self.assertEqual((self.font.ttinfo.gasp[-1].ppm, self.font.ttinfo.prep[-1]), (1, 1))
        self.assertEqual(len(self.font.ttinfo.vstem_data), len(stems))

    def test_lists_of_a_closed_font_raise(self):
        index = kvtest.add_font(native(DEJAVU, "dejavu"))
        ti = kvtest.font(index).ttinfo
        lists = [ti.prep, ti.gasp, ti.hstem_data, ti.hdmx]
        item = ti.gasp[0]
        del ti
        kvtest.close_font(index)
        for a in lists:
            with self.assertRaises(RuntimeError):
                len(a)
        with self.assertRaises(RuntimeError):
            item.ppm


def signed_first(tt):
    b = tt["prep"].program.getBytecode()[0]
    return b - 256 if b > 127 else b


class StemValueLists(unittest.TestCase):
    def test_free_standing_list(self):
        a = KV.VExTTStemArray(5)
        self.assertEqual((len(a), repr(a), a.__doc__), (0, "[]", "VExTTStemArray"))
        a[1] = KV.TTStem(100, 1000)
        self.assertEqual(repr(a), "[<TTStem>,<TTStem>]")
        self.assertEqual(repr(a[0]), "<TTStem: ppms: 0, 0, 0, 0, 0>")  # the cleared fill
        s = a[1]
        s.width = 7
        self.assertEqual(a[1].width, 100)
        a.insert(0, s)
        self.assertEqual([x.width for x in a[0:3]], [7, 0, 100])
        del a[0:2]
        self.assertEqual([x.width for x in a[0:1]], [100])
        for edit in (lambda: a.append(5), lambda: a.__setitem__(0, KV.TTGasp()), lambda: a.insert(0, None),
                     lambda: a.__setitem__(slice(0, 1), [KV.TTStem(), 1])):
            with self.assertRaises(RuntimeError) as e:
                edit()
            self.assertEqual(str(e.exception), WRONG_TYPE)
        self.assertEqual([x.width for x in a[0:1]], [100])
        # More than the model's arrays hold is refused, not attempted.
        with self.assertRaises(MemoryError):
            a[10 ** 8] = KV.TTStem()
        ints = KV.VExIntArray()
        with self.assertRaises(MemoryError):
            ints[2 ** 31 - 2] = 1
        self.assertEqual((len(a), len(ints)), (1, 0))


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
