/*
 * Implements Python list views over integers and TrueType stems with one template, VEX_ARRAY,
 * whose KIND parameter supplies conversion, text and storage operations. A view either owns its
 * list or finds it again through a locator at the start of an operation, so a list pointer must
 * not be kept across code that may run a script. Values cross by copy in both directions. Item
 * assignment, deletion, append and insert go through ListChange, which wraps the matching function
 * ending in Now.
 */
#include "scripting/containers/valuearrays.h"

#include <climits>
#include <memory>
#include <new>
#include <string>

#include "model/ttinfo.h"
#include "scripting/containers/arrayview.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/ttrecords.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

KV_VEXARRAY* AsVEx(PyObject* o) { return reinterpret_cast<KV_VEXARRAY*>(o); }

PyObject* IndexError() { return RaiseListIndexError(); }
int IndexErrorStatus() { return RaiseListIndexErrorStatus(); }

// ---- The list kinds ----
// Each gives the list, its element, the element's crossing (In: false with
// the error set), its text in the list's repr, and the list operations
// (new slots take the list's fill value).

struct INTS {
  using List = std::vector<int>;
  using T = int;
  using LOCATOR = INT_LIST_LOCATOR;
  static constexpr const char* kName = "VExIntArray";

  // Converts to 32 bits; out is written only on success, so a refused value leaves the caller's
  // element untouched.
  static bool In(PyObject* x, T* out) {
    int32_t v = 0;
    if (ScriptIntToInt32(x, &v)) {
      *out = v;
      return true;
    }
    RaiseConversionError();
    return false;
  }
  static PyObject* Out(const T& v) { return PyLong_FromLong(v); }
  static std::string Text(const T& v) { return std::to_string(v); }

  static size_t Size(const List& l) { return l.size(); }
  static T& At(List& l, size_t i) { return l[i]; }
  // Held to the model arrays' bound: at most 2 GB.
  static void Room(size_t n) {
    // With a 4-byte int the limit is 2147483647 / 4 = 536870911 elements. The throw unwinds into
    // the ListChange call around the change, before the vector is touched.
    if (n > size_t(INT32_MAX) / sizeof(T)) throw std::bad_alloc();
  }
  static void Grow(List& l, size_t n) {
    Room(n);
    // The new slots are zero, which is the fill value for a gap.
    l.resize(n);
  }
  // The source range must not lie inside l, as the vector's insert forbids it; the callers pass a
  // local element or a separate vector.
  static void Insert(List& l, size_t at, const T* first, size_t n) {
    Room(l.size() + n);
    l.insert(l.begin() + Py_ssize_t(at), first, first + n);
  }
  static void Erase(List& l, size_t at, size_t n) {
    l.erase(l.begin() + Py_ssize_t(at), l.begin() + Py_ssize_t(at + n));
    // Erasing keeps a vector's capacity, so an emptied list is swapped with a fresh one to give
    // its memory back.
    if (l.empty()) List().swap(l);
  }
};

// The stem type's crossing; the TTStem wrapper is the font objects'.
struct STEMS {
  using List = EXARRAY<TTINFO_STEMRECORD>;
  using T = TTINFO_STEMRECORD;
  using LOCATOR = STEM_LIST_LOCATOR;
  static constexpr const char* kName = "VExTTStemArray";

  static bool In(PyObject* x, T* out);
  static PyObject* Out(const T& v);
  static std::string Text(const T&) { return "<TTStem>"; }

  static size_t Size(const List& l) { return size_t(l.count); }
  // Indexes the storage directly, with no bounds check and no growth, so callers must have checked
  // i first.
  static T& At(List& l, size_t i) { return l.items[i]; }
  // At is called for its effect and its result dropped: AssignItem counts on index n - 1 existing
  // afterwards.
  static void Grow(List& l, size_t n) { l.At(int32_t(n) - 1); }
  static void Insert(List& l, size_t at, const T* first, size_t n) {
    l.InsertAt(first, int32_t(at), int32_t(n));
  }
  static void Erase(List& l, size_t at, size_t n) { l.RemoveAt(int32_t(at), int32_t(n), true); }
};

