// Every glyph of DejaVu Sans (quadratic) and of a URW Type 1 font (cubic)
// imported into a sketch and fitted back into contours: the contour count
// is kept, and the fitted curves, sampled, stay near the sketch's spline,
// sampled independently of the fitter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "outline/curveconv.h"
#include "outline/sketch.h"
#include "tests/outline/font_outlines.h"
#include "tests/support/system_files.h"

namespace {

// Largest distance (font units) of a fitted curve from the spline: the
// fitter's own acceptance of 25 sixteenths, the rounding of the nodes to
// whole units and the short stretches it writes without a check.
constexpr double kFitTolerance = 2.5;  // measured: 1.87 (DejaVu Sans), 1.67 (Nimbus Sans)

struct SEG {
  DPOINT a, b;
};

double PointSegment(const DPOINT& p, const SEG& s) {
  const double ex = s.b.x - s.a.x, ey = s.b.y - s.a.y;
  const double len2 = ex * ex + ey * ey;
  double t = len2 > 0 ? ((p.x - s.a.x) * ex + (p.y - s.a.y) * ey) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (s.a.x + t * ex), p.y - (s.a.y + t * ey));
}

// The spline of one stroke as short straight pieces in sixteenths, hashed
// into cells so that a sample looks only at the pieces around it.
class SPLINE {
 public:
  static constexpr double kCell = 256.0;
  std::vector<SEG> segs;
  std::unordered_map<int64, std::vector<int>> cells;

  void Add(const DPOINT& a, const DPOINT& b) {
    const int k = int(segs.size());
    segs.push_back({a, b});
    const int64 x0 = Cell(std::min(a.x, b.x)), x1 = Cell(std::max(a.x, b.x));
    const int64 y0 = Cell(std::min(a.y, b.y)), y1 = Cell(std::max(a.y, b.y));
    for (int64 x = x0; x <= x1; ++x)
      for (int64 y = y0; y <= y1; ++y) cells[Key(x, y)].push_back(k);
  }
  // Distance to the nearest piece; pieces farther than a cell may be missed,
  // which only makes the answer larger.
  double Distance(const DPOINT& p) const {
    double best = 1e18;
    const int64 cx = Cell(p.x), cy = Cell(p.y);
    for (int64 x = cx - 1; x <= cx + 1; ++x)
      for (int64 y = cy - 1; y <= cy + 1; ++y) {
        auto it = cells.find(Key(x, y));
        if (it == cells.end()) continue;
        for (int k : it->second) best = std::min(best, PointSegment(p, segs[k]));
      }
    if (best > kCell)
      for (const SEG& s : segs) best = std::min(best, PointSegment(p, s));
    return best;
  }

 private:
  static int64 Cell(double v) { return int64(std::floor(v / kCell)); }
  static int64 Key(int64 x, int64 y) { return x * 1000003 + y; }
};

DPOINT Cubic(const DPOINT* q, double t) {
  const double u = 1 - t;
  return DPOINT(u * u * u * q[0].x + 3 * u * u * t * q[1].x + 3 * u * t * t * q[2].x + t * t * t * q[3].x,
                u * u * u * q[0].y + 3 * u * u * t * q[1].y + 3 * u * t * t * q[2].y + t * t * t * q[3].y);
}

struct RESULT {
  int glyphs = 0;
  int contourMismatches = 0;
  int lonePoints = 0;  // glyphs whose cubic form lost a contour of one point
  double worst = 0.0;  // units
  std::string worstGlyph;
};

