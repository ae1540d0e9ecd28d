// Values of the font's information worked out from its glyphs: vertical
// dimensions, PostScript alignment zones, stem snaps and TrueType stems,
// and the steps that make a font ready for generation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"

namespace {

using Names = std::initializer_list<const char*>;

// The glyph of that name when it has at least one node.
GLYPH* Outlined(const FONT* font, const char* name) {
  GLYPH* g = font->GlyphByName(name);
  return g && g->count > 0 ? g : nullptr;
}

// Bounds in master m; with the font's glyph list the components count too.
SRECT Bounds(const FONT* font, GLYPH* g, int m, bool components) {
  SRECT r;
  g->GetBounds(m, &r, components ? font->glyphs : nullptr, 0.0);
  return r;
}

// The largest top (or the lowest bottom) of the named glyphs in master m,
// starting from 0.
int Extreme(const FONT* font, Names names, int m, bool top, bool components, int limit = -32768) {
  int value = 0;
  for (const char* n : names) {
    GLYPH* g = Outlined(font, n);
    if (!g) continue;
    const SRECT r = Bounds(font, g, m, components);
    if (r.xmin > r.xmax) continue;
    if (top)
      value = std::max<int>(value, r.ymax);
    else if (r.ymin >= limit)
      value = std::min<int>(value, r.ymin);
  }
  return value;
}

// The overshoot beside a flat height h[m]: the largest top (or lowest
// bottom) of the glyphs within 30 percent beyond it; a glyph outside that
// sets the value back to the height. False when none of the glyphs exists.
bool Overshoot(const FONT* font, Names names, int masters, const int* h, bool top, int* out) {
  bool any = false;
  for (int m = 0; m < masters; ++m) out[m] = 0;
  for (const char* n : names) {
    GLYPH* g = Outlined(font, n);
    if (!g) continue;
    any = true;
    for (int m = 0; m < masters; ++m) {
      const SRECT r = Bounds(font, g, m, false);
      const int v = top ? r.ymax : r.ymin;
      const bool beyond = top ? v >= h[m] : v <= h[m];
      if (beyond && h[m] != 0 && double(v - h[m]) / h[m] <= 0.3)
        out[m] = top ? std::max(out[m], v) : std::min(out[m], v);
      else
        out[m] = h[m];
    }
  }
  return any;
}

struct StemEntry {
  int16 width[kMaxHintMasters];
  int count;
};

}  // namespace

void FONT::AutoDimensions(int master, int flags) {
  if (master < 0 || master >= MASTER_SET::kMasters) return;
  MASTER_INFO& mi = masterSet.masters[master];
  struct Measure {
    int bit;
    int32* member;
    Names names;
    bool top;
  };
  const Measure measures[] = {
      {0x1, &mi.ascender, {"b", "d", "l", "k"}, true},
      {0x2, &mi.descender, {"p", "q", "afii10082"}, false},
      {0x4, &mi.x_height, {"x", "y", "v", "w"}, true},
      {0x8, &mi.cap_height, {"H", "I", "K", "L", "B", "E", "F"}, true},
  };
  for (const Measure& e : measures) {
    if (!(flags & e.bit)) continue;
    const int v = Extreme(this, e.names, master, e.top, false);
    if (e.top ? v > 0 : v < 0) {
      *e.member = v;
      modified = 1;
    }
  }
}

