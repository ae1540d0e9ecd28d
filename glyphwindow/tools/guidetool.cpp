/*
 * Drags hints and guidelines over the glyph view, singly or as a crossing pair. HGUIDETOOL runs
 * the gesture and leaves storing, drawing, deleting and committing to virtual hooks; the two
 * templates fill these with functions shared by both directions, 1 being horizontal and 2
 * vertical. Feedback is drawn in inverting modes, so a line must be drawn again with unchanged
 * values before it moves or is deleted. ownsRightButton marks a live drag, and the ways out of a
 * drag clear it and finish through EndTool.
 */
#include "glyphwindow/tools/guidetool.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/guides.h"
#include "model/options.h"
#include "outline/nodeedit.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

using objtool::Clamp16;
using objtool::OnViewCanvas;

namespace {

// A slope is the rise per 10000 units along the guide, so 10000 gives 45 degrees and 1000 about
// 5.7.
double AngleOf(int slope) { return std::atan2(double(slope), 10000.0) * 57.29577951308232; }

// The value at t of the straight line through (s, a) and (q, b).
int LineAt(int s, int a, int q, int b, int t) {
  // Also extends beyond both points: through (0, 100) and (1000, 300) the value at 500 is 200 and
  // at 10000 it is 2100. Points with equal s would divide by zero, so they give a.
  if (a == b || s == q) return a;
  const double v = ((double(t) - q) * a - (double(t) - s) * b) / (double(s) - q);
  return int(std::ceil(v - 0.5));
}

int TrackingTolerance(const CEditWnd* view) {
  const int distance = g_options ? g_options->TrackingDistance : 0;
  // The option counts thousandths of the em: 5 at 2048 units per em gives 10 units, the fraction
  // being dropped. Without options the tolerance is 0.
  return view->UnitsPerEm() * distance / 1000;
}

}  // namespace

// ---------------------------------------------------------------------------
// HGUIDETOOL

HGUIDETOOL::HGUIDETOOL(CEditWnd* v, TOOL* p, int i) : TOOL(v, p) {
  if (view) view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  kind = p ? p->kind : 0;
  // The tool starts in mid-drag: it counts as dragging, and the view is captured, before any mouse
  // message reaches it.
  ownsRightButton = 1;
  index = i;
  master = ViewMaster();
  StartAutoScroll();
  if (view) view->Capture();
}

int HGUIDETOOL::ViewMaster() const {
  if (!view || !view->glyph) return 0;
  // Keeps the index within the glyph's masters: with two of them, -1 becomes 0 and 5 becomes 1.
  return std::clamp(view->view.master, 0, std::max(0, view->glyph->masters - 1));
}

void HGUIDETOOL::LoadCursor() { UseCursor(kCursorHorizontal); }

// A horizontal line moves along y and a vertical one along x. restrictSnap is turned on by
// GuideStore while a guide has a slope.
int HGUIDETOOL::SnapPosition(int coord, const SPOINT* viewPoint) {
  return direction == 1 ? SnapY(coord, restrictSnap ? 10 : 0, viewPoint)
                        : SnapX(coord, restrictSnap ? 10 : 0, viewPoint);
}

void HGUIDETOOL::MouseMove(uint32, int x, int y) {
  if (!Dragging()) return;
  // Only the horizontal template keeps the point inside the view first.
  if (direction == 1) ClampPoint(&x, &y);
  const SPOINT at(Clamp16(x), Clamp16(y));
  const int v = SnapPosition(direction == 1 ? view->map->ToGlyphY(y) : view->map->ToGlyphX(x), &at);
  // The order matters: the old line is inverted away, the new value stored, and the line drawn
  // again. For hints and guides the drawing reads the stored object and not `current`, so
  // StoreObject must run between the two draws.
  if (v != Coord()) {
    DrawFeedback(nullptr);
    Coord() = Clamp16(v);
    StoreObject();
    DrawFeedback(nullptr);
  }
  if (autoScrollAllowed && AutoScroll(x, y, 0, 1)) view->UpdateWindow();
}

// The callers make this their last step, because Finish ends the tool.
void HGUIDETOOL::EndTool() {
  StopAutoScroll();
  if (view) view->ReleaseCapture();
  Finish();
}

void HGUIDETOOL::Changed() {
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void HGUIDETOOL::LButtonUp(uint32, int, int) {
  if (!Dragging()) return;
  bool outside = false;
  if (g_options && g_options->AutoRemoveHints) {
    const GRECT c = view->ClientRect();
    if (direction == 1) {
      // The test uses the line's own position, not the pointer's, which may differ after snapping
      // or when a guide is grabbed off its origin. The far edge is exclusive: in a view 500 pixels
      // high, 499 is inside and 500 outside.
      const int sy = view->view.MapY(current.y);
      outside = sy < c.top || sy >= c.bottom;
    } else {
      const int sx = view->view.MapX(current.x);
      outside = sx < c.left || sx >= c.right;
    }
  }
  if (outside) {
    ownsRightButton = 0;
    // Must come before DeleteObject, as the drawing looks the object up by its index.
    DrawFeedback(nullptr);
    DeleteObject();
  } else {
    // The line is not inverted away here; the commit functions invalidate its area, and the
    // repaint replaces the feedback.
    CommitDrag();
    ownsRightButton = 0;
  }
  EndTool();
}

// A right click removes the dragged object, even one that existed before the drag; it is not put
// back in its old place.
void HGUIDETOOL::RButtonDown(uint32, int, int) {
  if (!Dragging()) return;
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  DeleteObject();
  EndTool();
}

// Another change to the glyph is about to happen, so the drag ends without a commit or a change
// message. The object stays where the last move stored it.
void HGUIDETOOL::OnGlyphChanging(int) {
  if (!Dragging()) return;
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  Unselect();
  view->Invalidate();
  EndTool();
}

void HGUIDETOOL::Paint(CANVAS* canvas) {
  if (Dragging()) DrawFeedback(canvas);
}

int HGUIDETOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Dragging()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = current.x;
  *y = current.y;
  CURSORPOS pos(view->glyph);
  pos.x = current.x;
  pos.y = current.y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordY;
}

