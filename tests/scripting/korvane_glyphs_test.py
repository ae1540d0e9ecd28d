#!/usr/bin/python3
"""The glyph, glyph-window and selection methods of KV.kv as a plain Python
sees them through the extension module: an editor without fonts or windows
answers them as having none, every argument and window error is one table
of calls and texts, and TransformGlyph applies the editor's glyph actions to
a glyph of DejaVu Sans, checked against the font file read by fontTools."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
kv = KV.kv
A = "Incorrect # of args to: "
NOFONT = "No font is available to perform operation: "
NOWIN = "No window is opened: "
P = KV.Point(10, 20)
R = KV.Rect(KV.Point(1, 2), KV.Point(3, 4))

ERRORS = [
    # (method, arguments, exception, text)
    ("SetUndo", ("a",), RuntimeError, "Number is expected in arg 1: Korvane.SetUndo(Int glyphindex)"),
    ("SetUndo", (1, 2), RuntimeError, A + "Korvane.saveundo()"),
    ("UpdateGlyph", ("a",), RuntimeError, "Number is expected in arg 1: Korvane.UpdateGlyph(Int glyphindex)"),
    ("UpdateGlyph", (1, 2), RuntimeError, A + "Korvane.UpdateGlyph()"),
    ("EditGlyph", (None,), RuntimeError, "Number is expected in arg 1: Korvane.EditGlyph(Int fontindex)"),
    ("EditGlyph", (1, 2), RuntimeError, A + "Korvane.EditGlyph()"),
    ("TransformGlyph", (), RuntimeError, A + "Korvane.TransformGlyph()"),
    ("TransformGlyph", (1, 2), RuntimeError, A + "Korvane.TransformGlyph()"),
    ("TransformGlyph", (1, 2, "x", 4), RuntimeError, A + "Korvane.TransformGlyph()"),
    # From the last argument to the first: a wrong third wins over a wrong first.
    ("TransformGlyph", (1, 2, 3), RuntimeError,
     "Expecting string as third argument of: Korvane.TransformGlyph(...)"),
    ("TransformGlyph", (1, "0", "x"), RuntimeError,
     "Expecting number as second argument of: Korvane.TransformGlyph(...)"),
    ("TransformGlyph", (KV.Font(), 0, "x"), RuntimeError,
     "Expecting Glyph as first argument of: Korvane.TransformGlyph(...)"),
    # With no font open the font test comes before the count.
    ("Select", (), RuntimeError, NOFONT + "Korvane.Select()"),
    ("Select", ("A", 1, 2), RuntimeError, NOFONT + "Korvane.Select()"),
    ("Select", ([],), RuntimeError, NOFONT + "Korvane.Select()"),
    ("Unselect", (), RuntimeError, NOFONT + "Korvane.Unselect()"),
    ("Unselect", (1, 2, 3), RuntimeError, NOFONT + "Korvane.Unselect()"),
    ("Selected", ("a",), RuntimeError, "Number is expected in arg 1: Korvane.Selected(Int glyphindex)"),
    ("Selected", (1, 2), RuntimeError, A + "Korvane.Selected()"),
    ("GlyphToScreen", (), RuntimeError, A + "Korvane.GlyphToScreen()"),
    ("GlyphToScreen", (P, P), RuntimeError, A + "Korvane.GlyphToScreen()"),
    ("GlyphToScreen", ((1, 2),), RuntimeError, "Point type is expected in arg 1: Korvane.GlyphToScreen(Point)"),
    ("GlyphToScreen", (P,), RuntimeError, NOWIN + "Korvane.GlyphToScreen(Point)"),
    ("ScreenToGlyph", (), RuntimeError, A + "Korvane.ScreenToGlyph()"),
    ("ScreenToGlyph", (R,), RuntimeError, "Point type is expected in arg 1: Korvane.ScreenToGlyph(Point)"),
    ("ScreenToGlyph", (P,), RuntimeError, NOWIN + "Korvane.ScreenToGlyph(Point)"),
    ("HitContour", (), RuntimeError, A + "Korvane.HitContour()"),
    ("HitContour", (1,), RuntimeError, "Point type is expected in arg 1: Korvane.HitContour(Point)"),
    ("HitContour", (P,), RuntimeError, NOWIN + "Korvane.HitContour(Point)"),
    ("UpdateRect", (), RuntimeError, A + "Korvane.UpdateRect()"),
    ("UpdateRect", (R, 0, 0, 0), RuntimeError, A + "Korvane.UpdateRect()"),
    # The flags are converted before the Rect is looked at.
    ("UpdateRect", (P, "now"), TypeError, "an integer is required"),
    ("UpdateRect", (P, 0, "g"), TypeError, "an integer is required"),
    ("UpdateRect", (P,), RuntimeError, "Rect type is expected in arg 1: Korvane.UpdateRect(Point)"),
    ("UpdateRect", (R, 1, 1), RuntimeError, NOWIN + "Korvane.UpdateRect(Point)"),
    ("GetCanvas", (), RuntimeError, NOWIN + "Korvane.GetCanvas()"),
    ("GetCanvas", (1, 2), RuntimeError, NOWIN + "Korvane.GetCanvas()"),
    ("GetConvert", (), RuntimeError, A + "Korvane.GetConvert()"),
    ("GetConvert", (KV.Canvas(), 1), RuntimeError, A + "Korvane.GetConvert()"),
    ("GetConvert", (P,), RuntimeError, "Canvas type is expected in arg 1: Korvane.GetConvert(Canvas)"),
    ("GetConvert", (KV.Canvas(),), RuntimeError, NOWIN + "Korvane.GetConvert(Point)"),
]


class NoFontsNoWindows(unittest.TestCase):
    def test_every_argument_and_window_error(self):
        for method, args, kind, text in ERRORS:
            with self.subTest(method=method, args=args):
                with self.assertRaises(kind) as e:
                    getattr(kv, method)(*args)
                self.assertEqual(str(e.exception), text)

    def test_answers_of_an_editor_without_fonts(self):
        # The current glyph is -1: the messages go out with it and nothing is raised.
        for call in [kv.SetUndo, kv.UpdateGlyph, kv.EditGlyph]:
            with self.subTest(call=call.__name__):
                self.assertIsNone(call())
                self.assertIsNone(call(3.7))
        self.assertEqual(kv.Selected(), 0)
        self.assertEqual(kv.Selected(5), 0)
        # With no font open ForSelected looks at nothing, not even its arguments.
        self.assertIsNone(kv.ForSelected())
        self.assertIsNone(kv.ForSelected(1, 2, 3))
        self.assertIsNone(kv.ForSelected(lambda f, g, i: 0))

    def test_the_methods_are_in_the_table(self):
        for name in ["SetUndo", "UpdateGlyph", "EditGlyph", "TransformGlyph", "Select", "Unselect",
                     "Selected", "ForSelected", "GlyphToScreen", "ScreenToGlyph", "HitContour",
                     "UpdateRect", "GetCanvas", "GetConvert"]:
            with self.subTest(name=name):
                self.assertIn(name, kv.__methods__)
                self.assertIn(name, type(kv).__doc__)
        self.assertEqual(len(kv.__methods__), 31)


def ttf_points(name, dx=0.0, dy=0.0, kx=1.0, ky=1.0):
    """The on-curve points of a glyph of the font file, moved and scaled."""
    tt = TTFont(DEJAVU)
    glyph = tt["glyf"][name]
    coords, _, flags = glyph.getCoordinates(tt["glyf"])
    return sorted((round(x * kx + dx), round(y * ky + dy))
                  for (x, y), f in zip(coords, flags) if f & 1)


def kv_points(glyph):
    return sorted((p.x, p.y) for n in glyph.nodes for p in n.Layer(0)[:1])


class TransformGlyph(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = kv.OpenFont(DEJAVU)

    def glyph(self, name):
        return self.font[self.font.FindGlyph(name)]

    def test_actions_change_the_glyph_as_the_font_file_says(self):
        # "H" and "E" are made of straight lines only: their nodes are the
        # file's on-curve points.
        self.assertEqual(kv_points(self.glyph("H")), ttf_points("H"))
        h = self.glyph("H")
        kv.TransformGlyph(h, KV.TR_CODE_SHIFT, "100 50")
        self.assertEqual(kv_points(self.glyph("H")), ttf_points("H", 100, 50))
        e = self.glyph("E")
        kv.TransformGlyph(e, KV.TR_CODE_SCALE, "3 2 0 0")
        self.assertEqual(kv_points(self.glyph("E")), ttf_points("E", kx=3, ky=2))
        # The parameter text is cut to 511 characters: a longer one still reads.
        kv.TransformGlyph(h, KV.TR_CODE_SHIFT, "-100 -50" + " " * 600 + "9")
        self.assertEqual(kv_points(self.glyph("H")), ttf_points("H"))

    def test_what_does_nothing(self):
        h = self.glyph("H")
        before = kv_points(h)
        for code in [99, -1, 35, 1e6]:
            with self.subTest(code=code):
                self.assertIsNone(kv.TransformGlyph(h, code, "100 100"))
                self.assertEqual(kv_points(h), before)
        # A text the action cannot read leaves its defaults, which move nothing.
        kv.TransformGlyph(h, KV.TR_CODE_SHIFT, "left a bit")
        self.assertEqual(kv_points(h), before)
        # An orphan glyph of its own, and an empty one.
        orphan = KV.Glyph(h)
        kv.TransformGlyph(orphan, KV.TR_CODE_SHIFT, "0 -10")
        self.assertEqual(kv_points(orphan), sorted((x, y - 10) for x, y in before))
        self.assertEqual(kv_points(h), before)
        kv.TransformGlyph(KV.Glyph(), KV.TR_CODE_MIRROR, "1 0")


if __name__ == "__main__":
    unittest.main()
