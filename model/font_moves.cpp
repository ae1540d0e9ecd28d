// FONT: rearranging a font. Sorting, moving glyphs in the glyph list or
// between chart cells, deleting the glyphs of cells, taking Unicode values
// away, and reencoding by names or by code page, carried through every
// reference by index and announced through the change hook.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/strings.h"
#include "model/undostore.h"

// Puts the glyph with the old index order[j] at position j and carries the change through undo
// data, collection, references and chart tables. An order that is no permutation is refused before
// anything has been changed.
void FONT::ReorderGlyphs(const int32* order) {
  if (!order) return;
  int32 n = GlyphCount();
  // The same order seen from the old index, as the remapping calls need it: order 2, 0, 1 gives 1,
  // 2, 0.
  std::vector<int32> inverse(static_cast<size_t>(n), -1);
  for (int32 j = 0; j < n; ++j) {
    int32 old = order[j];
    // Anything but a permutation would lose or duplicate glyphs.
    if (old < 0 || old >= n || inverse[old] >= 0) return;
    inverse[old] = j;
  }
  OwnBorrowedGlyphs();
  ClearNameIndex();
  if (undo) undo->MapKeys(inverse.data(), n);
  RemapCollection(inverse.data(), n);
  for (int32 i = 0; i < n; ++i)
    if (GLYPH* g = glyphs->items[i]) g->RemapGlyphIndices(inverse.data(), n);
  if (cellMapValid) {
    // An encoding chart stores glyph indices in its cells. A Unicode chart stores codes, so there
    // the table behind them is renumbered instead.
    if (chartMode == kChartEncoding) {
      int32 end = std::min(lastCell + 1, cellMap->count);
      for (int32 c = 0; c < end; ++c) {
        int32& e = cellMap->items[c];
        if (e >= 0 && e < n) e = inverse[e];
      }
    } else if (IsUnicodeChart() && unicodeIndex) {
      for (int32 u = 0; u < 65536; ++u) {
        uint16& e = unicodeIndex[u];
        if (e != kNoGlyph && e < n) e = static_cast<uint16>(inverse[e]);
      }
    }
  }
  // The slots are overwritten in the new order, so the pointers are read from a copy.
  std::vector<GLYPH*> old(glyphs->items, glyphs->items + n);
  for (int32 j = 0; j < n; ++j) glyphs->items[j] = old[order[j]];
}

int FONT::MoveGlyph(int32 from, int32 to) {
  int32 n = GlyphCount();
  // A move onto itself or with an index out of range changes nothing and still returns 1.
  if (from == to) return 1;
  if (from < 0 || to < 0 || from >= n || to >= n) return 1;
  std::vector<int32> map(static_cast<size_t>(n));
  OwnBorrowedGlyphs();
  for (int32 k = 0; k < n; ++k) map[k] = k;
  // The glyphs between the two places shift by one towards the gap. Moving 1 to 3 among 5 glyphs
  // gives the map 0, 3, 1, 2, 4.
  map[from] = to;
  if (from < to)
    for (int32 k = from + 1; k <= to; ++k) map[k] = k - 1;
  else
    for (int32 k = to; k < from; ++k) map[k] = k + 1;
  for (int32 i = 0; i < n; ++i)
    if (GLYPH* g = glyphs->items[i]) g->RemapGlyphIndices(map.data(), n);
  // Snapshots and the collection name glyphs by index: they move along, or
  // Undo would give a glyph another glyph's past.
  if (undo) undo->MapKeys(map.data(), n);
  RemapCollection(map.data(), n);
  // Positions are those from before the move. The moved glyph is announced first, then its
  // neighbours, starting beside its old place.
  NotifyGlyphMoved(from, to);
  if (from < to)
    for (int32 k = from + 1; k <= to; ++k) NotifyGlyphMoved(k, k - 1);
  else
    for (int32 k = from - 1; k >= to; --k) NotifyGlyphMoved(k, k + 1);
  // Saved first because the shift overwrites this slot; memmove is needed since source and target
  // ranges overlap.
  GLYPH* moving = glyphs->items[from];
  if (from < to)
    std::memmove(glyphs->items + from, glyphs->items + from + 1, sizeof(GLYPH*) * size_t(to - from));
  else
    std::memmove(glyphs->items + to + 1, glyphs->items + to, sizeof(GLYPH*) * size_t(from - to));
  glyphs->items[to] = moving;
  ClearNameIndex();
  modified = 1;
  return 1;
}

