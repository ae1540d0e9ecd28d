/*
 * Offsets an outline by walking a prepared copy node by node and writing the moved segments to a
 * sink. One segment is held back in prev_, because where it ends depends on the joint with the
 * next. ProcessNode builds that next segment in cur_, settles the joint, emits prev_ and puts cur_
 * in its place; a move node ends the contour in hand and starts another. Prepare has to run before
 * Build, with distances and join style set in between. The free functions at the end run this on
 * one-master copies of single contours.
 */
#include "outline/parallel.h"

#include <cmath>
#include <vector>

#include "model/options.h"
#include "outline/curveconv.h"
#include "outline/filters.h"

namespace {

int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

// A zero vector gives a default DPOINT instead of a division by zero.
DPOINT Unit(int64 x, int64 y) {
  const double l = std::sqrt(double(x) * double(x) + double(y) * double(y));
  return l == 0.0 ? DPOINT() : DPOINT(double(x) / l, double(y) / l);
}
DPOINT UnitOf(const IPOINT& from, const IPOINT& to) {
  return Unit(int64(to.x) - from.x, int64(to.y) - from.y);
}
double Dist(const IPOINT& a, const IPOINT& b) {
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}
bool Same(const IPOINT& a, const IPOINT& b) { return a.x == b.x && a.y == b.y; }

bool NotFillOpen() { return g_options ? g_options->EditNotFillOpen != 0 : true; }

// Copies master m of the nodes first .. first + n - 1 into a one-master
// outline.
void CopyNodes(const CONTOUR* src, int m, int first, int n, CONTOUR* out) {
  // The one buffer serves all nodes in turn; points are read with the source's master count but
  // written as master 0 of 1.
  uint8 buf[kMaxNodeBytes];
  NODE* d = reinterpret_cast<NODE*>(buf);
  for (int i = first; i < first + n; ++i) {
    const NODE* s = src->GetNode(i);
    d->header = s->header;
    for (int j = 0; j < s->PointCount(); ++j) d->Point(j, 0, 1) = s->Point(j, m, src->masters);
    out->AppendNodeRecord(d);
  }
}

}  // namespace

bool PARALLEL::IntersectLines(const DPOINT& a, const DPOINT& b, const IPOINT& p, const IPOINT& q,
                              IPOINT* out) {
  // For unit directions d is the sine of the angle between them. With a = (1, 0), p = (0, 10), b =
  // (0, 1), q = (50, 0), d is 1 and s is 10, so the lines meet at (50, 10). On false *out keeps
  // its old value.
  const double d = a.x * b.y - a.y * b.x;
  if (std::fabs(d) < 0.08) return false;
  const double s = (a.x * (double(p.y) - q.y) - a.y * (double(p.x) - q.x)) / d;
  *out = IPOINT(q.x + Round(b.x * s), q.y + Round(b.y * s));
  return true;
}

bool IntersectCurves(const CURVE& a, const CURVE& b, int steps, double* ta, double* tb,
                     IPOINT* point) {
  PARAMPOINT fa[kMaxFlattenSteps + 2], fb[kMaxFlattenSteps + 2];
  fa[0] = {a.p0.x, a.p0.y, 0};
  fb[0] = {b.p0.x, b.p0.y, 0};
  const int na = a.FlattenWithParams(fa, steps);
  const int nb = b.FlattenWithParams(fb, steps);
  if (na < 1 || nb < 1) return false;
  for (int i = 1; i <= na; ++i) {
    const VECTOR va(fa[i - 1].x, fa[i - 1].y, fa[i].x, fa[i].y);
    for (int j = 1; j <= nb; ++j) {
      const VECTOR vb(fb[j - 1].x, fb[j - 1].y, fb[j].x, fb[j].y);
      DPOINT x;
      if (!va.Intersect(vb, &x)) continue;
      const IPOINT X(Round(x.x), Round(x.y));
      // Bisection between the parameters of the piece's ends towards X.
      auto refine = [&X](const CURVE& c, const PARAMPOINT* f, int n, int k) {
        // The step counts become curve parameters: step 10 of 40 gives 0.25.
        double lo = double(f[k - 1].step) / f[n].step, hi = double(f[k].step) / f[n].step;
        auto d2 = [&](double t) {
          const DPOINT p = c.PointAt(t);
          const double dx = Round(p.x) - double(X.x), dy = Round(p.y) - double(X.y);
          return dx * dx + dy * dy;
        };
        for (int h = 0; h < 16; ++h) {
          // The end farther from X moves to the middle, until one end is within 2 units or 16
          // halvings are done.
          const double dl = d2(lo), dh = d2(hi);
          if (std::min(dl, dh) <= 4.0) break;
          if (dl > dh) lo = (lo + hi) * 0.5;
          else hi = (lo + hi) * 0.5;
        }
        return (lo + hi) * 0.5;
      };
      *ta = refine(a, fa, na, i);
      *tb = refine(b, fb, nb, j);
      *point = X;
      return true;
    }
  }
  return false;
}

