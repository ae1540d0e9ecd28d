// Hint links made with Add New Link and edited by their ends in a glyph
// view, ghost links included.
#include "model/glyphhints.h"
#include "tests/glyphwindow/tools/objtool_fixture.h"
#include "glyphwindow/tools/linktool.h"
#include "glyphwindow/tools/objtoolutil.h"

namespace {

// Direction 1 stands for the horizontal links and 2 for the vertical ones. A link is a pair of
// node indices; in a ghost the second is negative, -1 when it lies above its node and -2 when
// below.
class LinkTools : public objtest::ObjectToolFixture {
 protected:
  // The square's nodes: 0 (100, 100), 1 (600, 100), 2 (600, 700), 3 (100, 700).
  QPoint Node(int n) {
    const SPOINT p = G()->GetNode(n)->Point(0, 0, 1);
    return S(p.x, p.y);
  }
  // Index -1 with a last argument of 1 starts a new link; the editing tests pass a list index and
  // 0 instead. VLINKTOOL derives from HLINKTOOL, so one pointer type serves both. The result is
  // null if the push failed, so callers assert it.
  HLINKTOOL* Create(int dir) {
    TOOL* t = objtool::Push(view_, dir == 1 ? std::make_unique<HLINKTOOL>(view_, edit_, -1, 0, 1)
                                            : std::make_unique<VLINKTOOL>(view_, edit_, -1, 0, 1));
    return dynamic_cast<HLINKTOOL*>(t);
  }
  // A glyph without hints, or without a list for this direction, gives an empty vector, so callers
  // can compare without checking for null.
  std::vector<std::pair<int, int>> Links(int dir) {
    std::vector<std::pair<int, int>> out;
    const EXARRAY<HLINK>* list = G()->hints ? G()->hints->Links(dir) : nullptr;
    for (int i = 0; list && i < list->count; ++i) out.push_back({list->items[i].node1, list->items[i].node2});
    return out;
  }
  // Replaces the whole list of one direction and leaves the other as it was.
  void SetLinks(int dir, std::vector<HLINK> links) {
    if (!G()->hints) G()->hints = std::make_unique<GLYPHHINTS>(1);
    std::unique_ptr<EXARRAY<HLINK>>& list = dir == 1 ? G()->hints->hLinks : G()->hints->vLinks;
    list = std::make_unique<EXARRAY<HLINK>>(1);
    for (const HLINK& l : links) list->Append(&l, 1);
  }
  // Posted messages arrive only when the event loop runs, so the queue is emptied before counting.
  int Posted(uint32_t id) {
    QApplication::processEvents();
    return int(main_->Of(id).size());
  }
};

// Node 1 is at y = 100, so a drop at y = 300 makes {1, -1}; node 2 is at y = 700, so a drop at 500
// makes {2, -2}. The vertical drop off any node makes no link but still counts as one change and
// posts UM_TOOLDONE.
TEST_F(LinkTools, CreateModeLinksTwoNodesOrMakesAGhostAboveOrBelow) {
  struct Case {
    int dir, from;
    QPoint to;
    std::vector<std::pair<int, int>> links;
  };
  const Case cases[] = {
      {1, 1, Node(2), {{1, 2}}},
      {1, 1, S(600, 300), {{1, -1}}},  // above node 1, off any node
      {1, 2, S(650, 500), {{2, -2}}},  // below node 2
      {2, 0, Node(1), {{0, 1}}},
      {2, 0, S(300, 150), {}},  // a vertical link needs two nodes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dir) + " from " + std::to_string(c.from));
    G()->hints.reset();
    Clear();
    HLINKTOOL* t = Create(c.dir);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetHelpStringId(), int(IDS_HELP_LINK_FIRST));
    Move(Node(c.from));
    EXPECT_EQ(t->hover, c.from);
    Press(Node(c.from));
    EXPECT_EQ(t->GetHelpStringId(), int(IDS_HELP_LINK_DRAG));
    Move((Node(c.from) + c.to) / 2);
    Move(c.to);
    Release(c.to);
    EXPECT_TRUE(EditToolCurrent());
    EXPECT_EQ(Links(c.dir), c.links);
    EXPECT_EQ(Changed(), 1);
    EXPECT_EQ(Posted(UM_TOOLDONE), 1);
    // The slot is the direction plus one, 2 for horizontal and 3 for vertical; -1 means that no
    // link is held by a tool. The hints were reset above, so the tool must have created them even
    // when no link results.
    EXPECT_EQ(G()->hints->toolIndex[c.dir + 1], -1);
  }
}

