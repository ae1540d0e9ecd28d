// Contour directions: the clockwise queries and the fix by nesting depth, on
// a table of nested, touching and self-intersecting contours and on every
// glyph of DejaVu Sans and Nimbus Sans, checked with fontTools' AreaPen and
// an independent even-odd containment test.
#include "outline/directions.h"

#include <gtest/gtest.h>

#include "model/glyph.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"
#include "tests/support/system_files.h"

using namespace testing_outline;

namespace {

// A rectangle from (x0, y0) to (x1, y1); counter-clockwise (y up) unless cw.
void Rect(CONTOUR& c, int x0, int y0, int x1, int y1, bool cw, bool open = false) {
  Move(c, x0, y0, open);
  if (cw) {
    Line(c, x0, y1);
    Line(c, x1, y1);
    Line(c, x1, y0);
  } else {
    Line(c, x1, y0);
    Line(c, x1, y1);
    Line(c, x0, y1);
  }
}

// The direction of every contour: 1 clockwise.
std::vector<int> Directions(const GLYPH& g) {
  std::vector<int> out;
  for (int i = 0; i < g.count; ++i)
    if (g.GetNode(i)->Type() == nMOVE) out.push_back(IsContourClockwise(&g, i, 0));
  return out;
}

}  // namespace

TEST(ContourDirection, SquareAndItsReverse) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 100, false);
  EXPECT_EQ(IsContourClockwise(&g, 2, 0), 0);
  EXPECT_EQ(IsOutlineClockwise(&g, 0), 0);
  ReverseContour(&g, 0);
  EXPECT_EQ(IsContourClockwise(&g, 0, 0), 1);
  // A lone move node has no direction.
  GLYPH lone(1);
  Move(lone, 5, 5);
  EXPECT_EQ(IsContourClockwise(&lone, 0, 0), 0);
  GLYPH empty(1);
  EXPECT_EQ(IsOutlineClockwise(&empty, 0), 0);
}

TEST(ContourDirection, HighestPointMayBeAnInnerControlPoint) {
  GLYPH g(1);
  Rect(g, 0, 0, 1000, 1000, false);  // outer, counter-clockwise
  // Inner contour, clockwise, with a control point above everything.
  Move(g, 400, 400);
  Curve(g, 400, 2000, 600, 2000, 600, 400);
  Line(g, 500, 300);
  EXPECT_EQ(IsContourClockwise(&g, 4, 0), 1);
  EXPECT_EQ(IsOutlineClockwise(&g, 0), 1);
}

TEST(ContourDirection, FixByNesting) {
  struct CASE {
    const char* what;
    std::function<void(GLYPH&)> build;
    int clockwise;
    std::vector<int> expected;
  };
  const std::vector<CASE> cases = {
      {"ring drawn counter-clockwise, asked clockwise",
       [](GLYPH& g) { Rect(g, 0, 0, 1000, 1000, false), Rect(g, 200, 200, 800, 800, false); }, 1,
       {1, 0}},
      {"ring asked counter-clockwise",
       [](GLYPH& g) { Rect(g, 0, 0, 1000, 1000, true), Rect(g, 200, 200, 800, 800, true); }, 0,
       {0, 1}},
      {"island in a hole gets the outer direction",
       [](GLYPH& g) {
         Rect(g, 0, 0, 1000, 1000, false), Rect(g, 100, 100, 900, 900, false);
         Rect(g, 300, 300, 700, 700, true);
       },
       1, {1, 0, 1}},
      {"contours side by side are both outer",
       [](GLYPH& g) { Rect(g, 0, 0, 100, 100, false), Rect(g, 200, 0, 300, 100, true); }, 1, {1, 1}},
      {"touching contours sharing an edge are both outer",
       [](GLYPH& g) { Rect(g, 0, 0, 100, 100, false), Rect(g, 100, 0, 200, 100, false); }, 1,
       {1, 1}},
      {"overlapping contours of one direction are both outer",
       [](GLYPH& g) { Rect(g, 100, 100, 500, 300, false), Rect(g, 300, 200, 700, 600, false); },
       1, {1, 1}},
      {"two bars crossing each other are both outer",
       [](GLYPH& g) { Rect(g, 0, 400, 1000, 600, false), Rect(g, 400, 0, 600, 1000, true); }, 0,
       {0, 0}},
      {"a hole touching its outer contour from within is still a hole",
       [](GLYPH& g) { Rect(g, 0, 0, 1000, 1000, false), Rect(g, 0, 200, 800, 800, false); }, 1,
       {1, 0}},
      {"first point inside but middle point outside is not nested",
       [](GLYPH& g) {
         Rect(g, 0, 0, 1000, 1000, false);
         Move(g, 500, 500);  // starts inside, its middle lies far outside
         Line(g, 3000, 500), Line(g, 3000, 600), Line(g, 500, 600);
       },
       1, {1, 1}},
      {"self-intersecting figure eight keeps its signed-area direction rule",
       [](GLYPH& g) {
         Move(g, 0, 0);
         Line(g, 100, 100), Line(g, 100, 0), Line(g, 0, 100);
       },
       1, {}},
  };
  for (const CASE& c : cases) {
    GLYPH g(1);
    c.build(g);
    const int before = g.count;
    FixContourDirections(&g, c.clockwise);
    EXPECT_EQ(g.count, before) << c.what;
    if (!c.expected.empty()) EXPECT_EQ(Directions(g), c.expected) << c.what;
  }
}

