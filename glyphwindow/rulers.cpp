/*
 * Paints the two rulers and their corner box beside the glyph view and turns a left press on them
 * into the drag of a new object. CRulerBase holds the shared flow: OnPaint buffers and calls the
 * virtual PaintRuler, while a press sets pressed, repaints and calls the virtual OnLeftPress,
 * which asks the frame for the object. As long as pressed is set, moves and releases are handed on
 * to the view. The horizontal and vertical painters read the view's map, glyph and master anew at
 * each paint and take their steps from ComputeRulerSpacing.
 */
#include "glyphwindow/rulers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "glyphwindow/tools/tool.h"

namespace {

constexpr COLORREF kBandColour = 0xF0F5F5;
constexpr int kMarkerCell = 9;

// Gives null when the paint resources are absent, so the painters need no test of their own.
HPEN Pen(int i) { return g_paintResources ? g_paintResources->Pen(i) : nullptr; }

// The advance pair of the master shown (a blend counts as master 0).
SPOINT AdvanceOf(const GLYPH* glyph, int master) {
  if (!glyph || !glyph->metrics || glyph->masters <= 0) return SPOINT(0, 0);
  const int m = std::clamp(master, 0, glyph->masters - 1);
  return glyph->metrics[m];
}

// A missing vsb array gives 0, which maps to the baseline; VRULER::PaintRuler then draws no bottom
// marker.
int BottomOf(const GLYPH* glyph, int master) {
  if (!glyph || !glyph->vsb || glyph->masters <= 0) return 0;
  const int m = std::clamp(master, 0, glyph->masters - 1);
  return glyph->vsb[m];
}

// A remainder toward zero, as C's % gives it.
int Rem(int a, int b) { return b ? a % b : 0; }

}  // namespace

// Picks one of three zoom ranges by the pixels that 100 units cover. Above 30 there is a tick
// every 10 units, from threshold up to 30 one every 20, and both keep a label every 100 units.
// Below threshold the label interval grows so that the numbers still have room.
RulerSpacing ComputeRulerSpacing(double scale, int threshold, int sample) {
  RulerSpacing s;
  const double p = 100.0 * std::fabs(scale);
  if (p > 30) {
    s.tickEvery = 1;
  } else if (p < threshold) {
    // A scale of 0 would divide by zero, so 1 stands in for it.
    const double perUnit = std::fabs(scale) > 0 ? std::fabs(scale) : 1.0;
    const int u = int(sample / perUnit);
    // Ends on whole hundreds of units with some room to spare. With scale 0.125 and sample 23, u
    // is 184, h becomes 28 and then 30, so labels stand 300 units or 37.5 pixels apart.
    int h = (u + 99) / 10;
    h = (h + 9) / 10 * 10;
    s.labelEvery = std::max(10, h);
    // Ten ticks per label, or five where the label interval covers less than 30 pixels: at scale
    // 0.04 and sample 23, H is 70 and covers 28 pixels, so T is 14 instead of 7.
    s.tickEvery = 10.0 * s.labelEvery * std::fabs(scale) < 30 ? s.labelEvery / 5 : s.labelEvery / 10;
  } else {
    s.tickEvery = 2;
  }
  // The painters step their loops by this value; with 0 they would not end.
  if (s.tickEvery < 1) s.tickEvery = 1;
  return s;
}

CRulerBase::CRulerBase(CCompleteEditFrame* f, QWidget* parent) : GdiWindow(parent), frame(f) {
  // PaintRuler fills the whole client box, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Once this holds, the painters use frame, view and map without further tests.
bool CRulerBase::ShowsGlyph() const {
  return frame && frame->view && frame->view->HasGlyph() && frame->view->map;
}

void CRulerBase::OnPaint(PAINTSTRUCT& ps) {
  CANVAS canvas;
  canvas.paint = ps;
  canvas.target = ps.hdc;
  canvas.BeginBuffer();
  const QSize size = ClientSize();
  const GRECT client{0, 0, size.width(), size.height()};
  PaintRuler(&canvas, client);
  canvas.EndBuffer();
}

void CRulerBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (!ShowsGlyph()) return;
    pressed = 1;
    // Shows the inverted ruler before the drag begins.
    Invalidate();
    UpdateWindow();
    const uint32 flags = MK_LBUTTON | MouseKeyFlags(event->modifiers());
    // The drag's end clears the mark; a press that started no drag (its
    // tool is not there) must not leave the ruler marked.
    if (!OnLeftPress(flags)) {
      pressed = 0;
      Invalidate();
    }
  } else if (event->button() == Qt::RightButton) {
    if (pressed) return;
    QMenu* menu = ContextMenuById(IDR_RULER_MENU);
    // The popup proper can be the submenu of the first entry; a menu without one is shown as it
    // is.
    if (menu && !menu->actions().isEmpty() && menu->actions().front()->menu())
      menu = menu->actions().front()->menu();
    if (menu) {
      const QPoint g = event->globalPosition().toPoint();
      ShowPopupMenu(menu, g.x(), g.y(), frame);
    }
  }
}

