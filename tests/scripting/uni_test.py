#!/usr/bin/python3
"""KV.Uni: the Unicode value object."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402


class Uni(unittest.TestCase):
    def test_creation_forms(self):
        cases = [
            (65, 65), (65.9, 65), ("41", 65), (" 0x0041", 65), ("0X41zz", 65), ("zz", 0), ("", 0),
            (0x12345, 0x2345), ("12345", 0x2345), (-1, 0xFFFF), (2**70 + 5, 5), (True, 1),
            (KV.Uni(0x263A), 0x263A), ("  fb01", 0xFB01),
        ]
        for arg, value in cases:
            with self.subTest(arg=arg):
                self.assertEqual(KV.Uni(arg).value, value)
        self.assertEqual(repr(KV.Uni(65)), "uni0041")
        self.assertEqual(repr(KV.Uni(0xFB01)), "unifb01")
        self.assertEqual(repr(KV.Uni(7)), "uni0007")

    def test_creation_refusals(self):
        count = "Incorrect # of args to: \n Uni() \n Uni(float x,float y)\n Uni(Uni P)"
        for args in [(), (1, 2)]:
            with self.assertRaises(RuntimeError) as e:
                KV.Uni(*args)
            self.assertEqual(str(e.exception), count)
        for arg in [None, [65], KV.Point()]:
            with self.assertRaises(RuntimeError) as e:
                KV.Uni(arg)
            self.assertEqual(str(e.exception), "Uni type is expected in arg 1: Uni(Uni)")

    def test_value_attribute(self):
        u = KV.Uni(65)
        u.value = 0x10041
        self.assertEqual(u.value, 0x41)
        for bad in [65.0, "66", None]:
            with self.assertRaises(RuntimeError) as e:
                u.value = bad
            self.assertEqual(str(e.exception), "Incorrect type of arg assigned to value of Uni")
            self.assertEqual(u.value, 0x41)
        with self.assertRaises(RuntimeError) as e:
            u.name = 1
        self.assertEqual(str(e.exception), "class Uni has no attribute name or it is read-only")
        with self.assertRaises(AttributeError) as e:
            u.name
        self.assertEqual(str(e.exception), "name")
        self.assertEqual(u.__doc__, "Uni(Int value)")
        self.assertEqual(KV.Uni.__doc__, "Uni(Int value)")
        self.assertEqual(u.__methods__, [])
        self.assertIn("value", dir(u))

    def test_comparison(self):
        a, b = KV.Uni(0x41), KV.Uni(0x42)
        self.assertTrue(b > a and a < b and a != b and a <= b)
        self.assertTrue(KV.Uni(0x41) == a)
        # an int compares by its full value
        self.assertTrue(a == 0x41)
        self.assertFalse(KV.Uni(0x10041) == 0x10041)
        self.assertTrue(0x10041 > KV.Uni(0x10041))
        self.assertFalse(a == "A")
        with self.assertRaises(TypeError):
            a < "A"
        with self.assertRaises(TypeError):
            hash(a)
        with self.assertRaises(TypeError):
            {a: 1}


if __name__ == "__main__":
    unittest.main()
