/*
 * Lets scripts read and edit an encoding as a sequence of slots, each with a glyph name and a
 * 16-bit Unicode value. Both wrapper types resolve their data late: a slot's wrapper asks its
 * encoding wrapper, which asks its font, so an edit through one wrapper shows in the others and a
 * closed font turns into a Python error. Objects made by a script hold their own data instead.
 * Names and values live in two parallel lists of the model, and the value list may be the shorter
 * one, so the slot helpers extend it on demand. The two setup functions must run before an object
 * of either type can be made.
 */
#include "scripting/fontobjects/encoding.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/encoding.h"
#include "model/font.h"
#include "model/strings.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Both type pointers stay null until the setup functions at the end have run; until then the type
// tests answer false and NewRecord raises an error.
PyTypeObject* g_encodingType = nullptr;
PyTypeObject* g_recordType = nullptr;

KV_Encoding* AsEncoding(PyObject* o) { return reinterpret_cast<KV_Encoding*>(o); }
KV_EncodingRecord* AsRecord(PyObject* o) { return reinterpret_cast<KV_EncodingRecord*>(o); }

// Compares the exact type, which is enough because the type spec does not permit subclasses.
bool IsRecord(PyObject* o) { return o && g_recordType && Py_TYPE(o) == g_recordType; }

constexpr uint16_t kNoUnicode = 0xFFFF;

// ---- Slots of an ENCODING ----

// The slot's Unicode value; reading past the end of the list extends it
// with entries that have none.
uint16_t SlotUnicode(ENCODING* e, int32_t i) { return uint16_t(*e->unicodes.At(i)); }
// The model stores the value as a signed 16-bit number, so the casts here and in SlotUnicode must
// stay a pair: 0xE001 (57345) is stored as -8191 and reads back as 57345.
void SetSlotUnicode(ENCODING* e, int32_t i, uint16_t u) { *e->unicodes.At(i) = int16(u); }

// The slot's name; a slot past the end of the list is made (empty).
const char* SlotName(ENCODING* e, int32_t i) {
  // An orphan record carries the index -1, which must never reach the unsigned conversion below.
  if (i < 0) return nullptr;
  // New slots hold null pointers, so a slot made by reading it has no name. The pointer returned
  // is borrowed and lasts only until the slot is renamed or removed.
  if (size_t(i) >= e->slots.size()) e->slots.resize(size_t(i) + 1);
  return e->slots[size_t(i)].get();
}

// A slot's name and value, or an orphan record's own, read before anything
// is written (the record may present the slot being written).
struct SLOTVALUE {
  std::unique_ptr<char[]> name;
  uint16_t unicode = 0;
};

// Fills the result for either form of record, or returns false with the error left by EncodingOf.
// An attached record remembers an index and not a slot: after an insertion in front of it, it
// presents the slot that moved into its position.
bool ReadRecord(PyObject* record, SLOTVALUE* out) {
  KV_EncodingRecord* r = AsRecord(record);
  if (!r->parent) {
    out->name = DuplicateTrimmed(r->name);
    out->unicode = r->unicode;
    return true;
  }
  ENCODING* e = EncodingOf(r->parent);
  if (!e) return false;
  // The name is copied and not borrowed, since the caller may go on to replace or move the very
  // slot it came from.
  out->name = DuplicateTrimmed(SlotName(e, r->index));
  out->unicode = SlotUnicode(e, r->index);
  return true;
}

// Inserts a slot at the position (the end when it lies past it), its
// Unicode value at the same index.
void InsertSlot(ENCODING* e, int32_t at, SLOTVALUE value) {
  // The position is brought into 0 to the count before the lists change. With 5 slots, -3 becomes
  // 0 and 9 becomes 5.
  const int32_t n = e->Count();
  if (at < 0) at = 0;
  if (at > n) at = n;
  e->slots.insert(e->slots.begin() + at, std::move(value.name));
  // The value list may be shorter than the slot list. Reading the entry before the position
  // extends it far enough for the value to land at the same index: with 2 values and an insertion
  // at 4, At(3) brings the list to 4 entries first.
  if (e->unicodes.count < at) e->unicodes.At(at - 1);
  const int16 u = int16(value.unicode);
  e->unicodes.InsertAt(&u, at, 1);
}

// ---- Encoding ----

