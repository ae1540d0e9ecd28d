// Reference lines, overlays and the paint order of the glyph painter,
// probed where their geometry puts them; XOR overlays drawn twice.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <set>

#include "app/test_app.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/glyphparts_fixture.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/weightvector.h"
#include "render/grayraster.h"
#include "render/markcolour.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "tests/outline/font_outlines.h"
#include "tests/render/glyphpainter_scene.h"
#include "tests/support/system_files.h"

using fixture::AddNode;

namespace {

using namespace painter_test;

class GlyphLayers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedOptions.reset(std::make_unique<OPTIONS>());
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedPaintResources.reset();
    g_ownedOptions.reset();
  }
  void SetUp() override {
    *g_options = OPTIONS();
    g_options->EditSmoothOutline = 0;
  }
};

// The columns of row y that are not white.
std::set<int> InkedColumns(const QImage& img, int y) {
  std::set<int> xs;
  for (int x = 0; x < img.width(); x++)
    if (Rgb(img, x, y) != 0xFFFFFF) xs.insert(x);
  return xs;
}

TEST_F(GlyphLayers, GridStepsGrowToTenPixels) {
  GLYPH g(1);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  {  // step 100 at scale 0.05: every 200 units, 10 pixels
    Scene s(100, 40, 0.05);
    s.view.flags = VIEWXFORM::kShowGrid;
    painter.DrawGrid(&s.view, &s.canvas, s.rect);
    // Vertical lines are dotted: look at two rows.
    std::set<int> xs = InkedColumns(s.img, 1);
    for (int x : InkedColumns(s.img, 2)) xs.insert(x);
    std::set<int> expected;
    for (int x = 0; x < 100; x += 10) expected.insert(x);
    std::set<int> vertical;
    for (int x : xs)
      if (Rgb(s.img, x, 5) != 0xFFFFFF || Rgb(s.img, x, 6) != 0xFFFFFF) vertical.insert(x);
    EXPECT_EQ(vertical, expected);
  }
  {  // at scale 1.0 every 100 units
    Scene s(250, 40, 1.0);
    s.view.flags = VIEWXFORM::kShowGrid;
    painter.DrawGrid(&s.view, &s.canvas, s.rect);
    std::set<int> vertical;
    for (int x = 0; x < 250; x++)
      if (Rgb(s.img, x, 5) != 0xFFFFFF || Rgb(s.img, x, 6) != 0xFFFFFF) vertical.insert(x);
    EXPECT_EQ(vertical, (std::set<int>{0, 100, 200}));
  }
  {  // a scale so small that the enlarged step would wrap a 16-bit value
    Scene s(100, 40, 0.00001);
    s.view.flags = VIEWXFORM::kShowGrid;
    s.view.gridX = s.view.gridY = 30000;
    painter.DrawGrid(&s.view, &s.canvas, s.rect);  // must not divide by 0
    SUCCEED();
  }
  Scene off(50, 50, 1.0);
  painter.DrawGrid(&off.view, &off.canvas, off.rect);  // flag off
  EXPECT_TRUE(InkedColumns(off.img, 10).empty());
}

