#include "scripting/fontobjects/namerecord.h"

#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/ttinfo.h"
#include "scripting/containers/fontarrays.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_nameType = nullptr;

using NAMES = std::vector<std::unique_ptr<FONTNAMERECORD>>;

NAMES* Names(PyObject* parent) {
  FONT* font = FontOf(parent);
  return font ? &font->ttinfo.names : nullptr;
}

void* NameElement(KV_VIEW* v, Py_ssize_t i) {
  FONT* font = FontOfQuiet(v->parent);
  if (!font || size_t(i) >= font->ttinfo.names.size()) return nullptr;
  return font->ttinfo.names[size_t(i)].get();
}

FONTNAMERECORD* RecordOf(PyObject* item) {
  return static_cast<FONTNAMERECORD*>(ListItemRecord(item, NameElement));
}

struct NAME_ITEMS : VIEW_ITEMS_BASE {
  static constexpr const char* kTypeName = "VExFontNames";
  static bool IsItem(PyObject* o) { return IsNameRecord(o); }
  static bool Valid(PyObject* o) { return RecordOf(o) != nullptr; }
  static Py_ssize_t Count(KV_VIEW* v) {
    NAMES* names = Names(v->parent);
    return names ? Py_ssize_t(names->size()) : -1;
  }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) {
    NAMES* names = Names(v->parent);
    if (!names) return nullptr;
    if (size_t(i) < names->size() && !(*names)[size_t(i)])
      (*names)[size_t(i)] = std::make_unique<FONTNAMERECORD>();
    return NewBoundListItem(g_nameType, v, i);
  }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    NAMES* names = Names(parent);
    FONTNAMERECORD* source = RecordOf(x);
    if (!names || !source) return false;
    if (names->size() <= size_t(i)) names->resize(size_t(i) + 1);
    std::unique_ptr<FONTNAMERECORD>& target = (*names)[size_t(i)];
    if (target) target->Assign(*source);  // ids and text
    else target = std::make_unique<FONTNAMERECORD>(*source);
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    NAMES* names = Names(parent);
    FONTNAMERECORD* source = RecordOf(x);
    if (!names || !source) return false;
    if (size_t(i) > names->size()) i = Py_ssize_t(names->size());
    auto copy = std::make_unique<FONTNAMERECORD>(*source);  // before the list moves
    names->insert(names->begin() + i, std::move(copy));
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
    NAMES* names = Names(w->parent);
    if (names && size_t(w->index) < names->size()) names->erase(names->begin() + w->index);
    if (names && names->empty()) names->shrink_to_fit();
    return true;
  }
  static void Orphan(PyObject* item) {
    FONTNAMERECORD* record = RecordOf(item);
    if (!record) PyErr_Clear();
    ListItemOwn(item, record ? std::make_unique<FONTNAMERECORD>(*record) : std::make_unique<FONTNAMERECORD>());
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
};

using NAME_ARRAY = KV_VExPArray<NAME_ITEMS>;

// The escaped text of a record, whole: five bytes a unit at most.
std::string EscapedText(const FONTNAMERECORD* r) {
  std::vector<char> buffer(size_t(r->length) * 5 + 6);
  r->GetText(buffer.data(), buffer.size());
  return buffer.data();
}

// Sets the text from a str (code page 1252, escapes read by the record's
// platform); the type error for anything else, RuntimeError for a text the
// record cannot hold. False with the error set, the record unchanged.
bool SetName(FONTNAMERECORD* r, PyObject* value) {
  std::string text;
  if (!value || !IsScriptString(value) || !ScriptStringToAnsi(value, &text)) {
    RaiseConversionError();
    return false;
  }
  if (!r->SetText(text.c_str())) {
    RaiseScriptError(msg::kNameTooLong);
    return false;
  }
  return true;
}

// A number argument's int() in its low 16 bits.
bool Id16(PyObject* value, uint16* out) {
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  *out = uint16(PyLong_AsUnsignedLongLongMask(i.get()));
  return !PyErr_Occurred();
}

bool IsIdNumber(PyObject* o) { return PyNumber_Check(o) && !IsScriptString(o); }

PyObject* NewOrphan(std::unique_ptr<FONTNAMERECORD> record) {
  PyObject* o = NewListItem(g_nameType);
  if (o) WrapperOwn(&AsListItem(o)->base, std::move(record));
  return o;
}

