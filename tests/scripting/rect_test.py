#!/usr/bin/python3
"""KV.Rect: creation and Assign forms, corners, attributes, methods and
operators, on own Rects and on Rects whose corners are views."""

import os
import tempfile
import unittest

import numpy as np

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

CXX = "CXX: type error."
MISSING = "Extension object missing a required method."


def single(v):
    return float(np.float32(v))


def corners(r):
    return (r.ll.x, r.ll.y, r.ur.x, r.ur.y)


class Creation(unittest.TestCase):
    def test_forms(self):
        p, q = KV.Point(3, 4), KV.Point(-1, 7.5)
        cases = [
            ((), (0, 0, 0, 0)),
            ((p,), (3, 4, 3, 4)),
            ((KV.Rect(1, 2, 3, 4),), (1, 2, 3, 4)),
            ((p, q), (3, 4, -1, 7.5)),
            ((3, 4), (0, 0, 3, 4)),
            ((10, 10, 0, 0), (10, 10, 0, 0)),
            ((0.1, 0, 0, 0), (single(0.1), 0, 0, 0)),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                r = KV.Rect(*args)
                self.assertEqual(corners(r), expected)
                r2 = KV.Rect()
                self.assertIsNone(r2.Assign(*args))
                self.assertEqual(corners(r2), expected)
        r = KV.Rect()
        self.assertEqual(repr(r), "<Rect: 0,0,0,0>")
        self.assertEqual((r.x, r.y, r.width, r.height), (0.0, 0.0, 0.0, 0.0))
        self.assertIsInstance(r.width, float)
        self.assertEqual(repr(KV.Rect(0.1, 0, 0, 0)), "<Rect: 0.1,0,0,0>")

    def test_refusals(self):
        fn_count = ("Incorrect # of args to:\n  Rect()\n  Rect(Point p)\n  Rect(Rect r)\n  Rect(number x, number y)\n"
                    "  Rect(Point ll, Point ur)\n  Rect(number x0, number y0, number x1, number y1)")
        as_count = ("Incorrect # of args to:\n  Rect.Assign()\n  Rect.Assign(Point p)\n  Rect.Assign(Rect r)\n"
                    "  Rect.Assign(number x, number y)\n  Rect.Assign(Point ll, Point ur)\n"
                    "  Rect.Assign(number x0, number y0, number x1, number y1)")
        cases = [
            ((5,), "Point or Rect is expected in arg 1:\n  Rect(Point p)\n  Rect(Rect r)",
             "Point or Rect is expected in arg 1:\n  Rect.Assign(Rect r)\n  Rect.Assign(Point p)"),
            ((KV.Point(), 5), "Points or Numbers is expected in args:\n  Rect(Point p0, Point p1)\n"
             "  Rect(number x, number y)",
             "Both arguments must be either Points or Numbers:\n  Rect.Assign(Point p0, Point p1)\n"
             "  Rect.Assign(number x, number y)"),
            (("1", 2, 3, 4), "Number is expected in arg 1:\n  Rect(number x0, number y0, number x1, number y1)",
             "Number is expected in arg 1:\n  Rect.Assign(number x0, number y0, number x1, number y1)"),
            ((1, 2, 3, None), "Number is expected in arg 4:\n  Rect(number x0, number y0, number x1, number y1)",
             "Number is expected in arg 4:\n  Rect.Assign(number x0, number y0, number x1, number y1)"),
            ((1, 2, 3), fn_count, as_count),
            ((1, 2, 3, 4, 5), fn_count, as_count),
        ]
        r = KV.Rect(1, 2, 3, 4)
        for args, fn_text, assign_text in cases:
            with self.subTest(args=args):
                with self.assertRaises(RuntimeError) as e:
                    KV.Rect(*args)
                self.assertEqual(str(e.exception), fn_text)
                with self.assertRaises(RuntimeError) as e:
                    r.Assign(*args)
                self.assertEqual(str(e.exception), assign_text)
                self.assertEqual(corners(r), (1, 2, 3, 4))
        with self.assertRaises(OverflowError):
            KV.Rect(2**40, 0)


class Attributes(unittest.TestCase):
    def test_corners_are_copies(self):
        r = KV.Rect(0, 0, 10, 10)
        ll = r.ll
        ll.x = 5
        self.assertEqual(r.ll.x, 0.0)
        self.assertTrue(repr(ll).endswith("orphan>"))
        r.ll = KV.Point(-1, -2)
        r.ur = KV.Point(20, 30)
        self.assertEqual(corners(r), (-1, -2, 20, 30))
        for name in ["ll", "ur"]:
            with self.assertRaises(RuntimeError) as e:
                setattr(r, name, (1, 2))
            self.assertEqual(str(e.exception), 'Point is expected to be assigned to attribute "%s"' % name)
        # a corner taken from a Rect outlives it
        del r
        self.assertEqual((ll.x, ll.y), (5.0, 0.0))

    def test_edges_and_size(self):
        r = KV.Rect(0, 0, 10, 10)
        r.x = 5
        self.assertEqual(r.width, 5.0)
        r = KV.Rect(0, 0, 10, 10)
        r.width = 20
        self.assertEqual(r.ur.x, 20.0)
        self.assertEqual(r.width, 20.0)
        r.y = 0.1
        self.assertEqual(r.ll.y, single(0.1))
        r.height = 1.5
        self.assertEqual(r.ur.y, single(0.1) + 1.5)

    def test_refused_writes(self):
        r = KV.Rect(0, 0, 10, 10)
        for name in ["x", "y", "width", "height"]:
            for value in [2**40, "5", None]:
                with self.subTest(name=name, value=value):
                    with self.assertRaises(TypeError) as e:
                        setattr(r, name, value)
                    self.assertEqual(str(e.exception), CXX)
        with self.assertRaises(RuntimeError) as e:
            r.foo = 1
        self.assertEqual(str(e.exception), "class Rect has no attribute foo")
        with self.assertRaises(RuntimeError):
            del r.x
        self.assertEqual(corners(r), (0, 0, 10, 10))
        with self.assertRaises(AttributeError) as e:
            r.foo
        self.assertEqual(str(e.exception), "foo")

    def test_doc(self):
        r = KV.Rect()
        self.assertTrue(r.__doc__.startswith("=" * 47 + "\n"))
        self.assertIn("Integer or float values are accepted as coordinates", r.__doc__)
        self.assertEqual(KV.Rect.__doc__, "Rect(Point ll,Point ur)")
        self.assertEqual(r.__methods__, sorted(["Assign", "Shift", "Transform", "Resize", "Include", "Check",
                                                "Validate"]))


class Methods(unittest.TestCase):
    def test_validate_include_check(self):
        r = KV.Rect(10, 10, 0, 0)
        r.Validate()
        self.assertEqual(corners(r), (0, 0, 10, 10))
        r = KV.Rect()
        r.Include(5, 5)
        self.assertEqual(corners(r), (0, 0, 5, 5))
        r.Include(KV.Rect(-1, -1, 1, 1))
        self.assertEqual(corners(r), (-1, -1, 5, 5))
        r.Include(KV.Point(7, -3))
        self.assertEqual(corners(r), (-1, -3, 7, 5))
        box = KV.Rect(0, 0, 10, 10)
        cases = [((10, 5), 1), ((KV.Point(0, 10),), 1), ((10.5, 5), 0), ((KV.Rect(10, 10, 20, 20),), 1),
                 ((KV.Rect(10.5, 0, 20, 20),), 0), ((KV.Rect(-5, -5, -0.1, 5),), 0)]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(box.Check(*args), expected)

    def test_shift_resize_transform(self):
        r = KV.Rect(0, 0, 10, 10)
        r.Shift(KV.Point(1, 2))
        r.Shift(0.5, 0.5)
        self.assertEqual(corners(r), (1.5, 2.5, 11.5, 12.5))
        r.Resize(3, 4)
        self.assertEqual(corners(r), (1.5, 2.5, 4.5, 6.5))
        m = KV.Rect(0, 0, 10, 10)
        m.Transform(KV.Matrix(-1, 0, 0, 1, 0, 0))
        self.assertEqual(corners(m), (0, 0, -10, 10))
        m.Validate()
        self.assertEqual(corners(m), (-10, 0, 0, 10))

    def test_method_refusals(self):
        r = KV.Rect(1, 2, 3, 4)
        cases = [
            ("Shift", (5,), "Point is expected in arg 1:\n  Rect.Shift(Point p)"),
            ("Shift", (1, "2"), "Number is expected in arg 2:\n  Rect.Shift(number x, number y)"),
            ("Shift", (), "Incorrect # of args to:\n  Rect.Shift(Point p)\n  Rect.Shift(number x, number y)."),
            ("Transform", (), "Incorrect # of args to:\n  Rect.Transform(Matrix m)."),
            ("Transform", (r,), "Matrix is expected in arg 1:\n  Rect.Transform(Matrix m)"),
            ("Resize", (1,), "Incorrect # of args to:\n  Resize(number x, number y)."),
            ("Resize", ("1", 2), "Number is expected in arg 1:\n  Rect.Resize(number x, number y)"),
            ("Include", (5,), "Point or Rect is expected in arg 1:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)"),
            ("Include", (1, None), "Number is expected in arg 2:\n  Rect.Include(number x, number y)"),
            ("Include", (), "Incorrect # of args to:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)\n"
                            "  Rect.Include(number x, number y)"),
            ("Check", (5,), "Point or Rect is expected in arg 1:\n  Rect.Check(Point)\n  Rect.Check(Rect r)"),
            ("Check", ("a", 1), "Number is expected in arg 1:\n  Rect.Check(number x, number y)"),
            ("Check", (1, 2, 3), "Incorrect # of args to:\n  Rect.Check(Point p)\n  Rect.Check(Rect r)\n"
                                 "  Rect.Check(number x, number y)"),
        ]
        for name, args, text in cases:
            with self.subTest(name=name, args=args):
                with self.assertRaises(RuntimeError) as e:
                    getattr(r, name)(*args)
                self.assertEqual(str(e.exception), text)
                self.assertEqual(corners(r), (1, 2, 3, 4))
        r.Validate(1, 2, 3)  # arguments ignored


class IntegralCorners(unittest.TestCase):
    """A Rect whose corners are 16-bit views inside a record."""

    def owner_rect(self, *coords):
        owner = kvtest.TestOwner()
        r = owner.rect()
        r.Assign(*coords)
        return owner, r

    def stored(self, owner):
        return (owner.varray(12)[0].x, owner.varray(12)[0].y, owner.varray(12)[1].x, owner.varray(12)[1].y)

    def test_writes_reach_the_record_and_truncate(self):
        owner, r = self.owner_rect(-10, -10, 10, 10)
        self.assertEqual(self.stored(owner), (-10, -10, 10, 10))
        r.Shift(0.5, 0.5)
        self.assertEqual(self.stored(owner), (-9, -9, 10, 10))
        self.assertEqual((r.x, r.width), (-9, 19))
        self.assertIsInstance(r.width, int)
        owner, r = self.owner_rect(1, 1, 5, 5)
        r.Include(0.7, 0)
        self.assertEqual(self.stored(owner), (0, 0, 5, 5))
        r.Shift(KV.Point(2.9, -2.9))  # a Point's shift is truncated first
        self.assertEqual(self.stored(owner), (2, -2, 7, 3))
        r.width = 70000  # 2 + 70000 in 16 bits
        self.assertEqual(self.stored(owner)[2], (70002 + 32768) % 65536 - 32768)
        r.Resize(2.5, 2.5)
        self.assertEqual(self.stored(owner)[2:], (4, 0))
        r.ll = KV.Point(-3.7, 3.7)
        self.assertEqual(self.stored(owner)[:2], (-3, 3))

    def test_record_gone(self):
        owner, r = self.owner_rect(1, 2, 3, 4)
        copy = KV.Rect(r)
        owner.free()
        with self.assertRaises(RuntimeError):
            r.width
        with self.assertRaises(RuntimeError):
            repr(r)
        self.assertEqual(corners(copy), (1, 2, 3, 4))


class Operators(unittest.TestCase):
    def test_sum_with_points_and_rects(self):
        r = KV.Rect(0, 0, 10, 10)
        p = KV.Point(20, -5)
        a, b = r + p, p + r
        self.assertEqual(corners(a), (0, -5, 20, 10))
        self.assertEqual(corners(a), corners(b))
        self.assertIsNot(a, r)
        self.assertEqual(corners(r), (0, 0, 10, 10))
        self.assertEqual(corners(r + KV.Rect(-1, 3, 4, 12)), (-1, 0, 10, 12))

    def test_times_matrix(self):
        r = KV.Rect(0.1, 0, 10, 10)
        t = r * KV.Matrix(2, 0, 0, 2, 1, 1)
        self.assertEqual(corners(t), (single(0.1) * 2 + 1, 1, 21, 21))
        self.assertEqual(corners(r), (single(0.1), 0, 10, 10))

    def test_refusals(self):
        r = KV.Rect(0, 0, 10, 10)
        runtime = [
            (lambda: r * r, "Matrix is expected as right operand of Rect.operator*"),
            (lambda: r * KV.Point(), "Matrix is expected as right operand of Rect.operator*"),
            (lambda: KV.Point() * r, "Matrix is expected as right operand of Rect.operator*"),
            (lambda: r + KV.Matrix(), "Point or Rect is expected as right operand of Rect.operator+"),
            (lambda: r - r, MISSING), (lambda: -r, MISSING), (lambda: bool(r), MISSING),
            (lambda: int(r), MISSING), (lambda: float(r), MISSING), (lambda: KV.Point() - r, MISSING),
        ]
        for f, text in runtime:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as e:
                    f()
                self.assertEqual(str(e.exception), text)
        for f in [lambda: r + 1, lambda: 1 + r, lambda: r * 2, lambda: KV.Matrix() + r, lambda: KV.Matrix() * r,
                  lambda: r - 1]:
            with self.assertRaises(TypeError):
                f()
        self.assertFalse(KV.Rect() == KV.Rect())


if __name__ == "__main__":
    unittest.main()
