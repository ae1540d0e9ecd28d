// A buffered widget paints a glyph of a URW Type 1 font and of DejaVu Sans,
// both read by our own readers, through the glyph view's paint order with
// every layer on; the window's grab shows what the layers' geometry puts
// where. The pictures are saved beside the build for a look.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

#include "app/test_app.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/weightvector.h"
#include "model/screenmap.h"
#include "render/grayraster.h"
#include "render/markcolour.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdiwindow.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "support/grab.h"
#include "tests/render/glyphpainter_scene.h"
#include "tests/support/system_files.h"

namespace {

using namespace painter_test;

constexpr int kSize = 480;

// The glyph view's paint through the painter, as the glyph window does it.
class GlyphWidget : public GdiWindow {
 public:
  const FONT* font = nullptr;
  GLYPH_PAINTER painter;
  SCREENMAP map{0, 0, 1.0, -1.0};
  WEIGHTVECTOR weights;
  VIEWXFORM view;
  GLYPH_PAINTER::PAINT_RULES rules;
  int paints = 0;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override {
    paints++;
    CANVAS canvas;
    canvas.paint = ps;
    canvas.BeginBuffer();
    const QSize size = ClientSize();
    view.viewRect.Set(0, 0, size.width(), size.height());
    painter.PaintGlyphView(&view, &canvas, font, GRECT{0, 0, size.width(), size.height()}, 0.0,
                           rules);
    canvas.EndBuffer();
  }
};

class GlyphPainterWidget : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedOptions.reset(std::make_unique<OPTIONS>());
    g_options->SetDefaults();
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedPaintResources.reset();
    g_ownedOptions.reset();
  }
};

// What accompanies the glyph in the view, placed from its own metrics.
void Decorate(FONT* font, GLYPH* g) {
  const int upm = font->info.upm;
  const int adv = g->metrics[0].x;
  g->vsb[0] = int16(-upm * 3 / 16);  // off the grid's lines
  if (!g->guides) g->guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide{int16(upm * 3 / 4), 800};
  g->guides->hGuides->Append(&guide, 1);
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  g->anchors->Clear();
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = adv / 2;
  a.y.value = upm * 17 / 20;
  a.mark = 100;
  std::snprintf(a.name, sizeof a.name, "top");
  g->anchors->anchors.push_back(a);
  g->mask = std::make_unique<CONTOUR>(1);
  AddBox(*g->mask, adv / 8, -upm / 10, adv * 7 / 8, -upm / 20);
  uint8* bits = g->image.Create(16, 16);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      if ((x + y) % 4 == 0) bits[y * g->image.rowBytes + x / 8] &= uint8(~(0x80 >> (x % 8)));
  g->imageRect.xmin = int16(-upm / 4), g->imageRect.ymin = int16(-upm / 4);
  g->imageRect.xmax = 0, g->imageRect.ymax = 0;
  g->mark = 170;
  font->templateOutline = std::make_unique<CONTOUR>(1);
  AddBox(*font->templateOutline, 0, 0, adv, upm * 7 / 10);
}

struct Probe {
  QImage img;
  int scale = 1;
  uint32 At(int x, int y) const { return img.pixel(x * scale, y * scale) & 0xFFFFFF; }
  int InRow(int y, int x0, int x1, uint32 colour) const {
    int n = 0;
    for (int x = x0; x < x1; x++) n += At(x, y) == colour;
    return n;
  }
  int NonWhiteIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) n += At(x, y) != 0xFFFFFF;
    return n;
  }
};

