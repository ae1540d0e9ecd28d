/*
 * Lets a script read and change a glyph's kerning as a list of pairs. The glyph keeps it in two
 * parallel lists, the keys in kernGlyphs and one entry of per-master values in kernValues; the
 * value list may be shorter, and its absent entries read as zeros. A KerningArray holds only its
 * glyph, and a KerningPair taken from it holds the glyph and a position, so both look the data up
 * on every access. A pair made by a script has no parent and carries its own key and values.
 * Copies pass through PAIRVALUE, which is filled completely before a glyph is written, so source
 * and target may be the same glyph.
 */
#include "scripting/fontobjects/kerning.h"

#include <memory>
#include <string>
#include <vector>

#include "model/exarray.h"
#include "model/glyph.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Bounds PAIRVALUE::values and the loops over it, and is the number of values a pair without a
// parent shows. The values array of KV_KerningPair must hold at least this many.
constexpr int kOwnMasters = 16;

PyTypeObject* g_arrayType = nullptr;
PyTypeObject* g_pairType = nullptr;

KV_KerningArray* AsArray(PyObject* o) { return reinterpret_cast<KV_KerningArray*>(o); }
KV_KerningPair* AsPair(PyObject* o) { return reinterpret_cast<KV_KerningPair*>(o); }
// Comparing the exact type is enough, as the type specs below do not allow subclasses. Before
// setup the type is null and nothing counts as a pair.
bool IsPair(PyObject* o) { return o && g_pairType && Py_TYPE(o) == g_pairType; }
bool IsArray(PyObject* o) { return o && g_arrayType && Py_TYPE(o) == g_arrayType; }

// ---- A glyph's kerning ----

int ValueWidth(const GLYPH* g) { return g->kernValues ? g->kernValues->width : g->masters; }

// The glyph's value list, made (one value per master) when it has none.
EXARRAY<int16>* ValueList(GLYPH* g) {
  if (!g->kernValues) g->kernValues = std::make_unique<EXARRAY<int16>>(g->masters);
  return g->kernValues.get();
}

// Pair i's value entry; a value list shorter than i + 1 grows with zeros.
int16* ValueEntry(GLYPH* g, int32 i) { return ValueList(g)->At(i); }

// One pair's key and its values for the masters of a glyph of m masters
// (master j from source master j mod s), read before anything is written.
struct PAIRVALUE {
  int32 key = 0;
  int16 values[kOwnMasters] = {};
};

// Pair i of a glyph: past the end of its keys is refused with IndexError.
bool CheckPairIndex(const GLYPH* g, int32 i) {
  // The keys decide whether a pair exists. A pair whose value entry is missing passes this check.
  if (i >= 0 && i < g->kernGlyphs.count) return true;
  PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
  return false;
}

// The caller must have checked i against the keys, since the key is read without a test. A missing
// value list or entry gives zeros and is not created by reading.
void ReadGlyphPair(GLYPH* g, int32 i, int m, PAIRVALUE* out) {
  out->key = g->kernGlyphs.items[i];
  const int s = ValueWidth(g);
  const EXARRAY<int16>* v = g->kernValues.get();
  // With a width of 2, pair 3 starts at item 6, so a read for m = 4 takes the items 6, 7, 6, 7.
  // Places from m on keep the zeros they were made with.
  for (int j = 0; j < m && j < kOwnMasters; j++)
    out->values[j] = v && i < v->count && s > 0 ? v->items[size_t(i) * v->width + size_t(j % s)] : 0;
}

// A KerningPair's key and values for m masters; false with the error set.
bool ReadPair(PyObject* pair, int m, PAIRVALUE* out) {
  KV_KerningPair* p = AsPair(pair);
  if (!p->parent) {
    out->key = p->key;
    for (int j = 0; j < m && j < kOwnMasters; j++) out->values[j] = p->values[j % kOwnMasters];
    return true;
  }
  // A pair of a glyph is looked up by position each time, so this fails when the glyph is gone or
  // has become shorter than the pair's index.
  GLYPH* g = GlyphOf(p->parent);
  if (!g || !CheckPairIndex(g, p->index)) return false;
  ReadGlyphPair(g, p->index, m, out);
  return true;
}

