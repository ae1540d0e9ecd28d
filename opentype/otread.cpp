// The layout data's side of the layout code: reading the LookupList,
// FeatureList and ScriptList of GPOS and GSUB tables into one container,
// the subtable factory, the class records, and applying lookups to runs.
//
// Work budget: every count is checked against the bytes left before it is
// used; glyph lists that expand beyond their bytes (ranges, class lists)
// and the lists of feature, language and script tables that records share
// spend the buffer's budget (otobject.h); scripts and languages are found
// by tag through an index; nested lookups are followed to a depth of
// OT_DATA::kMaxNesting.
#include "opentype/otread.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "opentype/otlayout.h"

namespace {

char LookupLetter(int kind, int type) {
  static const char kGpos[] = "spcblmtxUU";
  static const char kGsub[] = "smaltxUUU";
  if (kind == kOTTableGPOS)
    return type >= kOTGposSingle && type < int(sizeof kGpos) ? kGpos[type - 1] : 'U';
  return type >= kOTGsubSingle && type < int(sizeof kGsub) ? kGsub[type - 1] : 'U';
}

bool IsExtension(int kind, int type) {
  return (kind == kOTTableGPOS && type == kOTGposExtension) ||
         (kind != kOTTableGPOS && type == kOTGsubExtension);
}

// The tag's kind of FeatureParams, kNone for a tag that has none.
int16 ParamsKind(const uint8* tag) {
  auto digits = [tag](int low, int high) {
    if (!std::isdigit(tag[2]) || !std::isdigit(tag[3])) return false;
    const int n = (tag[2] - '0') * 10 + (tag[3] - '0');
    return n >= low && n <= high;
  };
  if (std::memcmp(tag, "size", 4) == 0) return OT_FEATURE_PARAMS::kSize;
  if (tag[0] == 's' && tag[1] == 's' && digits(1, 20)) return OT_FEATURE_PARAMS::kStylisticSet;
  if (tag[0] == 'c' && tag[1] == 'v' && digits(1, 99)) return OT_FEATURE_PARAMS::kCharacterVariant;
  return OT_FEATURE_PARAMS::kNone;
}

// Whether 'size' parameters read at an offset are sound: a design size,
// and a range around it or none at all.
bool SaneSize(const OT_FEATURE_PARAMS& p) {
  if (p.designSize == 0) return false;
  if (p.subfamilyId == 0 && p.subfamilyNameId == 0 && p.rangeStart == 0 && p.rangeEnd == 0)
    return true;
  return p.rangeStart <= p.designSize && p.designSize <= p.rangeEnd &&
         (p.subfamilyNameId == 0 || (p.subfamilyNameId >= 256 && p.subfamilyNameId <= 32767));
}

}  // namespace

void ReadFeatureParams(OT_DATA* data, OT_FEATURE* feature, uint32 table, uint32 list) {
  const uint16 offset = data->ReadU16(table);
  const int16 kind = ParamsKind(feature->tag);
  if (!offset || kind == OT_FEATURE_PARAMS::kNone) return;
  OT_FEATURE_PARAMS p;
  p.kind = kind;
  try {
    if (kind == OT_FEATURE_PARAMS::kSize) {
      // Early fonts count the offset from the FeatureList, not from the
      // feature table: the first place that gives sound values wins.
      for (const uint32 base : {table, list}) {
        const uint64 at = uint64(base) + offset;
        if (at + 10 > data->size) continue;
        p.designSize = data->ReadU16(uint32(at));
        p.subfamilyId = data->ReadU16();
        p.subfamilyNameId = data->ReadU16();
        p.rangeStart = data->ReadU16();
        p.rangeEnd = data->ReadU16();
        if (SaneSize(p)) {
          feature->params = p;
          return;
        }
      }
      return;
    }
    const uint32 at = table + offset;
    if (kind == OT_FEATURE_PARAMS::kStylisticSet) {
      data->ReadU16(at);  // version
      p.uiNameId = data->ReadU16();
    } else {
      data->ReadU16(at);  // format
      p.labelNameId = data->ReadU16();
      p.tooltipNameId = data->ReadU16();
      p.sampleNameId = data->ReadU16();
      p.namedParameters = data->ReadU16();
      p.firstParameterNameId = data->ReadU16();
      const uint16 count = data->ReadU16();
      data->CheckCount(at + 14, count, 3);
      p.characters.reserve(count);
      for (uint32 k = 0; k < count; ++k) {
        const uint32 high = data->ReadByte(at + 14 + 3 * k);
        const uint32 low = data->ReadU16();
        p.characters.push_back(high << 16 | low);
      }
    }
    feature->params = std::move(p);
  } catch (const OT_EXCEPTION&) {
    // Damaged parameters leave the feature without them.
  }
}

