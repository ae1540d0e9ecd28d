// Hints and guidelines dragged in a glyph view: moved, one edge moved with
// Shift, slanted, removed, with the nodes on them following; and the pair
// of guides pulled out of the rulers' corner box.
#include <cmath>
#include <functional>

#include "glyphwindow/editframe.h"
#include "model/font.h"
#include "model/glyphhints.h"
#include "tests/glyphwindow/tools/objtool_fixture.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/objtoolutil.h"

namespace {

// Drives hints and guides through whole mouse gestures and then reads the model back. The helpers
// put values straight into the glyph's or the font's lists, and the gestures come from the
// fixture, which takes view pixels, so S() turns glyph coordinates into them. Direction 1 is the
// horizontal list and 2 the vertical one. Some tools start from a press on the view, others are
// pushed directly with the pointer placed first. Clear() comes before a gesture whose undo kinds,
// results or change count are checked on their own.
class GuideTools : public objtest::ObjectToolFixture {
 protected:
  // One list entry holds a value for each master, so the vector has as many values as the glyph
  // has masters while Append counts a single item. The returned pointer addresses the new entry's
  // values, which lets a test give one master a different value afterwards.
  SHINT* AddHint(int dir, SHINT value) {
    GLYPH* g = G();
    if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    std::vector<SHINT> v(size_t(g->masters), value);
    g->hints->Hints(dir)->Append(v.data(), 1);
    return g->hints->Hint(dir, g->hints->Hints(dir)->count - 1);
  }
  SHINT Hint(int dir, int i, int m = 0) { return G()->hints->Hint(dir, i)[m]; }
  // The holder is passed by reference because glyph and font each own such a list and either may
  // still be null. The caller names the master count, since the font's guides have no glyph to
  // take it from. The result is the new guide's index.
  int AddGuide(std::unique_ptr<GLYPHGUIDES>& guides, int masters, int dir, SHINT value) {
    if (!guides) guides = std::make_unique<GLYPHGUIDES>(masters);
    std::vector<SHINT> v(size_t(masters), value);
    guides->Guides(dir)->Append(v.data(), 1);
    return guides->Guides(dir)->count - 1;
  }
  SHINT Guide(int dir, int i, int m = 0) { return G()->guides->Guide(dir, i)[m]; }
  // A point left of the square, clear of the outline.
  static constexpr int kFreeX = 40;
};

TEST_F(GuideTools, AHintMovesWholeAndWithShiftOnlyTheGrabbedEdge) {
  // Position 200 and width 100 put the edges at y 200 and y 300, so the press below hits the far
  // edge and not the position itself.
  AddHint(1, SHINT{200, 100});
  // Grab the upper edge (y 300) and move it up 40 units: the hint moves whole.
  Drag(S(kFreeX, 300), S(kFreeX, 340));
  EXPECT_EQ(Hint(1, 0).position, 240);
  EXPECT_EQ(Hint(1, 0).width, 100);
  EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_HINT});
  EXPECT_EQ(Changed(), 1);
  EXPECT_EQ(Results(), std::vector<int>{TOOL::kResultFromHRuler});
  EXPECT_TRUE(EditToolCurrent());
  // The index is -1 when no horizontal hint is being dragged; during the next drag it is 0, the
  // hint's place in the list.
  EXPECT_EQ(G()->hints->toolIndex[0], -1);

  // Grab the lower edge (y 240): with Shift only it moves, the upper edge
  // stays; without Shift in the same drag the hint moves on with the width
  // the Shift phase made.
  Clear();
  Press(S(kFreeX, 240));
  ASSERT_FALSE(EditToolCurrent());
  EXPECT_EQ(G()->hints->toolIndex[0], 0);
  Hold(VK_SHIFT, true);
  Move(S(kFreeX, 260), Qt::ShiftModifier);
  EXPECT_EQ(Hint(1, 0).position, 260);
  // The upper edge stays at 240 + 100 = 340, so a lower edge at 260 leaves a width of 80.
  EXPECT_EQ(Hint(1, 0).width, 80);
  Hold(VK_SHIFT, false);
  Move(S(kFreeX, 280));
  Release(S(kFreeX, 280));
  EXPECT_EQ(Hint(1, 0).position, 280);
  EXPECT_EQ(Hint(1, 0).width, 80);

  // The same for a vertical hint, grabbed at its second edge with Shift.
  Clear();
  // The edges are x -100 and x -40. Moving the second one to -20 must leave the position alone and
  // grow the width from 60 to 80.
  AddHint(2, SHINT{-100, 60});
  Hold(VK_SHIFT, true);
  Drag(S(-40, 600), S(-20, 600), Qt::ShiftModifier);
  Hold(VK_SHIFT, false);
  EXPECT_EQ(Hint(2, 0).position, -100);
  EXPECT_EQ(Hint(2, 0).width, 80);
  EXPECT_EQ(Results(), std::vector<int>{TOOL::kResultFromVRuler});
}

