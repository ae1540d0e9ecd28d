#include "scripting/fontobjects/feature.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "model/font.h"
#include "model/otdata.h"
#include "scripting/containers/fontarrays.h"
#include "scripting/values/conversions.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_featureType = nullptr;
PyTypeObject* g_tableType = nullptr;

// A tag's text: its bytes up to the first zero, four at most.
PyObject* TagText(const void* tag) {
  const char* t = static_cast<const char*>(tag);
  size_t n = 0;
  while (n < 4 && t[n]) n++;
  return AnsiToScriptString(t, n);
}

// The font name a bound item's repr shows.
std::string ParentName(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  FONT* font = w->base.attached && !w->shared && w->parent ? FontOfQuiet(w->parent) : nullptr;
  const char* name = font ? font->GetFullName() : nullptr;
  return name ? name : "";
}

bool IsBound(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  return w->base.attached && !w->shared && w->parent;
}

// A str attribute value as code page 1252 bytes; the type error otherwise.
bool TextValue(PyObject* value, std::string* out) {
  if (!value || !IsScriptString(value) || !ScriptStringToAnsi(value, out)) {
    RaiseConversionError();
    return false;
  }
  return true;
}

// ======================= Feature =======================

std::vector<std::unique_ptr<OT_FEATURE_INFO>>* Definitions(FONT* font, bool make) {
  if (!font) return nullptr;
  if (!font->otData && make) font->otData = std::make_unique<OT_DATA>();
  return font->otData ? &font->otData->definitions : nullptr;
}

// The copy of a definition: tag, text and comment; no entries.
std::unique_ptr<OT_FEATURE_INFO> CopyFeature(const OT_FEATURE_INFO* source) {
  auto copy = std::make_unique<OT_FEATURE_INFO>();
  std::memcpy(copy->tag, source->tag, 4);
  copy->SetText(source->text.get());
  copy->SetComment(source->comment.get());
  return copy;
}

void* FeatureElement(KV_VIEW* v, Py_ssize_t i) {
  auto* list = Definitions(FontOfQuiet(v->parent), false);
  return list && size_t(i) < list->size() ? (*list)[size_t(i)].get() : nullptr;
}

OT_FEATURE_INFO* FeatureOf(PyObject* item) {
  return static_cast<OT_FEATURE_INFO*>(ListItemRecord(item, FeatureElement));
}

struct FEATURE_ITEMS : VIEW_ITEMS_BASE {
  static constexpr const char* kTypeName = "VExOTFeatures";
  static bool IsItem(PyObject* o) { return IsFeature(o); }
  static bool Valid(PyObject* o) { return FeatureOf(o) != nullptr; }
  static Py_ssize_t Count(KV_VIEW* v) {
    FONT* font = FontOf(v->parent);
    if (!font) return -1;
    auto* list = Definitions(font, false);
    return list ? Py_ssize_t(list->size()) : 0;
  }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) {
    auto* list = Definitions(FontOf(v->parent), true);
    if (!list) return nullptr;
    if (size_t(i) < list->size() && !(*list)[size_t(i)])
      (*list)[size_t(i)] = std::make_unique<OT_FEATURE_INFO>();
    return NewBoundListItem(g_featureType, v, i);
  }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    auto* list = Definitions(FontOf(parent), true);
    OT_FEATURE_INFO* source = FeatureOf(x);
    if (!list || !source) return false;
    if (list->size() <= size_t(i)) list->resize(size_t(i) + 1);
    OT_FEATURE_INFO* target = (*list)[size_t(i)].get();
    if (target == source) return true;
    if (!target) {
      (*list)[size_t(i)] = CopyFeature(source);
      return true;
    }
    // In place: the definition keeps its entries.
    std::memcpy(target->tag, source->tag, 4);
    target->SetText(source->text.get());
    target->SetComment(source->comment.get());
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    auto* list = Definitions(FontOf(parent), true);
    OT_FEATURE_INFO* source = FeatureOf(x);
    if (!list || !source) return false;
    if (size_t(i) > list->size()) i = Py_ssize_t(list->size());
    list->insert(list->begin() + i, CopyFeature(source));
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t extra) {
    return InsertIntoParent(x, parent, PY_SSIZE_T_MAX, extra);
  }
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    if (!w->parent || w->index < 0) {
      Orphan(item);
      return false;
    }
    auto* list = Definitions(FontOf(w->parent), false);
    if (list && size_t(w->index) < list->size()) list->erase(list->begin() + w->index);
    return true;
  }
  static void Orphan(PyObject* item) {
    OT_FEATURE_INFO* record = FeatureOf(item);
    if (!record) PyErr_Clear();
    ListItemOwn(item, record ? CopyFeature(record) : std::make_unique<OT_FEATURE_INFO>());
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
};

