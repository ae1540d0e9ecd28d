// The painter over device contexts: the line, XOR, pattern, frame, strip and
// buffer rules the window painters rely on, checked on RGB32 images.
#include <gtest/gtest.h>

#include <QPalette>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/test_app.h"
#include "support/grab.h"
#include "model/options.h"
#include "ui/paint/bitmaps.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdi.h"
#include "ui/paint/gdiwindow.h"
#include "ui/paint/paint_resources.h"

namespace {

constexpr uint32 kWhite = 0xFFFFFFFFu;
constexpr uint32 kBlack = 0xFF000000u;

QImage Blank(int w, int h, uint32 fill = kWhite) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

QImage Noise(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) img.setPixel(x, y, 0xFF000000u | (gen() & 0xFFFFFF));
  return img;
}

uint32 At(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// Pixels of the image as rows of letters through a colour legend; '?' for a
// colour outside it.
std::vector<std::string> Letters(const QImage& img, const std::vector<std::pair<char, uint32>>& legend,
                                 int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; y++) {
    std::string row;
    for (int x = 0; x < w; x++) {
      char c = '?';
      for (auto& [letter, colour] : legend)
        if (At(img, x, y) == (colour | 0xFF000000u)) c = letter;
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApp();
    // Distinct system colours, so the 3D frames show which pen drew where.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Shadow, QColor(10, 10, 10));
    pal.setColor(QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Mid, QColor(100, 100, 100));
    pal.setColor(QPalette::Light, QColor(250, 250, 250));
    QApplication::setPalette(pal);
    g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  }
  static void TearDownTestSuite() { g_ownedPaintResources.reset(); }
};

TEST_F(CanvasTest, LinesLeaveOutTheirLastPixel) {
  QImage img = Blank(20, 20);
  GdiDC dc(&img);
  dc.SelectObject(GetStockObject(BLACK_PEN));
  CANVAS c;
  c.target = &dc;
  c.MoveTo(2, 5);
  c.LineTo(10, 5);
  for (int x = 2; x < 10; x++) EXPECT_EQ(At(img, x, 5), kBlack) << x;
  EXPECT_EQ(At(img, 10, 5), kWhite);
  EXPECT_EQ(At(img, 1, 5), kWhite);
  c.MoveTo(0, 10);
  c.LineTo(5, 15);  // diagonal
  for (int i = 0; i < 5; i++) EXPECT_EQ(At(img, i, 10 + i), kBlack) << i;
  EXPECT_EQ(At(img, 5, 15), kWhite);
  // A polyline joins without doubling the joints, and a closed one ends
  // where it began.
  img.fill(kWhite);
  dc.SetROP2(R2_XORPEN);
  dc.SelectObject(GetStockObject(WHITE_PEN));
  GPOINT square[] = {{3, 3}, {12, 3}, {12, 12}, {3, 12}, {3, 3}};
  c.Polyline(square, nullptr, 5);
  for (int i = 3; i <= 12; i++) {
    EXPECT_EQ(At(img, i, 3), kBlack) << i;
    EXPECT_EQ(At(img, 3, i), kBlack) << i;
    EXPECT_EQ(At(img, 12, i), kBlack) << i;
    EXPECT_EQ(At(img, i, 12), kBlack) << i;
  }
  EXPECT_EQ(c.curX, 5);  // a polyline leaves the current point alone
  EXPECT_EQ(c.pieces, 2);
}

TEST_F(CanvasTest, XorDrawnTwiceErasesExactly) {
  const QImage original = Noise(64, 48, 7);
  QImage img = original;
  GdiDC dc(&img);
  CANVAS c;
  c.target = &dc;
  auto drawAll = [&] {
    c.SaveDC();
    c.SetROP2(R2_XORPEN);
    c.SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenRed));
    c.MoveTo(1, 1);
    c.LineTo(60, 40);
    c.LineTo(3, 44);
    c.SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenDottedDarkGreen));  // dotted
    c.HLine(0, 63, 20);
    c.SelectBrush(g_paintResources->Brush(1));
    c.Rectangle({10, 10, 30, 25});
    c.Ellipse({35, 5, 60, 30});
    c.RestoreDC();
    c.XorCircle(20, 30, 9);
    c.XorFrameRegion({5, 5, 50, 40});
    c.FocusRect({8, 8, 40, 30});
    c.FocusCross({8, 8, 40, 30}, (uint32(20) << 16) | 25u);
    c.NodeMarker(30, 30, 4);
    c.CornerMarkers(12, 12, 44, 36);
    c.DrawNumberSmall(2, 2, -4071);
    c.InvertRect({40, 30, 63, 47});
  };
  drawAll();
  EXPECT_NE(img, original);
  drawAll();
  EXPECT_EQ(img, original);
}

