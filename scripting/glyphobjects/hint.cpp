/*
 * Gives scripts objects for a stem hint or a guideline and the list views that hold them. An item
 * finds its values through HintValues at each use: an orphan's own sixteen, one entry of a zone
 * list, or one row of a glyph's list with a value per master. The pointer it gives is good only
 * until that list grows, shrinks or goes away, so a value bound for a list is first taken out with
 * TakeValues and then spread over the target's masters with WriteMapped. HINT_ITEMS supplies the
 * list operations for the shared array view template, and an item that leaves its list becomes an
 * orphan through MakeOrphan. The setup functions must run first, because the type objects they
 * store decide what counts as a Hint or a Guide.
 */
#include "scripting/glyphobjects/hint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/glyph.h"
#include "model/guides.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/link.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Null until the setup functions run. Hint and Guide share one struct, so these type pointers are
// the sole way to tell them apart.
PyTypeObject* g_hintType = nullptr;
PyTypeObject* g_guideType = nullptr;

KV_Hint* AsHint(PyObject* o) { return reinterpret_cast<KV_Hint*>(o); }

bool IsGuideItem(PyObject* o) { return g_guideType && Py_TYPE(o) == g_guideType; }

// Wraps instead of clamping: 40000 is stored as -25536 and 65537 as 1.
int16 Low16(unsigned long long bits) { return int16(uint16_t(bits)); }

// ---- Where the values are ----

// A zone view carries its list's locator; a glyph's view carries none.
bool IsZoneView(const KV_VIEW* v) { return v->list != nullptr; }

// The locator may give null without an error; one is set here then, so a null result reaches the
// callers with an exception pending.
std::vector<SHINT>* ZoneList(KV_VIEW* v) {
  std::vector<SHINT>* list = static_cast<const HINT_ZONE_LIST*>(v->list)->reach(v->parent, v->extra);
  if (!list && !PyErr_Occurred()) RaiseRecordGone();
  return list;
}

// The glyph's guide container: the font's for a Font's work glyph, else the
// glyph's own; made when missing and asked for. False with the error set
// when the glyph or its font is gone.
bool GuideContainer(PyObject* glyph, bool make, GLYPHGUIDES** out) {
  *out = nullptr;
  // Set by WorkGlyphGuides when the glyph is a font's work glyph. The container is then already in
  // *out, and the glyph's own guides are left alone.
  bool work = false;
  if (!WorkGlyphGuides(glyph, make, out, &work)) return false;
  if (work) return true;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return false;
  // The container is sized for the glyph's master count at this moment.
  if (!g->guides && make) g->guides = std::make_unique<GLYPHGUIDES>(g->masters);
  *out = g->guides.get();
  return true;
}

// The glyph's list of the kind and direction (0 horizontal, else vertical):
// false with the error when the glyph is gone; *out null while the glyph
// has no container (made when make is set).
bool ReachList(PyObject* glyph, bool guides, int32_t direction, bool make, EXARRAY<SHINT>** out) {
  *out = nullptr;
  // The model numbers its two lists 1 and 2, so direction 0 asks for list 1 and any other
  // direction for list 2.
  const int dir = direction ? 2 : 1;
  if (guides) {
    GLYPHGUIDES* c = nullptr;
    if (!GuideContainer(glyph, make, &c)) return false;
    // Without a container *out stays null and the call still succeeds. Callers must test both
    // results; Count, for one, reads the null as an empty list.
    if (c) *out = c->Guides(dir);
    return true;
  }
  GLYPH* g = GlyphOf(glyph);
  if (!g) return false;
  if (!g->hints && make) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
  if (g->hints) *out = g->hints->Hints(dir);
  return true;
}

// A hint's values taken out, for copying into a list that may move.
struct HINT_COPY {
  SHINT values[kMaxHintMasters];
  int masters = 0;
};

// Copies the masters by value, so the result outlives any change to the list. The clamp keeps
// masters at 1 or more, which WriteMapped needs because it takes a remainder by it.
bool TakeValues(PyObject* item, HINT_COPY* out) {
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(item, &v, &k)) return false;
  out->masters = std::clamp(k, 1, kMaxHintMasters);
  std::copy(v, v + out->masters, out->values);
  return true;
}

