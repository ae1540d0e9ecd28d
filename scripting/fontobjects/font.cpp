#include "scripting/fontobjects/font.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "formats/native/openstream.h"
#include "hinting/tthinterp.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/weightvector.h"
#include "scripting/values/conversions.h"
#include "scripting/containers/fontarrays.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/uni.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

PyTypeObject* g_fontType = nullptr;

KV_Font* AsFont(PyObject* o) { return reinterpret_cast<KV_Font*>(o); }

KV_Font* Allocate() {
  if (!g_fontType) {
    PyErr_SetString(PyExc_RuntimeError, "The scripting module is not running");
    return nullptr;
  }
  auto* f = PyObject_New(KV_Font, g_fontType);
  if (!f) return nullptr;
  WrapperInit(&f->base, 0);
  new (&f->handle) std::unique_ptr<FONT_HANDLE>();
  f->workGlyph = nullptr;
  for (PyObject*& slot : f->listSlots) slot = nullptr;
  return f;
}

// The work glyph's guide container is the font's: it is let go (released,
// not freed) before the glyph dies, so that the glyph does not delete the
// font's guides.
void DropWorkGlyph(KV_Font* f) {
  if (!f->workGlyph) return;
  if (GLYPH* g = GlyphOfQuiet(f->workGlyph)) (void)g->guides.release();
  Py_CLEAR(f->workGlyph);
}

// Every binding to a FONT gets a new work glyph of the font's master count
// that shares the font's guides.
bool MakeWorkGlyph(KV_Font* f, FONT* font) {
  DropWorkGlyph(f);
  f->workGlyph = NewOrphanGlyph(std::make_unique<GLYPH>(font->Masters()));
  if (!f->workGlyph) return false;
  // Shared only once the wrapper holds the glyph: a glyph that dies
  // unwrapped must not take the font's guides with it.
  GlyphOfQuiet(f->workGlyph)->guides.reset(font->guides.get());
  return true;
}

void Dealloc(PyObject* self) {
  KV_Font* f = AsFont(self);
  PyTypeObject* type = Py_TYPE(self);
  DropWorkGlyph(f);
  DetachCachedViews(f->listSlots, kFontListSlots);
  std::destroy_at(&f->handle);
  WrapperUnlink(&f->base);  // an orphan's FONT goes with it
  PyObject_Free(self);
  Py_DECREF(type);
}

// ---- Creation ----

std::unique_ptr<FONT> ReadNativeFont(const std::string& path) {
  std::unique_ptr<FONT> font;
  int ok = 0;
  {
    OPENSTREAM in(path.c_str());
    ok = in.is_open() && in.Good() && in.ReadFont(&font, nullptr, 0);
  }
  if (!ok) return nullptr;
  return font;
}

// A design coordinate from a position item: ints and floats at single
// precision; anything else counts as 0.
double Coordinate(PyObject* item) {
  if (IsScriptFloat(item)) return double(ToSingle(PyFloat_AS_DOUBLE(item)));
  if (IsScriptInt(item)) {
    const double d = PyLong_AsDouble(item);
    if (PyErr_Occurred()) {
      PyErr_Clear();
      return 0;
    }
    return double(ToSingle(d));
  }
  return 0;
}

PyObject* MakeInstance(FONT* source, PyObject* position) {
  double design[4] = {0, 0, 0, 0};
  if (PySequence_Check(position) && !IsScriptString(position)) {
    const Py_ssize_t n = PySequence_Size(position);
    if (n < 0) PyErr_Clear();
    for (Py_ssize_t i = 0; i < n && i < 4; i++) {
      PyRef item(PySequence_GetItem(position, i));
      if (!item) {
        PyErr_Clear();
        continue;
      }
      design[i] = Coordinate(item.get());
    }
  } else {
    design[0] = Coordinate(position);
  }
  WEIGHTVECTOR wv;
  source->axis->GetWeightVector(design, &wv);
  std::unique_ptr<FONT> instance = source->MakeInstance(&wv, true);
  auto font = std::make_unique<FONT>(true);
  font->Assign(instance.get(), true);
  return NewOrphanFont(std::move(font));
}

PyObject* CopyOf(FONT* source) {
  auto font = std::make_unique<FONT>(true);
  font->Assign(source, true);
  return NewOrphanFont(std::move(font));
}

PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return NewOrphanFont(std::make_unique<FONT>(true));
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (IsScriptString(a)) {
      std::string path;
      if (!ScriptStringToAnsi(a, &path)) path = ScriptStringToUtf8(a);
      if (path.size() > 255) path.resize(255);
      std::unique_ptr<FONT> font = ReadNativeFont(path);
      if (!font) {
        // A font that could not be read is refused; a wrapper without a
        // record would read None everywhere and hide the failure.
        errno = 0;
        PyErr_SetString(PyExc_OSError, FormatText(msg::kFontCannotRead, path.c_str()).c_str());
        return nullptr;
      }
      return NewOrphanFont(std::move(font));
    }
    if (IsFont(a)) {
      FONT* source = FontOf(a);
      return source ? CopyOf(source) : nullptr;
    }
    return RaiseScriptError(msg::kFontArg1);
  }
  if (n == 2) {
    PyObject* a = Arg(args, 0);
    if (!IsFont(a)) return RaiseScriptError(msg::kFontArgPosition);
    FONT* source = FontOf(a);
    if (!source) return nullptr;
    if (source->Masters() > 1 && source->axis) return MakeInstance(source, Arg(args, 1));
    return CopyOf(source);
  }
  return RaiseScriptError(msg::kFontArgCount);
}

