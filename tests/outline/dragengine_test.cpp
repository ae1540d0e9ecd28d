// The node drag engine: every mode of the mode table, reached through
// GLYPH::BeginDrag from a small outline and applied by GLYPH::DragTo, on a
// one-master glyph and on master 1 of a two-master glyph. Expected points
// are worked out from the mode table by hand (comments give the sums).
#include "outline/dragengine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/dragstate.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/viewxform.h"
#include "outline/outline_build.h"
#include "outline/transform.h"

using namespace testing_outline;

namespace {

std::string S(SPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Master m of every outline is master 0 shifted by m * (kDx, kDy).
constexpr int kDx = 1000, kDy = 500;

// O1: line, two curves, line; the closing line runs from (0,200) to (0,0).
void O1(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}}, kDx, kDy);
  Add(g, nLINE, {{100, 0}}, kDx, kDy);
  Add(g, nCURVE, {{200, 100}, {150, 0}, {200, 50}}, kDx, kDy);
  Add(g, nCURVE, {{100, 200}, {200, 150}, {150, 200}}, kDx, kDy);
  Add(g, nLINE, {{0, 200}}, kDx, kDy);
}

// O2: four curves round (100,0), the last one ending on the start point.
void O2(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}}, kDx, kDy);
  Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}}, kDx, kDy);
  Add(g, nCURVE, {{200, 0}, {150, 100}, {200, 50}}, kDx, kDy);
  Add(g, nCURVE, {{100, -100}, {200, -50}, {150, -100}}, kDx, kDy);
  Add(g, nCURVE, {{0, 0}, {50, -100}, {0, -50}}, kDx, kDy);
}

// O3: curve, line, curve, closing line.
void O3(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}}, kDx, kDy);
  Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}}, kDx, kDy);
  Add(g, nLINE, {{200, 100}}, kDx, kDy);
  Add(g, nCURVE, {{300, 0}, {250, 100}, {300, 50}}, kDx, kDy);
}

// O5: curve, two lines, curve, closing line.
void O5(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}}, kDx, kDy);
  Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}}, kDx, kDy);
  Add(g, nLINE, {{200, 100}}, kDx, kDy);
  Add(g, nLINE, {{300, 100}}, kDx, kDy);
  Add(g, nCURVE, {{400, 0}, {350, 100}, {400, 50}}, kDx, kDy);
}

// O6: a curve whose handles lie on one line (nearly parallel directions).
void O6(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}}, kDx, kDy);
  Add(g, nCURVE, {{150, 0}, {50, 0}, {100, 0}}, kDx, kDy);
  Add(g, nLINE, {{150, 100}}, kDx, kDy);
}

struct Point {
  int node, point, x, y;
};

struct Case {
  const char* name;
  void (*build)(GLYPH&);
  std::vector<std::pair<int, uint16>> bits;  // header bits set after building
  int node, part;
  double t;
  int flags;
  int stateOn, stateOff;  // state flags changed after BeginDrag
  int mode;
  int qx, qy;             // pointer, master 0 units
  bool relativeQ;         // q is an offset from the start point S
  std::vector<Point> want;  // every point that changes
  int rx = 0, ry = 0;     // the point reached, when checked
  bool checkReached = false;
};

