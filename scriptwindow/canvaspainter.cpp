#include "scriptwindow/canvaspainter.h"

#include <QPointer>
#include <QString>

#include <memory>

#include "model/image.h"
#include "model/viewxform.h"
#include "scripting/host/hooks.h"
#include "ui/paint/canvas.h"
#include "ui/paint/gdiwindow.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"
#include "scripting/values/canvas.h"

namespace {

// One lending of a device context to scripts: every canvas over it (the
// one made for the call and the copies a script makes of it) shares it, and
// none draws once it ended. It remembers what the context had selected, so
// that no pen or brush a canvas deletes stays selected there.
struct PAINT_LEASE {
  bool alive = false;
  GdiDC* dc = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  // A lending of a window's own context: it ends when the window goes away
  // (the context went with it), and what is drawn shows at its next paint.
  bool ofWindow = false;
  QPointer<GdiWindow> window;

  HGDIOBJ PenBack() const { return pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(BLACK_PEN); }
  HGDIOBJ BrushBack() const { return brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(WHITE_BRUSH); }
  // The context gets back what it had when it was lent, and the lending ends.
  void End() {
    if (alive && dc) {
      dc->SelectObject(PenBack());
      dc->SelectObject(BrushBack());
      if (font) dc->SelectObject(font);
    }
    alive = false;
  }
};

class CanvasPainter final : public SCRIPT_PAINTER {
 public:
  // A painter without a device context.
  CanvasPainter() : lease_(std::make_shared<PAINT_LEASE>()) {}
  CanvasPainter(const CANVAS& prepared, std::shared_ptr<PAINT_LEASE> lease, bool takeWindow)
      : lease_(std::move(lease)) {
    canvas_.ShareFrom(prepared);
    if (takeWindow) {
      canvas_.window = prepared.window;
      ownsWindow_ = prepared.window != nullptr;
    }
  }
  ~CanvasPainter() override {
    DropPen();
    DropBrush();
    const bool live = Live() != nullptr;
    if (live && ownsWindow_) {
      // The window's context is this painter's to give back (the CANVAS
      // does that as it goes); the canvases copied from it end with it.
      lease_->End();
      return;
    }
    // A context lent by a maker, or already taken back: never touched here.
    canvas_.CloseBitmapDC();
    if (!live) canvas_.target = nullptr;
    canvas_.window = nullptr;
  }

  std::unique_ptr<SCRIPT_PAINTER> Copy() const override {
    auto copy = std::make_unique<CanvasPainter>();
    copy->lease_ = lease_;
    copy->canvas_.ShareFrom(canvas_);
    return copy;
  }
  bool HasDC() const override {
    return lease_->alive && canvas_.target && (!lease_->ofWindow || lease_->window);
  }

  void MoveTo(int x, int y) override {
    if (Live()) canvas_.MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    if (Live()) canvas_.LineTo(x, y);
  }
  void CurveTo(int c1x, int c1y, int c2x, int c2y, int x, int y) override {
    if (Live()) canvas_.CurveTo(c1x, c1y, c2x, c2y, x, y);
  }
  void SplineTo(int cx, int cy, int x, int y) override {
    if (Live()) canvas_.SplineTo(cx, cy, x, y);
  }
  void Ellipse(int left, int top, int right, int bottom) override {
    if (Live()) canvas_.Ellipse({left, top, right, bottom});
  }
  void Rectangle(int style, int left, int top, int right, int bottom) override;
  void TextOut(int x, int y, const std::string& text, int style) override {
    if (!Live()) return;
    if (g_paintResources) canvas_.SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall12));
    canvas_.DrawText({x, y, x + 1, y + 1}, QString::fromStdString(text),
                     uint32(style) | DT_SINGLELINE | DT_NOCLIP, false, 0);
  }
  void PutImage(const IMAGE& image, int x, int y, uint32 rop) override {
    if (!Live() || image.width <= 0 || image.height <= 0 || !image.data) return;
    // IMAGE rows are padded to 16 bits, as a one-bit bitmap's are.
    HBITMAP bitmap = CreateBitmap(image.width, image.height, 1, 1, image.data);
    if (!bitmap) return;
    canvas_.OpenBitmapDC();
    canvas_.BlitBitmap(bitmap, x, y, image.width, image.height, 0, 0, rop);
    canvas_.CloseBitmapDC();
    win::DeleteObject(bitmap);
  }
  void FillGlyph(GLYPH* glyph, const VIEWXFORM& view, const EXARRAY<GLYPH*>* glyphs) override {
    if (!Live()) return;
    GLYPH_PAINTER painter;
    painter.SetGlyph(glyph);
    painter.FillGlyph(&view, &canvas_, nullptr, nullptr, glyphs, 0.0, 0);
    ReleasePixels();
  }
  void OutlineGlyph(GLYPH* glyph, const VIEWXFORM& view, const EXARRAY<GLYPH*>* glyphs) override {
    if (!Live()) return;
    GLYPH_PAINTER painter;
    painter.SetGlyph(glyph);
    painter.OutlineGlyph(&view, &canvas_, nullptr, glyphs, 0, 0.0);
    ReleasePixels();
  }
  void NewPen(int style, uint32 colour) override {
    DropPen();
    if (style == 1)
      pen_ = static_cast<HPEN>(GetStockObject(NULL_PEN));
    else
      pen_ = CreatePen(style == 2 ? PS_DOT : style == 3 ? PS_DASH : PS_SOLID, 0, colour);
    if (Live()) canvas_.SelectPen(pen_);
  }
  void NewBrush(int style, uint32 colour) override {
    DropBrush();
    if (style == 1)
      brush_ = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    else
      brush_ = CreateSolidBrush(colour);
    if (Live()) canvas_.SelectBrush(brush_);
  }
  void SetROP2(int mode) override {
    if (Live()) canvas_.SetROP2(mode);
  }
  void SetTextColor(uint32 colour) override {
    if (Live()) canvas_.SetTextColor(colour);
  }
  void SetBkColor(uint32 colour) override {
    if (Live()) canvas_.SetBkColor(colour);
  }
  void SetBkMode(int mode) override {
    if (Live()) canvas_.SetBkMode(mode);
  }
  void ClearDC() override {
    if (Live()) {
      lease_->End();
      canvas_.CloseBitmapDC();
      if (ownsWindow_) canvas_.ReleaseWindow();
    }
    canvas_.target = nullptr;
    canvas_.window = nullptr;
    ownsWindow_ = false;
  }

 private:
  // A pixel view the glyph painter left grabbed goes back whole: the next
  // call may draw through the context.
  void ReleasePixels() {
    if (!canvas_.pixels) return;
    canvas_.FlushPixels();
    canvas_.FreePixels();
  }
  // The context while the lending lasts, else null (and the painter lets go
  // of it).
  GdiDC* Live() {
    if (lease_->ofWindow && !lease_->window) {
      // The window and its context are gone: nothing of them is touched.
      lease_->alive = false;
      lease_->dc = nullptr;
      canvas_.window = nullptr;
    }
    if (!lease_->alive) canvas_.target = nullptr;
    if (canvas_.target && lease_->window) lease_->window->update();
    return canvas_.target;
  }
  void DropPen() {
    if (!pen_) return;
    if (GdiDC* dc = Live(); dc && dc->CurrentPen() == pen_) dc->SelectObject(lease_->PenBack());
    if (canvas_.selectedPen == pen_) canvas_.selectedPen = nullptr;
    win::DeleteObject(pen_);  // the stock null pen stays
    pen_ = nullptr;
  }
  void DropBrush() {
    if (!brush_) return;
    if (GdiDC* dc = Live(); dc && dc->CurrentBrush() == brush_) dc->SelectObject(lease_->BrushBack());
    if (canvas_.selectedBrush == brush_) canvas_.selectedBrush = nullptr;
    win::DeleteObject(brush_);
    brush_ = nullptr;
  }

  CANVAS canvas_;
  std::shared_ptr<PAINT_LEASE> lease_;
  bool ownsWindow_ = false;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
};

