/*
 * Implements the scripting object through which a script reads and drives the running editor. The
 * object stores nothing itself: attributes and methods work on the global font list, send messages
 * to the main frame through Ask, or call the optional window hooks that SetKorvaneUi installs.
 * Arguments are checked and converted to plain integers, path bytes or UTF-8 text before the
 * editor is asked to act, and failures leave a Python error set. Without a frame or hooks the
 * entries fall back on fixed answers. SetupKorvaneType has to run before NewKorvaneObject, which
 * finds the type by its registered name.
 */
#include "scripting/values/korvane.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "actions/action.h"
#include "formats/native/fileops/fontfile.h"
#include "session/fontlist.h"
#include "formats/native/qgfformat.h"
#include "model/base.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/tablet.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/uni.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/glyphobjects/point.h"
#include "scripting/glyphobjects/rect.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptbase.h"
#include "scripting/host/scriptmodule.h"
#include "scripting/values/canvas.h"
#include "scripting/values/conversions.h"
#include "ui/panelstate.h"

namespace {

// Null until SetupKorvaneType has succeeded. NewKorvaneObject does not use it but looks the type
// up by name.
PyTypeObject* g_type = nullptr;

// Carries an address inside a message. Callers pass addresses of local buffers and strings, so the
// pointer is good only while Ask is running and a receiver has to copy what it wants to keep.
template <typename T>
LParam PtrParamOf(T* p) {
  return reinterpret_cast<LParam>(p);
}

// Built on the first call and never deleted, so no destructor runs at exit. A hook in it may be
// unset, which is why callers test a hook before calling it.
KORVANE_UI& Ui() {
  static KORVANE_UI* ui = new KORVANE_UI;  // outlives every interpreter
  return *ui;
}

// Texts cut to what the fixed buffers held.
constexpr size_t kPathLength = 511;
// Limits given to TextOf count characters, so the UTF-8 result can be longer than 511 bytes.
// Limits given to PathBytes count encoded bytes.
constexpr size_t kTextLength = 511;
constexpr size_t kProgressLength = 255;
constexpr size_t kNameTableLength = 1023;
constexpr size_t kPreviewBuffer = 511;

// The getter and the setter of "namfilename" share this section and key; LoadNamFile compares
// against the same entry.
constexpr const char kProfileSection[] = "Options";
constexpr const char kNamesKey[] = "NamesFileName";
constexpr const char kNamesDefault[] = "STANDARD.NAM";

// The main frame's answer; without a frame (the extension module) the
// answer of an editor without windows.
MsgResult Ask(uint32_t id, WParam wparam, LParam lparam, MsgResult none) {
  // Callers choose `none` to match the empty answer of each query: 0 where a window or a flag is
  // asked for, -1 where an index is.
  MessageTarget* frame = g_fontList.frame;
  return frame ? frame->OnMessage(id, wparam, lparam) : none;
}

// Folds every unusable state into -1, so callers need only test for a negative index. With three
// fonts in the list, a stored current of 3 gives -1 and a stored 2 gives 2.
int32_t CurrentIndex() {
  const int32_t n = g_fontList.Count();
  return n > 0 && g_fontList.current >= 0 && g_fontList.current < n ? g_fontList.current : -1;
}

// Asked afresh on each use, since the active window can change between two script calls. Without
// the document hook only the window handle is filled in and the other fields keep their defaults.
KV_DOCUMENT ActiveDocument() {
  const intptr_t window = Ask(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0, 0);
  if (!window) return {};
  if (Ui().document) return Ui().document(window);
  KV_DOCUMENT doc;
  doc.window = window;
  return doc;
}

// Says nothing about doc.map, doc.glyph or doc.view; code that follows those pointers tests them
// separately.
bool IsGlyphWindow(const KV_DOCUMENT& doc) { return doc.window && doc.kind == WINDOWKIND_GLYPH; }

// ---- Argument conversions ----

// The interpreter's integer conversion: an int as it is (32 bits), a float
// truncated; anything else fails with TypeError. False with the error set.
bool ToInteger(PyObject* value, int32_t* out) {
  if (IsScriptFloat(value)) {
    *out = TruncateToInt(PyFloat_AS_DOUBLE(value));
    return true;
  }
  // bool is a subclass of int in Python, so True and False pass here as 1 and 0.
  if (PyLong_Check(value)) {
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
    // An int beyond 64 bits sets `overflow` without raising, and one such as 2147483648 fits long
    // long but not 32 bits. Both cases raise the same OverflowError here.
    if (overflow || v < INT32_MIN || v > INT32_MAX) {
      PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
      return false;
    }
    // -1 is a valid value as well as the error return, so only a pending exception tells them
    // apart.
    if (v == -1 && PyErr_Occurred()) return false;
    *out = int32_t(v);
    return true;
  }
  PyErr_SetString(PyExc_TypeError, msg::kIntegerRequired);
  return false;
}

// A str path as file-system bytes (the \udcXX escapes give back the bytes
// they stand for), cut to the buffer.
bool PathBytes(PyObject* value, size_t limit, std::string* out) {
  // Fails with the encoding error left set when a character has no file-system form; callers then
  // return at once without setting another error.
  PyRef bytes(PyUnicode_EncodeFSDefault(value));
  if (!bytes) return false;
  out->assign(PyBytes_AS_STRING(bytes.get()), size_t(PyBytes_GET_SIZE(bytes.get())));
  if (out->size() > limit) out->resize(limit);
  return true;
}

// The reverse of PathBytes: bytes that do not decode become escapes, so a path read from an
// attribute can be handed back to a method and name the same file.
PyObject* PathString(const std::string& bytes) {
  return PyUnicode_DecodeFSDefaultAndSize(bytes.data(), Py_ssize_t(bytes.size()));
}

// A str as UTF-8, cut to a number of characters.
std::string TextOf(PyObject* value, size_t limit) {
  // The cut is made on characters before encoding, so a multi-byte UTF-8 sequence is never split.
  const Py_ssize_t n = PyUnicode_GET_LENGTH(value);
  PyRef cut(PyUnicode_Substring(value, 0, std::min<Py_ssize_t>(n, Py_ssize_t(limit))));
  // A failure here gives an empty text and no pending error, so callers do not have to check for
  // one.
  if (!cut) {
    PyErr_Clear();
    return {};
  }
  return ScriptStringToUtf8(cut.get());
}

// ---- Attributes ----

const char* const kAttributeNames[] = {
    "font",   "ifont",    "ifontslist", "glyph", "iglyph",         "tobject",        "iobject",
    "mainwindow", "window", "path",     "filename", "version",       "count",          "count_selected",
    "delta",  "scale",    "tablet_active", "tablet_pressure", "namfilename", "preview",
};

// Follows the Linux link to the running process's executable. In the extension module that is the
// host interpreter. An unreadable link gives an empty name.
std::string ProgramFileName() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.filename().string();
}

PyObject* VersionText() {
  const uint32_t v = uint32_t(qgf::kProgramVersion);
  return PyUnicode_FromFormat("%d.%d.%d.%d", int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF),
                              int(v & 0xFF));
}

// Read from the profile on each call, so a name stored through "namfilename" is seen at once. The
// default applies while the key is absent.
std::string NamesFileName() {
  return Profile::Instance().GetString(kProfileSection, kNamesKey, kNamesDefault);
}

