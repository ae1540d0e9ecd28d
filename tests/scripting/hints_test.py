#!/usr/bin/python3
"""Hint and Guide values and the hint and guide lists of a glyph
(g.hhints, g.vhints, g.hguides, g.vguides) and of a font (f.hguides,
f.vguides): checked against the stems fontTools' Type 2 decompiler reads
from Nimbus Sans, written natively and read back, generated and read again
with fontTools, and held across the model changes that free the lists."""

import gc
import math
import os
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

from fontTools.misc.psCharStrings import SimpleT2Decompiler  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402
from nativefonts import NIMBUS_SANS, native  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import generate  # noqa: E402

CXX = "CXX: type error."
WRONG_TYPE = "Element being assigned has inappropriate type"
GONE = "The object this refers to no longer exists"

_work = tempfile.TemporaryDirectory()


class Stems(SimpleT2Decompiler):
    """The stems a Type 2 charstring declares, as (position, width) pairs
    in the order of its stem operators (subroutines followed)."""

    def __init__(self, subrs, gsubrs, private):
        super().__init__(subrs, gsubrs, private)
        self.h, self.v = [], []

    def _stems(self, out):
        args = self.popall()
        if len(args) % 2:
            args = args[1:]  # the advance width
        edge = 0
        for i in range(0, len(args), 2):
            edge += args[i]
            out.append((edge, args[i + 1]))
            edge += args[i + 1]
        self.hintCount += len(args) // 2

    def op_hstem(self, index):
        self._stems(self.h)

    op_hstemhm = op_hstem

    def op_vstem(self, index):
        self._stems(self.v)

    op_vstemhm = op_vstem

    def op_hintmask(self, index):
        if not self.hintMaskBytes:
            self._stems(self.v)  # the implied vstemhm
            self.hintMaskBytes = (self.hintCount + 7) // 8
        return self.callingStack[-1].getBytes(index, self.hintMaskBytes)

    op_cntrmask = op_hintmask


def cff_stems(path):
    tt = TTFont(path)
    cs = tt["CFF "].cff.topDictIndex[0].CharStrings
    out = {}
    for name in tt.getGlyphOrder():
        c = cs[name]
        d = Stems(getattr(c.private, "Subrs", []), cs.globalSubrs, c.private)
        d.execute(c)
        out[name] = (d.h, d.v)
    return out


def pairs(view):
    return [(h.position, h.width) for h in view]


def square(masters=1, size=100):
    nodes = [KV.Node(KV.nMOVE if i == 0 else KV.nLINE, KV.Point(x, y))
             for i, (x, y) in enumerate([(0, 0), (0, size), (size, size), (size, 0)])]
    g = KV.Glyph(masters, nodes)
    g.name = "probe"
    return g


class OpenFont:
    def __init__(self, name="nimbus"):
        self.index = kvtest.add_font(native(NIMBUS_SANS, name))
        self.font = kvtest.font(self.index)

    def close(self):
        self.font = None
        gc.collect()
        if self.index < kvtest.font_count():
            kvtest.close_font(self.index)


class Case(unittest.TestCase):
    def raises(self, error, text, fn, *args):
        with self.assertRaises(error) as e:
            fn(*args)
        self.assertEqual(str(e.exception), text)

    def open(self, name="nimbus"):
        o = OpenFont(name)
        self.addCleanup(o.close)
        return o


def setter(obj, name, value):
    def run():
        setattr(obj, name, value)
    return run


