// The outline check: small drawing faults of a glyph's outline (empty
// segments, flat curves, almost horizontal or vertical lines, collinear
// lines, redundant closing lines, almost smooth joints, inflections, cusps,
// loops, extremes without nodes, open contours ending on their start), each
// a finding with its texts and its repair. VS_LIST::AuditGlyph runs it.
#pragma once

#include "model/glyph.h"

// The findings' string ids: each kind's short name and its explanation
// (the window layer's string table holds the texts).
enum : int32 {
  IDS_VS_STRAIGHT_CURVE = 45000,
  IDS_VS_STRAIGHT_CURVE_TEXT = 45001,
  IDS_VS_EMPTY_CURVE = 45002,
  IDS_VS_EMPTY_CURVE_TEXT = 45003,
  IDS_VS_EMPTY_MOVE = 45004,
  IDS_VS_EMPTY_MOVE_TEXT = 45005,
  IDS_VS_EMPTY_LINE = 45006,
  IDS_VS_EMPTY_LINE_TEXT = 45007,
  IDS_VS_CLOSEPATH = 45008,
  IDS_VS_CLOSEPATH_TEXT = 45009,
  IDS_VS_COLLINEAR = 45010,
  IDS_VS_COLLINEAR_TEXT = 45011,
  IDS_VS_SEMI_VERTICAL = 45012,
  IDS_VS_SEMI_VERTICAL_TEXT = 45013,
  IDS_VS_SEMI_HORIZONTAL = 45014,
  IDS_VS_SEMI_HORIZONTAL_TEXT = 45015,
  IDS_VS_TWO_INFLECTIONS_TEXT = 45016,
  IDS_VS_TWO_INFLECTIONS = 45017,
  IDS_VS_WEAK_INFLECTION_TEXT = 45018,
  IDS_VS_WEAK_INFLECTION = 45019,
  IDS_VS_CUSP_TEXT = 45020,
  IDS_VS_CUSP = 45021,
  IDS_VS_LOOP_TEXT = 45022,
  IDS_VS_LOOP = 45023,
  IDS_VS_EXTREMUM = 45024,
  IDS_VS_EXTREMUM_TEXT = 45025,
  IDS_VS_WEAK_EXTREMUM = 45026,
  IDS_VS_WEAK_EXTREMUM_TEXT = 45027,
  IDS_VS_NOT_SMOOTH_TEXT = 45030,
  IDS_VS_NOT_SMOOTH = 45031,
  IDS_VS_NOT_CLOSED_TEXT = 45032,
  IDS_VS_NOT_CLOSED = 45033,
};

// The text of a finding's name or explanation id; null for other ids.
const char* VettoscanText(int32 id);

// One finding. Findings name nodes by index, so any outline change makes them
// stale: ClearProblemMarks empties the glyph's list after every change.
class VS_BASE : public AUDIT_ITEM {
 public:
  int32 name = 0;         // string id of the short name
  int32 description = 0;  // string id of the explanation
  int32 node = -1;        // node whose segment holds the finding
  double t = 0.0;         // place on that segment (1 = the node itself)
  int32 x = 0, y = 0;     // position in the viewed master (ComputePosition)
  // The node's type when the finding was made: a repair refuses to act on a
  // node that has changed since.
  int32 nodeType = 0;

  VS_BASE() = default;
  VS_BASE(int32 nameId, int32 descriptionId) : name(nameId), description(descriptionId) {}
  virtual int CanBeFixed() const { return 1; }
  IPOINT GetPosition() const override { return IPOINT(x, y); }
  // The point at t on the segment that ends at the node (a move node: the
  // closing segment of its contour), in the view's master or blend, rounded.
  void ComputePosition(const VIEWXFORM* view, const GLYPH* glyph) override;
  virtual void Set(int n, double param) { node = n, t = param; }
  // 1 when the outline changed.
  virtual int Repair(VIEWXFORM* /*view*/, GLYPH* /*glyph*/) { return 0; }
};

// The glyph's findings list (GLYPH::auditResults): owned findings, every one
// a VS_BASE.
using VS_LIST = AUDIT_LIST;
// An empty list (growth step 16).
std::unique_ptr<VS_LIST> NewFindingsList();
// Deletes every finding; the count becomes 0.
void ClearFindings(VS_LIST* list);
// Takes ownership; the new count.
int AppendFinding(VS_LIST* list, std::unique_ptr<VS_BASE> finding);
inline VS_BASE* FindingAt(const VS_LIST* list, int i) { return static_cast<VS_BASE*>(list->At(i)); }
// Empties the list and runs every test that the options' "Vettoscan" mask
// enables on master `master`; 1. The glyph list is not used.
int AuditGlyph(VS_LIST* list, int master, GLYPH* glyph, const EXARRAY<GLYPH*>* glyphs);
// The finding whose mark lies under the screen point, -1 when none or when
// the view does not show the check's layer.
int FindFindingAt(VS_LIST* list, const VIEWXFORM* view, const GLYPH* glyph, IPOINT point);
// Deletes the glyph's findings (after any outline change; the list stays).
void ClearProblemMarks(GLYPH* glyph);

