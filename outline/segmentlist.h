// Segment records: an outline cut into its segments, each marked as
// selected or not, and outlines rebuilt from the segments of one kind. The
// glyph window's Cut, Delete and selection commands take selections apart
// this way; a selection need not follow contour boundaries.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/exarray.h"

class CONTOUR;

// Points are packed: signed 16-bit x in the low half, y in the high half.
struct SEGRECORD {
  uint32 start[16];
  uint32 end[16];
  uint32 control1[16];  // for a quadratic piece: its off-curve point
  uint32 control2[16];
  uint16 kind;          // nLINE, nCURVE, or nOFF for a quadratic piece
  int32 selected;       // 1 when the segment is selected
  int32 impliedEnd;     // 1 when the end is the implied point between two off-curve points
  int32 open;           // 1 when the segment comes from an open contour
};

// A new outline of `masters` masters from the records whose selected field
// equals key: consecutive records are joined into contours, a contour is
// closed where its records come back to its start.
std::unique_ptr<CONTOUR> ContourFromSegments(int masters, const EXARRAY<SEGRECORD>* list, int key);

// The outline without its selected segments, a contour becoming open where
// selected segments were taken out (the kept part of a closed contour stays
// one piece).
std::unique_ptr<CONTOUR> ContourWithoutSelectedSegments(CONTOUR* outline);
