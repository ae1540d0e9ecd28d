#include "scripting/fontobjects/font.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/native/fileops/fontfile.h"
#include "formats/native/openstream.h"
#include "hinting/tthinterp.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "model/weightvector.h"
#include "scripting/values/conversions.h"
#include "scripting/containers/fontarrays.h"
#include "scripting/fontobjects/encoding.h"
#include "scripting/fontobjects/fontmethods.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/uni.h"
#include "scripting/fontobjects/weightvector.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/hint.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/fontobjects/ttinfo.h"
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
  for (PyObject*& slot : f->viewSlots) slot = nullptr;
  for (auto& table : f->nestedSlots)
    for (PyObject*& slot : table) slot = nullptr;
  return f;
}

// The work glyph: an orphan Glyph through which the font's guides are
// reached, made on the first read of hguides or vguides. It holds the Font
// (so that a view of the font's guides keeps the font reachable) and the
// Font remembers it without a reference. Its own GLYPH never holds the
// font's guide container: its guide views find the font's container
// through the Font on every access, so a font closed or a container
// replaced leaves nothing to dangle.
void DropWorkGlyph(KV_Font* f) {
  PyObject* work = f->workGlyph;
  if (!work) return;
  f->workGlyph = nullptr;
  auto* g = reinterpret_cast<KV_Glyph*>(work);
  g->base.cacheSlot = nullptr;
  // Views of the old binding's guides show nothing from now on.
  DetachCachedViews(g->slots, kGlyphSlots);
}

// Every binding to a FONT lets go of the work glyph of the last one; the
// next read of the guides makes one for the font's master count.
bool MakeWorkGlyph(KV_Font* f, FONT*) {
  DropWorkGlyph(f);
  return true;
}

// The work glyph, made when missing; a new reference, or null with the
// error set.
PyObject* WorkGlyph(PyObject* self, FONT* font) {
  KV_Font* f = AsFont(self);
  if (f->workGlyph) {
    Py_INCREF(f->workGlyph);
    return f->workGlyph;
  }
  PyObject* work = NewOrphanGlyph(std::make_unique<GLYPH>(font->Masters()));
  if (!work) return nullptr;
  WrapperLink(reinterpret_cast<KV_WRAPPER*>(work), self, &f->workGlyph);
  return work;
}

// Whatever the wrapper handed out of its font's record is let go, before the
// record goes or is replaced: the lists and views find nothing from then on.
void DetachEverything(KV_Font* f) {
  DetachCachedViews(f->viewSlots, kFontViewSlots);
  DropWorkGlyph(f);
  for (auto& table : f->nestedSlots) DetachCachedViews(table, kFontMasterPositions);
  DetachCachedViews(f->listSlots, kFontListSlots);
}

void Dealloc(PyObject* self) {
  KV_Font* f = AsFont(self);
  PyTypeObject* type = Py_TYPE(self);
  DetachEverything(f);
  std::destroy_at(&f->handle);
  WrapperUnlink(&f->base);  // an orphan's FONT goes with it
  PyObject_Free(self);
  Py_DECREF(type);
}

// ---- Creation ----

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
  return NewInstanceFont(source, &wv);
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
      std::unique_ptr<FONT> font = ReadNativeFontFile(path);
      if (!font) {
        // A font that could not be read is refused; a wrapper without a
        // record would read None everywhere and hide the failure.
        errno = 0;
        const std::string text = FormatText(msg::kFontCannotRead, path.c_str()) + ": " +
                                 FontFileProblem(path, true);
        PyRef message(PyUnicode_DecodeFSDefault(text.c_str()));
        if (message) PyErr_SetObject(PyExc_OSError, message.get());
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
  return FindGlyphByKey(self, args, msg::kFontHasKeyCount, msg::kFontHasKeyType);
}

PyObject* Repr(PyObject* self) {
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  const char* name = font->GetFullName();
  return AnsiToScriptString(FormatText(msg::kFontRepr, name ? name : "").c_str());
}



// ---- Attributes ----

template <class T>
struct MEMBER_OF;
template <class C, class T>
struct MEMBER_OF<T C::*> {
  using Class = C;
  using Type = T;
};

