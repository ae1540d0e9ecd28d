#!/usr/bin/python3
"""KV.Node: nodes of their own (sixteen masters) and nodes bound into a
glyph's outline by index, their attributes, points, methods and operators,
the type conversions through the outline operations, and bound nodes that
refuse once their node or glyph is gone."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

CXX = "CXX: type error."
MISSING = "Extension object missing a required method."


def P(x, y):
    return KV.Point(x, y)


def pts(points):
    return [(p.x, p.y) for p in points]


class Creation(unittest.TestCase):
    def test_forms(self):
        n = KV.Node()
        self.assertEqual((n.type, n.count, n.x, n.y, len(n)), (1, 1, 0, 0, 1))
        self.assertIsNone(n.parent)
        self.assertEqual(repr(n), "<Node: type=0x1, x=0, y=0>")
        c = KV.Node(KV.nCURVE, P(10, 20))
        self.assertEqual(c.count, 3)
        self.assertEqual(pts(c.points), [(10, 20), (0, 0), (0, 0)])
        section = c.Section(0)
        self.assertEqual(len(section), 16)
        self.assertEqual(pts(section), [(10, 20)] + [(0, 0)] * 15)
        s = KV.Node(0x423, P(1, 2))
        self.assertEqual((s.type, s.selected), (0x23, 1))
        self.assertEqual(repr(s), "<Node: type=0x423, x=1, y=2>")
        self.assertEqual((KV.Node(KV.nLINE, P(1.9, -1.9)).x, KV.Node(KV.nLINE, P(1.9, -1.9)).y), (1, -1))
        self.assertEqual(KV.Node(1.7, P(0, 0)).type, 1)  # int() of the number

    def test_refusals(self):
        cases = [
            ((5,), "Node is expected in arg 1:\n  Node(Node n)"),
            ((1, 2), "Incorrect type of arguments in:\n  Node(integer type, Point p)"),
            (("1", P(0, 0)), "Incorrect type of arguments in:\n  Node(integer type, Point p)"),
            ((1, 2, 3), "Incorrect # of args to:\n  Node() \n  Node(Node n)\n  Node(integer type, Point p)"),
            ((0x2F, P(0, 0)), "Node type 0x2f does not fit the node's points"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(RuntimeError) as e:
                    KV.Node(*args)
                self.assertEqual(str(e.exception), text)

    def test_copy_and_assign(self):
        g = KV.Glyph(2, [KV.Node(KV.nLINE, P(3, 4))])
        bound = g.nodes[0]
        bound.Layer(1)[0].x = 30
        copy = KV.Node(bound)
        # The glyph took master 1 of the Node of its own, (0, 0).
        self.assertEqual(pts(copy.Section(0)), [(3, 4), (30, 0)] + [(0, 0)] * 14)
        own = KV.Node()
        own.Assign(bound)
        self.assertEqual(pts(own.Section(0)), [(3, 4), (30, 0)] * 8)
        copy.x = 99  # independent of the glyph
        self.assertEqual(bound.x, 3)
        for args, text in (((), "Incorrect # of args to:\n  Node.Assign(Node n)"),
                           ((5,), "Node is expected in arg 1: Node.assign(Node)")):
            with self.assertRaises(RuntimeError) as e:
                own.Assign(*args)
            self.assertEqual(str(e.exception), text)
        # A bound node keeps the point count of its place in the outline.
        with self.assertRaises(RuntimeError):
            bound.Assign(KV.Node(KV.nCURVE, P(0, 0)))
        self.assertEqual(bound.count, 1)


class Attributes(unittest.TestCase):
    def test_writes_reach_every_master(self):
        g = KV.Glyph(2, [KV.Node(KV.nMOVE, P(1, 1)), KV.Node(KV.nCURVE, P(5, 5))])
        n = g.nodes[1]
        self.assertIs(n.parent, g)
        n.x = 5
        n.y = 70000
        self.assertEqual(pts(n.Layer(1))[0], (5, 70000 - 65536))
        n.point = P(-2.7, 8.9)
        self.assertEqual(pts(n.Section(0)), [(-2, 8), (-2, 8)])
        n.points = [P(1, 2), P(3, 4), P(5, 6)]
        self.assertEqual(pts(n.Layer(1)), [(1, 2), (3, 4), (5, 6)])
        n[1] = P(7, 7)
        self.assertEqual(pts(n.Section(1)), [(7, 7), (7, 7)])
        self.assertEqual((n[-1].x, n[-3].x), (5, 1))
        self.assertIsNone(n[3])
        n[5] = P(0, 0)  # past the end: nothing happens
        n[5] = 5
        self.assertEqual(pts(n.points), [(1, 2), (7, 7), (5, 6)])
        self.assertEqual([(p.x, p.y) for p in n], pts(n.points))  # iteration ends after count
        self.assertEqual([(p.x, p.y) for p in g.nodes[0]], [(1, 1)])

    def test_flags(self):
        n = KV.Node()
        n.selected = 2
        self.assertEqual(n.selected, 1)
        n.alignment = 0x1400
        self.assertEqual((n.alignment, n.selected), (0x1000, 1))
        for name in ("selected", "alignment", "type", "x", "y"):
            with self.subTest(attribute=name):
                before = repr(n)
                with self.assertRaises(TypeError) as e:
                    setattr(n, name, "yes")
                self.assertEqual(str(e.exception), CXX)
                with self.assertRaises(TypeError):
                    setattr(n, name, 5.5)
                self.assertEqual(repr(n), before)  # checked before any bit is cleared
        n.selected = 0
        self.assertEqual(n.selected, 0)
        self.assertEqual(n.alignment, 0x1000)

    def test_refusals(self):
        n = KV.Node(KV.nCURVE, P(0, 0))
        cases = [
            ("parent", 1, "Attempt to write to read-only attribute \"Parent\" of class Node"),
            ("count", 1, "Attempt to write to read-only attribute \"count\" of class Node"),
            ("color", 1, "Class Node has no attribute color"),
            ("points", 5, "Sequence is expected to assigned to argument \"points\" of class Node"),
            ("points", [P(0, 0)], "Incorrect length of sequence assigned to \"points\" of class Node"),
            ("points", [P(1, 1), 5, P(2, 2)], "Sequence<Point> is expected to be assigned"),
            ("point", 5, "Point is expected to be assigned to attribute \"point\""),
        ]
        for name, value, text in cases:
            with self.subTest(attribute=name, value=value):
                with self.assertRaises(RuntimeError) as e:
                    setattr(n, name, value)
                self.assertEqual(str(e.exception), text)
        self.assertEqual(pts(n.points), [(0, 0)] * 3)
        with self.assertRaises(RuntimeError) as e:
            n[0] = 5
        self.assertEqual(str(e.exception), "Point is expected to be assigned")
        with self.assertRaises(RuntimeError) as e:
            n[0:2]
        self.assertEqual(str(e.exception), MISSING)
        for action in (lambda: delattr(n, "x"), lambda: n.__delitem__(0)):
            with self.assertRaises(RuntimeError):
                action()
        with self.assertRaises(AttributeError) as e:
            n.nosuch
        self.assertEqual(str(e.exception), "nosuch")
        self.assertEqual(n.__methods__, sorted(["Assign", "Layer", "Section", "SetAllLayers", "Shift",
                                                "ExpandLayer", "Transform"]))
        self.assertIn("alignment", dir(n))
        self.assertEqual(KV.Node.__doc__, "Node()")
        self.assertIn("This class is Multiple Master - compatible", n.__doc__)


class Methods(unittest.TestCase):
    def test_layers_and_sections(self):
        n = KV.Node(KV.nCURVE, P(1, 2))
        n.Layer(3)[2].y = 9
        self.assertEqual(pts(n.Section(2))[3], (0, 9))
        n.SetAllLayers(1, P(4.9, -4.9))
        self.assertEqual(set(pts(n.Section(1))), {(4, -4)})
        n.ExpandLayer(0)
        self.assertEqual(set(pts(n.Section(0))), {(1, 2)})
        n.Layer(5)[0].x = 50
        n.ExpandLayer(5, 6)
        self.assertEqual(pts(n.Section(0))[4:8], [(1, 2), (50, 2), (50, 2), (1, 2)])
        n.Shift(P(1, 0), 5)
        self.assertEqual(n.Layer(5)[0].x, 51)
        n.Shift(P(10, 10))
        self.assertEqual(n.Layer(0)[0].x, 11)
        edge = KV.Node(KV.nLINE, P(32767, 0))
        edge.Shift(P(1, 0))
        self.assertEqual(edge.x, -32768)

    def test_method_refusals(self):
        n = KV.Node(KV.nLINE, P(0, 0))
        g = KV.Glyph(2, [KV.Node(KV.nMOVE, P(0, 0))])
        bound = g.nodes[0]
        cases = [
            (n.Layer, (), "Incorrect # of args to:\n  Node.Layer(integer layer_index)"),
            (n.Layer, (16,), "Arg 1 is out of range:\n  Node.Layer(integer layer_index)"),
            (bound.Layer, (2,), "Arg 1 is out of range:\n  Node.Layer(integer layer_index)"),
            (n.Section, (1,), "Arg 1 is out of range:\n  Node.Section(integer point_index)"),
            (n.Section, (-1,), "Arg 1 is out of range:\n  Node.Section(integer point_index)"),
            (n.SetAllLayers, (0,), "Incorrect # of args to:\n  Node.SetAllLayers(integer point_index, Point p)"),
            (n.SetAllLayers, (0, 5), "Point is expected in arg 2:\n  Node.SetAllLayers(integer point_index, Point p)"),
            (n.SetAllLayers, (1, P(0, 0)), "Arg 1 is out of range:\n  Node.SetAllLayers(integer point_index, Point p)"),
            (n.Shift, (), "Incorrect # of args to:\n  Node.Shift(Point p, integer layer_index)"),
            (n.Shift, (5,), "Point is expected in arg 1:\n  Node.Shift(Point p, integer layer_index)"),
            (bound.Shift, (P(1, 1), 2), "Arg 2 is out of range:\n  Node.Shift(Point p, integer layer_index)"),
            (n.ExpandLayer, (0, 16), "Arg 2 is out of range:\n  Node.ExpandLayer(integer layer_index[, integer to])"),
            (n.ExpandLayer, (16, 0), "Arg 1 is out of range:\n  Node.ExpandLayer(integer layer_index[, integer to])"),
            (n.ExpandLayer, (), "Incorrect # of args to:\n  Node.ExpandLayer(integer layer_index[, integer to])"),
            (n.Transform, (5,), "Matrix is expected in arg 1:\n  Node.Transform(Matrix m)"),
            (n.Transform, (KV.Matrix(), 16), "Arg 2 is out of range:\n  Node.Transform(Matrix m[, integer layer_index])"),
            (n.Transform, (), "Incorrect # of args to:\n  Node.Transform(Matrix m[, integer layer_index])"),
        ]
        for method, args, text in cases:
            with self.subTest(method=method.__name__, args=args):
                with self.assertRaises(RuntimeError) as e:
                    method(*args)
                self.assertEqual(str(e.exception), text)
        with self.assertRaises(ValueError):  # int()'s own error
            n.Layer("x")

    def test_transform(self):
        move = KV.Matrix(1, 0, 0, 1, 0.9, 0.9)
        a = KV.Node(KV.nLINE, P(10, 10))
        a.Transform(move)
        self.assertEqual((a.x, a.y), (10, 10))
        b = KV.Node(KV.nLINE, P(-10, -10))
        b.Transform(move)
        self.assertEqual((b.x, b.y), (-9, -9))
        c = KV.Node(KV.nLINE, P(100, 0))
        c.Transform(KV.Matrix(2, 0, 0, 1, 0, 0), 1)
        self.assertEqual(pts(c.Section(0))[:3], [(100, 0), (0, 0), (0, 0)])
        g = KV.Glyph(2, [KV.Node(KV.nLINE, P(100, 50))])
        g.nodes[0].Transform(KV.Matrix(0, -1, 1, 0, 0, 0))  # a quarter turn
        self.assertEqual(pts(g.nodes[0].Section(0)), [(-50, 100), (0, 0)])

    def test_operators(self):
        n = KV.Node(KV.nLINE, P(10, 20))
        r = n * KV.Matrix(1, 0, 0, 1, 5.5, -5.5)
        self.assertEqual((n.x, n.y), (10, 20))
        self.assertEqual(pts(r.Section(0)), [(15, 14)] + [(5, -5)] * 15)
        self.assertIsNone(r.parent)
        with self.assertRaises(RuntimeError) as e:
            n * n
        self.assertEqual(str(e.exception), "Matrix is expected as right operand of Node.operator*")
        for action in (lambda: n + KV.Matrix(), lambda: n - n, lambda: -n, lambda: bool(n), lambda: int(n)):
            with self.assertRaises(RuntimeError) as e:
                action()
            self.assertEqual(str(e.exception), MISSING)
        for action in (lambda: n * 2, lambda: 2 * n, lambda: KV.Matrix() * n, lambda: n + 1):
            with self.assertRaises(TypeError):
                action()


def closed_triangle(masters=1):
    g = KV.Glyph(masters, [KV.Node(KV.nMOVE, P(0, 0)), KV.Node(KV.nLINE, P(100, 0)),
                           KV.Node(KV.nLINE, P(100, 100))])
    return g


class TypeChanges(unittest.TestCase):
    def test_curve_to_line_and_back(self):
        g = closed_triangle(2)
        node = g.nodes[2]
        node.type = KV.nCURVE
        self.assertEqual(node.count, 3)
        # Both control points sit on the segment's ends.
        self.assertEqual(pts(node.points), [(100, 100), (100, 0), (100, 100)])
        self.assertEqual(g.nodes_number, 3)
        node.type = KV.nLINE
        self.assertEqual((node.type, node.count), (KV.nLINE, 1))
        self.assertEqual((node.x, node.y), (100, 100))
        node.type = KV.nOFF
        self.assertEqual(g.nodes[2].type, KV.nOFF)

    def test_refused_conversions_change_nothing(self):
        # An open contour: its move node cannot become a curve.
        g2 = KV.Glyph(1, [KV.Node(KV.nMOVE | 0x8000, P(0, 0)), KV.Node(KV.nLINE, P(100, 0))])
        m = g2.nodes[0]
        before = [repr(n) for n in g2.nodes]
        m.type = KV.nCURVE
        self.assertEqual([repr(n) for n in g2.nodes], before)
        with self.assertRaises(RuntimeError) as e:
            g2.nodes[1].type = 0x03  # three points do not fit a line node
        self.assertEqual(str(e.exception), "Node type 0x3 does not fit the node's points")
        self.assertEqual([repr(n) for n in g2.nodes], before)

    def test_orphan_type(self):
        n = KV.Node(KV.nLINE, P(3, 4))
        n.type = KV.nCURVE
        self.assertEqual(pts(n.points), [(3, 4), (0, 0), (0, 0)])
        # A node of its own has room for three points and no more.
        with self.assertRaises(RuntimeError) as e:
            n.type = 0x1F
        self.assertEqual(str(e.exception), "Node type 0x1f does not fit the node's points")
        self.assertEqual(n.type, KV.nCURVE)

    def test_curve_closing_onto_the_start(self):
        # The last curve ends on the contour's start: the implied closing
        # line takes its place, and no type is written to what follows.
        g = KV.Glyph(1, [KV.Node(KV.nMOVE, P(0, 0)), KV.Node(KV.nLINE, P(100, 0)),
                         KV.Node(KV.nCURVE, P(0, 0))])
        g.nodes[2].SetAllLayers(1, P(100, 100))
        g.nodes[2].SetAllLayers(2, P(0, 100))
        last = g.nodes[2]
        last.type = KV.nLINE
        self.assertEqual(g.nodes_number, 2)
        with self.assertRaises(RuntimeError):
            last.x  # its node is gone


class BoundNodes(unittest.TestCase):
    def test_node_designates_its_index(self):
        g = closed_triangle()
        third = g.nodes[2]
        g2 = g  # the node keeps its glyph
        del g
        self.assertEqual(third.x, 100)
        self.assertEqual(third.parent.nodes_number, 3)
        p = third.point
        del third
        self.assertEqual((p.x, p.y), (100, 100))  # the Point keeps its node
        self.assertTrue(repr(p).endswith("active refernce>"))
        del g2


if __name__ == "__main__":
    unittest.main()