// Overwrites the entry of a pair that exists already. The values should have been read for
// ValueWidth(g) masters; with fewer, the rest of the entry is set to zero.
void WriteValues(GLYPH* g, int32 i, const PAIRVALUE& v) {
  int16* entry = ValueEntry(g, i);
  const int w = ValueWidth(g);
  for (int j = 0; j < w && j < kOwnMasters; j++) entry[j] = v.values[j];
}

// Inserts a pair at the position (the end when it lies past it; the front
// for a negative one).
void InsertPair(GLYPH* g, int32 at, const PAIRVALUE& v) {
  EXARRAY<int16>* values = ValueList(g);
  if (at < 0) at = 0;
  if (at > g->kernGlyphs.count) at = g->kernGlyphs.count;
  g->kernGlyphs.InsertAt(&v.key, at, 1);
  // Fills a short value list up to the position, so that the new entry gets the same index as its
  // key. With five keys, two entries and a position of 4, At(3) makes the list four long and the
  // entry then goes in at 4.
  if (values->count < at) values->At(at - 1);
  // InsertAt takes a whole entry of the list's width, so the buffer has that size and not the size
  // of PAIRVALUE; places past the sixteenth master stay zero.
  std::vector<int16> entry(size_t(values->width), 0);
  for (int j = 0; j < values->width && j < kOwnMasters; j++) entry[size_t(j)] = v.values[j];
  values->InsertAt(entry.data(), at, 1);
}

// ---- KerningArray ----

void ArrayDealloc(PyObject* self) {
  // An object of a heap type holds a reference to its type. The type is read before the memory
  // goes and released last.
  PyTypeObject* type = Py_TYPE(self);
  Py_CLEAR(AsArray(self)->parent);
  PyObject_Free(self);
  Py_DECREF(type);
}

PyObject* RefuseArray(PyObject*, PyObject*) { return RaiseScriptError(msg::kNoExplicitCreation); }

GLYPH* ArrayGlyph(PyObject* self) { return GlyphOf(AsArray(self)->parent); }

PyObject* NewPair(PyObject* glyph, int32 index) {
  if (!g_pairType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  // PyObject_New does not clear the fields, so each one is set below before the pair can be handed
  // out or released. A null glyph makes an orphan, for which the index has no meaning.
  auto* p = PyObject_New(KV_KerningPair, g_pairType);
  if (!p) return nullptr;
  Py_XINCREF(glyph);
  p->parent = glyph;
  p->index = index;
  p->key = 0;
  for (int16_t& v : p->values) v = 0;
  p->valuesSlot = nullptr;
  return reinterpret_cast<PyObject*>(p);
}

Py_ssize_t ArrayLength(PyObject* self) {
  GLYPH* g = ArrayGlyph(self);
  // A length of -1 tells Python that an exception is set, here the one for a glyph that is gone.
  return g ? g->kernGlyphs.count : -1;
}

PyObject* ArrayItem(PyObject* self, Py_ssize_t i) {
  GLYPH* g = ArrayGlyph(self);
  // An index that does not fit 32 bits becomes -1, which the check refuses. A plain cast would
  // turn 4294967296 into 0 and return the first pair.
  if (!g || !CheckPairIndex(g, int32(i < 0 || i > INT32_MAX ? -1 : i))) return nullptr;
  // The item is bound to the position and not to the pair now there: after pair 0 is deleted, an
  // item taken for index 1 shows what used to be pair 2.
  return NewPair(AsArray(self)->parent, int32(i));
}

int ArrayAssignItem(PyObject* self, Py_ssize_t i, PyObject* value) {
  GLYPH* g = ArrayGlyph(self);
  if (!g || !CheckPairIndex(g, int32(i < 0 || i > INT32_MAX ? -1 : i))) return -1;
  // Makes sure the value list exists, because the deletion below uses kernValues directly.
  ValueList(g);
  if (!value) {
    g->kernGlyphs.RemoveAt(int32(i), 1, true);
    // The pair may lie past the end of a short value list. Its values were zeros then, and only
    // its key has to go.
    if (g->kernValues->count > i) g->kernValues->RemoveAt(int32(i), 1, true);
    return 0;
  }
  if (!IsPair(value)) return RaiseScriptErrorStatus(msg::kKerningAssignPair);
  PAIRVALUE v;
  // The pair is read completely before the key is written, so a pair of this same glyph can be
  // assigned to another place or to its own.
  if (!ReadPair(value, ValueWidth(g), &v)) return -1;
  g->kernGlyphs.items[i] = v.key;
  WriteValues(g, int32(i), v);
  return 0;
}

PyObject* Clean(PyObject* self, PyObject*) {
  GLYPH* g = ArrayGlyph(self);
  if (!g) return nullptr;
  g->ClearKerning();
  Py_RETURN_NONE;
}

PyObject* Append(PyObject* self, PyObject* args) {
  GLYPH* g = ArrayGlyph(self);
  if (!g) return nullptr;
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kKerningAppendCount);
  if (n == 1 && !IsPair(Arg(args, 0))) return RaiseScriptError(msg::kKerningAppendType);
  // Called without an argument, Append adds this default: key 0 and zeros for all masters.
  PAIRVALUE v;
  if (n == 1 && !ReadPair(Arg(args, 0), ValueWidth(g), &v)) return nullptr;
  // The whole key is kept: right glyphs may lie past index 32767.
  InsertPair(g, g->kernGlyphs.count, v);
  Py_RETURN_NONE;
}

