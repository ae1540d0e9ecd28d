// Hint replacement: GLYPH::AutoReplaceHints and the edits of the
// hint-replacement tool.
#include "outline/hintreplace.h"

#include <algorithm>
#include <cstdlib>

#include "model/glyph.h"
#include "model/hintconflicts.h"

namespace {

// Works out which hints are active along the outline when some of them overlap. The result is a
// list of records: groups of hints, parted by kNewSet records that name the node where the next
// group takes over. Build walks all nodes and gathers hints in group_; when a needed hint does not
// fit, CloseGroup moves the group to program_ and a new one starts. AddReplacementPoint and
// RemoveReplacementPoint edit a finished list and let RebuildRange refill the stretch they touch.
// Direction 1 is tested against y, direction 2 against x, and the constructors read the nodes that
// all later tests use.
constexpr REPLACERECORD kFiller = {0, 0};

// Position 700 with width -20 equals position 680 with width 20.
bool SameInterval(const SHINT& a, const SHINT& b) {
  if (a.position == b.position && a.width == b.width) return true;
  // The same band written from its other edge.
  return int(a.position) + a.width == b.position && int(a.width) == -int(b.width);
}

bool Overlap(const SHINT& a, const SHINT& b) {
  return IntervalsOverlap(a.position, a.position + a.width, b.position, b.position + b.width);
}

}  // namespace

HINT_REPLACER::HINT_REPLACER(GLYPH* glyph) : glyph_(glyph) {
  group_.step = program_.step = 10;
  if (!glyph_) return;
  masters_ = std::min<int>(glyph_->masters, kMaxHintMasters);
  ReadNodes();
  if (!glyph_->hints) return;
  int h = 0, v = 0;
  glyph_->hints->CountAll(&h, &v);
  // CountAll comes first since it gives the sizes; each hint takes kMaxHintMasters entries. The
  // pointers in hints_ are set after the vectors have their size, as a later resize would leave
  // them dangling.
  ownH_.assign(size_t(std::max(16, h)) * kMaxHintMasters, kDefaultHint);
  ownV_.assign(size_t(std::max(16, v)) * kMaxHintMasters, kDefaultHint);
  glyph_->hints->CollectHints(glyph_, ownH_.data(), ownV_.data(), &h, &v, false);
  hints_[0] = ownH_.data();
  hints_[1] = ownV_.data();
  counts_[0] = h;
  counts_[1] = v;
  for (int d = 0; d < 2; ++d) inGroup_[d].assign(size_t(counts_[d]), 0);
}

// The hint arrays stay the caller's and are not copied, so they must outlive this object. A null
// array counts as empty, whatever its count says.
HINT_REPLACER::HINT_REPLACER(GLYPH* glyph, const SHINT* hHints, const SHINT* vHints, int hCount,
                             int vCount)
    : glyph_(glyph) {
  group_.step = program_.step = 10;
  group_.Reserve(100);
  hints_[0] = hHints;
  hints_[1] = vHints;
  counts_[0] = hHints ? std::max(0, hCount) : 0;
  counts_[1] = vHints ? std::max(0, vCount) : 0;
  for (int d = 0; d < 2; ++d) inGroup_[d].assign(size_t(counts_[d]), 0);
  if (!glyph_) return;
  masters_ = std::min<int>(glyph_->masters, kMaxHintMasters);
  ReadNodes();
}

