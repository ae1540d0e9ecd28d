// The tool base, the hand and rectangle tools and the edit tool's modes and
// keys, on a real view in a recording frame.
#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/handtool.h"
#include "model/contour.h"
#include "platform/commandids.h"
#include "tests/glyphwindow/view_fixture.h"
#include "ui/cursorids.h"

namespace {

using viewtest::Msg;
using viewtest::RecTool;

// Fixture for the tests here. View, frame and main-window recorders, key state and tool log come
// from the base class, so a test pushes tools, calls them directly and reads back what was
// recorded.
class ToolBase : public viewtest::ViewFixture {
 protected:
  // Gives the indices of nodes whose header has bit 0x0400 set, in ascending order, so a result
  // can be compared directly with a literal such as {0, 1}.
  std::vector<int> Selected(GLYPH* g) {
    std::vector<int> out;
    for (int i = 0; i < g->count; i++)
      if (g->GetNode(i)->header & 0x0400) out.push_back(i);
    return out;
  }
};

// Scrolling is driven by how far the pointer lies past the edge. 3 pixels move the origin by 8,
// while 40 and 41 both move it by 20, so the step has stopped growing by 40.
TEST_F(ToolBase, AutoScrollStepsBeyondTheRightEdge) {
  RecTool* tool = PushRecTool();
  const int right = view_->ClientRect().right;
  struct Case {
    int beyond;
    int step;
  };
  for (Case c : {Case{3, -8}, Case{40, -20}, Case{41, -20}}) {
    SCOPED_TRACE(c.beyond);
    // Read again on every pass because the scrolls add up. After the three cases the origin has
    // moved by 8 + 20 + 20 = 48 pixels to the left.
    const int before = view_->map->originX;
    // Empties the recorders, so the single ruler message expected below belongs to this pass
    // alone.
    Clear();
    EXPECT_EQ(tool->AutoScroll(right + c.beyond, 100, 0, 1), 1);
    EXPECT_EQ(view_->map->originX - before, c.step);
    // An assertion rather than an expectation, since the next line indexes element 0 and must not
    // run on an empty list.
    ASSERT_EQ(frame_->Of(UM_RULERMARKCLEAR).size(), 1u);
    EXPECT_EQ(frame_->Of(UM_RULERMARKCLEAR)[0].w, WParam(RULERMARK_SCROLLEDX));
  }
  // The first step switched quick painting on; stopping switches it off.
  EXPECT_TRUE(view_->view.flags & CEditWnd::kQuickPaint);
  tool->StartAutoScroll();
  EXPECT_TRUE(view_->ScrollTimerRunning());
  tool->StopAutoScroll();
  EXPECT_FALSE(view_->ScrollTimerRunning());
  EXPECT_FALSE(view_->view.flags & CEditWnd::kQuickPaint);
  const int before = view_->map->originX;
  // One pixel inside the right edge is no scroll: the call returns 0 and the origin stays put. The
  // three cases above returned 1.
  EXPECT_EQ(tool->AutoScroll(right - 1, 100, 0, 1), 0);
  EXPECT_EQ(view_->map->originX, before);
}

// No mouse event is sent here. The moves in the log come from the running scroll timer while the
// pointer rests beyond the right edge of the view.
TEST_F(ToolBase, TheScrollTimerDeliversMovesAtThePointer) {
  RecTool* tool = PushRecTool();
  PointAt(420, 100);
  tool->StartAutoScroll();
  // Runs the event loop so the timer can fire. The bounds of 1 to 4 moves leave room for a slow or
  // uneven timer, so they don't fix its exact interval.
  QTest::qWait(260);
  tool->StopAutoScroll();
  const auto moves = std::count(toolLog_.begin(), toolLog_.end(), "tool:MouseMove");
  EXPECT_GE(moves, 1);
  EXPECT_LE(moves, 4);
}

// Points go in and come out in screen pixels, but the limits are glyph units, -10000 to 10000.
// Each axis is clamped on its own: an x of 12000 becomes 10000 while y keeps 123, then a y of
// -10500 becomes -10000 while x keeps -500.
TEST_F(ToolBase, ClampPointKeepsTheGlyphRange) {
  RecTool* tool = PushRecTool();
  int x = view_->map->ToScreenX(12000), y = 123;
  tool->ClampPoint(&x, &y);
  EXPECT_EQ(x, view_->map->ToScreenX(10000));
  EXPECT_EQ(y, 123);
  x = view_->map->ToScreenX(-500);
  y = view_->map->ToScreenY(-10500);
  tool->ClampPoint(&x, &y);
  EXPECT_EQ(x, view_->map->ToScreenX(-500));
  EXPECT_EQ(y, view_->map->ToScreenY(-10000));
}

// The distance from the start picks the rule: a very short drag returns the start, a short one
// keeps the larger axis, and a long one turns to the nearest multiple of the step angle.
TEST_F(ToolBase, ConstrainDirectionDeadZoneAxisLockAndAngleLock) {
  *view_->map = SCREENMAP{0, 400, 1.0, -1.0};
  RecTool* tool = PushRecTool();
  const double step = M_PI / 4;
  // Builds a point 30 degrees off the axis, rounded to whole units. Length 10 gives an offset of
  // (9, 5), so the axis lock keeps 9 and drops 5. Length 100 gives (87, 50), and 30 degrees is
  // nearer to 45 than to 0, so the angle lock ends on the diagonal.
  auto at30 = [](SPOINT s, double length) {
    const double a = M_PI / 6;  // 30 degrees from the x axis
    return SPOINT(int16(s.x + std::lround(std::cos(a) * length)),
                  int16(s.y + std::lround(std::sin(a) * length)));
  };
  struct Case {
    const char* name;
    SPOINT start;
    SPOINT current;
    SPOINT expected;
  };
  const SPOINT s(100, 100);
  const Case cases[] = {
      {"dead zone", s, SPOINT(102, 100), s},
      {"axis lock", s, at30(s, 10), SPOINT(109, 100)},
      // 45 degrees, the length kept: 100 / sqrt(2) = 70.7.
      {"angle lock", s, at30(s, 100), SPOINT(171, 171)},
      // Far points must not wrap in the distance.
      {"angle lock far", SPOINT(0, 0), at30(SPOINT(0, 0), 30000), SPOINT(21213, 21213)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SPOINT out;
    // The result is written through the first argument; start and current point are passed in
    // unchanged, with the step angle in radians.
    tool->ConstrainDirection(&out, c.start, c.current, step);
    EXPECT_EQ(out.x, c.expected.x);
    EXPECT_EQ(out.y, c.expected.y);
  }
}

// With tolerance 0 a y snaps when it falls on the same screen row as a node, even if the glyph
// units differ. So 99 becomes 100, while 101 lies one row away and is returned as it came.
TEST_F(ToolBase, SnapYWithoutToleranceTakesOnlyANodeOnTheSameRow) {
  RecTool* tool = PushRecTool();
  g_options->ContourSnapAllPoints = 1;  // node mode
  view_->snapFlags = 0;                 // tolerance 0
  // Glyph y 100 is screen row 300; y 99 maps there too, y 101 not.
  ASSERT_EQ(view_->view.MapY(99), view_->view.MapY(100));
  // Checks the premise of the two expectations below. If the map rounded differently, they would
  // no longer tell same row from neighbouring row.
  ASSERT_NE(view_->view.MapY(101), view_->view.MapY(100));
  EXPECT_EQ(tool->SnapY(99, 0, nullptr), 100);
  EXPECT_EQ(tool->SnapY(101, 0, nullptr), 101);
  // With the node snap flag the hit distance counts (3 pixels = 6 units).
  view_->snapFlags = 0x10;
  view_->view.flags |= VIEWXFORM::kShowNodes;
  // 105 is 5 units from the node at 100 and so within the 6 units of reach. With 1 as the second
  // argument the same value comes back unsnapped.
  EXPECT_EQ(tool->SnapY(105, 0, nullptr), 100);
  EXPECT_EQ(tool->SnapY(105, 1, nullptr), 105);
  // The x axis follows the same rule: 596 is 4 units from 600.
  EXPECT_EQ(tool->SnapX(596, 0, nullptr), 600);
}

// Three tools are stacked: a recorder that enables two commands, a plain tool that has it as
// parent, and a second recorder whose log shows where commands end up.
TEST_F(ToolBase, ToolCommandsAndTheirUpdates) {
  RecTool* bottom = PushRecTool("bottom");
  bottom->enables = {40010, ID_MENU_DELETE};
  TOOL* top = view_->PushTool(std::make_unique<TOOL>(view_, bottom));
  RecTool* rec = PushRecTool("rec");
  // The OK and Cancel ids are turned into Apply and Cancel calls. Another id, here 40007, reaches
  // OnCommand with its number.
  rec->OnToolCommand(ID_TOOL_OK, 0);
  rec->OnToolCommand(ID_TOOL_CANCEL, 0);
  rec->OnToolCommand(40007, 3);
  EXPECT_EQ(toolLog_, (std::vector<std::string>{"rec:Apply", "rec:Cancel", "rec:OnCommand 40007"}));
  rec->Finish();
  // 40000-40099 are asked down the stack, 40100-40999 of the current tool only.
  int enable = -1, check = -1;
  // The plain tool does not enable 40010 itself, so the 1 comes from the recorder below it. For
  // 40011 neither tool answers, and the result is 0.
  top->UpdateStackCommand(40010, &enable, &check);
  EXPECT_EQ(enable, 1);
  top->UpdateStackCommand(40011, &enable, &check);
  EXPECT_EQ(enable, 0);
  // Delete stays disabled for the upper tool although the tool below enables it. Asking the lower
  // one directly gives 1.
  top->UpdateToolCommand(ID_MENU_DELETE, &enable, &check);
  EXPECT_EQ(enable, 0);
  bottom->UpdateToolCommand(ID_MENU_DELETE, &enable, &check);
  EXPECT_EQ(enable, 1);
  // A right double click applies.
  toolLog_.clear();
  // The qualified call runs the base class handler even if the recorder overrides it. The Apply
  // inside is still dispatched to the recorder, which logs it.
  bottom->TOOL::RButtonDblClk(0, 1, 1);
  EXPECT_EQ(toolLog_, std::vector<std::string>{"bottom:Apply"});
}

// No mouse move is sent after the child ends, so cursor and help line must be restored by Finish
// itself and not by the next pointer event.
TEST_F(ToolBase, FinishShowsTheParentsCursorAndHelpAtOnce) {
  RecTool* parent = PushRecTool("parent");
  parent->help = IDS_HELP_HINT;
  parent->cursor = ToolCursor(kCursorHand);
  parent->cursorId = kCursorHand;
  RecTool* child = PushRecTool("child");
  child->help = IDS_HELP_MARQUEE;
  // Drops the messages sent while the tools were pushed, so the status text checked below stems
  // from Finish.
  Clear();
  child->Finish();
  EXPECT_EQ(view_->currentTool, parent);
  EXPECT_EQ(view_->cursor().shape(), Qt::OpenHandCursor);
  ASSERT_FALSE(main_->Of(UM_STATUSTEXT).empty());
  EXPECT_EQ(main_->Of(UM_STATUSTEXT).back().w, WParam(IDS_HELP_HINT));
}

// Result 1 is the outcome of a selection rectangle. The box is in screen pixels, and a node inside
// it is selected.
TEST_F(ToolBase, RectangleSelectionSelectsTogglesAndRecordsUndoOnlyForAChange) {
  RecTool* tool = PushRecTool();
  GLYPH* g = Glyph(0);
  // Node 0 at (100, 300), node 1 at (350, 300) on the screen.
  SRECT box;
  box.xmin = 90, box.ymin = 290, box.xmax = 110, box.ymax = 310;
  g_options->EditUndoSelection = 1;
  Clear();
  // Calls the base class version directly. The box spans 90 to 110 and 290 to 310, which holds
  // node 0 at (100, 300) but not node 1 at x 350.
  tool->TOOL::OnSubToolResult(1, &box);
  EXPECT_EQ(Selected(g), std::vector<int>{0});
  ASSERT_EQ(main_->Of(UM_GLYPHCHANGING).size(), 1u);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING)[0].l, UNDOKIND_GLYPHDATA);
  // A box over empty paper with nothing selected changes nothing: no undo
  // step.
  g->UnselectAll();
  SRECT empty;
  empty.xmin = 200, empty.ymin = 100, empty.xmax = 220, empty.ymax = 120;
  Clear();
  tool->TOOL::OnSubToolResult(1, &empty);
  EXPECT_TRUE(main_->Of(UM_GLYPHCHANGING).empty());
  EXPECT_TRUE(Selected(g).empty());
  // Selects node 0 again as the starting point for the Shift steps, since the selection was
  // emptied above.
  tool->TOOL::OnSubToolResult(1, &box);
  // Shift toggles within the box and keeps the rest.
  SRECT second;
  second.xmin = 340, second.ymin = 290, second.xmax = 360, second.ymax = 310;
  input_.held.insert(VK_SHIFT);
  // The box holds node 1 alone, so it is added and node 0 stays. The next call boxes node 0, which
  // is already selected, and so drops it and leaves node 1.
  tool->TOOL::OnSubToolResult(1, &second);
  EXPECT_EQ(Selected(g), (std::vector<int>{0, 1}));
  tool->TOOL::OnSubToolResult(1, &box);
  EXPECT_EQ(Selected(g), std::vector<int>{1});
  input_.held.clear();
  // Without the option no undo step either way.
  g_options->EditUndoSelection = 0;
  Clear();
  // Without Shift the box replaces the selection: {1} becomes {0}. That is a real change, so the
  // missing undo message is due to the option and not to an unchanged selection.
  tool->TOOL::OnSubToolResult(1, &box);
  EXPECT_EQ(Selected(g), std::vector<int>{0});
  EXPECT_TRUE(main_->Of(UM_GLYPHCHANGING).empty());
}

