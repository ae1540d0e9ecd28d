/*
 * Gives scripts two kinds of list element, an OpenType feature definition and a custom TrueType
 * table, together with the font's lists of them. For each kind a small policy struct tells the
 * shared list templates how to reach the vector inside a font and how to copy or overwrite a
 * record. Attribute access and repr then resolve the wrapper to its record through those templates
 * on every call, so bound, orphan and shared wrappers take the same path. Text crosses as code
 * page 1252 bytes, while table contents are raw bytes that may include zeros. The item and array
 * types have to be set up before the font views are used.
 */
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
  // Works on the raw four bytes, which need no terminating zero, so it serves both the character
  // array of a feature and the integer tag of a table.
  const char* t = static_cast<const char*>(tag);
  size_t n = 0;
  while (n < 4 && t[n]) n++;
  return AnsiToScriptString(t, n);
}

// The font name a bound item's repr shows.
std::string ParentName(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  // The quiet lookup is used so that a closed font gives an empty name and leaves no Python error
  // set during a repr.
  FONT* font = w->base.attached && !w->shared && w->parent ? FontOfQuiet(w->parent) : nullptr;
  const char* name = font ? font->GetFullName() : nullptr;
  return name ? name : "";
}

// True only for an element that sits in a font's list itself. A shared wrapper presents another
// object's record and an orphan owns one, so neither counts as bound.
bool IsBound(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  return w->base.attached && !w->shared && w->parent;
}

// A str attribute value as code page 1252 bytes; the type error otherwise.
bool TextValue(PyObject* value, std::string* out) {
  // A null value, which Python passes for del, fails the first test and gets the same conversion
  // error as a wrong type.
  if (!value || !IsScriptString(value) || !ScriptStringToAnsi(value, out)) {
    RaiseConversionError();
    return false;
  }
  return true;
}

// ======================= Feature =======================

std::vector<std::unique_ptr<OT_FEATURE_INFO>>* Definitions(FONT* font, bool make) {
  // Null means that the font has no OpenType data and none was asked for. The vector belongs to
  // that data, so the pointer does not outlive it.
  if (!font) return nullptr;
  if (!font->otData && make) font->otData = std::make_unique<OT_DATA>();
  return font->otData ? &font->otData->definitions : nullptr;
}

// The copy of a definition: tag, text and comment; no entries.
std::unique_ptr<OT_FEATURE_INFO> CopyFeature(const OT_FEATURE_INFO* source) {
  auto copy = std::make_unique<OT_FEATURE_INFO>();
  // The tag is copied as four raw bytes because it need not end with a zero.
  std::memcpy(copy->tag, source->tag, 4);
  copy->SetText(source->text.get());
  copy->SetComment(source->comment.get());
  return copy;
}

// The policy through which the list templates work on feature definitions. The vector holds
// pointers, so a definition stays at its address when the vector grows.
struct FEATURE_LIST {
  static constexpr const char* kTypeName = "VExOTFeatures";
  using Record = OT_FEATURE_INFO;
  using Element = std::unique_ptr<OT_FEATURE_INFO>;
  static PyTypeObject* ItemType() { return g_featureType; }
  // False means that the font is gone and the error is set. True with a null vector is a valid
  // answer: the font has no definitions yet and the caller did not ask for them to be made.
  static bool Reach(PyObject* parent, bool make, std::vector<Element>** out) {
    FONT* font = FontOf(parent);
    if (!font) return false;
    *out = Definitions(font, make);
    return true;
  }
  static std::unique_ptr<Record> Copy(const Record& r) { return CopyFeature(&r); }
  // In place: the definition keeps its entries.
  static void AssignInto(Record& target, const Record& source) {
    std::memcpy(target.tag, source.tag, 4);
    target.SetText(source.text.get());
    target.SetComment(source.comment.get());
  }
  // Removing an element needs no further work, as the vector's smart pointer frees the definition.
  static void Removed(std::vector<Element>&) {}
};

using FEATURE_ITEMS = VECTOR_ITEMS<FEATURE_LIST>;

OT_FEATURE_INFO* FeatureOf(PyObject* item) { return FEATURE_ITEMS::RecordOf(item); }

using FEATURE_ARRAY = KV_VExPArray<FEATURE_ITEMS>;

PyObject* NewOrphanFeature(std::unique_ptr<OT_FEATURE_INFO> record) {
  return NewOrphanListItem(g_featureType, std::move(record));
}