// The master mapping: master j of the target from source master j mod k.
void WriteMapped(SHINT* target, int masters, const HINT_COPY& source) {
  // Two source masters written to four give 0, 1, 0, 1; an orphan's sixteen written to four give
  // its first four.
  for (int j = 0; j < masters; j++) target[j] = source.values[j % source.masters];
}

// The positions and widths lists find their values through the Hint on
// every access; one sized for more masters than the element has now finds
// nothing (it is sized anew at the next read of the attribute).
void* LocateRun(PyObject* owner, intptr_t tag) {
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(owner, &v, &k)) return nullptr;
  PyObject* list = AsHint(owner)->lists[tag ? 1 : 0];
  // The list was sized when it was bound. If the element has fewer masters now, reading by the old
  // count would run past its row, so the access fails instead.
  if (list && reinterpret_cast<KV_VArray*>(list)->count > k) {
    RaiseRecordGone();
    return nullptr;
  }
  return tag ? static_cast<void*>(&v->width) : static_cast<void*>(&v->position);
}

// A Hint's lists hold it; a Guide's do not, and are left empty when it dies.
void BindRun(PyObject* self, PyObject* list, int tag, int masters) {
  // Positions and widths alternate in the SHINT records, so the step passed is a whole record, not
  // one int16. LocateRun picks the field to start from by the tag.
  VArrayBind(list, &AsHint(self)->lists[tag], self, IsGuideItem(self) ? 6 : 1, LocateRun, tag, masters,
             VA_INT16, int32_t(sizeof(SHINT)));
}

PyObject* RunList(PyObject* self, int tag) {
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(self, &v, &k)) return nullptr;
  PyObject* cached = AsHint(self)->lists[tag];
  if (cached) {
    // The cached pointer holds no reference of its own, so the caller's is added here. Repeated
    // reads of the attribute give the same list object while it lives.
    Py_INCREF(cached);
    // The same list is bound again in place, so a script that kept it from an earlier read sees
    // the new master count too.
    if (reinterpret_cast<KV_VArray*>(cached)->count != k) BindRun(self, cached, tag, k);
    return cached;
  }
  PyObject* list = NewVArray();
  if (list) BindRun(self, list, tag, k);
  return list;
}

// The item's own 16 values from now on: the element's masters copied, the
// rest at the default; its lists follow.
void MakeOrphan(PyObject* item, const HINT_COPY* copy) {
  // The copy must have been taken before the element left its list. Masters beyond the copy stay
  // at the default: a hint from a two-master glyph keeps its values in 0 and 1, and 2 to 15 are
  // defaults. CopyOf repeats the masters instead.
  auto own = std::make_unique<HINT_VALUES>();
  if (copy) std::copy(copy->values, copy->values + copy->masters, own->values);
  ListItemOwn(item, std::move(own));
  // Lists that scripts still hold now lead to the sixteen own values, so their count changes as
  // well.
  for (int tag = 0; tag < 2; tag++)
    if (PyObject* list = AsHint(item)->lists[tag]) BindRun(item, list, tag, kMaxHintMasters);
}

PyObject* NewItem(PyTypeObject* type, std::unique_ptr<HINT_VALUES> values) {
  PyObject* o = NewOrphanListItem(type, std::move(values));
  // RunList and Dealloc read both pointers, so they must be null before the item is used or
  // released.
  if (o) AsHint(o)->lists[0] = AsHint(o)->lists[1] = nullptr;
  return o;
}

// ---- The item operations of the two views ----

template <bool kGuides>
struct HINT_ITEMS : VIEW_ITEMS_BASE {
  // The operations KV_VExPArray calls for both kinds of view. A zone view works on a plain vector
  // with one value per zone; a glyph's view works on rows of one value per master. The view's
  // extra field is the direction for a glyph and the list selector for a zone owner.
  static constexpr const char* kTypeName = kGuides ? "VExGuideArray" : "VExHintArray";
  static PyTypeObject* Type() { return kGuides ? g_guideType : g_hintType; }

