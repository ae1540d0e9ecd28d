/*
 * Implements the scripting type Point, a pair of coordinates stored as 16-bit integers, 32-bit
 * integers or doubles. A point either keeps the pair in its own bytes or, when attached, is a view
 * that finds the pair inside its owner on each access. Attributes, methods and operators first
 * resolve the pair with PointPair, then read or write it through the Pair functions, which hide
 * the storage kind. Named methods such as Shift and Mul change the point in place and return None,
 * while the number operators build new results. SetupPointType must succeed before a point can be
 * created or recognised.
 */
#include "scripting/glyphobjects/point.h"

#include <cmath>
#include <cstring>
#include <string>

#include "scripting/values/conversions.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/rect.h"

namespace {

// Null until SetupPointType succeeds; Allocate then raises RuntimeError and IsPoint answers false.
PyTypeObject* g_pointType = nullptr;

KV_Point* AsPoint(PyObject* o) { return reinterpret_cast<KV_Point*>(o); }

// The low 32 bits of a double truncated toward zero (0 for NaN and the
// infinities).
uint32_t LowBitsOfTruncated(double v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  // Below 2^63 the int64 conversion is defined, and the unsigned casts then wrap negatives: -1.5
  // truncates to -1 and gives 0xFFFFFFFF.
  if (std::fabs(t) < 9.2e18) return uint32_t(uint64_t(int64_t(t)));
  // Larger values would overflow int64. fmod is exact but keeps the sign of t, so a negative
  // remainder is moved up by 2^32: -(2^63 + 2048) leaves -2048 and yields 4294965248.
  double r = std::fmod(t, 4294967296.0);
  if (r < 0) r += 4294967296.0;
  return uint32_t(r);
}

KV_Point* Allocate() {
  if (!g_pointType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  // PyObject_New initialises only the object header, so each remaining field must be set below
  // before the point is handed out.
  auto* p = PyObject_New(KV_Point, g_pointType);
  if (!p) return nullptr;
  WrapperInit(&p->base, 0);
  p->kind = POINT_DOUBLE;
  p->locate = nullptr;
  p->position = 0;
  std::memset(p->own, 0, sizeof p->own);
  return p;
}

void Dealloc(PyObject* self) {
  // The type is read before the memory is freed and released last, because an instance of a heap
  // type holds a reference to its type.
  PyTypeObject* type = Py_TYPE(self);
  // Must come before the free, since base lies inside the object.
  WrapperUnlink(&AsPoint(self)->base);
  PyObject_Free(self);
  Py_DECREF(type);
}

// A value that the x and y attributes and the two-value methods take: a
// float at single precision, or an int of 32 bits.
struct VALUE {
  // Tells which of d and i is set; TakeValue leaves the other unwritten.
  bool isFloat;
  double d;
  int32_t i;
};

// On failure a Python error is set and the caller must not use out. Floats are rounded first, so
// 0.1 arrives as the nearest single, about 0.10000000149.
bool TakeValue(PyObject* v, VALUE* out) {
  if (IsScriptFloat(v)) {
    out->isFloat = true;
    out->d = ToSingle(PyFloat_AS_DOUBLE(v));
    return true;
  }
  if (ScriptIntToInt32(v, &out->i)) {
    out->isFloat = false;
    return true;
  }
  RaiseConversionError();
  return false;
}

// The value's type and the storage kind are independent: the float 2.7 written to an integer pair
// is stored as 2, and the int 2 written to a double pair as 2.0.
void WriteValue(int32_t kind, void* pair, int which, const VALUE& v) {
  if (v.isFloat)
    PairSet(kind, pair, which, v.d);
  else
    PairSetInt(kind, pair, which, v.i);
}

// ---- Creation ----

PyObject* Create(PyObject*, PyObject* args) {
  switch (ArgCount(args)) {
    case 0:
      return NewPoint(0, 0);
    case 1: {
      PyObject* p = Arg(args, 0);
      if (!IsPoint(p)) return RaiseScriptError(msg::kPointArgType1);
      double x, y;
      if (!PointGet(p, &x, &y)) return nullptr;
      // The copy is a free-standing double point, whatever the argument's kind and even if the
      // argument is a view.
      return NewPoint(ToSingle(x), ToSingle(y));
    }
    case 2: {
      PyObject* a = Arg(args, 0);
      PyObject* b = Arg(args, 1);
      if (!IsScriptNumber(a)) return RaiseScriptError(msg::kPointNumberArg1);
      if (!IsScriptNumber(b)) return RaiseScriptError(msg::kPointNumberArg2);
      const float x = ScriptNumberValue(a);
      // The returned number cannot signal failure by itself, so the error indicator is checked,
      // and before the second conversion so that no call runs with an error pending.
      if (PyErr_Occurred()) return nullptr;
      const float y = ScriptNumberValue(b);
      if (PyErr_Occurred()) return nullptr;
      return NewPoint(x, y);
    }
    default:
      return RaiseScriptError(msg::kPointArgCount);
  }
}

// ---- Attributes ----

const char* const kAttributes[] = {"parent", "x", "y"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  KV_Point* p = AsPoint(self);
  const std::string n = AttributeName(name);
  // Without a holder, "parent" falls through to the method lookup like an unknown name.
  if (n == "parent" && p->base.holder) {
    Py_INCREF(p->base.holder);
    return p->base.holder;
  }
  if (n == "x" || n == "y") {
    void* pair = PointPair(p);
    if (!pair) return nullptr;
    const int which = n == "x" ? 0 : 1;
    // The storage kind shows in the script's result: double pairs give a float, integer pairs an
    // int.
    if (p->kind == POINT_DOUBLE) return PyFloat_FromDouble(PairGet(p->kind, pair, which));
    return PyLong_FromLong(PairGetInt(p->kind, pair, which));
  }
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  KV_Point* p = AsPoint(self);
  const std::string n = AttributeName(name);
  if (n != "x" && n != "y")
    return RaiseScriptErrorStatus(FormatText(msg::kPointNoAttribute, n.c_str()).c_str());
  // Python passes a null value for a del statement.
  if (!value)
    return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  VALUE v;
  // Converting before the pair is located means a bad value is reported first, even if the owner's
  // record is gone.
  if (!TakeValue(value, &v)) return -1;
  void* pair = PointPair(p);
  if (!pair) return -1;
  WriteValue(p->kind, pair, n == "x" ? 0 : 1, v);
  return 0;
}

PyObject* Dir(PyObject* self, PyObject*) {
  return DirWithAttributes(self, kAttributes, int(sizeof kAttributes / sizeof kAttributes[0]));
}

PyObject* Repr(PyObject* self) {
  KV_Point* p = AsPoint(self);
  void* pair = PointPair(p);
  if (!pair) return nullptr;
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, p->base.attached ? msg::kPointReprAttached : msg::kPointReprOrphan,
                PairGet(p->kind, pair, 0), PairGet(p->kind, pair, 1));
  return PyUnicode_FromString(buffer);
}

// ---- Methods ----

// Copies (mode 0), adds (1) or subtracts (-1) another Point's coordinates.
PyObject* CombineWith(KV_Point* self, PyObject* other, int mode) {
  void* pair = PointPair(self);
  if (!pair) return nullptr;
  double qx, qy;
  int32_t qix, qiy;
  // The operand is read in both forms before the first write, so a failure leaves self unchanged
  // and the operand may be self: (3, 4) added to itself gives (6, 8).
  if (!PointGet(other, &qx, &qy) || !PointGetInt(other, &qix, &qiy)) return nullptr;
  const double q[2] = {qx, qy};
  const int32_t qi[2] = {qix, qiy};
  for (int which = 0; which < 2; which++) {
    // Self's kind, not the operand's, decides whether the sum is made in doubles or in 32-bit
    // integers.
    if (self->kind == POINT_DOUBLE) {
      const double cur = PairGet(self->kind, pair, which);
      PairSet(self->kind, pair, which, mode == 0 ? q[which] : cur + mode * q[which]);
    } else {
      // Unsigned arithmetic wraps modulo 2^32, where signed overflow would be undefined:
      // 2147483647 plus 1 becomes -2147483648. PairSetInt then keeps only the low 16 bits for a
      // short pair.
      const uint32_t cur = uint32_t(PairGetInt(self->kind, pair, which));
      const uint32_t d = uint32_t(qi[which]);
      const uint32_t r = mode == 0 ? d : mode > 0 ? cur + d : cur - d;
      PairSetInt(self->kind, pair, which, int32_t(r));
    }
  }
  Py_RETURN_NONE;
}

PyObject* Assign(PyObject* self, PyObject* args) {
  KV_Point* p = AsPoint(self);
  if (ArgCount(args) == 1) {
    if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kPointAssignType);
    return CombineWith(p, Arg(args, 0), 0);
  }
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kPointAssignCount);
  void* pair = PointPair(p);
  if (!pair) return nullptr;
  for (int which = 0; which < 2; which++) {
    VALUE v;
    if (!TakeValue(Arg(args, which), &v)) return nullptr;  // x stays set
    WriteValue(p->kind, pair, which, v);
  }
  Py_RETURN_NONE;
}

