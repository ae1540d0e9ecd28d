// A dump of the layout model in the terms of otlayout_oracle.py: lookups
// with kind, type, flag and subtables, each subtable's rules with glyph lists
// as glyph ids (lines of one subtable sorted), features in order with their
// lookups, and scripts with their language systems.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/otdata.h"
#include "opentype/otlayout.h"

namespace otdump {

inline std::string Id(const OT_GLYPH& g) { return "g" + std::to_string(uint16(g.glyphIndex)); }

inline std::string List(const OT_COVERAGE& c) {
  std::vector<std::string> ids;
  for (const OT_GLYPH& g : c.glyphs) ids.push_back(Id(g));
  std::sort(ids.begin(), ids.end());
  std::string s = "[";
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? " " : "") + ids[i];
  return s + "]";
}

inline std::string Ids(const OT_COVERAGE& c) {
  std::string s;
  for (size_t i = 0; i < c.glyphs.size(); ++i) s += (i ? " " : "") + Id(c.glyphs[i]);
  return s;
}

inline std::string Value(const OT_VALUE& v) {
  std::ostringstream o;
  v.Write(o);
  return o.str();
}

inline std::string Anchor(const OT_ANCHOR& a) {
  if (a.Absent()) return "0";
  return std::to_string(a.x) + " " + std::to_string(a.y);
}

