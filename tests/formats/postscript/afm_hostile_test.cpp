// A hostile AFM file (tests/data/postscript/hostile/kern_many.afm, made by
// tests/fixtures/make_hostile_fonts.py): 20,000 kerning pairs of one glyph
// are read without a search per pair and end as pair-by-pair setting
// leaves them. Its reading time is in bench/hostile_bench.cpp.
#include <gtest/gtest.h>

#include <string>

#include "formats/postscript/afm.h"
#include "model/fontmetrics.h"

TEST(HostileAfm, ManyPairsOfOneGlyphEndAsSetOneByOne) {
  const std::string path = std::string(KORVANE_TEST_DATA) + "/postscript/hostile/kern_many.afm";
  FONTMETRICS m;
  const int32 before = m.GlyphCount();
  ASSERT_EQ(ReadAFM(&m, path.c_str()), 0);
  ASSERT_EQ(m.GlyphCount() - before, 20000);
  int32 g0 = -1, g1 = -1, g2 = -1;
  ASSERT_TRUE(FindGlyphMetrics(&m, "g0", &g0));
  ASSERT_TRUE(FindGlyphMetrics(&m, "g1", &g1));
  ASSERT_TRUE(FindGlyphMetrics(&m, "g2", &g2));
  const EXARRAY<METRICSKERNPAIR>& k = m.glyphs[g0]->kerning;
  ASSERT_EQ(k.count, 20000);
  // (g0, g1) was removed and set again: it comes last.
  EXPECT_EQ(k.items[0].glyph, g0);
  EXPECT_EQ(k.items[0].value, -1);
  EXPECT_EQ(k.items[1].glyph, g2);
  EXPECT_EQ(k.items[1].value, -3);
  EXPECT_EQ(k.items[k.count - 1].glyph, g1);
  EXPECT_EQ(k.items[k.count - 1].value, -7);
  EXPECT_EQ(k.items[k.count - 2].value, -1 - 19999 % 50);
}