  static bool IsItem(PyObject* o) { return o && Type() && Py_TYPE(o) == Type(); }
  // Leaves the exception set when the element is gone.
  static bool Valid(PyObject* o) {
    SHINT* v = nullptr;
    int k = 0;
    return HintValues(o, &v, &k);
  }
  // Gives -1 with the error set when the owner is gone, and 0 for a glyph that has no container
  // yet. Counting does not create one.
  static Py_ssize_t Count(KV_VIEW* v) {
    if (IsZoneView(v)) {
      std::vector<SHINT>* zones = ZoneList(v);
      return zones ? Py_ssize_t(zones->size()) : -1;
    }
    EXARRAY<SHINT>* list = nullptr;
    if (!ReachList(v->parent, kGuides, v->extra, false, &list)) return -1;
    return list ? Py_ssize_t(list->count) : 0;
  }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) {
    PyObject* o = NewBoundListItem(Type(), v, i);
    if (o) AsHint(o)->lists[0] = AsHint(o)->lists[1] = nullptr;
    return o;
  }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t direction) {
    if (!IsGlyph(parent)) return false;
    HINT_COPY source;
    // Taken out before the list is touched: the source may be an element of the same list, which
    // can move when it grows.
    if (!TakeValues(x, &source)) return false;
    EXARRAY<SHINT>* list = nullptr;
    if (!ReachList(parent, kGuides, direction, true, &list) || !list) return false;
    const int32 before = list->count;
    // An index past the end extends the list, and the new rows are filled with the default before
    // the value is written. With 2 rows of 3 masters and i = 4, items 6 to 14 get the default and
    // 12 to 14 are then overwritten.
    if (i >= before) {
      list->At(int32(i));
      for (size_t k = size_t(before) * list->width; k < size_t(list->count) * list->width; k++)
        list->items[k] = kDefaultHint;
    }
    WriteMapped(list->items + size_t(i) * list->width, list->width, source);
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t direction) {
    if (!IsGlyph(parent)) return false;
    HINT_COPY source;
    if (!TakeValues(x, &source)) return false;
    EXARRAY<SHINT>* list = nullptr;
    if (!ReachList(parent, kGuides, direction, true, &list) || !list) return false;
    // The row is built in a local buffer because InsertAt takes a complete element, one value per
    // master of the list.
    SHINT element[kMaxHintMasters];
    const int width = std::min<int>(list->width, kMaxHintMasters);
    WriteMapped(element, width, source);
    // An index out of range means the end; AppendToParent relies on this by passing -1.
    if (i < 0 || i > list->count) i = list->count;
    list->InsertAt(element, int32(i), 1);
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t direction) {
    return InsertIntoParent(x, parent, -1, direction);
  }
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    // Only an item bound to a glyph's view has a parent to be removed from. A zone item or an
    // orphan gets its own values below and the call reports false.
    PyObject* glyph = w->base.attached && IsArrayView(w->base.holder) && !IsZoneView(AsView(w->base.holder))
                          ? AsView(w->base.holder)->parent
                          : nullptr;
    if (!glyph || w->index < 0) {
      Orphan(item);
      return false;
    }
    HINT_COPY copy;
    // Must come before RemoveAt, after which the index belongs to another element or to none. A
    // failed read is not fatal here, so its error is cleared and the item ends with default
    // values.
    const bool had = TakeValues(item, &copy);
    if (!had) PyErr_Clear();
    EXARRAY<SHINT>* list = nullptr;
    const bool reached = ReachList(glyph, kGuides, w->extra, false, &list);
    if (reached && list && w->index < list->count) list->RemoveAt(w->index, 1, true);
    // Done even when the list could not be reached, so the item never stays bound to an element it
    // has left.
    MakeOrphan(item, had ? &copy : nullptr);
    return reached || !PyErr_Occurred();
  }
  // The values are copied while the item is still bound. If they are already gone the error is
  // dropped and the orphan starts from defaults.
  static void Orphan(PyObject* item) {
    HINT_COPY copy;
    const bool had = TakeValues(item, &copy);
    if (!had) PyErr_Clear();
    MakeOrphan(item, had ? &copy : nullptr);
  }
  // The index is all that changes; the positions and widths lists find their values through it at
  // the next access.
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }

  // A zone list keeps one value per zone: an item's first.
  static bool ListStore(KV_VIEW* v, Py_ssize_t i, PyObject* item) {
    if (!IsZoneView(v)) return false;
    HINT_COPY source;
    std::vector<SHINT>* zones = ZoneList(v);
    // The value is copied before the resize below, since the item may lie in this same vector and
    // resizing can move it.
    if (!zones || !TakeValues(item, &source)) return false;
    // Storing at 5 in a list of 3 makes it 6 long, with the default in entries 3 and 4.
    if (size_t(i) >= zones->size()) zones->resize(size_t(i) + 1, kDefaultHint);
    (*zones)[size_t(i)] = source.values[0];
    return true;
  }
  static bool ListInsert(KV_VIEW* v, Py_ssize_t i, PyObject* item) {
    if (!IsZoneView(v)) return false;
    HINT_COPY source;
    // Used when item is null: the zone is then inserted with the default value.
    source.values[0] = kDefaultHint;
    if (item && !TakeValues(item, &source)) return false;
    std::vector<SHINT>* zones = ZoneList(v);
    if (!zones) return false;
    // As for a glyph's list, an index out of range inserts at the end.
    if (i < 0 || size_t(i) > zones->size()) i = Py_ssize_t(zones->size());
    zones->insert(zones->begin() + i, source.values[0]);
    return true;
  }
  static bool ListRemove(KV_VIEW* v, Py_ssize_t i) {
    if (!IsZoneView(v)) return false;
    std::vector<SHINT>* zones = ZoneList(v);
    if (!zones) return false;
    // An index outside the list removes nothing and still counts as success.
    if (i >= 0 && size_t(i) < zones->size()) zones->erase(zones->begin() + i);
    return true;
  }
  static void ListClear(KV_VIEW* v) {
    if (!IsZoneView(v)) return;
    // There is no result to report a failure through, so the error of a vanished owner is cleared.
    if (std::vector<SHINT>* zones = ZoneList(v)) zones->clear();
    else PyErr_Clear();
  }
};