bool STEMS::In(PyObject* x, T* out) {
  const TTINFO_STEMRECORD* r = TTStemRecord(x);
  if (!r) {
    RaiseScriptError(msg::kInappropriateElement);
    return false;
  }
  out->Assign(*r);
  return true;
}

PyObject* STEMS::Out(const T& v) { return NewTTStem(v); }

template <class KIND>
class VEX_ARRAY {
 public:
  using List = typename KIND::List;
  using T = typename KIND::T;

  static bool Setup() {
    type_ = RegisterListType(KIND::kName, int(sizeof(KV_VEXARRAY)),
                             {Dealloc, Repr, methods_, Length, Subscript, AssignSubscript, SequenceItem});
    // The module function is added only once the type exists, since it makes objects of that type.
    if (!type_) return false;
    AddModuleFunction(KIND::kName, MakeFreeStanding, METH_VARARGS, KIND::kName);
    return true;
  }

  // A null locate makes a free-standing list. Otherwise the locator is called once up front, its
  // list discarded, so that an owner whose record is gone fails here and not at the first use.
  static PyObject* New(PyObject* owner, typename KIND::LOCATOR locate, intptr_t tag) {
    if (!type_) {
      PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
      return nullptr;
    }
    std::unique_ptr<List> own;
    if (!locate) own = std::make_unique<List>();
    else if (!locate(owner, tag)) return nullptr;
    KV_VEXARRAY* v = PyObject_New(KV_VEXARRAY, type_);
    if (!v) return nullptr;
    Py_XINCREF(owner);
    v->owner = owner;
    v->locate = reinterpret_cast<void*>(locate);
    v->tag = tag;
    // Ownership passes to the view only after the object was allocated; until then an early return
    // frees the list.
    v->own = own.release();
    return reinterpret_cast<PyObject*>(v);
  }

 private:
  // One per KIND, and null until Setup succeeds, which New tests for.
  static inline PyTypeObject* type_ = nullptr;

  // Any arguments are ignored.
  static PyObject* MakeFreeStanding(PyObject*, PyObject*) { return New(nullptr, nullptr, 0); }

  // Exactly one source applies: own for a free-standing list, otherwise the locator, which returns
  // null with the error set.
  static List* ListOf(KV_VEXARRAY* v) {
    if (v->own) return static_cast<List*>(v->own);
    return reinterpret_cast<typename KIND::LOCATOR>(v->locate)(v->owner, v->tag);
  }

  static void Dealloc(PyObject* self) {
    // The type is read first because self is freed before the type's reference is released.
    PyTypeObject* type = Py_TYPE(self);
    KV_VEXARRAY* v = AsVEx(self);
    delete static_cast<List*>(v->own);
    v->own = nullptr;
    Py_CLEAR(v->owner);
    PyObject_Free(self);
    Py_DECREF(type);
  }

  static Py_ssize_t Length(PyObject* self) {
    List* list = ListOf(AsVEx(self));
    return list ? Py_ssize_t(KIND::Size(*list)) : -1;
  }

  // Elements are joined by a bare comma, so 1, 2 and 3 give [1,2,3], without the spaces of a
  // Python list.
  static PyObject* Repr(PyObject* self) {
    List* list = ListOf(AsVEx(self));
    if (!list) return nullptr;
    std::string text = "[";
    for (size_t k = 0; k < KIND::Size(*list); k++) {
      if (k) text += ',';
      text += KIND::Text(KIND::At(*list, k));
    }
    text += ']';
    return PyUnicode_FromString(text.c_str());
  }

  static PyObject* Item(List* list, Py_ssize_t i) {
    if (i < 0 || size_t(i) >= KIND::Size(*list)) return IndexError();
    return KIND::Out(KIND::At(*list, size_t(i)));
  }

  static PyObject* SequenceItem(PyObject* self, Py_ssize_t i) {
    List* list = ListOf(AsVEx(self));
    return list ? Item(list, i) : nullptr;
  }

