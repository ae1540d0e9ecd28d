/*
 * Shows a line of sample text in CFontPreview and a single glyph in CSampleWnd. In the preview, a
 * change of font or text runs Layout, which turns the characters into a glyph run; OnPaint then
 * scales and draws that run and records the overflow, caption height and glyph positions that the
 * mouse handlers use for scrolling and double clicks, so these lag until a paint has happened. The
 * sample window keeps its scale in map, which FitGlyph and the zoom rectangle change and OnPaint
 * reads through view.
 */
#include "ui/previewctrl.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/dragwnd.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/codelist.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

namespace {

// The sideways shift per unit of height: an angle of 12 degrees gives about 0.213. No font or an
// upright one gives 0.
double SlantOf(const FONT* font) {
  return font && font->info.italic_angle != 0.0 ? std::tan(font->info.italic_angle * M_PI / 180.0)
                                                : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CFontPreview

CFontPreview::CFontPreview(QWidget* parent) : GdiWindow(parent), hand_(Qt::ClosedHandCursor) {
  if (g_options) sizes = ParseCodeList(g_options->PreviewPointSize);
  setCursor(Qt::ArrowCursor);
}

CFontPreview::~CFontPreview() = default;

void CFontPreview::SetFont(FONT* font) {
  font_ = font;
  // The weights are replaced only when the number of masters differs, so a blend chosen earlier
  // survives a change to a font with as many masters.
  if (font && font->Masters() != weights.count) weights.Assign(&font->viewWeights);
  Layout();
}

void CFontPreview::SetText(const char* text) {
  text_.clear();
  // The step through uint8 prevents sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
  for (int i = 0; text && text[i] && i < kTextSize - 1; i++)
    text_.push_back(char16_t(uint8(text[i])));
  Layout();
}

void CFontPreview::SetTextW(const char16_t* text) {
  text_.clear();
  for (int i = 0; text && text[i] && i < kTextSize - 1; i++) text_.push_back(text[i]);
  Layout();
}

void CFontPreview::SetDesignVector(const double* design) {
  if (!font_ || !design) return;
  if (font_->axis) {
    // Four values are read, so the caller's array must hold at least four whatever the number of
    // axes.
    double d[4] = {design[0], design[1], design[2], design[3]};
    font_->axis->GetWeightVector(d, &weights);
  }
  Invalidate();
}

// Does not ask for a repaint, unlike SetDesignVector; the new weights show at the next one.
void CFontPreview::SetWeightVector(const WEIGHTVECTOR* w) {
  if (w) weights.Assign(w);
}

void CFontPreview::GetWeightVector(WEIGHTVECTOR* w) const {
  if (w) w->Assign(&weights);
}

void CFontPreview::Layout() {
  int32 glyphs[kMaxGlyphs];
  std::vector<uint16> text(text_.begin(), text_.end());
  text.push_back(0);
  glyphCount = font_ ? TextToGlyphsW(glyphs, kMaxGlyphs, text.data(), font_, nullptr, atGlyph) : 0;
  // Clears the whole run first, so that nothing set for an earlier, longer text stays behind. A
  // null font leaves the run empty.
  for (GLYPHRUNITEM& item : run) item = GLYPHRUNITEM{};
  for (int i = 0; i < glyphCount; i++) run[i].glyph = glyphs[i];
  Invalidate();
}

bool CFontPreview::NarrowColumn() const {
  // For a height of 300, a width of 99 is narrow and 100 is not.
  return (flags & kLineVertical) && width() < height() / 3;
}

// Draws the frame, then the caption band, then the text clipped to what remains below the band.
// The scale is worked out afresh from the window size on each paint, so resizing needs no more
// than a repaint.
void CFontPreview::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.BeginBuffer();
  GRECT client{0, 0, width(), height()};
  if (!isEnabled()) canvas.FillButtonFace(client);
  if (thinFrame)
    canvas.Frame3DThinSunken(client);
  else
    canvas.Frame3DSunken(client);
  captionHeight = 0;
  if (!caption.isEmpty() && canvas.target) {
    HFONT uiFont =
        g_paintResources ? g_paintResources->Font(PAINT_RESOURCES::kFontSmall12) : nullptr;
    canvas.SaveDC();
    if (uiFont) canvas.SelectFont(uiFont);
    const int textHeight = canvas.target->GetTextExtentPoint(caption).cy;
    const GRECT band{client.left + 3, client.top + 3, client.right - 3, client.top + textHeight + 3};
    canvas.FillSolid(band, 0xF5F5F5);
    canvas.SetTextColors(0, 0xF5F5F5);
    canvas.DrawText(band, caption, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, true, SRCCOPY);
    canvas.RestoreDC();
    // Kept after the paint: the fit below and the scroll area in mouseMoveEvent both leave this
    // strip out.
    captionHeight = textHeight + 1;
  }
  if (font_ && canvas.target) {
    const GRECT inner{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    const GRECT draw{inner.left + 2, inner.top + captionHeight + 2, inner.right - 2,
                     inner.bottom - 2};
    canvas.SaveDC();
    canvas.target->IntersectClipRect(inner.left, inner.top + captionHeight, inner.right,
                                     inner.bottom);
    // Fit the ascender to the top of the area and the descender to its bottom.
    const int H = client.bottom - client.top - 4 - captionHeight;
    double A = g_options ? g_options->exportSettings.FitAscender : 1000;
    double D = g_options ? g_options->exportSettings.FitDescender : -400;
    // Half as much range again shrinks the text to two thirds, leaving room above and below it.
    if (anchorMode) A = A * 3 / 2, D = D * 3 / 2;
    const int U = font_->info.upm ? font_->info.upm : 1000;
    // FitAscender and FitDescender are in thousandths of the em, and the scale is negative because
    // screen y grows downwards. With H 280, U 1000, A 1000 and D -400, vs is -0.2; without a
    // caption the baseline falls at y 202, the ascender at 2 and the descender at 282. An empty
    // range falls back to -0.01.
    const double vs = A - D > 0 ? -(H * 1000.0) / (U * (A - D)) : -0.01;
    const double dpiRatio = logicalDpiY() > 0 ? double(logicalDpiX()) / logicalDpiY() : 1.0;
    const double hs = std::abs(vs) * dpiRatio;
    const bool rtl = flags & kLineRightToLeft;
    // Right-to-left text starts from the right edge. The scroll offset is part of the origin, so
    // the recorded positions and the drawing move together.
    SCREENMAP map{(rtl ? draw.right - 2 : draw.left + 2) + scrollOffset,
                  2 + captionHeight - RoundInt(vs * U * A / 1000.0), hs, vs};
    VIEWXFORM view;
    view.master = -1;
    view.weights = &weights;
    view.map = &map;
    view.flags = 0;
    view.ResetBounds();
    // Called between two drawing passes, so that the first pass is flushed before the second goes
    // over it, and once more at the end while the clip rectangle is still set.
    auto writeBack = [&] {
      canvas.FlushPixels();
      canvas.FreePixels();
    };
    if (waterfallMode) {
      const int32 stop = DrawWaterfall(&view, &canvas, draw, font_, atGlyph, sizes.data(),
                                       int(sizes.size()), flags);
      // The width drawn less the width available: 500 pixels in an area of 300 give 200 to scroll,
      // and a result of zero or less means the text fits.
      overflow = std::abs(stop - map.originX) + draw.left - draw.right;
      writeBack();
      DrawWaterfall(&view, &canvas, draw, font_, atGlyph, sizes.data(), int(sizes.size()),
                    (flags & ~kLineBaseline) | kLineNoFill);
    } else if (anchorMode) {
      const int32 w = DrawAnchorPreview(&view, &canvas, draw, run, glyphCount, font_, atGlyph,
                                        anchorParam, flags | kLineBaseline, positions);
      overflow = RoundInt(std::abs(w) * hs) + draw.left - draw.right;
    } else if (flags & ~uint32(kLineRightToLeft)) {
      // Any flag besides the direction leads to two passes: this one with the baseline, then one
      // without baseline or fill. The positions are taken from the first, and the second is given
      // null.
      const int32 w = DrawGlyphLine(&view, &canvas, draw, run, glyphCount, font_,
                                    flags | kLineBaseline, -1, positions);
      overflow = RoundInt(std::abs(w) * hs) + draw.left - draw.right;
      writeBack();
      DrawGlyphLine(&view, &canvas, draw, run, glyphCount, font_,
                    (flags & ~kLineBaseline) | kLineNoFill, -1, nullptr);
    } else {
      const int32 w =
          DrawGlyphLine(&view, &canvas, draw, run, glyphCount, font_, flags, -1, positions);
      overflow = RoundInt(std::abs(w) * hs) + draw.left - draw.right;
    }
    writeBack();
    canvas.RestoreDC();
  }
  canvas.EndBuffer();
}

void CFontPreview::mousePressEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  if (event->button() == Qt::RightButton) {
    // A right press brings scrolled text back to its start.
    if (scrollOffset != 0) {
      scrollOffset = 0;
      Invalidate();
    }
    return;
  }
  if (event->button() != Qt::LeftButton || tracking || NarrowColumn()) return;
  tracking = 1;
  // pressX holds the press position until the pointer has moved far enough to count as a drag; -1
  // then marks the drag as begun.
  pressX = lastX = p.x();
  grabMouse();
}

void CFontPreview::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking) return;
  const int x = BufferPos(event->position()).x();
  if (x == lastX) return;
  if (pressX != -1) {
    // Moves of up to 2 pixels are ignored. lastX still holds the press position, so the first
    // accepted move covers the full distance and the text stays under the hand.
    if (std::abs(pressX - x) <= 2) return;
    pressX = -1;
    setCursor(hand_);
  }
  int offset = scrollOffset + (x - lastX);
  // Left-to-right text may move from -overflow to 0, right-to-left from 0 to overflow. When the
  // text fits, overflow is not positive, and the inner min and max turn the range into 0 to 0
  // instead of reversed bounds.
  if (flags & kLineRightToLeft)
    offset = std::clamp(offset, 0, std::max(0, overflow));
  else
    offset = std::clamp(offset, std::min(0, -overflow), 0);
  if (offset != scrollOffset) {
    const int dx = offset - scrollOffset;
    scrollOffset = offset;
    // Inside the frame and below the caption, so neither is dragged along with the text.
    const GRECT area{2, 2 + captionHeight, width() - 2, height() - 2};
    ScrollWindow(dx, 0, &area, &area);
  }
  // Follows the pointer even when the offset is at its limit, so turning back moves the text at
  // once.
  lastX = x;
}

