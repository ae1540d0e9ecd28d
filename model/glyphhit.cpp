// GLYPH: hit testing, snapping, the active node and item, and bounds.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/pointbounds.h"
#include "model/segments.h"
#include "model/viewxform.h"

namespace {

// Stands for "no limit" in the bounds code: stored points are int16, so a band of plus or minus a
// million cuts none of them. MeasureNodes also clips the x extent of curves to it.
constexpr int kBandLimit = 1000000;

// The node type is the low byte of the header; the flags, such as nSELECTED, are tested on the
// header itself. A null node gives -1, which no low byte can equal, so callers may compare without
// a null check.
int Type(const NODE* n) { return n ? (n->header & 0xFF) : -1; }

// The tolerance area is a square, edges included: with tol 3, a point 3 off on both axes is still
// near.
bool Near(const SPOINT& a, const SPOINT& b, int tol) {
  return std::abs(int(a.x) - int(b.x)) <= tol && std::abs(int(a.y) - int(b.y)) <= tol;
}

IPOINT ToI(const SPOINT& p) { return IPOINT(p.x, p.y); }

// Point j of a node in font units for the view: its master, or the blend
// through its weights for master -1 ((0, 0) without weights).
SPOINT FontPoint(const NODE* node, int j, int masters, const VIEWXFORM* view) {
  SPOINT p;
  // A part the node does not have falls back to point 0, its end point, so asking a line for part
  // 2 is harmless. A master at or past `masters` leaves p as constructed.
  if (!node || j >= node->PointCount()) j = 0;
  if (!node || node->PointCount() == 0) return p;
  if (view->master >= 0) {
    if (view->master < masters) p = node->Point(j, view->master, masters);
  } else if (view->weights) {
    view->weights->Blend(&p, &node->Point(j, 0, masters));
  }
  return p;
}

// The quadratic segment of off-curve node n with points taken by get(i, j).
template <typename GET>
bool QuadSegment(CONTOUR* c, int n, GET get, SHORTSPLINE* out) {
  // The segment needs the node before n as its start, so node 0 is refused along with indices
  // outside the outline and nodes that are not off-curve.
  if (n <= 0 || n >= c->count || Type(c->GetNode(n)) != nOFF) return false;
  int next = n + 1;
  // The last off-curve node of a contour has no following node in it, so its segment ends on the
  // contour's first node. This is why HitTest draws no closing line after an nOFF node.
  if (next >= c->count || Type(c->GetNode(next)) == nMOVE) next = c->GetContourBegin(n);
  if (Type(c->GetNode(next)) == nCURVE) return false;
  SPOINT a = get(n - 1, 0), b = get(n, 0), e = get(next, 0);
  auto mid = [](int16 u, int16 v) { return int16(RoundInt((int(u) + int(v)) * 0.5)); };
  // Two neighbouring off-curve nodes imply an on-curve point halfway between them. With a = (0,
  // 100) and b = (100, 100), both off-curve, the segment starts at (50, 100). Only a and e are
  // replaced; b stays as stored, so both midpoints use the real control point.
  if (Type(c->GetNode(n - 1)) == nOFF) a = SPOINT(mid(a.x, b.x), mid(a.y, b.y));
  if (Type(c->GetNode(next)) == nOFF) e = SPOINT(mid(b.x, e.x), mid(b.y, e.y));
  out->Set(ToI(a), ToI(b), ToI(e));
  return true;
}

SPOINT RoundPoint(const DPOINT& p) {
  return SPOINT(static_cast<int16>(RoundInt(p.x)), static_cast<int16>(RoundInt(p.y)));
}

// Box accumulation in ints, stored as an SRECT at the end.
struct BOX {
  // The box starts inverted, so the first Add sets all four sides, and a box that received nothing
  // is recognised in Store by xmax < xmin.
  int32 xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
  void Add(int32 x, int32 y) {
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  void Union(const SRECT& r) {
    // An empty rectangle must not reach Add: its corners are no points of any outline and would
    // stretch the box.
    if (r.xmax < r.xmin || r.ymax < r.ymin) return;
    Add(r.xmin, r.ymin);
    Add(r.xmax, r.ymax);
  }
  void Store(SRECT* out) const {
    if (xmax < xmin || ymax < ymin) {
      out->SetEmpty();
      return;
    }
    out->xmin = static_cast<int16>(xmin);
    out->ymin = static_cast<int16>(ymin);
    out->xmax = static_cast<int16>(xmax);
    out->ymax = static_cast<int16>(ymax);
  }
};

// The measure of GetBoundsInBand over points given by get(node, j).
template <typename GET>
void MeasureNodes(CONTOUR* c, GET get, double slant, int ymin, int ymax, BOX* box) {
  // Shears x by the point's height before measuring: (100, 200) at slant 0.2 becomes x = 140.
  // Curves are sheared through their four points, so their exact bounds are those of the slanted
  // curve.
  auto slantX = [slant](const SPOINT& p) {
    return slant == 0.0 ? int32(p.x) : int32(p.x) + RoundInt(p.y * slant);
  };
  SPOINT prev;
  // The records in order, without building a node index for every glyph.
  const NODE* node = c->count > 0 ? c->GetNode(0) : nullptr;
  for (int i = 0; i < c->count && node; ++i, node = node->Next(c->masters)) {
    const int type = Type(node);
    if (type == nLINE || type == nMOVE || type == nOFF) {
      SPOINT p = get(node, 0);
      // A line counts through its end points alone, and only those inside the band; where it
      // crosses the band's edge is not added. prev is kept even for a point outside, because a
      // following curve starts there.
      if (p.y >= ymin && p.y <= ymax) box->Add(slantX(p), p.y);
      prev = p;
    } else if (type == nCURVE) {
      SPOINT p1 = get(node, 1), p2 = get(node, 2), p0 = get(node, 0);
      CURVE curve(IPOINT(slantX(prev), prev.y), IPOINT(slantX(p1), p1.y),
                  IPOINT(slantX(p2), p2.y), IPOINT(slantX(p0), p0.y));
      IRECT r = curve.ExactBounds();
      // A curve's box is clipped to the band: y bounds of -20..50 in a band 0..100 give 0..50. The
      // x extent stays that of the whole curve, not just of the stretch within the band.
      int32 y0 = std::max(r.ymin, int32(ymin)), y1 = std::min(r.ymax, int32(ymax));
      int32 x0 = std::max(r.xmin, -kBandLimit), x1 = std::min(r.xmax, kBandLimit);
      if (y0 <= y1 && x0 <= x1) {
        box->Add(x0, y0);
        box->Add(x1, y1);
      }
      prev = p0;
    } else if (node->PointCount() > 0) {
      prev = get(node, 0);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Points on the outline

SPOINT* CONTOUR::PointAt(SPOINT* out, const VIEWXFORM* view, int n, int part, double t,
                         DPOINT* normal) {
  *out = SPOINT();
  // Cleared before the early returns, so a bad index or a plain node point leaves a default normal
  // rather than the caller's old value.
  if (normal) *normal = DPOINT();
  if (n < 0 || n >= count) return out;
  auto get = [this, view](int i, int j) { return FontPoint(GetNode(i), j, masters, view); };
  const NODE* node = GetNode(n);
  const int type = Type(node);
  // A segment belongs to the node that ends it, so its start is point 0 of the node before. Node 0
  // has none and uses itself until the move case below picks the contour's end.
  SPOINT s = get(n > 0 ? n - 1 : 0, 0);
  auto leg = [&](SPOINT from) {
    VECTOR v(from.x, from.y, get(n, 0).x, get(n, 0).y);
    *out = RoundPoint(v.PointAt(t));
    if (normal) *normal = v.UnitNormal();
  };
  // Part 3 is how HitTest reports a leg of a quadratic's control polygon, so it is taken as a
  // straight line whatever the node's type. A move node with t other than 1 means the closing
  // line, which HitTest reports on the move node; it therefore runs from the contour's last node.
  if (part == 3 || (t != 1.0 && type == nMOVE)) {
    if (type == nMOVE) s = get(GetContourEnd(n), 0);
    leg(s);
    return out;
  }
  // HitTest leaves t at exactly 1.0 for a node or control point hit, so this comparison returns
  // the stored point without evaluating a curve. The normal stays at its default here.
  if (t == 1.0) {
    *out = get(n, part);
    return out;
  }
  if (type == nLINE) {
    leg(s);
  } else if (type == nCURVE) {
    CURVE c(ToI(s), ToI(get(n, 1)), ToI(get(n, 2)), ToI(get(n, 0)));
    *out = RoundPoint(c.PointAt(t));
    if (normal) *normal = c.UnitNormal(t);
  } else if (type == nOFF) {
    SHORTSPLINE q;
    if (QuadSegment(this, n, get, &q)) {
      *out = RoundPoint(q.PointAt(t));
      if (normal) *normal = q.UnitNormal(t);
    } else {
      *out = get(n, part);
    }
  } else {
    *out = get(n, part);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Active node and item

bool GLYPH::HasActiveNodeItem() const {
  return activeItem >= 0 && (activeItemKind == kActiveNode || activeItemKind == kActiveKeyNode ||
                             activeItemKind == kActiveSegment);
}

void GLYPH::AddActiveHandles(VIEWXFORM* view) {
  if (!view || activeNode < 0 || activeNode >= count) return;
  const NODE* node = GetNode(activeNode);
  view->AddNode(node, masters);
  // When the closing curve ends on the contour's start, the curve after the move node leaves from
  // the same joint, so its handles are added as well. HitTestActiveNode offers that curve's first
  // handle under the matching condition.
  if (Type(node) == nCURVE && activePart == 2 && GetContourEnd(activeNode) == activeNode &&
      LastNodeOnStart(-1, activeNode, node)) {
    int first = GetContourBegin(activeNode) + 1;
    if (first < count && Type(GetNode(first)) == nCURVE) view->AddNode(GetNode(first), masters);
  }
}

// Returns 0 when nothing changed and 1 otherwise. The old handles are added to the view before the
// fields change and the new ones after, so the area covers both states; swapping these steps would
// lose the old one.
int GLYPH::SetActiveNode(VIEWXFORM* view, int node, int part, bool force) {
  if (!force && node == activeNode && part == activePart) return 0;
  AddActiveHandles(view);
  // Reached only with force: the node is the same, so its area has already been added and one pass
  // is enough.
  if (node == activeNode && part == activePart) return 1;
  // An index past the end becomes the last node and anything below -1 becomes -1. On an empty
  // outline count - 1 is already -1, meaning no active node.
  activeNode = std::min(node, count - 1);
  if (activeNode < -1) activeNode = -1;
  activePart = part;
  if (activeNode >= 0) AddActiveHandles(view);
  return 1;
}

namespace {

// The screen area of the glyph's active item.
void AddActiveItemArea(VIEWXFORM* view, GLYPH* g) {
  // Each case checks the index against the current list before using it, so an item that no longer
  // exists adds no area. Node, key node and segment areas are small squares in screen units around
  // the mapped point.
  const int index = g->activeItem;
  if (index < 0) return;
  switch (g->activeItemKind) {
    case GLYPH::kActiveNode:
    case GLYPH::kActiveKeyNode: {
      if (index >= g->count) return;
      SPOINT pts[16];
      int n = view->NodePoints(g->GetNode(index), pts, g->masters);
      int j = g->activeItemPart >= 0 && g->activeItemPart < n ? g->activeItemPart : 0;
      view->AddPointInt(pts[j].x - 8, pts[j].y - 8);
      view->AddPointInt(pts[j].x + 8, pts[j].y + 8);
      break;
    }
    case GLYPH::kActiveGuideH:
    case GLYPH::kActiveGuideV: {
      const int dir = g->activeItemKind == GLYPH::kActiveGuideH ? 1 : 2;
      if (g->guides) {
        const EXARRAY<SHINT>* list = g->guides->Guides(dir);
        if (list && index < list->count) view->AddGuide(g->guides.get(), dir, index);
      }
      break;
    }
    case GLYPH::kActiveHintH:
    case GLYPH::kActiveHintV: {
      const int dir = g->activeItemKind == GLYPH::kActiveHintH ? 1 : 2;
      if (g->hints) {
        const EXARRAY<SHINT>* list = g->hints->Hints(dir);
        if (list && index < list->count) view->AddHint(g->hints.get(), dir, index);
      }
      break;
    }
    case GLYPH::kActiveLinkH:
    case GLYPH::kActiveLinkV: {
      const int dir = g->activeItemKind == GLYPH::kActiveLinkH ? 1 : 2;
      if (g->hints) {
        const EXARRAY<HLINK>* list = g->hints->Links(dir);
        if (list && index < list->count) view->AddLink(g->hints.get(), g, dir, index);
      }
      break;
    }
    case GLYPH::kActiveSegment: {
      if (index >= g->count) return;
      SPOINT p;
      // A segment is marked at its middle, t = 0.5. PointAt answers in font units, so the point
      // still has to go through MapPoint.
      g->PointAt(&p, view, index, 0, 0.5, nullptr);
      SPOINT s = view->MapPoint(p);
      view->AddPointInt(s.x - 6, s.y - 6);
      view->AddPointInt(s.x + 6, s.y + 6);
      break;
    }
    case GLYPH::kActiveAnchor:
      if (g->anchors && index < g->anchors->AnchorCount()) view->AddAnchorLabel(g->anchors.get(), index);
      break;
    default:
      break;
  }
}

}  // namespace

// Returns 0 only when there was no item and none is set. Otherwise the view's bounds are restarted
// and receive the area of the old item, then that of the new one, so the fields must change
// between the two calls.
int GLYPH::SetActiveItem(VIEWXFORM* view, int kind, int index, int part, const IRECT* area) {
  if (kind == activeItemKind && kind == 0) return 0;
  view->ResetBounds();
  if (area) view->viewRect = *area;
  AddActiveItemArea(view, this);
  activeItemKind = static_cast<int16>(kind);
  activeItem = index;
  // HasActiveNodeItem reads the kind and index stored just above, so this assignment has to come
  // last. For guides, hints, links and anchors the part is forced to 0.
  activeItemPart = static_cast<int16>(HasActiveNodeItem() ? part : 0);
  AddActiveItemArea(view, this);
  return 1;
}

// ---------------------------------------------------------------------------
// Hit tests

int GLYPH::HitTestActiveNode(VIEWXFORM* view, int tol, const SPOINT* pt, int* part) {
  if (activeNode < 0 || activeNode >= count) return -1;
  // With both nodes and controls on display the general pass in HitTest covers these points. This
  // test exists for views hiding either of them, where the active node and its handles can still
  // be picked.
  if ((view->flags & (VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls)) ==
      (VIEWXFORM::kShowNodes | VIEWXFORM::kShowControls))
    return -1;
  *part = 0;
  const int A = activeNode;
  const int M = masters;
  const int m = view->master >= 0 ? view->master : 0;
  SPOINT pts[16];
  // Returns the point by value because all calls share pts; the next call overwrites the array.
  auto screen = [&](int i, int j) {
    int n = view->NodePoints(GetNode(i), pts, M);
    return pts[j < n ? j : 0];
  };
  const NODE* node = GetNode(A);
  const int b = GetContourBegin(A), e = GetContourEnd(A);
  const uint16 lastOnStart = LastNodeOnStart(m, A, node);
  // For an active move node whose contour closes with a curve, the incoming handle is the second
  // control point of the contour's last node, so the hit is reported there and not on the move
  // node.
  if (Type(node) == nMOVE && (lastOnStart & 0xFF) == nCURVE && Near(screen(e, 2), *pt, tol)) {
    *part = 2;
    return e;
  }
  // The reverse case: the active node ends the contour on its start, so the outgoing handle is the
  // first control point of the curve after the move node, b + 1.
  if (lastOnStart && Type(node) == nCURVE && activePart == 2 && A == e && b + 1 < count &&
      Type(GetNode(b + 1)) == nCURVE && Near(screen(b + 1, 1), *pt, tol)) {
    *part = 1;
    return b + 1;
  }
  if (Near(screen(A, 0), *pt, tol)) return A;
  // Part 3 means that the segment is active rather than the node, so its start node and its own
  // two controls are on offer. Otherwise the handles are the two around the node: point 2 of this
  // curve and point 1 of the next.
  if (activePart == 3) {
    int prev = Type(node) == nMOVE ? e : A - 1;
    if (prev >= 0 && Near(screen(prev, 0), *pt, tol)) {
      *part = 0;
      return prev;
    }
    if (Type(node) == nCURVE) {
      if (Near(screen(A, 1), *pt, tol)) {
        *part = 1;
        return A;
      }
      if (Near(screen(A, 2), *pt, tol)) {
        *part = 2;
        return A;
      }
    }
  } else {
    if (Type(node) == nCURVE && Near(screen(A, 2), *pt, tol)) {
      *part = 2;
      return A;
    }
    const int next = A + 1 < count ? A + 1 : -1;
    if (next >= 0 && Type(GetNode(next)) == nCURVE && Near(screen(next, 1), *pt, tol)) {
      *part = 1;
      return next;
    }
  }
  *part = 0;
  return -1;
}

int GLYPH::HitTest(VIEWXFORM* view, int tol, const SPOINT* pt, unsigned flags, int* part,
                   double* t, int exclude) {
  *part = -1;
  *t = 1.0;
  int r = HitTestActiveNode(view, tol, pt, part);
  // The active node and its handles win over everything else under the cursor. An excluded hit
  // falls through to the full search, so part is reset, since the node pass relies on it being
  // negative.
  if (r >= 0 && r != exclude) return r;
  *part = -1;
  if (!indexed) BuildNodeIndex();
  // The outline on the screen, one master.
  CONTOUR screen(1);
  screen.ReserveTo(uint32(count) * 14u + 16u);
  alignas(4) uint8 buf[kMaxNodeBytes];
  NODE* nn = reinterpret_cast<NODE*>(buf);
  SPOINT pts[16];
  for (int i = 0; i < count; ++i) {
    const NODE* node = GetNode(i);
    int n = view->NodePoints(node, pts, masters);
    // The whole header is copied, so type, selection and open flags hold on the screen copy too,
    // and node i of the copy is node i of the glyph. Results can then be returned without
    // translation.
    nn->header = node->header;
    for (int j = 0; j < node->PointCount(); ++j) nn->Point(j, 0, 1) = pts[j < n ? j : 0];
    screen.AppendNodeRecord(nn);
  }
  screen.BuildNodeIndex();
  const bool selectedOnly = (flags & kHitSelectedOnly) != 0;
  auto sel = [&](int i) { return i >= 0 && (screen.GetNode(i)->header & nSELECTED) != 0; };
  int result = -1;
  if (flags & kHitNodes) {
    const bool showSelection = g_options && g_options->EditShowSelection;
    for (int i = 0; i < count; ++i) {
      if (i == exclude) continue;
      const NODE* node = screen.GetNode(i);
      const bool s = sel(i);
      if (!((view->flags & VIEWXFORM::kShowNodes) || s) || (selectedOnly && !s)) continue;
      // There is no break, so of several overlapping nodes the highest index wins. A node point
      // also replaces a control point found earlier, while controls are tested only as long as
      // part is negative: control 1 of node 2 followed by a hit on node 5 gives node 5, part 0.
      if (Near(node->Point(0, 0, 1), *pt, tol)) {
        result = i;
        *part = 0;
      }
      if (Type(node) == nCURVE &&
          ((view->flags & VIEWXFORM::kShowControls) ||
           (showSelection && s && i > 0 && sel(i - 1))) &&
          *part < 0) {
        if (Near(node->Point(1, 0, 1), *pt, tol)) {
          *part = 1;
          result = i;
        } else if (Near(node->Point(2, 0, 1), *pt, tol)) {
          *part = 2;
          result = i;
        }
      }
    }
    // Node and control hits beat segments, and t is still 1.0 here, which PointAt takes to mean
    // the point itself.
    if (result >= 0) return result;
  }
  if (!(flags & kHitSegments)) return -1;
  *part = 0;
  HITTEST q(pt->x, pt->y, tol);
  auto hit = [&](int endNode, double param, int p) {
    result = endNode;
    *t = param;
    *part = p;
  };
  auto testLine = [&](const SPOINT& a, const SPOINT& b, int endNode, int p) {
    VECTOR v(a.x, a.y, b.x, b.y);
    if (v.HitTest(&q)) hit(endNode, q.t, p);
  };
  auto get = [&screen](int i, int j) { return screen.GetNode(i)->Point(j, 0, 1); };
  int move = -1;
  // Tests the line from a contour's last node back to its move node and reports it on the move
  // node. It runs when the next move turns up and once after the loop for the final contour; a
  // contour of one node or an open one has no such line.
  auto closing = [&](int last) {
    if (move < 0 || last <= move) return;
    const NODE* mv = screen.GetNode(move);
    if (mv->header & nOPEN) return;
    if (Type(screen.GetNode(last)) == nOFF) return;  // closed by its quadratic segment
    if (selectedOnly && !(sel(last) && sel(move))) return;
    testLine(get(last, 0), get(move, 0), move, 0);
  };
  for (int i = 0; i < count; ++i) {
    const NODE* node = screen.GetNode(i);
    const int type = Type(node);
    if (type == nMOVE) {
      closing(i - 1);
      move = i;
      continue;
    }
    if (i == 0) continue;
    if (selectedOnly && !(sel(i) && sel(i - 1))) continue;
    if (type == nLINE) {
      if (Type(screen.GetNode(i - 1)) == nOFF) continue;  // ends a quadratic segment
      testLine(get(i - 1, 0), get(i, 0), i, 0);
    } else if (type == nCURVE) {
      CURVE c(ToI(get(i - 1, 0)), ToI(get(i, 1)), ToI(get(i, 2)), ToI(get(i, 0)));
      if (c.HitTest(&q, 40)) hit(i, q.t, 0);
    } else if (type == nOFF) {
      SHORTSPLINE s;
      if (!QuadSegment(&screen, i, get, &s)) continue;
      if (s.HitTest(&q, 40)) hit(i, q.t, 0);
      if (view->flags & VIEWXFORM::kShowControls) {
        int next = i + 1 < count && Type(screen.GetNode(i + 1)) != nMOVE ? i + 1
                                                                          : screen.GetContourBegin(i);
        // The two legs of the control polygon are reported as part 3 on the node each one leads
        // to: the first on the off-curve node, the second on the following node or, at the
        // contour's end, on its start.
        testLine(SPOINT(int16(s.p0.x), int16(s.p0.y)), get(i, 0), i, 3);
        testLine(get(i, 0), SPOINT(int16(s.p2.x), int16(s.p2.y)), next, 3);
      }
    }
  }
  closing(count - 1);
  return result;
}

int GLYPH::HitTestOtherMasters(const VIEWXFORM* view, int tol, const SPOINT* pt) {
  if (masters <= 1) return -1;
  for (int m = 0; m < masters; ++m) {
    if (m == view->master || !(view->masterMask & (1u << m))) continue;
    VIEWXFORM v = *view;
    v.master = m;
    v.weights = nullptr;
    // With no show flags, the node pass considers selected nodes only and control legs are
    // skipped, while segments are tested in full. The changes are made on a copy, so the caller's
    // view is untouched. The lowest hit master in the mask is returned.
    v.flags = 0;
    int part;
    double t;
    if (HitTest(&v, tol, pt, kHitNodesAndSegments, &part, &t, -1) >= 0) return m;
  }
  return -1;
}

int GLYPH::HitComponent(VIEWXFORM* view, int tol, const SPOINT* pt, const EXARRAY<GLYPH*>* glyphs) {
  if (!components || components->count == 0) return -1;
  for (int i = 0; i < components->count; ++i) {
    // The component is built as a temporary glyph that lives for this one pass. A component that
    // cannot be built is skipped but keeps its index, so the result still indexes the component
    // list.
    std::unique_ptr<GLYPH> g = components->items[i].BuildGlyph(glyphs);
    if (!g) continue;
    int part;
    double t;
    int r = g->HitTest(view, tol, pt, kHitNodesAndSegments, &part, &t, -1);
    if (r >= 0) return i;
  }
  return -1;
}

int GLYPH::HitAnchor(VIEWXFORM* view, int tol, const SPOINT* pt) {
  if (!(view->flags & VIEWXFORM::kShowAnchors) || !anchors) return -1;
  for (int i = 0; i < anchors->AnchorCount(); ++i) {
    const OTANCHOR& a = anchors->anchors[i];
    // Anchors get half as much tolerance again, in integer arithmetic: tol 5 allows 7. The first
    // anchor in range wins, not the nearest.
    if (view->NearPoint(SPOINT(a.x.value, a.y.value), *pt, tol * 3 / 2)) return i;
  }
  return -1;
}

int GLYPH::HitCaret(VIEWXFORM* view, int tol, const SPOINT* pt) {
  if (!(view->flags & VIEWXFORM::kShowAnchors) || !anchors) return -1;
  for (int i = 0; i < anchors->CaretCount(); ++i)
    if (view->NearEdge(anchors->carets[i].value, *pt, 2, tol)) return i;
  return -1;
}

// Returns a set of bits, since several metric lines may lie under the cursor at once; hidden
// metrics give 0, not the -1 of the other hit tests.
int GLYPH::HitMetrics(VIEWXFORM* view, int tol, const SPOINT* pt, bool distinguish) {
  if (!(view->flags & VIEWXFORM::kShowMetrics)) return 0;
  // An instance view measures the blended metrics.
  int adv, vadv, vs;
  if (view->master >= 0 && view->master < masters) {
    adv = metrics[view->master].x;
    vadv = metrics[view->master].y;
    vs = vsb[view->master];
  } else if (view->master < 0 && view->weights) {
    adv = view->weights->BlendX(&metrics[0].x, sizeof(SPOINT));
    vadv = view->weights->BlendY(&metrics[0].y, sizeof(SPOINT));
    vs = view->weights->BlendX(vsb.data(), sizeof(int16));
  } else {
    adv = metrics[0].x;
    vadv = metrics[0].y;
    vs = vsb[0];
  }
  int bits = 0;
  if (view->NearEdge(adv, *pt, 2, tol)) bits |= kMetricAdvance;
  if (view->NearEdge(0, *pt, 2, tol)) bits |= kMetricOrigin;
  if (vadv != 0 && view->NearEdge(vadv, *pt, 1, tol)) bits |= kMetricVerticalAdvance;
  if (vs != 0 && view->NearEdge(vs, *pt, 1, tol)) bits |= kMetricVerticalBearing;
  if (view->NearEdge(0, *pt, 1, tol)) {
    // A vertical advance or bearing of 0 lies on the baseline and was skipped above. With
    // distinguish it is reported here under its own bit: vadv 0 and vs 0 give both vertical bits
    // and no baseline, vadv 1000 and vs 0 give baseline plus bearing. Without distinguish only the
    // baseline is reported.
    bits |= (vadv != 0 || !distinguish) ? kMetricBaseline : kMetricVerticalAdvance;
    bits |= (vs != 0 || !distinguish) ? kMetricBaseline : kMetricVerticalBearing;
  }
  return bits;
}

// ---------------------------------------------------------------------------
// Snapping

int GLYPH::Snap(VIEWXFORM* view, int tol, int targets, SPOINT* pt, const GLYPHGUIDES* fontGuides,
                CONTOUR* templateOutline, const EXARRAY<int32>* points) {
  SPOINT sp = view->MapPoint(*pt);
  // Each stage works from the point as the previous stage left it, so sp must be mapped anew after
  // every change. Stages run in a fixed order, and a later hit overrides an earlier one.
  auto moved = [&]() { sp = view->MapPoint(*pt); };
  const uint32 f = view->flags;
  if ((targets & kSnapGrid) && (f & VIEWXFORM::kShowGrid) && view->gridX != 0 && view->gridY != 0) {
    int gx = view->gridX, gy = view->gridY;
    // Rounds to the nearest grid line: 47 on a grid of 10 becomes 50. Each axis is accepted
    // separately, with the distance measured on the screen, so the point may snap in x and stay
    // free in y. The zero check above guards the division.
    int x = RoundInt(double(pt->x) / gx) * gx, y = RoundInt(double(pt->y) / gy) * gy;
    if (std::abs(view->MapX(x) - sp.x) <= tol) pt->x = static_cast<int16>(x);
    if (std::abs(view->MapY(y) - sp.y) <= tol) pt->y = static_cast<int16>(y);
    moved();
  }
  if ((targets & kSnapMetrics) && (f & VIEWXFORM::kShowMetrics)) {
    int bits = HitMetrics(view, tol, &sp, false);
    const int m = view->master >= 0 && view->master < masters ? view->master : 0;
    // When several bits are set, the last assignment wins: the advance over the origin, and the
    // vertical bearing over the vertical advance and the baseline.
    if (bits & kMetricOrigin) pt->x = 0;
    if (bits & kMetricAdvance) pt->x = metrics[m].x;
    if (bits & kMetricBaseline) pt->y = 0;
    if (bits & kMetricVerticalAdvance) pt->y = metrics[m].y;
    if (bits & kMetricVerticalBearing) pt->y = vsb[m];
    if (bits) moved();
  }
  auto snapToOutline = [&](const CONTOUR* outline, int master, const WEIGHTVECTOR* wv) {
    // Outlines of 200 nodes or more are not snapped to at all. The others are copied into a
    // temporary glyph because HitTest and PointAt need one, and its view shows nodes but no
    // controls.
    if (!outline || outline->count == 0 || outline->count >= 200) return;
    GLYPH temp(outline->masters);
    temp.Assign(*outline);
    VIEWXFORM v = *view;
    v.master = master;
    v.weights = wv;
    v.flags = VIEWXFORM::kShowNodes;
    int part;
    double t;
    int n = temp.HitTest(&v, tol, &sp, kHitNodesAndSegments, &part, &t, -1);
    if (n >= 0) {
      temp.PointAt(pt, &v, n, part < 0 ? 0 : part, t, nullptr);
      moved();
    }
  };
  if ((targets & kSnapTemplate) && (f & VIEWXFORM::kShowTemplate))
    snapToOutline(templateOutline, 0, nullptr);
  if ((targets & kSnapMask) && (f & VIEWXFORM::kShowMask))
    snapToOutline(mask.get(), view->master, view->weights);
  if ((targets & kSnapHints) && (f & VIEWXFORM::kShowHints) && hints) {
    for (int dir = 1; dir <= 2; ++dir) {
      IPOINT ip(sp.x, sp.y);
      int edge, coord;
      bool hit = hints->HitHint(view, tol, &ip, dir, &edge, &coord) >= 0;
      // Links are tried only when no plain hint was hit. Direction 1 moves y and direction 2 moves
      // x, so one call can snap to a stem on each axis.
      if (!hit)
        hit = (points ? hints->HitLinkAtPoints(view, tol, points, &ip, dir, &edge, &coord)
                      : hints->HitLink(view, tol, this, &ip, dir, &edge, &coord)) >= 0;
      if (hit) {
        if (dir == 1)
          pt->y = static_cast<int16>(coord);
        else
          pt->x = static_cast<int16>(coord);
        moved();
      }
    }
  }
  if ((targets & kSnapGuides) && (f & VIEWXFORM::kShowGuides)) {
    // The glyph's own guides come first and the font's second, so a font guide in range of the
    // already snapped point has the last word on its axis.
    for (const GLYPHGUIDES* g : {static_cast<const GLYPHGUIDES*>(guides.get()), fontGuides}) {
      if (!g) continue;
      for (int dir = 1; dir <= 2; ++dir) {
        IPOINT ip(sp.x, sp.y);
        int coord;
        if (g->HitGuide(view, tol, &ip, dir, &coord) >= 0) {
          if (dir == 1)
            pt->y = static_cast<int16>(coord);
          else
            pt->x = static_cast<int16>(coord);
          moved();
        }
      }
    }
  }
  if (targets & kSnapOutline) {
    if (points) {
      const int w = points->width;
      // The first value of a row packs a point, x in the low 16 bits and y in the high 16:
      // 0x00640032 is (50, 100). The casts through uint16 to int16 bring back negative
      // coordinates.
      auto at = [&](int i) {
        uint32 v = uint32(points->items[size_t(i) * w]);
        return SPOINT(int16(uint16(v)), int16(uint16(v >> 16)));
      };
      if (g_options && g_options->ContourSnapAllPoints) {
        // x and y look for their nearest point independently, so points (100, 0) and (0, 200) can
        // together give (100, 200). The result is collected in target, and the strict comparison
        // keeps the first of equally near points.
        int bestX = 1000, bestY = 1000;
        SPOINT target = *pt;
        for (int i = 0; i < points->count; ++i) {
          SPOINT p = at(i), s = view->MapPoint(p);
          int dx = std::abs(s.x - sp.x), dy = std::abs(s.y - sp.y);
          if (dx <= tol && dx < bestX) bestX = dx, target.x = p.x;
          if (dy <= tol && dy < bestY) bestY = dy, target.y = p.y;
        }
        *pt = target;
      } else {
        // In this mode both coordinates come from one point, the first in the list within
        // tolerance, even if a later one is nearer.
        for (int i = 0; i < points->count; ++i) {
          SPOINT p = at(i);
          if (Near(view->MapPoint(p), sp, tol)) {
            *pt = p;
            break;
          }
        }
      }
      moved();
    } else {
      int part;
      double t;
      int n = HitTest(view, tol, &sp, kHitNodesAndSegments, &part, &t, -1);
      if (n >= 0) {
        PointAt(pt, view, n, part < 0 ? 0 : part, t, nullptr);
        moved();
      }
    }
  }
  if ((targets & kSnapAnchors) && (f & VIEWXFORM::kShowAnchors) && anchors) {
    int a = HitAnchor(view, tol, &sp);
    if (a >= 0) *pt = SPOINT(anchors->anchors[a].x.value, anchors->anchors[a].y.value);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Bounds

void GLYPH::GetBoundsInBand(int m, SRECT* out, const EXARRAY<GLYPH*>* glyphs, double slant,
                            int ymin, int ymax) {
  BOX box;
  if (glyphs && components) {
    for (int i = 0; i < components->count; ++i) {
      std::unique_ptr<GLYPH> g = components->items[i].BuildGlyph(glyphs);
      if (!g) continue;
      SRECT r;
      // Passing null for the glyph list stops the recursion after one level. The slant and the
      // band apply to the component's points just as to the glyph's own.
      if (m < g->masters) g->GetBoundsInBand(m, &r, nullptr, slant, ymin, ymax);
      box.Union(r);
    }
  }
  // For a master the glyph does not have, its own outline adds nothing; if no component did
  // either, Store returns an empty rectangle.
  if (m >= 0 && m < masters) {
    const int M = masters;
    MeasureNodes(
        this, [m, M](const NODE* n, int j) { return n->Point(j, m, M); }, slant, ymin, ymax, &box);
  }
  box.Store(out);
}

void GLYPH::GetBounds(int m, SRECT* out, const EXARRAY<GLYPH*>* glyphs, double slant) {
  GetBoundsInBand(m, out, glyphs, slant, -kBandLimit, kBandLimit);
}

void GLYPH::GetSlantedViewBounds(VIEWXFORM* view, SRECT* out, const EXARRAY<GLYPH*>* glyphs,
                                 double slant) {
  BOX box;
  if (glyphs && components) {
    for (int i = 0; i < components->count; ++i) {
      std::unique_ptr<GLYPH> g = components->items[i].BuildGlyph(glyphs);
      if (!g) continue;
      SRECT r;
      g->GetSlantedViewBounds(view, &r, nullptr, slant);
      box.Union(r);
    }
  }
  const int M = masters;
  // FontPoint picks the view's master or the blend, so the result is in font units and the view's
  // mapping to the screen plays no part.
  MeasureNodes(
      this, [view, M](const NODE* n, int j) { return FontPoint(n, j, M, view); }, slant,
      -kBandLimit, kBandLimit, &box);
  box.Store(out);
}

namespace {

// Every node of the outline into the view's bounds, the records in order,
// without building a node index for every glyph. A view of one of the
// outline's masters in font units takes the points as they stand.
void AddOutline(VIEWXFORM* view, const CONTOUR& c) {
  const int M = c.masters;
  const int m = view->master;
  if (!view->map && m >= 0 && m < M && !view->alsoBlend) {
    AddMasterPoints(c, m, &view->bounds);
    return;
  }
  const NODE* node = c.count > 0 ? c.GetNode(0) : nullptr;
  for (int k = 0; k < c.count && node; ++k, node = node->Next(M)) view->AddNode(node, M);
}

}  // namespace

void GLYPH::GetFullViewBounds(VIEWXFORM* view, SRECT* out, const EXARRAY<GLYPH*>* glyphs, int a,
                              int b) {
  // The view's own bounds serve as the accumulator, so whatever a caller had gathered there is
  // lost, and they hold the result afterwards too.
  view->ResetBounds();
  if (glyphs && components) {
    for (int i = 0; i < components->count; ++i) {
      std::unique_ptr<GLYPH> g = components->items[i].BuildGlyph(glyphs);
      if (g) AddOutline(view, *g);
    }
  }
  AddOutline(view, *this);
  *out = view->bounds;
}

void GLYPH::SelectionViewBounds(VIEWXFORM* view, SRECT* out) {
  view->ResetBounds();
  SPOINT pts[16];
  for (int i = 0; i < count; ++i) {
    const NODE* node = GetNode(i);
    if (!(node->header & nSELECTED)) continue;
    // A selected curve node counts with its control points only if the node before it is selected
    // as well, that is, if the whole segment is. Otherwise just its end point is added. Other node
    // types have no such condition.
    if (Type(node) != nCURVE) {
      view->AddNode(node, masters);
    } else if (i > 0 && (GetNode(i - 1)->header & nSELECTED)) {
      view->AddNode(node, masters);
    } else {
      view->NodePoints(node, pts, masters);
      view->AddPoint(pts[0]);
    }
  }
  *out = view->bounds;
}
