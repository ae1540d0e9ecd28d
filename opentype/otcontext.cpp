// Contextual and chained contextual substitution: rules of glyph lists with
// nested lookups, read from every format of both lookup types.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "model/font.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"

namespace {

constexpr int64 kMaxReplacementGlyphs = 1 << 20;

std::unique_ptr<OT_COVERAGE> OneGlyph(OT_BUFFER& buffer, FONT* font, uint16 id) {
  auto c = std::make_unique<OT_COVERAGE>();
  c->Append(OT_GLYPH::OfTable(font, id, buffer));
  return c;
}

std::unique_ptr<OT_COVERAGE> ClassList(OT_BUFFER& buffer, const OT_CLASSDEFINITION& classes,
                                       uint16 value) {
  auto c = std::make_unique<OT_COVERAGE>();
  buffer.Spend(uint64(classes.GlyphsOfClass(c.get(), value)) + 1);
  return c;
}

// Class 0 of a definition: the glyphs (of `among`, else of the whole font)
// that the definition gives no other class, in glyph order.
OT_COVERAGE ClassZero(OT_BUFFER& buffer, const OT_CLASSDEFINITION& classes, FONT* font,
                      const OT_COVERAGE* among) {
  OT_COVERAGE zero;
  const int32 n = font ? font->GlyphCount() : 0;
  if (n <= 0) return zero;
  std::vector<bool> classed(size_t(n), false);
  for (size_t i = 0; i < classes.glyphs.size() && i < classes.classes.size(); ++i) {
    const int32 id = classes.glyphs[i].glyphIndex;
    if (classes.classes[i] != 0 && id >= 0 && id < n) classed[size_t(id)] = true;
  }
  if (among) {
    for (const OT_GLYPH& g : among->glyphs)
      if (g.glyphIndex >= 0 && g.glyphIndex < n && !classed[size_t(g.glyphIndex)]) zero.Append(g);
    return zero;
  }
  for (int32 id = 0; id < n; ++id) {
    if (classed[size_t(id)]) continue;
    zero.Append(OT_GLYPH::OfTable(font, id, buffer));
  }
  return zero;
}

// A nested lookup that can be applied: present and with subtables.
OT_LOOKUP* UsableLookup(OT_DATA* data, int32 position) {
  OT_LOOKUP* l = data ? data->LookupAt(position) : nullptr;
  return l && !l->subtables.empty() ? l : nullptr;
}

void ReadRecords(OT_BUFFER& buffer, OT_CONTEXT* rule, uint32 count) {
  buffer.CheckCount(buffer.position, count, 4);
  for (uint32 k = 0; k < count; ++k) {
    OT_LOOKUPRECORD r;
    r.sequenceIndex = buffer.ReadU16();
    r.lookupIndex = buffer.ReadU16();
    rule->records.push_back(r);
  }
}

// Count glyph ids (or class values) read at the current position, each
// turned into a list; `reverse` stores them farthest first.
template <class MAKE>
void ReadPositions(OT_BUFFER& buffer, std::vector<std::unique_ptr<OT_COVERAGE>>* into,
                   uint32 count, bool reverse, MAKE make) {
  buffer.CheckCount(buffer.position, count, 2);
  const size_t first = into->size();
  for (uint32 k = 0; k < count; ++k) {
    const uint16 v = buffer.ReadU16();
    const uint32 resume = buffer.position;
    into->push_back(make(v));
    buffer.position = resume;
  }
  if (reverse) std::reverse(into->begin() + long(first), into->end());
}

// The glyph lists of a context side, each after a blank: one glyph plain,
// several in brackets, a named class by its name.
void WriteContextLists(std::ostream& out, OT_DATA* data,
                       const std::vector<std::unique_ptr<OT_COVERAGE>>& lists) {
  for (const std::unique_ptr<OT_COVERAGE>& c : lists) {
    out << " ";
    c->WriteText(out, data, 0, -1, kOTBracketSeveral);
  }
}

}  // namespace

// ---- The rule ----

