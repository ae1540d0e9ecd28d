// The walk over a Type 1 font program's dictionaries (font dictionary,
// FontInfo, Private, the multiple-master entries and the Blend dictionary)
// that fills a FONT, and the completion of the font once everything is read:
// master names, TrueType defaults, sorted zones, stem snaps merged with the
// standard stems, accented composites, creation time and file name.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "formats/postscript/t1keywords.h"
#include "formats/postscript/t1reader.h"
#include "model/clock.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/panose.h"
#include "model/strings.h"
#include "model/ttinfo.h"

namespace {

inline bool Is(const char* tok, const char* word) { return std::strcmp(tok, word) == 0; }

// The per-master zone array of a keyword and its capacity, and the font's
// count for it.
struct ZONEARRAY {
  int32* (*values)(MASTER_INFO&);
  int capacity;
  int32 FONTINFO::*count;
};

// The capacities repeat the lengths of the MASTER_INFO arrays, and CompleteFont repeats them again
// when it sorts (14, 10 and 12), so a change to one has to reach all three. A keyword that names
// no zone or stem snap array gives null.
const ZONEARRAY* ZoneArray(int keyword) {
  static const ZONEARRAY kBlue = {[](MASTER_INFO& m) { return m.blue_values; }, 14,
                                  &FONTINFO::blue_values_num};
  static const ZONEARRAY kOther = {[](MASTER_INFO& m) { return m.other_blues; }, 10,
                                   &FONTINFO::other_blues_num};
  static const ZONEARRAY kFamily = {[](MASTER_INFO& m) { return m.family_blues; }, 14,
                                    &FONTINFO::family_blues_num};
  static const ZONEARRAY kFamilyOther = {[](MASTER_INFO& m) { return m.family_other_blues; }, 10,
                                         &FONTINFO::family_other_blues_num};
  static const ZONEARRAY kSnapH = {[](MASTER_INFO& m) { return m.stem_snap_h; }, 12,
                                   &FONTINFO::stem_snap_h_num};
  static const ZONEARRAY kSnapV = {[](MASTER_INFO& m) { return m.stem_snap_v; }, 12,
                                   &FONTINFO::stem_snap_v_num};
  switch (keyword) {
    case T1KW_BLUEVALUES: return &kBlue;
    case T1KW_OTHERBLUES: return &kOther;
    case T1KW_FAMILYBLUES: return &kFamily;
    case T1KW_FAMILYOTHERBLUES: return &kFamilyOther;
    case T1KW_STEMSNAPH: return &kSnapH;
    case T1KW_STEMSNAPV: return &kSnapV;
    default: return nullptr;
  }
}

// The version text's numbers: the major part from its first digit on; the
// minor part counts thousandths (1.5 is 1.500, 001.007 is 1.007).
void ParseVersion(const char* text, FONTINFO& info) {
  // Text without a digit leaves both parts of the version as they were, and text without a digit
  // after the period leaves the minor part as it was.
  const char* p = text;
  while (*p && !(*p >= '0' && *p <= '9')) ++p;
  if (!*p) return;
  uint32 major = 0;
  // The cap is applied at every digit, so a long run of digits ends at 65535 instead of wrapping;
  // the largest intermediate value, 655359, fits in 32 bits.
  for (; *p >= '0' && *p <= '9'; ++p) major = std::min<uint32>(major * 10 + uint32(*p - '0'), 65535);
  info.version_major = uint16(major);
  if (*p != '.' || !(p[1] >= '0' && p[1] <= '9')) return;
  ++p;
  uint32 minor = 0;
  int digits = 0;
  // At most three digits count and the rest are dropped: "2.0451" gives 045, that is 45. The loop
  // after this one pads a shorter part, so "1.5" goes 5, 50, 500.
  for (; *p >= '0' && *p <= '9' && digits < 3; ++p, ++digits) minor = minor * 10 + uint32(*p - '0');
  for (; digits < 3; ++digits) minor *= 10;
  info.version_minor = uint16(minor);
}

int CurrentYear() {
  // The year is taken in UTC, so the result does not depend on the local time zone; 0 stands for a
  // time that cannot be converted.
  std::time_t now = WallClock();
  std::tm parts;
  if (!gmtime_r(&now, &parts)) return 0;
  return parts.tm_year + 1900;
}

}  // namespace

