// The editor's own drag protocol driven with the mouse: a source, accepting
// and refusing windows that record what they are sent, and the reorderable
// list.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "ui/dragwnd.h"
#include "app/test_app.h"
#include "ui/desktop/messaging.h"

namespace {

// A window that records the drag messages and accepts the kinds it is given.
class Recorder : public QWidget, public MessageTarget {
 public:
  Recorder(QWidget* parent, std::vector<int> kinds) : QWidget(parent), kinds_(std::move(kinds)) {
    setFocusPolicy(Qt::StrongFocus);
  }
  // The query is answered from the kinds list and leaves no log entry, so an empty log does not
  // show that the window was never asked. With an empty list the loop finds nothing and each kind
  // gets 0, a refusal.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    switch (id) {
      case UM_DRAGQUERY:
        for (int k : kinds_)
          if (k == int(wparam)) return DRAG_ACCEPT;
        return 0;
      case UM_DRAGENTER: log.push_back("enter"); break;
      case UM_DRAGLEAVE: log.push_back("leave"); break;
      case UM_DRAGEND:
        log.push_back("end");
        // The sender comes in lparam here and has to be kept: the drop that follows carries 0 in
        // lparam, and its case needs this pointer to ask the source for its selection. The end
        // must therefore arrive before the drop.
        source = ParamPtr<QWidget>(lparam);
        break;
      case UM_DROP:
        // The question goes back to the source while the drop is still being handled, so the entry
        // also shows that the source can answer after the end message. In Scene the answer is 77,
        // the number its value field holds.
        log.push_back("drop " + std::to_string(wparam) + " " + std::to_string(lparam) +
                      " sel1=" + std::to_string(win::SendMessage(source, UM_DRAGSELECTION, DRAGSEL_GRABOFFSET)));
        break;
      default: break;
    }
    return 0;
  }
  std::vector<std::string> log;
  QWidget* source = nullptr;

 private:
  std::vector<int> kinds_;
};

// A static that also accepts its own kind, as a source that is a target.
class SelfAcceptingStatic : public CDragStatic {
 public:
  using CDragStatic::CDragStatic;
  // The query is answered here and does not reach the base class. The other messages are logged
  // first and then passed on, so the static's own handling still runs.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == UM_DRAGQUERY) return int(wparam) == DRAGKIND_STATIC ? DRAG_ACCEPT : 0;
    if (id == UM_DRAGENTER) log.push_back("enter");
    if (id == UM_DRAGLEAVE) log.push_back("leave");
    if (id == UM_DRAGEND) log.push_back("end");
    if (id == UM_DROP) log.push_back("drop");
    return CDragStatic::OnMessage(id, wparam, lparam);
  }
  std::vector<std::string> log;
};

// Qt needs the application object before the first QWidget is built. Members are constructed in
// declaration order, so Scene holds this struct ahead of its top window.
struct AppFirst {
  AppFirst() { EnsureTestApp(); }
};

// Four squares of 100 pixels in a row: the source, two accepting windows and a refusing one. All
// are children of top, which deletes them. A test that needs empty logs builds a new Scene.
struct Scene {
  AppFirst app;
  QWidget top;
  SelfAcceptingStatic* source;
  Recorder* a;
  Recorder* b;
  Recorder* refusing;
  int32_t value = 77;
  Scene() {
    top.resize(400, 100);
    source = new SelfAcceptingStatic(&top);
    source->setGeometry(0, 0, 100, 100);
    source->value = &value;
    a = new Recorder(&top, {DRAGKIND_STATIC});
    a->setGeometry(100, 0, 100, 100);
    b = new Recorder(&top, {DRAGKIND_STATIC, DRAGKIND_CELLS});
    b->setGeometry(200, 0, 100, 100);
    refusing = new Recorder(&top, {});
    refusing->setGeometry(300, 0, 100, 100);
    top.show();
    // QApplication::focusWidget() reports a widget of the active window, so the focus checks
    // depend on this activation.
    QApplication::setActiveWindow(&top);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&top));
  }
  // A point in the source's coordinates over a child of the scene.
  QPoint Over(QWidget* w) { return source->mapFromGlobal(w->mapToGlobal(QPoint(50, 50))); }
};

using Log = std::vector<std::string>;