// ---- Keys ----

// IndexOfKey's answers beside a glyph index: no such glyph, or a key of
// the wrong kind (the error is set).
constexpr int32_t kNoSuchGlyph = -1;
constexpr int32_t kKeyError = -2;

// The glyph index a key names, kNoSuchGlyph or kKeyError.
int32_t IndexOfKey(FONT* font, PyObject* key) {
  if (IsScriptInt(key)) {
    int32_t i = 0;
    if (!ScriptIntToInt32(key, &i)) return kNoSuchGlyph;  // beyond 32 bits
    return i;
  }
  if (IsScriptFloat(key)) {
    RaiseConversionError();
    return kKeyError;
  }
  if (IsScriptString(key)) {
    std::string name;
    if (!ScriptStringToAnsi(key, &name)) return kNoSuchGlyph;  // no glyph has such a name
    if (name.size() > 255) name.resize(255);
    int32 index = -1;
    font->FindGlyph(name.c_str(), &index, true);
    return index;
  }
  if (IsUni(key)) return font->GlyphByUnicode(UniValue(key));
  RaiseScriptError(msg::kFontSubscript);
  return kKeyError;
}

Py_ssize_t Length(PyObject* self) {
  FONT* font = FontOf(self);
  if (!font) return -1;
  return font->GlyphCount();
}

PyObject* GetItem(PyObject* self, PyObject* key) {
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  const int32_t i = IndexOfKey(font, key);
  if (i == kKeyError) return nullptr;
  if (i < 0 || i >= font->GlyphCount() || !font->GetGlyph(i)) Py_RETURN_NONE;
  return NewAttachedGlyph(self, self, -1, i, nullptr);
}

int SetItem(PyObject* self, PyObject* key, PyObject* value) {
  // Glyphs leave a font through its editor or its glyph list, never by del.
  if (!value || !IsGlyph(value)) return RaiseScriptErrorStatus(msg::kFontAssignGlyph);
  FONT* font = FontOf(self);
  if (!font) return -1;
  std::string name;
  // A name outside the code page could be neither found nor given.
  if (IsScriptString(key) && !ScriptStringToAnsi(key, &name)) return RaiseConversionErrorStatus();
  const bool named = IsScriptString(key);
  if (name.size() > 255) name.resize(255);
  const int32_t i = IndexOfKey(font, key);
  if (i == kKeyError) return -1;
  GLYPH* source = GlyphOf(value);
  if (!source) return -1;
  PyObject* sourceWrapper = GlyphFontWrapper(value);
  FONT* sourceFont = sourceWrapper ? FontOfQuiet(sourceWrapper) : nullptr;
  if (i < 0) {
    auto* copy = new GLYPH(source);
    if (sourceFont && sourceFont != font) AdaptGlyphToFont(font, copy, sourceFont);
    if (named) copy->SetGlyphName(name.c_str());
    font->AddGlyph(std::unique_ptr<GLYPH>(copy), 0);
    return 0;
  }
  GLYPH* target = font->GetGlyph(i);
  if (i >= font->GlyphCount() || !target) {
    // No glyph to overwrite: refused rather than written past the list.
    PyErr_SetString(PyExc_IndexError, msg::kIndexOutOfRange);
    return -1;
  }
  if (target == source) {
    if (named) target->SetGlyphName(name.c_str());
  } else {
    const int masters = target->masters;
    target->CopyFrom(source);
    if (target->masters != masters)
      SetMastersCount(target, masters);
    else if (sourceFont && sourceFont != font)
      AdaptGlyphToFont(font, target, sourceFont);
    if (named) target->SetGlyphName(name.c_str());
  }
  // The glyph was renamed and its Unicode values replaced around the FONT
  // operations.
  font->ClearNameIndex();
  return 0;
}

// ---- Methods ----

PyObject* HasKey(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kFontHasKeyCount);
  PyObject* a = Arg(args, 0);
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  int32 index = -1;
  if (IsScriptString(a)) {
    std::string name;
    if (ScriptStringToAnsi(a, &name)) font->FindGlyph(name.c_str(), &index, true);
  } else if (IsUni(a)) {
    index = font->GlyphByUnicode(UniValue(a));
  } else if (IsScriptNumber(a)) {
    PyRef i(PyNumber_Long(a));  // int() of the number
    if (!i) return nullptr;
    index = font->GlyphByUnicode(int32(uint16_t(PyLong_AsUnsignedLongLongMask(i.get()))));
  } else {
    return RaiseScriptError(msg::kFontHasKeyType);
  }
  return PyLong_FromLong(index);
}

PyObject* Repr(PyObject* self) {
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  const char* name = font->GetFullName();
  return AnsiToScriptString(FormatText(msg::kFontRepr, name ? name : "").c_str());
}