// The field a member pointer names, in the font information, the TrueType
// information or the FONT itself.
template <auto M>
auto& Field(FONT* font) {
  using C = typename MEMBER_OF<decltype(M)>::Class;
  if constexpr (std::is_same_v<C, FONTINFO>)
    return font->info.*M;
  else if constexpr (std::is_same_v<C, TTINFO>)
    return font->ttinfo.*M;
  else
    return font->*M;
}

struct FONT_ATTRIBUTE;
using ATTRIBUTE_READ = PyObject* (*)(PyObject* self, FONT* font, const FONT_ATTRIBUTE& a);
using ATTRIBUTE_WRITE = int (*)(PyObject* self, FONT* font, PyObject* value, const FONT_ATTRIBUTE& a);

// One attribute: a null read is a name only written (vpid), a null write a
// name only read. `slot` is the cache slot of a cached list, `limit` the
// largest count a count field takes.
struct FONT_ATTRIBUTE {
  const char* name;
  ATTRIBUTE_READ read;
  ATTRIBUTE_WRITE write;
  int slot = -1;
  int32 limit = 0;
};

PyObject* TextOrNone(const char* text) {
  if (!text) Py_RETURN_NONE;
  return AnsiToScriptString(text);
}

template <auto M>
PyObject* ReadText(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  return TextOrNone(Field<M>(font).get());
}

template <auto M>
int WriteText(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE&) {
  if (value == Py_None) {
    Field<M>(font).reset();
    return 0;
  }
  std::string text;
  if (!IsScriptString(value) || !ScriptStringToAnsi(value, &text)) return RaiseConversionErrorStatus();
  SetString(&Field<M>(font), text.c_str());  // up to a zero byte
  return 0;
}

template <auto M>
PyObject* ReadNumber(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  const auto v = Field<M>(font);
  if constexpr (std::is_floating_point_v<decltype(v)>)
    return PyFloat_FromDouble(v);
  else
    return PyLong_FromLong(long(v));
}

template <auto M>
int WriteNumber(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE&) {
  auto& field = Field<M>(font);
  using T = std::remove_reference_t<decltype(field)>;
  if constexpr (std::is_floating_point_v<T>) {
    if (!IsScriptFloat(value)) return RaiseConversionErrorStatus();
    field = T(PyFloat_AS_DOUBLE(value));
  } else if constexpr (sizeof(T) == 2) {
    if (!IsScriptInt(value)) return RaiseConversionErrorStatus();
    field = T(uint16_t(PyLong_AsUnsignedLongLongMask(value)));  // the low 16 bits
  } else {
    int32_t v = 0;
    // An int beyond 32 bits is refused as Python 2 refused a long.
    if (!ScriptIntToInt32(value, &v)) return RaiseConversionErrorStatus();
    field = T(v);
  }
  return 0;
}

// A count of a list of the font information: 0 to the row's limit.
template <auto M>
int WriteCount(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE& a) {
  int32_t v = 0;
  if (!IsScriptInt(value)) return RaiseConversionErrorStatus();
  if (!ScriptIntToInt32(value, &v) || v < 0 || v > a.limit) {
    char text[128];
    std::snprintf(text, sizeof text, msg::kFontCountRange, a.name, int(a.limit));
    return RaiseScriptErrorStatus(text);
  }
  Field<M>(font) = std::remove_reference_t<decltype(Field<M>(font))>(v);
  return 0;
}

// The cached view of a slot, or a new one bound to the run.
PyObject* CachedView(PyObject* self, PyObject** slot, VARRAY_LOCATOR items, intptr_t tag, int32 count,
                     int32 kind, int32 stride) {
  if (PyObject* view = WrapperFromSlot(slot)) return view;
  PyObject* view = NewVArray();
  if (!view) return nullptr;
  VArrayBind(view, slot, self, 1, items, tag, count, kind, stride);
  return view;
}

// A field of every per-master record, master position 0 first.
template <auto M>
void* PerMasterItems(PyObject* owner, intptr_t) {
  FONT* font = FontOf(owner);  // a closed font says so
  return font ? &(font->masterSet.masters[0].*M) : nullptr;
}

