// The metrics record of a font: construction from a FONT, per-glyph entries
// with their kerning pairs, and the AFM keyword table.
#include "model/fontmetrics.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "model/designspace.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/viewxform.h"
#include "model/weightvector.h"

namespace {

// The AFM reader dispatches on these positions: their order is fixed.
const char* const kAfmKeywords[FONTMETRICS::kAfmKeywordCount] = {
    "false",          "true",          "Comment",        "Version",
    "Notice",         "FontBBox",      "StartFontMetrics", "FontName",
    "FullName",       "FamilyName",    "Weight",         "ItalicAngle",
    "IsFixedPitch",   "UnderlinePosition", "UnderlineThickness", "CapHeight",
    "XHeight",        "Descender",     "Ascender",       "StartCharMetrics",
    "C",              "WX",            "N",              "B",
    "EndCharMetrics", "StartKernData", "StartKernPairs", "KPX",
    "EndKernPairs",   "EndKernData",   "StartComposites", "CC",
    "PCC",            "EndComposites", "EndFontMetrics", "EncodingScheme",
    ";",              "StartTrackKern", "TrackKern",     "EndTrackKern",
    "StandardEncoding", "AdobeStandardEncoding", "FontSpecific", "Copyright",
    "UniqueID",       "CreationDate",  "Panose",         "MetricsSets",
    "Characters",     "CharacterSet",  "IsBaseFont",     "IsCIDFont",
    "StartDirection", "EndDirection",
};

// Folds ASCII letters only, whatever the locale. The closing zero is compared like any character,
// so "C" does not match "CC".
bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

int32 Scale(double v, double s) { return RoundInt(v * s); }

// An empty box has its corners inverted, so the first box taken in sets all four sides.
void Grow(SRECT* acc, const SRECT& r) {
  acc->xmin = std::min(acc->xmin, r.xmin);
  acc->ymin = std::min(acc->ymin, r.ymin);
  acc->xmax = std::max(acc->xmax, r.xmax);
  acc->ymax = std::max(acc->ymax, r.ymax);
}

// The count comes from font data, so it is held to the array's capacity; values past it stay
// unscaled.
void ScaleList(int32* values, int32 count, int32 capacity, double s) {
  const int32 n = std::clamp(count, 0, capacity);
  for (int32 i = 0; i < n; ++i) values[i] = Scale(values[i], s);
}

}  // namespace

// ---- GLYPHMETRICS ----

GLYPHMETRICS::GLYPHMETRICS() {
  kerning.step = 8;
  Init();
}

void GLYPHMETRICS::Init() {
  bbox.SetEmpty();
  width = 0;
  name.reset();
  // Sets the count alone and keeps the storage for reuse; Clear releases the storage before it
  // comes here.
  kerning.count = 0;
}

void GLYPHMETRICS::Clear() {
  kerning.Clear();
  Init();
}

int GLYPHMETRICS::FindKernPair(int32 rightGlyph) const {
  for (int32 i = 0; i < kerning.count; ++i)
    if (kerning.items[i].glyph == rightGlyph) return i;
  return -1;
}

// An existing pair is changed in place, so it keeps its position in the list, while a new one goes
// to the end. Each call searches the list linearly.
void GLYPHMETRICS::SetKernPair(int32 rightGlyph, int32 value) {
  const int i = FindKernPair(rightGlyph);
  if (i >= 0) {
    if (value != 0) {
      kerning.items[i].value = value;
    } else {
      // Frees the storage with the last pair; gives back spare steps.
      kerning.RemoveAt(i, 1, true);
    }
    return;
  }
  if (value == 0) return;
  METRICSKERNPAIR pair = {rightGlyph, value};
  kerning.Append(&pair, 1);
}