int32 OT_CONTEXT::RecordLookup(const OT_LOOKUPRECORD& r, const OT_DATA* data) const {
  return int32(r.lookupIndex) + (lookupBase >= 0 ? lookupBase : data->lookupBase);
}

int32 OT_CONTEXT::FindLookupRecord(int32 sequenceIndex) const {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].sequenceIndex == sequenceIndex) return int32(i);
  return -1;
}

int32 OT_CONTEXT::LookupAtPosition(int32 p, OT_DATA* data) const {
  if (p < 0 || p >= int32(input.size())) return -1;
  return MapPositions(data)[size_t(p)];
}

std::vector<int32> OT_CONTEXT::MapPositions(OT_DATA* data) const {
  const int32 n = int32(input.size());
  std::vector<int32> mapped(size_t(n), -1);
  if (!data || data->nesting >= OT_DATA::kMaxNesting || records.empty()) return mapped;
  // The first record of each sequence index, found by binary search: a rule
  // of many positions and records costs n log r, not n times r.
  std::vector<std::pair<uint16, int32>> first;
  first.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) first.emplace_back(records[i].sequenceIndex, int32(i));
  std::stable_sort(first.begin(), first.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto recordOf = [&](int32 s) -> int32 {
    if (s < 0 || s > 0xFFFF) return -1;
    auto it = std::lower_bound(first.begin(), first.end(), uint16(s),
                               [](const auto& e, uint16 v) { return e.first < v; });
    return it != first.end() && it->first == s ? it->second : -1;
  };
  int32 k = 0, s = 0;
  while (k < n) {
    const int32 r = recordOf(s);
    const int32 position = r < 0 ? -1 : RecordLookup(records[size_t(r)], data);
    OT_LOOKUP* lookup = r < 0 ? nullptr : UsableLookup(data, position);
    if (!lookup) {
      ++k;
      ++s;
      continue;
    }
    int32 in = 1, out = 1;
    lookup->subtables[0]->GetGlyphCounts(&in, &out);
    if (in < 1) in = 1;
    for (int32 q = k; q < n && q < int64(k) + in; ++q) mapped[size_t(q)] = position;
    k = int32(std::min<int64>(int64(k) + in, n));
    s = int32(std::min<int64>(int64(s) + out, 0x10000));
  }
  return mapped;
}

namespace {

// For each position mapped to a lookup, the number of positions from it on
// that map to the same lookup (j of the rule's walk), computed in one pass.
std::vector<int32> GroupSizes(const std::vector<int32>& mapped) {
  std::vector<int32> sizes(mapped.size(), 0);
  std::unordered_map<int32, int32> later;
  for (size_t k = mapped.size(); k-- > 0;) {
    if (mapped[k] < 0) continue;
    sizes[k] = ++later[mapped[k]];
  }
  return sizes;
}

}  // namespace

bool OT_CONTEXT::MatchSequence(const OT_COVERAGE& run, int32 start,
                               const std::vector<std::unique_ptr<OT_COVERAGE>>& list) {
  if (start < 0 || int64(run.Count()) < int64(start) + int64(list.size())) return false;
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k]->Find(run.glyphs[size_t(start) + k]) < 0) return false;
  return true;
}

bool OT_CONTEXT::Matches(const OT_COVERAGE& run, OT_DATA*, int32 position) const {
  const int64 b = int64(backtrack.size()), a = int64(lookahead.size());
  if (position < b || position >= int64(run.Count()) - a) return false;
  return MatchSequence(run, int32(position - b), backtrack) &&
         MatchSequence(run, position, input) &&
         MatchSequence(run, position + int32(input.size()), lookahead);
}

int OT_CONTEXT::Apply(const OT_COVERAGE& run, OT_COVERAGE* out, OT_DATA* data,
                      int32* position) const {
  const int32 n = int32(input.size());
  const size_t before = out->glyphs.size();
  const std::vector<int32> mapped = MapPositions(data);
  const std::vector<int32> groups = GroupSizes(mapped);
  for (int32 k = 0; k < n;) {
    const int32 lookup = mapped[size_t(k)];
    if (lookup < 0) {
      out->Append(run.glyphs[size_t(*position + k)]);
      ++k;
      continue;
    }
    const int32 j = groups[size_t(k)];
    OT_COVERAGE part, result;
    part.glyphs.assign(run.glyphs.begin() + (*position + k), run.glyphs.begin() + (*position + k + j));
    ++data->nesting;
    ApplySubstitutions(data->lookups[size_t(lookup)].get(), part, &result, data, 0);
    --data->nesting;
    out->glyphs.insert(out->glyphs.end(), result.glyphs.begin(), result.glyphs.end());
    k += j;
  }
  *position += n;
  return int(out->glyphs.size() - before);
}

