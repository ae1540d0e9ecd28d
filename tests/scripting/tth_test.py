#!/usr/bin/python3
"""Visual TrueType hinting from scripts: the TTH object over its own
interpreter, TTHCommand, TTHPoint and TTHProblem, and the list views of a
program's points and commands, on DejaVu Sans and Nimbus Sans; programs
stored by scripts are read back by the model and compiled into generated
fonts that fontTools reads."""

import gc
import os
import sys
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402
import kvtest  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402
from nativefonts import DEJAVU, NIMBUS_SANS, native  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from scriptfonts import generate  # noqa: E402

CXX = "CXX: type error."
RANGE = "Incorrect instruction code. Value must be within the range from 1 to 23"
NO_GLYPH = "Initialize TTH object with Glyph first or specify it explicitly"
WRONG_TYPE = "Element being assigned has inappropriate type"

ALIGNTOP, ALIGNBOTTOM, SINGLELINKH, SINGLELINKV, DOUBLELINKH, DOUBLELINKV, ALIGNH, ALIGNV = range(1, 9)
MIDDLEDELTAH, MIDDLEDELTAV, FINALDELTAH, FINALDELTAV = 20, 21, 22, 23

_work = tempfile.TemporaryDirectory()


def work_file(name):
    return os.path.join(_work.name, name)


def reprs(seq):
    return [repr(c) for c in seq]


def program(tth, rows):
    """tth's program replaced by the rows [code, p0, ...]."""
    tth.ResetProgram()
    for row in rows:
        tth.commands.append(KV.TTHCommand(*row))


class Case(unittest.TestCase):
    def raises(self, error, text, fn, *args):
        with self.assertRaises(error) as e:
            fn(*args)
        self.assertEqual(str(e.exception), text)

    def assign(self, obj, name, value):
        def run():
            setattr(obj, name, value)
        return run

    def dejavu(self):
        """An orphan Font of DejaVu Sans (a native copy)."""
        return KV.Font(native(DEJAVU, "dejavu"))

    def sans(self):
        """An orphan Font of Nimbus Sans, which has zones and stems."""
        return KV.Font(native(NIMBUS_SANS, "nimbussans"))

    def open(self, source=DEJAVU, name="dejavu"):
        """An attached Font of a font put into the open-font list (closed
        when the test ends) and its list index."""
        index = kvtest.add_font(native(source, name))

        def close():
            gc.collect()
            if index < kvtest.font_count():
                kvtest.close_font(index)
        self.addCleanup(close)
        return kvtest.font(index), index

    def hinted(self, font, name):
        """The glyph with PostScript hints of its own, through its font."""
        g = font[name]
        g.RemoveHints(3)
        g.Autohint()
        return g


