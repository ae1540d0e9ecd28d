// The orders of the Sort glyphs commands, applied to a font with a
// composite, kerning and a collection entry: the references follow.
#include <gtest/gtest.h>

#include "fontwindow/glyphsort.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

std::vector<std::string> Sorted(FONT& f, const std::vector<int32>& order) {
  EXPECT_EQ(order.size(), size_t(f.GlyphCount()));
  f.ReorderGlyphs(order.data());
  return Names(f);
}

TEST(GlyphSort, ByName) {
  Tables tables;
  FONT f;
  for (const char* n : std::vector<const char*>{"b", "B", "a", nullptr, ".notdef", "A", "Z", "b"}) Put(f, MakeGlyph(n));
  AddComponent(f.GetGlyph(0), 2);  // b uses a
  f.GetGlyph(2)->SetKerning(1, -40, 0, 1, 0);  // a kerns with B
  *f.collection.At(0) = 2;
  EXPECT_EQ(Sorted(f, GlyphOrderByName(f)),
            (std::vector<std::string>{".notdef", "A", "B", "Z", "a", "b", "b", "(null)"}));
  // The first "b" (glyph 0 before) still uses "a", which is now glyph 4.
  EXPECT_EQ(Components(f.GetGlyph(5)), (std::vector<int32>{4}));
  EXPECT_EQ(KernPartners(f.GetGlyph(4)), (std::vector<int32>{2}));
  EXPECT_EQ(f.collection.items[0], 4);
}

TEST(GlyphSort, ByUnicodeKeepsGlyphOrderForEqualKeys) {
  Tables tables;
  FONT f;
  Put(f, MakeGlyph("none1"));
  Put(f, MakeGlyph("beta", {0x3B2}));
  Put(f, MakeGlyph("zero", {0}));  // a lone 0 counts as none
  Put(f, MakeGlyph("A", {0x41, 0x391}));
  Put(f, MakeGlyph(".notdef"));
  Put(f, MakeGlyph("Alpha", {0x391}));
  Put(f, MakeGlyph("none2"));
  Put(f, MakeGlyph("A2", {0x41}));
  EXPECT_EQ(Sorted(f, GlyphOrderByUnicode(f)),
            (std::vector<std::string>{".notdef", "A", "A2", "Alpha", "beta", "none1", "zero", "none2"}));
}

TEST(GlyphSort, ByCellsPlacesEveryGlyphOnce) {
  Tables tables;
  FONT f;
  Put(f, MakeGlyph("g0"));
  Put(f, MakeGlyph("g1"));
  Put(f, MakeGlyph(".notdef"));
  Put(f, MakeGlyph("g3"));
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  // Cells of a glyph-order chart show the glyphs in order, .notdef first.
  EXPECT_EQ(GlyphOrderByCells(f, 4), (std::vector<int32>{2, 0, 1, 3}));
  // With no cells every glyph still comes once, in glyph order.
  EXPECT_EQ(GlyphOrderByCells(f, 0), (std::vector<int32>{2, 0, 1, 3}));
  FONT empty;
  EXPECT_TRUE(GlyphOrderByCells(empty, 10).empty());
  EXPECT_TRUE(GlyphOrderByName(empty).empty());
}

}  // namespace
