// Cell pictures, thumbnails and background images of hand-made glyphs whose
// pixels are known: row order, the grey levels, open contours, conic
// controls before curves, sizes and the thumbnail's border and tints.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <vector>

#include "model/contour.h"
#include "model/exarray.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "render/markcolour.h"
#include "ui/paint/glyphpainter.h"

using fixture::AddNode;

namespace {

SPOINT P(int x, int y) { return SPOINT(int16(x), int16(y)); }

void AddBox(CONTOUR& c, int x0, int y0, int x1, int y1) {
  AddNode(c, nMOVE, {P(x0, y0)});
  AddNode(c, nLINE, {P(x1, y0)});
  AddNode(c, nLINE, {P(x1, y1)});
  AddNode(c, nLINE, {P(x0, y1)});
}

// A curve node: end point, then the two controls.
void AddCurve(CONTOUR& c, SPOINT end, SPOINT c1, SPOINT c2) {
  alignas(4) uint8 buf[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nCURVE;
  n->Point(0, 0, c.masters) = end;
  n->Point(1, 0, c.masters) = c1;
  n->Point(2, 0, c.masters) = c2;
  c.AppendNodeRecord(n);
}

int RowBytes(int w) { return (w + 15) / 16 * 2; }
bool Ink(const uint8* bits, int w, int x, int y) {
  return !(bits[y * RowBytes(w) + x / 8] & (0x80 >> (x % 8)));
}
int Level(const uint8* planes, int w, int h, int x, int y) {
  const size_t plane = size_t(RowBytes(w)) * h;
  int v = 0;
  for (int k = 0; k < 3; k++)
    if (planes[k * plane + y * RowBytes(w) + x / 8] & (0x80 >> (x % 8))) v |= 1 << k;
  return v;
}

class GlyphRaster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_ownedOptions.reset(std::make_unique<OPTIONS>());
    InitGrayRaster();
  }
  static void TearDownTestSuite() {
    DoneGrayRaster();
    g_ownedOptions.reset();
  }
  void SetUp() override {
    *g_options = OPTIONS();
    g_options->exportSettings.FitAscender = 1000;
    g_options->exportSettings.FitDescender = 0;
  }
  // An L: a full-height stem at the left and a bar at the bottom, in an em
  // of 1000 with nothing below the baseline: in a 20 x 20 picture the stem
  // covers columns 0..3 and the bar rows 16..19.
  static void AddL(CONTOUR& c) {
    AddNode(c, nMOVE, {P(0, 0)});
    AddNode(c, nLINE, {P(1000, 0)});
    AddNode(c, nLINE, {P(1000, 200)});
    AddNode(c, nLINE, {P(200, 200)});
    AddNode(c, nLINE, {P(200, 1000)});
    AddNode(c, nLINE, {P(0, 1000)});
  }
};

TEST_F(GlyphRaster, MonochromePictureHasTheGlyphsTopInRowZero) {
  GLYPH g(1);
  AddL(g);
  g.metrics[0].x = 1000;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  HEAPBYTES bits = painter.RenderMono(P(20, 20), nullptr, 1000);
  ASSERT_NE(bits, nullptr);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      EXPECT_EQ(Ink(bits.get(), 20, x, y), x < 4 || y >= 16);
    }
  // Padding columns 20..31 stay paper.
  EXPECT_EQ(bits[2] & 0x0F, 0x0F);
  EXPECT_EQ(bits[3], 0xFF);
}