// The templates below override these empty hooks. While HGUIDETOOL's own constructor runs, a
// virtual call would still land here, so the templates start the drag from their constructors.
void HGUIDETOOL::DrawFeedback(CANVAS*) {}
void HGUIDETOOL::InvalidateObject() {}
void HGUIDETOOL::StoreObject() {}
void HGUIDETOOL::LoadObject() {}
void HGUIDETOOL::DeleteObject() {}
void HGUIDETOOL::BeginDrag() {}
void HGUIDETOOL::CommitDrag() {}

// ---------------------------------------------------------------------------
// VGUIDETOOL

VGUIDETOOL::VGUIDETOOL(CEditWnd* v, TOOL* p, int i) : HGUIDETOOL(v, p, i) { direction = 2; }

void VGUIDETOOL::LoadCursor() { UseCursor(kCursorVertical); }

int VGUIDETOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  const int r = HGUIDETOOL::GetCoordinates(x, y, xText, yText);
  // The base call has already filled in the values; only the flag telling which axis matters is
  // changed while dragging.
  return Dragging() ? kCoordX : r;
}

// ---------------------------------------------------------------------------
// Hint tools: the same steps for both directions

namespace {

// A hint is stored as one SHINT per master in a row. Null comes back for a missing list, hint or
// master, and callers must test for it.
SHINT* HintValue(GLYPHHINTS* hints, int dir, int index, int master) {
  if (!hints) return nullptr;
  SHINT* values = hints->Hint(dir, index);
  if (!values || master < 0 || master >= hints->masters) return nullptr;
  return values + master;
}

void HintLoad(HGUIDETOOL* t, HINTDRAG& h, int16& coord) {
  const SHINT* v = HintValue(h.hints, t->direction, t->index, t->master);
  if (!v) return;
  // Both edges are kept as lines without width, so HintCommit can move nodes from each old edge to
  // its new place.
  t->saved[0] = SHINT{v->position, 0};
  t->saved[1] = SHINT{Clamp16(v->position + v->width), 0};
  // The dragged coordinate is that of the held edge: position 100 and width 50 give 100 for edge 0
  // and 150 for edge 1.
  coord = Clamp16(v->position + h.edge * v->width);
}

void HintStore(HGUIDETOOL* t, HINTDRAG& h, int c) {
  if (!h.hints) return;
  SHINT* values = h.hints->Hint(t->direction, t->index);
  if (!values) return;
  // A new hint gets the same treatment in every master; an existing one changes only in the master
  // being edited.
  const int first = h.newHint ? 0 : t->master;
  const int last = h.newHint ? h.hints->masters - 1 : t->master;
  for (int m = first; m <= last && m < h.hints->masters; ++m) {
    SHINT& v = values[m];
    if (viewinput::KeyDown(VK_SHIFT)) {
      // With Shift the opposite edge stays put. For a hint at 100 with width 50, moving edge 0 to
      // 120 gives position 120 and width 30, so the far edge remains at 150.
      if (h.edge == 0) {
        // The width is worked out first because it needs the old position.
        v.width = Clamp16(v.width + v.position - c);
        v.position = Clamp16(c);
      } else {
        // The width turns negative when this edge is pulled past the other one.
        v.width = Clamp16(c - v.position);
      }
    } else {
      // Without Shift the whole hint moves: edge 1 at 170 with width 50 puts the position at 120.
      v.position = Clamp16(c - h.edge * v.width);
    }
  }
}

void HintDraw(HGUIDETOOL* t, HINTDRAG& h, CANVAS* canvas) {
  CEditWnd* view = t->view;
  const SHINT* v = HintValue(h.hints, t->direction, t->index, t->master);
  if (!v || !view || !g_paintResources) return;
  int32 e0 = 0, e1 = 0;
  view->view.HintEdges(*v, &e0, &e1, t->direction);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    // Inverting drawing: a second pass with the same hint restores the pixels below, labels
    // included.
    cv->SetROP2(R2_NOTXORPEN);
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenDottedDarkGreen));
    cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(0, 128, 0));
    if (t->direction == 1) {
      cv->MoveTo(c.left, e0);
      cv->LineTo(c.right + 1, e0);
      // A hint whose edges share a pixel row gets one line, since a second inverted pass would
      // wipe out the first.
      if (e1 != e0) {
        cv->MoveTo(c.left, e1);
        cv->LineTo(c.right + 1, e1);
      }
      cv->DrawNumber(c.right - 1, std::min(e0, e1) + 2, v->width, 1, SRCINVERT);
      cv->DrawNumber(c.left + 1, std::max(e0, e1) - 7, v->position, 0, SRCINVERT);
    } else {
      cv->MoveTo(e0, c.top);
      cv->LineTo(e0, c.bottom + 1);
      if (e1 != e0) {
        cv->MoveTo(e1, c.top);
        cv->LineTo(e1, c.bottom + 1);
      }
      cv->DrawNumber(std::min(e0, e1) + 2, c.bottom - 6, v->width, 0, SRCINVERT);
      cv->DrawNumber(std::max(e0, e1) - 2, c.top + 1, v->position, 1, SRCINVERT);
    }
  });
}

