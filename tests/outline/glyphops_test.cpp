// Glyph-level curve conversions and the clean-up commands.
#include <gtest/gtest.h>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/cleanup.h"
#include "outline/curveconv.h"
#include "tests/outline/outline_build.h"

using namespace testing_outline;

TEST(GlyphConversion, WholeGlyphBothWays) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 500, 0);
  Curve(g, 500, 276, 276, 500, 0, 500);
  EXPECT_TRUE(HasCurveNodes(&g));
  EXPECT_EQ(ToTrueTypeCurves(&g), 0);
  EXPECT_FALSE(HasCurveNodes(&g));
  EXPECT_TRUE(HasOffCurveNodes(&g));
  EXPECT_EQ(Nodes(g).front(), "0011 0 0");
  EXPECT_EQ(Nodes(g)[1], "0001 500 0");
  EXPECT_EQ(ToType1Curves(&g), 0);
  EXPECT_FALSE(HasOffCurveNodes(&g));
  EXPECT_TRUE(HasCurveNodes(&g));
  EXPECT_EQ(Nodes(g)[1], "0001 500 0");
  EXPECT_EQ(Nodes(g).back().substr(0, 15), "0023 0 500 500 ") << Nodes(g).back();
}

TEST(GlyphConversion, LinksFollowTheConvertedNodes) {
  // A vertical-stem link between the two line nodes at x = 100 and x = 200
  // survives the conversion even though the node indexes change.
  GLYPH g(1);
  Move(g, 100, 0);
  Curve(g, 100, -50, 200, -50, 200, 0);  // node 1
  Line(g, 200, 700);                    // node 2
  Curve(g, 200, 750, 100, 750, 100, 700);  // node 3
  g.hints = std::make_unique<GLYPHHINTS>(1);
  HLINK link;
  link.node1 = 0;
  link.node2 = 2;
  g.hints->vLinks = std::make_unique<EXARRAY<HLINK>>();
  g.hints->vLinks->Append(&link, 1);
  ASSERT_EQ(ToTrueTypeCurves(&g), 0);
  ASSERT_NE(g.hints->vLinks, nullptr);
  ASSERT_EQ(g.hints->vLinks->count, 1);
  const HLINK& l = g.hints->vLinks->items[0];
  EXPECT_EQ(g.GetNode(l.node1)->Point(0, 0, 1).x, 100);
  EXPECT_EQ(g.GetNode(l.node2)->Point(0, 0, 1).x, 200);
}

TEST(GlyphConversion, SingleCurveAndSingleRun) {
  VIEWXFORM view;
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 500, 0);
  Curve(g, 500, 276, 276, 500, 0, 500);
  EXPECT_EQ(CurveToSplines(&g, &view, 1), 0);  // a line node
  EXPECT_EQ(CurveToSplines(&g, &view, 0), 0);  // no predecessor
  EXPECT_EQ(CurveToSplines(&g, &view, 2), 1);
  EXPECT_FALSE(HasCurveNodes(&g));
  EXPECT_EQ(Nodes(g).back(), "0001 0 500");
  const int offs = g.count - 3;
  EXPECT_GE(offs, 1);
  EXPECT_EQ(SplineRunToCurves(&g, &view, 1), 0);  // not an off-curve node
  EXPECT_EQ(SplineRunToCurves(&g, &view, 2), 1);
  EXPECT_FALSE(HasOffCurveNodes(&g));
  EXPECT_EQ(Nodes(g).back().substr(0, 10), "0023 0 500");
  // A run that closes the contour at its start keeps the move node.
  GLYPH r(1);
  Move(r, 0, 0);
  Line(r, 500, 0);
  Off(r, 500, 500);
  Off(r, 0, 500);
  EXPECT_EQ(SplineRunToCurves(&r, &view, 3), 1);
  EXPECT_EQ(Nodes(r)[0], "0011 0 0");
  EXPECT_EQ(Nodes(r).back().substr(0, 8), "0023 0 0");
}

TEST(GlyphConversion, SeveralMastersStayCompatible) {
  GLYPH g(2);
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nMOVE;
  n->Point(0, 0, 2) = SPOINT(0, 0), n->Point(0, 1, 2) = SPOINT(0, 0);
  g.AppendNodeRecord(n);
  // Master 0 a gentle arc, master 1 an S-curve that needs more pieces.
  n->header = nCURVE;
  n->Point(0, 0, 2) = SPOINT(600, 0), n->Point(1, 0, 2) = SPOINT(200, 400), n->Point(2, 0, 2) = SPOINT(400, 400);
  n->Point(0, 1, 2) = SPOINT(600, 0), n->Point(1, 1, 2) = SPOINT(0, 400), n->Point(2, 1, 2) = SPOINT(600, -400);
  g.AppendNodeRecord(n);
  ASSERT_EQ(ToTrueTypeCurves(&g), 0);
  EXPECT_GT(g.count, 3);
  // Master 1 is not master 0 copied: its first control leaves upwards on
  // the left.
  EXPECT_EQ(g.GetNode(1)->Point(0, 1, 2).x, 0);
  EXPECT_NE(g.GetNode(1)->Point(0, 0, 2).x, 0);
  ASSERT_EQ(ToType1Curves(&g), 0);
  EXPECT_FALSE(HasOffCurveNodes(&g));
  EXPECT_EQ(g.GetNode(g.count - 1)->Point(0, 1, 2).x, 600);
}

