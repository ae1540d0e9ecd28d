// The Boolean outline commands: Merge Contours, Get Intersection, Delete
// Intersection and Subtract contour. Each master's contours go through an
// overlap engine of their own; the master the user works in is written as
// the engine gives it and every other master is fitted to it, so that the
// glyph stays compatible with each master keeping its own design. A result
// that cannot be fitted in some master leaves the glyph as it was.
#include "outline/booleans.h"

#include <functional>
#include <memory>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/iterator.h"
#include "model/options.h"
#include "model/partslot.h"
#include "outline/blend.h"
#include "outline/masters.h"
#include "outline/overlap.h"
#include "outline/transform.h"

namespace {

bool NotFillOpen() { return g_options && g_options->EditNotFillOpen; }

enum class Kind { kMerge, kIntersection, kDeleteIntersection };

// A one-master outline of what the engine holds.
void WriteHolder(const OLGLYPH& holder, CONTOUR* out) {
  SIMPLE_ITERATOR sink(out);
  holder.Emit(&sink);
}

// The one-master form of `one` in every master of an outline of `masters`.
std::unique_ptr<CONTOUR> Spread(const CONTOUR& one, int masters) {
  auto out = std::make_unique<CONTOUR>(masters);
  out->AssignMaster(&one, 0);
  return out;
}

int32 PackedAdvance(const GLYPH* g, int k) {
  if (!g) return int32(uint16(kMaskMetricsUnset));
  const SPOINT a = g->metrics[k];
  return int32(uint32(uint16(a.x)) | (uint32(uint16(a.y)) << 16));
}

// Puts `kept` (all masters) followed by each master's result into target.
// Master m's result is written as it is; each other master is fitted to it
// with SetMasterOutline (rearranging, or matching paths). 0, or
// kBooleanNotCompatible when some master could not be fitted (target
// unchanged).
int WriteMasters(CONTOUR* target, const GLYPH* widths, int m, const CONTOUR& kept,
                 const std::vector<std::unique_ptr<CONTOUR>>& results) {
  const int M = target->masters;
  GLYPH scratch(M);
  scratch.Assign(kept);
  std::unique_ptr<CONTOUR> own = Spread(*results[size_t(m)], M);
  scratch.AppendNodeRecords(own.get(), 0, own->count);
  for (int k = 0; k < M; ++k) {
    if (k == m) continue;
    CONTOUR drawing(kept, k, nullptr);
    drawing.AppendNodeRecords(results[size_t(k)].get(), 0, results[size_t(k)]->count);
    if (drawing.count == 0 && scratch.count == 0) continue;
    const int r =
        SetMasterOutline(&scratch, &drawing, PackedAdvance(widths, k), k, GLYPH::kMasterRearrange);
    if (r != GLYPH::kMasterWritten && r != GLYPH::kMasterMatched) return kBooleanNotCompatible;
  }
  if (scratch.error) return kContourMemory;
  target->Assign(scratch);
  return 0;
}

// Whether the contour starting at node b takes part.
bool TakesPart(const CONTOUR& c, int b, int e, bool all) {
  if (NotFillOpen() && (c.GetNode(b)->header & nOPEN)) return false;
  if (all) return true;
  for (int k = b; k <= e; ++k)
    if (c.GetNode(k)->IsSelected()) return true;
  return false;
}

// Feeds an engine and keeps it alive for reading.
struct RUN {
  OVERLAP engine;
  int code = 0;
};

}  // namespace

// One operation of the glyph on every master; see the file comment.
static int RunOnGlyph(GLYPH* g, int m, int flags, Kind kind) {
  if (m < 0 || m >= g->masters) m = 0;
  GLYPHHINTS* hints = PartOf(g->hints);
  if (hints) hints->BeginEdit(g);
  CONTOUR saved(g->masters);
  saved.Assign(*g);
  const bool all = (flags & GLYPH::kBooleanAllContours) || !g->IsAnySelected();

  CONTOUR kept(g->masters);
  CONTOUR processed(g->masters);
  for (int b = 0; b < g->count;) {
    int e = g->GetContourEnd(b);
    if (e < b) e = b;
    if (TakesPart(*g, b, e, all))
      processed.AppendNodeRecords(g, b, e - b + 1);
    else
      kept.AppendNodeRecords(g, b, e - b + 1);
    b = e + 1;
  }

  int result = 0;
  std::vector<std::unique_ptr<CONTOUR>> results;
  for (int k = 0; k < g->masters; ++k) {
    RUN run;
    run.engine.Begin();
    processed.Iterate(&run.engine, k, -1, 0);
    run.engine.End();
    const int code =
        run.engine.Resolve(kind == Kind::kMerge ? (flags & GLYPH::kBooleanEngineFlags) : 0);
    if (code != 0) {
      result = code;
      break;
    }
    auto one = std::make_unique<CONTOUR>(1);
    if (kind == Kind::kIntersection) {
      WriteHolder(run.engine.Dropped(), one.get());
    } else {
      WriteHolder(run.engine.Kept(), one.get());
      if (kind == Kind::kDeleteIntersection) {
        CONTOUR holes(1);
        WriteHolder(run.engine.Dropped(), &holes);
        holes.Reverse(nullptr);
        one->AppendNodeRecords(&holes, 0, holes.count);
      }
    }
    results.push_back(std::move(one));
  }
  if (result == 0) result = WriteMasters(g, g, m, kept, results);
  if (result != 0) {
    // An engine failure or a result that does not fit every master: the
    // glyph stays as it was.
    g->Assign(saved);
  } else if (RestoreIfUnchanged(g, m, &saved) == 0) {
    g->ResetActiveNode();
  }
  if (hints) hints->EndEdit(g);
  return result;
}

