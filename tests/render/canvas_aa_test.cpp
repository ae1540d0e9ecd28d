// Anti-aliased drawing of the canvas: exact pixels of the blends, Wu lines,
// the subpixel curve stepper and the eight-level picture conversion.
#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <utility>

#include "app/test_app.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"

namespace {

QImage Blank(int w, int h, uint32 fill = 0xFFFFFFFFu) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// A canvas whose buffer is the window image itself, pixel view grabbed.
struct PixelCanvas {
  QImage window;
  GdiDC dc;
  CANVAS c;
  explicit PixelCanvas(int w, int h, int originX = 0, int originY = 0)
      : window(Blank(w, h)), dc(&window) {
    dc.SetViewportOrg(-originX, -originY);
    c.paint.hdc = &dc;
    c.paint.rcPaint = {originX, originY, originX + w, originY + h};
    c.BeginBuffer();
    EXPECT_EQ(c.GrabPixels(), 1);
  }
  // Grey level (255 - blue) of a pixel in window coordinates: the ink
  // drawn there in black.
  int Ink(int x, int y) const {
    return 255 - int(qBlue(window.pixel(x - c.pixelsX, y - c.pixelsY)));
  }
  std::map<std::pair<int, int>, int> Inked() const {
    std::map<std::pair<int, int>, int> m;
    for (int y = 0; y < window.height(); y++)
      for (int x = 0; x < window.width(); x++)
        if (int v = 255 - qBlue(window.pixel(x, y))) m[{x + c.pixelsX, y + c.pixelsY}] = v;
    return m;
  }
};

class CanvasAA : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApp(); }
};

TEST_F(CanvasAA, PixelBlendsAreIntegerExact) {
  // Blending against white on the target: 128 of black gives 127.
  QImage img = Blank(4, 4);
  GdiDC dc(&img);
  CANVAS c;
  c.target = &dc;
  c.SetPixelAlpha(1, 1, 128, 0x000000);
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0x7F7F7Fu);
  c.SetPixelAlpha(2, 1, 0, 0x000000);
  EXPECT_EQ(img.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu);
  c.SetPixelAlpha(3, 1, 255, 0x0000FF);  // red
  EXPECT_EQ(img.pixel(3, 1) & 0xFFFFFF, 0xFF0000u);

  // Blending into the pixel view reads the old pixel; its origin is the
  // buffer's, points left of it are dropped.
  PixelCanvas p(8, 4, 10, 20);
  p.c.BlendPixel(9, 20, 255, 0);
  EXPECT_TRUE(p.Inked().empty());
  p.c.BlendPixel(10, 20, 255, 0x0000FF);
  EXPECT_EQ(p.window.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  p.c.BlendPixel(10, 20, 100, 0xFF0000);  // blue over red
  // red: (0 * 100 + 255 * 155) / 255 = 155, blue (255 * 100 + 0) / 255 = 100
  EXPECT_EQ(p.window.pixel(0, 0) & 0xFFFFFF, 0x9B0064u);
  // Without a pixel view nothing is blended.
  CANVAS none;
  none.BlendPixel(0, 0, 255, 0);
}

TEST_F(CanvasAA, SubpixelSplatsSpreadBilinearly) {
  PixelCanvas p(8, 8);
  // (2.25, 3.5) at scale 4: weights 3*2, 1*2, 3*2, 1*2 of 16.
  p.c.SplatSubpixel(9, 14, 255, 0, 4);
  EXPECT_EQ(p.Ink(2, 3), 255 * 6 / 16);
  EXPECT_EQ(p.Ink(3, 3), 255 * 2 / 16);
  EXPECT_EQ(p.Ink(2, 4), 255 * 6 / 16);
  EXPECT_EQ(p.Ink(3, 4), 255 * 2 / 16);
  EXPECT_EQ(p.Inked().size(), 4u);
}