std::vector<Case> Cases() {
  const uint16 S = nSMOOTH, F = nFIXED;
  // The edit tool's modifier flags.
  const int Alt = kDragFlagKeep, Shift = kDragFlagSlide, Ctrl = kDragFlagSegment;
  const int Arc = kDragFlagDrawArc;
  return {
      // ---- mode 1 ----
      {"1 corner line node", O1, {}, 4, 0, 1.0, 0, 0, 0, kDragGrab, 10, 190, false, {{4, 0, 10, 190}}},
      // L1 = |(200,100)-(200,50)| = 50; Y.c2 = A + R(50 * Unit(A - Q)) = (200,100) + (-30,-40).
      {"1 alt first handle", O1, {}, 3, 1, 1.0, Alt, 0, 0, kDragGrab, 230, 140, false,
       {{3, 1, 230, 140}, {2, 2, 170, 60}}},
      // L2 = 50; X.c1 = B + R(50 * Unit(B - Q)) = (200,100) + (30,40).
      {"1 alt second handle", O1, {}, 2, 2, 1.0, Alt, 0, 0, kDragGrab, 170, 60, false,
       {{2, 2, 170, 60}, {3, 1, 230, 140}}},
      {"1 handle without alt", O1, {}, 2, 2, 1.0, 0, 0, 0, kDragGrab, 170, 60, false, {{2, 2, 170, 60}}},
      // ---- curve drags: S = B(0.5) = (168.75, 31.25) -> (169, 31) on node 2 ----
      // m1 = m2 = 0.5 / 0.375: D = (12, 0) moves both control points by 16.
      {"2 free curve", O1, {}, 2, 0, 0.5, 0, 0, 0, kDragCurve, 12, 0, true, {{2, 1, 166, 0}, {2, 2, 216, 50}}},
      // mode 2, then X.c1 = (200,100) + R(50 * Unit(-16, 50)) = (200,100) + (-15, 48).
      {"25 end smooth", O1, {{2, S}}, 2, 0, 0.5, 0, 0, 0, kDragCurveSmoothEnd, 12, 0, true,
       {{2, 1, 166, 0}, {2, 2, 216, 50}, {3, 1, 185, 148}}},
      // D = (12, 6): c = (216, 58) -> onto u2 = (0,-1) through (200,100): (200, 58);
      // c1 = (150,0) + R(D * 8/3) - R((0, 8) * t/f) = (182, 16) - (0, 8).
      {"3 end tangent fixed", O1, {{2, F}}, 2, 0, 0.5, 0, 0, 0, kDragCurveKeepEndTangent, 12, 6, true,
       {{2, 1, 182, 8}, {2, 2, 200, 58}}},
      // c = (166, 8) -> onto u1 = (1,0) through (100,0): (166, 0);
      // c2 = (200,50) + R(D * 8/3) - R((16, 0) * f/t) = (232, 66) - (16, 0).
      {"4 start tangent fixed", O1, {{1, S}}, 2, 0, 0.5, 0, 0, 0, kDragCurveKeepStartTangent, 12, 6, true,
       {{2, 1, 166, 0}, {2, 2, 216, 66}}},
      // Node 3: S = (168.75, 168.75) -> (169, 169); D = (6, -12): c1 = (208, 134),
      // c2 = (158, 184); Y.c2 = (200,100) + R(50 * Unit(-8, -34)) = + (-11, -49).
      {"5 start smooth curve", O1, {{2, S}}, 3, 0, 0.5, 0, 0, 0, kDragCurveSmoothStart, 6, -12, true,
       {{3, 1, 208, 134}, {3, 2, 158, 184}, {2, 2, 189, 51}}},
      // Node 3 smooth before a line: u2 = (1, 0); c = (158, 184) -> (158, 200);
      // c1 = (200,150) + (16,-32) - (8, 0); Y.c2 = (200,100) + R(50 * Unit(-8,-18)).
      {"6 end fixed start smooth", O1, {{2, S}, {3, S}}, 3, 0, 0.5, 0, 0, 0, kDragCurveKeepEndSmoothStart, 6, -12, true,
       {{3, 1, 208, 118}, {3, 2, 158, 200}, {2, 2, 180, 54}}},
      // Shift: both handles keep their directions u1 = (1,0), u2 = (0,-1);
      // g = 12 * (8/3) = 32 along u1, h = 6 * (8/3) = 16 against u2.
      {"7 directions kept", O1, {}, 2, 0, 0.5, Shift, 0, 0, kDragCurveKeepDirections, 12, 6, true,
       {{2, 1, 182, 0}, {2, 2, 200, 66}}},
      // Parallel handles: each moves by (D . u) * m along its own line.
      // Curve (0,0) (50,0) (100,0) (150,0): S = (75, 0).
      {"7 parallel handles", O6, {}, 1, 0, 0.5, Shift, 0, 0, kDragCurveKeepDirections, 12, 6, true,
       {{1, 1, 66, 0}, {1, 2, 116, 0}}},
      // mode 4, then X.c1 = (200,100) + R(50 * Unit(-16, 34)) = + (-21, 45).
      {"8 start fixed end smooth", O1, {{1, S}, {2, S}}, 2, 0, 0.5, 0, 0, 0, kDragCurveKeepStartSmoothEnd, 12, 6, true,
       {{2, 1, 166, 0}, {2, 2, 216, 66}, {3, 1, 179, 145}}},
      // O2 node 2: S = (168.75, 68.75) -> (169, 69); D = (12, 6): c1 = (166, 108),
      // c2 = (216, 58); Y.c2 = (100,100) + R(50 * Unit(-66,-8)) = + (-50,-6);
      // X.c1 = (200,0) + R(50 * Unit(-16,-58)) = + (-13,-48).
      {"9 both ends smooth", O2, {{1, S}, {2, S}}, 2, 0, 0.5, 0, 0, 0, kDragCurveSmoothEnds, 12, 6, true,
       {{2, 1, 166, 108}, {2, 2, 216, 58}, {1, 2, 50, 94}, {3, 1, 187, -48}}},
      // ---- on-curve points ----
      {"10 smooth between curves", O2, {{2, S}}, 2, 0, 1.0, 0, 0, 0, kDragSmoothNodeHandles, 210, 5, false,
       {{2, 0, 210, 5}, {2, 2, 210, 55}, {3, 1, 210, -45}}},
      {"11 curve before a line", O1, {}, 3, 0, 1.0, 0, 0, 0, kDragNodeIncomingHandle, 110, 210, false,
       {{3, 0, 110, 210}, {3, 2, 160, 210}}},
      {"11 with alt", O1, {}, 3, 0, 1.0, 0, Alt, 0, kDragNodeIncomingHandle, 110, 210, false, {{3, 0, 110, 210}}},
      {"12 corner line before a curve", O1, {}, 1, 0, 1.0, 0, 0, 0, kDragCornerOutgoingHandle, 110, 10, false,
       {{1, 0, 110, 10}, {2, 1, 160, 10}}},
      {"12 with alt", O1, {}, 1, 0, 1.0, 0, Alt, 0, kDragCornerOutgoingHandle, 110, 10, false, {{1, 0, 110, 10}}},
      // Prev.c2 = (100,200) + R(50 * Unit(100,-50)) = + (45,-22).
      {"13 line after smooth curve", O1, {{3, S}}, 4, 0, 1.0, 0, 0, 0, kDragKeepPrevTangent, 0, 250, false,
       {{4, 0, 0, 250}, {3, 2, 145, 178}}},
      // Within 3 of Prev: the handle moves by the same offset (98, 1).
      {"13 close to prev", O1, {{3, S}}, 4, 0, 1.0, 0, 0, 0, kDragKeepPrevTangent, 98, 201, false,
       {{4, 0, 98, 201}, {3, 2, 248, 201}}},
      // mode 12 then Prev.c2 = (100,100) + R(50 * Unit(-100,-50)) = + (-45,-22).
      {"14 = 12 + 13", O3, {{1, S}}, 2, 0, 1.0, 0, 0, 0, kDragCornerKeepPrevTangent, 200, 150, false,
       {{2, 0, 200, 150}, {3, 1, 250, 150}, {1, 2, 55, 78}}},
      // (N+1).c1 = (100,30) + R(50 * Unit(100,30)) = + (48, 14).
      {"15 smooth line before curve", O1, {{1, S}}, 1, 0, 1.0, 0, 0, 0, kDragSmoothOutgoingOnLine, 100, 30, false,
       {{1, 0, 100, 30}, {2, 1, 148, 44}}},
      {"16 = 15 + 13", O3, {{1, S}, {2, S}}, 2, 0, 1.0, 0, 0, 0, kDragSmoothOutgoingKeepPrev, 200, 150, false,
       {{2, 0, 200, 150}, {3, 1, 245, 172}, {1, 2, 55, 78}}},
      // N.c2 = (100,250) + R(50 * Unit(100,50)) = + (45, 22).
      {"17 smooth curve before line", O1, {{3, S}}, 3, 0, 1.0, 0, 0, 0, kDragSmoothIncomingOnLine, 100, 250, false,
       {{3, 0, 100, 250}, {3, 2, 145, 272}}},
      // Node 0 then smooth line 1 then curve 2: X.c1 = (100,0) + R(50 * Unit(100,-30)).
      {"18 smooth line ahead", O1, {{1, S}}, 0, 0, 1.0, 0, 0, 0, kDragKeepNextTangent, 0, 30, false,
       {{0, 0, 0, 30}, {2, 1, 148, -14}}},
      // 11: N.c2 += (0,30); 18: X.c1 = (200,100) + R(50 * Unit(100,-30)) = + (48,-14).
      {"19 = 11 + 18", O3, {{2, S}}, 1, 0, 1.0, 0, 0, 0, kDragIncomingKeepNext, 100, 130, false,
       {{1, 0, 100, 130}, {1, 2, 50, 130}, {3, 1, 248, 86}}},
      // 18: X.c1 = (300,100) + (48,-14); 13: Prev.c2 = (100,100) + R(50 * Unit(-100,-30)).
      {"20 = 18 + 13", O5, {{1, S}, {3, S}}, 2, 0, 1.0, 0, 0, 0, kDragKeepNextAndPrevTangent, 200, 130, false,
       {{2, 0, 200, 130}, {4, 1, 348, 86}, {1, 2, 52, 86}}},
      // 18 as in 19; 17: N.c2 = (100,130) + R(50 * Unit(-100,30)) = + (-48, 14).
      {"21 = 18 + 17", O3, {{1, S}, {2, S}}, 1, 0, 1.0, 0, 0, 0, kDragIncomingOnLineKeepNext, 100, 130, false,
       {{1, 0, 100, 130}, {1, 2, 52, 144}, {3, 1, 248, 86}}},
      // ---- slides ----
      {"22 handle along its line", O1, {}, 2, 2, 1.0, Shift, 0, 0, kDragSlide, 215, 40, false,
       {{2, 2, 200, 40}}, 200, 40, true},
      {"22 smooth line node along the segment", O1, {{1, S}}, 1, 0, 1.0, Shift, 0, 0, kDragSlide, 120, 9,
       false, {{1, 0, 120, 0}}, 120, 0, true},
      // A = N.c2 = (200,50), u1 = (0,-1), L2 = 100: c = 30.
      {"26 slide between handles", O2, {{2, S}}, 2, 0, 1.0, Shift, 0, 0, kDragSlideBetweenHandles, 230, 20, false,
       {{2, 0, 200, 20}}, 200, 20, true},
      {"26 stops at the handle", O2, {{2, S}}, 2, 0, 1.0, Shift, 0, 0, kDragSlideBetweenHandles, 200, -80, false,
       {{2, 0, 200, -50}}, 200, -50, true},
      // ---- handles of smooth nodes ----
      // X.c1 = (100,100) + R(50 * Unit(30,20)) = + (42, 28).
      {"23 rotate next", O2, {{1, S}}, 1, 2, 1.0, 0, 0, 0, kDragNextHandleOfSmooth, 70, 80, false,
       {{1, 2, 70, 80}, {2, 1, 142, 128}}},
      {"23 mirror next with alt", O2, {{1, S}}, 1, 2, 1.0, 0, Alt, 0, kDragNextHandleOfSmooth, 70, 80, false,
       {{1, 2, 70, 80}, {2, 1, 130, 120}}},
      {"23 within 3 of the node", O2, {{1, S}}, 1, 2, 1.0, 0, 0, 0, kDragNextHandleOfSmooth, 102, 98, false,
       {{1, 2, 102, 98}}},
      // Y.c2 = (100,100) + R(50 * Unit(-30,20)) = + (-42, 28).
      {"24 rotate previous", O2, {{1, S}}, 2, 1, 1.0, 0, 0, 0, kDragPrevHandleOfSmooth, 130, 80, false,
       {{2, 1, 130, 80}, {1, 2, 58, 128}}},
      {"27 mirror previous", O2, {{1, S}}, 2, 1, 1.0, Alt, 0, 0, kDragPrevHandleOfSmoothAlt, 130, 80, false,
       {{2, 1, 130, 80}, {1, 2, 70, 120}}},
      {"27 rotates again without alt", O2, {{1, S}}, 2, 1, 1.0, Alt, 0, Alt, kDragPrevHandleOfSmoothAlt, 130, 80, false,
       {{2, 1, 130, 80}, {1, 2, 58, 128}}},
      {"28 mirror next", O2, {{1, S}}, 1, 2, 1.0, Alt, 0, 0, kDragNextHandleOfSmoothAlt, 70, 80, false,
       {{1, 2, 70, 80}, {2, 1, 130, 120}}},
      // ---- arcs: circle through (100,100), (210,0), (100,-100); T = (0,-1),
      // lengths 0.39 * 148.66 = 57.98 ----
      {"30 arc", O2, {{2, S}}, 2, 0, 1.0, Alt, 0, 0, kDragSmoothNodeArc, 210, 0, false,
       {{2, 0, 210, 0}, {3, 1, 210, -58}, {2, 2, 210, 58}}},
      {"30 arc with far handles", O2, {{2, S}}, 2, 0, 1.0, Alt, Ctrl, 0, kDragSmoothNodeArc, 210, 0, false,
       {{2, 0, 210, 0}, {3, 1, 210, -58}, {2, 2, 210, 58}, {2, 1, 158, 100}, {3, 2, 158, -100}}},
      {"31 corner between curves", O2, {}, 2, 0, 1.0, 0, 0, 0, kDragCornerCurveNode, 210, 5, false,
       {{2, 0, 210, 5}, {2, 2, 210, 55}, {3, 1, 210, -45}}},
      {"31 with alt", O2, {}, 2, 0, 1.0, 0, Alt, 0, kDragCornerCurveNode, 210, 5, false, {{2, 0, 210, 5}}},
      // ---- the start point of a contour closing on it ----
      {"32 start node", O2, {}, 0, 0, 1.0, 0, 0, 0, kDragClosedStart, 10, 5, false,
       {{0, 0, 10, 5}, {4, 0, 10, 5}, {1, 1, 10, 55}, {4, 2, 10, -45}}},
      {"32 corner with alt", O2, {}, 0, 0, 1.0, 0, Alt, 0, kDragClosedStart, 10, 5, false,
       {{0, 0, 10, 5}, {4, 0, 10, 5}}},
      {"33 last node on the start", O2, {}, 4, 0, 1.0, 0, 0, 0, kDragClosedEnd, 10, 5, false,
       {{4, 0, 10, 5}, {0, 0, 10, 5}, {4, 2, 10, -45}, {1, 1, 10, 55}}},
      {"33 corner with alt", O2, {}, 4, 0, 1.0, 0, Alt, 0, kDragClosedEnd, 10, 5, false,
       {{4, 0, 10, 5}, {0, 0, 10, 5}}},
      // A = (0,-50), u1 = (0,1), L2 = 100: c = 80; the last node follows.
      {"35 slide the start", O2, {{0, S}, {4, S}}, 0, 0, 1.0, Shift, 0, 0, kDragClosedStartSlide, 20, 30, false,
       {{0, 0, 0, 30}, {4, 0, 0, 30}}, 0, 30, true},
      // Circle through (100,-100), (-10,0), (100,100): T = (0,1), lengths 57.98.
      {"36 arc at the start", O2, {{0, S}, {4, S}}, 0, 0, 1.0, Alt, 0, 0, kDragClosedStartArc, -10, 0, false,
       {{0, 0, -10, 0}, {4, 0, -10, 0}, {1, 1, -10, 58}, {4, 2, -10, -58}}},
      {"36 with far handles", O2, {{0, S}, {4, S}}, 0, 0, 1.0, Alt, Ctrl, 0, kDragClosedStartArc, -10, 0, false,
       {{0, 0, -10, 0}, {4, 0, -10, 0}, {1, 1, -10, 58}, {4, 2, -10, -58}, {4, 1, 42, -100},
        {1, 2, 42, 100}}},
      // ---- drawing arcs ----
      // s = (200,100), e = (100,0), p = (100,200): circle about (100,100), T = (0,1),
      // lengths 0.39 * 141.42 = 55.15; N.c2 = p - R(55.15 * Unit(-100,100)) = p - (-39,39).
      {"34 arc after a curve", O1, {}, 3, 0, 1.0, Arc, 0, 0, kDragDrawArc, 100, 200, false,
       {{3, 1, 200, 155}, {2, 2, 200, 45}, {2, 1, 155, 0}, {3, 2, 139, 161}}},
      // After a smooth line: N.c1 = s + R(0.39 * 141.42 * (1,0)), N.c2 = p - R(0.39 * (p - s)).
      {"34 after a smooth line", O3, {{2, S}}, 3, 0, 1.0, Arc, 0, 0, kDragDrawArc, 300, 0, false,
       {{3, 1, 255, 100}, {3, 2, 261, 39}}},
      {"34 after a corner line", O3, {}, 3, 0, 1.0, Arc, 0, 0, kDragDrawArc, 300, 0, false,
       {{3, 1, 239, 61}, {3, 2, 261, 39}}},
  };
}

