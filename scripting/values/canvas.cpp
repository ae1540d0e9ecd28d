/*
 * Gives scripts a Canvas object that draws through a SCRIPT_PAINTER obtained from the host's hook.
 * The line, curve, box and text methods share one path: read the arguments, check for a device
 * context, map the coordinates through the canvas's own SCREENMAP, then call the painter, so
 * argument errors are reported before a missing context. The object keeps delta and scale in the
 * map and the pen and brush settings beside it; the painter may be null, and these are then still
 * stored. The glyph methods hand the map on inside a view instead of mapping points themselves.
 */
#include "scripting/values/canvas.h"

#include <algorithm>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/viewxform.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/weightvector.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/image.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/hooks.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/conversions.h"

namespace {

// A borrowed pointer: the counted reference belongs to the type table that RegisterScriptType
// fills. Null until SetupCanvasType has run.
PyTypeObject* g_canvasType = nullptr;

KV_Canvas* AsCanvas(PyObject* o) { return reinterpret_cast<KV_Canvas*>(o); }

// Without a hook the result is null, and HasDC is then false for a canvas made from it.
std::unique_ptr<SCRIPT_PAINTER> MakePainter() {
  const auto& make = scripting::Hooks().canvas.makePainter;
  return make ? make() : nullptr;
}


void Dealloc(PyObject* self) {
  // Read first, because self is freed before the type's reference is given back. An instance of a
  // type made from a spec holds a reference to that type.
  PyTypeObject* type = Py_TYPE(self);
  // The painter deletes the pen and brush it made (never the stock ones)
  // and gives back a window's device context it took over.
  delete AsCanvas(self)->painter;
  AsCanvas(self)->painter = nullptr;
  PyObject_Free(self);
  Py_DECREF(type);
}

// True also promises a non-null painter, which the drawing methods rely on when they call it
// without another test.
bool HasDC(PyObject* self) {
  SCRIPT_PAINTER* p = AsCanvas(self)->painter;
  return p && p->HasDC();
}

IPOINT Mapped(PyObject* self, int32_t x, int32_t y) { return AsCanvas(self)->map.ToScreen(x, y); }

// ---- Reading arguments ----

bool Number(PyObject* args, Py_ssize_t i, const char* format, int32_t* out) {
  // The number is read as a float, so whole values beyond 16777216 can be rounded. The error text
  // gets the position counted from one: argument 0 is reported as 1.
  float f = 0;
  if (!RequireScriptNumber(Arg(args, i), FormatText(format, int(i + 1)).c_str(), &f)) return false;
  *out = TruncateToInt(f);
  return true;
}

// The message is raised as it stands; a caller whose text names the argument's position formats it
// beforehand.
bool PointArg(PyObject* args, Py_ssize_t i, const char* message, int32_t* x, int32_t* y) {
  PyObject* a = Arg(args, i);
  if (!IsPoint(a)) {
    RaiseScriptError(message);
    return false;
  }
  return PointGetInt(a, x, y);
}

// The order is ll, then ur, as the Rect holds them. Nothing sorts the corners here, so callers
// pick the smaller and larger values themselves.
bool RectCorners(PyObject* rect, int32_t c[4]) {
  auto* r = reinterpret_cast<KV_Rect*>(rect);
  return PointGetInt(r->ll, &c[0], &c[1]) && PointGetInt(r->ur, &c[2], &c[3]);
}

// A point given as a Point (one argument) or as two numbers.
bool PointForm(PyObject* args, const char* count, const char* point, const char* number, int32_t* x,
               int32_t* y) {
  // The argument count alone picks the form, so a wrong type is not tried as the other form but
  // gets the error of the form it was counted as.
  switch (ArgCount(args)) {
    case 1:
      return PointArg(args, 0, point, x, y);
    case 2:
      return Number(args, 0, number, x) && Number(args, 1, number, y);
    default:
      RaiseScriptError(count);
      return false;
  }
}

// Two corners from a Rect, two Points or four numbers, starting at
// argument `first`; false with the form's error set.
struct BOX_TEXTS {
  // The point and number texts are formats that receive the argument's position; count and rect
  // are raised as they are.
  const char* count;
  const char* rect;
  const char* point;
  const char* number;
};

// Rectangle passes first = 1 to step over its style: five arguments leave 4, read as numbers at
// positions 2 to 5, while three leave 2, read as Points. On failure c may be partly written and
// must not be used.
bool BoxForm(PyObject* args, Py_ssize_t first, const BOX_TEXTS& t, int32_t c[4]) {
  switch (ArgCount(args) - first) {
    case 1: {
      PyObject* a = Arg(args, first);
      if (!IsRect(a)) {
        RaiseScriptError(t.rect);
        return false;
      }
      return RectCorners(a, c);
    }
    case 2:
      return PointArg(args, first, FormatText(t.point, int(first + 1)).c_str(), &c[0], &c[1]) &&
             PointArg(args, first + 1, FormatText(t.point, int(first + 2)).c_str(), &c[2], &c[3]);
    case 4:
      for (Py_ssize_t i = 0; i < 4; i++)
        if (!Number(args, first + i, t.number, &c[i])) return false;
      return true;
    default:
      RaiseScriptError(t.count);
      return false;
  }
}

// The box spanned by two mapped corners, each axis from the smaller value.
void MappedBox(PyObject* self, const int32_t c[4], int box[4]) {
  // Sorting comes after mapping, since a map that turns an axis over would undo an earlier sort.
  // Mapped corners (10, 300) and (110, 50) give the box 10, 50, 110, 300.
  IPOINT a = Mapped(self, c[0], c[1]), b = Mapped(self, c[2], c[3]);
  box[0] = std::min(a.x, b.x);
  box[1] = std::min(a.y, b.y);
  box[2] = std::max(a.x, b.x);
  box[3] = std::max(a.y, b.y);
}

PyObject* NoDC(const char* message) { return RaiseScriptError(message); }

// ---- Module functions ----

PyObject* Create(PyObject*, PyObject* args) {
  switch (ArgCount(args)) {
    case 0:
      return NewCanvas(MakePainter());
    case 1: {
      PyObject* a = Arg(args, 0);
      if (!IsCanvas(a)) return RaiseScriptError(msg::kCanvasArgType);
      SCRIPT_PAINTER* p = AsCanvas(a)->painter;
      // Only the painter is copied. NewCanvas starts the map, colours and styles at their
      // defaults, whatever the source canvas had set.
      return NewCanvas(p ? p->Copy() : nullptr);
    }
    default:
      return RaiseScriptError(msg::kCanvasArgCount);
  }
}

PyObject* RGB(PyObject*, PyObject* args) {
  if (ArgCount(args) != 3) return RaiseScriptError(msg::kRGBArgCount);
  uint32 c[3];
  for (Py_ssize_t i = 0; i < 3; i++) {
    // As int() converts it; only the low byte counts.
    PyRef v(PyNumber_Long(Arg(args, i)));
    if (!v) return nullptr;
    // The mask wraps instead of failing, so 300 gives 44 and -1 gives 255.
    c[i] = uint32(PyLong_AsUnsignedLongLongMask(v.get()) & 255);
    if (PyErr_Occurred()) return nullptr;
  }
  // The first argument is the lowest byte: RGB(255, 128, 0) is 0 * 65536 + 128 * 256 + 255 =
  // 33023, or 0x0080FF.
  return PyLong_FromUnsignedLong(c[2] * 65536u + c[1] * 256u + c[0]);
}

// ---- Attributes ----

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  const SCREENMAP& m = AsCanvas(self)->map;
  if (n == "delta") return NewPointOfKind(POINT_INT, m.originX, m.originY);
  if (n == "shift") return NewPoint(m.scaleX, m.scaleY);
  return ReadMethodOrFail(self, name);
}