TEST_F(CanvasTest, PatternLinesKeepTheirPhaseAcrossBufferOrigins) {
  // The checker follows window pixels: buffers over paint rectangles that
  // start at odd and at even places give the same pixels.
  auto paintOnce = [](int left, int top) {
    QImage window = Blank(40, 30, 0xFF808080u);
    GdiDC wdc(&window);
    CANVAS c;
    c.paint.hdc = &wdc;
    c.paint.rcPaint = {left, top, 36, 26};
    c.BeginBuffer();
    c.SetTextColors(0x000000, 0xFFFFFF);
    c.PatternHLine(8, 30, 10, PATCOPY);
    c.PatternVLine(11, 24, 9, PATCOPY);
    c.EndBuffer();
    return window;
  };
  QImage a = paintOnce(5, 7), b = paintOnce(6, 8);
  for (int x = 8; x < 30; x++) EXPECT_EQ(At(a, x, 10), At(b, x, 10)) << x;
  for (int y = 11; y < 24; y++) EXPECT_EQ(At(a, 9, y), At(b, 9, y)) << y;
  // Rows alternate 0xAAAA and 0x5555 from the device origin: 1 bits take the
  // background colour (white), 0 bits the text colour (black).
  EXPECT_EQ(At(a, 8, 10), kWhite);  // row 10 is even: 1010..., x 8 is a 1
  EXPECT_EQ(At(a, 9, 10), kBlack);
  EXPECT_EQ(At(a, 9, 11), kWhite);
}

TEST_F(CanvasTest, BufferCoversThePaintRectangleFromAnEvenOrigin) {
  QImage window = Blank(40, 40, 0xFF808080u);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {5, 7, 20, 20};
  c.BeginBuffer();
  EXPECT_EQ(c.bufferX, 4);
  EXPECT_EQ(c.bufferY, 6);
  EXPECT_EQ(c.bufferW, 17);
  EXPECT_EQ(c.bufferH, 15);
  c.FillBlack({5, 7, 8, 9});  // window coordinates
  c.EndBuffer();
  EXPECT_EQ(At(window, 5, 7), kBlack);
  EXPECT_EQ(At(window, 7, 8), kBlack);
  EXPECT_EQ(At(window, 8, 8), kWhite);
  EXPECT_EQ(At(window, 4, 6), kWhite);    // the buffer's white
  EXPECT_EQ(At(window, 19, 19), kWhite);
  EXPECT_EQ(At(window, 20, 20), 0xFF808080u);  // outside the copy
  EXPECT_EQ(At(window, 3, 6), 0xFF808080u);
}

TEST_F(CanvasTest, PixelCopyRoundTripsAndLandsOnTheWindow) {
  QImage window = Blank(16, 16, 0xFF808080u);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {0, 0, 15, 15};
  c.BeginBuffer();
  ASSERT_EQ(c.GrabPixels(), 1);
  // The view is the window's own pixels: nothing was copied.
  EXPECT_EQ(c.pixels, window.bits());
  EXPECT_EQ(c.pixelsStride, window.bytesPerLine());
  EXPECT_EQ(c.pixelsX, 0);
  EXPECT_EQ(c.pixelsW, 15);
  EXPECT_EQ(c.pixelsH, 15);
  // B, G, R, X bytes, rows top-down: make pixel (3, 2) pure red.
  uint8* px = c.pixels + 2 * c.pixelsStride + 3 * 4;
  px[0] = 0;
  px[1] = 0;
  px[2] = 255;
  px[3] = 0;
  c.MarkPixels({3, 2, 4, 3});  // a whole word was written
  c.EndBuffer();
  EXPECT_EQ(window.pixel(3, 2), 0xFFFF0000u);  // the fourth byte made opaque again
  EXPECT_EQ(At(window, 4, 2), kWhite);
  EXPECT_EQ(c.pixels, nullptr);
  EXPECT_EQ(c.GrabPixels(), 0);  // no buffer any more
}

