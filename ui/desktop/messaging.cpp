/*
 * Delivers messages by casting the receiver to MessageTarget; posting and walking the descendants
 * both end in the same synchronous send. The main window is held by a guarded pointer.
 */
#include "ui/desktop/messaging.h"

#include <QPointer>
#include <QTimer>

namespace {
QPointer<QWidget>& MainWindowStore() {
  static QPointer<QWidget> w;
  return w;
}
}  // namespace

MessageTarget* TargetOf(QObject* window) { return dynamic_cast<MessageTarget*>(window); }

MsgResult win::SendMessage(QObject* window, uint32_t id, WParam wparam, LParam lparam) {
  MessageTarget* t = TargetOf(window);
  return t ? t->OnMessage(id, wparam, lparam) : 0;
}

void win::PostMessage(QObject* window, uint32_t id, WParam wparam, LParam lparam) {
  if (!window) return;
  QPointer<QObject> guard(window);
  // The window is also the timer's context, so Qt drops the call when the window dies first.
  // Parameters are kept as plain integers: a pointer in lparam must still be valid when the event
  // loop gets here.
  QTimer::singleShot(0, window, [guard, id, wparam, lparam] {
    if (guard) win::SendMessage(guard.data(), id, wparam, lparam);
  });
}

void SendMessageToDescendants(QWidget* window, uint32_t id, WParam wparam, LParam lparam) {
  if (!window) return;
  // A handler may create or destroy windows; walk a guarded snapshot.
  QList<QPointer<QWidget>> children;
  for (QObject* o : window->children())
    if (auto* w = qobject_cast<QWidget*>(o)) children.append(w);
  for (const QPointer<QWidget>& child : children) {
    if (!child) continue;
    win::SendMessage(child.data(), id, wparam, lparam);
    // The handler may have destroyed the child, so the guard is tested again before going deeper.
    if (child) SendMessageToDescendants(child.data(), id, wparam, lparam);
  }
}

QWidget* MainWindow() { return MainWindowStore().data(); }

void SetMainWindow(QWidget* window) { MainWindowStore() = window; }

MsgResult SendToMainWindow(uint32_t id, WParam wparam, LParam lparam) {
  return win::SendMessage(MainWindow(), id, wparam, lparam);
}
