// The real outline of a glyph that shows its mask, for the length of a
// change.
#pragma once

#include "model/glyph.h"

// While it lives, a glyph that shows its mask has its real outline back:
// the mask is swapped out for a change of the outline and in again after.
struct SWAP_BACK {
  GLYPH* g;
  bool swapped;
  explicit SWAP_BACK(GLYPH* glyph) : g(glyph), swapped(glyph->swapped != 0) {
    if (swapped) g->SwapMask(0);
  }
  ~SWAP_BACK() {
    if (swapped) g->SwapMask(0);
  }
  SWAP_BACK(const SWAP_BACK&) = delete;
  SWAP_BACK& operator=(const SWAP_BACK&) = delete;
};