// Result 100 is the outcome of a zoom rectangle. A box of hardly any size counts as a click and
// doubles the scale; a larger one is fitted into the view.
TEST_F(ToolBase, ZoomRectangleZoomsAroundAClickOrFitsTheBox) {
  RecTool* tool = PushRecTool();
  *view_->map = SCREENMAP{50, 350, 0.5, -0.5};
  SRECT click;
  click.xmin = 100, click.ymin = 100, click.xmax = 101, click.ymax = 100;
  Clear();
  tool->TOOL::OnSubToolResult(100, &click);
  EXPECT_DOUBLE_EQ(view_->map->scaleX, 1.0);
  // The clicked point stays where it is. It lay 100 - 50 = 50 pixels right of the origin, at
  // double scale it lies 100 pixels right, so the origin moves to 100 - 100 = 0.
  EXPECT_EQ(view_->map->originX, 2 * 50 - 100);
  // A box around the glyph's square: it fills the view afterwards.
  *view_->map = SCREENMAP{50, 350, 0.5, -0.5};
  // In glyph units this box runs from x (100 - 50) / 0.5 = 100 to 600 and from y (350 - 300) / 0.5
  // = 100 to 700, so it is 500 wide and 600 high.
  SRECT box;
  box.xmin = 100, box.ymin = 0, box.xmax = 350, box.ymax = 300;
  Clear();
  tool->TOOL::OnSubToolResult(100, &box);
  const SCREENMAP& m = *view_->map;
  // The height decides: 400 / 600 is smaller than 400 / 500. Top and bottom of the box meet the
  // view's edges, and the narrower width is centred around pixel 200.
  EXPECT_NEAR(std::fabs(m.scaleX), 400.0 / 600.0, 0.01);
  EXPECT_DOUBLE_EQ(m.scaleX, -m.scaleY);
  EXPECT_NEAR(m.ToScreenY(700), 0, 2);
  EXPECT_NEAR(m.ToScreenY(100), 400, 2);
  EXPECT_NEAR((m.ToScreenX(100) + m.ToScreenX(600)) / 2, 200, 2);
  EXPECT_EQ(frame_->Of(UM_RULERSREFRESH).size(), 1u);
  // Delivers posted events first, so a UM_TOOLDONE still waiting in the queue is counted.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(main_->Of(UM_TOOLDONE).size(), 1u);
}

