// Small GSUB and GPOS tables written byte by byte for the reader's tests:
// the three lists of the table header and the subtables the cases need.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "model/base.h"

namespace otbuild {

using Bytes = std::vector<uint8>;

inline void U16(Bytes* b, uint32 v) {
  b->push_back(uint8(v >> 8));
  b->push_back(uint8(v));
}
inline void Tag(Bytes* b, const char* t) {
  for (int i = 0; i < 4; ++i) b->push_back(uint8(t[i]));
}
inline void Patch(Bytes* b, size_t at, uint32 v) {
  (*b)[at] = uint8(v >> 8);
  (*b)[at + 1] = uint8(v);
}
inline void Append(Bytes* b, const Bytes& more) { b->insert(b->end(), more.begin(), more.end()); }

inline Bytes Coverage(const std::vector<uint16>& glyphs) {
  Bytes b;
  U16(&b, 1);
  U16(&b, uint32(glyphs.size()));
  for (uint16 g : glyphs) U16(&b, g);
  return b;
}

// A table of fixed fields followed by blocks that the fields point to:
// Offset(i) makes field i point to the block appended next.
struct Block {
  Bytes bytes;
  std::vector<std::pair<size_t, Bytes>> pending;  // field position, block

  void Field(uint32 v) { U16(&bytes, v); }
  void Offset(const Bytes& target) {
    pending.emplace_back(bytes.size(), target);
    U16(&bytes, 0);
  }
  Bytes Done() {
    Bytes out = bytes;
    for (auto& p : pending) {
      Patch(&out, p.first, uint32(out.size()));
      Append(&out, p.second);
    }
    return out;
  }
};

struct LangSys {
  const char* tag;
  uint16 required;
  std::vector<uint16> features;
};
struct Script {
  const char* tag;
  bool hasDefault;
  LangSys defaultLanguage;
  std::vector<LangSys> languages;
};
struct Feature {
  const char* tag;
  std::vector<uint16> lookups;
};
struct Lookup {
  uint16 type;
  uint16 flag;
  std::vector<Bytes> subtables;
};

inline Bytes LangSysTable(const LangSys& l) {
  Bytes b;
  U16(&b, 0);
  U16(&b, l.required);
  U16(&b, uint32(l.features.size()));
  for (uint16 f : l.features) U16(&b, f);
  return b;
}

inline Bytes Table(const std::vector<Script>& scripts, const std::vector<Feature>& features,
                   const std::vector<Lookup>& lookups) {
  Bytes scriptList;
  {
    Block list;
    list.Field(uint32(scripts.size()));
    std::vector<Bytes> tables;
    for (const Script& s : scripts) {
      Block t;
      if (s.hasDefault) t.Offset(LangSysTable(s.defaultLanguage)); else t.Field(0);
      t.Field(uint32(s.languages.size()));
      std::vector<Bytes> langs;
      for (const LangSys& l : s.languages) {
        Tag(&t.bytes, l.tag);
        t.Offset(LangSysTable(l));
      }
      Tag(&list.bytes, s.tag);
      list.Offset(t.Done());
    }
    scriptList = list.Done();
  }
  Bytes featureList;
  {
    Block list;
    list.Field(uint32(features.size()));
    for (const Feature& f : features) {
      Bytes t;
      U16(&t, 0);
      U16(&t, uint32(f.lookups.size()));
      for (uint16 l : f.lookups) U16(&t, l);
      Tag(&list.bytes, f.tag);
      list.Offset(t);
    }
    featureList = list.Done();
  }
  Bytes lookupList;
  {
    Block list;
    list.Field(uint32(lookups.size()));
    for (const Lookup& l : lookups) {
      Block t;
      t.Field(l.type);
      t.Field(l.flag);
      t.Field(uint32(l.subtables.size()));
      for (const Bytes& s : l.subtables) t.Offset(s);
      list.Offset(t.Done());
    }
    lookupList = list.Done();
  }
  Block header;
  header.Field(1);
  header.Field(0);
  header.Offset(scriptList);
  header.Offset(featureList);
  header.Offset(lookupList);
  return header.Done();
}

// GSUB 1 format 1 and 2.
inline Bytes SingleSubst1(const std::vector<uint16>& glyphs, int16 delta) {
  Block b;
  b.Field(1);
  b.Offset(Coverage(glyphs));
  b.Field(uint16(delta));
  return b.Done();
}
inline Bytes SingleSubst2(const std::vector<uint16>& glyphs, const std::vector<uint16>& to) {
  Block b;
  b.Field(2);
  b.Offset(Coverage(glyphs));
  b.Field(uint32(to.size()));
  for (uint16 g : to) b.Field(g);
  return b.Done();
}
// GSUB 2 or 3: one sequence (alternate set) per entry.
inline Bytes Sequences(const std::vector<uint16>& glyphs,
                       const std::vector<std::vector<uint16>>& sequences) {
  Block b;
  b.Field(1);
  b.Offset(Coverage(glyphs));
  b.Field(uint32(sequences.size()));
  for (const auto& s : sequences) {
    Bytes t;
    U16(&t, uint32(s.size()));
    for (uint16 g : s) U16(&t, g);
    b.Offset(t);
  }
  return b.Done();
}
// GSUB 4: one ligature set per first glyph; each ligature is the
// ligature glyph followed by the components after the first.
inline Bytes Ligatures(const std::vector<uint16>& firsts,
                       const std::vector<std::vector<std::vector<uint16>>>& sets) {
  Block b;
  b.Field(1);
  b.Offset(Coverage(firsts));
  b.Field(uint32(sets.size()));
  for (const auto& set : sets) {
    Block s;
    s.Field(uint32(set.size()));
    for (const auto& lig : set) {
      Bytes t;
      U16(&t, lig[0]);
      U16(&t, uint32(lig.size()));
      for (size_t i = 1; i < lig.size(); ++i) U16(&t, lig[i]);
      s.Offset(t);
    }
    b.Offset(s.Done());
  }
  return b.Done();
}
// GSUB 6 format 3: coverages given nearest first for the backtrack, as the
// table stores them; records as (sequence index, lookup index).
inline Bytes Chain3(const std::vector<std::vector<uint16>>& back,
                    const std::vector<std::vector<uint16>>& input,
                    const std::vector<std::vector<uint16>>& ahead,
                    const std::vector<std::pair<uint16, uint16>>& records) {
  Block b;
  b.Field(3);
  b.Field(uint32(back.size()));
  for (const auto& c : back) b.Offset(Coverage(c));
  b.Field(uint32(input.size()));
  for (const auto& c : input) b.Offset(Coverage(c));
  b.Field(uint32(ahead.size()));
  for (const auto& c : ahead) b.Offset(Coverage(c));
  b.Field(uint32(records.size()));
  for (const auto& r : records) {
    b.Field(r.first);
    b.Field(r.second);
  }
  return b.Done();
}
// GSUB 5 format 1: one rule set per covered glyph, each rule the glyphs
// after the first and its records.
struct GlyphRule {
  std::vector<uint16> rest;
  std::vector<std::pair<uint16, uint16>> records;
};
inline Bytes Context1(const std::vector<uint16>& covered,
                      const std::vector<std::vector<GlyphRule>>& sets) {
  Block b;
  b.Field(1);
  b.Offset(Coverage(covered));
  b.Field(uint32(sets.size()));
  for (const auto& set : sets) {
    Block s;
    s.Field(uint32(set.size()));
    for (const GlyphRule& r : set) {
      Bytes t;
      U16(&t, uint32(r.rest.size() + 1));
      U16(&t, uint32(r.records.size()));
      for (uint16 g : r.rest) U16(&t, g);
      for (const auto& x : r.records) {
        U16(&t, x.first);
        U16(&t, x.second);
      }
      s.Offset(t);
    }
    b.Offset(s.Done());
  }
  return b.Done();
}
// GPOS 2 format 1 with value format 1 = x advance only and value format 2
// as given (x advance only when not 0): (first, second, value1, value2).
struct GlyphPair {
  uint16 first, second;
  int16 value1, value2;
};
inline Bytes PairPos1(const std::vector<uint16>& firsts, const std::vector<GlyphPair>& pairs,
                      uint16 format2) {
  Block b;
  b.Field(1);
  b.Offset(Coverage(firsts));
  b.Field(4);
  b.Field(format2);
  b.Field(uint32(firsts.size()));
  for (uint16 f : firsts) {
    Bytes set;
    std::vector<GlyphPair> mine;
    for (const GlyphPair& p : pairs)
      if (p.first == f) mine.push_back(p);
    U16(&set, uint32(mine.size()));
    for (const GlyphPair& p : mine) {
      U16(&set, p.second);
      U16(&set, uint16(p.value1));
      if (format2) U16(&set, uint16(p.value2));
    }
    b.Offset(set);
  }
  return b.Done();
}
inline Bytes Anchor1(int16 x, int16 y) {
  Bytes a;
  U16(&a, 1);
  U16(&a, uint16(x));
  U16(&a, uint16(y));
  return a;
}

}  // namespace otbuild