class Values(Case):
    """Hint and Guide as values: creation, attributes, transformations."""

    def test_creation(self):
        self.assertEqual(repr(KV.Hint()), "<Hint: p=0, w=21, orphan>")
        self.assertEqual(repr(KV.Guide()), "<Guide: p=0, a=0.1, orphan>")
        for angle, width in [(45, 10000), (60, 10000), (-45, -10000), (-90.5, -10000), (0, 0), ("x", 0)]:
            g = KV.Guide(100, angle)
            self.assertEqual(list(g.widths), [width] * 16, angle)
            self.assertEqual(g.position, 100)
        self.assertEqual(KV.Guide(100, 45).angle, 45.0)
        self.assertEqual(KV.Guide(100, 30).width, 5774.0)
        g = KV.Guide(12.7)
        self.assertEqual((g.position, g.width), (12, 0.0))
        self.assertEqual(KV.Guide(-3.9).position, -3)
        self.raises(RuntimeError, "Guide type is expected in arg 1: Guide(Guide)", KV.Guide, "a")
        self.raises(RuntimeError, "Hint type is expected in arg 1: Hint(Hint)", KV.Hint, KV.Guide())
        self.raises(RuntimeError, "Incorrect # of args to: \n Hint() \n Hint(int pos,int width)\n Hint(Hint H)",
                    KV.Hint, 1, 2, 3)
        self.raises(RuntimeError, "Incorrect # of args to: \n Guide() \n Guide(int pos,int width)\n Guide(Guide H)",
                    KV.Guide, 1, 2, 3)
        h = KV.Hint(70000, "-5")
        self.assertEqual((h.position, h.width), (4464, -5))
        self.assertEqual(KV.Hint(2.9, -2.9).positions[15], 2)
        self.assertRaises(ValueError, KV.Hint, "a", 1)
        self.assertEqual(type(KV.Hint()).__doc__.splitlines()[1].strip(), "Hint - class to represent hint")
        self.assertEqual(type(KV.Guide()).__doc__.splitlines()[1].strip(), "Guide - class to represent guideline")
        self.assertEqual(KV.Hint.__doc__, "Hint")

    def test_copies_follow_the_source_masters(self):
        g = KV.Glyph(2)
        g.hhints.append(KV.Hint(10, 20))
        h = g.hhints[0]
        h.positions[1] = 30
        copy = KV.Hint(h)
        self.assertEqual(list(copy.positions), [10, 30] * 8)
        self.assertIsNone(copy.parent)
        guide = KV.Guide(KV.Guide(7, 45))
        self.assertEqual(list(guide.widths), [10000] * 16)

    def test_attributes(self):
        h = KV.Hint(1, 2)
        h.position, h.width = 5, -7
        self.assertEqual((list(h.positions), list(h.widths)), ([5] * 16, [-7] * 16))
        h.position = True
        self.assertEqual(h.position, 1)
        self.raises(TypeError, CXX, setter(h, "position", 3.5))
        self.raises(TypeError, CXX, setter(h, "width", "4"))
        self.assertEqual((h.position, h.width), (1, -7))
        h.position = 65536 + 12
        self.assertEqual(h.position, 12)
        g = KV.Guide(3, 45)
        self.assertIsInstance(g.width, float)
        g.width = 500
        self.assertEqual(g.width, 500.0)
        g.angle = 45.0
        self.assertEqual(g.width, 10000.0)
        g.angle = -1
        self.assertEqual(g.width, -175.0)
        self.assertAlmostEqual(g.angle, math.degrees(math.atan2(-175, 10000)))
        g.angle = "x"
        self.assertEqual(g.width, 0.0)
        for obj, kind in [(h, "Hint"), (g, "Guide")]:
            for name in ["parent", "positions", "widths"]:
                self.raises(RuntimeError, 'Attempt to write read only attribute "%s" of class %s' % (name, kind),
                            setter(obj, name, 1))
            self.raises(RuntimeError, "class %s has no attribute nothing" % kind, setter(obj, "nothing", 1))
            self.assertRaises(AttributeError, getattr, obj, "nothing")
        self.raises(RuntimeError, "class Hint has no attribute angle", setter(h, "angle", 1))
        self.assertIn("positions", dir(g))
        self.assertIn("TransformLayer", dir(h))

    def test_lists(self):
        h = KV.Hint(4, 8)
        p = h.positions
        self.assertIs(p, h.positions)
        self.assertEqual(len(p), 16)
        p[1] = 9
        self.assertEqual((h.position, list(h.positions)[:3]), (4, [4, 9, 4]))
        w = KV.Hint(1, 2).widths  # a Hint's list keeps it alive
        self.assertEqual(list(w), [2] * 16)
        self.assertEqual(len(KV.Guide(5).positions), 0)  # a Guide's is left empty
        g = KV.Guide(5)
        p = g.positions
        del g
        gc.collect()
        self.assertEqual((len(p), list(p)), (0, []))

    def test_transform(self):
        m = KV.Matrix(2, 0, 0, 3, 10, -20)
        h = KV.Hint(100, 50)
        h.Transform(m)  # horizontal: y' = 3y - 20, both edges
        self.assertEqual((h.position, h.width), (280, 150))
        h = KV.Hint(100, 50)
        h.Transform(m, 1)  # vertical: x' = 2x + 10
        self.assertEqual((h.position, h.width), (210, 100))
        h = KV.Hint(7, 3)
        h.Transform(KV.Matrix(0.5, 0, 0, 0.5, 0, 0))
        self.assertEqual((h.position, h.width), (3, 2))  # 3 and trunc(5.0) - 3
        g = KV.Guide(100, 45)
        g.Transform(m, 1)
        self.assertEqual((g.position, g.width), (210, 10000.0))
        g = KV.Guide(100)
        g.TransformLayer(m, 1)
        self.assertEqual(list(g.positions)[:3], [100, 280, 100])
        g.TransformLayer(m, 1, -1)
        self.assertEqual(list(g.positions)[:3], [210, 570, 210])
        glyph = KV.Glyph(4)
        glyph.vhints.append(KV.Hint(100, 20))
        v = glyph.vhints[0]
        v.TransformLayer(m, 3)
        self.assertEqual(list(v.positions), [100, 100, 100, 210])
        self.assertEqual(list(v.widths), [20, 20, 20, 40])
        self.raises(RuntimeError, "Specified layer is out of range:\n  Hint.transformlayer(Matrix,int layer)",
                    v.TransformLayer, m, 4)
        self.raises(RuntimeError, "Specified layer is out of range:\n  Guide.transformlayer(Matrix,int layer)",
                    g.TransformLayer, m, 0, 16)
        self.assertEqual(list(v.positions), [100, 100, 100, 210])
        self.raises(RuntimeError, "Incorrect # of args to\n transform(Matrix M)\n transform(Matrix M,int Direction)",
                    h.Transform)
        self.raises(RuntimeError, "Matrix is expected in arg 1: Hint.transform(Matrix)", h.Transform, 1)
        self.raises(RuntimeError, "Matrix is expected in arg 2: Guide.transform(Matrix,Dir)", g.Transform, 1, 1)
        self.raises(RuntimeError, "Incorrect # of args to\n transformlayer(Matrix M,int layer)\n"
                    " transformlayer(Matrix M,int Direction,int layer)", h.TransformLayer, m)
        self.raises(RuntimeError, "Matrix is expected in arg 1: Guide.transformlayer(Matrix,int layer)",
                    g.TransformLayer, 1, 1)
        self.raises(RuntimeError, "Matrix is expected in arg 2: Hint.transformlayer(Matrix,int Direction,int layer)",
                    h.TransformLayer, 1, 1, 1)
        self.assertRaises(ValueError, h.TransformLayer, m, "a")


