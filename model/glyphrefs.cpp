// What a glyph refers to by glyph index: its kerning pairs (the glyph is the
// left member) and its components, with the renumbering the font applies
// when it inserts, removes, swaps or reorders glyphs; the decomposition of
// components into outline; and the small glyph-level queries beside them.
//
// Invariant of the kerning lists: kernValues has exactly one row (one value
// per master) per entry of kernGlyphs, in the same order; a pair that moves
// or goes takes its whole row with it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/screenmap.h"
#include "model/tthcommand.h"
#include "model/viewxform.h"

namespace {

// A null list counts as empty, so callers can pass the raw pointer of a list that was not created.
bool ListNotEmpty(const EXARRAY<SHINT>* l) { return l && l->count > 0; }
bool ListNotEmpty(const EXARRAY<HLINK>* l) { return l && l->count > 0; }

// Removes pair i with its row.
void RemovePair(GLYPH* g, int i) {
  // Both removals use the same index, because row i belongs to pair i; taking out just one would
  // give every later pair its neighbour's values.
  g->kernGlyphs.RemoveAt(i, 1, false);
  if (g->kernValues) g->kernValues->RemoveAt(i, 1, false);
}

// Frees both lists once no pair is left.
void FreeEmptyKerning(GLYPH* g) {
  // Resetting kernValues matters as much as clearing the pairs: FindKernPair and SetKerning read a
  // null kernValues as "no usable pairs".
  if (g->kernGlyphs.count > 0) return;
  g->kernGlyphs.Clear();
  g->kernValues.reset();
}

// This can reset g->components, so a loop over the components has to test the pointer again after
// calling it.
void FreeEmptyComponents(GLYPH* g) {
  if (g->components && g->components->count == 0) {
    g->components.reset();
  }
}

// Appends the outline (and hints and links) of a glyph built from a
// component, which it takes. The node count it added.
int AppendBuilt(GLYPH* g, std::unique_ptr<GLYPH> built) {
  // BuildGlyph gives null for a component whose index is out of range or whose base is missing;
  // that adds no nodes.
  if (!built) return 0;
  int added = 0;
  // An outline with another number of masters is left out and adds 0, since node records hold one
  // point per master.
  if (built->masters == g->masters && built->count > 0) {
    const int e = g->count;
    g->AppendNodeRecords(built.get(), 0, built->count);
    // The gain is measured from count rather than taken from built->count, so callers that number
    // nodes by it follow what was really appended. Merge gets the old count e, the index of the
    // first appended node.
    added = g->count - e;
    if (added > 0 && built->HasData(GLYPH::kDataHints | GLYPH::kDataLinks)) {
      if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
      g->hints->Merge(built->hints.get(), e);
    }
  }
  return added;
}

}  // namespace

// ---------------------------------------------------------------------------
// Kerning

int GLYPH::FindKernPair(int k) const {
  // Without value rows no pair is reported, even if kernGlyphs has entries. A result of 0 or more
  // therefore means kernValues exists, and callers index it without testing.
  if (!kernValues) return -1;
  for (int i = 0; i < kernGlyphs.count; ++i)
    if (kernGlyphs.items[i] == k) return i;
  return -1;
}

// For a new pair, all fills every master with the value, otherwise the other masters get 0. For an
// existing pair a nonzero value goes to master m alone, and all matters just for removal.
void GLYPH::SetKerning(int k, int value, int m, int all, int remove) {
  const int n = masters;
  if (m < 0 || m >= n) {
    if (!all) return;
    m = 0;
  }
  // Narrowing comes before the zero tests, so a value such as 65536 becomes 0 and is handled as
  // zero kerning.
  const int16 v = static_cast<int16>(value);
  const int p = FindKernPair(k);
  if (p < 0) {
    // A zero for a pair that does not exist is not stored, whatever remove says.
    if (v == 0) return;
    // Pairs without their value rows cannot be trusted any more.
    if (!kernValues && kernGlyphs.count > 0) kernGlyphs.Clear();
    int16 row[kMaxMasters] = {};
    for (int i = 0; i < n; ++i) row[i] = all || i == m ? v : 0;
    if (!kernValues) kernValues = std::make_unique<EXARRAY<int16>>(n);
    int32 key = k;
    // Index and row are appended together, which keeps the two lists the same length.
    kernGlyphs.Append(&key, 1);
    kernValues->Append(row, 1);
    return;
  }
  // Rows lie end to end: with width 2, pair 3 has its values at items 6 and 7.
  int16* row = kernValues->items + size_t(p) * kernValues->width;
  // With remove off, a zero is written into the row and the pair stays, even if all its values are
  // now 0.
  if (v != 0 || !remove) {
    row[m] = v;
    return;
  }
  // A zero removes the pair only when no other master still has a value, or when all is set. With
  // m = 0, the row {-40, 0} goes away, while {-40, 25} becomes {0, 25} and stays.
  bool others = false;
  for (int i = 0; i < kernValues->width && !others; ++i) others = i != m && row[i] != 0;
  if (all || !others) {
    RemovePair(this, p);
    FreeEmptyKerning(this);
  } else {
    row[m] = 0;
  }
}