TEST(ContourDirection, OpenContoursKeepTheirDirectionAndEmptyGlyphsStay) {
  GLYPH g(1);
  Rect(g, 0, 0, 1000, 1000, false);
  Rect(g, 200, 200, 800, 800, false, true);  // open, inside
  const auto before = Nodes(g);
  FixContourDirections(&g, 0);
  // The outer contour already runs counter-clockwise; the open one stays.
  EXPECT_EQ(Nodes(g), before);
  GLYPH empty(1);
  FixContourDirections(&empty, 1);
  EXPECT_EQ(empty.count, 0);
  FixContourDirections(nullptr, 1);
}

TEST(ContourDirection, PolygonsStayPairedWithTheirContours) {
  // A lone move node and a two-point contour give no polygon; the contours
  // after them must still be judged as themselves.
  GLYPH g(1);
  Move(g, 5000, 5000);
  Rect(g, 0, 0, 1000, 1000, true);
  Move(g, 4000, 4000);
  Rect(g, 200, 200, 800, 800, true);
  FixContourDirections(&g, 1);
  EXPECT_EQ(IsContourClockwise(&g, 1, 0), 1);            // outer
  EXPECT_EQ(IsContourClockwise(&g, g.count - 1, 0), 0);  // the hole
}

TEST(ContourDirection, EvenOddPixelTest) {
  const IPOINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PixelInPolygon(square, 4, 0, 0));   // the pixel's centre (0.5, 0.5)
  EXPECT_TRUE(PixelInPolygon(square, 4, 9, 9));
  EXPECT_FALSE(PixelInPolygon(square, 4, 10, 5));  // right edge: outside
  EXPECT_FALSE(PixelInPolygon(square, 4, -1, 5));
}

// ---------------------------------------------------------------------------

namespace {

void FixFont(const std::string& font, int clockwise, const std::string& file) {
  using namespace font_outlines;
  const auto glyphs = Dump(font);
  ASSERT_GT(glyphs.size(), 100u);
  CHECK_FILE check(BuildDir() + "/" + file);
  int index = 0;
  for (const auto& d : glyphs) {
    GLYPH g(1);
    Build(d.nodes, g);
    // Scramble: reverse every second contour (by glyph, a different one).
    int c = 0;
    for (int i = 0; i < g.count; ++i) {
      if (g.GetNode(i)->Type() != nMOVE) continue;
      if ((c++ + index) % 2 == 0) ReverseContour(&g, i);
    }
    ++index;
    FixContourDirections(&g, clockwise);
    check.Add(d.name, d.nodes, Write(g));
  }
  std::string text;
  const auto kv = check.Run(clockwise ? "cw" : "ccw", &text, "directions");
  std::printf("%s", text.c_str());
  EXPECT_EQ(kv.at("wrong"), "0") << text;
  EXPECT_EQ(kv.at("areachanged"), "0") << text;
  EXPECT_GT(std::stoi(kv.at("checked")), int(glyphs.size()) * 8 / 10) << text;
}

}  // namespace

TEST(ContourDirectionFonts, DejaVuSansClockwise) {
  FixFont(sysfiles::kDejaVuSans, 1, "dir_dejavu.txt");
}

TEST(ContourDirectionFonts, NimbusSansCounterClockwise) {
  FixFont(sysfiles::kNimbusSansOtf, 0, "dir_nimbus.txt");
}
