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


if __name__ == "__main__":
    unittest.main()
