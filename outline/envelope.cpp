#include "outline/envelope.h"

#include <algorithm>
#include <cmath>


namespace {

IPOINT Round(const DPOINT& p) { return IPOINT(RoundInt(p.x), RoundInt(p.y)); }

DPOINT Bezier(const DPOINT* q, double t) {
  const double s = 1 - t;
  const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
  return DPOINT(b0 * q[0].x + b1 * q[1].x + b2 * q[2].x + b3 * q[3].x,
                b0 * q[0].y + b1 * q[1].y + b2 * q[2].y + b3 * q[3].y);
}

DPOINT Mid(const DPOINT& a, const DPOINT& b) { return DPOINT((a.x + b.x) * 0.5, (a.y + b.y) * 0.5); }

// The image of a segment is sampled at t = k / kSamples.
constexpr int kSamples = 16;
// A fit may stray this far (squared) from the image's samples; a line whose
// image strays no farther than half a unit from its chord stays a line.
constexpr double kFitError2 = 1.0;
constexpr double kLineError2 = 0.25;
// Halvings of one segment at most (a warp that tears the outline, at the
// rectangle's edge, is followed no further).
constexpr int kMaxDepth = 6;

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
  pieces.clear();
  pieces.reserve(1024);
  contours.clear();
}

void WARP_BASE::MoveTo(const IPOINT* point, int openFlag) {
  current = contourStart = *point;
  open = openFlag;
  contours.push_back({int(pieces.size()), *point, openFlag});
}

void WARP_BASE::CurveTo(const CURVE* c) {
  pieces.push_back({{DPOINT::FromIPOINT(c->p0), DPOINT::FromIPOINT(c->p1),
                     DPOINT::FromIPOINT(c->p2), DPOINT::FromIPOINT(c->p3)},
                    false});
  current = c->p3;
}

void WARP_BASE::Segment(const VECTOR* v) {
  const DPOINT p(v->x0, v->y0), q(v->x1, v->y1);
  const DPOINT d((q.x - p.x) / 3, (q.y - p.y) / 3);
  pieces.push_back({{p, DPOINT(p.x + d.x, p.y + d.y), DPOINT(q.x - d.x, q.y - d.y), q}, true});
  current = IPOINT(v->x1, v->y1);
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
  const int segments = int(pieces.size());
  next->Begin();
  // Each contour keeps its own start and open flag, also one without any
  // segment (a lone move).
  for (size_t c = 0; c < contours.size(); ++c) {
    const int first = contours[c].firstSegment;
    const int last = c + 1 < contours.size() ? contours[c + 1].firstSegment : segments;
    IPOINT start = first < last ? Round(MapPoint(pieces[first].p[0]))
                                : Round(MapPoint(contours[c].start));
    if (c > 0) next->EndContour();
    next->MoveTo(&start, contours[c].open);
    for (int j = first; j < last; ++j) FitPiece(pieces[j].p, pieces[j].line, 0);
  }
  next->EndContour();
  return next->End();
}

