// The cell chart driven with QTest: clicks, Shift and Ctrl clicks, drag
// selection, keys, type-ahead, the space bar, dragging cells onto another
// chart with its drop range, resizing, and a chart of the largest size.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "app/test_app.h"
#include "fontwindow/cellchart.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

// A chart whose cells can be dragged (kind 2) and dropped on another chart,
// recording what the base leaves to its subclasses.
class TestChart : public CCellChart {
 public:
  // Replaces the chart's time source with `clock`, so the type-ahead tests decide how much time
  // lies between two keys instead of waiting for it.
  explicit TestChart(QWidget* parent = nullptr) : CCellChart(parent) {
    tickCount = [this] { return clock; };
  }
  // Answers for any point, inside or outside the selection. A press on an unselected cell still
  // starts a drag selection, as DragSelectionAndCtrlDrag shows, so that choice rests with the
  // base.
  int GetDragKind(int, int) override { return DRAGKIND_CELLS; }
  // The query is answered here and goes no further, while a drop is noted and then still handed to
  // the base, which ends its own side of the drag.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == UM_DRAGQUERY) return wparam == DRAGKIND_CELLS ? DRAG_ACCEPT : 0;
    if (id == UM_DROP) drops.push_back(int(lparam));
    return CCellChart::OnMessage(id, wparam, lparam);
  }
  // Keeps the text without looking for anything, so a search leaves the current cell where it was.
  void FindByPrefix(const char* text) override { searches.push_back(text); }
  // Stores the cell under the point rather than the point, so a test can tell which cell the menu
  // was meant for.
  void OnRButtonDown(uint32_t, int x, int y) override { menus.push_back(CellFromPoint(x, y)); }
  // Counts the cell and lets the base paint it as usual; the count shows how much of a chart one
  // repaint touches.
  void DrawCell(CANVAS& canvas, const GRECT& rect, int index, bool isCurrent, bool isSelected,
                void* context) override {
    drawn++;
    CCellChart::DrawCell(canvas, rect, index, isCurrent, isSelected, context);
  }
  // The indices come out in ascending order whatever the order of selecting, so expected lists
  // must be ascending too.
  std::vector<int> Selected() {
    std::vector<int> v;
    for (int i = 0; i < count; i++)
      if (IsSelected(i)) v.push_back(i);
    return v;
  }
  // The result is in the chart's own coordinates and moves with the scroll position: after
  // ScrollTo the same index gives another point, so ask for it right before the event.
  QPoint Center(int i) {
    const GRECT r = GetCellRect(i);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  uint32_t clock = 5000;
  int drawn = 0;
  std::vector<std::string> searches;
  std::vector<int> menus;
  std::vector<int> drops;
};

// The main window counts the selection notices.
class Main : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam) override {
    if (id == UM_CELLSELECTION) notices.push_back(int(wparam));
    return 0;
  }
  std::vector<int> notices;
};

// Has to be constructed before any widget, since Qt needs its application object first. The paint
// resources are made once and kept for the tests that follow.
struct AppFirst {
  AppFirst() {
    EnsureTestApp();
    if (!g_paintResources) g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
  }
};

// Two charts side by side, 10 columns by 5 visible rows of 20-pixel cells
// each (the scroll bar beside them).
struct Scene {
  // Members are constructed in the order of declaration, so this one must stay above `main`, which
  // is a widget.
  AppFirst app;
  Main main;
  // Both charts are children of `main`, which deletes them; the scene must not.
  TestChart* a;
  TestChart* b;
  explicit Scene(int countA = 100, int countB = 100) {
    SetMainWindow(&main);
    // The style decides how wide a scroll bar is. Adding that width leaves exactly 200 pixels for
    // cells, which is 10 columns of 20; the height of 100 gives the 5 rows.
    const int bar = QScrollBar(Qt::Vertical).sizeHint().width();
    main.resize(2 * (200 + bar) + 20, 100);
    a = new TestChart(&main);
    a->setGeometry(0, 0, 200 + bar, 100);
    b = new TestChart(&main);
    b->setGeometry(200 + bar + 20, 0, 200 + bar, 100);
    a->SetCellCount(countA, true);
    b->SetCellCount(countB, true);
    main.show();
    QApplication::setActiveWindow(&main);
    // An ASSERT macro returns from the function and does not compile in a constructor, so a window
    // that never shows is reported here and the test runs on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
  }
  // Runs before the members are destroyed, so nothing can send a notice to `main` once it is gone.
  ~Scene() { SetMainWindow(nullptr); }
};

