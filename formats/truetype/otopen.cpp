#include "formats/truetype/otopen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/postscript/cffimport.h"
#include "formats/truetype/ttf_glyf.h"
#include "formats/truetype/ttimport_gdef.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "opentype/keptlayout.h"
#include "opentype/kernedits.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otgdef.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"

namespace {

// The TrueType import's flags (kTTI*) among the open's flags.
constexpr uint32 kImportFlagBits = 0xFFFF;

// A font keeps its glyph names unique; a 'post' table or CFF charset that
// names two glyphs alike gives the later one a numbered variant of the
// name ("uni00AD.001"). Type 1 and CFF output keep one glyph of a name,
// and feature text reaches glyphs by name: the second would be lost.
// The names seen are the glyphs' own, looked at where they are stored: a
// glyph is renamed only when its name was seen before, so no name in the
// set changes.
void MakeGlyphNamesUnique(FONT* font) {
  // An open-addressed set of the names' own storage, at most half full: a
  // font of tens of thousands of glyphs makes no node per name.
  const size_t n = size_t(std::max<int32>(font->GlyphCount(), 0));
  size_t capacity = 16;
  while (capacity < 2 * n + 2) capacity *= 2;
  std::vector<const char*> slots(capacity, nullptr);
  auto insert = [&](const char* name) {
    const std::string_view key(name);
    for (size_t at = std::hash<std::string_view>{}(key) & (capacity - 1);;
         at = (at + 1) & (capacity - 1)) {
      if (!slots[at]) {
        slots[at] = name;
        return true;
      }
      if (key == slots[at]) return false;
    }
  };
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->GetName() || !g->GetName()[0] || insert(g->GetName())) continue;
    const std::string unique = font->MakeNumberedName(g->GetName());
    g->SetGlyphName(unique.c_str());
    insert(g->GetName());
    font->ClearNameIndex();
  }
}

// The 'GDEF' step: glyph classes, attachment points and ligature carets into
// the glyphs' anchor data. A damaged table is reported and left out whole.
// `import` is the TrueType import that read a font with TrueType outlines
// (its points are the ones GDEF numbers), null for a CFF font.
void ReadGDEF(OTF_READER& reader, FONT* font, TT_IMPORT* import, uint32 flags) {
  if (import && (flags & kTTIDropEmpty)) {
    // GDEF numbers the file's glyphs; after empty glyphs were dropped the
    // font's numbers are no longer the file's.
    auto* glyf = dynamic_cast<glyfTABLE*>(TTImportTable(import->ttf, TTK_glyf));
    if (!glyf || glyf->GlyphCount() != font->GlyphCount()) {
      reader.messages.push_back(
          "the OpenType table 'GDEF' is not read: empty glyphs were dropped, so its glyph "
          "numbers no longer match the font's");
      return;
    }
  }
  std::vector<uint8> bytes;
  std::string problem;
  if (!reader.ReadTableBytes("GDEF", &bytes)) {
    problem = "it lies outside the file";
  } else {
    std::unique_ptr<OT_POINT_SOURCE> points =
        import ? TTImportPoints(import, font) : OTNodePoints(font);
    if (OTReadGDEF(bytes.data(), bytes.size(), font, points.get(), &problem)) return;
  }
  reader.messages.push_back("the OpenType table 'GDEF' is damaged (" + problem +
                            "); its glyph classes, attachment points and ligature carets are "
                            "not read");
}


const char* LookupTypeName(int16 kind, int16 type) {
  static const char* const kGpos[] = {"single adjustment", "pair adjustment",
                                      "cursive attachment", "mark-to-base",
                                      "mark-to-ligature", "mark-to-mark",
                                      "contextual positioning",
                                      "chained contextual positioning", "extension"};
  static const char* const kGsub[] = {"single substitution",  "multiple substitution",
                                      "alternate substitution", "ligature substitution",
                                      "contextual substitution",
                                      "chained contextual substitution", "extension",
                                      "reverse chained contextual substitution"};
  if (kind == kOTTableGPOS)
    return type >= kOTGposSingle && type <= kOTGposExtension ? kGpos[type - 1] : "unknown";
  return type >= kOTGsubSingle && type <= kOTGsubReverseChainedContext ? kGsub[type - 1]
                                                                       : "unknown";
}

