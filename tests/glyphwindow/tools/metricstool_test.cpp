// The metrics lines, carets, anchors, the local origin and the probe
// dragged in a glyph view.
#include "model/font.h"
#include "model/guides.h"
#include "tests/glyphwindow/tools/objtool_fixture.h"
#include "glyphwindow/tools/metricstool.h"

namespace {

// Synthetic mouse events go through the view to whichever tool is current, and the tests then
// compare glyph data, logged messages, status records and the painter's hide fields. A press on an
// object puts its tool over the edit tool, moves update it, and a release or a right press ends
// it; the blend test pushes its tools directly instead. Glyph 2 uses glyph 0 as a component, so a
// shift of the outline can be checked in its user too. Clear separates gestures within one test,
// because the undo and change checks count what was logged since then.
class MetricsTools : public objtest::ObjectToolFixture {
 protected:
  void SetUp() override {
    ObjectToolFixture::SetUp();
    // "B" (2) places "A" (0) as its component.
    GLYPH* b = Glyph(2);
    b->components = std::make_unique<EXARRAY<SEACDATA>>(1);
    SEACDATA c;
    c.glyph = 0;
    // The offset is nonzero in x so that a baseline drag can be seen to leave it at 30, while a
    // left line drag of 40 turns it into 70.
    c.shift[0] = SPOINT(30, 0);
    b->components->Append(&c, 1);
  }
  void AddAnchor(int x, int y) {
    // The collection is made on demand because SetUp leaves it null, a state the last test depends
    // on.
    if (!G()->anchors) G()->anchors = std::make_unique<ANCHORDATA>();
    OTANCHOR a;
    ANCHORDATA::InitAnchor(&a);
    a.x.value = int16(x);
    a.y.value = int16(y);
    std::snprintf(a.name, sizeof a.name, "top");
    G()->anchors->anchors.push_back(a);
  }
  // At half a pixel per unit this is view x 20, 30 pixels from the left line at 50, so a press
  // here meets only the horizontal lines.
  static constexpr int kFreeX = -60;  // left of the left sidebearing line
};

TEST_F(MetricsTools, DraggingTheBaselineMovesTheGlyphAndKeepsItsUsersInPlace) {
  G()->metrics[0].y = 0;
  Drag(S(kFreeX, 0), S(kFreeX, 50));
  EXPECT_TRUE(EditToolCurrent());
  // The line goes up 50, so the outline goes down relative to it: 100 - 50 = 50. The user's shift
  // rises by the same 50, and the placed copy stays at 50 + 50 = 100.
  EXPECT_EQ(G()->GetNode(0)->Point(0, 0, 1).y, 50);
  EXPECT_EQ(Glyph(2)->components->items[0].shift[0].y, 50);
  EXPECT_EQ(Glyph(2)->components->items[0].shift[0].x, 30);
  // The top sidebearing line stays 0.
  EXPECT_EQ(G()->metrics[0].y, 0);
  // Drag sends two moves, yet there is one undo step for the whole gesture.
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_METRICS});
  std::vector<int> announced;
  for (const viewtest::Msg& m : main_->Of(UM_GLYPHCHANGED)) announced.push_back(int(m.w));
  // The glyph that uses this one is announced before the glyph itself, each once.
  EXPECT_EQ(announced, (std::vector<int>{2, 0}));
  EXPECT_EQ(view_->painter.metricsHide, 0);
}

TEST_F(MetricsTools, DraggingTheBaselineKeepsTheTopLineOverTheOutline) {
  G()->metrics[0].y = 900;
  Press(S(kFreeX, 0));
  Move(S(kFreeX, -40));
  int mask = 0;
  const CURSORPOS p = Status(&mask);
  EXPECT_EQ(mask, TOOL::kCoordY);
  EXPECT_EQ(p.flags, CURSORPOS::kY | CURSORPOS::kDY);
  EXPECT_EQ(p.y, -40);
  EXPECT_EQ(p.dy, -40);
  EXPECT_EQ(view_->painter.metricsHide, 4);
  Release(S(kFreeX, -40));
  EXPECT_EQ(G()->GetNode(0)->Point(0, 0, 1).y, 140);
  // The nonzero top line follows the outline, keeping its distance: 900 - 100 and 940 - 140 are
  // both 800. At 0, as in the test above, it is left alone.
  EXPECT_EQ(G()->metrics[0].y, 940);
}