using Snapshot = std::map<std::tuple<int, int, int>, std::pair<int, int>>;

Snapshot Take(const GLYPH& g) {
  Snapshot s;
  for (int i = 0; i < g.count; ++i) {
    const NODE* n = g.GetNode(i);
    for (int j = 0; j < n->PointCount(); ++j)
      for (int m = 0; m < g.masters; ++m) {
        const SPOINT& p = n->Point(j, m, g.masters);
        s[{i, j, m}] = {p.x, p.y};
      }
  }
  return s;
}

void RunCase(const Case& c, int masters) {
  GLYPH g(masters);
  c.build(g);
  for (const auto& b : c.bits) g.GetNode(b.first)->header |= b.second;
  const int m = masters - 1;
  const int ox = m * kDx, oy = m * kDy;
  const std::string what = std::string(c.name) + " (" + std::to_string(masters) + " masters)";
  VIEWXFORM view;
  view.master = m;
  DRAGENGINE* d = BeginDrag(&g, &view, c.node, c.part, c.t, c.flags);
  ASSERT_NE(d, nullptr) << what;
  EXPECT_EQ(d->mode, c.mode) << what;
  d->flags = static_cast<uint16>((d->flags | c.stateOn) & ~c.stateOff);
  Snapshot before = Take(g);
  SPOINT q(int16(c.qx + ox), int16(c.qy + oy));
  if (c.relativeQ) q = SPOINT(int16(d->s.x + c.qx), int16(d->s.y + c.qy));
  g.ttData = std::make_unique<TTGLYPHDATA>();
  const SPOINT reached = DragTo(&g, &view, q);
  EXPECT_EQ(g.ttData, nullptr) << what;
  EXPECT_FALSE(IsViewCollecting(&view)) << what;
  EXPECT_LE(view.bounds.xmin, view.bounds.xmax) << what << ": nothing to repaint";
  if (c.checkReached) {
    EXPECT_EQ(reached.x, c.rx + ox) << what;
    EXPECT_EQ(reached.y, c.ry + oy) << what;
  } else if (!c.relativeQ) {
    EXPECT_EQ(reached.x, q.x) << what;
    EXPECT_EQ(reached.y, q.y) << what;
  }
  Snapshot after = Take(g);
  Snapshot want = before;
  for (const Point& p : c.want) want[{p.node, p.point, m}] = {p.x + ox, p.y + oy};
  for (const auto& [key, value] : want) {
    const auto& got = after[key];
    EXPECT_EQ(got, value) << what << ": node " << std::get<0>(key) << " point "
                          << std::get<1>(key) << " master " << std::get<2>(key) << " is ("
                          << got.first << "," << got.second << "), want (" << value.first << ","
                          << value.second << ")";
  }
}

}  // namespace