PARALLEL::~PARALLEL() {
  sink.reset();  // it writes into result
}

void PARALLEL::Prepare(const CONTOUR* source, int master) {
  sink.reset();
  prepared.reset();
  result.reset();
  masters = source->masters;
  prepared = std::make_unique<CONTOUR>(masters);
  {
    // Each iterator is built around the one it feeds, so data flows in the reverse of this order:
    // curves, inflections, extremes, then the prepared contour.
    SIMPLE_ITERATOR into(prepared.get());
    MAKE_EXTREMES_ITERATOR extremes(&into);
    NO_PEREGIB_ITERATOR inflections(&extremes);
    TO_CURVES_ITERATOR curves(&inflections);
    source->Iterate(&curves, master, 0, 0);
  }
  walked = 0;
  result = std::make_unique<CONTOUR>(masters);
  sink = std::make_unique<SHORT_RANGE_ITERATOR>(result.get());
  sink->Begin();
  closedSwitch = 1;
  currentClosed = 1;
  pendingMove = 0;
}

IPOINT PARALLEL::Point(const NODE* n, int j) const {
  const SPOINT& s = n->Point(j, walked, prepared->masters);
  return IPOINT(s.x, s.y);
}

// Needs c1 and c2 already set apart from their ends, as they give the tangents. Travelling along
// (1, 0) with distances of 20 moves a point by (0, -20), the right-hand side.
void PARALLEL::OffsetPoint(SEG* s) const {
  s->t0 = UnitOf(s->p0, s->c1);
  s->t3 = UnitOf(s->c2, s->p3);
  s->q0 = IPOINT(s->p0.x + Round(s->t0.y * horizontal), s->p0.y - Round(s->t0.x * vertical));
  s->q3 = IPOINT(s->p3.x + Round(s->t3.y * horizontal), s->p3.y - Round(s->t3.x * vertical));
}

void PARALLEL::MakeSegment(SEG* s, const IPOINT& p0, const IPOINT& p3, const NODE* node,
                           bool curve) {
  *s = SEG();
  s->p0 = p0;
  s->p3 = p3;
  s->curve = curve;
  if (!curve) {
    // Integer division truncating toward zero, as the control points of a
    // line are stored.
    const IPOINT d((p3.x - p0.x) / 3, (p3.y - p0.y) / 3);
    s->c1 = IPOINT(p0.x + d.x, p0.y + d.y);
    s->c2 = IPOINT(p3.x - d.x, p3.y - d.y);
  } else {
    s->c1 = Point(node, 1);
    s->c2 = Point(node, 2);
    // Kept because the next line may overwrite s->c1. With both handles retracted this leaves c1
    // on p3 and c2 on p0, so both tangents follow the chord.
    const IPOINT c1 = s->c1;
    if (Same(s->c1, p0)) s->retracted0 = true, s->c1 = s->c2;
    if (Same(s->c2, p3)) s->retracted3 = true, s->c2 = c1;
  }
  // Catches lines under 3 units on both axes, whose thirds truncate to zero, and curves with both
  // controls on one end; the chord then gives the direction.
  if (Same(s->c1, p0)) s->c1 = p3;
  if (Same(s->c2, p3)) s->c2 = p0;
  OffsetPoint(s);
  if (curve) {
    IPOINT x;
    // The ratios record how far each handle reaches towards the tangents' meeting point. For (100,
    // 0), (100, 55), (55, 100), (0, 100) that point is (100, 100) and both ratios are 0.55.
    if (IntersectLines(s->t0, s->t3, p0, p3, &x)) {
      s->r0 = Same(x, p0) ? 0.0 : Dist(s->c1, p0) / Dist(x, p0);
      s->r3 = Same(x, p3) ? 0.0 : Dist(s->c2, p3) / Dist(x, p3);
    }
  }
}

