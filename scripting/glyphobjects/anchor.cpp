/*
 * Lets scripts create, read, edit and transform glyph anchors, singly or through the glyph's
 * anchors view. ANCHOR_LIST tells the shared list code how to reach and copy the records, and that
 * code supplies both the array type and the lookup behind AnchorOf. The methods of an Anchor first
 * resolve its record through AnchorOf and then work on it directly, so edits to a bound anchor
 * land in the glyph. Creation from a script always gives an orphan with its own record.
 */
#include "scripting/glyphobjects/anchor.h"

#include <cstring>
#include <memory>
#include <string>

#include "model/glyph.h"
#include "model/guides.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/matrix.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_anchorType = nullptr;

// A glyph without an anchor collection has no anchors; one is made for the
// first anchor put in.
struct ANCHOR_LIST {
  static constexpr const char* kTypeName = "VExAnchorArray";
  using Record = OTANCHOR;
  using Element = OTANCHOR;
  // Asked for at the time of use, since the pointer stays null until SetupAnchorType has run.
  static PyTypeObject* ItemType() { return g_anchorType; }
  // There are three outcomes: false when the glyph can't be reached, true with a null list when it
  // has no anchors, and true with the list. Callers must test the list as well as the answer.
  static bool Reach(PyObject* parent, bool make, std::vector<Element>** out) {
    GLYPH* g = GlyphOf(parent);
    if (!g) return false;
    // The collection is made only on request, so merely reading the anchors leaves the glyph
    // unchanged.
    if (!g->anchors && make) g->anchors = std::make_unique<ANCHORDATA>();
    *out = g->anchors ? &g->anchors->anchors : nullptr;
    return true;
  }
  // Both coordinates with their per-master values, the name, mark and data.
  static std::unique_ptr<Record> Copy(const Record& r) { return std::make_unique<Record>(r); }
  static void AssignInto(Record& target, const Record& source) { target = source; }
  static void Removed(std::vector<Element>&) {}
};

using ANCHOR_ITEMS = VECTOR_ITEMS<ANCHOR_LIST>;

// A bound record lives in a std::vector, whose elements move when it grows. The pointer is
// therefore fetched in each method and never stored.
OTANCHOR* AnchorOf(PyObject* item) { return ANCHOR_ITEMS::RecordOf(item); }

using ANCHOR_ARRAY = KV_VExPArray<ANCHOR_ITEMS>;

PyObject* NewOrphanAnchor(std::unique_ptr<OTANCHOR> record) {
  return NewOrphanListItem(g_anchorType, std::move(record));
}

// The name from a str: its first 63 characters (code page 1252); the type
// error for anything else. False with the error set, nothing changed.
bool SetName(OTANCHOR* a, PyObject* value) {
  std::string text;
  if (!value || !IsScriptString(value) || !ScriptStringToAnsi(value, &text)) {
    RaiseConversionError();
    return false;
  }
  // The name is read back up to its first zero, so anything after an embedded zero is dropped
  // here, before the length is cut.
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  // One byte is kept back for the closing zero.
  if (text.size() > sizeof a->name - 1) text.resize(sizeof a->name - 1);
  // Clearing the whole field first supplies that zero and removes the old tail: "top" written over
  // "bottom" leaves no "om" behind.
  std::memset(a->name, 0, sizeof a->name);
  std::memcpy(a->name, text.data(), text.size());
  return true;
}

// int() of a creation argument in its low 16 bits.
bool Int16Of(PyObject* value, int16* out) {
  // Accepts what int() accepts, so 12.7 gives 12 and the string "12" works too. Wrapping to 16
  // bits turns 40000 into -25536.
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  *out = int16(uint16(PyLong_AsUnsignedLongLongMask(i.get())));
  // The mask call has no return value reserved for failure, so the error indicator has to be
  // asked.
  return !PyErr_Occurred();
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) {
    auto a = std::make_unique<OTANCHOR>();
    ANCHORDATA::InitAnchor(a.get());
    return NewOrphanAnchor(std::move(a));
  }
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (!IsAnchor(a)) return RaiseScriptError(msg::kAnchorArg1);
    OTANCHOR* source = AnchorOf(a);
    // The record is copied whole, so the new orphan shares nothing with the anchor it came from,
    // bound or not.
    return source ? NewOrphanAnchor(std::make_unique<OTANCHOR>(*source)) : nullptr;
  }
  if (n == 3) {
    auto a = std::make_unique<OTANCHOR>();
    ANCHORDATA::InitAnchor(a.get());
    // The script passes name, x, y, but the coordinates are converted first. With several bad
    // arguments the error is that of x, then y, then the name. On failure the half-filled record
    // is freed with its unique_ptr.
    if (!Int16Of(Arg(args, 1), &a->x.value) || !Int16Of(Arg(args, 2), &a->y.value)) return nullptr;
    if (!SetName(a.get(), Arg(args, 0))) return nullptr;
    return NewOrphanAnchor(std::move(a));
  }
  return RaiseScriptError(msg::kAnchorArgCount);
}

