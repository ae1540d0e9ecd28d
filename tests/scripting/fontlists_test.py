#!/usr/bin/python3
"""The list views of a font and a glyph (f.glyphs, f.features, f.fontnames,
f.truetypetables, g.anchors) and their item types Feature, TrueTypeTable,
NameRecord and Anchor, on native files made from real fonts; fonts changed
through the views are written and read back with fontTools."""

import gc
import os
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402
from nativefonts import DEJAVU, NIMBUS_SANS, native  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import generate  # noqa: E402

CXX = "CXX: type error."
OUT_OF_RANGE = "List index is out of range"
BAD_SLICE = "Incorrect indexes for slice operation"
WRONG_TYPE = "Element being assigned has inappropriate type"
WRONG_ITEM = "Sequence containing inapropriate type Interface is assigned to list item"

_work = tempfile.TemporaryDirectory()


def square(masters=1, name="probe", size=100):
    nodes = [KV.Node(KV.nMOVE if i == 0 else KV.nLINE, KV.Point(x, y))
             for i, (x, y) in enumerate([(0, 0), (0, size), (size, size), (size, 0)])]
    g = KV.Glyph(masters, nodes)
    g.name = name
    return g


class OpenFont:
    """A native copy of a font put into the open-font list, with an attached
    Font of it; closed when done. DejaVu Sans is read with every name
    record of its naming table."""

    def __init__(self, source, name):
        options = ["TTIFontNames=2"] if source == DEJAVU else []
        self.index = kvtest.add_font(native(source, name, *options))
        self.font = kvtest.font(self.index)

    def close(self):
        self.font = None
        gc.collect()
        if self.index < kvtest.font_count():
            kvtest.close_font(self.index)


class ListCase(unittest.TestCase):
    def open(self, source=DEJAVU, name="dejavu"):
        o = OpenFont(source, name)
        self.addCleanup(o.close)
        return o

    def raises(self, error, text, fn, *args):
        with self.assertRaises(error) as e:
            fn(*args)
        self.assertEqual(str(e.exception), text)


def names(view, lo=0, hi=None):
    hi = len(view) if hi is None else hi
    return [g.name for g in view[lo:hi]]


