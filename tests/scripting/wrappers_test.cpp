// The lifetime base of the scripting wrappers, through two test wrapper
// types over the open-font list: TFont (a font, attached by list index or an
// orphan owning its FONT) caching TGlyph children (a glyph by index, or an
// orphan owning its GLYPH).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/wrapperbase.h"

namespace {

// One number serves as cache size and index bound: FontGlyph uses the glyph index as the slot
// number, so an index of 4 must be refused before slots is touched.
constexpr int kSlots = 4;

// The base stays the first member because the code casts between PyObject* and TFont*. An orphan
// leaves handle null and keeps its record in base.owned. The slots hold borrowed pointers: a
// cached child does not live on because it is cached.
struct TFont {
  KV_WRAPPER base;
  FONT_HANDLE* handle;  // attached
  PyObject* slots[kSlots];
};

// An attached glyph keeps no record pointer, only its index; the font comes from base.holder.
struct TGlyph {
  KV_WRAPPER base;
  int32_t index;
};

// Both types are made anew in SetUp and dropped in TearDown, since they must not outlive the
// interpreter they were made in.
PyTypeObject* g_fontType = nullptr;
PyTypeObject* g_glyphType = nullptr;
int g_glyphsDeleted = 0;

// A glyph record whose deletion the test sees.
struct COUNTED_GLYPH : GLYPH {
  COUNTED_GLYPH() : GLYPH(1) {}
  ~COUNTED_GLYPH() { g_glyphsDeleted++; }
};

// An attached font is looked up through its handle on every call, so a font that has left the list
// gives null and not a stale pointer.
FONT* FontOf(TFont* f) {
  if (!f->base.attached) return static_cast<FONT*>(f->base.owned);
  return f->handle ? f->handle->Get() : nullptr;
}

// An attached glyph is resolved in steps, parent, font, then index, and null at one of them gives
// null. FontOf handles both kinds of parent, so children of an orphan font work the same way.
GLYPH* GlyphOf(TGlyph* g) {
  if (!g->base.attached) return static_cast<GLYPH*>(g->base.owned);
  auto* parent = reinterpret_cast<TFont*>(g->base.holder);
  FONT* font = parent ? FontOf(parent) : nullptr;
  return font ? font->GetGlyph(g->index) : nullptr;
}

// Children are detached first, while the slot array still exists, so that none later writes into
// freed memory. The type is read before tp_free because the object is gone afterwards, and its
// reference, which each instance of a heap type holds, is dropped last.
void FontDealloc(PyObject* self) {
  auto* f = reinterpret_cast<TFont*>(self);
  WrapperDetachSlots(f->slots, kSlots);
  // Null for an orphan, which delete accepts. For an attached font this ends the hold that keeps
  // it from being swapped out.
  delete f->handle;
  WrapperUnlink(&f->base);
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// WrapperUnlink does the cleaning up here: it empties the parent's slot, lets the parent go and
// deletes the record of an orphan.
void GlyphDealloc(PyObject* self) {
  WrapperUnlink(&reinterpret_cast<TGlyph*>(self)->base);
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// Gives the cached child if the slot has one, otherwise makes a child and links it to the slot.
// While a child lives, asking for the same index again therefore returns the same object.
PyObject* FontGlyph(PyObject* self, PyObject* args) {
  auto* f = reinterpret_cast<TFont*>(self);
  int i = 0;
  if (!PyArg_ParseTuple(args, "i", &i) || i < 0 || i >= kSlots) return nullptr;
  if (PyObject* cached = WrapperFromSlot(&f->slots[i])) return cached;
  // Checked before anything is allocated, so a font that has been removed gets no new children.
  if (!FontOf(f)) return RaiseRecordGone();
  auto* g = PyObject_New(TGlyph, g_glyphType);
  WrapperInit(&g->base, 1);
  g->index = i;
  // Linking fills the slot and makes the child hold its parent, which is why font(1).glyph(0)
  // works with no other reference to the font.
  WrapperLink(&g->base, self, &f->slots[i]);
  return reinterpret_cast<PyObject*>(g);
}

PyObject* FontCount(PyObject* self, void*) {
  FONT* font = FontOf(reinterpret_cast<TFont*>(self));
  if (!font) return RaiseRecordGone();
  return PyLong_FromLong(font->GlyphCount());
}

PyObject* GlyphName(PyObject* self, void*) {
  GLYPH* g = GlyphOf(reinterpret_cast<TGlyph*>(self));
  if (!g) return RaiseRecordGone();
  return AnsiToScriptString(g->GetName());
}

// These tables are static because the types and their descriptors go on pointing into them. The
// empty entry ends each table.
PyMethodDef kFontMethods[] = {{"glyph", FontGlyph, METH_VARARGS, nullptr}, {}};
PyGetSetDef kFontGets[] = {{"count", FontCount, nullptr, nullptr, nullptr}, {}};
PyGetSetDef kGlyphGets[] = {{"name", GlyphName, nullptr, nullptr, nullptr}, {}};
PyType_Slot kFontSlots[] = {{Py_tp_dealloc, reinterpret_cast<void*>(FontDealloc)},
                            {Py_tp_methods, kFontMethods},
                            {Py_tp_getset, kFontGets},
                            {0, nullptr}};
PyType_Slot kGlyphSlots[] = {{Py_tp_dealloc, reinterpret_cast<void*>(GlyphDealloc)},
                             {Py_tp_getset, kGlyphGets},
                             {0, nullptr}};
// The sizes must be those of the wrapper structs, as PyObject_New allocates that much and the
// makers write the fields behind the base.
PyType_Spec kFontSpec = {"test.TFont", sizeof(TFont), 0, Py_TPFLAGS_DEFAULT, kFontSlots};
PyType_Spec kGlyphSpec = {"test.TGlyph", sizeof(TGlyph), 0, Py_TPFLAGS_DEFAULT, kGlyphSlots};

// font(index) an attached font; font() an orphan font of two glyphs.
PyObject* MakeFont(PyObject*, PyObject* args) {
  int index = -1;
  if (!PyArg_ParseTuple(args, "|i", &index)) return nullptr;
  auto* f = PyObject_New(TFont, g_fontType);
  // PyObject_New sets only the object header. Base, handle and slots are all filled before the
  // first step that can fail, because FontDealloc reads them.
  WrapperInit(&f->base, 1);
  f->handle = nullptr;
  for (PyObject*& s : f->slots) s = nullptr;
  if (index < 0) {
    auto own = std::make_unique<FONT>(true);
    for (const char* n : {"x", "y"}) {
      auto g = std::make_unique<GLYPH>(1);
      g->SetGlyphName(n);
      own->AddGlyph(std::move(g), 0);
    }
    WrapperOwn(&f->base, std::move(own));
  } else {
    f->handle = new FONT_HANDLE;
    if (!f->handle->BindIndex(index)) {
      // Runs FontDealloc on the half-made wrapper, which also deletes the unbound handle.
      Py_DECREF(f);
      return RaiseRecordGone();
    }
  }
  return reinterpret_cast<PyObject*>(f);
}

// glyph() an orphan glyph.
PyObject* MakeGlyph(PyObject*, PyObject*) {
  auto* g = PyObject_New(TGlyph, g_glyphType);
  WrapperInit(&g->base, 1);
  // Not read for an orphan: GlyphOf returns the owned record first.
  g->index = 0;
  auto own = std::make_unique<COUNTED_GLYPH>();
  own->SetGlyphName("orphan");
  WrapperOwn(&g->base, std::move(own));
  return reinterpret_cast<PyObject*>(g);
}

std::unique_ptr<FONT> Named(const char* glyphName) {
  auto f = std::make_unique<FONT>(true);
  auto g = std::make_unique<GLYPH>(1);
  g->SetGlyphName(glyphName);
  f->AddGlyph(std::move(g), 0);
  return f;
}

// Each test starts with two fonts in the global list, "a0" at index 0 and "b0" at index 1, and
// with font() and glyph() callable from scripts.
class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    swap_ = testing::TempDir() + "kvwrap_" + std::to_string(::getpid());
    std::filesystem::create_directories(swap_);
    FONTLIST::SetSwapFolder(swap_.c_str());
    ASSERT_TRUE(StartInterpreter(1));
    g_fontType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kFontSpec));
    g_glyphType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kGlyphSpec));
    PyObject* main = PyImport_AddModule("__main__");
    // Static because a function object keeps the pointer to its PyMethodDef and uses it long after
    // SetUp has returned.
    static PyMethodDef makers[] = {{"font", MakeFont, METH_VARARGS, nullptr},
                                   {"glyph", MakeGlyph, METH_NOARGS, nullptr}};
    for (PyMethodDef& m : makers) {
      PyRef fn(PyCFunction_New(&m, nullptr));
      PyObject_SetAttrString(main, m.ml_name, fn.get());
    }
    g_fontList.AddFont(Named("a0"), nullptr);
    g_fontList.AddFont(Named("b0"), nullptr);
    g_glyphsDeleted = 0;
  }
  void TearDown() override {
    // Drops only the test's own reference; wrappers still alive keep their type until the
    // interpreter stops. The fonts are removed after that.
    Py_CLEAR(g_fontType);
    Py_CLEAR(g_glyphType);
    StopInterpreter();
    while (g_fontList.Count()) g_fontList.RemoveFont(0);
    // The list is global, so a limit lowered by one test would carry over to the next.
    g_fontList.limit = FONTLIST::kMaxInMemory;
    FONTLIST::SetSwapFolder(nullptr);
    std::filesystem::remove_all(swap_);
  }
  bool Run(const std::string& text) { return RunProgramText(text); }
  // Evaluates among the names of __main__, where the scripts leave their variables. An exception
  // is printed and becomes "<error>", so the comparison fails with a readable value.
  std::string Eval(const char* expression) {
    PyObject* d = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyRef v(PyRun_String(expression, Py_eval_input, d, d));
    if (!v) {
      PyErr_Print();
      return "<error>";
    }
    PyRef s(PyObject_Str(v.get()));
    return ScriptStringToUtf8(s.get());
  }
  std::string swap_;
};

