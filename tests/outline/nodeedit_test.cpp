// Node and segment edits: segment to curve, rounding a curve, connection
// bits, making a node smooth, pulling handles, segment selection, Align
// Points and snapping nodes to a moved guide.
#include "outline/nodeedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/dragstate.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"

using namespace testing_outline;

namespace {

// A closed square of lines: (0,0) (100,0) (100,100) (0,100).
void Square(CONTOUR& c) {
  Move(c, 0, 0);
  Line(c, 100, 0);
  Line(c, 100, 100);
  Line(c, 0, 100);
}

}  // namespace

// ---------------------------------------------------------------------------
// NodeToCurve

TEST(NodeToCurve, ControlPointsAtAThirdAndTwoThirds) {
  GLYPH g(1);
  Move(g, 0, 0);
  Line(g, 100, 30);
  Line(g, 50, 80);
  g.GetNode(1)->header |= nSELECTED;
  g.SetTTProgram(reinterpret_cast<const uint8*>("\x01\x02"), 2);
  g.ttData = std::make_unique<TTGLYPHDATA>();
  VIEWXFORM view;
  view.ResetBounds();
  EXPECT_EQ(NodeToCurve(&g, &view, 1, 0), 1);
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 0 0", "0423 100 30 33 10 67 20", "0001 50 80"}));
  EXPECT_EQ(g.ttData, nullptr);
  EXPECT_EQ(g.ttProgram, nullptr);
  EXPECT_LE(view.bounds.xmin, 0);
  EXPECT_GE(view.bounds.xmax, 100);
  // Flag 1 puts the handles on the segment's ends.
  EXPECT_EQ(NodeToCurve(&g, &view, 2, 1), 1);
  EXPECT_EQ(Nodes(g)[2], "0023 50 80 100 30 50 80");
}

TEST(NodeToCurve, Refusals) {
  GLYPH g(2);
  Move(g, 0, 0, true);  // open contour
  Add(g, nLINE, {{0, 0}});  // zero length in every master
  Add(g, nLINE, {{10, 0}}, 5, 0);
  Curve(g, 20, 0, 30, 0, 40, 0);
  VIEWXFORM view;
  EXPECT_EQ(NodeToCurve(&g, &view, 0, 0), 0);  // the move node of an open contour
  EXPECT_EQ(NodeToCurve(&g, &view, 1, 0), 0);  // no length
  EXPECT_EQ(NodeToCurve(&g, &view, 3, 0), 0);  // already a curve
  EXPECT_EQ(NodeToCurve(&g, &view, 4, 0), 0);  // no such node
  // Zero length in one master only is still a segment.
  GLYPH h(2);
  Move(h, 0, 0);
  Add(h, nLINE, {{0, 0}}, 10, 0);
  EXPECT_EQ(NodeToCurve(&h, &view, 1, 0), 1);
}

TEST(NodeToCurve, ClosingSegmentAfterAFirstLine) {
  GLYPH g(1);
  Square(g);
  // A link on the node (0,100) and on the old first line's end (100,0).
  g.hints = std::make_unique<GLYPHHINTS>(1);
  HLINK link = {3, 1};
  g.hints->hLinks = std::make_unique<EXARRAY<HLINK>>();
  g.hints->hLinks->Append(&link, 1);
  VIEWXFORM view;
  EXPECT_EQ(NodeToCurve(&g, &view, 0, 0), 1);
  // The first line's end starts the contour; the closing curve is appended.
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 100 0", "0001 100 100", "0001 0 100",
                                                "0023 0 0 0 67 0 33"}));
  // The link still names the same points: (0,100) is node 2, (100,0) node 0.
  ASSERT_NE(g.hints->hLinks, nullptr);
  EXPECT_EQ(g.hints->hLinks->items[0].node1, 2);
  EXPECT_EQ(g.hints->hLinks->items[0].node2, 0);
}

TEST(NodeToCurve, ClosingSegmentAfterAFirstCurve) {
  GLYPH g(1);
  Move(g, 0, 0);
  Curve(g, 30, 0, 100, 70, 100, 100);
  Line(g, 0, 100);
  VIEWXFORM view;
  EXPECT_EQ(NodeToCurve(&g, &view, 0, 1), 1);
  // The move node stays; the closing curve ends on it.
  EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 0 0", "0023 100 100 30 0 100 70",
                                                "0001 0 100", "0023 0 0 0 100 0 0"}));
}

// ---------------------------------------------------------------------------
// RoundCurve

