/*
 * Gives the font-wide record its defaults, copying and style bits, blends the parameters of the
 * masters into those of one instance, and translates weights, widths, character sets and time
 * stamps. Text reaches the text members by number, which lets Assign copy them in a loop.
 * Interpolate reads the masters as a strided array and leaves the bold flag to
 * ForceBoldAtInstance. The name lookups rest on constant tables whose order matters, because
 * entries are referred to by position.
 */
#include "model/fontinfo.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "model/options.h"
#include "model/strings.h"

namespace {

struct CHARSET {
  uint16 code;
  const char* title;
};

// The GetCharset functions write out the count of 20, so a new row means changing them as well.
const CHARSET kCharsets[20] = {
    {0, "Western (Latin 1) CP1252 / ANSI"},
    {1, "Unknown"},
    {2, "Symbol"},
    {77, "Macintosh MacRoman"},
    {128, "Japanese ShiftJIS"},
    {129, "Korean EUC-KR or Unified Hangul Code *"},
    {130, "Korean Hangeul (Johab) *"},
    {134, "Simplified Chinese GB2312 (EUC-CN / GBK) *"},
    {136, "Chinese BIG5 *"},
    {161, "Greek CP1253"},
    {162, "Turkish (Latin 5) CP1254"},
    {163, "Vietnamese CP1258 *"},
    {177, "Hebrew CP1255"},
    {178, "Arabic CP1256"},
    {186, "Baltic CP1257"},
    {200, "Bitstream font set"},
    {204, "Cyrillic CP1251"},
    {222, "Thai"},
    {238, "Central (Eastern) European, (Latin 2) CP1250"},
    {255, "OEM/DOS"},
};

struct WEIGHTNAME {
  const char* name;
  int weight;
};

// WeightClassIndex returns positions in this list, so inserting or moving a row changes the names
// it leads to.
const WEIGHTNAME kWeights[24] = {
    {"thin", 100},      {"ultralight", 200}, {"extralight", 200}, {"light", 300},
    {"book", 400},      {"regular", 400},    {"plain", 400},      {"normal", 400},
    {"roman", 400},     {"medium", 500},     {"demi", 600},       {"demibold", 600},
    {"semibold", 600},  {"bold", 700},       {"extrabold", 800},  {"heavy", 900},
    {"heavyface", 900}, {"black", 900},      {"ultra", 900},      {"ultrablack", 900},
    {"fat", 1000},      {"extrablack", 1000}, {"obese", 1000},    {"all", 400},
};

const char* const kWidths[10] = {"all",           "ultra-condensed", "extra-condensed",
                                 "condensed",     "semi-condensed",  "medium",
                                 "semi-expanded", "expanded",        "extra-expanded",
                                 "ultra-expanded"};

// 24107 days of 86400 seconds: 66 years with 17 leap days.
constexpr int64 kSeconds1904To1970 = 2082844800;

}  // namespace

// ---- FONTINFO ----

std::unique_ptr<char[]>* FONTINFO::Text(int i) {
  // A new text member needs an entry here and a higher kTextCount. Raising the count alone would
  // leave a null entry, which Assign dereferences.
  std::unique_ptr<char[]>* texts[kTextCount] = {
      &version,      &notice,         &font_name,        &full_name,       &menu_name,
      &apple_name,   &family_name,    &style_name,       &weight,          &width,
      &copyright,    &source,         &pref_family_name, &pref_style_name, &mac_compatible,
      &sampleText,   &license,        &license_url,      &trademark,       &designer,
      &designer_url, &vendor_url,     &tt_version,       &tt_u_id,         &pcl_chars_set};
  return i >= 0 && i < kTextCount ? texts[i] : nullptr;
}

const std::unique_ptr<char[]>* FONTINFO::Text(int i) const { return const_cast<FONTINFO*>(this)->Text(i); }

FONTINFO::FONTINFO() {
  SetString(&width, "medium");
  SetString(&pcl_chars_set, " 9U");
  static const OPTIONS defaults;
  // Copying stops at the terminator, so a code of two letters leaves the last two bytes 0, while
  // one of four fills vendor completely.
  const char* code = g_options ? g_options->VendorCode : defaults.VendorCode;
  for (int i = 0; i < 4 && code[i]; ++i) vendor[i] = code[i];
}

