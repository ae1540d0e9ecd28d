// Fonts and glyphs for the hinting interpreter tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"

namespace tthtest {

struct Zone {
  int lower, upper;
};

// A one-master font of `upm` units: BlueValues from the first pair (the
// bottom zone) and the top pairs, OtherBlues from `others`.
inline void SetZones(FONT& f, std::initializer_list<Zone> blues, std::initializer_list<Zone> others = {}) {
  int n = 0;
  for (const Zone& z : blues) {
    for (int m = 0; m < MASTER_SET::kMasters; ++m) {
      f.masterSet.masters[m].blue_values[n] = z.lower;
      f.masterSet.masters[m].blue_values[n + 1] = z.upper;
    }
    n += 2;
  }
  f.info.blue_values_num = n;
  n = 0;
  for (const Zone& z : others) {
    for (int m = 0; m < MASTER_SET::kMasters; ++m) {
      f.masterSet.masters[m].other_blues[n] = z.lower;
      f.masterSet.masters[m].other_blues[n + 1] = z.upper;
    }
    n += 2;
  }
  f.info.other_blues_num = n;
}

inline TTINFO_STEMRECORD Stem(int width, int ppm2 = 0, int ppm3 = 0, int ppm4 = 0, int ppm5 = 0) {
  TTINFO_STEMRECORD r;
  r.width = int16(width);
  r.ppm2 = int16(ppm2);
  r.ppm3 = int16(ppm3);
  r.ppm4 = int16(ppm4);
  r.ppm5 = int16(ppm5);
  return r;
}

inline void AddHStem(FONT& f, const TTINFO_STEMRECORD& r) { f.ttinfo.hstem_data.Append(&r, 1); }
inline void AddVStem(FONT& f, const TTINFO_STEMRECORD& r) { f.ttinfo.vstem_data.Append(&r, 1); }

struct Pt {
  int x, y;
  uint16 type = nLINE;  // nMOVE starts a contour, nOFF an off-curve point
};

// A glyph whose nodes are the points in order (every contour opened by its
// nMOVE), with the given advance.
inline GLYPH* Glyph(std::initializer_list<Pt> pts, int advance = 500) {
  GLYPH* g = fonttest::MakeGlyph("g", {}, 1, int16(advance));
  for (const Pt& p : pts) fonttest::AddNode(g, p.type, {SPOINT(int16(p.x), int16(p.y))});
  return g;
}

// A closed rectangle contour as four nodes.
inline void Rect(std::vector<Pt>& out, int x0, int y0, int x1, int y1) {
  out.push_back({x0, y0, nMOVE});
  out.push_back({x1, y0});
  out.push_back({x1, y1});
  out.push_back({x0, y1});
}

inline GLYPH* GlyphOf(const std::vector<Pt>& pts, int advance = 500) {
  GLYPH* g = fonttest::MakeGlyph("g", {}, 1, int16(advance));
  for (const Pt& p : pts) fonttest::AddNode(g, p.type, {SPOINT(int16(p.x), int16(p.y))});
  return g;
}

inline TTH_COMMAND* Add(TTH_INTERPRETER& in, int type, std::initializer_list<int32> params) {
  std::unique_ptr<TTH_COMMAND> c = in.NewCommand(type);
  EXPECT_NE(c.get(), nullptr) << type;
  if (!c) return nullptr;
  int k = 0;
  for (int32 v : params) c->p[k++] = v;
  return in.Append(std::move(c));
}

inline std::vector<std::vector<int32>> Commands(const TTH_BASIC_INTERPRETER& in) {
  std::vector<std::vector<int32>> out;
  for (int i = 0; i < in.Count(); ++i) {
    const TTH_COMMAND* c = in.At(i);
    std::vector<int32> row{int32(c->type)};
    for (int k = 0; k < c->count; ++k) row.push_back(c->p[k]);
    out.push_back(row);
  }
  return out;
}

inline std::vector<uint8> Bytes(const TTH_BASIC_INTERPRETER& in) {
  int32 n = 0;
  HEAPBYTES block = in.SaveProgram(&n);
  std::vector<uint8> out(block.get(), block.get() + n);
  return out;
}

}  // namespace tthtest