// The source accepts its own kind, so it is a target like the others. A release over it gives
// leave, end and drop, in that order, after the enter.
TEST(DragProtocol, DragStartingAndEndingOverTheAcceptingSource) {
  Scene s;
  QTest::mousePress(s.source, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(s.source->IsDragging());
  QTest::mouseMove(s.source, QPoint(20, 20));
  QTest::mouseRelease(s.source, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(s.source->IsDragging());
  EXPECT_EQ(s.source->log, (Log{"enter", "leave", "end", "drop"}));
}

TEST(DragProtocol, MovingBetweenAcceptingWindowsEntersLeavesAndMovesTheFocus) {
  Scene s;
  QTest::mousePress(s.source, Qt::LeftButton, {}, QPoint(10, 10));
  // Moves go to the source even when the pointer is over another window, as they do while a button
  // is held. The centre of a is (150, 50) in the source's coordinates, outside its own 100 by 100
  // area.
  QTest::mouseMove(s.source, s.Over(s.a));
  EXPECT_EQ(s.a->log, (Log{"enter"}));
  EXPECT_EQ(QApplication::focusWidget(), s.a);
  // Copies of a pixmap share one cache key, so equal keys mean the cursor shows the accepting
  // picture.
  EXPECT_EQ(s.source->cursor().pixmap().cacheKey(), s.source->acceptCursor.pixmap().cacheKey());
  QTest::mouseMove(s.source, s.Over(s.b));
  EXPECT_EQ(s.a->log, (Log{"enter", "leave"}));
  EXPECT_EQ(s.b->log, (Log{"enter"}));
  EXPECT_EQ(QApplication::focusWidget(), s.b);
  QTest::mouseMove(s.source, s.Over(s.a));
  EXPECT_EQ(s.b->log, (Log{"enter", "leave"}));
  EXPECT_EQ(s.a->log, (Log{"enter", "leave", "enter"}));
  QTest::mouseRelease(s.source, Qt::LeftButton, {}, s.Over(s.a));
  // The target asks the source about the drag while it handles the drop.
  EXPECT_EQ(s.a->log, (Log{"enter", "leave", "enter", "leave", "end", "drop 4 0 sel1=77"}));
  EXPECT_EQ(s.a->source, s.source);
  // The release over a sends nothing to b, which still has just its enter and leave.
  EXPECT_TRUE(s.b->log.size() == 2);
}

TEST(DragProtocol, RefusingWindowsAndCancelledDragsGetNoDrop) {
  {
    Scene s;
    // The press itself enters the source: the next move goes straight to the refusing window, yet
    // the source has logged an enter.
    QTest::mousePress(s.source, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(s.source, s.Over(s.refusing));
    EXPECT_EQ(s.source->cursor().pixmap().cacheKey(), s.source->refuseCursor.pixmap().cacheKey());
    QTest::mouseRelease(s.source, Qt::LeftButton, {}, s.Over(s.refusing));
    EXPECT_TRUE(s.refusing->log.empty());
    // The source itself was left: it saw its enter and leave, nothing more.
    EXPECT_EQ(s.source->log, (Log{"enter", "leave"}));
  }
  {
    Scene s;
    QTest::mousePress(s.source, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(s.source, s.Over(s.b));
    s.source->CancelDrag();
    // A cancelled drag still sends leave and end to the current target, so it can clean up; the
    // drop is what is missing.
    EXPECT_EQ(s.b->log, (Log{"enter", "leave", "end"}));
    EXPECT_FALSE(s.source->IsDragging());
  }
  {
    Scene s;
    // Set before the press, this keeps the drag from starting at all, so not even the source gets
    // an enter.
    s.source->dragDisabled = 1;
    QTest::mousePress(s.source, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(s.source, s.Over(s.b));
    QTest::mouseRelease(s.source, Qt::LeftButton, {}, s.Over(s.b));
    EXPECT_FALSE(s.source->IsDragging());
    EXPECT_TRUE(s.b->log.empty());
    EXPECT_TRUE(s.source->log.empty());
  }
}

TEST(DragProtocol, TimerTicksReachTheAcceptingTarget) {
  Scene s;
  int ticks = 0;
  class Ticked : public Recorder {
   public:
    // The counter comes in as a pointer because a local class cannot use the automatic variables
    // of the function around it.
    Ticked(QWidget* p, int* t) : Recorder(p, {DRAGKIND_STATIC}), t_(t) {}
    MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
      if (id == UM_DRAGTICK) ++*t_;
      // Passing the message on keeps the recorder's answer to the query, without which this window
      // would refuse the drag.
      return Recorder::OnMessage(id, w, l);
    }
    int* t_;
  };
  auto* t = new Ticked(&s.top, &ticks);
  t->setGeometry(300, 0, 100, 100);
  // It has the same place as the refusing window, so it must lie on top to be the one under the
  // pointer. The parent is already visible, and Qt does not show children added after that by
  // itself.
  t->raise();
  t->show();
  QTest::mousePress(s.source, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(s.source, s.Over(t));
  // qWait runs the event loop, which timers need in order to fire. The count is a lower bound, as
  // timing varies; after the release it must stand still.
  QTest::qWait(400);
  QTest::mouseRelease(s.source, Qt::LeftButton, {}, s.Over(t));
  EXPECT_GE(ticks, 2);
  const int after = ticks;
  QTest::qWait(200);
  EXPECT_EQ(ticks, after);
}

// The parent of a reorderable list records its move notices.
class ListOwner : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == UM_COMMAND && wparam == CMD_LIST_REARRANGED) moved.push_back(int(lparam));
    return 0;
  }
  std::vector<int> moved;
};

// One string per row with both columns, the check and the item data, such as "item1|col1|x|101",
// so a move that loses any of them changes the result.
std::vector<std::string> Rows(QTreeWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); i++) {
    QTreeWidgetItem* it = list->topLevelItem(i);
    rows.push_back(it->text(0).toStdString() + "|" + it->text(1).toStdString() + "|" +
                   (it->checkState(0) == Qt::Checked ? "x" : "-") + "|" +
                   std::to_string(it->data(0, CRearrangeListCtrl::kItemDataRole).toInt()));
  }
  return rows;
}

