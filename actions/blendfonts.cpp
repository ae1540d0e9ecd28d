// Blend Fonts (actions/blendfonts.h).
#include "actions/blendfonts.h"

#include <cmath>
#include <memory>

#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/strings.h"
#include "outline/blend.h"
#include "outline/curveconv.h"
#include "outline/directions.h"
#include "outline/fontscale.h"
#include "outline/masters.h"
#include "outline/optimizer.h"
#include "outline/transform.h"

namespace {

// The factor is not clamped, so values outside 0 to 1 extrapolate: from 100 to 200, 0.5 gives 150
// and 1.5 gives 250.
int32 Mix(int32 a, int32 b, double f) { return a + RoundInt((b - a) * f); }

// Puts x in the low 16 bits and y in the high ones. The step through uint16 keeps the sign bits of
// a negative x out of y: (-1, 2) becomes 0x0002FFFF.
int32 Packed(const SPOINT& a) { return int32(uint32(uint16(a.x)) | (uint32(uint16(a.y)) << 16)); }

// A glyph that has components and also nodes of its own fails here, so BlendFonts decomposes it
// and blends it as an outline.
bool ComponentsOnly(const GLYPH& g) { return g.components && g.components->count > 0 && g.count == 0; }

// Null stands for an empty slot as well as for a missing or empty name, so callers need a single
// test.
const char* NameOfGlyph(const FONT* font, int32 index) {
  const GLYPH* g = font->GetGlyph(index);
  return g && g->GetName() && g->GetName()[0] ? g->GetName() : nullptr;
}

// Both made only of components, as many, the k-th of each naming glyphs of
// the same name.
bool ComponentPair(const GLYPH& a, const FONT* fa, const GLYPH& b, const FONT* fb) {
  // The counts must agree before the loop, because k indexes both lists. Names are compared rather
  // than indices, since an index has a meaning only within its own font.
  if (!ComponentsOnly(a) || !ComponentsOnly(b) || a.components->count != b.components->count) return false;
  for (int k = 0; k < a.components->count; ++k) {
    const char* na = NameOfGlyph(fa, a.components->items[k].glyph);
    const char* nb = NameOfGlyph(fb, b.components->items[k].glyph);
    if (!na || !nb || std::string(na) != nb) return false;
  }
  return true;
}

// Point j of node i as a curve's three points (a line's handles lie on its
// ends).
SPOINT CurvePoint(const CONTOUR& c, int i, int j) {
  const NODE* n = c.GetNode(i);
  // Point 0 is the node's end point and 1 and 2 are its handles. For a line from (0,0) to (90,0),
  // j = 1 gives (0,0), and j = 2 and j = 0 both give (90,0).
  if (n->Type() == nCURVE || j == 0) return n->Point(j, 0, c.masters);
  if (j == 2) return n->Point(0, 0, c.masters);
  const int b = c.GetContourBegin(i);
  // The first node of a contour has no predecessor in the array, so the contour's last node
  // supplies the start point.
  const int prev = i > b ? i - 1 : c.GetContourEnd(i);
  return c.GetNode(prev)->Point(0, 0, c.masters);
}

// G's outline node by node between A and B, which correspond node for node.
void InterpolateNodes(GLYPH* g, const CONTOUR& a, const CONTOUR& b, double fx, double fy) {
  CONTOUR out(1);
  uint8 buffer[kMaxNodeBytes];
  for (int i = 0; i < a.count && i < b.count; ++i) {
    const NODE* na = a.GetNode(i);
    const NODE* nb = b.GetNode(i);
    NODE* n = reinterpret_cast<NODE*>(buffer);
    // A line facing a curve becomes a curve, with CurvePoint supplying the handles the line lacks.
    const bool curve = na->Type() == nCURVE || nb->Type() == nCURVE;
    // The header must be set before the loop, as PointCount depends on the node's type.
    n->header = curve ? nCURVE : na->header;
    for (int j = 0; j < n->PointCount(); ++j) {
      const SPOINT p = CurvePoint(a, i, j), q = CurvePoint(b, i, j);
      n->Point(j, 0, 1) = SPOINT(static_cast<int16>(Mix(p.x, q.x, fx)), static_cast<int16>(Mix(p.y, q.y, fy)));
    }
    out.AppendNodeRecord(n);
  }
  g->Assign(out);
}

}  // namespace

