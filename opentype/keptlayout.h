// The layout tables of a source font kept as they were read, for a
// generation whose layout is still the one read: GSUB, GPOS and GDEF are
// then written as they are instead of being compiled again from the
// feature text the open made of them (which takes the compiler a good
// part of a second and cannot hold every construct of every font).
//
// What the kept tables stand for is a fingerprint: the digest of the glyph
// names in the source's order and the digests of the feature texts the
// TrueType and the OpenType CFF generations would write for the font as it
// was opened. A generation whose text and glyph order give the same
// digests would compile the same layout; any other generation compiles.
// The tables are checked whole when they are kept (every offset inside
// the table, every glyph id below the source's glyph count, every lookup,
// feature and mark-set index in range), so a damaged table is never
// trusted.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/otdata.h"

class BYTESTREAM;
class FONT;
class OT_DATA;
struct EXPORTSETTINGS;

struct OT_KEPT_LAYOUT {
  std::vector<uint8> gsub, gpos, gdef;  // empty: the source has none
  // The glyph count and the digest of the glyph names in the source's
  // order; every glyph id of the tables is below the count.
  int32 glyphCount = 0;
  std::string namesDigest;
  std::vector<std::string> glyphNames;  // by source id
  // The digests of the feature texts the generations would write (empty:
  // that generation cannot take the tables, as it would add kerning the
  // source's GPOS does not hold).
  std::string trueTypeDigest, openTypeDigest;
  // Digests the open leaves to be made when they are asked for
  // (KeptDigest), the strings above staying empty: most generations find
  // their text and pairs to be the ones digested and need none of them.
  // namesLeft: namesDigest is that of glyphNames (every source slot held a
  // glyph); trueTypeLeft: trueTypeDigest is that of digestedText and
  // digestedPairs; openTypeLeft: openTypeDigest is trueTypeDigest (the
  // OpenType CFF text was the TrueType one).
  bool namesLeft = false;
  bool trueTypeLeft = false;
  bool openTypeLeft = false;
  int oldContextRule = 0;  // the option the compile would be given
  int32 unitsPerEm = 0;    // of the font as opened
  // OS/2 usMaxContext as the compile computes it from the tables.
  int32 maxContext = 0;
  // The records of the 'name' table the features' parameters name (the
  // open takes them out of the font's names), and their IDs.
  std::vector<OT_NAME_STRING> names;
  std::vector<uint16> nameIds;
  // What the open digested into trueTypeDigest: the text and the font's
  // pairs as ForEachKerningPair walks them (KerningPairWalk). A generation
  // whose text and walk are these bytes has that digest without hashing
  // them again. Not kept in the native file (digested false after a read:
  // generations then digest their text).
  bool digested = false;
  std::string digestedText;
  std::string digestedPairs;
};

// The digests of a kept layout, those the open left made here.
enum class KEPT_DIGEST { kNames, kTrueType, kOpenType };
std::string KeptDigest(const OT_KEPT_LAYOUT& kept, KEPT_DIGEST which);
// Whether the generation (TrueType, or OpenType CFF) may take the tables
// at all: its digest is given or left to be made.
bool KeptDigestGiven(const OT_KEPT_LAYOUT& kept, KEPT_DIGEST which);

// Checks a GSUB (gpos false) or GPOS table whole: the header, script,
// feature and lookup lists, every subtable of every lookup type (through
// extensions) with its coverages and class definitions; every glyph id
// below glyphCount, every index in range, every lookup with
// UseMarkFilteringSet naming a set below markSets. Sets *maxContext to the
// table's part of OS/2 usMaxContext (the largest input plus look-ahead of
// a rule, as the feature compiler computes it). False with the reason.
bool CheckKeptLayoutTable(const uint8* data, size_t size, bool gpos, uint32 glyphCount,
                          uint32 markSets, int32* maxContext, std::string* why);
// Checks the parts of a GDEF table that a kept GSUB or GPOS names (the mark
// attachment classes, the mark glyph sets, the variation store of 1.3);
// *markSets: how many mark glyph sets it has.
bool CheckKeptGdefTable(const uint8* data, size_t size, uint32 glyphCount, uint32* markSets,
                        std::string* why);

// The length of the GDEF 1.3 ItemVariationStore at `at` with every part it
// points to (all after it), 0 when it does not lie whole in the table.
uint64 KeptGdefVariationStoreLength(const uint8* data, size_t size, uint64 at);

