/*
 * Lets scripts create, draw on, copy and trace a bitmap. Each wrapper owns one IMAGE, made in
 * Allocate and deleted in Dealloc; the bitmap inside may be empty, and the drawing methods
 * SetPixel, HLine and ImageBlt refuse to work on an empty one. Calls that create or copy pixels
 * run inside Allocating, which turns the model's exception into a Python error. Trace goes the
 * other way, from pixels to outline: it hands the bitmap to the tracer with the user's options and
 * appends the result to a Glyph.
 */
#include "scripting/glyphobjects/image.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/tracer.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/options.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/conversions.h"

namespace {

PyTypeObject* g_imageType = nullptr;

KV_Image* AsImage(PyObject* o) { return reinterpret_cast<KV_Image*>(o); }

// A bitmap with no data counts as empty whatever its sides say, so the pixel methods test this
// before they touch it.
bool Empty(const IMAGE* image) { return image->width <= 0 || image->height <= 0 || !image->data; }

// The model refuses a bitmap it cannot allocate (or one beyond its size
// limits) by throwing its error 2005: scripts see MemoryError.
template <typename F>
bool Allocating(F&& f) {
  // A C++ exception must not travel through the interpreter's C frames, so it is stopped here. On
  // false the Python error is set and the caller just returns null.
  try {
    f();
    return true;
  } catch (int) {
    PyErr_NoMemory();
    return false;
  }
}

// A bitmap of w x h pixels with every byte 0; a side below 1 leaves it
// empty.
bool CreateCleared(IMAGE* image, long w, long h) {
  // Not an error: a size of 0 x 10 succeeds and discards whatever the bitmap held.
  if (w < 1 || h < 1) {
    image->Free();
    return true;
  }
  // Tested while the sides are still long. Where long has 64 bits, 4294967304 narrowed to int32
  // would pass as 8.
  if (w > IMAGE::kMaxSide || h > IMAGE::kMaxSide) {
    image->Free();
    PyErr_NoMemory();
    return false;
  }
  if (!Allocating([&] { image->Create(int32(w), int32(h)); })) return false;
  image->Fill(false);
  return true;
}

KV_Image* Allocate() {
  if (!g_imageType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* i = PyObject_New(KV_Image, g_imageType);
  if (!i) return nullptr;
  // PyObject_New runs no constructor and leaves the field unset, so it must be filled before the
  // object can be released, as Dealloc deletes it.
  i->image = new IMAGE;
  return i;
}

void Dealloc(PyObject* self) {
  // Kept aside because the object is freed before its reference to the type is dropped.
  PyTypeObject* type = Py_TYPE(self);
  delete AsImage(self)->image;
  PyObject_Free(self);
  Py_DECREF(type);
}

// Two integer arguments by int().
bool TwoInts(PyObject* args, Py_ssize_t first, long* a, long* b) {
  // Stops at the first argument that fails, with that conversion's error set; a may then have been
  // written and b not.
  return IntArgument(Arg(args, first), a) && IntArgument(Arg(args, first + 1), b);
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  // Image() is empty, Image(other) copies and Image(w, h) is cleared. The argument checks come
  // before the object is made.
  if (n == 1 && !IsImage(Arg(args, 0))) return RaiseScriptError(msg::kImageArgType);
  if (n > 2) return RaiseScriptError(msg::kImageArgCount);
  long w = 0, h = 0;
  if (n == 2 && !TwoInts(args, 0, &w, &h)) return nullptr;
  // Held by a PyRef so that a failed copy or creation below releases the new object and its
  // bitmap.
  PyRef self(reinterpret_cast<PyObject*>(Allocate()));
  if (!self) return nullptr;
  IMAGE* image = AsImage(self.get())->image;
  if (n == 1 && !Allocating([&] { ImageOf(Arg(args, 0))->CopyTo(image); })) return nullptr;
  if (n == 2 && !CreateCleared(image, w, h)) return nullptr;
  return self.release();
}

PyObject* Repr(PyObject* self) {
  const IMAGE* image = ImageOf(self);
  if (Empty(image)) return PyUnicode_FromString(msg::kImageReprEmpty);
  char text[64];
  std::snprintf(text, sizeof text, msg::kImageRepr, int(image->width), int(image->height));
  return PyUnicode_FromString(text);
}

// Read by Dir alone; GetAttr compares the names itself, so a new attribute has to be added in
// both.
const char* const kAttributes[] = {"width", "height", "size", "width_bytes", "empty",
                                   "traceenabled", "data"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const IMAGE* image = ImageOf(self);
  const std::string n = AttributeName(name);
  if (n == "width") return PyLong_FromLong(image->width);
  if (n == "height") return PyLong_FromLong(image->height);
  if (n == "size") return PyLong_FromLong(image->size);
  if (n == "width_bytes") return PyLong_FromLong(image->rowBytes);
  if (n == "empty") return PyLong_FromLong(Empty(image) ? 1 : 0);
  // Reports the option flag alone. Trace also requires a bound tracer, so a 1 here does not
  // promise that tracing will work.
  if (n == "traceenabled") return PyLong_FromLong(g_options && g_options->tracerPresent ? 1 : 0);
  if (n == "data") {
    // Without pixels the attribute is an empty byte string, not None.
    if (!image->data) return BytesToScript("", 0);
    return BytesToScript(image->data, size_t(image->size));
  }
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  // Checked before the deletion test, so deleting any other name also reports that it cannot be
  // written.
  if (n != "data") return RaiseScriptErrorStatus(msg::kImageNotWritable);
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  std::string bytes;
  // Anything but bytes is refused and leaves the bits as they are.
  if (!ScriptBytesValue(value, &bytes)) return RaiseConversionErrorStatus();
  IMAGE* image = ImageOf(self);
  // Assigning to a bitmap without pixels is accepted and does nothing; the bytes do not create a
  // bitmap.
  if (!image->data) return 0;
  // The size of the bitmap never changes here. For a size of 8, three bytes replace the first
  // three and leave the other five, while ten bytes are cut to eight.
  const size_t copied = std::min(bytes.size(), size_t(image->size));
  std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(copied), image->data);
  return 0;
}

// ---- Methods ----

PyObject* CreateMethod(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 2) return RaiseScriptError(msg::kImageCreateCount);
  long w = 0, h = 0;
  if (!TwoInts(args, 0, &w, &h)) return nullptr;
  // Replaces the bitmap in place, so other references to this Image see the new one. If it fails
  // for a side that is too large, the old pixels are gone too.
  if (!CreateCleared(ImageOf(self), w, h)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Clear(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kImageClearCount);
  long color = 0;
  if (!IntArgument(Arg(args, 0), &color)) return nullptr;
  ImageOf(self)->Fill(color != 0);
  Py_RETURN_NONE;
}

PyObject* Invert(PyObject* self, PyObject* args) {
  // Tested before the argument count, so an empty image reports its emptiness even for a wrong
  // call.
  if (Empty(ImageOf(self))) return RaiseScriptError(msg::kImageInvertEmpty);
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kImageInvertCount);
  ImageOf(self)->Invert();
  Py_RETURN_NONE;
}

