// CTreeListCtrl: the window of the converter's tree-list rows
// (TREELIST_TREE): a header with sort triangles, the rows split into
// columns with their pictures, check-mark cells, colours and row buttons,
// and a horizontal scroll bar that moves in steps of 6 pixels. Mouse and
// keys go to the rows' own rules; what the owner hears comes out of the
// callbacks (sent ones at once, posted ones from the event loop).
#pragma once

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QWidget>

#include <functional>
#include <vector>

#include "converter/controls/treelist.h"

class QAbstractScrollArea;

namespace cvt {

class CTreeListCtrl;
class CTreeListView;

// What the two posted button messages carry; overwritten by the next press
// or release.
struct TREELIST_BUTTON_NOTICE {
  CTreeListCtrl* control = nullptr;
  HTREEITEM item = nullptr;
  int keys = 0;
};

class CTreeListHeader : public QHeaderView {
 public:
  explicit CTreeListHeader(CTreeListCtrl* owner);
  bool backgroundSet = false;
  QColor background;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CTreeListCtrl* owner_;
};

class CTreeListCtrl : public QWidget {
 public:
  explicit CTreeListCtrl(int idBase = 0, QWidget* parent = nullptr);
  ~CTreeListCtrl() override;

  // Attaches the rows (owned by the caller); 1.
  int SubclassAndCreate(TREELIST_TREE* tree);
  TREELIST_TREE* Tree() const { return tree_; }

  // The row pictures: a strip of 16 x 16 cells, pure green transparent.
  void SetImageList(const QImage& strip);
  int InsertColumn(int index, const QString& title, int alignment, int width);
  int ColumnWidth(int index) const;
  int TotalWidth() const;
  void SetHeaderBackground(QColor colour);
  // Off: nothing is painted; on: laid out again and painted whole.
  void SetRedraw(bool on);
  // The rows changed (added, removed, renamed, recoloured).
  void Refresh();
  void EnsureVisible(HTREEITEM item);

  // Geometry in the rows' viewport, for the owner's menus and for tests.
  QRect ItemRect(HTREEITEM item) const;
  QRect ButtonRect(HTREEITEM item) const;
  QRect ExpandBoxRect(HTREEITEM item) const;
  QWidget* Viewport() const;
  QWidget* View() const;
  CTreeListHeader* Header() const { return header_; }
  QScrollBar* HScrollBar() const { return hbar_; }
  bool AutoSizeOn() const { return autoSize_; }
  int HorizontalOffset() const { return offset_; }
  int RowHeight() const;
  // The cell text shortened with "..." to fit the width available less 8.
  static QString FitCellText(const QString& text, const QFontMetrics& metrics, int available);

  // The owner's notifications.
  std::function<void(HTREEITEM oldItem, HTREEITEM newItem, int action)> onSelChanged;
  std::function<void(HTREEITEM item, int action)> onItemExpanded;
  std::function<void(HTREEITEM item, QPoint viewportPos, int keys)> onRClick;
  std::function<void(HTREEITEM item, int keys)> onDblClk;
  std::function<void(const TREELIST_BUTTON_NOTICE& notice)> onButtonPressed;
  std::function<void(const TREELIST_BUTTON_NOTICE& notice)> onButtonClicked;
  // Keys the rows do not take (the owner sees Delete here).
  std::function<void(int key, Qt::KeyboardModifiers modifiers)> onKeyDown;
  std::function<void()> onSetFocus;

  TREELIST_BUTTON_NOTICE notice;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  friend class CTreeListView;
  friend class CTreeListHeader;
  void Layout(bool autoSize);
  void AutoSizeColumns();
  void UpdateScrollBars();
  void OnHeaderResized();
  void SetOffset(int position);
  int Depth(HTREEITEM item) const;
  std::vector<HTREEITEM> VisibleRows() const;
  void PostButton(bool clicked);

  int idBase_;
  TREELIST_TREE* tree_ = nullptr;
  CTreeListHeader* header_;
  QStandardItemModel headerModel_;
  CTreeListView* view_;
  QScrollBar* hbar_;
  std::vector<QImage> images_;
  QImage buttonUp_, buttonDown_, checkEmpty_, checkSet_, sortImages_;
  bool autoSize_ = true;
  int internalChange_ = 0;
  int offset_ = 0;
  HTREEITEM tracked_ = nullptr;
  bool lastVScroll_ = false;
  int clickKeys_ = 0;
  QPoint clickPos_;
};

}  // namespace cvt