void CRulerBase::mouseMoveEvent(QMouseEvent* event) { ForwardToView(event); }

void CRulerBase::mouseReleaseEvent(QMouseEvent* event) { ForwardToView(event); }

// Qt keeps sending mouse events to the widget that took the press, so the view would not see the
// drag. The copy's position is remapped through global coordinates because the two widgets have
// different origins.
void CRulerBase::ForwardToView(QMouseEvent* event) {
  if (!pressed || !frame || !frame->view) return;
  QWidget* view = frame->view;
  QMouseEvent copy(event->type(), view->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                   event->button(), event->buttons(), event->modifiers());
  QApplication::sendEvent(view, &copy);
}

// The right press has already dealt with the menu; accepting the event keeps it from going on to
// the parent.
void CRulerBase::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------

HRULER::HRULER(CCompleteEditFrame* f, QWidget* parent) : CRulerBase(f, parent) {
  setCursor(Qt::SplitVCursor);
}

bool HRULER::OnLeftPress(uint32 keyFlags) {
  return frame && frame->NewHorizontalRulerObject(keyFlags);
}

void HRULER::PaintRuler(CANVAS* canvas, const GRECT& c) {
  canvas->FillSolid(c, 0xFFFFFF);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenGrey));
  canvas->MoveTo(c.left, c.top);
  canvas->LineTo(c.right, c.top);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
  canvas->MoveTo(c.left, c.bottom - 1);
  canvas->LineTo(c.right, c.bottom - 1);
  if (ShowsGlyph()) {
    CEditWnd* v = frame->view;
    const SCREENMAP* map = v->map.get();
    const int leftUnits = map->ToGlyphX(c.left);
    const int rightUnits = map->ToGlyphX(c.right);
    if (g_paintResources) canvas->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall8));
    canvas->SetBkMode(win::TRANSPARENT);
    const int x0 = map->ToScreenX(0);
    const int x1 = map->ToScreenX(AdvanceOf(v->glyph, v->view.master).x);
    if (x1 > x0) canvas->FillSolid(GRECT{x0, c.top + 1, x1, c.bottom - 1}, kBandColour);
    const RulerSpacing s = ComputeRulerSpacing(map->scaleX, 24, 23);
    const int H = s.labelEvery, T = s.tickEvery;
    // Starts at a multiple of T near the left edge: with 237 units there and T 5, 23 - 1 gives 22,
    // which becomes 20, the tick at 200 units.
    int first = std::min(leftUnits, rightUnits) / 10 - 1;
    first -= Rem(first, T);
    const int last = std::max(leftUnits, rightUnits) / 10 + 1;
    for (int C = first; C <= last; C += T) {
      const int x = map->ToScreenX(C * 10);
      canvas->SelectPen(Pen(x0 < x && x < x1 ? PAINT_RESOURCES::kPenBlack : PAINT_RESOURCES::kPenGrey));
      if (Rem(C, H) != 0) {
        // The longer half-way tick appears only if T divides H / 2: with H 10 it shows for T 1 but
        // not for T 2. The abs is needed left of zero, where % gives negative remainders.
        const int top = std::abs(C) % H == H / 2 ? c.bottom - 8 : c.bottom - 6;
        canvas->MoveTo(x, top);
        canvas->LineTo(x, c.bottom);
      } else {
        // A number may use the room up to the next label. SRCAND keeps the band visible behind it.
        const GRECT box{x + 2, c.top + 1, map->ToScreenX((C + H) * 10) - 1, c.bottom - 7};
        if (box.right > box.left && box.bottom > box.top)
          canvas->DrawText(box, QString::number(C * 10), DT_SINGLELINE | DT_NOPREFIX, true, SRCAND);
        canvas->MoveTo(x, c.top + 5);
        canvas->LineTo(x, c.bottom);
      }
    }
    if (g_paintResources) {
      HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripRulerMarks);
      canvas->BlitBitmapAligned(strip, x0, c.bottom - 1, 108, 0, kMarkerCell, kMarkerCell, SRCAND,
                                CANVAS::kAlignCentreX | CANVAS::kAlignBottom);
      canvas->BlitBitmapAligned(strip, x1, c.bottom - 1, 117, 0, kMarkerCell, kMarkerCell, SRCAND,
                                CANVAS::kAlignCentreX | CANVAS::kAlignBottom);
    }
  }
  // Comes last so that it inverts the finished picture.
  if (pressed) canvas->InvertRect(c);
}

// ---------------------------------------------------------------------------

VRULER::VRULER(CCompleteEditFrame* f, QWidget* parent) : CRulerBase(f, parent) {
  setCursor(Qt::SplitHCursor);
}

bool VRULER::OnLeftPress(uint32 keyFlags) {
  return frame && frame->NewVerticalRulerObject(keyFlags);
}