void CanvasPainter::Rectangle(int style, int left, int top, int right, int bottom) {
  if (!Live()) return;
  const GRECT b{left, top, right, bottom};
  CANVAS& c = canvas_;
  switch (style) {
    case 1: c.Ellipse(b); break;
    case 2: c.Frame3DSunken(b); break;
    case 3: c.SunkenButton(b); break;
    case 4: c.Frame3DRaised(b); break;
    case 5: c.RaisedButton(b); break;
    case 6: c.Frame3DThinSunken(b); break;
    case 7: c.Frame3DThinRaised(b); break;
    case 8: c.FrameBlack(b); break;
    case 9: c.ThickFrame(b, 3); break;
    case 10: c.FillBlack(b); break;
    case 11: c.FocusRect(b); break;
    case 12: c.XorFrameRegion(b); break;
    case 13: c.FrameButtonFace(b); break;
    case 14: c.FillButtonShadow(b); break;
    case 15: c.FillButtonFace(b); break;
    case 16: c.FillWhite(b); break;
    case 17: c.FrameHighlight(b); break;
    case 18: c.FillHighlight(b); break;
    case 19: c.InvertRect(b); break;
    default: c.Rectangle(b); break;
  }
}

std::unique_ptr<SCRIPT_PAINTER> MakeEmptyPainter() { return std::make_unique<CanvasPainter>(); }

std::shared_ptr<PAINT_LEASE> LeaseOf(const CANVAS& prepared) {
  auto lease = std::make_shared<PAINT_LEASE>();
  lease->dc = prepared.target;
  lease->alive = prepared.target != nullptr;
  if (GdiDC* dc = prepared.target) {
    lease->pen = dc->CurrentPen();
    lease->brush = dc->CurrentBrush();
    lease->font = dc->CurrentFont();
    // A context starts with the black pen and the white brush, as a
    // platform context does, so that a script draws before it chose any.
    if (!lease->pen) dc->SelectObject(GetStockObject(BLACK_PEN));
    if (!lease->brush) dc->SelectObject(GetStockObject(WHITE_BRUSH));
  }
  return lease;
}

}  // namespace

PyObject* FromPainter(const CANVAS& prepared) {
  return NewCanvas(std::make_unique<CanvasPainter>(prepared, LeaseOf(prepared), true));
}

PyObject* NewWindowCanvas(GdiWindow* window) {
  CANVAS prepared;
  prepared.AttachWindow(window);
  std::shared_ptr<PAINT_LEASE> lease = LeaseOf(prepared);
  lease->ofWindow = true;
  lease->window = window;
  auto painter = std::make_unique<CanvasPainter>(prepared, std::move(lease), true);
  // The painter gives the context back; this CANVAS no longer holds it.
  prepared.window = nullptr;
  prepared.target = nullptr;
  return NewCanvas(std::move(painter));
}

void InstallScriptPainter() { scripting::Hooks().canvas.makePainter = MakeEmptyPainter; }
