/*
 * Drags the glyph's metric lines, carets, anchors and reference point with the mouse, and shows
 * coordinates under a held right button. METRICSDRAGTOOL runs the common drag: a derived
 * constructor sets value and calls Begin, each move turns the pointer into a new value through
 * ValueAt, and the release calls Commit to write it to the glyph. The right button cancels, which
 * for an anchor means removal. Feedback is drawn in toggling raster modes, so DrawFeedback must be
 * called in pairs with value unchanged between the two. While a line, caret or anchor is dragged,
 * a mark in the painter hides its normal drawing, and ResetMarker lifts it. POSITIONTOOL follows
 * the same drawing rule without the common base.
 */
#include "glyphwindow/tools/metricstool.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/filters.h"
#include "outline/transform.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

using objtool::Clamp16;
using objtool::OnViewCanvas;

namespace {

constexpr uint32 kMarkerRop = 0x990066;
// The glyph window's "the active glyph changed" command.
constexpr int kActiveGlyphChanged = 2015;

int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }

// The snapped glyph point of view point (x, y).
SPOINT SnappedPoint(CEditWnd* view, int x, int y, int snapFlags) {
  // Both coordinates come back packed in one 32-bit value and are taken apart again for the snap.
  // A view without a font still snaps, only without font guides and template.
  const uint32 g = view->map->ToGlyphPacked(PackPoint(x, y));
  SPOINT p(PackedX(g), PackedY(g));
  view->glyph->Snap(&view->view, HitDistance(), snapFlags, &p, view->font ? view->font->guides.get() : nullptr,
                    view->font ? view->font->templateOutline.get() : nullptr, nullptr);
  return p;
}

// Centres an 11 by 11 cell of the strip on the point. The bitmap DC is closed only when it was
// opened here, so a caller that already has one open keeps it.
void BlitMarker(CANVAS* cv, int strip, int cellX, IPOINT at) {
  if (!g_paintResources) return;
  const bool opened = !cv->memDC;
  if (opened) cv->OpenBitmapDC();
  cv->BlitBitmap(g_paintResources->Bitmap(strip), at.x - 5, at.y - 5, 11, 11, cellX, 0, kMarkerRop);
  if (opened) cv->CloseBitmapDC();
}

}  // namespace

// ---------------------------------------------------------------------------
// The common frame

METRICSDRAGTOOL::METRICSDRAGTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (!view || !view->HasGlyph()) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow, if the glyph reports no masters.
  master = std::clamp(view->view.master, 0, std::max(0, view->glyph->masters - 1));
}

// Called at the end of the derived constructors and not from the base one: only there do the
// virtual calls reach the derived LoadCursor, InvalidateBand and DrawFeedback. value has to be set
// before, as it is copied to start for a cancel.
void METRICSDRAGTOOL::Begin(bool drawNow) {
  start = value;
  LoadCursor();
  RefreshCursor();
  ownsRightButton = 1;
  view->Capture();
  if (!drawNow) return;
  // The normal line, by now marked hidden, is painted away first; the feedback then goes on a
  // fresh background.
  InvalidateBand();
  view->UpdateWindow();
  DrawFeedback(nullptr);
}

// Ends the drag without Commit and without toggling the feedback.
void METRICSDRAGTOOL::EndAtOnce() {
  ownsRightButton = 0;
  ResetMarker();
  view->ReleaseCapture();
  Finish();
}

// Takes the index as a parameter because Commit may also report other glyphs that were changed by
// a shift.
void METRICSDRAGTOOL::Changed(int glyphIndex) {
  view->SendToMain(UM_GLYPHCHANGED, WParam(glyphIndex), PtrParam(view));
}

void METRICSDRAGTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!Active()) return;
  const SPOINT v = ValueAt(flags, x, y);
  // Comparing in glyph units skips moves too small to change the value, and with them a needless
  // flicker.
  if (v.x == value.x && v.y == value.y) return;
  // This call removes the feedback at the old value, the one after Store draws it at the new one.
  // Changing value outside such a pair would leave a stray image.
  DrawFeedback(nullptr);
  Store(v);
  DrawFeedback(nullptr);
}

