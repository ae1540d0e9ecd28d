// CONTOUR: buffer, node index, whole-outline copies and the outline walker.
#include "model/contour.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/contour_heap.h"
#include "model/iterator.h"
#include "model/slab.h"
#include "model/weightvector.h"

#ifndef KORVANE_SLAB_RECORDS_ON_HEAP
#include <sys/mman.h>

#include <atomic>
#include <mutex>
#endif

// ---------------------------------------------------------------------------
// The buffers' heap.

namespace contour_heap {

#ifdef KORVANE_SLAB_RECORDS_ON_HEAP

uint8* Allocate(uint32 n) { return static_cast<uint8*>(std::malloc(n > 0 ? n : 1)); }
uint8* Resize(uint8* p, uint32 n) { return static_cast<uint8*>(std::realloc(p, n > 0 ? n : 1)); }
void Free(uint8* p) { std::free(p); }
size_t Blocks() { return 0; }
BULK::BULK() = default;
BULK::~BULK() = default;

#else

namespace {

// The head before every buffer's bytes: where it came from and, for one of
// a block, the bytes it may use. Sixteen bytes, so that the bytes keep the
// C heap's alignment.
struct HEAD {
  uint32 from;
  uint32 room;
  uint64 unused;
};
constexpr uint32 kHead = sizeof(HEAD);
static_assert(kHead == 16, "the head keeps the bytes 16-byte aligned");
constexpr uint32 kFromHeap = 0x50414548u;
constexpr uint32 kFromBlock = 0x4B434C42u;

// A block: 2 MB aligned to its size (a buffer finds its block from its own
// address), its head in the first bytes, then sixteen pieces.
constexpr size_t kBlockSize = size_t(2) << 20;
constexpr size_t kBlockHead = 64;
constexpr uint32 kPieces = 16;
constexpr uint32 kPieceSize = uint32((kBlockSize - kBlockHead) / kPieces) / 16 * 16;
// Larger buffers always come from the C heap.
constexpr uint32 kLargest = kPieceSize / 4;
// A piece holds at most this many buffers.
constexpr int64 kPerPiece = kPieceSize / 16;

constexpr uint32 RoundUp16(uint64 n) { return uint32((n + 15) / 16 * 16); }

// The head of a block. Holds: every buffer cut from it and not yet freed,
// one while buffers are still cut from it; a thread's piece holds
// kPerPiece from when it is taken, giving back those it did not use when it
// is done, so that the count never falls to zero while a piece is in use.
struct BLOCKHEAD {
  std::atomic<int64> holds;
};

std::atomic<size_t> g_blocks{0};

uint8* BlockOf(const void* p) {
  return reinterpret_cast<uint8*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kBlockSize - 1));
}

// n holds fewer on the block; the last gives it back to the system.
void Release(uint8* block, int64 n) {
  if (n <= 0) return;
  auto* h = reinterpret_cast<BLOCKHEAD*>(block);
  if (h->holds.fetch_sub(n, std::memory_order_acq_rel) == n) {
    h->~BLOCKHEAD();
    munmap(block, kBlockSize);
    g_blocks.fetch_sub(1, std::memory_order_relaxed);
  }
}

// kBlockSize bytes of anonymous memory aligned to their size, or null.
uint8* MapBlock(bool largePages) {
  void* at = mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(at);
  const uintptr_t aligned = (start + kBlockSize - 1) & ~uintptr_t(kBlockSize - 1);
  if (aligned > start) munmap(at, aligned - start);
  if (aligned + kBlockSize < start + 2 * kBlockSize)
    munmap(reinterpret_cast<void*>(aligned + kBlockSize), start + 2 * kBlockSize - (aligned + kBlockSize));
  // Only a hint: without large pages the block works as any other.
  if (largePages) madvise(reinterpret_cast<void*>(aligned), kBlockSize, MADV_HUGEPAGE);
  return reinterpret_cast<uint8*>(aligned);
}

// The block pieces are cut from, shared by every thread.
struct CUTTER {
  std::mutex lock;
  uint8* block = nullptr;  // null: none yet, or every BULK ended
  uint32 pieces = 0;       // pieces cut from it
  int32 bulks = 0;         // threads inside a BULK
  size_t mapped = 0;       // blocks mapped so far: the first takes no large pages
};
CUTTER& Cutter() {
  static CUTTER* cutter = new CUTTER;  // never destroyed
  return *cutter;
}

