// Values of the font's information worked out from its glyphs: vertical
// dimensions, PostScript alignment zones, stem snaps and TrueType stems.
// The steps that make a font ready for generation, which hint glyphs, are
// in outline/fontprepare.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/ttinfo.h"

namespace {

using Names = std::initializer_list<const char*>;

// The first glyph of each of the names asked for, as FONT::GlyphByName
// finds it, from one walk over the glyph list: a font of tens of thousands
// of glyphs is measured without a name index of its own.
class NAMED_GLYPHS {
 public:
  NAMED_GLYPHS(const FONT* font, std::initializer_list<Names> lists) {
    size_t longest = 0;
    for (Names names : lists)
      for (const char* n : names) {
        found.emplace(n, nullptr);
        longest = std::max(longest, std::strlen(n));
      }
    // Names repeated across the lists share one map entry, so they count once here and the walk
    // can stop when the last entry is filled.
    size_t missing = found.size();
    for (int32 i = 0; i < font->GlyphCount() && missing > 0; ++i) {
      GLYPH* g = font->GetGlyph(i);
      const char* name = g ? g->GetName() : nullptr;
      if (!name) continue;
      // Reading one character past the longest wanted name is enough to tell that a name is too
      // long: with 9 as the longest, a name of 40 characters yields 10 and is passed over.
      const size_t length = strnlen(name, longest + 1);
      if (length > longest) continue;
      auto it = found.find(std::string_view(name, length));
      if (it != found.end() && !it->second) {
        it->second = g;
        --missing;
      }
    }
  }
  GLYPH* operator()(const char* name) const {
    auto it = found.find(name);
    return it == found.end() ? nullptr : it->second;
  }

