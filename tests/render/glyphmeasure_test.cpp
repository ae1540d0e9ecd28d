// Automatic sidebearings and kerning measured from half-scale pictures of
// box glyphs, whose white space is known.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "model/contour.h"
#include "model/exarray.h"
#include "model/glyph.h"
#include "model/glyphparts_fixture.h"
#include "model/screenmap.h"
#include "render/glyphprofile.h"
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

TEST(AutoSidebearings, FactorZeroMovesToTheTargetsWhenTheChangeIsLargeEnough) {
  GLYPH g(1);
  AddBox(g, 100, 0, 300, 400);
  g.metrics[0].x = 500;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  GLYPH_PAINTER::SIDEBEARINGPARAMS p;
  p.left = 50;
  p.right = 60;
  p.factor = 0;
  // change = (|50 - 100| + |500 - 300 - 60|) / 500 = 0.38
  p.threshold = 0.39;
  EXPECT_EQ(painter.AutoSidebearings(p, 0, nullptr), 0);
  SRECT b;
  g.GetBounds(0, &b, nullptr, 0.0);
  EXPECT_EQ(b.xmin, 100);
  EXPECT_EQ(g.metrics[0].x, 500);
  p.threshold = 0.38;
  EXPECT_EQ(painter.AutoSidebearings(p, 0, nullptr), 1);
  g.GetBounds(0, &b, nullptr, 0.0);
  EXPECT_EQ(b.xmin, 50);
  EXPECT_EQ(b.xmax, 250);
  EXPECT_EQ(g.metrics[0].x, 310);
}

TEST(AutoSidebearings, WhiteSpaceScalesTheTargets) {
  // A box has no white space at its left (dl = 0: the target stays whole);
  // its fill reaches the picture's last column, so every right gap is -1
  // (dr = -1 / 100) and the right target grows to round(40 x (0.31 x 10 / 3)^2)
  // = 43.
  GLYPH g(1);
  AddBox(g, 100, 0, 300, 400);
  g.metrics[0].x = 500;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  GLYPH_PAINTER::SIDEBEARINGPARAMS p{40, 40, 0.0, 1.0};
  EXPECT_EQ(painter.AutoSidebearings(p, 0, nullptr), 1);
  SRECT b;
  g.GetBounds(0, &b, nullptr, 0.0);
  EXPECT_EQ(b.xmin, 40);
  EXPECT_EQ(g.metrics[0].x, 40 + 43 + 200);
  // A zero advance and a glyph one pixel high end without a crash.
  GLYPH thin(1);
  AddBox(thin, 0, 0, 300, 1);
  thin.metrics[0].x = 0;
  painter.SetGlyph(&thin);
  EXPECT_EQ(painter.AutoSidebearings(p, 0, nullptr), 1);
  GLYPH empty(1);
  painter.SetGlyph(&empty);
  EXPECT_EQ(painter.AutoSidebearings(p, 0, nullptr), 1);
}

TEST(AutoSidebearings, ALeftWhiteSpaceOfFifteenHundredthsTakesAQuarterOfTheTarget) {
  // A stem with a bar out to the left in its middle rows: most rows have
  // white space at the left. The factor is chosen from the half-scale
  // picture's profile so that the left ratio is 0.15: e = (0.3 - 0.15) x
  // 10 / 3 = 0.5, the target 100 becomes 25.
  GLYPH g(1);
  AddBox(g, 100, 0, 300, 400);
  AddBox(g, 0, 180, 100, 220);
  g.metrics[0].x = 400;
  SCREENMAP map{};
  map.scaleX = map.scaleY = 0.5;
  VIEWXFORM half;
  half.map = &map;
  GLYPH_PAINTER painter;
  painter.SetGlyph(&g);
  std::vector<uint8> bits;
  SRECT box;
  ASSERT_GT(painter.FillToMonoBits(&half, &bits, &box, false, nullptr, 0.0), 0);
  GLYPHPROFILE profile(bits.data(), box.xmin, box.ymin, box.xmax, box.ymax);
  profile.ScanAll();
  profile.ClampLeft(0);
  const double ratio = profile.SumLeft() / profile.Area();
  ASSERT_GT(ratio, 0.1);
  GLYPH_PAINTER::SIDEBEARINGPARAMS p{100, 0, 0.0, 0.15 / ratio};
  EXPECT_EQ(painter.AutoSidebearings(p, 0, nullptr), 1);
  SRECT b;
  g.GetBounds(0, &b, nullptr, 0.0);
  EXPECT_EQ(b.xmin, 25);
  EXPECT_EQ(g.metrics[0].x, 25 + 300);
}

TEST(AutoKerning, PairsFromTheGapBetweenRows) {
  GLYPH* a = new GLYPH(1);
  GLYPH* b = new GLYPH(1);
  GLYPH* high = new GLYPH(1);
  AddBox(*a, 0, 0, 200, 400);
  a->metrics[0].x = 300;
  AddBox(*b, 100, 0, 300, 400);
  b->metrics[0].x = 400;
  AddBox(*high, 0, 1000, 200, 1200);  // shares no row with a
  high->metrics[0].x = 300;
  EXARRAY<GLYPH*> glyphs;
  GLYPH* list[] = {a, b, high};
  glyphs.Append(list, 3);
  GLYPH_PAINTER painter;
  painter.SetGlyph(a);
  GLYPH_PAINTER::KERNINGPARAMS k;
  k.distance = 0;
  k.threshold = 0;
  k.positive = 0;
  k.minimum = 10;
  VIEWXFORM view;
  EXPECT_EQ(painter.AutoKerning(2, k, 0, &glyphs), 0);
  EXPECT_EQ(a->FindKernPair(2), -1);
  // At half scale a ends at column 100 and b starts at 50; the closest rows
  // have gap -1 + 0 (a's fill reaches its last column), r = round(-0.8) = -1:
  // c = -2 x (300 / 2 - 100 + 50 - 1) = -198.
  k.threshold = 0.5;
  EXPECT_EQ(painter.AutoKerning(1, k, 0, &glyphs), 0);  // no pair yet: change 0
  EXPECT_EQ(a->FindKernPair(1), -1);
  k.threshold = 0;
  EXPECT_EQ(painter.AutoKerning(1, k, 0, &glyphs), 1);
  EXPECT_EQ(a->GetKerning(&view, 1), -198);
  // A far target distance would kern apart: positive kerning is off.
  k.distance = 1000;
  EXPECT_EQ(painter.AutoKerning(1, k, 0, &glyphs), 1);
  EXPECT_EQ(a->GetKerning(&view, 1), 0);
  EXPECT_EQ(painter.AutoKerning(7, k, 0, &glyphs), 0);
  // A zero advance ends without a crash.
  a->metrics[0].x = 0;
  k.distance = 0;
  EXPECT_EQ(painter.AutoKerning(1, k, 0, &glyphs), 1);
  for (GLYPH* g : list) delete g;
}

}  // namespace