TEST(RoundCurve, QuarterCircleHandles) {
  CONTOUR c(2);
  Move(c, 0, 0);
  Add(c, nCURVE, {{100, 100}, {0, 20}, {80, 100}});
  VIEWXFORM view;
  view.master = 1;
  view.ResetBounds();
  EXPECT_NE(RoundCurve(&c, &view, 1), 0);
  // 0.55197 of the radius along each end tangent, in the view's master only.
  EXPECT_EQ(Nodes(c, 1)[1], "0023 100 100 0 55 45 100");
  EXPECT_EQ(Nodes(c, 0)[1], "0023 100 100 0 20 80 100");
  EXPECT_EQ(RoundCurve(&c, &view, 0), 0);  // not a curve
}

// ---------------------------------------------------------------------------
// Connection bits

TEST(ToggleNodeConnection, Table) {
  // 0 move, 1 curve, 2 line, 3 line (closed); 4 move, 5 off, 6 line (closed).
  auto build = [](CONTOUR& c) {
    Move(c, 0, 0);
    Curve(c, 0, 50, 50, 100, 100, 100);
    Line(c, 200, 100);
    Line(c, 200, 0);
    Move(c, 500, 0);
    Off(c, 550, 100);
    Line(c, 600, 0);
  };
  struct Row {
    int node, fixed;
    uint16 toggled;
  } rows[] = {
      {1, 0, 0x1000}, {1, 1, 0x2000},  // a curve
      {0, 0, 0x1000}, {0, 1, 0x2000},  // followed by a curve
      {2, 0, 0}, {3, 0, 0},            // lines between lines
      {6, 0, 0x1000}, {6, 1, 0},       // a line after an off-curve node
      {4, 0, 0x1000}, {4, 1, 0},       // a move before an off-curve node
  };
  for (const Row& r : rows) {
    CONTOUR c(1);
    build(c);
    const uint16 before = c.GetNode(r.node)->header;
    VIEWXFORM view;
    EXPECT_EQ(ToggleNodeConnection(&c, &view, r.node, r.fixed), 1);
    EXPECT_EQ(c.GetNode(r.node)->header ^ before, r.toggled) << r.node << " " << r.fixed;
  }
}

// ---------------------------------------------------------------------------
// MakeNodeSmooth

namespace {

// Node 1 at (100,100) between a curve arriving with c_in and a curve
// leaving with c_out.
void TwoCurves(CONTOUR& c, int inx, int iny, int outx, int outy) {
  Move(c, 0, 0);
  Curve(c, 0, 50, inx, iny, 100, 100);
  Curve(c, outx, outy, 200, 50, 200, 0);
  c.GetNode(1)->header |= nSMOOTH;
}

}  // namespace

TEST(MakeNodeSmooth, Table) {
  struct Row {
    const char* what;
    int inx, iny, outx, outy;
    std::string in, out;  // the handles afterwards
  } rows[] = {
      // Vertical incoming handle, outgoing handle mostly vertical: only the
      // outgoing one turns, keeping its length 63.2.
      {"axis wins", 100, 50, 120, 160, "100,50", "100,163"},
      // Horizontal outgoing handle, incoming handle mostly horizontal: the
      // incoming one turns, keeping its length 51.0.
      {"outgoing axis wins", 50, 90, 150, 100, "49,100", "150,100"},
      // Both on the bisector of their directions, lengths kept.
      {"bisector", 60, 80, 130, 140, "66,71", "138,132"},
      // A handle of 3 units is too short to say anything.
      {"short handle", 100, 97, 120, 160, "100,97", "120,160"},
  };
  for (const Row& r : rows) {
    CONTOUR c(1);
    TwoCurves(c, r.inx, r.iny, r.outx, r.outy);
    VIEWXFORM view;
    MakeNodeSmooth(&c, &view, 1);
    const SPOINT in = c.GetNode(1)->Point(2, 0, 1), out = c.GetNode(2)->Point(1, 0, 1);
    EXPECT_EQ(std::to_string(in.x) + "," + std::to_string(in.y), r.in) << r.what;
    EXPECT_EQ(std::to_string(out.x) + "," + std::to_string(out.y), r.out) << r.what;
  }
  // Without the smooth bit nothing changes.
  CONTOUR c(1);
  TwoCurves(c, 60, 80, 130, 140);
  c.GetNode(1)->header &= uint16(~nSMOOTH);
  VIEWXFORM view;
  EXPECT_EQ(MakeNodeSmooth(&c, &view, 1), 0);
  EXPECT_EQ(c.GetNode(2)->Point(1, 0, 1).x, 130);
}

