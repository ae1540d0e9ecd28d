/*
 * Answers each query from the test hook if one is set, else from Qt. Keys outside the switch in
 * KeyDown come from g_down, which NoteKey fills and ForgetKeys empties.
 */
#include "glyphwindow/viewinput.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <bitset>

#include "ui/hooks.h"

namespace viewinput {
namespace {
std::bitset<256> g_down;
}  // namespace

QPoint CursorPos() {
  const auto& source = Hooks().glyph.cursorPos;
  return source ? source() : QCursor::pos();
}

void SetCursorPos(const QPoint& global) {
  if (Hooks().glyph.cursorPos) return;  // a test owns the pointer
  QCursor::setPos(global);
}

bool KeyDown(int vk) {
  if (const auto& source = Hooks().glyph.keyDown) return source(vk);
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
  if (const auto& source = Hooks().glyph.tickCount) return source();
  // Starts at the first call, so only differences between readings mean anything; the 32-bit
  // result wraps after about 49.7 days.
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return uint32_t(timer.elapsed());
}


void NoteKey(int vk, bool down) {
  // Codes outside 1 to 255 are ignored, as set() throws for a position beyond the bitset.
  if (vk > 0 && vk < 256) g_down.set(size_t(vk), down);
}
void ForgetKeys() { g_down.reset(); }
}  // namespace viewinput