PyObject* Insert(PyObject* self, PyObject* args) {
  GLYPH* g = ArrayGlyph(self);
  if (!g) return nullptr;
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 2) return RaiseScriptError(msg::kKerningInsertCount);
  int32_t before = 0;
  if (!ScriptIntArgument(Arg(args, 0), &before)) return nullptr;
  if (n == 2 && !IsPair(Arg(args, 1))) return RaiseScriptError(msg::kKerningInsertType);
  PAIRVALUE v;
  if (n == 2 && !ReadPair(Arg(args, 1), ValueWidth(g), &v)) return nullptr;
  // Any position is accepted, since InsertPair moves it into range: inserting at 99 into three
  // pairs appends at 3, and -1 inserts at the front, not before the last pair.
  InsertPair(g, before, v);
  Py_RETURN_NONE;
}

const char* const kArrayAttributes[] = {"parent"};

PyObject* ArrayGetAttr(PyObject* self, PyObject* name) {
  if (AttributeName(name) == "parent") {
    // The glyph is looked up only to raise when it is gone; what the script gets is the wrapper
    // the array holds.
    if (!ArrayGlyph(self)) return nullptr;
    PyObject* parent = AsArray(self)->parent;
    Py_INCREF(parent);
    return parent;
  }
  return ReadMethodOrFail(self, name);
}

std::string GlyphName(GLYPH* g) { return g->GetName() ? g->GetName() : ""; }

PyObject* ArrayRepr(PyObject* self) {
  GLYPH* g = ArrayGlyph(self);
  if (!g) return nullptr;
  std::string text = "<KerningArray: parent: \"" + GlyphName(g) + "\", " + std::to_string(g->kernGlyphs.count) +
                     " kerning pairs>";
  return AnsiToScriptString(text.c_str());
}

PyObject* ArrayDir(PyObject* self, PyObject*) { return DirWithAttributes(self, kArrayAttributes, 1); }