void OT_CONTEXT::WriteFeatureText(std::ostream& sink, OT_DATA* data) {
  std::ostringstream out;
  const int32 n = int32(input.size());
  const std::vector<int32> mapped = MapPositions(data);
  const std::vector<int32> groups = GroupSizes(mapped);
  int32 mappedCount = 0;
  bool lastLigature = false;
  for (int32 k = 0; k < n; ++k) {
    if (mapped[size_t(k)] < 0) continue;
    ++mappedCount;
    OT_LOOKUP* l = data->lookups[size_t(mapped[size_t(k)])].get();
    if (input[size_t(k)]->Count() == 0)
      for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables)
        s->CollectInputGlyphs(input[size_t(k)].get());
    lastLigature = l->lookupType == kOTGsubLigature;
  }
  // The "by" form applies one lookup: a rule that applies several (a single
  // substitution beside a ligature, say) names them instead.
  int32 applications = 0;
  for (int32 k = 0; k < n;) {
    if (mapped[size_t(k)] < 0) {
      ++k;
      continue;
    }
    ++applications;
    k += std::max(groups[size_t(k)], 1);
  }
  bool comment = applications > 1 || (mappedCount > 1 && !lastLigature);
  // A context position of class 0 (every glyph no other class holds) has
  // no list the text could name; left out, the rule would match more. An
  // input position still empty (a class no glyph has, no nested lookup to
  // fill it) never matches, and a rule with nothing to mark cannot be
  // compiled.
  for (const std::vector<std::unique_ptr<OT_COVERAGE>>* side : {&backtrack, &lookahead, &input})
    for (const std::unique_ptr<OT_COVERAGE>& c : *side) comment = comment || c->Count() == 0;
  const bool substitutes = !records.empty();
  // The rule is made whole before it is written: a ligature in context
  // whose components stand for several glyphs has no single ligature, which
  // the rule form cannot say, and stays a comment, as does a multiple
  // substitution in context.
  out << (substitutes ? "    sub" : "    ignore sub");
  WriteContextLists(out, data, backtrack);
  for (int32 k = 0; k < n; ++k) {
    out << " ";
    input[size_t(k)]->WriteText(out, data, 0, -1, kOTBracketSeveral);
    if (substitutes ? mapped[size_t(k)] >= 0 : k == 0) out << "'";
  }
  WriteContextLists(out, data, lookahead);
  // The replacement lists apply the nested lookups to the rule's glyphs,
  // within the budget of the tables read; a rule whose lists the budget
  // does not reach is written naming its lookups instead.
  data->countReplacementTries = true;
  data->replacementTriesOut = false;
  if (substitutes) {
    out << " by";
    for (int32 k = 0; k < n && !data->replacementTriesOut;) {
      const int32 lookup = mapped[size_t(k)];
      if (lookup < 0) {
        ++k;
        continue;
      }
      const int32 j = groups[size_t(k)];
      OT_COVERAGE replacement;
      // A hostile rule could ask for billions of combinations; what a font
      // can mean stays far below this bound.
      const int64 combinations =
          std::min<int64>(input[size_t(k)]->Count(), kMaxReplacementGlyphs / std::max(j, 1));
      for (int32 g = 0; g < combinations && !data->replacementTriesOut; ++g) {
        OT_COVERAGE part, result;
        for (int32 q = k; q < k + j; ++q) {
          const OT_COVERAGE& at = *input[size_t(q)];
          if (at.Count() == 0) continue;
          part.Append(at.glyphs[size_t(std::min(g, at.Count() - 1))]);
        }
        ++data->nesting;
        ApplySubstitutions(data->lookups[size_t(lookup)].get(), part, &result, data, 0);
        --data->nesting;
        replacement.glyphs.insert(replacement.glyphs.end(), result.glyphs.begin(),
                                  result.glyphs.end());
      }
      // A multiple substitution in context stays a comment, as it does
      // outside one.
      if ((j > 1 && replacement.Count() != 1) ||
          data->lookups[size_t(lookup)]->lookupType == kOTGsubMultiple)
        comment = true;
      out << " ";
      replacement.WriteText(out, data, 0, -1, kOTBracketSeveral);
      k += j;
    }
  }
  out << ";\n";
  data->countReplacementTries = false;
  const bool cut = data->replacementTriesOut;
  data->replacementTriesOut = false;
  comment = comment || cut;
  // What the rule form cannot say is said by naming the nested lookups;
  // a class-0 context position stays a comment.
  bool classZero = false;
  for (const std::vector<std::unique_ptr<OT_COVERAGE>>* side : {&backtrack, &lookahead, &input})
    for (const std::unique_ptr<OT_COVERAGE>& c : *side) classZero = classZero || c->Count() == 0;
  if (comment && !classZero && data->nestedRequests) {
    WriteReferenceText(sink, data, "sub");
    return;
  }
  if (cut && !classZero) ++data->replacementRulesCut;
  sink << (comment ? "#" : "") << out.str() << std::flush;
}

