// The sketch model: linking, the tangent solver, the cubic of a segment,
// import from an outline and the stored form.
#include "outline/sketch.h"

#include <cmath>

#include "model/bytestream.h"
#include "model/contour.h"
#include "model/exarray.h"
#include "model/glyph.h"
#include "outline/curveconv.h"

namespace {

DPOINT Unit(double x, double y) {
  const double len = std::sqrt(x * x + y * y);
  // Coinciding points have no direction; the zero vector keeps the division away and makes the
  // cross products taken with it zero.
  if (len == 0.0) return DPOINT();
  return DPOINT(x / len, y / len);
}

DPOINT Normalised(const DPOINT& p) { return Unit(p.x, p.y); }

bool Near3(const SKETCHPOINT& a, const SKETCHPOINT& b) {
  // The tolerance is in sixteenths of a unit. Widening to 64 bits first keeps the difference of
  // two distant coordinates from overflowing.
  return std::llabs(int64(a.x) - b.x) <= 3 && std::llabs(int64(a.y) - b.y) <= 3;
}

}  // namespace

void SKETCH::SetViewMap(const SCREENMAP& view) {
  map = view;
  map.scaleX = view.scaleX / 16.0;
  map.scaleY = view.scaleY / 16.0;
}

bool SKETCH::HasClosingSegment(int first, int last, bool moreThanTwo) const {
  if (first < 0 || last >= Count() || last <= first) return false;
  if (points[first].Open()) return false;
  if (moreThanTwo && last - first + 1 <= 2) return false;
  return points[first].x != points[last].x || points[first].y != points[last].y;
}

// ---------------------------------------------------------------------------
// Linking and tangents

void SKETCH::LinkPoints() {
  const int n = Count();
  // s is the first point of the current stroke and moves on only at the end of the loop body. That
  // is why the one-point test also asks Starts(): at a stroke's first point s still names the
  // stroke before.
  int s = 0;
  for (int i = 0; i < n; ++i) {
    SKETCHPOINT& p = points[i];
    const int nx = i + 1;
    const SKETCHPOINT* succ;
    if (nx < n && !points[nx].Starts()) {
      points[nx].previous = i;
      p.next = nx;
      succ = &points[nx];
    } else if (p.Starts() || i == s) {
      p.next = p.previous = i;  // a one-point stroke
      succ = &p;
    } else {
      // The ring is closed for open strokes too, so a last point's length and direction describe
      // the chord back to the first point. With strokes 0..3 and 4..6, point 3 links to 0 and
      // point 6 to 4.
      points[s].previous = i;
      p.next = s;
      succ = &points[s];
    }
    if (p.Starts()) s = i;
    const double dx = double(succ->x) - p.x, dy = double(succ->y) - p.y;
    p.length = std::sqrt(dx * dx + dy * dy);
    p.direction = p.length > 0.0 ? DPOINT(dx / p.length, dy / p.length) : DPOINT();
  }
}

void SKETCH::ComputeTangents() {
  for (SKETCHPOINT& p : points) {
    // Needs the links and directions of LinkPoints. Each point first takes the direction of the
    // chord arriving at it; this stays for points that no run touches, and the runs then overwrite
    // their own.
    p.tangent = points[p.previous].direction;
    p.endTangent = p.tangent;
  }
  WalkSketchSegments(*this, false, [&](int kind, int a, int e) {
    if (kind == 1) SolveRunTangents(a, e);
  });
}