// Replays the calls on a hash map and rebuilds the list at the end. With pairs A and B present,
// the input A = 0, A = 5 removes A and adds it anew, so the result is B, A, just as single calls
// would leave it.
void GLYPHMETRICS::SetKernPairs(const std::vector<std::pair<int32, int32>>& inOrder) {
  if (inOrder.size() < 8) {
    for (const auto& [right, value] : inOrder) SetKernPair(right, value);
    return;
  }
  // Each right glyph's fate: kept pairs keep their place, a new pair goes
  // after all pairs there are at that moment, a 0 removes.
  struct State {
    int64 order;
    int32 value;
    bool present;
  };
  std::unordered_map<int32, State> state;
  // Grows with each pair added, so order values are unique and the sort below has no ties.
  int64 clock = 0;
  for (int32 i = 0; i < kerning.count; ++i)
    state[kerning.items[i].glyph] = {clock++, kerning.items[i].value, true};
  for (const auto& [right, value] : inOrder) {
    auto it = state.find(right);
    if (it != state.end() && it->second.present) {
      if (value != 0)
        it->second.value = value;
      else
        it->second.present = false;
    } else if (value != 0) {
      // A removed pair that returns gets a fresh order value here, which puts it behind the pairs
      // still present.
      state[right] = {clock++, value, true};
    }
  }
  std::vector<std::pair<int64, METRICSKERNPAIR>> kept;
  for (const auto& [right, st] : state)
    if (st.present) kept.push_back({st.order, METRICSKERNPAIR{right, st.value}});
  // The map yields its entries in no defined order; sorting by the recorded one restores the list
  // order.
  std::sort(kept.begin(), kept.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  kerning.count = 0;
  if (!kept.empty()) kerning.Reserve(int32(kept.size()));
  for (const auto& k : kept) kerning.Append(&k.second, 1);
}

// ---- FONTMETRICS ----

FONTMETRICS::FONTMETRICS() {
  ENCODINGLIST::LoadByNumber(&encoding, ENCODINGLIST::kEncodingStandard, true);
  encodingSize = encoding.Count();
}

FONTMETRICS::FONTMETRICS(FONT* font, const WEIGHTVECTOR* wv, bool instanceNames) : FONTMETRICS() {
  FromFont(font, wv, instanceNames, nullptr);
}

// Does not run the default constructor: encodingSize stays 0, and the encoding is left for
// FromFont to load.
FONTMETRICS::FONTMETRICS(FONT* font, const WEIGHTVECTOR* wv, const int32* glyphList) {
  FromFont(font, wv, false, glyphList);
}

int FONTMETRICS::FindAfmKeyword(const char* word) {
  if (!word) return -1;
  for (int i = 0; i < kAfmKeywordCount; ++i)
    if (EqualNoCase(word, kAfmKeywords[i])) return i;
  return -1;
}

const char* FONTMETRICS::AfmKeyword(int index) {
  return index >= 0 && index < kAfmKeywordCount ? kAfmKeywords[index] : nullptr;
}

// Rebuilds the record in an order that matters: the encoding supplies names for a glyph list, the
// copied font information is then scaled and partly renamed, and the kerning needs the index map
// made by the glyph loop. A null font leaves the record unchanged.
void FONTMETRICS::FromFont(FONT* font, const WEIGHTVECTOR* wv, bool instanceNames,
                           const int32* glyphList) {
  if (!font) return;
  const WEIGHTVECTOR& weights = wv ? *wv : font->info.weight_vector;
  // Both factors use the record's units per em from before the copy below.
  const double s = font->info.upm ? double(upm) / font->info.upm : 1.0;
  const double t =
      font->ttinfo.head_units_per_em ? double(upm) / font->ttinfo.head_units_per_em : 1.0;

  // ---- Encoding ----
  if (glyphList) {
    ENCODINGLIST::LoadByNumber(&encoding, ENCODINGLIST::kEncodingAdobeStandard, true);
  } else if (font->chartMode == kChartEncoding) {
    // Without the reset, codes the font leaves unnamed would keep the names loaded by the
    // constructor.
    encoding.Reset();
    if (font->encoding)
      for (int32 c = 0; c < font->encoding->Count(); ++c)
        if (const char* n = font->encoding->GetName(c)) encoding.SetName(c, n);
    encodingId = font->encodingNumber;
  } else if (font->chartMode == kChartUnicodeRange || font->chartMode == kChartCodepage ||
             font->chartMode == kChartGlyphOrder) {
    encoding.Reset();
    for (int32 c = 0; c < 256; ++c) {
      const int32 g = font->GlyphOfCode(c);
      if (g < 0 || g == 65535 || g >= font->GlyphCount()) continue;
      const GLYPH* glyph = font->GetGlyph(g);
      if (glyph && glyph->GetName()) encoding.SetName(c, glyph->GetName());
    }
    encodingId = 0;
  }

  // ---- Font information ----
  font->CalcAverageWidth(-1);
  Assign(font->info);
  SetString(&fontFileName, font->file_name.get());
  SetString(&default_character, font->default_character.get());

  master = MASTER_INFO::Interpolate(font->masterSet, weights);
  // The counts were just copied from the font's information; the third argument is each array's
  // capacity and the limit for the scaling.
  ScaleList(master.blue_values, blue_values_num, 14, s);
  ScaleList(master.other_blues, other_blues_num, 10, s);
  ScaleList(master.family_blues, family_blues_num, 14, s);
  ScaleList(master.family_other_blues, family_other_blues_num, 10, s);
  ScaleList(master.stem_snap_h, stem_snap_h_num, 12, s);
  ScaleList(master.stem_snap_v, stem_snap_v_num, 12, s);
  for (int32* v : {&master.stdHW, &master.stdVW, &master.averageWidth, &master.maximumWidth,
                   &master.blue_shift, &master.blue_fuzz, &master.ascender, &master.descender,
                   &master.x_height, &master.cap_height})
    *v = Scale(*v, s);
  // Stays a fraction: rounding through Scale would turn a value such as 0.04 into 0.
  master.blue_scale *= s;

  // ---- Names ----
  if (instanceNames && font->axis) {
    char buffer[256];
    // Replaces names copied by Assign above, so it has to follow it. The font name is joined with
    // underscores, the full name further down with spaces.
    font->axis->MakeInstanceName(buffer, sizeof buffer, font->info.font_name.get(), &weights, "_");
    SetString(&font_name, buffer);
    SetString(&menu_name, buffer);
    SetString(&apple_name, buffer);
    font->axis->MakeInstanceName(buffer, sizeof buffer, font->info.full_name.get(), &weights, " ");
    SetString(&full_name, buffer);
  }
  {
    // Zeroed so that SetString finds a terminated buffer even if no weight name is written.
    char buffer[256] = {};
    font->GetWeightNameAtInstance(buffer, sizeof buffer, &weights);
    SetString(&weight, buffer);
  }

  // ---- Glyphs ----
  glyphs.clear();
  SRECT box;
  box.SetEmpty();
  const int32 glyphCount = font->GlyphCount();
  const int32 entries = glyphList ? std::max<int32>(glyphList[0], 0) : glyphCount;
  // Leads from the loop position, which is the font's glyph index when there is no list, to the
  // index in this record, or -1 without an entry. Null slots are skipped, so the two differ: if
  // slot 1 is null, glyph 2 becomes entry 1.
  std::vector<int32> map(size_t(std::max(entries, glyphCount)), -1);
  const int fontMasters = font->Masters();
  for (int32 k = 0; k < entries; ++k) {
    GLYPH* glyph = nullptr;
    std::unique_ptr<GLYPH> temporary;
    // Place 0 of the list holds its count, not a glyph, so a blank glyph of half an em stands
    // there: 1024 of 2048 units, scaled to 500.
    if (glyphList && k == 0) {
      temporary = std::make_unique<GLYPH>(1);
      temporary->Metrics(0).x = int16(RoundInt(font->info.upm * 0.5));
      glyph = temporary.get();
    } else {
      const int32 index = glyphList ? glyphList[k] : k;
      glyph = index >= 0 && index < glyphCount ? font->GetGlyph(index) : nullptr;
    }
    if (!glyph) continue;
    auto entry = std::make_unique<GLYPHMETRICS>();
    // With a list the name comes from the encoding, not from the glyph: entry 3 takes the name at
    // code 65, which is A.
    const char* name = glyphList ? (k == 0 ? ".notdef" : encoding.GetName(k + 62)) : glyph->GetName();
    SetString(&entry->name, name);
    // A temporary one-master glyph has its own weights; so has a glyph
    // with fewer masters than the weights name.
    WEIGHTVECTOR own;
    const WEIGHTVECTOR& gw =
        glyph->masters == fontMasters && weights.count <= glyph->masters ? weights : own;
    const int16 advance = static_cast<int16>(gw.BlendX(&glyph->metrics[0].x, 4));
    entry->width = Scale(advance, s);
    if (glyph->HasData(GLYPH::kDataNodes | GLYPH::kDataComponents)) {
      VIEWXFORM view;
      // Master -1 asks for a blend with the view's weights; a one-master glyph is read directly.
      view.master = glyph->masters > 1 ? -1 : 0;
      view.weights = &gw;
      SRECT r;
      glyph->GetMasterBounds(&view, &r, font->glyphs.get(), 0, 0);
      if (r.xmin > r.xmax) r.Set(0, 0, 0, 0);  // components that reach nothing
      entry->bbox.Set(Scale(r.xmin, s), Scale(r.ymin, s), Scale(r.xmax, s), Scale(r.ymax, s));
    } else {
      // A new entry's box is the inverted empty one, so zeros are set explicitly. Grow then draws
      // the origin into the font's box for such a glyph.
      entry->bbox.Set(0, 0, 0, 0);
    }
    // Must precede the push_back: the present count is the index the entry is about to get.
    map[size_t(k)] = GlyphCount();
    Grow(&box, entry->bbox);
    glyphs.push_back(std::move(entry));
  }

  // The Windows ascent and descent as the vertical size, when asked for.
  const EXPORTSETTINGS* settings =
      font->exportSettings && (font->exportFlags & FONT::kExportOwnSettings) ? font->exportSettings.get() : nullptr;
  // The font's own settings win if they exist and are switched on, then the program's options,
  // then 0.
  const int32 useOs2 =
      settings ? settings->T1UseOS2 : (g_options ? g_options->exportSettings.T1UseOS2 : 0);
  if (useOs2 && font->ttinfo.os2_us_win_ascent != 0) {
    // TrueType values have their own units per em, hence t instead of s. The descent is stored as
    // a positive distance down, so it is negated: 400 at 2048 gives -195.
    box.ymax = static_cast<int16>(RoundInt(font->ttinfo.os2_us_win_ascent * t));
    box.ymin = static_cast<int16>(-RoundInt(font->ttinfo.os2_us_win_descent * t));
  }
  master.bbox[0] = box.xmin;
  master.bbox[1] = box.ymin;
  master.bbox[2] = box.xmax;
  master.bbox[3] = box.ymax;

  // ---- Kerning ----
  if (!glyphList) {
    for (int32 k = 0; k < glyphCount; ++k) {
      const GLYPH* glyph = font->GetGlyph(k);
      if (!glyph || !glyph->kernValues || map[size_t(k)] < 0) continue;
      GLYPHMETRICS* left = glyphs[map[size_t(k)]].get();
      const int32 width = glyph->kernValues->width;
      WEIGHTVECTOR own;
      const WEIGHTVECTOR& kw = weights.count <= width ? weights : own;
      const int32 pairs = std::min(glyph->kernGlyphs.count, glyph->kernValues->count);
      for (int32 i = 0; i < pairs; ++i) {
        const int32 right = glyph->kernGlyphs.items[i];
        // A pair whose right glyph has no entry is dropped, as it would have no valid index in
        // this record.
        if (right < 0 || right >= glyphCount || map[size_t(right)] < 0) continue;
        // The step is 2 bytes because a pair's values for all masters lie side by side as 16-bit
        // numbers. A blended -80 at 2048 units becomes -39.
        const int32 v = kw.BlendX(glyph->kernValues->items + size_t(i) * width, 2);
        METRICSKERNPAIR pair = {map[size_t(right)], Scale(v, s)};
        // Appends without a search, so zero values and the font's pair order are carried over as
        // they are.
        left->kerning.Append(&pair, 1);
      }
    }
  }
}
