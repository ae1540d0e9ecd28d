// Filling one master of a multiple-master glyph from a separate drawing:
// rearranging the glyph to the drawing's structure, writing it node by node
// (lines and curves converted where they differ), and keeping a drawing that
// cannot be paired as the mask.
#include "outline/masters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/partslot.h"
#include "outline/blend.h"
#include "outline/cleanup.h"
#include "outline/contourorder.h"
#include "outline/optimizer.h"
#include "outline/transform.h"

namespace {

constexpr double kThirdNear = 0.3333;
constexpr double kThirdFar = 0.6666;

double Length(SPOINT a, SPOINT b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

SPOINT Along(SPOINT from, SPOINT to, double f) {
  return SPOINT(int16(from.x + RoundInt((to.x - from.x) * f)),
                int16(from.y + RoundInt((to.y - from.y) * f)));
}

SPOINT Back(SPOINT to, SPOINT from, double f) {
  return SPOINT(int16(to.x - RoundInt((to.x - from.x) * f)),
                int16(to.y - RoundInt((to.y - from.y) * f)));
}

bool NoWidth(int32 w) { return int16(uint16(uint32(w) & 0xFFFF)) == kMaskMetricsUnset; }

SPOINT Unpack(int32 w) {
  return SPOINT(int16(uint16(uint32(w) & 0xFFFF)), int16(uint16(uint32(w) >> 16)));
}

// Same node count and the same type node by node (off-curve runs too).
bool SameNodeTypes(const CONTOUR& a, const CONTOUR& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.GetNode(i)->Type() != b.GetNode(i)->Type()) return false;
  return true;
}

bool MaskMetricsOn() { return g_options && g_options->MaskMetrics; }

}  // namespace

int MatchStructure(CONTOUR* contour, const CONTOUR* other) {
  if (!other) return 0;
  CONTOUR_LIST theirs, ours;
  const int paired = MatchContours(&theirs, &ours, other, contour, 0, 0);
  bool fits = paired != 0;
  CONTOUR collected(contour->masters);
  for (size_t i = 0; fits && i < theirs.size() && i < ours.size(); ++i) {
    GLYPH copy(contour->masters);
    copy.Assign(*ours[i]);
    const int tries = copy.count;
    fits = copy.IsCompatible(theirs[i].get(),
                             CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments);
    for (int t = 0; t < tries && !fits; ++t) {
      int delta = 0;
      if (copy.count < 2 || !SetStartNode(&copy, 1, &delta)) break;
      fits = copy.IsCompatible(theirs[i].get(),
                               CONTOUR::kCompatibleNodes | CONTOUR::kCompatibleSegments);
    }
    if (fits) collected.AppendNodeRecords(&copy, 0, copy.count);
  }
  if (!fits || collected.error) return 0;
  contour->Assign(collected);
  return 1;
}

