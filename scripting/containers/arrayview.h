// List views: the scripting objects through which scripts reach the lists
// a model record owns (a font's glyphs, feature definitions, name records
// and custom tables, a glyph's anchors, hints, guides, links ...).
//
// A view copies nothing: it reaches its model list through its parent
// wrapper on every operation (an absent list counts as empty), and hands
// out at most one item wrapper per element at a time, kept in its item
// cache without a reference. A bound item wrapper holds the view and knows
// its index; the view renumbers the cached wrappers when elements move, and
// turns a cached wrapper into an orphan with its own copy of the record
// when its element leaves the list. An item wrapper's cache link is its view
// and its index: when it dies it empties the slot at its index if that slot
// holds it (so moving or reallocating the cache never leaves a stale link).
//
// One instance of the template KV_VExPArray per list kind; its parameter,
// the item policy, gives the type name and the item operations:
//
//   struct ITEMS {
//     static constexpr const char* kTypeName;
//     static bool IsItem(PyObject*);                       // exact item type
//     static bool Valid(PyObject* item);                   // its record is reachable (else the error)
//     static Py_ssize_t Count(KV_VIEW*);                   // -1 with the error when the parent is gone
//     static PyObject* Bind(KV_VIEW*, Py_ssize_t i);       // a new bound wrapper of element i
//     static bool AssignToParent(PyObject* item, PyObject* parent, Py_ssize_t i, int32_t extra);
//     static bool InsertIntoParent(PyObject* item, PyObject* parent, Py_ssize_t i, int32_t extra);
//     static bool AppendToParent(PyObject* item, PyObject* parent, int32_t extra);
//     static bool RemoveFromParent(PyObject* item);
//     static void Orphan(PyObject* item);                  // own copy, view released, index -1
//     static void Rebind(PyObject* item, Py_ssize_t i);    // a cached wrapper's new index
//     static bool Current(PyObject* item, KV_VIEW*, Py_ssize_t i);  // still element i's
//     // Views without a parent edit the model list themselves (copies):
//     static bool ListStore(KV_VIEW*, Py_ssize_t i, PyObject* item);
//     static bool ListInsert(KV_VIEW*, Py_ssize_t i, PyObject* itemOrNull);  // null: the fill value
//     static bool ListRemove(KV_VIEW*, Py_ssize_t i);
//     static void ListClear(KV_VIEW*);
//   };
//
// VIEW_ITEMS_BASE gives the parentless fallbacks for lists whose views all
// have a parent.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "model/exarray.h"
#include "scripting/host/wrapperbase.h"

struct KV_VIEW;

// The item operations of one list kind, as the shared view code calls them.
struct VIEW_OPS {
  const char* name;
  bool (*isItem)(PyObject*);
  bool (*valid)(PyObject*);
  Py_ssize_t (*count)(KV_VIEW*);
  PyObject* (*bind)(KV_VIEW*, Py_ssize_t);
  bool (*assign)(PyObject*, PyObject*, Py_ssize_t, int32_t);
  bool (*insert)(PyObject*, PyObject*, Py_ssize_t, int32_t);
  bool (*append)(PyObject*, PyObject*, int32_t);
  bool (*remove)(PyObject*);
  void (*orphan)(PyObject*);
  void (*rebind)(PyObject*, Py_ssize_t);
  bool (*current)(PyObject*, KV_VIEW*, Py_ssize_t);
  bool (*listStore)(KV_VIEW*, Py_ssize_t, PyObject*);
  bool (*listInsert)(KV_VIEW*, Py_ssize_t, PyObject*);
  bool (*listRemove)(KV_VIEW*, Py_ssize_t);
  void (*listClear)(KV_VIEW*);
};

struct KV_VIEW {
  PyObject_HEAD
  PyObject* parent;        // counted; null for a view without a parent
  void* list;              // a parentless view's model list (its policy's to read)
  int32_t extra;           // passed unchanged to the item operations
  PyObject** parentSlot;   // the parent's field that remembers this view, or null
  std::vector<PyObject*>* cache;  // one slot per element: its live wrapper (not counted) or null
  const VIEW_OPS* ops;
  // Let go of by its parent: it presents no list from then on, but keeps
  // its parent, which its item wrappers still name.
  int32_t detached;
};

