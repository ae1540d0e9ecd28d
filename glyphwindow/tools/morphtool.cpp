/*
 * Dragged nodes become entries in the link list, which InterpolateContour turns into a new
 * outline. While the tool runs that outline goes into the preview and the glyph stays untouched;
 * at the end the roles swap, with the preview holding the old outline as source and the glyph as
 * target. A press opens or restarts a link, moves change its destination, and the release
 * recomputes the preview. ownsRightButton doubles as the drag flag. Links and the hover marker are
 * erased by drawing them a second time, so each change of what they show must be framed by two
 * draws or followed by a repaint.
 */
#include "glyphwindow/tools/morphtool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/handtool.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/menuids.h"
#include "ui/paint/canvas.h"
#include "ui/paint/glyphpainter.h"
#include "ui/paint/paint_resources.h"

namespace {
// Falls back to 3 when no options are loaded.
int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }
// Saturates before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
int16 Clamp16(int v) { return int16(std::clamp(v, -32768, 32767)); }
constexpr uint32 kNodesLayer = 0x1;
const char kCaption[] = "Interpolate";
}  // namespace

// Without a view the constructor stops early, leaving preview null, so methods test view before
// they touch it.
MORPHTOOL::MORPHTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  kind = kToolInterpolate;
  if (!view) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  glyph = view->glyph;
  preview = std::make_unique<GLYPH>(1);
  master = view->view.master;
  view->SendToFrame(UM_TOOLBARSHOW, IDD_TOOL_OK_CANCEL, PtrParam(kCaption));
  UseCursor(kCursorOrigin);
  if (g_options && g_options->PaintAutoView) {
    savedLayers = view->view.flags;
    view->view.flags |= kNodesLayer;
    // Keeps the flags as the tool set them, so that the destructor can tell whether anyone changed
    // them since. With flags 0x4 the tool sets 0x5; if the view still has 0x5 at the end, 0x4
    // comes back, and any other value is left alone.
    toolLayers = view->view.flags;
    view->Invalidate();
  }
  RefreshCursor();
}

// A tool destroyed without Apply or Cancel still writes its links into the glyph. Both of those
// set done first, so nothing is written twice or after a cancel.
MORPHTOOL::~MORPHTOOL() {
  if (!done) ApplyLinks();
  if (!view) return;
  view->PostToMain(UM_TOOLDONE, 0, 0);
  view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  if (g_options && g_options->PaintAutoView && view->view.flags == toolLayers) {
    view->view.flags = savedLayers;
    view->Invalidate();
  }
}

// Returns glyph coordinates, not view pixels. Callers must have checked the view, the glyph and
// the node index; only the master is limited here, so master 3 in a glyph with two masters reads
// master 1. The glyph needs at least one master, or the clamp's bounds would cross.
SPOINT MORPHTOOL::NodePoint(int node) const {
  const GLYPH* g = view->glyph;
  const int m = std::clamp(master, 0, g->masters - 1);
  return g->GetNode(node)->Point(0, m, g->masters);
}

// A node has at most one link, because press and release both look here before they append; the
// first match is therefore the only one.
int MORPHTOOL::FindLink(int node) const {
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].node == node) return int(i);
  return -1;
}

int MORPHTOOL::HitNode(int x, int y) {
  if (!view || !view->HasGlyph()) return -1;
  SPOINT probe(Clamp16(x), Clamp16(y));
  int part = 0;
  double t = 0.0;
  const int n =
      view->glyph->HitTest(&view->view, HitDistance(), &probe, GLYPH::kHitNodes, &part, &t, -1);
  // Part 0 with t exactly 1.0 is the node's own point; hits with other values are turned down.
  return n >= 0 && part == 0 && t == 1.0 ? n : -1;
}

void MORPHTOOL::UpdatePreview() {
  if (!view) return;
  glyph = view->glyph;
  if (!glyph) return;
  // Both glyphs must have the same number of masters before the copy. The preview starts with one,
  // so the first call for a multiple-master glyph replaces it.
  if (preview->masters != glyph->masters) preview = std::make_unique<GLYPH>(glyph->masters);
  preview->CopyFrom(glyph);
  // The interpolation sorts its moves: the links keep their creation order.
  std::vector<NODEMOVE> moves = links;
  InterpolateContour(preview.get(), moves.data(), int(moves.size()), master, glyph);
  view->Invalidate();
}

