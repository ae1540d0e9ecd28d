// GLYPH::HasHintConflicts and the hint collection it reads.
#include "model/hintconflicts.h"

#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"

// The ends may come in either order because a hint's width can be negative: position 100 with
// width -20 arrives as (100, 80) and is tested as 80..100. Against 90..110 the lower start is 80,
// and 90 < 100 reports an overlap.
bool IntervalsOverlap(int a1, int a2, int b1, int b2) {
  int loA = a1 < a2 ? a1 : a2, hiA = a1 < a2 ? a2 : a1;
  int loB = b1 < b2 ? b1 : b2, hiB = b1 < b2 ? b2 : b1;
  return loA < loB ? loB < hiA : loA < hiB;
}

// Records lie kMaxHintMasters apart in the output whatever the master count, hints first and then
// the links that resolve, in list order. The caller provides room for every hint and link; the
// counts returned cover only the records written.
void GLYPHHINTS::CollectHints(const GLYPH* glyph, SHINT* hOut, SHINT* vOut, int* hCount,
                              int* vCount, bool normalise) const {
  const CONTOUR* outline = glyph;
  // For a swapped glyph that has a mask, the links are resolved on the mask's outline.
  if (glyph && glyph->swapped && glyph->mask) outline = glyph->mask.get();
  const int n = masters < kMaxHintMasters ? masters : kMaxHintMasters;
  for (int dir = 1; dir <= 2; ++dir) {
    SHINT* out = dir == 1 ? hOut : vOut;
    int k = 0;
    const EXARRAY<SHINT>* hints = Hints(dir);
    for (int i = 0; hints && i < hints->count; ++i, ++k) {
      SHINT* rec = out + size_t(k) * kMaxHintMasters;
      for (int m = 0; m < kMaxHintMasters; ++m) rec[m] = kDefaultHint;
      for (int m = 0; m < n; ++m) rec[m] = hints->items[size_t(i) * hints->width + m];
    }
    const EXARRAY<HLINK>* links = Links(dir);
    for (int i = 0; links && outline && i < links->count; ++i) {
      SHINT* rec = out + size_t(k) * kMaxHintMasters;
      SHINT values[kMaxHintMasters];
      for (SHINT& v : values) v = kDefaultHint;
      // A link the outline cannot resolve has no hint value.
      if (outline->masters > kMaxHintMasters || !links->items[i].ToHint(outline, values, dir))
        continue;
      for (int m = 0; m < kMaxHintMasters; ++m) rec[m] = values[m];
      // Advancing only after a link resolves keeps the records contiguous, as the slot of a
      // skipped link is used by the next one.
      ++k;
    }
    if (normalise) {
      for (int i = 0; i < k; ++i) {
        SHINT* rec = out + size_t(i) * kMaxHintMasters;
        int w = rec[0].width;
        // Two width values mark ghost hints in the horizontal direction, so they must survive
        // normalising unchanged.
        bool ghost = dir == 1 && (w == kGhostWidth1 || w == kGhostWidth2);
        if (w < 0 && !ghost)
          for (int m = 0; m < n; ++m) {
            // The sign of master 0 decides for all masters, and the position must move before the
            // width is negated: position 700, width -50 becomes 650, 50.
            rec[m].position = int16(rec[m].position + rec[m].width);
            rec[m].width = int16(-rec[m].width);
          }
      }
    }
    *(dir == 1 ? hCount : vCount) = k;
  }
}

// An overlap in a single master is enough, and an empty set never overlaps.
bool GLYPH::HintOverlapsAny(const SHINT* hint, const SHINT* set, int count, int masters) {
  for (int i = 0; i < count; ++i) {
    const SHINT* member = set + size_t(i) * kMaxHintMasters;
    for (int m = 0; m < masters; ++m)
      if (IntervalsOverlap(member[m].position, member[m].position + member[m].width,
                           hint[m].position, hint[m].position + hint[m].width))
        return true;
  }
  return false;
}

int GLYPH::HasHintConflicts() const {
  if (!hints || !hints->HasHintsOrLinks()) return 0;
  int h = 0, v = 0;
  hints->CountAll(&h, &v);
  // Opening a font checks every glyph: the lists keep their blocks from one
  // glyph to the next. CollectHints writes every record read below.
  thread_local std::vector<SHINT> hs, vs;
  // These hold pointers into hs and vs, which a later resize may move, so they are cleared before
  // each use and filled only after the records are collected.
  thread_local std::vector<const SHINT*> activeH, activeV;
  // The extra record gives a direction without hints a block to point to. CollectHints then
  // replaces h and v by the numbers really written.
  hs.resize(size_t(h + 1) * kMaxHintMasters);
  vs.resize(size_t(v + 1) * kMaxHintMasters);
  hints->CollectHints(this, hs.data(), vs.data(), &h, &v, false);
  const int n = hints->masters < kMaxHintMasters ? hints->masters : kMaxHintMasters;
  const EXARRAY<REPLACERECORD>& program = hints->replace;
  if (program.count > 0) {
    // Hints active together: the members of each set, as HintOverlapsAny
    // compares a hint with a set.
    activeH.clear();
    activeV.clear();
    for (int i = 0; i < program.count; ++i) {
      const REPLACERECORD& r = program.items[i];
      if (r.kind == REPLACERECORD::kNewSet) {
        activeH.clear();
        activeV.clear();
        continue;
      }
      if (r.kind != REPLACERECORD::kHorizontal && r.kind != REPLACERECORD::kVertical) continue;
      const bool horizontal = r.kind == REPLACERECORD::kHorizontal;
      const int limit = horizontal ? h : v;
      if (r.value < 0 || r.value >= limit) continue;  // refers to nothing
      const SHINT* hint = (horizontal ? hs : vs).data() + size_t(r.value) * kMaxHintMasters;
      std::vector<const SHINT*>& set = horizontal ? activeH : activeV;
      // The hint is tested before it joins the set, so each pair is compared once. Horizontal and
      // vertical hints have separate sets and never conflict with each other.
      for (const SHINT* member : set)
        for (int m = 0; m < n; ++m)
          if (IntervalsOverlap(member[m].position, member[m].position + member[m].width,
                               hint[m].position, hint[m].position + hint[m].width))
            return 1;
      set.push_back(hint);
    }
    return 0;
  }
  // Without a replacement program all hints are active at once, so each one is tested against
  // those before it.
  for (int i = 1; i < h; ++i)
    if (HintOverlapsAny(hs.data() + size_t(i) * kMaxHintMasters, hs.data(), i, n)) return 1;
  for (int i = 1; i < v; ++i)
    if (HintOverlapsAny(vs.data() + size_t(i) * kMaxHintMasters, vs.data(), i, n)) return 1;
  return 0;
}
