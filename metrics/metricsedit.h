// The small edit box the line view opens over a value of its expanded
// table. The user types a number and confirms it (the frame writes it into
// the glyph); Tab, Shift+Tab and the Up and Down keys move the box through
// the table like a spreadsheet. While open it holds the mouse: a click
// elsewhere closes it without committing and acts as a click on the view.
#pragma once

#include <QLineEdit>

class WPREVIEW;

class CMetricsEdit : public QLineEdit {
 public:
  static constexpr int kId = 201;
  explicit CMetricsEdit(WPREVIEW* view);

  // The leading integer of the text (0 when there is none), kept up to date.
  int value = 0;
  // The leading integer of a text, as C's atoi reads it.
  static int LeadingInteger(const QString& text);

  // Hides the box, gives the mouse and the focus back to the view.
  void Close();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  WPREVIEW* view_;
  bool closing_ = false;
};
