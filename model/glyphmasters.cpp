// The glyph's master structure: a glyph doubled for a new design axis, a
// glyph collapsed when an axis goes, and the mask assigned from another
// glyph.
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/partslot.h"
#include "model/weightvector.h"

namespace {

// The outline with every master doubled: masters n..2n-1 repeat 0..n-1.
void DoubleOutline(const CONTOUR& src, CONTOUR* out) {
  // With n = 2, source master 1 lands in masters 1 and 3 of the result, so any pair k and n + k
  // starts out identical.
  const int n = src.masters;
  out->Init(2 * n);
  uint8 buffer[kMaxNodeBytes];
  for (int i = 0; i < src.count; ++i) {
    const NODE* a = src.GetNode(i);
    // The node is put together in a local buffer sized for the largest record and then appended,
    // so one buffer serves the whole loop.
    NODE* b = reinterpret_cast<NODE*>(buffer);
    b->header = a->header;
    // The last argument of Point is the master count its record is laid out for: 2 * n when
    // writing b, n when reading a. Mixing them up would address the wrong points.
    for (int j = 0; j < a->PointCount(); ++j)
      for (int m = 0; m < n; ++m)
        b->Point(j, m, 2 * n) = b->Point(j, m + n, 2 * n) = a->Point(j, m, n);
    out->AppendNodeRecord(b);
  }
}

// At t = 0 the result is exactly a, at t = 1 exactly b; a = 100, b = 200, t = 0.25 gives 125.
// ConvertMasters relies on the t = 0 case to copy masters through the blending code.
int16 BlendValue(int a, int b, double t) { return int16(a + RoundInt(t * (b - a))); }

// The outline of `count` masters whose master k blends the pair's masters.
void CollapseOutline(const CONTOUR& src, int count, const IPOINT* pairs, double t, CONTOUR* out) {
  const int n = src.masters;
  out->Init(count);
  uint8 buffer[kMaxNodeBytes];
  for (int i = 0; i < src.count; ++i) {
    const NODE* a = src.GetNode(i);
    NODE* b = reinterpret_cast<NODE*>(buffer);
    b->header = a->header;
    for (int j = 0; j < a->PointCount(); ++j)
      for (int k = 0; k < count; ++k) {
        // The pair's indices are used unchecked here, so the caller must have made sure that both
        // lie below src.masters.
        const SPOINT& p = a->Point(j, pairs[k].x, n);
        const SPOINT& q = a->Point(j, pairs[k].y, n);
        b->Point(j, k, count) = SPOINT(BlendValue(p.x, q.x, t), BlendValue(p.y, q.y, t));
      }
    out->AppendNodeRecord(b);
  }
}

// The parts both operations take over unchanged.
void CopySingleParts(const GLYPH* src, GLYPH* out) {
  out->SetGlyphName(src->GetName());
  out->SetNote(src->note.get());
  out->CopyUnicodes(src);
  out->mark = src->mark;
  if (src->cellImage && src->cellImageSize > 0) {
    out->cellImage = DuplicateBytes(src->cellImage.get(), src->cellImageSize);
    // The size follows the outcome of the duplication: if no bytes came back, it is 0 and never
    // promises data that is not there.
    out->cellImageSize = out->cellImage ? src->cellImageSize : 0;
    out->cellImageKey = src->cellImageKey;
  }
  if (src->image.width > 0 && src->image.height > 0 && src->image.data) {
    src->image.CopyTo(&out->image);
    out->imageRect = src->imageRect;
  } else {
    out->image.Free();
    out->imageRect.SetEmpty();
  }
  // Only kernGlyphs is taken over here. The kernValues depend on the master count, so AddAxis and
  // RemoveAxis rebuild them row by row, in the same order.
  out->kernGlyphs.Assign(src->kernGlyphs);
  if (src->anchors) {
    auto a = std::make_unique<ANCHORDATA>();
    a->Assign(PartOf(src->anchors));
    ReplacePart(out->anchors, std::move(a));
  }
  out->ttComponentFlags = src->ttComponentFlags;
  out->customData = src->customData;
  out->drawing = src->drawing;
  out->rpoint = src->rpoint;
  out->state = src->state;
  out->maskWeights.Assign(src->maskWeights);
  // The per-size pictures do not depend on the masters: they move over.
  out->AssignBitmaps(src);
}

}  // namespace

