// The outline walker (CONTOUR::Iterate) and the sinks of the segment stream.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/iterator.h"
#include "outline/outline_build.h"

using namespace testing_outline;
using Events = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Order of calls.

TEST(Walk, EmptyOutlineBeginsAndEnds) {
  CONTOUR c;
  int result = 0;
  // No contour is begun, so none is ended.
  EXPECT_EQ(Walk(c, 0, 0, 0, &result), (Events{"B", "Z"}));
  // A full walk reports 42 here; the partial walks further down report their own start index.
  EXPECT_EQ(result, 42);
}

// Events name the call and its numbers: M ends with the open flag, and Q lists start, control and
// end in doubled units, then whether the end is a node of its own. C at 30 40 thus appears as 60
// 80 with a 1. The last off-curve point has no end node, so its spline returns to the move and
// carries 0.
TEST(Walk, ClosedQuadraticContourClosesThroughItsStart) {
  CONTOUR c;
  Move(c, 0, 0);      // A
  Off(c, 10, 20);     // B
  Line(c, 30, 40);    // C
  Off(c, 50, -10);    // D
  EXPECT_EQ(Walk(c), (Events{"B", "M 0 0 0", "Q 0 0 20 40 60 80 1", "Q 60 80 100 -20 0 0 0", "E",
                             "Z"}));
}

TEST(Walk, RunsOfOffCurvePointsSplitAtImpliedMidpoints) {
  CONTOUR c;
  Move(c, 0, 0);     // A
  Off(c, 10, 0);     // B
  Off(c, 21, 10);    // C: B + C is odd, the doubled midpoint stays exact
  Off(c, 30, 31);    // D
  // The doubled midpoint of two off-curve points is simply their sum: 10 0 plus 21 10 gives 31 10.
  // Halving it first would lose the odd half.
  EXPECT_EQ(Walk(c), (Events{"B", "M 0 0 0", "Q 0 0 20 0 31 10 0", "Q 31 10 42 20 51 41 0",
                             "Q 51 41 60 62 0 0 0", "E", "Z"}));
}

TEST(Walk, CurvesAndLinesKeepTheirPointOrder) {
  CONTOUR c;
  Move(c, 0, 0, true);
  Curve(c, 10, 0, 20, 5, 30, 30);
  Line(c, 30, 60);
  // The curve event puts the current point first, then both controls and the end. An open contour
  // shows 32768, the 0x8000 bit, in its move, and gets no closing segment.
  EXPECT_EQ(Walk(c), (Events{"B", "M 0 0 32768", "C 0 0 10 0 20 5 30 30", "L 30 60", "E", "Z"}));
}

TEST(Walk, SkippedContoursAreNeverBegunNorEnded) {
  CONTOUR c;
  Move(c, 0, 0, true);  // open
  Line(c, 10, 0);
  Move(c, 100, 100);    // closed
  Line(c, 110, 100);
  Line(c, 110, 110);
  Move(c, 200, 0, true);  // open
  Line(c, 210, 0);
  // Flag 1 leaves out open contours and flag 2 closed ones. A skipped contour produces neither M
  // nor E.
  EXPECT_EQ(Walk(c, 0, 0, 1),
            (Events{"B", "M 100 100 0", "L 110 100", "L 110 110", "E", "Z"}));
  EXPECT_EQ(Walk(c, 0, 0, 2),
            (Events{"B", "M 0 0 32768", "L 10 0", "E", "M 200 0 32768", "L 210 0", "E", "Z"}));
  CONTOUR open;
  Move(open, 0, 0, true);
  Line(open, 5, 5);
  EXPECT_EQ(Walk(open, 0, 0, 1), (Events{"B", "Z"}));
}