TEST_F(CanvasTest, FlushMendsTheFourthByteOfMarkedRectanglesOnly) {
  // Raw bits, not QImage::pixel (which hides the fourth byte of RGB32).
  auto raw = [](const QImage& img, int x, int y) {
    return reinterpret_cast<const uint32*>(img.constScanLine(y))[x];
  };
  QImage window = Blank(24, 20, 0xFF808080u);
  GdiDC wdc(&window);
  CANVAS c;
  c.paint.hdc = &wdc;
  c.paint.rcPaint = {2, 2, 20, 18};
  c.BeginBuffer();
  ASSERT_EQ(c.GrabPixels(), 1);
  auto word = [&](int x, int y) {
    return reinterpret_cast<uint32*>(c.pixels + (y - c.pixelsY) * c.pixelsStride +
                                     (x - c.pixelsX) * 4);
  };
  // Whole words with a clear fourth byte in a rectangle that reaches past
  // the view, named with MarkPixels.
  for (int y = 4; y < 7; y++)
    for (int x = 2; x < 6; x++) *word(x, y) = 0x00123456u;
  c.MarkPixels({-50, 4, 6, 7});
  c.MarkPixels({100, 100, 200, 200});  // nowhere in the view: ignored
  // A blended writer changes the colour bytes only and names nothing.
  auto* b = reinterpret_cast<uint8*>(word(10, 9));
  b[0] = 0x11;
  b[1] = 0x22;
  b[2] = 0x33;
  c.FlushPixels();  // mid-paint, as painters do before more GDI drawing
  EXPECT_EQ(raw(window, 2, 4), 0xFF123456u);
  EXPECT_EQ(raw(window, 5, 6), 0xFF123456u);
  EXPECT_EQ(raw(window, 10, 9), 0xFF332211u);
  // After a flush the marks are spent; new ones count again.
  *word(12, 12) = 0x00ABCDEFu;
  c.MarkPixels({12, 12, 13, 13});
  c.EndBuffer();
  EXPECT_EQ(raw(window, 12, 12), 0xFFABCDEFu);
  for (int y = 0; y < window.height(); y++)
    for (int x = 0; x < window.width(); x++)
      EXPECT_EQ(raw(window, x, y) >> 24, 0xFFu) << x << "," << y;
}

TEST_F(CanvasTest, PaintRegionsOfManyRectanglesUseABufferWithTheSamePixels) {
  // A paint region of two rectangles: drawing goes to a buffer bitmap, its
  // view has the buffer's origin, and only the region reaches the window.
  auto paintOnce = [](const QRegion& region, bool* direct, QImage* out) {
    QImage window = Blank(40, 30, 0xFF808080u);
    GdiDC wdc(&window);
    wdc.SetClipRegion(region);
    CANVAS c;
    c.paint.hdc = &wdc;
    QRect box = region.boundingRect();
    c.paint.rcPaint = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    c.BeginBuffer();
    *direct = c.target == &wdc;
    c.SetROP2(R2_XORPEN);
    c.SelectPen(static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    c.MoveTo(0, 0);
    c.LineTo(39, 29);
    ASSERT_EQ(c.GrabPixels(), 1);
    // Window point (12, 9) through the view: blue.
    uint8* px = c.pixels + (9 - c.pixelsY) * c.pixelsStride + (12 - c.pixelsX) * 4;
    px[0] = 255;
    px[1] = 0;
    px[2] = 0;
    c.EndBuffer();
    *out = window;
  };
  bool direct = false;
  QImage one, two;
  paintOnce(QRegion(5, 4, 30, 20), &direct, &one);
  EXPECT_TRUE(direct);
  paintOnce(QRegion(5, 4, 30, 8) + QRegion(5, 16, 30, 8), &direct, &two);
  EXPECT_FALSE(direct);
  EXPECT_EQ(At(one, 12, 9), 0xFF0000FFu);
  EXPECT_EQ(At(two, 12, 9), 0xFF0000FFu);
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 40; x++) {
      bool inTwo = (y >= 4 && y < 12) || (y >= 16 && y < 24);
      if (x >= 5 && x < 35 && inTwo)
        EXPECT_EQ(At(two, x, y), At(one, x, y)) << x << "," << y;
      else if (!(x >= 5 && x < 35 && y >= 4 && y < 24))
        EXPECT_EQ(At(two, x, y), 0xFF808080u) << x << "," << y;
    }
  EXPECT_EQ(At(two, 10, 13), 0xFF808080u);  // between the two rectangles
}

