#include "scripting/glyphobjects/glyphengines.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "actions/actions.h"
#include "formats/postscript/eps.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/image.h"
#include "outline/autohint.h"
#include "outline/booleans.h"
#include "outline/transform.h"
#include "platform/atomicfile.h"
#include "render/grayraster.h"
#include "render/monoraster.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/image.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/scriptbase.h"
#include "scripting/values/conversions.h"

namespace {

// What the engines take of the glyph's font: its glyph list (components)
// and its units per em; a glyph reached without its font has neither and
// works at 1000 units.
struct FONTCONTEXT {
  const EXARRAY<GLYPH*>* glyphs = nullptr;
  int32 upm = 1000;
};

FONTCONTEXT ContextOf(PyObject* self) {
  FONTCONTEXT c;
  PyObject* fw = GlyphFontWrapper(self);
  if (FONT* font = fw ? FontOfQuiet(fw) : nullptr) {
    c.glyphs = font->glyphs.get();
    c.upm = font->info.upm;
  }
  return c;
}

FONT* FontOfGlyph(PyObject* self) {
  PyObject* fw = GlyphFontWrapper(self);
  return fw ? FontOfQuiet(fw) : nullptr;
}

// The optional layer argument at `at`: int() of it (0 when absent), held
// to the glyph's masters; false with the error set.
bool LayerArg(PyObject* args, Py_ssize_t at, const GLYPH* glyph, const char* rangeText, int* out) {
  long m = 0;
  if (ArgCount(args) > at && !IntArgument(Arg(args, at), &m)) return false;
  if (m < 0 || m >= glyph->masters) {
    RaiseScriptError(rangeText);
    return false;
  }
  *out = int(m);
  return true;
}

// The glyph with an optional layer as the only argument.
GLYPH* GlyphAndLayer(PyObject* self, PyObject* args, const char* countText, const char* rangeText,
                     int* m) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (ArgCount(args) > 1) {
    RaiseScriptError(countText);
    return nullptr;
  }
  return LayerArg(args, 0, glyph, rangeText, m) ? glyph : nullptr;
}

// A file name as the file system spells it; false (no error set) for a
// value that is no str.
bool FileName(PyObject* value, std::string* out) {
  if (!IsScriptString(value)) return false;
  PyRef bytes(PyUnicode_EncodeFSDefault(value));
  if (!bytes) {
    PyErr_Clear();
    return false;
  }
  out->assign(PyBytes_AS_STRING(bytes.get()), size_t(PyBytes_GET_SIZE(bytes.get())));
  return out->find('\0') == std::string::npos;
}

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int16 Low16(int32_t v) { return int16(uint16_t(uint32_t(v))); }

}  // namespace

PyObject* GlyphGetBoundingRect(PyObject* self, PyObject* args) {
  int m = 0;
  GLYPH* glyph = GlyphAndLayer(self, args, msg::kGlyphBoundsCount, msg::kGlyphBoundsLayer, &m);
  if (!glyph) return nullptr;
  SRECT box;
  glyph->GetBounds(m, &box, ContextOf(self).glyphs, 0.0);
  PyRef ll(NewPoint(box.xmin, box.ymin));
  PyRef ur(NewPoint(box.xmax, box.ymax));
  if (!ll || !ur) return nullptr;
  return NewRectOfCorners(ll.release(), ur.release());
}

PyObject* GlyphGetMetrics(PyObject* self, PyObject* args) {
  int m = 0;
  GLYPH* glyph = GlyphAndLayer(self, args, msg::kGlyphGetMetricsCount, msg::kGlyphGetMetricsLayer, &m);
  if (!glyph) return nullptr;
  const SPOINT& advance = glyph->Metrics(m);
  return NewPoint(advance.x, double(advance.y) - glyph->vsb[m]);
}

PyObject* GlyphSetMetrics(PyObject* self, PyObject* args) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphSetMetricsCount);
  int m = 0;
  if (!LayerArg(args, 1, glyph, msg::kGlyphSetMetricsLayer, &m)) return nullptr;
  PyObject* p = Arg(args, 0);
  if (!IsPoint(p)) return RaiseScriptError(msg::kGlyphSetMetricsPoint);
  int32_t x = 0, y = 0;
  if (!PointGetInt(p, &x, &y)) return nullptr;
  // Stored as the 16-bit fields keep them: the advance height holds the
  // bottom side bearing, so that GetMetrics gives back (x, y).
  glyph->Metrics(m).x = Low16(x);
  glyph->Metrics(m).y = Low16(int32_t(int16(Low16(y)) + int32_t(glyph->vsb[m])));
  Py_RETURN_NONE;
}

