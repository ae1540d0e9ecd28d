#include "scripting/glyphobjects/link.h"

#include <memory>
#include <string>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_linkType = nullptr;

std::unique_ptr<EXARRAY<HLINK>>& LinkSlot(GLYPHHINTS* hints, int32_t direction) {
  return direction == 0 ? hints->hLinks : hints->vLinks;
}

// A glyph without a hints container or links of a direction has none; both
// are made for the first link put in.
struct LINK_LIST {
  static constexpr const char* kTypeName = "VExLinkArray";
  using Record = HLINK;
  static PyTypeObject* ItemType() { return g_linkType; }
  static bool Reach(PyObject* parent, bool make, int32_t extra, EXARRAY<Record>** out) {
    GLYPH* g = GlyphOf(parent);
    if (!g) return false;
    *out = nullptr;
    if (!g->hints) {
      if (!make) return true;
      g->hints = std::make_unique<GLYPHHINTS>(g->masters);
    }
    std::unique_ptr<EXARRAY<HLINK>>& slot = LinkSlot(g->hints.get(), extra);
    if (!slot && make) slot = std::make_unique<EXARRAY<HLINK>>(1);
    *out = slot.get();
    return true;
  }
  static void AssignInto(Record& target, const Record& source, PyObject*, PyObject*) { target = source; }
  // A direction without links has no list, as the glyph's own removals
  // leave it.
  static void Removed(PyObject* parent, int32_t extra) {
    GLYPH* g = GlyphOfQuiet(parent);
    if (!g || !g->hints) return;
    std::unique_ptr<EXARRAY<HLINK>>& slot = LinkSlot(g->hints.get(), extra);
    if (slot && slot->count == 0) slot.reset();
  }
};

using LINK_ITEMS = EXARRAY_ITEMS<LINK_LIST>;
using LINK_ARRAY = KV_VExPArray<LINK_ITEMS>;

HLINK* LinkOf(PyObject* item) { return LINK_ITEMS::RecordOf(item); }

PyObject* NewOrphanLink(int32_t node1, int32_t node2) {
  auto r = std::make_unique<HLINK>();
  r->node1 = node1;
  r->node2 = node2;
  return NewOrphanListItem(g_linkType, std::move(r));
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphanLink(-1, -1);
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (!IsLink(a)) return RaiseScriptError(msg::kLinkArg1);
    HLINK* source = LinkOf(a);
    return source ? NewOrphanLink(source->node1, source->node2) : nullptr;
  }
  if (n == 2) {
    int32_t node1 = 0, node2 = 0;
    if (!ScriptIntArgument(Arg(args, 0), &node1) || !ScriptIntArgument(Arg(args, 1), &node2)) return nullptr;
    return NewOrphanLink(node1, node2);
  }
  return RaiseScriptError(msg::kLinkArgCount);
}

PyObject* Repr(PyObject* self) {
  HLINK* l = LinkOf(self);
  if (!l) return nullptr;
  const std::string nodes[] = {std::to_string(l->node1), std::to_string(l->node2)};
  GLYPH* glyph = ListItemBound(self) ? GlyphOfQuiet(AsListItem(self)->parent) : nullptr;
  std::string text;
  if (glyph) {
    text = FillFields(msg::kLinkReprBound, {AsListItem(self)->extra == 0 ? "H" : "V", nodes[0], nodes[1]});
    text += ReprEnding(glyph->GetName() ? glyph->GetName() : "", '"');
  } else {
    text = FillFields(msg::kLinkReprOrphan, {nodes[0], nodes[1]}) + ReprEnding(nullptr, '"');
  }
  return AnsiToScriptString(text.c_str());
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "parent" || n == "node1" || n == "node2") {
    HLINK* l = LinkOf(self);
    if (!l) return nullptr;
    if (n == "parent") return ListItemParent(self);
    return PyLong_FromLong(n == "node1" ? l->node1 : l->node2);
  }
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kLinkReadOnlyParent);
  if (n != "node1" && n != "node2")
    return RaiseScriptErrorStatus(FormatText(msg::kLinkNoAttribute, n.c_str()).c_str());
  if (!value || !IsScriptInt(value)) return RaiseConversionErrorStatus();
  int32_t v = 0;
  if (!ScriptIntToInt32(value, &v)) {
    PyErr_SetString(PyExc_OverflowError, "The node index does not fit 32 bits");
    return -1;
  }
  HLINK* l = LinkOf(self);
  if (!l) return -1;
  (n == "node1" ? l->node1 : l->node2) = v;
  return 0;
}