inline KV_VIEW* AsView(PyObject* o) { return reinterpret_cast<KV_VIEW*>(o); }

// The index a subscript key stands for, the length added once to a
// negative one (a key beyond the index range stays out of range); false
// with the error set.
bool ViewIndexOf(PyObject* key, Py_ssize_t n, Py_ssize_t* out);
// A half-open slice [lo, hi) within a list of n (its end may be n):
// IndexError "Incorrect indexes for slice operation" for hi < lo, "List
// index is out of range" outside the list; false with the error set.
bool ViewSliceInRange(Py_ssize_t lo, Py_ssize_t hi, Py_ssize_t n);

// Any list view, of whatever instance.
bool IsArrayView(PyObject* object);
// Its parent letting go of the view before the parent's record goes or is
// replaced: the parent's slot forgets it and it is empty from then on.
void ViewDetach(PyObject* view);
// The view's model-list count (0 once detached); -1 with the error.
Py_ssize_t ViewCount(KV_VIEW* view);
// The same, the cache made as long.
Py_ssize_t ViewSync(KV_VIEW* view);
// Element i's wrapper as an item read gives it (cached, or made and
// cached); null with the error set.
PyObject* ViewItem(KV_VIEW* view, Py_ssize_t i);
// Removes element i by `remove` (a removal the model makes itself, such as
// turning a link into a hint) as an item deletion does: the cached wrapper
// of element i becomes an orphan first and the later ones are renumbered.
// False when the removal fails; callers make sure beforehand that it can
// be made.
void ViewOrphanSlot(KV_VIEW* view, Py_ssize_t i);
void ViewEraseSlot(KV_VIEW* view, Py_ssize_t i);
void ViewRenumber(KV_VIEW* view, Py_ssize_t from);
template <class REMOVE>
bool ViewRemoveBy(KV_VIEW* view, Py_ssize_t i, REMOVE remove) {
  if (ViewSync(view) < 0) return false;
  Py_INCREF(reinterpret_cast<PyObject*>(view));  // orphaning may drop the last item's hold
  ViewOrphanSlot(view, i);
  ViewEraseSlot(view, i);
  const bool done = remove();
  if (done) ViewRenumber(view, i);
  else if (i >= 0 && size_t(i) <= view->cache->size())
    view->cache->insert(view->cache->begin() + i, nullptr);  // the element stayed
  Py_DECREF(reinterpret_cast<PyObject*>(view));
  return done;
}
// An item wrapper dying: the slot at its index of the view (its holder)
// is emptied when it holds this wrapper. Any other holder is left alone.
void ViewItemForget(PyObject* holder, Py_ssize_t index, PyObject* item);

// Raises IndexError "List index is out of range"; null, or -1.
PyObject* RaiseListIndexError();
int RaiseListIndexErrorStatus();
// Raises the IndexError of a missing argument, as reading past the end of
// the argument tuple gives it; null.
PyObject* RaiseMissingArgument();

