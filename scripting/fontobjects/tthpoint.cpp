#include "scripting/fontobjects/tthpoint.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hinting/tthinterp.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/tth.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/conversions.h"

namespace {

PyTypeObject* g_pointType = nullptr;
PyTypeObject* g_problemType = nullptr;

// A coordinate in units as 26.6: truncated toward zero, held to the 32-bit
// range (NaN gives 0).
int32 Fixed(double units) {
  const double v = std::trunc(units * 64.0);
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return int32(v);
}

// float() of a creation argument, its fraction dropped.
bool WholeUnits(PyObject* value, int32* out) {
  PyRef f(PyNumber_Float(value));
  if (!f) return false;
  *out = Fixed(std::trunc(PyFloat_AS_DOUBLE(f.get())));
  return true;
}

// int() of a creation argument in its low 16 bits.
bool Word(PyObject* value, uint16* out) {
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  *out = uint16(PyLong_AsUnsignedLongLongMask(i.get()));
  return !PyErr_Occurred();
}

// x and y of a Point or a TTHPoint argument; false (no error) for another type.
bool FromPointLike(PyObject* a, TTH_POINT* out, bool* failed) {
  *failed = false;
  if (IsPoint(a)) {
    double x = 0, y = 0;
    if (!PointGet(a, &x, &y)) return *failed = true;
    out->x = Fixed(x);
    out->y = Fixed(y);
    return true;
  }
  if (IsTTHPoint(a)) {
    const TTH_POINT* p = TthPointOf(a);
    if (!p) return *failed = true;
    out->x = p->x;
    out->y = p->y;
    return true;
  }
  return false;
}

PyObject* NewOrphan(const TTH_POINT& p) {
  return NewOrphanListItem(g_pointType, std::make_unique<TTH_POINT>(p));
}

PyObject* CreatePoint(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  TTH_POINT p;
  bool failed = false;
  switch (n) {
    case 0:
      return NewOrphan(p);
    case 1:
      if (FromPointLike(Arg(args, 0), &p, &failed)) return NewOrphan(p);
      return failed ? nullptr : RaiseScriptError(msg::kTthPointArg1);
    case 2:
      if (FromPointLike(Arg(args, 0), &p, &failed)) {
        if (!Word(Arg(args, 1), &p.kind)) return nullptr;
        return NewOrphan(p);
      }
      if (failed) return nullptr;
      if (!IsScriptNumber(Arg(args, 0))) return RaiseScriptError(msg::kTthPointArg1Of2);
      if (!WholeUnits(Arg(args, 0), &p.x) || !WholeUnits(Arg(args, 1), &p.y)) return nullptr;
      return NewOrphan(p);
    case 3:
      if (!WholeUnits(Arg(args, 0), &p.x) || !WholeUnits(Arg(args, 1), &p.y) ||
          !Word(Arg(args, 2), &p.touched))
        return nullptr;
      return NewOrphan(p);
    default:
      return RaiseScriptError(msg::kTthPointCount);
  }
}

PyObject* PointRepr(PyObject* self) {
  const TTH_POINT* p = TthPointOf(self);
  if (!p) return nullptr;
  const std::string text = "<TTHPoint: x: " + FormatG(p->x / 64.0) + ", y: " + FormatG(p->y / 64.0) +
                           ", mode: " + std::to_string(p->kind) + ">";
  return PyUnicode_FromString(text.c_str());
}

PyObject* PointGetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "x" || n == "y" || n == "mode" || n == "state") {
    const TTH_POINT* p = TthPointOf(self);
    if (!p) return nullptr;
    if (n == "x") return PyFloat_FromDouble(p->x / 64.0);
    if (n == "y") return PyFloat_FromDouble(p->y / 64.0);
    return PyLong_FromLong(n == "mode" ? p->kind : p->touched);
  }
  return ReadMethodOrFail(self, name);
}

int PointSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  const bool coordinate = n == "x" || n == "y";
  if (!coordinate && n != "mode" && n != "state")
    return RaiseScriptErrorStatus(FormatText(msg::kTthPointNoAttribute, n.c_str()).c_str());
  if (!value || !(coordinate ? IsScriptFloat(value) : IsScriptInt(value))) return RaiseConversionErrorStatus();
  TTH_POINT* p = TthPointOf(self);
  if (!p) return -1;
  if (coordinate) {
    (n == "x" ? p->x : p->y) = Fixed(PyFloat_AS_DOUBLE(value));
    return 0;
  }
  const uint16 bits = uint16(PyLong_AsUnsignedLongLongMask(value));
  if (PyErr_Occurred()) return -1;
  (n == "mode" ? p->kind : p->touched) = bits;
  return 0;
}

