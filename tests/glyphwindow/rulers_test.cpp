// The rulers painted offscreen: tick and label spacing by zoom, the tinted
// metrics band, the vertical ruler without a top line, the bare rulers of a
// window without a glyph and their menu; left presses that pull new guides
// and hints out of the rulers and the corner box.
#include <QMenu>
#include <QMouseEvent>

#include <set>

#include "app/test_app.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/viewinput.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "tests/support/scoped_hooks.h"

namespace {

TEST(RulerSpacing, TicksAndLabelsFollowThePixelsPerHundredUnits) {
  const struct {
    double scale;
    int threshold, sample;
    int label, tick;
  } cases[] = {
      {1.0, 24, 23, 10, 1},    // 100 px per 100 units: a tick every 10, a label every 100
      {0.31, 24, 23, 10, 1},   // just above 30 px
      {0.27, 24, 23, 10, 2},   // between 24 and 30: a tick every 20
      {0.2, 24, 23, 30, 3},    // 23 px cover 115 units: labels every 300, 300 units are 60 px
      {0.05, 24, 23, 60, 6},   // 600 units are 30 px: a tenth of the interval
      {0.04, 24, 23, 70, 14},  // 700 units are 28 px, fewer than 30: a fifth
      {-0.2, 16, 16, 10, 2},   // the vertical ruler: 20 px lies between 16 and 30
      {-0.1, 16, 16, 30, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const RulerSpacing s = ComputeRulerSpacing(c.scale, c.threshold, c.sample);
    EXPECT_EQ(s.labelEvery, c.label);
    EXPECT_EQ(s.tickEvery, c.tick);
  }
}

class Rulers : public GlyphWindowFixture {
 protected:
  QImage Paint(CRulerBase* r, const char* name) {
    r->Invalidate();
    r->UpdateWindow();
    QImage image = r->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(TestPictureDir() + "/" + name + ".png");
    return image;
  }
  // Pixels by interface coordinates, whatever the screen's scale.
  static QRgb Px(const QImage& im, int x, int y) {
    const qreal s = im.devicePixelRatio();
    return im.pixel(int(x * s), int(y * s));
  }
  static int Height(const QImage& im) { return int(im.height() / im.devicePixelRatio()); }
  static int Width(const QImage& im) { return int(im.width() / im.devicePixelRatio()); }
  static bool Dark(const QImage& im, int x, int y) { return qGray(Px(im, x, y)) < 160; }
  static bool White(const QImage& im, int x, int y) { return Px(im, x, y) == qRgb(255, 255, 255); }
};

TEST_F(Rulers, TicksLabelsAndTheMetricsBand) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  SubOf(w)->resize(820, 600);
  QApplication::processEvents();
  w->OnCommand(ID_ZOOM_1_1);  // 1:1, the origin where the checks can see it
  SCREENMAP* map = w->view->map.get();
  map->originX = 40;
  map->originY = 250;
  QImage h = Paint(w->hRuler, "ruler_h_1to1");
  const int bottom = Height(h);
  auto x = [map](int units) { return map->ToScreenX(units); };
  // Short ticks every 10 units, a longer one at 50, label ticks at 100.
  EXPECT_TRUE(Dark(h, x(10), bottom - 3));
  EXPECT_FALSE(Dark(h, x(10), bottom - 7));
  EXPECT_TRUE(Dark(h, x(50), bottom - 7));
  EXPECT_TRUE(Dark(h, x(100), 6));
  EXPECT_FALSE(Dark(h, x(15), bottom - 3));
  // The band runs from 0 to the advance (600), tinted.
  EXPECT_EQ(Px(h, x(15), bottom - 2), qRgb(0xF5, 0xF5, 0xF0));
  EXPECT_EQ(Px(h, x(585), bottom - 2), qRgb(0xF5, 0xF5, 0xF0));
  EXPECT_TRUE(White(h, x(-15), bottom - 2));
  EXPECT_TRUE(White(h, x(615), bottom - 2));
  // Between 24 and 30 pixels per 100 units: ticks every 20 units.
  map->scaleX = 0.27;
  map->scaleY = -0.27;
  h = Paint(w->hRuler, "ruler_h_027");
  EXPECT_TRUE(Dark(h, x(20), bottom - 3));
  EXPECT_TRUE(Dark(h, x(40), bottom - 3));
  EXPECT_FALSE(Dark(h, x(10), bottom - 3));
  EXPECT_FALSE(Dark(h, x(30), bottom - 3));
  // The vertical ruler's band runs between the top and the bottom line.
  map->scaleX = 0.5;
  map->scaleY = -0.5;
  GLYPH* g = g_fontList.GetFont(font)->GetGlyph(0);
  g->metrics[0].y = 800;
  QImage v = Paint(w->vRuler, "ruler_v_band");
  auto y = [map](int units) { return map->ToScreenY(units); };
  EXPECT_EQ(Px(v, 3, y(415)), qRgb(0xF5, 0xF5, 0xF0));
  EXPECT_TRUE(White(v, 3, y(-15)));
  // A top line at 0: no band at all, and of the markers only the origin's.
  g->metrics[0].y = 400;
  const QImage top = Paint(w->vRuler, "ruler_v_top400");
  g->metrics[0].y = 0;
  v = Paint(w->vRuler, "ruler_v_noband");
  EXPECT_TRUE(White(v, 3, y(415)));
  EXPECT_TRUE(White(v, 3, y(15)));
  // The markers hang at the right edge: the top line's just above 400 in
  // the one picture, nothing of it at 0 in the other (below the baseline,
  // outside every band, both pictures are alike).
  const int right = Width(v) - 1;
  bool topMarker = false, alikeBelow = true;
  for (int x = right - 9; x <= right; x++) {
    for (int r = 1; r <= 4; r++) {
      topMarker |= Px(top, x, y(400) - r) != Px(v, x, y(400) - r);
      alikeBelow &= Px(top, x, y(0) + r) == Px(v, x, y(0) + r);
    }
  }
  EXPECT_TRUE(topMarker);
  EXPECT_TRUE(alikeBelow);
  // The origin's marker is there.
  bool origin = false;
  for (int x = right - 9; x <= right - 2; x++)
    for (int r = -3; r <= 3; r++) origin |= Dark(v, x, y(0) + r);
  EXPECT_TRUE(origin);
}

TEST_F(Rulers, WithoutAGlyphOnlyTheEdgesAndTheMenu) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  win::SendMessage(w, UM_SETGLYPH, WParam(-1), 0);
  const QImage h = Paint(w->hRuler, "ruler_h_noglyph");
  for (int y = 1; y < Height(h) - 1; y++)
    for (int x = 0; x < Width(h); x++) ASSERT_TRUE(White(h, x, y)) << x << "," << y;
  EXPECT_TRUE(Dark(h, 5, Height(h) - 1));
  // A left click does nothing.
  TOOL* before = w->CurrentTool();
  QTest::mouseClick(w->hRuler, Qt::LeftButton, {}, QPoint(30, 5));
  EXPECT_EQ(w->hRuler->pressed, 0);
  EXPECT_EQ(w->CurrentTool(), before);
  // The right button still opens "Rulers".
  QTest::mousePress(w->vRuler, Qt::RightButton, {}, QPoint(5, 30));
  QMenu* menu = WaitPopup();
  ASSERT_TRUE(menu);
  bool rulers = false;
  for (QAction* a : menu->actions()) rulers |= CommandIdOf(a) == ID_VIEW_RULERS;
  EXPECT_TRUE(rulers);
  menu->close();
}

