/*
 * Holds a font's TrueType settings and carries them to and from the byte streams of the native
 * file. SetDefaults gives the settings a starting state, which Assign and the Read methods then
 * overwrite. Every Write method has a Read counterpart that takes the same items from the stream,
 * and the readers check stored counts against the bytes left before they trust them. Stems travel
 * in two bodies: the old one creates the records, the new one adds widths, names and ppm6 to them.
 * Glyph programs name stems by index, so SortStems has to renumber those programs along with the
 * lists.
 */
#include "model/ttinfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/bytestream.h"
#include "model/codepage.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/tthcommand.h"

// SetDefaults copies this list into both hdmx and deviceSizes.
const uint8 TTINFO::kDefaultSizes[23] = {9,  10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                                         29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};

namespace {

// Indexes for BuiltinEncodingTable. In the tables used here the Unicode value of byte b stands at
// entry 1 + b, hence the offset in each lookup below.
constexpr int kMacRomanTable = 9;
constexpr int kCp1252Table = 0;

// A byte of 8-bit model text (code page 1252) as a Unicode value.
uint16 FromCp1252(uint8 b) {
  if (b < 0x80) return b;
  // The built-in table is the older one without Z and z with caron.
  if (b == 0x8E) return 0x017D;
  if (b == 0x9E) return 0x017E;
  return BuiltinEncodingTable(kCp1252Table)[1 + b];
}

// The Mac OS Roman byte of a Unicode value, or -1.
int ToMacRoman(uint16 unit) {
  // ASCII is the same in both sets, so only the upper 128 entries are searched.
  if (unit < 0x80) return unit;
  const uint16* t = BuiltinEncodingTable(kMacRomanTable);
  for (int b = 0x80; b < 256; ++b)
    if (t[1 + b] == unit) return b;
  return -1;
}

// The mask keeps the index within entries 1 to 256 whatever value comes in.
uint16 FromMacRoman(int b) { return BuiltinEncodingTable(kMacRomanTable)[1 + (b & 0xFF)]; }

// Gives -1 for a character that is no hex digit, which SetEscaped uses to tell an escape from a
// plain backslash.
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int16 ClampShort(double v) {
  // Written as a negated comparison so that NaN is caught too and becomes -32768. Converting a
  // double outside the range of int16 would be undefined, so both limits come before the cast,
  // which then drops the fraction.
  if (!(v >= -32768.0)) return -32768;
  if (v > 32767.0) return 32767;
  return static_cast<int16>(v);
}

// Bytes left to read in a stream.
int64 Remaining(const BYTESTREAM& s) {
  // Computed in 64 bits and 0 for a stream without data. The readers compare counts with it before
  // they allocate anything.
  return s.data ? int64(s.size) - s.Length() : 0;
}

}  // namespace

// ---- TTINFO_STEMRECORD ----

int16 TTINFO_STEMRECORD::Threshold(int n, int w, int upm) {
  // The smallest ppem at which a stem of w units reaches n - 0.5 pixels and so rounds to n. For n
  // = 2, w = 100 and upm = 2048 this is 3 * 2048 / 200 = 30.72, rounded up to 31. A zero width has
  // no threshold and must not reach the division.
  if (w == 0) return 0;
  return ClampShort(std::ceil((2.0 * n - 1.0) * upm / (2.0 * w)));
}

TTINFO_STEMRECORD::TTINFO_STEMRECORD(int w, int upm) {
  // Has to come first, as it zeroes the width and the thresholds set below.
  Clear();
  width = static_cast<int16>(w);
  ppm2 = Threshold(2, w, upm);
  ppm3 = Threshold(3, w, upm);
  ppm4 = Threshold(4, w, upm);
  ppm5 = Threshold(5, w, upm);
  ppm6 = Threshold(6, w, upm);
}

void TTINFO_STEMRECORD::Clear() {
  ppm2 = ppm3 = ppm4 = ppm5 = ppm6 = 0;
  std::memset(name, 0, sizeof name);
  width = 0;
}

// Computes only the thresholds that are still 0, so values read from a file survive. ReadStemsOld
// depends on this for ppm6, which its body does not hold: width 100 at 2048 units gives 11 * 2048
// / 200 = 112.64, thus 113. With width 0 the gaps stay 0.
void TTINFO_STEMRECORD::FillPpms(int w, int upm) {
  width = static_cast<int16>(w);
  int16* p[] = {&ppm2, &ppm3, &ppm4, &ppm5, &ppm6};
  for (int n = 2; n <= 6; ++n)
    if (*p[n - 2] == 0) *p[n - 2] = Threshold(n, w, upm);
}

void TTINFO_STEMRECORD::Assign(const TTINFO_STEMRECORD& o) {
  ppm2 = o.ppm2;
  ppm3 = o.ppm3;
  ppm4 = o.ppm4;
  ppm5 = o.ppm5;
  ppm6 = o.ppm6;
  std::memcpy(name, o.name, sizeof name);
  // The last byte is forced to zero so that the copy ends even if the source name fills its whole
  // array.
  name[sizeof name - 1] = 0;
  width = o.width;
}

