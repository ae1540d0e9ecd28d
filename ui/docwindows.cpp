/*
 * Holds the main frame in a guarded pointer that clears itself when the widget dies.
 */
#include "ui/docwindows.h"

#include <QPointer>

namespace {

QPointer<QWidget>& Frame() {
  static QPointer<QWidget> frame;
  return frame;
}

}  // namespace

QWidget* EditorFrame() { return Frame().data(); }

void SetEditorFrame(QWidget* frame) { Frame() = frame; }
