/*
 * Implements four small script types over TrueType records. TTGasp, TTVdmx and TTPoint share one
 * set of templates, each filled in by a struct (GASP, VDMX, POINT) that names the record type, its
 * fields and how to find an element in its parent. Such an object either owns its record or is
 * bound to a parent and an index, and RecordOf resolves which on each access, so a bound object
 * follows its list as it changes. TTStem is simpler: it holds its record by value and is
 * unconnected to a list. Each type's setup function must run before its objects can be made.
 */
#include "scripting/fontobjects/ttrecords.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "model/ttinfo.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/ttinfo.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// One type pointer for each kind, null until its setup function has run. The Is... tests check for
// null first, so they can be called earlier.
PyTypeObject* g_gaspType = nullptr;
PyTypeObject* g_vdmxType = nullptr;
PyTypeObject* g_pointType = nullptr;
PyTypeObject* g_stemType = nullptr;

KV_TTRECORD* AsRecord(PyObject* o) { return reinterpret_cast<KV_TTRECORD*>(o); }
KV_TTStem* AsStem(PyObject* o) { return reinterpret_cast<KV_TTStem*>(o); }

// One integer attribute of a record: its value as scripts read it, and the
// store of a 32-bit value into the field's width.
template <class R>
struct INT_FIELD {
  const char* name;
  int32_t (*read)(const R&);
  void (*write)(R&, int32_t);
};

// The element at a bound record's index in the list its parent holds now.
template <class R>
R* ElementAt(std::vector<R>* list, int32_t index) {
  // The bound is tested on each access because the list may have shrunk since the object was made:
  // an object at index 3 raises IndexError once only three elements are left.
  if (!list || index < 0 || size_t(index) >= list->size()) {
    PyErr_SetString(PyExc_IndexError, msg::kListIndexOutOfRange);
    return nullptr;
  }
  // The address is good only until the vector grows, shrinks or is replaced, so callers use it at
  // once and don't store it.
  return &(*list)[size_t(index)];
}

// ---- The three bound record kinds ----

struct GASP {
  using Record = TTINFO_GASPRECORD;
  static constexpr const char* kName = "TTGasp";
  // Returns a reference to the global, so SetupRecordType can assign the registered type through
  // the same function the others read it by.
  static PyTypeObject*& Type() { return g_gaspType; }
  static Record* Element(PyObject* parent, int32_t index) {
    TTINFO* info = TTInfoOf(parent);
    return info ? ElementAt(&info->gasp, index) : nullptr;
  }
  // Scripts use the name ppm for the model's ppem. Stores keep the low 16 bits: 65537 written to
  // ppm reads back as 1.
  static inline const INT_FIELD<Record> kFields[] = {
      {"ppm", [](const Record& r) { return int32_t(r.ppem); }, [](Record& r, int32_t v) { r.ppem = uint16(v); }},
      {"behavior", [](const Record& r) { return int32_t(r.behavior); },
       [](Record& r, int32_t v) { r.behavior = uint16(v); }},
  };
  static std::string Repr(PyObject* self, const Record& r) {
    // A set parent is what marks the object as bound, and it selects the wording; the values are
    // the same in both.
    return FillFields(AsRecord(self)->parent ? msg::kTTGaspReprReference : msg::kTTGaspReprOrphan,
                      {std::to_string(r.ppem), std::to_string(r.behavior)});
  }
  static constexpr const char* kNoAttribute = msg::kTTGaspNoAttribute;
};

struct VDMX {
  using Record = TTINFO_VDMXRECORD;
  static constexpr const char* kName = "TTVdmx";
  static PyTypeObject*& Type() { return g_vdmxType; }
  static Record* Element(PyObject* parent, int32_t index) {
    TTINFO* info = TTInfoOf(parent);
    return info ? ElementAt(&info->vdmx, index) : nullptr;
  }
  // The height is unsigned and the two limits are signed, so 40000 reads back unchanged from
  // y_pel_height but as -25536 from y_max.
  static inline const INT_FIELD<Record> kFields[] = {
      {"y_pel_height", [](const Record& r) { return int32_t(r.y_pel_height); },
       [](Record& r, int32_t v) { r.y_pel_height = uint16(v); }},
      {"y_max", [](const Record& r) { return int32_t(r.y_max); }, [](Record& r, int32_t v) { r.y_max = int16(v); }},
      {"y_min", [](const Record& r) { return int32_t(r.y_min); }, [](Record& r, int32_t v) { r.y_min = int16(v); }},
  };
  static std::string Repr(PyObject* self, const Record& r) {
    // The text gives y_min before y_max, the reverse of their order in kFields, so keep the values
    // in step with the message's own order.
    return FillFields(AsRecord(self)->parent ? msg::kTTVdmxReprReference : msg::kTTVdmxReprOrphan,
                      {std::to_string(r.y_pel_height), std::to_string(r.y_min), std::to_string(r.y_max)});
  }
  static constexpr const char* kNoAttribute = msg::kTTVdmxNoAttribute;
};