TEST_F(WrapperTest, CachedChildIsTheSameObjectAndEmptiesItsSlotWhenItDies) {
  ASSERT_TRUE(Run("f = font(0)\ng = f.glyph(0)\nsame = g is f.glyph(0)\nn = g.name"));
  EXPECT_EQ(Eval("same"), "True");
  EXPECT_EQ(Eval("n"), "a0");
  EXPECT_EQ(Eval("__import__('sys').getrefcount(f)"), "3");  // f, g's holder, the call
  ASSERT_TRUE(Run("gid = id(g)\ndel g"));
  EXPECT_EQ(Eval("__import__('sys').getrefcount(f)"), "2");
  // A new child fills the emptied slot.
  EXPECT_EQ(Eval("f.glyph(0).name"), "a0");
}

TEST_F(WrapperTest, ChildKeepsItsParentAndFindsTheRecordGone) {
  ASSERT_TRUE(Run("g = font(1).glyph(0)"));
  EXPECT_EQ(Eval("g.name"), "b0");
  g_fontList.RemoveFont(1);
  ASSERT_TRUE(Run("try:\n    g.name\n    r = 'read'\nexcept RuntimeError:\n    r = 'gone'"));
  EXPECT_EQ(Eval("r"), "gone");
}

TEST_F(WrapperTest, FontsAreFoundBySerialNotByPlace) {
  ASSERT_TRUE(Run("first = font(0)\nsecond = font(1).glyph(0)"));
  // Closing the first font shifts the second to index 0; its wrapper still
  // reads its own font, the first's raises.
  g_fontList.RemoveFont(0);
  EXPECT_EQ(Eval("second.name"), "b0");
  ASSERT_TRUE(Run("try:\n    first.count\n    r = 'read'\nexcept RuntimeError:\n    r = 'gone'"));
  EXPECT_EQ(Eval("r"), "gone");
  // If glyph(1) did not raise, r would keep "gone" from the step before and the next check would
  // fail.
  ASSERT_TRUE(Run("try:\n    first.glyph(1)\nexcept RuntimeError:\n    r = 'none made'"));
  EXPECT_EQ(Eval("r"), "none made");
}

