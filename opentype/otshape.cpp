/*
 * Turns a language's checked features into a sorted lookup list, runs that list over a glyph run,
 * and separately flattens pair adjustments into plain kerning entries. OTShapeLookups numbers
 * features in the order OTLanguageFeatures lists them, so the checked flags must follow that
 * order. OTShapeGlyphs takes the resulting list and applies the GSUB lookups first, then the GPOS
 * ones to the glyphs they leave. On the kerning path, OTCollectKerning reads the layout data and
 * OTApplyKerning writes its entries into the font's glyphs.
 */
#include "opentype/otshape.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "model/font.h"
#include "model/glyph.h"
#include "opentype/otglyph.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"

// The default language, when there is one, takes position 0 and shifts the others by one: position
// 2 is then languages[1], but without a default it is languages[2].
OT_LANGUAGE* OTLanguageAt(const OT_SCRIPT* script, int position) {
  if (!script || position < 0) return nullptr;
  if (script->defaultLanguage) {
    if (position == 0) return script->defaultLanguage.get();
    position -= 1;
  }
  return size_t(position) < script->languages.size() ? script->languages[size_t(position)].get()
                                                     : nullptr;
}

// The result becomes the mask of ApplySubstitutions, where 0 sets no limit on the form.
uint16 OTFeatureForm(const OT_FEATURE* feature) {
  if (!feature) return 0;
  if (feature->TagEquals("init")) return kOTFormInitial;
  if (feature->TagEquals("fina")) return kOTFormFinal;
  if (feature->TagEquals("isol")) return kOTFormIsolated;
  if (feature->TagEquals("medi")) return kOTFormMedial;
  return 0;
}

std::vector<int32> OTLanguageFeatures(const OT_LANGUAGE* language, bool* requiredListed) {
  std::vector<int32> out;
  if (requiredListed) *requiredListed = false;
  if (!language) return out;
  if (language->requiredFeature >= 0) {
    // The required feature takes item 0, which moves language->features[0] to item 1. Without one,
    // the features start at item 0.
    out.push_back(language->requiredFeature);
    if (requiredListed) *requiredListed = true;
  }
  out.insert(out.end(), language->features.begin(), language->features.end());
  return out;
}

std::vector<OT_SHAPE_LOOKUP> OTShapeLookups(const OT_DATA* data, const OT_LANGUAGE* language,
                                            const std::vector<bool>& checked) {
  std::vector<OT_SHAPE_LOOKUP> list;
  if (!data || !language) return list;
  // Items past the end of the flags count as unchecked, so a short or empty vector is allowed.
  auto isChecked = [&](size_t item) { return item < checked.size() && checked[item]; };
  auto feature = [&](int32 f) -> const OT_FEATURE* {
    return f >= 0 && size_t(f) < data->features.size() ? data->features[size_t(f)].get() : nullptr;
  };
  auto append = [&](const OT_FEATURE* f, uint16 form) {
    if (!f) return;
    for (int32 l : f->lookups)
      if (l >= 0 && l <= 0xFFFF) list.push_back({uint16(l), form});
  };
  size_t item = 0;
  if (language->requiredFeature >= 0) {
    // A required feature is applied with form 0, whatever its tag.
    if (isChecked(0)) append(feature(language->requiredFeature), 0);
    item = 1;
  }
  for (int32 f : language->features) {
    if (isChecked(item)) append(feature(f), OTFeatureForm(feature(f)));
    ++item;
  }
  // Sorting gives lookup-list order across features and puts repeats of a lookup side by side,
  // which OTShapeGlyphs needs to skip them.
  std::sort(list.begin(), list.end(),
            [](const OT_SHAPE_LOOKUP& a, const OT_SHAPE_LOOKUP& b) { return a.lookup < b.lookup; });
  return list;
}

