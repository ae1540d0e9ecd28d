// The box of an outline's points as they stand in one master.
#pragma once

#include <algorithm>

#include "model/contour.h"
#include "model/geometry.h"

// Widens box by every point of master m of the outline's nodes, control
// points included: what a view of that master in font units measures. The
// nodes are walked in order, without a node index.
inline void AddMasterPoints(const CONTOUR& c, int m, SRECT* box) {
  const int M = c.masters;
  const NODE* node = c.count > 0 ? c.GetNode(0) : nullptr;
  for (int k = 0; k < c.count && node; ++k, node = node->Next(M))
    for (int j = 0; j < node->PointCount(); ++j) {
      const SPOINT& p = node->Point(j, m, M);
      box->xmin = std::min(box->xmin, p.x);
      box->xmax = std::max(box->xmax, p.x);
      box->ymin = std::min(box->ymin, p.y);
      box->ymax = std::max(box->ymax, p.y);
    }
}
