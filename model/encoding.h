// Encodings: tables from character codes to glyph names, and the catalogue
// of the encoding files shipped in the "encoding" folder of the data root.
//
// Work budget of the readers, linear in the file size: an encoding file is
// read line by line, each line cut at a fixed length and giving at most one
// slot (codes up to 65,535), names checked against a hash set; the
// catalogue reads only each file's first line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"

class ENCODING {
 public:
  static constexpr int32 kBaseCodes = 256;
  static constexpr int32 kMaxCode = 65535;

  std::vector<std::unique_ptr<char[]>> slots;  // glyph names by code; null = empty slot
  EXARRAY<int16> unicodes;  // per code after UpdateUnicodes; -1 = none

  ENCODING();
  ENCODING(const ENCODING&) = delete;
  ENCODING& operator=(const ENCODING&) = delete;

  int32 Count() const { return int32(slots.size()); }

  // Drops every name and leaves exactly 256 empty slots; the Unicode values
  // are dropped with them.
  void Reset();
  // Every empty slot gets the placeholder name of its code (_0005).
  void FillPlaceholders();
  // One Unicode value per slot from the global glyph name table (-1 for an
  // empty slot or an unknown name); without a table only the length is set.
  void UpdateUnicodes();

  // Reads an encoding file; a file that cannot be opened leaves 256
  // placeholders. Always true.
  bool Load(const char* path);
  // Writes the header and one "name code" line per named slot; true when
  // the file was written completely (it replaces the old one only then).
  bool Save(const char* path, int32 number, const char* name) const;

  // A slot other than *slot (-1: any) whose name equals name exactly; *slot
  // becomes its code, or -1.
  bool FindName(const char* name, int32* slot) const;
  bool HasName(const char* name) const;
  // The slot's name; null for an empty slot or a code outside the slots.
  const char* GetName(int32 code) const;
  // Gives the slot of the code (the slots grow to it) a trimmed copy of
  // name, or empties it for a null or blank name. A negative code is
  // ignored.
  void SetName(int32 code, const char* name);
  // The name of every slot in code order (null for an empty one).
  std::vector<const char*> Names() const;
  // Names of the other's codes 0..255, then placeholders in the empty
  // slots. False for a null argument.
  bool Assign(const ENCODING* other);

};

// The lowest code of every name of an encoding, for loops that look many
// names up in an encoding they leave as it is (the index reads the
// encoding's own names: it is good while the encoding is unchanged).
class ENCODING_INDEX {
 public:
  explicit ENCODING_INDEX(const ENCODING* encoding);
  // What FindName gives from any slot: the lowest code whose slot holds
  // the name exactly, or -1 (also for a null name or encoding).
  int32 Find(const char* name) const;

 private:
  std::unordered_map<std::string_view, int32> first_;
};

// One entry of the encoding catalogue.
struct ENCODINGFILE {
  std::unique_ptr<char[]> name;  // display name, may be null
  std::unique_ptr<char[]> path;  // full path
  int32 number = 0;
};

// The process-wide catalogue of the encoding files, sorted by name.
class ENCODINGLIST {
 public:
  // Rebuilds the catalogue from the "encoding" folder of each data root in
  // turn (the user's folder before the shipped one); false when no file was
  // found.
  static bool Scan(const std::vector<std::string>& dataRoots);
  static bool Scan(const std::string& dataRoot) { return Scan(std::vector<std::string>{dataRoot}); }
  // The user's data folder, then the program folder.
  static bool Scan();
  // Appends the file when its first line is an encoding header.
  static bool AddFile(const char* path);
  // Loads the first entry (in name order) with the number. When none has
  // it: false, after resetting the encoding to placeholders if asked.
  static bool LoadByNumber(ENCODING* encoding, int32 number, bool resetWhenMissing);
  // Numbers of the shipped encoding files the program itself asks for.
  enum : int32 {
    kEncodingStandard = 1,       // "StandardEncoding", a new font's encoding
    kEncodingAdobeStandard = 2,  // "Adobe StandardEncoding"
    kEncodingMacRoman = 4,       // "Macintosh Roman"
    kEncodingWindows1252 = 8,    // "MS Windows 1252 Western"
  };

  static int32 Count();
  static const ENCODINGFILE* Entry(int32 index);
  // Drops every entry.
  static void Clear();
};

// The data folders searched for the program's data files, in order: the
// user's data folder, then the program folder.
std::vector<std::string> DataRoots();

// The files of a data folder whose extension matches (both matched without
// regard to case), as full paths sorted by file name. The folder is looked
// up under root the same way.
std::vector<std::string> FindDataFiles(const std::string& root, const char* folder,
                                       const char* extension);
// Whether FindDataFiles would find any file: the first that matches ends
// the look.
bool HasDataFiles(const std::string& root, const char* folder, const char* extension);
