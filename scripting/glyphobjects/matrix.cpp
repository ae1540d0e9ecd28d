#include "scripting/glyphobjects/matrix.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "scripting/values/conversions.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"

namespace {

PyTypeObject* g_matrixType = nullptr;

KV_Matrix* AsMatrix(PyObject* o) { return reinterpret_cast<KV_Matrix*>(o); }

const double kIdentity[6] = {1, 0, 0, 1, 0, 0};

PyObject* NewMatrixOf(const double m[6]) {
  PyRef r(NewMatrix());
  if (!r) return nullptr;
  std::memcpy(AsMatrix(r.get())->m, m, sizeof(double) * 6);
  return r.release();
}

void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

// Six numbers from a sequence at single precision; false with the error of
// the form set.
bool FromSequence(PyObject* seq, const char* lengthText, const char* itemText, double out[6]) {
  const Py_ssize_t n = PySequence_Size(seq);
  if (n < 0) return false;
  if (n != kMatrixValues) {
    RaiseScriptError(lengthText);
    return false;
  }
  for (Py_ssize_t i = 0; i < 6; i++) {
    PyRef item(PySequence_GetItem(seq, i));
    if (!item) return false;
    if (!IsScriptNumber(item.get())) {
      RaiseScriptError(itemText);
      return false;
    }
    out[i] = ScriptNumberValue(item.get());
    if (PyErr_Occurred()) return false;
  }
  return true;
}

bool FromNumbers(PyObject* args, const char* text, double out[6]) {
  for (Py_ssize_t i = 0; i < 6; i++)
    if (!IsScriptNumber(Arg(args, i))) {
      RaiseScriptError(text);
      return false;
    }
  for (Py_ssize_t i = 0; i < 6; i++) {
    out[i] = ScriptNumberValue(Arg(args, i));
    if (PyErr_Occurred()) return false;
  }
  return true;
}

PyObject* Create(PyObject*, PyObject* args) {
  double m[6];
  switch (ArgCount(args)) {
    case 0:
      return NewMatrix();
    case 1: {
      PyObject* a = Arg(args, 0);
      if (IsMatrix(a)) {
        for (int i = 0; i < 6; i++) m[i] = ToSingle(MatrixValues(a)[i]);
        return NewMatrixOf(m);
      }
      if (!PySequence_Check(a)) return RaiseScriptError(msg::kMatrixArgType);
      if (!FromSequence(a, msg::kMatrixSequenceLength, msg::kMatrixSequenceItem, m)) return nullptr;
      return NewMatrixOf(m);
    }
    case kMatrixValues:
      if (!FromNumbers(args, msg::kMatrixNumbers, m)) return nullptr;
      return NewMatrixOf(m);
    default:
      return RaiseScriptError(msg::kMatrixArgCount);
  }
}

int Parameter(const std::string& n) {
  if (n.size() != 1 || n[0] < 'a' || n[0] > 'f') return -1;
  return n[0] - 'a';
}

const char* const kAttributes[] = {"a", "b", "c", "d", "e", "f"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const int i = Parameter(AttributeName(name));
  if (i >= 0) return PyFloat_FromDouble(AsMatrix(self)->m[i]);
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  const int i = Parameter(n);
  if (i < 0) return 0;  // other names are taken without effect
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (!IsScriptNumber(value)) return RaiseScriptErrorStatus(msg::kMatrixNumericValue);
  const float v = ScriptNumberValue(value);
  if (PyErr_Occurred()) return -1;
  AsMatrix(self)->m[i] = v;
  return 0;
}

PyObject* Dir(PyObject* self, PyObject*) {
  return DirWithAttributes(self, kAttributes, kMatrixValues);
}

PyObject* Repr(PyObject* self) {
  const double* m = AsMatrix(self)->m;
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, msg::kMatrixRepr, m[0], m[1], m[2], m[3], m[4], m[5]);
  return PyUnicode_FromString(buffer);
}

// ---- Methods ----

PyObject* Assign(PyObject* self, PyObject* args) {
  double m[6] = {0, 0, 0, 0, 0, 0};
  switch (ArgCount(args)) {
    case 0:
      break;
    case 1: {
      PyObject* a = Arg(args, 0);
      if (IsMatrix(a)) {
        std::memcpy(m, MatrixValues(a), sizeof m);
        break;
      }
      if (!PySequence_Check(a)) return RaiseScriptError(msg::kMatrixAssignType);
      if (!FromSequence(a, msg::kMatrixAssignTupleLength, msg::kMatrixAssignTupleItem, m)) return nullptr;
      break;
    }
    case kMatrixValues:
      if (!FromNumbers(args, msg::kMatrixAssignNumbers, m)) return nullptr;
      break;
    default:
      return RaiseScriptError(msg::kMatrixAssignCount);
  }
  std::memcpy(AsMatrix(self)->m, m, sizeof m);
  Py_RETURN_NONE;
}