void SKETCH::SolveRunTangents(int a, int e) {
  if (a < 0 || e >= Count() || e <= a) return;
  // Inverse chord length, the weight of a segment in the spline equations. Chords of 0.1 or less
  // get weight 1, so coinciding points cause no division by zero.
  auto k = [&](int i) { return points[i].length > 0.1 ? 1.0 / points[i].length : 1.0; };
  auto u = [&](int i) { return points[i].direction; };
  // Thomas algorithm: coefficient holds c_i, tangent holds d_i.
  SKETCHPOINT& pa = points[a];
  const bool fixedStart = pa.Tangent();
  if (fixedStart) {
    // A zero coefficient cuts the start loose from the unknowns after it: the curve must leave
    // along the segment that arrives here.
    pa.coefficient = 0.0;
    pa.tangent = points[pa.previous].direction;
  } else {
    // Natural end, no curvature: 2 Ta + Tb = 3 u, divided by 2.
    pa.coefficient = 0.5;
    pa.tangent = DPOINT(1.5 * u(a).x, 1.5 * u(a).y);
  }
  for (int i = a + 1; i < e; ++i) {
    const double k0 = k(i - 1), k1 = k(i);
    const SKETCHPOINT& q = points[i - 1];
    // Row i reads k0 T(i-1) + 2 (k0 + k1) T(i) + k1 T(i+1) = 3 (k0 u(i-1) + k1 u(i)), which makes
    // the curvature continuous. With both chords 10 long and a coefficient of 0.5 before, B = 1 /
    // (0.4 - 0.05) = 2.857 and the new coefficient is 0.286.
    const double B = 1.0 / (2.0 * (k0 + k1) - k0 * q.coefficient);
    points[i].coefficient = B * k1;
    points[i].tangent = DPOINT(B * (3 * k0 * u(i - 1).x + 3 * k1 * u(i).x - k0 * q.tangent.x),
                               B * (3 * k0 * u(i - 1).y + 3 * k1 * u(i).y - k0 * q.tangent.y));
  }
  SKETCHPOINT& pe = points[e];
  const SKETCHPOINT& pb = points[e - 1];
  // While a stroke is drawn its last point is a natural end.
  if (pe.Tangent() && !(drawing && e == Count() - 1)) {
    // The curve has to arrive along the segment that follows, so the outgoing chord is imposed
    // rather than solved.
    pe.tangent = pe.direction;
  } else {
    const double c = pb.coefficient;
    pe.tangent = DPOINT((3 * u(e - 1).x - pb.tangent.x) / (2.0 - c),
                        (3 * u(e - 1).y - pb.tangent.y) / (2.0 - c));
  }
  // Back substitution with the unnormalised tangents; each is normalised
  // once the one before it has used it.
  for (int i = e; i > a; --i) {
    SKETCHPOINT& pi = points[i];
    SKETCHPOINT& ph = points[i - 1];
    if (!(fixedStart && i - 1 == a))
      ph.tangent = DPOINT(ph.tangent.x - ph.coefficient * pi.tangent.x,
                          ph.tangent.y - ph.coefficient * pi.tangent.y);
    pi.tangent = Normalised(pi.tangent);
  }
  if (!fixedStart) points[a].tangent = Normalised(points[a].tangent);
  // The seam of a closed stroke whose last point lies on its first.
  const int j = pe.next;
  // A run ends on a smooth point only at the end of its stroke, so j is the stroke's first point.
  // Both ends get the normalised sum of their tangents: (1, 0) and (0, 1) become (0.707, 0.707).
  if (pe.Smooth() && Near3(pe, points[j])) {
    SKETCHPOINT& pj = points[j];
    pj.tangent = Normalised(DPOINT(pj.tangent.x + pe.tangent.x, pj.tangent.y + pe.tangent.y));
    pe.tangent = pj.tangent;
  } else if (pe.Tangent() && (e == Count() - 1 || points[e + 1].Starts()) && Near3(pe, points[a])) {
    pe.tangent = points[j].tangent;
  }
  // Kept apart because a run starting at e overwrites tangent with its own start; a corner between
  // two curves needs both values.
  pe.endTangent = pe.tangent;
}

CURVE SKETCH::BuildSegmentCurve(int a, int b, const SCREENMAP* through, bool flatten) {
  const SKETCHPOINT& pa = points[a];
  const SKETCHPOINT& pb = points[b];
  const DPOINT T0 = pa.tangent;
  // For a corner or tangent point, tangent may already belong to the next run; endTangent is the
  // one that arrives here.
  const DPOINT T1 = pb.Smooth() ? pb.tangent : pb.endTangent;
  const DPOINT u = Unit(double(pb.x) - pa.x, double(pb.y) - pa.y);
  // The chord length comes from LinkPoints and reaches to a's ring successor, so b must be that
  // point.
  const double H = pa.length;
  const double s01 = std::fabs(T1.y * T0.x - T0.y * T1.x);
  const double s1 = std::fabs(u.y * T1.x - T1.y * u.x);
  const double s0 = std::fabs(u.y * T0.x - T0.y * u.x);
  // Handles run from 0.29 to 0.55197 of the chord, longer as the tangents turn against each other.
  // For a quarter circle s01 = 1 and s1 = 0.7071, which gives 0.3903 H; with H = 1.4142 R that is
  // 0.55197 R, the usual handle for a circular arc.
  const double L0 = H * (s01 * std::max(0.0, 0.55197 * s1 - 0.29) + 0.29);
  const double L1 = H * (s01 * std::max(0.0, 0.55197 * s0 - 0.29) + 0.29);
  CURVE c(IPOINT(pa.x, pa.y), IPOINT(SketchRound(pa.x + T0.x * L0), SketchRound(pa.y + T0.y * L0)),
          IPOINT(SketchRound(pb.x - T1.x * L1), SketchRound(pb.y - T1.y * L1)), IPOINT(pb.x, pb.y));
  if (through) {
    c.p0 = through->ToScreen(c.p0.x, c.p0.y);
    c.p1 = through->ToScreen(c.p1.x, c.p1.y);
    c.p2 = through->ToScreen(c.p2.x, c.p2.y);
    c.p3 = through->ToScreen(c.p3.x, c.p3.y);
  }
  if (flatten) {
    IPOINT out[kMaxFlattenSteps + 1];
    const int k = c.Flatten(out, 20);
    // Points are only appended, so the caller empties the cache before rebuilding it.
    for (int i = 0; i < k; ++i) screenPath.push_back({out[i].x, out[i].y, b});
  }
  return c;
}

