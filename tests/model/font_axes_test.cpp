// Adding and removing a design axis of a font: the design space, every
// glyph, the guides, the PostScript records, the position and instances.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/bytestream.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/strings.h"
#include "model/undostore.h"

namespace {

// Fills each kind of per-master data with values that depend on both seed and master, so a master
// that is dropped, swapped or blended wrongly changes a number. The font must already have its
// final number of masters, because the glyph is sized from it.
void AddGlyph(FONT* f, const char* name, int seed) {
  const int n = f->Masters();
  auto g = std::make_unique<GLYPH>(n);
  g->SetGlyphName(name);
  uint8 buf[kMaxNodeBytes];
  NODE* node = reinterpret_cast<NODE*>(buf);
  for (int i = 0; i < 3; ++i) {
    // The header comes first, since the point count asked for in the loop below depends on the
    // kind of node. The raw buffer is needed because a record's size varies with points and
    // masters. For seed 100, the first point is (100, 100) in master 0 and (103, 105) in master 1.
    node->header = i == 0 ? nMOVE : i == 1 ? nLINE : nCURVE;
    for (int j = 0; j < node->PointCount(); ++j)
      for (int m = 0; m < n; ++m)
        node->Point(j, m, n) = SPOINT(int16(seed + 10 * i + j + 3 * m), int16(seed - i + 5 * m));
    g->AppendNodeRecord(node);
  }
  g->mask = std::make_unique<CONTOUR>(n);
  // Copied only after the nodes are in place, so the mask has the same outline and number of
  // masters.
  g->mask->Assign(*g);
  g->hints = std::make_unique<GLYPHHINTS>(n);
  g->guides = std::make_unique<GLYPHGUIDES>(n);
  SHINT h[16];
  for (int m = 0; m < n; ++m) {
    h[m] = SHINT{int16(seed + m), int16(40 + m)};
    g->metrics[m] = SPOINT(int16(500 + seed + m), 0);
  }
  g->hints->Hints(2)->Append(h, 1);
  g->guides->Guides(1)->Append(h, 1);
  g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
  SEACDATA c;
  c.glyph = 0;
  for (int m = 0; m < n; ++m) c.shift[m] = SPOINT(int16(m), int16(seed));
  g->components->Append(&c, 1);
  int32 right = 0;
  // kernGlyphs and kernValues run in parallel: one right-hand glyph index matches one element of n
  // values.
  g->kernGlyphs.Append(&right, 1);
  g->kernValues = std::make_unique<EXARRAY<int16>>(n);
  int16 values[16];
  for (int m = 0; m < n; ++m) values[m] = int16(-seed - m);
  g->kernValues->Append(values, 1);
  f->AddGlyph(std::move(g), 0);
}

// Everything a glyph stores per master, as bytes.
std::string Dump(const GLYPH* g) {
  BYTESTREAM s(4096);
  g->WriteStream(&s);
  std::string out(reinterpret_cast<const char*>(s.data), size_t(s.Length()));
  if (g->mask) out.append(reinterpret_cast<const char*>(g->mask->data), g->mask->used);
  // Mask widths past the master count are not part of the glyph.
  out.append(reinterpret_cast<const char*>(g->maskMetrics.Data()), sizeof(SPOINT) * size_t(g->masters));
  return out;
}

// Masters double with each axis: 0 to 4 axes give 1, 2, 4, 8 or 16. The axes are therefore added
// before the weights, guides and glyphs, which are sized by that number. Master m gets stdHW 60 +
// m and a guide at 300 + m, so tests can tell where a master came from.
std::unique_ptr<FONT> MakeFont(int axes) {
  auto f = std::make_unique<FONT>(false);
  const char* names[4] = {"Weight", "Width", "Serif", "Contrast"};
  for (int a = 0; a < axes; ++a) f->axis->AddAxis(names[a]);
  f->info.weight_vector.Init(f->Masters());
  f->info.weight_vector.SetEven();
  for (int m = 0; m < f->Masters(); ++m) f->masterSet.masters[m].stdHW = 60 + m;
  f->guides = std::make_unique<GLYPHGUIDES>(f->Masters());
  SHINT g[16];
  for (int m = 0; m < f->Masters(); ++m) g[m] = SHINT{int16(300 + m), 0};
  f->guides->Guides(1)->Append(g, 1);
  AddGlyph(f.get(), "A", 100);
  AddGlyph(f.get(), "B", 200);
  return f;
}

TEST(FontAxes, OneMasterFontGainsAnAxis) {
  std::unique_ptr<FONT> f = MakeFont(0);
  SetString(&f->info.weight, "Bold");
  f->info.weight_code = 700;
  f->templateOutline = std::make_unique<CONTOUR>(1);
  ASSERT_EQ(f->AddAxis("Weight"), 1);
  EXPECT_EQ(f->Masters(), 2);
  EXPECT_EQ(f->templateOutline, nullptr);
  EXPECT_EQ(f->info.weight_code, 0);
  EXPECT_STREQ(f->info.weight.get(), WeightName(0));
  EXPECT_EQ(f->masterSet.masters[1].stdHW, f->masterSet.masters[0].stdHW);
  for (int i = 0; i < f->GlyphCount(); ++i) {
    const GLYPH* g = f->GetGlyph(i);
    ASSERT_EQ(g->masters, 2);
    // The new master starts as a copy of the old one, so both compare equal within the same glyph.
    EXPECT_TRUE(g->IsEqual(g, 0, 1));
  }
  EXPECT_EQ(f->guides->Guides(1)->items[1].position, 300);
  EXPECT_EQ(f->modified, 1);
}

TEST(FontAxes, OpticalKeepsTheNamesAndSixteenMastersRefuse) {
  std::unique_ptr<FONT> f = MakeFont(3);
  SetString(&f->info.weight, "Bold");
  f->info.weight_code = 700;
  ASSERT_EQ(f->AddAxis("Optical"), 1);
  EXPECT_EQ(f->Masters(), 16);
  EXPECT_EQ(f->info.weight_code, 700);
  EXPECT_STREQ(f->info.weight.get(), "Bold");
  const std::string before = Dump(f->GetGlyph(0));
  // Eight masters became 16, the most this font accepts. The fifth axis must be refused before any
  // glyph is touched, hence the comparison with the earlier dump.
  EXPECT_EQ(f->AddAxis("Fifth"), 0);
  EXPECT_EQ(f->Masters(), 16);
  EXPECT_EQ(Dump(f->GetGlyph(0)), before);
}

TEST(FontAxes, RemovingTheOnlyAxisHalfway) {
  std::unique_ptr<FONT> f = MakeFont(1);
  DESIGNRECORD r;
  r.bytes[0] = 0;
  f->designRecords.Append(&r, 1);
  r.bytes[0] = 1;
  f->designRecords.Append(&r, 1);
  // The only axis has index 0, so 3 is out of range and the call must return 0 without changing
  // the font.
  EXPECT_EQ(f->RemoveAxis(3, 0.5), 0);
  ASSERT_EQ(f->RemoveAxis(0, 0.5), 1);
  EXPECT_EQ(f->Masters(), 1);
  EXPECT_EQ(f->axis->axisCount, 0);
  const GLYPH* g = f->GetGlyph(0);
  ASSERT_EQ(g->masters, 1);
  // Masters 0 and 1 differ by 3 in x: halfway is 1.5, rounded down to 1.
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).x, 101);
  // In y the two masters hold 100 and 105: halfway is 102.5, again rounded down.
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).y, 102);
  // Of the two design records, the one with 0 in its first byte goes with the axis and the other
  // stays unchanged.
  ASSERT_EQ(f->designRecords.count, 1);
  EXPECT_EQ(f->designRecords.items[0].bytes[0], 1);
  EXPECT_EQ(f->RemoveAxis(0, 0.5), 0);
}