// An integer attribute value: an int of 32 bits, signed or not (colours
// run to 0xFFFFFFFF).
bool IntValue(PyObject* value, uint32* out) {
  int32_t v = 0;
  // Covers -2147483648 to 2147483647. A negative value keeps its bits, so -1 becomes 0xFFFFFFFF.
  if (ScriptIntToInt32(value, &v)) {
    *out = uint32(v);
    return true;
  }
  if (!IsScriptInt(value)) {
    RaiseConversionError();
    return false;
  }
  // Reached only by an int outside the signed range. A negative one fails here with Python's own
  // OverflowError; 4294967295 passes, and 4294967296 meets the error below.
  const unsigned long long u = PyLong_AsUnsignedLongLong(value);
  if (PyErr_Occurred()) return false;
  if (u > 0xFFFFFFFFull) {
    PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
    return false;
  }
  *out = uint32(u);
  return true;
}

// The checks run in a fixed order: an unknown name, then a deletion (Python passes a null value
// for del), then the type of the value. Only after these is anything stored or sent to the
// painter.
int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  KV_Canvas* c = AsCanvas(self);
  const std::string n = AttributeName(name);
  // A name added to the branches below must also be listed here, or it is refused before it
  // reaches them.
  static const char* const kNames[] = {"delta",      "scale",       "draw_style", "pen_color",
                                       "pen_style",  "brush_color", "brush_style", "text_color",
                                       "bk_color",   "bk_mode"};
  if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char* k) { return n == k; }) ==
      std::end(kNames))
    return RaiseScriptErrorStatus(FormatText(msg::kCanvasNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (n == "delta") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kCanvasDeltaType);
    int32_t x, y;
    // Read into locals first, so a failed read leaves the map unchanged.
    if (!PointGetInt(value, &x, &y)) return -1;
    c->map.originX = x;
    c->map.originY = y;
    return 0;
  }
  if (n == "scale") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kCanvasScaleType);
    double x, y;
    if (!PointGet(value, &x, &y)) return -1;
    c->map.scaleX = x;
    c->map.scaleY = y;
    return 0;
  }
  // The eight names that remain all take an integer, so one conversion here serves them; signed
  // settings are cast back from the same bits.
  uint32 v = 0;
  if (!IntValue(value, &v)) return -1;
  SCRIPT_PAINTER* p = c->painter;
  if (n == "pen_color") {
    // A new colour makes a solid pen whatever style was stored.
    if (v == c->penColor) return 0;
    // Without a painter no pen is made, but the colour is still stored.
    if (p) p->NewPen(0, v);
    c->penColor = v;
  } else if (n == "pen_style") {
    if (int32_t(v) == c->penStyle) return 0;
    const int s = int32_t(v);
    // Styles 1, 2 and 3 go to the painter and anything else becomes 0, yet the value given is what
    // is stored: 7 makes a pen of style 0 and keeps 7 for the next comparison. The pen takes the
    // stored colour, so a script that wants both sets the colour first.
    if (p) p->NewPen(s == 1 || s == 2 || s == 3 ? s : 0, c->penColor);
    c->penStyle = s;
  } else if (n == "brush_color") {
    if (v == c->brushColor) return 0;
    if (p) p->NewBrush(0, v);
    c->brushColor = v;
  } else if (n == "brush_style") {
    if (int32_t(v) == c->brushStyle) return 0;
    const int s = int32_t(v);
    // Only style 1 is passed on; any other value makes a brush of style 0, again in the stored
    // colour.
    if (p) p->NewBrush(s == 1 ? 1 : 0, c->brushColor);
    c->brushStyle = s;
  } else if (p) {
    // These four settings live in the painter alone. Without one, the value is still checked and
    // then dropped.
    if (n == "draw_style") p->SetROP2(int32_t(v));
    if (n == "text_color") p->SetTextColor(v);
    if (n == "bk_color") p->SetBkColor(v);
    if (n == "bk_mode") p->SetBkMode(int32_t(v));
  }
  return 0;
}

