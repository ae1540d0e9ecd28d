// INLINESTORE<T, N>: an array of values a record owns, kept inside the
// record while it holds at most N values and on the heap when it holds
// more. A glyph's name (short names) and its per-master metrics (one
// master) take the inline path, so opening a font of tens of thousands of
// glyphs makes no allocation for them.
//
// The store frees itself. Copies are deep and a moved-from store is empty,
// so no store ever points into another one's inline values. An empty store
// holds no values; data() then gives the (unused) inline block, never null.
//
// T is a plain value (trivially copyable); new values are value-initialised.
#pragma once

#include <cstring>
#include <memory>
#include <type_traits>

#include "model/base.h"

template <typename T, int N>
class INLINESTORE {
  static_assert(std::is_trivially_copyable_v<T>, "INLINESTORE holds plain values");
  static_assert(N >= 1, "INLINESTORE keeps at least one value inline");

 public:
  INLINESTORE() = default;
  INLINESTORE(const INLINESTORE& other) { Assign(other.data(), other.size_); }
  INLINESTORE& operator=(const INLINESTORE& other) {
    if (this != &other) Assign(other.data(), other.size_);
    return *this;
  }
  INLINESTORE(INLINESTORE&& other) noexcept { Take(other); }
  INLINESTORE& operator=(INLINESTORE&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }
  ~INLINESTORE() = default;

  // n values (none for n <= 0), each T{}; the old values go.
  void Reset(int32 n) {
    if (n < 0) n = 0;
    if (n <= N) {
      heap_.reset();
      for (T& v : inline_) v = T{};
    } else {
      heap_ = std::make_unique<T[]>(size_t(n));  // value-initialised
    }
    size_ = n;
  }
  // A copy of n values from src (none for n <= 0 or no source). src may
  // point into this store.
  void Assign(const T* src, int32 n) {
    if (!src || n <= 0) {
      Reset(0);
      return;
    }
    if (n <= N) {
      T copy[N];
      std::memcpy(static_cast<void*>(copy), src, sizeof(T) * size_t(n));
      heap_.reset();
      for (T& v : inline_) v = T{};
      std::memcpy(static_cast<void*>(inline_), copy, sizeof(T) * size_t(n));
    } else {
      auto block = std::make_unique<T[]>(size_t(n));
      std::memcpy(static_cast<void*>(block.get()), src, sizeof(T) * size_t(n));
      heap_ = std::move(block);
    }
    size_ = n;
  }

  T* data() { return heap_ ? heap_.get() : inline_; }
  const T* data() const { return heap_ ? heap_.get() : inline_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  int32 size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Whether the store holds values (a glyph's name: whether it has one).
  explicit operator bool() const { return size_ != 0; }
  // Whether the values live inside the record (always for N or fewer).
  bool IsInline() const { return !heap_; }

 private:
  void Take(INLINESTORE& other) {
    heap_ = std::move(other.heap_);
    std::memcpy(static_cast<void*>(inline_), other.inline_, sizeof inline_);
    size_ = other.size_;
    for (T& v : other.inline_) v = T{};
    other.size_ = 0;
  }

  T inline_[N] = {};
  std::unique_ptr<T[]> heap_;
  int32 size_ = 0;
};
