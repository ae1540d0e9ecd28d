/*
 * Turns a font source into a FONT that the caller owns, or null when it cannot be opened or
 * parsed. The readers share one path: open the container, let the parser or importer build the
 * font, fill in metrics, then set up its encoding and code-page chart. Both Type 1 readers end in
 * CompleteType1Font, which works from dimensions already in the font, so the metrics step has to
 * come first. The TrueType readers share ImportTrueType and can also report the font's own codes.
 * The only state kept between calls is the Type 1 status word.
 */
#include "converter/engine/readers.h"

#include <cmath>
#include <cstring>
#include <istream>
#include <vector>

#include "converter/app/settings.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfile.h"
#include "converter/formats/resourcestream.h"
#include "formats/native/openstream.h"
#include "formats/postscript/t1metricsset.h"
#include "formats/postscript/t1reader.h"
#include "formats/truetype/ttf_cmap.h"
#include "formats/truetype/ttf_file.h"
#include "formats/truetype/ttimport.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/panose.h"

namespace cvt {

namespace {

// Both Type 1 readers set this straight after ReadFont and before testing its result, so a failed
// parse leaves its status too. A file that could not be opened leaves the previous font's value
// standing.
int16 g_lastType1Status = 0;

constexpr uint32 kTag_sfnt = 0x73666E74;  // 'sfnt'

// A value exactly halfway goes to the lower integer: 2.5 gives ceil(2.0) = 2, while 2.6 gives
// ceil(2.1) = 3.
int32 RoundHalfUp(double v) { return static_cast<int32>(std::ceil(v - 0.5)); }

// A font without a design axis counts as one master, so loops over masters still run once.
int MasterCount(const FONT* font) { return font->axis ? font->axis->masterCount : 1; }

void AutoDimensionsAll(FONT* font) {
  const int n = MasterCount(font);
  for (int m = 0; m < n; m++) font->AutoDimensions(m, 15);
}

// A copy of the font's current encoding becomes its own, and is shown.
void TakeOwnEncoding(FONT* font) {
  // Gives Assign a source to copy when the font arrives without an encoding.
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  font->ownEncoding = std::make_unique<ENCODING>();
  font->ownEncoding->Assign(font->encoding.get());
  font->SetEncoding(0);
  font->MapEncoding();
  font->chartMode = kChartCodepage;
}

}  // namespace

int16 LastType1Status() { return g_lastType1Status; }

uint32 PCTrueTypeImportFlags(bool importOptions) {
  return importOptions ? (kTTIKeepTrueType | kTTIConvertCurves | kTTIReverse | kTTIScale1000 |
                          kTTIAutohint)
                       : kTTIKeepTrueType;
}

// The Mac reader's extra 0x2000 has no meaning for the importer and is not
// passed.
uint32 MacTrueTypeImportFlags(bool importOptions) { return PCTrueTypeImportFlags(importOptions); }

void DecomposeAllGlyphs(FONT* font) {
  for (int32 i = 0; i < font->GlyphCount(); i++)
    if (GLYPH* g = font->GetGlyph(i)) g->Decompose(font->glyphs.get(), 0);
}

// Compares each instance with all those kept so far, so equal positions need not be neighbours: A,
// B, A leaves A, B in their first order.
void RemoveDuplicateInstances(FONT* font) {
  std::vector<FONTINSTANCE> kept;
  for (int32 i = 0; i < font->instances.count; i++) {
    const FONTINSTANCE& e = font->instances.items[i];
    bool seen = false;
    for (const FONTINSTANCE& k : kept)
      if (std::memcmp(k.position, e.position, sizeof e.position) == 0) seen = true;
    if (!seen) kept.push_back(e);
  }
  if (static_cast<int32>(kept.size()) == font->instances.count) return;
  // The list can be emptied before it is refilled because kept holds copies of the entries, not
  // pointers into it.
  font->instances.RemoveAt(0, font->instances.count, false);
  font->instances.Append(kept.data(), static_cast<int32>(kept.size()));
}

void CompleteType1Font(FONT* font, bool typoLineGap, bool decomposeBeforeUnicodes) {
  TTINFO& tt = font->ttinfo;
  tt.os2_y_strikeout_size = 50;
  tt.os2_y_strikeout_position = 250;
  const MASTER_INFO* m0 = font->masterSet.GetMaster(0);
  tt.os2_s_typo_ascender = m0->ascender;
  tt.os2_s_typo_descender = m0->descender;
  // With ascender 750 and descender -250 the gap is 1000 * 0.075 = 75. When false, the gap the
  // caller has already stored stays.
  if (typoLineGap)
    tt.os2_s_typo_line_gap =
        RoundHalfUp((tt.os2_s_typo_ascender - tt.os2_s_typo_descender) * 0.075);
  // These are read here, not computed: the header values below are only as good as what the
  // caller's metrics step left in ttinfo.
  const uint16 winAscent = tt.os2_us_win_ascent;
  const uint16 winDescent = tt.os2_us_win_descent;
  // For example, 900 + 250 = 1150, times 0.038 is 43.7, stored as 44. Any earlier hhea_line_gap is
  // lost here, so a caller that needs it must copy it first.
  tt.hhea_line_gap = static_cast<int16>(RoundHalfUp((winAscent + winDescent) * 0.038));
  tt.hhea_ascender = static_cast<int16>(winAscent);
  tt.hhea_descender = static_cast<int16>(-static_cast<int32>(winDescent));
  tt.SortStems(font->glyphs.get());
  if (decomposeBeforeUnicodes) DecomposeAllGlyphs(font);
  font->GenerateUnicodes(false);
  font->MapUnicodeRange(0, 255, nullptr);
  font->MapEncoding();
  font->chartMode = kChartCodepage;
  font->GuessPanose();
  // Has to follow GuessPanose, so that the fixed-pitch flag has the last word on proportion.
  if (font->info.is_fixed_pitch) font->info.panose[kPanoseProportion] = kPanoseMonospaced;
}

std::unique_ptr<FONT> ReadPCType1(const std::string& path) {
  T1ISTREAM reader(path.c_str());
  if (reader.Failed()) return nullptr;
  std::unique_ptr<FONT> font;
  const int ok = reader.ReadFont(font, nullptr, 0);
  g_lastType1Status = reader.error;
  if (!ok || !font) return nullptr;
  // Only -1 leads to automatic dimensions; after any other result the instance list is cleared of
  // repeats.
  if (LoadMetricsFiles(font.get(), path.c_str(), -1) == -1)
    AutoDimensionsAll(font.get());
  else
    RemoveDuplicateInstances(font.get());
  // Decomposed ahead of the completion, so its stem step already sees plain outlines; hence the
  // false passed as its last argument.
  if (g_converterSettings.DecomposeT1) DecomposeAllGlyphs(font.get());
  CompleteType1Font(font.get(), true, false);
  return font;
}

std::unique_ptr<FONT> ReadMacType1(const std::string& lwfnPath, const std::string& suitcasePath,
                                   int16 fondId, int16 style) {
  // Stays open for the whole function: its resource map feeds the PostScript stream and, for a
  // multiple-master font, the metrics reading further down.
  MAC_FILE printer;
  printer.Open(lwfnPath);
  RESOURCE_MAP* printerMap = printer.GetResourceMap();
  if (!printerMap) return nullptr;
  POST_STREAM post(printerMap);
  if (!post.IsGood()) return nullptr;
  std::istream in(post.Buffer());
  T1ISTREAM reader(&in, lwfnPath.c_str());
  if (reader.Failed()) return nullptr;
  std::unique_ptr<FONT> font;
  const int ok = reader.ReadFont(font, nullptr, 0);
  g_lastType1Status = reader.error;
  if (!ok || !font) return nullptr;

  // Becomes 0 only when a family record was read. It stays -1 when no such read is tried: a
  // suitcase without a resource map, or a single-master font without a suitcase.
  int h = -1;
  const int masters = MasterCount(font.get());
  if (!suitcasePath.empty()) {
    font->info.fond_id = static_cast<uint16>(fondId);
    MAC_FILE suitcase;
    suitcase.Open(suitcasePath);
    RESOURCE_MAP* map = suitcase.GetResourceMap();
    if (!map) {
      AutoDimensionsAll(font.get());
    } else if (masters < 2) {
      FONTMETRICS metrics;
      h = ReadFONDMetrics(map, nullptr, &metrics, font.get(), fondId, style);
      if (h != 0)
        font->AutoDimensions(0, 15);
      else
        ApplyMetrics(font.get(), &metrics, 0x110, 0.1, 0);
    } else {
      // No ApplyMetrics follows for several masters: this object is dropped, and the font keeps
      // only what ReadFONDMetrics puts into it directly.
      FONTMETRICS metrics;
      h = ReadFONDMetrics(map, printerMap, &metrics, font.get(), fondId, style);
      if (h != 0) AutoDimensionsAll(font.get());
    }
  } else if (masters < 2) {
    AutoDimensionsAll(font.get());
  } else {
    // Without a suitcase, the printer file's own map is the only source for a multiple-master
    // font, read with id and style 0.
    FONTMETRICS metrics;
    h = ReadFONDMetrics(nullptr, printerMap, &metrics, font.get(), 0, 0);
    if (h != 0) AutoDimensionsAll(font.get());
  }
  // The family's leading, which the family record reading leaves as the
  // line gap, is the typographic line gap (the completion sets the
  // horizontal header's from the Windows values).
  if (h == 0) font->ttinfo.os2_s_typo_line_gap = font->ttinfo.hhea_line_gap;
  // A typographic gap is computed only when no family record was read; otherwise it would
  // overwrite the leading copied just above.
  CompleteType1Font(font.get(), h != 0, g_converterSettings.DecomposeT1 != 0);
  return font;
}

namespace {

std::unique_ptr<FONT> ImportTrueType(TT_IMPORT& import, uint32 flags) {
  if (import.error != 0) return nullptr;
  std::unique_ptr<FONT> font;
  const int r = import.Build(font, nullptr, flags);
  if (r != kTTImportOK || !font) return nullptr;
  return font;
}

}  // namespace

std::vector<int32> TrueTypeOwnCodes(TTF* font, int32 glyphs, bool mac) {
  auto* cmap = dynamic_cast<cmapTABLE*>(TTImportTable(font, TTK_cmap));
  if (!cmap) return {};
  TTcmapSubtable* sub = mac ? FindSubtable(cmap, 1, 0) : nullptr;
  uint32 base = 0;
  if (!sub) sub = FindSubtable(cmap, 3, 1);
  // The base shifts the lookups for a symbol map only: with base 0xF000, code 0x41 is looked up as
  // 0xF041.
  if (!sub && (sub = FindSubtable(cmap, 3, 0))) base = SymbolCodeBase(sub);
  // The Unicode platform's subtables come after the symbol map and before Mac Roman, encoding 4
  // first; the test on sub keeps the first one found.
  for (int e : {4, 3, 2, 1, 0})
    if (!sub) sub = FindSubtable(cmap, 0, e);
  if (!sub) sub = FindSubtable(cmap, 1, 0);
  if (!sub) return {};
  std::vector<int32> codes(256, -1);
  for (uint32 c = 0; c < 256; ++c) {
    const uint16 g = sub->GlyphOf(base + c);
    // Glyph 0 is the missing glyph and counts as no mapping. With 200 glyphs, index 199 is
    // accepted and 200 stays -1.
    if (g != 0 && g < glyphs) codes[c] = g;
  }
  return codes;
}

std::unique_ptr<FONT> ReadPCTrueType(const std::string& path, bool importOptions,
                                     std::vector<int32>* ownCodes) {
  TTF_FILE_BUFFERED file(path.c_str(), TTF_OPEN_READ);
  if (!file.IsGood()) return nullptr;
  TT_IMPORT import(&file);
  std::unique_ptr<FONT> font = ImportTrueType(import, PCTrueTypeImportFlags(importOptions));
  if (!font) return nullptr;
  TakeOwnEncoding(font.get());
  // Reads the character map from the importer's TTF, so import must still be alive here.
  if (ownCodes) *ownCodes = TrueTypeOwnCodes(import.ttf.get(), font->GlyphCount(), false);
  return font;
}

std::unique_ptr<FONT> ReadMacTrueType(const std::string& suitcasePath, bool importOptions,
                                      int16 sfntId, int16 fondId, int16 style,
                                      std::vector<int32>* ownCodes) {
  MAC_FILE suitcase;
  suitcase.Open(suitcasePath);
  RESOURCE_MAP* map = suitcase.GetResourceMap();
  if (!map) return nullptr;
  MAC_RESOURCE* res = map->GetResource(kTag_sfnt, sfntId);
  if (!res) return nullptr;
  RESOURCE_STREAM stream(res);
  TT_IMPORT import(&stream);
  std::unique_ptr<FONT> font = ImportTrueType(import, MacTrueTypeImportFlags(importOptions));
  if (!font) return nullptr;
  font->info.fond_id = static_cast<uint16>(fondId);
  TakeOwnEncoding(font.get());
  if (ownCodes) *ownCodes = TrueTypeOwnCodes(import.ttf.get(), font->GlyphCount(), true);
  // The font's own pairs take precedence over the family's. If the family record cannot be read,
  // the font is still returned, without kerning.
  if (font->CountKerningPairs(0) == 0) {
    FONTMETRICS metrics;
    if (ReadFONDMetrics(map, nullptr, &metrics, font.get(), fondId, style) == 0)
      ApplyMetrics(font.get(), &metrics, 0x10, 0.1, 0);
  }
  return font;
}

std::unique_ptr<FONT> ReadNativeFont(const std::string& path) {
  OPENSTREAM stream(path.c_str());
  if (!stream.Good() || stream.error != kNativeReadOK) return nullptr;
  std::unique_ptr<FONT> font;
  const int ok = stream.ReadFont(&font, nullptr, 0);
  if (!ok || !font) return nullptr;
  // Only Unicode values and the chart are set up; the Type 1 completion is not run, so the line
  // gaps and PANOSE stay as ReadFont left them.
  font->GenerateUnicodes(false);
  font->MapUnicodeRange(0, 255, nullptr);
  font->MapEncoding();
  font->chartMode = kChartCodepage;
  return font;
}

}  // namespace cvt