PyObject* PointDir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"x", "y", "mode", "state"};
  return DirWithAttributes(self, kNames, 4);
}

PyMethodDef kPointMethods[] = {
    {"__dir__", PointDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kPointSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTthPointDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(PointRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(PointGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(PointSetAttr)},
    {Py_tp_methods, kPointMethods},
    {0, nullptr},
};
PyType_Spec kPointSpec = {"KV.TTHPoint", sizeof(KV_TTHPoint), 0, Py_TPFLAGS_DEFAULT, kPointSlots};

// ---- TTHProblem: a snapshot of one problem record ----

struct KV_TTHProblem {
  PyObject_HEAD
  int32_t id;
  int32_t command;
  int32_t direction;
};

KV_TTHProblem* AsProblem(PyObject* o) { return reinterpret_cast<KV_TTHProblem*>(o); }

PyObject* CreateProblem(PyObject*, PyObject*) { return RaiseScriptError(msg::kTthProblemCreate); }

void ProblemDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* ProblemRepr(PyObject* self) {
  const KV_TTHProblem* p = AsProblem(self);
  const std::string text = "<TTHProblem: Id: " + std::to_string(p->id) + ", Command: " + std::to_string(p->command) +
                           ", Direction: " + (p->direction ? "vertical" : "horizontal") + ">";
  return PyUnicode_FromString(text.c_str());
}

PyObject* ProblemGetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  const KV_TTHProblem* p = AsProblem(self);
  if (n == "id") return PyLong_FromLong(p->id);
  if (n == "command") return PyLong_FromLong(p->command);
  if (n == "direction") return PyLong_FromLong(p->direction);
  return ReadMethodOrFail(self, name);
}

PyObject* ProblemDir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"id", "command", "direction"};
  return DirWithAttributes(self, kNames, 3);
}

PyMethodDef kProblemMethods[] = {
    {"__dir__", ProblemDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kProblemSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTthProblemDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ProblemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(ProblemRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(ProblemGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(ReadOnlyAttributes)},
    {Py_tp_methods, kProblemMethods},
    {0, nullptr},
};
PyType_Spec kProblemSpec = {"KV.TTHProblem", sizeof(KV_TTHProblem), 0, Py_TPFLAGS_DEFAULT, kProblemSlots};

}  // namespace

bool SetupTTHPointType() {
  g_pointType = RegisterScriptType("TTHPoint", &kPointSpec);
  if (!g_pointType) return false;
  AddModuleFunction("TTHPoint", CreatePoint, METH_VARARGS, msg::kTthPointFunctionDoc);
  return true;
}

bool SetupTTHProblemType() {
  g_problemType = RegisterScriptType("TTHProblem", &kProblemSpec);
  if (!g_problemType) return false;
  AddModuleFunction("TTHProblem", CreateProblem, METH_VARARGS, msg::kTthProblemFunctionDoc);
  return true;
}

bool IsTTHPoint(PyObject* o) { return o && g_pointType && Py_TYPE(o) == g_pointType; }

PyTypeObject* TTHPointType() { return g_pointType; }

TTH_POINT* TthPointOf(PyObject* point) {
  KV_LISTITEM* w = AsListItem(point);
  if (!w->base.attached) return static_cast<TTH_POINT*>(w->base.owned);
  std::vector<TTH_POINT>* list =
      IsArrayView(w->base.holder) ? TthPointList(AsView(w->base.holder)->parent, AsView(w->base.holder)->extra)
                                  : nullptr;
  if (!list) {
    RaiseRecordGone();
    return nullptr;
  }
  if (w->index < 0 || size_t(w->index) >= list->size()) {
    PyErr_SetString(PyExc_IndexError, msg::kListIndexOutOfRange);
    return nullptr;
  }
  return &(*list)[size_t(w->index)];
}

PyObject* NewTthProblem(int id, int command, int direction) {
  if (!g_problemType) return RaiseScriptError("The scripting module is not running");
  auto* p = PyObject_New(KV_TTHProblem, g_problemType);
  if (!p) return nullptr;
  p->id = id;
  p->command = command;
  p->direction = direction;
  return reinterpret_cast<PyObject*>(p);
}
