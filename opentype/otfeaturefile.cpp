// Feature-definition text: the compiled layout written as one definition
// per feature tag (script, language and lookup statements, named lookup
// blocks, lookup flags and the aalt feature), the class text, whole feature
// files and the line map back into them; feature files cut into
// definitions; glyph renames in the texts.
//
// Work budget: writing is linear in the rules written (each lookup's rules
// are written once per feature and language group that uses it); parsing is
// one pass of the token search over the text. Building the definitions of
// the tables read makes at most kPairsPerByte pairs and writes at most
// kTextPerByte characters per byte of the tables (plus a floor); past that
// the definitions left are dropped and definitionsCut says why.
#include "opentype/otfeaturefile.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <functional>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/linesep.h"
#include "opentype/featuretext.h"
#include "opentype/otlayout.h"

namespace {

std::string TagString(const uint8* tag) {
  std::string t(reinterpret_cast<const char*>(tag), 4);
  const size_t zero = t.find('\0');
  if (zero != std::string::npos) t.resize(zero);
  return t;
}

std::string TagString(const char* tag) { return TagString(reinterpret_cast<const uint8*>(tag)); }

// A tag as feature text writes it: as it stands, or in double quotes when a
// blank stands before another character (a tag such as " RQD"), which the
// compiler reads as the four bytes.
std::string TagText(const uint8* tag) {
  std::string t = TagString(tag);
  const size_t last = t.find_last_not_of(' ');
  if (last == std::string::npos) return t;
  t.resize(last + 1);
  if (t.find(' ') != std::string::npos) return "\"" + t + "\"";
  return t;
}

// The tag of a closing "} TAG;": the tag without its blanks.
std::string ClosingTagText(const uint8* tag) {
  std::string t = TagString(tag);
  std::erase(t, ' ');
  return t;
}

// The tag as part of a lookup name, which has no blanks or quotes.
std::string TagForName(const uint8* tag) {
  std::string t = TagString(tag);
  for (char& c : t)
    if (!(std::isalnum(uint8(c)) || c == '_' || c == '.')) c = '_';
  return t;
}

// The tag read as a little-endian 32-bit number: the last byte weighs most.
uint32 LittleEndianTag(const uint8* tag) {
  return uint32(tag[0]) | uint32(tag[1]) << 8 | uint32(tag[2]) << 16 | uint32(tag[3]) << 24;
}

// " # NAME" when the tag name table knows the tag.
void WriteTagComment(std::ostream& out, const uint8* tag, int16 kind) {
  char name[64];
  if (GetTagName(tag, kind, name, 63)) out << " # " << name;
}


// A name record as a statement of feature text ("name 3 1 0x409 "...";"):
// Windows records with their UTF-16 units escaped where they are not plain
// ASCII, Macintosh ones when their text is ASCII; empty for a record the
// syntax cannot hold (other platforms).
std::string NameStatement(const OT_NAME_STRING& n) {
  if (n.platform != 1 && n.platform != 3) return {};
  std::string text;
  char buffer[8];
  for (const char16_t c : n.text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text.push_back(char(c));
    } else if (n.platform == 3) {
      std::snprintf(buffer, sizeof buffer, "\\%04x", unsigned(c));
      text += buffer;
    } else if (c < 0x80) {
      std::snprintf(buffer, sizeof buffer, "\\%02x", unsigned(c));
      text += buffer;
    } else {
      return {};
    }
  }
  char head[48];
  std::snprintf(head, sizeof head, "name %u %u 0x%x \"", unsigned(n.platform),
                unsigned(n.encoding), unsigned(n.language));
  return head + text + "\";";
}

// The first of the two words standing as a whole token from p on
// (comments skipped), or null; the text is not changed (FindToken ends
// every token it passes).
char* FirstOfTokens(char* p, const char* a, const char* b) {
  const size_t la = std::strlen(a), lb = std::strlen(b);
  for (;;) {
    p += std::strspn(p, kFeatureDelimiters);
    if (!*p) return nullptr;
    if (*p == '#') {
      char* lineEnd = std::strpbrk(p, "\r\n");
      if (!lineEnd) return nullptr;
      p = lineEnd;
      continue;
    }
    const size_t length = std::strcspn(p, kFeatureDelimiters);
    if ((length == la && !std::strncmp(p, a, la)) || (length == lb && !std::strncmp(p, b, lb)))
      return p;
    p += length;
  }
}

}  // namespace

int32 CountLineBreaks(std::string_view text, char previous) {
  int32 n = 0;
  for (char c : text) {
    if (c == '\r' || (c == '\n' && previous != '\r')) ++n;
    previous = c;
  }
  return n;
}

// ---- Definitions from the compiled face ----

