#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hinting/tth_fixture.h"
#include "hinting/tthinterp.h"
#include "formats/native/openstream.h"
#include "formats/native/savestream.h"

#include <string>
#include <unistd.h>

using namespace tthtest;
using Rows = std::vector<std::vector<int32>>;

namespace {

// A glyph of n points in a row at x = 100 i.
GLYPH* Line(int n) {
  GLYPH* g = fonttest::MakeGlyph("g");
  for (int i = 0; i < n; ++i)
    fonttest::AddNode(g, i == 0 ? nMOVE : nLINE, {SPOINT(int16(100 * i), int16(50 * i))});
  return g;
}

TEST(TthStore, DeltasNormalised) {
  struct Case {
    Rows in, out;
  } cases[] = {
      {{{21, 0, 8, 12, 14}, {21, 0, 8, 15, 15}}, {{21, 0, 8, 12, 15}}},
      {{{21, 0, 8, 12, 14}, {21, 0, -8, 15, 15}}, {{21, 0, -8, 15, 15}, {21, 0, 8, 12, 14}}},
      {{{21, 0, -3, 12, 12}, {21, 0, -5, 12, 12}}, {{21, 0, -5, 12, 12}}},
      {{{21, 0, 3, 12, 12}, {21, 0, 5, 12, 12}}, {{21, 0, 5, 12, 12}}},
      {{{21, 0, -3, 12, 12}, {21, 0, 5, 12, 12}}, {{21, 0, -3, 12, 12}}},
      {{{22, 1, 0, 12, 12}, {8, 1, 0}}, {{8, 1, 0}}},
      // A range that overlaps another of the same shift joins it.
      {{{20, 2, 4, 10, 13}, {20, 2, 4, 12, 16}}, {{20, 2, 4, 10, 16}}},
      // A gap in the sizes keeps two commands; other points and types stay apart.
      {{{23, 3, 2, 9, 9}, {23, 3, 2, 11, 11}, {23, 1, 2, 10, 10}},
       {{23, 1, 2, 10, 10}, {23, 3, 2, 9, 9}, {23, 3, 2, 11, 11}}},
      // Another kind between them is never passed.
      {{{21, 5, 1, 9, 9}, {4, 0, 1, -1, -1}, {21, 2, 1, 9, 9}},
       {{21, 5, 1, 9, 9}, {4, 0, 1, -1, -1}, {21, 2, 1, 9, 9}}},
      // Sizes split, then merged per size: 12 gets the larger shift.
      {{{21, 0, 2, 10, 13}, {21, 0, 4, 12, 12}}, {{21, 0, 2, 10, 11}, {21, 0, 2, 13, 13}, {21, 0, 4, 12, 12}}},
      // Sizes below 0 and above 255 are left out.
      {{{21, 0, 2, -40, 1}, {21, 0, 2, 250, 900}, {21, 0, 2, -35, -34}}, {{21, 0, 2, 0, 1}, {21, 0, 2, 250, 255}}},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER in;
    for (const auto& row : c.in) {
      std::unique_ptr<TTH_COMMAND> cmd = in.NewCommand(row[0]);
      for (size_t k = 1; k < row.size(); ++k) cmd->p[k - 1] = row[k];
      in.Append(std::move(cmd));
    }
    in.NormalizeDeltas();
    EXPECT_EQ(Commands(in), c.out) << c.in.size() << " " << c.in[0][2];
    in.NormalizeDeltas();
    EXPECT_EQ(Commands(in), c.out) << "twice";
  }
  // ExpandDeltas: one command per size, ranges beyond sizes bounded.
  TTH_INTERPRETER in;
  Add(in, kTthMiddleDeltaH, {1, 3, 10, 12});
  Add(in, kTthFinalDeltaV, {1, -2, 30, 0x7FFFFFFF});
  Add(in, kTthFinalDeltaV, {2, 1, -0x7FFFFFFF - 1, 12});
  in.ExpandDeltas();
  ASSERT_GE(in.Count(), 4);
  EXPECT_EQ(Commands(in)[0], (std::vector<int32>{20, 1, 3, 10, 10}));
  EXPECT_EQ(Commands(in)[2], (std::vector<int32>{20, 1, 3, 12, 12}));
  // 10..12; 30 up to the largest split size 255; 0..12 (no run has a
  // negative size); sizes beyond 255 or a range ending before it begins hold
  // no size at all.
  Add(in, kTthFinalDeltaV, {3, 1, 300, 400});
  Add(in, kTthFinalDeltaV, {3, 1, 12, 11});
  in.ExpandDeltas();
  EXPECT_EQ(in.Count(), 3 + 226 + 13);
  EXPECT_EQ(Commands(in).back(), (std::vector<int32>{23, 2, 1, 12, 12}));
}

TEST(TthStore, StoringAnUnchangedProgramLeavesTheGlyph) {
  FONT f;
  std::unique_ptr<GLYPH> g(Line(4));
  TTH_INTERPRETER in(g.get(), &f);
  Add(in, kTthAlignV, {0, 0});
  Add(in, kTthSingleLinkV, {0, 1, -2, -1});
  Add(in, kTthMiddleDeltaV, {1, 0, 12, 12});  // shift 0: removed on store
  in.StoreProgram(g.get());
  ASSERT_NE(g->ttProgram, nullptr);
  EXPECT_EQ(Commands(in), (Rows{{8, 0, 0}, {4, 0, 1, -2, -1}}));
  const uint8* block = g->ttProgram.get();
  g->ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA* data = g->ttData.get();
  TTH_INTERPRETER again(g.get(), &f);
  again.LoadFromGlyph(g.get());
  again.Execute(12, true);
  again.StoreProgram(g.get());
  EXPECT_EQ(g->ttProgram.get(), block);
  EXPECT_EQ(g->ttData.get(), data);
  // A change drops the compiled data and replaces the block.
  Add(again, kTthAlignV, {2, 1});
  again.StoreProgram(g.get());
  EXPECT_EQ(g->ttData, nullptr);
  TTH_BASIC_INTERPRETER reread;
  reread.LoadFromGlyph(g.get());
  EXPECT_EQ(reread.Count(), 3);
  // An empty list stores no block.
  again.Clear();
  again.StoreProgram(g.get());
  EXPECT_EQ(g->ttProgram, nullptr);
  EXPECT_EQ(g->ttProgramLength, 0);
}

TEST(TthStore, SortByRankThenDependencies) {
  FONT f;
  std::unique_ptr<GLYPH> g(Line(6));
  struct Case {
    const char* name;
    Rows in, out;
    int loops;
  } cases[] = {
      {"rank", {{4, 0, 1, -2, -1}, {1, 0, 0}, {3, 2, 3, -2, -1}, {7, 2, 0}},
       {{7, 2, 0}, {3, 2, 3, -2, -1}, {1, 0, 0}, {4, 0, 1, -2, -1}}, 0},
      {"dependency", {{4, 1, 2, -2, -1}, {4, 0, 1, -2, -1}}, {{4, 0, 1, -2, -1}, {4, 1, 2, -2, -1}}, 0},
      {"final deltas last", {{23, 1, 1, 9, 9}, {22, 1, 1, 9, 9}, {21, 1, 1, 9, 9}, {20, 1, 1, 9, 9}},
       {{20, 1, 1, 9, 9}, {21, 1, 1, 9, 9}, {22, 1, 1, 9, 9}, {23, 1, 1, 9, 9}}, 0},
      // Ranked by point and shift, then the row of point 1 emits its two
      // deltas in the order its sorted insertion gives: the later first.
      {"middle deltas by point and shift", {{21, 3, 2, 9, 9}, {21, 1, 4, 9, 9}, {21, 1, -1, 9, 9}},
       {{21, 1, 4, 9, 9}, {21, 1, -1, 9, 9}, {21, 3, 2, 9, 9}}, 0},
      {"a link's move before its delta", {{20, 1, 1, 9, 9}, {3, 0, 1, -2, -1}},
       {{3, 0, 1, -2, -1}, {20, 1, 1, 9, 9}}, 0},
      {"three-link loop", {{4, 0, 1, -2, -1}, {4, 1, 2, -2, -1}, {4, 2, 0, -2, -1}},
       {{4, 0, 1, -2, -1}, {4, 1, 2, -2, -1}, {4, 2, 0, -2, -1}}, 1},
      {"loop listed from its middle", {{4, 1, 2, -2, -1}, {4, 2, 0, -2, -1}, {4, 0, 1, -2, -1}},
       {{4, 0, 1, -2, -1}, {4, 1, 2, -2, -1}, {4, 2, 0, -2, -1}}, 1},
      {"points outside the list after the sorted ones",
       {{4, 0, 99, -2, -1}, {4, 1, 2, -2, -1}, {4, 0, 1, -2, -1}, {14, -1, 0, 1, -1}},
       {{4, 0, 1, -2, -1}, {4, 1, 2, -2, -1}, {4, 0, 99, -2, -1}, {14, -1, 0, 1, -1}}, 0},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER in(g.get(), &f);
    for (const auto& row : c.in) {
      std::unique_ptr<TTH_COMMAND> cmd = in.NewCommand(row[0]);
      for (size_t k = 1; k < row.size(); ++k) cmd->p[k - 1] = row[k];
      in.Append(std::move(cmd));
    }
    in.SortCommands();
    EXPECT_EQ(Commands(in), c.out) << c.name;
    int loops = 0;
    for (const TTH_PROBLEM& p : in.problems) {
      EXPECT_EQ(p.message, kTthProblemLoop);
      EXPECT_EQ(p.direction, 1);
      EXPECT_GE(p.command, 0);
      EXPECT_LT(p.command, in.Count());
      ++loops;
    }
    EXPECT_EQ(loops, c.loops) << c.name;
    // Reported on the link into point 0, where the walk met the loop.
    if (c.loops) {
      EXPECT_EQ(in.At(in.problems[0].command)->p[1], 0) << c.name;
    }
  }
  TTH_INTERPRETER empty;
  empty.SortCommands();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(TthStore, LongChainOfLinksSorts) {
  FONT f;
  const int n = 20000;
  std::unique_ptr<GLYPH> g(Line(n + 1));
  TTH_INTERPRETER in(g.get(), &f);
  // Listed backwards: link i positions point i + 1 from point i.
  for (int i = n - 1; i >= 0; --i) Add(in, kTthSingleLinkV, {i, i + 1, -2, -1});
  in.SortCommands();
  ASSERT_EQ(in.Count(), n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(in.At(i)->p[0], i);
  EXPECT_TRUE(in.problems.empty());
}

TEST(TthStore, TestProgramReportsConflicts) {
  FONT f;
  std::unique_ptr<GLYPH> g(Line(5));
  struct Problem {
    int32 message, command, direction;
    bool operator==(const Problem& o) const {
      return message == o.message && command == o.command && direction == o.direction;
    }
  };
  struct Case {
    Rows in;
    std::vector<Problem> out;
  } cases[] = {
      {{{8, 0, 0}, {8, 1, 0}, {4, 0, 1, -2, -1}}, {{57645, 1, 0}, {57649, 2, 0}}},
      {{{4, 0, 1, -2, -1}}, {{57646, 0, 0}}},
      {{{7, 0, 0}, {3, 0, 1, -2, -1}, {5, 1, 2, -2}}, {{57649, 1, 1}, {57647, 2, 1}}},
      {{{1, 0, 0}, {2, 0, 0}}, {{57645, 0, 0}, {57645, 1, 0}}},
      // Directions do not meet: an x align and a y link on the same point.
      {{{7, 1, 0}, {8, 0, 0}, {4, 0, 1, -2, -1}}, {}},
      {{{8, 0, 0}, {4, 0, 1, -2, -1}, {14, 2, 0, 1, -1}}, {}},
  };
  for (const Case& c : cases) {
    TTH_INTERPRETER in(g.get(), &f);
    for (const auto& row : c.in) {
      std::unique_ptr<TTH_COMMAND> cmd = in.NewCommand(row[0]);
      for (size_t k = 1; k < row.size(); ++k) cmd->p[k - 1] = row[k];
      in.Append(std::move(cmd));
    }
    EXPECT_EQ(in.TestProgram(), !c.out.empty());
    std::vector<Problem> got;
    for (const TTH_PROBLEM& p : in.problems) got.push_back({p.message, p.command, p.direction});
    EXPECT_TRUE(got == c.out) << c.in.size() << " commands, " << got.size() << " problems";
  }
}

TEST(TthStore, SortedProgramSurvivesByteIdentical) {
  FONT f;
  SetZones(f, {{-20, 0}, {480, 500}});
  AddHStem(f, Stem(60));
  std::unique_ptr<GLYPH> g(Line(6));
  TTH_INTERPRETER in(g.get(), &f);
  Add(in, kTthAlignH, {0, 0});
  Add(in, kTthSingleLinkH, {0, 1, -2, 0});
  Add(in, kTthInterpolateH, {2, 0, 1, -1});
  Add(in, kTthAlignBottom, {0, 0});
  Add(in, kTthSingleLinkV, {0, 3, 0, 1});
  Add(in, kTthAlignTop, {4, 0});
  Add(in, kTthMiddleDeltaV, {3, 2, 10, 14});
  Add(in, kTthFinalDeltaH, {5, -1, 12, 12});
  in.StoreProgram(g.get());
  const std::vector<uint8> stored(g->ttProgram.get(), g->ttProgram.get() + g->ttProgramLength);
  TTH_INTERPRETER again(g.get(), &f);
  again.LoadFromGlyph(g.get());
  EXPECT_EQ(Bytes(again), stored);
  for (int size : {9, 12, 16, 40}) again.Execute(size, true);
  again.SortCommands();
  EXPECT_EQ(Bytes(again), stored);
  const uint8* block = g->ttProgram.get();
  again.StoreProgram(g.get());
  EXPECT_EQ(g->ttProgram.get(), block);
}

TEST(TthStore, NativeFileKeepsStoredPrograms) {
  FONT f;
  SetZones(f, {{-20, 0}, {480, 500}});
  AddVStem(f, Stem(80));
  std::vector<std::vector<uint8>> programs;
  for (int k = 0; k < 3; ++k) {
    GLYPH* g = Line(5 + k);
    g->SetGlyphName(("g" + std::to_string(k)).c_str());
    TTH_INTERPRETER in(g, &f);
    Add(in, kTthAlignH, {0, 0});
    Add(in, kTthSingleLinkH, {0, 1 + k, 0, -1});
    Add(in, kTthAlignTop, {2, 0});
    Add(in, kTthInterpolateV, {3, 0, 2, -1});
    Add(in, kTthFinalDeltaV, {1, 3 - k, 9, 11 + k});
    if (k == 2) in.Clear();
    in.StoreProgram(g);
    programs.push_back(std::vector<uint8>(g->ttProgram.get(), g->ttProgram.get() + g->ttProgramLength));
    fonttest::Put(f, g);
  }
  const std::string path = std::string(KORVANE_BUILD_DIR) + "/tth_native_" + std::to_string(getpid()) + ".qgf";
  {
    SAVESTREAM out(path.c_str());
    ASSERT_EQ(out.WriteFont(&f, nullptr), 1);
    ASSERT_EQ(out.Close(), 1);
  }
  std::unique_ptr<FONT> back;
  {
    OPENSTREAM in(path.c_str());
    ASSERT_EQ(in.ReadFont(&back, nullptr, 0), 1);
  }
  std::remove(path.c_str());
  ASSERT_EQ(back->GlyphCount(), 3);
  for (int k = 0; k < 3; ++k) {
    const GLYPH* g = back->GetGlyph(k);
    EXPECT_EQ(std::vector<uint8>(g->ttProgram.get(), g->ttProgram.get() + g->ttProgramLength), programs[size_t(k)]) << k;
  }
  EXPECT_TRUE(programs[2].empty());
}

}  // namespace