  // A slice gives a plain Python list of new values, not another view, so changing it does not
  // reach this list.
  static PyObject* Subscript(PyObject* self, PyObject* key) {
    List* list = ListOf(AsVEx(self));
    if (!list) return nullptr;
    const Py_ssize_t n = Py_ssize_t(KIND::Size(*list));
    if (!PySlice_Check(key)) {
      Py_ssize_t i = 0;
      if (!ViewIndexOf(key, n, &i)) return nullptr;
      return Item(list, i);
    }
    Py_ssize_t lo = 0, hi = 0;
    if (!ScriptSliceBounds(key, n, &lo, &hi) || !ViewSliceInRange(lo, hi, n)) return nullptr;
    PyRef out(PyList_New(hi - lo));
    if (!out) return nullptr;
    for (Py_ssize_t k = lo; k < hi; k++) {
      PyObject* x = KIND::Out(KIND::At(*list, size_t(k)));
      if (!x) return nullptr;
      // The list takes over the reference to x. If a later element fails, releasing out also
      // releases those already stored.
      PyList_SET_ITEM(out.get(), k - lo, x);
    }
    return out.release();
  }

  static int AssignItem(List* list, Py_ssize_t i, PyObject* x) {
    if (i < 0) return IndexErrorStatus();
    T e{};
    // The value is converted before any growth, so a refused one does not lengthen the list. For
    // integers [1,2], assigning 9 at index 4 grows the list to 5 and gives [1,2,0,0,9].
    if (!KIND::In(x, &e)) return -1;
    // Past the end the list grows to reach i, with its fill value between.
    if (size_t(i) >= KIND::Size(*list)) {
      // Keeps i + 1 within a signed 32-bit count.
      if (i >= INT32_MAX) return IndexErrorStatus();
      KIND::Grow(*list, size_t(i) + 1);
    }
    KIND::At(*list, size_t(i)) = e;
    return 0;
  }

  // A null x deletes the range, a non-sequence fills it, and a sequence replaces it and may change
  // the list's length.
  static int AssignSlice(KV_VEXARRAY* v, List* list, Py_ssize_t lo, Py_ssize_t hi, PyObject* x) {
    if (!ViewSliceInRange(lo, hi, Py_ssize_t(KIND::Size(*list)))) return -1;
    if (!x) {
      KIND::Erase(*list, size_t(lo), size_t(hi - lo));
      return 0;
    }
    if (!PySequence_Check(x)) {
      // One value for every element of the range.
      T e{};
      if (!KIND::In(x, &e)) return -1;
      for (Py_ssize_t k = lo; k < hi; k++) KIND::At(*list, size_t(k)) = e;
      return 0;
    }
    // Every item is converted before the list changes (the value may be
    // this very list).
    const Py_ssize_t m = PySequence_Size(x);
    if (m < 0) return -1;
    std::vector<T> items(static_cast<size_t>(m));
    for (Py_ssize_t k = 0; k < m; k++) {
      PyRef item(PySequence_GetItem(x, k));
      if (!item || !KIND::In(item.get(), &items[size_t(k)])) return -1;
    }
    // Reading a script's sequence may have run its code: the list is
    // reached again and the range checked again.
    list = ListOf(v);
    if (!list || !ViewSliceInRange(lo, hi, Py_ssize_t(KIND::Size(*list)))) return -1;
    if (Py_ssize_t(KIND::Size(*list)) - (hi - lo) + m > INT32_MAX) return IndexErrorStatus();
    const Py_ssize_t d = hi - lo;
    // The length is adjusted first and the overlap written afterwards, so a refused growth has
    // overwritten nothing. Replacing 1:3 of [1,2,3,4] with [7,8,9] has d = 2 and m = 3: 9 goes in
    // at index 3, giving [1,2,3,9,4], then 7 and 8 overwrite indexes 1 and 2, giving [1,7,8,9,4].
    // With [7] alone, index 2 is erased and 7 written at index 1, giving [1,7,4].
    if (m < d) KIND::Erase(*list, size_t(lo + m), size_t(d - m));
    if (m > d) KIND::Insert(*list, size_t(hi), items.data() + d, size_t(m - d));
    for (Py_ssize_t k = 0; k < m && k < d; k++) KIND::At(*list, size_t(lo + k)) = items[size_t(k)];
    return 0;
  }

