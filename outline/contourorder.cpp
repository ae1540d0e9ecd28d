// Contour order, start point and direction; the contour queries.
#include "outline/contourorder.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/cutjoin.h"
#include "outline/flatten.h"

namespace {

// Finds, reorders, restarts and reverses contours in one flat run of node records, where an nMOVE
// node opens a contour. The queries count move nodes from the front. SetStartNode and
// ReverseContourMapped find the contour's range through the node index, build the new contour in a
// scratch CONTOUR, and replace the old records only when that copy has no error. ReorderContour
// moves the range as it is. ReverseContour wraps the mapped form with the hint edit and the
// renumbering. NODEBUF gives one node record storage on the stack.
struct NODEBUF {
  alignas(4) uint8 bytes[kMaxNodeBytes] = {};
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

}  // namespace

bool contour_nodes::SamePoint(const CONTOUR& c, const NODE* a, const NODE* b) {
  // A missing node or one without points equals nothing, not even itself.
  if (!a || !b || a->PointCount() == 0 || b->PointCount() == 0) return false;
  for (int m = 0; m < c.masters; ++m) {
    const SPOINT& p = a->Point(0, m, c.masters);
    const SPOINT& q = b->Point(0, m, c.masters);
    if (p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

using contour_nodes::SamePoint;

// ---------------------------------------------------------------------------
// Queries

int ContourOfNode(const CONTOUR* contour, int n) {
  if (n < 0 || n >= contour->count) return -1;
  int moves = 0;
  const NODE* node = nullptr;
  for (int i = 0; i <= n; ++i) {
    node = i == 0 ? contour->GetNode(0) : node->Next(contour->masters);
    if (node->Type() == nMOVE) ++moves;
  }
  // The move at n itself counts: with moves at 0, 4 and 9, node 6 has seen two, giving contour 1.
  // Nodes ahead of any move belong to contour 0.
  return moves > 0 ? moves - 1 : 0;
}

int ContourStartNode(GLYPH* glyph, int c) {
  if (c < 0) return -1;
  int moves = 0;
  const NODE* node = nullptr;
  for (int i = 0; i < glyph->count; ++i) {
    node = i == 0 ? glyph->GetNode(0) : node->Next(glyph->masters);
    if (node->Type() == nMOVE) {
      if (moves == c) return i;
      ++moves;
    }
  }
  // Nodes without any move still form contour 0, in step with ContourOfNode.
  return c == 0 && glyph->count > 0 ? 0 : -1;
}

int FindNearestContour(const CONTOUR* contour, const VIEWXFORM* view, uint32 packed) {
  if (contour->count <= 0) return -1;
  // The casts through int16 restore the sign: a half of 0xFFFF is -1, not 65535.
  const int px = int16(uint16(packed & 0xFFFF)), py = int16(uint16(packed >> 16));
  EXARRAY<int32> moves;
  HEAPARRAY<IPOINT> pts;
  HEAPARRAY<int32> counts;
  POLYGONIZER poly(contour, view, nullptr, nullptr, 0.0, 0, nullptr, nullptr);
  poly.moveNodes = &moves;
  const int n = poly.Build(&pts, &counts);
  if (n < 0) return 0;
  // With counts, n is the number of polygons; without them, it is the point count of a single
  // polygon.
  const int polygons = counts ? n : 1;
  int best = -1;
  int64 bestDist = 32000;
  int at = 0;
  for (int k = 0; k < polygons; ++k) {
    const int len = counts ? counts[k] : n;
    for (int i = 0; i + 1 < len; ++i) {
      const IPOINT a = pts[at + i], b = pts[at + i + 1];
      const int64 dx = int64(b.x) - a.x, dy = int64(b.y) - a.y;
      const int64 L = dx * dx + dy * dy;
      const int64 t = (int64(px) - a.x) * dx + (int64(py) - a.y) * dy;
      int64 d;
      // t is the projection onto the segment times its squared length L. A zero-length segment has
      // t = 0 and ends here, so the division below never sees L = 0. For a = (0,0), b = (10,0) and
      // the point (4,3), t = 40, L = 100, f = 0.4 and d = 9.
      if (t <= 0) {
        d = (int64(px) - a.x) * (px - a.x) + (int64(py) - a.y) * (py - a.y);
      } else if (t >= L) {
        d = (int64(px) - b.x) * (px - b.x) + (int64(py) - b.y) * (py - b.y);
      } else {
        const double f = double(t) / double(L);
        const double fx = a.x + f * dx - px, fy = a.y + f * dy - py;
        d = int64(fx * fx + fy * fy);
      }
      // The strict test keeps the earlier polygon on a tie.
      if (d < bestDist) {
        bestDist = d;
        best = k;
      }
    }
    at += len;
  }
  // The polygon's own contour (contours without a polygon are not counted
  // among the polygons).
  if (best >= 0 && best < moves.count) return ContourOfNode(contour, moves.items[best]);
  return best;
}

// ---------------------------------------------------------------------------
// Start point

int SetStartNode(GLYPH* glyph, int n, int* delta) {
  if (delta) *delta = 0;
  if (n < 0 || n >= glyph->count) return 0;
  glyph->DropTrueType();
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int M = glyph->masters;
  int inserted = 0;
  if (glyph->GetNode(n)->Type() == nOFF) {
    if (n == 0) return 0;
    const NODE* before = glyph->GetNode(n - 1);
    // An off-curve node cannot start a contour, so the on-curve node just before it is taken
    // instead.
    if (before->Type() != nOFF) {
      n -= 1;
    } else {
      // The implied on-curve point between the two becomes real.
      const NODE* self = glyph->GetNode(n);
      NODEBUF buf;
      NODE* mid = buf.node();
      mid->header = nLINE;
      if (before->IsSelected() && self->IsSelected()) mid->header |= nSELECTED;
      for (int m = 0; m < M; ++m) {
        const SPOINT& a = before->Point(0, m, M);
        const SPOINT& b = self->Point(0, m, M);
        mid->Point(0, m, M) = SPOINT(int16((int16(a.x + b.x)) / 2), int16((int16(a.y + b.y)) / 2));
      }
      // The new node takes index n and pushes the old one to n + 1, so n now names an on-curve
      // node.
      glyph->InsertNodeRecord(n, mid);
      inserted = 1;
    }
  }
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  if (n == b) {
    if (delta) *delta = inserted;
    return inserted ? 1 : 0;
  }
  const NODE* move = glyph->GetNode(b);
  if (move->header & nOPEN) {
    VIEWXFORM none;
    int at = n;
    BreakContour(glyph, &none, &at, false);
    if (delta) *delta = inserted + 1;
    return 1;
  }
  CONTOUR rebuilt(M);
  NODEBUF buf;
  const NODE* node = glyph->GetNode(n);
  // The new move node at n's end point.
  NODE* nm = buf.node();
  nm->header = uint16(nMOVE | (node->header & nSELECTED));
  for (int m = 0; m < M; ++m) nm->Point(0, m, M) = node->Point(0, m, M);
  rebuilt.AppendNodeRecord(nm);
  for (int k = n + 1; k <= e; ++k) rebuilt.AppendNodeRecord(glyph->GetNode(k));
  // The closing edge was implied while the old start came first. Now that it falls inside the
  // contour, a line node must draw it, unless the last node already ends there. A square A B C D
  // started at C becomes C D A B, with the edge B to C implied.
  if (!SamePoint(*glyph, glyph->GetNode(e), move)) {
    NODE* back = buf.node();
    back->header = uint16(nLINE | (move->header & nSELECTED));
    for (int m = 0; m < M; ++m) back->Point(0, m, M) = move->Point(0, m, M);
    rebuilt.AppendNodeRecord(back);
  }
  for (int k = b + 1; k < n; ++k) rebuilt.AppendNodeRecord(glyph->GetNode(k));
  // A closing line may stay implied, but a curve arriving at n needs its handles, so its record is
  // repeated at the end.
  if (node->Type() == nCURVE) rebuilt.AppendNodeRecord(node);
  // The records are swapped only after this test, because node and move point into the glyph until
  // then.
  if (rebuilt.error) return 0;
  glyph->RemoveNodeRecords(b, e - b + 1);
  glyph->InsertNodeRecords(&rebuilt, b, 0, rebuilt.count);
  glyph->UpdateNodeAlignment(0, b);
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  if (delta) *delta = rebuilt.count - (e - b + 1) + inserted;
  return 1;
}

// ---------------------------------------------------------------------------
// Order

int ReorderContour(GLYPH* glyph, int n, int c) {
  if (n < 0 || n >= glyph->count) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  int t = -1;
  if (c >= 0) {
    t = ContourStartNode(glyph, c);
    if (t < 0) return 0;
    if (t == b) return 0;
  } else if (e == glyph->count - 1) {
    return 0;  // already the last contour
  }
  glyph->DropTTData();
  const int len = e - b + 1;
  // Where the contour starts in the outline without it: at the end, after
  // the target contour when that lies behind it, else at the target.
  const int to = c < 0 ? glyph->count - len : b < t ? glyph->GetContourEnd(t) + 1 - len : t;
  glyph->MoveNodeRange(b, len, to);
  return 1;
}

// ---------------------------------------------------------------------------
// Direction

int ReverseContourMapped(GLYPH* glyph, int n, int32* map) {
  if (n < 0 || n >= glyph->count) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int M = glyph->masters;
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  const NODE* move = glyph->GetNode(b);
  const NODE* last = glyph->GetNode(e);
  // With a map, dropping the TrueType data and bracketing the hint edit are left to the caller, as
  // ReverseContour does.
  if (!map) {
    glyph->DropTrueType();
    if (glyph->hints) glyph->hints->BeginEdit(glyph);
  }
  CONTOUR rev(M);
  NODEBUF buf;
  NODE* w = buf.node();
  w->header = uint16(nMOVE | (move->header & nOPEN) | (last->header & nSELECTED));
  // A contour ending off-curve closes onto its move node, so the reversed one starts at that same
  // point and the off-curve node follows.
  const bool extraOff = e > b && last->Type() == nOFF;
  const NODE* startFrom = extraOff ? move : last;
  for (int m = 0; m < M; ++m) w->Point(0, m, M) = startFrom->Point(0, m, M);
  rev.AppendNodeRecord(w);
  if (extraOff) {
    w->header = last->header;
    for (int m = 0; m < M; ++m) w->Point(0, m, M) = last->Point(0, m, M);
    rev.AppendNodeRecord(w);
    if (map) map[e] = b + 1;
  } else if (map) {
    map[e] = b;
  }
  const NODE* newStart = rev.GetNode(0);
  for (int k = e; k > b; --k) {
    const NODE* nk = glyph->GetNode(k);
    const NODE* prev = glyph->GetNode(k - 1);
    const int tk = nk->Type(), tp = prev->Type();
    // A node describes the segment arriving at it. Reversed, the segment from prev to nk arrives
    // at prev, so the kind comes from nk and the bits under the mask stay with prev's point.
    uint16 header = uint16((nk->header & ~0x7400) | (prev->header & 0x7400));
    if (tp == nOFF) {
      header = prev->header;
    } else if (tk == nOFF) {
      if (tp == nMOVE) {
        // The run closes at the new start when it is there already.
        bool same = true;
        for (int m = 0; m < M && same; ++m) {
          const SPOINT& a = prev->Point(0, m, M);
          const SPOINT& s = newStart->Point(0, m, M);
          same = a.x == s.x && a.y == s.y;
        }
        if (same) {
          if (map) map[k - 1] = b;
          continue;
        }
      }
      // An on-curve point that ends a reversed off-curve run becomes a line node.
      header = uint16(nLINE | (prev->header & 0x7400));
    }
    // Only the start node may carry nOPEN, and prev can be the old move node.
    header &= uint16(~nOPEN);
    w->header = header;
    for (int m = 0; m < M; ++m) w->Point(0, m, M) = prev->Point(0, m, M);
    if (w->PointCount() == 3) {
      for (int m = 0; m < M; ++m) {
        // The handles belong to the segment, so they come from nk and swap places with the
        // direction.
        w->Point(1, m, M) = nk->Point(2, m, M);
        w->Point(2, m, M) = nk->Point(1, m, M);
      }
    }
    if (map) map[k - 1] = b + rev.count;
    rev.AppendNodeRecord(w);
    // Fetched again because appending may move the records.
    newStart = rev.GetNode(0);
  }
  if (rev.error) {
    if (!map && glyph->hints) glyph->hints->EndEdit(glyph);
    return 0;
  }
  const int oldLen = e - b + 1;
  // Move A, line B, off C becomes move A, off C, line B, line A: a change of 1.
  const int change = rev.count - oldLen;
  if (map) {
    // The old move can come out twice here, first and as the closing node; references go to the
    // first.
    if (extraOff) map[b] = b;
    // Entries before b are not written and keep the caller's initial value.
    for (int k = e + 1; k < glyph->count; ++k) map[k] = k + change;
  }
  glyph->RemoveNodeRecords(b, oldLen);
  glyph->InsertNodeRecords(&rev, b, 0, rev.count);
  if (!map && glyph->hints) glyph->hints->EndEdit(glyph);
  return change;
}

int ReverseContour(GLYPH* glyph, int n) {
  if (n < 0 || n >= glyph->count) return 0;
  const int old = glyph->count;
  // The two extra entries map the positions count and count + 1 just past the last node.
  std::vector<int32> map(size_t(old) + 2, -1);
  glyph->DropTrueType();
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  int change;
  {
    NUMBERING_HOLD hold(glyph);
    change = ReverseContourMapped(glyph, n, map.data());
  }
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  map[old] = glyph->count;
  map[old + 1] = glyph->count + 1;
  glyph->RenumberNodes(map.data());
  return change;
}
