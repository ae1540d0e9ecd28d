// GLYPH: node-level outline edits and the bookkeeping that keeps every node
// reference (active node, drag state, links, hint replacement records, the
// TrueType hinting program) in step with them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/dragstate.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/segments.h"
#include "model/tthcommand.h"
#include "model/viewxform.h"

namespace {

constexpr uint16 kTypeMask = 0x00FF;
// 0x8BFF clears 0x7400 and 0x8FFF clears 0x7000; the second mask therefore leaves the selected
// bit, 0x0400, alone.
constexpr uint16 kKeepNotAligned = 0x8BFF;  // drops the selected and alignment bits
constexpr uint16 kKeepNoAlignment = 0x8FFF;

// A null node yields -1, which equals no node type, so callers can compare the result without
// testing the pointer first.
int Type(const NODE* n) { return n ? (n->header & kTypeMask) : -1; }

int16 Lerp(int16 p, int16 q, double t) {
  // The difference is taken in double because two int16 values can lie further apart than int16
  // holds. For t within 0..1 the result stays between p and q: 10 and 20 at t 0.3 give 13.
  return static_cast<int16>(p + RoundInt(t * (double(q) - double(p))));
}

SPOINT LerpPoint(const SPOINT& p, const SPOINT& q, double t) {
  return SPOINT(Lerp(p.x, q.x, t), Lerp(p.y, q.y, t));
}

int16 Mid(int16 a, int16 b) { return static_cast<int16>(RoundInt((int(a) + int(b)) * 0.5)); }

IPOINT ToI(const SPOINT& p) { return IPOINT(p.x, p.y); }
SPOINT ToS(const IPOINT& p) { return SPOINT(static_cast<int16>(p.x), static_cast<int16>(p.y)); }

// Accepts a null view and indexes outside the outline, which lets the edits below pass neighbours
// such as n - 2 or n + 3 unchecked.
void AddNodeToView(VIEWXFORM* view, CONTOUR* c, int i) {
  if (!view || i < 0 || i >= c->count) return;
  const NODE* node = c->GetNode(i);
  if (node) view->AddNode(node, c->masters, 0);
}

// A node record in a scratch buffer.
struct NODEBUF {
  // Zeroed and aligned storage for one record of the largest size, since a NODE is overlaid on
  // these bytes.
  alignas(4) uint8 bytes[kMaxNodeBytes] = {};
  NODE* node() { return reinterpret_cast<NODE*>(bytes); }
};

// Applies edit to every command of the glyph's hinting program; commands for
// which it answers 1 are dropped, the others saved back.
template <typename F>
void EditProgram(GLYPH* g, F edit) {
  // The program is decoded, edited and encoded again as a whole, so the stored buffer is replaced
  // even when no command changed. Pointers into the old one do not survive this call.
  if (!g->ttProgram || g->ttProgramLength <= 0) return;
  TTH_BASIC_INTERPRETER list;
  list.LoadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
  for (int i = 0; i < list.Count();) {
    // Removal brings the next command to position i, so i advances only when a command is kept.
    if (edit(static_cast<TTH_EMPTY_COMMAND*>(list.At(i))))
      list.Remove(i);
    else
      ++i;
  }
  int32 length = 0;
  g->ttProgram = list.SaveProgram(&length);
  g->ttProgramLength = g->ttProgram ? length : 0;
}

bool InRect(const SPOINT& p, const SRECT* r) {
  return p.x >= r->xmin && p.x <= r->xmax && p.y >= r->ymin && p.y <= r->ymax;
}

}  // namespace

// ---------------------------------------------------------------------------
// Contour queries and selection edits

int CONTOUR::GetQuadSegment(SHORTSPLINE* out, int n, int m) {
  // Builds the quadratic around off-curve node n for master m. Node 0 is refused because the
  // segment needs a predecessor. On failure the result is 0 and out is not written.
  if (n <= 0 || n >= count || m < 0 || m >= masters) return 0;
  const NODE* c = GetNode(n);
  if (Type(c) != nOFF) return 0;
  const NODE* p = GetNode(n - 1);
  const NODE* nx = n + 1 < count ? GetNode(n + 1) : nullptr;
  // The last node of a contour has no successor of its own, so its segment ends at the contour's
  // first node.
  if (!nx || Type(nx) == nMOVE) nx = GetNode(GetContourBegin(n));
  if (!p || !nx || Type(nx) == nCURVE) return 0;
  SPOINT a = p->Point(0, m, masters), b = c->Point(0, m, masters), e = nx->Point(0, m, masters);
  // Between two adjacent off-curve nodes the on-curve point is implied halfway: controls at x 0
  // and 100 meet at x 50.
  if (Type(p) == nOFF) a = SPOINT(Mid(a.x, b.x), Mid(a.y, b.y));
  if (Type(nx) == nOFF) e = SPOINT(Mid(b.x, e.x), Mid(b.y, e.y));
  out->Set(ToI(a), ToI(b), ToI(e));
  return 1;
}

