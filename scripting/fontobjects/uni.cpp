/*
 * Holds one 16-bit value in a Python object and lets scripts build, read, change, print and
 * compare it. Create turns an int, float, string or other Uni into 16 bits and hands them to
 * NewUni, which does the allocation. SetupUniType has to run first, because NewUni and IsUni both
 * depend on the type pointer it stores. Comparison widens the value to a Python int, so a Uni can
 * be measured against an int of any size.
 */
#include "scripting/fontobjects/uni.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "scripting/values/conversions.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"

namespace {

PyTypeObject* g_uniType = nullptr;

KV_Uni* AsUni(PyObject* o) { return reinterpret_cast<KV_Uni*>(o); }

void Dealloc(PyObject* self) {
  // The type is read before the memory goes. An instance of a heap type holds a reference to its
  // type, which is given back last.
  PyTypeObject* type = Py_TYPE(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

// The low 16 bits of an int of any size.
uint16_t Low16(PyObject* v) {
  // The mask call wraps instead of raising on overflow: 65537 gives 1 and -1 gives 65535.
  const unsigned long long bits = PyLong_AsUnsignedLongLongMask(v);
  return uint16_t(bits);
}

// A string read as " %x" reads it: blanks skipped, an optional 0x, hex
// digits up to the first other character; 0 when there are none.
uint16_t HexValue(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) i++;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    i++;
  }
  // The prefix is skipped only when a hex digit follows it. For "0x" alone the 0 is read as the
  // number and the x ends it, giving 0.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && i + 2 < s.size() &&
      std::isxdigit(static_cast<unsigned char>(s[i + 2])))
    i += 2;
  uint32_t v = 0;
  for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); i++) {
    const char c = char(std::tolower(static_cast<unsigned char>(s[i])));
    // Unsigned arithmetic may wrap on long input, but the low 16 bits stay right: "12345" ends as
    // 0x2345.
    v = v * 16 + uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  // A minus sign negates modulo 2^32 before the cut, so "-1" gives 0xffff.
  return uint16_t(negative ? 0u - v : v);
}

PyObject* Create(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kUniArgCount);
  PyObject* a = Arg(args, 0);
  if (IsScriptInt(a)) return NewUni(Low16(a));
  if (IsScriptFloat(a)) {
    // Truncates toward zero, so 65.9 becomes 65. NaN and infinity have no int and leave Python's
    // error set.
    PyRef i(PyNumber_Long(a));  // int() of the float
    if (!i) return nullptr;
    return NewUni(Low16(i.get()));
  }
  if (IsScriptString(a)) return NewUni(HexValue(ScriptStringToUtf8(a)));
  if (IsUni(a)) return NewUni(UniValue(a));
  return RaiseScriptError(msg::kUniArgType);
}

const char* const kAttributes[] = {"value"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  if (AttributeName(name) == "value") return PyLong_FromLong(AsUni(self)->value);
  return ReadMethodOrFail(self, name);
}

// Takes less than Create does: an int is stored by its low 16 bits (65536 becomes 0), while a
// float, string or Uni is refused.
int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n != "value") return RaiseScriptErrorStatus(FormatText(msg::kUniNoAttribute, n.c_str()).c_str());
  if (!IsScriptInt(value)) return RaiseScriptErrorStatus(msg::kUniValueType);
  AsUni(self)->value = Low16(value);
  return 0;
}

PyObject* Dir(PyObject* self, PyObject*) { return DirWithAttributes(self, kAttributes, 1); }

PyObject* Repr(PyObject* self) {
  char buffer[32];
  // At least four lowercase hex digits: 65 prints as uni0041.
  std::snprintf(buffer, sizeof buffer, "uni%.4x", unsigned(AsUni(self)->value));
  return PyUnicode_FromString(buffer);
}

// A Uni by its value, an int by its full value.
bool CompareValue(PyObject* o, PyRef* out) {
  if (IsUni(o)) {
    *out = PyRef(PyLong_FromLong(UniValue(o)));
    return true;
  }
  if (IsScriptInt(o)) {
    *out = PyRef::Borrow(o);
    return true;
  }
  return false;
}

// An int is not cut to 16 bits here, so Uni(1) differs from 65537 although Uni(65537) equals
// Uni(1). For other types NotImplemented lets Python try the other operand.
PyObject* RichCompare(PyObject* a, PyObject* b, int op) {
  PyRef va, vb;
  if (!CompareValue(a, &va) || !CompareValue(b, &vb)) Py_RETURN_NOTIMPLEMENTED;
  if (!va || !vb) return nullptr;
  const int lt = PyObject_RichCompareBool(va.get(), vb.get(), Py_LT);
  const int gt = PyObject_RichCompareBool(va.get(), vb.get(), Py_GT);
  if (lt < 0 || gt < 0) return nullptr;
  return RichCompareResult(lt ? -1 : gt ? 1 : 0, op);
}

PyMethodDef kMethods[] = {
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Hashing is switched off because equality follows a value that scripts can change; a changed key
// would be lost in its dict.
PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kUniDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_richcompare, reinterpret_cast<void*>(RichCompare)},
    {Py_tp_hash, reinterpret_cast<void*>(PyObject_HashNotImplemented)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

PyType_Spec kSpec = {"KV.Uni", sizeof(KV_Uni), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupUniType() {
  g_uniType = RegisterScriptType("Uni", &kSpec);
  if (!g_uniType) return false;
  AddModuleFunction("Uni", Create, METH_VARARGS, msg::kUniDoc);
  return true;
}

PyTypeObject* UniType() { return g_uniType; }

bool IsUni(PyObject* object) { return object && g_uniType && Py_TYPE(object) == g_uniType; }

PyObject* NewUni(uint16_t value) {
  if (!g_uniType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* u = PyObject_New(KV_Uni, g_uniType);
  if (!u) return nullptr;
  // PyObject_New fills in only the object header, so the value must be set before the object is
  // handed out.
  u->value = value;
  return reinterpret_cast<PyObject*>(u);
}
