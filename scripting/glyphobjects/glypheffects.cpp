// The Glyph methods of the outline effects and the walk of the outline
// through a script's iterator object.
#include <cstdint>

#include "actions/effects.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/glyphgeometry.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"

namespace {

// Degrees to radians as the scripts have always turned them.
constexpr double kDegree = 3.14 / 180;

bool IntOf(PyObject* value, int32_t* out) {
  long v = 0;
  if (!IntArgument(value, &v)) return false;
  *out = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
  return true;
}

// float() of the argument.
bool FloatOf(PyObject* value, double* out) {
  PyRef f(PyNumber_Float(value));
  if (!f) return false;
  *out = PyFloat_AS_DOUBLE(f.get());
  return true;
}

// A Point argument as a 16-bit coordinate pair.
bool ShiftOf(PyObject* point, SPOINT* out) {
  int32_t x = 0, y = 0;
  if (!PointGetInt(point, &x, &y)) return false;
  *out = SPOINT(int16(x), int16(y));
  return true;
}

FONT* FontOfGlyph(PyObject* self) {
  PyObject* fw = GlyphFontWrapper(self);
  return fw ? FontOfQuiet(fw) : nullptr;
}

// The effect computed from master 0 on a copy of the glyph, which replaces
// the glyph when the computation succeeds (a failed one may leave its
// glyph half rewritten).
PyObject* ApplyFromMaster0(PyObject* self, GLYPH* glyph, EFFECT_BASE* effect, FONT* font) {
  GLYPH work(glyph);
  if (work.error) return PyErr_NoMemory();
  if (effect->RewriteFrom(&work, font, 0)) glyph->CopyFrom(&work);
  (void)self;
  Py_RETURN_NONE;
}

// An effect of depth and shift (the shadow and the extrusion).
template <typename EFFECT>
PyObject* DepthEffect(PyObject* self, PyObject* args, const char* countMessage, const char* pointMessage) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 0 && n != 2) return RaiseScriptError(countMessage);
  EFFECT effect;
  effect.weight = 10;
  effect.shift = SPOINT(50, -50);
  if (n == 2) {
    if (!IntOf(Arg(args, 0), &effect.weight)) return nullptr;
    if (!IsPoint(Arg(args, 1))) return RaiseScriptError(pointMessage);
    if (!ShiftOf(Arg(args, 1), &effect.shift)) return nullptr;
  }
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  return ApplyFromMaster0(self, glyph, &effect, FontOfGlyph(self));
}

// Calls the iterator's method; on a failure the RuntimeError of the
// method's text is raised with the script's own error as its cause.
bool CallIterator(PyObject* itr, const char* name, PyObject* node, const char* failure) {
  PyRef result(node ? PyObject_CallMethod(itr, name, "O", node) : PyObject_CallMethod(itr, name, nullptr));
  if (result) return true;
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  PyErr_NormalizeException(&type, &value, &trace);
  if (value && trace) PyException_SetTraceback(value, trace);
  Py_XDECREF(type);
  Py_XDECREF(trace);
  RaiseScriptError(failure);
  PyObject *newType = nullptr, *newValue = nullptr, *newTrace = nullptr;
  PyErr_Fetch(&newType, &newValue, &newTrace);
  PyErr_NormalizeException(&newType, &newValue, &newTrace);
  if (newValue && value) {
    PyException_SetContext(newValue, Py_NewRef(value));
    PyException_SetCause(newValue, value);  // takes the reference
  } else {
    Py_XDECREF(value);
  }
  PyErr_Restore(newType, newValue, newTrace);
  return false;
}

}  // namespace