void FONT::AutoZones(int) {
  if (info.blue_values_num > 0) return;
  const int masters = std::min(Masters(), MASTER_SET::kMasters);
  std::vector<int> values[MASTER_SET::kMasters];
  const int limit = -(30 * int(info.upm)) / 1000;
  for (int m = 0; m < masters; ++m) {
    values[m].push_back(
        Extreme(this, {"U", "V", "afii10032", "C", "G", "O", "Theta"}, m, false, true, limit));
    values[m].push_back(0);
  }
  // A flat height and its overshoot, in every master, when both are found.
  auto addPair = [&](Names flat, bool flatComponents, Names over) {
    int h[MASTER_SET::kMasters] = {}, o[MASTER_SET::kMasters] = {};
    bool found = false;
    for (int m = 0; m < masters; ++m) {
      h[m] = Extreme(this, flat, m, true, flatComponents);
      found = found || h[m] > 0;
    }
    if (!found || !Overshoot(this, over, masters, h, true, o)) return;
    for (int m = 0; m < masters; ++m) {
      values[m].push_back(h[m]);
      values[m].push_back(o[m]);
    }
  };
  addPair({"kappa", "afii10087", "y", "v", "w", "x"}, true,
          {"rho", "afii10065", "afii10080", "a", "c", "e", "o"});
  addPair({"Epsilon", "E", "afii10031", "K", "L", "H", "I"}, false,
          {"A", "Theta", "afii10032", "C", "G", "O"});
  for (int m = 0; m < masters; ++m) std::sort(values[m].begin(), values[m].end());

  // Pairs that touch in some master become one.
  const int pairs = int(values[0].size() / 2);
  std::vector<std::pair<int, int>> kept;  // (first pair, last pair) merged
  for (int p = 0; p < pairs; ++p) {
    bool touches = false;
    if (!kept.empty())
      for (int m = 0; m < masters && !touches; ++m)
        touches = values[m][size_t(2 * p)] == values[m][size_t(2 * kept.back().second + 1)];
    if (touches)
      kept.back().second = p;
    else
      kept.emplace_back(p, p);
  }
  const int n = std::min<int>(int(kept.size()), 7);
  for (int m = 0; m < masters; ++m)
    for (int k = 0; k < n; ++k) {
      masterSet.masters[m].blue_values[2 * k] = values[m][size_t(2 * kept[k].first)];
      masterSet.masters[m].blue_values[2 * k + 1] = values[m][size_t(2 * kept[k].second + 1)];
    }
  info.blue_values_num = 2 * n;

  if (info.other_blues_num > 0) return;
  int d[MASTER_SET::kMasters] = {}, o[MASTER_SET::kMasters] = {};
  bool found = false;
  for (int m = 0; m < masters; ++m) {
    d[m] = Extreme(this, {"afii10082", "rho", "p", "q"}, m, false, true);
    found = found || d[m] < 0;
  }
  // Without a descender glyph that overshoots, no zone is made: a zone
  // from the descender up to the baseline would cover the baseline zone.
  if (found && Overshoot(this, {"eta", "afii10085", "g"}, masters, d, false, o)) {
    for (int m = 0; m < masters; ++m) {
      masterSet.masters[m].other_blues[0] = std::min(d[m], o[m]);
      masterSet.masters[m].other_blues[1] = std::max(d[m], o[m]);
    }
    info.other_blues_num = 2;
  }
  modified = 1;
}