TEST(RearrangeList, DraggingMovesItemsWithTheirColumnsAndChecks) {
  for (int kind : {0, 9}) {
    SCOPED_TRACE(kind);
    EnsureTestApp();
    ListOwner owner;
    owner.resize(300, 300);
    auto* list = new CRearrangeListCtrl(&owner);
    list->kind = kind;
    list->setGeometry(0, 0, 300, 300);
    list->setColumnCount(2);
    for (int i = 0; i < 4; i++) {
      auto* it = new QTreeWidgetItem(list, {QString("item%1").arg(i), QString("col%1").arg(i)});
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(0, i % 2 ? Qt::Checked : Qt::Unchecked);
      it->setData(0, CRearrangeListCtrl::kItemDataRole, 100 + i);
    }
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // An item view takes its mouse events on the viewport, and visualItemRect() gives coordinates
    // in it.
    QWidget* vp = list->viewport();
    // Looks up the row at the time of the call, not a fixed item: after the first drag center(3)
    // is the middle of item0.
    auto center = [&](int i) { return list->visualItemRect(list->topLevelItem(i)).center(); };

    // Item 0 dropped below the last item goes to the end.
    const QPoint below = center(3) + QPoint(0, 30);
    QTest::mousePress(vp, Qt::LeftButton, {}, center(0));
    QTest::mouseMove(vp, center(0) + QPoint(0, 20));
    QTest::mouseMove(vp, below);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"item1|col1|x|101", "item2|col2|-|102",
                                                    "item3|col3|x|103", "item0|col0|-|100"}));
    // The last item dropped on item 0 goes to the front.
    const QPoint top(center(0).x(), list->visualItemRect(list->topLevelItem(0)).top() + 1);
    QTest::mousePress(vp, Qt::LeftButton, {}, center(3));
    QTest::mouseMove(vp, center(3) - QPoint(0, 20));
    QTest::mouseMove(vp, top);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, top);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"item0|col0|-|100", "item1|col1|x|101",
                                                    "item2|col2|-|102", "item3|col3|x|103"}));
    // One notice for each drag, carrying the row where the item landed: 3 for the end, then 0 for
    // the front.
    EXPECT_EQ(owner.moved, (std::vector<int>{3, 0}));
  }
}

}  // namespace
