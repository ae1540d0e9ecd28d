#!/usr/bin/python3
"""A glyph's kerning from scripts: the KerningArray and KerningPair types and
the Glyph attribute kerning, on DejaVu Sans checked against its 'kern' table
(fontTools), and kerning edits seen in a generated font's GPOS and kern."""

import gc
import os
import subprocess
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import CXX, DEJAVU, generate, native, refused, work_file  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402


def pairs(glyph):
    return [(p.key, list(p.values)) for p in glyph.kerning]


class KernTable(unittest.TestCase):
    def test_every_pair_of_dejavu_sans(self):
        tt = TTFont(DEJAVU)
        table = tt["kern"].kernTables[0].kernTable
        f = KV.Font(native(DEJAVU, "dejavu"))
        index = {f[i].name: i for i in range(len(f)) if f[i] is not None}
        held = {}
        for (left, right), value in table.items():
            if left not in held:
                held[left] = {p.key: p.value for p in f[left].kerning}
            with self.subTest(left=left, right=right):
                self.assertEqual(held[left].get(index[right]), value)
        self.assertEqual(sum(len(v) for v in held.values()), len(table))


class KerningArrayType(unittest.TestCase):
    def test_glyph_without_kerning(self):
        g = KV.Glyph()
        g.name = "a"
        k = g.kerning
        self.assertEqual(len(k), 0)
        self.assertEqual(repr(k), '<KerningArray: parent: "a", 0 kerning pairs>')
        self.assertIs(k.parent, g)
        refused(self, IndexError, "Index is out of range", lambda: k[0])
        refused(self, RuntimeError, "This auxiliary object cannot be created explicitly", KV.KerningArray)
        refused(self, TypeError, "'KerningArray' object has only read-only attributes (assign to .parent)",
                lambda: setattr(k, "parent", g))
        for bad in (lambda: k[0:1], lambda: k + k, lambda: k * 2):
            refused(self, RuntimeError, "Extension object missing a required method.", bad)

    def test_append_insert_assign_delete(self):
        g = KV.Glyph(2)
        g.name = "T"
        k = g.kerning
        k.append()
        self.assertEqual(pairs(g), [(0, [0, 0])])
        k.append(KV.KerningPair(65, -50))
        self.assertEqual(pairs(g)[1], (65, [-50, -50]))
        k.append(KV.KerningPair(40000, 7))  # right glyphs past 32767 keep their index
        self.assertEqual(k[2].key, 40000)
        p = KV.KerningPair(5, -20)
        k.insert(100, p)
        self.assertEqual(len(k), 4)
        self.assertEqual(pairs(g)[3], (5, [-20, -20]))
        k.insert(-3, KV.KerningPair(9, 1))  # a negative position inserts first
        self.assertEqual(k[0].key, 9)
        before = pairs(g)
        k[0] = k[0]
        self.assertEqual(pairs(g), before)
        k[1] = k[0]
        self.assertEqual(pairs(g)[1], (9, [1, 1]))
        refused(self, RuntimeError, "KerningPair expected to be assigned", lambda: k.__setitem__(1, 5))
        del k[-1]
        self.assertEqual(len(k), 4)
        self.assertEqual(repr(k), '<KerningArray: parent: "T", 4 kerning pairs>')
        refused(self, RuntimeError, "KerningPair expected in arg 1: KerningArray.append(KerningPair)",
                lambda: k.append(5))
        refused(self, RuntimeError, "Incorrect # of args to KerningArray.append([KerningPair])",
                lambda: k.append(p, p))
        refused(self, RuntimeError, "KerningPair expected in arg 2: KerningArray.insert(int before,KerningPair)",
                lambda: k.insert(0, 5))
        refused(self, RuntimeError, "Incorrect # of args to KerningArray.insert(int before[, KerningPair])",
                lambda: k.insert())
        k.clean()
        self.assertEqual(len(k), 0)

    def test_held_views_across_changes(self):
        g = KV.Glyph(2)
        k = g.kerning
        k.append(KV.KerningPair(1, 10))
        k.append(KV.KerningPair(2, 20))
        second = k[1]
        values = second.values
        self.assertIs(second.values, values)
        self.assertEqual(len(values), 2)
        values[1] = -33
        self.assertEqual(list(k[1].values), [20, -33])
        del k[0]
        # The pair follows its position: it is now past the end.
        refused(self, IndexError, "Index is out of range", lambda: second.key)
        refused(self, IndexError, "Index is out of range", lambda: values[0])
        self.assertEqual(len(k), 1)
        k.clean()
        refused(self, IndexError, "Index is out of range", lambda: k[0])
        del g, k
        gc.collect()
        refused(self, IndexError, "Index is out of range", lambda: second.value)  # the pair holds its glyph

    def test_kerning_attribute_writes(self):
        one = KV.Glyph(1)
        one.kerning.append(KV.KerningPair(3, -40))
        two = KV.Glyph(2)
        two.kerning = one.kerning
        self.assertEqual(pairs(two), [(3, [-40, -40])])
        other = KV.Glyph(2)
        other.kerning.append(KV.KerningPair(4, 1))
        other.kerning[0].values[1] = 2
        two.kerning = other.kerning
        self.assertEqual(pairs(two), [(4, [1, 2])])
        two.kerning = two.kerning
        self.assertEqual(pairs(two), [(4, [1, 2])])
        two.kerning = [KV.KerningPair(7, 3), other.kerning[0]]
        self.assertEqual(pairs(two), [(7, [3, 3]), (4, [1, 2])])
        refused(self, RuntimeError, "Sequence of KerningPair objects is expected to be assigned",
                lambda: setattr(two, "kerning", [KV.KerningPair(1, 1), 5]))
        self.assertEqual(len(two.kerning), 2)
        refused(self, RuntimeError,
                'KerningArray or sequence is expected to be assigned to argument "kerning" of class Glyph',
                lambda: setattr(two, "kerning", 5))
        two.kerning = [1, 2]
        self.assertEqual(len(two.kerning), 0)