// ---------------------------------------------------------------------------
// Import

void SKETCH::AddPoint(int32 x, int32 y, uint16 flags) {
  SKETCHPOINT p;
  p.x = x, p.y = y, p.flags = flags;
  points.push_back(p);
}

void SKETCH::ImportOutline(const GLYPH* glyph, int master, const WEIGHTVECTOR* wv) {
  points.clear();
  if (!glyph) return;
  GLYPH copy(glyph, master, wv);
  // ContourToSketch skips off-curve nodes, so quadratic pieces must become cubics first. The
  // alignment flags are refreshed after that, on the final nodes, because they decide the point
  // kinds.
  if (HasOffCurveNodes(&copy)) ToType1Curves(&copy);
  copy.UpdateAlignment(0);
  ContourToSketch(copy);
}

void SKETCH::ContourToSketch(const CONTOUR& contour) {
  const int M = contour.masters;
  const int n = contour.count;
  if (n <= 0 || !contour.data) return;
  // Node records vary in size, so their addresses are gathered once to allow looking at the
  // previous, next and starting node.
  std::vector<const NODE*> nodes(n);
  const NODE* node = reinterpret_cast<const NODE*>(contour.data);
  for (int i = 0; i < n; ++i, node = node->Next(M)) nodes[i] = node;
  auto at = [&](const NODE* nd, int j) {
    const SPOINT& p = nd->Point(j, 0, M);
    return IPOINT(16 * int32(p.x), 16 * int32(p.y));
  };
  auto kindOf = [](const NODE* nd) -> uint16 { return (nd->header & nALIGNMENT) ? SP_TANGENT : SP_CORNER; };
  int S = -1;
  for (int i = 0; i < n; ++i) {
    const NODE* nd = nodes[i];
    switch (nd->Type()) {
      case nMOVE: {
        const IPOINT p = at(nd, 0);
        AddPoint(p.x, p.y, uint16(SP_START | kindOf(nd) | ((nd->header & nOPEN) ? SP_OPEN : 0)));
        S = i;
        break;
      }
      case nLINE: {
        const IPOINT p = at(nd, 0);
        AddPoint(p.x, p.y, kindOf(nd));
        break;
      }
      case nCURVE: {
        if (i == 0) break;
        const IPOINT P = at(nodes[i - 1], 0), c1 = at(nd, 1), c2 = at(nd, 2), end = at(nd, 0);
        const DPOINT w0 = Unit(double(c1.x) - P.x, double(c1.y) - P.y);
        const DPOINT w1 = Unit(double(c2.x) - end.x, double(c2.y) - end.y);
        const DPOINT u = Unit(double(end.x) - P.x, double(end.y) - P.y);
        // Sines of the angles between each handle and the chord; equal signs mean that both
        // handles lie on the same side, opposite signs an S shape.
        const double X = w0.x * u.y - w0.y * u.x, Y = w1.x * u.y - w1.y * u.x;
        const double dx = double(end.x) - P.x, dy = double(end.y) - P.y;
        const double c = dx * dx + dy * dy;
        const CURVE curve(P, c1, c2, end);
        if (std::fabs(X) >= 0.2 || std::fabs(Y) >= 0.2) {
          // c is the squared chord in sixteenths: 256000 is about 31.6 units, 23040000 is 300
          // units and 2560000, below, is 100 units.
          if (c >= 256000) {
            IPOINT out[kMaxFlattenSteps + 1];
            const int k = curve.Flatten(out, c >= 23040000 ? 6 : 4);
            // The last flattened point is left out, as the end point is added further down with a
            // kind of its own.
            for (int j = 0; j + 1 < k; ++j) AddPoint(out[j].x, out[j].y, SP_SMOOTH);
          } else {
            const DPOINT m = curve.PointAt(0.5);
            AddPoint(SketchRound(m.x), SketchRound(m.y), SP_SMOOTH);
          }
        } else if (!(X * Y >= 0 && c < 2560000)) {
          const DPOINT m = curve.PointAt(0.5);
          AddPoint(SketchRound(m.x), SketchRound(m.y), SP_SMOOTH);
        }
        // The end point's kind.
        uint16 kind = kindOf(nd);
        const bool last = i + 1 == n || nodes[i + 1]->Type() == nMOVE;
        if (last) {
          if (S >= 0) {
            const SPOINT e = nd->Point(0, 0, M), s = nodes[S]->Point(0, 0, M);
            // The contour comes back to its start, here within 3 whole units, so the kind depends
            // on how the last segment meets the first across the seam.
            if (std::abs(int(e.x) - s.x) <= 3 && std::abs(int(e.y) - s.y) <= 3 && S + 1 < n) {
              const SPOINT A = SPOINT::Subtract(e, nd->Point(2, 0, M));
              const NODE* after = nodes[S + 1];
              const SPOINT B = SPOINT::Subtract(after->Type() == nCURVE ? after->Point(1, 0, M)
                                                                         : after->Point(0, 0, M), s);
              // A handle of one unit or less is too short to give a direction.
              if (A.LengthSquared() <= 1 || B.LengthSquared() <= 1) {
                kind = SP_CORNER;
              } else {
                const int64 cross = int64(A.x) * B.y - int64(A.y) * B.x;
                const int64 sum = std::abs(int(A.x)) + std::abs(int(A.y)) + std::abs(int(B.x)) +
                                  std::abs(int(B.y));
                // The allowed bend shrinks as the handles grow. A = (20, 0) with B = (30, 1) gives
                // 2 * 20 < 51, smooth; with B = (30, 2) it is 2 * 40 against 52, a corner.
                kind = 2 * std::llabs(cross) < sum ? SP_SMOOTH : SP_CORNER;
              }
            }
          }
        } else if (nodes[i + 1]->Type() == nCURVE) {
          // Between two curves an aligned node continues the run; SP_TANGENT would end it and is
          // left for a curve that meets a line.
          kind = (nd->header & nALIGNMENT) ? SP_SMOOTH : SP_CORNER;
        }
        AddPoint(end.x, end.y, kind);
        break;
      }
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Stored form

void SKETCH::StoreInGlyph(GLYPH* glyph) const {
  if (!glyph) return;
  EXARRAY<SKETCHRECORD> records;
  records.Reserve(Count());
  for (const SKETCHPOINT& p : points) {
    SKETCHRECORD r;
    r.first = p.x;
    r.second = p.y;
    // The flag bits pass through a signed field and are cast back in LoadFromGlyph, so all 16
    // survive.
    r.third = static_cast<int16>(p.flags);
    records.Append(&r, 1);
  }
  glyph->PackDrawing(&records);
}

void SKETCH::LoadFromGlyph(const GLYPH* glyph) {
  points.clear();
  if (!glyph) return;
  EXARRAY<SKETCHRECORD> records;
  glyph->UnpackDrawing(&records);
  points.reserve(records.count);
  for (int i = 0; i < records.count; ++i) {
    const SKETCHRECORD& r = records.items[i];
    AddPoint(r.first, r.second, static_cast<uint16>(r.third));
  }
}

bool SKETCH::ReadDrawingBlock(const uint8* data, int32 length, std::vector<SKETCHPOINT>* out) {
  if (!data || length <= 0 || !out) return false;
  BYTESTREAM s;
  s.Attach(data, length);
  const int32 n = s.GetInt();
  if (s.Overrun() || n < 0) return false;
  // Storage grows with the points read, never from the count alone.
  std::vector<SKETCHPOINT> read;
  for (int32 i = 0; i < n; ++i) {
    SKETCHPOINT p;
    p.x = s.GetInt();
    p.y = s.GetInt();
    p.flags = static_cast<uint16>(s.GetInt());
    // Tested before the point is kept, so a half-read point never enters the list. A count of 1000
    // with data for two points fails at the third.
    if (s.Overrun()) return false;
    read.push_back(p);
  }
  // Reached only after a full read; a count of zero also succeeds and leaves out empty.
  out->swap(read);
  return true;
}
