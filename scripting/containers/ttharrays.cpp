/*
 * Supplies the per-list operations the KV_VExPArray template needs to show a TTH object's points
 * and commands as list views. A point item is addressed by its index in a vector, so Rebind must
 * give it a new index when the list shifts, while a command item is matched by the address of its
 * command object. Values enter either list as copies, and Orphan gives an item a copy of its own
 * to go on with. Assignments, removals and clears of the program run inside TthChangeProgram; the
 * point lists are edited directly.
 */
#include "scripting/containers/ttharrays.h"

#include <memory>
#include <vector>

#include "hinting/tthinterp.h"
#include "scripting/containers/arrayview.h"
#include "scripting/fontobjects/tth.h"
#include "scripting/fontobjects/tthcommand.h"
#include "scripting/fontobjects/tthpoint.h"

namespace {

// ---- Points: copies go in, items follow their index ----

// The view's extra value names the list (kTthOutline, kTthBaseOutline).
struct POINT_ITEMS : VIEW_ITEMS_BASE {
  static constexpr const char* kTypeName = "VExTTHPointArray";

  static std::vector<TTH_POINT>* List(PyObject* tth, int32_t which) { return TthPointList(tth, which); }
  static bool IsItem(PyObject* o) { return IsTTHPoint(o); }
  static bool Valid(PyObject* o) { return TthPointOf(o) != nullptr; }
  static Py_ssize_t Count(KV_VIEW* v) {
    std::vector<TTH_POINT>* list = List(v->parent, v->extra);
    return list ? Py_ssize_t(list->size()) : 0;
  }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) { return NewBoundListItem(TTHPointType(), v, i); }
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t which) {
    std::vector<TTH_POINT>* list = List(parent, which);
    const TTH_POINT* source = list ? TthPointOf(x) : nullptr;
    if (!source) return false;
    const TTH_POINT copy = *source;  // before the list moves
    // An index past the end grows the list with default points: with 3 points and i = 5 the list
    // becomes 6 long, and slots 3 and 4 hold TTH_POINT().
    if (list->size() <= size_t(i)) list->resize(size_t(i) + 1);
    (*list)[size_t(i)] = copy;
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t which) {
    std::vector<TTH_POINT>* list = List(parent, which);
    const TTH_POINT* source = list ? TthPointOf(x) : nullptr;
    if (!source) return false;
    // The source may be an element of this same list, and the insert below can shift or reallocate
    // it.
    const TTH_POINT copy = *source;
    // Any index outside 0 to size means the end; AppendToParent relies on this by passing -1.
    if (i < 0 || size_t(i) > list->size()) i = Py_ssize_t(list->size());
    list->insert(list->begin() + i, copy);
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t which) {
    return InsertIntoParent(x, parent, -1, which);
  }
  // False means the item had no list to leave and was orphaned here instead. An index already past
  // the end erases nothing and still returns true.
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    std::vector<TTH_POINT>* list = w->base.attached ? List(w->parent, w->extra) : nullptr;
    if (!list || w->index < 0) {
      Orphan(item);
      return false;
    }
    if (size_t(w->index) < list->size()) list->erase(list->begin() + w->index);
    return true;
  }
  static void Orphan(PyObject* item) {
    const TTH_POINT* p = TthPointOf(item);
    // A point that can no longer be reached is not a failure here: the error is dropped and the
    // item gets a default point.
    if (!p) PyErr_Clear();
    ListItemOwn(item, std::make_unique<TTH_POINT>(p ? *p : TTH_POINT()));
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
  static void ListClear(KV_VIEW* v) {
    if (std::vector<TTH_POINT>* list = List(v->parent, v->extra)) list->clear();
  }
};

// ---- Commands: clones go in, items follow their command object ----

struct COMMAND_ITEMS : VIEW_ITEMS_BASE {
  static constexpr const char* kTypeName = "VExTTHCommandArray";