class KerningPairType(unittest.TestCase):
    def test_creation(self):
        p = KV.KerningPair(5, 65536 + 40000)
        self.assertEqual(list(p.values), [40000 - 65536] * 16)
        self.assertEqual(repr(p), "<KerningPair: key=5, value=%d, orphan>" % (40000 - 65536))
        self.assertIsNone(p.parent)
        self.assertEqual(KV.KerningPair(-1).key, -1)
        self.assertEqual(KV.KerningPair(7.9).key, 7)
        q = KV.KerningPair(p)
        self.assertEqual((q.key, q.value), (5, p.value))
        refused(self, RuntimeError, "Incorrect value of argument 1 in KerningPair(Int character, Int value)\n"
                " 0 or greater expected\n KerningPair(Int Character, Int Value)", lambda: KV.KerningPair(-1, 10))
        refused(self, RuntimeError, "KerningPair or Int is expected in arg 1:\n KerningPair(KerningPair)\n"
                " KerningPair(Int Character)", lambda: KV.KerningPair("A"))
        refused(self, RuntimeError, "Incorrect type of argument 2 in KerningPair(Int character, Int value)\n"
                " Int expected\n KerningPair(Int Character, Int Value)", lambda: KV.KerningPair(1, "x"))
        refused(self, RuntimeError, "Incorrect # of args to: \n KerningPair()\n KerningPair(KerningPair Pair)\n"
                " KerningPair(Int Character)", lambda: KV.KerningPair(1, 2, 3))
        self.assertTrue(type(KV.KerningPair()).__doc__.startswith("=" * 47 + "\n  KerningPair - class"))
        self.assertEqual(KV.KerningPair.__doc__, "KerningPair")

    def test_attributes(self):
        g = KV.Glyph(4)
        g.name = "V"
        two = KV.Glyph(2)
        two.kerning.append(KV.KerningPair(1, 0))
        two.kerning[0].values[0] = 10
        two.kerning[0].values[1] = 20
        g.kerning.append(two.kerning[0])
        self.assertEqual(list(g.kerning[0].values), [10, 20, 10, 20])
        orphan = KV.KerningPair(two.kerning[0])
        self.assertEqual(list(orphan.values), [10, 20] * 8)
        p = g.kerning[0]
        self.assertEqual(repr(p), '<KerningPair: key=1, value=10, parent: "V">')
        self.assertIs(p.parent, g)
        p.key = 70000
        self.assertEqual(g.kerning[0].key, 70000)
        p.value = -5
        self.assertEqual(list(p.values), [-5] * 4)
        refused(self, TypeError, CXX, lambda: setattr(p, "value", 1.5))
        refused(self, TypeError, CXX, lambda: setattr(p, "key", "1"))
        refused(self, RuntimeError, 'Attempt to write read only attribute "values" of class KerningPair',
                lambda: setattr(p, "values", [1]))
        refused(self, RuntimeError, 'Attempt to write read only attribute "parent" of class KerningPair',
                lambda: setattr(p, "parent", None))
        refused(self, RuntimeError, "class KerningPair has no attribute other", lambda: setattr(p, "other", 1))
        with self.assertRaises(AttributeError):
            p.other


