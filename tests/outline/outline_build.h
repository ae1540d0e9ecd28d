// Small helpers for building outlines node by node in tests.
#pragma once

#include <string>
#include <vector>

#include "model/contour.h"
#include "model/iterator.h"

namespace testing_outline {

// Appends a node whose points are given for master 0; master m gets them
// shifted by m * (dx, dy).
inline NODE* Add(CONTOUR& c, uint16 header, std::vector<IPOINT> pts, int dx = 0, int dy = 0) {
  uint8 buf[kMaxNodeBytes];
  NODE* n = reinterpret_cast<NODE*>(buf);
  n->header = header;
  for (size_t j = 0; j < pts.size(); ++j)
    for (int m = 0; m < c.masters; ++m)
      n->Point(int(j), m, c.masters) =
          SPOINT(int16(pts[j].x + m * dx), int16(pts[j].y + m * dy));
  return c.AppendNodeRecord(n);
}
inline NODE* Move(CONTOUR& c, int x, int y, bool open = false) {
  return Add(c, uint16(nMOVE | (open ? nOPEN : 0)), {{x, y}});
}
inline NODE* Line(CONTOUR& c, int x, int y) { return Add(c, nLINE, {{x, y}}); }
inline NODE* Off(CONTOUR& c, int x, int y) { return Add(c, nOFF, {{x, y}}); }
// A curve to (x, y) with the control points (ax, ay) next to the previous
// node and (bx, by) next to the end.
inline NODE* Curve(CONTOUR& c, int ax, int ay, int bx, int by, int x, int y) {
  return Add(c, nCURVE, {{x, y}, {ax, ay}, {bx, by}});
}

inline std::string Pt(const IPOINT& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Records every call as a line of text.
struct Recorder : CONTOUR_ITERATOR {
  std::vector<std::string> ev;
  // Node pointers seen with each call (null for Begin and MoveTo).
  std::vector<std::pair<const NODE*, const NODE*>> nodes;

  void Log(std::string s, bool withNodes) {
    ev.push_back(std::move(s));
    nodes.emplace_back(withNodes ? segStart : nullptr, withNodes ? segEnd : nullptr);
  }
  void Begin() override { Log("B", false); }
  void MoveTo(const IPOINT* p, int open) override {
    Log("M " + Pt(*p) + " " + std::to_string(open), false);
  }
  void SplineTo(const SHORTSPLINE* s, int onNode) override {
    Log("Q " + Pt(s->p0) + " " + Pt(s->p1) + " " + Pt(s->p2) + " " + std::to_string(onNode), true);
  }
  void CurveTo(const CURVE* c) override {
    Log("C " + Pt(c->p0) + " " + Pt(c->p1) + " " + Pt(c->p2) + " " + Pt(c->p3), true);
  }
  void Segment(const VECTOR* v) override { Log("S", true); }
  void LineTo(const IPOINT* p) override { Log("L " + Pt(*p), true); }
  void EndContour() override { Log("E", true); }
  int End() override {
    Log("Z", true);
    return 42;
  }
};

inline std::vector<std::string> Walk(const CONTOUR& c, int m = 0, int start = 0, int flags = 0,
                                     int* result = nullptr) {
  Recorder r;
  int res = c.Iterate(&r, m, start, flags);
  if (result) *result = res;
  return r.ev;
}

// The nodes of an outline as text, one line per node (master 0).
inline std::vector<std::string> Nodes(const CONTOUR& c, int m = 0) {
  std::vector<std::string> out;
  for (int i = 0; i < c.count; ++i) {
    const NODE* n = c.GetNode(i);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04X", n->header);
    std::string s = buf;
    for (int j = 0; j < n->PointCount(); ++j) {
      const SPOINT& p = n->Point(j, m, c.masters);
      s += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace testing_outline
