/*
 * Turns a font into compiler input, runs the registered compiler on it and hands the outcome to
 * the layout code. Compile on the client drives it: it builds the input, swaps in another glyph
 * order if one is set, calls the compiler found through Hooks(), passes the messages on and only
 * then throws or moves the tables out. The outcome is split: GSUB and GPOS go to the caller's
 * result, while GDEF, names, maximum context and error details stay on the client until its next
 * compile. The kerning writers go the other way, from the font's pairs to feature text, all
 * through the shared kerning walk.
 */
#include "opentype/featurecompiler.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/kernwalk.h"
#include "opentype/otlayout.h"
#include "opentype/otread.h"
#include "platform/folders.h"
#include "platform/tempfolder.h"

namespace featurecompiler {

HOOKS& Hooks() {
  // One object for the whole process, made at the first call. The reference lets start-up code
  // store a compiler here that Compile later reads.
  static HOOKS hooks;
  return hooks;
}

}  // namespace featurecompiler

namespace {

// The names the compiler knows n glyphs by, into `names`: each glyph's own
// (nameOf(i), null or empty for none), or "_" and its index when it has
// none or a glyph before it has the name; duplicate(i, name) hears of
// each name taken so.
template <class NAME_OF, class DUPLICATE>
void CompilerGlyphNames(size_t n, const NAME_OF& nameOf, const DUPLICATE& duplicate,
                        std::vector<std::string>* names) {
  names->clear();
  names->reserve(n);  // the views below look into the names, which stay put
  std::unordered_set<std::string_view> seen;
  seen.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char* own = nameOf(i);
    // The name given is entered into the set too, so a made-up name also blocks a later real one.
    // With the names A, A, "_1" the result is A, "_1", "_2": index 1 repeats A, and index 2 then
    // finds "_1" taken.
    if (own && *own && seen.count(std::string_view(own))) {
      duplicate(i, own);
      own = nullptr;
    }
    if (own && *own)
      names->emplace_back(own);
    else
      names->push_back("_" + std::to_string(i));
    seen.insert(std::string_view(names->back()));
  }
}

// The text with every "FILE:LINE:COLUMN" (or "FILE:LINE") of the main file
// replaced by the place the user knows the line by; a place the message
// repeats in front of itself is said once.
std::string NamePlaces(const std::string& text, const std::string& file,
                       const std::function<std::string(int32)>& placeOfLine) {
  if (file.empty()) return text;
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t hit = text.find(file, at);
    if (hit == std::string::npos) break;
    size_t p = hit + file.size();
    int64 line = 0;
    size_t digits = 0;
    // At most nine digits are read, so the number stays at or below 999999999 and fits the int32
    // passed to placeOfLine.
    if (p < text.size() && text[p] == ':')
      for (++p; p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) && digits < 9;
           ++p, ++digits)
        line = line * 10 + (text[p] - '0');
    const std::string place = digits ? placeOfLine(int32(line)) : std::string();
    // With no line number, or no place known for it, the file name is copied as it stands. Going
    // on behind it keeps the search from finding the same spot for ever.
    if (place.empty()) {
      out.append(text, at, hit + file.size() - at);
      at = hit + file.size();
      continue;
    }
    // The column, if any, goes with the file's name.
    if (p + 1 < text.size() && text[p] == ':' && std::isdigit(static_cast<unsigned char>(text[p + 1]))) {
      ++p;
      while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
    }
    out.append(text, at, hit - at);
    const std::string said = place + ": ";
    const bool repeated = out.size() >= said.size() &&
                          out.compare(out.size() - said.size(), said.size(), said) == 0 &&
                          text.compare(p, 2, ": ") == 0;
    if (repeated)
      p += 2;
    else
      out += place;
    at = p;
  }
  out.append(text, std::min(at, text.size()), std::string::npos);
  return out;
}

}  // namespace

void MakeFeatureCompilerInput(const FONT* font, FEATURE_COMPILER_INPUT* input,
                              std::vector<std::string>* warnings) {
  input->glyphNames.clear();
  input->unicodes.clear();
  input->fontName = font && font->info.font_name && font->info.font_name[0] ? font->info.font_name.get()
                                                                           : "Untitled";
  // A null font still gives a usable input: no glyphs and the name "Untitled".
  if (!font) return;
  const size_t n = size_t(std::max<int32>(font->GlyphCount(), 0));
  CompilerGlyphNames(
      n,
      [font](size_t i) {
        const GLYPH* g = font->GetGlyph(int32(i));
        // A missing glyph counts as unnamed instead of being skipped, because a name's position is
        // the glyph id and leaving one out would shift all that follow.
        return g ? g->GetName() : nullptr;
      },
      [warnings](size_t i, const char* name) {
        if (warnings)
          warnings->push_back("duplicate glyph name " + std::string(name) + " at index " +
                              std::to_string(i) + " is compiled as _" + std::to_string(i));
      },
      &input->glyphNames);
  input->unicodes.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const GLYPH* g = font->GetGlyph(int32(i));
    input->unicodes.push_back(g && g->GetUnicodeCount() > 0 ? uint32(g->GetUnicode(0))
                                                            : 0xFFFFFFFFu);
  }
}

