// Blend path finder: perimeter measure, cubic pieces, samples, the cost
// terms and the search over B's start nodes, on small contours and on the
// contours of two weights of Nimbus Sans.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "outline/pathfinder.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

std::string Str(const CURVE& c) {
  return Pt(c.p0) + ", " + Pt(c.p1) + ", " + Pt(c.p2) + ", " + Pt(c.p3);
}

std::vector<std::string> Pieces(const CONTOUR& c, int m = 0) {
  std::vector<EXARRAY<CURVE>> per(c.masters);
  ContourPieces(&c, per.data());
  std::vector<std::string> out;
  for (int k = 0; k < per[m].count; ++k) out.push_back(Str(per[m].items[k]));
  return out;
}

// A rounded box: lines and curves, four corners.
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

// The same box stored from its fourth node on.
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

}  // namespace

TEST(MeasureLength, Cases) {
  struct Case {
    const char* what;
    void (*build)(CONTOUR&);
    int32 want;
  };
  const Case cases[] = {
      {"3-4-5 triangle closed by the end", [](CONTOUR& c) { Move(c, 0, 0), Line(c, 300, 0), Line(c, 300, 400); }, 1200},
      {"straight curve and closing line",
       [](CONTOUR& c) { Move(c, 0, 0), Curve(c, 100, 0, 200, 0, 300, 0); }, 600},
      {"straight quadratic and closing line", [](CONTOUR& c) { Move(c, 0, 0), Off(c, 150, 0), Line(c, 300, 0); }, 600},
      // Every addition is truncated: 1.41 + 1.41 + 2 gives 4, not 4.83.
      {"truncated after each addition", [](CONTOUR& c) { Move(c, 0, 0), Line(c, 1, 1), Line(c, 2, 0); }, 4},
      {"two contours", [](CONTOUR& c) { Move(c, 0, 0), Line(c, 10, 0), Move(c, 0, 0), Line(c, 0, 7); }, 34},
  };
  for (const Case& k : cases) {
    CONTOUR c;
    k.build(c);
    MEASURE_LEN_ITERATOR m;
    m.total = 99;
    c.Iterate(&m, 0, 0, 0);
    EXPECT_EQ(m.total, k.want) << k.what;
  }
}

TEST(ContourPieces, Cases) {
  struct Case {
    const char* what;
    void (*build)(CONTOUR&);
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // 0.33333 of the chord, rounded as ceil(v - 0.5) both ways.
      {"line and closing line", [](CONTOUR& c) { Move(c, 0, 0), Line(c, 100, 50); },
       {"0 0, 33 17, 67 33, 100 50", "100 50, 67 33, 33 17, 0 0"}},
      // 50003 * 0.33333 rounds to 16667 where a third would give 16668.
      {"long line: the factor is 0.33333", [](CONTOUR& c) { Move(c, -25000, 0), Line(c, 25003, 0); },
       {"-25000 0, -8333 0, 8336 0, 25003 0", "25003 0, 8336 0, -8333 0, -25000 0"}},
      {"quadratic run ended by a line",
       [](CONTOUR& c) { Move(c, 0, 0), Off(c, 100, 0), Off(c, 100, 100), Line(c, 0, 100); },
       {"0 0, 66 0, 100 16, 100 50", "100 50, 100 83, 66 100, 0 100", "0 100, 0 67, 0 33, 0 0"}},
      // Integer division truncates toward zero: -200 / 3 is -66.
      {"negative run", [](CONTOUR& c) { Move(c, 0, 0), Off(c, -100, -100), Line(c, -1, -200); },
       {"0 0, -66 -66, -67 -133, -1 -200", "-1 -200, -1 -133, 0 -67, 0 0"}},
      {"run closed at the contour's start",
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 100, 0), Off(c, 100, 100); },
       {"0 0, 33 0, 67 0, 100 0", "100 0, 100 66, 66 66, 0 0"}},
      {"curve ending on the start needs no closing piece",
       [](CONTOUR& c) { Move(c, 0, 0), Curve(c, 0, 100, 100, 100, 0, 0); },
       {"0 0, 0 100, 100 100, 0 0"}},
  };
  for (const Case& k : cases) {
    CONTOUR c;
    k.build(c);
    EXPECT_EQ(Pieces(c), k.want) << k.what;
  }
}