// Rebuilds the curve from offset ends, tangents and ratios, so changing those in a SEG is enough
// to trim it. The quarter curve with ratios 0.55, offset by 20, runs from (120, 0) to (0, 120)
// with controls (120, 66) and (66, 120). Parallel tangents, as on lines, keep the source handles'
// vectors.
CURVE PARALLEL::OffsetCurve(const SEG& s) const {
  CURVE c;
  c.p0 = s.q0;
  c.p3 = s.q3;
  IPOINT x;
  if (IntersectLines(s.t0, s.t3, s.q0, s.q3, &x)) {
    c.p1 = IPOINT(s.q0.x + Round((x.x - s.q0.x) * s.r0), s.q0.y + Round((x.y - s.q0.y) * s.r0));
    c.p2 = IPOINT(s.q3.x + Round((x.x - s.q3.x) * s.r3), s.q3.y + Round((x.y - s.q3.y) * s.r3));
  } else {
    c.p1 = IPOINT(s.q0.x + (s.c1.x - s.p0.x), s.q0.y + (s.c1.y - s.p0.y));
    c.p2 = IPOINT(s.q3.x + (s.c2.x - s.p3.x), s.q3.y + (s.c2.y - s.p3.y));
  }
  if (s.retracted0) c.p1 = s.q0;
  if (s.retracted3) c.p2 = s.q3;
  return c;
}

void PARALLEL::EmitPreviousCurve(const CURVE& c) {
  // prev_ is then the implied closing line, which is not drawn; its settled end is where the
  // contour starts.
  if (pendingMove) {
    sink->MoveTo(&c.p3, 0);
    pendingMove = 0;
  } else if (prev_.curve) {
    sink->CurveTo(&c);
  } else {
    sink->LineTo(&c.p3);
  }
}

void PARALLEL::EmitPrevious() { EmitPreviousCurve(OffsetCurve(prev_)); }

void PARALLEL::StartContour() {
  const NODE* move = prepared->GetNode(index_);
  int last = index_;
  while (last + 1 < prepared->count && prepared->GetNode(last + 1)->Type() != nMOVE) ++last;
  // A lone move node has no segment to offset; started_ stays false, so nothing is finished for it
  // later.
  if (last == index_) {
    ++index_;
    return;
  }
  const IPOINT m = Point(move, 0);
  const IPOINT l = Point(prepared->GetNode(last), 0);
  movePoint_ = m;
  resultStart = result->count;
  started_ = true;
  if (!currentClosed || Same(l, m)) {
    const NODE* first = prepared->GetNode(index_ + 1);
    MakeSegment(&prev_, m, Point(first, 0), first, first->Type() == nCURVE);
    const int open = currentClosed ? 0 : (move->header & nOPEN);
    sink->MoveTo(&prev_.q0, open ? nOPEN : 0);
    current_ = prev_.p3;
    index_ += 2;
  } else {
    // The closing line goes first as prev_, so the joint at the move point is settled before the
    // MoveTo is written.
    MakeSegment(&prev_, l, m, nullptr, false);
    pendingMove = 1;
    current_ = m;
    index_ += 1;
  }
}

void PARALLEL::FinishContour() {
  const int64 dx = int64(movePoint_.x) - current_.x, dy = int64(movePoint_.y) - current_.y;
  // A closing line too short to offset would be absorbed without emitting
  // the last segment: that segment is emitted instead.
  if (currentClosed && !Same(current_, movePoint_) && dx * dx + dy * dy >= 10) {
    // Goes back to the contour's move node and processes it as the end of the closing line, which
    // settles the last joint; index_ is then restored for the main walk.
    int i = index_ - 1;
    while (i > 0 && prepared->GetNode(i)->Type() != nMOVE) --i;
    const int keep = index_;
    index_ = i;
    ProcessNode(1);
    index_ = keep;
  } else {
    EmitPrevious();
  }
}