// The view owns what is pushed on it: an ending tool goes the moment it
// hands the view back, the rest go with DeleteTools, and a tool the view
// does not hold stays its holder's to delete.
class GoneTool : public TOOL {
 public:
  GoneTool(CEditWnd* v, TOOL* p, std::vector<std::string>* gone, std::string name)
      : TOOL(v, p), gone_(gone), name_(std::move(name)) {}
  ~GoneTool() override { gone_->push_back(name_); }

 private:
  // Not owned. The vector must outlive each tool that points to it, because the destructor writes
  // to it; the test therefore empties the view before it returns.
  std::vector<std::string>* gone_;
  std::string name_;
};

TEST_F(ToolBase, TheViewDeletesTheToolsItHoldsAsTheyEnd) {
  std::vector<std::string> gone;
  // Starts from an empty stack, so the order of deletion recorded below covers just the tools
  // pushed here.
  view_->DeleteTools();
  auto* bottom = view_->PushTool(std::make_unique<GoneTool>(view_, nullptr, &gone, "bottom"));
  auto* middle = view_->PushTool(std::make_unique<GoneTool>(view_, bottom, &gone, "middle"));
  auto* top = view_->PushTool(std::make_unique<GoneTool>(view_, middle, &gone, "top"));
  EXPECT_EQ(view_->currentTool, top);
  // This deletes the tool, so the pointer top is dangling from here on and must not be used again.
  top->Finish();
  EXPECT_EQ(gone, (std::vector<std::string>{"top"}));
  EXPECT_EQ(view_->currentTool, middle);

  // Made over the stack but held here, not pushed: its end leaves it alive.
  auto loose = std::make_unique<GoneTool>(view_, middle, &gone, "loose");
  // The loose tool was never the current one, so ending it neither deletes it nor changes the
  // view's current tool. The unique_ptr still owns it until the reset below.
  loose->Finish();
  EXPECT_EQ(gone.size(), 1u);
  EXPECT_EQ(view_->currentTool, middle);
  loose.reset();
  EXPECT_EQ(gone.back(), "loose");

  view_->DeleteTools();
  // DeleteTools works from the top of the stack down: middle goes before bottom, the parent it
  // refers to.
  EXPECT_EQ(gone, (std::vector<std::string>{"top", "loose", "middle", "bottom"}));
  EXPECT_EQ(view_->currentTool, nullptr);
}

