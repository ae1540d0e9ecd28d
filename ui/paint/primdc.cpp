/*
 * Passes a primitive's drawing calls on to a CANVAS and leaves that canvas as it was found. Attach
 * records the selected pen, brush and mix mode, the drawing calls change them freely, and Detach
 * puts them back and deletes the one pen this object owns. Without a canvas the drawing calls do
 * nothing.
 */
#include "ui/paint/primdc.h"

#include <QImage>

#include <memory>

void PRIM_CANVAS_DC::Attach(CANVAS* canvas) {
  // Must come first: it restores the previous canvas from the saved fields, which are overwritten
  // below.
  Detach();
  canvas_ = canvas;
  if (!canvas_) return;
  savedPen_ = canvas_->selectedPen;
  savedBrush_ = canvas_->selectedBrush;
  savedRop_ = canvas_->target ? canvas_->target->GetROP2() : R2_COPYPEN;
}

void PRIM_CANVAS_DC::Detach() {
  if (canvas_) {
    // The canvas's own objects back before the primitive's pen goes.
    if (savedPen_ || pen_) canvas_->SelectPen(savedPen_ ? savedPen_ : HPEN(GetStockObject(BLACK_PEN)));
    // When no pen was selected before, the stock black pen was selected above merely to release
    // ours; the record goes back to null.
    canvas_->selectedPen = savedPen_;
    if (savedBrush_) canvas_->SelectBrush(savedBrush_);
    canvas_->selectedBrush = savedBrush_;
    canvas_->SetROP2(savedRop_);
  }
  if (pen_) win::DeleteObject(pen_);
  pen_ = nullptr;
  canvas_ = nullptr;
  savedPen_ = nullptr;
  savedBrush_ = nullptr;
  savedRop_ = R2_COPYPEN;
}

void PRIM_CANVAS_DC::SelectPen(uint32 colour, int width) {
  if (!canvas_) return;
  // Drops the high byte, so that the comparison with the current pen sees just the colour.
  colour &= 0xFFFFFF;
  if (!pen_ || pen_->color != colour || pen_->width != width) {
    HPEN made = CreatePen(PS_SOLID, width, colour);
    if (!made) return;
    // The new pen is selected before the old one is deleted, so a selected pen is never destroyed.
    // If creation fails, the old pen stays in use.
    canvas_->SelectPen(made);
    if (pen_) win::DeleteObject(pen_);
    pen_ = made;
    return;
  }
  canvas_->SelectPen(pen_);
}

void PRIM_CANVAS_DC::SelectHollowBrush() {
  if (canvas_) canvas_->SelectBrush(HBRUSH(GetStockObject(NULL_BRUSH)));
}

void PRIM_CANVAS_DC::SetCopyPenMix() {
  if (canvas_) canvas_->SetROP2(R2_COPYPEN);
}

void PRIM_CANVAS_DC::Rectangle(int left, int top, int right, int bottom) {
  if (canvas_) canvas_->Rectangle(GRECT{left, top, right, bottom});
}

void PRIM_CANVAS_DC::Line(int x0, int y0, int x1, int y1) {
  if (!canvas_) return;
  canvas_->MoveTo(x0, y0);
  canvas_->LineTo(x1, y1);
}

void PRIM_CANVAS_DC::Arc(int left, int top, int right, int bottom, int xStart, int yStart,
                         int xEnd, int yEnd) {
  if (canvas_) canvas_->Arc(GRECT{left, top, right, bottom}, xStart, yStart, xEnd, yEnd);
}

void PRIM_CANVAS_DC::BlitCell(const uint32* pixels, int width, int height, int sx, int sy, int w,
                              int h, int x, int y, int operation) {
  if (!canvas_ || !pixels || width <= 0 || height <= 0) return;
  // The picture is the library's: the bitmap is a copy made for this blit,
  // in a memory context of its own (the canvas's keeps its strips).
  if (!canvas_->target) return;
  // Wraps the caller's pixels without copying, at 4 bytes a pixel; view.copy() below makes the
  // bitmap independent of them.
  const QImage view(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                    QImage::Format_RGB32);
  HBITMAP bitmap = BitmapFromImage(view.copy(), false);
  if (!bitmap) return;
  std::unique_ptr<GdiDC> memory = GdiDC::CreateCompatibleDC(canvas_->target);
  HGDIOBJ first = memory->SelectObject(bitmap);
  canvas_->target->BitBlt(x, y, w, h, memory.get(), sx, sy,
                          operation == kBlitAnd ? SRCAND : SRCPAINT);
  // The bitmap has to leave the context, and the context has to go, before the bitmap is deleted.
  memory->SelectObject(first);
  memory.reset();
  win::DeleteObject(bitmap);
}