void FONT::BuildTTStems(int a, int hmax, int vmax) {
  info.stem_snap_h_num = 0;
  info.stem_snap_v_num = 0;
  ttinfo.hstem_data.Clear();
  ttinfo.vstem_data.Clear();
  if (a < 0 || a >= kMaxHintMasters) return;
  const int masters = std::min(Masters(), kMaxHintMasters);
  std::vector<StemEntry> table[2];
  int total[2] = {0, 0};
  std::vector<SHINT> hs, vs;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!g || !g->hints || a >= g->masters) continue;
    int h = 0, v = 0;
    g->hints->CountAll(&h, &v);
    hs.assign(size_t(h + 1) * kMaxHintMasters, kDefaultHint);
    vs.assign(size_t(v + 1) * kMaxHintMasters, kDefaultHint);
    g->hints->CollectHints(g, hs.data(), vs.data(), &h, &v, false);
    for (int dir = 0; dir < 2; ++dir) {
      const std::vector<SHINT>& list = dir == 0 ? hs : vs;
      const int n = dir == 0 ? h : v;
      for (int k = 0; k < n; ++k) {
        const SHINT* hint = list.data() + size_t(k) * kMaxHintMasters;
        if (dir == 0) {
          bool ghost = true;
          for (int m = 0; m < masters && ghost; ++m)
            ghost = hint[m].width == 21 || hint[m].width == -21 || hint[m].width == -20;
          if (ghost) continue;
        }
        ++total[dir];
        const int16 w = int16(std::abs(int(hint[a].width)));
        auto it = std::find_if(table[dir].begin(), table[dir].end(),
                               [&](const StemEntry& e) { return e.width[a] == w; });
        if (it != table[dir].end()) {
          ++it->count;
        } else if (table[dir].size() < 512) {
          StemEntry e{};
          for (int m = 0; m < kMaxHintMasters; ++m)
            e.width[m] = int16(std::abs(int(hint[m].width)));
          e.count = 1;
          table[dir].push_back(e);
        }
      }
    }
  }
  for (int dir = 0; dir < 2; ++dir) {
    if (total[dir] <= 16) continue;
    std::vector<StemEntry>& t = table[dir];
    std::stable_sort(t.begin(), t.end(),
                     [](const StemEntry& x, const StemEntry& y) { return x.count > y.count; });
    const int tolerance = std::max(1, t[0].width[a] / 15);
    const int take = std::min<int>(dir == 0 ? hmax : vmax, int(t.size()) / 5);
    int32& num = dir == 0 ? info.stem_snap_h_num : info.stem_snap_v_num;
    for (int k = 0; k < take && num < 12; ++k) {
      bool distinct = true;
      for (int j = 0; j < num && distinct; ++j) {
        const int32* snaps =
            dir == 0 ? masterSet.masters[a].stem_snap_h : masterSet.masters[a].stem_snap_v;
        distinct = std::abs(snaps[j] - t[size_t(k)].width[a]) > tolerance;
      }
      if (!distinct) continue;
      for (int m = 0; m < masters; ++m) {
        int32* snaps = dir == 0 ? masterSet.masters[m].stem_snap_h : masterSet.masters[m].stem_snap_v;
        snaps[num] = t[size_t(k)].width[m];
      }
      ++num;
    }
  }
  // The most frequent stem stays first; the others go in increasing order.
  for (int m = 0; m < masters; ++m) {
    if (info.stem_snap_h_num > 2)
      std::sort(masterSet.masters[m].stem_snap_h + 1,
                masterSet.masters[m].stem_snap_h + info.stem_snap_h_num);
    if (info.stem_snap_v_num > 2)
      std::sort(masterSet.masters[m].stem_snap_v + 1,
                masterSet.masters[m].stem_snap_v + info.stem_snap_v_num);
  }
  for (int dir = 0; dir < 2; ++dir) {
    const int32* snaps = dir == 0 ? masterSet.masters[0].stem_snap_h : masterSet.masters[0].stem_snap_v;
    const int num = dir == 0 ? info.stem_snap_h_num : info.stem_snap_v_num;
    EXARRAY<TTINFO_STEMRECORD>& stems = dir == 0 ? ttinfo.hstem_data : ttinfo.vstem_data;
    for (int k = 0; k < num; ++k) {
      bool present = false;
      for (int s = 0; s < stems.count && !present; ++s) present = stems.items[s].width == snaps[k];
      if (present) continue;
      TTINFO_STEMRECORD rec(snaps[k], info.upm);
      if (!rec.name[0])
        std::snprintf(rec.name, sizeof rec.name, dir == 0 ? "Y: %d" : "X: %d", int(snaps[k]));
      stems.Append(&rec, 1);
    }
  }
  ttinfo.OptimizePpms();
}

