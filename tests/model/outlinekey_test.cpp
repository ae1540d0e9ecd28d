// The key of a glyph's outline, which tells whether a TrueType record still
// describes the glyph: any change of a node's kind or point changes it, at
// any place of an outline of any length and for one master or several,
// while selection and joint flags leave it as it is.
#include <gtest/gtest.h>

#include <vector>

#include "model/contour.h"
#include "model/glyph.h"

namespace {

// An outline of n nodes: a move, lines, and a curve at every fifth place.
void Build(GLYPH& g, int n) {
  for (int i = 0; i < n; ++i) {
    const uint16 header = i == 0 ? nMOVE : i % 5 == 4 ? nCURVE : i % 3 == 2 ? nOFF : nLINE;
    NODE* node = g.AppendBlankNode(header);
    ASSERT_TRUE(node);
    SPOINT* p = node->Points();
    for (int k = 0; k < int(header & 0xF) * g.masters; ++k)
      p[k] = SPOINT(int16(10 * i + k), int16(-7 * i + 3 * k));
  }
}

TEST(OutlineKey, EveryNodeAtEveryPlaceCounts) {
  for (int masters : {1, 2}) {
    for (int n = 1; n <= 13; ++n) {
      SCOPED_TRACE(testing::Message() << masters << " masters, " << n << " nodes");
      GLYPH a(masters), b(masters);
      Build(a, n);
      Build(b, n);
      const uint64 key = a.OutlineKey();
      EXPECT_EQ(key, b.OutlineKey());
      EXPECT_NE(key, 0u);
      for (int i = 0; i < n; ++i) {
        NODE* node = b.GetNode(i);
        const uint16 header = node->header;
        // Flags that are no part of the outline.
        node->header = uint16(header | nSELECTED | nSMOOTH);
        EXPECT_EQ(b.OutlineKey(), key) << "flags of node " << i;
        node->header = header;
        // Each point of each master.
        for (int k = 0; k < int(header & 0xF) * masters; ++k) {
          SPOINT& p = node->Points()[k];
          const SPOINT was = p;
          p.x = int16(p.x + 1);
          EXPECT_NE(b.OutlineKey(), key) << "x of point " << k << " of node " << i;
          p = was;
          p.y = int16(p.y - 1);
          EXPECT_NE(b.OutlineKey(), key) << "y of point " << k << " of node " << i;
          p = was;
        }
        // An open contour is another outline.
        if (i == 0) {
          node->header = uint16(header | nOPEN);
          EXPECT_NE(b.OutlineKey(), key);
          node->header = header;
        }
      }
      EXPECT_EQ(b.OutlineKey(), key);
    }
  }
}

TEST(OutlineKey, NodesThatChangePlacesMakeAnotherKey) {
  // Two nodes of the same kind swapped, near each other and apart: the
  // same words in another order.
  GLYPH a(1), b(1);
  Build(a, 13);
  Build(b, 13);
  int swaps = 0;
  for (int d : {1, 2, 3, 4, 8})
    for (int i = 1; i + d < 13; ++i) {
      NODE* x = b.GetNode(i);
      NODE* y = b.GetNode(i + d);
      if (x->header != y->header || (x->header & 0xF) != 1) continue;
      SCOPED_TRACE(testing::Message() << "nodes " << i << " and " << i + d);
      std::swap(x->Points()[0], y->Points()[0]);
      EXPECT_NE(b.OutlineKey(), a.OutlineKey());
      std::swap(x->Points()[0], y->Points()[0]);
      ++swaps;
    }
  EXPECT_GE(swaps, 8);
  EXPECT_EQ(b.OutlineKey(), a.OutlineKey());
}

}  // namespace
