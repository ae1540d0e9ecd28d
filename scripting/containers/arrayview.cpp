/*
 * Gives scripts Python list behaviour over lists the model owns: indexing, slicing, assignment,
 * deletion, append, insert and clean go through a table of item operations, so one implementation
 * serves different list kinds. Each view keeps a cache of uncounted item wrappers that has to stay
 * parallel to the model list, so an operation first syncs the cache length and then changes model
 * and cache together. When an element leaves, its wrapper first takes its own copy of the record,
 * then the slot goes, then the element, and last the later wrappers get their new indexes. The
 * list item functions at the end are the other half: a bound item holds its view and looks its
 * record up by index at each access, and clears its cache slot when it dies.
 */
#include "scripting/containers/arrayview.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

constexpr const char* kWrongType = msg::kInappropriateElement;
constexpr const char kWrongSequenceItem[] =
    "Sequence containing inapropriate type Interface is assigned to list item";

PyObject* IndexError() {
  PyErr_SetString(PyExc_IndexError, msg::kListIndexOutOfRange);
  return nullptr;
}

// Holds the view for the length of an operation: orphaning the last item
// wrappers must not free it halfway.
class VIEW_HOLD {
 public:
  explicit VIEW_HOLD(KV_VIEW* v) : v_(reinterpret_cast<PyObject*>(v)) { Py_INCREF(v_); }
  ~VIEW_HOLD() { Py_DECREF(v_); }
  VIEW_HOLD(const VIEW_HOLD&) = delete;
  VIEW_HOLD& operator=(const VIEW_HOLD&) = delete;

 private:
  PyObject* v_;
};

// Tells the cached wrappers from slot `from` on which index they now have. Empty slots are
// skipped, as their wrappers will be made with the right index when read.
void Renumber(KV_VIEW* v, Py_ssize_t from) {
  std::vector<PyObject*>& c = *v->cache;
  for (size_t k = size_t(from < 0 ? 0 : from); k < c.size(); k++)
    if (c[k]) v->ops->rebind(c[k], Py_ssize_t(k));
}

// The cached wrapper of slot k becomes an orphan with its own record and
// leaves the cache (the slot stays, empty).
void OrphanSlot(KV_VIEW* v, Py_ssize_t k) {
  std::vector<PyObject*>& c = *v->cache;
  if (k < 0 || size_t(k) >= c.size() || !c[size_t(k)]) return;
  PyObject* w = c[size_t(k)];
  c[size_t(k)] = nullptr;
  // A wrapper whose element the editor moved keeps following its own.
  if (!v->ops->current(w, v, k)) return;
  // The cache counts no reference, and orphaning runs item code that lets go of the view, so the
  // wrapper is pinned for the length of the call.
  Py_INCREF(w);
  v->ops->orphan(w);
  Py_DECREF(w);
}

// Later slots move down by one, but their wrappers still carry the old indexes until Renumber
// runs.
void EraseSlot(KV_VIEW* v, Py_ssize_t k) {
  std::vector<PyObject*>& c = *v->cache;
  if (k >= 0 && size_t(k) < c.size()) c.erase(c.begin() + k);
}

// Removes element i through a temporary bound wrapper of it (the font's or
// glyph's own removal), or from the model list itself without a parent.
bool RemoveElement(KV_VIEW* v, Py_ssize_t i) {
  // The temporary wrapper is never put in the cache. When it dies, ViewItemForget finds another
  // pointer or null in slot i and leaves it alone.
  PyRef temp(v->ops->bind(v, i));
  if (!temp) return false;
  // If both ways decline without setting an error, the removal counts as done; only a pending
  // Python error stops the caller.
  if (!v->ops->remove(temp.get()) && !v->ops->listRemove(v, i)) return !PyErr_Occurred();
  return true;
}

// Item deletion: the cached wrapper orphaned, the element removed, the
// later wrappers renumbered.
bool DeleteAt(KV_VIEW* v, Py_ssize_t i) {
  // The wrapper must copy its record while the element still exists. Deleting index 1 of A, B, C:
  // B's wrapper takes its copy, the cache shrinks to the slots of A and C, B leaves the model, and
  // C's wrapper goes from index 2 to 1.
  OrphanSlot(v, i);
  EraseSlot(v, i);
  if (!RemoveElement(v, i)) return false;
  Renumber(v, i);
  return true;
}

