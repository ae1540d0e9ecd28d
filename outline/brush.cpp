/*
 * Turns a path gathered as points, with a value at each, into closed outlines sent to a
 * CONTOUR_ITERATOR. Begin must come first, because AddPoint measures from the last stored point;
 * Finish then reads points and measures side by side. The flat brush cuts the path where it
 * crosses to the other side of the nib and draws one contour per run. The round brush walks the
 * path forward and then backward along its right-hand side and joins both walks with caps. During
 * a walk, side, end_, dir_, current_ and width_ carry state from step to step.
 */
#include "outline/brush.h"

#include <cmath>

#include "model/contour.h"
#include "model/segments.h"
#include "outline/approx.h"
#include "outline/filters.h"
#include "outline/parallel.h"

namespace {
// Halves go down, also below zero: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }
IPOINT Plus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x + b.x, a.y + b.y); }
IPOINT Minus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x - b.x, a.y - b.y); }
// The products are taken in 64 bits, so large coordinates don't overflow an int.
int64 Cross(const IPOINT& a, const IPOINT& b) { return int64(a.x) * b.y - int64(a.y) * b.x; }
}  // namespace

int BASE_BRUSH::Begin(const IPOINT& p, int value) {
  points.clear();
  measures.clear();
  points.push_back(p);
  measures.emplace_back(0, value);
  return int(measures.size());
}

// The step is computed before push_back, which may reallocate points and leave q dangling.
// Distances are sums of rounded steps, so (0,0), (3,4), (3,10) are stored at 0, 5 and 11.
int BASE_BRUSH::AddPoint(const IPOINT& p, int value) {
  const IPOINT& q = points.back();
  const int step = Round(std::hypot(double(p.x) - q.x, double(p.y) - q.y));
  const int last = measures.empty() ? 0 : measures.back().first;
  points.push_back(p);
  measures.emplace_back(last + step, value);
  return int(measures.size());
}

IPOINT FLAT_BRUSH::Nib(int value) const { return IPOINT(Round(value * nib.x), Round(value * nib.y)); }

void FLAT_BRUSH::NibEnds(int value, const IPOINT& p, IPOINT* plus, IPOINT* minus, bool negate) const {
  IPOINT n = Nib(value);
  if (negate) n = IPOINT(-n.x, -n.y);
  *plus = Plus(p, n);
  *minus = Minus(p, n);
}

// With side set the nib is reversed, so runs on either side of the nib direction wind the same way
// for positive values. Polygon mode follows the value at every point; the fitted form takes the
// value at first for the whole run.
void FLAT_BRUSH::StrokePiece(CONTOUR_ITERATOR* it, int first, int last, bool side) const {
  if (last <= first) return;
  auto nibAt = [&](int k) {
    const IPOINT n = Nib(measures[size_t(k)].second);
    return side ? IPOINT(-n.x, -n.y) : n;
  };
  if (polygon) {
    IPOINT p = Plus(points[size_t(first)], nibAt(first));
    it->MoveTo(&p, 0);
    for (int k = first + 1; k <= last; ++k) {
      p = Plus(points[size_t(k)], nibAt(k));
      it->LineTo(&p);
    }
    for (int k = last; k >= first; --k) {
      p = Minus(points[size_t(k)], nibAt(k));
      it->LineTo(&p);
    }
    it->EndContour();
    return;
  }
  // The run fitted once, moved by +nib; the -nib side is the same path
  // moved back by two nibs and walked backward.
  const IPOINT n = nibAt(first);
  CONTOUR path(1);
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  for (int k = first; k <= last; ++k) {
    node->header = k == first ? nMOVE : nLINE;
    node->Point(0, 0, 1) = SPOINT(int16(points[size_t(k)].x), int16(points[size_t(k)].y));
    path.AppendNodeRecord(node);
  }
  const SPOINT offset(int16(n.x), int16(n.y));
  ApproximateRun(&path, 0, &offset, 0, path.count - 1, nullptr, nullptr, 20.0);
  // The start node gets the nib added here, because the code below reads all nodes of path as
  // lying on the +nib side.
  SPOINT& s0 = path.GetNode(0)->Point(0, 0, 1);
  s0 = SPOINT(int16(s0.x + n.x), int16(s0.y + n.y));
  auto pt = [&](int i, int j) {
    const SPOINT& s = path.GetNode(i)->Point(j, 0, 1);
    return IPOINT(s.x, s.y);
  };
  IPOINT p = pt(0, 0);
  it->MoveTo(&p, 0);
  for (int i = 1; i < path.count; ++i) {
    if (path.GetNode(i)->Type() == nCURVE) {
      const CURVE c(pt(i - 1, 0), pt(i, 1), pt(i, 2), pt(i, 0));
      it->CurveTo(&c);
    } else {
      p = pt(i, 0);
      it->LineTo(&p);
    }
  }
  // With a nib of (10,0) the path lies at p + (10,0), and adding (-20,0) lands on p - (10,0), the
  // opposite edge.
  const IPOINT back(-2 * n.x, -2 * n.y);
  p = Plus(pt(path.count - 1, 0), back);
  it->LineTo(&p);
  for (int i = path.count - 1; i >= 1; --i) {
    if (path.GetNode(i)->Type() == nCURVE) {
      // Walked backward, a curve starts at its own end point and its two handles trade places; it
      // ends at the point of the node before.
      const CURVE c(Plus(pt(i, 0), back), Plus(pt(i, 2), back), Plus(pt(i, 1), back),
                    Plus(pt(i - 1, 0), back));
      it->CurveTo(&c);
    } else {
      p = Plus(pt(i - 1, 0), back);
      it->LineTo(&p);
    }
  }
  it->EndContour();
}