// The whole gesture with the editor's own guide tool: pressed on the
// ruler, dragged into the view, let go there.
TEST_F(Rulers, AGuidePulledOutOfTheRulerLandsWhereTheButtonGoesUp) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  ASSERT_TRUE(FindGlyphTool(GlyphTool::HGuide));
  SubOf(w)->resize(640, 520);
  QApplication::processEvents();
  w->OnCommand(ID_ZOOM_1_1);  // 1:1
  w->view->snapFlags = 0;
  GLYPH* g = f->GetGlyph(0);
  TOOL* edit = w->CurrentTool();
  // The pointer is where the button goes down (the tool reads it there).
  QPoint pointer = w->hRuler->mapToGlobal(QPoint(120, 6));
  ScopedHooks hooks;
  hooks->glyph.cursorPos = [&pointer] { return pointer; };
  QTest::mousePress(w->hRuler, Qt::LeftButton, {}, QPoint(120, 6));
  ASSERT_TRUE(g->guides);
  ASSERT_EQ(g->guides->hGuides->count, 1);
  EXPECT_EQ(w->hRuler->pressed, 1);
  const QPoint drop(120, 150);
  for (const QPoint& at : {QPoint(120, 60), drop}) {
    pointer = w->view->mapToGlobal(at);
    QTest::mouseMove(w->view, at);
  }
  QTest::mouseRelease(w->view, Qt::LeftButton, {}, drop);
  QApplication::processEvents();
  const int y = w->view->map->ToGlyphY(w->view->BufferPos(QPointF(drop)).y());
  EXPECT_NEAR(g->guides->hGuides->At(0)->position, y, 2);
  EXPECT_EQ(g->guides->hGuides->At(0)->width, 0);
  EXPECT_EQ(w->hRuler->pressed, 0);
  EXPECT_EQ(w->CurrentTool(), edit);
  Grab(SubOf(w), "glyphwindow_guide_from_ruler");
}

