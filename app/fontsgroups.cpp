/*
 * Names the panel's entries from a font's own name fields and keeps open-font indices right while
 * a group closes font by font, without any widget.
 */
#include "app/fontsgroups.h"

#include <cstring>

#include "model/font.h"

static bool Filled(const char* s) { return s && *s; }

std::string FontGroupText(const FONT& font) {
  if (Filled(font.info.menu_name.get())) return font.info.menu_name.get();
  if (Filled(font.info.font_name.get())) return font.info.font_name.get();
  return "---";
}

std::string FontItemText(const FONT& font, const char* path) {
  std::string text = Filled(font.info.full_name.get())   ? font.info.full_name.get()
                     : Filled(font.info.font_name.get()) ? font.info.font_name.get()
                     : Filled(font.info.menu_name.get()) ? font.info.menu_name.get()
                                                   : "---";
  if (Filled(path)) {
    const char* name = std::strrchr(path, '/');
    text += " [";
    text += name ? name + 1 : path;
    text += "]";
  }
  return text;
}

int32 CloseFontGroup(std::vector<int32> indices, int32 current,
                     const std::function<bool(int32)>& closeFont) {
  // Indices {2, 5, 3} with current 4: closing 2 leaves {4, 2} and current 3, closing 4 changes
  // nothing more, closing 2 makes current 2. Negative indices are skipped.
  for (size_t i = 0; i < indices.size(); ++i) {
    int32 closed = indices[i];
    if (closed < 0 || !closeFont(closed)) continue;
    for (size_t j = i + 1; j < indices.size(); ++j)
      if (indices[j] > closed) --indices[j];
    if (closed < current) --current;
  }
  return current;
}