class GlyphLists(Case):
    """The lists of a glyph of the script's own."""

    def test_views_are_cached(self):
        g = KV.Glyph(1)
        self.assertIsNone(kvtest.glyph_hints(g))
        h = g.hhints  # reading makes the container
        self.assertEqual(kvtest.glyph_hints(g), ([], [], 0, 0, 0))
        self.assertIs(h, g.hhints)
        self.assertIsNot(h, g.vhints)
        self.assertIsNot(g.hguides, g.vguides)
        self.assertEqual(repr(h), "[]")
        self.assertEqual(type(h).__name__, "VExHintArray")
        self.assertEqual(type(g.vguides).__name__, "VExGuideArray")
        self.raises(RuntimeError, "This auxiliary object cannot be created explicitly", KV.VExHintArray)
        self.raises(RuntimeError, "Class Glyph has no attribute hguides or it's read-only", setter(g, "hguides", []))
        v = KV.Glyph(1).vhints  # the view keeps its glyph
        gc.collect()
        v.append(KV.Hint(3, 4))
        self.assertEqual(v[0].parent.layers_number, 1)
        self.assertEqual(repr(v), '[<VHint: p=3, w=4, parent: "">]')

    def test_master_mapping(self):
        four = KV.Glyph(4)
        four.hhints.append(KV.Hint())
        one = KV.Glyph(1)
        one.hhints.append(KV.Hint(5, 6))
        four.hhints[0] = one.hhints[0]
        self.assertEqual(list(four.hhints[0].positions), [5] * 4)
        self.assertEqual(list(four.hhints[0].widths), [6] * 4)
        two = KV.Glyph(2)
        two.vhints.append(KV.Hint(10, 20))
        self.assertEqual(pairs([two.vhints[0]]), [(10, 20)])
        self.assertEqual(list(two.vhints[0].widths), [20, 20])
        g = one.vguides
        g.append(KV.Guide(40, 45))
        two.vguides.append(g[0])
        guide = two.vguides[0]
        self.assertEqual(list(guide.widths), [10000, 10000])
        self.assertEqual(repr(two.vguides[0]), '<VGuide: p=40, a=45.0, parent: "">')
        self.raises(RuntimeError, WRONG_TYPE, two.vguides.append, KV.Hint())
        self.raises(RuntimeError, WRONG_TYPE, two.hhints.insert, 0, KV.Guide())

    def test_writes_set_every_master(self):
        g = KV.Glyph(2)
        g.hhints.append(KV.Hint(1, 2))
        h = g.hhints[0]
        h.position = 70
        self.assertEqual(list(h.positions), [70, 70])
        h.positions[1] = 80
        self.assertEqual((h.position, list(h.positions)), (70, [70, 80]))
        self.assertEqual(len(h.widths), 2)

    def test_items_follow_their_element(self):
        g = KV.Glyph(2)
        for p in (10, 20, 30):
            g.hhints.append(KV.Hint(p, 5))
        held = g.hhints[2]
        self.assertIs(held, g.hhints[2])
        g.hhints.insert(0, KV.Hint(1, 1))
        self.assertEqual(held.position, 30)
        self.assertIs(held, g.hhints[3])
        gone = g.hhints[1]
        first = gone.positions
        del g.hhints[1]
        # The deleted one keeps its values as its own, 16 masters now.
        self.assertEqual(repr(gone), "<Hint: p=10, w=5, orphan>")
        self.assertEqual(list(gone.positions), [10, 10] + [0] * 14)
        self.assertEqual(list(gone.widths), [5, 5] + [21] * 14)
        self.assertEqual(len(first), 16)
        gone.position = 99
        self.assertEqual(pairs(g.hhints), [(1, 1), (20, 5), (30, 5)])
        self.assertIs(held, g.hhints[2])
        g.hhints[0:2] = [KV.Hint(7, 7)]
        self.assertEqual(pairs(g.hhints), [(7, 7), (30, 5)])
        self.assertEqual(held.position, 30)
        g.hhints.clean()
        self.assertEqual((len(g.hhints), repr(held)), (0, "<Hint: p=30, w=5, orphan>"))

    def test_deleting_a_hint_keeps_links_and_replacement(self):
        g = square()
        kvtest.add_hints(g)
        g.hhints.append(KV.Hint(4, 5))
        del g.hhints[0]
        self.assertEqual(kvtest.glyph_hints(g), ([(4, 5)], [(100, 50)], 1, 1, 1))

    def test_zone_lists_hold_one_value(self):
        owner = kvtest.TestOwner()
        z = owner.zones()
        self.assertEqual(len(z), 0)
        z.append(KV.Hint(5, 10))
        z.append(KV.Hint(7, 8))
        item = z[0]
        self.assertEqual(repr(item), "<Hint: p=5, w=10, orphan>")
        self.assertIsNone(item.parent)
        self.assertEqual((len(item.positions), list(item.widths)), (1, [10]))
        item.width = 12
        item.TransformLayer(KV.Matrix(1, 0, 0, 2, 0, 0), -1)
        self.assertEqual(pairs(owner.zones()), [(10, 24), (7, 8)])
        self.raises(RuntimeError, "Specified layer is out of range:\n  Hint.transformlayer(Matrix,int layer)",
                    item.TransformLayer, KV.Matrix(), 1)
        z[1] = KV.Hint(1, 2)
        second = z[1]
        del z[0]
        self.assertEqual(repr(item), "<Hint: p=10, w=24, orphan>")
        self.assertEqual(list(item.positions)[:2], [10, 0])
        copy = KV.Glyph(2)
        copy.hhints.append(second)
        self.assertEqual(pairs(copy.hhints), [(1, 2)])
        self.assertEqual(list(copy.hhints[0].positions), [1, 1])
        owner.free()
        self.raises(RuntimeError, GONE, len, z)
        self.raises(RuntimeError, GONE, getattr, second, "position")