// The area has to hold the labels as well as the edges, so it is wider than the hint itself.
void HintInvalidate(HGUIDETOOL* t, HINTDRAG& h) {
  CEditWnd* view = t->view;
  const SHINT* v = HintValue(h.hints, t->direction, t->index, t->master);
  if (!v || !view) return;
  const GRECT c = view->ClientRect();
  if (t->direction == 1) {
    const int y0 = view->view.MapY(v->position), y1 = view->view.MapY(v->position + v->width);
    const int yU = std::min(y0, y1), yL = std::max(y0, y1);
    // Both edges at y 100 give a strip from 93 to 107, tall enough for the numbers; edges at 80
    // and 100 give 79 to 102.
    const int top = std::min(yU - 1, yL - 7);
    const int bottom = std::max(top + 12, yL) + 1;
    const GRECT r{c.left, top, c.right, bottom + 1};
    view->InvalidateRect(&r);
  } else {
    const int xP = view->view.MapX(v->position), xO = view->view.MapX(v->position + v->width);
    const int left = std::min(xP, xO - 32);
    const int right = std::max(left + 24, std::max(xP, xO)) + 1;
    const GRECT r{left - 1, c.top, right + 1, c.bottom};
    view->InvalidateRect(&r);
  }
}

void HintBegin(HGUIDETOOL* t, HINTDRAG& h, int16& coord) {
  if (!h.hints) return;
  h.hints->toolIndex[t->direction - 1] = t->index;
  HintInvalidate(t, h);
  // The pending repaint is carried out now. Done later, it would wipe the inverted line drawn
  // below, and the next draw meant to remove that line would leave one behind.
  t->view->UpdateWindow();
  HintLoad(t, h, coord);
  t->DrawFeedback(nullptr);
}

void HintDelete(HGUIDETOOL* t, HINTDRAG& h) {
  CEditWnd* view = t->view;
  if (h.hints) {
    h.hints->ClearReplacement();
    if (EXARRAY<SHINT>* list = h.hints->Hints(t->direction))
      if (t->index >= 0 && t->index < list->count) list->RemoveAt(t->index, 1, true);
    // The list has just become shorter, so hint data in the glyph is checked again before others
    // are told of the change.
    view->glyph->CheckHintsValid();
    h.hints->toolIndex[t->direction - 1] = -1;
  }
  view->Invalidate();
  if (t->parent)
    t->parent->OnSubToolResult(
        t->direction == 1 ? TOOL::kResultFromHRuler : TOOL::kResultFromVRuler, nullptr);
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void HintCommit(HGUIDETOOL* t, HINTDRAG& h) {
  CEditWnd* view = t->view;
  if (h.hints) h.hints->toolIndex[t->direction - 1] = -1;
  if (t->direction == 1 && t->parent) t->parent->OnSubToolResult(TOOL::kResultFromHRuler, nullptr);
  const SHINT* v = HintValue(h.hints, t->direction, t->index, t->master);
  // Holding Ctrl at the release moves the hint alone and leaves the nodes in place.
  const bool track = g_options && (g_options->TrackingMode & OPTIONS::kTrackHints) &&
                     !viewinput::KeyDown(VK_CONTROL);
  if (v && track) {
    const int tolerance = TrackingTolerance(view);
    const SHINT new0{v->position, 0};
    const SHINT new1{Clamp16(v->position + v->width), 0};
    // A copy of the transform is pointed at the tool's master, so the view's own one stays
    // unchanged.
    VIEWXFORM xf = view->view;
    xf.master = t->master;
    GLYPH* g = view->glyph;
    const int horizontal = t->direction == 1 ? 1 : 0;
    // With a last argument of 0 the call only asks whether nodes would move. The undo step is
    // therefore taken only when needed, and before the calls with 1 move anything. A hint dragged
    // from 100..150 to 120..170 tries 100 to 120 and 150 to 170.
    if (SnapNodesToGuide(g, &xf, &t->saved[0], &new0, horizontal, tolerance, 0) ||
        SnapNodesToGuide(g, &xf, &t->saved[1], &new1, horizontal, tolerance, 0)) {
      view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_TRACKING);
      SnapNodesToGuide(g, &xf, &t->saved[0], &new0, horizontal, tolerance, 1);
      SnapNodesToGuide(g, &xf, &t->saved[1], &new1, horizontal, tolerance, 1);
      view->Invalidate();
    }
  }
  view->glyph->CheckHintsValid();
  if (t->direction == 2 && t->parent) t->parent->OnSubToolResult(TOOL::kResultFromVRuler, nullptr);
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  // Repaints the area of the feedback, which has not been inverted away.
  t->InvalidateObject();
}

int HintStatus(HGUIDETOOL* t, HINTDRAG& h, int* x, int* y, char* xText, char* yText) {
  CEditWnd* view = t->view;
  const SHINT* v = HintValue(h.hints, t->direction, t->index, t->master);
  // A hint that can no longer be found is reported as zeros.
  const SHINT value = v ? *v : SHINT{0, 0};
  *x = t->current.x;
  *y = t->current.y;
  const bool hz = t->direction == 1;
  // A caller that passes a text buffer must give it at least 128 bytes; null skips that text.
  if (xText) std::snprintf(xText, 128, hz ? "Y: %i" : "X: %i", value.position);
  if (yText) std::snprintf(yText, 128, hz ? "H: %i" : "W: %i", value.width);
  CURSORPOS pos(view->glyph);
  pos.value1 = value.width;
  if (hz) {
    pos.y = value.position;
    // The distance since the start of the drag: from 100 to 120 it is 20.
    pos.dy = value.position - t->saved[0].position;
    pos.flags = CURSORPOS::kY | CURSORPOS::kDY | CURSORPOS::kValue1;
  } else {
    pos.x = value.position;
    pos.dx = value.position - t->saved[0].position;
    pos.flags = CURSORPOS::kX | CURSORPOS::kDX | CURSORPOS::kValue1;
  }
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordXText | TOOL::kCoordYText;
}

}  // namespace