TEST(DragEngine, EveryModeOnOneAndTwoMasters) {
  std::set<int> reached;
  for (const Case& c : Cases()) {
    RunCase(c, 1);
    RunCase(c, 2);
    reached.insert(c.mode);
  }
  // Mode 29 has its own test below.
  for (int mode = kDragGrab; mode <= kDragClosedStartArc; ++mode)
    EXPECT_TRUE(mode == kDragSegment || reached.count(mode)) << "mode " << mode << " is not tested";
}

TEST(DragEngine, LineGrabs) {
  // A line grabbed at t = 0.25 and dragged by (12, 0): its start node moves
  // by ceil(12 / 0.75 - 0.5) = 16, its end node stays.
  for (int masters : {1, 2}) {
    GLYPH g(masters);
    O1(g);
    const int m = masters - 1;
    VIEWXFORM view;
    view.master = m;
    DRAGENGINE* d = BeginDrag(&g, &view, 1, 0, 0.25, kDragFlagSlide);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nodeIndex, 0);
    EXPECT_EQ(d->lineGrab, 1);
    EXPECT_EQ(d->segmentKind, kGrabStraight);
    EXPECT_EQ(d->flags & kDragFlagSlide, 0);  // no sliding for a segment grab
    EXPECT_EQ(d->s.x, 25 + m * kDx);
    DragTo(&g, &view, SPOINT(int16(d->s.x + 12), d->s.y));
    EXPECT_EQ(g.GetNode(0)->Point(0, m, masters).x, 16 + m * kDx);
    EXPECT_EQ(g.GetNode(1)->Point(0, m, masters).x, 100 + m * kDx);
    if (masters == 2) {
      EXPECT_EQ(g.GetNode(0)->Point(0, 0, 2).x, 0);
    }
  }
  // At t = 0.5 the end node moves, by twice the pointer's movement; the
  // corner line node's outgoing handle follows it (mode 12).
  GLYPH g(1);
  O1(g);
  VIEWXFORM view;
  DRAGENGINE* d = BeginDrag(&g, &view, 1, 0, 0.5, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nodeIndex, 1);
  EXPECT_EQ(d->mode, kDragCornerOutgoingHandle);
  DragTo(&g, &view, SPOINT(int16(d->s.x + 12), d->s.y));
  EXPECT_EQ(g.GetNode(1)->Point(0, 0, 1).x, 124);
  EXPECT_EQ(g.GetNode(2)->Point(1, 0, 1).x, 174);
  EXPECT_EQ(g.GetNode(0)->Point(0, 0, 1).x, 0);
  // The closing segment grabbed near its start: the contour's last node.
  GLYPH h(1);
  O1(h);
  d = BeginDrag(&h, &view, 0, 0, 0.25, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nodeIndex, 4);
}