namespace {

// A pair of a definition with its sort key and the number of its system.
struct KEYEDPAIR {
  uint64 key;
  OT_LANGUAGE* system;
  int32 position;
  uint32 number;
};

// Sorts by key, equal keys in their order (a least-significant-digit radix
// sort over the key's low `bits` bits): the pairs may number as many as
// their budget allows, and a comparison sort of that many costs more than
// the rest of the work.
void SortByKey(std::vector<KEYEDPAIR>* pairs, int bits) {
  if (pairs->size() < 256) {
    std::stable_sort(pairs->begin(), pairs->end(),
                     [](const KEYEDPAIR& a, const KEYEDPAIR& b) { return a.key < b.key; });
    return;
  }
  constexpr int kDigit = 11;
  std::vector<KEYEDPAIR> other(pairs->size());
  std::vector<size_t> counts(size_t(1) << kDigit);
  for (int shift = 0; shift < bits; shift += kDigit) {
    std::fill(counts.begin(), counts.end(), 0);
    for (const KEYEDPAIR& p : *pairs) ++counts[(p.key >> shift) & ((1u << kDigit) - 1)];
    size_t at = 0;
    for (size_t& c : counts) {
      const size_t n = c;
      c = at;
      at += n;
    }
    for (const KEYEDPAIR& p : *pairs) other[counts[(p.key >> shift) & ((1u << kDigit) - 1)]++] = p;
    pairs->swap(other);
  }
}

int BitsOf(uint64 v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

}  // namespace

void BuildFeatureDefinitions(OT_DATA* data, int withText) {
  data->ClearDefinitions();
  data->definitionsCut.clear();
  // The (language system, lookup) pairs the tables may make, and the text
  // they may write, grow with the bytes read: records that all point at one
  // shared list make each entry count again and again.
  const uint64 budgetBytes = data->layoutBytes;
  uint64 pairsLeft = budgetBytes * data->kPairsPerByte + data->kPairsAtLeast;
  std::unordered_map<uint32, int32> byTag;
  // Each language system by number, for the pairs' keys below.
  std::unordered_map<const OT_LANGUAGE*, uint32> numberOf;
  std::vector<OT_LANGUAGE*> numbered;
  auto number = [&](OT_LANGUAGE* l) {
    auto [it, added] = numberOf.emplace(l, uint32(numbered.size()));
    if (added) numbered.push_back(l);
    return it->second;
  };
  // Beside each definition's pairs, the number of each pair's system.
  std::vector<std::vector<uint32>> systemsOf;
  bool pairsCut = false;
  for (const std::unique_ptr<OT_FEATURE>& f : data->features) {
    if (!f) continue;
    const uint32 key = GetU32BE(f->tag);
    auto found = byTag.find(key);
    int32 at;
    if (found == byTag.end()) {
      auto d = std::make_unique<OT_FEATURE_INFO>();
      std::memcpy(d->tag, f->tag, 4);
      at = data->AddDefinition(std::move(d));
      byTag.emplace(key, at);
      systemsOf.resize(data->definitions.size());
    } else {
      at = found->second;
    }
    OT_FEATURE_INFO* d = data->definitions[size_t(at)].get();
    // A feature of parameters alone stands in its systems with the
    // position -1, which names no lookup.
    static const std::vector<int32> kNoLookup{-1};
    const std::vector<int32>& positions = f->lookups.empty() ? kNoLookup : f->lookups;
    for (OT_LANGUAGE* l : f->languages) {
      if (pairsLeft < positions.size()) {
        pairsCut = true;
        break;
      }
      pairsLeft -= positions.size();
      const uint32 system = number(l);
      // Repeated pairs (a system that lists the feature twice, required
      // and listed) are dropped once the pairs are sorted.
      for (int32 position : positions) {
        d->pairs.emplace_back(l, position);
        systemsOf[size_t(at)].push_back(system);
      }
    }
    if (pairsCut) break;
  }
  if (pairsCut)
    data->definitionsCut = "its features name more language and lookup pairs than its size holds";
  // Pairs stand by script (latn first), then language (DFLT first), then
  // position. The systems are few beside the pairs: they are ranked once,
  // systems of the same two tags alike, and the pairs sorted by rank.
  auto scriptTag = [data](const OT_LANGUAGE* l) -> const uint8* {
    static const uint8 kNone[4] = {0, 0, 0, 0};
    return l->script >= 0 && size_t(l->script) < data->scripts.size()
               ? data->scripts[size_t(l->script)]->tag
               : kNone;
  };
  auto before = [&](const OT_LANGUAGE* a, const OT_LANGUAGE* b) {
    const uint8* sa = scriptTag(a);
    const uint8* sb = scriptTag(b);
    if (std::memcmp(sa, sb, 4) != 0) {
      const bool la = OTTAG::Equals(sa, "latn"), lb = OTTAG::Equals(sb, "latn");
      if (la != lb) return la;
      return LittleEndianTag(sa) < LittleEndianTag(sb);
    }
    const uint8* ta = a->tag;
    const uint8* tb = b->tag;
    if (std::memcmp(ta, tb, 4) != 0) {
      const bool da = OTTAG::Equals(ta, "DFLT"), db = OTTAG::Equals(tb, "DFLT");
      if (da != db) return da;
      return LittleEndianTag(ta) < LittleEndianTag(tb);
    }
    return false;
  };
  std::vector<uint32> order(numbered.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32(i);
  std::sort(order.begin(), order.end(), [&](uint32 a, uint32 b) {
    return before(numbered[a], numbered[b]) || (!before(numbered[b], numbered[a]) && a < b);
  });
  std::vector<uint32> rankOf(numbered.size());
  uint32 rank = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && before(numbered[order[i - 1]], numbered[order[i]])) ++rank;
    rankOf[order[i]] = rank;
  }
  {
    // The key: the rank, then the position from -1 up as unsigned.
    int32 highest = -1;
    for (const std::unique_ptr<OT_FEATURE_INFO>& d : data->definitions)
      for (const auto& pair : d->pairs) highest = std::max(highest, pair.second);
    const int positionBits = BitsOf(uint64(uint32(highest) + 1));
    const int keyBits = positionBits + BitsOf(rank);
    std::vector<KEYEDPAIR> keyed;
    // The run of equal keys (numbered across the definitions) in which
    // each system was last seen.
    std::vector<size_t> lastRun(numbered.size(), SIZE_MAX);
    size_t run = 0;
    for (size_t i = 0; i < data->definitions.size(); ++i) {
      OT_FEATURE_INFO* d = data->definitions[i].get();
      const std::vector<uint32>& systems = systemsOf[i];
      keyed.clear();
      keyed.reserve(d->pairs.size());
      bool sorted = true;
      for (size_t k = 0; k < d->pairs.size(); ++k) {
        const auto& pair = d->pairs[k];
        const uint64 key = uint64(rankOf[systems[k]]) << positionBits | uint32(pair.second + 1);
        sorted = sorted && (keyed.empty() || keyed.back().key <= key);
        keyed.push_back({key, pair.first, pair.second, systems[k]});
      }
      if (!sorted) SortByKey(&keyed, keyBits);
      // A pair repeated stands in the run of its key: the first stays.
      d->pairs.clear();
      for (size_t k = 0; k < keyed.size(); ++k) {
        if (k == 0 || keyed[k].key != keyed[k - 1].key) ++run;
        size_t& last = lastRun[keyed[k].number];
        if (last == run) continue;
        last = run;
        d->pairs.emplace_back(keyed[k].system, keyed[k].position);
      }
    }
  }
  // A lookup two definitions use would be written in each, and a shaper
  // would apply both copies: it stands once ahead of the features, and
  // with it each definition's lookups before it in its table, which the
  // compiler must number first to keep the feature's order.
  data->sharedLookups.clear();
  {
    const size_t lookupCount = data->lookups.size();
    std::vector<int32> users(lookupCount, 0);
    std::vector<std::vector<int32>> used(data->definitions.size());
    // The definition that last took each position, so that each takes it
    // once.
    std::vector<size_t> lastUser(lookupCount, SIZE_MAX);
    for (size_t i = 0; i < data->definitions.size(); ++i) {
      for (const auto& pair : data->definitions[i]->pairs) {
        if (!data->LookupAt(pair.second) || lastUser[size_t(pair.second)] == i) continue;
        lastUser[size_t(pair.second)] = i;
        used[i].push_back(pair.second);
      }
      std::sort(used[i].begin(), used[i].end());
      for (int32 position : used[i]) ++users[size_t(position)];
    }
    std::vector<bool> shared(lookupCount, false);
    for (size_t position = 0; position < lookupCount; ++position)
      if (users[position] >= 2) {
        shared[position] = true;
        data->sharedLookups.insert(int32(position));
      }
    // Within a definition, every lookup of a table before the last shared
    // one of that table is shared; rounds until no definition adds one.
    std::vector<int16> kinds;
    for (bool grew = !data->sharedLookups.empty(); grew;) {
      grew = false;
      for (const std::vector<int32>& positions : used) {
        kinds.clear();
        for (size_t k = positions.size(); k-- > 0;) {
          const int32 position = positions[k];
          const int16 kind = data->LookupAt(position)->tableKind;
          if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            if (!shared[size_t(position)]) {
              shared[size_t(position)] = true;
              data->sharedLookups.insert(position);
              grew = true;
            }
          } else if (shared[size_t(position)]) {
            kinds.push_back(kind);
          }
        }
      }
    }
  }
  data->textLeft = -1;
  if (!withText) return;
  // The compiler numbers each table's lookups in the order the text first
  // makes them, and shapers apply them in that order; the text must make
  // them in the font's order. Written as above, a feature's lookups may
  // stand ahead of a lookup of another feature written before it (mkmk's
  // after mark's): then the lookups of that table up to the last one out
  // of place stand as blocks in the class text as well, in list order, and
  // the text is written again. A font whose order comes out right gets the
  // text it always got.
  const int32 savedClassCount = data->markClassCount;
  const int32 savedFlag = data->lastLookupFlag;
  const uint64 savedTries = data->replacementTriesLeft;
  std::string sharedText;
  std::vector<std::string> texts;
  int32 cutAt = -1;
  for (int32 pass = 0;; ++pass) {
    data->markClassCount = savedClassCount;
    data->lastLookupFlag = savedFlag;
    data->replacementTriesLeft = savedTries;
    data->textLeft = int64(budgetBytes * data->kTextPerByte + data->kTextAtLeast);
    std::vector<const OT_LOOKUP*> classLog;
    std::vector<std::vector<const OT_LOOKUP*>> definitionLogs(data->definitions.size());
    std::vector<std::pair<const OT_LOOKUP*, int32>> calls;
    data->callLog = &calls;
    data->lookupLog = &classLog;
    sharedText = WriteSharedLookups(data);
    texts.clear();
    cutAt = -1;
    for (int32 i = 0; i < data->DefinitionCount(); ++i) {
      std::ostringstream out;
      data->lookupLog = &definitionLogs[size_t(i)];
      WriteFeature(data, out, i);
      if (data->textLeft == 0) {
        cutAt = i;
        break;
      }
      texts.push_back(out.str());
    }
    data->lookupLog = nullptr;
    data->callLog = nullptr;
    if (cutAt >= 0) break;
    // The font's own aalt goes first (MakeAalt), right after the class text.
    std::vector<const OT_LOOKUP*> log = std::move(classLog);
    int32 aaltAt = -1;
    for (int32 i = 0; i < data->DefinitionCount(); ++i)
      if (data->definitions[size_t(i)]->HasTag("aalt") &&
          !data->definitions[size_t(i)]->pairs.empty()) {
        aaltAt = i;
        break;
      }
    if (aaltAt >= 0)
      log.insert(log.end(), definitionLogs[size_t(aaltAt)].begin(),
                 definitionLogs[size_t(aaltAt)].end());
    for (int32 i = 0; i < data->DefinitionCount(); ++i)
      if (i != aaltAt)
        log.insert(log.end(), definitionLogs[size_t(i)].begin(), definitionLogs[size_t(i)].end());
    // After a few rounds every lookup of a table still out of order stands
    // in the class text, which ends the rounds.
    if (!HoistCrossingLookups(data, log, calls, pass >= 3)) break;
  }
  data->textLeft = -1;
  for (size_t i = 0; i < texts.size(); ++i) data->definitions[i]->SetText(texts[i].c_str());
  if (cutAt >= 0) {
    // The text ran out of its budget inside this definition: it and those
    // after it are left out whole rather than written in part.
    if (data->definitionsCut.empty())
      data->definitionsCut = "its features would write more text than its size holds";
    data->definitions.erase(data->definitions.begin() + cutAt, data->definitions.end());
  }
  std::ostringstream out;
  WriteClasses(data, out);
  std::string text = out.str();
  if (!sharedText.empty()) {
    if (!text.empty() && text.back() != '\n') text += "\n";
    text += sharedText;
  }
  if (!text.empty()) data->SetClassText(text.c_str());
}