// Joins a direction, given by the base class, with the hint functions above. The members below
// only pass on the tool, its drag data and the moving coordinate.
template <class Base>
HINTTOOLOF<Base>::HINTTOOLOF(CEditWnd* v, TOOL* p, int i, GLYPHHINTS* hints, int edge, int newHint)
    : Base(v, p, i) {
  hint.hints = hints;
  // Reduced to 0 or 1 because HintLoad and HintStore multiply the width by it.
  hint.edge = edge ? 1 : 0;
  hint.newHint = newHint;
  this->LoadCursor();
  this->RefreshCursor();
  // Called here and not in the base constructor, where the call would reach the empty hook. The
  // hint fields above must already be set.
  BeginDrag();
}

template <class Base>
void HINTTOOLOF<Base>::DrawFeedback(CANVAS* canvas) { HintDraw(this, hint, canvas); }
template <class Base>
void HINTTOOLOF<Base>::InvalidateObject() { HintInvalidate(this, hint); }
template <class Base>
void HINTTOOLOF<Base>::StoreObject() { HintStore(this, hint, this->Coord()); }
template <class Base>
void HINTTOOLOF<Base>::LoadObject() { HintLoad(this, hint, this->Coord()); }
template <class Base>
void HINTTOOLOF<Base>::DeleteObject() { HintDelete(this, hint); }
template <class Base>
void HINTTOOLOF<Base>::BeginDrag() { HintBegin(this, hint, this->Coord()); }
template <class Base>
void HINTTOOLOF<Base>::CommitDrag() { HintCommit(this, hint); }
template <class Base>
void HINTTOOLOF<Base>::Unselect() {
  // Clears only the mark for the hint in use; the hint itself stays.
  if (hint.hints) hint.hints->toolIndex[this->direction - 1] = -1;
}
template <class Base>
int HINTTOOLOF<Base>::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  // Goes straight to TOOL and past the base class, whose own report covers a plain line only.
  if (!this->Dragging()) return TOOL::GetCoordinates(x, y, xText, yText);
  return HintStatus(this, hint, x, y, xText, yText);
}

// The member bodies are in this file, so a further base class needs its own line here for other
// files to link against it.
template class HINTTOOLOF<HGUIDETOOL>;
template class HINTTOOLOF<VGUIDETOOL>;

// ---------------------------------------------------------------------------
// Guideline tools

