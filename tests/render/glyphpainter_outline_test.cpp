// The outline layer of the glyph painter, probed at the pixels its geometry
// predicts on small fixture glyphs.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "app/test_app.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "model/weightvector.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "tests/render/glyphpainter_scene.h"

using fixture::AddCurve;
using fixture::AddNode;

namespace {

using namespace painter_test;

class GlyphPainterOutline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    g_ownedOptions.reset(std::make_unique<OPTIONS>());
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  }
  static void TearDownTestSuite() {
    g_ownedPaintResources.reset();
    g_ownedOptions.reset();
  }
  // The plain pens unless a case asks for the smooth outline.
  void SetUp() override {
    *g_options = OPTIONS();
    g_options->EditSmoothOutline = 0;
    g_options->EditNotFillOpen = 0;
  }
};

TEST_F(GlyphPainterOutline, ContoursInThePensOfTheirKind) {
  GLYPH g(1);
  AddBox(g, 10, 10, 60, 60);
  AddBox(g, 70, 10, 100, 40, nOPEN);
  Scene s;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  painter.OutlineGlyph(&s.view, &s.canvas, nullptr, nullptr, 0, 0.0);
  // Pen 0 is black: every edge of the closed square, the closing one too.
  EXPECT_EQ(Rgb(s.img, s.X(35), s.Y(10)), 0u);
  EXPECT_EQ(Rgb(s.img, s.X(60), s.Y(35)), 0u);
  EXPECT_EQ(Rgb(s.img, s.X(35), s.Y(60)), 0u);
  EXPECT_EQ(Rgb(s.img, s.X(10), s.Y(35)), 0u);
  EXPECT_TRUE(White(s.img, s.X(35), s.Y(35)));
  // The open contour has no closing line.
  EXPECT_EQ(Rgb(s.img, s.X(100), s.Y(25)), 0u);
  EXPECT_TRUE(White(s.img, s.X(70), s.Y(25)));

  // Flag 0x200 hides the whole layer.
  Scene hidden;
  hidden.view.flags = VIEWXFORM::kHideOutline | VIEWXFORM::kShowNodes;
  painter.OutlineGlyph(&hidden.view, &hidden.canvas, nullptr, nullptr, 1, 0.0);
  EXPECT_EQ(NonWhite(hidden.img), 0);
}

TEST_F(GlyphPainterOutline, FillLayerOnAPureMasterTakesTheNullPen) {
  GLYPH g(1);
  AddBox(g, 10, 10, 60, 60);
  AddBox(g, 70, 10, 100, 40, nOPEN);
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  {
    Scene s;
    s.view.flags = VIEWXFORM::kPreviewFill;
    painter.OutlineGlyph(&s.view, &s.canvas, nullptr, nullptr, 0, 0.0);
    EXPECT_EQ(NonWhite(s.img), 0);
  }
  {
    g_options->EditNotFillOpen = 1;
    Scene s;
    s.view.flags = VIEWXFORM::kPreviewFill;
    painter.OutlineGlyph(&s.view, &s.canvas, nullptr, nullptr, 0, 0.0);
    EXPECT_TRUE(White(s.img, s.X(35), s.Y(10)));
    EXPECT_EQ(Rgb(s.img, s.X(100), s.Y(25)), 0u);  // the open contour, in black
  }
  {  // an instance keeps pen 0
    g_options->EditNotFillOpen = 0;
    GLYPH g2(2);
    AddNode(g2, nMOVE, {P(10, 10), P(20, 20)});
    AddNode(g2, nLINE, {P(60, 10), P(70, 20)});
    AddNode(g2, nLINE, {P(60, 60), P(70, 70)});
    WEIGHTVECTOR wv;
    wv.Init(2);
    wv.x[0] = wv.y[0] = 0.5;
    wv.x[1] = wv.y[1] = 0.5;
    Scene s;
    s.view.flags = VIEWXFORM::kPreviewFill;
    s.view.weights = &wv;
    s.view.master = -1;
    GLYPH_PAINTER p2;
    p2.SetGlyph(&g2);
    p2.OutlineGlyph(&s.view, &s.canvas, nullptr, nullptr, 0, 0.0);
    EXPECT_EQ(Rgb(s.img, s.X(40), s.Y(15)), 0u);
  }
}

