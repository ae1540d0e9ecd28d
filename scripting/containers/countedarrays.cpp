#include "scripting/containers/countedarrays.h"

#include <climits>
#include <cstdio>
#include <string>

#include "model/glyph.h"
#include "model/ttinfo.h"
#include "scripting/containers/arrayview.h"
#include "scripting/fontobjects/ttrecords.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

KV_VSARRAY* AsVS(PyObject* o) { return reinterpret_cast<KV_VSARRAY*>(o); }

PyObject* IndexError() { return RaiseListIndexError(); }
int IndexErrorStatus() { return RaiseListIndexErrorStatus(); }

// A plain int (a bool too) that fits 32 bits, as the count-prefixed lists
// and the value lists take their numbers; TypeError otherwise.
bool ScriptBits(PyObject* x, int32_t* out) {
  if (ScriptIntToInt32(x, out)) return true;
  RaiseConversionError();
  return false;
}

// ---- The element kinds ----
// Each gives the element stored, the most elements its count holds, how a
// script's value becomes an element (false with the error set) and how an
// element reaches the script.

// Numbers stored in their low bits; READ is how an element reads back.
template <class STORED, class READ>
struct NUMBERS {
  using T = STORED;
  static bool In(PyObject* x, T* out) {
    int32_t v = 0;
    if (!ScriptBits(x, &v)) return false;
    *out = T(uint32_t(v));
    return true;
  }
  static PyObject* Out(KV_VSARRAY*, const std::vector<T>& list, Py_ssize_t i) {
    return PyLong_FromLong(READ(list[size_t(i)]));
  }
  static constexpr bool kClean = false;
};
using UNSIGNED_BYTES = NUMBERS<uint8_t, uint8_t>;
using SIGNED_BYTES = NUMBERS<uint8_t, int8_t>;
using WORDS = NUMBERS<uint16_t, uint16_t>;

struct VS_BBYTE : UNSIGNED_BYTES {
  static constexpr const char* kName = "VSBByteArray";
  static constexpr Py_ssize_t kLimit = 255;
};
struct VS_SBYTE : UNSIGNED_BYTES {
  static constexpr const char* kName = "VSSByteArray";
  static constexpr Py_ssize_t kLimit = 32767;
};
struct VS_ICHAR : SIGNED_BYTES {
  static constexpr const char* kName = "VSICharArray";
  static constexpr Py_ssize_t kLimit = INT32_MAX;
};
struct VS_SWORD : WORDS {
  static constexpr const char* kName = "VSSWordArray";
  static constexpr Py_ssize_t kLimit = 32767;
};

// ---- The record lists ----
// An element reaches the script as a record wrapper bound to the parent's
// list at its index; a value is taken only from a wrapper of exactly the
// list's record type, whose record is copied.

template <class RECORD, bool (*IS)(PyObject*), RECORD* (*RECORD_OF)(PyObject*),
          PyObject* (*BIND)(PyObject*, Py_ssize_t)>
struct RECORDS {
  using T = RECORD;
  static constexpr bool kClean = true;
  static bool In(PyObject* x, T* out) {
    if (!IS(x)) {
      RaiseScriptError(msg::kInappropriateElement);
      return false;
    }
    const T* r = RECORD_OF(x);  // a bound wrapper's element may be gone
    if (!r) return false;
    *out = *r;
    return true;
  }
  static PyObject* Out(KV_VSARRAY* v, const std::vector<T>&, Py_ssize_t i) { return BIND(v->parent, i); }
};

struct VS_POINTS : RECORDS<TTPOINT, IsTTPoint, TTPointRecord, NewBoundTTPoint> {
  static constexpr const char* kName = "VSSTTPointArray";
  static constexpr Py_ssize_t kLimit = 32767;
};
struct VS_GASP : RECORDS<TTINFO_GASPRECORD, IsTTGasp, TTGaspRecord, NewBoundTTGasp> {
  static constexpr const char* kName = "VSITTGaspArray";
  static constexpr Py_ssize_t kLimit = INT32_MAX;
};
struct VS_VDMX : RECORDS<TTINFO_VDMXRECORD, IsTTVdmx, TTVdmxRecord, NewBoundTTVdmx> {
  static constexpr const char* kName = "VSITTVdmxArray";
  static constexpr Py_ssize_t kLimit = INT32_MAX;
};

// The elements of a script's sequence, every one converted before anything
// changes; RuntimeError with `notSequence` when the value is none.
template <class KIND>
bool ConvertSequence(PyObject* value, const char* notSequence, std::vector<typename KIND::T>* out) {
  if (!PySequence_Check(value)) {
    RaiseScriptError(notSequence);
    return false;
  }
  const Py_ssize_t m = PySequence_Size(value);
  if (m < 0) return false;
  out->reserve(size_t(m));
  for (Py_ssize_t k = 0; k < m; k++) {
    PyRef x(PySequence_GetItem(value, k));
    if (!x) return false;
    typename KIND::T e{};
    if (!KIND::In(x.get(), &e)) return false;
    out->push_back(e);
  }
  return true;
}

