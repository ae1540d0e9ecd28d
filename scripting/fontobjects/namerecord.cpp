/*
 * Lets scripts make, read and change single naming-table records, and shows them a font's list of
 * such records as an array. A wrapper is either attached to a font's ttinfo.names or an orphan
 * that owns its record; attribute access and repr reach the record through RecordOf. Create builds
 * orphans from nothing, a text, five parts or another record, and SetName is the common path by
 * which script text enters a record. SetupNameRecordType has to fill g_nameType before a wrapper
 * can be recognised.
 */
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

// Tells the shared list templates how to handle this one list: where it lives in the font, which
// type its items have, and how a record is copied, overwritten and tidied up after a removal.
struct NAME_LIST {
  static constexpr const char* kTypeName = "VExFontNames";
  using Record = FONTNAMERECORD;
  using Element = std::unique_ptr<FONTNAMERECORD>;
  static PyTypeObject* ItemType() { return g_nameType; }
  static bool Reach(PyObject* parent, bool, std::vector<Element>** out) {
    FONT* font = FontOf(parent);
    if (!font) return false;
    *out = &font->ttinfo.names;
    return true;
  }
  static std::unique_ptr<Record> Copy(const Record& r) { return std::make_unique<Record>(r); }
  static void AssignInto(Record& target, const Record& source) { target.Assign(source); }  // ids and text
  // An emptied list gives its storage back.
  static void Removed(std::vector<Element>& list) {
    if (list.empty()) list.shrink_to_fit();
  }
};

using NAME_ITEMS = VECTOR_ITEMS<NAME_LIST>;

FONTNAMERECORD* RecordOf(PyObject* item) { return NAME_ITEMS::RecordOf(item); }

using NAME_ARRAY = KV_VExPArray<NAME_ITEMS>;

// The escaped text of a record, whole: five bytes a unit at most.
std::string EscapedText(const FONTNAMERECORD* r) {
  // GetText is told the size of its buffer, so the buffer is made for the worst case: a record of
  // length 3 gets 3 * 5 + 6 = 21 bytes.
  std::vector<char> buffer(size_t(r->length) * 5 + 6);
  r->GetText(buffer.data(), buffer.size());
  return buffer.data();
}

// Sets the text from a str (code page 1252, escapes read by the record's
// platform); the type error for anything else, RuntimeError for a text the
// record cannot hold. False with the error set, the record unchanged.
bool SetName(FONTNAMERECORD* r, PyObject* value) {
  // The text is converted completely into a local string before the record is touched.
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
  // Takes what int() takes, so 3.9 gives 3. Higher bits are dropped: 65537 gives 1 and -1 gives
  // 65535.
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  *out = uint16(PyLong_AsUnsignedLongLongMask(i.get()));
  // The mask call has no spare return value to signal failure, so the error indicator decides.
  return !PyErr_Occurred();
}

bool IsIdNumber(PyObject* o) { return PyNumber_Check(o) && !IsScriptString(o); }

PyObject* NewOrphan(std::unique_ptr<FONTNAMERECORD> record) {
  return NewOrphanListItem(g_nameType, std::move(record));
}

// The five-argument form: ids first, then the text read by the new platform.
PyObject* FromParts(PyObject* const* parts, const char* typeMessage) {
  // All five types are checked before any conversion runs, so a misplaced argument gets
  // typeMessage rather than an error from int().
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
      // FromParts reads parts[0] to parts[4] without a count, so the size has to be settled here.
      if (PyTuple_GET_SIZE(a) != 5) return RaiseScriptError(msg::kNameTupleCount);
      return FromParts(PySequence_Fast_ITEMS(a), msg::kNameTupleTypes);
    }
    if (IsNameRecord(a)) {
      FONTNAMERECORD* source = RecordOf(a);
      // The orphan owns a copy-constructed record, not the one behind the source wrapper.
      return source ? NewOrphan(std::make_unique<FONTNAMERECORD>(*source)) : nullptr;
    }
    return RaiseScriptError(msg::kNameArg1);
  }
  if (n == 5) return FromParts(PySequence_Fast_ITEMS(args), msg::kNameArgs5);
  return RaiseScriptError(msg::kNameArgCount);
}

PyObject* Repr(PyObject* self) {
  FONTNAMERECORD* r = RecordOf(self);
  if (!r) return nullptr;
  // The values go in by position: the four ids, then the first ten bytes of the escaped text. The
  // message has to name its placeholders in the same order.
  std::string text = FillFields(msg::kNameRepr,
                                {std::to_string(r->nameID), std::to_string(r->platformID),
                                 std::to_string(r->encodingID), std::to_string(r->languageID),
                                 EscapedText(r).substr(0, 10)});
  KV_LISTITEM* w = AsListItem(self);
  FONT* font = w->base.attached && w->parent ? FontOfQuiet(w->parent) : nullptr;
  // A font without a full name still counts as a parent and prints as an empty quoted name; only a
  // missing font gives the orphan ending.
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
    // The record is looked up before the attribute is chosen, so even parent cannot be read once
    // the record is gone.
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
  // Names are judged before the record is looked up, so a wrong name gets its own message even
  // when the record is gone.
  if (n == "parent") return RaiseScriptErrorStatus(msg::kNameReadOnlyParent);
  if (n != "name" && n != "nid" && n != "pid" && n != "eid" && n != "lid")
    return RaiseScriptErrorStatus(FormatText(msg::kNameNoAttribute, n.c_str()).c_str());
  FONTNAMERECORD* r = RecordOf(self);
  if (!r) return -1;
  if (n == "name") return SetName(r, value) ? 0 : -1;
  // A null value means del and is refused like a wrong type. The constructor runs int() on its
  // ids, but this path takes only what IsScriptInt accepts, then keeps the low 16 bits: 65536
  // stores 0.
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
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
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

// Compares the exact type, and answers false while the type is not registered.
bool IsNameRecord(PyObject* o) { return o && g_nameType && Py_TYPE(o) == g_nameType; }

bool SetupFontNameArrayType() { return NAME_ARRAY::Setup(); }

PyObject* FontNamesView(PyObject* font) {
  // The cast to KV_Font below relies on FontOf having accepted the object.
  if (!FontOf(font)) return nullptr;
  return NAME_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[2]);
}
