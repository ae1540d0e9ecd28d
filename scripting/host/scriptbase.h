// The rules every scripting type follows when it takes arguments and values
// from scripts, in one place: exact types (a subclass is refused, bool passes
// as an int), the conversion error "CXX: type error.", 32-bit integers, and
// the crossing between the model's code page 1252 texts and Python's str.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <string>

// A counted reference owned by the holder (released when it goes).
class PyRef {
 public:
  PyRef() = default;
  // Takes over a new reference (may be null).
  explicit PyRef(PyObject* owned) : p_(owned) {}
  static PyRef Borrow(PyObject* borrowed) {
    Py_XINCREF(borrowed);
    return PyRef(borrowed);
  }
  PyRef(const PyRef& o) : p_(o.p_) { Py_XINCREF(p_); }
  PyRef(PyRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  PyRef& operator=(PyRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~PyRef() { Py_XDECREF(p_); }
  PyObject* get() const { return p_; }
  // Hands the reference to the caller.
  PyObject* release() {
    PyObject* p = p_;
    p_ = nullptr;
    return p;
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  PyObject* p_ = nullptr;
};

// ---- Errors ----
// Raises TypeError "CXX: type error." (a value of the wrong kind); null.
PyObject* RaiseConversionError();
// Raises RuntimeError with the text; null. Scripting methods report their
// own argument errors this way, with a text naming the method.
PyObject* RaiseScriptError(const char* text);
// The same for slots that answer an int status: -1.
int RaiseConversionErrorStatus();

// ---- Argument tuples ----
// The number of positional arguments (0 for a null or non-tuple).
Py_ssize_t ArgCount(PyObject* args);
// Argument i of the tuple (borrowed), or null.
PyObject* Arg(PyObject* args, Py_ssize_t i);

// ---- Exact types ----
// An int of exactly the int type, or a bool.
bool IsScriptInt(PyObject* value);
bool IsScriptFloat(PyObject* value);
bool IsScriptString(PyObject* value);
// An int (IsScriptInt) that fits 32 signed bits, in *out; false (no error
// set) for anything else.
bool ScriptIntToInt32(PyObject* value, int32_t* out);

// An argument taken as int() takes it (a float truncated, a numeric
// string read), held to the 32-bit range; false with int()'s error set.
bool ScriptIntArgument(PyObject* value, int32_t* out);

// ---- Texts ----
// A str as code page 1252 bytes; false (no error set) when a character is
// outside the code page.
bool ScriptStringToAnsi(PyObject* value, std::string* out);
// A str argument as code page 1252 text; TypeError "CXX: type error." for
// anything else (false).
bool ScriptTextArgument(PyObject* value, std::string* out);
// Code page 1252 bytes as a new str (every byte has a character).
PyObject* AnsiToScriptString(const char* text, size_t length);
PyObject* AnsiToScriptString(const char* text);
// UTF-8 text of a str (for the output hooks); empty on failure.
std::string ScriptStringToUtf8(PyObject* value);

// ---- Binary data ----
// Binary slots (custom data, table bytes, image data) are bytes.
PyObject* BytesToScript(const void* data, size_t length);
// Exactly a bytes object, in *out; false (no error set) for anything else.
bool ScriptBytesValue(PyObject* value, std::string* out);

// ---- Python 2 behaviours in Python 3 terms ----
// Raises RuntimeError "Extension object missing a required method." (the
// answer of a slot a type does not have); null.
PyObject* RaiseMissingMethod();
// A slice turned into the bounds an old slice slot received: a negative
// bound gets the length added once, an omitted start is 0, an omitted end
// the largest 32-bit integer. A step other than 1 raises the missing-method
// error; false with the error set.
bool ScriptSliceBounds(PyObject* slice, Py_ssize_t length, Py_ssize_t* low, Py_ssize_t* high);
// The answer of a rich comparison from a three-way result (negative, zero,
// positive) as the old compare gave it; a new reference.
PyObject* RichCompareResult(int threeWay, int op);
// dir() of an object that lists its attributes and methods by name: the
// names followed by what the type's own lookup finds; a new list.
PyObject* ScriptDir(PyObject* self, const char* const* names, int count);