class TTHObject(Case):
    def test_without_glyph(self):
        t = KV.TTH()
        self.assertIsNone(t.glyph)
        self.assertIsNone(t.font)
        self.assertEqual((t.upm, len(t), t.ppm), (1000, 0, 0))
        self.assertEqual(repr(t), "<TTH: Glyph: None, Font: None>")
        self.raises(RuntimeError, NO_GLYPH, t.LoadProgram)
        self.raises(RuntimeError, NO_GLYPH, t.SaveProgram)
        self.raises(RuntimeError, NO_GLYPH, t.BuildFromLinks)
        self.assertEqual(list(t.outline), [])
        self.assertEqual(t.problems, [])

    def test_creation_refusals(self):
        f = self.dejavu()
        g = f["H"]
        self.raises(RuntimeError, "Font is expected in arg 2: TTH(Glyph,Font))", KV.TTH, f, g)
        self.raises(RuntimeError, "Glyph is expected in arg 1: TTH(Glyph,Font))", KV.TTH, f)
        self.raises(RuntimeError, "Glyph is expected in arg 1: TTH(Glyph,Font))", KV.TTH, 5, f)
        self.raises(RuntimeError, "Incorrect # of args to: TTH([Glyph[,Font]])", KV.TTH, g, f, 1)

    def test_glyph_and_font(self):
        f = self.dejavu()
        g = f["H"]
        t = KV.TTH(g)
        self.assertIs(t.glyph, g)
        self.assertIs(t.font, f)
        self.assertEqual(repr(t), '<TTH: Glyph: "H", Font: "DejaVuSans">')
        self.assertEqual(t.upm, 2048)
        # The glyph's 12 points and the two phantom points, in font units x 64.
        self.assertEqual(len(t.outline), g.nodes_number + 2)
        self.assertEqual(t.outline[0].x, g[0].x)
        self.assertEqual(t.outline[len(t.outline) - 1].x, float(g.width))
        orphan = KV.Glyph(g)
        self.assertIsNone(KV.TTH(orphan).font)
        self.assertIs(KV.TTH(orphan, f).font, f)

    def test_init_keeps_the_creation_objects(self):
        f = self.dejavu()
        g = f["H"]
        t = KV.TTH()
        t.Init(g)
        self.assertIsNone(t.glyph)
        self.assertEqual(len(t.outline), g.nodes_number + 2)
        self.raises(RuntimeError, NO_GLYPH, t.LoadProgram)
        t.LoadProgram(g)
        t.Init(f)
        self.assertEqual(t.upm, 2048)
        self.assertIsNone(t.font)
        t.Init(f["O"], f)
        self.assertEqual(len(t.outline), f["O"].nodes_number + 2)
        for args, text in [
            ((5,), "Glyph or Font is expected in arg 1:\n TTH.init(Glyph)\n TTH.init(Font)"),
            ((g, g), "Font is expected in arg 2: TTH.init(Glyph,Font))"),
            ((f, f), "Glyph is expected in arg 1: TTH.init(Glyph,Font))"),
            ((), "Incorrect # of args to:\n TTH.init(Glyph[,Font])\n TTH.init(Font)"),
        ]:
            with self.subTest(args=args):
                self.raises(RuntimeError, text, t.Init, *args)

    def test_items(self):
        t = KV.TTH()
        program(t, [[ALIGNTOP, 0, 1], [SINGLELINKH, 3, 7, 0, 1], [ALIGNV, 2, 0]])
        self.assertEqual(len(t), 3)
        self.raises(IndexError, "Index is out of range", t.__getitem__, 3)
        self.assertEqual(repr(t[-1]), "<TTHCommand: ALIGNV(2, 0)>")
        self.assertEqual(reprs(t), reprs(t.commands))  # a for loop ends
        t[5] = KV.TTHCommand(ALIGNH, 9, 9)  # past the end: nothing
        t[-9] = KV.TTHCommand(ALIGNH, 9, 9)
        self.assertEqual(len(t), 3)
        self.raises(RuntimeError, "TTHCommand is expected in arg: TTH.setitem()", t.__setitem__, 0, 5)
        self.raises(RuntimeError, "Extension object missing a required method.", t.__getitem__, slice(0, 1))
        self.raises(RuntimeError, "Extension object missing a required method.", lambda: t + t)
        self.raises(RuntimeError, "Extension object missing a required method.", lambda: t * 2)
        with self.assertRaises(RuntimeError):
            del t[0]
        self.assertEqual(len(t), 3)

    def test_item_assignment_deletes_the_old_command(self):
        t = KV.TTH()
        program(t, [[ALIGNTOP, 0, 1], [SINGLELINKH, 3, 7, 0, 1]])
        old = t[1]
        c = KV.TTHCommand(DOUBLELINKV, 4, 5, 6)
        t[1] = c
        self.assertEqual(repr(t[1]), "<TTHCommand: DOUBLELINKV(4, 5, 6)>")
        # The earlier read keeps a copy of the command that left.
        self.assertEqual(repr(old), "<TTHCommand: SINGLELINKH(3, 7, 0, 1)>")
        old.params[0] = 99
        self.assertEqual(repr(t[1]), "<TTHCommand: DOUBLELINKV(4, 5, 6)>")
        c.params[0] = 44  # the program holds a copy
        self.assertEqual(t[1].params[0], 4)

    def test_attributes(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        t.ppm = 13
        self.assertEqual((t.ppm, t.upm), (13, 2048))
        t.upm = 1000
        self.assertEqual(t.upm, 1000)
        for name, value in [("upm", 1.5), ("ppm", "3"), ("upm", None)]:
            with self.subTest(name=name, value=value):
                self.raises(TypeError, CXX, self.assign(t, name, value))
        self.raises(TypeError, CXX, t.__delattr__, "ppm")
        self.raises(RuntimeError, 'class TTH has no attribute glyph', self.assign(t, "glyph", None))
        self.raises(RuntimeError, 'class TTH has no attribute outline', self.assign(t, "outline", None))
        for name in ("commands", "problems", "top_zones", "parent"):
            with self.subTest(name=name):
                self.raises(RuntimeError, 'attempt to write to read-only attribute "%s" of class TTH' % name,
                            self.assign(t, name, None))
        self.raises(AttributeError, "nothing", getattr, t, "nothing")
        self.raises(AttributeError, "parent", getattr, t, "parent")

    def test_zero_point(self):
        t = KV.TTH()
        z = t.zero_point
        self.assertEqual((z.x, z.y), (0, 0))
        z.x = 5
        self.assertEqual(t.zero_point.x, 5)
        t.zero_point = KV.Point(70000.7, -3.9)  # doubles: truncated, low 16 bits
        self.assertEqual((z.x, z.y), (70000 - 65536, -3))
        self.raises(RuntimeError, "Point expected to be assigned", self.assign(t, "zero_point", (1, 2)))
        with self.assertRaises(RuntimeError):
            del t.zero_point
        # The zero point moves the outline the glyph gives.
        f = self.dejavu()
        g = f["H"]
        t = KV.TTH(g)
        t.zero_point = KV.Point(10, 20)
        t.Initoutline()
        self.assertEqual((t.outline[0].x, t.outline[0].y), (g[0].x - 10, g[0].y - 20))
        self.raises(RuntimeError, "Incorrect # of args to: TTH.initoutline(void)", t.Initoutline, 1)

    def test_stem_lists(self):
        f = self.sans()
        t = KV.TTH(f["H"], f)
        self.assertEqual(len(t.base_hstems), 12)
        self.assertEqual(list(t.base_hstems), [s.width for s in f.ttinfo.hstem_data])
        self.assertEqual(list(t.base_vstems), [s.width for s in f.ttinfo.vstem_data])
        hstems = list(t.base_hstems)
        t.base_vstems = [10, 20]
        self.assertEqual(list(t.base_vstems), [10, 20])
        self.assertEqual(list(t.base_hstems), hstems)
        t.hstems = None
        self.assertEqual(list(t.hstems), [])
        self.raises(TypeError, CXX, self.assign(t, "hstems", 5))
        self.assertEqual(list(t.hstems), [])
        t.hstems = [7]
        # A refused item leaves the list as it was.
        self.raises(TypeError, CXX, self.assign(t, "hstems", [1, 2.5]))
        self.assertEqual(list(t.hstems), [7])
        self.raises(TypeError, CXX, self.assign(t, "vstems", ["3"]))
        del t.base_vstems
        self.assertEqual(list(t.base_vstems), [])
        # The views present the interpreter's lists in place.
        view = t.hstems
        view[0] = 9
        self.assertEqual(list(t.hstems), [9])
        t.SetPPM(12)  # pixels from the font's stems again, for 12 ppem
        self.assertEqual(len(view), len(hstems))
        self.assertTrue(all(1 <= w <= 4 for w in view))
        t.Init(KV.Font(f))
        del t
        gc.collect()
        self.assertEqual(len(view), len(hstems))  # the view holds its object

    def test_zone_views(self):
        f = self.sans()
        t = KV.TTH(f["H"], f)
        blues = list(f.blue_values[0])[:f.blue_values_num]
        others = list(f.other_blues[0])[:f.other_blues_num]
        # Bottom zones by their upper edge and depth, top zones by their
        # lower edge and height, in font units.
        zones = lambda view: [(z.position, z.width) for z in view]
        self.assertEqual(zones(t.base_bottom_zones),
                         [(blues[1], blues[1] - blues[0])] +
                         [(others[k + 1], others[k + 1] - others[k]) for k in range(0, len(others), 2)])
        self.assertEqual(zones(t.base_top_zones),
                         [(blues[k], blues[k + 1] - blues[k]) for k in range(2, len(blues), 2)])
        self.assertEqual(zones(t.top_zones), zones(t.base_top_zones))
        t.SetPPM(12)
        # Fitted to the grid for 12 ppem: whole pixels in 26.6.
        for z in t.top_zones:
            self.assertEqual(z.position % 64, 0)
        top = t.top_zones
        n = len(top)
        self.assertGreater(n, 1)
        top[0] = KV.Hint(5, 10)
        self.assertEqual((top[0].position, top[0].width), (5, 10))
        self.assertEqual(len(top[0].positions), 1)
        self.assertEqual(len(top[0].widths), 1)
        self.assertEqual(zones(t.top_zones)[0], (5, 10))
        del top[0]
        self.assertEqual(len(t.top_zones), n - 1)
        self.raises(RuntimeError, 'attempt to write to read-only attribute "top_zones" of class TTH',
                    self.assign(t, "top_zones", None))
        # A view and its item held after the object is dropped.
        base = t.base_top_zones
        item = base[0]
        del t, top
        gc.collect()
        self.assertEqual(item.position, blues[2])
        self.assertEqual(len(base), n)

    def test_argument_refusals(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        cases = [
            (t.SetPPM, (), "Incorrect # of args to: TTH.setppm(Int)"),
            (t.ResetProgram, (0, 1), "Incorrect # of args to: TTH.resetprogram([Int Direction])"),
            (t.RunProgram, (1, 2, 3), "Incorrect # of args to: TTH.runprogram([Int[,Int]])"),
            (t.SortProgram, (1,), "Incorrect # of args to: TTH.sortprogram(void)"),
            (t.TestProgram, (1,), "Incorrect # of args to: TTH.testprogram(void)"),
            (t.LoadProgram, (1, 2), "Incorrect # of args to: TTH.loadprogram([Glyph])"),
            (t.LoadProgram, (f,), "Glyph is expected in arg 1: TTH.loadprogram(Glyph G)"),
            (t.SaveProgram, (1, 2), "Incorrect # of args to: TTH.saveprogram([Glyph])"),
            (t.SaveProgram, (f,), "Glyph is expected in arg 1: TTH.saveprogram(Glyph G)"),
            (t.BuildFromLinks, (1, 2), "Incorrect # of args to: TTH.buildfromlinks([Glyph])"),
            (t.BuildFromLinks, (f,), "Glyph is expected in arg 1: TTH.buildfromlinks(Glyph G)"),
            (t.ResetFinalDeltas, (1, 2), "Incorrect # of args to: TTH.resetfinaldeltas([Int Direction])"),
            (t.ResetAllDeltas, (1, 2), "Incorrect # of args to: TTH.resetfinaldeltas([Int Direction])"),
            (t.RunCommand, (), "Incorrect # of args to: TTH.runcommand(TTHCommand)"),
            (t.RunCommand, (5,), "TTHCommand is expected in arg 1: TTH.runcommand(TTHCommand)"),
            (t.SaveToTextFile, (), "Incorrect # of args to: TTH.savetotextfile(String filename)"),
            (t.LoadFromTextFile, (), "Incorrect # of args to: TTH.loadfromtextfile(String filename)"),
        ]
        for fn, args, text in cases:
            with self.subTest(text=text):
                self.raises(RuntimeError, text, fn, *args)
        self.raises(TypeError, CXX, t.SaveToTextFile, b"x.txt")
        self.raises(TypeError, CXX, t.LoadFromTextFile, 5)
        with self.assertRaises(ValueError):
            t.SetPPM("twelve")

    def test_reset_program(self):
        t = KV.TTH()
        rows = [[ALIGNTOP, 0, 1], [ALIGNBOTTOM, 1, 0], [SINGLELINKH, 3, 7, 0, 1], [ALIGNH, 4, 0],
                [MIDDLEDELTAV, 1, 2, 9, 9], [FINALDELTAH, 2, 1, 10, 10], [FINALDELTAV, 3, -1, 12, 12]]
        program(t, rows)
        t.ResetProgram(0)  # the horizontal ones go
        self.assertEqual([c.code for c in t], [ALIGNTOP, ALIGNBOTTOM, MIDDLEDELTAV, FINALDELTAV])
        t.ResetProgram(1)
        self.assertEqual(len(t), 0)
        for reset in (t.ResetFinalDeltas, t.ResetAllDeltas):
            for direction in (0, 1):
                with self.subTest(reset=reset.__name__, direction=direction):
                    program(t, rows)
                    reset(direction)
                    # Both directions' final deltas go, the middle ones stay.
                    self.assertEqual([c.code for c in t],
                                     [ALIGNTOP, ALIGNBOTTOM, SINGLELINKH, ALIGNH, MIDDLEDELTAV])

    def test_missing_text_file(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        program(t, [[ALIGNTOP, 0, 1]])
        before = reprs(t.outline)
        self.assertEqual(t.LoadFromTextFile(work_file("missing.txt")), -1)
        self.assertEqual(reprs(t), ["<TTHCommand: ALIGNTOP(0, 1)>"])
        self.assertEqual(reprs(t.outline), before)
        path = work_file("bad.txt")
        with open(path, "w") as out:
            out.write("0 0 0 0 0 1 bogus 1 2\n")
        self.assertEqual(t.LoadFromTextFile(path), -2)

    def test_units_per_em_zero(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        t.SetPPM(12)
        before = reprs(t.outline)
        t.upm = 0
        t.SetPPM(20)
        self.assertEqual((t.ppm, t.upm), (20, 0))
        self.assertEqual(reprs(t.outline), before)


class Programs(Case):
    """Programs built, sorted, checked, run and stored on real glyphs."""

    def test_build_sort_run_on_dejavu(self):
        f = self.dejavu()
        g = self.hinted(f, "H")
        t = KV.TTH(g)
        t.BuildFromLinks()
        self.assertGreater(len(t), 3)
        codes = {c.code for c in t}
        self.assertTrue(codes & {ALIGNTOP, ALIGNBOTTOM, ALIGNV})  # DejaVu Sans has no zones
        self.assertTrue(codes & {SINGLELINKH, DOUBLELINKH})
        t.SortProgram()
        self.assertEqual(t.problems, [])
        self.assertEqual(t.TestProgram(), 1)
        t.RunProgram(12)
        self.assertEqual(t.ppm, 12)
        moved = [i for i, (a, b) in enumerate(zip(t.outline, t.base_outline)) if (a.x, a.y) != (b.x, b.y)]
        self.assertTrue(moved)
        # The base outline is scaled to 12 ppem (2048 units), 26.6 in pixels.
        self.assertAlmostEqual(t.base_outline[0].x, g[0].x * 12 / 2048, delta=1 / 64)
        # Aligned points sit on the pixel grid.
        aligned = [(c.params[0], c.code) for c in t if c.code in (ALIGNH, ALIGNV)]
        self.assertTrue(aligned)
        for point, code in aligned:
            p = t.outline[point]
            self.assertEqual(p.x if code == ALIGNH else p.y, round(p.x if code == ALIGNH else p.y), (point, code))

    def test_stored_program_read_back(self):
        f = self.dejavu()
        g = self.hinted(f, "H")
        t = KV.TTH(g)
        t.BuildFromLinks()
        t.SaveProgram()
        stored = kvtest.tt_program(g)
        self.assertEqual(len(stored), len(t))
        # The model's own reading of the stored bytes gives the sorted program.
        self.assertEqual(stored, [[c.code] + list(c.params) for c in t])
        u = KV.TTH(g)
        u.LoadProgram()
        self.assertEqual(reprs(u), reprs(t))
        t.SaveProgram()  # the second time leaves the bytes as they were
        self.assertEqual(kvtest.tt_program(g), stored)
        # Into another glyph: the object's glyph is not changed.
        other = f["O"]
        t.SaveProgram(other)
        self.assertEqual(kvtest.tt_program(other), stored)
        self.assertIs(t.glyph, g)

    def test_text_file_round_trip(self):
        f = self.sans()
        g = self.hinted(f, "H")
        t = KV.TTH(g)
        t.BuildFromLinks()
        t.SortProgram()
        path = work_file("h.txt")
        self.assertIsNone(t.SaveToTextFile(path))
        u = KV.TTH()
        self.assertEqual(u.LoadFromTextFile(path), 0)
        self.assertEqual(reprs(u), reprs(t))
        self.assertEqual(reprs(u.outline), reprs(t.base_outline))
        self.assertEqual(len(u.base_hstems), 12)
        for name in ("base_top_zones", "base_bottom_zones"):
            self.assertEqual([(z.position, z.width) for z in getattr(u, name)],
                             [(z.position, z.width) for z in getattr(t, name)], name)
        for name in ("base_hstems", "base_vstems", "hstems", "vstems"):
            self.assertEqual(list(getattr(u, name)), list(getattr(t, "base_" + name.replace("base_", ""))), name)
        again = work_file("h2.txt")
        u.SaveToTextFile(again)
        with open(path, "rb") as a, open(again, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_problems(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        # A loop of two links: the sort finds it, the check does not.
        program(t, [[SINGLELINKH, 0, 1, -1, -1], [SINGLELINKH, 1, 0, -1, -1]])
        self.assertEqual(t.problems, [])
        t.SortProgram()
        self.assertIn(57648, [p.id for p in t.problems])
        t.RunProgram(12, 0)
        self.assertEqual(t.problems, [])
        # The check's four findings, with the index and direction of each.
        program(t, [[ALIGNTOP, 0, 0], [SINGLELINKV, 5, 0, -1, -1], [DOUBLELINKH, 2, 3, -1], [ALIGNH, 3, 0]])
        self.assertEqual(t.TestProgram(), 0)
        found = sorted((p.id, p.command, p.direction) for p in t.problems)
        self.assertEqual(found, [(57645, 0, 1), (57645, 3, 0), (57646, 1, 1), (57647, 2, 0), (57649, 1, 1)])
        vertical = [p for p in t.problems if p.id == 57646][0]
        self.assertEqual(repr(vertical), "<TTHProblem: Id: 57646, Command: 1, Direction: vertical>")
        self.assertIn("Direction: horizontal", repr([p for p in t.problems if p.id == 57647][0]))
        t.TestProgram()  # appended again
        self.assertEqual(len(t.problems), 10)
        snapshot = t.problems[0]
        t.RunProgram()
        self.assertEqual(t.problems, [])
        self.assertIn((snapshot.id, snapshot.command, snapshot.direction), found)
        with self.assertRaises(TypeError):
            vertical.id = 1
        self.raises(RuntimeError, "Class TTHProblem is auxiliary and cannot be created explicitly", KV.TTHProblem)

    def test_run_command(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        t.SetPPM(12)
        before = t.outline[0].x
        self.assertNotEqual(before, round(before))
        t.RunCommand(KV.TTHCommand(ALIGNH, 0, 0))  # rounds point 0 to the grid
        self.assertEqual(t.outline[0].x, round(before))
        self.assertEqual(len(t), 0)

    def test_generated_instructions(self):
        """A program stored by a script becomes the glyph's instructions in
        a generated TrueType font; glyphs without one get none."""
        f, _ = self.open(NIMBUS_SANS, "nimbussans")
        t = KV.TTH(f["H"], f)
        t.BuildFromLinks()
        self.assertGreater(len(t), 3)
        t.SaveProgram()
        saved = work_file("sans.qgf")
        f.Save(saved)
        out = work_file("sans.ttf")
        generate(saved, out, "TTEHint=1", "TTEVisual=1", "TTEAutohint=0", "TTEKeep=0")
        glyf = TTFont(out)["glyf"]
        h = glyf["H"]
        self.assertTrue(hasattr(h, "program") and len(h.program.getBytecode()) > 0)
        asm = h.program.getAssembly()
        # Links over stems and alignments to zones: moves relative to points.
        self.assertTrue(any(op.startswith(("MIRP", "MDRP", "MIAP", "MDAP")) for op in asm), asm)
        o = glyf["O"]
        self.assertFalse(hasattr(o, "program") and len(o.program.getBytecode()) > 0)


class TTHCommandType(Case):
    def test_creation(self):
        c = KV.TTHCommand(3, 3, 7, 0, 1)
        self.assertEqual(c.code, 3)
        self.assertEqual(len(c.params), 4)
        self.assertEqual(repr(c), "<TTHCommand: SINGLELINKH(3, 7, 0, 1)>")
        c = KV.TTHCommand(7, 1, 2, 3, 4)
        self.assertEqual(list(c.params), [1, 2])
        self.assertEqual(repr(c), "<TTHCommand: ALIGNH(1, 2)>")
        self.assertEqual(KV.TTHCommand(2.9).code, ALIGNBOTTOM)
        self.assertEqual(list(KV.TTHCommand("5").params), [0, 0, 0])
        for code in (0, 24):
            self.raises(RuntimeError, RANGE, KV.TTHCommand, code)
        count = "Incorrect # of args to: TTHCommand(Int Code[,<up to 5 Int parameters>])"
        self.raises(RuntimeError, count, KV.TTHCommand)
        self.raises(RuntimeError, count, KV.TTHCommand, 1, 2, 3, 4, 5, 6)
        for code in (9, 10, 12, 15, 19):
            self.raises(RuntimeError, "No visual hinting command has the code %d" % code, KV.TTHCommand, code)
        with self.assertRaises(ValueError):
            KV.TTHCommand("x")

    def test_values_past_the_count_travel_with_copies(self):
        t = KV.TTH()
        c = KV.TTHCommand(ALIGNH, 1, 2, 3, 4)
        t.commands.append(c)
        t[0].code = ALIGNH  # a new command: nothing is kept
        self.assertEqual(list(t[0].params), [0, 0])
        t[0] = c
        t[0].code = SINGLELINKH
        self.assertEqual(list(t[0].params), [0, 0, 0, 0])

    def test_code_write(self):
        c = KV.TTHCommand(3, 3, 7, 0, 1)
        params = c.params
        self.assertIs(c.params, params)
        c.code = 4
        self.assertEqual(repr(c), "<TTHCommand: SINGLELINKV(0, 0, 0, 0)>")
        c.code = 7
        self.assertEqual(len(params), 2)
        self.assertIs(c.params, params)
        self.raises(TypeError, CXX, self.assign(c, "code", "4"))
        self.raises(RuntimeError, RANGE, self.assign(c, "code", 24))
        self.raises(RuntimeError, "No visual hinting command has the code 11", self.assign(c, "code", 11))
        self.assertEqual(c.code, 7)
        self.raises(RuntimeError, 'Attempt to write read only attribute "params" of class TTHCommand',
                    self.assign(c, "params", [1]))
        self.raises(RuntimeError, "class TTHCommand has no attribute x", self.assign(c, "x", 1))
        self.raises(AttributeError, "x", getattr, c, "x")
        params[0] = 12
        self.assertEqual(repr(c), "<TTHCommand: ALIGNH(12, 0)>")

    def test_code_write_of_a_program_command(self):
        t = KV.TTH()
        program(t, [[ALIGNTOP, 0, 1], [SINGLELINKH, 3, 7, 0, 1]])
        a, b = t[1], t.commands[1]
        a.code = DOUBLELINKV
        self.assertEqual(repr(t[1]), "<TTHCommand: DOUBLELINKV(0, 0, 0)>")
        self.assertEqual(repr(a), repr(t[1]))
        a.params[0] = 5
        self.assertEqual(t[1].params[0], 5)
        # Another wrapper of the old command keeps a copy of it.
        self.assertEqual(repr(b), "<TTHCommand: SINGLELINKH(3, 7, 0, 1)>")


class TTHPointType(Case):
    def test_creation(self):
        p = KV.TTHPoint()
        self.assertEqual((p.x, p.y, p.mode, p.state), (0.0, 0.0, 1, 0))
        self.assertIsInstance(p.x, float)
        p = KV.TTHPoint(3.9, -2.5)
        self.assertEqual((p.x, p.y, p.mode), (3.0, -2.0, 1))
        p = KV.TTHPoint(KV.Point(1.5, 2.25))
        self.assertEqual((p.x, p.y), (1.5, 2.25))
        p = KV.TTHPoint(10, 20, 2)
        self.assertEqual((p.x, p.y, p.mode, p.state), (10.0, 20.0, 1, 2))
        p = KV.TTHPoint(KV.Point(1, 2), 2)
        self.assertEqual((p.mode, p.state), (2, 0))
        self.assertEqual(KV.TTHPoint(p).mode, 1)
        self.assertEqual(KV.TTHPoint(p, 0x10011).mode, 17)
        self.assertEqual(repr(KV.TTHPoint(100, 200)), "<TTHPoint: x: 100, y: 200, mode: 1>")
        self.raises(RuntimeError, "Point or TTHPoint is expected in arg 1:\n TTHPoint(Point)\n TTHPoint(TTHPoint)",
                    KV.TTHPoint, 5)
        self.raises(RuntimeError, "Point, TTHPoint or Float is expected in arg 1:\n TTHPoint(Point,int mode)\n"
                    " TTHPoint(TTHPoint,int mode)\n TTHPoint(int X,int Y)", KV.TTHPoint, "1", 2)
        self.raises(RuntimeError, "Incorrect # of args to:\n TTHPoint(void)\n TTHPoint([TTH]Point[,int newmode])\n"
                    " THHPoint(int x,int y[,int newmode])", KV.TTHPoint, 1, 2, 3, 4)

    def test_attributes(self):
        p = KV.TTHPoint()
        p.x = 2.5
        self.assertEqual(p.x, 2.5)
        p.y = -1.01  # 1/64 steps, truncated toward zero
        self.assertEqual(p.y, -1.0)
        self.raises(TypeError, CXX, self.assign(p, "x", 2))
        self.raises(TypeError, CXX, self.assign(p, "mode", 2.0))
        p.mode = 65536 + 18
        self.assertEqual(p.mode, 18)
        p.state = 3
        self.assertEqual(p.state, 3)
        self.raises(RuntimeError, "class TTHPoint has no attribute z", self.assign(p, "z", 1))
        self.raises(AttributeError, "z", getattr, p, "z")


class Views(Case):
    def three(self):
        t = KV.TTH()
        program(t, [[ALIGNTOP, 0, 1], [SINGLELINKH, 3, 7, 0, 1], [ALIGNV, 2, 0]])
        return t

    def test_commands_view(self):
        t = self.three()
        a, b = t.commands, t.commands
        self.assertIsNot(a, b)
        self.assertEqual(len(a), len(b))
        cmds = t.commands
        c0 = cmds[0]
        self.assertIs(cmds[0], c0)
        del cmds[0]
        self.assertEqual(reprs(t), ["<TTHCommand: SINGLELINKH(3, 7, 0, 1)>", "<TTHCommand: ALIGNV(2, 0)>"])
        self.assertEqual(repr(c0), "<TTHCommand: ALIGNTOP(0, 1)>")
        c0.params[0] = 9  # its own copy
        self.assertEqual(len(t), 2)
        self.assertEqual(repr(cmds), "[<TTHCommand: SINGLELINKH(3, 7, 0, 1)>,<TTHCommand: ALIGNV(2, 0)>]")
        cmds.clean()
        self.assertEqual(len(t), 0)
        self.raises(RuntimeError, "This auxiliary object cannot be created explicitly", KV.VExTTHCommandArray)
        self.raises(RuntimeError, "This auxiliary object cannot be created explicitly", KV.VExTTHPointArray)

    def test_commands_store_copies(self):
        t = self.three()
        c = KV.TTHCommand(DOUBLELINKH, 1, 2, 3)
        t.commands[1] = c
        c.params[0] = 50
        self.assertEqual(repr(t[1]), "<TTHCommand: DOUBLELINKH(1, 2, 3)>")
        t.commands[0:2] = c
        t[0].params[1] = 77
        self.assertEqual(reprs(t)[:2], ["<TTHCommand: DOUBLELINKH(50, 77, 3)>", "<TTHCommand: DOUBLELINKH(50, 2, 3)>"])
        t.commands.insert(-5, KV.TTHCommand(ALIGNH, 1, 1))
        t.commands.insert(1000, KV.TTHCommand(ALIGNV, 2, 2))
        self.assertEqual([x.code for x in t], [ALIGNH, DOUBLELINKH, DOUBLELINKH, ALIGNV, ALIGNV])
        self.raises(RuntimeError, WRONG_TYPE, t.commands.append, KV.TTHPoint())

    def test_points_view(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        n = len(t.outline)
        p = KV.TTHPoint(5, 6)
        t.outline.append(p)
        self.assertEqual(len(t.outline), n + 1)
        p.x = 1.0  # a copy went in
        self.assertEqual(t.outline[n].x, 5.0)
        self.raises(RuntimeError, WRONG_TYPE, t.outline.append, KV.TTHCommand(1))
        t.outline.insert(-5, p)
        t.outline.insert(1000, KV.TTHPoint(9, 9))
        self.assertEqual((t.outline[0].x, t.outline[len(t.outline) - 1].x), (1.0, 9.0))
        self.assertEqual(len(t.base_outline), n)
        view = t.outline
        q = view[0]
        q.y = 3.0  # in place
        self.assertEqual(t.outline[0].y, 3.0)
        other = t.outline[0]
        del view[0]
        self.assertEqual((q.x, q.y), (1.0, 3.0))  # an orphan with its own copy
        self.assertEqual(len(t.outline), n + 2)
        # Another view's item follows its index.
        self.assertEqual(other.x, t.outline[0].x)


class Lifetime(Case):
    """Objects held across the operations that delete commands or refill
    the arrays never read freed memory (the sanitizer run sees it)."""

    def test_command_held_across_program_changes(self):
        f = self.dejavu()
        g = self.hinted(f, "H")
        t = KV.TTH(g)
        t.BuildFromLinks()
        t.SaveProgram()
        for change in (lambda: t.ResetProgram(), lambda: t.LoadProgram(), lambda: t.BuildFromLinks(),
                       lambda: t.__setitem__(0, KV.TTHCommand(ALIGNH, 0, 0)), lambda: t.commands.clean(),
                       lambda: t.ResetFinalDeltas()):
            t.LoadProgram()
            held = [t[0], t.commands[0], t.commands[len(t) - 1]]
            texts = reprs(held)
            params = held[0].params
            change()
            gc.collect()
            kvtest.live_fonts()
            self.assertEqual(reprs(held), texts)
            params[0] = 3
            held[1].code = ALIGNV
        # A program that survives keeps its wrappers attached.
        t.LoadProgram()
        w = t[0]
        t.SortProgram()
        t.SaveProgram()
        w.params[0] = w.params[0]

    def test_point_held_across_refills(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        p = t.outline[0]
        last = t.outline[len(t.outline) - 1]
        t.SetPPM(12)
        self.assertAlmostEqual(p.x, f["H"][0].x * 12 / 2048, delta=1 / 64)  # the new point at its index
        t.Init(f["period"])
        t.Initoutline()
        self.raises(IndexError, "List index is out of range", getattr, last, "x")
        self.assertEqual(p.x, f["period"][0].x)
        path = work_file("small.txt")
        KV.TTH().SaveToTextFile(path)
        t.LoadFromTextFile(path)
        self.raises(IndexError, "List index is out of range", getattr, p, "x")

    def test_views_outlive_their_object(self):
        f = self.dejavu()
        t = KV.TTH(f["H"])
        outline, cmds, z = t.outline, t.commands, t.zero_point
        point = outline[1]
        del t
        gc.collect()
        self.assertGreater(len(outline), 2)
        self.assertEqual(point.x, f["H"][1].x)
        self.assertEqual(len(cmds), 0)
        z.x = 4
        self.assertEqual(z.x, 4)

    def test_closed_font(self):
        f, index = self.open()
        g = f["H"]
        t = KV.TTH(g)
        t.SetPPM(12)
        before = reprs(t.outline)
        del g
        f = None
        gc.collect()
        kvtest.close_font(index)
        for call in (t.SaveProgram, t.LoadProgram, lambda: t.SetPPM(10), t.RunProgram, t.Initoutline,
                     t.BuildFromLinks):
            with self.subTest(call=call):
                with self.assertRaises(RuntimeError):
                    call()
        self.assertEqual(reprs(t.outline), before)  # the interpreter's own copy
        self.assertEqual(repr(t), "<TTH: Glyph: None, Font: None>")
        t.TestProgram()

    def test_deleted_glyph(self):
        f, index = self.open()
        place = f.FindGlyph("H")
        t = KV.TTH(f[place])
        kvtest.remove_glyphs(index, place, place)
        with self.assertRaises(RuntimeError):
            t.SaveProgram()
        with self.assertRaises(RuntimeError):
            t.SetPPM(12)


if __name__ == "__main__":
    unittest.main()