TEST_F(CanvasAA, WuLines) {
  {  // equal ends: one full pixel
    PixelCanvas p(16, 16);
    p.c.LineToBlended(5, 5, 5, 5, 0);
    auto m = p.Inked();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m.begin()->second, 255);
    EXPECT_EQ(p.c.curX, 5);
    EXPECT_EQ(p.c.pieces, 1);
  }
  {  // 45 degrees: only full pixels, on the diagonal
    PixelCanvas p(16, 16);
    p.c.LineToBlended(10, 12, 2, 4, 0);
    auto m = p.Inked();
    EXPECT_EQ(m.size(), 9u);
    for (auto& [pt, v] : m) {
      EXPECT_EQ(v, 255);
      EXPECT_EQ(pt.first - 2, pt.second - 4);
    }
    EXPECT_EQ(p.c.curX, 2);  // the caller's end, not the swapped one
    EXPECT_EQ(p.c.curY, 4);
  }
  // Flat and steep lines: every inner step's two alphas sum to 255, ends
  // are full; drawn on the pixel-by-pixel path the same line is the same
  // set of pixels blended against white.
  struct Case {
    int x0, y0, x1, y1;
    bool steep;
  } cases[] = {{1, 1, 14, 6, false}, {14, 2, 1, 5, false}, {3, 1, 7, 14, true}, {12, 14, 5, 1, true}};
  for (const Case& k : cases) {
    PixelCanvas p(16, 16);
    p.c.LineToBlended(k.x0, k.y0, k.x1, k.y1, 0);
    auto m = p.Inked();
    EXPECT_EQ((m[{k.x0, k.y0}]), 255);
    EXPECT_EQ((m[{k.x1, k.y1}]), 255);
    std::map<int, int> sums;
    for (auto& [pt, v] : m) {
      if ((pt.first == k.x0 && pt.second == k.y0) || (pt.first == k.x1 && pt.second == k.y1))
        continue;
      sums[k.steep ? pt.second : pt.first] += v;
    }
    const int steps = k.steep ? std::abs(k.y1 - k.y0) - 1 : std::abs(k.x1 - k.x0) - 1;
    EXPECT_EQ(int(sums.size()), steps);
    for (auto& [major, sum] : sums) EXPECT_EQ(sum, 255) << major;

    QImage img = Blank(16, 16);
    GdiDC dc(&img);
    CANVAS direct;
    direct.target = &dc;
    direct.LineToPixels(k.x0, k.y0, k.x1, k.y1, 0);
    EXPECT_EQ(img, p.window);
  }
}

TEST_F(CanvasAA, CurvesStepOnePixelAtATime) {
  {  // control polygon under one pixel: nothing
    PixelCanvas p(16, 16);
    EXPECT_EQ(p.c.BezierAA(4, 4, 4, 4, 4, 4, 4, 4, 0, 16), 1);
    EXPECT_TRUE(p.Inked().empty());
    EXPECT_EQ(p.c.pieces, 3);
  }
  {  // one to two pixels: the end dot only (a straight monotone cubic)
    PixelCanvas p(16, 16);
    p.c.BezierAA(4, 4, 4, 4, 5, 4, 5, 4, 0, 16);
    auto m = p.Inked();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ((m.begin()->first), std::make_pair(5, 4));
    EXPECT_EQ(m.begin()->second, 255);
  }
  {  // a horizontal straight cubic lays one full dot on every pixel after the start
    PixelCanvas p(32, 16);
    p.c.BezierAA(2, 5, 8, 5, 14, 5, 20, 5, 0, 16);
    auto m = p.Inked();
    EXPECT_EQ(m.size(), 18u);
    for (int x = 3; x <= 20; x++) EXPECT_EQ((m[{x, 5}]), 255) << x;
    EXPECT_EQ(p.c.curX, 20);
  }
  {  // a quarter circle: dots within a pixel of the true arc, ending on the end point
    PixelCanvas p(40, 40);
    const int r = 30;
    const int k = RoundInt(r * 0.5523);
    p.c.SplineAA(2, 2, 2, 2, 2, 2, 0, 16);  // a point: nothing
    EXPECT_TRUE(p.Inked().empty());
    p.c.BezierAA(2, 2 + r, 2, 2 + r - k, 2 + r - k, 2, 2 + r, 2, 0, 16);
    auto m = p.Inked();
    EXPECT_GT(m.size(), 30u);
    for (auto& [pt, v] : m) {
      const double d = std::hypot(pt.first - (2.0 + r), pt.second - (2.0 + r));
      EXPECT_NEAR(d, r, 1.6) << pt.first << "," << pt.second;
    }
    EXPECT_GT((m[{2 + r, 2}]), 127);  // the last dot lands within a pixel of the end
  }
  {  // culled outside the target: answers 0, still moves the point
    QImage img = Blank(16, 16);
    GdiDC dc(&img);
    CANVAS c;
    c.target = &dc;
    EXPECT_EQ(c.BezierAA(100, 100, 120, 100, 140, 120, 150, 150, 0, 16), 0);
    EXPECT_EQ(c.curX, 150);
  }
}

