#include "hinting/ttsorter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Recorder : public CTTInstructionSorter {
 public:
  using CTTInstructionSorter::CTTInstructionSorter;
  std::vector<int> emitted, cycles;
  void OnEmit(const INSTRUCTION& in) override { emitted.push_back(in.command); }
  void OnCycle(int row) override { cycles.push_back(row); }
};

TEST(TtSorter, TwoMovesInALoop) {
  Recorder s(2);
  s.AddMove(10, 0, 1);  // A (row 0) from B
  s.AddMove(11, 1, 0);  // B (row 1) from A
  s.Run();
  EXPECT_EQ(s.cycles, std::vector<int>{0});
  EXPECT_EQ(s.emitted, (std::vector<int>{11, 10}));
}

TEST(TtSorter, RowsDeltasAndSelfReferences) {
  struct Case {
    const char* name;
    void (*build)(Recorder&);
    std::vector<int> emitted;
  } cases[] = {
      {"a lone delta", [](Recorder& s) { s.AddDelta(1, 2); }, {1}},
      {"move before delta", [](Recorder& s) { s.AddDelta(1, 2); s.AddMove(2, 2, 3); }, {2, 1}},
      {"self reference", [](Recorder& s) { s.AddMove(5, 2, 2); }, {5}},
      {"reference first", [](Recorder& s) { s.AddMove(1, 0, 3); s.AddMove(2, 3, 4); }, {2, 1}},
      {"interpolation after both references",
       [](Recorder& s) { s.AddInterpolation(1, 0, 2, 3); s.AddMove(2, 3, 4); s.AddMove(3, 2, 4); },
       {3, 2, 1}},
      // Equal kinds in a row keep the order the binary insertion gives.
      {"insertion order",
       [](Recorder& s) { s.AddMove(0, 0, -1); s.AddMove(1, 0, -1); s.AddMove(2, 0, -1); s.AddMove(3, 0, -1); },
       {2, 3, 1, 0}},
      {"rows outside", [](Recorder& s) { s.AddMove(1, 9, 0); s.AddDelta(2, -1); s.AddMove(3, 0, 9); }, {3}},
  };
  for (const Case& c : cases) {
    Recorder s(5);
    c.build(s);
    s.Run();
    EXPECT_EQ(s.emitted, c.emitted) << c.name;
    EXPECT_TRUE(s.cycles.empty()) << c.name;
  }
  Recorder none(0);
  none.AddMove(1, 0, 0);
  none.Run();
  EXPECT_TRUE(none.emitted.empty());
  EXPECT_EQ(none.Instructions().count, 0);
}

TEST(TtSorter, LongChainWithoutDeepRecursion) {
  const int n = 20000;
  Recorder s(n + 1);
  for (int i = 0; i < n; ++i) s.AddMove(i, i, i + 1);  // row i depends on row i + 1
  s.Run();
  ASSERT_EQ(s.emitted.size(), size_t(n));
  for (int i = 0; i < n; ++i) ASSERT_EQ(s.emitted[size_t(i)], n - 1 - i);
  EXPECT_TRUE(s.cycles.empty());
  // Closed into a ring: one loop report.
  Recorder ring(n);
  for (int i = 0; i < n; ++i) ring.AddMove(i, i, (i + 1) % n);
  ring.Run();
  EXPECT_EQ(ring.cycles, std::vector<int>{0});
  EXPECT_EQ(ring.emitted.size(), size_t(n));
}

}  // namespace
