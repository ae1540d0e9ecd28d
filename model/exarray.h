// EXARRAY<T>: the growable array used by every list of the model.
//
// An element is `width` consecutive values of T (one per master for
// per-master data). The block lives on the C heap and grows in whole steps of
// about 64 bytes; every slot brought into use is zeroed and then given `fill`.
// Elements are moved as raw bytes and never destroyed one by one, so T must
// be relocatable by memcpy; an owner whose elements own memory cleans them
// before removing them. An element type may instead declare
// `static constexpr bool kExarrayOwnsElements = true`: its elements are then
// copied into the array by copy construction and destroyed when they leave
// it (removed, overwritten by FillRange or Assign, or cleared). Such a type
// is still moved as raw bytes, its all-zero bytes must be a value that owns
// nothing, and so must the array's fill.
//
// The growth step follows the real element size of this build (an array of
// pointers has 8-byte elements here, so its step is 8).
//
// The operations report nothing. Indices outside the documented ranges are
// clamped so that no access leaves the block; a block that cannot be obtained
// (or whose size would not fit the 32-bit counts) throws std::bad_alloc and
// leaves the array as it was.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "model/base.h"
#include "model/heapbytes.h"

// Whether EXARRAY copies and destroys the elements of T one by one.
template <typename T, typename = void>
struct EXARRAY_OWNS : std::false_type {};
template <typename T>
struct EXARRAY_OWNS<T, std::void_t<decltype(T::kExarrayOwnsElements)>>
    : std::bool_constant<T::kExarrayOwnsElements> {};

template <typename T>
class EXARRAY {
  static constexpr bool kOwns = EXARRAY_OWNS<T>::value;

 public:
  int32 count = 0;        // elements in use
  int32 capacity = 0;     // element slots allocated
  int32 width = 1;        // values of T per element
  int32 step = 1;         // growth quantum in elements
  T fill;                 // value given to every new slot
  T* items = nullptr;     // capacity * width values, or null
  int32 elementSize = 0;  // width * sizeof(T)

  explicit EXARRAY(int32 w = 1) : fill() {
    width = w < 1 ? 1 : w;
    Init(true);
  }
  ~EXARRAY() { Clear(); }

  // Blocks are released with free(); copying the record would free twice.
  EXARRAY(const EXARRAY&) = delete;
  EXARRAY& operator=(const EXARRAY&) = delete;

  // Prepares a new or cleared array; does not release an existing block.
  void Init(bool quantum) {
    if (width < 1) width = 1;
    elementSize = static_cast<int32>(width * sizeof(T));
    std::memset(static_cast<void*>(&fill), 0, sizeof(T));
    count = capacity = 0;
    items = nullptr;
    step = quantum ? (elementSize <= 64 ? 64 / elementSize : 4) : 1;
  }

  // Element i, growing the array when i is at or past the end (every new
  // element holds fill). A negative index gives &fill itself.
  T* At(int32 i) {
    if (i < 0) return &fill;
    if (i >= count) {
      ReserveSlots(static_cast<int64>(i) - count + 1);
      count = i + 1;
    }
    return items + static_cast<size_t>(i) * width;
  }

  // Room for n elements after count, each prepared with fill; count unchanged.
  void Reserve(int32 n) { ReserveSlots(n); }

  // Room for index i; count unchanged.
  void Extend(int32 i) {
    if (i < count) return;
    ReserveSlots(static_cast<int64>(i) - count + 1);
  }

  // Appends n elements copied from src (which must not point into this
  // array) and returns the first of them.
  T* Append(const T* src, int32 n) {
    if (n < 0) n = 0;
    // Slots about to be overwritten need no fill first.
    if (src)
      Grow(n);
    else
      Reserve(n);
    T* at = items ? items + static_cast<size_t>(count) * width : nullptr;
    if (n > 0 && src) CopyInto(at, src, n);
    count += n;
    return at;
  }

  // Inserts n elements copied from src before index; an index at or past the
  // end appends.
  void InsertAt(const T* src, int32 index, int32 n) {
    if (n <= 0) return;
    if (index < 0) index = 0;
    Reserve(n);
    T* to;
    if (index < count) {
      std::memmove(static_cast<void*>(items + static_cast<size_t>(index + n) * width),
                   items + static_cast<size_t>(index) * width, Bytes(count - index));
      to = items + static_cast<size_t>(index) * width;
      // The gap holds the bytes of elements that moved on: they are not
      // destroyed, only forgotten.
      if constexpr (kOwns) std::memset(static_cast<void*>(to), 0, Bytes(n));
    } else {
      to = items + static_cast<size_t>(count) * width;
    }
    if (src) CopyInto(to, src, n);
    count += n;
  }

  // Removes n elements from index; a range running past the end cuts the
  // array at index. With compact, spare capacity beyond one step goes back.
  void RemoveAt(int32 index, int32 n, bool compact) {
    if (index < 0) index = 0;
    if (index > count) index = count;
    if (n < 0) n = 0;
    int64 end = static_cast<int64>(index) + n;
    if constexpr (kOwns) DestroyLive(index, end - 1);
    if (end < count)
      std::memmove(static_cast<void*>(items + static_cast<size_t>(index) * width),
                   items + static_cast<size_t>(end) * width,
                   Bytes(static_cast<int32>(count - end)));
    int64 left = static_cast<int64>(count) - n;
    const int32 was = count;
    count = static_cast<int32>(left > index ? left : index);
    // The slots past the new end hold elements destroyed or moved down.
    if constexpr (kOwns)
      if (items && was > count)
        std::memset(static_cast<void*>(items + static_cast<size_t>(count) * width), 0,
                    Bytes(was - count));
    if (compact) CompactToStep();
  }