void MORPHTOOL::ApplyLinks() {
  if (!view) return;
  glyph = view->glyph;
  if (!glyph || !view->HasGlyph()) return;
  // No links: nothing to write, and no empty undo step.
  if (links.empty()) {
    done = 1;
    return;
  }
  // Must be sent before the first change to the glyph, since it opens the undo step.
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_OUTLINE);
  if (preview->masters != glyph->masters) preview = std::make_unique<GLYPH>(glyph->masters);
  // The interpolation reads the old outline from this copy while it overwrites the glyph.
  preview->CopyFrom(glyph);
  glyph->DropTrueType();
  std::vector<NODEMOVE> moves = links;
  InterpolateContour(glyph, moves.data(), int(moves.size()), master, preview.get());
  glyph->CheckHintsValid();
  done = 1;
  toolundo::ClearFindings(glyph);
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  links.clear();
  view->Invalidate();
}

void MORPHTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!view || !view->HasGlyph()) return;
  if (!Dragging()) {
    const int n = HitNode(x, y);
    if (n != hoverNode) {
      // The first call erases the marker at the old node and the second draws it at the new one.
      // With hoverNode at -1 either call does nothing.
      DrawHoverMarker(nullptr);
      hoverNode = n;
      DrawHoverMarker(nullptr);
    }
    return;
  }
  if (currentLink < 0 || currentLink >= int(links.size())) return;
  ClampPoint(&x, &y);
  const IPOINT gp = view->map->ToGlyph(x, y);
  SPOINT p(Clamp16(gp.x), Clamp16(gp.y));
  GLYPH* g = view->glyph;
  g->Snap(&view->view, HitDistance(), view->snapFlags, &p, view->font->guides.get(),
          view->font->templateOutline.get(), nullptr);
  if (flags & MK_SHIFT) ConstrainDirection(&p, dragOrigin, p, 0.2617993877991);
  // A reference into the list: assigning d changes the link that DrawLink reads. The old arrow
  // must therefore be erased before the assignment, or it would stay on the screen.
  SPOINT& d = links[currentLink].to;
  if (p.x == d.x && p.y == d.y) return;
  // Only the dragged link is drawn again; the preview keeps its last
  // outline.
  DrawLink(nullptr, links[currentLink]);
  d = p;
  DrawLink(nullptr, links[currentLink]);
}

void MORPHTOOL::LButtonDown(uint32, int x, int y) {
  if (!view || !view->HasGlyph() || Dragging()) return;
  if (hoverNode < 0) {
    // No move came first: the node under the press is the hover node, with
    // its marker, which the release takes away again.
    hoverNode = HitNode(x, y);
    DrawHoverMarker(nullptr);
  }
  if (hoverNode < 0) {
    view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
    // A press away from the nodes starts a selection from this point, with this tool as the
    // parent.
    const GPOINT pts[2] = {{x, y}, {x, y}};
    view->PushTool(std::make_unique<SELECTTOOL>(view, this, pts, 1));
    return;
  }
  ownsRightButton = 1;
  const int b = FindLink(hoverNode);
  draggedSelected = view->glyph->GetNode(hoverNode)->header & nSELECTED;
  dragOrigin = NodePoint(hoverNode);
  if (b >= 0) {
    // Erases the old arrow before the link is restarted. The link returns to the node's own point,
    // so a click without a move leaves a link of zero length, which holds the node in place.
    DrawLink(nullptr, links[b]);
    links[b] = NODEMOVE{hoverNode, dragOrigin};
    currentLink = b;
  } else {
    links.push_back(NODEMOVE{hoverNode, dragOrigin});
    currentLink = int(links.size()) - 1;
  }
  DrawLink(nullptr, links[currentLink]);
  view->Capture();
}

void MORPHTOOL::LButtonUp(uint32 flags, int, int) {
  if (!Dragging() || !view) return;
  // Copied by value, because the list may grow below and move its elements.
  SPOINT d = links[currentLink].to;
  view->ReleaseCapture();
  const auto& askDestination = Hooks().glyph.linkDestination;
  if ((flags & MK_CONTROL) && askDestination) {
    SPOINT entered = d;
    // The typed point counts only if the hook returns true; otherwise the dragged destination
    // stands.
    if (askDestination(dragOrigin, &entered)) d = entered;
    view->setFocus();
  }
  ownsRightButton = 0;
  DrawHoverMarker(nullptr);
  links[currentLink].to = d;
  // Dragging a selected node sends the whole selection to the same point, not by the same
  // distance. With nodes 3, 7 and 9 selected and 7 dropped at (200, 500), all three links end at
  // (200, 500).
  if (draggedSelected && view->HasGlyph()) {
    const GLYPH* g = view->glyph;
    for (int i = 0; i < g->count; ++i) {
      if (i == links[currentLink].node || !g->GetNode(i)->IsSelected()) continue;
      const int k = FindLink(i);
      if (k >= 0)
        links[k].to = d;
      else
        links.push_back(NODEMOVE{i, d});
    }
  }
  hoverNode = -1;
  draggedSelected = 0;
  UpdatePreview();
}