PyObject* GlyphRemoveHints(PyObject* self, PyObject* args) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphRemoveHintsCount);
  long mode = 0;
  if (!IntArgument(Arg(args, 0), &mode)) return nullptr;
  GLYPHHINTS* hints = glyph->hints.get();
  if (!hints) Py_RETURN_NONE;
  // Bit 1: the horizontal hints and links; bit 2: the vertical ones. The
  // replacement program refers to both by index, so it goes first.
  for (int dir = 1; dir <= 2; dir++) {
    if (!(mode & dir)) continue;
    if (EXARRAY<SHINT>* list = hints->Hints(dir); list && list->count > 0) {
      hints->ClearReplacement();
      list->Clear();
    }
    if (EXARRAY<HLINK>* list = hints->Links(dir); list && list->count > 0) {
      hints->ClearReplacement();
      list->Clear();
    }
  }
  Py_RETURN_NONE;
}

PyObject* GlyphAutohint(PyObject* self, PyObject* args) {
  int m = 0;
  GLYPH* glyph = GlyphAndLayer(self, args, msg::kGlyphAutohintCount, msg::kGlyphAutohintLayer, &m);
  if (!glyph) return nullptr;
  const FONTCONTEXT c = ContextOf(self);
  SHINT zones[kAutohintZones];
  const int count = AutohintZones(FontOfGlyph(self), m, zones);
  glyph->BuildNodeIndex();
  Autohint(glyph, m, zones, count, c.glyphs, c.upm);
  Py_RETURN_NONE;
}

PyObject* GlyphRemoveOverlap(PyObject* self, PyObject* args) {
  int m = 0;
  GLYPH* glyph =
      GlyphAndLayer(self, args, msg::kGlyphRemoveOverlapCount, msg::kGlyphRemoveOverlapLayer, &m);
  if (!glyph) return nullptr;
  RemoveOverlap(glyph, m, 0);  // a failure leaves the glyph as it was
  Py_RETURN_NONE;
}

PyObject* GlyphLoadEPS(PyObject* self, PyObject* args) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphLoadEPSCount);
  std::string path;
  if (!FileName(Arg(args, 0), &path)) return RaiseScriptError(msg::kGlyphLoadEPSString);
  if (!IsPlainFile(path)) return RaiseScriptError(msg::kGlyphLoadEPSMissing);
  std::unique_ptr<CONTOUR> drawing = ReadEPSFile(path.c_str(), 1);
  if (!drawing || drawing->count == 0) return RaiseScriptError(msg::kGlyphLoadEPSNoContour);
  auto loaded = std::make_unique<GLYPH>(glyph->masters);
  loaded->AssignMaster(drawing.get(), 0);
  // The reader keeps its coordinates multiplied by its precision (10 for
  // drawings up to 3000 units); dividing by it brings a larger drawing back
  // at its size too.
  const double scale = ContextOf(self).upm * 0.001 / EPSPrecision();
  Scale(loaded.get(), 0, scale, scale, SPOINT(0, 0), 0);
  loaded->ExpandMaster(0);
  return NewOrphanGlyph(std::move(loaded));
}

PyObject* GlyphSaveEPS(PyObject* self, PyObject* args) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (glyph->count == 0) return PyLong_FromLong(0);
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kGlyphSaveEPSCount);
  long layer = 0;
  if (n == 2 && !IntArgument(Arg(args, 1), &layer)) return nullptr;
  std::string path;
  if (!FileName(Arg(args, 0), &path)) return RaiseScriptError(msg::kGlyphSaveEPSString);
  // The writer reads the points of the master it is given.
  if (layer < 0 || layer >= glyph->masters) return RaiseScriptError(msg::kGlyphSaveEPSLayer);
  // Written whole before it replaces the file, as every save is.
  std::stringbuf text;
  if (WriteEPS(&text, glyph, int(layer), ContextOf(self).upm) != 1) return PyLong_FromLong(0);
  ATOMICFILE file(path);
  const std::string bytes = text.str();
  const bool saved = file.IsOpen() && file.Write(bytes.data(), bytes.size()) && file.Commit();
  return PyLong_FromLong(saved ? 1 : 0);
}

PyObject* GlyphRasterize(PyObject* self, PyObject* args) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kGlyphRasterizeCount);
  PyObject* target = Arg(args, 0);
  if (!IsImage(target)) return RaiseScriptError(msg::kGlyphRasterizeImage);
  IMAGE* image = ImageOf(target);
  if (image->width <= 0 || image->height <= 0 || !image->data)
    return RaiseScriptError(msg::kGlyphRasterizeEmpty);
  const FONTCONTEXT c = ContextOf(self);
  InitGrayRaster();  // the raster pool, when no window made it
  HEAPBYTES bits = RenderMonoPicture(glyph, SPOINT(int16(image->width), int16(image->height)),
                                     c.glyphs, c.upm);
  if (!bits) return PyErr_NoMemory();
  image->Attach(image->width, image->height, bits.release(), 1);
  Py_RETURN_NONE;
}
