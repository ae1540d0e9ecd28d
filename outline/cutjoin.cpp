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

int GLYPH::BreakContour(VIEWXFORM* view, int* node, bool checkOnly) {
  if (!node || *node < 0 || *node >= count) return 0;
  if (!indexed) BuildNodeIndex();
  const int M = masters;
  int n = *node;
  const int f = GetContourBegin(n), l = GetContourEnd(n);
  const bool open = (GetNode(f)->header & nOPEN) != 0;
  if (n == f || n == l) {
    if (open) return 0;
    if (checkOnly) return 1;
    DropTTData();
    if (hints) {
      hints->ClearReplacement();
      hints->BeginEdit(this);
    }
    if (l != f && SamePoint(*this, GetNode(l), GetNode(f))) {
      GetNode(f)->header = uint16((GetNode(f)->header & 0x8FFF) | nOPEN);
    } else if (n == l && l != f) {
      SetStartNode(n, nullptr);  // ends the edit begun here
      int start = f;
      const int r = BreakContour(view, &start, false);
      *node = start;
      return r;
    } else {
      GetNode(f)->header = uint16((GetNode(f)->header & 0x8FFF) | nOPEN);
      NODEBUF buf;
      NODE* back = PointNode(&buf, nLINE, GetNode(f), M);
      InsertNodeRecord(l + 1, back);
    }
    *node = f;
  } else {
    if (checkOnly) return 1;
    if (!open) {
      SetStartNode(n, nullptr);
      int start = f;
      const int r = BreakContour(view, &start, false);
      *node = start;
      return r;
    }
    GetNode(n)->header &= 0x8FFF;
    GetNode(f)->header &= 0x8FFF;
    GetNode(l)->header &= 0x8FFF;
    if (hints) hints->BeginEdit(this);
    DropTTData();
    NODEBUF buf;
    NODE* start = PointNode(&buf, uint16(nMOVE | nOPEN), GetNode(n), M);
    InsertNodeRecord(n + 1, start);
  }
  if (hints) hints->EndEdit(this);
  return 1;
}

// ---------------------------------------------------------------------------
// Joining

int GLYPH::JoinContours(VIEWXFORM* view, int* first, int* second, bool checkOnly) {
  if (!first || !second) return 0;
  int a = *first, b = *second;
  if (a == b || !IsEndOfOpen(this, a) || !IsEndOfOpen(this, b)) return 0;
  if (checkOnly) return 1;
  if (!indexed) BuildNodeIndex();
  const int fa = GetContourBegin(a), la = GetContourEnd(a);
  const int fb = GetContourBegin(b);
  if (fa == fb) {
    // The two ends of one contour: it closes.
    DropTTData();
    if (hints) {
      hints->ClearReplacement();
      hints->BeginEdit(this);
    }
    NODE* move = GetNode(fa);
    move->header &= uint16(~nOPEN);
    if (SamePoint(*this, GetNode(la), move)) {
      if (GetNode(la)->Type() == nLINE) {
        if (activeNode == la) activeNode = fa;
        RemoveNodeRecord(la);
      } else if (la > fa + 1 && GetNode(fa + 1)->Type() == nLINE) {
        GetNode(fa + 1)->header = nMOVE;
        if (activeNode == fa) activeNode = la;
        RemoveNodeRecord(fa);
      }
    }
    if (hints) hints->EndEdit(this);
    *first = GetContourBegin(std::min(a, count - 1));
    return 1;
  }
  if (hints) hints->BeginEdit(this);
  DropTTData();
  ResetActiveNode();
  // Contours are found again by their index: a reversal can change the
  // node count of one of them.
  const int ca = ContourOfNode(a), cb = ContourOfNode(b);
  if (a == la) {
    // Contour B goes after a, starting at b; its move node goes.
    if (b != fb) ReverseContour(b);
    const int fbN = ContourStartNode(cb), lbN = GetContourEnd(fbN);
    const int faN = ContourStartNode(ca), laN = GetContourEnd(faN);
    const int len = lbN - fbN + 1;
    GetNode(fbN)->header = nLINE;
    const int to = fbN > laN ? laN + 1 : laN + 1 - len;
    MoveNodeRange(fbN, len, to);
    RemoveNodeRecord(to);
    *first = to - 1;  // the joint keeps a
  } else {
    // a is the first node of A: A goes after B, which ends at b.
    if (b != GetContourEnd(fb)) ReverseContour(b);
    const int fbN = ContourStartNode(cb), lbN = GetContourEnd(fbN);
    const int faN = ContourStartNode(ca), laN = GetContourEnd(faN);
    const int len = laN - faN + 1;
    GetNode(faN)->header = nLINE;
    const int to = faN > lbN ? lbN + 1 : lbN + 1 - len;
    MoveNodeRange(faN, len, to);
    RemoveNodeRecord(to);
    *first = to - 1;  // the joint keeps b
  }
  *second = *first;
  if (hints) hints->EndEdit(this);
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
      if (g->JoinContours(view, &a, &b, false)) ++joined;
      break;
    }
  }
  return joined;
}

}  // namespace

int GLYPH::JoinSelected(VIEWXFORM* view, int tolerance) {
  return JoinEnds(this, view, tolerance, true) > 0 ? 1 : 0;
}

