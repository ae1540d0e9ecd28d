// CONTOUR: inserting and removing nodes and node ranges, taking over
// buffers, selection, bounds, contour boundaries, reversal, moving and
// scaling, compatibility, alignment flags and small clean-ups.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "model/contour.h"
#include "model/contour_heap.h"

namespace {

// Byte offset of node n (n == count gives `used`).
uint32 OffsetOf(const CONTOUR& c, const NODE* node) {
  // The node must lie inside c.data. Offsets are what the editing code keeps across a reservation,
  // since a pointer would dangle once the buffer moves; callers that may hold a null node test it
  // first and take `used` instead.
  return static_cast<uint32>(reinterpret_cast<const uint8*>(node) - c.data);
}

// Differences of 16-bit coordinates, kept to 16 bits as stored.
SPOINT Diff(const SPOINT& a, const SPOINT& b) { return SPOINT::Subtract(a, b); }

// Widened to 64 bits because two squares of -32768 add up to 2^31, one more than a signed 32-bit
// integer can hold.
int64 Len2(const SPOINT& v) { return int64(v.x) * v.x + int64(v.y) * v.y; }

// Nearly collinear: 2 |a x b| < |a.x| + |a.y| + |b.x| + |b.y|.
bool Collinear(const SPOINT& a, const SPOINT& b) {
  // The cross product is weighed against the vectors' own size, so the test tolerates rounding of
  // whole-unit coordinates. For a = (10,0), b = (10,1) the cross is 10 and 20 < 21 passes; for b =
  // (10,2) it is 20 and 40 < 22 fails. The sign is dropped and no dot product is taken, so
  // opposite vectors pass too. One zero vector passes against a nonzero one, two zero vectors
  // fail, which is why callers add length tests.
  int64 cross = int64(a.x) * b.y - int64(a.y) * b.x;
  if (cross < 0) cross = -cross;
  return 2 * cross < int64(std::abs(a.x)) + std::abs(a.y) + std::abs(b.x) + std::abs(b.y);
}

// Exactly one component zero: a horizontal or vertical tangent.
bool AxisAligned(const SPOINT& a) { return (a.x == 0) != (a.y == 0); }

}  // namespace

// ---------------------------------------------------------------------------
// Single nodes and ranges.

NODE* CONTOUR::InsertNodeRecord(int n, const NODE* node) {
  // The position is worked out before the insertion because count grows with it. Any n at or past
  // the end means append, so the node is reported at the old count. A failed insertion returns
  // null and reports nothing.
  const int at = n >= count ? count : n;
  NODE* r = InsertRecord(n, node);
  if (r) NodesInsertedAt(at, 1);
  return r;
}

// Works on the raw record helpers, so this function itself reports neither a removal nor an
// insertion. If n was the last node, the removal leaves n == count and InsertRecord takes its
// append path.
NODE* CONTOUR::ReplaceNodeRecord(int n, const NODE* node) {
  if (!node || n < 0 || n >= count) return nullptr;
  uint8 copy[kMaxNodeBytes];  // node may be node n itself
  std::memcpy(copy, node, NODE::SizeOf(node->header, masters));
  RemoveRecord(n);
  return InsertRecord(n, reinterpret_cast<const NODE*>(copy));
}

// Opens a gap of the record's size in the packed buffer and keeps the node index in step. The
// returned pointer holds until the buffer next moves or nodes before it change size.
NODE* CONTOUR::InsertRecord(int n, const NODE* node) {
  if (!node) return nullptr;
  if (n >= count) return AppendNodeRecord(node);
  if (n < 0 || error) return nullptr;
  const uint32 size = NODE::SizeOf(node->header, masters);
  uint8 copy[kMaxNodeBytes];
  // Copied aside before anything moves: node may point into this very buffer, which Reserve can
  // relocate and the memmove below shifts.
  std::memcpy(copy, node, size);
  Reserve(size);
  // Reserve returns no result here, so success is read from the error state and the free room.
  // Nothing has been changed yet if this gives up.
  if (error || capacity - used < size) return nullptr;
  NODE* at = GetNode(n);  // after the reservation: the buffer may have moved
  if (!at) return nullptr;
  const uint32 off = OffsetOf(*this, at);
  // The tail moves up first and overlaps its old place, hence memmove; `used` must still be the
  // old size at this point.
  std::memmove(data + off + size, data + off, used - off);
  std::memcpy(data + off, copy, size);
  ++count;
  used += size;
  // Index entries are offsets in 16-bit units, so byte values are halved. Inserting a 6-byte
  // record at byte 20 adds the entry 10 at n and raises each later entry by 3.
  if (indexed) {
    try {
      int32 w = static_cast<int32>(off / 2);
      index->InsertAt(&w, n, 1);
      for (int i = n + 1; i < index->count; ++i) index->items[i] += static_cast<int32>(size / 2);
    } catch (const std::bad_alloc&) {
      // The node is already in place when the index fails to grow, so the insertion stands and the
      // half-updated index is thrown away.
      DropNodeIndex();
    }
  }
  return reinterpret_cast<NODE*>(data + off);
}

void CONTOUR::RemoveNodeRecord(int n) {
  if (n < 0 || n >= count || !data) return;
  // Reported before the bytes go, while the node can still be read at its old number. The
  // insertion counterpart reports afterwards.
  NodesRemovingAt(n, 1);
  RemoveRecord(n);
}

void CONTOUR::RemoveRecord(int n) {
  if (n < 0 || n >= count || !data) return;
  NODE* at = GetNode(n);
  const uint32 off = OffsetOf(*this, at);
  // The size has to be read before the memmove, which overwrites this record with the ones that
  // follow it.
  const uint32 size = at->Size(masters);
  std::memmove(data + off, data + off + size, used - off - size);
  --count;
  used -= size;
  if (indexed) {
    // The entry goes first, then the entries that slid down into its place from n onwards drop by
    // the removed size in 16-bit units.
    index->RemoveAt(n, 1, true);
    for (int i = n; i < index->count; ++i) index->items[i] -= static_cast<int32>(size / 2);
  }
  Compact(true);
}

// Record sizes depend on the number of masters, so blocks of nodes can be copied byte for byte
// just between outlines with equal counts. A mismatch is left in error for the caller to find.
bool CONTOUR::CheckMasters(const CONTOUR* source) {
  if (source->masters != masters) {
    error = kContourMasters;
    return false;
  }
  return true;
}