// Tells absence from failure: None when there is no current font or glyph, null only when making a
// wrapper or reaching the font failed.
PyObject* CurrentGlyph() {
  const int32_t glyph = int32_t(Ask(UM_GETCURRENTGLYPH, 0, 0, -1));
  const int32_t index = CurrentIndex();
  if (index < 0) Py_RETURN_NONE;
  PyRef font(NewAttachedFont(index));
  if (!font) return nullptr;
  FONT* f = FontOf(font.get());
  if (!f) return nullptr;
  // An index inside the range can still have no glyph behind it, so the slot itself is tested as
  // well as the bounds.
  if (glyph < 0 || glyph >= f->GlyphCount() || !f->GetGlyph(glyph)) Py_RETURN_NONE;
  // The Glyph holds its parent Font; this reference goes.
  return NewAttachedGlyph(font.get(), font.get(), -1, glyph, nullptr);
}

PyObject* ToolObject(int sub, const char* name) {
  // A negative answer becomes a script error that names the attribute. Without a frame the answer
  // is -1, so "tobject" and "iobject" raise where most attributes give a default.
  const MsgResult v = Ask(UM_QUERY, WParam(sub), 0, -1);
  if (v < 0) return RaiseScriptErrorFormat(msg::kKorvaneNoToolObject, name);
  return PyLong_FromLongLong(v);
}

// Serves both "delta" and "scale". No document gives None, a document that is not a glyph window
// gives a zero point, and a glyph window gives its real mapping. The origin comes back as an
// integer point, the scale as the default kind.
PyObject* ViewMapping(bool origin) {
  const KV_DOCUMENT doc = ActiveDocument();
  if (!doc.window) Py_RETURN_NONE;
  const SCREENMAP* map = IsGlyphWindow(doc) ? doc.map : nullptr;
  if (origin) return map ? NewPointOfKind(POINT_INT, map->originX, map->originY) : NewPointOfKind(POINT_INT, 0, 0);
  return map ? NewPoint(map->scaleX, map->scaleY) : NewPoint(0, 0);
}

PyObject* PreviewText() {
  // The receiver of the query writes straight into this buffer. It starts zeroed, so an unanswered
  // query reads as an empty text, and the last byte is cleared again afterwards so that strlen
  // stops inside the array.
  char buffer[kPreviewBuffer + 1] = {};
  Ask(UM_QUERY, QUERY_PREVIEWTEXT, PtrParamOf(buffer), 0);
  buffer[kPreviewBuffer] = 0;
  // Latin-1 gives every byte a character, so no content can make the decoding fail. The setter of
  // "preview" encodes the same way.
  return PyUnicode_DecodeLatin1(buffer, Py_ssize_t(std::strlen(buffer)), nullptr);
}

// Names are compared one by one, and what matches none of them goes on to the method lookup. A new
// attribute needs a branch here and an entry in kAttributeNames, or dir() will not list it.
// "capture" has no branch because it can only be set.
PyObject* GetAttr(PyObject* self, PyObject* nameObject) {
  const std::string name = AttributeName(nameObject);
  if (name == "font") {
    const int32_t index = CurrentIndex();
    if (index < 0) Py_RETURN_NONE;
    return NewAttachedFont(index);
  }
  if (name == "ifont") return PyLong_FromLong(CurrentIndex());
  if (name == "ifontslist") return PyLong_FromLongLong(Ask(UM_QUERY, QUERY_FONTSPANELFONT, 0, -1));
  if (name == "glyph") return CurrentGlyph();
  if (name == "iglyph") return PyLong_FromLongLong(Ask(UM_GETCURRENTGLYPH, 0, 0, -1));
  if (name == "tobject") return ToolObject(QUERY_TOOLOBJECTKIND, "tobject");
  if (name == "iobject") return ToolObject(QUERY_TOOLOBJECTINDEX, "iobject");
  if (name == "mainwindow") return PyLong_FromLongLong(Ui().mainWindowId ? Ui().mainWindowId() : 0);
  if (name == "window") {
    const KV_DOCUMENT doc = ActiveDocument();
    if (!doc.window) Py_RETURN_NONE;
    return PyLong_FromLongLong(doc.nativeId);
  }
  if (name == "path") return PathString(ProgramFolder());
  if (name == "filename") return PathString(ProgramFileName());
  if (name == "version") return VersionText();
  if (name == "count") return PyLong_FromLong(g_fontList.Count());
  if (name == "count_selected") return PyLong_FromLongLong(Ask(UM_QUERY, QUERY_ACTIVESELECTION, 0, 0));
  if (name == "delta") return ViewMapping(true);
  if (name == "scale") return ViewMapping(false);
  if (name == "tablet_active") return PyLong_FromLong(TabletState().InUse() ? 1 : 0);
  if (name == "tablet_pressure") return PyLong_FromLong(TabletState().pressure);
  if (name == "namfilename") return PathString(NamesFileName());
  if (name == "preview") return PreviewText();
  return ReadMethodOrFail(self, nameObject);
}

// An integer attribute value: exactly an int; a float fails with the
// conversion error. False with the error set.
bool IntegerValue(PyObject* value, int32_t* out) {
  // ToInteger would accept a float and truncate it, so this test is what makes attributes stricter
  // than method arguments: 3.0 is refused here but accepted by NumberArg.
  if (!IsScriptInt(value)) {
    RaiseConversionError();
    return false;
  }
  return ToInteger(value, out);
}

int SetMapping(PyObject* value, bool origin) {
  const KV_DOCUMENT doc = ActiveDocument();
  // Outside a glyph window the assignment is ignored before the value is looked at, so a wrong
  // type raises only while a glyph window is active.
  if (!IsGlyphWindow(doc) || !doc.map) return 0;
  if (!IsPoint(value))
    return RaiseScriptErrorStatus(origin ? msg::kKorvaneDeltaPoint : msg::kKorvaneScalePoint);
  void* pair = PointPair(reinterpret_cast<KV_Point*>(value));
  if (!pair) return -1;
  const int32_t kind = PointKind(value);
  // doc is a local copy but its map is a pointer, so these writes change the mapping the window
  // itself uses. The origin is read from the point as integers, the scale as floating values.
  if (origin) {
    doc.map->originX = PointIntX(kind, pair);
    doc.map->originY = PointIntY(kind, pair);
  } else {
    doc.map->scaleX = PairGet(kind, pair, 0);
    doc.map->scaleY = PairGet(kind, pair, 1);
  }
  return 0;
}

// Accepts an int, a glyph name or a Uni. A name or code that is not found, or a missing current
// font, leaves the index negative, and the message is sent with it all the same.
int SetGlyphIndex(PyObject* value) {
  int32_t index = -1;
  // Floats are let into this branch so that they fail with the conversion error of IntegerValue
  // rather than with the message about accepted types.
  if (IsScriptInt(value) || IsScriptFloat(value)) {
    if (!IntegerValue(value, &index)) return -1;
  } else if (IsScriptString(value) || IsUni(value)) {
    std::string name;
    const bool named = IsScriptString(value);
    if (named && !ScriptStringToAnsi(value, &name)) name.clear();  // no glyph has such a name
    if (FONT* font = CurrentIndex() >= 0 ? g_fontList.GetFont(CurrentIndex()) : nullptr) {
      int32 found = -1;
      if (!named)
        found = font->GlyphByUnicode(UniValue(value));
      else if (!name.empty())
        font->FindGlyph(name.c_str(), &found, true);
      index = found;
    }
  } else {
    return RaiseScriptErrorStatus(msg::kKorvaneIglyphType);
  }
  Ask(UM_SETGLYPH, WParam(intptr_t(index)), 0, 0);
  return 0;
}