void CFontPreview::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !tracking) return;
  releaseMouse();
  tracking = 0;
  setCursor(Qt::ArrowCursor);
}

void CFontPreview::mouseDoubleClickEvent(QMouseEvent* event) {
  // The waterfall drawing is not given the positions array, so there is nothing to look a click up
  // in.
  if (event->button() != Qt::LeftButton || !doubleClick || waterfallMode) return;
  const int x = BufferPos(event->position()).x();
  const int n = std::min(glyphCount, int(kRunSize));
  for (int i = 0; i < n; i++) {
    // The left edge belongs to the glyph and the right edge does not, so a click on the border of
    // two adjoining glyphs picks the second.
    if (positions[i].left <= x && x < positions[i].right) {
      // With Ctrl the hook gets the run index first; returning true ends the handling, otherwise
      // the glyph is sent to the main window as usual.
      if ((event->modifiers() & Qt::ControlModifier) && OnGlyphCtrlDoubleClick(i)) return;
      SendToMainWindow(UM_SETGLYPH, WParam(positions[i].glyph), 0);
      return;
    }
  }
}

void CFontPreview::resizeEvent(QResizeEvent* event) {
  GdiWindow::resizeEvent(event);
  // Dragging is refused in a narrow column, so an old offset could not be dragged back there.
  if (NarrowColumn() && scrollOffset != 0) scrollOffset = 0;
  Invalidate();
}