// ---- FONTNAMERECORD ----

FONTNAMERECORD::FONTNAMERECORD(const FONTNAMERECORD& other) { Assign(other); }

void FONTNAMERECORD::Assign(const FONTNAMERECORD& o) {
  // SetUnits releases the old text before it copies, so assigning a record to itself would read
  // freed memory.
  if (&o == this) return;
  nameID = o.nameID;
  platformID = o.platformID;
  encodingID = o.encodingID;
  languageID = o.languageID;
  SetUnits(o.text.get(), o.length);
}

// Replaces the text with a private copy. The units must not point into this record's own text,
// which is released first. Null or empty input leaves a null text with length 0.
void FONTNAMERECORD::SetUnits(const uint16* units, int count) {
  text.reset();
  length = 0;
  if (!units || count <= 0) return;
  // The length is stored in 16 bits; without the cut a count of 65536 would be stored as 0.
  if (count > 65535) count = 65535;
  text = std::make_unique<uint16[]>(size_t(count));
  std::memcpy(text.get(), units, size_t(count) * sizeof(uint16));
  length = static_cast<uint16>(count);
}

// A negative platform, encoding or language matches any value; the name ID must be equal.
bool FONTNAMERECORD::Matches(int platform, int encoding, int language, int name) const {
  return nameID == name && (platform < 0 || platformID == platform) &&
         (encoding < 0 || encodingID == encoding) && (language < 0 || languageID == language);
}

// Writes one unit in the form SetEscaped reads and returns its length, at most 5 characters. The
// backslash is left out of the plain range, so it comes out as \5C for platform 1 and as \005C
// otherwise. A buffer needs room for the terminating zero as well.
int FONTNAMERECORD::EscapeChar(char* buffer, uint16 unit, bool write) const {
  char out[8];
  int n;
  if (unit >= 32 && unit < 128 && unit != '\\') {
    out[0] = char(unit);
    n = 1;
  } else if (platformID == 1) {
    // Mac names are Mac OS Roman bytes; a character that has none is
    // written as a question mark.
    int b = ToMacRoman(unit);
    if (b < 0) {
      out[0] = '?';
      n = 1;
    } else {
      n = std::snprintf(out, sizeof out, "\\%.2X", unsigned(b));
    }
  } else {
    n = std::snprintf(out, sizeof out, "\\%.4X", unsigned(unit));
  }
  if (write && buffer) {
    std::memcpy(buffer, out, size_t(n));
    buffer[n] = 0;
  }
  return n;
}

void FONTNAMERECORD::GetText(char* buffer, size_t size) const {
  if (!buffer || size == 0) return;
  buffer[0] = 0;
  if (!text || size <= 5) return;
  // Leaves room for the longest escape and the terminator. With size 10 the last character starts
  // at position 4 at the latest, its five bytes end at 8 and the zero goes to 9. Buffers of 5
  // bytes or fewer get an empty string.
  size_t limit = size - 5;
  size_t at = 0;
  for (int i = 0; i < length && text[i] != 0 && at < limit; ++i)
    at += size_t(EscapeChar(buffer + at, text[i], true));
  buffer[at] = 0;
}

