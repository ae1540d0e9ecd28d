// The glyph window's rulers: a horizontal one above the view, a vertical one
// at its left and the corner box where they meet. They show font units of
// the view's mapping with the glyph's metrics as a tinted band with markers,
// and act as handles: a left press starts a guide or hint drag through the
// frame, a right press opens the "Rulers" menu.
#pragma once

#include "ui/paint/gdiwindow.h"

class CCompleteEditFrame;
class CANVAS;

class CRulerBase : public GdiWindow {
 public:
  CRulerBase(CCompleteEditFrame* frame, QWidget* parent);
  // Set by a left press, cleared by the frame when the drag it started ends;
  // while set the ruler is drawn inverted.
  int pressed = 0;
  CCompleteEditFrame* frame;

  // The press's work for this window (the frame's ruler operation).
  // Starts the drag of a new object; false when no tool took the press.
  virtual bool OnLeftPress(uint32 keyFlags) = 0;
  // Paints the ruler into a canvas for the client box.
  virtual void PaintRuler(CANVAS* canvas, const GRECT& client) = 0;

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
  void mousePressEvent(QMouseEvent* event) override;
  // While a press's drag runs, the button's moves and release belong to
  // the view, where the new object's tool works.
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool ShowsGlyph() const;
  void ForwardToView(QMouseEvent* event);
};

// Tick spacing of a ruler: the label interval H and the tick step T, in tens
// of font units, for p pixels per 100 units (p from the mapping); u is the
// count of font units the sample distance covers.
struct RulerSpacing {
  int labelEvery = 10;  // H
  int tickEvery = 1;    // T
};
// threshold: 24 for the horizontal ruler, 16 for the vertical one; sample:
// 23 and 16 pixels.
RulerSpacing ComputeRulerSpacing(double scale, int threshold, int sample);

class HRULER : public CRulerBase {
 public:
  HRULER(CCompleteEditFrame* frame, QWidget* parent);
  bool OnLeftPress(uint32 keyFlags) override;
  void PaintRuler(CANVAS* canvas, const GRECT& client) override;
};

class VRULER : public CRulerBase {
 public:
  VRULER(CCompleteEditFrame* frame, QWidget* parent);
  bool OnLeftPress(uint32 keyFlags) override;
  void PaintRuler(CANVAS* canvas, const GRECT& client) override;
};

class LEFTTOP : public CRulerBase {
 public:
  LEFTTOP(CCompleteEditFrame* frame, QWidget* parent);
  bool OnLeftPress(uint32 keyFlags) override;
  void PaintRuler(CANVAS* canvas, const GRECT& client) override;
};