TEST_F(CanvasAA, ClosingAndArrowsBlend) {
  PixelCanvas p(40, 40);
  p.c.SetPathStart(5, 5);
  p.c.MoveTo(5, 5);
  p.c.LineToBlended(5, 5, 30, 5, 0);
  p.c.ClosePathBlended(false, false, 8, 0);  // one piece: nothing
  EXPECT_EQ(p.Ink(5, 20), 0);
  p.c.LineToBlended(30, 5, 30, 30, 0);
  p.c.ClosePathBlended(true, false, 8, 0xFF000000u);  // top byte ignored
  EXPECT_EQ(p.Ink(17, 17), 255);  // the diagonal back to the start
  // The arrow head's barbs end in the tip at (5, 5): pixels beside the
  // diagonal near the tip, away from the line, are inked.
  EXPECT_GT(p.Ink(8, 11) + p.Ink(11, 8) + p.Ink(7, 11) + p.Ink(11, 7), 0);
}

TEST_F(CanvasAA, MonoToRGBMapsLevelsToInkAndPaper) {
  // Width 20: rows of 4 bytes; three planes of 2 rows.
  uint8 bits[3 * 2 * 4] = {};
  auto set = [&](int plane, int x, int y) { bits[plane * 8 + y * 4 + x / 8] |= 0x80 >> (x % 8); };
  for (int k = 0; k < 3; k++) set(k, 0, 0);  // level 7: paper
  set(0, 2, 0);                              // level 1
  set(1, 19, 1);                             // level 2
  uint8 out[20 * 2 * 4];
  std::fill(out, out + sizeof out, 0xAB);
  const COLORREF ink = 0x102030, paper = 0xF0E0D0;
  MonoToRGB(bits, 20, 2, out, ink, paper);
  auto px = [&](int x, int y) { return out + (y * 20 + x) * 4; };
  EXPECT_EQ(px(0, 0)[0], 0xF0);
  EXPECT_EQ(px(0, 0)[1], 0xE0);
  EXPECT_EQ(px(0, 0)[2], 0xD0);
  EXPECT_EQ(px(1, 0)[0], 0x10);  // no plane: ink
  EXPECT_EQ(px(1, 0)[2], 0x30);
  EXPECT_EQ(px(2, 0)[0], (36 * 0xF0 + 219 * 0x10) / 255);
  EXPECT_EQ(px(2, 0)[2], (36 * 0xD0 + 219 * 0x30) / 255);
  EXPECT_EQ(px(19, 1)[1], (73 * 0xE0 + 182 * 0x20) / 255);
  EXPECT_EQ(px(5, 1)[3], 0xAB);  // fourth byte untouched
}

}  // namespace
