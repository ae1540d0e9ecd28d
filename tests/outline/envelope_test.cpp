// Envelope warp: the frame of 24 points, the mapping and the refit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/contour.h"
#include "outline/envelope.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

struct Envelope {
  IPOINT points[kEnvelopePoints];
  CURVE curves[kEnvelopeCurves];
  VECTOR rect;
  Envelope(int x0, int y0, int x1, int y1) : rect(x0, y0, x1, y1) {
    InitEnvelope(x0, y0, x1, y1, points);
    Build();
  }
  void Build() { EnvelopeToCurves(curves, points); }
  void Move(int i, int dx, int dy) {
    points[i].x += dx;
    points[i].y += dy;
    Build();
  }
};

// Warps an outline through the envelope into a new one-master outline.
void Warp(const CONTOUR& source, Envelope& e, CONTOUR* target) {
  SIMPLE_ITERATOR sink(target);
  WARP_ENVELOPE warp(&sink, e.rect, e.curves);
  source.Iterate(&warp, 0, 0, 0);
}

std::vector<std::string> WarpEvents(const CONTOUR& source, Envelope& e) {
  Recorder r;
  WARP_ENVELOPE warp(&r, e.rect, e.curves);
  source.Iterate(&warp, 0, 0, 0);
  return r.ev;
}

}  // namespace

TEST(Envelope, InitialPointsAndCurves) {
  Envelope e(0, 0, 600, 700);
  EXPECT_EQ(Pt(e.points[1]), "100 700");
  EXPECT_EQ(Pt(e.points[9]), "600 350");
  EXPECT_EQ(Pt(e.points[21]), "0 350");
  EXPECT_EQ(Pt(e.points[0]), "0 700");
  EXPECT_EQ(Pt(e.points[12]), "600 0");
  EXPECT_EQ(Pt(e.points[14]), "400 0");
  // Curve 7 closes the frame at point 0; curve 2 runs down the right side.
  EXPECT_EQ(Pt(e.curves[7].p0), "0 350");
  EXPECT_EQ(Pt(e.curves[7].p3), "0 700");
  EXPECT_EQ(Pt(e.curves[2].p1), "600 584");
  EXPECT_EQ(Pt(e.curves[2].p3), "600 350");
}

TEST(Envelope, UndistortedKeepsCornersAndExtremes) {
  CONTOUR source;
  // A box and a round contour with its extremes on nodes.
  Move(source, 100, 0);
  Line(source, 100, 700);
  Line(source, 500, 700);
  Line(source, 500, 0);
  Move(source, 300, 100);
  Curve(source, 190, 100, 150, 200, 150, 350);
  Curve(source, 150, 500, 190, 600, 300, 600);
  Curve(source, 410, 600, 450, 500, 450, 350);
  Curve(source, 450, 200, 410, 100, 300, 100);
  Envelope e(80, -20, 520, 720);
  CONTOUR out;
  Warp(source, e, &out);
  std::vector<std::string> nodes = Nodes(out);
  ASSERT_GE(nodes.size(), 9u);
  EXPECT_EQ(nodes[0], "0011 100 0");
  EXPECT_EQ(nodes[1], "0001 100 700");
  EXPECT_EQ(nodes[2], "0001 500 700");
  EXPECT_EQ(nodes[3], "0001 500 0");
  // The round contour: its four extremes are on-curve ends of the refit.
  std::vector<std::string> ends;
  for (int i = 4; i < out.count; ++i) {
    const NODE* n = out.GetNode(i);
    ends.push_back(Pt(IPOINT(n->Point(0, 0, 1).x, n->Point(0, 0, 1).y)));
  }
  for (const char* want : {"300 100", "150 350", "300 600", "450 350"})
    EXPECT_NE(std::find(ends.begin(), ends.end(), want), ends.end()) << want;
}

