// SLAB_POOL: records of one size, placed densely in large blocks of memory
// of the pool's own, so that the many records of a large font (a glyph each)
// lie one after another instead of in as many heap blocks.
//
// A block is a 2 MB range of anonymous memory, aligned to its size, so that
// a record finds its block from its own address. Slots are handed out from
// the front of the newest block and from the slots given back; a block's
// pages are only touched as its slots come into use. Every block after the
// first is marked for large pages (a hint the system may ignore): a font of
// tens of thousands of glyphs then costs a few page faults for its records
// instead of one for each 4 KB. A block whose every slot is given back is
// returned to the system, but one such block (with its pages) is kept for
// the next records.
//
// Allocate and Free may be called from any thread. A record's class routes
// its operator new and delete here (SLAB_RECORDS); builds with
// AddressSanitizer keep the records on the heap instead, where the
// sanitizer sees every record's lifetime.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "model/base.h"

class SLAB_POOL {
 public:
  static constexpr size_t kBlockSize = size_t(2) << 20;
  static constexpr size_t kAlign = alignof(std::max_align_t);

  // A pool of records of `recordSize` bytes (at most a quarter block),
  // each aligned to `align` (a power of two, at most kAlign).
  explicit SLAB_POOL(size_t recordSize, size_t align = kAlign);
  // The blocks go back to the system; records still held become invalid.
  ~SLAB_POOL();
  SLAB_POOL(const SLAB_POOL&) = delete;
  SLAB_POOL& operator=(const SLAB_POOL&) = delete;

  // Room for one record; throws std::bad_alloc when the system gives no
  // block.
  void* Allocate();
  // Gives back a record of this pool and returns true; false (and nothing
  // done) for an address that is not one of its records' (null too).
  bool Free(void* record);

  // For the tests: blocks mapped (the kept empty one too) and records held.
  size_t Blocks() const;
  size_t Live() const;
  // The records one block holds.
  size_t SlotsPerBlock() const { return slotsPerBlock_; }

 private:
  struct BLOCK;
  BLOCK* NewBlock();
  void Unlink(BLOCK* b);
  void PushPartial(BLOCK* b);

  const size_t slotSize_;
  size_t slotsPerBlock_ = 0;
  mutable std::mutex lock_;
  std::vector<BLOCK*> sorted_;  // every block mapped, by address
  BLOCK* partial_ = nullptr;  // blocks with a free slot, the one in use first
  BLOCK* spare_ = nullptr;    // an empty block kept for the next records
  size_t blocks_ = 0;
  size_t live_ = 0;
  size_t mapped_ = 0;  // blocks mapped so far: the first takes no large pages
};

// Routes a class's operator new and delete through a pool of its own.
// `Record` is the class itself, whose size fixes the pool's slots; a class
// derived from it with a larger size is made on the heap as before (delete
// tells them apart by address). Address checking is told by GCC through
// __SANITIZE_ADDRESS__ and by clang (the fuzz build) through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_SLAB_RECORDS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_SLAB_RECORDS_ON_HEAP 1
#endif
#endif
#ifdef KORVANE_SLAB_RECORDS_ON_HEAP
#define KORVANE_SLAB_RECORDS(Record)
#else
#define KORVANE_SLAB_RECORDS(Record)                                       \
  static SLAB_POOL& RecordPool() {                                         \
    /* Never destroyed: a record may outlive every static object. */       \
    static_assert(alignof(Record) <= SLAB_POOL::kAlign);                  \
    static SLAB_POOL* pool = new SLAB_POOL(sizeof(Record), alignof(Record)); \
    return *pool;                                                          \
  }                                                                        \
  static void* operator new(std::size_t n) {                               \
    return n == sizeof(Record) ? RecordPool().Allocate() : ::operator new(n); \
  }                                                                        \
  static void* operator new(std::size_t n, const std::nothrow_t&) noexcept { \
    try {                                                                  \
      return operator new(n);                                              \
    } catch (...) {                                                        \
      return nullptr;                                                      \
    }                                                                      \
  }                                                                        \
  static void operator delete(void* p) noexcept {                          \
    if (p && !RecordPool().Free(p)) ::operator delete(p);                  \
  }                                                                        \
  static void operator delete(void* p, const std::nothrow_t&) noexcept {   \
    operator delete(p);                                                    \
  }
#endif