TEST_F(GlyphRaster, EightLevelPictureMatchesAndQuantisesCoverage) {
  struct Case {
    int coverage, level;
  } cases[] = {{255, 0}, {237, 0}, {236, 1}, {201, 1}, {200, 2}, {165, 2}, {164, 3}, {128, 3},
               {127, 4}, {92, 4},  {91, 5},  {55, 5},  {54, 6},  {19, 6},  {18, 7},  {0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coverage);
    EXPECT_EQ(GLYPH_PAINTER::GrayLevel(c.coverage), c.level);
  }
  GLYPH g(1);
  AddL(g);
  g.metrics[0].x = 1000;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  painter.RenderGrayCell(P(20, 20), nullptr, 1000);
  ASSERT_NE(g.cellImage, nullptr);
  EXPECT_EQ(g.cellImageSize, 3 * 4 * 20);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      EXPECT_EQ(Level(g.cellImage.get(), 20, 20, x, y), x < 4 || y >= 16 ? 0 : 7);
    }
  // A stem from 12 to 212 units is 0.234 to 4.234 pixels wide in 26.6
  // (15 / 64 and 271 / 64): its first column is 49 / 64 covered (196,
  // level 2), its last 15 / 64 (60, level 5). A hairline along the bottom
  // keeps the fitted box a whole em wide.
  GLYPH h(1);
  AddBox(h, 0, 0, 1000, 1);
  AddBox(h, 12, 100, 212, 900);
  h.metrics[0].x = 1000;
  painter.SetGlyph(&h);
  painter.RenderGrayCell(P(20, 20), nullptr, 1000);
  EXPECT_EQ(Level(h.cellImage.get(), 20, 20, 0, 10), 2);
  EXPECT_EQ(Level(h.cellImage.get(), 20, 20, 2, 10), 0);
  EXPECT_EQ(Level(h.cellImage.get(), 20, 20, 4, 10), 5);
  EXPECT_EQ(Level(h.cellImage.get(), 20, 20, 5, 10), 7);
}

TEST_F(GlyphRaster, EmptyGlyphGivesAllPaperInBothForms) {
  for (int w : {16, 17, 24}) {
    SCOPED_TRACE(w);
    GLYPH g(2);
    GLYPH_PAINTER painter;
    painter.SetGlyph(&g);
    HEAPBYTES bits = painter.RenderMono(P(w, 10), nullptr, 1000);
    for (int i = 0; i < RowBytes(w) * 10; i++) ASSERT_EQ(bits[i], 0xFF) << i;
    painter.RenderGrayCell(P(w, 10), nullptr, 1000);
    ASSERT_EQ(g.cellImageSize, 3 * RowBytes(w) * 10);
    for (int i = 0; i < g.cellImageSize; i++) ASSERT_EQ(g.cellImage[i], 0xFF) << i;
  }
}

TEST_F(GlyphRaster, CellImageFollowsTheChartStyleAndKeepsItsSizeKey) {
  GLYPH g(1);
  AddL(g);
  g.metrics[0].x = 1000;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  g_options->ChartStyle = 0;
  uint8* mono = painter.CellImage(P(17, 12), nullptr, 1000);
  EXPECT_EQ(mono, g.cellImage.get());
  EXPECT_EQ(g.cellImageSize, 4 * 12);
  EXPECT_EQ(g.cellImageKey.x, 17);
  EXPECT_EQ(g.cellImageKey.y, 12);
  g_options->ChartStyle = OPTIONS::kChartSmoothPictures;
  painter.CellImage(P(32, 32), nullptr, 1000);
  EXPECT_EQ(g.cellImageSize, 3 * 4 * 32);
  EXPECT_EQ(g.cellImageKey.x, 32);
  EXPECT_EQ(Level(g.cellImage.get(), 32, 32, 1, 1), 0);
  EXPECT_EQ(Level(g.cellImage.get(), 32, 32, 20, 10), 7);
}

TEST_F(GlyphRaster, OpenContoursFollowEditNotFillOpen) {
  // An open square whose last node lies on its start, and an open one whose
  // ends are apart.
  GLYPH g(1);
  AddNode(g, nMOVE | nOPEN, {P(0, 0)});
  AddNode(g, nLINE, {P(500, 0)});
  AddNode(g, nLINE, {P(500, 500)});
  AddNode(g, nLINE, {P(0, 500)});
  AddNode(g, nLINE, {P(0, 0)});
  g.metrics[0].x = 1000;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);

  SCREENMAP map{0, 0, 1.0, 1.0};
  VIEWXFORM view;
  view.map = &map;
  g_options->EditNotFillOpen = 1;
  {
    GLYPH_PAINTER::GRAYOUTLINE gray;
    IRECT box;
    GLYPH_PAINTER::ToGrayOutline(&view, &g, &gray, &box, nullptr);
    EXPECT_TRUE(gray.points.empty());
    std::vector<GLYPH_PAINTER::MONOPOINT> mono;
    GLYPH_PAINTER::ToMonoPoints(&view, &g, &mono);
    EXPECT_TRUE(mono.empty());
    HEAPBYTES bits = painter.RenderMono(P(20, 20), nullptr, 1000);
    for (int i = 0; i < 4 * 20; i++) ASSERT_EQ(bits[i], 0xFF);
  }
  g_options->EditNotFillOpen = 0;
  HEAPBYTES bits = painter.RenderMono(P(20, 20), nullptr, 1000);
  // The joined square, half an em wide and centred: columns 5..14, rows
  // 10..19.
  EXPECT_TRUE(Ink(bits.get(), 20, 5, 19));
  EXPECT_TRUE(Ink(bits.get(), 20, 14, 10));
  EXPECT_FALSE(Ink(bits.get(), 20, 4, 15));
  EXPECT_FALSE(Ink(bits.get(), 20, 15, 15));
  EXPECT_FALSE(Ink(bits.get(), 20, 10, 9));
  // The glyph itself stays open: only the painter's copy is joined.
  EXPECT_TRUE(g.GetNode(0)->header & nOPEN);
}

