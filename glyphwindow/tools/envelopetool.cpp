/*
 * Bends a glyph through a ring of control points laid around its bounds. ResetEnvelope stores an
 * untouched copy of the outline and the rectangles of its masters; a drag or a predefined shape
 * then moves `points`, and ApplyWarp rebuilds the glyph from the copy, so repeated steps do not
 * add up rounding. The first warp announces the change and notes the undo position, which Cancel
 * needs to go back. Invalid boxes gather in the invalid fields between ExtendBy calls and are
 * flushed by ApplyWarp.
 */
#include "glyphwindow/tools/envelopetool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QMenu>

#include "actions/actions.h"
#include "dialogs/transform/actionpages.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/iterator.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "outline/curveconv.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

constexpr int kEnd = -1;
const MenuItem kWarpMenuItems[] = {
    {0, "WARPMENU"}, {ID_TOOL_CANCEL_MENU, "Cancel"},
    {0, nullptr},    {ID_ENVELOPE_PREDEFINED, "Select &predefined"},
    {kEnd, nullptr},
};
constexpr int kMargin = 20;

// Rounds to the nearest integer with halves going down: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }
// Saturates where a plain cast would wrap: 32760 + 20 becomes 32767, not -32756.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }

// Inverted limits mean empty. A rectangle with xmin == xmax still counts as filled.
bool EmptyRect(const SRECT& r) { return r.xmin > r.xmax || r.ymin > r.ymax; }

// The single-master outlines of every master as one outline, or false when
// their nodes differ in number or kind.
bool MergeMasters(const std::vector<std::unique_ptr<CONTOUR>>& parts, CONTOUR* out) {
  // Needs at least one part, because parts[0] sets the node count and headers the others are
  // compared with.
  const int M = int(parts.size());
  for (int m = 1; m < M; ++m) {
    // The counts must match before the loop below may use one index for both outlines.
    if (parts[m]->count != parts[0]->count) return false;
    for (int i = 0; i < parts[0]->count; ++i)
      if (parts[m]->GetNode(i)->header != parts[0]->GetNode(i)->header) return false;
  }
  uint8 buf[kMaxNodeBytes];
  for (int i = 0; i < parts[0]->count; ++i) {
    NODE* n = reinterpret_cast<NODE*>(buf);
    // The header goes in first: PointCount() has nothing else in the buffer to work from.
    n->header = parts[0]->GetNode(i)->header;
    for (int j = 0; j < n->PointCount(); ++j)
      for (int m = 0; m < M; ++m) n->Point(j, m, M) = parts[m]->GetNode(i)->Point(j, 0, 1);
    out->AppendNodeRecord(n);
  }
  return true;
}

}  // namespace

ENVELOPETOOL::ENVELOPETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  kind = kToolEnvelope;
  ownsRightButton = 1;
  // Inverted limits keep the rectangle empty until ResetEnvelope measures the glyph, and for good
  // when there is no view.
  rect.xmin = rect.ymin = 32767;
  rect.xmax = rect.ymax = -32767;
  if (!view) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  LoadCursor();
  RefreshCursor();
  ResetEnvelope();
}

ENVELOPETOOL::~ENVELOPETOOL() {
  if (!view) return;
  view->PostToMain(UM_TOOLDONE, 0, 0);
  view->Invalidate();
}

void ENVELOPETOOL::LoadCursor() { UseCursor(kCursorOrigin); }

SRECT ENVELOPETOOL::MasterRect(int m) const {
  SRECT r;
  if (!glyph) {
    r.xmin = r.ymin = 32767;
    r.xmax = r.ymax = -32767;
    return r;
  }
  glyph->GetBounds(m, &r, nullptr, 0.0);
  // An empty rectangle is returned ungrown. Adding the margin to limits such as 10..5 would give
  // -10..25, which no longer reads as empty.
  if (EmptyRect(r)) return r;
  r.xmin = Clamp16(r.xmin - kMargin);
  r.ymin = Clamp16(r.ymin - kMargin);
  r.xmax = Clamp16(r.xmax + kMargin);
  r.ymax = Clamp16(r.ymax + kMargin);
  return r;
}

// Adds all control points, in view pixels, to the pending box. A cubic stays within the hull of
// its control points, so the curves and handle lines are covered too.
void ENVELOPETOOL::ExtendByEnvelope() {
  for (const IPOINT& p : points) {
    const IPOINT v = view->map->ToScreen(p.x, p.y);
    invalidL_ = std::min(invalidL_, v.x), invalidR_ = std::max(invalidR_, v.x);
    invalidT_ = std::min(invalidT_, v.y), invalidB_ = std::max(invalidB_, v.y);
  }
}