TEST_F(CanvasTest, ThreeDimensionalFramesFollowThePenTable) {
  QImage img = Blank(8, 7);
  GdiDC dc(&img);
  CANVAS c;
  c.target = &dc;
  HPEN before = g_paintResources->Pen(PAINT_RESOURCES::kPenRed);
  c.SelectPen(before);
  const std::vector<std::pair<char, uint32>> legend = {
      {'.', 0xFFFFFF},
      {'D', ColorToPixel(GetSysColor(COLOR_3DDKSHADOW))},
      {'F', ColorToPixel(GetSysColor(COLOR_BTNFACE))},
      {'S', ColorToPixel(GetSysColor(COLOR_BTNSHADOW))},
      {'H', ColorToPixel(GetSysColor(COLOR_BTNHIGHLIGHT))},
  };
  c.Frame3DRaised({0, 0, 6, 5});
  EXPECT_EQ(Letters(img, legend, 6, 5),
            (std::vector<std::string>{"HHHHHD", "HFFFSD", "HF..SD", "HSSSSD", "DDDDDD"}));
  EXPECT_EQ(dc.CurrentPen(), before);  // the caller's pen is back

  img.fill(kWhite);
  c.Frame3DSunken({0, 0, 6, 5});
  EXPECT_EQ(Letters(img, legend, 6, 5),
            (std::vector<std::string>{"SSSSSH", "SDDDFH", "SD..FH", "SDFFFH", "SHHHHH"}));

  img.fill(kWhite);
  c.Frame3DThinSunken({0, 0, 5, 4});
  EXPECT_EQ(Letters(img, legend, 5, 4),
            (std::vector<std::string>{"SSSSH", "S...H", "S...H", "HHHHH"}));

  img.fill(kWhite);
  c.SunkenButton({0, 0, 7, 7});
  EXPECT_EQ(Letters(img, legend, 7, 7)[3], "SDFFFFH");
  EXPECT_EQ(Letters(img, legend, 7, 7)[6], "SHHHHHH");
}

TEST_F(CanvasTest, SystemColourChangeRedrawsFramesInTheNewColours) {
  QImage img = Blank(6, 5);
  GdiDC dc(&img);
  CANVAS c;
  c.target = &dc;
  QPalette pal = QApplication::palette();
  QPalette changed = pal;
  changed.setColor(QPalette::Shadow, QColor(1, 2, 3));
  QApplication::setPalette(changed);
  g_paintResources->OnSysColorChange();
  c.Frame3DThinRaised({0, 0, 6, 5});
  EXPECT_EQ(At(img, 5, 4), ColorToPixel(win::RGB(1, 2, 3)));
  EXPECT_EQ(g_paintResources->Pen(PAINT_RESOURCES::kPen3DDarkShadow)->color, win::RGB(1, 2, 3));
  QApplication::setPalette(pal);
  g_paintResources->OnSysColorChange();
}

TEST_F(CanvasTest, NumbersAreStripCellsFiveOrSixPixelsApart) {
  QImage img = Blank(80, 20);
  GdiDC dc(&img);
  dc.SetTextColor(0x000000);
  dc.SetBkColor(0xFFFFFF);
  CANVAS c;
  c.target = &dc;
  c.DrawNumber(50, 3, -12, 1, SRCCOPY);
  // Cells 10 ("-"), 1 and 2 at x = 35, 40 and 45, copied from strip 4.
  QImage strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripSmallDigits)->image;
  const int cells[] = {10, 1, 2};
  for (int k = 0; k < 3; k++)
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 4; x++)
        EXPECT_EQ(At(img, 35 + 5 * k + x, 3 + y), At(strip, 4 * cells[k] + x, y))
            << k << " " << x << " " << y;
  // Nothing beyond the three cells.
  for (int y = 0; y < 20; y++) {
    EXPECT_EQ(At(img, 34, y), kWhite);
    EXPECT_EQ(At(img, 49, y), kWhite);
  }
  // Centred: "7" (one cell) at x - 2.
  img.fill(kWhite);
  c.DrawNumber(20, 3, 7, CANVAS::kNumberCentred, SRCCOPY);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 4; x++) EXPECT_EQ(At(img, 18 + x, 3 + y), At(strip, 28 + x, y));
}