  // Makes this array a copy of other's elements (width, step and fill stay).
  void Assign(const EXARRAY& other) {
    if (&other == this) return;
    if constexpr (kOwns) {
      Clear();
      if (other.count > 0 && other.items) {
        Grow(other.count);
        const int64 have = static_cast<int64>(other.count) * other.width;
        const int64 room = static_cast<int64>(other.count) * width;
        for (int64 k = 0; k < room && k < have; ++k) items[k] = other.items[k];
      }
      count = other.count;
      return;
    }
    if (other.count > count) {
      Grow(static_cast<int64>(other.count) - count);
      count = other.count;
    } else {
      count = other.count;
      CompactToStep();
    }
    if (items && count > 0 && other.items) {
      size_t bytes = Bytes(count);
      size_t have = static_cast<size_t>(other.count) * other.elementSize;
      std::memcpy(static_cast<void*>(items), other.items, bytes < have ? bytes : have);
    }
  }

  // Prepares slots first..last (inclusive, clamped to the block) with *value.
  void FillRange(int32 first, int32 last, const T* value) {
    if (first < 0) first = 0;
    if (last >= capacity) last = capacity - 1;
    if (last < first) return;
    PrepareSlots(first, last, value ? value : &fill);
  }

  // Gives spare capacity back: down to a step multiple (toStep) or to count.
  void Compact(bool toStep) {
    if (toStep) {
      CompactToStep();
      return;
    }
    if (count == 0) {
      Release();
    } else if (capacity > count) {
      Resize(count);
    }
  }

  // Empties the array and releases the block; it stays ready for use.
  void Clear() {
    if constexpr (kOwns) DestroyLive(0, static_cast<int64>(count) - 1);
    count = 0;
    Release();
  }

 private:
  static_assert(std::is_trivially_copyable_v<T> || std::is_copy_assignable_v<T>,
                "EXARRAY elements are copied by assignment and moved as bytes");

  void ReserveSlots(int64 n) {
    if (n <= 0) return;
    // Slots from the old capacity on are prepared by Grow.
    const int64 prepared = capacity;
    Grow(n);
    PrepareSlots(count, std::min<int64>(prepared, static_cast<int64>(count) + n) - 1, &fill);
  }

  size_t Bytes(int64 elements) const { return static_cast<size_t>(elements) * elementSize; }

  void Release() {
    std::free(items);
    items = nullptr;
    capacity = 0;
  }

  // Zero bytes, then value assigned to every value of slots first..last.
  void PrepareSlots(int64 first, int64 last, const T* value) {
    if (last < first || !items) return;
    T v = *value;  // value may point into the slots being reset
    if constexpr (kOwns) DestroyLive(first, last);
    std::memset(static_cast<void*>(items + first * width), 0, Bytes(last - first + 1));
    if (IsZeroBytes(v)) return;  // the zeroed bytes are the value already
    for (int64 k = first * width, e = (last + 1) * width; k < e; ++k) items[k] = v;
  }

  // n elements from src into slots past the end (which own nothing).
  void CopyInto(T* to, const T* src, int64 n) {
    if constexpr (kOwns) {
      for (int64 k = 0, e = n * width; k < e; ++k) new (static_cast<void*>(to + k)) T(src[k]);
    } else {
      std::memcpy(static_cast<void*>(to), src, Bytes(n));
    }
  }

  // Destroys the elements in use among slots first..last; their bytes are
  // left as they are, to be zeroed or overwritten.
  void DestroyLive(int64 first, int64 last) {
    if (first < 0) first = 0;
    if (last >= count) last = static_cast<int64>(count) - 1;
    if (!items || last < first) return;
    for (int64 k = first * width, e = (last + 1) * width; k < e; ++k) items[k].~T();
  }

  static bool IsZeroBytes(const T& v) {
    if constexpr (!std::is_trivially_copyable_v<T>) {
      return false;
    } else {
      static constexpr unsigned char kZero[sizeof(T)] = {};
      return std::memcmp(&v, kZero, sizeof(T)) == 0;
    }
  }

  // Room for n more elements: capacity + n rounded up to a step multiple.
  void Grow(int64 n) {
    if (static_cast<int64>(count) + n <= capacity) return;
    int64 newCap = step * ((static_cast<int64>(capacity) + step + n - 1) / step);
    if (newCap > INT32_MAX || newCap * elementSize > static_cast<int64>(INT32_MAX))
      throw std::bad_alloc();
    const bool fresh = items == nullptr;
    void* block = items ? std::realloc(static_cast<void*>(items), static_cast<size_t>(newCap) * elementSize)
                        : std::calloc(static_cast<size_t>(newCap), elementSize);
    if (!block) throw std::bad_alloc();
    items = static_cast<T*>(block);
    int32 old = capacity;
    capacity = static_cast<int32>(newCap);
    // A fresh block comes zeroed, which is the fill of most arrays.
    if (!(fresh && IsZeroBytes(fill))) PrepareSlots(old, capacity - 1, &fill);
  }

  void Resize(int32 newCap) {
    void* block = std::realloc(static_cast<void*>(items), static_cast<size_t>(newCap) * elementSize);
    if (!block) return;  // keeping the larger block is harmless
    items = static_cast<T*>(block);
    capacity = newCap;
  }

  void CompactToStep() {
    if (count == 0) {
      Release();
    } else if (capacity - count > step) {
      Resize(step * ((step + count - 1) / step));
    }
  }
};

// A plain buffer record filled directly by its users; the block goes with
// the record.
struct SIMPLEBUFFER {
  int32 count = 0;
  std::unique_ptr<void, FREEBYTES> block;  // C heap, or null
  int32 capacity = 0;

  // Frees the block, when there is one, and zeroes all three members.
  void Free() {
    block.reset();
    count = capacity = 0;
  }
};