int SetAttr(PyObject*, PyObject* nameObject, PyObject* value) {
  // Nothing is deleted, and a name the object does not have takes nothing.
  if (!value) return 0;
  const std::string name = AttributeName(nameObject);
  if (name == "ifont") {
    int32_t index = 0;
    if (!IntegerValue(value, &index)) return -1;
    Ask(UM_SETFONT, WParam(intptr_t(index)), 0, 0);
    return 0;
  }
  if (name == "delta") return SetMapping(value, true);
  if (name == "namfilename") {
    if (!IsScriptString(value)) return RaiseConversionErrorStatus();
    std::string file;
    if (!PathBytes(value, kNameTableLength, &file)) return -1;
    // The name is checked after the cut and before it is stored, so a file that cannot be found
    // leaves the setting as it was. Storing the name does not load the table.
    if (FindMappingFile(file.c_str()).empty()) return RaiseScriptErrorStatus(msg::kKorvaneNoNamFile);
    Profile::Instance().WriteString(kProfileSection, kNamesKey, file);
    return 0;
  }
  if (name == "preview") {
    if (!IsScriptString(value)) return RaiseConversionErrorStatus();
    // A character above U+00FF has no Latin-1 form. The codec's own error is replaced by the
    // conversion error that a value of the wrong type gives.
    PyRef latin(PyUnicode_AsLatin1String(value));
    if (!latin) {
      PyErr_Clear();
      return RaiseConversionErrorStatus();
    }
    std::string text(PyBytes_AS_STRING(latin.get()), size_t(PyBytes_GET_SIZE(latin.get())));
    // Each Latin-1 character is one byte, so this cut cannot split a character.
    if (text.size() > kTextLength) text.resize(kTextLength);
    Ask(UM_PANELSTATE, PANELSTATE_PREVIEW_TEXT, PtrParamOf(text.c_str()), 0);
    return 0;
  }
  if (name == "scale") return SetMapping(value, false);
  // Accepted and ignored, so a script that assigns the program folder goes on without an error.
  if (name == "path") return 0;
  if (name == "capture") {
    const KV_DOCUMENT doc = ActiveDocument();
    if (!doc.window) return RaiseScriptErrorStatus(msg::kKorvaneCaptureNoWindow);
    if (!IsGlyphWindow(doc)) return RaiseScriptErrorStatus(msg::kKorvaneNotGlyphWindow);
    // The window is tested first, so even a useless value raises without a glyph window. After
    // that a value that is not a number is ignored, while a float fails in IntegerValue.
    if (!IsScriptNumber(value)) return 0;
    int32_t on = 0;
    if (!IntegerValue(value, &on)) return -1;
    if (Ui().capture) Ui().capture(doc.window, on != 0);
    return 0;
  }
  if (name == "iglyph") return SetGlyphIndex(value);
  return 0;
}

// ---- Length, subscript, repr ----

Py_ssize_t Length(PyObject*) { return g_fontList.Count(); }

PyObject* Subscript(PyObject*, PyObject* key) {
  if (!IsScriptNumber(key)) return RaiseScriptError(msg::kKorvaneSubscript);
  if (!IsScriptInt(key)) return RaiseConversionError();
  int32_t i = -1;
  // An int too large for 32 bits is turned into -1 and so ends in the same IndexError as any index
  // outside the list. Negative indices do not count from the end.
  if (!ScriptIntToInt32(key, &i)) i = -1;
  if (i < 0 || i >= g_fontList.Count() || !g_fontList.GetFont(i)) {
    PyErr_SetString(PyExc_IndexError, msg::kKorvaneNoSuchFont);
    return nullptr;
  }
  return NewAttachedFont(i);
}

PyObject* Repr(PyObject*) {
  return PyUnicode_FromString(FormatText(msg::kKorvaneRepr, int(g_fontList.Count())).c_str());
}

PyObject* Dir(PyObject* self, PyObject*) {
  return ScriptDir(self, kAttributeNames, int(sizeof kAttributeNames / sizeof kAttributeNames[0]));
}

// ---- Fonts, files and font windows ----

// A number argument as an integer, after its own number check.
bool NumberArg(PyObject* value, const char* message, int32_t* out) {
  // The type test comes first so that the script sees the method's own message. After it a float
  // is truncated, and an int outside 32 bits still raises OverflowError.
  if (!IsScriptNumber(value)) {
    RaiseScriptError(message);
    return false;
  }
  return ToInteger(value, out);
}

PyObject* Close(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneCloseCount);
  int32_t index = 0;
  if (!NumberArg(Arg(args, 0), msg::kKorvaneCloseType, &index)) return nullptr;
  // The index goes to the frame as given. Without a frame nothing happens, and the script gets
  // None either way.
  Ask(UM_FONTCLOSED, WParam(intptr_t(index)), 1, 0);
  Py_RETURN_NONE;
}

PyObject* Open(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kKorvaneOpenCount);
  int32_t flag = 0;
  // A second argument that is not a number is ignored rather than refused. Only its lowest bit is
  // passed on below: 3 acts as 1, and 2 as 0.
  if (n == 2 && IsScriptNumber(Arg(args, 1)) && !ToInteger(Arg(args, 1), &flag)) return nullptr;
  if (!IsScriptString(Arg(args, 0))) return RaiseScriptError(msg::kKorvaneOpenType);
  std::string path;
  if (!PathBytes(Arg(args, 0), kPathLength, &path)) return nullptr;
  Ask(UM_OPENFILE, WParam(flag & 1), PtrParamOf(path.c_str()), 0);
  Py_RETURN_NONE;
}

// Takes (name), (index, name) or (name, index); with two arguments the type of the first decides
// which order is meant. When no index is given the current font is used, which is -1 if there is
// none.
PyObject* Save(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  int32_t index = CurrentIndex();
  PyObject* name = nullptr;
  if (n == 1) {
    name = Arg(args, 0);
    if (!IsScriptString(name)) return RaiseScriptError(msg::kKorvaneSaveType1);
  } else if (n == 2) {
    PyObject* a = Arg(args, 0);
    PyObject* b = Arg(args, 1);
    if (IsScriptNumber(a)) {
      if (!IsScriptString(b)) return RaiseScriptError(msg::kKorvaneSaveIndexName);
      if (!ToInteger(a, &index)) return nullptr;
      name = b;
    } else {
      if (!IsScriptString(a)) return RaiseScriptError(msg::kKorvaneSaveArg1);
      if (!IsScriptNumber(b)) return RaiseScriptError(msg::kKorvaneSaveNameIndex);
      if (!ToInteger(b, &index)) return nullptr;
      name = a;
    }
  } else {
    return RaiseScriptError(msg::kKorvaneSaveCount);
  }
  std::string path;
  if (!PathBytes(name, kPathLength, &path)) return nullptr;
  // The writer's code: 0 written, -1 no such font, else why it failed.
  return PyLong_FromLong(g_fontList.GenerateFont(index, path.c_str(), 0, -1));
}