std::string CodeText(int code) {
  switch (code) {
    case kOTReadPastEnd: return "it ends early";
    case kOTBadFormat: return "a subtable has an unknown format";
    case kOTTooManySequences: return "a multiple substitution has more sequences than glyphs";
    case kOTTooLarge: return "it expands beyond its size";
    default: return "damaged data";
  }
}

// One layout table (GPOS or GSUB) into the layout data; a damaged table
// keeps what was read before the damage and is reported. True when the
// table is absent or was read whole.
bool ReadLayoutTable(OTF_READER& reader, FONT* font, const char* tag, int16 kind,
                     std::vector<uint8>* bytes) {
  if (!reader.GetTable(tag)) return true;
  if (!reader.ReadTableBytes(tag, bytes)) {
    reader.messages.push_back(std::string("the OpenType table '") + tag +
                              "' lies outside the file; it is not read");
    return false;
  }
  const size_t unreadBefore = reader.layout->unreadLookups.size();
  const int code = ReadTable(reader.layout, bytes->data(), uint32(bytes->size()), kind, font);
  if (code != 0)
    reader.messages.push_back(std::string("the OpenType table '") + tag + "' is damaged (" +
                              CodeText(code) + ", code " + std::to_string(code) +
                              "); the lookups read before the damage are kept");
  // Lookups of types the model does not read: one line per type.
  std::vector<int16> types;
  const auto& unread = reader.layout->unreadLookups;
  for (size_t i = unreadBefore; i < unread.size(); ++i)
    if (std::find(types.begin(), types.end(), unread[i].lookupType) == types.end())
      types.push_back(unread[i].lookupType);
  for (int16 type : types) {
    std::string names;
    size_t count = 0;
    for (size_t i = unreadBefore; i < unread.size(); ++i)
      if (unread[i].lookupType == type) {
        names += (names.empty() ? "" : ", ") + unread[i].name;
        ++count;
      }
    reader.messages.push_back(std::string("'") + tag + "': " + LookupTypeName(kind, type) +
                              (count == 1 ? " lookup " : " lookups ") + names +
                              (count == 1 ? " is" : " are") + " kept without rules");
  }
  return code == 0 && unread.size() == unreadBefore;
}

// Kerning from the first lookup of the 'kern' feature, when it is a pair
// adjustment: the first glyphs of each pair, in file units scaled to the
// font's. A pair set by an earlier subtable or record stays, as a shaper
// applies the first one that matches; one of value 0 leaves the pair out.
void ReadKernFeature(OT_DATA* data, FONT* font) {
  const int32 f = data->FindLayoutFeature("kern");
  if (f < 0 || data->features[size_t(f)]->lookups.empty()) return;
  const OT_LOOKUP* l = data->LookupAt(data->features[size_t(f)]->lookups[0]);
  if (!l || l->tableKind != kOTTableGPOS || l->lookupType != kOTGposPair) return;
  const int32 fileUnits = font->ttinfo.head_units_per_em;
  const double scale = fileUnits > 0 && font->info.upm > 0 ? double(font->info.upm) / fileUnits
                                                           : 1.0;
  // The pairs seen, each as left << 32 | right (both are glyph indexes of
  // the font, checked below).
  size_t records = 0;
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables)
    if (const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(s.get())) records += pairs->pairs.size();
  // An open-addressed set at most half full: no node per pair.
  size_t capacity = 16;
  int bits = 4;
  for (; capacity < 2 * records + 2; ++bits) capacity *= 2;
  constexpr uint64 kEmpty = ~uint64(0);
  std::vector<uint64> slots(capacity, kEmpty);
  auto insert = [&](uint64 key) {
    // The high bits of the product, which every bit of the key reaches.
    for (size_t at = size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));;
         at = (at + 1) & (capacity - 1)) {
      if (slots[at] == kEmpty) {
        slots[at] = key;
        return true;
      }
      if (slots[at] == key) return false;
    }
  };
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables) {
    const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(s.get());
    if (!pairs) continue;
    for (const std::unique_ptr<OT_PAIR>& p : pairs->pairs) {
      if (p->glyphs.empty() || p->second->glyphs.empty()) continue;
      const int32 left = p->glyphs[0].glyphIndex;
      const int32 right = p->second->glyphs[0].glyphIndex;
      GLYPH* g = font->GetGlyph(left);
      if (!g || right < 0 || right >= font->GlyphCount()) continue;
      // A pair of value 0 stands, and keeps the class pairs after it from
      // giving the pair their value.
      if (!insert(uint64(uint32(left)) << 32 | uint32(right))) continue;
      if (p->value1.XAdvance() + p->value2.XPlacement() == 0) continue;
      const int value = int(std::ceil(p->value1.XAdvance() * scale - 0.5));
      g->SetKerning(right, value, 0, 0, 0);
    }
  }
}

