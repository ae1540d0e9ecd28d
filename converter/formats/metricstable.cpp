/*
 * Moves one font's metrics between TrueType tables, Type 1 programs and a common table in
 * thousandths of the em. The fills overwrite glyph entries by index, so an entry's position is the
 * glyph index that the kerning pairs refer to. Kerning goes back into a TrueType font through the
 * same indices, scaled up again by that font's units per em.
 */
#include "converter/formats/metricstable.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "converter/formats/t1program.h"
#include "formats/truetype/ttf_font.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_kern.h"
#include "formats/truetype/ttf_post.h"
#include "model/base.h"

namespace cvt {

// Unnamed entries are passed over, so an empty search name matches only an entry that was given an
// empty name.
int32 METRICS_TABLE::FindGlyph(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < glyphs.size(); i++)
    if (glyphs[i].hasName && std::strcmp(glyphs[i].name.c_str(), name) == 0) return int32(i);
  return -1;
}

int32 METRICS_TABLE::CountKernPairs() const {
  int32 n = 0;
  for (const METRICS_GLYPH& g : glyphs) n += int32(g.kerning.size());
  return n;
}

int32 METRICS_TABLE::FillFromTrueType(const TTF& font, uint32 parts) {
  const auto* head = dynamic_cast<const headTABLE*>(font.GetTable(TTK_head));
  const auto* hhea = dynamic_cast<const hheaTABLE*>(font.GetTable(TTK_hhea));
  if (!head || !hhea) return -1;
  const double upm = head->unitsPerEm;
  if (upm == 0) return -1;
  // With 2048 units per em, a width of 1229 gives 600.098 and is stored as 600.
  auto scale = [&](double v) { return RoundInt(v * 1000 / upm); };
  if (parts & METRICS_FONT_WIDE) {
    unitsPerEm = head->unitsPerEm;
    ascender = scale(hhea->ascender);
    descender = scale(hhea->descender);
    leading = scale(hhea->lineGap);
    maxWidth = scale(hhea->advanceWidthMax);
    bbox[0] = int16(scale(head->xMin));
    bbox[1] = int16(scale(head->yMin));
    bbox[2] = int16(scale(head->xMax));
    bbox[3] = int16(scale(head->yMax));
  }
  int32 n = 0;
  if (parts & METRICS_GLYPHS) {
    const glyfTABLE* glyf = font.Glyf();
    if (!glyf) return -1;
    n = glyf->GlyphCount() & 0xFFFF;
    if (parts & METRICS_KEEP_ENTRIES) {
      // Kept entries must match the font's glyph count, or the indices would stand for other
      // glyphs.
      if (int32(glyphs.size()) != n) return -1;
    } else {
      glyphs.assign(size_t(n), METRICS_GLYPH{});
    }
    for (int32 i = 0; i < n; i++) {
      METRICS_GLYPH& e = glyphs[size_t(i)];
      const TTGLYPH* g = glyf->Glyph(i);
      e.hasName = false;
      e.name.clear();
      e.width = 0;
      e.kerning.clear();
      // A missing glyph leaves an empty entry, so the indices after it stay in step.
      if (!g) continue;
      if (g->postName) e.SetName(g->postName->GetName());
      e.width = scale(g->advanceWidth);
    }
  }
  if (parts & METRICS_KERNING) {
    // The glyph part above sets n, so METRICS_KERNING without METRICS_GLYPHS in the same call
    // fails here.
    if (n <= 0) return -1;
    if (const auto* kern = dynamic_cast<const kernTABLE*>(font.GetTable(TTK_kern))) {
      for (int32 s = 0; s < kern->SubtableCount(); s++)
        for (const TTKernPair& p : kern->Subtable(s)->pairs)
          Entry(p.left).kerning.push_back(METRICS_KERN_PAIR{p.right, scale(p.value)});
    }
  }
  return 0;
}

// Entries beyond the program's glyph count stay as they were, as do the vertical values.
int32 METRICS_TABLE::FillFromType1(const T1_PROGRAM& program) {
  bbox[0] = program.xMin;
  bbox[1] = program.yMin;
  bbox[2] = program.xMax;
  bbox[3] = program.yMax;
  for (size_t i = 0; i < program.glyphs.size(); i++) {
    METRICS_GLYPH& e = Entry(i);
    e.SetName(program.glyphs[i].name);
    e.width = program.glyphs[i].width;
    e.kerning.clear();
  }
  return 0;
}

int32 METRICS_TABLE::ApplyKerningToTrueType(TTF& font) const {
  auto* kern = dynamic_cast<kernTABLE*>(font.GetTable(TTK_kern));
  if (kern) {
    size_t pairs = 0;
    for (int32 s = 0; s < kern->SubtableCount(); s++) pairs += kern->Subtable(s)->pairs.size();
    // Existing pairs are never mixed with new ones; a table without pairs is reused.
    if (pairs > 0) return -1;
  } else {
    kern = font.AdoptTable(TTK_kern, std::make_unique<kernTABLE>(&font));
    if (!kern) return -1;
  }
  kern->ResetState();
  const auto* head = dynamic_cast<const headTABLE*>(font.GetTable(TTK_head));
  if (!head) return 0;
  for (size_t i = 0; i < glyphs.size() && i < 65536; i++)
    for (const METRICS_KERN_PAIR& p : glyphs[i].kerning) {
      if (p.right < 0 || p.right > 0xFFFF) continue;
      // At 2048 units per em, -18 gives -36.864 and becomes -37. The clamp keeps the result within
      // the 16 bits of the pair value.
      const int32 v = RoundInt(head->unitsPerEm * 0.001 * p.value);
      kern->SetPair(0, uint16(i), uint16(p.right), int16(std::clamp(v, -32768, 32767)));
    }
  return 0;
}

}  // namespace cvt
