// Polygons by both fill rules, paths, clip combinations, text with an opaque
// background, scrolling a window's picture, the changed area of a context,
// and printing to a PDF that keeps its text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/test_app.h"
#include "ui/paint/gdi.h"
#include "ui/paint/gdiwindow.h"

namespace {

constexpr uint32 kWhite = 0xFFFFFFFFu;

QImage Blank(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kWhite);
  return img;
}

// Rows of '#' (black) and '.' (white); '?' for any other colour.
std::vector<std::string> Rows(const QImage& img) {
  std::vector<std::string> rows;
  for (int y = 0; y < img.height(); y++) {
    std::string row;
    for (int x = 0; x < img.width(); x++) {
      uint32 p = img.pixel(x, y) | 0xFF000000u;
      row += p == 0xFF000000u ? '#' : p == kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

class GdiShapes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApp(); }
};

TEST_F(GdiShapes, PolygonsFillPixelPointsInsideByTheFillMode) {
  // A square with no pen: points on the left and top edges are inside, on
  // the right and bottom edges outside.
  QImage img = Blank(8, 7);
  GdiDC dc(&img);
  dc.SelectObject(GetStockObject(NULL_PEN));
  dc.SelectObject(GetStockObject(BLACK_BRUSH));
  const GPOINT square[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
  dc.Polygon(square, 4);
  EXPECT_EQ(Rows(img), (std::vector<std::string>{"........", ".#####..", ".#####..", ".#####..",
                                                 ".#####..", "........", "........"}));
  // With a pen the closed outline is drawn too, through every point.
  img = Blank(8, 7);
  GdiDC dc2(&img);
  dc2.SelectObject(GetStockObject(BLACK_PEN));
  dc2.SelectObject(GetStockObject(NULL_BRUSH));
  dc2.Polygon(square, 4);
  EXPECT_EQ(Rows(img), (std::vector<std::string>{"........", ".######.", ".#....#.", ".#....#.",
                                                 ".#....#.", ".######.", "........"}));

  // A five-pointed star: the middle is inside by winding, outside by
  // alternation; a triangle's slanted edge steps by the ceiling rule.
  const GPOINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    QImage s = Blank(21, 20);
    GdiDC sdc(&s);
    sdc.SelectObject(GetStockObject(NULL_PEN));
    sdc.SelectObject(GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(sdc.SetPolyFillMode(mode), ALTERNATE);
    sdc.SetPolyFillMode(mode);
    sdc.Polygon(star, 5);
    EXPECT_EQ(s.pixel(10, 10) | 0xFF000000u, mode == WINDING ? 0xFF000000u : kWhite) << mode;
    EXPECT_EQ(s.pixel(10, 3) | 0xFF000000u, 0xFF000000u);  // a point
    EXPECT_EQ(s.pixel(3, 8) | 0xFF000000u, 0xFF000000u);   // the left arm
    EXPECT_EQ(s.pixel(1, 18) | 0xFF000000u, kWhite);
  }
  QImage tri = Blank(6, 5);
  GdiDC tdc(&tri);
  tdc.SelectObject(GetStockObject(NULL_PEN));
  tdc.SelectObject(GetStockObject(BLACK_BRUSH));
  const GPOINT triangle[] = {{0, 0}, {4, 4}, {0, 4}};
  tdc.Polygon(triangle, 3);
  EXPECT_EQ(Rows(tri),
            (std::vector<std::string>{"......", "#.....", "##....", "###...", "......"}));
}

TEST_F(GdiShapes, PolyPolygonHolesFollowDirectionAndRuleAndXorTwiceErases) {
  // An outer square and an inner one: alternation always leaves a hole;
  // winding leaves one only when the inner ring runs the other way.
  auto draw = [](int mode, bool reversed) {
    QImage img = Blank(12, 12);
    GdiDC dc(&img);
    dc.SelectObject(GetStockObject(NULL_PEN));
    dc.SelectObject(GetStockObject(BLACK_BRUSH));
    dc.SetPolyFillMode(mode);
    std::vector<GPOINT> pts = {{1, 1}, {11, 1}, {11, 11}, {1, 11}};
    std::vector<GPOINT> inner = {{4, 4}, {8, 4}, {8, 8}, {4, 8}};
    if (reversed) std::reverse(inner.begin(), inner.end());
    pts.insert(pts.end(), inner.begin(), inner.end());
    const int counts[] = {4, 4};
    dc.PolyPolygon(pts.data(), counts, 2);
    return img.pixel(5, 5) | 0xFF000000u;
  };
  EXPECT_EQ(draw(ALTERNATE, false), kWhite);
  EXPECT_EQ(draw(ALTERNATE, true), kWhite);
  EXPECT_EQ(draw(WINDING, false), 0xFF000000u);
  EXPECT_EQ(draw(WINDING, true), kWhite);

  QImage img(30, 20, QImage::Format_RGB32);
  img.fill(0xFF3366AAu);
  const QImage before = img.copy();
  GdiDC dc(&img);
  HBRUSH brush = CreateSolidBrush(win::RGB(200, 100, 50));
  dc.SelectObject(brush);
  dc.SelectObject(GetStockObject(WHITE_PEN));
  dc.SetROP2(R2_XORPEN);
  const GPOINT shape[] = {{2, 2}, {27, 5}, {14, 18}, {5, 12}};
  dc.Polygon(shape, 4);
  EXPECT_NE(img, before);
  dc.Polygon(shape, 4);
  EXPECT_EQ(img, before);
  win::DeleteObject(brush);
}

TEST_F(GdiShapes, PathsFillLikePolygonsAndStrokeEachPixelOnce) {
  const GPOINT shape[] = {{2, 1}, {12, 4}, {7, 11}, {1, 8}};
  QImage byPolygon = Blank(14, 13), byPath = Blank(14, 13);
  {
    GdiDC dc(&byPolygon);
    dc.SelectObject(GetStockObject(NULL_PEN));
    dc.SelectObject(GetStockObject(BLACK_BRUSH));
    dc.Polygon(shape, 4);
  }
  {
    GdiDC dc(&byPath);
    dc.SelectObject(GetStockObject(BLACK_PEN));
    dc.SelectObject(GetStockObject(BLACK_BRUSH));
    dc.BeginPath();
    dc.MoveTo(shape[0].x, shape[0].y);
    for (int i = 1; i < 4; i++) dc.LineTo(shape[i].x, shape[i].y);
    dc.CloseFigure();
    dc.EndPath();
    EXPECT_EQ(byPath, Blank(14, 13));  // nothing drawn while recording
    EXPECT_TRUE(dc.FillPath());
    // The path is forgotten once used: filling again draws nothing.
    QImage filled = byPath.copy();
    dc.SelectObject(GetStockObject(WHITE_BRUSH));
    dc.FillPath();
    EXPECT_EQ(byPath, filled);
  }
  EXPECT_EQ(Rows(byPath), Rows(byPolygon));

  // Two crossing lines stroked with XOR as one path: the shared pixel is
  // inverted once (two separate lines would put it back).
  QImage img = Blank(11, 11), twice = Blank(11, 11);
  GdiDC dc(&img), tdc(&twice);
  for (GdiDC* d : {&dc, &tdc}) {
    d->SelectObject(GetStockObject(BLACK_PEN));
    d->SetROP2(R2_NOT);
  }
  dc.BeginPath();
  dc.MoveTo(0, 5);
  dc.LineTo(10, 5);
  dc.MoveTo(5, 0);
  dc.LineTo(5, 10);
  dc.EndPath();
  EXPECT_TRUE(dc.StrokePath());
  tdc.MoveTo(0, 5);
  tdc.LineTo(10, 5);
  tdc.MoveTo(5, 0);
  tdc.LineTo(5, 10);
  EXPECT_EQ(img.pixel(5, 5) | 0xFF000000u, 0xFF000000u);
  EXPECT_EQ(twice.pixel(5, 5) | 0xFF000000u, kWhite);
  EXPECT_EQ(img.pixel(2, 5) | 0xFF000000u, 0xFF000000u);
  EXPECT_EQ(img.pixel(5, 9) | 0xFF000000u, 0xFF000000u);
  EXPECT_EQ(img.pixel(5, 10) | 0xFF000000u, kWhite);  // the last pixel left out
  // A wide pen's closed figure.
  QImage wide = Blank(20, 20);
  GdiDC wdc(&wide);
  HPEN pen = CreatePen(PS_SOLID, 3, 0);
  wdc.SelectObject(pen);
  wdc.SetROP2(R2_NOT);
  wdc.BeginPath();
  wdc.Rectangle(4, 4, 15, 15);
  wdc.EndPath();
  wdc.StrokePath();
  EXPECT_EQ(wide.pixel(4, 4) | 0xFF000000u, 0xFF000000u);   // a corner: once, not twice
  EXPECT_EQ(wide.pixel(15, 9) | 0xFF000000u, 0xFF000000u);  // the closing side
  EXPECT_EQ(wide.pixel(9, 9) | 0xFF000000u, kWhite);
  win::DeleteObject(pen);
}

// The black pixels of a picture.
std::vector<QPoint> BlackPixels(const QImage& img) {
  std::vector<QPoint> out;
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++)
      if ((img.pixel(x, y) | 0xFF000000u) == 0xFF000000u) out.push_back({x, y});
  return out;
}

// Whether a black pixel lies at most a pixel from (x, y) either way.
bool NearBlack(const QImage& img, int x, int y) {
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++) {
      int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < img.width() && py < img.height() &&
          (img.pixel(px, py) | 0xFF000000u) == 0xFF000000u)
        return true;
    }
  return false;
}

