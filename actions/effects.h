// Outline effects: decorative rewrites of a glyph's outline. A perspective
// 3D rotation, a drop shadow, a college outline, a 3D extrusion and a stripe
// gradient, each a small parameter object whose Apply rewrites a GLYPH in
// place. The effect actions and the scripting glyph methods construct one,
// set its fields and call Apply once; the effects take no undo snapshot and
// send no window message.
//
// Every effect but the 3D rotation computes one shape from a source master
// s (the master index when it is 0 or more, else 0) and writes it into every
// master (RewriteFrom). On a glyph of several masters Apply keeps the other
// masters' designs (RewriteByMasters): for all masters the effect runs once
// per master with that master as the source, and the results are written
// together only when they can be made compatible (the glyph's master-fitting
// with contour reordering or path matching); for one master m only master m
// is written, and only when its result fits the other masters that way.
// Otherwise, and when the overlap engine fails, the glyph stays as it was.
#pragma once

#include <functional>

#include "model/base.h"
#include "model/geometry.h"
#include "model/iterator.h"
#include "model/segments.h"

class CONTOUR;
class FONT;
class GLYPH;

// Outcomes of Apply and RewriteByMasters.
enum EffectResult : int {
  kEffectWritten = 1,
  kEffectFailed = 0,         // the overlap engine reported an error
  kEffectIncompatible = -1,  // the masters' results differ in node structure
};

class EFFECT_BASE {
 public:
  virtual ~EFFECT_BASE() = default;
  // Rewrites the glyph; master < 0 means every master. One of EffectResult.
  virtual int Apply(GLYPH* glyph, FONT* font, int master);
  // The effect's computation from source master s into every master of the
  // glyph, as one master of work; false when the overlap engine failed (the
  // glyph may then be half rewritten: callers work on a copy).
  virtual bool RewriteFrom(GLYPH* glyph, FONT* font, int s) = 0;
};

class EFFECT_3DROTATE : public EFFECT_BASE {
 public:
  SPOINT center;  // set by Apply for every master it treats
  double viewDistance = 1000.0;
  double yRotation = 0.0;  // radians
  double zRotation = 0.0;  // radians

  // Works per master: master m's points turn about the middle of master m's
  // box. Always kEffectWritten.
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  // Turns master s alone, about the middle of its box.
  bool RewriteFrom(GLYPH* glyph, FONT* font, int s) override;
  // The projected point for (dx, dy) relative to the centre, before the
  // centre is added back: rounded, the depth held in front of the eye.
  static IPOINT Project(double dx, double dy, double yRotation, double zRotation, double viewDistance);
};

class EFFECT_SHADOW : public EFFECT_BASE {
 public:
  int32 weight = 20;
  SPOINT shift = SPOINT(100, 100);
  bool RewriteFrom(GLYPH* glyph, FONT* font, int s) override;
};

class EFFECT_COLLEGE : public EFFECT_BASE {
 public:
  int32 distance = 20;
  int32 weight = 10;
  bool RewriteFrom(GLYPH* glyph, FONT* font, int s) override;
};

// The extrusion: the letter stays white inside a black shape made of the
// letter grown by `weight` and swept along `shift` (every point that the
// grown letter covers on its way from where it is to where the shift
// takes it).
class EFFECT_3D : public EFFECT_BASE {
 public:
  int32 weight = 20;
  SPOINT shift = SPOINT(100, 100);
  bool RewriteFrom(GLYPH* glyph, FONT* font, int s) override;
};

class EFFECT_GRADIENT : public EFFECT_BASE {
 public:
  int32 unused = 0;  // the action's fifth value lands here; not read
  int32 direction = 0;  // 1 reverses the stripe order
  int32 beginPosition = -400;
  int32 endPosition = 1000;
  int32 stripes = 40;

  // The band from the options "FitDescender" and "FitAscender".
  EFFECT_GRADIENT();
  // Nothing happens (kEffectWritten, glyph untouched) without font or glyph
  // or with 0 stripes.
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  bool RewriteFrom(GLYPH* glyph, FONT* font, int s) override;
};

// The side faces of an extrusion: every segment it receives becomes a
// closed contour swept along the vector, emitted with non-negative area
// into the next iterator; curves are first split where their tangent runs
// parallel to the vector, so that no face crosses itself.
class EFFECT_3D_ITERATOR : public CONTOUR_ITERATOR {
 public:
  EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* next, const SPOINT& vector);
  virtual ~EFFECT_3D_ITERATOR() = default;

  void Begin() override;
  void MoveTo(const IPOINT* point, int open) override;
  void SplineTo(const SHORTSPLINE* s, int endsOnNode) override;
  void CurveTo(const CURVE* c) override;
  void Segment(const VECTOR* v) override;
  void LineTo(const IPOINT* point) override;
  void EndContour() override;
  int End() override;

 private:
  void CurveFace(const CURVE& piece);

  CONTOUR_ITERATOR* next_;  // not owned
  IPOINT current_, start_;
  int32 dx_ = 0, dy_ = 0;
  double cos_ = 0.0, sin_ = 0.0;
};

// Master m of the outline goes through an overlap engine (union of every
// contour, filled areas counter-clockwise) and the outline takes over the
// result, the same points in every master. The engine's code (0 on
// success); on a failure the outline is unchanged.
int MergeOverlaps(CONTOUR* outline, int m);

// The several-masters rule (see the file comment) around a computation that
// rewrites every master of the glyph it is given from source master s and
// answers false on an engine failure. The computation runs on copies; the
// glyph changes only when the result is kEffectWritten.
int RewriteByMasters(GLYPH* glyph, int master, const std::function<bool(GLYPH* work, int s)>& rewrite);
// Fits a one-master drawing into master m of the target (contour reordering
// or path matching, GLYPH::SetMasterOutline) and, when given, sets that
// master's advance; false, with the target's outline as it was or with the
// drawing as its mask, when the drawing does not pair with the outline.
bool WriteMasterDrawing(GLYPH* target, const CONTOUR& drawing, int m, const SPOINT* advance);
