// The Font Preview's cell table driven with the mouse, the wheel and the
// scroll bar: its column and row geometry, the cells a press selects
// outside the cells, scrolling while a drag is above the rows, Top and
// Bottom.
#include "converter/ui/glyphtable.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "tests/app/test_app.h"

using namespace cvt;

namespace {

// Records the cells drawn with their sizes and states.
struct Recorder : TABLE_CELL_PAINTER {
  std::map<int, std::tuple<int, int, int>> drawn;
  void DrawCell(int index, int w, int h, int state, QPainter& p) override {
    drawn[index] = {w, h, state};
    p.fillRect(0, 0, w - 1, h - 1, state == 2 ? Qt::blue : state == 1 ? Qt::cyan : Qt::white);
  }
};

struct AppFirst {
  AppFirst() { EnsureTestApp(); }
};

struct Table : AppFirst {
  Recorder painter;
  CSimpleTableListCtrl table;
  int ticks = 0;
  bool running = false;
  // A table whose viewport is w by h pixels.
  Table(int w, int h) {
    table.setFrameShape(QFrame::NoFrame);
    table.itemCount = 256;
    table.painter = &painter;
    table.dragTimer = [this](bool run) { running = run; };
    table.resize(w, h);
    table.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.resize(w + (w - table.viewport()->width()), h);
    table.UpdateLayout();
  }
  QWidget* View() { return table.viewport(); }
};

}  // namespace

TEST(GlyphTable, ColumnsAndRowsOfTheWidth) {
  {
    Table t(320, 2000);  // no scroll bar: everything fits
    ASSERT_EQ(t.View()->width(), 320);
    EXPECT_FALSE(t.table.verticalScrollBar()->isVisible());
    EXPECT_EQ(t.table.CellWidth(), 20);
    EXPECT_EQ(t.table.RowHeight(), 30);
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(t.table.ColumnWidth(c), 20) << c;
      EXPECT_EQ(t.table.ColumnLeft(c), 20 * c) << c;
    }
  }
  Table t(330, 2000);
  ASSERT_EQ(t.View()->width(), 330);
  EXPECT_EQ(t.table.RowHeight(), 30);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(t.table.ColumnWidth(c), c < 10 ? 21 : 20) << c;
  EXPECT_EQ(t.table.ColumnLeft(10), 210);
  EXPECT_EQ(t.table.ColumnLeft(15), 310);
  t.table.repaint();
  EXPECT_EQ(t.painter.drawn.size(), 256u);
  EXPECT_EQ(std::get<0>(t.painter.drawn[0]), 21);
  EXPECT_EQ(std::get<0>(t.painter.drawn[15]), 20);
  EXPECT_EQ(std::get<1>(t.painter.drawn[15]), 30);
}

TEST(GlyphTable, PressesOutsideTheCells) {
  Table t(320, 2000);
  EXPECT_EQ(t.table.HitTestCell(5, 16 * 30 + 5), -2);
  EXPECT_EQ(t.table.HitTestCell(-1, 5), -3);
  EXPECT_EQ(t.table.HitTestCell(320, 5), -4);
  EXPECT_EQ(t.table.HitTestCell(5, -1), -1);
  EXPECT_EQ(t.table.HitTestCell(45, 35), 18);
  // Below the last row: cell 255.
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(5, 16 * 30 + 20));
  EXPECT_EQ(t.table.Current(), 255);
  EXPECT_TRUE(t.running);
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(5, 16 * 30 + 20));
  EXPECT_FALSE(t.running);
  EXPECT_FALSE(t.table.Tracking());
  // A drag from cell 18 to 35 selects the range; the states follow.
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(45, 35));
  QTest::mouseMove(t.View(), QPoint(65, 65));
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(65, 65));
  EXPECT_EQ(t.table.Anchor(), 18);
  EXPECT_EQ(t.table.Current(), 35);
  t.table.repaint();
  EXPECT_EQ(std::get<2>(t.painter.drawn[35]), 2);
  EXPECT_EQ(std::get<2>(t.painter.drawn[18]), 1);
  EXPECT_EQ(std::get<2>(t.painter.drawn[17]), 0);
  EXPECT_EQ(std::get<2>(t.painter.drawn[36]), 0);
}

TEST(GlyphTable, RightOfARowSelectsItsLastCell) {
  Table t(320, 2000);
  t.table.resize(400, 2000);
  t.table.UpdateLayout();
  // The cells fill the width: a point past the last column of row 2.
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(t.View()->width() - 1, 75));
  EXPECT_EQ(t.table.Current(), 47);
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(t.View()->width() - 1, 75));
  EXPECT_EQ(t.table.HitTestCell(t.View()->width() + 3, 75), -4);
}

TEST(GlyphTable, DragAboveScrollsOneRowPerTickAndTheBarsEnds) {
  Table t(320, 150);  // five rows of sixteen show
  ASSERT_TRUE(t.table.verticalScrollBar()->isVisible());
  ASSERT_EQ(t.View()->width(), 320);
  EXPECT_EQ(t.table.VisibleRows(), 5);
  QScrollBar* bar = t.table.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 15);
  EXPECT_EQ(bar->pageStep(), 5);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(t.table.TopRow(), 11);
  EXPECT_EQ(bar->value(), 11);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(t.table.TopRow(), 0);
  t.table.ScrollRows(6);
  EXPECT_EQ(t.table.TopRow(), 6);
  QTest::mousePress(t.View(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(t.table.Current(), 96);
  QTest::mouseMove(t.View(), QPoint(5, -10));
  for (int i = 1; i <= 3; ++i) {
    t.table.OnDragTimer();
    EXPECT_EQ(t.table.TopRow(), 6 - i);
  }
  QTest::mouseRelease(t.View(), Qt::LeftButton, {}, QPoint(5, -10));
  EXPECT_EQ(t.table.Anchor(), 96);
  EXPECT_EQ(t.table.Current(), 0);
  t.table.OnDragTimer();  // no longer tracking
  EXPECT_EQ(t.table.TopRow(), 3);
  // The wheel: one notch down is one row.
  QWheelEvent wheel(QPointF(5, 5), t.View()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(t.View(), &wheel);
  EXPECT_EQ(t.table.TopRow(), 4);
}
