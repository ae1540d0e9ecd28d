// Stroke expansion: pens, caps, joins, profiles and the contour rules on
// small outlines, and the stroke of a circular pen compared with
// python3-shapely's buffer of the same polyline.
#include "outline/stroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/options.h"
#include "outline/filters.h"
#include "tests/outline/font_outlines.h"
#include "tests/outline/outline_build.h"
#include "tests/support/process.h"

using namespace testing_outline;

namespace {

constexpr int kRoundCaps = OPTIONS::kBrushCapRoundStart | OPTIONS::kBrushCapRoundEnd;

struct PEN_OPTIONS {
  OPTIONS opts{};
  OPTIONS* saved;
  explicit PEN_OPTIONS(int width = 40, int cap = kRoundCaps, int join = 1, int body = 0)
      : saved(g_options) {
    opts.PaintBrushWidth = width;
    opts.PaintBrushRoundness = 1000;
    opts.PaintBrushVectorX = 3 / std::sqrt(13.0);
    opts.PaintBrushVectorY = 2 / std::sqrt(13.0);
    opts.PaintBrushCap = cap;
    opts.PaintBrushJoin = join;
    opts.PaintBrushBody = body;
    g_options = &opts;
  }
  ~PEN_OPTIONS() { g_options = saved; }
};

struct BOX {
  int xmin = 1 << 30, ymin = 1 << 30, xmax = -(1 << 30), ymax = -(1 << 30);
  int contours = 0;
};
// Bounds of the flattened outline.
BOX Box(const CONTOUR& c) {
  BOX b;
  for (int i = 0; i < c.count; ++i) b.contours += c.GetNode(i)->Type() == nMOVE;
  EXARRAY<IPOINT> pts;
  RENDER_ITERATOR r(&pts);
  c.Iterate(&r, 0, 0, 0);
  for (int i = 0; i < pts.count; ++i) {
    const IPOINT& p = pts.items[i];
    b.xmin = std::min<int>(b.xmin, p.x), b.xmax = std::max<int>(b.xmax, p.x);
    b.ymin = std::min<int>(b.ymin, p.y), b.ymax = std::max<int>(b.ymax, p.y);
  }
  return b;
}
std::string Text(const BOX& b) {
  std::ostringstream s;
  s << b.contours << ": " << b.xmin << ' ' << b.ymin << ' ' << b.xmax << ' ' << b.ymax;
  return s.str();
}

// Signed area of the control polygon of contour k.
double Area(const CONTOUR& c, int k) {
  std::vector<SPOINT> pts;
  int seen = -1;
  for (int i = 0; i < c.count; ++i) {
    const NODE* n = c.GetNode(i);
    if (n->Type() == nMOVE) ++seen;
    if (seen == k) pts.push_back(n->Point(0, 0, 1));
  }
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const SPOINT &p = pts[i], &q = pts[(i + 1) % pts.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a / 2;
}

std::string Expand(const CONTOUR& c, int cap, int join, int body, int all = 1) {
  PEN_OPTIONS pen(40, cap, join, body);
  std::unique_ptr<CONTOUR> r = ExpandStrokes(&c, 0, all);
  const std::string s = r ? Text(Box(*r)) : "null";
  return s;
}

// The pen is a 19-gon turned by the default pen angle (about 34 degrees):
// its extents are 19 to 20 units, and a flat cap runs between two of its
// vertices, a unit or two off the perpendicular.
TEST(Stroke, ContoursOfCapsAndProfiles) {
  CONTOUR dot, line, square, bend;
  Move(dot, 100, 100);
  Move(line, 0, 0, true), Line(line, 200, 0);
  Move(square, 0, 0), Line(square, 100, 0), Line(square, 100, 100), Line(square, 0, 100);
  struct CASE {
    const char* what;
    const CONTOUR* c;
    int cap, join, body;
    std::string want;
  } cases[] = {
      {"a dot is the whole pen", &dot, kRoundCaps, 1, 0, "1: 80 80 118 119"},
      {"a dot with both caps flat is nothing", &dot, 0, 1, 0,
       "0: 1073741824 1073741824 -1073741824 -1073741824"},
      {"open line, round caps", &line, kRoundCaps, 1, 0, "1: -19 -20 219 20"},
      {"open line, flat caps", &line, 0, 1, 0, "1: -2 -20 199 20"},
      {"closed square: two contours", &square, kRoundCaps, 1, 0, "2: -20 -20 120 120"},
      {"profile 3 ends on the path's end point", &line, 0, 1, 3, "1: -2 -20 200 20"},
      {"profile 5 starts on the path's start point", &line, 0, 1, 5, "1: 0 -20 199 20"},
  };
  for (const CASE& c : cases) EXPECT_EQ(Expand(*c.c, c.cap, c.join, c.body), c.want) << c.what;

  PEN_OPTIONS pen;
  std::unique_ptr<CONTOUR> r = ExpandStrokes(&square, 0, 1);
  // Outer and inner contour run in opposite directions.
  EXPECT_LT(Area(*r, 0) * Area(*r, 1), 0);
}

TEST(Stroke, ProfilesNarrowToAPoint) {
  CONTOUR line;
  Move(line, 0, 0, true), Line(line, 200, 0);
  for (int body : {3, 5}) {
    PEN_OPTIONS pen(40, 0, 1, body);
    std::unique_ptr<CONTOUR> r = ExpandStrokes(&line, 0, 1);
    ASSERT_NE(r, nullptr);
    bool touches = false;
    const int x = body == 3 ? 200 : 0;
    for (int i = 0; i < r->count; ++i) {
      const SPOINT& p = r->GetNode(i)->Point(0, 0, 1);
      touches = touches || (std::abs(p.x - x) <= 1 && std::abs(p.y) <= 1);
    }
    EXPECT_TRUE(touches) << body;
  }
}

TEST(Stroke, Joins) {
  PEN_POLYGON pen(20, 1.0, 0);
  auto stroke = [&](std::vector<IPOINT> pts, int flags) {
    STROKE_PATH p, out;
    p.scale = 1;
    p.LoadPoints(pts.data(), int(pts.size()));
    p.Stroke(pen, &out, flags);
    return out;
  };
  // A left turn of 90 degrees: the outer side is the right-hand one, walked
  // first. Bevelled: the join adds exactly two points there.
  STROKE_PATH round = stroke({{0, 0}, {1600, 0}, {1600, 1600}}, 3);
  STROKE_PATH bevel = stroke({{0, 0}, {1600, 0}, {1600, 1600}}, 3 | kStrokeBevel);
  // Start point, join, then the flat end cap's first point.
  int roundJoin = 0, bevelJoin = 0;
  for (int i = 1; i < round.Count() && round.points[size_t(i)].y < 1000; ++i) ++roundJoin;
  for (int i = 1; i < bevel.Count() && bevel.points[size_t(i)].y < 1000; ++i) ++bevelJoin;
  EXPECT_EQ(bevelJoin, 2);
  EXPECT_GT(roundJoin, 2);

  // A turn of more than 90 degrees always makes corners at its join.
  STROKE_PATH sharp = stroke({{0, 0}, {1600, 0}, {0, 300}}, 3);
  int corners = 0;
  for (const STROKEPOINT& p : sharp.points) corners += p.word == 1;
  EXPECT_GE(corners, 6);  // two caps' ends and both sides of the join

  // Repeated points: the support search ends; the stroke is that of the line.
  STROKE_PATH rep = stroke({{0, 0}, {0, 0}, {1600, 0}}, 3);
  STROKE_PATH one = stroke({{0, 0}, {1600, 0}}, 3);
  int ymin = 0, ymax = 0;
  for (const STROKEPOINT& p : rep.points) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  // The 19-gon's lowest points are two vertices at -316.
  EXPECT_EQ(ymin, -316);
  EXPECT_EQ(ymax, 320);
  EXPECT_GE(one.Count(), 4);
}

// Strokes of a pen of radius 320 (path units) along paths in path units:
// the raw output before fitting.
STROKE_PATH RawStroke(const std::vector<IPOINT>& pts, int flags = 3) {
  PEN_POLYGON pen(20, 1.0, 0);
  STROKE_PATH p, out;
  p.scale = 1;
  p.LoadPoints(pts.data(), int(pts.size()));
  p.Stroke(pen, &out, flags);
  return out;
}

// Pairs of output segments less than 12 apart that cross.
int Crossings(const STROKE_PATH& out) {
  int n = 0;
  const auto& o = out.points;
  for (size_t a = 1; a < o.size(); ++a)
    for (size_t i = a > 12 ? a - 12 : 1; i + 1 < a; ++i) {
      DPOINT x;
      n += VECTOR(o[i - 1].x, o[i - 1].y, o[i].x, o[i].y)
               .Intersect(VECTOR(o[a - 1].x, o[a - 1].y, o[a].x, o[a].y), &x);
    }
  return n;
}

// Winding number of the closed output polygon around (x, y).
int Winding(const STROKE_PATH& out, double x, double y) {
  int w = 0;
  const auto& o = out.points;
  for (size_t i = 0; i < o.size(); ++i) {
    const STROKEPOINT &a = o[i], &b = o[(i + 1) % o.size()];
    const double side = (double(b.x) - a.x) * (y - a.y) - (x - a.x) * (double(b.y) - a.y);
    if (a.y <= y && b.y > y && side > 0) ++w;
    if (a.y > y && b.y <= y && side < 0) --w;
  }
  return w;
}

std::vector<IPOINT> Arc(int r, double from, double to, int steps) {
  std::vector<IPOINT> v;
  for (int k = 0; k <= steps; ++k) {
    const double t = from + (to - from) * k / steps;
    v.emplace_back(int(std::lround(r * std::cos(t))), int(std::lround(r * std::sin(t))));
  }
  return v;
}

// Loop removal cuts the small loops where the offsets on the inner side of
// a turn tighter than the pen overtake each other, on either side, and
// keeps the counter of a curl, a hole, on either side.
TEST(Stroke, LoopsCutOnTheInnerSideOfTightTurns) {
  // U-turns of radius 160 with a pen of radius 320: turning right the inner
  // side is the first one walked, turning left the second.
  std::vector<IPOINT> right = Arc(160, M_PI / 2, -M_PI / 2, 10);
  right.insert(right.begin(), IPOINT(-1600, 160));
  right.emplace_back(-1600, -160);
  std::vector<IPOINT> left = Arc(160, -M_PI / 2, M_PI / 2, 10);
  left.insert(left.begin(), IPOINT(-1600, -160));
  left.emplace_back(-1600, 160);
  for (const auto& [what, path] : {std::pair{"right", right}, std::pair{"left", left}}) {
    const STROKE_PATH out = RawStroke(path);
    EXPECT_EQ(Crossings(out), 0) << what;
    EXPECT_EQ(Winding(out, 0, 0), 1) << what;  // the turn's centre is covered
  }

  // Curls: a square loop of side 800 that the path crosses at its corner
  // leaves a counter of side 160 inside the pen's reach, turning left (the
  // counter on the second side) and turning right (on the first). The
  // segments into the caps are not searched, hence the extra points.
  const std::vector<IPOINT> curls[] = {
      {{-3200, 0}, {-1600, 0}, {800, 0}, {800, 800}, {0, 800}, {0, -1600}, {0, -3200}},
      {{-3200, 0}, {-1600, 0}, {800, 0}, {800, -800}, {0, -800}, {0, 1600}, {0, 3200}},
  };
  for (const auto& curl : curls) {
    const STROKE_PATH out = RawStroke(curl);
    const int y = curl[3].y / 2;
    EXPECT_EQ(Winding(out, 400, y), 0) << "counter of the curl at y " << y;
    EXPECT_NE(Winding(out, 400, y / 4), 0) << "body of the curl at y " << y;
    EXPECT_NE(Winding(out, 400, y * 7 / 4), 0) << "body of the curl at y " << y;
  }
}

double DistanceToPolyline(const std::vector<STROKEPOINT>& o, double x, double y) {
  double best = 1e300;
  for (size_t i = 1; i < o.size(); ++i) {
    const double ax = o[i - 1].x, ay = o[i - 1].y, dx = o[i].x - ax, dy = o[i].y - ay;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
  }
  return best;
}

// The painting brush's drawn path: loaded from font-unit points at its scale
// of 2, smoothed with the tolerance it gives at a view scale of 1,
// (2 * 4) squared.
TEST(Stroke, DrawnPathLoadedAndSmoothed) {
  STROKE_PATH p;
  p.scale = 2;
  const std::vector<SPOINT> ends{{-16384, 16383}, {16383, -16384}};
  p.LoadShortPoints(ends.data(), 2);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.points[0].x, -32768);
  EXPECT_EQ(p.points[0].y, 32766);
  EXPECT_EQ(p.points[1].x, 32766);
  EXPECT_EQ(p.points[1].word, 1024);
  p.smoothingTolerance = 64.0;

  // A straight run drawn with a shaking hand, 2 units either way: the
  // smoothed path keeps both ends, stays inside the band, and thins the
  // points to more than 5 path units apart.
  std::vector<SPOINT> shaky;
  for (int i = 0; i <= 100; ++i) shaky.push_back({int16(i * 10), int16((i * 7) % 5 - 2)});
  p.LoadShortPoints(shaky.data(), int(shaky.size()));
  ASSERT_EQ(p.Count(), 101);
  p.Smooth();
  ASSERT_GE(p.Count(), 2);
  EXPECT_LT(p.Count(), 101);
  EXPECT_EQ(p.points.front().x, 0);
  EXPECT_EQ(p.points.front().y, -4);
  EXPECT_EQ(p.points.back().x, 2000);
  EXPECT_EQ(p.points.back().y, 2 * ((100 * 7) % 5 - 2));
  for (size_t i = 0; i < p.points.size(); ++i) {
    EXPECT_EQ(p.points[i].word, 1024);
    EXPECT_LE(std::abs(p.points[i].y), 4) << i;
    if (i > 0 && i + 1 < p.points.size()) {
      const double dx = p.points[i].x - p.points[i - 1].x, dy = p.points[i].y - p.points[i - 1].y;
      EXPECT_GT(dx * dx + dy * dy, 25) << i;
    }
  }

  // Three points of an L with legs of 2000 path units: the legs are filled
  // with points at most 300 apart before fitting, so the smoothed path runs
  // along both legs, within the tolerance's 8 units (plus flattening and
  // rounding) of each filled-in point, not in one bow through the corner.
  const std::vector<SPOINT> ell{{0, 0}, {1000, 0}, {1000, 1000}};
  p.LoadShortPoints(ell.data(), 3);
  p.Smooth();
  EXPECT_EQ(p.points.front().x, 0);
  EXPECT_EQ(p.points.back().y, 2000);
  double worst = 0;
  for (int k = 0; k <= 7; ++k) {
    worst = std::max(worst, DistanceToPolyline(p.points, 2000.0 * k / 7, 0));
    worst = std::max(worst, DistanceToPolyline(p.points, 2000, 2000.0 * k / 7));
  }
  EXPECT_LT(worst, 10.0);

  // One point stays as it is.
  const SPOINT dot{5, 6};
  p.LoadShortPoints(&dot, 1);
  p.Smooth();
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p.points[0].x, 10);
  EXPECT_EQ(p.points[0].y, 12);
}