 private:
  // The keys are views, not copies: they rely on the names being string literals, which outlive
  // the lists passed in.
  std::unordered_map<std::string_view, GLYPH*> found;
};

// The glyph of that name when it has at least one node.
GLYPH* Outlined(const NAMED_GLYPHS& glyphs, const char* name) {
  GLYPH* g = glyphs(name);
  return g && g->count > 0 ? g : nullptr;
}

// Bounds in master m; with the font's glyph list the components count too.
SRECT Bounds(const FONT* font, GLYPH* g, int m, bool components) {
  SRECT r;
  g->GetBounds(m, &r, components ? font->glyphs.get() : nullptr, 0.0);
  return r;
}

// The largest top (or the lowest bottom) of the named glyphs in master m,
// starting from 0.
int Extreme(const FONT* font, const NAMED_GLYPHS& glyphs, Names names, int m, bool top,
            bool components, int limit = -32768) {
  // Starting at 0 means a top is never reported below the baseline nor a bottom above it. 0 is
  // also the result when no glyph can be measured, and callers take it as not found.
  int value = 0;
  for (const char* n : names) {
    GLYPH* g = Outlined(glyphs, n);
    if (!g) continue;
    const SRECT r = Bounds(font, g, m, components);
    if (r.xmin > r.xmax) continue;
    // The limit bears on bottoms only: with -30, a bottom of -45 is left out altogether, not cut
    // to -30.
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
bool Overshoot(const FONT* font, const NAMED_GLYPHS& glyphs, Names names, int masters,
               const int* h, bool top, int* out) {
  bool any = false;
  for (int m = 0; m < masters; ++m) out[m] = 0;
  for (const char* n : names) {
    GLYPH* g = Outlined(glyphs, n);
    if (!g) continue;
    any = true;
    for (int m = 0; m < masters; ++m) {
      const SRECT r = Bounds(font, g, m, false);
      const int v = top ? r.ymax : r.ymin;
      const bool beyond = top ? v >= h[m] : v <= h[m];
      // For bottoms the height and the difference are both negative, so the quotient is positive
      // either way: 512 over 500 gives 0.024, -210 under -200 gives 0.05. The test for 0 keeps the
      // division defined.
      if (beyond && h[m] != 0 && double(v - h[m]) / h[m] <= 0.3)
        out[m] = top ? std::max(out[m], v) : std::min(out[m], v);
      else
        out[m] = h[m];
    }
  }
  return any;
}

// A group of hints with the same width in the counted master. The widths are absolute values,
// taken in each master from the first hint of the group.
struct StemEntry {
  int16 width[kMaxHintMasters];
  int count;
};

}  // namespace

// Measures only the dimensions whose bits are set: flags 0x5 updates the ascender and the x-height
// and leaves the other two.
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
  const NAMED_GLYPHS glyphs(this, {measures[0].names, measures[1].names, measures[2].names,
                                   measures[3].names});
  for (const Measure& e : measures) {
    if (!(flags & e.bit)) continue;
    const int v = Extreme(this, glyphs, e.names, master, e.top, false);
    // A result of 0 means no usable glyph, and the stored value stays as it was.
    if (e.top ? v > 0 : v < 0) {
      *e.member = v;
      modified = 1;
    }
  }
}

void FONT::AutoZones(int) {
  // Existing blue values end the method at once, so new zones need info.blue_values_num set to 0
  // first.
  if (info.blue_values_num > 0) return;
  const int masters = std::min(Masters(), MASTER_SET::kMasters);
  std::vector<int> values[MASTER_SET::kMasters];
  // Three percent of the em below the baseline: -30 at 1000 units, -61 at 2048.
  const int limit = -(30 * int(info.upm)) / 1000;
  // Each name used in the Extreme and Overshoot calls below has to appear here too, or its lookup
  // gives null and the glyph is ignored.
  const NAMED_GLYPHS glyphs(
      this, {{"U", "V", "afii10032", "C", "G", "O", "Theta"},
             {"kappa", "afii10087", "y", "v", "w", "x"},
             {"rho", "afii10065", "afii10080", "a", "c", "e", "o"},
             {"Epsilon", "E", "afii10031", "K", "L", "H", "I"},
             {"A", "Theta", "afii10032", "C", "G", "O"},
             {"afii10082", "rho", "p", "q"},
             {"eta", "afii10085", "g"}});
  for (int m = 0; m < masters; ++m) {
    // The baseline pair is added even when no glyph is found, as 0 and 0, so the list of a master
    // is never empty.
    values[m].push_back(Extreme(this, glyphs, {"U", "V", "afii10032", "C", "G", "O", "Theta"}, m,
                                false, true, limit));
    values[m].push_back(0);
  }
  // A flat height and its overshoot, in every master, when both are found.
  auto addPair = [&](Names flat, bool flatComponents, Names over) {
    int h[MASTER_SET::kMasters] = {}, o[MASTER_SET::kMasters] = {};
    bool found = false;
    for (int m = 0; m < masters; ++m) {
      h[m] = Extreme(this, glyphs, flat, m, true, flatComponents);
      found = found || h[m] > 0;
    }
    // A height above 0 in one master is enough. The pair then goes into each master, which keeps
    // the lists equally long and the pair indices comparable.
    if (!found || !Overshoot(this, glyphs, over, masters, h, true, o)) return;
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
  // Merging is decided once for all masters, as they share one count. With sorted values -12 0 500
  // 512 512 530, pairs 1 and 2 touch at 512 and become the single zone 500 to 530.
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
  // Seven pairs fill the 14 entries of blue_values.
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
    d[m] = Extreme(this, glyphs, {"afii10082", "rho", "p", "q"}, m, false, true);
    found = found || d[m] < 0;
  }
  // Without a descender glyph that overshoots, no zone is made: a zone
  // from the descender up to the baseline would cover the baseline zone.
  if (found && Overshoot(this, glyphs, {"eta", "afii10085", "g"}, masters, d, false, o)) {
    for (int m = 0; m < masters; ++m) {
      // Bottom first, as in blue_values: a descender of -200 with an overshoot of -212 is stored
      // as -212, -200.
      masterSet.masters[m].other_blues[0] = std::min(d[m], o[m]);
      masterSet.masters[m].other_blues[1] = std::max(d[m], o[m]);
    }
    info.other_blues_num = 2;
  }
  modified = 1;
}

// Counts hint widths in master a and stores snaps for all masters; hmax and vmax cap the width
// groups examined per direction. The old results are cleared before a is checked, so an a out of
// range leaves no stems.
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
    // CountAll gives the sizes for the buffers that CollectHints fills. Each hint takes a row of
    // kMaxHintMasters entries, and the extra row keeps the buffer from being empty when a
    // direction has no hints.
    hs.assign(size_t(h + 1) * kMaxHintMasters, kDefaultHint);
    vs.assign(size_t(v + 1) * kMaxHintMasters, kDefaultHint);
    g->hints->CollectHints(g, hs.data(), vs.data(), &h, &v, false);
    for (int dir = 0; dir < 2; ++dir) {
      const std::vector<SHINT>& list = dir == 0 ? hs : vs;
      const int n = dir == 0 ? h : v;
      for (int k = 0; k < n; ++k) {
        const SHINT* hint = list.data() + size_t(k) * kMaxHintMasters;
        if (dir == 0) {
          // A horizontal hint is left out only when its width is one of these values in every
          // master; another width in one master makes it count.
          bool ghost = true;
          for (int m = 0; m < masters && ghost; ++m)
            ghost = hint[m].width == 21 || hint[m].width == -21 || hint[m].width == -20;
          if (ghost) continue;
        }
        // The total includes hints whose width found no room in the 512 groups.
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
    // With 16 hints or fewer a direction gets no snaps, and so no TrueType stems.
    if (total[dir] <= 16) continue;
    std::vector<StemEntry>& t = table[dir];
    // A stable sort keeps groups of equal count in the order their widths were first met.
    std::stable_sort(t.begin(), t.end(),
                     [](const StemEntry& x, const StemEntry& y) { return x.count > y.count; });
    // The most frequent width sets the tolerance: 90 gives 6, so 96 is dropped as too close and 97
    // is kept.
    const int tolerance = std::max(1, t[0].width[a] / 15);
    // Only the most frequent fifth is examined: 30 groups give at most 6 candidates, fewer than 5
    // give none. Rejected candidates use up this allowance too.
    const int take = std::min<int>(dir == 0 ? hmax : vmax, int(t.size()) / 5);
    // A reference into info, so it serves as both the next free index and the final count. The
    // snap arrays hold 12 entries.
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
  // The records take the widths of master 0, whichever master was counted. Snaps that differ in
  // master a may be equal there, hence the search for a record of the same width.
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

// Pulls close ppm values of horizontal and vertical stems together. Each of the four fields is
// handled on its own: its values are sorted and cut into groups, and a group of two or more gets
// one common value.
void TTINFO::OptimizePpms() {
  // Sorting separates a value from its record, so each copy remembers the list and index to write
  // back to.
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
    // A group is measured from its smallest value, so a chain of small steps cannot stretch it.
    // The allowed spread shrinks with k: from 20, ppm2 takes in values up to 30, ppm5 only up to
    // 24.
    for (size_t start = 0; start < refs.size();) {
      const int f = refs[start].value;
      size_t end = start + 1;
      while (end < refs.size() && refs[end].value - f <= f / (k + 2)) ++end;
      if (end - start >= 2) {
        // The common value is the root mean square, rounded to the nearest integer: 20 and 24 give
        // 976 / 2 = 488, whose root 22.09 becomes 22.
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