using HINT_ARRAY = KV_VExPArray<HINT_ITEMS<false>>;
using GUIDE_ARRAY = KV_VExPArray<HINT_ITEMS<true>>;

// ---- Creation ----

// int() of a creation argument in its low 16 bits; false with int()'s error.
bool IntOf(PyObject* value, int16* out) {
  // Accepts whatever int() accepts, so 3.9 becomes 3. Large results wrap to 16 bits rather than
  // fail. Attribute writes are stricter and take integers alone.
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  *out = Low16(PyLong_AsUnsignedLongLongMask(i.get()));
  return !PyErr_Occurred();
}

bool IsNumber(PyObject* v) { return IsScriptInt(v) || IsScriptFloat(v); }

// A number as a double; 0 for anything else (the angle's rule).
double NumberOr0(PyObject* v) {
  if (IsScriptFloat(v)) return PyFloat_AS_DOUBLE(v);
  if (IsScriptInt(v)) {
    const double d = PyLong_AsDouble(v);
    // An integer too large for a double raises an overflow error; it is cleared and the value
    // counts as 0.
    if (PyErr_Occurred()) {
      PyErr_Clear();
      return 0;
    }
    return d;
  }
  return 0;
}

// The one rounding of both angle forms: ceil(x - 0.5), truncated.
int16 RoundHalfUp(long double x) {
  // A tie goes to the lower integer: 2.5 gives ceil(2.0) = 2, and -2.5 gives ceil(-3.0) = -3. The
  // clamp keeps the conversion to int16 in range.
  const long double r = std::ceil(x - 0.5L);
  return int16(std::clamp<long double>(r, -32768, 32767));
}

// The slant of an angle in degrees (held in single precision, clamped to
// +-45): tan(r) * 10000. The creation form holds r in single precision,
// the attribute write in extended precision.
int16 AngleWidth(double degrees, bool singleRadians) {
  float a = ToSingle(degrees);
  // Written as a negated comparison so that NaN enters the branch too, where it becomes 0.
  if (!(a >= -45.0f)) a = std::isnan(a) ? 0.0f : -45.0f;
  if (a > 45.0f) a = 45.0f;
  // An angle of 10 degrees has the tangent 0.17633, so the stored width is 1763; 45 degrees gives
  // 10000, the largest slant this function returns.
  long double r = static_cast<long double>(a) * 0.017453292519943295L;
  if (singleRadians) r = static_cast<float>(a * 0.017453292519943295);
  return RoundHalfUp(std::sin(r) * 10000.0L / std::cos(r));
}

// The reverse of AngleWidth, up to its rounding: 1763 reads back as about 9.9985 degrees. A width
// written directly can exceed the angle limit: 20000 reads as about 63.4.
double WidthAngle(int16 width) { return std::atan2(double(width), 10000.0) * 57.29577951308232; }

