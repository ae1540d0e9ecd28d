#!/usr/bin/python3
"""The options object KV.options over the program's options record, as a
plain Python sees it through the extension module, on a profile of its
own."""

import configparser
import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

CXX = "CXX: type error."


def profile_values():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(os.path.join(_profile.name, "Korvane", "korvane46.ini"))
    return parser["Options"] if parser.has_section("Options") else {}


class Options(unittest.TestCase):
    def setUp(self):
        KV.options.Init()

    def test_one_record_behind_every_object(self):
        o = KV.options
        self.assertEqual(repr(o), "<Korvane Options>")
        other = KV.Options()
        self.assertIsNot(other, o)
        self.assertEqual(repr(other), "<Korvane Options>")
        o.EditHitDistance = 9
        self.assertEqual(other.EditHitDistance, 9)
        other.EditHitDistance = 4
        self.assertEqual(o.EditHitDistance, 4)
        self.assertEqual(KV.Options.__doc__, "Options interface")
        self.assertEqual(type(o).__doc__, "Options")
        self.assertIn("EditGridX", dir(o))
        self.assertIn("Save", dir(o))

    def test_writes_keep_the_bits_of_their_kind(self):
        o = KV.options
        cases = [
            ("EditGridX", 70000, 4464),
            ("EditGridY", -40000, 25536),
            ("TrackingMode", -1, 65535),
            ("ChartCaptionFontCharSet", 300, 44),
            ("BitmapSize", 5000, 5000),
            ("EditRulers", True, 1),
            ("HDMX_Start", 12, 12),
            ("QuorvelUse", 3, 3),
            ("VendorCode", "abcdef", "abcd"),
            ("PreviewPointSize", [1, 2], "[1, 2]"),
            ("PreviewFontName", ("a", 1), "('a', 1)"),
            ("PreviewPPMs", "x" * 300, "x" * 255),
            ("ChartTemplateFontName", "Caf\u00e9 Sans", "Caf\u00e9 Sans"),
            ("AutohintingHRatio", 2.5, 2.5),
        ]
        for name, value, expected in cases:
            with self.subTest(name=name):
                setattr(o, name, value)
                self.assertEqual(getattr(o, name), expected)
                self.assertIs(type(getattr(o, name)), type(expected))

    def test_refused_writes_keep_the_value(self):
        o = KV.options
        cases = [
            ("AutohintingHRatio", 2),
            ("BitmapSize", 2.0),
            ("BitmapSize", "5"),
            ("EditGridX", 2 ** 40),
            ("BitmapSize", -2 ** 31 - 1),
            ("ChartCaptionFontName", [1, 2]),
            ("QuorvelPath", 5),
            ("PreviewPPMs", 5),
            ("PreviewPPMs", {"a": 1}),
            ("VendorCode", "\u4e00\u4e01"),
        ]
        for name, value in cases:
            with self.subTest(name=name, value=value):
                before = getattr(o, name)
                with self.assertRaises(TypeError) as e:
                    setattr(o, name, value)
                self.assertEqual(str(e.exception), CXX)
                self.assertEqual(getattr(o, name), before)
        self.assertEqual(o.AutohintingVRatio, 2.0)
        o.AutohintingHRatio = 2.5
        self.assertEqual(o.AutohintingVRatio, 2.0)

    def test_two_names_of_one_option(self):
        o = KV.options
        o.WinNT = 0
        self.assertEqual(o.UnicodeStrings, 0)
        o.UnicodeStrings = 7
        self.assertEqual(o.WinNT, 7)

    def test_unknown_names_and_deleting(self):
        o = KV.options
        o.NoSuchOption = 1
        with self.assertRaises(AttributeError):
            o.NoSuchOption
        del o.NoSuchOption
        with self.assertRaises(AttributeError):
            o.MaskMetrics  # an option without attribute
        with self.assertRaises(TypeError) as e:
            del o.EditGridX
        self.assertEqual(str(e.exception), CXX)
        self.assertEqual(o.EditGridX, 100)

    def test_init_restores_defaults(self):
        o = KV.options
        o.ChartCaptionFontName = "Other"
        o.EditGridX = 3
        self.assertIsNone(o.Init(1, 2))
        self.assertEqual(o.ChartCaptionFontName, "Small Fonts")
        self.assertEqual(o.EditGridX, 100)

    def test_save_and_load_through_the_profile(self):
        o = KV.options
        o.PaintBrushVectorX = 0.12345
        o.QuorvelPath = "x"
        o.HDMX_Finish = 77
        self.assertIsNone(o.Save())
        values = profile_values()
        self.assertEqual(values["QuilletPath"], "x")
        self.assertNotIn("QuorvelPath", values)
        self.assertNotIn("HDMX_Finish", values)
        o.EditGridX = 5
        self.assertIsNone(o.Load())
        self.assertEqual(o.PaintBrushVectorX, 123 * 0.001)
        self.assertEqual(o.EditGridX, 100)
        # not in the profile: the written value stays
        self.assertEqual(o.HDMX_Finish, 77)


if __name__ == "__main__":
    unittest.main()