// A change that neither the item nor the list could make is reported.
bool Failed() {
  if (!PyErr_Occurred()) RaiseRecordGone();
  return false;
}

// The item is first asked to store itself through the parent. Without a parent that declines, and
// the list kind's own store gets its turn.
bool Assign(KV_VIEW* v, PyObject* item, Py_ssize_t i) {
  if (v->ops->assign(item, v->parent, i, v->extra) || v->ops->listStore(v, i, item)) return true;
  return Failed();
}

bool Insert(KV_VIEW* v, PyObject* item, Py_ssize_t i) {
  if (v->ops->insert(item, v->parent, i, v->extra) || v->ops->listInsert(v, i, item)) return true;
  return Failed();
}

// The value's type and record, before anything changes.
bool CheckItem(KV_VIEW* v, PyObject* x, const char* message) {
  // The message is used for a wrong type only; for a record that is gone, `valid` sets its own
  // error.
  if (!x || !v->ops->isItem(x)) {
    RaiseScriptError(message);
    return false;
  }
  return v->ops->valid(x);
}

// ---- Hooks ----

void Dealloc(PyObject* self) {
  KV_VIEW* v = AsView(self);
  PyTypeObject* type = Py_TYPE(self);
  // parentSlot points into the parent, so it is cleared before the parent is released. The
  // comparison keeps a different view stored there untouched.
  if (v->parentSlot && *v->parentSlot == self) *v->parentSlot = nullptr;
  Py_CLEAR(v->parent);
  // The cached pointers were never counted, so the vector is dropped without releasing them.
  delete v->cache;
  v->cache = nullptr;
  PyObject_Free(self);
  // An instance holds a reference to its heap type. It is released last, through the pointer saved
  // before the memory was freed.
  Py_DECREF(type);
}

Py_ssize_t Length(PyObject* self) { return ViewSync(AsView(self)); }

PyObject* SliceRead(KV_VIEW* v, Py_ssize_t lo, Py_ssize_t hi, Py_ssize_t n) {
  if (!ViewSliceInRange(lo, hi, n)) return nullptr;
  PyRef list(PyList_New(hi - lo));
  if (!list) return nullptr;
  for (Py_ssize_t i = lo; i < hi; i++) {
    PyObject* w = ViewItem(v, i);
    if (!w) return nullptr;
    // The list takes over the reference from ViewItem. If a later item fails, the half-filled list
    // is released with its remaining entries null, which Python allows.
    PyList_SET_ITEM(list.get(), i - lo, w);
  }
  return list.release();
}

PyObject* Subscript(PyObject* self, PyObject* key) {
  KV_VIEW* v = AsView(self);
  const Py_ssize_t n = ViewSync(v);
  if (n < 0) return nullptr;
  if (PySlice_Check(key)) {
    Py_ssize_t lo = 0, hi = 0;
    if (!ScriptSliceBounds(key, n, &lo, &hi)) return nullptr;
    return SliceRead(v, lo, hi, n);
  }
  Py_ssize_t i = 0;
  if (!ViewIndexOf(key, n, &i)) return nullptr;
  return ViewItem(v, i);
}

// Iteration comes here with 0, 1, 2 and so on until the IndexError past the end. The count is read
// anew at each step, so a loop also sees elements appended while it runs.
PyObject* SequenceItem(PyObject* self, Py_ssize_t i) { return ViewItem(AsView(self), i); }

int AssignItem(KV_VIEW* v, Py_ssize_t i, PyObject* x, Py_ssize_t n) {
  if (i < 0 || i >= n) {
    IndexError();
    return -1;
  }
  if (!CheckItem(v, x, kWrongType)) return -1;
  // The cached wrapper of element i is not orphaned, unlike in a slice assignment: it keeps its
  // slot and its index.
  return Assign(v, x, i) ? 0 : -1;
}