// An emptied list gives its storage back.
template <class T>
void ReleaseWhenEmpty(std::vector<T>* list) {
  if (list->empty()) std::vector<T>().swap(*list);
}

template <class KIND>
int AssignWholeNow(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<typename KIND::T> locate,
                   intptr_t tag) {
  std::vector<typename KIND::T> items;
  if (!ConvertSequence<KIND>(value, msg::kSequenceExpected, &items)) return -1;
  if (Py_ssize_t(items.size()) > KIND::kLimit) return IndexErrorStatus();
  // Reached only now: reading a script's sequence may have run its code.
  std::vector<typename KIND::T>* list = locate(parent, tag);
  if (!list) return -1;
  list->swap(items);
  ReleaseWhenEmpty(list);
  return 0;
}

template <class KIND>
int AssignWhole(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<typename KIND::T> locate,
                intptr_t tag) {
  return ListChange([&] { return AssignWholeNow<KIND>(value, parent, locate, tag); });
}

// The view type of one kind.
template <class KIND>
class VS_ARRAY {
 public:
  using T = typename KIND::T;

  static bool Setup() {
    type_ = RegisterListType(KIND::kName, int(sizeof(KV_VSARRAY)),
                             {Dealloc, Repr, methods_, Length, Subscript, AssignSubscript, SequenceItem});
    return type_ != nullptr;
  }

  static PyObject* New(PyObject* parent, COUNTED_LIST_LOCATOR<T> locate, intptr_t tag,
                       COUNTED_LIST_CHANGED changed) {
    if (!type_) {
      PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
      return nullptr;
    }
    // The parent's record is reached once now, so that a view of a gone
    // record is never made.
    if (!locate(parent, tag)) return nullptr;
    KV_VSARRAY* v = PyObject_New(KV_VSARRAY, type_);
    if (!v) return nullptr;
    Py_XINCREF(parent);
    v->parent = parent;
    v->locate = reinterpret_cast<void*>(locate);
    v->tag = tag;
    v->changed = changed;
    return reinterpret_cast<PyObject*>(v);
  }

 private:
  static inline PyTypeObject* type_ = nullptr;

  static std::vector<T>* List(KV_VSARRAY* v) {
    return reinterpret_cast<COUNTED_LIST_LOCATOR<T>>(v->locate)(v->parent, v->tag);
  }
  // After a change: an empty list's storage goes, a separate count follows.
  static void Changed(KV_VSARRAY* v, std::vector<T>* list) {
    ReleaseWhenEmpty(list);
    if (v->changed) v->changed(v->parent, v->tag);
  }
  static bool Fits(size_t n) { return Py_ssize_t(n) <= KIND::kLimit; }

