/*
 * Asks Qt for rounded scale factors and reads a widget's ratio back as a whole number, at least 1.
 */
#include "ui/desktop/highdpi.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

void ApplyHighDpiPolicy() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

int DeviceScale(const QWidget* widget) {
  if (!widget) return 1;
  return std::max(1, int(std::lround(widget->devicePixelRatioF())));
}