TEST_F(GlyphPainterOutline, NodeMarkersByKindSelectionAndCoincidence) {
  // Markers of one kind look alike wherever they stand; a selected node
  // with selection colours shows its selected column; a node on the
  // previous node its second colour row.
  GLYPH g(1);
  AddNode(g, nMOVE, {P(20, 20)});
  AddNode(g, nLINE, {P(60, 20)});
  AddNode(g, nLINE, {P(60, 20)});  // on the previous node
  AddNode(g, nLINE, {P(60, 60)});
  AddNode(g, nLINE, {P(20, 60)});
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  auto cell = [](const QImage& img, int x, int y) { return img.copy(x - 3, y - 3, 7, 7); };
  // The contours in a white pen, so that only the markers show.
  HPEN white = g_paintResources->Pen(8);
  Scene s;
  s.view.flags = VIEWXFORM::kShowNodes;
  painter.OutlineGlyph(&s.view, &s.canvas, white, nullptr, 0, 0.0);
  const QImage plainLine = cell(s.img, s.X(60), s.Y(60));
  EXPECT_GT(NonWhite(plainLine), 0);
  EXPECT_EQ(plainLine, cell(s.img, s.X(20), s.Y(60)));
  EXPECT_NE(cell(s.img, s.X(20), s.Y(20)), plainLine);  // a move node's marker
  // (60, 20) carries the second node's marker and over it the third's in
  // the +14 row: not the plain line marker.
  EXPECT_NE(cell(s.img, s.X(60), s.Y(20)), plainLine);

  // Reference pictures straight from the strip: mask, then colour, in the
  // row set the bitmap style picks.
  auto reference = [](int column, int row) {
    const int base = g_options->EditBitmapStyle ? 21 : 0;
    Scene r(7, 7);
    r.canvas.OpenBitmapDC();
    HBITMAP strip = g_paintResources->Bitmap(0);
    r.canvas.BlitBitmap(strip, 0, 0, 7, 7, column * 7, base + 7, SRCAND);
    r.canvas.BlitBitmap(strip, 0, 0, 7, 7, column * 7, base + row, SRCPAINT);
    r.canvas.CloseBitmapDC();
    return r.img;
  };
  EXPECT_EQ(plainLine, reference(0, 0));
  const QImage onPrevious = reference(0, 14);
  EXPECT_NE(onPrevious, plainLine);

  GLYPH sel(1);
  AddNode(sel, nMOVE, {P(20, 20)});
  AddNode(sel, nLINE | nSELECTED, {P(60, 20)});
  AddNode(sel, nLINE, {P(60, 60)});
  GLYPH_PAINTER ps;
  ps.SetGlyph(&sel);
  Scene a;
  a.view.flags = VIEWXFORM::kShowNodes;
  ps.OutlineGlyph(&a.view, &a.canvas, white, nullptr, 0, 0.0);
  EXPECT_EQ(cell(a.img, a.X(60), a.Y(20)), reference(0, 0));
  Scene b;
  b.view.flags = VIEWXFORM::kShowNodes | VIEWXFORM::kSelectionColors;
  ps.OutlineGlyph(&b.view, &b.canvas, white, nullptr, 0, 0.0);
  EXPECT_EQ(cell(b.img, b.X(60), b.Y(20)), reference(8, 0));
  EXPECT_NE(reference(8, 0), reference(0, 0));
  // Without node markers and without a given pen a selected node is a
  // 3 x 3 dot of the dot strip.
  Scene c, d;
  ps.OutlineGlyph(&c.view, &c.canvas, white, nullptr, 0, 0.0);
  EXPECT_EQ(NonWhite(c.img), 0);
  HPEN saved = g_paintResources->Pen(0);
  ps.OutlineGlyph(&d.view, &d.canvas, nullptr, nullptr, 0, 0.0);
  Scene dot(3, 3);
  dot.canvas.OpenBitmapDC();
  dot.canvas.BlitBitmap(g_paintResources->Bitmap(1), 0, 0, 3, 3, 12, 0, SRCCOPY);
  dot.canvas.CloseBitmapDC();
  EXPECT_EQ(d.img.copy(d.X(60) - 1, d.Y(20) - 1, 3, 3), dot.img);
  (void)saved;
}

TEST_F(GlyphPainterOutline, ComponentsOneLevelDeep) {
  // Glyph 0 holds a square and uses glyph 1; glyph 1 (a small square) uses
  // glyph 2; the outer glyph has no nodes of its own.
  GLYPH base(1), middle(1), outer(1);
  AddBox(base, 0, 0, 20, 20);
  AddBox(middle, 0, 0, 10, 10);
  middle.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA deep;
  deep.glyph = 0;
  deep.shift[0] = P(60, 60);
  middle.components->Append(&deep, 1);
  outer.components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA use;
  use.glyph = 1;
  use.shift[0] = P(30, 30);
  outer.components->Append(&use, 1);
  EXARRAY<GLYPH*> glyphs;
  GLYPH* list[2] = {&base, &middle};
  glyphs.Append(list, 2);

  GLYPH_PAINTER painter;
  painter.SetGlyph(&outer);
  Scene s;
  painter.OutlineGlyph(&s.view, &s.canvas, nullptr, &glyphs, 0, 0.0);
  // The component in pen 12 (the component colour) at its shift.
  const uint32 seac = Shown(g_paintResources->Pen(12)->color);
  EXPECT_EQ(Rgb(s.img, s.X(35), s.Y(30)), seac);
  EXPECT_EQ(Rgb(s.img, s.X(40), s.Y(35)), seac);
  // Its own component (at 30 + 60) is not drawn.
  EXPECT_EQ(NonWhite(s.img.copy(s.X(88), s.Y(112), 25, 25)), 0);
  // Hidden with the outline, and with flag 0x400.
  Scene h;
  h.view.flags = VIEWXFORM::kHideOutline;
  painter.OutlineGlyph(&h.view, &h.canvas, nullptr, &glyphs, 0, 0.0);
  EXPECT_EQ(NonWhite(h.img), 0);
  Scene k;
  k.view.flags = VIEWXFORM::kHideComponents;
  painter.OutlineGlyph(&k.view, &k.canvas, nullptr, &glyphs, 0, 0.0);
  EXPECT_EQ(NonWhite(k.img), 0);
}