PyObject* Shift(PyObject* self, PyObject* args) {
  KV_Point* p = AsPoint(self);
  if (ArgCount(args) == 1) {
    if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kPointShiftType);
    return CombineWith(p, Arg(args, 0), 1);
  }
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kPointShiftCount);
  void* pair = PointPair(p);
  if (!pair) return nullptr;
  for (int which = 0; which < 2; which++) {
    VALUE v;
    if (!TakeValue(Arg(args, which), &v)) return nullptr;  // x stays shifted
    // A float shift is summed in double and truncated only when stored, so an integer 5 shifted by
    // -0.5 becomes 4.5 and is kept as 4. An int shift wraps at 32 bits.
    if (v.isFloat)
      PairSet(p->kind, pair, which, PairGet(p->kind, pair, which) + v.d);
    else
      PairSetInt(p->kind, pair, which,
                 int32_t(uint32_t(PairGetInt(p->kind, pair, which)) + uint32_t(v.i)));
  }
  Py_RETURN_NONE;
}

PyObject* Add(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kPointAddCount);
  if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kPointAddType);
  return CombineWith(AsPoint(self), Arg(args, 0), 1);
}

PyObject* Sub(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kPointSubCount);
  if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kPointSubType);
  return CombineWith(AsPoint(self), Arg(args, 0), -1);
}