TEST_F(GlyphLayers, XorHighlightsDrawnTwiceLeaveTheViewUnchanged) {
  GLYPH g(2);
  AddNode(g, nMOVE, {P(20, 20), P(40, 40)});
  AddNode(g, nLINE, {P(80, 20), P(120, 40)});
  AddNode(g, nLINE, {P(80, 80), P(120, 120)});
  g.hints = std::make_unique<GLYPHHINTS>(2);
  SHINT h[2] = {{30, 20}, {50, 40}};
  g.hints->hHints->Append(h, 1);
  g.hints->vHints->Append(h, 1);
  g.guides = std::make_unique<GLYPHGUIDES>(2);
  SHINT guide[2] = {{60, 0}, {100, 0}};
  SHINT slanted[2] = {{60, 1000}, {100, 1000}};
  g.guides->hGuides->Append(guide, 1);
  g.guides->vGuides->Append(slanted, 1);
  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = wv.y[0] = 0.5;
  wv.x[1] = wv.y[1] = 0.5;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s(160, 160, 1.0);
  s.view.master = -1;
  s.view.weights = &wv;
  s.canvas.FillSolid(s.rect, 0x336699);
  for (int y = 0; y < 160; y += 3) s.canvas.FillSolid(GRECT{0, y, 160, y + 1}, 0x00FF80);
  const QImage before = s.img.copy();
  struct Kind {
    int kind, index;
  } kinds[] = {{GLYPH::kActiveNode, 1},
               {GLYPH::kActiveGuideH, 0},
               {GLYPH::kActiveGuideV, 0},
               {GLYPH::kActiveHintH, 0},
               {GLYPH::kActiveHintV, 0}};
  for (const Kind& k : kinds) {
    g.activeItemKind = int16(k.kind);
    g.activeItem = k.index;
    painter.DrawHighlightItem(&s.view, &s.canvas, s.rect);
    EXPECT_NE(s.img, before) << k.kind;
    if (k.kind == GLYPH::kActiveHintH) {
      // The blended hint: 40 .. 70, the band's lines one outside.
      EXPECT_NE(Rgb(s.img, 50, s.map.ToScreenY(40) + 1), Rgb(before, 50, s.map.ToScreenY(40) + 1));
      EXPECT_NE(Rgb(s.img, 50, s.map.ToScreenY(70) - 1), Rgb(before, 50, s.map.ToScreenY(70) - 1));
    }
    if (k.kind == GLYPH::kActiveGuideH) {  // the blended guide at 80: lines at 79 and 81 on screen
      const int y = s.map.ToScreenY(80);
      EXPECT_NE(Rgb(s.img, 50, y - 1), Rgb(before, 50, y - 1));
      EXPECT_NE(Rgb(s.img, 50, y + 1), Rgb(before, 50, y + 1));
      EXPECT_EQ(Rgb(s.img, 50, y), Rgb(before, 50, y));
    }
    painter.DrawHighlightItem(&s.view, &s.canvas, s.rect);
    EXPECT_EQ(s.img, before) << k.kind;
  }
}

TEST_F(GlyphLayers, StartPointsDirectionsAndNoteMark) {
  GLYPH g(1);
  AddBox(g, 20, 20, 60, 60);
  AddBox(g, 80, 20, 120, 60);
  AddBox(g, 20, 90, 60, 130, nOPEN);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s(160, 160, 1.0);
  painter.DrawStartPoints(&s.view, &s.canvas, 0);
  // Each contour's number label stands above and right of its start.
  for (auto [x, y] : {std::pair{20, 20}, {80, 20}, {20, 90}}) {
    const int sx = s.map.ToScreenX(x), sy = s.map.ToScreenY(y);
    const QImage label = s.img.copy(sx + 8, sy - 18, 15, 10);
    int yellow = 0;
    for (int j = 0; j < label.height(); j++)
      for (int i = 0; i < label.width(); i++) yellow += Rgb(label, i, j) == 0xFFFF80;
    EXPECT_GT(yellow, 20) << x << "," << y;
    EXPECT_NE(Rgb(s.img, sx + 4, sy), 0xFFFFFFu);  // the ring in pen 2
  }

  // Directions: the open contour has no closing segment.
  Scene d(160, 160, 1.0);
  painter.DrawDirections(&d.view, &d.canvas, nullptr);
  EXPECT_NE(Rgb(d.img, d.map.ToScreenX(20), d.map.ToScreenY(40)), 0xFFFFFFu);   // closed
  EXPECT_EQ(Rgb(d.img, d.map.ToScreenX(20), d.map.ToScreenY(110)), 0xFFFFFFu);  // open

  // The note icon is held inside the given bounds.
  g.SetNote("x");
  Scene n(40, 40, 1.0);
  GRECT cell{0, 0, 30, 30};
  GLYPH_PAINTER::DrawNoteMark(&n.canvas, &g, &cell, GPOINT{30, 30});
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++)
      if (Rgb(n.img, x, y) != 0xFFFFFF) (x < 30 && y < 30 ? inside : outside)++;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  g.SetNote(nullptr);
}

