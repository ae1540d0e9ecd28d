// The process-wide glyph name table (standard glyph names <-> Unicode values)
// and the alias table (glyph name -> composition recipe), read from the
// "mapping" folder of the data root.
//
// Work budget of the readers, linear in the file size: every line is read
// once and cut at a fixed length, giving at most one entry (the name table
// keeps at most kMaxEntries); the lists' room doubles as they grow, and the
// name table's indexes are built once after the read by one sort.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"
#include "model/ownedglobal.h"

// One entry of the name table; the name is a trimmed copy (SetString).
struct NAMEENTRY {
  enum : uint16 { kSecondary = 1 };  // maps name -> value but never names it

  std::unique_ptr<char[]> name;
  uint16 unicode = 0;
  uint16 flags = 0;

  NAMEENTRY() = default;
  NAMEENTRY(const char* glyphName, uint16 value, uint16 entryFlags = 0);
  NAMEENTRY(std::string_view glyphName, uint16 value, uint16 entryFlags = 0);
};

class NAMETABLE {
 public:
  static constexpr uint16 kNone = 0xFFFF;
  static constexpr int32 kMaxEntries = 65535;
  static constexpr int32 kNameBufferSize = 512;

  // In file order. Others may append entries (and change values); lookups
  // see them only after Save or a new load.
  std::vector<NAMEENTRY> entries;
  std::unique_ptr<uint16[]> unicodeIndex;  // 65,536 entry indices, kNone = no entry
  EXARRAY<uint16> nameIndex;       // entry indices sorted by name (strcmp)
  // The first bytes of the names in nameIndex, one bit each: a name whose
  // first byte none has is known missing without a search.
  uint32 firstBytes[8] = {};

  NAMETABLE();
  NAMETABLE(const NAMETABLE&) = delete;
  NAMETABLE& operator=(const NAMETABLE&) = delete;

  // Replaces the table by the file "mapping/<fileName>" of the data folders
  // (the user's data folder first, then the program folder; the name is
  // matched without regard to case). False, and an empty table, when there
  // is no such file or its first line is not "%%KORVANE NAMETABLE".
  bool Load(const char* fileName);
  // Writes every entry to "mapping/<fileName>" in the user's data folder,
  // which is searched first, so the shipped table stays untouched.
  bool Save(const char* fileName);
  // The same on a full path.
  bool LoadFromPath(const std::string& path);
  // Writes every entry (sorted by value, then name) and rebuilds the
  // indexes; false when the file could not be written.
  bool SaveToPath(const std::string& path);

  // The name of a value into buffer (kNameBufferSize bytes): the primary
  // entry's name, else "uniXXXX". False, buffer untouched, for 0xFFFF (and
  // values outside 0..0xFFFF).
  bool GetName(char* buffer, int32 value) const;
  // Entry index with exactly this name, or -1.
  int32 FindName(const char* name) const;
  // Every entry the name index holds (those before entries appended since
  // it was built) with exactly this name, in entry order, into *out.
  void FindAllNamed(const char* name, std::vector<int32>* out) const;
  // The Unicode value of a name (known name, else a uniXXXX name), or -1.
  int32 FindUnicode(const char* name) const;

  void Clear();
  // Rebuilds both indexes from the entries in their present order.
  void BuildIndexes();
  // A number that names the name index as it stands: every Clear and
  // BuildIndexes (of any table of the process) gives a new one, so that
  // FindName answers a name as it did while the number stays the same.
  uint64_t IndexGeneration() const { return indexGeneration_; }

 private:
  uint64_t indexGeneration_ = 0;
  void NewIndexGeneration();
  // Whether unicodeIndex holds any entry: an empty one is not cleared again.
  bool unicodesIndexed_ = false;
  void ClearUnicodeIndex();
  // The first eight bytes of each indexed entry's name as one big-endian
  // number, zero-padded past its end (by entry index, as BuildIndexes sorts
  // by them): the searches compare these before the names themselves.
  // Held for the entries the index was built on while the list still has
  // them all.
  std::vector<uint64_t> nameKeys_;
  bool KeysCover() const { return !nameKeys_.empty() && nameKeys_.size() <= entries.size(); }
  // strcmp's sign for name (whose key is key) against indexed entry e.
  int CompareKeyed(const char* name, uint64_t key, uint16 e) const;
};

class ALIASTABLE {
 public:
  struct PAIR {
    std::unique_ptr<char[]> name;
    std::unique_ptr<char[]> recipe;
  };
  std::vector<PAIR> pairs;  // in file order

  ALIASTABLE() = default;
  ALIASTABLE(const ALIASTABLE&) = delete;
  ALIASTABLE& operator=(const ALIASTABLE&) = delete;

  // Replaces the table by "mapping/<fileName>" of the data folders (as
  // NAMETABLE::Load finds it) or by the file at path; false (empty table)
  // unless its first line begins with "%%KORVANE ALIASES".
  bool Load(const char* fileName);
  bool LoadFromPath(const std::string& path);
  // Index of the first pair whose name equals name exactly, or -1.
  int32 Find(const char* name) const;
  const char* Recipe(int32 index) const {
    return index >= 0 && size_t(index) < pairs.size() ? pairs[size_t(index)].recipe.get() : nullptr;
  }
  void Clear();
};

// The file "mapping/<fileName>" of the data folders: the user's data folder
// first, then the program folder, each matched without regard to case. Empty
// when there is none, or when fileName is not a plain file name.
std::string FindMappingFile(const char* fileName);

// "_" and the code as at least four decimal digits ("_0065"); buffer holds
// at least 16 bytes. Returns buffer.
char* MakePlaceholderName(char* buffer, int32 code);

// The tables of the running program (null until the main frame makes them).
extern NAMETABLE* g_nameTable;
extern ALIASTABLE* g_aliasTable;
// Own the tables the process made for the two pointers; freed by reset() or
// when the process ends.
extern OWNED_GLOBAL<NAMETABLE> g_ownedNameTable;
extern OWNED_GLOBAL<ALIASTABLE> g_ownedAliasTable;
