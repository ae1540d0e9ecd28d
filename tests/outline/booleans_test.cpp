// The Boolean outline commands on small glyphs of one to four masters:
// untouched outlines come back exactly, selections limit the work, every
// master keeps its own design, refusals leave the glyph as it was.
#include "outline/booleans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/options.h"

namespace {

struct Box {
  int x0, y0, x1, y1;
};

// A square contour per master (clockwise unless ccw), lines only.
void AddBox(CONTOUR& c, const std::vector<Box>& perMaster, bool ccw = false, bool open = false) {
  const int M = c.masters;
  auto corner = [&](int m, int i) {
    // A master without a box of its own takes the first one, so a case may list a single box for
    // all of them. The list must not be empty.
    const Box& b = perMaster[size_t(m) < perMaster.size() ? size_t(m) : 0];
    // Clockwise with y up: (x0,y0) (x0,y1) (x1,y1) (x1,y0).
    const SPOINT cw[4] = {{int16(b.x0), int16(b.y0)}, {int16(b.x0), int16(b.y1)},
                          {int16(b.x1), int16(b.y1)}, {int16(b.x1), int16(b.y0)}};
    // For ccw the index runs 0, 3, 2, 1, so both directions start at the same corner and only the
    // order of the others changes.
    return ccw ? cw[(4 - i) % 4] : cw[i];
  };
  uint8 buf[kMaxNodeBytes];
  // One scratch record serves all four nodes. The buffer starts uninitialised, so the header and
  // the point of every master must be set before each append.
  NODE* n = reinterpret_cast<NODE*>(buf);
  for (int i = 0; i < 4; ++i) {
    // No node returns to the start, so a box has exactly four nodes and its closing side is
    // implied. The node numbers in the cases rely on this: the second box added takes nodes 4 to
    // 7.
    n->header = i == 0 ? uint16(nMOVE | (open ? nOPEN : 0)) : nLINE;
    for (int m = 0; m < M; ++m) n->Point(0, m, M) = corner(m, i);
    c.AppendNodeRecord(n);
  }
}

// Signed area (y up, counter-clockwise positive) of every contour of master
// m, by the nodes' first points.
std::vector<double> Areas(const CONTOUR& c, int m) {
  std::vector<double> out;
  for (int b = 0; b < c.count;) {
    const int e = c.GetContourEnd(b);
    double a = 0;
    for (int k = b; k <= e; ++k) {
      const SPOINT& p = c.GetNode(k)->Point(0, m, c.masters);
      // The last node pairs with the contour's first, which supplies the closing side that has no
      // node of its own.
      const SPOINT& q = c.GetNode(k == e ? b : k + 1)->Point(0, m, c.masters);
      // Shoelace sum, halved below. Box (0,0)-(100,100) walked clockwise gives 0 - 10000 - 10000 +
      // 0, so its area is -10000.
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    out.push_back(a / 2);
    b = e + 1;
  }
  return out;
}

// Signs are kept, so a hole running against its outer contour is subtracted. Callers take the
// absolute value of the sum, not of each area.
double Total(const std::vector<double>& v) {
  double s = 0;
  for (double a : v) s += a;
  return s;
}

SRECT Bounds(const CONTOUR& c, int m) {
  SRECT r;
  c.GetBoundingRect(&r, m);
  return r;
}

bool SameBytes(const CONTOUR& a, const CONTOUR& b) {
  // The used sizes are compared before the data, so memcmp reads the same valid length from both.
  // Node headers are part of the data, so a lost selection flag counts as a difference.
  return a.masters == b.masters && a.count == b.count && a.used == b.used &&
         std::memcmp(a.data, b.data, a.used) == 0;
}

struct ScopedOptions {
  OPTIONS options;
  // This initialiser runs before the constructor body replaces g_options, so it holds the previous
  // pointer for the destructor to put back.
  OPTIONS* old = g_options;
  explicit ScopedOptions(bool notFillOpen) {
    options.EditNotFillOpen = notFillOpen ? 1 : 0;
    options.MaskMetrics = 0;
    g_options = &options;
  }
  ~ScopedOptions() { g_options = old; }
};

struct Case {
  std::string name;
  int masters;
  std::function<void(GLYPH&)> build;
  std::function<int(GLYPH&)> run;
  std::function<void(const GLYPH& before, const GLYPH& after, int code)> check;
  // Last and with a default, so that a case can leave it out of its braces.
  bool notFillOpen = false;
};

void SelectContour(CONTOUR& c, int index) {
  int k = 0;
  for (int b = 0; b < c.count; ++k) {
    const int e = c.GetContourEnd(b);
    // Only the start node is flagged, so the cases also show that one selected node is enough to
    // pick its contour. An index past the last contour selects nothing.
    if (k == index) c.GetNode(b)->header |= nSELECTED;
    b = e + 1;
  }
}

TEST(BooleanCommands, EdgeCases) {
  // a and b share the 50 by 50 square from (50,50) to (100,100); far touches neither. Most
  // expected areas below follow from this.
  const Box a{0, 0, 100, 100}, b{50, 50, 150, 150}, far{300, 0, 400, 100};
  const std::vector<Case> cases = {
      {"disjoint squares come back untouched in every master", 2,
       [&](GLYPH& g) {
         AddBox(g, {a, {0, 0, 120, 110}});
         AddBox(g, {far, {310, 10, 420, 90}});
         // One node in each contour is flagged, so the byte comparison also proves that selections
         // survive.
         g.GetNode(1)->header |= nSELECTED;
         g.GetNode(6)->header |= nSELECTED;
       },
       [](GLYPH& g) { return RemoveOverlap(&g, 0, GLYPH::kBooleanAllContours); },
       [](const GLYPH& before, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         EXPECT_TRUE(SameBytes(before, after));
       }},
      {"a selection limits the merge; untouched contours come first", 1,
       [&](GLYPH& g) {
         AddBox(g, {a});
         AddBox(g, {far});
         AddBox(g, {b});
         // Contours 0 and 2 are a and b. The unselected far sits between them at nodes 4 to 7 and
         // must move to nodes 0 to 3 of the result.
         SelectContour(g, 0);
         SelectContour(g, 2);
       },
       [](GLYPH& g) { return RemoveOverlap(&g, 0, 0); },
       [&](const GLYPH& before, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         ASSERT_EQ(after.GetContoursNumber(), 2);
         EXPECT_EQ(after.GetContourEnd(0), 3);
         for (int i = 0; i < 4; ++i)
           EXPECT_EQ(after.GetNode(i)->header, before.GetNode(4 + i)->header);
         const SRECT r = Bounds(after, 0);
         EXPECT_EQ(r.xmin, 0);
         EXPECT_EQ(r.ymax, 150);
         // 17500 for the merged pair plus 10000 for far makes 27500. If the merged contour ran
         // against far, the signed sum would give 7500, so this checks direction too.
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 0))), 100 * 100 * 3 - 50 * 50);
       }},
      {"get intersection leaves the overlap", 1,
       [&](GLYPH& g) {
         AddBox(g, {a});
         AddBox(g, {b});
       },
       [](GLYPH& g) { return GetIntersection(&g, 0, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         ASSERT_EQ(after.GetContoursNumber(), 1);
         const SRECT r = Bounds(after, 0);
         EXPECT_EQ(r.xmin, 50);
         EXPECT_EQ(r.ymin, 50);
         EXPECT_EQ(r.xmax, 100);
         EXPECT_EQ(r.ymax, 100);
       }},
      {"get intersection of disjoint contours leaves nothing", 1,
       [&](GLYPH& g) {
         AddBox(g, {a});
         AddBox(g, {far});
       },
       [](GLYPH& g) { return GetIntersection(&g, 0, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         // An empty result is a success with code 0, not a refusal.
         EXPECT_EQ(after.count, 0);
       }},
      {"delete intersection makes the overlap a hole of the other direction", 1,
       [&](GLYPH& g) {
         AddBox(g, {a});
         AddBox(g, {b});
       },
       [](GLYPH& g) { return DeleteIntersection(&g, 0, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         const std::vector<double> areas = Areas(after, 0);
         // The assertion leaves this check at once on a wrong count, so areas[1] is never read out
         // of range.
         ASSERT_EQ(areas.size(), 2u);
         EXPECT_DOUBLE_EQ(std::abs(areas[0]), 100 * 100 * 2 - 50 * 50);
         EXPECT_DOUBLE_EQ(std::abs(areas[1]), 50 * 50);
         // Opposite signs give a negative product, whichever way the outer contour runs.
         EXPECT_LT(areas[0] * areas[1], 0);
       }},
      {"open contours stay while open contours are not filled", 1,
       [&](GLYPH& g) {
         AddBox(g, {a});
         // This open box overlaps both closed ones, so only the option set at the end of the case
         // keeps it out of the merge.
         AddBox(g, {b}, false, true);
         AddBox(g, {{20, 20, 120, 120}});
       },
       [](GLYPH& g) { return RemoveOverlap(&g, 0, 0); },
       [](const GLYPH& before, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         ASSERT_EQ(after.GetContoursNumber(), 2);
         EXPECT_TRUE(after.GetNode(0)->header & nOPEN);
         for (int i = 0; i < 4; ++i)
           EXPECT_EQ(std::memcmp(after.GetNode(i), before.GetNode(4 + i), 6), 0);
       },
       true},
      {"four masters are merged each in its own design", 4,
       [&](GLYPH& g) {
         AddBox(g, {a, {0, 0, 120, 100}, {0, 0, 100, 130}, {10, 10, 90, 90}});
         AddBox(g, {b, {60, 50, 170, 150}, {50, 70, 150, 160}, {40, 40, 140, 140}});
       },
       [](GLYPH& g) { return RemoveOverlap(&g, 2, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         ASSERT_EQ(after.GetContoursNumber(), 1);
         // Each value is the sum of the master's two boxes less their overlap. In master 1 the
         // boxes share x 60 to 120 and y 50 to 100, so 12000 + 11000 - 3000 = 20000.
         const double expect[4] = {100.0 * 100 * 2 - 50 * 50, 120.0 * 100 + 110 * 100 - 60 * 50,
                                   100.0 * 130 + 100 * 90 - 50 * 60,
                                   80.0 * 80 + 100 * 100 - 50 * 50};
         for (int m = 0; m < 4; ++m)
           EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, m))), expect[m]) << "master " << m;
       }},
      {"two masters are merged in both", 2,
       [&](GLYPH& g) {
         AddBox(g, {a, {0, 0, 200, 100}});
         AddBox(g, {b, {150, 50, 250, 150}});
       },
       [](GLYPH& g) { return RemoveOverlap(&g, 0, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         ASSERT_EQ(after.GetContoursNumber(), 1);
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 0))), 100.0 * 100 * 2 - 50 * 50);
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 1))), 200.0 * 100 + 100 * 100 - 50 * 50);
       }},
      {"a master whose contours do not overlap refuses the merge", 4,
       [&](GLYPH& g) {
         AddBox(g, {a, a, a, a});
         // The boxes cross in the first three masters but are apart in the last. The refusal
         // covers the whole glyph: the masters that could be merged stay unchanged too.
         AddBox(g, {b, b, b, far});
       },
       [](GLYPH& g) { return RemoveOverlap(&g, 0, 0); },
       [](const GLYPH& before, const GLYPH& after, int code) {
         EXPECT_EQ(code, kBooleanNotCompatible);
         EXPECT_TRUE(SameBytes(before, after));
       }},
      {"get intersection keeps each master's own overlap", 2,
       [&](GLYPH& g) {
         AddBox(g, {a, {0, 0, 100, 100}});
         AddBox(g, {b, {20, 30, 120, 130}});
       },
       [](GLYPH& g) { return GetIntersection(&g, 1, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         // Master 1 overlaps from (20,30) to (100,100), so bounds copied from master 0 would fail
         // here.
         const SRECT r0 = Bounds(after, 0), r1 = Bounds(after, 1);
         EXPECT_EQ(r0.xmin, 50);
         EXPECT_EQ(r0.ymin, 50);
         EXPECT_EQ(r1.xmin, 20);
         EXPECT_EQ(r1.ymin, 30);
         EXPECT_EQ(r1.xmax, 100);
       }},
      {"subtracting an outside contour removes it and leaves the rest", 2,
       [&](GLYPH& g) {
         AddBox(g, {a, {0, 0, 110, 100}});
         // The command is given node 5, which lies inside this second contour (nodes 4 to 7), so a
         // node other than the start also names its contour.
         AddBox(g, {far, {320, 0, 400, 100}});
       },
       [](GLYPH& g) { return SubtractContourAt(&g, 5, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         ASSERT_EQ(after.GetContoursNumber(), 1);
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 0))), 100.0 * 100);
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 1))), 110.0 * 100);
       }},
      {"subtracting an overlapping contour cuts it out of every master", 2,
       [&](GLYPH& g) {
         AddBox(g, {a, {0, 0, 120, 120}});
         AddBox(g, {b, b});
       },
       [](GLYPH& g) { return SubtractContourAt(&g, 4, 0); },
       [](const GLYPH&, const GLYPH& after, int code) {
         EXPECT_EQ(code, 0);
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 0))), 100.0 * 100 - 50 * 50);
         // In master 1 the box reaches 120, so b cuts away 50 to 120 on both axes: 14400 - 4900 =
         // 9500.
         EXPECT_DOUBLE_EQ(std::abs(Total(Areas(after, 1))), 120.0 * 120 - 70 * 70);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before build and run, and restored at the end of each pass, so one case's option can't
    // leak into the next.
    ScopedOptions options(c.notFillOpen);
    GLYPH g(c.masters);
    c.build(g);
    g.BuildNodeIndex();
    GLYPH before(c.masters);
    // The copy is taken after build, so it includes the selection flags and is what a refusal must
    // leave behind.
    before.Assign(g);
    const int code = c.run(g);
    // A failed ASSERT inside check returns from that lambda only, so the remaining cases still
    // run.
    c.check(before, g, code);
  }
}

}  // namespace
