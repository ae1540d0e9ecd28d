// The subtools of the painting mode (PAINTTOOL, painttool.h): each records
// one gesture in the glyph view and merges the finished shape into the
// glyph by the colour mode. SUBTOOL is the interface PAINTTOOL drives;
// CONTOURCORESUBTOOL records freehand strokes (the brushes and the pen);
// LINECORESUBTOOL and RECTCORESUBTOOL are the rubber-band shapes. The
// geometry lives in outline/paint.h.
#pragma once

#include <QCursor>

#include "ui/paint/gdi.h"

#include <vector>

#include "model/contour.h"
#include "model/geometry.h"
#include "outline/brush.h"
#include "outline/paint.h"
#include "outline/paintpolygon.h"
#include "glyphwindow/tools/painttext.h"

class CANVAS;
class CEditWnd;
class GLYPH;

// The undo kind of painting.
constexpr int kPaintUndoKind = 9;

// The cursors of the subtools.
enum : int {
  kCursorPaintBrush = 171,
  kCursorPen = 170,
  kCursorPenOverOutline = 20003,
  kCursorPaintLine = 153,
  kCursorPaintRectangle = 150,
  kCursorPaintEllipse = 151,
  kCursorPolygon = 146,
  kCursorPolygonOverOutline = 20026,
  kCursorLasso = 225,
  kCursorText = 20007,
};

class SUBTOOL {
 public:
  explicit SUBTOOL(CEditWnd* view);
  virtual ~SUBTOOL();
  SUBTOOL(const SUBTOOL&) = delete;
  SUBTOOL& operator=(const SUBTOOL&) = delete;

  // Loads the subtool's cursor into `cursor` and answers its resource.
  virtual int LoadCursor() = 0;
  virtual void LButtonDown(uint32 flags, int x, int y) {}
  virtual void LButtonUp(uint32 flags, int x, int y) {}
  virtual void LButtonDblClk(uint32 flags, int x, int y) {}
  virtual void MouseMove(uint32 flags, int x, int y) {}
  virtual void RButtonDown(uint32 flags, int x, int y) {}
  virtual void RButtonUp(uint32 flags, int x, int y) {}
  virtual void RButtonDblClk(uint32 flags, int x, int y) {}
  virtual void Paint(CANVAS* canvas) {}
  virtual void SetCursor();
  // 0: nothing to show; else the TOOL coordinate bits.
  virtual int GetCoordinates(int* x, int* y, char* xText, char* yText) { return 0; }
  // The pointer in glyph units, snapped unless Ctrl is held.
  virtual SPOINT ScreenToGlyph(uint32 flags, int x, int y);
  // The shape's outline into the sink (the brush emits itself).
  virtual void WriteShape(BASE_BRUSH* shape, CONTOUR_ITERATOR* sink);
  // Merge the shape, respectively a ready one-master outline (which paints
  // both masters of a two-master glyph), by the colour mode.
  virtual int Commit(uint32 flags, BASE_BRUSH* shape);
  virtual int CommitContour(uint32 flags, const CONTOUR& contour);
  virtual void KeyDown(int key, int repeat, uint32 flags) {}
  virtual IPOINT ConstrainAngle(const IPOINT& from, const IPOINT& to, double step);
  // The polygon's settings beside the brush's: tracing with the brush, and
  // the brush mode (1 flat, 2 round) it traces with.
  virtual void SetTrace(int trace, int brushMode) {}

  CEditWnd* view = nullptr;  // not owned
  QCursor cursor;
  int cursorId = 0;
  int active = 0;      // a gesture is in progress
  int colourMode = kPaintBlack;
  int changed = 0;     // the running gesture changed the glyph

 protected:
  // The glyph may be painted: a font and a glyph in the view.
  bool CanPaint() const;
  // Merges a one-master shape; shows why when the engine fails.
  int CommitShape(const CONTOUR& shape, bool bothMasters);
  // The undo snapshot, once per gesture, just before the glyph changes.
  void Announce();
  // The end of a gesture: the change notice and the automatic transform,
  // only when the glyph changed.
  void EndGesture();
  // Draws on the given canvas or, without one, on the view at once.
  template <typename F>
  void Draw(CANVAS* canvas, F draw);
  GPOINT ToScreen(const IPOINT& p) const;
  void UseCursor(int id);
};

// ---------------------------------------------------------------------------
// Freehand strokes

class CONTOURCORESUBTOOL : public SUBTOOL {
 public:
  explicit CONTOURCORESUBTOOL(CEditWnd* view);

  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;

  virtual int PointWidth();
  virtual void StartStroke(int x, int y);
  virtual void AddPoint(int x, int y);
  // The segment between recorded points from and to; index is the number
  // of its end point. The base selects the pen and brush.
  virtual void DrawSegment(int index, int from, int to, CANVAS* canvas);
  virtual void FinishStroke(uint32 flags) {}
  // Feeds the stroke to the brush and merges what it draws.
  virtual void WriteStroke(uint32 flags, BASE_BRUSH* brush);

  std::vector<SPOINT> points;
  std::vector<int> widths;
  std::vector<double> profile{1.0, 1.0};
  SPOINT lastPoint;
  int width = 40;
  double roundness = 0.3;
  DPOINT nib{0.7071067811865476, 0.7071067811865476};
  int caps = 3;
  int join = 1;

 protected:
  // The pointer in glyph units, never snapped.
  SPOINT Unsnapped(int x, int y) const;
};

class FLATBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  using CONTOURCORESUBTOOL::CONTOURCORESUBTOOL;
  int LoadCursor() override;
  void FinishStroke(uint32 flags) override;
  void DrawSegment(int index, int from, int to, CANVAS* canvas) override;
};

class ROUNDBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  using CONTOURCORESUBTOOL::CONTOURCORESUBTOOL;
  int LoadCursor() override;
  void FinishStroke(uint32 flags) override;
  void DrawSegment(int index, int from, int to, CANVAS* canvas) override;
};

class PENSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  using CONTOURCORESUBTOOL::CONTOURCORESUBTOOL;
  int LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  void SetCursor() override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  void DrawSegment(int index, int from, int to, CANVAS* canvas) override;

  PENSTROKE stroke;
  QCursor editCursor;

 private:
  int HitDistance() const;
};

// ---------------------------------------------------------------------------
// Lines and boxes

class LINECORESUBTOOL : public SUBTOOL {
 public:
  using SUBTOOL::SUBTOOL;
  int LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;

  // The band drawn while dragging (drawing it twice erases it).
  virtual void DrawBand(CANVAS* canvas) = 0;
  virtual void FinishLine(uint32 flags) = 0;
  virtual void WriteLine(uint32 flags, BASE_BRUSH* brush);

  IPOINT start, end;
  int width = 0;
  DPOINT nib;
  int caps = 0;

 protected:
  void SelectBandPens(CANVAS* canvas);
};

class FLATLINESUBTOOL : public LINECORESUBTOOL {
 public:
  using LINECORESUBTOOL::LINECORESUBTOOL;
  void DrawBand(CANVAS* canvas) override;
  void FinishLine(uint32 flags) override;
};

class ROUNDLINESUBTOOL : public LINECORESUBTOOL {
 public:
  using LINECORESUBTOOL::LINECORESUBTOOL;
  void DrawBand(CANVAS* canvas) override;
  void FinishLine(uint32 flags) override;
};

class RECTCORESUBTOOL : public SUBTOOL {
 public:
  using SUBTOOL::SUBTOOL;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;

  virtual void DrawBand(CANVAS* canvas);
  virtual void WriteBox(uint32 flags, CONTOUR_ITERATOR* sink);
  virtual int CommitBox(uint32 flags);
  virtual bool IsEllipse() const = 0;

  IPOINT start, end;
  int fromCentre = 0;
};

class RECTSUBTOOL : public RECTCORESUBTOOL {
 public:
  using RECTCORESUBTOOL::RECTCORESUBTOOL;
  int LoadCursor() override;
  bool IsEllipse() const override { return false; }
};

class CIRCLESUBTOOL : public RECTCORESUBTOOL {
 public:
  using RECTCORESUBTOOL::RECTCORESUBTOOL;
  int LoadCursor() override;
  bool IsEllipse() const override { return true; }
};

// ---------------------------------------------------------------------------
// The lasso

// Cuts the glyph's filled area along a freeform lasso: the part inside
// becomes separate, selected contours. The button held draws freehand;
// clicks fix corners with a rubber segment to the pointer between them; the
// right button closes the lasso and cuts.
class SELECTSUBTOOL : public SUBTOOL {
 public:
  explicit SELECTSUBTOOL(CEditWnd* view);
  int LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;

  std::vector<IPOINT> lasso;  // glyph units
  int buttonDown = 0;

 private:
  // The last segment (drawn twice it is gone).
  void DrawLastSegment(CANVAS* canvas);
};

// ---------------------------------------------------------------------------
// Text

// Paints a string set in an installed font: a click (or a drag) puts the
// baseline's start, "Enter Text" asks for the string and the font, and the
// characters' outlines are merged by the colour mode.
class TEXTSUBTOOL : public SUBTOOL {
 public:
  using SUBTOOL::SUBTOOL;
  int LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  // Writes the text at the origin, one character after the other (the
  // shape is not used).
  void WriteShape(BASE_BRUSH* shape, CONTOUR_ITERATOR* sink) override;

  IPOINT origin;  // the baseline's start, glyph units
  PAINTTEXTFONT font;
  QString text;

 private:
  // The cross through the origin and the box the text will take above it
  // (drawn twice they are gone).
  void DrawMarker(CANVAS* canvas);
};

// ---------------------------------------------------------------------------
// The polygon

// A contour built node by node like a Bezier pen's: a click adds a corner, a
// press and drag pulls out the handles of a smooth node, keys switch the
// next segment between line and curve (9, 0, 8, Tab), smooth a run of nodes
// into one curve (6 twice) or let the next curve follow the pointer (7),
// Backspace takes the last node back, and the right button finishes. Begun
// on a contour, the polygon replaces the part of the contour between its
// ends; with the brush trace it is stroked with the brush's width.
class POLYGONSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit POLYGONSUBTOOL(CEditWnd* view);
  int LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;
  void SetCursor() override;
  void KeyDown(int key, int repeat, uint32 flags) override;
  void FinishStroke(uint32 flags) override;
  void SetTrace(int on, int) override { trace = on; }

  IPOINT dragPoint;
  POLYNODE pending;
  POLYLIST polygon;
  int dragging = 0;
  int handleMoved = 0;
  int freehandCurve = 0;
  PENSTROKE stroke;  // where the polygon starts and ends on the outline
  QCursor editCursor;
  int smoothMark = -1;
  int trace = 0;
  std::vector<IPOINT> path;  // the pointer's path of a freehand curve

 private:
  int HitDistance() const;
  void Begin();
  // The polygon copied into the glyph between the start and end nodes.
  void RedrawContour();
  // Redraws the feedback after a change.
  void Refresh();
  void DrawMarker(CANVAS* cv, const IPOINT& p, int cell);
};