TEST(ContourPieces, EveryMasterGetsTheClosingLine) {
  CONTOUR c(2);
  Move(c, 0, 0);
  Line(c, 100, 0);
  // Back on the start in master 0 only.
  Add(c, nLINE, {{0, 0}}, 0, 50);
  EXPECT_EQ(Pieces(c, 0),
            (std::vector<std::string>{"0 0, 33 0, 67 0, 100 0", "100 0, 67 0, 33 0, 0 0", "0 0, 0 0, 0 0, 0 0"}));
  EXPECT_EQ(Pieces(c, 1), (std::vector<std::string>{"0 0, 33 0, 67 0, 100 0", "100 0, 67 17, 33 33, 0 50",
                                                    "0 50, 0 33, 0 17, 0 0"}));
}

TEST(SamplePieces, NodeSamplesAndStraightLines) {
  CONTOUR c;
  Move(c, 0, 0), Line(c, 100, 50), Line(c, 0, 100);
  EXARRAY<CURVE> pieces;
  ASSERT_EQ(ContourPieces(&c, &pieces), 3);
  EXARRAY<PATH_SAMPLE> s;
  EXARRAY<int32> map;
  SamplePieces(pieces, 20, &s, &map);
  ASSERT_EQ(map.count, 3);
  EXPECT_EQ(map.items[0], 0);
  // Sample 0 is the start, a node sample of the last piece.
  EXPECT_EQ(s.items[0].x, 0.0);
  EXPECT_EQ(s.items[0].y, 0.0);
  EXPECT_EQ(s.items[0].t, 1.0);
  EXPECT_EQ(s.items[0].seg, 2);
  const IPOINT ends[] = {{100, 50}, {0, 100}};
  for (int k = 1; k < 3; ++k) {
    const PATH_SAMPLE& n = s.items[map.items[k]];
    EXPECT_TRUE(n.IsNode());
    EXPECT_EQ(n.seg, k - 1);
    EXPECT_EQ(n.x, ends[k - 1].x);
    EXPECT_EQ(n.y, ends[k - 1].y);
  }
  // 111.8 units at spacing 20: six parts, five samples between the nodes.
  EXPECT_EQ(map.items[1], 6);
  // Samples between nodes stay on the straight line (within the 0.001
  // rounding of the sample and the one-unit rounding of the controls).
  for (int k = 1; k < map.items[1]; ++k) {
    const PATH_SAMPLE& p = s.items[k];
    EXPECT_FALSE(p.IsNode());
    EXPECT_EQ(p.seg, 0);
    EXPECT_DOUBLE_EQ(p.t, k / 6.0);
    EXPECT_LT(std::fabs(p.x * 50 - p.y * 100) / std::hypot(50.0, 100.0), 0.5) << k;
  }
}

TEST(SamplePieces, OnePieceContourHasOnlyTheStartInItsNodeMap) {
  CONTOUR c;
  Move(c, 0, 0), Curve(c, 0, 100, 100, 100, 0, 0);
  EXARRAY<CURVE> pieces;
  ASSERT_EQ(ContourPieces(&c, &pieces), 1);
  EXARRAY<PATH_SAMPLE> s;
  EXARRAY<int32> map;
  SamplePieces(pieces, 10, &s, &map);
  ASSERT_EQ(map.count, 1);
  EXPECT_EQ(map.items[0], 0);
  ASSERT_GT(s.count, 2);
  EXPECT_TRUE(s.items[0].IsNode());
  for (int k = 1; k < s.count; ++k) {
    EXPECT_FALSE(s.items[k].IsNode()) << k;
    EXPECT_EQ(s.items[k].seg, 0);
  }
}