int DeleteItem(KV_VIEW* v, Py_ssize_t i, Py_ssize_t n) {
  if (i < 0 || i >= n) {
    IndexError();
    return -1;
  }
  return DeleteAt(v, i) ? 0 : -1;
}

int AssignSlice(KV_VIEW* v, Py_ssize_t lo, Py_ssize_t hi, PyObject* value, Py_ssize_t n) {
  if (!ViewSliceInRange(lo, hi, n)) return -1;
  // A detached view counts 0 elements, so an empty slice passes the range check; without this test
  // the insertions below could still reach the parent's list.
  if (v->detached) {
    RaiseRecordGone();  // a view let go of takes nothing in
    return -1;
  }
  // Every value is checked before anything changes, wrappers included.
  if (v->ops->isItem(value)) {
    if (!v->ops->valid(value)) return -1;
    // If the value is itself an element of the slice, its wrapper gets its own copy here, before
    // the assignments start overwriting the elements. An empty slice changes nothing.
    for (Py_ssize_t k = lo; k < hi; k++) OrphanSlot(v, k);
    for (Py_ssize_t k = lo; k < hi; k++)
      if (!Assign(v, value, k)) return -1;
    return 0;
  }
  // Iterators and sets are not sequences and are refused here, before anything is read from them.
  if (!PySequence_Check(value)) return RaiseScriptErrorStatus(kWrongType);
  PyRef items(PySequence_Fast(value, kWrongType));
  if (!items) return -1;
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(items.get());
  PyObject** x = PySequence_Fast_ITEMS(items.get());
  // Types are checked for the whole sequence before the first record is looked up, so a wrong type
  // is reported ahead of a record that is gone.
  for (Py_ssize_t m = 0; m < count; m++)
    if (!v->ops->isItem(x[m])) return RaiseScriptErrorStatus(kWrongSequenceItem);
  for (Py_ssize_t m = 0; m < count; m++)
    if (!v->ops->valid(x[m])) return -1;
  // Orphaning first lets a slice be assigned from its own elements. In v[0:2] = [v[1], v[0]] both
  // wrappers hold copies of the old records, so the second assignment does not read what the first
  // one wrote.
  for (Py_ssize_t k = lo; k < hi; k++) OrphanSlot(v, k);
  const Py_ssize_t d = hi - lo;
  std::vector<PyObject*>& c = *v->cache;
  // The slice is brought to the length of the sequence before values are stored. Three elements
  // replaced by one: k runs 1, 2, so two elements are removed, both at lo because the rest move
  // down.
  for (Py_ssize_t k = count; k < d; k++) {
    EraseSlot(v, lo);
    if (!RemoveElement(v, lo)) return -1;
  }
  for (Py_ssize_t k = d; k < count; k++) {
    // A growing slice is padded with x[0], which exists since count > d >= 0; the final loop
    // overwrites the padding. One element replaced by three inserts two at lo.
    if (!Insert(v, x[0], lo)) return -1;
    if (size_t(lo) <= c.size()) c.insert(c.begin() + lo, nullptr);
  }
  // This must come before the assignments: a value may be a bound wrapper from behind the slice,
  // and it finds its record by its index.
  Renumber(v, lo);
  for (Py_ssize_t m = 0; m < count; m++)
    if (!Assign(v, x[m], lo + m)) return -1;
  return 0;
}

int AssignSubscript(PyObject* self, PyObject* key, PyObject* value) {
  KV_VIEW* v = AsView(self);
  // Orphaned wrappers let go of the view, and one of them may have had the last reference to it.
  VIEW_HOLD hold(v);
  const Py_ssize_t n = ViewSync(v);
  if (n < 0) return -1;
  if (PySlice_Check(key)) {
    Py_ssize_t lo = 0, hi = 0;
    if (!ScriptSliceBounds(key, n, &lo, &hi)) return -1;
    if (value) return AssignSlice(v, lo, hi, value, n);
    if (!ViewSliceInRange(lo, hi, n)) return -1;
    // The index stays at lo because each deletion moves the next element there: deleting 1:3
    // deletes index 1 twice.
    for (Py_ssize_t k = lo; k < hi; k++)
      if (!DeleteAt(v, lo)) return -1;
    return 0;
  }
  Py_ssize_t i = 0;
  if (!ViewIndexOf(key, n, &i)) return -1;
  return value ? AssignItem(v, i, value, n) : DeleteItem(v, i, n);
}

