// A QApplication for the tests of window code (one per test program).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "ui/desktop/dialog_units.h"
#include "ui/desktop/highdpi.h"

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

// Closes every modal dialog that comes up, for tests that do not look at
// them (an open that fails shows its message).
class ModalCloser {
 public:
  ModalCloser() {
    EnsureTestApp();
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++closed;
        d->reject();
      }
    });
    timer_.start();
  }
  int closed = 0;

 private:
  QTimer timer_;
};

// Qt's font set-up keeps a few fontconfig blocks until exit; they are not
// ours. (Each test program includes this header once.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