PyMethodDef kArrayMethods[] = {
    {"clean", Clean, METH_VARARGS, ""},
    {"append", Append, METH_VARARGS, ""},
    {"insert", Insert, METH_VARARGS, ""},
    {"__dir__", ArrayDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// For a[i] Python asks the mapping slots first. The sequence slots serve iteration, which calls
// ArrayItem with rising indexes until CheckPairIndex raises IndexError, so that must stay the
// exception for the end.
PyType_Slot kArraySlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kKerningArrayDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ArrayDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(ArrayRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(ArrayGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(ReadOnlyAttributes)},
    {Py_tp_methods, kArrayMethods},
    {Py_sq_length, reinterpret_cast<void*>(ArrayLength)},
    {Py_sq_item, reinterpret_cast<void*>(ArrayItem)},
    {Py_sq_ass_item, reinterpret_cast<void*>(ArrayAssignItem)},
    {Py_sq_concat, reinterpret_cast<void*>(MissingConcat)},
    {Py_sq_repeat, reinterpret_cast<void*>(MissingRepeat)},
    {Py_mp_length, reinterpret_cast<void*>(ArrayLength)},
    {Py_mp_subscript, reinterpret_cast<void*>(SequenceSubscript<ArrayLength, ArrayItem>)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(SequenceAssignSubscript<ArrayLength, ArrayAssignItem>)},
    {0, nullptr},
};

PyType_Spec kArraySpec = {"KV.KerningArray", sizeof(KV_KerningArray), 0, Py_TPFLAGS_DEFAULT, kArraySlots};

// ---- KerningPair ----

void PairDealloc(PyObject* self) {
  KV_KerningPair* p = AsPair(self);
  PyTypeObject* type = Py_TYPE(self);
  // The slot of the values view lies inside this object, so the view must be detached before the
  // memory is freed.
  DetachCachedViews(&p->valuesSlot, 1);
  Py_CLEAR(p->parent);
  PyObject_Free(self);
  Py_DECREF(type);
}

// The `values` view finds the pair's values on every access: an orphan's
// own, or the entry of the pair's position in its glyph, as long as the
// glyph still has that pair and as many values per pair as the view shows
// (the tag).
void* PairValues(PyObject* owner, intptr_t shown) {
  KV_KerningPair* p = AsPair(owner);
  if (!p->parent) return p->values;
  GLYPH* g = GlyphOf(p->parent);
  if (!g || !CheckPairIndex(g, p->index)) return nullptr;
  // A view made for four masters is refused once an entry holds only two values; otherwise its
  // third value would come from the next pair's entry.
  if (ValueWidth(g) < shown) {
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return nullptr;
  }
  // A missing entry is created here, so that a value written through the view has a place in the
  // glyph.
  return ValueEntry(g, p->index);
}

// Takes int() of the value and keeps its low 32 bits, with no overflow error: 3.7 gives 3 and
// 4294967295 gives -1. The masked read has no result reserved for failure, so PyErr_Occurred
// decides.
bool Int32Bits(PyObject* value, int32_t* out) {
  PyRef i(PyNumber_Long(value));
  if (!i) return false;
  *out = int32_t(uint32_t(PyLong_AsUnsignedLongLongMask(i.get())));
  return !PyErr_Occurred();
}

PyObject* CreatePair(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 2) return RaiseScriptError(msg::kKerningPairArgCount);
  // PyRef frees the half-made pair on each early return; release() at the end passes the reference
  // to the script. With no arguments the pair stays as made, with key 0 and zero values.
  PyRef pair(NewPair(nullptr, -1));
  if (!pair) return nullptr;
  KV_KerningPair* p = AsPair(pair.get());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (PyNumber_Check(a)) {
      if (!Int32Bits(a, &p->key)) return nullptr;
    } else if (IsPair(a)) {
      PAIRVALUE v;
      // All sixteen places are asked for, so the values 10 and 20 of a two-master glyph are stored
      // as 10, 20, 10, 20 and so on. The copy no longer depends on that glyph.
      if (!ReadPair(a, kOwnMasters, &v)) return nullptr;
      p->key = v.key;
      for (int j = 0; j < kOwnMasters; j++) p->values[j] = v.values[j];
    } else {
      return RaiseScriptError(msg::kKerningPairArg1);
    }
  } else if (n == 2) {
    if (!PyNumber_Check(Arg(args, 0))) return RaiseScriptError(msg::kKerningPairType1);
    int32_t key = 0, value = 0;
    if (!Int32Bits(Arg(args, 0), &key)) return nullptr;
    if (!PyNumber_Check(Arg(args, 1))) return RaiseScriptError(msg::kKerningPairType2);
    if (!Int32Bits(Arg(args, 1), &value)) return nullptr;
    // The sign is tested after the cut to 32 bits, so 4294967295 is refused as well, having become
    // -1.
    if (key < 0) return RaiseScriptError(msg::kKerningPairNegative);
    p->key = key;
    // Each master gets the low 16 bits of the value: 40000 is stored as -25536.
    for (int16_t& v : p->values) v = int16_t(uint16_t(uint32_t(value)));
  }
  return pair.release();
}