PyObject* Repr(PyObject* self) {
  KV_VIEW* v = AsView(self);
  const Py_ssize_t n = ViewSync(v);
  if (n < 0) return nullptr;
  std::string text = "[";
  for (Py_ssize_t i = 0; i < n; i++) {
    // A temporary wrapper, never the cached one.
    PyRef w(v->ops->bind(v, i));
    if (!w) return nullptr;
    PyRef r(PyObject_Repr(w.get()));
    if (!r) return nullptr;
    const char* s = PyUnicode_AsUTF8(r.get());
    if (!s) return nullptr;
    if (i) text += ',';
    text += s;
  }
  text += ']';
  return PyUnicode_FromString(text.c_str());
}

PyObject* Append(PyObject* self, PyObject* args) {
  KV_VIEW* v = AsView(self);
  VIEW_HOLD hold(v);
  if (ArgCount(args) < 1) return RaiseMissingArgument();
  if (ViewSync(v) < 0) return nullptr;
  if (v->detached) return RaiseRecordGone();  // a view let go of takes nothing in
  PyObject* x = Arg(args, 0);
  if (!CheckItem(v, x, kWrongType)) return nullptr;
  // PY_SSIZE_T_MAX as the position stands for the end of the list.
  if (!v->ops->append(x, v->parent, v->extra) && !v->ops->listInsert(v, PY_SSIZE_T_MAX, x)) {
    Failed();
    return nullptr;
  }
  // The new element's slot stays empty until the element is read; the wrapper passed in is not
  // bound to it.
  v->cache->push_back(nullptr);
  Py_RETURN_NONE;
}

PyObject* InsertMethod(PyObject* self, PyObject* args) {
  KV_VIEW* v = AsView(self);
  VIEW_HOLD hold(v);
  if (ArgCount(args) < 2) return RaiseMissingArgument();
  // This conversion may run script code, so it comes before the count is taken.
  PyRef index(PyNumber_Long(Arg(args, 0)));  // int() of the argument
  if (!index) return nullptr;
  const Py_ssize_t n = ViewSync(v);
  if (n < 0) return nullptr;
  if (v->detached) return RaiseRecordGone();
  int overflow = 0;
  long long i = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
  // A negative position means the front and is not counted from the end, unlike in a subscript.
  // With 3 elements, -1 inserts at 0, and 10**30 overflows to LLONG_MAX and is then cut to 3.
  if (overflow) i = overflow > 0 ? LLONG_MAX : 0;
  if (i < 0) i = 0;
  if (i > n) i = n;
  PyObject* x = Arg(args, 1);
  if (!CheckItem(v, x, kWrongType)) return nullptr;
  if (!Insert(v, x, Py_ssize_t(i))) return nullptr;
  std::vector<PyObject*>& c = *v->cache;
  c.insert(c.begin() + Py_ssize_t(i), nullptr);
  Renumber(v, Py_ssize_t(i));
  Py_RETURN_NONE;
}

PyObject* Clean(PyObject* self, PyObject*) {
  KV_VIEW* v = AsView(self);
  VIEW_HOLD hold(v);
  const Py_ssize_t n = ViewSync(v);
  if (n < 0) return nullptr;
  for (Py_ssize_t k = 0; k < n; k++) {
    OrphanSlot(v, 0);
    EraseSlot(v, 0);
    if (!RemoveElement(v, 0)) return nullptr;
    // The next one is element 0 now: its wrapper must copy that element.
    Renumber(v, 0);
  }
  // Whatever a removal left behind goes as well.
  if (ViewSync(v) > 0) {
    // These wrappers also need their copies before listClear drops the records.
    for (Py_ssize_t k = 0; k < Py_ssize_t(v->cache->size()); k++) OrphanSlot(v, k);
    v->ops->listClear(v);
  }
  v->cache->clear();
  Py_RETURN_NONE;
}

