#include "outline/envelope.h"

#include <cmath>

#include "model/curvefit.h"

namespace {

IPOINT Round(const DPOINT& p) { return IPOINT(RoundInt(p.x), RoundInt(p.y)); }

// Curves are sampled until the samples come nearer than this (squared).
constexpr int64 kSampleDistance2 = 100;
constexpr int kSamples = 64;

}  // namespace

void InitEnvelope(int x0, int y0, int x1, int y1, IPOINT* p) {
  const int w = x1 - x0, h = y1 - y0;
  const int xs[7] = {x0, x0 + w / 6, x0 + w / 3, x0 + w / 2, x1 - w / 3, x1 - w / 6, x1};
  const int ys[5] = {y1 - h / 6, y1 - h / 3, y1 - h / 2, y0 + h / 3, y0 + h / 6};
  for (int i = 0; i < 7; ++i) {
    p[i] = IPOINT(xs[i], y1);
    p[12 + i] = IPOINT(xs[6 - i], y0);
  }
  for (int i = 0; i < 5; ++i) {
    p[7 + i] = IPOINT(x1, ys[i]);
    p[19 + i] = IPOINT(x0, ys[4 - i]);
  }
}

void EnvelopeToCurves(CURVE* curves, const IPOINT* p) {
  for (int i = 0; i < kEnvelopeCurves; ++i)
    curves[i].Set(p[3 * i], p[3 * i + 1], p[3 * i + 2], p[(3 * i + 3) % kEnvelopePoints]);
}

void WARP_BASE::Begin() {
  points.clear();
  points.reserve(2048);
  segmentStarts.clear();
  segmentStarts.reserve(1024);
  contours.clear();
  mapped.clear();
}

void WARP_BASE::MoveTo(const IPOINT* point, int openFlag) {
  current = contourStart = *point;
  open = openFlag;
  contours.push_back({int(segmentStarts.size()), *point, openFlag});
}

void WARP_BASE::AddSegmentPoints(const std::vector<IPOINT>& run) {
  segmentStarts.push_back(int(points.size()));
  points.insert(points.end(), run.begin(), run.end());
}

void WARP_BASE::CurveTo(const CURVE* c) {
  std::vector<IPOINT> run;
  run.push_back(c->p0);
  IPOINT last = c->p0;
  for (int i = 1; i <= kSamples - 2; ++i) {
    IPOINT s = Round(c->PointAt(double(i) / kSamples));
    int64 dx = s.x - last.x, dy = s.y - last.y;
    if (dx * dx + dy * dy > kSampleDistance2) {
      run.push_back(s);
      last = s;
    }
  }
  run.push_back(c->p3);
  AddSegmentPoints(run);
  current = c->p3;
}

void WARP_BASE::Segment(const VECTOR* v) {
  IPOINT p(v->x0, v->y0), q(v->x1, v->y1);
  IPOINT d(RoundInt((q.x - p.x) * 0.33333), RoundInt((q.y - p.y) * 0.33333));
  CURVE c(p, IPOINT(p.x + d.x, p.y + d.y), IPOINT(q.x - d.x, q.y - d.y), q);
  CurveTo(&c);
}

void WARP_BASE::LineTo(const IPOINT* point) {
  VECTOR v(current.x, current.y, point->x, point->y);
  Segment(&v);
}

void WARP_BASE::EndContour() {
  if (!(open & 0x8000) && (current.x != contourStart.x || current.y != contourStart.y))
    LineTo(&contourStart);
}

int WARP_BASE::End() {
  mapped.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) mapped[i] = MapPoint(points[i]);
  segmentStarts.push_back(int(points.size()));
  const int segments = int(segmentStarts.size()) - 1;
  next->Begin();
  // Each contour keeps its own start and open flag, also one without any
  // segment (a lone move).
  for (size_t c = 0; c < contours.size(); ++c) {
    const int first = contours[c].firstSegment;
    const int last = c + 1 < contours.size() ? contours[c + 1].firstSegment : segments;
    IPOINT start = first < last ? Round(mapped[segmentStarts[first]])
                                : Round(MapPoint(contours[c].start));
    if (c > 0) next->EndContour();
    next->MoveTo(&start, contours[c].open);
    for (int j = first; j < last; ++j) FitRange(segmentStarts[j], segmentStarts[j + 1]);
  }
  next->EndContour();
  return next->End();
}

void WARP_BASE::FitRange(int start, int end) {
  if (start >= end) return;
  if (end - start == 1) {
    IPOINT p = Round(mapped[start]);
    next->LineTo(&p);
    return;
  }
  ACCURATE_PATH path;
  path.StartPoints(mapped[start]);
  for (int i = start + 1; i < end; ++i) path.AddPoint(mapped[i]);
  CURVE c = path.FitPoints(nullptr, nullptr);
  if (9.0 * path.length >= path.pathError) {
    next->CurveTo(&c);
    return;
  }
  // The halves share the middle point, so that the second one starts where
  // the first one ends.
  const int m = (start + end) / 2;
  FitRange(start, m + 1);
  FitRange(m, end);
}

DPOINT WARP_ENVELOPE::MapPoint(const IPOINT& p) const {
  const double x = p.x, y = p.y;
  if (x < x0 || x > x1 || y < y0 || y > y1) return DPOINT(x, y);
  const int mx = RoundInt((double(x0) + x1) * 0.5), my = RoundInt((double(y0) + y1) * 0.5);
  const int hx = mx - x0, hy = my - y0;
  // A rectangle less than two units across has no halves to blend.
  if (hx == 0 || hy == 0) return DPOINT(x, y);
  double u, v;
  int top, bottom, left, right;
  if (x < mx) {
    u = (x - x0) / hx, top = 0, bottom = 5;
  } else {
    u = (x - mx) / hx, top = 1, bottom = 4;
  }
  if (y < my) {
    v = (y - y0) / hy, left = 6, right = 3;
  } else {
    v = (y - my) / hy, left = 7, right = 2;
  }
  const IPOINT T = Round(curves[top].PointAt(u)), B = Round(curves[bottom].PointAt(1 - u));
  const IPOINT L = Round(curves[left].PointAt(v)), R = Round(curves[right].PointAt(1 - v));
  const double nx = (x - x0) / (double(x1) - x0), ny = (y - y0) / (double(y1) - y0);
  // The blend of the four sides counts each corner twice; the blend of the
  // corners takes it out once, so that the rectangle's corners go exactly to
  // the envelope's (for the undistorted envelope it is P itself).
  const IPOINT& tl = curves[0].p0;
  const IPOINT& tr = curves[2].p0;
  const IPOINT& br = curves[4].p0;
  const IPOINT& bl = curves[6].p0;
  const double cx = (1 - nx) * (1 - ny) * bl.x + nx * (1 - ny) * br.x + (1 - nx) * ny * tl.x +
                    nx * ny * tr.x;
  const double cy = (1 - nx) * (1 - ny) * bl.y + nx * (1 - ny) * br.y + (1 - nx) * ny * tl.y +
                    nx * ny * tr.y;
  return DPOINT(L.x + nx * (R.x - L.x) + B.x + ny * (T.x - B.x) - cx,
                L.y + nx * (R.y - L.y) + B.y + ny * (T.y - B.y) - cy);
}
