// ReadFONDMetrics: a Mac family's metrics (and a multiple-master family's
// 'BLND') moved into the font being read.
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/becursor.h"
#include "converter/formats/bytestream.h"
#include "converter/formats/fondrecord.h"
#include "converter/formats/macfontfile.h"
#include "converter/formats/metricstable.h"
#include "converter/formats/t1program.h"
#include "formats/postscript/afm.h"
#include "formats/postscript/t1metricsset.h"
#include "model/base.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/strings.h"

namespace {

constexpr uint32 kFOND = MacType("FOND");
constexpr uint32 kBLND = MacType("BLND");

// The resource's data, loaded from its file when needed.
const std::vector<uint8>* Loaded(MAC_RESOURCE* res) {
  // A size that differs from the recorded length means the data is not in memory yet or not whole.
  // The pointer returned refers to the resource's own buffer, not to a copy.
  if (res->data.size() != res->length || (res->length != 0 && res->data.empty())) res->LoadData();
  return &res->data;
}

// The style map's glyph names come first, and only when its class has bit 0x0200 set. A code it
// does not list falls through to the metrics' encoding if useEncoding allows that. An empty result
// means the code has no name, which FindByName turns into -1.
std::string NameOfCode(const FOND_RECORD& fond, const FONTMETRICS* metrics, bool useEncoding,
                       int code) {
  if (fond.styleMap && (uint16(fond.styleMap->fontClass) & 0x0200) &&
      !fond.styleMap->glyphEncoding.empty()) {
    for (const FOND_GLYPH_CODE& g : fond.styleMap->glyphEncoding)
      if (g.code == code) return g.name;
  }
  if (useEncoding && code >= 0 && code <= 255) {
    const char* name = metrics->encoding.GetName(code);
    if (name) return name;
  }
  return {};
}

int32 FindByName(const FONTMETRICS* metrics, const std::string& name) {
  int32 index = -1;
  if (name.empty() || !FindGlyphMetrics(metrics, name.c_str(), &index)) return -1;
  return index;
}

// Widths have to be read before kerning: each code appends a glyph and names it, and the pairs are
// then resolved by looking up those names. With useEncoding false the names can come from the
// style map alone.
void ReadWidthsAndKerning(const FOND_RECORD& fond, FONTMETRICS* metrics, bool useEncoding,
                          int16 style) {
  const FOND_WIDTHS* widths = fond.FindWidths(style);
  if (widths && fond.header.lastChar >= fond.header.firstChar) {
    int first = fond.header.firstChar;
    // Both limits are needed: the code range leaves out the entries a table holds past lastChar,
    // and the size test stops at the end of a short table. With firstChar 32, entry 33 is code 65.
    for (int i = 0; i <= fond.header.lastChar - first && size_t(i) < widths->widths.size(); ++i) {
      GLYPHMETRICS* g = metrics->AddGlyph();
      g->width = From412(widths->widths[size_t(i)]);
      std::string name = NameOfCode(fond, metrics, useEncoding, first + i);
      if (!name.empty()) SetString(&g->name, name.c_str());
    }
  }
  const FOND_KERNING* kerning = fond.FindKerning(style);
  if (!kerning) return;
  for (const FOND_KERN_PAIR& p : kerning->pairs) {
    // Pairs are stored between glyph indices, so a pair with a code that leads to no name or no
    // glyph is dropped.
    int32 left = FindByName(metrics, NameOfCode(fond, metrics, useEncoding, p.first));
    if (left < 0) continue;
    int32 right = FindByName(metrics, NameOfCode(fond, metrics, useEncoding, p.second));
    if (right < 0) continue;
    metrics->glyphs[left]->SetKernPair(right, From412(p.value));
  }
}


struct BLND_AXIS {
  uint16 flags = 0;
  int16 minimum = 0, maximum = 0;
  std::string type, name, label;
  // Design coordinate first, normalised position second; not empty once ParseBLND has succeeded.
  std::vector<std::pair<double, double>> map;
};

// The parsed resource, held apart from the font so that ReadMultipleMaster changes nothing until
// all of it has been accepted.
struct BLND {
  int axes = 0, masters = 0;
  std::vector<BLND_AXIS> axis;
  std::vector<std::string> masterNames;
  std::vector<DESIGNRECORD> styles;
  std::vector<FONTINSTANCE> instances;
};

// The 'BLND' as far as the font model can hold it; false when something
// needed does not fit, or the design space is beyond the model's room
// (more than 4 axes or 10 map points per axis).
bool ParseBLND(const std::vector<uint8>& data, BLND* out) {
  BE_READER r(data.data(), data.size());
  int version = r.U16();
  r.U16();
  out->axes = r.U16();
  out->masters = r.U16();
  r.U16();
  r.U16();
  int offsets = r.U16();
  if (!r.Ok() || (version != 2 && version != 3)) return false;
  // The offset table has one entry per axis, then one each for the master names, the styles and
  // the instances, and a last one that is not used here. With two axes the names are entry 2, the
  // styles 3 and the instances 4.
  if (out->axes < 1 || out->axes > MM_DESIGN::kMaxAxes || offsets < out->axes + 4) return false;
  std::vector<uint32> offset(size_t(out->axes + 4));
  for (uint32& o : offset) o = r.U32();
  if (!r.Ok()) return false;
  for (int a = 0; a < out->axes; ++a) {
    BE_READER x(data.data(), data.size(), offset[size_t(a)]);
    BLND_AXIS axis;
    axis.flags = x.U16();
    axis.minimum = x.S16();
    axis.maximum = x.S16();
    axis.type = x.PaddedCounted();
    axis.name = x.PaddedCounted();
    axis.label = x.PaddedCounted();
    if (axis.flags & 1) {
      int points = x.U16();
      // ReadMultipleMaster copies the points into the fixed designMap without checking again, so
      // the limit must hold here.
      if (points > MM_DESIGN::kMaxMapPairs) return false;
      for (int i = 0; i < points; ++i) {
        double design = x.S16();
        double whole = x.S16();
        double fraction = x.U16();
        // Signed whole part plus a fraction in 65536ths: 0 and 32768 give 0.5, -1 and 32768 give
        // -0.5.
        axis.map.emplace_back(design, whole + fraction / 65536.0);
      }
    }
    if (!x.Ok()) return false;
    // An axis without a map gets a straight line between its ends: a range of 200 to 800 becomes
    // (200, 0) and (800, 1).
    if (axis.map.empty()) {
      axis.map.emplace_back(axis.minimum, 0.0);
      axis.map.emplace_back(axis.maximum, 1.0);
    }
    out->axis.push_back(std::move(axis));
  }
  BE_READER m(data.data(), data.size(), offset[size_t(out->axes)]);
  for (int i = 0; i < out->masters; ++i) out->masterNames.push_back(m.PaddedCounted());
  if (!m.Ok()) return false;
  BE_READER s(data.data(), data.size(), offset[size_t(out->axes) + 1]);
  int styles = s.U16();
  for (int i = 0; i < styles && s.Ok(); ++i) {
    uint8 bits = s.U8();
    s.U8();
    int axisNumber = s.S16();
    int pairs = s.U16();
    uint32 values[4] = {};
    // The design record has room for two pairs of 32-bit values. Further pairs are skipped so that
    // the reader stands at the next style, and absent ones stay zero.
    for (int k = 0; k < 2 * (pairs > 2 ? 2 : pairs); ++k) values[k] = s.U32();
    if (pairs > 2) s.Skip(8 * size_t(pairs - 2));
    if (!s.Ok()) return false;
    DESIGNRECORD rec;
    // Axes are numbered from 1 in the resource and from 0 in the record: 3 is stored as 2, while 0
    // and below become 0.
    rec.bytes[0] = uint8(axisNumber <= 0 ? 0 : axisNumber - 1);
    rec.bytes[1] = bits;
    // The values go in high byte first, whatever the host's order: 0x00010000 as the first value
    // fills bytes 2 to 5 with 0, 1, 0, 0.
    for (int k = 0; k < 4; ++k)
      for (int b = 0; b < 4; ++b) rec.bytes[2 + 4 * k + b] = uint8(values[k] >> (24 - 8 * b));
    out->styles.push_back(rec);
  }
  if (!s.Ok()) return false;
  BE_READER n(data.data(), data.size(), offset[size_t(out->axes) + 2]);
  int instances = n.U16();
  for (int i = 0; i < instances; ++i) {
    FONTINSTANCE inst;
    for (int a = 0; a < out->axes; ++a) inst.position[a] = n.S16();
    n.Skip(8);
    if (!n.Ok()) return false;
    out->instances.push_back(inst);
  }
  return true;
}

// Cuts the text to the buffer and ends it with a zero byte, so size must be at least 1. With
// lettersAndDigits set, other characters are left out without using up room: "Wt-1" becomes "Wt1".
void CopyText(char* out, size_t size, const std::string& text, bool lettersAndDigits) {
  size_t n = 0;
  for (char c : text) {
    if (n + 1 >= size) break;
    bool keep = !lettersAndDigits || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                (c >= '0' && c <= '9');
    if (keep) out[n++] = c;
  }
  out[n] = 0;
}

// Answers -1 with the font unchanged when the 'BLND' is absent, unfit or counts other masters than
// the font. Once the design space is set the result is 0, even if the families of some masters are
// not found.
int ReadMultipleMaster(RESOURCE_MAP* suitcase, RESOURCE_MAP* printerFont, FONT* font,
                       int16 style) {
  MAC_RESOURCE* res = printerFont->GetResource(kBLND, 501);
  if (!res) return -1;
  BLND blnd;
  if (!ParseBLND(*Loaded(res), &blnd) || blnd.masters != font->Masters()) return -1;

  auto design = std::make_unique<MM_DESIGN>();
  design->axisCount = blnd.axes;
  for (int a = 0; a < blnd.axes; ++a) {
    const BLND_AXIS& src = blnd.axis[size_t(a)];
    auto axis = std::make_unique<MM_AXIS>(src.name.substr(0, sizeof(MM_AXIS::name) - 1).c_str());
    CopyText(axis->type, sizeof axis->type, src.type.substr(0, 63), false);
    CopyText(axis->shortName, sizeof axis->shortName, src.label, true);
    design->axes[a] = std::move(axis);
    design->mapCount[a] = int32(src.map.size());
    for (size_t i = 0; i < src.map.size(); ++i) {
      design->designMap[a][i][0] = src.map[i].first;
      design->designMap[a][i][1] = src.map[i].second;
    }
  }
  design->masterCount = 0;
  for (int i = 0; i < blnd.masters; ++i) {
    double position[4] = {};
    // Bit j of the master's number is its place on axis j, which puts the masters on the corners
    // of the design space: with three axes, master 5 (binary 101) sits at 1, 0, 1.
    for (int j = 0; j < blnd.axes; ++j) position[j] = (i >> j) & 1;
    design->AddMaster(position);
  }
  font->axis = std::move(design);
  for (const DESIGNRECORD& rec : blnd.styles) font->designRecords.Append(&rec, 1);
  font->instances.Clear();
  for (const FONTINSTANCE& inst : blnd.instances) font->instances.Append(&inst, 1);

  if (!suitcase) return 0;
  for (int i = 0; i < blnd.masters; ++i) {
    // Each master has a family of its own, found by the name the 'BLND' gives it. If that family
    // is missing or does not parse, the master is passed over and the loop goes on.
    MAC_RESOURCE* fondRes = suitcase->GetNamedResource(kFOND, blnd.masterNames[size_t(i)]);
    if (!fondRes) continue;
    FOND_RECORD fond(fondRes->id, nullptr, suitcase);
    const std::vector<uint8>* data = Loaded(fondRes);
    if (!fond.Parse(data->data(), data->size())) continue;
    FONTMETRICS metrics;
    metrics.upm = 1000;
    metrics.is_fixed_pitch = (fond.header.flags & kFondFixedWidth) ? 1 : 0;
    // The record carries them too, so that applying its dimensions keeps
    // the family's values.
    metrics.master.ascender = From412(fond.header.ascent);
    metrics.master.descender = From412(fond.header.descent);
    if (MASTER_INFO* m = font->masterSet.GetMaster(i)) {
      m->ascender = metrics.master.ascender;
      m->descender = metrics.master.descender;
    }
    // These scratch metrics were given no encoding, so glyph names have to come from the family's
    // style map.
    ReadWidthsAndKerning(fond, &metrics, false, style);
    ApplyMetrics(font, &metrics, 0x110, 0.1, i);
  }
  return 0;
}

}  // namespace