// What ReadFont keeps for the length of one walk. The walk is flat and tracks no dictionary
// nesting, so these flags are what tells a plain Private value from a Blend value with one number
// per master.
struct T1ISTREAM::PARSESTATE {
  // Set when ReadFont made the font itself; only then may a failed read drop it, since a font
  // passed in belongs to the caller.
  bool created = false;
  bool inPrivate = false;
  bool inBlendPrivate = false;
  // The two stem flags tell a standard stem that was read from a field that merely holds its
  // initial value; CompleteFont merges only a stem that was read.
  bool stdHWSeen = false;
  bool stdVWSeen = false;
};

// ---------------------------------------------------------------------------
// Arrays of the Private dictionaries

void T1ISTREAM::ReadZones(FONT* font, int keyword, PARSESTATE& st) {
  // The array goes to a work buffer first because its shape decides where each number belongs. A
  // plain array goes to master 0 alone; a Blend array holds one sub-array per value, with one
  // number per master in it.
  const ZONEARRAY* z = ZoneArray(keyword);
  if (!z) return;
  constexpr int kWork = 16 * 16;
  int32 work[kWork] = {};
  int dims[16];
  int total = 0;
  if (!ReadIntArray(work, kWork, dims, &total)) return;
  const int masters = masterCount;
  if (!st.inBlendPrivate) {
    int count = dims[0];
    // ReadArray counts values beyond the buffer without storing them, so total can exceed kWork.
    // The error makes ReadFont give up the font, and the clamp keeps the copy below inside the
    // master's array until then.
    if (count > z->capacity || total > kWork) {
      error = T1_ERR_BAD_FONT;
      count = z->capacity;
    }
    int32* to = z->values(font->masterSet.masters[0]);
    for (int k = 0; k < count && k < total; ++k) to[k] = work[k];
    font->info.*(z->count) = count;
    return;
  }
  // dims[1] is the length of the longest sub-array and 0 when there is none. Any other length than
  // the number of masters cannot be dealt out, so nothing is stored.
  if (dims[1] != 0 && dims[1] != masters) {
    error = T1_ERR_BLEND;
    return;
  }
  int count = dims[0];
  if (count > z->capacity || total > kWork) {
    error = T1_ERR_BAD_FONT;
    count = std::min(count, z->capacity);
  }
  // The file groups by value and the model by master, so the loops transpose. With two masters,
  // [[-12 -10][0 0]] arrives as -12 -10 0 0: master 0 gets -12 0 and master 1 gets -10 0.
  for (int k = 0; k < count; ++k)
    for (int j = 0; j < masters; ++j) {
      const int at = k * masters + j;
      if (at < total && at < kWork) z->values(font->masterSet.masters[j])[k] = work[at];
    }
  font->info.*(z->count) = count;
}

// Blend Private values: one per master, given flat or as one sub-array.
static bool OnePerMaster(const int dims[16], int masters) {
  // With two masters, [0.04 0.05] has dims 2, 0 and [[0.04 0.05]] has dims 1, 2; both pass. The
  // length of the flat form is not tested here, so callers also stop at the total.
  return (dims[1] == 0 || dims[1] == masters) && dims[2] == 0;
}

// ---------------------------------------------------------------------------
// Multiple-master entries

void T1ISTREAM::ReadDesignPositions(FONT* font, PARSESTATE& st) {
  (void)st;
  // The outer array has one entry per master and each entry one number per axis: [[0 0][1 0][0
  // 1][1 1]] gives dims 4, 2 and a total of 8, hence four masters on two axes.
  double work[64] = {};
  int dims[16];
  int total = 0;
  if (!ReadRealArray(work, 64, dims, &total)) return;
  const int masters = dims[0];
  const int axes = dims[1];
  // An empty array leaves the master count and the design as they are.
  if (masters == 0) {
    SkipTo("def");
    return;
  }
  // The outline model holds 1, 2, 4, 8 or 16 masters on up to 4 axes.
  if (masters > MM_DESIGN::kMaxMasters || (masters & (masters - 1)) != 0 || axes < 1 ||
      axes > MM_DESIGN::kMaxAxes || total != masters * axes) {
    error = T1_ERR_BAD_FONT;
    return;
  }
  // Only whole numbers are accepted as coordinates. The test runs over all of them before anything
  // is stored, so a refused array leaves the design untouched.
  for (int i = 0; i < total; ++i)
    if (work[i] != std::floor(work[i])) {
      error = T1_ERR_DESIGN;
      return;
    }
  MM_DESIGN* d = font->axis.get();
  // From here on this count governs how many numbers the weight vector and the Blend entries hand
  // out, so it has to be set before those are read.
  masterCount = uint16(masters);
  d->masterCount = masters;
  d->axisCount = axes;
  font->info.weight_vector.Init(masters);
  for (int m = 0; m < masters; ++m)
    for (int a = 0; a < axes; ++a) d->masters[m].position[a] = work[m * axes + a];
  SkipTo("def");
}