PyObject* Repr(PyObject*) { return PyUnicode_FromString(msg::kCanvasRepr); }

// ---- Methods ----

PyObject* MoveTo(PyObject* self, PyObject* args) {
  int32_t x, y;
  if (!PointForm(args, msg::kCanvasMoveToCount, msg::kCanvasMoveToPoint, msg::kCanvasMoveToNumber, &x, &y))
    return nullptr;
  if (!HasDC(self)) return NoDC(msg::kCanvasMoveToNoDC);
  IPOINT p = Mapped(self, x, y);
  AsCanvas(self)->painter->MoveTo(p.x, p.y);
  Py_RETURN_NONE;
}

PyObject* LineTo(PyObject* self, PyObject* args) {
  int32_t x, y;
  if (!PointForm(args, msg::kCanvasLineToCount, msg::kCanvasLineToPoint, msg::kCanvasLineToNumber, &x, &y))
    return nullptr;
  if (!HasDC(self)) return NoDC(msg::kCanvasLineToNoDC);
  IPOINT p = Mapped(self, x, y);
  AsCanvas(self)->painter->LineTo(p.x, p.y);
  Py_RETURN_NONE;
}

// n Points, each mapped.
bool MappedPoints(PyObject* self, PyObject* args, int n, const char* count, const char* point, IPOINT* out) {
  // The out array must have room for n points. A failure part way leaves its first entries
  // written, so callers return at once.
  if (ArgCount(args) != n) {
    RaiseScriptError(count);
    return false;
  }
  for (int i = 0; i < n; i++) {
    int32_t x, y;
    if (!PointArg(args, i, FormatText(point, i + 1).c_str(), &x, &y)) return false;
    out[i] = Mapped(self, x, y);
  }
  return true;
}

