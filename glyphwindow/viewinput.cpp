#include "glyphwindow/viewinput.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <bitset>

namespace viewinput {
namespace {
std::function<QPoint()> g_cursorSource;
std::function<bool(int)> g_keySource;
std::function<uint32_t()> g_clockSource;
std::bitset<256> g_down;
}  // namespace

QPoint CursorPos() { return g_cursorSource ? g_cursorSource() : QCursor::pos(); }

void SetCursorPos(const QPoint& global) {
  if (g_cursorSource) return;  // a test owns the pointer
  QCursor::setPos(global);
}

bool KeyDown(int vk) {
  if (g_keySource) return g_keySource(vk);
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  switch (vk) {
    case VK_SHIFT: return mods & Qt::ShiftModifier;
    case VK_CONTROL: return mods & Qt::ControlModifier;
    case VK_MENU: return mods & Qt::AltModifier;
    case VK_LBUTTON: return QGuiApplication::mouseButtons() & Qt::LeftButton;
    case VK_RBUTTON: return QGuiApplication::mouseButtons() & Qt::RightButton;
    default: return vk > 0 && vk < 256 && g_down.test(size_t(vk));
  }
}

uint32_t TickCount() {
  if (g_clockSource) return g_clockSource();
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return uint32_t(timer.elapsed());
}

void SetCursorPosSource(std::function<QPoint()> source) { g_cursorSource = std::move(source); }
void SetKeyStateSource(std::function<bool(int)> source) { g_keySource = std::move(source); }
void SetClockSource(std::function<uint32_t()> source) { g_clockSource = std::move(source); }

void NoteKey(int vk, bool down) {
  if (vk > 0 && vk < 256) g_down.set(size_t(vk), down);
}
void ForgetKeys() { g_down.reset(); }
}  // namespace viewinput
