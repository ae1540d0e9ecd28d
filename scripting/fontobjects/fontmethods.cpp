/*
 * Carries out the calls a script makes on a Font, each function getting the wrapper and the
 * argument tuple. As a rule the arguments are counted and converted first, and the FONT is fetched
 * through FontOf only then, so a refused argument leaves the font untouched and a closed font ends
 * the call with RuntimeError. New and Open give the wrapper a whole new FONT through
 * ReplaceFontRecord, while DefineAxis and DeleteAxis change the FONT in place and then renew the
 * work glyph. Wrong arguments raise, but several file and font failures come back as a number the
 * script must look at.
 */
#include "scripting/fontobjects/fontmethods.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/native/fileops/glyphlimit.h"
#include "formats/native/savestream.h"
#include "formats/postscript/afm.h"
#include "formats/postscript/inf.h"
#include "formats/postscript/t1metricsset.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/weightvector.h"
#include "scripting/fontobjects/encoding.h"
#include "scripting/fontobjects/font.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/fontobjects/protocol.h"
#include "scripting/fontobjects/weightvector.h"
#include "scripting/glyphobjects/glyph.h"
#include "scripting/host/scriptbase.h"

namespace {

constexpr size_t kPathLimit = 1023;
// Fonts of this many glyph slots or more cannot be stored natively.
constexpr int kMaxSavedGlyphs = 6400;

// A file name argument: a str (else the method's refusal), as the file
// system's UTF-8, at most 1023 bytes.
bool PathArgument(PyObject* value, const char* refusal, std::string* out) {
  if (!IsScriptString(value)) {
    RaiseScriptError(refusal);
    return false;
  }
  *out = ScriptStringToUtf8(value);
  if (out->size() > kPathLimit) out->resize(kPathLimit);
  return true;
}

// The INF file beside an AFM file: the file name's extension (not a dot of
// a folder name) replaced by ".inf".
std::string InfPath(const std::string& afm) {
  // Only a dot behind the last slash starts an extension: "/a/font.afm" gives "/a/font.inf", while
  // "/a.b/font" has its slash at 4 and its dot at 2, so nothing is cut and the result is
  // "/a.b/font.inf".
  const size_t slash = afm.rfind('/');
  const size_t dot = afm.rfind('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? afm.substr(0, dot) : afm) + ".inf";
}

PyObject* RaiseCannotWrite(const std::string& path) {
  return RaiseScriptErrorFormat(msg::kFontCannotWrite, path.c_str());
}

}  // namespace

// FontOf serves only as a check here, so that a closed font is refused before a new FONT is made.
// An attached wrapper becomes an orphan by this call; the font open in the editor is not emptied.
PyObject* FontNew(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 0) return RaiseScriptError(msg::kFontNewCount);
  if (!FontOf(self)) return nullptr;
  if (!ReplaceFontRecord(self, std::make_unique<FONT>(true))) return nullptr;
  Py_RETURN_NONE;
}

PyObject* FontOpen(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kFontOpenCount);
  std::string path;
  if (!PathArgument(Arg(args, 0), msg::kFontOpenType, &path)) return nullptr;
  if (!FontOf(self)) return nullptr;
  // The file is read into a FONT of its own, and the wrapper gives up its old one only when that
  // worked. An unreadable file is answered with 0 and no exception; a failed replacement raises.
  std::unique_ptr<FONT> font = ReadNativeFontFile(path);
  if (!font) return PyLong_FromLong(0);  // the font stays as it was
  if (!ReplaceFontRecord(self, std::move(font))) return nullptr;
  return PyLong_FromLong(1);
}

PyObject* FontSave(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kFontSaveCount);
  std::string path;
  if (!PathArgument(Arg(args, 0), msg::kFontSaveType, &path)) return nullptr;
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  // The slots are counted before any file is touched: 6399 still saves, 6400 raises. Later write
  // failures do not raise but return 0.
  if (font->GlyphCount() >= kMaxSavedGlyphs)
    return RaiseScriptError(
        (FormatText(msg::kFontTooManyGlyphs, kMaxSavedGlyphs) + GlyphLimitRefusal(font->GlyphCount()) + "\n")
            .c_str());
  // Written beside the target and renamed over it only when complete.
  return PyLong_FromLong(SAVESTREAM::SaveFile(path.c_str(), font, -1) ? 1 : 0);
}