class ArrayViews(ListCase):
    """What every list view does, tried on the glyphs of DejaVu Sans."""

    def test_item_cache(self):
        f = self.open().font
        a = f.glyphs
        self.assertIs(f.glyphs, a)
        g = a[3]
        self.assertIs(a[3], g)
        name = g.name
        del g
        gc.collect()
        h = a[3]  # a new wrapper of the same glyph (a freed one would show)
        self.assertEqual(h.name, name)
        self.assertEqual(h.index, 3)
        self.assertIs(a[3], h)

    def test_indexes(self):
        f = self.open().font
        a = f.glyphs
        n = len(a)
        self.assertEqual(n, len(f))
        self.assertEqual(a[-1].name, f[n - 1].name)
        for i in (n, -n - 1, 10 ** 30):
            with self.subTest(i=i):
                self.raises(IndexError, OUT_OF_RANGE, a.__getitem__, i)
        self.assertEqual(len(a[0:n]), n)
        self.assertEqual(len(a[0:n - 1]), n - 1)
        self.assertEqual(a[n - 2:n][1].name, a[-1].name)
        # Half-open slices; an open end arrives as the largest integer.
        for s in (slice(0, None), slice(None, None), slice(0, n + 1)):
            with self.subTest(s=s):
                self.raises(IndexError, OUT_OF_RANGE, a.__getitem__, s)
        self.raises(IndexError, BAD_SLICE, a.__getitem__, slice(1, 0))
        self.assertEqual([g.name for g in a[-3:n]], names(a, n - 3, n))

    def test_wrappers_follow_their_element(self):
        f = self.open().font
        a = f.glyphs
        w = a[3]
        name = w.name
        a.insert(0, square())
        self.assertEqual((w.index, w.name), (4, name))
        self.assertIs(a[4], w)
        self.assertEqual(a[0].name, "probe")
        del a[1]
        self.assertEqual((w.index, w.name), (3, name))
        del a[1]
        self.assertEqual((w.index, w.name), (2, name))
        self.assertIs(a[2], w)

    def test_glyphs_the_editor_removes(self):
        o = self.open()
        a = o.font.glyphs
        before = names(a, 0, 8)
        w = a[5]
        kvtest.remove_glyphs(o.index, 2, 2)
        self.assertEqual(w.name, before[5])  # it follows its glyph
        self.assertEqual(a[5].name, before[6])
        self.assertEqual(names(a, 0, 7), before[:2] + before[3:])

    def test_deleted_element_leaves_an_orphan(self):
        f = self.open().font
        a = f.glyphs
        n = len(a)
        w = a[5]
        name = w.name
        nodes = w.nodes_number
        del a[5]
        self.assertEqual(len(a), n - 1)
        self.assertTrue(repr(w).endswith("orphan>"), repr(w))
        self.assertIsNone(w.parent)
        self.assertEqual((w.name, w.nodes_number, w.index), (name, nodes, -1))
        w.name = "changed.orphan"
        self.assertEqual(f.has_key("changed.orphan"), -1)
        self.assertNotEqual(a[5].name, "changed.orphan")

    def test_refused_assignments_change_nothing(self):
        f = self.open().font
        a = f.glyphs
        before = names(a, 0, 4)
        n = len(a)
        held = a[1]
        self.raises(RuntimeError, WRONG_ITEM, a.__setitem__, slice(0, 2), [square(), 5])
        self.raises(RuntimeError, WRONG_TYPE, a.__setitem__, slice(0, 2), 5)
        self.raises(RuntimeError, WRONG_TYPE, a.__setitem__, 0, KV.Anchor())
        self.raises(RuntimeError, WRONG_TYPE, a.append, KV.Point())
        self.raises(RuntimeError, WRONG_TYPE, a.insert, 0, "A")
        self.raises(IndexError, OUT_OF_RANGE, a.__setitem__, n, square())
        self.raises(IndexError, OUT_OF_RANGE, a.__delitem__, n)
        with self.assertRaises(IndexError):
            a.append()
        with self.assertRaises(ValueError):
            a.insert("one", square())
        self.assertEqual((names(a, 0, 4), len(a)), (before, n))
        self.assertIs(a[1], held)  # still bound

    def test_insert_places(self):
        f = self.open().font
        a = f.glyphs
        n = len(a)
        a.insert(-5, square(name="first"))
        a.insert(1000000, square(name="last"))
        a.insert(1.9, square(name="second"))
        a.insert("2", square(name="third"))
        self.assertEqual(names(a, 0, 4), ["first", "second", "third", names(a, 3, 4)[0]])
        self.assertEqual(a[-1].name, "last")
        self.assertEqual(len(a), n + 4)

    def test_slice_assignment(self):
        f = self.open().font
        a = f.glyphs
        n = len(a)
        rest = names(a, 4, 8)
        held = a[1]
        a[1:3] = [square(name="x1"), square(name="x2"), square(name="x3")]
        self.assertEqual(names(a, 1, 4), ["x1", "x2", "x3"])
        self.assertEqual(names(a, 5, 9), rest)
        self.assertTrue(repr(held).endswith("orphan>"))
        a[2:2] = [square(name="y")]
        self.assertEqual(names(a, 1, 4), ["x1", "y", "x2"])
        a[1:4] = []
        self.assertEqual(len(a), n + 1 - 3 + 1)
        a[0:2] = square(name="same")  # every element of the range
        self.assertEqual(names(a, 0, 2), ["same", "same"])
        self.assertEqual(len(a), n - 1)
        w = a[2]
        a[0] = w  # a copy of element 2; both stay bound to their own
        self.assertEqual(a[0].name, w.name)
        self.assertIsNot(a[0], w)
        self.assertEqual(w.index, 2)

    def test_every_element_is_visited(self):
        f = KV.Font()
        a = f.glyphs
        self.assertEqual(repr(a), "[]")
        self.assertIsNone(a.clean())
        for k in range(3):
            a.append(square(name="g%d" % k))
        self.assertEqual([g.name for g in a], ["g0", "g1", "g2"])
        self.assertEqual(repr(a), "[" + ",".join(repr(a[i]) for i in range(3)) + "]")

    def test_type_and_its_names(self):
        a = KV.Font().glyphs
        self.assertEqual(type(a).__name__, "VExGlyphArray")
        self.assertEqual(a.__doc__, "VExGlyphArray")
        self.raises(AttributeError, "count", getattr, a, "count")
        for name in ("VExGlyphArray", "VExOTFeatures", "VExFontNames", "VExTTTables", "VExAnchorArray"):
            with self.subTest(name=name):
                self.raises(RuntimeError, "This auxiliary object cannot be created explicitly",
                            getattr(KV, name), 1)

    def test_clean_orphans_what_is_held(self):
        f = KV.Font(KV.Font(native(NIMBUS_SANS, "nimbus")))
        a = f.glyphs
        w = a[0]
        last = a[len(a) - 1]
        name = last.name
        a.clean()
        self.assertEqual((len(a), len(f)), (0, 0))
        self.assertTrue(repr(last).endswith("orphan>"))
        self.assertEqual(last.name, name)
        self.assertIsNone(w.parent)

    def test_views_a_new_font_lets_go_of(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbus"))
        v, names_, tables = f.glyphs, f.fontnames, f.truetypetables
        tables.append(KV.TrueTypeTable("TEST", b"x"))
        g, t = v[0], tables[0]
        f.New()
        del f
        gc.collect()  # the views keep their font wrapper
        self.assertEqual((len(v), len(names_), len(tables)), (0, 0, 0))
        for label, fn in [("glyph", lambda: g.name), ("table", lambda: t.tag),
                          ("append", lambda: v.append(square())), ("insert", lambda: tables.insert(0, t)),
                          ("slice", lambda: v.__setitem__(slice(0, 0), [square()]))]:
            with self.subTest(label):
                with self.assertRaises(RuntimeError):
                    fn()

    def test_views_and_items_of_a_closed_font_refuse(self):
        o = OpenFont(DEJAVU, "dejavu")
        f = o.font
        a, feats, names_, tables = f.glyphs, f.features, f.fontnames, f.truetypetables
        g = a[10]
        anchors = g.anchors
        r = names_[0]
        tables.append(KV.TrueTypeTable("TEST", b"abc"))
        t = tables[0]
        feats.append(KV.Feature("liga", "feature liga {} liga;"))
        ft = feats[0]
        anchors.append(KV.Anchor("top", 1, 2))
        an = anchors[0]
        del f
        o.close()
        for label, fn in [("len", lambda: len(a)), ("item", lambda: a[0]), ("glyph", lambda: g.name),
                          ("anchors", lambda: len(anchors)), ("anchor", lambda: an.x),
                          ("name", lambda: r.name), ("table", lambda: t.tag), ("feature", lambda: ft.tag),
                          ("append", lambda: a.append(square())), ("repr", lambda: repr(names_))]:
            with self.subTest(label):
                with self.assertRaises(RuntimeError):
                    fn()


class GlyphList(ListCase):
    """The glyph list against the model: references, look-ups, the change
    hook, masters, and the font written afterwards."""

    def test_insert_renumbers_references_and_lookups(self):
        o = self.open()
        f = o.font
        n = len(f)
        refs = [kvtest.glyph_refs(o.index, i) for i in range(n)]
        self.assertTrue(any(r[1] for r in refs), "the font has kerning")
        f.glyphs.insert(0, square(name="inserted"))
        self.assertEqual(len(f), n + 1)
        for i in range(n):
            comps, kerns = kvtest.glyph_refs(o.index, i + 1)
            self.assertEqual((comps, kerns), ([c + 1 for c in refs[i][0]], [k + 1 for k in refs[i][1]]))
        glyphs = f.glyphs
        seen = set()
        for i in range(n + 1):
            name = glyphs[i].name
            if name in seen:
                continue
            seen.add(name)
            self.assertEqual(f.has_key(name), i, name)
        self.assertEqual(f["inserted"].index if False else f.has_key("inserted"), 0)

    def test_deletion_is_the_fonts_own(self):
        o = self.open()
        f = o.font
        kvtest.record_hook(o.index)
        name6 = f.glyphs[6].name
        del f.glyphs[5]
        self.assertEqual(kvtest.hook_log(), [[1, 5]])
        self.assertEqual(f.glyphs[5].name, name6)
        del f.glyphs[2:5]
        self.assertEqual(kvtest.hook_log(), [[1, 2]] * 3)
        f.glyphs.insert(1, square())
        log = kvtest.hook_log()
        self.assertTrue(log and all(entry[0] == 2 for entry in log), log)
        f.glyphs.append(square(name="appended"))
        self.assertEqual(kvtest.hook_log(), [])
        self.assertEqual(f.has_key("appended"), len(f) - 1)

    def test_masters_become_the_fonts(self):
        f = self.open().font
        a = f.glyphs
        two = square(masters=2, name="two")
        self.assertEqual(two.layers_number, 2)
        a.append(two)
        a.insert(0, two)
        held = a[2]
        a[2] = two
        for i in (0, 2, len(a) - 1):
            with self.subTest(i=i):
                self.assertEqual((a[i].layers_number, a[i].name, a[i].nodes_number), (1, "two", 4))
        self.assertIs(a[2], held)
        self.assertEqual(held.name, "two")
        self.assertEqual(two.layers_number, 2)  # the script's glyph is left as it was

    def test_a_glyph_of_another_font_is_adapted(self):
        source = self.open()
        target = self.open(NIMBUS_SANS, "nimbus")
        g = source.font.glyphs[source.font.has_key("A")]
        self.assertIsNotNone(kvtest.tt_data(g))
        target.font.glyphs.append(g)
        copy = target.font.glyphs[-1]
        self.assertEqual(copy.name, "A")
        self.assertIsNone(kvtest.tt_data(copy))
        self.assertIsNotNone(kvtest.tt_data(g))

    def test_changed_font_is_written(self):
        o = self.open()
        f = o.font
        a = f.glyphs
        alt = KV.Glyph(a[f.has_key("A")])
        alt.name = "A.alt"
        alt.unicodes = []
        a.insert(0, alt)
        del a[f.has_key("B")]
        f.truetypetables.append(KV.TrueTypeTable("TEST", b"\x00\x01\x02\x03", 4))
        # The feature texts name B: they go too.
        f.features.clean()
        self.assertEqual(kvtest.ot_data(o.index), [])
        path = os.path.join(_work.name, "changed.qgf")
        self.assertEqual(kvtest.write_font(o.index, path), 0)
        back = KV.Font(path)
        self.assertEqual(back.glyphs[0].name, "A.alt")
        self.assertEqual(back.has_key("B"), -1)
        ttf = os.path.join(_work.name, "changed.ttf")
        generate(path, ttf, "TTIStoreTables=1")
        tt = TTFont(ttf)
        order = tt.getGlyphOrder()
        self.assertIn("A.alt", order)
        self.assertNotIn("B", order)
        glyf = tt["glyf"]
        self.assertEqual(glyf["A.alt"].getCoordinates(glyf)[0], glyf["A"].getCoordinates(glyf)[0])
        self.assertEqual(tt["TEST"].data, b"\x00\x01\x02\x03")
        self.assertEqual(tt.getBestCmap()[ord("A")], "A")


class Features(ListCase):
    def test_creation_and_repr(self):
        f = KV.Feature("liga")
        self.assertEqual((f.tag, f.value, f.parent), ("liga", None, None))
        self.assertEqual(repr(f), "<TagObject: tag=liga, value=[No Data]..., orphan>")
        g = KV.Feature("ligatures", "feature liga { sub f i by fi; } liga;")
        self.assertEqual(g.tag, "liga")
        self.assertEqual(repr(g), "<TagObject: tag=liga, value=feature li..., orphan>")
        self.assertEqual(KV.Feature("ss1").tag, "ss1")
        self.assertEqual(KV.Feature("").tag, "")
        self.assertEqual((KV.Feature().tag, KV.Feature().value), ("", None))
        for args, text in [((5,), "TagObject or string is expected in arg 1:\n TagObject(TagObject)\n TagObject(string Tag)"),
                           (("a", 5), "Both arguments must be strings:\n TagObject(string Tag, string Value)"),
                           ((1, 2, 3), "Incorrect # of args to: \n TagObject()\n TagObject(TagObject)\n"
                                       " TagObject(string Tag)\n TagObject(string Tag, string Value)")]:
            with self.subTest(args=args):
                self.raises(RuntimeError, text, KV.Feature, *args)

    def test_writes(self):
        f = KV.Feature("kern", "text")
        for name, value in (("value", None), ("tag", 5), ("value", b"x")):
            with self.subTest(name=name):
                self.raises(TypeError, CXX, setattr, f, name, value)
        self.assertEqual((f.tag, f.value), ("kern", "text"))
        f.tag = "abcdefg"
        f.value = "one\0two"
        self.assertEqual((f.tag, f.value), ("abcd", "one"))
        self.raises(RuntimeError, 'Attempt to write read only attribute "parent" of class TagObject',
                    setattr, f, "parent", None)
        self.raises(RuntimeError, "class TagObject has no attribute other", setattr, f, "other", 1)
        self.raises(AttributeError, "other", getattr, f, "other")

    def test_font_without_layout_data_gets_empty_data(self):
        f = KV.Font()
        idx = kvtest.hand_over(f)
        self.addCleanup(kvtest.close_font, idx)
        self.assertIsNone(kvtest.ot_data(idx))
        self.assertEqual(len(f.features), 0)
        self.assertEqual(kvtest.ot_data(idx), [])
        f.features.append(KV.Feature("liga", "text"))
        self.assertEqual(kvtest.ot_data(idx), [("liga", "text", None, 0)])
        del f

    def test_assignment_copies_in_place(self):
        o = self.open()
        f = o.font
        feats = f.features
        before = kvtest.ot_data(o.index)
        self.assertTrue(before, "DejaVu Sans has feature definitions")
        held = feats[0]
        x = KV.Feature("test", "feature test { sub a by b; } test;")
        feats[0] = x
        after = kvtest.ot_data(o.index)
        self.assertEqual(after[0], ("test", "feature test { sub a by b; } test;", None, before[0][3]))
        self.assertEqual(after[1:], before[1:])
        self.assertEqual((held.tag, held.value), ("test", x.value))
        self.assertTrue(repr(x).endswith("orphan>"))
        self.assertTrue(repr(held).endswith("parent: '%s'>" % "DejaVu Sans"), repr(held))
        self.assertIs(held.parent, f)
        x.value = "changed"
        self.assertEqual(feats[0].value, "feature test { sub a by b; } test;")
        feats.append(x)
        self.assertEqual(kvtest.ot_data(o.index)[-1], ("test", "changed", None, 0))
        n = len(feats)
        del feats[0]
        self.assertTrue(repr(held).endswith("orphan>"))
        self.assertEqual(held.tag, "test")
        self.assertEqual(len(feats), n - 1)

    def test_shared_record_form(self):
        x = KV.Feature("liga", "text")
        y = KV.Feature(x)
        y.value = "through y"
        self.assertEqual(x.value, "through y")
        del x
        gc.collect()
        self.assertEqual((y.tag, y.value), ("liga", "through y"))
        self.assertTrue(repr(y).endswith("orphan>"))
        f = self.open().font
        bound = f.features[0]
        z = KV.Feature(bound)
        self.assertIsNone(z.parent)
        z.value = "shared"
        self.assertEqual(f.features[0].value, "shared")
        del f.features[0]
        with self.assertRaises(RuntimeError):
            z.tag


class Tables(ListCase):
    def test_creation(self):
        cases = [(("TEST", b"ab\0de"), b"ab"), (("TEST", b"ab\0de", 5), b"ab\0de"),
                 (("TEST", b"abc", -1), b"abc"), (("TEST", b"abc", 10), b"abc"),
                 (("TEST", b"abc", 0), None), (("TEST", b"abc", 2.7), b"ab"), (("TEST",), None)]
        for args, value in cases:
            with self.subTest(args=args):
                t = KV.TrueTypeTable(*args)
                self.assertEqual((t.tag, t.value), ("TEST", value))
        self.assertEqual(repr(KV.TrueTypeTable("ABCDE")), "<TTTable: tag=ABCD, orphan>")
        for args, text in [((5,), "TTTable or String is expected in arg 1:\n TTTable(TTTable)\n TTTable(String Tag)"),
                           (("a", 5), "Both arguments must be strings:\n TTTable(String Tag, String Value)"),
                           (("a", b"x", "3"), "Both arguments must be strings:\n TTTable(String Tag, String Value)"),
                           ((1, 2, 3, 4), "Incorrect # of args to: \n TTTable()\n TTTable(TTTable)\n"
                                          " TTTable(String Tag)\n TTTable(String Tag, String Value)")]:
            with self.subTest(args=args):
                self.raises(RuntimeError, text, KV.TrueTypeTable, *args)

    def test_writes(self):
        t = KV.TrueTypeTable("ABCD", b"xyz")
        t.tag = ord("T") | ord("E") << 8 | ord("S") << 16 | ord("T") << 24
        self.assertEqual(t.tag, "TEST")
        t.tag = "ss"
        self.assertEqual(t.tag, "ss")
        for name, value in (("value", 5), ("value", "text"), ("tag", 1.5), ("tag", [1])):
            with self.subTest(name=name, value=value):
                self.raises(TypeError, CXX, setattr, t, name, value)
        self.assertEqual((t.tag, t.value), ("ss", b"xyz"))
        t.value = b"a\0b"
        self.assertEqual(t.value, b"a\0b")
        t.value = b""
        self.assertIsNone(t.value)

    def test_list(self):
        f = self.open().font
        tables = f.truetypetables
        n = len(tables)
        t = KV.TrueTypeTable("ABCD", b"abc")
        tables.append(t)
        t.value = b"zz"
        self.assertEqual(tables[n].value, b"abc")
        held = tables[n]
        tables[n] = KV.TrueTypeTable("WXYZ", b"123")
        self.assertEqual((held.tag, held.value), ("WXYZ", b"123"))
        self.assertTrue(repr(held).endswith(", parent: 'DejaVu Sans'>"), repr(held))
        del tables[n]
        self.assertTrue(repr(held).endswith("orphan>"))
        self.assertEqual((held.tag, held.value), ("WXYZ", b"123"))
        self.assertEqual(len(tables), n)
        tables.append(KV.TrueTypeTable("LAST", b"z"))
        tables.insert(0, KV.TrueTypeTable("FRST", b"a"))
        first, last = tables[0], tables[n + 1]
        del tables[0]
        self.assertEqual((first.tag, first.value, first.parent), ("FRST", b"a", None))
        self.assertEqual((last.tag, last.index if hasattr(last, "index") else n), ("LAST", n))
        self.assertIs(tables[n], last)
        self.raises(RuntimeError, WRONG_TYPE, f.glyphs[0].anchors.append, KV.TrueTypeTable())


def unescape(text, platform):
    """A NameRecord text read by the model's rules: four hex digits a unit on
    platform 3, Mac OS Roman bytes on platform 1."""
    out = []
    i = 0
    digits = 2 if platform == 1 else 4
    while i < len(text):
        if text[i] == "\\":
            code = int(text[i + 1:i + 1 + digits], 16)
            out.append(bytes([code]).decode("mac_roman") if platform == 1 else chr(code))
            i += 1 + digits
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class NameRecords(ListCase):
    def test_orphans(self):
        r = KV.NameRecord()
        self.assertEqual(repr(r), "<FontName: nid=0, pid=3, eid=1, lid=1033, name=..., orphan>")
        r.name = "Caf\\00e9"
        self.assertEqual(r.name, "Caf\\00E9")
        r.pid = 1
        self.assertEqual(r.name, "Caf\\8E")  # é in Mac OS Roman
        r.pid = 3
        r.name = "Café"
        self.assertEqual(r.name, "Caf\\00E9")
        r.name = "€"
        self.assertEqual(r.name, "\\20AC")
        self.raises(TypeError, CXX, setattr, r, "name", "Ω")
        self.raises(TypeError, CXX, setattr, r, "name", b"x")
        self.assertEqual(r.name, "\\20AC")
        for text, back in [("abc\\12", "abc"), ("\\\\", "\\005C"), ("\\xyzw", "\\005Cxyzw")]:
            with self.subTest(text=text):
                r.name = text
                self.assertEqual(r.name, back)
        r.nid = -1
        self.assertEqual(r.nid, 65535)
        r.nid = 65536 + 7
        self.assertEqual(r.nid, 7)
        self.raises(TypeError, CXX, setattr, r, "nid", 1.5)
        self.assertEqual(r.nid, 7)
        self.raises(RuntimeError, 'Attempt to write read only attribute "parent" of class FontName',
                    setattr, r, "parent", 1)

    def test_creation_forms(self):
        r = KV.NameRecord((1, 1, 0, 0, "Caf\\8E"))
        self.assertEqual((r.nid, r.pid, r.eid, r.lid, r.name), (1, 1, 0, 0, "Caf\\8E"))
        r = KV.NameRecord(4, 3, 1, 1033.9, "Full")
        self.assertEqual((r.lid, r.name), (1033, "Full"))
        copy = KV.NameRecord(r)
        copy.name = "Other"
        self.assertEqual(r.name, "Full")
        self.assertEqual(KV.NameRecord("Plain").name, "Plain")
        for args, text in [(((1, 2, 3, 4),), "Incorrect number of arguments in tuple:\n FontName((Nid, Pid, Eid, Lid, string Name))"),
                           (((1, 2, 3, "4", "x"),), "Incorrect type of arguments:\n FontName((Nid, Pid, Eid, Lid, string Name))"),
                           ((1, 2, 3, 4, 5), "Incorrect type of arguments:\n FontName(Nid, Pid, Eid, Lid, string Name)"),
                           ((5,), "FontName or string is expected in arg 1:\n FontName(FontName)\n FontName(string Name)"),
                           ((1, 2), "Incorrect # of args to: \n FontName()")]:
            with self.subTest(args=args):
                self.raises(RuntimeError, text, KV.NameRecord, *args)

    def test_too_long_a_text_is_refused(self):
        r = KV.NameRecord("kept")
        r.name = "x" * 65535
        self.assertEqual(len(r.name), 65535)
        r.name = "kept"
        self.raises(RuntimeError, "A name record holds at most 65535 characters", setattr, r, "name", "x" * 65536)
        self.assertEqual(r.name, "kept")

    def test_font_records_match_the_name_table(self):
        o = self.open()
        f = o.font
        expected = {}
        for rec in TTFont(DEJAVU)["name"].names:
            expected[(rec.nameID, rec.platformID, rec.platEncID, rec.langID)] = rec.toUnicode()
        got = {}
        for r in f.fontnames:
            got[(r.nid, r.pid, r.eid, r.lid)] = unescape(r.name, r.pid)
        self.assertTrue(got)
        for key, text in got.items():
            with self.subTest(key=key):
                self.assertIn(key, expected)
                self.assertEqual(text, expected[key])
        licence = [v for k, v in got.items() if k[0] == 13]
        self.assertTrue(licence and len(licence[0]) > 2047)

    def test_list(self):
        f = self.open().font
        names_ = f.fontnames
        n = len(names_)
        held = names_[1]
        self.assertTrue(repr(held).endswith(", parent: 'DejaVu Sans'>"), repr(held))
        names_[1] = KV.NameRecord((9, 3, 1, 1033, "Designer"))
        self.assertEqual((held.nid, held.name), (9, "Designer"))
        names_.append(KV.NameRecord("added"))
        self.assertEqual(names_[n].name, "added")
        held0 = names_[0]
        text = held0.name
        del names_[0]
        self.assertTrue(repr(held0).endswith("orphan>"))
        self.assertEqual(held0.name, text)
        self.assertEqual(held.nid, 9)
        self.assertEqual(len(names_), n)
        names_.clean()
        self.assertEqual(len(f.fontnames), 0)


class Anchors(ListCase):
    def test_creation(self):
        a = KV.Anchor()
        self.assertEqual((a.x, a.y, a.name, a.mark, a.data, a.parent), (0, 0, "", 1, 0, None))
        self.assertEqual(repr(a), "<Anchor: name=, x=0, y=0, orphan")
        a = KV.Anchor("top", 250, 700)
        self.assertEqual((a.name, a.x, a.y), ("top", 250, 700))
        self.raises(RuntimeError, "Incorrect # of args to:\n  Anchor()\n  Anchor(string name, integer x, integer y)\n"
                    "  Anchor(Anchor a)", KV.Anchor, 250, 700)
        self.raises(TypeError, CXX, KV.Anchor, 1, 2, 3)
        self.raises(RuntimeError, "Anchor type is expected in arg 1: Anchor(Anchor)", KV.Anchor, 5)
        self.assertEqual(KV.Anchor("n" * 70, 0, 0).name, "n" * 63)
        a.name = "m" * 70
        self.assertEqual(a.name, "m" * 63)

    def test_attributes(self):
        a = KV.Anchor("top", 1, 2)
        p = a.p
        self.assertIsNot(a.p, p)
        p.x = 99
        self.assertEqual(a.x, 1)
        a.p = KV.Point(10.9, -3.7)
        self.assertEqual((a.x, a.y), (10, -3))
        a.x = 65536 + 5
        a.mark = -1
        self.assertEqual((a.x, a.mark), (5, 65535))
        for name, value in (("x", 1.5), ("mark", "1"), ("name", 5), ("data", None)):
            with self.subTest(name=name):
                self.raises(TypeError, CXX, setattr, a, name, value)
        self.raises(RuntimeError, 'Point type expected to be assigned to attribute "p"', setattr, a, "p", 5)
        self.raises(RuntimeError, "class Anchor has no attribute q", setattr, a, "q", 5)
        a = KV.Anchor("r", 100, 0)
        m = KV.Matrix(0, -1, 1, 0, 0, 0)
        a.Transform(m)
        self.assertEqual((a.x, a.y), (0, 100))
        self.raises(RuntimeError, "Incorrect # of args:\n  Anchor.transform(Matrix M)", a.Transform)
        self.raises(RuntimeError, "Matrix is expected in arg 1:\n  Anchor.transform(Matrix M)", a.Transform, 5)

    def test_glyph_anchors(self):
        f = self.open().font
        g = f.glyphs[f.has_key("A")]
        v = g.anchors
        self.assertIs(g.anchors, v)
        n = len(v)
        a = KV.Anchor("top", 250, 700)
        v.append(a)
        self.assertEqual(len(v), n + 1)
        held = v[n]
        self.assertEqual(repr(held), '<Anchor: name=top, x=250, y=700, parent: "A">')
        self.assertIs(held.parent, g)
        a.x = 1
        self.assertEqual(held.x, 250)
        copy = KV.Anchor(held)
        del v[n]
        self.assertEqual(len(v), n)
        self.assertTrue(repr(held).endswith("orphan"))
        self.assertEqual((held.name, held.x, held.y), ("top", 250, 700))
        held.x = 5
        self.assertEqual((copy.x, len(v)), (250, n))
        # Put back, it stays an orphan: the list holds a copy.
        v.append(held)
        self.assertTrue(repr(held).endswith("orphan"))
        v[n].x = 6
        self.assertEqual(held.x, 5)

    def test_views_follow_the_glyph(self):
        f = self.open().font
        glyphs = f.glyphs
        i = f.has_key("B")
        v = glyphs[i].anchors  # the Glyph is the view's to keep
        gc.collect()
        n = len(v)
        v.append(KV.Anchor("bottom", 1, 2))
        v.append(KV.Anchor("top", 3, 4))
        w = v[n + 1]
        self.assertEqual(glyphs[i].anchors[n + 1].name, "top")
        self.assertIs(glyphs[i].anchors, v)
        h = square(name="B")
        h.anchors.append(KV.Anchor("only", 7, 8))
        glyphs[i] = h  # the glyph's anchors are rebuilt
        self.assertEqual([(x.name, x.x) for x in v], [("only", 7)])
        with self.assertRaises(RuntimeError):
            w.name
        g = glyphs[i]
        found = g.FindAnchor("only")  # the list's own wrapper
        self.assertIs(found, v[0])
        self.assertIs(found.parent, g)
        k = square(name="B")
        k.anchors.append(KV.Anchor("one", 1, 1))
        k.anchors.append(KV.Anchor("two", 2, 2))
        g.Assign(k)  # the anchor collection is made anew
        self.assertIs(g.anchors, v)
        self.assertEqual([x.name for x in v], ["one", "two"])
        self.assertEqual(found.name, "one")  # bound by its position
        g.Assign(square(name="B"))
        self.assertEqual(len(v), 0)
        with self.assertRaises(RuntimeError):
            found.name

    def test_cached_view_lives_with_its_holders(self):
        f = self.open().font
        g = f.glyphs[3]
        v1 = g.anchors
        self.assertIs(g.anchors, v1)
        del v1
        gc.collect()
        v2 = g.anchors
        self.assertEqual(len(v2), len(g.anchors))
        del g
        gc.collect()
        v2.append(KV.Anchor("x", 1, 1))
        self.assertEqual(f.glyphs[3].anchors[len(v2) - 1].name, "x")

    def test_anchor_of_an_orphan_glyph(self):
        g = square()
        g.anchors.append(KV.Anchor("a", 1, 2))
        a = g.anchors[0]
        self.assertIs(a.parent, g)
        g.anchors[0:1] = []
        self.assertEqual(len(g.anchors), 0)
        self.assertEqual(a.name, "a")


if __name__ == "__main__":
    unittest.main()