TEST(DragEngine, CurveGrabsNearTheEndsDragTheEndNodes) {
  GLYPH g(1);
  O1(g);
  VIEWXFORM view;
  // t = 0.05: the curve's start node, keeping the grab offset.
  DRAGENGINE* d = BeginDrag(&g, &view, 2, 0, 0.05, kDragFlagSlide);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nodeIndex, 1);
  EXPECT_EQ(d->offsetGrab, 1);
  EXPECT_EQ(d->segmentKind, kGrabCurveEnd);
  EXPECT_EQ(d->flags & kDragFlagSlide, 0);
  DragTo(&g, &view, SPOINT(int16(d->s.x + 10), int16(d->s.y + 10)));
  EXPECT_EQ(S(g.GetNode(1)->Point(0, 0, 1)), "110,10");
  EXPECT_EQ(S(g.GetNode(2)->Point(1, 0, 1)), "160,10");  // mode 12
  // t = 0.95: the curve's end node.
  GLYPH h(1);
  O1(h);
  d = BeginDrag(&h, &view, 2, 0, 0.95, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nodeIndex, 2);
  EXPECT_EQ(d->mode, kDragCornerCurveNode);
  DragTo(&h, &view, SPOINT(int16(d->s.x + 10), int16(d->s.y + 10)));
  EXPECT_EQ(S(h.GetNode(2)->Point(0, 0, 1)), "210,110");
  EXPECT_EQ(S(h.GetNode(2)->Point(2, 0, 1)), "210,60");
  EXPECT_EQ(S(h.GetNode(3)->Point(1, 0, 1)), "210,160");
}