TEST_F(CanvasTest, ArrowsAndClosingFollowTheirThresholds) {
  QImage img = Blank(40, 40);
  const QImage blank = img;
  GdiDC dc(&img);
  dc.SelectObject(GetStockObject(BLACK_PEN));
  CANVAS c;
  c.target = &dc;
  c.MoveTo(10, 10);
  c.ArrowTo(11, 10, 5);  // one pixel away: nothing at all
  EXPECT_EQ(img, blank);
  EXPECT_EQ(c.curX, 10);
  c.ArrowTo(10, 10, 5);
  EXPECT_EQ(img, blank);

  c.SetPathStart(10, 10);
  c.LineTo(30, 10);
  QImage afterOne = img;
  c.ClosePath(false, false, 0, nullptr);  // one piece: no closing line
  EXPECT_EQ(img, afterOne);
  c.ClosePath(false, true, 0, g_paintResources->Pen(0));  // forced
  EXPECT_NE(img, afterOne);
  EXPECT_EQ(c.curX, 10);

  // An arrow to the end of a horizontal line: barbs end at the tip.
  img.fill(kWhite);
  c.MoveTo(5, 20);
  c.ArrowTo(35, 20, 8);
  EXPECT_EQ(At(img, 34, 20), kBlack);
  EXPECT_EQ(c.curX, 35);
  // Barb starts: length 8 at 15 degrees: (35 - 7.73, 20 -/+ 2.07).
  EXPECT_EQ(At(img, 27, 18), kBlack);
  EXPECT_EQ(At(img, 27, 22), kBlack);

  // A line arrow in the middle of its segment moves the current point to the
  // end and counts one piece besides the barbs.
  c.SetPathStart(0, 30);
  c.MoveTo(0, 30);
  c.LineArrow(20, 30, 6, false);
  EXPECT_EQ(c.curX, 20);
  EXPECT_EQ(c.pieces, 3);
}

TEST_F(CanvasTest, CurvesAreCulledOrDrawnAsLinePieces) {
  QImage img = Blank(60, 60);
  const QImage blank = img;
  GdiDC dc(&img);
  dc.SelectObject(GetStockObject(BLACK_PEN));
  dc.IntersectClipRect(0, 0, 60, 60);
  CANVAS c;
  c.target = &dc;
  // Far outside the clip: nothing drawn, the current point at the end and
  // three pieces counted.
  c.SetPathStart(200, 200);
  c.MoveTo(200, 200);
  c.SplineTo(250, 260, 300, 200);
  EXPECT_EQ(img, blank);
  EXPECT_EQ(c.curX, 300);
  EXPECT_EQ(c.curY, 200);
  EXPECT_EQ(c.pieces, 3);
  c.CurveTo(300, 300, 400, 300, 400, 200);
  EXPECT_EQ(img, blank);
  EXPECT_EQ(c.pieces, 6);
  // Within 10 pixels of the clip the curve is drawn (nothing visible here,
  // but it counts its pieces).
  c.SetPathStart(65, 30);
  c.MoveTo(65, 30);
  c.SplineTo(67, 40, 65, 50);
  EXPECT_GT(c.pieces, 1);

  // A visible cubic: starts on its first pixel, leaves out the end pixel,
  // passes through the middle of its hull.
  c.SetPathStart(10, 10);
  c.MoveTo(10, 10);
  c.CurveTo(10, 40, 50, 40, 50, 10);
  EXPECT_EQ(c.curX, 50);
  EXPECT_GE(c.pieces, 2);
  EXPECT_LE(c.pieces, 30);
  EXPECT_EQ(At(img, 10, 10), kBlack);
  EXPECT_EQ(At(img, 50, 10), kWhite);
  bool middle = false;
  for (int y = 30; y <= 34; y++) middle = middle || At(img, 30, y) == kBlack;
  EXPECT_TRUE(middle);
  // A quadratic ends at its end point too.
  c.SplineTo(30, 0, 10, 10);
  EXPECT_EQ(c.curX, 10);
  EXPECT_EQ(At(img, 30, 5), kBlack);
}

