/*
 * Runs the operation once per master, stopping at the first null result, then compares the results
 * with master 0's node by node and merges their points into one outline. Nothing is joined until
 * every result has passed the comparison.
 */
#include "outline/everymaster.h"

#include <memory>
#include <vector>

std::unique_ptr<CONTOUR> RunOnEveryMaster(const CONTOUR* outline,
                                          const std::function<std::unique_ptr<CONTOUR>(int)>& op,
                                          bool* differs) {
  if (differs) *differs = false;
  const int M = outline->masters;
  std::vector<std::unique_ptr<CONTOUR>> parts;
  for (int m = 0; m < M; ++m) {
    parts.emplace_back(op(m));
    if (!parts.back()) return nullptr;
  }
  const CONTOUR* first = parts[0].get();
  for (int m = 1; m < M; ++m) {
    const CONTOUR* r = parts[size_t(m)].get();
    bool same = r->count == first->count;
    // Only the low header byte and nOPEN must agree; other header bits may differ, and master 0's
    // are the ones kept.
    for (int i = 0; same && i < r->count; ++i)
      same = (r->GetNode(i)->header & (0xFF | nOPEN)) == (first->GetNode(i)->header & (0xFF | nOPEN));
    if (!same) {
      if (differs) *differs = true;
      return nullptr;
    }
  }
  auto out = std::make_unique<CONTOUR>(M);
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  for (int i = 0; i < first->count; ++i) {
    const NODE* h = first->GetNode(i);
    n->header = h->header;
    for (int m = 0; m < M; ++m) {
      const NODE* s = parts[size_t(m)]->GetNode(i);
      // Each result has a single master, hence index 0 of 1 on the reading side.
      for (int j = 0; j < h->PointCount(); ++j) n->Point(j, m, M) = s->Point(j, 0, 1);
    }
    out->AppendNodeRecord(n);
  }
  return out;
}