// A thread's piece, filled from its start.
struct PIECE {
  uint8* next = nullptr;  // its next free byte; null: no piece
  uint8* end = nullptr;
  HEAD* last = nullptr;   // the last buffer cut, which may still shrink or grow in place
  int64 cut = 0;          // buffers cut from it
  int32 depth = 0;        // BULK scopes alive on the thread
};
thread_local PIECE t_piece;

// The thread's piece is done: the holds it did not use go back.
void EndPiece(PIECE& t) {
  if (t.next) Release(BlockOf(t.next - 1), kPerPiece - t.cut);
  t.next = t.end = nullptr;
  t.last = nullptr;
  t.cut = 0;
}

// A new piece for the thread; false without memory.
bool NewPiece(PIECE& t) {
  CUTTER& c = Cutter();
  uint8* piece;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    if (!c.block || c.pieces == kPieces) {
      uint8* b = MapBlock(c.mapped > 0);
      if (!b) return false;
      ++c.mapped;
      g_blocks.fetch_add(1, std::memory_order_relaxed);
      new (b) BLOCKHEAD{{1}};
      if (c.block) Release(c.block, 1);
      c.block = b;
      c.pieces = 0;
    }
    piece = c.block + kBlockHead + size_t(c.pieces++) * kPieceSize;
    reinterpret_cast<BLOCKHEAD*>(c.block)->holds.fetch_add(kPerPiece, std::memory_order_relaxed);
  }
  EndPiece(t);
  t.next = piece;
  t.end = piece + kPieceSize;
  return true;
}

uint8* FromHeap(uint32 n) {
  auto* h = static_cast<HEAD*>(std::malloc(size_t(n) + kHead));
  if (!h) return nullptr;
  h->from = kFromHeap;
  h->room = 0;
  return reinterpret_cast<uint8*>(h) + kHead;
}

HEAD* HeadOf(uint8* p) { return reinterpret_cast<HEAD*>(p - kHead); }

}  // namespace

size_t Blocks() { return g_blocks.load(); }

BULK::BULK() {
  if (t_piece.depth++ > 0) return;
  CUTTER& c = Cutter();
  std::lock_guard<std::mutex> hold(c.lock);
  ++c.bulks;
}

BULK::~BULK() {
  if (--t_piece.depth > 0) return;
  EndPiece(t_piece);
  CUTTER& c = Cutter();
  std::lock_guard<std::mutex> hold(c.lock);
  // With no thread left reading, the block being cut goes back once its
  // buffers are freed.
  if (--c.bulks == 0 && c.block) {
    Release(c.block, 1);
    c.block = nullptr;
  }
}

uint8* Allocate(uint32 n) {
  PIECE& t = t_piece;
  if (t.depth == 0 || n > kLargest) return FromHeap(n);
  const uint32 total = RoundUp16(uint64(n) + kHead);
  if ((!t.next || uint64(t.end - t.next) < total) && !NewPiece(t)) return FromHeap(n);
  auto* h = reinterpret_cast<HEAD*>(t.next);
  h->from = kFromBlock;
  h->room = total - kHead;
  t.next += total;
  t.last = h;
  ++t.cut;
  return reinterpret_cast<uint8*>(h) + kHead;
}

uint8* Resize(uint8* p, uint32 n) {
  if (!p) return Allocate(n);
  HEAD* h = HeadOf(p);
  if (h->from == kFromHeap) {
    void* grown = std::realloc(h, size_t(n) + kHead);
    return grown ? static_cast<uint8*>(grown) + kHead : nullptr;
  }
  PIECE& t = t_piece;
  // The thread's last buffer shrinks or grows where it is, within its piece.
  if (h == t.last && n <= kLargest) {
    const uint32 total = RoundUp16(uint64(n) + kHead);
    uint8* start = reinterpret_cast<uint8*>(h);
    if (uint64(t.end - start) >= total) {
      t.next = start + total;
      h->room = total - kHead;
      return p;
    }
  }
  if (n <= h->room) return p;  // shrinking, or growing within its room
  // Growing past its room: the buffer moves.
  uint8* moved = Allocate(n);
  if (!moved) return nullptr;
  std::memcpy(moved, p, h->room);
  Free(p);
  return moved;
}