// The five-argument form: ids first, then the text read by the new platform.
PyObject* FromParts(PyObject* const* parts, const char* typeMessage) {
  for (int k = 0; k < 4; k++)
    if (!IsIdNumber(parts[k])) return RaiseScriptError(typeMessage);
  if (!IsScriptString(parts[4])) return RaiseScriptError(typeMessage);
  auto r = std::make_unique<FONTNAMERECORD>();
  uint16 ids[4];
  for (int k = 0; k < 4; k++)
    if (!Id16(parts[k], &ids[k])) return nullptr;
  r->nameID = ids[0];
  r->platformID = ids[1];
  r->encodingID = ids[2];
  r->languageID = ids[3];
  if (!SetName(r.get(), parts[4])) return nullptr;
  return NewOrphan(std::move(r));
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphan(std::make_unique<FONTNAMERECORD>());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsScriptString(a)) {
      auto r = std::make_unique<FONTNAMERECORD>();
      if (!SetName(r.get(), a)) return nullptr;
      return NewOrphan(std::move(r));
    }
    if (PyTuple_CheckExact(a)) {
      if (PyTuple_GET_SIZE(a) != 5) return RaiseScriptError(msg::kNameTupleCount);
      return FromParts(PySequence_Fast_ITEMS(a), msg::kNameTupleTypes);
    }
    if (IsNameRecord(a)) {
      FONTNAMERECORD* source = RecordOf(a);
      return source ? NewOrphan(std::make_unique<FONTNAMERECORD>(*source)) : nullptr;
    }
    return RaiseScriptError(msg::kNameArg1);
  }
  if (n == 5) return FromParts(PySequence_Fast_ITEMS(args), msg::kNameArgs5);
  return RaiseScriptError(msg::kNameArgCount);
}

void Dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  ListItemUnlink(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* Repr(PyObject* self) {
  FONTNAMERECORD* r = RecordOf(self);
  if (!r) return nullptr;
  std::string text = FillFields(msg::kNameRepr,
                                {std::to_string(r->nameID), std::to_string(r->platformID),
                                 std::to_string(r->encodingID), std::to_string(r->languageID),
                                 EscapedText(r).substr(0, 10)});
  KV_LISTITEM* w = AsListItem(self);
  FONT* font = w->base.attached && w->parent ? FontOfQuiet(w->parent) : nullptr;
  const char* name = font && font->GetFullName() ? font->GetFullName() : "";
  text += ReprEnding(font ? name : nullptr, '\'');
  return AnsiToScriptString(text.c_str());
}

uint16* IdField(FONTNAMERECORD* r, const std::string& n) {
  if (n == "nid") return &r->nameID;
  if (n == "pid") return &r->platformID;
  if (n == "eid") return &r->encodingID;
  if (n == "lid") return &r->languageID;
  return nullptr;
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "parent" || n == "name" || n == "nid" || n == "pid" || n == "eid" || n == "lid") {
    FONTNAMERECORD* r = RecordOf(self);
    if (!r) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "name") return AnsiToScriptString(EscapedText(r).c_str());
    return PyLong_FromLong(*IdField(r, n));
  }
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kNameReadOnlyParent);
  if (n != "name" && n != "nid" && n != "pid" && n != "eid" && n != "lid")
    return RaiseScriptErrorStatus(FormatText(msg::kNameNoAttribute, n.c_str()).c_str());
  FONTNAMERECORD* r = RecordOf(self);
  if (!r) return -1;
  if (n == "name") return SetName(r, value) ? 0 : -1;
  if (!value || !IsScriptInt(value)) return RaiseConversionErrorStatus();
  const auto bits = uint16(PyLong_AsUnsignedLongLongMask(value));
  if (PyErr_Occurred()) return -1;
  *IdField(r, n) = bits;
  return 0;
}

PyObject* Dir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"parent", "nid", "pid", "eid", "lid", "name"};
  return DirWithAttributes(self, kNames, 6);
}

PyMethodDef kMethods[] = {
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kNameDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};
PyType_Spec kSpec = {"KV.NameRecord", sizeof(KV_FontName), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupNameRecordType() {
  g_nameType = RegisterScriptType("NameRecord", &kSpec);
  if (!g_nameType) return false;
  AddModuleFunction("NameRecord", Create, METH_VARARGS, msg::kNameFunctionDoc);
  return true;
}

bool IsNameRecord(PyObject* o) { return o && g_nameType && Py_TYPE(o) == g_nameType; }

bool SetupFontNameArrayType() { return NAME_ARRAY::Setup(); }

PyObject* FontNamesView(PyObject* font) {
  if (!FontOf(font)) return nullptr;
  return NAME_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[2]);
}