// The import keeps a point's x in the low and its y in the high 16 bits of
// `point`, and its flag byte in `flags`.
struct POINT {
  using Record = TTPOINT;
  static constexpr const char* kName = "TTPoint";
  static PyTypeObject*& Type() { return g_pointType; }
  static Record* Element(PyObject* parent, int32_t index) {
    GLYPH* glyph = GlyphOf(parent);
    if (!glyph) return nullptr;
    // A glyph without TrueType data passes a null list, which ElementAt reports as an index out of
    // range.
    return ElementAt(glyph->ttData ? &glyph->ttData->Points() : nullptr, index);
  }
  // The cast to int16 restores the sign: a point of 0x0002FFFF has x = -1 and y = 2.
  static int32_t X(const Record& r) { return int16(uint32(r.point) & 0xFFFF); }
  static int32_t Y(const Record& r) { return int16(uint32(r.point) >> 16); }
  // Each coordinate's store masks out its own half and keeps the other: writing x = -1 into
  // 0x00020005 gives 0x0002FFFF, with y still 2. The work is done unsigned so that a negative
  // value doesn't spill into the other half.
  static inline const INT_FIELD<Record> kFields[] = {
      {"flag", [](const Record& r) { return int32_t(r.flags & 0xFF); }, [](Record& r, int32_t v) { r.flags = v & 0xFF; }},
      {"x", X, [](Record& r, int32_t v) { r.point = int32((uint32(r.point) & 0xFFFF0000u) | (uint32(v) & 0xFFFF)); }},
      {"y", Y, [](Record& r, int32_t v) { r.point = int32((uint32(r.point) & 0xFFFFu) | (uint32(v) << 16)); }},
  };
  static std::string Repr(PyObject* self, const Record& r) {
    std::vector<std::string> values = {std::to_string(r.flags & 0xFF), std::to_string(X(r)), std::to_string(Y(r))};
    PyObject* parent = AsRecord(self)->parent;
    if (!parent) return FillFields(msg::kTTPointReprOrphan, values);
    // The quiet lookup and the empty fallback let the repr go on when the glyph can't be found
    // again or has no name.
    const GLYPH* glyph = GlyphOfQuiet(parent);
    values.push_back(glyph && glyph->GetName() ? glyph->GetName() : "");
    return FillFields(msg::kTTPointReprParent, values);
  }
  static constexpr const char* kNoAttribute = msg::kTTPointNoAttribute;
};

// The one way from a script object to its record. A wrong type or null gets the conversion error,
// and a bound object whose element is gone gets the error Element set, so callers just return on
// null.
template <class KIND>
typename KIND::Record* RecordOf(PyObject* o) {
  if (!o || Py_TYPE(o) != KIND::Type()) {
    RaiseConversionError();
    return nullptr;
  }
  KV_TTRECORD* w = AsRecord(o);
  if (!w->base.attached) return static_cast<typename KIND::Record*>(w->base.owned);
  return KIND::Element(w->parent, w->index);
}

// Makes an object that owns a copy of the value.
template <class KIND>
PyObject* NewOrphan(const typename KIND::Record& value) {
  PyObject* o = NewFontPartWrapper<KV_TTRECORD>(KIND::Type(), nullptr,
                                                std::make_unique<typename KIND::Record>(value));
  if (!o) return nullptr;
  // Both fields are set by hand so that Repr, which looks at parent rather than at the attached
  // flag, sees an orphan.
  AsRecord(o)->parent = nullptr;
  AsRecord(o)->index = -1;
  return o;
}

