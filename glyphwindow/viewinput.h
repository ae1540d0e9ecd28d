// What the glyph view and its tools read directly from the system rather
// than from the event they handle: the pointer's screen position, the state
// of a key, and a millisecond clock (Ctrl tap, type-ahead). Each is one
// query that tests replace.
#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>

#include "ui/mouseflags.h"

// Virtual key numbers the view and the tools use (the Windows values, which
// the stored accelerator tables and the tools' key handling keep).
enum : int {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_DELETE = 0x2E,
  VK_PREVIEW = 0xC0,     // the key left of 1
  VK_PREVIEW_ISO = 0xE2  // the extra key of ISO keyboards
};
// The X keycodes (the native scan codes under X11) of those two keys by
// their place on the keyboard.
enum : uint32_t { XKEY_TLDE = 49, XKEY_LSGT = 94 };


namespace viewinput {
// The pointer in screen coordinates.
QPoint CursorPos();
// Moves the pointer (the auto-scroll timer re-delivers a move this way).
void SetCursorPos(const QPoint& global);
// True while the key (a virtual key above, or a letter or digit) is down.
bool KeyDown(int vk);
// Milliseconds of a monotonic clock.
uint32_t TickCount();

// Tests give their own pointer, keys and clock through Hooks().glyph
// (ui/hooks.h).

// Keys the view saw go down and up, for keys the system cannot be asked
// about (Space, arrows, letters); the view reports them.
void NoteKey(int vk, bool down);
void ForgetKeys();
}  // namespace viewinput