// Makes an orphan whatever the source was bound to. All sixteen masters are filled by repeating
// the source's, so a copy of a zone item has the same value everywhere.
PyObject* CopyOf(PyTypeObject* type, PyObject* source) {
  HINT_COPY s;
  if (!TakeValues(source, &s)) return nullptr;
  auto own = std::make_unique<HINT_VALUES>();
  WriteMapped(own->values, kMaxHintMasters, s);
  return NewItem(type, std::move(own));
}

PyObject* CreateHint(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewItem(g_hintType, std::make_unique<HINT_VALUES>());
  if (n == 1) {
    // The test is for the exact type, so a Guide is refused although its layout is the same.
    if (!IsHint(Arg(args, 0))) return RaiseScriptError(msg::kHintArg1);
    return CopyOf(g_hintType, Arg(args, 0));
  }
  if (n == 2) {
    SHINT v{};
    if (!IntOf(Arg(args, 0), &v.position) || !IntOf(Arg(args, 1), &v.width)) return nullptr;
    auto own = std::make_unique<HINT_VALUES>();
    // Every master starts with the same position and width.
    for (SHINT& m : own->values) m = v;
    return NewItem(g_hintType, std::move(own));
  }
  return RaiseScriptError(msg::kHintArgCount);
}

PyObject* CreateGuide(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewItem(g_guideType, std::make_unique<HINT_VALUES>());
  SHINT v{0, 0};
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsGuide(a)) return CopyOf(g_guideType, a);
    if (!IsNumber(a)) return RaiseScriptError(msg::kGuideArg1);
    // A lone number is the position, passed through single precision before it is cut to 16 bits;
    // the width stays 0.
    v.position = Truncate16(double(ToSingle(NumberOr0(a))));
  } else if (n == 2) {
    if (!IntOf(Arg(args, 0), &v.position)) return nullptr;
    // A second argument that is not a number gives a slant of 0 without an error, while the
    // position above must convert by int().
    v.width = AngleWidth(NumberOr0(Arg(args, 1)), true);
  } else {
    return RaiseScriptError(msg::kGuideArgCount);
  }
  auto own = std::make_unique<HINT_VALUES>();
  for (SHINT& m : own->values) m = v;
  return NewItem(g_guideType, std::move(own));
}

// ---- Hooks ----

