/*
 * Collects two clicks as node index, segment parameter and direction flag, then rebuilds the
 * outline between them. firstNode is the state: at -1 the next hit becomes the first end,
 * otherwise the next click either completes the pair or drops it. MakeCurve turns clicks inside
 * segments into real nodes, puts the ends in ascending order and passes them to ReplaceRunByCurve.
 * The first curve announces the change and notes the undo step count that Cancel later returns to.
 */
#include "glyphwindow/tools/curvetool.h"

#include <algorithm>
#include <utility>

#include "ui/cursorids.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/viewinput.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/interpolate.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"

namespace {
int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }
}  // namespace

CURVETOOL::CURVETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (view) view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  kind = kToolCurve;
  ownsRightButton = 1;
  LoadCursor();
  RefreshCursor();
  if (view) master = view->view.master;
}

CURVETOOL::~CURVETOOL() {
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
}

void CURVETOOL::LoadCursor() { UseCursor(kCursorOrigin); }

// SPOINT holds 16-bit coordinates, so the position is clamped first: x = 40000 probes at 32767,
// where a bare cast would wrap to -25536.
int CURVETOOL::Hit(int x, int y, double* t) {
  GLYPH* g = view->glyph;
  SPOINT probe(int16(std::clamp(x, -32768, 32767)), int16(std::clamp(y, -32768, 32767)));
  int part = 0;
  *t = 1.0;
  const int n =
      g->HitTest(&view->view, HitDistance(), &probe, GLYPH::kHitNodesAndSegments, &part, t, -1);
  // A hit on a control point counts as a miss, because a curve can end only on the outline itself.
  return n < 0 || part != 0 ? -1 : n;
}

void CURVETOOL::LButtonDown(uint32 flags, int x, int y) {
  if (!view || !view->HasGlyph()) return;
  double t = 1.0;
  const int n = Hit(x, y, &t);
  const int fixed = (flags & (MK_CONTROL | MK_SHIFT)) ? 1 : 0;
  if (firstNode < 0) {
    if (n < 0) return;
    firstNode = n;
    firstParam = t;
    firstFixed = fixed;
    // Drawn straight onto the view, since no repaint is requested here. The same call with the
    // same values inverts the pixels back when the second click misses.
    DrawEndMarker(nullptr, firstNode, firstParam, firstFixed ? 2 : 1);
    return;
  }
  lastNode = n;
  lastParam = t;
  lastFixed = fixed;
  GLYPH* g = view->glyph;
  if (n < 0 || g->GetContourBegin(n) != g->GetContourBegin(firstNode)) {
    // Off the outline or on another contour: the pending click goes.
    DrawEndMarker(nullptr, firstNode, firstParam, firstFixed ? 2 : 1);
    firstNode = lastNode = -1;
    return;
  }
  MakeCurve();
}

void CURVETOOL::MakeCurve() {
  GLYPH* g = view->glyph;
  const int c = g->GetContourBegin(firstNode);
  // Later curves skip this block, so they add no snapshot of their own and Cancel can take them
  // all back together.
  if (!changed) {
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(undoKind));
    changed = 1;
    stepsAtSnapshot_ = toolundo::OpenSteps(view);
  }
  auto swapEnds = [this] {
    std::swap(firstNode, lastNode);
    std::swap(firstParam, lastParam);
    std::swap(firstFixed, lastFixed);
  };
  if (firstNode > lastNode) swapEnds();
  // A click inside a segment first becomes a node; the indexes after it move.
  if (firstParam != 1.0) {
    const bool off = g->GetNode(firstNode)->Type() == nOFF;
    const int k = off ? 2 : 1;
    const int b = g->InsertNodeAt(&view->view, firstNode, firstParam, GLYPH::kInsertOnCurve);
    // The insertion moves later indexes up by k. With firstNode 3 and lastNode 7 in a contour
    // starting at 0, lastNode becomes 8, or 9 when node 3 is nOFF.
    if ((firstNode != c || firstParam > 0.5) && lastNode > firstNode) {
      lastNode += k;
    } else if (lastNode == b || (off && lastNode == firstNode)) {
      // Both clicks lie on one segment, which is now split, so lastParam is rescaled to its piece.
      // Clicks at 0.25 and 0.75 give (0.75 - 0.25) / 0.75 = 0.67 on the second piece; clicks at
      // 0.5 and 0.2 give 0.4 on the first. firstParam is not 1 here, so the divisor is not zero.
      if (lastParam >= firstParam) {
        lastNode += k;
        if (lastParam != 1.0) lastParam = (lastParam - firstParam) / (1.0 - firstParam);
      } else {
        lastParam = lastParam / firstParam;
      }
    }
    firstNode = b;
  }
  if (lastNode >= 0 && firstNode >= 0 && lastParam != 1.0) {
    const int b2 = g->InsertNodeAt(&view->view, lastNode, lastParam, GLYPH::kInsertOnCurve);
    if ((firstNode != c || firstParam > 0.5) && lastNode < firstNode)
      firstNode += 1;
    else if (b2 == firstNode && lastParam < firstParam)
      firstNode += 1;
    lastNode = b2;
  }
  // The insertions can reverse the order again, and the run is passed from the lower to the higher
  // index. The direction flags travel with their ends.
  if (firstNode > lastNode) swapEnds();
  g->Changed();
  // A refused insertion leaves an end at -1: nothing is replaced then.
  if (firstNode >= 0) ReplaceRunByCurve(g, firstNode, lastNode, firstFixed, lastFixed);
  g->CheckHintsValid();
  // Reset before the repaint, or Paint would draw a marker at an index that the replacement has
  // made stale.
  firstNode = lastNode = -1;
  toolundo::ClearFindings(g);
  view->Invalidate();
  view->update();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

// The marker inverts what lies under it: drawn twice it is gone. Without a
// canvas it is drawn on the view at once.
void CURVETOOL::DrawEndMarker(CANVAS* canvas, int node, double t, int cell) {
  if (!view || node < 0 || !g_paintResources || !view->HasGlyph()) return;
  SPOINT p;
  if (!view->glyph->PointAt(&p, &view->view, node, 0, t, nullptr)) return;
  const SPOINT s = view->view.MapPoint(p);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    // The 11 by 11 cell is centred on the point: for s.x = 100 it covers 95 to 105.
    cv->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), s.x - 5, s.y - 5, 11, 11,
                 uint32(cell), SRCXNOR, 0);
  });
}

void CURVETOOL::Paint(CANVAS* canvas) {
  if (firstNode >= 0) DrawEndMarker(canvas, firstNode, firstParam, firstFixed ? 2 : 1);
}

void CURVETOOL::Finish() {
  if (view) view->PostToMain(UM_TOOLDONE, 0, 0);
  TOOL::Finish();
}

void CURVETOOL::Apply() {
  ownsRightButton = 0;
  if (view) view->Invalidate();
  Finish();
}

// Without a curve there is no snapshot to return to, so the tool just ends as in Apply.
void CURVETOOL::Cancel() {
  if (!changed) {
    Apply();
    return;
  }
  // Every curve of the tool goes at once, in this window; the undo ends
  // the tool.
  toolundo::BackToSnapshot(view, stepsAtSnapshot_);
}

void CURVETOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}