// Builds a new glyph with twice the masters and leaves the choice of what differs along the new
// axis to later edits. This glyph is changed too: it may be swapped back and it loses its bitmaps.
std::unique_ptr<GLYPH> GLYPH::AddAxis() {
  const int n = masters;
  // Tested before anything is touched, so a null result means the glyph is as it was.
  if (n >= kMaxMasters) return nullptr;
  // The code below reads this glyph as the outline and `mask` as the mask, so a swapped glyph goes
  // through SwapMask first.
  if (swapped) SwapMask(1);
  auto out = std::make_unique<GLYPH>(2 * n);
  DoubleOutline(*this, out.get());
  if (mask) {
    auto m = std::make_unique<CONTOUR>(2 * n);
    DoubleOutline(*PartOf(mask), m.get());
    ReplacePart(out->mask, std::move(m));
    for (int k = 0; k < n; ++k) out->maskMetrics[n + k] = maskMetrics[k];
    for (int k = 0; k < n; ++k) out->maskMetrics[k] = maskMetrics[k];
  } else {
    out->maskMetrics.Assign(maskMetrics);
  }
  if (hints) ReplacePart(out->hints, hints->DoubleMasters());
  if (guides) ReplacePart(out->guides, guides->DoubleMasters());
  for (int k = 0; k < n; ++k) {
    out->metrics[k] = out->metrics[n + k] = metrics[k];
    out->vsb[k] = out->vsb[n + k] = vsb[k];
  }
  if (components) {
    auto list = std::make_unique<EXARRAY<SEACDATA>>(1);
    // The list is copied first and doubled in the copy, which keeps this glyph's own components at
    // n masters.
    list->Assign(*PartOf(components));
    for (int i = 0; i < list->count; ++i) list->items[i].DoubleMasters(n);
    ReplacePart(out->components, std::move(list));
  }
  if (kernValues) {
    const EXARRAY<int16>& from = *PartOf(kernValues);
    auto values = std::make_unique<EXARRAY<int16>>(2 * n);
    values->step = from.step;
    for (int p = 0; p < from.count; ++p) {
      // The row starts as zeros because the stored width may be smaller than n. With n = 4, width
      // 2 and values 10, 20 the new row is 10, 20, 0, 0, 10, 20, 0, 0.
      int16 row[2 * kMaxMasters] = {};
      const int16* v = from.items + size_t(p) * from.width;
      for (int k = 0; k < n && k < from.width; ++k) row[k] = row[n + k] = v[k];
      values->Append(row, 1);
    }
    ReplacePart(out->kernValues, std::move(values));
  }
  CopySingleParts(this, out.get());
  // This has to come after CopySingleParts, which still reads the bitmaps from this glyph.
  ClearBitmaps();
  return out;
}