namespace {

// Looks up one master's value as HintValue does for hints. In a guide the `width` field holds the
// slope, not a width.
SHINT* GuideValue(GLYPHGUIDES* guides, int dir, int index, int master) {
  if (!guides) return nullptr;
  SHINT* values = guides->Guide(dir, index);
  if (!values || master < 0 || master >= guides->masters) return nullptr;
  return values + master;
}

// The glyph coordinate across the direction of a view pixel.
int Across(const CEditWnd* view, int dir, int pixel) {
  return dir == 1 ? view->map->ToGlyphX(pixel) : view->map->ToGlyphY(pixel);
}

void GuideLoad(HGUIDETOOL* t, GUIDEDRAG& g, int16& coord) {
  const SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  if (!v) return;
  // When moving, the coordinate is that of the spot held by the pointer; when slanting, it is
  // where the guide meets the grabbed side of the view.
  coord =
      Clamp16(g.mode == GUIDEDRAG::kMove ? g.grabOffset + v->position : ScaleCoord(v, g.grabSide));
}

void GuideStore(HGUIDETOOL* t, GUIDEDRAG& g, int c) {
  SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  if (!v) return;
  CEditWnd* view = t->view;
  // From here on s and a are the grabbed point along and across the guide. Shift may replace both.
  int s = g.grabSide, a = c;
  SHINT result = *v;
  if (g.mode == GUIDEDRAG::kMove) {
    // Moving keeps the slope: with an offset of 30, dragging to 150 sets the position to 120.
    result.position = Clamp16(c - g.grabOffset);
  } else {
    if (viewinput::KeyDown(VK_SHIFT)) {
      // Steps of 3 degrees about the pivot.
      const bool hz = t->direction == 1;
      const SPOINT grab = hz ? SPOINT(Clamp16(s), Clamp16(a)) : SPOINT(Clamp16(a), Clamp16(s));
      const SPOINT pivot = hz ? SPOINT(Clamp16(g.pivotSide), Clamp16(g.pivot))
                              : SPOINT(Clamp16(g.pivot), Clamp16(g.pivotSide));
      SPOINT out;
      t->ConstrainDirection(&out, pivot, grab, 0.05235987755982);
      s = hz ? out.x : out.y;
      a = hz ? out.y : out.x;
    }
    const int q = g.pivotSide, b = g.pivot;
    // A guide is stored as its value at 0 plus its rise over 10000. A pivot at (0, 100) and a grab
    // at (1000, 300) give position 100 and slope 2100 - 100 = 2000.
    const int position = LineAt(s, a, q, b, 0);
    // Ends that fall on the same pixel are treated as level, so the user can get a slope of
    // exactly 0 even when one pixel spans several units.
    const bool sameRow = t->direction == 1 ? view->view.MapY(a) == view->view.MapY(b)
                                           : view->view.MapX(a) == view->view.MapX(b);
    int slope = sameRow ? 0 : LineAt(s, a, q, b, 10000) - position;
    // Limits the tilt to 45 degrees either way, which also keeps the slope within 16 bits for the
    // cast below.
    slope = std::clamp(slope, -10000, 10000);
    result.position = Clamp16(position);
    result.width = int16(slope);
  }
  t->restrictSnap = result.width != 0;
  // As with hints, a new guide is written to every master and an existing one only to the edited
  // master.
  if (g.newGuide) {
    SHINT* values = g.guides->Guide(t->direction, t->index);
    for (int m = 0; m < g.guides->masters; ++m) values[m] = result;
  } else {
    *v = result;
  }
}

void GuideDraw(HGUIDETOOL* t, GUIDEDRAG& g, CANVAS* canvas) {
  CEditWnd* view = t->view;
  const SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  if (!v || !view || !g_paintResources) return;
  const SHINT value = *v;
  const GRECT c = view->ClientRect();
  IRECT screen, box;
  screen.Set(c.left, c.top, c.right, c.bottom);
  // The ends of a slanted line depend on the visible part of the glyph plane, so the client area
  // is converted first.
  view->view.ViewBoxToGlyph(&box, screen);
  // The label shows whole degrees and is left out at zero: a slope of 80 is about 0.46 degrees and
  // gets no angle, while 100 rounds to 1.
  const int a = int(std::lround(AngleOf(value.width)));
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& r) {
    // Inverting mode again: the slope as well as the position must be unchanged when the line is
    // drawn a second time to remove it.
    cv->SetROP2(R2_XORPEN);
    cv->SelectPen(g_paintResources->Pen(g.global ? PAINT_RESOURCES::kPenDottedCyan
                                                 : PAINT_RESOURCES::kPenDottedYellow));
    if (g.global)
      cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(128, 0, 0));
    else
      cv->SetTextColors(win::RGB(255, 255, 255), win::RGB(0, 0, 128));
    if (t->direction == 1) {
      int32 y0, y1;
      view->view.HGuideEnds(&y0, &y1, value, box);
      cv->MoveTo(r.left - 1, y0);
      cv->LineTo(r.right + 1, y1);
      cv->DrawNumber(r.left + 1, y0 - 7, value.position, 0, SRCINVERT);
      if (a) cv->DrawNumber(r.right - 1, a < 0 ? y1 + 2 : y1 - 7, a, 1, SRCINVERT);
    } else {
      int32 xt, xb;
      view->view.VGuideEnds(&xt, &xb, value, box);
      // A negative y scale means that glyph y grows upwards, so the two ends trade places on
      // screen.
      const bool yUp = view->map->scaleY < 0;
      const int xTop = yUp ? xb : xt, xBottom = yUp ? xt : xb;
      cv->MoveTo(xBottom, r.bottom);
      cv->LineTo(xTop, r.top - 1);
      cv->DrawNumber(xTop - 2, r.top + 1, value.position, 1, SRCINVERT);
      if (a) cv->DrawNumber(a < 0 ? xBottom + 2 : xBottom - 2, r.bottom - 7, a, a < 0 ? 0 : 1, SRCINVERT);
    }
  });
}

void GuideInvalidate(HGUIDETOOL* t, GUIDEDRAG& g) {
  CEditWnd* view = t->view;
  const SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  if (!v || !view) return;
  const GRECT c = view->ClientRect();
  if (t->direction == 1) {
    const int yL = view->view.MapY(ScaleCoord(v, view->map->ToGlyphX(c.left)));
    const int yR = view->view.MapY(ScaleCoord(v, view->map->ToGlyphX(c.right)));
    // A slanted guide covers the span between its two ends. The extra pixels take in the number
    // above the left end and the angle, which may sit above or below the right end.
    const GRECT r{c.left, std::min(yL, yR) - 8, c.right, std::max(yR + 7, yL) + 2};
    view->InvalidateRect(&r);
  } else {
    const int xT = view->view.MapX(ScaleCoord(v, view->map->ToGlyphY(c.top)));
    const int xB = view->view.MapX(ScaleCoord(v, view->map->ToGlyphY(c.bottom)));
    // Room is kept on the left for labels and, at the bottom end, on the right too, where a
    // negative angle is written.
    const GRECT r{std::min(xT, xB) - 35, c.top, std::max(xT, xB + 34) + 2, c.bottom};
    view->InvalidateRect(&r);
  }
}

void GuideBegin(HGUIDETOOL* t, GUIDEDRAG& g, int16& coord) {
  SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  if (!v) return;
  CEditWnd* view = t->view;
  // Both entries get the starting value; the status text and node tracking compare with it later.
  t->saved[0] = t->saved[1] = *v;
  const GPOINT cursor = view->CursorInClient();
  const GRECT c = view->ClientRect();
  const bool hz = t->direction == 1;
  const int at = hz ? cursor.x : cursor.y;
  const int low = hz ? c.left : c.top, high = hz ? c.right : c.bottom;
  g.mode = GUIDEDRAG::kMove;
  // The place of the grab picks the action: in a view 600 pixels long, 0 to 15 slants the low end,
  // 585 and up slants the high end, and the rest moves the guide.
  if (at - low <= 15) g.mode = GUIDEDRAG::kSlantLow;
  if (at >= high - 15) g.mode = GUIDEDRAG::kSlantHigh;
  // The stored position is the value at 0, not under the pointer. A guide at 100 with slope 1000
  // grabbed at 500 lies at 150 there, so the offset is 50 and the line does not jump.
  g.grabOffset = ScaleCoord(v, Across(view, t->direction, at)) - v->position;
  g.grabSide = Across(view, t->direction, low);
  g.pivotSide = Across(view, t->direction, high);
  // The pivot is the side opposite the grabbed one, so the sides are swapped when the high end is
  // held.
  if (g.mode == GUIDEDRAG::kSlantHigh) std::swap(g.grabSide, g.pivotSide);
  g.pivot = g.mode == GUIDEDRAG::kMove ? v->position : ScaleCoord(v, g.pivotSide);
  // Comes after the mode is known, because the mode selects the cursor.
  t->SetCursor();
  g.guides->selection[t->direction - 1] = t->index;
  t->InvalidateObject();
  // As in HintBegin, the repaint is forced out before the first inverted line is drawn.
  view->UpdateWindow();
  GuideLoad(t, g, coord);
  t->DrawFeedback(nullptr);
}