TEST_F(GlyphRaster, CurveAfterConicControlStartsAtTheImpliedMidpoint) {
  GLYPH g(1);
  AddNode(g, nMOVE, {P(0, 0)});
  AddNode(g, nOFF, {P(100, 0)});
  AddCurve(g, P(300, 300), P(200, 100), P(300, 200));
  AddNode(g, nLINE, {P(0, 300)});
  SCREENMAP map{0, 0, 1.0, 1.0};
  VIEWXFORM view;
  view.map = &map;
  GLYPH_PAINTER::GRAYOUTLINE gray;
  IRECT box;
  GLYPH_PAINTER::ToGrayOutline(&view, &g, &gray, &box, nullptr);
  ASSERT_EQ(gray.points.size(), 7u);
  const char tags[] = {1, 0, 1, 2, 2, 1, 1};
  for (int i = 0; i < 7; i++) EXPECT_EQ(gray.tags[size_t(i)], tags[i]) << i;
  EXPECT_EQ(gray.points[2].x, 150);
  EXPECT_EQ(gray.points[2].y, 50);
  ASSERT_EQ(gray.ends.size(), 1u);
  EXPECT_EQ(gray.ends[0], 6);

  std::vector<GLYPH_PAINTER::MONOPOINT> mono;
  GLYPH_PAINTER::ToMonoPoints(&view, &g, &mono);
  ASSERT_GE(mono.size(), 6u);
  EXPECT_EQ(mono[0].kind, GLYPH_PAINTER::kMonoStart);
  EXPECT_EQ(mono[1].kind, GLYPH_PAINTER::kMonoConic);
  EXPECT_EQ(mono[2].kind, GLYPH_PAINTER::kMonoOn);
  EXPECT_EQ(mono[2].x, 150);
  EXPECT_EQ(mono[2].y, 50);
  // The flattened curve: on-curve points only, at most 30 of them, ending
  // exactly at the curve's end, then the line.
  const size_t curvePoints = mono.size() - 4;
  EXPECT_LE(curvePoints, 30u);
  for (size_t i = 3; i + 1 < mono.size(); i++) EXPECT_EQ(mono[i].kind, GLYPH_PAINTER::kMonoOn);
  EXPECT_EQ(mono[mono.size() - 2].x, 300);
  EXPECT_EQ(mono[mono.size() - 2].y, 300);
  EXPECT_EQ(mono.back().x, 0);
  EXPECT_EQ(mono.back().y, 300);
}

TEST_F(GlyphRaster, PicturesOfSeveralMastersShowTheirEvenBlend) {
  // Master 0 a bar over x 0..400, master 1 over 600..1000: the blend covers
  // 300..700, columns 6..13 of a 20-pixel picture (the fitted box is the
  // whole em, since both masters span it together).
  GLYPH g(2);
  AddNode(g, nMOVE, {P(0, 0), P(600, 0)});
  AddNode(g, nLINE, {P(400, 0), P(1000, 0)});
  AddNode(g, nLINE, {P(400, 1000), P(1000, 1000)});
  AddNode(g, nLINE, {P(0, 1000), P(600, 1000)});
  AddNode(g, nMOVE, {P(0, 0), P(0, 0)});
  AddNode(g, nLINE, {P(1, 0), P(1, 0)});
  AddNode(g, nLINE, {P(1, 1), P(1, 1)});
  AddNode(g, nMOVE, {P(999, 0), P(999, 0)});
  AddNode(g, nLINE, {P(1000, 0), P(1000, 0)});
  AddNode(g, nLINE, {P(1000, 1), P(1000, 1)});
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  HEAPBYTES bits = painter.RenderMono(P(20, 20), nullptr, 1000);
  for (int x = 0; x < 20; x++) EXPECT_EQ(Ink(bits.get(), 20, x, 10), x >= 6 && x < 14) << x;
}