void T1ISTREAM::ReadDesignMap(FONT* font) {
  char tok[kTokenSize];
  if (!GetToken(tok) || !Is(tok, "[")) {
    error = T1_ERR_BRACKET;
    return;
  }
  // The number of axes comes from the design positions, which therefore have to come first in the
  // file.
  MM_DESIGN* d = font->axis.get();
  if (d->axisCount <= 0) {
    error = T1_ERR_NO_AXES;
    return;
  }
  // The outer bracket is already consumed, so each round reads one axis as an array of pairs. [[1
  // 0][999 1]] has dims 2, 2 and a total of 4: two map points, 1 to 0 and 999 to 1.
  for (int a = 0; a < d->axisCount && a < MM_DESIGN::kMaxAxes; ++a) {
    double pairs[64] = {};
    int dims[16];
    int total = 0;
    if (!ReadRealArray(pairs, 64, dims, &total)) return;
    if (dims[1] != 2) {
      error = T1_ERR_MAP_PAIRS;
      return;
    }
    if (dims[0] > MM_DESIGN::kMaxMapPairs || total > 64) {
      error = T1_ERR_BAD_FONT;
      return;
    }
    d->mapCount[a] = dims[0];
    for (int k = 0; k < dims[0] && 2 * k + 1 < total; ++k) {
      d->designMap[a][k][0] = pairs[2 * k];
      d->designMap[a][k][1] = pairs[2 * k + 1];
    }
  }
  // The bracket that closes the outer array is still unread; it is passed over on the way to
  // "def".
  if (!error) SkipTo("def");
}

void T1ISTREAM::ReadAxisTypes(FONT* font) {
  char tok[kTokenSize];
  if (!GetToken(tok) || !Is(tok, "[")) {
    error = T1_ERR_BRACKET;
    return;
  }
  MM_DESIGN* d = font->axis.get();
  int a = 0;
  // The tokenizer ends a name at the next slash or bracket, so "[/Weight/Width]" still comes as
  // separate names. Tokens that are no names are ignored.
  while (GetToken(tok) && !Is(tok, "]")) {
    if (tok[0] != '/') continue;
    if (a >= MM_DESIGN::kMaxAxes) {
      error = T1_ERR_BAD_FONT;
      return;
    }
    const char* name = tok + 1;
    // An axis the design already has keeps its object and only gets the new name.
    if (d->axes[a]) {
      std::snprintf(d->axes[a]->name, sizeof d->axes[a]->name, "%s", name);
    } else {
      d->axes[a] = std::make_unique<MM_AXIS>(name);
    }
    // On a variable axis the style word is reset to name 0 of its table. The entry read last wins,
    // so a /Weight string that comes later replaces this one.
    if (strcasecmp(name, "width") == 0) SetString(&font->info.width, WidthName(0));
    if (strcasecmp(name, "weight") == 0) SetString(&font->info.weight, WeightName(0));
    ++a;
  }
  SkipTo("def");
}

// ---------------------------------------------------------------------------
// Completion