bool HoistCrossingLookups(OT_DATA* data, const std::vector<const OT_LOOKUP*>& log,
                          const std::vector<std::pair<const OT_LOOKUP*, int32>>& calls,
                          bool wholeTable) {
  std::unordered_map<const OT_LOOKUP*, int32> positionOf;
  for (size_t i = 0; i < data->lookups.size(); ++i)
    if (data->lookups[i]) positionOf.emplace(data->lookups[i].get(), int32(i));
  // Only the lookups features name are applied in list order; one that only
  // contextual rules name may stand anywhere.
  std::unordered_set<int32> applied;
  for (const std::unique_ptr<OT_FEATURE_INFO>& d : data->definitions)
    if (d)
      for (const auto& pair : d->pairs)
        if (data->LookupAt(pair.second)) applied.insert(pair.second);
  std::unordered_map<int32, std::vector<int32>> callees;
  for (const auto& [caller, position] : calls)
    if (auto found = positionOf.find(caller); found != positionOf.end())
      callees[found->second].push_back(position);
  // The work spent on lookups a contextual rule must have ahead of it; past
  // the budget a lookup out of place counts as crossing (the class text
  // then holds more than it needs, in the right order still).
  uint64 workLeft = uint64(data->lookups.size()) * 64 + 1000000;
  bool grew = false;
  for (const int16 kind : {kOTTableGPOS, kOTTableGSUB}) {
    std::vector<int32> order;
    std::unordered_set<int32> seen;
    for (const OT_LOOKUP* l : log) {
      auto found = positionOf.find(l);
      if (found == positionOf.end() || l->tableKind != kind) continue;
      const int32 position = found->second;
      if (applied.count(position) && seen.insert(position).second) order.push_back(position);
    }
    int32 last = -1;  // the last lookup that stands after one that follows it in the list
    int32 highest = -1;
    for (size_t j = 0; j < order.size(); ++j) {
      const int32 b = order[j];
      if (highest > b && b > last) {
        // A lookup the rules of b name (directly or through others) is
        // written ahead of b wherever b stands: that one is not out of place.
        std::unordered_set<int32> reach;
        std::vector<int32> stack{b};
        bool budget = true;
        while (!stack.empty() && budget) {
          const int32 at = stack.back();
          stack.pop_back();
          auto found = callees.find(at);
          if (found == callees.end()) continue;
          for (int32 c : found->second) {
            if (workLeft == 0) {
              budget = false;
              break;
            }
            --workLeft;
            if (reach.insert(c).second) stack.push_back(c);
          }
        }
        bool crossing = !budget || reach.empty();
        for (size_t i = 0; i < j && !crossing; ++i) {
          if (workLeft == 0) {
            crossing = true;
            break;
          }
          --workLeft;
          crossing = order[i] > b && !reach.count(order[i]);
        }
        if (crossing) last = b;
      }
      highest = std::max(highest, b);
    }
    if (last < 0) continue;
    for (int32 position : applied) {
      if (data->LookupAt(position)->tableKind != kind || (!wholeTable && position > last)) continue;
      if (data->sharedLookups.insert(position).second) grew = true;
    }
  }
  return grew;
}

void MakeAalt(OT_DATA* data) {
  if (data->features.empty()) return;
  // The font's own aalt (a definition built from its lookups) is kept as
  // the font has it, its lookups under its scripts and languages; one is
  // made from the other features only for a font without.
  if (const int32 own = data->FindFeature("aalt"); own >= 0 && data->definitions[size_t(own)] &&
                                                   !data->definitions[size_t(own)]->pairs.empty()) {
    std::rotate(data->definitions.begin(), data->definitions.begin() + own,
                data->definitions.begin() + own + 1);
    return;
  }
  std::vector<std::string> tags;
  std::unordered_set<std::string> listedTags;
  for (size_t f = 0; f < data->features.size(); ++f) {
    const OT_FEATURE* feature = data->features[f].get();
    if (!feature || feature->TagEquals("aalt")) continue;
    bool expands = false;
    if (!feature->languages.empty())
      for (int32 position : feature->lookups) {
        const OT_LOOKUP* l = data->LookupAt(position);
        if (l && l->tableKind == kOTTableGSUB &&
            (l->lookupType == kOTGsubMultiple || l->lookupType == kOTGsubLigature))
          expands = true;
      }
    if (expands) continue;
    const std::string tag = TagText(feature->tag);
    // A feature whose definition the build left out is not named either.
    if (!data->definitionsCut.empty() && data->FindFeature(TagString(feature->tag).c_str()) < 0)
      continue;
    if (!listedTags.insert(tag).second) continue;
    tags.push_back(tag);
  }
  if (tags.empty()) return;
  int32 at = data->FindFeature("aalt");
  if (at < 0) at = data->AddDefinition(std::make_unique<OT_FEATURE_INFO>("aalt"));
  std::ostringstream out;
  out << "feature aalt{\n";
  for (const std::string& tag : tags) out << "  feature " << tag << ";\n";
  out << "} aalt;\n";
  data->definitions[size_t(at)]->SetText(out.str().c_str());
  std::rotate(data->definitions.begin(), data->definitions.begin() + at,
              data->definitions.begin() + at + 1);
}

// ---- Writing ----

void WriteClasses(OT_DATA* data, std::ostream& out) {
  if (data->classText) {
    out << data->classText.get();
    return;
  }
  for (OT_CLASSRECORD& r : data->classRecords) {
    if (r.useCount <= 0 || !r.coverage) continue;
    // The glyphs themselves, not the class's own name.
    const int32 saved = r.coverage->classIndex;
    r.coverage->classIndex = -1;
    out << "@" << r.name << " = ";
    r.coverage->WriteText(out, data, 0, -1, kOTBracketSeveral);
    out << ";\n";
    r.coverage->classIndex = saved;
  }
}

