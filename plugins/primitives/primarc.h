// PRIM_ARC, listed as "Arc": a quarter of an ellipse between two points,
// open or closed into a wedge through the ellipse's centre. Control points
// (two, after Place): 0 the start, 1 the end; the centre is (point 0 x,
// point 1 y), so the arc leaves point 0 along the x axis and reaches point
// 1 along the y axis, whatever the signs of its width and height.
#pragma once

#include "plugins/primitives/primcommon.h"

class PRIM_ARC : public PRIM_COMMON {
 public:
  // The control points' share of the radii (a quarter ellipse drawn with
  // one cubic curve).
  static constexpr double kControl = 0.55197;

  explicit PRIM_ARC(void* module);

  void Place(const IPOINT* at) override;
  void Draw(PRIM_DC* dc) override;
  void BuildContour() override;
  // Moves a point; the size follows. With Shift (key flag 4) the smaller
  // side takes the larger one's length (keeping its sign) and the dragged
  // point is placed again, so the box of the two points is a square.
  void MovePoint(int index, const IPOINT* position, int flags) override;
  int EditProperties(QWidget* parent) override;

  int32 width = 400;   // point 1 x - point 0 x
  int32 height = 400;  // point 1 y - point 0 y
  int closed = 0;
};