namespace {

// Names a slot of an encoding (codes outside the encoding are left alone).
void SetEncodingSlot(ENCODING* enc, int32 code, const char* name) {
  if (!enc || code < 0 || code >= enc->Count()) return;
  enc->SetName(code, name);
}

// At least four digits, padded with zeros: code 7 gives _0007.
std::string PlaceholderOf(int32 code) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "_%04i", static_cast<int>(code));
  return buffer;
}

}  // namespace

// Moves the glyph shown in one cell to another. Unicode and glyph order charts have their own
// methods; the rest handles encoding charts, where cells hold glyph indices and names decide the
// place. It returns 0 if nothing was done, and 1 otherwise or for equal cells.
int FONT::MoveCellGlyph(int32 from, int32 to, int flags) {
  if (IsUnicodeChart()) return MoveUnicodeCell(from, to, flags);
  if (chartMode == kChartGlyphOrder) return MoveGlyph(from, to);
  if (!encoding) return 0;
  // A cell past the end stands for the next new one.
  if (to > lastCell + 1) to = lastCell + 1;
  int32 s = GetCellGlyphIndex(from);
  int32 t = GetCellGlyphIndex(to);
  if (s < 0 && t < 0) return 0;
  if (s == 0 && t == 0) return 0;
  if (from == to) return 1;
  if (to < 0 || from < 0) return 0;
  // One glyph shown in both cells: there is nothing to move.
  if (s == t) return 0;
  modified = 1;
  auto leaveSource = [&]() {
    if (flags & kMoveRemoveSource) RemoveCell(from);
    else SetCellEntry(from, -1);
  };
  // The encoding change of flag 64: the target slot takes the glyph's name.
  auto renameSlots = [&](int32 glyph) {
    const char* name = glyphs->items[glyph]->GetName();
    std::string placeholder = PlaceholderOf(from);
    // The encoding in use and the font's stored own one are changed alike. The source code gets
    // the placeholder, so that the name does not remain in both slots.
    for (ENCODING* enc : {encoding.get(), ownEncoding.get()}) {
      if (!enc) continue;
      SetEncodingSlot(enc, to, name);
      if (from < enc->Count()) SetEncodingSlot(enc, from, placeholder.c_str());
    }
  };
  if (s >= 0 && t < 0) {
    if ((flags & kMoveRename) && (from < chartCellCount || to < chartCellCount)) {
      // A target within the chart has a name to offer: either the glyph takes it or, with the
      // encoding change, the slot takes the glyph's. A cell behind the chart has none, so a unique
      // one is made.
      if (to < chartCellCount) {
        if (flags & kMoveChangeEncoding) {
          renameSlots(s);
        } else if (const char* name = encoding->GetName(to)) {
          SetNameOf(s, name);
        }
      } else {
        std::string name;
        MakeUniqueGlyphName(to, &name, false);
        SetNameOf(s, name.c_str());
      }
    }
    // Written before the source is released, since removing a cell behind the chart moves the
    // later ones up and "to" would point elsewhere.
    SetCellEntry(to, s);
    leaveSource();
  } else if (s >= 0 && t >= 0) {
    if (flags & kMoveRename) {
      if ((flags & kMoveChangeEncoding) && to < chartCellCount)
        renameSlots(s);
      else
        SetNameOf(s, glyphs->items[t]->GetName());
    }
    if (flags & kMoveReplace) {
      // The map translates indices from before the removal of t. It is needed for the cells, for
      // s, which is one lower if it stood behind t, and for the notifications.
      ResetGlyphOrderMap();
      RemoveGlyphs(t, t);
      MarkGlyphOrderRemoved(t);
      int32 end = std::min(lastCell + 1, cellMap->count);
      for (int32 c = 0; c < end; ++c) {
        int32& e = cellMap->items[c];
        if (e >= 0) e = GetGlyphOrder(e);
      }
      SetCellEntry(to, GetGlyphOrder(s));
      leaveSource();
      for (int32 i = 0; i < glyphOrderCount; ++i)
        if (glyphOrderMap[i] != i) NotifyGlyphMoved(i, glyphOrderMap[i]);
      FreeGlyphOrderMap();
    } else {
      std::string name;
      // The displaced glyph gets a fresh name and a cell at the end. The number is taken before
      // AppendCell, so it matches the new cell.
      MakeUniqueGlyphName(lastCell + 1, &name, false);
      SetNameOf(t, name.c_str());
      AppendCell(t);
      SetCellEntry(to, s);
      leaveSource();
    }
  } else {
    // An empty source moved onto a glyph clears the target: its glyph is deleted or, without
    // replacing, sent from a chart cell to the end.
    if (flags & kMoveReplace) {
      DeleteCellGlyphs(to, to, nullptr);
    } else if (to < chartCellCount) {
      std::string name;
      MakeUniqueGlyphName(lastCell + 1, &name, false);
      SetNameOf(t, name.c_str());
      AppendCell(t);
      SetCellEntry(to, -1);
    }
  }
  lastCell = std::max(lastCell, to);
  return 1;
}