TEST_F(CanvasTest, MaskedTextCombinesByTheRasterOperation) {
  const QImage original = Noise(80, 30, 3);
  QImage img = original;
  GdiDC dc(&img);
  dc.SelectObject(g_paintResources->Font(2));
  dc.SetTextColor(0xFFFFFF);
  dc.SetBkColor(0x000000);
  CANVAS c;
  c.target = &dc;
  GRECT box{4, 4, 76, 26};
  c.DrawText(box, QStringLiteral("Agh 123"), DT_LEFT | DT_SINGLELINE, true, SRCINVERT);
  EXPECT_NE(img, original);
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 80; x++)
      if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
        ASSERT_EQ(At(img, x, y), At(original, x, y)) << x << " " << y;
      }
  c.DrawText(box, QStringLiteral("Agh 123"), DT_LEFT | DT_SINGLELINE, true, SRCINVERT);
  EXPECT_EQ(img, original);
  EXPECT_EQ(c.memDC, nullptr);  // the memory context closed again

  // Plain text draws in the text colour inside the box only.
  QImage plain = Blank(80, 30);
  GdiDC pdc(&plain);
  pdc.SelectObject(g_paintResources->Font(2));
  pdc.SetTextColor(0x0000FF);
  pdc.SetBkMode(win::TRANSPARENT);
  CANVAS p;
  p.target = &pdc;
  p.DrawText({10, 5, 60, 25}, QStringLiteral("Wx"), DT_LEFT | DT_SINGLELINE, false, SRCCOPY);
  int red = 0;
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 80; x++) {
      if (At(plain, x, y) == 0xFFFF0000u) {
        red++;
        EXPECT_TRUE(x >= 10 && x < 60 && y >= 5 && y < 25) << x << " " << y;
      } else {
        EXPECT_EQ(At(plain, x, y), kWhite);
      }
    }
  EXPECT_GT(red, 10);
}

// A label drawn as a mask (SRCAND over noise, as the glyph view draws its
// position labels) and the width measured for it, in this thread or in a
// fresh one, which has nothing remembered.
struct MASKED_LABEL {
  QImage image;
  int width = 0;
  bool operator==(const MASKED_LABEL& o) const { return image == o.image && width == o.width; }
};

MASKED_LABEL DrawLabel(const QString& text, int font, GRECT box, int scale, bool fresh) {
  MASKED_LABEL out;
  auto draw = [&] {
    out.image = Noise(90, 40, 7);
    GdiDC dc(&out.image);
    dc.SetTextScale(scale);
    dc.SelectObject(g_paintResources->Font(font));
    dc.SetTextColor(0x303030);
    dc.SetBkColor(0xF0F0F0);
    out.width = dc.GetTextExtentPoint(text).cx;
    CANVAS c;
    c.target = &dc;
    c.DrawText(box, text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, true, SRCAND);
  };
  if (fresh) {
    std::thread(draw).join();
  } else {
    draw();
  }
  return out;
}

TEST_F(CanvasTest, MaskedTextDrawnAgainIsWhatAFirstDrawingGives) {
  // The same text in another font, box height, format of box or text
  // scale, and other texts, each after the others in this thread.
  struct CASE {
    const char* text;
    int font;
    GRECT box;
    int scale;
  };
  const CASE cases[] = {
      {"-123, 456", PAINT_RESOURCES::kFontSmall10, {3, 5, 80, 19}, 1},
      {"-123, 456", PAINT_RESOURCES::kFontSmall10, {40, 20, 117, 34}, 1},  // moved
      {"-123, 456", PAINT_RESOURCES::kFontSansSerif8, {3, 5, 80, 19}, 1},
      {"-123, 456", PAINT_RESOURCES::kFontSmall10, {3, 5, 80, 30}, 1},
      {"-123, 456", PAINT_RESOURCES::kFontSmall10, {3, 5, 80, 19}, 2},
      {"-123, 457", PAINT_RESOURCES::kFontSmall10, {3, 5, 80, 19}, 1},
      {"-123, 456", PAINT_RESOURCES::kFontSmall10, {3, 5, 80, 19}, 1},  // the first again
  };
  std::vector<MASKED_LABEL> fresh;
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " font " + std::to_string(c.font) + " scale " +
                 std::to_string(c.scale));
    const QString text = QString::fromLatin1(c.text);
    fresh.push_back(DrawLabel(text, c.font, c.box, c.scale, true));
    EXPECT_NE(fresh.back().image, Noise(90, 40, 7));
    EXPECT_TRUE(DrawLabel(text, c.font, c.box, c.scale, false) == fresh.back());
  }
  // The cases draw differently, so a drawing taken for another case shows.
  EXPECT_FALSE(fresh[0] == fresh[2]);
  EXPECT_FALSE(fresh[0] == fresh[3]);
  EXPECT_FALSE(fresh[0] == fresh[4]);
  EXPECT_FALSE(fresh[0] == fresh[5]);
  EXPECT_TRUE(fresh[0] == fresh[6]);
}