PyObject* Add(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneAddCount);
  PyObject* object = Arg(args, 0);
  if (!IsFont(object)) return RaiseScriptError(msg::kKorvaneAddType);
  auto* wrapper = reinterpret_cast<KV_Font*>(object);
  // Only a wrapper that still owns its font can give it away; one that refers to a font in the
  // list is refused, so the same font is not listed twice.
  if (wrapper->base.attached || !wrapper->base.owned) return RaiseScriptError(msg::kKorvaneAddAttached);
  FONT* font = static_cast<FONT*>(wrapper->base.owned);
  font->MapEncoding();
  // With no frame to take the font, the wrapper simply stays its owner.
  if (!g_fontList.frame) Py_RETURN_NONE;
  // The frame's list takes the font; from then on the wrapper finds it
  // there by its serial and no longer deletes it.
  const uint32 serial = font->serial;
  Ask(UM_COMMAND, CMD_ADDFONT, PtrParamOf(font), 0);
  // A negative index means the list did not take the font, and the wrapper then keeps ownership.
  // The serial was read before the message because the FONT may no longer be this method's to
  // touch after it.
  const int32 index = g_fontList.FindSerial(serial);
  if (index >= 0 && !HandFontOver(object, index)) {
    // Cannot happen with the list's own font at that place; the wrapper
    // must not free what the list holds in any case.
    wrapper->base.owned = nullptr;
    wrapper->base.freeOwned = nullptr;
    wrapper->base.attached = 1;
  }
  Py_RETURN_NONE;
}

PyObject* UpdateFont(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  int32_t index = CurrentIndex();
  if (n == 1) {
    if (!NumberArg(Arg(args, 0), msg::kKorvaneUpdateFontType, &index)) return nullptr;
  } else if (n != 0) {
    return RaiseScriptError(msg::kKorvaneUpdateFontCount);
  }
  // Goes out for any index. The encoding panel's message below needs the FONT itself, so the index
  // is checked against the list first, and it is sent only when the font's encodingNumber is 0.
  Ask(UM_GLYPHSETCHANGED, WParam(intptr_t(index)), GLYPHSET_CELLMAP, 0);
  if (index >= 0 && index < g_fontList.Count()) {
    FONT* font = g_fontList.GetFont(index);
    if (font && font->encodingNumber == 0) Ask(UM_PANELSTATE, PANELSTATE_ENCODING_LIST, index, 0);
  }
  Py_RETURN_NONE;
}

PyObject* SetFontWindow(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 2 && n != 3) return RaiseScriptError(msg::kKorvaneSetWindowCount);
  int32_t state = 0;
  if (n == 3 && !NumberArg(Arg(args, 2), msg::kKorvaneSetWindowState, &state)) return nullptr;
  int32_t index = 0;
  if (!NumberArg(Arg(args, 0), msg::kKorvaneSetWindowIndex, &index)) return nullptr;
  // Any negative index stands for the current font. If there is none, or the font has no window,
  // the method returns None without placing anything.
  if (index < 0) index = CurrentIndex();
  PyObject* rect = Arg(args, 1);
  if (!IsRect(rect)) return RaiseScriptError(msg::kKorvaneSetWindowRect);
  const intptr_t window = index < 0 ? 0 : Ask(UM_QUERY, QUERY_FONTWINDOW, index, 0);
  if (!window) Py_RETURN_NONE;
  auto* r = reinterpret_cast<KV_Rect*>(rect);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // The rectangle's ll point supplies left and top, its ur point right and bottom; they are handed
  // on without being put in order.
  if (!PointGetInt(r->ll, &left, &top) || !PointGetInt(r->ur, &right, &bottom)) return nullptr;
  if (Ui().placeFontWindow) Ui().placeFontWindow(window, left, top, right, bottom, state);
  Py_RETURN_NONE;
}

// Reads or writes with the interactive flag cleared: no questions, no
// progress window, and no collection members chosen (a collection's reader
// would put them into the list).
class QuietList {
 public:
  // Both members start empty, so each swap empties the global and keeps its old value here. The
  // old flag is saved rather than assumed to be set, so an inner QuietList restores 0 and leaves
  // an outer one in force.
  QuietList() : was_(g_fontList.interactive) {
    g_fontList.interactive = 0;
    chooser_.swap(fileops::Hooks().chooseMembers);
    members_.swap(g_fontList.collectionMembers);
  }
  // Runs on every way out of the scope, early returns included. Members collected meanwhile are
  // swapped into this object and discarded with it.
  ~QuietList() {
    g_fontList.interactive = was_;
    chooser_.swap(fileops::Hooks().chooseMembers);
    members_.swap(g_fontList.collectionMembers);
  }
  // A copy would run the destructor's swaps a second time and undo the restoring.
  QuietList(const QuietList&) = delete;
  QuietList& operator=(const QuietList&) = delete;

 private:
  int32 was_;
  decltype(fileops::HOOKS::chooseMembers) chooser_;
  std::vector<int32> members_;
};

PyObject* OpenFont(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneOpenFontCount);
  if (!IsScriptString(Arg(args, 0))) return RaiseScriptError(msg::kKorvaneOpenFontType);
  std::string path;
  if (!PathBytes(Arg(args, 0), kPathLength, &path)) return nullptr;
  int code = 0;
  std::unique_ptr<FONT> font;
  // Both values are taken before reading, because the reader may append fonts to the list and move
  // the current index.
  const int32 before = g_fontList.Count();
  const int32 current = g_fontList.current;
  {
    QuietList quiet;
    font = g_fontList.ReadFontFile(path.c_str(), &code);
  }
  // A collection's reader puts its members into the list itself; this
  // method leaves the list as it was.
  while (g_fontList.Count() > before) g_fontList.RemoveFont(g_fontList.Count() - 1);
  // Only fonts appended behind the old end were removed, so the old index still means the same
  // font.
  g_fontList.current = current;
  // A file that could not be read raises with the cause; a collection,
  // whose members this method does not pick, gives None.
  if (code != 0 && code != kOpenHandled) {
    const std::string text =
        "Cannot open the font file " + path + ": " +
        FontFileProblem(path, false, code, g_fontList.lastMessage);
    // The text contains the path's raw bytes, so it is decoded the file-system way, which copes
    // with bytes that are not UTF-8. If decoding fails, its own error is the one raised.
    PyRef message(PyUnicode_DecodeFSDefault(text.c_str()));
    if (message) PyErr_SetObject(PyExc_OSError, message.get());
    return nullptr;
  }
  if (code != 0 || !font) Py_RETURN_NONE;
  // The wrapper becomes the owner of the font, which is the state that Add requires.
  return NewOrphanFont(std::move(font));
}

// Checks the number a script gives before any writing starts. Save does not come through here: it
// hands GenerateFont -1 as the format.
bool GeneratedFormat(int32_t format) {
  switch (format) {
    case kFileNative:
    case kFilePFB:
    case kFilePFA:
    case kFileTrueType:
    case kFileOpenType:
    case kFilePFBAllMasters:
    case kFilePFAAllMasters:
      return true;
    default:
      return false;
  }
}

