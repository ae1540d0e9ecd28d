// The tracing plug-in through its binding: exact outlines of small
// pictures, the search for the library and the mapping to font units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/tracer.h"
#include "model/contour.h"
#include "model/image.h"
#include "platform/profile.h"

namespace {

using Path = std::vector<std::vector<double>>;  // type, then points

// A picture from rows of text: '#' is ink.
std::unique_ptr<IMAGE> Picture(const std::vector<std::string>& rows) {
  auto image = std::make_unique<IMAGE>();
  // The first row sets the width, so there must be at least one row, and no later row may be
  // longer.
  image->Create(int(rows.front().size()), int(rows.size()));
  // A set bit is paper and a clear bit is ink, so the picture starts all set and the loop clears
  // the ink.
  image->Fill(true);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') image->SetBit(int(x), int(y), false);
  return image;
}

// Flattens each traced node to its type (0 move, 1 line, 2 curve) and its coordinates, so outlines
// compare as plain vectors. The tracer must already be bound. A blank picture also returns 1, with
// no nodes.
Path Trace(const IMAGE* image, int curveMode) {
  TRACEREQUEST request;
  request.image = image;
  request.curveMode = curveMode;
  std::vector<TRACEDNODE> nodes;
  EXPECT_EQ(RunTracer(&request, &nodes), 1);
  Path out;
  for (const TRACEDNODE& n : nodes) {
    std::vector<double> row{double(n.type)};
    for (int j = 0; j < 2 * n.points; ++j) row.push_back(n.xy[j]);
    out.push_back(row);
  }
  return out;
}

class Tracer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The path has to be in the profile before BindTracer looks for the library beside that
    // program. The binding then serves all tests of this suite.
    Profile::Instance().WriteString("Options", "TracePath", KORVANE_BUILD_DIR "/korvane46");
    ASSERT_EQ(BindTracer(), 1);
  }
};

}  // namespace

// In the square, ink fills columns 1 to 2 and rows 1 to 2 of four, so x runs from 1 to 3 and y
// from 4 - 3 = 1 to 4 - 1 = 3. The side back to the starting point is not listed.
TEST_F(Tracer, PolygonsComeOutAsTheirVertices) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Path expected;
  } cases[] = {
      // Picture rows count from the top, the outline's y from the bottom;
      // outer contours run counter-clockwise, holes clockwise.
      {"a square",
       {"....", ".##.", ".##.", "...."},
       {{0, 3, 3}, {1, 1, 3}, {1, 1, 1}, {1, 3, 1}}},
      {"a 1 x 1 picture", {"#"}, {{0, 1, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}}},
      {"a frame with its hole",
       {"#####", "#...#", "#...#", "#####"},
       {{0, 5, 4}, {1, 0, 4}, {1, 0, 0}, {1, 5, 0}, {0, 1, 3}, {1, 4, 3}, {1, 4, 1}, {1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = Picture(c.rows);
    EXPECT_EQ(Trace(image.get(), kTraceLines), c.expected);
  }
}

TEST_F(Tracer, CurvesAreTracedWhenAsked) {
  auto disc = Picture({"..####..", ".######.", "########", "########", "########", "########",
                       ".######.", "..####.."});
  const Path lines = Trace(disc.get(), kTraceLines);
  const Path curves = Trace(disc.get(), kTraceLinesAndCurves);
  // Type 2 is a curve, so the lines mode must stay at 0 and 1.
  for (const auto& n : lines) EXPECT_LE(n[0], 1);
  bool anyCurve = false;
  for (const auto& n : curves) anyCurve |= n[0] == 2;
  EXPECT_TRUE(anyCurve);
}

TEST_F(Tracer, BlankAndBrokenPicturesTraceNothing) {
  auto blank = Picture({"...", "..."});
  EXPECT_TRUE(Trace(blank.get(), kTraceLines).empty());
  IMAGE none;
  TRACEREQUEST request;
  request.image = &none;
  std::vector<TRACEDNODE> nodes;
  // An image that was never created is a failure, unlike the blank one, which succeeds with an
  // empty outline.
  EXPECT_EQ(RunTracer(&request, &nodes), 0);
}

TEST(TracerBinding, TheLibraryIsLookedForBesideTheNamedProgram) {
  // What follows the last slash is replaced by the library's name.
  EXPECT_EQ(TracerPath("/home/u/trace/bin/tracer", "/home/u/korvane"), "/home/u/trace/bin/korvanetrace.so");
  // A folder without a closing slash: its parent.
  EXPECT_EQ(TracerPath("/home/u/trace/bin", "/home/u/korvane"), "/home/u/trace/korvanetrace.so");
  // Without a program the second argument is used, whole, as the folder.
  EXPECT_EQ(TracerPath("", "/home/u/korvane"), "/home/u/korvane/korvanetrace.so");
  EXPECT_EQ(TracerPath("", ""), "");
  Profile::Instance().WriteString("Options", "TracePath", "/nonexistent/tracer");
  EXPECT_EQ(BindTracer(), 0);
  // A failed bind leaves no tracer bound, so a later test that traces would have to set the path
  // and bind again.
  EXPECT_EQ(BoundTracer(), nullptr);
}

// Needs no library, as the nodes are made by hand.
TEST(TracerMapping, PixelsBecomeFontUnitsAndClosingLinesGo) {
  std::vector<TRACEDNODE> traced;
  auto add = [&traced](int type, std::vector<double> xy) {
    TRACEDNODE n;
    n.type = type;
    n.points = int(xy.size() / 2);
    for (size_t j = 0; j < xy.size(); ++j) n.xy[j] = xy[j];
    traced.push_back(n);
  };
  add(0, {0, 0});
  add(1, {2, 0});
  add(1, {2, 1.5});
  add(1, {0, 0});  // closes at the start: dropped
  add(0, {1, 1});
  add(2, {1, 2, 2, 2, 2, 1});
  add(1, {1.5, 1});  // ends elsewhere: kept
  // Two masters; the traced outline goes into both alike, as the loop below checks.
  CONTOUR out(2);
  // Scales are 10 across and 20 up, then the origin moves by (100, -10): pixel (2, 1.5) becomes
  // (20 + 100, 30 - 10) = (120, 20). Seven nodes go in and six come out.
  MapTracedOutline(traced, &out, 10, 20, 100, -10);
  ASSERT_EQ(out.count, 6);
  std::vector<std::vector<int>> got;
  for (int i = 0; i < out.count; ++i) {
    const NODE* n = out.GetNode(i);
    std::vector<int> row{n->Type()};
    for (int j = 0; j < n->PointCount(); ++j) {
      EXPECT_EQ(n->Point(j, 0, 2).x, n->Point(j, 1, 2).x);
      EXPECT_EQ(n->Point(j, 0, 2).y, n->Point(j, 1, 2).y);
      row.push_back(n->Point(j, 0, 2).x);
      row.push_back(n->Point(j, 0, 2).y);
    }
    got.push_back(row);
  }
  EXPECT_EQ(got, (std::vector<std::vector<int>>{{nMOVE, 100, -10},
                                                {nLINE, 120, -10},
                                                {nLINE, 120, 20},
                                                {nMOVE, 110, 10},
                                                {nCURVE, 120, 10, 110, 30, 120, 30},  // end first, then the controls
                                                {nLINE, 115, 10}}));
}