TEST_F(GlyphRaster, ThumbnailHasItsBorderAndTints) {
  GLYPH g(1);
  AddL(g);
  g.metrics[0].x = 1000;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  for (int n : {16, 32}) {
    SCOPED_TRACE(n);
    QImage t = painter.GlyphThumbnail(nullptr, 1000, false, n);
    ASSERT_EQ(t.size(), QSize(n, n));
    EXPECT_EQ(t.pixel(n - 1, 0) & 0xFFFFFF, 0xC0C0C0u);      // top right: grey
    EXPECT_EQ(t.pixel(0, n - 1) & 0xFFFFFF, 0x040404u);      // bottom left: dark
    EXPECT_EQ(t.pixel(n / 2, 0) & 0xFFFFFF, 0xC0C0C0u);      // top edge
    EXPECT_EQ(t.pixel(0, n / 2) & 0xFFFFFF, 0xC0C0C0u);      // left edge
    EXPECT_EQ(t.pixel(n - 1, n / 2) & 0xFFFFFF, 0x040404u);  // right edge
    EXPECT_EQ(t.pixel(n / 2, n - 1) & 0xFFFFFF, 0x040404u);  // bottom edge
    EXPECT_EQ(t.pixel(n / 2, n / 3) & 0xFFFFFF, 0xFFFFFFu);  // paper inside
    EXPECT_EQ(t.pixel(1, n - 2) & 0xFFFFFF, 0u);             // ink of the L

    QImage lit = painter.GlyphThumbnail(nullptr, 1000, true, n);
    EXPECT_EQ(qBlue(lit.pixel(n / 2, n / 3)), 128);
    EXPECT_EQ(qRed(lit.pixel(n / 2, n / 3)), 255);

    g.mark = 40;
    QImage marked = painter.GlyphThumbnail(nullptr, 1000, false, n);
    const uint32 c = MarkColour(40, 0.9, 1.0);
    EXPECT_EQ(uint32(qRed(marked.pixel(n / 2, n / 3))), c & 0xFF);
    EXPECT_EQ(uint32(qGreen(marked.pixel(n / 2, n / 3))), (c >> 8) & 0xFF);
    EXPECT_EQ(uint32(qBlue(marked.pixel(n / 2, n / 3))), (c >> 16) & 0xFF);
    EXPECT_EQ(marked.pixel(1, n - 2) & 0xFFFFFF, 0u);
    g.mark = 0;
  }
  GLYPH empty(1);
  painter.SetGlyph(&empty);
  EXPECT_TRUE(painter.GlyphThumbnail(nullptr, 1000, false, 16).isNull());
}

TEST_F(GlyphRaster, BackgroundFromTheGlyphCoversItsBounds) {
  GLYPH g(1);
  AddBox(g, 100, -50, 300, 450);
  g.metrics[0].x = 500;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  VIEWXFORM source;
  source.master = 0;
  painter.CreateBackground(&source, 1, nullptr, 10);
  // 200 x 500 units at a tenth: a box of 20 x 50 pixels, the picture one
  // more each way.
  EXPECT_EQ(g.image.width, 21);
  EXPECT_EQ(g.image.height, 51);
  EXPECT_EQ(g.imageRect.xmin, 100);
  EXPECT_EQ(g.imageRect.ymin, -50);
  EXPECT_EQ(g.imageRect.xmax, 300);
  EXPECT_EQ(g.imageRect.ymax, 450);
  EXPECT_FALSE(g.image.IsBackground(10, 25));

  GLYPH empty(1);
  empty.image.Create(8, 8);
  painter.SetGlyph(&empty);
  painter.CreateBackground(&source, 1, nullptr, 10);
  EXPECT_EQ(empty.image.data, nullptr);
}

}  // namespace
