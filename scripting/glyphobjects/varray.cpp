/*
 * Shows a run of C values inside another object's memory to scripts as a sequence of fixed length.
 * The view stores no address: each access calls the locator given to VArrayBind and steps by the
 * stride, so the memory may move between accesses. NewVArray makes an unbound view, VArrayBind
 * ties it to an owner, and VArrayUnbind cuts it loose, also when the view dies. Reads go through
 * Item and writes through AssignItem, which reports a successful change to the owner's callback.
 * The item kind decides how the bytes are converted.
 */
#include "scripting/glyphobjects/varray.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/host/wrapperbase.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/fontobjects/protocol.h"

namespace {

PyTypeObject* g_varrayType = nullptr;

KV_VArray* AsView(PyObject* o) { return reinterpret_cast<KV_VArray*>(o); }

// VArrayBind and VArrayUnbind both ask this, so that the count taken is the count given back. For
// other owner kinds the pointer is borrowed and must stay valid until the view is unbound.
bool TakesReference(int32_t ownerKind) { return ownerKind >= 1 && ownerKind <= 5; }

// A default stride of 0 marks a kind that the conversions don't cover.
bool KnownKind(int32_t kind) { return VArrayDefaultStride(kind) != 0; }

// The address of item i, or null: RuntimeError set when the owner's
// record is gone.
char* ItemAddress(KV_VArray* v, Py_ssize_t i) {
  // The index isn't tested here; callers do that first.
  void* base = v->items ? v->items(v->owner, v->tag) : nullptr;
  if (!base) {
    if (!PyErr_Occurred()) RaiseRecordGone();  // a locator may say why itself
    return nullptr;
  }
  // Multiplied in Py_ssize_t, because a stride of 16 and index 200000000 give 3200000000, past the
  // 32-bit range.
  return static_cast<char*>(base) + i * Py_ssize_t(v->stride);
}

// A Point of an item of kind 12 or 13 finds its pair through the view.
void* PointOfItem(PyObject* view, Py_ssize_t i) {
  KV_VArray* v = AsView(view);
  // Tested on each access, since the Point can outlive the binding: VArrayUnbind sets the count to
  // 0 and the locator to null. No error is set here; the Point's accessors raise it on null.
  if (!v->items || i < 0 || i >= v->count) return nullptr;
  void* base = v->items(v->owner, v->tag);
  return base ? static_cast<char*>(base) + i * Py_ssize_t(v->stride) : nullptr;
}

void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  // Must come before the memory is freed: it clears the owner's slot, which would otherwise point
  // to a dead view, and gives back a counted owner.
  VArrayUnbind(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

// The name exists in the module, but views are made from C++ through NewVArray.
PyObject* Create(PyObject*, PyObject*) { return RaiseScriptError(msg::kNoExplicitCreation); }

Py_ssize_t Length(PyObject* self) { return AsView(self)->count; }

PyObject* Item(PyObject* self, Py_ssize_t i) {
  KV_VArray* v = AsView(self);
  // A for loop over a view also ends through this IndexError, as the type has no iterator of its
  // own.
  if (i < 0 || i >= v->count) {
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return nullptr;
  }
  if (!KnownKind(v->kind)) return RaiseScriptError(msg::kVArrayUnknownKind);
  char* a = ItemAddress(v, i);
  if (!a) return nullptr;
  switch (v->kind) {
    case VA_UINT8: return PyLong_FromLong(*reinterpret_cast<uint8_t*>(a));
    case VA_INT8: return PyLong_FromLong(*reinterpret_cast<int8_t*>(a));
    // Copied with memcpy here and below, because a free choice of stride can put items at
    // addresses unaligned for their type.
    case VA_UINT16: { uint16_t x; std::memcpy(&x, a, 2); return PyLong_FromLong(x); }
    case VA_INT16: { int16_t x; std::memcpy(&x, a, 2); return PyLong_FromLong(x); }
    case VA_INT32:
    case VA_INT32B: { int32_t x; std::memcpy(&x, a, 4); return PyLong_FromLong(x); }
    case VA_INT64:
    // Scripts see the low 32 bits as a signed number: a stored 4294967297 reads as 1.
    case VA_INT64B: { int64_t x; std::memcpy(&x, a, 8); return PyLong_FromLong(int32_t(uint32_t(uint64_t(x)))); }
    case VA_FLOAT: { float x; std::memcpy(&x, a, 4); return PyFloat_FromDouble(x); }
    case VA_DOUBLE: { double x; std::memcpy(&x, a, 8); return PyFloat_FromDouble(x); }
    // The Point is a live view: it holds this view as its owner and finds item i anew through
    // PointOfItem.
    case VA_SPOINT: return NewPointView(POINT_SHORT, self, PointOfItem, i, nullptr);
    default: return NewPointView(POINT_DOUBLE, self, PointOfItem, i, nullptr);
  }
}

int WriteItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  KV_VArray* v = AsView(self);
  if (!v->items || i < 0 || i >= v->count) return 0;  // outside the view: ignored
  if (!KnownKind(v->kind)) return RaiseScriptErrorStatus(msg::kVArrayUnknownKind);
  const bool pairKind = v->kind == VA_SPOINT || v->kind == VA_DPOINT;
  // Null means del, which a fixed run of items can't honour; the error follows the kind.
  if (!value) return pairKind ? RaiseScriptErrorStatus(msg::kVArrayPointExpected) : RaiseConversionErrorStatus();
  if (pairKind) {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kVArrayPointExpected);
    double x, y;
    int32_t ix, iy;
    // Read in full before anything is written, so a Point that looks into this same array can be
    // assigned, and one that can't be read changes nothing.
    if (!PointGet(value, &x, &y) || !PointGetInt(value, &ix, &iy)) return -1;
    char* a = ItemAddress(v, i);
    if (!a) return -1;
    if (v->kind == VA_SPOINT) {
      PairSetInt(POINT_SHORT, a, 0, ix);
      PairSetInt(POINT_SHORT, a, 1, iy);
    } else {
      PairSet(POINT_DOUBLE, a, 0, x);
      PairSet(POINT_DOUBLE, a, 1, y);
    }
    return 0;
  }
  if (v->kind == VA_FLOAT || v->kind == VA_DOUBLE) {
    // PyFloat_AS_DOUBLE does no type check of its own, so this test has to come first.
    if (!IsScriptFloat(value)) return RaiseConversionErrorStatus();
    char* a = ItemAddress(v, i);
    if (!a) return -1;
    const double d = PyFloat_AS_DOUBLE(value);
    if (v->kind == VA_FLOAT) {
      const float f = ToSingle(d);
      std::memcpy(a, &f, 4);
    } else {
      std::memcpy(a, &d, 8);
    }
    return 0;
  }
  int32_t n = 0;
  if (!ScriptIntToInt32(value, &n)) return RaiseConversionErrorStatus();
  char* a = ItemAddress(v, i);
  if (!a) return -1;
  // Narrow kinds keep the low bits without a range error: 300 stored in 8 bits becomes 44, and -1
  // reads back as 255 from an unsigned item.
  const uint32_t bits = uint32_t(n);
  switch (v->kind) {
    case VA_UINT8:
    case VA_INT8: { const uint8_t x = uint8_t(bits); std::memcpy(a, &x, 1); break; }
    case VA_UINT16:
    case VA_INT16: { const uint16_t x = uint16_t(bits); std::memcpy(a, &x, 2); break; }
    case VA_INT32:
    case VA_INT32B: std::memcpy(a, &n, 4); break;
    // The 64-bit kinds: the 32-bit value is sign-extended, so -1 fills all eight bytes.
    default: { const int64_t x = n; std::memcpy(a, &x, 8); break; }
  }
  return 0;
}

int AssignItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  KV_VArray* v = AsView(self);
  // Worked out separately because WriteItem also returns 0 for an index it ignored, and the owner
  // must not be told of a change that didn't happen.
  const bool inside = v->items && i >= 0 && i < v->count;
  const int result = WriteItem(self, i, value);
  if (result == 0 && inside && v->changed && v->owner) v->changed(v->owner, v->tag, int32_t(i));
  return result;
}

PyObject* Subscript(PyObject* self, PyObject* key) {
  if (PySlice_Check(key)) return RaiseMissingMethod();
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  // -1 is also a legal index, so the error indicator decides.
  if (i == -1 && PyErr_Occurred()) return nullptr;
  // Added once: with 5 items, -1 becomes 4, while -7 becomes -2 and is refused by Item. Item
  // itself doesn't do this, as Python adjusts negative indexes before it calls the sequence slot.
  if (i < 0) i += AsView(self)->count;
  return Item(self, i);
}

int AssignSubscript(PyObject* self, PyObject* key, PyObject* value) {
  if (PySlice_Check(key)) {
    RaiseMissingMethod();
    return -1;
  }
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  if (i == -1 && PyErr_Occurred()) return -1;
  if (i < 0) i += AsView(self)->count;
  // Unlike a read, a write past the end raises nothing: with 5 items, v[9] = 1 has no effect.
  return AssignItem(self, i, value);
}

