/*
 * Moves hinted glyphs from a source font to a target font and checks that their commands still
 * mean the same there. The tests fill the zone and stem tables of both fonts, store a small
 * program through the source font, remap, then read the program back from the glyph and the tables
 * from the target. A remap can change both the glyph and the target font, so values meant for
 * comparison are copied before it. Zones and stems are referred to by number, and these numbers
 * are what a remap has to translate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "hinting/tth_fixture.h"
#include "hinting/tthinterp.h"

using namespace tthtest;
using Rows = std::vector<std::vector<int32>>;

namespace {

// The length comes from the font's info, not from the master, so one count serves every master.
// Values lie in pairs of lower and upper edge: a count of 4 means two zones.
std::vector<int32> Blues(const FONT& f, int m = 0) {
  const MASTER_INFO& mi = f.masterSet.masters[m];
  return std::vector<int32>(mi.blue_values, mi.blue_values + f.info.blue_values_num);
}
std::vector<int32> Others(const FONT& f, int m = 0) {
  const MASTER_INFO& mi = f.masterSet.masters[m];
  return std::vector<int32>(mi.other_blues, mi.other_blues + f.info.other_blues_num);
}
std::vector<int> Widths(const EXARRAY<TTINFO_STEMRECORD>& stems) {
  std::vector<int> out;
  for (int i = 0; i < stems.count; ++i) out.push_back(stems.items[i].width);
  return out;
}

// A glyph of 6 points holding the program, stored through the source font.
GLYPH* Hinted(FONT& source, const Rows& program) {
  // Points 0 to 5 run from (0, 0) over (40, 90) to (200, 450), so programs may name only these
  // numbers. The caller owns the returned glyph; the tests put it in a unique_ptr.
  GLYPH* g = fonttest::MakeGlyph("g");
  for (int i = 0; i < 6; ++i) fonttest::AddNode(g, i == 0 ? nMOVE : nLINE, {SPOINT(int16(40 * i), int16(90 * i))});
  TTH_INTERPRETER in(g, &source);
  for (const auto& row : program) {
    // A row is a command code followed by its parameters: {1, 2, 1} becomes command 1 with p[0] =
    // 2 and p[1] = 1. A row must therefore hold at least the code.
    std::unique_ptr<TTH_COMMAND> c = in.NewCommand(row[0]);
    for (size_t k = 1; k < row.size(); ++k) c->p[k - 1] = row[k];
    in.Append(std::move(c));
  }
  in.StoreProgram(g);
  return g;
}

// Decodes from the glyph alone, without a font, so zone and stem numbers come back as they are
// stored.
Rows Stored(const GLYPH* g) {
  TTH_BASIC_INTERPRETER in;
  in.LoadFromGlyph(g);
  return Commands(in);
}

// The interpreter is bound to the target and to no glyph; the source font and the glyph to convert
// are passed in the call.
void Remap(FONT& target, FONT& source, GLYPH* g) {
  TTH_INTERPRETER t(nullptr, &target);
  t.RemapToFont(&source, g, source.glyphs.get());
}

TEST(TthRemap, IntoItsOwnFontNothingChanges) {
  FONT f;
  SetZones(f, {{-20, 0}, {480, 500}, {700, 710}}, {{-250, -240}});
  AddHStem(f, Stem(60));
  AddHStem(f, Stem(70, 12, 20, 30, 40));
  AddVStem(f, Stem(80));
  std::unique_ptr<GLYPH> g(Hinted(f, {{1, 2, 1}, {2, 0, 0}, {2, 1, 1}, {4, 0, 3, 1, -1}, {3, 0, 1, 0, 0},
                                      {6, 4, 5, 0}, {8, 5, 0}}));
  // Taken after storing, so both sides of the later comparison have been through the same store
  // and load.
  const Rows before = Stored(g.get());
  const std::vector<int32> blues = Blues(f), others = Others(f);
  Remap(f, f, g.get());
  EXPECT_EQ(Stored(g.get()), before);
  EXPECT_EQ(Blues(f), blues);
  EXPECT_EQ(Others(f), others);
  EXPECT_EQ(Widths(f.ttinfo.hstem_data), (std::vector<int>{60, 70}));
  EXPECT_EQ(Widths(f.ttinfo.vstem_data), (std::vector<int>{80}));
}

// A target zone that overlaps the source zone grows to cover both: 470..490 and 480..500 give
// 470..500. Without an overlap the zone is appended, even if the pairs are then no longer in
// ascending order.
TEST(TthRemap, ZonesMatchWidenOrAreAdded) {
  struct Case {
    const char* name;
    std::vector<Zone> targetBlues;
    std::vector<int32> blues;  // the target's BlueValues afterwards
    int32 zone;                // the align's zone number afterwards
  } cases[] = {
      {"widened from the same lower edge", {{-20, 0}, {480, 490}}, {-20, 0, 480, 500}, 0},
      {"widened over an overlap", {{-20, 0}, {470, 490}}, {-20, 0, 470, 500}, 0},
      {"covered", {{-20, 0}, {480, 520}}, {-20, 0, 480, 520}, 0},
      {"added behind", {{-20, 0}, {300, 310}}, {-20, 0, 300, 310, 480, 500}, 1},
      {"touching is no overlap", {{-20, 0}, {500, 510}}, {-20, 0, 500, 510, 480, 500}, 1},
  };
  for (const Case& c : cases) {
    FONT source, target;
    SetZones(source, {{-15, 0}, {480, 500}});
    target.info.blue_values_num = 0;
    int n = 0;
    for (const Zone& z : c.targetBlues) {
      target.masterSet.masters[0].blue_values[n++] = z.lower;
      target.masterSet.masters[0].blue_values[n++] = z.upper;
    }
    // Two values per zone, so two zones give a count of 4.
    target.info.blue_values_num = n;
    // Top zones are numbered after the leading bottom pair: zone 0 of the source is its second
    // pair, 480..500. If the target receives it as third pair, its number becomes 1.
    std::unique_ptr<GLYPH> g(Hinted(source, {{1, 3, 0}, {2, 0, 0}}));
    Remap(target, source, g.get());
    // Bottom zone -15..0 lies within -20..0: covered, number 0.
    EXPECT_EQ(Blues(target), c.blues) << c.name;
    EXPECT_EQ(Stored(g.get()), (Rows{{1, 3, c.zone}, {2, 0, 0}})) << c.name;
  }
}

TEST(TthRemap, ZonesAddedOnceAndToEveryMaster) {
  FONT source, target;
  SetZones(source, {{-20, 0}, {480, 500}}, {{-260, -250}});
  SetZones(target, {{-20, 0}, {700, 720}});
  target.masterSet.masters[1].blue_values[2] = 690;  // the second master's own values
  target.masterSet.masters[1].blue_values[3] = 715;
  std::unique_ptr<GLYPH> a(Hinted(source, {{1, 1, 0}, {2, 2, 1}}));
  std::unique_ptr<GLYPH> b(Hinted(source, {{1, 4, 0}}));
  Remap(target, source, a.get());
  // The second glyph needs the zone that the first remap has just added, so it must find it there
  // and not append it again.
  Remap(target, source, b.get());
  EXPECT_EQ(Blues(target), (std::vector<int32>{-20, 0, 700, 720, 480, 500}));
  EXPECT_EQ(Others(target), (std::vector<int32>{-260, -250}));
  // Bottom zone 1 is the first pair of the other blues, and it keeps its number because the target
  // had no such pair before.
  EXPECT_EQ(Stored(a.get()), (Rows{{1, 1, 1}, {2, 2, 1}}));
  EXPECT_EQ(Stored(b.get()), (Rows{{1, 4, 1}}));
  // The second master keeps its own values and gets the added pairs.
  EXPECT_EQ(Blues(target, 1), (std::vector<int32>{-20, 0, 690, 715, 480, 500}));
  EXPECT_EQ(Others(target, 1), (std::vector<int32>{-260, -250}));
}

TEST(TthRemap, ZoneThatCannotBeAddedBecomesARoundedAlign) {
  FONT source, target;
  SetZones(source, {{-20, 0}, {480, 500}});
  // Seven pairs make 14 values, and none of them overlaps 480..500, so the source zone would need
  // an eighth pair.
  SetZones(target, {{-20, 0}, {100, 110}, {200, 210}, {300, 310}, {600, 610}, {700, 710}, {800, 810}});
  std::unique_ptr<GLYPH> g(Hinted(source, {{1, 2, 0}, {1, 3, 7}}));
  Remap(target, source, g.get());
  // Zone 7 is not in the source: it aligned with the fill value, which only rounds.
  EXPECT_EQ(Stored(g.get()), (Rows{{8, 2, 0}, {8, 3, 0}}));
  EXPECT_EQ(target.info.blue_values_num, 14);
  // No bottom zone in the target: a top zone cannot open the BlueValues.
  FONT bare;
  std::unique_ptr<GLYPH> h(Hinted(source, {{1, 2, 0}}));
  Remap(bare, source, h.get());
  EXPECT_EQ(Stored(h.get()), (Rows{{8, 2, 0}}));
  EXPECT_EQ(bare.info.blue_values_num, 0);
}

TEST(TthRemap, Stems) {
  FONT source, target;
  AddVStem(source, Stem(80));
  AddVStem(source, Stem(90, 10, 20, 30, 40));
  AddHStem(source, Stem(50));
  AddVStem(target, Stem(90));
  AddVStem(target, Stem(80));
  std::unique_ptr<GLYPH> g(
      Hinted(source, {{3, 0, 1, 0, -1}, {5, 2, 3, 1}, {4, 0, 4, 0, -1}, {3, 1, 2, 7, -1}, {3, 2, 5, -2, -1}}));
  // Commands 3 and 5 look up their stem in the vertical table here, command 4 in the horizontal
  // one.
  Remap(target, source, g.get());
  // 80 matches target stem 1; 90 with other thresholds is added; the
  // horizontal stem is added; stem 7 lies outside the source: rounded.
  EXPECT_EQ(Widths(target.ttinfo.vstem_data), (std::vector<int>{90, 80, 90}));
  // Width 90 occurs twice in the target, so the threshold is what shows that entry 2 came from the
  // source.
  EXPECT_EQ(target.ttinfo.vstem_data.items[2].ppm3, 20);
  EXPECT_EQ(Widths(target.ttinfo.hstem_data), (std::vector<int>{50}));
  const Rows stored = Stored(g.get());
  Rows expected = {{5, 2, 3, 2}, {3, 0, 1, 1, -1}, {3, 1, 2, -2, -1}, {3, 2, 5, -2, -1}, {4, 0, 4, 0, -1}};
  EXPECT_EQ(stored.size(), expected.size());
  // Looks up each row wherever it stands, because the commands need not come back in the order
  // they were appended.
  for (const auto& row : expected)
    EXPECT_NE(std::find(stored.begin(), stored.end(), row), stored.end()) << row[0] << " " << row[1];

  // With 12 vertical stems an unmatched horizontal link gets -2.
  FONT full;
  // Widths 200 to 211 leave no match for the source's stem of 80.
  for (int i = 0; i < 12; ++i) AddVStem(full, Stem(200 + i));
  std::unique_ptr<GLYPH> h(Hinted(source, {{3, 0, 1, 0, -1}}));
  Remap(full, source, h.get());
  EXPECT_EQ(Stored(h.get()), (Rows{{3, 0, 1, -2, -1}}));
  EXPECT_EQ(full.ttinfo.vstem_data.count, 12);
}

TEST(TthRemap, GlyphWithoutProgramLeftAlone) {
  FONT source, target;
  SetZones(source, {{-20, 0}, {480, 500}});
  SetZones(target, {{-20, 0}, {480, 490}});
  target.info.blue_values_num = 3;  // a half pair a rewrite would drop
  std::unique_ptr<GLYPH> g(fonttest::MakeGlyph("g"));
  Remap(target, source, g.get());
  EXPECT_EQ(target.info.blue_values_num, 3);
  EXPECT_EQ(g->ttProgram, nullptr);
}

}  // namespace