template <auto M>
PyObject* ReadPerMaster(PyObject* self, FONT*, const FONT_ATTRIBUTE& a) {
  using T = typename MEMBER_OF<decltype(M)>::Type;
  constexpr int32 kind = std::is_floating_point_v<T> ? VA_DOUBLE : VA_INT32;
  return CachedView(self, &AsFont(self)->viewSlots[a.slot], PerMasterItems<M>, 0, kFontMasterPositions, kind,
                    int32(sizeof(MASTER_INFO)));
}

// An array of one per-master record; the tag is the master position.
template <auto M>
void* NestedItems(PyObject* owner, intptr_t position) {
  FONT* font = FontOf(owner);  // a closed font says so
  if (!font || position < 0 || position >= MASTER_SET::kMasters) return nullptr;
  return &(font->masterSet.masters[position].*M)[0];
}

// A new list of the 16 inner lists, each cached for its master position
// with the count field's value when it was made.
template <auto M, auto Count>
PyObject* ReadNested(PyObject* self, FONT* font, const FONT_ATTRIBUTE& a) {
  constexpr int32 room = int32(std::extent_v<typename MEMBER_OF<decltype(M)>::Type>);
  const int32 count = std::clamp(int32(font->info.*Count), 0, room);
  PyRef list(PyList_New(kFontMasterPositions));
  if (!list) return nullptr;
  for (int k = 0; k < kFontMasterPositions; k++) {
    PyObject* inner = CachedView(self, &AsFont(self)->nestedSlots[a.slot][k], NestedItems<M>, k, count, VA_INT32, -1);
    if (!inner) return nullptr;
    PyList_SET_ITEM(list.get(), k, inner);
  }
  return list.release();
}

void* XuidItems(PyObject* owner, intptr_t) {
  FONT* font = FontOf(owner);  // a closed font says so
  return font ? font->info.xuid : nullptr;
}

PyObject* ReadXuid(PyObject* self, FONT* font, const FONT_ATTRIBUTE& a) {
  const int32 count = std::min<int32>(font->info.xuid_num, int32(std::size(font->info.xuid)));
  return CachedView(self, &AsFont(self)->viewSlots[a.slot], XuidItems, 0, count, VA_INT32, -1);
}

void* PanoseItems(PyObject* owner, intptr_t) {
  FONT* font = FontOf(owner);  // a closed font says so
  return font ? font->info.panose : nullptr;
}

PyObject* ReadPanose(PyObject* self, FONT* font, const FONT_ATTRIBUTE& a) {
  return CachedView(self, &AsFont(self)->viewSlots[a.slot], PanoseItems, 0, int32(std::size(font->info.panose)),
                    VA_INT8, -1);
}

PyObject* ReadVendor(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  const char* v = font->info.vendor;
  return AnsiToScriptString(v, strnlen(v, sizeof font->info.vendor));
}

int WriteVendor(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE&) {
  if (value == Py_None) return 0;
  std::string text;
  if (!IsScriptString(value) || !ScriptStringToAnsi(value, &text)) return RaiseConversionErrorStatus();
  std::memset(font->info.vendor, 0, sizeof font->info.vendor);
  std::memcpy(font->info.vendor, text.data(), std::min(text.size(), sizeof font->info.vendor));
  return 0;
}

PyObject* ReadEncoding(PyObject* self, FONT* font, const FONT_ATTRIBUTE&) {
  if (!font->encoding) Py_RETURN_NONE;
  return NewFontEncoding(self);
}

PyObject* ReadTTInfo(PyObject* self, FONT*, const FONT_ATTRIBUTE&) { return NewFontTTInfo(self); }

// A copy of the other's TrueType information; this font's own, nothing.
int WriteTTInfo(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE&) {
  if (!IsTTInfo(value)) return RaiseScriptErrorStatus(msg::kFontTTInfo);
  TTINFO* source = TTInfoOf(value);
  if (!source) return -1;
  if (source != &font->ttinfo) {
    TTINFO before;
    before.Assign(font->ttinfo);
    font->ttinfo.Assign(*source);
    CarryTTInfoIntoFont(font, before, font->ttinfo);
  }
  return 0;
}

