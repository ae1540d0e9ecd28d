// REFARRAY<T, C>: an editing view on a list kept as a bare heap pointer and
// count (such as gasp and device-metrics records; the glyph's TrueType record
// keeps its lists in vectors). The view holds the addresses of the
// owner's two members and changes them in place; after every operation the
// owner's block holds exactly `count` elements (made with new[], as the
// model's records make and free these blocks; null when empty).
//
// C is the owner's count type (uint8, int16 or int32); no operation lets the
// count pass what C can hold. With flag 0x40 an invalid request throws the
// text "Error in Reference Array module"; without it the request is ignored.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "model/base.h"
#include "model/glyph.h"  // TTPOINT

// The fill a view gives new slots when the caller names none.
template <typename T>
inline T RefArrayDefaultFill() {
  T v;
  std::memset(static_cast<void*>(&v), 0, sizeof(T));
  return v;
}
// A TrueType point: flags 255 at (32767, 32767), as the record's own new
// points.
template <>
inline TTPOINT RefArrayDefaultFill<TTPOINT>() {
  return TTPOINT{255, static_cast<int32>((uint32(32767) << 16) | uint32(32767))};
}

inline const char* const kRefArrayError = "Error in Reference Array module";

template <typename T, typename C>
class REFARRAY {
  static_assert(std::is_trivially_copyable_v<T>, "REFARRAY elements are moved as bytes");
  static_assert(std::is_integral_v<C>, "the owner's count is an integer");

 public:
  enum : uint32 {
    kMayAppend = 0x04,
    kMayInsert = 0x08,
    kMayRemove = 0x10,
    kMayGrowOnAt = 0x20,
    kThrow = 0x40,
    kSpare = 0x80,  // never set: the block always holds exactly the count
    kViewFlags = 0x7F,
  };

  T** itemsRef = nullptr;
  C* countRef = nullptr;
  C capacity = 0;
  T* fill = nullptr;
  uint32 flags = 0;
  std::unique_ptr<T> ownedFill;  // the fill the view made itself; empty when borrowed

  REFARRAY() = default;
  REFARRAY(T** items, C* count, const T* fillValue) {
    Attach(items, count, fillValue);
    flags = kViewFlags;
  }
  ~REFARRAY() {
    if (itemsRef && countRef && *countRef <= 0) {
      TakeBlock();  // an empty block goes
      *countRef = 0;
      capacity = 0;
    }
  }
  REFARRAY(const REFARRAY&) = delete;
  REFARRAY& operator=(const REFARRAY&) = delete;

  // Attaches to the owner's pointer and count. A null fill gives the view a
  // default value of its own; otherwise the given one is borrowed.
  void Attach(T** items, C* count, const T* fillValue) {
    itemsRef = items;
    countRef = count;
    capacity = count ? *count : 0;
    if (!fillValue) {
      ownedFill = std::make_unique<T>(RefArrayDefaultFill<T>());
      fill = ownedFill.get();
    } else {
      ownedFill.reset();
      fill = const_cast<T*>(fillValue);
    }
  }

  int Count() const {
    if (!countRef) return 0;
    return *countRef < 0 ? 0 : static_cast<int>(*countRef);
  }

  // Element i; an index past the end grows the array to reach it (with
  // 0x20). A negative index gives the start of the block.
  T* At(int i) {
    if (!Attached()) return nullptr;
    if (i < 0) return *itemsRef;
    if (i < Count()) return *itemsRef + i;
    if (!(flags & kMayGrowOnAt)) {
      if (flags & kThrow) return *itemsRef;
      return Last();
    }
    if (!Resize(static_cast<int64>(i) + 1)) return Last();
    *countRef = static_cast<C>(i + 1);
    return *itemsRef + i;
  }

  // Appends n copies of *value (a negative n drops elements from the end);
  // the element at the old count.
  T* Append(const T* value, int n) {
    if (!Attached()) return nullptr;
    if (!(flags & kMayAppend)) {
      Refuse();
      return Last();
    }
    const int old = Count();
    const int64 c = static_cast<int64>(old) + n;
    if (c < 0 || c > kMaxCount) {
      Refuse();
      return Last();
    }
    T v = value ? *value : *fill;  // value may point into the block
    if (!Resize(c)) return Last();
    for (int k = old; k < c; ++k) std::memcpy(static_cast<void*>(*itemsRef + k), &v, sizeof(T));
    *countRef = static_cast<C>(c);
    return *itemsRef ? *itemsRef + (old < c ? old : c) : nullptr;
  }

