// The rules every scripting type follows for attributes, texts and number
// slots it does not have, on top of the host's argument rules.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "scripting/host/scriptbase.h"
#include "scripting/host/wrapperbase.h"

// A new wrapper (whose first member is its KV_WRAPPER `base`) over a record
// of a font, holding the Font; without a font, over a record of its own.
// Null with the error set.
template <class WRAPPER, class RECORD>
PyObject* NewFontPartWrapper(PyTypeObject* type, PyObject* font, std::unique_ptr<RECORD> owned) {
  if (!type) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* w = PyObject_New(WRAPPER, type);
  if (!w) return nullptr;
  WrapperInit(&w->base, font ? 1 : 0);
  if (font)
    WrapperLink(&w->base, font, nullptr);
  else
    WrapperOwn(&w->base, std::move(owned));
  return reinterpret_cast<PyObject*>(w);
}
// The deallocator of such a wrapper: its links ended, an orphan's record
// deleted.
void DeallocFontPartWrapper(PyObject* self);

// A text with one %s or %d filled in.
std::string FormatText(const char* format, const char* value);
std::string FormatText(const char* format, int value);
// A text whose %s and %d are filled in turn with the values given as
// texts, without a fixed buffer (names may be long and hold a percent
// sign).
std::string FillFields(const char* format, const std::vector<std::string>& values);
// Raises RuntimeError with the text of the format filled in; null / -1.
PyObject* RaiseScriptErrorFormat(const char* format, const char* value);
int RaiseScriptErrorStatus(const char* text);

// The attribute name as UTF-8 (empty for a name that is no str).
std::string AttributeName(PyObject* name);

// What a name that is no attribute of the type reads: the type's methods
// (bound), "__doc__", "__methods__" (the names of the methods) and the
// interpreter's own names; any other name raises AttributeError whose text
// is the name.
PyObject* ReadMethodOrFail(PyObject* self, PyObject* name);

// dir() of a type with named attributes: those names, then the methods and
// the interpreter's own names. For a "__dir__" method entry.
PyObject* DirWithAttributes(PyObject* self, const char* const* names, int count);

// The end of a wrapper's repr: ", parent: \"name\">" (the quote given) for a
// wrapper with a parent, ", orphan>" for one without (name null).
std::string ReprEnding(const char* parentName, char quote);

// Destruction's second step, for a wrapper dying with sub-objects still in
// its cache slots: a VArray is unbound (left empty), a wrapper detached (it
// loses its slot and its parent and then finds no record).
void DetachCachedViews(PyObject** slots, int count);

// Formats like printf's %g of a double.
std::string FormatG(double value);

// The subscript slots of a sequence type: an int index (a negative one
// counted from the end, as the sequence slots get it) goes to the item slot;
// a slice raises the missing-method error.
template <Py_ssize_t (*Length)(PyObject*)>
bool SequenceIndex(PyObject* self, PyObject* key, Py_ssize_t* out) {
  if (PySlice_Check(key)) {
    RaiseMissingMethod();
    return false;
  }
  Py_ssize_t i = PyNumber_AsSsize_t(key, PyExc_IndexError);
  if (i == -1 && PyErr_Occurred()) return false;
  if (i < 0) {
    const Py_ssize_t n = Length(self);
    if (n < 0) return false;
    i += n;
  }
  *out = i;
  return true;
}
template <Py_ssize_t (*Length)(PyObject*), PyObject* (*Item)(PyObject*, Py_ssize_t)>
PyObject* SequenceSubscript(PyObject* self, PyObject* key) {
  Py_ssize_t i = 0;
  return SequenceIndex<Length>(self, key, &i) ? Item(self, i) : nullptr;
}
template <Py_ssize_t (*Length)(PyObject*), int (*Assign)(PyObject*, Py_ssize_t, PyObject*)>
int SequenceAssignSubscript(PyObject* self, PyObject* key, PyObject* value) {
  Py_ssize_t i = 0;
  return SequenceIndex<Length>(self, key, &i) ? Assign(self, i, value) : -1;
}
// The attribute-write slot of a type whose attributes are all read-only:
// TypeError "'Type' object has only read-only attributes (assign to .name)"
// ("del .name" for a deletion).
int ReadOnlyAttributes(PyObject* self, PyObject* name, PyObject* value);
// Concatenation and repetition of a sequence type that has neither.
PyObject* MissingConcat(PyObject*, PyObject*);
PyObject* MissingRepeat(PyObject*, Py_ssize_t);

// Number slots a type does not provide: RuntimeError "Extension object
// missing a required method.".
PyObject* MissingUnary(PyObject*);
PyObject* MissingTernary(PyObject*, PyObject*, PyObject*);
int MissingBool(PyObject*);

// A binary number slot a value type does not provide: the missing method
// error for the pairs `Coerced` lets through (as the old coercion did),
// NotImplemented for any other pair.
template <bool (*Coerced)(PyObject*, PyObject*)>
PyObject* MissingCoercedBinary(PyObject* a, PyObject* b) {
  if (Coerced(a, b)) return RaiseMissingMethod();
  Py_RETURN_NOTIMPLEMENTED;
}
template <bool (*Coerced)(PyObject*, PyObject*)>
PyObject* MissingCoercedPower(PyObject* a, PyObject* b, PyObject*) {
  return MissingCoercedBinary<Coerced>(a, b);
}

// The slot table of a value type (Point, Rect, Matrix): its own slots, then
// every number slot none of them has (division, remainder, divmod, power,
// the bitwise ones, the unary ones, int, float, truth) refused as above, then
// the end entry.
inline constexpr std::size_t kRefusedNumberSlots = 15;
template <bool (*Coerced)(PyObject*, PyObject*), std::size_t N>
std::array<PyType_Slot, N + kRefusedNumberSlots + 1> ValueTypeSlots(const PyType_Slot (&own)[N]) {
  std::array<PyType_Slot, N + kRefusedNumberSlots + 1> slots{};
  std::size_t i = 0;
  for (const PyType_Slot& slot : own) slots[i++] = slot;
  void* binary = reinterpret_cast<void*>(MissingCoercedBinary<Coerced>);
  for (int id : {Py_nb_true_divide, Py_nb_floor_divide, Py_nb_remainder, Py_nb_divmod})
    slots[i++] = {id, binary};
  slots[i++] = {Py_nb_power, reinterpret_cast<void*>(MissingCoercedPower<Coerced>)};
  for (int id : {Py_nb_and, Py_nb_xor, Py_nb_or}) slots[i++] = {id, binary};
  for (int id : {Py_nb_negative, Py_nb_positive, Py_nb_absolute, Py_nb_invert, Py_nb_int, Py_nb_float})
    slots[i++] = {id, reinterpret_cast<void*>(MissingUnary)};
  slots[i++] = {Py_nb_bool, reinterpret_cast<void*>(MissingBool)};
  slots[i] = {0, nullptr};
  return slots;
}
// A float made single precision (infinite beyond its range).
float ToSingle(double value);