// Copies the units unescaped and returns their number without the terminating zero. One place is
// kept for that zero, so a capacity of 10 takes at most 9 units and longer text is cut.
int FONTNAMERECORD::GetUnicode(uint16* buffer, int capacity) const {
  if (!buffer || capacity <= 0) return 0;
  int n = 0;
  while (n < capacity - 1 && n < length && text) {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = 0;
  return n;
}

// Reads plain characters, doubled backslashes and hex escapes into units. The platform must be set
// beforehand, because it decides how many digits an escape has: \41 for platform 1 and \0041 for
// the others both give the letter A. Narrow input is taken as code page 1252, wide input as it is.
template <typename C>
bool FONTNAMERECORD::SetEscaped(const C* s, bool wide) {
  std::vector<uint16> units;
  const int digits = platformID == 1 ? 2 : 4;
  if (s) {
    for (size_t i = 0; s[i] != 0;) {
      uint16 c = wide ? uint16(s[i]) : uint16(static_cast<uint8>(s[i]));
      if (c != '\\') {
        units.push_back(wide ? c : FromCp1252(uint8(c)));
        ++i;
        continue;
      }
      if (s[i + 1] == '\\') {
        units.push_back('\\');
        i += 2;
        continue;
      }
      // Makes sure that enough characters follow before they are looked at, so the digit loop
      // cannot run past the end of the string. What was collected before a cut escape is kept.
      int have = 0;
      while (have < digits && s[i + 1 + have] != 0) ++have;
      if (have < digits) break;  // a cut escape ends the text
      int value = 0;
      bool hex = true;
      for (int k = 0; k < digits && hex; ++k) {
        int h = HexValue(int(s[i + 1 + k]));
        if (h < 0) hex = false;
        value = value * 16 + h;
      }
      if (!hex) {
        // Not an escape: the backslash stands for itself.
        units.push_back('\\');
        // Steps over the backslash alone; the characters after it are read again as ordinary text.
        ++i;
        continue;
      }
      units.push_back(platformID == 1 ? FromMacRoman(value) : uint16(value));
      i += size_t(1 + digits);
    }
  }
  // Too long a text is refused here and the old one stays, whereas SetUnits would cut it.
  if (units.size() > 65535) return false;
  SetUnits(units.data(), int(units.size()));
  return true;
}

bool FONTNAMERECORD::SetText(const char* escaped) { return SetEscaped(escaped, false); }
bool FONTNAMERECORD::SetTextW(const uint16* escaped) { return SetEscaped(escaped, true); }

// ---- TTINFO ----

TTINFO::TTINFO() {
  zoneDeltas.fill = TTINFO_ZONEDELTA(-1, 0, 0);
  SetDefaults(2048);
}

TTINFO::~TTINFO() {
  Clear();
  FreeBlocks();
}

// Drops the raw tables only. SetDefaults calls this as well, so names and size lists are not
// touched here.
void TTINFO::FreeBlocks() {
  prep.clear();
  fpgm.clear();
  cvt.clear();
  gasp.clear();
  vdmx.clear();
}

// Resets settings, stems, zone deltas, tables and size lists for a font of the given units per em.
// The names are kept; only Clear removes them.
void TTINFO::SetDefaults(int upm) {
  hstem_data.count = 0;
  vstem_data.count = 0;
  zoneDeltas.count = 0;
  FreeBlocks();  // nothing of an earlier font may leak or linger

  // Scales a fraction of the em and cuts toward zero, for negative values too. At 2048 units 0.75
  // gives 1536, 0.477 gives 976 (from 976.896) and -0.17 gives -348 (from -348.16).
  auto f = [upm](double factor) { return static_cast<int32>(std::trunc(upm * factor)); };
  max_zones = max_twilight_points = max_storage = 0;
  max_function_defs = max_instruction_defs = max_stack_elements = 0;
  // Without loaded options the flag counts as set.
  bool addCharacters = g_options ? g_options->exportSettings.TTEAddCharacters != 0 : true;
  head_flags = addCharacters ? kHeadCreateVDMX | kHeadAddCharacters : kHeadCreateVDMX;
  head_units_per_em = static_cast<uint16>(upm);
  head_mac_style = 0;
  hintingSizeLimit = 68;
  zoneppm = 48;
  codeppm = 0;
  dropoutppm = 255;
  hhea_line_gap = static_cast<int16>(f(0.009));
  head_lowest_rec_ppem = 9;
  head_font_direction_hint = 2;
  head_creation[0] = head_creation[1] = 0;
  os2_us_weight_class = 400;
  os2_us_width_class = 5;
  os2_fs_type = 0;
  os2_y_subscript_x_size = f(0.7);
  os2_y_subscript_y_size = f(0.65);
  os2_y_subscript_x_offset = 0;
  os2_y_subscript_y_offset = f(0.14);
  os2_y_superscript_x_size = f(0.7);
  os2_y_superscript_y_size = f(0.65);
  os2_y_superscript_x_offset = 0;
  os2_y_superscript_y_offset = f(0.477);
  os2_y_strikeout_size = f(0.05);
  os2_y_strikeout_position = f(0.25);
  os2_s_family_class = 0;
  os2_ul_code_page_range1 = os2_ul_code_page_range2 = 0;
  std::memset(os2_ul_unicode_range, 0, sizeof os2_ul_unicode_range);
  std::memset(os2_panose, 0, sizeof os2_panose);
  os2_s_typo_ascender = f(0.75);
  os2_s_typo_descender = f(-0.17);
  os2_s_typo_line_gap = f(0.03);
  os2_x_avg_width = 0;
  os2_fs_selection = 0;
  os2_us_win_ascent = 0;
  os2_us_win_descent = 0;
  // Taken from the typographic values, so these lines must stay below the ones that compute them.
  hhea_ascender = static_cast<int16>(os2_s_typo_ascender);
  hhea_descender = static_cast<int16>(os2_s_typo_descender);

  // Both lists start equal but are separate settings, each stored under its own tag.
  hdmx.assign(std::begin(kDefaultSizes), std::end(kDefaultSizes));
  deviceSizes = hdmx;
}

// Empties the names, size lists and tables. The numeric settings, stems and zone deltas keep their
// values; SetDefaults resets those.
void TTINFO::Clear() {
  names.clear();
  hdmx.clear();
  deviceSizes.clear();
  FreeBlocks();
}

// Makes this a deep copy of the other object. Members are copied one by one, so a new one has to
// be added here as well, or the copy will not take over its value.
void TTINFO::Assign(const TTINFO& o) {
  if (&o == this) return;
  Clear();
  SetDefaults(2048);
  names.reserve(o.names.size());
  // The records are owned through unique_ptr, so each is cloned. The source list must hold no null
  // entry, since each one is dereferenced.
  for (const auto& r : o.names) names.push_back(std::make_unique<FONTNAMERECORD>(*r));
  prep = o.prep;
  fpgm = o.fpgm;
  cvt = o.cvt;
  // The size lists as the other has them, an empty one included.
  hdmx = o.hdmx;
  deviceSizes = o.deviceSizes;
  gasp = o.gasp;
  vdmx = o.vdmx;
  hstem_data.Assign(o.hstem_data);
  vstem_data.Assign(o.vstem_data);
  zoneDeltas.Assign(o.zoneDeltas);

  max_zones = o.max_zones;
  max_twilight_points = o.max_twilight_points;
  max_storage = o.max_storage;
  max_function_defs = o.max_function_defs;
  max_instruction_defs = o.max_instruction_defs;
  max_stack_elements = o.max_stack_elements;
  head_flags = o.head_flags;
  head_units_per_em = o.head_units_per_em;
  head_mac_style = o.head_mac_style;
  hintingSizeLimit = o.hintingSizeLimit;
  zoneppm = o.zoneppm;
  codeppm = o.codeppm;
  dropoutppm = o.dropoutppm;
  hhea_line_gap = o.hhea_line_gap;
  hhea_ascender = o.hhea_ascender;
  hhea_descender = o.hhea_descender;
  head_lowest_rec_ppem = o.head_lowest_rec_ppem;
  head_font_direction_hint = o.head_font_direction_hint;
  head_creation[0] = o.head_creation[0];
  head_creation[1] = o.head_creation[1];
  os2_us_weight_class = o.os2_us_weight_class;
  os2_us_width_class = o.os2_us_width_class;
  os2_fs_type = o.os2_fs_type;
  os2_y_subscript_x_size = o.os2_y_subscript_x_size;
  os2_y_subscript_y_size = o.os2_y_subscript_y_size;
  os2_y_subscript_x_offset = o.os2_y_subscript_x_offset;
  os2_y_subscript_y_offset = o.os2_y_subscript_y_offset;
  os2_y_superscript_x_size = o.os2_y_superscript_x_size;
  os2_y_superscript_y_size = o.os2_y_superscript_y_size;
  os2_y_superscript_x_offset = o.os2_y_superscript_x_offset;
  os2_y_superscript_y_offset = o.os2_y_superscript_y_offset;
  os2_y_strikeout_size = o.os2_y_strikeout_size;
  os2_y_strikeout_position = o.os2_y_strikeout_position;
  os2_s_family_class = o.os2_s_family_class;
  os2_ul_code_page_range1 = o.os2_ul_code_page_range1;
  os2_ul_code_page_range2 = o.os2_ul_code_page_range2;
  std::memcpy(os2_ul_unicode_range, o.os2_ul_unicode_range, sizeof os2_ul_unicode_range);
  std::memcpy(os2_panose, o.os2_panose, sizeof os2_panose);
  os2_s_typo_ascender = o.os2_s_typo_ascender;
  os2_s_typo_descender = o.os2_s_typo_descender;
  os2_s_typo_line_gap = o.os2_s_typo_line_gap;
  os2_x_avg_width = o.os2_x_avg_width;
  os2_fs_selection = o.os2_fs_selection;
  os2_us_win_ascent = o.os2_us_win_ascent;
  os2_us_win_descent = o.os2_us_win_descent;
}

// Returns the index of the first match or -1. Negative platform, encoding and language values act
// as wildcards, as in Matches.
int TTINFO::FindName(int platform, int encoding, int language, int nameID) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] && names[i]->Matches(platform, encoding, language, nameID)) return int(i);
  return -1;
}