PyObject* CurveTo(PyObject* self, PyObject* args) {
  IPOINT p[3];
  if (!MappedPoints(self, args, 3, msg::kCanvasCurveToCount, msg::kCanvasCurveToPoint, p)) return nullptr;
  if (!HasDC(self)) return NoDC(msg::kCanvasCurveToNoDC);
  AsCanvas(self)->painter->CurveTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
  Py_RETURN_NONE;
}

PyObject* SplineTo(PyObject* self, PyObject* args) {
  IPOINT p[2];
  if (!MappedPoints(self, args, 2, msg::kCanvasSplineToCount, msg::kCanvasSplineToPoint, p)) return nullptr;
  if (!HasDC(self)) return NoDC(msg::kCanvasSplineToNoDC);
  AsCanvas(self)->painter->SplineTo(p[0].x, p[0].y, p[1].x, p[1].y);
  Py_RETURN_NONE;
}

PyObject* Ellipse(PyObject* self, PyObject* args) {
  const BOX_TEXTS t = {msg::kCanvasEllipseCount, msg::kCanvasEllipseRect, msg::kCanvasEllipsePoint,
                       msg::kCanvasEllipseNumber};
  int32_t c[4];
  if (!BoxForm(args, 0, t, c)) return nullptr;
  if (!HasDC(self)) return NoDC(msg::kCanvasEllipseNoDC);
  int b[4];
  // Scripts may give the corners in either order, as MappedBox sorts them.
  MappedBox(self, c, b);
  AsCanvas(self)->painter->Ellipse(b[0], b[1], b[2], b[3]);
  Py_RETURN_NONE;
}

PyObject* Rectangle(PyObject* self, PyObject* args) {
  // A style and at least one box argument are needed; whether the rest form a box is left to
  // BoxForm, which counts from argument 1.
  if (ArgCount(args) < 2) return RaiseScriptError(msg::kCanvasRectangleFew);
  float style = 0;
  if (!RequireScriptNumber(Arg(args, 0), msg::kCanvasRectangleStyle, &style)) return nullptr;
  const BOX_TEXTS t = {msg::kCanvasRectangleCount, msg::kCanvasRectangleRect, msg::kCanvasRectanglePoint,
                       msg::kCanvasRectangleNumber};
  int32_t c[4];
  if (!BoxForm(args, 1, t, c)) return nullptr;
  if (!HasDC(self)) return NoDC(msg::kCanvasRectangleNoDC);
  int b[4];
  MappedBox(self, c, b);
  AsCanvas(self)->painter->Rectangle(TruncateToInt(style), b[0], b[1], b[2], b[3]);
  Py_RETURN_NONE;
}

