// A widget that paints through device contexts over a persistent back
// buffer. OnPaint draws into the buffer for the invalid area; every paint
// event then shows the buffer. Drawing done outside OnPaint through
// GetDC/ReleaseDC (XOR feedback) stays in the buffer and is shown at once,
// as on a window drawn directly, without OnPaint running again.
//
// Ask for repaints with InvalidateRect/Invalidate, not QWidget::update: a
// plain update only shows the buffer as it is.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>

#include "render/qt/gdi.h"

class GdiWindow : public QWidget, public DCWindow {
 public:
  explicit GdiWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~GdiWindow() override;

  // Marks the rectangle (or the whole client area) for OnPaint.
  void InvalidateRect(const GRECT* rect);
  void Invalidate() { InvalidateRect(nullptr); }
  // Runs pending paints now.
  void UpdateWindow();

  // A context over the back buffer, clipped to the client area; drawing shows
  // when it is released.
  GdiDC* GetDC() override;
  void ReleaseDC(GdiDC* dc) override;

  QImage& BackBuffer() { return buffer_; }

 protected:
  // Paints the paint record's area (window coordinates) with ps.hdc.
  virtual void OnPaint(PAINTSTRUCT& ps);
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnsureBuffer();
  QImage buffer_;
  QRegion invalid_;
  std::vector<std::unique_ptr<GdiDC>> lent_;
};
