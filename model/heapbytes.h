// HEAPBYTES and HEAPARRAY<T>: owned blocks on the C heap (malloc, calloc,
// realloc), freed with free() when their owner goes. A block's length is
// kept beside it.
#pragma once

#include <cstdlib>
#include <memory>

#include "model/base.h"

// Frees a block of the C heap.
struct FREEBYTES {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using HEAPARRAY = std::unique_ptr<T[], FREEBYTES>;
using HEAPBYTES = HEAPARRAY<uint8>;

// Resizes an owned block with realloc to `bytes` bytes (a null block is
// allocated; 0 keeps one byte, as realloc may free the block for 0); false
// without memory, the block then untouched.
template <typename T>
bool ReallocBlock(HEAPARRAY<T>& block, size_t bytes) {
  void* grown = std::realloc(block.get(), bytes > 0 ? bytes : 1);
  if (!grown) return false;
  (void)block.release();  // realloc has taken it over
  block.reset(static_cast<T*>(grown));
  return true;
}
