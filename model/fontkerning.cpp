// Font-wide walks over the glyph list: kerning clean-up and counts, the
// average width, TrueType hinting presence, stepping through the chart,
// look-ups by name or code, masks from another font, width-axis fitting and
// code page coverage.
#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "model/codepage.h"
#include "model/contour.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/weightvector.h"

namespace {

// Edits and counts kerning, steps and looks through glyphs, and fills masks and widths by walking
// the font's glyph list. Kerning sits on the left glyph as two parallel lists: kernGlyphs names
// the right glyphs, kernValues holds one row per pair with one column per master. The kerning
// edits write zeros into that table first and leave the removal of pairs to a second pass with
// DropZeroKernPairs. Slots of the glyph list can be null, so the walks test the pointer before
// using it.
bool HasPairs(const GLYPH* g) { return g && g->kernValues && g->kernGlyphs.count > 0; }

// Row-major access: with two masters, pair 3 in master 1 is item 3 * 2 + 1 = 7. Nothing is
// range-checked here, so callers must keep the pair below both list counts and m below the table's
// width.
int16& KernValue(GLYPH* g, int pair, int m) {
  return g->kernValues->items[size_t(pair) * g->kernValues->width + m];
}

// The glyph's mask becomes the source glyph's outline (components resolved
// in the source font) at the weight vector, scaled, in every master of the
// glyph. A source without outline leaves no mask.
void SetMaskFrom(GLYPH* glyph, const GLYPH* source, const EXARRAY<GLYPH*>* sourceGlyphs,
                 const WEIGHTVECTOR& wv, double scale) {
  // Works on a copy because Decompose changes the glyph it is called on, and the source font must
  // stay as it is.
  GLYPH copy(source);
  copy.Decompose(sourceGlyphs, 1);
  if (copy.count == 0) {
    glyph->DeleteMask();
    return;
  }
  // A vector naming more masters than the copy has would blend values the copy does not hold, so
  // it is withheld.
  const WEIGHTVECTOR* weights = wv.count <= copy.masters ? &wv : nullptr;
  glyph->AssignMask(&copy, weights, scale);
}

}  // namespace

// ---- Kerning ----

void FONT::ClearAllKerning() {
  for (int32 i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = GetGlyph(i)) g->ClearKerning();
}

void FONT::RemoveMasterKerning(int master) {
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (g && g->kernGlyphs.count > 0) g->ClearMasterKerning(master);
  }
}

// A negative master means all masters. The comparison is strict: threshold 10 zeroes 9 and -9 but
// keeps 10.
void FONT::RemoveSmallKerning(int threshold, int master) {
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!HasPairs(g)) continue;
    const int width = g->kernValues->width;
    // The two lists may differ in length; the shorter one bounds the walk so that a pair without a
    // row is not read.
    const int pairs = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int p = 0; p < pairs; ++p)
      for (int m = 0; m < width; ++m) {
        if (master >= 0 && m != master) continue;
        int16& v = KernValue(g, p, m);
        if (std::abs(int(v)) < threshold) v = 0;
      }
  }
  // A pass of its own, since removing pairs inside the loop above would shift the indices it is
  // using.
  for (int32 i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = GetGlyph(i)) g->DropZeroKernPairs();
  modified = 1;
}

// Ranks pairs by magnitude in one master: n = 2 with -80, 50 and 30 keeps -80 and 50 and zeroes
// 30.
void FONT::KeepLargestKerning(int n, int master) {
  // Also returns for a master outside the tables, before modified is set.
  if (CountKerningPairs(master) == 0) return;
  struct Entry {
    int value;
    int32 glyph;
    int pair;
  };
  std::vector<Entry> entries;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!HasPairs(g) || master < 0 || master >= g->kernValues->width) continue;
    const int pairs = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int p = 0; p < pairs; ++p)
      if (int v = KernValue(g, p, master); v != 0) entries.push_back({v, i, p});
  }
  // Must come before the casts to size_t, where -1 would turn into a huge number and keep
  // everything.
  if (n < 0) n = 0;
  if (entries.size() > size_t(n)) {
    // Stability makes ties predictable: of equal magnitudes, the pair met first in glyph order
    // survives.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return std::abs(a.value) > std::abs(b.value);
    });
    for (size_t k = size_t(n); k < entries.size(); ++k) entries[k].value = 0;
    // Has to run before pairs are dropped, because the entries refer to pairs by index. Survivors
    // get their old value back.
    for (const Entry& e : entries) KernValue(GetGlyph(e.glyph), e.pair, master) = int16(e.value);
  }
  for (int32 i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = GetGlyph(i)) g->DropZeroKernPairs();
  modified = 1;
}

