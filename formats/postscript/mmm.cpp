// Multiple-master metrics files: MMM written and read field by field in
// little-endian order, and the multiple-master AFM file with its per-master
// AFM files.
#include "formats/postscript/mmm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/postscript/afm.h"
#include "formats/postscript/shortenname.h"
#include "formats/postscript/t1metricsset.h"
#include "model/binio.h"
#include "model/designspace.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "model/weightvector.h"
#include "platform/atomicfile.h"

namespace {

// Far above any real file: 32767 bytes of names, 65535 pairs of each kind
// and sixteen masters of widths and values.
constexpr size_t kMaxMmmSize = size_t(16) << 20;

uint16 Low16(int64 v) { return static_cast<uint16>(v & 0xFFFF); }

bool Fits(uint64 offset, uint64 length, uint64 size) {
  return offset <= size && length <= size - offset;
}

// A text into a fixed field, zero-filled; the text fills the field at most.
void PutField(BinWriter& w, const char* text, size_t width) {
  std::vector<uint8> field(width, 0);
  if (text) std::memcpy(field.data(), text, strnlen(text, width));
  w.Bytes(field.data(), width);
}

std::string ShortNameOf(const MM_DESIGN* design, int a) {
  const MM_AXIS* axis = design->axes[a];
  char shortName[6] = {};
  if (axis && axis->shortName[0])
    std::memcpy(shortName, axis->shortName, strnlen(axis->shortName, 5));
  else
    MM_AXIS::DeriveShortName(axis ? axis->name : nullptr, shortName);
  return shortName;
}

struct ENCODEDPAIR {
  uint8 left, right;
  int16 values[MM_DESIGN::kMaxMasters];
};
struct UNENCODEDPAIR {
  uint16 left, right;
  int16 values[MM_DESIGN::kMaxMasters];
};

// The value row of pair p of a glyph, one value per master (0 where the
// glyph has fewer).
void PairValues(const GLYPH* g, int32 p, int masters, int16* out) {
  for (int m = 0; m < masters; ++m) out[m] = 0;
  if (!g->kernValues) return;
  const int32 width = g->kernValues->width;
  for (int m = 0; m < masters && m < width; ++m)
    out[m] = g->kernValues->items[size_t(p) * width + m];
}

int32 PairCount(const GLYPH* g) {
  return g->kernValues ? std::min(g->kernGlyphs.count, g->kernValues->count) : 0;
}

std::string FormatFixed(double v, int decimals) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

}  // namespace