  static int AssignSubscript(PyObject* self, PyObject* key, PyObject* x) {
    return ListChange([&] { return AssignSubscriptNow(self, key, x); });
  }
  static int AssignSubscriptNow(PyObject* self, PyObject* key, PyObject* x) {
    KV_VEXARRAY* v = AsVEx(self);
    List* list = ListOf(v);
    if (!list) return -1;
    const Py_ssize_t n = Py_ssize_t(KIND::Size(*list));
    if (PySlice_Check(key)) {
      Py_ssize_t lo = 0, hi = 0;
      if (!ScriptSliceBounds(key, n, &lo, &hi)) return -1;
      return AssignSlice(v, list, lo, hi, x);
    }
    Py_ssize_t i = 0;
    if (!ViewIndexOf(key, n, &i)) return -1;
    if (x) return AssignItem(list, i, x);
    // Deletion is stricter than assignment: an index past the end is an error here, while
    // AssignItem would grow the list.
    if (i < 0 || i >= n) return IndexErrorStatus();
    KIND::Erase(*list, size_t(i), 1);
    return 0;
  }

  static PyObject* Append(PyObject* self, PyObject* args) {
    return ListChange([&] { return AppendNow(self, args); });
  }
  static PyObject* AppendNow(PyObject* self, PyObject* args) {
    if (ArgCount(args) < 1) return RaiseMissingArgument();
    T e{};
    if (!KIND::In(Arg(args, 0), &e)) return nullptr;
    // The list is reached after the conversion, so nothing the conversion runs can leave this
    // pointer stale.
    List* list = ListOf(AsVEx(self));
    if (!list) return nullptr;
    if (KIND::Size(*list) >= size_t(INT32_MAX)) return IndexError();
    KIND::Insert(*list, KIND::Size(*list), &e, 1);
    Py_RETURN_NONE;
  }

  static PyObject* Insert(PyObject* self, PyObject* args) {
    return ListChange([&] { return InsertNow(self, args); });
  }
  static PyObject* InsertNow(PyObject* self, PyObject* args) {
    if (ArgCount(args) < 1) return RaiseMissingArgument();
    PyRef index(PyNumber_Long(Arg(args, 0)));  // int() of the argument
    if (!index) return nullptr;
    int overflow = 0;
    // A value too large for long long sets overflow to 1 and returns -1, so the sign of i counts
    // only when overflow is 0. Thus 2**70 appends, while -1 raises IndexError and does not count
    // from the end.
    long long i = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
    if (overflow < 0 || (!overflow && i < 0)) return IndexError();
    if (ArgCount(args) < 2) return RaiseMissingArgument();
    T e{};
    if (!KIND::In(Arg(args, 1), &e)) return nullptr;
    List* list = ListOf(AsVEx(self));
    if (!list) return nullptr;
    const size_t n = KIND::Size(*list);
    if (n >= size_t(INT32_MAX)) return IndexError();
    // An index at or past the end appends; no gap is filled.
    KIND::Insert(*list, overflow || size_t(i) > n ? n : size_t(i), &e, 1);
    Py_RETURN_NONE;
  }

  static inline PyMethodDef methods_[] = {
      {"append", Append, METH_VARARGS, ""},
      {"insert", Insert, METH_VARARGS, ""},
      {nullptr, nullptr, 0, nullptr},
  };
};

}  // namespace

bool SetupVExIntArrayType() { return VEX_ARRAY<INTS>::Setup(); }

PyObject* NewVExIntArray(PyObject* owner, INT_LIST_LOCATOR locate, intptr_t tag) {
  // New would take a null locator as a request for a free-standing list and ignore the owner's
  // data, so it is refused here.
  if (!locate) {
    PyErr_SetString(PyExc_SystemError, "a list view needs its list");
    return nullptr;
  }
  return VEX_ARRAY<INTS>::New(owner, locate, tag);
}

bool SetupVExTTStemArrayType() { return VEX_ARRAY<STEMS>::Setup(); }

PyObject* NewVExTTStemArray(PyObject* owner, STEM_LIST_LOCATOR locate, intptr_t tag) {
  // Refused for the same reason as in NewVExIntArray; free-standing stem lists come from the
  // module function.
  if (!locate) {
    PyErr_SetString(PyExc_SystemError, "a list view needs its list");
    return nullptr;
  }
  return VEX_ARRAY<STEMS>::New(owner, locate, tag);
}