class GeneratedKerning(unittest.TestCase):
    def test_edits_reach_the_generated_font(self):
        f = KV.Font(native(DEJAVU, "dejavu"))
        a, v, o = f.has_key("A"), f.has_key("V"), f.has_key("o")
        left = f["A"]
        k = left.kerning
        for p in k:
            if p.key == v:
                p.value = -321
        k.append(KV.KerningPair(o, -77))
        saved = work_file("kerned.qgf")
        self.assertEqual(f.Save(saved), 1)
        out = work_file("kerned.ttf")
        generate(saved, out)
        subprocess.run(["ots-sanitize", out], check=True, stdout=subprocess.DEVNULL)
        tt = TTFont(out)
        self.assertEqual(self.kerning_of(tt, "A", "V"), -321)
        self.assertEqual(self.kerning_of(tt, "A", "o"), -77)
        self.assertEqual(a, f.has_key("A"))
        # What shapers apply: the font's GPOS kern feature, read from
        # DejaVu Sans and kept through the native files, holds the edits.
        advance = tt["hmtx"]["A"][0]
        for text, value in (("AV", -321), ("Ao", -77)):
            shaped = subprocess.run(["hb-shape", out, text], capture_output=True, text=True,
                                    check=True).stdout
            self.assertTrue(shaped.startswith("[A=0+%d|" % (advance + value)), shaped)

    @staticmethod
    def kerning_of(tt, left, right):
        """The pair's value in the 'kern' table, else in GPOS pair lookups."""
        if "kern" in tt:
            for sub in tt["kern"].kernTables:
                if (left, right) in sub.kernTable:
                    return sub.kernTable[(left, right)]
        if "GPOS" in tt:
            for lookup in tt["GPOS"].table.LookupList.Lookup:
                for st in lookup.SubTable:
                    if lookup.LookupType == 9:
                        st = st.ExtSubTable
                    if getattr(st, "LookupType", lookup.LookupType) != 2:
                        continue
                    if left not in st.Coverage.glyphs:
                        continue
                    if st.Format == 1:
                        ps = st.PairSet[st.Coverage.glyphs.index(left)]
                        for r in ps.PairValueRecord:
                            if r.SecondGlyph == right:
                                return r.Value1.XAdvance
                    else:
                        c1 = st.ClassDef1.classDefs.get(left, 0)
                        c2 = st.ClassDef2.classDefs.get(right, 0)
                        return st.Class1Record[c1].Class2Record[c2].Value1.XAdvance
        return None


if __name__ == "__main__":
    unittest.main()
