// The row profile of a glyph picture: for each pixel row the white space at
// the left and at the right of the ink and the ink count. The automatic
// sidebearings and kerning compare glyphs by these gaps.
//
// The picture is (xmax - xmin + 1) x (ymax - ymin + 1) pixels, rows padded
// to 16 bits, most significant bit first, a set bit paper and a clear bit
// ink; the profile reads it, the caller keeps it.
#pragma once

#include <vector>

#include "model/base.h"

class GLYPHPROFILE {
 public:
  struct ROW {
    int16 right = 0;  // paper after the last ink, minus one; -1 when the row ends in ink
    int16 left = 0;   // paper before the first ink
    int16 ink = 0;
  };

  // An empty box is (32767, 32767, -32767, -32767): no rows.
  GLYPHPROFILE(const uint8* bits, int16 xmin, int16 ymin, int16 xmax, int16 ymax);

  // Scans the rows the measures use: 0 to ymax - ymin - 1.
  void ScanAll();
  void ScanRow(int row);
  // Limits the left (right) gaps by the line between the average gaps of the
  // top and the bottom sixth of the rows, plus the offset. Profiles of fewer
  // than six rows have no sixth to average and stay as they are.
  void ClampLeft(int offset);
  void ClampRight(int offset);
  double SumLeft() const;
  double SumRight() const;
  double Area() const;

  // Bytes of one picture row.
  int RowBytes() const;
  // Rows the measures run over (ymax - ymin), 0 for an empty box.
  int MeasuredRows() const;

  int16 xmin, ymin, xmax, ymax;
  const uint8* bits;
  std::vector<ROW> rows;

 private:
  void Clamp(int offset, bool left);
};
