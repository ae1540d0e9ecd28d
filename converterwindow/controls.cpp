/*
 * Draws and runs the small custom widgets of the converter window: picture buttons, overlapping
 * tabs, a coloured text box and labels, with helpers for colours and window placement. A button's
 * strip image is cut into pictures by SplitButtonStrip, kept by SetBitmap, blended over the
 * background in Surface and painted from there; the last picture serves as the mask that mouse
 * handling tests. Clicks and tab changes are signalled through the event queue, so their handlers
 * run after the mouse event has returned.
 */
#include "converterwindow/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include "converter/app/settings.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "ui/desktop/dataexchange.h"

namespace cvt {

// Blends src over dst, both with plain, not premultiplied, colour channels. Alphas are kept
// multiplied by 255 until the end to save precision: src alpha 128 over an opaque dst gives w =
// 127 * 255 = 32385 and A = 32385 + 32640 = 65025, so alpha 255; a channel of 255 over 0 becomes
// 8323200 / 65025 = 128.
uint32 ComposeOver(uint32 dst, uint32 src) {
  const uint32 a = src >> 24, d = dst >> 24;
  const uint32 w = (255 - a) * d;
  const uint32 A = w + a * 255;
  // Both pixels are fully transparent; returning here avoids the division by zero below.
  if (A == 0) return (dst & 0x00FFFFFF) | ((A / 255) << 24);
  uint32 out = (A / 255) << 24;
  for (int shift : {0, 8, 16}) {
    uint32 dc = (dst >> shift) & 0xFF, sc = (src >> shift) & 0xFF;
    uint32 c = (dc * w + sc * a * 255) / A;
    out |= (c & 0xFF) << shift;
  }
  return out;
}

// The strip is a grid of two columns and four rows: colours on the left, and on the right a mask
// whose lowest byte becomes the alpha. A strip of 40 by 80 yields four pictures of 20 by 20. The
// images are left untouched when it answers false.
bool SplitButtonStrip(const QImage& strip, BUTTON_IMAGE images[4]) {
  if (strip.isNull()) return false;
  QImage img = strip.convertToFormat(QImage::Format_RGB32);
  const int W = img.width() / 2, H = img.height() / 4;
  if (W <= 0 || H <= 0) return false;
  for (int k = 0; k < 4; ++k) {
    BUTTON_IMAGE& b = images[k];
    b.width = W;
    b.height = H;
    b.pixels.assign(size_t(W) * H, 0);
    for (int i = 0; i < H; ++i) {
      const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(k * H + i));
      for (int j = 0; j < W; ++j)
        b.pixels[size_t(i) * W + j] = ((row[W + j] & 0xFF) << 24) | (row[j] & 0x00FFFFFF);
    }
  }
  return true;
}

QColor LightFaceColor() {
  QColor face = QApplication::palette().color(QPalette::Button);
  float h, s, l, a;
  face.getHslF(&h, &s, &l, &a);
  // Moves the lightness three quarters of the way to white: 0.8 becomes 0.95.
  l = l + (1 - l) * 0.75f;
  return QColor::fromHslF(h, s, l, a);
}

bool RestorePlacement(QWidget* window, const WINDOW_PLACEMENT& p) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // Right and bottom are exclusive edges, so 100 to 900 is a width of 800, and an edge equal to
  // the screen's size still passes. A refused placement leaves the window where it was.
  if (p.left < 0 || p.right < 0 || p.right - p.left <= 0 || p.bottom - p.top <= 0 ||
      p.right > area.width() || p.bottom > area.height())
    return false;
  window->setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
  return true;
}