TEST_F(GlyphLayers, MaskAnchorsAndCarets) {
  GLYPH g(1);
  AddBox(g, 0, 0, 10, 10);
  g.mask = std::make_unique<CONTOUR>(1);
  AddBox(*g.mask, 20, 20, 60, 60);
  AddBox(*g.mask, 80, 20, 120, 60);
  AddBox(*g.mask, 20, 90, 60, 130);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s(160, 160, 1.0);
  s.view.flags = VIEWXFORM::kShowMask;
  painter.DrawMask(&s.view, &s.canvas);
  // Each start gets its number below and right of it: digit pixels there.
  for (auto [x, y] : {std::pair{20, 20}, {80, 20}, {20, 90}}) {
    const int sx = s.map.ToScreenX(x), sy = s.map.ToScreenY(y);
    int inked = 0;
    for (int j = 0; j < 5; j++)
      for (int i = 0; i < 4; i++) inked += Rgb(s.img, sx + 3 + i, sy + 3 + j) != 0xFFFFFF;
    EXPECT_GT(inked, 2) << x;
  }
  // The mask outline itself in pen 19.
  EXPECT_NE(Rgb(s.img, s.map.ToScreenX(40), s.map.ToScreenY(60)), 0xFFFFFFu);
  Scene none(160, 160, 1.0);
  painter.DrawMask(&none.view, &none.canvas);  // flag off
  EXPECT_TRUE(InkedColumns(none.img, none.map.ToScreenY(60)).empty());

  // Anchors: an unnamed one is its 11 x 11 icon only; carets are lines.
  g.anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  anchor.x.value = 50;
  anchor.y.value = 50;
  g.anchors->anchors.push_back(anchor);
  MMCOORD caret;
  caret.value = 100;
  g.anchors->carets.push_back(caret);
  Scene a(160, 160, 1.0);
  a.view.flags = VIEWXFORM::kShowAnchors | VIEWXFORM::kPrinting;
  painter.DrawAnchors(&a.view, &a.canvas, a.rect);
  const int ax = a.map.ToScreenX(50), ay = a.map.ToScreenY(50);
  int inside = 0, outside = 0;
  for (int y = 0; y < 160; y++)
    for (int x = 0; x < 160; x++)
      if (Rgb(a.img, x, y) != 0xFFFFFF)
        (std::abs(x - ax) <= 5 && std::abs(y - ay) <= 5 ? inside : outside)++;
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  painter.DrawCarets(&a.view, &a.canvas, nullptr, a.rect);
  EXPECT_NE(Rgb(a.img, a.map.ToScreenX(100), 150), 0xFFFFFFu);
}

// A cubic after a quadratic control point starts at that point: every
// stroke of the outline draws the line to it first, the outline itself, its
// mask, the direction arrows and a node range alike.
TEST_F(GlyphLayers, ACubicAfterAControlPointStartsThereInEveryStroke) {
  auto contour = [](CONTOUR& c) {
    fixture::AddNode(c, nMOVE, {P(20, 20)});
    fixture::AddNode(c, nOFF, {P(100, 20)});
    fixture::AddCurve(c, P(20, 60), P(100, 100), P(20, 100));
  };
  GLYPH g(1);
  contour(g);
  g.mask = std::make_unique<CONTOUR>(1);
  contour(*g.mask);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  HPEN black = CreatePen(PS_SOLID, 1, 0);
  const struct {
    const char* stroke;
    std::function<void(GLYPH_PAINTER&, Scene&)> draw;
  } kStrokes[] = {
      {"outline", [&](GLYPH_PAINTER& p, Scene& s) { p.StrokeOutline(&s.view, &s.canvas, &g, black, black, black); }},
      {"mask",
       [](GLYPH_PAINTER& p, Scene& s) {
         s.view.flags = VIEWXFORM::kShowMask;
         p.DrawMask(&s.view, &s.canvas);
       }},
      {"directions", [&](GLYPH_PAINTER& p, Scene& s) { p.DrawDirections(&s.view, &s.canvas, black); }},
      {"node range", [&](GLYPH_PAINTER& p, Scene& s) { p.DrawNodeRange(&s.view, &s.canvas, 0, 2, black); }},
  };
  for (const auto& k : kStrokes) {
    Scene s(160, 160, 1.0);
    k.draw(painter, s);
    // On the line from the start to the control point, away from the cubic
    // and from the closing line.
    for (int x : {40, 60, 80}) EXPECT_FALSE(White(s.img, s.X(x), s.Y(20))) << k.stroke << " at " << x;
  }
  win::DeleteObject(black);
}