int32 ToFixed16(double value) {
  const double v = std::ceil(value * 65536.0 - 0.5);
  return static_cast<int32>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

// ---------------------------------------------------------------------------
// Writing an MMM file

int FONT::WriteMMMFile(const char* path) {
  if (!encoding) return kMmmNoEncoding;
  if (!path) return kMmmNotWritten;
  const int nm = std::clamp<int>(Masters(), 1, MM_DESIGN::kMaxMasters);
  const int na = axis ? std::clamp<int>(axis->axisCount, 0, MM_DESIGN::kMaxAxes) : 0;
  const int32 count = GlyphCount();

  // Working encoding.
  ENCODING loaded;
  const ENCODING* working = encoding;
  auto load = [&](int32 number) {
    if (!ENCODINGLIST::LoadByNumber(&loaded, number, false))
      ENCODINGLIST::LoadByNumber(&loaded, 1, true);
    working = &loaded;
  };
  if (encodingNumber == 1 || encodingNumber == 2)
    load(kMmmEncodingNumber);
  else if (encodingNumber != 0)
    load(encodingNumber);

  // Encoded and unencoded glyphs.
  std::vector<int32> byCode(256, -1), codeOf(size_t(count), -1), unencodedOf(size_t(count), -1);
  std::vector<int32> unencoded;
  std::string names;
  for (int32 g = 0; g < count; ++g) {
    const GLYPH* glyph = GetGlyph(g);
    if (!glyph || !glyph->name || std::strcmp(glyph->name, ".notdef") == 0) continue;
    int32 code = -1;
    if (working->FindName(glyph->name, &code) && code > 0 && code < 256) {
      if (byCode[size_t(code)] >= 0) codeOf[size_t(byCode[size_t(code)])] = -1;
      byCode[size_t(code)] = g;
      codeOf[size_t(g)] = code;
      continue;
    }
    // The names table and its count are limited; glyphs beyond stay out.
    const size_t length = std::strlen(glyph->name) + 1;
    if (names.size() + length > kMmmMaxNamesSize || unencoded.size() >= 0xFFFF) continue;
    unencodedOf[size_t(g)] = int32(unencoded.size());
    unencoded.push_back(g);
    names.append(glyph->name, length);
  }
  int32 first, last;
  metricsfile::CodeRange(byCode, &first, &last);
  const int32 codes = std::max(0, last - first + 1);
  const int32 nu = int32(unencoded.size());

  int32 defaultGlyph = -1;
  if (default_character) FindGlyph(default_character, &defaultGlyph, true);
  for (const char* name : {"space", "bullet", "middot", "periodcentered"}) {
    if (defaultGlyph >= 0) break;
    FindGlyph(name, &defaultGlyph, true);
  }
  const int32 defaultField =
      defaultGlyph >= 0 && defaultGlyph < count && codeOf[size_t(defaultGlyph)] >= 0
          ? codeOf[size_t(defaultGlyph)] - first
          : 0;

  // Boxes in 1000 units per em, average and maximum widths.
  CalcBoundingBox(-1, true, true);
  CalcAverageWidth(-1);

  // Kerning pairs.
  std::vector<ENCODEDPAIR> encodedPairs;
  std::vector<UNENCODEDPAIR> unencodedPairs;
  for (int32 c = first; c <= last; ++c) {
    const int32 g = byCode[size_t(c)];
    if (g < 0) continue;
    const GLYPH* glyph = GetGlyph(g);
    for (int32 p = 0; p < PairCount(glyph) && encodedPairs.size() < 0xFFFF; ++p) {
      const int32 right = glyph->kernGlyphs.items[p];
      if (right < 0 || right >= count || codeOf[size_t(right)] < 0) continue;
      ENCODEDPAIR pair{uint8(c), uint8(codeOf[size_t(right)]), {}};
      PairValues(glyph, p, nm, pair.values);
      encodedPairs.push_back(pair);
    }
  }
  for (int32 u = 0; u < nu; ++u) {
    const GLYPH* glyph = GetGlyph(unencoded[size_t(u)]);
    for (int32 p = 0; p < PairCount(glyph) && unencodedPairs.size() < 0xFFFF; ++p) {
      const int32 right = glyph->kernGlyphs.items[p];
      if (right < 0 || right >= count || unencodedOf[size_t(right)] < 0) continue;
      UNENCODEDPAIR pair{uint16(u), uint16(unencodedOf[size_t(right)]), {}};
      PairValues(glyph, p, nm, pair.values);
      unencodedPairs.push_back(pair);
    }
  }
  const int32 ne = int32(encodedPairs.size()), nup = int32(unencodedPairs.size());

  // Design vectors: the current weights, then the primary instances.
  std::vector<std::array<double, 4>> vectors;
  {
    std::array<double, 4> d = {0, 0, 0, 0};
    if (axis) axis->GetDesignVector(&info.weight_vector, d.data());
    for (double& v : d) v = RoundInt(v);
    vectors.push_back(d);
    for (int32 i = 0; i < instances.count && vectors.size() < 0xFFFF; ++i) {
      std::array<double, 4> p;
      for (int a = 0; a < 4; ++a)
        p[size_t(a)] = a < na ? double(RoundInt(instances.items[i].position[a])) : 0.0;
      bool known = false;
      for (const auto& v : vectors)
        known = known || std::equal(v.begin(), v.begin() + na, p.begin());
      if (!known) vectors.push_back(p);
    }
  }

  // Section offsets.
  uint32 pos = kMmmHeaderSize;
  const uint32 namesOffset = nu > 0 ? pos : 0;
  pos += uint32(names.size());
  pos = (pos + 1) & ~1u;
  const uint32 encodedOffset = ne > 0 ? pos : 0;
  pos += 2 * uint32(ne);
  pos = (pos + 3) & ~3u;
  const uint32 unencodedOffset = nup > 0 ? pos : 0;
  pos += 4 * uint32(nup);
  pos = (pos + 3) & ~3u;
  const uint32 axisTable = pos;
  std::vector<uint32> axisSizes;
  for (int a = 0; a < na; ++a)
    axisSizes.push_back(kMmmAxisRecordSize +
                        kMmmMapPointSize * uint32(std::clamp(axis->mapCount[a], 0, 10)));
  pos += 4 * uint32(na);
  for (uint32 s : axisSizes) pos += s;
  const uint32 masterTable = pos;
  const uint32 widthsAt = kMmmMasterRecordSize + 6 * uint32(na);
  const uint32 valuesAt = widthsAt + 2 * uint32(codes) + 2 * uint32(nu);
  const uint32 blockSize = valuesAt + 2 * uint32(ne) + 2 * uint32(nup);
  pos += 4 * uint32(nm) + uint32(nm) * blockSize;
  const uint32 instanceTable = pos;

  BinWriter w;
  // Header.
  w.U16LE(0x0107);
  w.U16LE(uint16((info.is_fixed_pitch ? 11 : 3) |
                 (info.panose[1] == 4 || info.panose[1] == 5 ? 4 : 0)));
  PutField(w, metricsfile::CutCopyright(info.copyright, 72).c_str(), 72);
  {
    char version[32];
    std::snprintf(version, sizeof version, "%03u.%03u", unsigned(info.version_major),
                  unsigned(info.version_minor));
    PutField(w, version, 8);
  }
  PutField(
      w,
      metricsfile::FirstSet({info.font_name, info.family_name, info.pref_family_name}, 80).c_str(),
      80);
  w.U8(uint8(((info.font_style & 0x01) ? 0x01 : 0) |
             (info.panose[1] >= 2 && info.panose[1] <= 10 ? 0x04 : 0)));
  {
    uint8 kinds = 0;
    if (axis) {
      if (axis->FindAxis("italic") >= 0) kinds |= 0x01;
      if (axis->FindAxis("weight") >= 0) kinds |= 0x02;
      if (axis->FindAxis("serif") >= 0) kinds |= 0x04;
    }
    w.U8(kinds);
  }
  w.U8(info.ms_id >= 0 && info.ms_id <= 5 ? uint8(info.ms_id * 16) : 0);
  w.U8(0);
  w.U16LE(info.ms_charset);
  w.U16LE(uint16(first));
  w.U16LE(uint16(last));
  w.U16LE(Low16(defaultField));
  w.U16LE(0);
  w.U16LE(uint16(ne));
  w.U16LE(0);
  w.U16LE(uint16(nu));
  w.U16LE(uint16(names.size()));
  w.U16LE(uint16(nup));
  w.U16LE(info.upm);
  w.U16LE(info.upm);
  w.U32LE(644);
  w.U16LE(uint16(na));
  w.U16LE(uint16(nm));
  w.U16LE(uint16(vectors.size()));
  {
    const char* slash = std::strrchr(path, '/');
    std::string base = slash ? slash + 1 : path;
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    if (base.size() > 5) base.resize(5);
    PutField(w, base.c_str(), 6);
  }
  {
    const std::string source = metricsfile::FirstSet(
        {info.menu_name, info.family_name, info.pref_family_name, info.font_name}, 254);
    char menu[31];
    ShortenFontName(menu, source.c_str(), nm >= 2 ? 7 : 30);
    PutField(w, menu, 32);
  }
  w.Zeros(80);
  w.U32LE(namesOffset);
  w.U32LE(encodedOffset);
  w.U32LE(unencodedOffset);
  w.U32LE(0);
  w.U32LE(0);
  w.U32LE(axisTable);
  w.U32LE(masterTable);
  w.U32LE(instanceTable);
  w.Zeros(24);

  // Names and pairs.
  w.Bytes(names.data(), names.size());
  auto padTo = [&](uint32 multiple) {
    while (w.Pos() % multiple) w.U8(0);
  };
  padTo(2);
  for (const ENCODEDPAIR& p : encodedPairs) w.U8(p.left), w.U8(p.right);
  padTo(4);
  for (const UNENCODEDPAIR& p : unencodedPairs) w.U16LE(p.left), w.U16LE(p.right);
  padTo(4);

  // Axes.
  {
    uint32 offset = 4 * uint32(na);
    for (int a = 0; a < na; ++a) {
      w.U32LE(offset);
      offset += axisSizes[size_t(a)];
    }
    for (int a = 0; a < na; ++a) {
      const MM_AXIS* ax = axis->axes[a];
      const int points = std::clamp(axis->mapCount[a], 0, 10);
      w.U16LE(uint16(axisSizes[size_t(a)]));
      PutField(w, ax ? std::string(ax->type, strnlen(ax->type, 31)).c_str() : "", 32);
      PutField(w, ax ? std::string(ax->name, strnlen(ax->name, 31)).c_str() : "", 32);
      std::string abbreviation = " " + ShortNameOf(axis, a).substr(0, 4);
      if (abbreviation.size() < 5) abbreviation += ' ';
      for (char& c : abbreviation) c = char(std::tolower(uint8(c)));
      PutField(w, abbreviation.c_str(), 6);
      w.U16LE(Low16(points > 0 ? int64(axis->designMap[a][0][0]) : 0));
      w.U16LE(Low16(points > 0 ? int64(axis->designMap[a][points - 1][0]) : 0));
      w.U16LE(uint16(points));
      w.Zeros(22);
      w.U32LE(kMmmAxisRecordSize);
      w.U32LE(0);
      for (int k = 0; k < points; ++k) {
        w.U16LE(Low16(int64(axis->designMap[a][k][0])));
        w.U16LE(0);
        w.U32LE(uint32(ToFixed16(axis->designMap[a][k][1])));
      }
    }
  }

  // Masters.
  for (int m = 0; m < nm; ++m) w.U32LE(4 * uint32(nm) + uint32(m) * blockSize);
  for (int m = 0; m < nm; ++m) {
    const MASTER_INFO& mi = masterSet.masters[m];
    // A font without outlines has an empty box: it is written as zeros.
    const bool empty = mi.bbox[0] > mi.bbox[2] && mi.bbox[1] > mi.bbox[3];
    const int16 x0 = empty ? 0 : std::min(mi.bbox[0], mi.bbox[2]),
                x1 = empty ? 0 : std::max(mi.bbox[0], mi.bbox[2]);
    const int16 y0 = empty ? 0 : std::min(mi.bbox[1], mi.bbox[3]),
                y1 = empty ? 0 : std::max(mi.bbox[1], mi.bbox[3]);
    w.I16LE(x0);
    w.I16LE(y0);
    w.I16LE(x1);
    w.I16LE(y1);
    for (double v : mi.matrix) w.U32LE(uint32(ToFixed16(v)));
    w.U16LE(Low16(mi.ascender));
    // The box is in 1000 units per em, so the leading is too.
    w.U16LE(Low16(std::max(0, int32(y1) - 1000 + std::max(0, -int32(y0)))));
    w.U16LE(mi.force_bold ? 800 : 400);
    w.U16LE(Low16(mi.averageWidth));
    w.U16LE(Low16(mi.maximumWidth));
    w.U16LE(Low16(mi.cap_height));
    w.U16LE(Low16(mi.x_height));
    w.U16LE(Low16(mi.ascender));
    w.U16LE(Low16(-int64(mi.descender)));
    w.U16LE(0);
    w.U32LE(Low16(mi.stdVW));
    w.U32LE(Low16(mi.stdHW));
    w.U16LE(Low16(-500));
    w.U16LE(250);
    w.U16LE(500);
    w.U16LE(500);
    w.U16LE(Low16(-int32(info.underline_position)));
    w.U16LE(Low16(info.underline_thickness));
    w.U16LE(50);
    w.U16LE(100);
    w.U16LE(25);
    w.U16LE(25);
    w.U16LE(Low16(RoundInt((mi.x_height - info.underline_thickness) / 2.0)));
    w.U16LE(Low16(info.underline_thickness));
    w.Zeros(40);
    w.U32LE(kMmmMasterRecordSize);
    w.U32LE(kMmmMasterRecordSize + 4 * uint32(na));
    w.U32LE(widthsAt);
    w.U32LE(nu > 0 ? widthsAt + 2 * uint32(codes) : 0);
    w.U32LE(ne > 0 ? valuesAt : 0);
    w.U32LE(nup > 0 ? valuesAt + 2 * uint32(ne) : 0);
    w.U32LE(0);

    for (int a = 0; a < na; ++a) w.U32LE(uint32(ToFixed16(axis->masters[m].position[a])));
    {
      WEIGHTVECTOR wv;
      wv.Init(nm);
      wv.SelectMaster(m);
      double d[4] = {0, 0, 0, 0};
      if (axis) axis->GetDesignVector(&wv, d);
      for (int a = 0; a < na; ++a) w.U16LE(Low16(RoundInt(d[a])));
    }
    auto advance = [&](int32 g) -> int32 {
      const GLYPH* glyph = GetGlyph(g);
      return glyph && m < glyph->masters ? glyph->metrics[m].x : 0;
    };
    for (int32 c = first; c <= last; ++c) {
      const int32 g = byCode[size_t(c)];
      w.U16LE(Low16(g >= 0 ? advance(g) : mi.averageWidth));
    }
    for (int32 g : unencoded) w.U16LE(Low16(advance(g)));
    for (const ENCODEDPAIR& p : encodedPairs) w.I16LE(p.values[m]);
    for (const UNENCODEDPAIR& p : unencodedPairs) w.I16LE(p.values[m]);
  }

  // Instances.
  for (const auto& d : vectors) {
    char name[256] = {};
    if (axis) {
      WEIGHTVECTOR wv;
      axis->GetWeightVector(d.data(), &wv);
      axis->MakeInstanceName(name, sizeof name, nullptr, &wv, " ");
    }
    for (char* c = name; *c; ++c) *c = char(std::toupper(uint8(*c)));
    PutField(w, name, kMmmInstanceSize);
  }

  return ATOMICFILE::WriteFile(path, w.Buffer().data(), w.Buffer().size()) ? kMmmOk
                                                                           : kMmmNotWritten;
}

// ---------------------------------------------------------------------------
// Reading an MMM file

int FONT::ReadMMMFile(const char* path, int flags) {
  std::vector<uint8> data;
  if (!path || !metricsfile::ReadWhole(path, kMaxMmmSize, &data)) return kMmmBadFile;
  const uint64 size = data.size();
  if (size < kMmmHeaderSize) return kMmmBadFile;
  const uint8* d = data.data();

  const uint8 family = d[166];
  const uint16 charset = GetU16LE(d + 168);
  const uint32 first = GetU16LE(d + 170), last = GetU16LE(d + 172);
  const uint32 ne = GetU16LE(d + 178);
  const uint32 nu = GetU16LE(d + 182);
  const uint32 namesSize = GetU16LE(d + 184);
  const uint32 nup = GetU16LE(d + 186);
  const uint32 nm = GetU16LE(d + 198);
  const uint32 nv = GetU16LE(d + 200);
  const std::string menu(reinterpret_cast<const char*>(d + 208),
                         strnlen(reinterpret_cast<const char*>(d + 208), 32));
  const uint32 namesOffset = GetU32LE(d + 320);
  const uint32 encodedOffset = GetU32LE(d + 324);
  const uint32 unencodedOffset = GetU32LE(d + 328);
  const uint32 masterTable = GetU32LE(d + 344);
  const uint32 instanceTable = GetU32LE(d + 348);

  // Everything is checked before the font changes.
  if (nm < 1 || nm > uint32(MM_DESIGN::kMaxMasters) || int32(nm) != Masters()) return kMmmBadFile;
  if (first > 255 || last > 255) return kMmmBadFile;
  const uint32 codes = last >= first ? last - first + 1 : 0;
  std::vector<std::string> names;
  if (nu > 0) {
    if (namesOffset == 0 || !Fits(namesOffset, namesSize, size)) return kMmmBadFile;
    const char* p = reinterpret_cast<const char*>(d + namesOffset);
    const char* end = p + namesSize;
    for (uint32 i = 0; i < nu; ++i) {
      const char* zero = static_cast<const char*>(std::memchr(p, 0, size_t(end - p)));
      if (!zero) return kMmmBadFile;
      names.emplace_back(p, zero);
      p = zero + 1;
    }
  }
  if (ne > 0 && (encodedOffset == 0 || !Fits(encodedOffset, 2ull * ne, size))) return kMmmBadFile;
  if (nup > 0 && (unencodedOffset == 0 || !Fits(unencodedOffset, 4ull * nup, size)))
    return kMmmBadFile;
  if (nv > 0 && (instanceTable == 0 || !Fits(instanceTable, uint64(kMmmInstanceSize) * nv, size)))
    return kMmmBadFile;
  if (masterTable == 0 || !Fits(masterTable, 4ull * nm, size)) return kMmmBadFile;
  struct BLOCK {
    uint64 record, widths, unencodedWidths, encodedValues, unencodedValues;
  };
  std::vector<BLOCK> blocks(nm);
  for (uint32 m = 0; m < nm; ++m) {
    BLOCK& b = blocks[m];
    b.record = uint64(masterTable) + GetU32LE(d + masterTable + 4 * m);
    if (!Fits(b.record, kMmmMasterRecordSize, size)) return kMmmBadFile;
    const uint8* rec = d + b.record;
    b.widths = b.record + GetU32LE(rec + 132);
    b.unencodedWidths = b.record + GetU32LE(rec + 136);
    b.encodedValues = b.record + GetU32LE(rec + 140);
    b.unencodedValues = b.record + GetU32LE(rec + 144);
    if (codes > 0 && !Fits(b.widths, 2ull * codes, size)) return kMmmBadFile;
    if (nu > 0 && (GetU32LE(rec + 136) == 0 || !Fits(b.unencodedWidths, 2ull * nu, size)))
      return kMmmBadFile;
    if (ne > 0 && (GetU32LE(rec + 140) == 0 || !Fits(b.encodedValues, 2ull * ne, size)))
      return kMmmBadFile;
    if (nup > 0 && (GetU32LE(rec + 144) == 0 || !Fits(b.unencodedValues, 2ull * nup, size)))
      return kMmmBadFile;
  }

  // Names and Windows values.
  if (flags & kMmmReadNames) {
    SetString(&info.menu_name, menu.c_str());
    info.ms_charset = charset;
    const int id = family >> 4;
    info.ms_id = id >= 1 && id <= 5 ? id : 0;
  }

  // Glyphs by code and by unencoded index.
  ENCODING codesEncoding;
  if (!ENCODINGLIST::LoadByNumber(&codesEncoding, kMmmEncodingNumber, false))
    ENCODINGLIST::LoadByNumber(&codesEncoding, 1, true);
  std::vector<int32> byCode(256, -1), unencodedGlyph(nu, -1);
  for (uint32 c = first; c <= last && codes > 0; ++c) {
    int32 g = -1;
    if (const char* name = codesEncoding.GetName(int32(c)))
      if (FindGlyph(name, &g, true)) byCode[c] = g;
  }
  for (uint32 i = 0; i < nu; ++i) {
    int32 g = -1;
    if (FindGlyph(names[i].c_str(), &g, true)) unencodedGlyph[i] = g;
  }

  for (uint32 m = 0; m < nm; ++m) {
    const BLOCK& b = blocks[m];
    const uint8* rec = d + b.record;
    if (flags & kMmmReadNames) {
      MASTER_INFO& mi = masterSet.masters[m];
      mi.ascender = GetI16LE(rec + 32);
      mi.descender = -int32(GetI16LE(rec + 48));
      mi.x_height = GetI16LE(rec + 44);
      mi.cap_height = GetI16LE(rec + 42);
    }
    if (flags & kMmmReadWidths) {
      for (uint32 c = first; c <= last && codes > 0; ++c) {
        GLYPH* glyph = byCode[c] >= 0 ? GetGlyph(byCode[c]) : nullptr;
        if (glyph && int(m) < glyph->masters)
          glyph->metrics[m].x = GetI16LE(d + b.widths + 2 * (c - first));
      }
      for (uint32 i = 0; i < nu; ++i) {
        GLYPH* glyph = unencodedGlyph[i] >= 0 ? GetGlyph(unencodedGlyph[i]) : nullptr;
        if (glyph && int(m) < glyph->masters)
          glyph->metrics[m].x = GetI16LE(d + b.unencodedWidths + 2 * i);
      }
    }
  }

  if (flags & kMmmReadKerning) {
    ClearAllKerning();
    // The pairs as GLYPH::SetKerning would take them one master at a time
    // (a pair exists once a master gives it a value other than 0, in the
    // order that happens; each master keeps its last value), worked out by
    // key so that many pairs of one glyph cost no search each.
    struct Pair {
      int64 order = -1;
      int32 right = 0;
      int16 values[MM_DESIGN::kMaxMasters] = {};
    };
    std::unordered_map<uint64, Pair> pairs;
    int64 clock = 0;
    auto take = [&](int32 left, int32 right, const uint8* values, uint32 stride) {
      Pair& p = pairs[uint64(uint32(left)) << 32 | uint32(right)];
      p.right = right;
      for (uint32 m = 0; m < nm; ++m) {
        const int16 v = GetI16LE(values + stride * m);
        if (p.order < 0 && v != 0) p.order = clock++;
        if (p.order >= 0) p.values[m] = v;
      }
    };
    // The values of pair i of each master lie in that master's block.
    std::vector<uint8> row(2 * size_t(nm));
    auto values = [&](uint32 i, bool encoded) {
      for (uint32 m = 0; m < nm; ++m) {
        const uint8* v =
            d + (encoded ? blocks[m].encodedValues : blocks[m].unencodedValues) + 2 * i;
        row[2 * m] = v[0];
        row[2 * m + 1] = v[1];
      }
      return row.data();
    };
    for (uint32 i = 0; i < ne; ++i) {
      const uint32 l = d[encodedOffset + 2 * i], r = d[encodedOffset + 2 * i + 1];
      if (l < first || l > last || r < first || r > last) continue;
      const int32 left = byCode[l], right = byCode[r];
      if (left < 0 || !GetGlyph(left) || right < 0) continue;
      take(left, right, values(i, true), 2);
    }
    for (uint32 i = 0; i < nup; ++i) {
      const uint32 l = GetU16LE(d + unencodedOffset + 4 * i),
                   r = GetU16LE(d + unencodedOffset + 4 * i + 2);
      if (l >= nu || r >= nu) break;
      const int32 left = unencodedGlyph[l], right = unencodedGlyph[r];
      if (left < 0 || !GetGlyph(left) || right < 0) continue;
      take(left, right, values(i, false), 2);
    }
    std::vector<std::pair<int64, uint64>> kept;
    for (const auto& [key, p] : pairs)
      if (p.order >= 0) kept.emplace_back(p.order, key);
    std::sort(kept.begin(), kept.end());
    for (const auto& [order, key] : kept) {
      const Pair& p = pairs[key];
      GLYPH* glyph = GetGlyph(int32(key >> 32));
      if (!glyph->kernValues) glyph->kernValues = new EXARRAY<int16>(glyph->masters);
      if (glyph->kernGlyphs.count == glyph->kernGlyphs.capacity)
        glyph->kernGlyphs.Reserve(std::max<int32>(16, glyph->kernGlyphs.count));
      if (glyph->kernValues->count == glyph->kernValues->capacity)
        glyph->kernValues->Reserve(std::max<int32>(16, glyph->kernValues->count));
      int16 rowValues[kMaxMasters] = {};
      for (uint32 m = 0; m < nm && int(m) < glyph->masters; ++m) rowValues[m] = p.values[m];
      int32 right = p.right;
      glyph->kernGlyphs.Append(&right, 1);
      glyph->kernValues->Append(rowValues, 1);
    }
  }

  // The primary instances of the instance table.
  instances.Clear();
  for (uint32 v = 0; v < nv; ++v) {
    const char* entry = reinterpret_cast<const char*>(d + instanceTable + kMmmInstanceSize * v);
    const std::string text(entry, strnlen(entry, kMmmInstanceSize));
    FONTINSTANCE instance;
    size_t at = 0;
    for (int word = 0; word < 8; ++word) {
      while (at < text.size() && text[at] == ' ') ++at;
      if (at >= text.size()) break;
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      if (word % 2 == 0) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + end, value);
        instance.position[word / 2] = value;
      }
      at = end;
    }
    instances.Append(&instance, 1);
  }

  modified = 1;
  return kMmmOk;
}

