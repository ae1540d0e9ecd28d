// Adding and removing a design axis: the design space, the glyphs, the font
// guides, the per-master PostScript records, the current position and the
// instances change together.
#include <cstring>
#include <memory>
#include <strings.h>

#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/partslot.h"
#include "model/strings.h"
#include "model/undostore.h"

// Adds or removes one design axis while keeping the current position and the per-master data in
// step with the new set of masters. Both methods check their arguments before touching anything,
// returning 0 if the change cannot be made and 1 after it. Each reads the design position from the
// weight vector while the old axes still stand, changes the axes, then computes the weights again
// from that position.
int FONT::AddAxis(const char* name) {
  const int n = Masters();
  if (n >= kMaxMasters || !axis || axis->axisCount >= MM_DESIGN::kMaxAxes) return 0;
  templateOutline.reset();
  if (undo) undo->Clear();

  double design[4] = {0, 0, 0, 0};
  axis->GetDesignVector(&info.weight_vector, design);
  axis->AddAxis(name ? name : "");
  axis->GetWeightVector(design, &info.weight_vector);

  if (name && strcasecmp(name, "width") == 0) SetString(&info.width, WidthName(0));
  if (name && strcasecmp(name, "weight") == 0) {
    info.weight_code = 0;
    SetString(&info.weight, WeightName(0));
  }
  if (guides) ReplacePart(guides, PartOf(guides)->DoubleMasters());
  // The second half of the masters starts as a copy of the first: with n = 2, records 0 and 1 go
  // to 2 and 3. n was read before the axis was added, so it is still the old count.
  for (int i = 0; i < n; ++i) masterSet.masters[n + i] = masterSet.masters[i];

  modified = 0;
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!g) continue;
    std::unique_ptr<GLYPH> doubled = g->AddAxis();
    if (doubled) g->CopyFrom(doubled.get());
  }
  modified = 1;
  return 1;
}

int FONT::RemoveAxis(int a, double position) {
  if (!axis || a < 0 || a >= axis->axisCount || a >= MM_DESIGN::kMaxAxes) return 0;
  int raw[2 * MM_DESIGN::kMaxMasters];
  const int c = axis->GetAxisMasterPairs(a, raw);
  if (c < 1) return 0;
  IPOINT pairs[MM_DESIGN::kMaxMasters];
  // raw holds two master numbers per pair, so 0 1 2 3 with c = 2 becomes (0, 1) and (2, 3).
  for (int k = 0; k < c; ++k) pairs[k] = IPOINT(raw[2 * k], raw[2 * k + 1]);

  modified = 0;
  if (undo) undo->Clear();
  const char* axisName = axis->axes[a] ? axis->axes[a]->name : "";
  if (strcasecmp(axisName, "width") == 0) SetString(&info.width, WidthName(5));
  if (strcasecmp(axisName, "weight") == 0) {
    info.weight_code = 400;
    SetString(&info.weight, WeightName(400));
  }
  if (guides) {
    if (std::unique_ptr<GLYPHGUIDES> collapsed = PartOf(guides)->InterpolateMasters(c, pairs, position))
      ReplacePart(guides, std::move(collapsed));
  }
  for (int32 i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = GetGlyph(i);
    if (!g || g->masters <= 1) continue;
    std::unique_ptr<GLYPH> collapsed = g->RemoveAxis(c, pairs, position);
    if (collapsed) g->CopyFrom(collapsed.get());
  }
  // The PostScript records follow the masters that stay: new master k is
  // the first master of pair k.
  MASTER_INFO kept[MM_DESIGN::kMaxMasters];
  // Copied through kept so that no record is overwritten before a later pair has read it.
  for (int k = 0; k < c; ++k) kept[k] = masterSet.masters[pairs[k].x];
  for (int k = 0; k < c; ++k) masterSet.masters[k] = kept[k];

  // Positions lose the axis's coordinate.
  auto dropCoordinate = [a](double* p) {
    // With four coordinates and a = 1, p0 p1 p2 p3 becomes p0 p2 p3 0.
    for (int k = a; k < MM_DESIGN::kMaxAxes - 1; ++k) p[k] = p[k + 1];
    p[MM_DESIGN::kMaxAxes - 1] = 0.0;
  };
  double design[4] = {0, 0, 0, 0};
  axis->GetDesignVector(&info.weight_vector, design);
  dropCoordinate(design);
  axis->RemoveAxisMasters(a);
  axis->RemoveAxisRecord(a);
  axis->GetWeightVector(design, &info.weight_vector);
  for (int i = 0; i < instances.count; ++i) dropCoordinate(instances.items[i].position);

  // Walks backwards because a removal shifts the later records down.
  for (int i = designRecords.count - 1; i >= 0; --i)
    if (designRecords.items[i].bytes[0] == a) designRecords.RemoveAt(i, 1, false);
  modified = 1;
  return 1;
}