// A single point draws nothing. Two points give one quadrilateral that takes the value at both
// ends, so it can taper.
int FLAT_BRUSH::Finish(CONTOUR_ITERATOR* it) {
  const int n = int(points.size());
  if (n <= 1) return 0;
  if (n == 2) {
    IPOINT a, b, c, d;
    NibEnds(measures[0].second, points[0], &a, &b, false);
    NibEnds(measures[1].second, points[1], &c, &d, false);
    it->MoveTo(&b, 0);
    it->LineTo(&d);
    it->LineTo(&c);
    it->LineTo(&a);
    it->EndContour();
    return 1;
  }
  // The unit nib is scaled by 100 before rounding, so the integer cross product keeps two decimals
  // of its direction.
  const IPOINT d(Round(nib.x * 100), Round(nib.y * 100));
  bool side = Cross(d, Minus(points[1], points[0])) < 0;
  int cut = 0, prev = 0;
  for (int i = 1; i < n; ++i) {
    // A repeated point has no direction, and its zero cross product would read as a change of
    // side; prev stays on the last distinct point.
    if (points[size_t(i)].x == points[size_t(prev)].x && points[size_t(i)].y == points[size_t(prev)].y)
      continue;
    const bool s = Cross(d, Minus(points[size_t(i)], points[size_t(prev)])) < 0;
    // With a nib of (1,0), the path (0,0), (0,50), (50,0) gives cross products 5000 and -5000, so
    // it is cut into points 0 to 1 and 1 to 2. Both pieces include the turning point, so they meet
    // there.
    if (s != side) {
      StrokePiece(it, cut, i - 1, side);
      cut = i - 1;
      side = !side;
    }
    prev = i;
  }
  if (cut != n - 1) StrokePiece(it, cut, n - 1, side);
  return 1;
}

// ---- Round brush ----

namespace {
DPOINT UnitOf(const IPOINT& a, const IPOINT& b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l = std::hypot(dx, dy);
  return l == 0.0 ? DPOINT() : DPOINT(dx / l, dy / l);
}
IPOINT Along(const IPOINT& p, const DPOINT& d, double k) {
  return IPOINT(p.x + Round(k * d.x), p.y + Round(k * d.y));
}
}  // namespace

// For A (0,0), B (100,0) and widths 10 and 20 the offsets are (0,-10) and (100,-20). The direction
// then leans to about (0.995,-0.1), which puts other at (102,20).
void ROUND_BRUSH::SegmentOffsets(const IPOINT& a, const IPOINT& b, int wa, int wb, IPOINT* a2,
                                 IPOINT* b2, DPOINT* dir, IPOINT* other) const {
  const DPOINT u = UnitOf(a, b);
  *a2 = IPOINT(a.x + Round(wa * u.y), a.y - Round(wa * u.x));
  *b2 = IPOINT(b.x + Round(wb * u.y), b.y - Round(wb * u.x));
  // Taken again along the offset, which leans when the widths differ.
  const DPOINT v = (a2->x == b2->x && a2->y == b2->y) ? u : UnitOf(*a2, *b2);
  if (dir) *dir = v;
  if (other) *other = IPOINT(b.x - Round(wb * v.y), b.y + Round(wb * v.x));
}

// Sets up the state StepSide works from. The offset end is held in end_ and not yet added to side,
// because the next corner may replace it.
void ROUND_BRUSH::StartSide(const IPOINT& p0, const IPOINT& p1, int w0, int w1) {
  IPOINT s;
  SegmentOffsets(p0, p1, w0, w1, &s, &end_, &dir_, nullptr);
  side.clear();
  side.push_back(s);
  first_ = s;
  current_ = p1;
  width_ = w1;
}

