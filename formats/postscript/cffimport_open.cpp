// The CFF side of opening an OpenType font: the variation axes, the CFF
// outlines, the TrueType-side information the open adds to them, and the
// vertical metrics.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/postscript/cffimport.h"
#include "formats/truetype/otcontainer.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

void Say(std::vector<std::string>* messages, const std::string& line) {
  if (messages) messages->push_back(line);
}

// A failed or cancelled open must not leave a font that could stand in for
// the file: its glyphs go.
void DropGlyphs(FONT* font) {
  if (font->GlyphCount() > 0) font->RemoveGlyphs(0, font->GlyphCount() - 1);
}

// 'vhea' and 'vmtx' into each outlined glyph's vertical advance (master 0).
void ReadVerticalMetrics(const OTF_FONT& container, FONT* font) {
  std::vector<uint8> vhea, vmtx;
  if (!container.ReadTableBytes("vhea", &vhea) || vhea.size() < 36) return;
  const int32 longMetrics = GetU16BE(vhea.data() + 34);
  if (!container.ReadTableBytes("vmtx", &vmtx)) return;
  const size_t values = vmtx.size() / 2;
  size_t at = 0;
  int32 advance = 0;
  for (int32 g = 0; g < font->GlyphCount(); g++) {
    if (g < longMetrics) {
      if (at >= values) break;
      advance = GetU16BE(vmtx.data() + 2 * at++);
    }
    if (at >= values) break;
    const int32 topBearing = GetI16BE(vmtx.data() + 2 * at++);
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents)) continue;
    SRECT box;
    glyph->GetBounds(0, &box, font->glyphs.get(), 0.0);
    const int32 top = advance ? box.ymax + topBearing : 0;
    const int32 bottom = advance ? top - advance : 0;
    glyph->Metrics(0).y = int16(top);
    glyph->vsb[0] = int16(bottom);
  }
}

// 'hhea' and 'hmtx' over each glyph's advance (master 0) where they
// differ from the charstring's width: shapers and rasterizers take an
// OpenType font's advances from 'hmtx', so that is the advance the font
// shows everywhere, and generation writes it back into both. A font of
// several masters keeps its charstrings' widths.
void ReadHorizontalAdvances(const OTF_FONT& container, FONT* font) {
  if (font->Masters() != 1) return;
  std::vector<uint8> hhea, hmtx, maxp;
  if (!container.ReadTableBytes("hhea", &hhea) || hhea.size() < 36) return;
  // The table numbers the file's glyphs: only while the font has them all.
  if (!container.ReadTableBytes("maxp", &maxp) || maxp.size() < 6 ||
      GetU16BE(maxp.data() + 4) != font->GlyphCount())
    return;
  const int32 longMetrics = GetU16BE(hhea.data() + 34);
  if (longMetrics == 0 || !container.ReadTableBytes("hmtx", &hmtx) ||
      hmtx.size() < 4 * size_t(longMetrics))
    return;
  const int32 fileUnits = font->ttinfo.head_units_per_em;
  const double scale =
      fileUnits > 0 && font->info.upm > 0 ? double(font->info.upm) / fileUnits : 1.0;
  int32 advance = 0;
  for (int32 g = 0; g < font->GlyphCount(); g++) {
    if (g < longMetrics) advance = GetU16BE(hmtx.data() + 4 * size_t(g));
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    const int32 scaled = int32(std::lround(advance * scale));
    if (glyph->Metrics(0).x != scaled) glyph->Metrics(0).x = int16(std::clamp(scaled, -32768, 32767));
  }
}

}  // namespace

int OTFReadCffSide(OTF_FONT& container, FONT* font, CFFProgress progress, int cffArgument,
                   const std::function<void(FONT*)>& addTrueTypeInfo,
                   std::vector<std::string>* messages) {
  if (!font || !container.input) return kCffOpenFailed;
  CFF_IMPORT import;
  auto fail = [&](int result, const std::string& why) {
    for (const std::string& line : import.messages) Say(messages, line);
    Say(messages, why);
    DropGlyphs(font);
    return result;
  };

  if (const OTF_TABLE* fvar = container.GetTable("fvar")) {
    if (import.ReadVariationAxes(container.input, int32(fvar->offset), int32(fvar->length),
                                 font) != 0)
      return fail(kCffOpenFailed, "the font's variation axes ('fvar') cannot be read");
  }

  const OTF_TABLE* cff = container.GetTable("CFF ");
  if (!cff) {
    if (container.GetTable("CFF2"))
      return fail(kCffOpenFailed,
                  "the font's outlines are in a 'CFF2' table (variable CFF outlines), "
                  "which this program cannot open");
    return kCffOpenNotCff;
  }

  const int rc = import.ReadFont(container.input, int32(cff->offset), int32(cff->length), font,
                                 progress, cffArgument);
  if (rc == CFF_ERR_CANCELLED) return fail(kCffOpenCancelled, "the open was cancelled");
  if (rc != 0)
    return fail(kCffOpenFailed,
                std::string("the font's CFF outlines cannot be read ('CFF ' table: ") +
                    CffErrorText(rc) + ", error " + std::to_string(rc) + ")");
  if (const OTF_TABLE* mmfx = container.GetTable("MMFX")) {
    if (import.ReadMMFX(container.input, int32(mmfx->offset), int32(mmfx->length), font) != 0)
      return fail(kCffOpenFailed, "the font's 'MMFX' table cannot be read");
  }
  for (const std::string& line : import.messages) Say(messages, line);

  if (addTrueTypeInfo) addTrueTypeInfo(font);

  font->MapEncoding();
  font->ttinfo.SortStems(font->glyphs.get());
  if (addTrueTypeInfo) ReadHorizontalAdvances(container, font);
  ReadVerticalMetrics(container, font);

  return kCffOpenDone;
}
