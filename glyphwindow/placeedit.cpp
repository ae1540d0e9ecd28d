/*
 * Runs the name field over an anchor in the glyph view: it copies the typed text into a plain
 * member and turns keys, clicks and focus changes into the end of the edit. Enter ends it directly
 * through the view's EndAnchorNameEdit; Esc and a click outside go through Leave, whose hiding
 * makes the focus-out handler end it.
 */
#include "glyphwindow/placeedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "glyphwindow/editwnd.h"

CPlaceEdit::CPlaceEdit(CEditWnd* view) : QLineEdit(view), view_(view) {
  setObjectName(QStringLiteral("998"));
  setFrame(true);
  resize(30, 30);
  hide();
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { text = t; });
}

// Hides the edit and gives the focus back to the view; the view's loss of
// the edit's focus ends the editing.
void CPlaceEdit::Leave() {
  hide();
  if (QWidget::mouseGrabber() == this) releaseMouse();
  view_->setFocus(Qt::OtherFocusReason);
}

void CPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Hidden with anchorIndex below 0 means the edit has ended already, as after Enter. A field that
  // Leave has hidden still has its anchor set and goes on to EndAnchorNameEdit.
  if (!isVisible() && view_->anchorIndex < 0) return;
  hide();
  view_->EndAnchorNameEdit();
  if (QWidget::mouseGrabber() == this) releaseMouse();
  if (!view_->hasFocus()) view_->setFocus(Qt::OtherFocusReason);
}

void CPlaceEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    hide();
    view_->EndAnchorNameEdit();
    Leave();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Leave();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CPlaceEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (isVisible() && !rect().contains(event->position().toPoint())) Leave();
}

bool CPlaceEdit::event(QEvent* event) {
  // Every key but the arrows is the edit's before any accelerator.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
        break;
      default:
        event->accept();
        return true;
    }
  }
  return QLineEdit::event(event);
}
