/*
 * Gives scripts a Component object over one SEACDATA record, and the view through which a glyph's
 * component list is read and changed. The wrapper keeps no record pointer: attribute access and
 * methods ask ComponentOf for the record and give up when it returns null. A bound Component
 * reaches its glyph and font through the parent wrapper, while an orphan brings its own record and
 * covers all master slots. Create and the copy paths produce orphans, and Paste turns a bound
 * component into outline and takes it out of the list. SetupComponentType has to succeed before a
 * Component can be made or recognised.
 */
#include "scripting/glyphobjects/component.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphlist.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/uni.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Null until SetupComponentType has run; until then IsComponent answers false for every object.
PyTypeObject* g_componentType = nullptr;

KV_Component* AsComponent(PyObject* o) { return reinterpret_cast<KV_Component*>(o); }

// The masters a Component covers: its glyph's, or all 16 slots of an orphan.
int MastersOf(PyObject* item) {
  // The quiet lookup sets no Python error, so this is usable where no failure can be reported. A
  // bound item whose glyph can no longer be found is treated like an orphan and gets kMaxMasters.
  GLYPH* g = ListItemBound(item) ? GlyphOfQuiet(AsListItem(item)->parent) : nullptr;
  return g ? g->masters : kMaxMasters;
}

// Tells EXARRAY_ITEMS how to handle this list: which wrapper type the items have, how to get from
// a glyph to its records, how one record is assigned from another, and what has to follow a
// removal.
struct COMPONENT_LIST {
  static constexpr const char* kTypeName = "VExSeacArray";
  using Record = SEACDATA;
  // A function rather than a constant because the type object exists only once SetupComponentType
  // has filled the global.
  static PyTypeObject* ItemType() { return g_componentType; }
  // Success with a null list is a normal result: the glyph exists but has no components and make
  // was false. False means the glyph is gone, with the error already set by GlyphOf, so callers
  // must test the return value and the pointer separately.
  static bool Reach(PyObject* parent, bool make, int32_t, EXARRAY<Record>** out) {
    GLYPH* g = GlyphOf(parent);
    if (!g) return false;
    if (!g->components && make) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
    *out = g->components.get();
    return true;
  }
  // The base glyph, and master by master the source's values by the copy
  // rule (master k from source master k mod the source's count).
  static void AssignInto(Record& target, const Record& source, PyObject* item, PyObject* parent) {
    target.glyph = source.glyph;
    GLYPH* g = GlyphOfQuiet(parent);
    // When the glyph cannot be found only master 0 is written. Slots from the glyph's master count
    // upwards keep what the target held before.
    const int to = g ? g->masters : 1;
    const int from = MastersOf(item);
    for (int k = 0; k < to && k < kMaxMasters; k++) {
      // With a source of 2 masters and a glyph of 4, slots 0 to 3 receive source values 0, 1, 0,
      // 1. An orphan source counts 16 masters, so k % 16 is k and the slots are copied one to one.
      target.shift[k] = source.shift[k % from];
      target.scale[k] = source.scale[k % from];
    }
  }
  // A glyph without components has no list, as the glyph's own removals
  // leave it.
  static void Removed(PyObject* parent, int32_t) {
    GLYPH* g = GlyphOfQuiet(parent);
    // Resetting destroys the list object, so a list pointer obtained from Reach before the removal
    // must not be used afterwards. The next Reach with make set creates a fresh list.
    if (g && g->components && g->components->count == 0) g->components.reset();
  }
};

using COMPONENT_ITEMS = EXARRAY_ITEMS<COMPONENT_LIST>;
using COMPONENT_ARRAY = KV_VExPArray<COMPONENT_ITEMS>;

// Callers return failure straight away on null without raising anything themselves, so they rely
// on the error being set by then. Ask again after running code that may change the list instead of
// keeping the pointer.
SEACDATA* ComponentOf(PyObject* item) { return COMPONENT_ITEMS::RecordOf(item); }

PyObject* NewOrphanComponent(std::unique_ptr<SEACDATA> record) {
  return NewOrphanListItem(g_componentType, std::move(record));
}

// The VArrays find the shifts (tag 0) or the scales (tag 1) through the
// Component, so they follow it when it becomes an orphan.
void* RunOf(PyObject* owner, intptr_t tag) {
  // The record is resolved at each call, so the address returned is that of the current record and
  // should not be stored.
  SEACDATA* r = ComponentOf(owner);
  if (!r) return nullptr;
  return tag == 0 ? static_cast<void*>(r->shift.Run()) : static_cast<void*>(r->scale.Run());
}

void Dealloc(PyObject* self) {
  KV_Component* c = AsComponent(self);
  // The two cache fields lie inside this wrapper, so they are dealt with while it still exists;
  // ListItemDealloc has to come last. Each field is passed as an array of one slot.
  DetachCachedViews(&c->deltas, 1);
  DetachCachedViews(&c->scales, 1);
  ListItemDealloc(self);
}

