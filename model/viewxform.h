// VIEWXFORM: how a glyph painter or hit test looks at a glyph: the master
// shown (or a blend of all masters), the glyph-to-screen mapping, the layer
// flags, and a bounds accumulator that the adding operations grow by the
// screen extent of elements so that their owner repaints exactly that area.
//
// The record owns nothing; the weight vector and the mapping belong to its
// owner. Engine code: no window-system types here.
#pragma once

#include "model/base.h"
#include "model/geometry.h"
#include "model/glyphhints.h"

class ANCHORDATA;
class CONTOUR;
class GLYPHGUIDES;
class GLYPHHINTS;
class WEIGHTVECTOR;
struct NODE;
struct SCREENMAP;

struct VIEWXFORM {
  // Layer and mark flags.
  enum : uint32 {
    kShowNodes = 0x00000001,
    kShowControls = 0x00000002,
    kShowConnections = 0x00000004,
    kSelectionColors = 0x00000010,
    // Edits at a contour's start or end also repaint the node across its
    // closing segment (node insertion, drags).
    kRepaintAcrossClose = 0x00000020,
    kClosingArrows = 0x00000040,
    kShowBackground = 0x00000080,
    kPreviewFill = 0x00000100,
    kHideOutline = 0x00000200,
    kHideComponents = 0x00000400,
    kShowMetrics = 0x00000800,
    kShowVerticalMetrics = 0x00001000,
    kShowTemplate = 0x00002000,
    kShowHints = 0x00010000,
    kShowGuides = 0x00040000,
    kShowGrid = 0x00080000,
    kShowMask = 0x00100000,
    kShowZones = 0x00200000,
    kShowVettoscan = 0x00400000,
    kShowAnchors = 0x00800000,
    kPaintNothing = 0x01000000,
    kHideLinks = 0x02000000,
    kShowPositions = 0x04000000,
    kComponentView = 0x08000000,
    kMarkOpenEnds = 0x10000000,
    kClosepathMarks = 0x20000000,
    kPrinting = 0x40000000,
  };

  int32 master = 0;                      // -1 = blend all masters through weights
  const WEIGHTVECTOR* weights = nullptr;  // may be null
  const SCREENMAP* map = nullptr;         // null: font units are screen units
  uint32 flags = 0;
  int16 reserved[2] = {0, 0};
  uint16 masterMask = 0;  // other masters drawn beside the shown one
  int32 alsoBlend = 0;    // node bounds also cover the blended instance
  int16 gridX = 100;
  int16 gridY = 100;
  SRECT bounds;     // accumulated screen box
  IRECT viewRect;   // the view's client rectangle, normalised

  // ---- Mapping (identity without a map) ----
  int32 MapX(int32 x) const;
  int32 MapY(int32 y) const;
  // A packed 16-bit point (x low, y high) to the screen, kept to 16 bits.
  uint32 MapPoint(uint32 packed) const;
  SPOINT MapPoint(SPOINT p) const;
  void MapPointInt(IPOINT* out, int32 x, int32 y) const;
  // Screen positions of a node's points (1, or 3 for a curve: end point,
  // then the two control points), for the shown master or blended; width is
  // the outline's master count. out holds 16 points; the result is the
  // number of points written.
  int NodePoints(const NODE* node, SPOINT* out, int width, double slant = 0.0) const;
  int NodePointsInt(const NODE* node, IPOINT* out, int width, double slant = 0.0) const;

  // The shown master's value of a per-master pair array (a hint's position
  // and width, a guide's position and slope), or the blend of both values
  // with the x weights for master -1. False, out untouched, when there is
  // nothing to show (no weights, or a master the array does not have).
  bool ApplyToPoint(const SHINT* perMaster, int masters, SHINT* out) const;

  // ---- Hint and guide geometry ----
  void HintEdges(const SHINT& hint, int32* first, int32* second, int dir) const;
  // Screen ends of a slanted guide across box (the view in font units):
  // horizontal guides at the box's left and right, vertical guides at its
  // ymin ("top") and ymax ("bottom").
  void HGuideEnds(int32* y0, int32* y1, const SHINT& guide, const IRECT& box) const;
  void VGuideEnds(int32* x0, int32* x1, const SHINT& guide, const IRECT& box) const;
  void ViewBoxToGlyph(IRECT* out, const IRECT& screen) const;

  // ---- Bounds ----
  SRECT* BoundsPtr() { return &bounds; }
  // Empties the bounds; returns -32767.
  int ResetBounds();
  void AddPoint(uint32 packed);
  void AddPoint(SPOINT p);
  void AddPointInt(int32 x, int32 y);  // clipped to the 16-bit range
  // The node's first point, and all of its points when it has more.
  void AddPoints(const NODE* node, const SPOINT* points);
  void AddNode(const NODE* node, int width, double slant = 0.0);
  // Nodes first..last of an outline; when last < first the range wraps
  // within the contours of the two ends.
  void AddNodeRange(const CONTOUR* outline, int first, int last);
  void AddHintBand(int32 position, int32 width, int dir);
  void AddHint(const GLYPHHINTS* hints, int dir, int index);
  // A link of hints converted on outline (the default hint where the
  // conversion fails).
  void AddLink(const GLYPHHINTS* hints, const CONTOUR* outline, int dir, int index);
  void AddGuide(const GLYPHGUIDES* guides, int dir, int index);
  // An anchor's mark and name label.
  void AddAnchorLabel(const ANCHORDATA* anchors, int index);

  // ---- Hit tests (screen pixels, inclusive) ----
  bool NearPoint(SPOINT fontPoint, SPOINT screenPoint, int tolerance) const;
  bool NearEdge(int32 coord, const IPOINT& screenPoint, int dir, int tolerance) const;
  bool NearEdge(int32 coord, SPOINT screenPoint, int dir, int tolerance) const {
    return NearEdge(coord, IPOINT(screenPoint.x, screenPoint.y), dir, tolerance);
  }
  // 0 when the first edge lies within tolerance, else 1 for the second
  // edge, else -1 (dir 1 compares y, other values x).
  int HitHintEdge(const SHINT& hint, const IPOINT& screenPoint, int dir, int tolerance) const;
  int HitHintEdge(const SHINT& hint, SPOINT screenPoint, int dir, int tolerance) const {
    return HitHintEdge(hint, IPOINT(screenPoint.x, screenPoint.y), dir, tolerance);
  }
};
