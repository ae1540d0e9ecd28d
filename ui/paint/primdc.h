// The editor's side of a primitive's drawing: PRIM_DC over a CANVAS. A
// primitive tool attaches it to the glyph view's canvas for one paint (or
// one piece of feedback), hands it to the primitive's Draw and DrawHandles,
// and detaches it, which puts the canvas's pen, brush and mix mode back.
#pragma once

#include "plugins/primitives/primbase.h"
#include "ui/paint/canvas.h"

class PRIM_CANVAS_DC final : public PRIM_DC {
 public:
  explicit PRIM_CANVAS_DC(CANVAS* canvas = nullptr) { Attach(canvas); }
  ~PRIM_CANVAS_DC() { Detach(); }
  PRIM_CANVAS_DC(const PRIM_CANVAS_DC&) = delete;
  PRIM_CANVAS_DC& operator=(const PRIM_CANVAS_DC&) = delete;

  // Draws on canvas from now on (a previous one is detached first).
  void Attach(CANVAS* canvas);
  void Detach();
  CANVAS* Canvas() const { return canvas_; }

  void SelectPen(uint32 colour, int width) override;
  void SelectHollowBrush() override;
  void SetCopyPenMix() override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Line(int x0, int y0, int x1, int y1) override;
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) override;
  void BlitCell(const uint32* pixels, int width, int height, int sx, int sy, int w, int h, int x,
                int y, int operation) override;

 private:
  CANVAS* canvas_ = nullptr;
  // What the canvas had selected before.
  HPEN savedPen_ = nullptr;
  HBRUSH savedBrush_ = nullptr;
  int savedRop_ = R2_COPYPEN;
  // The pen made for the primitive, deleted on detach.
  HPEN pen_ = nullptr;
};