std::unique_ptr<OT_LOOKUP_SUBTABLE> CreateSubtable(int kind, int type) {
  try {
    if (kind == kOTTableGPOS) {
      switch (type) {
        case kOTGposSingle: return std::make_unique<OT_LSP_SINGLE>();
        case kOTGposPair: return std::make_unique<OT_LSP_PAIR>();
        case kOTGposCursive: return std::make_unique<OT_LSP_CURSIVE>();
        case kOTGposMarkToBase: return std::make_unique<OT_LSP_MARKTOBASE>();
        case kOTGposMarkToLigature: return std::make_unique<OT_LSP_MARKTOLIGATURE>();
        case kOTGposMarkToMark: return std::make_unique<OT_LSP_MARKTOMARK>();
        case kOTGposContext: return std::make_unique<OT_LSP_CONTEXT>();
        case kOTGposChainedContext: return std::make_unique<OT_LSP_CHAINED_CONTEXT>();
        default: return nullptr;
      }
    }
    switch (type) {
      case kOTGsubSingle: return std::make_unique<OT_LSS_SINGLE>();
      case kOTGsubMultiple: return std::make_unique<OT_LSS_MULTIPLE>();
      case kOTGsubAlternate: return std::make_unique<OT_LSS_ALTERNATE>();
      case kOTGsubLigature: return std::make_unique<OT_LSS_LIGATURE>();
      case kOTGsubContext: return std::make_unique<OT_LSS_CONTEXT>();
      case kOTGsubChainedContext: return std::make_unique<OT_LSS_CHAINED_CONTEXT>();
      case kOTGsubReverseChainedContext: return std::make_unique<OT_LSS_REVERSE_CHAINED>();
      default: return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int ReadTable(OT_DATA* data, const uint8* bytes, uint32 length, int16 kind, FONT* font) {
  data->Attach(bytes, length);
  data->tableKind = kind;
  data->layoutBytes += length;
  data->replacementTriesLeft += uint64(length) * data->kReplacementTriesPerByte;
  uint16 scriptList = 0, featureList = 0, lookupList = 0;
  try {
    scriptList = data->ReadU16(4);
    featureList = data->ReadU16(6);
    lookupList = data->ReadU16(8);
  } catch (const OT_EXCEPTION& e) {
    return data->OnReadError(&e.code);
  }
  data->featureBase = int32(data->features.size());
  data->lookupBase = int32(data->lookups.size());
  // The feature map speaks of this table's records only.
  data->featureMap.resize(size_t(data->featureBase), -1);
  // A list at offset 0 is absent.
  const int a = lookupList ? ReadLookupList(data, lookupList, font) : 0;
  const int b = featureList ? ReadFeatureList(data, featureList) : 0;
  const int c = scriptList ? ReadScriptList(data, scriptList) : 0;
  return a ? a : b ? b : c;
}

namespace {

// The glyph pair records of zeros of a pair adjustment lookup that keep no
// later subtable's pair from applying adjust nothing and are dropped. Each
// record tried costs one unit per later subtable from the reader's glyph
// budget; past the budget the records stay, as they shape the same.
void DropIdleZeroPairs(OT_LOOKUP* lookup, uint64* budget) {
  std::vector<OT_LSP_PAIR*> pairs;
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : lookup->subtables)
    if (auto* p = dynamic_cast<OT_LSP_PAIR*>(s.get())) pairs.push_back(p);
  for (size_t k = 0; k < pairs.size(); ++k) {
    uint64 zeros = 0;
    for (const std::unique_ptr<OT_PAIR>& p : pairs[k]->pairs)
      zeros += p->value1.IsZero() && p->value2.IsZero();
    const uint64 cost = zeros * (pairs.size() - k - 1);
    if (zeros == 0 || cost > *budget) continue;
    *budget -= cost;
    pairs[k]->DropIdleZeroPairs(pairs.data() + k + 1, pairs.size() - k - 1);
  }
}

}  // namespace

int ReadLookupList(OT_DATA* data, uint32 offset, FONT* font) {
  // The subtables read so far, by offset and type: records of other
  // lookups that name one again read it again (each lookup owns its
  // rules), but the glyph anchors it gives are added once.
  std::unordered_set<uint64> readBefore;
  try {
    const uint16 count = data->ReadU16(offset);
    data->CheckCount(offset + 2, count, 2);
    for (uint32 i = 0; i < count; ++i) {
      const uint32 at = offset + data->ReadU16(offset + 2 + 2 * i);
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->tableKind = data->tableKind;
      const uint16 type = data->ReadU16(at);
      lookup->lookupType = int16(type);
      lookup->lookupFlag = int16(data->ReadU16());
      const uint16 subtables = data->ReadU16();
      data->CheckCount(at + 6, subtables, 2);
      if (lookup->lookupFlag & kOTUseMarkFilteringSet)
        lookup->markFilteringSet = data->ReadU16(at + 6 + 2 * uint32(subtables));
      const bool extension = IsExtension(data->tableKind, type);
      bool unread = false;
      // A lookup that names one subtable twice: the second can apply
      // nowhere the first did not, so it is read once.
      std::unordered_set<uint64> ofLookup;
      for (uint32 j = 0; j < subtables; ++j) {
        uint64 where = uint64(at) + data->ReadU16(at + 6 + 2 * j);
        int realType = type;
        if (extension) {
          // The extension's own type and 32-bit offset; the lookup takes
          // the type of the subtables it wraps.
          if (where + 8 > data->size || data->ReadU16(uint32(where)) != 1)
            throw OT_EXCEPTION(kOTBadFormat);
          realType = data->ReadU16();
          where += data->ReadU32();
          if (where >= data->size) throw OT_EXCEPTION(kOTReadPastEnd);
          if (j == 0) lookup->lookupType = int16(realType);
          else if (realType != lookup->lookupType) continue;
        }
        const uint64 key = where | uint64(uint16(realType)) << 32;
        if (!ofLookup.insert(key).second) continue;
        std::unique_ptr<OT_LOOKUP_SUBTABLE> sub = CreateSubtable(data->tableKind, realType);
        if (!sub) {
          unread = true;
          continue;
        }
        data->glyphAnchors = readBefore.insert(key).second;
        sub->Read(*data, uint32(where), font);
        data->glyphAnchors = true;
        // The rules' lookup records index this table's lookups, whichever
        // table is read after it.
        if (auto* context = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(sub.get()))
          for (const std::unique_ptr<OT_CONTEXT>& rule : context->rules)
            rule->lookupBase = data->lookupBase;
        lookup->subtables.push_back(std::move(sub));
      }
      if (data->tableKind == kOTTableGPOS && lookup->lookupType == kOTGposPair)
        DropIdleZeroPairs(lookup.get(), &data->glyphBudget);
      if (subtables == 0 && !CreateSubtable(data->tableKind, lookup->lookupType)) unread = true;
      // Classes are registered once the whole lookup is read: a lookup
      // that fails is dropped with its coverages.
      for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : lookup->subtables)
        s->RegisterClasses(data);
      char label[16];
      std::snprintf(label, sizeof label, "%c%.3d",
                    LookupLetter(data->tableKind, lookup->lookupType),
                    int(data->lookups.size() + 1));
      lookup->SetName(label);
      lookup->SetTag(label);
      if (unread) data->unreadLookups.push_back({data->tableKind, lookup->lookupType, label});
      data->lookups.push_back(std::move(lookup));
    }
  } catch (const OT_EXCEPTION& e) {
    return data->OnReadError(&e.code);
  } catch (const std::bad_alloc&) {
    const int code = kOTTooLarge;
    return data->OnReadError(&code);
  }
  return 0;
}

int ReadFeatureList(OT_DATA* data, uint32 offset) {
  try {
    const uint16 count = data->ReadU16(offset);
    data->CheckCount(offset + 2, count, 6);
    data->featureMap.resize(size_t(data->featureBase), -1);
    data->featureMap.resize(size_t(data->featureBase) + count, -1);
    const int32 tableLookups = int32(data->lookups.size()) - data->lookupBase;
    // Records read before a failure are kept: the list is rebuilt at the end
    // in every case.
    int result = 0;
    try {
      for (uint32 i = 0; i < count; ++i) {
        uint32 at = offset + 2 + 6 * i;
        auto feature = std::make_unique<OT_FEATURE>();
        data->ReadTag(feature->tag, &at);
        if (std::memcmp(feature->tag, "    ", 4) == 0) feature->SetTag("REQD");
        const uint32 table = offset + data->ReadU16(at);
        const uint16 n = data->ReadU16(table + 2);
        data->CheckCount(table + 4, n, 2);
        // Records that share one feature table read its list again each.
        data->Spend(n);
        for (uint32 k = 0; k < n; ++k) {
          const uint16 index = data->ReadU16(table + 4 + 2 * k);
          if (int32(index) >= tableLookups) continue;
          const int32 position = data->lookupBase + index;
          feature->lookups.push_back(position);
          data->lookups[size_t(position)]->referenced = 1;
        }
        ReadFeatureParams(data, feature.get(), table, offset);
        data->features.push_back(std::move(feature));
      }
    } catch (const OT_EXCEPTION& e) {
      result = data->OnReadError(&e.code);
    }
    // Features stand in the order of their first lookup in the list, those
    // of one first lookup in their order. Features that name no valid
    // lookup are not kept.
    std::vector<std::pair<int32, int32>> firsts;  // (first lookup position, feature position)
    for (size_t f = 0; f < data->features.size(); ++f) {
      const std::vector<int32>& of = data->features[f]->lookups;
      if (!of.empty()) firsts.emplace_back(*std::min_element(of.begin(), of.end()), int32(f));
    }
    std::sort(firsts.begin(), firsts.end());
    std::vector<std::unique_ptr<OT_FEATURE>> ordered;
    std::vector<bool> placed(data->features.size(), false);
    for (const auto& [first, f] : firsts) {
      placed[size_t(f)] = true;
      data->featureMap[size_t(f)] = int32(ordered.size());
      ordered.push_back(std::move(data->features[size_t(f)]));
    }
    // A feature of parameters alone ('size') is kept after them.
    for (size_t f = 0; f < data->features.size(); ++f) {
      if (placed[f] || !data->features[f] ||
          data->features[f]->params.kind == OT_FEATURE_PARAMS::kNone)
        continue;
      placed[f] = true;
      if (f < data->featureMap.size()) data->featureMap[f] = int32(ordered.size());
      ordered.push_back(std::move(data->features[f]));
    }
    data->features = std::move(ordered);
    return result;
  } catch (const OT_EXCEPTION& e) {
    return data->OnReadError(&e.code);
  }
}

int32 ReadLangSys(OT_DATA* data, OT_LANGUAGE* language, uint32 offset) {
  int32 attached = 0;
  const uint16 required = data->ReadU16(offset + 2);
  language->requiredFeature = -1;
  const int32 records = int32(data->featureMap.size()) - data->featureBase;
  // A record that was not kept (no valid lookups) has no position: the
  // reference is skipped.
  auto mapped = [&](uint16 index) {
    return int32(index) < records ? data->featureMap[size_t(data->featureBase + index)] : -1;
  };
  if (required != 0xFFFF) {
    const int32 f = mapped(required);
    if (f >= 0) {
      language->requiredFeature = f;
      data->features[size_t(f)]->languages.push_back(language);
      ++attached;
    }
  }
  const uint16 count = data->ReadU16(offset + 4);
  data->CheckCount(offset + 6, count, 2);
  // Records that share one language system read its list again each.
  data->Spend(count);
  const size_t before = language->features.size();
  for (uint32 k = 0; k < count; ++k) {
    const int32 f = mapped(data->ReadU16(offset + 6 + 2 * k));
    if (f < 0) continue;
    ++attached;
    language->features.push_back(f);
    std::vector<OT_LANGUAGE*>& of = data->features[size_t(f)]->languages;
    if (of.empty() || of.back() != language) of.push_back(language);
  }
  // The list read before stays sorted: only what this record added is
  // sorted and merged in (a language many records name is read again for
  // each).
  std::vector<int32>& list = language->features;
  const auto tail = list.begin() + std::ptrdiff_t(before);
  std::sort(tail, list.end());
  if (tail != list.begin() && tail != list.end() && *tail <= *(tail - 1)) {
    std::inplace_merge(list.begin(), tail, list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  } else {
    list.erase(std::unique(tail, list.end()), list.end());
  }
  return attached;
}

void NoteEmptySystem(OT_DATA* data, const uint8* script, const void* language) {
  OT_EMPTY_SYSTEM e;
  e.tableKind = data->tableKind;
  std::memcpy(e.script, script, 4);
  std::memcpy(e.language, language, 4);
  for (const OT_EMPTY_SYSTEM& k : data->emptySystems)
    if (k.tableKind == e.tableKind && !std::memcmp(k.script, e.script, 4) &&
        !std::memcmp(k.language, e.language, 4))
      return;
  // Records that share one script table stand once each.
  data->Spend(1);
  data->emptySystems.push_back(e);
}

int ReadScriptList(OT_DATA* data, uint32 offset) {
  try {
    // Scripts and their languages found by tag through an index: a list of
    // thousands of records with one tag meets each of them once.
    std::unordered_map<uint32, int32> scriptAt;
    std::unordered_map<uint64, OT_LANGUAGE*> languageAt;
    for (size_t s = 0; s < data->scripts.size(); ++s) {
      scriptAt.emplace(GetU32BE(data->scripts[s]->tag), int32(s));
      for (const std::unique_ptr<OT_LANGUAGE>& l : data->scripts[s]->languages)
        languageAt.emplace(uint64(s) << 32 | GetU32BE(l->tag), l.get());
    }
    const uint16 count = data->ReadU16(offset);
    data->CheckCount(offset + 2, count, 6);
    for (uint32 i = 0; i < count; ++i) {
      uint32 at = offset + 2 + 6 * i;
      uint8 tag[4];
      data->ReadTag(tag, &at);
      int32 position = -1;
      if (auto found = scriptAt.find(GetU32BE(tag)); found != scriptAt.end())
        position = found->second;
      if (position < 0) {
        auto script = std::make_unique<OT_SCRIPT>();
        std::memcpy(script->tag, tag, 4);
        data->scripts.push_back(std::move(script));
        position = int32(data->scripts.size()) - 1;
        scriptAt.emplace(GetU32BE(tag), position);
      }
      OT_SCRIPT* script = data->scripts[size_t(position)].get();
      const uint32 table = offset + data->ReadU16(at);
      if (const uint16 defaultOffset = data->ReadU16(table)) {
        if (!script->defaultLanguage) {
          script->defaultLanguage = std::make_unique<OT_LANGUAGE>();
          script->defaultLanguage->SetTag("DFLT");
          script->defaultLanguage->script = position;
        }
        if (ReadLangSys(data, script->defaultLanguage.get(), table + defaultOffset) == 0)
          NoteEmptySystem(data, tag, "dflt");
      }
      const uint16 languages = data->ReadU16(table + 2);
      data->CheckCount(table + 4, languages, 6);
      // Records that share one script table read its list again each.
      data->Spend(languages);
      for (uint32 k = 0; k < languages; ++k) {
        uint32 record = table + 4 + 6 * k;
        uint8 languageTag[4];
        data->ReadTag(languageTag, &record);
        const uint64 key = uint64(uint32(position)) << 32 | GetU32BE(languageTag);
        OT_LANGUAGE* language = nullptr;
        if (auto found = languageAt.find(key); found != languageAt.end()) language = found->second;
        if (!language) {
          language = script->languages.emplace_back(std::make_unique<OT_LANGUAGE>()).get();
          std::memcpy(language->tag, languageTag, 4);
          language->script = position;
          languageAt.emplace(key, language);
        }
        if (ReadLangSys(data, language, table + data->ReadU16(record)) == 0)
          NoteEmptySystem(data, tag, languageTag);
      }
    }
  } catch (const OT_EXCEPTION& e) {
    return data->OnReadError(&e.code);
  }
  return 0;
}

// ---- Class records ----

void RegisterClass(OT_DATA* data, OT_COVERAGE* coverage, int kern) {
  if (!coverage || coverage->Count() < 2) return;
  OT_CLASSRECORD r;
  r.coverage = coverage;
  r.useCount = coverage->Count() > 8 ? 1 : 0;
  std::snprintf(r.name, sizeof r.name, kern ? "_kern%d" : "class%d",
                int(data->classRecords.size()));
  data->classRecords.push_back(r);
}

void ConsolidateClasses(OT_DATA* data) {
  std::stable_sort(data->classRecords.begin(), data->classRecords.end(),
                   [](const OT_CLASSRECORD& a, const OT_CLASSRECORD& b) {
                     return a.coverage->Count() < b.coverage->Count();
                   });
  // Each record meets the earlier records that may stand for it; equal
  // lists hash alike, so only those are compared, in ascending position.
  std::vector<OT_CLASSRECORD> kept;
  kept.reserve(data->classRecords.size());
  std::unordered_map<size_t, std::vector<int32>> candidates;
  for (OT_CLASSRECORD& r : data->classRecords) {
    const size_t h = r.coverage->ContentHash();
    int32 match = -1;
    auto it = candidates.find(h);
    if (it != candidates.end())
      for (int32 j : it->second)
        if (kept[size_t(j)].coverage->Equals(*r.coverage)) {
          match = j;
          break;
        }
    if (match >= 0) {
      r.coverage->classIndex = match;
      ++kept[size_t(match)].useCount;
      continue;
    }
    const bool qualifies = (r.name[0] == '_' && r.coverage->Count() > 1) || r.coverage->Count() > 5;
    if (qualifies) candidates[h].push_back(int32(kept.size()));
    kept.push_back(r);
  }
  data->classRecords = std::move(kept);
  for (size_t i = 0; i < data->classRecords.size(); ++i)
    if (data->classRecords[i].useCount > 0 && data->classRecords[i].coverage->classIndex == -1)
      data->classRecords[i].coverage->classIndex = int32(i);
}

std::unique_ptr<char[]> OT_CLASSRECORD::ToClassText() const {
  if (!coverage) return nullptr;
  std::string t = std::string(name) + ": ";
  for (size_t i = 0; i < coverage->glyphs.size(); ++i) {
    if (i) t += " ";
    t += coverage->glyphs[i].name;
    if (i == 0 && name[0] == '_') t += "'";
  }
  std::unique_ptr<char[]> out(new char[t.size() + 1]);
  std::memcpy(out.get(), t.c_str(), t.size() + 1);
  return out;
}

// ---- Application ----

void ApplySubstitutions(OT_LOOKUP* lookup, const OT_COVERAGE& in, OT_COVERAGE* out, OT_DATA* data,
                        uint16 mask) {
  std::vector<OT_GLYPH> a = in.glyphs;
  OT_COVERAGE work, result;
  work.glyphs = std::move(a);
  int32 i = 0;
  const int32 separator = data ? data->wordSeparator : -1;
  while (i < work.Count()) {
    const OT_GLYPH& g = work.glyphs[size_t(i)];
    const int form = work.PositionalForm(i, separator);
    bool skip = ((lookup->lookupFlag & kOTIgnoreBaseGlyphs) && g.glyphClass == kOTClassBase) ||
                ((lookup->lookupFlag & kOTIgnoreLigatures) && g.glyphClass == kOTClassLigature) ||
                ((lookup->lookupFlag & kOTIgnoreMarks) && g.glyphClass == kOTClassMark) ||
                (mask && !(mask & form));
    bool applied = false;
    for (size_t s = 0; !skip && s < lookup->subtables.size(); ++s) {
      if (data && !data->SpendReplacementTries(1)) break;
      const int32 saved = i;
      const size_t before = result.glyphs.size();
      const int n = lookup->subtables[s]->ApplySubstitution(work, &result, data, &i);
      if (n > 0) {
        if (i < saved) i = saved;
        if (i < work.Count())
          result.glyphs.insert(result.glyphs.end(), work.glyphs.begin() + i, work.glyphs.end());
        work.glyphs = result.glyphs;
        i = saved + n;
        result.glyphs.resize(size_t(std::min<int64>(i, int64(result.glyphs.size()))));
        applied = true;
        break;
      }
      i = saved;
      result.glyphs.resize(before);
    }
    if (!applied) {
      result.Append(work.glyphs[size_t(i)]);
      ++i;
    }
  }
  out->glyphs = std::move(work.glyphs);
  out->classIndex = -1;
}

void ApplyPositioning(OT_LOOKUP* lookup, const OT_COVERAGE& run, OT_POSITION* slots, int32 count,
                      OT_DATA* data, int32 /*value*/) {
  // Single and pair adjustments: at each glyph the first subtable that
  // holds it (or its pair) decides, as in a shaper, so the glyph pairs a
  // compiler puts before the class pairs of one lookup are exceptions to
  // them, not additions.
  std::vector<const OT_LSP_SINGLE*> singles;
  std::vector<const OT_LSP_PAIR*> pairs;
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : lookup->subtables) {
    if (auto* single = dynamic_cast<const OT_LSP_SINGLE*>(s.get())) singles.push_back(single);
    if (auto* pair = dynamic_cast<const OT_LSP_PAIR*>(s.get())) pairs.push_back(pair);
  }
  if (!lookup->subtables.empty() && singles.size() + pairs.size() == lookup->subtables.size()) {
    for (int32 i = 0; i < count; ++i) {
      bool done = false;
      for (const OT_LSP_SINGLE* s : singles)
        if (!done) done = s->ApplyAt(run, slots, count, i);
      for (const OT_LSP_PAIR* p : pairs)
        if (!done) done = p->ApplyAt(slots, count, i);
    }
    return;
  }
  int32 shared = 0;
  for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : lookup->subtables)
    s->ApplyPositioning(run, slots, count, data, &shared);
}
