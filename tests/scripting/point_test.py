#!/usr/bin/python3
"""KV.Point: own Points and views of pairs inside a test owner's record,
their conversions, methods and operators, against plain arithmetic and
numpy's single precision."""

import os
import struct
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


def short_pair(owner):
    return struct.unpack("<hh", owner.raw(-1))


class Creation(unittest.TestCase):
    def test_forms_take_single_precision(self):
        cases = [
            ((), (0.0, 0.0)),
            ((0.1, 0.2), (single(0.1), single(0.2))),
            ((16777217, 0), (16777216.0, 0.0)),
            ((3, -4.5), (3.0, -4.5)),
            ((True, 1e40), (1.0, float("inf"))),
        ]
        for args, (x, y) in cases:
            with self.subTest(args=args):
                p = KV.Point(*args)
                self.assertEqual((p.x, p.y), (x, y))
                self.assertIsInstance(p.x, float)
        self.assertEqual(KV.Point(0.1, 0.2).x, 0.10000000149011612)

    def test_copy_of_a_view_is_an_own_point(self):
        owner = kvtest.TestOwner()
        view = owner.point(1)
        view.Assign(3, 4)
        copy = KV.Point(view)
        self.assertEqual((copy.x, copy.y), (3.0, 4.0))
        self.assertTrue(repr(copy).endswith("orphan>"))
        copy.x = 9
        self.assertEqual(view.x, 3)
        with self.assertRaises(AttributeError):
            copy.parent
        self.assertIs(view.parent, owner)

    def test_refusals(self):
        cases = [
            (("s",), "Point type is expected in arg 1:\n  Point(Point p)"),
            ((1.5,), "Point type is expected in arg 1:\n  Point(Point p)"),
            (("1", 2), "Number is expected in arg 1:\n  Point(number x, number y)"),
            ((1, None), "Number is expected in arg 2:\n  Point(number x, number y)"),
            ((1, 2, 3), "Incorrect # of args to:\n  Point()\n  Point(number x, number y)\n  Point(Point p)"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(RuntimeError) as e:
                    KV.Point(*args)
                self.assertEqual(str(e.exception), text)


class Attributes(unittest.TestCase):
    def test_short_view_keeps_low_bits_and_truncates(self):
        owner = kvtest.TestOwner()
        p = owner.point(1)
        for value, stored in [(70000, 4464), (40000, -25536), (2.7, 2), (-2.7, -2), (-1, -1)]:
            with self.subTest(value=value):
                p.x = value
                self.assertEqual(short_pair(owner)[0], stored)
                self.assertEqual(p.x, stored)
                self.assertIsInstance(p.x, int)

    def test_int_view_and_double_view(self):
        owner = kvtest.TestOwner()
        p = owner.point(2)
        p.y = -2**31
        p.x = 1e10  # low 32 bits of 10000000000
        self.assertEqual(struct.unpack("<ii", owner.raw(-2)), (1410065408, -2**31))
        d = owner.point(4)
        d.x = 0.1
        d.y = 7
        self.assertEqual(struct.unpack("<dd", owner.raw(-4)), (single(0.1), 7.0))
        self.assertIsInstance(d.x, float)

    def test_refused_writes_keep_the_value(self):
        owner = kvtest.TestOwner()
        p = owner.point(1)
        p.x = 12
        for value in [2**40, "5", None, 1j]:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as e:
                    p.x = value
                self.assertEqual(str(e.exception), CXX)
                self.assertEqual(p.x, 12)
        for name in ["foo", "parent"]:
            with self.assertRaises(RuntimeError) as e:
                setattr(p, name, 1)
            self.assertEqual(str(e.exception), "class Point has no attribute %s or it is read-only" % name)
        with self.assertRaises(RuntimeError):
            del p.x
        self.assertEqual(p.x, 12)

    def test_lookup_of_other_names(self):
        p = KV.Point()
        with self.assertRaises(AttributeError) as e:
            p.foo
        self.assertEqual(str(e.exception), "foo")
        self.assertTrue(p.__doc__.startswith("=" * 47 + "\n  Point - base class to represent point\n" + "=" * 47))
        self.assertEqual(KV.Point.__doc__, "Point(float x,float y)")
        self.assertEqual(p.__methods__, ["Add", "Assign", "Mul", "Shift", "Sub", "Transform"])
        for name in ["x", "y", "parent", "Assign", "Transform", "__methods__"]:
            self.assertIn(name, dir(p))

    def test_repr(self):
        self.assertEqual(repr(KV.Point(1234567, 0.5)), "<Point: x=1.23457e+06, y=0.5, orphan>")
        owner = kvtest.TestOwner()
        p = owner.point(1)
        p.Assign(3, -4)
        self.assertEqual(repr(p), "<Point: x=3, y=-4, active refernce>")


class Methods(unittest.TestCase):
    def test_assign_sets_x_before_it_refuses_y(self):
        p = KV.Point(7, 8)
        with self.assertRaises(TypeError) as e:
            p.Assign(1.5, "s")
        self.assertEqual(str(e.exception), CXX)
        self.assertEqual((p.x, p.y), (1.5, 8.0))
        p.Assign(KV.Point(0.25, -3))
        self.assertEqual((p.x, p.y), (0.25, -3.0))

    def test_shift_add_sub_on_a_short_view(self):
        owner = kvtest.TestOwner()
        p = owner.point(1)
        p.Assign(10, -10)
        p.Shift(KV.Point(0.9, -0.9))  # both truncate to 0
        self.assertEqual(short_pair(owner), (10, -10))
        p.Shift(32767, 1.9)  # int added as int and wrapped; 1.9 added as a double
        self.assertEqual(short_pair(owner), (-32759, -8))
        p.Add(KV.Point(2.5, 2.5))
        p.Sub(KV.Point(1, 1))
        self.assertEqual(short_pair(owner), (-32758, -7))
        p.Assign(3, -3)
        p.Mul(0.5)
        self.assertEqual(short_pair(owner), (1, -1))

    def test_methods_on_own_points_in_double(self):
        p = KV.Point(1, 2)
        p.Shift(0.1, 2)
        self.assertEqual((p.x, p.y), (1 + single(0.1), 4.0))
        p.Add(KV.Point(1, 1))
        p.Sub(KV.Point(0.5, 0.5))
        self.assertEqual((p.x, p.y), (1 + single(0.1) + 0.5, 4.5))
        p.Mul(0.1)
        self.assertEqual(p.x, (1 + single(0.1) + 0.5) * single(0.1))

    def test_transform_rounds_its_input(self):
        owner = kvtest.TestOwner()
        p = owner.point(4)
        owner.poke(-4, 0, struct.pack("<dd", 0.1, 0.0))
        p.Transform(KV.Matrix())
        self.assertEqual(p.x, 0.10000000149011612)
        q = KV.Point(1, 2)
        q.Transform(KV.Matrix(0, -1, 1, 0, 10, 20))
        self.assertEqual((q.x, q.y), (1 * 0 + 2 * -1 + 10, 1 * 1 + 2 * 0 + 20))

    def test_method_refusals(self):
        p = KV.Point()
        cases = [
            ("Assign", ("s",), "Point is expected in arg 1:\n  Point.Assign(Point p)"),
            ("Assign", (), "Incorrect # of args to:\n  Point.Assign(number x, number y)\n  Point.Assign(Point p)"),
            ("Shift", (1,), "Point is expected in arg 1:\n  Point.Shift(Point p)"),
            ("Shift", (1, 2, 3), "Incorrect # of args to:\n  Point.Shift(number x, number y)\n  Point.Shift(Point p)"),
            ("Add", (), "Incorrect # of args to:\n  Point.Add(Point p)"),
            ("Add", (1,), "Point is expected in arg 1:\n  Point.Add(Point p)"),
            ("Sub", (1, 2), "Incorrect # of args to:\n  Point.Sub(Point p)."),
            ("Sub", (1,), "Point is expected in arg 1:\n  Point.Sub(Point p)"),
            ("Mul", (), "Incorrect # of args to:\n  Point.Mul(number n)."),
            ("Mul", ("2",), "Number is expected in arg 1:\n  Point.Mul(number n)"),
            ("Transform", (), "Incorrect # of args to:\n  Point.Transform(Matrix m)."),
            ("Transform", (p,), "Matrix is expected in arg 1:\n  Point.Transform(Matrix m)"),
        ]
        for name, args, text in cases:
            with self.subTest(name=name, args=args):
                with self.assertRaises(RuntimeError) as e:
                    getattr(p, name)(*args)
                self.assertEqual(str(e.exception), text)
                self.assertEqual((p.x, p.y), (0.0, 0.0))


class Operators(unittest.TestCase):
    def test_arithmetic(self):
        p, q = KV.Point(1, 2), KV.Point(3, 4)
        self.assertEqual(p * q, 11.0)
        s = p + q
        self.assertEqual((s.x, s.y), (4.0, 6.0))
        d = p - q
        self.assertEqual((d.x, d.y), (-2.0, -2.0))
        m = KV.Point(0.1, 3) * 0.1
        self.assertEqual((m.x, m.y), (single(single(0.1) * single(0.1)), single(3 * single(0.1))))
        t = p * KV.Matrix(2, 0, 0, 2, 1, 1)
        self.assertEqual((t.x, t.y), (3.0, 5.0))
        self.assertEqual((p.x, p.y), (1.0, 2.0))

    def test_refused_operands(self):
        p = KV.Point(1, 2)
        runtime = [
            (lambda: p + 5, "Point is expected as right operand of Point.operator+"),
            (lambda: p - 5.0, "Point is expected as right operand of Point.operator-"),
            (lambda: p + KV.Matrix(), "Point is expected as right operand of Point.operator+"),
            (lambda: p / 2, MISSING), (lambda: -p, MISSING), (lambda: abs(p), MISSING),
            (lambda: +p, MISSING), (lambda: ~p, MISSING), (lambda: int(p), MISSING),
            (lambda: float(p), MISSING), (lambda: p % p, MISSING), (lambda: p ** 2, MISSING),
            (lambda: bool(p), MISSING), (lambda: p == 5, "Point expected to compare"),
        ]
        for f, text in runtime:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as e:
                    f()
                self.assertEqual(str(e.exception), text)
        with self.assertRaises(RuntimeError):
            if p:
                pass
        for f in [lambda: 2 * p, lambda: 2 + p, lambda: KV.Matrix() * p, lambda: p * "s",
                  lambda: p << 1, lambda: p + "s"]:
            with self.assertRaises(TypeError):
                f()

    def test_comparison(self):
        owner = kvtest.TestOwner()
        view = owner.point(1)
        view.Assign(3, 4)
        self.assertTrue(view == KV.Point(3.0, 4.0))
        a, b = KV.Point(1, 2), KV.Point(2, 1)
        self.assertFalse(a < b)
        self.assertFalse(b < a)
        self.assertTrue(a > b and b > a)
        self.assertTrue(a != b)
        self.assertFalse(a == "s")
        with self.assertRaises(TypeError):
            hash(a)

    def test_in_place_add_rebinds(self):
        owner = kvtest.TestOwner()
        p = owner.point(1)
        p.Assign(1, 1)
        kept = p
        p += KV.Point(5, 5)
        self.assertEqual(short_pair(owner), (1, 1))
        self.assertIsNot(p, kept)
        self.assertEqual((p.x, p.y), (6.0, 6.0))


class Lifetime(unittest.TestCase):
    def test_view_keeps_its_owner_and_refuses_after_the_record_goes(self):
        owner = kvtest.TestOwner()
        p = owner.point(1)
        del owner
        p.x = 5  # the owner lives on in the Point
        self.assertEqual(p.x, 5)
        p.parent.free()
        for f in [lambda: p.x, lambda: repr(p), lambda: p.Shift(1, 1), lambda: p * p]:
            with self.assertRaises(RuntimeError):
                f()


if __name__ == "__main__":
    unittest.main()
