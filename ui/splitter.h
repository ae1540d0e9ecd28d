// The bar between two panes of a panel that the user drags to move the
// border between them. A horizontal bar lies between an upper and a lower
// pane, a vertical one between a left and a right pane; it is 3 pixels
// thick and shows the sizing cursor of its direction. While the button is
// down only a band shows where the bar goes (the panes do not follow the
// mouse); on release the bar moves there, kept inside the panes' minimum
// sizes, the panes are laid out again, OnPanesResized runs and the parent
// gets UM_SPLITTERDONE.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

class CSplitterBar : public QSplitter {
 public:
  static constexpr int kThickness = 3;

  // horizontal: a bar between an upper and a lower pane.
  CSplitterBar(bool horizontal, QWidget* parent);
  bool IsHorizontalBar() const { return orientation() == Qt::Vertical; }

  // The panes' least sizes along the bar's direction (0: a pane can be
  // dragged down to nothing).
  void SetMinimums(int first, int second);
  int FirstMinimum() const { return minimum_[0]; }
  int SecondMinimum() const { return minimum_[1]; }
  // Puts the two panes (the upper or left one first) on either side of
  // the bar; the panes become the bar's children.
  void Attach(QWidget* first, QWidget* second);

  // After every relayout of the panes: a drag's release or a resize of the
  // bar's area. The base does nothing.
  virtual void OnPanesResized() {}

 protected:
  QSplitterHandle* createHandle() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyMinimums();
  int minimum_[2] = {0, 0};
};