// Adds the glyph's present view box to the pending one. ApplyWarp calls it on both sides of the
// outline change, so the old and the new shape are repainted.
void ENVELOPETOOL::ExtendByGlyph() {
  SRECT b;
  // The bounds call gets a copy, so it cannot alter the view's own transform.
  VIEWXFORM shown = view->view;
  glyph->GetFullViewBounds(&shown, &b, view->Glyphs(), 0, 0);
  if (b.xmin > b.xmax || b.ymin > b.ymax) return;
  invalidL_ = std::min<int>(invalidL_, b.xmin), invalidR_ = std::max<int>(invalidR_, b.xmax);
  invalidT_ = std::min<int>(invalidT_, b.ymin), invalidB_ = std::max<int>(invalidB_, b.ymax);
}

// The copy and the rectangles must be taken before the first warp, since they describe the glyph
// that later warps start from.
void ENVELOPETOOL::ResetEnvelope() {
  master = std::max(0, view->view.master);
  glyph = view->glyph;
  if (glyph != previousGlyph) changed = 0;
  previousGlyph = glyph;
  source.reset();
  if (glyph) {
    source = std::make_unique<CONTOUR>(glyph->masters);
    source->Assign(*glyph);
  }
  masterRects.clear();
  for (int m = 0; glyph && m < glyph->masters; ++m) masterRects.push_back(MasterRect(m));
  rect = MasterRect(master);
  DefaultEnvelope();
}

// With an empty rectangle the points are only set to a known value; painting, dragging and warping
// all test the rectangle first.
void ENVELOPETOOL::DefaultEnvelope() {
  if (EmptyRect(rect)) {
    std::fill(points, points + kEnvelopePoints, IPOINT(0, 0));
  } else {
    InitEnvelope(rect.xmin, rect.ymin, rect.xmax, rect.ymax, points);
  }
  view->Invalidate();
}

bool ENVELOPETOOL::ApplyWarp() {
  if (!glyph || !source || EmptyRect(rect)) return false;
  const int M = glyph->masters;
  // The bend of the envelope, relative to the undistorted one of the tool's
  // master, is given to every master's own rectangle.
  IPOINT base[kEnvelopePoints];
  InitEnvelope(rect.xmin, rect.ymin, rect.xmax, rect.ymax, base);
  std::vector<std::unique_ptr<CONTOUR>> parts;
  for (int m = 0; m < M; ++m) {
    SRECT r = m == master || m >= int(masterRects.size()) ? rect : masterRects[size_t(m)];
    // A master without bounds of its own borrows the tool's rectangle, so its envelope is still
    // well formed.
    if (EmptyRect(r)) r = rect;
    IPOINT own[kEnvelopePoints];
    InitEnvelope(r.xmin, r.ymin, r.xmax, r.ymax, own);
    // Only the offset from the plain envelope is carried over: a point moved from x 100 to 130
    // moves this master's matching point from 80 to 110.
    for (int i = 0; i < kEnvelopePoints; ++i)
      own[i] = IPOINT(own[i].x + points[i].x - base[i].x, own[i].y + points[i].y - base[i].y);
    CURVE curves[kEnvelopeCurves];
    EnvelopeToCurves(curves, own);
    // The chain is built from its end: the source feeds toCurves, which feeds warp, which feeds
    // sink, which fills this one-master outline.
    auto part = std::make_unique<CONTOUR>(1);
    SIMPLE_ITERATOR sink(part.get());
    WARP_ENVELOPE warp(&sink, VECTOR(r.xmin, r.ymin, r.xmax, r.ymax), curves);
    TO_CURVES_ITERATOR toCurves(&warp);
    source->Iterate(&toCurves, m, 0, 0);
    parts.push_back(std::move(part));
  }
  CONTOUR result(M);
  const bool compatible = MergeMasters(parts, &result);
  // This must run before the glyph takes its new data, or the old shape would stay on screen.
  ExtendByGlyph();
  // The announcement goes out once, while the glyph is still unwarped. Further steps share that
  // snapshot, and Cancel relies on both `changed` and the step count stored here.
  if (!changed) {
    view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(UNDOKIND_ENVELOPE));
    stepsAtSnapshot_ = toolundo::OpenSteps(view);
    changed = 1;
  }
  if (compatible) {
    glyph->TakeData(&result);
    refused = 0;
  } else {
    // Masters that would no longer match: the glyph stays as it was.
    glyph->CONTOUR::Assign(*source);
    // Stays set until a later warp succeeds; LButtonUp reads it to report the refusal once instead
    // of at every mouse step.
    refused = 1;
  }
  toolundo::ClearFindings(glyph);
  ExtendByGlyph();
  ExtendByEnvelope();
  if (invalidL_ <= invalidR_ && invalidT_ <= invalidB_) {
    const GRECT c = view->ClientRect();
    // The right and bottom edges are exclusive, hence the extra pixel: a box of 100..200 becomes
    // 80..221 before clipping to the client area.
    const GRECT r{std::max(c.left, invalidL_ - 20), std::max(c.top, invalidT_ - 20),
                  std::min(c.right, invalidR_ + 21), std::min(c.bottom, invalidB_ + 21)};
    if (!r.IsEmpty()) view->InvalidateRect(&r);
  }
  // Inverted again, so the next step starts from an empty box.
  invalidL_ = invalidT_ = 32767;
  invalidR_ = invalidB_ = -32767;
  return compatible;
}

