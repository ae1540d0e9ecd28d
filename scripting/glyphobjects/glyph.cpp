/*
 * Implements the scripting Glyph: its creation, its lifetime, its link to a font and the type
 * table that ties in methods defined elsewhere. An attached wrapper holds no GLYPH pointer but a
 * serial and a remembered place, from which GlyphOfQuiet finds the record on each access; an
 * orphan owns its GLYPH. GlyphRebind points a wrapper at another record, and GlyphOrphan turns an
 * attached one into an owner of a copy. The helpers at the end work on bare records for nodes,
 * contours and coordinates and largely leave argument checks to their callers. SetupGlyphType has
 * to succeed before a wrapper can be allocated.
 */
#include "scripting/glyphobjects/glyph.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/contourorder.h"
#include "scripting/containers/arrayview.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/auditrecord.h"
#include "scripting/glyphobjects/glyphattributes.h"
#include "scripting/glyphobjects/glyphedit.h"
#include "scripting/glyphobjects/glyphengines.h"
#include "scripting/glyphobjects/glyphgeometry.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/conversions.h"

namespace {

// Null until SetupGlyphType has run. Allocate raises while it is null, and IsGlyph answers false.
PyTypeObject* g_glyphType = nullptr;

KV_Glyph* AsGlyph(PyObject* o) { return reinterpret_cast<KV_Glyph*>(o); }

KV_Glyph* Allocate() {
  if (!g_glyphType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  // PyObject_New leaves the fields after the object header uninitialised, so each one is set
  // below. A new field of KV_Glyph needs a line here as well, or Dealloc and the lookups may read
  // garbage.
  auto* g = PyObject_New(KV_Glyph, g_glyphType);
  if (!g) return nullptr;
  WrapperInit(&g->base, 0);
  g->font = nullptr;
  g->index = -1;
  g->serial = 0;
  g->place = -1;
  for (PyObject*& slot : g->slots) slot = nullptr;
  return g;
}

void Dealloc(PyObject* self) {
  KV_Glyph* g = AsGlyph(self);
  // Read now because the object's memory is gone by the time the type's reference is dropped.
  PyTypeObject* type = Py_TYPE(self);
  DetachCachedViews(g->slots, kGlyphSlots);
  // The cache link of a glyph list's item: its view and its index.
  if (g->base.attached) ViewItemForget(g->base.holder, g->index, self);
  // Has to follow the ViewItemForget call, which still needs the holder that is released here.
  WrapperUnlink(&g->base);  // back-pointer, holder, an orphan's GLYPH
  PyObject_Free(self);
  // An instance of a type created at run time holds a reference to that type; without this line
  // each freed Glyph would leak one.
  Py_DECREF(type);
}

// ---- Creation ----

PyObject* Create(PyObject*, PyObject* args) {
  // Chooses the form by argument count: an empty glyph with one master, a copy of a Glyph or an
  // empty glyph with a given master count, or a master count with a sequence of nodes. The result
  // is an orphan in each case.
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphanGlyph(std::make_unique<GLYPH>(1));
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsGlyph(a)) {
      GLYPH* source = GlyphOf(a);
      // The new wrapper owns a copy, so later edits to it don't reach the source glyph or its
      // font.
      return source ? NewOrphanGlyph(std::make_unique<GLYPH>(source)) : nullptr;
    }
    if (!PyNumber_Check(a) || IsScriptString(a)) return RaiseScriptError(msg::kGlyphArg1);
    long masters = 0;
    if (!IntArgument(a, &masters)) return nullptr;
    // Tested while still a long, before the cast to int, so that a huge number cannot wrap into
    // the valid range.
    if (!ValidMasterCount(masters)) return RaiseScriptError(msg::kGlyphLayers1);
    return NewOrphanGlyph(std::make_unique<GLYPH>(int(masters)));
  }
  if (n == 2) {
    long masters = 0;
    if (!IntArgument(Arg(args, 0), &masters)) return nullptr;
    if (!ValidMasterCount(masters)) return RaiseScriptError(msg::kGlyphLayers2);
    PyObject* s = Arg(args, 1);
    if (!PySequence_Check(s)) return RaiseScriptError(msg::kGlyphSequence);
    // Yields the list or tuple itself, or a new list made from another sequence. The nodes taken
    // from it are borrowed, so this reference must last until the glyph is built.
    PyRef items(PySequence_Fast(s, msg::kGlyphSequence));
    if (!items) return nullptr;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(items.get());
    PyObject** nodes = PySequence_Fast_ITEMS(items.get());
    // Types are checked for the entire sequence first, then each node is resolved and measured,
    // and only then is the glyph built. A bad element thus raises before any node is copied.
    for (Py_ssize_t i = 0; i < count; i++)
      if (!IsNode(nodes[i])) return RaiseScriptError(msg::kGlyphSequenceNodes);
    for (Py_ssize_t i = 0; i < count; i++) {
      int s = 0;
      const NODE* node = NodeOf(nodes[i], &s);
      if (!node) return nullptr;
      if (node->PointCount() > 3)  // no node record holds more
        return RaiseScriptError(msg::kGlyphSequenceNodes);
    }
    auto glyph = std::make_unique<GLYPH>(int(masters));
    NODE_RECORD buffer;
    for (Py_ssize_t i = 0; i < count; i++) {
      int s = 0;
      // Resolved again instead of keeping the pointers of the previous loop; s receives the number
      // of masters the node is stored with.
      const NODE* node = NodeOf(nodes[i], &s);
      if (!node) return nullptr;
      // Brings the node from its own master count to the new glyph's before it is appended, since
      // all nodes of a glyph have to be laid out for the same count.
      CopyNodeRecord(node, s, int(masters), buffer.node());
      glyph->AppendNodeRecord(buffer.node());
    }
    return NewOrphanGlyph(std::move(glyph));
  }
  return RaiseScriptError(msg::kGlyphArgCount);
}

