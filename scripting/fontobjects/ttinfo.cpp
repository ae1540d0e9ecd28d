/*
 * Gives scripts attribute access to a TTINFO, whether it sits inside a font or belongs to the
 * script object itself. GetAttr and SetAttr look a name up in kAttributes and hand over to that
 * row's reader or writer, and TTInfoOf finds the record afresh for each access. Scalars convert to
 * and from ints, while lists and fixed runs read as views that call ListOf or RunItems to reach
 * their data. Writes to the style values and PANOSE digits of an attached object are also carried
 * into the font information. SetupTTInfoType has to succeed before an object can be made.
 */
#include "scripting/fontobjects/ttinfo.h"

#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/font.h"
#include "model/ttinfo.h"
#include "scripting/containers/countedarrays.h"
#include "scripting/containers/valuearrays.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/ttrecords.h"
#include "scripting/glyphobjects/varray.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"

namespace {

// Null until SetupTTInfoType has registered the type; IsTTInfo answers false as long as it is.
PyTypeObject* g_type = nullptr;

KV_TTInfo* AsTTInfo(PyObject* o) { return reinterpret_cast<KV_TTInfo*>(o); }

// Callers pass either a font, for an attached object, or an owned record, for an orphan. TTInfoOf
// later picks its source by that same distinction.
PyObject* Allocate(PyObject* font, std::unique_ptr<TTINFO> owned) {
  return NewFontPartWrapper<KV_TTInfo>(g_type, font, std::move(owned));
}

// The module function TTInfo(): no argument gives an empty orphan, one TTInfo gives a copy of it.
// The copy is an orphan even when the source is attached, so later writes to it don't reach the
// source's font.
PyObject* Create(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) return Allocate(nullptr, std::make_unique<TTINFO>());
  if (n == 1) {
    PyObject* a = Arg(args, 0);
    if (!IsTTInfo(a)) return RaiseScriptError(msg::kTTInfoArgType);
    TTINFO* source = TTInfoOf(a);
    // The type is already checked, so a null here means the attached source's font can't be
    // reached; the error is set by the lookup.
    if (!source) return nullptr;
    auto copy = std::make_unique<TTINFO>();
    copy->Assign(*source);
    return Allocate(nullptr, std::move(copy));
  }
  return RaiseScriptError(msg::kTTInfoArgCount);
}

PyObject* Repr(PyObject* self) {
  KV_TTInfo* w = AsTTInfo(self);
  if (!w->base.attached) return PyUnicode_FromString(msg::kTTInfoReprOrphan);
  // The repr of an attached object needs its font for the name, so it fails with the font's error
  // once that font is gone. An orphan's text needs no lookup.
  FONT* font = FontOf(w->base.holder);
  if (!font) return nullptr;
  const char* name = font->GetFullName();
  return AnsiToScriptString(FormatText(msg::kTTInfoRepr, name ? name : "").c_str());
}

// ---- Attributes ----

struct TTI_ATTRIBUTE;
using TTI_READ = PyObject* (*)(PyObject* self, TTINFO* info);
using TTI_WRITE = int (*)(PyObject* self, PyObject* value);

// A null write is a name only read.
struct TTI_ATTRIBUTE {
  const char* name;
  TTI_READ read;
  TTI_WRITE write;
};

// Takes the field type T out of a pointer to member, so that the templates below can be given just
// &TTINFO::field and work out the width and signedness themselves.
template <class T>
struct MEMBER_TYPE;
template <class T>
struct MEMBER_TYPE<T TTINFO::*> {
  using Type = T;
};

// A 16-bit field reads in its own signedness; a 32-bit field as a signed
// 32-bit value, whatever the model keeps.
template <auto M>
PyObject* ReadScalar(PyObject*, TTINFO* info) {
  using T = typename MEMBER_TYPE<decltype(M)>::Type;
  // The cast makes the result the same whatever the field's signedness: an unsigned 32-bit field
  // holding 0xFFFFFFFF reads as -1. Narrower fields fit a long as they are.
  if constexpr (sizeof(T) == 4)
    return PyLong_FromLong(int32(info->*M));
  else
    return PyLong_FromLong(info->*M);
}

