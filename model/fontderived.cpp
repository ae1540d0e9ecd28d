// Font information worked out from the rest of the font: the copyright
// year and owner, the PANOSE guess, monospacing and the alignment zones.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/panose.h"
#include "model/strings.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII letters and keeps the length, so a position found in the folded text also fits the
// original; ParseCopyright relies on this.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

}  // namespace

void FONTINFO::ParseCopyright() {
  if (!copyright) return;
  std::string text = copyright.get();
  if (size_t cut = Lower(text).find("all rights reserved"); cut != std::string::npos)
    text.resize(cut);

  // The year is the last run of exactly four digits ("1995-1999" gives
  // 1999; the "1.2" of a version gives nothing). Every digit run, with the
  // commas that follow digits, is blanked so it cannot start the owner.
  uint16 found = 0;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    unsigned value = 0;
    while (j < text.size() && IsDigit(text[j])) value = value * 10 + unsigned(text[j++] - '0');
    if (j - i == 4) found = uint16(value);
    while (j < text.size() && (IsDigit(text[j]) || text[j] == ',')) ++j;
    for (size_t k = i; k < j; ++k) text[k] = ' ';
    i = j;
  }
  year = found;

  // The owner follows the copyright mark: "(c)" in any case, else the sign
  // itself, else the whole notice; a second mark ends it.
  size_t start = 0, end = text.size();
  const std::string lower = Lower(text);
  if (size_t c = lower.find("(c)"); c != std::string::npos) {
    start = c + 3;
    if (size_t c2 = lower.find("(c)", start); c2 != std::string::npos) end = c2;
  } else if (size_t s = text.find('\xA9'); s != std::string::npos) {
    start = s + 1;
    if (size_t s2 = text.find('\xA9', start); s2 != std::string::npos) end = s2;
  }
  std::string owner = text.substr(start, end - start);
  if (size_t w = owner.find("Copyright"); w != std::string::npos) owner.erase(0, w + 9);

  // Blanks and punctuation before the name go; letters of every script stay.
  size_t first = 0;
  while (first < owner.size()) {
    const unsigned char c = static_cast<unsigned char>(owner[first]);
    if (c >= 128 || ((c | 32) >= 'a' && (c | 32) <= 'z')) break;
    ++first;
  }
  owner.erase(0, first);

  std::string packed;
  for (char c : owner) {
    if (c == ' ' && !packed.empty() && packed.back() == ' ') continue;
    packed.push_back(c);
  }
  while (!packed.empty() && (packed.back() == ' ' || packed.back() == '.')) packed.pop_back();

  const std::string lowered = Lower(packed);
  // The order of this list decides, not the place in the text. What follows the suffix is dropped
  // along with its full stop: "Foo Inc. of Bar" becomes "Foo Inc".
  for (const char* suffix : {"intl.", "corp.", "plc.", "ltd.", "inc.", "int."}) {
    if (size_t at = lowered.find(suffix); at != std::string::npos) {
      packed.resize(at + std::strlen(suffix) - 1);
      break;
    }
  }
  SetString(&source, packed.c_str());
}

// ---- Derived values of the font ----

int FONT::IsMonospaced() const {
  // Compares widths in the first master. A font without glyphs, or with widths of 0 throughout,
  // gives 1.
  int reference = 0;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    const GLYPH* g = GetGlyph(i);
    if (!g) continue;
    const int w = g->Metrics(0).x;
    if (reference == 0) {
      reference = w;  // widths of 0 before the first real one are passed over
      continue;
    }
    if (w != reference) return 0;
  }
  return 1;
}