void TTINFO::OptimizePpms() {
  struct Ref {
    int value;
    EXARRAY<TTINFO_STEMRECORD>* list;
    int index;
  };
  for (int k = 0; k < 4; ++k) {
    auto field = [k](TTINFO_STEMRECORD& r) -> int16& {
      return k == 0 ? r.ppm2 : k == 1 ? r.ppm3 : k == 2 ? r.ppm4 : r.ppm5;
    };
    std::vector<Ref> refs;
    for (EXARRAY<TTINFO_STEMRECORD>* list : {&hstem_data, &vstem_data})
      for (int i = 0; i < list->count; ++i) refs.push_back({field(list->items[i]), list, i});
    if (refs.empty()) return;
    std::stable_sort(refs.begin(), refs.end(),
                     [](const Ref& x, const Ref& y) { return x.value < y.value; });
    for (size_t start = 0; start < refs.size();) {
      const int f = refs[start].value;
      size_t end = start + 1;
      while (end < refs.size() && refs[end].value - f <= f / (k + 2)) ++end;
      if (end - start >= 2) {
        int64 squares = 0;
        for (size_t j = start; j < end; ++j) squares += int64(refs[j].value) * refs[j].value;
        const int64 mean = squares / int64(end - start);
        const int v = int(std::ceil(std::sqrt(double(mean)) - 0.5));
        for (size_t j = start; j < end; ++j) refs[j].value = v;
      }
      start = end;
    }
    for (const Ref& r : refs) field(r.list->items[r.index]) = int16(r.value);
  }
}

namespace {

bool IsEmptyGlyph(const GLYPH* g) { return g && g->count == 0 && !g->HasData(0x20); }

// Whether the glyph may stand as a predefined control glyph (the null glyph
// of U+0000, the carriage return of U+000D): a glyph that carries another
// character ("carriagereturn" is the name of the visible arrow U+21B5) would
// lose it there.
bool MayBeControl(const GLYPH* g, int32 code) {
  if (!g) return false;
  for (int u = 0; u < g->GetUnicodeCount(); ++u)
    if (g->GetUnicode(u) != code) return false;
  return true;
}

// The first glyph of the names at or after index `from` that may stand for
// the control character `code`, else -1.
int32 FirstNamed(const FONT* font, Names names, int32 from, int32 code = -1) {
  for (const char* n : names) {
    int32 i = -1;
    if (font->FindGlyph(n, &i, true) && i >= from &&
        (code < 0 || MayBeControl(font->GetGlyph(i), code)))
      return i;
  }
  return -1;
}

}  // namespace