using Cells = std::vector<int>;

// A move with Ctrl held (QTest::mouseMove carries no keys).
void CtrlMove(QWidget* w, QPoint p) {
  QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, Qt::ControlModifier, p);
}

TEST(CellChart, LayoutAndResizeKeepTheTopRowInRange) {
  Scene s;
  EXPECT_EQ(s.a->columns, 10);
  EXPECT_EQ(s.a->visibleRows, 5);
  EXPECT_EQ(s.a->rows, 10);
  s.a->ScrollTo(5);
  // Wider: 20 columns, 5 rows, so the top row comes back to 0.
  const int bar = QScrollBar(Qt::Vertical).sizeHint().width();
  s.a->resize(400 + bar, 100);
  // 400 pixels hold 20 columns, so 100 cells need 5 rows. All 5 are visible, which leaves 0 as the
  // only valid top row.
  EXPECT_EQ(s.a->columns, 20);
  EXPECT_EQ(s.a->rows, 5);
  EXPECT_EQ(s.a->topRow, 0);
  GRECT r = s.a->GetCellRect(25);
  // Cell 25 lies in row 1, column 5: left 5 * 20 = 100, top 1 * 20 = 20.
  EXPECT_EQ(r, (GRECT{100, 20, 120, 40}));
  EXPECT_EQ(s.a->CellFromPoint(105, 25), 25);
  // Points outside are pulled to the nearest cell: far to the right in row 1 gives its last
  // column, 20 + 19 = 39, and above the window gives row 0.
  EXPECT_EQ(s.a->CellFromPoint(10000, 25), 39);
  EXPECT_EQ(s.a->CellFromPoint(5, -3), 0);
}