// Copies member by member, so a new member must be added here too. The zone and snap counts come
// along, but their values sit in MASTER_SET, which has to be copied separately for the two to
// agree.
void FONTINFO::Assign(const FONTINFO& s) {
  if (&s == this) return;
  weight_vector.Assign(&s.weight_vector);
  upm = s.upm;
  unique_id = s.unique_id;
  std::memcpy(xuid, s.xuid, sizeof xuid);
  xuid_num = s.xuid_num;
  version_major = s.version_major;
  version_minor = s.version_minor;
  for (int i = 0; i < kTextCount; ++i) SetString(Text(i), s.Text(i)->get());
  std::memcpy(vendor, s.vendor, sizeof vendor);
  font_style = s.font_style;
  year = s.year;
  weight_code = s.weight_code;
  is_fixed_pitch = s.is_fixed_pitch;
  italic_angle = s.italic_angle;
  slant_angle = s.slant_angle;
  underline_position = s.underline_position;
  underline_thickness = s.underline_thickness;
  fond_id = s.fond_id;
  blue_values_num = s.blue_values_num;
  other_blues_num = s.other_blues_num;
  family_blues_num = s.family_blues_num;
  family_other_blues_num = s.family_other_blues_num;
  stem_snap_h_num = s.stem_snap_h_num;
  stem_snap_v_num = s.stem_snap_v_num;
  ms_charset = s.ms_charset;
  pcl_id = s.pcl_id;
  vp_id = s.vp_id;
  ms_id = s.ms_id;
  std::memcpy(panose, s.panose, sizeof panose);
}

void FONTINFO::UpdateStyle() {
  // 500 is still regular and 600 is bold; the unset weight code -1 counts as regular.
  bool bold = weight_code > 500;
  if (italic_angle != 0.0) font_style = bold ? 33 : 1;
  else font_style = bold ? 32 : 64;
}

// ---- MASTER_INFO and MASTER_SET ----

MASTER_INFO* MASTER_SET::GetMaster(int index) {
  return index >= 0 && index < kMasters ? &masters[index] : nullptr;
}

const MASTER_INFO* MASTER_SET::GetMaster(int index) const {
  return index >= 0 && index < kMasters ? &masters[index] : nullptr;
}

bool ForceBoldAtInstance(const MASTER_SET& set, const WEIGHTVECTOR& v) {
  double sum = 0.0;
  for (int i = 0; i < v.count && i < MASTER_SET::kMasters; ++i)
    if (set.masters[i].force_bold) sum += v.x[i];
  // Reaching the threshold is enough: at 0.5, with four weights of 0.25, two force-bold masters
  // give true. Without such a master the sum is 0, and only a threshold of 0 or less gives true.
  return !(set.forceBoldThreshold > sum);
}

// Each blend gets the address of a field in master 0 and the byte distance to the same field in
// the next master, which works because the records lie in one array. The defaults are wiped first,
// so a field added to MASTER_INFO stays 0 here until it is blended too.
MASTER_INFO MASTER_INFO::Interpolate(const MASTER_SET& set, const WEIGHTVECTOR& v) {
  MASTER_INFO r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  const MASTER_INFO& m = set.masters[0];
  const int stride = sizeof(MASTER_INFO);
  for (int k = 0; k < 6; ++k) r.matrix[k] = v.BlendDoubleX(&m.matrix[k], stride);
  r.blue_scale = v.BlendDoubleX(&m.blue_scale, stride);
  for (int k = 0; k < 14; ++k) r.blue_values[k] = v.BlendIntY(&m.blue_values[k], stride);
  for (int k = 0; k < 10; ++k) r.other_blues[k] = v.BlendIntY(&m.other_blues[k], stride);
  for (int k = 0; k < 14; ++k) r.family_blues[k] = v.BlendIntY(&m.family_blues[k], stride);
  for (int k = 0; k < 10; ++k)
    r.family_other_blues[k] = v.BlendIntY(&m.family_other_blues[k], stride);
  for (int k = 0; k < 12; ++k) r.stem_snap_h[k] = v.BlendIntY(&m.stem_snap_h[k], stride);
  for (int k = 0; k < 12; ++k) r.stem_snap_v[k] = v.BlendIntY(&m.stem_snap_v[k], stride);
  r.blue_shift = v.BlendIntY(&m.blue_shift, stride);
  r.blue_fuzz = v.BlendIntY(&m.blue_fuzz, stride);
  r.stdVW = v.BlendIntY(&m.stdVW, stride);
  r.ascender = v.BlendIntY(&m.ascender, stride);
  r.descender = v.BlendIntY(&m.descender, stride);
  r.x_height = v.BlendIntY(&m.x_height, stride);
  r.cap_height = v.BlendIntY(&m.cap_height, stride);
  r.stdHW = v.BlendIntX(&m.stdHW, stride);
  r.averageWidth = v.BlendIntX(&m.averageWidth, stride);
  r.maximumWidth = v.BlendIntX(&m.maximumWidth, stride);
  r.default_width = v.BlendIntX(&m.default_width, stride);
  r.bbox[0] = static_cast<int16>(static_cast<uint16>(v.BlendX(&m.bbox[0], stride)));
  r.bbox[1] = static_cast<int16>(static_cast<uint16>(v.BlendY(&m.bbox[1], stride)));
  r.bbox[2] = static_cast<int16>(static_cast<uint16>(v.BlendX(&m.bbox[2], stride)));
  r.bbox[3] = static_cast<int16>(static_cast<uint16>(v.BlendY(&m.bbox[3], stride)));
  r.force_bold = ForceBoldAtInstance(set, v) ? 1 : 0;
  return r;
}