namespace {

// The font's pairs of a non-zero value in master `master`, counted up to
// `limit`.
int CountPairsUpTo(const FONT& font, int master, int limit) {
  int count = 0;
  for (int32 i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* g = font.GetGlyph(i);
    // The width belongs to each glyph's own table, so the master is checked per glyph; a glyph
    // without that column counts as unkerned.
    if (!HasPairs(g) || master < 0 || master >= g->kernValues->width) continue;
    const int pairs = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int p = 0; p < pairs; ++p)
      if (KernValue(g, p, master) != 0 && ++count == limit) return count;
  }
  return count;
}

}  // namespace

int FONT::CountKerningPairs(int master) const {
  return CountPairsUpTo(*this, master, std::numeric_limits<int>::max());
}

bool FONT::HasKerningPairs(int master) const { return CountPairsUpTo(*this, master, 1) > 0; }

// Looks at all masters, so a pair that is zero in the first master but set in another still
// counts.
bool FONT::HasKerning() const {
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!HasPairs(g)) continue;
    const int pairs = std::min(g->kernGlyphs.count, g->kernValues->count);
    for (int p = 0; p < pairs; ++p)
      for (int m = 0; m < g->kernValues->width; ++m)
        if (KernValue(g, p, m) != 0) return true;
  }
  return false;
}

// ---- Queries ----

int FONT::AverageWidth(int master, bool all) const {
  // These are chart cells, not glyph indices; 65 to 90 are the ASCII positions of A to Z.
  const int32 first = all ? 0 : 65;
  const int32 last = all ? GlyphCount() - 1 : 90;
  int64 sum = 0;
  int count = 0;
  for (int32 c = first; c <= last; ++c) {
    const GLYPH* g = GetCellGlyph(c);
    if (!g || master < 0 || master >= g->masters) continue;
    sum += g->Metrics(master).x;
    ++count;
  }
  // Truncating division: widths 500 and 501 give 500. Without a usable glyph the result is 0.
  return count ? int(sum / count) : 0;
}

bool FONT::HasTrueTypeHinting(const int32* list) const {
  if (!ttinfo.prep.empty() || !ttinfo.fpgm.empty() || !ttinfo.cvt.empty())
    return true;
  // The list starts with its count, hence k + 1 below: {2, 5, 9} looks at glyphs 5 and 9. A
  // negative count is taken as 0.
  const int32 n = list ? std::max<int32>(list[0], 0) : GlyphCount();
  for (int32 k = 0; k < n; ++k) {
    const GLYPH* g = GetGlyph(list ? list[k + 1] : k);
    const TTGLYPHDATA* d = g ? g->CurrentTTData() : nullptr;
    if (d && !d->Instructions().empty()) return true;
  }
  return false;
}

// A glyph shown in the chart steps by cell, another one by glyph index, and position receives the
// matching kind of number. Bit 1 of flags skips empty places.
int32 FONT::PrevGlyph(int32 glyph, int flags, int32* position) const {
  const int32 cell = FindCellOfGlyph(glyph);
  if (cell >= 0) {
    int32 c = cell - 1;
    if (flags & 1)
      while (c >= 0 && GetCellGlyphIndex(c) < 0) --c;
    // Without skipping, the cell can be empty: position then names it while the returned glyph is
    // negative.
    if (position) *position = c >= 0 ? c : -1;
    return c >= 0 ? GetCellGlyphIndex(c) : -1;
  }
  int32 g = glyph - 1;
  // A start past the end is pulled back: with 10 glyphs, 50 leads to 9.
  if (g >= GlyphCount()) g = GlyphCount() - 1;
  if (flags & 1)
    while (g >= 0 && !GetGlyph(g)) --g;
  if (g < 0) g = -1;
  if (position) *position = g;
  return g;
}

int32 FONT::NextGlyph(int32 glyph, int flags, int32* position) const {
  const int32 cell = FindCellOfGlyph(glyph);
  if (cell >= 0) {
    int32 c = cell + 1;
    if (flags & 1)
      while (c <= lastCell && GetCellGlyphIndex(c) < 0) ++c;
    if (c > lastCell) c = -1;
    if (position) *position = c;
    return c >= 0 ? GetCellGlyphIndex(c) : -1;
  }
  // On this branch -1, like anything below it, leads to index 0, so it can begin a walk.
  int32 g = glyph < -1 ? 0 : glyph + 1;
  if (flags & 1)
    while (g < GlyphCount() && !GetGlyph(g)) ++g;
  if (g >= GlyphCount()) g = -1;
  if (position) *position = g;
  return g;
}

GLYPH* FONT::GlyphByNameOrCode(const char* name, int32 unicode) const {
  int32 i = -1;
  if (!name || !FindGlyph(name, &i, false)) i = GlyphByUnicode(unicode);
  return GetGlyph(i);
}

