/*
 * Creates and edits hint links by dragging one end over the glyph, with a horizontal and a
 * vertical form told apart by bandDirection. BeginDrag loads the link into a working copy and a
 * band, each move updates the band and the node under the pointer, and CommitDrag writes the
 * outcome to the glyph's hints. The stored link stays untouched until then, so a drag can be
 * dropped without undoing anything. During an edit toolIndex names the link the painter leaves
 * out, and each way of ending an edit has to set it back to -1.
 */
#include "glyphwindow/tools/linktool.h"

#include <algorithm>
#include <cstdio>

#include "ui/cursorids.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

using objtool::Clamp16;
using objtool::OnViewCanvas;

namespace {
constexpr uint32 kMarkerRop = 0x990066;
}

HLINKTOOL::HLINKTOOL(CEditWnd* v, TOOL* p, int i, int e, int c) : HLINKTOOL(v, p, i, e, c, 1) {}

// While this constructor runs, a VLINKTOOL is still only an HLINKTOOL, so virtual calls made here
// reach the HLINKTOOL versions. The direction therefore comes in as an argument, and it must be
// set before BeginDrag picks a link list by it.
HLINKTOOL::HLINKTOOL(CEditWnd* v, TOOL* p, int i, int e, int c, int dir) : HGUIDETOOL(v, p, i) {
  constructing_ = true;
  SetMode(e, c);
  bandDirection = dir;
  if (dir == 2) {
    overNodeCursor = kCursorVLinkOverNode;
    normalCursor = kCursorVLink;
  }
  UseCursor(normalCursor);
  RefreshCursor();
  SetCursor();
  if (Dragging()) BeginDrag();
  constructing_ = false;
}

VLINKTOOL::VLINKTOOL(CEditWnd* v, TOOL* p, int i, int e, int c) : HLINKTOOL(v, p, i, e, c, 2) {}

void HLINKTOOL::SetMode(int e, int c) {
  // 0 means the node1 end is dragged and 1 the node2 end; any nonzero argument becomes 1.
  end = e ? 1 : 0;
  create = c;
  partialRedraw = 1;
  hover = -1;
  ownsRightButton = c ? 0 : 1;
}

// Gives null for a missing glyph as well as for a glyph without hints, so callers must test the
// result.
GLYPHHINTS* HLINKTOOL::Hints() const { return view && view->glyph ? view->glyph->hints.get() : nullptr; }

SPOINT HLINKTOOL::NodePoint(int n) const {
  GLYPH* g = view->glyph;
  if (n < 0 || n >= g->count) return SPOINT(0, 0);
  VIEWXFORM plain = view->view;
  // Clearing the map on a copy gives the point in font units, as anchor and band need, and leaves
  // the view's own transform as it was.
  plain.map = nullptr;
  SPOINT pts[16];
  plain.NodePoints(g->GetNode(n), pts, g->masters);
  return pts[0];
}

int HLINKTOOL::NodeAt(int x, int y, int exclude) {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  const uint32 saved = v->flags;
  // Nodes are switched on for the hit test even if the view hides them, and the saved flags go
  // back before any return.
  v->flags |= VIEWXFORM::kShowNodes;
  const SPOINT p(Clamp16(x), Clamp16(y));
  int part = 0;
  double t = 0.0;
  const int tolerance = g_options ? g_options->EditHitDistance : 3;
  const int n = g->HitTest(v, tolerance, &p, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  v->flags = saved;
  // Only a hit with t exactly 1.0 counts as a node; one part way along a segment, say at 0.4,
  // gives -1, and so does the excluded node.
  if (n < 0 || t != 1.0 || n == exclude) return -1;
  return n;
}

void HLINKTOOL::DrawHoverMarker(CANVAS* canvas) {
  if (!canvas || hover < 0 || !g_paintResources || hover >= view->glyph->count) return;
  SPOINT pts[16];
  view->view.NodePoints(view->glyph->GetNode(hover), pts, view->glyph->masters);
  // A bitmap DC that the caller has already opened is used and left open; only one opened here is
  // closed here.
  const bool opened = !canvas->memDC;
  if (opened) canvas->OpenBitmapDC();
  // The 11 by 11 marker is centred on the node: at x 100 it covers columns 95 to 105.
  canvas->BlitBitmap(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), pts[0].x - 5,
                     pts[0].y - 5, 11, 11, 11, 0, kMarkerRop);
  if (opened) canvas->CloseBitmapDC();
}

