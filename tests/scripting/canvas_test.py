#!/usr/bin/python3
"""KV.Canvas without a window library: its values, its mapping and every
argument error, which come before the missing device context is noticed."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

CXX = "CXX: type error."


class Values(unittest.TestCase):
    def test_module_functions(self):
        self.assertEqual(repr(KV.Canvas()), "<Canvas>")
        self.assertEqual(KV.RGB(257, 0, 0), 1)
        self.assertEqual(KV.RGB(0, 0, 255), 16711680)
        self.assertEqual(KV.RGB(0, 0, 255), KV.cRGB_BLUE)
        self.assertEqual(KV.RGB(1.9, "2", -1), 1 + 2 * 256 + 255 * 65536)
        self.assertEqual(KV.RGB(2 ** 40 + 7, 0, 0), 7)
        with self.assertRaises(ValueError):
            KV.RGB("red", 0, 0)
        with self.assertRaises(TypeError):
            KV.RGB(None, 0, 0)
        c = KV.Canvas()
        self.assertEqual(repr(KV.Canvas(c)), "<Canvas>")

    def test_delta_shift_and_scale(self):
        c = KV.Canvas()
        d1, d2 = c.delta, c.delta
        self.assertIsNot(d1, d2)
        self.assertEqual((d1.x, d1.y), (0, 0))
        self.assertIsInstance(d1.x, int)
        d1.x = 55
        self.assertEqual(c.delta.x, 0)  # a copy, not a view
        with self.assertRaises(AttributeError):
            c.scale
        s = c.shift
        self.assertEqual((s.x, s.y), (1.0, 1.0))
        self.assertIsInstance(s.x, float)
        c.delta = KV.Point(100.7, -200.2)
        c.scale = KV.Point(2.0, -2.5)
        self.assertEqual((c.delta.x, c.delta.y), (100, -200))
        self.assertEqual((c.shift.x, c.shift.y), (2.0, -2.5))

    def test_convert(self):
        c = KV.Canvas()
        p = c.Convert(KV.Point(70000, 0))
        self.assertEqual((p.x, p.y), (4464, 0))
        c.delta = KV.Point(100, 200)
        c.scale = KV.Point(2.0, -2.0)
        p = c.Convert(KV.Point(10, 20))
        self.assertEqual((p.x, p.y), (120, 160))
        q = c.UnConvert(p)
        self.assertEqual((q.x, q.y), (10, 20))
        # Results are 16-bit: a point that maps beyond wraps.
        c.delta = KV.Point(0, 0)
        c.scale = KV.Point(1.0, 1.0)
        p = c.Convert(KV.Point(-1, 40000))
        self.assertEqual((p.x, p.y), (-1, 40000 - 65536))

    def test_attribute_writes(self):
        c = KV.Canvas()
        for name in ("draw_style", "pen_color", "pen_style", "brush_color", "brush_style",
                     "text_color", "bk_color", "bk_mode"):
            with self.subTest(name=name):
                setattr(c, name, 2)
                setattr(c, name, 0xFFFFFFFF)
                with self.assertRaises(TypeError) as e:
                    setattr(c, name, 1.5)
                self.assertEqual(str(e.exception), CXX)
                with self.assertRaises(AttributeError):
                    getattr(c, name)
        cases = [
            ("delta", 1, "Point is expected to be assigned to attribute \"delta\""),
            ("scale", KV.Rect(), "Point is expected to be assigned to attribute \"scale\""),
            ("shift", KV.Point(), "Class Canvas has no attribute shift"),
            ("colour", 1, "Class Canvas has no attribute colour"),
        ]
        for name, value, text in cases:
            with self.subTest(name=name):
                with self.assertRaises(RuntimeError) as e:
                    setattr(c, name, value)
                self.assertEqual(str(e.exception), text)


class Failures(unittest.TestCase):
    def test_messages(self):
        c = KV.Canvas()
        p, r, g = KV.Point(), KV.Rect(), KV.Glyph()
        mv = "  Canvas.MoveTo(Point p)\n  Canvas.MoveTo(number x, number y)"
        lt = "  Canvas.LineTo(Point p)\n  Canvas.LineTo(number x, number y)"
        el = ("  Canvas.Ellipse(Rect r)\n  Canvas.Ellipse(Point p0, Point p1)\n"
              "  Canvas.Ellipse(number x0, number y0, number x1, number y1)")
        rc5 = "  Canvas.Rectangle(integer style, number x0, number y0, number x1, number y1)"
        rc = ("  Canvas.Rectangle(integer style, Rect r)\n  Canvas.Rectangle(integer style, Point p0, Point p1)\n"
              + rc5)
        fit = "  Canvas.FitGlyph(Rect r, Glyph g)\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)"
        fill = "  Canvas.FillGlyph(Glyph g)\n  Canvas.FillGlyph(Glyph g, WeightVector w)"
        outl = "  Canvas.OutlineGlyph(Glyph g)\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)"
        txt = ("  Canvas.TextOut(Point p, string text)\n  Canvas.TextOut(number x, number y, string text)\n"
               "  Canvas.TextOut(number x, number y, string text, integer style)")
        cases = [
            (KV.Canvas, (1, 2), "Incorrect # of args to:\n  Canvas()\n  Canvas(Canvas c)"),
            (KV.Canvas, (p,), "Canvas type is expected in arg 1:\n  Canvas(Canvas c)"),
            (KV.RGB, (1, 2), "Incorrect # of args to:\n  RGB(number r, number g, number b)"),
            (c.MoveTo, (), "Incorrect # of args to:\n" + mv),
            (c.MoveTo, (1,), "Point is expected in arg 1:\n  Canvas.MoveTo(Point p)"),
            (c.MoveTo, ("1", 2), "Number is expected in arg 1:\n  Canvas.MoveTo(number x, number y)"),
            (c.MoveTo, (1, p), "Number is expected in arg 2:\n  Canvas.MoveTo(number x, number y)"),
            (c.MoveTo, (0, 0), "Canvas is not initialized:\n" + mv),
            (c.MoveTo, (p,), "Canvas is not initialized:\n" + mv),
            (c.LineTo, (1, 2, 3), "Incorrect # of args to:\n" + lt),
            (c.LineTo, (r,), "Point is expected in arg 1:\n  Canvas.LineTo(Point p)"),
            (c.LineTo, (None, 2), "Number is expected in arg 1:\n  Canvas.LineTo(number x, number y)"),
            (c.LineTo, (1, "2"), "Number is expected in arg 2:\n  Canvas.LineTo(number x, number y)"),
            (c.LineTo, (1, 2), "Canvas is not initialized:\n  Canvas.LineTo(...)"),
            (c.CurveTo, (p, p), "Incorrect # of args to:\n  Canvas.CurveTo(Point p0, Point p1, Point p2)."),
            (c.CurveTo, (p, 1, p), "Point is expected in arg 2:\n  Canvas.CurveTo(Point p0, Point p1, Point p2)"),
            (c.CurveTo, (p, p, p), "Canvas is not initialized:\n  Canvas.CurveTo(Point p0, Point p1, Point p2)."),
            (c.SplineTo, (p,), "Incorrect # of args to:\n  Canvas.SplineTo(Point p0, Point p1)."),
            (c.SplineTo, (1, p), "Point is expected in arg 1:\n  Canvas.SplineTo(Point p0, Point p1)"),
            (c.SplineTo, (p, p), "Canvas is not initialized:\n  Canvas.SplineTo(Point p0, Point p1)."),
            (c.Ellipse, (1, 2, 3), "Incorrect # of args to:\n" + el),
            (c.Ellipse, (p,), "Rect is expected in arg 1:\n  Canvas.Ellipse(Rect r)"),
            (c.Ellipse, (1, p), "Point is expected in arg 1:\n  Canvas.Ellipse(Point p0, Point p1)"),
            (c.Ellipse, (p, r), "Point is expected in arg 2:\n  Canvas.Ellipse(Point p0, Point p1)"),
            (c.Ellipse, (1, 2, 3, "4"),
             "Number is expected in arg 4:\n  Canvas.Ellipse(number x0, number y0, number x1, number y1)"),
            (c.Ellipse, (r,), "Canvas is not initialized:\n  Canvas.Ellipse(...)"),
            (c.Rectangle, (1,), "Incorrect # of args to:\n  Canvas.Rectangle(integer style, ...)"),
            (c.Rectangle, ("1", r), "Number is expected in arg 1:\n  Canvas.Rectangle(integer style, ...)"),
            (c.Rectangle, (1, 2, 3, 4), "Incorrect # of args to:\n" + rc),
            (c.Rectangle, (1, p), "Rect is expected in arg 2:\n  Canvas.Rectangle(integer style, Rect r)"),
            (c.Rectangle, (1, p, 3),
             "Point is expected in arg 3:\n  Canvas.Rectangle(integer style, Point p0, Point p1)"),
            (c.Rectangle, (1, 2, 3, p, 5), "Number is expected in arg 4:\n" + rc5),
            (c.Rectangle, (1, r), "Canvas is not initialized:\n  Canvas.Rectangle(integer style, ...)"),
            (c.Convert, (), "Incorrect # of args to:\n  Canvas.Convert(Point p)"),
            (c.Convert, (r,), "Point type is expected in arg 1:\n  Canvas.Convert(Point p)"),
            (c.UnConvert, (p, p), "Incorrect # of args to:\n  Canvas.UnConvert(Point p)"),
            (c.UnConvert, (1,), "Point type is expected in arg 1:\n  Canvas.UnConvert(Point p)"),
            (c.FitGlyph, (r,), "Incorrect # of args to:\n" + fit),
            (c.FitGlyph, (r, g, 1),
             "WeightVector type is expected in arg 3:\n  Canvas.FitGlyph(Rect r, Glyph g, WeightVector w)"),
            (c.FitGlyph, (p, g), "Rect type is expected in arg 1:\n" + fit),
            (c.FitGlyph, (r, p), "Glyph type is expected in arg 2:\n" + fit),
            (c.FillGlyph, (), "Incorrect # of args to:\n" + fill),
            (c.FillGlyph, (g, g), "WeightVector type is expected in arg 2:\n  Canvas.FillGlyph(Glyph g, WeightVector w)"),
            (c.FillGlyph, (p,), "Glyph type is expected in arg 1:\n" + fill),
            (c.OutlineGlyph, (g, g, g), "Incorrect # of args to:\n" + outl),
            (c.OutlineGlyph, (g, 1),
             "WeightVector type is expected in arg 2:\n  Canvas.OutlineGlyph(Glyph g, WeightVector w)"),
            (c.OutlineGlyph, (r,), "Glyph type is expected in arg 1:\n" + outl),
            (c.TextOut, (p,), "Incorrect # of args to:\n" + txt),
            (c.TextOut, (1, "A"), "Point is expected in arg 1:\n  Canvas.TextOut(Point p, string text)"),
            (c.TextOut, (p, "A", 1, 2, 3), "Incorrect # of args to:\n" + txt),
            (c.TextOut, ("1", 2, "A"), "Number is expected in arg 1:\n  Canvas.TextOut(number x, number y, string text)"),
            (c.TextOut, (1, 2, 3), "Point is expected in arg 1: Canvas.TextOut(Point,string)"),
            (c.TextOut, (1, None, "A", 0),
             "Number is expected in arg 2:\n  Canvas.TextOut(number x, number y, string text, integer style)"),
            (c.TextOut, (p, 5), "String is expected as second or third argument in:\n" + txt),
            (c.TextOut, (1, 2, 3, 4), "String is expected as second or third argument in:\n" + txt),
            (c.TextOut, (p, "A"), "Canvas is not initialized:\n  Canvas.TextOut(...)"),
            (c.TextOut, (p, "A", 3), "Canvas is not initialized:\n  Canvas.TextOut(...)"),
            (c.PutImage, (p,), None),
            (c.PutImage, (p, p), "Image is expected in arg 1:\n  Canvas.PutImage(Image image, Point p)"),
            (c.PutImage, (KV.Image(), 1), "Point is expected in arg 2:\n  Canvas.PutImage(Image image, Point p)"),
        ]
        for method, args, text in cases:
            with self.subTest(method=method.__name__, args=args):
                with self.assertRaises(RuntimeError) as e:
                    method(*args)
                if text is not None:
                    self.assertEqual(str(e.exception), text)

    def test_conversion_errors_of_styles(self):
        c = KV.Canvas()
        with self.assertRaises(TypeError):
            c.TextOut(KV.Point(), "A", None)
        with self.assertRaises(ValueError):
            c.TextOut(1, 2, "A", "x")
        with self.assertRaises(TypeError):
            c.PutImage(KV.Point(), KV.Point(), None)

    def test_drawing_without_a_device_context_is_quiet(self):
        c = KV.Canvas()
        g = KV.Glyph()
        self.assertIsNone(c.FillGlyph(g))
        self.assertIsNone(c.OutlineGlyph(g))
        self.assertIsNone(c.FitGlyph(KV.Rect(0, 0, 100, 100), g))
        w = KV.WeightVector()
        self.assertIsNone(c.FitGlyph(KV.Rect(0, 0, 100, 100), g, w))
        self.assertIsNone(c.FillGlyph(g, w))
        self.assertIsNone(c.OutlineGlyph(g, w))
        self.assertIsNone(c.PutImage(KV.Image(4, 4), KV.Point(1, 1)))
        self.assertIsNone(c.PutImage(KV.Image(4, 4), KV.Point(1, 1), 0x660046))


if __name__ == "__main__":
    unittest.main()
