/*
 * Gives scripts a rectangle held as two corner Points, which it reads and writes through the Point
 * accessors. Creation and Assign share ReadForm, which turns the argument forms into four doubles,
 * and StoreCorners then puts these into the corners. A corner may be of a floating or an integer
 * kind, so most arithmetic first asks Floating which rule applies. The operators work on a copy
 * made by CopyOf, while methods such as Shift change the Rect in place. The corners may lie in the
 * wrong order until Validate swaps them. SetupRectType has to succeed first, since g_rectType is
 * null until then.
 */
#include "scripting/glyphobjects/rect.h"

#include <cstdio>
#include <string>

#include "scripting/values/conversions.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/fontobjects/protocol.h"

namespace {

PyTypeObject* g_rectType = nullptr;

KV_Rect* AsRect(PyObject* o) { return reinterpret_cast<KV_Rect*>(o); }

// Picks the arithmetic: a POINT_DOUBLE corner is computed in doubles, a corner of another kind in
// 32-bit integers. NewRect makes double corners, but NewRectOfCorners accepts corners of other
// kinds.
bool Floating(PyObject* corner) { return PointKind(corner) == POINT_DOUBLE; }

void Dealloc(PyObject* self) {
  // The type is read before the memory goes. An instance of a heap type holds a reference to its
  // type, so that one is dropped last, after the object is freed.
  PyTypeObject* type = Py_TYPE(self);
  Py_CLEAR(AsRect(self)->ll);
  Py_CLEAR(AsRect(self)->ur);
  PyObject_Free(self);
  Py_DECREF(type);
}

// The four coordinates read as doubles: ll.x, ll.y, ur.x, ur.y.
bool Corners(PyObject* rect, double c[4]) {
  // Stops at the first corner that can't be read, with the error set by PointGet; c may then be
  // half filled, so callers drop it.
  return PointGet(AsRect(rect)->ll, &c[0], &c[1]) && PointGet(AsRect(rect)->ur, &c[2], &c[3]);
}

// Writes ll before ur, each value stored by the rule of that corner's own kind. The values must be
// complete before the call, because a failure part way keeps the coordinates already written.
bool StoreCorners(PyObject* rect, const double c[4]) {
  return PointSetX(AsRect(rect)->ll, c[0]) && PointSetY(AsRect(rect)->ll, c[1]) &&
         PointSetX(AsRect(rect)->ur, c[2]) && PointSetY(AsRect(rect)->ur, c[3]);
}

// The creation forms, shared by the function and Assign; the four
// coordinates at single precision, or false with the form's error set.
struct FORM_TEXTS {
  const char* arg1;
  const char* args2;
  // A format that takes the position of the offending argument, counted from 1.
  const char* number;
  const char* count;
};
const FORM_TEXTS kCreateTexts = {msg::kRectArg1, msg::kRectArgs2, msg::kRectNumberArg, msg::kRectArgCount};
const FORM_TEXTS kAssignTexts = {msg::kRectAssignArg1, msg::kRectAssignArgs2, msg::kRectAssignNumberArg,
                                 msg::kRectAssignArgCount};

// A failed conversion shows in Python's error indicator, not in the value, so the indicator must
// be clear on entry or a good number would count as a failure.
bool Number(PyObject* v, double* out) {
  *out = ScriptNumberValue(v);
  return !PyErr_Occurred();
}

// Rounds after the read, so a Point at 0.1 gives 0.10000000149011612, the nearest single held in a
// double.
bool PointSingle(PyObject* p, double* x, double* y) {
  if (!PointGet(p, x, y)) return false;
  *x = ToSingle(*x);
  *y = ToSingle(*y);
  return true;
}

// Fills c completely before anything is stored, so a refused argument leaves the target Rect as it
// was. No arguments give the zero rectangle.
bool ReadForm(PyObject* args, const FORM_TEXTS& t, double c[4]) {
  c[0] = c[1] = c[2] = c[3] = 0;
  switch (ArgCount(args)) {
    case 0:
      return true;
    case 1: {
      PyObject* a = Arg(args, 0);
      if (IsRect(a)) {
        if (!Corners(a, c)) return false;
        for (int i = 0; i < 4; i++) c[i] = ToSingle(c[i]);
        return true;
      }
      if (IsPoint(a)) {
        if (!PointSingle(a, &c[0], &c[1])) return false;
        // A single Point serves as both corners, which gives a rectangle of no size at that place.
        c[2] = c[0];
        c[3] = c[1];
        return true;
      }
      RaiseScriptError(t.arg1);
      return false;
    }
    case 2: {
      PyObject* a = Arg(args, 0);
      PyObject* b = Arg(args, 1);
      if (IsPoint(a) && IsPoint(b)) return PointSingle(a, &c[0], &c[1]) && PointSingle(b, &c[2], &c[3]);
      // Two numbers are the upper corner, with the lower one left at the zeros set above: (100,
      // 50) gives (0, 0) to (100, 50). A Point mixed with a number fits neither form.
      if (IsScriptNumber(a) && IsScriptNumber(b)) return Number(a, &c[2]) && Number(b, &c[3]);
      RaiseScriptError(t.args2);
      return false;
    }
    case 4:
      // All four types are tested before any value is converted, so the error names the first
      // argument that is no number.
      for (int i = 0; i < 4; i++)
        if (!IsScriptNumber(Arg(args, i))) {
          RaiseScriptError(FormatText(t.number, i + 1).c_str());
          return false;
        }
      for (int i = 0; i < 4; i++)
        if (!Number(Arg(args, i), &c[i])) return false;
      return true;
    default:
      RaiseScriptError(t.count);
      return false;
  }
}

PyObject* Create(PyObject*, PyObject* args) {
  double c[4];
  if (!ReadForm(args, kCreateTexts, c)) return nullptr;
  // PyRef drops the half-made Rect if a coordinate can't be stored; release hands the reference to
  // the caller.
  PyRef r(NewRect());
  if (!r || !StoreCorners(r.get(), c)) return nullptr;
  return r.release();
}

// ---- Attributes ----

const char* const kAttributes[] = {"ll", "ur", "x", "y", "width", "height"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  KV_Rect* r = AsRect(self);
  const std::string n = AttributeName(name);
  if (n == "ll" || n == "ur") {
    double x, y;
    if (!PointGet(n == "ll" ? r->ll : r->ur, &x, &y)) return nullptr;
    // The caller gets a new Point with the corner's values, not the corner itself, so setting x on
    // the result doesn't move the Rect. It is a double Point even when the corner is of an integer
    // kind.
    return NewPoint(x, y);
  }
  if (n == "x" || n == "y") {
    double x, y;
    int32_t ix, iy;
    if (!PointGet(r->ll, &x, &y) || !PointGetInt(r->ll, &ix, &iy)) return nullptr;
    if (Floating(r->ll)) return PyFloat_FromDouble(n == "x" ? x : y);
    return PyLong_FromLong(n == "x" ? ix : iy);
  }
  if (n == "width" || n == "height") {
    const bool w = n == "width";
    // The kind of ur decides here, whereas x and y go by the kind of ll.
    if (Floating(r->ur)) {
      double c[4];
      if (!Corners(self, c)) return nullptr;
      return PyFloat_FromDouble(w ? c[2] - c[0] : c[3] - c[1]);
    }
    int32_t lx, ly, ux, uy;
    if (!PointGetInt(r->ll, &lx, &ly) || !PointGetInt(r->ur, &ux, &uy)) return nullptr;
    // Widened to 64 bits before subtracting: from -2000000000 to 2000000000 the width is
    // 4000000000, which 32 bits can't hold.
    return PyLong_FromLongLong(w ? int64_t(ux) - lx : int64_t(uy) - ly);
  }
  return ReadMethodOrFail(self, name);
}

// Names are checked before the value, so deleting an unknown name reports the missing attribute. A
// null value means del, which is refused for the known names. Setting x or y moves the lower
// corner alone: with ll.x 10 and ur.x 110, x = 30 leaves a width of 80.
int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  KV_Rect* r = AsRect(self);
  const std::string n = AttributeName(name);
  const bool known = n == "ll" || n == "ur" || n == "x" || n == "y" || n == "width" || n == "height";
  if (!known) return RaiseScriptErrorStatus(FormatText(msg::kRectNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (n == "ll" || n == "ur") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(n == "ll" ? msg::kRectCornerLL : msg::kRectCornerUR);
    // The value's coordinates are copied into the existing corner, which keeps its identity and
    // its kind; the Rect takes no reference to the given Point.
    PyObject* corner = n == "ll" ? r->ll : r->ur;
    if (Floating(corner)) {
      double x, y;
      if (!PointGet(value, &x, &y) || !PointSetX(corner, x) || !PointSetY(corner, y)) return -1;
    } else {
      int32_t x, y;
      if (!PointGetInt(value, &x, &y) || !PointSetIntX(corner, x) || !PointSetIntY(corner, y)) return -1;
    }
    return 0;
  }
  const bool isFloat = IsScriptFloat(value);
  int32_t iv = 0;
  if (!isFloat && !ScriptIntToInt32(value, &iv)) return RaiseConversionErrorStatus();
  // A float is cut to single precision before it is used, in line with the creation forms; an
  // integer goes through iv and stays exact.
  const double dv = isFloat ? double(ToSingle(PyFloat_AS_DOUBLE(value))) : 0.0;
  const bool horizontal = n == "x" || n == "width";
  if (n == "x" || n == "y") {
    if (isFloat) return (horizontal ? PointSetX(r->ll, dv) : PointSetY(r->ll, dv)) ? 0 : -1;
    return (horizontal ? PointSetIntX(r->ll, iv) : PointSetIntY(r->ll, iv)) ? 0 : -1;
  }
  // width, height: the upper corner moves to the lower one plus the value.
  if (isFloat) {
    double x, y;
    if (!PointGet(r->ll, &x, &y)) return -1;
    return (horizontal ? PointSetX(r->ur, x + dv) : PointSetY(r->ur, y + dv)) ? 0 : -1;
  }
  int32_t x, y;
  if (!PointGetInt(r->ll, &x, &y)) return -1;
  const int32_t base = horizontal ? x : y;
  // Added as unsigned because signed overflow is undefined in C++. The sum wraps instead:
  // 2147483647 plus 1 gives -2147483648.
  const int32_t sum = int32_t(uint32_t(base) + uint32_t(iv));
  return (horizontal ? PointSetIntX(r->ur, sum) : PointSetIntY(r->ur, sum)) ? 0 : -1;
}

// The count passed must match the length of kAttributes.
PyObject* Dir(PyObject* self, PyObject*) { return DirWithAttributes(self, kAttributes, 6); }

PyObject* Repr(PyObject* self) {
  double c[4];
  if (!Corners(self, c)) return nullptr;
  char buffer[256];
  // The values go in as doubles whatever the corner kinds, so kRectRepr has to hold four
  // conversions for doubles. Text past 255 characters is cut off.
  std::snprintf(buffer, sizeof buffer, msg::kRectRepr, c[0], c[1], c[2], c[3]);
  return PyUnicode_FromString(buffer);
}

// ---- Algorithms ----

bool IncludePoint(PyObject* rect, double x, double y) {
  // Each side is compared with the coordinates read at the start and moved only if the point lies
  // beyond it. Including (15, -5) in (0, 0) to (10, 10) gives (0, -5) to (15, 10). A NaN fails
  // each comparison and changes nothing.
  double c[4];
  if (!Corners(rect, c)) return false;
  KV_Rect* r = AsRect(rect);
  if (c[0] > x && !PointSetX(r->ll, x)) return false;
  if (c[1] > y && !PointSetY(r->ll, y)) return false;
  if (c[2] < x && !PointSetX(r->ur, x)) return false;
  if (c[3] < y && !PointSetY(r->ur, y)) return false;
  return true;
}

bool IncludeRect(PyObject* rect, PyObject* other) {
  double o[4];
  // The other Rect's corners are copied out first and both are included as points, so its corners
  // may be in either order.
  return Corners(other, o) && IncludePoint(rect, o[0], o[1]) && IncludePoint(rect, o[2], o[3]);
}

bool TransformCorner(PyObject* corner, const double m[6]) {
  double x, y;
  if (!PointGet(corner, &x, &y)) return false;
  x = ToSingle(x);
  y = ToSingle(y);
  // Both results come from the local x and y, so storing the new x can't disturb the new y. With m
  // = {2, 0, 0, 3, 10, 20} the corner (5, 5) becomes (20, 35).
  return PointSetX(corner, m[0] * x + m[1] * y + m[4]) && PointSetY(corner, m[2] * x + m[3] * y + m[5]);
}

// The copy has double corners from NewRect, so the operators return a floating Rect even for an
// integer operand.
PyObject* CopyOf(PyObject* rect) {
  double c[4];
  if (!Corners(rect, c)) return nullptr;
  PyRef r(NewRect());
  if (!r || !StoreCorners(r.get(), c)) return nullptr;
  return r.release();
}

// ---- Methods ----

PyObject* Assign(PyObject* self, PyObject* args) {
  double c[4];
  if (!ReadForm(args, kAssignTexts, c) || !StoreCorners(self, c)) return nullptr;
  Py_RETURN_NONE;
}

// Two number arguments at single precision, with the form's text for the
// first one that is no number.
bool TwoNumbers(PyObject* args, const char* text, double* x, double* y) {
  // Reads arguments 0 and 1 without counting them; callers must have made sure that there are two.
  for (int i = 0; i < 2; i++)
    if (!IsScriptNumber(Arg(args, i))) {
      RaiseScriptError(FormatText(text, i + 1).c_str());
      return false;
    }
  return Number(Arg(args, 0), x) && Number(Arg(args, 1), y);
}

PyObject* Shift(PyObject* self, PyObject* args) {
  KV_Rect* r = AsRect(self);
  PyObject* corners[2] = {r->ll, r->ur};
  if (ArgCount(args) == 1) {
    PyObject* p = Arg(args, 0);
    if (!IsPoint(p)) return RaiseScriptError(msg::kRectShiftType);
    // The kind of ll sets the rule for both corners. In the integer case the offset itself is
    // taken as integers by PointGetInt and added with wraparound.
    if (Floating(r->ll)) {
      double dx, dy, c[4];
      if (!PointGet(p, &dx, &dy) || !Corners(self, c)) return nullptr;
      const double n[4] = {c[0] + dx, c[1] + dy, c[2] + dx, c[3] + dy};
      if (!StoreCorners(self, n)) return nullptr;
    } else {
      int32_t dx, dy;
      if (!PointGetInt(p, &dx, &dy)) return nullptr;
      for (PyObject* corner : corners) {
        int32_t x, y;
        if (!PointGetInt(corner, &x, &y) ||
            !PointSetIntX(corner, int32_t(uint32_t(x) + uint32_t(dx))) ||
            !PointSetIntY(corner, int32_t(uint32_t(y) + uint32_t(dy))))
          return nullptr;
      }
    }
    Py_RETURN_NONE;
  }
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kRectShiftCount);
  double dx, dy;
  if (!TwoNumbers(args, msg::kRectShiftNumber, &dx, &dy)) return nullptr;
  const bool floating = Floating(r->ll);
  for (PyObject* corner : corners) {
    double x, y;
    if (floating) {
      if (!PointGet(corner, &x, &y)) return nullptr;
    } else {
      int32_t ix, iy;
      if (!PointGetInt(corner, &ix, &iy)) return nullptr;
      x = ix;
      y = iy;
    }
    // Here the offset keeps its fraction until the store: on an integer corner the sum is formed
    // in doubles, and PointSetX then converts it by the corner's kind.
    if (!PointSetX(corner, x + dx) || !PointSetY(corner, y + dy)) return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject* Transform(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kRectTransformCount);
  if (!IsMatrix(Arg(args, 0))) return RaiseScriptError(msg::kRectTransformType);
  const double* m = MatrixValues(Arg(args, 0));
  // Maps just the two corners, so a rotation can change their order: m = {0, -1, 1, 0, 0, 0} takes
  // (10, 20) to (-20, 10), left of a lower corner at (0, 0). Validate puts that right.
  if (!TransformCorner(AsRect(self)->ll, m) || !TransformCorner(AsRect(self)->ur, m)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Resize(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kRectResizeCount);
  double w, h;
  if (!TwoNumbers(args, msg::kRectResizeNumber, &w, &h)) return nullptr;
  KV_Rect* r = AsRect(self);
  double x, y;
  if (Floating(r->ur)) {
    if (!PointGet(r->ll, &x, &y)) return nullptr;
  } else {
    int32_t ix, iy;
    if (!PointGetInt(r->ll, &ix, &iy)) return nullptr;
    x = ix;
    y = iy;
  }
  // The lower corner stays put: with ll at (10, 20), Resize(100, 50) sets ur to (110, 70). A
  // negative size puts ur on the other side of ll.
  if (!PointSetX(r->ur, x + w) || !PointSetY(r->ur, y + h)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Include(PyObject* self, PyObject* args) {
  if (ArgCount(args) == 1) {
    PyObject* a = Arg(args, 0);
    if (IsRect(a)) {
      if (!IncludeRect(self, a)) return nullptr;
      Py_RETURN_NONE;
    }
    if (!IsPoint(a)) return RaiseScriptError(msg::kRectIncludeType);
    double x, y;
    if (!PointGet(a, &x, &y) || !IncludePoint(self, x, y)) return nullptr;
    Py_RETURN_NONE;
  }
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kRectIncludeCount);
  double x, y;
  if (!TwoNumbers(args, msg::kRectIncludeNumber, &x, &y) || !IncludePoint(self, x, y)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Check(PyObject* self, PyObject* args) {
  double c[4];
  double x = 0, y = 0;
  if (ArgCount(args) == 1) {
    PyObject* a = Arg(args, 0);
    if (IsRect(a)) {
      double o[4];
      if (!Corners(self, c) || !Corners(a, o)) return nullptr;
      // Tests for overlap, and touching counts: (0, 0) to (10, 10) and (10, 10) to (20, 20) give
      // 1. The result is an int, 0 or 1.
      return PyLong_FromLong(o[2] >= c[0] && o[3] >= c[1] && o[0] <= c[2] && o[1] <= c[3]);
    }
    if (!IsPoint(a)) return RaiseScriptError(msg::kRectCheckType);
    if (!PointGet(a, &x, &y)) return nullptr;
  } else if (ArgCount(args) == 2) {
    if (!TwoNumbers(args, msg::kRectCheckNumber, &x, &y)) return nullptr;
  } else {
    return RaiseScriptError(msg::kRectCheckCount);
  }
  if (!Corners(self, c)) return nullptr;
  // The edges belong to the Rect. If its corners are in the wrong order no point can satisfy both
  // bounds, and the answer is 0.
  return PyLong_FromLong(c[0] <= x && x <= c[2] && c[1] <= y && y <= c[3]);
}

PyObject* Validate(PyObject* self, PyObject*) {
  double c[4];
  if (!Corners(self, c)) return nullptr;
  KV_Rect* r = AsRect(self);
  // Swaps x and y independently, using the values saved in c, since the first store overwrites the
  // corner's own. (10, 0) to (0, 5) becomes (0, 0) to (10, 5).
  if (c[0] > c[2] && !(PointSetX(r->ll, c[2]) && PointSetX(r->ur, c[0]))) return nullptr;
  if (c[1] > c[3] && !(PointSetY(r->ll, c[3]) && PointSetY(r->ur, c[1]))) return nullptr;
  Py_RETURN_NONE;
}

// ---- Number protocol ----

// The pairs the old coercion let through: a Rect or a Point with a Rect, a
// Point or a Matrix, one of them a Rect, the Rect not right of a Matrix.
bool Coerced(PyObject* a, PyObject* b) {
  if (IsRect(a)) return IsRect(b) || IsPoint(b) || IsMatrix(b);
  return IsPoint(a) && IsRect(b);
}

PyObject* NumberAdd(PyObject* a, PyObject* b) {
  // NotImplemented lets Python try the other operand's type before it raises TypeError.
  if (!Coerced(a, b)) Py_RETURN_NOTIMPLEMENTED;
  // Past the Coerced test, a left operand that is no Rect is a Point with a Rect on its right, so
  // the operands can be exchanged.
  if (!IsRect(a)) return RectAdd(b, a);
  return RectAdd(a, b);
}

PyObject* NumberMultiply(PyObject* a, PyObject* b) {
  if (!Coerced(a, b)) Py_RETURN_NOTIMPLEMENTED;
  // Point * Rect also gets here, and RectMultiply then refuses the Point with its own message.
  if (!IsRect(a)) return RectMultiply(b, a);
  return RectMultiply(a, b);
}

PyMethodDef kMethods[] = {
    {"Assign", Assign, METH_VARARGS, ""},
    {"Shift", Shift, METH_VARARGS, ""},
    {"Transform", Transform, METH_VARARGS, ""},
    {"Resize", Resize, METH_VARARGS, ""},
    {"Include", Include, METH_VARARGS, ""},
    {"Check", Check, METH_VARARGS, ""},
    {"Validate", Validate, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

auto kSlots = ValueTypeSlots<Coerced>({
    {Py_tp_doc, const_cast<char*>(msg::kRectDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {Py_nb_add, reinterpret_cast<void*>(NumberAdd)},
    {Py_nb_multiply, reinterpret_cast<void*>(NumberMultiply)},
    {Py_nb_subtract, reinterpret_cast<void*>(MissingCoercedBinary<Coerced>)},
});

// Takes the address of the slots, so kSlots has to be declared, and thus initialized, before it.
PyType_Spec kSpec = {"KV.Rect", sizeof(KV_Rect), 0, Py_TPFLAGS_DEFAULT, kSlots.data()};

}  // namespace

bool SetupRectType() {
  g_rectType = RegisterScriptType("Rect", &kSpec);
  if (!g_rectType) return false;
  AddModuleFunction("Rect", Create, METH_VARARGS, msg::kRectFunctionDoc);
  return true;
}

PyTypeObject* RectType() { return g_rectType; }

// An exact type match is enough, because kSpec doesn't set the flag that would allow subclasses.
// The answer is false until the type is set up.
bool IsRect(PyObject* object) { return object && g_rectType && Py_TYPE(object) == g_rectType; }

PyObject* NewRect() {
  PyRef ll(NewPoint(0, 0));
  PyRef ur(NewPoint(0, 0));
  if (!ll || !ur) return nullptr;
  return NewRectOfCorners(ll.release(), ur.release());
}

PyObject* NewRectOfCorners(PyObject* ll, PyObject* ur) {
  // Both references are taken over at once, so they are dropped on the failing paths too. The
  // corners aren't tested: they must be two real Points.
  PyRef l(ll), u(ur);
  if (!g_rectType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* r = PyObject_New(KV_Rect, g_rectType);
  if (!r) return nullptr;
  // PyObject_New leaves these fields unset, so both must be filled before the Rect can be
  // released.
  r->ll = l.release();
  r->ur = u.release();
  return reinterpret_cast<PyObject*>(r);
}

PyObject* RectAdd(PyObject* rect, PyObject* other) {
  // Coerced lets Rect + Matrix through, so the right operand has to be checked here.
  if (!IsPoint(other) && !IsRect(other)) return RaiseScriptError(msg::kRectAddRight);
  PyRef r(CopyOf(rect));
  if (!r) return nullptr;
  if (IsRect(other)) {
    // The sum is the smallest box that covers both when the corners are in order: (0, 0) to (10,
    // 10) plus a Point at (20, 5) gives (0, 0) to (20, 10).
    if (!IncludeRect(r.get(), other)) return nullptr;
  } else {
    double x, y;
    if (!PointGet(other, &x, &y) || !IncludePoint(r.get(), x, y)) return nullptr;
  }
  return r.release();
}

PyObject* RectMultiply(PyObject* rect, PyObject* other) {
  if (!IsMatrix(other)) return RaiseScriptError(msg::kRectMulRight);
  PyRef r(CopyOf(rect));
  if (!r) return nullptr;
  const double* m = MatrixValues(other);
  if (!TransformCorner(AsRect(r.get())->ll, m) || !PointTransform(AsRect(r.get())->ur, m)) return nullptr;
  return r.release();
}
