// The flat brush: two points make a quadrilateral; a stroke along and back
// across its nib makes one contour per run between direction changes.
#include "outline/brush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/outline/outline_build.h"

using namespace testing_outline;

namespace {

int Count(const std::vector<std::string>& ev, char k) {
  int n = 0;
  for (const std::string& e : ev) n += e[0] == k;
  return n;
}

TEST(FlatBrush, TwoPointsAndRuns) {
  {
    FLAT_BRUSH b;
    b.nib = DPOINT(1, 0);
    Recorder r;
    EXPECT_EQ(b.Finish(&r), 0);
    b.Begin(IPOINT(0, 0), 10);
    EXPECT_EQ(b.Finish(&r), 0);
    EXPECT_TRUE(r.ev.empty());
    EXPECT_EQ(b.AddPoint(IPOINT(0, 100), 20), 2);
    EXPECT_EQ(b.measures[1].first, 100);
    EXPECT_EQ(b.Finish(&r), 1);
    EXPECT_EQ(r.ev, (std::vector<std::string>{"M -10 0 0", "L -20 100", "L 20 100", "L 10 0", "E"}));
  }
  for (int polygon : {1, 0}) {
    FLAT_BRUSH b;
    b.nib = DPOINT(1, 0);
    b.polygon = polygon;
    b.Begin(IPOINT(0, 0), 10);
    // Up across the nib, then back down: two runs.
    for (int y : {50, 100, 150, 200, 150, 100, 50}) b.AddPoint(IPOINT(y > 160 ? 5 : 0, y), 10);
    Recorder r;
    EXPECT_EQ(b.Finish(&r), 1);
    EXPECT_EQ(Count(r.ev, 'M'), 2) << polygon;
    EXPECT_EQ(Count(r.ev, 'E'), 2) << polygon;
    EXPECT_EQ(r.ev.front(), "M 10 0 0") << polygon;
  }
}

}  // namespace
