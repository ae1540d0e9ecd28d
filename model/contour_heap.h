// The heap of the outlines' node buffers (CONTOUR's own blocks).
//
// Reading a large font makes tens of thousands of outlines at once, on
// several threads; as blocks of the C heap each would cost the heap's lock
// and a page fault for every 4 KB first touched. A thread that reads many
// outlines at once holds a BULK while it does: the buffers it makes then
// come one after another from large blocks of memory of this heap's own,
// which after the first are marked for large pages, cut in pieces of which
// each thread fills one of its own, without a lock. Such a buffer stays
// where it is until it is freed or asked to grow, when it moves to the C
// heap; its block goes back to the system when its last buffer is freed.
// Every other buffer is a block of the C heap. Builds with address
// checking take every buffer from the C heap, where the sanitizer sees each
// one.
//
// Every buffer carries a small head before its bytes that tells where it
// came from, so it is only ever given back through Free, Resize or
// DropBuffer: CONTOUR keeps its buffer in a block of the C heap's type, and
// releases it here instead of letting it free the block.
#pragma once

#include "model/base.h"
#include "model/heapbytes.h"

namespace contour_heap {

// A buffer of n bytes (contents undefined), or null without memory.
uint8* Allocate(uint32 n);
// The buffer p (null: a new one) made n bytes long, its bytes up to the
// smaller length kept; null without memory, p then untouched.
uint8* Resize(uint8* p, uint32 n);
// Gives the buffer back (null: nothing).
void Free(uint8* p);
// For the tests: the heap's own blocks not yet given back to the system.
size_t Blocks();

// While one lives on a thread, that thread's buffers come from the heap's
// own blocks. Scopes nest.
class BULK {
 public:
  BULK();
  ~BULK();
  BULK(const BULK&) = delete;
  BULK& operator=(const BULK&) = delete;
};

// The owner's buffer given back; the owner holds none.
inline void DropBuffer(HEAPBYTES& owner) { Free(owner.release()); }
// The owner's buffer given back and p held instead.
inline void SetBuffer(HEAPBYTES& owner, uint8* p) {
  DropBuffer(owner);
  owner.reset(p);
}

}  // namespace contour_heap
