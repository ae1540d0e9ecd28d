// Small outlines for the tests of hints, guides and views.
#pragma once

#include <initializer_list>
#include <vector>

#include "model/contour.h"

namespace fixture {

// A one-point node whose point 0 is (x[m], y[m]) in master m.
inline void AddNode(CONTOUR& c, uint16 type, std::initializer_list<SPOINT> perMaster) {
  alignas(4) uint8 buf[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = type;
  int points = type & 0xF;
  int m = 0;
  for (const SPOINT& p : perMaster) {
    for (int j = 0; j < points; ++j) n->Point(j, m, c.masters) = p;
    ++m;
  }
  c.AppendNodeRecord(n);
}

// A curve node with end point and two control points, one master.
inline void AddCurve(CONTOUR& c, SPOINT end, SPOINT c1, SPOINT c2) {
  alignas(4) uint8 buf[kMaxNodeBytes] = {};
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = nCURVE;
  n->Point(0, 0, 1) = end;
  n->Point(1, 0, 1) = c1;
  n->Point(2, 0, 1) = c2;
  c.AppendNodeRecord(n);
}

}  // namespace fixture
