// Services around feature-definition text: glyph renaming inside feature
// and class texts (a name is replaced only where it stands as a whole word
// between the delimiters of the feature syntax, so renaming "a" leaves
// "a.sc", "ab" and "@a" alone), the line count every line number of a
// feature file uses, the tag name table, the GDEF table built from the
// glyphs and the automatic features of a font without layout.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/base.h"

// Blank, tab, line feed, carriage return and [ ] ; , ' \ - = {. The closing
// brace and "@" are not delimiters.
extern const char kFeatureDelimiters[];
bool IsFeatureDelimiter(char c);

// A new text with every whole-word occurrence of oldName replaced by newName; null when an argument is null,
// the text or the old name is empty, or the old name occurs nowhere. The
// result is a new text also when no occurrence stood as a whole word.
std::unique_ptr<char[]> RenameGlyphInText(const char* text, const char* oldName,
                                         const char* newName);

// A new text with every whole word that is a key of `renames` replaced by
// its value, in one pass (names swapped by the map stay swapped); null when
// the text is null or no word was replaced.
std::unique_ptr<char[]> RenameGlyphsInText(
    const char* text, const std::unordered_map<std::string, std::string>& renames);

// True when the word is one of the feature language's reserved words
// (compared without regard to case), which no glyph or class is named.
bool IsFeatureKeyword(std::string_view word);

class FONT;

// Line breaks of a feature text as every line number of it counts them: a
// line feed not preceded by a carriage return, and every carriage return.
// previous is the character before the text (0: none).
int32 CountLineBreaks(std::string_view text, char previous = 0);

// ---- The tag name table ----
// Descriptive names of script, language-system and feature tags, loaded
// once from the data folder's "data/tags.txt" and only read afterwards.
// Loading reads the file once, field by field (a field looks at most 255
// characters); a look-up walks the table.

enum : int16 {
  kTagScript = 1,
  kTagLanguage = 2,
  kTagFeature = 3,
};

// Reads one field (up to the next comma, which is consumed; at most 255
// characters are looked at): the text between its first double quote and
// the next one, at most length characters, goes to the destination, which
// keeps its contents when the field holds no double quote.
void ReadQuotedField(std::istream& in, char* destination, int length);
// Appends the records of a tags file: (kind word, display name, tag) fields
// until an empty or "END" kind.
void LoadTagTable(std::istream& in);
// Loads "data/tags.txt" from the first data folder that holds it (names
// matched without regard to case), once per process; later calls do
// nothing. Whether a table is loaded.
bool LoadTagTableFile();
// 1 with the name of the first record of the kind and tag copied (at most
// length characters, zero-terminated), else 0. The tag is four bytes.
int GetTagName(const uint8* tag, int16 kind, char* destination, int length);

// ---- Tables built from the font ----

// Flags of BuildGdefTable. Generation asks for all three parts when the
// OTWriteGDEF setting is on (kGdefAllParts).
enum : int {
  kGdefGlyphClasses = 0x1,
  kGdefLigatureCarets = 0x4,
  kGdefAttachPoints = 0x8,
  kGdefAllParts = kGdefGlyphClasses | kGdefLigatureCarets | kGdefAttachPoints,
};
// A GDEF table of the glyphs' classes (kGdefGlyphClasses), ligature carets
// (kGdefLigatureCarets) and attachment points (kGdefAttachPoints: the
// anchors the open makes of them, named "x" and the point number); empty
// for a null font or none of the bits. With
// order, glyph i of the table is the font's glyph order[i] (a generated
// font's own order of orderCount glyphs).
std::vector<uint8> BuildGdefTable(FONT* font, int flags, const int32* order = nullptr,
                                  int32 orderCount = 0);
// A GDEF table of `built`'s glyph classes, attachment points and carets
// with the mark attachment classes and mark glyph sets of `compiled` (the
// feature compiler's, which numbers what the lookup flags name, or the
// source's own GDEF beside its kept GSUB and GPOS) and, of a version 1.3
// `compiled`, its variation store (which GPOS device tables name). `compiled`
// whole when `built` is empty; `built` when `compiled` has neither or the
// result would not fit 16-bit offsets.
std::vector<uint8> MergeGdefTables(const std::vector<uint8>& built,
                                   const std::vector<uint8>& compiled);

// Writes cpsp, frac, liga and ordn from the glyph names of a font without
// feature definitions; the number of definitions afterwards, or 0 (a font
// left with none loses its layout data).
int32 GenerateAutomaticFeatures(FONT* font);
