/*
 * Lets a plug-in shape be placed and adjusted over the glyph, then copied into it. Construction
 * hands the shape the view's map and its centre; a drag snaps the pointer in glyph units, moves
 * one control point and repaints the old and new boxes together. Apply adds the shape's nodes
 * between the glyph-changing and glyph-changed messages, while Cancel ends the tool without
 * touching the glyph. The right-button flag doubles as the drag state, so it must be cleared when
 * a drag ends.
 */
#include "glyphwindow/tools/primitivetool.h"

#include <QPushButton>
#include <algorithm>
#include <climits>
#include <iterator>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/paint.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "plugins/primitives/primbase.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/primdc.h"
#include "ui/stringids.h"
#include "ui/strings.h"

namespace {

constexpr int kSnapTolerance = 3;

IRECT Grown(IRECT b, int d) {
  // An inverted box has to be caught before it grows: xmin 3 and xmax 0 grown by 5 would become -2
  // to 5 and pass for a real area.
  if (b.xmax < b.xmin || b.ymax < b.ymin) return IRECT();
  b.xmin -= d;
  b.ymin -= d;
  b.xmax += d;
  b.ymax += d;
  if (b.xmax < b.xmin || b.ymax < b.ymin) b.SetEmpty();
  return b;
}

}  // namespace

void RegisterPrimitiveTool() {
  RegisterGlyphTool(GlyphTool::Primitive, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    // The cast has no run-time check, so data must really point to a PRIM_BASE. Null starts no
    // tool.
    auto* primitive = static_cast<PRIM_BASE*>(a.data);
    if (!primitive) return nullptr;
    auto* tool = v->PushTool(std::make_unique<PRIMITIVETOOL>(v, p, primitive, IPOINT(a.a, a.b)));
    return tool;
  });
}

PRIMITIVETOOL::PRIMITIVETOOL(CEditWnd* v, TOOL* p, PRIM_BASE* prim, IPOINT centre)
    : TOOL(v, p), primitive(prim) {
  kind = kToolPrimitive;
  if (!view) return;
  static const std::string caption = LoadResString(IDS_PRIMITIVE_BAR);
  view->SendToFrame(UM_TOOLBARSHOW, IDD_TOOL_PRIMITIVE, PtrParam(caption.c_str()));
  EnableProperties();
  UseCursor(0);
  RefreshCursor();
  if (!primitive) return;
  primitive->SetViewTransform(view->map.get());
  primitive->Place(&centre);
  primitive->CreateGdiObjects();
  // Comes last because the box is known once the shape has been placed.
  InvalidateBox(Bounds());
}

PRIMITIVETOOL::~PRIMITIVETOOL() {
  if (!view) return;
  view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  view->PostToMain(UM_TOOLDONE, 0, 0);
  if (primitive) primitive->DeleteGdiObjects();
  view->Invalidate();
}

void PRIMITIVETOOL::EnableProperties() {
  // The bar's button follows the primitive: one without a dialog has it
  // off.
  QWidget* frame = view ? view->Frame() : nullptr;
  if (!frame) return;
  if (QWidget* b = FindControl(frame, ID_TOOL_PRIMITIVE_PROPERTIES))
    b->setEnabled(primitive && primitive->HasProperties());
}

IRECT PRIMITIVETOOL::Bounds() const {
  IRECT box;
  if (primitive) primitive->GetBounds(&box);
  return box;
}

void PRIMITIVETOOL::InvalidateBox(IRECT box) {
  box = Grown(box, 5);
  if (!view || box.xmax < box.xmin || box.ymax < box.ymin) return;
  // The box's maximum is its last pixel, while the rectangle's edge lies one past it: 10 to 20
  // grows to 5 to 25 and is passed as 5 to 26.
  const GRECT r{box.xmin, box.ymin, box.xmax + 1, box.ymax + 1};
  view->InvalidateRect(&r);
}

void PRIMITIVETOOL::LButtonDown(uint32, int x, int y) {
  if (Dragging() || !primitive || !view) return;
  const IPOINT at(x, y);
  // A negative result is a miss and starts no drag; setting the flag below is what makes
  // Dragging() true.
  draggedPoint = primitive->HitTest(&at);
  if (draggedPoint < 0) return;
  ownsRightButton = 1;
  view->Capture();
  StartAutoScroll();
}

