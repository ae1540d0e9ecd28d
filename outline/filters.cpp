// Filter iterators: flattening, inflection and extreme splits, the
// horizontal-line measure and the flat point list; the outline operations
// built from them.
#include "outline/filters.h"

#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/options.h"

namespace {

// Integer division drops the fraction toward zero: 5 gives 2 and -5 gives -2.
inline IPOINT Half(const IPOINT& p) { return IPOINT(p.x / 2, p.y / 2); }

}  // namespace

// ---------------------------------------------------------------------------
// Flattening

void RENDER_CONTOUR_ITERATOR::CurveTo(const CURVE* c) {
  IPOINT pts[kMaxFlattenSteps + 1];
  const int n = c->Flatten(pts, 20);
  // The last flattened point is left out and the curve's own p3 sent instead, so the polyline ends
  // exactly where the next segment starts.
  for (int i = 0; i + 1 < n; ++i) next->LineTo(&pts[i]);
  IPOINT end = c->p3;
  next->LineTo(&end);
}

void RENDER_CONTOUR_ITERATOR::SplineTo(const SHORTSPLINE* s, int) {
  IPOINT pts[kMaxFlattenSteps + 1];
  const int n = s->Flatten(pts, 10);
  for (int i = 0; i + 1 < n; ++i) next->LineTo(&pts[i]);
  IPOINT end = Half(s->p2);
  next->LineTo(&end);
}

// ---------------------------------------------------------------------------
// Inflections

void NO_PEREGIB_ITERATOR::CurveTo(const CURVE* c) {
  // The inflection polynomial in integer arithmetic (64 bits: the products
  // of 32-bit differences).
  const int64 ux = int64(c->p1.x) - c->p0.x, uy = int64(c->p1.y) - c->p0.y;
  const int64 vx = int64(c->p2.x) - c->p1.x, vy = int64(c->p2.y) - c->p1.y;
  const int64 wx = int64(c->p3.x) - c->p2.x, wy = int64(c->p3.y) - c->p2.y;
  // With u, v, w the control polygon's sides, a = v - u and b = w - 2v + u. The curve's first
  // derivative is proportional to u + 2at + bt² and its second to a + bt; their cross product is
  // At² + Bt + C, which is zero at an inflection. For (0,0), (100,0), (0,100), (100,100) this
  // gives A = 0, B = -20000, C = 10000, so t = 1/2.
  const int64 ax = vx - ux, ay = vy - uy;
  const int64 bx = wx - vx - ax, by = wy - vy - ay;
  const double A = double(ax) * double(by) - double(ay) * double(bx);
  const double B = double(ux) * double(by) - double(uy) * double(bx);
  const double C = double(ux) * double(ay) - double(uy) * double(ax);
  double roots[2];
  const int found = SolveQuadraticInUnit(A, B, C, roots);
  double t[2];
  int n = 0;
  // Inflections within 0.05 of either end are ignored, so that no sliver of a curve is split off.
  for (int i = 0; i < found; ++i)
    if (roots[i] > 0.05 && roots[i] < 0.95) t[n++] = roots[i];
  // Piece runs from t[0] to t[1] and Tail starts at t[1], so the parameters must ascend.
  if (n == 2 && t[0] > t[1]) std::swap(t[0], t[1]);
  if (n == 0) {
    next->CurveTo(c);
  } else if (n == 1) {
    const CURVE h = c->Head(t[0]), k = c->Tail(t[0]);
    next->CurveTo(&h);
    next->CurveTo(&k);
  } else {
    const CURVE h = c->Head(t[0]), p = c->Piece(t[0], t[1]), k = c->Tail(t[1]);
    next->CurveTo(&h);
    next->CurveTo(&p);
    next->CurveTo(&k);
  }
}

// ---------------------------------------------------------------------------
// Extremes

void MAKE_EXTREMES_ITERATOR::CurveTo(const CURVE* c) {
  const CURVE curve = *c;
  CONTOUR_ITERATOR* to = next;
  curve.FindExtremes(
      [&curve, to](double t1, double t2) {
        // Only the piece that ends at exactly 1.0 finishes on the source curve's own end node; the
        // end of any other piece is a new node and is marked so.
        const CURVE piece = curve.Piece(t1, t2);
        to->CurveToMarked(&piece, t2 != 1.0 ? kMarkInserted : 0);
      },
      tolerance != 0 ? CURVE::kExtremesXY | CURVE::kExtremesJoinShort : CURVE::kExtremesXY);
}

// ---------------------------------------------------------------------------
// Horizontal-line measure

void BAR_ITERATOR::MoveTo(const IPOINT* p, int) {
  piece.x0 = p->x, piece.y0 = p->y;
  start = *p;
}

// Widens the extent by the place where the current piece meets the line: a piece from (0,0) to
// (100,200) meets y = 50 at x = 25. A piece that misses the line changes nothing.
void BAR_ITERATOR::Test() {
  int32 x;
  if (piece.XAtY(y, &x)) {
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
  }
}

void BAR_ITERATOR::LineTo(const IPOINT* p) {
  piece.x1 = p->x, piece.y1 = p->y;
  Test();
  // The end becomes the start of the next piece, since LineTo supplies only an end point.
  piece.x0 = piece.x1, piece.y0 = piece.y1;
}

void BAR_ITERATOR::Segment(const VECTOR* v) {
  piece = *v;
  Test();
  piece.x0 = piece.x1, piece.y0 = piece.y1;
}

// The closing side is measured without looking at the open flag, so an open contour that is walked
// counts as closed.
void BAR_ITERATOR::EndContour() {
  piece.x1 = start.x, piece.y1 = start.y;
  Test();
}