// Rebuilds the code-to-name table from what the font shows at each code. In codepage mode a code
// without a named glyph stays unset; otherwise the font's encoding is used and a gap takes a
// placeholder name.
void SetMetricsEncoding(FONT* font, FONTMETRICS* metrics) {
  metrics->encoding.Reset();
  for (int32 i = 0; i < 256 && i < metrics->encoding.Count(); ++i) {
    const char* name = nullptr;
    char placeholder[16];
    if (font->chartMode == kChartCodepage) {
      // Symbol fonts keep their characters in the private use area, so code 0x41 is looked up as
      // U+F041. Without a codepage table the code itself serves as the Unicode value.
      int32 u = font->info.ms_charset == FONTINFO::kCharsetSymbol ? 0xF000 + i
                : font->codepageTable                            ? font->codepageTable[i]
                                                                 : i;
      int32 g = font->GlyphByUnicode(u);
      const GLYPH* glyph = g >= 0 ? font->GetGlyph(g) : nullptr;
      if (glyph && glyph->GetName()) name = glyph->GetName();
    } else {
      name = font->encoding ? font->encoding->GetName(i) : nullptr;
      if (!name || !*name) name = MakePlaceholderName(placeholder, i);
    }
    if (name) metrics->encoding.SetName(i, name);
  }
}

