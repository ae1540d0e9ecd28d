/*
 * Keeps an image as the window's picture and a region, in buffer pixels, of what OnPaint still has
 * to draw. Invalidating and scrolling add to the region and ask Qt for an update; paintEvent takes
 * out the part its event covers, has OnPaint draw it, then copies the image to the widget.
 * EnsureBuffer brings image, scale and region in line with the widget, so it runs before anything
 * draws into the image. What is drawn between GetDC and ReleaseDC goes into the same image and is
 * shown without being marked invalid.
 */
#include "ui/paint/gdiwindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "ui/desktop/highdpi.h"

GdiWindow::GdiWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  // Qt then skips clearing the background, which works because paintEvent covers the whole event
  // region from the buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

GdiWindow::~GdiWindow() = default;

int GdiWindow::BufferScale() const { return devicePixels_ ? DeviceScale(this) : 1; }

QSize GdiWindow::ClientSize() const { return size() * BufferScale(); }

QPoint GdiWindow::BufferPos(const QPointF& widgetPos) const {
  const int s = BufferScale();
  // Floor, not a plain cast: at scale 2 a position of -0.25 gives -0.5 and so pixel -1, where a
  // cast would give 0.
  return QPoint(int(std::floor(widgetPos.x() * s)), int(std::floor(widgetPos.y() * s)));
}

QRect GdiWindow::BufferRect(const QRect& widgetRect) const {
  const int s = BufferScale();
  return QRect(widgetRect.topLeft() * s, widgetRect.size() * s);
}

QRect GdiWindow::WidgetRect(const QRect& bufferRect) const {
  const int s = BufferScale();
  if (s == 1) return bufferRect;
  // Every interface pixel that holds a changed device pixel.
  auto down = [s](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
  const int left = down(bufferRect.left()), top = down(bufferRect.top());
  // Right and bottom are exclusive and rounded up. At scale 2, buffer pixels 3 to 6 give left 1
  // and right down(8) = 4, so interface pixels 1 to 3.
  const int right = down(bufferRect.left() + bufferRect.width() + s - 1);
  const int bottom = down(bufferRect.top() + bufferRect.height() + s - 1);
  return QRect(left, top, right - left, bottom - top);
}

QRegion GdiWindow::BufferRegion(const QRegion& widgetRegion) const {
  if (BufferScale() == 1) return widgetRegion;
  QRegion result;
  for (const QRect& r : widgetRegion) result += BufferRect(r);
  return result;
}

void GdiWindow::SetDevicePixelBuffer(bool on) {
  if (devicePixels_ == on) return;
  devicePixels_ = on;
  Invalidate();
}

void GdiWindow::EnsureBuffer() {
  const int scale = BufferScale();
  const QSize size = ClientSize().expandedTo(QSize(1, 1));
  if (scale != bufferScale_) {
    // Moved to a screen of another scale, or switched: nothing in the old
    // buffer is of use.
    bufferScale_ = scale;
    // Dropping the image makes the code below count the whole client area as fresh, which also
    // replaces the cleared region.
    buffer_ = QImage();
    invalid_ = QRegion();
  }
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
  invalid_ += fresh;
  buffer_ = grown;
}

void GdiWindow::InvalidateRect(const GRECT* rect) {
  const QRect client(QPoint(0, 0), ClientSize());
  // GRECT's right and bottom are exclusive, while a QRect built from two corners includes both,
  // hence the -1.
  QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                 : client;
  r = r.intersected(client);
  invalid_ += r;
  update(WidgetRect(r));
}

void GdiWindow::InvalidateRgn(const QRegion& region) {
  QRegion r = region.intersected(QRect(QPoint(0, 0), ClientSize()));
  if (r.isEmpty()) return;
  invalid_ += r;
  for (const QRect& part : r) update(WidgetRect(part));
}

void GdiWindow::ScrollWindow(int dx, int dy, const GRECT* scrollRect, const GRECT* clipRect) {
  EnsureBuffer();
  auto toRect = [](const GRECT& g) {
    return QRect(QPoint(g.left, g.top), QPoint(g.right - 1, g.bottom - 1));
  };
  const QRect client(QPoint(0, 0), ClientSize());
  QRect area = (scrollRect ? toRect(*scrollRect) : client).intersected(client);
  if (clipRect) area = area.intersected(toRect(*clipRect));
  if (area.isEmpty() || (dx == 0 && dy == 0)) return;
  // The pixels that stay inside the area move; the rest of the area is
  // uncovered.
  QRect moved = area.translated(dx, dy).intersected(area);
  if (!moved.isEmpty()) {
    GdiDC dc(&buffer_);
    dc.SetClipRegion(QRegion(moved));
    dc.BitBlt(moved.left(), moved.top(), moved.width(), moved.height(), &dc,
              moved.left() - dx, moved.top() - dy, SRCCOPY);
  }
  QRegion inArea = invalid_.intersected(area);
  // Invalid parts outside the area stay where they are; those inside shift with the pixels they
  // describe.
  invalid_ -= inArea;
  invalid_ += inArea.translated(dx, dy).intersected(area);
  invalid_ += QRegion(area).subtracted(QRegion(moved));
  update(WidgetRect(area));
}

void GdiWindow::UpdateWindow() {
  if (!invalid_.isEmpty()) repaint(WidgetRect(invalid_.boundingRect()));
}

GdiDC* GdiWindow::GetDC() {
  EnsureBuffer();
  lent_.push_back(std::make_unique<GdiDC>(&buffer_));
  GdiDC* dc = lent_.back().get();
  dc->SetClipRegion(QRegion(QRect(QPoint(0, 0), ClientSize())));
  dc->SetTextScale(bufferScale_);
  return dc;
}

void GdiWindow::ReleaseDC(GdiDC* dc) {
  auto it = std::find_if(lent_.begin(), lent_.end(), [dc](auto& p) { return p.get() == dc; });
  // A context that is not on loan is ignored. ChangedRect has to be read before the erase, which
  // destroys the context.
  if (it == lent_.end()) return;
  // Only what the context drew needs showing.
  QRect changed = dc->ChangedRect().intersected(QRect(QPoint(0, 0), ClientSize()));
  lent_.erase(it);
  if (!changed.isEmpty()) update(WidgetRect(changed));
}

void GdiWindow::OnPaint(PAINTSTRUCT& ps) {
  ps.hdc->FillRect(ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void GdiWindow::paintEvent(QPaintEvent* event) {
  EnsureBuffer();
  QRegion todo = invalid_.intersected(BufferRegion(event->region()));
  if (!todo.isEmpty()) {
    // Taken out before OnPaint runs, so an area that OnPaint itself invalidates stays pending.
    invalid_ -= todo;
    QRect box = todo.boundingRect();
    GdiDC dc(&buffer_);
    dc.SetClipRegion(todo);
    dc.SetTextScale(bufferScale_);
    PAINTSTRUCT ps;
    ps.hdc = &dc;
    ps.fErase = true;
    ps.rcPaint = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    OnPaint(ps);
  }
  // Each buffer pixel becomes whole device pixels: no smoothing.
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const QRect& r : event->region()) p.drawImage(QRectF(r), buffer_, QRectF(BufferRect(r)));
}

void GdiWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureBuffer();
}
