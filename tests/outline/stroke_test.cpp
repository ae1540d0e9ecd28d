// Stroke expansion: pens, caps, joins, profiles and the contour rules on
// small outlines, and the stroke of a circular pen compared with
// python3-shapely's buffer of the same polyline.
#include "outline/stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

struct PEN_OPTIONS {
  OPTIONS opts{};
  OPTIONS* saved;
  explicit PEN_OPTIONS(int width = 40, int cap = 3, int join = 1, int body = 0) : saved(g_options) {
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
  CONTOUR* r = ExpandStrokes(&c, 0, all);
  const std::string s = r ? Text(Box(*r)) : "null";
  delete r;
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
      {"a dot is the whole pen", &dot, 3, 1, 0, "1: 80 80 118 119"},
      {"a dot with both caps flat is nothing", &dot, 0, 1, 0, "0: 1073741824 1073741824 -1073741824 -1073741824"},
      {"open line, round caps", &line, 3, 1, 0, "1: -19 -20 219 20"},
      {"open line, flat caps", &line, 0, 1, 0, "1: -2 -20 199 20"},
      {"closed square: two contours", &square, 3, 1, 0, "2: -20 -20 120 120"},
      {"profile 3 ends on the path's end point", &line, 0, 1, 3, "1: -2 -20 200 20"},
      {"profile 5 starts on the path's start point", &line, 0, 1, 5, "1: 0 -20 199 20"},
  };
  for (const CASE& c : cases) EXPECT_EQ(Expand(*c.c, c.cap, c.join, c.body), c.want) << c.what;

  PEN_OPTIONS pen;
  CONTOUR* r = ExpandStrokes(&square, 0, 1);
  // Outer and inner contour run in opposite directions.
  EXPECT_LT(Area(*r, 0) * Area(*r, 1), 0);
  delete r;
}

TEST(Stroke, ProfilesNarrowToAPoint) {
  CONTOUR line;
  Move(line, 0, 0, true), Line(line, 200, 0);
  for (int body : {3, 5}) {
    PEN_OPTIONS pen(40, 0, 1, body);
    CONTOUR* r = ExpandStrokes(&line, 0, 1);
    ASSERT_NE(r, nullptr);
    bool touches = false;
    const int x = body == 3 ? 200 : 0;
    for (int i = 0; i < r->count; ++i) {
      const SPOINT& p = r->GetNode(i)->Point(0, 0, 1);
      touches = touches || (std::abs(p.x - x) <= 1 && std::abs(p.y) <= 1);
    }
    EXPECT_TRUE(touches) << body;
    delete r;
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

TEST(Stroke, ContourRules) {
  // A closed contour whose last node is on its start gets no second
  // closing node: the stroke equals that of the implicitly closed one.
  CONTOUR implicit, onStart;
  Move(implicit, 0, 0), Line(implicit, 100, 0), Line(implicit, 100, 100);
  Move(onStart, 0, 0), Line(onStart, 100, 0), Line(onStart, 100, 100), Line(onStart, 0, 0);
  PEN_OPTIONS pen;
  CONTOUR* a = ExpandStrokes(&implicit, 0, 1);
  CONTOUR* b = ExpandStrokes(&onStart, 0, 1);
  EXPECT_EQ(Nodes(*a), Nodes(*b));
  delete a;
  delete b;

  // Selected contours only, unless all.
  CONTOUR two;
  Move(two, 0, 0, true), Line(two, 200, 0);
  Move(two, 0, 300, true), Line(two, 200, 300);
  two.GetNode(3)->header |= nSELECTED;
  CONTOUR* sel = ExpandStrokes(&two, 0, 0);
  CONTOUR* all = ExpandStrokes(&two, 0, 1);
  const std::vector<std::string> s = Nodes(*sel);
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0], "8011 0 0");
  EXPECT_EQ(s[1], "0001 200 0");
  EXPECT_EQ(Text(Box(*sel)), "2: -19 0 219 320");
  EXPECT_EQ(Text(Box(*all)), "2: -19 -20 219 320");
  delete sel;
  delete all;
}

// A circular pen of width 40 with round caps along an open polyline whose
// turns stay under 45 degrees covers shapely's buffer(20) of the polyline;
// with flat caps its buffer with flat caps.
TEST(Stroke, CircularPenMatchesBuffer) {
  const std::vector<IPOINT> poly{{0, 0}, {300, 40}, {520, 200}, {700, 260}, {900, 200}, {1100, 300}};
  for (int cap : {3, 0}) {
    CONTOUR c;
    Move(c, poly[0].x, poly[0].y, true);
    for (size_t i = 1; i < poly.size(); ++i) Line(c, poly[i].x, poly[i].y);
    PEN_OPTIONS pen(40, cap, 1, 0);
    CONTOUR* r = ExpandStrokes(&c, 0, 1);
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
    delete r;
  }
}

}  // namespace