TEST_F(MetricsTools, TheAdvanceLineSnapsOnlyToANodeOnThePointersExactColumn) {
  // A node at an odd x: no pixel maps back to it.
  Outline({{{nMOVE, {{101, 100}}}, {nLINE, {{600, 100}}}, {nLINE, {{600, 700}}}}});
  // Node x 101 falls at view x 100.5; the pixels on either side, 100 and 101, map back to 100 and
  // 102.
  const int column = view_->view.MapX(101);
  // Without this the first case could pass by plain mapping, with no snap at all.
  ASSERT_NE(view_->map->ToGlyphX(column), 101);
  struct Case {
    int x, width;
  };
  // Only the node's own column yields 101; one pixel to either side gives the plain mapped value,
  // so the snap has no tolerance.
  const Case cases[] = {{column, 101}, {column + 1, view_->map->ToGlyphX(column + 1)},
                        {column - 1, view_->map->ToGlyphX(column - 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The previous pass moved the line, and the press below must find it at 500 again.
    G()->metrics[0].x = 500;
    Clear();
    Press(S(500, 300));
    ASSERT_FALSE(EditToolCurrent());
    EXPECT_EQ(view_->painter.metricsHide, 2);
    // The x is already a view pixel; sending it through S would lose the exact column under test.
    Move(QPoint(c.x, S(0, 300).y()));
    int mask = 0;
    const CURSORPOS p = Status(&mask);
    EXPECT_EQ(mask, TOOL::kCoordX);
    EXPECT_EQ(p.flags, CURSORPOS::kX | CURSORPOS::kDX);
    EXPECT_EQ(p.x, c.width);
    EXPECT_EQ(p.dx, c.width - 500);
    Release(QPoint(c.x, S(0, 300).y()));
    EXPECT_EQ(G()->metrics[0].x, c.width);
    EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_METRICS});
  }
}

TEST_F(MetricsTools, TheLeftSidebearingLineMovesTheGlyph) {
  Press(S(0, 300));
  Move(S(40, 300));
  int mask = 0;
  const CURSORPOS p = Status(&mask);
  // The record's dx is the width that would result, 460, not the 40 units the line has moved.
  EXPECT_EQ(p.dx, 500 - 40);
  Release(S(40, 300));
  // Outline and advance both lose 40, and the user's shift gains 40, so the component stays at 60
  // + 70 = 130, as 100 + 30 was before.
  EXPECT_EQ(G()->GetNode(0)->Point(0, 0, 1).x, 60);
  EXPECT_EQ(G()->metrics[0].x, 460);
  EXPECT_EQ(Glyph(2)->components->items[0].shift[0].x, 70);
}

