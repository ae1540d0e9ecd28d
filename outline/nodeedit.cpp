// Node and segment edits: segment to curve, curve rounding, the smooth and
// fixed connection bits, making a node smooth, pulling a handle out of a
// node, segment selection, aligning the selection and snapping nodes to a
// moved guide. Edits change the view's master only (node records are
// replaced or removed for all masters together) and mark what they change
// in the view's bounds.
#include "outline/nodeedit.h"

#include <cmath>
#include <cstdlib>

#include "model/dragstate.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/segments.h"
#include "model/viewxform.h"
#include "outline/dragengine.h"

namespace {

// Reads the type from the low byte of the header, whose upper bits hold flags. A null node gives
// -1, which matches no type.
int Type(const NODE* n) { return n ? (n->header & 0xFF) : -1; }
// Goes through unsigned types, so a value outside the int16 range wraps modulo 65536: 32768
// becomes -32768.
int16 Wrap16(int64 v) { return static_cast<int16>(static_cast<uint16>(static_cast<uint64>(v))); }
bool Equal(SPOINT a, SPOINT b) { return a.x == b.x && a.y == b.y; }
DPOINT Diff(SPOINT a, SPOINT b) { return DPOINT(double(a.x) - b.x, double(a.y) - b.y); }
double Len(DPOINT v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// v / |v|; the zero vector stays zero.
DPOINT UnitExact(DPOINT v) {
  double l = Len(v);
  return l > 0.0 ? DPOINT(v.x / l, v.y / l) : v;
}

// The offset is rounded before it is added. AddR and SubR with the same v therefore land at equal
// distances on either side of p.
SPOINT AddR(SPOINT p, DPOINT v) {
  return SPOINT(Wrap16(int64(p.x) + RoundInt(v.x)), Wrap16(int64(p.y) + RoundInt(v.y)));
}
SPOINT SubR(SPOINT p, DPOINT v) {
  return SPOINT(Wrap16(int64(p.x) - RoundInt(v.x)), Wrap16(int64(p.y) - RoundInt(v.y)));
}

// Node a lies on node b in every master.
bool SameInAllMasters(const CONTOUR* c, int a, int b) {
  const NODE* na = c->GetNode(a);
  const NODE* nb = c->GetNode(b);
  // A node without points lies on nothing, so the test fails instead of reading point 0.
  if (!na || !nb || na->PointCount() == 0 || nb->PointCount() == 0) return false;
  for (int m = 0; m < c->masters; ++m)
    if (!Equal(na->Point(0, m, c->masters), nb->Point(0, m, c->masters))) return false;
  return true;
}

// Edits call this before a change as well as after it, so the bounds cover both the old and the
// new shape. A null view or an index out of range is ignored.
void Mark(VIEWXFORM* view, const CONTOUR* c, int i) {
  if (view && i >= 0 && i < c->count) view->AddNode(c->GetNode(i), c->masters);
}

// Exactly horizontal or vertical (one coordinate equal), or longer than 3.
bool UsableSegment(SPOINT p, SPOINT w) {
  // The test is an exclusive or, so coinciding points do not count as an axis. (0,0)-(2,0) is
  // usable at any length, while (0,0)-(2,2) has length 2.83 and is refused, because short
  // diagonals on whole units give only a coarse direction.
  const bool axis = (p.x == w.x) != (p.y == w.y);
  return axis || Len(Diff(w, p)) > 3.0;
}

struct NODEBUF {
  // The bytes start uninitialised: the header and the points of every master must be written
  // before the record goes to the glyph.
  alignas(4) uint8 bytes[kMaxNodeBytes];
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Segment to curve

int NodeToCurve(GLYPH* glyph, VIEWXFORM* view, int n, int flags) {
  if (n < 0 || n >= glyph->count) return 0;
  NODE* node = glyph->GetNode(n);
  const int type = Type(node);
  if (type == nCURVE || node->PointCount() == 0) return 0;
  // An open contour has no closing segment, so no segment ends at its move node.
  if (type == nMOVE && (node->header & nOPEN)) return 0;
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  // The segment that ends at a move node is the closing one, and it starts at the contour's last
  // node.
  const int prev = type == nMOVE ? e : n - 1;
  if (prev < 0 || prev == n || glyph->GetNode(prev)->PointCount() == 0) return 0;
  // Refused only if the segment has no length in every master; a length in one master is enough to
  // convert it.
  if (SameInAllMasters(glyph, prev, n)) return 0;

  glyph->DropTrueType();
  Mark(view, glyph, prev);
  Mark(view, glyph, n);

  const int M = glyph->masters;
  NODEBUF buf;
  NODE* curve = buf.node();
  // Only the selection carries over to the curve; the other flags of the old node are dropped.
  curve->header = static_cast<uint16>(nCURVE | (node->header & nSELECTED));
  const NODE* from = glyph->GetNode(prev);
  for (int m = 0; m < M; ++m) {
    const SPOINT p = node->Point(0, m, M), s = from->Point(0, m, M);
    curve->Point(0, m, M) = p;
    // Flag 1 leaves both handles on the end nodes, so the segment still looks straight; PullHandle
    // relies on this to draw one out. Otherwise the handles go near the thirds: from (0,0) to
    // (300,0) they land at 100 and 200.
    if (flags & 1) {
      curve->Point(1, m, M) = s;
      curve->Point(2, m, M) = p;
    } else {
      const DPOINT d = Diff(p, s);
      curve->Point(1, m, M) = AddR(s, DPOINT(d.x * 0.3333, d.y * 0.3333));
      curve->Point(2, m, M) = AddR(s, DPOINT(d.x * 0.6666, d.y * 0.6666));
    }
  }

  if (type == nMOVE) {
    // The closing segment becomes a curve appended at the contour's end.
    int at = e + 1;
    // If the contour begins with a line, the start moves on to that line's end node and the old
    // move record goes. The old first line becomes the implied closing segment, so the node count
    // stays the same. For a move and three lines at 0 to 3, the curve goes in at 3 instead of 4,
    // since the removal shifts the last node down by one.
    if (b + 1 <= e && Type(glyph->GetNode(b + 1)) == nLINE) {
      NODE* first = glyph->GetNode(b + 1);
      first->header = nMOVE;
      glyph->RemoveNodeRecord(b);
      at = e;
    }
    glyph->InsertNodeRecord(at, curve);
    if (glyph->error) return 0;
    Mark(view, glyph, at);
    return 1;
  }
  glyph->ReplaceNodeRecord(n, curve);
  if (glyph->error) return 0;
  Mark(view, glyph, n);
  return 1;
}

// ---------------------------------------------------------------------------
// Rounding a curve towards an arc

int RoundCurve(CONTOUR* contour, VIEWXFORM* view, int n) {
  // Node 0 is refused because the curve's start point is read from node n - 1.
  if (n <= 0 || n >= contour->count) return 0;
  NODE* node = contour->GetNode(n);
  if (Type(node) != nCURVE) return 0;
  const int m = view ? view->master : 0;
  if (m < 0 || m >= contour->masters) return 0;
  const int M = contour->masters;
  Mark(view, contour, n - 1);
  Mark(view, contour, n);
  const SPOINT s = contour->GetNode(n - 1)->Point(0, m, M);
  // c1 and c2 are references into the node record, so assigning to them below edits the outline.
  // The end points are copies and stay put.
  SPOINT& c1 = node->Point(1, m, M);
  SPOINT& c2 = node->Point(2, m, M);
  const SPOINT e = node->Point(0, m, M);
  CURVE curve(IPOINT(s.x, s.y), IPOINT(c1.x, c1.y), IPOINT(c2.x, c2.y), IPOINT(e.x, e.y));
  const int r = curve.RoundHandles();
  if (r) {
    c1 = SPOINT(Wrap16(curve.p1.x), Wrap16(curve.p1.y));
    c2 = SPOINT(Wrap16(curve.p2.x), Wrap16(curve.p2.y));
    Mark(view, contour, n);
  }
  return r;
}

// ---------------------------------------------------------------------------
// Connection bits

int ToggleNodeConnection(CONTOUR* contour, VIEWXFORM* view, int n, int fixed) {
  // The bounds start afresh here, so they cover just this node. An index out of range still
  // returns 1.
  if (view) view->ResetBounds();
  if (n < 0 || n >= contour->count) return 1;
  Mark(view, contour, n);
  NODE* node = contour->GetNode(n);
  const int e = contour->GetContourEnd(n);
  // At the contour's end the node stands in for its successor, so the next contour's first node is
  // not consulted.
  const NODE* after = contour->GetNode(n == e ? n : n + 1);
  if (Type(node) == nCURVE || Type(after) == nCURVE) {
    node->header ^= fixed ? nFIXEDBIT : nSMOOTH;
    return 1;
  }
  const NODE* before = contour->GetNode(n == 0 ? contour->GetContourEnd(0) : n - 1);
  const NODE* following = contour->GetNode(n == contour->count - 1 ? 0 : n + 1);
  // With no curve on either side, only a node next to an off-curve point has a bit to toggle, and
  // only when fixed is 0. Between plain lines nothing changes.
  const bool quad = (Type(node) == nLINE && Type(before) == nOFF) ||
                    ((Type(node) == nLINE || Type(node) == nMOVE) && Type(following) == nOFF);
  if (quad && !fixed) node->header ^= 0x1000;
  return 1;
}

// ---------------------------------------------------------------------------
// Making a node smooth

namespace {

// One side of a node: a handle (node, point) or a straight segment to far.
struct SIDE {
  // A curve side uses node and point to name its handle; a straight side leaves node at -1 and
  // fills far instead.
  bool exists = false;
  bool curve = false;
  int node = -1;
  int point = 0;
  SPOINT far;
};

}  // namespace

// Finds what enters and leaves the node, then turns the handles about it while keeping their
// lengths, up to rounding. On-curve points do not move. Returns 1 only if a handle was rewritten.
int MakeNodeSmooth(CONTOUR* contour, VIEWXFORM* view, int n) {
  if (n < 0 || n >= contour->count) return 0;
  const int m = view ? view->master : 0;
  if (m < 0 || m >= contour->masters) return 0;
  const int M = contour->masters;
  if (!contour->indexed) contour->BuildNodeIndex();
  const int b = contour->GetContourBegin(n), e = contour->GetContourEnd(n);
  NODE* node = contour->GetNode(n);
  NODE* move = contour->GetNode(b);
  const bool open = (move->header & nOPEN) != 0;
  const int prev = n == b ? e : n - 1;
  const int next = n == e ? b : n + 1;
  Mark(view, contour, prev);
  Mark(view, contour, n);
  Mark(view, contour, next);
  if (node->PointCount() == 0) return 0;

  // Twin nodes: a closed contour's start and a last node lying on it.
  const bool lastOnStart = e > b && SameInAllMasters(contour, e, b);
  // The start and the last node on it are one corner to the user, so their alignment bits are kept
  // equal. This comes before the smooth test and so takes effect even when the result is 0.
  if (n == b && lastOnStart && Type(contour->GetNode(e)) == nCURVE) {
    NODE* last = contour->GetNode(e);
    last->header = static_cast<uint16>((last->header & ~nALIGNMENT) | (move->header & nALIGNMENT));
  } else if (n == e && n != b && Type(node) == nCURVE && lastOnStart && b + 1 <= e &&
             Type(contour->GetNode(b + 1)) == nCURVE) {
    move->header = static_cast<uint16>((move->header & ~nALIGNMENT) | (node->header & nALIGNMENT));
  }
  if (!(node->header & nSMOOTH)) return 0;
  if (n == b && open) return 0;

  const SPOINT P = node->Point(0, m, M);
  auto point = [&](int i, int j) -> SPOINT& { return contour->GetNode(i)->Point(j, m, M); };
  SIDE in, out;
  // Incoming side.
  if (Type(node) == nCURVE) {
    in = {true, true, n, 2, SPOINT()};
  } else if (n == b) {
    // If the last node is a line lying on the start, far equals P, and UsableSegment later turns
    // the side down for having no length.
    if (!open && e > b) {
      const NODE* last = contour->GetNode(e);
      if (Type(last) == nCURVE && lastOnStart)
        in = {true, true, e, 2, SPOINT()};
      else
        in = {true, false, -1, 0, point(e, 0)};
    }
  } else {
    in = {true, false, -1, 0, point(n - 1, 0)};
  }
  // Outgoing side.
  if (n == e && (open || n == b)) {
    // An open contour ends here.
  } else if (n == e && lastOnStart) {
    // The following node b lies on this same point, so the outgoing segment is the one that ends
    // at b + 1.
    if (b + 1 <= e) {
      if (Type(contour->GetNode(b + 1)) == nCURVE)
        out = {true, true, b + 1, 1, SPOINT()};
      else
        out = {true, false, -1, 0, point(b + 1, 0)};
    }
  } else if (Type(contour->GetNode(next)) == nCURVE) {
    out = {true, true, next, 1, SPOINT()};
  } else {
    out = {true, false, -1, 0, point(next, 0)};
  }
  if (!in.exists || !out.exists) return 0;

  bool changed = false;
  if (in.curve && out.curve) {
    SPOINT& cin = point(in.node, in.point);
    SPOINT& cout = point(out.node, out.point);
    const double lin = Len(Diff(P, cin)), lout = Len(Diff(cout, P));
    // A handle of 3 units or less has too coarse a direction to align to, so such a pair is left
    // alone.
    if (lin > 3.0 && lout > 3.0) {
      const DPOINT a = UnitExact(Diff(P, cin)), bb = UnitExact(Diff(cout, P));
      // A handle exactly on an axis wins if the other is within about 44 degrees of that axis.
      // With P (100,100), cin (100,50) and cout (130,140), a is (0,1), bb is (0.6,0.8) and lout is
      // 50, so cout becomes (100,150).
      if ((a.x == 0.0 && std::fabs(bb.x) < 0.7) || (a.y == 0.0 && std::fabs(bb.y) < 0.7)) {
        cout = AddR(P, DPOINT(lout * a.x, lout * a.y));
      } else if ((bb.x == 0.0 && std::fabs(a.x) < 0.7) || (bb.y == 0.0 && std::fabs(a.y) < 0.7)) {
        cin = SubR(P, DPOINT(lin * bb.x, lin * bb.y));
      } else {
        // Both handles turn to the mean of the two unit directions, so the longer one has no
        // greater say. (0.6,0.8) and (0.8,0.6) give about (0.707,0.707).
        const DPOINT mid = UnitExact(DPOINT(a.x + bb.x, a.y + bb.y));
        cout = AddR(P, DPOINT(lout * mid.x, lout * mid.y));
        cin = SubR(P, DPOINT(lin * mid.x, lin * mid.y));
      }
      changed = true;
    }
  } else if (in.curve != out.curve) {
    const SIDE& h = in.curve ? in : out;
    const SIDE& s = in.curve ? out : in;
    SPOINT& c = point(h.node, h.point);
    const double lc = Len(Diff(c, P));
    if (lc > 3.0 && UsableSegment(P, s.far)) {
      // The straight side is fixed by its nodes, so the handle is turned to continue it beyond P.
      // With far (0,0), P (100,0) and a handle at (130,40), the length 50 puts the handle at
      // (150,0).
      const DPOINT u = UnitExact(Diff(P, s.far));
      c = AddR(P, DPOINT(lc * u.x, lc * u.y));
      changed = true;
    }
  }
  if (changed) {
    Mark(view, contour, prev);
    Mark(view, contour, n);
    Mark(view, contour, next);
    // When n is the last node lying on the start, the outgoing handle belongs to b + 1, which is
    // none of the three nodes marked above.
    if (out.node >= 0) Mark(view, contour, out.node);
    if (in.node >= 0) Mark(view, contour, in.node);
  }
  return changed ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Pulling a handle out of a node

int PullHandle(GLYPH* glyph, VIEWXFORM* view, int n, double dx, double dy) {
  if (n < 0 || n >= glyph->count || !view) return 0;
  const int m = view->master;
  if (m < 0 || m >= glyph->masters) return 0;
  const int M = glyph->masters;
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  if (e == b) return 0;
  NODE* node = glyph->GetNode(n);
  if (node->PointCount() == 0) return 0;
  const bool open = (glyph->GetNode(b)->header & nOPEN) != 0;
  const bool lastOnStart = SameInAllMasters(glyph, e, b);
  const SPOINT P = node->Point(0, m, M);
  auto pt = [&](int i, int j) { return glyph->GetNode(i)->Point(j, m, M); };

  // A candidate: a direction, and the segment that gets the handle: the
  // node the segment ends at, whether it is straight now, and whether it is
  // the closing segment of the contour.
  struct CAND {
    bool ok = false;
    DPOINT dir;
    int seg = -1;
    bool straight = false;
  };
  // A line offers the direction to its other end. A curve qualifies only if its handle at this
  // node is still on the node, and then offers the direction to its other handle.
  auto fromSegment = [&](int seg, bool outgoing) {
    CAND c;
    const NODE* s = glyph->GetNode(seg);
    if (Type(s) == nLINE) {
      c = {true, UnitExact(Diff(outgoing ? pt(seg, 0) : pt(seg - 1, 0), P)), seg, true};
    } else if (Type(s) == nCURVE) {
      const int j = outgoing ? 1 : 2;
      const SPOINT anchor = outgoing ? pt(seg - 1, 0) : pt(seg, 0);
      if (Equal(pt(seg, j), anchor))
        c = {true, UnitExact(Diff(pt(seg, outgoing ? 2 : 1), P)), seg, false};
    }
    return c;
  };

  CAND out, in;
  if (n == e) {
    if (!open) {
      if (lastOnStart) {
        if (b + 1 <= e) out = fromSegment(b + 1, true);
      } else {
        // Seg b with straight set stands for the implied closing segment, which NodeToCurve
        // converts when given the move node.
        out = {true, UnitExact(Diff(pt(b, 0), P)), b, true};
      }
    }
  } else {
    out = fromSegment(n + 1, true);
  }
  if (n == b) {
    if (!open) {
      if (lastOnStart)
        in = fromSegment(e, false);
      else
        in = {true, UnitExact(Diff(pt(e, 0), P)), b, true};
    }
  } else {
    in = fromSegment(n, false);
  }

  // J and L measure how far the drag goes along each candidate. The larger positive one wins and a
  // tie goes to the incoming side: with out (1,0) and in (0,1), a drag of (5,3) picks out and
  // (4,4) picks in. A drag that leads along neither returns 0.
  const double J = dx * out.dir.x + dy * out.dir.y;
  const double L = dx * in.dir.x + dy * in.dir.y;
  bool outgoing;
  if (out.ok && J > 0 && !(in.ok && L > 0 && J <= L))
    outgoing = true;
  else if (in.ok && L > 0)
    outgoing = false;
  else
    return 0;
  const CAND& c = outgoing ? out : in;

  int curve = c.seg;
  if (c.straight) {
    // This may replace, remove or insert records, so node and even the index n can be out of date
    // afterwards; the code below works from c.seg and curve.
    if (!NodeToCurve(glyph, view, c.seg, 1)) return 0;
    // The closing segment: the curve was appended at the contour's end.
    if (Type(glyph->GetNode(c.seg)) != nCURVE) curve = glyph->GetContourEnd(c.seg);
  }
  if (curve < 0 || curve >= glyph->count || Type(glyph->GetNode(curve)) != nCURVE) return 0;
  // The node the handle grows from loses its derived connection bits.
  const int at = outgoing ? curve - 1 : curve;
  if (at >= 0) glyph->GetNode(at)->header &= static_cast<uint16>(~nALIGNMENT);
  // A last node lying on the start shares the corner, so its bits are cleared too.
  if (outgoing && at >= 0 && Type(glyph->GetNode(at)) == nMOVE) {
    const int last = glyph->GetContourEnd(at);
    if (last != at && SameInAllMasters(glyph, last, at))
      glyph->GetNode(last)->header &= static_cast<uint16>(~nALIGNMENT);
  }
  // The drag is left running on success, for the caller to continue with the handle.
  return BeginDrag(glyph, view, curve, outgoing ? 1 : 2, 1.0, 0) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Segment selection

int IsSegmentSelected(CONTOUR* contour, int n, int both, double t) {
  if (n < 0 || n >= contour->count) return 0;
  const NODE* node = contour->GetNode(n);
  const bool sel = (node->header & nSELECTED) != 0;
  // At t of exactly 1 the hit is on the end node, which suffices alone unless both is set. For
  // other values both ends of the segment must be selected.
  if (t == 1.0) {
    if (!both) return sel ? 1 : 0;
    if (n == 0) return 0;
    return sel && (contour->GetNode(n - 1)->header & nSELECTED) ? 1 : 0;
  }
  const int start = Type(node) == nMOVE ? contour->GetContourEnd(n) : n - 1;
  if (start < 0) return 0;
  return sel && (contour->GetNode(start)->header & nSELECTED) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Align Points

namespace {

void Union(SRECT* acc, const SRECT& r) {
  // An inverted rectangle is empty; merging its limits would stretch acc for nothing.
  if (r.xmax < r.xmin || r.ymax < r.ymin) return;
  if (r.xmin < acc->xmin) acc->xmin = r.xmin;
  if (r.ymin < acc->ymin) acc->ymin = r.ymin;
  if (r.xmax > acc->xmax) acc->xmax = r.xmax;
  if (r.ymax > acc->ymax) acc->ymax = r.ymax;
}

}  // namespace

int AlignSelectedNodes(GLYPH* glyph, VIEWXFORM* view) {
  if (!glyph->IsAnySelected() || !view) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  // A view that shows a blend has no master index in range, so master 0 is edited.
  const int m = view->master >= 0 && view->master < glyph->masters ? view->master : 0;
  // The box in font units of that master.
  VIEWXFORM plain = *view;
  plain.master = m;
  plain.map = nullptr;
  plain.alsoBlend = 0;
  SRECT box;
  glyph->SelectionViewBounds(&plain, &box);
  if (box.xmax < box.xmin) return 0;
  // A selection taller than wide is lined up on its left edge, any other on its bottom edge. A box
  // of x 100 to 120 and y 0 to 700 sends every selected node to x 100. The box is measured once,
  // before anything moves, so the target edge stays fixed.
  const bool tall = int(box.ymax) - box.ymin > int(box.xmax) - box.xmin;

  VIEWXFORM drag = *view;
  drag.master = m;
  SRECT repaint;
  for (int i = 0; i < glyph->count; ++i) {
    const NODE* node = glyph->GetNode(i);
    if (!(node->header & nSELECTED) || node->PointCount() == 0) continue;
    SPOINT target = node->Point(0, m, glyph->masters);
    if (tall)
      target.x = box.xmin;
    else
      target.y = box.ymin;
    // Each node moves through the drag engine, and the bounds of each drag are collected because
    // the view ends up with their union.
    if (!BeginDrag(glyph, &drag, i, 0, 1.0, 0)) continue;
    DragTo(glyph, &drag, target);
    Union(&repaint, drag.bounds);
  }
  view->bounds = repaint;
  return 1;
}

// ---------------------------------------------------------------------------
// Snapping nodes to a moved guide

int SnapNodesToGuide(GLYPH* glyph, VIEWXFORM* view, const SHINT* oldGuide, const SHINT* newGuide,
                     int horizontal, int tolerance, int apply) {
  if (!view || !oldGuide || !newGuide) return 0;
  const SHINT o = *oldGuide, g = *newGuide;
  if (o.position == g.position && o.width == g.width) return 0;
  // The same two edges counted from the other end are no move: position 100 with width 20 against
  // position 120 with width -20.
  if (int(g.position) == int(o.position) + o.width && int(g.width) == -int(o.width)) return 0;
  auto at = [](const SHINT& guide, int v) {
    // A nonzero width acts as a slope per 10000 units: position 500 and width 1000 at v = 300 give
    // 530.
    return guide.width == 0 ? int(guide.position)
                            : int(guide.position) + RoundInt(double(v) * guide.width * 0.0001);
  };
  if (!glyph->indexed) glyph->BuildNodeIndex();
  bool moved = false;
  SRECT repaint;
  for (int i = 0; i < glyph->count; ++i) {
    const NODE* node = glyph->GetNode(i);
    if (node->PointCount() == 0) continue;
    // The on-curve point in font units, for the view's master or blend.
    VIEWXFORM plain = *view;
    plain.map = nullptr;
    SPOINT pts[16];
    plain.NodePoints(node, pts, glyph->masters);
    const SPOINT p = pts[0];
    const int v = horizontal ? p.x : p.y;
    const int other = horizontal ? p.y : p.x;
    const int mOld = at(o, v), mNew = at(g, v);
    // The shift is measured at the node's own place along the guide, which matters for slanted
    // ones. With the guide going from 500 to 510 and tolerance 20, a node at 501 moves to 510 and
    // a node at 502 stays.
    if (std::abs(mOld - mNew) > tolerance || std::abs(other - mOld) > 1) continue;
    // Without apply this only answers whether a node would move, and returns before any drag
    // begins.
    if (!apply) return 1;
    SPOINT target = p;
    if (horizontal)
      target.y = Wrap16(mNew);
    else
      target.x = Wrap16(mNew);
    if (!BeginDrag(glyph, view, i, 0, 1.0, 0)) continue;
    DragTo(glyph, view, target);
    Union(&repaint, view->bounds);
    moved = true;
  }
  if (apply) view->bounds = repaint;
  // The drags are finished here, so no drag state is left on the glyph, unlike after PullHandle.
  glyph->drag.reset();
  return moved ? 1 : 0;
}