// The end point of every node, read once: the tests below look at nodes by
// index many times over.
void HINT_REPLACER::ReadNodes() {
  const int n = glyph_->count > 0 ? glyph_->count : 0;
  // The step from node to node depends on the glyph's full master count, while masters_, which may
  // be smaller, limits just the points kept.
  const int stride = glyph_->masters;
  points_.assign(size_t(n) * masters_, SPOINT{0, 0});
  hasPoint_.assign(size_t(n), 0);
  const uint8* at = glyph_->data;
  const uint8* end = at ? at + glyph_->used : nullptr;
  int k = 0;
  for (; at && k < n && at + 2 <= end; ++k) {
    const NODE* node = reinterpret_cast<const NODE*>(at);
    const uint32 size = node->Size(stride);
    // A node that would run past the used bytes ends the reading. nodeCount_ then covers the whole
    // nodes before it, and later walks rely on that bound.
    if (at + size > end) break;
    if (node->PointCount() > 0) {
      hasPoint_[k] = 1;
      for (int m = 0; m < masters_; ++m) points_[size_t(k) * masters_ + m] = node->Point(0, m, stride);
    }
    at += size;
  }
  nodeCount_ = k;
}

// The node must lie on an edge of the hint in every master that is kept; between the edges is not
// enough. For position 680 and width 20, 680 and 700 match and 690 does not.
bool HINT_REPLACER::NodeOnHint(int node, const SHINT* hint, int dir) const {
  if (node < 0 || node >= nodeCount_ || !hasPoint_[node]) return false;
  for (int m = 0; m < masters_; ++m) {
    const SPOINT& p = points_[size_t(node) * masters_ + m];
    const int c = dir == 1 ? p.y : p.x;
    if (c != hint[m].position && c != hint[m].position + hint[m].width) return false;
  }
  return true;
}

// Answers are worked out on demand and kept as -1 for unknown, 0 for held and 1 for free. They
// hold for one endNode_, so a new end clears them. The search starts at node 0, not at the start
// of the group.
bool HINT_REPLACER::IsFreeHint(int dir, int i) {
  if (freeEnd_ != endNode_) {
    for (int d = 0; d < 2; ++d) free_[d].assign(size_t(counts_[d]), int8(-1));
    freeEnd_ = endNode_;
  }
  int8& known = free_[dir - 1][size_t(i)];
  if (known < 0) {
    known = 1;
    const SHINT* hint = Hint(dir, i);
    for (int k = 0; k < endNode_ && k < nodeCount_; ++k)
      if (NodeOnHint(k, hint, dir)) {
        known = 0;
        break;
      }
  }
  return known == 1;
}

// One pass fills the lists of both directions, whichever is asked for; Build relies on this when
// it calls once and ProcessNode then reads both lists.
const std::vector<int>& HINT_REPLACER::FreeHints(int dir) {
  if (freeListEnd_ != endNode_) {
    if (!edgesBuilt_) BuildEdgeIndex();
    // A hint is free when no node before endNode_ lies on it: the nodes
    // mark the hints they lie on, looked up by their coordinates.
    std::vector<uint8> held[2];
    for (int d = 1; d <= 2; ++d) held[d - 1].assign(size_t(counts_[d - 1]), 0);
    for (int k = 0; k < endNode_ && k < nodeCount_; ++k)
      for (int d = 1; d <= 2; ++d) {
        const int32* first = nullptr;
        const int32* last = nullptr;
        HoldingHints(d, k, &first, &last);
        for (const int32* i = first; i != last; ++i) held[d - 1][size_t(*i)] = 1;
      }
    for (int d = 1; d <= 2; ++d) {
      freeList_[d - 1].clear();
      for (int i = 0; i < counts_[d - 1]; ++i)
        if (!held[d - 1][size_t(i)]) freeList_[d - 1].push_back(i);
    }
    freeListEnd_ = endNode_;
  }
  return freeList_[dir - 1];
}

