#!/usr/bin/python3
"""KV.VArray over a test owner's record: every item kind read and written
in place at its stride, checked against the record's bytes with struct."""

import gc
import os
import struct
import subprocess
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

CXX = "CXX: type error."
MISSING = "Extension object missing a required method."
STRIDED = 20  # kind 4 over the widths of (position, width) records

# kind: struct format of one element in the record
FORMATS = {1: "<B", 2: "<b", 3: "<H", 4: "<h", 5: "<i", 6: "<i", 7: "<q", 8: "<q",
           10: "<f", 11: "<d", 12: "<hh", 13: "<dd", STRIDED: "<h"}


def element(owner, run, i):
    return struct.unpack(FORMATS[run], owner.raw(run, i))


class Kinds(unittest.TestCase):
    def test_integer_kinds_store_their_width(self):
        # (kind, written, stored in the record, read back)
        cases = [
            (1, 300, 44, 44), (1, -1, 255, 255), (2, 200, -56, -56), (3, 70000, 4464, 4464),
            (4, 40000, -25536, -25536), (5, -2**31, -2**31, -2**31), (6, 2**31 - 1, 2**31 - 1, 2**31 - 1),
            (7, -1, -1, -1), (8, -5, -5, -5), (STRIDED, 40000, -25536, -25536),
        ]
        for kind, written, stored, read in cases:
            with self.subTest(kind=kind, written=written):
                owner = kvtest.TestOwner()
                v = owner.varray(kind)
                v[1] = written
                self.assertEqual(element(owner, kind, 1)[0], stored)
                self.assertEqual(v[1], read)
                self.assertEqual((v[0], v[2]), (0, 0))
                self.assertEqual(element(owner, kind, 0)[0], 0)

    def test_kind_7_holds_64_ones_and_reads_low_bits(self):
        owner = kvtest.TestOwner()
        v = owner.varray(7)
        v[0] = -1
        self.assertEqual(owner.raw(7, 0), b"\xff" * 8)
        owner.poke(7, 2, struct.pack("<q", 2**32 + 7))
        self.assertEqual(v[2], 7)
        self.assertEqual(repr(v), "[-1,0,7]")

    def test_kind_3_reads_the_bits_kind_4_wrote(self):
        owner = kvtest.TestOwner()
        owner.varray(4)[0] = 40000
        owner.poke(3, 0, owner.raw(4, 0))
        self.assertEqual(owner.varray(3)[0], 40000)

    def test_strided_view_leaves_the_other_fields(self):
        owner = kvtest.TestOwner()
        v = owner.varray(STRIDED)
        for i in range(3):
            v[i] = 100 + i
        self.assertEqual([v[i] for i in range(3)], [100, 101, 102])
        self.assertEqual([element(owner, STRIDED, i)[0] for i in range(3)], [100, 101, 102])

    def test_float_kinds(self):
        owner = kvtest.TestOwner()
        f, d = owner.varray(10), owner.varray(11)
        f[0] = 0.1
        d[2] = 0.1
        self.assertEqual(element(owner, 10, 0)[0], struct.unpack("<f", struct.pack("<f", 0.1))[0])
        self.assertEqual(d[2], 0.1)
        self.assertIsInstance(f[1], float)
        self.assertEqual(repr(d), "[0.000000,0.000000,0.100000]")
        for bad in [1, "1", None]:
            with self.assertRaises(TypeError) as e:
                d[0] = bad
            self.assertEqual(str(e.exception), CXX)
        self.assertEqual(d[0], 0.0)

    def test_pair_kinds_are_points_over_the_items(self):
        owner = kvtest.TestOwner()
        s, dp = owner.varray(12), owner.varray(13)
        s[0] = KV.Point(-2.7, 70000.4)
        self.assertEqual(element(owner, 12, 0), (-2, 4464))
        dp[1] = KV.Point(0.5, -0.25)
        self.assertEqual(element(owner, 13, 1), (0.5, -0.25))
        s[2] = owner.point(2)  # from 32-bit storage: low 16 bits
        owner.point(2).Assign(70000, -3)
        s[2] = owner.point(2)
        self.assertEqual(element(owner, 12, 2), (4464, -3))
        p = s[1]
        p.x = 7
        self.assertEqual(element(owner, 12, 1), (7, 0))
        self.assertTrue(repr(p).endswith("active refernce>"))
        self.assertIs(p.parent, s)
        self.assertEqual(repr(s), "[(-2,4464),(7,0),(4464,-3)]")
        self.assertEqual(repr(dp), "[(0.000000,0.000000),(0.500000,-0.250000),(0.000000,0.000000)]")
        for bad in [(1, 2), 5]:
            with self.assertRaises(RuntimeError) as e:
                s[0] = bad
            self.assertEqual(str(e.exception), "Point expected to be assigned")
        self.assertEqual(element(owner, 12, 0), (-2, 4464))

    def test_integer_refusals_leave_the_item(self):
        owner = kvtest.TestOwner()
        v = owner.varray(5)
        v[0] = 9
        for bad in [1.0, "1", 2**40, None]:
            with self.subTest(bad=bad):
                with self.assertRaises(TypeError) as e:
                    v[0] = bad
                self.assertEqual(str(e.exception), CXX)
                self.assertEqual(v[0], 9)


