/*
 * Checks SCREENMAP, which converts between glyph and screen coordinates with an origin and a scale
 * for each axis: screen = origin + glyph * scale, and the inverse divides. The first tests set the
 * map by hand and cover rounding and points packed into 32 bits. The later ones let Fit derive
 * scale and origin from a view box and a content box, covering its limits and alignment. A
 * negative scaleY turns the y axis over.
 */
#include "model/screenmap.h"

#include <gtest/gtest.h>

namespace {

IRECT Box(int32 l, int32 t, int32 r, int32 b) {
  IRECT x;
  x.xmin = l, x.ymin = t, x.xmax = r, x.ymax = b;
  return x;
}

TEST(ScreenMap, ConversionsRoundHalvesDown) {
  // The fields are originX, originY, scaleX and scaleY. Halves go toward minus infinity: 3 * 0.5 =
  // 1.5 gives 1, and -3 * 0.5 = -1.5 gives -2.
  SCREENMAP m{0, 0, 0.5, 0.5};
  struct Case {
    int32 in, out;
  } cases[] = {{1, 0}, {3, 1}, {-1, -1}, {-3, -2}, {2, 1}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.ToScreenX(c.in), c.out) << c.in;
    EXPECT_EQ(m.ToScreenY(c.in), c.out) << c.in;
  }
  SCREENMAP g{10, 20, 2.0, -4.0};
  EXPECT_EQ(g.ToGlyphX(15), 2);    // 5 / 2 = 2.5 -> 2
  EXPECT_EQ(g.ToGlyphX(5), -3);    // -2.5 -> -3
  EXPECT_EQ(g.ToGlyphY(14), 1);    // -6 / -4 = 1.5 -> 1
  EXPECT_EQ(g.ToGlyphY(30), -3);   // 10 / -4 = -2.5 -> -3
  // 10 + 7 * 2 = 24 and 20 + (-3) * (-4) = 32; both are whole, so the way back is exact.
  IPOINT s = g.ToScreen(7, -3);
  EXPECT_EQ(s.x, 24);
  EXPECT_EQ(s.y, 32);
  IPOINT back = g.ToGlyph(s.x, s.y);
  EXPECT_EQ(back.x, 7);
  EXPECT_EQ(back.y, -3);
}

TEST(ScreenMap, PackedPointsBothWays) {
  SCREENMAP m{100, 300, 0.25, -0.25};
  uint32 p = PackPoint(-400, 1000);
  uint32 s = m.ToScreenPacked(p);
  EXPECT_EQ(PackedX(s), 0);    // 100 + (-100)
  EXPECT_EQ(PackedY(s), 50);   // 300 - 250
  uint32 g = m.ToGlyphPacked(s);
  EXPECT_EQ(PackedX(g), -400);
  EXPECT_EQ(PackedY(g), 1000);

  // Screen results are cut to 16 bits.
  SCREENMAP big{30000, 0, 1.0, 1.0};
  // 30000 + 10000 = 40000 does not fit a signed 16-bit half and comes back as -25536.
  EXPECT_EQ(PackedX(big.ToScreenPacked(PackPoint(10000, 0))), int16(40000 - 65536));

  uint32 pts[3] = {PackPoint(0, 0), PackPoint(4, -4), PackPoint(-8, 8)};
  // The count 0x10002 is cut to 2, so the third point must stay unconverted.
  m.ToScreenPackedArray(pts, 0x10000 + 2);  // only the low 16 bits count
  EXPECT_EQ(PackedX(pts[0]), 100);
  EXPECT_EQ(PackedY(pts[0]), 300);
  EXPECT_EQ(PackedX(pts[1]), 101);
  EXPECT_EQ(PackedY(pts[1]), 301);
  EXPECT_EQ(pts[2], PackPoint(-8, 8));
  // A zero count converts nothing; a second pass would have moved the first x from 100 to 125.
  m.ToScreenPackedArray(pts, 0);
  EXPECT_EQ(PackedX(pts[0]), 100);
}