// ---------------------------------------------------------------------------
// Writing a multiple-master AFM file

int FONT::WriteAMFM(const char* path, uint32 flags) {
  if (!path) return 0;
  const int nm = std::clamp<int>(Masters(), 1, MM_DESIGN::kMaxMasters);
  const int na = axis ? std::clamp<int>(axis->axisCount, 0, MM_DESIGN::kMaxAxes) : 0;
  std::string out;
  auto line = [&](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  auto oneLine = [](const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
      if (uint8(c) < 32) c = ' ';
    return s;
  };
  auto num = [](int64 v) { return std::to_string(v); };

  line("StartMasterFontMetrics 4.1");
  if (info.notice) line("Comment Copyright " + oneLine(info.notice));
  if (info.unique_id > 0) line("Comment UniqueID " + num(info.unique_id));
  {
    std::string p = "Comment Panose";
    for (uint8 b : info.panose) p += " " + num(b);
    line(p);
  }
  if (info.full_name) line("FullName " + oneLine(info.full_name));
  if (info.font_name) line("FontName " + oneLine(info.font_name));
  const char* family = info.family_name ? info.family_name : info.pref_family_name;
  if (family) line("FamilyName " + oneLine(family));
  {
    const bool weightAxis = axis && axis->FindAxis("weight") >= 0;
    line("Weight " + (weightAxis    ? std::string("All")
                      : info.weight ? oneLine(info.weight)
                                    : std::string("Roman")));
  }
  if (info.copyright) line("Notice " + oneLine(info.copyright));
  if (info.version) line("Version " + oneLine(info.version));
  line(std::string("IsFixedPitch ") + (info.is_fixed_pitch ? "true" : "false"));
  line("ItalicAngle " + FormatFixed(info.italic_angle, 2));
  {
    FONTMETRICS record(this, &info.weight_vector, false);
    line("FontBBox " + num(record.master.bbox[0]) + " " + num(record.master.bbox[1]) + " " +
         num(record.master.bbox[2]) + " " + num(record.master.bbox[3]));
    line("Ascender " + num(record.master.ascender));
    line("Descender " + num(record.master.descender));
    line("XHeight " + num(record.master.x_height));
    line("CapHeight " + num(record.master.cap_height));
  }
  line("UnderlinePosition " + num(info.underline_position));
  line("UnderlineThickness " + num(info.underline_thickness));
  {
    bool standard = metricsfile::StandardEncoded(flags, encodingNumber);
    if (info.ms_charset == 2 || info.ms_charset == 200) standard = false;
    line(std::string("EncodingScheme ") + (standard ? "AdobeStandardEncoding" : "FontSpecific"));
  }
  line("Masters " + num(nm));
  line("Axes " + num(na));
  {
    std::string s = "WeightVector [";
    for (int m = 0; m < nm; ++m) s += FormatFixed(info.weight_vector.x[m], 4) + " ";
    line(s + "]");
  }
  {
    std::string s = "BlendDesignPositions [";
    for (int m = 0; m < nm; ++m) {
      s += "[";
      for (int a = 0; a < na; ++a) s += FormatFixed(axis->masters[m].position[a], 4) + " ";
      s += "]";
    }
    line(s + "]");
  }
  {
    std::string s = "BlendDesignMap [";
    for (int a = 0; a < na; ++a) {
      s += "[";
      for (int k = 0; k < std::clamp(axis->mapCount[a], 0, 10); ++k)
        s += "[" + FormatFixed(axis->designMap[a][k][0], 2) + " " +
             FormatFixed(axis->designMap[a][k][1], 2) + " ]";
      s += "]";
    }
    line(s + "]");
  }
  {
    std::string s = "BlendAxisTypes [";
    for (int a = 0; a < na; ++a)
      s += "/" + std::string(axis->axes[a] ? axis->axes[a]->name : "") + " ";
    line(s + "]");
  }
  for (int a = 0; a < na; ++a) {
    const MM_AXIS* ax = axis->axes[a];
    line("StartAxis");
    line("AxisLabel " + std::string(ax ? ax->name : ""));
    line("AxisType " + std::string(ax ? ax->type : ""));
    line("EndAxis");
  }
  line("StartPrimaryFonts " + num(instances.count));
  for (int32 i = 0; i < instances.count; ++i) {
    std::string s = "PC ";
    for (int a = 0; a < na; ++a) s += FormatFixed(instances.items[i].position[a], 1) + " ";
    line(s + "; ");
  }
  line("EndPrimaryFonts");
  for (int m = 0; m < nm; ++m) {
    line("StartMaster");
    // The weights at the master's own position: all on that master. (The
    // stored position is normalized, so it is no design vector to map.)
    WEIGHTVECTOR wv;
    wv.Init(nm);
    wv.SelectMaster(m);
    {
      std::string s = "WeightVector [";
      for (int k = 0; k < nm; ++k) s += FormatFixed(wv.x[k], 4) + " ";
      line(s + "]");
    }
    char name[512];
    if (info.font_name && axis) {
      axis->MakeInstanceName(name, sizeof name, info.font_name, &wv, "_");
      line("FontName " + oneLine(name));
    }
    if (info.full_name && axis) {
      axis->MakeInstanceName(name, sizeof name, info.full_name, &wv, " ");
      line("FullName " + oneLine(name));
    }
    if (family) line("FamilyName " + oneLine(family));
    line("EndMaster");
  }
  line("EndMasterFontMetrics");
  // A file that could not be written is reported, unlike a bare success.
  int result = ATOMICFILE::WriteFile(path, out.data(), out.size()) ? 0 : 4;

  // One AFM file per master beside it.
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash ? std::string(path, size_t(slash - path) + 1) : std::string();
  std::string base = slash ? slash + 1 : path;
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  base.resize(base.size() >= 2 ? base.size() - 2 : base.size());
  for (int m = 0; m < nm; ++m) {
    WEIGHTVECTOR wv;
    wv.Init(nm);
    wv.SelectMaster(m);
    FONTMETRICS record(this, &wv, true);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", m);
    if (record.WriteAFM((folder + base + number + ".afm").c_str(), flags) != 0) result = 4;
  }
  return result;
}

const char* MmmErrorText(int code) {
  switch (code) {
#define MMM_ERROR_TEXT(name, code, text) \
  case name:                             \
    return text;
    MMM_ERRORS(MMM_ERROR_TEXT)
#undef MMM_ERROR_TEXT
  }
  return "unknown error";
}