// A position given as a Point (its coordinates read as integers).
bool PointPosition(PyObject* point, long* x, long* y) {
  int32_t px = 0, py = 0;
  if (!PointGetInt(point, &px, &py)) return false;
  *x = px;
  *y = py;
  return true;
}

// Coordinates beyond 32 bits lie outside every bitmap.
int32 Clamp32(long v) { return int32(std::clamp<long>(v, INT32_MIN, INT32_MAX)); }

PyObject* GetPixel(PyObject* self, PyObject* args) {
  // Takes one Point or two integers. Unlike SetPixel, reading from an empty image is no error and
  // gives 0.
  const Py_ssize_t n = ArgCount(args);
  long x = 0, y = 0;
  if (n == 1) {
    if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kImageGetPixelPoint);
    if (!PointPosition(Arg(args, 0), &x, &y)) return nullptr;
  } else if (n == 2) {
    if (!TwoInts(args, 0, &x, &y)) return nullptr;
  } else {
    return RaiseScriptError(msg::kImageGetPixelCount);
  }
  const IMAGE* image = ImageOf(self);
  if (Empty(image)) return PyLong_FromLong(0);
  // The result is 1 where the model calls the pixel background and 0 elsewhere.
  return PyLong_FromLong(image->IsBackground(Clamp32(x), Clamp32(y)) ? 1 : 0);
}