TEST_F(GuideTools, AHintOfNoWidthGrabbedAtItsSecondEdgeMovesLikeOneGrabbedAtTheFirst) {
  // Both edges lie on y 400, so a press could not tell them apart. The tool is therefore pushed
  // directly, once for each edge.
  for (int edge : {0, 1}) {
    SCOPED_TRACE(edge);
    G()->hints.reset();
    AddHint(1, SHINT{400, 0});
    PointAt(S(kFreeX, 400).x(), S(kFreeX, 400).y());
    objtool::Push(view_, std::make_unique<HHINTTOOL>(view_, edit_, 0, G()->hints.get(), edge, 0));
    Move(S(kFreeX, 450));
    Release(S(kFreeX, 450));
    EXPECT_EQ(Hint(1, 0).position, 450);
    EXPECT_EQ(Hint(1, 0).width, 0);
  }
}

TEST_F(GuideTools, ANewHintOfAFourMasterGlyphSetsExactlyItsFourValues) {
  GLYPH* g = fonttest::MakeGlyph("Q", {0x51}, 4, 600);
  viewtest::Square(g, 100, 100, 600, 700);
  const int index = fonttest::Put(*font_, g);
  ShowGlyph(index);
  AddHint(1, SHINT{10, 50});
  // The new hint's far edge is 379 + 21 = 400 in three of the masters; the line below makes it -7
  // + 3 = -4 in master 2.
  SHINT* fresh = AddHint(1, SHINT{379, 21});
  fresh[2] = SHINT{-7, 3};  // the new hint's values before the drag
  // The third argument picks the second hint in the list and the fifth its far edge. The first
  // hint is there as a neighbour that must come through unchanged.
  objtool::Push(view_, std::make_unique<HHINTTOOL>(view_, edit_, 1, g->hints.get(), 1, 1));
  Move(S(kFreeX, 500));
  Release(S(kFreeX, 500));
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Hint(1, 0, m).position, 10);
    EXPECT_EQ(Hint(1, 0, m).width, 50);
    // The far edge lands on 500 in every master while each width stays: master 0 becomes 479 + 21
    // and master 2 becomes 497 + 3.
    EXPECT_EQ(Hint(1, 1, m).position + Hint(1, 1, m).width, 500);
  }
  EXPECT_EQ(Hint(1, 1, 0).width, 21);
  EXPECT_EQ(Hint(1, 1, 2).width, 3);
}

TEST_F(GuideTools, ADropOutsideTheViewRemovesTheHintOnlyWithAutoRemove) {
  struct Case {
    int dir;
    QPoint from, to;
    int result;
  };
  // The drops lie above, below and to the left of the view.
  const Case cases[] = {
      {1, S(kFreeX, 300), QPoint(S(kFreeX, 300).x(), -30), TOOL::kResultFromHRuler},
      {1, S(kFreeX, 300), QPoint(S(kFreeX, 300).x(), 430), TOOL::kResultFromHRuler},
      {2, S(-40, 300), QPoint(-30, S(-40, 300).y()), TOOL::kResultFromVRuler}};
  for (const Case& c : cases) {
    for (int autoRemove : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.dir) + (autoRemove ? " auto-remove" : " keep"));
      // An earlier pass may have kept its hint, so the list is dropped and each pass counts just
      // its own.
      G()->hints.reset();
      *view_->map = SCREENMAP{50, 380, 0.5, -0.5};
      AddHint(c.dir, SHINT{int16(c.dir == 1 ? 300 : -40), 30});
      g_options->AutoRemoveHints = autoRemove;
      Clear();
      Drag(c.from, c.to);
      EXPECT_TRUE(EditToolCurrent());
      EXPECT_EQ(G()->hints->Hints(c.dir)->count, autoRemove ? 0 : 1);
      // The result and the single change are the same whether the hint was kept or removed; the
      // count above is what tells the two apart.
      EXPECT_EQ(Results(), std::vector<int>{c.result});
      EXPECT_EQ(Changed(), 1);
    }
  }
}

