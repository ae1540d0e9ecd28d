#!/usr/bin/python3
"""The layering check on small made-up trees: includes downward or within a
folder pass; an include of a higher or sibling layer, a Qt header in an
engine folder, a folder with no layer and a member defined away from its
class's folder fail and are named."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layering.py")


def run(files):
    """Runs the check over a tree of {path: text}; (exit status, output)."""
    with tempfile.TemporaryDirectory() as d:
        for rel, text in files.items():
            path = os.path.join(d, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, d], capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


def include(target):
    return '#include "%s"\n' % target


class CheckLayering(unittest.TestCase):
    def test_downward_and_own_folder_includes_pass(self):
        rc, out = run({
            "platform/types.h": "#include <cstdint>\n",
            "model/base.h": include("platform/types.h"),
            "model/glyph.cpp": include("model/base.h") + include("platform/types.h"),
            "outline/flatten.cpp": include("model/glyph.h") + include("outline/flatten.h"),
            "formats/truetype/ttf.cpp": include("outline/flatten.h") + include("formats/native/x.h"),
            "render/markcolour.cpp": include("formats/truetype/ttf.h"),
            "session/fontlist.cpp": include("formats/native/fileops/fontfile.h"),
            "scripting/values/korvane.cpp": include("session/fontlist.h"),
        })
        self.assertEqual(rc, 0, out)

    def test_upward_includes_fail_and_are_named(self):
        cases = [
            ("model/glyph.cpp", "outline/flatten.h", "a higher layer"),
            ("model/font.h", "formats/native/openstream.h", "a higher layer"),
            ("model/viewxform.cpp", "render/markcolour.h", "a higher layer"),
            ("model/glyph.cpp", "app/fmain.h", "a higher layer"),
            ("model/glyph.cpp", "ui/paint/gdi.h", "a higher layer"),
            ("formats/native/fileops.cpp", "ui/desktop/messaging.h", "a higher layer"),
            ("platform/profile.h", "model/base.h", "a higher layer"),
            ("outline/glyphrefs.cpp", "hinting/interpreter.h", "a higher layer"),
            ("hinting/tthinterp.cpp", "opentype/otread.h", "the same layer"),
            ("formats/native/openstream.cpp", "render/viewxform.h", "a higher layer"),
            ("formats/native/fileops/fontopen.cpp", "session/fontlist.h", "a higher layer"),
            ("session/fontlist.cpp", "ui/desktop/messaging.h", "a higher layer"),
            ("session/fontlist.cpp", "render/viewxform.h", "a higher layer"),
        ]
        for source, target, what in cases:
            with self.subTest(source=source, target=target):
                rc, out = run({source: "// a file\n" + include(target)})
                self.assertEqual(rc, 1, out)
                self.assertIn("%s:2:" % source, out)
                self.assertIn('"%s"' % target, out)
                self.assertIn(what, out)

    def test_window_subfolders_and_unranked_folders_are_not_exempt(self):
        cases = [
            ("ui/paint/gdi.cpp", include("fontwindow/cellchart.h"), "of a higher layer (fontwindow/otpanel/converterwindow)"),
            ("ui/desktop/dialog.cpp", include("dialogs/getglyphdlg.h"), "of a higher layer (dialogs/metrics)"),
            ("converterwindow/main.cpp", include("app/fmain.h"), "of a higher layer (app)"),
            ("plugins/primitives/primarc.cpp", include("primitivewindow/propertiesdlg.h"),
             "of a higher layer (scripting/primitivewindow)"),
            ("plugins/primitives/qt/propertiesdlg.cpp", "#include <QDialog>\n", "engine file includes the Qt header <QDialog>"),
            ("render/qt/canvas.cpp", "#include <QPainter>\n", "engine file includes the Qt header <QPainter>"),
            ("session/fontlist.cpp", "#include <QString>\n", "engine file includes the Qt header <QString>"),
            ("otpanel/otpreview.cpp", include("fontwindow/fontwnd.h"), "of the same layer (fontwindow/otpanel/converterwindow)"),
            ("newfolder/x.cpp", include("model/base.h"), "the folder newfolder has no layer"),
        ]
        for source, text, what in cases:
            with self.subTest(source=source):
                rc, out = run({source: text})
                self.assertEqual(rc, 1, out)
                self.assertIn(source + ":", out)
                self.assertIn(what, out)
        rc, out = run({
            "app/fmain.cpp": include("ui/paint/gdi.h") + include("model/glyph.h") + "#include <QWidget>\n",
            "ui/paint/gdi.cpp": include("ui/desktop/dialog.h") + include("plugins/primitives/primbase.h") + "#include <QPainter>\n",
            "ui/desktop/dialog.cpp": include("ui/strings.h") + include("ui/paint/gdi.h"),
            "converterwindow/main.cpp": include("dialogs/getglyphdlg.h") + include("converter/engine/convertrun.h"),
            "primitivewindow/propertiesdlg.cpp": include("ui/desktop/dataexchange.h") + include("plugins/primitives/primproperties.h"),
        })
        self.assertEqual(rc, 0, out)

    def test_window_folders_include_their_own_and_lower_ones(self):
        rc, out = run({
            "ui/controls.cpp": include("ui/strings.h") + include("model/glyph.h") + include("ui/paint/gdi.h"),
            "scripting/host/macrolist.cpp": include("ui/macroids.h") + include("scripting/values/pointkinds.h"),
            "dialogs/getglyphdlg.cpp": include("ui/docwindows.h") + include("scripting/host/macrolist.h"),
            "metrics/autogendlg.cpp": include("ui/controls.h") + include("actions/autoparams.h"),
            "fontwindow/fontwnd.cpp": include("dialogs/getglyphdlg.h") + include("metrics/autogen.h"),
            "glyphwindow/tools/tool.cpp": include("glyphwindow/editwnd.h") + include("fontwindow/fontwnd.h"),
            "scriptwindow/macromenus.cpp": include("glyphwindow/editframe.h") + include("scripting/host/macrolist.h"),
            "app/fmain.cpp": include("scriptwindow/framehooks.h") + include("glyphwindow/tools/tool.h"),
        })
        self.assertEqual(rc, 0, out)

    def test_a_tree_against_the_window_order_fails_on_every_upward_include(self):
        files = {
            "ui/msgdlg.cpp": include("app/fmain.h"),
            "ui/printchart.cpp": include("scripting/host/macrolist.h"),
            "scripting/host/macrolist.cpp": include("scriptwindow/macromenus.h"),
            "dialogs/getglyphdlg.cpp": include("fontwindow/fontwnd.h"),
            "metrics/autogendlg.cpp": include("dialogs/getglyphdlg.h"),
            "fontwindow/fontwnd.cpp": include("glyphwindow/editframe.h"),
            "glyphwindow/tools/transformtool.cpp": include("app/transformpanel.h"),
            "scriptwindow/framehooks.cpp": include("app/outputbar.h"),
            "app/fmain.cpp": include("ui/controls.h"),
        }
        rc, out = run(files)
        self.assertEqual(rc, 1, out)
        for source, what in [
            ("ui/msgdlg.cpp", 'ui file includes "app/fmain.h" of a higher layer (app)'),
            ("ui/printchart.cpp", "of a higher layer (scripting/primitivewindow)"),
            ("scripting/host/macrolist.cpp", "of a higher layer (scriptwindow)"),
            ("dialogs/getglyphdlg.cpp", "of a higher layer (fontwindow/otpanel/converterwindow)"),
            ("metrics/autogendlg.cpp", "of the same layer (dialogs/metrics)"),
            ("fontwindow/fontwnd.cpp", "of a higher layer (glyphwindow)"),
            ("glyphwindow/tools/transformtool.cpp", "of a higher layer (app)"),
            ("scriptwindow/framehooks.cpp", "of a higher layer (app)"),
        ]:
            with self.subTest(source=source):
                self.assertIn("%s:1: " % source, out)
                line = [l for l in out.splitlines() if l.startswith(source + ":")][0]
                self.assertIn(what, line)
        self.assertNotIn("app/fmain.cpp", out)

    def test_members_are_defined_in_their_class_folder(self):
        glyph_h = ("#pragma once\n// A glyph.\nclass GLYPH : public CONTOUR {\n public:\n"
                   "  void Shift(int dx);\n  struct PART {\n    int Size() const;\n  };\n};\n")
        faults = {
            "outline/transform.cpp": ("void GLYPH::Shift(int dx) {\n  (void)dx;\n}\n",
                                      "outline file defines GLYPH::Shift, a member of GLYPH (model/glyph.h)"),
            "formats/afm.cpp": ("int\nGLYPH::PART::Size() const { return 0; }\nint GLYPH::PART::Size() const {\n",
                                "formats file defines GLYPH::PART::Size"),
            "ui/paint/glyphpainter.cpp": ("template <typename T>\nvoid GLYPH::Shift(int dx) {}\n",
                                          "ui file defines GLYPH::Shift"),
        }
        for source, (text, what) in faults.items():
            with self.subTest(source=source):
                rc, out = run({"model/glyph.h": glyph_h, source: text})
                self.assertEqual(rc, 1, out)
                self.assertIn(source + ":", out)
                self.assertIn(what, out)
        rc, out = run({
            "model/glyph.h": glyph_h,
            "model/glyph.cpp": "void GLYPH::Shift(int dx) {}\nint GLYPH::PART::Size() const { return 0; }\n",
            # a class of the file's own, a call and a declaration, a namespace
            "outline/transform.cpp": ("struct RUN {\n  int Count();\n};\nint RUN::Count() { return 0; }\n"
                                      "void Move(GLYPH* g) {\n  g->GLYPH::Shift(1);\n}\n"
                                      "std::string::size_type Width();\n// GLYPH::Shift(int dx) {\n"),
            "outline/transform.h": "#pragma once\nvoid Move(GLYPH* g);\n",
        })
        self.assertEqual(rc, 0, out)


    def test_qt_headers_stay_out_of_engine_folders(self):
        for source, header in [("model/options.cpp", "QSettings"), ("formats/x.cpp", "QtCore/QString")]:
            with self.subTest(source=source):
                rc, out = run({source: "#include <%s>\n" % header})
                self.assertEqual(rc, 1, out)
                self.assertIn("<%s>" % header, out)
        rc, out = run({"model/options.cpp": "#include <cstdint>\n#include <queue>\n"})
        self.assertEqual(rc, 0, out)

    def test_unchecked_folders_and_build_trees_are_left_alone(self):
        rc, out = run({
            "tests/model/glyph_test.cpp": include("app/test_app.h"),
            "bench/glyph_bench.cpp": include("app/fmain.h"),
            "build-test/model/moc.cpp": include("app/fmain.h"),
        })
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main()
