// GLYPHLIST: a list of glyphs that owns them. Slots may be null; the glyphs
// still held when the list goes are deleted with it.
//
// The operations of EXARRAY stay as they are: Clear, RemoveAt and the
// assignment of a slot only give up the pointers, so whoever removes a glyph
// from the list either deletes it or hands it to its next owner. A list of
// glyphs owned elsewhere stays a plain EXARRAY<GLYPH*>.
#pragma once

#include "model/exarray.h"
#include "model/glyph.h"

class GLYPHLIST : public EXARRAY<GLYPH*> {
 public:
  explicit GLYPHLIST(int32 w = 1) : EXARRAY<GLYPH*>(w) {}
  ~GLYPHLIST() { DeleteAll(); }
  GLYPHLIST(const GLYPHLIST&) = delete;
  GLYPHLIST& operator=(const GLYPHLIST&) = delete;

  // Deletes every glyph held and empties the list.
  void DeleteAll() {
    for (int32 i = 0; i < count * width; ++i) {
      delete items[i];
      items[i] = nullptr;
    }
    Clear();
  }
};