PyObject* Concat(PyObject*, PyObject*) { return RaiseMissingMethod(); }
PyObject* Repeat(PyObject*, Py_ssize_t) { return RaiseMissingMethod(); }

// Expects a kind that KnownKind accepts, since the default case reads 16 bytes as a pair of
// doubles.
void AppendItemText(std::string* out, int32_t kind, const char* a) {
  char buffer[1024];
  switch (kind) {
    case VA_UINT8: std::snprintf(buffer, sizeof buffer, "%d", int(*reinterpret_cast<const uint8_t*>(a))); break;
    case VA_INT8: std::snprintf(buffer, sizeof buffer, "%d", int(*reinterpret_cast<const int8_t*>(a))); break;
    case VA_UINT16: { uint16_t x; std::memcpy(&x, a, 2); std::snprintf(buffer, sizeof buffer, "%d", int(x)); break; }
    case VA_INT16: { int16_t x; std::memcpy(&x, a, 2); std::snprintf(buffer, sizeof buffer, "%d", int(x)); break; }
    case VA_INT32:
    case VA_INT32B: { int32_t x; std::memcpy(&x, a, 4); std::snprintf(buffer, sizeof buffer, "%d", x); break; }
    case VA_INT64:
    case VA_INT64B: {
      int64_t x;
      std::memcpy(&x, a, 8);
      std::snprintf(buffer, sizeof buffer, "%d", int32_t(uint32_t(uint64_t(x))));
      break;
    }
    case VA_FLOAT: { float x; std::memcpy(&x, a, 4); std::snprintf(buffer, sizeof buffer, "%f", double(x)); break; }
    case VA_DOUBLE: { double x; std::memcpy(&x, a, 8); std::snprintf(buffer, sizeof buffer, "%f", x); break; }
    case VA_SPOINT: {
      int16_t x[2];
      std::memcpy(x, a, 4);
      std::snprintf(buffer, sizeof buffer, "(%d,%d)", int(x[0]), int(x[1]));
      break;
    }
    default: {
      double x[2];
      std::memcpy(x, a, 16);
      // A double prints up to some 310 digits: room for the widest.
      std::snprintf(buffer, sizeof buffer, "(%f,%f)", x[0], x[1]);
      break;
    }
  }
  out->append(buffer);
}

PyObject* Repr(PyObject* self) {
  KV_VArray* v = AsView(self);
  if (!v->items) return PyUnicode_FromString(msg::kVArrayOrphan);
  if (!KnownKind(v->kind)) return RaiseScriptError(msg::kVArrayUnknownKind);
  std::string text = "[";
  // Each address is looked up anew, and an error there ends the text. A bound view of no items
  // gives "[]" without asking the locator.
  for (int32_t i = 0; i < v->count; i++) {
    const char* a = ItemAddress(v, i);
    if (!a) return nullptr;
    if (i) text += ',';
    AppendItemText(&text, v->kind, a);
  }
  text += ']';
  return PyUnicode_FromString(text.c_str());
}

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kVArrayDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_sq_length, reinterpret_cast<void*>(Length)},
    {Py_sq_item, reinterpret_cast<void*>(Item)},
    {Py_sq_ass_item, reinterpret_cast<void*>(AssignItem)},
    {Py_sq_concat, reinterpret_cast<void*>(Concat)},
    {Py_sq_repeat, reinterpret_cast<void*>(Repeat)},
    {Py_mp_length, reinterpret_cast<void*>(Length)},
    {Py_mp_subscript, reinterpret_cast<void*>(Subscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(AssignSubscript)},
    {0, nullptr},
};