// Fits the gathered points as one smooth run, so a sharp corner survives only if the side is
// flushed there. Fewer than two points send nothing, but side is emptied all the same.
void ROUND_BRUSH::FlushSide(CONTOUR_ITERATOR* it) {
  if (side.size() >= 2) {
    CURVE_APPROXIMATOR a(it);
    a.tolerance = 8.0;
    a.Start(side[0], nullptr, nullptr);
    for (size_t i = 1; i < side.size(); ++i) a.AddPoint(side[i], i + 1 == side.size());
  }
  side.clear();
}

void ROUND_BRUSH::EndSide(CONTOUR_ITERATOR* it) {
  side.push_back(end_);
  FlushSide(it);
}

// Handles the corner at current_ between the previous offset segment and the one to n, then makes
// n the current point. StartSide must have run first.
void ROUND_BRUSH::StepSide(const IPOINT& n, int w, CONTOUR_ITERATOR* it, bool last) {
  const double dx = double(n.x) - current_.x, dy = double(n.y) - current_.y;
  // Points within about 2.8 units are dropped along with their width, as their direction is mostly
  // rounding noise. The last one is kept so that the side reaches the end of the path.
  if (dx * dx + dy * dy <= 8 && !last) return;
  IPOINT s, e;
  DPOINT tn;
  SegmentOffsets(current_, n, width_, w, &s, &e, &tn, nullptr);
  const DPOINT tp = dir_;
  // U is the cosine and V the sine of the turn. V above zero is a left turn, where this right-hand
  // side is the outer one and a gap opens between the offsets.
  const double U = tp.x * tn.x + tp.y * tn.y, V = tp.x * tn.y - tp.y * tn.x;
  const int c = width_;
  IPOINT x;
  // A forward turn below about 53 degrees counts as part of a smooth run: its corner is gathered
  // for the later fit, and no join is drawn.
  if (!polygon && U > 0 && std::fabs(V) < 0.8) {
    if (!PARALLEL::IntersectLines(tp, tn, end_, e, &x)) x = end_;
    side.push_back(x);
  } else if (V >= 0) {
    if (join == 1) {
      side.push_back(end_);
      FlushSide(it);
      // The handles grow with the turn: for a width of 100 they are about 55 at a right angle and
      // 110 at a full reversal.
      const double k = (1 - U) * c * 0.55197;
      const CURVE arc(end_, Along(end_, tp, k), Along(s, tn, -k), s);
      it->CurveTo(&arc);
      side.push_back(s);
    } else if ((U > 0 || (join == 3 && V > 0.5)) && PARALLEL::IntersectLines(tp, tn, end_, s, &x)) {
      side.push_back(x);
      FlushSide(it);
      side.push_back(x);
    } else {
      // Both offsets are lengthened by V times the width and linked by a straight edge. At a right
      // angle that is the full width; at a full reversal it is nothing.
      const double k = V * c;
      const IPOINT e2 = Along(end_, tp, k), s2 = Along(s, tn, -k);
      side.push_back(e2);
      FlushSide(it);
      it->LineTo(&s2);
      side.push_back(s2);
    }
  } else if (-V >= 0.7 && PARALLEL::IntersectLines(tp, tn, end_, s, &x)) {
    side.push_back(x);
    FlushSide(it);
    side.push_back(x);
  } else {
    side.push_back(end_);
    FlushSide(it);
    it->LineTo(&s);
    side.push_back(s);
  }
  current_ = n;
  width_ = w;
  end_ = e;
  dir_ = tn;
}

// Distances must ascend. Outside the table the nearest end value holds, and inside it t[lo] stays
// at or before d and t[hi] after it. Between {0,10} and {100,20}, distance 35 gives 13, as the
// division drops the fraction.
int ROUND_BRUSH::WidthAtDistance(const std::vector<std::pair<int, int>>& t, int d) {
  if (t.empty()) return 0;
  if (d <= t.front().first) return t.front().second;
  if (d >= t.back().first) return t.back().second;
  size_t lo = 0, hi = t.size() - 1;
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (t[mid].first <= d) lo = mid;
    else hi = mid;
  }
  const int da = t[lo].first, db = t[hi].first, va = t[lo].second, vb = t[hi].second;
  return db == da ? va : va + (vb - va) * (d - da) / (db - da);
}

