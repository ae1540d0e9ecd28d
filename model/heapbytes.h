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