TEST(Walk, PartialWalkContinuesTheCallersContour) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 10, 0);
  Line(c, 10, 10);
  Line(c, 5, 15);
  Line(c, 0, 10);
  Move(c, 50, 50);
  Line(c, 60, 50);
  int result = 0;
  // Starting at node 3, the walk assumes that the caller has already begun the contour: no B and
  // no M come first. It ends that contour at the next move, but the last contour gets no E and
  // there is no Z, so closing it is left to the caller. The result is the start index.
  EXPECT_EQ(Walk(c, 0, 3, 0, &result),
            (Events{"L 5 15", "L 0 10", "E", "M 50 50 0", "L 60 50"}));
  EXPECT_EQ(result, 3);
  // Past the end: nothing to walk.
  EXPECT_EQ(Walk(c, 0, 9, 0, &result), Events{});
  EXPECT_EQ(result, 9);
}

TEST(Walk, NegativeStartWalksWithoutBeginAndEnd) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 10, 0);
  // A negative start walks all nodes from the first and does end the last contour, unlike a
  // positive start; just B and Z are missing.
  EXPECT_EQ(Walk(c, 0, -1), (Events{"M 0 0 0", "L 10 0", "E"}));
}

TEST(Walk, ReadsTheRequestedMaster) {
  CONTOUR c(4);
  // The trailing 100 and 1 shift each master by its index, so master 2 lies 200 to the right and 2
  // up.
  Add(c, nMOVE, {{0, 0}}, 100, 1);
  // Node records hold the end point first and the two controls after it, while the event lists
  // them in drawing order.
  Add(c, nCURVE, {{30, 30}, {10, 0}, {20, 5}}, 100, 1);
  Add(c, nOFF, {{40, 0}}, 100, 1);
  // In the closing spline the shift is doubled with everything else: the off-curve point 40 0
  // becomes 240 2 and is reported as 480 4.
  EXPECT_EQ(Walk(c, 2), (Events{"B", "M 200 2 0", "C 200 2 210 2 220 7 230 32",
                                "Q 460 64 480 4 400 4 0", "E", "Z"}));
}

TEST(Walk, NodePointersNameTheSegmentsEnds) {
  CONTOUR c;
  Move(c, 0, 0);
  Off(c, 10, 20);
  Line(c, 30, 40);
  Off(c, 50, -10);
  Recorder r;
  c.Iterate(&r, 0, 0, 0);
  const NODE* n[4] = {c.GetNode(0), c.GetNode(1), c.GetNode(2), c.GetNode(3)};
  // The six events are B, M, the two splines, E and Z; the indexes below count in that order.
  ASSERT_EQ(r.ev.size(), 6u);
  // The spline is sent at the node that ends it.
  EXPECT_EQ(r.nodes[2], std::make_pair(n[1], n[2]));
  // The closing spline and EndContour: the contour's last node and its move.
  EXPECT_EQ(r.nodes[3], std::make_pair(n[3], n[0]));
  EXPECT_EQ(r.nodes[4], std::make_pair(n[3], n[0]));
  EXPECT_EQ(r.nodes[5], std::make_pair(n[3], n[0]));
}

TEST(Walk, NodesOfStreamOnlyKindsAreSteppedOver) {
  CONTOUR c;
  Move(c, 0, 0);
  Add(c, nEMPTY, {});
  Add(c, nHIDDEN, {{7, 7}});
  Line(c, 10, 0);
  // The hidden node's point 7 7 must not show up in any event, nor may it break the contour in
  // two.
  EXPECT_EQ(Walk(c), (Events{"B", "M 0 0 0", "L 10 0", "E", "Z"}));
}

// ---------------------------------------------------------------------------
// The outline-writing sink.

namespace {

// Copies c through a SIMPLE_ITERATOR into a new outline.
std::vector<std::string> Copy(const CONTOUR& c, int flags = 0, int reduce = 1, int masters = 1) {
  // The result is listed node by node as a four-digit hex header and the coordinates: 0011 is a
  // closed move, 8011 an open one, 0001 a line, 0023 a curve with its end point first, and 0041 an
  // off-curve point.
  CONTOUR out(masters);
  SIMPLE_ITERATOR it(&out);
  it.reduce = reduce;
  c.Iterate(&it, 0, 0, flags);
  return Nodes(out);
}

}  // namespace