PyObject* FontSaveAFM(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kFontSaveAFMCount);
  std::string path;
  if (!PathArgument(Arg(args, 0), msg::kFontSaveAFMType, &path)) return nullptr;
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  // The record the Type 1 generation writes, in 1000 units per em.
  std::unique_ptr<FONTMETRICS> record = MakeMetricsRecord(font, &font->info.weight_vector, false);
  // The AFM is written first and the INF beside it second, both from the same record. When the INF
  // fails, the finished AFM stays on disk and the exception names the INF's path.
  if (WriteAFM(record.get(), path.c_str(), 0) != 0) return RaiseCannotWrite(path);
  const std::string inf = InfPath(path);
  if (WriteINF(record.get(), inf.c_str(), 0) != 0) return RaiseCannotWrite(inf);
  Py_RETURN_NONE;
}

PyObject* FontOpenAFM(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 2 && n != 3) return RaiseScriptError(msg::kFontOpenAFMCount);
  std::string path;
  if (!PathArgument(Arg(args, 0), msg::kFontOpenAFMType, &path)) return nullptr;
  int32_t mode = 0, master = 0;
  if (!ScriptIntArgument(Arg(args, 1), &mode)) return nullptr;
  if (n == 3 && !ScriptIntArgument(Arg(args, 2), &master)) return nullptr;
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  // The reader answers 0 for a file it cannot open; such a file is an
  // error here, and the font stays as it was.
  if (std::FILE* probe = std::fopen(path.c_str(), "rb"))
    std::fclose(probe);
  else
    return PyLong_FromLong(FONTMETRICS::kMetricsFileError);
  // The metrics go into a record of their own, and the font changes only when the reader answers
  // 0. The probe above has already dealt with a file that cannot be opened, so 0 here does mean a
  // file that was read. Other results go to the script as numbers.
  FONTMETRICS record;
  const int result = ReadAFM(&record, path.c_str());
  // The mode is passed on bit for bit: a script's -1 arrives as 0xFFFFFFFF. The master stays 0
  // when the script gives only two arguments.
  if (result == 0) ApplyMetrics(font, &record, uint32(mode), 0.1, master);
  return PyLong_FromLong(result);
}

PyObject* FontReencode(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kFontReencodeCount);
  if (!IsEncoding(Arg(args, 0))) return RaiseScriptError(msg::kFontReencodeType);
  int32_t style = 0;
  if (n == 2 && !ScriptIntArgument(Arg(args, 1), &style)) return nullptr;
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  ENCODING* e = EncodingOf(Arg(args, 0));
  if (!e) return nullptr;
  // Without an encoding or a cell map there are no cells to rename, which counts as 0 and is no
  // error.
  if (!font->encoding || !font->cellMap) return PyLong_FromLong(0);
  // The names are copied first: E may be the font's own encoding.
  std::vector<std::string> copies;
  std::vector<const char*> names;
  // The reserve is needed for more than speed: names keeps pointers into the strings of copies,
  // and a short string holds its text inside the object. If copies had to grow, the strings would
  // move and the earlier pointers would dangle.
  copies.reserve(size_t(e->Count()));
  for (const char* name : e->Names()) {
    if (name) copies.emplace_back(name);
    // An empty slot stays in the list as null, so that a name's index is still its code: "A",
    // null, "B" gives two copies but three names.
    names.push_back(name ? copies.back().c_str() : nullptr);
  }
  // The cells are those of the font's encoding whatever its chart shows;
  // the chart is mapped again afterwards, so that it shows the glyphs under
  // their new names.
  const int32 mode = font->chartMode;
  font->chartMode = kChartEncoding;
  // The mapping must follow the switch of chartMode and precede the renaming, because
  // ApplyEncodingNames works on the cells as they are mapped now.
  font->MapEncoding();
  const int done = font->ApplyEncodingNames(names.data(), int32(names.size()), style != 0);
  // The script's user gets the former chart mode back before UpdateCellMap runs. A return added
  // between the switch and this line would leave the font in encoding mode.
  font->chartMode = mode;
  font->UpdateCellMap();
  return PyLong_FromLong(done);
}

PyObject* FontFindGlyph(PyObject* self, PyObject* args) {
  return FindGlyphByKey(self, args, msg::kFontFindGlyphCount, msg::kFontFindGlyphType);
}

