// The one-line edit the glyph view shows over an anchor to rename it in
// place. Enter stores the name; Esc, a click outside and the loss of focus
// give the focus back to the view, which ends the edit (and stores it).
#pragma once

#include <QLineEdit>

class CEditWnd;

class CPlaceEdit : public QLineEdit {
 public:
  explicit CPlaceEdit(CEditWnd* view);
  static constexpr int kControlId = 998;
  QString text;  // the edit's text as typed

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Leave();
  CEditWnd* view_;
};