// The first point by index within 3 pixels in both axes is taken. If none is hit, the mouse is not
// captured and no edit begins.
void ENVELOPETOOL::LButtonDown(uint32, int x, int y) {
  if (dragged >= 0 || !view->HasGlyph() || EmptyRect(rect)) return;
  for (int i = 0; i < kEnvelopePoints; ++i) {
    const IPOINT s = view->map->ToScreen(points[i].x, points[i].y);
    if (std::abs(s.x - x) <= 3 && std::abs(s.y - y) <= 3) {
      dragged = i;
      break;
    }
  }
  if (dragged < 0) return;
  view->Capture();
  // Links become plain hints while the outline under them is rebuilt.
  if (glyph->hints) glyph->hints->BeginEdit(glyph);
  toolundo::ClearFindings(glyph);
}

void ENVELOPETOOL::MouseMove(uint32, int x, int y) {
  if (dragged < 0 || !view->HasGlyph()) return;
  ClampPoint(&x, &y);
  const IPOINT gp = view->map->ToGlyph(x, y);
  // Clamped because SPOINT holds 16-bit coordinates; Snap may then move the point.
  SPOINT P(Clamp16(gp.x), Clamp16(gp.y));
  glyph->Snap(&view->view, g_options ? g_options->EditHitDistance : 3, view->snapFlags, &P, view->font->guides.get(),
              view->font->templateOutline.get(), nullptr);
  IPOINT& d = points[dragged];
  // Records the envelope before the points move; ApplyWarp adds its new place.
  ExtendByEnvelope();
  if (P.x != d.x || P.y != d.y) {
    // The offsets are taken before `d` is overwritten, as it refers to the stored point itself.
    const int dx = P.x - d.x, dy = P.y - d.y;
    // A segment end takes its two control points along, unless Alt is held.
    if (dragged % 3 == 0 && !viewinput::KeyDown(VK_MENU)) {
      // With 24 points, end 0 carries points 23 and 1, and end 21 carries 20 and 22. The last end
      // is 21, so only the lower neighbour needs the wrap.
      for (int n : {(dragged + kEnvelopePoints - 1) % kEnvelopePoints, dragged + 1}) {
        points[n].x += dx;
        points[n].y += dy;
      }
    }
    d = IPOINT(P.x, P.y);
  }
  ApplyWarp();
}

void ENVELOPETOOL::LButtonUp(uint32, int, int) {
  view->ReleaseCapture();
  if (dragged < 0) return;
  // Cleared before the messages and the modal dialog, so code they run sees no drag in progress.
  // EndEdit below pairs with BeginEdit in LButtonDown.
  dragged = -1;
  if (glyph && glyph->hints) glyph->hints->EndEdit(glyph);
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  if (refused) {
    CMsgDlg dlg(view);
    dlg.m_strMessage = QStringLiteral("The envelope would make the masters of this glyph incompatible.");
    dlg.m_strQuestion = QStringLiteral("The glyph was left unchanged.");
    dlg.m_bShowCancel = 0;
    dlg.DoModal();
  }
}

// Once the glyph has changed elsewhere the stored copy is out of date, so the tool ends.
void ENVELOPETOOL::OnGlyphChanged() { Apply(); }

// The untouched outline goes back first, because MasterRect measures the glyph and would otherwise
// measure the warped shape. The bend made so far is dropped.
void ENVELOPETOOL::OnMasterChanged() {
  if (!glyph || !source) return;
  master = std::max(0, view->view.master);
  glyph->CONTOUR::Assign(*source);
  rect = MasterRect(master);
  DefaultEnvelope();
  ApplyWarp();
  view->Invalidate();
}

