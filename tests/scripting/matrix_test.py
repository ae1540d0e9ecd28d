#!/usr/bin/python3
"""KV.Matrix: creation, parameters, methods and operators, composed in the
order "first m, then n" and checked against fontTools' transforms."""

import os
import random
import tempfile
import unittest

import numpy as np
from fontTools.misc.transform import Transform

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

MISSING = "Extension object missing a required method."


def single(v):
    return float(np.float32(v))


def params(m):
    return (m.a, m.b, m.c, m.d, m.e, m.f)


def apply(m, x, y):
    return (m.a * x + m.b * y + m.e, m.c * x + m.d * y + m.f)


class Creation(unittest.TestCase):
    def test_forms(self):
        self.assertEqual(repr(KV.Matrix()), "KV.Matrix(1,0,0,1,0,0)")
        self.assertEqual(params(KV.Matrix(1, 2, 3, 4, 5, 6.5)), (1, 2, 3, 4, 5, 6.5))
        self.assertEqual(params(KV.Matrix([0.1, 0, 0, 1, 0, 0]))[0], 0.10000000149011612)
        self.assertEqual(params(KV.Matrix((1, 2, 3, 4, 5, 6))), (1, 2, 3, 4, 5, 6))
        self.assertEqual(KV.Matrix(0.1, 0, 0, 1, 0, 0).a, 0.10000000149011612)
        self.assertEqual(repr(KV.Matrix(1234567, 0.5, -1, 0, 0, 1e-7)), "KV.Matrix(1.23457e+06,0.5,-1,0,0,1e-07)")

    def test_copy_rounds_and_assign_is_exact(self):
        m = KV.Matrix(0.1, 0, 0, 1, 0, 0) + KV.Matrix(0.2, 0, 0, 1, 0, 0)
        self.assertEqual(m.a, 0.30000000447034836)
        self.assertEqual(KV.Matrix(m).a, 0.30000001192092896)
        n = KV.Matrix()
        n.Assign(m)
        self.assertEqual(n.a, 0.30000000447034836)
        c = KV.Matrix(m)
        c.a = 5
        self.assertEqual(m.a, 0.30000000447034836)

    def test_refusals(self):
        cases = [
            ((5,), "Matrix or Seqence is expected in arg 1:\n Matrix(Matrix) \n Matrix(Sequence)"),
            (([1, 2, 3, 4, 5],), "6 Numbers are expected in Sequence: Matrix(Sequence)"),
            (("abcdef",), "Number types are expected in Sequence: Matrix(Sequence)"),
            (([1, 2, 3, 4, 5, "6"],), "Number types are expected in Sequence: Matrix(Sequence)"),
            ((1, 2, 3, 4, 5, "6"), "Number types are expected in Matrix(num,num,num,num,num,num)"),
            ((1, 2, 3, 4, 5), "Incorrect # of args to:\n Matrix()\n Matrix(Matrix)\n Matrix(Sequence)\n"
                              " Matrix(num,num,num,num,num,num)"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(RuntimeError) as e:
                    KV.Matrix(*args)
                self.assertEqual(str(e.exception), text)


class Attributes(unittest.TestCase):
    def test_write_rounds_and_refuses_non_numbers(self):
        m = KV.Matrix()
        m.a = 0.1
        self.assertEqual(m.a, 0.10000000149011612)
        m.f = 7
        self.assertEqual(m.f, 7.0)
        with self.assertRaises(RuntimeError) as e:
            m.b = "s"
        self.assertEqual(str(e.exception), "numeric value on assignment is expected")
        self.assertEqual(m.b, 0.0)
        m.foo = 1  # taken without effect
        with self.assertRaises(AttributeError) as e:
            m.foo
        self.assertEqual(str(e.exception), "foo")
        with self.assertRaises(RuntimeError):
            del m.a
        self.assertEqual(m.a, 0.10000000149011612)

    def test_doc_and_names(self):
        m = KV.Matrix()
        self.assertTrue(m.__doc__.startswith(
            "=" * 47 + "\n  Matrix - class to represent planar transformations\n" + "=" * 47))
        self.assertEqual(KV.Matrix.__doc__, "Matrix()")
        self.assertEqual(m.__methods__, ["Add", "Assign", "Mul", "Sub", "Transform"])
        for name in "abcdef":
            self.assertIn(name, dir(m))


class Methods(unittest.TestCase):
    def test_assign_forms(self):
        m = KV.Matrix()
        m.Assign()
        self.assertEqual(repr(m), "KV.Matrix(0,0,0,0,0,0)")
        m.Assign([0.1, 2, 3, 4, 5, 6])
        self.assertEqual(params(m), (single(0.1), 2, 3, 4, 5, 6))
        m.Assign(6, 5, 4, 3, 2, 1)
        self.assertEqual(params(m), (6, 5, 4, 3, 2, 1))
        cases = [
            ((5,), "Type missmatch Matrix(Matrix) | Matrix(Tuple)"),
            (([1, 2],), "6 Numbers are expected in Tuple: Matrix(Tuple)"),
            (([1, 2, 3, 4, 5, None],), "Number types are expected in Tuple Matrix(Tuple)"),
            ((1, 2, 3, 4, 5, None), "Number types are expected in Matrix(a,b,c,d,e,f)"),
            ((1, 2), "Incorrect # of args to Assign() | Assign(Matrix) | "
                     "Assign(float,float,float,float,float,float)."),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(RuntimeError) as e:
                    m.Assign(*args)
                self.assertEqual(str(e.exception), text)
                self.assertEqual(params(m), (6, 5, 4, 3, 2, 1))

    def test_add_sub_mul(self):
        m = KV.Matrix(1, 2, 3, 4, 5, 6)
        m.Add(KV.Matrix(1, 1, 1, 1, 1, 1))
        self.assertEqual(params(m), (2, 3, 4, 5, 6, 7))
        m.Sub(KV.Matrix(2, 2, 2, 2, 2, 2))
        self.assertEqual(params(m), (0, 1, 2, 3, 4, 5))
        m.Mul(2)
        self.assertEqual(params(m), (0, 2, 4, 6, 8, 10))
        cases = [
            ("Add", (), "Incorrect # of args to Add(Matrix)."),
            ("Add", (1,), "Incorrect type of parameter: Matrix is expected"),
            ("Sub", (m, m), "Incorrect # of args to Sub(Matrix)."),
            ("Sub", ("s",), "Incorrect type of parameter: Matrix is expected"),
            ("Mul", (), "Incorrect # of args to Mul(Number)."),
            ("Mul", (m,), "Incorrect type of parameter: Number is expected"),
            ("Transform", (), "Incorrect # of args to Transform(Matrix)."),
            ("Transform", (2,), "Incorrect type of parameter: Matrix or Number is expected"),
        ]
        for name, args, text in cases:
            with self.subTest(name=name, args=args):
                with self.assertRaises(RuntimeError) as e:
                    getattr(m, name)(*args)
                self.assertEqual(str(e.exception), text)
        self.assertEqual(params(m), (0, 2, 4, 6, 8, 10))

    def test_composition_order(self):
        t = KV.Matrix(1, 0, 0, 1, 10, 0)
        s = KV.Matrix(2, 0, 0, 2, 0, 0)
        self.assertEqual(apply(t * s, 0, 0), (20, 0))
        self.assertEqual(apply(s * t, 0, 0), (10, 0))
        ts = t * s
        t.Transform(s)
        self.assertEqual(params(t), params(ts))

    def test_composition_agrees_with_fonttools(self):
        rng = random.Random(72)
        for _ in range(50):
            a = [single(rng.uniform(-10, 10)) for _ in range(6)]
            b = [single(rng.uniform(-10, 10)) for _ in range(6)]
            m, n = KV.Matrix(*a), KV.Matrix(*b)
            # fontTools keeps (xx, xy, yx, yy, dx, dy) with x' = xx*x + yx*y + dx.
            ft_m = Transform(a[0], a[2], a[1], a[3], a[4], a[5])
            ft_n = Transform(b[0], b[2], b[1], b[3], b[4], b[5])
            ft = ft_n.transform(ft_m)  # first m, then n
            expected = (ft.xx, ft.yx, ft.xy, ft.yy, ft.dx, ft.dy)
            for got, want in zip(params(m * n), expected):
                self.assertAlmostEqual(got, want, delta=1e-4 * max(1.0, abs(want)))
            x, y = rng.uniform(-100, 100), rng.uniform(-100, 100)
            for got, want in zip(apply(m * n, x, y), ft.transformPoint((x, y))):
                self.assertAlmostEqual(got, want, delta=1e-3 * max(1.0, abs(want)))


class Operators(unittest.TestCase):
    def test_results_and_refusals(self):
        m, n = KV.Matrix(1, 2, 3, 4, 5, 6), KV.Matrix(1, 1, 1, 1, 1, 1)
        self.assertEqual(params(m + n), (2, 3, 4, 5, 6, 7))
        self.assertEqual(params(m - n), (0, 1, 2, 3, 4, 5))
        self.assertEqual(params(m * 0.5), (0.5, 1, 1.5, 2, 2.5, 3))
        self.assertEqual(params(m), (1, 2, 3, 4, 5, 6))
        runtime = [
            (lambda: m + 1, "Incorrect right operand of operator +: Matrix is expected"),
            (lambda: m - 1.5, "Incorrect right operand of operator -: Matrix is expected"),
            (lambda: -m, MISSING), (lambda: m / 2, MISSING), (lambda: bool(m), MISSING),
            (lambda: abs(m), MISSING),
        ]
        for f, text in runtime:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as e:
                    f()
                self.assertEqual(str(e.exception), text)
        for f in [lambda: m * KV.Point(), lambda: 2 * m, lambda: 1 + m, lambda: m + "s", lambda: m * "s"]:
            with self.assertRaises(TypeError):
                f()

    def test_identity_comparison(self):
        a, b = KV.Matrix(), KV.Matrix()
        self.assertFalse(a == b)
        self.assertTrue(a == a)


if __name__ == "__main__":
    unittest.main()
