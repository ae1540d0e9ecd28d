#include "opentype/featurecompiler.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <ostream>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/folders.h"
#include "platform/tempfolder.h"

namespace {
FeatureCompiler* g_compiler = nullptr;
}  // namespace

void RegisterFeatureCompiler(FeatureCompiler* compiler) { g_compiler = compiler; }
FeatureCompiler* RegisteredFeatureCompiler() { return g_compiler; }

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
    if (p < text.size() && text[p] == ':')
      for (++p; p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) && digits < 9;
           ++p, ++digits)
        line = line * 10 + (text[p] - '0');
    const std::string place = digits ? placeOfLine(int32(line)) : std::string();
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
  if (!font) return;
  const size_t n = size_t(std::max<int32>(font->GlyphCount(), 0));
  CompilerGlyphNames(
      n,
      [font](size_t i) {
        const GLYPH* g = font->GetGlyph(int32(i));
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
  if (!result) return 0;
  *result = OT_COMPILED_LAYOUT{};
  if (!client) throw 1;
  client->font = font;
  client->maxContext = 0;
  client->errorFile.clear();
  client->errorLine = 0;
  client->missingGlyphs.clear();
  client->gdef.clear();
  auto say = [client](int kind, const std::string& text) {
    if (client->message) client->message(client, kind, text.c_str());
  };

  FEATURE_COMPILER_INPUT input;
  std::vector<std::string> warnings;
  MakeFeatureCompilerInput(font, &input, &warnings);
  if (!client->glyphOrder.empty()) {
    // The generated font's order: the same naming rules over its names.
    const std::vector<std::string>& order = client->glyphOrder;
    CompilerGlyphNames(
        order.size(), [&order](size_t i) { return order[i].c_str(); },
        [](size_t, const char*) {}, &input.glyphNames);
    input.unicodes.assign(input.glyphNames.size(), 0xFFFFFFFFu);
  }
  for (const std::string& w : warnings) say(1, w);
  input.mainFile = mainFile ? mainFile : "";
  input.oldContextRule = oldContextRule != 0;
  input.includeFolders.push_back(WithTrailingSlash(client->includeFolder1));
  if (!client->includeFolder2.empty()) {
    input.includeFolders.push_back(WithTrailingSlash(client->includeFolder2));
  } else {
    input.includeFolders.push_back(UserDataFolder() + "features/");
    for (const std::string& root : DataRoots())
      input.includeFolders.push_back(WithTrailingSlash(root) + "features/");
  }

  FEATURE_COMPILER_RESULT out;
  FeatureCompiler* compiler = RegisteredFeatureCompiler();
  if (!compiler) {
    out.failed = true;
    out.messages.push_back({kMessageFatal, "no feature compiler in this program", "", 0, 0});
  } else {
    compiler->Compile(input, &out);
  }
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
  if (!path_.empty()) std::remove(path_.c_str());
}

bool FeatureTempFile::Write(const std::string& text) {
  if (path_.empty()) return false;
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

namespace {

bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
         c == '+' || c == '*' || c == ':' || c == '^' || c == '|' || c == '~';
}

// Positions of feature text, comments ("#" to the end of the line) left
// out of every search.
struct FEA_SCAN {
  const std::string& t;
  explicit FEA_SCAN(const std::string& text) : t(text) {}

  size_t SkipSpace(size_t i) const {
    while (i < t.size()) {
      if (t[i] == '#') {
        while (i < t.size() && t[i] != '\n') ++i;
      } else if (std::isspace(static_cast<unsigned char>(t[i]))) {
        ++i;
      } else {
        break;
      }
    }
    return i;
  }
  // The word at i (a keyword or a glyph name), or empty.
  std::string_view Word(size_t i) const {
    size_t j = i;
    while (j < t.size() && NameChar(t[j])) ++j;
    return std::string_view(t).substr(i, j - i);
  }
  // The first keyword `word` at or after from, outside comments and as a
  // whole word; npos when none before end.
  size_t Find(std::string_view word, size_t from, size_t end) const {
    for (size_t i = from; i < end && i < t.size();) {
      if (t[i] == '#') {
        while (i < t.size() && t[i] != '\n') ++i;
        continue;
      }
      if (NameChar(t[i]) && (i == 0 || !NameChar(t[i - 1]))) {
        const std::string_view w = Word(i);
        if (w == word) return i;
        i += w.size();
        continue;
      }
      ++i;
    }
    return std::string::npos;
  }
  // The block closed by "} name;" after from: the position of its "}".
  size_t BlockEnd(std::string_view name, size_t from) const {
    for (size_t i = from; i < t.size(); ++i) {
      if (t[i] == '#') {
        while (i < t.size() && t[i] != '\n') ++i;
        continue;
      }
      if (t[i] != '}') continue;
      const size_t w = SkipSpace(i + 1);
      if (Word(w) != name) continue;
      const size_t semi = SkipSpace(w + name.size());
      if (semi < t.size() && t[semi] == ';') return i;
    }
    return std::string::npos;
  }
  // "keyword name {": the position after the brace, or npos.
  size_t OpensBlock(size_t at, std::string_view keyword, std::string_view* name) const {
    size_t i = SkipSpace(at + keyword.size());
    *name = Word(i);
    if (name->empty()) return std::string::npos;
    i = SkipSpace(i + name->size());
    return i < t.size() && t[i] == '{' ? i + 1 : std::string::npos;
  }
};

struct FEA_PAIR_RULE {
  size_t valueAt = 0, valueEnd = 0;  // the value's characters
  int32 value = 0;
  bool matched = false;
};

}  // namespace

std::string MergeKerningIntoFeatureText(const FONT* font, const std::string& text, double scale) {
  if (!font || !(scale > 0)) return text;
  const FEA_SCAN scan(text);
  // The kern feature's block.
  size_t feature = std::string::npos, body = 0, bodyEnd = 0;
  for (size_t at = scan.Find("feature", 0, text.size()); at != std::string::npos;
       at = scan.Find("feature", at + 7, text.size())) {
    std::string_view tag;
    const size_t open = scan.OpensBlock(at, "feature", &tag);
    if (open == std::string::npos || tag != "kern") continue;
    const size_t close = scan.BlockEnd("kern", open);
    if (close == std::string::npos) return text;
    feature = at;
    body = open;
    bodyEnd = close;
    break;
  }
  if (feature == std::string::npos) return text;
  // Its first lookup: defined in the feature, named there and defined
  // before it, or the feature's own rules.
  size_t region = body, regionEnd = bodyEnd;
  const size_t firstPos = scan.Find("pos", body, bodyEnd);
  const size_t lookup = scan.Find("lookup", body, bodyEnd);
  if (lookup != std::string::npos && (firstPos == std::string::npos || lookup < firstPos)) {
    std::string_view name;
    const size_t open = scan.OpensBlock(lookup, "lookup", &name);
    if (open != std::string::npos) {
      region = open;
      regionEnd = scan.BlockEnd(name, open);
    } else if (!name.empty()) {
      regionEnd = std::string::npos;
      for (size_t at = scan.Find("lookup", 0, feature); at != std::string::npos;
           at = scan.Find("lookup", at + 6, feature)) {
        std::string_view defined;
        const size_t o = scan.OpensBlock(at, "lookup", &defined);
        if (o != std::string::npos && defined == name) {
          region = o;
          regionEnd = scan.BlockEnd(name, o);
          break;
        }
      }
    }
    if (regionEnd == std::string::npos) return text;
  }
  // The glyph pair rules "pos left right value;" of the lookup, the first
  // of each pair (the one a compiler keeps).
  std::map<std::pair<std::string, std::string>, FEA_PAIR_RULE> rules;
  size_t insertAt = std::string::npos;
  for (size_t at = scan.Find("pos", region, regionEnd); at != std::string::npos && at < regionEnd;
       at = scan.Find("pos", at + 3, regionEnd)) {
    if (insertAt == std::string::npos) {
      insertAt = at;
      while (insertAt > region && text[insertAt - 1] != '\n' &&
             std::isspace(static_cast<unsigned char>(text[insertAt - 1])))
        --insertAt;
    }
    size_t i = scan.SkipSpace(at + 3);
    const std::string_view left = scan.Word(i);
    if (left.empty()) continue;
    i = scan.SkipSpace(i + left.size());
    const std::string_view right = scan.Word(i);
    if (right.empty()) continue;
    i = scan.SkipSpace(i + right.size());
    const size_t valueAt = i;
    if (i < text.size() && text[i] == '-') ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits || i - digits > 6) continue;
    const size_t valueEnd = i;
    i = scan.SkipSpace(i);
    if (i >= text.size() || text[i] != ';') continue;
    FEA_PAIR_RULE r;
    r.valueAt = valueAt;
    r.valueEnd = valueEnd;
    r.value = std::atoi(text.c_str() + valueAt);
    rules.emplace(std::make_pair(std::string(left), std::string(right)), r);
  }
  if (insertAt == std::string::npos) insertAt = region;
  auto textUnits = [scale](int32 v) { return int32(std::ceil(v * scale - 0.5)); };

  struct EDIT {
    size_t at, end;
    std::string with;
  };
  std::vector<EDIT> edits;
  std::string added;
  int32 nonZeroRules = 0, rulesFound = 0;
  for (const auto& [key, r] : rules) nonZeroRules += r.value != 0;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || !g->GetName()) continue;
    const int32 width = g->kernValues->width;
    const int32 pairs = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int32 k = 0; k < pairs; ++k) {
      const int16* values = g->kernValues->items + size_t(k) * size_t(width);
      int32 value = values[0];
      if (width > 1 && font->viewWeights.count <= width)
        value = font->viewWeights.BlendX(values, int(sizeof(int16)));
      const GLYPH* right = font->GetGlyph(g->kernGlyphs.items[k]);
      if (!right || !right->GetName()) continue;
      auto it = rules.find({g->GetName(), right->GetName()});
      if (it != rules.end()) {
        FEA_PAIR_RULE& r = it->second;
        if (r.matched) continue;
        r.matched = true;
        if (r.value != 0) ++rulesFound;
        // The rule's value read in font units, as the pair was read.
        if (int32(std::ceil(r.value / scale - 0.5)) != value)
          edits.push_back({r.valueAt, r.valueEnd, std::to_string(textUnits(value))});
      } else if (value != 0) {
        added += std::string("    pos ") + g->GetName() + " " + right->GetName() + " " +
                 std::to_string(textUnits(value)) + ";\n";
      }
    }
  }
  // Pairs taken away: only where the font's pairs are the rules' (most of
  // them found), not pairs of another source beside them.
  if (nonZeroRules > 0 && 2 * rulesFound >= nonZeroRules) {
    for (const auto& [key, r] : rules) {
      if (r.matched || r.value == 0) continue;
      int32 l = -1, rr = -1;
      if (!font->FindGlyph(key.first.c_str(), &l, false) ||
          !font->FindGlyph(key.second.c_str(), &rr, false))
        continue;
      edits.push_back({r.valueAt, r.valueEnd, "0"});
    }
  }
  if (edits.empty() && added.empty()) return text;
  std::sort(edits.begin(), edits.end(), [](const EDIT& a, const EDIT& b) { return a.at < b.at; });
  std::string out;
  out.reserve(text.size() + added.size() + 16 * edits.size());
  size_t at = 0;
  bool inserted = added.empty();
  for (const EDIT& e : edits) {
    if (!inserted && insertAt <= e.at) {
      out.append(text, at, insertAt - at);
      out += added;
      at = insertAt;
      inserted = true;
    }
    out.append(text, at, e.at - at);
    out += e.with;
    at = e.end;
  }
  if (!inserted) {
    out.append(text, at, insertAt - at);
    out += added;
    at = insertAt;
  }
  out.append(text, at, std::string::npos);
  return out;
}

void WriteKernFeatureText(const FONT* font, std::ostream& out) {
  if (!font || font->CountKerningPairs(0) == 0) return;
  out << "feature kern {\n" << std::flush;
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->kernValues || !g->GetName()) continue;
    const int32 width = g->kernValues->width;
    const int32 pairs = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int32 k = 0; k < pairs; ++k) {
      const int16* values = g->kernValues->items + size_t(k) * size_t(width);
      int32 value = values[0];
      if (width > 1 && font->viewWeights.count <= width)
        value = font->viewWeights.BlendX(values, int(sizeof(int16)));
      if (value == 0) continue;
      const GLYPH* right = font->GetGlyph(g->kernGlyphs.items[k]);
      if (!right || !right->GetName()) continue;
      out << "   pos " << g->GetName() << " " << right->GetName() << " " << value << ";\n"
          << std::flush;
    }
  }
  out << "   } kern;\n" << std::flush;
}