void GuideDelete(HGUIDETOOL* t, GUIDEDRAG& g) {
  CEditWnd* view = t->view;
  if (g.guides) {
    // An index outside the list removes nothing; the selection is cleared in either case.
    if (EXARRAY<SHINT>* list = g.guides->Guides(t->direction))
      if (t->index >= 0 && t->index < list->count) list->RemoveAt(t->index, 1, true);
    g.guides->selection[t->direction - 1] = -1;
  }
  view->Invalidate();
  if (t->parent)
    t->parent->OnSubToolResult(
        t->direction == 1 ? TOOL::kResultFromHRuler : TOOL::kResultFromVRuler, nullptr);
  // A font guide belongs to the font: its change marks the font modified.
  if (g.global && view->font) view->font->modified = 1;
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void GuideCommit(HGUIDETOOL* t, GUIDEDRAG& g) {
  CEditWnd* view = t->view;
  const SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  // Without a guide there is nothing to track, but the parent and the main window still hear that
  // the gesture is over.
  if (!v) {
    if (t->parent)
      t->parent->OnSubToolResult(
          t->direction == 1 ? TOOL::kResultFromHRuler : TOOL::kResultFromVRuler, nullptr);
    view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
    return;
  }
  // A copy, so the tracking below does not read through a pointer into the guide list while
  // messages are being handled.
  const SHINT value = *v;
  // Keeps the slope of the last horizontal guide in the options, in the slot named for the next
  // one.
  if (t->direction == 1 && g_options) g_options->toolWork[kNextHGuideSlopeSlot] = value.width;
  g.guides->selection[t->direction - 1] = -1;
  if (t->parent)
    t->parent->OnSubToolResult(
        t->direction == 1 ? TOOL::kResultFromHRuler : TOOL::kResultFromVRuler, nullptr);
  const bool track = g_options && (g_options->TrackingMode & OPTIONS::kTrackGuides) &&
                     !viewinput::KeyDown(VK_CONTROL);
  if (track) {
    const int tolerance = TrackingTolerance(view);
    const int horizontal = t->direction == 1 ? 1 : 0;
    VIEWXFORM xf = view->view;
    xf.master = t->master;
    // A font guide moves nodes throughout the font only when its own option is on as well;
    // otherwise just the glyph in view is tracked.
    if (g.global && (g_options->TrackingMode & OPTIONS::kTrackGlobalGuides) && view->font &&
        view->font->glyphs) {
      // Override cursors are stacked by Qt, so this needs its matching restore. The loop has no
      // exit that would skip it.
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      FONT* font = view->font;
      for (int i = 0; i < font->glyphs->count; ++i) {
        GLYPH* other = font->glyphs->items[i];
        // Skips empty slots, outlines with at most one node and glyphs that lack the edited
        // master.
        if (!other || other->count <= 1 || t->master >= other->masters) continue;
        // The trial call spares glyphs with no matching nodes an undo step and a change message.
        if (!SnapNodesToGuide(other, &xf, &t->saved[0], &value, horizontal, tolerance, 0)) continue;
        // Each glyph gets its undo step before its nodes move.
        view->SendToMain(UM_GLYPHCHANGING, WParam(i), UNDOKIND_TRACKING);
        SnapNodesToGuide(other, &xf, &t->saved[0], &value, horizontal, tolerance, 1);
        view->SendToMain(UM_FONTCHANGED, WParam(i), PtrParam(font));
      }
      QGuiApplication::restoreOverrideCursor();
      view->Invalidate();
    } else {
      GLYPH* gl = view->glyph;
      if (SnapNodesToGuide(gl, &xf, &t->saved[0], &value, horizontal, tolerance, 0)) {
        view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_TRACKING);
        SnapNodesToGuide(gl, &xf, &t->saved[0], &value, horizontal, tolerance, 1);
        view->Invalidate();
      }
    }
  }
  if (g.global && view->font) view->font->modified = 1;
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  // Clears the last feedback line by repainting its area, since it was not inverted away.
  t->InvalidateObject();
}

int GuideStatus(HGUIDETOOL* t, GUIDEDRAG& g, int* x, int* y, char* xText, char* yText) {
  CEditWnd* view = t->view;
  const SHINT* v = GuideValue(g.guides, t->direction, t->index, t->master);
  const SHINT value = v ? *v : SHINT{0, 0};
  const double angle = AngleOf(value.width);
  *x = t->current.x;
  *y = t->current.y;
  const bool hz = t->direction == 1;
  if (xText) std::snprintf(xText, 128, hz ? "Y: %i" : "X: %i", value.position);
  // The angle has one decimal here, finer than the whole degrees on the drawn label. The buffers
  // need 128 bytes, as for hints.
  if (yText) std::snprintf(yText, 128, "A: %.1f", angle);
  CURSORPOS pos(view->glyph);
  pos.value2 = angle;
  if (hz) {
    pos.y = value.position;
    pos.dy = t->saved[0].position - value.position;
    // A new guide has no earlier place to measure from, so its distance is not flagged as valid.
    pos.flags = CURSORPOS::kY | CURSORPOS::kValue2 | (g.newGuide ? 0 : CURSORPOS::kDY);
  } else {
    pos.x = value.position;
    pos.dx = t->saved[0].position - value.position;
    pos.flags = CURSORPOS::kX | CURSORPOS::kValue2 | (g.newGuide ? 0 : CURSORPOS::kDX);
  }
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return TOOL::kCoordXText | TOOL::kCoordYText;
}

