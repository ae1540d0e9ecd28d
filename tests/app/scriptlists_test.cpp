// A script changes an open font's glyph list in the real main window: it
// inserts a copy of "A" named "A.alt" first and deletes "B" through
// f.glyphs; once the main window hears of the change, the font window in
// Index mode shows A.alt first and no B, and a double click on it opens A's
// outline (picture: test-pictures/scriptlists_chart.png).
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QApplication>
#include <QTest>

#include "fontwindow/fontchart.h"
#include "glyphwindow/fgedit.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "scripting/fontobjects/font.h"
#include "scripting/glyphobjects/anchor.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"

namespace {

class ScriptListsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(frame->ScriptingAvailable() || StartInterpreter(1));
  }
};

// The outline of master 0 as (type, x, y) of each node's last point.
std::vector<std::tuple<int, int, int>> Outline(const GLYPH* g) {
  std::vector<std::tuple<int, int, int>> out;
  for (int i = 0; i < g->count; i++) {
    const NODE* n = g->GetNode(i);
    const SPOINT& p = n->Point(n->PointCount() - 1, 0, g->masters);
    out.emplace_back(n->Type(), p.x, p.y);
  }
  return out;
}

TEST_F(ScriptListsTest, AScriptAddsAndDeletesGlyphsTheFontWindowShows) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  const int32 count = font->GlyphCount();
  const int32 a = font->GlyphByUnicode('A');
  ASSERT_GE(a, 0);
  const auto outlineA = Outline(font->GetGlyph(a));
  {
    PyRef f(NewAttachedFont(g_fontList.current));
    ASSERT_TRUE(f);
    PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
    ASSERT_EQ(PyDict_SetItemString(main, "f", f.get()), 0);
  }
  ASSERT_TRUE(RunProgramText(
      "from KV import *\n"
      "g = Glyph(f[f.has_key('A')])\n"
      "g.name = 'A.alt'\n"
      "g.unicodes = []\n"
      "f.glyphs.insert(0, g)\n"
      "del f.glyphs[f.has_key('B')]\n"
      "del g, f\n"));
  ASSERT_EQ(font->GlyphCount(), count);
  EXPECT_STREQ(font->GetGlyph(0)->GetName(), "A.alt");
  int32 b = -1;
  EXPECT_FALSE(font->FindGlyph("B", &b, true));
  SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  QApplication::processEvents();

  w->OnModeIndex();
  QApplication::processEvents();
  CFontChart* chart = w->chart;
  EXPECT_EQ(font->GetCellGlyphIndex(0), 0);
  EXPECT_EQ(font->GetCellName(0).value_or(""), "A.alt");
  for (int32 c = 0; c < font->GlyphCount(); c++)
    ASSERT_NE(font->GetCellName(c).value_or(""), "B") << c;
  chart->EnsureVisible(0, 0);
  QApplication::processEvents();
  const QImage picture = Grab(w, "scriptlists_chart");
  EXPECT_FALSE(picture.isNull());

  const GRECT r = chart->GetCellRect(0);
  QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  QApplication::processEvents();
  auto* glyphWindow = dynamic_cast<FGEDIT*>(frame->ActiveDocument());
  ASSERT_TRUE(glyphWindow);
  EXPECT_EQ(glyphWindow->GlyphIndex(), 0);
  EXPECT_EQ(Outline(font->GetGlyph(glyphWindow->GlyphIndex())), outlineA);
  Grab(glyphWindow, "scriptlists_glyph");
}

// An orphan anchor keeps its record when asked to follow an element;
// a bound one takes the new index.
TEST_F(ScriptListsTest, AnchorRebindLeavesAnOrphanAlone) {
  PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
  ASSERT_TRUE(RunProgramText(
      "from KV import *\n"
      "orphan = Anchor('top', 5, 6)\n"
      "g = Glyph()\n"
      "g.anchors.append(Anchor('a', 1, 1))\n"
      "g.anchors.append(Anchor('b', 2, 2))\n"
      "bound = g.anchors[0]\n"));
  PyObject* orphan = PyDict_GetItemString(main, "orphan");
  PyObject* bound = PyDict_GetItemString(main, "bound");
  ASSERT_TRUE(orphan && bound);
  EXPECT_FALSE(AnchorRebind(orphan, 1));
  ASSERT_TRUE(RunProgramText("assert (orphan.name, orphan.x, orphan.y) == ('top', 5, 6)\n"
                             "assert repr(orphan).endswith('orphan')\n"));
  EXPECT_TRUE(AnchorRebind(bound, 1));
  ASSERT_TRUE(RunProgramText("assert bound.name == 'b', bound.name\n"));
  EXPECT_TRUE(AnchorRebind(bound, 0));
  ASSERT_TRUE(RunProgramText("del orphan, bound, g\n"));
}

}  // namespace
