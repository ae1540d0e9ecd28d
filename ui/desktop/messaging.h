// Sending private messages between windows (platform/messages.h): to one
// window, to all its descendants, or posted for later; and the program's
// main window, which relays change notices.
#pragma once

#include <QObject>
#include <QWidget>

#include "platform/messages.h"

// The window's message handler, if it has one.
MessageTarget* TargetOf(QObject* window);
// The Windows-style message calls (namespace win, as the drawing names).
namespace win {
// Sends synchronously; 0 when the window is null or handles no messages.
MsgResult SendMessage(QObject* window, uint32_t id, WParam wparam = 0, LParam lparam = 0);
// Queues the message; it is dropped when the window is gone by then.
void PostMessage(QObject* window, uint32_t id, WParam wparam = 0, LParam lparam = 0);
}  // namespace win
// Sends to every descendant widget of the window at any depth (its floating
// panels included), each before its own children, in creation order.
void SendMessageToDescendants(QWidget* window, uint32_t id, WParam wparam = 0, LParam lparam = 0);

// The main window of the program (null before it exists).
QWidget* MainWindow();
void SetMainWindow(QWidget* window);
MsgResult SendToMainWindow(uint32_t id, WParam wparam = 0, LParam lparam = 0);

// Pointers travel in message parameters as integers.
template <typename T>
LParam PtrParam(T* p) {
  return reinterpret_cast<LParam>(p);
}
template <typename T>
T* ParamPtr(LParam v) {
  return reinterpret_cast<T*>(v);
}
