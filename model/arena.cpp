/*
 * Serves records by advancing an offset in the newest block, and chains a new block in front when
 * the rest is too small. FreeAll follows the links back to the oldest.
 */
#include "model/arena.h"

#include <cstdlib>
#include <cstring>

static_assert(ARENA::kLinkSize % ARENA::kAlign == 0, "payload must start aligned");

void* ARENA::Alloc(uint32 n) {
  if (n > usable) throw static_cast<int>(kErrorTooLarge);
  uint32 size = (n + (kAlign - 1)) & ~(kAlign - 1);  // n <= usable, cannot wrap
  if (size > usable) size = n;                        // a payload not a multiple of kAlign
  if (uint64(used) + size > usable) {
    // If this throws, head and used are still unchanged.
    void* block = NewBlock(blockSize);
    std::memcpy(block, &head, sizeof head);  // link to the previous block
    head = block;
    used = 0;
  }
  void* result = static_cast<uint8*>(head) + kLinkSize + used;
  used += size;
  return result;
}

void* ARENA::NewBlock(uint32 size) {
  void* block = std::calloc(1, size);
  if (!block) throw static_cast<int>(kErrorNoMemory);
  ++blocks;
  return block;
}

void ARENA::FreeBlock(void* block) {
  std::free(block);
  --blocks;
}

void ARENA::FreeAll() {
  while (head) {
    void* previous;
    // The link is read before its block is freed.
    std::memcpy(&previous, head, sizeof previous);
    FreeBlock(head);
    head = previous;
  }
  // An offset above usable makes the next Alloc take a block, so it needs no test for a null head.
  used = blockSize;
}