// Copies a run of nodes as one block of bytes to the end. An empty request is ignored, a start
// outside the source sets kContourRange, and an error already set blocks the copy.
void CONTOUR::AppendNodeRecords(const CONTOUR* source, int first, int n) {
  if (!source || n <= 0) return;
  if (!CheckMasters(source) || error) return;
  if (first < 0 || first >= source->count) {
    error = kContourRange;
    return;
  }
  if (n == 1) {
    AppendNodeRecord(source->GetNode(first));
    return;
  }
  // A run that goes past the source's end is shortened: with 10 nodes, first 8 and n 5, two nodes
  // are copied.
  if (n > source->count - first) n = source->count - first;
  // Found without building an index: one built here on the old nodes would
  // be left standing when source is this outline.
  const uint32 from = OffsetOf(*source, source->FindNode(first));
  // No node follows when the run reaches the end of the source, and the block then ends at its
  // `used`.
  const NODE* after = source->FindNode(first + n);
  const uint32 to = after ? OffsetOf(*source, after) : source->used;
  const uint32 bytes = to - from;
  const bool wasIndexed = indexed != 0;
  Reserve(bytes);  // may move source's buffer when source is this outline
  if (error || capacity - used < bytes) return;
  // source->data is read again here, after the reservation, and combined with the saved offset.
  // That is what makes appending an outline's own nodes work when its buffer has moved.
  std::memcpy(data + used, source->data + from, bytes);
  used += bytes;
  count += n;
  RebuildIndexIfValid(wasIndexed);
}

void CONTOUR::InsertNodeRecords(const CONTOUR* source, int at, int first, int n) {
  const int32 before = count;
  InsertRecords(source, at, first, n);
  // The number reported is the growth in count, since the run may have been shortened or refused.
  // The position is clamped as InsertRecords clamps it: with 5 nodes before, at 9 is reported as 5
  // and at -2 as 0.
  if (count > before) NodesInsertedAt(at < 0 ? 0 : at > before ? before : at, count - before);
}

// Does the insertion without reporting it; InsertNodeRecords wraps it for that. An empty outline
// or a position past the end is passed on to AppendNodeRecords, so the code below can rely on a
// node existing at `at`.
void CONTOUR::InsertRecords(const CONTOUR* source, int at, int first, int n) {
  if (!source || n <= 0) return;
  if (!CheckMasters(source) || error) return;
  if (count == 0 || at >= count) {
    AppendNodeRecords(source, first, n);
    return;
  }
  if (first < 0 || first >= source->count) {
    error = kContourRange;
    return;
  }
  if (at < 0) at = 0;
  if (n > source->count - first) n = source->count - first;
  const uint32 from = OffsetOf(*source, source->FindNode(first));
  const NODE* after = source->FindNode(first + n);
  const uint32 bytes = (after ? OffsetOf(*source, after) : source->used) - from;
  // The block is copied aside first: inserting an outline's own nodes moves
  // them.
  std::vector<uint8> block(source->data + from, source->data + from + bytes);
  const bool wasIndexed = indexed != 0;
  Reserve(bytes);
  // Checked before the gap is opened, so a failed reservation leaves the nodes and count as they
  // were.
  if (error || capacity - used < bytes) return;
  // Without building an index, which the insertion would leave stale.
  const uint32 off = OffsetOf(*this, FindNode(at));
  std::memmove(data + off + bytes, data + off, used - off);
  std::memcpy(data + off, block.data(), bytes);
  used += bytes;
  count += n;
  RebuildIndexIfValid(wasIndexed);
}

// Removes a run by moving the tail down once instead of node by node. A run past the end is
// shortened to what is there; a single node goes through RemoveNodeRecord, which does its own
// reporting.
void CONTOUR::RemoveNodeRecords(int first, int n) {
  if (!data || n <= 0) return;
  if (n == 1) {
    RemoveNodeRecord(first);
    return;
  }
  if (first < 0 || first >= count) {
    error = kContourRange;
    return;
  }
  if (n > count - first) n = count - first;
  NodesRemovingAt(first, n);
  // Taken before the GetNode calls, so it records whether the caller had an index on entry.
  const bool wasIndexed = indexed != 0;
  const uint32 from = OffsetOf(*this, GetNode(first));
  const NODE* after = GetNode(first + n);
  const uint32 to = after ? OffsetOf(*this, after) : used;
  std::memmove(data + from, data + to, used - to);
  used -= to - from;
  count -= n;
  // The entries still describe the old layout, so the index is dropped before compaction and
  // rebuilt afterwards if there was one.
  DropNodeIndex();
  Compact(true);
  RebuildIndexIfValid(wasIndexed);
}

// Replaces this outline's nodes and master count with the source's, by moving the buffer where the
// source owns it and copying it where it does not. A null source just clears this outline.
void CONTOUR::TakeData(CONTOUR* source) {
  if (!source) {
    Clear();
    return;
  }
  // Needed because Clear below would wipe the nodes that are about to be taken.
  if (source == this) return;
  if (source->index) {
    source->DropNodeIndex();
    source->index.reset();
  }
  source->indexed = 0;
  // Read before Clear so that an outline which had an index gets one for its new nodes at the end.
  const bool wasIndexed = indexed != 0;
  Clear();
  used = source->used;
  capacity = source->capacity;
  count = source->count;
  masters = source->masters;
  // Moving the owning pointer leaves the block at its address, so the source's data pointer stays
  // usable just as long as this outline keeps that buffer.
  if (source->owns()) {
    // The source keeps showing the nodes but owns them no more.
    buffer_ = std::move(source->buffer_);
    data = buffer_.get();
  } else if (source->data) {
    // Never adopt a buffer that its outline did not own: copy it.
    contour_heap::SetBuffer(buffer_, contour_heap::Allocate(capacity ? capacity : 1));
    // With no memory the outline is left consistent as an empty one, with kContourMemory set,
    // rather than with counts that describe missing nodes.
    if (!buffer_) {
      used = capacity = 0;
      count = 0;
      error = kContourMemory;
      return;
    }
    std::memcpy(buffer_.get(), source->data, used);
    data = buffer_.get();
  }
  if (!index) index = std::make_unique<EXARRAY<int32>>(1);
  RebuildIndexIfValid(wasIndexed);
}

// ---------------------------------------------------------------------------
// Selection.