const char* const kPairAttributes[] = {"parent", "key", "value", "values"};

PyObject* PairGetAttr(PyObject* self, PyObject* name) {
  KV_KerningPair* p = AsPair(self);
  const std::string n = AttributeName(name);
  if (n == "parent") {
    if (!p->parent) Py_RETURN_NONE;
    if (!GlyphOf(p->parent)) return nullptr;
    Py_INCREF(p->parent);
    return p->parent;
  }
  if (n == "key" || n == "value") {
    PAIRVALUE v;
    // Reading for one master is enough, since `value` means the first master's value.
    if (!ReadPair(self, 1, &v)) return nullptr;
    return PyLong_FromLong(n == "key" ? v.key : v.values[0]);
  }
  if (n == "values") {
    // The slot remembers the view, so repeated reads of `values` give the same object while it
    // lives.
    if (PyObject* view = WrapperFromSlot(&p->valuesSlot)) return view;
    int32 count = kOwnMasters;
    if (p->parent) {
      GLYPH* g = GlyphOf(p->parent);
      if (!g || !CheckPairIndex(g, p->index)) return nullptr;
      count = g->masters;
    }
    PyObject* view = NewVArray();
    if (!view) return nullptr;
    // The view is given PairValues and not a pointer to the numbers, because the glyph's lists can
    // change or move while the script keeps the view.
    VArrayBind(view, &p->valuesSlot, self, 1, PairValues, count, count, VA_INT16, -1);
    return view;
  }
  return ReadMethodOrFail(self, name);
}

int PairSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  KV_KerningPair* p = AsPair(self);
  const std::string n = AttributeName(name);
  if (n == "parent") return RaiseScriptErrorStatus(msg::kKerningPairReadOnlyParent);
  if (n == "values") return RaiseScriptErrorStatus(msg::kKerningPairReadOnlyValues);
  if (n != "key" && n != "value")
    return RaiseScriptErrorStatus(FormatText(msg::kKerningPairNoAttribute, n.c_str()).c_str());
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  if (!IsScriptInt(value)) return RaiseConversionErrorStatus();
  // Whole numbers of any size are accepted and cut to their low bits, where a checked conversion
  // would raise.
  const auto bits = uint32_t(PyLong_AsUnsignedLongLongMask(value));
  GLYPH* g = nullptr;
  // The glyph and the position are checked before either attribute is written. For an orphan g
  // stays null, which selects the pair's own fields below.
  if (p->parent && (!(g = GlyphOf(p->parent)) || !CheckPairIndex(g, p->index))) return -1;
  if (n == "key") {
    if (g)
      g->kernGlyphs.items[p->index] = int32(bits);
    else
      p->key = int32_t(bits);
    return 0;
  }
  const auto v = int16_t(uint16_t(bits));
  if (!g) {
    for (int16_t& own : p->values) own = v;
    return 0;
  }
  int16* entry = ValueEntry(g, p->index);
  // Setting `value` writes the same number for all masters of the entry; single masters are set
  // through `values`.
  for (int j = 0; j < ValueWidth(g); j++) entry[j] = v;
  return 0;
}

PyObject* PairRepr(PyObject* self) {
  KV_KerningPair* p = AsPair(self);
  PAIRVALUE v;
  if (!ReadPair(self, 1, &v)) return nullptr;
  std::string text = "<KerningPair: key=" + std::to_string(v.key) + ", value=" + std::to_string(v.values[0]);
  // This text has no glyph name in it and is plain ASCII, so it needs no conversion from ANSI as
  // the text below does.
  if (!p->parent) return PyUnicode_FromString((text + ", orphan>").c_str());
  // ReadPair has just reached the glyph, so the quiet lookup finds it again.
  text += ", parent: \"" + GlyphName(GlyphOfQuiet(p->parent)) + "\">";
  return AnsiToScriptString(text.c_str());
}

