// The glyph painter's font layers (vertical metrics, zones, em box,
// template), hint links, background picture, check marks, node ranges, the
// echo, the remaining highlight kinds and the paint order's two rules,
// probed where their geometry puts them.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <set>

#include "app/test_app.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/glyphparts_fixture.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/weightvector.h"
#include "model/screenmap.h"
#include "render/grayraster.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "tests/render/glyphpainter_scene.h"

using fixture::AddNode;

namespace {

using namespace painter_test;

class GlyphCompanions : public ::testing::Test {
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
    g_options->SetDefaults();
    g_options->EditSmoothOutline = 0;
  }
};

// Pixels of row y (columns x0..x1-1) that are not white.
int InkInRow(const QImage& img, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; x++) n += !White(img, x, y);
  return n;
}
int InkInBox(const QImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); y++)
    for (int x = std::max(0, x0); x < std::min(img.width(), x1); x++) n += !White(img, x, y);
  return n;
}

// A curve node of a two-master outline: end, first and second control
// point of master 0, then of master 1.
void AddCurve2(CONTOUR& c, std::initializer_list<SPOINT> points) {
  alignas(4) uint8 buf[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nCURVE;
  const SPOINT* p = points.begin();
  for (int m = 0; m < 2; m++)
    for (int j = 0; j < 3; j++) n->Point(j, m, 2) = *p++;
  c.AppendNodeRecord(n);
}

WEIGHTVECTOR Even(int masters) {
  WEIGHTVECTOR wv;
  wv.Init(masters);
  for (int i = 0; i < masters; i++) wv.x[i] = wv.y[i] = 1.0 / masters;
  return wv;
}

TEST_F(GlyphCompanions, VerticalMetricsOfTheShownMasterOrTheBlend) {
  FONT font(false);
  font.measureDistance = 0;
  MASTER_INFO& m0 = font.masterSet.masters[0];
  MASTER_INFO& m1 = font.masterSet.masters[1];
  m0.x_height = 500, m0.ascender = 700, m0.descender = -200, m0.cap_height = 650;
  m1.x_height = 540, m1.ascender = 760, m1.descender = -260, m1.cap_height = 690;
  GLYPH g(2);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  const WEIGHTVECTOR wv = Even(2);
  struct Case {
    int master;
    int x, a, d, c;
  } cases[] = {{0, 500, 700, -200, 650}, {1, 540, 760, -260, 690}, {-1, 520, 730, -230, 670}};
  for (const Case& k : cases) {
    Scene s(200, 130, 0.1, 0, 100);
    s.view.master = k.master;
    s.view.weights = &wv;
    s.view.flags = VIEWXFORM::kShowVerticalMetrics | VIEWXFORM::kPrinting;
    painter.DrawVerticalMetrics(&s.view, &s.canvas, &font, s.rect);
    for (int v : {k.x, k.a, k.d, k.c}) {
      // A dotted line in the option's colour across the whole view.
      const int y = s.Y(v);
      EXPECT_GT(InkInRow(s.img, y, 0, 200), 80) << k.master << " " << v;
      int coloured = 0;
      for (int x = 0; x < 200; x++)
        coloured += Rgb(s.img, x, y) == Shown(COLORREF(g_options->ColorVMetrics) & 0xFFFFFF);
      EXPECT_GT(coloured, 80) << k.master << " " << v;
    }
    // Nothing between the lines.
    EXPECT_EQ(InkInRow(s.img, s.Y(600), 0, 200), 0) << k.master;
  }
  // Labels (the X, A, D, C icons) only when not printing; the
  // measurement height adds a line.
  font.measureDistance = 300;
  Scene a(200, 130, 0.1, 0, 100), b(200, 130, 0.1, 0, 100);
  a.view.flags = VIEWXFORM::kShowVerticalMetrics;
  b.view.flags = VIEWXFORM::kShowVerticalMetrics | VIEWXFORM::kPrinting;
  painter.DrawVerticalMetrics(&a.view, &a.canvas, &font, a.rect);
  painter.DrawVerticalMetrics(&b.view, &b.canvas, &font, b.rect);
  EXPECT_NE(a.img.copy(0, 0, 12, 130), b.img.copy(0, 0, 12, 130));
  EXPECT_EQ(a.img.copy(12, 0, 188, 130), b.img.copy(12, 0, 188, 130));
  EXPECT_GT(InkInRow(b.img, b.Y(300), 0, 200), 80);
  Scene off(200, 130, 0.1, 0, 100);
  painter.DrawVerticalMetrics(&off.view, &off.canvas, &font, off.rect);
  EXPECT_EQ(NonWhite(off.img), 0);
}

TEST_F(GlyphCompanions, ZonesAsBandsLabelledWhenTallEnough) {
  FONT font(false);
  font.info.blue_values_num = 4;
  font.info.other_blues_num = 2;
  MASTER_INFO& m0 = font.masterSet.masters[0];
  MASTER_INFO& m1 = font.masterSet.masters[1];
  const int32 b0[4] = {-20, 0, 500, 520}, b1[4] = {-40, 0, 560, 600};
  std::copy(b0, b0 + 4, m0.blue_values);
  std::copy(b1, b1 + 4, m1.blue_values);
  m0.other_blues[0] = -250, m0.other_blues[1] = -220;
  m1.other_blues[0] = -250, m1.other_blues[1] = -220;
  GLYPH g(2);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  auto paint = [&](int master, const WEIGHTVECTOR* wv, uint32 flags) {
    auto s = std::make_unique<Scene>(120, 460, 0.5, 0, 320);
    s->view.master = master;
    s->view.weights = wv;
    s->view.flags = VIEWXFORM::kShowZones | flags;
    painter.DrawZones(&s->view, &s->canvas, &font, s->rect);
    return s;
  };
  // Master 0: bands -20..0 and 500..520 (10 pixels), other blues
  // -250..-220 (15 pixels): all under 21 pixels, so no labels.
  auto plain = paint(0, nullptr, 0), printed = paint(0, nullptr, VIEWXFORM::kPrinting);
  EXPECT_EQ(plain->img, printed->img);
  const Scene& s = *plain;
  for (int v : {-10, 510, -235}) EXPECT_GT(InkInRow(s.img, s.Y(v), 0, 120), 40) << v;
  for (int v : {-20, 0, 500, 520, -250, -220})  // solid edges
    EXPECT_EQ(InkInRow(s.img, s.Y(v), 0, 120), 120) << v;
  EXPECT_EQ(InkInRow(s.img, s.Y(300), 0, 120), 0);
  // Master 1's top zone 560..600 is 20 pixels high... still no labels;
  // the blend of both masters is (-30..0, 530..560) and the other blues.
  const WEIGHTVECTOR wv = Even(2);
  auto blend = paint(-1, &wv, VIEWXFORM::kPrinting);
  EXPECT_EQ(InkInRow(blend->img, blend->Y(530), 0, 120), 120);
  EXPECT_EQ(InkInRow(blend->img, blend->Y(560), 0, 120), 120);
  EXPECT_EQ(InkInRow(blend->img, blend->Y(520), 0, 120), 0);
  // Taller than 20 pixels: labelled unless printing.
  m0.blue_values[3] = 560;  // 500..560 = 30 pixels
  auto tall = paint(0, nullptr, 0), tallPrinted = paint(0, nullptr, VIEWXFORM::kPrinting);
  EXPECT_NE(tall->img, tallPrinted->img);
  Scene off(120, 460, 0.5, 0, 320);
  painter.DrawZones(&off.view, &off.canvas, &font, off.rect);
  EXPECT_EQ(NonWhite(off.img), 0);
}

TEST_F(GlyphCompanions, EmBoxAboveTheVerticalOffset) {
  GLYPH g(1);
  g.vsb[0] = -120;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s(160, 160, 0.1, 20, 140);
  s.view.flags = VIEWXFORM::kShowMetrics;
  painter.DrawEmBox(&s.view, &s.canvas, s.rect, 1000);
  const int l = s.X(0), r = s.X(1000), t = s.Y(880), b = s.Y(-120);
  const uint32 frame = Shown(0xC8C8C8), centre = Shown(0xD2D2D2);
  // The frame in brush 11 on all four sides.
  EXPECT_EQ(Rgb(s.img, l + 30, t), frame);
  EXPECT_EQ(Rgb(s.img, l + 30, b), frame);
  EXPECT_EQ(Rgb(s.img, l, t + 30), frame);
  EXPECT_EQ(Rgb(s.img, r, t + 30), frame);
  // The centre lines within the box in pen 30, the dotted ones beyond it.
  EXPECT_EQ(Rgb(s.img, (l + r) / 2, t + 5), centre);
  EXPECT_EQ(Rgb(s.img, l + 5, (t + b) / 2), centre);
  EXPECT_GT(InkInRow(s.img, t, r + 2, 160), 5);
  EXPECT_GT(InkInRow(s.img, (t + b) / 2, r + 2, 160), 5);
  // The inscribed circle: a sixth in from each side on the centre lines.
  EXPECT_EQ(Rgb(s.img, (l + r) / 2 + 1, t + (b - t) / 6), centre);
  EXPECT_TRUE(White(s.img, (l + r) / 2 + 3, t + 3));
  // Zoomed far in: the top of the circle crosses the view flat, a sixth of
  // the box below the top edge.
  g.vsb[0] = 0;
  Scene zoomed(100, 100, 4.0, -1950, 3384);
  zoomed.view.flags = VIEWXFORM::kShowMetrics;
  painter.DrawEmBox(&zoomed.view, &zoomed.canvas, zoomed.rect, 1000);
  const int top = zoomed.Y(1000) + (zoomed.X(1000) - zoomed.X(0)) / 6;
  ASSERT_GT(top, 40);
  ASSERT_LT(top, 60);
  int arc = 0;
  for (int y = top - 2; y <= top + 2; y++) arc += Rgb(zoomed.img, 30, y) == centre;
  EXPECT_EQ(arc, 1);
  EXPECT_EQ(InkInBox(zoomed.img, 20, top - 12, 40, top - 3), 0);

  Scene off(160, 160, 0.1, 20, 140);
  painter.DrawEmBox(&off.view, &off.canvas, off.rect, 1000);
  EXPECT_EQ(NonWhite(off.img), 0);
}

TEST_F(GlyphCompanions, LinksAsBandsWithTheirCurves) {
  GLYPH g(1);
  AddBox(g, 50, 100, 150, 300);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK stem{0, 3};  // y 100 to 300
  g.hints->hLinks->Append(&stem, 1);
  HLINK vstem{0, 1};  // x 50 to 150
  g.hints->vLinks->Append(&vstem, 1);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s(200, 400, 1.0, 0, 350);
  s.view.flags = VIEWXFORM::kShowHints | VIEWXFORM::kPrinting;
  painter.DrawLinks(&s.view, &s.canvas, s.rect);
  EXPECT_GT(InkInRow(s.img, s.Y(100), 0, 200), 90);
  EXPECT_GT(InkInRow(s.img, s.Y(300), 0, 200), 90);
  EXPECT_GT(InkInBox(s.img, s.X(50), 0, s.X(50) + 1, 400), 190);
  EXPECT_GT(InkInBox(s.img, s.X(150), 0, s.X(150) + 1, 400), 190);
  // The curve between the nodes (here straight up the left side).
  EXPECT_FALSE(White(s.img, s.X(50), s.Y(200)));
  EXPECT_EQ(InkInRow(s.img, s.Y(200), s.X(50) + 2, s.X(150) - 2), 0);

  // Flag 0x2000000 hides the links; the ones a tool edits are left out.
  Scene hidden(200, 400, 1.0, 0, 350);
  hidden.view.flags = VIEWXFORM::kShowHints | VIEWXFORM::kHideLinks;
  painter.DrawLinks(&hidden.view, &hidden.canvas, hidden.rect);
  EXPECT_EQ(NonWhite(hidden.img), 0);
  g.hints->toolIndex[2] = 0;
  g.hints->toolIndex[3] = 0;
  Scene edited(200, 400, 1.0, 0, 350);
  edited.view.flags = VIEWXFORM::kShowHints;
  painter.DrawLinks(&edited.view, &edited.canvas, edited.rect);
  EXPECT_EQ(NonWhite(edited.img), 0);
}

TEST_F(GlyphCompanions, GhostHintsShowAnArrowInsteadOfAWidth) {
  GLYPH g(1);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  // Pen 15 (green) in NOTXORPEN: green on white, between the two edges.
  const uint32 green = Shown(0x00FF00);
  auto greenInArrowColumn = [&](const Scene& s) {
    int n = 0;
    for (int y = s.Y(100) + 2; y <= s.Y(79) - 2; y++) n += Rgb(s.img, s.rect.right - 5, y) == green;
    return n;
  };
  const SHINT ghost{100, -21}, stem{100, 40};
  Scene a(200, 300, 1.0, 0, 250), b(200, 300, 1.0, 0, 250), c(200, 300, 1.0, 0, 250);
  painter.DrawHintBand(&a.view, &a.canvas, ghost, 1, a.rect, true, -1, PATINVERT);
  painter.DrawHintBand(&b.view, &b.canvas, stem, 1, b.rect, false, -1, PATINVERT);
  c.view.flags = VIEWXFORM::kPrinting;
  painter.DrawHintBand(&c.view, &c.canvas, ghost, 1, c.rect, true, -1, PATINVERT);
  EXPECT_GE(greenInArrowColumn(a), 17);
  EXPECT_EQ(greenInArrowColumn(b), 0);
  EXPECT_EQ(greenInArrowColumn(c), 0);
  // The width label of a stem ends at the right edge below its upper edge.
  EXPECT_GT(InkInBox(b.img, 180, b.Y(140) + 2, 199, b.Y(140) + 8), 3);
  EXPECT_EQ(InkInBox(c.img, 180, c.Y(140) + 2, 199, c.Y(140) + 8), 0);
}

TEST_F(GlyphCompanions, GuideAngleLabelsOnlyForSlantedGuides) {
  GLYPH g(1);
  g.guides = std::make_unique<GLYPHGUIDES>(1);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  auto paint = [&](int slope) {
    g.guides->hGuides->count = 0;
    SHINT guide{150, int16(slope)};
    g.guides->hGuides->Append(&guide, 1);
    auto s = std::make_unique<Scene>(200, 300, 1.0, 0, 250);
    s->view.flags = VIEWXFORM::kShowGuides;
    painter.DrawGuides(&s->view, &s->canvas, g.guides.get(), nullptr, s->rect);
    return s;
  };
  // The right end of the line at y1: an angle label just above it only
  // for the slanted guide.
  auto flat = paint(0), slanted = paint(1000);
  const int y1 = flat->Y(150);
  EXPECT_EQ(InkInBox(flat->img, 170, y1 - 7, 199, y1 - 1), 0);
  int32 e0, e1;
  IRECT box;
  slanted->view.ViewBoxToGlyph(&box, [] {
    IRECT r;
    r.Set(0, 0, 200, 300);
    return r;
  }());
  slanted->view.HGuideEnds(&e0, &e1, SHINT{150, 1000}, box);
  EXPECT_GT(InkInBox(slanted->img, 170, e1 - 7, 199, e1 - 1), 3);
}

TEST_F(GlyphCompanions, BackgroundPictureCentredOnItsFontUnits) {
  GLYPH g(1);
  // An 8 x 8 picture whose top four rows are ink (clear bits) and the rest
  // background, placed from (0, 0) to (70, 70).
  uint8* bits = g.image.Create(8, 8);
  for (int y = 0; y < 4; y++) bits[y * g.image.rowBytes] = 0;
  g.imageRect.xmin = 0, g.imageRect.ymin = 0, g.imageRect.xmax = 70, g.imageRect.ymax = 70;
  g_options->ColorBitmap = 0x0000FF;
  const uint32 ink = Shown(0x0000FF);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  {  // scale 0.5: not shifted
    Scene s(100, 100, 0.5, 20, 80);
    s.view.flags = VIEWXFORM::kShowBackground;
    painter.DrawBackgroundImage(&s.view, &s.canvas);
    EXPECT_EQ(Rgb(s.img, s.X(0), s.Y(70)), ink);
    EXPECT_TRUE(White(s.img, s.X(0) - 1, s.Y(70)));
    EXPECT_TRUE(White(s.img, s.X(0), s.Y(70) - 1));
    // Row 0 of the picture is its top: the lower half stays white.
    EXPECT_TRUE(White(s.img, s.X(10), s.Y(5)));
    EXPECT_EQ(Rgb(s.img, s.X(10), s.Y(60)), ink);
  }
  {  // scale 2: one pixel left and up
    Scene s(200, 200, 2.0, 20, 180);
    s.view.flags = VIEWXFORM::kShowBackground;
    painter.DrawBackgroundImage(&s.view, &s.canvas);
    EXPECT_EQ(Rgb(s.img, s.X(0) - 1, s.Y(70) - 1), ink);
    EXPECT_TRUE(White(s.img, s.X(0) - 2, s.Y(70) - 1));
    EXPECT_TRUE(White(s.img, s.X(0) - 1, s.Y(70) - 2));
  }
  Scene off(100, 100, 0.5, 20, 80);
  painter.DrawBackgroundImage(&off.view, &off.canvas);
  EXPECT_EQ(NonWhite(off.img), 0);
}

TEST_F(GlyphCompanions, TemplateInItsPenForEveryMasterShown) {
  CONTOUR templ(1);
  AddBox(templ, 20, 20, 80, 80);
  g_options->ColorTemplate = 0x00FF00;
  g_paintResources->OnOptionsChanged();
  GLYPH g(2);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  const WEIGHTVECTOR wv = Even(2);
  for (int master : {0, 1, -1}) {
    Scene s;
    s.view.master = master;
    s.view.weights = &wv;
    s.view.flags = VIEWXFORM::kShowTemplate;
    painter.DrawTemplate(&s.view, &s.canvas, &templ);
    EXPECT_EQ(s.At(50, 20), Shown(0x00FF00)) << master;
    EXPECT_EQ(s.At(20, 50), Shown(0x00FF00)) << master;  // the closing edge
    EXPECT_TRUE(White(s.img, s.X(50), s.Y(50)));
  }
  Scene off;
  painter.DrawTemplate(&off.view, &off.canvas, &templ);
  EXPECT_EQ(NonWhite(off.img), 0);
  g_options->SetDefaults();
  g_paintResources->OnOptionsChanged();
}

struct FINDING : AUDIT_ITEM {
  IPOINT at;
  int placed = 0;
  explicit FINDING(IPOINT p) : at(p) {}
  IPOINT GetPosition() const override { return at; }
  void ComputePosition(const VIEWXFORM*, const GLYPH*) override { placed++; }
};

TEST_F(GlyphCompanions, CheckMarksPointAtTheirFindings) {
  GLYPH g(1);
  g.auditResults = std::make_unique<AUDIT_LIST>();
  auto* f1 = new FINDING(IPOINT(30, 40));
  auto* f2 = new FINDING(IPOINT(80, 90));
  g.auditResults->Append(std::unique_ptr<AUDIT_ITEM>(f1));
  g.auditResults->Append(std::unique_ptr<AUDIT_ITEM>(f2));
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s;
  s.view.flags = VIEWXFORM::kShowVettoscan;
  painter.DrawCheckMarks(&s.view, &s.canvas);
  EXPECT_EQ(f1->placed, 1);
  const int inside = InkInBox(s.img, s.X(30), s.Y(40), s.X(30) + 11, s.Y(40) + 11) +
                     InkInBox(s.img, s.X(80), s.Y(90), s.X(80) + 11, s.Y(90) + 11);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(NonWhite(s.img), inside);
}

TEST_F(GlyphCompanions, NodeRangesCloseOnlyWhereTheyReachAContourEnd) {
  GLYPH g(1);
  AddBox(g, 10, 10, 50, 50);    // nodes 0..3
  AddBox(g, 70, 10, 110, 50);   // nodes 4..7
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  const uint32 pen16 = Shown(g_paintResources->Pen(16)->color);
  struct Case {
    int first, last;
    std::vector<std::pair<int, int>> drawn, blank;  // segment midpoints
  } cases[] = {
      // From node 1's predecessor through node 2; no closing.
      {1, 2, {{30, 10}, {50, 30}}, {{30, 50}, {10, 30}, {90, 10}}},
      // Nodes 5..7 reach the outline's end: the contour closes.
      {5, 7, {{90, 10}, {110, 30}, {90, 50}, {70, 30}}, {{30, 10}}},
      // Across a move: contour 0 closes before contour 1 starts.
      {2, 5, {{50, 30}, {30, 50}, {10, 30}, {90, 10}}, {{30, 10}, {110, 30}}},
      {3, 2, {}, {{30, 10}, {50, 30}, {30, 50}, {10, 30}}},
  };
  for (const Case& k : cases) {
    Scene s;
    painter.DrawNodeRange(&s.view, &s.canvas, k.first, k.last, nullptr);
    for (auto [x, y] : k.drawn) EXPECT_EQ(s.At(x, y), pen16) << k.first << ".." << k.last << " " << x << "," << y;
    for (auto [x, y] : k.blank) EXPECT_EQ(s.At(x, y), 0xFFFFFFu) << k.first << ".." << k.last << " " << x << "," << y;
  }
}

TEST_F(GlyphCompanions, EchoShowsWhatTheDragMoved) {
  GLYPH g(1);
  AddBox(g, 20, 20, 80, 80);
  VIEWXFORM plain;
  g.MakeWorkOutline(&plain);
  // Node 2 (80, 80) dragged to (100, 100).
  reinterpret_cast<NODE*>(g.GetNode(2))->Points()[0] = P(100, 100);
  g_options->ColorEcho = 0xFF0000;
  g_paintResources->OnOptionsChanged();
  const uint32 echo = Shown(0xFF0000);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  // With the fill layer on a pure master the plain outline is drawn with
  // the null pen, the smooth one in grey: the echo stands out.
  for (int smooth : {0, 1}) {
    g_options->EditSmoothOutline = smooth;
    QImage window(120, 120, QImage::Format_RGB32);
    window.fill(0xFFFFFFFFu);
    GdiDC wdc(&window);
    CANVAS c;
    c.paint.hdc = &wdc;
    c.paint.rcPaint = {0, 0, 120, 120};
    c.BeginBuffer();
    SCREENMAP map{0, 120, 1.0, -1.0};
    VIEWXFORM v;
    v.map = &map;
    v.flags = VIEWXFORM::kPreviewFill;
    painter.OutlineGlyph(&v, &c, nullptr, nullptr, 0, 0.0);
    c.EndBuffer();
    auto at = [&](int x, int y) { return window.pixel(x, 120 - y) & 0xFFFFFF; };
    // The two segments at the moved node, where they were.
    EXPECT_EQ(at(80, 50), echo) << smooth;
    EXPECT_EQ(at(50, 80), echo) << smooth;
    // The unchanged ones are not echoed.
    EXPECT_NE(at(50, 20), echo) << smooth;
    EXPECT_NE(at(20, 50), echo) << smooth;
  }
  g_options->EditSmoothOutline = 0;
  // Off with the option, when the node counts differ, and for an outline
  // drawn with a given pen (another master, a tool's copy).
  HPEN white = g_paintResources->Pen(8);
  for (int variant : {0, 1, 2}) {
    g_options->EditLeaveEcho = variant != 0;
    if (variant == 1) AddNode(*g.workOutline, nLINE, {P(5, 5)});
    Scene s;
    s.view.flags = VIEWXFORM::kPreviewFill;
    painter.OutlineGlyph(&s.view, &s.canvas, variant == 2 ? white : nullptr, nullptr, 0, 0.0);
    EXPECT_EQ(NonWhite(s.img), 0) << variant;
    if (variant == 1) {
      g.DropWorkOutline();
      g.MakeWorkOutline(&plain);
      reinterpret_cast<NODE*>(g.workOutline->GetNode(2))->Points()[0] = P(80, 80);
    }
  }
  g.DropWorkOutline();
  g_options->SetDefaults();
  g_paintResources->OnOptionsChanged();
}

TEST_F(GlyphCompanions, RemainingHighlightKindsAreXorAndLieOnTheBlend) {
  GLYPH g(2);
  AddNode(g, nMOVE, {P(20, 20), P(40, 40)});
  AddNode(g, nLINE, {P(80, 20), P(120, 40)});
  AddCurve2(g, {P(80, 80), P(100, 60), P(100, 80), P(120, 120), P(140, 80), P(140, 100)});
  g.hints = std::make_unique<GLYPHHINTS>(2);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK h{0, 2};  // y 20..80 and 40..120: blended 30..100
  HLINK v{0, 1};  // x 20..80 and 40..120: blended 30..100
  g.hints->hLinks->Append(&h, 1);
  g.hints->vLinks->Append(&v, 1);
  g.anchors = std::make_unique<ANCHORDATA>();
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  anchor.x.value = 60;
  anchor.y.value = 130;
  g.anchors->anchors.push_back(anchor);
  const WEIGHTVECTOR wv = Even(2);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s(160, 160, 1.0);
  s.view.master = -1;
  s.view.weights = &wv;
  s.canvas.FillSolid(s.rect, 0x336699);
  for (int y = 0; y < 160; y += 3) s.canvas.FillSolid(GRECT{0, y, 160, y + 1}, 0x00FF80);
  const QImage before = s.img.copy();
  struct Kind {
    int kind, index, part;
  } kinds[] = {{GLYPH::kActiveLinkH, 0, 0},
               {GLYPH::kActiveLinkV, 0, 0},
               {GLYPH::kActiveKeyNode, 2, 1},
               {GLYPH::kActiveSegment, 1, 0},
               {GLYPH::kActiveAnchor, 0, 0}};
  for (const Kind& k : kinds) {
    g.activeItemKind = int16(k.kind);
    g.activeItem = k.index;
    g.activeItemPart = int16(k.part);
    painter.DrawHighlightItem(&s.view, &s.canvas, s.rect);
    EXPECT_NE(s.img, before) << k.kind;
    auto changed = [&](int x, int y) { return Rgb(s.img, x, y) != Rgb(before, x, y); };
    switch (k.kind) {
      case GLYPH::kActiveLinkH:  // lines one pixel outside the blended band 30..100
        EXPECT_TRUE(changed(50, s.Y(30) + 1));
        EXPECT_TRUE(changed(50, s.Y(100) - 1));
        break;
      case GLYPH::kActiveLinkV:
        EXPECT_TRUE(changed(s.X(30) - 1, 50));
        EXPECT_TRUE(changed(s.X(100) + 1, 50));
        break;
      case GLYPH::kActiveKeyNode: {  // a disc of radius 4 on the curve's first control point (blended)
        const int x = s.X(120), y = s.Y(70);
        EXPECT_TRUE(changed(x, y) && changed(x + 4, y) && changed(x, y - 4));
        EXPECT_FALSE(changed(x + 6, y) || changed(x, y + 6));
        break;
      }
      case GLYPH::kActiveSegment: {  // strokes across the middle of the line 30,30 - 100,30
        const int x = s.X(65), y = s.Y(30);
        EXPECT_TRUE(changed(x + 2, y + 3) && changed(x - 2, y - 3));
        EXPECT_FALSE(changed(x, y));
        break;
      }
      case GLYPH::kActiveAnchor: {
        const int x = s.X(60), y = s.Y(130);
        EXPECT_TRUE(changed(x + 7, y) && changed(x - 7, y));
        EXPECT_FALSE(changed(x + 9, y));
        break;
      }
    }
    painter.DrawHighlightItem(&s.view, &s.canvas, s.rect);
    EXPECT_EQ(s.img, before) << k.kind;
  }
}

TEST_F(GlyphCompanions, FillPreparationJoinsOpenContoursWhoseEndsMeet) {
  GLYPH g(1);
  AddNode(g, nMOVE | nOPEN, {P(10, 10)});
  AddNode(g, nLINE, {P(60, 10)});
  AddNode(g, nLINE, {P(60, 60)});
  AddNode(g, nMOVE | nOPEN, {P(60, 60)});
  AddNode(g, nLINE, {P(10, 60)});
  AddNode(g, nLINE, {P(10, 10)});
  for (int notFillOpen : {0, 1}) {
    g_options->EditNotFillOpen = notFillOpen;
    GLYPH copy(&g);
    VIEWXFORM v;
    GLYPH_PAINTER::PrepareGlyph(&v, &copy, nullptr, false);
    if (notFillOpen) {
      EXPECT_EQ(copy.count, 6);
      EXPECT_TRUE(copy.HasOpenContour());
    } else {
      EXPECT_FALSE(copy.HasOpenContour());
      int moves = 0;
      for (int i = 0; i < copy.count; i++) moves += copy.GetNode(i)->Type() == nMOVE;
      EXPECT_EQ(moves, 1);
    }
  }
}

// Paints a glyph through the paint order into a buffered window picture.
QImage PaintOrder(GLYPH_PAINTER& painter, uint32 flags, const GLYPH_PAINTER::PAINT_RULES& rules,
                  const FONT* font = nullptr) {
  QImage window(120, 120, QImage::Format_RGB32);
  window.fill(0xFFFFFFFFu);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {0, 0, 120, 120};
  c.BeginBuffer();
  SCREENMAP map{0, 120, 1.0, -1.0};
  VIEWXFORM v;
  v.map = &map;
  v.flags = flags;
  painter.PaintGlyphView(&v, &c, font, GRECT{0, 0, 120, 120}, 0.0, rules);
  c.EndBuffer();
  return window;
}

// The fill then the outline layer, as the order must stack them.
QImage FillThenOutline(GLYPH_PAINTER& painter, bool smoothFill) {
  QImage window(120, 120, QImage::Format_RGB32);
  window.fill(0xFFFFFFFFu);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {0, 0, 120, 120};
  c.BeginBuffer();
  SCREENMAP map{0, 120, 1.0, -1.0};
  VIEWXFORM v;
  v.map = &map;
  v.flags = VIEWXFORM::kPreviewFill;
  if (smoothFill) {
    painter.FillGlyphAA(&v, &c, 0, nullptr, 0.0);
    c.FlushPixels();
    c.FreePixels();
  } else {
    painter.FillGlyph(&v, &c, nullptr, nullptr, nullptr, 0.0, 0);
  }
  painter.DrawMasters(&v, &c, nullptr, 0.0);
  c.EndBuffer();
  return window;
}

TEST_F(GlyphCompanions, PaintOrderIconAndFillRules) {
  GLYPH g(1);
  AddNode(g, nMOVE, {P(10, 10)});  // a triangle: slanted edges
  AddNode(g, nLINE, {P(100, 10)});
  AddNode(g, nLINE, {P(10, 90)});
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  GLYPH_PAINTER::PAINT_RULES generic, view;
  view.iconForTrueTypeData = true;
  view.smoothFillWhenSmoothOutline = true;

  // The fill rule, compared with the fill and outline drawn by hand.
  for (int smooth : {1, 0}) {
    g_options->EditSmoothOutline = smooth;
    const QImage aa = FillThenOutline(painter, true), path = FillThenOutline(painter, false);
    ASSERT_NE(aa, path);
    EXPECT_EQ(PaintOrder(painter, VIEWXFORM::kPreviewFill, generic), path) << smooth;
    EXPECT_EQ(PaintOrder(painter, VIEWXFORM::kPreviewFill, view), smooth ? aa : path) << smooth;
    GLYPH_PAINTER::PAINT_RULES switchedOff = view;
    switchedOff.antiAliasingOff = true;
    EXPECT_EQ(PaintOrder(painter, VIEWXFORM::kPreviewFill, switchedOff), path) << smooth;
  }
  g_options->EditSmoothOutline = 0;

  // The (3, 3) icon: a mask outline under the generic rule, TrueType
  // hinting data under the glyph view's, never when printing.
  auto icon = [&](const GLYPH_PAINTER::PAINT_RULES& rules, uint32 flags) {
    const QImage img = PaintOrder(painter, flags, rules);
    return InkInBox(img, 3, 3, 15, 13) > 10;
  };
  EXPECT_FALSE(icon(generic, 0));
  g.mask = std::make_unique<CONTOUR>(1);
  AddBox(*g.mask, 0, 0, 5, 5);
  EXPECT_TRUE(icon(generic, 0));
  EXPECT_FALSE(icon(generic, VIEWXFORM::kPrinting));
  EXPECT_FALSE(icon(view, 0));
  const uint8 program[3] = {1, 2, 3};
  g.SetTTProgram(program, 3);
  EXPECT_TRUE(icon(view, 0));
  EXPECT_FALSE(icon(view, VIEWXFORM::kPrinting));

  // The font's layers come through the order too.
  FONT font(false);
  font.templateOutline = std::make_unique<CONTOUR>(1);
  AddBox(*font.templateOutline, 30, 30, 70, 70);
  const QImage withTemplate = PaintOrder(painter, VIEWXFORM::kShowTemplate, generic, &font);
  EXPECT_EQ(Rgb(withTemplate, 50, 120 - 70), Shown(g_paintResources->Pen(28)->color));
  // Nothing at all with flag 0x1000000; a cross without a glyph.
  const QImage nothing = PaintOrder(painter, VIEWXFORM::kPaintNothing | VIEWXFORM::kShowTemplate,
                                    generic, &font);
  EXPECT_EQ(NonWhite(nothing), 0);
  GLYPH_PAINTER none;
  const QImage cross = PaintOrder(none, 0, generic, &font);
  EXPECT_FALSE(White(cross, 60, 60));
}

}  // namespace

