// Moving a glyph's hinting program into another font: zone and stem
// numbers are translated into the target font's lists, and what the target
// lacks is added to it.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "hinting/tthinterp.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// Six of a kind fill the arrays exactly: one bottom pair and six top pairs make 14 blue_values,
// the other five bottom pairs make 10 other_blues.
constexpr int kMaxZonesOfAKind = 6;
constexpr int kMaxStems = 12;
// Marks a map entry not looked up yet. It differs from kNoZone so that a failed search is
// remembered too.
constexpr int32 kUnknown = -3;
constexpr int32 kNoZone = -1;

// 1 same, 0 no match, 2 the target covers the source, 3 widen the target.
int CompareZone(const SHINT& t, const SHINT& s, bool top) {
  // The second form is the same band written from its other edge: 720 with width -20 equals 700
  // with width 20.
  if ((t.position == s.position && t.width == s.width) ||
      (t.position == s.position + s.width && t.width == -s.width))
    return 1;
  // A top zone reaches up from its position and a bottom zone down from it; min and max keep lo <=
  // hi for negative widths.
  auto band = [top](const SHINT& z, int* lo, int* hi) {
    const int a = top ? z.position : z.position - z.width;
    const int b = top ? z.position + z.width : z.position;
    *lo = std::min(a, b);
    *hi = std::max(a, b);
  };
  int tl, th, sl, sh;
  band(t, &tl, &th);
  band(s, &sl, &sh);
  if (t.position == s.position) return s.width < t.width ? 2 : 3;
  // The comparison is strict, so bands that only touch, such as 700..720 and 720..740, do not
  // match.
  return sl < th && tl < sh ? 3 : 0;
}

// Makes t the union of both bands, keeping position on the lower edge of a top zone and the upper
// edge of a bottom one. Top zones 700/20 and 710/30 become 700/40.
void Widen(SHINT& t, const SHINT& s, bool top) {
  if (top) {
    const int lo = std::min<int>(t.position, s.position);
    const int hi = std::max<int>(t.position + t.width, s.position + s.width);
    t.position = int16(lo);
    t.width = int16(hi - lo);
  } else {
    const int hi = std::max<int>(t.position, s.position);
    const int lo = std::min<int>(t.position - t.width, s.position - s.width);
    t.position = int16(hi);
    t.width = int16(hi - lo);
  }
}

bool SameStem(const TTINFO_STEMRECORD& a, const TTINFO_STEMRECORD& b) {
  return a.width == b.width && a.ppm2 == b.ppm2 && a.ppm3 == b.ppm3 && a.ppm4 == b.ppm4 &&
         a.ppm5 == b.ppm5;
}

}  // namespace

