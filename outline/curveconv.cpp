// Curve type conversions: the filters, the point receivers and the
// whole-outline conversions for one or several masters.
#include "outline/curveconv.h"

#include <new>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"

namespace {

// Converts between quadratic splines and cubic curves, for whole outlines, for glyphs, and for one
// curve or run inside a glyph. With one master, a filter rewrites the segment stream and passes it
// on; with several, the nodes are walked with the points of the masters side by side, so that they
// are split alike. Results are built in a separate contour and reach the glyph only after the
// conversion has succeeded. Splines in the stream carry doubled coordinates, while the fitters and
// the nodes work with plain ones.
inline IPOINT Half(const IPOINT& p) { return IPOINT(p.x / 2, p.y / 2); }
// Keeps the low 16 bits, so a value out of range wraps and is not clamped: 40000 becomes -25536.
inline int16 Short(int32 v) { return static_cast<int16>(uint16(uint32(v))); }
inline bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }
// A point as a node stores it.
inline IPOINT Stored(const IPOINT& p) { return IPOINT(Short(p.x), Short(p.y)); }

// Appends a node whose points are given per point j and master m.
template <typename F>
NODE* AppendNode(CONTOUR* c, uint16 header, F point) {
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  // The header must be set before the loop, because PointCount depends on it.
  node->header = header;
  const int M = c->masters;
  for (int j = 0; j < node->PointCount(); ++j)
    for (int m = 0; m < M; ++m) {
      const IPOINT p = point(j, m);
      node->Point(j, m, M) = SPOINT(Short(p.x), Short(p.y));
    }
  return c->AppendNodeRecord(node);
}

