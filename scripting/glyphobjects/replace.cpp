/*
 * Lets scripts read, build and edit the records that tell which hint or node a hint replacement
 * refers to. A record is a kind and an index, reached through ReplaceOf whether the item is bound
 * to a glyph or owns its record. Create and the "object" setter turn a Hint or Node into such a
 * pair with HintPlace and NodePlace, and Object goes the other way, back to a live Hint or Node of
 * the parent glyph. REPLACE_LIST plugs the same record type into the shared list templates, which
 * supply the table's view. SetupReplaceType must run before items are made.
 */
#include "scripting/glyphobjects/replace.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/glyphobjects/node.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_replaceType = nullptr;

// The policy through which the shared list templates reach a glyph's replacement records: their
// item type, where the list lies, and how a record is stored.
struct REPLACE_LIST {
  static constexpr const char* kTypeName = "VExReplaceArray";
  using Record = REPLACERECORD;
  // Read on each call, because the type is null until SetupReplaceType has run.
  static PyTypeObject* ItemType() { return g_replaceType; }
  // Has three outcomes: false when the glyph is gone, true with a null list when the glyph has no
  // hints container, and true with the list. The container is made only on request, so looking at
  // an empty table doesn't change the glyph.
  static bool Reach(PyObject* parent, bool make, int32_t, EXARRAY<Record>** out) {
    GLYPH* g = GlyphOf(parent);
    if (!g) return false;
    if (!g->hints && make) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    *out = g->hints ? &g->hints->replace : nullptr;
    return true;
  }
  static void AssignInto(Record& target, const Record& source, PyObject*, PyObject*) { target = source; }
  static void Removed(PyObject*, int32_t) {}
};

using REPLACE_ITEMS = EXARRAY_ITEMS<REPLACE_LIST>;
using REPLACE_ARRAY = KV_VExPArray<REPLACE_ITEMS>;

// Callers treat null as an error already set and return at once.
REPLACERECORD* ReplaceOf(PyObject* item) { return REPLACE_ITEMS::RecordOf(item); }

PyObject* NewOrphanReplace(int16 kind, int32 value) {
  auto r = std::make_unique<REPLACERECORD>();
  r->kind = kind;
  r->value = value;
  return NewOrphanListItem(g_replaceType, std::move(r));
}

// Takes the wide type so that a value is judged before it is narrowed to 16 bits; 65537 would
// otherwise turn into 1 and pass.
bool ValidKind(long long kind) {
  return kind == REPLACERECORD::kHorizontal || kind == REPLACERECORD::kVertical || kind == REPLACERECORD::kNewSet;
}

// A bound Node's glyph and index there; the errors of a Node that is an
// orphan or lies outside its glyph. False with the error set.
bool NodePlace(PyObject* node, const char* orphanText, int32_t* index) {
  KV_Node* n = reinterpret_cast<KV_Node*>(node);
  // The holder must be a Glyph as well as present, since GlyphOf is applied to it next.
  if (!n->base.attached || !n->base.holder || !IsGlyph(n->base.holder)) {
    RaiseScriptError(orphanText);
    return false;
  }
  GLYPH* g = GlyphOf(n->base.holder);
  if (!g) return false;
  // The index is held against the glyph's present node count, as the outline may have changed
  // since the Node was obtained.
  if (n->nodeIndex < 0 || n->nodeIndex >= g->count) {
    RaiseScriptError(msg::kReplaceNodeForeign);
    return false;
  }
  *index = n->nodeIndex;
  return true;
}

// A Hint bound to a glyph's hint list: its record (type by direction,
// index); the orphan's error otherwise. False with the error set.
bool HintPlace(PyObject* hint, const char* orphanText, REPLACERECORD* out) {
  Py_ssize_t index = -1;
  // The index starts at -1, so a Hint that has a glyph but no place in its list is refused as
  // well.
  if (!HintGlyph(hint, &index) || index < 0) {
    RaiseScriptError(orphanText);
    return false;
  }
  out->kind = HintDirection(hint) == 0 ? REPLACERECORD::kHorizontal : REPLACERECORD::kVertical;
  // Just the direction and the position are kept; the record has no tie to the Hint or to its
  // glyph.
  out->value = int32(index);
  return true;
}