  static bool IsItem(PyObject* o) { return IsTTHCommand(o); }
  static bool Valid(PyObject*) { return true; }  // a TTHCommand always holds a command
  static Py_ssize_t Count(KV_VIEW* v) { return TthInterpreter(v->parent)->Count(); }
  static PyObject* Bind(KV_VIEW* v, Py_ssize_t i) {
    TTH_INTERPRETER* in = TthInterpreter(v->parent);
    if (i < 0 || i >= in->Count()) return PyErr_SetString(PyExc_IndexError, "List index is out of range"), nullptr;
    return NewAttachedTthCommand(v->parent, reinterpret_cast<PyObject*>(v), i, in->At(int(i)));
  }
  // The command of slot i is replaced by a clone and deleted (its live
  // wrappers keep clones of their own).
  static bool AssignToParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    // The clone is made before the slot changes, because x may wrap the very command that is being
    // replaced.
    std::unique_ptr<TTH_COMMAND> copy = TthKeptCopy(TthCommandOf(x));
    TTH_INTERPRETER* in = TthInterpreter(parent);
    TthChangeProgram(parent, [&] {
      // Unlike the point list, no gap is filled: an index at or past the end appends one command.
      if (i >= in->Count()) in->commands.push_back(std::move(copy));
      else in->commands[size_t(i)] = std::move(copy);
    });
    return true;
  }
  static bool InsertIntoParent(PyObject* x, PyObject* parent, Py_ssize_t i, int32_t) {
    if (!parent) return false;
    TTH_INTERPRETER* in = TthInterpreter(parent);
    if (i < 0 || i > in->Count()) i = in->Count();
    in->commands.insert(in->commands.begin() + i, TthKeptCopy(TthCommandOf(x)));
    return true;
  }
  static bool AppendToParent(PyObject* x, PyObject* parent, int32_t extra) {
    return InsertIntoParent(x, parent, -1, extra);
  }
  static bool RemoveFromParent(PyObject* item) {
    KV_LISTITEM* w = AsListItem(item);
    // The position is looked up from the command object rather than read from the wrapper's index,
    // so a stale index cannot remove the wrong command. An unattached item gives -1.
    const int at = w->base.attached && w->parent ? TthCommandIndex(w->parent, TthCommandOf(item)) : -1;
    if (at < 0) {
      Orphan(item);
      return false;
    }
    TTH_INTERPRETER* in = TthInterpreter(w->parent);
    TthChangeProgram(w->parent, [in, at] { in->Remove(at); });
    return true;
  }
  static void Orphan(PyObject* item) {
    // The clone is taken while the item still designates the program's command. A detached item is
    // left as it is.
    if (AsListItem(item)->base.attached) TthCommandOrphan(item, TthKeptCopy(TthCommandOf(item)));
  }
  static void Rebind(PyObject* item, Py_ssize_t i) { ListItemRebind(item, i); }
  static bool Current(PyObject* item, KV_VIEW* v, Py_ssize_t i) {
    TTH_INTERPRETER* in = TthInterpreter(v->parent);
    // An equal index does not prove an equal command, since the program may have changed since the
    // item was bound; comparing addresses does. The bounds are tested before At is called.
    return AsListItem(item)->base.attached && i >= 0 && i < in->Count() && in->At(int(i)) == TthCommandOf(item);
  }
  static void ListClear(KV_VIEW* v) {
    TTH_INTERPRETER* in = TthInterpreter(v->parent);
    TthChangeProgram(v->parent, [in] { in->Clear(); });
  }
};

using POINT_ARRAY = KV_VExPArray<POINT_ITEMS>;
using COMMAND_ARRAY = KV_VExPArray<COMMAND_ITEMS>;

}  // namespace

bool SetupTTHPointArrayType() { return POINT_ARRAY::Setup(); }
bool SetupTTHCommandArrayType() { return COMMAND_ARRAY::Setup(); }

PyObject* TthPointsView(PyObject* tth, int which) { return POINT_ARRAY::Get(tth, which, nullptr); }
PyObject* TthCommandsView(PyObject* tth) { return COMMAND_ARRAY::Get(tth, 0, nullptr); }