PyObject* Mul(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kPointMulCount);
  float n = 0;
  // The factor is checked before the pair is touched. On integer pairs each product is truncated
  // toward zero, so 5 times 0.5 is stored as 2.
  if (!RequireScriptNumber(Arg(args, 0), msg::kPointMulType, &n)) return nullptr;
  KV_Point* p = AsPoint(self);
  void* pair = PointPair(p);
  if (!pair) return nullptr;
  for (int which = 0; which < 2; which++)
    PairSet(p->kind, pair, which, PairGet(p->kind, pair, which) * double(n));
  Py_RETURN_NONE;
}

// x and y come by value and both results are computed before either is stored, so the new y still
// uses the old x. With m = {0, -1, 1, 0, 10, 0}, the point (3, 4) gives 0 - 4 + 10 = 6 and 3 + 0 +
// 0 = 3.
void TransformPair(int32_t kind, void* pair, double x, double y, const double m[6]) {
  const double nx = x * m[0] + y * m[1] + m[4];
  const double ny = x * m[2] + y * m[3] + m[5];
  PairSet(kind, pair, 0, nx);
  PairSet(kind, pair, 1, ny);
}

PyObject* Transform(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kPointTransformCount);
  if (!IsMatrix(Arg(args, 0))) return RaiseScriptError(msg::kPointTransformType);
  KV_Point* p = AsPoint(self);
  void* pair = PointPair(p);
  if (!pair) return nullptr;
  // The script method rounds the coordinates to single precision first; PointTransform uses them
  // at full precision.
  const double xs = ToSingle(PairGet(p->kind, pair, 0));
  const double ys = ToSingle(PairGet(p->kind, pair, 1));
  TransformPair(p->kind, pair, xs, ys, MatrixValues(Arg(args, 0)));
  Py_RETURN_NONE;
}

