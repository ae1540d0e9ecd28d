#!/usr/bin/python3
"""The modules KV, kv_cmd and kvsysc as a plain Python imports them."""

import os
import sys
import tempfile
import unittest

# The module reads the editor's settings at import: a profile of our own.
_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402


class CommandNames(unittest.TestCase):
    def test_module_comes_with_kv(self):
        self.assertIn("kv_cmd", sys.modules)
        self.assertIn("kvsysc", sys.modules)

    def test_names_and_values(self):
        import kv_cmd
        names = [n for n in vars(kv_cmd) if not n.startswith("__")]
        self.assertEqual(len(names), 464)
        cases = [
            # a repeated name keeps its later row
            ("EditSelectAll", 32873), ("MetricsEditKerning", 32949),
            # identifiers above 32767 as negative 16-bit complements
            ("ViewZoom625", -31923), ("ViewZoom125", -31922), ("ActionMaskMetricsToMaster", -32378),
            ("TVBrushStrokes", 4091), ("ActionFixAll", 3), ("WindowShowOutput", 163),
            ("Tool1", 5000), ("Tool8", 5007), ("Macro0", 10140), ("Macro9", 10149),
            ("FileNew", 57600), ("Help", 57670), ("NodeRetractBCP", 40194),
            ("ToolsCustomize", 33344), ("ViewCustomize", 33344),
        ]
        for name, value in cases:
            with self.subTest(name=name):
                self.assertEqual(getattr(kv_cmd, name), value)
        # the low 16 bits reach the commands
        self.assertEqual(kv_cmd.ViewZoom625 & 0xFFFF, 33613)
        self.assertEqual(kv_cmd.ActionMaskMetricsToMaster & 0xFFFF, 33158)


class Constants(unittest.TestCase):
    def test_one_of_every_family(self):
        cases = [
            ("OK", 1), ("Cancel", 2),
            ("ftKORVANE", 0), ("ftTYPE1_MM", 20), ("ftMACTRUETYPE_DFONT", 31),
            ("EDITCONTROL", 0), ("PREVIEWCONTROL", 6),
            ("aALIGN", -100), ("aSAME", -106),
            ("cPEN_DASH", 3), ("cBRUSH_NULL", 1),
            ("cRECT_3DUP_FLAT", 7), ("cRECT_INVERT", 19),
            ("cTO_CENTER", 1), ("cTO_BOTTOM", 8), ("cTO_VCENTER", 4),
            ("cRGB_BLUE", 0xFF0000), ("cRGB_YELLOW", 8454143),
            ("nMOVE", 0x11), ("nCURVE", 0x23), ("nOFF", 0x41), ("nFIXED", 0x3000),
            ("cDS_XOR", 7), ("cDS_NOTOR", 2), ("cDS_WHITE", 16),
            ("TTFLAGS_CREATE_VMTX", 1048576),
            ("WS_POPUP", -2147483648), ("WS_POPUPWINDOW", 0x80880000 - 2**32),
            ("WS_OVERLAPPEDWINDOW", 0x00CF0000), ("WS_CHILD", 0x40000000),
            ("WS_MINIMIZEBOX", 0x20000), ("WS_TABSTOP", 0x10000),
            ("SS_NOPREFIX", 0x80), ("SS_ETCHEDFRAME", 0x12), ("SS_ELLIPSISMASK", 0xC000),
            ("SS_USERITEM", 10), ("SS_TYPEMASK", 0x1F),
            ("STYLE_FRAME", 0x10000012), ("STYLE_CHOICE", 0x10A00003),
            ("TR_CODE_SHIFT", 0), ("TR_CODE_ADJUST", 33),
        ]
        for name, value in cases:
            with self.subTest(name=name):
                self.assertEqual(getattr(KV, name), value)

    def test_every_constant_and_nothing_else(self):
        ints = [n for n, v in vars(KV).items() if type(v) is int]
        # 181 constants and OK and Cancel; SS_NOPREFIX is bound twice
        self.assertEqual(len(ints), 182)
        self.assertEqual(len([n for n in ints if n.startswith("TR_CODE_")]), 34)
        self.assertEqual(len([n for n in ints if n.startswith("SS_")]), 30)
        self.assertEqual(len([n for n in ints if n.startswith("WS_")]), 22)

    def test_list_types_refuse_explicit_creation(self):
        for name in ("VSBByteArray", "VExGlyphArray", "VExAnchorArray"):
            with self.subTest(name=name):
                with self.assertRaises(RuntimeError) as e:
                    getattr(KV, name)()
                self.assertEqual(str(e.exception),
                                 "This auxiliary object cannot be created explicitly")
                self.assertEqual(getattr(KV, name).__doc__, name)

    def test_value_types_take_their_places_in_the_setup_order(self):
        functions = [n for n, v in vars(KV).items() if callable(v) and not n.startswith("__")]
        order = ["VExAnchorArray", "VArray", "Point", "Rect", "Matrix", "Uni", "Options"]
        places = [functions.index(n) for n in order]
        self.assertEqual(places, sorted(places))
        self.assertEqual(functions.index("Point"), functions.index("VArray") + 1)
        for name in ("Point", "Matrix", "Rect", "Uni"):
            with self.subTest(name=name):
                made = getattr(KV, name)(1) if name == "Uni" else getattr(KV, name)()
                self.assertEqual(type(made).__name__, name)
                self.assertEqual(type(made).__module__, "KV")


class OutputModule(unittest.TestCase):
    def test_functions_without_hooks(self):
        import kvsysc
        self.assertEqual(kvsysc.KV_DebugTrace(10), 1)
        self.assertIsNone(kvsysc.KV_StdOutMessage(5))
        with self.assertRaises(TypeError) as e:
            kvsysc.KV_StdErrMessage(5)
        self.assertIn("KV_StdErrMessage", str(e.exception))
        with self.assertRaises(TypeError):
            kvsysc.KV_DebugTrace("x")


if __name__ == "__main__":
    unittest.main()
