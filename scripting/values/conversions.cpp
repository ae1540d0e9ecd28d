/*
 * Turns script numbers into single-precision floats and stored point coordinates into 32-bit
 * integers. Script floats go through ToSingle, and both PointInt functions share Coordinate, which
 * sends doubles through TruncateToInt so that the 32-bit limits are applied in one place.
 */
#include "scripting/values/conversions.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "scripting/host/scriptbase.h"

namespace {

float ToSingle(double d) {
  // Out of the single range a plain cast is undefined; IEEE rounding gives
  // infinity there.
  if (d > double(FLT_MAX)) return INFINITY;
  if (d < -double(FLT_MAX)) return -INFINITY;
  return float(d);
}

// Copies both coordinates out with memcpy, since the untyped storage need not be aligned for a
// direct read; which is 0 for x, 1 for y.
int32_t Coordinate(int kind, const void* storage, int which) {
  if (!storage) return 0;
  switch (kind) {
    case POINT_SHORT: {
      int16_t v[2];
      std::memcpy(v, storage, sizeof v);
      return v[which];
    }
    case POINT_INT:
    case POINT_INT2: {
      int32_t v[2];
      std::memcpy(v, storage, sizeof v);
      return v[which];
    }
    case POINT_DOUBLE: {
      double v[2];
      std::memcpy(v, storage, sizeof v);
      return TruncateToInt(v[which]);
    }
    default:
      return 0;
  }
}

}  // namespace

bool IsScriptNumber(PyObject* value) { return IsScriptInt(value) || IsScriptFloat(value); }

float ScriptNumberValue(PyObject* value) {
  if (IsScriptFloat(value)) return ToSingle(PyFloat_AS_DOUBLE(value));
  if (!IsScriptInt(value)) return 0.0f;
  int32_t v = 0;
  if (!ScriptIntToInt32(value, &v)) {
    PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
    return 0.0f;
  }
  return float(v);
}

bool RequireScriptNumber(PyObject* value, const char* message, float* out) {
  if (!IsScriptNumber(value)) {
    RaiseScriptError(message);
    return false;
  }
  *out = ScriptNumberValue(value);
  // Zero is also a valid number, so only the error indicator tells an overflow from a real 0.
  return !PyErr_Occurred();
}

int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // The bounds are tested before the cast, which is undefined out of range: -2.7 gives -2, 1e12
  // gives INT32_MAX.
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return int32_t(t);
}

int32_t PointIntX(int kind, const void* storage) { return Coordinate(kind, storage, 0); }
int32_t PointIntY(int kind, const void* storage) { return Coordinate(kind, storage, 1); }
