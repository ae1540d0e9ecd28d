// Code pages (character codes to Unicode values) and Unicode ranges.
//
// A code page table is a head word followed by the Unicode values of the
// codes 0 to 255; a code is looked up as entry 1 plus its low byte, and
// 0xFFFF means the code has no character. The program carries 28 single-byte
// tables of its own and reads further code pages, double-byte ones among
// them, from the "codepage" folder of the data root. The Unicode ranges name
// blocks of values for the font window; they are read from the "data" folder.
//
// Work budget of the readers, linear in the file size: every line is read
// once and cut at a fixed length; a code page line fills one entry of the
// base table or of its high byte's page (at most 255 pages, found through
// a table by high byte); a range line appends one range, the list's room
// doubling as it grows. A look-up passes over at most the 255 pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"

// The built-in table of index 0 to 27 (258 words: head, 256 values, 0); null
// for any other index. The head is the OS/2 code page range bit of the code
// page, or 0xFFFF.
const uint16* BuiltinEncodingTable(int index);
constexpr int kBuiltinEncodingTables = 28;

class CODEPAGE {
 public:
  static constexpr int kTableWords = 258;
  static constexpr int kPageWords = 257;

  char name[80];
  uint16 base[kTableWords];  // head 0xFFFF, codes 0..255, a final 0
  // Each page: its high byte, then the values of its 256 codes.
  std::vector<std::unique_ptr<uint16[]>> pages;
  std::string file;          // where the codes are still to be read from
  bool bodyPending = false;

  CODEPAGE();
  CODEPAGE(const CODEPAGE&) = delete;
  CODEPAGE& operator=(const CODEPAGE&) = delete;

  // Reads a code page file; false when it cannot be opened or its first
  // line is not a code page header.
  bool Read(const char* path);
  // The two halves of Read: the header line (the name), and the codes,
  // which the list reads only when the page is first used.
  bool ReadHeader(const char* path);
  bool ReadBody();
  // The table of the codes of a high byte: its page, else the base table.
  const uint16* Table(int highByte) const;
  // The Unicode value of a code, 0xFFFF when it has none.
  uint16 Lookup(int32 code) const;
};

// Rebuilds the code page list from the "codepage" folder of each data root;
// false when no file was found. The files are read when a code page is first
// asked for.
bool LoadCodepages(const std::vector<std::string>& dataRoots);
inline bool LoadCodepages(const std::string& dataRoot) {
  return LoadCodepages(std::vector<std::string>{dataRoot});
}
// The user's data folder, then the program folder.
bool LoadCodepages();
void FreeCodepages();
int CodepageCount();
// Null for an index outside the list.
const char* CodepageName(int index);
// The table through which the codes of a high byte are looked up in the
// loaded code page of the index; null for an index outside the list.
const uint16* CodepageTable(int index, int highByte);
int SymbolCodepageIndex();
int MacRomanCodepageIndex();

struct URANGE {
  char name[80] = {};
  uint16 first = 0xFFFF;
  uint16 last = 0xFFFF;
};

// Replaces the range list by the ranges of the file; true when its first
// line is right.
bool LoadUnicodeRanges(const std::string& path);
// The same for the file "data/<fileName>" of the user's data folder or else
// the program folder (the name matched without regard to case); false when
// there is none or fileName is not a plain file name.
bool LoadUnicodeRangesFile(const char* fileName);
int UnicodeRangeCount();
// Null for an index outside the list.
const URANGE* UnicodeRange(int index);