std::string FontDisplayName(const FONT* font) {
  if (font) {
    for (const char* s : {font->info.font_name.get(), font->info.full_name.get(), font->info.family_name.get()})
      if (s && s[0]) return s;
  }
  return "<problem with this font>";
}

BLEND_FONTS_RESULT BlendFonts(const FONT* f1, const FONT* f2, FONT* destination,
                              const BLEND_FONTS_SETTINGS& settings, const std::vector<bool>* filter,
                              const std::function<bool(int)>& progress) {
  BLEND_FONTS_RESULT result;
  // Without both fonts the result keeps its defaults: no created font, a null destination and a
  // count of 0.
  if (!f1 || !f2) return result;
  const bool mm = settings.mode != 0;
  // In multiple-master mode a destination passed by the caller is ignored. The pointer d does not
  // own the font; a new one belongs to result.created.
  FONT* d = mm ? nullptr : destination;
  if (!d) {
    result.created = std::make_unique<FONT>(true);
    d = result.created.get();
    d->MapEncoding();
    // The new font takes the first font's units per em, because the second font's glyphs are
    // brought to those units below.
    ScaleUPM(d, f1->info.upm, 0);
    SetString(&d->info.font_name, "Untitled");
    SetString(&d->info.family_name, "Untitled");
    if (mm) {
      d->AddAxis(settings.axisName.c_str());
      std::string family = f1->info.family_name && f1->info.family_name[0] ? f1->info.family_name.get() : "Untitled";
      family += "MM";
      SetString(&d->info.family_name, family.c_str());
      std::string name = family;
      StripBlanks(name);
      SetString(&d->info.font_name, name.c_str());
    }
  }
  result.destination = d;
  // The flags are indexed by the glyphs of an existing destination, so they are dropped when the
  // font is new.
  if (!mm) filter = destination ? filter : nullptr;
  else filter = nullptr;

  const double a1 = settings.amount1 * 0.01;
  const double a2 = settings.uniform ? a1 : settings.amount2 * 0.01;
  // Factor from the second font's units to the first's: 1000 against 2000 gives 0.5. A zero size
  // in the second font falls back to 1, which also avoids the division.
  const double r = f2->info.upm ? double(f1->info.upm) / f2->info.upm : 1.0;
  OPTIMIZER optimizer;
  optimizer.maxSlope = 0.0;
  optimizer.mergeDistance = 8.0;

  std::vector<int32> componentGlyphs;
  const int32 n = f1->GlyphCount();
  for (int32 i = 0; i < n; ++i) {
    const GLYPH* g1 = f1->GetGlyph(i);
    int32 at = -1;
    // Glyphs pair by name, so the two fonts may order them differently. One without a name or a
    // partner is passed over, but still reported to progress.
    if (!g1 || !g1->GetName() || !g1->GetName()[0] || !f2->FindGlyph(g1->GetName(), &at, true) || at < 0 || !f2->GetGlyph(at)) {
      if (progress && !progress(i)) break;
      continue;
    }
    const GLYPH* g2 = f2->GetGlyph(at);
    int32 existing = -1;
    if (!mm && d != result.created.get()) d->FindGlyph(g1->GetName(), &existing, true);
    // With a filter, a glyph the destination lacks is skipped rather than added, as no flag exists
    // for it.
    if (filter && (existing < 0 || existing >= int32(filter->size()) || !(*filter)[size_t(existing)])) continue;

    // Work happens on copies, because decomposing, scaling and turning contours would otherwise
    // alter the source glyphs.
    GLYPH A(g1, 0, nullptr), B(g2, 0, nullptr);
    // The destination glyph of that name, or a new one.
    auto target = [&]() -> std::pair<GLYPH*, int32> {
      int32 index = -1;
      if (d->FindGlyph(g1->GetName(), &index, true) && index >= 0 && d->GetGlyph(index))
        return {d->GetGlyph(index), index};
      auto g = std::make_unique<GLYPH>(1);
      g->SetGlyphName(g1->GetName());
      g->CopyUnicodes(&A);
      // The font takes ownership of the glyph here, so the pointer is fetched again by index
      // afterwards.
      index = d->AddGlyph(std::move(g), 0);
      return {d->GetGlyph(index), index};
    };

    // Matching composites stay composites: offsets, scales and advances are combined and no
    // outline is produced.
    if (ComponentPair(A, f1, B, f2)) {
      // The second font's offsets and advance in the first font's units.
      const int K = A.components->count;
      auto shiftOfB = [&B, r](int k) {
        const SPOINT p = B.components->items[k].shift[0];
        return SPOINT(static_cast<int16>(RoundInt(p.x * r)), static_cast<int16>(RoundInt(p.y * r)));
      };
      const SPOINT advanceB(static_cast<int16>(RoundInt(B.metrics[0].x * r)),
                            static_cast<int16>(RoundInt(B.metrics[0].y * r)));
      if (!mm) {
        auto [G, index] = target();
        if (!G) continue;
        componentGlyphs.push_back(index);
        G->components.reset();
        G->components = std::make_unique<EXARRAY<SEACDATA>>(1);
        for (int k = 0; k < K; ++k) {
          const SEACDATA& ca = A.components->items[k];
          const SEACDATA& cb = B.components->items[k];
          const SPOINT sb = shiftOfB(k);
          SEACDATA c;
          c.glyph = ca.glyph;  // an index of the first font until resolved
          // Offsets are cut toward zero, unlike the advance, which goes through Mix: halfway from
          // 10 to 15 is 12.5 and becomes 12.
          c.shift[0] = SPOINT(static_cast<int16>(std::trunc(ca.shift[0].x + (sb.x - ca.shift[0].x) * a1)),
                              static_cast<int16>(std::trunc(ca.shift[0].y + (sb.y - ca.shift[0].y) * a2)));
          // Scales are ratios and do not depend on the em size, so r is not applied to them.
          c.scale[0] = DPOINT(ca.scale[0].x + (cb.scale[0].x - ca.scale[0].x) * a1,
                              ca.scale[0].y + (cb.scale[0].y - ca.scale[0].y) * a2);
          G->components->Append(&c, 1);
        }
        // The advance blends as an outline glyph's does.
        G->metrics[0] = SPOINT(static_cast<int16>(Mix(A.metrics[0].x, advanceB.x, a1)),
                               static_cast<int16>(Mix(A.metrics[0].y, advanceB.y, a1)));
        G->Changed();
      } else {
        // Master 0 keeps the first font's values and master 1 is filled from the second font. The
        // component indices still refer to the first font until the final pass.
        std::unique_ptr<GLYPH> M = A.AddAxis();
        if (!M) continue;
        for (int k = 0; k < K && M->components; ++k) {
          M->components->items[k].shift[1] = shiftOfB(k);
          M->components->items[k].scale[1] = B.components->items[k].scale[0];
        }
        M->metrics[0] = A.metrics[0];
        M->metrics[1] = advanceB;
        componentGlyphs.push_back(d->AddGlyph(std::move(M), 0));
      }
      ++result.blended;
      continue;
    }

    // Component indices belong to their own font, so each copy is decomposed with the glyph list
    // it came from.
    A.Decompose(f1->glyphs.get(), 1);
    B.Decompose(f2->glyphs.get(), 1);
    Scale(&B, 0, r, r, SPOINT(0, 0), 15);
    // Both outlines must use the same kind of curve before nodes can be compared or mixed.
    if (HasOffCurveNodes(&A)) ToType1Curves(&A);
    if (HasOffCurveNodes(&B)) ToType1Curves(&B);
    // Both glyphs get the same direction convention, so that corresponding contours run the same
    // way round.
    FixContourDirections(&A, 0);
    FixContourDirections(&B, 0);

    if (!mm) {
      auto [G, index] = target();
      (void)index;
      if (!G) continue;
      G->Changed();
      // The mask receives both source outlines, A's nodes followed by B's. This happens before
      // matching, so it is filled even when the blend fails.
      auto mask = std::make_unique<CONTOUR>(1);
      mask->Assign(A);
      mask->AppendNodeRecords(&B, 0, B.count);
      G->mask = std::move(mask);
      G->mark = 0;
      // The old advance is saved only if the mask has none yet, and this must precede the next
      // statement, which overwrites it.
      if (G->maskMetrics[0].x == kMaskMetricsUnset) G->maskMetrics[0] = G->metrics[0];
      G->metrics[0] = SPOINT(static_cast<int16>(Mix(A.metrics[0].x, B.metrics[0].x, a1)),
                             static_cast<int16>(Mix(A.metrics[0].y, B.metrics[0].y, a1)));
      // With this setting on, outlines of equal node count and matching structure are mixed node
      // for node and marked 100. Other outlines go through BlendOutlines and keep mark 0.
      if (settings.doNotInterpolateCompatible && A.count == B.count && MatchStructure(&A, &B)) {
        // Links refer to nodes, so they become plain hints before the outline is replaced.
        if (G->hints) G->hints->LinksToHints(G);
        InterpolateNodes(G, A, B, a1, a2);
        G->mark = 100;
        ++result.blended;
      } else {
        int matched = 0;
        std::unique_ptr<CONTOUR> c(BlendOutlines(&matched, &A, &B, 0, 0, a1, a2));
        if (matched && c) {
          if (G->hints) G->hints->LinksToHints(G);
          G->Assign(*c);
          optimizer.Attach(G);
          optimizer.Run(0);
          ++result.blended;
        } else {
          // Not blended: a new glyph stays empty, an existing one keeps
          // its outline.
          result.unmatched = true;
        }
      }
    } else {
      if (B.hints) B.hints->LinksToHints(&B);
      // Here the second font's glyph is the base: it gains a master, and the first font's outline
      // is then written into master 0.
      std::unique_ptr<GLYPH> M = B.AddAxis();
      if (M) {
        M->Changed();
        const int r0 = SetMasterOutline(M.get(), &A, Packed(A.metrics[0]), 0,
                                        settings.doNotInterpolateCompatible ? 6 : 0);
        // These results set the unmatched flag, yet the glyph is still added and counted.
        if (r0 == GLYPH::kMasterToMask || r0 == GLYPH::kMasterUnchanged) result.unmatched = true;
        if (M->hints) M->hints->HintsToLinks(M.get(), 0, 0, -1);
        M->metrics[0] = A.metrics[0];
        M->metrics[1] = B.metrics[0];
        d->AddGlyph(std::move(M), 0);
        ++result.blended;
      }
    }
    // Leaving by break rather than return lets the component pass below run on what was done so
    // far.
    if (progress && !progress(i)) break;
  }

  // Components refer to the destination's glyphs of the same names.
  for (int32 index : componentGlyphs) {
    GLYPH* g = d->GetGlyph(index);
    if (!g || !g->components) continue;
    EXARRAY<SEACDATA>* list = g->components.get();
    // Runs backwards so that removing an item does not shift those still to be visited.
    for (int k = list->count - 1; k >= 0; --k) {
      // The stored index comes from the first font, so the name is looked up there and then
      // searched in the destination. This waits until the main loop is over because a component's
      // glyph may be added after the composite using it.
      const char* name = NameOfGlyph(f1, list->items[k].glyph);
      int32 to = -1;
      if (name && d->FindGlyph(name, &to, true) && to >= 0) {
        list->items[k].glyph = to;
      } else {
        list->RemoveAt(k, 1, false);
      }
    }
    if (list->count == 0) {
      g->components.reset();
    }
  }
  d->UpdateCellMap();
  return result;
}