void OT_CONTEXT::WriteReferenceText(std::ostream& sink, OT_DATA* data, const char* verb) {
  std::ostringstream out;
  const int32 n = int32(input.size());
  bool comment = false;
  for (const std::vector<std::unique_ptr<OT_COVERAGE>>* side : {&backtrack, &lookahead, &input})
    for (const std::unique_ptr<OT_COVERAGE>& c : *side) comment = comment || c->Count() == 0;
  // The lookups of each input position, in record order; a record past the
  // input or naming no usable lookup is left out, as a shaper skips it.
  std::vector<std::vector<std::string>> named(size_t(std::max(n, 0)));
  bool any = false;
  for (const OT_LOOKUPRECORD& r : records) {
    if (r.sequenceIndex >= n) continue;
    const int32 position = RecordLookup(r, data);
    const OT_LOOKUP* l = data->LookupAt(position);
    if (!l || l->subtables.empty()) continue;
    const std::string name = NestedLookupName(data, position);
    if (name.empty()) {
      comment = true;
      continue;
    }
    // A lookup written in parts: each part in turn at the position (no
    // part attaches what an earlier one did).
    for (const std::string& part : LookupPartNames(data, position, name))
      named[r.sequenceIndex].push_back(part);
    any = true;
  }
  out << "    " << (any ? "" : "ignore ") << verb;
  WriteContextLists(out, data, backtrack);
  for (int32 k = 0; k < n; ++k) {
    out << " ";
    input[size_t(k)]->WriteText(out, data, 0, -1, kOTBracketSeveral);
    // Every input position is marked (the compiler takes the marked
    // positions as the input), each followed by its lookups.
    out << "'";
    for (const std::string& name : named[size_t(k)]) out << " lookup " << name;
  }
  WriteContextLists(out, data, lookahead);
  out << ";\n";
  sink << (comment || n == 0 ? "#" : "") << out.str() << std::flush;
}

void OT_CONTEXT::WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) {
  // An exception rule has no nested lookup and so no VOLT form.
  if (records.empty() || !data) return;
  WriteVoltContext(out, data);
  out << "AS_SUBSTITUTION\r";
  WriteVoltSubstitutions(out, data, font);
  out << "END_SUBSTITUTION\r";
}