// ---- hand and rectangle tools ----

TEST_F(ToolBase, HandToolMovesTheViewInStepsOfTwo) {
  RecTool* rec = PushRecTool();
  PointAt(200, 200);
  // The pointer must be placed before this line. No button press is sent to the tool, so (200,
  // 200) is the start from which the first move is measured.
  auto* hand = view_->PushTool(std::make_unique<HANDTOOL>(view_, rec, 1));
  const int x0 = view_->map->originX, y0 = view_->map->originY;
  Clear();
  // A move of one pixel is below the step of two: the map stays and no message is sent. The pixel
  // is not lost, as the move to 202 then scrolls by 2.
  hand->MouseMove(MK_LBUTTON, 201, 200);
  EXPECT_EQ(view_->map->originX, x0);
  EXPECT_TRUE(frame_->log.empty());
  hand->MouseMove(MK_LBUTTON, 202, 200);
  EXPECT_EQ(view_->map->originX, x0 + 2);
  // From (202, 200) this is 3 pixels on both axes, of which 2 are used. The reference point
  // becomes (204, 202), not the pointer position.
  hand->MouseMove(MK_LBUTTON, 205, 203);
  EXPECT_EQ(view_->map->originX, x0 + 4);
  EXPECT_EQ(view_->map->originY, y0 + 2);
  // Measured from (204, 202) this is 1 and 4 pixels, so x stays and y gains 4, 6 in total.
  hand->MouseMove(MK_LBUTTON, 205, 206);
  EXPECT_EQ(view_->map->originY, y0 + 6);
  std::vector<WParam> kinds;
  for (const Msg& m : frame_->Of(UM_RULERMARKCLEAR)) kinds.push_back(m.w);
  // One message for each move that scrolled, naming the axis or both. The ignored first move
  // leaves no entry.
  EXPECT_EQ(kinds, (std::vector<WParam>{RULERMARK_SCROLLEDX, RULERMARK_SCROLLED,
                                        RULERMARK_SCROLLEDY}));
  hand->LButtonUp(0, 205, 206);
  EXPECT_EQ(view_->currentTool, rec);
  EXPECT_FALSE(view_->view.flags & CEditWnd::kQuickPaint);
}