int32 OTShapeGlyphs(FONT* font, OT_DATA* data, const std::vector<OT_SHAPE_LOOKUP>& list,
                    const int32* glyphs, int32 count, OT_POSITION* slots, int32 maxSlots) {
  if (!font || !slots || maxSlots <= 0) return 0;
  int32 space = -1;
  // ApplySubstitutions reads the separator from the data when it works out positional forms, so it
  // must be set before the first lookup runs; -1 stands for a font with no space glyph.
  if (data) data->wordSeparator = font->FindGlyph("space", &space, false) ? space : -1;
  OT_COVERAGE in;
  const int32 n = std::clamp<int32>(count, 0, kOTShapeMaxInput);
  for (int32 i = 0; glyphs && i < n; ++i) {
    OT_GLYPH g;
    g.SetFromFont(font, glyphs[i]);
    in.Append(g);
  }
  // With no substitution to run, the output is the input run itself.
  OT_COVERAGE out = in;
  // Each lookup once, in lookup-list order, on the result of the one before.
  int32 previous = -1;
  for (const OT_SHAPE_LOOKUP& e : list) {
    // Comparing with the previous entry alone is enough in a sorted list: lookups 3, 3, 7 run as
    // 3, 7.
    if (int32(e.lookup) == previous) continue;
    previous = e.lookup;
    OT_LOOKUP* lookup = data ? data->LookupAt(e.lookup) : nullptr;
    if (!lookup || lookup->tableKind != kOTTableGSUB) continue;
    ApplySubstitutions(lookup, in, &out, data, e.form);
    in = out;
  }
  // A run that outgrows the caller's slots is cut here, after substitution, so later glyphs still
  // served as context.
  const int32 filled = std::min<int32>(out.Count(), maxSlots);
  for (int32 i = 0; i < filled; ++i) {
    slots[i] = OT_POSITION{};
    slots[i].glyph = out.glyphs[size_t(i)].glyphIndex;
  }
  previous = -1;
  // A second pass over the same list, since positions belong to the final glyphs and the slots
  // exist only now.
  for (const OT_SHAPE_LOOKUP& e : list) {
    if (int32(e.lookup) == previous) continue;
    previous = e.lookup;
    OT_LOOKUP* lookup = data ? data->LookupAt(e.lookup) : nullptr;
    if (!lookup || lookup->tableKind != kOTTableGPOS) continue;
    ApplyPositioning(lookup, out, slots, filled, data, e.lookup);
  }
  return filled;
}

// Without expand, each pair record gives at most one entry, made from the first glyph of each
// side. With expand it gives every combination: 2 first and 3 second glyphs, all in the font and
// with a nonzero sum, make 6 entries.
std::vector<OT_KERN_ENTRY> OTCollectKerning(FONT* font, bool expand, int32* firstCount) {
  std::vector<OT_KERN_ENTRY> entries;
  entries.reserve(2049);
  if (firstCount) *firstCount = 0;
  OT_DATA* data = font ? font->otData.get() : nullptr;
  if (!data) return entries;
  const int32 f = data->FindLayoutFeature("kern");
  if (f < 0) return entries;
  auto inFont = [&](int32 g) { return g >= 0 && g < font->GlyphCount() && font->GetGlyph(g); };
  for (int32 position : data->features[size_t(f)]->lookups) {
    const OT_LOOKUP* lookup = data->LookupAt(position);
    if (!lookup || lookup->tableKind != kOTTableGPOS || lookup->lookupType != kOTGposPair) continue;
    for (const auto& s : lookup->subtables) {
      const auto* pair = dynamic_cast<const OT_LSP_PAIR*>(s.get());
      if (!pair) continue;
      for (const auto& record : pair->pairs) {
        const int32 sum = record->value1.XAdvance() + record->value2.XPlacement();
        const int32 value = record->value1.XAdvance();
        const OT_COVERAGE& seconds = *record->second;
        if (!expand) {
          if (record->Count() == 0 || seconds.Count() == 0 || sum == 0) continue;
          const int32 g1 = record->glyphs[0].glyphIndex, g2 = seconds.glyphs[0].glyphIndex;
          if (inFont(g1) && inFont(g2)) entries.push_back({g1, g2, value});
          continue;
        }
        for (const OT_GLYPH& first : record->glyphs) {
          if (!inFont(first.glyphIndex)) continue;
          // Counted before the test for empty or zero records, so the count can exceed the first
          // glyphs found in the entries; a glyph in two records counts twice. Without expand it
          // stays 0.
          if (firstCount) ++*firstCount;
          if (seconds.Count() == 0 || sum == 0) continue;
          for (const OT_GLYPH& second : seconds.glyphs)
            if (inFont(second.glyphIndex))
              entries.push_back({first.glyphIndex, second.glyphIndex, value});
        }
      }
    }
  }
  return entries;
}

void OTApplyKerning(FONT* font, const std::vector<OT_KERN_ENTRY>& entries) {
  if (!font) return;
  std::unordered_set<uint64> done;
  done.reserve(entries.size());
  for (const OT_KERN_ENTRY& e : entries) {
    GLYPH* g = font->GetGlyph(e.first);
    if (!g) continue;
    // The inner uint32 casts keep a negative index from spreading its sign bits into the other
    // half of the key.
    const uint64 key = (uint64(uint32(e.first)) << 32) | uint32(e.second);
    // The first entry for a pair wins, so the order in which the entries were collected decides
    // between duplicates.
    if (!done.insert(key).second) continue;
    g->SetKerning(e.second, e.value, 0, 0, 1);
  }
}