void GuideSetCursor(TOOL* t, GUIDEDRAG& g, int moveCursor) {
  const int id =
      g.mode == GUIDEDRAG::kMove ? moveCursor : g.slantCursors[g.mode - GUIDEDRAG::kSlantLow];
  // The cursor is loaded only when the id changes, but set on the view every time.
  if (t->cursorId != id) {
    t->cursorId = id;
    t->cursor = ToolCursor(id);
  }
  if (t->view) t->view->setCursor(t->cursor);
}

}  // namespace

// The guideline counterpart of HINTTOOLOF: direction from the base class, behaviour from the guide
// functions above.
template <class Base>
GUIDELINETOOLOF<Base>::GUIDELINETOOLOF(CEditWnd* v, TOOL* p, int i, GLYPHGUIDES* guides, int newGuide)
    : Base(v, p, i) {
  // Recognised by comparing pointers with the font's own list. The result selects the colours,
  // marks the font as modified and allows tracking through the whole font.
  guide.global = guides && v && v->font && guides == v->font->guides.get();
  guide.guides = guides;
  guide.newGuide = newGuide;
  const bool hz = this->direction == 1;
  guide.slantCursors[0] = hz ? kCursorHGuideSlantLow : kCursorVGuideSlantLow;
  guide.slantCursors[1] = hz ? kCursorHGuideSlantHigh : kCursorVGuideSlantHigh;
  this->LoadCursor();
  this->RefreshCursor();
  // Must stay last: GuideBegin reads the guide list and sets a cursor, so the list and both slant
  // cursors have to be in place.
  BeginDrag();
}

template <class Base>
void GUIDELINETOOLOF<Base>::SetCursor() { GuideSetCursor(this, guide, this->direction == 1 ? kCursorHorizontal : kCursorVertical); }
template <class Base>
void GUIDELINETOOLOF<Base>::DrawFeedback(CANVAS* canvas) { GuideDraw(this, guide, canvas); }
template <class Base>
void GUIDELINETOOLOF<Base>::InvalidateObject() { GuideInvalidate(this, guide); }
template <class Base>
void GUIDELINETOOLOF<Base>::StoreObject() { GuideStore(this, guide, this->Coord()); }
template <class Base>
void GUIDELINETOOLOF<Base>::LoadObject() { GuideLoad(this, guide, this->Coord()); }
template <class Base>
void GUIDELINETOOLOF<Base>::DeleteObject() { GuideDelete(this, guide); }
template <class Base>
void GUIDELINETOOLOF<Base>::BeginDrag() { GuideBegin(this, guide, this->Coord()); }
template <class Base>
void GUIDELINETOOLOF<Base>::CommitDrag() { GuideCommit(this, guide); }
template <class Base>
void GUIDELINETOOLOF<Base>::Unselect() {
  // Drops the selection mark only; the guide keeps its place.
  if (guide.guides) guide.guides->selection[this->direction - 1] = -1;
}
template <class Base>
int GUIDELINETOOLOF<Base>::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!this->Dragging()) return TOOL::GetCoordinates(x, y, xText, yText);
  return GuideStatus(this, guide, x, y, xText, yText);
}

// Needed for each base class in use, for the same reason as the hint tools.
template class GUIDELINETOOLOF<HGUIDETOOL>;
template class GUIDELINETOOLOF<VGUIDETOOL>;

// ---------------------------------------------------------------------------
// TWOGUIDETOOL

TWOGUIDETOOL::TWOGUIDETOOL(CEditWnd* v, TOOL* p, GLYPHGUIDES* g) : TOOL(v, p), guides(g) {
  if (!view || !view->HasGlyph()) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  GLYPH* glyph = view->glyph;
  if (!guides) {
    // The glyph's own guide list is made on demand, with as many masters as the glyph has.
    if (!glyph->guides) glyph->guides = std::make_unique<GLYPHGUIDES>(glyph->masters);
    guides = glyph->guides.get();
  }
  const int masters = guides->masters;
  // One value per master makes up a single guide. Both guides start level at view pixel 0 and
  // follow the pointer from there.
  std::vector<SHINT> h(size_t(masters), SHINT{Clamp16(view->map->ToGlyphY(0)), 0});
  guides->hGuides->Append(h.data(), 1);
  // Append puts the guide at the end, so its index is the new count less one.
  hIndex = guides->hGuides->count - 1;
  std::vector<SHINT> w(size_t(masters), SHINT{Clamp16(view->map->ToGlyphX(0)), 0});
  guides->vGuides->Append(w.data(), 1);
  vIndex = guides->vGuides->count - 1;
  ownsRightButton = 1;
  master = std::clamp(view->view.master, 0, std::max(0, masters - 1));
  LoadCursor();
  RefreshCursor();
  view->Capture();
  BeginDrag();
}

void TWOGUIDETOOL::LoadCursor() { UseCursor(kCursorTwoGuides); }