PyObject* SetPixel(PyObject* self, PyObject* args) {
  IMAGE* image = ImageOf(self);
  if (Empty(image)) return RaiseScriptError(msg::kImageSetPixelEmpty);
  const Py_ssize_t n = ArgCount(args);
  long x = 0, y = 0, color = 1;
  // Two arguments mean a Point and a colour, not x and y: SetPixel(3, 4) fails because 3 is not a
  // Point. Plain coordinates need the colour as a third argument.
  if (n == 1 || n == 2) {
    if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kImageSetPixelPoint);
    if (!PointPosition(Arg(args, 0), &x, &y)) return nullptr;
    if (n == 2 && !IntArgument(Arg(args, 1), &color)) return nullptr;
  } else if (n == 3) {
    if (!TwoInts(args, 0, &x, &y) || !IntArgument(Arg(args, 2), &color)) return nullptr;
  } else {
    return RaiseScriptError(msg::kImageSetPixelCount);
  }
  image->SetBit(Clamp32(x), Clamp32(y), color != 0);
  Py_RETURN_NONE;
}

PyObject* HLine(PyObject* self, PyObject* args) {
  IMAGE* image = ImageOf(self);
  if (Empty(image)) return RaiseScriptError(msg::kImageHLineEmpty);
  const Py_ssize_t n = ArgCount(args);
  if (n != 3 && n != 4) return RaiseScriptError(msg::kImageHLineCount);
  long x0 = 0, x1 = 0, y = 0, color = 1;
  // The order is both x ends first and then y, unlike the x, y pairs of the pixel methods. The
  // colour is 1 when left out.
  if (!TwoInts(args, 0, &x0, &x1) || !IntArgument(Arg(args, 2), &y)) return nullptr;
  if (n == 4 && !IntArgument(Arg(args, 3), &color)) return nullptr;
  image->FillSpan(Clamp32(x0), Clamp32(y), Clamp32(x1), color != 0);
  Py_RETURN_NONE;
}

PyObject* ImageBlt(PyObject* self, PyObject* args) {
  IMAGE* image = ImageOf(self);
  if (Empty(image)) return RaiseScriptError(msg::kImageBltEmpty);
  if (ArgCount(args) != 3) return RaiseScriptError(msg::kImageBltCount);
  PyObject* dest = Arg(args, 0);
  PyObject* rect = Arg(args, 1);
  PyObject* at = Arg(args, 2);
  if (!IsImage(dest)) return RaiseScriptError(msg::kImageBltDest);
  if (!IsRect(rect)) return RaiseScriptError(msg::kImageBltRect);
  if (!IsPoint(at)) return RaiseScriptError(msg::kImageBltPoint);
  IMAGE* target = ImageOf(dest);
  // Both bitmaps must have pixels; the source was tested at the start.
  if (Empty(target)) return RaiseScriptError(msg::kImageBltDestEmpty);
  long x0, y0, x1, y1, dx, dy;
  auto* r = reinterpret_cast<KV_Rect*>(rect);
  // The rectangle's corners are Points themselves and are read as integers like any position.
  if (!PointPosition(r->ll, &x0, &y0) || !PointPosition(r->ur, &x1, &y1) ||
      !PointPosition(at, &dx, &dy))
    return nullptr;
  // A block copied within one bitmap is read from a copy, so that rows it
  // has already written are not read again.
  std::unique_ptr<IMAGE> copy;
  const IMAGE* source = image;
  // Compares the bitmaps rather than the arguments, so it holds whichever references the script
  // passed.
  if (target == image) {
    copy = std::make_unique<IMAGE>();
    if (!Allocating([&] { image->CopyTo(copy.get()); })) return nullptr;
    source = copy.get();
  }
  // The block's size is the difference of the corners: from (10, 20) to (30, 50) it is 20 wide and
  // 30 high, so the upper right corner's column and row are not part of it.
  IMAGE::Blit(target, Clamp32(dx), Clamp32(dy), Clamp32(x1 - x0), Clamp32(y1 - y0), source,
              Clamp32(x0), Clamp32(y0), IMAGE::kSrcCopy);
  Py_RETURN_NONE;
}