PyObject* ReadWeightVector(PyObject* self, FONT*, const FONT_ATTRIBUTE&) { return NewFontWeightVector(self); }

PyObject* ReadAxis(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  if (!font->axis) return list.release();
  const MM_DESIGN& d = *font->axis;
  for (int a = 0; a < d.axisCount && a < MM_DESIGN::kMaxAxes; a++) {
    const MM_AXIS* axis = d.axes[a].get();
    if (!axis) continue;
    PyRef name(AnsiToScriptString(axis->name, strnlen(axis->name, sizeof axis->name)));
    PyRef shortName(AnsiToScriptString(axis->shortName, strnlen(axis->shortName, sizeof axis->shortName)));
    PyRef type(AnsiToScriptString(axis->type, strnlen(axis->type, sizeof axis->type)));
    if (!name || !shortName || !type) return nullptr;
    PyRef item(PyTuple_Pack(3, name.get(), shortName.get(), type.get()));
    if (!item || PyList_Append(list.get(), item.get()) != 0) return nullptr;
  }
  return list.release();
}

PyObject* ReadClasses(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  PyRef list(PyList_New(Py_ssize_t(font->classes.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < font->classes.size(); i++) {
    PyObject* text = TextOrNone(font->classes[i].get());
    if (!text) return nullptr;
    PyList_SET_ITEM(list.get(), Py_ssize_t(i), text);
  }
  return list.release();
}

// The items of a sequence assigned to the attribute; null with the
// attribute's error for anything else.
PyRef SequenceItems(PyObject* value, const FONT_ATTRIBUTE& a) {
  if (!PySequence_Check(value) || IsScriptString(value)) {
    RaiseScriptErrorFormat(msg::kFontSequence, a.name);
    return PyRef();
  }
  return PyRef(PySequence_Fast(value, "sequence"));
}

int WriteClasses(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE& a) {
  PyRef items = SequenceItems(value, a);
  if (!items) return -1;
  // Every item is checked before the old classes go.
  std::vector<std::unique_ptr<char[]>> classes;
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.get());
  for (Py_ssize_t i = 0; i < n; i++) {
    std::string text;
    PyObject* item = PySequence_Fast_GET_ITEM(items.get(), i);
    if (!IsScriptString(item) || !ScriptStringToAnsi(item, &text)) return RaiseConversionErrorStatus();
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    classes.push_back(std::move(copy));
  }
  font->classes = std::move(classes);
  return 0;
}

PyObject* ReadOtClasses(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  if (!font->otData) Py_RETURN_NONE;
  return TextOrNone(font->otData->classText.get());
}

int WriteOtClasses(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE&) {
  std::string text;
  const bool none = value == Py_None;
  if (!none && (!IsScriptString(value) || !ScriptStringToAnsi(value, &text))) return RaiseConversionErrorStatus();
  if (!font->otData) font->otData = std::make_unique<OT_DATA>();
  if (none)
    font->otData->classText.reset();
  else
    SetString(&font->otData->classText, text.c_str());
  return 0;
}

PyObject* ReadCustomData(PyObject*, FONT* font, const FONT_ATTRIBUTE&) {
  if (font->customdata.empty()) Py_RETURN_NONE;
  return BytesToScript(font->customdata.data(), font->customdata.size());
}

int WriteCustomData(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE&) {
  if (value == Py_None) {
    font->customdata.clear();
    return 0;
  }
  std::string bytes;
  // Anything but bytes or None is refused and leaves the data as it was.
  if (!ScriptBytesValue(value, &bytes)) return RaiseConversionErrorStatus();
  font->customdata.assign(bytes.begin(), bytes.end());
  return 0;
}

// The code page words (codepages) or the Unicode range words
// (unicoderanges) of the TrueType information.
uint32 BitWord(FONT* font, const FONT_ATTRIBUTE& a, int w) {
  if (a.limit == 64) return w == 0 ? font->ttinfo.os2_ul_code_page_range1 : font->ttinfo.os2_ul_code_page_range2;
  return font->ttinfo.os2_ul_unicode_range[w];
}

void SetBitWord(FONT* font, const FONT_ATTRIBUTE& a, int w, uint32 bits) {
  if (a.limit == 64)
    (w == 0 ? font->ttinfo.os2_ul_code_page_range1 : font->ttinfo.os2_ul_code_page_range2) = bits;
  else
    font->ttinfo.os2_ul_unicode_range[w] = bits;
}

PyObject* ReadBits(PyObject*, FONT* font, const FONT_ATTRIBUTE& a) {
  PyRef list(PyList_New(0));
  if (!list) return nullptr;
  for (int bit = 0; bit < a.limit; bit++) {
    if (!(BitWord(font, a, bit / 32) & (uint32(1) << (bit % 32)))) continue;
    PyRef v(PyLong_FromLong(bit));
    if (!v || PyList_Append(list.get(), v.get()) != 0) return nullptr;
  }
  return list.release();
}

int WriteBits(PyObject*, FONT* font, PyObject* value, const FONT_ATTRIBUTE& a) {
  PyRef items = SequenceItems(value, a);
  if (!items) return -1;
  // Every item is converted before the old bits go; numbers outside the
  // range are passed over.
  uint32 words[4] = {};
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.get());
  for (Py_ssize_t i = 0; i < n; i++) {
    PyRef v(PyNumber_Long(PySequence_Fast_GET_ITEM(items.get(), i)));
    if (!v) return -1;
    int overflow = 0;
    const long long bit = PyLong_AsLongLongAndOverflow(v.get(), &overflow);
    if (PyErr_Occurred()) return -1;
    if (overflow || bit < 0 || bit >= a.limit) continue;
    words[bit / 32] |= uint32(1) << (bit % 32);
  }
  for (int w = 0; w < a.limit / 32; w++) SetBitWord(font, a, w, words[w]);
  return 0;
}