void ENVELOPETOOL::Paint(CANVAS* canvas) {
  if (!ownsRightButton || !g_paintResources || EmptyRect(rect)) return;
  IPOINT s[kEnvelopePoints];
  for (int i = 0; i < kEnvelopePoints; ++i) s[i] = view->map->ToScreen(points[i].x, points[i].y);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightGrey));
    for (int k = 0; k < kEnvelopeCurves; ++k) {
      // Segment k runs from point 3k to 3k + 3. For the last one, k = 7, the end wraps from 24 to
      // point 0 and closes the ring.
      const IPOINT& a = s[3 * k];
      const IPOINT& b = s[(3 * k + 3) % kEnvelopePoints];
      // Handle lines start a third of the way from their end point.
      for (const auto& [end, control] : {std::make_pair(a, s[3 * k + 1]), std::make_pair(b, s[3 * k + 2])}) {
        cv->MoveTo(end.x + Round((control.x - end.x) * 0.3333), end.y + Round((control.y - end.y) * 0.3333));
        cv->LineTo(control.x, control.y);
        cv->NodeMarker(control.x, control.y, 4);
      }
    }
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightBlue));
    cv->MoveTo(s[0].x, s[0].y);
    for (int k = 0; k < kEnvelopeCurves; ++k) {
      const IPOINT& e = s[(3 * k + 3) % kEnvelopePoints];
      cv->CurveTo(s[3 * k + 1].x, s[3 * k + 1].y, s[3 * k + 2].x, s[3 * k + 2].y, e.x, e.y);
    }
    for (int k = 0; k < kEnvelopeCurves; ++k) cv->NodeMarker(s[3 * k].x, s[3 * k].y, 2);
  });
}

void ENVELOPETOOL::Apply() {
  if (applied) return;
  // Both flags are set before Finish, so a nested call returns at once and Paint stops drawing the
  // envelope.
  ownsRightButton = 0;
  applied = 1;
  Finish();
}

void ENVELOPETOOL::Cancel() {
  if (!changed) {
    Apply();
    return;
  }
  // The undo ends the tool through OnGlyphChanged.
  changed = 0;
  // The undo may end this tool, so what is needed afterwards is kept in locals and `this` is only
  // compared until the view confirms it is still current.
  CEditWnd* v = view;
  const int steps = stepsAtSnapshot_;
  toolundo::BackToSnapshot(v, steps);
  if (v->currentTool == this) Apply();
}

void ENVELOPETOOL::RButtonDown(uint32, int x, int y) { ShowContextMenu(x, y); }

void ENVELOPETOOL::ShowContextMenu(int x, int y) {
  // No menu opens during a drag, so a command cannot replace the points while one is held.
  if (dragged >= 0 || !view) return;
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = 0;
  request.menuId = IDR_ENVELOPE_TOOL_MENU;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void ENVELOPETOOL::UpdateToolCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

void ENVELOPETOOL::OnCommand(int id, int arg) {
  if (id != ID_ENVELOPE_PREDEFINED) {
    TOOL::OnCommand(id, arg);
    return;
  }
  int shape = -1, force = 100, randomize = 0;
  const bool ok = RunEnvelopeChoice(MainWindow(), &shape, &force, &randomize);
  view->setFocus();
  // Without a chosen shape (or an envelope to bend) there is nothing to do.
  if (!ok || shape < 0 || shape >= 8 || !glyph || EmptyRect(rect)) return;
  const double k = force * 0.01;
  // Shape factors scale half the rectangle: with a width of 400, a factor of 0.5 and a force of
  // 50, a point moves 200 * 0.5 * 0.5 = 50 units.
  const int hx = Round((rect.xmax - rect.xmin) * 0.5), hy = Round((rect.ymax - rect.ymin) * 0.5);
  IPOINT d[kEnvelopePoints];
  InitEnvelope(rect.xmin, rect.ymin, rect.xmax, rect.ymax, d);
  const double* factors = ACTION_ENVELOPE::kShapes[shape];
  for (int i = 0; i < kEnvelopePoints; ++i) {
    // With randomize each point draws its own strength, shared by its x and y, so its direction is
    // kept apart from rounding.
    const double f = randomize ? Random15() * k / 32767 : k;
    // Starts from the plain envelope, so an earlier bend is replaced and not added to. The table
    // holds the x factors first, then the y factors.
    points[i] = IPOINT(d[i].x + Round(hx * factors[i] * f), d[i].y + Round(hy * factors[kEnvelopePoints + i] * f));
  }
  ApplyWarp();
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void ENVELOPETOOL::UpdateStackCommand(int, int* enable, int* check) {
  *enable = 1;
  *check = 0;
}

void RegisterEnvelopeTool() {
  RegisterMenuResource(IDR_ENVELOPE_TOOL_MENU, [](QMenu* m) { BuildMenu(m, kWarpMenuItems, std::size(kWarpMenuItems)); });
  RegisterGlyphTool(GlyphTool::Envelope, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<ENVELOPETOOL>(v, p));
  });
}
