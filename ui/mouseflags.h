// The key-state flags the windows' mouse operations take: the buttons held
// and the Shift and Ctrl keys.
#pragma once

#include <QFlags>
#include <Qt>

#include <cstdint>

enum : uint32_t { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };

inline uint32_t MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton) {
  uint32_t f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}