TEST(FontAxes, AddingAndRemovingOpticalGivesEverythingBack) {
  std::unique_ptr<FONT> f = MakeFont(2);
  FONTINSTANCE inst;
  inst.position[0] = 250;
  inst.position[1] = 800;
  f->instances.Append(&inst, 1);
  const double design[4] = {300, 700, 0, 0};
  f->axis->GetWeightVector(design, &f->info.weight_vector);
  std::string glyphs[2];
  // Taken before the axis is added, as these bytes are what the later removal must restore.
  for (int i = 0; i < 2; ++i) glyphs[i] = Dump(f->GetGlyph(i));
  MASTER_INFO records[4];
  for (int m = 0; m < 4; ++m) records[m] = f->masterSet.masters[m];
  f->undo->Remember(f->GetGlyph(0), 0, 32);
  ASSERT_EQ(f->AddAxis("Optical"), 1);
  // The undo step was recorded with four masters and must be gone once the glyphs have eight.
  EXPECT_EQ(f->undo->CanUndo(0), 0);
  ASSERT_EQ(f->Masters(), 8);
  // Move the new axis's masters away, so that position 0 must pick the old ones.
  for (int i = 0; i < 2; ++i) {
    // Axis 2 separates masters 0 to 3 from 4 to 7, so shifting the second group makes the two ends
    // of the new axis differ.
    GLYPH* g = f->GetGlyph(i);
    for (int k = 0; k < g->count; ++k)
      for (int m = 4; m < 8; ++m) g->GetNode(k)->Point(0, m, 8).x += 50;
  }
  double mid[4];
  // Adding an axis must leave the position on the existing axes alone. The tolerance allows for
  // rounding on the way from design values to weights and back.
  f->axis->GetDesignVector(&f->info.weight_vector, mid);
  EXPECT_NEAR(mid[0], 300, 1e-9);
  EXPECT_NEAR(mid[1], 700, 1e-9);
  // Position 0 keeps masters 0 to 3 exactly, without blending in the shifted ones, so the dumps
  // can be compared byte for byte.
  ASSERT_EQ(f->RemoveAxis(2, 0.0), 1);
  ASSERT_EQ(f->Masters(), 4);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Dump(f->GetGlyph(i)), glyphs[i]) << i;
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(f->masterSet.masters[m].stdHW, records[m].stdHW);
    EXPECT_EQ(f->guides->Guides(1)->items[m].position, 300 + m);
  }
  double back[4];
  f->axis->GetDesignVector(&f->info.weight_vector, back);
  EXPECT_NEAR(back[0], 300, 1e-9);
  EXPECT_NEAR(back[1], 700, 1e-9);
  EXPECT_NEAR(f->instances.items[0].position[0], 250, 1e-9);
  EXPECT_NEAR(f->instances.items[0].position[1], 800, 1e-9);
}