// A shift from a Point: its coordinates as integers, each in 16 bits.
bool ShiftOf(PyObject* point, SPOINT* out) {
  int32_t x = 0, y = 0;
  if (!PointGetInt(point, &x, &y)) return false;
  // Keeps the low 16 bits instead of clamping: 40000 becomes -25536, 65536 becomes 0 and -1 stays
  // -1.
  out->x = int16(uint16(uint32_t(x)));
  out->y = int16(uint16(uint32_t(y)));
  return true;
}

bool ScaleOf(PyObject* point, DPOINT* out) {
  double x = 0, y = 0;
  if (!PointGet(point, &x, &y)) return false;
  out->x = x;
  out->y = y;
  return true;
}

// Chooses the form by argument count: nothing gives a default record, one argument is a Component
// to copy or a glyph index, two or three are index, shift and optional scale. The index is stored
// without looking it up, since an orphan belongs to no font.
PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  auto r = std::make_unique<SEACDATA>();
  if (n == 0) return NewOrphanComponent(std::move(r));
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsComponent(a)) {
      SEACDATA* source = ComponentOf(a);
      // The whole record is copied, including slots beyond the source glyph's master count, and
      // the new Component shares nothing with the source's record.
      return source ? NewOrphanComponent(std::make_unique<SEACDATA>(*source)) : nullptr;
    }
    if (!PyNumber_Check(a)) return RaiseScriptError(msg::kComponentArg1);
    int32_t index = 0;
    if (!ScriptIntArgument(a, &index)) return nullptr;
    r->glyph = index;
    return NewOrphanComponent(std::move(r));
  }
  if (n == 2 || n == 3) {
    // Both types are checked before any value is converted, the third argument first, so with two
    // wrong arguments the error speaks of the third.
    if (n == 3 && !IsPoint(Arg(args, 2))) return RaiseScriptError(msg::kComponentArg3);
    if (!IsPoint(Arg(args, 1))) return RaiseScriptError(msg::kComponentArg2);
    SPOINT shift;
    if (!ShiftOf(Arg(args, 1), &shift)) return nullptr;
    // Without a third argument the component is placed at its natural size, 1.0 in both
    // directions.
    DPOINT scale{1.0, 1.0};
    if (n == 3 && !ScaleOf(Arg(args, 2), &scale)) return nullptr;
    int32_t index = 0;
    if (!ScriptIntArgument(Arg(args, 0), &index)) return nullptr;
    r->glyph = index;
    // All slots are filled, not just the first, so the values hold for whatever number of masters
    // the glyph has that the component is later put into.
    for (int k = 0; k < kMaxMasters; k++) {
      r->shift[k] = shift;
      r->scale[k] = scale;
    }
    return NewOrphanComponent(std::move(r));
  }
  return RaiseScriptError(msg::kComponentArgCount);
}

// The largest double prints 309 digits before the point, and with sign, point, six decimals and
// terminator needs 318 bytes, so 512 hold any value. 1.5 gives "1.500000".
std::string Fixed6(double v) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", v);
  return buffer;
}

PyObject* Repr(PyObject* self) {
  SEACDATA* r = ComponentOf(self);
  if (!r) return nullptr;
  // Only the first master's shift and scale are shown, even if the others differ.
  std::string text = FillFields(msg::kComponentRepr,
                                {std::to_string(r->glyph), std::to_string(r->shift[0].x),
                                 std::to_string(r->shift[0].y), Fixed6(r->scale[0].x), Fixed6(r->scale[0].y)});
  GLYPH* glyph = ListItemBound(self) ? GlyphOfQuiet(AsListItem(self)->parent) : nullptr;
  // Null and an empty string mean different things here: null stands for no parent glyph, an empty
  // string for a parent glyph without a name.
  text += ReprEnding(glyph ? (glyph->GetName() ? glyph->GetName() : "") : nullptr, '"');
  return AnsiToScriptString(text.c_str());
}

// The VArray of the shifts or the scales, kept while it lives.
PyObject* Run(PyObject* self, bool scales) {
  KV_Component* c = AsComponent(self);
  PyObject** slot = scales ? &c->scales : &c->deltas;
  // Reading the attribute again while the earlier VArray lives yields that same object, not a
  // second view.
  if (PyObject* view = WrapperFromSlot(slot)) return view;
  PyObject* view = NewVArray();
  if (!view) return nullptr;
  // The tag must match the test in RunOf, 0 for shifts and 1 for scales, because the element type
  // passed here decides how that memory is read. The length is taken when the view is made: the
  // glyph's master count, or 16 for an orphan.
  VArrayBind(view, slot, self, 4, RunOf, scales ? 1 : 0, MastersOf(self), scales ? VA_DPOINT : VA_SPOINT,
             scales ? -1 : 4);
  return view;
}