// The index isn't checked here; one past the end still makes an object, and the first access to a
// field raises IndexError.
template <class KIND>
PyObject* NewBound(PyObject* parent, Py_ssize_t index) {
  if (!parent) return RaiseRecordGone();
  PyObject* o = NewFontPartWrapper<KV_TTRECORD, typename KIND::Record>(KIND::Type(), parent, nullptr);
  if (!o) return nullptr;
  // Takes no reference of its own; the same parent was handed to NewFontPartWrapper just above as
  // the holder.
  AsRecord(o)->parent = parent;
  AsRecord(o)->index = int32_t(index);
  return o;
}

template <class KIND>
const INT_FIELD<typename KIND::Record>* FindField(const std::string& name) {
  for (const auto& f : KIND::kFields)
    if (name == f.name) return &f;
  return nullptr;
}

template <class KIND>
PyObject* RecordGetAttr(PyObject* self, PyObject* name) {
  // The field is found before the record, so methods stay readable on an object whose element is
  // gone.
  const auto* f = FindField<KIND>(AttributeName(name));
  if (!f) return ReadMethodOrFail(self, name);
  const typename KIND::Record* r = RecordOf<KIND>(self);
  return r ? PyLong_FromLong(f->read(*r)) : nullptr;
}

// An int of 32 bits, its low bits stored; anything else is the type error
// and changes nothing.
template <class KIND>
int RecordSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  const auto* f = FindField<KIND>(n);
  if (!f) return RaiseScriptErrorStatus(FormatText(KIND::kNoAttribute, n.c_str()).c_str());
  int32_t v = 0;
  // Deletion arrives as a null value and is refused. The record is looked up after the conversion,
  // so the pointer is used right after it was found.
  if (!value || !ScriptIntToInt32(value, &v)) return RaiseConversionErrorStatus();
  typename KIND::Record* r = RecordOf<KIND>(self);
  if (!r) return -1;
  f->write(*r, v);
  return 0;
}

template <class KIND>
PyObject* RecordRepr(PyObject* self) {
  const typename KIND::Record* r = RecordOf<KIND>(self);
  if (!r) return nullptr;
  return AnsiToScriptString(KIND::Repr(self, *r).c_str());
}

template <class KIND>
PyObject* RecordDir(PyObject* self, PyObject*) {
  const char* names[std::size(KIND::kFields)];
  int count = 0;
  for (const auto& f : KIND::kFields) names[count++] = f.name;
  return DirWithAttributes(self, names, count);
}

// The copy form of a constructor: an object of exactly the type.
template <class KIND>
PyObject* CopyOf(PyObject* source) {
  const typename KIND::Record* r = RecordOf<KIND>(source);
  return r ? NewOrphan<KIND>(*r) : nullptr;
}

PyObject* CreateGasp(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphan<GASP>(TTINFO_GASPRECORD{});
  if (n == 1) {
    if (!IsTTGasp(Arg(args, 0))) return RaiseScriptError(msg::kTTGaspArgType);
    return CopyOf<GASP>(Arg(args, 0));
  }
  if (n == 2) {
    int32_t ppm = 0, behavior = 0;
    // The numbers are cut to 16 bits like attribute writes, so TTGasp(65537, 15) has a ppm of 1.
    if (!ScriptIntArgument(Arg(args, 0), &ppm) || !ScriptIntArgument(Arg(args, 1), &behavior)) return nullptr;
    return NewOrphan<GASP>(TTINFO_GASPRECORD{uint16(ppm), uint16(behavior)});
  }
  return RaiseScriptError(msg::kTTGaspArgCount);
}

PyObject* CreateVdmx(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphan<VDMX>(TTINFO_VDMXRECORD{});
  if (n == 1) {
    if (!IsTTVdmx(Arg(args, 0))) return RaiseScriptError(msg::kTTVdmxArgType);
    return CopyOf<VDMX>(Arg(args, 0));
  }
  return RaiseScriptError(msg::kTTVdmxArgCount);
}

// A new point is not at the origin: it is the marker the model fills new
// stored points with.
PyObject* CreatePoint(PyObject*, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kTTPointArgCount);
  // Each half of 0x7FFF7FFF is 0x7FFF, so both coordinates of a new point read as 32767.
  return NewOrphan<POINT>(TTPOINT{255, int32(0x7FFF7FFF)});
}