// A drag down to the right and the same drag backwards must give the same box, with minimum and
// maximum in order whichever corner came first.
TEST_F(ToolBase, RectangleToolsReportNormalisedBoxesInClientPixels) {
  struct Drag {
    QPoint from, to;
  };
  // Performs one whole drag with a fresh recorder and selection tool. The release ends the
  // selection tool and hands its box to the recorder.
  auto run = [this](Drag d) {
    RecTool* rec = PushRecTool();
    auto* box = view_->PushTool(std::make_unique<SELECTTOOL>(view_, rec));
    EXPECT_EQ(box->cursorId, kCursorMarquee);
    box->LButtonDown(MK_LBUTTON, d.from.x(), d.from.y());
    box->MouseMove(MK_LBUTTON, (d.from.x() + d.to.x()) / 2, d.to.y());
    box->MouseMove(MK_LBUTTON, d.to.x(), d.to.y());
    box->LButtonUp(0, d.to.x(), d.to.y());
    EXPECT_EQ(view_->currentTool, rec);
    // Copied by value, because DeleteTools on the next line destroys the recorder that holds the
    // box.
    const SRECT r = rec->lastBox;
    view_->DeleteTools();
    return r;
  };
  const SRECT down = run({QPoint(100, 60), QPoint(300, 260)});
  const SRECT up = run({QPoint(300, 260), QPoint(100, 60)});
  EXPECT_EQ(down.xmin, up.xmin);
  EXPECT_EQ(down.ymin, up.ymin);
  EXPECT_EQ(down.xmax, up.xmax);
  EXPECT_EQ(down.ymax, up.ymax);
  EXPECT_LE(down.ymin, down.ymax);
  EXPECT_NEAR(down.xmin, 100, 2);
  EXPECT_NEAR(down.ymin, 60, 2);
  EXPECT_NEAR(down.xmax, 300, 2);
  EXPECT_NEAR(down.ymax, 260, 2);
  // A press and release on the same spot still reports a result, with a box of zero width and
  // height, so the receiver has to cope with an empty box.
  const SRECT click = run({QPoint(150, 150), QPoint(150, 150)});
  EXPECT_EQ(click.xmin, click.xmax);
  EXPECT_EQ(click.ymin, click.ymax);
  EXPECT_EQ(toolLog_.back(), "tool:Result 1");
}

// Drawing by inversion means that drawing the frame a second time removes it. One call too many or
// too few would leave pixels behind, so whole images are compared.
TEST_F(ToolBase, TheMarqueeIsDrawnByInversionAndErasedExactly) {
  view_->view.flags = VIEWXFORM::kShowGrid;
  view_->Invalidate();
  // Forces a paint, so the back buffer is up to date before the reference copy is taken.
  view_->grab();
  const QImage before = view_->BackBuffer().copy();
  RecTool* rec = PushRecTool();
  auto* box = view_->PushTool(std::make_unique<SELECTTOOL>(view_, rec));
  box->LButtonDown(MK_LBUTTON, 120, 80);
  box->MouseMove(MK_LBUTTON, 260, 150);
  box->MouseMove(MK_LBUTTON, 280, 200);
  QImage during = view_->grab().toImage();
  during.save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/glyphview_marquee.png"));
  const QImage buffer = view_->BackBuffer().copy();
  int changed = 0;
  // Counts changed pixels on row 80, the top edge, between x 130 and 269. That stays clear of the
  // corners at 120 and 280, and the dots change just part of the 140 pixels.
  for (int x = 130; x < 270; x++) changed += buffer.pixel(x, 80) != before.pixel(x, 80);
  EXPECT_GT(changed, 30);  // a dotted frame along the top edge
  // A repaint while dragging draws the frame again through the tool.
  view_->Invalidate();
  view_->grab();
  // The repaint must end with the frame drawn exactly once. Drawn twice it would vanish, and the
  // buffer would differ from the one before.
  EXPECT_EQ(view_->BackBuffer(), buffer);
  box->LButtonUp(0, 280, 200);
  const QImage after = view_->BackBuffer();
  int differ = 0, fx = -1, fy = -1;
  for (int y = 0; y < after.height(); y++)
    for (int x = 0; x < after.width(); x++)
      if (after.pixel(x, y) != before.pixel(x, y)) {
        // Remembers the first differing pixel for the failure message. The message is evaluated
        // only if the check fails, so the starting values of -1 are not used to read a pixel when
        // the images match.
        if (!differ) fx = x, fy = y;
        differ++;
      }
  EXPECT_EQ(differ, 0) << fx << "," << fy << " " << std::hex << after.pixel(fx, fy) << " " << before.pixel(fx, fy);
}

