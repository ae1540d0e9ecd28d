/*
 * Converts values between Python objects and the host's C++ types, and raises the errors scripts
 * see when a value does not fit. Text passes as code page 1252 bytes or as UTF-8, and integers are
 * narrowed to 32 bits. Functions named as arguments leave a Python error pending when they fail,
 * whereas the ScriptIntToInt32 and ScriptStringToAnsi kind return false with none set, so a caller
 * can try another type. The rest helps extension types with slices, comparisons and dir().
 */
#include "scripting/host/scriptbase.h"

namespace {

// Code page 1252 from 0x80 to 0x9F; the five bytes it leaves undefined keep
// their own value, as Windows converts them.
const uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F go through the table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
uint32_t AnsiToUnicode(uint8_t b) { return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b; }

int UnicodeToAnsi(uint32_t c) {
  // The gap from 0x80 to 0x9F is left to the table: U+0081 is listed and gives 0x81, U+0080 is not
  // and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; i++)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

PyObject* RaiseConversionError() {
  PyErr_SetString(PyExc_TypeError, "CXX: type error.");
  return nullptr;
}

int RaiseConversionErrorStatus() {
  // For callers that report failure as an int status rather than a null object.
  RaiseConversionError();
  return -1;
}

PyObject* RaiseScriptError(const char* text) {
  PyErr_SetString(PyExc_RuntimeError, text);
  return nullptr;
}

Py_ssize_t ArgCount(PyObject* args) {
  // Null or anything but a tuple counts as no arguments, so Arg then gives null for every index.
  return args && PyTuple_Check(args) ? PyTuple_GET_SIZE(args) : 0;
}

PyObject* Arg(PyObject* args, Py_ssize_t i) {
  if (i < 0 || i >= ArgCount(args)) return nullptr;
  // A borrowed reference: it lives as long as the tuple, and the caller must not release it.
  return PyTuple_GET_ITEM(args, i);
}

bool IsScriptInt(PyObject* value) {
  // The exact check turns away subclasses of int, and bool is one, so it is admitted separately.
  return value && (PyLong_CheckExact(value) || PyBool_Check(value));
}

bool IsScriptFloat(PyObject* value) { return value && PyFloat_CheckExact(value); }

bool IsScriptString(PyObject* value) { return value && PyUnicode_CheckExact(value); }

bool ScriptIntArgument(PyObject* value, int32_t* out) {
  // Converts as int() does, so 3.9 gives 3 and "12" gives 12; what int() refuses leaves its error
  // pending.
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(i.get(), &overflow);
  if (PyErr_Occurred()) return false;
  // Values out of range are clamped, not refused: 2**40 becomes INT32_MAX. Overflow sets no Python
  // error, only the flag with its sign.
  if (overflow > 0 || v > INT32_MAX)
    *out = INT32_MAX;
  else if (overflow < 0 || v < INT32_MIN)
    *out = INT32_MIN;
  else
    *out = int32_t(v);
  return true;
}

bool ScriptTextArgument(PyObject* value, std::string* out) {
  if (IsScriptString(value) && ScriptStringToAnsi(value, out)) return true;
  RaiseConversionError();
  return false;
}

bool ScriptIntToInt32(PyObject* value, int32_t* out) {
  if (!IsScriptInt(value)) return false;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
  // -1 is also a valid value, so it means failure only together with a pending error. Unlike
  // ScriptIntArgument, too large a number is refused here.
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
    const int code = UnicodeToAnsi(c);
    // One character outside the code page fails the whole string. The text is collected apart and
    // moved at the end, so out is unchanged on failure.
    if (code < 0) return false;
    text.push_back(char(uint8_t(code)));
  }
  *out = std::move(text);
  return true;
}

PyObject* AnsiToScriptString(const char* text, size_t length) {
  std::u32string chars;
  chars.reserve(length);
  for (size_t i = 0; i < length; i++) chars.push_back(AnsiToUnicode(uint8_t(text[i])));
  return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, chars.data(), Py_ssize_t(chars.size()));
}

PyObject* AnsiToScriptString(const char* text) {
  return AnsiToScriptString(text ? text : "", text ? std::char_traits<char>::length(text) : 0);
}