TEST_F(GuideTools, ARightClickDuringTheDragRemovesTheHint) {
  AddHint(1, SHINT{300, 30});
  Press(S(kFreeX, 300));
  Move(S(kFreeX, 320));
  RightPress(S(kFreeX, 320));
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(G()->hints->hHints->count, 0);
  // The index has to be given up together with the hint, or it would still point at an entry that
  // is gone.
  EXPECT_EQ(G()->hints->toolIndex[0], -1);
  EXPECT_EQ(Results(), std::vector<int>{TOOL::kResultFromHRuler});
}

TEST_F(GuideTools, NodesOnTheHintsEdgesFollowWithTrackingButNotWithCtrl) {
  g_options->TrackingDistance = 50;
  for (int mode : {0, int(OPTIONS::kTrackHints)}) {
    for (bool ctrl : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (ctrl ? " Ctrl" : ""));
      Outline({{{nMOVE, {{100, 100}}}, {nLINE, {{600, 100}}}, {nLINE, {{600, 700}}}, {nLINE, {{100, 700}}}}});
      G()->hints.reset();
      // The edges are y 100 and y 700, so nodes 0 and 1 lie on one and nodes 2 and 3 on the other.
      AddHint(1, SHINT{100, 600});
      g_options->TrackingMode = uint16(mode);
      Clear();
      Press(S(kFreeX, 100));
      Move(S(kFreeX, 120));
      // Ctrl goes down after the last move, so its state at the drop decides whether the nodes
      // follow.
      Hold(VK_CONTROL, ctrl);
      Release(S(kFreeX, 120));
      Hold(VK_CONTROL, false);
      EXPECT_EQ(Hint(1, 0).position, 120);
      const bool tracked = mode == OPTIONS::kTrackHints && !ctrl;
      // With tracking one drag records two steps, the hint first and then the nodes.
      EXPECT_EQ(Undo(), tracked ? (std::vector<int>{UNDOKIND_HINT, UNDOKIND_TRACKING})
                                : std::vector<int>{UNDOKIND_HINT});
      for (int n : {0, 1}) EXPECT_EQ(G()->GetNode(n)->Point(0, 0, 1).y, tracked ? 120 : 100);
      // The opposite edge moved 20 units too: the top nodes follow it.
      for (int n : {2, 3}) EXPECT_EQ(G()->GetNode(n)->Point(0, 0, 1).y, tracked ? 720 : 700);
    }
  }
}

TEST_F(GuideTools, AGuideIsSlantedNearTheViewsEdgesAndMovedElsewhere) {
  const GRECT c = view_->ClientRect();
  struct Case {
    int width;  // of the view
    int grabX;  // from the left edge
    int mode;   // GUIDEDRAG::Mode: moved, or the left or the right end moves
  };
  // A grab up to 15 pixels from a side edge slants the guide and one at 16 moves it. In the view
  // 30 pixels wide, x 15 is within reach of both edges, and there the right end wins.
  const Case cases[] = {{400, 15, GUIDEDRAG::kSlantLow},
                        {400, 16, GUIDEDRAG::kMove},
                        {400, c.right - 16, GUIDEDRAG::kMove},
                        {400, c.right - 15, GUIDEDRAG::kSlantHigh},
                        {30, 15, GUIDEDRAG::kSlantHigh}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + " at " + std::to_string(k.grabX));
    // The size is set before the client rectangle is read again, because the guide's ends are
    // taken at the view's edges.
    view_->setGeometry(0, 0, k.width, 400);
    G()->guides.reset();
    AddGuide(G()->guides, 1, 1, SHINT{400, 0});
    const GRECT r = view_->ClientRect();
    const int left = view_->map->ToGlyphX(r.left), right = view_->map->ToGlyphX(r.right);
    const int y = S(0, 400).y();
    Drag(QPoint(k.grabX, y), QPoint(k.grabX, y - 20));
    const SHINT g = Guide(1, 0);
    if (k.mode == GUIDEDRAG::kMove) {
      EXPECT_EQ(g.position, 440);
      EXPECT_EQ(g.width, 0);
    } else {
      // The end opposite the grabbed one is the pivot. ScaleCoord gives the guide's y at a given
      // x: 400 at the pivot, and 440 at the grabbed end after 20 pixels up. The slope is a whole
      // number, hence the tolerance of one unit.
      EXPECT_NE(g.width, 0);
      // The pivot end stays where it was.
      EXPECT_NEAR(ScaleCoord(&g, k.mode == GUIDEDRAG::kSlantLow ? right : left), 400, 1);
      EXPECT_NEAR(ScaleCoord(&g, k.mode == GUIDEDRAG::kSlantLow ? left : right), 440, 1);
    }
  }
}