void Free(uint8* p) {
  if (!p) return;
  HEAD* h = HeadOf(p);
  if (h->from == kFromHeap) {
    std::free(h);
    return;
  }
  PIECE& t = t_piece;
  if (h == t.last) {
    // The thread's last buffer: its bytes are cut again.
    t.next = reinterpret_cast<uint8*>(h);
    t.last = nullptr;
    --t.cut;
    return;
  }
  Release(BlockOf(h), 1);
}

#endif

}  // namespace contour_heap

namespace {

// The node buffer never grows past this; a larger request fails as out of
// memory (error 3) instead of overflowing the 32-bit sizes.
constexpr uint32 kMaxBufferBytes = 0x7FFFFFF0u;

bool ValidMasters(int m) { return m == 1 || m == 2 || m == 4 || m == 8 || m == 16; }

}  // namespace

CONTOUR::CONTOUR(int m) { Init(m); }

CONTOUR::CONTOUR(const CONTOUR& source, int m, const WEIGHTVECTOR* wv) {
  Init(1);
  const int sm = source.masters;
  const bool blend = m < 0 && wv && wv->count >= 1 && wv->count <= 16;
  if (!source.data || source.used == 0) return;
  // Headers stay, the points shrink to one master.
  const uint32 headers = 2u * static_cast<uint32>(source.count);
  Reserve(source.used > headers ? (source.used - headers) / static_cast<uint32>(sm) + headers
                                : source.used);
  if (error) return;
  uint8 buf[kMaxNodeBytes];
  const uint8* p = source.data;
  const uint8* end = source.data + source.used;
  for (int i = 0; i < source.count && p < end; ++i) {
    const NODE* src = reinterpret_cast<const NODE*>(p);
    NODE* dst = reinterpret_cast<NODE*>(buf);
    dst->header = src->header;
    for (int j = 0; j < src->PointCount(); ++j) {
      SPOINT out;
      if (m >= 0 && m < sm) {
        out = src->Point(j, m, sm);
      } else if (blend) {
        // Blend over the outline's own masters only; weights past them
        // meet zero points.
        SPOINT per[16];
        for (int k = 0; k < sm && k < 16; ++k) per[k] = src->Point(j, k, sm);
        wv->Blend(&out, per);
      }
      dst->Points()[j] = out;
    }
    if (!AppendNodeRecord(dst)) return;
    p += src->Size(sm);
  }
}

CONTOUR::~CONTOUR() { contour_heap::DropBuffer(buffer_); }

void CONTOUR::Init(int m) {
  // Re-initialising an outline releases what it holds.
  if (!ValidMasters(m)) m = m < 1 ? 1 : (m > 16 ? 16 : m);
  error = 0;
  index.reset();  // made by the first BuildNodeIndex
  masters = m;
  indexed = 0;
  count = 0;
  used = 0;
  capacity = 0;
  data = nullptr;
  contour_heap::DropBuffer(buffer_);
  step = 32u * static_cast<uint32>(m) + 8u;
}

void CONTOUR::AssignFrom(const CONTOUR* source) {
  if (source) Assign(*source);
}

void CONTOUR::Assign(const CONTOUR& source) {
  if (&source == this) return;
  Clear();
  masters = source.masters;
  if (source.used == 0 || !source.data) return;
  Reserve(source.used);
  if (!data || capacity < source.used) {
    error = kContourMemory;
    return;
  }
  count = source.count;
  used = source.used;
  std::memcpy(data, source.data, used);
}

void CONTOUR::AssignMaster(const CONTOUR* source, int m) {
  if (!source || source == this) return;
  if (source->masters == masters) {
    AssignFrom(source);
    return;
  }
  Clear();
  uint8 buf[kMaxNodeBytes];
  const int sm = source->masters;
  const uint8* p = source->data;
  const uint8* end = source->data ? source->data + source->used : nullptr;
  for (int i = 0; i < source->count && p < end; ++i) {
    const NODE* src = reinterpret_cast<const NODE*>(p);
    NODE* dst = reinterpret_cast<NODE*>(buf);
    dst->header = src->header;
    for (int j = 0; j < src->PointCount(); ++j) {
      SPOINT pt = (m >= 0 && m < sm) ? src->Point(j, m, sm) : SPOINT();
      for (int k = 0; k < masters; ++k) dst->Point(j, k, masters) = pt;
    }
    if (!AppendNodeRecord(dst)) return;
    p += src->Size(sm);
  }
}