// A neighbour closer than 3 units is skipped by the turning terms: A has an
// extra sample 2 units after (0, 0) and otherwise B's samples, so only the
// direction term differs.
TEST(BlendPathFinder, CloseNeighbourLooksOneSampleFurther) {
  blend_path_finder f;
  auto put = [](EXARRAY<PATH_SAMPLE>* s, std::vector<DPOINT> pts) {
    for (const DPOINT& p : pts) {
      PATH_SAMPLE v;
      v.x = p.x, v.y = p.y, v.t = 0.5;
      s->Append(&v, 1);
    }
  };
  put(&f.samplesA, {{-100, 0}, {0, 0}, {2, 0}, {100, 100}});
  put(&f.samplesB, {{-100, 0}, {0, 0}, {100, 100}});
  ASSERT_TRUE(f.Prepare());
  const double ux = 200 / std::sqrt(50000.0), uy = 100 / std::sqrt(50000.0);
  EXPECT_NEAR(f.RawCost(1, 1), 0.2 * ((1 - ux) * (1 - ux) + uy * uy), 1e-12);
  // Moved to 4 units the neighbour counts: A goes straight on at (0, 0)
  // where B turns by 45 degrees, which costs the turning penalty.
  blend_path_finder g;
  put(&g.samplesA, {{-100, 0}, {0, 0}, {4, 0}, {100, 100}});
  put(&g.samplesB, {{-100, 0}, {0, 0}, {100, 100}});
  ASSERT_TRUE(g.Prepare());
  EXPECT_GT(g.RawCost(1, 1), 4.0);
}