int RemoveOverlap(GLYPH* glyph, int m, int flags) {
  return RunOnGlyph(glyph, m, flags, Kind::kMerge);
}

int GetIntersection(GLYPH* glyph, int m, int flags) {
  return RunOnGlyph(glyph, m, flags & GLYPH::kBooleanAllContours, Kind::kIntersection);
}

int DeleteIntersection(GLYPH* glyph, int m, int flags) {
  return RunOnGlyph(glyph, m, flags & GLYPH::kBooleanAllContours, Kind::kDeleteIntersection);
}

int RestoreIfUnchanged(GLYPH* glyph, int m, const CONTOUR* saved) {
  bool same = false;
  if (saved && saved->masters == glyph->masters && saved->count == glyph->count) {
    if (glyph->count == 0) {
      same = true;
    } else {
      CONTOUR_LIST before, after;
      if (MatchContours(&before, &after, saved, glyph, m, m)) {
        CONTOUR joined(glyph->masters);
        for (const auto& c : after) joined.AppendNodeRecords(c.get(), 0, c->count);
        // Every master is compared: each was computed on its own.
        same = true;
        for (int k = 0; k < glyph->masters && same; ++k) same = joined.IsEqual(saved, k, k);
      }
    }
  }
  if (same) {
    glyph->Assign(*saved);
    return 1;
  }
  glyph->Changed();
  UpdateNodeFlags(glyph, nullptr);
  return 0;
}

int SubtractContour(CONTOUR* contour, const CONTOUR* other, int m, const GLYPH* widths) {
  if (!other) return 0;
  if (m < 0 || m >= contour->masters) m = 0;
  const int skipOpen = NotFillOpen() ? CONTOUR::kIterateSkipOpen : 0;
  std::vector<std::unique_ptr<CONTOUR>> results;
  for (int k = 0; k < contour->masters; ++k) {
    RUN a, b;
    a.engine.Begin();
    contour->Iterate(&a.engine, k, -1, skipOpen);
    a.engine.End();
    b.engine.Begin();
    other->Iterate(&b.engine, other->masters == contour->masters ? k : 0, -1, skipOpen);
    b.engine.End();
    const int code = a.engine.Subtract(&b.engine, 0);
    if (code != 0) return code;
    auto one = std::make_unique<CONTOUR>(1);
    SIMPLE_ITERATOR sink(one.get());
    a.engine.Kept().Emit(&sink);
    if (skipOpen) {
      // The open contours pass through unchanged.
      CONTOUR open(1);
      SIMPLE_ITERATOR openSink(&open);
      openSink.Begin();
      contour->Iterate(&openSink, k, -1, 2);
      openSink.End();
      one->AppendNodeRecords(&open, 0, open.count);
    }
    results.push_back(std::move(one));
  }
  CONTOUR none(contour->masters);
  const int r = WriteMasters(contour, widths, m, none, results);
  if (r == 0) UpdateNodeFlags(contour, nullptr);
  return r;
}

int SubtractContourAt(GLYPH* glyph, int n, int m) {
  if (n < 0 || n >= glyph->count) return 0;
  const int b = glyph->GetContourBegin(n), e = glyph->GetContourEnd(n);
  if (b < 0 || e < b) return 0;
  GLYPHHINTS* h = PartOf(glyph->hints);
  if (h) h->BeginEdit(glyph);
  CONTOUR saved(glyph->masters);
  saved.Assign(*glyph);
  CONTOUR cutter(glyph->masters);
  cutter.AppendNodeRecords(glyph, b, e - b + 1);
  glyph->RemoveNodeRecords(b, e - b + 1);
  const int r = SubtractContour(glyph, &cutter, m, glyph);
  if (r != 0)
    glyph->Assign(saved);
  else
    glyph->ResetActiveNode();
  if (h) h->EndEdit(glyph);
  return r;
}
