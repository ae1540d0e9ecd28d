// GLYPHLIST: a list of glyphs that owns them. Slots may be null; the glyphs
// still held when the list goes are deleted with it.
//
// The operations of EXARRAY stay as they are: Clear, RemoveAt and the
// assignment of a slot only give up the pointers, so whoever removes a glyph
// from the list first deletes it (DeleteAt) or takes it over (Take). A list
// of glyphs owned elsewhere stays a plain EXARRAY<GLYPH*>.
#pragma once

#include <memory>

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
    delete items[i];
    items[i] = nullptr;
  }
  // The glyph of slot i for its next owner; the slot is left null.
  std::unique_ptr<GLYPH> Take(int32 i) {
    if (i < 0 || i >= count * width) return nullptr;
    std::unique_ptr<GLYPH> g(items[i]);
    items[i] = nullptr;
    return g;
  }
  // Deletes the glyph of slot i (the list grows to reach it) and holds the
  // new glyph there instead.
  void Replace(int32 i, std::unique_ptr<GLYPH> glyph) {
    if (i < 0) return;
    GLYPH** slot = At(i);
    delete *slot;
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
  }
};
