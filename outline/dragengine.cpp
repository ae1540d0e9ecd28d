// The node drag engine: GLYPH::BeginDrag looks at the grabbed node, its
// neighbours, the modifier flags and the grab position and chooses one of 36
// drag modes; GLYPH::DragTo applies that mode for every pointer position.
//
// Every decision is taken in BeginDrag; DragTo only reads the stored values
// (start point, anchor points, directions, lengths, weights) and places
// points from them, so that a long drag does not accumulate rounding.
// Only the state's master changes, except for the drawing mirror (kDragFlagDrawMirror).
#include "outline/dragengine.h"

#include <cmath>
#include <cstdlib>

#include "model/dragstate.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/viewxform.h"
#include "outline/transform.h"

namespace {

int Type(const NODE* n) { return n->header & 0xFF; }
bool IsCurve(const NODE* n) { return n && Type(n) == nCURVE; }
bool IsSmooth(const NODE* n) { return n && (n->header & nSMOOTH) != 0; }
bool IsFixed(const NODE* n) { return n && (n->header & nFIXEDBIT) != 0; }
// Reads the header through n without a null test, unlike IsCurve, IsSmooth and IsFixed, so n must
// point to a node.
bool IsLineLike(const NODE* n) {
  int t = Type(n);
  return t == nLINE || t == nMOVE || t == nOFF;
}

// The curve set-up's code: how the curve's end node N (low bits) and start
// node (high bits) join their neighbours; it picks the curve drag mode.
enum : int {
  kEndCorner = 0x00,
  kEndSmoothBeforeCurve = 0x01,  // smooth, a curve follows: its handle turns
  kEndSmooth = 0x02,             // smooth otherwise: the tangent at N is kept
  kStartCorner = 0x00,
  kStartSmoothAfterCurve = 0x10,  // smooth after a curve: that curve's handle turns
  kStartSmooth = 0x20,            // smooth otherwise: the start tangent is kept
  // Equals kStartSmooth + kEndSmooth, so a curve whose two ends both keep their tangents ends up
  // in the same mode as one whose handle directions are fixed by option or flag.
  kHandleDirectionsFixed = 0x22,  // both handles keep their directions
};

// Keeps the low 16 bits, so a coordinate past the int16 range wraps round instead of saturating:
// 40000 becomes -25536.
int16 Wrap16(int64 v) { return static_cast<int16>(static_cast<uint16>(static_cast<uint64>(v))); }

DPOINT Diff(SPOINT a, SPOINT b) { return DPOINT(double(a.x) - b.x, double(a.y) - b.y); }
double Len(DPOINT v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double Len(SPOINT a, SPOINT b) { return Len(Diff(a, b)); }
double Dot(DPOINT a, DPOINT b) { return a.x * b.x + a.y * b.y; }
DPOINT Mul(DPOINT v, double k) { return DPOINT(v.x * k, v.y * k); }

// v divided by its length when that exceeds 0.1, else v unchanged.
DPOINT Unit(DPOINT v) {
  // Node coordinates are whole units, so the difference of two points is either zero or at least 1
  // long. In practice only coincident points fall under the limit; they give a zero direction, and
  // a handle placed along it lands on its base point.
  double l = Len(v);
  return l > 0.1 ? DPOINT(v.x / l, v.y / l) : v;
}

// p + R(v)
SPOINT AddR(SPOINT p, DPOINT v) {
  // The offset is rounded before it is added, not the sum. AddR and SubR with the same v therefore
  // land at mirrored distances from p, however halves are rounded.
  return SPOINT(Wrap16(int64(p.x) + RoundInt(v.x)), Wrap16(int64(p.y) + RoundInt(v.y)));
}
// p - R(v)
SPOINT SubR(SPOINT p, DPOINT v) {
  return SPOINT(Wrap16(int64(p.x) - RoundInt(v.x)), Wrap16(int64(p.y) - RoundInt(v.y)));
}
SPOINT Add(SPOINT a, SPOINT b) { return SPOINT(Wrap16(int64(a.x) + b.x), Wrap16(int64(a.y) + b.y)); }
SPOINT Sub(SPOINT a, SPOINT b) { return SPOINT(Wrap16(int64(a.x) - b.x), Wrap16(int64(a.y) - b.y)); }
bool Equal(SPOINT a, SPOINT b) { return a.x == b.x && a.y == b.y; }
// A box test, not a distance: (3, 3) apart still counts as near. Callers use it to avoid taking a
// direction from points so close that one unit of movement would swing it widely.
bool Within3(SPOINT a, SPOINT b) {
  return std::abs(int(a.x) - int(b.x)) <= 3 && std::abs(int(a.y) - int(b.y)) <= 3;
}

// The tangent at V of the arc from U through V to W, pointing from U's side
// towards W's side, as a unit vector (zero when it has no length).
DPOINT ArcTangent(SPOINT U, SPOINT V, SPOINT W) {
  // Works relative to U: b and c are the chords to V and W, and d is twice their cross product,
  // which vanishes when the three points are in line and no circle exists.
  const DPOINT b = Diff(V, U), c = Diff(W, U);
  const double d = 2.0 * (b.x * c.y - b.y * c.x);
  DPOINT T;
  if (std::fabs(d) >= 0.001) {
    const double bb = b.x * b.x + b.y * b.y, cc = c.x * c.x + c.y * c.y;
    // C is the centre of the circle through the three points. For U (0,0), V (10,10), W (20,0): d
    // = -400, bb = 200, cc = 400, so C = (10, 0).
    const DPOINT C(U.x + (c.y * bb - b.y * cc) / d, U.y + (b.x * cc - c.x * bb) / d);
    // The tangent is the radius at V turned by a right angle; the sign of s picks the one of the
    // two perpendiculars that runs towards W. In the example above s = 200 and T = (2000, 0),
    // which becomes (1, 0).
    const double s = (double(V.y) - U.y) * (double(W.x) - U.x) - (double(W.y) - U.y) * (double(V.x) - U.x);
    T = DPOINT((V.y - C.y) * s, -(V.x - C.x) * s);
  } else {
    // Points in line: s is negative when V lies between U and W, and T then runs from U to W. With
    // V beyond W or before U the sign flips and T runs back, from W to U. V on top of U or W gives
    // s = 0 and no direction.
    const double s = Dot(Diff(V, U), Diff(V, W));
    T = DPOINT(s * (double(U.x) - W.x), s * (double(U.y) - W.y));
  }
  const double l = Len(T);
  return l > 0.0 ? DPOINT(T.x / l, T.y / l) : T;
}

bool OptionBCPsFixed() { return g_options && g_options->EditBCPsFixed != 0; }

// The outline seen by one drag: node navigation within contours and the
// points of the edited master.
struct Outline {
  GLYPH* g;
  int M;
  int m;
  // Sink for points that do not exist: a read gives (0, 0) and a write is lost. The slot is j % 3
  // and is cleared on every such access, so two missing points with the same j share one slot.
  SPOINT scratch[3];

  Outline(GLYPH* glyph, int master) : g(glyph), M(glyph->masters), m(master) {}

  bool Valid(int i) const { return i >= 0 && i < g->count; }
  NODE* Node(int i) const { return Valid(i) ? g->GetNode(i) : nullptr; }
  // Point j of node i in the edited master; a scratch slot for a point the
  // node does not have, so that a malformed outline is never written past.
  SPOINT& P(int i, int j) {
    NODE* n = Node(i);
    if (!n || j >= n->PointCount()) {
      scratch[j % 3] = SPOINT();
      return scratch[j % 3];
    }
    return n->Point(j, m, M);
  }
  SPOINT& P(int i, int j, int master) {
    NODE* n = Node(i);
    if (!n || j >= n->PointCount() || master < 0 || master >= M) {
      scratch[j % 3] = SPOINT();
      return scratch[j % 3];
    }
    return n->Point(j, master, M);
  }
  int Begin(int i) const { return g->GetContourBegin(i); }
  int End(int i) const { return g->GetContourEnd(i); }
  // Wraps within the contour: the node before the first one is the contour's last node, so index
  // arithmetic does not stray into the neighbouring contour. Next does the same at the other end.
  int Prev(int i) const { return i == Begin(i) ? End(i) : i - 1; }
  int Next(int i) const { return i == End(i) ? Begin(i) : i + 1; }
  bool IsOpenMove(int i) const {
    const NODE* n = Node(i);
    return n && Type(n) == nMOVE && (n->header & nOPEN);
  }
  bool IsClosedMove(int i) const {
    const NODE* n = Node(i);
    return n && Type(n) == nMOVE && !(n->header & nOPEN);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Beginning a drag

namespace {

// Prepares a drag of the curve's interior at parameter t. t must lie strictly between 0 and 1, as
// the weights divide by t and f; BeginDrag comes here only for t between 0.07 and 0.93.
void CurveSetUp(DRAGENGINE* d, Outline& o, double t) {
  const int N = d->nodeIndex;
  const double f = 1.0 - t;
  const double M = 3.0 * f * t * (1.0 - 2.0 * f * t);
  // The point at t follows handle 1 by 3fft and handle 2 by 3ftt. These two weights are the
  // inverses: the handle movement that shifts the curve by one unit when that handle moves alone.
  // At t = 0.5 both are 8/3.
  d->weights[0] = 1.0 / (3.0 * f * t * t);  // w2
  d->weights[1] = 1.0 / (3.0 * f * f * t);  // w1
  // Exchange rates between the handles: moving handle 2 by v shifts the curve as much as moving
  // handle 1 by v * t / f, and the other way round with f / t.
  d->weights[2] = f / t;
  d->weights[3] = t / f;
  // With both handles free, handle 1 takes f / M and handle 2 takes t / M, so the handle nearer
  // the grab moves more and the curve point moves exactly with the pointer. At t = 0.5, M = 0.375
  // and both weights are 4/3: 3/8 * 4/3 + 3/8 * 4/3 = 1.
  d->weights[4] = f / M;  // m1
  d->weights[5] = t / M;  // m2
  d->p1 = o.P(N, 1);
  d->p2 = o.P(N, 2);
  d->first = N - 1;

  // Taken without wrapping, so a curve node must have its start node directly before it in the
  // same contour.
  const int S = N - 1;  // the node the segment starts at
  const NODE* start = o.Node(S);
  const NODE* node = o.Node(N);
  // Z is the point that comes before the start point on the outline: the incoming handle when a
  // curve ends there, otherwise the previous node's on-curve point, found across the close for a
  // move node.
  const SPOINT Z = IsCurve(start) ? o.P(S, 2) : o.P(o.Prev(S), 0);
  SPOINT A = Z, B = o.P(S, 0);
  d->prevIndex = Type(start) == nMOVE ? o.End(S) : S;
  const int E = o.End(N);
  d->nextIndex = N == E ? o.Begin(N) + 1 : N + 1;
  const int next = o.Next(N);
  const SPOINT W = IsCurve(o.Node(next)) ? o.P(next, 1) : o.P(next, 0);
  const SPOINT Np = o.P(N, 0);
  const bool slide = (d->flags & kDragFlagSlide) != 0;

  DPOINT u1 = (slide || Equal(A, B) || !IsSmooth(node)) ? Unit(Diff(d->p1, B)) : Unit(Diff(B, A));
  // The direction runs from W through N, so handle 2 stays on the far side of N in line with what
  // follows. If N and W coincide there is no such line, and the handle's own direction stands in.
  DPOINT u2 = (slide || Equal(Np, W) || !IsSmooth(node)) ? Unit(Diff(d->p2, Np)) : Unit(Diff(Np, W));

  int code;
  // The slide flag inverts the option: either one alone fixes the handle directions, both together
  // cancel out and leave the join rules below to decide.
  if (OptionBCPsFixed() != slide) {
    u1 = Unit(Diff(d->p1, B));
    u2 = Unit(Diff(d->p2, Np));
    code = kHandleDirectionsFixed;
  } else {
    int base = kEndCorner;
    if (IsSmooth(node)) {
      // A node with the fixed bit does not let the neighbouring curve's handle turn, so it falls
      // to the other branch and the tangent at N is held instead.
      if (IsCurve(o.Node(next)) && !IsFixed(node)) {
        base = kEndSmoothBeforeCurve;
        // The next curve's first handle will turn as well, so the marked range has to reach that
        // node.
        d->last = N + 1;
      } else {
        base = kEndSmooth;
      }
    }
    int bits = kStartCorner;
    if (IsSmooth(start)) {
      if (IsCurve(start) && !IsFixed(start)) {
        bits = kStartSmoothAfterCurve;
        d->first = N - 2;
      } else {
        bits = kStartSmooth;
      }
    }
    // The two parts occupy separate hex digits, so the sum names each pair of joins uniquely, for
    // example 0x10 + 0x02 = 0x12.
    code = base + bits;
  }
  switch (code) {
    case kStartCorner | kEndCorner: d->mode = kDragCurve; break;
    case kStartCorner | kEndSmoothBeforeCurve: d->mode = kDragCurveSmoothEnd; break;
    case kStartCorner | kEndSmooth: d->mode = kDragCurveKeepEndTangent; break;
    case kStartSmoothAfterCurve | kEndCorner: d->mode = kDragCurveSmoothStart; break;
    case kStartSmoothAfterCurve | kEndSmoothBeforeCurve: d->mode = kDragCurveSmoothEnds; break;
    case kStartSmoothAfterCurve | kEndSmooth: d->mode = kDragCurveKeepEndSmoothStart; break;
    case kStartSmooth | kEndCorner: d->mode = kDragCurveKeepStartTangent; break;
    case kStartSmooth | kEndSmoothBeforeCurve: d->mode = kDragCurveKeepStartSmoothEnd; break;
    default: d->mode = kDragCurveKeepDirections; break;  // kHandleDirectionsFixed
  }
  // Both handles are first projected onto their directions, since later moves only run along
  // these. With B (0,0), u1 (1,0) and p1 at (40,6), p1 starts from (40,0).
  if (d->mode == kDragCurveKeepDirections) {
    const double e1 = Dot(Diff(d->p1, B), u1);
    d->p1 = AddR(B, Mul(u1, e1));
    const double e2 = Dot(Diff(d->p2, Np), u2);
    d->p2 = AddR(Np, Mul(u2, e2));
    // The sine of the angle between the two unit directions; BendCurveKeepingDirections divides by
    // it and changes method when it is small.
    d->cross = u1.x * u2.y - u1.y * u2.x;
  }
  d->u1 = u1;
  d->u2 = u2;
  // The lengths of the handles beyond the segment, measured once here. RotatePrev and RotateNext
  // turn those handles about a and b with these lengths, so they do not shrink through repeated
  // rounding.
  d->l1 = Len(A, B);
  d->l2 = Len(Np, W);
  d->a = B;
  d->b = Np;
  d->point = 1;
}

// N is a line, move or off-curve node; cf are the caller's flags.
void LineNodeRules(DRAGENGINE* d, Outline& o, int cf, const VIEWXFORM* view) {
  const int N = d->nodeIndex;
  const int b = o.Begin(N), e = o.End(N);
  const int prev = o.Prev(N), next = o.Next(N), next2 = o.Next(next);
  const NODE* node = o.Node(N);
  const NODE* P = o.Node(prev);
  const NODE* X = o.Node(next);
  const bool openMove = o.IsOpenMove(N);
  // Collects which neighbours need care: 1 a smooth join to a following curve, 4 a corner before a
  // curve, 16 a smooth curve before the line. 17 and 20 are the sums, each with a mode of its own.
  int k = 0;
  // From here on the stored flags are empty, so the tests in Apply and Arc see none of the
  // caller's flags for these nodes; whatever depends on them has to be settled here from cf.
  d->flags = 0;

  d->first = prev;
  d->last = next;
  if (Type(X) == nOFF) d->last = o.Next(next);
  if (Type(P) == nOFF) d->first = d->first - 1;

  // The start node of a closed contour whose last curve ends on it.
  if (o.IsClosedMove(N) && IsCurve(X) && IsCurve(P) && Equal(o.P(prev, 0), o.P(N, 0)) &&
      !((cf & kDragFlagKeep) && (cf & kDragFlagSegment))) {
    // The closing curve's end point lies on this node, so both have to move together. The node
    // before that curve is marked too, because the curve changes shape.
    d->extra1 = prev - 1;
    if (IsSmooth(node) && (cf & kDragFlagSlide)) {
      // The node will run on the straight line between the two handles around it: a is the
      // incoming handle, b the outgoing one, and l2 their distance, which is the upper limit in
      // SlideBetween.
      d->a = o.P(prev, 2);
      d->u1 = Unit(Diff(o.P(N, 0), d->a));
      d->l1 = Len(d->a, o.P(N, 0));
      d->b = o.P(next, 1);
      d->l2 = Len(d->a, d->b);
      d->mode = kDragClosedStartSlide;
      return;
    }
    if (IsSmooth(node) && (cf & kDragFlagKeep)) {
      // Here a and b become the far ends of the two curves that meet at the start node; the arc is
      // later laid through a, the dragged node and b.
      d->a = o.P(prev - 1, 0);
      d->b = o.P(next, 0);
      d->u1 = Unit(Diff(o.P(prev, 1), d->a));
      d->u2 = Unit(Diff(o.P(next, 2), d->b));
      d->mode = kDragClosedStartArc;
      return;
    }
    d->mode = kDragClosedStart;
    return;
  }

  if (IsCurve(X)) {
    if (IsSmooth(node) && !openMove) {
      if (cf & kDragFlagSlide) {
        // The smooth node may only move on the line from the previous node (a, set by BeginDrag)
        // to the outgoing handle, so the join stays straight.
        d->u1 = Unit(Diff(o.P(next, 1), d->a));
        d->mode = kDragSlide;
        return;
      }
      // The line turns as the node moves, so the outgoing handle is later placed in line with it
      // again; its length is recorded now.
      k = 1;
      d->mode = kDragSmoothOutgoingOnLine;
      d->l1 = Len(o.P(N, 0), o.P(next, 1));
    } else if (!(cf & kDragFlagKeep) || Equal(d->a, d->b)) {
      k = 4;
      d->mode = kDragCornerOutgoingHandle;
    }
  }

  // The node before the grabbed one joins a curve smoothly to this line. As the line swings about
  // a, that curve's second handle must turn with it, keeping the length l2.
  if (IsCurve(P) && IsSmooth(P) && !openMove) {
    d->first = d->first - 1;
    d->l2 = Len(d->a, o.P(prev, 2));
    if (k == 0) {
      k = 16;
      d->mode = kDragKeepPrevTangent;
    } else if (k == 1) {
      k = 17;
      d->mode = kDragSmoothOutgoingKeepPrev;
    } else if (k == 4) {
      k = 20;
      d->mode = kDragCornerKeepPrevTangent;
    }
  }

  const NODE* X2 = o.Node(next2);
  // The same on the far side: the line after N ends in a smooth node with a curve behind it, whose
  // first handle turns about b. As X is not a curve here, k can only be 0 or 16.
  if (!IsCurve(X) && IsSmooth(X) && IsCurve(X2)) {
    d->b = o.P(next, 0);
    d->l1 = Len(o.P(next2, 1), d->b);
    d->nextIndex = next2;
    if (d->last == next) d->last = next2;
    if (k == 0)
      d->mode = kDragKeepNextTangent;
    else if (k == 16)
      d->mode = kDragKeepNextAndPrevTangent;
  }

  if (Type(node) == nMOVE && N > 0 && view && (view->flags & VIEWXFORM::kRepaintAcrossClose))
    d->extra1 = N - 1;
  // In a two-node contour the previous and the next node are the same, which would shrink the
  // range to one node; the whole contour is taken instead.
  if (d->first == d->last && e > b) {
    d->first = b;
    d->last = e;
  }
}

// N is a curve node; the caller's flags stay in the state.
void CurveNodeRules(DRAGENGINE* d, Outline& o) {
  const int N = d->nodeIndex;
  const int b = o.Begin(N), e = o.End(N);
  const int prev = o.Prev(N), next = o.Next(N), next2 = o.Next(next);
  const NODE* node = o.Node(N);
  const NODE* P = o.Node(prev);
  const NODE* X = o.Node(next);
  const int flags = d->flags;
  d->first = N - 1;
  d->last = N;

  // Handle 1 belongs to the start of the segment, so its partner is the handle entering the
  // previous node, and a, the previous node's point, is the pivot.
  if (d->point == 1) {
    if (flags & kDragFlagSlide) {
      d->b = o.P(N, 1);
      d->u1 = Unit(Diff(d->b, d->a));
      d->mode = kDragSlide;
      return;
    }
    // The length and index are stored even for a corner. The mode then stays kDragGrab, which with
    // the keep flag still turns the opposite handle through RotatePrev.
    if (IsCurve(P)) {
      d->l1 = Len(d->a, o.P(prev, 2));
      d->prevIndex = N - 1;
      d->first = d->first - 1;
      if (IsSmooth(P)) d->mode = (flags & kDragFlagKeep) ? kDragPrevHandleOfSmoothAlt : kDragPrevHandleOfSmooth;
      return;
    }
    const NODE* E = o.Node(e);
    // The segment starts at the contour's first node and the last curve ends on the same spot, so
    // the partner handle sits on the last node, across the close.
    if (prev == b && IsCurve(E) && Equal(o.P(e, 0), d->a)) {
      d->l1 = Len(d->a, o.P(e, 2));
      d->prevIndex = e;
      d->extra1 = e;
      d->extra2 = e - 1;
      if (!IsSmooth(E) && !IsSmooth(P)) return;
      d->mode = (flags & kDragFlagKeep) ? kDragPrevHandleOfSmoothAlt : kDragPrevHandleOfSmooth;
      return;
    }
    if (!IsSmooth(P)) return;
    // Prev is smooth and its incoming segment is straight.
    if (o.IsOpenMove(prev)) return;
    // The other end of the straight segment that enters prev; for the contour's first node that is
    // the last node.
    const int zi = Type(P) == nMOVE ? e : prev - 1;
    const SPOINT Z = o.P(zi, 0);
    const int ddx = std::abs(int(d->a.x) - int(Z.x)), ddy = std::abs(int(d->a.y) - int(Z.y));
    // True when exactly one difference is zero, that is for a horizontal or vertical line. Such a
    // line gives a usable direction however short: (0, 2) is taken, while a slanted (2, 3) is too
    // coarse and the handle's own direction is used.
    const bool axis = (ddx == 0) != (ddy == 0);
    if (axis || ddx > 3 || ddy > 3) {
      d->u1 = Unit(Diff(d->a, Z));
    } else {
      d->b = o.P(N, 1);
      d->u1 = Unit(Diff(d->b, d->a));
    }
    d->mode = kDragSlide;
    return;
  }

  // Handle 2 belongs to N itself, so everything mirrors the case above: the pivot is b, the
  // partner is the first handle of the following curve, and l2 is its length.
  if (d->point == 2) {
    if (flags & kDragFlagSlide) {
      d->u1 = Unit(Diff(o.P(N, 2), o.P(N, 0)));
      d->a = o.P(N, 0);
      d->mode = kDragSlide;
      return;
    }
    SPOINT W;
    if (IsCurve(X)) {
      W = o.P(next, 1);
      d->l2 = Len(d->b, W);
      d->nextIndex = N + 1;
      d->last = d->last + 1;
      if (IsSmooth(node))
        d->mode = (flags & kDragFlagKeep) ? kDragNextHandleOfSmoothAlt : kDragNextHandleOfSmooth;
      return;
    }
    W = o.P(next, 0);
    // The last node lying on the start point of a contour whose first
    // segment is a curve.
    if (next == b && N == e && IsCurve(o.Node(b + 1)) && Equal(o.P(b, 0), o.P(N, 0))) {
      W = o.P(b + 1, 1);
      d->l2 = Len(d->b, W);
      d->nextIndex = b + 1;
      d->extra1 = b;
      d->extra2 = b + 1;
      if (!IsSmooth(X)) return;
      d->mode = (flags & kDragFlagKeep) ? kDragNextHandleOfSmoothAlt : kDragNextHandleOfSmooth;
      return;
    }
    // At a corner, or at the end of an open contour, nothing holds the handle and the mode stays a
    // plain grab. Otherwise a straight segment follows, and the handle may only move along its
    // line.
    if (!IsSmooth(node) || o.IsOpenMove(next)) return;
    const SPOINT Np = o.P(N, 0);
    const int ddx = std::abs(int(W.x) - int(Np.x)), ddy = std::abs(int(W.y) - int(Np.y));
    const bool axis = (ddx == 0) != (ddy == 0);
    d->u1 = (axis || ddx > 3 || ddy > 3) ? Unit(Diff(W, Np)) : Unit(Diff(o.P(N, 2), Np));
    d->a = Np;
    d->mode = kDragSlide;
    return;
  }

  // The on-curve point.
  if (next != prev) d->last = next;
  if (IsCurve(X)) {
    // The slide keeps the smooth join by leaving both handles where they are and moving the node
    // on the line between them.
    if (IsSmooth(node) && (flags & kDragFlagSlide)) {
      d->a = o.P(N, 2);
      d->u1 = Unit(Diff(o.P(N, 0), d->a));
      d->l1 = Len(d->a, o.P(N, 0));
      d->b = o.P(next, 1);
      d->l2 = Len(d->a, d->b);
      d->mode = kDragSlideBetweenHandles;
    } else if (IsSmooth(node) && !(flags & kDragFlagKeep)) {
      d->a = o.P(N, 0);
      d->mode = kDragSmoothNodeHandles;
    } else if (IsSmooth(node)) {
      d->b = o.P(next, 0);
      d->u1 = Unit(Diff(o.P(N, 1), d->a));
      d->u2 = Unit(Diff(o.P(next, 2), d->b));
      d->mode = kDragSmoothNodeArc;
    } else {
      d->a = o.P(N, 0);
      d->mode = kDragCornerCurveNode;
    }
    return;
  }
  // The last node lies on the contour's start point, so both points must move together. A contour
  // of one move and one curve is excluded by next + 1 != N, as both handles would then belong to
  // the same node.
  if (o.IsClosedMove(next) && next + 1 != N && IsCurve(o.Node(next + 1)) &&
      next + 1 <= o.End(next) && Equal(o.P(next, 0), o.P(N, 0)) && !(flags & kDragFlagKeep)) {
    d->nextIndex = next;
    d->extra1 = next;
    d->extra2 = next + 1;
    d->mode = kDragClosedEnd;
    return;
  }
  int k = 0;
  if (IsSmooth(node) && !o.IsOpenMove(next)) {
    if (flags & kDragFlagSlide) {
      d->a = o.P(N, 2);
      d->b = o.P(next, 0);
      d->u1 = Unit(Diff(d->b, d->a));
      d->mode = kDragSlide;
      return;
    }
    // A smooth node before a straight segment: the incoming handle has to stay in line with that
    // segment, and its present length l2 is kept.
    k = 16;
    d->l2 = Len(o.P(N, 0), o.P(N, 2));
    d->mode = kDragSmoothIncomingOnLine;
  }
  d->b = o.P(next, 0);
  if (IsSmooth(X) && IsCurve(o.Node(next2)) && !o.IsOpenMove(next)) {
    d->l1 = Len(o.P(next2, 1), d->b);
    d->nextIndex = next2;
    d->last = next2;
    if (k == 0)
      d->mode = kDragIncomingKeepNext;
    else if (k == 16)
      d->mode = kDragIncomingOnLineKeepNext;
    return;
  }
  // The smooth rule already chose a mode; the two modes below are for corners.
  if (k != 0) return;
  if (!(flags & kDragFlagDrawArc)) {
    d->mode = kDragNodeIncomingHandle;
    return;
  }
  // The drawing arc: the raw previous nodes, not wrapped.
  if (N >= 2) {
    // The direction in which the previous segment leaves its start. It is taken once, since
    // DrawArc rewrites that segment's handles on each move.
    const SPOINT from = o.P(N - 2, 0);
    d->u1 = IsCurve(o.Node(N - 1)) ? Unit(Diff(o.P(N - 1, 1), from)) : Unit(Diff(o.P(N - 1, 0), from));
  } else {
    d->u1 = DPOINT();
  }
  d->mode = kDragDrawArc;
}

}  // namespace

// Returns null without touching the glyph's drag state for a bad node, master or part. On success
// the engine belongs to the glyph and the caller only borrows it.
DRAGENGINE* BeginDrag(GLYPH* glyph, VIEWXFORM* view, int n, int part, double t, int flags) {
  if (n < 0 || n >= glyph->count || !view) return nullptr;
  // Only a single master of this glyph can be dragged.
  if (view->master < 0 || view->master >= glyph->masters) return nullptr;
  if (part < 0 || part > 3) return nullptr;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  NODE* node = glyph->GetNode(n);
  if (!node) return nullptr;
  if (part == 1 || part == 2) {
    // The node has no such handle, for instance handle 1 of a line. For a real handle t is forced
    // to 1 below, so the segment rules are skipped.
    if (node->PointCount() <= part) return nullptr;
    t = 1.0;
  }
  SPOINT S;
  glyph->PointAt(&S, view, n, part, t, nullptr);

  // One engine per glyph, reused and reset to defaults: beginning a new drag discards the state of
  // the previous one, and an earlier returned pointer now shows the new drag.
  if (!glyph->drag) glyph->drag = std::make_unique<DRAGENGINE>();
  DRAGENGINE* d = glyph->drag.get();
  *d = DRAGENGINE();
  d->flags = static_cast<uint16>(flags);
  d->s = S;
  d->segmentKind = kGrabNode;
  // The fallback: where the rules below choose no mode, the grabbed point simply follows the
  // pointer.
  d->mode = kDragGrab;
  d->owner = glyph;
  d->masters = glyph->masters;
  d->master = view->master;
  // -1 stands for no node; MarkDrag skips such entries.
  d->first = d->last = d->extra1 = d->extra2 = -1;
  d->lineGrab = d->offsetGrab = d->curveGrab = 0;

  Outline o(glyph, view->master);
  const int b = o.Begin(n), e = o.End(n);
  double gt = t;
  // t other than 1 means the segment was grabbed somewhere before its end node, so it is decided
  // here which node, if any, stands in for the grab.
  if ((part == 0 || part == 3) && t != 1.0) {
    // The whole segment is to move, so none of the neighbour rules apply and the set-up ends
    // early. DragTo needs only this node and the one at the segment's other end.
    if (flags & kDragFlagSegment) {
      d->mode = kDragSegment;
      d->lineGrab = 1;
      d->prevIndex = n == b ? e : n - 1;
      d->segmentKind = Type(node) == nCURVE ? kGrabCurveEnd : kGrabStraight;
      d->nodeIndex = n;
      d->node = node;
      d->point = 0;
      d->first = d->last = n;
      return d;
    }
    // The nearer end moves, by more than the pointer, so that the grabbed spot stays under it. At
    // t = 0.25 the start node moves by 1 / 0.75 = 4/3 of the pointer's way, and the spot by 0.75 *
    // 4/3 = 1.
    if (IsLineLike(node)) {
      if (t < 0.5) {
        n = n == b ? e : n - 1;
        d->ratio = 1.0 / (1.0 - t);
      } else {
        d->ratio = 1.0 / t;
      }
      d->lineGrab = 1;
      d->segmentKind = kGrabStraight;
      d->flags &= ~kDragFlagSlide;
      part = 0;
    } else if (Type(node) == nCURVE) {
      if (t > 0.07 && t < 0.93) {
        d->curveGrab = 1;
        d->segmentKind = kGrabCurveMiddle;
        part = 0;
      } else {
        // Close to an end the grab counts as one of that node. p2 keeps the offset, so the node
        // does not jump to the pointer: node (100,50) grabbed at (97,52) gives (3,-2), and a
        // pointer at (107,52) puts the node at (110,50).
        d->segmentKind = kGrabCurveEnd;
        d->offsetGrab = 1;
        if (t <= 0.07) n = n - 1;
        d->p2 = Sub(o.P(n, 0), S);
        d->flags &= ~kDragFlagSlide;
        part = 0;
      }
    }
  }
  d->first = d->last = n;
  d->node = glyph->GetNode(n);
  d->nodeIndex = n;
  d->point = part == 3 ? 0 : part;
  if (d->curveGrab) {
    CurveSetUp(d, o, gt);
    return d;
  }

  // Node set-up.
  node = glyph->GetNode(n);
  if (d->lineGrab) d->p1 = o.P(n, 0);
  if (n == o.End(n) && n != glyph->count - 1 && (view->flags & VIEWXFORM::kRepaintAcrossClose))
    d->extra1 = n + 1;
  const int prev = o.Prev(n), next = o.Next(n);
  // Defaults for the rules: a is the previous node's point and b the grabbed node's own. Several
  // branches rely on them unchanged, others replace them.
  d->a = o.P(prev, 0);
  d->b = o.P(n, 0);
  d->prevIndex = prev;
  d->nextIndex = next;
  // Copied first because LineNodeRules clears the stored flags.
  const int cf = d->flags;
  if (IsLineLike(node))
    LineNodeRules(d, o, cf, view);
  else if (Type(node) == nCURVE)
    CurveNodeRules(d, o);
  return d;
}

// ---------------------------------------------------------------------------
// Dragging

namespace {

// The work of a single pointer position: Q is the pointer and N the grabbed node. It lives only
// during one DragTo call.
struct Dragger {
  DRAGENGINE* d;
  Outline& o;
  SPOINT Q;
  int N;

  // Writes the grabbed point; returns its movement since the last call.
  SPOINT Grab() {
    SPOINT& p = o.P(N, d->point);
    SPOINT v;
    if (d->lineGrab)
      v = AddR(d->p1, Mul(Diff(Q, d->s), d->ratio));
    else if (d->offsetGrab)
      v = Add(Q, d->p2);
    else
      v = Q;
    // The position comes from the start values, but the difference is taken against the current
    // point. A second Grab for the same pointer therefore yields zero, which matters where two
    // rules run in a row.
    const SPOINT delta = Sub(v, p);
    p = v;
    return delta;
  }
  void AddTo(int i, int j, SPOINT delta) {
    SPOINT& p = o.P(i, j);
    p = Add(p, delta);
  }
  bool CurveAt(int i) const { return IsCurve(o.Node(i)); }

  void RotateNext() {
    const int X = d->nextIndex;
    if (!CurveAt(X) || Within3(o.P(N, 2), d->b)) return;
    // Places the next curve's handle opposite handle 2 of N, at its old length. With b (100,0),
    // the handle at (60,30) and l2 = 25 the direction is (0.8,-0.6) and the result (120,-15).
    o.P(X, 1) = AddR(d->b, Mul(Unit(Diff(d->b, o.P(N, 2))), d->l2));
  }
  void RotatePrev() {
    const int Y = d->prevIndex;
    if (!CurveAt(Y) || Within3(o.P(N, 1), d->a)) return;
    o.P(Y, 2) = AddR(d->a, Mul(Unit(Diff(d->a, o.P(N, 1))), d->l1));
  }
  // Writes the grabbed handle j of N and mirrors the pointer through
  // `pivot` onto handle k of the curve node `other`; with the drawing
  // mirror, in every master (there through node `at`'s point).
  void MirrorTo(int j, SPOINT pivot, int other, int k, int at) {
    Grab();
    const bool all = (d->flags & kDragFlagDrawMirror) != 0;
    const SPOINT c = o.P(N, j);
    if (all)
      for (int i = 0; i < o.M; ++i)
        if (i != o.m) o.P(N, j, i) = c;
    if (Within3(c, pivot)) return;
    if (!CurveAt(other)) return;
    // Twice the pivot minus the pointer: pivot (100,0) and pointer (60,30) give (140,-30). The
    // doubled pivot may wrap at 16 bits, but the subtraction wraps back, so the result is right
    // whenever it fits.
    o.P(other, k) = Sub(Add(pivot, pivot), Q);
    if (all)
      for (int i = 0; i < o.M; ++i)
        if (i != o.m) {
          // Each other master mirrors through its own node position, though the pointer is the
          // same for all of them.
          const SPOINT p = o.P(at, 0, i);
          o.P(other, k, i) = Sub(Add(p, p), Q);
        }
  }
  void MirrorNext() { MirrorTo(2, d->b, d->nextIndex, 1, N); }
  void MirrorPrev() { MirrorTo(1, d->a, d->prevIndex, 2, d->prevIndex); }

  // The curve drags: the control points of N from their start positions.
  void BendCurve() {
    // Both handles start from their recorded positions, so the same pointer gives the same curve
    // whatever path led there. Grabbed at t = 0.5 and pulled by 30, each handle moves 40 and the
    // curve 3/8 * 80 = 30.
    const DPOINT D = Diff(Q, d->s);
    o.P(N, 1) = AddR(d->p1, Mul(D, d->weights[4]));
    o.P(N, 2) = AddR(d->p2, Mul(D, d->weights[5]));
  }
  void BendCurveKeepingEndTangent() {
    const DPOINT D = Diff(Q, d->s);
    const SPOINT c = AddR(d->p2, Mul(D, d->weights[5]));
    // Handle 2 may only lie on the line through b along u2, so the freely bent position c is
    // projected onto it.
    const SPOINT c2 = AddR(d->b, Mul(d->u2, Dot(Diff(c, d->b), d->u2)));
    o.P(N, 2) = c2;
    // Handle 1 makes up the difference: it takes the full movement on its own, less what handle 2
    // already contributes, so the curve still passes through the pointer up to rounding.
    o.P(N, 1) = SubR(AddR(d->p1, Mul(D, d->weights[1])), Mul(Diff(c2, d->p2), d->weights[3]));
  }
  void BendCurveKeepingStartTangent() {
    const DPOINT D = Diff(Q, d->s);
    const SPOINT c = AddR(d->p1, Mul(D, d->weights[4]));
    const SPOINT c1 = AddR(d->a, Mul(d->u1, Dot(Diff(c, d->a), d->u1)));
    o.P(N, 1) = c1;
    o.P(N, 2) = SubR(AddR(d->p2, Mul(D, d->weights[0])), Mul(Diff(c1, d->p1), d->weights[2]));
  }
  void BendCurveKeepingDirections() {
    const DPOINT D = Diff(Q, d->s);
    const DPOINT u1 = d->u1, u2 = d->u2;
    if (std::fabs(d->cross) > 0.08) {
      // Solves for the two lengths along u1 and u2 whose joint effect at t equals D. Crossing the
      // equation with u2 removes h and leaves g, crossing it with u1 leaves h.
      const double g = (D.x * u2.y - D.y * u2.x) * d->weights[1] / d->cross;
      const double h = (D.x * u1.y - D.y * u1.x) * d->weights[0] / d->cross;
      o.P(N, 1) = AddR(d->p1, Mul(u1, g));
      o.P(N, 2) = SubR(d->p2, Mul(u2, h));
    } else {
      // Nearly parallel directions would make that solution explode. Each handle instead takes the
      // part of D along its own direction, and the curve may lag behind a sideways pointer.
      o.P(N, 1) = AddR(d->p1, Mul(u1, Dot(D, u1) * d->weights[4]));
      o.P(N, 2) = AddR(d->p2, Mul(u2, Dot(D, u2) * d->weights[5]));
    }
  }

  // Rules of the line and curve node modes.
  void CarryBothHandles() {
    SPOINT delta = Grab();
    AddTo(N, 2, delta);
    if (CurveAt(N + 1)) AddTo(N + 1, 1, delta);
  }
  void CarryIncomingHandle() {
    SPOINT delta = Grab();
    if (!(d->flags & kDragFlagKeep)) AddTo(N, 2, delta);
  }
  void CarryOutgoingHandle() {
    SPOINT delta = Grab();
    if (!(d->flags & kDragFlagKeep) && CurveAt(N + 1)) AddTo(N + 1, 1, delta);
  }
  void KeepPrevTangentOnLine() {
    SPOINT delta = Grab();
    const int P = d->prevIndex;
    if (!CurveAt(P)) return;
    const SPOINT np = o.P(N, 0);
    // Too close to a for a reliable direction, so the handle is shifted along with the node
    // instead of being turned.
    if (Within3(np, d->a))
      AddTo(P, 2, delta);
    else
      o.P(P, 2) = AddR(d->a, Mul(Unit(Diff(d->a, np)), d->l2));
  }
  void KeepOutgoingHandleOnLine() {
    SPOINT delta = Grab();
    if (!CurveAt(N + 1)) return;
    const SPOINT np = o.P(N, 0);
    if (Within3(np, d->a))
      AddTo(N + 1, 1, delta);
    else
      o.P(N + 1, 1) = AddR(np, Mul(Unit(Diff(np, d->a)), d->l1));
  }
  void KeepIncomingHandleOnLine() {
    SPOINT delta = Grab();
    if (!CurveAt(N)) return;
    const SPOINT np = o.P(N, 0);
    if (Within3(np, d->b))
      AddTo(N, 2, delta);
    else
      o.P(N, 2) = AddR(np, Mul(Unit(Diff(np, d->b)), d->l2));
  }
  void KeepNextTangentOnLine() {
    Grab();
    const SPOINT np = o.P(N, 0);
    if (Within3(np, d->b) || !CurveAt(d->nextIndex)) return;
    o.P(d->nextIndex, 1) = AddR(d->b, Mul(Unit(Diff(d->b, np)), d->l1));
  }
  SPOINT Slide() {
    SPOINT& p = o.P(N, d->point);
    // The pointer is projected onto the line through a; there is no limit on either side, so the
    // point can pass a.
    p = AddR(d->a, Mul(d->u1, Dot(Diff(Q, d->a), d->u1)));
    return p;
  }
  SPOINT SlideBetween() {
    double c = Dot(Diff(Q, d->a), d->u1);
    if (c < 0.0) c = 0.0;
    // Holds the node between the two handles. With a (0,0), u1 (1,0) and l2 = 80, a pointer at
    // (95,12) puts it at (80,0).
    if (c > d->l2) c = d->l2;
    SPOINT& p = o.P(N, 0);
    p = AddR(d->a, Mul(d->u1, c));
    return p;
  }
  // The arc rule: handles at V tangent to the circle through U, V, W;
  // towardW and fromU receive the handles leaving V towards W and entering
  // V from U; with flag 4 the far handles are placed along u1 and u2.
  void Arc(SPOINT U, SPOINT V, SPOINT W, SPOINT& towardW, SPOINT& fromU, SPOINT& leaveU,
           SPOINT& enterW) {
    const DPOINT T = ArcTangent(U, V, W);
    // Handle lengths follow the chords: a neighbour 100 units away gives a handle of 39. U, V and
    // W are passed by value, so writing through the references cannot disturb the later lines.
    const double lu = 0.39 * Len(V, U), lw = 0.39 * Len(V, W);
    towardW = AddR(V, Mul(T, lw));
    fromU = SubR(V, Mul(T, lu));
    if (d->flags & kDragFlagSegment) {
      leaveU = AddR(U, Mul(d->u1, lu));
      enterW = AddR(W, Mul(d->u2, lw));
    }
  }
  void DrawArc() {
    const int P = N - 1;
    const SPOINT s = o.P(P, 0);
    Grab();
    const SPOINT p = o.P(N, 0);
    // After a curve, both segments are reshaped into one arc through e, s and the dragged point,
    // which keeps the join at s smooth. Points in line give a zero tangent, and the two handles at
    // s then fall onto s.
    if (N > 1 && CurveAt(P)) {
      const SPOINT e = o.P(N - 2, 0);
      const double cross = (double(s.x) - e.x) * (double(p.y) - e.y) - (double(s.y) - e.y) * (double(p.x) - e.x);
      const DPOINT T = cross == 0.0 ? DPOINT() : ArcTangent(e, s, p);
      const double l1 = 0.39 * Len(s, e), l2 = 0.39 * Len(s, p);
      o.P(N, 1) = AddR(s, Mul(T, l2));
      o.P(P, 2) = SubR(s, Mul(T, l1));
      o.P(P, 1) = AddR(e, Mul(d->u1, l1));
      o.P(N, 2) = SubR(p, Mul(Unit(Diff(p, s)), l2));
    } else if (IsSmooth(o.Node(P))) {
      o.P(N, 1) = AddR(s, Mul(d->u1, 0.39 * Len(p, s)));
      o.P(N, 2) = SubR(p, Mul(Diff(p, s), 0.39));
    } else {
      // At a corner both handles lie on the chord, so the curve looks straight: from (0,0) to
      // (100,0) they are at (39,0) and (61,0).
      o.P(N, 1) = AddR(s, Mul(Diff(p, s), 0.39));
      o.P(N, 2) = SubR(p, Mul(Diff(p, s), 0.39));
    }
  }

  // Applies the mode; the point reached.
  SPOINT Apply() {
    const int flags = d->flags;
    switch (d->mode) {
      case kDragGrab:
        Grab();
        if ((flags & kDragFlagKeep) && d->point == 1) RotatePrev();
        if ((flags & kDragFlagKeep) && d->point == 2) RotateNext();
        break;
      case kDragCurve: BendCurve(); break;
      case kDragCurveKeepEndTangent: BendCurveKeepingEndTangent(); break;
      case kDragCurveKeepStartTangent: BendCurveKeepingStartTangent(); break;
      case kDragCurveSmoothStart: BendCurve(); RotatePrev(); break;
      case kDragCurveKeepEndSmoothStart: BendCurveKeepingEndTangent(); RotatePrev(); break;
      case kDragCurveKeepDirections: BendCurveKeepingDirections(); break;
      case kDragCurveKeepStartSmoothEnd: BendCurveKeepingStartTangent(); RotateNext(); break;
      case kDragCurveSmoothEnds: BendCurve(); RotatePrev(); RotateNext(); break;
      case kDragSmoothNodeHandles: CarryBothHandles(); break;
      case kDragNodeIncomingHandle: CarryIncomingHandle(); break;
      case kDragCornerOutgoingHandle: CarryOutgoingHandle(); break;
      case kDragKeepPrevTangent: KeepPrevTangentOnLine(); break;
      // The carrying rule has to come first: it needs the real movement from Grab, and the second
      // rule's Grab then finds the point already in place.
      case kDragCornerKeepPrevTangent: CarryOutgoingHandle(); KeepPrevTangentOnLine(); break;
      case kDragSmoothOutgoingOnLine: KeepOutgoingHandleOnLine(); break;
      case kDragSmoothOutgoingKeepPrev: KeepOutgoingHandleOnLine(); KeepPrevTangentOnLine(); break;
      case kDragSmoothIncomingOnLine: KeepIncomingHandleOnLine(); break;
      case kDragKeepNextTangent: KeepNextTangentOnLine(); break;
      // Same order as above: were the tangent rule first, its Grab would use up the movement and
      // the incoming handle would stay behind.
      case kDragIncomingKeepNext: CarryIncomingHandle(); KeepNextTangentOnLine(); break;
      case kDragKeepNextAndPrevTangent: KeepNextTangentOnLine(); KeepPrevTangentOnLine(); break;
      case kDragIncomingOnLineKeepNext: KeepNextTangentOnLine(); KeepIncomingHandleOnLine(); break;
      case kDragSlide: return Slide();
      case kDragNextHandleOfSmooth:
      case kDragNextHandleOfSmoothAlt:
        // The keep flag or the drawing mirror makes the opposite handle copy both direction and
        // length; without them it only turns and keeps its length.
        if (flags & (kDragFlagKeep | kDragFlagDrawMirror)) {
          MirrorNext();
        } else {
          Grab();
          RotateNext();
        }
        break;
      case kDragPrevHandleOfSmooth:
      case kDragPrevHandleOfSmoothAlt:
        if (flags & (kDragFlagKeep | kDragFlagDrawMirror)) {
          MirrorPrev();
        } else {
          Grab();
          RotatePrev();
        }
        break;
      case kDragCurveSmoothEnd: BendCurve(); RotateNext(); break;
      case kDragSlideBetweenHandles: return SlideBetween();
      case kDragSmoothNodeArc: {
        // The node is placed first, because Arc needs its new position. Where no curve follows,
        // the results for the missing handles go to scratch slots.
        Grab();
        SPOINT& far1 = o.P(N, 1);
        SPOINT& far2 = CurveAt(N + 1) ? o.P(N + 1, 2) : o.scratch[0];
        SPOINT& toward = CurveAt(N + 1) ? o.P(N + 1, 1) : o.scratch[1];
        Arc(d->a, o.P(N, 0), d->b, toward, o.P(N, 2), far1, far2);
        break;
      }
      case kDragCornerCurveNode:
        if (flags & kDragFlagKeep)
          Grab();
        else
          CarryBothHandles();
        break;
      case kDragClosedStart: {
        const SPOINT delta = Grab();
        const int P = d->prevIndex, X = d->nextIndex;
        // The closing curve's end point takes the same step as the start node, which keeps the two
        // on one spot.
        AddTo(P, 0, delta);
        if (IsSmooth(o.Node(N)) || !(flags & kDragFlagKeep)) {
          if (CurveAt(X)) AddTo(X, 1, delta);
          if (CurveAt(P)) AddTo(P, 2, delta);
        }
        break;
      }
      case kDragClosedEnd: {
        const SPOINT delta = Grab();
        const int F = d->nextIndex;
        AddTo(F, 0, delta);
        // At a smooth node the handles always follow, as the join would break otherwise; at a
        // corner the keep flag leaves them in place.
        if (IsSmooth(o.Node(N)) || !(flags & kDragFlagKeep)) {
          AddTo(N, 2, delta);
          if (CurveAt(F + 1)) AddTo(F + 1, 1, delta);
        }
        break;
      }
      case kDragDrawArc: DrawArc(); break;
      case kDragClosedStartSlide: {
        const SPOINT p = SlideBetween();
        // The end point of the closing curve is set to the very position reached, not moved by a
        // difference, so the contour stays closed.
        o.P(d->prevIndex, 0) = p;
        return p;
      }
      case kDragClosedStartArc: {
        Grab();
        const int P = d->prevIndex, X = d->nextIndex;
        o.P(P, 0) = o.P(N, 0);
        SPOINT& toward = CurveAt(X) ? o.P(X, 1) : o.scratch[0];
        SPOINT& enterW = CurveAt(X) ? o.P(X, 2) : o.scratch[1];
        SPOINT& fromU = CurveAt(P) ? o.P(P, 2) : o.scratch[2];
        SPOINT& leaveU = CurveAt(P) ? o.P(P, 1) : o.scratch[2];
        Arc(d->a, o.P(N, 0), d->b, toward, fromU, leaveU, enterW);
        break;
      }
      default: Grab(); break;
    }
    // Outside the sliding modes the pointer itself is reported, not the grabbed point, which may
    // differ from it after a grab on a line or near a curve's end.
    return Q;
  }
};

// Called before and after the change, so that the view collects both the old and the new extent of
// the affected nodes.
void MarkDrag(VIEWXFORM* view, GLYPH* g, const DRAGENGINE* d) {
  auto valid = [g](int i) { return i >= 0 && i < g->count; };
  if (valid(d->extra1)) view->AddNode(g->GetNode(d->extra1), g->masters);
  if (valid(d->extra2)) view->AddNode(g->GetNode(d->extra2), g->masters);
  if (valid(d->first) && valid(d->last)) view->AddNodeRange(g, d->first, d->last);
  if (valid(d->nodeIndex)) view->AddNode(g->GetNode(d->nodeIndex), g->masters);
}

}  // namespace

SPOINT DragTo(GLYPH* glyph, VIEWXFORM* view, SPOINT q) {
  DRAGENGINE* d = glyph->drag.get();
  // A drag whose node or master no longer fits the glyph is ignored: nothing changes and the
  // pointer comes back as it was given.
  if (!d || !view || d->owner != glyph || d->nodeIndex < 0 || d->nodeIndex >= glyph->count ||
      d->master < 0 || d->master >= glyph->masters || d->masters != glyph->masters)
    return q;
  glyph->DropTTData();
  view->ResetBounds();
  SetViewCollecting(view, true);
  Outline o(glyph, d->master);
  // The index is what identifies the node between calls; the pointer is fetched afresh each time.
  d->node = glyph->GetNode(d->nodeIndex);

  if (d->mode == kDragSegment) {
    // The segment moves as a whole with its two end nodes.
    glyph->UnselectAll();
    d->node->header |= nSELECTED;
    if (d->prevIndex >= 0 && d->prevIndex < glyph->count)
      glyph->GetNode(d->prevIndex)->header |= nSELECTED;
    // A copy, so the caller's view keeps its own master while the move runs in the drag's master;
    // the collected bounds are handed back below.
    VIEWXFORM v = *view;
    v.master = d->master;
    MoveSelection(glyph, &v, Sub(q, d->s), 0);
    view->bounds = v.bounds;
    // This mode moves step by step, so the start must advance. Pointers 10 and then 15 units away
    // move the segment by 10 and 5; without this line it would end up 25 away.
    d->s = q;
    glyph->UnselectAll();
    SetViewCollecting(view, false);
    return q;
  }

  MarkDrag(view, glyph, d);
  Dragger drg{d, o, q, d->nodeIndex};
  const SPOINT reached = drg.Apply();
  MarkDrag(view, glyph, d);
  SetViewCollecting(view, false);
  return reached;
}