TEST_F(CanvasTest, ThickFrameAndFillsUseTheirColours) {
  QImage img = Blank(12, 10);
  GdiDC dc(&img);
  CANVAS c;
  c.target = &dc;
  c.ThickFrame({0, 0, 12, 10}, 2);
  EXPECT_EQ(At(img, 0, 5), kBlack);
  EXPECT_EQ(At(img, 11, 5), ColorToPixel(0x000042));
  EXPECT_EQ(At(img, 10, 0), ColorToPixel(0x000042));  // the right band is full height
  EXPECT_EQ(At(img, 5, 1), kBlack);
  EXPECT_EQ(At(img, 5, 9), kBlack);
  EXPECT_EQ(At(img, 5, 5), kWhite);
  c.FillHighlight({2, 2, 4, 4});
  EXPECT_EQ(At(img, 3, 3), ColorToPixel(0xE0FFFF));
  EXPECT_EQ(At(img, 4, 4), kWhite);
}

class PaintedWindow : public GdiWindow {
 public:
  int paints = 0;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override {
    paints++;
    CANVAS c;
    c.paint = ps;
    c.BeginBuffer();
    c.FillSolid(ps.rcPaint, win::RGB(200, 30, 30));
    c.Frame3DRaised({10, 10, 60, 40});
    c.EndBuffer();
  }
};

TEST_F(CanvasTest, FeedbackOutsideThePaintStaysInTheWindowBuffer) {
  PaintedWindow w;
  w.resize(120, 90);
  w.show();
  QCoreApplication::processEvents();
  w.repaint();
  ASSERT_GE(w.paints, 1);
  const QImage painted = w.BackBuffer().copy();
  EXPECT_EQ(At(painted, 100, 80), ColorToPixel(win::RGB(200, 30, 30)));
  int paints = w.paints;

  // A drag frame drawn straight onto the window, as a tool does.
  CANVAS c;
  c.AttachWindow(&w);
  ASSERT_NE(c.target, nullptr);
  c.XorFrameRegion({20, 20, 100, 70});
  c.ReleaseWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.paints, paints);  // no repaint wiped the feedback
  EXPECT_NE(w.BackBuffer(), painted);
  // What the window shows is its buffer, each pixel a whole square of
  // device pixels on a scaled screen.
  EXPECT_EQ(GrabDevicePixels(&w), AtDeviceScale(w.BackBuffer(), DeviceScale(&w)));
  // Drawn again, the frame is gone.
  c.AttachWindow(&w);
  c.XorFrameRegion({20, 20, 100, 70});
  c.ReleaseWindow();
  EXPECT_EQ(w.BackBuffer(), painted);
  // An invalidated area is painted anew.
  w.InvalidateRect(nullptr);
  w.repaint();
  EXPECT_GT(w.paints, paints);
}

TEST(PaintResources, TablesAndOptions) {
  EnsureTestApp();
  OPTIONS options;
  options.SetDefaults();
  options.ColorSeacPen = 0x123456;
  options.EditSmallNodes = 0;
  g_options = &options;
  {
    PAINT_RESOURCES res;
    EXPECT_EQ(res.darkGrey, win::RGB(63, 63, 63));
    EXPECT_EQ(res.PenCount(), 31);
    EXPECT_EQ(res.Pen(PAINT_RESOURCES::kPenSeac)->color, 0x123456u);
    EXPECT_EQ(res.Pen(PAINT_RESOURCES::kPenDottedDarkGreen)->style, PS_DOT);
    EXPECT_EQ(res.Brush(PAINT_RESOURCES::kBrushHatch)->kind, GdiBrush::Hatch);
    EXPECT_EQ(res.Bitmap(0)->image, LoadBitmapImage(129).convertToFormat(QImage::Format_RGB32));
    for (int i = 0; i < PAINT_RESOURCES::kBitmaps; i++) EXPECT_NE(res.Bitmap(i), nullptr) << i;
    EXPECT_TRUE(res.Bitmap(PAINT_RESOURCES::kStripSmallDigits)->mono);
    EXPECT_EQ(res.Bitmap(PAINT_RESOURCES::kStripSmallDigits)->Width(), 44);
    EXPECT_EQ(res.Bitmap(PAINT_RESOURCES::kStripNodeMarkers)->Width(), 42);
    // Past the end: null, and the table grows.
    EXPECT_EQ(res.Pen(40), nullptr);
    EXPECT_EQ(res.PenCount(), 41);
    EXPECT_EQ(res.Pen(-1), nullptr);
  }
  options.EditSmallNodes = 1;
  {
    PAINT_RESOURCES res;
    EXPECT_EQ(res.Bitmap(0)->image, LoadBitmapImage(612).convertToFormat(QImage::Format_RGB32));
  }
  g_options = nullptr;
}

