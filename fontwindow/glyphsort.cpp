// Glyph orders for sorting a font (see glyphsort.h).
#include "fontwindow/glyphsort.h"

#include <algorithm>
#include <cstring>

#include "model/font.h"
#include "model/glyph.h"

namespace {

// Folds a missing glyph, a missing name and an empty name into null, so callers have one test for
// "unnamed".
const char* NameOf(const FONT& font, int32 i) {
  const GLYPH* g = font.GetGlyph(i);
  const char* name = g ? g->GetName() : nullptr;
  return name && *name ? name : nullptr;
}

bool IsNotdef(const FONT& font, int32 i) {
  const char* name = NameOf(font, i);
  return name && std::strcmp(name, ".notdef") == 0;
}

// -1 when the glyph has no Unicode value.
int32 FirstUnicode(const FONT& font, int32 i) {
  const GLYPH* g = font.GetGlyph(i);
  if (!g || g->GetUnicodeCount() == 0) return -1;
  // The result is within 1 to 0xFFFF or -1, which GlyphOrderByUnicode relies on for its end key.
  const int32 u = g->GetUnicode(0) & 0xFFFF;
  return u == 0 ? -1 : u;
}

// Both stable sorts start from this order, which is why glyphs with equal keys keep their current
// sequence.
std::vector<int32> Identity(const FONT& font) {
  std::vector<int32> order(std::max<int32>(font.GlyphCount(), 0));
  for (size_t i = 0; i < order.size(); ++i) order[i] = int32(i);
  return order;
}

}  // namespace

std::vector<int32> GlyphOrderByName(const FONT& font) {
  std::vector<int32> order = Identity(font);
  // Rank: 0 .notdef, 1 named, 2 unnamed.
  auto rank = [&](int32 i) { return IsNotdef(font, i) ? 0 : NameOf(font, i) ? 1 : 2; };
  std::stable_sort(order.begin(), order.end(), [&](int32 a, int32 b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    // Two .notdef glyphs or two unnamed ones compare as equal. Only named pairs go on to strcmp,
    // so it never receives null.
    if (ra != 1) return false;
    return std::strcmp(NameOf(font, a), NameOf(font, b)) < 0;  // strcmp compares unsigned bytes
  });
  return order;
}

std::vector<int32> GlyphOrderByUnicode(const FONT& font) {
  std::vector<int32> order = Identity(font);
  // .notdef gets -1, below every value, and a glyph without a value gets 0x10000, above the
  // largest possible 0xFFFF. Glyphs with none, 66 and 65 therefore end up as 65, 66, none.
  auto key = [&](int32 i) -> int64 {
    if (IsNotdef(font, i)) return -1;
    const int32 u = FirstUnicode(font, i);
    return u < 0 ? 0x10000 : u;
  };
  std::stable_sort(order.begin(), order.end(), [&](int32 a, int32 b) { return key(a) < key(b); });
  return order;
}

std::vector<int32> GlyphOrderByCells(const FONT& font, int32 cellCount) {
  const int32 n = std::max<int32>(font.GlyphCount(), 0);
  std::vector<int32> order;
  order.reserve(n);
  std::vector<bool> placed(n, false);
  // Every index passes through here, and placed lets each in once, so the result is a full
  // permutation. With six glyphs, .notdef at 0 and cells showing 5, 3, 5 and -1, the order is 0,
  // 5, 3, then 1, 2, 4 from the last loop.
  auto place = [&](int32 i) {
    if (i >= 0 && i < n && !placed[i]) {
      placed[i] = true;
      order.push_back(i);
    }
  };
  int32 notdef = -1;
  if (font.FindGlyph(".notdef", &notdef, false)) place(notdef);
  // Stops early once every glyph has its place, however many cells remain.
  for (int32 cell = 0; cell < cellCount && int32(order.size()) < n; ++cell) place(font.GetCellGlyphIndex(cell));
  // Glyphs no cell shows (Unicode-range and code-page charts) keep their
  // order after the others, so the font loses none.
  for (int32 i = 0; i < n; ++i) place(i);
  return order;
}
