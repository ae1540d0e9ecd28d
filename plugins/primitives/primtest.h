// PRIM_TEST, listed as "Grid": a rectangle of columns x rows equal cells,
// neighbouring cells a gap apart. Control points (five, after Place): 0 the
// centre, 1 to 4 the corners (left top, left bottom, right bottom, right
// top in glyph units, y up); the cells run from point 2 to point 4, so
// negative half sizes mirror them.
#pragma once

#include "plugins/primitives/primcommon.h"

class PRIM_TEST : public PRIM_COMMON {
 public:
  // Cell counts above this become it.
  static constexpr uint32 kMaxCells = 50;

  explicit PRIM_TEST(void* module);

  void Place(const IPOINT* at) override;
  void Draw(PRIM_DC* dc) override;
  void BuildContour() override;
  // Point 0 translates the grid; a corner sets the half sizes to its
  // distances from the centre (with Shift, key flag 4, both the larger) and
  // the grid is placed again round its centre.
  void MovePoint(int index, const IPOINT* position, int flags) override;
  int EditProperties(QWidget* parent) override;

  int32 halfWidth = 200;
  int32 halfHeight = 200;
  int16 columns = 3;
  int16 rows = 3;
  int16 gapX = 10;  // between neighbouring columns
  int16 gapY = 10;  // between neighbouring rows

 private:
  // Calls cell(X0, Y0, X1, Y1) for every cell, column by column, with the
  // rounded corners of its box in glyph units.
  template <typename Cell>
  void ForEachCell(Cell&& cell);
};