TEST_F(GdiShapes, PathsRecordEllipsesAsClosedFigures) {
  const GRECT box{4, 3, 41, 28};
  QImage outline = Blank(48, 32);
  {
    GdiDC dc(&outline);
    dc.SelectObject(GetStockObject(BLACK_PEN));
    dc.SelectObject(GetStockObject(NULL_BRUSH));
    dc.Ellipse(box.left, box.top, box.right, box.bottom);
  }
  // Stroked: Ellipse's outline to within a pixel, the same extremes, each
  // pixel inverted once; recording leaves the current position alone.
  QImage stroked = Blank(48, 32);
  GdiDC dc(&stroked);
  dc.SelectObject(GetStockObject(BLACK_PEN));
  dc.SetROP2(R2_NOT);
  dc.MoveTo(1, 1);
  dc.BeginPath();
  dc.Ellipse(box.left, box.top, box.right, box.bottom);
  dc.EndPath();
  EXPECT_EQ(dc.CurrentPosition(), (GPOINT{1, 1}));
  EXPECT_EQ(stroked, Blank(48, 32));
  EXPECT_TRUE(dc.StrokePath());
  std::vector<QPoint> ring = BlackPixels(stroked), direct = BlackPixels(outline);
  ASSERT_GT(ring.size(), 60u);
  for (const QPoint& p : ring)
    EXPECT_TRUE(NearBlack(outline, p.x(), p.y())) << p.x() << "," << p.y();
  for (const QPoint& p : direct)
    EXPECT_TRUE(NearBlack(stroked, p.x(), p.y())) << p.x() << "," << p.y();
  auto bounds = [](const std::vector<QPoint>& pts) {
    QRect r;
    for (const QPoint& p : pts) r |= QRect(p, QSize(1, 1));
    return r;
  };
  EXPECT_EQ(bounds(ring), bounds(direct));
  EXPECT_EQ(bounds(ring), QRect(QPoint(4, 3), QPoint(40, 27)));
  for (const QPoint& p : ring) {  // nothing inverted twice: no gap in the ring's rows
    uint32 v = stroked.pixel(p) | 0xFF000000u;
    EXPECT_EQ(v, 0xFF000000u);
  }

  // Filled: within a pixel of Ellipse's pixels (outline and inside), and
  // holding every pixel of them not on their boundary.
  QImage whole = Blank(48, 32), filled = Blank(48, 32);
  {
    GdiDC wdc(&whole);
    wdc.SelectObject(GetStockObject(BLACK_PEN));
    wdc.SelectObject(GetStockObject(BLACK_BRUSH));
    wdc.Ellipse(box.left, box.top, box.right, box.bottom);
  }
  GdiDC fdc(&filled);
  fdc.SelectObject(GetStockObject(BLACK_BRUSH));
  fdc.BeginPath();
  fdc.Ellipse(box.left, box.top, box.right, box.bottom);
  fdc.EndPath();
  EXPECT_TRUE(fdc.FillPath());
  auto black = [](const QImage& img, int x, int y) {
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
           (img.pixel(x, y) | 0xFF000000u) == 0xFF000000u;
  };
  int inner = 0;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 48; x++) {
      if (black(filled, x, y)) EXPECT_TRUE(NearBlack(whole, x, y)) << x << "," << y;
      bool interior = true;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) interior = interior && black(whole, x + dx, y + dy);
      if (!interior) continue;
      inner++;
      EXPECT_TRUE(black(filled, x, y)) << x << "," << y;
    }
  EXPECT_GT(inner, 500);

  // Ellipses run the same way round: two overlapping ones by the winding
  // rule fill their overlap, by the alternate rule leave it empty.
  for (int mode : {WINDING, ALTERNATE}) {
    QImage two = Blank(48, 32);
    GdiDC tdc(&two);
    tdc.SelectObject(GetStockObject(BLACK_BRUSH));
    tdc.SetPolyFillMode(mode);
    tdc.BeginPath();
    tdc.Ellipse(2, 2, 30, 30);
    tdc.Ellipse(18, 2, 46, 30);
    tdc.EndPath();
    tdc.FillPath();
    EXPECT_EQ(Rows(two)[16][24], mode == WINDING ? '#' : '.') << mode;
    EXPECT_EQ(Rows(two)[16][10], '#');
    EXPECT_EQ(Rows(two)[16][38], '#');
  }
}