std::string ScriptStringToUtf8(PyObject* value) {
  Py_ssize_t n = 0;
  const char* s = value ? PyUnicode_AsUTF8AndSize(value, &n) : nullptr;
  // Null, a non-string or a string UTF-8 cannot encode, such as one with a lone surrogate, gives
  // an empty result and no pending error.
  if (!s) {
    PyErr_Clear();
    return {};
  }
  return std::string(s, size_t(n));
}

PyObject* BytesToScript(const void* data, size_t length) {
  return PyBytes_FromStringAndSize(static_cast<const char*>(data), Py_ssize_t(length));
}

bool ScriptBytesValue(PyObject* value, std::string* out) {
  if (!value || !PyBytes_CheckExact(value)) return false;
  // Copied by length, so zero bytes inside the value are kept.
  out->assign(PyBytes_AS_STRING(value), size_t(PyBytes_GET_SIZE(value)));
  return true;
}

PyObject* RaiseMissingMethod() {
  PyErr_SetString(PyExc_RuntimeError, "Extension object missing a required method.");
  return nullptr;
}

namespace {

// A slice bound as an index; omitted gives the fallback.
bool SliceBound(PyObject* bound, Py_ssize_t fallback, Py_ssize_t* out) {
  if (bound == Py_None) {
    *out = fallback;
    return true;
  }
  const Py_ssize_t v = PyNumber_AsSsize_t(bound, nullptr);  // clamps
  if (v == -1 && PyErr_Occurred()) return false;
  *out = v;
  return true;
}

}  // namespace

bool ScriptSliceBounds(PyObject* slice, Py_ssize_t length, Py_ssize_t* low, Py_ssize_t* high) {
  if (!slice || !PySlice_Check(slice)) {
    RaiseConversionError();
    return false;
  }
  auto* s = reinterpret_cast<PySliceObject*>(slice);
  // An omitted step and a step of 1 are the same; other steps raise the missing-method error.
  if (s->step != Py_None) {
    const Py_ssize_t step = PyNumber_AsSsize_t(s->step, nullptr);
    if (step == -1 && PyErr_Occurred()) return false;
    if (step != 1) {
      RaiseMissingMethod();
      return false;
    }
  }
  if (!SliceBound(s->start, 0, low) || !SliceBound(s->stop, INT32_MAX, high)) return false;
  // A negative bound counts from the end, once. With length 10, [-3:] gives 7 and INT32_MAX, and
  // [-12:4] gives -2 and 4, so results may lie outside 0 to length.
  if (*low < 0) *low += length;
  if (*high < 0) *high += length;
  return true;
}

PyObject* RichCompareResult(int threeWay, int op) {
  bool r = false;
  switch (op) {
    case Py_LT: r = threeWay < 0; break;
    case Py_LE: r = threeWay <= 0; break;
    case Py_EQ: r = threeWay == 0; break;
    case Py_NE: r = threeWay != 0; break;
    case Py_GT: r = threeWay > 0; break;
    case Py_GE: r = threeWay >= 0; break;
    // NotImplemented lets Python try the other operand instead of failing.
    default: Py_RETURN_NOTIMPLEMENTED;
  }
  return PyBool_FromLong(r);
}

PyObject* ScriptDir(PyObject* self, const char* const* names, int count) {
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (int i = 0; i < count; i++) {
    PyRef n(PyUnicode_FromString(names[i]));
    if (!n || PyList_Append(list.get(), n.get()) != 0) return nullptr;
  }
  // What the type's own lookup finds: its methods and the object's basics.
  PyRef type(PyObject_Dir(reinterpret_cast<PyObject*>(Py_TYPE(self))));
  if (!type) return nullptr;
  PyRef iter(PyObject_GetIter(type.get()));
  if (!iter) return nullptr;
  // PyIter_Next gives null both at the end and on an error, so the check after the loop tells them
  // apart.
  while (PyRef item = PyRef(PyIter_Next(iter.get()))) {
    // Names already listed are not added again, so the given names stay in front.
    const int has = PySequence_Contains(list.get(), item.get());
    if (has < 0 || (has == 0 && PyList_Append(list.get(), item.get()) != 0)) return nullptr;
  }
  if (PyErr_Occurred()) return nullptr;
  // Gives the reference to the caller; on the earlier returns PyRef drops the unfinished list.
  return list.release();
}
