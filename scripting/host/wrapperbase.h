// What every scripting wrapper of a model record rests on.
//
// A wrapper is attached (its record belongs to an open font, and the wrapper
// finds it through its owner on every access) or an orphan (it owns its
// record and deletes it when it dies). A wrapper handed out by another one,
// its parent, holds a counted reference to the parent, so the chain up to
// the font stays alive while a script keeps the child. A parent caches its
// children in slots that hold no reference: a child empties its slot when it
// dies, and a parent that dies first detaches what is still cached.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>

class FONT;
class GLYPH;

// The first member of every wrapper object.
struct KV_WRAPPER {
  PyObject_HEAD
  PyObject* holder;       // counted reference to the parent wrapper, or null
  PyObject** cacheSlot;   // the parent's slot that holds this wrapper, or null
  int32_t attached;       // 1: the record belongs to the model
  void* owned;            // an orphan's own record, or null
  void (*freeOwned)(void*);
};

// Starts a new wrapper's links: no parent, no slot.
void WrapperInit(KV_WRAPPER* self, int32_t attached);
// Makes the wrapper an orphan that owns the record (deleted with it).
template <class RECORD>
void WrapperOwn(KV_WRAPPER* self, std::unique_ptr<RECORD> record) {
  self->attached = 0;
  self->owned = record.release();
  self->freeOwned = [](void* p) { std::default_delete<RECORD>()(static_cast<RECORD*>(p)); };
}
// Links a new child to its parent: the child holds the parent, the slot
// (when given) remembers the child without holding it.
void WrapperLink(KV_WRAPPER* child, PyObject* parent, PyObject** slot);
// The cached wrapper of a slot as a new reference, or null when empty.
PyObject* WrapperFromSlot(PyObject** slot);
// Ends a wrapper's links when it dies: its slot emptied, its parent
// released, and an orphan's own record deleted (an attached wrapper never
// deletes its record).
void WrapperUnlink(KV_WRAPPER* self);
// A parent dying with children still cached: each loses its slot and its
// parent, and is marked detached (it then finds no record).
void WrapperDetachSlots(PyObject** slots, int count);

// A font of the open-font list, found by its serial on every access (never
// by its place, which closing another font shifts). While bound, the list
// never swaps the font out.
class FONT_HANDLE {
 public:
  FONT_HANDLE() = default;
  ~FONT_HANDLE() { Release(); }
  FONT_HANDLE(const FONT_HANDLE&) = delete;
  FONT_HANDLE& operator=(const FONT_HANDLE&) = delete;
  // Binds to the font of a list index (read back first when swapped out);
  // false when the list has no font there.
  bool BindIndex(int32_t index);
  void Release();
  // The font, or null when it was closed.
  FONT* Get() const;
  // Its list index now, or -1.
  int32_t Index() const;
  bool Bound() const { return serial_ != 0; }

 private:
  uint32_t serial_ = 0;
};

// A glyph of an open font, by its font and its index there.
class GLYPH_HANDLE {
 public:
  bool Bind(int32_t fontIndex, int32_t glyphIndex);
  void Release() { font_.Release(); }
  // The glyph, or null when its font was closed or has no glyph there.
  GLYPH* Get() const;
  FONT_HANDLE& Font() { return font_; }

 private:
  FONT_HANDLE font_;
  int32_t glyph_ = -1;
};

// Raises RuntimeError for a wrapper whose record is gone; null.
PyObject* RaiseRecordGone();