// An int of 32 bits, its low bits kept by a narrower field; any other value
// is the type error and changes nothing.
template <auto M>
int WriteScalar(PyObject* self, PyObject* value) {
  using T = typename MEMBER_TYPE<decltype(M)>::Type;
  int32_t v = 0;
  // A null value is a deletion (del info.name), which a scalar refuses. The conversion comes
  // before the record lookup, so a bad value is reported even when the font is gone.
  if (!value || !ScriptIntToInt32(value, &v)) return RaiseConversionErrorStatus();
  TTINFO* info = TTInfoOf(self);
  if (!info) return -1;
  // Keeps the low bits: 70000 written to a 16-bit field is stored as 4464 (70000 - 65536).
  info->*M = static_cast<T>(v);
  return 0;
}

// Values the generation takes from the font information: a write reaches
// it too (an attached TTInfo's font).
template <auto M>
int WriteStyleScalar(PyObject* self, PyObject* value) {
  TTINFO* info = TTInfoOf(self);
  if (!info) return -1;
  TTINFO before;
  // The old values have to be copied out before WriteScalar runs, because info points at the live
  // record and the write changes it in place. CarryTTInfoIntoFont tells a changed value by
  // comparing the two.
  before.os2_us_weight_class = info->os2_us_weight_class;
  before.os2_fs_selection = info->os2_fs_selection;
  before.head_mac_style = info->head_mac_style;
  if (WriteScalar<M>(self, value) != 0) return -1;
  KV_TTInfo* w = AsTTInfo(self);
  // An orphan has no font to carry the value into, so its write ends with the record.
  if (w->base.attached)
    if (FONT* font = FontOf(w->base.holder)) CarryTTInfoIntoFont(font, before, *info);
  return 0;
}

// The runs the VArray attributes view, by tag.
enum : intptr_t { kRunCreation, kRunUnicodeRanges, kRunPanose };

// Called by a bound view to find its data. The pointer leads into the live record and is untyped,
// so the count and element kind given to ReadRun in kAttributes must match the field returned for
// the tag.
void* RunItems(PyObject* owner, intptr_t tag) {
  TTINFO* info = TTInfoOf(owner);
  if (!info) return nullptr;
  switch (tag) {
    case kRunCreation: return info->head_creation;
    case kRunUnicodeRanges: return info->os2_ul_unicode_range;
    default: return info->os2_panose;
  }
}

// The generation writes the 'OS/2' PANOSE digits from the font
// information: a digit written through an attached TTInfo's view goes there
// too.
void RunChanged(PyObject* owner, intptr_t tag, int32_t index) {
  // Changes to the other two runs have no counterpart here, and the index is checked against the
  // ten PANOSE digits before it is used on both arrays.
  if (tag != kRunPanose || index < 0 || index >= 10 || !IsTTInfo(owner)) return;
  KV_TTInfo* w = AsTTInfo(owner);
  if (!w->base.attached) return;
  // The quiet lookup is used because this hook returns nothing and so has no way to report an
  // error.
  if (FONT* font = FontOfQuiet(w->base.holder)) font->info.panose[index] = font->ttinfo.os2_panose[index];
}

// A new view over the run that holds the TTInfo, so the font's record
// stays reachable as long as the view lives.
template <intptr_t TAG, int32_t COUNT, int32_t KIND>
PyObject* ReadRun(PyObject* self, TTINFO*) {
  PyObject* view = NewVArray();
  if (!view) return nullptr;
  // The view is bound to the TTInfo and a tag rather than to an address, so RunItems can refuse
  // once the font is gone.
  VArrayBind(view, nullptr, self, 1, RunItems, TAG, COUNT, KIND, -1);
  VArraySetChanged(view, RunChanged);
  return view;
}

