// Long random sequences of glyph list operations in every chart mode: the
// font's name and Unicode look-ups must give what a search of the glyph list
// in glyph order gives, every chart cell must lead to a glyph of the font or
// to none, and nothing may crash or leak.
#include <gtest/gtest.h>

#include <random>

#include "model/undostore.h"
#include "opentype/otfeaturefile.h"
#include "tests/model/font_fixture.h"

using namespace fonttest;

namespace {

// Reference answer for FindGlyph: a plain scan in glyph order, so with duplicate names the lowest
// index wins. Empty slots and glyphs without a name are passed over, and -1 means no match.
int32 FirstByName(const FONT& f, const char* name) {
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    if (g && g->GetName() && std::strcmp(g->GetName(), name) == 0) return i;
  }
  return -1;
}

int32 FirstByUnicode(const FONT& f, int32 u) {
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    if (g && g->FindUnicode(u) >= 0) return i;
  }
  return -1;
}

// Compares each look-up with a full scan, then checks chart cells and collection entries. It draws
// one number from the generator that also drives the operations, so adding or removing a draw here
// changes every later step of a sequence.
void CheckFont(const FONT& f, std::mt19937& rng, int step) {
  for (int32 i = 0; i < f.GlyphCount(); ++i) {
    const GLYPH* g = f.GetGlyph(i);
    if (!g) continue;
    if (g->name) {
      int32 found;
      // The last argument alternates with the parity of the index, so both of its values have to
      // find the same first match.
      f.FindGlyph(g->GetName(), &found, (i & 1) != 0);
      ASSERT_EQ(found, FirstByName(f, g->GetName())) << "step " << step << " name " << g->GetName();
    }
    for (int k = 0; k < FONT::UnicodeCount(g); ++k) {
      int32 u = FONT::UnicodeAt(g, k);
      int32 found;
      f.FindGlyphByUnicode(u, &found);
      ASSERT_EQ(found, FirstByUnicode(f, u)) << "step " << step << " value " << u;
    }
  }
  int32 u = 0x3000 + static_cast<int32>(rng() % 64);  // values only renaming gives
  int32 found;
  f.FindGlyphByUnicode(u, &found);
  ASSERT_EQ(found, FirstByUnicode(f, u)) << "step " << step;
  // lastCell is inclusive and is -1 before a chart is built, in which case the loop does nothing.
  for (int32 c = 0; c <= f.lastCell; ++c) {
    int32 g = f.GetCellGlyphIndex(c);
    ASSERT_TRUE(g == -1 || (g >= 0 && g < f.GlyphCount())) << "step " << step << " cell " << c;
  }
  for (int32 k = 0; k < f.collection.count; ++k)
    ASSERT_TRUE(f.collection.items[k] >= 0 && f.collection.items[k] < f.GlyphCount());
}

// The seed fixes the sort option and the random stream, so a failing step can be reached again in
// the same build by running its mode and seed.
void RunSequence(int32 chartMode, unsigned seed) {
  Tables tables;
  // Seeds 1 to 4 give options 1, 2, 3 and 0, so each chart mode meets four sort settings.
  tables.Options().ChartSorting = static_cast<int32>(seed % 4);
  FONT f;
  f.chartMode = chartMode;
  f.firstCode = 0x20;
  f.lastCode = 0x7F;
  f.UpdateCellMap();
  std::mt19937 rng(seed);
  // Gives 0 to n - 1, or 0 without drawing a number when n is not positive.
  auto pick = [&](int32 n) { return n > 0 ? static_cast<int32>(rng() % uint32(n)) : 0; };
  // Few names, so duplicates are frequent. The null comes last: pick(10) can choose it, while the
  // renaming step uses pick(9) and cannot.
  const char* names[] = {"A", "B", "a", "b", "A.001", "space", "eacute", "x", "uni0041", nullptr};
  for (int step = 0; step < 600; ++step) {
    int32 n = f.GlyphCount();
    // Picks run from 0 to lastCell + 1, so one cell past the end is tried too.
    int32 cells = f.lastCell + 2;
    switch (pick(15)) {
      // Four of the fifteen cases add a glyph, which keeps the list from staying empty under the
      // removals.
      case 0:
      case 13:
      case 14:
      case 1: {
        std::vector<int32> values;
        // Up to two values from 0x20 to 0x8F, so some lie above the chart's last code 0x7F.
        for (int k = pick(3); k > 0; --k) values.push_back(0x20 + pick(0x70));
        f.AddGlyph(NewGlyph(names[pick(10)], values), pick(2) ? 0 : (pick(2) ? kPlaceReplace : kPlaceAsNew));
        break;
      }
      case 2:
        f.PutGlyph(pick(cells), NewGlyph(names[pick(10)], {0x20 + pick(0x70)}), pick(2) ? 0 : kPlaceReplace);
        break;
      case 3:
        if (n) {
          int32 a = pick(n);
          f.RemoveGlyphs(a, std::min(n - 1, a + pick(3)));
        }
        if (f.cellMapValid) f.UpdateCellMap();
        break;
      case 4:
        if (n) f.SwapGlyphs(pick(n), pick(n));
        break;
      case 5:
        f.MoveCellGlyph(pick(cells), pick(cells), pick(128));
        if (f.GlyphCount() != n) f.UpdateCellMap();
        break;
      case 6:
        {
          int32 c = pick(cells);
          f.DeleteCellGlyphs(c, c + pick(3), nullptr);
        }
        f.UpdateCellMap();
        break;
      case 7:
        if (n) {
          // The count passed below is 0 to 2, so the second value, in the range CheckFont probes
          // at random, is used only when the count is 2.
          int32 values[2] = {0x20 + pick(0x70), 0x3000 + pick(64)};
          f.RenameGlyph(pick(n), names[pick(9)], pick(3), values, pick(2) ? 0 : kPlaceReplace);
          f.UpdateCellMap();
        }
        break;
      case 8:
        f.RemoveCellUnicode(pick(cells));
        break;
      case 9:
        if (n) {
          std::vector<int32> order(static_cast<size_t>(n));
          // Starting from the identity keeps the shuffled order a permutation, with each index
          // present once.
          for (int32 i = 0; i < n; ++i) order[i] = i;
          std::shuffle(order.begin(), order.end(), rng);
          f.ReorderGlyphs(order.data());
        }
        break;
      case 10:
        if (n) {
          GLYPH* g = f.GetGlyph(pick(n));
          if (g) {
            AddComponent(g, pick(n));
            g->SetKerning(pick(n), -10, 0, 1, 0);
          }
          *f.collection.At(f.collection.count) = pick(n);
          f.undo->Remember(g, pick(n), 1);
        }
        break;
      case 11:
        f.GenerateNames(pick(2) != 0);
        break;
      case 12:
        f.UpdateCellMap();
        break;
    }
    CheckFont(f, rng, step);
    // A failed ASSERT returns only from CheckFont, so the sequence has to stop here itself or
    // later steps would run on a broken font.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(FontSequenceTest, EncodingChart) {
  for (unsigned seed = 1; seed <= 4; ++seed) RunSequence(kChartEncoding, seed);
}
TEST(FontSequenceTest, UnicodeRangeChart) {
  for (unsigned seed = 1; seed <= 4; ++seed) RunSequence(kChartUnicodeRange, seed);
}
TEST(FontSequenceTest, GlyphOrderChart) {
  for (unsigned seed = 1; seed <= 4; ++seed) RunSequence(kChartGlyphOrder, seed);
}

}  // namespace