// In a Unicode chart a cell holds a code, so a move changes the glyphs' Unicode values and the
// entries of unicodeIndex.
int FONT::MoveUnicodeCell(int32 from, int32 to, int flags) {
  if (from == to) return 1;
  if (to > lastCell + 1) to = lastCell + 1;
  int32 s = GetCellGlyphIndex(from);
  int32 t = GetCellGlyphIndex(to);
  if (s < 0 && t < 0) return 0;
  if (to < 0) return 0;
  EnsureUnicodeIndex();
  const bool keep = (flags & kMoveKeepSource) != 0;
  // Both codes are read now, because the steps below overwrite the cells they come from.
  const int32 cf = CellEntry(from);
  const int32 ct = CellEntry(to);
  auto clearIndex = [&](int32 code) {
    if (code >= 0 && code <= 0xFFFF) unicodeIndex[code] = kNoGlyph;
  };
  // Gives a glyph without a value a cell of its own under a free private code. If none is left, it
  // gets no cell.
  auto privateCell = [&](int32 glyph) {
    int32 p = FreePrivateCode(kPrivateFirst);
    if (p < 0) return;
    unicodeIndex[p] = static_cast<uint16>(glyph);
    AppendCell(p);
  };
  if (s >= 0 && t < 0) {
    GLYPH* sg = glyphs->items[s];
    if (!keep) {
      TakeUnicode(sg, cf, false);
      SetCellEntry(from, -1);
      clearIndex(cf);
    }
    // A target behind the chart has no code, so the cell gets a free private one, which is not
    // added to the glyph's values.
    int32 code = GetCellUnicode(to);
    if (code >= 0)
      sg->AddUnicode(code);
    else
      code = FreePrivateCode(kPrivateFirst);
    if (code >= 0) {
      SetCellEntry(to, code);
      unicodeIndex[code] = static_cast<uint16>(s);
    }
  } else if (t >= 0 && s < 0) {
    if (flags & kMoveReplace) {
      DeleteCellGlyphs(to, to, nullptr);
    } else {
      TakeUnicode(glyphs->items[t], ct, false);
      // The new code is sought while ct is still marked as used, so a private ct is not picked
      // again.
      privateCell(t);
      clearIndex(ct);
      SetCellEntry(to, -1);
    }
  } else if (flags & kMoveReplace) {
    GLYPH* sg = glyphs->items[s];
    GLYPH* tg = glyphs->items[t];
    if (!keep) TakeUnicode(sg, cf, false);
    if (UnicodeCount(tg) > 0 && ct >= 0) sg->AddUnicode(ct);
    ResetGlyphOrderMap();
    // Decided before DetachCellUnicode, which lowers the count when it takes a value. A target
    // glyph with several values survives and just gives up the one of this cell.
    bool removeT = UnicodeCount(tg) < 2;
    if (removeT) MarkGlyphOrderRemoved(t);
    if (DetachCellUnicode(to)) {
      RemoveGlyphs(t, t);
      // The table still holds indices from before the removal; entries of the removed glyph become
      // kNoGlyph.
      for (int32 u = 0; u < 65536; ++u) {
        uint16& e = unicodeIndex[u];
        if (e != kNoGlyph) {
          int32 v = GetGlyphOrder(e);
          e = v < 0 ? kNoGlyph : static_cast<uint16>(v);
        }
      }
    }
    if (ct >= 0 && ct <= 0xFFFF) unicodeIndex[ct] = static_cast<uint16>(GetGlyphOrder(s));
    if (!keep) {
      clearIndex(cf);
      SetCellEntry(from, -1);
    }
    for (int32 i = 0; i < glyphOrderCount; ++i)
      if (glyphOrderMap[i] != i) NotifyGlyphMoved(i, glyphOrderMap[i]);
    FreeGlyphOrderMap();
  } else {
    GLYPH* sg = glyphs->items[s];
    GLYPH* tg = glyphs->items[t];
    if (ct >= 0 && ct <= 0xFFFF) unicodeIndex[ct] = static_cast<uint16>(s);
    // Counted before the value is taken: with fewer than two, t is left without a value and needs
    // a private cell to stay visible.
    int had = UnicodeCount(tg);
    if (had > 0 && ct >= 0) sg->AddUnicode(ct);
    TakeUnicode(tg, ct, false);
    if (had < 2) privateCell(t);
    if (!keep) {
      clearIndex(cf);
      SetCellEntry(from, -1);
      TakeUnicode(sg, cf, false);
    }
  }
  DropUnicodeLookup();
  lastCell = std::max(lastCell, to);
  modified = 1;
  return 1;
}