PyObject* ConvertWith(PyObject* self, PyObject* args, bool toScreen, const char* count, const char* type) {
  if (ArgCount(args) != 1) return RaiseScriptError(count);
  int32_t x, y;
  if (!PointArg(args, 0, type, &x, &y)) return nullptr;
  const SCREENMAP& m = AsCanvas(self)->map;
  // Both coordinates travel in one 32-bit value, so they cannot each keep the full 32-bit range of
  // the point read above. The answer is a Point of kind POINT_SHORT. Only the map is used, so no
  // device context is needed.
  const uint32 packed = PackPoint(x, y);
  const uint32 r = toScreen ? m.ToScreenPacked(packed) : m.ToGlyphPacked(packed);
  return NewPointOfKind(POINT_SHORT, PackedX(r), PackedY(r));
}

PyObject* Convert(PyObject* self, PyObject* args) {
  return ConvertWith(self, args, true, msg::kCanvasConvertCount, msg::kCanvasConvertType);
}

PyObject* UnConvert(PyObject* self, PyObject* args) {
  return ConvertWith(self, args, false, msg::kCanvasUnConvertCount, msg::kCanvasUnConvertType);
}

// The glyph a Glyph argument presents, its font's glyph list (null for a
// glyph of a script's own) and units per em; false with the error set
// when the glyph is gone.
struct GLYPH_ARG {
  GLYPH* glyph = nullptr;
  const EXARRAY<GLYPH*>* glyphs = nullptr;
  // Stands when no font is found for the glyph; otherwise ReadGlyph puts the font's upm here.
  int em = 1000;
};

bool ReadGlyph(PyObject* object, GLYPH_ARG* out) {
  out->glyph = GlyphOf(object);
  if (!out->glyph) return false;
  // A missing font is no failure: glyphs stays null and em keeps its default.
  if (PyObject* fontWrapper = GlyphFontWrapper(object))
    if (FONT* font = FontOfQuiet(fontWrapper)) {
      out->glyphs = font->glyphs.get();
      out->em = font->info.upm;
    }
  return true;
}

// The view borrows the weights and points at the canvas's own map, so it must not outlive either,
// and a change made through view.map is a change to the canvas.
VIEWXFORM FreshView(PyObject* self, const WEIGHTVECTOR* weights) {
  VIEWXFORM view;
  view.master = 0;
  view.weights = weights;
  view.map = &AsCanvas(self)->map;
  view.flags = 0;
  return view;
}

PyObject* FitGlyph(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 2 && n != 3) return RaiseScriptError(msg::kCanvasFitGlyphCount);
  if (n == 3 && !IsWeightVector(Arg(args, 2))) return RaiseScriptError(msg::kCanvasFitGlyphWeights);
  if (!IsRect(Arg(args, 0))) return RaiseScriptError(msg::kCanvasFitGlyphRect);
  if (!IsGlyph(Arg(args, 1))) return RaiseScriptError(msg::kCanvasFitGlyphGlyph);
  int32_t c[4];
  if (!RectCorners(Arg(args, 0), c)) return nullptr;
  GLYPH_ARG g;
  if (!ReadGlyph(Arg(args, 1), &g)) return nullptr;
  const WEIGHTVECTOR* weights = nullptr;
  // Without a third argument the weights stay null; with one, a null answer ends the call.
  if (n == 3 && !(weights = WeightVectorOf(Arg(args, 2)))) return nullptr;
  IRECT box;
  // The Rect may have its corners in either order: (500, 700) and (0, -200) become xmin 0, ymin
  // -200, xmax 500, ymax 700.
  box.xmin = std::min(c[0], c[2]);
  box.ymin = std::min(c[1], c[3]);
  box.xmax = std::max(c[0], c[2]);
  box.ymax = std::max(c[1], c[3]);
  VIEWXFORM view = FreshView(self, weights);
  // The view is a local, so a fit reaches later drawing on this canvas only through its map
  // pointer.
  g.glyph->FitToView(&view, 100.0, &box, g.glyphs, 0, g.em);
  Py_RETURN_NONE;
}

