// A QApplication for the tests of window code (one per test program).
#pragma once

#include <QApplication>

#include "platform/qt/dialog_units.h"
#include "platform/qt/highdpi.h"

inline QApplication* EnsureTestApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "korvane-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ApplyHighDpiPolicy();
    return new QApplication(argc, argv);
  }();
  // Layouts in tests do not depend on the fonts installed.
  PinDialogBaseUnits(QSize(6, 13));
  return app;
}

// Qt's font set-up keeps a few fontconfig blocks until exit; they are not
// ours. (Each test program includes this header once.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