// The glyph pairs the lookup holds, into the record: each pair record's
// first and second glyphs as lists of glyph serials, each list kept once.
void TakeHeldPairs(const OT_LOOKUP* l, const FONT* font, OT_KERN_AS_READ* record) {
  std::map<std::vector<uint32>, int32> listIndex;
  // Lists of one glyph (every list of a glyph pair) by that glyph's
  // serial, kept apart from the map so that they make no list to look up.
  std::unordered_map<uint32, int32> singleIndex;
  auto list = [&](const OT_COVERAGE& coverage) {
    if (coverage.glyphs.size() == 1)
      if (const GLYPH* glyph = font->GetGlyph(coverage.glyphs[0].glyphIndex)) {
        auto [it, fresh] =
            singleIndex.try_emplace(glyph->Identity(), int32(record->heldLists.size()));
        if (fresh) record->heldLists.push_back({glyph->Identity()});
        return it->second;
      }
    std::vector<uint32> serials;
    serials.reserve(coverage.glyphs.size());
    for (const OT_GLYPH& g : coverage.glyphs)
      if (const GLYPH* glyph = font->GetGlyph(g.glyphIndex)) serials.push_back(glyph->Identity());
    std::sort(serials.begin(), serials.end());
    serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    if (serials.size() == 1) {
      auto [it, fresh] = singleIndex.try_emplace(serials[0], int32(record->heldLists.size()));
      if (fresh) record->heldLists.push_back(std::move(serials));
      return it->second;
    }
    auto [it, fresh] = listIndex.emplace(std::move(serials), int32(record->heldLists.size()));
    if (fresh) record->heldLists.push_back(it->first);
    return it->second;
  };
  size_t records = 0;
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables)
    if (const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(s.get())) records += pairs->pairs.size();
  record->heldRecords.reserve(records);
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables)
    if (const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(s.get()))
      for (const std::unique_ptr<OT_PAIR>& p : pairs->pairs) {
        const int32 first = list(*p);
        record->heldRecords.emplace_back(first, list(*p->second));
      }
  record->heldKnown = true;
}

// What generation needs to carry kerning edited after the open into the
// kern feature's text (OT_KERN_AS_READ): run after the definitions are
// built, while the class records that name the text's classes live. The
// rules of the lookup ReadKernFeature reads begin where the text of its
// first subtable stands; the writer writes that lookup once per language
// group that uses it, and each copy gets the edits. A lookup the kern
// feature shares with other features stands once, as a named block of the
// class text.
// The first subtable of the lookup whose pairs ReadKernFeature reads, or
// null.
OT_LOOKUP_SUBTABLE* FirstKernSubtable(OT_DATA* data) {
  const int32 f = data->FindLayoutFeature("kern");
  if (f < 0 || data->features[size_t(f)]->lookups.empty()) return nullptr;
  OT_LOOKUP* l = data->LookupAt(data->features[size_t(f)]->lookups[0]);
  if (!l || l->tableKind != kOTTableGPOS || l->lookupType != kOTGposPair || l->subtables.empty())
    return nullptr;
  return l->subtables[0].get();
}