void CONTOUR::Clear() {
  DropNodeIndex();
  data = nullptr;
  contour_heap::DropBuffer(buffer_);
  used = capacity = 0;
  count = 0;
}

int CONTOUR::Reserve(uint32 n) {
  if (n <= capacity - used) return 0;
  uint32 grow = n > step ? n : step;
  if (grow > kMaxBufferBytes - capacity) {
    error = kContourMemory;
    return 0;
  }
  uint32 newCap = capacity + grow;
  if (!data) {
    contour_heap::SetBuffer(buffer_, contour_heap::Allocate(newCap));
    if (!buffer_) {
      error = kContourMemory;
      return 0;
    }
    data = buffer_.get();
    capacity = newCap;
    return 0;
  }
  if (owns()) {
    uint8* grown = contour_heap::Resize(buffer_.get(), newCap);
    if (!grown) {
      error = kContourMemory;
      return 0;
    }
    (void)buffer_.release();  // Resize has taken it over
    buffer_.reset(grown);
  } else {
    // A buffer that is not ours is never resized in place.
    uint8* block = contour_heap::Allocate(newCap);
    if (!block) {
      error = kContourMemory;
      return 0;
    }
    std::memcpy(block, data, used);
    contour_heap::SetBuffer(buffer_, block);
  }
  data = buffer_.get();
  capacity = newCap;
  return 1;
}

void CONTOUR::ReserveTo(uint32 total) {
  if (total > used) Reserve(total - used);
}

void CONTOUR::Compact(bool toStep) {
  if (used == 0 || count == 0 || !data) {
    DropNodeIndex();
    data = nullptr;
    contour_heap::DropBuffer(buffer_);
    capacity = used = 0;
    count = 0;
    return;
  }
  if (!owns()) return;
  uint32 newCap = capacity;
  if (toStep) {
    if (capacity - used > step) newCap = (used + step - 1) / step * step;
  } else if (capacity > used) {
    newCap = used;
  }
  if (newCap == capacity) return;
  uint8* fitted = contour_heap::Resize(buffer_.get(), newCap);
  if (!fitted) return;  // keeping the larger block is harmless
  (void)buffer_.release();  // Resize has taken it over
  buffer_.reset(fitted);
  data = buffer_.get();
  capacity = newCap;
}

uint8* CONTOUR::ReserveAppend(uint32 bytes) {
  if (error) return nullptr;
  Reserve(bytes);
  if (error || capacity - used < bytes) return nullptr;
  DropNodeIndex();
  return data + used;
}

NODE* CONTOUR::AppendRoom(uint32 size) {
  if (error) return nullptr;
  if (capacity - used < size) {
    Reserve(size);
    if (error || capacity - used < size) return nullptr;
  }
  NODE* at = reinterpret_cast<NODE*>(data + used);
  if (indexed) {
    int32 off = static_cast<int32>(used / 2);
    try {
      index->Append(&off, 1);
    } catch (const std::bad_alloc&) {
      DropNodeIndex();
    }
  }
  ++count;
  used += size;
  return at;
}

NODE* CONTOUR::AppendNodeRecord(const NODE* node) {
  if (!node) return nullptr;
  if (error) return nullptr;
  uint32 size = NODE::SizeOf(node->header, masters);
  // A source inside this buffer is copied out first: growth can move it.
  const uint8* src = reinterpret_cast<const uint8*>(node);
  uint8 copy[kMaxNodeBytes];
  const auto address = reinterpret_cast<std::uintptr_t>(src);
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  if (data && address >= begin && address < begin + capacity) {
    std::memcpy(copy, node, size);
    src = copy;
  }
  NODE* at = AppendRoom(size);
  if (at) std::memcpy(at, src, size);
  return at;
}

