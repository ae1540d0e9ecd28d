// FOND_STYLE_MAP: the style-mapping table of a Mac font family ('FOND') in
// memory: a base PostScript name, suffix strings and one index byte per
// QuickDraw style (0-47), from which the PostScript name of every style is
// assembled; and the glyph-name encoding subtable, kept as read.
//
// Strings longer than 255 characters cannot stand in the table's counted
// strings and are cut to 255 when the table is written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

struct FOND_STYLE_NAME {
  int16 style = 0;
  std::string name;
};

struct FOND_GLYPH_CODE {
  uint8 code = 0;
  std::string name;
};

class FOND_STYLE_MAP;

// The PostScript name of a style in a style-mapping table: the base name
// followed by the strings its index string lists; empty when the index or
// a suffix number points outside the table's strings.
std::string GetStylePSName(const FOND_STYLE_MAP& table, int style);

class FOND_STYLE_MAP {
 public:
  // familyName = baseName = the name without bytes below 0x21 or above 0x7F.
  explicit FOND_STYLE_MAP(const std::string& family);

  // Enters the PostScript name of a style (cleaned as the family name, and
  // without '_' when stripUnderscore); replaces the style's name or inserts
  // a new entry in style order.
  void SetName(int style, const std::string& name, bool stripUnderscore);
  // baseName, strings and styleIndex from styleNames.
  void Build();
  // styleNames from styleIndex, baseName and strings: one entry per distinct
  // name, with its lowest style. A style whose index or suffix numbers point
  // outside the strings gets no entry.
  void ListNames();
  // From index start on, the first entry of that style: its name in *out,
  // its index as result; -1 when none.
  int FindName(int style, std::string* out, int start) const;
  // The printer-font file name of the style.
  std::string GetFileName(int style) const;
  // The leading characters of first equal to second's, stopping before the
  // first '-' of first; with second empty, first up to its first '-'.
  static bool CommonPrefix(std::string* out, const std::string& first, const std::string& second);
  // tableBytes/tableSize = the table as it stands in a 'FOND' (big-endian).
  void Serialize();
  // The PostScript name of a style from the index byte, or false when the
  // index or a suffix number lies outside the strings.
  bool StyleName(int style, std::string* out) const;
  // String number n (1 the base name), or null outside the strings.
  const std::string* String(int n) const;

  // Reads the table at offset within a 'FOND' of size bytes; null when its
  // fixed part does not fit. Strings and encoding entries that run past the
  // end are not read.
  static std::unique_ptr<FOND_STYLE_MAP> Read(const uint8* fond, size_t size, size_t offset);

  int32 tableSize = 0;
  std::vector<uint8> tableBytes;
  int16 fontClass = 0;
  uint8 styleIndex[48];
  std::string baseName;
  std::string familyName;
  std::vector<std::string> strings;  // string number k + 2 at k
  std::vector<FOND_GLYPH_CODE> glyphEncoding;
  std::vector<FOND_STYLE_NAME> styleNames;  // sorted by style
};