// The record is fetched before any data attribute is answered, even "parent", so a component that
// can't be found raises for all six names. Other names go to the method lookup, which needs no
// record.
PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "parent" || n == "index" || n == "delta" || n == "scale" || n == "deltas" || n == "scales") {
    SEACDATA* r = ComponentOf(self);
    if (!r) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "index") return PyLong_FromLong(r->glyph);
    if (n == "delta") return NewPoint(r->shift[0].x, r->shift[0].y);
    // The value passes through single precision: a stored 0.1 reads back as about 0.1000000015.
    // The record itself keeps the full double.
    if (n == "scale") return NewPoint(double(float(r->scale[0].x)), double(float(r->scale[0].y)));
    return Run(self, n == "scales");
  }
  return ReadMethodOrFail(self, name);
}

// The font a bound Component's glyph belongs to, or null (no error).
FONT* ParentFont(PyObject* self) {
  if (!ListItemBound(self)) return nullptr;
  PyObject* fw = GlyphFontWrapper(AsListItem(self)->parent);
  return fw ? FontOfQuiet(fw) : nullptr;
}

// The base glyph index a value names: an int, a glyph name or a Uni looked
// up in the parent glyph's font. False with the error set.
bool IndexFrom(PyObject* self, PyObject* value, int32_t* out) {
  // The number -1 stands for "not found" through all branches, so a failed name lookup, a Uni
  // without a glyph and a negative int end in the same error below. The result is not compared
  // with the font's glyph count.
  long long candidate = -1;
  if (PyNumber_Check(value)) {
    if (!IsScriptInt(value)) {
      RaiseConversionError();
      return false;
    }
    int overflow = 0;
    candidate = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (PyErr_Occurred()) return false;
    // An int too large for 64 bits sets overflow without raising, so it has to be tested here.
    // 2147483647 passes, 2147483648 raises OverflowError, and a hugely negative int becomes -1 and
    // is reported as no glyph.
    if (overflow > 0 || candidate > INT32_MAX) {
      PyErr_SetString(PyExc_OverflowError, "The glyph index does not fit 32 bits");
      return false;
    }
    if (overflow < 0) candidate = -1;
  } else {
    FONT* font = ParentFont(self);
    if (!font) {
      RaiseScriptError(msg::kComponentFontUnknown);
      return false;
    }
    if (IsScriptString(value)) {
      std::string text;
      int32 index = -1;
      // A name with an embedded null character is refused because c_str() would end there, and
      // "A", null, "B" would find glyph "A".
      if (ScriptStringToAnsi(value, &text) && text.find('\0') == std::string::npos &&
          font->FindGlyph(text.c_str(), &index, true))
        candidate = index;
    } else if (IsUni(value)) {
      candidate = font->GlyphByUnicode(UniValue(value));
    } else {
      RaiseScriptError(msg::kComponentIndexValue);
      return false;
    }
  }
  if (candidate < 0) {
    RaiseScriptError(msg::kComponentNoGlyph);
    return false;
  }
  *out = int32_t(candidate);
  return true;
}

// The order of the tests decides the message: read-only names first, then unknown names, then
// deletion (a null value), then a missing record, and last the value's type. Deleting "parent"
// therefore reports that it is read-only.
int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kComponentReadOnlyParent);
  if (n == "deltas") return RaiseScriptErrorStatus(msg::kComponentReadOnlyDeltas);
  if (n == "scales") return RaiseScriptErrorStatus(msg::kComponentReadOnlyScales);
  if (n != "index" && n != "delta" && n != "scale")
    return RaiseScriptErrorStatus(FormatText(msg::kComponentNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (!ComponentOf(self)) return -1;
  if (n == "index") {
    int32_t index = 0;
    if (!IndexFrom(self, value, &index)) return -1;
    // Looked up again after the conversion, so the write goes through a current pointer.
    SEACDATA* r = ComponentOf(self);
    if (!r) return -1;
    r->glyph = index;
    return 0;
  }
  const int masters = MastersOf(self);
  if (n == "delta") {
    if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kComponentDeltaType);
    SPOINT shift;
    if (!ShiftOf(value, &shift)) return -1;
    SEACDATA* r = ComponentOf(self);
    if (!r) return -1;
    // One Point sets every master the component covers: slots 0 and 1 in a glyph of 2 masters, all
    // 16 in an orphan. Values for single masters are set through "deltas".
    for (int k = 0; k < masters && k < kMaxMasters; k++) r->shift[k] = shift;
    return 0;
  }
  if (!IsPoint(value)) return RaiseScriptErrorStatus(msg::kComponentScaleType);
  DPOINT scale;
  if (!ScaleOf(value, &scale)) return -1;
  SEACDATA* r = ComponentOf(self);
  if (!r) return -1;
  for (int k = 0; k < masters && k < kMaxMasters; k++) r->scale[k] = scale;
  return 0;
}