TEST(FontAxes, RemovingTheFirstOfThreeAxesKeepsTheOthersPositions) {
  std::unique_ptr<FONT> f = MakeFont(3);
  FONTINSTANCE inst;
  inst.position[0] = 100;
  inst.position[1] = 200;
  inst.position[2] = 300;
  f->instances.Append(&inst, 1);
  // Axis 0 pairs masters 0 and 1, 2 and 3, and so on. The odd value marks the second of the first
  // pair and would show up if its record were used.
  f->masterSet.masters[1].stdHW = 999;  // second master of pair 0 goes
  ASSERT_EQ(f->RemoveAxis(0, 1.0), 1);
  EXPECT_EQ(f->Masters(), 4);
  EXPECT_STREQ(f->axis->axes[0]->name, "Width");
  // The remaining positions move down one place: {100, 200, 300} becomes {200, 300}.
  EXPECT_NEAR(f->instances.items[0].position[0], 200, 1e-9);
  EXPECT_NEAR(f->instances.items[0].position[1], 300, 1e-9);
  // New master k takes the record of the first master of pair k.
  EXPECT_EQ(f->masterSet.masters[0].stdHW, 60);
  // New master 1 comes from the pair 2 and 3, so it takes the record of old master 2, 60 + 2 = 62.
  // Records are picked this way even at position 1, where the outlines come from the other master
  // of the pair.
  EXPECT_EQ(f->masterSet.masters[1].stdHW, 62);
  // At 1 each glyph master is the pair's second master: old master 1.
  const GLYPH* g = f->GetGlyph(0);
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 4).x, 100 + 3);
}

}  // namespace