int GLYPH::JoinAll(VIEWXFORM* view, int tolerance) {
  if (count > kJoinAllMaxNodes) return 0;
  if (hints) hints->BeginEdit(this);
  const int joined = JoinEnds(this, view, tolerance, false);
  if (hints) hints->EndEdit(this);
  return joined > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Deleting a segment

void GLYPH::DeleteSegment(VIEWXFORM* view, int n) {
  if (n < 0 || n >= count) return;
  if (!indexed) BuildNodeIndex();
  const int M = masters;
  const int b = GetContourBegin(n), e = GetContourEnd(n);
  NODE* move = GetNode(b);
  const bool open = (move->header & nOPEN) != 0;
  if (n == b) {
    if (!open) move->header = uint16((move->header & 0x8FFF) | nOPEN);
    return;
  }
  DropTTData();
  if (open) {
    int last = e;
    if (n - 1 == b) {
      RemoveNodeRecord(b);
      --n;
      --last;
    }
    NODEBUF buf;
    const bool successors = n < last;
    NODE* start = PointNode(&buf, uint16(nMOVE | nOPEN), GetNode(n), M);
    RemoveNodeRecord(n);
    if (successors) {
      InsertNodeRecord(n, start);
    }
    return;
  }
  // A closed contour starts at n, opens there and loses its explicit
  // segment back to n.
  int delta = 0;
  SetStartNode(n, &delta);
  int start = b;
  BreakContour(view, &start, false);
  const int l = GetContourEnd(b);
  if (l > b) {
    RemoveNodeRecord(l);
  }
}

// ---------------------------------------------------------------------------
// Cutting at nodes

int GLYPH::CutAtSelectedNodes(VIEWXFORM* view) {
  if (hints) hints->BeginEdit(this);
  bool any = false;
  int i = 0;
  while (i < count) {
    if (GetNode(i)->IsSelected()) {
      i = CutAtNode(view, i);
      any = true;
    } else {
      ++i;
    }
  }
  if (hints) hints->EndEdit(this);
  return any ? 1 : 0;
}

int GLYPH::CutAtNode(VIEWXFORM* view, int n) {
  if (n < 0 || n >= count) return count;
  if (!indexed) BuildNodeIndex();
  DropTTData();
  const int M = masters;
  NODEBUF buf;
  int m = GetContourBegin(n);
  int e = GetContourEnd(n);
  auto type = [&](int k) { return GetNode(k)->Type(); };
  auto insert = [&](int at, NODE* node) {
    InsertNodeRecord(at, node);
  };
  auto remove = [&](int at) {
    RemoveNodeRecord(at);
  };
  auto sel = [&](int k) { return uint16(GetNode(k)->header & nSELECTED); };
  // Node k becomes an open move node at its first point, keeping its
  // selection; a curve node is replaced, since a move node has one point.
  auto makeStart = [&](int k) {
    NODE* nx = GetNode(k);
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
  const bool open = (GetNode(m)->header & nOPEN) != 0;
  if (!open && type(n) == nOFF) {
    if (type(n - 1) == nOFF) {
      insert(n, ImpliedNode(&buf, nLINE, GetNode(n - 1), GetNode(n), M));
      ++n, ++e;
    }
    if (n < e && type(n + 1) == nOFF) {
      insert(n + 1, ImpliedNode(&buf, uint16(nLINE | sel(n + 1)), GetNode(n), GetNode(n + 1), M));
      ++e;
    }
    if (n != e) SetStartNode(n + 1, nullptr);
    GetNode(m)->header = uint16((GetNode(m)->header & 0x8FFF) | nOPEN);
    remove(GetContourEnd(m));
    return m;
  }
  if (!open) {
    SetStartNode(n, nullptr);  // n is now the move node at m
    NODE* mv = GetNode(m);
    mv->header = uint16((mv->header & 0x8FFF) | nOPEN);
    e = GetContourEnd(m);
    if (e > m && SamePoint(*this, GetNode(e), GetNode(m))) remove(e--);
    if (e > m && type(e) == nOFF) {
      if (e - 1 > m && type(e - 1) == nOFF) {
        insert(e, ImpliedNode(&buf, uint16(nLINE | sel(e - 1)), GetNode(e - 1), GetNode(e), M));
        ++e;
      }
      remove(e--);
    }
    if (m + 1 <= e && type(m + 1) == nOFF) {
      if (m + 2 <= e && type(m + 2) == nOFF) {
        insert(m + 2, ImpliedNode(&buf, uint16(nLINE | sel(m + 1)), GetNode(m + 1), GetNode(m + 2), M));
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
      insert(n, ImpliedNode(&buf, nLINE, GetNode(n - 1), GetNode(n), M));
      ++n, ++e;
    }
    if (n < e) {
      int s = n + 1;
      if (type(n + 1) == nOFF) {
        insert(n + 1, ImpliedNode(&buf, uint16(nMOVE | nOPEN | sel(n + 1)), GetNode(n), GetNode(n + 1), M));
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
      insert(n - 1, ImpliedNode(&buf, nLINE, GetNode(n - 2), GetNode(n - 1), M));
      ++n, ++e;
    }
    remove(n - 1);
    --n, --e;
  }
  if (n == e) {
    NODE* mv = GetNode(m);
    mv->header = uint16(nMOVE | nOPEN | (mv->header & nSELECTED));
  } else {
    if (type(n + 1) == nOFF) {
      if (n + 2 <= e && type(n + 2) == nOFF) {
        insert(n + 2, ImpliedNode(&buf, uint16(nLINE | sel(n + 1)), GetNode(n + 1), GetNode(n + 2), M));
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