// `written`: the text of that subtable as the build of the definitions
// last wrote it (null: not written there).
void TakeKernAsRead(OT_DATA* data, FONT* font, const std::string* written) {
  data->kernAsRead = OT_KERN_AS_READ();
  const int32 f = data->FindLayoutFeature("kern");
  const int32 d = data->FindFeature("kern");
  if (f < 0 || d < 0 || data->features[size_t(f)]->lookups.empty()) return;
  const OT_FEATURE_INFO* definition = data->definitions[size_t(d)].get();
  if (!definition || !definition->text) return;
  const int32 position = data->features[size_t(f)]->lookups[0];
  OT_LOOKUP* l = data->LookupAt(position);
  if (!l || l->tableKind != kOTTableGPOS || l->lookupType != kOTGposPair || l->subtables.empty())
    return;
  std::string rules;
  if (written) {
    rules = *written;
  } else {
    std::ostringstream first;
    l->subtables[0]->WriteFeatureText(first, data);
    rules = first.str();
  }
  if (rules.find("pos ") == std::string::npos) return;
  OT_KERN_AS_READ& record = data->kernAsRead;
  record.text = definition->text.get();
  // Where the rules stand: in the definition, or in the shared block.
  size_t from = 0, to = record.text.size();
  const std::string* host = &record.text;
  if (data->sharedLookups.count(position)) {
    if (!data->classText) {
      record = OT_KERN_AS_READ();
      return;
    }
    record.inClassText = true;
    record.classText = data->classText.get();
    host = &record.classText;
    const std::string name = OT_DATA::SharedLookupName(position);
    from = record.classText.find("lookup " + name + " {");
    to = from == std::string::npos ? from : record.classText.find("} " + name + ";", from);
    if (to == std::string::npos) from = to;
  }
  for (size_t at = from == std::string::npos ? from : host->find(rules, from);
       at != std::string::npos && at + rules.size() <= to; at = host->find(rules, at + rules.size()))
    record.ruleStarts.push_back(at);
  if (record.ruleStarts.empty()) {
    record = OT_KERN_AS_READ();
    return;
  }
  const int32 fileUnits = font->ttinfo.head_units_per_em;
  record.textUnits =
      fileUnits > 0 && font->info.upm > 0 ? double(fileUnits) / font->info.upm : 1.0;
  record.pairs = KerningPairsBySerial(font);
  TakeHeldPairs(l, font, &record);
  record.taken = true;
}

// The font's classes taken into its class list (the option to add them):
// the class text keeps only the lookup blocks several features share,
// which the build wrote after the classes, as the features name them.
void KeepSharedLookupsOnly(OT_DATA* data) {
  std::unique_ptr<char[]> built = std::move(data->classText);
  // The classes as the build wrote them, from the records that still live.
  std::ostringstream classes;
  WriteClasses(data, classes);
  const std::string prefix = classes.str();
  const std::string text = built ? built.get() : "";
  const std::string shared = text.compare(0, prefix.size(), prefix) == 0
                                 ? text.substr(prefix.size())
                                 : std::string();
  if (shared.find_first_not_of(" \t\r\n") != std::string::npos)
    data->SetClassText(shared.c_str());
}