// Returns 0 and leaves both outputs untouched when nothing meets the line; either output may be
// null. Curves are flattened first because the measure works on straight pieces.
int GetExtentAtY(const CONTOUR* contour, int m, int y, int* minX, int* maxX) {
  BAR_ITERATOR bar(y);
  RENDER_CONTOUR_ITERATOR flat(&bar);
  const bool skipOpen = g_options ? g_options->EditNotFillOpen != 0 : true;
  contour->Iterate(&flat, m, 0, skipOpen ? 1 : 0);
  // The extent still at this starting value means that no piece met the line.
  if (bar.minX == 1000000) return 0;
  if (minX) *minX = bar.minX;
  if (maxX) *maxX = bar.maxX;
  return 1;
}

// ---------------------------------------------------------------------------
// Flat point list

void RENDER_ITERATOR::Add(const IPOINT& p) {
  if (!points) return;
  const IPOINT q(p.x * scale, p.y * scale);
  points->Append(&q, 1);
}

void RENDER_ITERATOR::CurveTo(const CURVE* c) {
  IPOINT pts[kMaxFlattenSteps + 1];
  const int n = c->Flatten(pts, steps);
  for (int i = 0; i + 1 < n; ++i) Add(pts[i]);
  Add(c->p3);
}

void RENDER_ITERATOR::SplineTo(const SHORTSPLINE* s, int) {
  IPOINT pts[kMaxFlattenSteps + 1];
  const int n = s->Flatten(pts, 10);
  for (int i = 0; i + 1 < n; ++i) Add(pts[i]);
  Add(Half(s->p2));
}

// ---------------------------------------------------------------------------
// Nodes at extremes

namespace {

IPOINT PointOf(const NODE* n, int j, int m, int M) {
  const SPOINT& s = n->Point(j, m, M);
  return IPOINT(s.x, s.y);
}

// Keeps the low 16 bits, so a value outside the int16 range wraps: 40000 becomes -25536.
inline int16 Short(int32 v) { return static_cast<int16>(uint16(uint32(v))); }

// Several masters: every curve is split in every master at the parameters
// of the extremes of master m, so that the masters keep the same nodes.
void ExtremesMasters(const CONTOUR& src, CONTOUR* dst, int m, double tolerance) {
  const int M = src.masters;
  std::vector<IPOINT> prev(static_cast<size_t>(M));
  const NODE* n = nullptr;
  for (int i = 0; i < src.count; ++i) {
    // Records are walked with Next because their size depends on the node's point count and on M.
    n = i == 0 ? src.GetNode(0) : n->Next(M);
    if (!n) break;
    if (n->Type() != nCURVE) {
      dst->AppendNodeRecord(n);
    } else {
      std::vector<CURVE> c(static_cast<size_t>(M));
      for (int k = 0; k < M; ++k)
        c[k] = CURVE(prev[k], PointOf(n, 1, k, M), PointOf(n, 2, k, M), PointOf(n, 0, k, M));
      std::vector<std::pair<double, double>> pieces;
      // Only master m decides where to split. The parameters, not the positions, are shared: a
      // split at t = 0.4 is made at 0.4 in the other masters too, even where they have no extreme.
      // The tolerance acts here as a switch for joining short pieces.
      c[m].FindExtremes(
          [&pieces](double a, double b) { pieces.emplace_back(a, b); },
          tolerance != 0 ? CURVE::kExtremesXY | CURVE::kExtremesJoinShort : CURVE::kExtremesXY);
      for (size_t p = 0; p < pieces.size(); ++p) {
        uint8 buf[kMaxNodeBytes];
        NODE* out = reinterpret_cast<NODE*>(buf);
        // The last piece keeps the node's own header (selection, flags).
        out->header = p + 1 == pieces.size() ? n->header : nCURVE;
        for (int k = 0; k < M; ++k) {
          const CURVE piece = c[k].Piece(pieces[p].first, pieces[p].second);
          // A curve node stores its end point first, then the two control points. The last piece
          // takes the original p3, so the existing node does not move.
          const IPOINT pts[3] = {p + 1 == pieces.size() ? c[k].p3 : piece.p3, piece.p1, piece.p2};
          for (int j = 0; j < 3; ++j) out->Point(j, k, M) = SPOINT(Short(pts[j].x), Short(pts[j].y));
        }
        dst->AppendNodeRecord(out);
      }
    }
    // A curve record holds no start point, so the end of each node is remembered per master for
    // the next one.
    if (n->PointCount() > 0)
      for (int k = 0; k < M; ++k) prev[k] = PointOf(n, 0, k, M);
  }
}

}  // namespace

int MakeExtremeNodes(GLYPH* glyph, int m, double tolerance) {
  if (m < 0 || m >= glyph->masters) m = 0;
  const int before = glyph->count;
  CONTOUR result(glyph->masters);
  if (glyph->masters == 1) {
    SIMPLE_ITERATOR sink(&result);
    sink.reduce = 0;
    MAKE_EXTREMES_ITERATOR extremes(&sink);
    extremes.tolerance = tolerance;
    glyph->Iterate(&extremes, m, 0, 0);
  } else {
    ExtremesMasters(*glyph, &result, m, tolerance);
  }
  // The result is built apart from the glyph, so an error returns with the glyph unchanged.
  if (result.error) return 0;
  glyph->Changed();
  // The hints' edit must enclose the swap: BeginEdit runs while the glyph still has its old nodes,
  // EndEdit once it has the new ones.
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  glyph->TakeData(&result);
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  glyph->UpdateAlignment(0);
  // Reports a changed node count; the glyph's data has been replaced even when this is 0.
  return glyph->count != before ? 1 : 0;
}