TEST(SimpleIterator, LoneClosedMoveIsReusedLoneOpenMoveStays) {
  CONTOUR c;
  Move(c, 5, 5);
  Move(c, 0, 0);
  Line(c, 10, 0);
  Line(c, 10, 10);
  // The move at 5 5 drew nothing before the next move arrived, so its node is overwritten. An open
  // move is kept, as a single point may stand alone there.
  EXPECT_EQ(Copy(c), (Events{"0011 0 0", "0001 10 0", "0001 10 10"}));
  CONTOUR d;
  Move(d, 5, 5, true);
  Move(d, 0, 0);
  Line(d, 10, 0);
  EXPECT_EQ(Copy(d), (Events{"8011 5 5", "0011 0 0", "0001 10 0"}));
}

TEST(SimpleIterator, ClosedContourLosesItsClosingLineOpenKeepsIt) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 10, 0);
  Line(c, 10, 10);
  Line(c, 0, 0);
  // The last line repeats the start, which a closed contour implies anyway, so the node is
  // removed. In the open contour the same line is a drawn segment and has to stay.
  EXPECT_EQ(Copy(c), (Events{"0011 0 0", "0001 10 0", "0001 10 10"}));
  CONTOUR o;
  Move(o, 0, 0, true);
  Line(o, 10, 0);
  Line(o, 0, 0);
  EXPECT_EQ(Copy(o), (Events{"8011 0 0", "0001 10 0", "0001 0 0"}));
}

TEST(SimpleIterator, QuadraticContourComesBackAsTheSameNodes) {
  CONTOUR c;
  Move(c, 0, 0);     // A
  Off(c, 10, 30);    // B
  Off(c, 40, 31);    // C
  Line(c, 60, 0);    // D
  Off(c, 30, -30);   // E
  EXPECT_EQ(Walk(c), (Events{"B", "M 0 0 0", "Q 0 0 20 60 50 61 0", "Q 50 61 80 62 120 0 1",
                             "Q 120 0 60 -60 0 0 0", "E", "Z"}));
  // The implied midpoint 50 61 arrives with 0 and must not become a node; 120 0 arrives with 1 and
  // is written as the node 60 0. Ignoring that number would add nodes or lose D.
  EXPECT_EQ(Copy(c), Nodes(c));
}

TEST(SimpleIterator, FlatCurvesBecomeLinesUnlessReduceIsOff) {
  CONTOUR c;
  Move(c, 0, 0, true);
  Curve(c, 10, 10, 20, 20, 30, 30);   // controls on the chord
  Curve(c, 30, 30, 30, 30, 30, 30);   // zero length
  Curve(c, 40, 30, 50, 30, 45, 30);   // on one line but turning back
  // The first curve turns into a line, the zero-length one vanishes, and the third becomes a line
  // to its end at 45, although its control reaches 50. With reduce off all three are stored as
  // curves.
  EXPECT_EQ(Copy(c), (Events{"8011 0 0", "0001 30 30", "0001 45 30"}));
  EXPECT_EQ(Copy(c, 0, 0), (Events{"8011 0 0", "0023 30 30 10 10 20 20",
                                   "0023 30 30 30 30 30 30", "0023 45 30 40 30 50 30"}));
}