void CONTOUR::SelectAll() {
  uint8* p = data;
  // The step to the next record reads the size from the node just changed, so the walk depends on
  // the selection bit having no part in a node's type or size. The same holds for the two walks
  // below.
  for (int i = 0; i < count; ++i, p += reinterpret_cast<NODE*>(p)->Size(masters))
    reinterpret_cast<NODE*>(p)->header |= nSELECTED;
}

void CONTOUR::UnselectAll() {
  uint8* p = data;
  for (int i = 0; i < count; ++i, p += reinterpret_cast<NODE*>(p)->Size(masters))
    reinterpret_cast<NODE*>(p)->header &= static_cast<uint16>(~nSELECTED);
}

void CONTOUR::InvertSelection() {
  uint8* p = data;
  for (int i = 0; i < count; ++i, p += reinterpret_cast<NODE*>(p)->Size(masters))
    reinterpret_cast<NODE*>(p)->header ^= nSELECTED;
}

int CONTOUR::SelectedCount() const {
  int n = 0;
  const uint8* p = data;
  for (int i = 0; i < count; ++i, p += reinterpret_cast<const NODE*>(p)->Size(masters))
    if (reinterpret_cast<const NODE*>(p)->header & nSELECTED) ++n;
  return n;
}

bool CONTOUR::IsAnySelected() const { return SelectedCount() > 0; }

// False for an empty outline, since 0 < 0 fails.
bool CONTOUR::IsAnyUnselected() const { return SelectedCount() < count; }