void OT_CONTEXT::WriteVoltContext(std::ostream& out, OT_DATA* data) {
  if (records.empty() || !data) return;
  const int32 s = records[0].sequenceIndex;
  auto item = [&](const OT_COVERAGE* c) {
    if (c->Count() == 1) {
      out << " GLYPH \"" << c->glyphs[0].name << "\"";
    } else {
      char group[32];
      std::snprintf(group, sizeof group, "Group %.3d", int(c->groupNumber));
      out << " GROUP \"" << group << "\"";
    }
  };
  const int32 n = int32(input.size());
  out << "IN_CONTEXT\r";
  if (s + int32(backtrack.size()) > 0) {
    out << " LEFT";
    for (const std::unique_ptr<OT_COVERAGE>& c : backtrack) item(c.get());
    for (int32 k = 0; k < s && k < n; ++k) item(input[size_t(k)].get());
    out << "\r";
  }
  if (n + int32(lookahead.size()) - s - 1 > 0) {
    out << " RIGHT";
    for (int32 k = std::max(0, s + 1); k < n; ++k) item(input[size_t(k)].get());
    for (const std::unique_ptr<OT_COVERAGE>& c : lookahead) item(c.get());
    out << "\r";
  }
  out << "END_CONTEXT\r";
}

void OT_CONTEXT::WriteVoltSubstitutions(std::ostream& out, OT_DATA* data, FONT* font) {
  if (records.empty() || !data) return;
  // A substitution block holds plain substitutions: a nested contextual
  // lookup has no form there (and following it, rule by rule, could
  // multiply without end).
  if (OT_LOOKUP* l = UsableLookup(data, RecordLookup(records[0], data)))
    if (l->lookupType != kOTGsubContext && l->lookupType != kOTGsubChainedContext)
      for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& sub : l->subtables)
        sub->WriteVoltText(out, data, font);
}

// ---- The subtables ----

namespace {

std::unique_ptr<OT_COVERAGE> CoverageAt(OT_BUFFER& buffer, uint32 at, FONT* font) {
  auto c = std::make_unique<OT_COVERAGE>();
  c->Read(buffer, at, font);
  return c;
}

// One rule at the buffer's position, in the layout every format shares:
// (chained: backtrack count and list) input count, (plain: substitution
// count) input list, (chained: lookahead count and list, substitution
// count), the lookup records. Formats 1 and 2 give the first input position
// by the rule set, not in the list, though the input count counts it: they
// pass it as `first`; format 3 passes none.
template <class BACK, class INPUT, class AHEAD>
void ReadRule(OT_BUFFER& buffer, OT_CONTEXT* rule, bool chained,
              const std::function<std::unique_ptr<OT_COVERAGE>()>& first, BACK back, INPUT input,
              AHEAD ahead) {
  if (chained) ReadPositions(buffer, &rule->backtrack, buffer.ReadU16(), true, back);
  uint32 glyphs = buffer.ReadU16();
  uint16 substitutions = chained ? 0 : buffer.ReadU16();
  if (first) {
    const uint32 resume = buffer.position;
    rule->input.push_back(first());
    buffer.position = resume;
    glyphs = glyphs ? glyphs - 1u : 0u;
  }
  ReadPositions(buffer, &rule->input, glyphs, false, input);
  if (chained) {
    ReadPositions(buffer, &rule->lookahead, buffer.ReadU16(), false, ahead);
    substitutions = buffer.ReadU16();
  }
  ReadRecords(buffer, rule, substitutions);
}

}  // namespace