void VRULER::PaintRuler(CANVAS* canvas, const GRECT& c) {
  canvas->FillSolid(c, 0xFFFFFF);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
  canvas->MoveTo(c.right - 1, c.top);
  canvas->LineTo(c.right - 1, c.bottom);
  if (ShowsGlyph()) {
    CEditWnd* v = frame->view;
    const SCREENMAP* map = v->map.get();
    const int topUnits = map->ToGlyphY(c.top);
    const int bottomUnits = map->ToGlyphY(c.bottom);
    if (g_paintResources) canvas->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall8));
    canvas->SetBkMode(win::OPAQUE);
    canvas->SetBkColor(0xFFFFFF);
    const int y0 = map->ToScreenY(0);
    const SPOINT adv = AdvanceOf(v->glyph, v->view.master);
    const int yt = map->ToScreenY(adv.y);
    const int yb = map->ToScreenY(BottomOf(v->glyph, v->view.master));
    // With the top line on the baseline, as for a glyph without metrics, there is no band.
    if (yt != y0) {
      const int a = std::min(yt, yb), b = std::max(yt, yb);
      canvas->FillSolid(GRECT{c.left + 1, a, c.right - 1, b}, kBandColour);
    }
    const RulerSpacing s = ComputeRulerSpacing(map->scaleY, 16, 16);
    const int H = s.labelEvery, T = s.tickEvery;
    // The loop runs downward from the top edge, so the start is raised to a multiple of T: 23 with
    // T 5 becomes 25.
    int first = std::max(topUnits, bottomUnits) / 10 + 1;
    if (Rem(first, T)) first += T - Rem(first, T);
    int last = std::min(topUnits, bottomUnits) / 10;
    last -= Rem(last, T);
    // Goes one step beyond last, because a number stands above its tick and can show while the
    // tick itself lies below the window.
    for (int C = first; C >= last - T; C -= T) {
      const int y = map->ToScreenY(C * 10);
      // Inside the band between the baseline and the top line (screen y
      // grows downward).
      const bool inside = std::min(y0, yt) < y && y < std::max(y0, yt);
      canvas->SelectPen(Pen(inside ? PAINT_RESOURCES::kPenBlack : PAINT_RESOURCES::kPenGrey));
      if (Rem(C, H) != 0) {
        const int left = std::abs(C) % H == H / 2 ? c.right - 9 : c.right - 7;
        canvas->MoveTo(left, y);
        canvas->LineTo(c.right, y);
      } else {
        const GRECT box{c.left, map->ToScreenY((C + H) * 10) + 1, c.right - 2, y - 1};
        if (box.right > box.left && box.bottom > box.top)
          canvas->DrawText(box, QString::number(C * 10), DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | DT_NOPREFIX,
                           false, SRCCOPY);
        canvas->MoveTo(c.left + 4, y);
        canvas->LineTo(c.right, y);
      }
    }
    if (g_paintResources) {
      HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripRulerMarks);
      canvas->BlitBitmapAligned(strip, c.right - 1, y0, 126, 0, kMarkerCell, kMarkerCell, SRCAND,
                                CANVAS::kAlignRight | CANVAS::kAlignCentreY);
      // A line that falls on the baseline gets no marker of its own, which would overlap the
      // baseline's.
      if (yt != y0)
        canvas->BlitBitmapAligned(strip, c.right - 1, yt, 135, 0, kMarkerCell, kMarkerCell, SRCAND,
                                  CANVAS::kAlignRight | CANVAS::kAlignCentreY);
      if (yb != y0)
        canvas->BlitBitmapAligned(strip, c.right - 1, yb, 144, 0, kMarkerCell, kMarkerCell, SRCAND,
                                  CANVAS::kAlignRight | CANVAS::kAlignCentreY);
    }
  }
  if (pressed) canvas->InvertRect(c);
}

// ---------------------------------------------------------------------------

LEFTTOP::LEFTTOP(CCompleteEditFrame* f, QWidget* parent) : CRulerBase(f, parent) {
  setCursor(Qt::SizeAllCursor);
}

bool LEFTTOP::OnLeftPress(uint32) {
  return frame && frame->NewGuidePair();
}

void LEFTTOP::PaintRuler(CANVAS* canvas, const GRECT& c) {
  canvas->FillSolid(c, 0xFFFFFF);
  if (g_paintResources)
    canvas->BlitBitmap(g_paintResources->Bitmap(PAINT_RESOURCES::kStripDottedCross), c.left + 2,
                       c.top + 2, 12, 12, 0, 0, SRCCOPY);
  canvas->SelectPen(Pen(PAINT_RESOURCES::kPenBlack));
  canvas->MoveTo(c.left, c.bottom - 1);
  canvas->LineTo(c.right - 1, c.bottom - 1);
  canvas->LineTo(c.right - 1, c.top);
  canvas->LineTo(c.left, c.top);
  if (pressed) {
    // The border stays uninverted, and a box too small to have an inside is skipped.
    const GRECT inner{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
    if (!inner.IsEmpty()) canvas->InvertRect(inner);
  }
}