// The guide views of the work glyph (slot: the direction).
PyObject* ReadGuides(PyObject* self, FONT* font, const FONT_ATTRIBUTE& a) {
  PyRef work(WorkGlyph(self, font));
  if (!work) return nullptr;
  return GlyphGuidesView(work.get(), a.slot);
}

// The font's list views, which the wrapper keeps in its list slots.
template <PyObject* (*View)(PyObject*)>
PyObject* ReadList(PyObject* self, FONT*, const FONT_ATTRIBUTE&) {
  return View(self);
}

// Cache slots of the value lists.
enum : int {
  kSlotAscender, kSlotDescender, kSlotCapHeight, kSlotXHeight, kSlotDefaultWidth, kSlotBlueFuzz,
  kSlotBlueScale, kSlotBlueShift, kSlotForceBold, kSlotXuid, kSlotPanose,
};
static_assert(kSlotPanose + 1 == kFontViewSlots);

#define KV_TEXT(name, member) {name, ReadText<member>, WriteText<member>}
#define KV_NUMBER(name, member) {name, ReadNumber<member>, WriteNumber<member>}
#define KV_COUNT(name, member, limit) {name, ReadNumber<member>, WriteCount<member>, -1, limit}
#define KV_PER_MASTER(name, member, slot) {name, ReadPerMaster<member>, nullptr, slot}
#define KV_NESTED(name, member, count, table) {name, ReadNested<member, count>, nullptr, table}

