// The records of the units-per-em page and of the gasp page: defaults,
// split, merge, the typed maximum and the flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fontinfo/gasppage.h"
#include "dialogs/fontinfo/ttoupm.h"
#include "model/font.h"

namespace {

using fontinfo::FONTGASP;

TEST(UnitsPerEm, LoadAndStore) {
  fontinfo::UPMVALUE u;
  u.upm = 5;
  u.Load(nullptr);  // without a font: 1000
  EXPECT_EQ(u.upm, 1000u);
  FONT font(false);
  font.info.upm = 2048;
  u.Load(&font);
  EXPECT_EQ(u.upm, 2048u);
  struct CASE {
    uint32 typed;
    uint16 want;
  } cases[] = {{0, 16}, {15, 16}, {16, 16}, {1000, 1000}, {65535, 65535}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.typed);
    u.upm = c.typed;
    u.Store(&font);
    EXPECT_EQ(font.info.upm, c.want);
  }
}

std::vector<std::pair<int, int>> Ranges(const FONTGASP& g) {
  std::vector<std::pair<int, int>> r;
  for (const TTINFO_GASPRECORD& x : g.records) r.push_back({x.ppem, x.behavior});
  return r;
}

TEST(Gasp, AFontWithoutRecordsShowsAndStoresTheDefaults) {
  FONT font(false);
  font.ttinfo.gasp.clear();
  FONTGASP g;
  g.Load(&font);
  EXPECT_EQ(Ranges(g), (std::vector<std::pair<int, int>>{{8, 2}, {16, 1}, {0xFFFF, 3}}));
  EXPECT_EQ(g.selected, 0);
  EXPECT_EQ(g.EntryText(0), "0\t-\t8 \t\tS");
  EXPECT_EQ(g.EntryText(1), "9\t-\t16 \t\tG");
  EXPECT_EQ(g.EntryText(2), "17\t-\t... \t\tSG");
  g.Store(&font);
  ASSERT_EQ(font.ttinfo.gasp.size(), 3u);
  EXPECT_EQ(font.ttinfo.gasp[2].ppem, 0xFFFF);
}

TEST(Gasp, SplitAndMerge) {
  struct CASE {
    int selected;
    bool split;  // else merge
    std::vector<std::pair<int, int>> want;
    int wantSelected;
  } cases[] = {
      // The last record (from 17): a record up to 25 before it.
      {2, true, {{8, 2}, {16, 1}, {25, 3}, {0xFFFF, 3}}, 2},
      // 9-16: 9-12 and 13-16, both with the old flags.
      {1, true, {{8, 2}, {12, 1}, {16, 1}, {0xFFFF, 3}}, 1},
      // Merging the second: one record up to 16 with its flags.
      {1, false, {{16, 1}, {0xFFFF, 3}}, 0},
      // The first cannot merge.
      {0, false, {{8, 2}, {16, 1}, {0xFFFF, 3}}, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.selected);
    FONTGASP g;
    g.Reset();
    g.selected = c.selected;
    c.split ? g.Split() : g.Merge();
    EXPECT_EQ(Ranges(g), c.want);
    EXPECT_EQ(g.selected, c.wantSelected);
  }
}

TEST(Gasp, SplitNeedsRoom) {
  FONTGASP g;
  g.records = {{8, 2}, {9, 1}, {0xFFFF, 3}};
  g.selected = 1;  // 9-9: one size
  EXPECT_FALSE(g.CanSplit());
  EXPECT_TRUE(g.CanMerge());
  g.selected = 2;
  EXPECT_TRUE(g.CanSplit());
  g.records.assign(64, {10, 1});
  EXPECT_FALSE(g.CanSplit());
  g.records = {{0xFFFF, 3}};
  g.selected = 0;
  EXPECT_FALSE(g.CanMerge());
  EXPECT_TRUE(g.CanSplit());
  g.Split();
  EXPECT_EQ(Ranges(g), (std::vector<std::pair<int, int>>{{8, 3}, {0xFFFF, 3}}));
}

TEST(Gasp, TypedMaximumAndFlags) {
  FONTGASP g;
  g.Reset();
  g.SetMaximum(30);  // the next maximum is 16
  EXPECT_EQ(g.records[0].ppem, 15);
  g.SetMaximum(3);
  EXPECT_EQ(g.records[0].ppem, 3);
  g.selected = 1;
  g.SetMaximum(2);  // not below its first size
  EXPECT_EQ(g.records[1].ppem, 4);
  g.selected = 2;
  g.SetMaximum(40);  // the last keeps 0xFFFF
  EXPECT_EQ(g.records[2].ppem, 0xFFFF);
  g.SetFlag(FONTGASP::kGridFit, false);
  EXPECT_EQ(g.records[2].behavior, 2);
  g.SetFlag(FONTGASP::kGridFit, true);
  EXPECT_EQ(g.records[2].behavior, 3);
}

}  // namespace