void PRIMITIVETOOL::MouseMove(uint32 flags, int x, int y) {
  if (!Dragging() || !primitive || !view) return;
  int cx = x, cy = y;
  ClampPoint(&cx, &cy);
  SPOINT p(objtool::Clamp16(view->map->ToGlyphX(cx)), objtool::Clamp16(view->map->ToGlyphY(cy)));
  if (view->HasGlyph())
    view->glyph->Snap(&view->view, kSnapTolerance, view->snapFlags, &p, view->font->guides.get(),
                      view->font->templateOutline.get(), nullptr);
  const IRECT before = Bounds();
  const IPOINT to(p.x, p.y);
  primitive->MovePoint(draggedPoint, &to, int(flags));
  const IRECT after = Bounds();
  IRECT both = before;
  // If one box is empty the union is simply the other, because the empty box's limits are INT_MAX
  // and -INT_MAX.
  both.xmin = std::min(before.xmin, after.xmin);
  both.ymin = std::min(before.ymin, after.ymin);
  both.xmax = std::max(before.xmax, after.xmax);
  both.ymax = std::max(before.ymax, after.ymax);
  InvalidateBox(both);
  // Auto-scroll gets the raw pointer position, while the control point follows the clamped one.
  AutoScroll(x, y, 0, 1);
}

void PRIMITIVETOOL::LButtonUp(uint32, int, int) {
  if (view) view->ReleaseCapture();
  StopAutoScroll();
  ownsRightButton = 0;
}

void PRIMITIVETOOL::Paint(CANVAS* canvas) {
  if (!primitive || !view || !canvas) return;
  PRIM_CANVAS_DC dc(canvas);
  // Handed over again at each paint, so the shape is drawn with the view's current map.
  primitive->SetViewTransform(view->map.get());
  primitive->Draw(&dc);
  primitive->DrawHandles(&dc);
  dc.Detach();
}

void PRIMITIVETOOL::Finish() {
  if (view) {
    view->PostToMain(UM_TOOLDONE, 0, 0);
    view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  }
  TOOL::Finish();
}

void PRIMITIVETOOL::OnCommand(int id, int) {
  if (id != ID_TOOL_PRIMITIVE_PROPERTIES || !primitive || !view) return;
  const IRECT before = Bounds();
  if (!primitive->EditProperties(view)) return;
  const IRECT after = Bounds();
  IRECT both;
  both.xmin = std::min(before.xmin, after.xmin);
  both.ymin = std::min(before.ymin, after.ymin);
  both.xmax = std::max(before.xmax, after.xmax);
  both.ymax = std::max(before.ymax, after.ymax);
  InvalidateBox(both);
  view->setFocus(Qt::OtherFocusReason);
}

void PRIMITIVETOOL::Apply() {
  if (applied) return;
  applied = 1;
  if (!view || !primitive || !view->HasGlyph()) {
    Finish();
    return;
  }
  GLYPH* g = view->glyph;
  CONTOUR one(1);
  primitive->GetContour(&one);
  // Placed as areas of the glyph's own direction: overlaps add ink.
  OrientAreas(&one, AreasClockwise(g, view->view.master, view->font) != 0);
  // A shape without nodes adds nothing, so no undo step is taken for it.
  if (one.count > 0) {
    // Must precede the first change to the glyph, so that the undo step holds it as it was.
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(kUndoKind));
    const int M = g->masters;
    CONTOUR all(M);
    alignas(4) uint8 buffer[kMaxNodeBytes] = {};
    NODE* record = reinterpret_cast<NODE*>(buffer);
    for (int i = 0; i < one.count; ++i) {
      const NODE* n = one.GetNode(i);
      // Cleared for each node: nodes differ in point count, and a short one would otherwise carry
      // points of a longer one before it.
      std::fill(std::begin(buffer), std::end(buffer), uint8(0));
      record->header = n->header;
      // The same point in every master.
      for (int j = 0; j < n->PointCount(); ++j) record->SetPointAllMasters(M, n->Point(j, 0, 1), j);
      all.AppendNodeRecord(record);
    }
    all.SelectAll();
    // The old selection is dropped first, so that just the appended nodes are selected afterwards.
    g->UnselectAll();
    g->AppendNodeRecords(&all, 0, all.count);
    g->Changed();
    UpdateNodeFlags(g, nullptr);
    view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  }
  view->Invalidate();
  Finish();
}

void PRIMITIVETOOL::UpdateStackCommand(int id, int* enable, int* check) {
  *enable = id == ID_TOOL_PRIMITIVE_PROPERTIES ? (primitive && primitive->HasProperties()) : 1;
  *check = 0;
}

void PRIMITIVETOOL::UpdateToolCommand(int id, int* enable, int* check) { UpdateStackCommand(id, enable, check); }
