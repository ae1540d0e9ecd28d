#!/usr/bin/python3
"""KV.Glyph's outline methods: copying and master counts, adding, inserting
and deleting nodes, shifting, scaling and transforming, Points bound to the
outline, the glyph as a sequence of nodes with its two operators, node
drags and deletions, the selection and the contour methods; on small glyphs
built by hand and on DejaVu Sans and Nimbus Sans, with fontTools' pens and
bezierTools as the oracle."""

import math
import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

from fontTools.misc import bezierTools  # noqa: E402
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

from nativefonts import DEJAVU, NIMBUS_SANS, native  # noqa: E402

CXX = "CXX: type error."
MISSING = "Extension object missing a required method."


def P(x, y):
    return KV.Point(x, y)


def N(t, x, y):
    """A Node of its own at (x, y) in every master."""
    n = KV.Node(t, P(x, y))
    n.point = P(x, y)
    return n


def poly(masters, *contours):
    """An orphan glyph of closed line contours, each a list of points."""
    nodes = []
    for points in contours:
        nodes += [N(KV.nMOVE if i == 0 else KV.nLINE, x, y) for i, (x, y) in enumerate(points)]
    return KV.Glyph(masters, nodes)


def five():
    """Five nodes of one contour: node i at (10 i, i)."""
    return poly(1, [(10 * i, i) for i in range(5)])


def xs(g):
    return [n.x for n in g]


def layer(g, m):
    return [(p.x, p.y) for p in g.Layer(m)]


def headers(g):
    return [n.type | (0x400 if n.selected else 0) for n in g]


class Raises:
    """assertRaises with the exact text of the error."""

    def refused(self, call, text, error=RuntimeError):
        with self.assertRaises(error) as e:
            call()
        self.assertEqual(str(e.exception), text)