PyObject* AllocateEncoding(PyObject* font, std::unique_ptr<ENCODING> owned) {
  // Pass either a font, which gives an attached wrapper without data of its own, or an encoding to
  // own and a null font.
  return NewFontPartWrapper<KV_Encoding>(g_encodingType, font, std::move(owned));
}

// Without an argument the result is an empty encoding; with an Encoding it is an orphan copy, even
// when the source belongs to a font.
PyObject* CreateEncoding(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return AllocateEncoding(nullptr, std::make_unique<ENCODING>());
  // Anything but an Encoding to copy is refused like a wrong count.
  if (n != 1 || !IsEncoding(Arg(args, 0))) return RaiseScriptError(msg::kEncodingArgCount);
  ENCODING* source = EncodingOf(Arg(args, 0));
  if (!source) return nullptr;
  auto copy = std::make_unique<ENCODING>();
  copy->Assign(source);
  return AllocateEncoding(nullptr, std::move(copy));
}

// Makes both forms of record: a parent with a slot index, or a null parent with -1. The reference
// taken on the parent keeps the Encoding wrapper alive as long as the record.
PyObject* NewRecord(PyObject* parent, int32_t index) {
  if (!g_recordType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  // PyObject_New initialises only the object header, so each field has to be set before the record
  // can be released; RecordDealloc frees the name and drops the parent.
  auto* r = PyObject_New(KV_EncodingRecord, g_recordType);
  if (!r) return nullptr;
  Py_XINCREF(parent);
  r->parent = parent;
  r->index = index;
  r->name = nullptr;
  r->unicode = 0;
  return reinterpret_cast<PyObject*>(r);
}

Py_ssize_t EncodingLength(PyObject* self) {
  ENCODING* e = EncodingOf(self);
  // Python reads -1 as a failure, and EncodingOf has already set the error.
  return e ? e->Count() : -1;
}

// The IndexError matters beyond plain subscripts: the type has no iterator of its own, so a for
// loop calls EncodingItem with 0, 1, 2 and so on until this error ends it.
bool CheckIndex(ENCODING* e, Py_ssize_t i) {
  if (i >= 0 && i < e->Count()) return true;
  PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
  return false;
}

PyObject* EncodingItem(PyObject* self, Py_ssize_t i) {
  ENCODING* e = EncodingOf(self);
  if (!e || !CheckIndex(e, i)) return nullptr;
  // The record refers back to this wrapper, so writing to its attributes changes the encoding
  // itself.
  return NewRecord(self, int32_t(i));
}

int EncodingAssignItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  ENCODING* e = EncodingOf(self);
  if (!e || !CheckIndex(e, i)) return -1;
  // Python passes a null value for del. The slot is removed and the later ones move down by one.
  if (!value) {
    e->slots.erase(e->slots.begin() + i);
    // The value list can end before this slot, in which case there is no entry to remove.
    if (e->unicodes.count > i) e->unicodes.RemoveAt(int32(i), 1, true);
    e->slots.shrink_to_fit();
    return 0;
  }
  if (!IsRecord(value)) return RaiseScriptErrorStatus(msg::kEncodingAssignRecord);
  SLOTVALUE v;
  // The value is read out completely before the slot is written, so assigning a slot's own record
  // to it, or a record of another slot in the same encoding, works.
  if (!ReadRecord(value, &v)) return -1;
  e->slots[size_t(i)] = std::move(v.name);
  SetSlotUnicode(e, int32_t(i), v.unicode);
  return 0;
}

// Without an argument an empty slot is added, with no name and the value 0. The record's content
// is copied, so the record passed in stays independent of the new slot.
PyObject* Append(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kEncodingAppendCount);
  if (n == 1 && !IsRecord(Arg(args, 0))) return RaiseScriptError(msg::kEncodingAppendType);
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  SLOTVALUE v;
  if (n == 1 && !ReadRecord(Arg(args, 0), &v)) return nullptr;
  InsertSlot(e, e->Count(), std::move(v));
  Py_RETURN_NONE;
}

PyObject* Insert(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 2) return RaiseScriptError(msg::kEncodingInsertCount);
  int32_t before = 0;
  if (!ScriptIntArgument(Arg(args, 0), &before)) return nullptr;
  if (n == 2 && !IsRecord(Arg(args, 1))) return RaiseScriptError(msg::kEncodingInsertType);
  // The encoding is looked up after the arguments have been converted and before the record is
  // read, so a refused argument or a closed font leaves the slots unchanged.
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  SLOTVALUE v;
  if (n == 2 && !ReadRecord(Arg(args, 1), &v)) return nullptr;
  InsertSlot(e, before, std::move(v));  // a negative position inserts first
  Py_RETURN_NONE;
}

