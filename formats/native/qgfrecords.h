// The fixed-layout records of the native file, each described once: a field
// list walked by both the reader (OPENSTREAM) and the writer (SAVESTREAM).
// All fields are little-endian; an array stands for its elements in order.
#pragma once

#include "formats/native/qgfformat.h"
#include "model/binio.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"

namespace qgf {

// Record 1536: MASTER_INFO, 400 bytes.
template <class IO, class INFO>
void MasterInfoFields(IO& io, INFO& mi) {
  io.F64(mi.matrix);              // 0: FontMatrix, 6 doubles
  io.I32(mi.force_bold);          // 48
  io.I32(mi.blue_values);         // 52: 14 zone edges
  io.I32(mi.other_blues);         // 108: 10
  io.I32(mi.family_blues);        // 148: 14
  io.I32(mi.family_other_blues);  // 204: 10
  io.F64(mi.blue_scale);          // 244
  io.I32(mi.blue_shift);          // 252
  io.I32(mi.blue_fuzz);           // 256
  io.I32(mi.stdHW);               // 260
  io.I32(mi.stdVW);               // 264
  io.I32(mi.stem_snap_h);         // 268: 12 widths
  io.I32(mi.stem_snap_v);         // 316: 12
  io.I16(mi.bbox);                // 364: x min, y min, x max, y max
  io.I32(mi.averageWidth);        // 372
  io.I32(mi.maximumWidth);        // 376
  io.I32(mi.default_width);       // 380
  io.I32(mi.ascender);            // 384
  io.I32(mi.descender);           // 388
  io.I32(mi.x_height);            // 392
  io.I32(mi.cap_height);          // 396
}

// One component of record 1251 in old glyph groups, 324 bytes: the shifts
// of the sixteen masters, then their scales, then the glyph.
template <class IO, class COMPONENT>
void OldComponentFields(IO& io, COMPONENT& c) {
  for (int m = 0; m < kMaxMasters; ++m) {  // 0: 16 x (dx, dy)
    auto& s = c.shift[m];
    io.I16(s.x), io.I16(s.y);
  }
  for (int m = 0; m < kMaxMasters; ++m) {  // 64: 16 x (sx, sy)
    auto& s = c.scale[m];
    io.F64(s.x), io.F64(s.y);
  }
  io.I32(c.glyph);                                    // 320
}

// The text records of the font block, in the order the writer puts them:
// the reader finds a record's field here by its tag, the writer walks the
// rows of each group where the block has them. A row names its field in the
// font's FONTINFO, or in the font itself.
enum class TEXTGROUP : uint8 {
  kFirst,  // always, first in the block
  kNames,  // with the names (SAVESTREAM flag kWriteNames), after the unique id
  kStyle,  // with the names, after the panose numbers
  kIfSet,  // only when set, after the font-wide ids
  kNote,   // only when set, after the PCLT record
};
struct TEXTRECORD {
  int32 tag;
  TEXTGROUP group;
  std::unique_ptr<char[]> FONTINFO::*info;
  std::unique_ptr<char[]> FONT::*font;
};
inline constexpr TEXTRECORD kTextRecords[] = {
    {kFontName, TEXTGROUP::kFirst, &FONTINFO::font_name, nullptr},
    {kVersionText, TEXTGROUP::kNames, &FONTINFO::version, nullptr},
    {kNotice, TEXTGROUP::kNames, &FONTINFO::notice, nullptr},
    {kFullName, TEXTGROUP::kNames, &FONTINFO::full_name, nullptr},
    {kFamilyName, TEXTGROUP::kNames, &FONTINFO::family_name, nullptr},
    {kPrefFamilyName, TEXTGROUP::kNames, &FONTINFO::pref_family_name, nullptr},
    {kMenuName, TEXTGROUP::kNames, &FONTINFO::menu_name, nullptr},
    {kAppleName, TEXTGROUP::kNames, &FONTINFO::apple_name, nullptr},
    {kWeightName, TEXTGROUP::kNames, &FONTINFO::weight, nullptr},
    {kWidthName, TEXTGROUP::kNames, &FONTINFO::width, nullptr},
    {kLicense, TEXTGROUP::kNames, &FONTINFO::license, nullptr},
    {kLicenseUrl, TEXTGROUP::kNames, &FONTINFO::license_url, nullptr},
    {kCopyright, TEXTGROUP::kNames, &FONTINFO::copyright, nullptr},
    {kTrademark, TEXTGROUP::kNames, &FONTINFO::trademark, nullptr},
    {kDesigner, TEXTGROUP::kNames, &FONTINFO::designer, nullptr},
    {kDesignerUrl, TEXTGROUP::kNames, &FONTINFO::designer_url, nullptr},
    {kVendorUrl, TEXTGROUP::kNames, &FONTINFO::vendor_url, nullptr},
    {kSource, TEXTGROUP::kNames, &FONTINFO::source, nullptr},
    {kTTVersion, TEXTGROUP::kStyle, &FONTINFO::tt_version, nullptr},
    {kTTUniqueId, TEXTGROUP::kStyle, &FONTINFO::tt_u_id, nullptr},
    {kStyleName, TEXTGROUP::kStyle, &FONTINFO::style_name, nullptr},
    {kPrefStyleName, TEXTGROUP::kStyle, &FONTINFO::pref_style_name, nullptr},
    {kMacCompatible, TEXTGROUP::kStyle, &FONTINFO::mac_compatible, nullptr},
    {kSampleText, TEXTGROUP::kStyle, &FONTINFO::sampleText, nullptr},
    {kPclCharsSet, TEXTGROUP::kIfSet, &FONTINFO::pcl_chars_set, nullptr},
    {kFontNote, TEXTGROUP::kNote, nullptr, &FONT::note},
};

// The text of a text record's field; the row's font is `font`.
inline const char* TextField(const FONT& font, const TEXTRECORD& row) {
  return row.info ? (font.info.*row.info).get() : (font.*row.font).get();
}
// The row of a tag, or null when the tag is no text record.
inline const TEXTRECORD* FindTextRecord(int32 tag) {
  for (const TEXTRECORD& row : kTextRecords)
    if (row.tag == tag) return &row;
  return nullptr;
}

// Counts of the zone and stem lists that other code indexes by: kept within
// the capacities of MASTER_INFO.
inline int32 Capped(int32 v, int32 capacity) { return v < 0 ? 0 : v > capacity ? capacity : v; }

// The 16-bit records of the font block, in the order the writer puts them.
// The reader finds a record here by its tag: `exact` records must be two
// bytes long, the others are read up to two bytes; `set` stores the value
// (false refuses it). The writer walks the rows of each group where the
// block has them; kReadOnly rows are older records that are read only.
enum class SHORTGROUP : uint8 {
  kMasters,    // with the names, first
  kPitch,      // with the names, after the name texts
  kUnderline,  // with the names, after the angles
  kIds,        // with the names, after the XUID
  kHinting,    // the zone and stem counts and the style
  kIfSet,      // only when not negative
  kMsId,
  kHhea,
  kPpms,
  kPclt,
  kReadOnly,
};
struct SHORTRECORD {
  int32 tag;
  SHORTGROUP group;
  bool exact;
  int32 (*get)(const FONT&);
  bool (*set)(FONT&, int32);
};
// clang-format off
inline constexpr SHORTRECORD kShortRecords[] = {
    {kMasterCount, SHORTGROUP::kMasters, false, [](const FONT& f) { return int32(f.Masters()); },
     [](FONT& f, int32 v) {
       if (v < 1 || v > kMaxMasters) return false;  // a count no font can have
       f.axis->masterCount = v;
       return true;
     }},
    {kIsFixedPitch, SHORTGROUP::kPitch, false, [](const FONT& f) { return f.info.is_fixed_pitch; },
     [](FONT& f, int32 v) { return f.info.is_fixed_pitch = v, true; }},
    {kWeightCode, SHORTGROUP::kPitch, true, [](const FONT& f) { return f.info.weight_code; },
     [](FONT& f, int32 v) { return f.info.weight_code = v, true; }},
    {kUnderlinePosition, SHORTGROUP::kUnderline, false,
     [](const FONT& f) { return int32(f.info.underline_position); },
     [](FONT& f, int32 v) { return f.info.underline_position = int16(v), true; }},
    {kUnderlineThickness, SHORTGROUP::kUnderline, false,
     [](const FONT& f) { return int32(f.info.underline_thickness); },
     [](FONT& f, int32 v) { return f.info.underline_thickness = int16(v), true; }},
    {kMsCharset, SHORTGROUP::kUnderline, false,
     [](const FONT& f) { return int32(f.info.ms_charset); },
     [](FONT& f, int32 v) { return f.info.ms_charset = uint16(v), true; }},
    {kXuidNum, SHORTGROUP::kIds, false, [](const FONT& f) { return int32(f.info.xuid_num); },
     [](FONT& f, int32 v) { return f.info.xuid_num = uint16(Capped(v, 20)), true; }},
    {kYear, SHORTGROUP::kIds, false, [](const FONT& f) { return int32(f.info.year); },
     [](FONT& f, int32 v) { return f.info.year = uint16(v), true; }},
    {kVersionMajor, SHORTGROUP::kIds, false,
     [](const FONT& f) { return int32(f.info.version_major); },
     [](FONT& f, int32 v) { return f.info.version_major = uint16(v), true; }},
    {kVersionMinor, SHORTGROUP::kIds, false,
     [](const FONT& f) { return int32(f.info.version_minor); },
     [](FONT& f, int32 v) { return f.info.version_minor = uint16(v), true; }},
    {kUpm, SHORTGROUP::kIds, false, [](const FONT& f) { return int32(f.info.upm); },
     [](FONT& f, int32 v) { return f.info.upm = uint16(v), true; }},
    {kFondId, SHORTGROUP::kIds, true, [](const FONT& f) { return int32(f.info.fond_id); },
     [](FONT& f, int32 v) { return f.info.fond_id = uint16(v), true; }},
    {kBlueValuesNum, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return f.info.blue_values_num; },
     [](FONT& f, int32 v) { return f.info.blue_values_num = Capped(v, 14), true; }},
    {kOtherBluesNum, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return f.info.other_blues_num; },
     [](FONT& f, int32 v) { return f.info.other_blues_num = Capped(v, 10), true; }},
    {kFamilyBluesNum, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return f.info.family_blues_num; },
     [](FONT& f, int32 v) { return f.info.family_blues_num = Capped(v, 14), true; }},
    {kFamilyOtherBluesNum, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return f.info.family_other_blues_num; },
     [](FONT& f, int32 v) { return f.info.family_other_blues_num = Capped(v, 10), true; }},
    {kStemSnapHNum, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return f.info.stem_snap_h_num; },
     [](FONT& f, int32 v) { return f.info.stem_snap_h_num = Capped(v, 12), true; }},
    {kStemSnapVNum, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return f.info.stem_snap_v_num; },
     [](FONT& f, int32 v) { return f.info.stem_snap_v_num = Capped(v, 12), true; }},
    {kFontStyle, SHORTGROUP::kHinting, false,
     [](const FONT& f) { return int32(f.info.font_style); },
     [](FONT& f, int32 v) { return f.info.font_style = uint16(v), true; }},
    {kPclId, SHORTGROUP::kIfSet, false, [](const FONT& f) { return f.info.pcl_id; },
     [](FONT& f, int32 v) { return f.info.pcl_id = v, true; }},
    {kVpId, SHORTGROUP::kIfSet, false, [](const FONT& f) { return f.info.vp_id; },
     [](FONT& f, int32 v) { return f.info.vp_id = v, true; }},
    {kMsId, SHORTGROUP::kMsId, false, [](const FONT& f) { return f.info.ms_id; },
     [](FONT& f, int32 v) { return f.info.ms_id = v, true; }},
    {kHheaLineGap, SHORTGROUP::kHhea, false,
     [](const FONT& f) { return int32(f.ttinfo.hhea_line_gap); },
     [](FONT& f, int32 v) { return f.ttinfo.hhea_line_gap = int16(v), true; }},
    {kHheaAscender, SHORTGROUP::kHhea, false,
     [](const FONT& f) { return int32(f.ttinfo.hhea_ascender); },
     [](FONT& f, int32 v) { return f.ttinfo.hhea_ascender = int16(v), true; }},
    {kHheaDescender, SHORTGROUP::kHhea, false,
     [](const FONT& f) { return int32(f.ttinfo.hhea_descender); },
     [](FONT& f, int32 v) { return f.ttinfo.hhea_descender = int16(v), true; }},
    {kHintingSizeLimit, SHORTGROUP::kPpms, true,
     [](const FONT& f) { return int32(f.ttinfo.hintingSizeLimit); },
     [](FONT& f, int32 v) { return f.ttinfo.hintingSizeLimit = uint16(v), true; }},
    {kZonePpm, SHORTGROUP::kPpms, true, [](const FONT& f) { return int32(f.ttinfo.zoneppm); },
     [](FONT& f, int32 v) { return f.ttinfo.zoneppm = uint16(v), true; }},
    {kCodePpm, SHORTGROUP::kPpms, true, [](const FONT& f) { return int32(f.ttinfo.codeppm); },
     [](FONT& f, int32 v) { return f.ttinfo.codeppm = uint16(v), true; }},
    {kDropoutPpm, SHORTGROUP::kPpms, true, [](const FONT& f) { return int32(f.ttinfo.dropoutppm); },
     [](FONT& f, int32 v) { return f.ttinfo.dropoutppm = uint16(v), true; }},
    {kPcltGenerated, SHORTGROUP::kPclt, true,
     [](const FONT& f) { return f.pcl.exportTable ? 1 : 0; },
     [](FONT& f, int32 v) { return f.pcl.exportTable = v ? 1 : 0, true; }},
    // Older files keep these master values as records of their own.
    {kOldAscender, SHORTGROUP::kReadOnly, true, nullptr,
     [](FONT& f, int32 v) { return f.masterSet.GetMaster(0)->ascender = v, true; }},
    {kOldDescender, SHORTGROUP::kReadOnly, true, nullptr,
     [](FONT& f, int32 v) { return f.masterSet.GetMaster(0)->descender = v, true; }},
    {kOldCapHeight, SHORTGROUP::kReadOnly, true, nullptr,
     [](FONT& f, int32 v) { return f.masterSet.GetMaster(0)->cap_height = v, true; }},
    {kOldXHeight, SHORTGROUP::kReadOnly, true, nullptr,
     [](FONT& f, int32 v) { return f.masterSet.GetMaster(0)->x_height = v, true; }},
};
// clang-format on

inline const SHORTRECORD* FindShortRecord(int32 tag) {
  for (const SHORTRECORD& row : kShortRecords)
    if (row.tag == tag) return &row;
  return nullptr;
}

// Reads one record from r (which must hold all of it; r fails otherwise),
// or appends it to w.
inline void ReadMasterInfo(BinReader& r, MASTER_INFO* mi) {
  BinFieldsIn<false> io(r);
  MasterInfoFields(io, *mi);
}
inline void WriteMasterInfo(BinWriter& w, const MASTER_INFO& mi) {
  BinFieldsOut<false> io(w);
  MasterInfoFields(io, mi);
}
inline void ReadOldComponent(BinReader& r, SEACDATA* c) {
  BinFieldsIn<false> io(r);
  OldComponentFields(io, *c);
}
inline void WriteOldComponent(BinWriter& w, const SEACDATA& c) {
  BinFieldsOut<false> io(w);
  OldComponentFields(io, c);
}

}  // namespace qgf