void T1ISTREAM::CompleteFont(FONT* font, PARSESTATE& st) {
  // This runs after the walk because its steps need values that may come in any order in the file:
  // the units per em, the font name, the zone counts and all glyphs. It also runs for a font whose
  // reading ended in some of the errors.
  FONTINFO& info = font->info;
  MM_DESIGN* d = font->axis.get();
  const int masters = std::clamp<int>(masterCount, 1, MASTER_SET::kMasters);
  if (masters == 1) {
    std::snprintf(d->masters[0].name, sizeof d->masters[0].name, "Untitled");
  } else {
    for (int m = 0; m < masters; ++m) {
      d->NameMaster(m);
      d->masters[m].number = m + 1;
    }
  }

  font->ttinfo.Clear();
  // The defaults are derived from the units per em, which FontMatrix may have set during the walk.
  font->ttinfo.SetDefaults(info.upm);

  SetString(&info.apple_name, info.font_name.get());
  info.UpdateStyle();

  UnixTimeToMac(font->ttinfo.head_creation, int64(WallClock()));

  for (int m = 0; m < masters; ++m) {
    MASTER_INFO& mi = font->masterSet.masters[m];
    // The count is shared by all masters while each master's values are sorted on their own; the
    // clamp keeps the sort inside the array whatever the count says.
    auto sortFirst = [](int32* v, int32 n, int cap) { std::sort(v, v + std::clamp<int32>(n, 0, cap)); };
    sortFirst(mi.blue_values, info.blue_values_num, 14);
    sortFirst(mi.other_blues, info.other_blues_num, 10);
    sortFirst(mi.family_blues, info.family_blues_num, 14);
    sortFirst(mi.family_other_blues, info.family_other_blues_num, 10);
  }

  // The standard stem of each direction leads its stem snap list.
  auto mergeStems = [&](int32 FONTINFO::*countField, int32* (*snap)(MASTER_INFO&),
                        int32 MASTER_INFO::*std, bool seen, EXARRAY<TTINFO_STEMRECORD>& list,
                        const char* nameFormat) {
    // A reference into the font information, so each change below is at once the count for all
    // masters.
    int32& count = info.*countField;
    count = std::clamp<int32>(count, 0, 12);
    if (count > 0) {
      // The sort comes first because the search compares one position across the masters, and
      // because the widest stem must stand last to be the one a full list loses.
      for (int m = 0; m < masters; ++m) std::sort(snap(font->masterSet.masters[m]), snap(font->masterSet.masters[m]) + count);
      if (seen) {
        // The standard stem is taken out before it is put in front, so it does not stand twice: 80
        // 90 100 with standard 90 becomes 80 100, then 90 80 100. It goes only when every master
        // matches at the same position, since the count is shared and removing it from some
        // masters would shift their lists against the others.
        for (int k = 0; k < count; ++k) {
          bool all = true;
          for (int m = 0; m < masters && all; ++m)
            all = snap(font->masterSet.masters[m])[k] == font->masterSet.masters[m].*std;
          if (all) {
            for (int m = 0; m < masters; ++m) {
              int32* v = snap(font->masterSet.masters[m]);
              std::memmove(v + k, v + k + 1, sizeof(int32) * size_t(count - k - 1));
            }
            --count;
            break;
          }
        }
        // A full list gives up its widest stem for the standard one.
        if (count == 12) --count;
        // Room is made at the front, at most 11 values moving up by one, so the twelfth place is
        // the last one written.
        for (int m = 0; m < masters; ++m) {
          int32* v = snap(font->masterSet.masters[m]);
          std::memmove(v + 1, v, sizeof(int32) * size_t(count));
          v[0] = font->masterSet.masters[m].*std;
        }
        ++count;
      }
    } else if (seen) {
      // Without a snap list the standard stem alone becomes a list of one; when neither was read,
      // the count stays 0 and no records are made.
      for (int m = 0; m < masters; ++m)
        snap(font->masterSet.masters[m])[0] = font->masterSet.masters[m].*std;
      count = 1;
    }
    // The TrueType stem records are made from the first master only. A record that comes out
    // without a name gets one from its width.
    for (int k = 0; k < count; ++k) {
      TTINFO_STEMRECORD rec(snap(font->masterSet.masters[0])[k], 1000);
      TTINFO_STEMRECORD* slot = list.At(k);
      slot->Assign(rec);
      if (!slot->name[0]) std::snprintf(slot->name, sizeof slot->name, nameFormat, int(slot->width));
    }
  };
  mergeStems(&FONTINFO::stem_snap_h_num, [](MASTER_INFO& m) { return m.stem_snap_h; },
             &MASTER_INFO::stdHW, st.stdHWSeen, font->ttinfo.hstem_data, "Y: %d");
  mergeStems(&FONTINFO::stem_snap_v_num, [](MASTER_INFO& m) { return m.stem_snap_v; },
             &MASTER_INFO::stdVW, st.stdVWSeen, font->ttinfo.vstem_data, "X: %d");

  // The view starts at the weights the file gave.
  font->viewWeights.Assign(&info.weight_vector);

  // Accented composites: base and accent are found by their codes in the
  // standard encoding (or, with ParaTypeSeac, as glyph numbers), loaded
  // once the first composite asks for it.
  ENCODING standard;
  bool standardLoaded = false;
  const int32 glyphCount = font->GlyphCount();
  // Gives the glyph index for a composite's component code, or -1 when the code has no name, the
  // font lacks that glyph or the number is out of range.
  auto glyphOf = [&](int code) -> int32 {
    if (paraTypeSeac) return code >= 0 && code < glyphCount && font->GetGlyph(code) ? code : -1;
    if (!standardLoaded) {
      ENCODINGLIST::LoadByNumber(&standard, ENCODINGLIST::kEncodingAdobeStandard, true);
      standardLoaded = true;
    }
    const char* name = standard.GetName(code);
    if (!name) return -1;
    int32 index = -1;
    if (!font->FindGlyph(name, &index, true)) return -1;
    return index >= 0 && index < glyphCount ? index : -1;
  };
  // The records stand at the index of the glyph they belong to, so this is only valid while the
  // glyph order is the one the file was read in.
  for (int32 i = 0; i < seacs.count && i < glyphCount; ++i) {
    const T1SEACRECORD& rec = seacs.items[i];
    GLYPH* g = font->GetGlyph(i);
    if (!rec.used || !g) continue;
    const int32 base = glyphOf(rec.bchar);
    const int32 accent = glyphOf(rec.achar);
    // A composite with a missing part gets no components at all, not half of them.
    if (base < 0 || accent < 0) continue;
    if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>(1);
    SEACDATA c[2];
    c[0].Init();
    c[1].Init();
    c[0].glyph = base;
    c[1].glyph = accent;
    // The accent's offset is given between left sidebearing points, while the model shifts
    // origins. So the composite's sidebearing is added and the accent's own taken off: 120 with
    // sidebearings 50 and 30 gives a shift of 140. The base keeps its initial shift.
    for (int m = 0; m < masters && m < kMaxMasters; ++m)
      c[1].shift[m] = SPOINT(int16(rec.adx[m] + rec.sbx[m] - rec.asb[m]), rec.ady[m]);
    g->components->Append(c, 2);
  }

  SetString(&font->file_name, path_[0] ? path_ : nullptr);
}