WINDOW_PLACEMENT PlacementOf(const QWidget* window) {
  const QRect g = window->geometry();
  // Adds the width and height because QRect::right() and bottom() are one less than the exclusive
  // edges RestorePlacement expects.
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// ---- CImageButton ----

CImageButton::CImageButton(QWidget* parent)
    : QWidget(parent), background_(QApplication::palette().color(QPalette::Button)) {
  setFocusPolicy(Qt::ClickFocus);
}

int CImageButton::SetBitmap(uint32 resourceId) { return SetBitmap(ConverterBitmap(resourceId)); }

int CImageButton::SetBitmap(const QImage& strip) {
  // Split into a local array first, so a bad strip keeps the previous picture and mask.
  BUTTON_IMAGE images[4];
  if (!SplitButtonStrip(strip, images)) return 0;
  for (int k = 0; k < 4; ++k) images_[k] = std::move(images[k]);
  width_ = images_[0].width;
  height_ = images_[0].height;
  hitMask_.assign(size_t(width_) * height_, 0);
  // The fourth picture is never drawn; any nonzero alpha in it marks a pixel that takes clicks.
  for (size_t i = 0; i < hitMask_.size(); ++i) hitMask_[i] = (images_[3].pixels[i] >> 24) > 0;
  setGeometry(x(), y(), width_, height_);
  update();
  return 1;
}

void CImageButton::SetBackgroundColor(QColor colour) {
  background_ = colour;
  update();
}

bool CImageButton::HitTest(int x, int y) const {
  // The bounds are tested first, which keeps the mask index in range when the widget is larger
  // than its picture.
  return x >= 0 && x < width_ && y >= 0 && y < height_ && hitMask_[size_t(y) * width_ + x] == 1;
}

QImage CImageButton::Surface() const {
  QImage surface(width_, height_, QImage::Format_ARGB32);
  if (width_ == 0 || height_ == 0) return surface;
  const uint32 bg = 0xFF000000u | (background_.rgb() & 0x00FFFFFF);
  // Disabled wins over pressed. The background is opaque, so the blended result is opaque too.
  const BUTTON_IMAGE& pic = !isEnabled() ? images_[2] : pressed_ ? images_[1] : images_[0];
  for (int y = 0; y < height_; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
    for (int x = 0; x < width_; ++x) {
      uint32 v = bg;
      if (x < pic.width && y < pic.height) v = ComposeOver(bg, pic.pixels[size_t(y) * pic.width + x]);
      row[x] = v;
    }
  }
  return surface;
}

void CImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Beside and below the picture, the background.
  if (width() > width_) p.fillRect(width_, 0, width() - width_, height_, background_);
  if (height() > height_) p.fillRect(0, height_, width_, height() - height_, background_);
  if (width_ > 0) p.drawImage(0, 0, Surface());
}

void CImageButton::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint pt = event->position().toPoint();
  if (isEnabled() && event->button() == Qt::LeftButton && HitTest(pt.x(), pt.y())) {
    // With the mouse grabbed, moves and the release arrive even outside the widget. tracking_
    // lasts for the whole gesture, while pressed_ follows whether the pointer is over the mask.
    grabMouse();
    pressed_ = true;
    tracking_ = true;
    update();
  }
}

// Qt delivers the second press of a quick pair as a double click; without this, fast clicking
// would lose every other press.
void CImageButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CImageButton::mouseMoveEvent(QMouseEvent* event) {
  if (isEnabled() && tracking_) {
    const QPoint pt = event->position().toPoint();
    bool hit = HitTest(pt.x(), pt.y());
    if (hit != pressed_) {
      pressed_ = hit;
      update();
    }
  }
}

void CImageButton::mouseReleaseEvent(QMouseEvent*) {
  if (!isEnabled() || !tracking_) return;
  tracking_ = false;
  releaseMouse();
  // False when the pointer was off the mask at the last move, so dragging away before letting go
  // cancels the click.
  if (pressed_) {
    pressed_ = false;
    update();
    const int id = ControlId(this);
    // Queued with the button as context, so the call is dropped if the button is destroyed before
    // it runs.
    QMetaObject::invokeMethod(this, [this, id] { Q_EMIT clicked(id); }, Qt::QueuedConnection);
  }
}

void CImageButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Ends a press under way here, since the release handler returns early on a disabled button
    // and would leave the mouse grabbed.
    if (!isEnabled() && tracking_) {
      tracking_ = false;
      pressed_ = false;
      releaseMouse();
    }
    update();
  }
  QWidget::changeEvent(event);
}

// ---- CHollowWindow ----

CHollowWindow::CHollowWindow(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::ArrowCursor);
  // Nothing of its own is painted: the main window's header shows through.
  setAttribute(Qt::WA_NoSystemBackground);
}

void CHollowWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (onDoubleClick) {
      onDoubleClick();
    } else {
      CAboutConverterDlg dlg(window());
      dlg.DoModal();
    }
  }
  QWidget::mouseDoubleClickEvent(event);
}