PyObject* GlyphRotate3D(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 2 || n > 5) return RaiseScriptError(msg::kGlyphRotate3DCount);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  EFFECT_3DROTATE effect;
  effect.viewDistance = 1000.0;
  effect.yRotation = effect.zRotation = 30 * kDegree;
  int32_t master = -1;  // every master
  if (n == 1) {
    if (!IntOf(Arg(args, 0), &master)) return nullptr;
    if (master < 0 || master >= glyph->masters) return RaiseScriptError(msg::kGlyphRotate3DRange);
  } else if (n >= 3) {
    double focus = 0, y = 0, z = 0;
    if (!FloatOf(Arg(args, 0), &focus) || !FloatOf(Arg(args, 1), &y) || !FloatOf(Arg(args, 2), &z)) return nullptr;
    effect.viewDistance = focus;
    effect.yRotation = y * kDegree;
    effect.zRotation = z * kDegree;
    if (n == 4) {
      if (IsPoint(Arg(args, 3))) {
        if (!ShiftOf(Arg(args, 3), &effect.center)) return nullptr;
      } else {
        if (!IntOf(Arg(args, 3), &master)) return nullptr;
        if (master < 0 || master >= glyph->masters) return RaiseScriptError(msg::kGlyphRotate3DRange4);
      }
    } else if (n == 5) {
      if (!IsPoint(Arg(args, 3))) return RaiseScriptError(msg::kGlyphRotate3DPoint);
      if (!ShiftOf(Arg(args, 3), &effect.center)) return nullptr;
      if (!IntOf(Arg(args, 4), &master)) return nullptr;
      if (master < 0 || master >= glyph->masters) return RaiseScriptError(msg::kGlyphRotate3DRange5);
    }
  }
  glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  FONT* font = FontOfGlyph(self);
  // The centre each master turns about is the middle of its own box: the
  // effect sets it for every master it treats.
  if (master >= 0) {
    effect.Apply(glyph, font, master);
  } else {
    for (int m = 0; m < glyph->masters; m++) effect.Apply(glyph, font, m);
  }
  Py_RETURN_NONE;
}

PyObject* GlyphShadow(PyObject* self, PyObject* args) {
  return DepthEffect<EFFECT_SHADOW>(self, args, msg::kGlyphShadowCount, msg::kGlyphShadowPoint);
}

PyObject* GlyphExtrude3D(PyObject* self, PyObject* args) {
  return DepthEffect<EFFECT_3D>(self, args, msg::kGlyphExtrude3DCount, msg::kGlyphExtrude3DPoint);
}

PyObject* GlyphCollege(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 0 && n != 2) return RaiseScriptError(msg::kGlyphCollegeCount);
  EFFECT_COLLEGE effect;
  effect.weight = 10;
  effect.distance = 10;
  if (n == 2 && (!IntOf(Arg(args, 0), &effect.weight) || !IntOf(Arg(args, 1), &effect.distance))) return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  return ApplyFromMaster0(self, glyph, &effect, FontOfGlyph(self));
}

PyObject* GlyphGradient(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 0 && n != 3 && n != 5) return RaiseScriptError(msg::kGlyphGradientCount);
  EFFECT_GRADIENT effect;  // start and finish from the options
  effect.unused = 10;      // the outline width
  effect.direction = 0;
  effect.stripes = 40;
  if (n == 5 && (!IntOf(Arg(args, 3), &effect.beginPosition) || !IntOf(Arg(args, 4), &effect.endPosition)))
    return nullptr;
  if (n >= 3 && (!IntOf(Arg(args, 0), &effect.unused) || !IntOf(Arg(args, 1), &effect.direction) ||
                 !IntOf(Arg(args, 2), &effect.stripes)))
    return nullptr;
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  FONT* font = FontOfGlyph(self);
  // Without its font record or without stripes the gradient changes nothing.
  if (!font || effect.stripes == 0) Py_RETURN_NONE;
  return ApplyFromMaster0(self, glyph, &effect, font);
}

PyObject* GlyphIterate(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphIterateCount);
  PyObject* itr = Arg(args, 0);
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  const int count = glyph->count;
  if (!CallIterator(itr, "Start", nullptr, msg::kGlyphIterateStart)) return nullptr;
  for (int i = 0; i < count; i++) {
    // The outline is read again on every step: the script may change it.
    glyph = GlyphOf(self);
    if (!glyph) return nullptr;
    if (i >= glyph->count) return RaiseScriptError(msg::kGlyphIterateChanged);
    const int type = glyph->GetNode(i)->Type();
    const char* name = nullptr;
    const char* failure = nullptr;
    switch (type) {
      case nMOVE:
        if (i > 0 && !CallIterator(itr, "ClosePath", nullptr, msg::kGlyphIterateClosePath)) return nullptr;
        name = "StartPath", failure = msg::kGlyphIterateStartPath;
        break;
      case nLINE:
        name = "LineTo", failure = msg::kGlyphIterateLineTo;
        break;
      case nCURVE:
        name = "CurveTo", failure = msg::kGlyphIterateCurveTo;
        break;
      case nOFF:
        name = "SplineTo", failure = msg::kGlyphIterateSplineTo;
        break;
      default:
        continue;
    }
    PyRef node(NewBoundNode(self, i));
    if (!node || !CallIterator(itr, name, node.get(), failure)) return nullptr;
  }
  if (!CallIterator(itr, "ClosePath", nullptr, msg::kGlyphIterateClosePath)) return nullptr;
  if (!CallIterator(itr, "Finish", nullptr, msg::kGlyphIterateFinish)) return nullptr;
  Py_RETURN_NONE;
}