// Deletes the glyphs of the cells first to last, limited to those set in the mask if there is one.
// In a Unicode chart a glyph with several values goes only when all of them are deleted; until
// then it just loses values.
void FONT::DeleteCellGlyphs(int32 first, int32 last, const uint32* mask) {
  OwnBorrowedGlyphs();
  modified = 1;
  ClearNameIndex();
  int32 n = GlyphCount();
  const bool unicodeChart = IsUnicodeChart();
  // What each glyph still has to lose before it is deleted: its number of values in a Unicode
  // chart, otherwise 1.
  std::vector<int32> cells(static_cast<size_t>(n), 1);
  if (unicodeChart)
    for (int32 i = 0; i < n; ++i) cells[i] = std::max(1, UnicodeCount(glyphs->items[i]));
  first = std::max(first, 0);
  last = std::min(last, lastCell);
  for (int32 c = first; c <= last; ++c) {
    // One bit per cell, 32 to a word: cell 37 is bit 5 of word 1.
    if (mask && !(mask[c >> 5] & (1u << (c & 31)))) continue;
    int32 g = GetCellGlyphIndex(c);
    if (g < 0 || cells[g] <= 0) continue;
    if (unicodeChart && cells[g] > 1) TakeUnicode(glyphs->items[g], CellEntry(c), true);
    --cells[g];
  }
  ResetGlyphOrderMap();
  int32 next = 0;
  // The survivors are numbered without gaps in their old order: counts 1, 0, 1 give 0, -1, 1.
  for (int32 i = 0; i < n; ++i) glyphOrderMap[i] = cells[i] > 0 ? next++ : -1;
  if (next == n) {
    FreeGlyphOrderMap();
    DropUnicodeLookup();
    return;
  }
  // Done while the doomed glyphs still exist, because the call works with the complete list.
  // CompactGlyphList deletes them afterwards.
  for (int32 i = 0; i < n; ++i)
    if (glyphOrderMap[i] >= 0 && glyphs->items[i])
      glyphs->items[i]->RemapGlyphIndicesFiltered(glyphOrderMap.get(), n, glyphs.get(),
                                                  GLYPH::kRenumberDecompose);
  if (undo) undo->RemapKeys(glyphOrderMap.get(), n);
  RemapCollection(glyphOrderMap.get(), n);
  CompactGlyphList(glyphOrderMap.get());
  NotifyGlyphsRenumbered(glyphOrderMap.get());
  for (int32 i = 0; i < glyphOrderCount; ++i)
    if (glyphOrderMap[i] != i) NotifyGlyphMoved(i, glyphOrderMap[i]);
  FreeGlyphOrderMap();
  ClearNameIndex();
}

// Deletes the glyphs whose map entry is negative and closes the gaps. Only the sign is read, so
// the map must number the survivors in ascending order to agree with the result.
void FONT::CompactGlyphList(const int32* map) {
  int32 n = GlyphCount();
  int32 w = 0;
  for (int32 i = 0; i < n; ++i) {
    if (map[i] < 0) {
      glyphs->DeleteAt(i);
      continue;
    }
    glyphs->items[w++] = glyphs->items[i];
  }
  glyphs->RemoveAt(w, n - w, true);
}