PyObject* Repr(PyObject* self) {
  GLYPH* glyph = GlyphOf(self);
  if (!glyph) return nullptr;
  const char* name = glyph->GetName();
  // A glyph without a name prints as "(null)", which also keeps a null pointer out of the
  // std::string constructor.
  const std::string glyphName = name ? name : "(null)";
  // The text is chosen by the font field alone. It is null for orphans and also for a wrapper made
  // straight from a font, whose font is its holder.
  PyObject* fw = AsGlyph(self)->font;
  FONT* font = fw ? FontOfQuiet(fw) : nullptr;
  std::string text;
  if (font) {
    const char* fontName = font->GetFullName();
    text = FillFields(msg::kGlyphReprParent, {glyphName, std::to_string(glyph->count), fontName ? fontName : ""});
  } else {
    text = FillFields(msg::kGlyphReprOrphan, {glyphName, std::to_string(glyph->count)});
  }
  return AnsiToScriptString(text.c_str());
}

// Python keeps pointers into this table for as long as the type or a bound method exists, so it
// must stay in static storage, and the null entry has to remain last.
PyMethodDef kMethods[] = {
    {"__dir__", GlyphDir, METH_NOARGS, nullptr},
    // Outline editing, the sequence's node methods, selection, contours.
    {"Assign", GlyphAssign, METH_VARARGS, nullptr},
    {"SetLayersNumber", GlyphSetLayersNumber, METH_VARARGS, nullptr},
    {"Clear", GlyphClear, METH_VARARGS, nullptr},
    {"clear", GlyphClear, METH_VARARGS, nullptr},
    {"Add", GlyphAdd, METH_VARARGS, nullptr},
    {"Insert", GlyphInsert, METH_VARARGS, nullptr},
    {"Delete", GlyphDelete, METH_VARARGS, nullptr},
    {"ExpandLayer", GlyphExpandLayer, METH_VARARGS, nullptr},
    {"Shift", GlyphShift, METH_VARARGS, nullptr},
    {"Scale", GlyphScale, METH_VARARGS, nullptr},
    {"Transform", GlyphTransform, METH_VARARGS, nullptr},
    {"Layer", GlyphLayer, METH_VARARGS, nullptr},
    {"Section", GlyphSection, METH_VARARGS, nullptr},
    {"MoveNode", GlyphMoveNode, METH_VARARGS, nullptr},
    {"DeleteNode", GlyphDeleteNode, METH_VARARGS, nullptr},
    {"InsertNode", GlyphDeleteNode, METH_VARARGS, nullptr},
    {"Selection", GlyphSelection, METH_VARARGS, nullptr},
    {"SelectAll", GlyphSelectAll, METH_VARARGS, nullptr},
    {"UnselectAll", GlyphUnselectAll, METH_VARARGS, nullptr},
    {"InvertSelection", GlyphInvertSelection, METH_VARARGS, nullptr},
    {"isAnySelected", GlyphIsAnySelected, METH_VARARGS, nullptr},
    {"SelectedCount", GlyphSelectedCount, METH_VARARGS, nullptr},
    {"SelectRect", GlyphSelectRect, METH_VARARGS, nullptr},
    {"UnselectRect", GlyphUnselectRect, METH_VARARGS, nullptr},
    {"DeleteSelected", GlyphDeleteSelected, METH_VARARGS, nullptr},
    {"GetContoursNumber", GlyphGetContoursNumber, METH_VARARGS, nullptr},
    {"GetContourBegin", GlyphGetContourBegin, METH_VARARGS, nullptr},
    {"GetContourLength", GlyphGetContourLength, METH_VARARGS, nullptr},
    {"FindContour", GlyphFindContour, METH_VARARGS, nullptr},
    {"SelectContour", GlyphSelectContour, METH_VARARGS, nullptr},
    {"DeleteContour", GlyphDeleteContour, METH_VARARGS, nullptr},
    {"ReverseContour", GlyphReverseContour, METH_VARARGS, nullptr},
    {"ReorderContour", GlyphReorderContour, METH_VARARGS, nullptr},
    {"SetStartNode", GlyphSetStartNode, METH_VARARGS, nullptr},
    {"isContourClockwise", GlyphIsContourClockwise, METH_VARARGS, nullptr},
    {"JoinAll", GlyphJoinAll, METH_VARARGS, nullptr},
    {"MakeExtremeNodes", GlyphMakeExtremeNodes, METH_VARARGS, nullptr},
    {"Decompose", GlyphDecompose, METH_VARARGS, nullptr},
    {"FindAnchor", GlyphFindAnchor, METH_VARARGS, nullptr},
    {"Present", GlyphPresent, METH_VARARGS, nullptr},
    {"GetBoundingRect", GlyphGetBoundingRect, METH_VARARGS, ""},
    {"GetMetrics", GlyphGetMetrics, METH_VARARGS, ""},
    {"SetMetrics", GlyphSetMetrics, METH_VARARGS, ""},
    {"RemoveOverlap", GlyphRemoveOverlap, METH_VARARGS, ""},
    {"Autohint", GlyphAutohint, METH_VARARGS, ""},
    {"RemoveHints", GlyphRemoveHints, METH_VARARGS, ""},
    {"Rasterize", GlyphRasterize, METH_VARARGS, ""},
    {"LoadEPS", GlyphLoadEPS, METH_VARARGS, ""},
    {"SaveEPS", GlyphSaveEPS, METH_VARARGS, ""},
    {"Badd", GlyphBadd, METH_VARARGS, nullptr},
    {"Bsubtract", GlyphBsubtract, METH_VARARGS, nullptr},
    {"Bintersect", GlyphBintersect, METH_VARARGS, nullptr},
    {"Blend", GlyphBlend, METH_VARARGS, nullptr},
    {"Distance", GlyphDistance, METH_VARARGS, nullptr},
    {"Interpolate", GlyphInterpolate, METH_VARARGS, nullptr},
    {"Warp", GlyphWarp, METH_VARARGS, nullptr},
    {"Rotate3D", GlyphRotate3D, METH_VARARGS, nullptr},
    {"Shadow", GlyphShadow, METH_VARARGS, nullptr},
    {"Extrude3D", GlyphExtrude3D, METH_VARARGS, nullptr},
    {"College", GlyphCollege, METH_VARARGS, nullptr},
    {"Gradient", GlyphGradient, METH_VARARGS, nullptr},
    {"Audit", GlyphAudit, METH_VARARGS, nullptr},
    {"Iterate", GlyphIterate, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Indexing with brackets prefers the mapping slots, so g[i] and slices reach GlyphSubscript, while
// the sequence slots serve callers of the C sequence functions. Both length slots share one
// function, so the two views agree on the node count.
auto kSlots = ValueTypeSlots<GlyphCoerced>({
    {Py_tp_doc, const_cast<char*>(msg::kGlyphDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GlyphGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(GlyphSetAttr)},
    {Py_tp_methods, kMethods},
    // The glyph as a sequence of its nodes, and its two operators.
    {Py_sq_length, reinterpret_cast<void*>(GlyphLength)},
    {Py_sq_item, reinterpret_cast<void*>(GlyphItem)},
    {Py_sq_repeat, reinterpret_cast<void*>(GlyphRepeat)},
    {Py_mp_length, reinterpret_cast<void*>(GlyphLength)},
    {Py_mp_subscript, reinterpret_cast<void*>(GlyphSubscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(GlyphAssignSubscript)},
    {Py_nb_add, reinterpret_cast<void*>(GlyphPlus)},
    {Py_nb_multiply, reinterpret_cast<void*>(GlyphTimes)},
    {Py_nb_subtract, reinterpret_cast<void*>(MissingCoercedBinary<GlyphCoerced>)},
});

// Takes the address of the slot data during initialisation, so kSlots must be defined above it.
// The flags don't allow subclassing, which IsGlyph's exact type comparison depends on.
PyType_Spec kSpec = {"KV.Glyph", sizeof(KV_Glyph), 0, Py_TPFLAGS_DEFAULT, kSlots.data()};

}  // namespace

bool SetupGlyphType() {
  // Comes first so that the function added below cannot be called while the type is missing.
  g_glyphType = RegisterScriptType("Glyph", &kSpec);
  if (!g_glyphType) return false;
  AddModuleFunction("Glyph", Create, METH_VARARGS, msg::kGlyphFunctionDoc);
  return true;
}

PyTypeObject* GlyphType() { return g_glyphType; }

bool IsGlyph(PyObject* object) { return object && g_glyphType && Py_TYPE(object) == g_glyphType; }

// Returns a borrowed reference, or null for an orphan. The argument is cast without a check, so it
// must already be known to be a Glyph. The font field is set when the holder is something other
// than the font; otherwise the holder itself is tried.
PyObject* GlyphFontWrapper(PyObject* object) {
  KV_Glyph* g = AsGlyph(object);
  if (g->font) return g->font;
  return g->base.attached && IsFont(g->base.holder) ? g->base.holder : nullptr;
}

// Raises nothing: null means not a Glyph, font gone, or glyph no longer in the font. The pointer
// is borrowed from the font or the wrapper and is best fetched anew after anything that may change
// the glyph list.
GLYPH* GlyphOfQuiet(PyObject* object) {
  if (!IsGlyph(object)) return nullptr;
  KV_Glyph* g = AsGlyph(object);
  if (!g->base.attached) return static_cast<GLYPH*>(g->base.owned);
  PyObject* fw = GlyphFontWrapper(object);
  FONT* font = fw ? FontOfQuiet(fw) : nullptr;
  if (!font) return nullptr;
  // The place remembered is checked by the serial; when the list changed
  // under it the glyph is looked for again by its serial, never by name.
  GLYPH* at = font->GetGlyph(g->place);
  if (at && at->serial == g->serial) return at;
  // A walk over the whole list, needed only after glyphs have moved. If two glyphs before place 5
  // were removed, the glyph is found at 3 and the place is updated, so the next access is direct
  // again. Empty slots are skipped.
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    GLYPH* candidate = font->glyphs->items[i];
    if (candidate && candidate->serial == g->serial) {
      // Only the place is corrected. The index is left alone because Dealloc hands it to the view
      // as the key of the cached item.
      g->place = i;
      return candidate;
    }
  }
  return nullptr;
}

// For callers that report failure to Python: null from here comes with a RuntimeError set, unlike
// GlyphOfQuiet.
GLYPH* GlyphOf(PyObject* object) {
  GLYPH* glyph = GlyphOfQuiet(object);
  if (!glyph) PyErr_SetString(PyExc_RuntimeError, msg::kGlyphGone);
  return glyph;
}

// Takes ownership in every case; if the wrapper cannot be allocated, the unique_ptr frees the
// GLYPH on return.
PyObject* NewOrphanGlyph(std::unique_ptr<GLYPH> owned) {
  KV_Glyph* g = Allocate();
  if (!g) return nullptr;
  WrapperOwn(&g->base, std::move(owned));
  return reinterpret_cast<PyObject*>(g);
}

PyObject* NewAttachedGlyph(PyObject* holder, PyObject* fontWrapper, int32_t index, int32_t place,
                           PyObject** slot) {
  // A null fontWrapper means that the holder is itself the font.
  PyObject* fw = fontWrapper ? fontWrapper : holder;
  FONT* font = FontOf(fw);
  if (!font) return nullptr;
  // Checked before GetGlyph so that a null result below can only mean an empty slot, not a bad
  // position.
  if (place < 0 || place >= font->GlyphCount()) {
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return nullptr;
  }
  GLYPH* glyph = font->GetGlyph(place);
  if (!glyph) {
    // An empty slot of the glyph list: a glyph made for it goes into the
    // font when the wrapper is made from a position, else it is the
    // wrapper's own.
    if (!fontWrapper || index == -1) return NewOrphanGlyph(std::make_unique<GLYPH>(1));
    // Made with the font's master count to fit its other glyphs. The font's list takes ownership
    // in the next statement, and the raw pointer stays usable for reading the serial.
    glyph = new GLYPH(font->Masters());
    font->glyphs->Replace(place, std::unique_ptr<GLYPH>(glyph));
    // The list's contents have changed, so an index of names built earlier no longer describes it.
    font->ClearNameIndex();
  }
  KV_Glyph* g = Allocate();
  if (!g) return nullptr;
  g->base.attached = 1;
  // Stored without taking a reference, and GlyphOrphan merely nulls it, whereas the holder is
  // counted. The holder therefore has to keep the font wrapper alive.
  g->font = fontWrapper;
  g->index = index;
  // The serial, not the place, identifies the glyph from now on; the place is just a first guess
  // for GlyphOfQuiet.
  g->serial = glyph->serial;
  g->place = place;
  WrapperLink(&g->base, holder, slot);
  return reinterpret_cast<PyObject*>(g);
}

bool GlyphRebind(PyObject* object, GLYPH* record) {
  if (!IsGlyph(object) || !record) return false;
  KV_Glyph* g = AsGlyph(object);
  if (!g->base.attached) return false;
  // The place is left as it is: if the new record sits elsewhere, the next GlyphOfQuiet misses
  // there and searches by the new serial. Orphans are refused above because they own their GLYPH.
  g->serial = record->serial;
  // The list objects cached in the slots reach their lists through the
  // wrapper on every access, so they follow the glyph with it.
  return true;
}

bool GlyphOrphan(PyObject* object) {
  if (!IsGlyph(object)) return false;
  KV_Glyph* g = AsGlyph(object);
  if (!g->base.attached) return false;
  // Has to come before the fields are cleared, because the lookup needs the holder, the font, the
  // place and the serial.
  GLYPH* glyph = GlyphOfQuiet(object);
  g->font = nullptr;
  g->index = -1;
  g->place = -1;
  g->serial = 0;
  Py_CLEAR(g->base.holder);
  // A glyph already gone leaves a wrapper that finds nothing.
  if (glyph) WrapperOwn(&g->base, std::make_unique<GLYPH>(glyph));
  return true;
}

// Sets index and place together, for wrappers whose index is their position in the list. A place
// that turns out wrong costs only a search, as the serial is still compared.
void GlyphSetIndex(PyObject* object, int32_t index) {
  if (!IsGlyph(object)) return;
  KV_Glyph* g = AsGlyph(object);
  if (!g->base.attached) return;
  g->index = index;
  g->place = index;
}

// ---- Shared operations ----

bool IntArgument(PyObject* value, long* out) {
  // Accepts whatever Python's int() conversion does, so 2.9 gives 2 and the string "12" gives 12.
  // An object that can't be converted returns false with Python's error set.
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  int overflow = 0;
  *out = PyLong_AsLongAndOverflow(i.get(), &overflow);
  // On overflow Python returns -1 without raising, which would pass for a real -1. The value is
  // pinned to the nearest limit instead, so that range checks in the callers can refuse it.
  if (overflow) *out = overflow > 0 ? LONG_MAX : LONG_MIN;
  return !PyErr_Occurred();
}

// Copies a node stored with s masters into one laid out for m. From 2 to 4, masters 0 to 3 get
// source masters 0, 1, 0, 1; from 4 to 2, the last two are dropped. s must be at least 1, and out
// needs room for m positions per point.
void CopyNodeRecord(const NODE* source, int s, int m, NODE* out) {
  out->header = source->header;
  const int points = source->PointCount();
  for (int p = 0; p < points; p++)
    for (int j = 0; j < m; j++) out->Point(p, j, m) = source->Point(p, j % s, s);
}

void SetMastersCount(GLYPH* glyph, int n) {
  if (glyph) glyph->ConvertMasters(n);
}

// Each nMOVE node starts a contour, so counting them counts contours; an empty glyph has 0.
int CountContours(const GLYPH* glyph) {
  int n = 0;
  for (int i = 0; i < glyph->count; i++)
    if (glyph->GetNode(i)->Type() == nMOVE) n++;
  return n;
}

// For the nodes move, line, line, move, line, contour 1 begins at 3 and contour 2 gives -1. The
// counter advances on nMOVE nodes only, since the && skips its right side for others.
int ContourBegin(const GLYPH* glyph, int c) {
  if (c < 0) return -1;
  int seen = 0;
  for (int i = 0; i < glyph->count; i++)
    if (glyph->GetNode(i)->Type() == nMOVE && seen++ == c) return i;
  return -1;
}

int ContourLength(const GLYPH* glyph, int c) {
  const int begin = ContourBegin(glyph, c);
  if (begin < 0) return -1;
  // Starts behind the contour's own move node, which would otherwise end the loop at once, and
  // stops at the next one or at the glyph's end. In the example of ContourBegin the lengths are 3
  // and 2, the move node included.
  int i = begin + 1;
  while (i < glyph->count && glyph->GetNode(i)->Type() != nMOVE) i++;
  return i - begin;
}

int ContourOfNode(const GLYPH* glyph, int i) {
  // Comes ahead of the range test, so index 0 answers contour 0 even in an empty glyph, where
  // other indices give -1.
  if (i == 0) return 0;
  if (i < 0 || i >= glyph->count) return -1;
  // The cast picks the overload for CONTOUR; without it this function would call itself without
  // end.
  return ContourOfNode(static_cast<const CONTOUR*>(glyph), i);
}

// Converts to 16 bits by cutting the fraction and wrapping. Infinities and NaN give 0, because
// they have no integer value to convert.
int16_t Truncate16(double v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  // The remainder keeps the sign of t, so negative values are moved into 0 to 65535 before the
  // unsigned cast, which is undefined for values below zero. -1.7 goes to -1, then 65535, and ends
  // as -1; 70000 ends as 4464.
  double r = std::fmod(t, 65536.0);
  if (r < 0) r += 65536.0;
  return int16_t(uint16_t(uint32_t(r)));
}

void TransformPair(SPOINT* pair, const double m[6]) {
  // Both old coordinates are read first, because the new y also depends on the old x. With m = {2,
  // 0, 0, 1, 10, 0} the pair (5, 7) becomes (20, 7).
  const double x = pair->x, y = pair->y;
  pair->x = Truncate16(m[0] * x + m[1] * y + m[4]);
  pair->y = Truncate16(m[2] * x + m[3] * y + m[5]);
}

// Moves every point of the node, control points included, in all masters. The masters argument
// must be the count the node is stored with, since it determines where each point lies.
void TransformNode(NODE* node, int masters, const double m[6]) {
  const int points = node->PointCount();
  for (int p = 0; p < points; p++)
    for (int k = 0; k < masters; k++) TransformPair(&node->Point(p, k, masters), m);
}

// As TransformNode, but for master k alone. k is not checked and must lie between 0 and masters -
// 1, while masters is still the full count of the node's layout.
void TransformNodeMaster(NODE* node, int masters, const double m[6], int k) {
  const int points = node->PointCount();
  for (int p = 0; p < points; p++) TransformPair(&node->Point(p, k, masters), m);
}