// Master k of the result lies at t between masters pairs[k].x and pairs[k].y. Going from 4 masters
// to 2 with pairs (0,1) and (2,3) at t = 0.5 gives the midpoints of those two pairs.
std::unique_ptr<GLYPH> GLYPH::RemoveAxis(int n, const IPOINT* pairs, double t) {
  if (masters <= 1 || n < 1 || n > masters || !pairs) return nullptr;
  // The whole table is checked up front, since the indices later go straight into the metrics and
  // outline points.
  for (int k = 0; k < n; ++k)
    if (pairs[k].x < 0 || pairs[k].x >= masters || pairs[k].y < 0 || pairs[k].y >= masters)
      return nullptr;
  if (swapped) SwapMask(1);
  auto out = std::make_unique<GLYPH>(n);
  CollapseOutline(*this, n, pairs, t, out.get());
  if (mask) {
    const CONTOUR& from = *PartOf(mask);
    auto m = std::make_unique<CONTOUR>(n);
    // The pairs index this glyph's masters. A mask with another master count cannot be blended by
    // them, so its master 0 is used instead.
    if (from.masters == masters)
      CollapseOutline(from, n, pairs, t, m.get());
    else
      m->AssignMaster(&from, 0);
    ReplacePart(out->mask, std::move(m));
  }
  // The mask keeps its first widths as they were.
  out->maskMetrics.Assign(maskMetrics);
  if (hints) ReplacePart(out->hints, hints->InterpolateMasters(n, pairs, t));
  if (guides) ReplacePart(out->guides, guides->InterpolateMasters(n, pairs, t));
  for (int k = 0; k < n; ++k) {
    const int a = pairs[k].x, b = pairs[k].y;
    out->metrics[k] = SPOINT(BlendValue(metrics[a].x, metrics[b].x, t),
                             BlendValue(metrics[a].y, metrics[b].y, t));
    out->vsb[k] = BlendValue(vsb[a], vsb[b], t);
  }
  if (components) {
    auto list = std::make_unique<EXARRAY<SEACDATA>>(1);
    list->Assign(*PartOf(components));
    for (int i = 0; i < list->count; ++i) list->items[i].InterpolateMasters(n, pairs, t);
    ReplacePart(out->components, std::move(list));
  }
  if (kernValues) {
    const EXARRAY<int16>& from = *PartOf(kernValues);
    auto values = std::make_unique<EXARRAY<int16>>(n);
    values->step = from.step;
    for (int p = 0; p < from.count; ++p) {
      int16 row[kMaxMasters] = {};
      const int16* v = from.items + size_t(p) * from.width;
      for (int k = 0; k < n; ++k) {
        const int a = pairs[k].x, b = pairs[k].y;
        // If either end of the pair lies outside the stored row, the value becomes 0 rather than a
        // blend with data that is not there.
        row[k] = (a < from.width && b < from.width) ? BlendValue(v[a], v[b], t) : 0;
      }
      values->Append(row, 1);
    }
    ReplacePart(out->kernValues, std::move(values));
  }
  CopySingleParts(this, out.get());
  ClearBitmaps();
  return out;
}

// Converts in place; an unsupported count, or the present one, changes nothing. Old masters are
// repeated or dropped by k % s: 2 to 4 yields 0, 1, 0, 1, while 4 to 2 keeps 0 and 1.
void GLYPH::ConvertMasters(int n) {
  // The old count is kept because the outline is replaced halfway through, while the mask,
  // metrics, anchors and kern values after it are still laid out for s masters.
  const int s = masters;
  if (n == s || (n != 1 && n != 2 && n != 4 && n != 8 && n != 16)) return;
  if (swapped) SwapMask(1);
  IPOINT pairs[kMaxMasters];
  for (int k = 0; k < n; ++k) pairs[k] = IPOINT(k % s, k % s);
  DropTrueType();
  // Noted before Assign replaces the nodes, so that an index that existed is built again for the
  // new ones.
  const bool wasIndexed = indexed != 0;
  // The result needs a contour of its own, as the source being read is this very glyph.
  CONTOUR outline(n);
  CollapseOutline(*this, n, pairs, 0.0, &outline);
  Assign(outline);
  if (wasIndexed) BuildNodeIndex();
  if (mask) {
    const CONTOUR& from = *PartOf(mask);
    auto m = std::make_unique<CONTOUR>(n);
    if (from.masters == s)
      CollapseOutline(from, n, pairs, 0.0, m.get());
    else
      m->AssignMaster(&from, 0);
    ReplacePart(mask, std::move(m));
  }
  if (hints) ReplacePart(hints, hints->InterpolateMasters(n, pairs, 0.0));
  if (guides) ReplacePart(guides, guides->InterpolateMasters(n, pairs, 0.0));
  // Saved before SizeMetrics resizes the arrays, since the new entries are filled from the old
  // ones.
  SPOINT oldMetrics[kMaxMasters];
  int16 oldVsb[kMaxMasters];
  for (int k = 0; k < s; ++k) {
    oldMetrics[k] = metrics[k];
    oldVsb[k] = vsb[k];
  }
  SizeMetrics(n);
  for (int k = 0; k < n; ++k) {
    metrics[k] = oldMetrics[k % s];
    vsb[k] = oldVsb[k % s];
  }
  if (components)
    for (int i = 0; i < components->count; ++i) components->items[i].InterpolateMasters(n, pairs, 0.0);
  if (anchors) {
    // Per-master anchor positions follow the masters; a coordinate without
    // them holds one value for all.
    auto convert = [&](MMCOORD& c) {
      const size_t have = c.values.size();
      // An empty list stays empty; it would also make the modulo by `have` below a division by
      // zero.
      if (have == 0) return;
      std::vector<int16> values(static_cast<size_t>(n));
      // The second modulo covers lists shorter than the master count: with s = 4 and two values, k
      // = 7 gives 3 and then index 1.
      for (int k = 0; k < n; ++k) values[size_t(k)] = c.values[size_t(k % s) % have];
      c.values = std::move(values);
    };
    for (int i = 0; i < anchors->AnchorCount(); ++i) {
      convert(anchors->anchors[i].x);
      convert(anchors->anchors[i].y);
    }
  }
  if (kernValues) {
    const EXARRAY<int16>& from = *PartOf(kernValues);
    auto values = std::make_unique<EXARRAY<int16>>(n);
    values->step = from.step;
    for (int p = 0; p < from.count; ++p) {
      int16 row[kMaxMasters] = {};
      const int16* v = from.items + size_t(p) * from.width;
      for (int k = 0; k < n; ++k) row[k] = (k % s) < from.width ? v[k % s] : 0;
      values->Append(row, 1);
    }
    ReplacePart(kernValues, std::move(values));
  }
}