TEST_F(GuideTools, SlantingBackToThePivotsRowGivesSlopeZeroAndTheSlopeStaysInRange) {
  // Ten units a pixel: several coordinates share one screen row.
  *view_->map = SCREENMAP{50, 380, 0.1, -0.1};
  AddGuide(G()->guides, 1, 1, SHINT{1003, 0});
  const int row = view_->view.MapY(1003);
  // 1003 falls at 380 - 100.3 = 279.7, and the rows around it read back as 1000 or 1010. A slope
  // worked out from the row's coordinate alone would therefore not be zero on the pivot's own row.
  ASSERT_NE(view_->map->ToGlyphY(row), 1003);
  Press(QPoint(5, row));
  Move(QPoint(5, row - 30));
  EXPECT_NE(Guide(1, 0).width, 0);
  Move(QPoint(5, row));
  EXPECT_EQ(Guide(1, 0).width, 0);
  // Far down: 45 degrees at most.
  Move(QPoint(5, 2000));
  // The slope is the tangent times 10000, so 10000 is 45 degrees. Pulling the left end down makes
  // the guide rise to the right, which is the positive sign.
  EXPECT_EQ(Guide(1, 0).width, 10000);
  Move(QPoint(5, -3000));
  EXPECT_EQ(Guide(1, 0).width, -10000);
  Release(QPoint(5, -3000));
}

TEST_F(GuideTools, ShiftSlantsInStepsOfThreeDegrees) {
  AddGuide(G()->guides, 1, 1, SHINT{400, 0});
  const int y = S(0, 400).y();
  Press(QPoint(5, y));
  Hold(VK_SHIFT, true);
  for (int dy : {13, 37, 61, 90}) {
    Move(QPoint(5, y - dy), Qt::ShiftModifier);
    // A slope of 524, for example, is a tangent of 0.0524, or 3.0 degrees. The constant turns
    // radians into degrees.
    const double degrees = std::atan2(Guide(1, 0).width, 10000.0) * 57.29577951308232;
    SCOPED_TRACE(degrees);
    EXPECT_NEAR(degrees, 3 * std::round(degrees / 3), 0.15);
    // Zero is a multiple of three as well, so without this check a guide that did not slant at all
    // would pass.
    EXPECT_NE(Guide(1, 0).width, 0);
  }
  Hold(VK_SHIFT, false);
  Release(QPoint(5, y - 90));
  // The committed slope is remembered for the next guide from the ruler.
  EXPECT_EQ(g_options->toolWork[kNextHGuideSlopeSlot], Guide(1, 0).width);
}

TEST_F(GuideTools, AGuideStatusShowsPositionAndAngle) {
  AddGuide(G()->guides, 1, 2, SHINT{300, 0});
  Press(S(300, 400));
  Move(S(320, 400));
  int mask = 0;
  std::string x, y;
  const CURSORPOS p = Status(&mask, &x, &y);
  EXPECT_EQ(mask, TOOL::kCoordXText | TOOL::kCoordYText);
  EXPECT_EQ(x, "X: 320");
  EXPECT_EQ(y, "A: 0.0");
  EXPECT_EQ(p.flags, CURSORPOS::kX | CURSORPOS::kDX | CURSORPOS::kValue2);
  EXPECT_EQ(p.x, 320);
  // The difference runs from the pointer back to the start: 300 - 320 = -20.
  EXPECT_EQ(p.dx, -20);
  Release(S(320, 400));
}

