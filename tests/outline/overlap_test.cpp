// The overlap engine: resolving, combining and subtracting closed contours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/iterator.h"
#include "outline/overlap.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

using NODES = std::vector<std::string>;

// Walks the outlines into the engine as the callers do: a partial walk of
// each (negative start) between the engine's own Begin and End.
void Feed(OVERLAP& e, std::initializer_list<const CONTOUR*> outlines) {
  e.Begin();
  for (const CONTOUR* c : outlines) c->Iterate(&e, 0, -1, 0);
  e.End();
}

NODES Out(const OLGLYPH& g) {
  CONTOUR c(1);
  SIMPLE_ITERATOR it(&c);
  g.Emit(&it);
  return Nodes(c);
}

void Square(CONTOUR& c, int x0, int y0, int x1, int y1, bool ccw = true) {
  Move(c, x0, y0);
  if (ccw) {
    Line(c, x1, y0), Line(c, x1, y1), Line(c, x0, y1);
  } else {
    Line(c, x0, y1), Line(c, x1, y1), Line(c, x1, y0);
  }
}

struct Case {
  const char* name;
  std::function<void(CONTOUR&)> build;
  int flags;
  NODES kept;
  NODES dropped;
};

}  // namespace

TEST(Overlap, ResolveTable) {
  const std::vector<Case> cases = {
      {"square crossing nothing keeps its start and segments",
       [](CONTOUR& c) { Square(c, 10, 20, 110, 120); }, 0,
       {"0011 10 20", "0001 110 20", "0001 110 120", "0001 10 120"}, {}},
      {"curve crossing nothing comes back unchanged",
       [](CONTOUR& c) {
         Move(c, 0, 0);
         Line(c, 100, 0);
         Curve(c, 155, 0, 200, 45, 200, 100);
         Line(c, 0, 100);
       },
       0, {"0011 0 0", "0001 100 0", "0023 200 100 155 0 200 45", "0001 0 100"}, {}},
      {"clockwise outer contour with flag 2 runs counter-clockwise",
       [](CONTOUR& c) { Square(c, 0, 0, 100, 100, false); }, 2,
       {"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100"}, {}},
      {"two overlapping squares of one direction: outline kept, overlap dropped",
       [](CONTOUR& c) {
         Square(c, 0, 0, 100, 100);
         Square(c, 50, 50, 150, 150);
       },
       0,
       {"0011 0 0", "0001 100 0", "0001 100 50", "0001 150 50", "0001 150 150", "0001 50 150",
        "0001 50 100", "0001 0 100"},
       {"0011 50 50", "0001 100 50", "0001 100 100", "0001 50 100"}},
      {"nonzero drops a hole of the same direction",
       [](CONTOUR& c) {
         Square(c, 0, 0, 100, 100);
         Square(c, 25, 25, 75, 75);
       },
       0, {"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100"},
       {"0011 25 25", "0001 75 25", "0001 75 75", "0001 25 75"}},
      {"nonzero keeps a hole of the opposite direction",
       [](CONTOUR& c) {
         Square(c, 0, 0, 100, 100);
         Square(c, 25, 25, 75, 75, false);
       },
       0,
       {"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100", "0011 25 25", "0001 25 75",
        "0001 75 75", "0001 75 25"},
       {}},
      {"even-odd cancels two identical contours",
       [](CONTOUR& c) {
         Square(c, 0, 0, 100, 100);
         Square(c, 0, 0, 100, 100);
       },
       1, {}, {"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100", "0011 0 0", "0001 100 0",
               "0001 100 100", "0001 0 100"}},
      {"contour doubling back along a line vanishes",
       [](CONTOUR& c) {
         Move(c, 0, 0);
         Line(c, 100, 0), Line(c, 50, 0);
       },
       0, {}, {}},
      {"figure eight touching itself at its start gives two contours",
       [](CONTOUR& c) {
         Move(c, 0, 0);
         Line(c, 100, 0), Line(c, 100, 100), Line(c, 0, 0), Line(c, -100, 0), Line(c, -100, -100);
       },
       0,
       {"0011 0 0", "0001 100 0", "0001 100 100", "0011 0 0", "0001 -100 0", "0001 -100 -100"},
       {}},
      {"contour touching itself at a corner gives one contour per loop",
       [](CONTOUR& c) {
         Move(c, 0, 0);
         Line(c, 100, 0), Line(c, 100, 100), Line(c, 200, 100), Line(c, 200, 200), Line(c, 100, 200),
             Line(c, 100, 100), Line(c, 0, 100);
       },
       0,
       {"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100", "0011 100 100", "0001 200 100",
        "0001 200 200", "0001 100 200"},
       {}},
      {"crossing on an odd doubled coordinate is truncated toward zero",
       [](CONTOUR& c) {
         // Diagonals of the bow tie cross at (50, 50.5): doubled (100, 101).
         Move(c, 0, 0);
         Line(c, 100, 101), Line(c, 100, 0), Line(c, 0, 101);
       },
       0, {"0011 50 50", "0001 100 101", "0001 100 0", "0011 0 0", "0001 50 50", "0001 0 101"},
       {}},
      {"open contour is closed by a line to its start",
       [](CONTOUR& c) {
         Move(c, 0, 0, true);
         Line(c, 100, 0), Line(c, 100, 100);
       },
       0, {"0011 0 0", "0001 100 0", "0001 100 100"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(1);
    k.build(c);
    OVERLAP e;
    Feed(e, {&c});
    ASSERT_EQ(e.Resolve(k.flags), 0);
    EXPECT_EQ(Out(e.Kept()), k.kept);
    EXPECT_EQ(Out(e.Dropped()), k.dropped);
  }
}

TEST(Overlap, FullWalkFeedsTheSameInput) {
  CONTOUR c(1);
  Square(c, 0, 0, 100, 100);
  Square(c, 50, 50, 150, 150);
  OVERLAP e;
  c.Iterate(&e, 0, 0, 0);
  ASSERT_EQ(e.Resolve(0), 0);
  EXPECT_EQ(Out(e.Kept()).size(), 8u);
  EXPECT_EQ(Out(e.Dropped()).size(), 4u);
}

TEST(Overlap, CurveCrossedByLineGivesTwoPiecesOfTheCurve) {
  // A half disc: a cubic bowl closed by its base, with a bar across it.
  CONTOUR c(1);
  Move(c, 0, 0);
  Line(c, 200, 0);
  Curve(c, 200, 133, 0, 133, 0, 0);
  Square(c, 90, -50, 110, 200);
  OVERLAP e;
  Feed(e, {&c});
  ASSERT_EQ(e.Resolve(0), 0);
  const NODES kept = Out(e.Kept());
  int curves = 0;
  for (const std::string& n : kept) curves += n.rfind("0023", 0) == 0;
  EXPECT_EQ(curves, 2) << ::testing::PrintToString(kept);
  // The pieces are the source curve split at the crossing (x = 90 and 110
  // on the bowl at y = 100 nearly): every curve node lies on the source.
  const CURVE src(IPOINT(0, 0), IPOINT(0, 133), IPOINT(200, 133), IPOINT(200, 0));
  CONTOUR out(1);
  SIMPLE_ITERATOR it(&out);
  e.Kept().Emit(&it);
  for (int i = 0; i < out.count; ++i) {
    const NODE* n = out.GetNode(i);
    if (n->Type() != nCURVE) continue;
    const SPOINT& p = n->Point(0, 0, 1);
    double best = 1e9;
    for (int s = 0; s <= 1000; ++s) {
      const DPOINT q = src.PointAt(s / 1000.0);
      best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
    }
    EXPECT_LT(best, 1.5) << p.x << " " << p.y;
  }
}

TEST(Overlap, UnionAndDifference) {
  CONTOUR a(1), inner(1), outside(1);
  Square(a, 0, 0, 100, 100);
  Square(inner, 25, 25, 75, 75);
  Square(outside, 200, 0, 300, 100);
  {
    OVERLAP e, o;
    Feed(e, {&a});
    Feed(o, {&inner});
    ASSERT_EQ(e.Combine(&o, 2), 0);
    EXPECT_EQ(Out(e.Kept()), (NODES{"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100"}));
    EXPECT_EQ(Out(e.Dropped()), (NODES{"0011 25 25", "0001 75 25", "0001 75 75", "0001 25 75"}));
  }
  {
    OVERLAP e, o;
    Feed(e, {&a});
    Feed(o, {&outside});
    ASSERT_EQ(e.Subtract(&o, 2), 0);
    EXPECT_EQ(Out(e.Kept()), (NODES{"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100"}));
  }
  {
    OVERLAP e, o;
    Feed(e, {&a});
    Feed(o, {&inner});
    ASSERT_EQ(e.Subtract(&o, 2), 0);
    EXPECT_EQ(Out(e.Kept()), (NODES{"0011 0 0", "0001 100 0", "0001 100 100", "0001 0 100",
                                    "0011 25 25", "0001 25 75", "0001 75 75", "0001 75 25"}));
  }
}

TEST(Overlap, CoordinatesPastTheRangeAreRefused) {
  OVERLAP e;
  e.Begin();
  const IPOINT p0(0, 0), p1(1100000, 0), p2(0, 10);
  e.MoveTo(&p0, 0);
  e.LineTo(&p1);
  e.LineTo(&p2);
  e.EndContour();
  e.End();
  EXPECT_EQ(e.Resolve(0), kOverlapRange);
  EXPECT_EQ(Out(e.Kept()), NODES{});
  EXPECT_EQ(Out(e.Dropped()), NODES{});
}


TEST(Overlap, QuadraticContoursKeepTheirSplines) {
  // A TrueType-style bowl (off-curve points) overlapped by a bar.
  CONTOUR c(1);
  Move(c, 0, 0);
  Line(c, 200, 0);
  Off(c, 200, 150), Off(c, 0, 150);
  Square(c, 300, 300, 400, 400);
  OVERLAP e;
  Feed(e, {&c});
  ASSERT_EQ(e.Resolve(0), 0);
  // Crossing nothing: the same nodes, the splines untouched.
  EXPECT_EQ(Out(e.Kept()), (NODES{"0011 0 0", "0001 200 0", "0041 200 150", "0041 0 150",
                                  "0011 300 300", "0001 400 300", "0001 400 400", "0001 300 400"}));
  CONTOUR d(1);
  Move(d, 0, 0);
  Line(d, 200, 0);
  Off(d, 200, 150), Off(d, 0, 150);
  Square(d, 90, -50, 110, 300);
  OVERLAP f;
  Feed(f, {&d});
  ASSERT_EQ(f.Resolve(0), 0);
  const NODES kept = Out(f.Kept());
  int offs = 0;
  for (const std::string& n : kept) offs += n.rfind("0041", 0) == 0;
  // Each side of the bar keeps a quadratic piece of the bowl.
  EXPECT_GE(offs, 2) << ::testing::PrintToString(kept);
  // The part of the bar inside the bowl is the overlap.
  EXPECT_FALSE(Out(f.Dropped()).empty());
}

TEST(Overlap, FarCoordinatesResolveLikeTheOrigin) {
  // Node points are 16-bit: outlines shifted to the edges of that range
  // resolve to the same shapes as at the origin.
  auto build = [](CONTOUR& c, int dx, int dy) {
    Move(c, dx + 0, dy + 0);
    Line(c, dx + 100, dy + 0), Line(c, dx + 100, dy + 100), Line(c, dx + 0, dy + 100);
    Move(c, dx + 37, dy + 23);
    Line(c, dx + 137, dy + 23);
    Curve(c, dx + 190, dy + 23, dx + 190, dy + 123, dx + 137, dy + 123);
    Line(c, dx + 37, dy + 123);
  };
  auto shiftBack = [](NODES nodes, int dx, int dy) {
    for (std::string& s : nodes) {
      std::istringstream f(s);
      std::string h;
      f >> h;
      std::string r = h;
      int i = 0;
      for (int v; f >> v; ++i) r += " " + std::to_string(v - (i % 2 ? dy : dx));
      s = r;
    }
    return nodes;
  };
  CONTOUR base(1);
  build(base, 0, 0);
  OVERLAP e0;
  Feed(e0, {&base});
  ASSERT_EQ(e0.Resolve(2), 0);
  const NODES want = Out(e0.Kept());
  ASSERT_FALSE(want.empty());
  for (auto [dx, dy] : {std::pair{20000, 0}, std::pair{0, -30000}, std::pair{-32000, 32000}}) {
    SCOPED_TRACE(std::to_string(dx) + " " + std::to_string(dy));
    CONTOUR c(1);
    build(c, dx, dy);
    OVERLAP e;
    Feed(e, {&c});
    ASSERT_EQ(e.Resolve(2), 0);
    EXPECT_EQ(shiftBack(Out(e.Kept()), dx, dy), want);
  }
}

TEST(Overlap, EnginesRunSideBySideAndStayReusable) {
  CONTOUR a(1), b(1);
  Square(a, 0, 0, 100, 100);
  Square(a, 50, 50, 150, 150);
  Square(b, 0, 0, 10, 10);
  OVERLAP e, f;
  Feed(e, {&a});
  Feed(f, {&b});
  ASSERT_EQ(f.Resolve(0), 0);
  ASSERT_EQ(e.Resolve(0), 0);
  EXPECT_EQ(Out(f.Kept()).size(), 4u);
  EXPECT_EQ(Out(e.Kept()).size(), 8u);
  // A new collection after a computation, and after a refused one.
  Feed(e, {&b});
  ASSERT_EQ(e.Resolve(0), 0);
  EXPECT_EQ(Out(e.Kept()), Out(f.Kept()));
}

TEST(Overlap, SweepStopsAfterItsPositionLimitWithoutCorruption) {
  // 10,000 columns of two unit squares: 8 event positions per column, so
  // the limit ends the sweep after 8,192 whole columns. The squares it
  // finished come out unchanged; the rest is missing from both results.
  CONTOUR c(1);
  for (int i = 0; i < 10000; ++i)
    for (int y : {0, 10}) Square(c, 3 * i - 15000, y, 3 * i - 15000 + 1, y + 1);
  OVERLAP e;
  Feed(e, {&c});
  ASSERT_EQ(e.Resolve(0), 0);
  EXPECT_EQ(e.lastPositions, kOverlapMaxPositions);
  const NODES kept = Out(e.Kept());
  ASSERT_EQ(kept.size(), 8192u * 2 * 4);
  for (size_t k = 0; k < kept.size(); k += 4) {
    int x = 0, y = 0;
    std::sscanf(kept[k].c_str(), "0011 %d %d", &x, &y);
    const NODES square{"0011 " + std::to_string(x) + " " + std::to_string(y),
                       "0001 " + std::to_string(x + 1) + " " + std::to_string(y),
                       "0001 " + std::to_string(x + 1) + " " + std::to_string(y + 1),
                       "0001 " + std::to_string(x) + " " + std::to_string(y + 1)};
    EXPECT_EQ(NODES(kept.begin() + k, kept.begin() + k + 4), square);
    EXPECT_LT(x, 3 * 8192 - 15000);
  }
  EXPECT_TRUE(Out(e.Dropped()).empty());
}

// A curve that loops back across its own start, its tail passing within a
// unit of it: the crossing falls on the start point, the loop is one piece
// from that point back to it, and it comes back as that one curve (cut where
// the tail crosses), turned counter-clockwise with flag 2; the sliver under
// the tail, flat on the grid, is left out.
TEST(Overlap, CurveLoopingBackOverItsStart) {
  CONTOUR c(1);
  Move(c, -112, -128), Curve(c, -112, -48, 112, -128, -128, -128);
  const struct {
    int flags;
    NODES kept;
  } cases[] = {
      {0, {"0011 -112 -128", "0023 -112 -128 -112 -50 101 -124"}},
      {1, {"0011 -112 -128", "0023 -112 -128 -112 -50 101 -124"}},
      {2, {"0011 -112 -128", "0023 -112 -128 101 -124 -112 -50"}},
      {3, {"0011 -112 -128", "0023 -112 -128 101 -124 -112 -50"}},
  };
  for (const auto& k : cases) {
    OVERLAP e;
    Feed(e, {&c});
    ASSERT_EQ(e.Resolve(k.flags), 0);
    EXPECT_EQ(Out(e.Kept()), k.kept) << k.flags;
    EXPECT_TRUE(Out(e.Dropped()).empty()) << k.flags;
  }
}

// A line out and back (no area) crossing the closing line of a contour at a
// small angle: once their crossing is rounded onto the grid, the pieces
// from it met again a unit further on, and each new crossing moved them
// another unit along (here 40 units of the output, 5 units aside). Crossings
// are taken on the lines the pieces were cut from, and the line adds
// nothing: the contour comes back with its curves whole and one node on its
// closing line, at the crossing (-121.9, -79.2) on the grid.
TEST(Overlap, PiecesMetAtARoundedCrossingDoNotDrift) {
  CONTOUR c(1);
  Move(c, -128, -128), Line(c, -112, 0);
  Move(c, -128, -96), Curve(c, -96, -32, 48, -80, -16, -16), Curve(c, -16, -16, 48, 64, -64, 80);
  OVERLAP e;
  Feed(e, {&c});
  ASSERT_EQ(e.Resolve(0), 0);
  EXPECT_EQ(Out(e.Kept()), (NODES{"0011 -128 -96", "0023 -16 -16 -96 -32 48 -80", "0023 -64 80 -16 -16 48 64",
                                  "0001 -122 -79"}));
}

// With flag 2 every filled area runs counter-clockwise and every hole
// clockwise, whatever the nesting: a filled island inside a hole turned
// like the hole (here all three squares counter-clockwise inside a
// clockwise outline, the island filled again by the nonzero rule) once
// turned with the hole and came out clockwise. The union of such an
// outline with an identical copy gives the same turns.
TEST(Overlap, IslandInAHoleRunsCounterClockwise) {
  CONTOUR c(1);
  Square(c, 0, 0, 300, 300, false);
  Square(c, 50, 50, 250, 250);
  Square(c, 100, 100, 200, 200);
  const NODES want{"0011 0 0",     "0001 300 0",   "0001 300 300", "0001 0 300",
                   "0011 50 50",   "0001 50 250",  "0001 250 250", "0001 250 50",
                   "0011 100 100", "0001 200 100", "0001 200 200", "0001 100 200"};
  {
    OVERLAP e;
    Feed(e, {&c});
    ASSERT_EQ(e.Resolve(2), 0);
    EXPECT_EQ(Out(e.Kept()), want);
  }
  {
    OVERLAP e, o;
    Feed(e, {&c});
    Feed(o, {&c});
    ASSERT_EQ(e.Combine(&o, 0), 0);
    EXPECT_EQ(Out(e.Kept()), want);
    EXPECT_EQ(Out(e.Dropped()), want);
  }
}

// Edges on one line sit together in the sweep, and a crossing edge meets
// only the outermost of them. A bow tie whose diagonal is doubled by a
// line out and back along it: the crossing of the bow tie was cut into one
// of the three diagonal edges only, the bow tie's own diagonal ran on
// through the crossing, and the two triangles stayed one figure-eight ring
// turned as a whole (the smaller triangle clockwise with flag 2).
TEST(Overlap, CrossingIsCutIntoEveryEdgeOfABundle) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Line(c, 200, 200), Line(c, 0, 200), Line(c, 300, -100);
  Move(c, 200, 200), Line(c, 0, 0);
  const struct {
    int flags;
    NODES kept;
  } cases[] = {
      // As they run: the lower triangle clockwise, the upper one not.
      {0, {"0011 0 0", "0001 100 100", "0001 300 -100", "0011 200 200", "0001 0 200", "0001 100 100"}},
      {2, {"0011 0 0", "0001 300 -100", "0001 100 100", "0011 200 200", "0001 0 200", "0001 100 100"}},
  };
  for (const auto& k : cases) {
    OVERLAP e;
    Feed(e, {&c});
    ASSERT_EQ(e.Resolve(k.flags), 0);
    EXPECT_EQ(Out(e.Kept()), k.kept) << k.flags;
  }
}

// A curve starting at a cusp, where it turns back along the quadratic
// piece before it: the crossings cut the cubic just after the cusp, and the
// piece from there, which makes the whole bowl of the contour, has a start
// tangent that no truncated control follows. It was written as its chord
// (the bowl vanished); a piece bulging from its chord by more than two
// units keeps its curve.
TEST(Overlap, CurvePieceAfterACuspKeepsItsBowl) {
  CONTOUR c(1);
  Move(c, -112, 112);
  Off(c, 32, -80);
  Line(c, -96, -64);
  Curve(c, -64, -64, -112, -96, -96, 112);
  OVERLAP e;
  Feed(e, {&c});
  ASSERT_EQ(e.Resolve(0), 0);
  // The quadratic down to the cusp, the bowl back up as a piece of the
  // cubic, and the small triangle above their crossing.
  EXPECT_EQ(Out(e.Kept()), (NODES{"0011 -97 92", "0041 18 -70", "0001 -85 -65", "0023 -97 92 -85 -63 -105 -41",
                                  "0011 -112 112", "0001 -97 92", "0001 -96 112"}));
}

// The nesting takes a point inside each ring. A quadratic crossing a line
// that the contour runs along twice (even-odd: the line cancels) leaves a
// lens inside a larger one, its lowest vertex on a vertical piece one
// doubled unit long: the point beside that vertex fell outside the lens,
// the lens was not nested in the larger one, and with flag 2 both ran
// counter-clockwise over each other. The point is now taken in the middle
// of the ring's widest stretch.
TEST(Overlap, LensInsideALensIsNested) {
  CONTOUR c(1);
  Move(c, -112, -112);
  Off(c, -112, 16), Line(c, -32, 64), Line(c, -128, -64);
  Off(c, -112, 16), Line(c, -32, 64), Line(c, -128, -64);
  OVERLAP e;
  Feed(e, {&c});
  ASSERT_EQ(e.Resolve(3), 0);
  // The larger lens counter-clockwise, the one inside it clockwise (they
  // share the piece of the line between them), the part below the line
  // counter-clockwise.
  EXPECT_EQ(Out(e.Kept()), (NODES{"0011 -128 -64", "0001 -100 -27", "0001 -32 64", "0041 -112 16",
                                  "0011 -100 -27", "0041 -81 34", "0001 -32 64",
                                  "0011 -112 -112", "0041 -112 -64", "0001 -100 -27", "0001 -128 -64"}));
}