TEST_F(MetricsTools, ARightClickCancelsTheLineAndCaretTools) {
  G()->anchors = std::make_unique<ANCHORDATA>();
  G()->anchors->SetCaretCount(2, 500);
  // The position is read back rather than assumed, since SetCaretCount places the carets itself.
  const int caret = G()->anchors->carets[0].value;
  struct Case {
    const char* name;
    QPoint at;
  };
  const Case cases[] = {{"advance", S(500, 300)}, {"baseline", S(kFreeX, 0)}, {"caret", S(caret, 300)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Press(c.at);
    ASSERT_FALSE(EditToolCurrent());
    // The offset is 34 units across and 26 up, enough for a change that was not cancelled to show
    // in the values below.
    Move(c.at + QPoint(17, -13));
    RightPress(c.at + QPoint(17, -13));
    EXPECT_TRUE(EditToolCurrent());
    EXPECT_EQ(G()->metrics[0].x, 500);
    EXPECT_EQ(G()->GetNode(0)->Point(0, 0, 1).y, 100);
    EXPECT_EQ(G()->anchors->carets[0].value, caret);
    EXPECT_EQ(Changed(), 0);
    EXPECT_EQ(view_->painter.metricsHide, 0);
    EXPECT_EQ(view_->painter.skipCaret, -1);
  }
}

TEST_F(MetricsTools, ACaretDragTakesAnUndoStep) {
  G()->anchors = std::make_unique<ANCHORDATA>();
  G()->anchors->SetCaretCount(2, 500);
  const int caret = G()->anchors->carets[0].value;
  Press(S(caret, 300));
  // The field holds the index of the dragged caret; -1 means that none is skipped.
  EXPECT_EQ(view_->painter.skipCaret, 0);
  Move(S(caret + 40, 300));
  int mask = 0;
  const CURSORPOS p = Status(&mask);
  EXPECT_EQ(mask, TOOL::kCoordX);
  EXPECT_EQ(p.flags, CURSORPOS::kX | CURSORPOS::kDX);
  EXPECT_EQ(p.dx, 40);
  Release(S(caret + 40, 300));
  EXPECT_EQ(G()->anchors->carets[0].value, caret + 40);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_METRICS});
  EXPECT_EQ(Changed(), 1);
}

TEST_F(MetricsTools, AnAnchorIsMovedOrRemovedByTheRightButton) {
  AddAnchor(300, 600);
  Press(S(300, 600));
  auto* t = dynamic_cast<ANCHORTOOL*>(view_->currentTool);
  ASSERT_TRUE(t);
  EXPECT_EQ(view_->painter.skipAnchor, 0);
  Move(S(340, 560));
  int mask = 0;
  const CURSORPOS p = Status(&mask);
  EXPECT_EQ(mask, TOOL::kCoordX | TOOL::kCoordY);
  // Unlike a caret, an anchor reports only its position, without the delta flags.
  EXPECT_EQ(p.flags, CURSORPOS::kX | CURSORPOS::kY);
  EXPECT_EQ(p.x, 340);
  EXPECT_EQ(p.y, 560);
  const QImage during = Shot("objtools_anchor_dragging");
  Release(S(340, 560));
  EXPECT_EQ(G()->anchors->anchors[0].x.value, 340);
  EXPECT_EQ(G()->anchors->anchors[0].y.value, 560);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_METRICS});
  EXPECT_EQ(Results(), std::vector<int>{TOOL::kResultFromCorner});
  EXPECT_EQ(view_->painter.skipAnchor, -1);

  Clear();
  Press(S(340, 560));
  Move(S(360, 500));
  // For an anchor the right button deletes instead of cancelling, so this gesture also logs an
  // undo step.
  RightPress(S(360, 500));
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(G()->anchors->AnchorCount(), 0);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_METRICS});
  EXPECT_EQ(Results(), std::vector<int>{TOOL::kResultFromCorner});
  bool activeGlyph = false;
  for (const viewtest::Msg& m : main_->Of(UM_COMMAND)) activeGlyph |= m.w == 2015;
  EXPECT_TRUE(activeGlyph);
}

TEST_F(MetricsTools, TheOriginTakesItsSnapshotAtTheFirstMoveOnly) {
  // Cancelled before any move: nothing.
  G()->rpoint = SPOINT(200, 200);
  Press(S(200, 200));
  ASSERT_TRUE(dynamic_cast<ZEROTOOL*>(view_->currentTool));
  RightPress(S(200, 200));
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(Undo().empty());
  EXPECT_EQ(G()->rpoint.x, 200);
  // Moved: one snapshot of kind 3, the origin written at every move.
  Press(S(200, 200));
  Move(S(220, 200));
  // Read before the release, which shows that the move itself wrote the origin.
  EXPECT_EQ(G()->rpoint.x, 220);
  Move(S(240, 180));
  Release(S(240, 180));
  EXPECT_EQ(G()->rpoint.x, 240);
  EXPECT_EQ(G()->rpoint.y, 180);
  // The two moves share one snapshot, and the cancelled press before them added none.
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_OUTLINE});
  // Moved, then cancelled: back where it was.
  Clear();
  Press(S(240, 180));
  Move(S(300, 300));
  RightPress(S(300, 300));
  // The cancel restores the origin from the start of this drag, not the 200, 200 the test began
  // with.
  EXPECT_EQ(G()->rpoint.x, 240);
  EXPECT_EQ(G()->rpoint.y, 180);
}