PyObject* DrawGlyph(PyObject* self, PyObject* args, bool fill, const char* count, const char* weightsText,
                    const char* glyphText) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(count);
  if (n == 2 && !IsWeightVector(Arg(args, 1))) return RaiseScriptError(weightsText);
  if (!IsGlyph(Arg(args, 0))) return RaiseScriptError(glyphText);
  GLYPH_ARG g;
  if (!ReadGlyph(Arg(args, 0), &g)) return nullptr;
  const WEIGHTVECTOR* weights = nullptr;
  if (n == 2 && !(weights = WeightVectorOf(Arg(args, 1)))) return nullptr;
  SCRIPT_PAINTER* p = AsCanvas(self)->painter;
  // Unlike in the line and text methods, a missing device context is no error here: the call draws
  // nothing and answers None. The arguments have been checked by then, so wrong ones still raise.
  if (!p || !p->HasDC()) Py_RETURN_NONE;
  const VIEWXFORM view = FreshView(self, weights);
  if (fill)
    p->FillGlyph(g.glyph, view, g.glyphs);
  else
    p->OutlineGlyph(g.glyph, view, g.glyphs);
  Py_RETURN_NONE;
}

PyObject* FillGlyph(PyObject* self, PyObject* args) {
  return DrawGlyph(self, args, true, msg::kCanvasFillGlyphCount, msg::kCanvasFillGlyphWeights,
                   msg::kCanvasFillGlyphGlyph);
}

PyObject* OutlineGlyph(PyObject* self, PyObject* args) {
  return DrawGlyph(self, args, false, msg::kCanvasOutlineGlyphCount, msg::kCanvasOutlineGlyphWeights,
                   msg::kCanvasOutlineGlyphGlyph);
}

PyObject* TextOut(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  int32_t x = 0, y = 0, style = 0;
  PyObject* text = nullptr;
  // Two arguments are Point and text; three are x, y, text or Point, text, style; four are x, y,
  // text, style. The style stays 0 in the forms without one.
  switch (n) {
    case 2:
      if (!PointArg(args, 0, msg::kCanvasTextOutPoint, &x, &y)) return nullptr;
      text = Arg(args, 1);
      break;
    case 3:
      // The last argument tells the two forms of three apart: 10, 20, "A" ends in a str and is
      // read as numbers first, while a Point, "A", 1 does not.
      if (IsScriptString(Arg(args, 2))) {
        if (!Number(args, 0, msg::kCanvasTextOutNumber3, &x) || !Number(args, 1, msg::kCanvasTextOutNumber3, &y))
          return nullptr;
        text = Arg(args, 2);
      } else {
        if (!PointArg(args, 0, msg::kCanvasTextOutPointStyle, &x, &y)) return nullptr;
        text = Arg(args, 1);
        if (!ScriptIntArgument(Arg(args, 2), &style)) return nullptr;
      }
      break;
    case 4:
      if (!Number(args, 0, msg::kCanvasTextOutNumber4, &x) || !Number(args, 1, msg::kCanvasTextOutNumber4, &y))
        return nullptr;
      text = Arg(args, 2);
      if (!ScriptIntArgument(Arg(args, 3), &style)) return nullptr;
      break;
    default:
      return RaiseScriptError(msg::kCanvasTextOutCount);
  }
  if (!IsScriptString(text)) return RaiseScriptError(msg::kCanvasTextOutString);
  if (!HasDC(self)) return NoDC(msg::kCanvasTextOutNoDC);
  // At most the first 255 characters.
  PyRef shown(PyUnicode_Substring(text, 0, 255));
  if (!shown) return nullptr;
  IPOINT p = Mapped(self, x, y);
  // The cut above counts characters, before the change to UTF-8, so more than 255 bytes can be
  // passed on.
  AsCanvas(self)->painter->TextOut(p.x, p.y, ScriptStringToUtf8(shown.get()), style);
  Py_RETURN_NONE;
}