// Sorts the hint edges by their coordinate in the first master, then finds each node's hints by
// binary search instead of testing every hint. The hints of node k stand in holders from start[k]
// up to start[k + 1].
void HINT_REPLACER::BuildEdgeIndex() {
  edgesBuilt_ = true;
  for (int d = 1; d <= 2; ++d) {
    std::vector<EDGE_KEY>& keys = edges_[d - 1];
    keys.clear();
    for (int i = 0; i < counts_[d - 1]; ++i) {
      if (masters_ < 1) {  // no coordinate to test: every hint is a candidate
        keys.push_back(EDGE_KEY{0, i});
        continue;
      }
      const SHINT& h = Hint(d, i)[0];
      const int32 low = h.position, high = int32(h.position) + h.width;
      keys.push_back(EDGE_KEY{low, i});
      // A hint of zero width gets a single key, otherwise a node on it would list it twice.
      if (high != low) keys.push_back(EDGE_KEY{high, i});
    }
    // Equal coordinates are ordered by hint index, which fixes the order in which ProcessNode
    // offers the hints to a group.
    std::sort(keys.begin(), keys.end(), [](const EDGE_KEY& a, const EDGE_KEY& b) {
      return a.coordinate != b.coordinate ? a.coordinate < b.coordinate : a.hint < b.hint;
    });
    // Each node's holders: of the hints with an edge at its coordinate
    // (every hint when there is no coordinate to test), those it lies on.
    std::vector<int32>& holders = holders_[d - 1];
    std::vector<uint32>& start = holderStart_[d - 1];
    holders.clear();
    holders.reserve(size_t(nodeCount_));
    start.assign(size_t(nodeCount_) + 1, 0);
    for (int k = 0; k < nodeCount_; ++k) {
      start[size_t(k)] = uint32(holders.size());
      if (!hasPoint_[size_t(k)] || keys.empty()) continue;
      auto lo = keys.begin(), hi = keys.end();
      if (masters_ >= 1) {
        const SPOINT& p = points_[size_t(k) * masters_];
        const int32 c = d == 1 ? p.y : p.x;
        // Most nodes lie beside every edge.
        if (c < keys.front().coordinate || c > keys.back().coordinate) continue;
        lo = std::lower_bound(keys.begin(), keys.end(), c,
                              [](const EDGE_KEY& key, int32 value) { return key.coordinate < value; });
        hi = lo;
        while (hi != keys.end() && hi->coordinate == c) ++hi;
      }
      // With one master, lying at an edge is lying on the hint.
      for (auto key = lo; key != hi; ++key)
        if (masters_ == 1 || NodeOnHint(k, Hint(d, key->hint), d)) holders.push_back(key->hint);
    }
    // The extra last entry gives the final node an end for its range too.
    start[size_t(nodeCount_)] = uint32(holders.size());
  }
}

// inGroup_ counts how often each hint stands in group_. AddToGroup, ReplaceInGroup and ClearGroup
// keep the two in step; a change to group_ that goes round them would make HasEqualHint answer
// wrongly.
void HINT_REPLACER::AddToGroup(int dir, int i) {
  REPLACERECORD rec = {int16(dir), i};
  group_.Append(&rec, 1);
  ++inGroup_[dir - 1][size_t(i)];
}

void HINT_REPLACER::ReplaceInGroup(int r, int i) {
  REPLACERECORD& rec = group_.items[r];
  --inGroup_[rec.kind - 1][size_t(rec.value)];
  rec.value = i;
  ++inGroup_[rec.kind - 1][size_t(i)];
}

void HINT_REPLACER::ClearGroup() {
  for (int r = 0; r < group_.count; ++r) {
    const REPLACERECORD& rec = group_.items[r];
    --inGroup_[rec.kind - 1][size_t(rec.value)];
  }
  group_.Clear();
}

// One master in which the bands agree is enough to call two hints equal, in contrast to
// NodeOnHint, which asks for agreement in all masters.
bool HINT_REPLACER::HasEqualHint(int dir, int i) const {
  // A hint of the group is equal to itself.
  if (masters_ > 0 && inGroup_[dir - 1][size_t(i)] > 0) return true;
  const SHINT* hint = Hint(dir, i);
  for (int r = 0; r < group_.count; ++r) {
    const REPLACERECORD& rec = group_.items[r];
    if (rec.kind != dir || rec.value < 0 || rec.value >= counts_[dir - 1]) continue;
    const SHINT* other = Hint(dir, rec.value);
    for (int m = 0; m < masters_; ++m)
      if (SameInterval(other[m], hint[m])) return true;
  }
  return false;
}