int TTINFO::SetName(int platform, int encoding, int language, int nameID,
                    const char* escapedText) {
  auto r = std::make_unique<FONTNAMERECORD>();
  r->platformID = static_cast<uint16>(platform);
  r->encodingID = static_cast<uint16>(encoding);
  r->languageID = static_cast<uint16>(language);
  r->nameID = static_cast<uint16>(nameID);
  // Must follow the platform assignment, which decides whether escapes have two or four digits.
  r->SetText(escapedText);
  int i = FindName(platform, encoding, language, nameID);
  if (i >= 0) {
    // A match is replaced in place, so the indexes of the other records do not change. Otherwise
    // the record goes to the end.
    names[size_t(i)] = std::move(r);
    return i;
  }
  names.push_back(std::move(r));
  return int(names.size()) - 1;
}

int TTINFO::FindZoneDelta(int zone, int ppem) const {
  for (int32 i = 0; i < zoneDeltas.count; ++i)
    if (zoneDeltas.items[i].zone == zone && zoneDeltas.items[i].ppem == ppem) return i;
  return -1;
}

// A missing entry means no shift, so setting 0 removes the entry instead of storing it. For zone 3
// at 12 ppem, a shift of 1 adds an entry, a later -1 changes that same entry and a 0 takes it out
// again.
void TTINFO::SetZoneDelta(int zone, int ppem, int shift) {
  int i = FindZoneDelta(zone, ppem);
  if (i >= 0) {
    if (shift == 0) zoneDeltas.RemoveAt(i, 1, false);
    else zoneDeltas.items[i].shift = static_cast<int16>(shift);
    return;
  }
  if (shift == 0) return;
  TTINFO_ZONEDELTA d(zone, ppem, shift);
  zoneDeltas.Append(&d, 1);
}