PyObject* PairDir(PyObject* self, PyObject*) { return DirWithAttributes(self, kPairAttributes, 4); }

PyMethodDef kPairMethods[] = {
    {"__dir__", PairDir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kPairSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kKerningPairDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(PairDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(PairRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(PairGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(PairSetAttr)},
    {Py_tp_methods, kPairMethods},
    {0, nullptr},
};

PyType_Spec kPairSpec = {"KV.KerningPair", sizeof(KV_KerningPair), 0, Py_TPFLAGS_DEFAULT, kPairSlots};

}  // namespace

// Must have run before pairs can be made: until then NewPair raises RuntimeError and IsPair
// refuses every object.
bool SetupKerningPairType() {
  g_pairType = RegisterScriptType("KerningPair", &kPairSpec);
  if (!g_pairType) return false;
  AddModuleFunction("KerningPair", CreatePair, METH_VARARGS, msg::kKerningPairFunctionDoc);
  return true;
}

bool SetupKerningArrayType() {
  g_arrayType = RegisterScriptType("KerningArray", &kArraySpec);
  if (!g_arrayType) return false;
  AddModuleFunction("KerningArray", RefuseArray, METH_VARARGS, msg::kKerningArrayDoc);
  return true;
}

PyObject* NewKerningArray(PyObject* glyph) {
  if (!g_arrayType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  if (!GlyphOf(glyph)) return nullptr;
  auto* k = PyObject_New(KV_KerningArray, g_arrayType);
  if (!k) return nullptr;
  // The array keeps the Glyph wrapper alive through this reference, which ArrayDealloc gives back.
  Py_INCREF(glyph);
  k->parent = glyph;
  return reinterpret_cast<PyObject*>(k);
}

// Replaces all kerning of a glyph by that of a KerningArray or by a sequence of pairs. Everything
// is read into pairs before the old kerning is cleared, so a glyph can be given its own kerning,
// and an exception on the way leaves the old pairs in place.
int AssignGlyphKerning(PyObject* glyph, PyObject* value) {
  GLYPH* g = GlyphOf(glyph);
  if (!g) return -1;
  const int m = g->masters;
  std::vector<PAIRVALUE> pairs;
  if (IsArray(value)) {
    GLYPH* source = GlyphOfQuiet(AsArray(value)->parent);
    if (!source) return RaiseScriptErrorStatus(msg::kGlyphKerningNoGlyph);
    pairs.resize(size_t(source->kernGlyphs.count));
    for (int32 i = 0; i < source->kernGlyphs.count; i++) ReadGlyphPair(source, i, m, &pairs[size_t(i)]);
  } else {
    // A string is a sequence for Python too, so it has to be refused by a test of its own.
    if (!PySequence_Check(value) || IsScriptString(value)) return RaiseScriptErrorStatus(msg::kGlyphKerningType);
    PyRef items(PySequence_Fast(value, msg::kGlyphKerningType));
    if (!items) return -1;
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.get());
    // A sequence that does not start with a pair empties the kerning.
    if (n > 0 && IsPair(PySequence_Fast_GET_ITEM(items.get(), 0))) {
      pairs.resize(size_t(n));
      for (Py_ssize_t i = 0; i < n; i++) {
        PyObject* e = PySequence_Fast_GET_ITEM(items.get(), i);
        // Once the first element is a pair, all others must be pairs: a list of a pair and a 5
        // raises and changes nothing.
        if (!IsPair(e)) return RaiseScriptErrorStatus(msg::kGlyphKerningElements);
        if (!ReadPair(e, m, &pairs[size_t(i)])) return -1;
      }
    }
  }
  g->ClearKerning();
  EXARRAY<int16>* values = ValueList(g);
  for (const PAIRVALUE& v : pairs) {
    g->kernGlyphs.Append(&v.key, 1);
    // At with the present count asks for the entry just past the end, which makes the list one
    // longer. One key and one entry per round keep both lists in step.
    int16* entry = values->At(values->count);
    for (int j = 0; j < values->width && j < kOwnMasters; j++) entry[j] = v.values[j];
  }
  return 0;
}