TEST(DragEngine, SegmentMoveTakesTheWholeSegment) {
  for (int masters : {1, 2}) {
    GLYPH g(masters);
    O2(g);
    const int m = masters - 1;
    const int ox = m * kDx, oy = m * kDy;
    g.GetNode(3)->header |= nSELECTED;  // the user's selection is replaced
    VIEWXFORM view;
    view.master = m;
    DRAGENGINE* d = BeginDrag(&g, &view, 2, 0, 0.5, kDragFlagSegment);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode, kDragSegment);
    EXPECT_EQ(d->segmentKind, kGrabCurveEnd);
    EXPECT_EQ(S(d->s), S(SPOINT(int16(169 + ox), int16(69 + oy))));
    Snapshot before = Take(g);
    DragTo(&g, &view, SPOINT(int16(d->s.x + 10), int16(d->s.y + 5)));
    DragTo(&g, &view, SPOINT(int16(d->s.x + 1), int16(d->s.y + 1)));  // S advanced
    Snapshot after = Take(g);
    Snapshot want = before;
    auto moved = [&](int n, int j) {
      auto& v = want[{n, j, m}];
      v = {v.first + 11, v.second + 6};
    };
    moved(1, 0);
    moved(1, 2);
    moved(2, 0);
    moved(2, 1);
    moved(2, 2);
    moved(3, 1);
    EXPECT_EQ(after, want) << masters << " masters";
    EXPECT_FALSE(g.IsAnySelected());
  }
}