void RoundTrip(const std::string& font, RESULT* r) {
  const auto glyphs = font_outlines::Dump(font);
  ASSERT_GT(glyphs.size(), 500u) << font;
  for (const auto& gd : glyphs) {
    GLYPH g(1);
    font_outlines::Build(gd.nodes, g);
    SKETCH s;
    s.ImportOutline(&g);
    s.LinkPoints();
    s.ComputeTangents();
    auto c = s.SketchToContour(1);
    ++r->glyphs;
    // The import works on the cubic form of a quadratic outline, which has
    // no contours of a lone point (DejaVu's composites carry some).
    GLYPH cubic(&g, 0, nullptr);
    if (HasOffCurveNodes(&cubic)) ToType1Curves(&cubic);
    if (cubic.GetContoursNumber() != g.GetContoursNumber()) ++r->lonePoints;
    if (c->GetContoursNumber() != cubic.GetContoursNumber()) {
      ++r->contourMismatches;
      ADD_FAILURE() << gd.name << ": " << cubic.GetContoursNumber() << " contours became " << c->GetContoursNumber();
      continue;
    }
    // The spline of every stroke, sampled 32 times a curve segment.
    std::vector<SPLINE> strokes;
    std::vector<int> strokeOf(s.Count(), 0);
    for (int i = 0; i < s.Count(); ++i) {
      if (i == 0 || s.points[i].Starts()) strokes.emplace_back();
      strokeOf[i] = int(strokes.size()) - 1;
    }
    auto pos = [&](int i) { return DPOINT(s.points[i].x, s.points[i].y); };
    WalkSketchSegments(s, true, [&](int kind, int a, int e) {
      if (kind == 0) {
        strokes[strokeOf[e]].Add(pos(e - 1), pos(e));
      } else if (kind == 2) {
        if (!s.points[e].Open()) strokes[strokeOf[e]].Add(pos(a), pos(e));
      } else {
        for (int k = a; k < e; ++k) {
          const CURVE b = s.BuildSegmentCurve(k, k + 1);
          const DPOINT q[4] = {DPOINT::FromIPOINT(b.p0), DPOINT::FromIPOINT(b.p1), DPOINT::FromIPOINT(b.p2),
                               DPOINT::FromIPOINT(b.p3)};
          DPOINT prev = q[0];
          for (int j = 1; j <= 32; ++j) {
            const DPOINT next = Cubic(q, j / 32.0);
            strokes[strokeOf[a]].Add(prev, next);
            prev = next;
          }
        }
      }
    });
    // Every fitted curve, sampled, against its stroke's spline.
    const NODE* n = reinterpret_cast<const NODE*>(c->data);
    int stroke = -1;
    DPOINT last;
    for (int i = 0; i < c->count; ++i, n = n->Next(1)) {
      const DPOINT end(16.0 * n->Point(0, 0, 1).x, 16.0 * n->Point(0, 0, 1).y);
      if (n->Type() == nMOVE) ++stroke;
      if (n->Type() == nCURVE && stroke >= 0 && stroke < int(strokes.size())) {
        const DPOINT q[4] = {last, DPOINT(16.0 * n->Point(1, 0, 1).x, 16.0 * n->Point(1, 0, 1).y),
                             DPOINT(16.0 * n->Point(2, 0, 1).x, 16.0 * n->Point(2, 0, 1).y), end};
        for (int j = 1; j < 16; ++j) {
          const double d = strokes[stroke].Distance(Cubic(q, j / 16.0)) / 16.0;
          if (d > r->worst) {
            r->worst = d;
            r->worstGlyph = gd.name;
          }
        }
      }
      last = end;
    }
  }
}

}  // namespace

TEST(SketchFonts, ImportAndFitKeepTheGlyphs) {
  for (const std::string font : {std::string(sysfiles::kDejaVuSans), std::string(sysfiles::kNimbusSansPfb)}) {
    RESULT r;
    RoundTrip(font, &r);
    std::printf("%s: %d glyphs (%d with lone points), %d contour counts changed, worst distance %.3f units (%s)\n",
                font.c_str(), r.glyphs, r.lonePoints, r.contourMismatches, r.worst, r.worstGlyph.c_str());
    EXPECT_EQ(r.contourMismatches, 0) << font;
    EXPECT_LE(r.worst, kFitTolerance) << font << " " << r.worstGlyph;
  }
}
