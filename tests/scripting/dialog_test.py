#!/usr/bin/python3
"""KV.Dialog without a window library: the type is there, Run answers 0
and the calls that need the shown window are quiet."""

import os
import tempfile
import unittest

_profile = tempfile.TemporaryDirectory()
os.environ["XDG_CONFIG_HOME"] = _profile.name

import KV  # noqa: E402


class Holder:
    def __init__(self):
        self.name = "x"
        self.d = KV.Dialog(self)


class WithoutWindows(unittest.TestCase):
    def test_run_answers_zero(self):
        h = Holder()
        self.assertEqual(repr(h.d), "<Dialog>")
        h.d.title = "T"
        h.d.AddControl(KV.EDITCONTROL, KV.Rect(KV.aIDENT, KV.aIDENT, KV.aIDENT, KV.aAUTO), "name",
                       KV.STYLE_EDIT, "Name:")
        self.assertEqual(h.d.Run(), 0)
        for call in (h.d.GetValue, h.d.PutValue, h.d.Repaint, h.d.End):
            self.assertIsNone(call())
        self.assertIsNone(h.d.GetRect("name"))
        self.assertIsNone(h.d.SetLabel("name", "%hide"))
        self.assertEqual(h.name, "x")

    def test_attributes_are_write_only(self):
        d = KV.Dialog(None)
        d.size = KV.Point(10, 20)
        with self.assertRaises(AttributeError):
            d.size
        with self.assertRaises(TypeError) as e:
            d.ok = None
        self.assertEqual(str(e.exception), "CXX: type error.")

    def test_a_dialog_and_its_object_are_collected(self):
        import gc
        import weakref

        class Owner:
            pass
        o = Owner()
        o.d = KV.Dialog(o)
        ref = weakref.ref(o)
        del o
        gc.collect()
        self.assertIsNone(ref())


if __name__ == "__main__":
    unittest.main()
