/*
 * Runs a frameless sticky-note dialog that paints its own frame and caption and does its own hit
 * testing for moving and sizing. Callers set the static position and the public fields first; the
 * first show event then places the window and fills the editor. Painting, mouse handling and the
 * editor's layout share the same few rectangle methods, so a change to one of those shifts all
 * three together. Both accept() and reject() end in done(), which saves the size and, on
 * acceptance, hands the text back in note.
 */
#include "dialogs/notedlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

#include "ui/desktop/dialog_units.h"
#include "ui/paint/canvas.h"

QPoint CNoteDlg::popupPosition(200, 200);
QSize CNoteDlg::popupSize(200, 200);

namespace {
constexpr COLORREF kStripColour = win::RGB(255, 255, 128);

// The system's small caption font: the interface font a little smaller.
QFont SmallCaptionFont() {
  QFont f = QApplication::font();
  // A font sized in pixels reports a point size of -1, so 9 points stand in for it and the caption
  // becomes 8.
  const qreal pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
  f.setPointSizeF(std::max<qreal>(6.0, pt - 1.0));
  return f;
}

// The two square marks, drawn as lines (an X to close, a tick to confirm).
void DrawCloseMark(GdiDC* dc, const QRect& sq) {
  const int m = std::max(3, sq.width() / 4);
  // r and b lie one past the last pixel, since a GDI line leaves its end point undrawn. An
  // 18-pixel square has a margin of 4 and a mark of 10 by 10 pixels.
  const int l = sq.left() + m, t = sq.top() + m, r = sq.right() - m + 1, b = sq.bottom() - m + 1;
  dc->MoveTo(l, t);
  dc->LineTo(r, b);
  dc->MoveTo(l, b - 1);
  dc->LineTo(r, t - 1);
}

void DrawOkMark(GdiDC* dc, const QRect& sq) {
  const int m = std::max(3, sq.width() / 4);
  const int l = sq.left() + m, t = sq.top() + m, r = sq.right() - m + 1, b = sq.bottom() - m + 1;
  const int midX = l + (r - l) / 3, midY = b - 1;
  dc->MoveTo(l, t + (b - t) / 2);
  dc->LineTo(midX, midY);
  dc->LineTo(r, t - 1);
}

// QRect's right() and bottom() are the last pixels inside, while a GRECT ends one past them, hence
// the + 1.
GRECT ToG(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
}  // namespace

CNoteDlg::CNoteDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("CNoteDlg"));
  SetControlId(this, kTemplateId);
  captionFont_ = SmallCaptionFont();
  // The strip's height follows the font, and the client area, both squares and the minimum size
  // are computed from it, so it must be set before them.
  caption_ = QFontMetrics(captionFont_).height() + 6;
  edit_ = new QPlainTextEdit(this);
  SetControlId(edit_, kEditId);
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Key presses reach the edit itself but mouse events reach its viewport, so both are watched.
  edit_->installEventFilter(this);
  edit_->viewport()->installEventFilter(this);
  setMouseTracking(true);
  setMinimumSize(2 * caption_ + 8, caption_ + 16);
}

CNoteDlg::~CNoteDlg() = default;

int CNoteDlg::DoModal() { return exec(); }

QRect CNoteDlg::ClientRect() const {
  // Both corners are inclusive and leave a 2-pixel frame. With a caption of 22, a 200 by 200
  // window has its client area at x 2 to 197 and y 24 to 197.
  return QRect(QPoint(2, caption_ + 2), QPoint(width() - 3, height() - 3));
}

QRect CNoteDlg::CaptionStrip() const { return QRect(QPoint(2, 2), QPoint(width() - 3, 1 + caption_)); }

QRect CNoteDlg::CloseSquare() const {
  const QRect inner = CaptionStrip().adjusted(2, 2, -2, -2);
  if (inner.isEmpty()) return {};
  const int s = inner.height();
  // In a 200-pixel window with a caption of 22 the side is 18 and the square starts at x 178; the
  // OK square, 2 pixels further left, starts at 158.
  return QRect(inner.right() + 1 - s, inner.top(), s, s);
}

QRect CNoteDlg::OkSquare() const {
  const QRect close = CloseSquare();
  if (close.isEmpty()) return {};
  return QRect(close.left() - 2 - close.width(), close.top(), close.width(), close.height());
}

// The tests run from the inside out, so their order matters. Left and right come before top and
// bottom, which makes a corner size the width: (0, 0) is kLeft.
CNoteDlg::Hit CNoteDlg::HitTest(QPoint p) const {
  const QRect client = ClientRect();
  if (client.contains(p)) return kClient;
  if (client.adjusted(0, -caption_, 0, 0).contains(p)) return kCaption;
  if (p.x() < client.left()) return kLeft;
  if (p.x() > client.right()) return kRight;
  if (p.y() < client.top() - caption_) return kTop;
  return kBottom;
}

