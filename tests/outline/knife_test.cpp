// The knife and the contour under a point.
#include "outline/knife.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

void Rect(CONTOUR& c, int x0, int y0, int x1, int y1, int dx = 0) {
  Add(c, nMOVE, {{x0, y0}}, dx);
  Add(c, nLINE, {{x1, y0}}, dx);
  Add(c, nLINE, {{x1, y1}}, dx);
  Add(c, nLINE, {{x0, y1}}, dx);
}

struct Contour {
  bool open;
  std::vector<IPOINT> points;  // on-curve points of master m
};

std::vector<Contour> Contours(const CONTOUR& g, int m = 0) {
  std::vector<Contour> out;
  for (int i = 0; i < g.count; ++i) {
    const NODE* n = g.GetNode(i);
    if (n->Type() == nMOVE) out.push_back({(n->header & nOPEN) != 0, {}});
    const SPOINT& p = n->Point(0, m, g.masters);
    out.back().points.push_back(IPOINT(p.x, p.y));
  }
  return out;
}

// Twice the signed area of a closed polygon of on-curve points.
double Area2(const Contour& c) {
  double a = 0;
  const size_t n = c.points.size();
  for (size_t i = 0; i < n; ++i) {
    const IPOINT p = c.points[i], q = c.points[(i + 1) % n];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a;
}

bool Has(const Contour& c, int x, int y) {
  for (const IPOINT& p : c.points)
    if (p.x == x && p.y == y) return true;
  return false;
}

}  // namespace

TEST(Knife, LineCrossingNothingInsertsNothing) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 100);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, 200, -50, 200, 150, 0, GLYPH::kKnifeSplit), 0);
  EXPECT_EQ(g.count, 4);
}

TEST(Knife, OnlyCutNodesWithoutFlags) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 100);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, 50, -50, 50, 150, 0, 0), 1);
  const auto cs = Contours(g);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_FALSE(cs[0].open);
  EXPECT_EQ(cs[0].points.size(), 6u);
  EXPECT_TRUE(Has(cs[0], 50, 0));
  EXPECT_TRUE(Has(cs[0], 50, 100));
}

TEST(Knife, RectangleSplitsIntoTwoQuadrilaterals) {
  // Also through the implied closing segment (x = 0 side is the closing
  // line from (0, 100) back to (0, 0)): cut horizontally.
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical cut" : "horizontal cut");
    GLYPH g(1);
    Rect(g, 0, 0, 100, 100);
    VIEWXFORM v;
    const double before = Area2(Contours(g)[0]);
    if (vertical)
      EXPECT_EQ(Knife(&g, &v, 40, -50, 40, 150, 0, GLYPH::kKnifeSplit), 1);
    else
      EXPECT_EQ(Knife(&g, &v, -50, 30, 150, 30, 0, GLYPH::kKnifeSplit), 1);
    const auto cs = Contours(g);
    ASSERT_EQ(cs.size(), 2u);
    for (const Contour& c : cs) {
      EXPECT_FALSE(c.open);
      EXPECT_EQ(c.points.size(), 4u);
      // Both share the cut.
      if (vertical) {
        EXPECT_TRUE(Has(c, 40, 0));
        EXPECT_TRUE(Has(c, 40, 100));
      } else {
        EXPECT_TRUE(Has(c, 0, 30));
        EXPECT_TRUE(Has(c, 100, 30));
      }
    }
    // The pieces keep the direction and together the area of the square.
    EXPECT_DOUBLE_EQ(Area2(cs[0]) + Area2(cs[1]), before);
    EXPECT_GT(Area2(cs[0]) * before, 0);
    EXPECT_GT(Area2(cs[1]) * before, 0);
  }
}