// ---------------------------------------------------------------------------
// The walk

// The font dictionary and FontInfo: names, metrics, matrix, encoding.
bool T1ISTREAM::ReadFontInfoKeyword(int kw, const char* tok, FONT* font, PARSESTATE& st, int flags) {
  // True means the keyword belongs here and its value was dealt with, even when that set an error;
  // ReadFont then asks no other reader. False passes it on to the next one. Most cases end at
  // "def" so that the walk resumes behind the entry.
  FONTINFO& info = font->info;
  char text[kTokenSize];
  switch (kw) {
    case T1KW_FONTINFO:
      // FontInfo is an entry of the clear font dictionary, so values that follow are no longer
      // taken as Private or Blend ones.
      st.inPrivate = st.inBlendPrivate = false;
      SkipTo("begin");
      return true;
    case T1KW_FONTNAME:
      if (GetToken(text) && text[0] == '/') SetString(&info.font_name, text + 1);
      SkipTo("def");
      return true;
    case T1KW_FULLNAME:
    case T1KW_FAMILYNAME:
    case T1KW_WEIGHT:
    case T1KW_NOTICE:
    case T1KW_COPYRIGHT:
    case T1KW_VERSION:
      if (ReadString(text)) {
        switch (kw) {
          case T1KW_FULLNAME: SetString(&info.full_name, text); break;
          // The file has no menu name, so the family name serves as both.
          case T1KW_FAMILYNAME:
            SetString(&info.family_name, text);
            SetString(&info.menu_name, text);
            break;
          case T1KW_WEIGHT:
            SetString(&info.weight, text);
            info.weight_code = WeightFromName(text);
            break;
          case T1KW_NOTICE:  // the model's copyright text is written as /Notice
            SetString(&info.copyright, text);
            info.ParseCopyright();
            break;
          case T1KW_COPYRIGHT: SetString(&info.notice, text); break;
          case T1KW_VERSION:
            SetString(&info.version, text);
            ParseVersion(text, info);
            break;
        }
      }
      SkipTo("def");
      return true;
    case T1KW_ITALICANGLE:
      info.italic_angle = ReadReal();
      SkipTo("def");
      return true;
    case T1KW_ISFIXEDPITCH:
      info.is_fixed_pitch = ReadBool();
      // False leaves the proportion digit alone, as it says nothing about which proportional kind
      // the font is.
      if (info.is_fixed_pitch) info.panose[kPanoseProportion] = kPanoseMonospaced;
      SkipTo("def");
      return true;
    case T1KW_UNDERLINEPOSITION:
      // ReadInt stops at the first character that is no digit, so -99.75 is taken as -99; the
      // clamp keeps a large number from wrapping in 16 bits.
      info.underline_position = int16(std::clamp<int32>(ReadInt(), INT16_MIN, INT16_MAX));
      SkipTo("def");
      return true;
    case T1KW_UNDERLINETHICKNESS:
      info.underline_thickness = int16(std::clamp<int32>(ReadInt(), INT16_MIN, INT16_MAX));
      SkipTo("def");
      return true;
    case T1KW_UNIQUEID:
      info.unique_id = ReadInt();
      SkipTo("def");
      return true;
    case T1KW_XUID: {
      int dims[16];
      int total = 0;
      if (ReadIntArray(info.xuid, 20, dims, &total)) {
        // Only the first 20 numbers are stored but all are counted, so a longer array shows in the
        // total and is refused as a bad font.
        if (total > 20) error = T1_ERR_BAD_FONT;
        info.xuid_num = uint16(std::min(total, 20));
      }
      SkipTo("def");
      return true;
    }
    case T1KW_FONTBBOX:
    case T1KW_PAINTTYPE:
      SkipTo("def");
      return true;
    case T1KW_FONTMATRIX: {
      double m[6];
      // The buffer starts as the present matrix, so an array of four or five numbers leaves the
      // remaining ones as they were.
      std::memcpy(m, font->masterSet.masters[0].matrix, sizeof m);
      int dims[16];
      int total = 0;
      if (ReadRealArray(m, 6, dims, &total)) {
        const double c = m[2], dd = m[3];
        // Rounds to the nearest whole number, since the file's decimals are cut short: 0.000488281
        // gives 2048.0009, less 0.5 is 2047.5009, and the ceiling is 2048. A zero gives 0, which
        // the range test below refuses.
        const double upm = dd != 0.0 ? std::ceil(1.0 / dd - 0.5) : 0.0;
        // A matrix that maps no em to a usable number of units is no
        // font matrix this program can work with.
        if (total < 4 || !(upm >= 1.0 && upm <= 65535.0)) {
          error = T1_ERR_BAD_FONT;
        } else {
          std::memcpy(font->masterSet.masters[0].matrix, m, sizeof m);
          // The slant follows from the same matrix: 0.000212557 over 0.001 is a tangent of
          // 0.212557, about 12 degrees.
          info.upm = uint16(upm);
          // Positive leans right, for any units per em.
          info.slant_angle = c == 0.0 ? 0.0 : std::atan(c / dd) * 57.29577951308232;
        }
      }
      SkipTo("def");
      return true;
    }
    case T1KW_ENCODING: {
      char first[kTokenSize];
      // The second token tells the two forms apart: in "StandardEncoding def" it is "def" and the
      // first token is the encoding's name; in "256 array" it is not, and ReadEncoding takes the
      // entries that follow.
      if (GetToken(first) && GetToken(text)) {
        if (strcasecmp(text, "def") == 0) font->SetEncodingByName(first);
        else ReadEncoding(font);
      }
      return true;
    }
    case T1KW_WEIGHTVECTOR: {
      double w[16];
      int dims[16], total = 0;
      if (ReadRealArray(w, 16, dims, &total)) {
        WEIGHTVECTOR& wv = info.weight_vector;
        // Both directions get the same weight. The numbers beyond the present master count are
        // ignored, so the design positions have to be read before the vector.
        for (int m = 0; m < masterCount && m < total; ++m) wv.x[m] = wv.y[m] = w[m];
      }
      SkipTo("def");
      return true;
    }

    default:
      return false;
  }
}

