#!/usr/bin/python3
"""Every text the value types Uni, Point, Matrix, Rect and VArray show, in
one table: how a script reaches it and the text as the program words it."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

P, M, R = KV.Point, KV.Matrix, KV.Rect
BANNER = "=" * 47


def setattr_(obj, name, value):
    return lambda: setattr(obj, name, value)


_owner = kvtest.TestOwner()

# (how, exception, text)
TABLE = [
    # Uni
    (lambda: KV.Uni(), RuntimeError, "Incorrect # of args to: \n Uni() \n Uni(float x,float y)\n Uni(Uni P)"),
    (lambda: KV.Uni(None), RuntimeError, "Uni type is expected in arg 1: Uni(Uni)"),
    (setattr_(KV.Uni(1), "value", 1.0), RuntimeError, "Incorrect type of arg assigned to value of Uni"),
    (setattr_(KV.Uni(1), "v", 1), RuntimeError, "class Uni has no attribute v or it is read-only"),
    # Point
    (lambda: P(1), RuntimeError, "Point type is expected in arg 1:\n  Point(Point p)"),
    (lambda: P("a", 1), RuntimeError, "Number is expected in arg 1:\n  Point(number x, number y)"),
    (lambda: P(1, "a"), RuntimeError, "Number is expected in arg 2:\n  Point(number x, number y)"),
    (lambda: P(1, 2, 3), RuntimeError, "Incorrect # of args to:\n  Point()\n  Point(number x, number y)\n"
                                       "  Point(Point p)"),
    (setattr_(P(), "z", 1), RuntimeError, "class Point has no attribute z or it is read-only"),
    (setattr_(P(), "x", "1"), TypeError, "CXX: type error."),
    (lambda: P().Assign(1), RuntimeError, "Point is expected in arg 1:\n  Point.Assign(Point p)"),
    (lambda: P().Assign(), RuntimeError, "Incorrect # of args to:\n  Point.Assign(number x, number y)\n"
                                         "  Point.Assign(Point p)"),
    (lambda: P().Shift(1), RuntimeError, "Point is expected in arg 1:\n  Point.Shift(Point p)"),
    (lambda: P().Shift(), RuntimeError, "Incorrect # of args to:\n  Point.Shift(number x, number y)\n"
                                        "  Point.Shift(Point p)"),
    (lambda: P().Add(), RuntimeError, "Incorrect # of args to:\n  Point.Add(Point p)"),
    (lambda: P().Add(1), RuntimeError, "Point is expected in arg 1:\n  Point.Add(Point p)"),
    (lambda: P().Sub(), RuntimeError, "Incorrect # of args to:\n  Point.Sub(Point p)."),
    (lambda: P().Sub(1), RuntimeError, "Point is expected in arg 1:\n  Point.Sub(Point p)"),
    (lambda: P().Mul(), RuntimeError, "Incorrect # of args to:\n  Point.Mul(number n)."),
    (lambda: P().Mul(P()), RuntimeError, "Number is expected in arg 1:\n  Point.Mul(number n)"),
    (lambda: P().Transform(), RuntimeError, "Incorrect # of args to:\n  Point.Transform(Matrix m)."),
    (lambda: P().Transform(1), RuntimeError, "Matrix is expected in arg 1:\n  Point.Transform(Matrix m)"),
    (lambda: P() == 1, RuntimeError, "Point expected to compare"),
    (lambda: P() + 1, RuntimeError, "Point is expected as right operand of Point.operator+"),
    (lambda: P() - 1, RuntimeError, "Point is expected as right operand of Point.operator-"),
    (lambda: -P(), RuntimeError, "Extension object missing a required method."),
    # Matrix
    (lambda: M(1), RuntimeError, "Matrix or Seqence is expected in arg 1:\n Matrix(Matrix) \n Matrix(Sequence)"),
    (lambda: M([1]), RuntimeError, "6 Numbers are expected in Sequence: Matrix(Sequence)"),
    (lambda: M("123456"), RuntimeError, "Number types are expected in Sequence: Matrix(Sequence)"),
    (lambda: M(1, 2, 3, 4, 5, "6"), RuntimeError, "Number types are expected in Matrix(num,num,num,num,num,num)"),
    (lambda: M(1, 2), RuntimeError, "Incorrect # of args to:\n Matrix()\n Matrix(Matrix)\n Matrix(Sequence)\n"
                                    " Matrix(num,num,num,num,num,num)"),
    (setattr_(M(), "a", "1"), RuntimeError, "numeric value on assignment is expected"),
    (lambda: M().Assign([1]), RuntimeError, "6 Numbers are expected in Tuple: Matrix(Tuple)"),
    (lambda: M().Assign("123456"), RuntimeError, "Number types are expected in Tuple Matrix(Tuple)"),
    (lambda: M().Assign(1, 2, 3, 4, 5, "6"), RuntimeError, "Number types are expected in Matrix(a,b,c,d,e,f)"),
    (lambda: M().Assign(1), RuntimeError, "Type missmatch Matrix(Matrix) | Matrix(Tuple)"),
    (lambda: M().Assign(1, 2), RuntimeError, "Incorrect # of args to Assign() | Assign(Matrix) | "
                                             "Assign(float,float,float,float,float,float)."),
    (lambda: M().Add(), RuntimeError, "Incorrect # of args to Add(Matrix)."),
    (lambda: M().Add(1), RuntimeError, "Incorrect type of parameter: Matrix is expected"),
    (lambda: M().Sub(1), RuntimeError, "Incorrect type of parameter: Matrix is expected"),
    (lambda: M().Mul(), RuntimeError, "Incorrect # of args to Mul(Number)."),
    (lambda: M().Mul(M()), RuntimeError, "Incorrect type of parameter: Number is expected"),
    (lambda: M().Transform(), RuntimeError, "Incorrect # of args to Transform(Matrix)."),
    (lambda: M().Transform(1), RuntimeError, "Incorrect type of parameter: Matrix or Number is expected"),
    (lambda: M() + 1, RuntimeError, "Incorrect right operand of operator +: Matrix is expected"),
    (lambda: M() - 1, RuntimeError, "Incorrect right operand of operator -: Matrix is expected"),
    # Rect
    (lambda: R(1), RuntimeError, "Point or Rect is expected in arg 1:\n  Rect(Point p)\n  Rect(Rect r)"),
    (lambda: R().Assign(1), RuntimeError, "Point or Rect is expected in arg 1:\n  Rect.Assign(Rect r)\n"
                                          "  Rect.Assign(Point p)"),
    (lambda: R(P(), 1), RuntimeError, "Points or Numbers is expected in args:\n  Rect(Point p0, Point p1)\n"
                                      "  Rect(number x, number y)"),
    (lambda: R().Assign(P(), 1), RuntimeError, "Both arguments must be either Points or Numbers:\n"
                                               "  Rect.Assign(Point p0, Point p1)\n  Rect.Assign(number x, number y)"),
    (lambda: R(1, 2, "3", 4), RuntimeError, "Number is expected in arg 3:\n"
                                            "  Rect(number x0, number y0, number x1, number y1)"),
    (lambda: R().Assign(1, "2", 3, 4), RuntimeError, "Number is expected in arg 2:\n"
                                                     "  Rect.Assign(number x0, number y0, number x1, number y1)"),
    (lambda: R(1, 2, 3), RuntimeError, "Incorrect # of args to:\n  Rect()\n  Rect(Point p)\n  Rect(Rect r)\n"
                                       "  Rect(number x, number y)\n  Rect(Point ll, Point ur)\n"
                                       "  Rect(number x0, number y0, number x1, number y1)"),
    (lambda: R().Assign(1, 2, 3), RuntimeError, "Incorrect # of args to:\n  Rect.Assign()\n  Rect.Assign(Point p)\n"
                                                "  Rect.Assign(Rect r)\n  Rect.Assign(number x, number y)\n"
                                                "  Rect.Assign(Point ll, Point ur)\n"
                                                "  Rect.Assign(number x0, number y0, number x1, number y1)"),
    (setattr_(R(), "ll", 1), RuntimeError, "Point is expected to be assigned to attribute \"ll\""),
    (setattr_(R(), "ur", 1), RuntimeError, "Point is expected to be assigned to attribute \"ur\""),
    (setattr_(R(), "q", 1), RuntimeError, "class Rect has no attribute q"),
    (setattr_(R(), "x", 1 << 40), TypeError, "CXX: type error."),
    (lambda: R() + M(), RuntimeError, "Point or Rect is expected as right operand of Rect.operator+"),
    (lambda: R() * R(), RuntimeError, "Matrix is expected as right operand of Rect.operator*"),
    (lambda: R().Shift(1), RuntimeError, "Point is expected in arg 1:\n  Rect.Shift(Point p)"),
    (lambda: R().Shift(1, "2"), RuntimeError, "Number is expected in arg 2:\n  Rect.Shift(number x, number y)"),
    (lambda: R().Shift(), RuntimeError, "Incorrect # of args to:\n  Rect.Shift(Point p)\n"
                                        "  Rect.Shift(number x, number y)."),
    (lambda: R().Transform(), RuntimeError, "Incorrect # of args to:\n  Rect.Transform(Matrix m)."),
    (lambda: R().Transform(1), RuntimeError, "Matrix is expected in arg 1:\n  Rect.Transform(Matrix m)"),
    (lambda: R().Resize(), RuntimeError, "Incorrect # of args to:\n  Resize(number x, number y)."),
    (lambda: R().Resize(1, "2"), RuntimeError, "Number is expected in arg 2:\n  Rect.Resize(number x, number y)"),
    (lambda: R().Include(1), RuntimeError, "Point or Rect is expected in arg 1:\n  Rect.Include(Point p)\n"
                                           "  Rect.Include(Rect r)"),
    (lambda: R().Include("1", 2), RuntimeError, "Number is expected in arg 1:\n  Rect.Include(number x, number y)"),
    (lambda: R().Include(), RuntimeError, "Incorrect # of args to:\n  Rect.Include(Point p)\n  Rect.Include(Rect r)\n"
                                          "  Rect.Include(number x, number y)"),
    (lambda: R().Check(1), RuntimeError, "Point or Rect is expected in arg 1:\n  Rect.Check(Point)\n"
                                         "  Rect.Check(Rect r)"),
    (lambda: R().Check(1, "2"), RuntimeError, "Number is expected in arg 2:\n  Rect.Check(number x, number y)"),
    (lambda: R().Check(), RuntimeError, "Incorrect # of args to:\n  Rect.Check(Point p)\n  Rect.Check(Rect r)\n"
                                        "  Rect.Check(number x, number y)"),
    # VArray
    (lambda: KV.VArray(), RuntimeError, "This auxiliary object cannot be created explicitly"),
    (lambda: _owner.varray(4)[3], IndexError, "Index is out of range"),
    (lambda: _owner.varray(4).__setitem__(0, 1.5), TypeError, "CXX: type error."),
    (lambda: _owner.varray(12).__setitem__(0, 1), RuntimeError, "Point expected to be assigned"),
    (lambda: _owner.varray(9)[0], RuntimeError, "Internal error: unknown data type"),
    (lambda: _owner.varray(9).__setitem__(0, 1), RuntimeError, "Internal error: unknown data type"),
    (lambda: _owner.varray(4)[0:1], RuntimeError, "Extension object missing a required method."),
]


class Messages(unittest.TestCase):
    def test_every_text(self):
        for how, error, text in TABLE:
            with self.subTest(text=text):
                with self.assertRaises(error) as e:
                    how()
                self.assertEqual(str(e.exception), text)

    def test_reprs_and_help_texts(self):
        self.assertEqual(repr(P(1, 2)), "<Point: x=1, y=2, orphan>")
        self.assertEqual(repr(_owner.point(1)).split(", ")[-1], "active refernce>")
        self.assertEqual(repr(M()), "KV.Matrix(1,0,0,1,0,0)")
        self.assertEqual(repr(R(1, 2, 3, 4)), "<Rect: 1,2,3,4>")
        self.assertEqual(repr(KV.Uni(0xABC)), "uni0abc")
        v = _owner.varray(1)
        _owner.unbind(1)
        self.assertEqual(repr(v), "<VArray: orphan>")
        titles = [(P(), "  Point - base class to represent point"),
                  (M(), "  Matrix - class to represent planar transformations"),
                  (R(), "  Rect - base class to represent rectangle")]
        for obj, title in titles:
            lines = obj.__doc__.split("\n")
            self.assertEqual(lines[0], BANNER)
            self.assertEqual(lines[2], BANNER)
            if title:
                self.assertEqual(lines[1], title)
        docs = {KV.Point: "Point(float x,float y)", KV.Matrix: "Matrix()", KV.Rect: "Rect(Point ll,Point ur)",
                KV.Uni: "Uni(Int value)", KV.VArray: "VArray(void)"}
        for function, doc in docs.items():
            self.assertEqual(function.__doc__, doc)


if __name__ == "__main__":
    unittest.main()