int32 cvt::METRICS_TABLE::FillFromFOND(const std::string& path, int16 fondId, int16 style,
                                       const T1_PROGRAM& program) {
  // This has to run first: the family's widths and pairs are stored below only in glyphs the table
  // already has. The result is 0 whether or not a family with this id turns up.
  FillFromType1(program);
  MAC_FONT_FILE file(path, nullptr);
  const FOND_RECORD* fond = nullptr;
  for (const auto& r : file.records)
    if (r->header.familyId == fondId) {
      // Points into the records of file, which must therefore outlive every use of fond.
      fond = r.get();
      break;
    }
  if (!fond) return 0;
  ascender = From412(fond->header.ascent);
  descender = From412(fond->header.descent);
  leading = From412(fond->header.leading);
  maxWidth = From412(fond->header.widMax);
  if (const FOND_BOX* b = fond->FindBox(style)) {
    bbox[0] = int16(From412(b->left));
    bbox[1] = int16(From412(b->bottom));
    bbox[2] = int16(From412(b->right));
    bbox[3] = int16(From412(b->top));
  }
  // The program's glyph of a code, through its own encoding: 0-based, -1
  // for none.
  auto glyphOf = [&](int code) -> int32 {
    if (code < 0 || code > 255) return -1;
    const std::string& name = program.encoding[code].name;
    if (name.empty()) return -1;
    int32 g = program.FindGlyph(name) - 1;
    return g >= 0 && size_t(g) < glyphs.size() ? g : -1;
  };
  const int first = fond->header.firstChar;
  if (const FOND_WIDTHS* w = fond->FindWidths(style)) {
    for (int code = 0; code < 256; ++code) {
      int e = code - first;
      if (e < 0 || e > fond->header.lastChar - first || size_t(e) >= w->widths.size()) continue;
      int32 g = glyphOf(code);
      // Where two codes lead to the same glyph, the width of the higher code stays.
      if (g >= 0) glyphs[size_t(g)].width = From412(w->widths[size_t(e)]);
    }
  }
  if (const FOND_KERNING* k = fond->FindKerning(style)) {
    for (const FOND_KERN_PAIR& p : k->pairs) {
      int32 left = glyphOf(p.first), right = glyphOf(p.second);
      if (left < 0 || right < 0) continue;
      glyphs[size_t(left)].kerning.push_back({right, From412(p.value)});
    }
  }
  return 0;
}