TEST_F(GlyphPainterOutline, ConnectionAndDirectionMarks) {
  // A contour of a line then a curve back onto its start: the curve's
  // start joint gets a mark, its end (the contour start) none.
  GLYPH g(1);
  AddNode(g, nMOVE, {P(20, 20)});
  AddNode(g, nLINE, {P(80, 20)});
  AddCurve(g, P(20, 20), P(80, 80), P(20, 80));
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene plain, marks;
  painter.OutlineGlyph(&plain.view, &plain.canvas, nullptr, nullptr, 0, 0.0);
  marks.view.flags = VIEWXFORM::kShowConnections;
  painter.OutlineGlyph(&marks.view, &marks.canvas, nullptr, nullptr, 0, 0.0);
  auto differs = [&](int fx, int fy) {
    return plain.img.copy(plain.X(fx) - 12, plain.Y(fy) - 12, 25, 25) !=
           marks.img.copy(marks.X(fx) - 12, marks.Y(fy) - 12, 25, 25);
  };
  EXPECT_TRUE(differs(80, 20));
  EXPECT_FALSE(differs(20, 20));

  // Direction marks in the closepath colour, only on contours over 32 pixels.
  g_options->ColorClosepath = 0x00FF00;
  GLYPH two(1);
  AddBox(two, 10, 10, 60, 60);
  AddBox(two, 80, 80, 100, 100);
  GLYPH_PAINTER p2;
  p2.SetGlyph(&two);
  Scene d;
  d.view.flags = VIEWXFORM::kClosepathMarks;
  p2.OutlineGlyph(&d.view, &d.canvas, nullptr, nullptr, 0, 0.0);
  int bigGreen = 0, smallGreen = 0;
  for (int y = 0; y < d.img.height(); y++)
    for (int x = 0; x < d.img.width(); x++)
      if (Rgb(d.img, x, y) == 0x00FF00) (x < d.X(70) ? bigGreen : smallGreen)++;
  EXPECT_GT(bigGreen, 5);
  EXPECT_EQ(smallGreen, 0);
}

TEST_F(GlyphPainterOutline, MastersInTheirColoursAndTheSmoothOutline) {
  GLYPH g(2);
  AddNode(g, nMOVE, {P(10, 10), P(15, 15)});
  AddNode(g, nLINE, {P(60, 10), P(100, 15)});
  AddNode(g, nLINE, {P(60, 40), P(100, 100)});
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  Scene s;
  s.view.master = 0;
  s.view.masterMask = 0x3;
  painter.DrawMasters(&s.view, &s.canvas, nullptr, 0.0);
  EXPECT_EQ(Rgb(s.img, s.X(35), s.Y(10)), 0u);  // the shown master in black
  EXPECT_EQ(Rgb(s.img, s.X(80), s.Y(15)), Shown(GLYPH_PAINTER::MasterColour(1)));
  EXPECT_EQ(Shown(GLYPH_PAINTER::MasterColour(1)), 0x0080FFu);

  // With the smooth outline the edges are blended into the pixel view:
  // a slanted edge leaves grey levels between white and black.
  g_options->EditSmoothOutline = 1;
  QImage window(120, 120, QImage::Format_RGB32);
  window.fill(0xFFFFFFFFu);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {0, 0, 120, 120};
  c.BeginBuffer();
  SCREENMAP map{0, 119, 1.0, -1.0};
  VIEWXFORM v;
  v.map = &map;
  painter.OutlineGlyph(&v, &c, nullptr, nullptr, 0, 0.0);
  c.EndBuffer();
  int greys = 0;
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 120; x++) {
      const uint32 p = window.pixel(x, y) & 0xFFFFFF;
      if (p != 0xFFFFFF && p != 0) greys++;
    }
  EXPECT_GT(greys, 20);
  EXPECT_EQ(window.pixel(35, 119 - 10) & 0xFFFFFF, 0u);
}

}  // namespace