void TWOGUIDETOOL::BeginDrag() {
  // Slot 0 selects the horizontal guide and slot 1 the vertical one.
  guides->selection[0] = hIndex;
  guides->selection[1] = vIndex;
  LoadObject();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::LoadObject() {
  // The crossing point takes its x from the vertical guide and its y from the horizontal one.
  current = SPOINT(guides->Guide(2, vIndex)[master].position, guides->Guide(1, hIndex)[master].position);
}

// x and y snap separately and may come from different nodes. A node point counts only if it falls
// on the pointer's very pixel; the first match per axis wins, and the search stops once both are
// found. An axis without a match keeps its value.
SPOINT TWOGUIDETOOL::SnapPosition(SPOINT p, const SPOINT* viewPoint) {
  GLYPH* g = view->glyph;
  const int m = std::clamp(master, 0, g->masters - 1);
  bool sx = false, sy = false;
  for (int i = 0; i < g->count && !(sx && sy); ++i) {
    const NODE* node = g->GetNode(i);
    const int points = node->PointCount();
    for (int j = 0; j < points && !(sx && sy); ++j) {
      const SPOINT q = node->Point(j, m, g->masters);
      if (!sx && view->view.MapX(q.x) == viewPoint->x) {
        p.x = q.x;
        sx = true;
      }
      if (!sy && view->view.MapY(q.y) == viewPoint->y) {
        p.y = q.y;
        sy = true;
      }
    }
  }
  return p;
}

void TWOGUIDETOOL::MouseMove(uint32, int x, int y) {
  if (!ownsRightButton) return;
  const SPOINT at(Clamp16(x), Clamp16(y));
  const SPOINT p = SnapPosition(SPOINT(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y))), &at);
  if (p.x == current.x && p.y == current.y) return;
  // This drawing reads `current`, not the stored guides, so the old cross must be removed before
  // `current` is replaced.
  DrawFeedback(nullptr);
  current = p;
  StoreObject();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::StoreObject() {
  SHINT* h = guides->Guide(1, hIndex);
  SHINT* v = guides->Guide(2, vIndex);
  // Both guides are written at the same place in every master; the slopes stay at 0.
  for (int m = 0; m < guides->masters; ++m) {
    h[m].position = current.y;
    v[m].position = current.x;
  }
}

void TWOGUIDETOOL::DrawFeedback(CANVAS* canvas) {
  if (!g_paintResources || !guides) return;
  const int sx = view->view.MapX(current.x), sy = view->view.MapY(current.y);
  OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    // Inverting mode: drawing the same cross twice leaves the picture as it was.
    cv->SetROP2(R2_XORPEN);
    cv->SelectPen(g_paintResources->Pen(global ? PAINT_RESOURCES::kPenDottedCyan
                                               : PAINT_RESOURCES::kPenDottedYellow));
    cv->MoveTo(sx, c.top - 1);
    cv->LineTo(sx, c.bottom + 1);
    cv->MoveTo(c.left - 1, sy);
    cv->LineTo(c.right + 1, sy);
  });
}

void TWOGUIDETOOL::InvalidateObject() {
  // Both whole guide lines with their labels.
  const GRECT c = view->ClientRect();
  const int sx = view->view.MapX(current.x), sy = view->view.MapY(current.y);
  // The strips are wider than the lines, to the left and above, where the labels stand.
  const GRECT col{sx - 30, c.top, sx + 2, c.bottom};
  const GRECT row{c.left, sy - 8, c.right, sy + 2};
  view->InvalidateRect(&col);
  view->InvalidateRect(&row);
}

void TWOGUIDETOOL::DeleteObject() {
  // The vertical one was appended last: remove it first.
  guides->vGuides->RemoveAt(vIndex, 1, true);
  guides->hGuides->RemoveAt(hIndex, 1, true);
  guides->selection[0] = guides->selection[1] = -1;
  view->Invalidate();
  if (parent) parent->OnSubToolResult(TOOL::kResultFromCorner, nullptr);
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void TWOGUIDETOOL::CommitDrag() {
  guides->selection[0] = guides->selection[1] = -1;
  if (parent) parent->OnSubToolResult(TOOL::kResultFromCorner, nullptr);
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void TWOGUIDETOOL::EndTool() {
  StopAutoScroll();
  view->ReleaseCapture();
  Finish();
}

void TWOGUIDETOOL::LButtonUp(uint32, int, int) {
  if (!ownsRightButton) return;
  const GRECT c = view->ClientRect();
  const int sx = view->view.MapX(current.x), sy = view->view.MapY(current.y);
  // Both lines must be out of view for the pair to be removed. If only one is, both are kept.
  const bool outX = sx < c.left || sx >= c.right, outY = sy < c.top || sy >= c.bottom;
  ownsRightButton = 0;
  if (g_options && g_options->AutoRemoveHints && outX && outY) {
    DrawFeedback(nullptr);
    DeleteObject();
  } else {
    CommitDrag();
    // The cross was not inverted away on this path, so its two strips are repainted.
    InvalidateObject();
  }
  EndTool();
}

// As in HGUIDETOOL, a change from elsewhere ends the drag without a commit; both guides stay where
// they were last stored.
void TWOGUIDETOOL::OnGlyphChanging(int) {
  if (!ownsRightButton) return;
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  guides->selection[0] = guides->selection[1] = -1;
  view->Invalidate();
  EndTool();
}

// A right click gives up the gesture and removes both new guides. The cross is inverted away
// first, then the guides are deleted.
void TWOGUIDETOOL::RButtonDown(uint32, int, int) {
  if (!ownsRightButton) return;
  ownsRightButton = 0;
  DrawFeedback(nullptr);
  DeleteObject();
  EndTool();
}

int TWOGUIDETOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!ownsRightButton) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = current.x;
  *y = current.y;
  CURSORPOS pos(view->glyph);
  pos.x = current.x;
  pos.y = current.y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  // Both axes are reported, unlike the one-line tools, because the pair moves in x and y together.
  return kCoordX | kCoordY;
}