// A font with several masters and a printer font at hand is read from the 'BLND' and needs no
// metrics, and the suitcase is optional. Any other case needs both.
int ReadFONDMetrics(RESOURCE_MAP* suitcase, RESOURCE_MAP* printerFont, FONTMETRICS* metrics,
                    FONT* font, int16 fondId, int16 style) {
  if (!font) return -1;
  try {
    if (font->Masters() > 1 && printerFont)
      return ReadMultipleMaster(suitcase, printerFont, font, style);
    if (!suitcase || !metrics) return -1;
    // The encoding must be in place before ReadWidthsAndKerning, which names the glyphs through
    // it. From here on a result of -1 can leave metrics partly filled.
    if (font->encoding) metrics->encoding.Assign(font->encoding.get());
    metrics->FONTINFO::Assign(font->info);
    metrics->master = font->masterSet.masters[0];
    MAC_RESOURCE* res = suitcase->GetResource(kFOND, fondId);
    if (!res) return -1;
    FOND_RECORD fond(fondId, nullptr, suitcase);
    const std::vector<uint8>* data = Loaded(res);
    if (!fond.Parse(data->data(), data->size())) return -1;
    SetString(&font->info.menu_name, res->name.c_str());
    metrics->upm = 1000;
    metrics->is_fixed_pitch = (fond.header.flags & kFondFixedWidth) ? 1 : 0;
    metrics->master.ascender = From412(fond.header.ascent);
    metrics->master.descender = From412(fond.header.descent);
    int32 leading = From412(fond.header.leading);
    double upm = font->info.upm ? font->info.upm : 1000;
    // The leading is in thousandths of an em and the line gap in font units: 100 at 2048 units per
    // em is 204.8, stored as 205.
    font->ttinfo.hhea_line_gap = int16(RoundHalfDown(leading / (1000.0 / upm)));
    ReadWidthsAndKerning(fond, metrics, true, style);
    return 0;
  } catch (const MAC_ERROR&) {
    return -1;
  }
}