// This waits for the first show because the callers set note, viewOnly and popupPosition after
// construction. The flag keeps a later show from overwriting edited text.
void CNoteDlg::Initialise() {
  initialised_ = true;
  edit_->setPlainText(note);
  // Placed at the caller's point with the size of the last popup, kept on
  // the screen.
  QScreen* screen = QGuiApplication::screenAt(popupPosition);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  int x = popupPosition.x(), y = popupPosition.y();
  const int w = popupSize.width(), h = popupSize.height();
  // Only an overhang to the right or below is pulled back: at x 1000 on a 1024-pixel screen, a
  // 200-pixel popup moves to x 824.
  if (x + w > area.right() + 1) x = area.right() + 1 - w;
  if (y + h > area.bottom() + 1) y = area.bottom() + 1 - h;
  setGeometry(x, y, w, h);
  edit_->setGeometry(ClientRect());
  edit_->setFocus(Qt::OtherFocusReason);
  QTextCursor c = edit_->textCursor();
  c.clearSelection();
  edit_->setTextCursor(c);
  edit_->ensureCursorVisible();
  if (viewOnly) {
    edit_->setReadOnly(true);
    edit_->setTextInteractionFlags(Qt::NoTextInteraction);
    edit_->setCursorWidth(0);
  }
}

void CNoteDlg::showEvent(QShowEvent* event) {
  if (!initialised_) Initialise();
  QDialog::showEvent(event);
  // A view-only note closes on the first release anywhere.
  if (viewOnly && QGuiApplication::platformName() != QLatin1String("offscreen")) grabMouse();
}

void CNoteDlg::done(int result) {
  if (viewOnly && QWidget::mouseGrabber() == this) releaseMouse();
  // A rejected run leaves the caller's note as it was, but the size below is kept either way.
  if (result == QDialog::Accepted) note = edit_->toPlainText();
  popupSize = size();
  QDialog::done(result);
}

void CNoteDlg::Confirm() { accept(); }

void CNoteDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  edit_->setGeometry(ClientRect());
}

void CNoteDlg::paintEvent(QPaintEvent*) {
  // Everything is drawn into an image first and copied to the window in one go. The inner block
  // ends the DC before the image is used.
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    GdiDC dc(&image);
    CANVAS canvas;
    canvas.target = &dc;
    const int saved = dc.SaveDC();
    const GRECT whole{0, 0, width(), height()};
    canvas.FillButtonFace(whole);
    canvas.Frame3DRaised(whole);
    // The strip with its word.
    const GRECT strip = ToG(CaptionStrip());
    HFONT font = new GdiFont;
    font->font = captionFont_;
    dc.SelectObject(font);
    dc.SetBkMode(win::OPAQUE);
    dc.SetBkColor(kStripColour);
    dc.SetTextColor(0);
    // ETO_OPAQUE fills the whole strip with the background colour, so this one call paints both
    // strip and word.
    dc.ExtTextOut(strip.left + 2, strip.top + 2, ETO_OPAQUE | ETO_CLIPPED, &strip,
                  QStringLiteral("Note"));
    // The two squares, unless the note is only shown.
    if (!viewOnly && !CloseSquare().isEmpty()) {
      HPEN pen = CreatePen(PS_SOLID, 1, 0);
      dc.SelectObject(pen);
      for (const QRect& sq : {CloseSquare(), OkSquare()}) {
        const GRECT g = ToG(sq);
        canvas.FillWhite(g);
        canvas.Frame3DThinRaised(g);
        // Selected again for each square, so that the mark does not depend on what the canvas
        // calls leave selected.
        dc.SelectObject(pen);
        if (sq == CloseSquare())
          DrawCloseMark(&dc, sq);
        else
          DrawOkMark(&dc, sq);
      }
      // GDI objects must not be deleted while selected, so a stock object takes the pen's place
      // first, and likewise the font's below.
      dc.SelectObject(GetStockObject(BLACK_PEN));
      win::DeleteObject(pen);
    }
    dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    win::DeleteObject(font);
    dc.RestoreDC(saved);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void CNoteDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const Hit hit = HitTest(p);
  // The squares lie inside the strip, so they are tested before a press there starts a move.
  if (hit == kCaption && !viewOnly) {
    if (CloseSquare().contains(p)) {
      reject();
      return;
    }
    if (OkSquare().contains(p)) {
      Confirm();
      return;
    }
  }
  if (hit == kClient || viewOnly) return;
  dragging_ = true;
  dragHit_ = hit;
  // Screen coordinates are needed because the window itself moves under the pointer during the
  // drag.
  dragStart_ = event->globalPosition().toPoint();
  dragGeometry_ = geometry();
}

void CNoteDlg::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint d = event->globalPosition().toPoint() - dragStart_;
  // Each move starts again from the geometry at the press, so limits and rounding never add up
  // over a drag.
  QRect g = dragGeometry_;
  const QSize min = minimumSize();
  switch (dragHit_) {
    case kCaption:
      g.translate(d);
      break;
    case kLeft:
      // The right edge stays put and the left one stops at the minimum width. With right at 299
      // and a minimum of 52, left goes no further than 248.
      g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - min.width()));
      break;
    case kRight:
      g.setRight(std::max(g.right() + d.x(), g.left() + min.width() - 1));
      break;
    case kTop:
      g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - min.height()));
      break;
    case kBottom:
      g.setBottom(std::max(g.bottom() + d.y(), g.top() + min.height() - 1));
      break;
    case kClient:
      break;
  }
  setGeometry(g);
}

void CNoteDlg::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (viewOnly) reject();
}

// A view-only note also closes on a release over the text, which would otherwise go to the editor.
// In an editable note Ctrl+Enter confirms, while a plain Enter stays with the editor as a new
// line.
bool CNoteDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && viewOnly) {
    reject();
    return true;
  }
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & Qt::ControlModifier)) {
      Confirm();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