class NimbusSans(Case):
    """The hints of a real CFF font, through the open-font list."""

    def test_every_glyph_has_the_fonts_stems(self):
        stems = cff_stems(NIMBUS_SANS)
        f = self.open().font
        for name, (h, v) in stems.items():
            g = f[name]
            self.assertEqual((pairs(g.hhints), pairs(g.vhints)), (h, v), name)

    def test_edits_are_saved_and_generated(self):
        o = self.open()
        f = o.font
        h = f["H"]
        h.vhints.clean()
        h.vhints.append(KV.Hint(100, 80))
        h.hhints[1].position = 330
        o_ = f["O"]
        o_.hguides.append(KV.Guide(250, 10))
        f.vguides.append(KV.Guide(300))
        path = os.path.join(_work.name, "edited.qgf")
        self.assertEqual(kvtest.write_font(o.index, path), 0)
        back = KV.Font(path)
        self.assertEqual(pairs(back["H"].vhints), [(100, 80)])
        self.assertEqual(pairs(back["H"].hhints), [(0, 20), (330, 82), (709, 20)])
        self.assertEqual(pairs(back["O"].hguides), [(250, 1763.0)])
        self.assertEqual(pairs(back.vguides), [(300, 0.0)])
        self.assertEqual(len(back.hguides), 0)
        otf = os.path.join(_work.name, "edited.otf")
        generate(path, otf)
        stems = cff_stems(otf)
        self.assertEqual(stems["H"][1], [(100, 80)])
        self.assertEqual(stems["H"][0][1], (330, 82))

    def test_two_masters(self):
        o = self.open("nimbus-mm")
        self.assertEqual(kvtest.add_axis(o.index), 1)
        f = kvtest.font(o.index)
        g = f["H"]
        self.assertEqual(g.layers_number, 2)
        v = g.vhints[0]
        self.assertEqual(len(v.positions), 2)
        v.positions[1] = 90
        v.width = 100
        g.vguides.append(KV.Guide(12, 45))
        path = os.path.join(_work.name, "mm.qgf")
        self.assertEqual(kvtest.write_font(o.index, path), 0)
        back = KV.Font(path)["H"]
        self.assertEqual(back.layers_number, 2)
        self.assertEqual((list(back.vhints[0].positions), list(back.vhints[0].widths)), ([83, 90], [100, 100]))
        guide = back.vguides[0]
        self.assertEqual(list(guide.widths), [10000, 10000])

    def test_views_follow_a_replaced_glyph(self):
        f = self.open("nimbus-replace").font
        a = f.glyphs
        k = f.has_key("H")
        held = a[k]
        view = held.vhints
        first, second = view[0], view[1]
        other = square()
        other.vhints.append(KV.Hint(5, 6))
        a[k] = other  # the glyph list binds the held Glyph to the new record
        self.assertEqual(pairs(view), [(5, 6)])
        self.assertEqual(first.position, 5)
        self.raises(RuntimeError, GONE, getattr, second, "position")
        self.assertIs(a[k].vhints, view)

    def test_font_guides(self):
        o = self.open("nimbus-guides")
        f = o.font
        hg = f.hguides
        self.assertIs(hg, f.hguides)
        self.assertEqual(len(hg), 0)
        # A Font used once and dropped still reaches the font's guides.
        kvtest.font(o.index).vguides.append(KV.Guide(300))
        self.assertEqual(pairs(kvtest.font(o.index).vguides), [(300, 0.0)])
        self.assertEqual(pairs(f.vguides), [(300, 0.0)])
        hg.append(KV.Guide(700, -45))
        self.assertEqual(repr(f.hguides), '[<HGuide: p=700, a=-45.0, parent: "">]')
        item = f.vguides[0]
        del f
        gc.collect()
        self.assertEqual(item.position, 300)
        item.position = 310
        self.assertEqual(pairs(kvtest.font(o.index).vguides), [(310, 0.0)])

    def test_font_guides_follow_a_new_font(self):
        f = KV.Font()
        f.hguides.append(KV.Guide(5))
        view = f.hguides
        item = view[0]
        f.New()
        self.assertEqual((len(view), len(f.hguides)), (0, 0))
        self.raises(RuntimeError, GONE, getattr, item, "position")
        view = f.hguides
        view.append(KV.Guide(6))
        copy = KV.Font(f)
        self.assertEqual(pairs(copy.hguides), [(6, 0.0)])