// Returns 0 to the script when the file cannot be opened and 1 after the reader has run; only
// wrong arguments or a vanished encoding raise an error.
PyObject* Load(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kEncodingLoadCount);
  std::string path;
  if (!ScriptTextArgument(Arg(args, 0), &path)) return nullptr;
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  // The model's reader empties the encoding before it looks at the file: a
  // file that cannot be read leaves the encoding as it was.
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) return PyLong_FromLong(0);
  std::fclose(probe);
  e->Load(path.c_str());
  KV_Encoding* w = AsEncoding(self);
  // A font's encoding number is reset along with its loaded encoding; an orphan has no font to
  // update. The quiet lookup is used because no Python error may be left set when the method
  // returns a value.
  if (w->base.attached)
    if (FONT* font = FontOfQuiet(w->base.holder)) font->encodingNumber = 0;
  return PyLong_FromLong(1);
}

PyObject* Save(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 3) return RaiseScriptError(msg::kEncodingSaveCount);
  std::string path, title;
  int32_t number = 0;
  if (!ScriptTextArgument(Arg(args, 0), &path) || !ScriptTextArgument(Arg(args, 1), &title) ||
      !ScriptIntArgument(Arg(args, 2), &number))
    return nullptr;
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  // A failed save is reported as 0 and not as an exception, so scripts have to look at the result.
  return PyLong_FromLong(e->Save(path.c_str(), number, title.c_str()) ? 1 : 0);
}

PyObject* FindName(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kEncodingFindNameCount);
  std::string name;
  if (!ScriptTextArgument(Arg(args, 0), &name)) return nullptr;
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  // Starting from -1 makes that the script's answer when the search stores no slot.
  int32 slot = -1;
  e->FindName(name.c_str(), &slot);
  return PyLong_FromLong(slot);
}

PyObject* FillUnicodes(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kEncodingFillUnicodesCount);
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  e->UpdateUnicodes();
  Py_RETURN_NONE;
}

PyObject* FillUnencoded(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kEncodingFillUnencodedCount);
  ENCODING* e = EncodingOf(self);
  if (!e) return nullptr;
  e->FillPlaceholders();
  Py_RETURN_NONE;
}

const char* const kEncodingAttributes[] = {"parent"};

// The parent is given as a new Font wrapper on each read, or None for an orphan. Other names go on
// to the method lookup.
PyObject* EncodingGetAttr(PyObject* self, PyObject* name) {
  KV_Encoding* w = AsEncoding(self);
  if (AttributeName(name) == "parent") {
    if (!w->base.attached) Py_RETURN_NONE;
    return NewFontOf(w->base.holder);
  }
  return ReadMethodOrFail(self, name);
}

// An orphan has a fixed text. An attached encoding shows its font's name, empty if the font has
// none, and fails when the font is closed.
PyObject* EncodingRepr(PyObject* self) {
  KV_Encoding* w = AsEncoding(self);
  if (!w->base.attached) return PyUnicode_FromString(msg::kEncodingReprOrphan);
  FONT* font = FontOf(w->base.holder);
  if (!font) return nullptr;
  const char* name = font->info.font_name.get();
  return AnsiToScriptString(FormatText(msg::kEncodingReprParent, name ? name : "").c_str());
}

PyObject* EncodingDir(PyObject* self, PyObject*) { return DirWithAttributes(self, kEncodingAttributes, 1); }