// Whatever the form, the result is an orphan that owns its record. A copy of a bound Replace is
// therefore independent of the glyph it came from.
PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  // Left unset by the Part; a record that names the first horizontal hint.
  if (n == 0) return NewOrphanReplace(REPLACERECORD::kHorizontal, 0);
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsReplace(a)) {
      REPLACERECORD* source = ReplaceOf(a);
      return source ? NewOrphanReplace(source->kind, source->value) : nullptr;
    }
    if (IsHint(a)) {
      REPLACERECORD r{};
      if (!HintPlace(a, msg::kReplaceHintOrphan, &r)) return nullptr;
      return NewOrphanReplace(r.kind, r.value);
    }
    if (IsNode(a)) {
      int32_t index = 0;
      if (!NodePlace(a, msg::kReplaceNodeOrphan, &index)) return nullptr;
      return NewOrphanReplace(REPLACERECORD::kNewSet, index);
    }
    return RaiseScriptError(msg::kReplaceArg1);
  }
  if (n == 2) {
    int32_t kind = 0, index = 0;
    if (!ScriptIntArgument(Arg(args, 0), &kind) || !ScriptIntArgument(Arg(args, 1), &index)) return nullptr;
    // Checked in order, so a bad type is reported before a negative index. No upper limit is
    // tested, because an orphan has no glyph to measure against.
    if (!ValidKind(kind)) return RaiseScriptError(msg::kReplaceBadType);
    if (index < 0) return RaiseScriptError(msg::kReplaceNegative);
    return NewOrphanReplace(int16(kind), index);
  }
  return RaiseScriptError(msg::kReplaceArgCount);
}

PyObject* Repr(PyObject* self) {
  REPLACERECORD* r = ReplaceOf(self);
  if (!r) return nullptr;
  const char* kind = r->kind == REPLACERECORD::kHorizontal ? msg::kReplaceKindH
                     : r->kind == REPLACERECORD::kVertical ? msg::kReplaceKindV
                     : r->kind == REPLACERECORD::kNewSet   ? msg::kReplaceKindPoint
                                                           : msg::kReplaceKindUnknown;
  std::string text = FillFields(msg::kReplaceRepr, {kind, std::to_string(r->value)});
  // A glyph that can't be reached isn't an error here; the text then ends as it does for an
  // orphan.
  GLYPH* glyph = ListItemBound(self) ? GlyphOfQuiet(AsListItem(self)->parent) : nullptr;
  // Null and the empty text are kept apart: null stands for no glyph, the empty text for a glyph
  // without a name.
  text += ReprEnding(glyph ? (glyph->GetName() ? glyph->GetName() : "") : nullptr, '"');
  return AnsiToScriptString(text.c_str());
}

// The Hint or Node the record designates, bound to the parent glyph. An
// index past the hint list or the outline designates nothing: IndexError,
// and the glyph is left as it is.
PyObject* Object(PyObject* self, const REPLACERECORD* r) {
  if (!ListItemBound(self)) return RaiseScriptError(msg::kReplaceObjectOrphan);
  PyObject* glyphObject = AsListItem(self)->parent;
  GLYPH* g = GlyphOf(glyphObject);
  if (!g) return nullptr;
  if (r->kind == REPLACERECORD::kHorizontal || r->kind == REPLACERECORD::kVertical) {
    // The two hint kinds double as the direction number for Hints, where 1 is horizontal.
    // GlyphHintsView counts directions from 0, hence the dir - 1 below.
    const int dir = r->kind;
    EXARRAY<SHINT>* list = g->hints ? g->hints->Hints(dir) : nullptr;
    if (!list) return RaiseScriptError(dir == 1 ? msg::kReplaceNoHHints : msg::kReplaceNoVHints);
    if (r->value < 0 || r->value >= list->count) {
      PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
      return nullptr;
    }
    // The hint list's own item, the one glyph.hhints[i] gives.
    PyRef view(GlyphHintsView(glyphObject, dir - 1));
    return view ? ViewItem(AsView(view.get()), r->value) : nullptr;
  }
  if (r->kind == REPLACERECORD::kNewSet) {
    // The model keeps a flag in the sign of a replacement point's node.
    const long node = std::labs(long(r->value));
    if (node >= g->count) {
      PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
      return nullptr;
    }
    return NewBoundNode(glyphObject, int32_t(node));
  }
  return RaiseScriptError(msg::kReplaceUnknownType);
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "parent" || n == "type" || n == "index" || n == "object") {
    // Fetched before the name is told apart, so an item whose record is gone fails for all four
    // attributes, "parent" included.
    REPLACERECORD* r = ReplaceOf(self);
    if (!r) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "type") return PyLong_FromLong(r->kind);
    // The raw value, sign and all: a record may read -7 here while "object" gives node 7.
    if (n == "index") return PyLong_FromLong(r->value);
    return Object(self, r);
  }
  return ReadMethodOrFail(self, name);
}