// ---- Tables ----

int GetCharsetCount() { return 20; }
// An index out of range gives 0, which is also the code of the first row, so the result alone does
// not show a bad index.
uint16 GetCharsetCode(int i) { return i >= 0 && i < 20 ? kCharsets[i].code : 0; }
const char* GetCharsetTitle(int i) { return i >= 0 && i < 20 ? kCharsets[i].title : ""; }

// Rounds down to a class: 650 gives 11, demibold, and 399 gives 3, light.
int WeightClassIndex(int w) {
  if (w < 200) return 0;
  if (w < 300) return 1;
  if (w < 400) return 3;
  if (w < 500) return 7;
  if (w < 600) return 9;
  if (w < 700) return 11;
  if (w < 800) return 13;
  if (w < 900) return 14;
  return 15;
}

const char* WeightName(int w) {
  // Both special cases must come before the class lookup, which would turn 0 and the unset code -1
  // into thin.
  if (w < 0) return "normal";
  if (w == 0) return "all";
  return kWeights[WeightClassIndex(w)].name;
}

const char* WidthName(int index) { return index >= 0 && index < 10 ? kWidths[index] : nullptr; }

int WeightFromName(const char* text) {
  if (!text) return -1;
  // Tested before the table, where "all" stands at 400. This test accepts a prefix, while the
  // table needs the whole text apart from case, so "Bold Italic" yields -1.
  if (strncasecmp(text, "all", 3) == 0 || strncasecmp(text, "any", 3) == 0) return 0;
  for (const WEIGHTNAME& w : kWeights)
    if (strcasecmp(text, w.name) == 0) return w.weight;
  return -1;
}

int WidthFromName(const char* text) {
  if (!text) return 5;
  // Whole words only ("small" is not "all"); a hyphen belongs to the word,
  // so that "semi-condensed" is not read as "condensed".
  std::string lower(text, strnlen(text, 512));
  // The cast matters because tolower is undefined for negative char values other than EOF.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto isWordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  };
  std::string words[64];
  int count = 0;
  for (size_t i = 0; i < lower.size() && count < 64;) {
    while (i < lower.size() && !isWordChar(lower[i])) ++i;
    size_t start = i;
    while (i < lower.size() && isWordChar(lower[i])) ++i;
    if (i > start) words[count++] = lower.substr(start, i - start);
  }
  if (count > 0 && (words[0] == "all" || words[0] == "any")) return 0;
  // Table order decides, not word order: in "Medium Condensed", index 3 is found before 5.
  for (int k = 0; k < 10; ++k)
    for (int w = 0; w < count; ++w)
      if (words[w] == kWidths[k]) return k;
  return 5;
}

// ---- Time stamps ----

int64 MacTimeOffset() { return kSeconds1904To1970; }

int64 MacTimeToUnix(const uint32 stamp[2]) {
  // Two zero words give 0 rather than -2082844800.
  if (stamp[0] == 0 && stamp[1] == 0) return 0;
  // The high word is widened first, since shifting a 32-bit value by 32 is undefined.
  int64 seconds = static_cast<int64>((uint64(stamp[1]) << 32) | stamp[0]);
  return seconds - MacTimeOffset();
}

// Undoes MacTimeToUnix, except that the first second of 1904 becomes two zero words and reads back
// as 0. For 2212122496 the sum is 2 to the power 32, stored as 0 in the low word and 1 in the high
// one.
void UnixTimeToMac(uint32 stamp[2], int64 unixTime) {
  uint64 seconds = static_cast<uint64>(unixTime + MacTimeOffset());
  stamp[0] = static_cast<uint32>(seconds);
  stamp[1] = static_cast<uint32>(seconds >> 32);
}