// The Private dictionary and its Blend part, and the multiple-master arrays.
bool T1ISTREAM::ReadPrivateKeyword(int kw, const char* tok, FONT* font, PARSESTATE& st, int flags) {
  const bool mmRefused = (flags & T1_REFUSE_MM) != 0;
  switch (kw) {
    case T1KW_PRIVATE:
      // Private counts only within the encrypted part; in clear text the word is consumed and the
      // walk goes on with the next token.
      if (decrypting_) {
        st.inPrivate = true;
        SkipTo("begin");
      }
      return true;
    case T1KW_BLEND:
      if (mmRefused) {
        error = T1_ERR_MM_REFUSED;
      } else if (st.inPrivate) {
        // From here each Private keyword carries one value per master. The flag stays set until a
        // FontInfo entry clears it.
        st.inBlendPrivate = true;
        SkipTo("begin");
      } else {
        // The Blend dictionary of the clear text is passed over whole.
        SkipTo("begin");
        if (!error) {
          SkipTo("end");
          SkipTo("def");
        }
      }
      return true;
    case T1KW_BLUEVALUES:
    case T1KW_OTHERBLUES:
    case T1KW_FAMILYBLUES:
    case T1KW_FAMILYOTHERBLUES:
    case T1KW_STEMSNAPH:
    case T1KW_STEMSNAPV:
      ReadZones(font, kw, st);
      // Private entries may end with the font's own short procedure name in place of "def", which
      // SkipToDef accepts and SkipTo does not.
      if (!error) SkipToDef();
      return true;
    case T1KW_BLUESCALE:
      if (st.inBlendPrivate) {
        double v[16];
        int dims[16], total = 0;
        if (ReadRealArray(v, 16, dims, &total)) {
          if (!OnePerMaster(dims, masterCount)) error = T1_ERR_BLEND;
          else
            for (int m = 0; m < masterCount && m < total; ++m) font->masterSet.masters[m].blue_scale = v[m];
        }
      } else {
        const double v = ReadReal();
        // The plain value goes to all masters, unlike the other plain Private values, which go to
        // master 0 only; a Blend entry read later replaces it master by master.
        for (MASTER_INFO& mi : font->masterSet.masters) mi.blue_scale = v;
      }
      if (!error) SkipToDef();
      return true;
    case T1KW_BLUESHIFT:
    case T1KW_BLUEFUZZ: {
      int32 MASTER_INFO::*field = kw == T1KW_BLUESHIFT ? &MASTER_INFO::blue_shift : &MASTER_INFO::blue_fuzz;
      if (st.inBlendPrivate) {
        int32 v[16];
        int dims[16], total = 0;
        if (ReadIntArray(v, 16, dims, &total)) {
          if (!OnePerMaster(dims, masterCount)) error = T1_ERR_BLEND;
          else
            for (int m = 0; m < masterCount && m < total; ++m) font->masterSet.masters[m].*field = v[m];
        }
      } else {
        font->masterSet.masters[0].*field = ReadInt();
      }
      if (!error) SkipToDef();
      return true;
    }
    case T1KW_STDHW:
    case T1KW_STDVW: {
      int32 MASTER_INFO::*field = kw == T1KW_STDHW ? &MASTER_INFO::stdHW : &MASTER_INFO::stdVW;
      int32 v[16];
      int dims[16], total = 0;
      // An empty array leaves the stem unread, so it is not merged into the snap list later.
      if (ReadIntArray(v, 16, dims, &total) && total > 0) {
        if (st.inBlendPrivate) {
          for (int m = 0; m < masterCount && m < total; ++m) font->masterSet.masters[m].*field = v[m];
        } else {
          font->masterSet.masters[0].*field = v[0];
        }
        (kw == T1KW_STDHW ? st.stdHWSeen : st.stdVWSeen) = true;
      }
      SkipToDef();
      return true;
    }
    case T1KW_FORCEBOLD:
      if (st.inBlendPrivate) {
        // The values are words, not numbers, so the array readers cannot take them; the bracket is
        // found first and one boolean is read per master.
        SkipTo("[");
        for (int m = 0; m < masterCount && !error; ++m) font->masterSet.masters[m].force_bold = ReadBool();
      } else {
        font->masterSet.masters[0].force_bold = ReadBool();
      }
      if (!error) SkipToDef();
      return true;
    case T1KW_FORCEBOLDTHRESHOLD:
      font->masterSet.forceBoldThreshold = ReadReal();
      SkipToDef();
      return true;
    case T1KW_LENIV:
      // The value has to be known before the subroutines are read: ReadSubrs removes the
      // charstring encryption when it is 0 or more and takes the bytes as clear when it is
      // negative.
      lenIV = ReadInt();
      SkipToDef();
      return true;
    case T1KW_LANGUAGEGROUP:
    case T1KW_RNDSTEMUP:
    case T1KW_MINFEATURE:
    case T1KW_PASSWORD:
    case T1KW_EXPANSIONFACTOR:
    case T1KW_ERODE:
      SkipToDef();
      return true;
    case T1KW_BLENDDESIGNPOSITIONS:
      if (mmRefused) error = T1_ERR_MM_REFUSED;
      else ReadDesignPositions(font, st);
      return true;
    case T1KW_BLENDDESIGNMAP:
      if (mmRefused) error = T1_ERR_MM_REFUSED;
      else ReadDesignMap(font);
      return true;
    case T1KW_BLENDAXISTYPES:
      if (mmRefused) error = T1_ERR_MM_REFUSED;
      else ReadAxisTypes(font);
      return true;
    default:
      return false;
  }
}

