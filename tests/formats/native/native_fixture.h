// Glyphs that use every part the native file stores.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/image.h"

namespace nativetest {

// Appends a node of the given type; master m's points are shifted by
// 10 * m so that the masters differ.
inline void AddNode(CONTOUR& c, uint16 type, int x, int y) {
  // A node's size depends on its type and the number of masters, so it is built in a zeroed buffer
  // of the largest size, aligned for the cast to NODE.
  alignas(8) uint8 buf[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = type;
  // The low four bits of the type give the number of points. Each point is moved by (7, 3) from
  // the one before it: for a curve at (400, 600), point 1 of master 1 is at (400 + 7 + 10, 600 + 3
  // + 10) = (417, 613).
  for (int j = 0; j < (type & 0xF); ++j)
    for (int m = 0; m < c.masters; ++m)
      n->Point(j, m, c.masters) = SPOINT(int16(x + 7 * j + 10 * m), int16(y + 3 * j + 10 * m));
  c.AppendNodeRecord(n);
}

// A closed contour with a line, a curve and an off-curve run.
inline void AddShape(CONTOUR& c, int dx) {
  // Tests count on exactly five nodes, numbered 0 to 4. The offset moves x only, so two shapes
  // with different offsets are never equal.
  AddNode(c, nMOVE, dx + 100, 0);
  AddNode(c, nLINE, dx + 400, 0);
  AddNode(c, nCURVE, dx + 400, 600);
  AddNode(c, nOFF, dx + 250, 700);
  AddNode(c, nLINE, dx + 100, 600);
}

// A fixed pattern that depends on the seed. In row 0 with seed 0, x = 0 gives 0 and is marked, x =
// 1 gives 3 and is not, and x = 3 gives 9 % 7 = 2 and is marked.
inline std::unique_ptr<IMAGE> MakeImage(int w, int h, int seed) {
  auto image = std::make_unique<IMAGE>();
  image->Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x * 3 + y * 5 + seed) % 7 < 3) image->SetBit(x, y, false);
  return image;
}

// Repeatable bytes that tell blocks of different seeds apart: seed 0 gives 0, 13, 26 and so on,
// modulo 256.
inline std::vector<uint8> BlockBytes(int n, int seed) {
  std::vector<uint8> b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[size_t(i)] = uint8(i * 13 + seed);
  return b;
}

// A glyph of `masters` masters with every part the native file carries.
inline GLYPH* MakeRichGlyph(int masters, const char* name, int seed) {
  // The caller owns the glyph: tests put it in a unique_ptr, and the font fixture hands it to its
  // font.
  GLYPH* g = new GLYPH(masters);
  g->SetGlyphName(name);
  AddShape(*g, seed);
  for (int m = 0; m < masters; ++m) {
    g->metrics[m] = SPOINT(int16(500 + 10 * m + seed), int16(1000));
    g->vsb[m] = int16(80 + m);
  }
  // The remainder keeps the first code between 0x41 and 0x41 + 19 = 0x54 for any seed of 0 or
  // more.
  g->AddUnicode(0x41 + seed % 20);
  g->AddUnicode(0xE000 + seed);
  g->SetNote("a note\twith a tab");
  g->mark = uint16(3 + seed);
  g->state = 0xC0000004u | uint32(seed & 0xFF);
  g->rpoint = SPOINT(int16(-5 - seed), 7);

  g->hints = std::make_unique<GLYPHHINTS>(masters);
  // One hint is a run of values, one per master, and Append takes 1 as the count of such runs. The
  // arrays have room for 16 masters, so masters must not be larger.
  SHINT h[16], v[16];
  for (int m = 0; m < masters; ++m) {
    h[m] = SHINT{int16(0 + m), int16(40 + m)};
    v[m] = SHINT{int16(100 + m), int16(-21)};
  }
  g->hints->hHints->Append(h, 1);
  g->hints->vHints->Append(v, 1);
  g->hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
  // Both links start at nodes the shape has, and -1 is allowed as the second end, so neither is
  // dropped on reading.
  const HLINK links[2] = {{0, 2}, {3, -1}};
  g->hints->hLinks->Append(links, 2);
  REPLACERECORD r[2] = {{REPLACERECORD::kNewSet, 0}, {REPLACERECORD::kHorizontal, 1}};
  g->hints->replace.Append(r, 2);

  g->guides = std::make_unique<GLYPHGUIDES>(masters);
  SHINT guide[16];
  for (int m = 0; m < masters; ++m) guide[m] = SHINT{int16(300 + m), int16(25)};
  g->guides->vGuides->Append(guide, 1);

  g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA comp;
  comp.glyph = 0;
  for (int m = 0; m < masters; ++m) {
    comp.shift[m] = SPOINT(int16(20 + m), int16(-30));
    comp.scale[m] = DPOINT(0.75, 1.25);
  }
  g->components->Append(&comp, 1);

  const int32 right = 0;
  g->kernGlyphs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16>>(masters);
  int16 kv[16];
  // One pair with a value for each master: -40 and -41 for two masters.
  for (int m = 0; m < masters; ++m) kv[m] = int16(-40 - m);
  g->kernValues->Append(kv, 1);

  uint8 program[5] = {1, 2, 3, 4, 5};
  g->SetTTProgram(program, 5);

  g->customData = BlockBytes(9, seed);
  g->drawing = BlockBytes(20, seed + 1);

  g->mask = std::make_unique<CONTOUR>(masters);
  // Offset by 5 from the outline, so that a mix-up of outline and mask shows.
  AddShape(*g->mask, seed + 5);
  g->maskWeights.Edit().Init(masters);
  g->maskWeights.Edit().SelectMaster(masters - 1);
  for (int m = 0; m < masters; ++m) g->maskMetrics[m] = SPOINT(int16(480 + m), int16(990));

  MakeImage(37, 21, seed)->CopyTo(&g->image);
  g->imageRect.xmin = -10;
  g->imageRect.ymin = -20;
  g->imageRect.xmax = 600;
  g->imageRect.ymax = 800;

  IMAGESLOT slot;
  slot.size = 12;
  slot.a = 1;
  slot.b = 2;
  slot.c = 3;
  slot.d = 4;
  slot.image = MakeImage(9, 12, seed + 2);
  // The slot holds its image in a unique_ptr and so has to be moved.
  g->bitmaps.push_back(std::move(slot));

  g->anchors = std::make_unique<ANCHORDATA>();
  g->anchors->type = 2;
  OTANCHOR a;
  // Gives every field a value first, since only some are set below.
  ANCHORDATA::InitAnchor(&a);
  std::strcpy(a.name, "top");
  a.x.value = 250;
  a.y.value = 700;
  a.mark = 4;
  a.data = 9;
  g->anchors->anchors.push_back(a);
  return g;
}

}  // namespace nativetest