void HLINKTOOL::TrackHoverNode() {
  const uint32 s = view->map->ToScreenPacked(PackPoint(current.x, current.y));
  // The node at the end that stays put is excluded, so a link cannot be dropped onto its own other
  // node.
  const int fixed = end == 0 ? link.node2 : link.node1;
  const int n = NodeAt(PackedX(s), PackedY(s), fixed);
  if (n != hover) {
    hover = n;
    SetCursor();
  }
}

void HLINKTOOL::Abort() {
  if (constructing_) {
    // Ended by objtool::Push once the tool is on the stack.
    endAtOnce = true;
    return;
  }
  // Finish comes last, after the timer and the capture are released and the message is posted,
  // since the tool is done once it runs.
  ownsRightButton = 0;
  StopAutoScroll();
  view->ReleaseCapture();
  view->PostToMain(UM_TOOLDONE, 0, 0);
  Finish();
}

void HLINKTOOL::LButtonDown(uint32, int x, int y) {
  if (Dragging()) return;
  mousePoint = SPOINT(Clamp16(x), Clamp16(y));
  // For a new link this press must land on the node already tracked in hover; anywhere else
  // BeginDrag aborts the tool.
  BeginDrag();
}

void HLINKTOOL::MouseMove(uint32, int x, int y) {
  if (Dragging()) {
    ClampPoint(&x, &y);
    const uint32 g = view->map->ToGlyphPacked(PackPoint(x, y));
    const SPOINT p(PackedX(g), PackedY(g));
    if (p.x != current.x || p.y != current.y) {
      // With partialRedraw at 0 both draws pass the dragged edge's number to the painter instead
      // of -1. The first draw must come before current, band and hover change, since it erases
      // what they last showed.
      partialRedraw = 0;
      DrawFeedback(nullptr);
      current = p;
      StoreObject();
      DrawFeedback(nullptr);
      partialRedraw = 1;
    }
    if (autoScrollAllowed && AutoScroll(x, y, 0, 1)) view->UpdateWindow();
    return;
  }
  if (!create) return;
  // Before a new link's drag begins, moves only track the node it would start from, with no node
  // excluded.
  const int n = NodeAt(x, y, -1);
  if (n == hover) return;
  OnViewCanvas(view, nullptr, [&](CANVAS* cv, const GRECT&) {
    // Drawing the marker at the old node removes it there, so hover may change only between the
    // two calls.
    DrawHoverMarker(cv);
    hover = n;
    DrawHoverMarker(cv);
  });
}

void HLINKTOOL::OnGlyphChanging(int) {
  // The link is no longer the one the painter leaves out.
  if (GLYPHHINTS* hints = Hints()) hints->toolIndex[bandDirection + 1] = -1;
  view->Invalidate();
  ownsRightButton = 0;
  StopAutoScroll();
  view->ReleaseCapture();
  Finish();
}

void HLINKTOOL::SetCursor() {
  const int id = Dragging() && hover >= 0 ? overNodeCursor : normalCursor;
  if (cursorId != id) UseCursor(id);
  if (view) view->setCursor(cursor);
}

int HLINKTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Dragging()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = current.x;
  *y = current.y;
  // A caller that passes a text buffer must give it room for 128 characters.
  if (xText) std::snprintf(xText, 128, "Y: %i", band.position);
  if (yText) std::snprintf(yText, 128, "H: %i", band.width);
  CURSORPOS pos(view->glyph);
  pos.y = band.position;
  pos.dy = band.width;
  pos.flags = CURSORPOS::kY | CURSORPOS::kDY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordXText | kCoordYText;
}

void HLINKTOOL::Paint(CANVAS* canvas) { DrawFeedback(canvas); }