PyObject* GenerateFont(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 2 && n != 3) return RaiseScriptError(msg::kKorvaneGenerateCount);
  PyObject* fontObject = nullptr;
  int32_t index = CurrentIndex();
  if (n == 3) {
    PyObject* a = Arg(args, 0);
    if (IsFont(a)) {
      fontObject = a;
    } else {
      if (!IsScriptNumber(a)) return RaiseScriptError(msg::kKorvaneGenerateArg1);
      if (!ToInteger(a, &index)) return nullptr;
    }
  }
  int32_t format = 0;
  // Format and path are counted from the end, so both forms share this code: with two arguments
  // they are 0 and 1, with three they are 1 and 2.
  if (!NumberArg(Arg(args, n - 2), msg::kKorvaneGenerateFormatType, &format)) return nullptr;
  PyObject* name = Arg(args, n - 1);
  if (!IsScriptString(name)) return RaiseScriptError(msg::kKorvaneGeneratePath);
  std::string path;
  if (!PathBytes(name, kPathLength, &path)) return nullptr;
  if (!GeneratedFormat(format)) return RaiseScriptError(msg::kKorvaneGenerateFormat);
  int result = 0;
  // A Font object may not be in the list, so it is written directly and under QuietList. An index
  // goes through GenerateFont, which finds the font in the list.
  if (fontObject) {
    FONT* font = FontOf(fontObject);
    if (!font) return nullptr;
    QuietList quiet;
    result = g_fontList.WriteFontFile(font, path.c_str(), 0, format, -1);
  } else {
    // Reached with a negative index from the script as well as with no current font. Save differs
    // here: it passes such an index on and returns the code.
    if (index < 0) return RaiseScriptError(msg::kKorvaneGenerateIndex);
    result = g_fontList.GenerateFont(index, path.c_str(), 0, format);
  }
  // A generation the feature compiler stopped raises with its reasons: the
  // code alone would not tell a script that the layout was the cause.
  if (result == kWriteFailed && !g_fontList.lastMessage.empty()) {
    std::string text = WriteFailureText(result, g_fontList.lastWriteReplaced) + "\n" +
                       g_fontList.lastMessage;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    PyErr_SetString(PyExc_RuntimeError, text.c_str());
    return nullptr;
  }
  return PyLong_FromLong(result);
}

PyObject* LoadNamFile(PyObject*, PyObject* args) {
  const std::string current = NamesFileName();
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneLoadNamCount);
  if (!IsScriptString(Arg(args, 0))) return RaiseConversionError();
  std::string file;
  if (!PathBytes(Arg(args, 0), kNameTableLength, &file)) return nullptr;
  // The name is compared with the stored setting, ignoring case, and an equal name is not loaded
  // again. The setting itself does not change.
  if (strcasecmp(file.c_str(), current.c_str()) != 0 && g_nameTable) g_nameTable->Load(file.c_str());
  Py_RETURN_NONE;
}

// ---- Progress, dialogs, commands, random numbers ----

PyObject* BeginProgress(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kKorvaneBeginProgressCount);
  int32_t count = 100;
  // The count is converted before the message is looked at, so when both arguments are wrong the
  // error is about the count.
  if (n == 2 && !ToInteger(Arg(args, 1), &count)) return nullptr;
  if (!IsScriptString(Arg(args, 0))) return RaiseScriptError(msg::kKorvaneBeginProgressType);
  const std::string message = TextOf(Arg(args, 0), kProgressLength);
  if (Ui().beginProgress) Ui().beginProgress(message, count);
  Py_RETURN_NONE;
}

PyObject* EndProgress(PyObject*, PyObject*) {
  if (Ui().endProgress) Ui().endProgress();
  Py_RETURN_NONE;
}

PyObject* TickProgress(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneTickProgressCount);
  int32_t tick = 0;
  if (!ToInteger(Arg(args, 0), &tick)) return nullptr;
  return PyLong_FromLong(Ui().tickProgress ? Ui().tickProgress(tick) : 1);
}

// Tests the string arguments of a dialog from `first` on, at most `tested`
// of them, each against the format filled in with its position counted from
// 0; fills texts (UTF-8). False with the error set.
bool DialogTexts(PyObject* args, Py_ssize_t first, Py_ssize_t tested, const char* format,
                 std::string* texts, Py_ssize_t wanted) {
  // `tested` may be larger than `wanted`: Message checks five arguments but keeps four, so a fifth
  // must be a string yet is dropped, and a sixth is not looked at. Texts with no argument keep the
  // defaults the caller put there.
  const Py_ssize_t n = ArgCount(args);
  for (Py_ssize_t i = first; i < n && i < first + tested; i++) {
    PyObject* a = Arg(args, i);
    if (!IsScriptString(a)) {
      RaiseScriptError(FormatText(format, int(i - first)).c_str());
      return false;
    }
    if (i - first < wanted) texts[i - first] = TextOf(a, kTextLength);
  }
  return true;
}

PyObject* Message(PyObject*, PyObject* args) {
  if (ArgCount(args) < 1) return RaiseScriptError(msg::kKorvaneMessageCount);
  std::string texts[4] = {"", "", "OK", "Cancel"};
  if (!DialogTexts(args, 0, 5, msg::kKorvaneMessageType, texts, 4)) return nullptr;
  // Without windows the dialog counts as closed.
  const int answer = Ui().message ? Ui().message(texts[0], texts[1], texts[2], texts[3]) : 2;
  return PyLong_FromLong(answer);
}

PyObject* GetFileName(PyObject*, PyObject* args) {
  if (ArgCount(args) < 1) return RaiseScriptError(msg::kKorvaneFileNameCount);
  int32_t openSave = 0;
  if (!ToInteger(Arg(args, 0), &openSave)) return nullptr;
  std::string texts[3];
  // Positions in the error text start after the mode argument, so a wrong third argument is
  // reported as number 1.
  if (!DialogTexts(args, 1, 4, msg::kKorvaneFileNameType, texts, 3)) return nullptr;
  // The initial file name is a path: its bytes, not its text.
  if (ArgCount(args) > 2 && !PathBytes(Arg(args, 2), kPathLength, &texts[1])) return nullptr;
  const std::string chosen = Ui().fileName ? Ui().fileName(openSave, texts[0], texts[1], texts[2]) : std::string();
  return PathString(chosen);
}

// All arguments are optional; without them the default title and prompt are shown. Without the
// window hook the answer is an empty string.
PyObject* GetPathName(PyObject*, PyObject* args) {
  std::string texts[2] = {msg::kKorvanePathNameTitle, msg::kKorvanePathNamePrompt};
  if (!DialogTexts(args, 0, 3, msg::kKorvanePathNameType, texts, 2)) return nullptr;
  const std::string chosen = Ui().pathName ? Ui().pathName(texts[0], texts[1]) : std::string();
  return PathString(chosen);
}

PyObject* CallCommand(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneCallCommandCount);
  int32_t code = 0;
  if (!ToInteger(Arg(args, 0), &code)) return nullptr;
  // The script's number is first translated by CommandIdOfValue, so the hook receives an editor
  // command id and not the value the script wrote.
  if (Ui().callCommand) Ui().callCommand(CommandIdOfValue(code));
  Py_RETURN_NONE;
}

