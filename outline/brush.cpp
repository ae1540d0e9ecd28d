#include "outline/brush.h"

#include <cmath>

#include "model/contour.h"
#include "model/segments.h"
#include "outline/approx.h"

namespace {
int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }
IPOINT Plus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x + b.x, a.y + b.y); }
IPOINT Minus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x - b.x, a.y - b.y); }
int64 Cross(const IPOINT& a, const IPOINT& b) { return int64(a.x) * b.y - int64(a.y) * b.x; }
}  // namespace

int BASE_BRUSH::Begin(const IPOINT& p, int value) {
  points.clear();
  measures.clear();
  points.push_back(p);
  measures.emplace_back(0, value);
  return int(measures.size());
}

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
  const IPOINT back(-2 * n.x, -2 * n.y);
  p = Plus(pt(path.count - 1, 0), back);
  it->LineTo(&p);
  for (int i = path.count - 1; i >= 1; --i) {
    if (path.GetNode(i)->Type() == nCURVE) {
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
  const IPOINT d(Round(nib.x * 100), Round(nib.y * 100));
  bool side = Cross(d, Minus(points[1], points[0])) < 0;
  int cut = 0, prev = 0;
  for (int i = 1; i < n; ++i) {
    if (points[size_t(i)].x == points[size_t(prev)].x && points[size_t(i)].y == points[size_t(prev)].y)
      continue;
    const bool s = Cross(d, Minus(points[size_t(i)], points[size_t(prev)])) < 0;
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