// The keys held when the tool is made decide its kind. With Space and Ctrl down it is temporary
// and ends when Space is released; otherwise it stays until a drag is finished.
TEST_F(ToolBase, ZoomToolMadeWithSpaceAndCtrlEndsWithoutZoomingOnSpaceUp) {
  RecTool* rec = PushRecTool();
  // Lets results take effect on the view as well as in the log. That is what makes the larger
  // scale at the end possible, and the unchanged map after Space more telling.
  rec->forwardResults = true;
  input_.held = {VK_SPACE, VK_CONTROL};
  auto* zoom = view_->PushTool(std::make_unique<ZOOMTOOL>(view_, rec));
  EXPECT_EQ(zoom->temporary, 1);
  EXPECT_EQ(zoom->kind, 1);
  EXPECT_EQ(zoom->autoScrollAllowed, 0);
  const SCREENMAP before = *view_->map;
  zoom->LButtonDown(MK_LBUTTON, 100, 100);
  zoom->MouseMove(MK_LBUTTON, 200, 220);
  input_.held.erase(VK_SPACE);
  // Space comes up in the middle of a drag. The tool ends and the half-drawn box is dropped: no
  // result is logged and the map keeps its scale and origin.
  zoom->KeyUp(VK_SPACE, 1, 0);
  EXPECT_EQ(view_->currentTool, rec);
  EXPECT_DOUBLE_EQ(view_->map->scaleX, before.scaleX);
  EXPECT_EQ(view_->map->originX, before.originX);
  for (const std::string& s : toolLog_) EXPECT_EQ(s.find("Result"), std::string::npos);
  // Made without the keys: a drag zooms.
  input_.held.clear();
  zoom = view_->PushTool(std::make_unique<ZOOMTOOL>(view_, rec));
  EXPECT_EQ(zoom->temporary, 0);
  // The same key release leaves a tool that is not temporary in place, ready for the drag that
  // follows.
  zoom->KeyUp(VK_SPACE, 1, 0);
  EXPECT_EQ(view_->currentTool, zoom);
  zoom->LButtonDown(MK_LBUTTON, 100, 100);
  zoom->MouseMove(MK_LBUTTON, 200, 200);
  zoom->LButtonUp(0, 200, 200);
  EXPECT_EQ(view_->currentTool, rec);
  EXPECT_EQ(toolLog_.back(), "tool:Result 100");
  EXPECT_GT(view_->map->scaleX, before.scaleX);
}

// ---- the edit tool ----

class EditTool : public ToolBase {
 protected:
  // The base set-up must run first, since it provides the view the tool is pushed on. EditMode is
  // global, so it is put back to 0 here and again in TearDown to keep a mode from leaking between
  // tests.
  void SetUp() override {
    ToolBase::SetUp();
    EditMode = 0;
    edit_ = view_->PushTool(std::make_unique<EDITTOOL>(view_, nullptr));
  }
  void TearDown() override {
    EditMode = 0;
    ToolBase::TearDown();
  }
  // Sends key presses marked as auto-repeat, as a held key does, with no releases between them.
  // sendEvent returns after delivery, so the event can live on the stack.
  void AutoRepeat(Qt::Key key, int times) {
    for (int i = 0; i < times; i++) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(view_, &press);
    }
  }
  // Not owned: the view holds the tool, and the pointer is dangling once the tool ends or
  // DeleteTools runs.
  EDITTOOL* edit_ = nullptr;
};

TEST_F(EditTool, AModeChosenInOneViewHoldsInAnother) {
  // Declared before the view that refers to it, so it is destroyed after that view.
  viewtest::Recorder otherFrame;
  WGEDIT other(&otherFrame);
  auto* second = other.PushTool(std::make_unique<EDITTOOL>(&other, nullptr));
  edit_->OnToolCommand(ID_SKETCH_ADD_TANGENT, 0);  // Add Tangent
  EXPECT_EQ(EditMode, EDITMODE_TANGENT);
  int enable = 0, check = 0;
  // The second tool never received the command. It shows the check mark because both tools read
  // the one global EditMode.
  second->UpdateStackCommand(ID_SKETCH_ADD_TANGENT, &enable, &check);
  EXPECT_EQ(check, 1);
  second->UpdateStackCommand(ID_SKETCH_EDIT, &enable, &check);
  EXPECT_EQ(check, 0);
  // Other commands of the range are the tool's to refuse.
  second->UpdateStackCommand(ID_TOOL_OK, &enable, &check);
  EXPECT_EQ(enable, 0);
  other.DeleteTools();
}