// Node points are 16-bit: a stroke that would leave the range is not written
// (it would be stored wrapped to the other end); one that reaches its edge is.
TEST(Stroke, StrokesOutsideTheNodeRangeAreRefused) {
  struct CASE {
    int x0, x1, y;
    bool made;
  } cases[] = {
      // The round cap ends 20 units past the line's end; the handles of its
      // fitted curves reach 6 units further, and they are node points too.
      {32600, 32741, 0, true},
      {32600, 32742, 0, false},
      {-32600, -32730, 0, true},
      {-32600, -32760, 0, false},
      {0, 100, 32747, true},  // the flat side 20 above the line, at 32767
      {0, 100, 32748, false},
  };
  PEN_OPTIONS pen;
  for (const CASE& k : cases) {
    CONTOUR c;
    Move(c, k.x0, k.y, true), Line(c, k.x1, k.y);
    std::unique_ptr<CONTOUR> r(ExpandStrokes(&c, 0, 1));
    EXPECT_EQ(r != nullptr, k.made) << k.x0 << ' ' << k.x1 << ' ' << k.y;
    if (r) {
      const BOX b = Box(*r);
      EXPECT_LE(b.xmax, 32767);
      EXPECT_GE(b.xmin, -32768);
      EXPECT_LE(b.ymax, 32767);
      EXPECT_GT(b.xmax - b.xmin, std::abs(k.x1 - k.x0));
    }
  }
}

