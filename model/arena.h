// ARENA: many small zeroed records from fixed-size blocks, given back all at
// once.
//
// A block is `blockSize` bytes from the C heap, zeroed when taken. Its first
// word links to the previous block; the rest is payload. Records are placed
// one after another, each rounded up to kAlign bytes so that records holding
// doubles and pointers are aligned.
//
// Failures are thrown as integers: 10002 for a request larger than a block's
// payload, 10001 when the heap is exhausted. The algorithms that use an arena
// catch them at their entry and turn them into their result code; the arena
// stays usable and FreeAll empties it.
#pragma once

#include <cstddef>

#include "model/base.h"

class ARENA {
 public:
  static constexpr uint32 kBlockSize = 4096;
  static constexpr uint32 kLinkSize = sizeof(void*);
  static constexpr uint32 kAlign = alignof(double) > alignof(void*) ? alignof(double) : alignof(void*);
  static constexpr int kErrorNoMemory = 10001;
  static constexpr int kErrorTooLarge = 10002;

  int32 blocks = 0;                        // blocks held
  uint32 usable = kBlockSize - kLinkSize;  // payload bytes per block
  void* head = nullptr;                    // the newest block, or null
  uint32 used = 0;                         // payload bytes taken from head
  uint32 blockSize = kBlockSize;           // bytes per block

  ARENA() { Reset(kBlockSize); }
  // Owners call FreeAll themselves; this only makes sure nothing is left.
  ~ARENA() { FreeAll(); }
  ARENA(const ARENA&) = delete;
  ARENA& operator=(const ARENA&) = delete;

  // Forgets the blocks without freeing them; a start above `usable` makes the
  // next request take a new block.
  void Reset(uint32 start) {
    blocks = 0;
    head = nullptr;
    used = start;
  }
  // n zeroed bytes, aligned to kAlign.
  void* Alloc(uint32 n);
  // Frees every block; the arena is ready for new requests.
  void FreeAll();

  void* NewBlock(uint32 size);
  void FreeBlock(void* block);
};