// Takes the value of a cell from its glyph and returns the glyph's index, or -1 if there was
// nothing to take. The glyph itself stays in the font.
int32 FONT::RemoveCellUnicode(int32 cell) {
  if (cell < 0 || !IsUnicodeChart()) return -1;
  int32 g = GetCellGlyphIndex(cell);
  if (g < 0) return -1;
  GLYPH* glyph = glyphs->items[g];
  int32 code = CellEntry(cell);
  TakeUnicode(glyph, code, false);
  DropUnicodeLookup();
  modified = 1;
  // A cell behind the chart keeps its entry and so goes on showing the glyph.
  if (cell >= chartCellCount) return g;
  SetCellEntry(cell, -1);
  // The code no longer belongs to the glyph.
  if (unicodeIndex && code >= 0 && code <= 0xFFFF && unicodeIndex[code] == g)
    unicodeIndex[code] = kNoGlyph;
  // Without any value the glyph would vanish from the chart, so it gets a private code and a cell
  // at the end.
  if (UnicodeCount(glyph) == 0) {
    EnsureUnicodeIndex();
    int32 p = FreePrivateCode(kPrivateFirst);
    if (p >= 0) {
      unicodeIndex[p] = static_cast<uint16>(g);
      AppendCell(p);
    }
  }
  return g;
}

int FONT::ApplyEncodingNames(const char* const* names, int32 count, bool swap) {
  if (!names || !encoding) return 0;
  for (int32 c = 0; c < chartCellCount && c < count; ++c) {
    int32 g = GetCellGlyphIndex(c);
    if (g < 0) continue;
    const char* name = names[c];
    GLYPH* glyph = glyphs->items[g];
    if (!name || (glyph->GetName() && std::strcmp(glyph->GetName(), name) == 0)) continue;
    // Another glyph may already have the wanted name. It is renamed first, to the old name of g
    // when swapping and otherwise to a unique one, so that the name goes to g alone.
    int32 other = FindOtherGlyphByName(name, g);
    if (other >= 0) {
      if (swap) {
        std::string old = glyph->GetName() ? glyph->GetName() : "";
        SetNameOf(other, glyph->name ? old.c_str() : nullptr);
      } else {
        std::string unique;
        MakeUniqueGlyphName(other, &unique, false);
        SetNameOf(other, unique.c_str());
      }
    }
    SetNameOf(g, name);
    ClearNameIndex();
  }
  modified = 1;
  return 1;
}

// Gives the glyphs of the first 256 cells the values of a code page. The cell map and unicodeIndex
// are left as they are, so the chart shows the new values only after it is mapped again.
void FONT::ApplyCodePageUnicodes(const uint16* table, int flags) {
  if (!table) return;
  // A copy of which glyph stood for each code beforehand, used to find the glyph that has to give
  // a value up.
  std::vector<uint16> before;
  if (unicodeIndex) before.assign(unicodeIndex.get(), unicodeIndex.get() + 65536);
  for (int32 cell = 0; cell < 256; ++cell) {
    int32 g = GetCellGlyphIndex(cell);
    if (g < 0) continue;
    GLYPH* glyph = glyphs->items[g];
    int32 c = CellEntry(cell);
    int32 n = table[cell];
    if (c == n || (c < 0 && n == 0xFFFF)) continue;
    if (!(flags & kMoveKeepSource)) TakeUnicode(glyph, c, true);
    // 0xFFFF marks a code without a character: the glyph has lost its old value, if that was asked
    // for, and gets no new one.
    if (n == 0xFFFF) continue;
    glyph->AddUnicode(n);
    if (before.empty()) continue;
    int32 h = before[n] == kNoGlyph ? -1 : before[n];
    // The glyph that had the value loses it (not the glyph that takes it).
    if (h < 0 || h == g || h >= GlyphCount() || !glyphs->items[h]) continue;
    GLYPH* holder = glyphs->items[h];
    // A holder with a single value is emptied; one with several gives up just this one.
    if (UnicodeCount(holder) < 2)
      holder->ClearUnicodes();
    else
      TakeUnicode(holder, n, false);
  }
  DropUnicodeLookup();
  modified = 1;
}