// The tool ends on the press, without waiting for the release.
TEST_F(LinkTools, APressOffAnyNodeEndsTheToolWithoutAChange) {
  HLINKTOOL* t = Create(1);
  ASSERT_TRUE(t);
  Move(S(300, 300));
  Press(S(300, 300));
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(Posted(UM_TOOLDONE), 1);
  EXPECT_EQ(Changed(), 0);
  EXPECT_TRUE(Links(1).empty());
}

TEST_F(LinkTools, TheHoverMarkerFollowsNodesOnlyNotSegments) {
  HLINKTOOL* t = Create(1);
  ASSERT_TRUE(t);
  Move(Node(3));
  EXPECT_EQ(t->hover, 3);
  const QImage on = Shot("objtools_link_hover_on_node");
  Move(S(350, 700));  // the middle of the top segment
  EXPECT_EQ(t->hover, -1);
  Move(S(350, 400));
  EXPECT_EQ(t->hover, -1);
  const QImage off = Shot("objtools_link_hover_off");
  EXPECT_NE(on, off);
  // A full redraw must match the picture left by the moves, which shows that erasing the marker
  // left no trace.
  view_->Invalidate();
  view_->repaint();
  EXPECT_EQ(off, view_->grab().toImage());
}

TEST_F(LinkTools, SwitchingGlyphsEndsTheCreateModeWithoutALink) {
  HLINKTOOL* t = Create(1);
  ASSERT_TRUE(t);
  Move(Node(1));
  Press(Node(1));
  Move(S(600, 400));
  // A release at this point would have made the ghost {1, -1}, so the empty list shows that the
  // pending drag was dropped.
  view_->currentTool->OnGlyphChanging(1);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(Links(1).empty());
  // A link being edited is shown again by the painter.
  SetLinks(1, {HLINK{1, 2}});
  PointAt(Node(2).x(), Node(2).y());
  ASSERT_TRUE(objtool::Push(view_, std::make_unique<HLINKTOOL>(view_, edit_, 0, 1, 0)));
  EXPECT_EQ(G()->hints->toolIndex[2], 0);
  view_->currentTool->OnGlyphChanging(1);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(G()->hints->toolIndex[2], -1);
}

// The ghost keeps its width of 21 while its position follows the pointer's y. Dropped on node 0 it
// becomes {0, -1}, still a ghost above; dropped off any node it is removed. Either way there is
// one hint undo step.
TEST_F(LinkTools, AGhostGrabbedAtItsNodeMovesWholeAndIsReanchoredOrRemoved) {
  struct Case {
    QPoint drop;
    std::vector<std::pair<int, int>> links;
  };
  const Case cases[] = {{Node(0), {{0, -1}}}, {S(350, 400), {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links.size());
    SetLinks(1, {HLINK{1, -1}});
    Clear();
    // Grabbed on its node's row, away from the outline: the ghost's one end.
    Press(S(-60, 100));
    auto* t = dynamic_cast<HLINKTOOL*>(view_->currentTool);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wholeGhost, 1);
    EXPECT_EQ(t->band.width, 21);
    Move(S(600, 300));
    EXPECT_EQ(t->band.width, 21);
    EXPECT_EQ(t->band.position, 300);
    Move(c.drop);
    Release(c.drop);
    EXPECT_EQ(Links(1), c.links);
    EXPECT_EQ(Undo(), std::vector<int>{UNDOKIND_HINT});
  }
}