void METRICSDRAGTOOL::LButtonUp(uint32, int, int) {
  if (!Active()) return;
  // Removes the feedback while value still says where it was drawn; some Commit methods change
  // value.
  DrawFeedback(nullptr);
  ownsRightButton = 0;
  ResetMarker();
  // Read before Commit and its messages, so the final notice names the glyph that was dragged even
  // if the view has moved on by then.
  const int glyphIndex = view->glyphIndex;
  TOOL* p = parent;
  // Only an anchor drag reports back to the parent tool, here and in its own CancelDrag.
  const bool anchor = dynamic_cast<ANCHORTOOL*>(this) != nullptr;
  Commit();
  view->ReleaseCapture();
  Changed(glyphIndex);
  if (anchor && p) p->OnSubToolResult(kResultFromCorner, nullptr);
  Finish();
}

void METRICSDRAGTOOL::RButtonDown(uint32, int, int) {
  if (!Active()) return;
  CancelDrag();
}

// The order matters: the feedback is removed at the dragged value, then value returns to start,
// and the marker is lifted before the band is invalidated so that the normal line is painted again
// at its old place. The glyph needs no repair, since the base drag writes to it only in Commit.
void METRICSDRAGTOOL::CancelDrag() {
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  value = start;
  ResetMarker();
  InvalidateBand();
  view->ReleaseCapture();
  Finish();
}

void METRICSDRAGTOOL::Paint(CANVAS* canvas) {
  // A repaint wipes the toggled feedback; drawing it again keeps the next toggle an erase.
  if (Active()) DrawFeedback(canvas);
}

// ---------------------------------------------------------------------------
// BASELINETOOL

BASELINETOOL::BASELINETOOL(CEditWnd* v, TOOL* p, int b) : METRICSDRAGTOOL(v, p), bits(b) {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  if (bits & 4) {
    value = SPOINT(0, 0);
    lineCode = 4;
  } else if (bits & 8) {
    value = SPOINT(0, g->metrics[master].y);
    lineCode = 16;
  } else {
    value = SPOINT(0, g->vsb ? g->vsb[master] : 0);
    lineCode = 32;
  }
  view->painter.metricsHide |= uint16(lineCode);
  Begin();
}

// Clears just this tool's bit and leaves lines hidden for other reasons alone.
void BASELINETOOL::ResetMarker() { view->painter.metricsHide &= uint16(~lineCode); }

SPOINT BASELINETOOL::ValueAt(uint32, int x, int y) {
  const SPOINT at(Clamp16(x), Clamp16(y));
  return SPOINT(0, Clamp16(SnapY(view->map->ToGlyphY(y), 0, &at)));
}

void BASELINETOOL::DrawFeedback(CANVAS* canvas) {
  if (!g_paintResources) return;
  const int sy = view->view.MapY(value.y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    // With this mode a second identical stroke restores the pixels, which the paired calls depend
    // on.
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenDashedGrey));
    cv->MoveTo(c.left - 1, sy);
    cv->LineTo(c.right + 1, sy);
  });
}

// Covers 4 pixels on either side of the line, the bottom edge being exclusive.
void BASELINETOOL::InvalidateBand() {
  const GRECT c = view->ClientRect();
  const int sy = view->view.MapY(value.y);
  const GRECT r{c.left, sy - 4, c.right, sy + 5};
  view->InvalidateRect(&r);
}

// Writes the dragged line to the glyph in one of two ways: the baseline moves the outline instead
// of itself, the other lines simply store their new y.
void BASELINETOOL::Commit() {
  GLYPH* g = view->glyph;
  if (bits & 4) {
    if (value.y == 0) return;
    g->DropTTData();
    EXARRAY<int32> changed;
    // The baseline is y = 0 by definition, so dragging it to 50 moves the outline by -50. A y
    // metric of 700 becomes 650 and keeps its distance to the outline; a metric of 0 is left as it
    // is.
    const SPOINT offset(0, Clamp16(-value.y));
    Shift(g, master, &offset, 0, view->Glyphs(), &changed);
    for (int i = 0; i < changed.count; ++i) Changed(changed.items[i]);
    if (g->metrics[master].y != 0) g->metrics[master].y = Clamp16(g->metrics[master].y - value.y);
    view->Invalidate();
    return;
  }
  if (bits & 8) {
    g->metrics[master].y = value.y;
  } else if (g->vsb) {
    g->vsb[master] = value.y;
  }
  InvalidateBand();
  view->UpdateWindow();
  // From here value no longer holds the drag result: it is set to 0 so that the second
  // InvalidateBand covers the baseline.
  value.y = 0;
  if (!(bits & 8) && g_options && g_options->PaintJapanese)
    view->Invalidate();
  else
    InvalidateBand();
}

int BASELINETOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Active()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = 0;
  *y = value.y;
  CURSORPOS pos(view->glyph);
  pos.y = value.y;
  // The baseline is at 0, so the position and the distance from it are the same number.
  pos.dy = value.y;
  pos.flags = CURSORPOS::kY | CURSORPOS::kDY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordY;
}

// ---------------------------------------------------------------------------
// MARGINTOOL

MARGINTOOL::MARGINTOOL(CEditWnd* v, TOOL* p, int b) : METRICSDRAGTOOL(v, p) {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  left = (b & 1) ? 1 : 0;
  value = SPOINT(left ? 0 : g->metrics[master].x, 0);
  const int measure = view->font ? view->font->measureDistance : 300;
  int lo = 0, hi = 0;
  // If there is no extent, minX and maxX keep their initial values, and DrawFeedback decides by
  // minX <= maxX whether to show the arrow.
  if (GetExtentAtY(g, master, measure, &lo, &hi)) {
    minX = lo;
    maxX = hi;
  }
  view->painter.metricsHide |= uint16(left ? 1 : 2);
  Begin();
}

void MARGINTOOL::ResetMarker() { view->painter.metricsHide &= uint16(~(left ? 1 : 2)); }

// When zoomed out, one pixel spans several units, and converting the pointer could miss a node by
// a few. A node at x = 203 whose column is the pointer's gives exactly 203. The lowest node index
// wins, and only a node's first point is looked at.
SPOINT MARGINTOOL::ValueAt(uint32, int x, int) {
  // A node exactly on the pointer's column gives its x.
  GLYPH* g = view->glyph;
  for (int i = 0; i < g->count; ++i) {
    const NODE* node = g->GetNode(i);
    if (node->PointCount() == 0) continue;
    const int nx = node->Point(0, master, g->masters).x;
    if (view->view.MapX(nx) == x) return SPOINT(Clamp16(nx), 0);
  }
  return SPOINT(Clamp16(view->map->ToGlyphX(x)), 0);
}

void MARGINTOOL::DrawFeedback(CANVAS* canvas) {
  if (!g_paintResources) return;
  const int sx = view->view.MapX(value.x);
  const int measure = view->font ? view->font->measureDistance : 300;
  const int my = view->view.MapY(measure);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenDashedGrey));
    cv->MoveTo(sx, c.top - 1);
    cv->LineTo(sx, c.bottom + 1);
    const bool crosses = minX <= maxX;
    // Without an outline at the measuring height there is no sidebearing to show, just the dashed
    // line.
    if (!crosses) return;
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenRed));
    cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(0, 0, 0));
    // The arrow runs from the outline's edge to the line, and the number is the sidebearing that
    // would result. With minX 40 and the left line at 10 it shows 30; with maxX 520 and the right
    // line at 560 it shows 40.
    const int edge = left ? minX : maxX;
    const int ex = view->view.MapX(edge);
    cv->MoveTo(ex, my - 5);
    cv->LineTo(ex, my + 5);
    cv->MoveTo(ex, my);
    cv->ArrowTo(sx, my, 8);
    if (left)
      cv->DrawNumber(sx + 4, my - 8, edge - value.x, 0, SRCINVERT);
    else
      cv->DrawNumber(sx - 4, my - 8, value.x - edge, 1, SRCINVERT);
  });
}

// Covers the line alone and not the arrow or number, so Commit invalidates the whole view.
void MARGINTOOL::InvalidateBand() {
  const GRECT c = view->ClientRect();
  const int sx = view->view.MapX(value.x);
  const GRECT r{sx - 1, c.top, sx + 2, c.bottom};
  view->InvalidateRect(&r);
}

// The right margin is stored as the advance. The left one stays at x = 0 and the outline moves
// instead: dragged to 20 with an advance of 600, the outline goes 20 to the left and the advance
// becomes 580, so the right sidebearing is kept.
void MARGINTOOL::Commit() {
  GLYPH* g = view->glyph;
  g->DropTTData();
  if (!left) {
    g->metrics[master].x = value.x;
    // The measurement arrow and its number lie beside the line.
    view->Invalidate();
    return;
  }
  if (value.x != 0) {
    EXARRAY<int32> changed;
    const SPOINT offset(Clamp16(-value.x), 0);
    Shift(g, master, &offset, 0, view->Glyphs(), &changed);
    for (int i = 0; i < changed.count; ++i) Changed(changed.items[i]);
    g->metrics[master].x = Clamp16(g->metrics[master].x - value.x);
  }
  view->Invalidate();
}

int MARGINTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Active()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = value.x;
  *y = 0;
  const int advance = view->glyph->metrics[master].x;
  CURSORPOS pos(view->glyph);
  pos.x = value.x;
  // For the left margin this is the advance that would result, for the right one the change: with
  // an advance of 600, a left line at 20 gives 580 and a right line at 620 gives 20. The stored
  // advance is still the old one during the drag.
  pos.dx = left ? advance - value.x : value.x - advance;
  pos.flags = CURSORPOS::kX | CURSORPOS::kDX;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX;
}

// ---------------------------------------------------------------------------
// CARETTOOL

CARETTOOL::CARETTOOL(CEditWnd* v, TOOL* p, int i) : METRICSDRAGTOOL(v, p), index(i) {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  if (!g->anchors || index < 0 || index >= g->anchors->CaretCount()) {
    endAtOnce = true;
    return;
  }
  value = SPOINT(g->anchors->carets[index].value, 0);
  view->painter.skipCaret = index;
  Begin();
}

// -1 matches no caret index, so all carets are painted again.
void CARETTOOL::ResetMarker() { view->painter.skipCaret = -1; }

SPOINT CARETTOOL::ValueAt(uint32, int x, int) { return SPOINT(Clamp16(view->map->ToGlyphX(x)), 0); }

void CARETTOOL::DrawFeedback(CANVAS* canvas) {
  if (!g_paintResources) return;
  const int sx = view->view.MapX(value.x);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenDottedLightGrey));
    cv->MoveTo(sx, c.top);
    cv->LineTo(sx, c.bottom);
    cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(128, 128, 128));
    // The caret's x goes to the left of the line and its number to the right, counted from 1 for
    // the user while index counts from 0.
    cv->DrawNumber(sx - 2, c.top + 1, value.x, 1, kMarkerRop);
    cv->DrawNumber(sx + 2, c.top + 1, index + 1, 0, kMarkerRop);
  });
}

// Two rectangles, a narrow one for the line and a wider one at the top for the two numbers, spare
// a repaint of the full-height strip.
void CARETTOOL::InvalidateBand() {
  const GRECT c = view->ClientRect();
  const int sx = view->view.MapX(value.x);
  const GRECT line{sx - 1, c.top, sx + 2, c.bottom};
  const GRECT label{sx - 41, c.top, sx + 40, c.top + 30};
  view->InvalidateRect(&line);
  view->InvalidateRect(&label);
}

void CARETTOOL::Commit() {
  GLYPH* g = view->glyph;
  if (!g->anchors || index >= g->anchors->CaretCount()) return;
  MMCOORD& caret = g->anchors->carets[index];
  // A caret put back where it was sends no UM_GLYPHCHANGING, so a mere click adds no undo step
  // here.
  if (caret.value == value.x) return;
  // A caret move is a change of the glyph like any other: undoable, and the
  // font is modified.
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_METRICS);
  caret.value = value.x;
  InvalidateBand();
  const GRECT c = view->ClientRect();
  const int old = view->view.MapX(start.x);
  // InvalidateBand covered the new position; this covers the old one, in a single strip wide
  // enough for line and numbers.
  const GRECT was{old - 41, c.top, old + 40, c.bottom};
  view->InvalidateRect(&was);
}

int CARETTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Active()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = value.x;
  *y = 0;
  CURSORPOS pos(view->glyph);
  pos.x = value.x;
  pos.dx = value.x - start.x;
  pos.flags = CURSORPOS::kX | CURSORPOS::kDX;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX;
}

// ---------------------------------------------------------------------------
// ANCHORTOOL