// Accepts dragged cells and collections, but handles no drop itself: the parent gets UM_DROP with
// the same parameters and its answer is returned.
MsgResult CFontPreview::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_DRAGQUERY:
      return wparam == WParam(DRAGKIND_CELLS) || wparam == WParam(DRAGKIND_COLLECTION)
                 ? DRAG_ACCEPT
                 : 0;
    case UM_DRAGENTER:
    case UM_DRAGLEAVE:
      return 0;
    case UM_DRAGEND:
      dragSource = ParamPtr<QWidget>(lparam);
      return 0;
    case UM_DROP:
      return win::SendMessage(parentWidget(), UM_DROP, wparam, lparam);
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// CSampleWnd

CSampleWnd::CSampleWnd(QWidget* parent) : GdiWindow(parent) {
  weights.Init(1);
  weights.SelectMaster(0);
  view.master = -1;
  // The view points at the members weights and map, so later changes to either reach the painter
  // without setting the view up again.
  view.weights = &weights;
  view.map = &map;
  view.flags = VIEWXFORM::kShowNodes | VIEWXFORM::kPreviewFill | VIEWXFORM::kShowHints;
  view.gridX = 100;
  view.gridY = 100;
  view.ResetBounds();
  view.viewRect.SetEmpty();
}

CSampleWnd::~CSampleWnd() = default;

void CSampleWnd::SetFont(FONT* font) {
  // The glyph belongs to the previous font, so a new one has to be set after each call.
  glyph_ = nullptr;
  font_ = font;
  const int masters = font ? font->Masters() : 1;
  if (masters != weights.count) {
    weights.Init(masters);
    weights.SelectMaster(0);
  }
}