TEST(DragEngine, DrawingMirrorWritesEveryMaster) {
  GLYPH g(2);
  O2(g);
  g.GetNode(1)->header |= nSMOOTH;
  VIEWXFORM view;
  view.master = 1;
  DRAGENGINE* d = BeginDrag(&g, &view, 1, 2, 1.0, kDragFlagDrawMirror);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mode, kDragNextHandleOfSmooth);
  DragTo(&g, &view, SPOINT(1070, 580));
  // The handle in every master, and the opposite handle mirrored about the
  // node of each master.
  EXPECT_EQ(S(g.GetNode(1)->Point(2, 1, 2)), "1070,580");
  EXPECT_EQ(S(g.GetNode(1)->Point(2, 0, 2)), "1070,580");
  EXPECT_EQ(S(g.GetNode(2)->Point(1, 1, 2)), "1130,620");  // 2 * (1100,600) - Q
  EXPECT_EQ(S(g.GetNode(2)->Point(1, 0, 2)), "-870,-380");  // 2 * (100,100) - Q
  // The previous handle likewise (mode 24 with the drawing mirror).
  GLYPH h(2);
  O2(h);
  h.GetNode(1)->header |= nSMOOTH;
  d = BeginDrag(&h, &view, 2, 1, 1.0, kDragFlagDrawMirror);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mode, kDragPrevHandleOfSmooth);
  DragTo(&h, &view, SPOINT(1130, 580));
  EXPECT_EQ(S(h.GetNode(2)->Point(1, 0, 2)), "1130,580");
  EXPECT_EQ(S(h.GetNode(1)->Point(2, 1, 2)), "1070,620");
  EXPECT_EQ(S(h.GetNode(1)->Point(2, 0, 2)), "-930,-380");
}