int CONTOUR::BuildNodeIndex() {
  if (count == 0 || !data) return 0;
  if (!index) index = std::make_unique<EXARRAY<int32>>(1);
  try {
    // The block of an earlier index is reused.
    index->count = 0;
    index->Extend(count - 1);
    int32* out = index->items;
    const uint8* p = data;
    for (int i = 0; i < count; ++i) {
      out[i] = static_cast<int32>((p - data) / 2);
      p += reinterpret_cast<const NODE*>(p)->Size(masters);
    }
    index->count = count;
  } catch (const std::bad_alloc&) {
    index->Clear();
    indexed = 0;
    return 0;
  }
  indexed = 1;
  return count;
}

void CONTOUR::DropNodeIndex() {
  // The block stays for the next index: edits drop and rebuild it often.
  if (index) index->count = 0;
  indexed = 0;
}

NODE* CONTOUR::LookUpNode(int n) {
  if (!data) return nullptr;
  if (n <= 0) return reinterpret_cast<NODE*>(data);
  if (n >= count) return nullptr;
  if (!indexed) BuildNodeIndex();
  if (indexed) return reinterpret_cast<NODE*>(data + 2 * static_cast<size_t>(index->items[n]));
  // No memory for an index: walk.
  uint8* p = data;
  for (int i = 0; i < n; ++i) p += reinterpret_cast<NODE*>(p)->Size(masters);
  return reinterpret_cast<NODE*>(p);
}

const NODE* CONTOUR::FindNode(int n) const {
  if (!data || n < 0 || n >= count) return nullptr;
  if (indexed) return reinterpret_cast<const NODE*>(data + 2 * static_cast<size_t>(index->items[n]));
  const uint8* p = data;
  for (int i = 0; i < n; ++i) p += reinterpret_cast<const NODE*>(p)->Size(masters);
  return reinterpret_cast<const NODE*>(p);
}

int CONTOUR::GetContoursNumber() const {
  int n = 0;
  const uint8* p = data;
  for (int i = 0; i < count; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(p);
    if (node->Type() == nMOVE) ++n;
    p += node->Size(masters);
  }
  return n;
}

void CONTOUR::RebuildIndexIfValid(bool wasIndexed) {
  if (!wasIndexed) return;
  DropNodeIndex();
  BuildNodeIndex();
}

// ---------------------------------------------------------------------------
// The walker.

