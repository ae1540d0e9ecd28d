// A glyph whose every per-master value depends on its master, and the
// comparison of one master of a glyph with one master of another: a copy or
// computation that mixes masters up fails on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"

namespace masters_fixture {

// A glyph of n masters whose every per-master value depends on the master,
// with a curve, a mask, hints, guides, a component and a kerning pair.
inline std::unique_ptr<GLYPH> Sample(int n) {
  auto g = std::make_unique<GLYPH>(n);
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  const uint16 types[3] = {nMOVE, nLINE, nCURVE};
  for (int i = 0; i < 3; ++i) {
    node->header = types[i];
    for (int j = 0; j < node->PointCount(); ++j)
      for (int m = 0; m < n; ++m)
        node->Point(j, m, n) = SPOINT(int16(10 * i + 3 * j + m), int16(100 + 7 * m - i));
    g->AppendNodeRecord(node);
  }
  g->mask = std::make_unique<CONTOUR>(n);
  g->mask->Assign(*g);
  g->mask->ScaleNodes(-1, 2.0, 0, -1);
  g->hints = std::make_unique<GLYPHHINTS>(n);
  g->guides = std::make_unique<GLYPHGUIDES>(n);
  SHINT h[16], v[16];
  for (int m = 0; m < n; ++m) {
    h[m] = SHINT{int16(200 + m), int16(30 + m)};
    v[m] = SHINT{int16(-50 - 3 * m), int16(11)};
    g->metrics[m] = SPOINT(int16(500 + 10 * m), int16(m));
    g->maskMetrics[m] = SPOINT(int16(400 + m), 0);
    g->vsb[m] = int16(m * 2);
  }
  g->hints->Hints(1)->Append(h, 1);
  g->guides->Guides(2)->Append(v, 1);
  g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = 4;
  for (int m = 0; m < n; ++m) {
    c.shift[m] = SPOINT(int16(m * 5), int16(-m));
    c.scale[m] = DPOINT(1.0 + m * 0.125, 1.0);
  }
  g->components->Append(&c, 1);
  g->kernGlyphs.Append(nullptr, 0);
  int32 right = 9;
  g->kernGlyphs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16>>(n);
  int16 values[16];
  for (int m = 0; m < n; ++m) values[m] = int16(-20 - m);
  g->kernValues->Append(values, 1);
  g->SetGlyphName("a");
  return g;
}

// Compares master a of x with master b of y in every per-master part.
inline void ExpectSameMaster(const GLYPH& x, int a, const GLYPH& y, int b, bool maskWidths = true) {
  ASSERT_EQ(x.count, y.count);
  for (int i = 0; i < x.count; ++i) {
    ASSERT_EQ(x.GetNode(i)->header, y.GetNode(i)->header);
    for (int j = 0; j < x.GetNode(i)->PointCount(); ++j) {
      EXPECT_EQ(x.GetNode(i)->Point(j, a, x.masters).x, y.GetNode(i)->Point(j, b, y.masters).x);
      EXPECT_EQ(x.GetNode(i)->Point(j, a, x.masters).y, y.GetNode(i)->Point(j, b, y.masters).y);
      EXPECT_EQ(x.mask->GetNode(i)->Point(j, a, x.masters).x,
                y.mask->GetNode(i)->Point(j, b, y.masters).x);
    }
  }
  EXPECT_EQ(x.metrics[a].x, y.metrics[b].x);
  EXPECT_EQ(x.metrics[a].y, y.metrics[b].y);
  EXPECT_EQ(x.vsb[a], y.vsb[b]);
  if (maskWidths) {
    EXPECT_EQ(x.maskMetrics[a].x, y.maskMetrics[b].x);
  }
  EXPECT_EQ(x.hints->Hint(1, 0)[a].position, y.hints->Hint(1, 0)[b].position);
  EXPECT_EQ(x.hints->Hint(1, 0)[a].width, y.hints->Hint(1, 0)[b].width);
  EXPECT_EQ(x.guides->Guides(2)->items[a].position, y.guides->Guides(2)->items[b].position);
  EXPECT_EQ(x.components->items[0].shift[a].x, y.components->items[0].shift[b].x);
  EXPECT_EQ(x.components->items[0].scale[a].x, y.components->items[0].scale[b].x);
  EXPECT_EQ(x.kernValues->items[a], y.kernValues->items[b]);
}

}  // namespace masters_fixture
