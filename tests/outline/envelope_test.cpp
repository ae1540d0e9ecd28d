// Envelope warp: the frame of 24 points, the mapping and the refit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "outline/curveconv.h"
#include "outline/envelope.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"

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
      // A short line that stays straight is one line between its mapped
      // ends, the open contour gets no closing segment.
      {"short open line",
       {"B", "M 100 100 32768", "L 108 100", "E", "Z"},
       [](CONTOUR& c) {
         Move(c, 100, 100, true);
         Line(c, 108, 100);
       }},
      // A lone move keeps its own place and flag; the next contour its own.
      {"lone move then open line",
       {"B", "M 10 10 0", "E", "M 100 100 32768", "L 108 100", "E", "Z"},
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

namespace {

// A glyph's outline as the warp's callers hand it over (quadratic runs as
// cubic curves), with its bounds.
struct SOURCE {
  std::string name;
  std::unique_ptr<CONTOUR> outline = std::make_unique<CONTOUR>();
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
  std::vector<std::string> nodes;
};

std::vector<SOURCE> Glyphs(const std::string& font) {
  std::vector<SOURCE> out;
  for (const font_outlines::GLYPHDUMP& g : font_outlines::Dump(font)) {
    CONTOUR raw;
    font_outlines::Build(g.nodes, raw);
    if (raw.count < 2) continue;
    SOURCE s;
    s.name = g.name;
    {
      SIMPLE_ITERATOR sink(s.outline.get());
      TO_CURVES_ITERATOR toCurves(&sink);
      raw.Iterate(&toCurves, 0, 0, 0);
    }
    for (int i = 0; i < s.outline->count; ++i)
      for (int j = 0; j < s.outline->GetNode(i)->PointCount(); ++j) {
        const SPOINT& p = s.outline->GetNode(i)->Point(j, 0, 1);
        s.x0 = std::min<int>(s.x0, p.x), s.x1 = std::max<int>(s.x1, p.x);
        s.y0 = std::min<int>(s.y0, p.y), s.y1 = std::max<int>(s.y1, p.y);
      }
    s.nodes = font_outlines::Write(*s.outline);
    out.push_back(std::move(s));
  }
  return out;
}

const char* const kFonts[] = {
    "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

std::vector<std::string> Shifted(const std::vector<std::string>& nodes, int dx, int dy) {
  CONTOUR c;
  font_outlines::Build(nodes, c);
  for (int i = 0; i < c.count; ++i)
    for (int j = 0; j < c.GetNode(i)->PointCount(); ++j) {
      SPOINT& p = c.GetNode(i)->Point(j, 0, 1);
      p.x = int16(p.x + dx), p.y = int16(p.y + dy);
    }
  return font_outlines::Write(c);
}

}  // namespace

// The undistorted frame maps every point to itself, also where the
// rectangle's sides are not a multiple of six units long (the frame's
// control points then sit off the even thirds); a frame moved as a whole
// moves every point by as much.
TEST(Envelope, FrameMapsExactly) {
  struct Case {
    int x0, y0, x1, y1, dx, dy;
  } cases[] = {{0, 0, 600, 700, 0, 0},     {-20, -235, 745, 749, 0, 0}, {7, -13, 1007, 688, 0, 0},
               {0, 0, 11, 17, 0, 0},       {-20, -235, 745, 749, 37, -12},
               {3, 5, 1001, 701, -250, 90}};
  for (const Case& k : cases) {
    Envelope e(k.x0, k.y0, k.x1, k.y1);
    for (int i = 0; i < kEnvelopePoints; ++i) e.Move(i, k.dx, k.dy);
    WARP_ENVELOPE warp(nullptr, e.rect, e.curves);
    double worst = 0;
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 40; ++j) {
        const IPOINT p(k.x0 + (k.x1 - k.x0) * i / 40, k.y0 + (k.y1 - k.y0) * j / 40);
        const DPOINT q = warp.MapPoint(p);
        worst = std::max({worst, std::fabs(q.x - p.x - k.dx), std::fabs(q.y - p.y - k.dy)});
      }
    EXPECT_LT(worst, 1e-6) << k.x0 << ' ' << k.y0 << ' ' << k.x1 << ' ' << k.y1 << " by " << k.dx
                           << ' ' << k.dy;
  }
}

// Every glyph of a Type 1 and a TrueType font warped through the undistorted
// frame of its bounds (as the Envelope action builds it) and of its bounds
// grown by 20 (as the Envelope tool does) comes back node for node; through
// a frame moved as a whole it comes back moved by as much.
TEST(Envelope, UndistortedFrameGivesBackEveryGlyph) {
  for (const char* font : kFonts) {
    const std::vector<SOURCE> glyphs = Glyphs(font);
    ASSERT_GT(glyphs.size(), 200u) << font;
    struct Frame {
      int grow, dx, dy;
    } frames[] = {{0, 0, 0}, {20, 0, 0}, {20, 45, -30}};
    for (const Frame& f : frames) {
      int changed = 0;
      std::string first;
      for (const SOURCE& g : glyphs) {
        Envelope e(g.x0 - f.grow, g.y0 - f.grow, g.x1 + f.grow, g.y1 + f.grow);
        for (int i = 0; i < kEnvelopePoints; ++i) e.Move(i, f.dx, f.dy);
        CONTOUR out;
        Warp(*g.outline, e, &out);
        const std::vector<std::string> want = Shifted(g.nodes, f.dx, f.dy);
        const std::vector<std::string> got = font_outlines::Write(out);
        if (got != want) {
          if (!changed++) {
            first = g.name;
            for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
              if (got[i] != want[i]) {
                first += ": " + want[i] + " became " + got[i];
                break;
              }
            if (got.size() != want.size())
              first += " (" + std::to_string(want.size()) + " nodes became " +
                       std::to_string(got.size()) + ")";
          }
        }
      }
      EXPECT_EQ(changed, 0) << font << " grown by " << f.grow << " moved by " << f.dx << ' '
                            << f.dy << ", first " << first;
    }
  }
}

// Bent frames: every on-curve node of a glyph's warped outline that stands
// for one of the glyph's nodes lies within half a unit of that node's
// mapped place, and the warped curves stay within a unit and a half of the
// mapped source outline.
TEST(Envelope, BentFramesKeepNodesOnTheirImages) {
  struct Bend {
    const char* what;
    // point, dx, dy; a segment end takes its two control points along
    std::vector<std::array<int, 3>> moves;
  } bends[] = {
      {"right side bulged", {{9, 120, 0}}},
      {"top arched", {{2, 0, 90}, {3, 0, 150}, {4, 0, 90}}},
      {"corner pulled", {{5, 60, 30}, {6, 60, 30}, {7, 60, 30}}},
      {"top slid and bottom pinched", {{0, 100, 0}, {3, 100, 0}, {6, 100, 0}, {15, 0, 80}}},
  };
  const std::vector<SOURCE> glyphs = Glyphs(kFonts[0]);
  ASSERT_GT(glyphs.size(), 200u);
  for (const Bend& b : bends) {
    double worstNode = 0, worstCurve = 0;
    std::string whereNode, whereCurve;
    int checked = 0;
    for (const SOURCE& g : glyphs) {
      // Letters and figures; the nodes of every glyph.
      const bool dense = g.name.size() == 1 && std::isalnum(static_cast<unsigned char>(g.name[0]));
      Envelope e(g.x0 - 20, g.y0 - 20, g.x1 + 20, g.y1 + 20);
      for (const auto& m : b.moves) {
        for (int i : {m[0], (m[0] + 1) % kEnvelopePoints, (m[0] + kEnvelopePoints - 1) % kEnvelopePoints})
          if (m[0] % 3 == 0 || i == m[0]) e.Move(i, m[1], m[2]);
      }
      WARP_ENVELOPE map(nullptr, e.rect, e.curves);
      CONTOUR out;
      Warp(*g.outline, e, &out);
      std::vector<DPOINT> ons;
      std::vector<std::array<DPOINT, 4>> pieces;
      IPOINT cur, start;
      for (int i = 0; i < out.count; ++i) {
        const NODE* n = out.GetNode(i);
        const SPOINT& p = n->Point(0, 0, 1);  // a curve node: end, then its controls
        ons.push_back(DPOINT(p.x, p.y));
        IPOINT q(p.x, p.y);
        if (n->Type() == nCURVE) {
          const SPOINT &a = n->Point(1, 0, 1), &c = n->Point(2, 0, 1);
          pieces.push_back({DPOINT(cur.x, cur.y), DPOINT(a.x, a.y), DPOINT(c.x, c.y), DPOINT(q.x, q.y)});
        } else if (n->Type() == nLINE) {
          pieces.push_back({DPOINT(cur.x, cur.y), DPOINT(cur.x, cur.y), DPOINT(q.x, q.y), DPOINT(q.x, q.y)});
        }
        if (n->Type() == nMOVE) {
          if (i > 0) pieces.push_back({DPOINT(cur.x, cur.y), DPOINT(cur.x, cur.y), DPOINT(start.x, start.y), DPOINT(start.x, start.y)});
          start = q;
        }
        cur = q;
      }
      if (out.count) pieces.push_back({DPOINT(cur.x, cur.y), DPOINT(cur.x, cur.y), DPOINT(start.x, start.y), DPOINT(start.x, start.y)});
      // The flattened warped outline.
      std::vector<std::pair<DPOINT, DPOINT>> flat;
      for (const auto& pc : pieces) {
        DPOINT prev = pc[0];
        for (int k = 1; k <= 16; ++k) {
          const double t = k / 16.0, s = 1 - t;
          DPOINT p(s * s * s * pc[0].x + 3 * s * s * t * pc[1].x + 3 * s * t * t * pc[2].x + t * t * t * pc[3].x,
                   s * s * s * pc[0].y + 3 * s * s * t * pc[1].y + 3 * s * t * t * pc[2].y + t * t * t * pc[3].y);
          flat.push_back({prev, p});
          prev = p;
        }
      }
      auto distance = [&](const DPOINT& p) {
        double best = 1e300;
        for (const auto& [a, c] : flat) {
          const double vx = c.x - a.x, vy = c.y - a.y, l2 = vx * vx + vy * vy;
          const double t = l2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / l2, 0.0, 1.0) : 0.0;
          const double ex = a.x + t * vx - p.x, ey = a.y + t * vy - p.y;
          best = std::min(best, ex * ex + ey * ey);
        }
        return std::sqrt(best);
      };
      // The source walked: its nodes and, for letters, points along it.
      cur = start = IPOINT();
      for (int i = 0; i <= g.outline->count; ++i) {
        const NODE* n = i < g.outline->count ? g.outline->GetNode(i) : nullptr;
        const int type = n ? n->Type() : nMOVE;
        IPOINT q = start;
        if (n) {
          const SPOINT& p = n->Point(0, 0, 1);  // a curve node: end, then its controls
          q = IPOINT(p.x, p.y);
        }
        std::array<DPOINT, 4> pc;
        bool piece = true;
        if (type == nCURVE) {
          const SPOINT &a = n->Point(1, 0, 1), &c = n->Point(2, 0, 1);
          pc = {DPOINT(cur.x, cur.y), DPOINT(a.x, a.y), DPOINT(c.x, c.y), DPOINT(q.x, q.y)};
        } else if (type == nLINE || (type == nMOVE && i > 0)) {
          const IPOINT to = type == nMOVE ? start : q;
          pc = {DPOINT(cur.x, cur.y), DPOINT(cur.x, cur.y), DPOINT(to.x, to.y), DPOINT(to.x, to.y)};
        } else {
          piece = false;
        }
        if (piece && dense) {
          for (int k = 1; k < 8; ++k) {
            const double t = k / 8.0, s = 1 - t;
            DPOINT p(s * s * s * pc[0].x + 3 * s * s * t * pc[1].x + 3 * s * t * t * pc[2].x + t * t * t * pc[3].x,
                     s * s * s * pc[0].y + 3 * s * s * t * pc[1].y + 3 * s * t * t * pc[2].y + t * t * t * pc[3].y);
            const double d = distance(map.MapPoint(p));
            if (d > worstCurve) worstCurve = d, whereCurve = g.name;
          }
        }
        if (!n) break;
        // The node's place, mapped: the nearest warped on-curve node.
        const DPOINT want = map.MapPoint(q);
        double best = 1e300;
        for (const DPOINT& o : ons) best = std::min(best, std::hypot(o.x - want.x, o.y - want.y));
        if (best > worstNode) worstNode = best, whereNode = g.name;
        ++checked;
        if (type == nMOVE) start = q;
        cur = q;
      }
    }
    EXPECT_GT(checked, 10000) << b.what;
    EXPECT_LE(worstNode, 0.5 * std::sqrt(2.0)) << b.what << ": " << whereNode;
    EXPECT_LE(worstCurve, 1.5) << b.what << ": " << whereCurve;
    std::printf("%s: nodes within %.3f (%s), curves within %.3f (%s)\n", b.what, worstNode,
                whereNode.c_str(), worstCurve, whereCurve.c_str());
  }
}
