// Putting a separate drawing into one master of a glyph: one master, a
// rearranged drawing, line and curve conversions, and a drawing that cannot
// be paired ending as the mask.
#include "outline/masters.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/options.h"

namespace {

struct ScopedOptions {
  OPTIONS options;
  OPTIONS* old = g_options;
  explicit ScopedOptions(bool maskMetrics) {
    options.MaskMetrics = maskMetrics ? 1 : 0;
    g_options = &options;
  }
  ~ScopedOptions() { g_options = old; }
};

// A node of the given type whose points are given per master (each point
// list holds the node's points: end, then controls).
void Node(CONTOUR& c, uint16 type, const std::vector<std::vector<SPOINT>>& perMaster) {
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = type;
  for (int m = 0; m < c.masters; ++m)
    for (int j = 0; j < n->PointCount(); ++j) n->Point(j, m, c.masters) = perMaster[size_t(m)][size_t(j)];
  c.AppendNodeRecord(n);
}

// A square of one master from (x, y), size s, starting at corner `start`.
void Square(CONTOUR& c, int x, int y, int s, int start = 0) {
  const SPOINT corners[4] = {{int16(x), int16(y)}, {int16(x), int16(y + s)}, {int16(x + s), int16(y + s)},
                             {int16(x + s), int16(y)}};
  for (int i = 0; i < 4; ++i) Node(c, i == 0 ? nMOVE : nLINE, {{corners[(start + i) % 4]}});
}

int32 Width(int x) { return int32(uint16(int16(x))); }

SPOINT P(const CONTOUR& c, int node, int point, int m) { return c.GetNode(node)->Point(point, m, c.masters); }

TEST(SetMasterOutline, OneMasterCopiesAndSetsTheAdvanceOnlyWithMaskMetrics) {
  for (bool maskMetrics : {false, true}) {
    ScopedOptions options(maskMetrics);
    GLYPH g(1);
    Square(g, 0, 0, 100);
    g.metrics[0].x = 500;
    CONTOUR drawing(1);
    Square(drawing, 10, 10, 50);
    Square(drawing, 200, 0, 20);
    EXPECT_EQ(SetMasterOutline(&g, &drawing, Width(620), 0, 0), GLYPH::kMasterWritten);
    EXPECT_TRUE(g.IsEqual(&drawing, 0, 0));
    EXPECT_EQ(g.metrics[0].x, maskMetrics ? 620 : 500);
  }
}

TEST(SetMasterOutline, ARearrangedDrawingLandsWithoutPathMatching) {
  ScopedOptions options(false);
  GLYPH g(2);
  // Two squares, master 1 a little wider.
  for (int k = 0; k < 2; ++k) {
    const int x = k * 300;
    const std::vector<std::vector<SPOINT>> pts[4] = {
        {{{int16(x), 0}}, {{int16(x), 0}}},
        {{{int16(x), 200}}, {{int16(x), 200}}},
        {{{int16(x + 200), 200}}, {{int16(x + 220), 200}}},
        {{{int16(x + 200), 0}}, {{int16(x + 220), 0}}}};
    for (int i = 0; i < 4; ++i) Node(g, i == 0 ? nMOVE : nLINE, pts[i]);
  }
  // The drawing: the right square first, both starting at another corner.
  CONTOUR drawing(1);
  Square(drawing, 310, 10, 230, 2);
  Square(drawing, 10, 10, 230, 1);
  ASSERT_EQ(SetMasterOutline(&g, &drawing, Width(700), 1, GLYPH::kMasterRearrange),
            GLYPH::kMasterWritten);
  ASSERT_EQ(g.count, 8);
  // The glyph follows the drawing's order and starts; master 1 is the drawing.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(P(g, i, 0, 1).x, P(drawing, i, 0, 0).x) << i;
    EXPECT_EQ(P(g, i, 0, 1).y, P(drawing, i, 0, 0).y) << i;
  }
  // Master 0 kept its own squares, now in the drawing's order.
  EXPECT_EQ(P(g, 0, 0, 0).x, 500);
  EXPECT_EQ(P(g, 0, 0, 0).y, 200);
  EXPECT_EQ(P(g, 4, 0, 0).x, 0);
  EXPECT_EQ(P(g, 4, 0, 0).y, 200);
}

TEST(SetMasterOutline, LinesAndCurvesAreConvertedWhereTheyDiffer) {
  ScopedOptions options(false);
  GLYPH g(2);
  Node(g, nMOVE, {{{0, 0}}, {{0, 0}}});
  Node(g, nCURVE, {{{0, 300}, {0, 100}, {0, 200}}, {{0, 400}, {0, 100}, {0, 300}}});
  Node(g, nLINE, {{{300, 300}}, {{400, 400}}});
  CONTOUR drawing(1);
  Node(drawing, nMOVE, {{{0, 0}}});
  Node(drawing, nLINE, {{{0, 301}}});  // a line where the glyph has a curve
  Node(drawing, nCURVE, {{{300, 300}, {100, 400}, {200, 400}}});  // a curve where it has a line
  ASSERT_EQ(SetMasterOutline(&g, &drawing, Width(0), 1, GLYPH::kMasterOnlyCompatible),
            GLYPH::kMasterWritten);
  // The curve keeps its type; its controls lie at 0.3333 and 0.6666 of the
  // line: 301 * 0.3333 = 100.32, 301 * 0.6666 = 200.65.
  EXPECT_EQ(g.GetNode(1)->Type(), nCURVE);
  EXPECT_EQ(P(g, 1, 0, 1).y, 301);
  EXPECT_EQ(P(g, 1, 1, 1).y, 100);
  EXPECT_EQ(P(g, 1, 2, 1).y, 201);
  // The line becomes a curve in every master; master 1 takes the drawing's,
  // master 0 gets controls on its own line at the drawing's leg ratios
  // (legs of 140.7, 100 and 141.4 of 382.1 along 300 units).
  ASSERT_EQ(g.GetNode(2)->Type(), nCURVE);
  EXPECT_EQ(P(g, 2, 1, 1).x, 100);
  EXPECT_EQ(P(g, 2, 2, 1).x, 200);
  EXPECT_EQ(P(g, 2, 1, 0).x, 110);
  EXPECT_EQ(P(g, 2, 1, 0).y, 300);
  EXPECT_EQ(P(g, 2, 2, 0).x, 189);
  EXPECT_EQ(P(g, 2, 0, 0).x, 300);
}

TEST(SetMasterOutline, ADrawingOfAnotherContourCountBecomesTheMask) {
  ScopedOptions options(true);
  GLYPH g(2);
  Node(g, nMOVE, {{{0, 0}}, {{0, 0}}});
  Node(g, nLINE, {{{0, 100}}, {{0, 120}}});
  Node(g, nLINE, {{{100, 100}}, {{120, 120}}});
  g.metrics[1].x = 400;
  GLYPH before(2);
  before.Assign(g);
  CONTOUR drawing(1);
  Square(drawing, 0, 0, 100);
  Square(drawing, 200, 0, 100);
  EXPECT_EQ(SetMasterOutline(&g, &drawing, Width(650), 1, 0), GLYPH::kMasterToMask);
  EXPECT_TRUE(g.IsEqual(&before, -1, -1));
  ASSERT_TRUE(g.mask);
  EXPECT_EQ(g.mask->masters, 2);
  EXPECT_TRUE(g.mask->IsEqual(&drawing, 1, 0));
  EXPECT_EQ(g.metrics[1].x, 650);
  EXPECT_EQ(g.maskMetrics[0].x, 650);
}

}  // namespace
