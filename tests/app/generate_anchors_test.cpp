// Generating a font leaves the open font's glyph anchors as they were: the
// anchors of DejaVu Sans (read from its mark-to-base lookups) keep their
// count, names and places after a TrueType or an OpenType CFF generation of
// the edited font, and the glyph window of "H" shows its anchor labels as
// before (each label drawn once; a second anchor of another name on the
// same place leaves the differing letters' pixels of two inverted labels).
#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QImage>
#include <QMdiSubWindow>
#include <QTest>

#include <string>
#include <tuple>
#include <vector>

#include "glyphwindow/editwnd.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "support/main_value.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "ui/docwindows.h"

namespace {

using Anchor = std::tuple<int32, std::string, int, int>;

// Every glyph's anchors: glyph, name and place.
std::vector<Anchor> Anchors(const FONT* font) {
  std::vector<Anchor> out;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->anchors) continue;
    for (const OTANCHOR& a : g->anchors->anchors)
      out.emplace_back(i, a.name, int(a.x.value), int(a.y.value));
  }
  return out;
}

class GenerateAnchorsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(frame->ScriptingAvailable());
    ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
    font = g_fontList.CurrentFont();
    ASSERT_TRUE(font);
  }
  void Run(const std::string& text) {
    ASSERT_TRUE(RunProgramText("from KV import *\n" + text));
    QApplication::processEvents();
  }
  static CEditWnd* ViewOf(QWidget* doc) {
    auto* state = dynamic_cast<CGlyphWindowState*>(doc);
    return state ? dynamic_cast<CEditWnd*>(state->View()) : nullptr;
  }
  // The view painted afresh.
  static QImage Shot(CEditWnd* view) {
    view->Invalidate();
    view->UpdateWindow();
    QApplication::processEvents();
    return view->grab().toImage();
  }

  FONT* font = nullptr;
};

TEST_F(GenerateAnchorsTest, GenerationKeepsTheAnchorsAndTheirLabels) {
  int32 h = -1;
  ASSERT_TRUE(font->FindGlyph("H", &h, true));
  const GLYPH* glyph = font->GetGlyph(h);
  ASSERT_TRUE(glyph && glyph->anchors && glyph->anchors->AnchorCount() > 0);
  QWidget* doc = frame->OpenGlyphWindow(h, g_fontList.current);
  QApplication::processEvents();
  CEditWnd* view = ViewOf(doc);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->view.flags & VIEWXFORM::kShowAnchors);
  const std::vector<Anchor> before = Anchors(font);
  ASSERT_GT(before.size(), 100u);
  // An edit elsewhere, so that the font is a modified one, as the user's.
  Run("f = kv.font\nf[f.FindGlyph('T')].width = 1500\n");
  const QImage shown = Shot(view);
  shown.save(TestPictureDir() + "/generate-anchors-before.png");
  const struct {
    const char* type;
    const char* file;
  } cases[] = {{"ftOPENTYPE", "edited.otf"}, {"ftTRUETYPE", "edited.ttf"}, {"ftOPENTYPE", "again.otf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = home.path().toStdString() + "/" + c.file;
    Run(std::string("r = kv.GenerateFont(kv.font, ") + c.type + ", r'" + out + "')\n");
    ASSERT_EQ(MainValue("r"), "0");
    EXPECT_EQ(Anchors(font), before);
    const QImage after = Shot(view);
    after.save(TestPictureDir() + "/generate-anchors-" + c.file + ".png");
    ASSERT_EQ(after.size(), shown.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
