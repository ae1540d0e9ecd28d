// The glyph view on real fonts as a user drives it: a TrueType glyph of
// DejaVu Sans and a Type 1 glyph of URW's Nimbus Sans, with the wheel, Space
// and drag, a zoom rectangle, a Ctrl tap, arrow keys and typed letters.
#include <QImage>
#include <QWheelEvent>

#include <cmath>

#include "model/codepage.h"
#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "tests/glyphwindow/view_fixture.h"
#include "tests/support/system_files.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/handtool.h"

namespace {

class RealFont : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    LoadCodepages(fonttest::DataRoot());
    EditMode = 0;
  }
  void TearDown() override {
    view_->DeleteTools();
    view_->SetFontAndGlyph(nullptr, -1);
    ViewFixture::TearDown();
  }
  static int IndexOf(FONT* f, const char* name) {
    for (int i = 0; i < f->glyphs->count; i++) {
      const GLYPH* g = *f->glyphs->At(i);
      if (g && g->GetName() && std::strcmp(g->GetName(), name) == 0) return i;
    }
    return -1;
  }
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent ev(QPointF(at), view_->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                   Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_, &ev);
  }
  void Drag(QPoint from, QPoint to) {
    PointAt(from.x(), from.y());
    QTest::mousePress(view_, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; i++) {
      const QPoint p = from + (to - from) * i / 4;
      PointAt(p.x(), p.y());
      QTest::mouseMove(view_, p);
    }
    QTest::mouseRelease(view_, Qt::LeftButton, {}, to);
  }
  // The grab's pixel at a view point (the grab may have more pixels per
  // interface pixel).
  static int GrabGray(const QImage& grab, const QWidget* w, IPOINT p) {
    const double k = double(grab.width()) / w->width();
    return qGray(grab.pixel(int(p.x * k + k / 2), int(p.y * k + k / 2)));
  }
};