using FEATURE_ARRAY = KV_VExPArray<FEATURE_ITEMS>;

PyObject* NewOrphanFeature(std::unique_ptr<OT_FEATURE_INFO> record) {
  PyObject* o = NewListItem(g_featureType);
  if (o) WrapperOwn(&AsListItem(o)->base, std::move(record));
  return o;
}

PyObject* CreateFeature(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphanFeature(std::make_unique<OT_FEATURE_INFO>());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsScriptString(a)) {
      std::string tag;
      if (!TextValue(a, &tag)) return nullptr;
      return NewOrphanFeature(std::make_unique<OT_FEATURE_INFO>(tag.c_str()));
    }
    if (IsFeature(a)) {
      if (!FeatureOf(a)) return nullptr;
      return NewSharedListItem(g_featureType, a);
    }
    return RaiseScriptError(msg::kFeatureArg1);
  }
  if (n == 2) {
    if (!IsScriptString(Arg(args, 0)) || !IsScriptString(Arg(args, 1)))
      return RaiseScriptError(msg::kFeatureArgs2);
    std::string tag, text;
    if (!TextValue(Arg(args, 0), &tag) || !TextValue(Arg(args, 1), &text)) return nullptr;
    return NewOrphanFeature(std::make_unique<OT_FEATURE_INFO>(tag.c_str(), text.c_str()));
  }
  return RaiseScriptError(msg::kFeatureArgCount);
}

void FeatureDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  ListItemUnlink(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* FeatureRepr(PyObject* self) {
  OT_FEATURE_INFO* f = FeatureOf(self);
  if (!f) return nullptr;
  PyRef tag(TagText(f->tag));
  std::string tagText;
  if (!tag || !ScriptStringToAnsi(tag.get(), &tagText)) return nullptr;
  const std::string value = std::string(f->text ? f->text.get() : msg::kNoData).substr(0, 10);
  std::string text = FillFields(msg::kFeatureRepr, {tagText, value});
  text += ReprEnding(IsBound(self) ? ParentName(self).c_str() : nullptr, '\'');
  return AnsiToScriptString(text.c_str());
}

PyObject* FeatureGetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "parent" || n == "tag" || n == "value") {
    OT_FEATURE_INFO* f = FeatureOf(self);
    if (!f) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "tag") return TagText(f->tag);
    if (!f->text) Py_RETURN_NONE;
    return AnsiToScriptString(f->text.get());
  }
  return ReadMethodOrFail(self, name);
}

int FeatureSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kFeatureReadOnlyParent);
  if (n != "tag" && n != "value")
    return RaiseScriptErrorStatus(FormatText(msg::kFeatureNoAttribute, n.c_str()).c_str());
  OT_FEATURE_INFO* f = FeatureOf(self);
  if (!f) return -1;
  std::string text;
  if (!TextValue(value, &text)) return -1;
  if (n == "tag") f->SetTag(text.c_str());
  else f->SetText(text.c_str());  // up to its first zero
  return 0;
}