PyMethodDef kEncodingMethods[] = {
    {"append", Append, METH_VARARGS, ""},
    {"insert", Insert, METH_VARARGS, ""},
    {"Load", Load, METH_VARARGS, ""},
    {"Save", Save, METH_VARARGS, ""},
    {"FindName", FindName, METH_VARARGS, ""},
    {"FillUnicodes", FillUnicodes, METH_VARARGS, ""},
    {"FillUnencoded", FillUnencoded, METH_VARARGS, ""},
    {"__dir__", EncodingDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Subscripts in scripts go through the mapping slots, while iteration and the C sequence calls use
// the sequence slots. Both sets wrap the same functions, so a change in one reaches both.
PyType_Slot kEncodingSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kEncodingDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(DeallocFontPartWrapper)},
    {Py_tp_repr, reinterpret_cast<void*>(EncodingRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(EncodingGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(ReadOnlyAttributes)},
    {Py_tp_methods, kEncodingMethods},
    {Py_sq_length, reinterpret_cast<void*>(EncodingLength)},
    {Py_sq_item, reinterpret_cast<void*>(EncodingItem)},
    {Py_sq_ass_item, reinterpret_cast<void*>(EncodingAssignItem)},
    {Py_sq_concat, reinterpret_cast<void*>(MissingConcat)},
    {Py_sq_repeat, reinterpret_cast<void*>(MissingRepeat)},
    {Py_mp_length, reinterpret_cast<void*>(EncodingLength)},
    {Py_mp_subscript, reinterpret_cast<void*>(SequenceSubscript<EncodingLength, EncodingItem>)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(SequenceAssignSubscript<EncodingLength, EncodingAssignItem>)},
    {0, nullptr},
};

PyType_Spec kEncodingSpec = {"KV.Encoding", sizeof(KV_Encoding), 0, Py_TPFLAGS_DEFAULT, kEncodingSlots};

// ---- EncodingRecord ----

void RecordDealloc(PyObject* self) {
  KV_EncodingRecord* r = AsRecord(self);
  // An instance of a type made from a spec holds a reference to that type. The pointer is saved
  // first because the object's memory is gone by the time the reference is dropped.
  PyTypeObject* type = Py_TYPE(self);
  delete[] r->name;
  Py_CLEAR(r->parent);
  PyObject_Free(self);
  Py_DECREF(type);
}

// The old name is freed before the new one is copied, so the argument must not point into the
// record's own name.
void SetOwnName(KV_EncodingRecord* r, const char* name) {
  delete[] r->name;
  r->name = DuplicateTrimmed(name).release();
}

// Accepts nothing, one record, string or number, or a string and a number. The result is always an
// orphan; a record argument is copied, whether or not it is attached.
PyObject* CreateRecord(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 2) return RaiseScriptError(msg::kEncodingRecordArgCount);
  // The holder owns the unfinished record, so each early return below releases it along with any
  // name it already has.
  PyRef record(NewRecord(nullptr, -1));
  if (!record) return nullptr;
  KV_EncodingRecord* r = AsRecord(record.get());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsRecord(a)) {
      SLOTVALUE v;
      if (!ReadRecord(a, &v)) return nullptr;
      r->name = v.name.release();
      r->unicode = v.unicode;
    } else if (IsScriptString(a)) {
      std::string name;
      if (!ScriptStringToAnsi(a, &name)) return RaiseConversionError();
      SetOwnName(r, name.c_str());
    } else if (PyNumber_Check(a)) {
      PyRef i(PyNumber_Long(a));
      if (!i) return nullptr;
      // Only the low 16 bits are kept: 0x1F600 becomes 0xF600 and -1 becomes 65535. A float is
      // accepted too and loses its fraction first, so 65.9 gives 65.
      r->unicode = uint16_t(PyLong_AsUnsignedLongLongMask(i.get()));
    } else {
      return RaiseScriptError(msg::kEncodingRecordArg1);
    }
  } else if (n == 2) {
    std::string name;
    if (!IsScriptString(Arg(args, 0)) || !ScriptStringToAnsi(Arg(args, 0), &name))
      return RaiseConversionError();
    PyRef i(PyNumber_Long(Arg(args, 1)));
    if (!i) return nullptr;
    SetOwnName(r, name.c_str());
    r->unicode = uint16_t(PyLong_AsUnsignedLongLongMask(i.get()));
  }
  return record.release();
}

const char* const kRecordAttributes[] = {"name", "unicode"};

PyObject* RecordGetAttr(PyObject* self, PyObject* name) {
  const std::string n = AttributeName(name);
  if (n == "name" || n == "unicode") {
    SLOTVALUE v;
    // Read on each access, so an attached record follows changes made to its encoding through
    // other wrappers.
    if (!ReadRecord(self, &v)) return nullptr;
    if (n == "unicode") return PyLong_FromLong(v.unicode);
    if (!v.name) Py_RETURN_NONE;
    return AnsiToScriptString(v.name.get());
  }
  return ReadMethodOrFail(self, name);
}