// ---- Comparison ----

PyObject* RichCompare(PyObject* a, PyObject* b, int op) {
  if (!IsPoint(a) || !IsPoint(b)) {
    // A number or a Matrix passed the old coercion and reached the compare.
    PyObject* other = IsPoint(a) ? b : a;
    if (IsScriptNumber(other) || IsMatrix(other)) return RaiseScriptError(msg::kPointCompare);
    Py_RETURN_NOTIMPLEMENTED;
  }
  double ax, ay, bx, by;
  if (!PointGet(a, &ax, &ay) || !PointGet(b, &bx, &by)) return nullptr;
  // Only equality is worked out: 0 for an exact match of both coordinates, otherwise 1. (1, 2)
  // against (5, 5) therefore passes 1 in either order. Storage kind plays no part, so a short 3
  // equals a double 3.0.
  return RichCompareResult(ax == bx && ay == by ? 0 : 1, op);
}

// ---- Number protocol ----

PyObject* NumberAdd(PyObject* a, PyObject* b) {
  // Python also calls a number slot when only the right operand has this type, so a may be
  // something else.
  if (!IsPoint(a)) Py_RETURN_NOTIMPLEMENTED;
  // The operands are swapped because RectAdd takes the rectangle first.
  if (IsRect(b)) return RectAdd(b, a);
  if (IsPoint(b)) {
    double ax, ay, bx, by;
    if (!PointGet(a, &ax, &ay) || !PointGet(b, &bx, &by)) return nullptr;
    return NewPoint(ax + bx, ay + by);
  }
  if (IsScriptNumber(b) || IsMatrix(b)) return RaiseScriptError(msg::kPointAddRight);
  Py_RETURN_NOTIMPLEMENTED;
}

PyObject* NumberSubtract(PyObject* a, PyObject* b) {
  if (!IsPoint(a)) Py_RETURN_NOTIMPLEMENTED;
  if (IsRect(b)) return RaiseMissingMethod();  // rect - p
  if (IsPoint(b)) {
    double ax, ay, bx, by;
    if (!PointGet(a, &ax, &ay) || !PointGet(b, &bx, &by)) return nullptr;
    return NewPoint(ax - bx, ay - by);
  }
  if (IsScriptNumber(b) || IsMatrix(b)) return RaiseScriptError(msg::kPointSubRight);
  Py_RETURN_NOTIMPLEMENTED;
}

// The right operand picks the meaning: a Rect goes to RectMultiply, a Point gives the dot product
// as a float, a number scales and a Matrix transforms. (3, 4) times (2, 5) is 6 + 20 = 26.
PyObject* NumberMultiply(PyObject* a, PyObject* b) {
  if (!IsPoint(a)) Py_RETURN_NOTIMPLEMENTED;
  if (IsRect(b)) return RectMultiply(b, a);
  double x, y;
  if (!PointGet(a, &x, &y)) return nullptr;
  if (IsPoint(b)) {
    double bx, by;
    if (!PointGet(b, &bx, &by)) return nullptr;
    return PyFloat_FromDouble(x * bx + y * by);
  }
  if (IsScriptNumber(b)) {
    const double n = ScriptNumberValue(b);
    if (PyErr_Occurred()) return nullptr;
    return NewPoint(ToSingle(x * n), ToSingle(y * n));
  }
  if (IsMatrix(b)) {
    // PointTransform works in place, so it gets a fresh copy and a stays unchanged. PyRef drops
    // the copy if the transform fails, and release passes the reference to the caller.
    PyRef r(NewPoint(ToSingle(x), ToSingle(y)));
    if (!r || !PointTransform(r.get(), MatrixValues(b))) return nullptr;
    return r.release();
  }
  Py_RETURN_NOTIMPLEMENTED;
}

// The number operations the type does not have: refused with the missing
// method error for the pairs the old coercion let through.
bool CoercedPair(PyObject* a, PyObject* b) {
  // The test is not symmetric: with a Point on the left four types match, but with a Point on the
  // right only a number on the left does.
  if (IsPoint(a)) return IsPoint(b) || IsMatrix(b) || IsScriptNumber(b) || IsRect(b);
  return IsScriptNumber(a) && IsPoint(b);
}