// None (or deletion) empties the stem list; anything else must be a
// sequence of TTStem objects, whose records are copied. Every element is
// checked before the list is reached and changed, so a refused write leaves
// it as it was.
template <auto M>
int WriteStems(PyObject* self, PyObject* value) {
  std::vector<TTINFO_STEMRECORD> stems;
  if (value && value != Py_None) {
    PyRef items(value && PySequence_Check(value) ? PySequence_Fast(value, msg::kTypeError) : nullptr);
    // Two failures end here: a value that is no sequence leaves no error set and gets the
    // conversion error, while a sequence that failed during iteration keeps the error it raised.
    if (!items) return PyErr_Occurred() ? -1 : RaiseConversionErrorStatus();
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.get());
    PyObject** element = PySequence_Fast_ITEMS(items.get());
    stems.resize(static_cast<size_t>(n));
    for (Py_ssize_t i = 0; i < n; i++) {
      const TTINFO_STEMRECORD* r = TTStemRecord(element[i]);
      // TTStemRecord returns null without setting an error, so the message has to be raised here.
      if (!r) return RaiseScriptErrorStatus(msg::kInappropriateElement);
      stems[size_t(i)].Assign(*r);
    }
  }
  TTINFO* info = TTInfoOf(self);
  if (!info) return -1;
  EXARRAY<TTINFO_STEMRECORD>& list = info->*M;
  list.Clear();
  // An empty vector skips the append, so None, deletion and an empty sequence all leave the list
  // empty.
  if (!stems.empty()) list.Append(stems.data(), int32(stems.size()));
  return 0;
}

// The list attributes read as new views over the font's lists, which
// reach them through the TTInfo (held by the view) on every access.
template <auto M>
typename MEMBER_TYPE<decltype(M)>::Type* ListOf(PyObject* self, intptr_t) {
  TTINFO* info = TTInfoOf(self);
  return info ? &(info->*M) : nullptr;
}
template <auto M>
PyObject* ReadProgram(PyObject* self, TTINFO*) {
  return NewVSICharArray(self, ListOf<M>, 0);
}
template <auto M>
PyObject* ReadStems(PyObject* self, TTINFO*) {
  return NewVExTTStemArray(self, ListOf<M>, 0);
}
PyObject* ReadGasp(PyObject* self, TTINFO*) { return NewVSITTGaspArray(self, ListOf<&TTINFO::gasp>, 0); }
PyObject* ReadHdmx(PyObject* self, TTINFO*) { return NewVSBByteArray(self, ListOf<&TTINFO::hdmx>, 0); }
PyObject* ReadVdmx(PyObject* self, TTINFO*) { return NewVSITTVdmxArray(self, ListOf<&TTINFO::vdmx>, 0); }

// Whole-list writes: the list views' own conversions, which check every
// element before the list changes.
template <auto M>
int WriteProgram(PyObject* self, PyObject* value) {
  // The value is checked and stored by the same ListOf callback the read uses, so reading and
  // writing an attribute reach the same list.
  return AssignVSIChars(value, self, ListOf<M>, 0);
}
int WriteGasp(PyObject* self, PyObject* value) { return AssignVSITTGasps(value, self, ListOf<&TTINFO::gasp>, 0); }
int WriteHdmx(PyObject* self, PyObject* value) { return AssignVSBBytes(value, self, ListOf<&TTINFO::hdmx>, 0); }
int WriteVdmx(PyObject* self, PyObject* value) { return AssignVSITTVdmxs(value, self, ListOf<&TTINFO::vdmx>, 0); }

// A row for a plain number: the script name is the field name itself, so renaming a TTINFO field
// listed this way also renames the attribute scripts use.
#define KV_SCALAR(field) {#field, ReadScalar<&TTINFO::field>, WriteScalar<&TTINFO::field>}

