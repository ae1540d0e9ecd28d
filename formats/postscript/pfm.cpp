// Reading and writing PFM files, field by field in little-endian order.
#include "formats/postscript/pfm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/postscript/shortenname.h"
#include "formats/postscript/t1metricsset.h"
#include "model/binio.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/strings.h"
#include "platform/atomicfile.h"

namespace {

// A PFM holds at most 256 widths, 65535 pairs and three short strings.
constexpr size_t kMaxPfmSize = 1 << 20;
// StringAt cuts longer strings to this length instead of refusing them, and WritePFM passes it as
// the limit for the source of the face name and for the driver name.
constexpr size_t kMaxName = 254;

// Keeps the low 16 bits, so a negative number is stored in two's complement: -100 becomes 0xFF9C.
// Larger values wrap; use Clamp16 where they must saturate.
uint16 Low16(int64 v) { return static_cast<uint16>(v & 0xFFFF); }
// Saturates instead of wrapping: 40000 becomes 32767.
int16 Clamp16(int64 v) { return static_cast<int16>(std::clamp<int64>(v, INT16_MIN, INT16_MAX)); }

// A zero-terminated string at offset, at most 254 characters; false when
// the offset lies outside the data or no terminator follows within it.
bool StringAt(const std::vector<uint8>& data, uint32 offset, std::string* out) {
  if (offset >= data.size()) return false;
  const uint8* p = data.data() + offset;
  const uint8* end = data.data() + data.size();
  // The search runs to the end of the data, not just over 254 bytes, so a long string with a late
  // terminator is accepted and then cut.
  const uint8* zero = static_cast<const uint8*>(std::memchr(p, 0, size_t(end - p)));
  if (!zero) return false;
  out->assign(reinterpret_cast<const char*>(p), std::min<size_t>(size_t(zero - p), kMaxName));
  return true;
}

// Written as a subtraction because offset + length could wrap around. The first test keeps size -
// offset from going below zero. With offset 100, length 4 and size 102, 4 is compared with 2 and
// the range is refused.
bool Fits(size_t offset, size_t length, size_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

// Orders by the right code first, then the left: the pair (86, 65) comes before (65, 86). The
// value takes no part, so repeated pairs compare equal and the stable sort in WritePFM keeps them
// in the order they were gathered.
bool ComparePFMKernPairs(const PFMKERNPAIR& a, const PFMKERNPAIR& b) {
  if (a.right != b.right) return a.right < b.right;
  return a.left < b.left;
}

// ---------------------------------------------------------------------------
// Writing

int WritePFM(FONTMETRICS* metrics, const char* path, uint32 flags, const FONT* font) {
  if (!path) return FONTMETRICS::kMetricsFileError;
  // The file is in 1000 units per em. Records built from a font hold their
  // glyph and master values in 1000 units already; the font information's
  // underline values stay in the record's own units.
  const double k = metrics->upm ? 1000.0 / metrics->upm : 1.0;
  // With 2048 units per em, a position of -150 becomes about -73.2 and is stored as -73.
  const int32 underlinePosition = RoundInt(metrics->underline_position * k);
  const int32 underlineThickness = RoundInt(metrics->underline_thickness * k);

  // Working encoding.
  ENCODING loaded;
  // Stays on the record's own encoding unless one of the branches below calls load. It may point
  // at loaded, so loaded has to live as long as it is used.
  const ENCODING* working = &metrics->encoding;
  uint8 charset = uint8(metrics->ms_charset & 0xFF);
  // Replaces the working encoding by number and falls back to the standard one when that number
  // cannot be loaded.
  auto load = [&](int32 number) {
    if (!ENCODINGLIST::LoadByNumber(&loaded, number, false))
      ENCODINGLIST::LoadByNumber(&loaded, ENCODINGLIST::kEncodingStandard, true);
    working = &loaded;
  };
  if (flags & kPfmPreviewFont) {
    load(ENCODINGLIST::kEncodingAdobeStandard);
    charset = 0;
  } else if (metrics->encodingId != 0 && metrics->ms_charset == 0) {
    // The encoding choice of the writer flags: standard encoding (number 1)
    // or the record's own.
    load(metricsfile::StandardEncoded(int(flags), metrics->encodingId)
             ? ENCODINGLIST::kEncodingStandard
             : metrics->encodingId);
  }

  // Code assignment: the entry of each code, and the code of each entry.
  const int32 n = metrics->GlyphCount();
  // Keyed by views of the records' own names, which outlive the map.
  std::unordered_map<std::string_view, int32> firstByName;
  firstByName.reserve(size_t(std::max<int32>(n, 0)));
  // emplace keeps an existing entry, so among glyphs that share a name the lowest index is found.
  for (int32 i = 0; i < n; ++i)
    if (metrics->glyphs[i] && metrics->glyphs[i]->name)
      firstByName.emplace(metrics->glyphs[i]->name.get(), i);
  auto find = [&](const char* name) {
    // The null test comes first because a string_view cannot be made from a null pointer.
    auto it = name ? firstByName.find(name) : firstByName.end();
    return it == firstByName.end() ? -1 : it->second;
  };
  // The two tables are not strict inverses. A glyph may stand at several codes in byCode, but
  // codeOf keeps a single code for it; -1 means none in both.
  std::vector<int32> byCode(256, -1), codeOf(size_t(n), -1);
  for (int32 code = 0; code < 256; ++code) {
    const int32 i = find(working->GetName(code));
    if (i < 0) continue;
    byCode[size_t(code)] = i;
    codeOf[size_t(i)] = code;  // the highest code of a glyph wins
  }
  const ENCODING_INDEX workingCodes(working);
  for (int32 i = 0; i < n; ++i) {
    // Second pass, for named glyphs that the walk over the codes did not reach. A hit takes over
    // the slot in byCode, even if another glyph held it.
    if (codeOf[size_t(i)] >= 0 || !metrics->glyphs[i] || !metrics->glyphs[i]->name) continue;
    const int32 code = workingCodes.Find(metrics->glyphs[i]->name.get());
    // byCode has just 256 slots, so higher codes from a larger encoding are passed over.
    if (code >= 0 && code < 256) {
      byCode[size_t(code)] = i;
      codeOf[size_t(i)] = code;
    }
  }
  int32 first, last;
  metricsfile::CodeRange(byCode, &first, &last);
  // Nothing to describe: the old file, if any, stays.
  if (last < first) return FONTMETRICS::kMetricsNoCodes;

  int32 defaultEntry = -1;
  // The record's own default character is tried before the fallback names. The search stops at the
  // first glyph that exists, whether or not it has a code.
  if (metrics->default_character) defaultEntry = find(metrics->default_character.get());
  for (const char* name : {"space", "bullet", "middot", "periodcentered"}) {
    if (defaultEntry >= 0) break;
    defaultEntry = find(name);
  }
  // Stored relative to the first code, as ReadPFM expects: a bullet at code 149 in a font starting
  // at 32 gives 117. A default glyph without a code gives 0, which is the first code.
  const int32 defaultCode = defaultEntry >= 0 && codeOf[size_t(defaultEntry)] >= 0
                                ? codeOf[size_t(defaultEntry)] - first
                                : 0;

  std::string face;
  {
    std::string source =
        metricsfile::FirstSet({metrics->menu_name.get(), metrics->family_name.get(),
                               metrics->pref_family_name.get(), metrics->font_name.get()},
                              kMaxName);
    // Room for the 30 characters asked for and the terminator.
    char shortened[31];
    ShortenFontName(shortened, source.c_str(), 30);
    face = shortened;
  }
  const std::string driver = metricsfile::FirstSet(
      {metrics->font_name.get(), metrics->family_name.get(), metrics->pref_family_name.get()},
      kMaxName);

  // Kerning pairs by code.
  std::vector<PFMKERNPAIR> pairs;
  // Walks codes rather than glyphs, so a glyph at two codes writes its pairs for both. The
  // right-hand glyph appears just under its codeOf code.
  for (int32 c = first; c <= last; ++c) {
    const int32 i = byCode[size_t(c)];
    if (i < 0) continue;
    // Not null: byCode is filled solely with indices of glyphs that exist and have a name.
    const GLYPHMETRICS* g = metrics->glyphs[i].get();
    for (int32 p = 0; p < g->kerning.count; ++p) {
      const METRICSKERNPAIR& kp = g->kerning.items[p];
      // Pairs whose partner is out of range or has no code cannot be expressed in the file and are
      // dropped.
      if (kp.glyph < 0 || kp.glyph >= n || codeOf[size_t(kp.glyph)] < 0) continue;
      pairs.push_back({uint8(c), uint8(codeOf[size_t(kp.glyph)]), Clamp16(kp.value)});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), ComparePFMKernPairs);
  // Cutting after the sort means the pairs lost are those with the highest right codes.
  if (pairs.size() > 0xFFFF) pairs.resize(0xFFFF);  // the count is a WORD

  // Offsets.
  const uint32 codes = uint32(last - first + 1);
  // These offsets must follow the order of the writes at the end: face, driver, widths, pair
  // count, pairs. The added 1 is the terminator of each string. For codes 32 to 255 the widths
  // take 448 bytes, so the kerning table starts 448 bytes after them.
  const uint32 driverOffset = kPfmFaceNameOffset + uint32(face.size()) + 1;
  const uint32 widthOffset = driverOffset + uint32(driver.size()) + 1;
  const uint32 kernOffset = widthOffset + 2 * codes;
  const uint32 fileSize = kernOffset + 2 + 4 * uint32(pairs.size());

  // The box; an empty one counts as nothing.
  int32 xmin = metrics->master.bbox[0], ymin = metrics->master.bbox[1],
        ymax = metrics->master.bbox[3];
  if (metrics->master.bbox[0] > metrics->master.bbox[2] ||
      metrics->master.bbox[1] > metrics->master.bbox[3])
    xmin = ymin = ymax = 0;
  (void)xmin;
  // The part of the box below the baseline as a positive number; a box wholly above it gives 0.
  const int32 depth = std::max(0, -ymin);
  // The family goes into the high four bits and the low bit marks variable pitch: ms_id 2 in a
  // proportional font gives 0x21. ReadPFM undoes both.
  uint8 family = metrics->ms_id >= 0 && metrics->ms_id <= 5 ? uint8(metrics->ms_id * 16) : 0;
  if (!metrics->is_fixed_pitch) family |= 1;

  BinWriter w;
  // Header.
  w.U16LE(0x0100);
  // The size stands near the start of the file, which is why the layout is computed before
  // anything is written.
  w.U32LE(fileSize);
  {
    std::string c = metricsfile::CutCopyright(metrics->copyright.get(), 60);
    // The field is zero-filled, so a short notice is padded. A notice of 60 characters fills it
    // without a terminator, which the reader allows for.
    uint8 field[60] = {};
    std::memcpy(field, c.data(), std::min<size_t>(c.size(), 60));
    w.Bytes(field, 60);
  }
  // With this type ReadPFM takes the width table from the extension and the pair count from the
  // kerning table itself.
  w.U16LE(0x81);
  w.U16LE(10);
  w.U16LE(300);
  w.U16LE(300);
  w.U16LE(Low16(ymax));
  // The height beyond the 1000-unit em: a box from -200 to 900 gives 900 + 200 - 1000 = 100.
  w.U16LE(Low16(std::max(0, ymax + depth - 1000)));
  w.U16LE(0);
  w.U8(metrics->font_style & 0x01);
  w.U8(0);
  w.U8(0);
  // Without a weight code, the 0x20 style bit decides between 700 and 400.
  w.U16LE(Low16(metrics->weight_code > 0       ? metrics->weight_code
                : (metrics->font_style & 0x20) ? 700
                                               : 400));
  w.U8(charset);
  w.U16LE(0);
  // Subtracted in 64 bits so that extreme box values cannot overflow.
  w.U16LE(Low16(int64(ymax) - ymin));
  w.U8(family);
  w.U16LE(Low16(metrics->master.averageWidth));
  w.U16LE(Low16(metrics->master.maximumWidth));
  w.U8(uint8(first));
  w.U8(uint8(last));
  w.U8(uint8(defaultCode));
  w.U8(0);
  w.U16LE(0);
  w.U32LE(kPfmDeviceNameOffset);
  w.U32LE(kPfmFaceNameOffset);
  w.U32LE(0);
  w.U32LE(0);

  // PostScript extension.
  w.U16LE(kPfmExtensionSize);
  w.U32LE(kPfmMetricsOffset);
  w.U32LE(widthOffset);
  w.U32LE(0);
  w.U32LE(kernOffset);
  w.U32LE(0);
  w.U32LE(driverOffset);
  w.U32LE(0);

  // Extended text metrics.
  int32 capField = metrics->master.cap_height;
  int32 descentField = std::abs(metrics->master.descender);
  if (font) {
    // The font's own typographic values replace the master's and are scaled to 1000 units: with
    // 2048 units per em, 1536 becomes 750. If neither source gives an em size, the master's values
    // stay.
    const int32 fontUnits =
        font->ttinfo.head_units_per_em ? font->ttinfo.head_units_per_em : font->info.upm;
    if (fontUnits) {
      const double s = 1000.0 / fontUnits;
      capField = RoundInt(font->ttinfo.os2_s_typo_ascender * s);
      descentField = std::abs(RoundInt(font->ttinfo.os2_s_typo_descender * s));
    }
  }
  w.U16LE(kPfmMetricsSize);
  w.U16LE(240);
  w.U16LE(0);
  w.U16LE(1000);
  w.U16LE(3);
  w.U16LE(1000);
  w.U16LE(1000);
  w.U16LE(Low16(capField));
  w.U16LE(Low16(metrics->master.x_height));
  w.U16LE(Low16(metrics->master.cap_height));
  w.U16LE(Low16(descentField));
  // Tenths of a degree with the sign turned: -12 becomes 120.
  w.U16LE(Low16(RoundInt(metrics->italic_angle * -10)));
  w.U16LE(Low16(700));
  w.U16LE(Low16(-100));
  w.U16LE(100);
  w.U16LE(100);
  // The sign is turned, so a line below the baseline is stored as a positive number; ReadPFM turns
  // it back.
  w.U16LE(Low16(-underlinePosition));
  w.U16LE(Low16(underlineThickness));
  w.U16LE(50);
  w.U16LE(100);
  w.U16LE(25);
  w.U16LE(25);
  // Centres a line of the underline's thickness on half the x-height: 500 and 50 give 225, so the
  // line runs from 225 to 275.
  w.U16LE(Low16((metrics->master.x_height - underlineThickness) / 2));
  w.U16LE(Low16(underlineThickness));
  w.U16LE(Low16(int64(pairs.size())));
  w.U16LE(0);

  // Names.
  w.Bytes("PostScript", 11);
  w.Bytes(face.c_str(), face.size() + 1);
  w.Bytes(driver.c_str(), driver.size() + 1);

  // Widths and pairs.
  for (int32 c = first; c <= last; ++c) {
    const int32 i = byCode[size_t(c)];
    // A code without a glyph inside the range still needs an entry, since widths are found by
    // position; it gets the average width.
    w.U16LE(Low16(i >= 0 ? metrics->glyphs[i]->width : metrics->master.averageWidth));
  }
  w.U16LE(Low16(int64(pairs.size())));
  for (const PFMKERNPAIR& p : pairs) {
    w.U8(p.left);
    w.U8(p.right);
    w.I16LE(p.value);
  }

  return ATOMICFILE::WriteFile(path, w.Buffer().data(), w.Buffer().size())
             ? 0
             : FONTMETRICS::kMetricsFileError;
}

// ---------------------------------------------------------------------------
// Reading

int ReadPFM(FONTMETRICS* metrics, const char* path) {
  std::vector<uint8> data;
  if (!path || !metricsfile::ReadWhole(path, kMaxPfmSize, &data))
    return FONTMETRICS::kMetricsFileError;
  const size_t size = data.size();
  BinReader r(data.data(), size);

  // Header.
  r.Seek(6);
  // One byte more than the field, so a notice that fills all 60 bytes still ends in a zero.
  char copyrightField[61] = {};
  r.Bytes(copyrightField, 60);
  const uint16 type = r.U16LE();
  r.Seek(74);
  const uint16 ascent = r.U16LE();
  r.Seek(80);
  const uint8 italic = r.U8();
  r.Seek(83);
  const uint16 weightValue = r.U16LE();
  const uint8 charset = r.U8();
  r.Seek(90);
  const uint8 pitchFamily = r.U8();
  r.Seek(95);
  const uint8 first = r.U8();
  const uint8 last = r.U8();
  const uint8 defaultByte = r.U8();
  r.Seek(105);
  const uint32 faceOffset = r.U32LE();
  // The header reads are checked together here, before their values are used.
  if (!r.ok() || size < kPfmHeaderSize) return FONTMETRICS::kMetricsFileError;
  if (last < first) return FONTMETRICS::kMetricsNoCodes;
  const uint32 codes = uint32(last - first + 1);

  // Where the width table and the extension lie.
  size_t widthOffset = 0, extensionOffset = 0;
  bool haveTables = false;
  // In type 0x80 the widths follow the header directly and the extension comes after them, past
  // one extra word. For codes 32 to 255 it starts 450 bytes after the header.
  if (type == 0x80) {
    widthOffset = kPfmHeaderSize;
    extensionOffset = widthOffset + 2 * codes + 2;
    haveTables = true;
  } else if (type == 0x81) {
    extensionOffset = kPfmExtensionOffset;
    haveTables = true;
  }
  uint32 metricsOffset = 0, kernOffset = 0, driverOffset = 0;
  if (haveTables) {
    BinReader e = BinReader(data.data(), size).Sub(extensionOffset, kPfmExtensionSize);
    e.Skip(2);
    metricsOffset = e.U32LE();
    const uint32 extentOffset = e.U32LE();
    e.Skip(4);
    kernOffset = e.U32LE();
    e.Skip(4);
    driverOffset = e.U32LE();
    if (!e.ok()) return FONTMETRICS::kMetricsFileError;
    if (type == 0x81) widthOffset = extentOffset;
    // The width table is required once the type is known, while a zero metrics offset just means
    // there are no extended metrics.
    if (widthOffset == 0 || !Fits(widthOffset, 2 * codes, size))
      return FONTMETRICS::kMetricsFileError;
    if (metricsOffset != 0 && !Fits(metricsOffset, kPfmMetricsSize, size))
      return FONTMETRICS::kMetricsFileError;
  }

  // Extended metrics.
  int16 underlineOffset = 0, underlineWidth = 0, capHeight = 0, xHeight = 0;
  uint16 etmPairs = 0;
  if (haveTables && metricsOffset != 0) {
    BinReader m = BinReader(data.data(), size).Sub(metricsOffset, kPfmMetricsSize);
    m.Seek(14);
    capHeight = m.I16LE();
    xHeight = m.I16LE();
    m.Seek(32);
    underlineOffset = m.I16LE();
    underlineWidth = m.I16LE();
    m.Seek(48);
    etmPairs = m.U16LE();
    if (!m.ok()) return FONTMETRICS::kMetricsFileError;
  }

  // Pair kerning.
  uint32 pairCount = 0;
  size_t pairsAt = 0;
  if (haveTables && kernOffset != 0) {
    if (type == 0x81) {
      if (!Fits(kernOffset, 2, size)) return FONTMETRICS::kMetricsFileError;
      pairCount = GetU16LE(data.data() + kernOffset);
      pairsAt = size_t(kernOffset) + 2;
    } else {
      // This field is taken as a length in bytes, four to a pair: 40 means 10 pairs. The pairs
      // then start at the offset itself, with no count before them.
      pairCount = etmPairs / 4u;
      pairsAt = kernOffset;
    }
    if (!Fits(pairsAt, 4 * size_t(pairCount), size)) return FONTMETRICS::kMetricsFileError;
  }

  // Names.
  std::string face, driver;
  if (faceOffset != 0 && !StringAt(data, faceOffset, &face)) return FONTMETRICS::kMetricsFileError;
  if (driverOffset != 0 && !StringAt(data, driverOffset, &driver))
    return FONTMETRICS::kMetricsFileError;

  // The file is sound: fill the record.
  metrics->ms_charset = charset;
  const uint8 familyBits = pitchFamily & 0xF0;
  metrics->ms_id = familyBits >= 0x10 && familyBits <= 0x50 ? familyBits >> 4 : 0;
  // The flag is set for fixed pitch but not cleared otherwise, so an earlier value in the record
  // remains.
  if ((pitchFamily & 1) == 0) metrics->is_fixed_pitch = 1;

  // Glyphs are appended to those already in the record, so code c lands at base + c - first. The
  // default character and the kerning below rely on this.
  const int32 base = metrics->GlyphCount();
  // The counter is wider than a byte; with last at 255, a byte would wrap to 0 and the loop would
  // not end.
  for (uint32 c = first; c <= last; ++c) {
    GLYPHMETRICS* g = metrics->AddGlyph();
    if (haveTables) g->width = GetU16LE(data.data() + widthOffset + 2 * (c - first));
    // The name comes from the encoding already in the record, so that has to be set before the
    // call; the charset read from the file does not choose it.
    SetString(&g->name, metrics->encoding.GetName(int32(c)));
  }
  if (defaultByte < codes) {
    const GLYPHMETRICS* g = metrics->glyphs[base + defaultByte].get();
    if (g && g->name) SetString(&metrics->default_character, g->name.get());
  }

  metrics->upm = 1000;
  SetString(&metrics->copyright, copyrightField);
  metrics->ParseCopyright();
  SetString(&metrics->font_name, driver.c_str());
  SetString(&metrics->full_name, driver.c_str());
  SetString(&metrics->mac_compatible, driver.c_str());
  SetString(&metrics->menu_name, face.c_str());
  SetString(&metrics->apple_name, face.c_str());
  SetString(&metrics->family_name, face.c_str());
  metrics->weight_code = weightValue;
  {
    std::string w = WeightName(metrics->weight_code);
    // Turns a name such as BOLD into Bold; names of one or two characters are left as they are.
    if (w.size() > 2) {
      w[0] = char(std::toupper(uint8(w[0])));
      for (size_t i = 1; i < w.size(); ++i) w[i] = char(std::tolower(uint8(w[i])));
    }
    SetString(&metrics->weight, w.c_str());
  }
  {
    // The parts are joined without a space, so an italic with the weight name Bold becomes
    // ItalicBold. Weight 400 adds nothing, and an upright font at 400 becomes Regular.
    std::string style = italic ? "Italic" : "";
    if (metrics->weight_code >= 0 && metrics->weight_code != 400 && metrics->weight.get())
      style += metrics->weight.get();
    if (style.empty()) style = "Regular";
    SetString(&metrics->style_name, style.c_str());
  }
  // Taken from the italic flag alone; the angle in the extended metrics is not read.
  metrics->italic_angle = italic ? -12.0 : 0.0;
  metrics->font_style = uint16((italic ? 1 : 0) | (metrics->weight_code > 500 ? 0x20 : 0));
  if (metrics->font_style == 0) metrics->font_style = 64;
  if (ascent != 0) metrics->master.ascender = ascent;

  if (haveTables && metricsOffset != 0) {
    if (underlineOffset != 0) {
      // Negated in 32 bits and then clamped, because -32768 has no positive counterpart in 16 bits
      // and becomes 32767.
      metrics->underline_position = Clamp16(-int32(underlineOffset));
      metrics->underline_thickness = underlineWidth;
    }
    if (capHeight != 0) metrics->master.cap_height = capHeight;
    if (xHeight != 0) metrics->master.x_height = xHeight;
  }

  for (uint32 i = 0; i < pairCount; ++i) {
    const uint8* p = data.data() + pairsAt + 4 * size_t(i);
    // Pairs hold absolute codes: with first at 32, code 65 is glyph base + 33. A pair outside the
    // code range is skipped and does not fail the file.
    const int32 left = int32(p[0]) - first, right = int32(p[1]) - first;
    if (left < 0 || right < 0 || uint32(left) >= codes || uint32(right) >= codes) continue;
    metrics->glyphs[base + left]->SetKernPair(base + right, static_cast<int16>(GetU16LE(p + 2)));
  }
  return 0;
}