void Dealloc(PyObject* self) {
  // Read first, because the object's memory is gone by the time the type's reference is dropped.
  // The lists and the holder must also be let go before the memory is freed, as both can still
  // point at this item.
  PyTypeObject* type = Py_TYPE(self);
  DetachCachedViews(AsHint(self)->lists, 2);  // a Guide's lists are left empty
  ListItemUnlink(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* Repr(PyObject* self) {
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(self, &v, &k)) return nullptr;
  const bool guide = IsGuideItem(self);
  Py_ssize_t index = -1;
  PyObject* parent = HintGlyph(self, &index);
  // A quiet lookup: if the glyph cannot be found, the text falls back to the orphan form instead
  // of raising.
  GLYPH* glyph = parent ? GlyphOfQuiet(parent) : nullptr;
  char angle[64];
  std::snprintf(angle, sizeof angle, "%.1f", WidthAngle(v->width));
  const std::string second = guide ? angle : std::to_string(v->width);
  std::string text;
  if (glyph) {
    const char* name = glyph->GetName();
    text = FillFields(guide ? msg::kGuideReprParent : msg::kHintReprParent,
                      {HintDirection(self) ? "V" : "H", std::to_string(v->position), second, name ? name : ""});
  } else {
    text = FillFields(guide ? msg::kGuideReprOrphan : msg::kHintReprOrphan, {std::to_string(v->position), second});
  }
  return AnsiToScriptString(text.c_str());
}

bool Known(const std::string& n, bool guide) {
  return n == "parent" || n == "position" || n == "width" || n == "positions" || n == "widths" ||
         (guide && n == "angle");
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  const bool guide = IsGuideItem(self);
  // Other names go to the method lookup before the values are sought, so methods can still be
  // fetched from an item whose element is gone. The attributes, parent included, raise in that
  // case.
  if (!Known(n, guide)) return ReadMethodOrFail(self, name);
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(self, &v, &k)) return nullptr;
  if (n == "parent") {
    Py_ssize_t index = -1;
    PyObject* glyph = HintGlyph(self, &index);
    if (!glyph) Py_RETURN_NONE;
    Py_INCREF(glyph);
    return glyph;
  }
  if (n == "position") return PyLong_FromLong(v->position);
  // A guide's width reads as a float and a hint's as an integer, though both are stored as int16.
  if (n == "width") return guide ? PyFloat_FromDouble(v->width) : PyLong_FromLong(v->width);
  if (n == "angle") return PyFloat_FromDouble(WidthAngle(v->width));
  return RunList(self, n == "widths" ? 1 : 0);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  const bool guide = IsGuideItem(self);
  // Tested before the deletion check, so deleting one of these names reports it as read-only.
  if (n == "parent" || n == "positions" || n == "widths")
    return RaiseScriptErrorStatus(FormatText(guide ? msg::kGuideReadOnly : msg::kHintReadOnly, n.c_str()).c_str());
  if (!Known(n, guide))
    return RaiseScriptErrorStatus(FormatText(guide ? msg::kGuideNoAttribute : msg::kHintNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  int16 stored = 0;
  if (n == "angle") {
    // Anything that is not a number writes a slant of 0. The angle is kept in the width field, so
    // it replaces the width.
    stored = AngleWidth(NumberOr0(value), false);
  } else {
    if (!IsScriptInt(value)) return RaiseConversionErrorStatus();
    const unsigned long long bits = PyLong_AsUnsignedLongLongMask(value);
    if (PyErr_Occurred()) return -1;
    stored = Low16(bits);
  }
  // Looked up after the value has been converted, so a refused value changes nothing.
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(self, &v, &k)) return -1;
  // One assignment sets all masters alike; the positions and widths lists reach a single master.
  for (int m = 0; m < k; m++) (n == "position" ? v[m].position : v[m].width) = stored;
  return 0;
}

// ---- Transformations ----

double Mapped(double value, const double m[6], bool vertical) {
  // A vertical item lies at an x position and uses m[0] and m[4]; a horizontal one lies at a y
  // position and uses m[3] and m[5]. The cross terms m[1] and m[2] have no effect, so a rotation
  // does not turn an item.
  return vertical ? value * m[0] + m[4] : value * m[3] + m[5];
}

// One master's value through the matrix; a hint's width follows its
// second edge, a guide keeps its slant.
void TransformValue(SHINT* v, const double m[6], bool vertical, bool guide) {
  // Both edges are mapped and the width is their difference, so the offset does not enter it. With
  // scale 2 and offset 10, position 100 and width 20 give edges 210 and 250, so width 40. With
  // scale -1 and no offset they give -100 and -120, so width -20.
  const int16 p = Truncate16(Mapped(v->position, m, vertical));
  if (!guide) {
    const int16 e = Truncate16(Mapped(double(v->position) + double(v->width), m, vertical));
    v->width = int16(uint16_t(uint32_t(int32_t(e) - int32_t(p))));
  }
  // Stored last, because the second edge is worked out from the old position.
  v->position = p;
}

PyObject* Transform(PyObject* self, PyObject* args) {
  const bool guide = IsGuideItem(self);
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kHintTransformCount);
  if (!IsMatrix(Arg(args, 0))) {
    if (n == 1) return RaiseScriptError(guide ? msg::kGuideTransformMatrix1 : msg::kHintTransformMatrix1);
    return RaiseScriptError(guide ? msg::kGuideTransformMatrix2 : msg::kHintTransformMatrix2);
  }
  // The item's own direction is the default. Orphans and zone items report 0, so they are treated
  // as horizontal unless the call names a direction.
  long direction = HintDirection(self);
  if (n == 2 && !IntArgument(Arg(args, 1), &direction)) return nullptr;
  // Fetched after the arguments are converted, so nothing a conversion does can leave the pointer
  // stale.
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(self, &v, &k)) return nullptr;
  for (int m = 0; m < k; m++) TransformValue(&v[m], MatrixValues(Arg(args, 0)), direction != 0, guide);
  Py_RETURN_NONE;
}