const FONT_ATTRIBUTE kAttributes[] = {
    // Names, copyright and identification.
    KV_TEXT("family_name", &FONTINFO::family_name),
    KV_TEXT("style_name", &FONTINFO::style_name),
    KV_TEXT("full_name", &FONTINFO::full_name),
    KV_TEXT("font_name", &FONTINFO::font_name),
    KV_NUMBER("font_style", &FONTINFO::font_style),
    KV_TEXT("menu_name", &FONTINFO::menu_name),
    KV_TEXT("apple_name", &FONTINFO::apple_name),
    KV_TEXT("pref_family_name", &FONTINFO::pref_family_name),
    KV_TEXT("pref_style_name", &FONTINFO::pref_style_name),
    KV_TEXT("mac_compatible", &FONTINFO::mac_compatible),
    KV_TEXT("weight", &FONTINFO::weight),
    KV_NUMBER("weight_code", &FONTINFO::weight_code),
    KV_TEXT("width", &FONTINFO::width),
    KV_TEXT("designer", &FONTINFO::designer),
    KV_TEXT("designer_url", &FONTINFO::designer_url),
    KV_TEXT("copyright", &FONTINFO::copyright),
    KV_TEXT("notice", &FONTINFO::notice),
    KV_TEXT("note", &FONT::note),
    KV_TEXT("trademark", &FONTINFO::trademark),
    KV_TEXT("license", &FONTINFO::license),
    KV_TEXT("license_url", &FONTINFO::license_url),
    KV_TEXT("source", &FONTINFO::source),
    {"vendor", ReadVendor, WriteVendor},
    KV_TEXT("vendor_url", &FONTINFO::vendor_url),
    KV_TEXT("version", &FONTINFO::version),
    KV_NUMBER("version_major", &FONTINFO::version_major),
    KV_NUMBER("version_minor", &FONTINFO::version_minor),
    KV_NUMBER("year", &FONTINFO::year),
    KV_NUMBER("unique_id", &FONTINFO::unique_id),
    KV_TEXT("tt_u_id", &FONTINFO::tt_u_id),
    KV_TEXT("tt_version", &FONTINFO::tt_version),
    KV_COUNT("xuid_num", &FONTINFO::xuid_num, 20),
    {"xuid", ReadXuid, nullptr, kSlotXuid},
    {"vp_id", ReadNumber<&FONTINFO::vp_id>, nullptr},
    {"vpid", nullptr, WriteNumber<&FONTINFO::vp_id>},
    KV_NUMBER("ms_charset", &FONTINFO::ms_charset),
    KV_NUMBER("ms_id", &FONTINFO::ms_id),
    KV_NUMBER("pcl_id", &FONTINFO::pcl_id),
    KV_TEXT("pcl_chars_set", &FONTINFO::pcl_chars_set),
    KV_NUMBER("fond_id", &FONTINFO::fond_id),
    {"panose", ReadPanose, nullptr, kSlotPanose},
    {"fontnames", ReadList<FontNamesView>, nullptr},
    KV_TEXT("file_name", &FONT::file_name),
    KV_TEXT("default_character", &FONT::default_character),
    KV_NUMBER("modified", &FONT::modified),
    // Dimensions.
    KV_NUMBER("upm", &FONTINFO::upm),
    KV_PER_MASTER("ascender", &MASTER_INFO::ascender, kSlotAscender),
    KV_PER_MASTER("descender", &MASTER_INFO::descender, kSlotDescender),
    KV_PER_MASTER("cap_height", &MASTER_INFO::cap_height, kSlotCapHeight),
    KV_PER_MASTER("x_height", &MASTER_INFO::x_height, kSlotXHeight),
    KV_PER_MASTER("default_width", &MASTER_INFO::default_width, kSlotDefaultWidth),
    KV_NUMBER("slant_angle", &FONTINFO::slant_angle),
    KV_NUMBER("italic_angle", &FONTINFO::italic_angle),
    KV_NUMBER("is_fixed_pitch", &FONTINFO::is_fixed_pitch),
    KV_NUMBER("underline_position", &FONTINFO::underline_position),
    KV_NUMBER("underline_thickness", &FONTINFO::underline_thickness),
    // Alignment.
    KV_PER_MASTER("blue_fuzz", &MASTER_INFO::blue_fuzz, kSlotBlueFuzz),
    KV_PER_MASTER("blue_scale", &MASTER_INFO::blue_scale, kSlotBlueScale),
    KV_PER_MASTER("blue_shift", &MASTER_INFO::blue_shift, kSlotBlueShift),
    KV_PER_MASTER("force_bold", &MASTER_INFO::force_bold, kSlotForceBold),
    KV_COUNT("blue_values_num", &FONTINFO::blue_values_num, 14),
    KV_NESTED("blue_values", &MASTER_INFO::blue_values, &FONTINFO::blue_values_num, 0),
    KV_COUNT("other_blues_num", &FONTINFO::other_blues_num, 10),
    KV_NESTED("other_blues", &MASTER_INFO::other_blues, &FONTINFO::other_blues_num, 1),
    KV_COUNT("family_blues_num", &FONTINFO::family_blues_num, 14),
    KV_NESTED("family_blues", &MASTER_INFO::family_blues, &FONTINFO::family_blues_num, 2),
    KV_COUNT("family_other_blues_num", &FONTINFO::family_other_blues_num, 10),
    KV_NESTED("family_other_blues", &MASTER_INFO::family_other_blues, &FONTINFO::family_other_blues_num, 3),
    KV_COUNT("stem_snap_h_num", &FONTINFO::stem_snap_h_num, 12),
    KV_NESTED("stem_snap_h", &MASTER_INFO::stem_snap_h, &FONTINFO::stem_snap_h_num, 4),
    KV_COUNT("stem_snap_v_num", &FONTINFO::stem_snap_v_num, 12),
    KV_NESTED("stem_snap_v", &MASTER_INFO::stem_snap_v, &FONTINFO::stem_snap_v_num, 5),
    // Other attributes.
    {"glyphs", ReadList<FontGlyphsView>, nullptr},
    {"encoding", ReadEncoding, nullptr},
    {"classes", ReadClasses, WriteClasses},
    {"ot_classes", ReadOtClasses, WriteOtClasses},
    {"features", ReadList<FontFeaturesView>, nullptr},
    {"customdata", ReadCustomData, WriteCustomData},
    {"truetypetables", ReadList<FontTablesView>, nullptr},
    {"ttinfo", ReadTTInfo, WriteTTInfo},
    {"weight_vector", ReadWeightVector, nullptr},
    {"axis", ReadAxis, nullptr},
    {"codepages", ReadBits, WriteBits, -1, 64},
    {"unicoderanges", ReadBits, WriteBits, -1, 128},
    {"hguides", ReadGuides, nullptr, 0},
    {"vguides", ReadGuides, nullptr, 1},
};

