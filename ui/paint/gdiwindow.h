// A widget that paints through device contexts over a persistent back
// buffer. OnPaint draws into the buffer for the invalid area; every paint
// event then shows the buffer. Drawing done outside OnPaint through
// GetDC/ReleaseDC (XOR feedback) stays in the buffer and is shown at once,
// as on a window drawn directly, without OnPaint running again.
//
// Ask for repaints with InvalidateRect/Invalidate, not QWidget::update: a
// plain update only shows the buffer as it is.
//
// On a scaled screen the buffer is shown enlarged with nearest-neighbour
// sampling. A zoomable view may ask for a buffer of device pixels instead
// (SetDevicePixelBuffer): then every coordinate of the window's drawing
// (OnPaint, GetDC, InvalidateRect, ClientSize) is in device pixels, mouse
// positions are converted with BufferPos, and text is drawn at the device
// scale. See ui/desktop/highdpi.h.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>

#include "ui/paint/gdi.h"

class GdiWindow : public QWidget, public DCWindow {
 public:
  explicit GdiWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~GdiWindow() override;

  // Marks the rectangle (or the whole client area) for OnPaint.
  void InvalidateRect(const GRECT* rect);
  // Marks a region (buffer pixels, as InvalidateRect's rectangle) for OnPaint.
  void InvalidateRgn(const QRegion& region);
  // Moves the picture in the scroll rectangle (the whole client area when
  // null) by (dx, dy), limited to the clip rectangle when one is given: the
  // pending invalid area moves with it and only the strip the move uncovers
  // is painted anew.
  void ScrollWindow(int dx, int dy, const GRECT* scrollRect = nullptr,
                    const GRECT* clipRect = nullptr);
  // The area waiting for OnPaint.
  QRegion InvalidRegion() const { return invalid_; }
  void Invalidate() { InvalidateRect(nullptr); }
  // Runs pending paints now.
  void UpdateWindow();

  // A context over the back buffer, clipped to the client area; what it drew
  // shows when it is released.
  GdiDC* GetDC() override;
  void ReleaseDC(GdiDC* dc) override;

  QImage& BackBuffer() { return buffer_; }

  // Opts in (or out) of the device-pixel buffer; the window repaints.
  void SetDevicePixelBuffer(bool on);
  bool DevicePixelBuffer() const { return devicePixels_; }
  // Buffer pixels per interface pixel: 1, or the screen's scale for a
  // device-pixel buffer.
  int BufferScale() const;
  // The client area in buffer pixels.
  QSize ClientSize() const;
  // The conversions between the widget's interface coordinates (events,
  // update) and the buffer's, all in this one place.
  QPoint BufferPos(const QPointF& widgetPos) const;
  QRect BufferRect(const QRect& widgetRect) const;
  QRect WidgetRect(const QRect& bufferRect) const;

 protected:
  // Paints the paint record's area (window coordinates) with ps.hdc.
  virtual void OnPaint(PAINTSTRUCT& ps);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnsureBuffer();
  QRegion BufferRegion(const QRegion& widgetRegion) const;
  bool devicePixels_ = false;
  int bufferScale_ = 1;  // the scale the buffer was made at
  QImage buffer_;
  QRegion invalid_;
  std::vector<std::unique_ptr<GdiDC>> lent_;
};
