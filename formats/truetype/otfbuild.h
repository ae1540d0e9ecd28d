// OT_CFF_BUILDER: builds an OpenType font with CFF outlines from a
// single-master Type 1 file (PFB) of a font and, when given, a file of
// feature-definition text.
//
// The outlines are converted by an outside program, afdko's makeotfexe, run
// from an argument list in a private temporary folder (removed afterwards)
// on the Type 1 file and the data files written there: a feature file of
// table blocks only (head, OS/2, hhea: what the Type 1 file cannot carry),
// a FontMenuNameDB and a GlyphOrderAndAliasDB (the glyph order and every
// glyph's Unicode values, as the font has them). The same input converted
// again takes the program's font and messages from the cache of its runs
// (formats/truetype/convertercache.h). Its output is read back
// through the TrueType container, which then sets what the program cannot
// (the name records, the OS/2 values it does not take, the exact font
// revision, default and break characters, the Unicode character map as the
// font has it) and adds GSUB, GPOS and GDEF compiled from the feature text
// by the program's one feature compiler, so that a text the features
// panel's Compile accepts builds here too. The result replaces the output
// path only when it is complete.
//
// Messages (the program's warnings and errors, the feature compiler's, and
// the builder's own reasons for a failure) go to the caller's message
// function with the kinds of the feature compiler's messages (kMessageNote,
// kMessageWarning, kMessageError, kMessageFatal).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "opentype/featurecompiler.h"

class FONT;
struct EXPORTSETTINGS;

// Read flags of OT_CFF_BUILDER::Build.
enum : int {
  OTCFF_SUBROUTINIZE = 0x20,  // the CFF charstrings share subroutines
  // The glyphs keep the Type 1 file's order; the build always gives the
  // converter that order (.notdef first, then the font's order).
  OTCFF_KEEP_ORDER = 0x1000,
  // No glyph of the Type 1 file has hints: the converter's warning that
  // each glyph is unhinted says nothing and is left out.
  OTCFF_UNHINTED = 0x2000,
  // GDEF carries the glyphs' classes, attachment points and ligature carets
  // (the "OTWriteGDEF" setting), with the compiler's mark classes and sets.
  OTCFF_WRITE_GDEF = 0x4000,
};

using OT_CFF_MESSAGE_FN = void (*)(int kind, const char* text);

// The outside program used when the "Options" setting "MakeOTFPath" names
// none.
inline constexpr char kMakeOtfDefaultPath[] = "/usr/libexec/afdko/makeotfexe";

struct OT_KEPT_LAYOUT;

struct OT_CFF_BUILDER {
  std::string includeFolder2;  // looked in for included feature files after the target's folder
  std::string converter;       // the outside program
  // The source's layout tables as read (opentype/keptlayout.h), written in
  // place of compiling when the converter's glyph order is the source's;
  // otherwise featureFileLater (when set) gives the feature file to
  // compile (false: it could not be written; an empty path: no layout).
  std::shared_ptr<const OT_KEPT_LAYOUT> keptLayout;
  std::function<bool(std::string* path)> featureFileLater;
  // Called with the GPOS compiled from the feature file and the converter's
  // glyph order: writes the feature file anew with what that layout lacks
  // and gives its path, which is compiled in place of the first (empty
  // when nothing is lacking: the first compile stands, and it is the only
  // one). False when the file cannot be written.
  std::function<bool(const std::vector<uint8>& gpos, const std::vector<std::string>& glyphOrder,
                     std::string* path)>
      completeFeatureFile;

  // includeFolder: the folder looked in after include folder 1 (null or
  // empty: the "features" folders of the user and of the program). Null
  // when there is no memory for it.
  static std::unique_ptr<OT_CFF_BUILDER> Create(const char* includeFolder);
  // Builds the font's OpenType file at outputPath (null: the Type 1 path
  // with ".otf") from the Type 1 file and the main feature file (null: no
  // layout). 1 when the file is in place; 0 on any failure, the reasons
  // having gone to the message function (which may be null), and the file
  // at outputPath left as it was.
  static int Build(OT_CFF_BUILDER* builder, int readFlags, OT_CFF_MESSAGE_FN message, FONT* font,
                   const char* type1Path, const char* outputPath, const char* featureFile,
                   int oldContextRule);
};

// 16.16 font revision of a version: the minor version read as three
// decimal places (5 and 50 as 500, 1000 and more as 999).
uint32 OtfFontRevision(uint16 major, uint16 minor);

// One record of the generated font's 'name' table, its text as 16-bit code
// units.
struct OTF_NAME {
  uint16 platform;
  uint16 encoding;
  uint16 language;
  uint16 nameID;
  std::u16string text;
};
// The name records of the generated font, in their order, for "TTEFontNames"
// 0 (the default records with their Macintosh copies, then the font's own
// records), 1 (the defaults only) or 2 (the font's own records only).
std::vector<OTF_NAME> OtfNameRecords(const FONT* font, int fontNames);

// The OS/2 code page range bits of a font: its own when one is set, else
// the bits of the built-in code pages its Unicode values cover (85%).
void OtfCodePageRanges(const FONT* font, uint32* range1, uint32* range2);

// The lines of the outside program's output as (kind, text): "makeotfexe
// [KIND] text" gives the kind of the word (NOTE, WARNING, ERROR, FATAL)
// and the text after it; any other non-empty line is an error.
std::vector<std::pair<int, std::string>> ParseMakeOtfOutput(const std::string& output);