// The kerning-class record: the classes that serve as first or second
// class of a pair of the 'kern' feature's pair adjustments.
void MarkKerningClasses(OT_DATA* data, FONT* font) {
  const int32 f = data->FindLayoutFeature("kern");
  if (f < 0) return;
  std::vector<int32> flags(data->classRecords.size(), 0);
  for (int32 position : data->features[size_t(f)]->lookups) {
    const OT_LOOKUP* l = data->LookupAt(position);
    if (!l || l->tableKind != kOTTableGPOS || l->lookupType != kOTGposPair) continue;
    for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables)
      if (const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(s.get()))
        for (const std::unique_ptr<OT_PAIR>& p : pairs->pairs) {
          if (p->classIndex >= 0 && size_t(p->classIndex) < flags.size())
            flags[size_t(p->classIndex)] |= 0x400;
          const int32 c = p->second->classIndex;
          if (c >= 0 && size_t(c) < flags.size()) flags[size_t(c)] |= 0x800;
        }
  }
  int32 count = 0;
  for (size_t i = 0; i < flags.size(); ++i)
    count += flags[i] && data->classRecords[i].coverage && data->classRecords[i].coverage->Count();
  BYTESTREAM out(1024);
  out.PutInt(count);
  for (size_t i = 0; i < flags.size(); ++i) {
    const OT_CLASSRECORD& r = data->classRecords[i];
    if (!flags[i] || !r.coverage || !r.coverage->Count()) continue;
    out.PutString(r.name);
    out.PutInt(flags[i]);
    out.PutInt(0);
  }
  font->kerningData.assign(out.data, out.data + out.Length());
}

// The records of the 'name' table that the features' parameters name go
// with the layout data, which writes them into the feature text; the font's
// own copies of them are dropped, as the feature text makes them again.
void TakeFeatureNames(OTF_READER& reader, OT_DATA* data, FONT* font) {
  std::set<uint16> ids;
  for (const std::unique_ptr<OT_FEATURE>& f : data->features) {
    if (!f) continue;
    const OT_FEATURE_PARAMS& p = f->params;
    for (uint32 id : {uint32(p.subfamilyNameId), uint32(p.uiNameId), uint32(p.labelNameId),
                      uint32(p.tooltipNameId), uint32(p.sampleNameId)})
      if (id) ids.insert(uint16(id));
    for (uint32 k = 0; k < p.namedParameters && p.firstParameterNameId; ++k)
      if (p.firstParameterNameId + k <= 0xFFFF) ids.insert(uint16(p.firstParameterNameId + k));
  }
  std::vector<uint8> name;
  if (ids.empty() || !reader.GetTable("name") || !reader.ReadTableBytes("name", &name)) return;
  const size_t size = name.size();
  if (size < 6) return;
  const uint32 count = GetU16BE(&name[2]), strings = GetU16BE(&name[4]);
  for (uint32 i = 0; i < count && 6 + 12 * size_t(i) + 12 <= size; ++i) {
    const uint8* r = &name[6 + 12 * size_t(i)];
    OT_NAME_STRING n;
    n.platform = GetU16BE(r);
    n.encoding = GetU16BE(r + 2);
    n.language = GetU16BE(r + 4);
    n.nameID = GetU16BE(r + 6);
    const size_t length = GetU16BE(r + 8), at = size_t(strings) + GetU16BE(r + 10);
    if (!ids.count(n.nameID) || at + length > size) continue;
    if (n.platform == 0 || n.platform == 3) {
      for (size_t k = 0; k + 1 < length; k += 2)
        n.text.push_back(char16_t(GetU16BE(&name[at + k])));
    } else if (n.platform == 1) {
      for (size_t k = 0; k < length; ++k) n.text.push_back(char16_t(name[at + k]));
    } else {
      continue;
    }
    data->featureNames.push_back(std::move(n));
  }
  std::erase_if(font->ttinfo.names, [&](const std::unique_ptr<FONTNAMERECORD>& r) {
    return r && ids.count(r->nameID);
  });
}