int ROUND_BRUSH::Segment(CONTOUR_ITERATOR* it, const IPOINT& p0, const IPOINT& p1, int w0, int w1) {
  const int h = (w0 + w1) / 2;
  IPOINT a, b, l1;
  DPOINT u;
  SegmentOffsets(p0, p1, h, h, &a, &b, &u, &l1);
  const IPOINT l0(p0.x - Round(h * u.y), p0.y + Round(h * u.x));
  const double k = Round(h * 1.379925);
  it->MoveTo(&a, 0);
  it->LineTo(&b);
  if (caps & 2) {
    const CURVE c(b, Along(b, u, k), Along(l1, u, k), l1);
    it->CurveTo(&c);
  } else {
    it->LineTo(&l1);
  }
  it->LineTo(&l0);
  if (caps & 1) {
    const CURVE c(l0, Along(l0, u, -k), Along(a, u, -k), a);
    it->CurveTo(&c);
  }
  it->EndContour();
  return 1;
}

int ROUND_BRUSH::Finish(CONTOUR_ITERATOR* it) {
  const int n = int(points.size());
  if (n == 0) return 0;
  // A single point becomes a closed dot when both caps are round, and otherwise draws nothing.
  if (n == 1) {
    if ((caps & 3) != 3) return 0;
    const IPOINT p = points[0];
    const int w = measures[0].second, h = Round(w * 1.379925);
    const IPOINT r(p.x + w, p.y), l(p.x - w, p.y);
    it->MoveTo(&r, 0);
    const CURVE top(r, IPOINT(r.x, r.y + h), IPOINT(l.x, l.y + h), l);
    const CURVE bottom(l, IPOINT(l.x, l.y - h), IPOINT(r.x, r.y - h), r);
    it->CurveTo(&top);
    it->CurveTo(&bottom);
    it->EndContour();
    return 1;
  }
  if (n == 2) return Segment(it, points[0], points[1], measures[0].second, measures[1].second);
  std::vector<IPOINT> p = points;
  std::vector<int> w;
  if (!polygon) {
    // Smoothed path and smoothed width table, both through the same
    // approximation and flattening.
    auto smooth = [](const std::vector<IPOINT>& in) {
      EXARRAY<IPOINT> flat;
      RENDER_ITERATOR render(&flat);
      render.steps = 10;
      CURVE_APPROXIMATOR a(&render);
      a.tolerance = 10.0;
      a.Start(in[0], nullptr, nullptr);
      for (size_t i = 1; i < in.size(); ++i) a.AddPoint(in[i], i + 1 == in.size());
      std::vector<IPOINT> out{in[0]};
      for (int i = 0; i < flat.count; ++i) out.push_back(flat.items[i]);
      return out;
    };
    p = smooth(points);
    // The widths are smoothed as if they were a path, with distance as x and value as y.
    std::vector<IPOINT> m;
    for (const auto& [d, v] : measures) m.emplace_back(d, v);
    std::vector<std::pair<int, int>> table;
    for (const IPOINT& q : smooth(m)) table.emplace_back(q.x, q.y);
    int d = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      // Distance is measured again along the smoothed path, whose length can differ from the drawn
      // one; WidthAtDistance holds the last value past the table's end.
      if (i > 0) d += Round(std::hypot(double(p[i].x) - p[i - 1].x, double(p[i].y) - p[i - 1].y));
      w.push_back(WidthAtDistance(table, d));
    }
  } else {
    for (const auto& m : measures) w.push_back(m.second);
  }
  const int count = int(p.size());
  if (count < 3) return Segment(it, p.front(), p.back(), w.front(), w.back());
  StartSide(p[0], p[1], w[0], w[1]);
  // Kept aside because the second StartSide overwrites first_, and the start cap has to close on
  // this point. e1 and t1 below are saved from end_ and dir_ for the same reason.
  const IPOINT start = first_;
  it->MoveTo(&start, 0);
  for (int i = 2; i < count; ++i) StepSide(p[size_t(i)], w[size_t(i)], it, i == count - 1);
  EndSide(it);
  const IPOINT e1 = end_;
  const DPOINT t1 = dir_;
  // The return walk has the path's left side on its right, so the same code builds the other edge.
  // StartSide uses up the last two points, hence the loop from count - 3.
  StartSide(p[size_t(count - 1)], p[size_t(count - 2)], w[size_t(count - 1)], w[size_t(count - 2)]);
  if (caps & 2) {
    const double h = 1.379925 * w[size_t(count - 2)];
    const CURVE c(e1, Along(e1, t1, h), Along(first_, t1, h), first_);
    it->CurveTo(&c);
  } else {
    it->LineTo(&first_);
  }
  for (int i = count - 3; i >= 0; --i) StepSide(p[size_t(i)], w[size_t(i)], it, i == 0);
  EndSide(it);
  if (caps & 1) {
    const double h = 1.379925 * w[0];
    const CURVE c(end_, Along(end_, dir_, h), Along(start, dir_, h), start);
    it->CurveTo(&c);
  }
  it->EndContour();
  return 1;
}