// Works out PANOSE digits from the weight name, the style bits, the widths and the master data.
// The clearing comes first because digits without a source stay 0, which PANOSE reads as "any".
void FONT::GuessPanose() {
  int code = WeightFromName(info.weight.get());
  // The style bit outranks the weight name: with it, code 400 is raised to 700 and gives digit 8;
  // without it, 600 falls back to 400 and gives 5.
  if (info.font_style & 0x20) {
    if (code <= 500) code = 700;
  } else if (code < 400 || code > 500) {
    code = 400;
  }
  uint8* p = info.panose;
  std::memset(p, 0, 10);
  p[kPanoseFamilyKind] = kPanoseLatinText;
  p[kPanoseWeight] = code < 200   ? 2
                     : code < 300 ? 3
                     : code < 400 ? 4
                     : code < 500 ? 5
                     : code < 600 ? 6
                     : code < 700 ? 7
                     : code < 800 ? 8
                                  : 9;

  if (IsMonospaced()) {
    p[kPanoseProportion] = kPanoseMonospaced;
    info.is_fixed_pitch = 1;
  } else {
    const GLYPH* M = GlyphByName("M");
    const GLYPH* N = GlyphByName("N");
    if (M && N && info.upm) {
      const WEIGHTVECTOR& wv = info.weight_vector;
      auto width = [&](const GLYPH* g) {
        // A glyph with fewer masters than the weight vector cannot be blended, so its first
        // master's width is used. The result is scaled to an em of 1000: 1706 of 2048 units gives
        // 833.
        const int32 w = wv.count <= g->masters ? wv.BlendX(&g->metrics[0].x, 4) : g->Metrics(0).x;
        return int32(int64(w) * 1000 / info.upm);
      };
      // With M at 833 and N at 732 the difference is 0.12 of M, which gives kPanoseModern; N at
      // 760 would give 0.09 and kPanoseEvenWidth.
      const int32 m = width(M), n = width(N);
      if (m < 50)
        p[kPanoseProportion] = kPanoseVeryExpanded;
      else if (m <= 450)
        p[kPanoseProportion] = kPanoseVeryCondensed;
      else if (m <= 800)
        p[kPanoseProportion] = kPanoseCondensed;
      else if (m <= 1000)
        p[kPanoseProportion] = std::abs(m - n) / double(m) < 0.1 ? kPanoseEvenWidth : kPanoseModern;
      else if (m <= 1200)
        p[kPanoseProportion] = kPanoseExpanded;
      else
        p[kPanoseProportion] = kPanoseVeryExpanded;
    }
  }

  const MASTER_INFO mi = MASTER_INFO::Interpolate(masterSet, info.weight_vector);
  // The last test guards the division. Horizontal stems much thinner than vertical ones mean high
  // contrast: 40 over 90 is 0.44 and gives 7.
  if (info.stem_snap_h_num > 0 && info.stem_snap_v_num > 0 && mi.stem_snap_v[0] != 0) {
    const double r = double(mi.stem_snap_h[0]) / mi.stem_snap_v[0];
    p[4] = r < 0.2 ? 9 : r < 0.4 ? 8 : r < 0.5 ? 7 : r < 0.7 ? 6 : r < 0.8 ? 5 : r < 0.9 ? 4
         : r < 1.0 ? 3 : 2;
  }
  p[7] = (info.font_style & 0x01) ? 9 : 2;
  if (mi.x_height != 0 && mi.cap_height != 0) {
    // An x-height of 450 under capitals of 700 is 0.64 and gives 3.
    const double r = double(mi.x_height) / mi.cap_height;
    p[9] = r <= 0.5 ? 2 : r < 0.7 ? 3 : 4;
  }
  modified = 1;
}

// Writes pairs of position and extent, blue values first, then other blues, and returns the number
// of the latter, so they start at count minus the result. Position is the overshoot edge and
// extent leads back to the flat one: the baseline pair -15, 0 gives -15, 15, while 700, 715 gives
// 715, -15. By the limits below, zones needs at most 24 entries.
int FONT::GetAlignmentZones(int16* zones, int* count, int master) const {
  if (count) *count = 0;
  if (!zones || !count || master < 0 || master >= MASTER_SET::kMasters) return 0;
  const MASTER_INFO& mi = masterSet.masters[master];
  const int blues = std::clamp<int>(info.blue_values_num, 0, 14);
  const int others = std::clamp<int>(info.other_blues_num, 0, 10);
  int n = 0;
  auto put = [&](int position, int extent) {
    zones[2 * n] = int16(position);
    zones[2 * n + 1] = int16(extent);
    ++n;
  };
  auto v = [](int32 x) { return int(int16(x)); };
  if (blues > 0) {
    put(v(mi.blue_values[0]), v(mi.blue_values[1]) - v(mi.blue_values[0]));
    for (int i = 1; i < blues / 2; ++i)
      put(v(mi.blue_values[2 * i + 1]), v(mi.blue_values[2 * i]) - v(mi.blue_values[2 * i + 1]));
  }
  for (int i = 0; i < others / 2; ++i)
    put(v(mi.other_blues[2 * i]), v(mi.other_blues[2 * i + 1]) - v(mi.other_blues[2 * i]));
  *count = n;
  return others / 2;
}
