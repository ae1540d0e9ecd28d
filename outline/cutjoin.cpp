// Contour cutting and joining, in place on the glyph's node buffer; hints,
// links and hinting commands follow the nodes.
#include "outline/cutjoin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/contourorder.h"

namespace {

struct NODEBUF {
  alignas(4) uint8 bytes[kMaxNodeBytes] = {};
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

using contour_nodes::SamePoint;

// A one-point node with the given header at the first point of src.
NODE* PointNode(NODEBUF* buf, uint16 header, const NODE* src, int M) {
  NODE* n = buf->node();
  n->header = header;
  for (int m = 0; m < M; ++m) n->Point(0, m, M) = src->Point(0, m, M);
  return n;
}

// The implied on-curve point between two off-curve nodes, (p + q) / 2
// truncated toward zero in every master.
NODE* ImpliedNode(NODEBUF* buf, uint16 header, const NODE* a, const NODE* b, int M) {
  NODE* n = buf->node();
  n->header = header;
  for (int m = 0; m < M; ++m) {
    const SPOINT& p = a->Point(0, m, M);
    const SPOINT& q = b->Point(0, m, M);
    n->Point(0, m, M) = SPOINT(int16((int32(p.x) + q.x) / 2), int16((int32(p.y) + q.y) / 2));
  }
  return n;
}

bool IsEndOfOpen(GLYPH* g, int n) {
  if (n < 0 || n >= g->count) return false;
  const int b = g->GetContourBegin(n), e = g->GetContourEnd(n);
  if (!(g->GetNode(b)->header & nOPEN)) return false;
  return n == b || n == e;
}

// Every end of any contour: the move node of an open contour or the last
// node of a contour.
bool IsEnd(GLYPH* g, int n) {
  const int b = g->GetContourBegin(n), e = g->GetContourEnd(n);
  return n == e || (n == b && (g->GetNode(b)->header & nOPEN));
}

}  // namespace

// ---------------------------------------------------------------------------
// Breaking

int BreakContour(GLYPH* glyph, VIEWXFORM* view, int* node, bool checkOnly) {
  if (!node || *node < 0 || *node >= glyph->count) return 0;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int M = glyph->masters;
  int n = *node;
  const int f = glyph->GetContourBegin(n), l = glyph->GetContourEnd(n);
  const bool open = (glyph->GetNode(f)->header & nOPEN) != 0;
  if (n == f || n == l) {
    if (open) return 0;
    if (checkOnly) return 1;
    glyph->DropTTData();
    if (glyph->hints) {
      glyph->hints->ClearReplacement();
      glyph->hints->BeginEdit(glyph);
    }
    if (l != f && SamePoint(*glyph, glyph->GetNode(l), glyph->GetNode(f))) {
      glyph->GetNode(f)->header = uint16((glyph->GetNode(f)->header & 0x8FFF) | nOPEN);
    } else if (n == l && l != f) {
      SetStartNode(glyph, n, nullptr);  // ends the edit begun here
      int start = f;
      const int r = BreakContour(glyph, view, &start, false);
      *node = start;
      return r;
    } else {
      glyph->GetNode(f)->header = uint16((glyph->GetNode(f)->header & 0x8FFF) | nOPEN);
      NODEBUF buf;
      NODE* back = PointNode(&buf, nLINE, glyph->GetNode(f), M);
      glyph->InsertNodeRecord(l + 1, back);
    }
    *node = f;
  } else {
    if (checkOnly) return 1;
    if (!open) {
      SetStartNode(glyph, n, nullptr);
      int start = f;
      const int r = BreakContour(glyph, view, &start, false);
      *node = start;
      return r;
    }
    glyph->GetNode(n)->header &= 0x8FFF;
    glyph->GetNode(f)->header &= 0x8FFF;
    glyph->GetNode(l)->header &= 0x8FFF;
    if (glyph->hints) glyph->hints->BeginEdit(glyph);
    glyph->DropTTData();
    NODEBUF buf;
    NODE* start = PointNode(&buf, uint16(nMOVE | nOPEN), glyph->GetNode(n), M);
    glyph->InsertNodeRecord(n + 1, start);
  }
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  return 1;
}

// ---------------------------------------------------------------------------
// Joining

int JoinContours(GLYPH* glyph, VIEWXFORM* view, int* first, int* second, bool checkOnly) {
  if (!first || !second) return 0;
  int a = *first, b = *second;
  if (a == b || !IsEndOfOpen(glyph, a) || !IsEndOfOpen(glyph, b)) return 0;
  if (checkOnly) return 1;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int fa = glyph->GetContourBegin(a), la = glyph->GetContourEnd(a);
  const int fb = glyph->GetContourBegin(b);
  if (fa == fb) {
    // The two ends of one contour: it closes.
    glyph->DropTTData();
    if (glyph->hints) {
      glyph->hints->ClearReplacement();
      glyph->hints->BeginEdit(glyph);
    }
    NODE* move = glyph->GetNode(fa);
    move->header &= uint16(~nOPEN);
    if (SamePoint(*glyph, glyph->GetNode(la), move)) {
      if (glyph->GetNode(la)->Type() == nLINE) {
        if (glyph->activeNode == la) glyph->activeNode = fa;
        glyph->RemoveNodeRecord(la);
      } else if (la > fa + 1 && glyph->GetNode(fa + 1)->Type() == nLINE) {
        glyph->GetNode(fa + 1)->header = nMOVE;
        if (glyph->activeNode == fa) glyph->activeNode = la;
        glyph->RemoveNodeRecord(fa);
      }
    }
    if (glyph->hints) glyph->hints->EndEdit(glyph);
    *first = glyph->GetContourBegin(std::min(a, glyph->count - 1));
    return 1;
  }
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  glyph->DropTTData();
  glyph->ResetActiveNode();
  // Contours are found again by their index: a reversal can change the
  // node count of one of them.
  const int ca = ContourOfNode(glyph, a), cb = ContourOfNode(glyph, b);
  if (a == la) {
    // Contour B goes after a, starting at b; its move node goes.
    if (b != fb) ReverseContour(glyph, b);
    const int fbN = ContourStartNode(glyph, cb), lbN = glyph->GetContourEnd(fbN);
    const int faN = ContourStartNode(glyph, ca), laN = glyph->GetContourEnd(faN);
    const int len = lbN - fbN + 1;
    glyph->GetNode(fbN)->header = nLINE;
    const int to = fbN > laN ? laN + 1 : laN + 1 - len;
    glyph->MoveNodeRange(fbN, len, to);
    glyph->RemoveNodeRecord(to);
    *first = to - 1;  // the joint keeps a
  } else {
    // a is the first node of A: A goes after B, which ends at b.
    if (b != glyph->GetContourEnd(fb)) ReverseContour(glyph, b);
    const int fbN = ContourStartNode(glyph, cb), lbN = glyph->GetContourEnd(fbN);
    const int faN = ContourStartNode(glyph, ca), laN = glyph->GetContourEnd(faN);
    const int len = laN - faN + 1;
    glyph->GetNode(faN)->header = nLINE;
    const int to = faN > lbN ? lbN + 1 : lbN + 1 - len;
    glyph->MoveNodeRange(faN, len, to);
    glyph->RemoveNodeRecord(to);
    *first = to - 1;  // the joint keeps b
  }
  *second = *first;
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  return 1;
}

namespace {

// The end nodes to join: selected ends (JoinSelected) or every end.
struct ENDPOINT {
  SPOINT p;
};

// Whether nodes n and m lie within tol of each other, mapped through the
// view, in every master.
bool Near(GLYPH* g, const VIEWXFORM* view, int n, int m, int tol) {
  const int M = g->masters;
  const NODE* a = g->GetNode(n);
  const NODE* b = g->GetNode(m);
  for (int k = 0; k < M; ++k) {
    SPOINT p = a->Point(0, k, M), q = b->Point(0, k, M);
    if (view) p = view->MapPoint(p), q = view->MapPoint(q);
    if (std::abs(int(p.x) - q.x) > tol || std::abs(int(p.y) - q.y) > tol) return false;
  }
  return true;
}

// Joins ends: each collected point's first end node n is joined with the
// first other end node m near it (selectedOnly: n selected, m not).
int JoinEnds(GLYPH* g, VIEWXFORM* view, int tol, bool selectedOnly) {
  if (!g->indexed) g->BuildNodeIndex();
  std::vector<SPOINT> ends;
  for (int i = 0; i < g->count; ++i) {
    if (!IsEnd(g, i)) continue;
    if (selectedOnly && !g->GetNode(i)->IsSelected()) continue;
    ends.push_back(g->GetNode(i)->Point(0, 0, g->masters));
  }
  if (ends.empty()) return -1;
  if (!selectedOnly && int(ends.size()) > kJoinAllMaxEnds) return -1;
  int joined = 0;
  for (const SPOINT& p : ends) {
    int n = -1;
    for (int i = 0; i < g->count && n < 0; ++i) {
      if (!IsEnd(g, i)) continue;
      if (selectedOnly && !g->GetNode(i)->IsSelected()) continue;
      const SPOINT& q = g->GetNode(i)->Point(0, 0, g->masters);
      if (q.x == p.x && q.y == p.y) n = i;
    }
    if (n < 0) continue;
    for (int m = 0; m < g->count; ++m) {
      if (m == n || !IsEnd(g, m)) continue;
      if (selectedOnly && g->GetNode(m)->IsSelected()) continue;
      if (!Near(g, view, n, m, tol)) continue;
      int a = n, b = m;
      if (JoinContours(g, view, &a, &b, false)) ++joined;
      break;
    }
  }
  return joined;
}

}  // namespace

int JoinSelected(GLYPH* glyph, VIEWXFORM* view, int tolerance) {
  return JoinEnds(glyph, view, tolerance, true) > 0 ? 1 : 0;
}

int JoinAll(GLYPH* glyph, VIEWXFORM* view, int tolerance) {
  if (glyph->count > kJoinAllMaxNodes) return 0;
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  const int joined = JoinEnds(glyph, view, tolerance, false);
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  return joined > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Deleting a segment

void DeleteSegment(GLYPH* glyph, VIEWXFORM* view, int n) {
  if (n < 0 || n >= glyph->count) return;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  const int M = glyph->masters;
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  NODE* move = glyph->GetNode(b);
  const bool open = (move->header & nOPEN) != 0;
  if (n == b) {
    if (!open) move->header = uint16((move->header & 0x8FFF) | nOPEN);
    return;
  }
  glyph->DropTTData();
  if (open) {
    int last = e;
    if (n - 1 == b) {
      glyph->RemoveNodeRecord(b);
      --n;
      --last;
    }
    NODEBUF buf;
    const bool successors = n < last;
    NODE* start = PointNode(&buf, uint16(nMOVE | nOPEN), glyph->GetNode(n), M);
    glyph->RemoveNodeRecord(n);
    if (successors) {
      glyph->InsertNodeRecord(n, start);
    }
    return;
  }
  // A closed contour starts at n, opens there and loses its explicit
  // segment back to n.
  int delta = 0;
  SetStartNode(glyph, n, &delta);
  int start = b;
  BreakContour(glyph, view, &start, false);
  const int l = glyph->GetContourEnd(b);
  if (l > b) {
    glyph->RemoveNodeRecord(l);
  }
}

// ---------------------------------------------------------------------------
// Cutting at nodes

int CutAtSelectedNodes(GLYPH* glyph, VIEWXFORM* view) {
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  bool any = false;
  int i = 0;
  while (i < glyph->count) {
    if (glyph->GetNode(i)->IsSelected()) {
      i = CutAtNode(glyph, view, i);
      any = true;
    } else {
      ++i;
    }
  }
  if (glyph->hints) glyph->hints->EndEdit(glyph);
  return any ? 1 : 0;
}

int CutAtNode(GLYPH* glyph, VIEWXFORM* view, int n) {
  if (n < 0 || n >= glyph->count) return glyph->count;
  if (!glyph->indexed) glyph->BuildNodeIndex();
  glyph->DropTTData();
  const int M = glyph->masters;
  NODEBUF buf;
  int m = glyph->GetContourBegin(n);
  int e = glyph->GetContourEnd(n);
  auto type = [&](int k) { return glyph->GetNode(k)->Type(); };
  auto insert = [&](int at, NODE* node) { glyph->InsertNodeRecord(at, node); };
  auto remove = [&](int at) { glyph->RemoveNodeRecord(at); };
  auto sel = [&](int k) { return uint16(glyph->GetNode(k)->header & nSELECTED); };
  // Node k becomes an open move node at its first point, keeping its
  // selection; a curve node is replaced, since a move node has one point.
  auto makeStart = [&](int k) {
    NODE* nx = glyph->GetNode(k);
    const uint16 header = uint16(nMOVE | nOPEN | (nx->header & nSELECTED));
    if (nx->PointCount() == 1) {
      nx->header = header;
    } else {
      insert(k, PointNode(&buf, header, nx, M));
      remove(k + 1);
    }
  };
  if (e == m) {  // a lone move node: the contour goes
    remove(m);
    return m;
  }
  const bool open = (glyph->GetNode(m)->header & nOPEN) != 0;
  if (!open && type(n) == nOFF) {
    if (type(n - 1) == nOFF) {
      insert(n, ImpliedNode(&buf, nLINE, glyph->GetNode(n - 1), glyph->GetNode(n), M));
      ++n, ++e;
    }
    if (n < e && type(n + 1) == nOFF) {
      insert(n + 1, ImpliedNode(&buf, uint16(nLINE | sel(n + 1)), glyph->GetNode(n),
                                glyph->GetNode(n + 1), M));
      ++e;
    }
    if (n != e) SetStartNode(glyph, n + 1, nullptr);
    glyph->GetNode(m)->header = uint16((glyph->GetNode(m)->header & 0x8FFF) | nOPEN);
    remove(glyph->GetContourEnd(m));
    return m;
  }
  if (!open) {
    SetStartNode(glyph, n, nullptr);  // n is now the move node at m
    NODE* mv = glyph->GetNode(m);
    mv->header = uint16((mv->header & 0x8FFF) | nOPEN);
    e = glyph->GetContourEnd(m);
    if (e > m && SamePoint(*glyph, glyph->GetNode(e), glyph->GetNode(m))) remove(e--);
    if (e > m && type(e) == nOFF) {
      if (e - 1 > m && type(e - 1) == nOFF) {
        insert(e, ImpliedNode(&buf, uint16(nLINE | sel(e - 1)), glyph->GetNode(e - 1),
                              glyph->GetNode(e), M));
        ++e;
      }
      remove(e--);
    }
    if (m + 1 <= e && type(m + 1) == nOFF) {
      if (m + 2 <= e && type(m + 2) == nOFF) {
        insert(m + 2, ImpliedNode(&buf, uint16(nLINE | sel(m + 1)), glyph->GetNode(m + 1),
                                  glyph->GetNode(m + 2), M));
        ++e;
      }
      remove(m + 1);
      --e;
    }
    if (m + 1 <= e) makeStart(m + 1);
    remove(m);
    return m;
  }
  if (type(n) == nOFF) {
    if (n - 1 > m && type(n - 1) == nOFF) {
      insert(n, ImpliedNode(&buf, nLINE, glyph->GetNode(n - 1), glyph->GetNode(n), M));
      ++n, ++e;
    }
    if (n < e) {
      int s = n + 1;
      if (type(n + 1) == nOFF) {
        insert(n + 1, ImpliedNode(&buf, uint16(nMOVE | nOPEN | sel(n + 1)), glyph->GetNode(n),
                                  glyph->GetNode(n + 1), M));
        ++e;
      } else {
        makeStart(n + 1);
      }
      if (s == e) {  // nothing follows the new start
        remove(s);
        --e;
      }
    }
    remove(n);
    if (n - 1 == m) {
      remove(m);
      return m;
    }
    return n;
  }
  // Open contour, an on-curve node.
  if (n != m && type(n - 1) == nOFF) {
    if (n - 2 > m && type(n - 2) == nOFF) {
      insert(n - 1, ImpliedNode(&buf, nLINE, glyph->GetNode(n - 2), glyph->GetNode(n - 1), M));
      ++n, ++e;
    }
    remove(n - 1);
    --n, --e;
  }
  if (n == e) {
    NODE* mv = glyph->GetNode(m);
    mv->header = uint16(nMOVE | nOPEN | (mv->header & nSELECTED));
  } else {
    if (type(n + 1) == nOFF) {
      if (n + 2 <= e && type(n + 2) == nOFF) {
        insert(n + 2, ImpliedNode(&buf, uint16(nLINE | sel(n + 1)), glyph->GetNode(n + 1),
                                  glyph->GetNode(n + 2), M));
        ++e;
      }
      remove(n + 1);
      --e;
    }
    if (n + 1 <= e) makeStart(n + 1);
  }
  remove(n);
  return n;
}
