// The outline optimiser: adds nodes at extremes, removes nodes on straight
// lines and merges curves that one curve follows closely, snaps almost
// horizontal and almost vertical lines, and refits curves so that almost
// smooth joints become smooth. It works on the glyph scaled by 4 so that
// integer coordinates keep quarter-unit precision.
#pragma once

#include <memory>

#include "model/base.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/segments.h"

class OPTIMIZER {
 public:
  enum Flags : int {
    kHintAware = 0x1,       // a line end on a hint edge stays where it is
    kSmooth = 0x10000,      // refit curves to their neighbours' directions
    kExtremes = 0x20000,    // nodes at extremes (one-master glyphs)
    kReduce = 0x40000,      // merge lines and curves
    kAlign = 0x80000,       // snap almost horizontal and vertical lines
    kDefaultFlags = 0xF0003,
  };

  GLYPH* glyph = nullptr;
  int32 flags = kDefaultFlags;
  int32 minLineLength = 50;       // working units
  int32 minDirection2 = 2500;     // squared working units
  double maxSlope = 0.2;
  double mergeDistance = 12.0;    // times 4 once attached
  double meanSquaredError = 3.0;  // squared working units
  int32 samples = 20;             // fit passes and flattening points
  int32 hitTolerance = 3;         // times 4 once attached
  // Hint values in font units, 16 per hint (one per master).
  std::unique_ptr<SHINT[]> hHints, vHints;
  int32 hCount = 0, vCount = 0;

  OPTIMIZER() = default;
  OPTIMIZER(const OPTIMIZER&) = delete;
  OPTIMIZER& operator=(const OPTIMIZER&) = delete;

  // Sets the merge distance, hit tolerance and slope from the option levels
  // of simplifying (0 to 4) and aligning (0 to 4).
  void SetLevels(int reduce, int align);
  // Takes the glyph's hints; 0 for no glyph.
  int Attach(GLYPH* g);
  // Optimises master m of the attached glyph; 1 when nodes were added at
  // extremes. A glyph with off-curve nodes and several masters, or one whose
  // coordinates times 4 would leave the 16-bit range, is left unchanged (0).
  int Run(int m);

  // ---- Steps (public for the tests) ----
  int AlignHorizontal(IPOINT* p, IPOINT* q, int master);
  int AlignVertical(IPOINT* p, IPOINT* q, int master);
  bool IsOnHorizontalHintEdge(int master, int32 y) const;
  bool IsOnVerticalHintEdge(int master, int32 x) const;
  // Refits c keeping its ends, its start leaving along d0 and its end
  // arriving along d1 (zero: free); true when the fit is close enough.
  bool RefitWithTangents(CURVE* c, const IPOINT& d0, const IPOINT& d1);
  // Refits the curve ending at node n in master m (prev: the point before
  // it); a zero direction keeps the curve's own one.
  bool RefitNodeCurve(int m, const IPOINT& prev, int n, const IPOINT& d0, const IPOINT& d1);
  // One curve for first followed by second, when it follows both closely.
  bool TryMergeCurves(const CURVE& first, const CURVE& second, CURVE* result);
  void Reduce();
  void AlignAndSmooth(int m);

 private:
  // Hit-tests the flattened fitted curve against the polyline; the mean
  // squared distance, or a negative value when a point misses.
  double MeanDistance(const CURVE& fitted, const CURVE* pieces, int n);
  bool AlignLine(int m, int from, int to);
};

// Whether master m of the glyph can be worked on at four times its size.
bool OptimizerFits(const GLYPH* g, int m);