// Replaces the mask with the source's outline, master by master or as one blended instance. A null
// source just removes the mask.
void GLYPH::AssignMask(const GLYPH* source, const WEIGHTVECTOR* weights, double scale) {
  if (!source) {
    DeleteMask();
    CheckMaskCompatible();
    return;
  }
  WEIGHTVECTOR w;
  w.Init(source->masters);
  DeleteMask();
  ReplacePart(mask, std::make_unique<CONTOUR>(masters));
  CONTOUR* m = PartOf(mask);
  if (weights) w.Assign(weights);
  // Masters are matched one to one only when the counts agree and no weights are given; otherwise
  // a single instance fills the mask.
  if (!weights && source->masters == masters) {
    m->Assign(*source);
    for (int k = 0; k < masters; ++k) maskMetrics[k] = source->metrics[k];
  } else {
    // Without weights but with differing counts, master 0 stands for the source, which matches the
    // width taken from metrics[0] below.
    if (!weights) w.SelectMaster(0);
    // The source at the mask's weights, in every master of the mask.
    CONTOUR one(*source, -1, &w);
    m->AssignMaster(&one, 0);
    SPOINT width = source->metrics[0];
    if (weights) {
      // The stride of sizeof(SPOINT) steps from one master's x to the next, so the metrics must
      // lie contiguously in memory.
      width.x = int16(w.BlendX(&source->metrics[0].x, sizeof(SPOINT)));
      width.y = int16(w.BlendY(&source->metrics[0].y, sizeof(SPOINT)));
    }
    for (int k = 0; k < masters; ++k) maskMetrics[k] = width;
  }
  maskWeights.Set(w);
  // Nodes and widths are scaled by the same factor to stay in step, so a width of 500 at 0.5
  // becomes 250. A scale of exactly 1.0 skips the rounding.
  if (scale != 1.0) {
    m->ScaleNodes(-1, scale, 0, m->count - 1);
    for (int k = 0; k < masters; ++k)
      maskMetrics[k] = SPOINT(RoundShort(maskMetrics[k].x * scale), RoundShort(maskMetrics[k].y * scale));
  }
  // Runs last, once the mask has its final nodes; the null source path above makes the same call
  // after deleting the mask.
  CheckMaskCompatible();
}