void HLINKTOOL::BeginDrag() {
  GLYPH* g = view->glyph;
  if (create) {
    if (hover < 0) {
      Abort();
      return;
    }
    // The 0 for node2 is only a placeholder: tracking and commit read just node1 of a new link.
    link = HLINK{hover, 0};
    anchor = NodePoint(hover);
    current = anchor;
    band = SHINT{bandDirection == 1 ? anchor.y : anchor.x, 0};
    hover = -1;
    end = 1;
    wholeGhost = 0;
    ShowHelp();
    SetCursor();
  } else {
    GLYPHHINTS* hints = Hints();
    EXARRAY<HLINK>* list = hints ? hints->Links(bandDirection) : nullptr;
    if (!list || index < 0 || index >= list->count) {
      Abort();
      return;
    }
    link = list->items[index];
    // A vertical link has no ghost form: one with a missing node cannot be
    // edited.
    if (bandDirection == 2 && (link.node1 < 0 || link.node2 < 0)) {
      Abort();
      return;
    }
    SHINT bands[16];
    // The bands are preset to the default, then filled from the link for each master and reduced
    // to the single band for the view's current state.
    for (SHINT& b : bands) b = kDefaultHint;
    link.ToHint(g, bands, bandDirection);
    band = kDefaultHint;
    view->view.ApplyToPoint(bands, g->masters, &band);
    // A horizontal ghost link grabbed at its only real node has no second edge to hold still, so
    // the whole band moves and keeps its width.
    wholeGhost = bandDirection == 1 && end == 0 && link.node2 < 0;
    if (bandDirection == 1 && link.node2 == kGhostNode1)
      band = SHINT{Clamp16(band.position - 21), 21};
    const int fixed = end == 1 ? link.node1 : link.node2;
    // A ghost end has no point to anchor to; the (0, 0) is not drawn, because DrawFeedback skips
    // the curve for a whole ghost.
    anchor = fixed >= 0 ? NodePoint(fixed) : SPOINT(0, 0);
    const GPOINT c = view->CursorInClient();
    mousePoint = SPOINT(Clamp16(c.x), Clamp16(c.y));
  }
  // Without a hints record CommitDrag would store nothing, so a glyph's first link needs one made
  // here.
  if (!g->hints) g->hints = std::make_unique<GLYPHHINTS>(g->masters);
  // Slot 2 belongs to horizontal links and slot 3 to vertical ones. A new link gets -1, as it is
  // not in the list yet.
  g->hints->toolIndex[bandDirection + 1] = create ? -1 : index;
  InvalidateObject();
  view->UpdateWindow();
  if (create) {
    ownsRightButton = 1;
    view->Capture();
  }
  LoadObject();
  partialRedraw = 1;
  DrawFeedback(nullptr);
}

void HLINKTOOL::LoadObject() {
  const uint32 g = view->map->ToGlyphPacked(PackPoint(mousePoint.x, mousePoint.y));
  current = SPOINT(PackedX(g), PackedY(g));
}

void HLINKTOOL::StoreObject() {
  const int c = bandDirection == 1 ? current.y : current.x;
  if (wholeGhost) {
    band.position = Clamp16(c);
  } else if (end == 0) {
    // The width is computed first because it needs the old position, which keeps the far edge
    // still: position 100 and width 50 dragged to 120 give width 30 and position 120, still ending
    // at 150.
    band.width = Clamp16(band.width + band.position - c);
    band.position = Clamp16(c);
  } else {
    // The width turns negative when the end passes the fixed edge, such as -20 for 80 against 100;
    // CommitDrag reads the direction of a ghost from this sign.
    band.width = Clamp16(c - band.position);
  }
  TrackHoverNode();
}

void HLINKTOOL::DrawFeedback(CANVAS* canvas) {
  if (!view || !view->HasGlyph()) return;
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    if (!create || Dragging()) {
      const int edges = (partialRedraw == 0 && !wholeGhost) ? (end == 0 ? 0 : 1) : -1;
      view->painter.DrawHintBand(&view->view, cv, band, bandDirection, c, wholeGhost != 0, edges,
                                 PATINVERT);
      if (!wholeGhost && g_paintResources) {
        // Saved and restored so that the curve's pen and raster operation do not affect the marker
        // drawn afterwards.
        cv->SaveDC();
        cv->SetROP2(R2_NOTXORPEN);
        cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey));
        IPOINT p, q;
        view->view.MapPointInt(&p, current.x, current.y);
        view->view.MapPointInt(&q, anchor.x, anchor.y);
        view->painter.DrawLinkCurve(&view->view, cv, p, q, bandDirection);
        cv->RestoreDC();
      }
    }
    DrawHoverMarker(cv);
  });
}

void HLINKTOOL::InvalidateObject() {
  VIEWXFORM& v = view->view;
  // The bounds are gathered in the view's shared transform, so earlier ones are cleared first, and
  // the client area is set before the band is added.
  v.ResetBounds();
  const GRECT c = view->ClientRect();
  v.viewRect.xmin = c.left;
  v.viewRect.ymin = c.top;
  v.viewRect.xmax = c.right;
  v.viewRect.ymax = c.bottom;
  v.AddHintBand(band.position, band.width, bandDirection);
  view->InvalidateBounds();
}