TEST_F(WrapperTest, HeldFontsAreNeverSwappedOut) {
  g_fontList.limit = 1;
  ASSERT_TRUE(Run("held = font(0)"));
  // Comparing this address later shows that the font never left memory; a font read back from a
  // swap file would be a new object.
  FONT* held = g_fontList.items[0].font.get();
  ASSERT_NE(held, nullptr);
  // More fonts come in: the unheld ones swap out, the held one stays.
  g_fontList.AddFont(Named("c0"), nullptr);
  g_fontList.AddFont(Named("d0"), nullptr);
  EXPECT_EQ(g_fontList.items[0].font.get(), held);
  EXPECT_EQ(g_fontList.items[1].font.get(), nullptr);
  EXPECT_EQ(Eval("held.glyph(0).name"), "a0");
  // Once the wrapper is gone the font may go too.
  ASSERT_TRUE(Run("del held"));
  // The pointer may still be read here, as nothing swaps out before the next AddFont. After that
  // it must not be used.
  EXPECT_FALSE(g_fontList.IsPinned(held->serial));
  g_fontList.AddFont(Named("e0"), nullptr);
  EXPECT_EQ(g_fontList.items[0].font.get(), nullptr);
}

TEST_F(WrapperTest, OrphansDeleteTheirRecordsAttachedOnesNever) {
  ASSERT_TRUE(Run("o = glyph()\nn = o.name\ndel o"));
  EXPECT_EQ(Eval("n"), "orphan");
  EXPECT_EQ(g_glyphsDeleted, 1);
  // An orphan font's children read its own record; it goes with the last
  // of them.
  ASSERT_TRUE(Run("c = font().glyph(1)\nm = c.name"));
  EXPECT_EQ(Eval("m"), "y");
  ASSERT_TRUE(Run("del c"));
  // Attached wrappers leave the list's records alone.
  FONT* kept = g_fontList.items[0].font.get();
  ASSERT_TRUE(Run("a = font(0)\nb = a.glyph(0)\ndel a, b"));
  EXPECT_EQ(g_fontList.items[0].font.get(), kept);
  EXPECT_EQ(kept->GetGlyph(0)->GetName(), std::string("a0"));
}

TEST_F(WrapperTest, ParentDyingFirstDetachesWhatIsCached) {
  // A parent can die with children cached only when they do not hold it;
  // the detach leaves them without slot, parent and record.
  TFont* f = reinterpret_cast<TFont*>(MakeFont(nullptr, PyRef(Py_BuildValue("(i)", 0)).get()));
  ASSERT_NE(f, nullptr);
  PyRef child(FontGlyph(reinterpret_cast<PyObject*>(f), PyRef(Py_BuildValue("(i)", 0)).get()));
  ASSERT_TRUE(child);
  auto* g = reinterpret_cast<TGlyph*>(child.get());
  EXPECT_EQ(g->base.cacheSlot, &f->slots[0]);
  // Called by hand because this child holds its parent, so the parent could not die first by
  // itself.
  WrapperDetachSlots(f->slots, kSlots);
  EXPECT_EQ(f->slots[0], nullptr);
  EXPECT_EQ(g->base.holder, nullptr);
  EXPECT_EQ(g->base.cacheSlot, nullptr);
  EXPECT_EQ(GlyphOf(g), nullptr);
  // The child outlives f here. With its cacheSlot null, its own dealloc has no slot in the freed
  // parent to write to.
  Py_DECREF(f);
}

}  // namespace
