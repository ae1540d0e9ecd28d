/*
 * Runs the number box laid over one value of the line view's table, together with the view's
 * methods that open, place, commit and step it. Both sides share state: the view's active and
 * quantity say which value is edited, and the box's value holds the number. OpenEditor shows the
 * box, keys then step it through PlaceEditor or end in Close. A commit sends the frame the
 * quantity but not the cell or the number, so it comes before the selection moves on.
 */
#include "metrics/metricsedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <climits>

#include "metrics/lineview.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/gdi.h"

CMetricsEdit::CMetricsEdit(WPREVIEW* view) : QLineEdit(view), view_(view) {
  setObjectName(QStringLiteral("201"));
  setAlignment(Qt::AlignCenter);
  setFrame(false);
  resize(100, 20);
  if (view->sharedFont) setFont(view->sharedFont->font);
  QObject::connect(this, &QLineEdit::textChanged, this,
                   [this](const QString& t) { value = LeadingInteger(t); });
}

int CMetricsEdit::LeadingInteger(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const char* p = bytes.constData();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  // At most one sign is taken, directly before the digits: "-12u" gives -12, while "- 5" and "u12"
  // give 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    // The clamp runs before the sign is applied, so the lowest result is -INT_MAX: "-99999999999"
    // gives -2147483647.
    if (v > INT_MAX) v = INT_MAX;  // an endless number stays in range
  }
  return int(negative ? -v : v);
}

void CMetricsEdit::Close() {
  if (closing_) return;
  // Hiding the box or moving the focus can lead back here through focusOutEvent; the flag makes a
  // nested call return at once.
  closing_ = true;
  hide();
  releaseMouse();
  view_->setFocus(Qt::OtherFocusReason);
  closing_ = false;
}

bool CMetricsEdit::event(QEvent* event) {
  // Tab and Shift+Tab move the box; they never move the focus.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CMetricsEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Tab:
      if (event->modifiers() & Qt::ShiftModifier)
        view_->EditPrevious();
      else
        view_->EditNext();
      return;
    case Qt::Key_Backtab: view_->EditPrevious(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Once hidden, the box fails the isVisible test in focusOutEvent, so losing the focus during
      // the commit does not run Close early.
      hide();
      view_->CommitEditor();
      Close();
      return;
    case Qt::Key_Escape: Close(); return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      const bool kerning = view_->mode == PREVIEWMODE_KERNING;
      // A reference, so the new choice is in the view before PlaceEditor reads it. Nothing is
      // committed here: PlaceEditor replaces whatever was typed.
      int& q = view_->quantity;
      if (event->key() == Qt::Key_Down) {
        q = q == QUANTITY_ADVANCE ? QUANTITY_LEFT
            : q == QUANTITY_LEFT  ? QUANTITY_RIGHT
            : q == QUANTITY_RIGHT ? (kerning ? QUANTITY_KERNING : QUANTITY_ADVANCE)
                                  : QUANTITY_ADVANCE;
      } else {
        q = q == QUANTITY_LEFT    ? QUANTITY_ADVANCE
            : q == QUANTITY_RIGHT ? QUANTITY_LEFT
            : q == QUANTITY_ADVANCE ? (kerning ? QUANTITY_KERNING : QUANTITY_RIGHT)
                                    : QUANTITY_RIGHT;
      }
      view_->PlaceEditor();
      return;
    }
    default: QLineEdit::keyPressEvent(event);
  }
}

void CMetricsEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup such as the box's own context menu borrows the focus, so the box stays open for it.
  if (isVisible() && event->reason() != Qt::PopupFocusReason) Close();
}

void CMetricsEdit::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (isVisible() && !rect().contains(p)) {
    // The box holds the mouse: a press elsewhere is the view's.
    Close();
    const QPoint inView = mapTo(view_, p);
    const QPoint b = view_->BufferPos(QPointF(inView));
    const uint32 flags = WPREVIEW::MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::RightButton)
      view_->OnRButtonDown(flags, b.x(), b.y());
    else
      view_->OnLButtonDown(flags, b.x(), b.y());
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void CMetricsEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The box holds one number: a double click selects all of it, its sign
  // too (a word would leave the minus of a kerning value, and what is
  // typed then reads as 0).
  if (isVisible() && rect().contains(event->position().toPoint())) {
    selectAll();
    event->accept();
    return;
  }
  QLineEdit::mouseDoubleClickEvent(event);
}

// ---- the view's side of the editor ----

void WPREVIEW::OpenEditor(int q) {
  quantity = q;
  PlaceEditor();
  editor->raise();
  editor->show();
  editor->setFocus(Qt::MouseFocusReason);
  // Qt lets only a visible widget grab the mouse, so this follows show.
  editor->grabMouse(QCursor(Qt::IBeamCursor));
}

void WPREVIEW::PlaceEditor() {
  // In kerning mode active is the left glyph of the pair and the box sits at the right one: active
  // 2 edits cell 3. Active -1 edits cell 0, which has no left neighbour, so kerning falls back to
  // advance there.
  const int c = mode == PREVIEWMODE_KERNING ? active + 1 : active;
  if (c < 0 || c >= cellCount) return;
  if ((quantity == QUANTITY_LEFT && cells[c].lsb == kNotMeasured) ||
      (quantity == QUANTITY_RIGHT && cells[c].rsb == kNotMeasured) ||
      (quantity == QUANTITY_KERNING && c < 1))
    quantity = QUANTITY_ADVANCE;
  int value = cells[c].advance, x = 52 * (c - firstColumn) + 31, y = 15;
  switch (quantity) {
    case QUANTITY_LEFT:
      value = cells[c].lsb;
      y = 29;
      break;
    case QUANTITY_RIGHT:
      value = cells[c].rsb;
      y = 43;
      break;
    case QUANTITY_KERNING:
      value = cells[c - 1].adjustment;
      // Half a column left of the other rows, between the two glyphs: two columns past
      // firstColumn, x is 109 instead of 135.
      x = 52 * (c - firstColumn) + 5;
      y = 57;
      break;
    default: break;
  }
  editor->setGeometry(WidgetRect(QRect(x, y, 51, 13)));
  editor->setText(QString::number(value));
  editor->selectAll();
  InvalidateTable();
}

void WPREVIEW::CommitEditor() {
  SendToFrame(UM_COMMAND, CMD_METRICSVALUE, quantity);
}

void WPREVIEW::EditNext() {
  CommitEditor();
  const bool kerning = mode == PREVIEWMODE_KERNING;
  const int k = kerning ? 1 : 0;
  const int j = kerning && quantity != QUANTITY_KERNING ? 1 : 0;
  // With five cells, metrics mode runs active from 0 to 4 and wraps to 0. Kerning mode ends at 3,
  // the last left glyph, and wraps to 0 for a kerning value but to -1 for the others, because cell
  // 0 has metrics but no pair.
  const int next = active < cellCount - k - 1 ? active + 1 : -j;
  Select(next);
  PlaceEditor();
}

void WPREVIEW::EditPrevious() {
  CommitEditor();
  const bool kerning = mode == PREVIEWMODE_KERNING;
  const int k = kerning ? 1 : 0;
  const int j = kerning && quantity != QUANTITY_KERNING ? 1 : 0;
  const int prev = active > -j ? active - 1 : cellCount - k - 1;
  Select(prev);
  PlaceEditor();
}
