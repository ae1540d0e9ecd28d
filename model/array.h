// ARRAY<T> and SORTEDARRAY<T>: the small fixed-step arrays of the TrueType
// instruction code and the text layout.
//
// Unlike EXARRAY they grow by a fixed step of 10 elements and throw the int
// 2005 when a block cannot be had; the array is left exactly as it was.
// Users that call them catch the code at their entry. Elements are plain
// values, moved as bytes and never destroyed one by one.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "model/base.h"

constexpr int kArrayAllocError = 2005;

template <typename T>
class ARRAY {
  static_assert(std::is_trivially_copyable_v<T>, "ARRAY elements are moved as bytes");

 public:
  int32 count = 0;     // elements in use
  int32 capacity = 0;  // slots allocated
  int32 step = 10;     // growth step
  T* items = nullptr;  // C heap, or null

  ARRAY() = default;
  virtual ~ARRAY() { Free(); }
  ARRAY(const ARRAY&) = delete;
  ARRAY& operator=(const ARRAY&) = delete;

  void Free() {
    std::free(items);
    items = nullptr;
    count = capacity = 0;
  }

  // Appends a copy of value; throws 2005 when the block cannot grow.
  void Add(const T& value) {
    T copy = value;  // value may live in the block that moves
    EnsureRoom();
    std::memcpy(static_cast<void*>(items + count), &copy, sizeof(T));
    ++count;
  }

  T& operator[](int32 i) { return items[i]; }
  const T& operator[](int32 i) const { return items[i]; }

  // Room for n more elements in one block; throws 2005 as Add does.
  void Reserve(int32 n) { EnsureRoom(n > 1 ? n : 1); }

 protected:
  // Room for n more elements (one by default): the larger of capacity +
  // step and count + n. Sizes whose bytes would not fit the 32-bit counts
  // are refused like a failed allocation, before any memory is asked for.
  void EnsureRoom(int32 n = 1) {
    if (capacity >= static_cast<int64>(count) + n) return;
    int64 grown = static_cast<int64>(capacity) + (step > 0 ? step : 0);
    int64 needed = static_cast<int64>(count) + n;
    int64 newCap = grown > needed ? grown : needed;
    if (newCap > INT32_MAX || newCap * static_cast<int64>(sizeof(T)) > INT32_MAX)
      throw kArrayAllocError;
    size_t bytes = static_cast<size_t>(newCap) * sizeof(T);
    void* block = items ? std::realloc(items, bytes) : std::malloc(bytes);
    if (!block) throw kArrayAllocError;
    items = static_cast<T*>(block);
    capacity = static_cast<int32>(newCap);
  }
};

// Where a binary search puts a new element among `count` sorted ones:
// `compare(mid)` is negative when the new element sorts before element mid,
// 0 when equal, positive after. The search stops at the first equal element
// it meets (the new one goes before it), else beside the last one compared.
template <typename COMPARE>
int32 SortedInsertPosition(int32 count, COMPARE compare) {
  if (count <= 0) return 0;
  int32 lo = 0, hi = count - 1;
  for (;;) {
    const int32 mid = (lo + hi) / 2;
    const int r = compare(mid);
    if (r == 0) return mid;
    if (r < 0) {
      if (mid == lo) return mid;
      hi = mid - 1;
    } else {
      if (mid == hi) return mid + 1;
      lo = mid + 1;
    }
  }
}

// Kept in the order that Compare gives; an element equal to the new value
// may stay after it (the binary search stops at the first equal it meets).
template <typename T>
class SORTEDARRAY : public ARRAY<T> {
 public:
  // Negative when *value sorts before *element, 0 when equal, positive after.
  virtual int Compare(const T* value, const T* element) const = 0;

  // Inserts *value in order (a null value inserts a zeroed element) and
  // returns the new count; throws 2005 when the block cannot grow.
  virtual int32 Add(const T* value) {
    T copy;
    std::memset(static_cast<void*>(&copy), 0, sizeof(T));
    if (value) copy = *value;
    const int32 pos =
        SortedInsertPosition(this->count, [&](int32 mid) { return Compare(&copy, this->items + mid); });
    this->EnsureRoom();
    std::memmove(static_cast<void*>(this->items + pos + 1), this->items + pos,
                 static_cast<size_t>(this->count - pos) * sizeof(T));
    std::memcpy(static_cast<void*>(this->items + pos), &copy, sizeof(T));
    return ++this->count;
  }
};