// The one table behind reading, writing and dir(). The mac style, weight class and selection flags
// use WriteStyleScalar so that the font information follows them. The three rows with a null
// writer can't be replaced whole; scripts change their elements through the view instead.
const TTI_ATTRIBUTE kAttributes[] = {
    {"hstem_data", ReadStems<&TTINFO::hstem_data>, WriteStems<&TTINFO::hstem_data>},
    {"vstem_data", ReadStems<&TTINFO::vstem_data>, WriteStems<&TTINFO::vstem_data>},
    {"prep", ReadProgram<&TTINFO::prep>, WriteProgram<&TTINFO::prep>},
    {"fpgm", ReadProgram<&TTINFO::fpgm>, WriteProgram<&TTINFO::fpgm>},
    {"cvt", ReadProgram<&TTINFO::cvt>, WriteProgram<&TTINFO::cvt>},
    KV_SCALAR(zoneppm),
    KV_SCALAR(codeppm),
    KV_SCALAR(dropoutppm),
    KV_SCALAR(max_zones),
    KV_SCALAR(max_twilight_points),
    KV_SCALAR(max_storage),
    KV_SCALAR(max_function_defs),
    KV_SCALAR(max_instruction_defs),
    KV_SCALAR(max_stack_elements),
    KV_SCALAR(head_flags),
    KV_SCALAR(head_units_per_em),
    {"head_mac_style", ReadScalar<&TTINFO::head_mac_style>, WriteStyleScalar<&TTINFO::head_mac_style>},
    KV_SCALAR(hhea_line_gap),
    KV_SCALAR(hhea_ascender),
    KV_SCALAR(hhea_descender),
    KV_SCALAR(head_lowest_rec_ppem),
    KV_SCALAR(head_font_direction_hint),
    {"head_creation", ReadRun<kRunCreation, 2, VA_INT32>, nullptr},
    {"os2_us_weight_class", ReadScalar<&TTINFO::os2_us_weight_class>, WriteStyleScalar<&TTINFO::os2_us_weight_class>},
    KV_SCALAR(os2_us_width_class),
    KV_SCALAR(os2_fs_type),
    KV_SCALAR(os2_y_subscript_x_size),
    KV_SCALAR(os2_y_subscript_y_size),
    KV_SCALAR(os2_y_subscript_x_offset),
    KV_SCALAR(os2_y_subscript_y_offset),
    KV_SCALAR(os2_y_superscript_x_size),
    KV_SCALAR(os2_y_superscript_y_size),
    KV_SCALAR(os2_y_superscript_x_offset),
    KV_SCALAR(os2_y_superscript_y_offset),
    KV_SCALAR(os2_y_strikeout_size),
    KV_SCALAR(os2_y_strikeout_position),
    KV_SCALAR(os2_s_family_class),
    KV_SCALAR(os2_ul_code_page_range1),
    KV_SCALAR(os2_ul_code_page_range2),
    {"os2_ul_unicode_range", ReadRun<kRunUnicodeRanges, 4, VA_INT32>, nullptr},
    {"os2_panose", ReadRun<kRunPanose, 10, VA_UINT8>, nullptr},
    KV_SCALAR(os2_s_typo_ascender),
    KV_SCALAR(os2_s_typo_descender),
    KV_SCALAR(os2_s_typo_line_gap),
    {"os2_fs_selection", ReadScalar<&TTINFO::os2_fs_selection>, WriteStyleScalar<&TTINFO::os2_fs_selection>},
    KV_SCALAR(os2_x_avg_width),
    KV_SCALAR(os2_us_win_ascent),
    KV_SCALAR(os2_us_win_descent),
    {"gasp", ReadGasp, WriteGasp},
    {"hdmx", ReadHdmx, WriteHdmx},
    {"vdmx", ReadVdmx, WriteVdmx},
};

#undef KV_SCALAR

constexpr int kAttributeCount = int(std::size(kAttributes));

const TTI_ATTRIBUTE* FindAttribute(const std::string& name) {
  for (const TTI_ATTRIBUTE& a : kAttributes)
    if (name == a.name) return &a;
  return nullptr;
}

PyObject* GetAttr(PyObject* self, PyObject* name) {
  // The name is looked up before the record, so methods such as __dir__ can still be fetched when
  // the font is gone.
  const TTI_ATTRIBUTE* a = FindAttribute(AttributeName(name));
  if (!a) return ReadMethodOrFail(self, name);
  TTINFO* info = TTInfoOf(self);
  return info ? a->read(self, info) : nullptr;
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value) {
  const std::string n = AttributeName(name);
  const TTI_ATTRIBUTE* a = FindAttribute(n);
  // A name that can only be read gets the same error as an unknown one.
  if (!a || !a->write) return RaiseScriptErrorStatus(FormatText(msg::kTTInfoNoAttribute, n.c_str()).c_str());
  // The writer finds the record itself, after it has checked the value.
  return a->write(self, value);
}