TEST(ScreenMap, FitScaleLimits) {
  SCREENMAP m{};
  // The view box comes first, the content box second. Content of zero height has no ratio, so the
  // scale takes its upper limit, 7.
  m.Fit(Box(0, 0, 100, 100), Box(0, 50, 1000, 50), false, 0, false, false, 1.0);
  EXPECT_DOUBLE_EQ(m.scaleY, 7.0);
  m.Fit(Box(0, 0, 100, 100), Box(0, 50, 1000, 50), false, 0, false, false, 0.5);
  // The factor applies after the limit: 7 * 0.5 = 3.5.
  EXPECT_DOUBLE_EQ(m.scaleY, 3.5);
  // 20 / 10000 = 0.002 is raised to the lower limit, 0.005.
  m.Fit(Box(0, 0, 100, 20), Box(0, 0, 100, 10000), false, 0, false, false, 1.0);
  EXPECT_DOUBLE_EQ(m.scaleY, 0.005);
  m.Fit(Box(0, 20, 100, 0), Box(0, 0, 100, 100), false, 0, false, false, 1.0);
  EXPECT_DOUBLE_EQ(m.scaleY, 0.005);  // a negative ratio
  // The ratios are 50 / 100 = 0.5 and 25 / 100 = 0.25. With the third argument true both axes take
  // the smaller, so the content keeps its proportions.
  m.Fit(Box(0, 0, 50, 25), Box(0, 0, 100, 100), true, 0, false, false, 1.0);
  EXPECT_DOUBLE_EQ(m.scaleX, 0.25);
  EXPECT_DOUBLE_EQ(m.scaleY, 0.25);
  m.Fit(Box(0, 0, 50, 25), Box(0, 0, 100, 100), false, 0, false, false, 1.0);
  EXPECT_DOUBLE_EQ(m.scaleX, 0.5);
  EXPECT_DOUBLE_EQ(m.scaleY, 0.25);
  // The factor 2 doubles scaleY from 0.25 to 0.5, while scaleX stays at its plain ratio of 0.5.
  m.Fit(Box(0, 0, 50, 25), Box(0, 0, 100, 100), false, 0, false, true, 2.0);
  EXPECT_DOUBLE_EQ(m.scaleX, 0.5);
  EXPECT_DOUBLE_EQ(m.scaleY, 0.5);
  m.Fit(Box(0, 0, 5000, 25), Box(0, 0, 1, 100), false, 0, false, false, 1.0);
  EXPECT_DOUBLE_EQ(m.scaleX, 7.0);
}

TEST(ScreenMap, FitPlacesContent) {
  // The ratios are 0.2 across and 0.1 down, so the content becomes 100 by 100 pixels. That leaves
  // 100 spare pixels across and none down, which is why the vertical alignments below share one
  // origin.
  const IRECT view = Box(0, 0, 200, 100);
  const IRECT content = Box(0, -200, 1000, 800);
  struct Case {
    // The low hex digit of align places the content across, the high one down.
    int32 align;
    bool flip;
    int32 ox, oy;
  } cases[] = {
      {0x00, true, 0, 80},     // ymin at the bottom edge
      {0x01, true, 100, 80},   // xmax at the right edge
      {0x02, true, 50, 80},    // centred: (0 + 200 - 100) / 2
      {0x10, true, 0, 80},     // ymax at the top edge
      {0x20, true, 0, 80},     // (0 + 100 + 60) / 2
      {0x00, false, 0, 20},    // ymin at the top edge, y down
      {0x10, false, 0, 20},    // ymax at the bottom edge: 100 - 80
      {0x22, false, 50, 20},
  };
  for (const Case& c : cases) {
    SCREENMAP m{};
    m.Fit(view, content, true, c.align, c.flip, false, 1.0);
    EXPECT_DOUBLE_EQ(m.scaleX, 0.1);
    EXPECT_DOUBLE_EQ(m.scaleY, c.flip ? -0.1 : 0.1);
    EXPECT_EQ(m.originX, c.ox) << c.align;
    EXPECT_EQ(m.originY, c.oy) << c.align << " " << c.flip;
  }
  SCREENMAP m{};
  m.Fit(view, content, true, 0, true, false, 1.0);
  // With y turned over and the origin at 80, the content's top lands on 80 - 80 = 0 and its bottom
  // on 80 + 20 = 100.
  EXPECT_EQ(m.ToScreenY(800), 0);
  EXPECT_EQ(m.ToScreenY(-200), 100);
}

TEST(ScreenMap, CentringTruncatesTowardZero) {
  SCREENMAP m{};
  m.Fit(Box(0, 0, 5, 5), Box(0, 0, 0, 0), false, 0x22, false, false, 1.0);
  EXPECT_EQ(m.originX, 2);
  EXPECT_EQ(m.originY, 2);
  // The centre of -5 and 0 is -2.5, which becomes -2; the conversions' rounding would give -3.
  m.Fit(Box(-5, -5, 0, 0), Box(0, 0, 0, 0), false, 0x22, false, false, 1.0);
  EXPECT_EQ(m.originX, -2);
  EXPECT_EQ(m.originY, -2);
}

TEST(ScreenMap, GlyphCellSizes) {
  const int32 expected[] = {16, 24, 32, 48, 64};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GlyphCellSize(i), expected[i]);
  // Indexes outside 0 to 4 fall back to 32, the size of index 2.
  EXPECT_EQ(GlyphCellSize(5), 32);
  EXPECT_EQ(GlyphCellSize(-1), 32);
}

}  // namespace
