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

namespace {

std::vector<std::string> Round(std::vector<IPOINT> pts, int width, int caps, int polygon = 1) {
  ROUND_BRUSH b;
  b.caps = caps;
  b.polygon = polygon;
  Recorder r;
  if (!pts.empty()) b.Begin(pts[0], width);
  for (size_t i = 1; i < pts.size(); ++i) b.AddPoint(pts[i], width);
  const int res = b.Finish(&r);
  if (res == 0) EXPECT_TRUE(r.ev.empty());
  return r.ev;
}

TEST(RoundBrush, ClicksTurnsAndClosePoints) {
  // A click is a circle only with both caps round.
  EXPECT_EQ(Round({{100, 100}}, 20, 3),
            (std::vector<std::string>{"M 120 100 0", "C 120 100 120 128 80 128 80 100",
                                      "C 80 100 80 72 120 72 120 100", "E"}));
  EXPECT_TRUE(Round({{100, 100}}, 20, 1).empty());
  EXPECT_TRUE(Round({}, 20, 3).empty());
  // Two points with flat caps: a rectangle.
  EXPECT_EQ(Round({{0, 0}, {100, 0}}, 20, 0),
            (std::vector<std::string>{"M 0 -20 0", "L 100 -20", "L 100 20", "L 0 20", "E"}));
  // A left turn of 90 degrees: a round arc on the outer (right) side from
  // the end of the first offset to the start of the second.
  const std::vector<std::string> turn = Round({{0, 0}, {300, 0}, {300, 300}}, 20, 3);
  bool arc = false;
  for (const std::string& e : turn) arc = arc || (e.rfind("C 300 -20 ", 0) == 0 && e.find(" 320 0") != std::string::npos);
  EXPECT_TRUE(arc);
  // A point closer than 3 units changes nothing on the side being walked,
  // unless it is the last. (The way back starts from the near point and
  // passes over the one before it instead.)
  const std::vector<std::string> near = Round({{0, 0}, {300, 0}, {301, 1}, {300, 300}}, 20, 3);
  ASSERT_GE(near.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(near.begin(), near.begin() + 5),
            std::vector<std::string>(turn.begin(), turn.begin() + 5));
  EXPECT_NE(Round({{0, 0}, {300, 0}, {300, 300}, {301, 301}}, 20, 3), turn);
  // Smoothed (curves): still one closed contour around the path.
  const std::vector<std::string> smooth =
      Round({{0, 0}, {100, 10}, {200, 40}, {300, 90}, {400, 160}}, 20, 3, 0);
  ASSERT_FALSE(smooth.empty());
  EXPECT_EQ(smooth.front().substr(0, 1), "M");
  EXPECT_EQ(smooth.back(), "E");
}

TEST(RoundBrush, WidthAtDistance) {
  const std::vector<std::pair<int, int>> t{{0, 10}, {100, 20}, {300, 40}};
  for (auto [d, want] : std::vector<std::pair<int, int>>{{-5, 10}, {0, 10}, {50, 15}, {200, 30}, {300, 40}, {900, 40}})
    EXPECT_EQ(ROUND_BRUSH::WidthAtDistance(t, d), want) << d;
}

}  // namespace