// GPOS, then GSUB, then 'mort' into the layout data; the feature
// definitions, the font's glyph classes, the aalt feature and the kerning.
void ReadLayout(OTF_READER& reader, FONT* font) {
  OT_DATA* data = reader.layout;
  // The tables stay alive while the data is built: the data reads them in
  // place.
  std::vector<uint8> gpos, gsub, mort, gdef;
  // The mark classes and sets the lookup flags name.
  bool whole = true;
  if (reader.GetTable("GDEF")) {
    if (reader.ReadTableBytes("GDEF", &gdef))
      whole = ReadGdefSets(data, gdef.data(), uint32(gdef.size()), font) == 0;
    else
      whole = false;
  }
  whole = ReadLayoutTable(reader, font, "GPOS", kOTTableGPOS, &gpos) && whole;
  if (!g_options || g_options->TTIReadKernFeature) ReadKernFeature(data, font);
  whole = ReadLayoutTable(reader, font, "GSUB", kOTTableGSUB, &gsub) && whole;
  if ((!g_options || g_options->OTReadMort) && reader.GetTable("mort")) {
    if (reader.ReadTableBytes("mort", &mort)) {
      data->Attach(mort.data(), uint32(mort.size()));
      const int code = ReadMort(data, font);
      if (code < 0)
        reader.messages.push_back("the AAT table 'mort' is damaged (" + CodeText(code) +
                                  ", code " + std::to_string(code) + "); it is not read");
      else if (code > 0)
        reader.messages.push_back(
            "the AAT table 'mort' is not one vertical substitution; it is not read");
      // Read, it is no custom table of the font.
      if (code == 0)
        std::erase_if(font->truetypetables,
                      [](const FONTTABLE& t) { return std::memcmp(&t.tag, "mort", 4) == 0; });
    }
  }
  data->Attach(nullptr, 0);

  TakeFeatureNames(reader, data, font);
  ConsolidateClasses(data);
  // The build writes the kern rules TakeKernAsRead looks for: their text
  // is kept as it is written.
  data->keepTextOf = FirstKernSubtable(data);
  data->textKept = false;
  BuildFeatureDefinitions(data, 1);
  data->keepTextOf = nullptr;
  if (!data->definitionsCut.empty()) {
    std::string tables;
    for (const char* tag : {"GPOS", "GSUB"})
      if (reader.GetTable(tag)) tables += std::string(tables.empty() ? "'" : " and '") + tag + "'";
    reader.messages.push_back("the OpenType layout of " + (tables.empty() ? "the font" : tables) +
                              " is damaged (" + data->definitionsCut +
                              "); the features past that are not read");
  }
  for (const OT_CLASSRECORD& r : data->classRecords) {
    if (r.useCount <= 0 || !r.coverage || r.coverage->Count() == 0) continue;
    font->classes.emplace_back(r.ToClassText());
  }
  MakeAalt(data);
  std::sort(font->classes.begin(), font->classes.end(),
            [](const std::unique_ptr<char[]>& a, const std::unique_ptr<char[]>& b) {
              return std::strcmp(a.get(), b.get()) < 0;
            });
  if (g_options && g_options->OTAddClasses) KeepSharedLookupsOnly(data);
  TakeKernAsRead(data, font, data->textKept ? &data->keptSubtableText : nullptr);
  data->keptSubtableText = std::string();
  data->textKept = false;
  MarkKerningClasses(data, font);
  data->classRecords.clear();
  // The tables as read stand for this layout until it changes, when the
  // font numbers its glyphs as the file does (empty glyphs may have been
  // dropped).
  std::vector<uint8> maxp;
  whole = whole && reader.GetTable("maxp") && reader.ReadTableBytes("maxp", &maxp) &&
          maxp.size() >= 6 && int32(GetU16BE(&maxp[4])) == font->GlyphCount();
  if (whole)
    KeepSourceLayout(
        font, data, &gsub, &gpos, &gdef,
        font->ttinfo.head_units_per_em > 0 ? font->ttinfo.head_units_per_em : font->info.upm);
}

