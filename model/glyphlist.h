// GLYPHLIST: a list of glyphs that owns them. Slots may be null; the glyphs
// still held when the list goes are deleted with it.
//
// The operations of EXARRAY stay as they are: Clear, RemoveAt and the
// assignment of a slot only give up the pointers, so whoever removes a glyph
// from the list first deletes it (DeleteAt) or takes it over (Take). A list
// of glyphs owned elsewhere stays a plain EXARRAY<GLYPH*>.
//
// A list may also hold glyphs it borrows (Borrow): glyphs another list owns
// and that outlive this one (a generation copy holds the user's glyphs that
// its preparation leaves as they are). The list never deletes them; Take
// hands out a copy of one, as the generation copies glyphs (without the
// pictures, answering for the glyph's identity).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/exarray.h"
#include "model/glyph.h"

// The addresses of the glyphs a list borrows, in one block (open addressing
// with linear probing): a generation copy of a font borrows thousands of
// glyphs, and a set of one allocation each made and freed as many again.
class GLYPH_ADDRESS_SET {
 public:
  bool empty() const { return live_ == 0; }
  void clear() {
    std::vector<const GLYPH*>().swap(slots_);
    live_ = used_ = 0;
  }
  void reserve(size_t n) {
    if (2 * n > slots_.size()) Rehash(CapacityFor(n));
  }
  void insert(const GLYPH* glyph) {
    if (!Addressable(glyph)) return;
    if (2 * (used_ + 1) > slots_.size()) Rehash(CapacityFor(live_ + 1));
    const size_t mask = slots_.size() - 1;
    size_t gone = slots_.size();  // the first slot given back on the way
    size_t i = Home(glyph);
    for (;; i = (i + 1) & mask) {
      const GLYPH* held = slots_[i];
      if (held == glyph) return;
      if (held == kEmpty) break;
      if (held == Gone() && gone == slots_.size()) gone = i;
    }
    if (gone < slots_.size()) {
      slots_[gone] = glyph;
    } else {
      slots_[i] = glyph;
      ++used_;
    }
    ++live_;
  }
  // Whether the glyph was in the set (it is not any more).
  bool erase(const GLYPH* glyph) {
    const size_t i = Find(glyph);
    if (i == kMissing) return false;
    slots_[i] = Gone();
    --live_;
    return true;
  }
  size_t count(const GLYPH* glyph) const { return Find(glyph) == kMissing ? 0 : 1; }

 private:
  static constexpr const GLYPH* kEmpty = nullptr;
  static constexpr size_t kMissing = ~size_t(0);
  // A slot whose glyph was erased: an address no glyph has.
  static const GLYPH* Gone() { return reinterpret_cast<const GLYPH*>(uintptr_t(1)); }
  static bool Addressable(const GLYPH* glyph) { return glyph && glyph != Gone(); }
  static size_t CapacityFor(size_t n) {
    size_t c = 16;
    while (c < 2 * n) c *= 2;
    return c;
  }
  size_t Home(const GLYPH* glyph) const {
    // Records lie at least 16 bytes apart: the low bits say nothing.
    const uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(glyph)) >> 4) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & (slots_.size() - 1);
  }
  size_t Find(const GLYPH* glyph) const {
    if (live_ == 0 || !Addressable(glyph)) return kMissing;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(glyph);; i = (i + 1) & mask) {
      const GLYPH* held = slots_[i];
      if (held == glyph) return i;
      if (held == kEmpty) return kMissing;
    }
  }
  void Rehash(size_t capacity) {
    std::vector<const GLYPH*> old(capacity, kEmpty);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const GLYPH* glyph : old) {
      if (!Addressable(glyph)) continue;
      size_t i = Home(glyph);
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = glyph;
    }
    used_ = live_;
  }

  std::vector<const GLYPH*> slots_;  // a power of two of them, at most half used
  size_t live_ = 0;                  // glyphs held
  size_t used_ = 0;                  // slots not empty: glyphs held and given back
};

class GLYPHLIST : public EXARRAY<GLYPH*> {
 public:
  explicit GLYPHLIST(int32 w = 1) : EXARRAY<GLYPH*>(w) {}
  ~GLYPHLIST() { DeleteAll(); }
  GLYPHLIST(const GLYPHLIST&) = delete;
  GLYPHLIST& operator=(const GLYPHLIST&) = delete;

  // Deletes the glyph of slot i and leaves the slot null; a slot outside
  // the list is left alone.
  void DeleteAt(int32 i) {
    if (i < 0 || i >= count * width) return;
    Release(items[i]);
    items[i] = nullptr;
  }
  // The glyph of slot i for its next owner; the slot is left null.
  std::unique_ptr<GLYPH> Take(int32 i) {
    if (i < 0 || i >= count * width) return nullptr;
    GLYPH* held = items[i];
    items[i] = nullptr;
    if (held && borrowed_.erase(held)) {
      auto copy = std::make_unique<GLYPH>(held->Masters());
      copy->CopyForGeneration(held);
      copy->origin = held->Identity();
      return copy;
    }
    return std::unique_ptr<GLYPH>(held);
  }
  // Deletes the glyph of slot i (the list grows to reach it) and holds the
  // new glyph there instead.
  void Replace(int32 i, std::unique_ptr<GLYPH> glyph) {
    if (i < 0) return;
    GLYPH** slot = At(i);
    Release(*slot);
    *slot = glyph.release();
  }
  // Inserts a glyph the list owns from now on before slot i (at or past the
  // end: appends).
  void Insert(int32 i, std::unique_ptr<GLYPH> glyph) {
    GLYPH* g = glyph.release();
    InsertAt(&g, i, 1);
  }
  // Appends a glyph the list owns from now on.
  void Adopt(std::unique_ptr<GLYPH> glyph) {
    GLYPH* g = glyph.release();
    Append(&g, 1);
  }

  // Deletes every glyph held and empties the list.
  void DeleteAll() {
    for (int32 i = 0; i < count * width; ++i) DeleteAt(i);
    Clear();
    borrowed_.clear();
  }

  // Holds `glyph`, owned elsewhere, in slot i (the list grows to reach it;
  // the slot must be empty). The owner keeps it alive while this list
  // holds it, and nothing changes it through this list unless it is made
  // the list's own first (Own).
  void Borrow(int32 i, GLYPH* glyph) {
    if (i < 0 || !glyph) return;
    GLYPH** slot = At(i);
    Release(*slot);
    *slot = glyph;
    borrowed_.insert(glyph);
  }
  void ReserveBorrowed(size_t n) { borrowed_.reserve(n); }
  bool HasBorrowed() const { return !borrowed_.empty(); }
  bool Borrowed(const GLYPH* glyph) const { return glyph && borrowed_.count(glyph) != 0; }
  // Makes the borrowed glyph of slot i the list's own, as `copy` (a copy
  // of it the caller made); the owner's glyph is left as it is.
  void Own(int32 i, std::unique_ptr<GLYPH> copy) {
    if (i < 0 || i >= count * width || !Borrowed(items[i]) || !copy) return;
    borrowed_.erase(items[i]);
    items[i] = copy.release();
  }

 private:
  void Release(GLYPH* glyph) {
    if (!glyph) return;
    if (!borrowed_.empty() && borrowed_.erase(glyph)) return;
    delete glyph;
  }
  GLYPH_ADDRESS_SET borrowed_;
};