void HLINKTOOL::DeleteObject() {
  GLYPHHINTS* hints = Hints();
  if (!create && hints) {
    // Removing a link shifts the index of each later one, so the replacement data is cleared
    // first. CommitDrag does the same when it removes a link, but not when it appends or rewrites
    // one.
    hints->ClearReplacement();
    std::unique_ptr<EXARRAY<HLINK>>& list = bandDirection == 1 ? hints->hLinks : hints->vLinks;
    if (list && index >= 0 && index < list->count) {
      list->RemoveAt(index, 1, true);
      // An emptied list is freed, so null also means no links, and CommitDrag makes a new list
      // when it appends.
      if (list->count == 0) list.reset();
    }
    view->glyph->CheckHintsValid();
  }
  if (hints) hints->toolIndex[bandDirection + 1] = -1;
  if (parent) parent->OnSubToolResult(kResultFromHRuler, nullptr);
  if (create) InvalidateObject();
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void HLINKTOOL::CommitDrag() {
  GLYPHHINTS* hints = Hints();
  if (hints) {
    hints->toolIndex[2] = -1;
    if (create) {
      // Dropped away from any node, the link gets a ghost end chosen by direction: a drag from y
      // 500 to 530 has width 30 and takes kGhostNode1, while zero or less takes kGhostNode2.
      const int second = hover >= 0 ? hover : band.width > 0 ? kGhostNode1 : kGhostNode2;
      if (!hints->hLinks) hints->hLinks = std::make_unique<EXARRAY<HLINK>>(1);
      const HLINK made{link.node1, second};
      hints->hLinks->Append(&made, 1);
    } else if (hints->hLinks && index >= 0 && index < hints->hLinks->count) {
      HLINK& l = hints->hLinks->items[index];
      if (hover >= 0) {
        (end == 0 ? l.node1 : l.node2) = hover;
      } else if (end == 1) {
        l.node2 = band.width > 0 ? kGhostNode1 : kGhostNode2;
      } else if (l.node2 >= 0) {
        // The node1 end was dropped in empty space, so the remaining node moves into node1 and the
        // ghost takes its place in node2. The sign test is reversed because the width was measured
        // towards the remaining node: an edge at 120 under a node at 150 has width 30 and gives
        // kGhostNode2.
        l = HLINK{l.node2, band.width < 0 ? kGhostNode1 : kGhostNode2};
      } else {
        // The only real node was dropped in empty space, which leaves nothing to attach the link
        // to, so it is removed.
        hints->ClearReplacement();
        hints->hLinks->RemoveAt(index, 1, true);
        if (hints->hLinks->count == 0) hints->hLinks.reset();
      }
    }
  }
  if (parent) parent->OnSubToolResult(kResultFromHRuler, nullptr);
  // Runs before the change message is sent, so its receivers find hints that have already been
  // checked.
  if (hints) view->glyph->CheckHintsValid();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  view->PostToMain(UM_TOOLDONE, 0, 0);
  InvalidateObject();
  view->Invalidate();
}

void VLINKTOOL::CommitDrag() {
  GLYPHHINTS* hints = Hints();
  if (hints) {
    hints->toolIndex[3] = -1;
    if (create) {
      // Vertical links have no ghost form, so a new one dropped away from a node is discarded.
      if (hover >= 0) {
        DrawFeedback(nullptr);
        if (!hints->vLinks) hints->vLinks = std::make_unique<EXARRAY<HLINK>>(1);
        const HLINK made{link.node1, hover};
        hints->vLinks->Append(&made, 1);
      }
    } else if (hints->vLinks && index >= 0 && index < hints->vLinks->count) {
      HLINK& l = hints->vLinks->items[index];
      if (hover >= 0) {
        (end == 0 ? l.node1 : l.node2) = hover;
      } else {
        // The link keeps its old nodes. The feedback is erased while band still holds the dragged
        // values; band is then recomputed from the stored link, so InvalidateObject covers the
        // place where it really lies.
        DrawFeedback(nullptr);
        SHINT bands[16];
        for (SHINT& b : bands) b = kDefaultHint;
        l.ToHint(view->glyph, bands, 2);
        view->view.ApplyToPoint(bands, view->glyph->masters, &band);
      }
    }
  }
  if (parent) parent->OnSubToolResult(kResultFromHRuler, nullptr);
  if (hints) view->glyph->CheckHintsValid();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  view->PostToMain(UM_TOOLDONE, 0, 0);
  InvalidateObject();
  view->Invalidate();
}
