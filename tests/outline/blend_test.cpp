// Compatible-path blending: contour pairing, cutting both sides to one node
// structure, the rewritten second outline and the blend, on small outlines
// and on two weights of Nimbus Sans measured with fontTools.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "outline/blend.h"
#include "outline/pathfinder.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;
using font_outlines::Write;

namespace {

using Lines = std::vector<std::string>;

void Box(CONTOUR& c, int x0, int y0, int x1, int y1) {
  Move(c, x0, y0), Line(c, x0, y1), Line(c, x1, y1), Line(c, x1, y0);
}

// The rounded box of the path finder tests.
void RoundBox(CONTOUR& c) {
  Move(c, 100, 0);
  Line(c, 400, 0);
  Curve(c, 455, 0, 500, 45, 500, 100);
  Line(c, 500, 300);
  Curve(c, 500, 355, 455, 400, 400, 400);
  Line(c, 100, 400);
  Curve(c, 45, 400, 0, 355, 0, 300);
  Line(c, 0, 100);
  Curve(c, 0, 45, 45, 0, 100, 0);
}

// A bowl: two curves and a flat bottom.
void Bowl(CONTOUR& c) {
  Move(c, 0, 0);
  Line(c, 600, 0);
  Curve(c, 600, 400, 0, 400, 0, 0);
}

// The bowl with its curve split at t = 0.5 (exactly, every point even).
void BowlSplit(CONTOUR& c) {
  Move(c, 0, 0);
  Line(c, 600, 0);
  Curve(c, 600, 200, 450, 300, 300, 300);
  Curve(c, 150, 300, 0, 200, 0, 0);
}

std::string Types(const CONTOUR& c) {
  std::string s;
  for (const std::string& n : Write(c)) s += n[0];
  return s;
}

// Nearest distance from p to master m's curves and lines of c.
double DistanceTo(const CONTOUR& c, int m, const IPOINT& p) {
  std::vector<EXARRAY<CURVE>> per(c.masters);
  ContourPieces(&c, per.data());
  double best = 1e300;
  for (int k = 0; k < per[m].count; ++k)
    for (int s = 0; s <= 1000; ++s) {
      const DPOINT q = per[m].items[k].PointAt(s / 1000.0);
      best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
    }
  return best;
}

// Every node of master m of c lies on master m of ref.
double WorstNodeOff(const CONTOUR& c, int m, const CONTOUR& ref, int rm) {
  double worst = 0;
  for (int i = 0; i < c.count; ++i) {
    const SPOINT& p = c.GetNode(i)->Point(0, m, c.masters);
    worst = std::max(worst, DistanceTo(ref, rm, IPOINT(p.x, p.y)));
  }
  return worst;
}

// The farthest point of master m's pieces of c from master rm of ref.
double WorstPieceOff(const CONTOUR& c, int m, const CONTOUR& ref, int rm) {
  std::vector<EXARRAY<CURVE>> per(c.masters);
  ContourPieces(&c, per.data());
  double worst = 0;
  for (int k = 0; k < per[m].count; ++k)
    for (int s = 0; s <= 10; ++s) {
      const DPOINT q = per[m].items[k].PointAt(s / 10.0);
      worst = std::max(worst, DistanceTo(ref, rm, IPOINT(int(std::lround(q.x)), int(std::lround(q.y)))));
    }
  return worst;
}

}  // namespace

