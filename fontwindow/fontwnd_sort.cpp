// The font window's Sort glyphs commands: the whole font renumbered by glyph
// name, by first Unicode value or by the order of the chart's cells. The
// font renumbers components, kerning pairs, the collection and the undo
// store with the glyphs; the sorts themselves are not undone.
#include <vector>

#include "fontwindow/fontwnd.h"
#include "fontwindow/glyphsort.h"
#include "model/font.h"
#include "platform/commandids.h"
#include "ui/desktop/messaging.h"

const CommandTable<FCHART>& FCHART::SortCommands() {
  static const CommandTable<FCHART> table = {
      {ID_SORT_BY_NAME, [](FCHART& w, int) { w.SortGlyphs(kSortByName); }},
      {ID_SORT_BY_UNICODE, [](FCHART& w, int) { w.SortGlyphs(kSortByUnicode); }},
      {ID_SORT_BY_ENCODING, [](FCHART& w, int) { w.SortGlyphs(kSortByEncoding); }},
  };
  return table;
}

void FCHART::SortGlyphs(SortOrder by) {
  FONT* font = Font();
  if (!font) return;
  std::vector<int32> order;
  if (by == kSortByName) {
    order = GlyphOrderByName(*font);
  } else if (by == kSortByUnicode) {
    order = GlyphOrderByUnicode(*font);
  } else {
    if (!font->cellMapValid || !font->cellMap) return;
    order = GlyphOrderByCells(*font, font->lastCell + 1);
  }
  if (int32(order.size()) != font->GlyphCount()) return;
  bool moves = false;
  for (size_t i = 0; i < order.size() && !moves; ++i) moves = order[i] != int32(i);
  font->ReorderGlyphs(order.data());
  // The glyph order is part of the font's file.
  if (moves) font->modified = 1;
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_KEEPPANELS);
}