PyObject* Repr(PyObject* self) {
  OTANCHOR* a = AnchorOf(self);
  if (!a) return nullptr;
  // The name's length is bounded by the field, so the read can't run past it even without a
  // closing zero.
  std::string text = FillFields(msg::kAnchorRepr,
                                {std::string(a->name, strnlen(a->name, sizeof a->name)),
                                 std::to_string(a->x.value), std::to_string(a->y.value)});
  KV_LISTITEM* w = AsListItem(self);
  GLYPH* glyph = w->base.attached && w->parent ? GlyphOfQuiet(w->parent) : nullptr;
  if (glyph) {
    text += ReprEnding(glyph->GetName() ? glyph->GetName() : "", '"');
  } else {
    text += ", orphan";  // the orphan form has no closing bracket
  }
  return AnsiToScriptString(text.c_str());
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  // These names need the record, so even "parent" fails once it can't be resolved. Method names
  // skip the lookup and stay readable.
  if (n == "parent" || n == "name" || n == "x" || n == "y" || n == "p" || n == "point" || n == "mark" ||
      n == "data") {
    OTANCHOR* a = AnchorOf(self);
    if (!a) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "name") return AnsiToScriptString(a->name, strnlen(a->name, sizeof a->name));
    if (n == "x") return PyLong_FromLong(a->x.value);
    if (n == "y") return PyLong_FromLong(a->y.value);
    if (n == "mark") return PyLong_FromLong(a->mark);
    if (n == "data") return PyLong_FromLong(a->data);
    // Reached for "p" and "point". The Point gets plain numbers, so changing it doesn't move the
    // anchor; it has to be assigned back.
    return NewPointOfKind(POINT_INT, a->x.value, a->y.value);  // a new Point on every read
  }
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kAnchorReadOnlyParent);
  // The name is checked before the record is resolved, so an unknown attribute gets its own
  // message even on an anchor whose glyph is gone.
  const bool known = n == "name" || n == "x" || n == "y" || n == "p" || n == "point" || n == "mark" || n == "data";
  if (!known) return RaiseScriptErrorStatus(FormatText(msg::kAnchorNoAttribute, n.c_str()).c_str());
  OTANCHOR* a = AnchorOf(self);
  if (!a) return -1;
  if (n == "name") return SetName(a, value) ? 0 : -1;
  if (n == "p" || n == "point") {
    // A null value means del, which is refused here with the same message as a wrong type.
    if (!value || !IsPoint(value)) return RaiseScriptErrorStatus(msg::kAnchorPoint);
    int32_t x = 0, y = 0;
    if (!PointGetInt(value, &x, &y)) return -1;
    // Keeps the low 16 bits: an x of 70000 is stored as 4464.
    a->x.value = int16(uint16(uint32_t(x)));
    a->y.value = int16(uint16(uint32_t(y)));
    return 0;
  }
  if (!value || !IsScriptInt(value)) return RaiseConversionErrorStatus();
  // Each field takes as many low bits as it holds: 40000 gives -25536 in x, -1 gives 65535 in
  // mark, and data keeps 32 bits with sign.
  const unsigned long long bits = PyLong_AsUnsignedLongLongMask(value);
  if (PyErr_Occurred()) return -1;
  if (n == "x") a->x.value = int16(uint16(bits));
  if (n == "y") a->y.value = int16(uint16(bits));
  if (n == "mark") a->mark = uint16(bits);
  if (n == "data") a->data = int32(uint32(bits));
  return 0;
}

PyObject* Transform(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kAnchorTransformCount);
  if (!IsMatrix(Arg(args, 0))) return RaiseScriptError(msg::kAnchorTransformType);
  OTANCHOR* a = AnchorOf(self);
  if (!a) return nullptr;
  // Works on a copy of the pair, since the new x and y each may depend on both old values; the
  // record is written once both are known.
  SPOINT p(a->x.value, a->y.value);
  TransformPair(&p, MatrixValues(Arg(args, 0)));
  a->x.value = p.x;
  a->y.value = p.y;
  Py_RETURN_NONE;
}

PyObject* Dir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"parent", "name", "x", "y", "p", "point", "mark", "data"};
  // The count is given by hand and must match the array, here and in the other Dir functions.
  return DirWithAttributes(self, kNames, 8);
}

PyMethodDef kMethods[] = {
    {"Transform", Transform, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kAnchorDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};
PyType_Spec kSpec = {"KV.Anchor", sizeof(KV_Anchor), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupAnchorType() {
  g_anchorType = RegisterScriptType("Anchor", &kSpec);
  if (!g_anchorType) return false;
  AddModuleFunction("Anchor", Create, METH_VARARGS, msg::kAnchorFunctionDoc);
  return true;
}

bool SetupAnchorArrayType() { return ANCHOR_ARRAY::Setup(); }

bool IsAnchor(PyObject* o) { return o && g_anchorType && Py_TYPE(o) == g_anchorType; }

PyObject* GlyphAnchorsView(PyObject* glyph) {
  // Leaves GlyphOf's error set when the glyph is gone, before the wrapper's slot is touched.
  if (!GlyphOf(glyph)) return nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  // The slot's address is passed so that a view already held by this Glyph wrapper can be found
  // and reused.
  return ANCHOR_ARRAY::Get(glyph, 0, &g->slots[kGlyphSlotAnchors]);
}

PyObject* GlyphAnchorItem(PyObject* glyph, Py_ssize_t index) {
  PyRef view(GlyphAnchorsView(glyph));
  if (!view) return nullptr;
  // The index goes on unchecked; range errors are left to the view.
  return ViewItem(AsView(view.get()), index);
}

// The type test comes first, so null or another type answers false and never reaches the list
// code.
bool AnchorRebind(PyObject* anchor, Py_ssize_t index) { return IsAnchor(anchor) && ListItemRebind(anchor, index); }
