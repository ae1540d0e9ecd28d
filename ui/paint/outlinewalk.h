// The walk a pen takes along an outline's nodes on the canvas: lines,
// cubics and runs of quadratic control points, where a control point waits
// for the next node (two in a row meet at their midpoint, rounded), and
// every contour closed back to its start. The painter's outline strokes all
// draw through it; what each draws at a step is its own.
#pragma once

#include <cstddef>
#include <vector>

#include "model/base.h"
#include "model/contour.h"
#include "model/geometry.h"

// Walks nodes [first, end) and calls on the pen:
//   pen.Points(i, out)          node i's points, mapped: out[0] its point,
//                               out[1] and out[2] a curve's controls (out
//                               holds 16)
//   pen.Move(i, p)              a contour starts at node i (the contour
//                               before it closed first)
//   pen.Line(i, p)              a line to p; before a curve that follows a
//                               waiting control point, a line to that point
//   pen.Spline(i, c, p)         a quadratic through c to p (node i's point or
//                               the midpoint of two control points)
//   pen.Curve(i, c1, c2, p)     a cubic
//   pen.Close(c, start)         the contour closes: c is the waiting control
//                               point, or null for a straight close
//   pen.Step(i, p)              optional, after every node with its point
// contourStart, when given, is the start of a contour that was begun
// before node first (the pen stands where it should); closeAtEnd closes the
// last contour after node end - 1.
template <class Pen>
void WalkOutline(const std::vector<const NODE*>& nodes, size_t first, size_t end, Pen& pen,
                 const IPOINT* contourStart = nullptr, bool closeAtEnd = true) {
  bool inContour = contourStart != nullptr, waiting = false;
  IPOINT start = contourStart ? *contourStart : IPOINT(), control;
  auto close = [&]() {
    pen.Close(waiting ? &control : nullptr, start);
    waiting = false;
  };
  for (size_t i = first; i < end; i++) {
    IPOINT p[16];
    pen.Points(i, p);
    switch (nodes[i]->Type()) {
      case nMOVE:
        if (inContour) close();
        inContour = true;
        start = p[0];
        pen.Move(i, p[0]);
        break;
      case nLINE:
        if (waiting)
          pen.Spline(i, control, p[0]);
        else
          pen.Line(i, p[0]);
        waiting = false;
        break;
      case nCURVE:
        if (waiting) pen.Line(i, control);
        waiting = false;
        pen.Curve(i, p[1], p[2], p[0]);
        break;
      case nOFF:
        if (waiting)
          pen.Spline(i, control,
                     IPOINT(RoundInt((control.x + p[0].x) * 0.5), RoundInt((control.y + p[0].y) * 0.5)));
        control = p[0];
        waiting = true;
        break;
      default:
        break;
    }
    if constexpr (requires { pen.Step(i, p[0]); }) pen.Step(i, p[0]);
  }
  if (closeAtEnd && inContour) close();
}