// The node that stays, 1 at y = 100, moves into the first place when a ghost results: a drop at y
// = 300 gives {1, -1}, one at y = 50 gives {1, -2}. On node 3 only the first end changes.
TEST_F(LinkTools, ALinksFirstEndDroppedOffAnyNodeMakesAGhostOnTheSecond) {
  struct Case {
    QPoint drop;
    std::pair<int, int> link;
  };
  // The link runs from node 2 (y 700) to node 1 (y 100); its first end is
  // dragged away from node 2.
  const Case cases[] = {{S(300, 300), {1, -1}}, {S(300, 50), {1, -2}}, {Node(3), {3, 1}}};
  for (const Case& c : cases) {
    SetLinks(1, {HLINK{2, 1}});
    auto* t = dynamic_cast<HLINKTOOL*>(
        objtool::Push(view_, (PointAt(Node(2).x(), Node(2).y()), std::make_unique<HLINKTOOL>(view_, edit_, 0, 0, 0))));
    ASSERT_TRUE(t);
    Move(c.drop);
    Release(c.drop);
    EXPECT_EQ(Links(1), (std::vector<std::pair<int, int>>{c.link}));
  }
}

TEST_F(LinkTools, AVerticalLinkWithAMissingNodeCannotBeEdited) {
  SetLinks(2, {HLINK{0, -1}});
  // The push returns null and the edit tool stays current, yet UM_TOOLDONE is still posted.
  EXPECT_EQ(objtool::Push(view_, std::make_unique<VLINKTOOL>(view_, edit_, 0, 1, 0)), nullptr);
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_EQ(Posted(UM_TOOLDONE), 1);
  EXPECT_EQ(Links(2), (std::vector<std::pair<int, int>>{{0, -1}}));
  // A vertical link dropped off any node stays as it was.
  SetLinks(2, {HLINK{0, 1}});
  PointAt(Node(1).x(), Node(1).y());
  ASSERT_TRUE(objtool::Push(view_, std::make_unique<VLINKTOOL>(view_, edit_, 0, 1, 0)));
  Move(S(400, 400));
  Release(S(400, 400));
  EXPECT_EQ(Links(2), (std::vector<std::pair<int, int>>{{0, 1}}));
}

// The drops are raw view points. A y of -20 or 430 removes the link, while an x of -20 or 430
// keeps it, for vertical links too. Only the count is compared.
TEST_F(LinkTools, AutoRemoveTestsTheDropOnYForBothDirections) {
  g_options->AutoRemoveHints = 1;
  struct Case {
    int dir;
    QPoint drop;
    bool kept;
  };
  const Case cases[] = {{1, QPoint(200, -20), false}, {1, QPoint(-20, 200), true},
                        {2, QPoint(200, 430), false}, {2, QPoint(430, 200), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dir) + " " + std::to_string(c.kept));
    *view_->map = SCREENMAP{50, 380, 0.5, -0.5};
    SetLinks(c.dir, {HLINK{0, 2}});
    PointAt(Node(2).x(), Node(2).y());
    ASSERT_TRUE(objtool::Push(view_, c.dir == 1 ? std::make_unique<HLINKTOOL>(view_, edit_, 0, 1, 0)
                                                : std::make_unique<VLINKTOOL>(view_, edit_, 0, 1, 0)));
    Move(c.drop);
    Release(c.drop);
    EXPECT_EQ(Links(c.dir).size(), c.kept ? 1u : 0u);
  }
}

// Node 1 holds the fixed end at y = 100 and the other end is dragged to y = 500, so the height is
// 400.
TEST_F(LinkTools, TheStatusShowsTheBand) {
  SetLinks(1, {HLINK{1, 2}});
  PointAt(Node(2).x(), Node(2).y());
  ASSERT_TRUE(objtool::Push(view_, std::make_unique<HLINKTOOL>(view_, edit_, 0, 1, 0)));
  Move(S(600, 500));
  int mask = 0;
  std::string x, y;
  const CURSORPOS p = Status(&mask, &x, &y);
  EXPECT_EQ(mask, TOOL::kCoordXText | TOOL::kCoordYText);
  EXPECT_EQ(x, "Y: 100");
  EXPECT_EQ(y, "H: 400");
  EXPECT_EQ(p.flags, CURSORPOS::kY | CURSORPOS::kDY);
  EXPECT_EQ(p.dy, 400);
  // A right press during the drag deletes the link being edited and ends the tool.
  RightPress(S(600, 500));
  EXPECT_TRUE(EditToolCurrent());
  EXPECT_TRUE(Links(1).empty());
}

}  // namespace
