// What a font needs only for TrueType and OpenType output and for TrueType
// hinting: the TrueType stems, the name table records, the zone deltas of the
// visual hinting, the values of the 'head', 'hhea', 'maxp' and 'OS/2' tables,
// the gasp, hdmx and VDMX data and the raw 'prep', 'fpgm' and 'cvt ' programs,
// with the bodies the native file stores them in.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"

class BYTESTREAM;
class GLYPH;

struct TTINFO_STEMRECORD {
  int16 ppm2 = 0, ppm3 = 0, ppm4 = 0, ppm5 = 0, ppm6 = 0;  // 0 = not set
  char name[64] = {};
  int16 width = 0;

  TTINFO_STEMRECORD() = default;
  TTINFO_STEMRECORD(int width, int upm);
  void Clear();
  // Stores the width, then computes the thresholds that are 0.
  void FillPpms(int width, int upm);
  void Assign(const TTINFO_STEMRECORD& other);
  // The ppem from which a stem of the width is drawn n pixels wide (n 2..6).
  static int16 Threshold(int n, int width, int upm);
};

struct TTINFO_ZONEDELTA {
  int16 zone = -1;
  int16 ppem = 0;
  int16 shift = 0;

  TTINFO_ZONEDELTA() = default;
  TTINFO_ZONEDELTA(int z, int p, int s) : zone(int16(z)), ppem(int16(p)), shift(int16(s)) {}
  void Assign(const TTINFO_ZONEDELTA& o) { *this = o; }
  // Zone and ppem are the same.
  bool operator==(const TTINFO_ZONEDELTA& o) const { return zone == o.zone && ppem == o.ppem; }
};

struct TTINFO_GASPRECORD {
  uint16 ppem = 0;
  uint16 behavior = 0;
};

struct TTINFO_VDMXRECORD {
  uint16 y_pel_height = 0;
  int16 y_max = 0;
  int16 y_min = 0;
};

// One record of the name table; the text is 16-bit code units.
class FONTNAMERECORD {
 public:
  uint16 nameID = 0;
  uint16 platformID = 3;
  uint16 encodingID = 1;
  uint16 languageID = 0x409;
  std::unique_ptr<uint16[]> text;  // no terminator
  uint16 length = 0;       // code units

  FONTNAMERECORD() = default;
  FONTNAMERECORD(const FONTNAMERECORD& other);
  FONTNAMERECORD& operator=(const FONTNAMERECORD&) = delete;

  void Assign(const FONTNAMERECORD& other);
  // Negative arguments match anything; the name ID must equal.
  bool Matches(int platform, int encoding, int language, int name) const;

  // The text in its escaped 8-bit form, terminated, at most size bytes.
  void GetText(char* buffer, size_t size) const;
  // Appends the escaped form of one unit when write is set; returns its
  // length (1, 3 or 5) either way.
  int EscapeChar(char* buffer, uint16 unit, bool write) const;
  // At most capacity - 1 units and a 0; returns the number copied.
  int GetUnicode(uint16* buffer, int capacity) const;
  // Replace the text from its escaped form: 8-bit text (code page 1252) or
  // 16-bit code units. A text of more than 65535 units, which the record
  // cannot hold, is refused: false, the record unchanged.
  bool SetText(const char* escaped);
  bool SetTextW(const uint16* escaped);
  void SetUnits(const uint16* units, int count);

 private:
  template <typename C>
  bool SetEscaped(const C* escaped, bool wide);
};

// The low 16 bits of TTINFO::head_flags are the 'head' table's flags; the
// bits above them are the program's own switches for generation.
enum TTHeadFlags : int32 {
  kHeadBaselineAtZero = 0x1,             // 'head' bit 0
  kHeadIntegerScaling = 0x8,             // 'head' bit 3: integer ppem
  kHeadInstructionsAlterAdvance = 0x10,  // 'head' bit 4
  kHeadTableFlags = 0xFFFF,
  kHeadCustomWinMetrics = 0x10000,  // keep the stored Windows ascent and descent
  kHeadCreateVDMX = 0x20000,        // write a 'VDMX' table
  kHeadAddCharacters = 0x40000,     // add ".null", "CR" and "space" when generating
  // The style flags are 0 because the imported OS/2 selection set neither
  // italic, bold nor regular: the native file keeps them 0 (it reads 0 as
  // regular otherwise), so the font generates as it was read.
  kHeadStyleWithoutFlags = 0x80000,
  kHeadVerticalMetrics = 0x100000,  // write 'vhea' and 'vmtx'
};

class TTINFO {
 public:
  EXARRAY<TTINFO_STEMRECORD> hstem_data;
  EXARRAY<TTINFO_STEMRECORD> vstem_data;
  std::vector<std::unique_ptr<FONTNAMERECORD>> names;
  EXARRAY<TTINFO_ZONEDELTA> zoneDeltas;

