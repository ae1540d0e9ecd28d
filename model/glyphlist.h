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

#include <memory>
#include <unordered_set>

#include "model/exarray.h"
#include "model/glyph.h"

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
  std::unordered_set<const GLYPH*> borrowed_;
};