// Gives the place in group_, not the index of the hint, and -1 when nothing overlaps. An overlap
// in a single master counts.
int HINT_REPLACER::FindOverlappingHint(int dir, const SHINT* hint) const {
  for (int r = 0; r < group_.count; ++r) {
    const REPLACERECORD& rec = group_.items[r];
    if (rec.kind != dir || rec.value < 0 || rec.value >= counts_[dir - 1]) continue;
    const SHINT* other = Hint(dir, rec.value);
    for (int m = 0; m < masters_; ++m)
      if (Overlap(other[m], hint[m])) return r;
  }
  return -1;
}

bool HINT_REPLACER::AnyGroupHintOnNode(int dir) const {
  for (int r = 0; r < group_.count; ++r) {
    const REPLACERECORD& rec = group_.items[r];
    if (rec.kind != dir || rec.value < 0 || rec.value >= counts_[dir - 1]) continue;
    if (NodeOnHint(currentNode_, Hint(dir, rec.value), dir)) return true;
  }
  return false;
}

// Returns 0 when the hint collides and the caller may have to start a new group. A result of 1
// means that no new group is needed, which includes cases where the hint was not added. With
// resolve false a collision just leaves the hint out.
int HINT_REPLACER::TryAdd(int dir, int i, bool resolve) {
  const SHINT* hint = Hint(dir, i);
  const int a = FindOverlappingHint(dir, hint);
  if (a < 0) {
    AddToGroup(dir, i);
    return 1;
  }
  if (!resolve) return 0;
  // The node is already held by a hint of the group: no new stretch needed.
  if (!AnyGroupHintOnNode(dir)) return 0;
  const SHINT* held = Hint(dir, group_.items[a].value);
  // An earlier node of this stretch needs the held hint, so it must stay and the new one is given
  // up.
  for (int k = currentNode_ - 1; k >= groupStart_; --k)
    if (NodeOnHint(k, held, dir)) return 1;
  // Looks ahead for whichever hint is needed first. If the new one is next used at node 7 and the
  // held one at node 9, they may be swapped; the other way round the held one stays.
  for (int k = currentNode_ + 1; k < endNode_ && k < nodeCount_; ++k) {
    if (NodeOnHint(k, held, dir)) break;
    if (NodeOnHint(k, hint, dir)) {
      // The held hint is not needed again before this one is: swap them,
      // unless the new hint would collide with another member.
      for (int r = 0; r < group_.count; ++r) {
        if (r == a) continue;
        const REPLACERECORD& rec = group_.items[r];
        if (rec.kind != dir || rec.value < 0 || rec.value >= counts_[dir - 1]) continue;
        const SHINT* other = Hint(dir, rec.value);
        for (int m = 0; m < masters_; ++m)
          if (Overlap(other[m], hint[m])) return 1;
      }
      ReplaceInGroup(a, i);
      return 1;
    }
  }
  return 1;
}

// An empty group is written as one filler record, so there is at least one record between two
// switch points, and callers that insert the result have something to insert.
void HINT_REPLACER::AppendGroupTo(EXARRAY<REPLACERECORD>* out) const {
  if (group_.count == 0)
    out->Append(&kFiller, 1);
  else
    out->Append(group_.items, group_.count);
}

// Hints are tried by direction and then by index, so of two that overlap each other the earlier
// one gets in.
void HINT_REPLACER::CloseGroup(bool closing) {
  // Every hint that fits beside those the nodes needed joins the group.
  for (int dir = 1; dir <= 2; ++dir)
    for (int i = 0; i < counts_[dir - 1]; ++i)
      if (!HasEqualHint(dir, i) && FindOverlappingHint(dir, Hint(dir, i)) < 0) AddToGroup(dir, i);
  AppendGroupTo(&program_);
  // A positive value is the node at which the next group starts. When a contour closes on its
  // start node, the negated index of its last node is stored: with the next move at node 8 this is
  // -7. Readers take the absolute value.
  REPLACERECORD point = {REPLACERECORD::kNewSet, closing ? -(walkNode_ - 1) : currentNode_};
  program_.Append(&point, 1);
  ClearGroup();
}