// Point 0 is the node's own position. In a curve node that is the end of the curve, and points 1
// and 2 are its controls.
IPOINT PointOf(const NODE* n, int j, int m, int M) {
  const SPOINT& s = n->Point(j, m, M);
  return IPOINT(s.x, s.y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Quadratic runs to cubic curves

void RUN_CURVES_SINK::MoveTo(const IPOINT* point, int) {
  current = *point;
  stored = Stored(*point);
}

void RUN_CURVES_SINK::LineTo(const IPOINT* point) {
  // The comparison uses the point as the fitter gave it, not the stored one. A dropped line leaves
  // both copies as they were.
  if (Same(*point, current)) return;
  current = *point;
  stored = Stored(*point);
  next->LineTo(&stored);
}

void RUN_CURVES_SINK::Segment(const VECTOR* v) {
  IPOINT p(v->x1, v->y1);
  LineTo(&p);
}

void RUN_CURVES_SINK::CurveTo(const CURVE* c) {
  const CURVE::Reduction left = c->ReduceFrom(current);
  if (left == CURVE::kCurveStays) return;
  if (left == CURVE::kCurveStraight) {
    LineTo(&c->p3);
    return;
  }
  // The curve starts at the point next last received rather than at c->p0, so consecutive segments
  // meet exactly in the output.
  const CURVE s(stored, Stored(c->p1), Stored(c->p2), Stored(c->p3));
  current = c->p3;
  stored = s.p3;
  next->CurveTo(&s);
}

TO_CURVES_ITERATOR::~TO_CURVES_ITERATOR() { DropRun(); }

void TO_CURVES_ITERATOR::DropRun() {
  // The fitter goes first, since it was made with a plain pointer to runSink.
  fitter.reset();
  runSink.reset();
  inRun = 0;
}

void TO_CURVES_ITERATOR::MoveTo(const IPOINT* point, int open) {
  contourStart = *point;
  next->MoveTo(point, open);
}

void TO_CURVES_ITERATOR::Segment(const VECTOR* v) {
  IPOINT p(v->x1, v->y1);
  next->LineTo(&p);
}

void TO_CURVES_ITERATOR::SplineTo(const SHORTSPLINE* s, int endsOnNode) {
  if (!inRun) {
    if (!fitter) {
      runSink = std::make_unique<RUN_CURVES_SINK>(next);
      fitter = std::make_unique<SPLINE_RUN_FITTER>(runSink.get());
    }
    // The fitter is reused from run to run, so the flag is copied again at the start of each one.
    fitter->accurate = accurate;
    inRun = 1;
    // Spline coordinates are doubled: a start of (20, 0) reaches the fitter as (10, 0). Later
    // splines of the run do not send their p0, since it is only where the previous piece ended.
    fitter->MoveTo(Half(s->p0), 0);
  }
  fitter->AddPoint(Half(s->p1), 0);
  // p2 is used only when it is a real node; otherwise it is an implied point between two controls
  // and the run goes on.
  if (endsOnNode == 1) EndRun(Half(s->p2));
}

void TO_CURVES_ITERATOR::EndRun(const IPOINT& end) {
  fitter->AddPoint(end, 1);
  inRun = 0;
}

void TO_CURVES_ITERATOR::EndContour() {
  // A run still open here closes the contour, so it ends on the contour's start, which is not
  // doubled and needs no Half. This has to come before next hears of the contour's end.
  if (inRun) EndRun(contourStart);
  next->EndContour();
}

// ---------------------------------------------------------------------------
// Point receivers

void TO_SPLINES_HELPER::StartCurve(const CURVE& c) {
  // The flags are set before Start, so that the start point arriving in AddPoint is swallowed and
  // not sent as a line.
  first = 1;
  pending = 0;
  Start(c);
}

void TO_SPLINES_HELPER::AddPoint(const IPOINT& p, int onCurve) {
  if (pending) {
    const IPOINT control = spline.p1;
    if (onCurve) {
      SHORTSPLINE s(spline.p0, IPOINT(2 * control.x, 2 * control.y), IPOINT(2 * p.x, 2 * p.y));
      next->SplineTo(&s, 1);
      pending = 0;
    } else {
      // The sum of two plain points is their midpoint in doubled coordinates, so nothing is
      // rounded. From (10, 0), controls (20, 10) and (30, 10) give a spline (20, 0), (40, 20),
      // (50, 20); an on-curve (40, 0) then gives (50, 20), (60, 20), (80, 0).
      const IPOINT mid(control.x + p.x, control.y + p.y);
      SHORTSPLINE s(spline.p0, IPOINT(2 * control.x, 2 * control.y), mid);
      next->SplineTo(&s, 0);
      spline.p0 = mid;
      spline.p1 = p;
    }
  } else if (onCurve) {
    if (first) {
      first = 0;
    } else {
      IPOINT q = p;
      next->LineTo(&q);
    }
  } else {
    spline.p0 = IPOINT(2 * lastPoint.x, 2 * lastPoint.y);
    spline.p1 = p;
    pending = 1;
  }
  lastPoint = p;
}

void CURVE_TO_BSPLINE::AddPoint(const IPOINT& p, int onCurve) {
  if (!target) return;
  AppendNode(target, onCurve ? nLINE : nOFF, [&](int, int) { return p; });
}

void TO_BSPLINE_MM::AddPoints(const IPOINT* points, int onCurve, int masters) {
  // AppendNode reads one point for each master of the target, so a shorter row is refused.
  if (!target || masters < target->masters) return;
  AppendNode(target, onCurve ? nLINE : nOFF, [&](int, int m) { return points[m]; });
}

// ---------------------------------------------------------------------------
// Cubic curves to quadratic splines

void TO_SPLINES_ITERATOR::CurveTo(const CURVE* c) {
  TO_SPLINES_HELPER helper(next);
  helper.StartCurve(*c);
  helper.Convert(*c);
}

void TO_SPLINES_ITERATOR::Segment(const VECTOR* v) {
  IPOINT p(v->x1, v->y1);
  next->LineTo(&p);
}

// ---------------------------------------------------------------------------
// Whole outlines

namespace {

int Finish(CONTOUR* dst) {
  if (dst->error) {
    // The code is read before Clear, which empties the contour.
    const int e = dst->error;
    dst->Clear();
    return e;
  }
  return 0;
}

// Several masters to quadratic splines, node by node.
void ToQuadraticMasters(const CONTOUR& src, CONTOUR* dst) {
  const int M = src.masters;
  TO_BSPLINE_MM sink(dst);
  IPOINT prev[kSplineMaxMasters];
  const NODE* n = nullptr;
  for (int i = 0; i < src.count; ++i) {
    // Records vary in size with their points, so the walk steps from one to the next.
    n = i == 0 ? src.GetNode(0) : n->Next(M);
    if (!n) break;
    if (n->Type() == nCURVE) {
      CURVE c[kSplineMaxMasters];
      for (int m = 0; m < M; ++m)
        c[m] = CURVE(prev[m], PointOf(n, 1, m, M), PointOf(n, 2, m, M), PointOf(n, 0, m, M));
      // One sink serves the whole outline, so its last point is moved to this curve's start before
      // each conversion.
      sink.last = prev[0];
      sink.ConvertMasters(c, M);
    } else {
      dst->AppendNodeRecord(n);
    }
    // prev is the start of a following curve; a node without points leaves it alone.
    if (n->PointCount() > 0)
      for (int m = 0; m < M; ++m) prev[m] = PointOf(n, 0, m, M);
  }
}

// Several masters to cubic curves: each run is fitted in every master, and
// split in every master where one of them needs it.
class RUN_MASTERS {
 public:
  explicit RUN_MASTERS(CONTOUR* dst, bool accurate = true)
      : dst_(dst), M_(dst->masters), accurate_(accurate) {}

  // Points are added and removed in all masters together, so master 0 answers for all. After Begin
  // alone the run is not yet open.
  bool Open() const { return !q_[0].empty(); }
  void Begin(const IPOINT* start) {
    for (int m = 0; m < M_; ++m) {
      p0_[m] = start[m];
      q_[m].clear();
    }
  }
  void Add(const IPOINT* p) {
    for (int m = 0; m < M_; ++m) q_[m].push_back(p[m]);
  }
  // Takes the last off-curve point back as the run's end (a run cut short
  // by a cubic curve node).
  void EndAtLastPoint() {
    IPOINT e[kSplineMaxMasters];
    for (int m = 0; m < M_; ++m) {
      e[m] = q_[m].back();
      q_[m].pop_back();
    }
    // With its only off-curve point turned into the end, the run has no control left and becomes a
    // line.
    if (q_[0].empty()) {
      Emit(nLINE, e, e, e);
    } else {
      End(e);
    }
  }
  void End(const IPOINT* e) {
    const IPOINT* q[kSplineMaxMasters];
    for (int m = 0; m < M_; ++m) q[m] = q_[m].data();
    Fit(p0_, q, int(q_[0].size()), e);
    for (int m = 0; m < M_; ++m) q_[m].clear();
  }

 private:
  void Emit(uint16 header, const IPOINT* end, const IPOINT* c1, const IPOINT* c2) {
    AppendNode(dst_, header, [&](int j, int m) { return j == 0 ? end[m] : j == 1 ? c1[m] : c2[m]; });
  }
  // Writes one curve node if the run fits in every master. Otherwise all masters are split at the
  // same index and both parts are fitted in turn. With n = 4 and s = 3, the left part takes q[0]
  // and q[1], the right part q[2] and q[3], and they meet midway between q[1] and q[2]. s must lie
  // in 2..n, or a part would be empty.
  void Fit(const IPOINT* p0, const IPOINT* const* q, int n, const IPOINT* e) {
    CURVE c[kSplineMaxMasters];
    bool all = true;
    for (int m = 0; m < M_ && all; ++m)
      all = FitSplineRun(p0[m], q[m], n, e[m], &c[m], accurate_);
    if (all) {
      IPOINT c1[kSplineMaxMasters], c2[kSplineMaxMasters];
      for (int m = 0; m < M_; ++m) c1[m] = c[m].p1, c2[m] = c[m].p2;
      Emit(nCURVE, e, c1, c2);
      return;
    }
    const int s = SplineRunSplit(n);
    IPOINT ms[kSplineMaxMasters];
    const IPOINT* q2[kSplineMaxMasters];
    for (int m = 0; m < M_; ++m) {
      ms[m] = IPOINT((q[m][s - 2].x + q[m][s - 1].x) / 2, (q[m][s - 2].y + q[m][s - 1].y) / 2);
      q2[m] = q[m] + (s - 1);
    }
    Fit(p0, q, s - 1, ms);
    Fit(ms, q2, n - s + 1, e);
  }

  CONTOUR* dst_;
  int M_;
  bool accurate_;
  IPOINT p0_[kSplineMaxMasters];
  std::vector<IPOINT> q_[kSplineMaxMasters];
};

void ToCubicMasters(const CONTOUR& src, CONTOUR* dst, bool accurate) {
  const int M = src.masters;
  RUN_MASTERS run(dst, accurate);
  IPOINT prev[kSplineMaxMasters], start[kSplineMaxMasters], cur[kSplineMaxMasters];
  const NODE* n = nullptr;
  for (int i = 0; i < src.count; ++i) {
    n = i == 0 ? src.GetNode(0) : n->Next(M);
    if (!n) break;
    if (n->PointCount() > 0)
      for (int m = 0; m < M; ++m) cur[m] = PointOf(n, 0, m, M);
    switch (n->Type()) {
      case nMOVE:
        // The open run belongs to the previous contour, so it is ended before start is
        // overwritten.
        if (run.Open()) run.End(start);
        for (int m = 0; m < M; ++m) start[m] = cur[m];
        dst->AppendNodeRecord(n);
        break;
      case nLINE:
        if (run.Open()) {
          run.End(cur);  // the curves end on this node
        } else {
          dst->AppendNodeRecord(n);
        }
        break;
      case nOFF:
        // prev still holds the node before this one, because it is updated only after the switch.
        if (!run.Open()) run.Begin(prev);
        run.Add(cur);
        break;
      case nCURVE:
        if (run.Open()) run.EndAtLastPoint();
        dst->AppendNodeRecord(n);
        break;
      default:
        dst->AppendNodeRecord(n);
        break;
    }
    if (n->PointCount() > 0)
      for (int m = 0; m < M; ++m) prev[m] = cur[m];
  }
  if (run.Open()) run.End(start);
}

template <typename F>
int Guarded(CONTOUR* dst, F work) {
  // Int codes and failed allocations become return values with dst cleared; other exceptions pass
  // through. An error recorded in dst without a throw is picked up by Finish.
  try {
    work();
  } catch (int code) {
    dst->Clear();
    return code;
  } catch (const std::bad_alloc&) {
    dst->Clear();
    return kErrorMemory;
  }
  return Finish(dst);
}

}  // namespace

int OutlineToQuadratic(const CONTOUR& src, CONTOUR* dst) {
  if (!dst || dst->masters != src.masters) return kContourMasters;
  return Guarded(dst, [&]() {
    if (src.masters == 1) {
      SIMPLE_ITERATOR sink(dst);
      TO_SPLINES_ITERATOR conv(&sink);
      src.Iterate(&conv, 0, 0, 0);
    } else {
      ToQuadraticMasters(src, dst);
    }
  });
}

int OutlineToCubic(const CONTOUR& src, CONTOUR* dst, bool accurate) {
  if (!dst || dst->masters != src.masters) return kContourMasters;
  return Guarded(dst, [&]() {
    if (src.masters == 1) {
      SIMPLE_ITERATOR sink(dst);
      TO_CURVES_ITERATOR conv(&sink);
      conv.accurate = accurate;
      src.Iterate(&conv, 0, 0, 0);
    } else {
      ToCubicMasters(src, dst, accurate);
    }
  });
}

namespace {

bool HasNodeOfType(const CONTOUR& c, int type) {
  const NODE* n = nullptr;
  for (int i = 0; i < c.count; ++i) {
    n = i == 0 ? c.GetNode(0) : n->Next(c.masters);
    if (!n) break;
    if (n->Type() == type) return true;
  }
  return false;
}

}  // namespace

bool HasOffCurveNodes(const CONTOUR* contour) { return HasNodeOfType(*contour, nOFF); }

bool HasCurveNodes(const CONTOUR* contour) { return HasNodeOfType(*contour, nCURVE); }

// ---------------------------------------------------------------------------
// Glyphs

namespace {

// The glyph takes over the converted outline; links follow the nodes.
void Replace(GLYPH* g, CONTOUR* converted, bool alignment = true) {
  // The edit brackets the exchange: BeginEdit runs while the glyph has its old nodes, EndEdit once
  // it has the new ones.
  if (g->hints) g->hints->BeginEdit(g);
  g->TakeData(converted);
  if (g->hints) g->hints->EndEdit(g);
  g->Changed();
  if (alignment) g->UpdateAlignment(0);
}

int ToCubic(GLYPH* g, bool alignment) {
  // Converting into a separate contour means that a failure code is returned before the glyph's
  // nodes are touched.
  CONTOUR converted(g->masters);
  const int rc = OutlineToCubic(*g, &converted);
  if (rc) return rc;
  Replace(g, &converted, alignment);
  return 0;
}

}  // namespace

int ToType1Curves(GLYPH* glyph) { return ToCubic(glyph, true); }

int GlyphToCubicForOutput(GLYPH* g) { return g ? ToCubic(g, false) : 0; }

int ToTrueTypeCurves(GLYPH* glyph) {
  CONTOUR converted(glyph->masters);
  const int rc = OutlineToQuadratic(*glyph, &converted);
  if (rc) return rc;
  Replace(glyph, &converted);
  return 0;
}

int CurveToSplines(GLYPH* glyph, VIEWXFORM* view, int n) {
  // Node 0 is refused because the curve's start is read from node n - 1.
  if (n < 1 || n >= glyph->count) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const NODE* node = glyph->GetNode(n);
  const NODE* prev = glyph->GetNode(n - 1);
  if (!node || !prev || node->Type() != nCURVE) return 0;
  if (view) {
    view->AddNode(prev, glyph->masters);
    view->AddNode(node, glyph->masters);
  }
  const int M = glyph->masters;
  CONTOUR pieces(M);
  try {
    if (M == 1) {
      const int m = 0;
      CURVE_TO_BSPLINE sink(&pieces);
      const CURVE c(PointOf(prev, 0, m, M), PointOf(node, 1, m, M), PointOf(node, 2, m, M),
                    PointOf(node, 0, m, M));
      sink.Start(c);
      sink.Convert(c);
    } else {
      // Every master converted together, so that they keep the same nodes.
      CURVE c[kSplineMaxMasters];
      IPOINT start[kSplineMaxMasters];
      for (int m = 0; m < M; ++m) {
        start[m] = PointOf(prev, 0, m, M);
        c[m] = CURVE(start[m], PointOf(node, 1, m, M), PointOf(node, 2, m, M), PointOf(node, 0, m, M));
      }
      TO_BSPLINE_MM sink(&pieces);
      // The start row becomes node 0 of pieces, as Start provides for one master.
      sink.AddPoints(start, 1, M);
      sink.last = start[0];
      sink.ConvertMasters(c, M);
    }
  } catch (...) {
    return 0;
  }
  if (pieces.error || pieces.count < 2) return 0;
  // Node 0 of pieces repeats node n - 1 and is skipped. With n = 5 and four pieces, three nodes
  // are inserted at 5 to 7, and the view gets the range 4 to 7.
  const int added = pieces.count - 1;
  // The new nodes keep the selection of the curve node.
  const uint16 selected = node->header & nSELECTED;
  // The selection flag is already copied, since node refers to the record about to be removed.
  glyph->DropTrueType();
  glyph->RemoveNodeRecord(n);
  glyph->InsertNodeRecords(&pieces, n, 1, added);
  for (int i = 0; i < added; ++i) {
    NODE* k = glyph->GetNode(n + i);
    if (k) k->header |= selected;
  }
  if (view) view->AddNodeRange(glyph, n - 1, n + added - 1);
  return 1;
}

int SplineRunToCurves(GLYPH* glyph, VIEWXFORM* view, int n) {
  if (n < 0 || n >= glyph->count) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const NODE* node = glyph->GetNode(n);
  if (!node || node->Type() != nOFF) return 0;
  const int first = glyph->GetContourBegin(n), last = glyph->GetContourEnd(n);
  // b: the on-curve node before the run (wrapping within the contour); c:
  // the run's last off-curve node; e: the node ending the run.
  int b = n;
  // The step count stops the backward walk after one round if no on-curve node turns up.
  int steps = 0;
  do {
    b = b > first ? b - 1 : last;
    ++steps;
  } while (glyph->GetNode(b)->Type() == nOFF && steps <= last - first);
  if (glyph->GetNode(b)->Type() == nOFF) return 0;  // a contour of off-curve nodes only: no start
  int c = n;
  while (c < last && glyph->GetNode(c + 1)->Type() == nOFF) ++c;
  const bool closes = c == last;
  const int e = closes ? first : c + 1;
  if (b > n) return 0;  // the run wraps past the contour's start: left alone
  // The end node is removed and replaced by the end of the last curve, which suits only a line
  // node.
  if (!closes && glyph->GetNode(e)->Type() != nLINE) return 0;
  glyph->DropTrueType();
  if (view) {
    view->ResetBounds();
    view->AddNodeRange(glyph, b, e);
  }
  const int M = glyph->masters;
  const int runLength = c - b;  // off-curve nodes
  CONTOUR fitted(M);
  try {
    if (M == 1) {
      SIMPLE_ITERATOR sink(&fitted);
      SPLINE_RUN_FITTER fitter(&sink);
      fitter.MoveTo(PointOf(glyph->GetNode(b), 0, 0, 1), 0);
      for (int k = b + 1; k <= c; ++k) fitter.AddPoint(PointOf(glyph->GetNode(k), 0, 0, 1), 0);
      fitter.AddPoint(PointOf(glyph->GetNode(e), 0, 0, 1), 1);
    } else {
      IPOINT row[kSplineMaxMasters];
      for (int m = 0; m < M; ++m) row[m] = PointOf(glyph->GetNode(b), 0, m, M);
      // This move node matches the one the fitter's MoveTo writes for one master, so fitted starts
      // with a copy of node b in both cases.
      AppendNode(&fitted, nMOVE, [&](int, int m) { return row[m]; });
      RUN_MASTERS run(&fitted);
      run.Begin(row);
      for (int k = b + 1; k <= c; ++k) {
        for (int m = 0; m < M; ++m) row[m] = PointOf(glyph->GetNode(k), 0, m, M);
        run.Add(row);
      }
      for (int m = 0; m < M; ++m) row[m] = PointOf(glyph->GetNode(e), 0, m, M);
      run.End(row);
    }
  } catch (...) {
    return 0;
  }
  if (fitted.error || fitted.count < 2) return 0;
  // For move, off, off, line at 0 to 3, b is 0 and nodes 1 to 3 go. For move, line, off, off, b is
  // 1 and only nodes 2 and 3 go.
  const int removed = closes ? runLength : runLength + 1;
  const int added = fitted.count - 1;
  glyph->RemoveNodeRecords(b + 1, removed);
  // A run that closed the contour keeps the move node, on which its last
  // curve now ends.
  glyph->InsertNodeRecords(&fitted, b + 1, 1, added);
  if (view) view->AddNodeRange(glyph, b, b + added);
  return 1;
}