  static void Dealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    Py_CLEAR(AsVS(self)->parent);
    PyObject_Free(self);
    Py_DECREF(type);
  }

  static Py_ssize_t Length(PyObject* self) {
    std::vector<T>* list = List(AsVS(self));
    return list ? Py_ssize_t(list->size()) : -1;
  }

  static PyObject* Repr(PyObject* self) {
    std::vector<T>* list = List(AsVS(self));
    if (!list) return nullptr;
    return PyUnicode_FromString(FormatText(msg::kCountedArrayRepr, int(list->size())).c_str());
  }

  static PyObject* Item(KV_VSARRAY* v, std::vector<T>* list, Py_ssize_t i) {
    if (i < 0 || size_t(i) >= list->size()) return IndexError();
    return KIND::Out(v, *list, i);
  }

  static PyObject* SequenceItem(PyObject* self, Py_ssize_t i) {
    std::vector<T>* list = List(AsVS(self));
    return list ? Item(AsVS(self), list, i) : nullptr;
  }

  static PyObject* Subscript(PyObject* self, PyObject* key) {
    std::vector<T>* list = List(AsVS(self));
    if (!list) return nullptr;
    const Py_ssize_t n = Py_ssize_t(list->size());
    if (!PySlice_Check(key)) {
      Py_ssize_t i = 0;
      if (!ViewIndexOf(key, n, &i)) return nullptr;
      return Item(AsVS(self), list, i);
    }
    // A slice read keeps to the list: its bounds are cut at both ends.
    Py_ssize_t lo = 0, hi = 0;
    if (!ScriptSliceBounds(key, n, &lo, &hi)) return nullptr;
    if (lo < 0) lo = 0;
    if (hi > n) hi = n;
    if (lo > hi) lo = hi;
    PyRef out(PyList_New(hi - lo));
    if (!out) return nullptr;
    for (Py_ssize_t k = lo; k < hi; k++) {
      PyObject* x = KIND::Out(AsVS(self), *list, k);
      if (!x) return nullptr;
      PyList_SET_ITEM(out.get(), k - lo, x);
    }
    return out.release();
  }

  static int AssignItem(KV_VSARRAY* v, std::vector<T>* list, Py_ssize_t i, PyObject* x) {
    if (i < 0) return IndexErrorStatus();
    T e{};
    if (!KIND::In(x, &e)) return -1;
    if (size_t(i) >= list->size()) {
      // Past the end the list grows to reach i; the elements between are
      // zero.
      if (!Fits(size_t(i) + 1)) return IndexErrorStatus();
      list->resize(size_t(i) + 1);
    }
    (*list)[size_t(i)] = e;
    Changed(v, list);
    return 0;
  }

  static int DeleteItem(KV_VSARRAY* v, std::vector<T>* list, Py_ssize_t i) {
    if (i < 0 || size_t(i) >= list->size()) return IndexErrorStatus();
    list->erase(list->begin() + i);
    Changed(v, list);
    return 0;
  }

  static int AssignSlice(KV_VSARRAY* v, std::vector<T>* list, Py_ssize_t lo, Py_ssize_t hi,
                         PyObject* x) {
    if (!ViewSliceInRange(lo, hi, Py_ssize_t(list->size()))) return -1;
    if (!x) {
      list->erase(list->begin() + lo, list->begin() + hi);
      Changed(v, list);
      return 0;
    }
    if (!PySequence_Check(x)) {
      // One value for every element of the range.
      T e{};
      if (!KIND::In(x, &e)) return -1;
      std::fill(list->begin() + lo, list->begin() + hi, e);
      Changed(v, list);
      return 0;
    }
    // The items are converted first (the value may be this very list).
    std::vector<T> items;
    if (!ConvertSequence<KIND>(x, msg::kTypeError, &items)) return -1;
    // Reading a script's sequence may have run its code: the list is
    // reached again and the range checked again.
    list = List(v);
    if (!list || !ViewSliceInRange(lo, hi, Py_ssize_t(list->size()))) return -1;
    if (!Fits(list->size() - size_t(hi - lo) + items.size())) return IndexErrorStatus();
    list->erase(list->begin() + lo, list->begin() + hi);
    list->insert(list->begin() + lo, items.begin(), items.end());
    Changed(v, list);
    return 0;
  }

  static int AssignSubscript(PyObject* self, PyObject* key, PyObject* x) {
    return ListChange([&] { return AssignSubscriptNow(self, key, x); });
  }
  static int AssignSubscriptNow(PyObject* self, PyObject* key, PyObject* x) {
    KV_VSARRAY* v = AsVS(self);
    std::vector<T>* list = List(v);
    if (!list) return -1;
    const Py_ssize_t n = Py_ssize_t(list->size());
    if (PySlice_Check(key)) {
      Py_ssize_t lo = 0, hi = 0;
      if (!ScriptSliceBounds(key, n, &lo, &hi)) return -1;
      return AssignSlice(v, list, lo, hi, x);
    }
    Py_ssize_t i = 0;
    if (!ViewIndexOf(key, n, &i)) return -1;
    return x ? AssignItem(v, list, i, x) : DeleteItem(v, list, i);
  }

  static PyObject* Append(PyObject* self, PyObject* args) {
    return ListChange([&] { return AppendNow(self, args); });
  }
  static PyObject* AppendNow(PyObject* self, PyObject* args) {
    KV_VSARRAY* v = AsVS(self);
    if (ArgCount(args) < 1) return RaiseMissingArgument();
    std::vector<T>* list = List(v);
    if (!list) return nullptr;
    T e{};
    if (!KIND::In(Arg(args, 0), &e)) return nullptr;
    if (!Fits(list->size() + 1)) return IndexError();
    list->push_back(e);
    Changed(v, list);
    Py_RETURN_NONE;
  }

  static PyObject* Insert(PyObject* self, PyObject* args) {
    return ListChange([&] { return InsertNow(self, args); });
  }
  static PyObject* InsertNow(PyObject* self, PyObject* args) {
    KV_VSARRAY* v = AsVS(self);
    if (ArgCount(args) < 1) return RaiseMissingArgument();
    PyRef index(PyNumber_Long(Arg(args, 0)));  // int() of the argument
    if (!index) return nullptr;
    std::vector<T>* list = List(v);
    if (!list) return nullptr;
    int overflow = 0;
    const long long i = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
    // Only an index within the list or at its end takes an element.
    if (overflow || i < 0 || i > (long long)list->size()) return IndexError();
    if (ArgCount(args) < 2) return RaiseMissingArgument();
    T e{};
    if (!KIND::In(Arg(args, 1), &e)) return nullptr;
    if (!Fits(list->size() + 1)) return IndexError();
    list->insert(list->begin() + Py_ssize_t(i), e);
    Changed(v, list);
    Py_RETURN_NONE;
  }

  // Removes every element; any arguments are ignored.
  static PyObject* Clean(PyObject* self, PyObject*) {
    KV_VSARRAY* v = AsVS(self);
    std::vector<T>* list = List(v);
    if (!list) return nullptr;
    list->clear();
    Changed(v, list);
    Py_RETURN_NONE;
  }

  static inline PyMethodDef methods_[] = {
      {"append", Append, METH_VARARGS, ""},
      {"insert", Insert, METH_VARARGS, ""},
      // The record lists have a third.
      {KIND::kClean ? "clean" : nullptr, Clean, METH_VARARGS, ""},
      {nullptr, nullptr, 0, nullptr},
  };
};

}  // namespace