// ---- CTabButton ----

CTabButton::CTabButton(QWidget* parent)
    : QWidget(parent), background(QApplication::palette().color(QPalette::Button)) {}

// Draws any tab of the group in this widget's coordinates, by taking origin, this widget's global
// corner, from the tab's global position. An unselected tab is inset by 2 at the left, right and
// top but keeps its bottom edge: 80 by 24 is drawn 76 by 22.
void CTabButton::DrawTab(QPainter& p, const CTabButton* t, QPoint origin) const {
  const QRect r(t->mapToGlobal(QPoint(0, 0)), t->size());
  const int e = t->selected ? 0 : 2;
  const int x = t->offset + (r.left() - origin.x()) + e;
  const int y = (r.top() - origin.y()) + e;
  const int w = r.width() - 2 * e;
  const int h = r.height() - e;
  const QColor face = QApplication::palette().color(QPalette::Button);
  p.setPen(QColor(255, 255, 255));
  p.drawPolyline(QPolygon({QPoint(x, y + h), QPoint(x, y + 2), QPoint(x + 2, y),
                           QPoint(x + w - 2, y)}));
  p.setPen(QColor(128, 128, 128));
  p.drawLine(x + w - 2, y, x + w - 2, y + h);
  p.setPen(QColor(0, 0, 0));
  p.drawLine(x + w - 1, y + 2, x + w - 1, y + h);
  p.fillRect(x + 2, y + 1, w - 4, 1, face);
  p.fillRect(x + 1, y + 2, w - 3, h - 2, face);
  p.setPen(QApplication::palette().color(QPalette::ButtonText));
  p.drawText(QRect(QPoint(x + e + 3, y - e + 5), QPoint(x + w + e - 6, y + h - e)),
             Qt::AlignCenter, t->text);
}

// Each tab paints its neighbours as well, clipped to its own area, so overlaps agree across
// widgets. Selected tabs of the group come last and lie on top.
void CTabButton::paintEvent(QPaintEvent*) {
  QImage off(size(), QImage::Format_RGB32);
  off.fill(background);
  {
    QPainter p(&off);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    for (const CTabButton* t : group)
      if (!t->selected) DrawTab(p, t, origin);
    DrawTab(p, this, origin);
    for (const CTabButton* t : group)
      if (t->selected) DrawTab(p, t, origin);
  }
  QPainter(this).drawImage(0, 0, off);
}

void CTabButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool was = selected;
  selected = true;
  // The group must hold only the other tabs: this loop would clear the flag just set if it met
  // this one. Each is updated because it also draws this tab.
  for (CTabButton* t : group) {
    t->selected = false;
    t->update();
  }
  update();
  if (!was) QMetaObject::invokeMethod(this, [this] { Q_EMIT tabSelected(); }, Qt::QueuedConnection);
}

// ---- CColorEdit ----

CColorEdit::CColorEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
}

// The background is chosen in the order brush, own colour, parent's colour. Both roles are set
// anew on each call, so a cleared flag brings back the parent's colour.
void CColorEdit::ApplyColors() {
  QPalette pal = palette();
  const QPalette parentPal = parentWidget() ? parentWidget()->palette() : QApplication::palette();
  pal.setColor(QPalette::Text, textColorSet ? textColor : parentPal.color(QPalette::Text));
  QColor base = brush ? *brush : parentPal.color(QPalette::Base);
  if (backgroundColorSet && !brush) base = backgroundColor;
  pal.setColor(QPalette::Base, base);
  setPalette(pal);
}

// ---- CLabel ----

CLabel::CLabel(QWidget* parent) : QLabel(parent) {
  QFont f = font();
  f.setWeight(QFont::Normal);
  setFont(f);
  setAutoFillBackground(false);
}

void CLabel::SetText(const QString& text) { setText(text); }

void CLabel::SetBold(bool bold) {
  QFont f = font();
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  setFont(f);
  repaint();
}

void CLabel::SetTextColor(QColor colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
}

void CLabel::SetBackground(QColor colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  setPalette(pal);
  // The constructor turns filling off, and without it the new Window colour would not be painted.
  setAutoFillBackground(true);
}

}  // namespace cvt