// One argument sets the upper bound, two set both. Any other number of arguments keeps 0 and 1000.
PyObject* Random(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  int32_t low = 0, high = 1000;
  if (n == 1) {
    if (!ToInteger(Arg(args, 0), &high)) return nullptr;
  } else if (n == 2) {
    if (!ToInteger(Arg(args, 0), &low) || !ToInteger(Arg(args, 1), &high)) return nullptr;
  }
  const double r = double(Random15());
  // The draw is scaled to the range and truncated. With 10 and 20, a draw of 0 gives 10, 16384
  // gives 15.0002 and so 15, and only 32767 gives 20 itself. The subtraction is done in double
  // because the difference of two 32-bit bounds can exceed 32 bits.
  return PyLong_FromLong(TruncateToInt(r / 32767.0 * (double(high) - double(low)) + double(low)));
}

// ---- Glyphs, the glyph window and the selection ----

FONT* CurrentFontOrNull() { return CurrentIndex() >= 0 ? g_fontList.GetFont(CurrentIndex()) : nullptr; }

int32_t CurrentGlyphIndex() { return int32_t(Ask(UM_GETCURRENTGLYPH, 0, 0, -1)); }

// The glyph index of the () and (glyphindex) forms: the current glyph or
// the number given. False with the error set.
bool GlyphIndexArg(PyObject* args, const char* typeMessage, const char* countMessage, int32_t* out) {
  // Success does not promise a valid glyph: the current glyph is -1 when there is none, and a
  // number from the script is not checked against the font. Callers that index the font do that
  // themselves.
  const Py_ssize_t n = ArgCount(args);
  if (n == 0) {
    *out = CurrentGlyphIndex();
    return true;
  }
  if (n == 1) return NumberArg(Arg(args, 0), typeMessage, out);
  RaiseScriptError(countMessage);
  return false;
}

PyObject* SetUndo(PyObject*, PyObject* args) {
  int32_t index = -1;
  // Kept in a local string because GlyphIndexArg receives only a pointer to its characters.
  const std::string type = FormatText(msg::kKorvaneNumberArg1, "SetUndo");
  if (!GlyphIndexArg(args, type.c_str(), msg::kKorvaneSetUndoCount, &index)) return nullptr;
  Ask(UM_GLYPHCHANGING, WParam(intptr_t(index)), UNDOKIND_CHART, 0);
  Py_RETURN_NONE;
}

PyObject* UpdateGlyph(PyObject*, PyObject* args) {
  int32_t index = -1;
  if (!GlyphIndexArg(args, msg::kKorvaneUpdateGlyphType, msg::kKorvaneUpdateGlyphCount, &index)) return nullptr;
  FONT* font = CurrentFontOrNull();
  // The hint and mask checks run only for a glyph that exists in the current font. The message
  // below is sent in any case, with a null font if there is none.
  if (font && index >= 0 && index < font->GlyphCount())
    if (GLYPH* glyph = font->GetGlyph(index)) {
      glyph->CheckHintsValid();
      glyph->CheckMaskCompatible();
    }
  Ask(UM_FONTCHANGED, WParam(intptr_t(index)), PtrParamOf(font), 0);
  Py_RETURN_NONE;
}

PyObject* EditGlyph(PyObject*, PyObject* args) {
  int32_t index = -1;
  if (!GlyphIndexArg(args, msg::kKorvaneEditGlyphType, msg::kKorvaneEditGlyphCount, &index)) return nullptr;
  Ask(UM_OPENGLYPH, WParam(intptr_t(index)), LParam(CurrentIndex()), 0);
  Py_RETURN_NONE;
}

PyObject* TransformGlyph(PyObject*, PyObject* args) {
  if (ArgCount(args) != 3) return RaiseScriptError(msg::kKorvaneTransformCount);
  // Checked from the last argument to the first.
  if (!IsScriptString(Arg(args, 2))) return RaiseScriptError(msg::kKorvaneTransformText);
  if (!IsScriptNumber(Arg(args, 1))) return RaiseScriptError(msg::kKorvaneTransformCode);
  if (!IsGlyph(Arg(args, 0))) return RaiseScriptError(msg::kKorvaneTransformGlyph);
  int32_t type = 0;
  if (!ToInteger(Arg(args, 1), &type)) return nullptr;
  GLYPH* glyph = GlyphOfQuiet(Arg(args, 0));
  // A wrapper whose glyph can no longer be reached gives None, not an error; an action code that
  // CreateAction does not know ends the same way.
  if (!glyph) Py_RETURN_NONE;
  const std::string text = TextOf(Arg(args, 2), kTextLength);
  // The glyph's own font, for the actions that read its units per em or
  // its glyph list; none for a glyph of no font.
  PyObject* fontWrapper = GlyphFontWrapper(Arg(args, 0));
  FONT* font = fontWrapper ? FontOfQuiet(fontWrapper) : nullptr;
  std::unique_ptr<ACTION_BASE> action = CreateAction(type, nullptr);
  if (!action) Py_RETURN_NONE;
  action->ParseParameters(text.c_str());
  // Works on the glyph directly. Neither the message of SetUndo nor that of UpdateGlyph is sent
  // from here, so a script that wants them calls those methods before and after.
  action->Apply(glyph, font, 0);
  Py_RETURN_NONE;
}

PyObject* Select(PyObject*, PyObject* args) {
  FONT* font = CurrentFontOrNull();
  if (!font) return RaiseScriptError(msg::kKorvaneSelectNoFont);
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kKorvaneSelectCount);
  int32_t on = 1;
  if (n == 2 && !NumberArg(Arg(args, 1), msg::kKorvaneSelectValue, &on)) return nullptr;
  PyObject* which = Arg(args, 0);
  int32_t index = -1;
  if (IsScriptNumber(which)) {
    if (!ToInteger(which, &index)) return nullptr;
  } else if (IsScriptString(which)) {
    std::string name;
    int32 found = -1;
    // Names that do not convert, are empty or match no glyph all leave -1, and the method then
    // returns None without changing the selection.
    if (ScriptStringToAnsi(which, &name) && !name.empty()) font->FindGlyph(name.c_str(), &found, true);
    PyErr_Clear();  // a name no glyph can have
    index = found;
  } else if (IsUni(which)) {
    index = font->GlyphByUnicode(UniValue(which));
  } else {
    return RaiseScriptError(msg::kKorvaneSelectGlyph);
  }
  if (index >= 0) {
    // The index sits in the low 16 bits and bit 16 means deselect: glyph 5 is sent as 0x00005 to
    // select it and as 0x10005 to deselect it.
    const uint32_t value = (on != 0 ? 0u : 0x10000u) | (uint32_t(index) & 0xFFFFu);
    Ask(UM_PANELSTATE, PANELSTATE_SELECT_CELL, LParam(value), 0);
  }
  Py_RETURN_NONE;
}

PyObject* Unselect(PyObject*, PyObject*) {
  if (!CurrentFontOrNull()) return RaiseScriptError(msg::kKorvaneUnselectNoFont);
  // Uses the message of Select with a reserved value in place of a packed cell.
  Ask(UM_PANELSTATE, PANELSTATE_SELECT_CELL, LParam(PANELSTATE_CLEAR_SELECTION), 0);
  Py_RETURN_NONE;
}