// The digest of the font's glyph names in its order, with their count.
std::string GlyphNamesDigest(const FONT* font, int32* count);
// The same of a list of names.
std::string GlyphNamesDigest(const std::vector<std::string>& names);
// The digest of a feature text the generation writes, together with the
// font's kerning pairs (as a set, in any order of the glyphs, unless a
// pair is given twice): the pairs are part of what the layout stands for,
// whether or not the text holds them. A CR LF line end counts as LF.
std::string FeatureTextDigest(const FONT* font, const std::string& text);
// The font's pairs in the order ForEachKerningPair walks them, each as its
// two names and its value: two fonts with the same walk give every feature
// text the same digest.
std::string KerningPairWalk(const FONT* font);

// Whether a generation may take the kept tables at all: false when the
// environment variable KORVANE_LAYOUT_REUSE is "0" (every generation
// compiles, for tests and benchmarks of the compiler).
bool LayoutReuseAllowed();

// The kept layout of the font that a generation may write in place of
// compiling `text` (the generation's whole feature text; openType: the
// OpenType CFF generation's, else the TrueType one's), or null. The glyph
// order is the caller's to check: the output's glyph names (by output id)
// are the source's (digest and count), or RenumberKeptLayout fits the
// tables to them.
std::shared_ptr<const OT_KEPT_LAYOUT> KeptLayoutFor(const FONT* font, const std::string& text,
                                                    bool openType);
// The kept tables with their glyph ids renumbered for an output whose
// glyphs are named `names` (by output id): every source glyph must be
// there under a name of its own, in any order, others may come between
// (as .null and CR after .notdef in TrueType output of a CFF font). Every
// glyph id of every lookup type and format is renumbered: coverage tables
// are sorted again by output id with the records that follow their order
// (substitutes, sequences, rule and pair sets, value, anchor and mark
// records), pair records sorted again by their second glyph, class
// definitions and ranges rebuilt, a single substitution's delta that no
// longer holds becomes a list; a table that grows goes after the table's
// end. Where the parts of a table share bytes, a glyph is named twice or
// an offset would not reach, the whole is refused (false: compile). The
// result is checked whole against the output's glyph count. The GDEF
// keeps only its mark classes, mark glyph sets and store.
bool RenumberKeptLayout(const OT_KEPT_LAYOUT& kept, const std::vector<std::string>& names,
                        std::vector<uint8>* gsub, std::vector<uint8>* gpos,
                        std::vector<uint8>* gdef);
// The kept tables as they are when the output's glyph names are the
// source's, else renumbered (RenumberKeptLayout) into the vectors given;
// null when neither fits. The result points into kept or the vectors.
struct OT_LAYOUT_TABLES {
  const std::vector<uint8>* gsub = nullptr;
  const std::vector<uint8>* gpos = nullptr;
  const std::vector<uint8>* gdef = nullptr;
};
bool KeptTablesFor(const OT_KEPT_LAYOUT& kept, const std::vector<std::string>& names,
                   std::vector<uint8>* gsub, std::vector<uint8>* gpos, std::vector<uint8>* gdef,
                   OT_LAYOUT_TABLES* tables);

// The line the Output panel gets when a generation writes the kept tables.
extern const char kKeptLayoutLine[];

// Keeps the source's tables in the font's layout data (nothing when a table
// is damaged, the layout was not read whole, or reuse is not allowed):
// called by the open once the layout data is complete. The byte vectors
// are taken.
void KeepSourceLayout(FONT* font, OT_DATA* data, std::vector<uint8>* gsub, std::vector<uint8>* gpos,
                      std::vector<uint8>* gdef, int32 unitsPerEm);

// The kept layout as the native file stores it (a record of its own): the
// tables' bytes and everything KeptLayoutFor and the generation check. The
// stream takes at most INT32_MAX bytes: false (nothing written) when the
// layout would not fit.
bool WriteKeptLayoutRecord(const OT_KEPT_LAYOUT& kept, BYTESTREAM* out);
// The kept layout of such a record, or null when the record is not one
// (another layout, a length past the end, a digest of the wrong size) or
// its tables do not pass the checks they passed when they were kept (with
// the usMaxContext they give).
std::shared_ptr<OT_KEPT_LAYOUT> ReadKeptLayoutRecord(BYTESTREAM* in);