int SetObject(REPLACERECORD* r, PyObject* value) {
  if (value && IsHint(value)) {
    // Filled on the side and copied over only on success, so a refused Hint leaves the record as
    // it was.
    REPLACERECORD place{};
    if (!HintPlace(value, msg::kReplaceAssignHintOrphan, &place)) return -1;
    *r = place;
    return 0;
  }
  if (value && IsNode(value)) {
    int32_t index = 0;
    if (!NodePlace(value, msg::kReplaceAssignNodeOrphan, &index)) return -1;
    r->kind = REPLACERECORD::kNewSet;
    r->value = index;
    return 0;
  }
  // Also reached for del, where value is null.
  return RaiseScriptErrorStatus(msg::kReplaceObjectType);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  // Refused before the record is looked up, so the message is the same for a bound item and an
  // orphan.
  if (n == "parent") return RaiseScriptErrorStatus(msg::kReplaceReadOnlyParent);
  if (n != "type" && n != "index" && n != "object")
    return RaiseScriptErrorStatus(FormatText(msg::kReplaceNoAttribute, n.c_str()).c_str());
  REPLACERECORD* r = ReplaceOf(self);
  if (!r) return -1;
  if (n == "object") return SetObject(r, value);
  if (!value || !IsScriptInt(value)) return RaiseConversionErrorStatus();
  int overflow = 0;
  // With a number too large for 64 bits this returns -1 and reports the direction in overflow, so
  // v means something only when overflow is 0.
  const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (PyErr_Occurred()) return -1;
  if (n == "type") {
    if (overflow || !ValidKind(v)) return RaiseScriptErrorStatus(msg::kReplaceBadType);
    r->kind = int16(v);
    return 0;
  }
  // A huge negative such as -2**70 has overflow -1 and gets the same message as -1. The sign flag
  // some records carry can thus be read but not assigned.
  if (overflow < 0 || (!overflow && v < 0)) return RaiseScriptErrorStatus(msg::kReplaceNegative);
  // Catches both 2**70, which overflowed above, and 2147483648, which fits 64 bits but not the
  // record's 32.
  if (overflow || v > INT32_MAX) {
    PyErr_SetString(PyExc_OverflowError, "The index does not fit 32 bits");
    return -1;
  }
  r->value = int32(v);
  return 0;
}

PyObject* Dir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"parent", "type", "index", "object"};
  // The count must match kNames.
  return DirWithAttributes(self, kNames, 4);
}

PyMethodDef kMethods[] = {
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kReplaceDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};
PyType_Spec kSpec = {"KV.Replace", sizeof(KV_Replace), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupReplaceType() {
  g_replaceType = RegisterScriptType("Replace", &kSpec);
  if (!g_replaceType) return false;
  AddModuleFunction("Replace", Create, METH_VARARGS, msg::kReplaceFunctionDoc);
  return true;
}

bool SetupReplaceArrayType() { return REPLACE_ARRAY::Setup(); }

bool IsReplace(PyObject* o) { return o && g_replaceType && Py_TYPE(o) == g_replaceType; }

PyObject* GlyphReplaceView(PyObject* glyph) {
  EXARRAY<REPLACERECORD>* list = nullptr;
  // Called for its check that the glyph is still there. The list it finds isn't used, and with
  // make false no hints container appears just because the attribute was read.
  if (!REPLACE_LIST::Reach(glyph, false, 0, &list)) return nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  return REPLACE_ARRAY::Get(glyph, 0, &g->slots[kGlyphSlotReplaceTable]);
}