TEST(Knife, OuterAndHoleAreBridgedIntoOneContour) {
  GLYPH g(1);
  Rect(g, 0, 0, 300, 300);
  // The hole runs the other way.
  Move(g, 100, 100), Line(g, 100, 200), Line(g, 200, 200), Line(g, 200, 100);
  VIEWXFORM v;
  const auto before = Contours(g);
  const double area = Area2(before[0]) + Area2(before[1]);
  // Crosses the outer bottom edge and the hole's bottom edge once each.
  EXPECT_EQ(Knife(&g, &v, 150, -10, 150, 150, 0, GLYPH::kKnifeSplit), 1);
  const auto cs = Contours(g);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_FALSE(cs[0].open);
  EXPECT_TRUE(Has(cs[0], 150, 0));
  EXPECT_TRUE(Has(cs[0], 150, 100));
  // The bridge runs both ways along the cut: the filled area is the same.
  EXPECT_DOUBLE_EQ(Area2(cs[0]), area);
}

TEST(Knife, TwoCutsOnOneContourOfEveryKind) {
  // A vertical cut at x = 150 through outlines crossing it twice.
  struct Case {
    const char* name;
    std::function<void(GLYPH&)> build;
    int contours;  // after the cut
    bool open;     // every piece open
  } cases[] = {
      {"closed, explicitly closed",
       [](GLYPH& g) { Move(g, 0, 0), Line(g, 300, 0), Line(g, 300, 200), Line(g, 0, 200), Line(g, 0, 0); },
       2, false},
      {"closed, of curves",
       [](GLYPH& g) {
         Move(g, 0, 100);
         Curve(g, 0, 155, 90, 200, 200, 200);
         Curve(g, 255, 200, 300, 155, 300, 100);
         Curve(g, 300, 45, 255, 0, 200, 0);
         Curve(g, 90, 0, 0, 45, 0, 100);
       },
       2, false},
      {"closed, its start inside the cut's pieces",
       [](GLYPH& g) { Move(g, 300, 100), Line(g, 300, 200), Line(g, 0, 200), Line(g, 0, 0), Line(g, 300, 0); },
       2, false},
      // A path open on the left: three open pieces meeting at the cuts.
      {"open",
       [](GLYPH& g) { Move(g, 0, 0, true), Line(g, 300, 0), Line(g, 300, 200), Line(g, 0, 200); },
       3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    c.build(g);
    VIEWXFORM v;
    EXPECT_EQ(Knife(&g, &v, 150, -50, 150, 250, 0, GLYPH::kKnifeSplit), 1);
    const auto cs = Contours(g);
    ASSERT_EQ(int(cs.size()), c.contours);
    for (const Contour& k : cs) {
      EXPECT_EQ(k.open, c.open);
      // Every piece ends at a cut or starts at one.
      if (!c.open) {
        // Both cut points (on curves within a unit of the line).
        int onCut = 0;
        for (const IPOINT& p : k.points) onCut += std::abs(p.x - 150) <= 1;
        EXPECT_GE(onCut, 2);
        // A closed piece lies on one side of the cut.
        bool left = false, right = false;
        for (const IPOINT& p : k.points) {
          left = left || p.x < 149;
          right = right || p.x > 151;
        }
        EXPECT_NE(left, right);
      }
    }
  }
}

TEST(Knife, ThreeCrossingsInsertOnlyTheCutNodes) {
  // A U shape; the line crosses its inner left, inner right and outer
  // right edges.
  GLYPH g(1);
  Move(g, 0, 0), Line(g, 300, 0), Line(g, 300, 300), Line(g, 200, 300), Line(g, 200, 100),
      Line(g, 100, 100), Line(g, 100, 300), Line(g, 0, 300);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, 50, 200, 350, 200, 0, GLYPH::kKnifeSplit), 1);
  const auto cs = Contours(g);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].points.size(), 8u + 3u);
  EXPECT_FALSE(cs[0].open);
}