TEST(MakeNodeSmooth, HandleOntoAStraightSide) {
  // A line node after a horizontal line, before a curve: the curve's handle
  // is laid on the line's direction, keeping its length 58.3.
  CONTOUR c(2);
  Move(c, 0, 100);
  Line(c, 100, 100);
  Curve(c, 150, 130, 200, 50, 200, 0);
  c.GetNode(1)->header |= nSMOOTH;
  VIEWXFORM view;
  view.master = 1;
  EXPECT_EQ(MakeNodeSmooth(&c, &view, 1), 1);
  EXPECT_EQ(Nodes(c, 1)[2], "0023 200 0 158 100 200 50");
  EXPECT_EQ(Nodes(c, 0)[2], "0023 200 0 150 130 200 50");
}

TEST(MakeNodeSmooth, TwinNodesShareTheirBits) {
  CONTOUR c(1);
  Move(c, 0, 0);
  Curve(c, 0, 50, 50, 100, 100, 100);
  Curve(c, 100, 0, 0, -50, 0, 0);  // ends on the start point
  c.GetNode(0)->header |= nFIXED;
  VIEWXFORM view;
  MakeNodeSmooth(&c, &view, 0);
  EXPECT_EQ(c.GetNode(2)->header & nALIGNMENT, nFIXED);
  // And the other way round.
  c.GetNode(2)->header = uint16((c.GetNode(2)->header & ~nALIGNMENT) | nSMOOTH);
  MakeNodeSmooth(&c, &view, 2);
  EXPECT_EQ(c.GetNode(0)->header & nALIGNMENT, nSMOOTH);
}

// ---------------------------------------------------------------------------
// PullHandle

TEST(PullHandle, OutgoingIncomingAndClosing) {
  VIEWXFORM view;
  {
    GLYPH g(1);
    Square(g);
    EXPECT_EQ(PullHandle(&g, &view, 1, 0.0, 1.0), 1);  // along the next line
    EXPECT_EQ(Nodes(g)[2], "0023 100 100 100 0 100 100");
    ASSERT_NE(g.drag, nullptr);
    EXPECT_EQ(g.drag->nodeIndex, 2);
    EXPECT_EQ(g.drag->point, 1);
  }
  {
    GLYPH g(1);
    Square(g);
    EXPECT_EQ(PullHandle(&g, &view, 1, -1.0, 0.2), 1);  // back along the previous line
    EXPECT_EQ(Nodes(g)[1], "0023 100 0 0 0 100 0");
    ASSERT_NE(g.drag, nullptr);
    EXPECT_EQ(g.drag->nodeIndex, 1);
    EXPECT_EQ(g.drag->point, 2);
  }
  {
    GLYPH g(1);
    Square(g);
    // From the last node along the closing line: the closing curve is
    // appended and the first line's end starts the contour.
    EXPECT_EQ(PullHandle(&g, &view, 3, 0.0, -1.0), 1);
    EXPECT_EQ(Nodes(g), (std::vector<std::string>{"0011 100 0", "0001 100 100", "0001 0 100",
                                                  "0023 0 0 0 100 0 0"}));
    ASSERT_NE(g.drag, nullptr);
    EXPECT_EQ(g.drag->nodeIndex, 3);
    EXPECT_EQ(g.drag->point, 1);
  }
  {
    GLYPH g(1);
    Square(g);
    // Away from both segments: nothing.
    EXPECT_EQ(PullHandle(&g, &view, 1, 1.0, -1.0), 0);
    EXPECT_EQ(g.drag, nullptr);
  }
  {
    // A retracted handle is pulled out without changing the segment.
    GLYPH g(1);
    Move(g, 0, 0);
    Curve(g, 0, 0, 100, 50, 100, 100);
    Line(g, 0, 100);
    EXPECT_EQ(PullHandle(&g, &view, 0, 1.0, 0.5), 1);
    EXPECT_EQ(g.count, 3);
    EXPECT_EQ(g.drag->nodeIndex, 1);
    EXPECT_EQ(g.drag->point, 1);
  }
  {
    GLYPH g(1);
    Move(g, 0, 0);
    EXPECT_EQ(PullHandle(&g, &view, 0, 1.0, 0.0), 0);  // one node
  }
}

// ---------------------------------------------------------------------------
// IsSegmentSelected