// A string gives a new definition with that tag, and two strings add its text. An existing Feature
// gives a wrapper onto the same record and not a copy, so changes made through either are seen in
// both.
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
      // Checks that the source can still reach its record, so a wrapper is not made over one that
      // is already gone; the lookup has set the error.
      if (!FeatureOf(a)) return nullptr;
      return NewSharedListItem(g_featureType, a);
    }
    return RaiseScriptError(msg::kFeatureArg1);
  }
  if (n == 2) {
    if (!IsScriptString(Arg(args, 0)) || !IsScriptString(Arg(args, 1)))
      return RaiseScriptError(msg::kFeatureArgs2);
    // Types are tested before the conversion, so a wrong type gets the message about arguments,
    // and text outside the code page gets the conversion error.
    std::string tag, text;
    if (!TextValue(Arg(args, 0), &tag) || !TextValue(Arg(args, 1), &text)) return nullptr;
    return NewOrphanFeature(std::make_unique<OT_FEATURE_INFO>(tag.c_str(), text.c_str()));
  }
  return RaiseScriptError(msg::kFeatureArgCount);
}

// Shows the tag and at most the first 10 bytes of the text, so a long definition stays on a short
// line: "feature liga {" appears as "feature li". Only a bound feature names its font.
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
    // The record is resolved even for the parent, so an element that has lost its record raises an
    // error whichever of these attributes is read.
    OT_FEATURE_INFO* f = FeatureOf(self);
    if (!f) return nullptr;
    if (n == "parent") return ListItemParent(self);
    if (n == "tag") return TagText(f->tag);
    // Absent text reads as None, whereas empty text reads as an empty string.
    if (!f->text) Py_RETURN_NONE;
    return AnsiToScriptString(f->text.get());
  }
  return ReadMethodOrFail(self, name);
}

// The name is checked before the record is looked up, so a misspelt attribute is reported as such
// even when the font is closed. None is refused as a value, although a feature without text reads
// as None.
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

// There is no method table of its own; the generic list item code releases the record or the link,
// depending on the wrapper's form.
PyType_Slot kFeatureSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kFeatureDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(FeatureRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(FeatureGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(FeatureSetAttr)},
    {0, nullptr},
};
PyType_Spec kFeatureSpec = {"KV.Feature", sizeof(KV_TagObject), 0, Py_TPFLAGS_DEFAULT, kFeatureSlots};

// ======================= TrueTypeTable =======================

// The orphan copy: tag and bytes (the export flag stays the font's).
std::unique_ptr<FONTTABLE> CopyTable(const FONTTABLE& source) {
  auto copy = std::make_unique<FONTTABLE>();
  copy->tag = source.tag;
  copy->data = source.data;
  return copy;
}

// The policy for custom tables. Unlike feature definitions, the records lie in the vector by
// value, so a pointer from TableOf is good only until the list changes its size.
struct TABLE_LIST {
  static constexpr const char* kTypeName = "VExTTTables";
  using Record = FONTTABLE;
  using Element = FONTTABLE;
  static PyTypeObject* ItemType() { return g_tableType; }
  // The make flag is ignored because the vector is a direct member of the font and exists as long
  // as the font does.
  static bool Reach(PyObject* parent, bool, std::vector<Element>** out) {
    FONT* font = FontOf(parent);
    if (!font) return false;
    *out = &font->truetypetables;
    return true;
  }
  static std::unique_ptr<Record> Copy(const Record& r) { return CopyTable(r); }
  // Overwrites tag and bytes only, so the other fields of the font's record, such as the export
  // flag, keep their values.
  static void AssignInto(Record& target, const Record& source) {
    target.tag = source.tag;
    target.data = source.data;
  }
  static void Removed(std::vector<Element>&) {}
};

using TABLE_ITEMS = VECTOR_ITEMS<TABLE_LIST>;

FONTTABLE* TableOf(PyObject* item) { return TABLE_ITEMS::RecordOf(item); }

using TABLE_ARRAY = KV_VExPArray<TABLE_ITEMS>;

PyObject* NewOrphanTable(std::unique_ptr<FONTTABLE> record) {
  return NewOrphanListItem(g_tableType, std::move(record));
}

// The first four bytes of the text become the tag, zero-padded, byte by
// byte in the record's memory order.
void SetTagText(FONTTABLE* t, const std::string& text) {
  // Shorter text leaves zeros at the end: "cvt" is stored as c, v, t, 0 and reads back as "cvt",
  // while "cvt " keeps its space as the fourth byte. The two are different tags.
  unsigned char bytes[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < text.size() && text[i]; i++) bytes[i] = static_cast<unsigned char>(text[i]);
  std::memcpy(&t->tag, bytes, 4);
}

// An int's four bytes, least significant first.
void SetTagInt(FONTTABLE* t, unsigned long long v) {
  // The order is fixed by the shifts and not by the machine: 0x61626364 is stored as 64 63 62 61
  // and reads back as "dcba".
  unsigned char bytes[4];
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
  std::memcpy(&t->tag, bytes, 4);
}