// The programs and the file's structure: Subrs, CharStrings, eexec, the procedure names.
bool T1ISTREAM::ReadProgramKeyword(int kw, const char* tok, FONT* font, PARSESTATE& st, int flags) {
  switch (kw) {
    case T1KW_OTHERSUBRS:
      // The array holds PostScript procedures with words of their own, so it is passed over by
      // counting brackets and braces and not by looking for "def".
      SkipArray();
      return true;
    case T1KW_SUBRS:
      ReadSubrs();
      return true;
    case T1KW_CHARSTRINGS:
      ReadCharStrings(font);
      return true;
    case T1KW_RD:
    case T1KW_DASHBAR:
    case T1KW_NP:
    case T1KW_BAR:
      // The body of such a procedure stands in braces, where SkipTo matches no word, so the "def"
      // found is the one that ends the definition.
      SkipTo("def");
      return true;
    case T1KW_ND:
    case T1KW_BARDASH:
      // The name is kept without its slash because SkipToDef compares it with the tokens that end
      // later entries: "/ND {noaccess def} executeonly def" stores ND.
      std::snprintf(defineName, sizeof defineName, "%s", tok + 1);
      SkipTo("def");
      return true;
    case T1KW_EEXEC:
      StartEexec();
      return true;
    case T1KW_CLOSEFILE:
      // Without PFB segments this word is the mark where clear text resumes; a PFB file keeps its
      // decryption state here.
      if (!pfb_ && decrypting_) decrypting_ = hex_ = false;
      return true;
    case T1KW_PARATYPESEAC:
      // Changes how CompleteFont reads the component codes of every accented composite: as glyph
      // numbers instead of standard encoding codes.
      paraTypeSeac = ReadBool();
      SkipTo("def");
      return true;
    default:
      return false;
  }
}