int CONTOUR::Iterate(CONTOUR_ITERATOR* it, int m, int start, int flags) const {
  if (!it) return start > 0 ? start : 0;
  // A master the outline does not have is read as master 0.
  if (m < 0 || m >= masters) m = 0;
  const int M = masters;
  const int b = start > 0 ? start : 0;

  auto pointOf = [&](const NODE* n) {
    const SPOINT& s = n->Point(0, m, M);
    return IPOINT(s.x, s.y);
  };

  IPOINT prev;          // end point of the previous node
  IPOINT contourStart;  // point of the current contour's move node
  const NODE* moveNode = nullptr;
  const NODE* prevNode = nullptr;
  bool pending = false;  // a quadratic segment waits for its end
  IPOINT q0, q1;         // its start (doubled) and its control point (font units)
  // A contour begun by MoveTo and not yet ended. A partial walk continues
  // the caller's contour, which the first move node met ends.
  bool begun = start > 0;

  if (start == 0) it->Begin();
  if (start > 0) {
    if (start > count) return start;
    prevNode = GetNode(start - 1);
    prev = pointOf(prevNode);
    // The contour the walk starts in.
    for (int k = start - 1; k >= 0; --k) {
      const NODE* n = GetNode(k);
      if (n->Type() == nMOVE) {
        moveNode = n;
        contourStart = pointOf(n);
        break;
      }
    }
  }

  auto closePending = [&](const NODE* last) {
    if (!pending) return;
    SHORTSPLINE s(q0, IPOINT(2 * q1.x, 2 * q1.y),
                  IPOINT(2 * contourStart.x, 2 * contourStart.y));
    it->segStart = last;
    it->segEnd = moveNode;
    it->SplineTo(&s, 0);
    pending = false;
  };

  const uint8* p = b < count ? reinterpret_cast<const uint8*>(GetNode(b)) : nullptr;
  const uint8* end = data ? data + used : nullptr;
  for (int i = b; i < count && p && p < end; ++i) {
    const NODE* node = reinterpret_cast<const NODE*>(p);
    const int type = node->Type();
    if (node->PointCount() == 0) {  // nothing to read, nothing to draw
      prevNode = node;
      p += node->Size(M);
      continue;
    }
    IPOINT cur = pointOf(node);
    switch (type) {
      case nMOVE: {
        closePending(prevNode);
        if (begun) {
          it->segStart = prevNode;
          it->segEnd = moveNode;
          it->EndContour();
          begun = false;
        }
        const bool open = (node->header & nOPEN) != 0;
        moveNode = node;
        contourStart = cur;
        if (((flags & kIterateSkipOpen) && open) || ((flags & kIterateSkipClosed) && !open)) {
          // Skip the whole contour: nothing is called for its nodes.
          const NODE* last = node;
          const uint8* q = p + node->Size(M);
          while (i + 1 < count && q < end &&
                 reinterpret_cast<const NODE*>(q)->Type() != nMOVE) {
            last = reinterpret_cast<const NODE*>(q);
            q += last->Size(M);
            ++i;
          }
          prevNode = last;
          prev = last->PointCount() ? pointOf(last) : cur;
          p = q;
          continue;
        }
        it->MoveTo(&cur, node->header & nOPEN);
        begun = true;
        break;
      }
      case nLINE:
        it->segStart = prevNode;
        it->segEnd = node;
        if (pending) {
          SHORTSPLINE s(q0, IPOINT(2 * q1.x, 2 * q1.y), IPOINT(2 * cur.x, 2 * cur.y));
          it->SplineTo(&s, 1);
          pending = false;
        } else {
          it->LineTo(&cur);
        }
        break;
      case nCURVE: {
        const SPOINT& c1 = node->Point(1, m, M);
        const SPOINT& c2 = node->Point(2, m, M);
        CURVE c(prev, IPOINT(c1.x, c1.y), IPOINT(c2.x, c2.y), cur);
        it->segStart = prevNode;
        it->segEnd = node;
        it->CurveTo(&c);
        break;
      }
      case nOFF:
        if (pending) {
          IPOINT mid(q1.x + cur.x, q1.y + cur.y);  // twice the implied point
          SHORTSPLINE s(q0, IPOINT(2 * q1.x, 2 * q1.y), mid);
          it->segStart = prevNode;
          it->segEnd = node;
          it->SplineTo(&s, 0);
          q0 = mid;
        } else {
          q0 = IPOINT(2 * prev.x, 2 * prev.y);
          pending = true;
        }
        q1 = cur;
        break;
      default:
        break;
    }
    prev = cur;
    prevNode = node;
    p += node->Size(M);
  }

  if (start > 0) return start;
  closePending(prevNode);
  if (begun) {
    it->segStart = prevNode;
    it->segEnd = moveNode;
    it->EndContour();
  }
  if (start == 0) return it->End();
  return 0;
}

int CONTOUR::IsSameShape(const CONTOUR* other) const {
  if (!other || count == 0 || other->count == 0) return 0;
  if (count != other->count || masters != other->masters) return 0;
  const int M = masters;
  const NODE* a0 = GetNode(0);
  const NODE* b0 = other->GetNode(0);
  const NODE* a = nullptr;
  const NODE* b = nullptr;
  for (int i = 0; i < count; ++i) {
    a = i == 0 ? a0 : a->Next(M);
    b = i == 0 ? b0 : b->Next(M);
    if (a->Type() != b->Type()) return 0;
    for (int j = 0; j < a->PointCount(); ++j)
      for (int m = 0; m < M; ++m) {
        // Offsets from the first node, compared in 16-bit arithmetic.
        const SPOINT da = SPOINT::Subtract(a->Point(j, m, M), a0->Point(0, m, M));
        const SPOINT db = SPOINT::Subtract(b->Point(j, m, M), b0->Point(0, m, M));
        const int dx = int16(uint16(da.x - db.x)), dy = int16(uint16(da.y - db.y));
        if (dx * dx + dy * dy > 1) return 0;
      }
  }
  return 1;
}

const char* ContourErrorText(int32 code) {
  switch (code) {
#define CONTOUR_ERROR_TEXT(name, code, text) \
  case name:                                 \
    return text;
    CONTOUR_ERRORS(CONTOUR_ERROR_TEXT)
#undef CONTOUR_ERROR_TEXT
  }
  return "unknown error";
}