void WARP_BASE::FitPiece(const DPOINT* q, bool line, int depth) {
  const DPOINT a = MapPoint(q[0]), d = MapPoint(q[3]);
  DPOINT s[kSamples + 1];
  for (int k = 1; k < kSamples; ++k) s[k] = MapPoint(Bezier(q, double(k) / kSamples));
  const bool last = depth >= kMaxDepth;
  if (line) {
    // Straight when every sample lies near the chord.
    const double cx = d.x - a.x, cy = d.y - a.y, c2 = cx * cx + cy * cy;
    double worst = 0;
    for (int k = 1; k < kSamples; ++k) {
      const double px = s[k].x - a.x, py = s[k].y - a.y;
      const double along = c2 > 0 ? std::clamp((px * cx + py * cy) / c2, 0.0, 1.0) : 0.0;
      const double ex = px - along * cx, ey = py - along * cy;
      worst = std::max(worst, ex * ex + ey * ey);
    }
    if (worst <= kLineError2) {
      IPOINT e = Round(d);
      next->LineTo(&e);
      return;
    }
  }
  // Least squares for the inner control points, the samples at their own
  // parameters: the image of a cubic under an affine map (the identity
  // among them) comes back exactly.
  double m11 = 0, m12 = 0, m22 = 0, r1x = 0, r1y = 0, r2x = 0, r2y = 0;
  double b[kSamples + 1][4];
  for (int k = 1; k < kSamples; ++k) {
    const double t = double(k) / kSamples, u = 1 - t;
    b[k][0] = u * u * u, b[k][1] = 3 * u * u * t, b[k][2] = 3 * u * t * t, b[k][3] = t * t * t;
    const double rx = s[k].x - b[k][0] * a.x - b[k][3] * d.x;
    const double ry = s[k].y - b[k][0] * a.y - b[k][3] * d.y;
    m11 += b[k][1] * b[k][1], m12 += b[k][1] * b[k][2], m22 += b[k][2] * b[k][2];
    r1x += b[k][1] * rx, r1y += b[k][1] * ry, r2x += b[k][2] * rx, r2y += b[k][2] * ry;
  }
  const double det = m11 * m22 - m12 * m12;
  const DPOINT c1((r1x * m22 - r2x * m12) / det, (r1y * m22 - r2y * m12) / det);
  const DPOINT c2((r2x * m11 - r1x * m12) / det, (r2y * m11 - r1y * m12) / det);
  double worst = 0;
  for (int k = 1; k < kSamples && !last; ++k) {
    const double fx = b[k][0] * a.x + b[k][1] * c1.x + b[k][2] * c2.x + b[k][3] * d.x;
    const double fy = b[k][0] * a.y + b[k][1] * c1.y + b[k][2] * c2.y + b[k][3] * d.y;
    worst = std::max(worst, (fx - s[k].x) * (fx - s[k].x) + (fy - s[k].y) * (fy - s[k].y));
  }
  if (last || worst <= kFitError2) {
    CURVE c(Round(a), Round(c1), Round(c2), Round(d));
    next->CurveTo(&c);
    return;
  }
  // Halved at t = 1/2; the halves share the exact middle point.
  const DPOINT p01 = Mid(q[0], q[1]), p12 = Mid(q[1], q[2]), p23 = Mid(q[2], q[3]);
  const DPOINT p012 = Mid(p01, p12), p123 = Mid(p12, p23), mid = Mid(p012, p123);
  const DPOINT left[4] = {q[0], p01, p012, mid}, right[4] = {mid, p123, p23, q[3]};
  FitPiece(left, line, depth + 1);
  FitPiece(right, line, depth + 1);
}

DPOINT WARP_ENVELOPE::MapPoint(const DPOINT& p) const {
  const double x = p.x, y = p.y;
  if (x < x0 || x > x1 || y < y0 || y > y1) return p;
  const int mx = RoundInt((double(x0) + x1) * 0.5), my = RoundInt((double(y0) + y1) * 0.5);
  // A rectangle less than two units across has no halves to blend.
  if (mx == x0 || my == y0) return p;
  const DPOINT bent = Blend(curves, x, y), rest = Blend(frame, x, y);
  return DPOINT(x + bent.x - rest.x, y + bent.y - rest.y);
}

DPOINT WARP_ENVELOPE::Blend(const CURVE* c, double x, double y) const {
  const int mx = RoundInt((double(x0) + x1) * 0.5), my = RoundInt((double(y0) + y1) * 0.5);
  const int hx = mx - x0, hy = my - y0;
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
  const DPOINT T = c[top].PointAt(u), B = c[bottom].PointAt(1 - u);
  const DPOINT L = c[left].PointAt(v), R = c[right].PointAt(1 - v);
  const double nx = (x - x0) / (double(x1) - x0), ny = (y - y0) / (double(y1) - y0);
  // The blend of the four sides counts each corner twice; the blend of the
  // corners takes it out once, so that the rectangle's corners go exactly to
  // the envelope's.
  const IPOINT& tl = c[0].p0;
  const IPOINT& tr = c[2].p0;
  const IPOINT& br = c[4].p0;
  const IPOINT& bl = c[6].p0;
  const double cx = (1 - nx) * (1 - ny) * bl.x + nx * (1 - ny) * br.x + (1 - nx) * ny * tl.x +
                    nx * ny * tr.x;
  const double cy = (1 - nx) * (1 - ny) * bl.y + nx * (1 - ny) * br.y + (1 - nx) * ny * tl.y +
                    nx * ny * tr.y;
  return DPOINT(L.x + nx * (R.x - L.x) + B.x + ny * (T.x - B.x) - cx,
                L.y + nx * (R.y - L.y) + B.y + ny * (T.y - B.y) - cy);
}