// The link becomes a hint of its glyph (unless the same hint is there) and
// leaves the list through its view, so that this wrapper and the cached
// wrappers of the later links follow as a deletion makes them.
PyObject* ToHint(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kLinkToHintCount);
  if (!ListItemBound(self)) return RaiseScriptError(msg::kLinkToHintOrphan);
  if (!LinkOf(self)) return nullptr;
  KV_LISTITEM* w = AsListItem(self);
  PyRef glyphObject(w->parent);
  Py_INCREF(w->parent);
  const int32_t direction = w->extra;
  const int32_t index = w->index;
  GLYPH* g = GlyphOf(glyphObject.get());
  if (!g) return nullptr;
  // The hints must be the outline's, master for master, for a link to
  // become one.
  if (!g->hints || !LinkSlot(g->hints.get(), direction) || g->hints->masters != g->masters)
    return RaiseScriptError(msg::kLinkToHintNoLinks);
  const bool done = ViewRemoveBy(AsView(w->base.holder), index, [&] {
    return g->hints->LinkToHint(g, index, direction + 1) != 0;
  });
  if (!done) return PyErr_Occurred() ? nullptr : RaiseScriptError(msg::kLinkToHintNoLinks);
  Py_RETURN_NONE;
}

PyObject* Dir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"parent", "node1", "node2"};
  return DirWithAttributes(self, kNames, 3);
}

PyMethodDef kMethods[] = {
    {"ToHint", ToHint, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kLinkDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};
PyType_Spec kSpec = {"KV.Link", sizeof(KV_Link), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupLinkType() {
  g_linkType = RegisterScriptType("Link", &kSpec);
  if (!g_linkType) return false;
  AddModuleFunction("Link", Create, METH_VARARGS, msg::kLinkFunctionDoc);
  return true;
}

bool SetupLinkArrayType() { return LINK_ARRAY::Setup(); }

bool IsLink(PyObject* o) { return o && g_linkType && Py_TYPE(o) == g_linkType; }

PyObject* GlyphLinksView(PyObject* glyph, int direction) {
  EXARRAY<HLINK>* list = nullptr;
  if (!LINK_LIST::Reach(glyph, false, direction, &list)) return nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  return LINK_ARRAY::Get(glyph, direction, &g->slots[direction == 0 ? kGlyphSlotHLinks : kGlyphSlotVLinks]);
}

PyObject* HintToLink(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kHintToLinkCount);
  Py_ssize_t index = -1;
  PyObject* glyphObject = HintGlyph(self, &index);
  KV_VIEW* view = HintView(self);
  if (!glyphObject || index < 0 || !view) return RaiseScriptError(msg::kHintToLinkOrphan);
  SHINT* values = nullptr;
  int masters = 0;
  if (!HintValues(self, &values, &masters)) return nullptr;
  PyRef hold(glyphObject);
  Py_INCREF(glyphObject);
  GLYPH* g = GlyphOf(glyphObject);
  if (!g) return nullptr;
  if (!g->hints) return RaiseScriptError(msg::kHintToLinkNoHints);
  const int dir = HintDirection(self) + 1;
  // Nothing moves when no nodes lie on the edges; otherwise the hint
  // leaves its list through the view, as a deletion takes it.
  if (!g->hints->HintToLink(g, int(index), dir, false)) return PyLong_FromLong(0);
  const bool done = ViewRemoveBy(view, index, [&] { return g->hints->HintToLink(g, int(index), dir, true) != 0; });
  if (!done && PyErr_Occurred()) return nullptr;
  return PyLong_FromLong(done ? 1 : 0);
}