namespace {

// Printing leaves every label out: what remains lies on the lines alone.
TEST_F(GlyphCompanions, PrintingLeavesTheLabelsOut) {
  GLYPH g(1);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  SHINT h{60, 40}, v{50, 30};
  g.hints->hHints->Append(&h, 1);
  g.hints->vHints->Append(&v, 1);
  g.guides = std::make_unique<GLYPHGUIDES>(1);
  SHINT guide{150, 0}, vguide{120, 0};
  g.guides->hGuides->Append(&guide, 1);
  g.guides->vGuides->Append(&vguide, 1);
  g.anchors = std::make_unique<ANCHORDATA>();
  MMCOORD caret;
  caret.value = 170;
  g.anchors->carets.push_back(caret);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  for (uint32 printing : {0u, uint32(VIEWXFORM::kPrinting)}) {
    Scene s(200, 200, 1.0, 0, 190);
    s.view.flags = VIEWXFORM::kShowHints | VIEWXFORM::kShowGuides | VIEWXFORM::kShowAnchors |
                   printing;
    painter.DrawHints(&s.view, &s.canvas, g.hints.get(), nullptr, s.rect);
    painter.DrawGuides(&s.view, &s.canvas, g.guides.get(), nullptr, s.rect);
    painter.DrawCarets(&s.view, &s.canvas, nullptr, s.rect);
    const std::set<int> rows{s.Y(60), s.Y(100), s.Y(150)};
    const std::set<int> cols{s.X(50), s.X(80), s.X(120), s.X(170)};
    int offLines = 0;
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 200; x++)
        if (!White(s.img, x, y) && !rows.count(y) && !cols.count(x)) offLines++;
    if (printing)
      EXPECT_EQ(offLines, 0);
    else
      EXPECT_GT(offLines, 40);
  }
}

}  // namespace
