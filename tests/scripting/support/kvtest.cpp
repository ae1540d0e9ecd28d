// A test-only extension module beside KV: an owner object over a record of
// every value-run kind, handing out VArrays and Point views the way the
// model's wrappers do, so that the value types can be tried on records
// that a script can free.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "session/fontlist.h"
#include "formats/native/openstream.h"
#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/otdata.h"
#include "model/nametable.h"
#include "scripting/fontobjects/font.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/host/scriptbase.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/glyphobjects/varray.h"

namespace {

struct HINT_LIKE {
  int16_t position;
  int16_t width;
};

constexpr int kCount = 3;

struct TEST_RECORD {
  uint8_t u8[kCount];
  int8_t s8[kCount];
  uint16_t u16[kCount];
  int16_t s16[kCount];
  int32_t i32[kCount];
  int32_t i32b[kCount];
  int64_t i64[kCount];
  int64_t i64b[kCount];
  float f32[kCount];
  double f64[kCount];
  int16_t spairs[kCount][2];
  double dpairs[kCount][2];
  HINT_LIKE hints[kCount];
  int16_t spair[2];
  int32_t ipair[2];
  double dpair[2];
  std::vector<SHINT> zones;  // single-value hints, as a TTH object keeps its zones
};

// Runs: the VArray kinds, and 20 for the widths of the hint-like records
// (kind 4 at their stride).
constexpr int kStrided = 20;
// The positions of a Rect's corners: the first two pairs of run 12.
constexpr Py_ssize_t kLowCorner = 30;
constexpr Py_ssize_t kHighCorner = 31;

size_t RunOffset(intptr_t run) {
  switch (run) {
    case 1:
    case 9: return offsetof(TEST_RECORD, u8);
    case 2: return offsetof(TEST_RECORD, s8);
    case 3: return offsetof(TEST_RECORD, u16);
    case 4: return offsetof(TEST_RECORD, s16);
    case 5: return offsetof(TEST_RECORD, i32);
    case 6: return offsetof(TEST_RECORD, i32b);
    case 7: return offsetof(TEST_RECORD, i64);
    case 8: return offsetof(TEST_RECORD, i64b);
    case 10: return offsetof(TEST_RECORD, f32);
    case 11: return offsetof(TEST_RECORD, f64);
    case 12: return offsetof(TEST_RECORD, spairs);
    case 13: return offsetof(TEST_RECORD, dpairs);
    case kStrided: return offsetof(TEST_RECORD, hints) + offsetof(HINT_LIKE, width);
    default: return 0;
  }
}

size_t ElementSize(intptr_t run) {
  if (run == kStrided) return sizeof(HINT_LIKE);
  return size_t(VArrayDefaultStride(int32_t(run)));
}

struct OWNER {
  PyObject_HEAD
  TEST_RECORD* record;
  TEST_RECORD* stale;  // a broken owner keeps reading its freed record
  int broken;
  PyObject* slots[kStrided + 1];
};

PyTypeObject* g_ownerType = nullptr;

OWNER* AsOwner(PyObject* o) { return reinterpret_cast<OWNER*>(o); }

TEST_RECORD* RecordOf(PyObject* owner) {
  OWNER* o = AsOwner(owner);
  return o->record ? o->record : o->broken ? o->stale : nullptr;
}

void* RunItems(PyObject* owner, intptr_t run) {
  TEST_RECORD* r = RecordOf(owner);
  return r ? reinterpret_cast<char*>(r) + RunOffset(run) : nullptr;
}

void* PairOf(PyObject* owner, Py_ssize_t kind) {
  TEST_RECORD* r = RecordOf(owner);
  if (!r) return nullptr;
  switch (kind) {
    case POINT_SHORT: return r->spair;
    case POINT_INT: return r->ipair;
    case kLowCorner: return r->spairs[0];
    case kHighCorner: return r->spairs[1];
    default: return r->dpair;
  }
}

// Run 9 binds the bytes of run 1 under the code 9, which is no kind.
bool ValidRun(long run) { return run == kStrided || run == 9 || (RunOffset(run) != 0 || run == 1); }

void UnbindAll(OWNER* o) {
  for (PyObject*& slot : o->slots)
    if (slot) VArrayUnbind(slot);
}

PyObject* New(PyObject*, PyObject* args) {
  int broken = 0;
  if (!PyArg_ParseTuple(args, "|p", &broken)) return nullptr;
  auto* o = PyObject_New(OWNER, g_ownerType);
  if (!o) return nullptr;
  o->record = new TEST_RECORD();
  o->stale = nullptr;
  o->broken = broken;
  for (PyObject*& slot : o->slots) slot = nullptr;
  return reinterpret_cast<PyObject*>(o);
}

void Dealloc(PyObject* self) {
  OWNER* o = AsOwner(self);
  PyTypeObject* type = Py_TYPE(self);
  UnbindAll(o);
  delete o->record;
  PyObject_Free(self);
  Py_DECREF(type);
}

// varray(run): the cached view of a run (a new one once the last is gone).
PyObject* VArray(PyObject* self, PyObject* args) {
  long run = 0;
  if (!PyArg_ParseTuple(args, "l", &run)) return nullptr;
  if (!ValidRun(run)) return RaiseScriptError("no such run");
  OWNER* o = AsOwner(self);
  if (o->slots[run]) {
    Py_INCREF(o->slots[run]);
    return o->slots[run];
  }
  PyObject* view = NewVArray();
  if (!view) return nullptr;
  const int32_t kind = run == kStrided ? VA_INT16 : int32_t(run);
  const int32_t stride = run == kStrided ? int32_t(sizeof(HINT_LIKE)) : -1;
  VArrayBind(view, &o->slots[run], self, 1, RunItems, run, kCount, kind, stride);
  return view;
}

// point(kind): a new view of the record's pair of that storage kind.
PyObject* Point(PyObject* self, PyObject* args) {
  long kind = 0;
  if (!PyArg_ParseTuple(args, "l", &kind)) return nullptr;
  if (kind != POINT_SHORT && kind != POINT_INT && kind != POINT_DOUBLE) return RaiseScriptError("no such pair");
  return NewPointView(int32_t(kind), self, PairOf, kind, nullptr);
}

// rect(): a new Rect whose corners are views of the first two 16-bit pairs
// of run 12.
PyObject* Rect(PyObject* self, PyObject*) {
  PyRef ll(NewPointView(POINT_SHORT, self, PairOf, kLowCorner, nullptr));
  PyRef ur(NewPointView(POINT_SHORT, self, PairOf, kHighCorner, nullptr));
  if (!ll || !ur) return nullptr;
  return NewRectOfCorners(ll.release(), ur.release());
}

// raw(run, i) / raw(-kind): the bytes of an element (or of a pair).
PyObject* Raw(PyObject* self, PyObject* args) {
  long run = 0, i = 0;
  if (!PyArg_ParseTuple(args, "l|l", &run, &i)) return nullptr;
  TEST_RECORD* r = AsOwner(self)->record;
  if (!r) return RaiseScriptError("freed");
  if (run < 0) {
    const size_t size = run == -POINT_SHORT ? 4 : run == -POINT_INT ? 8 : 16;
    return PyBytes_FromStringAndSize(static_cast<char*>(PairOf(self, -run)), Py_ssize_t(size));
  }
  if (!ValidRun(run) || i < 0 || i >= kCount) return RaiseScriptError("no such element");
  const size_t size = run == kStrided ? sizeof(int16_t) : ElementSize(run);
  const char* a = reinterpret_cast<char*>(r) + RunOffset(run) + size_t(i) * ElementSize(run);
  return PyBytes_FromStringAndSize(a, Py_ssize_t(size));
}

// poke(run, i, bytes) / poke(-kind, 0, bytes): sets an element's bytes.
PyObject* Poke(PyObject* self, PyObject* args) {
  long run = 0, i = 0;
  Py_buffer data;
  if (!PyArg_ParseTuple(args, "lly*", &run, &i, &data)) return nullptr;
  TEST_RECORD* r = AsOwner(self)->record;
  char* a = nullptr;
  size_t size = 0;
  if (r && run < 0) {
    a = static_cast<char*>(PairOf(self, -run));
    size = run == -POINT_SHORT ? 4 : run == -POINT_INT ? 8 : 16;
  } else if (r && ValidRun(run) && i >= 0 && i < kCount) {
    size = run == kStrided ? sizeof(int16_t) : ElementSize(run);
    a = reinterpret_cast<char*>(r) + RunOffset(run) + size_t(i) * ElementSize(run);
  }
  if (!a || size_t(data.len) != size) {
    PyBuffer_Release(&data);
    return RaiseScriptError("bad element");
  }
  std::memcpy(a, data.buf, size);
  PyBuffer_Release(&data);
  Py_RETURN_NONE;
}

// free(): the record goes; the owner unbinds its views first (a broken
// owner forgets, and its views go on reading the freed record).
PyObject* Free(PyObject* self, PyObject*) {
  OWNER* o = AsOwner(self);
  if (!o->broken) UnbindAll(o);
  delete o->record;
  o->stale = o->broken ? o->record : nullptr;
  o->record = nullptr;
  Py_RETURN_NONE;
}

// lose(): a broken owner's slip: a new record that nobody frees.
PyObject* Lose(PyObject* self, PyObject*) {
  AsOwner(self)->stale = new TEST_RECORD();
  Py_RETURN_NONE;
}

// unbind(run): the owner lets the run's cached view go.
PyObject* Unbind(PyObject* self, PyObject* args) {
  long run = 0;
  if (!PyArg_ParseTuple(args, "l", &run)) return nullptr;
  if (!ValidRun(run)) return RaiseScriptError("no such run");
  if (PyObject* v = AsOwner(self)->slots[run]) VArrayUnbind(v);
  Py_RETURN_NONE;
}

// The run offsets, so that a test can check that the views use them.
PyObject* Slot(PyObject* self, PyObject* args) {
  long run = 0;
  if (!PyArg_ParseTuple(args, "l", &run)) return nullptr;
  return PyBool_FromLong(run >= 0 && run <= kStrided && AsOwner(self)->slots[run] != nullptr);
}

std::vector<SHINT>* ZoneList(PyObject* owner, int32_t) {
  TEST_RECORD* r = RecordOf(owner);
  return r ? &r->zones : nullptr;
}
const HINT_ZONE_LIST kZones = {ZoneList};

// zones(): a new hint view over the record's zone list (no parent glyph).
PyObject* Zones(PyObject* self, PyObject*) { return NewZoneHintView(self, &kZones, 0); }

PyMethodDef kMethods[] = {
    {"varray", VArray, METH_VARARGS, nullptr},
    {"zones", Zones, METH_NOARGS, nullptr},
    {"point", Point, METH_VARARGS, nullptr},
    {"rect", Rect, METH_NOARGS, nullptr},
    {"raw", Raw, METH_VARARGS, nullptr},
    {"poke", Poke, METH_VARARGS, nullptr},
    {"free", Free, METH_NOARGS, nullptr},
    {"lose", Lose, METH_NOARGS, nullptr},
    {"unbind", Unbind, METH_VARARGS, nullptr},
    {"cached", Slot, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

PyType_Spec kSpec = {"kvtest.TestOwner", sizeof(OWNER), 0, Py_TPFLAGS_DEFAULT, kSlots};

// ---- The open-font list, as the editor's windows would change it ----

FONT* ListFont(int index) {
  FONT* font = g_fontList.GetFont(index);
  if (!font) RaiseScriptError("no open font there");
  return font;
}

// add_font(path): reads a native file into the open-font list; its index.
PyObject* AddFont(PyObject*, PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
  std::unique_ptr<FONT> font;
  int ok = 0;
  {
    OPENSTREAM in(path);
    ok = in.is_open() && in.Good() && in.ReadFont(&font, nullptr, 0);
  }
  if (!ok) return RaiseScriptError("cannot read the font");
  g_fontList.AddFont(std::move(font), path);
  return PyLong_FromLong(g_fontList.Count() - 1);
}

// font(i): an attached Font of the open font i (as kv[i] hands it out).
PyObject* OpenFont(PyObject*, PyObject* args) {
  int index = 0;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  return NewAttachedFont(index);
}

// current_glyph(i, g): glyph g of open font i as kv.glyph hands it out:
// held by a Font of its own, with no font link.
PyObject* CurrentGlyph(PyObject*, PyObject* args) {
  int index = 0, glyph = 0;
  if (!PyArg_ParseTuple(args, "ii", &index, &glyph)) return nullptr;
  PyRef font(NewAttachedFont(index));
  if (!font) return nullptr;
  return NewAttachedGlyph(font.get(), nullptr, -1, glyph, nullptr);
}

// hand_over(font): a script's own Font joins the open-font list, as the
// application object's Add hands it over; its list index.
PyObject* HandOver(PyObject*, PyObject* args) {
  PyObject* font = nullptr;
  if (!PyArg_ParseTuple(args, "O", &font)) return nullptr;
  FONT* record = FontOf(font);
  if (!record) return nullptr;
  // The list holds the font until the wrapper has let it go.
  g_fontList.AddFont(std::unique_ptr<FONT>(record), nullptr);
  const int32_t index = g_fontList.Count() - 1;
  if (!HandFontOver(font, index)) {
    // The wrapper still owns the font: the list gives it up undeleted.
    (void)g_fontList.items[size_t(index)].ReleaseFont().release();
    g_fontList.RemoveFont(index);
    return RaiseScriptError("the font could not be handed over");
  }
  return PyLong_FromLong(index);
}

PyObject* CloseFont(PyObject*, PyObject* args) {
  int index = 0;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  if (index < 0 || index >= g_fontList.Count()) return RaiseScriptError("no open font there");
  g_fontList.RemoveFont(index);
  Py_RETURN_NONE;
}

// remove_glyphs(i, first, last): the model's removal, as the font window's.
PyObject* RemoveGlyphs(PyObject*, PyObject* args) {
  int index = 0, first = 0, last = 0;
  if (!PyArg_ParseTuple(args, "iii", &index, &first, &last)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  font->RemoveGlyphs(first, last);
  Py_RETURN_NONE;
}

// remove_nodes(i, g, first, count): nodes removed from a glyph's outline.
PyObject* RemoveNodes(PyObject*, PyObject* args) {
  int index = 0, glyph = 0, first = 0, count = 0;
  if (!PyArg_ParseTuple(args, "iiii", &index, &glyph, &first, &count)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) return RaiseScriptError("no glyph there");
  g->RemoveNodeRecords(first, count);
  Py_RETURN_NONE;
}

// model_glyph(i, g): (name, masters, nodes, width) as the model holds them.
PyObject* ModelGlyph(PyObject*, PyObject* args) {
  int index = 0, glyph = 0;
  if (!PyArg_ParseTuple(args, "ii", &index, &glyph)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) Py_RETURN_NONE;
  return Py_BuildValue("(siii)", g->GetName() ? g->GetName() : "", g->masters, g->count,
                       int(g->Metrics(0).x));
}

// component_scale(i, g, c, x): master 0's horizontal scale of component c
// of glyph g of open font i set to the double x as the model holds it.
PyObject* ComponentScale(PyObject*, PyObject* args) {
  int index = 0, glyph = 0, c = 0;
  double x = 0;
  if (!PyArg_ParseTuple(args, "iiid", &index, &glyph, &c, &x)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  GLYPH* g = font->GetGlyph(glyph);
  if (!g || !g->components || c < 0 || c >= g->components->count) return RaiseScriptError("no component there");
  g->components->items[c].scale[0].x = x;
  Py_RETURN_NONE;
}

// add_axis(i): open font i gets one more design axis (its masters doubled).
PyObject* AddAxis(PyObject*, PyObject* args) {
  int index = 0;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  return PyLong_FromLong(font->AddAxis("Weight"));
}

PyObject* SetLimit(PyObject*, PyObject* args) {
  int limit = 0;
  if (!PyArg_ParseTuple(args, "i", &limit)) return nullptr;
  g_fontList.limit = limit < 1 ? 1 : limit;
  Py_RETURN_NONE;
}

// in_memory(i): whether open font i is in memory (not swapped out).
PyObject* InMemory(PyObject*, PyObject* args) {
  int index = 0;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  if (index < 0 || index >= g_fontList.Count()) return RaiseScriptError("no open font there");
  return PyBool_FromLong(g_fontList.items[size_t(index)].font != nullptr);
}

// ---- Visual TrueType programs, as the hinting tool stores them ----

PyObject* IntList(const int32* v, int n) {
  PyObject* out = PyList_New(0);
  for (int i = 0; out && i < n; ++i) {
    PyObject* x = PyLong_FromLong(v[i]);
    PyList_Append(out, x);
    Py_DECREF(x);
  }
  return out;
}

// tt_program(glyph): the glyph's stored program as rows [type, p0, ...].
PyObject* TtProgram(PyObject*, PyObject* args) {
  PyObject* glyph = nullptr;
  if (!PyArg_ParseTuple(args, "O", &glyph)) return nullptr;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return nullptr;
  TTH_BASIC_INTERPRETER in;
  in.LoadFromGlyph(g);
  PyObject* rows = PyList_New(0);
  for (int i = 0; rows && i < in.Count(); ++i) {
    const TTH_COMMAND* c = in.At(i);
    std::vector<int32> values{int32(c->type)};
    for (int k = 0; k < c->count; ++k) values.push_back(c->p[k]);
    PyObject* row = IntList(values.data(), int(values.size()));
    PyList_Append(rows, row);
    Py_DECREF(row);
  }
  return rows;
}

// tt_data(glyph): None when the glyph has no TrueType data record, else
// (instruction bytes, points) of the record, read without making one.
PyObject* TtData(PyObject*, PyObject* args) {
  PyObject* glyph = nullptr;
  if (!PyArg_ParseTuple(args, "O", &glyph)) return nullptr;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return nullptr;
  if (!g->ttData) Py_RETURN_NONE;
  return Py_BuildValue("(ii)", int(g->ttData->InstructionLength()), int(g->ttData->PointCount()));
}

// tt_lists(glyph): the stored TrueType lists as (size, capacity) pairs,
// end points, points, instructions, device widths, then the contour count
// field; None without a TrueType record.
PyObject* TtLists(PyObject*, PyObject* args) {
  PyObject* glyph = nullptr;
  if (!PyArg_ParseTuple(args, "O", &glyph)) return nullptr;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return nullptr;
  if (!g->ttData) Py_RETURN_NONE;
  const TTGLYPHDATA& t = *g->ttData;
  return Py_BuildValue("((nn)(nn)(nn)(nn)i)", Py_ssize_t(t.EndPoints().size()),
                       Py_ssize_t(t.EndPoints().capacity()), Py_ssize_t(t.Points().size()),
                       Py_ssize_t(t.Points().capacity()), Py_ssize_t(t.Instructions().size()),
                       Py_ssize_t(t.Instructions().capacity()), Py_ssize_t(t.extra.size()),
                       Py_ssize_t(t.extra.capacity()), int(t.endPointCount));
}

// set_tt_program(glyph, font, rows): the rows stored as the glyph's
// program by an interpreter on that font (None: no font).
PyObject* SetTtProgram(PyObject*, PyObject* args) {
  PyObject *glyph = nullptr, *font = nullptr, *rows = nullptr;
  if (!PyArg_ParseTuple(args, "OOO!", &glyph, &font, &PyList_Type, &rows)) return nullptr;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return nullptr;
  FONT* f = font == Py_None ? nullptr : FontOf(font);
  if (font != Py_None && !f) return nullptr;
  TTH_INTERPRETER in(g, f);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows); ++i) {
    PyObject* row = PyList_GET_ITEM(rows, i);
    if (!PyList_Check(row) || PyList_GET_SIZE(row) < 1) return RaiseScriptError("a row is [type, p0, ...]");
    std::unique_ptr<TTH_COMMAND> c = in.NewCommand(int(PyLong_AsLong(PyList_GET_ITEM(row, 0))));
    if (!c) return RaiseScriptError("no such command");
    for (Py_ssize_t k = 1; k < PyList_GET_SIZE(row) && k <= 5; ++k)
      c->p[k - 1] = int32(PyLong_AsLong(PyList_GET_ITEM(row, k)));
    in.Append(std::move(c));
  }
  in.StoreProgram(g);
  Py_RETURN_NONE;
}

PyObject* StemList(const EXARRAY<TTINFO_STEMRECORD>& stems) {
  PyObject* out = PyList_New(0);
  for (int i = 0; out && i < stems.count; ++i) {
    const TTINFO_STEMRECORD& r = stems.items[i];
    PyObject* t = Py_BuildValue("(iiiii)", r.width, r.ppm2, r.ppm3, r.ppm4, r.ppm5);
    PyList_Append(out, t);
    Py_DECREF(t);
  }
  return out;
}

// tt_hinting(font): (blue values, other blues of the first master,
// horizontal stems, vertical stems as (width, ppm2, ppm3, ppm4, ppm5)).
PyObject* TtHinting(PyObject*, PyObject* args) {
  PyObject* font = nullptr;
  if (!PyArg_ParseTuple(args, "O", &font)) return nullptr;
  FONT* f = FontOf(font);
  if (!f) return nullptr;
  const MASTER_INFO& m = f->masterSet.masters[0];
  return Py_BuildValue("(NNNN)", IntList(m.blue_values, f->info.blue_values_num),
                       IntList(m.other_blues, f->info.other_blues_num), StemList(f->ttinfo.hstem_data),
                       StemList(f->ttinfo.vstem_data));
}

// ---- The change hook and the references glyphs hold ----

std::vector<std::pair<int, std::vector<int>>> g_hookLog;

int RecordHook(int kind, FONT*, intptr_t argument) {
  if (kind == kHookGlyphMoved) {
    const auto* pair = reinterpret_cast<const int32*>(argument);
    g_hookLog.push_back({kind, {pair[0], pair[1]}});
  } else if (kind == kHookGlyphRemoved || kind == kHookComponentUser) {
    g_hookLog.push_back({kind, {int(argument)}});
  } else {
    g_hookLog.push_back({kind, {}});
  }
  return 0;
}

// record_hook(i): open font i reports to the log from now on.
PyObject* RecordHookOn(PyObject*, PyObject* args) {
  int index = 0;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  font->changeHook = RecordHook;
  g_hookLog.clear();
  Py_RETURN_NONE;
}

// hook_log(): the calls since the last look, as (kind, arguments...).
PyObject* HookLog(PyObject*, PyObject*) {
  PyObject* out = PyList_New(0);
  for (const auto& [kind, values] : g_hookLog) {
    std::vector<int32> row{int32(kind)};
    row.insert(row.end(), values.begin(), values.end());
    PyObject* t = IntList(row.data(), int(row.size()));
    PyList_Append(out, t);
    Py_DECREF(t);
  }
  g_hookLog.clear();
  return out;
}

// glyph_refs(i, g): (the glyphs glyph g's components name, the glyphs it
// has kerning pairs with) in open font i.
PyObject* GlyphRefs(PyObject*, PyObject* args) {
  int index = 0, glyph = 0;
  if (!PyArg_ParseTuple(args, "ii", &index, &glyph)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) return RaiseScriptError("no glyph there");
  std::vector<int32> components, kerning;
  if (g->components)
    for (int32 k = 0; k < g->components->count; ++k) components.push_back(g->components->items[k].glyph);
  for (int32 k = 0; k < g->kernGlyphs.count; ++k) kerning.push_back(g->kernGlyphs.items[k]);
  return Py_BuildValue("(NN)", IntList(components.data(), int(components.size())),
                       IntList(kerning.data(), int(kerning.size())));
}

// write_font(i, path): open font i written as the editor's Save As writes
// it, by the file's extension.
PyObject* WriteFont(PyObject*, PyObject* args) {
  int index = 0;
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "is", &index, &path)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  const int written = g_fontList.WriteFontFile(font, path, 0, -1, index);
  return PyLong_FromLong(written);
}

// ot_data(i): None when open font i has no OpenType data, else its
// feature definitions as (tag, text, comment, entries).
PyObject* OtData(PyObject*, PyObject* args) {
  int index = 0;
  if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
  FONT* font = ListFont(index);
  if (!font) return nullptr;
  if (!font->otData) Py_RETURN_NONE;
  PyObject* out = PyList_New(0);
  for (const auto& d : font->otData->definitions) {
    PyObject* t = d ? Py_BuildValue("(s#zzi)", d->tag, Py_ssize_t(strnlen(d->tag, 4)), d->text.get(),
                                    d->comment.get(), int(d->pairs.size()))
                    : Py_NewRef(Py_None);
    PyList_Append(out, t);
    Py_DECREF(t);
  }
  return out;
}

// glyph_hints(glyph): master 0's horizontal and vertical hints as lists of
// (position, width), the counts of the horizontal and vertical links and of
// the replacement records; (None, ...) for a glyph without hints.
PyObject* HintValues(const EXARRAY<SHINT>* list) {
  PyObject* out = PyList_New(0);
  for (int i = 0; out && list && i < list->count; ++i) {
    const SHINT* h = &list->items[size_t(i) * size_t(list->width)];
    PyObject* t = Py_BuildValue("(ii)", int(h->position), int(h->width));
    PyList_Append(out, t);
    Py_DECREF(t);
  }
  return out;
}

PyObject* GlyphHints(PyObject*, PyObject* args) {
  PyObject* glyph = nullptr;
  if (!PyArg_ParseTuple(args, "O", &glyph)) return nullptr;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return nullptr;
  const GLYPHHINTS* h = g->hints.get();
  if (!h) Py_RETURN_NONE;
  auto links = [](const EXARRAY<HLINK>* l) { return l ? int(l->count) : 0; };
  return Py_BuildValue("(NNiii)", HintValues(h->Hints(1)), HintValues(h->Hints(2)),
                       links(h->Links(1)), links(h->Links(2)), int(h->replace.count));
}

// add_hints(glyph): one hint (100, 50) and one link (nodes 0 and 1) in
// each direction, every master, and one replacement record.
PyObject* AddHints(PyObject*, PyObject* args) {
  PyObject* glyph = nullptr;
  if (!PyArg_ParseTuple(args, "O", &glyph)) return nullptr;
  GLYPH* g = GlyphOf(glyph);
  if (!g) return nullptr;
  if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
  GLYPHHINTS* h = g->hints.get();
  std::vector<SHINT> values(size_t(g->masters), SHINT{100, 50});
  for (int dir = 1; dir <= 2; ++dir) {
    h->Hints(dir)->Append(values.data(), 1);
    auto& links = dir == 1 ? h->hLinks : h->vLinks;
    if (!links) links = std::make_unique<EXARRAY<HLINK>>();
    const HLINK link{0, 1};
    links->Append(&link, 1);
  }
  const REPLACERECORD r{REPLACERECORD::kHorizontal, 0};
  h->replace.Append(&r, 1);
  Py_RETURN_NONE;
}

PyObject* FontCount(PyObject*, PyObject*) { return PyLong_FromLong(g_fontList.Count()); }

PyObject* LiveFonts(PyObject*, PyObject*) { return PyLong_FromLong(FONT::LiveCount()); }

// load_name_table(path): the glyph name table the editor loads at its
// start, so that names give Unicode values as they do there.
PyObject* LoadNameTable(PyObject*, PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s", &path)) return nullptr;
  static NAMETABLE names;
  if (!names.LoadFromPath(path)) return RaiseScriptError("cannot read the name table");
  g_nameTable = &names;
  Py_RETURN_NONE;
}

// encoding_number(f): the encoding number of the font a Font presents (0:
// the font's own encoding).
PyObject* EncodingNumber(PyObject*, PyObject* args) {
  PyObject* font = nullptr;
  if (!PyArg_ParseTuple(args, "O", &font)) return nullptr;
  FONT* record = FontOf(font);
  if (!record) return nullptr;
  return PyLong_FromLong(record->encodingNumber);
}

PyMethodDef kFunctions[] = {
    {"TestOwner", New, METH_VARARGS, nullptr},
    {"add_font", AddFont, METH_VARARGS, nullptr},
    {"font", OpenFont, METH_VARARGS, nullptr},
    {"current_glyph", CurrentGlyph, METH_VARARGS, nullptr},
    {"hand_over", HandOver, METH_VARARGS, nullptr},
    {"close_font", CloseFont, METH_VARARGS, nullptr},
    {"remove_glyphs", RemoveGlyphs, METH_VARARGS, nullptr},
    {"remove_nodes", RemoveNodes, METH_VARARGS, nullptr},
    {"model_glyph", ModelGlyph, METH_VARARGS, nullptr},
    {"component_scale", ComponentScale, METH_VARARGS, nullptr},
    {"add_axis", AddAxis, METH_VARARGS, nullptr},
    {"set_limit", SetLimit, METH_VARARGS, nullptr},
    {"in_memory", InMemory, METH_VARARGS, nullptr},
    {"font_count", FontCount, METH_NOARGS, nullptr},
    {"tt_program", TtProgram, METH_VARARGS, nullptr},
    {"tt_data", TtData, METH_VARARGS, nullptr},
    {"tt_lists", TtLists, METH_VARARGS, nullptr},
    {"set_tt_program", SetTtProgram, METH_VARARGS, nullptr},
    {"tt_hinting", TtHinting, METH_VARARGS, nullptr},
    {"live_fonts", LiveFonts, METH_NOARGS, nullptr},
    {"glyph_hints", GlyphHints, METH_VARARGS, nullptr},
    {"add_hints", AddHints, METH_VARARGS, nullptr},
    {"record_hook", RecordHookOn, METH_VARARGS, nullptr},
    {"hook_log", HookLog, METH_NOARGS, nullptr},
    {"glyph_refs", GlyphRefs, METH_VARARGS, nullptr},
    {"write_font", WriteFont, METH_VARARGS, nullptr},
    {"ot_data", OtData, METH_VARARGS, nullptr},
    {"encoding_number", EncodingNumber, METH_VARARGS, nullptr},
    {"load_name_table", LoadNameTable, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "kvtest", nullptr, -1, kFunctions,
                       nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_kvtest() {
  // The value types are KV's own: KV must be running first.
  PyRef kv(PyImport_ImportModule("KV"));
  if (!kv) return nullptr;
  PyObject* type = PyType_FromSpec(&kSpec);
  if (!type) return nullptr;
  Py_XSETREF(g_ownerType, reinterpret_cast<PyTypeObject*>(type));
  PyObject* m = PyModule_Create(&kModule);
  if (!m) return nullptr;
  Py_INCREF(type);
  if (PyModule_AddObject(m, "TestOwnerType", type) != 0) {
    Py_DECREF(type);
    Py_DECREF(m);
    return nullptr;
  }
  return m;
}