bool CONTOUR::HasUnselectedNode() const {
  const uint8* p = data;
  for (int i = 0; i < count; ++i, p += reinterpret_cast<const NODE*>(p)->Size(masters))
    if (!(reinterpret_cast<const NODE*>(p)->header & nSELECTED)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Queries.

SRECT* CONTOUR::GetBoundingRect(SRECT* out, int m) const {
  SRECT box;
  // A master out of range falls back to the first one instead of failing.
  if (m < 0 || m >= masters) m = 0;
  const uint8* p = data;
  for (int i = 0; i < count; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(p);
    // Control points count like end points, so the box encloses the control polygon and can be
    // larger than the drawn curve.
    for (int j = 0; j < node->PointCount(); ++j) {
      const SPOINT& s = node->Point(j, m, masters);
      if (s.x < box.xmin) box.xmin = s.x;
      if (s.x > box.xmax) box.xmax = s.x;
      if (s.y < box.ymin) box.ymin = s.y;
      if (s.y > box.ymax) box.ymax = s.y;
    }
    p += node->Size(masters);
  }
  // Without points the result is the box as SRECT constructs it. The return value is out itself,
  // so a null out gives null back.
  if (out) *out = box;
  return out;
}

int CONTOUR::GetContourBegin(int n) const {
  if (n >= count) n = count - 1;
  // The search stops above node 0, which counts as the start of the first contour whatever its
  // type. Negative n and an empty outline give 0 as well.
  for (int k = n; k > 0; --k)
    if (GetNode(k)->Type() == nMOVE) return k;
  return 0;
}

int CONTOUR::GetContourEnd(int n) const {
  // An empty outline gives -1, which is why callers compare the end with the beginning. For move,
  // line, line, move, line, node 2 gives 2 and node 3 gives 4.
  if (n >= count - 1) return count - 1;
  if (n < 0) n = 0;
  for (int k = n + 1; k < count; ++k)
    if (GetNode(k)->Type() == nMOVE) return k - 1;
  return count - 1;
}

bool CONTOUR::HasOpenContour() const {
  const uint8* p = data;
  for (int i = 0; i < count; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(p);
    if (node->Type() == nMOVE && (node->header & nOPEN)) return true;
    p += node->Size(masters);
  }
  return false;
}

// Returns the last node's header if that node ends exactly on its contour's start point, otherwise
// 0. A negative m demands this in every master, any other m in that master alone.
uint16 CONTOUR::LastNodeOnStart(int m, int n, const NODE* node) const {
  if (n < 0 || n >= count) return 0;
  (void)node;  // the node's index says everything; the address only saved a lookup
  const int b = GetContourBegin(n), e = GetContourEnd(n);
  // A contour made of its move node alone has no last node distinct from the start.
  if (e <= b) return 0;
  const NODE* move = GetNode(b);
  const NODE* last = GetNode(e);
  if (last->PointCount() == 0 || move->PointCount() == 0) return 0;
  if (m >= masters) return 0;
  for (int k = 0; k < masters; ++k) {
    if (m >= 0 && k != m) continue;
    const SPOINT& a = last->Point(0, k, masters);
    const SPOINT& s = move->Point(0, k, masters);
    if (a.x != s.x || a.y != s.y) return 0;
  }
  return last->header;
}

bool CONTOUR::IsEqual(const CONTOUR* other, int m, int om) const {
  if (!other || other->count != count) return false;
  // Two modes: with both indices given, one master of each outline is compared and the master
  // counts may differ; if either is negative, all masters are compared and the counts must agree.
  const bool one = m >= 0 && om >= 0;
  if (one) {
    if (m >= masters || om >= other->masters) return false;
  } else if (other->masters != masters) {
    return false;
  }
  const uint8* p = data;
  const uint8* q = other->data;
  for (int i = 0; i < count; ++i) {
    const NODE* a = reinterpret_cast<const NODE*>(p);
    const NODE* b = reinterpret_cast<const NODE*>(q);
    // Equal types come first because they guarantee equal point counts, on which both comparisons
    // below rely. The headers' other bits are not compared: the byte comparison leaves out the
    // 2-byte header, so selection and alignment make no difference.
    if (a->Type() != b->Type()) return false;
    if (one) {
      for (int j = 0; j < a->PointCount(); ++j) {
        const SPOINT& s = a->Point(j, m, masters);
        const SPOINT& t = b->Point(j, om, other->masters);
        if (s.x != t.x || s.y != t.y) return false;
      }
    } else if (std::memcmp(a->Points(), b->Points(), a->Size(masters) - 2) != 0) {
      return false;
    }
    // Each outline advances by its own record size, as the two can have different master counts in
    // the one-master mode.
    p += a->Size(masters);
    q += b->Size(other->masters);
  }
  return true;
}

namespace {

// Points 0 and 3 are the ends, 1 and 2 the controls. A line is stored with its controls on its
// ends, so the same length and area formulas serve both kinds.
struct Seg {
  double x[4], y[4];
  bool line;
};

// The segment that ends at node k of the contour [b, e] as a cubic; the move
// node stands for the closing segment from the contour's last node.
Seg SegmentAt(const CONTOUR& c, int k, int b, int e, int m) {
  const int M = c.masters;
  const NODE* node = c.GetNode(k);
  // The move node's predecessor is the contour's last node, which yields the closing segment.
  const NODE* prev = c.GetNode(k == b ? e : k - 1);
  const SPOINT& s = prev->Point(0, m, M);
  const SPOINT& t = node->Point(0, m, M);
  Seg g;
  g.x[0] = s.x, g.y[0] = s.y;
  g.x[3] = t.x, g.y[3] = t.y;
  if (node->Type() == nCURVE) {
    const SPOINT& c1 = node->Point(1, m, M);
    const SPOINT& c2 = node->Point(2, m, M);
    g.x[1] = c1.x, g.y[1] = c1.y, g.x[2] = c2.x, g.y[2] = c2.y;
    g.line = false;
  } else {
    // With the controls on the ends the polygon's three legs are 0, the chord and 0, so its length
    // equals the chord.
    g.x[1] = s.x, g.y[1] = s.y, g.x[2] = t.x, g.y[2] = t.y;
    g.line = true;
  }
  return g;
}

// Unit direction leaving the end of node k towards the next node of the
// contour (the move node after the last node).
void OutDirection(const CONTOUR& c, int k, int b, int e, int m, double* dx, double* dy) {
  const int M = c.masters;
  const NODE* node = c.GetNode(k);
  const NODE* next = c.GetNode(k == e ? b : k + 1);
  const SPOINT& end = node->Point(0, m, M);
  // A curve leaves towards its first control point, a line towards its end. If that point
  // coincides with the node, the direction comes out as (0,0) and the turn computed from it as 0.
  const SPOINT& to = next->Type() == nCURVE ? next->Point(1, m, M) : next->Point(0, m, M);
  double x = double(to.x) - end.x, y = double(to.y) - end.y;
  double len = std::sqrt(x * x + y * y);
  *dx = len > 0 ? x / len : 0.0;
  *dy = len > 0 ? y / len : 0.0;
}

double Dist(double x0, double y0, double x1, double y1) {
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

// Cell coordinates of the contour's nodes within the thirds of its box.
void Cells(const CONTOUR& c, int b, int e, int m, std::vector<int>* cx, std::vector<int>* cy) {
  const int M = c.masters;
  int xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
  for (int k = b; k <= e; ++k) {
    const SPOINT& p = c.GetNode(k)->Point(0, m, M);
    xmin = std::min<int>(xmin, p.x), xmax = std::max<int>(xmax, p.x);
    ymin = std::min<int>(ymin, p.y), ymax = std::max<int>(ymax, p.y);
  }
  // A side narrower than 3 units has no thirds: all its nodes share a cell.
  const int tx = (xmax - xmin) / 3, ty = (ymax - ymin) / 3;
  cx->clear(), cy->clear();
  for (int k = b; k <= e; ++k) {
    const SPOINT& p = c.GetNode(k)->Point(0, m, M);
    // The third is rounded down, so nodes near the far side can land beyond cell 2: a box from 0
    // to 100 has tx 33 and puts x = 100 in cell 3, and a width of 5 has tx 1 and reaches cell 5.
    // Both outlines are binned alike, and the caller uses just the differences.
    cx->push_back(tx ? (p.x - xmin) / tx : 0);
    cy->push_back(ty ? (p.y - ymin) / ty : 0);
  }
}

// The per-segment tests of IsCompatible with flags 2 for one node and master.
bool SegmentsMatch(const CONTOUR& a, const CONTOUR& o, int k, int b, int e, int m) {
  // Compares how the segment ending at node k looks in both outlines, going from coarse to fine:
  // chord length, control polygon length, enclosed area, then the turn into the next segment. Both
  // outlines must have drawn nodes with their moves at the same places.
  Seg A = SegmentAt(a, k, b, e, m), B = SegmentAt(o, k, b, e, m);
  double chA = Dist(A.x[0], A.y[0], A.x[3], A.y[3]);
  double chB = Dist(B.x[0], B.y[0], B.x[3], B.y[3]);
  // The two limits leave a tolerant band: chords of 4 and 21 are rejected, 4 and 15 go on to the
  // next test.
  if ((chA < 5 && chB > 20) || (chB < 5 && chA > 20)) return false;
  double pA = Dist(A.x[0], A.y[0], A.x[1], A.y[1]) + Dist(A.x[1], A.y[1], A.x[2], A.y[2]) +
              Dist(A.x[2], A.y[2], A.x[3], A.y[3]);
  double pB = Dist(B.x[0], B.y[0], B.x[1], B.y[1]) + Dist(B.x[1], B.y[1], B.x[2], B.y[2]) +
              Dist(B.x[2], B.y[2], B.x[3], B.y[3]);
  if ((pA < 7 && pB > 10) || (pB < 7 && pA > 10)) return false;
  // Segments this short on both sides carry no meaningful area or direction, so the remaining
  // tests are skipped.
  if (pA < 3 && pB < 3) return true;
  // The shoelace sum gives twice the signed area of the four-point polygon, the sign telling which
  // way the segment bulges. For a line the terms cancel to 0.
  auto area2 = [](const Seg& s) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
      int j = (i + 1) & 3;
      sum += s.x[i] * s.y[j] - s.x[j] * s.y[i];
    }
    return sum;
  };
  // Dividing by the polygon length turns the area into a measure of bulge in units of length; a
  // zero length is caught before the division.
  double sA = pA > 0 ? area2(A) / pA : 0.0;
  double sB = pB > 0 ? area2(B) / pB : 0.0;
  if (std::fabs(sA) > 100 || std::fabs(sB) > 100) {
    // Opposite bulges are a mismatch once both exceed 50 and one exceeds 100: -60 against 120
    // fails, while -60 against 80 never gets here.
    if ((sA < -50 && sB > 50) || (sB < -50 && sA > 50)) return false;
    if (std::fabs(sA) - std::fabs(sB) > std::min(std::fabs(sA), std::fabs(sB))) return false;
  }
  // The cross product of the unit directions into and out of the node is the sine of the turn.
  // Arriving along (1,0) and leaving along (0,1) gives 1, going straight on gives 0.
  auto turn = [&](const CONTOUR& c, const Seg& s) {
    double ix = s.line ? s.x[3] - s.x[0] : s.x[3] - s.x[2];
    double iy = s.line ? s.y[3] - s.y[0] : s.y[3] - s.y[2];
    double len = std::sqrt(ix * ix + iy * iy);
    if (len > 0) ix /= len, iy /= len;
    double ox, oy;
    OutDirection(c, k, b, e, m, &ox, &oy);
    return ix * oy - iy * ox;
  };
  double cA = turn(a, A), cB = turn(o, B);
  // Rejects a nearly straight joint against a sharp one: 0.1 against 0.9 fails, 0.1 against 0.5 is
  // let through.
  if ((std::fabs(cA) < 0.17 && std::fabs(cB) > 0.8) || (std::fabs(cB) < 0.17 && std::fabs(cA) > 0.8))
    return false;
  if (std::fabs(cA) < 0.17 && std::fabs(cB) < 0.17) return true;
  if ((cA < -0.17 && cB > 0.17) || (cB < -0.17 && cA > 0.17)) return false;
  return true;
}

}  // namespace

bool CONTOUR::IsCompatible(const CONTOUR* other, int flags) const {
  if (!other) return false;
  if (count == 0 && other->count == 0) return true;
  // Without the node flag just the number of contours is compared, and kCompatibleSegments has no
  // effect on its own.
  if (!(flags & kCompatibleNodes)) return GetContoursNumber() == other->GetContoursNumber();
  if (count != other->count) return false;
  for (int k = 0; k < count; ++k) {
    const NODE* a = GetNode(k);
    const NODE* o = other->GetNode(k);
    if (a->Type() == nOFF || o->Type() == nOFF) return false;
    // Moves must sit at the same node numbers in both outlines; the later stage relies on this
    // when it uses this outline's contour limits for the other one. A line opposite a curve is
    // accepted.
    if ((a->Type() == nMOVE || o->Type() == nMOVE) && a->Type() != o->Type()) return false;
    // Only the three drawn kinds carry the geometry compared below.
    auto known = [](int t) { return t == nMOVE || t == nLINE || t == nCURVE; };
    if (!known(a->Type()) || !known(o->Type())) {
      if (a->Type() != o->Type()) return false;
    }
  }
  if (!(flags & kCompatibleSegments)) return true;
  // Segments are compared in the masters both outlines have; extra ones are ignored.
  const int mm = std::min(masters, other->masters);
  std::vector<int> ax, ay, bx, by;
  for (int b = 0; b < count;) {
    const int e = GetContourEnd(b);
    bool drawn = true;
    for (int k = b; k <= e; ++k) {
      int t = GetNode(k)->Type();
      if (t != nMOVE && t != nLINE && t != nCURVE) drawn = false;
    }
    // Contours holding any other node kind, or not starting with a move, are left out of the
    // geometry comparison instead of failing it.
    if (drawn && GetNode(b)->Type() == nMOVE) {
      for (int m = 0; m < mm; ++m)
        for (int k = b; k <= e; ++k)
          if (!SegmentsMatch(*this, *other, k, b, e, m)) return false;
      if (e > b) {
        int64 sum = 0;
        for (int m = 0; m < mm; ++m) {
          Cells(*this, b, e, m, &ax, &ay);
          Cells(*other, b, e, m, &bx, &by);
          for (size_t i = 0; i < ax.size(); ++i) sum += std::abs(ax[i] - bx[i]) + std::abs(ay[i] - by[i]);
        }
        const double pairs = double(e - b + 1) * mm;
        // Fails when the nodes differ by more than half a cell on average, x and y together. Four
        // nodes in one master with a sum of 2 give 4 / 2 = 2.0 and pass; a sum of 3 gives 1.33 and
        // fails.
        if (sum > 0 && pairs / double(sum) < 2.0) return false;
      }
    }
    b = e + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Changes.

void CONTOUR::Reverse(int* map) {
  // Walks the nodes backwards and builds each new one from two old ones: the position from J, the
  // kind and controls from its follower F, because the segment from J to F ends at J when run
  // backwards. Move A, line B, line C becomes move C, line B, line A. The contours come out in
  // reverse order too.
  if (count == 0 || !data) return;
  const int M = masters;
  // Where each node sits and where its contour begins, from one walk: the
  // nodes are read from the last to the first, and an outline without a
  // node index needs none built for that.
  thread_local std::vector<uint32> offsets;
  thread_local std::vector<int> begins;
  // The buffers keep their contents between calls, so stale values may remain after resizing; the
  // walk below writes each entry before it is read.
  offsets.resize(size_t(count));
  begins.resize(size_t(count));
  int contours = 0;
  {
    uint32 at = 0;
    int begin = 0;
    for (int k = 0; k < count; ++k) {
      const NODE* node = reinterpret_cast<const NODE*>(data + at);
      if (node->Type() == nMOVE) {
        ++contours;
        if (k > 0) begin = k;
      }
      offsets[size_t(k)] = at;
      begins[size_t(k)] = begin;
      at += node->Size(M);
    }
  }
  auto nodeAt = [this](int k) { return reinterpret_cast<const NODE*>(data + offsets[size_t(k)]); };
  // Built aside so that this outline stays whole if memory runs out, and because later steps still
  // read the old nodes.
  CONTOUR out(M);
  // Room for every node and for a move node added to each contour, so the
  // nodes go in without the buffer growing node by node.
  out.Reserve(used + uint32(contours) * NODE::SizeOf(nMOVE, M));
  auto append = [&out](const NODE* node) {
    if (NODE* at = out.AppendBlankNode(node->header)) std::memcpy(at, node, node->Size(out.masters));
  };
  uint8 buf[kMaxNodeBytes];
  int64 moveAt = -1;    // byte offset in out of the reversed contour's move node
  int firstSource = 0;  // source node the reversed contour starts from
  int origMove = 0;     // the contour's move node before the reversal
  auto known = [](int t) { return t == nMOVE || t == nLINE || t == nCURVE || t == nOFF; };
  for (int j = count - 1; j >= 0; --j) {
    const NODE* J = nodeAt(j);
    const NODE* F = nodeAt(j == count - 1 ? 0 : j + 1);
    NODE* T = reinterpret_cast<NODE*>(buf);
    T->header = static_cast<uint16>(F->header & 0x8BFF);
    if (!known(F->Type())) T->header = J->header;  // undrawn kinds keep the node as it was
    if (F->Type() == nCURVE && T->Type() == nCURVE) {
      for (int m = 0; m < M; ++m) {
        // Run backwards, the curve meets its second control point first, so the two change places.
        T->Point(1, m, M) = F->Point(2, m, M);
        T->Point(2, m, M) = F->Point(1, m, M);
      }
    }
    // Alignment and selection belong to the point itself, not to the segment, so they come from J
    // along with the position.
    T->header = static_cast<uint16>((T->header & ~(nALIGNMENT | nSELECTED)) |
                                    (J->header & (nALIGNMENT | nSELECTED)));
    if (F->Type() == nMOVE) {
      // j is the last node of its contour: T becomes the new move node.
      origMove = begins[size_t(j)];
      // Kept as a byte offset, since a pointer into out would dangle if its buffer moved. The node
      // itself is appended further down, or replaced by the extra move node in the off-curve case.
      moveAt = out.used;
      firstSource = j;
    }
    const uint16 jSel = J->header & nSELECTED;
    bool drop = false;
    switch (J->Type()) {
      case nLINE:
      case nCURVE:
        // J lies on the outline, so it can't take over the off-curve kind of its follower; it ends
        // the run of off-curve points as a line node.
        if (T->Type() == nOFF) T->header = nLINE | jSel;
        break;
      case nOFF:
        if (T->Type() == nMOVE) {
          // The contour ends on an off-curve point: start the reversed one
          // at the original start point.
          const NODE* mv = nodeAt(origMove);
          uint8 mbuf[kMaxNodeBytes];
          NODE* Mv = reinterpret_cast<NODE*>(mbuf);
          Mv->header = nMOVE | (mv->header & nSELECTED);
          for (int m = 0; m < M; ++m) Mv->Point(0, m, M) = mv->Point(0, m, M);
          if (map) map[origMove] = out.count;
          moveAt = out.used;
          firstSource = origMove;
          append(Mv);
        }
        T->header = J->header;
        break;
      case nMOVE:
        // An off-curve run leads back to the original start. If the reversed contour already
        // begins at that point in every master, another node there would be a duplicate and is
        // dropped; otherwise a line node is needed to end the run.
        if (T->Type() == nOFF) {
          const NODE* fs = nodeAt(firstSource);
          bool same = fs->PointCount() > 0;
          for (int m = 0; same && m < M; ++m) {
            const SPOINT& a = J->Point(0, m, M);
            const SPOINT& s = fs->Point(0, m, M);
            same = a.x == s.x && a.y == s.y;
          }
          if (same) drop = true;
          else T->header = nLINE | jSel;
        }
        break;
      default:
        break;
    }
    if (!drop) {
      if (T->PointCount() > 0 && J->PointCount() > 0)
        for (int m = 0; m < M; ++m) T->Point(0, m, M) = J->Point(0, m, M);
      if (map) map[j] = out.count;
      append(T);
    }
    // Going backwards, the old move node is the last one of its contour to be met, so its open
    // flag is known just now and is written into the move node added earlier.
    if (J->Type() == nMOVE && moveAt >= 0 && moveAt < int64(out.used)) {
      // The contour is done: its move node keeps the contour's open flag.
      NODE* mv = reinterpret_cast<NODE*>(out.data + moveAt);
      mv->header = static_cast<uint16>((mv->header & ~nOPEN) | (J->header & nOPEN));
    }
  }
  // On failure the old nodes are kept and only the error is handed over.
  if (out.error) {
    error = out.error;
    return;
  }
  TakeData(&out);
}

// Moves nodes first to last, both included, in master m or in all masters if m is negative. A
// negative or too large last means the final node; if first lies past it, nothing happens.
void CONTOUR::Shift(int m, const SPOINT* delta, int first, int last) {
  if (!delta || count == 0 || m >= masters) return;
  if (first < 0) first = 0;
  if (last < 0 || last >= count) last = count - 1;
  for (int i = first; i <= last; ++i) {
    NODE* node = GetNode(i);
    for (int j = 0; j < node->PointCount(); ++j)
      for (int k = 0; k < masters; ++k) {
        if (m >= 0 && k != m) continue;
        SPOINT& p = node->Point(j, k, masters);
        // The sum is made in int and cut back to 16 bits, so it wraps instead of saturating: 32767
        // + 1 becomes -32768.
        p.x = static_cast<int16>(uint16(p.x + delta->x));
        p.y = static_cast<int16>(uint16(p.y + delta->y));
      }
  }
}

void CONTOUR::ScaleNodes(int m, double f, int first, int last) {
  // Node range and master are read as in Shift. The scaling is about the coordinate origin, so
  // nodes away from it move as well as change their distances.
  if (count == 0 || m >= masters) return;
  if (first < 0) first = 0;
  if (last < 0 || last >= count) last = count - 1;
  for (int i = first; i <= last; ++i) {
    NODE* node = GetNode(i);
    for (int j = 0; j < node->PointCount(); ++j)
      for (int k = 0; k < masters; ++k) {
        if (m >= 0 && k != m) continue;
        SPOINT& p = node->Point(j, k, masters);
        p.x = RoundShort(p.x * f);
        p.y = RoundShort(p.y * f);
      }
  }
}

void CONTOUR::ExpandMaster(int m) {
  if (m < 0 || m >= masters) return;
  uint8* p = data;
  for (int i = 0; i < count; ++i) {
    NODE* node = reinterpret_cast<NODE*>(p);
    // Control points are copied along with end points, so afterwards all masters hold the same
    // shape. Node sizes don't change, which lets the walk go on in place.
    for (int j = 0; j < node->PointCount(); ++j)
      for (int k = 0; k < masters; ++k) node->Point(j, k, masters) = node->Point(j, m, masters);
    p += node->Size(masters);
  }
}

// Recomputes the flags of the whole outline from the geometry of master m alone. For each joint it
// compares the direction arriving at the node with the one leaving it.
void CONTOUR::UpdateAlignment(int m) {
  if (m < 0 || m >= masters || count <= 0 || !data) return;
  const int M = masters;
  // The walks need no node index (opening a font calls this for every glyph
  // it reads). One walk clears the flags. Every joint that gets a flag has a curve on
  // one side: an outline of lines and off-curve points is then done.
  bool curves = false;
  uint8* p = data;
  for (int i = 0; i < count; ++i) {
    NODE* node = reinterpret_cast<NODE*>(p);
    node->header &= static_cast<uint16>(~nALIGNMENT);
    curves |= node->Type() == nCURVE;
    p += node->Size(M);
  }
  if (!curves) return;
  // A second gives every node's address.
  thread_local std::vector<NODE*> nodes;
  // The addresses hold for the rest of the function because the code below changes header flags
  // and no sizes. Entries left from an earlier call are overwritten.
  nodes.resize(size_t(count));
  p = data;
  for (int i = 0; i < count; ++i) {
    nodes[size_t(i)] = reinterpret_cast<NODE*>(p);
    p += reinterpret_cast<NODE*>(p)->Size(M);
  }
  auto nodeAt = [&](int k) { return nodes[size_t(k)]; };
  for (int b = 0; b < count;) {
    int e = b + 1;
    while (e < count && nodeAt(e)->Type() != nMOVE) ++e;
    --e;
    NODE* move = nodeAt(b);
    // Without a leading move there is no start point to close on, so such a run of nodes keeps its
    // cleared flags.
    if (move->Type() != nMOVE || move->PointCount() == 0) {
      b = e + 1;
      continue;
    }
    const bool open = (move->header & nOPEN) != 0;
    const SPOINT start = move->Point(0, m, M);
    for (int k = b + 1; k <= e; ++k) {
      NODE* node = nodeAt(k);
      const NODE* prev = nodeAt(k - 1);
      if (prev->PointCount() == 0) continue;
      const SPOINT end = node->Point(0, m, M);
      if (k < e) {
        const NODE* next = nodeAt(k + 1);
        if (node->Type() == nLINE && next->Type() == nCURVE) {
          SPOINT a = Diff(end, prev->Point(0, m, M)), bb = Diff(next->Point(1, m, M), end);
          // Requiring a squared length above 1 shuts out zero vectors and single-unit steps along
          // an axis, whose direction says little; (1,1) has 2 and counts.
          if (Collinear(a, bb) && Len2(a) > 1 && Len2(bb) > 1) node->header |= nSMOOTH;
        } else if (node->Type() == nCURVE && next->Type() == nLINE) {
          SPOINT a = Diff(end, node->Point(2, m, M)), bb = Diff(next->Point(0, m, M), end);
          if (Collinear(a, bb) && Len2(a) > 1 && Len2(bb) > 1) node->header |= nSMOOTH;
        } else if (node->Type() == nCURVE && next->Type() == nCURVE) {
          SPOINT a = Diff(end, node->Point(2, m, M)), bb = Diff(next->Point(1, m, M), end);
          if (Collinear(a, bb)) {
            // Between two curves a horizontal or vertical tangent is marked nFIXED rather than
            // nSMOOTH: (0,20) into (0,15) is fixed, (10,10) into (20,20) smooth.
            if (AxisAligned(a)) node->header |= nFIXED;
            else if (Len2(a) > 1 && Len2(bb) > 1) node->header |= nSMOOTH;
          }
        }
      } else if (!open && node->Type() == nCURVE) {
        // The last node of a closed contour meets the closing segment, or,
        // when it ends on the start point, the contour's first segment.
        SPOINT a = Diff(end, node->Point(2, m, M));
        const NODE* first = e > b ? nodeAt(b + 1) : nullptr;
        const bool onStart = end.x == start.x && end.y == start.y;
        if (onStart && first && first->Type() == nCURVE) {
          SPOINT bb = Diff(first->Point(1, m, M), start);
          if (Len2(a) >= 2 && Collinear(a, bb)) {
            uint16 bits = AxisAligned(a) ? nFIXED : nSMOOTH;
            node->header |= bits;
            // The last node and the move node share one point here, so both carry the joint's
            // flags.
            move->header |= bits;
          }
        } else {
          // With the end on the start point there is no closing line: the
          // joint is with the first segment, a line here.
          SPOINT bb = onStart && first ? Diff(first->Point(0, m, M), start) : Diff(start, end);
          if (Len2(a) >= 2 && Collinear(a, bb) && Len2(bb) > 0) node->header |= nSMOOTH;
        }
      }
    }
    // The joint at the start point between the closing line and a first curve. When the last node
    // lies on the start there is no such line, and that joint was handled in the loop above.
    if (!open && e > b) {
      const NODE* first = nodeAt(b + 1);
      const NODE* last = nodeAt(e);
      const SPOINT lastEnd = last->Point(0, m, M);
      if (first->Type() == nCURVE && (lastEnd.x != start.x || lastEnd.y != start.y)) {
        SPOINT a = Diff(start, lastEnd), bb = Diff(first->Point(1, m, M), start);
        if (Len2(a) > 1 && Len2(bb) > 1 && Collinear(a, bb)) move->header |= nSMOOTH;
      }
    }
    b = e + 1;
  }
}

// The one-node counterpart of UpdateAlignment. Returns true if the node's own alignment bits
// changed, so a caller can tell whether anything needs refreshing.
bool CONTOUR::UpdateNodeAlignment(int m, int n) {
  if (m < 0 || m >= masters || n < 0 || n >= count) return false;
  const int M = masters;
  const int b = GetContourBegin(n), e = GetContourEnd(n);
  NODE* node = GetNode(n);
  NODE* move = GetNode(b);
  const uint16 before = node->header & nALIGNMENT;
  if (move->Type() != nMOVE || node->PointCount() == 0) return false;
  const bool open = (move->header & nOPEN) != 0;
  // The ends of an open contour join nothing, so any flag there is cleared.
  if (open && (n == b || n == e)) {
    node->header &= static_cast<uint16>(~nALIGNMENT);
    return before != 0;
  }
  // Neighbours wrap around within the contour: the move node follows the last node, and the last
  // node precedes the move.
  const NODE* prev = GetNode(n == b ? e : n - 1);
  const NODE* next = GetNode(n == e ? b : n + 1);
  const SPOINT end = node->Point(0, m, M);
  const SPOINT start = move->Point(0, m, M);
  SPOINT a = node->Type() == nCURVE ? Diff(end, node->Point(2, m, M))
                                    : Diff(end, prev->Point(0, m, M));
  SPOINT bb;
  bool withMove = false;
  if (node->Type() == nCURVE) {
    // The last curve closes exactly on the start, so the move node adds no segment of its own; the
    // joint is with the node after it, and the move node gets the same bits.
    if (n == e && end.x == start.x && end.y == start.y) {
      const NODE* after = GetNode(b + 1 <= e ? b + 1 : b);
      bb = after->Type() == nCURVE ? Diff(after->Point(1, m, M), end) : Diff(after->Point(0, m, M), end);
      withMove = true;
    } else {
      bb = next->Type() == nCURVE ? Diff(next->Point(1, m, M), end) : Diff(next->Point(0, m, M), end);
    }
  } else if (node->Type() == nLINE || node->Type() == nMOVE) {
    const NODE* seg = node->Type() == nMOVE ? GetNode(b + 1 <= e ? b + 1 : b) : next;
    // A joint without a curve on its outgoing side is left untouched here, with its flags as they
    // were.
    if (seg->Type() != nCURVE) return false;
    bb = Diff(seg->Point(1, m, M), end);
  } else {
    return false;
  }
  uint16 bits = (Collinear(a, bb) && Len2(a) > 1 && Len2(bb) > 1) ? nSMOOTH : 0;
  node->header = static_cast<uint16>((node->header & ~nALIGNMENT) | bits);
  if (withMove && n != b)
    move->header = static_cast<uint16>((move->header & ~nALIGNMENT) | bits);
  return (node->header & nALIGNMENT) != before;
}

// Flat means that in every master both controls sit exactly on the curve's ends. A curve whose
// controls lie elsewhere along the straight line stays a curve. Node 0 has no predecessor to start
// from and is refused.
bool CONTOUR::CurveToLineIfFlat(int n) {
  if (n <= 0 || n >= count) return false;
  NODE* node = GetNode(n);
  if (node->Type() != nCURVE) return false;
  const NODE* prev = GetNode(n - 1);
  if (prev->PointCount() == 0) return false;
  const int M = masters;
  for (int m = 0; m < M; ++m) {
    const SPOINT &c1 = node->Point(1, m, M), &c2 = node->Point(2, m, M);
    const SPOINT &s = prev->Point(0, m, M), &e = node->Point(0, m, M);
    if (c1.x != s.x || c1.y != s.y || c2.x != e.x || c2.y != e.y) return false;
  }
  // Point 0 of every master comes first: dropping the control points is
  // cutting the node's tail.
  const uint32 off = OffsetOf(*this, node);
  const uint32 keep = NODE::SizeOf(nLINE, M);
  // Measured before the header changes, because the size follows from the type. With one master a
  // curve of 14 bytes shrinks to 6, so 8 are cut and later index entries drop by 4.
  const uint32 cut = node->Size(M) - keep;
  // Selection survives; the alignment bits go, as they described the joint of a curve.
  node->header = static_cast<uint16>(nLINE | (node->header & nSELECTED));
  std::memmove(data + off + keep, data + off + keep + cut, used - off - keep - cut);
  used -= cut;
  if (indexed)
    for (int i = n + 1; i < index->count; ++i) index->items[i] -= static_cast<int32>(cut / 2);
  return true;
}

// Does the whole outline in one pass into a new buffer, so the tail is not moved once for each
// converted curve.
void CONTOUR::CurvesToLinesIfFlat() {
  if (count == 0) return;
  const int M = masters;
  CONTOUR out(M);
  // The present size is enough, since nodes are either copied as they are or become shorter.
  out.ReserveTo(used);
  uint8 buf[kMaxNodeBytes];
  bool changed = false;
  const NODE* prev = nullptr;
  const uint8* p = data;
  for (int i = 0; i < count; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(p);
    bool flat = node->Type() == nCURVE && prev && prev->PointCount() > 0;
    for (int m = 0; flat && m < M; ++m) {
      const SPOINT &c1 = node->Point(1, m, M), &c2 = node->Point(2, m, M);
      const SPOINT &s = prev->Point(0, m, M), &e = node->Point(0, m, M);
      flat = c1.x == s.x && c1.y == s.y && c2.x == e.x && c2.y == e.y;
    }
    if (flat) {
      NODE* line = reinterpret_cast<NODE*>(buf);
      line->header = nLINE;
      for (int m = 0; m < M; ++m) line->Point(0, m, M) = node->Point(0, m, M);
      out.AppendNodeRecord(line);
      changed = true;
    } else {
      out.AppendNodeRecord(node);
    }
    // prev stays on the old node, whose end point is the same whether or not it was converted.
    prev = node;
    p += node->Size(M);
  }
  // Nothing was flat, so the outline keeps its buffer and index.
  if (!changed) return;
  if (out.error) {
    error = out.error;
    return;
  }
  TakeData(&out);
}

bool CONTOUR::RemoveSmallContours(int m, int size) {
  if (m < 0 || m >= masters) return false;
  const int M = masters;
  bool removed = false;
  for (int b = 0; b < count;) {
    const int e = GetContourEnd(b);
    const NODE* move = GetNode(b);
    if (move->PointCount() == 0) {
      b = e + 1;
      continue;
    }
    SPOINT s = move->Point(0, m, M);
    // The box starts from the move point and takes in control points too, so a contour counts by
    // its control polygon.
    int16 xmin = s.x, xmax = s.x, ymin = s.y, ymax = s.y;
    for (int k = b + 1; k <= e; ++k) {
      const NODE* node = GetNode(k);
      for (int j = 0; j < node->PointCount(); ++j) {
        const SPOINT& p = node->Point(j, m, M);
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
      }
    }
    const int16 w = static_cast<int16>(uint16(xmax - xmin));
    const int16 h = static_cast<int16>(uint16(ymax - ymin));
    // Both sides must be strictly below the limit: with size 10, a 9 by 9 contour goes and a 9 by
    // 10 one stays.
    if (w < size && h < size) {
      RemoveNodeRecords(b, e - b + 1);
      removed = true;
      continue;  // the next contour now starts at b
    }
    b = e + 1;
  }
  return removed;
}

// Returns a new outline owned by the caller, empty if no contour is open. Nodes are copied as
// whole records, flags included; a failed append shows in the result's error.
std::unique_ptr<CONTOUR> CONTOUR::CopyOpenContours() const {
  auto out = std::make_unique<CONTOUR>(masters);
  for (int b = 0; b < count;) {
    const int e = GetContourEnd(b);
    const NODE* move = GetNode(b);
    if (move->Type() == nMOVE && (move->header & nOPEN)) out->AppendNodeRecords(this, b, e - b + 1);
    b = e + 1;
  }
  return out;
}