// bytes of the value: the text up to its first zero, or count bytes of it
// (never more than it has); -1 takes the text up to its first zero.
std::vector<uint8> ValueBytes(const std::string& v, long long count) {
  // For the five bytes a, b, 0, c, d: a count of -1 gives 2 bytes, 4 gives 4 with the zero
  // included, 9 gives all 5, and 0 or -5 gives none.
  size_t n = v.find('\0');
  if (n == std::string::npos) n = v.size();
  if (count != -1) n = count <= 0 ? 0 : std::min<size_t>(size_t(count), v.size());
  return std::vector<uint8>(v.begin(), v.begin() + Py_ssize_t(n));
}

// Takes nothing, a tag, another table, or a tag with a value and an optional byte count. A table
// argument yields a wrapper sharing that table's record; the other forms create an orphan.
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
    // -1 stands for a missing count, so a script that passes -1 gets the same result as one that
    // leaves it out.
    long long count = -1;
    if (n == 3) {
      PyRef c(PyNumber_Long(Arg(args, 2)));  // int() of the number
      if (!c) return nullptr;
      int overflow = 0;
      count = PyLong_AsLongLongAndOverflow(c.get(), &overflow);
      // On overflow the conversion returns -1, which would be taken for a missing count. A huge
      // positive count therefore becomes the largest value and takes all the bytes, and a huge
      // negative one takes none.
      if (overflow) count = overflow > 0 ? LLONG_MAX : LLONG_MIN;
    }
    auto t = std::make_unique<FONTTABLE>();
    SetTagText(t.get(), tag);
    t->data = ValueBytes(value, count);
    return NewOrphanTable(std::move(t));
  }
  return RaiseScriptError(msg::kTableArgCount);
}

PyObject* TableRepr(PyObject* self) {
  FONTTABLE* t = TableOf(self);
  if (!t) return nullptr;
  // Going through TagText cuts the tag at its first zero, so a short tag appears without its
  // padding.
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
    // An empty table reads as None, whether it was never given data or was assigned empty bytes.
    if (t->data.empty()) Py_RETURN_NONE;
    return BytesToScript(t->data.data(), t->data.size());
  }
  return ReadMethodOrFail(self, name);
}

// The tag takes a string or an int, the value takes bytes. Each input is converted before the
// record is touched, so a refused assignment leaves the table as it was.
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
      // Takes the low 64 bits without a range error, of which SetTagInt uses the low 32; -1
      // therefore sets all four bytes to 0xFF.
      const unsigned long long v = PyLong_AsUnsignedLongLongMask(value);
      if (PyErr_Occurred()) return -1;
      SetTagInt(t, v);
      return 0;
    }
    // Anything else is refused (it was once ignored without a word).
    return RaiseConversionErrorStatus();
  }
  std::string bytes;
  // Unlike the two-argument constructor, assignment does not stop at a zero byte: a, 0, b is
  // stored here as 3 bytes and there as 1.
  if (!value || !ScriptBytesValue(value, &bytes)) return RaiseConversionErrorStatus();
  t->data.assign(bytes.begin(), bytes.end());  // every byte, zeros included
  return 0;
}

PyType_Slot kTableSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTableDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListItemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(TableRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(TableGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(TableSetAttr)},
    {0, nullptr},
};
PyType_Spec kTableSpec = {"KV.TrueTypeTable", sizeof(KV_TTTable), 0, Py_TPFLAGS_DEFAULT, kTableSlots};

}  // namespace

// Registers the type and then the creating function of the same name; false leaves the function
// out and tells the caller that setup failed.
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

// Both tests compare the exact type and answer false for null and before setup, so they can be
// called on any argument.
bool IsFeature(PyObject* o) { return o && g_featureType && Py_TYPE(o) == g_featureType; }
bool IsTable(PyObject* o) { return o && g_tableType && Py_TYPE(o) == g_tableType; }

// The array types are registered apart from their item types, and the item type pointers are read
// through ItemType when needed, not stored at this point.
bool SetupFeatureArrayType() { return FEATURE_ARRAY::Setup(); }
bool SetupTableArrayType() { return TABLE_ARRAY::Setup(); }

// Returns the list view kept in the font wrapper's slot 1. The view is tied to that wrapper and
// reaches the definitions through it.
PyObject* FontFeaturesView(PyObject* font) {
  FONT* f = FontOf(font);
  if (!f) return nullptr;
  Definitions(f, true);  // a font without OpenType data gets empty data
  return FEATURE_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[1]);
}

// Slot 3 belongs to the tables as slot 1 does to the features. The numbers must stay distinct,
// since a slot shared by two lists would mix up their cached views. No data has to be made first,
// because the table vector is part of the font.
PyObject* FontTablesView(PyObject* font) {
  if (!FontOf(font)) return nullptr;
  return TABLE_ARRAY::Get(font, 0, &reinterpret_cast<KV_Font*>(font)->listSlots[3]);
}
