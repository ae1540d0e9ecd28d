// Segment records: an outline cut into its segments, each marked as
// selected or not, and outlines rebuilt from the segments of one kind. The
// glyph window's Cut, Delete and selection commands take selections apart
// this way; a selection need not follow contour boundaries.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/contour.h"
#include "model/exarray.h"
#include "model/glyph.h"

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

// The outline as segment records (outline/segmentlist.h).
void CollectSegments(CONTOUR* contour, EXARRAY<SEGRECORD>* list);

// Rotates each closed contour whose kept segments (mode 1 the selected,
// mode 0 the unselected ones) run across its start so that the run
// begins the contour; the change of the node count (an implied point
// made real to start at).
int AlignStartsToSelection(CONTOUR* contour, int mode);

// A new outline of the selected segments (a run going across a closed
// contour's start comes out as one contour); null when nothing is
// selected. The outline itself is unchanged.
std::unique_ptr<CONTOUR> ExtractSelection(CONTOUR* contour);

// Puts a selected copy of the selected segments, moved by (dx, dy) in
// every master, ahead of the old nodes, which lose their selection. The
// number of nodes put in front (0: nothing selected); the caller
// renumbers node references.
int DuplicateSelection(CONTOUR* contour, int dx, int dy);

// Appends the selected segments (ExtractSelection), or the whole outline
// when no node is selected, to the mask (made when absent), unselected;
// the mask's advances become the glyph's. With expand and a fixed master
// of the view, that master is spread over every master of the copy and
// every mask advance is its advance. Defined in outline/segmentlist.cpp.
void CopyToMask(GLYPH* glyph, const VIEWXFORM* view, int expand);

void DeleteSelection(GLYPH* glyph, VIEWXFORM* view);