// Stands in for the tools that drag a new guide, hint or guide pair: it
// keeps what the frame made it with and the view's mouse messages.
class DragStandIn : public TOOL {
 public:
  DragStandIn(CEditWnd* v, TOOL* p, const char* what, const GlyphToolArgs& a) : TOOL(v, p), what(what), args(a) {}
  void MouseMove(uint32, int x, int y) override { moves.push_back(QPoint(x, y)); }
  void LButtonUp(uint32, int x, int y) override { release = QPoint(x, y); }
  std::string what;
  GlyphToolArgs args;
  std::vector<QPoint> moves;
  QPoint release{-1, -1};
};

class RulerPresses : public Rulers {
 protected:
  void SetUp() override {
    Rulers::SetUp();
    for (auto [tool, what] : {std::pair{GlyphTool::HGuide, "hguide"}, {GlyphTool::VGuide, "vguide"},
                              {GlyphTool::HHint, "hhint"}, {GlyphTool::VHint, "vhint"},
                              {GlyphTool::GuidePair, "pair"}}) {
      saved.push_back({tool, FindGlyphTool(tool)});
      RegisterGlyphTool(tool, [what](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
        return v->PushTool(std::make_unique<DragStandIn>(v, p, what, a));
      });
    }
    hooks_->glyph.keyDown = [this](int vk) { return held.count(vk) != 0; };
  }
  void TearDown() override {
    for (auto& [tool, maker] : saved) RegisterGlyphTool(tool, maker);
    hooks_->glyph.keyDown = nullptr;
    hooks_->glyph.cursorPos = nullptr;
    g_options->toolWork[kNextHGuideSlopeSlot] = 0;
    g_options->toolWork[kNextVGuideSlopeSlot] = 0;
    Rulers::TearDown();
  }
  DragStandIn* Dragged(FGEDIT* w) { return dynamic_cast<DragStandIn*>(w->CurrentTool()); }
  // Ends the stand-in's drag as the real tools do.
  void EndDrag(FGEDIT* w, int code) {
    if (TOOL* t = w->CurrentTool()) t->Finish();
    win::SendMessage(w, UM_RULERMARKCLEAR, WParam(code), 0);
  }
  std::vector<std::pair<GlyphTool, GlyphToolMaker>> saved;
  std::set<int> held;
  ScopedHooks hooks_;
};

