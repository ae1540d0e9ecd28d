// The rulers painted offscreen: tick and label spacing by zoom, the tinted
// metrics band, the vertical ruler without a top line, the bare rulers of a
// window without a glyph and their menu.
#include <QMenu>

#include "app/test_app.h"
#include "glyphwindow/rulers.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"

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
  w->OnCommand(33654);  // 1:1, the origin where the checks can see it
  SCREENMAP* map = w->view->map;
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
  // A top line at 0: no band at all.
  g->metrics[0].y = 0;
  v = Paint(w->vRuler, "ruler_v_noband");
  EXPECT_TRUE(White(v, 3, y(415)));
  EXPECT_TRUE(White(v, 3, y(15)));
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
  for (QAction* a : menu->actions()) rulers |= CommandIdOf(a) == 33335;
  EXPECT_TRUE(rulers);
  menu->close();
}

}  // namespace