PyObject* PutImage(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 2 && n != 3) return RaiseScriptError(msg::kCanvasPutImageCount);
  int32_t rop = int32_t(0x00CC0020);  // SRCCOPY
  // Read before the image and the point are checked, so a bad value here is the error reported
  // when several arguments are wrong.
  if (n == 3 && !ScriptIntArgument(Arg(args, 2), &rop)) return nullptr;
  if (!IsImage(Arg(args, 0))) return RaiseScriptError(msg::kCanvasPutImageImage);
  int32_t x, y;
  if (!PointArg(args, 1, msg::kCanvasPutImagePoint, &x, &y)) return nullptr;
  const IMAGE* image = ImageOf(Arg(args, 0));
  // Pixels, not mapped.
  SCRIPT_PAINTER* p = AsCanvas(self)->painter;
  // As with FillGlyph and OutlineGlyph, nothing is drawn and nothing raised without a device
  // context.
  if (p && p->HasDC()) p->PutImage(*image, x, y, uint32(rop));
  Py_RETURN_NONE;
}

PyMethodDef kMethods[] = {
    {"MoveTo", MoveTo, METH_VARARGS, ""},
    {"LineTo", LineTo, METH_VARARGS, ""},
    {"CurveTo", CurveTo, METH_VARARGS, ""},
    {"SplineTo", SplineTo, METH_VARARGS, ""},
    {"Ellipse", Ellipse, METH_VARARGS, ""},
    {"Rectangle", Rectangle, METH_VARARGS, ""},
    {"Convert", Convert, METH_VARARGS, ""},
    {"UnConvert", UnConvert, METH_VARARGS, ""},
    {"FitGlyph", FitGlyph, METH_VARARGS, ""},
    {"FillGlyph", FillGlyph, METH_VARARGS, ""},
    {"OutlineGlyph", OutlineGlyph, METH_VARARGS, ""},
    {"TextOut", TextOut, METH_VARARGS, ""},
    {"PutImage", PutImage, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

// Attribute reads and writes go to GetAttr and SetAttr instead of Python's generic handling, so a
// new attribute needs its own branch there.
PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kCanvasDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

// Py_TPFLAGS_BASETYPE is absent, so Python refuses to derive from Canvas, which fits the exact
// type test in IsCanvas.
PyType_Spec kSpec = {"KV.Canvas", sizeof(KV_Canvas), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace


// Must run while KV is being built: AddModuleFunction ignores calls once the table is closed.
bool SetupCanvasType() {
  g_canvasType = RegisterScriptType("Canvas", &kSpec);
  if (!g_canvasType) return false;
  AddModuleFunction("Canvas", Create, METH_VARARGS, msg::kCanvasFunctionDoc);
  AddModuleFunction("RGB", RGB, METH_VARARGS, msg::kRGBFunctionDoc);
  return true;
}

PyTypeObject* CanvasType() { return g_canvasType; }

// False for null and before the type exists, so callers can pass what Arg returns without a test
// of their own.
bool IsCanvas(PyObject* object) { return object && g_canvasType && Py_TYPE(object) == g_canvasType; }

PyObject* NewCanvas(std::unique_ptr<SCRIPT_PAINTER> painter) {
  if (!g_canvasType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* c = PyObject_New(KV_Canvas, g_canvasType);
  if (!c) return nullptr;
  // PyObject_New runs no constructors, so every field is set by hand from here on. The painter is
  // released only once the object exists; had creation failed, the unique_ptr would still delete
  // it. From now on Dealloc deletes it.
  c->painter = painter.release();
  c->map.originX = c->map.originY = 0;
  c->map.scaleX = c->map.scaleY = 1.0;
  c->penColor = 0;
  c->penStyle = 0;
  // As SetAttr skips an unchanged colour, setting brush_color to 0xFFFFFF on a new canvas makes no
  // brush.
  c->brushColor = 0xFFFFFF;
  c->brushStyle = 0;
  return reinterpret_cast<PyObject*>(c);
}

// Clears the device context of a canvas that a script may still hold. Any object may be passed:
// null, another type or a canvas without a painter is ignored.
void KV_Canvas::ClearDC(PyObject* canvas) {
  if (IsCanvas(canvas) && AsCanvas(canvas)->painter) AsCanvas(canvas)->painter->ClearDC();
}
