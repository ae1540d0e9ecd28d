// The curve graph control: polylines of integer points ("curves") in a
// value rectangle, drawn over a grid with axes, ticks and labels, whose
// points and segments the user drags, inserts (a left click with the right
// button held) and deletes (the right button while dragging an inner
// point). Every change goes to the parent as UM_COMMAND: 1001 a point was
// dragged (its index), 1002 a point was deleted (its former index), 1003 the
// selection changed (the selected point or -1).
//
// The Axis Graph edits an axis's design map with it, the X/Y Axis
// Interpolation dialog an axis's y curve.
#pragma once

#include <memory>
#include <vector>

#include "model/exarray.h"
#include "model/geometry.h"
#include "model/screenmap.h"
#include "ui/paint/gdiwindow.h"

class CANVAS;

struct GRAPHCURVE {
  enum : uint16 {
    CF_XMIN = 1,       // the first point's x stays at or above xMin
    CF_YMIN = 2,       // y stays at or above yMin
    CF_XMAX = 4,       // the last point's x stays at or below xMax
    CF_YMAX = 8,       // y stays at or below yMax
    CF_ENDS_X = 0x1000,  // the end points move only horizontally
    CF_ENDS_Y = 0x2000,  // ... only vertically
  };

  GRAPHCURVE(uint16 curveFlags, int x0, int y0, int x1, int y1)
      : flags(curveFlags), xMin(x0), yMin(y0), xMax(x1), yMax(y1) {}
  GRAPHCURVE(const GRAPHCURVE&) = delete;
  GRAPHCURVE& operator=(const GRAPHCURVE&) = delete;

  EXARRAY<IPOINT> points{1};
  IRECT dirty;  // screen box the last edit touched
  uint16 flags;
  int xMin, yMin, xMax, yMax;

  int Count() const { return points.count; }
  IPOINT& Point(int i) { return points.items[i]; }
  const IPOINT& Point(int i) const { return points.items[i]; }
  void Add(int x, int y) {
    IPOINT p(x, y);
    points.Append(&p, 1);
  }

  // The point or segment end under the screen point: a point within 3
  // pixels, else the end i of segment (i-1, i) within 3 pixels with t the
  // projection's parameter (0 for a point); -1 for nothing.
  int HitTest(const SCREENMAP& map, int sx, int sy, double* t) const;
  // A point on segment (i-1, i) at t; its index.
  int InsertPoint(const SCREENMAP& map, int i, double t);
  // Moves the point, or with a segment grabbed at t its nearer end, so that
  // the grabbed spot follows the screen point; the moved index.
  int DragTo(const SCREENMAP& map, int i, int sx, int sy, double t);
  // Moves point i to (x, y) within the flags' limits and its neighbours.
  void MovePoint(const SCREENMAP& map, int i, int x, int y);
  void Draw(CANVAS* canvas, const SCREENMAP& map, bool markers) const;
};

class CGraphWnd : public GdiWindow {
 public:
  enum : uint16 { GF_GRID = 1, GF_AXES = 2, GF_LABELS = 4, GF_MARKERS = 8 };
  enum : int { kNotifyDragged = 1001, kNotifyDeleted = 1002, kNotifySelection = 1003 };
  static constexpr int kControlId = 111;

  explicit CGraphWnd(QWidget* parent = nullptr);
  ~CGraphWnd() override;

  // Takes the curve over.
  void AddCurve(GRAPHCURVE* curve);
  void DeleteCurves();
  void RecalcLayout();
  void Select(int point, int curve, bool repaint);
  void Deselect(bool repaint);
  // Repaints a curve's dirty box grown by 6 pixels up and left, 7 down and
  // right.
  void InvalidateDirty(const GRAPHCURVE* curve);

  int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  uint16 flags = 0;
  uint16 xLabelDivisor = 1, yLabelDivisor = 1;
  int xUnit = 0, yUnit = 0;
  SCREENMAP map{0, 0, 1.0, 1.0};
  std::vector<std::unique_ptr<GRAPHCURVE>> curves;
  int dragging = 0, dragCurve = -1, dragPoint = -1;
  double dragParam = 0.0;
  int selPoint = -1, selCurve = -1;
  int xStep = 10, yStep = 10;
  int firstXTick = 0, firstYTick = 0, lastXTick = 0, lastYTick = 0;
  int margin = 8, lbMargin = 8;
  // Refuses an insertion into a curve (the Axis Graph's ten-point maps).
  std::function<bool(const GRAPHCURVE& curve)> mayInsert;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();
  void Notify(int code, int arg);
};
