/*
 * Keeps a persistent image of the widget together with the region of it that still has to be
 * painted. Resizing and invalidation add to that region; a paint event runs OnPaint for the part
 * of it being exposed, then copies the image to the screen. Contexts handed out by GetDC draw into
 * the same image and stay owned by the window until ReleaseDC.
 */
#include "render/qt/gdiwindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

GdiWindow::GdiWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

GdiWindow::~GdiWindow() = default;

void GdiWindow::EnsureBuffer() {
  QSize size = this->size().expandedTo(QSize(1, 1));
  if (buffer_.size() == size) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(0xFFFFFFFFu);
  if (!buffer_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, buffer_);
  }
  // What the old buffer did not cover has to be painted.
  QRegion fresh = QRegion(0, 0, size.width(), size.height())
                      .subtracted(QRegion(0, 0, buffer_.width(), buffer_.height()));
  // Growing from 100x80 to 120x80 marks just the strip from x 100 to 119; shrinking marks nothing.
  invalid_ += fresh;
  buffer_ = grown;
}

void GdiWindow::InvalidateRect(const GRECT* rect) {
  // GRECT excludes its right and bottom edges, while a QRect made from two points includes them,
  // hence the minus one.
  QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                 : this->rect();
  invalid_ += r.intersected(this->rect());
  update(r);
}

void GdiWindow::UpdateWindow() {
  if (!invalid_.isEmpty()) repaint(invalid_.boundingRect());
}

GdiDC* GdiWindow::GetDC() {
  EnsureBuffer();
  lent_.push_back(std::make_unique<GdiDC>(&buffer_));
  GdiDC* dc = lent_.back().get();
  dc->SetClipRegion(QRegion(rect()));
  return dc;
}

void GdiWindow::ReleaseDC(GdiDC* dc) {
  auto it = std::find_if(lent_.begin(), lent_.end(), [dc](auto& p) { return p.get() == dc; });
  if (it == lent_.end()) return;
  lent_.erase(it);
  update();
}

void GdiWindow::OnPaint(PAINTSTRUCT& ps) {
  ps.hdc->FillRect(ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void GdiWindow::paintEvent(QPaintEvent* event) {
  EnsureBuffer();
  QRegion todo = invalid_.intersected(event->region());
  if (!todo.isEmpty()) {
    // Taken out before OnPaint runs, so that an area invalidated from inside OnPaint stays pending
    // for a later paint event.
    invalid_ -= todo;
    QRect box = todo.boundingRect();
    GdiDC dc(&buffer_);
    dc.SetClipRegion(todo);
    PAINTSTRUCT ps;
    ps.hdc = &dc;
    ps.fErase = true;
    ps.rcPaint = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    OnPaint(ps);
  }
  QPainter p(this);
  for (const QRect& r : event->region()) p.drawImage(r.topLeft(), buffer_, r);
}

void GdiWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureBuffer();
}