TEST(CellChart, AChartWithoutCellsDoesNothing) {
  Scene s(0);
  QTest::mouseClick(s.a, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::keyClick(s.a, Qt::Key_Right);
  EXPECT_EQ(s.a->current, 0);
  EXPECT_FALSE(s.a->HasSelection());
  EXPECT_TRUE(s.main.notices.empty());
  // Only the button face.
  const QImage img = s.a->grab().toImage();
  // Both sampled points would lie inside cells if there were any, so equal colours that are not
  // white mean that no cell was painted.
  const QRgb face = img.pixel(5, 5);
  EXPECT_EQ(img.pixel(150, 80), face);
  EXPECT_NE(face, qRgb(255, 255, 255));
}

TEST(CellChart, ClicksShiftAndCtrlClicks) {
  Scene s(95);
  TestChart* c = s.a;
  QTest::mouseClick(c, Qt::LeftButton, {}, c->Center(3));
  EXPECT_EQ(c->Selected(), (Cells{3}));
  EXPECT_EQ(c->current, 3);
  QTest::mouseClick(c, Qt::LeftButton, Qt::ShiftModifier, c->Center(12));
  EXPECT_EQ(c->Selected(), (Cells{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  QTest::mouseClick(c, Qt::LeftButton, Qt::ControlModifier, c->Center(5));
  EXPECT_EQ(c->Selected(), (Cells{3, 4, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(c->FirstSelected(), 3);
  EXPECT_EQ(c->LastSelected(), 12);
  EXPECT_EQ(c->CountSelected(), 9);
  // Right of the columns, and below the last cell (95 cells: row 9 ends at 94).
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(205, 10));
  EXPECT_FALSE(c->HasSelection());
  QTest::mouseClick(c, Qt::LeftButton, {}, c->Center(4));
  // With row 5 on top, y = 90 falls in row 9 and x = 150 in column 7. That would be cell 97, past
  // the last cell 94, so the click counts as one on empty space.
  c->ScrollTo(5);
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(150, 90));
  EXPECT_FALSE(c->HasSelection());
  EXPECT_FALSE(s.main.notices.empty());
  for (int n : s.main.notices) EXPECT_EQ(n, 1);
}

TEST(CellChart, PressOnASelectedCellClicksOrDrags) {
  Scene s;
  TestChart* c = s.a;
  c->SelectCells(10, 14);
  // Pressed and released without moving: only that cell stays selected.
  QTest::mousePress(c, Qt::LeftButton, {}, c->Center(12));
  // A press on a selected cell must not change the selection yet: it may become a click or a drag,
  // and only the release or the movement decides.
  EXPECT_TRUE(c->dragPending);
  QTest::mouseRelease(c, Qt::LeftButton, {}, c->Center(12));
  EXPECT_EQ(c->Selected(), (Cells{12}));
  EXPECT_EQ(c->current, 12);
  // Moved by 3 pixels: the whole selection is dragged.
  c->SelectCells(10, 14);
  QTest::mousePress(c, Qt::LeftButton, {}, c->Center(12));
  QTest::mouseMove(c, c->Center(12) + QPoint(2, 0));
  EXPECT_FALSE(c->IsDragging());
  QTest::mouseMove(c, c->Center(12) + QPoint(3, 0));
  EXPECT_TRUE(c->IsDragging());
  // The grab offset counts from the first selected cell: 12 - 10 = 2. The receiving chart needs it
  // to place the range around the pointer.
  EXPECT_EQ(c->OnMessage(UM_DRAGSELECTION, DRAGSEL_GRABOFFSET, 0), 2);
  EXPECT_EQ(c->OnMessage(UM_DRAGSELECTION, DRAGSEL_COUNT, 0), 5);
  QTest::mouseRelease(c, Qt::LeftButton, {}, c->Center(12) + QPoint(3, 0));
  EXPECT_FALSE(c->IsDragging());
  EXPECT_EQ(c->Selected(), (Cells{10, 11, 12, 13, 14}));
  // Dropped on itself: the drop carries the current cell.
  EXPECT_EQ(c->drops, (std::vector<int>{c->current}));
}

TEST(CellChart, DragSelectionAndCtrlDrag) {
  Scene s;
  TestChart* c = s.a;
  QTest::mousePress(c, Qt::LeftButton, {}, c->Center(2));
  QTest::mouseMove(c, c->Center(5));
  QTest::mouseMove(c, c->Center(14));
  QTest::mouseRelease(c, Qt::LeftButton, {}, c->Center(14));
  EXPECT_EQ(c->Selected(), (Cells{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // Ctrl-drag from a selected cell clears every cell passed.
  QTest::mousePress(c, Qt::LeftButton, Qt::ControlModifier, c->Center(4));
  // Each cell is visited in turn. The state given to them comes from the pressed cell: 4 was
  // selected, so 4 to 7 are cleared, and the rest of the selection stays.
  for (int i : {5, 6, 7}) CtrlMove(c, c->Center(i));
  QTest::mouseRelease(c, Qt::LeftButton, Qt::ControlModifier, c->Center(7));
  EXPECT_EQ(c->Selected(), (Cells{2, 3, 8, 9, 10, 11, 12, 13, 14}));
  // And from a clear cell selects them.
  QTest::mousePress(c, Qt::LeftButton, Qt::ControlModifier, c->Center(20));
  for (int i : {21, 22}) CtrlMove(c, c->Center(i));
  QTest::mouseRelease(c, Qt::LeftButton, Qt::ControlModifier, c->Center(22));
  EXPECT_EQ(c->Selected(), (Cells{2, 3, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22}));
}

TEST(CellChart, AutoScrollOfADragSelectionIsOneRowPerTick) {
  Scene s;
  TestChart* c = s.a;
  QTest::mousePress(c, Qt::LeftButton, {}, c->Center(42));
  QTest::mouseMove(c, QPoint(50, 110));  // below the window
  // Each change of the top row is one row.
  for (int row = 1; row <= 3; row++) {
    // The pointer rests below the window and no further move is sent, so the scrolling comes from
    // the chart's timer. The wait ends at the first change, and a jump of two rows would fail the
    // check after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->topRow != row - 1; }, 2000));
    EXPECT_EQ(c->topRow, row);
  }
  QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(50, 110));
  EXPECT_EQ(c->FirstSelected(), 42);
  // Row 5, cells 50 to 59, was hidden at the press; the end of the selection has followed the
  // scrolling past it.
  EXPECT_GT(c->LastSelected(), 50);
}

TEST(CellChart, CachedLastSelectedStaysTrue) {
  Scene s;
  TestChart* c = s.a;
  c->SelectCells(10, 12);
  c->SelectCells(30, 30);
  EXPECT_EQ(c->LastSelected(), 30);
  // SelectCells adds to the selection, so 10 to 12 are still selected beside 30. Taking 30 away
  // must bring the last one back to 12, and adding 5 must move only the first.
  c->SetSelected(30, false);
  c->SetSelected(5, true);
  EXPECT_EQ(c->LastSelected(), 12);
  EXPECT_EQ(c->FirstSelected(), 5);
}

TEST(CellChart, Keys) {
  struct Case {
    const char* name;
    int start;
    Cells before;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int current;
    Cells after;
  };
  // With 10 columns and 5 visible rows, Page Down goes from 5 to 5 + 3 * 10 = 35. With Shift, the
  // current cell is the moving end and the opposite end stays: up from 12 gives 2, so 2 to 10 are
  // selected. If the current cell is in the middle, the old range is dropped and a new one starts
  // there.
  const Case cases[] = {
      {"right", 5, {5}, Qt::Key_Right, {}, 6, {6}},
      {"ctrl left moves two", 5, {5}, Qt::Key_Left, Qt::ControlModifier, 3, {3}},
      {"down", 5, {5}, Qt::Key_Down, {}, 15, {15}},
      {"page down moves visible rows - 2", 5, {5}, Qt::Key_PageDown, {}, 35, {35}},
      {"home", 27, {27}, Qt::Key_Home, {}, 20, {20}},
      {"ctrl end", 27, {27}, Qt::Key_End, Qt::ControlModifier, 99, {99}},
      {"clamped", 1, {1}, Qt::Key_Left, Qt::ControlModifier, 0, {0}},
      {"shift right from the last end", 12, {10, 11, 12}, Qt::Key_Right, Qt::ShiftModifier, 13,
       {10, 11, 12, 13}},
      {"shift left from the first end", 10, {10, 11, 12}, Qt::Key_Left, Qt::ShiftModifier, 9,
       {9, 10, 11, 12}},
      {"shift up past the first end from the last", 12, {10, 11, 12}, Qt::Key_Up,
       Qt::ShiftModifier, 2, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"shift from a middle cell", 11, {10, 11, 12}, Qt::Key_Right, Qt::ShiftModifier, 12,
       {11, 12}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new scene for each case, so that no selection or scroll position is carried over from the
    // case before.
    Scene s;
    TestChart* c = s.a;
    c->setFocus();
    c->ResetSelection();
    for (int i : k.before) c->SetSelected(i, true);
    // Written directly, so a case can put the current cell at either end of the selection or
    // inside it.
    c->current = k.start;
    QTest::keyClick(c, k.key, k.mods);
    EXPECT_EQ(c->current, k.current);
    EXPECT_EQ(c->Selected(), k.after);
  }
}

TEST(CellChart, TypeAheadRestartsAfterASecond) {
  Scene s;
  TestChart* c = s.a;
  c->setFocus();
  QTest::keyClicks(c, "ab");
  // Exactly 1000 ticks still continue the word, giving "abc"; the 1001 before the next letter
  // start a new one.
  c->clock += 1000;
  QTest::keyClick(c, Qt::Key_C);
  c->clock += 1001;
  QTest::keyClick(c, Qt::Key_D);
  EXPECT_EQ(c->searches, (std::vector<std::string>{"a", "ab", "abc", "d"}));
  EXPECT_EQ(c->current, 0);
}

TEST(CellChart, SpaceTapOpensTheMenuAndSpaceDragScrolls) {
  Scene s;
  TestChart* c = s.a;
  c->setFocus();
  c->GoToCell(23);
  QTest::keyPress(c, Qt::Key_Space);
  QTest::keyRelease(c, Qt::Key_Space);
  // Lets the event loop run before the menu is looked for; the second wait below gives an unwanted
  // menu the same chance to appear.
  QTest::qWait(10);
  EXPECT_EQ(c->menus, (std::vector<int>{23}));
  // Held while dragging upwards by two rows: the rows follow the mouse.
  c->ScrollTo(3);
  QTest::keyPress(c, Qt::Key_Space);
  QTest::mousePress(c, Qt::LeftButton, {}, QPoint(50, 80));
  // 10 pixels are less than a row, so nothing moves yet; 40 pixels from the press make two rows, 3
  // + 2 = 5.
  QTest::mouseMove(c, QPoint(50, 70));
  EXPECT_EQ(c->topRow, 3);
  QTest::mouseMove(c, QPoint(50, 40));
  EXPECT_EQ(c->topRow, 5);
  QTest::mouseMove(c, QPoint(50, 10));
  EXPECT_EQ(c->topRow, 5);  // the last rows are at the bottom
  QTest::mouseMove(c, QPoint(50, 85));
  // The distance counts from the press at y = 80, not from the last move. Counted from y = 10,
  // where the top row was held at 5, the 75 pixels down would have given row 2.
  EXPECT_EQ(c->topRow, 3);
  QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(50, 85));
  QTest::keyRelease(c, Qt::Key_Space);
  QTest::qWait(10);
  // Releasing the space bar after a drag opens no menu; the one entry is from the tap.
  EXPECT_EQ(c->menus.size(), 1u);
  EXPECT_EQ(c->Selected(), (Cells{23}));
}

TEST(CellChart, DropRangeFollowsTheGrabAndIsCutAtTheLastCell) {
  Scene s(100, 45);
  TestChart* a = s.a;
  TestChart* b = s.b;
  a->SelectCells(20, 22);
  // The source holds the mouse during a drag and gets every event, so a point over the other chart
  // has to be expressed in the source's coordinates.
  auto toA = [&](QPoint pInB) { return a->mapFromGlobal(b->mapToGlobal(pInB)); };
  // Grab the middle cell of three.
  QTest::mousePress(a, Qt::LeftButton, {}, a->Center(21));
  QTest::mouseMove(a, a->Center(21) + QPoint(4, 0));
  QTest::mouseMove(a, toA(b->Center(13)));
  EXPECT_EQ(b->dropFirst, 12);
  EXPECT_EQ(b->dropLast, 14);
  // The length is last minus first, so three cells give 2, and -1 stands for no range at all.
  EXPECT_EQ(b->dropLength, 2);
  QTest::mouseMove(a, toA(b->Center(44)));
  EXPECT_EQ(b->dropFirst, 43);
  // Grabbed at the second cell, the range would be 43 to 45, but this chart ends at cell 44.
  EXPECT_EQ(b->dropLast, 44);
  const QImage shown = b->BackBuffer().copy();
  // Inverting twice gives the cells back.
  b->DrawDropRange(b->dropFirst, b->dropLast, nullptr);
  EXPECT_NE(b->BackBuffer(), shown);
  b->DrawDropRange(b->dropFirst, b->dropLast, nullptr);
  EXPECT_EQ(b->BackBuffer(), shown);
  // Back over the source, on its last visible row: it scrolls one row per
  // tick, the drop range with it.
  QTest::mouseMove(a, a->Center(41));
  EXPECT_EQ(b->dropLength, -1);
  EXPECT_EQ(a->dropFirst, 40);
  EXPECT_TRUE(QTest::qWaitFor([&] { return a->topRow != 0; }, 2000));
  EXPECT_EQ(a->topRow, 1);
  // The pointer has not moved, but cell 51 is now under it instead of 41, and the range starts one
  // before it.
  EXPECT_EQ(a->dropFirst, 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return a->topRow != 1; }, 2000));
  EXPECT_EQ(a->topRow, 2);
  // The centre is computed anew at top row 2, so the release comes at y = 50, in the middle of the
  // chart.
  QTest::mouseRelease(a, Qt::LeftButton, {}, a->Center(41));
  EXPECT_EQ(a->dropLength, -1);
  EXPECT_EQ(a->drops.size(), 1u);
  EXPECT_TRUE(b->drops.empty());
  EXPECT_EQ(b->OnMessage(UM_DRAGSELECTION, DRAGSEL_COUNT, 0), 0);
  EXPECT_EQ(a->OnMessage(UM_DRAGSELECTION, DRAGSEL_FIRST, 0), 20);
}

TEST(CellChart, PictureShowsCellsSelectionAndDropRange) {
  Scene s(100, 100);
  TestChart* a = s.a;
  TestChart* b = s.b;
  QTest::mouseClick(a, Qt::LeftButton, {}, a->Center(3));
  QTest::mouseClick(a, Qt::LeftButton, Qt::ShiftModifier, a->Center(5));
  QTest::mousePress(a, Qt::LeftButton, {}, a->Center(4));
  QTest::mouseMove(a, a->Center(4) + QPoint(5, 5));
  QTest::mouseMove(a, a->mapFromGlobal(b->mapToGlobal(b->Center(22))));
  QApplication::processEvents();
  const QImage img = s.main.grab().toImage();
  img.save(QString(KORVANE_BUILD_DIR) + "/cellchart_drag.png");
  // On a scaled screen the picture has more pixels than the window has units, so each point is
  // multiplied before it is read.
  const int scale = img.width() / s.main.width();
  auto px = [&](QWidget* w, QPoint p) {
    const QPoint q = w->mapTo(&s.main, p) * scale;
    return QColor(img.pixel(q)).rgb() & 0xFFFFFF;
  };
  // Selected cells black, others white; the drop range is patterned on the
  // three cells around the pointer and nowhere else.
  EXPECT_EQ(px(a, a->Center(4)), 0u);
  EXPECT_EQ(px(a, a->Center(8)), 0xFFFFFFu);
  int changed = 0;
  // A pattern may leave single pixels white, so ten neighbouring ones are sampled and one changed
  // pixel is enough.
  for (int dx = -5; dx < 5; dx++) changed += px(b, b->Center(21) + QPoint(dx, 0)) != 0xFFFFFFu;
  EXPECT_GT(changed, 0);
  EXPECT_EQ(px(b, b->Center(25)), 0xFFFFFFu);
  EXPECT_EQ(px(b, b->Center(20)), 0xFFFFFFu);
  // The press has no release, so the drag is ended here while both charts still exist.
  a->CancelDrag();
}

TEST(CellChart, AWholeChartOfTheLargestSizeRepaintsOnlyWhatIsShown) {
  Scene s(CCellChart::kMaxCells);
  TestChart* c = s.a;
  // Paints still waiting from showing the window are done first, so they do not count below.
  QApplication::processEvents();
  c->drawn = 0;
  c->SelectCells(0, CCellChart::kMaxCells - 1);
  EXPECT_EQ(c->CountSelected(), CCellChart::kMaxCells);
  EXPECT_EQ(c->LastSelected(), CCellChart::kMaxCells - 1);
  c->repaint();
  // 50 cells are visible, and the limit leaves room for one more row. Changing the whole selection
  // must not cost a draw per cell.
  EXPECT_LE(c->drawn, 60);
  c->drawn = 0;
  c->ClearSelection();
  c->repaint();
  EXPECT_LE(c->drawn, 60);
  EXPECT_FALSE(c->HasSelection());
  c->GoToCell(CCellChart::kMaxCells - 1);
  EXPECT_EQ(c->topRow, c->rows - c->visibleRows);
  QTest::keyClick(c, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(c->topRow, 0);
}

}  // namespace
