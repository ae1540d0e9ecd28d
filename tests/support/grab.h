// Pictures of windows at device pixels: what a screen with several device
// pixels per interface pixel shows, for comparing with a window's buffer.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

#include "ui/desktop/highdpi.h"

// The scale the test run asks for (KORVANE_TEST_SCALE, 1 when unset).
inline int RequestedTestScale() {
  const char* s = std::getenv("KORVANE_TEST_SCALE");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 1;
}

// The widget as the screen shows it, one image pixel per device pixel.
inline QImage GrabDevicePixels(QWidget* widget) {
  QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  image.setDevicePixelRatio(1);
  return image;
}

// An image of interface pixels as a screen of that scale shows it: each
// pixel a scale x scale square.
inline QImage AtDeviceScale(const QImage& image, int scale) {
  QImage scaled = scale == 1 ? image.copy()
                             : image.scaled(image.size() * scale, Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation);
  scaled = scaled.convertToFormat(QImage::Format_RGB32);
  scaled.setDevicePixelRatio(1);
  return scaled;
}