// ---- Native-file bodies ----

bool TTINFO::WriteNames(BYTESTREAM& s) const {
  // Layout: the record count, then for each record the four IDs, the text length and that many
  // units. A record without text is written with length 0.
  s.PutInt(int32(names.size()));
  for (const auto& r : names) {
    s.PutInt(r->nameID);
    s.PutInt(r->platformID);
    s.PutInt(r->encodingID);
    s.PutInt(r->languageID);
    int len = r->text ? r->length : 0;
    s.PutInt(len);
    for (int k = 0; k < len; ++k) s.PutInt(r->text[k]);
  }
  return !s.Overrun();
}

// Appends to the names already there. When it returns false, the records read up to then remain in
// the list.
bool TTINFO::ReadNames(BYTESTREAM& s) {
  int32 count = s.GetInt();
  for (int32 i = 0; i < count && !s.Overrun(); ++i) {
    FONTNAMERECORD r;
    r.nameID = static_cast<uint16>(s.GetInt());
    r.platformID = static_cast<uint16>(s.GetInt());
    r.encodingID = static_cast<uint16>(s.GetInt());
    r.languageID = static_cast<uint16>(s.GetInt());
    int32 len = s.GetInt();
    // Every unit takes at least one byte: a longer text cannot be there.
    if (s.Overrun() || len < 0 || len > 65535 || len > Remaining(s)) return false;
    std::vector<uint16> units(static_cast<size_t>(len));
    for (int32 k = 0; k < len; ++k) units[size_t(k)] = static_cast<uint16>(s.GetInt());
    if (s.Overrun()) return false;
    r.SetUnits(units.data(), len);
    names.push_back(std::make_unique<FONTNAMERECORD>(r));
  }
  return !s.Overrun();
}

// Stores four thresholds per stem, horizontal list first. Width, name and ppm6 go into the newer
// body, see WriteStemsNew.
bool TTINFO::WriteStemsOld(BYTESTREAM& s) const {
  for (const EXARRAY<TTINFO_STEMRECORD>* list : {&hstem_data, &vstem_data}) {
    s.PutInt(list->count);
    for (int32 i = 0; i < list->count; ++i) {
      const TTINFO_STEMRECORD& st = list->items[i];
      s.PutInt(st.ppm2);
      s.PutInt(st.ppm3);
      s.PutInt(st.ppm4);
      s.PutInt(st.ppm5);
    }
  }
  return !s.Overrun();
}

// Rebuilds both lists from the thresholds, with widths from the stem snap lists and names made
// from those widths: width 80 gives "Y: 80" in the horizontal list. Either snap pointer may be
// null, and its widths are then 0.
bool TTINFO::ReadStemsOld(BYTESTREAM& s, const int32* stemSnapH, const int32* stemSnapV, int upm) {
  struct {
    EXARRAY<TTINFO_STEMRECORD>* list;
    const int32* snap;
    const char* format;
  } lists[] = {
      // Horizontal stems carry y widths, hence "Y", as every other writer
      // of stem names has it.
      {&hstem_data, stemSnapH, "Y: %d"},
      {&vstem_data, stemSnapV, "X: %d"},
  };
  for (auto& l : lists) {
    int32 count = s.GetInt();
    // Each stem takes four integers of at least one byte, so 40 bytes left allow 10 stems at most.
    // A larger count is refused before anything is appended.
    if (s.Overrun() || count < 0 || count > Remaining(s) / 4) return false;
    l.list->count = 0;
    for (int32 i = 0; i < count; ++i) {
      TTINFO_STEMRECORD st;
      // The stem snap lists hold 12 widths; stems past them get theirs from
      // the newer body that follows.
      int width = i < 12 && l.snap ? l.snap[i] : 0;
      std::snprintf(st.name, sizeof st.name, l.format, width);
      st.ppm2 = static_cast<int16>(s.GetInt());
      st.ppm3 = static_cast<int16>(s.GetInt());
      st.ppm4 = static_cast<int16>(s.GetInt());
      st.ppm5 = static_cast<int16>(s.GetInt());
      if (s.Overrun()) return false;
      // Runs after the stored values are in, so only those that are 0 are derived from the width.
      st.FillPpms(width, upm);
      l.list->Append(&st, 1);
    }
  }
  return !s.Overrun();
}

// Stores what the old body lacks: width, name and ppm6. The name goes out as a length byte and its
// characters, without a terminator.
bool TTINFO::WriteStemsNew(BYTESTREAM& s) const {
  for (const EXARRAY<TTINFO_STEMRECORD>* list : {&hstem_data, &vstem_data}) {
    s.PutInt(list->count);
    for (int32 i = 0; i < list->count; ++i) {
      const TTINFO_STEMRECORD& st = list->items[i];
      s.PutInt(st.width);
      size_t n = strnlen(st.name, sizeof st.name - 1);
      s.PutByte(static_cast<uint8>(n));
      s.PutBytes(st.name, int32(n));
      s.PutInt(st.ppm6);
    }
  }
  return !s.Overrun();
}