class Sequence(unittest.TestCase):
    def test_indexes(self):
        owner = kvtest.TestOwner()
        v = owner.varray(4)
        v[2] = 5
        self.assertEqual(len(v), 3)
        self.assertEqual(v[-1], 5)
        for i in [3, -4, 100]:
            with self.assertRaises(IndexError) as e:
                v[i]
            self.assertEqual(str(e.exception), "Index is out of range")
        v[3] = 1  # outside: nothing written, nothing raised
        v[-4] = 1
        self.assertEqual(list(v), [0, 0, 5])
        self.assertEqual(repr(v), "[0,0,5]")

    def test_no_slices_concatenation_or_deletion(self):
        owner = kvtest.TestOwner()
        v, s = owner.varray(4), owner.varray(12)
        for f in [lambda: v[0:2], lambda: v + v, lambda: v * 2, lambda: v[::2]]:
            with self.assertRaises(RuntimeError) as e:
                f()
            self.assertEqual(str(e.exception), MISSING)
        with self.assertRaises(RuntimeError) as e:
            v[0:1] = [1]
        self.assertEqual(str(e.exception), MISSING)
        with self.assertRaises(TypeError) as e:
            del v[0]
        self.assertEqual(str(e.exception), CXX)
        with self.assertRaises(RuntimeError) as e:
            del s[0]
        self.assertEqual(str(e.exception), "Point expected to be assigned")

    def test_cannot_be_made_by_scripts(self):
        for args in [(), (1,)]:
            with self.assertRaises(RuntimeError) as e:
                KV.VArray(*args)
            self.assertEqual(str(e.exception), "This auxiliary object cannot be created explicitly")
        self.assertEqual(KV.VArray.__doc__, "VArray(void)")
        self.assertEqual(type(kvtest.TestOwner().varray(1)).__doc__, "VArray(void)")


class Lifetime(unittest.TestCase):
    def test_owner_caches_its_view_while_it_lives(self):
        owner = kvtest.TestOwner()
        v = owner.varray(4)
        self.assertIs(owner.varray(4), v)
        self.assertTrue(owner.cached(4))
        del v
        self.assertFalse(owner.cached(4))
        v = owner.varray(4)
        del owner
        gc.collect()
        v[0] = 3  # the view keeps its owner
        self.assertEqual(v[0], 3)

    def test_unbound_view_is_empty(self):
        owner = kvtest.TestOwner()
        v = owner.varray(4)
        owner.unbind(4)
        self.assertEqual(len(v), 0)
        self.assertEqual(repr(v), "<VArray: orphan>")
        self.assertEqual(list(v), [])
        with self.assertRaises(IndexError):
            v[0]
        v[0] = 1  # ignored
        self.assertFalse(owner.cached(4))
        self.assertIsNot(owner.varray(4), v)

    def test_point_of_an_item_outlives_the_view_until_the_record_goes(self):
        owner = kvtest.TestOwner()
        p = owner.varray(12)[1]
        p.Assign(4, 5)
        self.assertTrue(owner.cached(12))  # the Point keeps the view alive
        self.assertEqual((p.x, p.y), (4, 5))
        owner.free()
        for f in [lambda: p.x, lambda: repr(p)]:
            with self.assertRaises(RuntimeError):
                f()
        with self.assertRaises(RuntimeError):
            p.x = 1
        del owner
        self.assertIsNotNone(p.parent)

    def test_freed_record_refuses_through_a_still_bound_view(self):
        # An owner that lets its views go when its record goes: nothing to
        # read any more.
        owner = kvtest.TestOwner()
        v = owner.varray(11)
        owner.free()
        self.assertEqual(len(v), 0)
        self.assertEqual(repr(v), "<VArray: orphan>")


@unittest.skipUnless("libasan" in os.environ.get("LD_PRELOAD", ""), "needs the sanitizer build")
class SanitizerSeesFreedReads(unittest.TestCase):
    """A broken owner frees its record but leaves its views bound: reading
    through one reads freed memory, which the sanitizer run must report."""

    def test_broken_owner_is_caught(self):
        script = ("import KV, kvtest\n"
                  "o = kvtest.TestOwner(True)\n"
                  "v = o.varray(5)\n"
                  "o.free()\n"
                  "print(v[0])\n")
        env = dict(os.environ, PYTHONMALLOC="malloc", ASAN_OPTIONS="detect_leaks=0")
        run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("heap-use-after-free", run.stderr)

    def test_a_record_the_module_loses_is_reported(self):
        # The runner's leak suppressions cover the interpreter's blocks,
        # never the module's.
        if "detect_leaks=1" not in os.environ.get("ASAN_OPTIONS", ""):
            self.skipTest("leak reports are off")
        script = "import KV, kvtest\nkvtest.TestOwner().lose()\n"
        run = subprocess.run([sys.executable, "-c", script], env=dict(os.environ), capture_output=True,
                             text=True, timeout=120)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("detected memory leaks", run.stderr)
        self.assertIn("in Lose ", run.stderr)


if __name__ == "__main__":
    unittest.main()