TEST(Envelope, MovedCornerCarriesTheOutline) {
  Envelope e(0, 0, 600, 700);
  WARP_ENVELOPE warp(nullptr, e.rect, e.curves);
  // The undistorted frame maps points to themselves.
  for (IPOINT p : {IPOINT(0, 0), IPOINT(600, 700), IPOINT(123, 456), IPOINT(599, 1)}) {
    DPOINT q = warp.MapPoint(p);
    EXPECT_NEAR(q.x, p.x, 0.5) << Pt(p);
    EXPECT_NEAR(q.y, p.y, 0.5) << Pt(p);
  }
  // Top-right corner and its control points moved by (60, 30): the corner
  // of the rectangle goes to it, the opposite corner stays, points outside
  // stay.
  e.Move(5, 60, 30);
  e.Move(6, 60, 30);
  e.Move(7, 60, 30);
  WARP_ENVELOPE moved(nullptr, e.rect, e.curves);
  DPOINT corner = moved.MapPoint(IPOINT(600, 700));
  EXPECT_NEAR(corner.x, 660, 0.5);
  EXPECT_NEAR(corner.y, 730, 0.5);
  DPOINT opposite = moved.MapPoint(IPOINT(0, 0));
  EXPECT_NEAR(opposite.x, 0, 0.5);
  EXPECT_NEAR(opposite.y, 0, 0.5);
  DPOINT outside = moved.MapPoint(IPOINT(700, 700));
  EXPECT_EQ(outside.x, 700);
  EXPECT_EQ(outside.y, 700);
  // A rectangle less than two units across leaves points alone.
  Envelope thin(0, 0, 1, 500);
  thin.Move(3, 50, 50);
  WARP_ENVELOPE degenerate(nullptr, thin.rect, thin.curves);
  DPOINT q = degenerate.MapPoint(IPOINT(1, 250));
  EXPECT_EQ(q.x, 1);
  EXPECT_EQ(q.y, 250);
}

TEST(Envelope, SegmentStream) {
  Envelope e(0, 0, 600, 700);
  e.Move(9, 100, 0);  // bulge the right side
  struct Case {
    const char* what;
    std::vector<std::string> want;
    void (*build)(CONTOUR&);
  } cases[] = {
      {"empty outline", {"B", "E", "Z"}, [](CONTOUR&) {}},
      // A short line is one segment between its mapped ends, the open
      // contour gets no closing segment.
      {"short open line",
       {"B", "M 100 100 32768", "C 100 100 103 100 105 100 108 100", "E", "Z"},
       [](CONTOUR& c) {
         Move(c, 100, 100, true);
         Line(c, 108, 100);
       }},
      // A lone move keeps its own place and flag; the next contour its own.
      {"lone move then open line",
       {"B", "M 10 10 0", "E", "M 100 100 32768", "C 100 100 103 100 105 100 108 100", "E", "Z"},
       [](CONTOUR& c) {
         Move(c, 10, 10);
         Move(c, 100, 100, true);
         Line(c, 108, 100);
       }},
  };
  for (const Case& k : cases) {
    CONTOUR c;
    k.build(c);
    EXPECT_EQ(WarpEvents(c, e), k.want) << k.what;
  }
}

TEST(Envelope, BentSideBendsTheOutline) {
  // A vertical stem next to the right side follows its bulge: the refit
  // stays within a few units of the mapped points.
  CONTOUR source;
  Move(source, 580, 10, true);
  Line(source, 580, 690);
  Envelope e(0, 0, 600, 700);
  e.Move(9, 100, 0);
  CONTOUR out;
  Warp(source, e, &out);
  WARP_ENVELOPE map(nullptr, e.rect, e.curves);
  ASSERT_GE(out.count, 2);
  // Every on-curve node lies on the mapped line, and the middle bulges out.
  int maxX = 0;
  for (int i = 0; i < out.count; ++i) {
    const SPOINT& p = out.GetNode(i)->Point(0, 0, 1);
    DPOINT want = map.MapPoint(IPOINT(580, p.y));
    EXPECT_NEAR(p.x, want.x, 3.0) << i;
    maxX = std::max(maxX, int(p.x));
  }
  EXPECT_GT(maxX, 650);
}

TEST(Envelope, ShiftedOutlineInShiftedEnvelope) {
  // The warp does not depend on where the rectangle lies.
  CONTOUR a, b;
  for (auto [c, dx] : {std::pair<CONTOUR*, int>{&a, 0}, {&b, 40}}) {
    Move(*c, dx, 0);
    Line(*c, dx + 100, 0);
    Line(*c, dx + 100, 100);
    Line(*c, dx, 100);
  }
  Envelope ea(-20, -20, 120, 120), eb(20, -20, 160, 120);
  ea.Move(9, 80, 0);
  eb.Move(9, 80, 0);
  CONTOUR oa, ob;
  Warp(a, ea, &oa);
  Warp(b, eb, &ob);
  std::vector<std::string> na = Nodes(oa), nb = Nodes(ob);
  ASSERT_EQ(na.size(), nb.size());
  for (int i = 0; i < oa.count; ++i)
    for (int j = 0; j < oa.GetNode(i)->PointCount(); ++j) {
      const SPOINT& p = oa.GetNode(i)->Point(j, 0, 1);
      const SPOINT& q = ob.GetNode(i)->Point(j, 0, 1);
      EXPECT_EQ(q.x - p.x, 40) << i << " " << j;
      EXPECT_EQ(q.y, p.y) << i << " " << j;
    }
}