// Returns 1 only when the CharStrings were read to their end, which is reported through the error
// field as T1_END_OF_CHARSTRINGS. The loop is one flat pass over the tokens in which each keyword
// is offered to three readers in turn, and a keyword's reader consumes its value.
int T1ISTREAM::ReadFont(std::unique_ptr<FONT>& holder, T1PROGRESS progress, int flags) {
  PARSESTATE st;
  if (!holder) {
    holder = std::make_unique<FONT>(true);
    st.created = true;
  }
  FONT* font = holder.get();
  // Drops the font only when it was made here; a caller's font stays, with whatever was read into
  // it so far.
  auto abandon = [&]() {
    if (st.created) holder.reset();
    return 0;
  };
  if (progress) {
    int range[2] = {0, int(std::min<int64>(length_, INT32_MAX))};
    // The range is a local array, so the callback may use the pointer only during this call.
    progress(2, intptr_t(range));
    progress_ = progress;
  }
  FONTINFO& info = font->info;
  info.year = uint16(CurrentYear());
  info.panose[kPanoseFamilyKind] = kPanoseLatinText;
  // A font passed in may have several masters already; a new count arrives only with the design
  // positions.
  masterCount = uint16(std::max<int32>(1, font->Masters()));

  char tok[kTokenSize];
  if (!GetToken(tok)) return abandon();
  braceDepth = 0;
  bool stopped = false;
  for (;;) {
    if (Is(tok, "{")) {
      ++braceDepth;
    } else if (Is(tok, "}")) {
      // A stray closing brace is ignored; a negative depth would switch off keyword matching for
      // the rest of the file.
      if (braceDepth > 0) --braceDepth;
    } else if (tok[0] != '%' && braceDepth == 0) {
      if (strcasecmp(tok, "cleartomark") == 0) {
        stopped = true;
        break;
      }
      const int kw = FindType1Keyword(tok);
      if (!ReadFontInfoKeyword(kw, tok, font, st, flags) && !ReadPrivateKeyword(kw, tok, font, st, flags))
        ReadProgramKeyword(kw, tok, font, st, flags);
    }
    // The normal end of a font leaves the loop here too, since the end of the CharStrings is
    // signalled as an error.
    if (failed_ || error) break;
    if (!GetToken(tok)) return abandon();
  }

  // A file that ends before its CharStrings are complete is damaged; so is
  // one whose values the font model cannot hold, and one whose design
  // positions are no master positions.
  if (error == T1_ERR_DESIGN || error == T1_ERR_BAD_FONT) return abandon();
  if (error == 0 && !stopped) return abandon();
  CompleteFont(font, st);
  if (error == T1_END_OF_CHARSTRINGS) return 1;
  // Reading stopped at cleartomark without CharStrings: no font.
  if (error == 0) return abandon();
  // The remaining errors leave the completed font in the holder although the result is 0, so
  // success is to be judged by the result and not by the holder.
  return 0;
}