TEST(Stroke, ContourRules) {
  // A closed contour whose last node is on its start gets no second
  // closing node: the stroke equals that of the implicitly closed one.
  CONTOUR implicit, onStart;
  Move(implicit, 0, 0), Line(implicit, 100, 0), Line(implicit, 100, 100);
  Move(onStart, 0, 0), Line(onStart, 100, 0), Line(onStart, 100, 100), Line(onStart, 0, 0);
  PEN_OPTIONS pen;
  std::unique_ptr<CONTOUR> a = ExpandStrokes(&implicit, 0, 1);
  std::unique_ptr<CONTOUR> b = ExpandStrokes(&onStart, 0, 1);
  EXPECT_EQ(Nodes(*a), Nodes(*b));

  // Selected contours only, unless all.
  CONTOUR two;
  Move(two, 0, 0, true), Line(two, 200, 0);
  Move(two, 0, 300, true), Line(two, 200, 300);
  two.GetNode(3)->header |= nSELECTED;
  std::unique_ptr<CONTOUR> sel = ExpandStrokes(&two, 0, 0);
  std::unique_ptr<CONTOUR> all = ExpandStrokes(&two, 0, 1);
  const std::vector<std::string> s = Nodes(*sel);
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0], "8011 0 0");
  EXPECT_EQ(s[1], "0001 200 0");
  EXPECT_EQ(Text(Box(*sel)), "2: -19 0 219 320");
  EXPECT_EQ(Text(Box(*all)), "2: -19 -20 219 320");
}