TEST(Knife, CtrlOpensEveryCrossedClosedContour) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 100);
  Rect(g, 200, 0, 300, 100);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, -10, 50, 310, 50, 0, GLYPH::kKnifeOpen), 1);
  const auto cs = Contours(g);
  // Each rectangle: opened at its first cut, split at its second.
  ASSERT_EQ(cs.size(), 4u);
  for (const Contour& c : cs) EXPECT_TRUE(c.open);
}

TEST(Knife, LinksComeBackAndTheHintEditEnds) {
  GLYPH g(1);
  Rect(g, 0, 0, 100, 100);
  g.hints = std::make_unique<GLYPHHINTS>(1);
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  HLINK link{0, 2};
  g.hints->hLinks->Append(&link, 1);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, 50, -50, 50, 150, 0, GLYPH::kKnifeOpen), 1);
  EXPECT_EQ(g.hints->editDepth, 0);
  ASSERT_NE(g.hints->hLinks, nullptr);
  ASSERT_EQ(g.hints->hLinks->count, 1);
  EXPECT_EQ(g.hints->hHints->count, 0);
  // The link still spans the square's height.
  const HLINK& l = g.hints->hLinks->items[0];
  const int y1 = g.GetNode(l.node1)->Point(0, 0, 1).y, y2 = g.GetNode(l.node2)->Point(0, 0, 1).y;
  EXPECT_EQ(std::abs(y1 - y2), 100);
}

TEST(Knife, CurvesAreCutInEveryMasterAtTheSameParameter) {
  GLYPH g(2);
  // Master 1 is master 0 moved right by 1000.
  Add(g, nMOVE, {{0, 0}}, 1000);
  Add(g, nLINE, {{200, 0}}, 1000);
  Add(g, nCURVE, {{200, 200}, {300, 50}, {300, 150}}, 1000);
  Add(g, nLINE, {{0, 200}}, 1000);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, 100, 100, 400, 100, 0, 0), 1);
  ASSERT_EQ(g.count, 5);
  // The new node lies on the curve where the line crosses it, in master 0,
  // and the same distance along in master 1.
  const NODE* cut = g.GetNode(2);
  EXPECT_EQ(cut->Type(), nCURVE);
  const SPOINT a = cut->Point(0, 0, 2), b = cut->Point(0, 1, 2);
  EXPECT_NEAR(a.y, 100, 1);
  EXPECT_NEAR(a.x, 275, 1);
  EXPECT_EQ(b.x - a.x, 1000);
  EXPECT_EQ(b.y, a.y);
}

TEST(Knife, QuadraticSegmentsAreCut) {
  GLYPH g(1);
  Move(g, 0, 0), Line(g, 200, 0), Off(g, 300, 100), Line(g, 200, 200), Line(g, 0, 200);
  VIEWXFORM v;
  EXPECT_EQ(Knife(&g, &v, 100, 100, 400, 100, 0, 0), 1);
  bool found = false;
  for (int i = 0; i < g.count; ++i) {
    const SPOINT p = g.GetNode(i)->Point(0, 0, 1);
    if (g.GetNode(i)->Type() != nOFF && std::abs(p.y - 100) <= 1 && std::abs(p.x - 250) <= 1)
      found = true;
  }
  EXPECT_TRUE(found);
}

TEST(ContourAtPoint, InnermostContourHoldingThePoint) {
  GLYPH g(1);
  Rect(g, 0, 0, 300, 300);
  Move(g, 100, 100), Line(g, 100, 200), Line(g, 200, 200), Line(g, 200, 100);
  Rect(g, 400, 0, 500, 100);
  VIEWXFORM v;
  struct Case {
    int x, y, contour;
  } cases[] = {{150, 150, 1}, {50, 50, 0}, {450, 50, 2}, {350, 50, -1}, {-10, -10, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(ContourAtPoint(&g, &v, SPOINT(int16(c.x), int16(c.y))), c.contour);
  }
  GLYPH empty(1);
  EXPECT_EQ(ContourAtPoint(&empty, &v, SPOINT(0, 0)), -1);
}