// Completes the records made by ReadStemsOld and has to run after it: width, name and ppm6 are
// replaced, while ppm2 to ppm5 are left alone.
bool TTINFO::ReadStemsNew(BYTESTREAM& s) {
  for (EXARRAY<TTINFO_STEMRECORD>* list : {&hstem_data, &vstem_data}) {
    int32 count = s.GetInt();
    // A stem takes at least three bytes here: width, name length and ppm6.
    if (s.Overrun() || count < 0 || count > Remaining(s) / 3) return false;
    for (int32 i = 0; i < count; ++i) {
      int32 width = s.GetInt();
      int n = s.GetByte();
      // The length comes from a single byte, so 256 bytes hold the longest name. It is read in
      // full to keep the stream in step, even if only part of it is kept.
      char name[256];
      s.GetBytes(name, n);
      int32 ppm6 = s.GetInt();
      if (s.Overrun()) return false;
      TTINFO_STEMRECORD* st = list->At(i);
      st->width = static_cast<int16>(width);
      // Of a name of 80 bytes the first 63 are kept; the cleared array supplies the terminator.
      int keep = n < 63 ? n : 63;
      std::memset(st->name, 0, sizeof st->name);
      std::memcpy(st->name, name, size_t(keep));
      st->ppm6 = static_cast<int16>(ppm6);
    }
    // This body has the last word on the number of stems: if the old one gave more, the surplus is
    // dropped.
    list->count = count;
  }
  return !s.Overrun();
}

namespace {

// Ends the values record. ReadValues stops at a tag it does not find in the table, so no item may
// ever use 50.
enum : uint8 { kValuesEnd = 50 };

// The items of the values record: a tag byte, then the value (a tagged
// integer unless the kind says otherwise). Written in this order; read in
// any order until a tag not listed here.
enum class ValueKind : uint8 {
  kInt,          // one integer
  kPanose,       // the ten PANOSE bytes
  kHdmx,         // a count, then that many bytes
  kDeviceSizes,  // a count, then that many bytes
  kCodePages,    // two integers: code page ranges 1 and 2
};

// One row of the table that drives both WriteValues and ReadValues. The function pointers are null
// for the block kinds, so the kind must be checked before either is called.
struct ValueItem {
  uint8 tag;
  ValueKind kind;
  int32 (*get)(const TTINFO&);
  void (*set)(TTINFO&, int32);  // stores the value read, as `type`
};

// Builds a row from two lambdas without captures, which convert to plain function pointers. Values
// pass through int32 and are cast back to the member's type; a uint32 with its top bit set is
// written as a negative number and returns with the same bits.
#define TTINFO_INT(tag, member, type)                                       \
  ValueItem {                                                               \
    tag, ValueKind::kInt, [](const TTINFO& t) { return int32(t.member); },  \
        [](TTINFO& t, int32 v) { t.member = static_cast<type>(v); }         \
  }
#define TTINFO_BLOCK(tag, kind) ValueItem{tag, kind, nullptr, nullptr}

// The tags are part of the file format: each must be unique, and changing one makes stored values
// unreadable. A member without a row here, such as zoneppm or hhea_ascender, is not carried by
// this record.
const ValueItem kValueItems[] = {
    TTINFO_INT(51, max_zones, int32),
    TTINFO_INT(52, max_twilight_points, int32),
    TTINFO_INT(53, max_storage, int32),
    TTINFO_INT(54, max_function_defs, int32),
    TTINFO_INT(55, max_instruction_defs, int32),
    TTINFO_INT(56, max_stack_elements, int32),
    TTINFO_INT(57, head_flags, int32),
    TTINFO_INT(58, head_units_per_em, uint16),
    TTINFO_INT(59, head_mac_style, uint16),
    TTINFO_INT(60, head_lowest_rec_ppem, int32),
    TTINFO_INT(86, head_creation[0], uint32),
    TTINFO_INT(87, head_creation[1], uint32),
    TTINFO_INT(61, head_font_direction_hint, int32),
    TTINFO_INT(62, os2_us_weight_class, uint16),
    TTINFO_INT(63, os2_us_width_class, uint16),
    TTINFO_INT(64, os2_fs_type, int32),
    TTINFO_INT(65, os2_y_subscript_x_size, int32),
    TTINFO_INT(66, os2_y_subscript_y_size, int32),
    TTINFO_INT(67, os2_y_subscript_x_offset, int32),
    TTINFO_INT(68, os2_y_subscript_y_offset, int32),
    TTINFO_INT(69, os2_y_superscript_x_size, int32),
    TTINFO_INT(70, os2_y_superscript_y_size, int32),
    TTINFO_INT(71, os2_y_superscript_x_offset, int32),
    TTINFO_INT(72, os2_y_superscript_y_offset, int32),
    TTINFO_INT(73, os2_y_strikeout_size, int32),
    TTINFO_INT(74, os2_y_strikeout_position, int32),
    TTINFO_INT(75, os2_s_family_class, int32),
    TTINFO_BLOCK(76, ValueKind::kPanose),
    TTINFO_INT(77, os2_s_typo_ascender, int32),
    TTINFO_INT(78, os2_s_typo_descender, int32),
    TTINFO_INT(79, os2_s_typo_line_gap, int32),
    TTINFO_INT(80, os2_fs_selection, uint16),
    TTINFO_INT(81, os2_us_win_ascent, uint16),
    TTINFO_INT(82, os2_us_win_descent, uint16),
    TTINFO_INT(92, os2_x_avg_width, int16),  // stored as 16 bits
    TTINFO_BLOCK(83, ValueKind::kHdmx),
    TTINFO_BLOCK(88, ValueKind::kDeviceSizes),
    TTINFO_BLOCK(84, ValueKind::kCodePages),
};

#undef TTINFO_INT
#undef TTINFO_BLOCK

// Null is an ordinary result that tells ReadValues to stop.
const ValueItem* FindValueItem(uint8 tag) {
  for (const ValueItem& item : kValueItems)
    if (item.tag == tag) return &item;
  return nullptr;
}

}  // namespace