TEST_F(GlyphLayers, MarkColoursComeFromOneHlsHelper) {
  EXPECT_EQ(HlsToRgb(0.0, 0.5, 1.0), 0x0000FFu);         // red
  EXPECT_EQ(HlsToRgb(1.0 / 3, 0.5, 1.0), 0x00FF00u);     // green
  EXPECT_EQ(HlsToRgb(2.0 / 3, 0.5, 1.0), 0xFF0000u);     // blue
  EXPECT_EQ(HlsToRgb(0.3, 0.25, 0.0), 0x404040u);        // grey
  EXPECT_EQ(MarkColour(300, 0.5, 1.0), HlsToRgb(1.0, 0.5, 1.0));  // hue capped at 1
}

// A real glyph, through the whole paint order: nodes, control vectors,
// metrics, hints and the anti-aliased fill. The picture is saved for a
// look; the probes check where the layers must be.
TEST_F(GlyphLayers, ComposedViewOfARealGlyph) {
  const auto dumps = font_outlines::Dump(sysfiles::kDejaVuSans);
  const font_outlines::GLYPHDUMP* a = nullptr;
  for (const auto& d : dumps)
    if (d.name == "a") a = &d;
  ASSERT_NE(a, nullptr);
  GLYPH g(1);
  font_outlines::Build(a->nodes, g);
  g.metrics[0].x = 1255;
  g.hints = std::make_unique<GLYPHHINTS>(1);
  SHINT stem = {0, 1120};
  g.hints->vHints->Append(&stem, 1);
  SHINT bar = {-29, 1147};
  g.hints->hHints->Append(&bar, 1);
  g_options->EditSmoothOutline = 1;

  QImage window(400, 400, QImage::Format_RGB32);
  window.fill(0xFF808080u);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {0, 0, 400, 400};
  c.BeginBuffer();
  SCREENMAP map{60, 320, 0.22, -0.22};
  VIEWXFORM v;
  v.map = &map;
  v.viewRect.Set(0, 0, 400, 400);
  v.flags = VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls | VIEWXFORM::kPreviewFill |
            VIEWXFORM::kShowMetrics | VIEWXFORM::kShowHints | VIEWXFORM::kShowGrid;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  GLYPH_PAINTER::PAINT_RULES rules;
  rules.smoothFillWhenSmoothOutline = true;
  painter.PaintGlyphView(&v, &c, nullptr, GRECT{0, 0, 400, 400}, 0.0, rules);
  c.EndBuffer();
  window.save(QString::fromStdString(font_outlines::BuildDir() + "/painter_dejavu_a.png"));

  // The fill: a pixel inside the bowl's stroke is dark grey (the fill in
  // black under the light smooth outline); the counter and outside are not.
  IPOINT ink;
  v.MapPointInt(&ink, 1000, 500);  // inside the stem
  EXPECT_LT(qGray(window.pixel(ink.x, ink.y)), 60);
  // Metrics: the advance line at 1255 units.
  EXPECT_NE(Rgb(window, map.ToScreenX(1255), 200), 0xFFFFFFu);
  EXPECT_EQ(Rgb(window, map.ToScreenX(1255) + 3, 200), 0xFFFFFFu);
  // Node markers at every on-curve point: not white there.
  for (const NODE* n = reinterpret_cast<const NODE*>(g.data); n && n < reinterpret_cast<const NODE*>(g.data + g.used); n = n->Next(1)) {
    IPOINT p;
    v.MapPointInt(&p, n->Points()[0].x, n->Points()[0].y);
    int marked = 0;
    for (int y = -3; y <= 3; y++)
      for (int x = -3; x <= 3; x++) marked += Rgb(window, p.x + x, p.y + y) != 0xFFFFFF;
    EXPECT_GT(marked, 8);
  }
}

}  // namespace
