/*
 * Ties child wrappers to their parents and finds open fonts and glyphs again on each access.
 * WrapperLink makes the child hold its parent while the parent's slot only remembers the child;
 * WrapperUnlink and WrapperDetachSlots undo this from either end. The handles keep a serial, not a
 * pointer, so a closed font shows up as null.
 */
#include "scripting/host/wrapperbase.h"

#include "session/fontlist.h"
#include "model/font.h"

void WrapperInit(KV_WRAPPER* self, int32_t attached) {
  self->holder = nullptr;
  self->cacheSlot = nullptr;
  self->attached = attached;
  self->owned = nullptr;
  self->freeOwned = nullptr;
}

void WrapperLink(KV_WRAPPER* child, PyObject* parent, PyObject** slot) {
  Py_XINCREF(parent);
  // The new parent is counted first, so linking again to the same parent cannot free it.
  Py_XSETREF(child->holder, parent);
  child->cacheSlot = slot;
  if (slot) *slot = reinterpret_cast<PyObject*>(child);
}

PyObject* WrapperFromSlot(PyObject** slot) {
  if (!slot || !*slot) return nullptr;
  Py_INCREF(*slot);
  return *slot;
}

void WrapperUnlink(KV_WRAPPER* self) {
  if (self->cacheSlot && *self->cacheSlot == reinterpret_cast<PyObject*>(self))
    *self->cacheSlot = nullptr;
  self->cacheSlot = nullptr;
  // Comes after the slot is emptied: the slot lies in the parent, and this release may free the
  // parent.
  Py_CLEAR(self->holder);
  if (!self->attached && self->owned && self->freeOwned) self->freeOwned(self->owned);
  self->owned = nullptr;
}

void WrapperDetachSlots(PyObject** slots, int count) {
  for (int i = 0; i < count; i++) {
    auto* child = reinterpret_cast<KV_WRAPPER*>(slots[i]);
    if (!child) continue;
    slots[i] = nullptr;
    child->cacheSlot = nullptr;
    child->attached = 0;
    Py_CLEAR(child->holder);
  }
}

bool FONT_HANDLE::BindIndex(int32_t index) {
  // A failed bind therefore leaves the handle unbound, with serial 0.
  Release();
  FONT* font = g_fontList.GetFont(index);
  if (!font) return false;
  serial_ = font->serial;
  g_fontList.Pin(serial_);
  return true;
}

void FONT_HANDLE::Release() {
  if (serial_) g_fontList.Unpin(serial_);
  serial_ = 0;
}

FONT* FONT_HANDLE::Get() const {
  const int32_t index = Index();
  return index < 0 ? nullptr : g_fontList.items[size_t(index)].font.get();
}

int32_t FONT_HANDLE::Index() const { return serial_ ? g_fontList.FindSerial(serial_) : -1; }

bool GLYPH_HANDLE::Bind(int32_t fontIndex, int32_t glyphIndex) {
  if (!font_.BindIndex(fontIndex)) return false;
  glyph_ = glyphIndex;
  return true;
}

GLYPH* GLYPH_HANDLE::Get() const {
  const FONT* font = font_.Get();
  return font ? font->GetGlyph(glyph_) : nullptr;
}

PyObject* RaiseRecordGone() {
  PyErr_SetString(PyExc_RuntimeError, "The object this refers to no longer exists");
  return nullptr;
}