// A second interpreter holds the glyph's program and the source font's zones, while this one holds
// the target's lists. Commands are renumbered in place, and only zones and stems that some command
// uses are looked up or added.
void TTH_INTERPRETER::RemapToFont(FONT* sourceFont, GLYPH* g, const EXARRAY<GLYPH*>* sourceGlyphs) {
  if (!sourceFont || !g || !g->ttProgram || g->ttProgramLength <= 0 || !font) return;
  TTH_INTERPRETER source;
  source.SetFont(sourceFont);
  source.SetGlyph(g, sourceGlyphs);
  source.LoadFromGlyph(g);

  // Bottom zones take the first nb entries of zoneMap, and top zone z is entry nb + z.
  const int nb = int(source.fontBottomZones.size());
  std::vector<int32> zoneMap(source.fontBottomZones.size() + source.fontTopZones.size(), kUnknown);
  std::vector<int32> hMap(size_t(sourceFont->ttinfo.hstem_data.count), kUnknown);
  std::vector<int32> vMap(size_t(sourceFont->ttinfo.vstem_data.count), kUnknown);
  // The counts before any zone is added; pairs from here on are the ones copied to the other
  // masters below.
  const int oldBlues = std::clamp<int>(font->info.blue_values_num, 0, 14);
  const int oldOthers = std::clamp<int>(font->info.other_blues_num, 0, 10);
  bool zonesAdded = false;

  auto mapZone = [&](bool top, int z) -> int32 {
    const int k = top ? nb + z : z;
    const bool known = z >= 0 && (top ? size_t(z) < source.fontTopZones.size() : z < nb);
    // A zone the source does not have aligned with the fill value, which
    // only rounds: a plain rounded align does the same.
    if (!known) return kNoZone;
    if (zoneMap[size_t(k)] != kUnknown) return zoneMap[size_t(k)];
    const SHINT& s = top ? source.fontTopZones[size_t(z)] : source.fontBottomZones[size_t(z)];
    std::vector<SHINT>& targets = top ? fontTopZones : fontBottomZones;
    int32 result = kNoZone;
    // The first target that matches in list order wins, even if a later one would fit more
    // closely.
    for (size_t i = 0; i < targets.size() && result == kNoZone; ++i) {
      const int r = CompareZone(targets[i], s, top);
      if (r == 0) continue;
      if (r == 3) Widen(targets[i], s, top);
      result = int32(i);
    }
    // A top zone needs the bottom zone that opens the BlueValues before it.
    if (result == kNoZone && int(targets.size()) < kMaxZonesOfAKind &&
        (!top || !fontBottomZones.empty())) {
      targets.push_back(s);
      result = int32(targets.size() - 1);
      zonesAdded = true;
    }
    zoneMap[size_t(k)] = result;
    return result;
  };

  auto mapStem = [&](bool horizontalStems, int s) -> int32 {
    std::vector<int32>& map = horizontalStems ? hMap : vMap;
    if (s < 0 || size_t(s) >= map.size()) return kTthNoStemRound;
    if (map[size_t(s)] != kUnknown) return map[size_t(s)];
    const TTINFO_STEMRECORD& r =
        (horizontalStems ? sourceFont->ttinfo.hstem_data : sourceFont->ttinfo.vstem_data).items[s];
    EXARRAY<TTINFO_STEMRECORD>& records = horizontalStems ? font->ttinfo.hstem_data : font->ttinfo.vstem_data;
    std::vector<int>& widths = horizontalStems ? hstemWidths : vstemWidths;
    int32 result = kTthNoStemRound;
    for (int j = 0; j < records.count && result == kTthNoStemRound; ++j)
      if (SameStem(records.items[j], r)) result = j;
    // With the list full, a stem without an equal record falls back to kTthNoStemRound.
    if (result == kTthNoStemRound && records.count < kMaxStems) {
      TTINFO_STEMRECORD copy;
      copy.Assign(r);
      records.Append(&copy, 1);
      // The interpreter's width list grows together with the font's records.
      widths.push_back(r.width);
      result = records.count - 1;
    }
    map[size_t(s)] = result;
    return result;
  };

  for (std::unique_ptr<TTH_COMMAND>& owned : source.commands) {
    TTH_COMMAND* c = owned.get();
    switch (c->type) {
      case kTthAlignTop: case kTthAlignBottom: {
        const int32 z = mapZone(c->type == kTthAlignTop, c->p[1]);
        if (z >= 0) {
          c->p[1] = z;
          break;
        }
        std::unique_ptr<TTH_COMMAND> align = source.NewCommand(kTthAlignV);
        align->p[0] = c->p[0];
        align->p[1] = 0;
        // This assignment destroys the command c points to, so its point number had to be copied
        // before.
        owned = std::move(align);
        break;
      }
      case kTthSingleLinkH: case kTthDoubleLinkH:
        // Horizontal links measure vertical stems, hence false here and true for the V links. A
        // negative p[2] is no stem number and stays.
        if (c->p[2] >= 0) c->p[2] = mapStem(false, c->p[2]);
        break;
      case kTthSingleLinkV: case kTthDoubleLinkV:
        if (c->p[2] >= 0) c->p[2] = mapStem(true, c->p[2]);
        break;
      default:
        break;
    }
  }

  // The zones go back into the target's first master; a zone added there
  // is given to every master, so that the counts all masters share never
  // show a pair a master has not got.
  MASTER_INFO& first = font->masterSet.masters[0];
  int blues = 0, others = 0;
  for (size_t i = 0; i < fontBottomZones.size(); ++i) {
    const SHINT& z = fontBottomZones[i];
    // Only the first bottom zone goes into blue_values; the others go to other_blues. The top
    // zones then follow that first pair.
    int32* out = i == 0 ? first.blue_values + blues : first.other_blues + others;
    if (i == 0 ? blues + 2 > 14 : others + 2 > 10) continue;
    // Pairs are stored low edge first: a bottom zone at 0 with width 15 is written as -15, 0.
    out[0] = z.position - z.width;
    out[1] = z.position;
    (i == 0 ? blues : others) += 2;
  }
  for (const SHINT& z : fontTopZones) {
    if (blues + 2 > 14) break;
    first.blue_values[blues] = z.position;
    first.blue_values[blues + 1] = z.position + z.width;
    blues += 2;
  }
  font->info.blue_values_num = blues;
  font->info.other_blues_num = others;
  if (zonesAdded)
    for (int m = 1; m < MASTER_SET::kMasters; ++m) {
      MASTER_INFO& mi = font->masterSet.masters[m];
      for (int k = oldBlues; k < blues; ++k) mi.blue_values[k] = first.blue_values[k];
      for (int k = oldOthers; k < others; ++k) mi.other_blues[k] = first.other_blues[k];
    }
  // The working zones are refreshed, since mapZone may have widened or added entries in the font
  // lists.
  topZones = fontTopZones;
  bottomZones = fontBottomZones;

  // The renumbered commands belong to source, so it does the storing; StoreProgram normalises and
  // sorts them and replaces the glyph's bytes only if they differ.
  source.StoreProgram(g);
}