  // Inserts n copies of *value before index (a negative index counts as 0).
  // An index past the end fills the gap with the fill value, so the count
  // becomes index + n and the block still holds exactly the count.
  T* InsertAt(const T* value, int index, int n) {
    if (!Attached()) return nullptr;
    if (!(flags & (kMayInsert | kThrow))) return At(index);
    if (index < 0) index = 0;
    const int old = Count();
    if (n <= 0) return At(index);
    const int64 total = (index > old ? static_cast<int64>(index) : old) + static_cast<int64>(n);
    if (total > kMaxCount) {
      Refuse();
      return Last();
    }
    T v = value ? *value : *fill;
    if (!Resize(total)) return Last();
    T* block = *itemsRef;
    if (index < old)
      std::memmove(static_cast<void*>(block + index + n), block + index,
                   static_cast<size_t>(old - index) * sizeof(T));
    for (int k = old; k < index; ++k) std::memcpy(static_cast<void*>(block + k), fill, sizeof(T));
    for (int k = 0; k < n; ++k) std::memcpy(static_cast<void*>(block + index + k), &v, sizeof(T));
    *countRef = static_cast<C>(total);
    return block + index;
  }

  // Removes n elements from index; a range past the end cuts at index.
  void RemoveAt(int index, int n) {
    if (!Attached() || n == 0) return;
    if (!(flags & kMayRemove)) {
      Refuse();
      return;
    }
    const int old = Count();
    if (index < 0 || index > old - 1 || n < 0 || n > old) {
      Refuse();
      return;
    }
    T* block = *itemsRef;
    const int64 end = static_cast<int64>(index) + n;
    int remaining;
    if (end < old) {
      std::memmove(static_cast<void*>(block + index), block + end,
                   static_cast<size_t>(old - end) * sizeof(T));
      remaining = old - n;
    } else {
      remaining = index;
    }
    Resize(remaining);
    *countRef = static_cast<C>(remaining);
  }

  // Makes the block hold exactly n elements (new ones take the fill).
  void SetCount(int n) {
    if (!Attached()) return;
    if (n < 0) n = 0;
    if (n > kMaxCount) {
      Refuse();
      return;
    }
    if (!Resize(n)) return;
    *countRef = static_cast<C>(n);
  }

  // The block never keeps spare room; only an empty block is given back.
  void Trim() {
    if (!Attached()) return;
    if (Count() == 0) Resize(0);
  }

 private:
  static constexpr int64 kMaxCount =
      static_cast<int64>(std::numeric_limits<C>::max()) < static_cast<int64>(INT32_MAX / 2)
          ? static_cast<int64>(std::numeric_limits<C>::max())
          : static_cast<int64>(INT32_MAX / 2);

  bool Attached() const { return itemsRef && countRef; }

  // Takes the owner's block over, leaving the owner's pointer null; the
  // block goes with the result.
  std::unique_ptr<T[]> TakeBlock() { return std::unique_ptr<T[]>(std::exchange(*itemsRef, nullptr)); }

  void Refuse() const {
    if (flags & kThrow) throw kRefArrayError;
  }

  // The last element, or the start of the block when it is empty.
  T* Last() const {
    int c = Count();
    return c > 0 ? *itemsRef + (c - 1) : *itemsRef;
  }

  // Resizes the owner's block to n elements; slots beyond the old count get
  // the fill value. The count itself is left to the caller, except that it
  // is lowered to n. False when memory cannot be had (nothing changes).
  bool Resize(int64 n) {
    if (n <= 0) {
      TakeBlock();
      *countRef = 0;
      capacity = 0;
      return true;
    }
    if (n > kMaxCount || n * static_cast<int64>(sizeof(T)) > INT32_MAX) {
      Refuse();
      return false;
    }
    const int old = Count();
    if (!*itemsRef || n != capacity || old != n) {
      std::unique_ptr<T[]> grown(new (std::nothrow) T[static_cast<size_t>(n)]);
      if (!grown) return false;
      const std::unique_ptr<T[]> block = TakeBlock();  // goes once the values are copied
      // The owner's count may not match its block when it was set elsewhere;
      // only the slots up to the old count are taken as holding values.
      const int64 keep = block ? std::min<int64>(old, n) : 0;
      if (keep > 0)
        std::memcpy(static_cast<void*>(grown.get()), block.get(), static_cast<size_t>(keep) * sizeof(T));
      for (int64 k = keep; k < n; ++k) std::memcpy(static_cast<void*>(grown.get() + k), fill, sizeof(T));
      *itemsRef = grown.release();  // back to the owner
    }
    if (old > n) *countRef = static_cast<C>(n);
    capacity = static_cast<C>(n);
    return true;
  }
};