PyMethodDef kMethods[] = {
    {"append", Append, METH_VARARGS, ""},
    {"insert", InsertMethod, METH_VARARGS, ""},
    {"clean", Clean, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

// One spec per list type, alive as long as its types.
struct LIST_SPEC {
  std::string name;
  std::vector<PyType_Slot> slots;
  // The spec points into `name` and `slots`, so neither may change once it is filled in.
  PyType_Spec spec;
};

std::map<std::string, std::unique_ptr<LIST_SPEC>>& Specs() {
  // The map is never destroyed, so the specs stay valid for types still alive at exit.
  static auto* specs = new std::map<std::string, std::unique_ptr<LIST_SPEC>>;
  return *specs;
}

}  // namespace

bool ViewSliceInRange(Py_ssize_t lo, Py_ssize_t hi, Py_ssize_t n) {
  // Tested first, so 5:2 on a list of 3 is reported as a bad slice, not as out of range. An empty
  // slice at the end, lo == hi == n, passes.
  if (hi < lo) {
    PyErr_SetString(PyExc_IndexError, msg::kBadSlice);
    return false;
  }
  if (lo < 0 || hi > n) {
    IndexError();
    return false;
  }
  return true;
}

bool ViewIndexOf(PyObject* key, Py_ssize_t n, Py_ssize_t* out) {
  if (!PyIndex_Check(key)) {
    RaiseConversionError();
    return false;
  }
  Py_ssize_t i = PyNumber_AsSsize_t(key, nullptr);
  if (i == -1 && PyErr_Occurred()) {
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) return false;
    PyErr_Clear();
    i = PY_SSIZE_T_MAX;  // out of range either way
  }
  // The range is left to the caller. With n = 5, -1 becomes 4 and -7 becomes -2, which the callers
  // then reject.
  if (i < 0) i += n;
  *out = i;
  return true;
}

void ViewOrphanSlot(KV_VIEW* view, Py_ssize_t i) { OrphanSlot(view, i); }
void ViewEraseSlot(KV_VIEW* view, Py_ssize_t i) { EraseSlot(view, i); }
void ViewRenumber(KV_VIEW* view, Py_ssize_t from) { Renumber(view, from); }

bool IsArrayView(PyObject* object) {
  // Each list kind has its own type object, but all views share this dealloc function, so it
  // identifies them.
  return object && Py_TYPE(object)->tp_dealloc == Dealloc;
}

void ViewDetach(PyObject* view) {
  KV_VIEW* v = AsView(view);
  if (v->parentSlot && *v->parentSlot == view) *v->parentSlot = nullptr;
  // Dealloc must no longer write through this pointer, as the parent's field may by then belong to
  // something else.
  v->parentSlot = nullptr;
  v->list = nullptr;
  // The parent stays held: the view's item wrappers name it without a
  // reference of their own. They find no element from now on.
  v->detached = 1;
}

Py_ssize_t ViewCount(KV_VIEW* v) { return v->detached ? 0 : v->ops->count(v); }

Py_ssize_t ViewSync(KV_VIEW* v) {
  const Py_ssize_t n = ViewCount(v);
  if (n < 0) return -1;
  std::vector<PyObject*>& c = *v->cache;
  // The list may have changed by other means (an assigned glyph's anchors,
  // glyphs the editor removed): wrappers past the end leave the cache and
  // then find no element.
  if (c.size() > size_t(n)) c.resize(size_t(n));
  if (c.size() < size_t(n)) c.resize(size_t(n), nullptr);
  return n;
}

PyObject* ViewItem(KV_VIEW* v, Py_ssize_t i) {
  const Py_ssize_t n = ViewSync(v);
  if (n < 0) return nullptr;
  if (i < 0 || i >= n) return IndexError();
  PyObject*& slot = (*v->cache)[size_t(i)];
  // The editor may have moved elements under the view: a wrapper that no
  // longer designates element i leaves the cache.
  if (slot && !v->ops->current(slot, v, i)) slot = nullptr;
  if (slot) {
    // The cache's own pointer is uncounted, so the caller gets a reference of its own. A newly
    // made wrapper is handed over with the one from `bind`.
    Py_INCREF(slot);
    return slot;
  }
  PyObject* w = v->ops->bind(v, i);
  if (!w) return nullptr;
  (*v->cache)[size_t(i)] = w;
  return w;
}

