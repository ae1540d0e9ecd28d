// A glyph doubled for a new axis and collapsed when one goes, on one, two,
// eight and sixteen masters: every per-master part follows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"

namespace {

// A glyph of n masters whose every per-master value depends on the master,
// with a curve, a mask, hints, guides, a component and a kerning pair.
std::unique_ptr<GLYPH> Sample(int n) {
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
void ExpectSameMaster(const GLYPH& x, int a, const GLYPH& y, int b, bool maskWidths = true) {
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
  if (maskWidths) EXPECT_EQ(x.maskMetrics[a].x, y.maskMetrics[b].x);
  EXPECT_EQ(x.hints->Hint(1, 0)[a].position, y.hints->Hint(1, 0)[b].position);
  EXPECT_EQ(x.hints->Hint(1, 0)[a].width, y.hints->Hint(1, 0)[b].width);
  EXPECT_EQ(x.guides->Guides(2)->items[a].position, y.guides->Guides(2)->items[b].position);
  EXPECT_EQ(x.components->items[0].shift[a].x, y.components->items[0].shift[b].x);
  EXPECT_EQ(x.components->items[0].scale[a].x, y.components->items[0].scale[b].x);
  EXPECT_EQ(x.kernValues->items[a], y.kernValues->items[b]);
}

TEST(GlyphMasters, AddAxisDoublesEveryPart) {
  for (int n : {1, 2, 8, 16}) {
    SCOPED_TRACE(n);
    std::unique_ptr<GLYPH> g = Sample(n);
    std::unique_ptr<GLYPH> d = g->AddAxis();
    if (n == 16) {
      EXPECT_EQ(d, nullptr);
      continue;
    }
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->masters, 2 * n);
    EXPECT_STREQ(d->GetName(), "a");
    ASSERT_EQ(d->kernGlyphs.count, 1);
    for (int m = 0; m < n; ++m) {
      ExpectSameMaster(*d, m, *g, m);
      ExpectSameMaster(*d, n + m, *g, m);
    }
  }
}

TEST(GlyphMasters, RemoveAxisBlendsEachPair) {
  std::unique_ptr<GLYPH> one = Sample(1);
  EXPECT_EQ(std::unique_ptr<GLYPH>(one->RemoveAxis(1, nullptr, 0.5)), nullptr);
  for (int n : {2, 8, 16}) {
    SCOPED_TRACE(n);
    std::unique_ptr<GLYPH> g = Sample(n);
    // Pairs along the last axis: master k with master k + n/2.
    std::vector<IPOINT> pairs;
    for (int k = 0; k < n / 2; ++k) pairs.emplace_back(k, k + n / 2);
    for (double t : {0.0, 1.0}) {
      std::unique_ptr<GLYPH> r = g->RemoveAxis(n / 2, pairs.data(), t);
      ASSERT_NE(r, nullptr);
      ASSERT_EQ(r->masters, n / 2);
      for (int k = 0; k < n / 2; ++k) {
        SCOPED_TRACE(t);
        const int from = t == 0.0 ? pairs[size_t(k)].x : pairs[size_t(k)].y;
        // The mask keeps its first widths whatever the position.
        EXPECT_EQ(r->maskMetrics[k].x, g->maskMetrics[k].x);
        ExpectSameMaster(*r, k, *g, from, false);
      }
    }
  }
}

TEST(GlyphMasters, RemoveAxisHalfwayRoundsHalvesDown) {
  GLYPH g(2);
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  node->header = nMOVE;
  node->Point(0, 0, 2) = SPOINT(100, -100);
  node->Point(0, 1, 2) = SPOINT(101, -101);
  g.AppendNodeRecord(node);
  g.metrics[0] = SPOINT(500, 0);
  g.metrics[1] = SPOINT(503, 0);
  const IPOINT pair(0, 1);
  std::unique_ptr<GLYPH> r(g.RemoveAxis(1, &pair, 0.5));
  ASSERT_NE(r, nullptr);
  // 100 + ceil(0.5 - 0.5) = 100; -100 + ceil(-0.5 - 0.5) = -101; 500 + ceil(1.5 - 0.5) = 501.
  EXPECT_EQ(r->GetNode(0)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(r->GetNode(0)->Point(0, 0, 1).y, -101);
  EXPECT_EQ(r->metrics[0].x, 501);
}

}  // namespace

TEST(GlyphMasters, ConvertMastersRepeatsTheOldMastersInPlace) {
  const int cases[][2] = {{1, 4}, {2, 4}, {2, 16}, {4, 2}, {16, 1}};
  for (const auto& c : cases) {
    const int s = c[0], n = c[1];
    SCOPED_TRACE(testing::Message() << s << " -> " << n);
    std::unique_ptr<GLYPH> g = Sample(s);
    g->anchors = std::make_unique<ANCHORDATA>();
    OTANCHOR anchor;
    ANCHORDATA::InitAnchor(&anchor);
    anchor.x.values.resize(size_t(s));
    for (int m = 0; m < s; ++m) anchor.x.values[m] = int16(70 + m);
    g->anchors->anchors.push_back(anchor);
    g->ttData = std::make_unique<TTGLYPHDATA>();
    const GLYPH before(g.get());
    const uint32 serial = g->serial;
    g->ConvertMasters(n);
    ASSERT_EQ(g->masters, n);
    EXPECT_EQ(g->serial, serial);
    EXPECT_STREQ(g->GetName(), "a");
    EXPECT_EQ(g->ttData, nullptr);
    EXPECT_EQ(g->hints->masters, n);
    EXPECT_EQ(g->kernValues->width, n);
    ASSERT_EQ(int(g->anchors->anchors[0].x.values.size()), n);
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      ExpectSameMaster(*g, k, before, k % s, false);
      EXPECT_EQ(g->anchors->anchors[0].x.values[k], 70 + k % s);
    }
  }
  // The glyph's own count and counts that are no master count change
  // nothing.
  std::unique_ptr<GLYPH> g = Sample(2);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  for (int n : {2, 3, 0, 32}) {
    g->ConvertMasters(n);
    EXPECT_EQ(g->masters, 2);
    EXPECT_NE(g->ttData, nullptr);
  }
}

TEST(GlyphMasters, SerialsAreNeverShared) {
  GLYPH a(1);
  GLYPH b(&a);
  EXPECT_NE(a.serial, b.serial);
  const uint32 kept = b.serial;
  b.CopyFrom(&a);
  EXPECT_EQ(b.serial, kept);
  GLYPH c(1);
  EXPECT_GT(c.serial, b.serial);
}