TEST(IsSegmentSelected, Table) {
  CONTOUR c(1);
  Square(c);
  c.GetNode(0)->header |= nSELECTED;
  c.GetNode(1)->header |= nSELECTED;
  c.GetNode(3)->header |= nSELECTED;
  struct Row {
    int node, both;
    double t;
    int want;
  } rows[] = {
      {1, 0, 1.0, 1}, {2, 0, 1.0, 0}, {1, 1, 1.0, 1}, {2, 1, 1.0, 0}, {0, 1, 1.0, 0},
      {1, 0, 0.5, 1}, {2, 0, 0.5, 0}, {0, 0, 0.5, 1},  // the closing segment from node 3
      {7, 0, 1.0, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(IsSegmentSelected(&c, r.node, r.both, r.t) != 0, r.want != 0)
        << r.node << " " << r.both << " " << r.t;
}

// ---------------------------------------------------------------------------
// Align Points

TEST(AlignSelectedNodes, TallerAlignsXElseY) {
  VIEWXFORM view;
  {
    GLYPH g(1);
    Move(g, 0, 0);
    Line(g, 50, 10);
    Line(g, 60, 200);
    Line(g, -10, 150);
    EXPECT_EQ(AlignSelectedNodes(&g, &view), 0);  // nothing selected
    g.GetNode(1)->header |= nSELECTED;
    g.GetNode(2)->header |= nSELECTED;
    EXPECT_EQ(AlignSelectedNodes(&g, &view), 1);
    EXPECT_EQ(Nodes(g)[1], "0401 50 10");
    EXPECT_EQ(Nodes(g)[2], "0401 50 200");
  }
  {
    // Exactly as tall as wide: the y coordinates go to the bottom edge.
    GLYPH g(2);
    Square(g);
    g.GetNode(0)->header |= nSELECTED;
    g.GetNode(2)->header |= nSELECTED;
    view.master = 1;
    EXPECT_EQ(AlignSelectedNodes(&g, &view), 1);
    EXPECT_EQ(Nodes(g, 1)[2], "0401 100 0");
    EXPECT_EQ(Nodes(g, 0)[2], "0401 100 100");
  }
}

// ---------------------------------------------------------------------------
// Snapping nodes to a moved guide

TEST(SnapNodesToGuide, AskThenApply) {
  auto build = [](GLYPH& g) {
    Move(g, 0, 0);
    Line(g, 100, 50);
    Line(g, 200, 51);
    Line(g, 300, 100);
  };
  VIEWXFORM view;
  const SHINT oldGuide = {50, 0}, newGuide = {52, 0};
  {
    GLYPH g(1);
    build(g);
    EXPECT_EQ(SnapNodesToGuide(&g, &view, &oldGuide, &newGuide, 1, 5, 0), 1);
    EXPECT_EQ(Nodes(g)[1], "0001 100 50");  // asking changes nothing
    EXPECT_EQ(SnapNodesToGuide(&g, &view, &oldGuide, &newGuide, 1, 5, 1), 1);
    EXPECT_EQ(Nodes(g)[1], "0001 100 52");
    EXPECT_EQ(Nodes(g)[2], "0001 200 52");  // within 1 of the old guide
    EXPECT_EQ(Nodes(g)[3], "0001 300 100");
    EXPECT_EQ(g.drag, nullptr);
  }
  {
    GLYPH g(1);
    build(g);
    const SHINT far = {60, 0};
    EXPECT_EQ(SnapNodesToGuide(&g, &view, &oldGuide, &far, 1, 5, 1), 0);       // moved too far
    EXPECT_EQ(SnapNodesToGuide(&g, &view, &oldGuide, &oldGuide, 1, 5, 1), 0);  // not moved
    // The same line given from its other end.
    const SHINT slanted = {50, 1000}, reversed = {1050, -1000};
    EXPECT_EQ(SnapNodesToGuide(&g, &view, &slanted, &reversed, 1, 5000, 1), 0);
    EXPECT_EQ(Nodes(g)[1], "0001 100 50");
  }
  {
    // A slanted vertical guide x = 20 + y * 0.1, moved by 3.
    GLYPH g(1);
    Move(g, 0, 0);
    Line(g, 30, 100);
    Line(g, 80, 100);
    const SHINT from = {20, 1000}, to = {23, 1000};
    EXPECT_EQ(SnapNodesToGuide(&g, &view, &from, &to, 0, 3, 1), 1);
    EXPECT_EQ(Nodes(g)[1], "0001 33 100");
    EXPECT_EQ(Nodes(g)[0], "0011 0 0");  // 20 away from the guide at y = 0
  }
}