void PARALLEL::ProcessNode(int closing) {
  const NODE* node = prepared->GetNode(index_);
  if (NotFillOpen() && (options & 1) && (node->header & nOPEN)) {
    while (index_ < prepared->count) {
      node = prepared->GetNode(index_);
      if (node->Type() == nMOVE && !(node->header & nOPEN)) break;
      ++index_;
    }
    if (index_ >= prepared->count) return;
  }
  if (node->Type() == nMOVE && !closing) {
    if (started_) FinishContour();
    started_ = false;
    currentClosed = !(closedSwitch == 0 || (NotFillOpen() && (node->header & nOPEN)));
    StartContour();
    return;
  }
  const IPOINT p0 = current_;
  const IPOINT p3 = Point(node, 0);
  const int64 dx = int64(p3.x) - p0.x, dy = int64(p3.y) - p0.y;
  // Segments shorter than the square root of 10 are dropped: (3, 0) goes, (3, 1) stays. current_
  // does not move, so a row of tiny steps adds up until it is long enough.
  if (dx * dx + dy * dy < 10) {
    ++index_;
    return;
  }
  MakeSegment(&cur_, p0, p3, node, node->Type() == nCURVE);

  const DPOINT tp = prev_.t3, t0 = cur_.t0;
  // V is the sine and U the cosine of the turn from prev_ to cur_. A negative V turns right,
  // towards the offset side, where the two pieces tend to overlap; otherwise they leave a gap.
  const double V = tp.x * t0.y - tp.y * t0.x;
  const double U = tp.x * t0.x + tp.y * t0.y;
  IPOINT x;
  if (V < 0) {
    const CURVE a = OffsetCurve(prev_), b = OffsetCurve(cur_);
    double ta = 0, tb = 0;
    if (!IntersectCurves(a, b, 40, &ta, &tb, &x)) {
      EmitPreviousCurve(a);
      sink->LineTo(&cur_.q0);
    } else {
      CURVE head = a.Head(ta), tail = b.Tail(tb);
      const IPOINT dh(x.x - head.p3.x, x.y - head.p3.y), dt(x.x - tail.p0.x, x.y - tail.p0.y);
      // Each control moves with its end as that end snaps to the rounded crossing, which keeps the
      // handle vectors.
      head.p2 = IPOINT(head.p2.x + dh.x, head.p2.y + dh.y);
      head.p3 = x;
      tail.p1 = IPOINT(tail.p1.x + dt.x, tail.p1.y + dt.y);
      tail.p0 = x;
      prev_.q3 = x;
      cur_.q0 = x;
      // The tail itself is not stored: cur_ is rebuilt by OffsetCurve later, so its tangents and
      // ratios must now describe the trimmed piece.
      cur_.t0 = UnitOf(tail.p0, Same(tail.p1, tail.p0) ? tail.p2 : tail.p1);
      cur_.t3 = UnitOf(Same(tail.p2, tail.p3) ? tail.p1 : tail.p2, tail.p3);
      cur_.r0 = cur_.r3 = 1.0;
      IPOINT m;
      if (IntersectLines(cur_.t0, cur_.t3, tail.p0, tail.p3, &m)) {
        cur_.r0 = Same(m, tail.p0) ? 0.0 : Dist(tail.p1, tail.p0) / Dist(m, tail.p0);
        cur_.r3 = Same(m, tail.p3) ? 0.0 : Dist(tail.p2, tail.p3) / Dist(m, tail.p3);
      }
      EmitPreviousCurve(head);
    }
  } else if (U >= 0 && V <= 0.7) {
    // Turns up to about 44 degrees just meet in one point; nearly parallel tangents have no usable
    // crossing, so the midpoint of the two ends serves.
    if (!IntersectLines(tp, t0, prev_.q3, cur_.q0, &x))
      x = IPOINT(Round((double(prev_.q3.x) + cur_.q0.x) * 0.5),
                 Round((double(prev_.q3.y) + cur_.q0.y) * 0.5));
    prev_.q3 = cur_.q0 = x;
    EmitPrevious();
  } else if (join == 1) {
    EmitPrevious();
    // At a right angle U is 0, so the handles are 0.55197 of the distances. Going right then up at
    // (100, 0) with 20, the arc runs from (100, -20) through controls (111, -20) and (120, -11) to
    // (120, 0).
    const double kx = (1 - U) * horizontal * 0.55197, ky = (1 - U) * vertical * 0.55197;
    const IPOINT e = prev_.q3, s = cur_.q0;
    const CURVE arc(e, IPOINT(e.x + Round(kx * tp.x), e.y + Round(ky * tp.y)),
                    IPOINT(s.x - Round(kx * t0.x), s.y - Round(ky * t0.y)), s);
    sink->CurveTo(&arc);
  } else {
    // Style 2 mitres turns below 90 degrees, style 3 those below 150, where the sine is still over
    // 0.5; sharper ones are squared off.
    const bool miter = join == 2 ? U > 0 : (U > 0 || V > 0.5);
    if (miter) {
      if (IntersectLines(tp, t0, prev_.q3, cur_.q0, &x)) prev_.q3 = cur_.q0 = x;
      EmitPrevious();
    } else {
      const double kx = horizontal * V, ky = vertical * V;
      prev_.q3 = IPOINT(prev_.q3.x + Round(kx * tp.x), prev_.q3.y + Round(ky * tp.y));
      cur_.q0 = IPOINT(cur_.q0.x - Round(kx * t0.x), cur_.q0.y - Round(ky * t0.y));
      EmitPrevious();
      sink->LineTo(&cur_.q0);
    }
  }
  prev_ = cur_;
  current_ = p3;
  ++index_;
}

