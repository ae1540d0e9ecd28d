// Making a font ready for generation: control glyphs first, hint
// replacement where hints conflict, autohinting of glyphs without hints.
#include "outline/fontprepare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font.h"
#include "model/font_fixture.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"

using namespace fonttest;

namespace {

// A glyph whose outline is a box from (0, bottom) to (100, top) in every
// master, shifted up by `rise` per master.
GLYPH* BoxGlyph(const char* name, int bottom, int top, int masters = 1, int rise = 0) {
  GLYPH* g = MakeGlyph(name, {}, masters, 300);
  auto pts = [&](int x, int y) {
    std::vector<SPOINT> p;
    for (int m = 0; m < masters; ++m) p.push_back(SPOINT(int16(x), int16(y + m * rise)));
    return p;
  };
  AddNode(g, nMOVE, pts(0, bottom));
  AddNode(g, nLINE, pts(100, bottom));
  AddNode(g, nLINE, pts(100, top));
  AddNode(g, nLINE, pts(0, top));
  return g;
}

std::vector<int> Blues(const FONT& f, int m) {
  return std::vector<int>(f.masterSet.masters[m].blue_values,
                          f.masterSet.masters[m].blue_values + f.info.blue_values_num);
}
std::vector<int> Others(const FONT& f, int m) {
  return std::vector<int>(f.masterSet.masters[m].other_blues,
                          f.masterSet.masters[m].other_blues + f.info.other_blues_num);
}

}  // namespace

TEST(FontDimensions, PreparationPutsTheTrueTypeGlyphsFirst) {
  Tables tables;
  // Like a URW Type 1 font: the first glyph is /A, and there is no .notdef.
  FONT f;
  Put(f, BoxGlyph("A", 0, 700));
  Put(f, MakeGlyph("space", {0x20}, 1, 250));
  Put(f, BoxGlyph("B", 0, 700));
  SetString(&f.info.font_name, "Nimbus Roman\xE9-Reg ular");
  PrepareForGeneration(&f, FONT::kPrepareTrueTypeOrder);
  EXPECT_STREQ(f.info.font_name.get(), "NimbusRoman-Regular");
  const std::vector<std::string> names = Names(f);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{".notdef", ".null", "CR", "space"}));
  EXPECT_EQ(f.GetGlyph(0)->Metrics(0).x, 250);  // the space width
  EXPECT_EQ(f.GetGlyph(1)->Metrics(0).x, 0);
  EXPECT_EQ(f.GetGlyph(2)->Metrics(0).x, 250);
  EXPECT_EQ(names.size(), 6u);
  // Running it again changes nothing.
  PrepareForGeneration(&f, FONT::kPrepareTrueTypeOrder);
  EXPECT_EQ(Names(f), names);

  // Without the TrueType flag only .notdef moves; a symbol font's space is
  // found at 0xF020 and created there when asked.
  FONT s;
  s.info.ms_charset = FONTINFO::kCharsetSymbol;
  Put(s, BoxGlyph("alpha", 0, 500));
  Put(s, MakeGlyph("blank", {0xF020}, 1, 333));
  PrepareForGeneration(&s, 0);
  EXPECT_EQ(Names(s), (std::vector<std::string>{".notdef", "blank", "alpha"}));
  EXPECT_EQ(s.GetGlyph(0)->Metrics(0).x, 333);
  FONT t;
  t.info.ms_charset = FONTINFO::kCharsetSymbol;
  Put(t, BoxGlyph("alpha", 0, 500));
  PrepareForGeneration(&t, FONT::kPrepareSpace);
  const GLYPH* space = t.GlyphByName("space");
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(Unicodes(space), (std::vector<int32>{0xF020}));
  EXPECT_EQ(space->Metrics(0).x, 500);
}

TEST(FontDimensions, PreparationBuildsHintReplacementWhereHintsConflict) {
  Tables tables;
  FONT f;
  GLYPH* g = MakeGlyph(".notdef");
  AddNode(g, nMOVE, {SPOINT(0, 100)});
  AddNode(g, nLINE, {SPOINT(100, 100)});
  AddNode(g, nLINE, {SPOINT(100, 220)});
  AddNode(g, nLINE, {SPOINT(0, 120)});
  g->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT a{100, 50}, b{120, 100};
  g->hints->hHints->Append(&a, 1);
  g->hints->hHints->Append(&b, 1);
  Put(f, g);
  Put(f, MakeGlyph("empty"));
  f.GetGlyph(1)->hints = std::make_unique<GLYPHHINTS>(1);
  PrepareForGeneration(&f, FONT::kPrepareAutohint);
  EXPECT_GT(g->hints->replace.count, 0);
  EXPECT_EQ(g->HasHintConflicts(), 0);
  EXPECT_TRUE(g->state & kStateReplacementValid);
  EXPECT_EQ(f.GetGlyph(1)->hints, nullptr);
}

TEST(FontDimensions, PreparationAutohintsGlyphsWithoutHints) {
  Tables tables;
  FONT f;
  f.info.upm = 1000;
  // Zones: baseline -10..0 and a top zone 690..710.
  f.info.blue_values_num = 4;
  const int32 blues[] = {-10, 0, 690, 710};
  std::copy(blues, blues + 4, f.masterSet.masters[0].blue_values);
  Put(f, BoxGlyph("I", 0, 700));
  GLYPH* hinted = BoxGlyph("l", 0, 700);
  hinted->hints = std::make_unique<GLYPHHINTS>(1);
  SHINT own{10, 30};
  hinted->hints->vHints->Append(&own, 1);
  Put(f, hinted);
  Put(f, MakeGlyph("space", {0x20}, 1, 250));
  PrepareForGeneration(&f, FONT::kPrepareAutohint);
  const GLYPH* I = f.GlyphByName("I");
  ASSERT_NE(I, nullptr);
  ASSERT_NE(I->hints, nullptr);
  ASSERT_EQ(I->hints->vHints->count, 1);
  EXPECT_EQ(I->hints->vHints->items[0].position, 0);
  EXPECT_EQ(I->hints->vHints->items[0].width, 100);
  // The bottom and top ghosts.
  ASSERT_EQ(I->hints->hHints->count, 2);
  EXPECT_EQ(I->hints->hHints->items[0].width, -21);
  EXPECT_EQ(I->hints->hHints->items[1].position, 700);
  EXPECT_EQ(I->hints->hHints->items[1].width, -20);
  EXPECT_EQ(I->HasHintConflicts(), 0);
  // A glyph with hints of its own keeps exactly those.
  const GLYPH* l = f.GlyphByName("l");
  ASSERT_EQ(l->hints->vHints->count, 1);
  EXPECT_EQ(l->hints->vHints->items[0].position, 10);
  EXPECT_EQ(l->hints->hHints->count, 0);
  // Empty glyphs get none.
  EXPECT_EQ(f.GlyphByName("space")->hints, nullptr);
}
