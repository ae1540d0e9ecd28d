// Node-level clean-up commands and the direction queries.
#include "outline/cleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "model/contour.h"
#include "model/dragstate.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/viewxform.h"
#include "outline/dragengine.h"

namespace {

// Twice the signed area of the triangle formed with the origin; positive when the step from a to b
// runs counterclockwise with y up.
inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

namespace {

// The direction of master m of the contour whose move node is `move`: its
// nodes up to the next move node or the outline's end, walked in place (no
// node index is needed). 1 clockwise, 0 otherwise or for a lone move.
int ContourClockwise(const NODE* move, int b, int count, int masters, int m) {
  // Sums the signed area edge by edge, taking a curve by its control polygon. The square (0,0),
  // (0,10), (10,10), (10,0) sums to -200 and is clockwise. A contour without area sums to zero and
  // returns 0.
  const int M = masters;
  auto pt = [&](const NODE* k, int j) {
    const SPOINT& s = k->Point(j, m, M);
    return DPOINT(s.x, s.y);
  };
  const DPOINT start = pt(move, 0);
  DPOINT prev = start;
  double sum = 0.0;
  const NODE* node = move;
  int k = b + 1;
  for (; k < count; ++k) {
    node = node->Next(M);
    if (node->Type() == nMOVE) break;
    // A node without points keeps the previous position, so it adds nothing and doesn't break the
    // chain of edges.
    const DPOINT p = node->PointCount() ? pt(node, 0) : prev;
    switch (node->Type()) {
      case nLINE:
      case nOFF:
        sum += Cross(prev.x, prev.y, p.x, p.y);
        break;
      case nCURVE: {
        const DPOINT c1 = pt(node, 1), c2 = pt(node, 2);
        sum += Cross(prev.x, prev.y, c1.x, c1.y) + Cross(c1.x, c1.y, c2.x, c2.y) +
               Cross(c2.x, c2.y, p.x, p.y);
        break;
      }
      default:
        break;
    }
    prev = p;
  }
  if (k == b + 1) return 0;  // the move alone
  // The edge back to the move node closes the area even when the contour has no closing node.
  sum += Cross(prev.x, prev.y, start.x, start.y);
  return sum < 0 ? 1 : 0;
}

}  // namespace

// Any node of the contour will do for n. A bad n gives 0, and a master outside the range is read
// as master 0.
int IsContourClockwise(const CONTOUR* contour, int n, int m) {
  if (n < 0 || n >= contour->count) return 0;
  if (m < 0 || m >= contour->masters) m = 0;
  const int b = contour->GetContourBegin(n);
  return ContourClockwise(contour->GetNode(b), b, contour->count, contour->masters, m);
}

namespace {

// IsOutlineClockwise in one walk: the contour of the topmost point (the
// first of them), found by the last move node at or before it. With
// quadratic, -1 as soon as a cubic curve node comes; open, when given,
// learns whether some contour is open, and box the box of every point.
template <bool kMeasure>
int TopContourClockwise(const GLYPH& g, int m, bool quadratic, bool* open, SRECT* box) {
  // Both outputs are set before the first return, so an empty glyph leaves them defined.
  if (open) *open = false;
  if (box) box->SetEmpty();
  if (g.count <= 0) return 0;
  if (m < 0 || m >= g.masters) m = 0;
  const int M = g.masters;
  const NODE* node = g.GetNode(0);
  // Starting from the first point and replacing it on a strictly greater y lets the earliest
  // contour win a tie. Handles take part in the search just like the nodes' own points.
  int top = node->Point(0, m, M).y;
  int moveAt = 0, bestMove = 0;
  const NODE* move = node;
  const NODE* bestMoveNode = node;
  SRECT b;  // held here, not through box, while the walk goes
  for (int i = 0; i < g.count; ++i) {
    if (i > 0) node = node->Next(M);
    const int type = node->Type();
    if (type == nMOVE) {
      moveAt = i;
      move = node;
      if (open && (node->header & nOPEN)) *open = true;
    } else if (quadratic && type == nCURVE) {
      // The caller's box is still empty at this point, and open covers just the contours met so
      // far.
      return -1;
    }
    for (int j = 0; j < node->PointCount(); ++j) {
      const SPOINT& p = node->Point(j, m, M);
      if (p.y > top) {
        top = p.y;
        bestMove = moveAt;
        bestMoveNode = move;
      }
      if constexpr (kMeasure) {
        b.xmin = std::min(b.xmin, p.x);
        b.xmax = std::max(b.xmax, p.x);
        b.ymin = std::min(b.ymin, p.y);
        b.ymax = std::max(b.ymax, p.y);
      }
    }
  }
  if (box) *box = b;
  return ContourClockwise(bestMoveNode, bestMove, g.count, M, m);
}

}  // namespace

// The topmost contour speaks for the whole outline, since a contour enclosed by another doesn't
// reach above it. An empty glyph gives 0.
int IsOutlineClockwise(const GLYPH* glyph, int m) {
  return TopContourClockwise<false>(*glyph, m, false, nullptr, nullptr);
}

// Gives -1 for an outline with a cubic curve, else 1 for clockwise and 0 for the rest. The box is
// measured in the same walk when asked for.
int QuadraticClockwise(const GLYPH* glyph, int m, bool* open, SRECT* box) {
  return box ? TopContourClockwise<true>(*glyph, m, true, open, box)
             : TopContourClockwise<false>(*glyph, m, true, open, nullptr);
}

// The incoming handle is point 2 of node n itself, while the outgoing one is point 1 of the node
// after it, so the two flags edit different records. Returns 1 when a handle really changed place,
// with or without update.
int RetractHandles(CONTOUR* contour, VIEWXFORM* view, int n, int flags, bool update) {
  if (n < 0 || n >= contour->count) return 0;
  const int M = contour->masters;
  const int b = contour->GetContourBegin(n), e = contour->GetContourEnd(n);
  // The segment that starts at n.
  int out = -1;
  if (n < e) {
    out = n + 1;
  } else if (e > b) {
    // The last node has a following segment only when it lies on the move node in all masters. The
    // contour then runs on through the first segment, whose curve holds the outgoing handle.
    bool onMove = true;
    const NODE* mv = contour->GetNode(b);
    const NODE* nn = contour->GetNode(n);
    for (int k = 0; k < M && onMove; ++k) {
      const SPOINT& p = mv->Point(0, k, M);
      const SPOINT& q = nn->Point(0, k, M);
      onMove = p.x == q.x && p.y == q.y;
    }
    if (onMove && b + 1 <= e) out = b + 1;
  }
  // A view showing one valid master limits the edit to it; with no view, or a master outside the
  // range, all masters are edited.
  int first = 0, last = M - 1;
  if (view && view->master >= 0 && view->master < M) first = last = view->master;
  int moved = 0;
  if ((flags & CONTOUR::kRetractIn) && contour->GetNode(n)->Type() == nCURVE) {
    NODE* node = contour->GetNode(n);
    for (int k = first; k <= last; ++k) {
      SPOINT& c2 = node->Point(2, k, M);
      const SPOINT& p = node->Point(0, k, M);
      if (c2.x != p.x || c2.y != p.y) moved = 1;
      c2 = p;
    }
    if (view) {
      // The curve begins at the node before, so that node is added to the view's bounds too.
      view->AddNode(contour->GetNode(n > b ? n - 1 : n), M);
      view->AddNode(node, M);
    }
  }
  if ((flags & CONTOUR::kRetractOut) && out >= 0 && contour->GetNode(out)->Type() == nCURVE) {
    NODE* next = contour->GetNode(out);
    const NODE* node = contour->GetNode(n);
    for (int k = first; k <= last; ++k) {
      SPOINT& c1 = next->Point(1, k, M);
      const SPOINT& p = node->Point(0, k, M);
      if (c1.x != p.x || c1.y != p.y) moved = 1;
      c1 = p;
    }
    if (view) {
      view->AddNode(node, M);
      view->AddNode(next, M);
    }
  }
  if (update && moved) {
    // Clears bits 12 to 14 of the header and keeps the others. Afterwards a curve left without
    // effective handles can become a line; without update it stays a curve.
    contour->GetNode(n)->header &= 0x8FFF;
    contour->CurveToLineIfFlat(n);
    if (out >= 0) contour->CurveToLineIfFlat(out);
  }
  return moved;
}

// The copy is a line node of zero length at the same place in each master. A curve that followed n
// now starts at the copy, so the shape doesn't change.
void DuplicateNode(GLYPH* glyph, VIEWXFORM* view, int n) {
  if (n < 0 || n >= glyph->count) return;
  const int M = glyph->masters;
  const NODE* node = glyph->GetNode(n);
  if (view) {
    view->ResetBounds();
    view->AddNode(node, M);
  }
  // The record is built in its own buffer because node points into the glyph's storage, which the
  // insertion rearranges. Aligned storage is needed for the cast to NODE.
  alignas(4) uint8 buf[kMaxNodeBytes] = {};
  NODE* copy = reinterpret_cast<NODE*>(buf);
  copy->header = nLINE;
  for (int m = 0; m < M; ++m) copy->Point(0, m, M) = node->Point(0, m, M);
  glyph->InsertNodeRecord(n + 1, copy);
}

// Scales the image evenly so that its ink, not its full frame, sits on the outline's box in master
// m. A glyph without nodes or components gets ink 0.7 times height tall, with its lower left
// corner at the origin.
void FitBackgroundImage(GLYPH* glyph, int m, const EXARRAY<GLYPH*>* glyphs, int height) {
  if (glyph->image.width <= 0 || glyph->image.height <= 0 || !glyph->image.data) return;
  int32 l, t, r, b;
  glyph->image.GetInkBounds(&l, &t, &r, &b);
  int32 inkW, inkH, offX = 0, offY = 0;
  if (l > r || t > b) {  // no ink: the whole image
    inkW = glyph->image.width, inkH = glyph->image.height;
  } else {
    inkW = r - l + 1, inkH = b - t + 1;
    // Ink rows count from the top, while the glyph's y goes up, so the offset is taken from the
    // bottom. With 100 rows and ink in rows 10 to 79, inkH is 70 and offY is 20.
    offX = l, offY = glyph->image.height - 1 - b;
  }
  if (inkW < 1) inkW = 1;
  if (inkH < 1) inkH = 1;
  int32 x0 = 0, y0 = 0;
  double scale;
  const bool hasData = glyph->count > 0 || (glyph->components && glyph->components->count > 0);
  if (hasData) {
    SRECT box;
    glyph->GetBounds(m, &box, glyphs, 0.0);
    x0 = box.xmin, y0 = box.ymin;
    const double sx = double(int32(box.xmax) - box.xmin) / inkW;
    const double sy = double(int32(box.ymax) - box.ymin) / inkH;
    // The smaller of the two scales keeps the ink inside the box both ways without distorting it.
    scale = sx < sy ? sx : sy;
  } else {
    scale = 0.7 * height / inkH;
  }
  // The blank margin is subtracted so that the ink's corner lands on x0, y0. For the image above
  // with height 1000 and no outline, the scale is 10, bottom is -200 and ymax is 790.
  const int32 left = x0 - RoundInt(offX * scale), bottom = y0 - RoundInt(offY * scale);
  glyph->imageRect.xmin = int16(left);
  glyph->imageRect.ymin = int16(bottom);
  glyph->imageRect.xmax = int16(left + RoundInt((glyph->image.width - 1) * scale));
  glyph->imageRect.ymax = int16(bottom + RoundInt((glyph->image.height - 1) * scale));
}

// ---------------------------------------------------------------------------
// Snapping and right angles, through the drag engine so that handles follow

namespace {

inline int32 Nearest(double v) { return RoundInt(v); }

// The value of hint or guide i of a per-master list in master m.
const SHINT* Entry(const EXARRAY<SHINT>* list, int i, int m, int masters) {
  // The masters of one entry lie next to each other: with two masters, entry 3 in master 1 is item
  // 7. A missing or short list gives null.
  const int64 at = int64(i) * masters + m;
  if (!list || at >= list->count) return nullptr;
  return &list->items[at];
}

}  // namespace

// Works on the single master shown, so a view without a valid one changes nothing. Grid, hints and
// guides are tried in that order, each starting from the coordinates the one before left.
void SnapToGuides(GLYPH* glyph, VIEWXFORM* view, int tolerance, int snapFlags) {
  if (!view || view->master < 0 || view->master >= glyph->masters || glyph->count <= 0) return;
  const int m = view->master;
  const int M = glyph->masters;
  // Points are compared and moved in font units.
  VIEWXFORM fontView = *view;
  fontView.map = nullptr;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  // Each kind of target needs its snap flag and also has to be shown in the view.
  const bool grid = (snapFlags & GLYPH::kSnapGrid) && (view->flags & VIEWXFORM::kShowGrid);
  const bool useHints =
      (snapFlags & GLYPH::kSnapHints) && (view->flags & VIEWXFORM::kShowHints) && glyph->hints;
  const bool useGuides =
      (snapFlags & GLYPH::kSnapGuides) && (view->flags & VIEWXFORM::kShowGuides) && glyph->guides;
  for (int i = 0; i < glyph->count; ++i) {
    // Read anew for each node, so it includes what earlier drags in this loop did to it.
    const SPOINT p = glyph->GetNode(i)->Point(0, m, M);
    int32 x = p.x, y = p.y;
    auto best = [&](int32* value, int32 candidate, int32* bestDist) {
      const int32 d = std::abs(candidate - *value);
      // The limit starts at tolerance and shrinks with each hit. A target exactly at tolerance
      // still counts, and of two equally near the later one wins.
      if (d <= *bestDist) {
        *bestDist = d;
        return true;
      }
      return false;
    };
    if (grid) {
      if (view->gridX > 0) {
        // With a grid of 10 and a tolerance of 3, x = 47 goes to 50, while 46 stays because 50 is
        // 4 away. A zero step skips the axis and avoids a division by zero.
        const int32 gx = Nearest(double(x) / view->gridX) * view->gridX;
        if (std::abs(gx - x) <= tolerance) x = gx;
      }
      if (view->gridY > 0) {
        const int32 gy = Nearest(double(y) / view->gridY) * view->gridY;
        if (std::abs(gy - y) <= tolerance) y = gy;
      }
    }
    if (useHints) {
      // Direction 1 holds positions in y and direction 2 positions in x.
      for (int dir = 1; dir <= 2; ++dir) {
        int32* coord = dir == 1 ? &y : &x;
        const EXARRAY<SHINT>* list = glyph->hints->Hints(dir);
        const int n = list ? list->count / (M > 0 ? M : 1) : 0;
        int32 bestDist = tolerance, found = *coord;
        bool any = false;
        for (int h = 0; h < n; ++h) {
          const SHINT* s = Entry(list, h, m, M);
          if (!s) break;
          // Both edges of the hint attract, its position and its position plus width.
          for (const int32 edge : {int32(s->position), int32(s->position) + s->width})
            if (best(coord, edge, &bestDist)) found = edge, any = true;
        }
        if (any) *coord = found;
      }
    }
    if (useGuides) {
      for (int dir = 1; dir <= 2; ++dir) {
        int32* coord = dir == 1 ? &y : &x;
        // The guide's place is worked out at the point's other coordinate. For direction 2 that is
        // y after direction 1 has already snapped it.
        const int32 along = dir == 1 ? x : y;
        const EXARRAY<SHINT>* list = glyph->guides->Guides(dir);
        const int n = list ? list->count / (M > 0 ? M : 1) : 0;
        int32 bestDist = tolerance, found = *coord;
        bool any = false;
        for (int k = 0; k < n; ++k) {
          const SHINT* s = Entry(list, k, m, M);
          if (!s) break;
          const int32 at = ScaleCoord(s, along);
          if (best(coord, at, &bestDist)) found = at, any = true;
        }
        if (any) *coord = found;
      }
    }
    if (x != p.x || y != p.y) {
      if (BeginDrag(glyph, &fontView, i, 0, 1.0, 0))
        DragTo(glyph, &fontView, SPOINT(int16(x), int16(y)));
    }
  }
  // The drags collected their bounds in the copy, so they are handed back to the caller's view,
  // and the drag state is dropped.
  view->bounds = fontView.bounds;
  glyph->drag.reset();
}

// Turns the outgoing side at node n until it is square to the incoming one, keeping its length.
// Returns 1 when the corner can change; with apply false it just answers that question and moves
// nothing.
int MakeRightAngle(GLYPH* glyph, VIEWXFORM* view, int n, bool apply) {
  if (!view || n < 0 || n >= glyph->count) return 0;
  const int m = view->master >= 0 && view->master < glyph->masters ? view->master : 0;
  const int M = glyph->masters;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  if (e <= b) return 0;
  const NODE* node = glyph->GetNode(n);
  auto pt = [&](const NODE* k, int j) {
    const SPOINT& s = k->Point(j, m, M);
    return DPOINT(s.x, s.y);
  };
  const DPOINT P = pt(node, 0);
  // The incoming direction comes from the curve's own second handle, or else from the previous
  // node, wrapping to the contour's last node at its start.
  const DPOINT R = node->Type() == nCURVE ? pt(node, 2) : pt(glyph->GetNode(n == b ? e : n - 1), 0);
  const int next = n == e ? b : n + 1;
  const NODE* nx = glyph->GetNode(next);
  const bool handle = nx->Type() == nCURVE;
  const DPOINT Q = handle ? pt(nx, 1) : pt(nx, 0);
  auto unit = [](double x, double y) {
    // Coincident points give a zero vector, which makes s zero below, so a side without direction
    // is refused.
    const double l = std::sqrt(x * x + y * y);
    return l > 0 ? DPOINT(x / l, y / l) : DPOINT(0, 0);
  };
  const DPOINT u = unit(P.x - R.x, P.y - R.y), v = unit(Q.x - P.x, Q.y - P.y);
  const double s = u.x * v.y - u.y * v.x;
  // s is the sine of the turn; corners within about 8.6 degrees of straight, or of folding back,
  // are left alone.
  if (std::fabs(s) < 0.15) return 0;
  const double L = std::sqrt((Q.x - P.x) * (Q.x - P.x) + (Q.y - P.y) * (Q.y - P.y));
  // Picks the perpendicular on the side the corner already turns to. For R (0,0), P (100,0), Q
  // (160,80), s is 0.8 and L is 100, so Q goes to (100,100).
  const DPOINT turn = s >= 0 ? DPOINT(-u.y, u.x) : DPOINT(u.y, -u.x);
  const int32 qx = Nearest(P.x + L * turn.x), qy = Nearest(P.y + L * turn.y);
  // Compared after rounding, so a corner already square to the nearest unit reports no change.
  if (qx == int32(Q.x) && qy == int32(Q.y)) return 0;
  if (apply) {
    VIEWXFORM fontView = *view;
    fontView.map = nullptr;
    // The drag has to act on the master measured above, which is 0 when the view's own is out of
    // range.
    fontView.master = m;
    if (BeginDrag(glyph, &fontView, next, handle ? 1 : 0, 1.0, 0))
      DragTo(glyph, &fontView, SPOINT(int16(qx), int16(qy)));
    view->bounds = fontView.bounds;
    glyph->drag.reset();
  }
  return 1;
}