TEST(BlendPathFinder, Cases) {
  struct Case {
    const char* what;
    void (*a)(CONTOUR&);
    void (*b)(CONTOUR&);
  };
  const Case cases[] = {
      {"identical", RoundBox, RoundBox},
      {"another start node", RoundBox, RoundBoxFrom3},
      {"flat horizontal sliver", [](CONTOUR& c) { Move(c, 0, 0), Line(c, 500, 0), Line(c, 0, 0); },
       [](CONTOUR& c) { Move(c, 0, 0), Line(c, 500, 0), Line(c, 0, 0); }},
      {"quadratic shapes", [](CONTOUR& c) { Move(c, 0, 0), Off(c, 300, 0), Off(c, 300, 300), Line(c, 0, 300); },
       [](CONTOUR& c) { Move(c, 0, 0), Off(c, 300, 0), Off(c, 300, 300), Line(c, 0, 300); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CONTOUR a, b;
    k.a(a);
    k.b(b);
    blend_path_finder f;
    ASSERT_EQ(f.Find(&a, 0, &b, 0), 1);
    ASSERT_TRUE(std::isfinite(f.total));
    // B's list starts where A's does, and the samples correspond one to one
    // along the diagonal, node samples with node samples.
    ASSERT_EQ(f.rows, f.cols);
    EXPECT_EQ(f.samplesB.items[0].x, f.samplesA.items[0].x);
    EXPECT_EQ(f.samplesB.items[0].y, f.samplesA.items[0].y);
    ASSERT_EQ(f.pathLength, f.rows);
    for (int s = 0; s < f.pathLength; ++s) {
      const PATH_STEP& p = f.path[s];
      ASSERT_EQ(p.i, s);
      ASSERT_EQ(p.j, s);
      EXPECT_EQ(f.samplesA.items[p.i].IsNode(), f.samplesB.items[p.j].IsNode()) << s;
      EXPECT_EQ(f.samplesA.items[p.i].x, f.samplesB.items[p.j].x) << s;
      EXPECT_EQ(f.samplesA.items[p.i].y, f.samplesB.items[p.j].y) << s;
    }
  }
}

TEST(BlendPathFinder, StartOffsetOfAnotherStartNode) {
  CONTOUR a, b;
  RoundBox(a);
  RoundBoxFrom3(b);
  blend_path_finder f;
  ASSERT_EQ(f.Find(&a, 0, &b, 0), 1);
  // A starts at (100, 0): the end of B's fifth piece, B's node map entry 5.
  ASSERT_EQ(f.nodeMapB.count, 8);
  EXPECT_EQ(f.startOffset, f.nodeMapB.items[5]);
  EXPECT_EQ(f.samplesB.items[0].x, 100.0);
  EXPECT_EQ(f.samplesB.items[0].y, 0.0);
  EXPECT_EQ(f.samplesB.items[0].seg, 4);
  // The scale of the sliver's flat axis is 1, not a division by zero.
  CONTOUR s;
  Move(s, 0, 0), Line(s, 500, 0), Line(s, 0, 0);
  ASSERT_EQ(f.Find(&s, 0, &s, 0), 1);
  EXPECT_EQ(f.scaleAy, 1.0);
  EXPECT_EQ(f.scaleAx, 2.0);
}

TEST(BlendPathFinder, NoLengthNoResult) {
  CONTOUR dot, box;
  Move(dot, 5, 5);
  RoundBox(box);
  blend_path_finder f;
  EXPECT_EQ(f.Find(&dot, 0, &box, 0), 0);
  EXPECT_EQ(f.Find(&box, 0, &dot, 0), 0);
  EXPECT_EQ(f.pathLength, 0);
}

TEST(BlendPathFinder, TwoMastersEachSideUseTheMatchedMaster) {
  CONTOUR a(2), b(2);
  // Master 1 of A is master 0 moved by (1000, 0); B's master 1 is the box.
  Add(a, nMOVE, {{100, 0}}, 1000, 0), Add(a, nLINE, {{400, 0}}, 1000, 0), Add(a, nLINE, {{400, 400}}, 1000, 0);
  Add(b, nMOVE, {{0, 0}}, 1100, 0), Add(b, nLINE, {{0, 0}}, 1400, 0), Add(b, nLINE, {{0, 0}}, 1400, 400);
  blend_path_finder f;
  ASSERT_EQ(f.Find(&a, 1, &b, 1), 1);
  EXPECT_EQ(f.mastersA, 2);
  EXPECT_EQ(f.piecesA[0].count, f.piecesA[1].count);
  EXPECT_EQ(f.samplesA.items[0].x, 1100.0);
  EXPECT_EQ(f.samplesB.items[0].x, 1100.0);
  EXPECT_EQ(f.pathLength, f.rows);
}

namespace {

using CONTOURNODES = std::vector<std::string>;

std::vector<CONTOURNODES> SplitContours(const std::vector<std::string>& nodes) {
  std::vector<CONTOURNODES> out;
  for (const std::string& n : nodes) {
    if (n[0] == 'M') out.emplace_back();
    if (!out.empty()) out.back().push_back(n);
  }
  return out;
}

// The contour (lines and curves only) stored from node r on, with its
// closing line made explicit.
CONTOURNODES Rotated(const CONTOURNODES& c, size_t r) {
  std::vector<std::string> segs(c.begin() + 1, c.end());
  auto endOf = [](const std::string& s) {
    std::istringstream f(s);
    char k;
    int v[2] = {};
    f >> k;
    for (int& x : v) f >> x;
    return std::to_string(v[0]) + " " + std::to_string(v[1]);
  };
  const std::string start = endOf(c[0]);
  if (endOf(segs.back()) != start) segs.push_back("L " + start);
  CONTOURNODES out{"M " + endOf(segs[r - 1]) + " 0"};
  for (size_t k = r; k < segs.size(); ++k) out.push_back(segs[k]);
  for (size_t k = 0; k < r; ++k) out.push_back(segs[k]);
  return out;
}

// Centre of the box of a contour's on-curve points.
DPOINT Centre(const CONTOURNODES& c) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const std::string& s : c) {
    std::istringstream f(s);
    char k;
    double x, y;
    f >> k >> x >> y;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return DPOINT((x0 + x1) / 2, (y0 + y1) / 2);
}

// The contour of the other weight whose centre lies nearest (the weights
// do not always store their contours in the same order).
size_t Nearest(const CONTOURNODES& c, const std::vector<CONTOURNODES>& others) {
  const DPOINT p = Centre(c);
  size_t best = 0;
  double bestD = 1e300;
  for (size_t k = 0; k < others.size(); ++k) {
    const DPOINT q = Centre(others[k]);
    const double d = std::hypot(p.x - q.x, p.y - q.y);
    if (d < bestD) best = k, bestD = d;
  }
  return best;
}

// Two weights of a letter: the contours of the regular weight are matched
// with the same contours of the bold. The matched start lies nearer A's
// start than the bold's own (the bold often starts elsewhere); stored from
// another on-curve node, the bold contour comes back starting at the same
// point; the path runs from corner to corner of the table in unit steps.
// With quadratic, contours with off-curve runs take part too. With
// nearerStart the matched start must not lie farther from A's start than
// the bold's own; otherwise such pairs are only counted. At most maxPairs
// pairs are matched; the number matched is returned.
int MatchWeights(const std::string& regularFile, const std::string& boldFile, bool quadratic,
                 bool nearerStart, int maxPairs) {
  const auto regular = font_outlines::Dump(regularFile);
  const auto bold = font_outlines::Dump(boldFile);
  EXPECT_GT(regular.size(), 200u);
  std::map<std::string, const font_outlines::GLYPHDUMP*> byName;
  for (const auto& g : bold) byName[g.name] = &g;
  int pairs = 0, sameStart = 0, farther = 0;
  for (const auto& g : regular) {
    if (pairs >= maxPairs) break;
    auto it = byName.find(g.name);
    if (it == byName.end()) continue;
    const auto ca = SplitContours(g.nodes), cb = SplitContours(it->second->nodes);
    if (ca.size() != cb.size()) continue;
    for (size_t k = 0; k < ca.size(); ++k) {
      SCOPED_TRACE(g.name + " contour " + std::to_string(k));
      // Pairs whose order the two weights agree on.
      if (Nearest(ca[k], cb) != k) continue;
      bool plain = true;
      for (const std::string& s : cb[k]) plain = plain && s[0] != 'O';
      if ((!plain && !quadratic) || cb[k].size() < 3) continue;
      // Another start: an on-curve node near the middle.
      size_t at = cb[k].size() / 2;
      while (at + 1 < cb[k].size() && cb[k][at][0] == 'O') ++at;
      if (cb[k][at][0] == 'O') continue;
      CONTOUR a, b, r;
      font_outlines::Build(ca[k], a);
      font_outlines::Build(cb[k], b);
      font_outlines::Build(Rotated(cb[k], at), r);
      blend_path_finder f, g2;
      EXPECT_EQ(f.Find(&a, 0, &b, 0), 1);
      EXPECT_EQ(g2.Find(&a, 0, &r, 0), 1);
      if (!f.pathLength || !g2.pathLength) continue;
      ++pairs;
      EXPECT_EQ(f.pathLength, g2.pathLength);
      EXPECT_EQ(f.total, g2.total);
      EXPECT_EQ(f.samplesB.items[0].x, g2.samplesB.items[0].x);
      EXPECT_EQ(f.samplesB.items[0].y, g2.samplesB.items[0].y);
      if (f.startOffset == 0) ++sameStart;
      // The weights are drawn around one skeleton: the matched start is never
      // farther from A's start than the bold's own stored start.
      const PATH_SAMPLE& own = f.samplesB.items[(f.cols - f.startOffset) % f.cols];
      const PATH_SAMPLE& a0 = f.samplesA.items[0];
      const PATH_SAMPLE& b0 = f.samplesB.items[0];
      const double matchedD = std::hypot(b0.x - a0.x, b0.y - a0.y), ownD = std::hypot(own.x - a0.x, own.y - a0.y);
      if (nearerStart) EXPECT_LE(matchedD, ownD);
      farther += matchedD > ownD;
      EXPECT_EQ(f.path[0].i, 0);
      EXPECT_EQ(f.path[0].j, 0);
      EXPECT_EQ(f.path[f.pathLength - 1].i, f.rows - 1);
      EXPECT_EQ(f.path[f.pathLength - 1].j, f.cols - 1);
      for (int s = 1; s < f.pathLength; ++s) {
        const int di = f.path[s].i - f.path[s - 1].i, dj = f.path[s].j - f.path[s - 1].j;
        EXPECT_TRUE(di >= 0 && dj >= 0 && di <= 1 && dj <= 1 && di + dj > 0) << s;
      }
    }
  }
  std::printf("contour pairs %d, matched at the bold's own start %d, farther than it %d\n", pairs, sameStart,
              farther);
  return pairs;
}

}  // namespace

TEST(BlendPathFinder, NimbusSansRegularAndBold) {
  const std::string dir = "/usr/share/fonts/X11/Type1/";
  EXPECT_GT(MatchWeights(dir + "NimbusSans-Regular.pfb", dir + "NimbusSans-Bold.pfb", false, true, 1 << 30), 1000);
}

// TrueType glyphs: quadratic runs become cubic pieces on both sides. A few
// DejaVu contours are drawn differently enough in the two weights (the
// crossbar of Eth, the rings of percent) that the cheapest start lies
// elsewhere than the bold's own; they are reported, not failed.
TEST(BlendPathFinder, DejaVuSansAndBold) {
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  EXPECT_GT(MatchWeights(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", true, false, 600), 500);
}