void ViewItemForget(PyObject* holder, Py_ssize_t index, PyObject* item) {
  if (!IsArrayView(holder) || index < 0) return;
  std::vector<PyObject*>* c = AsView(holder)->cache;
  // The identity test matters because temporary wrappers, as made by Repr, share an index with a
  // cached wrapper and must not empty its slot.
  if (c && size_t(index) < c->size() && (*c)[size_t(index)] == item) (*c)[size_t(index)] = nullptr;
}

PyObject* RaiseListIndexError() { return IndexError(); }
int RaiseListIndexErrorStatus() {
  IndexError();
  return -1;
}

PyObject* RaiseMissingArgument() {
  PyErr_SetString(PyExc_IndexError, "tuple index out of range");
  return nullptr;
}

PyTypeObject* RegisterListType(const char* name, int basicSize, const LIST_TYPE_HOOKS& hooks) {
  std::unique_ptr<LIST_SPEC>& s = Specs()[name];
  // A spec is built once per name. Registering the name again, after an interpreter restart for
  // example, reuses it, and the hooks passed then are not looked at.
  if (!s) {
    s = std::make_unique<LIST_SPEC>();
    s->name = std::string("KV.") + name;
    s->slots = {
        {Py_tp_doc, const_cast<char*>(name)},
        {Py_tp_dealloc, reinterpret_cast<void*>(hooks.dealloc)},
        {Py_tp_repr, reinterpret_cast<void*>(hooks.repr)},
        {Py_tp_getattro, reinterpret_cast<void*>(ReadMethodOrFail)},
        {Py_tp_methods, hooks.methods},
        {Py_mp_length, reinterpret_cast<void*>(hooks.length)},
        {Py_mp_subscript, reinterpret_cast<void*>(hooks.subscript)},
        {Py_mp_ass_subscript, reinterpret_cast<void*>(hooks.assign)},
        {Py_sq_length, reinterpret_cast<void*>(hooks.length)},
        {Py_sq_item, reinterpret_cast<void*>(hooks.item)},
        {0, nullptr},
    };
    s->spec = {s->name.c_str(), basicSize, 0, Py_TPFLAGS_DEFAULT, s->slots.data()};
  }
  return RegisterScriptType(name, &s->spec);
}

PyTypeObject* SetupViewType(const VIEW_OPS* ops) {
  return RegisterListType(ops->name, int(sizeof(KV_VIEW)),
                          {Dealloc, Repr, kMethods, Length, Subscript, AssignSubscript, SequenceItem});
}

PyObject* GetOrMakeView(PyTypeObject* type, const VIEW_OPS* ops, PyObject* parent, void* list,
                        int32_t extra, PyObject** slot) {
  // A remembered view is returned as it is; `list` and `extra` matter only for a new one.
  if (slot && *slot) {
    Py_INCREF(*slot);
    return *slot;
  }
  if (!type) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* v = PyObject_New(KV_VIEW, type);
  if (!v) return nullptr;
  Py_XINCREF(parent);
  // PyObject_New leaves these fields unset, so all of them are filled before ViewSync, whose
  // failure path runs Dealloc on the object.
  v->parent = parent;
  v->list = list;
  v->extra = extra;
  v->parentSlot = slot;
  v->cache = new std::vector<PyObject*>();
  v->ops = ops;
  v->detached = 0;
  PyObject* self = reinterpret_cast<PyObject*>(v);
  if (ViewSync(v) < 0) {
    v->parentSlot = nullptr;
    Py_DECREF(self);
    return nullptr;
  }
  if (slot) *slot = self;
  return self;
}

// ---- List items ----