// Under an outline lock, asking for the state of a command also changes the mode: scale and knife
// fall back to 0, while magic wand is kept.
TEST_F(EditTool, ALockedOutlineLeavesOnlyEditAndFallsBack) {
  view_->lockFlags = kLockOutline;
  struct Case {
    int mode;
    int after;
  };
  for (Case c : {Case{EDITMODE_SCALE, 0}, Case{EDITMODE_MAGICWAND, EDITMODE_MAGICWAND},
                 Case{EDITMODE_KNIFE, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.mode);
    EditMode = c.mode;
    int enable = -1, check = -1;
    edit_->UpdateStackCommand(ID_SKETCH_EDIT, &enable, &check);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(EditMode, c.after);
    // All the other modes are disabled, magic wand too, even in the case where it stays the
    // current mode.
    for (int id : {ID_SKETCH_ADD_CORNER, ID_SKETCH_ADD_CURVE, ID_SKETCH_ADD_TANGENT,
                   ID_SKETCH_DRAWING, ID_SKETCH_KNIFE, ID_SKETCH_ERASE, ID_SKETCH_MAGIC_WAND,
                   ID_SKETCH_SCALE, ID_SKETCH_ROTATE, ID_SKETCH_SLANT}) {
      edit_->UpdateStackCommand(id, &enable, &check);
      EXPECT_EQ(enable, 0) << id;
    }
  }
}

// One press and five repeats move the outline six times, from x 100 to 106. Each move reports a
// change, but the undo step is recorded once, on the first.
TEST_F(EditTool, AHeldArrowKeyRecordsOneUndoStepUntilReleased) {
  GLYPH* g = Glyph(0);
  g->SelectAll();
  Clear();
  // The simulated key state is kept in line with the events: set before the press and cleared
  // before the release.
  input_.held.insert(VK_RIGHT);
  QTest::keyPress(view_, Qt::Key_Right);
  AutoRepeat(Qt::Key_Right, 5);
  input_.held.erase(VK_RIGHT);
  QTest::keyRelease(view_, Qt::Key_Right);
  ASSERT_EQ(main_->Of(UM_GLYPHCHANGING).size(), 1u);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING)[0].l, UNDOKIND_GLYPHDATA);
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGED).size(), 6u);
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).x, 106);
  // Pressed again: another step. Shift moves by ten.
  input_.held = {VK_UP, VK_SHIFT};
  QTest::keyPress(view_, Qt::Key_Up, Qt::ShiftModifier);
  input_.held.clear();
  QTest::keyRelease(view_, Qt::Key_Up, Qt::ShiftModifier);
  // Counted since the Clear at the top, so 2 means one step for each of the two presses. Shift
  // took y from 100 to 110 in a single move.
  EXPECT_EQ(main_->Of(UM_GLYPHCHANGING).size(), 2u);
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).y, 110);
  // A locked outline does not move.
  view_->lockFlags = kLockOutline;
  QTest::keyClick(view_, Qt::Key_Left);
  EXPECT_EQ(g->GetNode(0)->Point(0, 0, 1).x, 106);
}

// The outline has four nodes. With nothing active Page Down starts at node 0, three more reach
// node 3, the next wraps to 0, and Page Up wraps back to 3.
TEST_F(EditTool, PageKeysWalkTheNodesAndWrap) {
  GLYPH* g = Glyph(0);
  QTest::keyClick(view_, Qt::Key_PageDown);
  EXPECT_EQ(g->activeItem, 0);
  EXPECT_EQ(g->activeItemKind, GLYPH::kActiveKeyNode);
  for (int i = 0; i < 3; i++) QTest::keyClick(view_, Qt::Key_PageDown);
  EXPECT_EQ(g->activeItem, 3);
  QTest::keyClick(view_, Qt::Key_PageDown);
  EXPECT_EQ(g->activeItem, 0);
  QTest::keyClick(view_, Qt::Key_PageUp);
  EXPECT_EQ(g->activeItem, 3);
  ASSERT_FALSE(main_->Of(UM_PROPERTIES).empty());
  EXPECT_EQ(main_->Of(UM_PROPERTIES).back().w, 17u);
  // The message carries the index of the node now active, here 3 after the wrap.
  EXPECT_EQ(main_->Of(UM_PROPERTIES).back().l, 3);
}

// Part 0 is the node itself, 1 and 2 are a curve's first and second control points. Tab moves
// between a node and the handles next to it and does not walk on along the outline.
TEST_F(EditTool, TabWalksThePointsAroundACurveNode) {
  ShowGlyph(1);  // 0 move, 1 line, 2 curve, 3 line
  GLYPH* g = Glyph(1);
  struct Case {
    int node, part;
    int nextNode, nextPart;
  };
  const Case cases[] = {
      {2, 0, 2, 2},  // the curve's end to its second control point
      {2, 2, 2, 0},  // the next node is a line: back to the node
      {1, 0, 2, 1},  // a line node before a curve: the curve's first control point
      {2, 1, 1, 0},  // back to the node the handle leaves
      {3, 0, 3, 0},  // no curve around: no move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.node) + "/" + std::to_string(c.part));
    // Sets the starting element for each case, so no case depends on where the one before it
    // ended.
    view_->SelectElement(GLYPH::kActiveKeyNode, c.node, c.part, false);
    QTest::keyClick(view_, Qt::Key_Tab);
    EXPECT_EQ(g->activeItem, c.nextNode);
    EXPECT_EQ(g->activeItemPart, c.nextPart);
  }
  // Without a current element Tab goes to the glyph window.
  g->activeItem = -1;
  g->activeItemKind = 0;
  Clear();
  // The frame accepts both commands, so the check below shows that plain Tab picks the next cell
  // and not the previous one.
  frame_->takes = {ID_NEXT_CELL, ID_PREV_CELL};
  QTest::keyClick(view_, Qt::Key_Tab);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(frame_->commands, std::vector<int>{ID_NEXT_CELL});
  frame_->takes.clear();
}

