// Filter iterators and the operations built on them.
#include "outline/filters.h"

#include <gtest/gtest.h>

#include "model/glyph.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Records curves with their marks.
struct MARKS : Recorder {
  std::vector<int> marks;
  void CurveToMarked(const CURVE* c, int m) override {
    marks.push_back(m);
    CurveTo(c);
  }
};

}  // namespace

TEST(Filters, RenderContourFlattensToLinesEndingExactly) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Curve(c, 0, 300, 300, 300, 301, 1);
  Off(c, 400, -200);
  Line(c, 500, 0);
  Recorder rec;
  RENDER_CONTOUR_ITERATOR flat(&rec);
  c.Iterate(&flat, 0, 0, 0);
  ASSERT_GT(rec.ev.size(), 6u);
  for (auto& e : rec.ev) EXPECT_TRUE(e[0] == 'L' || e[0] == 'M' || e[0] == 'B' || e[0] == 'E' || e[0] == 'Z') << e;
  EXPECT_NE(std::find(rec.ev.begin(), rec.ev.end(), "L 301 1"), rec.ev.end());
  EXPECT_NE(std::find(rec.ev.begin(), rec.ev.end(), "L 500 0"), rec.ev.end());
}

TEST(Filters, InflectionSplit) {
  // A symmetric S-curve inflects at t = 0.5: two curves meeting at B(0.5).
  Recorder rec;
  NO_PEREGIB_ITERATOR split(&rec);
  const CURVE s({0, 0}, {100, 100}, {200, -100}, {300, 0});
  split.CurveTo(&s);
  ASSERT_EQ(rec.ev.size(), 2u);
  EXPECT_EQ(rec.ev[0].substr(0, 4), "C 0 ");
  EXPECT_TRUE(EndsWith(rec.ev[0], " 150 0")) << rec.ev[0];
  EXPECT_EQ(rec.ev[1].substr(0, 8), "C 150 0 ") << rec.ev[1];
  // An arc has no inflection and passes whole; splines pass unchanged.
  rec.ev.clear();
  const CURVE arc({0, 0}, {0, 55}, {45, 100}, {100, 100});
  split.CurveTo(&arc);
  EXPECT_EQ(rec.ev, (std::vector<std::string>{"C 0 0 0 55 45 100 100 100"}));
  // An inflection close to the start (below 0.05) is ignored: a curve whose
  // handles cross just after the start.
  rec.ev.clear();
  const CURVE early({0, 0}, {1000, 30}, {1000, 1000}, {0, 1000});
  split.CurveTo(&early);
  EXPECT_EQ(rec.ev.size(), 1u);
}

TEST(Filters, ExtremesMarkInsertedPoints) {
  MARKS rec;
  MAKE_EXTREMES_ITERATOR ext(&rec);
  // A quarter arc: extremes only at its ends.
  const CURVE arc({0, 0}, {55, 0}, {100, 45}, {100, 100});
  ext.CurveTo(&arc);
  EXPECT_EQ(rec.marks, (std::vector<int>{0}));
  EXPECT_EQ(rec.ev.back(), "C 0 0 55 0 100 45 100 100");
  // A half circle: split at its top.
  rec.ev.clear(), rec.marks.clear();
  const CURVE half({0, 0}, {0, 133}, {200, 133}, {200, 0});
  ext.CurveTo(&half);
  EXPECT_EQ(rec.marks, (std::vector<int>{1, 0}));
  ASSERT_EQ(rec.ev.size(), 2u);
  EXPECT_TRUE(EndsWith(rec.ev[0], " 100 100")) << rec.ev[0];
}

TEST(Filters, ExtremeWalksRunSideBySide) {
  // A walk whose sink starts a second extremes walk inside its own: each
  // filter keeps its own state.
  CONTOUR inner(1);
  Move(inner, 0, 0, true);
  Curve(inner, 0, 133, 200, 133, 200, 0);
  struct NESTING : MARKS {
    const CONTOUR* other = nullptr;
    MARKS innerRec;
    void CurveToMarked(const CURVE* c, int m) override {
      if (other) {
        MAKE_EXTREMES_ITERATOR e(&innerRec);
        other->Iterate(&e, 0, 0, 0);
        other = nullptr;
      }
      MARKS::CurveToMarked(c, m);
    }
  } rec;
  rec.other = &inner;
  CONTOUR outer(1);
  Move(outer, 0, 0, true);
  Curve(outer, 0, -266, 400, -266, 400, 0);
  MAKE_EXTREMES_ITERATOR ext(&rec);
  outer.Iterate(&ext, 0, 0, 0);
  EXPECT_EQ(rec.marks, (std::vector<int>{1, 0}));
  EXPECT_EQ(rec.innerRec.marks, (std::vector<int>{1, 0}));
  ASSERT_EQ(rec.ev.size(), 6u);  // B M C C E Z
  EXPECT_NE(rec.ev[2].find("200 -200"), std::string::npos) << rec.ev[2];
  EXPECT_NE(rec.innerRec.ev[2].find("100 100"), std::string::npos) << rec.innerRec.ev[2];
}