TEST(MatchContours, Pairing) {
  struct Case {
    const char* what;
    void (*a)(CONTOUR&);
    void (*b)(CONTOUR&);
    std::vector<std::string> order;  // B's contour of each pair, by its first point
  };
  const Case cases[] = {
      {"nearest centroids", [](CONTOUR& c) { Box(c, 0, 0, 100, 100), Box(c, 500, 0, 600, 100); },
       [](CONTOUR& c) { Box(c, 510, 0, 610, 100), Box(c, 10, 0, 110, 100); }, {"10 0", "510 0"}},
      // Same centroid: the nested box gains 5000 in y and pairs with the
      // nested one; without nesting the first would take the first.
      {"nested same-direction contours",
       [](CONTOUR& c) { Box(c, 0, 0, 1000, 1000), Box(c, 400, 400, 600, 600); },
       [](CONTOUR& c) { Box(c, 401, 400, 601, 600), Box(c, 1, 0, 1001, 1000); }, {"1 0", "401 400"}},
      // Equal distances: the first of them wins.
      {"ties go to the first", [](CONTOUR& c) { Box(c, 0, 0, 100, 100), Box(c, 5000, 0, 5100, 100); },
       [](CONTOUR& c) { Box(c, 0, 100, 100, 200), Box(c, 0, -100, 100, 0); }, {"0 100", "0 -100"}},
      // A counter-clockwise contour in B only: the stored order stays.
      {"another mix of directions", [](CONTOUR& c) { Box(c, 0, 0, 100, 100), Box(c, 500, 0, 600, 100); },
       [](CONTOUR& c) {
         Box(c, 500, 0, 600, 100);
         Move(c, 0, 0), Line(c, 100, 0), Line(c, 100, 100), Line(c, 0, 100);
       },
       {"500 0", "0 0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CONTOUR a, b;
    k.a(a);
    k.b(b);
    CONTOUR_LIST la, lb;
    ASSERT_EQ(MatchContours(&la, &lb, &a, &b, 0, 0), 1);
    ASSERT_EQ(lb.size(), k.order.size());
    for (size_t i = 0; i < lb.size(); ++i) {
      const SPOINT p = lb[i]->GetNode(0)->Point(0, 0, 1);
      EXPECT_EQ(Pt(IPOINT(p.x, p.y)), k.order[i]) << i;
    }
  }
  CONTOUR one, two, none;
  Box(one, 0, 0, 10, 10);
  Box(two, 0, 0, 10, 10), Box(two, 20, 0, 30, 10);
  CONTOUR_LIST la, lb;
  EXPECT_EQ(MatchContours(&la, &lb, &one, &two, 0, 0), 0);
  la.clear(), lb.clear();
  EXPECT_EQ(MatchContours(&la, &lb, &none, &none, 0, 0), 0);
}

namespace {

// Builders of the edge-case outlines.
void BoxPair(CONTOUR& c) { Box(c, 0, 0, 300, 300), Box(c, 1000, 0, 1200, 600); }
// The same boxes in the other order, each from another node.
void BoxPairTurned(CONTOUR& c) {
  Move(c, 1200, 600), Line(c, 1200, 0), Line(c, 1000, 0), Line(c, 1000, 600);
  Move(c, 300, 300), Line(c, 300, 0), Line(c, 0, 0), Line(c, 0, 300);
}
void RoundBoxFrom3(CONTOUR& c) {
  Move(c, 500, 300);
  Curve(c, 500, 355, 455, 400, 400, 400);
  Line(c, 100, 400);
  Curve(c, 45, 400, 0, 355, 0, 300);
  Line(c, 0, 100);
  Curve(c, 0, 45, 45, 0, 100, 0);
  Line(c, 400, 0);
  Curve(c, 455, 0, 500, 45, 500, 100);
  Line(c, 500, 300);
}
void TrueTypeRun(CONTOUR& c) { Move(c, 0, 0), Off(c, 300, 0), Off(c, 300, 300), Line(c, 0, 300); }
// The bowl in master 0, scaled by 1.5 in master 1.
void BowlTwoMasters(CONTOUR& c) { font_outlines::Build({"M 0 0 0", "L 600 0", "C 0 0 600 400 0 400"}, c, 0.5); }
void DoubledNode(CONTOUR& c) {
  Move(c, 0, 0), Line(c, 0, 600), Line(c, 0, 600), Line(c, 600, 600), Line(c, 600, 0);
}
void Square600(CONTOUR& c) { Box(c, 0, 0, 600, 600); }
const Lines kLoop = {"M 0 0 0", "C 0 0 -400 600 400 600"};
void Loop(CONTOUR& c) { font_outlines::Build(kLoop, c); }
void LoopInTwo(CONTOUR& c) {
  Move(c, 0, 0), Curve(c, -200, 300, -100, 450, 0, 450), Curve(c, 100, 450, 200, 300, 0, 0);
}

struct EDGECASE {
  const char* what;
  int mastersB;
  void (*a)(CONTOUR&);
  void (*b)(CONTOUR&);
  int masterB;
  double ratio;
  int matched;
  Lines rewritten;  // master masterB of the new B; empty: B unchanged
  Lines blend;      // empty: an empty blend (null for a negative ratio)
  // Further checks on A, the original and the rewritten B, and the blend.
  void (*more)(const CONTOUR& a, const CONTOUR& before, const CONTOUR& b, const CONTOUR* r);
};

// The path finder's view of the first contour pair: B's list starts where
// A's does and the samples pair one to one along the diagonal, node
// samples with node samples.
void AlongTheDiagonal(const CONTOUR& a, const CONTOUR& before, const CONTOUR&, const CONTOUR*) {
  blend_path_finder f;
  ASSERT_EQ(f.Find(&a, 0, &before, 0), 1);
  ASSERT_EQ(f.rows, f.cols);
  ASSERT_EQ(f.pathLength, f.rows);
  EXPECT_EQ(f.samplesB.items[0].x, f.samplesA.items[0].x);
  EXPECT_EQ(f.samplesB.items[0].y, f.samplesA.items[0].y);
  for (int s = 0; s < f.pathLength; ++s) {
    ASSERT_EQ(f.path[s].i, s);
    ASSERT_EQ(f.path[s].j, s);
    EXPECT_EQ(f.samplesA.items[s].IsNode(), f.samplesB.items[s].IsNode()) << s;
  }
}

}  // namespace

// The edge cases of matching and blending, each an A, a B and the expected
// rewrite of B and blend, some with further checks.
TEST(BlendOutlines, EdgeCases) {
  const Lines roundBox = {"M 100 0 0",         "L 400 0", "C 500 100 455 0 500 45",     "L 500 300",
                          "C 400 400 500 355 455 400", "L 100 400", "C 0 300 45 400 0 355", "L 0 100",
                          "C 100 0 0 45 45 0"};
  const Lines bowlSplit = {"M 0 0 0", "L 600 0", "C 300 300 600 200 450 300", "C 0 0 150 300 0 200"};
  const Lines boxes = {"M 0 0 0", "L 0 300", "L 300 300", "L 300 0", "M 1000 0 0", "L 1000 600", "L 1200 600",
                       "L 1200 0"};
  const Lines ttCubics = {"M 0 0 0", "C 300 150 200 0 300 50", "C 0 300 300 250 200 300"};
  Lines loopInTwo;
  {
    CONTOUR c;
    LoopInTwo(c);
    loopInTwo = Write(c);
  }
  const EDGECASE cases[] = {
      {"identical copy at 0.5: same nodes, lines stay lines", 1, RoundBox, RoundBox, 0, 0.5, 1, roundBox, roundBox,
       AlongTheDiagonal},
      {"a contour stored from another node is matched at A's start", 1, RoundBox, RoundBoxFrom3, 0, 0.5, 1,
       roundBox, roundBox,
       [](const CONTOUR& a, const CONTOUR& before, const CONTOUR&, const CONTOUR*) {
         blend_path_finder f;
         ASSERT_EQ(f.Find(&a, 0, &before, 0), 1);
         // A starts at (100, 0): the end of B's fifth piece.
         ASSERT_EQ(f.nodeMapB.count, 8);
         EXPECT_EQ(f.startOffset, f.nodeMapB.items[5]);
         EXPECT_EQ(f.samplesB.items[0].x, 100.0);
         EXPECT_EQ(f.samplesB.items[0].y, 0.0);
       }},
      {"another start node and contour order", 1, BoxPair, BoxPairTurned, 0, 0.5, 1, boxes, boxes, nullptr},
      {"ratio -1: no blend, B rewritten", 1, BowlSplit, Bowl, 0, -1.0, 1, bowlSplit, {}, nullptr},
      {"ratio 0: A's pieces", 1, BowlSplit, Bowl, 0, 0.0, 1, bowlSplit, bowlSplit, nullptr},
      // Master 1 takes A's geometry; master 0 is B's own bowl, cut once on
      // its curve; the blend has the node too.
      {"a node of A where B has none splits B in every master", 2, BowlSplit, BowlTwoMasters, 1, 0.5, 1,
       bowlSplit, {},
       [](const CONTOUR&, const CONTOUR& before, const CONTOUR& b, const CONTOUR* r) {
         EXPECT_EQ(Types(b), "MLCC");
         EXPECT_LE(WorstNodeOff(b, 0, before, 0), 1.0);
         EXPECT_LE(WorstPieceOff(b, 0, before, 0), 1.5);
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(Types(*r), "MLCC");
       }},
      // A's doubled node meets B's corner after it was consumed: B's master
      // 0 gets a point-sized piece, a repeated node, so both node lists stay
      // in step.
      {"a node matched to a consumed node gives a point-sized piece", 2, DoubledNode,
       [](CONTOUR& c) { Square600(c); }, 1, -1.0, 1,
       {"M 0 0 0", "L 0 600", "L 0 600", "L 600 600", "L 600 0"}, {},
       [](const CONTOUR&, const CONTOUR&, const CONTOUR& b, const CONTOUR*) {
         EXPECT_EQ(Write(b, 0), (Lines{"M 0 0 0", "L 0 600", "L 0 600", "L 600 600", "L 600 0"}));
       }},
      {"a TrueType run blended with itself gives cubics", 1, TrueTypeRun, TrueTypeRun, 0, 0.5, 1, ttCubics, ttCubics,
       nullptr},
      // B's only node is its start: its single piece is cut at A's node and
      // keeps the rest of its curve up to its start.
      {"a contour of one piece", 2, LoopInTwo, Loop, 1, 0.0, 1, loopInTwo, loopInTwo,
       [](const CONTOUR&, const CONTOUR& before, const CONTOUR& b, const CONTOUR*) {
         blend_path_finder f;
         ASSERT_EQ(f.Find(&before, 0, &before, 0), 1);
         EXPECT_EQ(f.nodeMapB.count, 1);
         EXPECT_EQ(Types(b), "MCC");
         EXPECT_LE(WorstPieceOff(b, 0, before, 0), 1.5);
       }},
      {"both contours of one piece: nothing to cut", 2, Loop, Loop, 1, 0.5, 1, kLoop, kLoop,
       [](const CONTOUR&, const CONTOUR&, const CONTOUR& b, const CONTOUR*) { EXPECT_EQ(Write(b, 0), kLoop); }},
      {"different contour counts", 1, [](CONTOUR& c) { Box(c, 0, 0, 10, 10), Box(c, 20, 0, 30, 10); },
       [](CONTOUR& c) { Box(c, 0, 0, 10, 10); }, 0, 0.5, 0, {}, {}, nullptr},
      {"different contour counts, ratio -1", 1, [](CONTOUR& c) { Box(c, 0, 0, 10, 10), Box(c, 20, 0, 30, 10); },
       [](CONTOUR& c) { Box(c, 0, 0, 10, 10); }, 0, -1.0, 0, {}, {}, nullptr},
  };
  for (const EDGECASE& k : cases) {
    SCOPED_TRACE(k.what);
    CONTOUR a, b(k.mastersB), before(k.mastersB);
    k.a(a);
    k.b(b);
    k.b(before);
    int matched = -1;
    std::unique_ptr<CONTOUR> r(BlendOutlines(&matched, &a, &b, 0, k.masterB, k.ratio));
    EXPECT_EQ(matched, k.matched);
    if (k.rewritten.empty()) {
      for (int m = 0; m < k.mastersB; ++m) EXPECT_EQ(Write(b, m), Write(before, m));
    } else {
      EXPECT_EQ(Write(b, k.masterB), k.rewritten);
    }
    if (k.ratio < 0) {
      EXPECT_EQ(r, nullptr);
    } else {
      ASSERT_NE(r, nullptr);
      // Without pairing the blend is empty.
      if (!k.blend.empty()) {
        EXPECT_EQ(Write(*r), k.blend);
      } else if (!k.matched) {
        EXPECT_EQ(r->count, 0);
      }
    }
    if (k.more) k.more(a, before, b, r.get());
  }
}

// Two weights of every glyph of Nimbus Sans: B holds the Bold in both
// masters, A the Regular; after the blend with master 1 matched, master 1
// follows the Regular and master 0 the Bold, and the blends at 0 and 1 give
// the Regular and the Bold, all measured with fontTools.
TEST(BlendOutlines, NimbusSansRegularAndBold) {
  constexpr double kTolerance = 2.0;
  const std::string dir = "/usr/share/fonts/X11/Type1/";
  const auto regular = font_outlines::Dump(dir + "NimbusSans-Regular.pfb");
  const auto bold = font_outlines::Dump(dir + "NimbusSans-Bold.pfb");
  ASSERT_GT(regular.size(), 200u);
  std::map<std::string, const font_outlines::GLYPHDUMP*> byName;
  for (const auto& g : bold) byName[g.name] = &g;
  const std::string base = font_outlines::BuildDir() + "/blend_nimbus_";
  font_outlines::CHECK_FILE toRegular(base + "m1.txt"), toBold(base + "m0.txt"), at0(base + "r0.txt"),
      at1(base + "r1.txt");
  int pairs = 0, unpaired = 0;
  for (const auto& g : regular) {
    auto it = byName.find(g.name);
    if (it == byName.end() || g.nodes.empty()) continue;
    CONTOUR a, b(2), b1(2);
    font_outlines::Build(g.nodes, a);
    font_outlines::Build(it->second->nodes, b);
    font_outlines::Build(it->second->nodes, b1);
    int matched = 0, matched1 = 0;
    std::unique_ptr<CONTOUR> r0(BlendOutlines(&matched, &a, &b, 0, 1, 0.0));
    std::unique_ptr<CONTOUR> r1(BlendOutlines(&matched1, &a, &b1, 0, 1, 1.0));
    ASSERT_EQ(matched, matched1) << g.name;
    if (!matched) {
      ++unpaired;
      continue;
    }
    ++pairs;
    toRegular.Add(g.name, g.nodes, Write(b, 1));
    toBold.Add(g.name, it->second->nodes, Write(b, 0));
    at0.Add(g.name, g.nodes, Write(*r0));
    at1.Add(g.name, it->second->nodes, Write(*r1));
  }
  std::printf("glyph pairs matched %d, not paired %d\n", pairs, unpaired);
  EXPECT_GT(pairs, 200);
  for (auto* f : {&toRegular, &toBold, &at0, &at1}) {
    std::string text;
    const auto kv = f->Run("", &text, "shape");
    font_outlines::ReportAndCheck(kv, text, kTolerance);
  }
}
