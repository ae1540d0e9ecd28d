// The line view as a user drives it on DejaVu Sans: a text typed into the
// frame's text box, metrics mode, a click on "V", its right edge dragged,
// Right pressed twice, kerning mode with a pair dragged, and a value typed
// into the expanded table. Pictures of each step go to the build folder.
#include "tests/metrics/lineview_support.h"

#include "app/test_app.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "formats/native/fileops/fontfile.h"
#include "model/codepage.h"
#include "tests/support/program_tables.h"
#include "tests/support/system_files.h"

using namespace lineviewtest;

namespace {

class LineUser : public LineViewEnv {
 protected:
  void SetUp() override {
    LineViewEnv::SetUp();
    LoadCodepages(std::string(KORVANE_SOURCE_DIR) + "/data");
  }
  void TearDown() override {
    LineViewEnv::TearDown();
    FreeCodepages();
  }
  void Save(const char* name) {
    view->UpdateWindow();
    frame->grab().save(QString::fromStdString(Scratch(name).string()));
  }
  void Drag(int x0, int y0, int x1, int y1) {
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(x0, y0));
    for (int k = 1; k <= 5; ++k) {
      const QPointF p(x0 + (x1 - x0) * k / 5.0, y0 + (y1 - y0) * k / 5.0);
      QMouseEvent e(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(view, &e);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(x1, y1));
  }
};

}  // namespace

TEST_F(LineUser, DejaVuSansAsAUserEditsIt) {
  g_fontList.interactive = 0;
  ASSERT_EQ(g_fontList.OpenFont(sysfiles::kDejaVuSans, nullptr), kOpenOK);
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  // The frame's text box writes what is typed into the view.
  auto* box = new QLineEdit(frame.get());
  frame->resize(900, 560);
  box->setGeometry(0, 0, 900, 24);
  view->setGeometry(0, 24, 900, 536);
  QObject::connect(box, &QLineEdit::textChanged, frame.get(), [&](const QString& t) {
    SetText(view, t.toLatin1().constData());
    view->active = -1;
    view->Relayout();
    view->MeasureLine();
    view->UpdateScrollBars(0, 0);
    view->Invalidate();
  });
  view->font = font;
  view->mode = PREVIEWMODE_METRICS;
  view->SetExpanded(0);
  view->Relayout();
  view->FitHeight(1.0, 0);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  QTest::keyClicks(box, "AVATAR");
  view->FitHeight(1.0, 0);
  view->ZoomBy(2.0);  // a few units a pixel
  ASSERT_EQ(view->cellCount, 6);
  Save("user_1_typed.png");

  const int32 V = view->cells[1].glyph;
  GLYPH* gv = font->GetGlyph(V);
  ASSERT_STREQ(gv->GetName(), "V");
  const int advance = gv->Metrics(0).x;
  // A click on the V selects it.
  const int vx = (view->cells[1].left + view->cells[1].right) / 2;
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(vx, view->Baseline() - 5 * view->markerDepth));
  EXPECT_EQ(view->active, 1);
  Save("user_2_selected.png");
  // Its right edge dragged by 20 units.
  const int rx = view->cells[1].right, by = view->Baseline() + view->markerDepth / 2;
  const int px = RoundInt(20 * view->map->scaleX);
  Drag(rx, by, rx + px, by);
  const int dragged = gv->Metrics(0).x;
  // The new advance is the pointer's distance from the origin in whole font
  // units, so within one pixel's worth of 20.
  EXPECT_EQ(dragged, view->map->ToGlyphX(rx + px) - view->map->ToGlyphX(view->cells[1].left));
  EXPECT_NEAR(dragged - advance, 20, 1 / view->map->scaleX + 1);
  Save("user_3_dragged.png");
  // Right twice: the outline moves 2 units, the advance stays.
  const int lsb = view->cells[1].lsb;
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(gv->Metrics(0).x, dragged);
  EXPECT_EQ(view->cells[1].lsb, lsb + 2);
  Save("user_4_nudged.png");

  // Kerning mode: the pair A V, its kerning edge dragged.
  view->mode = PREVIEWMODE_KERNING;
  view->active = -1;
  view->SetExpanded(1);
  view->Relayout();
  view->FitHeight(1.0, 0);
  view->ZoomBy(2.0);
  GLYPH* ga = font->GetGlyph(view->cells[0].glyph);
  const int before = view->cells[0].adjustment;
  QTest::mouseClick(view, Qt::LeftButton, {},
                    QPoint((view->cells[1].left + view->cells[1].right) / 2, view->Baseline() - 40));
  EXPECT_EQ(view->active, 0);
  Save("user_5_kerning.png");
  const int kx = view->cells[0].right + RoundInt(before * view->map->scaleX);
  const int ky = view->Baseline() + view->markerDepth / 2;
  int zone = -1;
  EXPECT_EQ(view->HitTest(kx, ky, &zone), 0);
  EXPECT_EQ(zone, WPREVIEW::kZoneRightEdge);
  Drag(kx, ky, kx - RoundInt(40 * view->map->scaleX), ky);
  const int p = ga->FindKernPair(V);
  ASSERT_GE(p, 0);
  const int kerned = ga->kernValues->items[size_t(p) * ga->kernValues->width];
  EXPECT_EQ(kerned, view->cells[0].adjustment);
  EXPECT_NEAR(kerned - before, -40, 1 / view->map->scaleX + 1);
  Save("user_6_pair.png");
  // A value typed into the expanded table: the kerning of T A.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30 + 52 * 4 - 16, 63));
  ASSERT_TRUE(view->editor->isVisible());
  EXPECT_EQ(view->quantity, QUANTITY_KERNING);
  EXPECT_EQ(view->active, 3);
  Save("user_7_editor.png");
  view->editor->selectAll();
  QTest::keyClicks(view->editor, "-55");
  QTest::keyClick(view->editor, Qt::Key_Return);
  GLYPH* gt = font->GetGlyph(view->cells[3].glyph);
  ASSERT_STREQ(gt->GetName(), "T");
  const int tp = gt->FindKernPair(view->cells[4].glyph);
  ASSERT_GE(tp, 0);
  EXPECT_EQ(gt->kernValues->items[size_t(tp) * gt->kernValues->width], -55);
  EXPECT_EQ(view->cells[3].adjustment, -55);
  Save("user_8_typed_value.png");
}
