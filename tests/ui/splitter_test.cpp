// The splitter bar between two panes dragged with the mouse: the band
// while the button is down, the panes' least sizes on release, one relayout
// notice per drag to the subclass and one UM_SPLITTERDONE to the parent, the
// sizing cursors; and the drop editor's character limit.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QRubberBand>
#include <QTest>

#include <functional>

#include "app/test_app.h"
#include "ui/desktop/messaging.h"
#include "ui/dragwnd.h"
#include "ui/splitter.h"

namespace {

class Parent : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam, LParam) override {
    if (id == UM_SPLITTERDONE) ++done;
    return 0;
  }
  int done = 0;
};

class CountingBar : public CSplitterBar {
 public:
  CountingBar(bool horizontal, QWidget* parent) : CSplitterBar(horizontal, parent) {}
  void OnPanesResized() override { ++relayouts; }
  int relayouts = 0;
};

// Press, one move by half the way and release at the end.
void Drag(QSplitterHandle* handle, QPoint by, const std::function<void()>& midway = nullptr) {
  const QPoint from = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  const QPointF half(from + by / 2);
  QMouseEvent move(QEvent::MouseMove, half, handle->mapToGlobal(half), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  if (midway) midway();
  QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
  // The band goes with the next pass of the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

TEST(SplitterBar, DragStopsAtTheMinimumsAndTellsOnce) {
  EnsureTestApp();
  struct Case {
    const char* name;
    bool horizontal;
    int first, second;
    QPoint by;
    int expectFirst;  // -1: the second pane's minimum holds
  };
  const Case cases[] = {
      {"horizontal, far below the lower pane", true, 50, 50, QPoint(0, 3000), -1},
      {"vertical, far right of the right pane", false, 40, 60, QPoint(3000, 0), -1},
      {"horizontal, above the top without minimums", true, 0, 0, QPoint(0, -3000), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parent parent;
    parent.resize(400, 300);
    auto* bar = new CountingBar(c.horizontal, &parent);
    bar->setGeometry(0, 0, 400, 300);
    auto* a = new QWidget;
    auto* b = new QWidget;
    bar->SetMinimums(c.first, c.second);
    bar->Attach(a, b);
    bar->setSizes({150, 150});
    parent.show();
    QApplication::processEvents();
    EXPECT_EQ(bar->handle(1)->cursor().shape(), c.horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    EXPECT_EQ(bar->handleWidth(), CSplitterBar::kThickness);
    bar->relayouts = 0;
    const QList<int> before = bar->sizes();
    // While the button is down only the band moves.
    Drag(bar->handle(1), c.by, [&] {
      EXPECT_EQ(bar->sizes(), before);
      auto* band = bar->findChild<QRubberBand*>();
      EXPECT_TRUE(band && band->isVisible());
    });
    EXPECT_FALSE(bar->findChild<QRubberBand*>());
    const QList<int> after = bar->sizes();
    const int total = before[0] + before[1];
    if (c.expectFirst < 0) {
      EXPECT_EQ(after[1], c.second);
      EXPECT_EQ(after[0], total - c.second);
    } else {
      EXPECT_EQ(after[0], c.expectFirst);
    }
    EXPECT_EQ(bar->relayouts, 1);
    EXPECT_EQ(parent.done, 1);
  }
}

TEST(DragRichEdit, TheLimitStopsTypingAndInserting) {
  EnsureTestApp();
  CDragRichEditCtrl edit;
  edit.LimitText(5);
  edit.show();
  QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
  EXPECT_EQ(edit.toPlainText().toStdString(), "abcde");
  edit.selectAll();
  edit.InsertText(QStringLiteral("0123456789"));
  EXPECT_EQ(edit.toPlainText().toStdString(), "01234");
  // A drag it does not take is refused; the caret follows a drag over it.
  EXPECT_EQ(win::SendMessage(&edit, UM_DRAGQUERY, 2, PtrParam(&edit)), 0);
}

}  // namespace
