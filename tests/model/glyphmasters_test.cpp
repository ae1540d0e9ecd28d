// A glyph doubled for a new axis and collapsed when one goes, on one, two,
// eight and sixteen masters: every per-master part follows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/masters_fixture.h"

using masters_fixture::ExpectSameMaster;
using masters_fixture::Sample;

namespace {

// With n masters the doubled glyph must hold each source master twice: for n = 2, masters 0 and 2
// equal source master 0, and masters 1 and 3 equal source master 1. Sixteen masters cannot be
// doubled, so that case expects null and leaves the loop before anything is dereferenced.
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
    // For n = 8 the pairs are (0,4), (1,5), (2,6), (3,7), and result master k comes from pair k.
    for (int k = 0; k < n / 2; ++k) pairs.emplace_back(k, k + n / 2);
    // At the two ends of the axis the blend is one member of the pair unchanged, so the result can
    // be compared with a source master and no rounding enters; t = 0 takes the pair's x, t = 1 its
    // y. Positions in between are left to the next test.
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

// New master k repeats old master k % s. Going from 2 to 16, master 5 equals old master 1; going
// from 4 to 2, masters 0 and 1 stay and the rest are dropped.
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
    // The conversion overwrites the glyph itself, so the old masters have to be copied first to
    // have something to compare with.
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
  // 2 is the glyph's present count. A conversion that does take place drops ttData, as the loop
  // above checks, so its survival here shows that the call left the glyph alone.
  for (int n : {2, 3, 0, 32}) {
    g->ConvertMasters(n);
    EXPECT_EQ(g->masters, 2);
    EXPECT_NE(g->ttData, nullptr);
  }
}

// A copy gets a serial of its own, while CopyFrom brings over the contents and leaves the target's
// serial as it was. A glyph made later gets a higher serial than b.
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