TEST_F(RealFont, ADriveThroughTheViewOnATrueTypeAndAType1Glyph) {
  struct Case {
    const char* path;
    const char* glyph;  // a plain stem: its box centre is ink
    const char* typedName;
  };
  const Case cases[] = {
      {sysfiles::kDejaVuSans, "l", "zero"},
      {sysfiles::kNimbusSansPfb, "l", "zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FONTLIST list;
    list.interactive = 0;
    int32 index = -1;
    ASSERT_EQ(list.OpenFont(c.path, &index), kOpenOK);
    FONT* f = list.CurrentFont();
    ASSERT_NE(f, nullptr);
    const int gi = IndexOf(f, c.glyph);
    ASSERT_GE(gi, 0);
    view_->DeleteTools();
    view_->SetFontAndGlyph(f, gi);
    GLYPH* g = view_->glyph;
    view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
    view_->view.flags = VIEWXFORM::kPreviewFill | VIEWXFORM::kShowNodes |
                        VIEWXFORM::kShowMetrics | VIEWXFORM::kShowGrid;
    // Fit the glyph's box into the view.
    SRECT b;
    g->GetBoundingRect(&b, 0);
    IRECT content;
    content.xmin = b.xmin - 100, content.ymin = b.ymin - 100;
    content.xmax = b.xmax + 100, content.ymax = b.ymax + 100;
    IRECT client;
    client.xmin = 0, client.ymin = 0, client.xmax = 400, client.ymax = 400;
    view_->map->Fit(client, content, true, 0x22, true, false, 1.0);
    const IPOINT centreGlyph((b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2);

    // The wheel with Alt zooms around the pointer: the glyph point under it stays.
    const QPoint at(180, 220);
    const int gx = view_->map->ToGlyphX(at.x()), gy = view_->map->ToGlyphY(at.y());
    const double scale = view_->map->scaleX;
    Wheel(at, 120, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(view_->map->scaleX, 2 * scale);
    EXPECT_NEAR(view_->map->ToGlyphX(at.x()), gx, 2);
    EXPECT_NEAR(view_->map->ToGlyphY(at.y()), gy, 2);
    Wheel(at, -120, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(view_->map->scaleX, scale);

    // Space and drag moves the picture with the pointer.
    g_options->EditHandleTool = 1;
    input_.held.insert(VK_SPACE);
    const SCREENMAP before = *view_->map;
    Drag(QPoint(200, 200), QPoint(240, 230));
    input_.held.erase(VK_SPACE);
    EXPECT_EQ(view_->map->originX, before.originX + 40);
    EXPECT_EQ(view_->map->originY, before.originY + 30);
    EXPECT_NE(dynamic_cast<EDITTOOL*>(view_->currentTool), nullptr);

    // A zoom rectangle around the glyph's box centre brings it to the middle.
    IPOINT mid;
    view_->view.MapPointInt(&mid, centreGlyph.x, centreGlyph.y);
    view_->PushTool(std::make_unique<ZOOMTOOL>(view_, view_->currentTool));
    Drag(QPoint(mid.x - 40, mid.y - 30), QPoint(mid.x + 40, mid.y + 30));
    EXPECT_NE(dynamic_cast<EDITTOOL*>(view_->currentTool), nullptr);
    EXPECT_GT(view_->map->scaleX, before.scaleX * 2);
    view_->view.MapPointInt(&mid, centreGlyph.x, centreGlyph.y);
    EXPECT_NEAR(mid.x, 200, 6);
    EXPECT_NEAR(mid.y, 200, 6);
    // Back to the whole glyph for the rest.
    view_->map->Fit(client, content, true, 0x22, true, false, 1.0);

    // A Ctrl tap in the bottom edit tool toggles its mode.
    EditMode = EDITMODE_KNIFE;
    input_.held.insert(VK_CONTROL);
    QTest::keyPress(view_, Qt::Key_Control);
    input_.clock += 120;
    input_.held.erase(VK_CONTROL);
    QTest::keyRelease(view_, Qt::Key_Control);
    EXPECT_EQ(EditMode, 0);

    // Select everything with a selection rectangle, then nudge with arrows.
    std::vector<SPOINT> points;
    for (int i = 0; i < g->count; i++) points.push_back(g->GetNode(i)->Point(0, 0, 1));
    view_->PushTool(std::make_unique<SELECTTOOL>(view_, view_->currentTool));
    Drag(QPoint(2, 2), QPoint(397, 397));
    EXPECT_EQ(g->SelectedCount(), g->count);
    Clear();
    QTest::keyClick(view_, Qt::Key_Right);
    QTest::keyClick(view_, Qt::Key_Right);
    input_.held = {VK_SHIFT};
    QTest::keyClick(view_, Qt::Key_Down, Qt::ShiftModifier);
    input_.held.clear();
    for (int i = 0; i < g->count; i++) {
      EXPECT_EQ(g->GetNode(i)->Point(0, 0, 1).x, points[size_t(i)].x + 2);
      EXPECT_EQ(g->GetNode(i)->Point(0, 0, 1).y, points[size_t(i)].y - 10);
    }
    EXPECT_EQ(main_->Of(UM_GLYPHCHANGING).size(), 3u);

    // The picture shows the glyph where the mapping puts it.
    view_->Invalidate();
    view_->UpdateWindow();
    const QImage shot = view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/glyphview_" +
                                     std::string(f->info.font_name ? f->info.font_name.get() : "font") +
                                     ".png"));
    IPOINT ink, paper;
    view_->view.MapPointInt(&ink, centreGlyph.x + 2, centreGlyph.y - 10);
    view_->view.MapPointInt(&paper, b.xmax + 2 + 60, centreGlyph.y - 10);
    EXPECT_LT(GrabGray(shot, view_, ink), 80);
    EXPECT_GT(GrabGray(shot, view_, paper), 200);

    // Typed letters choose the glyph of that name.
    view_->typeAhead = 1;
    Clear();
    input_.clock += 5000;
    for (char ch : std::string(c.typedName)) {
      input_.clock += 200;
      QTest::keyClick(view_, ch);
    }
    ASSERT_FALSE(main_->Of(UM_SETGLYPH).empty());
    EXPECT_EQ(int(intptr_t(main_->Of(UM_SETGLYPH).back().w)), IndexOf(f, c.typedName));
    view_->typeAhead = 0;
    view_->DeleteTools();
    view_->SetFontAndGlyph(nullptr, -1);
  }
}

}  // namespace
