// The Font Preview's table of 256 cells: 16 columns, rows one and a half
// cells high, a selection range dragged with the mouse (scrolling while the
// drag is above or below the visible rows), the wheel and the scroll bar.
// Cells are drawn by a painter in cell coordinates.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>

#include <QFont>
#include <QImage>

#include <functional>
#include <vector>

class FONT;
class QPainter;
class QTimer;

namespace cvt {

class TABLE_CELL_PAINTER {
 public:
  virtual ~TABLE_CELL_PAINTER() = default;
  // state: 2 the current cell, 1 another cell of the selection, else 0.
  virtual void DrawCell(int index, int width, int height, int state, QPainter& painter) = 0;
};

class CSimpleTableListCtrl : public QAbstractScrollArea {
 public:
  explicit CSimpleTableListCtrl(QWidget* parent = nullptr);

  int itemCount = 0;
  TABLE_CELL_PAINTER* painter = nullptr;  // not owned
  int TopRow() const { return topRow_; }
  int CellWidth() const { return cellWidth_; }
  int RowHeight() const { return rowHeight_; }
  int Anchor() const { return anchor_; }
  int Current() const { return current_; }
  bool Tracking() const { return tracking_; }
  static constexpr int kColumns = 16;

  // Lays the cells out for the current size; the owner calls it after
  // setting the item count and the painter.
  void UpdateLayout();
  // Column c's width and left edge: the first (w mod 16) columns are one
  // pixel wider.
  int ColumnWidth(int c) const;
  int ColumnLeft(int c) const;
  int Rows() const { return (itemCount + kColumns - 1) / kColumns; }
  int VisibleRows() const { return rowHeight_ > 0 ? viewport()->height() / rowHeight_ : 0; }
  // The cell at a viewport point, or -1 above the first row, -2 below the
  // last, -3 left of the first column, -4 right of the last.
  int HitTestCell(int x, int y) const;
  void ScrollRows(int n);
  void InvalidateRange(int a, int b);
  // One tick of the drag timer (every 100 ms while the button is held).
  void OnDragTimer();
  // Starts and stops the drag timer; tests replace it (null: a QTimer).
  std::function<void(bool run)> dragTimer;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The cell a press at the point counts for: the nearest one outside.
  int NearestCell(int x, int y) const;
  void SetCurrent(int cell);
  void SyncScrollBar();
  void RunTimer(bool run);

  int topRow_ = 0;
  int cellWidth_ = 32;
  int rowHeight_ = 48;
  int anchor_ = -1;
  int current_ = -1;
  bool tracking_ = false;
  int layingOut_ = 0;
  int syncing_ = 0;
  bool black_ = false;
  QColor background_;
  QPoint lastMouse_;
  QTimer* timer_ = nullptr;
};

// The cells of a font: the glyph each of the 256 codes shows, its picture
// (the even blend of all masters, fitted into the cell, anti-aliased,
// rendered once per glyph) and its Unicode value as the label.
class GLYPH_CELL_PAINTER : public TABLE_CELL_PAINTER {
 public:
  GLYPH_CELL_PAINTER();
  struct CELL {
    int glyph = -1;
    int unicodePosition = 0;
  };
  FONT* font = nullptr;  // not owned
  std::vector<CELL> cells;
  void AllocateImageCache(int count);
  void BuildCellTable();
  // The cached picture of a glyph, or null.
  const QImage* Cached(int glyph) const;
  // Grey 255 - coverage, the glyph upright; white for a missing glyph or
  // an empty outline.
  QImage RenderGlyph(int glyph, int w, int h) const;
  void DrawCell(int index, int width, int height, int state, QPainter& painter) override;

 private:
  QFont label_;
  std::vector<QImage> cache_;
};

// The tip naming what is under the mouse: shown when the mouse has rested
// 500 ms on one point of the target, hidden by a move out of a 4 x 4 box
// around that point, a button or any key. One tip shows at a time.
class CDataTip : public QWidget {
 public:
  explicit CDataTip(QWidget* target);
  ~CDataTip() override;
  QWidget* target;
  QString text;
  int offsetX = 10, offsetY = 5;
  bool enabled = false;
  // A mouse move over the target (its client coordinates) with the text
  // to show there.
  void RelayMouse(int x, int y, const QString& tipText);
  void OnDelayTimer();
  void Show();
  void Hide();
  QTimer* DelayTimer() const { return timer_; }
  static CDataTip* Shown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint position_;  // screen
  QRect hover_;
  bool havePosition_ = false;
  QTimer* timer_;
};

}  // namespace cvt