TEST_F(MetricsTools, TheProbeShowsTheSnappedPointAndPassesALeftPressOn) {
  view_->snapFlags = 0;
  // Ctrl + right press starts the probe; on a node it shows the node.
  RightPress(S(600, 700) + QPoint(2, 1), Qt::ControlModifier);
  auto* t = dynamic_cast<POSITIONTOOL*>(view_->currentTool);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->value.x, 600);
  EXPECT_EQ(t->value.y, 700);
  int mask = 0;
  const CURSORPOS p = Status(&mask);
  EXPECT_EQ(mask, TOOL::kCoordX | TOOL::kCoordY);
  EXPECT_EQ(p.flags, CURSORPOS::kX | CURSORPOS::kY);
  EXPECT_EQ(view_->cursor().shape(), Qt::BlankCursor);
  Shot("objtools_probe");
  // A left press ends the probe and reaches the edit tool: node 0 is
  // grabbed and dragged.
  Press(S(100, 100));
  EXPECT_TRUE(EditToolCurrent());
  QApplication::processEvents();
  Move(S(140, 100));
  Release(S(140, 100));
  EXPECT_EQ(G()->GetNode(0)->Point(0, 0, 1).x, 140);
  EXPECT_NE(view_->cursor().shape(), Qt::BlankCursor);
}

}  // namespace

namespace {

TEST_F(MetricsTools, InABlendViewTheLinesOfMasterZeroMove) {
  GLYPH* g = fonttest::MakeGlyph("Q", {0x51}, 2, 600);
  viewtest::Square(g, 100, 100, 600, 700);
  // The masters get different widths, so a write to the wrong one, or to both, would show.
  g->metrics[1].x = 700;
  g->metrics[0].y = g->metrics[1].y = 900;
  ShowGlyph(fonttest::Put(*font_, g));
  view_->view.master = -1;
  // The tool is pushed without a press, so the first move already belongs to it.
  view_->PushTool(std::make_unique<MARGINTOOL>(view_, edit_, 2));
  Move(S(640, 300));
  Release(S(640, 300));
  EXPECT_EQ(g->metrics[0].x, 640);
  EXPECT_EQ(g->metrics[1].x, 700);
  view_->PushTool(std::make_unique<BASELINETOOL>(view_, edit_, 8));
  Move(S(kFreeX, 950));
  Release(S(kFreeX, 950));
  // Pushed with 8, this tool changes the top value of master 0 and leaves master 1 at 900.
  EXPECT_EQ(g->metrics[0].y, 950);
  EXPECT_EQ(g->metrics[1].y, 900);
  EXPECT_TRUE(EditToolCurrent());
}

}  // namespace

namespace {

TEST_F(MetricsTools, CaretAndAnchorToolsEndAtOnceWithoutAnAnchorCollection) {
  ASSERT_EQ(G()->anchors, nullptr);
  // Index 0 has no collection to refer to, so the push yields null and the edit tool is current
  // again without any mouse event.
  EXPECT_EQ(objtool::Push(view_, std::make_unique<CARETTOOL>(view_, edit_, 0)), nullptr);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(objtool::Push(view_, std::make_unique<ANCHORTOOL>(view_, edit_, 0)), nullptr);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(view_->painter.skipCaret, -1);
  EXPECT_EQ(view_->painter.skipAnchor, -1);
  EXPECT_EQ(Changed(), 0);
}

}  // namespace