bool TTINFO::WriteValues(BYTESTREAM& s) const {
  for (const ValueItem& item : kValueItems) {
    s.PutByte(item.tag);
    switch (item.kind) {
      case ValueKind::kInt:
        s.PutInt(item.get(*this));
        break;
      case ValueKind::kPanose:
        s.PutBytes(os2_panose, 10);
        break;
      case ValueKind::kHdmx:
        s.PutInt(int32(hdmx.size()));
        s.PutBytes(hdmx.data(), int32(hdmx.size()));
        break;
      case ValueKind::kDeviceSizes:
        s.PutInt(int32(deviceSizes.size()));
        s.PutBytes(deviceSizes.data(), int32(deviceSizes.size()));
        break;
      case ValueKind::kCodePages:
        // The ranges are bit sets, so the cast to a signed number matters only for the encoding;
        // ReadValues casts them back.
        s.PutInt(static_cast<int32>(os2_ul_code_page_range1));
        s.PutInt(static_cast<int32>(os2_ul_code_page_range2));
        break;
    }
  }
  s.PutByte(kValuesEnd);
  return !s.Overrun();
}

// Overwrites members as their tags turn up, so items that are absent keep their current values.
// After a false return the items read so far have already been changed.
bool TTINFO::ReadValues(BYTESTREAM& s) {
  // A size list: its bytes, of which the low byte of the count are kept.
  auto readList = [&s](std::vector<uint8>* list) {
    int32 n = s.GetInt();
    if (s.Overrun() || n < 0 || n > Remaining(s)) return false;
    // One byte more than needed, so the buffer is never empty, even for a count of 0.
    std::vector<uint8> bytes(size_t(n) + 1);
    s.GetBytes(bytes.data(), n);
    if (s.Overrun()) return false;
    // All n bytes are taken from the stream, but with n = 300 only 300 - 256 = 44 of them are
    // kept.
    bytes.resize(static_cast<uint8>(n));
    *list = std::move(bytes);
    return true;
  };
  for (;;) {
    uint8 tag = s.GetByte();
    // Tested before the tag is looked up, so a stream that breaks off counts as a failure and not
    // as a regular end.
    if (s.Overrun()) return false;
    const ValueItem* item = FindValueItem(tag);
    // The tag itself is used up, and reading continues right behind it with whatever follows.
    if (!item) return true;  // the end tag, or an item of a later program
    switch (item->kind) {
      case ValueKind::kInt:
        item->set(*this, s.GetInt());
        break;
      case ValueKind::kPanose:
        s.GetBytes(os2_panose, 10);
        break;
      case ValueKind::kHdmx:
        if (!readList(&hdmx)) return false;
        break;
      case ValueKind::kDeviceSizes:
        if (!readList(&deviceSizes)) return false;
        break;
      case ValueKind::kCodePages:
        os2_ul_code_page_range1 = static_cast<uint32>(s.GetInt());
        os2_ul_code_page_range2 = static_cast<uint32>(s.GetInt());
        break;
    }
    if (s.Overrun()) return false;
  }
}

bool TTINFO::WriteVdmx(BYTESTREAM& s) const {
  const int32 n = int32(vdmx.size());
  s.PutInt(n);
  for (int32 i = 0; i < n; ++i) {
    s.PutInt(vdmx[i].y_pel_height);
    s.PutInt(vdmx[i].y_max);
    s.PutInt(vdmx[i].y_min);
  }
  return !s.Overrun();
}