TEST(CleanUp, RetractHandlesAndDuplicate) {
  VIEWXFORM view;
  view.master = -1;
  GLYPH g(1);
  Move(g, 0, 0);
  Curve(g, 0, 50, 50, 100, 100, 100);  // node 1
  Curve(g, 150, 100, 200, 50, 200, 0);  // node 2
  EXPECT_EQ(RetractHandles(&g, &view, 1, CONTOUR::kRetractIn, false), 1);
  EXPECT_EQ(Nodes(g)[1], "0023 100 100 0 50 100 100");
  EXPECT_EQ(RetractHandles(&g, &view, 1, CONTOUR::kRetractOut, false), 1);
  EXPECT_EQ(Nodes(g)[2], "0023 200 0 100 100 200 50");
  // Nothing left to move.
  EXPECT_EQ(RetractHandles(&g, &view, 1, CONTOUR::kRetractIn | CONTOUR::kRetractOut, false), 0);
  // Retracted on both ends, a curve with handles on its chord becomes a line.
  GLYPH f(1);
  Move(f, 0, 0, true);
  Curve(f, 0, 0, 100, 0, 100, 0);
  EXPECT_EQ(RetractHandles(&f, &view, 0, CONTOUR::kRetractOut, true), 0);
  Curve(f, 150, 0, 200, 0, 200, 0);
  EXPECT_EQ(RetractHandles(&f, &view, 1, CONTOUR::kRetractOut, true), 1);
  EXPECT_EQ(Nodes(f)[2], "0001 200 0");
  // The last node of a closed contour whose move lies elsewhere has no
  // outgoing segment.
  GLYPH c(1);
  Move(c, 0, 0);
  Line(c, 100, 0);
  Curve(c, 150, 50, 50, 150, 0, 100);
  EXPECT_EQ(RetractHandles(&c, &view, 2, CONTOUR::kRetractOut, false), 0);
  DuplicateNode(&g, &view, 1);
  EXPECT_EQ(Nodes(g)[2], "0001 100 100");
  EXPECT_EQ(g.count, 4);
}

TEST(CleanUp, FitBackgroundImageOnEmptyGlyph) {
  GLYPH g(1);
  // 100 x 300 pixels; ink rows 50..249 (200 rows) and columns 10..89.
  g.image.Create(100, 300);
  g.image.Fill(true);
  for (int y = 50; y < 250; ++y) g.image.FillSpan(10, y, 89, false);
  FitBackgroundImage(&g, 0, nullptr, 1000);
  // Scale 0.7 * 1000 / 200 = 3.5; the ink's lower left lands on (0, 0).
  EXPECT_EQ(g.imageRect.xmin, -35);   // -(10 * 3.5)
  EXPECT_EQ(g.imageRect.ymin, -175);  // -((300 - 1 - 249) * 3.5)
  EXPECT_EQ(g.imageRect.xmax, -35 + 346);  // rnd(99 * 3.5) = 346 (346.5 rounds down)
  EXPECT_EQ(g.imageRect.ymax, -175 + 1046);
}

TEST(CleanUp, SnapToGridAndHints) {
  VIEWXFORM view;
  view.master = 0;
  view.flags = VIEWXFORM::kShowGrid | VIEWXFORM::kShowHints;
  view.gridX = view.gridY = 100;
  GLYPH g(1);
  Move(g, 104, 3);    // 4 from the grid in x: stays; 3 in y: snaps
  Line(g, 297, 500);  // 3 in x: snaps
  Line(g, 700, 152);  // between the hint's edges 150 and 154 (both within 3)
  g.hints = std::make_unique<GLYPHHINTS>(1);
  const SHINT h = {150, 4};
  g.hints->hHints->Append(&h, 1);
  SnapToGuides(&g, &view, 3, 8 | 1);
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 104 0", "0001 300 500", "0001 700 154"}));
  EXPECT_EQ(g.drag, nullptr);
  // Without the grid shown nothing snaps to it.
  GLYPH k(1);
  Move(k, 98, 98);
  view.flags = 0;
  SnapToGuides(&k, &view, 3, 8);
  EXPECT_EQ(Nodes(k)[0], "0011 98 98");
}

TEST(CleanUp, MakeRightAngle) {
  VIEWXFORM view;
  view.master = 0;
  // A square corner: nothing to do.
  GLYPH sq(1);
  Move(sq, 0, 0);
  Line(sq, 100, 0), Line(sq, 100, 100), Line(sq, 0, 100);
  EXPECT_EQ(MakeRightAngle(&sq, &view, 1, true), 0);
  // Bent by about 5 degrees: nearly straight, nothing either.
  GLYPH flat(1);
  Move(flat, 0, 0, true);
  Line(flat, 100, 0), Line(flat, 200, 9);
  EXPECT_EQ(MakeRightAngle(&flat, &view, 1, true), 0);
  // A 45 degree turn: the next node goes to 90 degrees at its old distance.
  GLYPH g(1);
  Move(g, 0, 0, true);
  Line(g, 100, 0), Line(g, 200, 100), Line(g, 300, 100);
  EXPECT_EQ(MakeRightAngle(&g, &view, 1, false), 1);
  EXPECT_EQ(Nodes(g)[2], "0001 200 100");  // not applied
  EXPECT_EQ(MakeRightAngle(&g, &view, 1, true), 1);
  EXPECT_EQ(Nodes(g)[2], "0001 100 141");  // L = 141.42 straight up
  EXPECT_EQ(MakeRightAngle(&g, &view, 1, true), 0);
}