// Builds the type description for one kind. The tables are static because Python keeps using the
// method table after registration, and each instantiation has its own set. They are filled on the
// first call, so a doc passed later has no effect.
template <class KIND>
PyType_Spec* RecordSpec(const char* doc) {
  static PyMethodDef methods[] = {
      {"__dir__", RecordDir<KIND>, METH_NOARGS, nullptr},
      {nullptr, nullptr, 0, nullptr},
  };
  static PyType_Slot slots[] = {
      {Py_tp_doc, const_cast<char*>(doc)},
      {Py_tp_dealloc, reinterpret_cast<void*>(DeallocFontPartWrapper)},
      {Py_tp_repr, reinterpret_cast<void*>(RecordRepr<KIND>)},
      {Py_tp_getattro, reinterpret_cast<void*>(RecordGetAttr<KIND>)},
      {Py_tp_setattro, reinterpret_cast<void*>(RecordSetAttr<KIND>)},
      {Py_tp_methods, methods},
      {0, nullptr},
  };
  // Has to be static as well, since the spec holds a bare pointer into this string.
  static std::string name = std::string("KV.") + KIND::kName;
  static PyType_Spec spec = {name.c_str(), sizeof(KV_TTRECORD), 0, Py_TPFLAGS_DEFAULT, slots};
  return &spec;
}

// Registers the type and then a module function of the same name, which scripts call as the
// constructor. On failure the type pointer stays null and no function is added.
template <class KIND>
bool SetupRecordType(const char* doc, PyCFunction create) {
  KIND::Type() = RegisterScriptType(KIND::kName, RecordSpec<KIND>(doc));
  if (!KIND::Type()) return false;
  AddModuleFunction(KIND::kName, create, METH_VARARGS, KIND::kName);
  return true;
}

// ---- TTStem ----

int16* StemThreshold(TTINFO_STEMRECORD& r, const std::string& n) {
  if (n == "ppm2") return &r.ppm2;
  if (n == "ppm3") return &r.ppm3;
  if (n == "ppm4") return &r.ppm4;
  if (n == "ppm5") return &r.ppm5;
  if (n == "ppm6") return &r.ppm6;
  return nullptr;
}

PyObject* StemGetAttr(PyObject* self, PyObject* name) {
  TTINFO_STEMRECORD& r = AsStem(self)->record;
  const std::string n = AttributeName(name);
  if (int16* t = StemThreshold(r, n)) return PyLong_FromLong(*t);
  // The model keeps the width signed; scripts see font units 0..65535.
  if (n == "width") return PyLong_FromLong(uint16(r.width));
  // The length is bounded by the array, so a name that fills it without a closing zero is still
  // read within its limits.
  if (n == "name") return AnsiToScriptString(r.name, strnlen(r.name, sizeof r.name));
  return ReadMethodOrFail(self, name);
}

int StemSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  TTINFO_STEMRECORD& r = AsStem(self)->record;
  const std::string n = AttributeName(name);
  int16* t = StemThreshold(r, n);
  // Unknown names are refused before the value is looked at, so they give the attribute error even
  // with a bad value.
  if (!t && n != "width" && n != "name")
    return RaiseScriptErrorStatus(FormatText(msg::kTTStemNoAttribute, n.c_str()).c_str());
  if (n == "name") {
    std::string text;
    if (!value || !IsScriptString(value) || !ScriptStringToAnsi(value, &text)) return RaiseConversionErrorStatus();
    // Clearing the whole array first removes the rest of a longer old name and supplies the
    // closing zero. The copy leaves the last byte free, so a longer text is cut to the array size
    // less one.
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, text.data(), std::min(text.size(), sizeof r.name - 1));
    return 0;
  }
  int32_t v = 0;
  if (!value || !ScriptIntToInt32(value, &v)) return RaiseConversionErrorStatus();
  if (t)
    *t = int16(v);
  else
    r.width = int16(v);
  return 0;
}

// Shows the five thresholds; width and name are left out of the text.
PyObject* StemRepr(PyObject* self) {
  const TTINFO_STEMRECORD& r = AsStem(self)->record;
  return AnsiToScriptString(FillFields(msg::kTTStemRepr, {std::to_string(r.ppm2), std::to_string(r.ppm3),
                                                          std::to_string(r.ppm4), std::to_string(r.ppm5),
                                                          std::to_string(r.ppm6)})
                                .c_str());
}

PyObject* StemDir(PyObject* self, PyObject*) {
  static const char* const kNames[] = {"ppm2", "ppm3", "ppm4", "ppm5", "ppm6", "width", "name"};
  // The count is written by hand and must follow kNames when a name is added.
  return DirWithAttributes(self, kNames, 7);
}