void WriteLookupflag(OT_DATA* data, std::ostream& out, int32 flags, int32 filteringSet) {
  // The flag and the mark filtering set it names are in force together.
  const int32 key = (flags & kOTUseMarkFilteringSet) ? int32(uint32(flags & 0xFFFF) |
                                                             uint32(filteringSet & 0xFFFF) << 16)
                                                     : flags;
  if (key == data->lastLookupFlag) return;
  data->lastLookupFlag = key;
  // Words separated by blanks; a flag without words (0, or only bits that
  // have none) is written as 0 so that the flag in force returns to none.
  static const struct {
    int32 bit;
    const char* word;
  } kWords[] = {{kOTIgnoreBaseGlyphs, "IgnoreBaseGlyphs"},
                {kOTIgnoreLigatures, "IgnoreLigatures"},
                {kOTIgnoreMarks, "IgnoreMarks"},
                {kOTRightToLeft, "RightToLeft"}};
  std::string words;
  for (const auto& w : kWords)
    if (flags & w.bit) words += std::string(" ") + w.word;
  // The glyphs of a GDEF class or set stand in the flag itself.
  auto glyphs = [](const std::vector<std::string>& names) {
    std::string t = " [";
    for (size_t i = 0; i < names.size(); ++i) t += (i ? " " : "") + names[i];
    return t + "]";
  };
  // A class or set the GDEF does not define, or defines without glyphs,
  // holds no mark: the lookup skips every mark, which "[]" says (the
  // compiler keeps such a class or set).
  static const std::vector<std::string> kNoGlyphs;
  const size_t attach = size_t((flags & kOTMarkAttachmentType) >> 8);
  if (attach)
    words += " MarkAttachmentType" + glyphs(attach < data->markAttachClasses.size()
                                                ? data->markAttachClasses[attach]
                                                : kNoGlyphs);
  if (flags & kOTUseMarkFilteringSet)
    words += " UseMarkFilteringSet" +
             glyphs(filteringSet >= 0 && size_t(filteringSet) < data->markGlyphSets.size()
                        ? data->markGlyphSets[size_t(filteringSet)]
                        : kNoGlyphs);
  out << "lookupflag" << (words.empty() ? std::string(" 0") : words) << ";\n";
}

const OT_FEATURE_PARAMS* DefinitionParams(const OT_DATA* data, const OT_FEATURE_INFO* d) {
  if (!d) return nullptr;
  for (const std::unique_ptr<OT_FEATURE>& f : data->features)
    if (f && f->params.kind != OT_FEATURE_PARAMS::kNone && std::memcmp(f->tag, d->tag, 4) == 0)
      return &f->params;
  return nullptr;
}

void WriteFeatureNames(OT_DATA* data, std::ostream& out, const OT_FEATURE_PARAMS& p) {
  // The statements of one name ID, indented; empty when the font has no
  // record of it that the syntax holds.
  auto names = [data](uint32 id, const char* indent) {
    std::string text;
    if (id == 0) return text;
    for (const OT_NAME_STRING& n : data->featureNames)
      if (n.nameID == id)
        if (std::string statement = NameStatement(n); !statement.empty())
          text += indent + statement + "\n";
    return text;
  };
  if (p.kind == OT_FEATURE_PARAMS::kStylisticSet) {
    const std::string list = names(p.uiNameId, "  ");
    if (!list.empty()) out << "featureNames {\n" << list << "};\n";
    return;
  }
  if (p.kind != OT_FEATURE_PARAMS::kCharacterVariant) return;
  out << "cvParameters {\n";
  const std::pair<const char*, uint16> fields[] = {{"FeatUILabelNameID", p.labelNameId},
                                                   {"FeatUITooltipTextNameID", p.tooltipNameId},
                                                   {"SampleTextNameID", p.sampleNameId}};
  for (const auto& [field, id] : fields) {
    const std::string list = names(id, "    ");
    if (!list.empty()) out << "  " << field << " {\n" << list << "  };\n";
  }
  // The parameters' labels are numbered on from the first; the compiler
  // gives them consecutive IDs again.
  for (uint32 k = 0; k < p.namedParameters && p.firstParameterNameId; ++k) {
    const std::string list = names(p.firstParameterNameId + k, "    ");
    if (list.empty()) break;
    out << "  ParamUILabelNameID {\n" << list << "  };\n";
  }
  char buffer[16];
  for (uint32 c : p.characters) {
    std::snprintf(buffer, sizeof buffer, "0x%x", unsigned(c));
    out << "  Character " << buffer << ";\n";
  }
  out << "};\n";
}

void WriteSizeParameters(OT_DATA* data, std::ostream& out, const OT_FEATURE_PARAMS& p) {
  if (p.kind != OT_FEATURE_PARAMS::kSize) return;
  // Whole numbers are decipoints.
  out << "parameters " << p.designSize << " " << p.subfamilyId << " " << p.rangeStart << " "
      << p.rangeEnd << ";\n";
  if (p.subfamilyNameId)
    for (const OT_NAME_STRING& n : data->featureNames)
      if (n.nameID == p.subfamilyNameId)
        if (std::string statement = NameStatement(n); !statement.empty())
          out << "sizemenu" << statement << "\n";
}

int32 LookupPartCount(const OT_DATA* data, int32 position) {
  const OT_MARK_SPLIT* split = MarkSplitOf(data->LookupAt(position));
  return split ? int32(split->parts.size()) : 1;
}

std::vector<std::string> LookupPartNames(const OT_DATA* data, int32 position,
                                         const std::string& name) {
  std::vector<std::string> names{name};
  const int32 parts = LookupPartCount(data, position);
  for (int32 i = 1; i < parts; ++i) names.push_back(name + "_part" + std::to_string(i));
  return names;
}

namespace {

// The flag and rules of a lookup, its subtables in order; of a lookup
// written in parts, those of the one part.
void WriteLookupBody(std::ostream& out, OT_DATA* data, OT_LOOKUP* l, int32 part = 0) {
  // Out of the text budget the build gave: nothing more is written (the
  // build leaves the definition out).
  if (data->textLeft == 0) return;
  const std::streampos start = out.tellp();
  if (data->lookupLog) data->lookupLog->push_back(l);
  data->writingLookup = l;
  WriteLookupflag(data, out, uint16(l->lookupFlag), l->markFilteringSet);
  data->marksOfLookup.clear();
  data->marksShared = true;
  // Pair adjustments keep their subtables apart: a shaper stops at the
  // first subtable whose classes cover the first glyph, so pairs of a
  // later subtable merged into an earlier one would be hidden.
  const bool pairs = l->tableKind == kOTTableGPOS && l->lookupType == kOTGposPair;
  const OT_MARK_SPLIT* split = MarkSplitOf(l);
  size_t first = 0, end = l->subtables.size();
  if (split && part >= 0 && size_t(part) < split->parts.size()) {
    first = split->parts[size_t(part)].first;
    end = std::min<size_t>(split->parts[size_t(part)].second, end);
  }
  for (size_t k = first; k < end; ++k) {
    if (pairs && k > 0) out << "subtable;\n";
    data->markSplit = split;
    data->markSubtable = k;
    OT_LOOKUP_SUBTABLE* subtable = l->subtables[k].get();
    if (subtable && subtable == data->keepTextOf) {
      std::ostringstream own;
      subtable->WriteFeatureText(own, data);
      data->keptSubtableText = own.str();
      data->textKept = true;
      out << data->keptSubtableText;
    } else {
      subtable->WriteFeatureText(out, data);
    }
  }
  data->writingLookup = nullptr;
  data->markSplit = nullptr;
  data->markSubtable = 0;
  data->marksShared = false;
  data->marksOfLookup.clear();
  if (data->textLeft > 0) {
    const std::streampos end = out.tellp();
    const int64 spent = start >= 0 && end >= start ? int64(end - start) : 0;
    data->textLeft = spent >= data->textLeft ? 0 : data->textLeft - spent;
  }
}

}  // namespace