PyMethodDef kMethods[] = {
    {"Assign", Assign, METH_VARARGS, ""},
    {"Shift", Shift, METH_VARARGS, ""},
    {"Add", Add, METH_VARARGS, ""},
    {"Sub", Sub, METH_VARARGS, ""},
    {"Mul", Mul, METH_VARARGS, ""},
    {"Transform", Transform, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

auto kSlots = ValueTypeSlots<CoercedPair>({
    {Py_tp_doc, const_cast<char*>(msg::kPointDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_richcompare, reinterpret_cast<void*>(RichCompare)},
    {Py_tp_methods, kMethods},
    {Py_nb_add, reinterpret_cast<void*>(NumberAdd)},
    {Py_nb_subtract, reinterpret_cast<void*>(NumberSubtract)},
    {Py_nb_multiply, reinterpret_cast<void*>(NumberMultiply)},
});

// The spec points into the storage of kSlots, so kSlots must be initialised earlier, as the
// declaration order ensures, and must not be resized afterwards.
PyType_Spec kSpec = {"KV.Point", sizeof(KV_Point), 0, Py_TPFLAGS_DEFAULT, kSlots.data()};

}  // namespace

// ---- Pairs ----

double PairGet(int32_t kind, const void* pair, int which) {
  // memcpy makes no demand on the alignment of pair, which may lie in another object's record.
  // which must be 0 for x or 1 for y. An unknown kind reads as 0, and PairSetInt ignores it on
  // writing.
  switch (kind) {
    case POINT_SHORT: {
      int16_t v[2];
      std::memcpy(v, pair, sizeof v);
      return v[which];
    }
    case POINT_INT:
    case POINT_INT2: {
      int32_t v[2];
      std::memcpy(v, pair, sizeof v);
      return v[which];
    }
    case POINT_DOUBLE: {
      double v[2];
      std::memcpy(v, pair, sizeof v);
      return v[which];
    }
    default:
      return 0;
  }
}

int32_t PairGetInt(int32_t kind, const void* pair, int which) {
  return which == 0 ? PointIntX(kind, pair) : PointIntY(kind, pair);
}

void PairSetInt(int32_t kind, void* pair, int which, int32_t v) {
  switch (kind) {
    case POINT_SHORT: {
      // Keeps the low 16 bits instead of clamping: 70000 is stored as 4464 and 40000 as -25536.
      const int16_t s = int16_t(uint16_t(uint32_t(v)));
      std::memcpy(static_cast<char*>(pair) + which * 2, &s, 2);
      break;
    }
    case POINT_INT:
    case POINT_INT2:
      std::memcpy(static_cast<char*>(pair) + which * 4, &v, 4);
      break;
    case POINT_DOUBLE: {
      // A double holds every 32-bit integer exactly, so nothing is lost here.
      const double d = v;
      std::memcpy(static_cast<char*>(pair) + which * 8, &d, 8);
      break;
    }
    default:
      break;
  }
}

void PairSet(int32_t kind, void* pair, int which, double v) {
  if (kind == POINT_DOUBLE) {
    std::memcpy(static_cast<char*>(pair) + which * 8, &v, 8);
    return;
  }
  // Integer kinds truncate toward zero and then wrap: 3.9 gives 3, -3.9 gives -3 and 4294967297.0
  // gives 1. A short pair is cut again, so 70000.5 ends as 4464.
  PairSetInt(kind, pair, which, int32_t(LowBitsOfTruncated(v)));
}

// ---- The type ----

bool SetupPointType() {
  g_pointType = RegisterScriptType("Point", &kSpec);
  if (!g_pointType) return false;
  AddModuleFunction("Point", Create, METH_VARARGS, msg::kPointFunctionDoc);
  return true;
}

PyTypeObject* PointType() { return g_pointType; }

// Accepts null and answers false. The exact type test is enough because the type's flags do not
// permit subclasses. Callers rely on this check before the unchecked cast in AsPoint.
bool IsPoint(PyObject* object) { return object && g_pointType && Py_TYPE(object) == g_pointType; }

// Returns a new reference to an unattached point, or null with an error set. The pair is copied
// straight into own because Allocate has already chosen the double kind.
PyObject* NewPoint(double x, double y) {
  KV_Point* p = Allocate();
  if (!p) return nullptr;
  const double v[2] = {x, y};
  std::memcpy(p->own, v, sizeof v);
  return reinterpret_cast<PyObject*>(p);
}

// The point owns its pair, laid out in own as the given kind, so x and y are subject to that
// kind's narrowing.
PyObject* NewPointOfKind(int32_t kind, int32_t x, int32_t y) {
  KV_Point* p = Allocate();
  if (!p) return nullptr;
  p->kind = kind;
  PairSetInt(kind, p->own, 0, x);
  PairSetInt(kind, p->own, 1, y);
  return reinterpret_cast<PyObject*>(p);
}

// The locator is only stored, not called, so a missing record shows up at the first access instead
// of here.
PyObject* NewPointView(int32_t kind, PyObject* owner, POINT_LOCATOR locate, Py_ssize_t position,
                       PyObject** slot) {
  KV_Point* p = Allocate();
  if (!p) return nullptr;
  p->kind = kind;
  p->base.attached = 1;
  p->locate = locate;
  p->position = position;
  // The view holds a counted reference to its owner, which keeps the object that locate receives
  // alive.
  Py_XINCREF(owner);
  p->base.holder = owner;
  p->base.cacheSlot = slot;
  return reinterpret_cast<PyObject*>(p);
}

// The address of a view's pair is looked up anew on every call and not cached, so it should be
// used within one operation and not kept. Null means that the error is already set.
void* PointPair(KV_Point* self) {
  if (!self->base.attached) return self->own;
  void* pair = self->locate && self->base.holder ? self->locate(self->base.holder, self->position) : nullptr;
  if (!pair) RaiseRecordGone();
  return pair;
}

// The argument must already have passed IsPoint. On failure x and y are left unwritten and an
// error is set.
bool PointGet(PyObject* point, double* x, double* y) {
  KV_Point* p = AsPoint(point);
  void* pair = PointPair(p);
  if (!pair) return false;
  *x = PairGet(p->kind, pair, 0);
  *y = PairGet(p->kind, pair, 1);
  return true;
}

bool PointGetInt(PyObject* point, int32_t* x, int32_t* y) {
  KV_Point* p = AsPoint(point);
  void* pair = PointPair(p);
  if (!pair) return false;
  *x = PairGetInt(p->kind, pair, 0);
  *y = PairGetInt(p->kind, pair, 1);
  return true;
}

namespace {

template <class SET>
bool SetOne(PyObject* point, SET set) {
  // Shared body of the four setters below: it resolves the pair once and calls set only if the
  // pair was found; otherwise it returns false with the error set.
  KV_Point* p = AsPoint(point);
  void* pair = PointPair(p);
  if (!pair) return false;
  set(p->kind, pair);
  return true;
}

}  // namespace

bool PointSetX(PyObject* point, double v) {
  return SetOne(point, [v](int32_t k, void* pair) { PairSet(k, pair, 0, v); });
}
bool PointSetY(PyObject* point, double v) {
  return SetOne(point, [v](int32_t k, void* pair) { PairSet(k, pair, 1, v); });
}
bool PointSetIntX(PyObject* point, int32_t v) {
  return SetOne(point, [v](int32_t k, void* pair) { PairSetInt(k, pair, 0, v); });
}
bool PointSetIntY(PyObject* point, int32_t v) {
  return SetOne(point, [v](int32_t k, void* pair) { PairSetInt(k, pair, 1, v); });
}

int32_t PointKind(PyObject* point) { return AsPoint(point)->kind; }

bool PointTransform(PyObject* point, const double m[6]) {
  KV_Point* p = AsPoint(point);
  void* pair = PointPair(p);
  if (!pair) return false;
  // Both coordinates are read as arguments before TransformPair writes. The result goes back in
  // the point's own kind, so integer pairs lose their fractions.
  TransformPair(p->kind, pair, PairGet(p->kind, pair, 0), PairGet(p->kind, pair, 1), m);
  return true;
}