PyObject* TransformLayer(PyObject* self, PyObject* args) {
  const bool guide = IsGuideItem(self);
  const Py_ssize_t n = ArgCount(args);
  if (n != 2 && n != 3) return RaiseScriptError(msg::kHintTransformLayerCount);
  if (!IsMatrix(Arg(args, 0))) {
    if (n == 2) return RaiseScriptError(guide ? msg::kGuideLayerMatrix1 : msg::kHintLayerMatrix1);
    return RaiseScriptError(guide ? msg::kGuideLayerMatrix2 : msg::kHintLayerMatrix2);
  }
  long direction = HintDirection(self);
  long layer = 0;
  // With three arguments the direction is in the middle; the layer is the last argument in both
  // forms.
  if (n == 3 && !IntArgument(Arg(args, 1), &direction)) return nullptr;
  if (!IntArgument(Arg(args, n - 1), &layer)) return nullptr;
  SHINT* v = nullptr;
  int k = 0;
  if (!HintValues(self, &v, &k)) return nullptr;
  // Layer -1 means all masters. Otherwise the limit is the item's own count: 16 for an orphan, 1
  // for a zone item, else the glyph list's.
  if (layer != -1 && (layer < 0 || layer >= k))
    return RaiseScriptError(guide ? msg::kGuideLayerRange : msg::kHintLayerRange);
  const double* matrix = MatrixValues(Arg(args, 0));
  for (int m = 0; m < k; m++)
    if (layer == -1 || m == layer) TransformValue(&v[m], matrix, direction != 0, guide);
  Py_RETURN_NONE;
}

// The names dir() reports. They must agree with Known, and the lengths passed in HintDir and
// GuideDir are written by hand.
const char* const kHintNames[] = {"parent", "position", "width", "positions", "widths"};
const char* const kGuideNames[] = {"parent", "position", "width", "angle", "positions", "widths"};

PyObject* HintDir(PyObject* self, PyObject*) { return DirWithAttributes(self, kHintNames, 5); }
PyObject* GuideDir(PyObject* self, PyObject*) { return DirWithAttributes(self, kGuideNames, 6); }

PyMethodDef kHintMethods[] = {
    {"ToLink", HintToLink, METH_VARARGS, ""},
    {"Transform", Transform, METH_VARARGS, ""},
    {"TransformLayer", TransformLayer, METH_VARARGS, ""},
    {"__dir__", HintDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Guides have no ToLink; the two transformations are shared and tell the kinds apart by type.
PyMethodDef kGuideMethods[] = {
    {"Transform", Transform, METH_VARARGS, ""},
    {"TransformLayer", TransformLayer, METH_VARARGS, ""},
    {"__dir__", GuideDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kHintSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kHintDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kHintMethods},
    {0, nullptr},
};
PyType_Slot kGuideSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kGuideDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kGuideMethods},
    {0, nullptr},
};
// The flags do not allow subclassing, so comparing the exact type is enough to recognise a Hint or
// a Guide.
PyType_Spec kHintSpec = {"KV.Hint", sizeof(KV_Hint), 0, Py_TPFLAGS_DEFAULT, kHintSlots};
PyType_Spec kGuideSpec = {"KV.Guide", sizeof(KV_Guide), 0, Py_TPFLAGS_DEFAULT, kGuideSlots};

}  // namespace

bool SetupHintType() {
  g_hintType = RegisterScriptType("Hint", &kHintSpec);
  if (!g_hintType) return false;
  AddModuleFunction("Hint", CreateHint, METH_VARARGS, msg::kHintFunctionDoc);
  return true;
}

bool SetupGuideType() {
  g_guideType = RegisterScriptType("Guide", &kGuideSpec);
  if (!g_guideType) return false;
  AddModuleFunction("Guide", CreateGuide, METH_VARARGS, msg::kGuideFunctionDoc);
  return true;
}

bool SetupHintArrayType() { return HINT_ARRAY::Setup(); }
bool SetupGuideArrayType() { return GUIDE_ARRAY::Setup(); }

bool IsHint(PyObject* o) { return o && g_hintType && Py_TYPE(o) == g_hintType; }
bool IsGuide(PyObject* o) { return o && g_guideType && Py_TYPE(o) == g_guideType; }

