#include "scripting/host/scriptbase.h"

#include "formats/truetype/ttf_reference.h"

PyObject* RaiseConversionError() {
  PyErr_SetString(PyExc_TypeError, "CXX: type error.");
  return nullptr;
}

int RaiseConversionErrorStatus() {
  RaiseConversionError();
  return -1;
}

PyObject* RaiseScriptError(const char* text) {
  PyErr_SetString(PyExc_RuntimeError, text);
  return nullptr;
}

Py_ssize_t ArgCount(PyObject* args) {
  return args && PyTuple_Check(args) ? PyTuple_GET_SIZE(args) : 0;
}

PyObject* Arg(PyObject* args, Py_ssize_t i) {
  if (i < 0 || i >= ArgCount(args)) return nullptr;
  return PyTuple_GET_ITEM(args, i);
}

bool IsScriptInt(PyObject* value) {
  return value && (PyLong_CheckExact(value) || PyBool_Check(value));
}

bool IsScriptFloat(PyObject* value) { return value && PyFloat_CheckExact(value); }

bool IsScriptString(PyObject* value) { return value && PyUnicode_CheckExact(value); }

bool ScriptIntToInt32(PyObject* value, int32_t* out) {
  if (!IsScriptInt(value)) return false;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (overflow || (v == -1 && PyErr_Occurred())) {
    PyErr_Clear();
    return false;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = int32_t(v);
  return true;
}

bool ScriptStringToAnsi(PyObject* value, std::string* out) {
  if (!value || !PyUnicode_Check(value)) return false;
  const Py_ssize_t n = PyUnicode_GetLength(value);
  std::string text;
  text.reserve(size_t(n));
  for (Py_ssize_t i = 0; i < n; i++) {
    const Py_UCS4 c = PyUnicode_ReadChar(value, i);
    if (c == Py_UCS4(-1)) {
      PyErr_Clear();
      return false;
    }
    if (c > 0xFFFF) return false;
    const int32 code = FindWinAnsiCode(int32(c));
    if (code < 0) return false;
    text.push_back(char(uint8_t(code)));
  }
  *out = std::move(text);
  return true;
}

PyObject* AnsiToScriptString(const char* text, size_t length) {
  std::u32string chars;
  chars.reserve(length);
  for (size_t i = 0; i < length; i++) chars.push_back(WinAnsiToUnicode(uint8_t(text[i])));
  return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, chars.data(), Py_ssize_t(chars.size()));
}

PyObject* AnsiToScriptString(const char* text) {
  return AnsiToScriptString(text ? text : "", text ? std::char_traits<char>::length(text) : 0);
}

std::string ScriptStringToUtf8(PyObject* value) {
  Py_ssize_t n = 0;
  const char* s = value ? PyUnicode_AsUTF8AndSize(value, &n) : nullptr;
  if (!s) {
    PyErr_Clear();
    return {};
  }
  return std::string(s, size_t(n));
}
