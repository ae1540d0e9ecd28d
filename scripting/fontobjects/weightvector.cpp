/*
 * Presents master weights to scripts as a fixed-length sequence of floats. A wrapper is either
 * attached, reaching the weights inside its font anew on each access, or an orphan owning a
 * vector. LengthOf decides which indices exist and WeightVectorOf finds the storage; Item and
 * AssignItem call them in that order. No weight is cached in the wrapper, so a write to an
 * attached vector changes the font itself.
 */
#include "scripting/fontobjects/weightvector.h"

#include <memory>

#include "model/font.h"
#include "model/weightvector.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_type = nullptr;

KV_WeightVector* AsVector(PyObject* o) { return reinterpret_cast<KV_WeightVector*>(o); }

// Callers give one of the two: a font with a null vector for an attached wrapper, or a vector with
// a null font for an orphan.
PyObject* Allocate(PyObject* font, std::unique_ptr<WEIGHTVECTOR> owned) {
  return NewFontPartWrapper<KV_WeightVector>(g_type, font, std::move(owned));
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return Allocate(nullptr, std::make_unique<WEIGHTVECTOR>());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (!IsWeightVector(a)) return RaiseScriptError(msg::kWeightVectorArgType);
    WEIGHTVECTOR* source = WeightVectorOf(a);
    if (!source) return nullptr;
    // The copy is allocated without a font, so copying a font's vector yields an orphan.
    auto copy = std::make_unique<WEIGHTVECTOR>();
    copy->Assign(source);
    return Allocate(nullptr, std::move(copy));
  }
  return RaiseScriptError(msg::kWeightVectorArgCount);
}

// Attached: the font's master count; an orphan shows all 16 weights.
Py_ssize_t LengthOf(PyObject* self) {
  KV_WeightVector* w = AsVector(self);
  if (!w->base.attached) return WEIGHTVECTOR::kMaxMasters;
  FONT* font = FontOf(w->base.holder);
  // The -1 tells Python that the length failed, with the error FontOf left; Item and AssignItem
  // pass it on.
  return font ? font->Masters() : -1;
}

PyObject* Item(PyObject* self, Py_ssize_t i) {
  const Py_ssize_t n = LengthOf(self);
  if (n < 0) return nullptr;
  // In a font with 4 masters index 4 is refused, though the storage has room for 16. The
  // IndexError also ends a for loop, as the type defines no iterator of its own.
  if (i < 0 || i >= n) {
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return nullptr;
  }
  WEIGHTVECTOR* wv = WeightVectorOf(self);
  return wv ? PyFloat_FromDouble(wv->x[i]) : nullptr;
}

int AssignItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  const Py_ssize_t n = LengthOf(self);
  if (n < 0) return -1;
  if (i < 0 || i >= n) {
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return -1;
  }
  // Python passes a null value for del. The length is fixed, so no weight can be removed.
  if (!value) return RaiseScriptErrorStatus(msg::kWeightVectorNoDelete);
  // PyFloat_AS_DOUBLE below does no type check, so nothing but a float may get past this line.
  if (!IsScriptFloat(value)) return RaiseConversionErrorStatus();
  WEIGHTVECTOR* wv = WeightVectorOf(self);
  if (!wv) return -1;
  wv->x[i] = PyFloat_AS_DOUBLE(value);  // the y weight stays
  return 0;
}

const char* const kAttributes[] = {"parent"};

PyObject* GetAttr(PyObject* self, PyObject* name) {
  KV_WeightVector* w = AsVector(self);
  if (AttributeName(name) == "parent") {
    // An orphan has no font and answers None, without an error.
    if (!w->base.attached) Py_RETURN_NONE;
    return NewFontOf(w->base.holder);
  }
  return ReadMethodOrFail(self, name);
}

PyObject* Repr(PyObject* self) {
  KV_WeightVector* w = AsVector(self);
  if (!w->base.attached) return PyUnicode_FromString(msg::kWeightVectorReprOrphan);
  FONT* font = FontOf(w->base.holder);
  if (!font) return nullptr;
  const char* name = font->GetFullName();
  return AnsiToScriptString(FormatText(msg::kWeightVectorReprParent, name ? name : "").c_str());
}

PyObject* Dir(PyObject* self, PyObject*) { return DirWithAttributes(self, kAttributes, 1); }

PyMethodDef kMethods[] = {
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Python's square brackets prefer the mapping slots, while sequence calls use the others. Both
// sets are built on LengthOf, Item and AssignItem, so they keep the same bounds.
PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kWeightVectorDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(DeallocFontPartWrapper)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(ReadOnlyAttributes)},
    {Py_tp_methods, kMethods},
    {Py_sq_length, reinterpret_cast<void*>(LengthOf)},
    {Py_sq_item, reinterpret_cast<void*>(Item)},
    {Py_sq_ass_item, reinterpret_cast<void*>(AssignItem)},
    {Py_sq_concat, reinterpret_cast<void*>(MissingConcat)},
    {Py_sq_repeat, reinterpret_cast<void*>(MissingRepeat)},
    {Py_mp_length, reinterpret_cast<void*>(LengthOf)},
    {Py_mp_subscript, reinterpret_cast<void*>(SequenceSubscript<LengthOf, Item>)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(SequenceAssignSubscript<LengthOf, AssignItem>)},
    {0, nullptr},
};

PyType_Spec kSpec = {"KV.WeightVector", sizeof(KV_WeightVector), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupWeightVectorType() {
  g_type = RegisterScriptType("WeightVector", &kSpec);
  if (!g_type) return false;
  AddModuleFunction("WeightVector", Create, METH_VARARGS, msg::kWeightVectorDoc);
  return true;
}

bool IsWeightVector(PyObject* object) { return object && g_type && Py_TYPE(object) == g_type; }

WEIGHTVECTOR* WeightVectorOf(PyObject* object) {
  // Another type gives null without an error set, so callers check IsWeightVector first, as Create
  // does.
  if (!IsWeightVector(object)) return nullptr;
  KV_WeightVector* w = AsVector(object);
  if (!w->base.attached) return static_cast<WEIGHTVECTOR*>(w->base.owned);
  FONT* font = FontOf(w->base.holder);
  // Points into the font's own info, so the pointer must not outlive the font; callers use it at
  // once and ask again next time.
  return font ? &font->info.weight_vector : nullptr;
}

PyObject* NewFontWeightVector(PyObject* font) {
  // Refuses early with FontOf's error, so no wrapper is made over a font that can't be reached.
  if (!FontOf(font)) return nullptr;
  return Allocate(font, nullptr);
}