PyObject* AddOrSub(PyObject* self, PyObject* args, const char* countText, double sign) {
  if (ArgCount(args) != 1) return RaiseScriptError(countText);
  if (!IsMatrix(Arg(args, 0))) return RaiseScriptError(msg::kMatrixExpected);
  double* m = AsMatrix(self)->m;
  const double* n = MatrixValues(Arg(args, 0));
  for (int i = 0; i < 6; i++) m[i] += sign * n[i];
  Py_RETURN_NONE;
}

PyObject* Add(PyObject* self, PyObject* args) { return AddOrSub(self, args, msg::kMatrixAddCount, 1); }
PyObject* Sub(PyObject* self, PyObject* args) { return AddOrSub(self, args, msg::kMatrixSubCount, -1); }

PyObject* Mul(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kMatrixMulCount);
  float s = 0;
  if (!RequireScriptNumber(Arg(args, 0), msg::kMatrixNumberExpected, &s)) return nullptr;
  for (double& v : AsMatrix(self)->m) v *= double(s);
  Py_RETURN_NONE;
}

PyObject* Transform(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kMatrixTransformCount);
  if (!IsMatrix(Arg(args, 0))) return RaiseScriptError(msg::kMatrixTransformType);
  double r[6];
  ComposeMatrices(AsMatrix(self)->m, MatrixValues(Arg(args, 0)), r);
  std::memcpy(AsMatrix(self)->m, r, sizeof r);
  Py_RETURN_NONE;
}

// ---- Number protocol: the first operand a Matrix, the second a Matrix or
// a number; every other pair is not the type's. ----

bool Coerced(PyObject* a, PyObject* b) { return IsMatrix(a) && (IsMatrix(b) || IsScriptNumber(b)); }

PyObject* NumberAddSub(PyObject* a, PyObject* b, double sign, const char* text) {
  if (!Coerced(a, b)) Py_RETURN_NOTIMPLEMENTED;
  if (!IsMatrix(b)) return RaiseScriptError(text);
  double r[6];
  for (int i = 0; i < 6; i++) r[i] = MatrixValues(a)[i] + sign * MatrixValues(b)[i];
  return NewMatrixOf(r);
}

PyObject* NumberAdd(PyObject* a, PyObject* b) { return NumberAddSub(a, b, 1, msg::kMatrixAddRight); }
PyObject* NumberSubtract(PyObject* a, PyObject* b) { return NumberAddSub(a, b, -1, msg::kMatrixSubRight); }

PyObject* NumberMultiply(PyObject* a, PyObject* b) {
  if (!Coerced(a, b)) Py_RETURN_NOTIMPLEMENTED;
  double r[6];
  if (IsMatrix(b)) {
    ComposeMatrices(MatrixValues(a), MatrixValues(b), r);
  } else {
    const double s = ScriptNumberValue(b);
    if (PyErr_Occurred()) return nullptr;
    for (int i = 0; i < 6; i++) r[i] = MatrixValues(a)[i] * s;
  }
  return NewMatrixOf(r);
}

PyMethodDef kMethods[] = {
    {"Assign", Assign, METH_VARARGS, ""},
    {"Add", Add, METH_VARARGS, ""},
    {"Sub", Sub, METH_VARARGS, ""},
    {"Mul", Mul, METH_VARARGS, ""},
    {"Transform", Transform, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

auto kSlots = ValueTypeSlots<Coerced>({
    {Py_tp_doc, const_cast<char*>(msg::kMatrixDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {Py_nb_add, reinterpret_cast<void*>(NumberAdd)},
    {Py_nb_subtract, reinterpret_cast<void*>(NumberSubtract)},
    {Py_nb_multiply, reinterpret_cast<void*>(NumberMultiply)},
});

PyType_Spec kSpec = {"KV.Matrix", sizeof(KV_Matrix), 0, Py_TPFLAGS_DEFAULT, kSlots.data()};

}  // namespace

bool SetupMatrixType() {
  g_matrixType = RegisterScriptType("Matrix", &kSpec);
  if (!g_matrixType) return false;
  AddModuleFunction("Matrix", Create, METH_VARARGS, msg::kMatrixFunctionDoc);
  return true;
}

PyTypeObject* MatrixType() { return g_matrixType; }

bool IsMatrix(PyObject* object) { return object && g_matrixType && Py_TYPE(object) == g_matrixType; }

PyObject* NewMatrix() {
  if (!g_matrixType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* m = PyObject_New(KV_Matrix, g_matrixType);
  if (!m) return nullptr;
  std::memcpy(m->m, kIdentity, sizeof kIdentity);
  return reinterpret_cast<PyObject*>(m);
}

void ComposeMatrices(const double M[6], const double N[6], double R[6]) {
  const double a = N[0] * M[0] + N[1] * M[2];
  const double b = N[0] * M[1] + N[1] * M[3];
  const double c = N[2] * M[0] + N[3] * M[2];
  const double d = N[2] * M[1] + N[3] * M[3];
  const double e = N[0] * M[4] + N[1] * M[5] + N[4];
  const double f = N[2] * M[4] + N[3] * M[5] + N[5];
  R[0] = a; R[1] = b; R[2] = c; R[3] = d; R[4] = e; R[5] = f;
}
