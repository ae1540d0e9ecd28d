// The font window's Sort glyphs commands: the whole font renumbered by glyph
// name, by first Unicode value or by the order of the chart's cells. The
// font renumbers components, kerning pairs, the collection and the undo
// store with the glyphs; the sorts themselves are not undone.
#include <vector>

#include "fontwindow/fontwnd.h"
#include "ui/commandids.h"
#include "fontwindow/glyphsort.h"
#include "model/font.h"
#include "platform/qt/messaging.h"

bool FCHART::HasSortCommand(int id) const { return id >= ID_SORT_BY_NAME && id <= ID_SORT_BY_ENCODING; }

bool FCHART::OnSortCommand(int id) {
  if (!HasSortCommand(id)) return false;
  FONT* font = Font();
  if (!font) return true;
  std::vector<int32> order;
  switch (id) {
    case ID_SORT_BY_NAME:
      order = GlyphOrderByName(*font);
      break;
    case ID_SORT_BY_UNICODE:
      order = GlyphOrderByUnicode(*font);
      break;
    default:
      if (!font->cellMapValid || !font->cellMap) return true;
      order = GlyphOrderByCells(*font, font->lastCell + 1);
      break;
  }
  if (int32(order.size()) != font->GlyphCount()) return true;
  bool moves = false;
  for (size_t i = 0; i < order.size() && !moves; ++i) moves = order[i] != int32(i);
  font->ReorderGlyphs(order.data());
  // The glyph order is part of the font's file.
  if (moves) font->modified = 1;
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(fontIndex), GLYPHSET_KEEPPANELS);
  return true;
}

bool FCHART::OnUpdateSortCommand(CmdUI& ui) {
  if (!HasSortCommand(ui.Id())) return false;
  ui.Enable(true);
  return true;
}