// ---- Commands ----

void FONT::AssignMask(const FONT* source, const WEIGHTVECTOR* wv, int flags) {
  if (!source) return;
  const WEIGHTVECTOR& weights = wv ? *wv : source->info.weight_vector;
  // Brings source units to this font's em: from 2048 to 1000 the factor is about 0.488.
  const double scale = source->info.upm ? double(info.upm) / source->info.upm : 1.0;
  modified = 1;
  if (!(flags & 1)) {
    for (int32 i = 0; i < GlyphCount(); ++i) {
      GLYPH* g = GetGlyph(i);
      if (!g) continue;
      const GLYPH* from = g->GetName() ? source->GlyphByName(g->GetName()) : nullptr;
      if (from)
        SetMaskFrom(g, from, source->glyphs.get(), weights, scale);
      else
        g->DeleteMask();
    }
    return;
  }
  // The loop below follows the source's glyphs, so those without a counterpart would otherwise
  // keep an old mask.
  for (int32 i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = GetGlyph(i)) g->DeleteMask();
  const int masters = Masters();
  for (int32 s = 0; s < source->GlyphCount(); ++s) {
    const GLYPH* from = source->GetGlyph(s);
    if (!from || !from->name) continue;
    if (GLYPH* g = GlyphByName(from->GetName())) {
      SetMaskFrom(g, from, source->glyphs.get(), weights, scale);
      continue;
    }
    GLYPH copy(from);
    copy.Decompose(source->glyphs.get(), 1);
    if (copy.count == 0) continue;
    auto g = std::make_unique<GLYPH>(masters);
    g->SetGlyphName(from->GetName());
    SetMaskFrom(g.get(), &copy, source->glyphs.get(), weights, scale);
    const WEIGHTVECTOR* bw = weights.count <= from->masters ? &weights : nullptr;
    // The 4 is the byte step from one master's advance to the next, as x and y alternate in 16-bit
    // values.
    const int32 w = bw ? bw->BlendX(&from->metrics[0].x, 4) : from->Metrics(0).x;
    for (int m = 0; m < masters; ++m) g->Metrics(m).x = int16(RoundInt(w * scale));
    AddGlyph(std::move(g), 0);
  }
}

// Takes the advance as linear along the width axis and solves for the place that gives the target;
// the other axes keep their coordinates.
void FONT::FitWidthAxis(WEIGHTVECTOR* wv, const GLYPH* glyph, const int32* targets,
                        int32 targetCount, int32 position) const {
  if (!wv || !glyph || !axis) return;
  const int a = axis->FindAxis("width");
  if (a < 0) return;
  double design[4] = {};
  axis->GetDesignVector(wv, design);
  const int pairs = std::clamp<int>(axis->mapCount[a], 0, MM_DESIGN::kMaxMapPairs);
  if (pairs < 1) return;
  auto widthAt = [&](double d) {
    double at[4] = {design[0], design[1], design[2], design[3]};
    at[a] = d;
    WEIGHTVECTOR w;
    axis->GetWeightVector(at, &w);
    if (w.count > glyph->masters) return int32(glyph->Metrics(0).x);
    return w.BlendX(&glyph->metrics[0].x, 4);
  };
  const int32 w0 = widthAt(axis->designMap[a][0][0]);
  const int32 w1 = widthAt(axis->designMap[a][pairs - 1][0]);
  double t = 0;
  // Equal end widths would divide by zero. Position 0, one out of range or missing targets leave t
  // at 0, which still moves the axis to its low end.
  if (w0 != w1 && position != 0 && targets && position > 0 && position < targetCount) {
    // With ends 400 and 600, a target of 450 gives 0.25; a target of 700 gives 1.5, clamped to 1.
    t = double(targets[position] - w0) / double(w1 - w0);
    t = std::clamp(t, 0.0, 1.0);
  }
  design[a] = axis->NormToDesign(a, t);
  axis->GetWeightVector(design, wv);
}

bool CodepageCoverage(int index, const FONT* font, int percent) {
  const uint16* table = BuiltinEncodingTable(index);
  if (!font || !table) return false;
  std::bitset<65536> present;
  for (int c = 0; c < 256; ++c)
    if (table[1 + c] != 0xFFFF) present.set(table[1 + c]);
  int count = 32;  // the control codes are never counted
  for (int32 i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    for (int k = 0; k < FONT::UnicodeCount(g); ++k) {
      const int32 u = FONT::UnicodeAt(g, k);
      if (u >= 32 && u <= 0xFFFF && present.test(size_t(u))) ++count;
    }
  }
  // Since the count starts at 32, asking for 50 percent takes 96 matches to reach 128 of 256.
  return percent * 0.01 <= count / 256.0;
}