// Hints that the node lies on come first and may force a new group; free hints then fill what room
// is left and cannot force one.
void HINT_REPLACER::ProcessNode(int n, bool closing) {
  currentNode_ = n;
  if (!edgesBuilt_) BuildEdgeIndex();
  for (int dir = 1; dir <= 2; ++dir) {
    const int32* first = nullptr;
    const int32* last = nullptr;
    HoldingHints(dir, n, &first, &last);
    for (const int32* held = first; held != last; ++held) {
      const int i = *held;
      if (HasEqualHint(dir, i)) continue;
      if (TryAdd(dir, i, true) != 0) continue;
      // A fresh group always takes the hints of one node, so this goes one
      // level deep; the bound only guards against damaged input.
      if (depth_ > 2) continue;
      split_ = true;
      // The old group must be written before groupStart_ moves on. The call below then offers the
      // hints of the same node to the empty group, beginning with those that did not fit.
      CloseGroup(closing);
      groupStart_ = n;
      ++depth_;
      ProcessNode(n, false);
      --depth_;
      currentNode_ = n;
    }
    // Build has listed the free hints.
    for (const int i : freeList_[dir - 1])
      if (!HasEqualHint(dir, i)) TryAdd(dir, i, false);
  }
}

// Replaces the glyph's whole list. If all needed hints fit into one group, split_ stays false and
// the list is left empty, as there is nothing to switch.
void HINT_REPLACER::Build() {
  if (!glyph_ || !glyph_->hints || nodeCount_ <= 0) return;
  glyph_->hints->replace.Clear();
  program_.Clear();
  ClearGroup();
  split_ = false;
  groupStart_ = 1;
  contourStart_ = 0;
  endNode_ = nodeCount_;
  // The free hints are the same for every node of the walk.
  FreeHints(1);
  const int stride = glyph_->masters;
  const uint8* at = glyph_->data;
  for (int d = 0; d < nodeCount_; ++d) {
    // Set before any ProcessNode call, because CloseGroup derives the closing value from it.
    walkNode_ = d;
    const NODE* node = reinterpret_cast<const NODE*>(at);
    if (node->Type() == nMOVE && d != contourStart_) {
      // The contour that ended closes on its start node.
      ProcessNode(contourStart_, true);
      contourStart_ = d;
    }
    ProcessNode(d, false);
    // This walk needs no bounds test: ReadNodes has stepped through the same nodes and counted
    // just those that fit.
    at += node->Size(stride);
  }
  walkNode_ = nodeCount_;
  // The last contour has no following move to close it; if it is a single node, there is nothing
  // to close.
  if (contourStart_ != nodeCount_ - 1) ProcessNode(contourStart_, true);
  if (split_) {
    CloseGroup(false);
    program_.RemoveAt(program_.count - 1, 1, false);  // no switch after the last group
    glyph_->hints->replace.Assign(program_);
  }
  program_.Clear();
  ClearGroup();
}

// Leaves in group_ the hints for the nodes from first up to, but not including, end; the caller
// writes them out. A collision does not start a new group here, so a hint that does not fit is
// left out. Unlike CloseGroup, it adds no further hints beyond the free ones.
void HINT_REPLACER::RebuildRange(int first, int end) {
  groupStart_ = first;
  endNode_ = std::min(end, nodeCount_);
  ClearGroup();
  for (int n = first; n < endNode_; ++n) {
    currentNode_ = n;
    for (int dir = 1; dir <= 2; ++dir)
      for (int i = 0; i < counts_[dir - 1]; ++i)
        if (NodeOnHint(n, Hint(dir, i), dir) && !HasEqualHint(dir, i)) TryAdd(dir, i, true);
  }
  for (int dir = 1; dir <= 2; ++dir)
    for (int i = 0; i < counts_[dir - 1]; ++i)
      if (IsFreeHint(dir, i) && !HasEqualHint(dir, i)) TryAdd(dir, i, false);
}