PyType_Spec kSpec = {"KV.VArray", sizeof(KV_VArray), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

// The size in bytes of one packed item. A new kind needs its size here, or KnownKind will refuse
// it.
int32_t VArrayDefaultStride(int32_t kind) {
  switch (kind) {
    case VA_UINT8: case VA_INT8: return 1;
    case VA_UINT16: case VA_INT16: return 2;
    case VA_INT32: case VA_INT32B: case VA_FLOAT: case VA_SPOINT: return 4;
    case VA_INT64: case VA_INT64B: case VA_DOUBLE: return 8;
    case VA_DPOINT: return 16;
    default: return 0;
  }
}

bool SetupVArrayType() {
  g_varrayType = RegisterScriptType("VArray", &kSpec);
  if (!g_varrayType) return false;
  AddModuleFunction("VArray", Create, METH_VARARGS, msg::kVArrayDoc);
  return true;
}

PyTypeObject* VArrayType() { return g_varrayType; }

bool IsVArray(PyObject* object) { return object && g_varrayType && Py_TYPE(object) == g_varrayType; }

PyObject* NewVArray() {
  if (!g_varrayType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* v = PyObject_New(KV_VArray, g_varrayType);
  if (!v) return nullptr;
  // PyObject_New leaves the fields unset, and VArrayBind begins with an unbind that reads them, so
  // they must be cleared here.
  v->items = nullptr;
  v->tag = 0;
  v->kind = v->count = v->stride = 0;
  v->owner = nullptr;
  v->ownerKind = 0;
  v->ownerSlot = nullptr;
  v->changed = nullptr;
  return reinterpret_cast<PyObject*>(v);
}

void VArrayBind(PyObject* view, PyObject** ownerSlot, PyObject* owner, int32_t ownerKind,
                VARRAY_LOCATOR items, intptr_t tag, int32_t count, int32_t kind, int32_t stride) {
  KV_VArray* v = AsView(view);
  // A live view bound again lets go of what it had (the new owner is held
  // first, in case it is the old one).
  if (owner && TakesReference(ownerKind)) Py_INCREF(owner);
  // Resets the owner fields too, so the new values can be stored only after it.
  VArrayUnbind(view);
  v->ownerKind = ownerKind;
  v->ownerSlot = ownerSlot;
  v->owner = owner;
  // The slot holds a plain pointer without a reference; VArrayUnbind clears it when the view goes.
  if (ownerSlot) *ownerSlot = view;
  v->items = items;
  // A new binding starts without a callback, so VArraySetChanged has to be called after this
  // function.
  v->changed = nullptr;
  v->tag = tag;
  v->count = count < 0 ? 0 : count;
  v->kind = kind;
  if (stride == -1) {
    // A stride of -1 asks for packed items. For an unknown kind the stride stays as it was, and
    // the item functions refuse such a kind before they use it.
    if (const int32_t d = VArrayDefaultStride(kind)) v->stride = d;
  } else {
    v->stride = stride;
  }
}

void VArraySetChanged(PyObject* view, VARRAY_CHANGED changed) { AsView(view)->changed = changed; }

// Can be called repeatedly: a second call finds the fields cleared and does nothing more. Kind and
// stride are left in place.
void VArrayUnbind(PyObject* view) {
  KV_VArray* v = AsView(view);
  // Cleared only if it still names this view, since another view may have taken the slot in the
  // meantime.
  if (v->ownerSlot && *v->ownerSlot == view) *v->ownerSlot = nullptr;
  PyObject* owner = v->owner;
  // Has to be read before ownerKind is reset below.
  const bool held = TakesReference(v->ownerKind);
  v->ownerSlot = nullptr;
  v->owner = nullptr;
  v->ownerKind = 0;
  v->count = 0;
  v->items = nullptr;
  v->changed = nullptr;
  v->tag = 0;
  // Comes last because dropping the reference may destroy the owner and run code that reaches this
  // view, which by then is fully unbound.
  if (owner && held) Py_DECREF(owner);
}