// Gives the same pairs, order and values as calling SetKerning for each entry in turn. Longer
// batches go through a hash map, so that each entry does not cost a scan of the whole pair list.
void GLYPH::SetKernings(const std::vector<std::pair<int32, int32>>& inOrder, int m, int all,
                        int remove) {
  if (inOrder.size() < 8) {
    for (const auto& [k, value] : inOrder) SetKerning(k, value, m, all, remove);
    return;
  }
  const int n = masters;
  if (m < 0 || m >= n) {
    if (!all) return;
    m = 0;
  }
  // Pairs without their value rows are never found; the first pair added
  // drops them, as SetKerning does.
  const bool usable = kernValues != nullptr;
  const int32 w = usable ? kernValues->width : n;
  // order is the pair's place in the final list. A removed pair keeps its entry with present
  // false, so that setting it again later in the batch can be told from changing it.
  struct State {
    int64 order;
    size_t row;  // index into rows, w values each
    bool present;
  };
  std::unordered_map<int32, State> state;
  std::vector<int16> rows;
  int64 clock = 0;
  if (usable) {
    state.reserve(size_t(kernGlyphs.count) + inOrder.size());
    // All edits are made on this copy; the glyph's own lists stay untouched until the rebuild at
    // the end.
    rows.assign(kernValues->items, kernValues->items + size_t(kernGlyphs.count) * w);
    for (int32 i = 0; i < kernGlyphs.count; ++i) {
      // A right glyph listed twice: only its first pair is ever found, so
      // take the pairs one by one.
      if (!state.emplace(kernGlyphs.items[i], State{clock++, size_t(i), true}).second) {
        // Nothing has been written to the glyph yet, so the slow way can start over from the first
        // entry.
        for (const auto& [k, value] : inOrder) SetKerning(k, value, m, all, remove);
        return;
      }
    }
  }
  bool changed = false;
  for (const auto& [k, value] : inOrder) {
    const int16 v = static_cast<int16>(value);
    auto it = state.find(k);
    // A pair removed earlier in the batch counts as new: it gets a fresh row and a later order,
    // and so lands at the end, just as SetKerning would append it.
    if (it == state.end() || !it->second.present) {
      if (v == 0) continue;
      // The new row's index is the number of rows so far: with 12 values and w = 2 it is row 6, at
      // values 12 and 13. A row left by a removed pair stays in rows but is not copied back.
      const size_t row = rows.size() / size_t(w);
      rows.resize(rows.size() + size_t(w), 0);
      for (int i = 0; i < n && i < w; ++i)
        if (all || i == m) rows[row * w + i] = v;
      if (it == state.end())
        state.emplace(k, State{clock++, row, true});
      else
        it->second = State{clock++, row, true};
      changed = true;
      continue;
    }
    // This pointer is good just for this entry, since adding a pair resizes rows and may move it.
    int16* row = rows.data() + it->second.row * w;
    changed = true;
    if (v != 0 || !remove) {
      if (m < w) row[m] = v;
      continue;
    }
    bool others = false;
    for (int i = 0; i < w && !others; ++i) others = i != m && row[i] != 0;
    if (all || !others)
      it->second.present = false;
    else if (m < w)
      row[m] = 0;
  }
  // A batch of zeros for absent pairs ends here and leaves both lists exactly as they were.
  if (!changed) return;

  std::vector<std::pair<int64, std::pair<int32, size_t>>> kept;
  kept.reserve(state.size());
  for (const auto& [k, st] : state)
    if (st.present) kept.push_back({st.order, {k, st.row}});
  // The map yields its entries in no useful order; sorting by the clock restores old pairs first,
  // then new ones as they were added.
  std::sort(kept.begin(), kept.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  if (kept.empty()) {
    kernGlyphs.Clear();
    kernValues.reset();
    return;
  }
  // Overwriting the lists in place is possible because the values come from the rows copy. Setting
  // the count to 0 also drops pairs that had no rows.
  kernGlyphs.count = 0;
  if (!kernValues) kernValues = std::make_unique<EXARRAY<int16>>(w);
  kernValues->count = 0;
  kernGlyphs.Reserve(int32(kept.size()));
  kernValues->Reserve(int32(kept.size()));
  for (const auto& [order, pair] : kept) {
    kernGlyphs.Append(&pair.first, 1);
    kernValues->Append(rows.data() + pair.second * w, 1);
  }
}

int GLYPH::GetKerning(const VIEWXFORM* view, int k) const {
  const int p = FindKernPair(k);
  if (p < 0 || !view) return 0;
  const int16* row = kernValues->items + size_t(p) * kernValues->width;
  int32 value;
  if (view->weights)
    value = view->weights->BlendX(row, int(sizeof(int16)));
  else if (view->master >= 0 && view->master < kernValues->width)
    value = row[view->master];
  else
    value = 0;
  if (view->map) return RoundInt(value * view->map->scaleX);
  return value;
}

void GLYPH::ClearKerning() {
  if (kernGlyphs.count == 0) return;
  kernGlyphs.Clear();
  kernValues.reset();
}

// With a single master the whole kerning goes. With more, column m is zeroed and the pairs stay,
// even those left with zeros alone; DropZeroKernPairs takes those out. For width 2 and m = 1 the
// items 1, 3, 5 and so on are cleared.
void GLYPH::ClearMasterKerning(int m) {
  if (masters == 1) {
    kernGlyphs.Clear();
    kernValues.reset();
    return;
  }
  if (!kernValues || m < 0 || m >= kernValues->width) return;
  for (int i = 0; i < kernValues->count; ++i) kernValues->items[size_t(i) * kernValues->width + m] = 0;
}

void GLYPH::DropZeroKernPairs() {
  if (!kernValues) return;
  // i advances only past a pair that stays, because a removal slides the next pair into place i.
  for (int i = 0; i < kernGlyphs.count;) {
    const int16* row = kernValues->items + size_t(i) * kernValues->width;
    bool zero = true;
    for (int m = 0; m < kernValues->width && zero; ++m) zero = row[m] == 0;
    if (zero)
      RemovePair(this, i);
    else
      ++i;
  }
  FreeEmptyKerning(this);
}

// ---------------------------------------------------------------------------
// Components

int GLYPH::UsesComponent(int k) const {
  // Looks at direct components only; a glyph used by a component's own base is not found.
  if (!components) return 0;
  for (int i = 0; i < components->count; ++i)
    if (components->items[i].glyph == k) return 1;
  return 0;
}

void GLYPH::DecomposeComponent(int c, const EXARRAY<GLYPH*>* glyphs) {
  if (!components || c < 0 || c >= components->count || !glyphs) return;
  DropTrueType();
  // The outline must be built before RemoveAt, which takes away the entry it is built from.
  // DropTrueType comes first because the node numbering is about to change; it does nothing while
  // the mask is swapped in.
  AppendBuilt(this, components->items[c].BuildGlyph(glyphs));
  components->RemoveAt(c, 1, false);
  FreeEmptyComponents(this);
}

int GLYPH::Decompose(const EXARRAY<GLYPH*>* glyphs, int remove) {
  if (!HasData(kDataComponents) || !glyphs) return 0;
  // Just the data record goes here. The glyph's own program is still needed by the merge at the
  // end.
  DropTTData();
  // A glyph made of components only takes over their hinting programs.
  const bool merging = count == 0 && masters == 1;
  TTH_BASIC_INTERPRETER program;
  // The number of nodes appended so far, which is the index of the next component's first node:
  // after a base of 12 nodes the next program is loaded at 12.
  int offset = 0;
  bool loaded = false;
  for (int i = 0; i < components->count; ++i) {
    const SEACDATA& sd = components->items[i];
    const int d = sd.glyph;
    if (d < 0) continue;
    // Scaled components take the other branch: their outline is added but their program is not
    // taken over. A shift alone does not prevent the merge.
    if (merging && sd.scale[0].x == 1.0 && sd.scale[0].y == 1.0) {
      const GLYPH* base = d < glyphs->count ? glyphs->items[d] : nullptr;
      if (!base) continue;
      std::unique_ptr<GLYPH> built = sd.BuildGlyph(glyphs);
      if (!built) continue;
      if (base->ttProgram && base->ttProgramLength > 0) {
        program.LoadProgram(base->ttProgram.get(), base->ttProgramLength, offset);
        loaded = true;
      }
      // The base's phantom points (its node count and the next) become
      // this glyph's, numbered once every outline is in.
      const int32 phantom = offset + base->count;
      // With offset 12 and a base of 20 nodes, points 32 and 33 are marked -1 and -2. This has to
      // happen before the next component is loaded, whose first nodes will carry those same
      // numbers.
      for (int c = 0; c < program.Count(); ++c) {
        TTH_EMPTY_COMMAND* cmd = dynamic_cast<TTH_EMPTY_COMMAND*>(program.At(c));
        if (!cmd) continue;
        // The second bound keeps the loop inside p when pointCount is larger than the array.
        for (int j = 0; j < cmd->pointCount && j < TTH_COMMAND::kMaxParameters; ++j) {
          if (cmd->p[j] == phantom)
            cmd->p[j] = -1;
          else if (cmd->p[j] == phantom + 1)
            cmd->p[j] = -2;
        }
      }
      offset += AppendBuilt(this, std::move(built));
    } else {
      // Every appended outline moves the numbering of later programs.
      offset += AppendBuilt(this, sd.BuildGlyph(glyphs));
    }
  }
  // The list is freed after the loop, which reads its entries while appending.
  if (remove) {
    components.reset();
  }
  // While the mask is swapped in the program belongs to the outline kept
  // in the mask slot: it stays as it is.
  if (merging && loaded && !swapped) {
    // count is final now, so the marks can be resolved: with 45 nodes in all, -1 becomes 45 and -2
    // becomes 46.
    for (int c = 0; c < program.Count(); ++c) {
      TTH_EMPTY_COMMAND* cmd = dynamic_cast<TTH_EMPTY_COMMAND*>(program.At(c));
      if (!cmd) continue;
      for (int j = 0; j < cmd->pointCount && j < TTH_COMMAND::kMaxParameters; ++j) {
        if (cmd->p[j] == -1) cmd->p[j] = count;
        else if (cmd->p[j] == -2) cmd->p[j] = count + 1;
      }
    }
    // The glyph's own program is added after the marks are resolved, so its points are not touched
    // by that loop, and before DropTTProgram frees its bytes.
    if (ttProgram && ttProgramLength > 0) program.LoadProgram(ttProgram.get(), ttProgramLength, 0);
    DropTTProgram();
    int32 length = 0;
    ttProgram = program.SaveProgram(&length);
    ttProgramLength = ttProgram ? length : 0;
    program.Clear();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Glyph indices

void GLYPH::ShiftGlyphIndices(int limit, int delta) {
  // limit itself is shifted too: for one glyph inserted at 10, limit 10 and delta 1 leave 9 alone
  // and turn 10 into 11. Pairs keep their order, so kernValues needs no change.
  for (int i = 0; i < kernGlyphs.count; ++i)
    if (kernGlyphs.items[i] >= limit) kernGlyphs.items[i] += delta;
  if (components)
    for (int i = 0; i < components->count; ++i)
      if (components->items[i].glyph >= limit) components->items[i].glyph += delta;
}

// An index outside the map stays as it is, and nothing is dropped; RemapGlyphIndicesFiltered
// treats such an index as a glyph that goes away.
void GLYPH::RemapGlyphIndices(const int32* map, int32 mapCount) {
  if (!map) return;
  auto remap = [&](int32& v) {
    if (v >= 0 && v < mapCount) v = map[v];
  };
  for (int i = 0; i < kernGlyphs.count; ++i) remap(kernGlyphs.items[i]);
  if (components)
    for (int i = 0; i < components->count; ++i) remap(components->items[i].glyph);
}

void GLYPH::SwapGlyphIndices(int k1, int k2) {
  // The else matters: with two separate tests, k1 would become k2 and then at once k1 again.
  auto swap = [&](int32& v) {
    if (v == k1)
      v = k2;
    else if (v == k2)
      v = k1;
  };
  for (int i = 0; i < kernGlyphs.count; ++i) swap(kernGlyphs.items[i]);
  if (components)
    for (int i = 0; i < components->count; ++i) swap(components->items[i].glyph);
}

bool GLYPH::RefersToGlyph(int k1, int k2) const {
  for (int i = 0; i < kernGlyphs.count; ++i)
    if (kernGlyphs.items[i] == k1 || kernGlyphs.items[i] == k2) return true;
  if (components)
    for (int i = 0; i < components->count; ++i)
      if (components->items[i].glyph == k1 || components->items[i].glyph == k2) return true;
  return false;
}

namespace {

// The common walk of the filtered remap and the range removal. newIndex
// gives the new index of an old one (negative: the glyph goes away).
template <typename NEW>
int Renumber(GLYPH* g, const EXARRAY<GLYPH*>* glyphs, int flags, bool keepOld, bool keepOldBases,
             NEW newIndex) {
  // Set when a pair or a component is thrown away; a component turned into outline does not count.
  int dropped = 0;
  // Pairs, compacted in order with their rows.
  int w = 0;
  // w is the write position and never passes i, so no row is overwritten before it has been moved.
  // If the middle one of three pairs goes, the third moves with its row from place 2 to place 1.
  for (int i = 0; i < g->kernGlyphs.count; ++i) {
    const int32 old = g->kernGlyphs.items[i];
    const int32 m = newIndex(old);
    if (m < 0) {
      dropped = 1;
      continue;
    }
    // With keepOld the test for glyphs that go away still applies; just the stored index is left
    // unchanged.
    g->kernGlyphs.items[w] = keepOld ? old : m;
    if (g->kernValues && w != i && i < g->kernValues->count)
      std::memmove(g->kernValues->items + size_t(w) * g->kernValues->width,
                   g->kernValues->items + size_t(i) * g->kernValues->width,
                   sizeof(int16) * size_t(g->kernValues->width));
    ++w;
  }
  if (w < g->kernGlyphs.count) {
    g->kernGlyphs.RemoveAt(w, g->kernGlyphs.count - w, false);
    if (g->kernValues && w < g->kernValues->count)
      g->kernValues->RemoveAt(w, g->kernValues->count - w, false);
    FreeEmptyKerning(g);
  }
  // Components.
  for (int c = 0; g->components && c < g->components->count;) {
    SEACDATA& sd = g->components->items[c];
    if (sd.glyph < 0) {  // no base: nothing to renumber
      ++c;
      continue;
    }
    const int32 m = newIndex(sd.glyph);
    if (m < 0) {
      if (flags & GLYPH::kRenumberDecompose) {
        // The component still holds its old index here, so glyphs must be the list in its old
        // numbering, with the base still in it.
        g->DecomposeComponent(c, glyphs);
      } else {
        // The next component slides into place c, so c does not advance. The list may be freed
        // here, which is why the loop tests g->components each time round.
        g->components->RemoveAt(c, 1, false);
        FreeEmptyComponents(g);
        dropped = 1;
      }
      continue;
    }
    if (!keepOldBases) sd.glyph = m;
    ++c;
  }
  return dropped;
}

}  // namespace

int GLYPH::RemapGlyphIndicesFiltered(const int32* map, int32 mapCount,
                                     const EXARRAY<GLYPH*>* glyphs, int flags) {
  if (!map) return 0;
  // An index the map does not cover names no glyph of the font.
  auto lookup = [&](int32 v) -> int32 { return v >= 0 && v < mapCount ? map[v] : -1; };
  const bool keep = (flags & kRenumberKeepIndices) != 0;
  // With both flags set, pairs keep their old indices while component bases are renumbered.
  return Renumber(this, glyphs, flags, keep, keep && !(flags & kRenumberDecompose), lookup);
}

// Both ends belong to the range, and b < a is an empty one. For a = 5 and b = 7, n is 3: index 4
// stays, 6 goes away and 8 becomes 5.
int GLYPH::RemoveGlyphRange(int a, int b, const EXARRAY<GLYPH*>* glyphs, int flags) {
  if (b < a) return 0;
  const int32 n = b - a + 1;
  auto lookup = [&](int32 v) -> int32 {
    if (v >= a && v <= b) return -1;
    return v > b ? v - n : v;
  };
  const bool keep = (flags & kRenumberKeepIndices) != 0;
  return Renumber(this, glyphs, flags, keep, keep && !(flags & kRenumberDecompose), lookup);
}

// ---------------------------------------------------------------------------
// Small queries

int GLYPH::HasData(uint32 kinds) const {
  // One match among the requested kinds is enough. Nodes means the outline now shown, which is the
  // mask while swapped is set.
  if ((kinds & kDataNodes) && count > 0) return 1;
  if ((kinds & kDataImage) && image.width && image.height && image.data) return 1;
  if ((kinds & kDataComponents) && components && components->count > 0) return 1;
  // While swapped, the mask's nodes sit in the glyph itself and the mask slot holds the real
  // outline, so count is the one to test.
  if (kinds & kDataMask) return swapped ? (count > 0 ? 1 : 0) : (mask && mask->count > 0 ? 1 : 0);
  if (hints) {
    if ((kinds & kDataHHints) && ListNotEmpty(hints->hHints.get())) return 1;
    if ((kinds & kDataVHints) && ListNotEmpty(hints->vHints.get())) return 1;
    if ((kinds & kDataHLinks) && ListNotEmpty(hints->hLinks.get())) return 1;
    if ((kinds & kDataVLinks) && ListNotEmpty(hints->vLinks.get())) return 1;
  }
  if (guides) {
    if ((kinds & kDataHGuides) && ListNotEmpty(guides->hGuides.get())) return 1;
    if ((kinds & kDataVGuides) && ListNotEmpty(guides->vGuides.get())) return 1;
  }
  if ((kinds & kDataTTProgram) && ttProgram && ttProgramLength > 0) return 1;
  // The record counts even when it no longer fits the outline; CurrentTTData is the call that
  // checks that.
  if ((kinds & kDataTTData) && ttData) return 1;
  return 0;
}

// sides is a set of bits, and the first mark found for one of them ends the search. Bits 1 and 2
// share the tests of zones and horizontal hints and guides, bits 4 and 8 those of vertical ones.
// fontGuides may be null.
int GLYPH::HasEdgeMarks(const VIEWXFORM* view, const GLYPHGUIDES* fontGuides, int sides) const {
  if (!view) return 0;
  const uint32 f = view->flags;
  const bool hintsShown = (f & VIEWXFORM::kShowHints) != 0;
  const bool guidesShown = (f & VIEWXFORM::kShowGuides) != 0;
  if ((sides & (1 | 4)) && swapped) return 1;
  if ((sides & 1) && (f & VIEWXFORM::kShowVerticalMetrics)) return 1;
  // An empty note is no mark, hence the test of its first character.
  if ((sides & 2) && ((note && note[0]) || mark != 0)) return 1;
  if (sides & (1 | 2)) {
    if (f & VIEWXFORM::kShowZones) return 1;
    if (hintsShown && HasData(kDataHHints | kDataHLinks)) return 1;
    if (guidesShown &&
        (HasData(kDataHGuides) || (fontGuides && ListNotEmpty(fontGuides->hGuides.get()))))
      return 1;
  }
  if ((sides & 4) && (f & VIEWXFORM::kShowAnchors) && anchors && anchors->AnchorCount() > 0) return 1;
  if (sides & (4 | 8)) {
    if (hintsShown && HasData(kDataVHints | kDataVLinks)) return 1;
    if (guidesShown &&
        (HasData(kDataVGuides) || (fontGuides && ListNotEmpty(fontGuides->vGuides.get()))))
      return 1;
  }
  return 0;
}

// n is the index of a node, and the contour holding it is deleted; it is not a contour number.
int GLYPH::DeleteContour(int n) {
  if (n < 0 || n >= count) return kContourRange;
  const int b = GetContourBegin(n), e = GetContourEnd(n);
  if (hints) hints->ClearReplacement();
  // Both ends are part of the contour, hence the + 1: b = 4 and e = 9 remove 6 nodes.
  RemoveNodeRecords(b, e - b + 1);
  return error;
}