// Bits of the options' "Vettoscan" mask: a test runs when its bit is set.
enum VettoscanTest : int32 {
  kVsClosePath = 0x1,
  kVsExtrema = 0x2,
  kVsWeakExtrema = 0x4,
  kVsTwoVectors = 0x8,
  kVsCuspLoop = 0x10,
  kVsDirection = 0x20,
  kVsDummy = 0x40,
  kVsStraightCurve = 0x80,
  kVsInflections = 0x100,
  kVsNotSmooth = 0x200,
  kVsNotClosed = 0x4000,
};

// A repair that first checks the finding still fits the outline: the node
// exists and has the type it had when the check ran.
class VS_CHECKED : public VS_BASE {
 public:
  using VS_BASE::VS_BASE;
 protected:
  bool Current(const GLYPH* glyph) const;
};

class VS_STRAIGHTCURVE : public VS_CHECKED {
 public:
  VS_STRAIGHTCURVE() : VS_CHECKED(IDS_VS_STRAIGHT_CURVE, IDS_VS_STRAIGHT_CURVE_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;  // the curve becomes a line
};

// Findings repaired by deleting their node.
class VS_C_DUMMY : public VS_CHECKED {
 public:
  VS_C_DUMMY() : VS_CHECKED(IDS_VS_EMPTY_CURVE, IDS_VS_EMPTY_CURVE_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
 protected:
  VS_C_DUMMY(int32 nameId, int32 descriptionId) : VS_CHECKED(nameId, descriptionId) {}
};
class VS_M_DUMMY : public VS_C_DUMMY {
 public:
  VS_M_DUMMY() : VS_C_DUMMY(IDS_VS_EMPTY_MOVE, IDS_VS_EMPTY_MOVE_TEXT) {}
};
class VS_L_DUMMY : public VS_C_DUMMY {
 public:
  VS_L_DUMMY() : VS_C_DUMMY(IDS_VS_EMPTY_LINE, IDS_VS_EMPTY_LINE_TEXT) {}
};
class VS_CLOSEPATH : public VS_CHECKED {
 public:
  VS_CLOSEPATH() : VS_CHECKED(IDS_VS_CLOSEPATH, IDS_VS_CLOSEPATH_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
};
class VS_TWO_VECTORS : public VS_CHECKED {
 public:
  VS_TWO_VECTORS() : VS_CHECKED(IDS_VS_COLLINEAR, IDS_VS_COLLINEAR_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
};

// The line's end takes the previous node's x (vertical) or y (horizontal).
class VS_VECTOR_DIRECTION_V : public VS_CHECKED {
 public:
  VS_VECTOR_DIRECTION_V() : VS_CHECKED(IDS_VS_SEMI_VERTICAL, IDS_VS_SEMI_VERTICAL_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
};
class VS_VECTOR_DIRECTION_H : public VS_CHECKED {
 public:
  VS_VECTOR_DIRECTION_H() : VS_CHECKED(IDS_VS_SEMI_HORIZONTAL, IDS_VS_SEMI_HORIZONTAL_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
};

// Findings repaired by a node inserted at t.
class VS_2INFLECTIONS : public VS_CHECKED {
 public:
  VS_2INFLECTIONS() : VS_CHECKED(IDS_VS_TWO_INFLECTIONS, IDS_VS_TWO_INFLECTIONS_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
 protected:
  VS_2INFLECTIONS(int32 nameId, int32 descriptionId) : VS_CHECKED(nameId, descriptionId) {}
};
class VS_WEAK_INFLECTION : public VS_2INFLECTIONS {
 public:
  VS_WEAK_INFLECTION() : VS_2INFLECTIONS(IDS_VS_WEAK_INFLECTION, IDS_VS_WEAK_INFLECTION_TEXT) {}
};
class VS_CUSP : public VS_2INFLECTIONS {
 public:
  VS_CUSP() : VS_2INFLECTIONS(IDS_VS_CUSP, IDS_VS_CUSP_TEXT) {}
};
class VS_LOOP : public VS_2INFLECTIONS {
 public:
  VS_LOOP() : VS_2INFLECTIONS(IDS_VS_LOOP, IDS_VS_LOOP_TEXT) {}
};
class VS_EXTREMA : public VS_2INFLECTIONS {
 public:
  VS_EXTREMA() : VS_2INFLECTIONS(IDS_VS_EXTREMUM, IDS_VS_EXTREMUM_TEXT) {}
};
class VS_WEAKEXTREMA : public VS_2INFLECTIONS {
 public:
  VS_WEAKEXTREMA() : VS_2INFLECTIONS(IDS_VS_WEAK_EXTREMUM, IDS_VS_WEAK_EXTREMUM_TEXT) {}
};

class VS_NOT_SMOOTH : public VS_CHECKED {
 public:
  VS_NOT_SMOOTH() : VS_CHECKED(IDS_VS_NOT_SMOOTH, IDS_VS_NOT_SMOOTH_TEXT) {}
  // Straightens the joint: see the definition for which point moves.
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;
};
class VS_NOT_CLOSED : public VS_CHECKED {
 public:
  VS_NOT_CLOSED() : VS_CHECKED(IDS_VS_NOT_CLOSED, IDS_VS_NOT_CLOSED_TEXT) {}
  int Repair(VIEWXFORM* view, GLYPH* glyph) override;  // the contour closes
};