void WriteLookups(OT_DATA* data, std::ostream& out, const std::vector<int32>& positions,
                  const char* tag, std::vector<bool>* written) {
  const bool named =
      std::strcmp(tag, "aalt") != 0 &&
      std::count_if(positions.begin(), positions.end(), [](int32 p) { return p >= 0; }) >= 2;
  const std::string prefix = TagForName(reinterpret_cast<const uint8*>(tag));
  // A lookup written in parts is named by each part, in order.
  auto references = [&](int32 position, const std::string& name) {
    for (const std::string& part : LookupPartNames(data, position, name))
      out << "lookup " << part << ";\n";
  };
  for (int32 position : positions) {
    if (position < 0) continue;  // a feature of parameters alone
    const std::string name = prefix + std::to_string(position);
    if (data->sharedLookups.count(position)) {
      // Written once ahead of every feature (WriteSharedLookups).
      if (!data->lookupsMade) references(position, data->SharedLookupName(position));
      continue;
    }
    if (data->lookupsAhead) {
      // The blocks stand ahead of the feature: the groups name them.
      if (data->LookupAt(position)) references(position, name);
      continue;
    }
    const bool known = position >= 0 && size_t(position) < written->size();
    if (known && (*written)[size_t(position)]) {
      if (!data->lookupsMade) references(position, name);
      continue;
    }
    // Parts are named blocks even where a whole lookup stands inline.
    const int32 parts = LookupPartCount(data, position);
    const bool blocks = named || parts > 1;
    if (blocks && known) (*written)[size_t(position)] = true;
    if (data->lookupsMade) {
      // Only which lookups the text would make, in order.
      if (data->LookupAt(position)) data->lookupsMade->push_back(position);
      continue;
    }
    OT_LOOKUP* l = data->LookupAt(position);
    if (!blocks) {
      if (l) WriteLookupBody(out, data, l);
      continue;
    }
    const std::vector<std::string> names = LookupPartNames(data, position, name);
    for (int32 i = 0; i < parts; ++i) {
      out << "lookup " << names[size_t(i)] << " {\n";
      if (l) WriteLookupBody(out, data, l, i);
      out << "} " << names[size_t(i)] << ";\n";
    }
  }
}

std::string NestedLookupName(OT_DATA* data, int32 position) {
  if (!data->nestedRequests || !data->LookupAt(position)) return {};
  if (data->callLog && data->writingLookup)
    data->callLog->emplace_back(data->writingLookup, position);
  if (data->writingShared) {
    data->nestedRequests->push_back(position);
    return data->SharedLookupName(position);
  }
  // A lookup standing ahead of every feature is named, not written again.
  if (data->sharedLookups.count(position)) return data->SharedLookupName(position);
  data->nestedRequests->push_back(position);
  // Ahead of the feature, a lookup its groups and its rules both name is
  // one block.
  return data->nestedPrefix + (data->lookupsAhead ? "" : "_ctx") + std::to_string(position);
}

std::string WriteSharedLookups(OT_DATA* data) {
  std::vector<int32> positions(data->sharedLookups.begin(), data->sharedLookups.end());
  std::sort(positions.begin(), positions.end());
  std::ostringstream text;
  std::vector<bool> done(data->lookups.size(), false);
  std::vector<int32> active;
  std::vector<int32> requests;
  data->nestedRequests = &requests;
  data->writingShared = true;
  // Each block after the blocks its contextual rules name.
  std::function<void(int32)> emit = [&](int32 position) {
    if (position < 0 || size_t(position) >= done.size() || done[size_t(position)] ||
        std::find(active.begin(), active.end(), position) != active.end() ||
        active.size() >= size_t(data->kMaxNesting))
      return;
    active.push_back(position);
    const size_t before = requests.size();
    std::ostringstream block;
    // The block stands after those it names: so does its entry in the log.
    std::vector<const OT_LOOKUP*>* const log = data->lookupLog;
    std::vector<const OT_LOOKUP*> mine;
    if (log) data->lookupLog = &mine;
    WriteLookupBlock(data, block, position, data->SharedLookupName(position));
    data->lookupLog = log;
    for (size_t i = before; i < requests.size(); ++i) emit(requests[i]);
    active.pop_back();
    done[size_t(position)] = true;
    text << block.str();
    if (log) log->insert(log->end(), mine.begin(), mine.end());
  };
  for (int32 position : positions) emit(position);
  data->writingShared = false;
  data->nestedRequests = nullptr;
  return text.str();
}

void WriteLookupBlock(OT_DATA* data, std::ostream& out, int32 position, const std::string& name) {
  OT_LOOKUP* l = data->LookupAt(position);
  if (!l) return;
  // A block outside a feature starts with no lookup flag and leaves none.
  const int32 saved = data->lastLookupFlag;
  const std::vector<std::string> names = LookupPartNames(data, position, name);
  for (size_t i = 0; i < names.size(); ++i) {
    data->lastLookupFlag = 0;
    out << "lookup " << names[i] << " {\n";
    WriteLookupBody(out, data, l, int32(i));
    out << "} " << names[i] << ";\n";
  }
  data->lastLookupFlag = saved;
}

void WriteFeature(OT_DATA* data, std::ostream& out, int32 index) {
  if (index < 0 || index >= data->DefinitionCount() || !data->definitions[size_t(index)]) return;
  const OT_FEATURE_INFO* d = data->definitions[size_t(index)].get();
  if (d->text) {
    out << d->text.get();
    return;
  }
  if (d->pairs.empty()) return;
  const std::string tag = TagString(d->tag);
  const uint8* tagBytes = reinterpret_cast<const uint8*>(d->tag);
  // The compiler numbers lookups in the order their blocks or rules first
  // stand in the text. Written where the groups first need them, the
  // feature's lookups keep the font's order only when each first stands
  // after those before it in the lookup list, and once (a lookup written
  // inline in two groups becomes two lookups). Otherwise, and always for
  // aalt (whose rules the compiler would merge into lookups of its own),
  // every lookup of the feature is a block ahead of it, in lookup-list
  // order, and the groups name them.
  std::vector<int32> made;
  {
    std::ostringstream scratch;
    const int32 savedFlag = data->lastLookupFlag;
    data->lookupsMade = &made;
    WriteFeatureBody(data, scratch, d, tag, tagBytes);
    data->lookupsMade = nullptr;
    data->lastLookupFlag = savedFlag;
  }
  bool inPlace = tag != "aalt";
  for (size_t i = 1; inPlace && i < made.size(); ++i) inPlace = made[i - 1] < made[i];
  data->lookupsAhead = !inPlace;
  // The lookups the feature's contextual rules name are written ahead of
  // it, each after those its own rules name.
  std::vector<int32> requests;
  data->nestedRequests = &requests;
  data->nestedPrefix = TagForName(tagBytes);
  std::ostringstream body;
  // The body stands after the prelude written below it: its lookups are
  // logged after the prelude's.
  std::vector<const OT_LOOKUP*>* const featureLog = data->lookupLog;
  std::vector<const OT_LOOKUP*> bodyLog;
  if (featureLog) data->lookupLog = &bodyLog;
  if (tag == "aalt") {
    // The font's own aalt names its lookups (the compiler would merge rules
    // of its own into lookups of its own); the syntax allows no script or
    // language statement in it, so they stand under every language system
    // the file declares.
    body << "feature aalt {";
    char name[64];
    if (GetTagName(tagBytes, kTagFeature, name, 63)) body << " # " << name;
    body << "\n";
    std::vector<int32> own;
    for (const auto& pair : d->pairs)
      if (data->LookupAt(pair.second)) own.push_back(pair.second);
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    WriteLookups(data, body, own, tag.c_str(), nullptr);
    body << "} aalt;\n";
  } else {
    WriteFeatureBody(data, body, d, tag, tagBytes);
  }
  data->lookupLog = featureLog;
  std::ostringstream prelude;
  std::vector<bool> done(data->lookups.size(), false);
  std::vector<int32> active;
  const std::string infix = data->lookupsAhead ? "" : "_ctx";
  std::function<void(int32)> emit = [&](int32 position) {
    // A lookup that names itself, directly or through others, or a chain
    // deeper than application follows, leaves its reference unresolved.
    if (position < 0 || size_t(position) >= done.size() || done[size_t(position)] ||
        std::find(active.begin(), active.end(), position) != active.end() ||
        active.size() >= size_t(data->kMaxNesting))
      return;
    active.push_back(position);
    const size_t before = requests.size();
    std::ostringstream block;
    std::vector<const OT_LOOKUP*>* const log = data->lookupLog;
    std::vector<const OT_LOOKUP*> mine;
    if (log) data->lookupLog = &mine;
    WriteLookupBlock(data, block, position, data->nestedPrefix + infix + std::to_string(position));
    data->lookupLog = log;
    for (size_t i = before; i < requests.size(); ++i) emit(requests[i]);
    active.pop_back();
    done[size_t(position)] = true;
    prelude << block.str();
    if (log) log->insert(log->end(), mine.begin(), mine.end());
  };
  if (data->lookupsAhead) {
    // The feature's own lookups in lookup-list order, each after the
    // lookups its rules name (which the compiler needs defined first).
    std::vector<int32> own;
    for (const auto& pair : d->pairs)
      if (data->LookupAt(pair.second) && !data->sharedLookups.count(pair.second))
        own.push_back(pair.second);
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    for (int32 position : own) emit(position);
  }
  for (size_t i = 0; i < requests.size(); ++i) emit(requests[i]);
  data->nestedRequests = nullptr;
  data->lookupsAhead = false;
  if (featureLog) featureLog->insert(featureLog->end(), bodyLog.begin(), bodyLog.end());
  out << prelude.str() << body.str();
}

