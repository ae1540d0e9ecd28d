// The converter's own encodings, glyph-name list and code pages, read once
// at start-up from its "files" folder beside the program and kept for the
// run. They are separate from the editor's tables of the same files
// (model/encoding.h, model/codepage.h).
//
//  - STANDARD_ENCODINGS: four code-to-glyph-name tables, by the number in
//    each "*.ENC" file of "files/encoding": 1 the PC standard encoding,
//    2 Adobe StandardEncoding, 3 ISOLatin1Encoding, 4 the Mac standard
//    encoding. Files with other numbers are dropped.
//  - GLYPH_NAME_LIST: glyph names and their Unicode values from
//    "files/mapping/standard.nam", searchable by name and by value.
//  - the code-page list: every "*.CPG" file of "files/codepage", sorted
//    with the Windows code pages first.
//
// File names are matched without regard to case and folders are read in
// name order. Work budget of the loaders: each line is read once and cut at
// a fixed length; sorting is n log n in the number of records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class TTcmapSubtable;

namespace cvt {

// The folder the converter's data files are read from (ends with '/'):
// "files/" beside the program file or in the program folder when there is
// one, else the data folder that ExecutableFolder() finds (a source tree).
// Tests set another one.
std::string ConverterFilesFolder();
void SetConverterFilesFolder(const std::string& folder);  // empty: the default

// A file in a folder by its name, ignoring case: the full path, or empty.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

struct ENCODING_ENTRY {
  int32 code = 0;
  int32 reserved = 0;
  std::string name;  // empty: no glyph
};

struct STANDARD_ENCODINGS {
  static constexpr int kCount = 4;
  using TABLE = std::vector<ENCODING_ENTRY>;  // 256 entries

  int16 status = -1;
  std::unique_ptr<TABLE> tables[kCount];

  // The table of number 1..4, or null.
  const TABLE* Get(int number) const {
    return number >= 1 && number <= kCount ? tables[number - 1].get() : nullptr;
  }
  void Free();
};

// Loads the four encodings from folder/encoding (default: the files
// folder); true when all four numbers were loaded.
bool LoadEncodings(STANDARD_ENCODINGS& encodings, const std::string& folder = {});
// Reads one encoding file: its number (0 when the header is not right) and
// the 256 entries.
int32 ReadEncodingFile(const std::string& path, STANDARD_ENCODINGS::TABLE* table);

struct GLYPH_NAME_RECORD {
  int32 value;
  std::string name;
};

class GLYPH_NAME_LIST {
 public:
  int16 status = -1;

  // Reads folder/mapping/standard.nam (default: the files folder).
  bool Load(const std::string& folder = {});
  // The first record with exactly that name (in the by-name order, where
  // a name's alternate values follow it), or null.
  const GLYPH_NAME_RECORD* FindByName(const char* name) const;
  // Every record of that name, first entry first: [first, last).
  std::pair<const GLYPH_NAME_RECORD* const*, const GLYPH_NAME_RECORD* const*> FindAllByName(
      const char* name) const;
  // The first record with that value, or null.
  const GLYPH_NAME_RECORD* FindByValue(int32 value) const;
  size_t Count() const { return records_.size(); }
  void Free();

 private:
  std::vector<GLYPH_NAME_RECORD> records_;
  std::vector<const GLYPH_NAME_RECORD*> byName_;
  std::vector<const GLYPH_NAME_RECORD*> byValue_;
};

// Kinds in the low bits of CODEPAGE::flags.
enum : uint32 {
  CPG_KIND_OTHER = 0,
  CPG_KIND_MAC = 1,
  CPG_KIND_WINDOWS = 2,
  CPG_KIND_SYMBOL = 3,
  CPG_KIND_MASK = 0xFF,
  CPG_SUPPORTED = 0x1000000,
  // Marks the conversion step puts on its copies.
  CPG_FONT_MAPPING = 0x80000000,  // the font's own encoding
  CPG_LISTED = 0x40000000,        // a code page of the list
  CPG_BY_NAMES = 0x50000000,      // a destination by glyph names
  CPG_MARK_MASK = 0xF0000000,
};

class CODEPAGE {
 public:
  uint32 flags = 0;
  uint32 count = 0;
  std::vector<uint32> table;  // Unicode value per code, 0: none
  int32 macScript = 0;
  int32 macLanguage = 0;
  int32 defaultMark = 0;  // 1 "MS Windows 1252 Latin 1", 2 "MacOS Roman"
  std::string name;

  uint32 Kind() const { return flags & CPG_KIND_MASK; }
  bool Supported() const { return flags & CPG_SUPPORTED; }

  void Clear();
  void Assign(const CODEPAGE& other);
  std::unique_ptr<CODEPAGE> Clone() const;
  // Entry i of the result: the first code of this code page whose value
  // equals the value of code i in other (0 when none). Null when either
  // has fewer than count entries.
  std::unique_ptr<CODEPAGE> Remap(const CODEPAGE& other, uint32 count) const;
  // Reads a code-page file; false when it is refused.
  bool ReadFile(const std::string& path);
};

// The kind of a code-page name (CPG_KIND_*).
uint32 CodepageKindOfName(const std::string& name);

// The code-page list of the run.
std::vector<std::unique_ptr<CODEPAGE>>& CodepageList();
// Loads folder/codepage (default: the files folder); true when at least
// one code page was loaded.
bool LoadCodepageFiles(const std::string& folder = {});
void FreeCodepageList();
// Sorts a list in the list's order (Windows code pages, 1252 first).
void SortCodepages(std::vector<std::unique_ptr<CODEPAGE>>& list);
bool CodepageBefore(const std::string& a, const std::string& b);
int32 FindCodepage(const std::string& name);

void ClearCodepageMarks();
int32 MarkCodepagesFromCmap(const TTcmapSubtable& subtable);
// coverage[u] non-zero: the font has a glyph for Unicode value u.
int32 MarkCodepagesFromCoverage(const std::vector<uint16>& coverage);
void ListMarkedCodepages(std::vector<uint16>* list);
bool CmapReachesPastLatin(const TTcmapSubtable& subtable);

// The objects of the run.
STANDARD_ENCODINGS& StandardEncodings();
GLYPH_NAME_LIST& GlyphNameList();

// Loads all three; sets the settings' code-page indexes. True when the
// encodings and the glyph-name list loaded (an empty code-page list is not
// fatal).
bool LoadConverterTables(const std::string& folder = {});

}  // namespace cvt