// Without a frame no glyph counts as selected.
bool GlyphSelected(int32_t index) { return Ask(UM_QUERY, QUERY_GLYPHSELECTED, LParam(index), 0) != 0; }

PyObject* Selected(PyObject*, PyObject* args) {
  int32_t index = -1;
  if (!GlyphIndexArg(args, msg::kKorvaneSelectedType, msg::kKorvaneSelectedCount, &index)) return nullptr;
  return PyLong_FromLong(GlyphSelected(index) ? 1 : 0);
}

// The pending line of the script's output goes out after each call.
void FlushScriptOutput() {
  PyObject* out = PySys_GetObject("stdout");  // borrowed
  if (!out) return;
  // The stream belongs to the script and may be any object, even None. A failing flush is dropped
  // so that it does not end the loop in ForSelected.
  PyRef flushed(PyObject_CallMethod(out, "flush", nullptr));
  if (!flushed) PyErr_Clear();
}

PyObject* ForSelected(PyObject*, PyObject* args) {
  const int32_t fontIndex = CurrentIndex();
  // Comes before the argument checks, so with no font open even a wrong call returns None.
  if (fontIndex < 0 || !g_fontList.GetFont(fontIndex)) Py_RETURN_NONE;
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kKorvaneForSelectedCount);
  int32_t all = 0;
  if (n == 2 && !ToInteger(Arg(args, 1), &all)) return nullptr;
  PyRef fontObject(NewAttachedFont(fontIndex));
  if (!fontObject) return nullptr;
  PyObject* function = Arg(args, 0);
  if (!PyCallable_Check(function)) return RaiseScriptError(msg::kKorvaneForSelectedFunction);
  const int32_t current = CurrentGlyphIndex();
  long goOn = 1;
  for (int32_t i = 0; goOn == 1; i++) {
    // The function may add or remove glyphs: the count is read each time.
    FONT* font = FontOfQuiet(fontObject.get());
    if (!font || i >= font->GlyphCount()) break;
    if (!font->GetGlyph(i)) continue;
    // The current glyph is visited even when it is not selected, and a true second argument visits
    // every existing glyph.
    if (!all && i != current && !GlyphSelected(i)) continue;
    PyRef glyph(NewAttachedGlyph(fontObject.get(), fontObject.get(), -1, i, nullptr));
    if (!glyph) return nullptr;
    PyRef index(PyLong_FromLong(i));
    PyRef result(PyObject_CallFunctionObjArgs(function, fontObject.get(), glyph.get(), index.get(), nullptr));
    if (!result) {
      // An exception is reported and the loop goes on with the next glyph, because goOn stays 1.
      ReportScriptError();
    } else if (PyLong_CheckExact(result.get())) {
      // Only an exact int steers the loop: 1 continues and any other int stops it. None, True and
      // False are not exact ints, so a function that returns nothing visits all the glyphs, and
      // one that returns False does not stop the loop.
      int overflow = 0;
      goOn = PyLong_AsLongAndOverflow(result.get(), &overflow);
      if (overflow) goOn = 0;
      PyErr_Clear();
    }
    FlushScriptOutput();
  }
  Py_RETURN_NONE;
}

// The active glyph window for a method that needs one; null with the
// error set.
bool GlyphWindowArg(const char* noWindow, const char* notGlyph, KV_DOCUMENT* out) {
  *out = ActiveDocument();
  // The document is handed out even on failure. Success promises a glyph window, but not that its
  // map, glyph or view is set.
  if (!out->window) {
    RaiseScriptError(noWindow);
    return false;
  }
  if (!IsGlyphWindow(*out)) {
    RaiseScriptError(notGlyph);
    return false;
  }
  return true;
}

// A Point argument as a packed 16-bit point.
bool PackedPointArg(PyObject* point, uint32* out) {
  int32_t x = 0, y = 0;
  if (!PointGetInt(point, &x, &y)) return false;
  *out = PackPoint(x, y);
  return true;
}

PyObject* ConvertPoint(PyObject* args, bool toScreen) {
  if (ArgCount(args) != 1)
    return RaiseScriptError(toScreen ? msg::kKorvaneToScreenCount : msg::kKorvaneToGlyphCount);
  if (!IsPoint(Arg(args, 0)))
    return RaiseScriptError(toScreen ? msg::kKorvaneToScreenPoint : msg::kKorvaneToGlyphPoint);
  KV_DOCUMENT doc;
  if (!GlyphWindowArg(toScreen ? msg::kKorvaneToScreenNoWindow : msg::kKorvaneToGlyphNoWindow,
                      toScreen ? msg::kKorvaneToScreenNotGlyph : msg::kKorvaneToGlyphNotGlyph, &doc))
    return nullptr;
  uint32 p = 0;
  if (!PackedPointArg(Arg(args, 0), &p)) return nullptr;
  // Without a mapping the point comes back with its coordinates unconverted, in the same integer
  // kind of point as a converted one.
  if (doc.map) p = toScreen ? doc.map->ToScreenPacked(p) : doc.map->ToGlyphPacked(p);
  return NewPointOfKind(POINT_SHORT, PackedX(p), PackedY(p));
}

PyObject* GlyphToScreen(PyObject*, PyObject* args) { return ConvertPoint(args, true); }
PyObject* ScreenToGlyph(PyObject*, PyObject* args) { return ConvertPoint(args, false); }

PyObject* HitContour(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneHitCount);
  if (!IsPoint(Arg(args, 0))) return RaiseScriptError(msg::kKorvaneHitPoint);
  KV_DOCUMENT doc;
  if (!GlyphWindowArg(msg::kKorvaneHitNoWindow, msg::kKorvaneHitNotGlyph, &doc)) return nullptr;
  uint32 p = 0;
  if (!PackedPointArg(Arg(args, 0), &p)) return nullptr;
  if (!doc.glyph || !doc.view) Py_RETURN_NONE;
  constexpr int kTolerance = 3;
  const SPOINT at(PackedX(p), PackedY(p));
  // Starting values for the tuple returned below; they stand if HitTest reports a node without
  // setting them.
  int part = -1;
  double t = 1.0;
  const int node = doc.glyph->HitTest(doc.view, kTolerance, &at, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  if (node < 0) Py_RETURN_NONE;
  return Py_BuildValue("(iid)", node, part, t);
}