void WriteFeatureBody(OT_DATA* data, std::ostream& out, const OT_FEATURE_INFO* d,
                      const std::string& tag, const uint8* tagBytes) {
  out << "feature " << TagText(tagBytes) << " {";
  char name[64];
  const bool named = GetTagName(tagBytes, kTagFeature, name, 63);
  if (named) out << " # " << name;
  if (d->comment) out << (named ? "\n" : "") << " # " << d->comment.get();
  out << "\n";
  // Names of stylistic sets and character variants head the block.
  const OT_FEATURE_PARAMS* params = DefinitionParams(data, d);
  if (params) WriteFeatureNames(data, out, *params);
  if (tag == "size") {
    // The compiler allows no script or language statement here: the
    // parameters hold for the language systems the file declares, and
    // the feature has no lookups of its own.
    if (params) WriteSizeParameters(data, out, *params);
    out << "} " << ClosingTagText(tagBytes) << ";\n";
    return;
  }

  const bool aalt = tag == "aalt";
  // Every script is named: the rules before a script statement apply under
  // every language system the file declares (WriteLanguageSystems), not
  // under the one script whose lookups they are. Only aalt, which the
  // compiler registers for the default system, keeps its first script's
  // lookups without a statement.
  const uint8* currentScript = nullptr;
  const uint8* currentLanguage = nullptr;
  std::vector<int32> pending;
  std::vector<bool> written(data->lookups.size(), false);
  int32 scriptsWritten = 0, dfltCount = 0;
  size_t scriptFirst = 0;
  const auto& pairs = d->pairs;
  size_t p = 0;
  auto flush = [&]() { WriteLookups(data, out, pending, tag.c_str(), &written); };
  while (p < pairs.size()) {
    OT_LANGUAGE* language = pairs[p].first;
    const int32 s = language->script;
    const OT_SCRIPT* script =
        s >= 0 && size_t(s) < data->scripts.size() ? data->scripts[size_t(s)].get() : nullptr;
    static const uint8 kNoTag[4] = {0, 0, 0, 0};
    const uint8* scriptTag = script ? script->tag : kNoTag;
    if (!currentScript || std::memcmp(scriptTag, currentScript, 4) != 0) {
      flush();
      pending.clear();
      // The compilers start every script with the lookup flag 0, so the
      // flag is written again for the lookups after the script statement
      // (the previous script's lookups above keep theirs).
      data->lastLookupFlag = 0;
      currentScript = scriptTag;
      if (aalt) {
        if (scriptsWritten > 0) break;
      } else {
        out << " script " << TagText(scriptTag) << ";";
      }
      ++scriptsWritten;
      WriteTagComment(out, scriptTag, kTagScript);
      out << "\n";
      currentLanguage = nullptr;
      dfltCount = 0;
      scriptFirst = p;
    }
    const bool isDefault = OTTAG::Equals(language->tag, "DFLT");
    if (isDefault) ++dfltCount;
    if (!currentLanguage || std::memcmp(language->tag, currentLanguage, 4) != 0) {
      flush();
      pending.clear();
      currentLanguage = language->tag;
      if (!isDefault) {
        if (aalt) break;
        out << " language " << TagText(language->tag);
        // The language inherits when its first pairs repeat the script's
        // default lookups one for one.
        bool inherits = dfltCount > 0 && p + size_t(dfltCount) <= pairs.size();
        for (int32 k = 0; inherits && k < dfltCount; ++k) {
          const auto& mine = pairs[p + size_t(k)];
          const auto& dflt = pairs[scriptFirst + size_t(k)];
          inherits = mine.first->script == language->script &&
                     std::memcmp(mine.first->tag, language->tag, 4) == 0 &&
                     mine.second == dflt.second;
        }
        if (!inherits) out << " exclude_dflt";
        out << ";";
        bool required = false;
        if (language->requiredFeature >= 0 &&
            size_t(language->requiredFeature) < data->features.size())
          required = data->features[size_t(language->requiredFeature)]->HasTag(d->tag);
        if (required) out << " # required";
        WriteTagComment(out, language->tag, kTagLanguage);
        out << "\n";
        if (inherits) {
          p += size_t(dfltCount);
          continue;
        }
      }
    }
    pending.push_back(pairs[p].second);
    ++p;
  }
  flush();
  out << "} " << ClosingTagText(tagBytes) << ";\n";
}

