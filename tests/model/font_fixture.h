// Shared set-up of the FONT tests: the shipped glyph name table and encoding
// catalogue, the options record, glyph builders and a recording change hook.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/strings.h"

namespace fonttest {

inline const std::string& DataRoot() {
  static const std::string root = std::string(KORVANE_SOURCE_DIR) + "/data";
  return root;
}

// The program's tables as the main frame sets them up.
class Tables {
 public:
  Tables() {
    if (!names_.LoadFromPath(DataRoot() + "/mapping/STANDARD.NAM")) ADD_FAILURE() << "name table";
    oldNames_ = g_nameTable;
    g_nameTable = &names_;
    oldOptions_ = g_options;
    g_options = &options_;
    if (!ENCODINGLIST::Scan(DataRoot())) ADD_FAILURE() << "encodings";
  }
  ~Tables() {
    g_nameTable = oldNames_;
    g_options = oldOptions_;
  }
  OPTIONS& Options() { return options_; }

 private:
  NAMETABLE names_;
  OPTIONS options_;
  NAMETABLE* oldNames_ = nullptr;
  OPTIONS* oldOptions_ = nullptr;
};

// Every hook call in order: kind and the argument as the hook saw it.
struct HookCall {
  int kind;
  int32 a;  // kinds 0, 1: the index; kind 2: old index
  int32 b;  // kind 2: new index
  std::vector<int32> map;  // kind 3
  bool operator==(const HookCall& o) const {
    return kind == o.kind && a == o.a && b == o.b && map == o.map;
  }
};

inline std::vector<HookCall>& HookLog() {
  static std::vector<HookCall> log;
  return log;
}

inline int RecordingHook(int kind, FONT* font, intptr_t argument) {
  HookCall c{kind, -1, -1, {}};
  if (kind == kHookGlyphMoved) {
    const int32* pair = reinterpret_cast<const int32*>(argument);
    c.a = pair[0];
    c.b = pair[1];
  } else if (kind == kHookGlyphsRenumbered) {
    const int32* map = reinterpret_cast<const int32*>(argument);
    // The map covers the glyphs the font had before the change.
    c.map.assign(map, map + font->glyphOrderCount);
  } else {
    c.a = static_cast<int32>(argument);
  }
  HookLog().push_back(c);
  return 0;
}

inline HookCall Removed(int32 i) { return {kHookGlyphRemoved, i, -1, {}}; }
inline HookCall Moved(int32 a, int32 b) { return {kHookGlyphMoved, a, b, {}}; }
inline HookCall UsesReplaced(int32 i) { return {kHookComponentUser, i, -1, {}}; }
inline HookCall Renumbered(std::vector<int32> map) { return {kHookGlyphsRenumbered, -1, -1, map}; }

inline std::ostream& operator<<(std::ostream& os, const HookCall& c) {
  os << "{kind " << c.kind << ", " << c.a << ", " << c.b;
  if (!c.map.empty()) {
    os << ", map";
    for (int32 v : c.map) os << ' ' << v;
  }
  return os << "}";
}

// A glyph of the font's master count with a name and Unicode values.
inline GLYPH* MakeGlyph(const char* name, std::vector<int32> unicodes = {}, int masters = 1,
                        int16 width = 500) {
  auto* g = new GLYPH(masters);
  if (name) g->SetGlyphName(name);
  for (int32 u : unicodes) g->AddUnicode(u);
  for (int m = 0; m < masters; ++m) g->metrics[m].x = width;
  return g;
}

// The same glyph for AddGlyph and PutGlyph, which take it over.
inline std::unique_ptr<GLYPH> NewGlyph(const char* name, std::vector<int32> unicodes = {},
                                       int masters = 1, int16 width = 500) {
  return std::unique_ptr<GLYPH>(MakeGlyph(name, std::move(unicodes), masters, width));
}

// Appends a glyph to the list directly, as a reader does.
inline int32 Put(FONT& f, GLYPH* g) {
  int32 n = f.GlyphCount();
  *f.glyphs->At(n) = g;
  f.ClearNameIndex();
  return n;
}

inline void AddComponent(GLYPH* g, int32 base, int16 dx = 0) {
  if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA sd;
  sd.glyph = base;
  for (int m = 0; m < kMaxMasters; ++m) sd.shift[m] = SPOINT(dx, 0);
  *g->components->At(g->components->count) = sd;
}

inline std::vector<int32> Components(const GLYPH* g) {
  std::vector<int32> out;
  if (g->components)
    for (int32 i = 0; i < g->components->count; ++i) out.push_back(g->components->items[i].glyph);
  return out;
}

inline std::vector<int32> KernPartners(const GLYPH* g) {
  return std::vector<int32>(g->kernGlyphs.items, g->kernGlyphs.items + g->kernGlyphs.count);
}

// Appends a node of the given type (nMOVE, nLINE, nCURVE) with its points,
// `masters` points per point.
inline void AddNode(CONTOUR* c, uint16 type, std::vector<SPOINT> points) {
  int masters = c->masters;
  std::vector<uint8> bytes(2 + points.size() * 4);
  uint16 header = type;
  std::memcpy(bytes.data(), &header, 2);
  std::memcpy(bytes.data() + 2, points.data(), points.size() * 4);
  (void)masters;
  c->AppendNodeRecord(reinterpret_cast<const NODE*>(bytes.data()));
}

// The node of a fixture dump line after its "N": "M x y", "L x y" or
// "C x y x1 y1 x2 y2" (end point first, then the control points).
inline void AddDumpNode(CONTOUR* c, std::istream& in) {
  std::string k;
  int x, y;
  in >> k >> x >> y;
  if (k == "C") {
    int x1, y1, x2, y2;
    in >> x1 >> y1 >> x2 >> y2;
    AddNode(c, nCURVE, {SPOINT(int16(x), int16(y)), SPOINT(int16(x1), int16(y1)),
                        SPOINT(int16(x2), int16(y2))});
  } else {
    AddNode(c, k == "M" ? nMOVE : nLINE, {SPOINT(int16(x), int16(y))});
  }
}

inline std::vector<std::string> Names(const FONT& f) {
  std::vector<std::string> out;
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    out.push_back(g && g->GetName() ? g->GetName() : "(null)");
  }
  return out;
}

inline std::vector<int32> Unicodes(const GLYPH* g) {
  std::vector<int32> out;
  for (int i = 0; i < FONT::UnicodeCount(g); ++i) out.push_back(FONT::UnicodeAt(g, i));
  return out;
}

// Cells 0 .. last cell as glyph names ("-" for an empty cell).
inline std::vector<std::string> CellNames(const FONT& f, int32 first, int32 last) {
  std::vector<std::string> out;
  for (int32 c = first; c <= last; ++c) {
    const GLYPH* g = f.GetCellGlyph(c);
    out.push_back(g ? (g->GetName() ? g->GetName() : "(null)") : "-");
  }
  return out;
}

}  // namespace fonttest