TEST(SimpleIterator, JointsBetweenCurvesGetTheirAlignment) {
  struct Case {
    int hx, hy;    // incoming handle point (before the joint at 100, 100)
    int ox, oy;    // outgoing handle point
    uint16 flag;
  } cases[] = {
      {70, 60, 130, 140, nSMOOTH},  // handles on one line
      {60, 100, 140, 100, nFIXED},  // horizontal incoming handle
      {100, 60, 100, 140, nFIXED},  // vertical
      {100, 100, 130, 140, 0},      // retracted incoming handle
      {70, 60, 140, 120, 0},        // a corner
  };
  for (const Case& k : cases) {
    CONTOUR c;
    // Being open, the contour has a single joint, node 1, where the first curve ends.
    Move(c, 0, 0, true);
    Curve(c, 20, 0, k.hx, k.hy, 100, 100);
    Curve(c, k.ox, k.oy, 200, 150, 200, 200);
    CONTOUR out;
    SIMPLE_ITERATOR it(&out);
    c.Iterate(&it, 0, 0, 0);
    ASSERT_EQ(out.count, 3);
    EXPECT_EQ(out.GetNode(1)->header & nALIGNMENT, k.flag) << k.hx << "," << k.hy;
  }
}

TEST(SimpleIterator, HalvesDoubledSplinesTowardZero) {
  CONTOUR out;
  SIMPLE_ITERATOR it(&out);
  IPOINT a(0, 0);
  it.MoveTo(&a, 0x8000);
  SHORTSPLINE s(IPOINT(0, 0), IPOINT(-3, 3), IPOINT(-7, 9));
  it.SplineTo(&s, 1);
  it.EndContour();
  // Doubled -3 becomes -1 and -7 becomes -3; halving by an arithmetic right shift would give -2
  // and -4.
  EXPECT_EQ(Nodes(out), (Events{"8011 0 0", "0041 -1 1", "0001 -3 4"}));
}

TEST(SimpleIterator, WritesEveryMasterOfTheTarget) {
  CONTOUR c;
  Move(c, 1, 2);
  Curve(c, 3, 9, 5, -6, 7, 8);
  CONTOUR out(4);
  SIMPLE_ITERATOR it(&out);
  c.Iterate(&it, 0, 0, 0);
  ASSERT_EQ(out.count, 2);
  // The walk delivers the coordinates of one master, and the sink stores them in each of the four,
  // so none is left unset.
  for (int m = 0; m < 4; ++m) EXPECT_EQ(Nodes(out, m), Nodes(c)) << m;
}

TEST(SimpleIterator, WithoutTargetOrMemoryNothingBreaks) {
  CONTOUR c;
  Move(c, 0, 0);
  Line(c, 10, 0);
  Curve(c, 20, 0, 20, 10, 10, 10);
  SIMPLE_ITERATOR none;
  // Without a target the calls are still accepted and the walk runs through to its result, 0.
  EXPECT_EQ(c.Iterate(&none, 0, 0, 0), 0);
  CONTOUR failed;
  // The error is set before the first append, so the sink has to cope with a target that never
  // receives even its move.
  failed.error = kContourMemory;  // every append refused
  SIMPLE_ITERATOR it(&failed);
  c.Iterate(&it, 0, 0, 0);
  EXPECT_EQ(failed.count, 0);
  EXPECT_EQ(failed.error, kContourMemory);
}

// A skipped contour must not end the contour before it twice: through the
// writing sink a second EndContour would delete a real node.
TEST(SimpleIterator, SkippedContoursLeaveTheirNeighboursWhole) {
  CONTOUR c;
  Move(c, 0, 0);  // closed, ends with a line back onto its start
  Line(c, 100, 0);
  Line(c, 100, 100);
  Line(c, 0, 0);
  Move(c, 300, 300, true);  // open
  Line(c, 400, 300);
  Move(c, 500, 0);  // closed
  Line(c, 600, 0);
  Line(c, 600, 100);
  Move(c, 700, 0, true);  // open, ends on its start
  Line(c, 800, 0);
  Line(c, 700, 0);
  // The first contour loses its closing line once and keeps 100 100. The one at 500 0 has no such
  // line and keeps all its nodes.
  EXPECT_EQ(Copy(c, 1), (Events{"0011 0 0", "0001 100 0", "0001 100 100", "0011 500 0",
                                "0001 600 0", "0001 600 100"}));
  // The last contour returns to 700 0 but is open, so that node survives.
  EXPECT_EQ(Copy(c, 2), (Events{"8011 300 300", "0001 400 300", "8011 700 0", "0001 800 0",
                                "0001 700 0"}));
}

