// Compiling feature-definition text into GSUB and GPOS tables. The engine
// knows only the interface; the program registers an implementation at
// start-up (a program without one compiles nothing and says so).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPH;
class OT_DATA;

// Kinds of the compiler's messages, which the OpenType builder
// (formats/truetype/otfbuild.h) passes on with its own.
enum : int16 {
  kMessageNote = 0,
  kMessageWarning = 1,
  kMessageError = 2,
  kMessageFatal = 3,
};

struct FEATURE_COMPILER_MESSAGE {
  int16 kind = kMessageNote;
  std::string text;
  std::string file;
  int32 line = 0;
  int32 column = 0;
};

struct FEATURE_COMPILER_INPUT {
  std::vector<std::string> glyphNames;  // font order: the index is the glyph id
  std::vector<uint32> unicodes;         // first Unicode value, 0xFFFFFFFF for none
  std::string fontName;
  std::string mainFile;
  // Where included files are looked for, in order.
  std::vector<std::string> includeFolders;
  bool oldContextRule = false;
  // Name IDs the font's own name records hold: the names feature
  // parameters make get others.
  std::vector<uint16> reservedNameIds;
};

// A name record the feature text makes (the names of stylistic sets,
// character variants and the 'size' menu), under the ID the compiled
// parameters give it.
struct FEATURE_COMPILER_NAME {
  uint16 nameID = 0;
  uint16 platform = 0;
  uint16 encoding = 0;
  uint16 language = 0;
  std::u16string text;
};

struct FEATURE_COMPILER_RESULT {
  std::vector<uint8> gsub;  // empty when not produced
  std::vector<uint8> gpos;
  std::vector<uint8> gdef;
  std::vector<FEATURE_COMPILER_NAME> names;
  std::vector<FEATURE_COMPILER_MESSAGE> messages;
  bool failed = false;  // a fatal error: no tables
  std::string fatalFile;
  int32 fatalLine = 0;
  std::vector<std::string> missingGlyphs;  // first-seen order
  int32 maxContext = 0;
};

// What decides a compiler's results besides its input that is known only
// once it has run: the version of what it runs on, the folders whose files
// (their names, sizes and modification times) it loads, and paths where
// something appearing would be loaded in their place.
struct FEATURE_COMPILER_DEPENDENCIES {
  std::string version;
  std::vector<std::string> folders;
  std::vector<std::string> absent;
};

class FeatureCompiler {
 public:
  virtual ~FeatureCompiler() = default;
  // Fills the result; on a failure sets failed, the messages saying why.
  virtual void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) = 0;
  // For the cache of compiled layout (opentype/featurecache.h): what of the
  // compiler's own decides its results, found without running it (its
  // program text, the environment it reads). False when its results must
  // not be reused now (it cannot run).
  virtual bool CacheIdentity(std::string* identity) { return false; }
  // After a Compile: its dependencies; false when they are not known.
  virtual bool CacheDependencies(FEATURE_COMPILER_DEPENDENCIES* dependencies) { return false; }
};

namespace featurecompiler {

struct HOOKS {
  // The compiler of this process (not owned), installed by the program's
  // start-up; unset: there is none, and feature text is not compiled.
  FeatureCompiler* compiler = nullptr;
};
HOOKS& Hooks();

}  // namespace featurecompiler

// ---- The client the layout code calls ----

// Each block is a whole table as the compiler wrote it; empty when the
// feature text makes no such table.
struct OT_COMPILED_LAYOUT {
  std::vector<uint8> gsub;
  std::vector<uint8> gpos;
};

struct OT_COMPILER_CLIENT;
using OT_COMPILER_MESSAGE_FN = void (*)(OT_COMPILER_CLIENT* client, int kind, const char* text);

struct OT_COMPILER_CLIENT {
  FONT* font = nullptr;
  std::string includeFolder1;  // where the fixed main file would have been
  std::string includeFolder2;
  OT_COMPILER_MESSAGE_FN message = nullptr;
  void* user = nullptr;  // for the message function
  // Of the last compilation.
  int32 maxContext = 0;
  std::string errorFile;
  int32 errorLine = 0;
  std::vector<std::string> missingGlyphs;
  std::vector<uint8> gdef;
  std::vector<FEATURE_COMPILER_NAME> names;
  // When not empty, the glyph names in the order of the font being built
  // (a generated font's own order), in place of the font's.
  std::vector<std::string> glyphOrder;
  // When set, what the user calls line n of the main file ("feature liga,
  // line 3"): the compiler's messages name that place instead of the
  // temporary file the text was compiled from.
  std::function<std::string(int32 line)> placeOfLine;

  // includeFolder: the folder looked in after include folder 1 (empty: the
  // "features" folders of the user and of the program). Null when memory
  // fails.
  static std::unique_ptr<OT_COMPILER_CLIENT> Create(const char* includeFolder,
                                                    OT_COMPILER_MESSAGE_FN message);
  // Compiles the main feature file against the font's glyphs. 0 when the
  // result is null, else 1; a compilation failure throws the int 1 after
  // the messages went out, with errorFile and errorLine set.
  static int Compile(OT_COMPILER_CLIENT* client, FONT* font, const char* mainFile,
                     OT_COMPILED_LAYOUT* result, int oldContextRule);
  static int32 GetMaxContext(OT_COMPILER_CLIENT* client);
};

// The input for a font: names in font order ("_<index>" for a glyph with
// none and for a later duplicate, which also gives a warning), first
// Unicode values, the PostScript name or "Untitled".
void MakeFeatureCompilerInput(const FONT* font, FEATURE_COMPILER_INPUT* input,
                              std::vector<std::string>* warnings);

// A private temporary file for the main feature text (mkstemp), removed
// when it goes.
class FeatureTempFile {
 public:
  FeatureTempFile();
  ~FeatureTempFile();
  FeatureTempFile(const FeatureTempFile&) = delete;
  FeatureTempFile& operator=(const FeatureTempFile&) = delete;
  // Writes the text; false when the file cannot be made or written.
  bool Write(const std::string& text);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Calls `pair` with each kerning pair of master 0 (blended at the font's
// current weight vector when it has more masters) whose value is not 0 and
// whose glyphs both have names, in the font's order.
void ForEachKerningPair(const FONT* font,
                        const std::function<void(const GLYPH*, const GLYPH*, int32)>& pair);

// Appends the font's kerning pairs as a "kern" feature: pairs of master 0
// (blended at the font's current weight vector when it has more masters)
// whose value is not 0 and whose right glyph exists. Nothing for a null
// font or one without a non-zero pair in master 0.
void WriteKernFeatureText(const FONT* font, std::ostream& out);

// Appends a "kern" feature of the font's pairs (taken as WriteKernFeatureText
// takes them) that the pair adjustments of a compiled face's "kern"
// feature do not hold: the pairs of an old 'kern' table beside a GPOS kern
// feature, for an output without a 'kern' table. The number of pairs
// appended. Here the face's glyph indices are the font's (the layout the
// open read, for one).
int32 WriteKernPairsNotIn(const FONT* font, const OT_DATA& compiled, std::ostream& out);
// The same against a compiled GPOS table whose glyphs are those of
// glyphOrder (a generated font's order, glyphs known by their names): a
// glyph of the font not in that order kerns with nothing there.
int32 WriteKernPairsNotIn(const FONT* font, const std::vector<uint8>& gpos,
                          const std::vector<std::string>& glyphOrder, std::ostream& out);