TEST(DragEngine, OptionKeepsHandleDirectionsAndShiftSwapsIt) {
  OPTIONS options;
  OPTIONS* saved = g_options;
  g_options = &options;
  struct Row {
    int option, flags, mode;
  } rows[] = {{0, 0, kDragCurve},
              {0, kDragFlagSlide, kDragCurveKeepDirections},
              {1, 0, kDragCurveKeepDirections},
              {1, kDragFlagSlide, kDragCurve}};
  for (const Row& r : rows) {
    options.EditBCPsFixed = r.option;
    GLYPH g(1);
    O1(g);
    VIEWXFORM view;
    DRAGENGINE* d = BeginDrag(&g, &view, 2, 0, 0.5, r.flags);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode, r.mode) << "option " << r.option << " flags " << r.flags;
    EXPECT_EQ(d->curveGrab, 1);
    EXPECT_EQ(d->segmentKind, kGrabCurveMiddle);
    EXPECT_EQ(d->point, 1);
  }
  g_options = saved;
}

TEST(DragEngine, RefusesWhatCannotBeDragged) {
  GLYPH g(2);
  O1(g);
  Snapshot before = Take(g);
  VIEWXFORM view;
  EXPECT_EQ(BeginDrag(&g, &view, 5, 0, 1.0, 0), nullptr);  // past the end
  EXPECT_EQ(BeginDrag(&g, &view, -1, 0, 1.0, 0), nullptr);
  EXPECT_EQ(BeginDrag(&g, &view, 1, 1, 1.0, 0), nullptr);   // a line has no handle
  view.master = -1;                                         // a blend
  EXPECT_EQ(BeginDrag(&g, &view, 1, 0, 1.0, 0), nullptr);
  view.master = 2;                                          // no such master
  EXPECT_EQ(BeginDrag(&g, &view, 1, 0, 1.0, 0), nullptr);
  EXPECT_EQ(g.drag, nullptr);
  // DragTo without a drag changes nothing.
  view.master = 0;
  DragTo(&g, &view, SPOINT(5, 5));
  EXPECT_EQ(Take(g), before);
}

TEST(DragEngine, RepaintBoundsCoverOldAndNewPlaces) {
  GLYPH g(1);
  O1(g);
  g.GetNode(1)->header |= nSMOOTH;
  VIEWXFORM view;
  BeginDrag(&g, &view, 1, 0, 1.0, 0);  // mode 15
  DragTo(&g, &view, SPOINT(100, 300));
  // Old node (100,0), new node (100,300), the turned handle and the nodes
  // around them.
  EXPECT_LE(view.bounds.ymin, 0);
  EXPECT_GE(view.bounds.ymax, 300);
  EXPECT_LE(view.bounds.xmin, 0);
  EXPECT_GE(view.bounds.xmax, 200);
}