TEST_F(GuideTools, AFontGuideMovesTheNodesOfEveryGlyphOnlyWithBitTwo) {
  g_options->TrackingDistance = 50;
  const int global = OPTIONS::kTrackGuides | OPTIONS::kTrackGlobalGuides;
  for (int mode : {int(OPTIONS::kTrackGuides), global}) {
    SCOPED_TRACE(mode);
    // Both glyphs get a fresh square in each pass, since the pass before has moved nodes of
    // theirs.
    for (int i : {0, 1}) {
      GLYPH* g = Glyph(i);
      g->Clear();
      g->Init(1);
      viewtest::Square(g, 100, 100, 600, 700);
    }
    font_->guides.reset();
    AddGuide(font_->guides, 1, 1, SHINT{100, 0});
    font_->modified = 0;
    g_options->TrackingMode = uint16(mode);
    Clear();
    Drag(S(kFreeX, 100), S(kFreeX, 120));
    EXPECT_EQ(font_->guides->Guide(1, 0)[0].position, 120);
    EXPECT_EQ(font_->modified, 1);
    EXPECT_EQ(Glyph(0)->GetNode(0)->Point(0, 0, 1).y, 120);
    EXPECT_EQ(Glyph(1)->GetNode(0)->Point(0, 0, 1).y, mode == global ? 120 : 100);
    // Every glyph that changed can be undone.
    EXPECT_EQ(UndoGlyphs(), mode == global ? (std::vector<int>{0, 1}) : std::vector<int>{0});
    // There is one tracking step for each glyph whose nodes moved; the move of the font's guide
    // adds none of its own.
    EXPECT_EQ(Undo(), mode == global ? (std::vector<int>{UNDOKIND_TRACKING, UNDOKIND_TRACKING})
                                     : std::vector<int>{UNDOKIND_TRACKING});
  }
}

TEST_F(GuideTools, TheGuidePairIsSnappedToNodeRowsAndColumnsAndRemovedOnlyBeyondACorner) {
  g_options->AutoRemoveHints = 1;
  struct Case {
    QPoint drop;
    bool kept;
  };
  // A drop counts as beyond a corner when it is outside in x and in y. With just one coordinate
  // outside, as in the two middle cases, both guides stay.
  const Case cases[] = {{QPoint(-30, -30), false}, {QPoint(-30, 200), true}, {QPoint(200, -30), true},
                        {QPoint(450, 450), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.drop.x()) + "," + std::to_string(c.drop.y()));
    G()->guides.reset();
    *view_->map = SCREENMAP{50, 380, 0.5, -0.5};
    Clear();
    PointAt(2, 2);
    // The glyph has no guides at this point and the tool is given none, so it has to create the
    // list itself.
    objtool::Push(view_, std::make_unique<TWOGUIDETOOL>(view_, edit_, nullptr));
    ASSERT_TRUE(G()->guides);
    // On the column of node (100, 100) and the row of node (600, 700): both
    // coordinates snap.
    Move(QPoint(S(100, 0).x(), S(0, 700).y()));
    // The view owns the tool, and the release ends it, so this pointer is good only up to the
    // drop.
    auto* t = dynamic_cast<TWOGUIDETOOL*>(view_->currentTool);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->current.x, 100);
    EXPECT_EQ(t->current.y, 700);
    // Off them by a pixel: the plain coordinates.
    Move(QPoint(S(100, 0).x() + 1, S(0, 700).y() + 1));
    // x 100 is at pixel 50 + 100 * 0.5 = 100, so pixel 101 reads back as 102 and not as the node's
    // 100.
    EXPECT_EQ(t->current.x, view_->map->ToGlyphX(S(100, 0).x() + 1));
    Move(c.drop);
    Release(c.drop);
    EXPECT_TRUE(EditToolCurrent());
    EXPECT_EQ(G()->guides->hGuides->count, c.kept ? 1 : 0);
    EXPECT_EQ(G()->guides->vGuides->count, c.kept ? 1 : 0);
    EXPECT_EQ(Results(), std::vector<int>{TOOL::kResultFromCorner});
  }
}