PyObject* Trace(PyObject* self, PyObject* args) {
  // The option flag and the bound tracer are both needed, and they are tested before the
  // arguments.
  if (!g_options || !g_options->tracerPresent || !BoundTracer())
    return RaiseScriptError(msg::kImageNoTracer);
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kImageTraceCount);
  PyObject* target = Arg(args, 0);
  if (!IsGlyph(target)) return RaiseScriptError(msg::kImageTraceGlyph);
  GLYPH* glyph = GlyphOf(target);
  if (!glyph) return nullptr;
  // All settings but the scale and the image come from the user's options, so the same bitmap can
  // trace differently after they change.
  TRACEREQUEST request;
  request.image = ImageOf(self);
  request.tolerance = g_options->TracerTolerance;
  request.curveFit = float(g_options->TracerCurveFit);
  request.straightenAngle = g_options->TracerStraightenAngle;
  request.curveMode = g_options->TracerCurves ? kTraceLinesAndCurves : kTraceLines;
  request.extremePoints = g_options->TracerExtremePoints;
  request.scale = 1.0;
  std::vector<TRACEDNODE> traced;
  // A trace that yields nothing ends quietly with None, and the glyph is neither changed nor
  // marked as changed.
  if (!RunTracer(&request, &traced)) Py_RETURN_NONE;
  // One pixel is one font unit, with the tracer's orientation (y up from
  // the bitmap's bottom edge); every master gets the same points.
  CONTOUR outline(glyph->masters);
  MapTracedOutline(traced, &outline, 1.0, 1.0, 0, 0);
  glyph->Changed();
  // The nodes are added to what the glyph already has; nothing is cleared first, so tracing twice
  // gives the outline twice.
  glyph->AppendNodeRecords(&outline, 0, outline.count);
  Py_RETURN_NONE;
}

PyObject* Dir(PyObject* self, PyObject*) {
  // The count is taken from the array, so new names need no second edit here.
  return DirWithAttributes(self, kAttributes, int(sizeof kAttributes / sizeof kAttributes[0]));
}

PyMethodDef kMethods[] = {
    {"GetPixel", GetPixel, METH_VARARGS, ""},
    {"SetPixel", SetPixel, METH_VARARGS, ""},
    {"Clear", Clear, METH_VARARGS, ""},
    {"Invert", Invert, METH_VARARGS, ""},
    {"HLine", HLine, METH_VARARGS, ""},
    {"ImageBlt", ImageBlt, METH_VARARGS, ""},
    {"Trace", Trace, METH_VARARGS, ""},
    {"Create", CreateMethod, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kImageDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

// Subclassing is not allowed by these flags, so IsImage can compare the exact type.
PyType_Spec kSpec = {"KV.Image", sizeof(KV_Image), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupImageType() {
  g_imageType = RegisterScriptType("Image", &kSpec);
  // Until this has succeeded Allocate raises RuntimeError and IsImage answers false for every
  // object.
  if (!g_imageType) return false;
  AddModuleFunction("Image", Create, METH_VARARGS, msg::kImageFunctionDoc);
  return true;
}

PyTypeObject* ImageType() { return g_imageType; }

bool IsImage(PyObject* object) { return object && g_imageType && Py_TYPE(object) == g_imageType; }

// Does no check of its own: the caller must know the object is an Image. The wrapper keeps
// ownership, so the pointer is good only while the wrapper lives.
IMAGE* ImageOf(PyObject* image) { return AsImage(image)->image; }

PyObject* NewImageCopy(const IMAGE* source) {
  PyRef self(reinterpret_cast<PyObject*>(Allocate()));
  if (!self) return nullptr;
  // A null source is allowed and gives an empty Image. If the copy fails, the PyRef releases the
  // new object.
  if (source && !Allocating([&] { source->CopyTo(ImageOf(self.get())); })) return nullptr;
  return self.release();
}