void PARALLEL::Build(uint16 opts) {
  options = opts;
  if (horizontal < 0 || vertical < 0) join = 3;
  const bool reversed = horizontal < 0 && vertical < 0;
  // The left side of a path is the right side of its reverse, so two negative distances become
  // positive ones on reversed nodes. Everything but join is put back afterwards.
  if (reversed) {
    prepared->Reverse(nullptr);
    horizontal = -horizontal;
    vertical = -vertical;
  }
  sink->Begin();
  index_ = 0;
  while (index_ < prepared->count) ProcessNode(0);
  if (started_) FinishContour();
  started_ = false;
  sink->End();
  if (reversed) {
    result->Reverse(nullptr);
    prepared->Reverse(nullptr);
    horizontal = -horizontal;
    vertical = -vertical;
  }
}

namespace {

// Nodes first .. last of each contour of the outline.
std::vector<std::pair<int, int>> Contours(const CONTOUR* c) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < c->count; ++i) {
    if (c->GetNode(i)->Type() == nMOVE || out.empty()) out.emplace_back(i, i);
    else out.back().second = i;
  }
  return out;
}

std::unique_ptr<CONTOUR> ParallelOf(CONTOUR* copy, uint32 offsets, int flags) {
  if (flags & kParallelLeft) copy->Reverse(nullptr);
  // The constructor reads the copy into its own prepared contour, so the copy can be turned back
  // at once. The left-hand result keeps the reversed direction.
  PARALLEL par(copy, 0);
  if (flags & kParallelLeft) copy->Reverse(nullptr);
  // The int16 cast restores the sign: 0xFFEC gives -20.
  par.horizontal = double(int16(uint16(offsets & 0xFFFF)));
  par.vertical = double(int16(uint16(offsets >> 16)));
  par.closedSwitch = (copy->GetNode(0)->header & nOPEN) ? 0 : 1;
  par.join = 3;
  par.Build(0);
  if (par.LeftRange()) return nullptr;
  return std::move(par.result);
}

}  // namespace

std::unique_ptr<CONTOUR> MakeParallelPath(const CONTOUR* outline, int m, uint32 offsets,
                                          int flags) {
  auto out = std::make_unique<CONTOUR>(1);
  const bool all = (flags & kParallelAll) || !outline->IsAnySelected();
  for (const auto& [first, last] : Contours(outline)) {
    CONTOUR copy(1);
    CopyNodes(outline, m, first, last - first + 1, &copy);
    bool processed = false;
    bool anySelected = false;
    for (int i = first; i <= last && !anySelected; ++i)
      anySelected = outline->GetNode(i)->IsSelected();
    if (all || anySelected) {
      processed = true;
      std::unique_ptr<CONTOUR> r = ParallelOf(&copy, offsets, flags);
      // One parallel out of range drops the whole outline, including contours already appended.
      if (!r) return nullptr;
      r->SelectAll();
      out->AppendNodeRecords(r.get(), 0, r->count);
    }
    // Contours that were not offset are carried over even with kParallelDropSource.
    if (!(processed && (flags & kParallelDropSource))) {
      copy.UnselectAll();
      out->AppendNodeRecords(&copy, 0, copy.count);
    }
  }
  return out;
}

std::unique_ptr<CONTOUR> ParallelOfContour(const CONTOUR* outline, int m, int node, uint32 offsets,
                                           int flags) {
  auto out = std::make_unique<CONTOUR>(1);
  // A node index out of range gives an empty outline, while null is kept for a failed offset.
  if (node < 0 || node >= outline->count) return out;
  const int first = outline->GetContourBegin(node), last = outline->GetContourEnd(node);
  CONTOUR copy(1);
  CopyNodes(outline, m, first, last - first + 1, &copy);
  std::unique_ptr<CONTOUR> r = ParallelOf(&copy, offsets, flags & kParallelLeft);
  if (!r) return nullptr;
  out->AppendNodeRecords(r.get(), 0, r->count);
  return out;
}