std::unique_ptr<OT_COMPILER_CLIENT> OT_COMPILER_CLIENT::Create(const char* includeFolder,
                                                               OT_COMPILER_MESSAGE_FN message) {
  std::unique_ptr<OT_COMPILER_CLIENT> client(new (std::nothrow) OT_COMPILER_CLIENT);
  if (!client) return nullptr;
  client->includeFolder1 = ProgramFolder();
  if (includeFolder) client->includeFolder2 = includeFolder;
  client->message = message;
  return client;
}

int OT_COMPILER_CLIENT::Compile(OT_COMPILER_CLIENT* client, FONT* font, const char* mainFile,
                                OT_COMPILED_LAYOUT* result, int oldContextRule) {
  // A null result returns before the client is touched, so what the last compile left there
  // survives. From here on the result is emptied first, and a caller that catches the throw finds
  // no old tables in it.
  if (!result) return 0;
  *result = OT_COMPILED_LAYOUT{};
  if (!client) throw 1;
  client->font = font;
  // Everything kept from an earlier compile is cleared before anything can fail, so after a throw
  // the client holds this run's error details and no older GDEF or names.
  client->maxContext = 0;
  client->errorFile.clear();
  client->errorLine = 0;
  client->missingGlyphs.clear();
  client->gdef.clear();
  client->names.clear();
  auto say = [client](int kind, const std::string& text) {
    if (client->message) client->message(client, kind, text.c_str());
  };

  FEATURE_COMPILER_INPUT input;
  std::vector<std::string> warnings;
  MakeFeatureCompilerInput(font, &input, &warnings);
  // Names and Unicode values must stay the same length, so both are replaced together. The order
  // knows only names, hence no Unicode value for any glyph. Duplicates in it are renamed silently;
  // the warnings sent below are those of the font's own order.
  if (!client->glyphOrder.empty()) {
    // The generated font's order: the same naming rules over its names.
    const std::vector<std::string>& order = client->glyphOrder;
    CompilerGlyphNames(
        order.size(), [&order](size_t i) { return order[i].c_str(); },
        [](size_t, const char*) {}, &input.glyphNames);
    input.unicodes.assign(input.glyphNames.size(), 0xFFFFFFFFu);
  }
  for (const std::string& w : warnings) say(1, w);
  if (font)
    for (const std::unique_ptr<FONTNAMERECORD>& r : font->ttinfo.names)
      if (r && r->nameID >= 256) input.reservedNameIds.push_back(r->nameID);
  // Sorting has to come first, since std::unique drops only neighbouring equals: 300, 256, 300
  // becomes 256, 300.
  std::sort(input.reservedNameIds.begin(), input.reservedNameIds.end());
  input.reservedNameIds.erase(
      std::unique(input.reservedNameIds.begin(), input.reservedNameIds.end()),
      input.reservedNameIds.end());
  input.mainFile = mainFile ? mainFile : "";
  input.oldContextRule = oldContextRule != 0;
  // The order matters, as included files are looked for from the front. A given second folder
  // takes the place of the user's and the program's "features" folders; it is not added to them.
  input.includeFolders.push_back(WithTrailingSlash(client->includeFolder1));
  if (!client->includeFolder2.empty()) {
    input.includeFolders.push_back(WithTrailingSlash(client->includeFolder2));
  } else {
    input.includeFolders.push_back(UserDataFolder() + "features/");
    for (const std::string& root : DataRoots())
      input.includeFolders.push_back(WithTrailingSlash(root) + "features/");
  }

  FEATURE_COMPILER_RESULT out;
  FeatureCompiler* compiler = featurecompiler::Hooks().compiler;
  // A missing compiler is made to look like a failed compile, so the caller gets a fatal message
  // and the same throw and needs no separate case.
  if (!compiler) {
    out.failed = true;
    out.messages.push_back({kMessageFatal, "no feature compiler in this program", "", 0, 0});
  } else {
    compiler->Compile(input, &out);
  }
  // Messages go out before the failure check, because the throw below would otherwise lose the
  // reason. Only the text is rewritten to the user's places; errorFile and errorLine keep what the
  // compiler reported.
  for (const FEATURE_COMPILER_MESSAGE& m : out.messages)
    say(m.kind, client->placeOfLine ? NamePlaces(m.text, input.mainFile, client->placeOfLine)
                                    : m.text);
  if (out.failed) {
    client->errorFile = out.fatalFile;
    client->errorLine = out.fatalLine;
    client->missingGlyphs = out.missingGlyphs;
    throw 1;
  }
  client->maxContext = out.maxContext;
  client->gdef = std::move(out.gdef);
  client->names = std::move(out.names);
  result->gsub = std::move(out.gsub);
  result->gpos = std::move(out.gpos);
  return 1;
}

int32 OT_COMPILER_CLIENT::GetMaxContext(OT_COMPILER_CLIENT* client) {
  return client ? client->maxContext : 0;
}

FeatureTempFile::FeatureTempFile() {
  path_ = MakeProgramTempFile("features-", ".fea");
}

