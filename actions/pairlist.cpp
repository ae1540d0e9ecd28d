/*
 * Turns the text of a pair list into glyph pairs: each line after the title is cut to length,
 * converted by TextToGlyphs and handed on pair by pair through the each callback.
 */
#include "actions/pairlist.h"

#include <string>

#include "model/font.h"

void ForEachListedPair(const std::vector<uint8>& bytes, const FONT* font,
                       const std::function<bool(int64)>& progress,
                       const std::function<void(int32 left, int32 right)>& each) {
  if (!font) return;
  size_t at = 0;
  auto next = [&](std::string* line) {
    line->clear();
    while (at < bytes.size() && bytes[at] != '\n') line->push_back(char(bytes[at++]));
    if (at < bytes.size()) ++at;
    if (!line->empty() && line->back() == '\r') line->pop_back();
  };
  std::string line;
  next(&line);  // the title
  while (at < bytes.size()) {
    if (progress && !progress(int64(at))) break;
    next(&line);
    if (line.size() > 127) line.resize(127);
    int32 glyphs[65];
    const int32 n = TextToGlyphs(glyphs, 64, line.c_str(), font, nullptr, -1);
    // Neighbours overlap: three glyphs give two pairs, and a line of fewer than two gives none.
    for (int32 i = 0; i + 1 < n; ++i) each(glyphs[i], glyphs[i + 1]);
  }
}