// Runs a change of a model list for a slot or method: the list's failure
// to get memory (a script asking for a huge list) becomes MemoryError and
// the slot's failure value, instead of an exception through the
// interpreter.
template <class F>
auto ListChange(F&& change) -> decltype(change()) {
  try {
    return change();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  PyErr_NoMemory();
  if constexpr (std::is_pointer_v<decltype(change())>) return nullptr;
  else return -1;
}

// The hooks of a list type of the module.
struct LIST_TYPE_HOOKS {
  destructor dealloc;
  reprfunc repr;
  PyMethodDef* methods;
  lenfunc length;
  binaryfunc subscript;
  objobjargproc assign;
  ssizeargfunc item;
};
// Registers a list type: its name and docstring the type name, attribute
// reads through the method lookup, item and slice access through the
// subscript hooks, iteration through the item hook. Null with the error.
PyTypeObject* RegisterListType(const char* name, int basicSize, const LIST_TYPE_HOOKS& hooks);

// The type object of an instance: the shared hooks and methods.
PyTypeObject* SetupViewType(const VIEW_OPS* ops);
// The view the parent keeps in *slot, or a new one stored there (without a
// reference); slot may be null for a parent that keeps none. New
// reference, or null with the error set.
PyObject* GetOrMakeView(PyTypeObject* type, const VIEW_OPS* ops, PyObject* parent, void* list,
                        int32_t extra, PyObject** slot);

// ---- Item wrappers that reach their record through their view ----
// The layout of the item types whose record is an element of the view's
// list (Feature, NameRecord, TrueTypeTable, Anchor, ...): bound (holder =
// the view, parent, index) or an orphan owning its record, or the shared
// form presenting another wrapper's record (holder = that wrapper).
struct KV_LISTITEM {
  KV_WRAPPER base;    // holder: the view, or the shared form's source; owned: an orphan's record
  PyObject* parent;   // the view's parent (not counted), or null
  int32_t index;      // its element, -1 for an orphan
  int32_t extra;      // the view's extra value (direction), -1 for an orphan
  int32_t shared;     // 1: presents the record of the wrapper in holder
  int32_t sourceWasBound;  // the shared form's source was bound when it was made
};

inline KV_LISTITEM* AsListItem(PyObject* o) { return reinterpret_cast<KV_LISTITEM*>(o); }

// A list item's record reached through the view at every access.
using LIST_ELEMENT = void* (*)(KV_VIEW* view, Py_ssize_t index);

// Allocates an item of the type with no record (an orphan without one).
PyObject* NewListItem(PyTypeObject* type);
// A new orphan item owning the record.
template <class RECORD>
PyObject* NewOrphanListItem(PyTypeObject* type, std::unique_ptr<RECORD> record) {
  PyObject* o = NewListItem(type);
  if (o) WrapperOwn(&AsListItem(o)->base, std::move(record));
  return o;
}
// A new bound item of element i of the view.
PyObject* NewBoundListItem(PyTypeObject* type, KV_VIEW* view, Py_ssize_t i);
// A new item presenting the source item's record (it holds the source).
PyObject* NewSharedListItem(PyTypeObject* type, PyObject* source);
// The record an item presents now, or null with RuntimeError set when its
// element (or its font or glyph) is gone. element is the list kind's way
// from a view to its element.
void* ListItemRecord(PyObject* item, LIST_ELEMENT element);
// The item's death: its cache slot, its holder, an orphan's record.
void ListItemUnlink(PyObject* item);
// The dealloc slot of the list item types.
void ListItemDealloc(PyObject* item);
// Makes a bound item an orphan owning the record given.
template <class RECORD>
void ListItemOwn(PyObject* item, std::unique_ptr<RECORD> record) {
  KV_LISTITEM* w = AsListItem(item);
  Py_CLEAR(w->base.holder);
  w->parent = nullptr;
  w->index = -1;
  w->extra = -1;
  w->shared = 0;
  WrapperOwn(&w->base, std::move(record));
}
// Renumbering: a bound item takes its element's new index; an orphan (or a
// shared form) is left as it is. False for an orphan.
bool ListItemRebind(PyObject* item, Py_ssize_t index);
// Whether the item is bound to an element of a view with a parent.
inline bool ListItemBound(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  return w->base.attached && !w->shared && w->parent && w->index >= 0;
}
// The parent a script reads: the view's parent for a bound item, else None.
PyObject* ListItemParent(PyObject* item);

// Parentless fallbacks of lists whose views always have a parent, and the
// check of items that know their element only by its index.
struct VIEW_ITEMS_BASE {
  static bool Current(PyObject*, KV_VIEW*, Py_ssize_t) { return true; }
  static bool ListStore(KV_VIEW*, Py_ssize_t, PyObject*) { return false; }
  static bool ListInsert(KV_VIEW*, Py_ssize_t, PyObject*) { return false; }
  static bool ListRemove(KV_VIEW*, Py_ssize_t) { return false; }
  static void ListClear(KV_VIEW*) {}
};

template <class ITEMS>
class KV_VExPArray {
 public:
  static constexpr VIEW_OPS kOps = {
      ITEMS::kTypeName,        ITEMS::IsItem,         ITEMS::Valid,          ITEMS::Count,
      ITEMS::Bind,             ITEMS::AssignToParent, ITEMS::InsertIntoParent,
      ITEMS::AppendToParent,   ITEMS::RemoveFromParent, ITEMS::Orphan,       ITEMS::Rebind,
      ITEMS::Current,
      ITEMS::ListStore,        ITEMS::ListInsert,     ITEMS::ListRemove,     ITEMS::ListClear,
  };

  // Type setup, once per start of the interpreter.
  static bool Setup() {
    type_ = SetupViewType(&kOps);
    return type_ != nullptr;
  }
  static PyTypeObject* Type() { return type_; }
  static bool Is(PyObject* o) { return o && type_ && Py_TYPE(o) == type_; }
  // The parent's view (kept in *slot) or a new one.
  static PyObject* Get(PyObject* parent, int32_t extra, PyObject** slot, void* list = nullptr) {
    return GetOrMakeView(type_, &kOps, parent, list, extra, slot);
  }

 private:
  static inline PyTypeObject* type_ = nullptr;
};

// The item policy of a list of records that the parent keeps in a
// std::vector, by value or by unique_ptr; LIST gives the list kind:
//
//   struct LIST {
//     static constexpr const char* kTypeName;
//     using Record = ...; using Element = Record or std::unique_ptr<Record>;
//     static PyTypeObject* ItemType();
//     // The parent's list: false with the error when the parent's record
//     // is gone; *out null when it has no list (make: one is made).
//     static bool Reach(PyObject* parent, bool make, std::vector<Element>** out);
//     static std::unique_ptr<Record> Copy(const Record&);       // the orphan's and the list's copy
//     static void AssignInto(Record& target, const Record& source);  // in place
//     static void Removed(std::vector<Element>&) {}              // after an element left
//   };
template <class LIST>
struct VECTOR_ITEMS : VIEW_ITEMS_BASE {
  using Record = typename LIST::Record;
  using Element = typename LIST::Element;
  static constexpr bool kHeld = !std::is_same_v<Element, Record>;
  static constexpr const char* kTypeName = LIST::kTypeName;

  static Record* RecordIn(Element& e) {
    if constexpr (kHeld) return e.get();
    else return &e;
  }
  static Element ElementOf(std::unique_ptr<Record> r) {
    if constexpr (kHeld) return r;
    else return std::move(*r);
  }
  static std::vector<Element>* List(PyObject* parent, bool make) {
    std::vector<Element>* list = nullptr;
    return LIST::Reach(parent, make, &list) ? list : nullptr;
  }
  static void* ElementAt(KV_VIEW* v, Py_ssize_t i) {
    std::vector<Element>* list = List(v->parent, false);
    if (!list || size_t(i) >= list->size()) {
      PyErr_Clear();
      return nullptr;
    }
    return RecordIn((*list)[size_t(i)]);
  }
  static Record* RecordOf(PyObject* item) { return static_cast<Record*>(ListItemRecord(item, ElementAt)); }

  static bool IsItem(PyObject* o) { return o && Py_TYPE(o) == LIST::ItemType(); }
  static bool Valid(PyObject* o) { return RecordOf(o) != nullptr; }
  static Py_ssize_t Count(KV_VIEW* v) {
    std::vector<Element>* list = nullptr;
    if (!LIST::Reach(v->parent, false, &list)) return -1;
    return list ? Py_ssize_t(list->size()) : 0;
  }
  // An empty position of a list of pointers gets a new default record.
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) {
    if constexpr (kHeld) {
      std::vector<Element>* list = List(v->parent, false);
      if (list && size_t(i) < list->size() && !(*list)[size_t(i)]) (*list)[size_t(i)] = std::make_unique<Record>();
    }
    return NewBoundListItem(LIST::ItemType(), v, i);
  }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    Record* source = RecordOf(x);
    if (!source) return false;
    std::unique_ptr<Record> copy = LIST::Copy(*source);  // before the list moves
    std::vector<Element>* list = List(parent, true);
    if (!list) return false;
    if (list->size() <= size_t(i)) list->resize(size_t(i) + 1);
    Record* target = RecordIn((*list)[size_t(i)]);
    if (target == source) return true;
    if (target) LIST::AssignInto(*target, *copy);
    else (*list)[size_t(i)] = ElementOf(std::move(copy));
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    Record* source = RecordOf(x);
    if (!source) return false;
    std::unique_ptr<Record> copy = LIST::Copy(*source);
    std::vector<Element>* list = List(parent, true);
    if (!list) return false;
    if (i < 0 || size_t(i) > list->size()) i = Py_ssize_t(list->size());
    list->insert(list->begin() + i, ElementOf(std::move(copy)));
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t extra) {
    return InsertIntoParent(x, parent, -1, extra);
  }
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    if (!w->parent || w->index < 0) {
      Orphan(item);
      return false;
    }
    std::vector<Element>* list = List(w->parent, false);
    if (!list) return !PyErr_Occurred();
    if (size_t(w->index) < list->size()) list->erase(list->begin() + w->index);
    LIST::Removed(*list);
    return true;
  }
  static void Orphan(PyObject* item) {
    Record* record = RecordOf(item);
    if (!record) PyErr_Clear();
    ListItemOwn(item, record ? LIST::Copy(*record) : std::make_unique<Record>());
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
};