ANCHORTOOL::ANCHORTOOL(CEditWnd* v, TOOL* p, int i) : METRICSDRAGTOOL(v, p), index(i) {
  if (!view || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  if (!g->anchors || index < 0 || index >= g->anchors->AnchorCount()) {
    endAtOnce = true;
    return;
  }
  const OTANCHOR& a = g->anchors->anchors[index];
  value = SPOINT(a.x.value, a.y.value);
  view->painter.skipAnchor = index;
  Begin();
}

void ANCHORTOOL::ResetMarker() { view->painter.skipAnchor = -1; }

SPOINT ANCHORTOOL::ValueAt(uint32, int x, int y) {
  // Not onto anchors: the dragged one would hold itself in place.
  return SnappedPoint(view, x, y, view->snapFlags & ~GLYPH::kSnapAnchors);
}

void ANCHORTOOL::DrawFeedback(CANVAS* canvas) {
  IPOINT p;
  view->view.MapPointInt(&p, value.x, value.y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    BlitMarker(cv, 10, 22, p);
    if (g_paintResources) cv->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall12));
    cv->SetTextColors(win::RGB(128, 0, 0), win::RGB(255, 255, 255));
    char text[32];
    std::snprintf(text, sizeof text, "%d, %d", value.x, value.y);
    const GRECT box{p.x + 5, p.y + 5, p.x + 55, p.y + 22};
    cv->DrawText(box, QString::fromLatin1(text), DT_SINGLELINE | DT_NOCLIP, true, kMarkerRop);
    if (g_options && g_options->EditShowCross) cv->FocusCross(c, PackPoint(p.x, p.y));
  });
}

void ANCHORTOOL::InvalidateBand() {
  GLYPH* g = view->glyph;
  if (!g->anchors || index >= g->anchors->AnchorCount()) return;
  IPOINT p;
  view->view.MapPointInt(&p, value.x, value.y);
  // Wider than the text box in DrawFeedback, because DT_NOCLIP lets long coordinates run past that
  // box.
  const GRECT r{p.x - 6, p.y - 6, p.x + 160, p.y + 30};
  view->InvalidateRect(&r);
  // The cross reaches over the whole view, so no small rectangle would cover it.
  if (g_options && g_options->EditShowCross) view->Invalidate();
}

void ANCHORTOOL::Commit() {
  GLYPH* g = view->glyph;
  if (!g->anchors || index >= g->anchors->AnchorCount()) return;
  OTANCHOR& a = g->anchors->anchors[index];
  IPOINT old;
  view->view.MapPointInt(&old, a.x.value, a.y.value);
  const GRECT was{old.x - 6, old.y - 6, old.x + 160, old.y + 30};
  // Has to come before the new coordinates are stored, since the old rectangle is computed from
  // the anchor itself.
  view->InvalidateRect(&was);
  a.x.value = value.x;
  a.y.value = value.y;
  InvalidateBand();
}

void ANCHORTOOL::CancelDrag() {
  // The right button removes the anchor; the edit tool's snapshot brings it
  // back on Undo.
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  GLYPH* g = view->glyph;
  // Erasing moves the later anchors down by one: with three anchors and index 1 removed, the
  // former 2 becomes 1. After this, index no longer stands for the dragged anchor.
  if (g->anchors && index >= 0 && index < g->anchors->AnchorCount())
    g->anchors->anchors.erase(g->anchors->anchors.begin() + index);
  ResetMarker();
  view->ReleaseCapture();
  // InvalidateBand gives up when index is past the last anchor, as it is after removing the last
  // one, so the whole view is repainted.
  view->Invalidate();
  Changed(view->glyphIndex);
  view->SendToMain(UM_COMMAND, kActiveGlyphChanged, PtrParam(view->Frame()));
  if (parent) parent->OnSubToolResult(kResultFromCorner, nullptr);
  Finish();
}

int ANCHORTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Active()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = value.x;
  *y = value.y;
  CURSORPOS pos(view->glyph);
  pos.x = value.x;
  pos.y = value.y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

// ---------------------------------------------------------------------------
// ZEROTOOL

ZEROTOOL::ZEROTOOL(CEditWnd* v, TOOL* p) : METRICSDRAGTOOL(v, p) {
  if (!view || !view->HasGlyph()) return;
  value = view->glyph->rpoint;
  Begin(false);
}

SPOINT ZEROTOOL::ValueAt(uint32, int x, int y) { return SnappedPoint(view, x, y, view->snapFlags); }

// UM_GLYPHCHANGING goes out once per drag, before the first write, so one undo step covers the
// whole drag and a press without movement makes none.
void ZEROTOOL::Store(SPOINT v) {
  if (!changed) {
    changed = 1;
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_OUTLINE);
  }
  value = v;
  view->glyph->rpoint = v;
}