FeatureTempFile::~FeatureTempFile() {
  // An empty path means no file was made, so there is nothing to remove.
  if (!path_.empty()) std::remove(path_.c_str());
}

bool FeatureTempFile::Write(const std::string& text) {
  if (path_.empty()) return false;
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose is called first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may fail to reach the disk only then. A second Write replaces the text,
  // as "wb" truncates.
  return std::fclose(f) == 0 && ok;
}

void ForEachKerningPair(const FONT* font,
                        const std::function<void(const GLYPH*, const GLYPH*, int32)>& pair) {
  WalkKerningPairs(font, pair);
}

void WriteKernFeatureText(const FONT* font, std::ostream& out) {
  if (!font || !font->HasKerningPairs(0)) return;
  // Made as one text and written at once: a stream insertion for each word
  // of thousands of pairs costs more than the words.
  std::string text = "feature kern {\n";
  WalkKerningPairs(font, [&text](const GLYPH* left, const GLYPH* right, int32 value) {
    char number[16];
    // The longest int32, -2147483648, takes 11 characters, so 16 are enough. to_chars writes no
    // terminating zero; r.ptr marks the end.
    const std::to_chars_result r = std::to_chars(number, number + sizeof number, value);
    text += "   pos ";
    text += left->GetName();
    text += ' ';
    text += right->GetName();
    text += ' ';
    text.append(number, r.ptr);
    text += ";\n";
  });
  text += "   } kern;\n";
  out << text << std::flush;
}

namespace {

// indexOf maps a glyph of the font to its index in the compiled face (-1:
// not there); null when they are the same.
int32 WritePairsNotIn(const FONT* font, const OT_DATA& compiled, const std::vector<int32>* indexOf,
                      std::ostream& out) {
  std::vector<const OT_LSP_PAIR*> kerning;
  for (const std::unique_ptr<OT_FEATURE>& f : compiled.features) {
    // There may be several "kern" features, and they may share lookups. A subtable collected twice
    // costs time but does not change the answer.
    if (!f || !f->TagEquals("kern")) continue;
    for (int32 position : f->lookups) {
      const OT_LOOKUP* l = compiled.LookupAt(position);
      if (!l || l->lookupType != kOTGposPair) continue;
      for (const std::unique_ptr<OT_LOOKUP_SUBTABLE>& s : l->subtables)
        if (const auto* p = dynamic_cast<const OT_LSP_PAIR*>(s.get())) kerning.push_back(p);
    }
  }
  int32 written = 0;
  std::ostringstream pairs;
  WalkKerningPairIndices(font, [&](int32 i, const GLYPH* g, int32 r, const GLYPH* right,
                                   int32 value) {
    const int32 first = indexOf ? (*indexOf)[size_t(i)] : i;
    const int32 second = indexOf ? (*indexOf)[size_t(r)] : r;
    bool held = false;
    // Only presence counts, not the value: a pair the face holds with another adjustment is still
    // left out. A glyph without an index there (-1) cannot be held, so its pairs are written.
    if (first >= 0 && second >= 0)
      for (const OT_LSP_PAIR* p : kerning) held = held || p->FindPair(first, second) >= 0;
    if (held) return;
    pairs << "   pos " << g->GetName() << " " << right->GetName() << " " << value << ";\n";
    ++written;
  });
  // The pairs are gathered apart so that the feature's opening line is written only when a pair
  // follows; otherwise the output stays untouched.
  if (written) out << "feature kern {\n" << pairs.str() << "   } kern;\n";
  return written;
}

}  // namespace

int32 WriteKernPairsNotIn(const FONT* font, const OT_DATA& compiled, std::ostream& out) {
  if (!font || !font->HasKerningPairs(0)) return 0;
  return WritePairsNotIn(font, compiled, nullptr, out);
}

int32 WriteKernPairsNotIn(const FONT* font, const std::vector<uint8>& gpos,
                          const std::vector<std::string>& glyphOrder, std::ostream& out) {
  if (!font || !font->HasKerningPairs(0)) return 0;
  std::unordered_map<std::string_view, int32> byName;
  byName.reserve(glyphOrder.size());
  // The keys are views into glyphOrder, which outlives the map. emplace keeps the first index of a
  // repeated name. For the order ".notdef", "V", "A", the font's glyph A maps to 2 wherever it
  // stands in the font.
  for (size_t g = 0; g < glyphOrder.size(); ++g) byName.emplace(glyphOrder[g], int32(g));
  std::vector<int32> indexOf(size_t(font->GlyphCount()), -1);
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->GetName())
      if (auto it = byName.find(g->GetName()); it != byName.end()) indexOf[size_t(i)] = it->second;
  // Read by glyph index alone: read against the font, the table would hand
  // its glyphs their mark anchors (and unnamed glyphs names) once more.
  OT_DATA compiled;
  // An empty table leaves the compiled data without features, so every pair the walk gives is
  // written.
  if (!gpos.empty()) ReadTable(&compiled, gpos.data(), uint32(gpos.size()), kOTTableGPOS, nullptr);
  return WritePairsNotIn(font, compiled, &indexOf, out);
}