// The item policy of a list of inline records that the parent keeps as an
// EXARRAY of one value per element (a glyph's links, components and
// hint-replacement records); LIST gives the list kind:
//
//   struct LIST {
//     static constexpr const char* kTypeName;
//     using Record = ...;
//     static PyTypeObject* ItemType();
//     // The parent's list of the direction `extra`: false with the error
//     // when the parent's record is gone; *out null when it has none
//     // (make: one is made).
//     static bool Reach(PyObject* parent, bool make, int32_t extra, EXARRAY<Record>** out);
//     // Element i of the parent's list made equal to the item's record.
//     static void AssignInto(Record& target, const Record& source, PyObject* item, PyObject* parent);
//     // After an element left the parent's list.
//     static void Removed(PyObject* parent, int32_t extra);
//   };
template <class LIST>
struct EXARRAY_ITEMS : VIEW_ITEMS_BASE {
  using Record = typename LIST::Record;
  static constexpr const char* kTypeName = LIST::kTypeName;

  static EXARRAY<Record>* List(PyObject* parent, bool make, int32_t extra) {
    EXARRAY<Record>* list = nullptr;
    return LIST::Reach(parent, make, extra, &list) ? list : nullptr;
  }
  static void* ElementAt(KV_VIEW* v, Py_ssize_t i) {
    EXARRAY<Record>* list = List(v->parent, false, v->extra);
    if (!list || i < 0 || i >= list->count) {
      PyErr_Clear();
      return nullptr;
    }
    return list->items + i;
  }
  static Record* RecordOf(PyObject* item) { return static_cast<Record*>(ListItemRecord(item, ElementAt)); }