PyObject* FontDefineAxis(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n < 1 || n > 3) return RaiseScriptError(msg::kFontDefineAxisCount);
  std::string name, type, shortName;
  if (!ScriptTextArgument(Arg(args, 0), &name)) return nullptr;
  if (name.size() > 255) name.resize(255);
  // The type and the short name must be real strings. The refusal for the type has two texts,
  // chosen by whether two or three arguments were given.
  if (n >= 2 && (!IsScriptString(Arg(args, 1)) || !ScriptStringToAnsi(Arg(args, 1), &type)))
    return RaiseScriptError(n == 2 ? msg::kFontDefineAxisType2 : msg::kFontDefineAxisType2of3);
  if (n == 3 && (!IsScriptString(Arg(args, 2)) || !ScriptStringToAnsi(Arg(args, 2), &shortName)))
    return RaiseScriptError(msg::kFontDefineAxisType3);
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  // When AddAxis refuses, the answer is -1 and the work glyph is left alone, since no masters were
  // added.
  if (!font->AddAxis(name.c_str())) return PyLong_FromLong(-1);
  // AddAxis puts the new axis last, so it is found at axisCount - 1.
  MM_AXIS* axis = font->axis->axes[font->axis->axisCount - 1].get();
  if (n >= 2 && axis) {
    // Clearing the whole field and copying at most its size less one keeps a zero at the end, even
    // when the script's text is too long and gets cut.
    std::memset(axis->type, 0, sizeof axis->type);
    std::strncpy(axis->type, type.c_str(), sizeof axis->type - 1);
  }
  if (n == 3 && axis) {
    std::memset(axis->shortName, 0, sizeof axis->shortName);
    std::strncpy(axis->shortName, shortName.c_str(), sizeof axis->shortName - 1);
  }
  // The font's guides were replaced for the new masters.
  if (!RenewWorkGlyph(self)) return nullptr;
  // The result depends on the form of the call: for a font's first axis, a call with the name
  // alone returns the new count, 1, and a call with a type returns the new index, 0.
  return PyLong_FromLong(n == 1 ? font->axis->axisCount : font->axis->axisCount - 1);
}

PyObject* FontDeleteAxis(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n != 1 && n != 2) return RaiseScriptError(msg::kFontDeleteAxisCount);
  int32_t index = 0;
  if (!ScriptIntArgument(Arg(args, 0), &index)) return nullptr;
  double position = 0.0;
  if (n == 2) {
    // PyFloat_AsDouble answers -1.0 on failure, which is also a valid position, so only
    // PyErr_Occurred tells the two apart.
    position = PyFloat_AsDouble(Arg(args, 1));  // float() of the value
    if (PyErr_Occurred()) return nullptr;
  }
  // The FONT is fetched after the conversions, because float() of a script's object can run script
  // code, and that code may close the font.
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  const int removed = font->RemoveAxis(index, position);
  // The guides change only when an axis was really removed; with a result of 0 the present work
  // glyph stays in use.
  if (removed && !RenewWorkGlyph(self)) return nullptr;
  return PyLong_FromLong(removed);
}

PyObject* FontGenerateUnicode(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kFontGenerateUnicodeCount);
  int32_t flag = 0;
  if (n == 1 && !ScriptIntArgument(Arg(args, 0), &flag)) return nullptr;
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  font->GenerateUnicodes(flag != 0);
  Py_RETURN_NONE;
}

PyObject* FontGenerateNames(PyObject* self, PyObject* args) {
  const Py_ssize_t n = ArgCount(args);
  if (n > 1) return RaiseScriptError(msg::kFontGenerateNamesCount);
  // A call without an argument counts as 1 here, whereas GenerateUnicode takes 0 for a missing
  // flag.
  int32_t flag = 1;
  if (n == 1 && !ScriptIntArgument(Arg(args, 0), &flag)) return nullptr;
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  font->GenerateNames(flag != 0);
  Py_RETURN_NONE;
}

PyObject* FontGenerateGlyph(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kFontGenerateGlyphCount);
  PyObject* a = Arg(args, 0);
  std::string name;
  if (!IsScriptString(a)) return RaiseScriptError(msg::kFontGenerateGlyphType);
  if (!ScriptStringToAnsi(a, &name)) return RaiseConversionError();
  if (name.size() > 511) name.resize(511);
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  std::unique_ptr<GLYPH> glyph = font->GenerateGlyph(name.c_str(), nullptr, 0, 0);
  // A name the font has no parts for gives an empty glyph: nothing was built.
  const bool built = glyph && (glyph->count > 0 || (glyph->components && glyph->components->count > 0));
  if (!built) Py_RETURN_NONE;
  // The orphan Glyph takes over the glyph built here. On the None path above, the unique_ptr
  // deletes the empty one.
  return NewOrphanGlyph(std::move(glyph));
}

PyObject* FontGenerateInstance(PyObject* self, PyObject* args) {
  if (ArgCount(args) != 1) return RaiseScriptError(msg::kFontInstanceCount);
  PyObject* a = Arg(args, 0);
  if (!IsWeightVector(a)) return RaiseScriptError(msg::kFontInstanceType);
  FONT* font = FontOf(self);
  if (!font) return nullptr;
  WEIGHTVECTOR* wv = WeightVectorOf(a);
  if (!wv) return nullptr;
  // The vector must have exactly one weight per master: a font of four masters refuses a vector of
  // two and does not fill it up.
  if (wv->count != font->Masters()) return RaiseScriptError(msg::kFontInstanceParameters);
  return NewInstanceFont(font, wv);
}