// A font passed as argument takes precedence over the component's own, and it is the only way for
// an orphan to be built. The result is an independent orphan Glyph, or None when no glyph could be
// built.
PyObject* Get(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kComponentGetCount);
  SEACDATA* r = ComponentOf(self);
  if (!r) return nullptr;
  FONT* font = nullptr;
  if (n == 1) {
    PyObject* f = Arg(args, 0);
    if (!IsFont(f)) return RaiseScriptError(msg::kComponentGetFontType);
    font = FontOf(f);
    if (!font) return nullptr;
    if (!font->glyphs) return RaiseScriptError(msg::kComponentGetFontNoGlyphs);
  } else {
    if (!ListItemBound(self)) return RaiseScriptError(msg::kComponentGetOrphan);
    PyObject* fw = GlyphFontWrapper(AsListItem(self)->parent);
    if (!fw) return RaiseScriptError(msg::kComponentGetNoFont);
    font = FontOf(fw);
    if (!font) return nullptr;
    if (!font->glyphs) return RaiseScriptError(msg::kComponentGetNoGlyphs);
  }
  std::unique_ptr<GLYPH> built = r->BuildGlyph(font->glyphs.get());
  if (!built) Py_RETURN_NONE;
  return NewOrphanGlyph(std::move(built));
}

// The component's outline goes into the glyph and the component leaves the
// list through its view, so that this wrapper and the cached wrappers of
// the later components follow as a deletion makes them.
PyObject* Paste(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kComponentPasteCount);
  if (!ListItemBound(self)) return RaiseScriptError(msg::kComponentPasteOrphan);
  if (!ComponentOf(self)) return nullptr;
  KV_LISTITEM* w = AsListItem(self);
  PyObject* fw = GlyphFontWrapper(w->parent);
  if (!fw) return RaiseScriptError(msg::kComponentPasteNoFont);
  FONT* font = FontOf(fw);
  if (!font) return nullptr;
  // PyRef gives back one reference when it ends, and the increment below supplies it. The glyph
  // wrapper is thus kept alive even if the removal makes this component an orphan and drops its
  // parent.
  PyRef glyphObject(w->parent);
  Py_INCREF(w->parent);
  GLYPH* g = GlyphOf(glyphObject.get());
  if (!g) return nullptr;
  // Saved now because the removal changes the wrapper's own index while this value is still
  // needed.
  const int32_t index = w->index;
  if (!font->glyphs || !g->components || index >= g->components->count) Py_RETURN_NONE;
  // DecomposeComponent changes the glyph's list itself, so it runs as the removal step inside
  // ViewRemoveBy. Calling it directly would leave the cached wrappers pointing at old positions.
  const bool done = ViewRemoveBy(AsView(w->base.holder), index, [&] {
    g->DecomposeComponent(index, font->glyphs.get());
    return true;
  });
  if (!done) return nullptr;
  Py_RETURN_NONE;
}

PyObject* Dir(PyObject* self, PyObject*) {
  // These are the names GetAttr answers; a new attribute has to be added in both places, and the
  // count below raised.
  static const char* const kNames[] = {"parent", "index", "delta", "scale", "deltas", "scales"};
  return DirWithAttributes(self, kNames, 6);
}

PyMethodDef kMethods[] = {
    {"Get", Get, METH_VARARGS, ""},
    {"Paste", Paste, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kComponentDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};
// Without the base type flag scripts can't subclass Component, which is why IsComponent may
// compare the exact type.
PyType_Spec kSpec = {"KV.Component", sizeof(KV_Component), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupComponentType() {
  // The type is registered before the module function, so Create cannot be called from a script
  // without it.
  g_componentType = RegisterScriptType("Component", &kSpec);
  if (!g_componentType) return false;
  AddModuleFunction("Component", Create, METH_VARARGS, msg::kComponentFunctionDoc);
  return true;
}

bool SetupComponentArrayType() { return COMPONENT_ARRAY::Setup(); }

bool IsComponent(PyObject* o) { return o && g_componentType && Py_TYPE(o) == g_componentType; }

PyObject* GlyphComponentsView(PyObject* glyph) {
  EXARRAY<SEACDATA>* list = nullptr;
  // Called only to raise the error when the glyph is gone. The list it reports is ignored and may
  // be null, as a glyph without components still gets a view.
  if (!COMPONENT_LIST::Reach(glyph, false, 0, &list)) return nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  return COMPONENT_ARRAY::Get(glyph, 0, &g->slots[kGlyphSlotComponents]);
}
