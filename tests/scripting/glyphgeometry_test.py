#!/usr/bin/python3
"""KV.Glyph's whole-outline methods: the Boolean operations, blending,
parallel outlines, proportional interpolation and the envelope warp; on
small glyphs built by hand and on DejaVu Sans and Nimbus Sans, with
fontTools' pens as the oracle for areas and bounds."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

from fontTools.pens.areaPen import AreaPen  # noqa: E402
from fontTools.pens.boundsPen import BoundsPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

from nativefonts import DEJAVU, NIMBUS_SANS, native  # noqa: E402


def P(x, y):
    return KV.Point(x, y)


def N(t, x, y):
    n = KV.Node(t, P(x, y))
    n.point = P(x, y)
    return n


def nodes_of(*contours):
    out = []
    for points in contours:
        out += [N(KV.nMOVE if i == 0 else KV.nLINE, x, y) for i, (x, y) in enumerate(points)]
    return out


def poly(masters, *contours):
    return KV.Glyph(masters, nodes_of(*contours))


def square(x0, y0, size, clockwise=False):
    pts = [(x0, y0), (x0 + size, y0), (x0 + size, y0 + size), (x0, y0 + size)]
    return pts[::-1] if clockwise else pts


def draw(g, pen, m=0):
    """The glyph's master m into a fontTools pen (runs of nOFF nodes are the
    off-curve points of a quadratic run ending at the next on-curve node)."""
    start, offs = None, []

    def close():
        if start is None:
            return
        if offs:
            pen.qCurveTo(*offs, start)
            offs.clear()
        pen.closePath()

    for n in g:
        pts = [(p.x, p.y) for p in n.Layer(m)]
        if n.type == KV.nMOVE:
            close()
            start = pts[0]
            pen.moveTo(start)
        elif n.type == KV.nLINE:
            if offs:
                pen.qCurveTo(*offs, pts[0])
                offs.clear()
            else:
                pen.lineTo(pts[0])
        elif n.type == KV.nCURVE:
            pen.curveTo(pts[1], pts[2], pts[0])
        elif n.type == KV.nOFF:
            offs.append(pts[0])
    close()


def area(g, m=0):
    pen = AreaPen()
    draw(g, pen, m)
    return pen.value


def bounds(g, m=0):
    pen = BoundsPen(None)
    draw(g, pen, m)
    return pen.bounds


def box(g, m=0):
    """The bounds in whole font units."""
    return tuple(round(v) for v in bounds(g, m))


def masters(g):
    return [[(p.x, p.y) for n in g for p in n.Layer(m)] for m in range(g.layers_number)]


def two_masters(a, b):
    """A two-master glyph of line contours: master 0 from a, master 1 from b
    (lists of contours of the same shape)."""
    nodes = nodes_of(*a)
    flat = [p for c in b for p in c]
    for n, (x, y) in zip(nodes, flat):
        n.Layer(1)[0].x = x
        n.Layer(1)[0].y = y
    return KV.Glyph(2, nodes)


class Raises:
    def refused(self, call, text, error=RuntimeError):
        with self.assertRaises(error) as e:
            call()
        self.assertEqual(str(e.exception), text)


def boolean_texts(name):
    return (
        "Incorrect # of args:\n  Glyph.%s(Glyph g[, integer layer_index])\n  Glyph.%s(sequence<Node> s[, integer layer_index])"
        % (name, name),
        "Specified layer is out of Glyph's range:\n  Glyph.%s(sequence<Node> s[, integer layer_index])" % name,
        "Glyph or sequence<Node> is expected in arg 1:\n  Glyph.%s(Glyph g[, integer layer_index])\n"
        "  Glyph.%s(sequence<Node> s[, integer layer_index])" % (name, name),
        "Sequence<Node> is expected in arg 1:\n  Glyph.%s(sequence<Node> s[, integer layer_index])" % name,
    )


class Booleans(unittest.TestCase, Raises):
    def test_two_squares(self):
        # The second square covers the right half of the first.
        for method, expected, box in (("Badd", 15000, (0, 0, 150, 100)), ("Bintersect", 5000, (50, 0, 100, 100)),
                                      ("Bsubtract", 5000, (0, 0, 50, 100))):
            for form in ("glyph", "nodes"):
                with self.subTest(method=method, form=form):
                    g = poly(1, square(0, 0, 100))
                    other = poly(1, square(50, 0, 100))
                    getattr(g, method)(other if form == "glyph" else list(other))
                    self.assertEqual(g.GetContoursNumber(), 1)
                    self.assertAlmostEqual(abs(area(g)), expected)
                    self.assertEqual(bounds(g), box)
                    self.assertEqual(len(other), 4)

    def test_hole(self):
        g = poly(1, square(0, 0, 300))
        g.Bsubtract(poly(1, square(100, 100, 100)))
        self.assertEqual(g.GetContoursNumber(), 2)
        self.assertAlmostEqual(area(g), 80000)  # filled counter-clockwise, the hole clockwise

    def test_master_argument_and_spread(self):
        g = two_masters([square(0, 0, 100)], [square(0, 0, 200)])
        other = two_masters([square(50, 0, 100)], [square(100, 0, 200)])
        g.Badd(other, 1)
        self.assertEqual(g.layers_number, 2)
        a, b = masters(g)
        self.assertEqual(a, b)
        self.assertAlmostEqual(abs(area(g, 0)), 60000)
        self.assertEqual(bounds(g, 1), (0, 0, 300, 200))

    def test_empty_list_and_self(self):
        g = poly(1, square(0, 0, 100))
        g.Badd([])
        self.assertAlmostEqual(abs(area(g)), 10000)
        g.Bintersect(g)
        self.assertAlmostEqual(abs(area(g)), 10000)
        self.assertEqual(bounds(g), (0, 0, 100, 100))

    def test_refusals_leave_the_glyph(self):
        for name in ("Badd", "Bsubtract", "Bintersect"):
            count, rng, typ, element = boolean_texts(name)
            g = two_masters([square(0, 0, 100)], [square(0, 0, 200)])
            before = masters(g)
            one = poly(1, square(50, 0, 100))
            method = getattr(g, name)
            for call, text in ((lambda: method(), count), (lambda: method(one, 0, 0), count),
                               (lambda: method(one, 2), rng), (lambda: method(one, -1), rng),
                               (lambda: method(one, 1), rng),  # the argument has no master 1
                               (lambda: method(5), typ), (lambda: method("ab"), typ),
                               (lambda: method([N(KV.nMOVE, 0, 0), 5]), element)):
                with self.subTest(name=name, text=text):
                    self.refused(call, text)
                    self.assertEqual(masters(g), before)
            self.assertRaises(ValueError, method, one, "x")

    def test_node_of_a_glyph_in_the_list(self):
        # Nodes of a two-master glyph fill the 16-master outline by m mod 2.
        other = two_masters([square(50, 0, 100)], [square(100, 0, 200)])
        g = two_masters([square(0, 0, 100)], [square(0, 0, 200)])
        g.Badd([other[i] for i in range(len(other))], 1)
        self.assertEqual(bounds(g, 0), (0, 0, 300, 200))


class RealBooleans(unittest.TestCase):
    def test_inclusion_exclusion(self):
        # area(A u B) + area(A n B) = area(A) + area(B), and area(A - B) =
        # area(A) - area(A n B), with A's area from fontTools.
        checked = 0
        for path, key, names in ((DEJAVU, "dejavu", ("O", "a", "e", "g", "S", "eight", "B")),
                                 (NIMBUS_SANS, "nimbussans", ("O", "a", "e", "g", "S", "eight", "B"))):
            font = KV.Font(native(path, key))
            glyph_set = TTFont(path).getGlyphSet()
            for name in names:
                pen = AreaPen(glyph_set)
                glyph_set[name].draw(pen)
                a = abs(pen.value)
                box = BoundsPen(glyph_set)
                glyph_set[name].draw(box)
                x0, y0, x1, y1 = box.bounds
                cut = poly(1, square(int((x0 + x1) / 2), int(y0) - 50, int(y1 - y0) + 100))
                b = abs(area(cut))
                results = {}
                for method in ("Badd", "Bintersect", "Bsubtract"):
                    g = KV.Glyph(font[name])
                    self.assertAlmostEqual(abs(area(g)), a, delta=a * 0.001)
                    getattr(g, method)(cut)
                    results[method] = area(g)
                with self.subTest(font=key, glyph=name):
                    self.assertAlmostEqual(results["Badd"] + results["Bintersect"], a + b, delta=(a + b) * 0.01)
                    self.assertAlmostEqual(results["Bsubtract"], a - results["Bintersect"], delta=a * 0.01)
                    self.assertGreater(results["Bintersect"], 0)
                checked += 1
        self.assertEqual(checked, 14)


class Blend(unittest.TestCase, Raises):
    def test_layers_lowered_and_ratio(self):
        g = poly(1, square(0, 0, 200))
        other = poly(1, square(0, 0, 100))
        made = g.Blend(other, 9, 9, P(0.5, 0.5))
        self.assertIsNotNone(made)
        self.assertEqual(made.layers_number, 1)
        self.assertEqual(made.parent, None)
        self.assertEqual(bounds(made), (0, 0, 150, 150))
        x_only = g.Blend(other, 0, 0, P(1, 0))
        x0, y0, x1, y1 = bounds(x_only)
        self.assertEqual((x1, y1), (200, 100))

    def test_with_a_copy_of_itself(self):
        g = poly(1, square(0, 0, 100), square(20, 20, 50, clockwise=True))
        made = g.Blend(KV.Glyph(g), 0, 0, P(0.5, 0.5))
        self.assertEqual(masters(made)[0], masters(g)[0])
        self.assertEqual(bounds(made), bounds(g))

    def test_negative_amount_makes_only_the_compatible_form(self):
        g = poly(1, [(0, 0), (100, 0), (100, 100), (0, 100)])
        other = poly(1, [(0, 0), (50, -10), (100, 0), (100, 100), (0, 100)])
        self.assertIsNone(g.Blend(other, 0, 0, P(-1, 0.5)))
        self.assertEqual(len(g), len(other))  # compatible: one node per node of the argument
        self.assertEqual(bounds(g), (0, 0, 100, 100))  # same shape

    def test_unmatched(self):
        g = poly(1, square(0, 0, 100))
        before = masters(g)
        self.assertIsNone(g.Blend(poly(1, square(0, 0, 10), square(20, 20, 10)), 0, 0, P(0.5, 0.5)))
        self.assertEqual(masters(g), before)

    def test_refusals(self):
        g = poly(1, square(0, 0, 100))
        sig = "(Glyph glyph, integer layer1, integer layer2, Point amount)"
        for call, text in ((lambda: g.Blend(g, 0, 0), "Incorrect # of args:\n  Glyph.Blend" + sig),
                           (lambda: g.Blend(5, 0, 0, P(0, 0)), "Destination Glyph is expected in arg 1:\n  Glyph.Blend" + sig),
                           (lambda: g.Blend(g, 0, 0, 5), "Point is expected in arg 4:\n  Glyph.Blend" + sig),
                           (lambda: g.Blend(g, -1, 0, P(0, 0)), "Specified layer is out of Glyph's range")):
            with self.subTest(text=text):
                self.refused(call, text)


class Distance(unittest.TestCase, Raises):
    def test_square_both_directions(self):
        for clockwise, box in ((False, (-10, -10, 110, 110)), (True, (10, 10, 90, 90))):
            with self.subTest(clockwise=clockwise):
                g = poly(1, square(0, 0, 100, clockwise))
                g.Distance()
                self.assertEqual(g.GetContoursNumber(), 1)
                self.assertEqual(bounds(g), box)

    def test_widths_and_corner_mode(self):
        g = poly(1, square(0, 0, 100))
        g.Distance(20, 5, 2)
        self.assertEqual(bounds(g), (-20, -5, 120, 105))

    def test_destination(self):
        g = poly(1, square(0, 0, 100))
        before = masters(g)
        dest = two_masters([square(0, 0, 10)], [square(0, 0, 20)])
        g.Distance(dest)
        self.assertEqual(masters(g), before)
        self.assertEqual(dest.layers_number, 2)
        self.assertEqual(bounds(dest, 0), (-10, -10, 110, 110))
        self.assertEqual(bounds(dest, 1), (-10, -10, 110, 110))
        other = poly(1, square(0, 0, 10))
        g.Distance(4, 4, 1, other, 0)
        x0, y0, x1, y1 = bounds(other)
        self.assertEqual((round(x0), round(y1)), (-4, 104))

    def test_real_glyphs(self):
        # Each segment moves to its right-hand side: TrueType's clockwise
        # outer contours (DejaVu) shrink, PostScript's counter-clockwise ones
        # (Nimbus Sans) grow.
        for path, key, sign in ((DEJAVU, "dejavu", 1), (NIMBUS_SANS, "nimbussans", -1)):
            font = KV.Font(native(path, key))
            for name in ("O", "l", "o"):
                g = KV.Glyph(font[name])
                before = bounds(g)
                g.Distance()
                after = bounds(g)
                with self.subTest(font=key, glyph=name):
                    self.assertEqual(g.GetContoursNumber(), font[name].GetContoursNumber())
                    for a, b, side in zip(before, after, (1, 1, -1, -1)):
                        self.assertAlmostEqual(b - a, 10 * sign * side, delta=1.5)

    def test_refusals(self):
        g = poly(1, square(0, 0, 100))
        for call, text in (
                (lambda: g.Distance(10, 10, 4), "Invalid brushstyle. It should be within the range from 1 to 3"),
                (lambda: g.Distance(10, 10, 0), "Invalid brushstyle. It should be within the range from 1 to 3"),
                (lambda: g.Distance(1, 2), "Incorrect # of args:\n  Glyph.distance([integer brish_width, integer "
                 "brush_height, integer brush_style][, Glyph destination])"),
                (lambda: g.Distance(5), "Destination Glyph is expected in arg 1:\n  Glyph.Distance(Glyph destination)"),
                (lambda: g.Distance(1, 2, 3, 5), "Destination Glyph is expected in arg 4:\n  Glyph.Distance(integer "
                 "brish_width, integer brush_height, integer brush_style, Glyph destination)"),
                (lambda: g.Distance(1, 2, 3, g, 1), "Specified layer is out of Glyph's range")):
            with self.subTest(text=text):
                self.refused(call, text)


class Interpolate(unittest.TestCase, Raises):
    def test_refusals(self):
        g = poly(1, [(10 * i, i) for i in range(10)])
        before = masters(g)
        p = P(0, 0)
        g.Interpolate(())
        for call, text in (
                (lambda: g.Interpolate((0,)), "Tuple Moves must have even number of elements because it consist of pairs "
                 "<integer node_index, Point p_destination>"),
                (lambda: g.Interpolate([0, p]), "Tuple is expected in arg 1:\n  Glyph.interpolate(Tuple moves[, integer layer_index])"),
                (lambda: g.Interpolate((99, p)), "Node in pair 0 of Tuple Moves contains value, which is out of glyph's nodes range"),
                (lambda: g.Interpolate((0, p, 10, p)), "Node in pair 1 of Tuple Moves contains value, which is out of glyph's nodes range"),
                (lambda: g.Interpolate((0, 5)), "Tuple Moves must consist of pairs <integer node_index, Point p_destination>"),
                (lambda: g.Interpolate(("0", p)), "Tuple Moves must consist of pairs <integer node_index, Point p_destination>"),
                (lambda: g.Interpolate((0, p), 1), "Layer number is out of glyph's range"),
                (lambda: g.Interpolate((0, p), -1), "Layer number is out of glyph's range"),
                (lambda: g.Interpolate(), "Incorrect # of args:\n  Glyph.Interpolate(Tuple moves[, integer layer_index])")):
            with self.subTest(text=text):
                self.refused(call, text)
        self.assertEqual(masters(g), before)

    def test_straight_run_keeps_its_proportions(self):
        g = poly(1, [(0, 0), (25, 0), (50, 0), (100, 0), (100, 100), (0, 100)])
        g.Interpolate((0, P(0, 40), 3, P(200, 80)))
        pts = [(n.x, n.y) for n in g]
        self.assertEqual(pts[0], (0, 40))
        self.assertEqual(pts[3], (200, 80))
        for i, t in ((1, 0.25), (2, 0.5)):
            self.assertAlmostEqual(pts[i][0], 200 * t, delta=1)
            self.assertAlmostEqual(pts[i][1], 40 + 40 * t, delta=1)

    def test_one_master_of_two(self):
        g = two_masters([square(0, 0, 100)], [square(0, 0, 200)])
        g.Interpolate((0, P(10, 10)), 1)
        self.assertEqual(masters(g)[0], [(x, y) for x, y in square(0, 0, 100)])
        self.assertEqual([(n.Layer(1)[0].x, n.Layer(1)[0].y) for n in g][0], (10, 10))


class Warp(unittest.TestCase, Raises):
    def test_zero_envelope_keeps_the_box(self):
        font = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        for name in ("O", "S", "a"):
            g = KV.Glyph(font[name])
            before = box(g)
            g.Warp([P(0, 0)] * 24)
            with self.subTest(glyph=name):
                for a, b in zip(before, box(g)):
                    self.assertLessEqual(abs(a - b), 1)

    def test_spread_from_the_layer(self):
        g = two_masters([square(0, 0, 100)], [square(0, 0, 200)])
        g.Warp([P(0, 0)] * 24, 100, 1)
        a, b = masters(g)
        self.assertEqual(a, b)
        x0, y0, x1, y1 = bounds(g, 0)
        self.assertLessEqual(max(abs(x0), abs(y0), abs(x1 - 200), abs(y1 - 200)), 1)

    def test_force(self):
        # Envelope point 3 is the middle of the top side (clockwise from the
        # top-left corner); moving it up by half the height at force 100
        # lifts the top by about that much.
        s = [P(0, 0)] * 24
        s[3] = P(0, 1)
        g = poly(1, square(0, 0, 100))
        g.Warp(s)
        self.assertGreater(bounds(g)[3], 120)
        h = poly(1, square(0, 0, 100))
        h.Warp(s, "x")  # no force
        self.assertLessEqual(abs(bounds(h)[3] - 100), 1)
        k = poly(1, square(0, 0, 100))
        k.Warp(s, 0.0)
        self.assertEqual(masters(k), masters(h))
        for force in (1e30, float("inf"), float("nan"), -10 ** 40):
            huge = poly(1, square(0, 0, 100))
            huge.Warp([P(1, 1)] * 24, force)  # held to the plane, no overflow

    def test_refusals(self):
        g = poly(1, square(0, 0, 100))
        before = masters(g)
        sig = "(sequence<Point> s, float force=100, integer layer_index = 0)"
        for call, text in (
                (lambda: g.Warp([P(0, 0)] * 23), "Sequence<Point> must contain exactly 24 elements of the class Point"),
                (lambda: g.Warp([P(0, 0)] * 23 + [5]), "Sequence<Point> must consist of elements of the class Point"),
                (lambda: g.Warp(5), "Sequence is expected in arg 1:\n  Glyph.warp(sequence<Point> s, float force = 100, "
                 "integer layer_index = 0)"),
                (lambda: g.Warp([P(0, 0)] * 24, 100, 1), "Layer Number is out of Glyph's range:\n  Glyph.Warp" + sig),
                (lambda: g.Warp(), "Incorrect # of args:\n  Glyph.Warp" + sig)):
            with self.subTest(text=text):
                self.refused(call, text)
        self.assertEqual(masters(g), before)


DEGREE = 3.14 / 180


def project(x, y, cx, focus, a, b):
    """The turn of the 3D rotation, computed here from its formula."""
    import math
    dx, dy = x - cx, y
    x1 = dx * math.cos(a)
    z1 = x1 * math.sin(a)
    y2 = dy * math.cos(b) - z1 * math.sin(b)
    z2 = dy * math.sin(b) + z1 * math.cos(b)
    z2 = max(z2, -focus + 1)
    rx, ry = x1 - x1 * z2 / (z2 + focus), y2 - y2 * z2 / (z2 + focus)
    r = lambda v: math.ceil(v - 0.5)  # noqa: E731
    return r(r(rx) + cx), r(r(ry))


class Effects(unittest.TestCase, Raises):
    def test_rotate_forms(self):
        pts = square(0, 10000, 2000)
        for args, angle in (((), 30 * DEGREE), ((1000.0, 30.0, 30.0), 30 * DEGREE), ((800, "10", 20.0), None)):
            g = poly(1, pts)
            g.Rotate3D(*args)
            a = b = angle
            focus = 1000.0
            if angle is None:
                focus, a, b = 800.0, 10 * DEGREE, 20 * DEGREE
            with self.subTest(args=args):
                self.assertEqual(masters(g)[0], [project(x, y, 1000, focus, a, b) for x, y in pts])

    def test_rotate_centre_and_masters(self):
        plain = two_masters([square(0, 0, 100)], [square(300, 0, 400)])
        centred = KV.Glyph(plain)
        plain.Rotate3D(1000.0, 0.0, 0.0)
        centred.Rotate3D(1000.0, 0.0, 0.0, P(500, 500))
        self.assertEqual(masters(plain), masters(centred))
        g = two_masters([square(0, 0, 100)], [square(300, 0, 400)])
        g.Rotate3D(1)  # master 1 alone, about the middle of its own box
        self.assertEqual(masters(g)[0], [(p.x, p.y) for n in nodes_of(square(0, 0, 100)) for p in n.Layer(0)])
        self.assertEqual(masters(g)[1], [project(x, y, 500, 1000.0, 30 * DEGREE, 30 * DEGREE) for x, y in square(300, 0, 400)])
        g.Rotate3D(30, 30, 30, P(0, 0), 0)
        self.assertNotEqual(masters(g)[0], [(p.x, p.y) for n in nodes_of(square(0, 0, 100)) for p in n.Layer(0)])

    def test_rotate_refusals(self):
        g = two_masters([square(0, 0, 100)], [square(0, 0, 200)])
        before = masters(g)
        for call, text in (
                (lambda: g.Rotate3D(2), "Layer's number is out of range"),
                (lambda: g.Rotate3D(1.0, 2.0), "Incorrect # of args:\n  Glyph.rotate3d([float focus, float angleY, float "
                 "angleZ[, Point p_center]][, integer layer_index])"),
                (lambda: g.Rotate3D(1, 2, 3, P(0, 0), 0, 0), "Incorrect # of args:\n  Glyph.rotate3d([float focus, float "
                 "angleY, float angleZ[, Point p_center]][, integer layer_index])"),
                (lambda: g.Rotate3D(1000, 0, 0, 2), "Layer's number is out of range:\n  Glyph.Rotate3D(float focus, float "
                 "angleY, float angle Z, integer layer_index)"),
                (lambda: g.Rotate3D(1000, 0, 0, 0, 0), "Point is expected in arg 4:\n  Glyph.Rotate3D(float focus, float "
                 "angleY, float angle Z, Point p_center, integer layer_index)"),
                (lambda: g.Rotate3D(1000, 0, 0, P(0, 0), -1), "Layer's number is out of range:\n  Glyph.Rotate3D(float "
                 "focus, float angleY, float angle Z, Point p_center, integer layer_index)")):
            with self.subTest(text=text):
                self.refused(call, text)
        self.assertRaises(ValueError, g.Rotate3D, "x", 0, 0)
        self.assertEqual(masters(g), before)

    def test_shadow_and_extrusion(self):
        # Both reach the offset outline at the depth moved by the shift.
        for name, count, point, corner in (
                ("Shadow", "Incorrect # of args:\n  Glyph.Shadow([integer outline_width, Point p_shift])",
                 "Point is expected in arg 2:\n  Glyph.Shadow(integer outline_width, Point p_shift)", (160, -60)),
                ("Extrude3D", "Incorrect # of args:\n  Glyph.Extrude3d([integer outline_width, Point p_shift])",
                 "Point is expected in arg 2:\n  Glyph.Extrude3d(integer outline_width, Point p_shift)", (160, -60))):
            with self.subTest(effect=name):
                default = poly(1, square(0, 0, 100))
                getattr(default, name)()
                explicit = poly(1, square(0, 0, 100))
                getattr(explicit, name)(10, P(50, -50))
                self.assertEqual(masters(default), masters(explicit))
                x0, y0, x1, y1 = bounds(default)
                self.assertEqual((x1, y0), corner)  # the shifted offset outline
                wider = poly(1, square(0, 0, 100))
                getattr(wider, name)(20, P(50, -50))
                self.assertNotEqual(masters(wider), masters(default))
                two = two_masters([square(0, 0, 100)], [square(0, 0, 300)])
                getattr(two, name)()
                a, b = masters(two)
                self.assertEqual(a, b)
                self.assertEqual(a, masters(default)[0])
                g = poly(1, square(0, 0, 100))
                self.refused(lambda: getattr(g, name)(10, 5), point)
                self.refused(lambda: getattr(g, name)(10), count)
                self.assertEqual(len(g), 4)

    def test_college(self):
        default = poly(1, square(0, 0, 100))
        default.College()
        explicit = poly(1, square(0, 0, 100))
        explicit.College(10, 10)
        self.assertEqual(masters(default), masters(explicit))
        self.assertGreater(default.GetContoursNumber(), 1)
        self.refused(lambda: default.College(1), "Incorrect # of args:\n  Glyph.College([integer outline_width, integer "
                     "distance_to_outline])")

    def test_gradient(self):
        orphan = poly(1, square(0, 0, 500))
        before = masters(orphan)
        orphan.Gradient()
        orphan.Gradient(10, 0, 5, 0, 700)
        self.assertEqual(masters(orphan), before)  # no font record
        self.refused(lambda: orphan.Gradient(10, 0), "Incorrect # of args:\n  Glyph.Gradient([integer outline_width, "
                     "integer direction, integer stripes[, integer start, integer finish]])")
        font = KV.Font(native(NIMBUS_SANS, "nimbussans"))
        g = font["l"]
        before = masters(g)
        g.Gradient(10, 0, 0)
        self.assertEqual(masters(g), before)  # no stripes
        full = abs(area(g))
        g.Gradient(10, 0, 5, 0, 700)
        self.assertGreater(g.GetContoursNumber(), 3)
        self.assertLess(abs(area(g)), full)  # the stripes are cut out of the stem
        self.assertGreater(abs(area(g)), 0)


class Recorder:
    def __init__(self, on_line=None):
        self.calls = []
        self.on_line = on_line

    def Start(self):
        self.calls.append("Start")

    def StartPath(self, n):
        self.calls.append(("StartPath", n.x, n.y))

    def LineTo(self, n):
        self.calls.append(("LineTo", n.x, n.y))
        if self.on_line:
            self.on_line(n)

    def CurveTo(self, n):
        self.calls.append(("CurveTo", n.x, n.y))

    def SplineTo(self, n):
        self.calls.append(("SplineTo", n.x, n.y))

    def ClosePath(self):
        self.calls.append("ClosePath")

    def Finish(self):
        self.calls.append("Finish")


class Iterate(unittest.TestCase, Raises):
    def test_calls_in_order(self):
        r = Recorder()
        poly(1, square(0, 0, 100)).Iterate(r)
        self.assertEqual(r.calls, ["Start", ("StartPath", 0, 0), ("LineTo", 100, 0), ("LineTo", 100, 100),
                                   ("LineTo", 0, 100), "ClosePath", "Finish"])
        r = Recorder()
        poly(1, [(0, 0), (1, 0), (1, 1)], [(5, 5), (6, 5), (6, 6)]).Iterate(r)
        self.assertEqual(r.calls, ["Start", ("StartPath", 0, 0), ("LineTo", 1, 0), ("LineTo", 1, 1), "ClosePath",
                                   ("StartPath", 5, 5), ("LineTo", 6, 5), ("LineTo", 6, 6), "ClosePath", "Finish"])
        r = Recorder()
        KV.Glyph().Iterate(r)
        self.assertEqual(r.calls, ["Start", "ClosePath", "Finish"])

    def test_nodes_are_the_glyphs(self):
        g = poly(1, square(0, 0, 100))
        kept = []

        class Mover(Recorder):
            def LineTo(self, n):
                kept.append(n)
                n.x = n.x + 1
        g.Iterate(Mover())
        self.assertEqual([n.x for n in g], [0, 101, 101, 1])
        self.assertIs(kept[0].parent, g)

    def test_real_glyph_against_its_node_types(self):
        font = KV.Font(native(DEJAVU, "dejavu"))
        g = font["S"]
        r = Recorder()
        g.Iterate(r)
        kinds = {KV.nMOVE: "StartPath", KV.nLINE: "LineTo", KV.nCURVE: "CurveTo", KV.nOFF: "SplineTo"}
        expected = ["Start"]
        for i, n in enumerate(g):
            if n.type == KV.nMOVE and i > 0:
                expected.append("ClosePath")
            expected.append((kinds[n.type], n.x, n.y))
        self.assertEqual(r.calls, expected + ["ClosePath", "Finish"])
        self.assertIn("SplineTo", [c[0] for c in r.calls if isinstance(c, tuple)])

    def test_missing_or_raising_method(self):
        curve = KV.Glyph(1, [N(KV.nMOVE, 0, 0), N(KV.nLINE, 10, 0), KV.Node(KV.nCURVE, P(10, 10)), N(KV.nLINE, 0, 10)])
        NoCurve = type("NoCurve", (), {k: v for k, v in vars(Recorder).items() if k != "CurveTo"})
        r = NoCurve()
        with self.assertRaises(RuntimeError) as e:
            curve.Iterate(r)
        self.assertEqual(str(e.exception), "Error calling iterator method CurveTo(Node n)")
        self.assertIsInstance(e.exception.__cause__, AttributeError)
        self.assertEqual(r.calls, ["Start", ("StartPath", 0, 0), ("LineTo", 10, 0)])
        for name, text in (("Start", "Start()"), ("StartPath", "StartPath(Node n)"), ("LineTo", "LineTo(Node n)"),
                           ("ClosePath", "ClosePath()"), ("Finish", "Finish()")):
            class Failing(Recorder):
                pass

            def fail(*args):
                raise ValueError("inside")
            setattr(Failing, name, fail)
            with self.subTest(method=name):
                with self.assertRaises(RuntimeError) as e:
                    poly(1, square(0, 0, 1)).Iterate(Failing())
                self.assertEqual(str(e.exception), "Error calling iterator method " + text)
                self.assertIsInstance(e.exception.__cause__, ValueError)
        spline = KV.Glyph(1, [N(KV.nMOVE, 0, 0), N(KV.nOFF, 10, 0), N(KV.nLINE, 10, 10)])
        self.refused(lambda: spline.Iterate(object()), "Error calling iterator method Start()")

        class NoSpline(Recorder):
            SplineTo = None
        self.refused(lambda: spline.Iterate(NoSpline()), "Error calling iterator method SplineTo(Node n)")
        self.refused(lambda: spline.Iterate(), "Incorrect # of args:\n  Glyph.Iterate(Iterator itr)")

    def test_callback_deleting_the_outline(self):
        g = poly(1, square(0, 0, 100))
        r = Recorder(on_line=lambda n: g.Clear())
        with self.assertRaises(RuntimeError):
            g.Iterate(r)
        self.assertEqual(len(g), 0)
        self.assertEqual(r.calls, ["Start", ("StartPath", 0, 0), ("LineTo", 100, 0)])


def curve(x, y, c1, c2):
    n = KV.Node(KV.nCURVE, P(x, y))
    for i, (a, b) in ((1, c1), (2, c2)):
        n.Layer(0)[i].x = a
        n.Layer(0)[i].y = b
    return n


def two_findings():
    """A semi-horizontal line (node 1) and a flat curve (node 2)."""
    return KV.Glyph(1, [N(KV.nMOVE, 0, 0), N(KV.nLINE, 300, 2), curve(300, 300, (300, 100), (300, 200)),
                        N(KV.nLINE, 0, 300)])


class Audit(unittest.TestCase, Raises):
    def test_passing_glyphs(self):
        self.assertEqual(poly(1, square(0, 0, 100)).Audit(), [])
        self.assertEqual(KV.Glyph().Audit(), [])

    def test_records(self):
        records = two_findings().Audit()  # the glyph object goes at once
        self.assertEqual([type(r).__name__ for r in records], ["AuditRecord", "AuditRecord"])
        kept = records[1]
        del records
        self.assertEqual(kept.id, "Flat curve")
        self.assertEqual(repr(kept), '<AuditRecord: parent: "", id: 45000>')
        self.assertEqual(kept.description, "This curve is flat and can be replaced by a vector without any loss of quality.")
        self.assertEqual((kept.index, kept.t), (2, 0.5))
        p, q = kept.p, kept.position
        self.assertIsNot(p, q)
        self.assertEqual((p.x, p.y), (q.x, q.y))
        self.assertEqual((p.x, p.y), (300.0, 150.0))
        self.assertIsInstance(p.x, float)
        self.assertEqual(kept.CanBeFixed(), 1)
        self.assertEqual(len(kept.parent), 4)
        with self.assertRaises(TypeError):
            kept.id = "x"

    def test_repair(self):
        g = two_findings()
        semi, flat = g.Audit()
        self.assertEqual(semi.id, "Semi-horizontal vector")
        self.assertEqual(semi.Repair(), 1)
        self.assertEqual(g[0].y, g[1].y)
        self.assertEqual(flat.Repair(), 1)
        self.assertEqual(g[2].type, KV.nLINE)
        self.assertEqual(g.Audit(), [])
        g.Clear()
        self.refused(lambda: semi.Repair(), "Outline has changed since the check")

    def test_refusals(self):
        g = two_findings()
        r = g.Audit()[0]
        for call, text in ((lambda: KV.AuditRecord(), "AuditRecord cannot be created explicitly. Use Glyph.Audit(void)"),
                           (lambda: KV.AuditRecord(1, 2), "AuditRecord cannot be created explicitly. Use Glyph.Audit(void)"),
                           (lambda: KV.GlyphAudit(), "GlyphAudit cannot be created explicitly"),
                           (lambda: r.CanBeFixed(1), "Incorrect # of args:\n  AuditRecord.CanBeFixed()"),
                           (lambda: r.Repair(1), "Incorrect # of args:\n  AuditRecord.Repair(void)"),
                           (lambda: g.Audit(0, 1), "Incorrect # of args:\n  Glyph.Audit([integer layer_index])"),
                           (lambda: g.Audit(1), "Specified layer is out of Glyph's range")):
            with self.subTest(text=text):
                self.refused(call, text)

    def test_real_glyphs(self):
        for path, key in ((DEJAVU, "dejavu"), (NIMBUS_SANS, "nimbussans")):
            font = KV.Font(native(path, key))
            for name in ("S", "a", "g", "ampersand", "at"):
                g = font[name]
                for r in g.Audit():
                    with self.subTest(font=key, glyph=name, finding=r.id):
                        self.assertTrue(0 <= r.index < len(g))
                        self.assertTrue(r.id and r.description)
                        self.assertEqual(repr(r).split('"')[1], name)


if __name__ == "__main__":
    unittest.main()
