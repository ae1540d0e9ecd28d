// Outline flattening to polygons: the outline as a view context shows it
// (one master or a blend, mapped to screen or device coordinates) as one
// integer polygon per contour, the form in which filled outlines go to
// polygon drawing and region functions.
#pragma once

#include "model/base.h"
#include "model/exarray.h"
#include "model/geometry.h"
#include "model/heapbytes.h"

class CONTOUR;
struct NODE;
struct VIEWXFORM;

// Asked for the widened control box of each curve; 0 replaces the curve by
// a straight line to its end point.
using POLYGON_VISIBILITY = int (*)(const IRECT* box, void* user);

class POLYGONIZER {
 public:
  // Flags.
  static constexpr uint16 kSkipOpen = 1;       // only while EditNotFillOpen is on
  static constexpr uint16 kSkipClosed = 2;     // only while EditNotFillOpen is on
  static constexpr uint16 kSubdivide = 0x8000; // recursive subdivision instead of stepping
  static constexpr int kMaxContours = 2048;
  static constexpr int kMaxPoints = 100000;    // initial buffer limit
  // The buffer grows past its initial size when a contour needs it, up to
  // this many points; points beyond are dropped.
  static constexpr int kHardMaxPoints = 4 * 1024 * 1024;

  const CONTOUR* glyph = nullptr;  // the outline (a GLYPH or any CONTOUR)
  const VIEWXFORM* view = nullptr; // null: master 0 in font units
  const IRECT* clip = nullptr;
  int* total = nullptr;
  double slant = 0.0;
  uint16 flags = 0;
  POLYGON_VISIBILITY visible = nullptr;
  void* user = nullptr;
  int32 pointCount = 0;
  int32 contourPointCount = 0;
  HEAPARRAY<IPOINT> points;
  // When set, receives for every polygon the index of its contour's move
  // node (contours that give no polygon are left out of the result, so the
  // polygons cannot be paired with contours by position).
  EXARRAY<int32>* moveNodes = nullptr;

  POLYGONIZER(const CONTOUR* outline, const VIEWXFORM* v, const IRECT* clipBox, int* totalOut,
              double slantValue, int flagBits, POLYGON_VISIBILITY callback, void* userValue);
  ~POLYGONIZER();
  POLYGONIZER(const POLYGONIZER&) = delete;
  POLYGONIZER& operator=(const POLYGONIZER&) = delete;

  // The polygons. Several contours: the result is the contour count and
  // *counts holds each one's point count; one contour: its point count,
  // *counts null. *out holds the points. -1 when there is nothing (no nodes,
  // no memory, no point produced); both are null then.
  int Build(HEAPARRAY<IPOINT>* out, HEAPARRAY<int32>* counts);

 private:
  int32 capacity_ = 0;
  bool Append(const IPOINT& p);
  void Curve(const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3);
  void Subdivide(const IPOINT& p0, const IPOINT& p1, const IPOINT& p2, const IPOINT& p3, int depth);
  int MapNode(const NODE* node, IPOINT* out) const;
};