// Unknown names and deletion are refused before the encoding is looked up. After that, a null
// encoding pointer means an orphan, whose own fields are written instead.
int RecordSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  KV_EncodingRecord* r = AsRecord(self);
  const std::string n = AttributeName(name);
  if (n != "name" && n != "unicode")
    return RaiseScriptErrorStatus(FormatText(msg::kEncodingRecordNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  ENCODING* e = nullptr;
  // A parent whose encoding cannot be reached is an error and must not fall through to the orphan
  // branches.
  if (r->parent && !(e = EncodingOf(r->parent))) return -1;
  if (n == "name") {
    std::string text;
    // None clears the name; any other value has to be a string that fits the code page.
    const bool none = value == Py_None;
    if (!none && (!IsScriptString(value) || !ScriptStringToAnsi(value, &text)))
      return RaiseConversionErrorStatus();
    const char* t = none ? nullptr : text.c_str();
    if (e) {
      SlotName(e, r->index);  // makes the slot
      e->SetName(r->index, t);
    } else {
      SetOwnName(r, t);
    }
    return 0;
  }
  // Stricter than the constructor: a float is refused here, while an int is cut to its low 16 bits
  // in the same way.
  if (!IsScriptInt(value)) return RaiseConversionErrorStatus();
  const auto u = uint16_t(PyLong_AsUnsignedLongLongMask(value));
  if (e)
    SetSlotUnicode(e, r->index, u);
  else
    r->unicode = u;
  return 0;
}

// An absent name is shown as (null), which tells it apart from an empty one.
PyObject* RecordRepr(PyObject* self) {
  SLOTVALUE v;
  if (!ReadRecord(self, &v)) return nullptr;
  // The name is formatted whole, however long.
  std::string text = "<EncodingRecord: \"";
  text += v.name ? v.name.get() : "(null)";
  text += "\", unicode: " + std::to_string(v.unicode) + ">";
  return AnsiToScriptString(text.c_str());
}

PyObject* RecordDir(PyObject* self, PyObject*) { return DirWithAttributes(self, kRecordAttributes, 2); }

PyMethodDef kRecordMethods[] = {
    {"__dir__", RecordDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kRecordSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kEncodingRecordDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(RecordDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(RecordRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(RecordGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(RecordSetAttr)},
    {Py_tp_methods, kRecordMethods},
    {0, nullptr},
};

PyType_Spec kRecordSpec = {"KV.EncodingRecord", sizeof(KV_EncodingRecord), 0, Py_TPFLAGS_DEFAULT,
                           kRecordSlots};

}  // namespace

// Registers the type first and publishes the creating function only if that worked, so scripts
// cannot call CreateRecord without a type.
bool SetupEncodingRecordType() {
  g_recordType = RegisterScriptType("EncodingRecord", &kRecordSpec);
  if (!g_recordType) return false;
  AddModuleFunction("EncodingRecord", CreateRecord, METH_VARARGS, msg::kEncodingRecordDoc);
  return true;
}

bool SetupEncodingType() {
  g_encodingType = RegisterScriptType("Encoding", &kEncodingSpec);
  if (!g_encodingType) return false;
  AddModuleFunction("Encoding", CreateEncoding, METH_VARARGS, msg::kEncodingDoc);
  return true;
}

bool IsEncoding(PyObject* object) { return object && g_encodingType && Py_TYPE(object) == g_encodingType; }

// Resolves the wrapper afresh on each call, so a font whose encoding was replaced shows the new
// one. The pointer is borrowed and should not be kept across calls that may run script code or
// change the font. For an object that is no Encoding it returns null without setting an error, so
// callers test the type first.
ENCODING* EncodingOf(PyObject* object) {
  if (!IsEncoding(object)) return nullptr;
  KV_Encoding* w = AsEncoding(object);
  if (!w->base.attached) return static_cast<ENCODING*>(w->base.owned);
  FONT* font = FontOf(w->base.holder);
  if (!font) return nullptr;
  if (!font->encoding) {
    RaiseRecordGone();
    return nullptr;
  }
  return font->encoding.get();
}

PyObject* NewFontEncoding(PyObject* font) {
  // Checks only that the font is open; whether it has an encoding is found out by EncodingOf on
  // each use.
  if (!FontOf(font)) return nullptr;
  return AllocateEncoding(font, nullptr);
}
