#include "model/slab.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The head of every block, in its first bytes; the slots follow.
struct SLAB_POOL::BLOCK {
  BLOCK* prev = nullptr;  // in the list of blocks with a free slot
  BLOCK* next = nullptr;
  bool listed = false;
  void* freed = nullptr;  // slots given back, linked through their first word
  size_t fresh = 0;       // slots never used yet start at this index
  size_t live = 0;        // records held
};

namespace {

constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// The first slot's offset from the block's start.
constexpr size_t kSlotsStart = RoundUp(sizeof(void*) * 6, SLAB_POOL::kAlign);

// kBlockSize bytes of anonymous memory aligned to their size, or null.
void* MapAligned(bool largePages) {
  const size_t size = SLAB_POOL::kBlockSize;
  void* at = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(at);
  const uintptr_t aligned = RoundUp(start, size);
  if (aligned > start) munmap(at, aligned - start);
  if (aligned + size < start + 2 * size)
    munmap(reinterpret_cast<void*>(aligned + size), start + 2 * size - (aligned + size));
  // Only a hint: without large pages the block works as any other.
  if (largePages) madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

SLAB_POOL::SLAB_POOL(size_t recordSize, size_t align)
    : slotSize_(RoundUp(std::max(recordSize, sizeof(void*)),
                        std::clamp(align, alignof(void*), kAlign))) {
  static_assert(sizeof(BLOCK) <= kSlotsStart, "the head fits before the slots");
  slotsPerBlock_ = slotSize_ <= kBlockSize / 4 ? (kBlockSize - kSlotsStart) / slotSize_ : 0;
}

SLAB_POOL::~SLAB_POOL() {
  for (BLOCK* b : sorted_) munmap(b, kBlockSize);
}

SLAB_POOL::BLOCK* SLAB_POOL::NewBlock() {
  if (slotsPerBlock_ == 0) throw std::bad_alloc();
  // Room in the list first, so that a block once mapped is never lost.
  if (sorted_.size() == sorted_.capacity()) sorted_.reserve(2 * sorted_.size() + 8);
  // The first block of a pool stays in small pages: a font of a few hundred
  // glyphs touches only the pages it uses.
  void* at = MapAligned(mapped_ > 0);
  if (!at) throw std::bad_alloc();
  ++mapped_;
  ++blocks_;
  BLOCK* b = new (at) BLOCK;
  sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), b), b);
  return b;
}

void SLAB_POOL::Unlink(BLOCK* b) {
  if (!b->listed) return;
  if (b->prev)
    b->prev->next = b->next;
  else
    partial_ = b->next;
  if (b->next) b->next->prev = b->prev;
  b->prev = b->next = nullptr;
  b->listed = false;
}

void SLAB_POOL::PushPartial(BLOCK* b) {
  if (b->listed) return;
  b->prev = nullptr;
  b->next = partial_;
  if (partial_) partial_->prev = b;
  partial_ = b;
  b->listed = true;
}

void* SLAB_POOL::Allocate() {
  std::lock_guard<std::mutex> hold(lock_);
  BLOCK* b = partial_;
  if (!b) {
    if (spare_) {
      b = spare_;
      spare_ = nullptr;
    } else {
      b = NewBlock();
    }
    PushPartial(b);
  }
  void* slot;
  if (b->freed) {
    slot = b->freed;
    void* next;
    std::memcpy(&next, slot, sizeof next);
    b->freed = next;
  } else {
    slot = reinterpret_cast<uint8*>(b) + kSlotsStart + b->fresh * slotSize_;
    ++b->fresh;
  }
  ++b->live;
  ++live_;
  if (!b->freed && b->fresh == slotsPerBlock_) Unlink(b);  // full
  return slot;
}

bool SLAB_POOL::Free(void* record) {
  if (!record) return false;
  std::lock_guard<std::mutex> hold(lock_);
  const uintptr_t p = reinterpret_cast<uintptr_t>(record);
  auto it = std::upper_bound(sorted_.begin(), sorted_.end(), p, [](uintptr_t v, BLOCK* b) {
    return v < reinterpret_cast<uintptr_t>(b);
  });
  if (it == sorted_.begin()) return false;
  BLOCK* b = *(it - 1);
  const uintptr_t base = reinterpret_cast<uintptr_t>(b);
  if (p - base >= kBlockSize || p - base < kSlotsStart) return false;
  std::memcpy(record, &b->freed, sizeof b->freed);
  b->freed = record;
  --b->live;
  --live_;
  if (b->live > 0) {
    PushPartial(b);
    return true;
  }
  // Every slot is free: the block starts afresh, kept for the next records
  // or given back.
  Unlink(b);
  b->freed = nullptr;
  b->fresh = 0;
  if (!spare_) {
    // Kept with its pages: the records of a font read and let go (the
    // tables of a TrueType import) are followed by as many again (those a
    // generation builds), which then take the same pages instead of
    // clearing fresh ones. One block at most is kept so for each pool.
    spare_ = b;
    return true;
  }
  sorted_.erase(it - 1);
  --blocks_;
  munmap(b, kBlockSize);
  return true;
}

size_t SLAB_POOL::Blocks() const {
  std::lock_guard<std::mutex> hold(lock_);
  return blocks_;
}

size_t SLAB_POOL::Live() const {
  std::lock_guard<std::mutex> hold(lock_);
  return live_;
}