PyObject* UpdateRect(PyObject*, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 3) return RaiseScriptError(msg::kKorvaneUpdateRectCount);
  int32_t glyphCoords = 0, now = 0;
  // Optional arguments are converted from the last to the first, before the rectangle and the
  // window are checked.
  if (n == 3 && !ToInteger(Arg(args, 2), &glyphCoords)) return nullptr;
  if (n >= 2 && !ToInteger(Arg(args, 1), &now)) return nullptr;
  if (!IsRect(Arg(args, 0))) return RaiseScriptError(msg::kKorvaneUpdateRectRect);
  KV_DOCUMENT doc;
  if (!GlyphWindowArg(msg::kKorvaneUpdateRectNoWindow, msg::kKorvaneUpdateRectNotGlyph, &doc)) return nullptr;
  auto* rect = reinterpret_cast<KV_Rect*>(Arg(args, 0));
  uint32 a = 0, b = 0;
  if (!PackedPointArg(rect->ll, &a) || !PackedPointArg(rect->ur, &b)) return nullptr;
  // Takes any two opposite corners and gives the box with left <= right and top <= bottom.
  auto order = [](uint32 p, uint32 q, int* l, int* t, int* r, int* bottom) {
    *l = std::min<int>(PackedX(p), PackedX(q));
    *t = std::min<int>(PackedY(p), PackedY(q));
    *r = std::max<int>(PackedX(p), PackedX(q));
    *bottom = std::max<int>(PackedY(p), PackedY(q));
  };
  int left = 0, top = 0, right = 0, bottom = 0;
  order(a, b, &left, &top, &right, &bottom);
  // Suppose the box (0,0)-(100,200) maps to the corners (50,400) and (150,200). Ordering them
  // again gives left 50, top 200, right 150 and bottom 400; otherwise top would lie below bottom.
  if (glyphCoords && doc.map) {
    // The mapping turns y over: the box is ordered again.
    const uint32 p = doc.map->ToScreenPacked(PackPoint(left, top));
    const uint32 q = doc.map->ToScreenPacked(PackPoint(right, bottom));
    order(p, q, &left, &top, &right, &bottom);
  }
  // Widens the box on all four sides, after any conversion, so it is measured in window units. The
  // box 50,200,150,400 is invalidated as 39,189,161,411.
  constexpr int kMargin = 11;
  if (Ui().invalidate)
    Ui().invalidate(doc.window, left - kMargin, top - kMargin, right + kMargin, bottom + kMargin, now != 0);
  Py_RETURN_NONE;
}

PyObject* GetCanvas(PyObject*, PyObject*) {
  KV_DOCUMENT doc;
  if (!GlyphWindowArg(msg::kKorvaneGetCanvasNoWindow, msg::kKorvaneGetCanvasNotGlyph, &doc)) return nullptr;
  if (Ui().canvas) return Ui().canvas(doc.window);
  // Without the hook the script still gets a Canvas object, made with no window behind it.
  return NewCanvas(nullptr);
}

PyObject* GetConvert(PyObject*, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kKorvaneGetConvertCount);
  PyObject* canvas = Arg(args, 0);
  if (!IsCanvas(canvas)) return RaiseScriptError(msg::kKorvaneGetConvertCanvas);
  const KV_DOCUMENT doc = ActiveDocument();
  if (!doc.window) return RaiseScriptError(msg::kKorvaneGetConvertNoWindow);
  // A reference into the canvas itself, so the assignments below change the script's object. The
  // mapping is copied: later scrolling or zooming of the window does not reach the canvas until
  // GetConvert is called again.
  SCREENMAP& map = reinterpret_cast<KV_Canvas*>(canvas)->map;
  if (IsGlyphWindow(doc) && doc.map)
    map = *doc.map;
  else
    map = SCREENMAP{0, 0, 1.0, 1.0};
  Py_RETURN_NONE;
}

// ---- The type ----

PyObject* Create(PyObject*, PyObject*) { return NewKorvaneObject(); }

// The type's method objects keep pointers to these entries, so the table needs static storage. The
// null entry marks its end. METH_VARARGS passes positional arguments only, so a call with keywords
// is refused by Python.
PyMethodDef kMethods[] = {
    {"Close", Close, METH_VARARGS, ""},
    {"Open", Open, METH_VARARGS, ""},
    {"Save", Save, METH_VARARGS, ""},
    {"Add", Add, METH_VARARGS, ""},
    {"UpdateFont", UpdateFont, METH_VARARGS, ""},
    {"SetFontWindow", SetFontWindow, METH_VARARGS, ""},
    {"UpdateGlyph", UpdateGlyph, METH_VARARGS, ""},
    {"EditGlyph", EditGlyph, METH_VARARGS, ""},
    {"CallCommand", CallCommand, METH_VARARGS, ""},
    {"Selected", Selected, METH_VARARGS, ""},
    {"Select", Select, METH_VARARGS, ""},
    {"Unselect", Unselect, METH_VARARGS, ""},
    {"Message", Message, METH_VARARGS, ""},
    {"ScreenToGlyph", ScreenToGlyph, METH_VARARGS, ""},
    {"GlyphToScreen", GlyphToScreen, METH_VARARGS, ""},
    {"UpdateRect", UpdateRect, METH_VARARGS, ""},
    {"HitContour", HitContour, METH_VARARGS, ""},
    {"GetCanvas", GetCanvas, METH_VARARGS, ""},
    {"GetConvert", GetConvert, METH_VARARGS, ""},
    {"BeginProgress", BeginProgress, METH_VARARGS, ""},
    {"EndProgress", EndProgress, METH_VARARGS, ""},
    {"TickProgress", TickProgress, METH_VARARGS, ""},
    {"Random", Random, METH_VARARGS, ""},
    {"TransformGlyph", TransformGlyph, METH_VARARGS, ""},
    {"LoadNamFile", LoadNamFile, METH_VARARGS, ""},
    {"GetFileName", GetFileName, METH_VARARGS, ""},
    {"GetPathName", GetPathName, METH_VARARGS, ""},
    {"ForSelected", ForSelected, METH_VARARGS, ""},
    {"OpenFont", OpenFont, METH_VARARGS, ""},
    {"GenerateFont", GenerateFont, METH_VARARGS, ""},
    {"SetUndo", SetUndo, METH_VARARGS, ""},
    {"__dir__", Dir, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The length slot also decides truth in Python: with no font open the object counts as false, so a
// script's "if" on it tests for open fonts.
PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>(msg::kKorvaneDoc)},
    {Py_tp_repr, reinterpret_cast<void*>(Repr)},
    {Py_tp_getattro, reinterpret_cast<void*>(GetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(SetAttr)},
    {Py_tp_methods, kMethods},
    {Py_mp_length, reinterpret_cast<void*>(Length)},
    {Py_mp_subscript, reinterpret_cast<void*>(Subscript)},
    {0, nullptr},
};

// The size is that of a bare PyObject because there is no state per object; all instances act on
// the same editor. Without the base-type flag, scripts cannot derive classes from it.
PyType_Spec kSpec = {"KV.Korvane", sizeof(PyObject), 0, Py_TPFLAGS_DEFAULT, kSlots};

}  // namespace

// Replaces the whole set of hooks, so one left unset in the new set is gone even if it was
// installed before.
void SetKorvaneUi(KORVANE_UI ui) { Ui() = std::move(ui); }

// Returns false before the module function is added, so scripts never see a constructor without
// its type.
bool SetupKorvaneType() {
  g_type = RegisterScriptType("Korvane", &kSpec);
  if (!g_type) return false;
  AddModuleFunction("Korvane", Create, METH_VARARGS, msg::kKorvaneFunctionDoc);
  return true;
}

PyTypeObject* KorvaneType() { return g_type; }

// Returns a new reference, or null with the error set when the type has not been registered or
// memory runs out.
PyObject* NewKorvaneObject() {
  PyTypeObject* type = ScriptType("Korvane");
  if (!type) return RaiseScriptError("The Korvane type is not set up");
  return type->tp_alloc(type, 0);
}