// The scan needs no contour check, as the move node that starts a contour is itself not off-curve
// and stops it. Node 0 is the fallback and is returned untested.
int CONTOUR::PrevOnCurve(int node) {
  if (node >= count) node = count - 1;
  for (int i = node; i > 0; --i)
    if (Type(GetNode(i)) != nOFF) return i;
  return 0;
}

// Gives the last index of the off-curve run holding node; an on-curve node or an index out of
// range comes back unchanged. The run cannot cross into the next contour, whose first node is a
// move.
int CONTOUR::OffRunEnd(int node) {
  if (node < 0 || node >= count || Type(GetNode(node)) != nOFF) return node;
  int i = node;
  while (i + 1 < count && Type(GetNode(i + 1)) == nOFF) ++i;
  return i;
}

// Contours occupy consecutive index ranges, so two nodes share a contour exactly when the range
// ends agree.
bool CONTOUR::DifferentContours(int a, int b) const { return GetContourEnd(a) != GetContourEnd(b); }

bool CONTOUR::IsContourSelected(int node) {
  if (node < 0 || node >= count) return false;
  int b = GetContourBegin(node), e = GetContourEnd(node);
  for (int i = b; i <= e; ++i)
    if (!(GetNode(i)->header & nSELECTED)) return false;
  return true;
}

// Each node is flipped on its own, so a partly selected contour ends up with the inverse selection
// rather than a uniform one.
void CONTOUR::ToggleContourSelection(VIEWXFORM* view, int node) {
  if (node < 0 || node >= count) return;
  if (view) view->ResetBounds();
  int b = GetContourBegin(node), e = GetContourEnd(node);
  for (int i = b; i <= e; ++i) {
    GetNode(i)->header ^= nSELECTED;
    AddNodeToView(view, this, i);
  }
}

void CONTOUR::UnselectContour(VIEWXFORM* view, int node) {
  if (node < 0 || node >= count) return;
  if (view) view->ResetBounds();
  int b = GetContourBegin(node), e = GetContourEnd(node);
  for (int i = b; i <= e; ++i) {
    GetNode(i)->header &= static_cast<uint16>(~nSELECTED);
    AddNodeToView(view, this, i);
  }
}