// A right click on a linked node removes its link; elsewhere it opens the menu. It is ignored
// during a drag, where erasing an entry would shift the index in currentLink.
void MORPHTOOL::RButtonDown(uint32, int x, int y) {
  if (!view || Dragging()) return;
  const int n = HitNode(x, y);
  const int k = n >= 0 ? FindLink(n) : -1;
  if (k >= 0) {
    links.erase(links.begin() + k);
    UpdatePreview();
    return;
  }
  ShowContextMenu(x, y);
}

void MORPHTOOL::ShowContextMenu(int x, int y) {
  if (!view) return;
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = IDR_INTERPOLATE_TOOL_MENU;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void MORPHTOOL::OnCommand(int id, int arg) {
  if (id == ID_MORPH_REMOVE_LINKS) {
    links.clear();
    // With the list empty this restores the preview to the plain glyph and repaints, which removes
    // the arrows.
    UpdatePreview();
    return;
  }
  TOOL::OnCommand(id, arg);
}

void MORPHTOOL::OnMasterChanged() {
  if (!view) return;
  master = view->view.master;
  view->Invalidate();
}

// The flag makes a second call harmless. The links are written before Finish, so the destructor
// finds the work done.
void MORPHTOOL::Apply() {
  if (applied()) return;
  applied() = 1;
  ApplyLinks();
  Finish();
}

void MORPHTOOL::Cancel() {
  // Clearing the links and setting done together keep the destructor from writing anything.
  links.clear();
  done = 1;
  if (view) view->Invalidate();
  Finish();
}

void MORPHTOOL::UpdateToolCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

void MORPHTOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

// Links and the hover marker invert what lies under them: drawn twice they
// are gone. Without a canvas they are drawn on the view at once.
void MORPHTOOL::DrawLink(CANVAS* canvas, const NODEMOVE& link) {
  // The index test covers links whose node number lies past the end of the present glyph.
  if (!view || !g_paintResources || !view->HasGlyph() || link.node >= view->glyph->count) return;
  const SPOINT s = view->view.MapPoint(NodePoint(link.node));
  const SPOINT d = view->view.MapPoint(link.to);
  HBITMAP strip = g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenRed));
    // The cells are 11 pixels wide, so an offset of 5 centres them: a point at x = 100 covers 95
    // to 105.
    cv->BlitCell(strip, s.x - 5, s.y - 5, 11, 11, 2, SRCXNOR, 0);
    cv->MoveTo(s.x, s.y);
    cv->ArrowTo(d.x, d.y, 8);
    cv->BlitCell(strip, d.x - 5, d.y - 5, 11, 11, 1, SRCXNOR, 0);
  });
}

void MORPHTOOL::DrawHoverMarker(CANVAS* canvas) {
  if (!view || hoverNode < 0 || !g_paintResources || !view->HasGlyph() || hoverNode >= view->glyph->count)
    return;
  const SPOINT s = view->view.MapPoint(NodePoint(hoverNode));
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->BlitCell(g_paintResources->Bitmap(PAINT_RESOURCES::kStripPointMarkers), s.x - 5, s.y - 5, 11, 11, 1,
                 SRCXNOR, 0);
  });
}

void MORPHTOOL::Paint(CANVAS* canvas) {
  if (!view || !canvas) return;
  if (!links.empty() && preview && preview->count > 0 && g_paintResources) {
    // Works on a copy, so that clearing the layer flags for the preview does not alter the view's
    // own.
    VIEWXFORM context = view->view;
    context.flags = 0;
    GLYPH_PAINTER painter;
    painter.SetGlyph(preview.get());
    painter.OutlineGlyph(&context, canvas, g_paintResources->Pen(PAINT_RESOURCES::kPenGrey), nullptr, -1, 0.0);
  }
  // Each link is drawn exactly once per paint. MouseMove relies on that when it erases by drawing
  // again.
  for (const NODEMOVE& link : links) DrawLink(canvas, link);
  DrawHoverMarker(canvas);
}

int MORPHTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  const int r = TOOL::GetCoordinates(x, y, xText, yText);
  if (!view || !view->HasGlyph()) return r;
  CURSORPOS pos(view->glyph);
  // During a drag the status shows the way from the node to the link's destination, otherwise just
  // the pointer position.
  if (Dragging() && currentLink >= 0 && currentLink < int(links.size())) {
    pos.SetPoints(view->glyph, dragOrigin, links[currentLink].to);
    pos.flags = CURSORPOS::kAll;
  } else {
    pos.x = *x;
    pos.y = *y;
    pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  }
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return r;
}