TEST_F(GdiShapes, StyledPensRunTheirPatternOnAlongAFigure) {
  HPEN dash = CreatePen(PS_DASH, 1, 0);  // 6 on, 2 off
  // Five 3-pixel pieces of one figure: the pixels of one line.
  QImage pieces = Blank(20, 3), line = Blank(20, 3);
  GdiDC pdc(&pieces), ldc(&line);
  pdc.SelectObject(dash);
  ldc.SelectObject(dash);
  pdc.BeginPath();
  pdc.MoveTo(0, 1);
  for (int x = 3; x <= 15; x += 3) pdc.LineTo(x, 1);
  pdc.EndPath();
  EXPECT_TRUE(pdc.StrokePath());
  ldc.MoveTo(0, 1);
  ldc.LineTo(15, 1);
  EXPECT_EQ(Rows(pieces)[1], "######..######......");
  EXPECT_EQ(Rows(pieces), Rows(line));

  // Round a corner the count goes on; the next figure starts afresh.
  QImage img = Blank(8, 11);
  GdiDC dc(&img);
  dc.SelectObject(dash);
  dc.BeginPath();
  dc.MoveTo(0, 0);
  dc.LineTo(3, 0);
  dc.LineTo(3, 10);
  dc.MoveTo(6, 0);
  dc.LineTo(6, 10);
  dc.EndPath();
  dc.StrokePath();
  EXPECT_EQ(Rows(img), (std::vector<std::string>{"####..#.", "...#..#.", "...#..#.", "......#.",
                                                 "......#.", "...#..#.", "...#....", "...#....",
                                                 "...#..#.", "...#..#.", "........"}));

  // A closed figure's closing line goes on from the last one: a dotted
  // (1 on, 1 off) square of side 3 has 12 steps, so its pixels alternate
  // all the way round.
  HPEN dot = CreatePen(PS_DOT, 1, 0);
  QImage square = Blank(6, 6);
  GdiDC sdc(&square);
  sdc.SelectObject(dot);
  sdc.SetBkMode(win::TRANSPARENT);
  sdc.BeginPath();
  sdc.MoveTo(1, 1);
  sdc.LineTo(4, 1);
  sdc.LineTo(4, 4);
  sdc.LineTo(1, 4);
  sdc.CloseFigure();
  sdc.EndPath();
  sdc.StrokePath();
  EXPECT_EQ(Rows(square),
            (std::vector<std::string>{"......", ".#.#..", "....#.", ".#....", "..#.#.", "......"}));
  win::DeleteObject(dot);
  win::DeleteObject(dash);
}