// Returns true when a node lies in the rectangle or, without extend, when a node was selected
// beforehand. Only a node's end point is tested, not its controls. With testOnly no selection bit
// changes. Unlike the contour functions above, this one needs a view.
bool CONTOUR::SelectInRect(VIEWXFORM* view, const SRECT* rect, bool extend, bool testOnly) {
  bool result = false;
  SPOINT pts[16];
  for (int i = 0; i < count; ++i) {
    NODE* node = GetNode(i);
    if (!node) break;
    // The old selection is cleared before the hit test, so the toggle below leaves a hit node
    // selected. With extend the bit survives to that point, and hitting a selected node deselects
    // it.
    if (!extend && (node->header & nSELECTED)) {
      result = true;
      if (!testOnly) node->header &= static_cast<uint16>(~nSELECTED);
    }
    view->NodePoints(node, pts, masters, 0);
    if (InRect(pts[0], rect)) {
      result = true;
      if (!testOnly) {
        node->header ^= nSELECTED;
        view->AddPoints(node, pts);
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Reference maintenance

void GLYPH::NodesInserted(VIEWXFORM* view, int at, int n) {
  // While outline and mask are exchanged the references belong to the
  // outline kept in the mask slot.
  if (swapped || n <= 0) return;
  if (hints) {
    for (int dir = 1; dir <= 2; ++dir) {
      EXARRAY<HLINK>* links = hints->Links(dir);
      if (!links) continue;
      for (int i = 0; i < links->count; ++i) links->items[i].ShiftNodes(at, n);
    }
    // Replacement points after the insertion follow their nodes.
    for (int i = 0; i < hints->replace.count; ++i) {
      REPLACERECORD& r = hints->replace.items[i];
      if (r.kind != REPLACERECORD::kNewSet) continue;
      // The magnitude of value is the node index and the sign is separate information that must
      // survive. Inserting 2 nodes at 5 turns -7 into -9 and leaves 4 alone.
      int32 v = r.value < 0 ? -r.value : r.value;
      if (v >= at) r.value = r.value < 0 ? -(v + n) : v + n;
    }
  }
  EditProgram(this, [at, n](TTH_EMPTY_COMMAND* c) {
    c->InsertPoints(at, n);
    return 0;
  });
}

void GLYPH::NodesDeleted(VIEWXFORM* view, int at, int n) {
  if (n <= 0) return;
  // When one node is deleted and it was the active one, the node before it becomes active;
  // deleting an active node 0 leaves -1, none active.
  if (activeNode >= at) {
    activeNode -= n;
    if (activeNode < 0) activeNode = -1;
  }
  if (drag) {
    if (drag->nodeIndex >= at) drag->nodeIndex -= n;
    if (drag->prevIndex >= at) drag->prevIndex -= n;
    if (drag->nextIndex >= at) drag->nextIndex -= n;
    // The cached pointer is fetched again by the shifted index, since the old address no longer
    // stands for the dragged node.
    drag->node = drag->nodeIndex >= 0 ? GetNode(drag->nodeIndex) : nullptr;
  }
  if (HasActiveNodeItem()) {
    // An item on a deleted node is cleared together with its kind, while an item behind the range
    // moves down by n.
    if (activeItem >= at && activeItem < at + n) {
      activeItem = -1;
      activeItemKind = 0;
    } else if (activeItem >= at) {
      activeItem -= n;
    }
  }
  if (swapped) return;
  // Commands that refer to a removed point go; the others follow.
  EditProgram(this, [at, n](TTH_EMPTY_COMMAND* c) { return c->RemovePoints(at, n); });
  if (!hints) return;
  EXARRAY<REPLACERECORD>& rp = hints->replace;
  for (int i = 0; i < rp.count;) {
    REPLACERECORD& r = rp.items[i];
    if (r.kind == REPLACERECORD::kNewSet) {
      int32 v = r.value < 0 ? -r.value : r.value;
      if (v >= at && v < at + n) {
        rp.RemoveAt(i, 1, false);
        continue;
      }
      // Values inside the removed range were handled above, so anything still greater than at lies
      // behind the range. Deleting 2 nodes at 5 turns 9 into 7.
      if (v > at) r.value = r.value < 0 ? -(v - n) : v - n;
    }
    ++i;
  }
  for (int dir = 1; dir <= 2; ++dir) {
    EXARRAY<HLINK>* links = hints->Links(dir);
    if (!links) continue;
    for (int i = 0; i < links->count;) {
      // A link that loses a node is turned into a hint. The list is fetched again because the
      // conversion may release it, and i stays put because the next link is expected at the same
      // position.
      if (links->items[i].RemoveNodes(at, n)) {
        if (view) view->AddLink(hints.get(), this, dir, i);
        hints->LinkToHint(this, i, dir);
        links = hints->Links(dir);
        if (!links) break;
        continue;
      }
      ++i;
    }
    links = hints->Links(dir);
    // An emptied link list is released, so that a direction without links has no list at all.
    if (links && links->count == 0) {
      if (dir == 1) hints->hLinks.reset();
      else hints->vLinks.reset();
    }
  }
}

// The map takes old indexes to new ones, a negative entry meaning the node is gone. It must hold
// count + 2 entries, with count still the old node count, so callers renumber before a changed
// node count takes effect. The outline itself is not altered here.
void GLYPH::RenumberNodes(const int32* map) {
  if (count <= 0 || !map) return;
  const int32 entries = count + 2;
  if (!swapped)
    EditProgram(this, [map, entries](TTH_EMPTY_COMMAND* c) { return c->RemapPoints(map, entries); });
  if (activeNode >= 0) {
    activeNode = activeNode < entries ? map[activeNode] : -1;
    if (activeNode < 0) activeNode = -1;
    activePart = 0;
  }
  if (HasActiveNodeItem()) {
    activeItem = activeItem < entries ? map[activeItem] : -1;
    if (activeItem < 0) {
      activeItem = -1;
      activeItemKind = 0;
    }
  }
  DropTTData();
  if (swapped || !hints) return;
  // Indexes outside the map are treated like deleted nodes.
  auto mapped = [map, entries](int32 v) { return v >= 0 && v < entries ? map[v] : -1; };
  EXARRAY<REPLACERECORD>& rp = hints->replace;
  for (int i = 0; i < rp.count;) {
    REPLACERECORD& r = rp.items[i];
    if (r.kind == REPLACERECORD::kNewSet) {
      int32 v = mapped(r.value < 0 ? -r.value : r.value);
      if (v < 0) {
        rp.RemoveAt(i, 1, false);
        continue;
      }
      r.value = r.value < 0 ? -v : v;
    }
    ++i;
  }
  for (int dir = 1; dir <= 2; ++dir) {
    EXARRAY<HLINK>* links = hints->Links(dir);
    if (!links) continue;
    for (int i = 0; i < links->count;) {
      HLINK& l = links->items[i];
      int32 n1 = mapped(l.node1);
      // A negative node2 is not a node index: it is carried over as it is and does not make the
      // link count as broken.
      int32 n2 = l.node2 >= 0 ? mapped(l.node2) : l.node2;
      if (n1 < 0 || (l.node2 >= 0 && n2 < 0)) {
        hints->LinkToHint(this, i, dir);
        links = hints->Links(dir);
        if (!links) break;
        continue;
      }
      l.node1 = n1;
      l.node2 = n2;
      ++i;
    }
    links = hints->Links(dir);
    if (links && links->count == 0) {
      if (dir == 1) hints->hLinks.reset();
      else hints->vLinks.reset();
    }
  }
}

// The target index refers to the outline with the range already taken out, hence the limit total -
// len. Invalid arguments leave the glyph untouched.
void GLYPH::MoveNodeRange(int first, int len, int to) {
  const int total = count;
  if (first < 0 || len <= 0 || first + len > total || to < 0 || to > total - len) return;
  std::vector<int32> map(size_t(total) + 2);
  // Old index -> index in the outline without the range -> final index.
  for (int k = 0; k < total; ++k) {
    int32 v;
    if (k >= first && k < first + len) {
      v = to + (k - first);
    } else {
      const int without = k < first ? k : k - len;
      // With total 6, first 1, len 2 and to 3, nodes 1 and 2 go to 3 and 4. Node 4 is at 2 without
      // the range and stays there; node 5 is at 3, so it steps over the range back to 5.
      v = without < to ? without : without + len;
    }
    map[k] = v;
  }
  map[total] = total;
  map[total + 1] = total + 1;
  CONTOUR moved(masters);
  // The records are copied out before anything is removed, so a failed copy returns with the
  // outline and its references intact.
  moved.AppendNodeRecords(this, first, len);
  if (moved.error) return;
  {
    // The hold spans removal and insertion as a pair. The references are renumbered once
    // afterwards, from the map, because a moved node must not be treated as deleted.
    NUMBERING_HOLD hold(this);
    RemoveNodeRecords(first, len);
    InsertNodeRecords(&moved, to, 0, len);
  }
  RenumberNodes(map.data());
}

void GLYPH::ReverseAll() {
  if (count <= 0) return;
  const int n = count;
  // Entries start at -1, so a node for which the reversal records no new index counts as dropped.
  std::vector<int32> map(size_t(n) + 2, -1);
  // The reversal is worked out on a copy: the references are renumbered
  // while the outline still holds its old nodes, so that a link on a node the
  // reversal drops becomes a hint at that node's own position.
  CONTOUR reversed(masters);
  reversed.Assign(*this);
  if (reversed.error) return;
  reversed.Reverse(map.data());
  // The last chance to give up: from here on the references change and the outline has to follow.
  if (reversed.error) return;
  map[n] = n;
  map[n + 1] = n + 1;
  RenumberNodes(map.data());
  TakeData(&reversed);
}

// ---------------------------------------------------------------------------
// Node insertion

int GLYPH::InsertNodeAt(VIEWXFORM* view, int n, double t, int mode) {
  // Inserts a node at parameter t on the segment ending at node n, or on the closing segment when
  // n is a move node. Returns the index of the new node, n when a quadratic needs no new node or
  // cannot be formed, and -1 when insertion is not possible.
  if (n < 0 || n >= count) return -1;
  if (hints) hints->ClearReplacement();
  DropTTData();
  if (!indexed) BuildNodeIndex();
  const int M = masters;
  NODEBUF buf;
  NODE* nn = buf.node();
  int result = n;
  int touchA = n, touchB = n;

  auto insert = [&](int at, uint16 header) -> NODE* {
    nn->header = header;
    return InsertNodeRecord(at, nn);
  };

  NODE* node = GetNode(n);
  const int type = Type(node);
  if (mode == kInsertOffCurve) {
    // An off-curve node also shifts the implied points beside it, so the neighbours are added to
    // the view before the change, while they still have their old indexes.
    for (int k : {n + 1, n + 2, n - 1, n - 2}) AddNodeToView(view, this, k);
    int at, from, to = n;
    if (type == nMOVE) {
      from = GetContourEnd(n);
      at = from + 1;
    } else {
      from = n > 0 ? n - 1 : n;
      at = n;
    }
    const NODE* a = GetNode(from);
    const NODE* b = GetNode(to);
    for (int m = 0; m < M; ++m) nn->Point(0, m, M) = LerpPoint(a->Point(0, m, M), b->Point(0, m, M), t);
    insert(at, nOFF);
    result = at;
    // These indexes were taken before the insertion; those at or behind the new record have moved
    // up by one.
    touchA = from < at ? from : from + 1;
    touchB = to < at ? to : to + 1;
  } else if (type == nLINE) {
    const NODE* a = GetNode(n > 0 ? n - 1 : n);
    for (int m = 0; m < M; ++m)
      nn->Point(0, m, M) = LerpPoint(a->Point(0, m, M), node->Point(0, m, M), t);
    insert(n, nLINE);
    touchA = n > 0 ? n - 1 : n;
    touchB = n + 1;
  } else if (type == nMOVE) {
    if (n == count - 1) return -1;
    const int e = GetContourEnd(n);
    const NODE* last = GetNode(e);
    for (int m = 0; m < M; ++m)
      nn->Point(0, m, M) = LerpPoint(last->Point(0, m, M), node->Point(0, m, M), t);
    // Both cases split the closing line without altering the shape. Past the middle the new node
    // becomes the contour's start and the old start an ordinary line node; otherwise the new node
    // is appended as the contour's last line.
    if (t > 0.5) {
      if (view && (view->flags & VIEWXFORM::kRepaintAcrossClose) && n > 0)
        AddNodeToView(view, this, n - 1);
      insert(n, nMOVE);
      NODE* old = GetNode(n + 1);
      old->header = nLINE;
      touchA = n;
      touchB = e + 1;
    } else {
      insert(e + 1, nLINE);
      result = e + 1;
      touchA = e;
      touchB = n;
    }
  } else if (type == nCURVE) {
    const NODE* a = GetNode(n > 0 ? n - 1 : n);
    CURVE tails[kMaxMasters];
    for (int m = 0; m < M; ++m) {
      // A curve node stores its end in point 0 and its controls in points 1 and 2; the start comes
      // from the previous node. The new node takes the head of the split, while the old one keeps
      // its end and receives the tail's controls.
      CURVE c(ToI(a->Point(0, m, M)), ToI(node->Point(1, m, M)), ToI(node->Point(2, m, M)),
              ToI(node->Point(0, m, M)));
      CURVE head = c.Head(t);
      tails[m] = c.Tail(t);
      nn->Point(0, m, M) = ToS(head.p3);
      nn->Point(1, m, M) = ToS(head.p1);
      nn->Point(2, m, M) = ToS(head.p2);
    }
    insert(n, nCURVE | nSMOOTH);
    // The insertion shifts the records, so the old node is looked up again at n + 1 instead of
    // through the earlier pointer.
    NODE* old = GetNode(n + 1);
    for (int m = 0; m < M; ++m) {
      old->Point(1, m, M) = ToS(tails[m].p1);
      old->Point(2, m, M) = ToS(tails[m].p2);
    }
    touchA = n > 0 ? n - 1 : n;
    touchB = n + 1;
  } else if (type == nOFF) {
    SHORTSPLINE q[kMaxMasters];
    for (int m = 0; m < M; ++m)
      if (!GetQuadSegment(&q[m], n, m)) {
        CheckHintsValid();
        return n;
      }
    if (t >= 0.05 && t <= 0.95) {
      nn->header = nLINE;
      for (int m = 0; m < M; ++m) nn->Point(0, m, M) = ToS(q[m].Head(t).p2);
      // Both records go in at n, so the second lands before the first. The result is head control,
      // on-curve point, then the old node at n + 2 with the tail's control; the on-curve point is
      // n + 1.
      InsertNodeRecord(n, nn);
      nn->header = nOFF;
      for (int m = 0; m < M; ++m) nn->Point(0, m, M) = ToS(q[m].Head(t).p1);
      InsertNodeRecord(n, nn);
      NODE* old = GetNode(n + 2);
      for (int m = 0; m < M; ++m) old->Point(0, m, M) = ToS(q[m].Tail(t).p1);
      result = n + 1;
      touchA = n > 0 ? n - 1 : n;
      touchB = n + 3 < count ? n + 3 : n + 2;
    } else if (t < 0.05) {
      // Close to the start the implied on-curve point is made explicit, which keeps the shape. If
      // the previous node is already on-curve there is nothing to add and n is returned. The far
      // end, with t above 0.95, works the same way.
      if (n > 0 && Type(GetNode(n - 1)) == nOFF) {
        if (n > 2) {
          AddNodeToView(view, this, n - 3);
          AddNodeToView(view, this, n - 2);
        }
        for (int m = 0; m < M; ++m) nn->Point(0, m, M) = ToS(q[m].p0);
        insert(n, nLINE);
        touchA = n - 1;
        touchB = n + 1;
      }
    } else {
      if (n < count - 1 && Type(GetNode(n + 1)) == nOFF) {
        AddNodeToView(view, this, n + 3);
        for (int m = 0; m < M; ++m) nn->Point(0, m, M) = ToS(q[m].p2);
        insert(n + 1, nLINE);
        result = n + 1;
        touchA = n;
        touchB = n + 2;
      }
    }
  } else {
    return -1;
  }
  AddNodeToView(view, this, touchA);
  AddNodeToView(view, this, touchB);
  CheckHintsValid();
  return result;
}

// ---------------------------------------------------------------------------
// Node deletion

void GLYPH::DeleteNode(VIEWXFORM* view, int n, int part) {
  if (n < 0 || n >= count) return;
  if (hints) hints->ClearReplacement();
  DropTTData();
  if (!indexed) BuildNodeIndex();
  const int M = masters;
  AddNodeToView(view, this, n);
  if (n > 0) AddNodeToView(view, this, n - 1);
  const bool last = n == count - 1;
  const int nextIndex = last ? GetContourBegin(n) : n + 1;
  // The last node of the outline is treated as if a move followed, so the final contour takes the
  // same branches as the others.
  const int nextType = last ? int(nMOVE) : Type(GetNode(n + 1));
  const int type = Type(GetNode(n));
  if (!last) AddNodeToView(view, this, n + 1);
  if (type != nMOVE && nextType == nMOVE) AddNodeToView(view, this, GetContourBegin(n));

  auto remove = [&](int i) { RemoveNodeRecord(i); };

  switch (type) {
    case nLINE:
      // This line node separates an off-curve node from a cubic and stays: a quadratic segment
      // cannot end at a curve node, as GetQuadSegment shows.
      if (n > 0 && Type(GetNode(n - 1)) == nOFF && nextType == nCURVE) break;
      remove(n);
      break;
    case nMOVE:
      if (last) {
        // A contour of one node at the end of the outline: its references go
        // with it like those of any other deleted node.
        remove(n);
        activeNode = -1;
        break;
      }
      AddNodeToView(view, this, GetContourEnd(n));
      if (nextType == nLINE || nextType == nOFF) {
        // The next node inherits the move header, and with it the contour's flags such as nOPEN.
        uint16 header = GetNode(n)->header;
        remove(n);
        GetNode(n)->header = header;
      } else if (nextType == nMOVE) {
        remove(n);
      } else if (nextType == nCURVE) {
        // A cubic cannot start a contour, so the move node jumps to the curve's end point and the
        // curve record is removed instead.
        NODE* move = GetNode(n);
        const NODE* next = GetNode(n + 1);
        for (int m = 0; m < M; ++m) move->Point(0, m, M) = next->Point(0, m, M);
        move->header &= kKeepNotAligned;
        remove(n + 1);
      }
      break;
    case nCURVE:
      // Deleting a control point straightens the curve and keeps its end point. The index is
      // passed as a copy because NodeToLine may change it.
      if (part == 1 || part == 2) {
        int k = n;
        NodeToLine(view, &k);
        break;
      }
      // The curve takes over the end of the following line and the line's record goes, so the
      // curve's controls survive.
      if (nextType == nLINE && !last) {
        NODE* node = GetNode(n);
        const NODE* next = GetNode(n + 1);
        for (int m = 0; m < M; ++m) node->Point(0, m, M) = next->Point(0, m, M);
        node->header &= kKeepNotAligned;
        remove(n + 1);
      } else if (nextType == nMOVE) {
        remove(n);
        if (n > 0) GetNode(n - 1)->header &= kKeepNoAlignment;
      } else if (nextType == nCURVE) {
        const NODE* prev = GetNode(n - 1);
        const NODE* node = GetNode(n);
        NODE* next = GetNode(n + 1);
        // Two cubics become one, stored in the next node. The smooth flags of the outer nodes tell
        // the merge which end directions to preserve.
        bool keepStart = (prev->header & nSMOOTH) != 0;
        bool keepEnd = (next->header & nSMOOTH) != 0;
        for (int m = 0; m < M; ++m) {
          CURVE a(ToI(prev->Point(0, m, M)), ToI(node->Point(1, m, M)), ToI(node->Point(2, m, M)),
                  ToI(node->Point(0, m, M)));
          CURVE b(ToI(node->Point(0, m, M)), ToI(next->Point(1, m, M)), ToI(next->Point(2, m, M)),
                  ToI(next->Point(0, m, M)));
          a.MergeWith(b, keepStart, keepEnd);
          next->Point(1, m, M) = ToS(a.p1);
          next->Point(2, m, M) = ToS(a.p2);
          next->Point(0, m, M) = ToS(a.p3);
        }
        RemoveNodeRecord(n);
      }
      break;
    case nOFF:
      AddNodeToView(view, this, n + 2);
      if (n > 1) AddNodeToView(view, this, n - 2);
      remove(n);
      break;
    default:
      break;
  }
  (void)nextIndex;
  CheckHintsValid();
}

bool GLYPH::DeleteSelectedNodes() {
  if (count <= 0) return false;
  if (hints) hints->BeginEdit(this);
  const int M = masters;
  const int n = count;
  CONTOUR out(M);
  std::vector<int32> map(size_t(n) + 2, -1);
  map[n] = -1;
  // h is the header the current node will be written with. It usually equals the node's own, but
  // after a deleted start node it is a move header, which makes the next survivor the new start of
  // the contour.
  uint16 h = GetNode(0)->header;
  // End point of the last node kept: where a merged curve starts.
  SPOINT start[kMaxMasters];
  bool haveStart = false;
  NODEBUF buf;
  NODE* nn = buf.node();
  for (int i = 0; i < n; ++i) {
    NODE* node = GetNode(i);
    NODE* next = i + 1 < n ? GetNode(i + 1) : nullptr;
    if (h & nSELECTED) {
      if ((h & kTypeMask) == nMOVE && next) {
        // The new move header keeps nOPEN and copies the next node's selected bit, so a whole run
        // of selected nodes at the start is skipped one after another.
        h = static_cast<uint16>((h & nOPEN) | ((next->header & nSELECTED) ? 0x411 : 0x11));
        haveStart = false;
      } else if (next) {
        // A deleted curve is merged forward into the next one, in the old outline, which is
        // overwritten at the end anyway. As start stays at the last kept node, a run of deleted
        // curves folds step by step into the first curve kept.
        if (Type(node) == nCURVE && Type(next) == nCURVE && haveStart) {
          bool keepStart = out.count > 0 && (out.GetNode(out.count - 1)->header & nSMOOTH);
          bool keepEnd = (next->header & nSMOOTH) != 0;
          for (int m = 0; m < M; ++m) {
            CURVE a(ToI(start[m]), ToI(node->Point(1, m, M)), ToI(node->Point(2, m, M)),
                    ToI(node->Point(0, m, M)));
            CURVE b(ToI(node->Point(0, m, M)), ToI(next->Point(1, m, M)),
                    ToI(next->Point(2, m, M)), ToI(next->Point(0, m, M)));
            a.MergeWith(b, keepStart, keepEnd);
            next->Point(1, m, M) = ToS(a.p1);
            next->Point(2, m, M) = ToS(a.p2);
          }
        }
        h = next->header;
      }
      continue;
    }
    if (Type(node) == nMOVE) {
      out.AppendNodeRecord(node);
    } else {
      nn->header = h;
      // The low four bits of a header give the number of points, so a curve node written as a
      // move, 0x11, keeps only its end point.
      int points = h & 0xF;
      for (int j = 0; j < points; ++j)
        for (int m = 0; m < M; ++m)
          nn->Point(j, m, M) = j < node->PointCount() ? node->Point(j, m, M) : node->Point(0, m, M);
      out.AppendNodeRecord(nn);
    }
    map[i] = out.count - 1;
    for (int m = 0; m < M; ++m) start[m] = node->Point(0, m, M);
    haveStart = true;
    if (next) h = next->header;
  }
  // The two entries behind the last node follow the new end: with 10 nodes and 3 deleted, 10 maps
  // to 7 and 11 to 8.
  map[n] = out.count;
  map[n + 1] = out.count + 1;
  // References follow the surviving nodes; links are restored by EndEdit.
  RenumberNodes(map.data());
  // Comes after the renumbering, which reads count as the size of the old outline.
  Assign(out);
  if (activeNode >= count) activeNode = -1;
  if (hints) hints->EndEdit(this);
  return true;
}

void GLYPH::DeleteNodesInRect(VIEWXFORM* view, const SRECT* rect) {
  view->ResetBounds();
  if (hints) hints->BeginEdit(this);
  const bool allControls = (view->flags & VIEWXFORM::kShowControls) != 0;
  SPOINT pts[16];
  for (int i = 0; i < count;) {
    const int before = count;
    NODE* node = GetNode(i);
    view->NodePoints(node, pts, masters, 0);
    int part = -1;
    if (Type(node) == nCURVE) {
      // Without all controls shown, a first control can be hit only when it leaves the active
      // node, or when the active curve itself has part 3. Controls are tested before the end point
      // and win over it.
      if (InRect(pts[1], rect) &&
          (allControls || i == activeNode + 1 || (i == activeNode && activePart == 3)))
        part = 1;
      else if ((allControls || i == activeNode) && InRect(pts[2], rect))
        part = 2;
    }
    if (part < 0 && InRect(pts[0], rect)) part = 0;
    if (part >= 0) DeleteNode(view, i, part);
    // When a record was removed, another node now sits at i and is tested in turn. A curve merely
    // turned into a line leaves count as it was, so the loop moves on.
    if (count >= before) ++i;
  }
  if (hints) hints->EndEdit(this);
}

// ---------------------------------------------------------------------------
// Turning a segment into a line

int GLYPH::NodeToLine(VIEWXFORM* view, int* index) {
  // Returns 0 for a bad index or a move node, which ends no segment, and 1 otherwise. The index is
  // lowered only when the contour's start is replaced.
  int n = *index;
  if (n < 0 || n >= count) return 0;
  NODE* node = GetNode(n);
  if (Type(node) == nMOVE) return 0;
  const int M = masters;
  const uint16 selected = node->header & nSELECTED;
  DropTrueType();
  if (n > 0) GetNode(n - 1)->header &= static_cast<uint16>(~nALIGNMENT);
  if (n > 0) AddNodeToView(view, this, n - 1);
  AddNodeToView(view, this, n);

  const int b = GetContourBegin(n);
  const int e = GetContourEnd(n);
  const bool closed = !(GetNode(b)->header & nOPEN);
  // The points must coincide in every master; agreement in one alone would change the shape of the
  // others.
  auto onStart = [&](int i) {
    const NODE* a = GetNode(i);
    const NODE* s = GetNode(b);
    for (int m = 0; m < M; ++m) {
      const SPOINT &p = a->Point(0, m, M), &q = s->Point(0, m, M);
      if (p.x != q.x || p.y != q.y) return false;
    }
    return true;
  };
  NODEBUF buf;
  NODE* nn = buf.node();
  auto replace = [&](uint16 header) {
    nn->header = header;
    for (int m = 0; m < M; ++m) nn->Point(0, m, M) = GetNode(n)->Point(0, m, M);
    ReplaceNodeRecord(n, nn);
  };

  // The first segment can become the implicit closing line. In a contour of move 0 and curves 1,
  // 2, 3 with 3 ending on 0, node 1 becomes the move, the old start goes, and closing from 3 back
  // to 1 draws the line.
  if (b == n - 1 && closed && e > n && Type(GetNode(e)) == nCURVE && onStart(e)) {
    replace(static_cast<uint16>(nMOVE | selected));
    RemoveNodeRecord(n - 1);
    *index = n - 1;
    return 1;
  }
  // A last node lying on the start is redundant once its segment is straight, since closing the
  // contour draws the same line.
  if (n == e && closed && onStart(n)) {
    RemoveNodeRecord(n);
    return 1;
  }
  replace(static_cast<uint16>(nLINE | selected));
  return 1;
}