  static bool IsItem(PyObject* o) { return o && Py_TYPE(o) == LIST::ItemType(); }
  static bool Valid(PyObject* o) { return RecordOf(o) != nullptr; }
  static Py_ssize_t Count(KV_VIEW* v) {
    EXARRAY<Record>* list = nullptr;
    if (!LIST::Reach(v->parent, false, v->extra, &list)) return -1;
    return list ? Py_ssize_t(list->count) : 0;
  }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) { return NewBoundListItem(LIST::ItemType(), v, i); }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t extra) {
    if (!parent) return false;
    Record* source = RecordOf(x);
    if (!source) return false;
    const Record copy = *source;  // before the list moves
    EXARRAY<Record>* list = List(parent, true, extra);
    if (!list || i < 0 || i > INT32_MAX - 1) return false;
    Record* target = list->At(int32(i));
    LIST::AssignInto(*target, copy, x, parent);
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t extra) {
    if (!parent) return false;
    Record* source = RecordOf(x);
    if (!source) return false;
    const Record copy = *source;
    EXARRAY<Record>* list = List(parent, true, extra);
    if (!list) return false;
    if (i < 0 || i > list->count) i = list->count;
    list->InsertAt(&copy, int32(i), 1);
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t extra) {
    return InsertIntoParent(x, parent, -1, extra);
  }
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    if (!w->parent || w->index < 0) {
      Orphan(item);
      return false;
    }
    PyObject* parent = w->parent;
    const int32_t extra = w->extra;
    EXARRAY<Record>* list = List(parent, false, extra);
    if (!list) {
      if (PyErr_Occurred()) return false;
      Orphan(item);
      return false;
    }
    if (w->index < list->count) list->RemoveAt(w->index, 1, true);
    LIST::Removed(parent, extra);
    return true;
  }
  static void Orphan(PyObject* item) {
    Record* record = RecordOf(item);
    if (!record) PyErr_Clear();
    ListItemOwn(item, record ? std::make_unique<Record>(*record) : std::make_unique<Record>());
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
};
