// Expand Strokes over a font window selection: the pen dialog, every
// selected glyph stroked and undone in one step, two-master glyphs stroked
// master by master, and glyphs whose masters' results differ left alone and
// named.
#include <QAbstractButton>
#include <QMessageBox>

#include <functional>
#include <string>

#include "dialogs/strokedlgs.h"
#include "fontwindow/batch_fixture.h"
#include "model/font_fixture.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "support/system_files.h"

using namespace batchtest;

namespace {

int Contours(const GLYPH* g) {
  int n = 0;
  for (int i = 0; i < g->count; ++i) n += g->GetNode(i)->Type() == nMOVE;
  return n;
}

class FontStrokesTest : public FontWindowTest {
 protected:
  // Answers the pen dialog with the width (and OK).
  static void AnswerPen(const char* width) {
    WhenModal([width](QWidget* w) {
      auto* dlg = dynamic_cast<CStrokeOptions*>(w);
      ASSERT_TRUE(dlg);
      dlg->SetDlgItemText(CStrokeOptions::kWidth, QString::fromLatin1(width));
      dlg->Item<QAbstractButton>(1)->click();
    });
  }
};

TEST_F(FontStrokesTest, StrokesTheSelectedGlyphsAndUndoesInOneStep) {
  FCHART* w = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(w);
  FONT* font = w->Font();
  w->OnCommand(ID_FONT_MODE_NAMES);  // Names
  const int lCell = 'l', oCell = 'o';
  GLYPH* l = font->GetCellGlyph(lCell);
  GLYPH* o = font->GetCellGlyph(oCell);
  ASSERT_TRUE(l && o);
  const int lContours = Contours(l), oContours = Contours(o);
  auto bytes = [](const GLYPH* g) { return std::string(reinterpret_cast<const char*>(g->data), g->used); };
  const std::string lBefore = bytes(l), oBefore = bytes(o);
  SRECT before;
  l->GetBounds(0, &before, font->glyphs.get(), 0.0);
  w->chart->ResetSelection();
  w->chart->SetSelected(lCell, true);
  w->chart->SetSelected(oCell, true);
  ASSERT_TRUE(Enabled(w, ID_OUTLINE_EXPAND_STROKES));
  AnswerPen("30");
  w->OnCommand(ID_OUTLINE_EXPAND_STROKES);
  EXPECT_EQ(g_options->PaintBrushWidth, 30);
  // Each closed contour becomes the two sides of its stroke.
  EXPECT_EQ(Contours(l), 2 * lContours);
  EXPECT_EQ(Contours(o), 2 * oContours);
  SRECT after;
  l->GetBounds(0, &after, font->glyphs.get(), 0.0);
  EXPECT_NEAR(after.xmin, before.xmin - 15, 2);
  EXPECT_NEAR(after.xmax, before.xmax + 15, 2);
  EXPECT_TRUE(font->undo->CanUndo(font->GetCellGlyphIndex(lCell)));
  Grab(w, "fontwnd_expand_strokes");
  EXPECT_NE(bytes(l), lBefore);
  // Undo steps back every selected glyph: both outlines as they were.
  ASSERT_TRUE(Enabled(w, ID_FONT_UNDO));
  w->OnCommand(ID_FONT_UNDO);
  EXPECT_EQ(bytes(l), lBefore);
  EXPECT_EQ(bytes(o), oBefore);
  EXPECT_EQ(Contours(l), lContours);
  EXPECT_EQ(Contours(o), oContours);
}

TEST_F(FontStrokesTest, TwoMasterGlyphsStrokedPerMasterOrLeftAlone) {
  FONT* font = new FONT;
  font->axis->AddAxis("weight");
  font->info.upm = 1000;
  // g0: masters differ only in size; g1: an open line in master 0, a line
  // folded back on itself in master 1 (a sharp turn: a different number of
  // nodes in the stroke).
  GLYPH* g0 = fonttest::MakeGlyph("g0", {}, 2, 600);
  fonttest::AddNode(g0, uint16(nMOVE | nOPEN), {SPOINT(100, 100), SPOINT(100, 100)});
  fonttest::AddNode(g0, nLINE, {SPOINT(400, 100), SPOINT(500, 100)});
  GLYPH* g1 = fonttest::MakeGlyph("g1", {}, 2, 600);
  fonttest::AddNode(g1, uint16(nMOVE | nOPEN), {SPOINT(100, 100), SPOINT(100, 100)});
  fonttest::AddNode(g1, nLINE, {SPOINT(400, 100), SPOINT(400, 100)});
  fonttest::AddNode(g1, nLINE, {SPOINT(700, 100), SPOINT(120, 130)});
  fonttest::Put(*font, g0);
  fonttest::Put(*font, g1);
  FCHART* w = Adopt(font);
  ASSERT_TRUE(w);
  w->OnCommand(ID_FONT_MODE_INDEX);  // Index
  w->chart->SelectRange(0, 1);
  const std::vector<std::string> g1Before = [&] {
    std::vector<std::string> v;
    for (int i = 0; i < g1->count; ++i)
      for (int m = 0; m < 2; ++m)
        v.push_back(std::to_string(g1->GetNode(i)->Point(0, m, 2).x));
    return v;
  }();
  const int g1Count = g1->count;
  AnswerPen("40");
  // The skipped glyph is named in one message at the end.
  std::function<void(QWidget*)> answerBox = [this, &answerBox](QWidget* box) {
    auto* b = qobject_cast<QMessageBox*>(box);
    if (!b) {
      WhenModal(answerBox);
      return;
    }
    asked = b->text();
    b->accept();
  };
  WhenModal(answerBox);
  w->OnCommand(ID_OUTLINE_EXPAND_STROKES);
  // g0: every master its own stroke.
  SRECT b0, b1;
  g0->GetBounds(0, &b0, font->glyphs.get(), 0.0);
  g0->GetBounds(1, &b1, font->glyphs.get(), 0.0);
  EXPECT_NEAR(b0.xmax, 420, 2);
  EXPECT_NEAR(b1.xmax, 520, 2);
  EXPECT_NEAR(b0.ymin, 80, 2);
  EXPECT_NEAR(b1.ymin, 80, 2);
  // g1 unchanged and named.
  EXPECT_EQ(g1->count, g1Count);
  std::vector<std::string> g1After;
  for (int i = 0; i < g1->count; ++i)
    for (int m = 0; m < 2; ++m) g1After.push_back(std::to_string(g1->GetNode(i)->Point(0, m, 2).x));
  EXPECT_EQ(g1After, g1Before);
  EXPECT_TRUE(asked.contains("g1")) << asked.toStdString();
  EXPECT_FALSE(asked.contains("g0")) << asked.toStdString();
}

}  // namespace