namespace {

bool EndsWithLineBreak(const std::string& text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// The class text ends with a line break, so that the statements after it
// start on lines of their own.
void EndLine(std::string* text) {
  if (!text->empty() && !EndsWithLineBreak(*text)) *text += "\n";
}

}  // namespace

void WriteLanguageSystems(OT_DATA* data, std::ostream& out) {
  if (data->scripts.empty()) return;
  // A stored text in the old form may lack a break before its next token.
  auto states = [](const char* text) {
    // Most texts do not hold the word at all, which a plain search tells
    // fast; FirstOfTokens leaves the text as it is: no copy to cut.
    return text && std::strstr(text, "languagesystem") &&
           FirstOfTokens(const_cast<char*>(text), "languagesystem", "languagesystem");
  };
  if (states(data->classText.get())) return;
  for (const std::unique_ptr<OT_FEATURE_INFO>& d : data->definitions)
    if (d && states(d->text.get())) return;
  // A tag the statement cannot hold (a blank inside it) is left out.
  auto usable = [](const uint8* tag) {
    const std::string t = TagText(tag);
    return !t.empty() && t.front() != '"';
  };
  std::vector<const OT_SCRIPT*> order;
  for (const std::unique_ptr<OT_SCRIPT>& sc : data->scripts)
    if (sc && sc->TagEquals("DFLT")) order.push_back(sc.get());
  for (const std::unique_ptr<OT_SCRIPT>& sc : data->scripts)
    if (sc && !sc->TagEquals("DFLT")) order.push_back(sc.get());
  for (const OT_SCRIPT* sc : order) {
    if (!usable(sc->tag)) continue;
    const std::string script = TagText(sc->tag);
    if (sc->defaultLanguage) out << "languagesystem " << script << " dflt;\n";
    for (const std::unique_ptr<OT_LANGUAGE>& l : sc->languages)
      if (l && usable(l->tag) && !OTTAG::Equals(l->tag, "dflt") && !OTTAG::Equals(l->tag, "DFLT"))
        out << "languagesystem " << script << " " << TagText(l->tag) << ";\n";
  }
}

void WritePrelude(OT_DATA* data, std::ostream& out) {
  std::ostringstream classes;
  WriteClasses(data, classes);
  std::string text = classes.str();
  EndLine(&text);
  out << text;
  WriteLanguageSystems(data, out);
  // A system a table names without features cannot be said by the
  // statements, which make only the systems features stand under; the
  // feature compiler reads these lines and puts such a system in the table
  // (a line the class text holds already is not written again).
  for (const OT_EMPTY_SYSTEM& e : data->emptySystems) {
    const std::string script = TagText(e.script), language = TagText(e.language);
    if (script.empty() || language.empty() || script.front() == '"' || language.front() == '"')
      continue;
    const std::string line = std::string("# ") + (e.tableKind == kOTTableGSUB ? "GSUB" : "GPOS") +
                             " keeps the language system " + script + " " + language +
                             " without features\n";
    if (data->classText && std::strstr(data->classText.get(), line.c_str())) continue;
    out << line;
  }
}

void WriteFeatureFile(OT_DATA* data, std::ostream& out, const char* leaveOut) {
  WritePrelude(data, out);
  bool open = false;  // the last piece ended inside a line
  for (int32 i = 0; i < data->DefinitionCount(); ++i) {
    const OT_FEATURE_INFO* d = data->definitions[size_t(i)].get();
    if (!d || (leaveOut && d->HasTag(leaveOut))) continue;
    // A definition's own text is written as it is (WriteFeature would
    // write no more), without a copy.
    std::string made;
    std::string_view piece;
    if (d->text) {
      piece = d->text.get();
    } else {
      std::ostringstream part;
      WriteFeature(data, part, i);
      made = part.str();
      piece = made;
    }
    if (piece.empty()) continue;
    // A definition starts on a line of its own, so that the compiler's
    // line numbers find it (LocateLine).
    if (open) out << "\n";
    out << piece;
    open = !(piece.back() == '\n' || piece.back() == '\r');
  }
}

int LocateLine(OT_DATA* data, int32 n, int32* index, int32* line) {
  std::ostringstream out;
  WritePrelude(data, out);
  int32 count = CountLineBreaks(out.str());
  if (n >= 1 && n <= count) {
    *index = -1;
    *line = n;
    return 1;
  }
  // The pieces as WriteFeatureFile puts them together: each definition
  // holds the lines from the one after those before it to its last.
  bool open = false;
  int32 last = -1, lastBefore = 0;
  for (int32 j = 0; j < data->DefinitionCount(); ++j) {
    std::ostringstream part;
    WriteFeature(data, part, j);
    const std::string piece = part.str();
    if (piece.empty()) continue;
    if (open) ++count;
    const int32 before = count;
    count += CountLineBreaks(piece);
    open = !EndsWithLineBreak(piece);
    last = j;
    lastBefore = before;
    if (n > before && n <= count + (open ? 1 : 0)) {
      *index = j;
      *line = n - before;
      return 1;
    }
  }
  // The line after the end (where a compiler finds a block left open) is
  // the last definition's.
  if (last >= 0 && !open && n == count + 1) {
    *index = last;
    *line = n - lastBefore;
    return 1;
  }
  return 0;
}

std::string PlaceOfLine(OT_DATA* data, int32 n) {
  int32 index = 0, line = 0;
  if (!LocateLine(data, n, &index, &line)) return {};
  if (index < 0) return "the classes, line " + std::to_string(line);
  const OT_FEATURE_INFO* d = data->definitions[size_t(index)].get();
  std::string tag = d ? TagString(d->tag) : std::string();
  const size_t last = tag.find_last_not_of(' ');
  tag.resize(last == std::string::npos ? 0 : last + 1);
  return (tag.empty() ? std::string("an untagged definition") : "feature " + tag) + ", line " +
         std::to_string(line);
}

// ---- Parsing ----

void ParseFeatureFile(OT_DATA* self, std::istream& in, size_t n) {
  std::string text(n, '\0');
  in.read(text.data(), std::streamsize(n));
  text.resize(size_t(in.gcount()));
  ParseFeatureText(self, text.data(), text.size());
}

void ParseFeatureText(OT_DATA* self, const char* raw, size_t n) {
  if (!raw) return;
  std::string text(raw, strnlen(raw, n));
  if (std::optional<std::string> crlf = ReplaceLineSeparators(text, "\r\n")) text = *crlf;
  std::string search = text;
  char* const base = search.data();
  char* const end = base + search.size();
  // The token search continues after the token it found (which it ended
  // with a zero in place of the delimiter that followed).
  auto after = [end](char* token) {
    char* p = token + std::strlen(token);
    return p < end ? p + 1 : end;
  };
  // A definition starts at its feature block or at the lookup blocks that
  // stand ahead of it (as the writer puts the lookups a feature names).
  char* start = FirstOfTokens(base, "feature", "lookup");
  // Lookup blocks ahead of the language systems are the classes' (the
  // writer puts the lookups several features use there): the class text
  // runs to the first block after the last statement.
  if (start) {
    static const size_t kSystem = std::strlen("languagesystem");
    char* lastSystem = nullptr;
    for (char* p = FirstOfTokens(base, "feature", "languagesystem"); p && *p == 'l';
         p = FirstOfTokens(p + kSystem, "feature", "languagesystem"))
      lastSystem = p;
    if (lastSystem && lastSystem > start)
      start = FirstOfTokens(lastSystem + kSystem, "feature", "lookup");
  }
  const size_t classEnd = start ? size_t(start - base) : text.size();
  if (classEnd > 0) self->SetClassText(text.substr(0, classEnd).c_str());
  while (start) {
    char* feature = FindToken(start, "feature", kFeatureDelimiters);
    if (!feature) {
      // Blocks after the last feature belong to the text before them.
      const std::string rest = text.substr(size_t(start - base));
      if (self->DefinitionCount() > 0 && self->definitions.back() && self->definitions.back()->text)
        self->definitions.back()->SetText(
            (std::string(self->definitions.back()->text.get()) + rest).c_str());
      else
        self->SetClassText(
            ((self->classText ? std::string(self->classText.get()) : std::string()) + rest)
                .c_str());
      break;
    }
    char* p = after(feature);
    // The name: the next token, as the C tokenizer finds it.
    p += std::strspn(p, kFeatureDelimiters);
    std::string name, closingName;
    if (p < end && *p == '"') {
      // A quoted tag keeps its blanks (" RQD"); its closing line names it
      // without them.
      char* close = static_cast<char*>(std::memchr(p + 1, '"', size_t(end - p - 1)));
      if (close && close - p - 1 <= 4) {
        name.assign(p + 1, size_t(close - p - 1));
        closingName = name;
        std::erase(closingName, ' ');
        p = close + 1;
      }
    } else if (p < end && *p) {
      const size_t length = std::strcspn(p, kFeatureDelimiters);
      name.assign(p, length);
      closingName = name;
      p += length;
      if (p < end) *p++ = 0;
    }
    char* next;
    if (!closingName.empty() && name.size() <= 4) {
      char* closing = FindToken(p, closingName.c_str(), kFeatureDelimiters);
      next = closing ? FirstOfTokens(after(closing), "feature", "lookup") : nullptr;
    } else {
      next = FindToken(p, "feature", kFeatureDelimiters);
    }
    const size_t from = size_t(start - base);
    const size_t to = next ? size_t(next - base) : text.size();
    if (to > from) {
      auto d = std::make_unique<OT_FEATURE_INFO>(name.c_str());
      d->SetText(text.substr(from, to - from).c_str());
      self->AddDefinition(std::move(d));
    }
    start = next;
  }
}

void RenameGlyph(OT_DATA* data, const char* oldName, const char* newName) {
  if (std::unique_ptr<char[]> renamed = RenameGlyphInText(data->classText.get(), oldName, newName))
    data->classText = std::move(renamed);
  for (const std::unique_ptr<OT_FEATURE_INFO>& d : data->definitions) {
    if (!d || !d->text) continue;
    if (std::unique_ptr<char[]> renamed = RenameGlyphInText(d->text.get(), oldName, newName))
      d->text = std::move(renamed);
  }
}

void TakeGlyphNames(OT_DATA* data, const FONT* font) {
  data->namedGlyphs.clear();
  data->glyphsNamed = font != nullptr;
  if (!font) return;
  data->namedGlyphs.reserve(size_t(std::max<int32>(font->GlyphCount(), 0)));
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->GetName() && *g->GetName())
      data->namedGlyphs.emplace_back(g->Identity(), g->GetName());
}