// A circular pen of width 40 with round caps along an open polyline whose
// turns stay under 45 degrees covers shapely's buffer(20) of the polyline;
// with flat caps its buffer with flat caps.
TEST(Stroke, CircularPenMatchesBuffer) {
  const std::vector<IPOINT> poly{{0, 0}, {300, 40}, {520, 200}, {700, 260}, {900, 200}, {1100, 300}};
  for (int cap : {kRoundCaps, 0}) {
    CONTOUR c;
    Move(c, poly[0].x, poly[0].y, true);
    for (size_t i = 1; i < poly.size(); ++i) Line(c, poly[i].x, poly[i].y);
    PEN_OPTIONS pen(40, cap, 1, 0);
    std::unique_ptr<CONTOUR> r = ExpandStrokes(&c, 0, 1);
    ASSERT_NE(r, nullptr);
    std::ostringstream prog;
    prog << "from shapely.geometry import LineString, Polygon\n"
         << "from fontTools.misc.bezierTools import calcCubicParameters\n"
         << "line = LineString([";
    for (const IPOINT& p : poly) prog << "(" << p.x << "," << p.y << "),";
    prog << "])\nbuf = line.buffer(20, cap_style=" << (cap ? 1 : 2) << ", resolution=64)\n"
         << "pts = []\n";
    IPOINT cur;
    for (int i = 0; i < r->count; ++i) {
      const NODE* n = r->GetNode(i);
      auto P = [&](int j) { return IPOINT(n->Point(j, 0, 1).x, n->Point(j, 0, 1).y); };
      if (n->Type() == nCURVE) {
        const IPOINT a = P(1), b = P(2), e = P(0);
        prog << "for k in range(1, 33):\n  t = k / 32\n  s = 1 - t\n"
             << "  pts.append((s**3*" << cur.x << "+3*t*s*s*" << a.x << "+3*t*t*s*" << b.x
             << "+t**3*" << e.x << ", s**3*" << cur.y << "+3*t*s*s*" << a.y << "+3*t*t*s*" << b.y
             << "+t**3*" << e.y << "))\n";
        cur = e;
      } else {
        cur = P(0);
        prog << "pts.append((" << cur.x << "," << cur.y << "))\n";
      }
    }
    prog << "ours = Polygon(pts)\n"
         << "print('valid', int(ours.is_valid))\n"
         << "print('diff', ours.symmetric_difference(buf).area / buf.area)\n"
         << "print('mean', ours.symmetric_difference(buf).area / (2 * line.length))\n";
    const testproc::RESULT res = testproc::Python({"-c", prog.str()});
    ASSERT_EQ(res.status, 0) << prog.str();
    std::printf("cap %d: %s", cap, res.out.c_str());
    std::istringstream in(res.out);
    std::map<std::string, double> kv;
    for (std::string k, v; in >> k >> v;) kv[k] = std::stod(v);
    EXPECT_EQ(kv["valid"], 1) << cap;
    // Runs between corners are fitted through the polygon's points only, so
    // along long straight pieces the curves stray a little: the symmetric
    // difference spread along both sides is under 2.5 units on average
    // (measured 2.2).
    EXPECT_LT(kv["mean"], 2.5) << cap;
  }
}

}  // namespace