PyObject* Dir(PyObject* self, PyObject*) {
  const char* names[kAttributeCount];
  for (int i = 0; i < kAttributeCount; i++) names[i] = kAttributes[i].name;
  return DirWithAttributes(self, names, kAttributeCount);
}

PyMethodDef kMethods[] = {
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kTTInfoDoc)},
    {Py_tp_dealloc, reinterpret_cast<void*>(DeallocFontPartWrapper)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {0, nullptr},
};

// Without Py_TPFLAGS_BASETYPE Python code can't subclass the type, so the exact type comparison in
// IsTTInfo is enough.
PyType_Spec kSpec = {"KV.TTInfo", sizeof(KV_TTInfo), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

// Copies only what differs between the two records, so font information that was set apart from
// the TTINFO stays when its counterpart didn't change. A null font is a no-op.
void CarryTTInfoIntoFont(FONT* font, const TTINFO& before, const TTINFO& after) {
  if (!font) return;
  FONTINFO& info = font->info;
  for (int i = 0; i < 10; i++)
    if (after.os2_panose[i] != before.os2_panose[i]) info.panose[i] = after.os2_panose[i];
  // A changed weight class of 0 is not carried over; the font keeps its former weight code.
  if (after.os2_us_weight_class != before.os2_us_weight_class && after.os2_us_weight_class > 0)
    info.weight_code = after.os2_us_weight_class;
  // Replaces the low byte and keeps the high one: a font_style of 0x1240 with selection flags
  // 0x0021 becomes 0x1221.
  if (after.os2_fs_selection != before.os2_fs_selection)
    info.font_style = uint16((info.font_style & 0xFF00) | (after.os2_fs_selection & 0xFF));
  // Runs after the selection flags, so when both changed, the mac style decides the three bits it
  // covers.
  if (after.head_mac_style != before.head_mac_style) {
    // macStyle bit 0 bold, bit 1 italic; the style flags 0x20, 0x01 and
    // 0x40 for neither.
    const bool bold = (after.head_mac_style & 1) != 0;
    const bool italic = (after.head_mac_style & 2) != 0;
    // Clears the three flags first so that none is left over: style 0x0040 with a mac style of 3
    // becomes 0x0021, and going back to 0 gives 0x0040 again.
    int32 style = info.font_style & ~(0x20 | 0x01 | 0x40);
    if (bold) style |= 0x20;
    if (italic) style |= 0x01;
    if (!bold && !italic) style |= 0x40;
    info.font_style = uint16(style);
  }
}

bool SetupTTInfoType() {
  g_type = RegisterScriptType("TTInfo", &kSpec);
  if (!g_type) return false;
  AddModuleFunction("TTInfo", Create, METH_VARARGS, msg::kTTInfoDoc);
  return true;
}

bool IsTTInfo(PyObject* object) { return object && g_type && Py_TYPE(object) == g_type; }

// The pointer is meant for immediate use: an attached object's record lives inside its FONT, so
// look it up again after anything that could close the font.
TTINFO* TTInfoOf(PyObject* object) {
  if (!IsTTInfo(object)) {
    RaiseConversionError();
    return nullptr;
  }
  KV_TTInfo* w = AsTTInfo(object);
  if (!w->base.attached) return static_cast<TTINFO*>(w->base.owned);
  FONT* font = FontOf(w->base.holder);
  return font ? &font->ttinfo : nullptr;
}

TTINFO* TTInfoOfQuiet(PyObject* object) {
  TTINFO* info = TTInfoOf(object);
  if (!info) PyErr_Clear();
  return info;
}

// Checks the font up front, so a closed one fails here and not at the first attribute access.
PyObject* NewFontTTInfo(PyObject* font) {
  if (!FontOf(font)) return nullptr;
  return Allocate(font, nullptr);
}