TEST_F(GuideTools, TheFeedbackLeavesNothingBehind) {
  AddHint(1, SHINT{300, 50});
  AddGuide(G()->guides, 1, 1, SHINT{500, 0});
  view_->Invalidate();
  const QImage before = Shot("objtools_guides_before");
  Press(S(kFreeX, 300));
  Move(S(kFreeX, 250));
  const QImage during = Shot("objtools_guides_hint_dragging");
  // This shows that the drag does draw something; otherwise the comparison at the end would prove
  // little.
  EXPECT_NE(before, during);
  Release(S(kFreeX, 250));
  Press(QPoint(5, S(0, 500).y()));
  Move(QPoint(5, S(0, 560).y()));
  Release(QPoint(5, S(0, 560).y()));
  const QImage after = Shot("objtools_guides_after");
  view_->Invalidate();
  view_->repaint();
  // The earlier picture was taken before the full repaint, so pixels left over from either drag
  // would show up as a difference.
  EXPECT_EQ(after, view_->grab().toImage());
}

}  // namespace

namespace {

// A view of a blended instance shows no one master: the tools edit master 0
// and never index a per-master list with the view's -1.
TEST_F(GuideTools, InABlendViewTheToolsEditMasterZero) {
  GLYPH* g = fonttest::MakeGlyph("Q", {0x51}, 2, 600);
  viewtest::Square(g, 100, 100, 600, 700);
  ShowGlyph(fonttest::Put(*font_, g));
  view_->view.master = -1;
  g->hints = std::make_unique<GLYPHHINTS>(2);
  // This is one hint with a value for each of the two masters, so the values differ and a write to
  // the wrong master would be seen.
  const SHINT hints[2] = {{200, 50}, {300, 50}};
  g->hints->hHints->Append(hints, 1);
  g->guides = std::make_unique<GLYPHGUIDES>(2);
  const SHINT guides[2] = {{400, 0}, {500, 0}};
  g->guides->vGuides->Append(guides, 1);
  PointAt(S(kFreeX, 200).x(), S(kFreeX, 200).y());
  objtool::Push(view_, std::make_unique<HHINTTOOL>(view_, edit_, 0, g->hints.get(), 0, 0));
  Move(S(kFreeX, 260));
  Release(S(kFreeX, 260));
  EXPECT_EQ(g->hints->Hint(1, 0)[0].position, 260);
  // Master 1 keeps its own value: the drag does not spread to the other masters.
  EXPECT_EQ(g->hints->Hint(1, 0)[1].position, 300);
  PointAt(S(400, 300).x(), S(400, 300).y());
  objtool::Push(view_, std::make_unique<VGUIDELINETOOL>(view_, edit_, 0, g->guides.get(), 0));
  Move(S(440, 300));
  Release(S(440, 300));
  EXPECT_EQ(g->guides->Guide(2, 0)[0].position, 440);
  EXPECT_EQ(g->guides->Guide(2, 0)[1].position, 500);
  EXPECT_TRUE(EditToolCurrent());
}

}  // namespace

namespace {

// Another glyph or Undo replaces the glyph while a drag runs: the tool ends
// before the data it holds goes, and leaves nothing selected.
TEST_F(GuideTools, AGlyphChangeEndsTheDrag) {
  AddHint(1, SHINT{300, 30});
  AddGuide(G()->guides, 1, 2, SHINT{-100, 0});
  struct Case {
    const char* name;
    QPoint press;
    std::function<int()> selected;
  };
  // The selection is read through functions because it is needed twice, during the drag and after
  // it. Point (-1, -1) marks the pair, which is pushed directly as no press on the view starts it.
  const Case cases[] = {
      {"hint", S(kFreeX, 300), [this] { return G()->hints->toolIndex[0]; }},
      {"guide", S(-100, 400), [this] { return G()->guides->selection[1]; }},
      {"pair", QPoint(-1, -1), [this] { return G()->guides->selection[0]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.press.x() >= 0) {
      Press(c.press);
      Move(c.press + QPoint(7, 7));
    } else {
      objtool::Push(view_, std::make_unique<TWOGUIDETOOL>(view_, edit_, G()->guides.get()));
    }
    ASSERT_FALSE(EditToolCurrent());
    EXPECT_GE(c.selected(), 0);
    // The call comes in the middle of the gesture, with no release sent, and the tool has to hand
    // over to the edit tool by itself.
    view_->currentTool->OnGlyphChanging(view_->glyphIndex);
    EXPECT_TRUE(EditToolCurrent());
    EXPECT_EQ(c.selected(), -1);
  }
}

}  // namespace