namespace {

// Whether the font's named glyphs begin with those the names were taken
// from, in order, under the same names, each glyph named once (their
// serials rise): then no glyph was renamed, and the names taken again
// would be these followed by the font's further named glyphs, which are
// appended.
bool NamesStillTaken(OT_DATA* data, const FONT* font) {
  const auto& taken = data->namedGlyphs;
  size_t k = 0;
  int32 i = 0;
  for (; i < font->GlyphCount() && k < taken.size(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->GetName() || !*g->GetName()) continue;
    if (g->Identity() != taken[k].first || (k > 0 && taken[k].first <= taken[k - 1].first) ||
        taken[k].second != g->GetName())
      return false;
    ++k;
  }
  if (k < taken.size()) return false;
  for (; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->GetName() && *g->GetName())
      data->namedGlyphs.emplace_back(g->Identity(), g->GetName());
  return true;
}

}  // namespace

int32 FollowGlyphRenames(OT_DATA* data, FONT* font) {
  if (!font) return 0;
  if (!data->glyphsNamed) {
    TakeGlyphNames(data, font);
    return 0;
  }
  if (NamesStillTaken(data, font)) return 0;
  std::unordered_map<uint32, const char*> now;
  now.reserve(size_t(std::max<int32>(font->GlyphCount(), 0)));
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->GetName() && *g->GetName())
      now.emplace(g->Identity(), g->GetName());
  // A glyph gone (deleted, or replaced by a copy) renames nothing: a name
  // the font no longer has makes the compilation fail with the feature
  // that names it.
  std::unordered_map<std::string, std::string> renames;
  for (const auto& [serial, old] : data->namedGlyphs) {
    auto it = now.find(serial);
    if (it != now.end() && old != it->second) renames.emplace(old, it->second);
  }
  if (!renames.empty()) {
    for (int32 i = 0; i < data->DefinitionCount(); ++i) {
      OT_FEATURE_INFO* d = data->definitions[size_t(i)].get();
      if (!d || d->text || d->pairs.empty()) continue;
      std::ostringstream text;
      WriteFeature(data, text, i);
      d->SetText(text.str().c_str());
    }
    if (std::unique_ptr<char[]> renamed = RenameGlyphsInText(data->classText.get(), renames))
      data->classText = std::move(renamed);
    for (const std::unique_ptr<OT_FEATURE_INFO>& d : data->definitions)
      if (d && d->text)
        if (std::unique_ptr<char[]> renamed = RenameGlyphsInText(d->text.get(), renames))
          d->text = std::move(renamed);
    for (std::unique_ptr<char[]>& c : font->classes)
      if (std::unique_ptr<char[]> renamed = RenameGlyphsInText(c.get(), renames))
        c = std::move(renamed);
  }
  TakeGlyphNames(data, font);
  return int32(renames.size());
}

// ---- The tag name table ----

namespace {

struct TagRecord {
  uint8 tag[4];
  int16 kind;
  char name[64];
};

struct TagTable {
  std::vector<TagRecord> records;
  // The first record of each kind and tag (TagKey), by its index: a
  // feature text names a tag in every script, language and feature block.
  std::unordered_map<uint64, uint32> first;
  bool fileTried = false;
};

uint64 TagKey(const uint8* tag, int16 kind) {
  return uint64(uint16(kind)) << 32 | uint64(tag[0]) << 24 | uint64(tag[1]) << 16 |
         uint64(tag[2]) << 8 | uint64(tag[3]);
}

TagTable& Tags() {
  static TagTable table;
  return table;
}

}  // namespace

namespace {

// ReadQuotedField with the characters taken from `next`, which gives each
// character in turn or EOF at the end.
template <class NEXT>
void ReadQuotedFieldFrom(NEXT&& next, char* destination, int length) {
  // The field in place: a table of a thousand records makes no string of
  // each.
  char field[255];
  size_t size = 0;
  for (int i = 0; i < 255; ++i) {
    const int c = next();
    if (c == std::char_traits<char>::eof() || c == ',') break;
    field[size++] = char(c);
  }
  const std::string_view all(field, size);
  const size_t open = all.find('"');
  if (open == std::string_view::npos || length <= 0) return;
  const size_t close = all.find('"', open + 1);
  std::string_view value = all.substr(open + 1, close == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : close - open - 1);
  if (value.size() > size_t(length - 1)) value = value.substr(0, size_t(length - 1));
  std::memcpy(destination, value.data(), value.size());
  destination[value.size()] = 0;
}

}  // namespace

void ReadQuotedField(std::istream& in, char* destination, int length) {
  ReadQuotedFieldFrom([&in] { return in.get(); }, destination, length);
}

void LoadTagTable(std::istream& in) {
  TagTable& table = Tags();
  // The characters straight from the stream's buffer: a thousand records
  // through the stream's checks character by character cost more than the
  // look-ups they serve. The stream is left as get() would leave it: a
  // stream not good gives nothing, and the end of the input sets eof and
  // fail.
  std::streambuf* buffer = in.rdbuf();
  if (!buffer || !in.good()) {
    in.setstate(std::ios::failbit);
    return;
  }
  bool ended = false;
  auto next = [buffer, &ended] {
    if (ended) return std::char_traits<char>::eof();
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) ended = true;
    return c;
  };
  for (;;) {
    char kind[128] = {};
    ReadQuotedFieldFrom(next, kind, sizeof kind);
    if (!kind[0] || std::strcmp(kind, "END") == 0) {
      if (ended) in.setstate(std::ios::eofbit | std::ios::failbit);
      return;
    }
    int16 k = 0;
    if (strcasecmp(kind, "SCRIPT") == 0) k = kTagScript;
    else if (strcasecmp(kind, "LANGUAGE") == 0) k = kTagLanguage;
    else if (strcasecmp(kind, "FEATURE") == 0) k = kTagFeature;
    if (!k) continue;
    char name[64] = {}, tag[16] = {};
    ReadQuotedFieldFrom(next, name, sizeof name);
    ReadQuotedFieldFrom(next, tag, sizeof tag);
    TagRecord r{};
    OTTAG::Set(r.tag, tag);
    r.kind = k;
    std::memcpy(r.name, name, sizeof r.name);
    table.first.emplace(TagKey(r.tag, k), uint32(table.records.size()));
    table.records.push_back(r);
  }
}

int GetTagName(const uint8* tag, int16 kind, char* destination, int length) {
  if (!tag || !destination || length <= 0) return 0;
  LoadTagTableFile();
  const TagTable& table = Tags();
  const auto found = table.first.find(TagKey(tag, kind));
  if (found == table.first.end()) return 0;
  const TagRecord& r = table.records[found->second];
  // The destination holds length characters and the closing zero.
  const size_t n = std::min(std::strlen(r.name), size_t(length));
  std::memcpy(destination, r.name, n);
  destination[n] = 0;
  return 1;
}


bool LoadTagTableFile() {
  TagTable& table = Tags();
  // Loaded on the first look-up of a name (the layout texts of any
  // thread), not at start: a run that writes no layout text never reads it.
  static std::mutex loading;
  std::lock_guard<std::mutex> hold(loading);
  if (table.fileTried) return !table.records.empty();
  table.fileTried = true;
  for (const std::string& root : DataRoots())
    for (const std::string& path : FindDataFiles(root, "data", "")) {
      const size_t slash = path.rfind('/');
      if (strcasecmp(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), "tags.txt"))
        continue;
      std::ifstream in(path, std::ios::binary);
      if (!in) continue;
      LoadTagTable(in);
      return !table.records.empty();
    }
  return false;
}
