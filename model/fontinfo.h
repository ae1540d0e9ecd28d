// The font-wide information of a font (names, identifiers, style, units per
// em, PANOSE, counts of the PostScript zone lists) and its per-master
// PostScript parameters, with the small tables that belong to them: weight
// and width names, the Windows character sets and the time stamps of the
// TrueType tables.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/weightvector.h"

// Member names in lower case with underscores are the names the scripting
// module shows.
struct FONTINFO {
  WEIGHTVECTOR weight_vector;
  uint16 upm = 1000;
  int32 unique_id = -1;
  int32 xuid[20] = {};
  uint16 xuid_num = 0;
  uint16 version_major = 1;
  uint16 version_minor = 0;
  std::unique_ptr<char[]> version;
  std::unique_ptr<char[]> notice;
  std::unique_ptr<char[]> font_name;
  std::unique_ptr<char[]> full_name;
  std::unique_ptr<char[]> menu_name;
  std::unique_ptr<char[]> apple_name;
  std::unique_ptr<char[]> family_name;
  std::unique_ptr<char[]> style_name;
  std::unique_ptr<char[]> weight;
  std::unique_ptr<char[]> width;  // "medium"
  std::unique_ptr<char[]> copyright;
  std::unique_ptr<char[]> source;
  std::unique_ptr<char[]> pref_family_name;
  std::unique_ptr<char[]> pref_style_name;
  std::unique_ptr<char[]> mac_compatible;
  std::unique_ptr<char[]> sampleText;  // name 19; not shown to scripts
  std::unique_ptr<char[]> license;
  std::unique_ptr<char[]> license_url;
  std::unique_ptr<char[]> trademark;
  std::unique_ptr<char[]> designer;
  std::unique_ptr<char[]> designer_url;
  std::unique_ptr<char[]> vendor_url;
  std::unique_ptr<char[]> tt_version;
  std::unique_ptr<char[]> tt_u_id;
  char vendor[4] = {};  // not terminated
  uint16 font_style = 64;
  uint16 year = 0;
  int32 weight_code = -1;
  int32 is_fixed_pitch = 0;
  double italic_angle = 0.0;
  double slant_angle = 0.0;
  int16 underline_position = -100;
  int16 underline_thickness = 50;
  uint16 fond_id = 128;
  int32 blue_values_num = 0;
  int32 other_blues_num = 0;
  int32 family_blues_num = 0;
  int32 family_other_blues_num = 0;
  int32 stem_snap_h_num = 0;
  int32 stem_snap_v_num = 0;
  // Windows character sets the metrics files name.
  enum : uint16 {
    kCharsetAnsi = 0,
    kCharsetSymbol = 2,
    kCharsetBitstream = 200,  // our own mark: the Bitstream character set
    kCharsetRussian = 204,
    kCharsetEastEurope = 238,
  };
  uint16 ms_charset = kCharsetAnsi;
  int32 pcl_id = -1;
  int32 vp_id = -1;
  int32 ms_id = 0;
  std::unique_ptr<char[]> pcl_chars_set;  // " 9U"
  uint8 panose[10] = {};

  // The defaults; the vendor code comes from the options record.
  FONTINFO();
  FONTINFO(const FONTINFO&) = delete;
  FONTINFO& operator=(const FONTINFO&) = delete;

  // Every member, with fresh copies of the texts.
  void Assign(const FONTINFO& source);
  // font_style from weight_code and italic_angle: 64 regular, 32 bold,
  // 1 italic, 33 bold italic.
  void UpdateStyle();
  // The year and the manufacturer (source) from the copyright notice;
  // nothing without a notice (model/fontderived.cpp).
  void ParseCopyright();

  // The owned text members, for copying them all.
  static constexpr int kTextCount = 25;
  std::unique_ptr<char[]>* Text(int i);
  const std::unique_ptr<char[]>* Text(int i) const;
};

struct MASTER_SET;

struct MASTER_INFO {
  double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};  // PostScript FontMatrix
  int32 force_bold = 0;
  int32 blue_values[14] = {};
  int32 other_blues[10] = {};
  int32 family_blues[14] = {};
  int32 family_other_blues[10] = {};
  double blue_scale = 0.039625;
  int32 blue_shift = 7;
  int32 blue_fuzz = 1;
  int32 stdHW = 100;
  int32 stdVW = 50;
  int32 stem_snap_h[12] = {};
  int32 stem_snap_v[12] = {};
  int16 bbox[4] = {32767, 32767, -32767, -32767};  // x min, y min, x max, y max
  int32 averageWidth = 0;
  int32 maximumWidth = 0;
  int32 default_width = 500;
  int32 ascender = 700;
  int32 descender = -200;
  int32 x_height = 500;
  int32 cap_height = 700;

  // The record of the instance at the weight vector.
  static MASTER_INFO Interpolate(const MASTER_SET& set, const WEIGHTVECTOR& v);
};

struct MASTER_SET {
  static constexpr int kMasters = 16;
  double forceBoldThreshold = 0.5;
  MASTER_INFO masters[kMasters];

  // Null for an index outside 0..15.
  MASTER_INFO* GetMaster(int index);
  const MASTER_INFO* GetMaster(int index) const;
};

// Whether the instance at the weight vector is force-bold: the x weights of
// the force-bold masters reach the set's threshold.
bool ForceBoldAtInstance(const MASTER_SET& set, const WEIGHTVECTOR& v);

// The Windows character sets: 20 codes with their titles (index 0..19).
int GetCharsetCount();
uint16 GetCharsetCode(int i);
const char* GetCharsetTitle(int i);

// Weight and width names.
const char* WeightName(int weight);
int WeightClassIndex(int weight);
const char* WidthName(int index);  // null outside 0..9
int WeightFromName(const char* text);
int WidthFromName(const char* text);

// Time stamps of the TrueType tables: seconds since 1904-01-01 00:00 UTC in
// two 32-bit words, low word first, so that dates after 2040 still fit.
int64 MacTimeOffset();
int64 MacTimeToUnix(const uint32 stamp[2]);
void UnixTimeToMac(uint32 stamp[2], int64 unixTime);