PyType_Slot kFeatureSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kFeatureDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(FeatureDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(FeatureRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(FeatureGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(FeatureSetAttr)},
    {0, nullptr},
};
PyType_Spec kFeatureSpec = {"KV.Feature", sizeof(KV_TagObject), 0, Py_TPFLAGS_DEFAULT, kFeatureSlots};

// ======================= TrueTypeTable =======================

void* TableElement(KV_VIEW* v, Py_ssize_t i) {
  FONT* font = FontOfQuiet(v->parent);
  return font && size_t(i) < font->truetypetables.size() ? &font->truetypetables[size_t(i)] : nullptr;
}

FONTTABLE* TableOf(PyObject* item) { return static_cast<FONTTABLE*>(ListItemRecord(item, TableElement)); }

std::vector<FONTTABLE>* Tables(PyObject* parent) {
  FONT* font = FontOf(parent);
  return font ? &font->truetypetables : nullptr;
}

// The orphan copy: tag and bytes (the export flag stays the font's).
std::unique_ptr<FONTTABLE> CopyTable(const FONTTABLE& source) {
  auto copy = std::make_unique<FONTTABLE>();
  copy->tag = source.tag;
  copy->data = source.data;
  return copy;
}

struct TABLE_ITEMS : VIEW_ITEMS_BASE {
  static constexpr const char* kTypeName = "VExTTTables";
  static bool IsItem(PyObject* o) { return IsTable(o); }
  static bool Valid(PyObject* o) { return TableOf(o) != nullptr; }
  static Py_ssize_t Count(KV_VIEW* v) {
    auto* list = Tables(v->parent);
    return list ? Py_ssize_t(list->size()) : -1;
  }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) { return NewBoundListItem(g_tableType, v, i); }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    auto* list = Tables(parent);
    FONTTABLE* source = TableOf(x);
    if (!list || !source) return false;
    if (list->size() <= size_t(i)) list->resize(size_t(i) + 1);
    FONTTABLE& target = (*list)[size_t(i)];
    if (&target == source) return true;
    target.tag = source->tag;
    target.data = source->data;
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    auto* list = Tables(parent);
    FONTTABLE* source = TableOf(x);
    if (!list || !source) return false;
    if (size_t(i) > list->size()) i = Py_ssize_t(list->size());
    FONTTABLE copy = *CopyTable(*source);  // before the list moves
    list->insert(list->begin() + i, std::move(copy));
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t extra) {
    return InsertIntoParent(x, parent, PY_SSIZE_T_MAX, extra);
  }
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    if (!w->parent || w->index < 0) {
      Orphan(item);
      return false;
    }
    auto* list = Tables(w->parent);
    if (list && size_t(w->index) < list->size()) list->erase(list->begin() + w->index);
    return true;
  }
  static void Orphan(PyObject* item) {
    FONTTABLE* record = TableOf(item);
    if (!record) PyErr_Clear();
    ListItemOwn(item, record ? CopyTable(*record) : std::make_unique<FONTTABLE>());
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
};

using TABLE_ARRAY = KV_VExPArray<TABLE_ITEMS>;

PyObject* NewOrphanTable(std::unique_ptr<FONTTABLE> record) {
  PyObject* o = NewListItem(g_tableType);
  if (o) WrapperOwn(&AsListItem(o)->base, std::move(record));
  return o;
}

// The first four bytes of the text become the tag, zero-padded, byte by
// byte in the record's memory order.
void SetTagText(FONTTABLE* t, const std::string& text) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < text.size() && text[i]; i++) bytes[i] = static_cast<unsigned char>(text[i]);
  std::memcpy(&t->tag, bytes, 4);
}

// An int's four bytes, least significant first.
void SetTagInt(FONTTABLE* t, unsigned long long v) {
  unsigned char bytes[4];
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
  std::memcpy(&t->tag, bytes, 4);
}

// bytes of the value: the text up to its first zero, or count bytes of it
// (never more than it has); -1 takes the text up to its first zero.
std::vector<uint8> ValueBytes(const std::string& v, long long count) {
  size_t n = v.find('\0');
  if (n == std::string::npos) n = v.size();
  if (count != -1) n = count <= 0 ? 0 : std::min<size_t>(size_t(count), v.size());
  return std::vector<uint8>(v.begin(), v.begin() + Py_ssize_t(n));
}

PyObject* CreateTable(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphanTable(std::make_unique<FONTTABLE>());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsScriptString(a)) {
      std::string tag;
      if (!TextValue(a, &tag)) return nullptr;
      auto t = std::make_unique<FONTTABLE>();
      SetTagText(t.get(), tag);
      return NewOrphanTable(std::move(t));
    }
    if (IsTable(a)) {
      if (!TableOf(a)) return nullptr;
      return NewSharedListItem(g_tableType, a);
    }
    return RaiseScriptError(msg::kTableArg1);
  }
  if (n == 2 || n == 3) {
    std::string tag, value;
    if (!IsScriptString(Arg(args, 0)) || !ScriptBytesValue(Arg(args, 1), &value) ||
        (n == 3 && !IsScriptNumber(Arg(args, 2))))
      return RaiseScriptError(msg::kTableArgs2);
    if (!TextValue(Arg(args, 0), &tag)) return nullptr;
    long long count = -1;
    if (n == 3) {
      PyRef c(PyNumber_Long(Arg(args, 2)));  // int() of the number
      if (!c) return nullptr;
      int overflow = 0;
      count = PyLong_AsLongLongAndOverflow(c.get(), &overflow);
      if (overflow) count = overflow > 0 ? LLONG_MAX : LLONG_MIN;
    }
    auto t = std::make_unique<FONTTABLE>();
    SetTagText(t.get(), tag);
    t->data = ValueBytes(value, count);
    return NewOrphanTable(std::move(t));
  }
  return RaiseScriptError(msg::kTableArgCount);
}

void TableDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  ListItemUnlink(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* TableRepr(PyObject* self) {
  FONTTABLE* t = TableOf(self);
  if (!t) return nullptr;
  PyRef tag(TagText(&t->tag));
  std::string tagText;
  if (!tag || !ScriptStringToAnsi(tag.get(), &tagText)) return nullptr;
  std::string text = FillFields(msg::kTableRepr, {tagText});
  text += ReprEnding(IsBound(self) ? ParentName(self).c_str() : nullptr, '\'');
  return AnsiToScriptString(text.c_str());
}

PyObject* TableGetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "parent" || n == "tag" || n == "value") {
    FONTTABLE* t = TableOf(self);
    if (!t) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "tag") return TagText(&t->tag);
    if (t->data.empty()) Py_RETURN_NONE;
    return BytesToScript(t->data.data(), t->data.size());
  }
  return ReadMethodOrFail(self, name);
}

int TableSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kTableReadOnlyParent);
  if (n != "tag" && n != "value")
    return RaiseScriptErrorStatus(FormatText(msg::kTableNoAttribute, n.c_str()).c_str());
  FONTTABLE* t = TableOf(self);
  if (!t) return -1;
  if (n == "tag") {
    if (value && IsScriptString(value)) {
      std::string text;
      if (!TextValue(value, &text)) return -1;
      SetTagText(t, text);
      return 0;
    }
    if (value && IsScriptInt(value)) {
      const unsigned long long v = PyLong_AsUnsignedLongLongMask(value);
      if (PyErr_Occurred()) return -1;
      SetTagInt(t, v);
      return 0;
    }
    // Anything else is refused (it was once ignored without a word).
    return RaiseConversionErrorStatus();
  }
  std::string bytes;
  if (!value || !ScriptBytesValue(value, &bytes)) return RaiseConversionErrorStatus();
  t->data.assign(bytes.begin(), bytes.end());  // every byte, zeros included
  return 0;
}

PyType_Slot kTableSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTableDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(TableDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(TableRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(TableGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(TableSetAttr)},
    {0, nullptr},
};
PyType_Spec kTableSpec = {"KV.TrueTypeTable", sizeof(KV_TTTable), 0, Py_TPFLAGS_DEFAULT, kTableSlots};

}  // namespace

bool SetupFeatureType() {
  g_featureType = RegisterScriptType("Feature", &kFeatureSpec);
  if (!g_featureType) return false;
  AddModuleFunction("Feature", CreateFeature, METH_VARARGS, msg::kFeatureFunctionDoc);
  return true;
}

bool SetupTableType() {
  g_tableType = RegisterScriptType("TrueTypeTable", &kTableSpec);
  if (!g_tableType) return false;
  AddModuleFunction("TrueTypeTable", CreateTable, METH_VARARGS, msg::kTableFunctionDoc);
  return true;
}

bool IsFeature(PyObject* o) { return o && g_featureType && Py_TYPE(o) == g_featureType; }
bool IsTable(PyObject* o) { return o && g_tableType && Py_TYPE(o) == g_tableType; }

bool SetupFeatureArrayType() { return FEATURE_ARRAY::Setup(); }
bool SetupTableArrayType() { return TABLE_ARRAY::Setup(); }

PyObject* FontFeaturesView(PyObject* font) {
  FONT* f = FontOf(font);
  if (!f) return nullptr;
  Definitions(f, true);  // a font without OpenType data gets empty data
  return FEATURE_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[1]);
}

PyObject* FontTablesView(PyObject* font) {
  if (!FontOf(font)) return nullptr;
  return TABLE_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[3]);
}