bool SetupVSBByteArrayType() { return VS_ARRAY<VS_BBYTE>::Setup(); }
bool SetupVSSByteArrayType() { return VS_ARRAY<VS_SBYTE>::Setup(); }
bool SetupVSICharArrayType() { return VS_ARRAY<VS_ICHAR>::Setup(); }
bool SetupVSSWordArrayType() { return VS_ARRAY<VS_SWORD>::Setup(); }
bool SetupVSSTTPointArrayType() { return VS_ARRAY<VS_POINTS>::Setup(); }
bool SetupVSITTGaspArrayType() { return VS_ARRAY<VS_GASP>::Setup(); }
bool SetupVSITTVdmxArrayType() { return VS_ARRAY<VS_VDMX>::Setup(); }

PyObject* NewVSBByteArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag) {
  return VS_ARRAY<VS_BBYTE>::New(parent, locate, tag, nullptr);
}
PyObject* NewVSSByteArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag) {
  return VS_ARRAY<VS_SBYTE>::New(parent, locate, tag, nullptr);
}
PyObject* NewVSICharArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag) {
  return VS_ARRAY<VS_ICHAR>::New(parent, locate, tag, nullptr);
}
PyObject* NewVSSWordArray(PyObject* parent, COUNTED_LIST_LOCATOR<uint16_t> locate, intptr_t tag,
                          COUNTED_LIST_CHANGED changed) {
  return VS_ARRAY<VS_SWORD>::New(parent, locate, tag, changed);
}

PyObject* NewVSSTTPointArray(PyObject* glyph, COUNTED_LIST_LOCATOR<TTPOINT> locate, intptr_t tag) {
  return VS_ARRAY<VS_POINTS>::New(glyph, locate, tag, nullptr);
}
PyObject* NewVSITTGaspArray(PyObject* ttinfo, COUNTED_LIST_LOCATOR<TTINFO_GASPRECORD> locate, intptr_t tag) {
  return VS_ARRAY<VS_GASP>::New(ttinfo, locate, tag, nullptr);
}
PyObject* NewVSITTVdmxArray(PyObject* ttinfo, COUNTED_LIST_LOCATOR<TTINFO_VDMXRECORD> locate, intptr_t tag) {
  return VS_ARRAY<VS_VDMX>::New(ttinfo, locate, tag, nullptr);
}

int AssignVSBBytes(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag) {
  return AssignWhole<VS_BBYTE>(value, parent, locate, tag);
}
int AssignVSSBytes(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag) {
  return AssignWhole<VS_SBYTE>(value, parent, locate, tag);
}
int AssignVSIChars(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint8_t> locate, intptr_t tag) {
  return AssignWhole<VS_ICHAR>(value, parent, locate, tag);
}
int AssignVSSWords(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<uint16_t> locate, intptr_t tag) {
  return AssignWhole<VS_SWORD>(value, parent, locate, tag);
}
int AssignVSSTTPoints(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<TTPOINT> locate, intptr_t tag) {
  return AssignWhole<VS_POINTS>(value, parent, locate, tag);
}
int AssignVSITTGasps(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<TTINFO_GASPRECORD> locate,
                     intptr_t tag) {
  return AssignWhole<VS_GASP>(value, parent, locate, tag);
}
int AssignVSITTVdmxs(PyObject* value, PyObject* parent, COUNTED_LIST_LOCATOR<TTINFO_VDMXRECORD> locate,
                     intptr_t tag) {
  return AssignWhole<VS_VDMX>(value, parent, locate, tag);
}