TEST_F(GdiShapes, TextThroughAClipOfManyRectanglesKeepsItsPixels) {
  // Inside the clip the pixels of the same text drawn without one, outside
  // it the picture as it was, for every text call.
  HFONT font = CreateFontA(-17, 700, false, "Arial");
  QRegion region;
  for (int i = 0; i < 12; i++) region += QRect(3 + 13 * i, (i % 3) * 6, 9, 40 - (i % 4) * 5);
  region += QRect(0, 20, 160, 3);
  QImage start(160, 44, QImage::Format_RGB32);
  for (int y = 0; y < start.height(); y++)
    for (int x = 0; x < start.width(); x++)
      start.setPixel(x, y, 0xFF000000u | uint32(x * 1237 + y * 7919));
  struct Call {
    const char* name;
    void (*draw)(GdiDC&);
  };
  static const Call calls[] = {
      {"DrawText opaque in a box",
       [](GdiDC& dc) {
         dc.SetBkMode(win::OPAQUE);
         GRECT box{5, 2, 120, 30};
         dc.DrawText("Glyph Wax 42", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
       }},
      {"DrawText unclipped, word breaks",
       [](GdiDC& dc) {
         GRECT box{-4, 1, 90, 8};
         dc.DrawText("Korvane wraps these words", &box, DT_WORDBREAK | DT_NOCLIP);
       }},
      {"TextOut on the baseline",
       [](GdiDC& dc) {
         dc.SetTextAlign(TA_BASELINE | TA_LEFT);
         dc.TextOut(2, 25, "Hamburgefonstiv");
       }},
      {"ExtTextOut opaque and clipped",
       [](GdiDC& dc) {
         GRECT r{20, 4, 110, 30};
         dc.ExtTextOut(10, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "WWW mmm ggg");
       }},
  };
  for (const Call& call : calls) {
    QImage free = start.copy(), clipped = start.copy();
    GdiDC fdc(&free), cdc(&clipped);
    for (GdiDC* dc : {&fdc, &cdc}) {
      dc->SelectObject(font);
      dc->SetViewportOrg(7, 3);
      dc->SetTextColor(win::RGB(200, 0, 0));
      dc->SetBkColor(win::RGB(0, 0, 90));
      dc->SetBkMode(win::TRANSPARENT);
    }
    cdc.SetClipRegion(region);
    call.draw(fdc);
    call.draw(cdc);
    int drawn = 0, kept = 0;
    for (int y = 0; y < start.height(); y++)
      for (int x = 0; x < start.width(); x++) {
        uint32 c = clipped.pixel(x, y);
        if (region.contains(QPoint(x, y))) {
          ASSERT_EQ(c, free.pixel(x, y)) << call.name << " " << x << "," << y;
          drawn += c != start.pixel(x, y);
        } else {
          ASSERT_EQ(c, start.pixel(x, y)) << call.name << " " << x << "," << y;
          kept += free.pixel(x, y) != start.pixel(x, y);
        }
      }
    EXPECT_GT(drawn, 10) << call.name;
    EXPECT_GT(kept, 10) << call.name;  // the clip left out pixels the text covers
  }
  win::DeleteObject(font);
}

TEST_F(GdiShapes, ClipCombinationsAndExcludedRectangles) {
  QImage img = Blank(10, 4);
  GdiDC dc(&img);
  QRegion left(0, 0, 6, 4), right(4, 0, 6, 4);
  EXPECT_EQ(dc.SelectClipRgn(&left, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(dc.SelectClipRgn(&right, RGN_XOR), COMPLEXREGION);  // 0-3 and 6-9
  dc.ExcludeClipRect(0, 0, 2, 4);                               // 2-3 and 6-9
  dc.FillRect({0, 0, 10, 4}, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Rows(img)[1], "..##..####");
  QRegion middle(3, 0, 5, 4);
  EXPECT_EQ(dc.SelectClipRgn(&middle, RGN_AND), COMPLEXREGION);  // 3 and 6-7
  dc.FillRect({0, 0, 10, 4}, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(Rows(img)[1], "..#.....##");
  EXPECT_EQ(dc.SelectClipRgn(&middle, RGN_DIFF), NULLREGION);
  EXPECT_EQ(dc.SelectClipRgn(&middle, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(dc.SelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
  EXPECT_EQ(dc.SelectClipRgn(nullptr, RGN_COPY), SIMPLEREGION);  // the whole surface again
  EXPECT_EQ(dc.ClipRegion(), QRegion(0, 0, 10, 4));
  // The viewport moves ExcludeClipRect's logical rectangle.
  dc.SetViewportOrg(5, 0);
  dc.ExcludeClipRect(0, 0, 5, 4);
  EXPECT_EQ(dc.ClipRegion(), QRegion(0, 0, 5, 4));
}

TEST_F(GdiShapes, TextOutPlacesByAlignmentAndExtTextOutFillsItsRectangle) {
  HFONT font = CreateFontA(-14, 400, false, "Arial");
  QImage img = Blank(120, 40);
  GdiDC dc(&img);
  dc.SelectObject(font);
  GSIZE size = dc.GetTextExtentPoint("Hxg");
  QFontMetrics fm(font->font);
  EXPECT_EQ(size.cx, fm.horizontalAdvance("Hxg"));
  EXPECT_EQ(size.cy, fm.ascent() + fm.descent());
  EXPECT_GT(size.cx, 10);

  // Opaque text on the background colour: the whole cell box, no more.
  dc.SetBkMode(win::OPAQUE);
  dc.SetBkColor(win::RGB(0, 0, 255));
  dc.SetTextColor(win::RGB(255, 0, 0));
  dc.TextOut(5, 3, "Hxg");
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 120; x++) {
      bool inCell = x >= 5 && x < 5 + size.cx && y >= 3 && y < 3 + size.cy;
      uint32 p = img.pixel(x, y) | 0xFF000000u;
      if (inCell)
        ASSERT_TRUE(p == 0xFF0000FFu || p == 0xFFFF0000u) << x << "," << y;
      else
        ASSERT_EQ(p, kWhite) << x << "," << y;
    }
  int red = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 120; x++) red += (img.pixel(x, y) | 0xFF000000u) == 0xFFFF0000u;
  EXPECT_GT(red, 20);

  // Right and baseline alignment put the cell's right end at x and its
  // baseline at y.
  QImage placed = Blank(120, 40);
  GdiDC pdc(&placed);
  pdc.SelectObject(font);
  pdc.SetBkMode(win::OPAQUE);
  pdc.SetBkColor(0);
  pdc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  pdc.TextOut(100, 30, "Hxg");
  EXPECT_EQ(placed.pixel(99, 30 - fm.ascent()) | 0xFF000000u, 0xFF000000u);
  EXPECT_EQ(placed.pixel(100, 30 - fm.ascent()) | 0xFF000000u, kWhite);
  EXPECT_EQ(placed.pixel(99, 30 - fm.ascent() - 1) | 0xFF000000u, kWhite);

  // ExtTextOut: the opaque rectangle in the background colour even in the
  // transparent mode, and clipped text kept inside it.
  QImage ext = Blank(120, 40);
  GdiDC edc(&ext);
  edc.SelectObject(font);
  edc.SetBkMode(win::TRANSPARENT);
  edc.SetBkColor(win::RGB(0, 255, 0));
  edc.SetTextColor(0);
  GRECT r{10, 5, 22, 30};
  edc.ExtTextOut(12, 8, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW");
  int black = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 120; x++) {
      uint32 p = ext.pixel(x, y) | 0xFF000000u;
      bool inRect = x >= 10 && x < 22 && y >= 5 && y < 30;
      if (!inRect) ASSERT_EQ(p, kWhite) << x << "," << y;
      else ASSERT_TRUE(p == 0xFF00FF00u || p == 0xFF000000u) << x << "," << y;
      black += p == 0xFF000000u;
    }
  EXPECT_GT(black, 10);
  EXPECT_EQ(edc.ChangedRect().intersected(QRect(0, 0, 9, 40)), QRect());
  win::DeleteObject(font);
}

// A window whose picture says where each row was painted: row y of a paint
// is filled with the grey level of y, so a moved row shows where it came from.
class RowsWindow : public GdiWindow {
 public:
  std::vector<GRECT> paints;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override {
    paints.push_back(ps.rcPaint);
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; y++) {
      HBRUSH b = CreateSolidBrush(win::RGB(y, y, y));
      ps.hdc->FillRect({ps.rcPaint.left, y, ps.rcPaint.right, y + 1}, b);
      win::DeleteObject(b);
    }
  }
};

TEST_F(GdiShapes, ScrollWindowMovesThePictureAndPaintsOnlyTheUncoveredStrip) {
  RowsWindow w;
  w.resize(60, 100);
  w.show();
  QCoreApplication::processEvents();
  w.repaint();
  ASSERT_FALSE(w.paints.empty());
  EXPECT_EQ(w.BackBuffer().pixel(5, 40) & 0xFF, 40u);
  // A pending invalid rectangle moves with the picture.
  GRECT pending{0, 50, 60, 55};
  w.InvalidateRect(&pending);
  w.paints.clear();
  w.ScrollWindow(0, -20);
  EXPECT_EQ(w.BackBuffer().pixel(5, 40) & 0xFF, 60u);  // row 60 moved up to 40
  QRegion expected = QRegion(0, 30, 60, 5) + QRegion(0, 80, 60, 20);
  EXPECT_EQ(w.InvalidRegion(), expected);
  w.UpdateWindow();
  ASSERT_FALSE(w.paints.empty());
  EXPECT_TRUE(w.InvalidRegion().isEmpty());
  // Only the strip and the moved pending rows were painted again.
  EXPECT_EQ(w.BackBuffer().pixel(5, 90) & 0xFF, 90u);
  EXPECT_EQ(w.BackBuffer().pixel(5, 32) & 0xFF, 32u);
  EXPECT_EQ(w.BackBuffer().pixel(5, 10) & 0xFF, 30u);  // moved, not painted
  w.grab().save(QDir::temp().filePath("korvane_scrolled_window.png"));

  // A scroll rectangle limits the move; a region can be invalidated.
  GRECT part{0, 0, 30, 100};
  w.ScrollWindow(0, 10, &part);
  EXPECT_EQ(w.BackBuffer().pixel(5, 20) & 0xFF, 30u);   // row 10 moved down
  EXPECT_EQ(w.BackBuffer().pixel(45, 20) & 0xFF, 40u);  // right half stays
  EXPECT_EQ(w.InvalidRegion(), QRegion(0, 0, 30, 10));
  w.InvalidateRgn(QRegion(40, 40, 5, 5) + QRegion(50, 60, 100, 5));
  EXPECT_EQ(w.InvalidRegion(), QRegion(0, 0, 30, 10) + QRegion(40, 40, 5, 5) + QRegion(50, 60, 10, 5));
}

TEST_F(GdiShapes, ContextsRecordTheAreaTheyChanged) {
  QImage img = Blank(100, 80);
  GdiDC dc(&img);
  EXPECT_TRUE(dc.ChangedRect().isEmpty());
  dc.SelectObject(GetStockObject(BLACK_PEN));
  dc.MoveTo(10, 20);
  dc.LineTo(30, 25);
  EXPECT_EQ(dc.ChangedRect(), QRect(QPoint(10, 20), QPoint(30, 25)));
  dc.InvertRect({50, 50, 60, 70});
  EXPECT_EQ(dc.ChangedRect(), QRect(QPoint(10, 20), QPoint(59, 69)));
  dc.ResetChangedRect();
  dc.IntersectClipRect(0, 0, 40, 40);
  dc.InvertRect({30, 30, 90, 90});  // clipped: only the visible part counts
  EXPECT_EQ(dc.ChangedRect(), QRect(30, 30, 10, 10));
}

TEST_F(GdiShapes, PrintingKeepsTextAsTextInThePdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString file = dir.filePath("printout.pdf");
  {
    QPdfWriter writer(file);
    writer.setResolution(300);
    QPainter painter(&writer);
    auto printer = GdiDC::ForPainter(&painter);
    ASSERT_TRUE(printer && printer->IsVector());
    GdiDC& dc = *printer;
    HFONT font = CreateFontA(-50, 700, false, "Arial");
    dc.SelectObject(font);
    dc.SetBkMode(win::TRANSPARENT);
    dc.TextOut(100, 100, "Korvane glyph sheet 42");
    GRECT box{100, 300, 1500, 400};
    dc.DrawText("Second line in a box", &box, DT_LEFT | DT_SINGLELINE);
    dc.SelectObject(GetStockObject(BLACK_PEN));
    dc.SelectObject(GetStockObject(LTGRAY_BRUSH));
    dc.Rectangle(100, 500, 900, 900);
    const GPOINT tri[] = {{1000, 500}, {1400, 900}, {1000, 900}};
    dc.Polygon(tri, 3);
    dc.MoveTo(100, 1000);
    dc.LineTo(1400, 1000);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(0xFFCC0000u);
    dc.DrawImage({100, 1100, 420, 1420}, picture);
    printer.reset();
    painter.end();
    win::DeleteObject(font);
  }
  QProcess pdftotext;
  pdftotext.start("pdftotext", {file, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  ASSERT_EQ(pdftotext.exitCode(), 0);
  QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains("Korvane glyph sheet 42")) << text.toStdString();
  EXPECT_TRUE(text.contains("Second line in a box")) << text.toStdString();
  // The page itself, as pixels, shows the shapes.
  QProcess toppm;
  toppm.start("pdftoppm", {"-png", "-r", "30", "-singlefile", file, dir.filePath("page")});
  ASSERT_TRUE(toppm.waitForFinished(30000));
  QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  page.save(QDir::temp().filePath("korvane_printout_page.png"));
  // 30 dpi is a tenth of the 300-dpi page: the grey rectangle's middle and
  // the red picture.
  QColor grey = page.pixelColor(50, 70), red = page.pixelColor(26, 126);
  EXPECT_NEAR(grey.red(), 192, 8);
  EXPECT_GT(red.red(), 150);
  EXPECT_LT(red.green(), 60);
}

TEST_F(GdiShapes, PrintedTextAndPicturesIgnoreTheMixMode) {
  // As on pixels, text and picture copies do not use the mix mode, so a
  // printout left in an XOR mode still prints them.
  QImage page = Blank(80, 40);
  {
    QPainter painter(&page);
    auto dc = GdiDC::ForPainter(&painter);
    ASSERT_TRUE(dc);
    dc->SetROP2(R2_XORPEN);
    HFONT font = CreateFontA(-20, 700, false, "Arial");
    dc->SelectObject(font);
    dc->SetTextColor(0);
    dc->SetBkMode(win::TRANSPARENT);
    dc->TextOut(2, 2, "HH");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(0xFF0000FFu);
    dc->DrawImage({50, 10, 70, 30}, picture);
    dc.reset();
    win::DeleteObject(font);
  }
  int dark = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 45; x++) dark += qGray(page.pixel(x, y)) < 100;
  EXPECT_GT(dark, 30);
  EXPECT_EQ(page.pixel(60, 20) | 0xFF000000u, 0xFF0000FFu);
}

// The operations a printer cannot do: pixel operations, blits other than
// copies, and lines and shapes combined by a mix mode other than the copy.
// Debug builds stop at them; others refuse them and draw nothing.
TEST(GdiVectorDeathTest, OperationsWithoutAVectorFormAssert) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EnsureTestApp();
  QImage page = Blank(60, 40);
  QPainter painter(&page);
  auto dc = GdiDC::ForPainter(&painter);
  ASSERT_TRUE(dc);
  HBITMAP bitmap = CreateColorBitmap(8, 8);
  auto mem = GdiDC::CreateCompatibleDC(nullptr);
  mem->SelectObject(bitmap);
  static GdiDC* source = nullptr;
  source = mem.get();
  dc->SelectObject(GetStockObject(BLACK_PEN));
  dc->SelectObject(GetStockObject(BLACK_BRUSH));
  struct Case {
    const char* name;
    int rop2;
    void (*op)(GdiDC&);
  };
  static const GPOINT tri[] = {{1, 1}, {20, 5}, {5, 20}};
  static const Case cases[] = {
      {"PatBlt", R2_COPYPEN, [](GdiDC& d) { d.PatBlt(0, 0, 10, 10, PATCOPY); }},
      {"InvertRect", R2_COPYPEN,
       [](GdiDC& d) {
         d.InvertRect({0, 0, 10, 10});
       }},
      {"FrameRectRegion", R2_COPYPEN,
       [](GdiDC& d) {
         d.FrameRectRegion({0, 0, 10, 10}, d.CurrentBrush(), 2, 2);
       }},
      {"DrawFocusRect", R2_COPYPEN,
       [](GdiDC& d) {
         d.DrawFocusRect({0, 0, 10, 10});
       }},
      {"SetPixel", R2_COPYPEN, [](GdiDC& d) { d.SetPixel(3, 3, 0); }},
      {"BitBlt SRCINVERT", R2_COPYPEN,
       [](GdiDC& d) { d.BitBlt(0, 0, 8, 8, source, 0, 0, SRCINVERT); }},
      {"StretchBlt SRCAND", R2_COPYPEN,
       [](GdiDC& d) { d.StretchBlt(0, 0, 16, 16, source, 0, 0, 8, 8, SRCAND); }},
      {"LineTo XOR", R2_XORPEN,
       [](GdiDC& d) {
         d.MoveTo(0, 0);
         d.LineTo(30, 30);
       }},
      {"Rectangle NOT", R2_NOT, [](GdiDC& d) { d.Rectangle(2, 2, 20, 20); }},
      {"Ellipse XOR", R2_XORPEN, [](GdiDC& d) { d.Ellipse(2, 2, 20, 20); }},
      {"Polygon MERGEPEN", R2_MERGEPEN, [](GdiDC& d) { d.Polygon(tri, 3); }},
      {"StrokePath XOR", R2_XORPEN,
       [](GdiDC& d) {
         d.BeginPath();
         d.Polygon(tri, 3);
         d.EndPath();
         d.StrokePath();
       }},
      {"FillPath NOTCOPYPEN", R2_NOTCOPYPEN,
       [](GdiDC& d) {
         d.BeginPath();
         d.Polygon(tri, 3);
         d.EndPath();
         d.FillPath();
       }},
  };
  for (const Case& c : cases) {
    dc->SetROP2(c.rop2);
    EXPECT_DEBUG_DEATH(c.op(*dc), "no vector form|reach(es)? a printer") << c.name;
  }
  dc.reset();
  painter.end();
  EXPECT_EQ(page, Blank(60, 40));  // nothing reached the page
  mem.reset();
  win::DeleteObject(bitmap);
}

}  // namespace

namespace {

TEST(GdiFonts, CellHeightsTakeTheLargestEmThatFits) {
  EnsureTestApp();
  for (const char* face : {"Small Fonts", "MS Sans Serif", "Arial", "Courier New"}) {
    for (int h = 3; h <= 48; h++) {
      HFONT f = CreateFontA(h, 400, false, face);
      // The plain way: every em from the cell height down.
      QFont probe = f->font;
      int expected = 1;
      for (int px = h; px > 1; px--) {
        probe.setPixelSize(px);
        QFontMetrics fm(probe);
        if (fm.ascent() + fm.descent() <= h) {
          expected = px;
          break;
        }
      }
      EXPECT_EQ(f->font.pixelSize(), expected) << face << " " << h;
      // Asked again: the same font, a new object of its own.
      HFONT again = CreateFontA(h, 400, false, face);
      EXPECT_NE(again, f);
      EXPECT_EQ(again->font, f->font);
      win::DeleteObject(again);
      win::DeleteObject(f);
    }
  }
  HFONT em = CreateFontA(-17, 700, true, "Arial");
  EXPECT_EQ(em->font.pixelSize(), 17);
  EXPECT_TRUE(em->font.bold());
  EXPECT_TRUE(em->font.italic());
  EXPECT_EQ(em->font.family(), QString("Liberation Sans"));
  win::DeleteObject(em);
}

}  // namespace

TEST_F(GdiShapes, ArcsDrawEllipsesOutlineBetweenTheirRays) {
  const GRECT boxes[] = {{4, 2, 42, 28}, {10, 10, 30, 30}, {2, 5, 60, 13}, {7, 1, 13, 41}};
  for (const GRECT& b : boxes) {
    SCOPED_TRACE(testing::Message() << b.left << "," << b.top << " " << b.right << "," << b.bottom);
    auto draw = [&](auto&& shape, int rop = R2_COPYPEN) {
      QImage img = Blank(64, 48);
      GdiDC dc(&img);
      dc.SelectObject(GetStockObject(BLACK_PEN));
      dc.SelectObject(GetStockObject(NULL_BRUSH));
      dc.SetROP2(rop);
      shape(dc);
      return img;
    };
    const QImage ellipse = draw([&](GdiDC& dc) { dc.Ellipse(b.left, b.top, b.right, b.bottom); });
    // A whole turn: the rays coincide (through any point, even the box's
    // corner or beyond it).
    for (const GPOINT& p : {GPOINT{b.right, (b.top + b.bottom) / 2}, GPOINT{0, 0}, GPOINT{63, 47}})
      EXPECT_EQ(draw([&](GdiDC& dc) { dc.Arc(b.left, b.top, b.right, b.bottom, p.x, p.y, p.x, p.y); }),
                ellipse);
    // The four quarters between the axes, counter-clockwise on the screen
    // (right, top, left, bottom): each of the outline's pixels drawn by
    // exactly one of them, each quarter on its side of the centre.
    const int cx2 = b.left + b.right, cy2 = b.top + b.bottom;  // twice the centre
    const GPOINT ends[] = {{b.right + 5, cy2 / 2}, {cx2 / 2, b.top - 5}, {b.left - 5, cy2 / 2},
                           {cx2 / 2, b.bottom + 5}};
    // Exact rays through the centre need even sums; the boxes keep them.
    QImage count = Blank(64, 48);
    for (int q = 0; q < 4; q++) {
      const GPOINT s = ends[q], e = ends[(q + 1) % 4];
      const QImage quarter = draw([&](GdiDC& dc) {
        dc.Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
      });
      int n = 0;
      for (const QPoint& p : BlackPixels(quarter)) {
        n++;
        const int px2 = 2 * p.x() + 1, py2 = 2 * p.y() + 1;  // twice the pixel's centre
        const bool right = px2 > cx2, up = py2 < cy2;
        EXPECT_EQ(right, q == 0 || q == 3) << q << ": " << p.x() << "," << p.y();
        EXPECT_EQ(up, q == 0 || q == 1) << q << ": " << p.x() << "," << p.y();
        count.setPixel(p, count.pixel(p) == kWhite ? 0xFF000001u : count.pixel(p) + 1);
      }
      EXPECT_GT(n, 0) << q;
    }
    for (int y = 0; y < 48; y++)
      for (int x = 0; x < 64; x++) {
        const bool onOutline = (ellipse.pixel(x, y) | 0xFF000000u) == 0xFF000000u;
        const uint32 c = count.pixel(x, y) | 0xFF000000u;
        EXPECT_EQ(c, onOutline ? 0xFF000001u : kWhite) << x << "," << y;
      }
    // The other way round, from the top to the right: three quarters.
    const QImage most = draw([&](GdiDC& dc) {
      dc.Arc(b.left, b.top, b.right, b.bottom, ends[1].x, ends[1].y, ends[0].x, ends[0].y);
    });
    const size_t all = BlackPixels(ellipse).size(), three = BlackPixels(most).size();
    EXPECT_GT(three, all / 2);
    EXPECT_LT(three, all);
    // The mix mode applies: XOR twice leaves the paper.
    const QImage twice = draw(
        [&](GdiDC& dc) {
          dc.Arc(b.left, b.top, b.right, b.bottom, ends[1].x, ends[1].y, ends[0].x, ends[0].y);
          dc.Arc(b.left, b.top, b.right, b.bottom, ends[1].x, ends[1].y, ends[0].x, ends[0].y);
        },
        R2_NOT);
    EXPECT_EQ(twice, Blank(64, 48));
  }
}

TEST_F(GdiShapes, PathsRecordArcsAsOpenFigures) {
  const GRECT box{4, 2, 58, 42};
  // Three quarters, from the top counter-clockwise to the right.
  auto arc = [&](GdiDC& dc) { dc.Arc(box.left, box.top, box.right, box.bottom, 31, 0, 63, 22); };
  QImage direct = Blank(64, 48);
  {
    GdiDC dc(&direct);
    dc.SelectObject(GetStockObject(BLACK_PEN));
    arc(dc);
  }
  QImage stroked = Blank(64, 48);
  GdiDC dc(&stroked);
  dc.SelectObject(GetStockObject(BLACK_PEN));
  dc.MoveTo(1, 1);
  dc.BeginPath();
  arc(dc);
  dc.EndPath();
  EXPECT_EQ(dc.CurrentPosition(), (GPOINT{1, 1}));
  EXPECT_TRUE(dc.StrokePath());
  const std::vector<QPoint> path = BlackPixels(stroked), pixels = BlackPixels(direct);
  ASSERT_GT(pixels.size(), 80u);
  for (const QPoint& p : path) EXPECT_TRUE(NearBlack(direct, p.x(), p.y())) << p.x() << "," << p.y();
  for (const QPoint& p : pixels) EXPECT_TRUE(NearBlack(stroked, p.x(), p.y())) << p.x() << "," << p.y();
  // Open: nothing joins the two ends across the upper right quarter.
  for (const QPoint& p : path) EXPECT_FALSE(p.x() > 33 && p.y() < 20) << p.x() << "," << p.y();

  // A context over a painter (a printout's) draws the same arc as a shape.
  QImage printed = Blank(64, 48);
  {
    QPainter painter(&printed);
    std::unique_ptr<GdiDC> vdc = GdiDC::ForPainter(&painter);
    vdc->SelectObject(GetStockObject(BLACK_PEN));
    arc(*vdc);
  }
  const std::vector<QPoint> shape = BlackPixels(printed);
  ASSERT_GT(shape.size(), 60u);
  for (const QPoint& p : shape) EXPECT_TRUE(NearBlack(direct, p.x(), p.y())) << p.x() << "," << p.y();
  for (const QPoint& p : pixels) EXPECT_TRUE(NearBlack(printed, p.x(), p.y())) << p.x() << "," << p.y();
}