// Decides among the three places where values can live, testing the binding anew each time. The
// masters result bounds every loop over the values, so callers must not assume sixteen.
bool HintValues(PyObject* item, SHINT** values, int* masters) {
  KV_LISTITEM& w = AsHint(item)->item;
  if (!w.base.attached) {
    auto* own = static_cast<HINT_VALUES*>(w.base.owned);
    if (!own) {
      RaiseRecordGone();
      return false;
    }
    *values = own->values;
    *masters = kMaxHintMasters;
    return true;
  }
  KV_VIEW* v = IsArrayView(w.base.holder) ? AsView(w.base.holder) : nullptr;
  // A detached view, or an index below 0, means the element can no longer be found.
  if (!v || v->detached || w.index < 0) {
    RaiseRecordGone();
    return false;
  }
  if (IsZoneView(v)) {
    std::vector<SHINT>* zones = ZoneList(v);
    if (!zones) return false;
    // The owner may have shortened its list since the item was bound.
    if (size_t(w.index) >= zones->size()) {
      RaiseRecordGone();
      return false;
    }
    *values = &(*zones)[size_t(w.index)];
    *masters = 1;
    return true;
  }
  // Reached without creating a container, so a list that is not there counts as a lost element.
  // Rows lie end to end: with 4 masters, index 2 covers items 8 to 11.
  EXARRAY<SHINT>* list = nullptr;
  if (!ReachList(v->parent, IsGuideItem(item), w.extra, false, &list)) return false;
  if (!list || w.index >= list->count) {
    RaiseRecordGone();
    return false;
  }
  *values = list->items + size_t(w.index) * list->width;
  *masters = std::min<int>(list->width, kMaxHintMasters);
  return true;
}

KV_VIEW* HintView(PyObject* item) {
  KV_LISTITEM& w = AsHint(item)->item;
  return w.base.attached && IsArrayView(w.base.holder) ? AsView(w.base.holder) : nullptr;
}

int HintDirection(PyObject* item) {
  KV_VIEW* v = HintView(item);
  // The item's extra field means a direction only in a glyph's view; in a zone view it selects the
  // owner's list and must not be read as one.
  return v && !IsZoneView(v) && AsHint(item)->item.extra ? 1 : 0;
}

PyObject* HintGlyph(PyObject* item, Py_ssize_t* index) {
  KV_VIEW* v = HintView(item);
  *index = -1;
  // *index is already -1 here, so a null result comes with no usable index. No exception is set,
  // as having no parent is a normal state.
  if (!v || IsZoneView(v) || !IsGlyph(v->parent)) return nullptr;
  *index = AsHint(item)->item.index;
  return v->parent;
}

PyObject* NewOrphanHint(const SHINT* values, int masters) {
  HINT_COPY s;
  // At least one master is read, so values must point to one valid entry even if masters is 0.
  s.masters = std::clamp(masters, 1, kMaxHintMasters);
  std::copy(values, values + s.masters, s.values);
  auto own = std::make_unique<HINT_VALUES>();
  WriteMapped(own->values, kMaxHintMasters, s);
  return NewItem(g_hintType, std::move(own));
}

PyObject* GlyphHintsView(PyObject* glyph, int direction) {
  if (!GlyphOf(glyph)) return nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  // Reading the attribute makes the container.
  EXARRAY<SHINT>* list = nullptr;
  if (!ReachList(glyph, false, direction, true, &list)) return nullptr;
  // Each direction has its own slot in the glyph wrapper, where the view is kept between reads.
  return HINT_ARRAY::Get(glyph, direction ? 1 : 0, &g->slots[direction ? kGlyphSlotVHints : kGlyphSlotHHints]);
}

PyObject* GlyphGuidesView(PyObject* glyph, int direction) {
  if (!GlyphOf(glyph)) return nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  EXARRAY<SHINT>* list = nullptr;
  // For a font's work glyph this reaches the font's guides, although the view is kept on the glyph
  // wrapper.
  if (!ReachList(glyph, true, direction, true, &list)) return nullptr;
  return GUIDE_ARRAY::Get(glyph, direction ? 1 : 0, &g->slots[direction ? kGlyphSlotVGuides : kGlyphSlotHGuides]);
}

PyObject* NewZoneHintView(PyObject* owner, const HINT_ZONE_LIST* zones, int32_t which) {
  if (!zones) return RaiseRecordGone();
  // The null slot means nothing is cached. The const is cast away just to fit the view's pointer;
  // ZoneList restores it before use.
  return HINT_ARRAY::Get(owner, which, nullptr, const_cast<HINT_ZONE_LIST*>(zones));
}
