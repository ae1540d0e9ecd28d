/*
 * Maps ids to built-in texts and copies them into caller buffers, cutting them to fit.
 */
#include "plugins/primitives/primstrings.h"

#include <cstring>

#include "platform/ddx.h"

const char* PrimString(uint32 id) {
  switch (id) {
    case IDS_PRIM_GRID: return "Grid";
    case IDS_PRIM_ARC: return "Arc";
    case kPromptParseInt: return "Please enter an integer.";
    case kPromptParseUInt: return "Please enter a positive integer.";
    default: return "";
  }
}

const char* PrimCaption() { return "Vorlatt"; }

int CopyPrimString(uint32 id, char* buffer, int size) {
  const int limit = size - 1;  // characters, the terminating zero included
  if (!buffer || limit < 1) return 0;
  const char* text = PrimString(id);
  int n = int(std::strlen(text));
  // With size 5 the limit is 4, so "Grid" is cut to "Gri", 3 is returned and the buffer's last
  // byte stays untouched.
  if (n > limit - 1) n = limit - 1;
  std::memcpy(buffer, text, size_t(n));
  buffer[n] = '\0';
  return n;
}