void CSampleWnd::SetWeightVector(const WEIGHTVECTOR* w) {
  if (w) weights.Assign(w);
}

// Returns 0 and leaves the view alone without a font or a glyph; otherwise it fits the glyph to
// the current window size and returns 1.
int CSampleWnd::FitGlyph() {
  if (!font_ || !glyph_) return 0;
  IRECT r;
  r.Set(0, 0, width(), height());
  glyph_->FitToView(&view, 100.0, &r, font_->glyphs.get(), 0, font_->info.upm);
  Invalidate();
  return 1;
}

void CSampleWnd::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.BeginBuffer();
  const GRECT client{0, 0, width(), height()};
  if (font_ && glyph_ && canvas.target) {
    GLYPH_PAINTER painter;
    painter.SetGlyph(glyph_);
    const double slant = SlantOf(font_);
    view.viewRect.Set(client.left, client.top, client.right, client.bottom);
    // The order sets the layers: hints, links and metrics lie beneath the glyph, and the overlay
    // goes over it.
    painter.DrawHints(&view, &canvas, glyph_->hints.get(), nullptr, client);
    painter.DrawLinks(&view, &canvas, client);
    painter.DrawMetrics(&view, &canvas, client);
    if (filled) {
      painter.FillGlyphAA(&view, &canvas, 0, font_->glyphs.get(), slant);
      // The filled glyph is flushed before PaintOverlay, so that the overlay is not covered by it.
      canvas.FlushPixels();
      canvas.FreePixels();
    } else {
      painter.DrawMasters(&view, &canvas, font_->glyphs.get(), slant);
    }
    PaintOverlay(&canvas, nullptr);
  } else {
    canvas.FillButtonFace(client);
  }
  // The frame comes last, over any hint line or outline that reaches the edge.
  if (thinFrame)
    canvas.Frame3DThinSunken(client);
  else
    canvas.Frame3DSunken(client);
  canvas.EndBuffer();
}

// Drawing the same rectangle twice removes it, so calls come in pairs and zoomRect must not change
// between the two.
void CSampleWnd::DrawZoomRect() {
  CANVAS canvas;
  canvas.AttachWindow(this);
  canvas.FocusRect(zoomRect);
  canvas.ReleaseWindow();
}

void CSampleWnd::CancelZoom() {
  releaseMouse();
  // Erases the rectangle left by the last move; the map has not been touched, so the view stays as
  // it was.
  DrawZoomRect();
  zooming = 0;
}

void CSampleWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint p = BufferPos(event->position());
  if (event->button() == Qt::RightButton) {
    if (zooming)
      CancelZoom();
    else
      FitGlyph();
    return;
  }
  if (event->button() != Qt::LeftButton || !glyph_ || zooming) return;
  anchorPoint = lastPoint = GPOINT{p.x(), p.y()};
  // Starts empty and is drawn once at the end of this handler, giving the first move a rectangle
  // to erase.
  zoomRect = GRECT{p.x(), p.y(), p.x(), p.y()};
  zooming = 1;
  grabMouse();
  DrawZoomRect();
}

void CSampleWnd::mouseMoveEvent(QMouseEvent* event) {
  if (!zooming) return;
  const QPoint p = BufferPos(event->position());
  if (p.x() == lastPoint.x && p.y() == lastPoint.y) return;
  // Erases with the old zoomRect, before it is replaced.
  DrawZoomRect();
  lastPoint = GPOINT{p.x(), p.y()};
  // Sorting the corners lets the drag go in any direction from the press point.
  zoomRect = GRECT{std::min(anchorPoint.x, p.x()), std::min(anchorPoint.y, p.y()),
                   std::max(anchorPoint.x, p.x()), std::max(anchorPoint.y, p.y())};
  DrawZoomRect();
}

void CSampleWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  releaseMouse();
  if (!zooming) return;
  DrawZoomRect();
  zooming = 0;
  // A rectangle under 3 pixels in either direction counts as a click and leaves the scale alone.
  if (zoomRect.right - zoomRect.left < 3 || zoomRect.bottom - zoomRect.top < 3) return;
  // Screen y grows downwards and glyph y upwards, so the bottom left and top right corners on
  // screen give the low and high corners in the glyph.
  const IPOINT a = map.ToGlyph(zoomRect.left, zoomRect.bottom);
  const IPOINT b = map.ToGlyph(zoomRect.right, zoomRect.top);
  IRECT content;
  content.Set(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  IRECT client;
  client.Set(0, 0, width(), height());
  map.Fit(client, content, true, SCREENMAP::kAlignHCenter | SCREENMAP::kAlignVCenter, true, false,
          1.0);
  Invalidate();
}