#undef KV_TEXT
#undef KV_NUMBER
#undef KV_COUNT
#undef KV_PER_MASTER
#undef KV_NESTED

constexpr int kAttributeCount = int(std::size(kAttributes));

const FONT_ATTRIBUTE* FindAttribute(const std::string& name) {
  for (const FONT_ATTRIBUTE& a : kAttributes)
    if (name == a.name) return &a;
  return nullptr;
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  // A closed font's wrapper refuses every attribute and method.
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  const FONT_ATTRIBUTE* a = FindAttribute(AttributeName(name));
  if (a && a->read) return a->read(self, font, *a);
  return ReadMethodOrFail(self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  const FONT_ATTRIBUTE* a = FindAttribute(n);
  if (!a || !a->write) return RaiseScriptErrorStatus(FormatText(msg::kFontNoAttribute, n.c_str()).c_str());
  FONT* font = FontOf(self);
  if (!font) return -1;
  if (!value) return RaiseScriptErrorStatus(FormatText(msg::kCannotDelete, n.c_str()).c_str());
  return a->write(self, font, value, *a);
}

PyObject* Dir(PyObject* self, PyObject*) {
  const char* names[kAttributeCount];
  int count = 0;
  for (const FONT_ATTRIBUTE& a : kAttributes)
    if (a.read) names[count++] = a.name;
  return DirWithAttributes(self, names, count);
}

PyMethodDef kMethods[] = {
    {"has_key", HasKey, METH_VARARGS, ""},
    {"New", FontNew, METH_VARARGS, ""},
    {"Open", FontOpen, METH_VARARGS, ""},
    {"Save", FontSave, METH_VARARGS, ""},
    {"SaveAFM", FontSaveAFM, METH_VARARGS, ""},
    {"OpenAFM", FontOpenAFM, METH_VARARGS, ""},
    {"Reencode", FontReencode, METH_VARARGS, ""},
    {"FindGlyph", FontFindGlyph, METH_VARARGS, ""},
    {"DefineAxis", FontDefineAxis, METH_VARARGS, ""},
    {"DeleteAxis", FontDeleteAxis, METH_VARARGS, ""},
    {"GenerateUnicode", FontGenerateUnicode, METH_VARARGS, ""},
    {"GenerateNames", FontGenerateNames, METH_VARARGS, ""},
    {"GenerateGlyph", FontGenerateGlyph, METH_VARARGS, ""},
    {"GenerateInstance", FontGenerateInstance, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kFontDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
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

std::string FontFileProblem(const std::string& path, bool nativeOnly, int openCode,
                            const std::string& readerLine) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a font file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  if (st.st_size == 0) return "the file is empty";
  if (nativeOnly) {
    const int32 kind = FileTypeOfContent(path.c_str());
    const char* what = nullptr;
    switch (kind) {
      case kFileNative: return "the native font file is damaged";
      case kFilePFB:
      case kFilePFA: what = "a Type 1 font"; break;
      case kFileTrueType:
      case kFileTTE: what = "a TrueType font"; break;
      case kFileOpenType: what = "an OpenType font"; break;
      case kFileCollection: what = "a font collection"; break;
      case kFileCID: what = "a CID-keyed font"; break;
      case kFileQGA: what = "a glyph archive"; break;
      default: what = nullptr;
    }
    const std::string reads = ": KV.Font reads native .qgf files, kv.OpenFont every kind of font";
    if (what) return std::string("it is ") + what + ", not a native font file" + reads;
    return "it is not a native font file" + reads;
  }
  // The reader's own line names what failed; the general text otherwise.
  return readerLine.empty() ? std::string(OpenErrorText(openCode)) : readerLine;
}

std::unique_ptr<FONT> ReadNativeFontFile(const std::string& path) {
  std::unique_ptr<FONT> font;
  int ok = 0;
  {
    OPENSTREAM in(path.c_str());
    ok = in.is_open() && in.Good() && in.ReadFont(&font, nullptr, 0);
  }
  if (!ok) return nullptr;
  return font;
}

PyObject* NewInstanceFont(FONT* source, const WEIGHTVECTOR* wv) {
  std::unique_ptr<FONT> instance = source->MakeInstance(wv, true);
  if (!instance) return RaiseRecordGone();
  auto font = std::make_unique<FONT>(true);
  font->Assign(instance.get(), true);
  return NewOrphanFont(std::move(font));
}

PyObject* FindGlyphByKey(PyObject* self, PyObject* args, const char* countText, const char* typeText) {
  if (ArgCount(args) != 1) return RaiseScriptError(countText);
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
    return RaiseScriptError(typeText);
  }
  return PyLong_FromLong(index);
}

bool ReplaceFontRecord(PyObject* object, std::unique_ptr<FONT> fresh) {
  if (!IsFont(object) || !fresh) return false;
  KV_Font* f = AsFont(object);
  DetachEverything(f);
  // An open font of the editor stays where it is, untouched; the wrapper
  // lets go of it (or of the Font it reached a script's font through).
  f->handle.reset();
  Py_CLEAR(f->base.holder);
  if (!f->base.attached && f->base.owned && f->base.freeOwned) f->base.freeOwned(f->base.owned);
  f->base.owned = nullptr;
  FONT* font = fresh.get();
  WrapperOwn(&f->base, std::move(fresh));
  return MakeWorkGlyph(f, font);
}

bool WorkGlyphGuides(PyObject* glyph, bool make, GLYPHGUIDES** out, bool* isWork) {
  *out = nullptr;
  *isWork = false;
  if (!IsGlyph(glyph)) return true;
  auto* g = reinterpret_cast<KV_Glyph*>(glyph);
  PyObject* fw = g->base.holder;
  if (g->base.attached || !IsFont(fw) || AsFont(fw)->workGlyph != glyph) return true;
  *isWork = true;
  FONT* font = FontOf(fw);
  if (!font) return false;
  if (!font->guides && make) {
    GLYPH* own = GlyphOfQuiet(glyph);
    font->guides = std::make_unique<GLYPHGUIDES>(own ? own->masters : font->Masters());
  }
  *out = font->guides.get();
  return true;
}

bool RenewWorkGlyph(PyObject* object) {
  FONT* font = FontOf(object);
  return font && MakeWorkGlyph(AsFont(object), font);
}