bool TTINFO::ReadVdmx(BYTESTREAM& s) {
  int32 n = s.GetInt();
  // Cleared ahead of the checks, so a refused count leaves an empty table and not the previous
  // one.
  vdmx.clear();
  // An entry is three integers of at least one byte each: 30 bytes left allow 10 entries. A
  // negative count passes here and is taken as empty on the next line.
  if (s.Overrun() || n > Remaining(s) / 3) return false;
  if (n <= 0) return true;
  vdmx.resize(size_t(n));
  for (int32 i = 0; i < n; ++i) {
    vdmx[i].y_pel_height = static_cast<uint16>(s.GetInt());
    vdmx[i].y_max = static_cast<int16>(s.GetInt());
    vdmx[i].y_min = static_cast<int16>(s.GetInt());
  }
  return !s.Overrun();
}

bool TTINFO::WriteZoneDeltas(BYTESTREAM& s) const {
  s.PutInt(zoneDeltas.count);
  for (int32 i = 0; i < zoneDeltas.count; ++i) {
    s.PutInt(zoneDeltas.items[i].zone);
    s.PutInt(zoneDeltas.items[i].ppem);
    s.PutInt(zoneDeltas.items[i].shift);
  }
  return !s.Overrun();
}

// Replaces the present deltas. A negative count gives an empty list and succeeds; if the stream
// breaks off, the entries read before that stay.
bool TTINFO::ReadZoneDeltas(BYTESTREAM& s) {
  zoneDeltas.count = 0;
  int32 n = s.GetInt();
  if (s.Overrun() || n > Remaining(s) / 3) return false;
  for (int32 i = 0; i < n; ++i) {
    int32 z = s.GetInt(), p = s.GetInt(), sh = s.GetInt();
    if (s.Overrun()) return false;
    TTINFO_ZONEDELTA d(z, p, sh);
    zoneDeltas.Append(&d, 1);
  }
  return true;
}

// ---- Stem order ----

void TTINFO::SortStems(EXARRAY<GLYPH*>* glyphs) {
  // map[d][old] = new index of stem `old` of list d (0 horizontal, 1 vertical).
  std::vector<int32> map[2];
  // Set when a stem changes its place. If both lists are already in order, no glyph program is
  // opened.
  bool moved = false;
  EXARRAY<TTINFO_STEMRECORD>* lists[2] = {&hstem_data, &vstem_data};
  for (int d = 0; d < 2; ++d) {
    EXARRAY<TTINFO_STEMRECORD>* list = lists[d];
    const int n = list->count > 0 && list->items ? list->count : 0;
    std::vector<int32> order(size_t(n), 0);
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    // The sort is stable, so stems of equal width keep their order and sorting a sorted list again
    // moves nothing.
    std::stable_sort(order.begin(), order.end(), [list](int32 a, int32 b) {
      return list->items[a].width < list->items[b].width;
    });
    map[d].assign(size_t(n), 0);
    std::vector<TTINFO_STEMRECORD> sorted(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // The order list gives old indexes by new place, and the map is its inverse. Widths 90, 70,
      // 80 give the order 1, 2, 0, so old stem 0 maps to 2, stem 1 to 0 and stem 2 to 1.
      map[d][size_t(order[size_t(i)])] = i;
      sorted[size_t(i)] = list->items[order[size_t(i)]];
      moved = moved || order[size_t(i)] != i;
    }
    // Written back from a copy, since moving records within the list would overwrite some before
    // they were read.
    for (int i = 0; i < n; ++i) list->items[i] = sorted[size_t(i)];
  }
  // The lists are sorted even when no glyphs are passed; only the renumbering is left out.
  if (!moved || !glyphs) return;

  // Links of the y direction (slv, dlv) name horizontal stems, those of the
  // x direction (slh, dlh) vertical stems. A number past its list names no
  // stem of the font and is left as it is.
  for (int32 gi = 0; gi < glyphs->count; ++gi) {
    GLYPH* g = glyphs->items[gi];
    if (!g || !g->ttProgram || g->ttProgramLength <= 0) continue;
    // The basic interpreter creates a TTH_EMPTY_COMMAND for every type it knows, which is what
    // makes the static_cast below valid. An interpreter that creates other command classes must
    // not be used here.
    TTH_BASIC_INTERPRETER list;
    list.LoadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
    bool changed = false;
    for (int i = 0; i < list.Count(); ++i) {
      auto* c = static_cast<TTH_EMPTY_COMMAND*>(list.At(i));
      if (c->stemParameter < 0 || c->stemParameter >= TTH_COMMAND::kMaxParameters) continue;
      int32& stem = c->p[c->stemParameter];
      const std::vector<int32>& m = (c->type == kTthSingleLinkV || c->type == kTthDoubleLinkV)
                                        ? map[0]
                                        : map[1];
      // Negative numbers are the special values for links without a stem, such as kTthNoStemRound,
      // and must not be used as an index.
      if (stem < 0 || size_t(stem) >= m.size() || m[size_t(stem)] == stem) continue;
      stem = m[size_t(stem)];
      changed = true;
    }
    // A program in which no number changed keeps its stored bytes.
    if (!changed) continue;
    int32 length = 0;
    g->ttProgram = list.SaveProgram(&length);
    // SaveProgram can return null, and the length then has to be 0 to agree with it.
    g->ttProgramLength = g->ttProgram ? length : 0;
  }
}