inline std::vector<std::string> Subtable(OT_LOOKUP_SUBTABLE* sub) {
  std::vector<std::string> out;
  if (auto* s = dynamic_cast<OT_LSS_SINGLE*>(sub)) {
    for (int32 k = 0; k < std::min(s->input.Count(), s->substitutes.Count()); ++k)
      out.push_back("single " + Id(s->input.glyphs[size_t(k)]) + " " +
                    Id(s->substitutes.glyphs[size_t(k)]));
  } else if (auto* m = dynamic_cast<OT_LSS_MULTIPLE*>(sub)) {
    const bool alternate = dynamic_cast<OT_LSS_ALTERNATE*>(sub) != nullptr;
    for (int32 k = 0; k < m->input.Count() && size_t(k) < m->sequences.size(); ++k)
      out.push_back(std::string(alternate ? "alternate " : "multiple ") +
                    Id(m->input.glyphs[size_t(k)]) + " : " + Ids(*m->sequences[size_t(k)]));
  } else if (auto* l = dynamic_cast<OT_LSS_LIGATURE*>(sub)) {
    for (int32 k = 0; k < l->ligatures.Count(); ++k)
      out.push_back("ligature " + Ids(*l->components[size_t(k)]) + " : " +
                    Id(l->ligatures.glyphs[size_t(k)]));
  } else if (auto* c = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(sub)) {
    for (const auto& r : c->rules) {
      std::string s = "rule back";
      for (const auto& p : r->backtrack) s += " " + List(*p);
      s += " in";
      for (const auto& p : r->input) s += " " + List(*p);
      s += " ahead";
      for (const auto& p : r->lookahead) s += " " + List(*p);
      s += " rec";
      for (const OT_LOOKUPRECORD& x : r->records)
        s += " " + std::to_string(x.sequenceIndex) + ":" + std::to_string(x.lookupIndex);
      out.push_back(s);
    }
  } else if (auto* p = dynamic_cast<OT_LSP_SINGLE*>(sub)) {
    for (int32 i = 0; i < p->coverage.Count(); ++i) {
      const OT_VALUE* v = p->values.size() == 1 ? &p->values[0]
                          : size_t(i) < p->values.size() ? &p->values[size_t(i)]
                                                         : nullptr;
      if (v) out.push_back("single " + Id(p->coverage.glyphs[size_t(i)]) + " " + Value(*v));
    }
  } else if (auto* q = dynamic_cast<OT_LSP_PAIR*>(sub)) {
    for (const auto& r : q->pairs)
      for (const OT_GLYPH& a : r->glyphs)
        for (const OT_GLYPH& b : r->second->glyphs)
          out.push_back("pair " + Id(a) + " " + Id(b) + " " + Value(r->value1) + " " +
                        Value(r->value2));
  } else if (auto* cu = dynamic_cast<OT_LSP_CURSIVE*>(sub)) {
    for (int32 i = 0; i < cu->coverage.Count() && size_t(i) < cu->records.size(); ++i)
      out.push_back("cursive " + Id(cu->coverage.glyphs[size_t(i)]) + " " +
                    Anchor(cu->records[size_t(i)].entry) + " , " +
                    Anchor(cu->records[size_t(i)].exit));
  } else if (auto* rc = dynamic_cast<OT_LSS_REVERSE_CHAINED*>(sub)) {
    auto lists = [](const std::vector<std::unique_ptr<OT_COVERAGE>>& side) {
      std::string t;
      for (size_t i = 0; i < side.size(); ++i) t += (i ? " " : "") + List(*side[i]);
      return t;
    };
    out.push_back("reverse back " + lists(rc->backtrack) + " in " + Ids(rc->input) + " ahead " +
                  lists(rc->lookahead) + " : " + Ids(rc->substitutes));
  } else if (auto* ml = dynamic_cast<OT_LSP_MARKTOLIGATURE*>(sub)) {
    for (size_t i = 0; i < ml->markRecords.size() && i < size_t(ml->marks.Count()); ++i)
      out.push_back("mark " + Id(ml->marks.glyphs[i]) + " class " +
                    std::to_string(ml->markRecords[i].markClass) + " " +
                    Anchor(ml->markRecords[i].anchor));
    for (int32 j = 0; j < ml->bases.Count() && size_t(j) < ml->components.size(); ++j) {
      const auto [n, first] = ml->components[size_t(j)];
      for (uint32 k = 0; k < n; ++k)
        for (uint32 c = 0; c < ml->classCount; ++c)
          out.push_back("lig " + Id(ml->bases.glyphs[size_t(j)]) + " comp " + std::to_string(k) +
                        " class " + std::to_string(c) + " " +
                        Anchor(ml->baseAnchors[first + k * ml->classCount + c]));
    }
  } else if (auto* mb = dynamic_cast<OT_LSP_MARKTOBASE*>(sub)) {
    for (size_t i = 0; i < mb->markRecords.size() && i < size_t(mb->marks.Count()); ++i)
      out.push_back("mark " + Id(mb->marks.glyphs[i]) + " class " +
                    std::to_string(mb->markRecords[i].markClass) + " " +
                    Anchor(mb->markRecords[i].anchor));
    for (int32 j = 0; j < mb->bases.Count(); ++j)
      for (uint32 c = 0; c < mb->classCount; ++c) {
        const size_t at = c + size_t(j) * mb->classCount;
        if (at < mb->baseAnchors.size())
          out.push_back("base " + Id(mb->bases.glyphs[size_t(j)]) + " class " +
                        std::to_string(c) + " " + Anchor(mb->baseAnchors[at]));
      }
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline void Language(std::vector<std::string>* out, const char* script, const OT_LANGUAGE& l) {
  std::string s = std::string("language ") + script + " " + l.TagText().data() + " required " +
                  std::to_string(l.requiredFeature) + " features";
  for (int32 f : l.features) s += " " + std::to_string(f);
  out->push_back(s);
}

inline std::vector<std::string> Dump(const OT_DATA& data) {
  std::vector<std::string> out;
  for (const auto& l : data.lookups) {
    out.push_back("lookup " + l->name + " kind " + std::to_string(l->tableKind) + " type " +
                  std::to_string(l->lookupType) + " flag " +
                  std::to_string(uint16(l->lookupFlag)) + " subtables " +
                  std::to_string(l->subtables.size()));
    for (const OT_UNREAD_LOOKUP& u : data.unreadLookups)
      if (u.name == l->name)
        out.push_back("unread " + u.name + " " + std::to_string(u.tableKind) + " " +
                      std::to_string(u.lookupType));
    for (const auto& s : l->subtables) {
      out.push_back(" subtable");
      for (const std::string& line : Subtable(s.get())) out.push_back("  " + line);
    }
  }
  for (size_t i = 0; i < data.features.size(); ++i) {
    std::string s = "feature " + std::to_string(i) + " " + data.features[i]->TagText().data() +
                    " lookups";
    for (int32 p : data.features[i]->lookups) s += " " + data.lookups[size_t(p)]->name;
    out.push_back(s);
  }
  for (const auto& s : data.scripts) {
    const auto tag = s->TagText();
    out.push_back(std::string("script ") + tag.data());
    if (s->defaultLanguage) Language(&out, tag.data(), *s->defaultLanguage);
    for (const auto& l : s->languages) Language(&out, tag.data(), *l);
  }
  return out;
}

}  // namespace otdump
