/*
 * Covers kerning clean-up and other operations on a whole font: walking the glyph chart, average
 * width, the search for TrueType programs, masks taken from a second font, fitting a width axis
 * and code page coverage. Fonts with several masters get their axes first and then glyphs made for
 * the same master count, because metrics and kern rows are sized by it. Kern pairs live in two
 * parallel arrays, right glyph indexes and rows of values, which the local helpers write and read
 * together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/codepage.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/font_fixture.h"

using namespace fonttest;

namespace {

void AddPair(GLYPH* g, int32 right, std::vector<int16> values) {
  // The value array is made with the first pair and takes its row width from the master count, so
  // values must hold one number per master.
  if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
  g->kernGlyphs.Append(&right, 1);
  g->kernValues->Append(values.data(), 1);
}

std::vector<std::vector<int>> Pairs(const GLYPH* g) {
  std::vector<std::vector<int>> out;
  // Each row is the right glyph's index followed by its value in every master. kernValues is
  // touched inside the loop alone, so a glyph without pairs may have a null array.
  for (int i = 0; i < g->kernGlyphs.count; ++i) {
    std::vector<int> row{g->kernGlyphs.items[i]};
    for (int m = 0; m < g->kernValues->width; ++m)
      row.push_back(g->kernValues->items[i * g->kernValues->width + m]);
    out.push_back(row);
  }
  return out;
}

using Rows = std::vector<std::vector<int>>;

void Square(GLYPH* g, int x0, int y0, int size) {
  std::vector<SPOINT> p;
  auto at = [&](int x, int y) {
    std::vector<SPOINT> v(size_t(g->masters), SPOINT(int16(x), int16(y)));
    return v;
  };
  AddNode(g, nMOVE, at(x0, y0));
  AddNode(g, nLINE, at(x0 + size, y0));
  AddNode(g, nLINE, at(x0 + size, y0 + size));
  AddNode(g, nLINE, at(x0, y0 + size));
}

}  // namespace

TEST(FontKerning, SmallValuesGoAndPairsZeroEverywhereAreRemoved) {
  Tables tables;
  FONT f;
  f.axis->AddAxis("weight");
  GLYPH* a = MakeGlyph("a", {}, 2);
  AddPair(a, 1, {5, 20});
  AddPair(a, 2, {-3, 4});
  AddPair(a, 3, {0, -30});
  Put(f, a);
  Put(f, MakeGlyph("b", {}, 2));
  EXPECT_EQ(f.CountKerningPairs(0), 2);
  EXPECT_EQ(f.CountKerningPairs(1), 3);
  f.modified = 0;
  // -1 stands for all masters. Values smaller than 10 in size become 0: {5, 20} turns into {0,
  // 20}, while {-3, 4} is then 0 throughout and the pair goes.
  f.RemoveSmallKerning(10, -1);
  EXPECT_EQ(Pairs(a), (Rows{{1, 0, 20}, {3, 0, -30}}));
  EXPECT_EQ(f.modified, 1);
  EXPECT_TRUE(f.HasKerning());
  f.RemoveSmallKerning(25, 1);  // only master 1
  EXPECT_EQ(Pairs(a), (Rows{{3, 0, -30}}));
  f.RemoveMasterKerning(1);  // several masters: the values become 0, the pair stays
  EXPECT_EQ(Pairs(a), (Rows{{3, 0, 0}}));
  // The pair is still stored, but zeros do not count as kerning.
  EXPECT_FALSE(f.HasKerning());
  f.ClearAllKerning();
  EXPECT_EQ(a->kernGlyphs.count, 0);
  EXPECT_EQ(a->kernValues, nullptr);
}

TEST(FontKerning, KeepingTheLargestValuesOfAMaster) {
  Tables tables;
  FONT f;
  f.axis->AddAxis("weight");
  GLYPH* a = MakeGlyph("a", {}, 2);
  GLYPH* b = MakeGlyph("b", {}, 2);
  AddPair(a, 1, {-50, 0});
  AddPair(a, 0, {10, 0});
  AddPair(b, 0, {30, 7});
  AddPair(b, 1, {-5, 8});
  Put(f, a);
  Put(f, b);
  // The values of master 0 are ranked by size across both glyphs: 50, 30, 10, 5, and the first two
  // stay. The -5 becomes 0, but its pair lives on through the 8 in master 1.
  f.KeepLargestKerning(2, 0);
  EXPECT_EQ(Pairs(a), (Rows{{1, -50, 0}}));  // 10 gone: 0 in every master
  EXPECT_EQ(Pairs(b), (Rows{{0, 30, 7}, {1, 0, 8}}));  // other masters keep theirs
  f.KeepLargestKerning(10, 0);  // nothing beyond the first n
  EXPECT_EQ(Pairs(b), (Rows{{0, 30, 7}, {1, 0, 8}}));
  f.KeepLargestKerning(0, 0);
  EXPECT_EQ(Pairs(a), Rows{});
  EXPECT_EQ(Pairs(b), (Rows{{0, 0, 7}, {1, 0, 8}}));
}

TEST(FontKerning, ChartNavigationAverageWidthAndLookUps) {
  Tables tables;
  FONT f;
  Put(f, MakeGlyph("A", {'A'}, 1, 500));
  Put(f, MakeGlyph("B", {'B'}, 1, 600));
  Put(f, MakeGlyph("Z", {'Z'}, 1, 700));
  Put(f, MakeGlyph("zz.alt", {}, 1, 100));
  // The cell look-ups below depend on this map. Coded glyphs sit at their code, and zz.alt, which
  // has none, lands in the last cell.
  f.UpdateCellMap();
  ASSERT_EQ(f.FindCellOfGlyph(0), 65);
  int32 pos = 99;
  EXPECT_EQ(f.NextGlyph(0, 0, &pos), 1);
  EXPECT_EQ(pos, 66);
  // With 0 as second argument the walk stops at the very next cell, even an empty one, and pos
  // tells where; with 1 it skips on, here from 66 to 90. Running off either end sets pos to -1.
  EXPECT_EQ(f.NextGlyph(1, 0, &pos), -1);  // cell 67 is empty
  EXPECT_EQ(pos, 67);
  EXPECT_EQ(f.NextGlyph(1, 1, &pos), 2);
  EXPECT_EQ(pos, 90);
  EXPECT_EQ(f.PrevGlyph(2, 1, &pos), 1);
  EXPECT_EQ(f.PrevGlyph(0, 1, &pos), -1);
  EXPECT_EQ(pos, -1);
  const int32 last = f.FindCellOfGlyph(3);
  ASSERT_EQ(last, f.lastCell);
  EXPECT_EQ(f.NextGlyph(3, 1, &pos), -1);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(f.PrevGlyph(3, 1, &pos), 2);

  // (500 + 600 + 700) / 3 = 600: zz.alt with its width of 100 stays out, or the mean would be 475.
  EXPECT_EQ(f.AverageWidth(0, false), 600);
  EXPECT_EQ(f.AverageWidth(0, true), 0);  // cells 0..3 of the encoding are empty

  // The name wins over the code, which is used when the name is not found.
  EXPECT_EQ(f.GlyphByNameOrCode("B", 'Z'), f.GetGlyph(1));
  EXPECT_EQ(f.GlyphByNameOrCode("nope", 'Z'), f.GetGlyph(2));
  EXPECT_EQ(f.GlyphByNameOrCode(nullptr, 'q'), nullptr);

  // Without a cell map the walk goes by glyph index.
  FONT g;
  Put(g, MakeGlyph("a"));
  g.glyphs->At(1);  // an empty slot
  Put(g, MakeGlyph("c"));
  EXPECT_EQ(g.NextGlyph(0, 0, &pos), 1);
  EXPECT_EQ(g.NextGlyph(0, 1, &pos), 2);
  EXPECT_EQ(g.NextGlyph(2, 1, &pos), -1);
  EXPECT_EQ(g.PrevGlyph(2, 1, &pos), 0);
  EXPECT_EQ(g.AverageWidth(0, false), 0);
}

TEST(FontKerning, TrueTypeHintingInProgramsOrGlyphs) {
  Tables tables;
  FONT f;
  Put(f, MakeGlyph("a"));
  Put(f, MakeGlyph("b"));
  EXPECT_FALSE(f.HasTrueTypeHinting(nullptr));
  GLYPH* b = f.GetGlyph(1);
  b->ttData = std::make_unique<TTGLYPHDATA>();
  b->ttData->Instructions().assign(2, 0);
  EXPECT_TRUE(f.HasTrueTypeHinting(nullptr));
  // The list starts with its length, followed by glyph indexes, and null asks about all glyphs. In
  // {2, 7, 1} below, index 7 lies outside the font and is passed over, so glyph 1 is still found.
  const int32 onlyA[] = {1, 0};
  EXPECT_FALSE(f.HasTrueTypeHinting(onlyA));
  const int32 outside[] = {2, 7, 1};
  EXPECT_TRUE(f.HasTrueTypeHinting(outside));
  FONT g;
  // A font program counts on its own, whichever glyphs the list names.
  g.ttinfo.fpgm = {0};
  EXPECT_TRUE(g.HasTrueTypeHinting(onlyA));
}

TEST(FontKerning, MasksFromAnotherFontAreScaled) {
  Tables tables;
  FONT source;
  source.info.upm = 2048;
  GLYPH* sa = MakeGlyph("a", {}, 1, 1024);
  Square(sa, 0, 0, 1024);
  Put(source, sa);
  GLYPH* sacute = MakeGlyph("aacute", {}, 1, 1024);
  AddComponent(sacute, 0, 100);
  Put(source, sacute);
  Put(source, MakeGlyph("space", {}, 1, 512));

  FONT f;  // 1000 units per em, two masters
  f.axis->AddAxis("weight");
  Put(f, MakeGlyph("a", {}, 2));
  Put(f, MakeGlyph("b", {}, 2));
  // This earlier mask must disappear, as the source has no glyph to replace it.
  f.GetGlyph(1)->mask = std::make_unique<CONTOUR>(2);
  f.AssignMask(&source, nullptr, 0);
  const CONTOUR* mask = f.GetGlyph(0)->mask.get();
  ASSERT_NE(mask, nullptr);
  // The single master of the source is spread to both masters of the target.
  ASSERT_EQ(mask->masters, 2);
  ASSERT_EQ(mask->count, 4);
  SRECT box;
  mask->GetBoundingRect(&box, 1);
  EXPECT_EQ(box.xmax, 500);  // 1024 * 1000 / 2048
  EXPECT_EQ(f.GetGlyph(1)->mask, nullptr);  // no "b" in the source
  EXPECT_EQ(f.GlyphCount(), 2);

  // With flag 1 the composite arrives as a new glyph with its outline as
  // mask; "space" has no outline and stays out.
  f.AssignMask(&source, nullptr, 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"a", "b", "aacute"}));
  const GLYPH* n = f.GetGlyph(2);
  ASSERT_NE(n->mask, nullptr);
  n->mask->GetBoundingRect(&box, 0);
  EXPECT_EQ(box.xmin, 49);  // 100 * 1000 / 2048 = 48.8
  EXPECT_EQ(n->Metrics(0).x, 500);
  EXPECT_EQ(n->Metrics(1).x, 500);
}

TEST(FontKerning, WidthAxisFitting) {
  Tables tables;
  FONT f;
  f.axis->AddAxis("Width");
  GLYPH* g = MakeGlyph("n", {}, 2);
  g->metrics[0].x = 400;
  g->metrics[1].x = 800;
  Put(f, g);
  // The design value is (target - 400) / (800 - 400) * 1000, held between 0 and 1000: 600 gives
  // 500, 300 would give -250 and stops at 0, 900 would give 1250 and stops at 1000.
  const int32 targets[] = {0, 600, 300, 900};
  struct Case {
    int position;
    double design;
  };
  for (Case c : {Case{1, 500.0}, Case{2, 0.0}, Case{3, 1000.0}, Case{0, 0.0}}) {
    WEIGHTVECTOR wv;
    f.axis->GetWeightVector(std::vector<double>{1000, 0, 0, 0}.data(), &wv);
    f.FitWidthAxis(&wv, g, targets, 4, c.position);
    double d[4];
    f.axis->GetDesignVector(&wv, d);
    EXPECT_NEAR(d[0], c.design, 1e-9) << "position " << c.position;
  }

  // The width axis second: the weight stays where it was.
  FONT h;
  h.axis->AddAxis("weight");
  h.axis->AddAxis("width");
  GLYPH* k = MakeGlyph("n", {}, 4);
  // position[1] belongs to the second axis, so the width grows from 500 to 900 along it, and the
  // target 800 lies at (800 - 500) / 400 = 0.75, design value 750.
  for (int m = 0; m < 4; ++m) k->metrics[m].x = int16(h.axis->masters[m].position[1] ? 900 : 500);
  Put(h, k);
  WEIGHTVECTOR wv;
  h.axis->GetWeightVector(std::vector<double>{250, 0, 0, 0}.data(), &wv);
  const int32 t2[] = {0, 800};
  h.FitWidthAxis(&wv, k, t2, 2, 1);
  double d[4];
  h.axis->GetDesignVector(&wv, d);
  EXPECT_NEAR(d[0], 250.0, 1e-9);
  EXPECT_NEAR(d[1], 750.0, 1e-9);

  // No width axis: nothing changes.
  WEIGHTVECTOR before = wv;
  FONT w;
  w.axis->AddAxis("weight");
  w.FitWidthAxis(&wv, k, t2, 2, 1);
  EXPECT_EQ(wv.x[0], before.x[0]);
}

TEST(FontKerning, CodePageCoverageCountsUnicodeValues) {
  Tables tables;
  int cp1252 = -1;
  // The table is found by content: codes 0x80 and 0x8A must map to U+20AC and U+0160. The entry
  // for a code sits one place further on, and the last match is kept.
  for (int i = 0; i < kBuiltinEncodingTables; ++i) {
    const uint16* t = BuiltinEncodingTable(i);
    if (t[1 + 0x80] == 0x20AC && t[1 + 0x8A] == 0x0160) cp1252 = i;
  }
  ASSERT_GE(cp1252, 0);
  FONT f;
  for (int u = 32; u <= 126; ++u) Put(f, MakeGlyph(nullptr, {u}));
  EXPECT_FALSE(CodepageCoverage(cp1252, &f, 85));  // 127 / 256 < 85 percent
  // 127 / 256 is 49.6 percent, just above this limit.
  EXPECT_TRUE(CodepageCoverage(cp1252, &f, 49));
  const uint16* table = BuiltinEncodingTable(cp1252);
  FONT full;
  for (int c = 32; c < 256; ++c)
    if (table[1 + c] != 0xFFFF) Put(full, MakeGlyph(nullptr, {table[1 + c]}));
  EXPECT_TRUE(CodepageCoverage(cp1252, &full, 85));
  // With a limit of 0 percent the count could not cause a failure, so these two show that a null
  // font and an unknown table index are refused on their own.
  EXPECT_FALSE(CodepageCoverage(cp1252, nullptr, 0));
  EXPECT_FALSE(CodepageCoverage(99, &full, 0));
}