class Editing(unittest.TestCase, Raises):
    def test_layers_number(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        a = f["A"]
        self.refused(lambda: a.SetLayersNumber(2), "Number of layers can be changed only in orphan Glyph object")
        self.refused(lambda: a.SetLayersNumber(), "Incorrect # of args:\n  Glyph.SetLayersNumber(integer layers_number")
        g = poly(1, [(0, 0), (10, 0), (10, 10)])
        self.refused(lambda: g.SetLayersNumber(3),
                     "Glyph can contain only 1, 2, 4, 8 or 16 layers:\n  Glyph.SetLayersNumber(integer layers_number)")
        g.SetLayersNumber(4)
        self.assertEqual(g.layers_number, 4)
        self.assertEqual([layer(g, m) for m in range(4)], [layer(g, 0)] * 4)
        g.Layer(1)[0].x = 99
        g.SetLayersNumber(2.9)
        self.assertEqual(g.layers_number, 2)
        self.assertEqual(layer(g, 1)[0], (99, 0))
        g.SetLayersNumber(1)
        self.assertEqual(layer(g, 0), [(0, 0), (10, 0), (10, 10)])

    def test_assign(self):
        source = poly(1, [(1, 2), (3, 4)])
        source.name = "src"
        g = poly(2, [(7, 7)])
        g.Assign(source)
        self.assertEqual((g.layers_number, g.name, len(g)), (2, "src", 2))
        self.assertEqual(layer(g, 0), layer(g, 1))
        self.assertEqual(layer(g, 1), [(1, 2), (3, 4)])
        g.Assign(g)
        self.assertEqual(len(g), 2)
        self.refused(lambda: g.Assign(), "Incorrect # of args:\n  Glyph.Assign(Glyph g)")
        self.refused(lambda: g.Assign(KV.Node()), "Glyph is expected in arg 1:\n  Glyph.Assign(Glyph g)")
        # A font's glyph keeps the font's master count.
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        a = f["A"]
        a.Assign(KV.Glyph(2, [N(KV.nMOVE, 5, 6)]))
        self.assertEqual((a.layers_number, len(a), a.name), (1, 1, None))

    def test_clear(self):
        g = five()
        self.assertIsNone(g.Clear())
        self.assertEqual(len(g), 0)
        g.clear()
        self.refused(lambda: g.Clear(1), "Incorrect # of args:\n  Glyph.Clear()")

    def test_add(self):
        own = N(KV.nLINE, 1, 2)
        own.Layer(3)[0].x = 40
        g4 = KV.Glyph(4)
        g4.Add(own)
        self.assertEqual([layer(g4, m) for m in range(4)], [[(1, 2)], [(1, 2)], [(1, 2)], [(40, 2)]])
        one = poly(1, [(5, 5)])
        g4.Add(one[0])  # a node of a one-master glyph fills every master
        self.assertEqual([layer(g4, m)[1] for m in range(4)], [(5, 5)] * 4)
        g = poly(1, [(0, 0), (1, 0), (2, 0), (3, 0)])
        h = KV.Glyph()
        h.Add(g, 0, 0)
        self.assertEqual(len(h), 0)
        self.refused(lambda: h.Add(g, 2, 3),
                     "Parameters must be within the Glyph's nodes range:\n  Glyph.Add(Glyph g, integer from, integer count)")
        h.Add(g, 1, 3)
        self.assertEqual(xs(h), [1, 2, 3])
        self.refused(lambda: h.Add([own, 5]), "Sequence of nodes is expected in arg 1:\n  Glyph.Add(sequence<Node> s)")
        self.assertEqual(len(h), 3)
        h.Add((own, own))
        self.assertEqual(len(h), 5)
        # The glyph itself: its nodes as they were when the call began.
        h.Add(h)
        self.assertEqual(xs(h), [1, 2, 3, 1, 1] * 2)
        cases = [
            ((), "Incorrect # of args:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n  Glyph.Add(Glyph g)\n"
                 "  Glyph.Add(Glyph g, integer from, integer count)"),
            ((5,), "Node or Glyph is expected in arg 1:\n  Glyph.Add(Node n)\n  Glyph.Add(sequence<Node> s)\n"
                   "  Glyph.Add(Glyph g)"),
            ((own, 0, 1), "Glyph is expected in arg 1:\n  Glyph.Add(Glyph g, integer from, integer count)"),
            ((g, -1, 1), "Parameters must be within the Glyph's nodes range:\n"
                         "  Glyph.Add(Glyph g, integer from, integer count)"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                self.refused(lambda: h.Add(*args), text)
        self.assertEqual(len(h), 10)
        with self.assertRaises(ValueError):
            h.Add(g, "x", 1)

    def test_insert(self):
        g = poly(1, [(i, 0) for i in range(10)])
        g.Insert(N(KV.nLINE, 99, 0), 1000)
        self.assertEqual(xs(g)[-1], 99)
        g.Insert([N(KV.nLINE, 50, 0), N(KV.nLINE, 51, 0)], 3)
        self.assertEqual(xs(g)[2:6], [2, 50, 51, 3])
        g.Insert(N(KV.nLINE, -5, 0), -7)  # a negative position counts as the first
        self.assertEqual(xs(g)[0], -5)
        h = poly(1, [(100, 0), (101, 0)])
        h.Insert(g)
        self.assertEqual(xs(h), xs(g) + [100, 101])
        h.Insert(h, 1)
        self.assertEqual(len(h), 2 * (len(g) + 2))
        k = poly(1, [(0, 0), (1, 0)])
        k.Insert(g, 1, 3, 2)
        self.assertEqual(xs(k), [0, 2, 50, 1])
        k.Insert((N(KV.nLINE, 7, 7),), "1")  # a numeric string position
        self.assertEqual(xs(k)[1], 7)
        cases = [
            ((g, 1, 2), "Incorrect # of args:\n  Glyph.Insert(Node n[, integer insert_at])\n"
                        "  Glyph.Insert(sequence<Node> s[, integer insert_at])\n"
                        "  Glyph.Insert(Glyph g[, integer insert_at][, integer from, integer count])"),
            ((5,), "Node, sequence<Node> or Glyph is expected in arg 1:\n  Glyph.Insert(Node n)\n"
                   "  Glyph.Insert(sequence<Node> s)\n  Glyph.Insert(Glyph g)"),
            (([5],), "Sequence of nodes is expected in arg 1:\n  Glyph.Insert(sequence<Node> s)"),
            ((5, 0), "Node or sequence<Node> is expected in arg 1:\n  Glyph.Insert(Node b, integer insert_at)\n"
                     "  Glyph.Insert(sequence<Node> s, integer insert_at)\n  Glyph.Insert(Glyph g, integer insert_at)"),
            (([KV.Node(), 5], 0), "Sequence of nodes is expected in arg 1:\n"
                                  "  Glyph.Insert(sequence<Node> s, integer insert_at)"),
            ((KV.Node(), 0, 0, 1), "Glyph is expected in arg 1:\n"
                                   "  Glyph.Insert(Glyph g, integer insert_at, integer from, integer count)"),
            ((g, 0, 0, 100), "Parameters must be within the Glyph's nodes range:  "
                             "Glyph.Insert(Glyph g, integer insert_at, integer from, integer count)"),
        ]
        before = xs(k)
        for args, text in cases:
            with self.subTest(args=args):
                self.refused(lambda: k.Insert(*args), text)
        self.assertEqual(xs(k), before)

    def test_delete(self):
        g = five()
        g.Delete(2, 100)
        self.assertEqual(xs(g), [0, 10])
        g = five()
        g.Delete(9)
        g.Delete(-1)
        g.Delete(1, 0)
        self.assertEqual(len(g), 5)
        # A start past the end removes nothing and leaves later edits working.
        g.Delete(9, 2)
        g.Delete(-3, 2)
        g.Add(N(KV.nLINE, 77, 0))
        g.Insert(N(KV.nLINE, 66, 0), 0)
        self.assertEqual(xs(g), [66, 0, 10, 20, 30, 40, 77])
        self.refused(lambda: g.Delete(), "Incorrect # of args:\n  Glyph.Delete(integer node_index[, integer count])")
        # The node after a removed move node starts the rest of its contour.
        g = KV.Glyph(1, [N(KV.nMOVE, 0, 0), N(KV.nCURVE, 5, 5), N(KV.nLINE, 9, 9),
                         N(KV.nMOVE | 0x8000, 20, 20), N(KV.nOFF, 21, 21), N(KV.nLINE, 22, 22)])
        g.Delete(0)
        self.assertEqual([(n.type, n.count, n.x) for n in g][0], (KV.nMOVE, 1, 5))
        self.assertEqual(g.GetContoursNumber(), 2)
        g.Delete(1, 3)  # the line, the second move node and the off-curve node
        self.assertEqual([(n.type, n.x) for n in g], [(KV.nMOVE, 5), (KV.nMOVE, 22)])
        self.assertTrue(repr(g[1]).startswith("<Node: type=0x8011,"))  # still open

    def test_expand_layer(self):
        one = five()
        one.ExpandLayer(0)
        self.assertEqual(xs(one), [0, 10, 20, 30, 40])
        g = KV.Glyph(4, list(five()))
        for m in range(4):
            for p in g.Layer(m):
                p.y = m
        g.ExpandLayer(1, 0)
        self.assertEqual([layer(g, m)[2][1] for m in range(4)], [1, 1, 2, 3])
        g.ExpandLayer(3)
        self.assertEqual([layer(g, m)[2][1] for m in range(4)], [3, 3, 3, 3])
        for args, text in (((4,), "Arg 1 is out of range:\n"), ((0, -1), "Arg 2 is out of range:\n"),
                           ((), "Incorrect # of args:\n")):
            with self.subTest(args=args):
                self.refused(lambda: g.ExpandLayer(*args),
                             text + "  Glyph.ExpandLayer(integer source_layer_index[, integer dest_layer_index])")

    def test_shift_scale_transform(self):
        g = KV.Glyph(2, list(five()))
        g.Shift(P(10.7, -3.2))
        self.assertEqual(layer(g, 0)[1], (20, -2))
        self.assertEqual(layer(g, 1)[1], (10, 1))
        g.Shift(P(1, 1), 1)
        self.assertEqual(layer(g, 1)[1], (11, 2))
        self.refused(lambda: g.Shift(P(1, 1), 2), "Specified layer is out of Glyph's range:\n"
                                                   "  Glyph.Shift(Point p[, integer layer_index]")
        self.refused(lambda: g.Shift(5), "Point is expected in arg 1:\n  Glyph.Shift(Point p[, integer layer_index])")
        self.refused(lambda: g.Shift(), "Incorrect # of args:\n  Glyph.Shift(Point p[, integer layer_index]")
        s = poly(1, [(10, 20), (-30, 5)])
        s.Scale(P(2, 2))
        self.assertEqual(layer(s, 0), [(20, 40), (-60, 10)])
        s.Scale(P(0.5, 1), P(20, 0))
        self.assertEqual(layer(s, 0), [(20, 40), (-20, 10)])
        scale = "  Glyph.Scale(Point scale[, Point center[, integer layer_index]])"
        self.refused(lambda: s.Scale(5, 5), "Point is expected in arg 1:\n" + scale)  # the centre first
        self.refused(lambda: s.Scale(P(1, 1), P(0, 0), 1), "Specified layer is out of Glyph's range:\n" + scale)
        self.refused(lambda: s.Scale(), "Incorrect # of args:\n" + scale)
        t = KV.Glyph(2, [N(KV.nMOVE, 10, 0), N(KV.nLINE, -10, 0)])
        t.Transform(KV.Matrix(1, 0, 0, 1, 0.5, 0))
        self.assertEqual(layer(t, 0), [(10, 0), (-9, 0)])
        self.assertEqual(layer(t, 1), [(10, 0), (-9, 0)])
        t.Transform(KV.Matrix(0, -1, 1, 0, 0, 0), 1)
        self.assertEqual(layer(t, 1), [(0, 10), (0, -9)])
        self.assertEqual(layer(t, 0), [(10, 0), (-9, 0)])
        form = " Glyph.Transform(Matrix m[, integer layer_index])"
        self.refused(lambda: t.Transform(P(0, 0)), "Matrix is expected in arg 1:\n" + form)
        self.refused(lambda: t.Transform(KV.Matrix(), 2), "Specified layer is out of Glyph's range:\n" + form)
        self.refused(lambda: t.Transform(), "Incorrect # of args:\n" + form)

    def test_layer_and_section(self):
        g = KV.Glyph(2, [N(KV.nLINE, 1, 1), N(KV.nCURVE | 0x400 | 0x1000, 4, 4)])
        points = g.Layer(0)
        self.assertEqual(len(points), 4)
        points[1].x = 50
        self.assertEqual((g[1].x, layer(g, 1)[1]), (50, (4, 4)))
        self.refused(lambda: g.Layer(2), "Arg 1 is out of Glyph's layers range:\n  Glyph.Layer(integer layer_index)")
        self.refused(lambda: g.Layer(), "Incorrect # of args:\n  Glyph.Layer(integer layer_index)")
        g.Layer(1)[1].x = 60
        self.assertEqual([(p.x, p.y) for p in g.Section(-1, 0, -1)], [(1, 1), (1, 1), (50, 4), (60, 4)])
        self.assertEqual(len(g.Section(0, -1, 0x23)), 3)
        self.assertEqual(len(g.Section(-1, -1, 0x123)), 6)  # only the low byte counts
        self.assertEqual(len(g.Section(0, 2, -1)), 1)
        form = "  Glyph.Section(integer layer_index, integer point_index, integer node_type)"
        self.refused(lambda: g.Section(5, 0, -1), "Arg 1 is out of Glyph's layers range:\n" + form)
        self.refused(lambda: g.Section(0, 3, -1), "Arg 2 is out of possible point index range [-1..2]:\n" + form)
        self.refused(lambda: g.Section(0, 0), "Incorrect # of args:\n" + form)
        # Points of nodes that went refuse instead of reading freed storage.
        g.Clear()
        with self.assertRaises(RuntimeError):
            points[1].x


class Sequence(unittest.TestCase, Raises):
    def test_empty_glyph(self):
        g = KV.Glyph()
        self.assertEqual(len(g), 0)
        self.refused(lambda: g[0], "Index is out of range", IndexError)
        self.assertEqual(list(g), [])
        self.assertEqual(g[:], [])
        g[:] = [N(KV.nMOVE, 1, 1), N(KV.nLINE, 2, 2)]
        self.assertEqual(xs(g), [1, 2])

    def test_items_and_slices(self):
        g = five()
        self.assertEqual(g[-1].x, 40)
        self.refused(lambda: g[5], "Index is out of range", IndexError)
        self.assertEqual(len(list(g)), 5)
        for key, nodes in ((slice(1, 3), [10, 20, 30]), (slice(3, 1), [10, 20, 30]), (slice(7, 9), [40]),
                           (slice(0, 2), [0, 10, 20]), (slice(0, 0), [0]), (slice(None), xs(g)),
                           (slice(-2, None), [30, 40])):
            with self.subTest(key=key):
                self.assertEqual([n.x for n in g[key]], nodes)
        self.refused(lambda: g[::2], MISSING)
        g[0].x = 5
        self.assertEqual(g.Layer(0)[0].x, 5)
        node = g[4]
        g.Delete(4)
        with self.assertRaises(RuntimeError):
            node.x

    def test_item_assignment(self):
        g = five()
        n = N(KV.nCURVE, 99, 98)
        g[2] = n
        self.assertEqual((g[2].type, g[2].x, g[2].count), (KV.nCURVE, 99, 3))
        g[2].x = 1
        self.assertEqual(n.x, 99)
        g[50] = n
        g[50] = 5
        self.assertEqual(len(g), 5)
        self.refused(lambda: g.__setitem__(2, 5), "Node is expected to be assigned")
        g[-1] = g[0]
        self.assertEqual(xs(g), [0, 10, 1, 30, 0])

    def test_slice_assignment(self):
        n = N(KV.nLINE, 99, 0)
        g = five()
        g[1:2] = [n]
        self.assertEqual(xs(g), [0, 99, 30, 40])
        g = five()
        g[1:2] = n
        self.assertEqual(xs(g), [0, 99, 99, 30, 40])
        g[1:2] = 5
        self.assertEqual(len(g), 5)
        # A refused sequence leaves every node (the range is removed only
        # once all elements are known to be Nodes).
        g = five()
        self.refused(lambda: g.__setitem__(slice(0, 1), [n, 5]), "Sequence<Node> is expected to be assigned")
        self.assertEqual(xs(g), [0, 10, 20, 30, 40])
        g[0:0] = g
        self.assertEqual(xs(g), [0, 10, 20, 30, 40, 10, 20, 30, 40])
        h = KV.Glyph(2, [N(KV.nLINE, 7, 7)])
        h[:] = (n, n)
        self.assertEqual(xs(h), [99, 99])
        for key in (0, slice(0, 1)):
            with self.subTest(key=key):
                with self.assertRaises(RuntimeError):
                    del g[key]
        self.assertEqual(len(g), 9)

    def test_operators(self):
        g = poly(1, [(1, 1), (2, 2)])
        h = KV.Glyph(2, [N(KV.nLINE, 5, 5)])
        h.Layer(1)[0].x = 50
        s = g + h
        self.assertEqual((s.layers_number, xs(s), repr(s)), (1, [1, 2, 5], "<Glyph: '(null)', 3 nodes, orphan>"))
        self.assertEqual((len(g), len(h)), (2, 1))
        self.assertEqual(xs(g + N(KV.nLINE, 9, 9)), [1, 2, 9])
        self.assertEqual(xs(g + [N(KV.nLINE, 8, 8), N(KV.nLINE, 9, 9)]), [1, 2, 8, 9])
        plus = ("Glyph, Node or Sequence of Nodes is expected in arg 2:\n  Glyph.operator+ (Glyph g1, Glyph g2)\n"
                "  Glyph.operator+ (Glyph g, Node n)\n  Glyph.operator+ (Glyph g, sequence<Node> s)")
        self.refused(lambda: g + 5, plus)
        self.refused(lambda: g + [KV.Node(), 5],
                     "Sequence<Node> is expected in arg 2:\n  Glyph.operator+ (Glyph g, sequence<Node> s)")
        with self.assertRaises(TypeError):
            5 + g
        d = g * KV.Matrix(2, 0, 0, 2, 0, 0)
        self.assertEqual((layer(d, 0), layer(g, 0)), ([(2, 2), (4, 4)], [(1, 1), (2, 2)]))
        self.refused(lambda: g * 2, "Matrix is expected in arg 2:\n  Glyph.operator* (Glyph g, Matrix m)")
        for op in (lambda: bool(g), lambda: g - 1, lambda: -g, lambda: g / 2, lambda: int(g)):
            self.refused(op, MISSING)

    def test_move_and_delete_node(self):
        g = poly(1, [(0, 0), (100, 0), (100, 100), (0, 100)])
        g.MoveNode(0, 0, P(50.9, -50))
        self.assertEqual(layer(g, 0), [(50, -50), (100, 0), (100, 100), (0, 100)])
        move = ("  Glyph.MoveNode(integer node_index, integer point_index, Point p_destination, "
                "float time = 0, integer layer_index = 0)")
        cases = [
            ((0, 0), "Incorrect # of args:\n  Glyph.movenode(integer node_index, integer point_index, "
                     "Point p_destination, float time = 0, integer layer_index = 0)"),
            ((0, 0, P(0, 0), 1.0, 1), "Specified layer is out of Glyph's range"),
            ((0, 0, 5), "Point is expected in arg 3:\n" + move),
            ((4, 0, P(0, 0)), "Node index is out of glyph's nodes range"),
            ((0, 3, P(0, 0)), "point_index value must be integer within the range from 0 to 2"),
            ((0, 0, P(0, 0), 1.5), "Time value must lie within the range from 0 to 1"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                self.refused(lambda: g.MoveNode(*args), text)
        with self.assertRaises(ValueError):
            g.MoveNode(0, 0, P(0, 0), "soon")
        a, b = five(), five()
        a.DeleteNode(2)
        b.InsertNode(2)
        self.assertEqual(layer(a, 0), layer(b, 0))
        self.assertEqual(len(a), 4)
        for args, text in (((4,), "Node index is out of glyph's nodes range"),
                           ((0, 3), "point_index value must be integer within the range from 0 to 2"),
                           ((0, 0, 1), "Specified layer is out of Glyph's range"),
                           ((), "Incorrect # of args:\n  Glyph.DeleteNode(integer node_index, "
                                "integer point_index = 0, integer layer_index = 0)")):
            with self.subTest(args=args):
                self.refused(lambda: a.InsertNode(*args), text)


class Selection(unittest.TestCase, Raises):
    def test_whole_selection(self):
        g = KV.Glyph()
        self.assertEqual((g.Selection(), g.isAnySelected(), g.SelectedCount()), ([], 0, 0))
        g.DeleteSelected()
        g = five()
        g.SelectAll()
        self.assertEqual(g.SelectedCount(), 5)
        g.InvertSelection()
        self.assertEqual(g.isAnySelected(), 0)
        g[1].selected = 1
        g[3].selected = 1
        self.assertEqual([n.x for n in g.Selection()], [10, 30])
        g.Selection()[0].x = 11  # bound to the glyph
        self.assertEqual(g[1].x, 11)
        g.UnselectAll()
        self.assertEqual(g.SelectedCount(), 0)
        for method, name in (("Selection", "Selected"), ("SelectAll", "SelectAll"), ("UnselectAll", "UnselectAll"),
                             ("InvertSelection", "InvertSelection"), ("isAnySelected", "IsAnySelected"),
                             ("SelectedCount", "SelectedCount"), ("DeleteSelected", "DeleteSelected")):
            with self.subTest(method=method):
                self.refused(lambda: getattr(g, method)(1), "Incorrect # of args:\n  Glyph.%s()" % name)

    def test_rectangles(self):
        # A curve whose control points lie inside but whose end point does not.
        curve = KV.Node(KV.nCURVE, P(150, 50))
        curve.points = [P(150, 50), P(50, 50), P(60, 60)]
        g = KV.Glyph(1, [N(KV.nMOVE, 0, 0), N(KV.nLINE, 100, 100), N(KV.nLINE, 50, 101), curve, N(KV.nLINE, 30, 40)])
        r = KV.Rect(P(100, 100), P(0, 0))
        g.SelectRect(r)
        self.assertEqual([n.selected for n in g], [1, 1, 0, 0, 1])
        self.assertEqual(((r.ll.x, r.ll.y), (r.ur.x, r.ur.y)), ((0, 0), (100, 100)))
        g.UnselectRect(KV.Rect(P(20, 20), P(200, 200)))
        self.assertEqual([n.selected for n in g], [1, 0, 0, 0, 0])
        g.UnselectAll()
        self.refused(lambda: g.SelectRect(r, 1), "Specified layer is out of Glyph's range:\n"
                                                  "  Glyph.SelectRect(Rect r[, integer layer_index])")
        self.refused(lambda: g.UnselectRect(r, -1), "Specified layer is out of Glyph's range:\n"
                                                     "  Glyph.UnselectRect(Rect r[, integer layer_index])")
        self.refused(lambda: g.SelectRect(P(0, 0)), "Rect is expected in arg 1:\n"
                                                     "  Glyph.SelectRect(Rect r[, integer layer_index])")
        self.refused(lambda: g.UnselectRect(), "Incorrect # of args:\n"
                                                "  Glyph.UnselectRect(Rect r[, integer layer_index])")
        self.assertEqual(g.SelectedCount(), 0)
        two = KV.Glyph(2, list(g))
        two.Layer(1)[1].x = 500
        two.SelectRect(KV.Rect(P(0, 0), P(100, 100)), 1)
        self.assertEqual([n.selected for n in two], [1, 0, 0, 0, 1])

    def test_delete_selected(self):
        g = five()
        g[1].selected = 1
        g[2].selected = 1
        g.DeleteSelected()
        self.assertEqual(xs(g), [0, 30, 40])
        # A selected move node: the next unselected node starts its contour.
        g = poly(1, [(0, 0), (1, 0), (2, 0)], [(5, 5), (6, 5), (7, 5)])
        for i in (0, 3, 4):
            g[i].selected = 1
        g.DeleteSelected()
        self.assertEqual([(n.type, n.x, n.selected) for n in g],
                         [(KV.nMOVE, 1, 0), (KV.nLINE, 2, 0), (KV.nMOVE, 7, 0)])


class Contours(unittest.TestCase, Raises):
    def glyph(self):
        return poly(1, [(0, 0), (0, 10), (10, 10), (10, 0)], [(20, 0), (30, 0), (30, 10), (25, 15), (20, 10)])

    def test_numbering(self):
        g = self.glyph()
        self.assertEqual((g.GetContoursNumber(), g.GetContourBegin(1), g.GetContourLength(1)), (2, 4, 5))
        self.assertEqual((g.GetContourLength(2), g.GetContourBegin(-1), g.GetContourBegin(2**40)), (-1, -1, -1))
        self.assertEqual((g.FindContour(4), g.FindContour(9), g.FindContour(3)), (1, -1, 0))
        self.assertEqual(KV.Glyph().FindContour(0), 0)
        for method, form in (("GetContoursNumber", "()"), ("GetContourBegin", "(integer contour_index)"),
                             ("GetContourLength", "(integer contour_index)"), ("FindContour", "(integer node_index)"),
                             ("SelectContour", "(integer contour_index)"), ("DeleteContour", "(integer contour_index)"),
                             ("ReverseContour", "(integer contour_index)"), ("SetStartNode", "(integer node_index)"),
                             ("JoinAll", "()"), ("Decompose", "()"), ("Present", "(integer code)")):
            with self.subTest(method=method):
                self.refused(lambda: getattr(g, method)(1, 2), "Incorrect # of args:\n  Glyph.%s%s" % (method, form))

    def test_changes(self):
        g = self.glyph()
        before = layer(g, 0)
        g.SelectContour(5)
        g.DeleteContour(-1)
        g.SetStartNode(len(g))
        g.ReorderContour(1, 1)
        g.ReverseContour(2)
        self.assertEqual((layer(g, 0), g.SelectedCount()), (before, 0))
        g.SelectContour(1)
        self.assertEqual([n.selected for n in g], [0] * 4 + [1] * 5)
        g.ReorderContour(0, -1)
        self.assertEqual(layer(g, 0), before[4:] + before[:4])
        g.ReorderContour(1, 7)  # past the last: stays last
        self.assertEqual(layer(g, 0), before[4:] + before[:4])
        g.ReorderContour(0, 7)  # moves to the end
        self.assertEqual(layer(g, 0), before)
        g.SetStartNode(2)
        self.assertEqual(layer(g, 0)[0], (10, 10))
        self.assertEqual(g.GetContourLength(0), 4)
        g.DeleteContour(0)
        self.assertEqual(layer(g, 0), before[4:])
        self.refused(lambda: g.ReorderContour(0), "Incorrect # of args:\n"
                                                   "  Glyph.ReorderContour(integer contour_index, integer new_contour_index)")

    def test_direction(self):
        square = poly(1, [(0, 0), (10, 0), (10, 10), (0, 10)])  # counter-clockwise
        self.assertEqual(square.isContourClockwise(0), 0)
        square.ReverseContour(0)
        self.assertEqual(square.isContourClockwise(0), 1)
        self.assertIsNone(self.glyph().isContourClockwise(7))
        self.assertEqual(poly(1, [(5, 5)]).isContourClockwise(0), 0)
        self.refused(lambda: square.isContourClockwise(0, 1), "Specified layer is out of Glyph's range:\n"
                                                               "  Glyph.IsContourClockwise(integer contour_index, integer layer_index)")
        self.refused(lambda: square.isContourClockwise(), "Incorrect # of args:\n"
                                                           "  Glyph.IsContourClockwise(integer contour_index[, integer layer_index])")
        two = KV.Glyph(2, list(square))
        for p in two.Layer(1):
            p.x = -p.x  # mirrored: the other direction
        self.assertEqual((two.isContourClockwise(0, 0), two.isContourClockwise(0, 1)), (1, 0))

    def test_orphans_and_anchors(self):
        g = KV.Glyph()
        g.JoinAll()
        g.Decompose()
        self.assertEqual(len(g), 0)
        open_square = KV.Glyph(1, [N(0x8011, 0, 0), N(KV.nLINE, 10, 0), N(KV.nLINE, 10, 10), N(KV.nLINE, 0, 10),
                                   N(KV.nLINE, 0, 0)])
        open_square.JoinAll()  # a glyph of its own: nothing
        self.assertEqual(len(open_square), 5)
        self.assertIsNone(g.FindAnchor(5))  # no anchors: nothing looked at
        self.assertIsNone(g.FindAnchor())
        o = KV.Font(native(DEJAVU, "dejavu"))["O"]  # anchors "mark0" and others
        self.assertIsNone(o.FindAnchor("no such anchor"))
        self.refused(lambda: o.FindAnchor(5), CXX, TypeError)
        self.refused(lambda: o.FindAnchor(), "Incorrect # of args:\n  Glyph.FindAnchor(String anchor_name)")
        found = o.FindAnchor("mark0")  # the anchors list's own Anchor
        self.assertEqual(found.name, "mark0")
        self.assertIs(found.parent, o)
        self.assertIs(o.anchors[[a.name for a in o.anchors].index("mark0")], found)
        self.refused(lambda: g.MakeExtremeNodes(1), "Specified layer is out of Glyph's range:\n"
                                                     "  Glyph.MakeExtremeNodes([integer layer_index])")
        self.refused(lambda: g.MakeExtremeNodes(0, 1), "Incorrect # of args:\n"
                                                        "  Glyph.MakeExtremeNodes([integer layer_index])")

    def test_present(self):
        f = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        d = KV.Font(native(DEJAVU, "dejavu"))
        o, tt, composite = f["O"], d["O"], d["Aacute"]
        self.assertEqual((o.Present(0x100000), o.Present(0x200000)), (1, 0))
        self.assertEqual((tt.Present(0x100000), tt.Present(0x200000)), (0, 1))
        self.assertEqual((o.Present(1), o.Present(2), o.Present(0x82), o.Present(0x80), o.Present(0)), (1, 1, 0, 0, 0))
        self.assertEqual((composite.Present(1), composite.Present(0x20), composite.Present(0x21)), (0, 1, 1))
        self.assertEqual((KV.Glyph().Present(0xFFFFFFFF), KV.Glyph().Present("1")), (0, 0))


def contours_of(pen_value):
    """Each contour as its points (on and off the curve) in order, the
    closing point left out where it repeats the start."""
    out, current = [], None
    for op, pts in pen_value:
        if op == "moveTo":
            current = [tuple(pts[0])]
            out.append(current)
        elif op in ("lineTo", "curveTo", "qCurveTo"):
            if current is None:  # a contour of off-curve points only
                current = []
                out.append(current)
            current.extend(tuple(p) for p in pts if p is not None)
        elif op in ("closePath", "endPath"):
            current = None
    return [normalised(c) for c in out if len(normalised(c)) > 1]


def normalised(points):
    """A contour's points without repeats of the point before (the closing
    point included): the importer drops repeated points and contours of a
    single point."""
    out = [p for i, p in enumerate(points) if i == 0 or p != points[i - 1]]
    while len(out) > 1 and out[-1] == out[0]:
        out.pop()
    return out


def our_contours(g, m=0):
    out = []
    for c in range(g.GetContoursNumber()):
        begin, length = g.GetContourBegin(c), g.GetContourLength(c)
        points = []
        for i in range(begin, begin + length):
            node = g[i]
            pts = [(p.x, p.y) for p in node.Layer(m)]
            points += pts[1:] + pts[:1] if node.type == KV.nCURVE else pts
        out.append(normalised(points))
    return out


def area(points):
    return sum(a[0] * b[1] - a[1] * b[0] for a, b in zip(points, points[1:] + points[:1])) / 2


def sample(names, count):
    step = max(1, len(names) // count)
    return names[::step]


class RealGlyphs(unittest.TestCase):
    fonts = {}

    @classmethod
    def setUpClass(cls):
        for key, source in (("dejavu", DEJAVU), ("nimbussans", NIMBUS_SANS)):
            cls.fonts[key] = (KV.Font(native(source, key)), TTFont(source).getGlyphSet(), TTFont(source))

    def glyphs(self, key, count):
        font, glyph_set, tt = self.fonts[key]
        for name in sample(tt.getGlyphOrder(), count):
            g = font[name]
            if g is not None and len(g):
                yield name, g, glyph_set[name]

    def test_direction_against_the_control_polygon(self):
        checked = 0
        for key in ("dejavu", "nimbussans"):
            for name, g, source in self.glyphs(key, 150):
                pen = RecordingPen()
                source.draw(pen)
                theirs = contours_of(pen.value)
                if len(theirs) != g.GetContoursNumber():
                    continue  # composites: their outline is the components'
                for c, points in enumerate(theirs):
                    a = area(points)
                    if abs(a) < 1:
                        continue
                    with self.subTest(font=key, glyph=name, contour=c):
                        self.assertEqual(g.isContourClockwise(c), 1 if a < 0 else 0)
                        checked += 1
        self.assertGreater(checked, 300)

    def test_reverse_twice(self):
        for key in ("dejavu", "nimbussans"):
            for name, g, _ in self.glyphs(key, 60):
                copy = KV.Glyph(g)
                for c in range(copy.GetContoursNumber()):
                    copy.ReverseContour(c)
                    copy.ReverseContour(c)
                with self.subTest(font=key, glyph=name):
                    self.assertEqual(our_contours(copy), our_contours(g))
                    self.assertEqual([n.type for n in copy], [n.type for n in g])

    def test_decompose(self):
        font, glyph_set, tt = self.fonts["dejavu"]
        composites = [n for n in tt.getGlyphOrder() if tt["glyf"][n].isComposite()]
        checked = 0
        for name in sample(composites, 80):
            g = font[name]
            if not g.Present(0x20):
                continue
            pen = DecomposingRecordingPen(glyph_set)
            glyph_set[name].draw(pen)
            theirs = contours_of(pen.value)
            g.Decompose()
            ours = our_contours(g)
            with self.subTest(glyph=name):
                self.assertEqual(g.Present(0x20), 0)
                self.assertEqual(len(ours), len(theirs))
                for a, b in zip(ours, theirs):
                    self.assertEqual(len(a), len(b))
                    for p, q in zip(a, b):
                        self.assertLessEqual(max(abs(p[0] - q[0]), abs(p[1] - q[1])), 1, (p, q))
                checked += 1
        self.assertGreater(checked, 40)

    def test_extreme_nodes(self):
        checked = 0
        # Turned by 30 degrees, so that the extremes the designer put nodes
        # at are extremes no more.
        turn = KV.Matrix(math.cos(math.pi / 6), -math.sin(math.pi / 6), math.sin(math.pi / 6),
                         math.cos(math.pi / 6), 0, 0)
        for name, source, _ in self.glyphs("nimbussans", 80):
            g = source * turn
            extremes = []
            for c in range(g.GetContoursNumber()):
                begin, length = g.GetContourBegin(c), g.GetContourLength(c)
                for i in range(begin + 1, begin + length):
                    if g[i].type != KV.nCURVE:
                        continue
                    p0 = (g[i - 1].x, g[i - 1].y)
                    p3, c1, c2 = [(p.x, p.y) for p in g[i].Layer(0)]
                    a, b, cc, _ = bezierTools.calcCubicParameters(p0, c1, c2, p3)
                    found = []
                    for axis in (0, 1):
                        for t in bezierTools.solveQuadratic(3 * a[axis], 2 * b[axis], cc[axis]):
                            if 0 < t < 1:
                                # An extreme the curve reaches more than a unit
                                # beyond both of its ends along that axis.
                                e = bezierTools.cubicPointAtT(p0, c1, c2, p3, t)
                                ends = (p0[axis], p3[axis])
                                if e[axis] < min(ends) - 1 or e[axis] > max(ends) + 1:
                                    found.append(e)
                    # With the tolerance, extremes nearer than the square root
                    # of 800 units to an end of the curve or to one another
                    # are one node.
                    extremes += [e for e in found
                                 if all(math.dist(e, q) >= 30 for q in [p0, p3] + [f for f in found if f is not e])]
            if not extremes:
                continue
            g.MakeExtremeNodes()
            ends = [(n.x, n.y) for n in g]
            with self.subTest(glyph=name):
                for e in extremes:
                    near = min(max(abs(e[0] - q[0]), abs(e[1] - q[1])) for q in ends)
                    self.assertLessEqual(near, 1.5, e)
                checked += len(extremes)
        self.assertGreater(checked, 50)
        # Two masters: the new outline, built from master 1, is in both.
        o = self.fonts["nimbussans"][0]["O"]
        two = KV.Glyph(2, list(o))
        two.Shift(P(7, 3), 1)
        two.MakeExtremeNodes(1)
        self.assertEqual(layer(two, 0), layer(two, 1))
        self.assertEqual(min(x for x, _ in layer(two, 0)), min(x for x, _ in layer(o, 0)) + 7)


if __name__ == "__main__":
    unittest.main()
