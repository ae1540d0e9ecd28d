// FONT: appending glyphs from another font (scaled to this font's units
// per em) and changing the units per em; both transform outlines.
#include "outline/fontscale.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/ttinfo.h"
#include "outline/transform.h"

// Brings glyphs or a whole font to other units per em by multiplying outlines and font values by
// one factor. AppendGlyphsFromFont copies the glyphs of another font, takes away character codes
// already in use unless flag 1 is set, renames on a name clash and scales each copy before handing
// it over. ScaleUPM applies the factor in place to the glyphs, the master values, the TrueType
// values and the guides. Both use Scale on each master, then clear the name index and mark the
// font modified.
void AppendGlyphsFromFont(FONT* font, const FONT* source, int flags) {
  if (!source || source == font) return;
  std::vector<bool> used;
  if (!(flags & 1)) {
    used.assign(65536, false);
    for (int32 i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->glyphs->items[i];
      for (int j = 0; j < font->UnicodeCount(g); ++j) used[font->UnicodeAt(g, j) & 0xFFFF] = true;
    }
  }
  // Taken before the first append, so the shift of glyph indexes is the same for the whole run
  // although the glyph count grows.
  const int32 base = font->GlyphCount();
  // A source with 0 units per em is copied unscaled, which also avoids a division by zero. From
  // 1000 to 2048 units f is 2.048, so 500 becomes 1024.
  const bool rescale = source->info.upm != font->info.upm && source->info.upm != 0;
  const double f = rescale ? static_cast<double>(font->info.upm) / source->info.upm : 1.0;
  for (int32 i = 0; i < source->GlyphCount(); ++i) {
    const GLYPH* s = source->glyphs->items[i];
    if (!s) continue;
    // The work is done on a copy; the source font is left unchanged.
    auto g = std::make_unique<GLYPH>(s);
    if (!(flags & 1)) {
      // Counts down so that removing an entry does not move those still to be looked at.
      for (int j = font->UnicodeCount(g.get()) - 1; j >= 0; --j) {
        int32 u = font->UnicodeAt(g.get(), j);
        if (u == 0xFFFF || used[u & 0xFFFF]) g->RemoveUnicode(j);
      }
    }
    if (g->GetName() && font->NameTaken(g->GetName()))
      g->SetGlyphName(font->MakeNumberedName(g->GetName()).c_str());
    g->ShiftGlyphIndices(0, base);
    g->DropTTData();
    if (rescale) {
      g->DropTrueType();
      for (int m = 0; m < g->masters; ++m) Scale(g.get(), m, f, f, SPOINT(0, 0), 15);
    }
    font->AppendGlyph(std::move(g));
  }
  font->ClearNameIndex();
  font->modified = 1;
}

// The factor is fixed at the start from the old units per em, and zero or unchanged units return
// before anything is touched. Values are rounded one by one: going from 1000 to 2048, an x height
// of 715 gives 1464.32 and is stored as 1464.
void ScaleUPM(FONT* font, int32 newUpm, int glyphFlags) {
  if (newUpm <= 0 || font->info.upm == 0 || newUpm == font->info.upm) return;
  const double f = static_cast<double>(newUpm) / font->info.upm;
  auto s32 = [f](int32& v) { v = RoundInt(v * f); };
  auto s16 = [f](int16& v) { v = RoundShort(v * f); };
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->glyphs->items[i])
      for (int m = 0; m < g->masters; ++m) Scale(g, m, f, f, SPOINT(0, 0), glyphFlags);
  s16(font->info.underline_position);
  s16(font->info.underline_thickness);
  for (int m = 0; m < font->Masters() && m < kMaxMasters; ++m) {
    MASTER_INFO& mi = font->masterSet.masters[m];
    // The used count is clamped to the length of the array, so a bad count cannot lead outside it;
    // entries past the count keep their values.
    auto list = [&](int32* values, int32 used, int32 limit) {
      for (int32 k = 0; k < std::clamp(used, 0, limit); ++k) s32(values[k]);
    };
    list(mi.blue_values, font->info.blue_values_num, 14);
    list(mi.other_blues, font->info.other_blues_num, 10);
    list(mi.family_blues, font->info.family_blues_num, 14);
    list(mi.family_other_blues, font->info.family_other_blues_num, 10);
    list(mi.stem_snap_h, font->info.stem_snap_h_num, 12);
    list(mi.stem_snap_v, font->info.stem_snap_v_num, 12);
    s32(mi.ascender);
    s32(mi.descender);
    s32(mi.x_height);
    s32(mi.cap_height);
    // Every other value in font units follows too.
    s32(mi.stdHW);
    s32(mi.stdVW);
    s32(mi.default_width);
    s32(mi.averageWidth);
    s32(mi.maximumWidth);
    if (mi.bbox[0] <= mi.bbox[2])  // not the empty box
      for (int16& v : mi.bbox) s16(v);
  }
  for (int32 i = 0; i < font->ttinfo.hstem_data.count; ++i)
    s16(font->ttinfo.hstem_data.items[i].width);
  for (int32 i = 0; i < font->ttinfo.vstem_data.count; ++i)
    s16(font->ttinfo.vstem_data.items[i].width);
  // TrueType values in font units.
  TTINFO& t = font->ttinfo;
  s16(t.hhea_line_gap);
  s16(t.hhea_ascender);
  s16(t.hhea_descender);
  for (int32* v : {&t.os2_y_subscript_x_size, &t.os2_y_subscript_y_size,
                   &t.os2_y_subscript_x_offset, &t.os2_y_subscript_y_offset,
                   &t.os2_y_superscript_x_size, &t.os2_y_superscript_y_size,
                   &t.os2_y_superscript_x_offset, &t.os2_y_superscript_y_offset,
                   &t.os2_y_strikeout_size, &t.os2_y_strikeout_position, &t.os2_s_typo_ascender,
                   &t.os2_s_typo_descender, &t.os2_s_typo_line_gap, &t.os2_x_avg_width})
    s32(*v);
  // These fields are unsigned 16-bit, so the result is clamped before the cast: 40000 doubled is
  // stored as 65535 instead of wrapping.
  t.os2_us_win_ascent = static_cast<uint16>(std::clamp(RoundInt(t.os2_us_win_ascent * f), 0, 65535));
  t.os2_us_win_descent = static_cast<uint16>(std::clamp(RoundInt(t.os2_us_win_descent * f), 0, 65535));
  // Zero stays zero here; other values are replaced by the new units, not multiplied.
  if (t.head_units_per_em) t.head_units_per_em = static_cast<uint16>(std::clamp<int32>(newUpm, 16, 65535));
  // Each guide takes list->width entries, one after the other, hence the product. Just the
  // positions are scaled.
  if (font->guides)
    for (int dir = 1; dir <= 2; ++dir)
      if (EXARRAY<SHINT>* list = font->guides->Guides(dir))
        for (int32 i = 0; i < list->count * list->width; ++i) s16(list->items[i].position);
  if (font->templateOutline) font->templateOutline->ScaleNodes(-1, f, 0, -1);
  s32(font->measureDistance);
  font->modified = 1;
  // Once this is stored, a repeated call with the same units returns at the top and scales nothing
  // twice.
  font->info.upm = static_cast<uint16>(newUpm);
  font->ClearNameIndex();
}