int SetMasterOutline(GLYPH* glyph, const CONTOUR* o, int32 w, int m, int flags) {
  if (flags & GLYPH::kMasterMark) glyph->mark = 0;
  if (!o || m < 0 || m >= glyph->masters) return GLYPH::kMasterUnchanged;
  if (glyph->masters == 1) {
    glyph->Changed();
    glyph->AssignMaster(o, o->masters == 1 ? 0 : std::min(m, o->masters - 1));
    if (MaskMetricsOn() && !NoWidth(w)) glyph->metrics[0].x = Unpack(w).x;
    return GLYPH::kMasterWritten;
  }
  bool direct = (flags & GLYPH::kMasterRearrange) && MatchStructure(glyph, o);
  if (!direct && (flags & GLYPH::kMasterOnlyCompatible)) {
    if (!glyph->IsCompatible(o, CONTOUR::kCompatibleNodes) && !SameNodeTypes(*glyph, *o))
      return GLYPH::kMasterUnchanged;
    direct = true;
  }
  if (!direct) {
    // Path matching: the drawing, turned the glyph's way round, pairs its
    // contours with the glyph's, and the glyph takes the union of both node
    // structures with the drawing's geometry in master m.
    GLYPH drawing(o->masters);
    drawing.Assign(*o);
    if (IsOutlineClockwise(&drawing, 0) != IsOutlineClockwise(glyph, 0)) drawing.Reverse(nullptr);
    int matched = 0;
    BlendOutlines(&matched, &drawing, glyph, 0, m, -1.0);  // makes this glyph compatible only
    int result = GLYPH::kMasterMatched;
    if (matched) {
      OPTIMIZER optimizer;
      optimizer.maxSlope = 0.0;
      optimizer.mergeDistance = 8.0;
      optimizer.Attach(glyph);
      optimizer.Run(0);
    } else {
      // The drawing is kept as the mask, in every master.
      auto kept = std::make_unique<CONTOUR>(glyph->masters);
      kept->AssignMaster(o, 0);
      glyph->DeleteMask();
      ReplacePart(glyph->mask, std::move(kept));
      if (MaskMetricsOn())
        for (int k = 0; k < glyph->masters; ++k) glyph->maskMetrics[k] = Unpack(w);
      glyph->CheckMaskCompatible();
      result = GLYPH::kMasterToMask;
    }
    if (MaskMetricsOn() && !NoWidth(w)) glyph->metrics[m] = Unpack(w);
    UpdateNodeFlags(glyph, nullptr);
    return result;
  }

  // Node by node: i runs over the glyph's nodes with o's i-th node alongside.
  const int M = glyph->masters;
  const int om = o->masters == M ? m : 0;
  const int OM = o->masters;
  CONTOUR out(M);
  uint8 buffer[kMaxNodeBytes];
  for (int i = 0; i < glyph->count && i < o->count; ++i) {
    const NODE* g = glyph->GetNode(i);
    const NODE* d = o->GetNode(i);
    NODE* n = reinterpret_cast<NODE*>(buffer);
    n->header = g->header;
    for (int j = 0; j < g->PointCount(); ++j)
      for (int k = 0; k < M; ++k) n->Point(j, k, M) = g->Point(j, k, M);
    const SPOINT e = d->Point(0, om, OM);
    const SPOINT s = i > 0 ? o->GetNode(i - 1)->Point(0, om, OM) : e;
    if (g->Type() == d->Type()) {
      for (int j = 0; j < d->PointCount(); ++j) n->Point(j, m, M) = d->Point(j, om, OM);
    } else if (g->Type() == nLINE && d->Type() == nCURVE) {
      n->header = uint16((g->header & ~0xFF) | nCURVE);
      const SPOINT c1 = d->Point(1, om, OM), c2 = d->Point(2, om, OM);
      const double l1 = Length(s, c1), l2 = Length(c1, c2), l3 = Length(c2, e);
      const double total = l1 + l2 + l3;
      for (int k = 0; k < M; ++k) {
        const SPOINT end = g->Point(0, k, M);
        if (k == m) {
          n->Point(0, k, M) = e;
          n->Point(1, k, M) = c1;
          n->Point(2, k, M) = c2;
          continue;
        }
        const SPOINT p = out.count > 0 ? out.GetNode(out.count - 1)->Point(0, k, M) : end;
        n->Point(0, k, M) = end;
        n->Point(1, k, M) = total > 0 ? Along(p, end, l1 / total) : p;
        n->Point(2, k, M) = total > 0 ? Back(end, p, l3 / total) : end;
      }
    } else {
      n->Point(0, m, M) = e;
      if (g->Type() == nCURVE) {
        n->Point(1, m, M) = Along(s, e, kThirdNear);
        n->Point(2, m, M) = Along(s, e, kThirdFar);
      }
    }
    out.AppendNodeRecord(n);
  }
  if (out.error) return GLYPH::kMasterUnchanged;
  glyph->TakeData(&out);
  if (MaskMetricsOn() && !NoWidth(w)) glyph->metrics[m].x = Unpack(w).x;
  if (flags & GLYPH::kMasterMark) glyph->mark = 100;
  return GLYPH::kMasterWritten;
}

int AssignMasterFrom(GLYPH* glyph, const GLYPH* source, int m, const WEIGHTVECTOR* weights,
                     double scale, int flags) {
  if (!source || m < 0 || m >= glyph->masters) return GLYPH::kMasterUnchanged;
  GLYPH instance(source, weights ? -1 : 0, weights);
  Scale(&instance, 0, scale, scale, SPOINT(0, 0), 15);
  const SPOINT a = instance.metrics[0];
  const int32 width = int32(uint32(uint16(a.x)) | (uint32(uint16(a.y)) << 16));
  return SetMasterOutline(glyph, &instance, width, m, flags);
}

int MaskToMaster(GLYPH* glyph, int master, int flags) {
  if (!glyph->CanMaskToMaster(master)) return 0;
  const bool advances = glyph->maskMetrics[0].x != kMaskMetricsUnset;
  CONTOUR drawing(PartOf(glyph->mask)->masters);
  drawing.Assign(*PartOf(glyph->mask));
  const SPOINT w = glyph->maskMetrics[master < kMaxMasters ? master : 0];
  const int32 width = advances ? int32(uint32(uint16(w.x)) | (uint32(uint16(w.y)) << 16))
                               : int32(uint16(kMaskMetricsUnset));
  // A mask that matching cannot pair would be put back as the mask with
  // master 0 in every master: kept aside, so that a refusal changes nothing.
  SPOINT keptMaskMetrics[kMaxMasters], keptMetrics[kMaxMasters];
  glyph->maskMetrics.CopyTo(keptMaskMetrics);
  std::copy(glyph->metrics.data(), glyph->metrics.data() + glyph->masters, keptMetrics);
  // Flag 1: the user allows new nodes (path matching); otherwise only a
  // compatible drawing is written.
  const int result = SetMasterOutline(glyph, &drawing, width, master,
                                      (flags & 1) ? 0 : GLYPH::kMasterOnlyCompatible);
  if (result == GLYPH::kMasterToMask) {
    PartOf(glyph->mask)->Assign(drawing);
    glyph->maskMetrics.Assign(keptMaskMetrics);
    std::copy(keptMetrics, keptMetrics + glyph->masters, glyph->metrics.data());
    glyph->CheckMaskCompatible();
  }
  if (result != GLYPH::kMasterWritten && result != GLYPH::kMasterMatched) return 0;
  if (advances) glyph->metrics[master] = glyph->maskMetrics[master];
  return 1;
}