void ZEROTOOL::DrawFeedback(CANVAS* canvas) {
  IPOINT p;
  view->view.MapPointInt(&p, value.x, value.y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) { BlitMarker(cv, 6, 44, p); });
}

// Store has already written to the glyph, so the start point must be put back in rpoint as well as
// in value.
void ZEROTOOL::CancelDrag() {
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  value = start;
  view->glyph->rpoint = start;
  view->ReleaseCapture();
  view->Invalidate();
  Finish();
}

int ZEROTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Active()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = value.x;
  *y = value.y;
  CURSORPOS pos(view->glyph);
  pos.x = value.x;
  pos.y = value.y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

// ---------------------------------------------------------------------------
// POSITIONTOOL

POSITIONTOOL::POSITIONTOOL(CEditWnd* v, TOOL* p, uint32, int x, int y) : TOOL(v, p) {
  if (!view || !view->HasGlyph()) return;
  LoadCursor();
  RefreshCursor();
  value = ValueAt(x, y);
  view->Capture();
  ownsRightButton = 1;
  DrawFeedback(nullptr);
}

// The pointer is hidden because the marker shows the snapped point, which can lie away from it.
void POSITIONTOOL::LoadCursor() {
  cursorId = -1;
  cursor = QCursor(Qt::BlankCursor);
}

void POSITIONTOOL::SetCursor() {
  if (view) view->setCursor(cursor);
}

SPOINT POSITIONTOOL::ValueAt(int x, int y) {
  return SnappedPoint(view, x, y, view->snapFlags | GLYPH::kSnapOutline);
}

void POSITIONTOOL::MouseMove(uint32, int x, int y) {
  if (!ownsRightButton) return;
  const SPOINT v = ValueAt(x, y);
  if (v.x == value.x && v.y == value.y) return;
  DrawFeedback(nullptr);
  value = v;
  DrawFeedback(nullptr);
}

// value is not touched before DrawFeedback, so this call removes the last marker and label.
void POSITIONTOOL::RButtonUp(uint32, int, int) {
  if (!ownsRightButton) return;
  ownsRightButton = 0;
  view->ReleaseCapture();
  DrawFeedback(nullptr);
  Finish();
}

void POSITIONTOOL::LButtonDown(uint32 flags, int x, int y) {
  // The press goes on to the tool below once the probe has ended.
  Qt::KeyboardModifiers mods;
  if (flags & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (flags & MK_CONTROL) mods |= Qt::ControlModifier;
  // Tool coordinates are device pixels while Qt events use logical ones: at a ratio of 2, (300,
  // 200) becomes (150, 100).
  const QPointF at(x / view->devicePixelRatioF(), y / view->devicePixelRatioF());
  // The event is queued, not delivered here, so RButtonUp below ends this tool before the press
  // arrives. Qt deletes a posted event itself, hence the allocation with new.
  QApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonPress, at, view->mapToGlobal(at),
                                                Qt::LeftButton, Qt::LeftButton, mods));
  RButtonUp(flags, x, y);
}

void POSITIONTOOL::Paint(CANVAS* canvas) {
  if (ownsRightButton) DrawFeedback(canvas);
}

void POSITIONTOOL::DrawFeedback(CANVAS* canvas) {
  IPOINT p;
  view->view.MapPointInt(&p, value.x, value.y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    BlitMarker(cv, 6, 0, p);
    if (g_paintResources) cv->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall10));
    char text[32];
    std::snprintf(text, sizeof text, "%d, %d", value.x, value.y);
    const QString label = QString::fromLatin1(text);
    // The label is centred under the point by its measured width; without a target to measure on,
    // 40 pixels are assumed, giving a box from 22 to the left to 26 to the right.
    const int w = cv->target ? cv->target->GetTextExtentPoint(label).cx : 40;
    cv->SetTextColors(0x303030, 0xF0F0F0);
    cv->SetBkMode(win::OPAQUE);
    const GRECT box{p.x - w / 2 - 2, p.y + 6, p.x + w / 2 + 6, p.y + 18};
    cv->DrawText(box, label, DT_SINGLELINE | DT_CENTER, true, kMarkerRop);
  });
}

int POSITIONTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!ownsRightButton) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = value.x;
  *y = value.y;
  CURSORPOS pos(view->glyph);
  pos.x = value.x;
  pos.y = value.y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}