class Lifetime(Case):
    """Views and items held while the model frees or rebuilds the lists
    (the sanitizer run reads no freed memory)."""

    def test_assign_from_a_glyph_without_hints(self):
        g = square(2)
        for p in (10, 20):
            g.hhints.append(KV.Hint(p, 5))
        g.vguides.append(KV.Guide(3))
        views = (g.hhints, g.vguides)
        held = (g.hhints[1], g.vguides[0])
        lists = (held[0].positions, held[1].widths)
        g.Assign(KV.Glyph(2))
        self.assertEqual([len(v) for v in views], [0, 0])
        for item in held:
            self.raises(RuntimeError, GONE, getattr, item, "position")
        for list_ in lists:
            self.raises(RuntimeError, GONE, list_.__getitem__, 0)
        views[0].append(KV.Hint(1, 2))
        self.assertEqual(pairs(g.hhints), [(1, 2)])
        self.assertEqual(views[0][0].position, 1)

    def test_node_deletion_rebuilds_the_lists(self):
        g = square()
        kvtest.add_hints(g)  # a hint and a link on nodes 0 and 1 each way
        for p in (10, 20, 30):
            g.hhints.append(KV.Hint(p, 5))
        view = g.hhints
        held = view[3]
        widths = held.widths
        # The links become hints for the edit and links again after it.
        g.DeleteNode(2)
        self.assertEqual(kvtest.glyph_hints(g)[2:4], (1, 1))
        self.assertEqual((len(view), held.position, list(widths)), (4, 30, [5]))
        # A link that loses its node stays a hint.
        g.DeleteNode(0)
        self.assertEqual(kvtest.glyph_hints(g)[2:4], (0, 0))
        self.assertEqual(pairs(view), [(100, 50), (10, 5), (20, 5), (30, 5), (0, 100)])
        self.assertIs(held, view[3])
        self.assertEqual(list(widths), [5])

    def test_closed_font(self):
        o = OpenFont("nimbus-closed")
        f = o.font
        views = (f["H"].hhints, f.vguides)
        item = views[0][0]
        views[1].append(KV.Guide(300))
        guides_item = views[1][0]
        lst = item.positions
        o.font = f = None
        gc.collect()
        kvtest.close_font(o.index)
        for v in views:
            self.assertRaises(RuntimeError, len, v)
        for x in (item, guides_item):
            self.assertRaises(RuntimeError, getattr, x, "position")
            self.assertRaises(RuntimeError, repr, x)
        self.assertRaises(RuntimeError, lst.__getitem__, 0)
        self.assertRaises(RuntimeError, views[0].append, KV.Hint())
        self.assertRaises(RuntimeError, views[1].append, KV.Guide())
        self.assertRaises(RuntimeError, KV.Hint, item)


if __name__ == "__main__":
    unittest.main()