TEST(BreakIterator, RecordsTheIndexesOfMarkedEnds) {
  CONTOUR out;
  BREAK_ITERATOR it(&out);
  IPOINT a(0, 0), b(10, 0), c(20, 0);
  it.MoveTo(&a, 0);
  it.LineToMarked(&b, 1);
  it.LineToMarked(&c, 0);
  CURVE cv(IPOINT(20, 0), IPOINT(30, 10), IPOINT(40, 10), IPOINT(50, 0));
  it.CurveToMarked(&cv, 1);
  SHORTSPLINE s(IPOINT(100, 0), IPOINT(120, 40), IPOINT(140, 0));
  it.SplineToMarked(&s, 1, 1);
  it.EndContourAt(0);
  ASSERT_EQ(it.breaks.count, 3);
  EXPECT_EQ(it.breaks.items[0], 1);
  EXPECT_EQ(it.breaks.items[1], 3);
  EXPECT_EQ(it.breaks.items[2], 5);  // the spline's end, after its off-curve node
  EXPECT_EQ(out.GetNode(5)->Type(), nLINE);
}

// ---------------------------------------------------------------------------
// Real fonts: outlines built node by node from the font's points walk as the
// segments fontTools' RecordingPen draws (tests/fixtures/contour_walk.py).

namespace {

struct Glyph {
  std::string name;
  std::vector<std::vector<int>> nodes;  // kind, then numbers
  std::vector<std::string> walk;
};

// Reads lines tagged "glyph ", "N " for a node and "W " for an expected event. A glyph line has to
// come first, since the others append to the latest glyph. A file that cannot be opened yields an
// empty list, which CheckFont rejects by its minimum count.
std::vector<Glyph> LoadFixture(const std::string& file) {
  std::ifstream in(std::string(KORVANE_TEST_DATA) + "/contour/" + file);
  std::vector<Glyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      glyphs.push_back(Glyph{line.substr(6), {}, {}});
    } else if (line.rfind("N ", 0) == 0) {
      std::istringstream s(line.substr(2));
      char kind;
      s >> kind;
      // The kind letter is stored as its character code in element 0, so the coordinates start at
      // index 1.
      std::vector<int> v{kind};
      int x;
      while (s >> x) v.push_back(x);
      glyphs.back().nodes.push_back(v);
    } else if (line.rfind("W ", 0) == 0) {
      glyphs.back().walk.push_back(line.substr(2));
    }
  }
  return glyphs;
}

// Builds the glyph with master m shifted by m * (7, -3).
void Build(const Glyph& g, CONTOUR& c) {
  for (const auto& n : g.nodes) {
    // An unknown kind adds nothing and is caught by the node count in CheckFont. For C the fixture
    // gives the end point first, the order a curve node stores.
    switch (n[0]) {
      case 'M': Add(c, uint16(nMOVE | (n[3] ? nOPEN : 0)), {{n[1], n[2]}}, 7, -3); break;
      case 'L': Add(c, nLINE, {{n[1], n[2]}}, 7, -3); break;
      case 'O': Add(c, nOFF, {{n[1], n[2]}}, 7, -3); break;
      case 'C': Add(c, nCURVE, {{n[1], n[2]}, {n[3], n[4]}, {n[5], n[6]}}, 7, -3); break;
    }
  }
}