PyObject* NewListItem(PyTypeObject* type) {
  if (!type) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* w = PyObject_New(KV_LISTITEM, type);
  if (!w) return nullptr;
  // The fields an item type keeps behind the common ones start empty.
  if (type->tp_basicsize > Py_ssize_t(sizeof(KV_LISTITEM)))
    std::memset(reinterpret_cast<char*>(w) + sizeof(KV_LISTITEM), 0,
                size_t(type->tp_basicsize) - sizeof(KV_LISTITEM));
  WrapperInit(&w->base, 0);
  w->parent = nullptr;
  w->index = -1;
  w->extra = -1;
  w->shared = 0;
  w->sourceWasBound = 0;
  return reinterpret_cast<PyObject*>(w);
}

PyObject* NewBoundListItem(PyTypeObject* type, KV_VIEW* view, Py_ssize_t i) {
  PyObject* o = NewListItem(type);
  if (!o) return nullptr;
  KV_LISTITEM* w = AsListItem(o);
  w->base.attached = 1;
  WrapperLink(&w->base, reinterpret_cast<PyObject*>(view), nullptr);
  // Not counted: the item holds the view and the view holds the parent, even after a detach.
  w->parent = view->parent;
  w->index = int32_t(i);
  w->extra = view->extra;
  return o;
}

PyObject* NewSharedListItem(PyTypeObject* type, PyObject* source) {
  KV_LISTITEM* s = AsListItem(source);
  // A shared form of a shared form presents the first source's record.
  if (s->shared && s->base.holder) return NewSharedListItem(type, s->base.holder);
  PyObject* o = NewListItem(type);
  if (!o) return nullptr;
  KV_LISTITEM* w = AsListItem(o);
  w->base.attached = 1;  // never deletes the record
  WrapperLink(&w->base, source, nullptr);
  w->shared = 1;
  // Remembers whether the source was in a list, so that ListItemRecord can tell later that it has
  // since been orphaned.
  w->sourceWasBound = s->base.attached && !s->shared;
  return o;
}

void* ListItemRecord(PyObject* item, LIST_ELEMENT element) {
  KV_LISTITEM* w = AsListItem(item);
  void* record = nullptr;
  if (w->shared) {
    // A source that was already an orphan when shared goes on presenting the record it owns. One
    // that was bound and has since left its list gives an error, although it has a copy.
    KV_LISTITEM* s = w->base.holder ? AsListItem(w->base.holder) : nullptr;
    // A bound source that left its list took a copy: the record presented
    // is gone from its font.
    if (s && !(w->sourceWasBound && !s->base.attached)) record = ListItemRecord(w->base.holder, element);
    else PyErr_SetString(PyExc_RuntimeError, "The object this refers to no longer exists");
    return record;
  }
  if (!w->base.attached) record = w->base.owned;
  else if (IsArrayView(w->base.holder) && w->index >= 0) {
    KV_VIEW* v = AsView(w->base.holder);
    // ViewCount and not ViewSync: looking up a record must not resize the cache, since this also
    // runs while OrphanSlot works on it.
    const Py_ssize_t n = ViewCount(v);
    if (n < 0) return nullptr;  // the font or glyph is gone: its error stands
    if (w->index < n) record = element(v, w->index);
  }
  if (!record) RaiseRecordGone();
  return record;
}

void ListItemUnlink(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  // Done before the unlink, which gives up the hold on the view whose cache is touched here. A
  // shared form has no slot, as its holder is another item.
  if (!w->shared && w->base.attached) ViewItemForget(w->base.holder, w->index, item);
  WrapperUnlink(&w->base);
}

void ListItemDealloc(PyObject* item) {
  PyTypeObject* type = Py_TYPE(item);
  ListItemUnlink(item);
  PyObject_Free(item);
  Py_DECREF(type);
}

bool ListItemRebind(PyObject* item, Py_ssize_t index) {
  KV_LISTITEM* w = AsListItem(item);
  if (w->shared || !w->base.attached) return false;
  w->index = int32_t(index);
  return true;
}

PyObject* ListItemParent(PyObject* item) {
  KV_LISTITEM* w = AsListItem(item);
  if (w->shared || !w->base.attached || !w->parent) Py_RETURN_NONE;
  Py_INCREF(w->parent);
  return w->parent;
}