void StemDealloc(PyObject* self) {
  // The type is read before the memory is freed, because it is found through the object. Instances
  // of a type made from a spec hold a reference to it, which is given back here.
  PyTypeObject* type = Py_TYPE(self);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* CreateStem(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewTTStem(TTINFO_STEMRECORD{});
  if (n == 1) {
    // Does the type check as well: null means that the argument is no TTStem, and no error is set
    // yet.
    TTINFO_STEMRECORD* source = TTStemRecord(Arg(args, 0));
    if (!source) return RaiseScriptError(msg::kTTStemArgType);
    return NewTTStem(*source);
  }
  if (n == 2) {
    int32_t width = 0, upm = 0;
    if (!ScriptIntArgument(Arg(args, 0), &width) || !ScriptIntArgument(Arg(args, 1), &upm)) return nullptr;
    return NewTTStem(TTINFO_STEMRECORD(width, upm));
  }
  return RaiseScriptError(msg::kTTStemArgCount);
}

PyMethodDef kStemMethods[] = {
    {"__dir__", StemDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kStemSlots[] = {
    {Py_tp_doc, const_cast<char*>("TTStem")},
    {Py_tp_dealloc, reinterpret_cast<void*>(StemDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(StemRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(StemGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(StemSetAttr)},
    {Py_tp_methods, kStemMethods},
    {0, nullptr},
};
PyType_Spec kStemSpec = {"KV.TTStem", sizeof(KV_TTStem), 0, Py_TPFLAGS_DEFAULT, kStemSlots};

}  // namespace

bool SetupTTGaspType() { return SetupRecordType<GASP>("TTGasp", CreateGasp); }
bool SetupTTVdmxType() { return SetupRecordType<VDMX>("TTVdmx", CreateVdmx); }
bool SetupTTPointType() { return SetupRecordType<POINT>(msg::kTTPointDoc, CreatePoint); }

bool SetupTTStemType() {
  g_stemType = RegisterScriptType("TTStem", &kStemSpec);
  if (!g_stemType) return false;
  AddModuleFunction("TTStem", CreateStem, METH_VARARGS, "TTStem");
  return true;
}

bool IsTTGasp(PyObject* o) { return o && g_gaspType && Py_TYPE(o) == g_gaspType; }
bool IsTTVdmx(PyObject* o) { return o && g_vdmxType && Py_TYPE(o) == g_vdmxType; }
bool IsTTPoint(PyObject* o) { return o && g_pointType && Py_TYPE(o) == g_pointType; }
bool IsTTStem(PyObject* o) { return o && g_stemType && Py_TYPE(o) == g_stemType; }

// The parent must be what the kind's Element expects: a TTInfo for gasp and vdmx records, a glyph
// for points.
PyObject* NewBoundTTGasp(PyObject* ttinfo, Py_ssize_t index) { return NewBound<GASP>(ttinfo, index); }
PyObject* NewBoundTTVdmx(PyObject* ttinfo, Py_ssize_t index) { return NewBound<VDMX>(ttinfo, index); }
PyObject* NewBoundTTPoint(PyObject* glyph, Py_ssize_t index) { return NewBound<POINT>(glyph, index); }

// These three return null with an error set, unlike TTStemRecord, and their result must not be
// kept while the list can change.
TTINFO_GASPRECORD* TTGaspRecord(PyObject* gasp) { return RecordOf<GASP>(gasp); }
TTINFO_VDMXRECORD* TTVdmxRecord(PyObject* vdmx) { return RecordOf<VDMX>(vdmx); }
TTPOINT* TTPointRecord(PyObject* point) { return RecordOf<POINT>(point); }

PyObject* NewTTStem(const TTINFO_STEMRECORD& record) {
  // This can be called from outside the file, so it checks that the type exists before allocating
  // with it.
  if (!g_stemType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* w = PyObject_New(KV_TTStem, g_stemType);
  if (!w) return nullptr;
  // PyObject_New sets up just the object header, so the record has to be constructed in place
  // before Assign may work on it.
  new (&w->record) TTINFO_STEMRECORD();
  w->record.Assign(record);
  return reinterpret_cast<PyObject*>(w);
}

// Sets no error on null, which leaves the message to the caller. A non-null result points into the
// object and is valid only while that object lives.
TTINFO_STEMRECORD* TTStemRecord(PyObject* stem) { return IsTTStem(stem) ? &AsStem(stem)->record : nullptr; }