// Returns the index of the first record of the group that starts at node a, or 0 when nothing
// could be done. A point inside an existing stretch splits it; one past the last switch point is
// added at the end.
int HINT_REPLACER::AddReplacementPoint(int a) {
  if (!glyph_ || !glyph_->hints || counts_[0] + counts_[1] == 0 || a < 0) return 0;
  // A stretch starts after node 0 and before the end of the outline.
  if (a == 0 || a >= nodeCount_) return 0;
  EXARRAY<REPLACERECORD>& prog = glyph_->hints->replace;
  int prev = 0, insertAt = -1, d = 0;
  for (int r = 0; r < prog.count; ++r) {
    if (prog.items[r].kind != REPLACERECORD::kNewSet) continue;
    const int node = std::abs(prog.items[r].value);
    // A stretch already starts here: its group is the answer.
    if (node == a) return r + 1;
    // With switch points at nodes 10 and 30 and a new one at 20, insertAt is the record of node
    // 30. The group for 20 to 30 is built anew, while the one that starts at 10 stays as it is.
    if (prev < a && a < node) {
      insertAt = r;
      d = node;
      break;
    }
    prev = node;
  }
  REPLACERECORD point = {REPLACERECORD::kNewSet, a};
  if (insertAt >= 0) {
    RebuildRange(a, d);
    prog.InsertAt(&point, insertAt, 1);
    EXARRAY<REPLACERECORD> rebuilt;
    AppendGroupTo(&rebuilt);
    prog.InsertAt(rebuilt.items, insertAt + 1, rebuilt.count);
    return insertAt + 1;
  }
  // Without any groups yet, the nodes before a need one too. It is written out at once because the
  // next RebuildRange clears group_.
  if (prog.count == 0) {
    RebuildRange(0, a);
    AppendGroupTo(&prog);
  }
  RebuildRange(a, nodeCount_);
  prog.Append(&point, 1);
  const int result = prog.count;
  AppendGroupTo(&prog);
  return result;
}

// Joins the stretches on both sides of record p and returns where the joined group starts. In the
// list hint, switch 10, hint, switch 20, hint with p = 3, start is 2 and last is 4; those three
// records give way to one group for node 10 to the end.
int HINT_REPLACER::RemoveReplacementPoint(int p) {
  if (!glyph_ || !glyph_->hints || counts_[0] + counts_[1] == 0 || p < 0) return 0;
  EXARRAY<REPLACERECORD>& prog = glyph_->hints->replace;
  if (p >= prog.count || prog.items[p].kind != REPLACERECORD::kNewSet) return 0;
  int start = 0, d = 0;
  for (int q = p - 1; q >= 0; --q)
    if (prog.items[q].kind == REPLACERECORD::kNewSet) {
      start = q + 1;
      d = std::abs(prog.items[q].value);
      break;
    }
  int last = prog.count - 1, e = nodeCount_;
  for (int r = p + 1; r < prog.count; ++r)
    if (prog.items[r].kind == REPLACERECORD::kNewSet) {
      last = r - 1;
      e = std::abs(prog.items[r].value);
      break;
    }
  // d and e were read from the list before this point, since the removal below moves the records.
  RebuildRange(d, e);
  prog.RemoveAt(start, last - start + 1, false);
  EXARRAY<REPLACERECORD> rebuilt;
  AppendGroupTo(&rebuilt);
  prog.InsertAt(rebuilt.items, start, rebuilt.count);
  return start;
}

void AutoReplaceHints(GLYPH* glyph) {
  HINT_REPLACER builder(glyph);
  builder.Build();
}