TEST_F(RulerPresses, GuidesAndHintsComeOutOfTheRulers) {
  const int font = AddFont();
  FONT* f = g_fontList.GetFont(font);
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  GLYPH* g = f->GetGlyph(0);
  w->OnCommand(ID_ZOOM_1_1);  // 1:1
  w->view->view.flags &= ~(VIEWXFORM::kShowGuides | VIEWXFORM::kShowHints);
  SCREENMAP* map = w->view->map.get();
  const int top = map->ToGlyphY(0), left = map->ToGlyphX(0);
  const int undo = f->undo->count;

  // A plain press: a level guide of the glyph at the view's top edge, one
  // snapshot, the guides shown, the ruler marked while its tool drags.
  QTest::mousePress(w->hRuler, Qt::LeftButton, {}, QPoint(60, 5));
  ASSERT_TRUE(g->guides);
  ASSERT_EQ(g->guides->hGuides->count, 1);
  EXPECT_EQ(g->guides->hGuides->At(0)->position, top);
  EXPECT_EQ(g->guides->hGuides->At(0)->width, 0);
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowGuides);
  EXPECT_EQ(f->undo->count, undo + 1);
  EXPECT_EQ(f->undo->entries[f->undo->FindLast(0)].kind, 1);
  DragStandIn* t = Dragged(w);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->what, "hguide");
  EXPECT_EQ(t->args.index, 0);
  EXPECT_EQ(t->args.data, g->guides.get());
  EXPECT_EQ(t->args.a, 1);
  EXPECT_EQ(w->hRuler->pressed, 1);
  const QImage marked = Paint(w->hRuler, "ruler_h_pressed");
  // The button's moves and release reach the tool in the view's pixels.
  const QPoint at(90, 12);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->hRuler->mapToGlobal(at)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->hRuler, &move);
  const QPoint inView = w->view->BufferPos(QPointF(w->view->mapFromGlobal(w->hRuler->mapToGlobal(at))));
  ASSERT_EQ(t->moves.size(), 1u);
  EXPECT_EQ(t->moves[0], inView);
  QTest::mouseRelease(w->hRuler, Qt::LeftButton, {}, at);
  EXPECT_EQ(t->release, inView);
  EndDrag(w, RULERMARK_HORIZONTAL);
  EXPECT_EQ(w->hRuler->pressed, 0);
  // While marked the ruler was drawn inverted.
  const QImage plain = Paint(w->hRuler, "ruler_h_released");
  for (int x : {3, 40, 77})
    EXPECT_EQ(Px(marked, x, Height(plain) / 2) & 0xFFFFFF, ~Px(plain, x, Height(plain) / 2) & 0xFFFFFF) << x;

  // The slope the guide tools left: the slanted guide meets the top edge
  // under the cursor. Alt pulls a level one out instead.
  g_options->toolWork[kNextHGuideSlopeSlot] = 2500;
  const QPoint cursor = w->view->mapToGlobal(QPoint(150, 40));
  hooks_->glyph.cursorPos = [cursor] { return cursor; };
  QTest::mousePress(w->hRuler, Qt::LeftButton, {}, QPoint(150, 5));
  const int cx = map->ToGlyphX(w->view->BufferPos(QPointF(150, 40)).x());
  ASSERT_EQ(g->guides->hGuides->count, 2);
  const SHINT slanted = *g->guides->hGuides->At(1);
  EXPECT_EQ(slanted.width, 2500);
  EXPECT_EQ(ScaleCoord(&slanted, cx), top);
  EndDrag(w, RULERMARK_HORIZONTAL);
  held = {VK_MENU};
  QTest::mousePress(w->hRuler, Qt::LeftButton, {}, QPoint(150, 5));
  ASSERT_EQ(g->guides->hGuides->count, 3);
  EXPECT_EQ(g->guides->hGuides->At(2)->width, 0);
  EXPECT_EQ(g->guides->hGuides->At(2)->position, top);
  EndDrag(w, RULERMARK_HORIZONTAL);
  held.clear();
  g_options->toolWork[kNextHGuideSlopeSlot] = 0;

  // Shift: a guide of the font, no snapshot of the glyph.
  const int before = f->undo->count;
  QTest::mousePress(w->hRuler, Qt::LeftButton, Qt::ShiftModifier, QPoint(60, 5));
  ASSERT_TRUE(f->guides);
  ASSERT_EQ(f->guides->hGuides->count, 1);
  EXPECT_EQ(f->guides->hGuides->At(0)->position, top);
  EXPECT_EQ(Dragged(w)->args.data, f->guides.get());
  EXPECT_EQ(f->undo->count, before);
  EXPECT_EQ(g->guides->hGuides->count, 3);
  EndDrag(w, RULERMARK_HORIZONTAL);

  // Ctrl: a hint 21 units high hanging from the top edge, the hints shown.
  QTest::mousePress(w->hRuler, Qt::LeftButton, Qt::ControlModifier, QPoint(60, 5));
  ASSERT_TRUE(g->hints);
  ASSERT_EQ(g->hints->hHints->count, 1);
  EXPECT_EQ(g->hints->hHints->At(0)->position, top - 21);
  EXPECT_EQ(g->hints->hHints->At(0)->width, 21);
  EXPECT_TRUE(w->view->view.flags & VIEWXFORM::kShowHints);
  EXPECT_EQ(Dragged(w)->what, "hhint");
  EXPECT_EQ(Dragged(w)->args.a, 1);
  EXPECT_EQ(Dragged(w)->args.b, 1);
  EndDrag(w, RULERMARK_HORIZONTAL);

  // The vertical ruler: guides and hints at the view's left edge.
  QTest::mousePress(w->vRuler, Qt::LeftButton, {}, QPoint(5, 80));
  ASSERT_EQ(g->guides->vGuides->count, 1);
  EXPECT_EQ(g->guides->vGuides->At(0)->position, left);
  EXPECT_EQ(Dragged(w)->what, "vguide");
  EXPECT_EQ(w->vRuler->pressed, 1);
  EndDrag(w, RULERMARK_VERTICAL);
  EXPECT_EQ(w->vRuler->pressed, 0);
  QTest::mousePress(w->vRuler, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 80));
  ASSERT_EQ(g->hints->vHints->count, 1);
  EXPECT_EQ(g->hints->vHints->At(0)->position, left - 21);
  EXPECT_EQ(Dragged(w)->args.a, 0);
  EndDrag(w, RULERMARK_VERTICAL);

  // The corner box: the guide pair on the glyph's guides.
  QTest::mousePress(w->corner, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(Dragged(w)->what, "pair");
  EXPECT_EQ(Dragged(w)->args.data, g->guides.get());
  EXPECT_EQ(w->corner->pressed, 1);
  EndDrag(w, RULERMARK_CORNER);
  EXPECT_EQ(w->corner->pressed, 0);

  // Without the tool a press makes nothing and leaves no mark.
  RegisterGlyphTool(GlyphTool::HGuide, {});
  TOOL* current = w->CurrentTool();
  QTest::mousePress(w->hRuler, Qt::LeftButton, {}, QPoint(60, 5));
  EXPECT_EQ(w->hRuler->pressed, 0);
  EXPECT_EQ(g->guides->hGuides->count, 3);
  EXPECT_EQ(w->CurrentTool(), current);
}

}  // namespace