void OT_LSS_CHAINED_CONTEXT::ReadFormat(OT_BUFFER& buffer, uint32 s, FONT* font, bool chained) {
  const uint16 format = buffer.ReadU16(s);
  if (format == 3) {
    OT_CONTEXT* rule = rules.emplace_back(std::make_unique<OT_CONTEXT>()).get();
    auto coverage = [&](uint16 o) { return CoverageAt(buffer, s + o, font); };
    buffer.Seek(s + 2);
    ReadRule(buffer, rule, chained, nullptr, coverage, coverage, coverage);
    return;
  }
  if (format != 1 && format != 2) return;
  // Formats 1 and 2: rule sets, one per covered glyph (format 1) or per
  // input class (format 2), each a list of rules.
  OT_COVERAGE covered;
  OT_CLASSDEFINITION backClasses, inputClasses, aheadClasses;
  uint32 setsAt;
  if (format == 1) {
    covered.Read(buffer, s + buffer.ReadU16(s + 2), font);
    setsAt = s + 4;
  } else if (chained) {
    covered.Read(buffer, s + buffer.ReadU16(s + 2), font);
    if (const uint16 o = buffer.ReadU16(s + 4)) backClasses.Read(buffer, s + o, font);
    if (const uint16 o = buffer.ReadU16(s + 6)) inputClasses.Read(buffer, s + o, font);
    if (const uint16 o = buffer.ReadU16(s + 8)) aheadClasses.Read(buffer, s + o, font);
    setsAt = s + 10;
  } else {
    covered.Read(buffer, s + buffer.ReadU16(s + 2), font);
    inputClasses.Read(buffer, s + buffer.ReadU16(s + 4), font);
    setsAt = s + 6;
  }
  const uint16 sets = buffer.ReadU16(setsAt);
  buffer.CheckCount(setsAt + 2, sets, 2);
  // A glyph rule set beyond the coverage has no first glyph; it is skipped.
  const uint32 usable = format == 1 ? std::min<uint32>(sets, uint32(covered.Count())) : sets;
  auto glyph = [&](uint16 id) { return OneGlyph(buffer, font, id); };
  // Class 0 stands for every glyph the definition gives no other class
  // (the first input position: every covered one); it is listed so, once
  // per definition, as the rule's text must name its glyphs.
  std::unique_ptr<OT_COVERAGE> zeros[4];
  auto classOf = [&](int which, const OT_CLASSDEFINITION& classes, uint16 v) {
    if (v != 0 || !font) return ClassList(buffer, classes, v);
    if (!zeros[which])
      zeros[which] = std::make_unique<OT_COVERAGE>(
          ClassZero(buffer, classes, font, which == 3 ? &covered : nullptr));
    auto c = std::make_unique<OT_COVERAGE>();
    buffer.Spend(uint64(zeros[which]->Count()) + 1);
    c->glyphs = zeros[which]->glyphs;
    return c;
  };
  auto back = [&](uint16 v) { return classOf(0, backClasses, v); };
  auto inputOf = [&](uint16 v) { return classOf(1, inputClasses, v); };
  auto ahead = [&](uint16 v) { return classOf(2, aheadClasses, v); };
  for (uint32 i = 0; i < usable; ++i) {
    const uint16 setOffset = buffer.ReadU16(setsAt + 2 + 2 * i);
    if (!setOffset) continue;
    const uint32 set = s + setOffset;
    const uint16 count = buffer.ReadU16(set);
    buffer.CheckCount(set + 2, count, 2);
    // The first input position of the set's rules: its glyph or its class.
    const std::function<std::unique_ptr<OT_COVERAGE>()> first =
        [&, i]() -> std::unique_ptr<OT_COVERAGE> {
      if (format == 2) return classOf(3, inputClasses, uint16(i));
      auto c = std::make_unique<OT_COVERAGE>();
      c->Append(covered.glyphs[i]);
      return c;
    };
    for (uint32 r = 0; r < count; ++r) {
      const uint32 at = set + buffer.ReadU16(set + 2 + 2 * r);
      OT_CONTEXT* rule = rules.emplace_back(std::make_unique<OT_CONTEXT>()).get();
      buffer.Seek(at);
      if (format == 1)
        ReadRule(buffer, rule, chained, first, glyph, glyph, glyph);
      else
        ReadRule(buffer, rule, chained, first, back, inputOf, ahead);
    }
  }
}

int OT_LSS_CHAINED_CONTEXT::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  ReadFormat(buffer, s, font, true);
  return 0;
}

int OT_LSS_CONTEXT::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  ReadFormat(buffer, s, font, false);
  return 0;
}

void OT_LSS_CHAINED_CONTEXT::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  for (const std::unique_ptr<OT_CONTEXT>& r : rules) r->WriteFeatureText(out, data);
}

void OT_LSS_CHAINED_CONTEXT::WriteVoltText(std::ostream& out, OT_DATA* data, FONT* font) {
  for (const std::unique_ptr<OT_CONTEXT>& r : rules) r->WriteVoltText(out, data, font);
}