  std::vector<uint8> prep;
  std::vector<uint8> fpgm;
  std::vector<uint8> cvt;  // the values in host order, two bytes each

  int32 max_zones = 0;
  int32 max_twilight_points = 0;
  int32 max_storage = 0;
  int32 max_function_defs = 0;
  int32 max_instruction_defs = 0;
  int32 max_stack_elements = 0;
  int32 head_flags = 0;  // the 16 'head' flags and, above them, the TTHeadFlags
  uint16 head_units_per_em = 0;
  uint16 head_mac_style = 0;
  uint16 hintingSizeLimit = 0;
  uint16 zoneppm = 0;
  uint16 codeppm = 0;
  uint16 dropoutppm = 0;
  int16 hhea_line_gap = 0;
  int16 hhea_ascender = 0;
  int16 hhea_descender = 0;
  int32 head_lowest_rec_ppem = 0;
  int32 head_font_direction_hint = 0;
  uint32 head_creation[2] = {};  // seconds since 1904, low word first
  uint16 os2_us_weight_class = 0;
  uint16 os2_us_width_class = 0;
  int32 os2_fs_type = 0;
  int32 os2_y_subscript_x_size = 0;
  int32 os2_y_subscript_y_size = 0;
  int32 os2_y_subscript_x_offset = 0;
  int32 os2_y_subscript_y_offset = 0;
  int32 os2_y_superscript_x_size = 0;
  int32 os2_y_superscript_y_size = 0;
  int32 os2_y_superscript_x_offset = 0;
  int32 os2_y_superscript_y_offset = 0;
  int32 os2_y_strikeout_size = 0;
  int32 os2_y_strikeout_position = 0;
  int32 os2_s_family_class = 0;
  uint32 os2_ul_code_page_range1 = 0;
  uint32 os2_ul_code_page_range2 = 0;
  uint32 os2_ul_unicode_range[4] = {};
  uint8 os2_panose[10] = {};
  int32 os2_s_typo_ascender = 0;
  int32 os2_s_typo_descender = 0;
  int32 os2_s_typo_line_gap = 0;
  int32 os2_x_avg_width = 0;
  uint16 os2_fs_selection = 0;
  uint16 os2_us_win_ascent = 0;
  uint16 os2_us_win_descent = 0;

  std::vector<TTINFO_GASPRECORD> gasp;
  std::vector<uint8> hdmx;         // ppem sizes of the 'hdmx' table, at most 255
  std::vector<uint8> deviceSizes;  // sizes for the device-metrics program, at most 255
  std::vector<TTINFO_VDMXRECORD> vdmx;

  TTINFO();
  ~TTINFO();
  TTINFO(const TTINFO&) = delete;
  TTINFO& operator=(const TTINFO&) = delete;

  // Every value of the table for the units per em; empties the stem, zone
  // delta, program, gasp and VDMX data and recreates both size lists. The
  // name records stay.
  void SetDefaults(int upm);
  // Empties the name records, programs, size lists, gasp and VDMX data.
  void Clear();
  // A copy of everything the other holds.
  void Assign(const TTINFO& other);

  int FindName(int platform, int encoding, int language, int nameID) const;
  // Replaces the first matching record, else appends; returns its index.
  int SetName(int platform, int encoding, int language, int nameID, const char* escapedText);

  int FindZoneDelta(int zone, int ppem) const;
  void SetZoneDelta(int zone, int ppem, int shift);

  // Pulls close pixel thresholds of both stem lists together
  // (model/fontdimensions.cpp).
  void OptimizePpms();
  // Sorts both stem lists by width, narrowest first (stems of equal width
  // keep their order), and renumbers the stems that the glyphs' TrueType
  // hinting programs name. glyphs may be null; null glyphs are passed over.
  void SortStems(EXARRAY<GLYPH*>* glyphs);

  // Native-file bodies: true when the stream was not used past its end.
  bool WriteNames(BYTESTREAM& s) const;
  bool ReadNames(BYTESTREAM& s);
  bool WriteStemsOld(BYTESTREAM& s) const;
  // Widths and names come from master 0's stem snap lists (12 each).
  bool ReadStemsOld(BYTESTREAM& s, const int32* stemSnapH, const int32* stemSnapV, int upm);
  bool WriteStemsNew(BYTESTREAM& s) const;
  bool ReadStemsNew(BYTESTREAM& s);
  bool WriteValues(BYTESTREAM& s) const;
  bool ReadValues(BYTESTREAM& s);
  bool WriteVdmx(BYTESTREAM& s) const;
  bool ReadVdmx(BYTESTREAM& s);
  bool WriteZoneDeltas(BYTESTREAM& s) const;
  bool ReadZoneDeltas(BYTESTREAM& s);

  static const uint8 kDefaultSizes[23];

 private:
  void FreeBlocks();
};