// Records a walk in the fixture's words: quadratic splines in doubled units,
// a closed contour's implied closing line written out, shifted back by
// (dx, dy) so that every master compares with master 0.
struct FixtureRecorder : CONTOUR_ITERATOR {
  int dx = 0, dy = 0;
  std::vector<std::string> ev;
  IPOINT start2, cur2;  // doubled
  bool closed = false;
  std::string P(int x, int y) { return std::to_string(x - dx) + " " + std::to_string(y - dy); }
  // Splines come in doubled units, so the master's shift has to be taken off twice.
  std::string P2(int x, int y) { return std::to_string(x - 2 * dx) + " " + std::to_string(y - 2 * dy); }
  void Begin() override {}
  void MoveTo(const IPOINT* p, int open) override {
    ev.push_back("M " + P(p->x, p->y) + (open ? " 1" : " 0"));
    // The position is kept doubled so that it can be compared with a spline's end, which may be an
    // odd half-unit midpoint.
    start2 = cur2 = IPOINT(2 * p->x, 2 * p->y);
    closed = !open;
  }
  void LineTo(const IPOINT* p) override {
    ev.push_back("L " + P(p->x, p->y));
    cur2 = IPOINT(2 * p->x, 2 * p->y);
  }
  void CurveTo(const CURVE* c) override {
    ev.push_back("C " + P(c->p0.x, c->p0.y) + " " + P(c->p1.x, c->p1.y) + " " + P(c->p2.x, c->p2.y) +
                 " " + P(c->p3.x, c->p3.y));
    cur2 = IPOINT(2 * c->p3.x, 2 * c->p3.y);
  }
  void SplineTo(const SHORTSPLINE* s, int onNode) override {
    ev.push_back("Q " + P2(s->p0.x, s->p0.y) + " " + P2(s->p1.x, s->p1.y) + " " + P2(s->p2.x, s->p2.y) +
                 " " + std::to_string(onNode));
    cur2 = s->p2;
  }
  // Records a text that is not among the expected events, so an unexpected call fails the
  // comparison.
  void Segment(const VECTOR*) override { ev.push_back("segment?"); }
  void EndContour() override {
    // The walker sends no closing line, but the expected list has one, so it is added here. A
    // contour that already returned to its start, as after a closing spline, gets none. Halving
    // start2 is exact, as it was doubled in MoveTo.
    if (closed && (cur2.x != start2.x || cur2.y != start2.y))
      ev.push_back("L " + P(start2.x / 2, start2.y / 2));
    ev.push_back("E");
  }
  int End() override { return 0; }
};

void CheckFont(const std::string& file, size_t minGlyphs) {
  std::vector<Glyph> glyphs = LoadFixture(file);
  // Guards against passing on a missing or cut fixture, where the loop below would have nothing to
  // compare.
  ASSERT_GE(glyphs.size(), minGlyphs) << "fixture " << file << " missing or short";
  size_t quads = 0, curves = 0;
  for (const Glyph& g : glyphs) {
    for (int masters : {1, 2}) {
      CONTOUR c(masters);
      Build(g, c);
      ASSERT_EQ(c.count, int(g.nodes.size()));
      for (int m = 0; m < masters; ++m) {
        FixtureRecorder r;
        // Undoes the shift Build gave master m, so one expected list serves both masters: at
        // master 1 a point 100 50 is stored as 107 47 and compared as 100 50.
        r.dx = 7 * m, r.dy = -3 * m;
        c.Iterate(&r, m, 0, 0);
        ASSERT_EQ(r.ev, g.walk) << file << " glyph " << g.name << " master " << m;
      }
    }
    for (const auto& w : g.walk) quads += w[0] == 'Q', curves += w[0] == 'C';
  }
  // Makes sure that the fixture exercises curved segments and not mainly lines.
  EXPECT_GT(quads + curves, 500u);
}

}  // namespace

TEST(WalkFixture, CubicFontWalksAsRecordingPenDraws) { CheckFont("walk_cubic.txt", 150); }

TEST(WalkFixture, QuadraticFontWalksAsRecordingPenDraws) { CheckFont("walk_quadratic.txt", 150); }