// Every table of the directory that runs past the end of the file: the open
// goes on without it, and says so by name (tables whose own reader said
// something about them already are not named twice).
void ReportTablesCutShort(OTF_READER& reader, TTF_FILE* in) {
  const int64 fileLength = in ? int64(in->Length()) : 0;
  for (int32 i = 0; i < reader.TableCount(); ++i) {
    const OTF_TABLE* t = reader.TableAt(i);
    if (!t || int64(t->offset) + int64(t->length) <= fileLength) continue;
    const std::string tag(reinterpret_cast<const char*>(t->tag), 4);
    const std::string quoted = "'" + tag + "'";
    bool said = false;
    for (const std::string& m : reader.messages) said = said || m.find(quoted) != std::string::npos;
    if (said) continue;
    reader.messages.push_back("the table " + quoted + " is cut short: it begins at byte " +
                              std::to_string(t->offset) + " and would end at byte " +
                              std::to_string(int64(t->offset) + int64(t->length)) +
                              ", but the file ends at byte " + std::to_string(fileLength) +
                              "; it is not read");
  }
}

}  // namespace

int OTF_READER::Read(TTF_FILE* in, FONT* font, TTImportProgress progress, int cffArgument,
                     uint32 flags) {
  messages.clear();
  input = in;
  try {
    ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    messages.push_back(std::string("the font's table directory cannot be read (") +
                       TTErrorText(e.code) +
                       (directoryProblem.empty() ? std::string() : ": " + directoryProblem) + ")");
    return -e.code - 1;
  } catch (...) {
    messages.push_back("the font's table directory cannot be read");
    return kOTFReadFailed;
  }
  if (!font) return kOTFReadFailed;

  // The TrueType import of a font with TrueType outlines stays until the
  // layout tables are read: GDEF numbers that font's TrueType points.
  std::unique_ptr<TT_IMPORT> trueType;

  // 'fvar' for every font, then the whole CFF side for a font with CFF
  // outlines; the TrueType import adds the names, metrics, character map
  // and 'kern' to it.
  const int cff = OTFReadCffSide(
      *this, font, progress, cffArgument,
      [&](FONT* target) {
        TT_IMPORT import(in);
        import.fontOffset = fontOffset;
        if (import.error) return;
        import.BuildInto(target, nullptr, 0);
        // A CFF font has no 'glyf' table by nature: no need to say so.
        for (const std::string& line : import.messages)
          if (line.find("'glyf'") == std::string::npos) messages.push_back(line);
      },
      &messages);
  if (cff != kCffOpenNotCff) {
    if (cff != kCffOpenDone) return cff;
  } else {
    trueType = std::make_unique<TT_IMPORT>(in);
    trueType->fontOffset = fontOffset;
    if (trueType->error) return 1;
    const int result = trueType->BuildInto(font, progress, flags & kImportFlagBits);
    messages.insert(messages.end(), trueType->messages.begin(), trueType->messages.end());
    if (result != 0) return result;
    font->ttinfo.SortStems(font->glyphs.get());
  }

  MakeGlyphNamesUnique(font);

  // The layout tables, when the open was given layout data to fill and the
  // option asks for them.
  const bool readLayout = layout && (!g_options || g_options->TTIReadOT);
  if (readLayout && GetTable("GDEF")) ReadGDEF(*this, font, trueType.get(), flags & kImportFlagBits);
  trueType.reset();

  if (readLayout) ReadLayout(*this, font);
  // Without layout data to fill the layout tables are not read: say so
  // rather than drop them silently.
  for (const char* tag : {"GDEF", "GPOS", "GSUB", "mort"}) {
    if (readLayout) break;
    const std::string t(tag);
    const bool kept = t == "mort" && (flags & kTTIStoreTables);
    if (GetTable(tag) && !kept)
      messages.push_back("the OpenType layout table '" + t + "' is not read; its features" +
                         (t == "GPOS" ? ", classes and kerning are" : " and classes are") +
                         " not kept");
  }
  ReportTablesCutShort(*this, in);
  return 0;
}