void FONT::PrepareForGeneration(int flags) {
  // PostScript names take only the printable ASCII characters.
  if (info.font_name) {
    char* w = info.font_name;
    for (const char* r = info.font_name; *r; ++r)
      if (static_cast<signed char>(*r) > 32) *w++ = *r;
    *w = 0;
  }
  const int masters = Masters();
  const bool symbol = info.ms_charset == 2;

  int16 spaceWidth[kMaxMasters];
  for (int m = 0; m < kMaxMasters; ++m) spaceWidth[m] = int16(info.upm / 2);
  {
    int32 s = -1;
    if (!FindGlyph("space", &s, true)) s = GlyphByUnicode(symbol ? 0xF020 : 0x20);
    if (s < 0 && !FindGlyph("nbspace", &s, true)) s = GlyphByUnicode(symbol ? 0xF0A0 : 0xA0);
    if (const GLYPH* g = GetGlyph(s))
      for (int m = 0; m < masters && m < g->masters; ++m) spaceWidth[m] = g->Metrics(m).x;
  }
  auto newEmpty = [&](const char* name, bool spaced) {
    auto g = std::make_unique<GLYPH>(masters);
    g->SetGlyphName(name);
    for (int m = 0; m < masters; ++m) g->Metrics(m).x = spaced ? spaceWidth[m] : 0;
    return AddGlyph(g.release(), 0);
  };
  auto place = [&](int32 from, int32 to) {
    if (from >= 0 && from != to) SwapGlyphs(from, to);
  };

  int32 notdef = -1;
  if (!FindGlyph(".notdef", &notdef, true)) notdef = newEmpty(".notdef", true);
  place(notdef, 0);

  if (flags & 0x40) {
    const GLYPH* g1 = GetGlyph(1);
    if (GlyphCount() < 2 || !IsEmptyGlyph(g1) || g1->Metrics(0).x != 0 || !MayBeControl(g1, 0)) {
      int32 n = FirstNamed(this, {".null", "NULL", "NUL"}, 1, 0);
      if (n < 0) n = newEmpty(".null", false);
      place(n, 1);
    }
    const GLYPH* g2 = GetGlyph(2);
    bool accepted = false;
    if (g2 && g2->name && MayBeControl(g2, 0x0D))
      for (const char* n : {"CR", "cr", "carriagereturn", "nonmarkingreturn", ".002"})
        accepted = accepted || std::strcmp(g2->name, n) == 0;
    if (!accepted && IsEmptyGlyph(g2) && MayBeControl(g2, 0x0D)) {
      accepted = true;
      for (int m = 0; m < masters; ++m) accepted = accepted && g2->Metrics(m).x == spaceWidth[m];
    }
    if (!accepted) {
      int32 n = FirstNamed(this, {"nonmarkingreturn", "CR", "cr", "carriagereturn"}, 2, 0x0D);
      if (n < 0) n = newEmpty("CR", true);
      place(n, 2);
    }
  }

  {
    int32 s = FirstNamed(this, {"space", "uni0020", "nbspace", "u0020"}, 0);
    if (s < 0) s = GlyphByUnicode(0x20);
    if (s < 0) s = GlyphByUnicode(0xF020);
    if (s < 0 && (flags & 0x08)) {
      auto g = std::make_unique<GLYPH>(masters);
      g->SetGlyphName("space");
      for (int m = 0; m < masters; ++m) g->Metrics(m).x = int16(info.upm / 2);
      g->ClearUnicodes();
      g->AddUnicode(symbol ? 0xF020 : 0x20);
      s = AddGlyph(g.release(), 0);
    }
    // The first three places are taken by now; a space among them stays.
    if ((flags & 0x40) && s >= 3) place(s, 3);
  }

  if (flags & 0x01) AutoZones(0);

  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!g || !g->hints) continue;
    const bool indexed = !g->indexed && g->count > 10 && g->BuildNodeIndex();
    if (g->HasHintConflicts()) g->AutoReplaceHints();
    g->CheckHintsValid();
    if (indexed) g->DropNodeIndex();
  }

  for (int m = 0; m < masters; ++m) {
    if (flags & 0x02) AutoDimensions(m, 0xF);
    if (flags & 0x04) {
      // Glyphs without hints of either direction are autohinted with the
      // master's zones; empty glyphs lose their hint records.
      int16 zoneValues[2 * 16];
      int zoneCount = 0;
      GetAlignmentZones(zoneValues, &zoneCount, m);
      SHINT zones[16];
      for (int z = 0; z < zoneCount && z < 16; ++z)
        zones[z] = SHINT{zoneValues[2 * z], zoneValues[2 * z + 1]};
      for (int32 i = 0; i < GlyphCount(); ++i) {
        GLYPH* g = GetGlyph(i);
        if (!g) continue;
        if (g->count == 0) {
          delete g->hints;
          g->hints = nullptr;
          continue;
        }
        const bool indexed = !g->indexed && g->count > 10 && g->BuildNodeIndex();
        if (!g->HasData(0x2 | 0x4)) g->Autohint(m, zones, zoneCount, glyphs, int(info.upm));
        g->CheckHintsValid();
        if (indexed) g->DropNodeIndex();
      }
    }
    if (flags & 0x10) CalcAverageWidth(m);
    if (flags & 0x20) CalcBoundingBox(m, true, true);
  }
}