TEST(Gdi, RasterOperationTables) {
  // SRCCOPY takes the source, PATINVERT xors the pattern, 0x990066 is
  // destination XNOR source, BLACKNESS and WHITENESS ignore everything.
  EXPECT_EQ(ApplyRop3(SRCCOPY, 0x111111, 0x123456, 0xABCDEF), 0x123456u);
  EXPECT_EQ(ApplyRop3(PATINVERT, 0x0000FF, 0, 0x00FF00), 0x00FFFFu);
  EXPECT_EQ(ApplyRop3(SRCXNOR, 0, 0x0F0F0F, 0x00FF00), (~(0x0F0F0Fu ^ 0x00FF00u)) & 0xFFFFFF);
  EXPECT_EQ(ApplyRop3(BLACKNESS, 1, 2, 3), 0u);
  EXPECT_EQ(ApplyRop3(WHITENESS, 1, 2, 3), 0xFFFFFFu);
  EXPECT_EQ(ApplyRop2(R2_NOTXORPEN, 0xFFFFFF, 0x123456), 0x123456u);
  EXPECT_EQ(ApplyRop2(R2_NOT, 0, 0x123456), 0xEDCBA9u);
  EXPECT_EQ(ApplyRop2(R2_MASKPEN, 0x0F0F0F, 0xFFFF00), 0x0F0F00u);
}

TEST(Gdi, CopiesHonourTheClipAndMayOverlap) {
  EnsureTestApp();
  const QImage src = Noise(20, 20, 11);
  QImage srcCopy = src;
  GdiDC sdc(&srcCopy);
  QImage img = Blank(30, 30);
  GdiDC dc(&img);
  dc.IntersectClipRect(5, 5, 25, 25);
  dc.BitBlt(0, 0, 20, 20, &sdc, 0, 0, SRCCOPY);
  EXPECT_EQ(At(img, 10, 10), At(src, 10, 10));
  EXPECT_EQ(At(img, 5, 19), At(src, 5, 19));
  EXPECT_EQ(At(img, 3, 3), kWhite);    // clipped
  EXPECT_EQ(At(img, 22, 22), kWhite);  // beyond the source
  // The same copy through the general path (a ternary operation that only
  // takes the source, written differently) gives the same pixels.
  QImage other = Blank(30, 30);
  GdiDC odc(&other);
  odc.IntersectClipRect(5, 5, 25, 25);
  odc.StretchBlt(0, 0, 20, 20, &sdc, 0, 0, 20, 20, 0x00CC0000u | 0x0001u);
  EXPECT_EQ(other, img);
  // Scrolling within one surface: rows moved down by two.
  QImage scroll = src;
  GdiDC scdc(&scroll);
  scdc.BitBlt(0, 2, 20, 18, &scdc, 0, 0, SRCCOPY);
  for (int y = 2; y < 20; y++) EXPECT_EQ(At(scroll, 7, y), At(src, 7, y - 2)) << y;
}

TEST(Gdi, MonochromeBlitsUseTextAndBackgroundColours) {
  EnsureTestApp();
  uint8 bits[] = {0xA0, 0x00};  // 1 0 1 0 on one row of four
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  auto mem = GdiDC::CreateCompatibleDC(nullptr);
  mem->SelectObject(mono);
  QImage img = Blank(4, 1);
  GdiDC dc(&img);
  dc.SetTextColor(0x0000FF);
  dc.SetBkColor(0x00FF00);
  dc.BitBlt(0, 0, 4, 1, mem.get(), 0, 0, SRCCOPY);
  EXPECT_EQ(At(img, 0, 0), 0xFF00FF00u);  // 1 bits: background colour
  EXPECT_EQ(At(img, 1, 0), 0xFFFF0000u);  // 0 bits: text colour
  mem.reset();
  win::DeleteObject(mono);
  // Absurd sizes are refused before anything is allocated.
  EXPECT_EQ(CreateColorBitmap(100000, 100000), nullptr);
  EXPECT_EQ(CreateColorBitmap(0, 5), nullptr);
  // Lines far outside the surface cost nothing and draw nothing.
  QImage far = Blank(10, 10);
  GdiDC fdc(&far);
  fdc.SelectObject(GetStockObject(BLACK_PEN));
  fdc.MoveTo(-2000000000, 5);
  fdc.LineTo(2000000000, 5);
  for (int x = 0; x < 10; x++) EXPECT_EQ(At(far, x, 5), kBlack);
}

}  // namespace