void PaintAndProbe(const std::string& path, const char* glyphName, const char* picture) {
  SCOPED_TRACE(path);
  FONTLIST list;
  list.interactive = 0;
  int error = 0;
  std::unique_ptr<FONT> font(list.ReadFontFile(path.c_str(), &error));
  ASSERT_TRUE(font) << error;
  int32 index = -1;
  ASSERT_TRUE(font->FindGlyph(glyphName, &index, false));
  GLYPH* g = font->GetGlyph(index);
  ASSERT_GT(g->count, 0);
  Decorate(font.get(), g);
  const int upm = font->info.upm;

  GlyphWidget w;
  w.font = font.get();
  w.painter.SetGlyph(g);
  const double scale = 300.0 / upm;
  w.map = SCREENMAP{90, 340, scale, -scale};
  w.weights.Init(1);
  w.view.map = &w.map;
  w.view.weights = &w.weights;
  w.view.flags = VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls |
                 VIEWXFORM::kShowConnections | VIEWXFORM::kSelectionColors |
                 VIEWXFORM::kShowBackground | VIEWXFORM::kPreviewFill | VIEWXFORM::kShowMetrics |
                 VIEWXFORM::kShowVerticalMetrics | VIEWXFORM::kShowTemplate |
                 VIEWXFORM::kShowHints | VIEWXFORM::kShowGuides | VIEWXFORM::kShowGrid |
                 VIEWXFORM::kShowMask | VIEWXFORM::kShowZones | VIEWXFORM::kShowVettoscan |
                 VIEWXFORM::kShowAnchors | VIEWXFORM::kClosepathMarks;
  w.rules.iconForTrueTypeData = true;
  w.rules.smoothFillWhenSmoothOutline = true;
  w.resize(kSize, kSize);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.UpdateWindow();
  ASSERT_GT(w.paints, 0);

  Probe p;
  p.scale = RequestedTestScale();
  p.img = GrabDevicePixels(&w);
  ASSERT_EQ(p.img.width(), kSize * p.scale);
  p.img.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/" + picture));
  // The screen shows the back buffer the painter drew, pixel for pixel.
  EXPECT_EQ(p.img, AtDeviceScale(w.BackBuffer(), p.scale));

  const VIEWXFORM& v = w.view;
  // The fill: black inside the glyph's stem, found on the outline's own
  // nodes (the middle of the first line segment's inner side is not
  // reliable), so look for a dark pixel near the glyph's middle row.
  SRECT box;
  g->GetBounds(0, &box, nullptr, 0.0);
  int dark = 0;
  for (int y = v.MapY(box.ymax); y <= v.MapY(box.ymin); y++)
    for (int x = v.MapX(box.xmin); x <= v.MapX(box.xmax); x++) dark += p.At(x, y) == 0;
  EXPECT_GT(dark, 500);
  // Node markers on every on-curve point.
  for (int i = 0; i < g->count; i++) {
    const SPOINT q = g->GetNode(i)->Point(0, 0, 1);
    const int x = v.MapX(q.x), y = v.MapY(q.y);
    EXPECT_GT(p.NonWhiteIn(x - 3, y - 3, x + 4, y + 4), 8) << i;
  }
  // Vertical metrics: dotted lines across the view (zone edges and hints
  // may lie on them) with their letter tags at the left.
  const MASTER_INFO& m = font->masterSet.masters[0];
  for (int value : {m.x_height, m.ascender, m.descender, m.cap_height}) {
    const int y = v.MapY(value);
    if (y < 6 || y >= kSize - 6) continue;
    EXPECT_GT(p.NonWhiteIn(0, y, kSize, y + 1), kSize / 2) << value;
    EXPECT_GT(p.NonWhiteIn(1, y - 4, 10, y + 5), 50) << value;
  }
  // Zones: the checker band between the edges of the x-height zone.
  if (font->info.blue_values_num >= 4) {
    const int y0 = v.MapY(m.blue_values[3]), y1 = v.MapY(m.blue_values[2]);
    ASSERT_GT(y1 - y0, 2);
    int checker = 0;
    for (int y = y0 + 1; y < y1; y++) checker += p.InRow(y, kSize - 60, kSize, Shown(0xFFE0E0));
    EXPECT_GT(checker, 20 * (y1 - y0 - 1)) << m.blue_values[2] << ".." << m.blue_values[3];
  }
  const int advance = v.MapX(g->metrics[0].x);
  int advanceInk = 0;
  for (int y = 0; y < kSize; y++) advanceInk += p.At(advance, y) != 0xFFFFFF;
  EXPECT_GT(advanceInk, kSize / 2);
  // The hints the font gave the glyph (Type 1), as lines across the view.
  if (g->hints && g->hints->hHints->count > 0) {
    const SHINT h = g->hints->hHints->items[0];
    EXPECT_GT(p.NonWhiteIn(0, v.MapY(h.position), kSize, v.MapY(h.position) + 1), kSize / 3);
  }
  // The em box frame (the option on) and the mark swatch at the corner.
  const int emTop = v.MapY(upm + g->vsb[0]), emBottom = v.MapY(g->vsb[0]);
  EXPECT_GT(p.InRow(emTop, v.MapX(0), v.MapX(upm), Shown(0xC8C8C8)), 100);
  // The em box's bottom is the vertical offset, where the metrics layer
  // draws its dashed line over the frame.
  EXPECT_GT(p.InRow(emBottom, v.MapX(0), v.MapX(upm), Shown(0x8C8C8C)), 100);
  EXPECT_GT(p.InRow(emBottom, v.MapX(0), v.MapX(upm), Shown(0xC8C8C8)), 20);
  EXPECT_EQ(p.At(kSize - 5, kSize - 5), Shown(MarkColour(170, 0.5, 1.0)));
  // The anchor's icon and its label to the right of it.
  IPOINT an;
  v.MapPointInt(&an, g->anchors->anchors[0].x.value, g->anchors->anchors[0].y.value);
  EXPECT_GT(p.NonWhiteIn(an.x - 5, an.y - 5, an.x + 6, an.y + 6), 15);
  EXPECT_GT(p.NonWhiteIn(an.x + 6, an.y + 6, an.x + 25, an.y + 18), 10);
  // The background picture in its colour at the lower left.
  int background = 0;
  for (int y = v.MapY(0); y < v.MapY(-upm / 4); y++)
    for (int x = v.MapX(-upm / 4); x < v.MapX(0); x++)
      background += p.At(x, y) == Shown(COLORREF(g_options->ColorBitmap) & 0xFFFFFF);
  EXPECT_GT(background, 30);
  // The (3, 3) icon only for a glyph with TrueType hinting data.
  const bool tt = g->ttData || g->ttProgramLength > 0;
  EXPECT_EQ(p.NonWhiteIn(3, 3, 15, 13) > 60, tt);
}

TEST_F(GlyphPainterWidget, TheWholePaintOrderOnRealGlyphs) {
  g_options->EditSmoothOutline = 1;
  g_options->PaintJapanese = 1;
  PaintAndProbe(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb), "a",
                "painter_widget_nimbus_a.png");
  PaintAndProbe(sysfiles::kDejaVuSans, "g", "painter_widget_dejavu_g.png");
  g_options->EditSmoothOutline = 0;
  PaintAndProbe(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb), "B",
                "painter_widget_nimbus_B_plain.png");
}

}  // namespace
