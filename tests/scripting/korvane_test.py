#!/usr/bin/python3
"""The application object KV.kv as a plain Python sees it through the
extension module: an editor without windows over the module's own list of
open fonts. Fonts are read and generated through kv and the files checked
with fontTools; every argument error of the methods is one table of calls
and texts."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name
# The OpenType generation starts the converter program, which must not get
# the sanitizer runtimes preloaded into this Python.
os.environ.pop("LD_PRELOAD", None)

import KV  # noqa: E402

from fontTools import t1Lib  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CXX = "CXX: type error."
GEN = "Korvane.GenerateFont([Int fontindex,] Int format, String filename)"
FW = "Korvane.SetFontWindow(Int fontindex, Rect position, Int state)"

kv = KV.kv
FONT_TYPE = type(KV.Font())


class NoWindows(unittest.TestCase):
    def test_without_fonts_and_windows_the_none_values(self):
        self.assertEqual(len(kv), 0)
        self.assertEqual(repr(kv), "<Korvane Fonts: 0>")
        for name, value in [("font", None), ("glyph", None), ("ifont", -1), ("count", 0),
                            ("iglyph", -1), ("ifontslist", -1), ("window", None),
                            ("delta", None), ("scale", None), ("count_selected", 0),
                            ("preview", ""), ("tablet_active", 0)]:
            with self.subTest(name=name):
                self.assertEqual(getattr(kv, name), value)
        with self.assertRaises(IndexError) as e:
            kv[0]
        self.assertEqual(str(e.exception), "Internal error: There are no fonts with the specified indexes")
        with self.assertRaises(RuntimeError):
            kv.tobject
        with self.assertRaises(RuntimeError):
            kv.iobject

    def test_facts_of_the_program(self):
        self.assertTrue(kv.path.endswith("/"))
        self.assertTrue(os.path.isdir(kv.path))
        self.assertTrue(kv.filename.startswith("python3"))
        parts = kv.version.split(".")
        self.assertEqual(len(parts), 4)
        self.assertTrue(all(p.isdigit() for p in parts))
        self.assertIsInstance(kv.mainwindow, int)

    def test_writes_that_change_nothing_and_unknown_names(self):
        kv.count = 5
        kv.path = "x"
        self.assertEqual(kv.count, 0)
        self.assertNotEqual(kv.path, "x")
        kv.no_such_name = 3
        with self.assertRaises(AttributeError):
            kv.no_such_name
        # Names the object has but cannot be read: capture is write-only.
        with self.assertRaises(AttributeError):
            kv.capture
        kv.iglyph = "A"  # no font: -1 is sent, nothing raised
        kv.iglyph = KV.Uni(65)
        kv.iglyph = 3
        for bad, kind in [(1.5, TypeError), ([1], RuntimeError)]:
            with self.assertRaises(kind):
                kv.iglyph = bad
        with self.assertRaises(RuntimeError) as e:
            kv.capture = 1
        self.assertEqual(str(e.exception), "No window is opened: capture")
        with self.assertRaises(TypeError):
            kv.ifont = 1.5
        with self.assertRaises(TypeError):
            kv.preview = 3
        kv.delta = 5  # no glyph window: nothing happens
        with self.assertRaises(TypeError) as e:
            kv[0] = 1
        with self.assertRaises(RuntimeError) as e:
            kv["a"]
        self.assertEqual(str(e.exception), "Korvane supports only Int as a subscript")
        with self.assertRaises(TypeError):
            kv[1.0]

    def test_name_table_file(self):
        kv.namfilename = "STANDARD.NAM"
        self.assertEqual(kv.namfilename, "STANDARD.NAM")
        # An absolute path is refused even when the file is there.
        outside = tempfile.NamedTemporaryFile(suffix=".nam", delete=False)
        outside.close()
        self.addCleanup(os.unlink, outside.name)
        for bad in ["no-such-table.nam", "../mapping/STANDARD.NAM", outside.name]:
            with self.subTest(bad=bad):
                with self.assertRaises(RuntimeError) as e:
                    kv.namfilename = bad
                self.assertEqual(str(e.exception), ".nam file doesn't exist: namfilename")
                self.assertEqual(kv.namfilename, "STANDARD.NAM")
        with self.assertRaises(TypeError) as e:
            kv.namfilename = 1
        self.assertEqual(str(e.exception), CXX)
        kv.LoadNamFile("standard.nam")  # the same name in another case: nothing loads
        kv.LoadNamFile("no-such-table.nam")

    def test_module_function_and_type(self):
        other = KV.Korvane(1, 2)
        self.assertIsNot(other, kv)
        self.assertEqual(repr(other), repr(kv))
        self.assertEqual(KV.Korvane.__doc__, "Korvane interface")
        self.assertIn("METHODS:", type(kv).__doc__)
        for name in ["font", "namfilename", "Open", "GenerateFont", "Random"]:
            self.assertIn(name, dir(kv))
        self.assertIn("OpenFont", kv.__methods__)

    def test_dialogs_and_progress_without_windows(self):
        self.assertEqual(kv.Message("x"), 2)
        self.assertEqual(kv.GetFileName(1), "")
        self.assertEqual(kv.GetPathName(), "")
        self.assertEqual(kv.TickProgress(3), 1)
        kv.BeginProgress("working", 10)
        self.assertEqual(kv.TickProgress(3), 1)
        kv.EndProgress()
        kv.EndProgress(1, 2)  # arguments are ignored
        self.assertIsNone(kv.CallCommand(57600 + 65536))


class Random(unittest.TestCase):
    def test_ranges(self):
        self.assertEqual({kv.Random(5, 5) for _ in range(50)}, {5})
        values = [kv.Random(10, 0) for _ in range(400)]
        self.assertTrue(all(0 <= v <= 10 for v in values))
        self.assertGreater(len(set(values)), 5)
        values = [kv.Random() for _ in range(2000)]
        self.assertTrue(all(0 <= v <= 1000 for v in values))
        self.assertGreater(max(values), 900)
        self.assertTrue(all(0 <= kv.Random(7) <= 7 for _ in range(200)))
        self.assertTrue(all(-3 <= kv.Random(-3, 2.9) <= 2 for _ in range(200)))
        self.assertTrue(all(0 <= kv.Random(1, 2, 3) <= 1000 for _ in range(50)))
        with self.assertRaises(TypeError):
            kv.Random("a")


class Fonts(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_open_and_generate_a_real_font(self):
        f = kv.OpenFont(DEJAVU)
        self.assertIsInstance(f, FONT_TYPE)
        self.assertEqual(len(kv), 0)  # not in the list
        source = TTFont(DEJAVU)
        self.assertEqual(len(f), len(source.getGlyphOrder()))
        for fmt, name in [(KV.ftTRUETYPE, "out.ttf"), (KV.ftKORVANE, "out.qgf"),
                          (KV.ftTYPE1, "out.pfb"), (KV.ftTYPE1ASCII, "out.pfa"),
                          (KV.ftOPENTYPE, "out.otf")]:
            with self.subTest(fmt=fmt):
                target = self.path(name)
                self.assertEqual(kv.GenerateFont(f, fmt, target), 0)
                self.assertTrue(os.path.getsize(target) > 1000)
                if name.endswith("ttf") or name.endswith("otf"):
                    made = TTFont(target)
                    self.assertIn("GSUB", made)
                    self.assertIn("GPOS", made)
                    self.assertEqual(made["name"].getDebugName(1), source["name"].getDebugName(1))
                    self.assertEqual(len(made.getGlyphOrder()), len(source.getGlyphOrder()))
                if name.endswith("pfb"):
                    t1 = t1Lib.T1Font(target)
                    t1.parse()
                    self.assertEqual(t1.font["FontInfo"]["FamilyName"], source["name"].getDebugName(1))
        # The generated font reads back through kv with its glyphs.
        back = kv.OpenFont(self.path("out.qgf"))
        self.assertEqual(len(back), len(f))
        self.assertEqual(back[36].name, f[36].name)

    def test_what_cannot_be_read_or_written(self):
        text = self.path("notes.ttf")
        with open(text, "w") as out:
            out.write("not a font\n" * 20)
        # What cannot be read raises with the cause (generation_routes_test
        # has the causes).
        for path in (text, self.path("missing.qgf"), self.path("work.kvw")):
            with self.subTest(path=path):
                with self.assertRaises(OSError) as e:
                    kv.OpenFont(path)
                self.assertIn(path, str(e.exception))
        # A collection's members are not put into the list.
        self.assertIsNone(kv.OpenFont("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"))
        self.assertEqual(len(kv), 0)
        f = KV.Font()
        for fmt in [7, 23, 30, 4]:
            with self.subTest(fmt=fmt):
                target = self.path("x%d.ttf" % fmt)
                with self.assertRaises(RuntimeError) as e:
                    kv.GenerateFont(f, fmt, target)
                self.assertEqual(str(e.exception), "Wrong format argument:\n" + GEN)
                self.assertFalse(os.path.exists(target))
        with self.assertRaises(RuntimeError) as e:
            kv.GenerateFont(KV.ftTRUETYPE, self.path("y.ttf"))
        self.assertEqual(str(e.exception), "Wrong index argument:\n" + GEN)
        target = self.path("z.qgf")
        self.assertEqual(kv.Save(5, target), -1)
        self.assertEqual(kv.Save(target), -1)
        self.assertEqual(kv.GenerateFont(3, KV.ftKORVANE, target), -1)
        self.assertFalse(os.path.exists(target))
        # A failed write reports its code: a folder that does not exist.
        self.assertLess(kv.GenerateFont(f, KV.ftKORVANE, self.path("no/such/folder.qgf")), 0)
        # Without a main frame Open, Close and Add change nothing.
        kv.Open(DEJAVU)
        kv.Close(0)
        kv.Add(f)
        self.assertEqual(len(kv), 0)
        kv.Add(f)  # still the script's own: no refusal
        self.assertEqual(kv.GenerateFont(f, KV.ftKORVANE, target), 0)

    def test_add_refuses_fonts_of_the_editor(self):
        f = KV.Font()
        kv.Add(KV.Font(f))  # a copy is the script's own too
        glyph_parent = KV.Font()
        glyph_parent["a"] = KV.Glyph()
        g = glyph_parent[0]
        with self.assertRaises(RuntimeError) as e:
            kv.Add(g.parent)
        self.assertEqual(str(e.exception),
                         "It is not possible to Add font obtained from Korvane: Korvane.Add(Font font)")

    def test_paths_beyond_utf8_and_in_quotes(self):
        # A path with a byte that is not UTF-8 is given as its surrogate
        # escape and reaches the file system as that byte.
        name = os.fsdecode(b"caf\xe9 \"q\" \\ x.qgf")
        target = os.path.join(self.dir.name, name)
        f = KV.Font()
        self.assertEqual(kv.GenerateFont(f, KV.ftKORVANE, target), 0)
        self.assertIn(b"caf\xe9 \"q\" \\ x.qgf", os.listdir(os.fsencode(self.dir.name)))
        self.assertIsInstance(kv.OpenFont(target), FONT_TYPE)


A = "Incorrect # of args to: "
ERRORS = [
    # (call, arguments, exception, text)
    ("Open", (), RuntimeError, A + "Korvane.Open(String filename)"),
    ("Open", ("a", 1, 2), RuntimeError, A + "Korvane.Open(String filename)"),
    ("Open", (1,), RuntimeError, "String is expected in arg 1: Korvane.Open(String filename)"),
    ("Open", (1, "x"), RuntimeError, "String is expected in arg 1: Korvane.Open(String filename)"),
    ("OpenFont", (), RuntimeError, A + "Korvane.OpenFont(String filename)"),
    ("OpenFont", (b"x",), RuntimeError, "String is expected in arg 1: Korvane.OpenFont(String filename)"),
    ("Add", (), RuntimeError, A + "Korvane.Add(Font font)"),
    ("Add", (1,), RuntimeError, "Font is expected in arg 1: Korvane.Add(Font font)"),
    ("Close", (), RuntimeError, A + "Korvane.close()"),
    ("Close", ("0",), RuntimeError, "Incorrect argument type, expecting Int: Korvane.close()"),
    ("Save", (), RuntimeError, A + "Korvane.save(String filename)"),
    ("Save", ("a", 1, 2), RuntimeError, A + "Korvane.save(String filename)"),
    ("Save", (1,), RuntimeError, "String is expected in arg 1: Korvane.Save(String filename)"),
    ("Save", (1, 2), RuntimeError, "String is expected in arg 2: Korvane.Save(Int fontindex, String filename)"),
    ("Save", ([], 2), RuntimeError, "Number or String is expected in arg 1: Korvane.Save(arg1, arg2)"),
    ("Save", ("a", "b"), RuntimeError, "Number is expected in arg 2: Korvane.Save(String filename, Int fontindex)"),
    ("GenerateFont", (1,), RuntimeError, "Incorrect # of args to:\n" + GEN),
    ("GenerateFont", (1, 2, 3, 4), RuntimeError, "Incorrect # of args to:\n" + GEN),
    ("GenerateFont", ("a", 3, "x"), RuntimeError, "Number is expected in arg 1:\n" + GEN),
    ("GenerateFont", ("3", "x"), RuntimeError, "Number is expected as format:\n" + GEN),
    ("GenerateFont", (0, "3", "x"), RuntimeError, "Number is expected as format:\n" + GEN),
    ("GenerateFont", (3, 3), RuntimeError, "String is expected as pathname:\n" + GEN),
    ("GenerateFont", (-1, 3, "x"), RuntimeError, "Wrong index argument:\n" + GEN),
    ("GenerateFont", (0, 5, "x"), RuntimeError, "Wrong format argument:\n" + GEN),
    ("LoadNamFile", (), RuntimeError, "Incorrect # of args to:\n  Font.LoadNamFile(namfilename)"),
    ("LoadNamFile", (1,), TypeError, CXX),
    ("UpdateFont", ("a",), RuntimeError, "Number is expected in arg 1: Korvane.UpdateFont(Int fontindex)"),
    ("UpdateFont", (1, 2), RuntimeError, A + "Korvane.UpdateFont()"),
    ("SetFontWindow", (1,), RuntimeError, A + "Korvane.Korvane.SetFontWindow()"),
    ("SetFontWindow", (1, 2, 3, 4), RuntimeError, A + "Korvane.Korvane.SetFontWindow()"),
    ("SetFontWindow", ("a", 2, "s"), RuntimeError, "Bool is expected in arg 3: " + FW),
    ("SetFontWindow", ("a", KV.Rect()), RuntimeError, "Number is expected in arg 1: " + FW),
    ("SetFontWindow", (-1, (0, 0, 1, 1)), RuntimeError, "Rect type is expected in arg 2: " + FW),
    ("BeginProgress", (), RuntimeError, A + "Korvane.BeginProgress(Int)"),
    ("BeginProgress", ("a", 1, 2), RuntimeError, A + "Korvane.BeginProgress(Int)"),
    ("BeginProgress", (1,), RuntimeError, "Incorrect value type in a parameter: Korvane.BeginProgress(...)"),
    ("BeginProgress", ("a", "b"), TypeError, "an integer is required"),
    ("TickProgress", (), RuntimeError, A + "Korvane.TickProgress(Int)"),
    ("TickProgress", ("a",), TypeError, "an integer is required"),
    ("Message", (), RuntimeError, A + "Korvane.Message()"),
    ("Message", (1,), RuntimeError, "String is expected in arg 0: Korvane.Message(String message, ...)"),
    ("Message", ("x", 1), RuntimeError, "String is expected in arg 1: Korvane.Message(String message, ...)"),
    ("Message", ("x", "", "", "", 5), RuntimeError, "String is expected in arg 4: Korvane.Message(String message, ...)"),
    ("GetFileName", (), RuntimeError, A + "Korvane.GetFileName(open_save, ...)"),
    ("GetFileName", ("a",), TypeError, "an integer is required"),
    ("GetFileName", (1, 2), RuntimeError,
     "String is expected in arg 0: Korvane.GetFileName(open_save, string extension, ...)"),
    ("GetFileName", (1, "", "", "", 2), RuntimeError,
     "String is expected in arg 3: Korvane.GetFileName(open_save, string extension, ...)"),
    ("GetPathName", (1,), RuntimeError, "String is expected in arg 0: Korvane.GetPathName(String title, ...)"),
    ("GetPathName", ("", "", 3), RuntimeError, "String is expected in arg 2: Korvane.GetPathName(String title, ...)"),
    ("CallCommand", (), RuntimeError, A + "Korvane.callcommand()"),
    ("CallCommand", (1, 2), RuntimeError, A + "Korvane.callcommand()"),
]


class ArgumentErrors(unittest.TestCase):
    def test_every_method_refuses_its_wrong_calls(self):
        for method, args, kind, text in ERRORS:
            with self.subTest(method=method, args=args):
                with self.assertRaises(kind) as e:
                    getattr(kv, method)(*args)
                self.assertEqual(str(e.exception), text)
                self.assertEqual(len(kv), 0)

    def test_arguments_past_the_tested_ones_pass(self):
        self.assertEqual(kv.Message("x", "", "OK", "", "", 6), 2)
        self.assertEqual(kv.GetFileName(0, "", "", "", "", 7), "")
        self.assertEqual(kv.GetPathName("", "", "", 8), "")
        with self.assertRaises(TypeError):
            kv.Open("x", flag=1)


if __name__ == "__main__":
    unittest.main()