TEST(Filters, ExtentAtY) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Line(c, 100, 0);
  Line(c, 100, 100);
  Line(c, 0, 100);
  int lo = 0, hi = 0;
  EXPECT_EQ(GetExtentAtY(&c, 0, 150, &lo, &hi), 0);
  ASSERT_EQ(GetExtentAtY(&c, 0, 100, &lo, &hi), 1);  // a horizontal edge: both ends
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  // Open contours are left out (the option's default).
  CONTOUR open(1);
  Move(open, -500, -500, true);
  Line(open, 500, 500);
  EXPECT_EQ(GetExtentAtY(&open, 0, 0, &lo, &hi), 0);
  // A curve is flattened first.
  CONTOUR round(1);
  Move(round, 0, 0);
  Curve(round, 0, 133, 200, 133, 200, 0);
  ASSERT_EQ(GetExtentAtY(&round, 0, 50, &lo, &hi), 1);
  EXPECT_GT(lo, 0);
  EXPECT_LT(hi, 200);
}

TEST(Filters, RenderIteratorScales) {
  CONTOUR c(1);
  Move(c, 1, 2);
  Line(c, 3, 4);
  Off(c, 5, 6);
  Line(c, 7, 8);
  EXARRAY<IPOINT> pts;
  RENDER_ITERATOR r(&pts);
  r.scale = 4;
  c.Iterate(&r, 0, 0, 0);
  ASSERT_GE(pts.count, 3);
  EXPECT_EQ(pts.items[0].x, 4);
  EXPECT_EQ(pts.items[0].y, 8);
  EXPECT_EQ(pts.items[1].x, 12);
  EXPECT_EQ(pts.items[pts.count - 1].x, 28);
  EXPECT_EQ(pts.items[pts.count - 1].y, 32);
  for (int i = 0; i < pts.count; ++i) EXPECT_EQ(pts.items[i].x % 4, 0);
}

TEST(Filters, MakeExtremeNodes) {
  // Without curves: nothing changes (the closing line back to the start is
  // dropped by the sink).
  GLYPH lines(1);
  Move(lines, 0, 0);
  Line(lines, 100, 0);
  Line(lines, 100, 100);
  EXPECT_EQ(MakeExtremeNodes(&lines, 0, 0.2), 0);
  EXPECT_EQ(Nodes(lines), (std::vector<std::string>{"0011 0 0", "0001 100 0", "0001 100 100"}));
  // A half circle gets a node at its top.
  GLYPH half(1);
  Move(half, 0, 0);
  Curve(half, 0, 133, 200, 133, 200, 0);
  EXPECT_EQ(MakeExtremeNodes(&half, 0, 0.2), 1);
  ASSERT_EQ(half.count, 3);
  EXPECT_EQ(half.GetNode(1)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(half.GetNode(1)->Point(0, 0, 1).y, 100);
  // Two masters are split at the same parameter: master 1 is master 0 twice
  // as large, and its new node is at its own top.
  GLYPH mm(2);
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nMOVE;
  n->Point(0, 0, 2) = SPOINT(0, 0), n->Point(0, 1, 2) = SPOINT(0, 0);
  mm.AppendNodeRecord(n);
  n->header = nCURVE;
  const SPOINT p[3] = {{200, 0}, {0, 133}, {200, 133}};
  for (int j = 0; j < 3; ++j) {
    n->Point(j, 0, 2) = p[j];
    n->Point(j, 1, 2) = SPOINT(int16(2 * p[j].x), int16(2 * p[j].y));
  }
  mm.AppendNodeRecord(n);
  EXPECT_EQ(MakeExtremeNodes(&mm, 0, 0.2), 1);
  ASSERT_EQ(mm.count, 3);
  EXPECT_EQ(mm.GetNode(1)->Point(0, 1, 2).x, 200);
  EXPECT_EQ(mm.GetNode(1)->Point(0, 1, 2).y, 199);  // B(0.5) = 199.5, rounded down
}