int OT_LSS_CHAINED_CONTEXT::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE* out,
                                              OT_DATA* data, int32* position) {
  for (const std::unique_ptr<OT_CONTEXT>& r : rules) {
    if (data && !data->SpendReplacementTries(1)) return 0;
    if (r->Matches(in, data, *position)) return r->Apply(in, out, data, position);
  }
  return 0;
}

// ---- Contextual positioning ----

int OT_LSP_CONTEXT::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  ReadFormat(buffer, s, font, false);
  return 0;
}

void OT_LSP_CHAINED_CONTEXT::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  for (const std::unique_ptr<OT_CONTEXT>& r : rules) r->WriteReferenceText(out, data, "pos");
}

// ---- Reverse chaining single substitution ----

int OT_LSS_REVERSE_CHAINED::Read(OT_BUFFER& buffer, uint32 s, FONT* font) {
  if (buffer.ReadU16(s) != 1) return 0;
  input.Read(buffer, s + buffer.ReadU16(s + 2), font);
  uint32 at = s + 4;
  auto lists = [&](std::vector<std::unique_ptr<OT_COVERAGE>>* into, bool reverse) {
    const uint16 count = buffer.ReadU16(at);
    buffer.CheckCount(at + 2, count, 2);
    for (uint32 k = 0; k < count; ++k) into->push_back(CoverageAt(buffer, s + buffer.ReadU16(at + 2 + 2 * k), font));
    if (reverse) std::reverse(into->begin(), into->end());
    at += 2 + 2 * uint32(count);
  };
  lists(&backtrack, true);
  lists(&lookahead, false);
  const uint16 count = buffer.ReadU16(at);
  buffer.CheckCount(at + 2, count, 2);
  // Charged as the single substitution's are.
  buffer.Spend(count);
  substitutes.glyphs.reserve(substitutes.glyphs.size() + count);
  for (uint32 k = 0; k < count; ++k) {
    substitutes.Append(OT_GLYPH::OfTable(font, buffer.ReadU16(at + 2 + 2 * k), buffer));
  }
  return 0;
}

void OT_LSS_REVERSE_CHAINED::WriteFeatureText(std::ostream& out, OT_DATA* data) {
  const int32 n = std::min(input.Count(), substitutes.Count());
  if (n == 0) return;
  bool empty = false;
  for (const auto* side : {&backtrack, &lookahead})
    for (const std::unique_ptr<OT_COVERAGE>& c : *side) empty = empty || c->Count() == 0;
  out << (empty ? "#" : "") << "    rsub";
  WriteContextLists(out, data, backtrack);
  // The input and its substitutes glyph for glyph (the input list is never
  // a named class here: the substitutes must pair with it).
  auto list = [&](const OT_COVERAGE& c) {
    if (n > 1) out << "[";
    for (int32 k = 0; k < n; ++k) out << (k ? " " : "") << c.glyphs[size_t(k)].name;
    if (n > 1) out << "]";
  };
  out << " ";
  list(input);
  out << "'";
  WriteContextLists(out, data, lookahead);
  out << " by ";
  list(substitutes);
  out << ";\n" << std::flush;
}

void OT_LSS_REVERSE_CHAINED::CollectInputGlyphs(OT_COVERAGE* into) {
  into->glyphs.insert(into->glyphs.end(), input.glyphs.begin(), input.glyphs.end());
}

void OT_LSS_REVERSE_CHAINED::RegisterClasses(OT_DATA* data) {
  for (const auto* side : {&backtrack, &lookahead})
    for (const std::unique_ptr<OT_COVERAGE>& c : *side) RegisterClass(data, c.get(), 0);
}

void OT_LSS_CHAINED_CONTEXT::RegisterClasses(OT_DATA* data) {
  for (const std::unique_ptr<OT_CONTEXT>& r : rules) {
    for (const std::unique_ptr<OT_COVERAGE>& c : r->backtrack) RegisterClass(data, c.get(), 0);
    for (const std::unique_ptr<OT_COVERAGE>& c : r->input) RegisterClass(data, c.get(), 0);
    for (const std::unique_ptr<OT_COVERAGE>& c : r->lookahead) RegisterClass(data, c.get(), 0);
  }
}