PyObject* GetAttr(PyObject* self, PyObject* name) {
  // A closed font's wrapper refuses every attribute and method.
  if (!FontOf(self)) return nullptr;
  const std::string n = AttributeName(name);
  if (n == "glyphs") return FontGlyphsView(self);
  if (n == "features") return FontFeaturesView(self);
  if (n == "fontnames") return FontNamesView(self);
  if (n == "truetypetables") return FontTablesView(self);
  return ReadMethodOrFail(self, name);
}

PyObject* Dir(PyObject* self, PyObject*) { return DirWithAttributes(self, nullptr, 0); }

PyMethodDef kMethods[] = {
    {"has_key", HasKey, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kFontDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_methods, kMethods},
    {Py_mp_length, reinterpret_cast<void*>(Length)},
    {Py_mp_subscript, reinterpret_cast<void*>(GetItem)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(SetItem)},
    {0, nullptr},
};

PyType_Spec kSpec = {"KV.Font", sizeof(KV_Font), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

bool SetupFontType() {
  g_fontType = RegisterScriptType("Font", &kSpec);
  if (!g_fontType) return false;
  AddModuleFunction("Font", Create, METH_VARARGS, msg::kFontFunctionDoc);
  return true;
}

PyTypeObject* FontType() { return g_fontType; }

bool IsFont(PyObject* object) { return object && g_fontType && Py_TYPE(object) == g_fontType; }

FONT* FontOfQuiet(PyObject* object) {
  if (!IsFont(object)) return nullptr;
  KV_Font* f = AsFont(object);
  if (!f->base.attached) return static_cast<FONT*>(f->base.owned);
  if (f->handle) return f->handle->Get();
  // A second Font of a script's own font reaches it through the first.
  return f->base.holder ? FontOfQuiet(f->base.holder) : nullptr;
}

FONT* FontOf(PyObject* object) {
  FONT* font = FontOfQuiet(object);
  if (!font) PyErr_SetString(PyExc_RuntimeError, msg::kFontClosed);
  return font;
}

PyObject* NewAttachedFont(int32_t listIndex) {
  KV_Font* f = Allocate();
  if (!f) return nullptr;
  f->base.attached = 1;
  f->handle = std::make_unique<FONT_HANDLE>();
  PyObject* self = reinterpret_cast<PyObject*>(f);
  if (!f->handle->BindIndex(listIndex)) {
    Py_DECREF(self);
    PyErr_SetString(PyExc_RuntimeError, msg::kFontClosed);
    return nullptr;
  }
  if (!MakeWorkGlyph(f, f->handle->Get())) {
    Py_DECREF(self);
    return nullptr;
  }
  return self;
}

PyObject* NewFontOf(PyObject* object) {
  FONT* font = FontOf(object);
  if (!font) return nullptr;
  KV_Font* source = AsFont(object);
  if (source->handle) return NewAttachedFont(source->handle->Index());
  KV_Font* f = Allocate();
  if (!f) return nullptr;
  f->base.attached = 1;
  WrapperLink(&f->base, object, nullptr);
  PyObject* self = reinterpret_cast<PyObject*>(f);
  if (!MakeWorkGlyph(f, font)) {
    Py_DECREF(self);
    return nullptr;
  }
  return self;
}

PyObject* NewOrphanFont(std::unique_ptr<FONT> owned) {
  KV_Font* f = Allocate();
  if (!f) return nullptr;
  FONT* font = owned.get();
  WrapperOwn(&f->base, std::move(owned));
  PyObject* self = reinterpret_cast<PyObject*>(f);
  if (!MakeWorkGlyph(f, font)) {
    Py_DECREF(self);
    return nullptr;
  }
  return self;
}

bool HandFontOver(PyObject* object, int32_t listIndex) {
  if (!IsFont(object)) return false;
  KV_Font* f = AsFont(object);
  if (f->base.attached || !f->base.owned) return false;
  auto handle = std::make_unique<FONT_HANDLE>();
  if (!handle->BindIndex(listIndex) || handle->Get() != f->base.owned) return false;
  f->handle = std::move(handle);
  f->base.attached = 1;
  f->base.owned = nullptr;
  f->base.freeOwned = nullptr;
  return true;
}

void AdaptGlyphToFont(FONT* target, GLYPH* glyph, FONT* source) {
  if (!glyph) return;
  // Compiled instructions are the source font's: they never carry over.
  glyph->DropTTData();
  if (source == target) return;
  // The visual program names zones and stems by their numbers in the
  // source font; the interpreter renumbers them for the target, adding
  // what the target lacks. That needs one master on both sides (the
  // program's zones are those of the first master) and an outline of the
  // glyph's own, whose points the program numbers.
  const bool components = glyph->components && glyph->components->count > 0;
  if (glyph->ttProgram && glyph->ttProgramLength > 0 && !components && target && source &&
      target->Masters() == 1 && source->Masters() == 1) {
    TTH_INTERPRETER interpreter(nullptr, target);
    interpreter.RemapToFont(source, glyph, source->glyphs.get());
    return;
  }
  glyph->DropTTProgram();
}