// value1 is the distance from p to q and value2 the direction in degrees. Equal points give 0 for
// both, and a vertical line gives 90 or -90 depending on its sense.
TEST_F(EditTool, CursorPositionRecordDistanceAndDirection) {
  struct Case {
    SPOINT p, q;
    double distance, angle;
  };
  const Case cases[] = {
      {SPOINT(5, 5), SPOINT(5, 5), 0, 0},
      {SPOINT(0, 0), SPOINT(0, 7), 7, 90},
      {SPOINT(0, 7), SPOINT(0, 0), 7, -90},
      {SPOINT(0, 0), SPOINT(3, 4), 5, std::atan2(4.0, 3.0) * 57.29577951308232},
  };
  // The glyph's reference point must come through in refX and refY, whereas x is taken from the
  // second point, q.
  Glyph(0)->rpoint = SPOINT(11, 22);
  for (const Case& c : cases) {
    CURSORPOS pos;
    pos.SetPoints(Glyph(0), c.p, c.q);
    EXPECT_DOUBLE_EQ(pos.value1, c.distance);
    EXPECT_DOUBLE_EQ(pos.value2, c.angle);
    EXPECT_EQ(pos.flags, CURSORPOS::kAll);
    EXPECT_EQ(pos.refX, 11);
    EXPECT_EQ(pos.refY, 22);
    EXPECT_EQ(pos.x, c.q.x);
  }
}

// Mode, held keys, selection and what lies under the pointer together decide the situation. Erase
// mode wins even on a node, and Ctrl over empty paper gives the magic wand although the mode is
// Edit.
TEST_F(EditTool, TheCursorFollowsTheSituation) {
  g_options->EditChangeCursor = 1;
  g_options->EditEditSelection = 0;
  GLYPH* g = Glyph(0);
  // Node 1 at (350, 300), its segment from node 0 along y = 300.
  struct Case {
    const char* name;
    int mode;
    std::set<int> held;
    // The position in screen pixels. (220, 300) lies on the segment between the nodes at x 100 and
    // 350, and (220, 200) is on empty paper.
    GPOINT at;
    bool selectNode1;
    int situation;
  };
  const Case cases[] = {
      {"erase mode", EDITMODE_ERASE, {}, {350, 300}, false, EDITTOOL::kSituationErase},
      {"magic wand", EDITMODE_MAGICWAND, {}, {10, 10}, false, EDITTOOL::kSituationMagicWand},
      {"magic wand with shift",
       EDITMODE_MAGICWAND,
       {VK_SHIFT},
       {10, 10},
       false,
       EDITTOOL::kSituationMagicWandAdd},
      {"scale", EDITMODE_SCALE, {}, {10, 10}, false, EDITTOOL::kSituationTransform},
      {"on a node", EDITMODE_EDIT, {}, {350, 300}, false, EDITTOOL::kSituationOverPoint},
      {"on a segment", EDITMODE_EDIT, {}, {220, 300}, false, EDITTOOL::kSituationOverSegment},
      {"on a selected node",
       EDITMODE_EDIT,
       {},
       {350, 300},
       true,
       EDITTOOL::kSituationOverSelection},
      {"break with ctrl and alt",
       EDITMODE_EDIT,
       {VK_CONTROL, VK_MENU},
       {350, 300},
       false,
       EDITTOOL::kSituationBreak},
      {"inside a segment, add corner",
       EDITMODE_CORNER,
       {},
       {220, 300},
       false,
       EDITTOOL::kSituationInsert},
      {"on nothing, add corner",
       EDITMODE_CORNER,
       {},
       {220, 200},
       false,
       EDITTOOL::kSituationAddPoint},
      {"on nothing, knife", EDITMODE_KNIFE, {}, {220, 200}, false, EDITTOOL::kSituationKnife},
      {"on nothing with ctrl",
       EDITMODE_EDIT,
       {VK_CONTROL},
       {220, 200},
       false,
       EDITTOOL::kSituationMagicWand},
      {"on nothing", EDITMODE_EDIT, {}, {220, 200}, false, EDITTOOL::kSituationNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditMode = c.mode;
    input_.held = c.held;
    // Clears what an earlier case selected; otherwise node 1 would stay selected and later cases
    // on it would report a selection.
    g->UnselectAll();
    if (c.selectNode1) g->GetNode(1)->header |= 0x0400;
    EXPECT_EQ(edit_->SituationCursor(c.at), c.situation);
  }
  g_options->EditChangeCursor = 0;
  EditMode = EDITMODE_EDIT;
  // The same place and mode gave the over-point situation in the table. With the option off the
  // answer is none.
  EXPECT_EQ(edit_->SituationCursor(GPOINT{350, 300}), EDITTOOL::kSituationNone);
}

// Esc leaves no active node, stored as -1, and the frame gets a properties message with 0 in w.
TEST_F(EditTool, EscResetsTheActiveNodeAndShowsTheGlyphPage) {
  view_->SelectElement(GLYPH::kActiveKeyNode, 2, 0, false);
  Clear();
  QTest::keyClick(view_, Qt::Key_Escape);
  EXPECT_EQ(Glyph(0)->activeNode, -1);
  ASSERT_FALSE(frame_->Of(UM_PROPERTIES).empty());
  EXPECT_EQ(frame_->Of(UM_PROPERTIES).back().w, 0u);
}

}  // namespace
