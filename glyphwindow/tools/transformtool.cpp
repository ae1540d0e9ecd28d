/*
 * Lets the user move, scale, slant and rotate the selection, or the whole glyph when nothing is
 * selected, by dragging a frame with handles. A press picks the mode and stores the outline and
 * the handles; each mouse move computes the total transform since the press and applies it to that
 * stored outline; the release measures the frame anew and returns to idle. Handles are kept twice,
 * in glyph units and mapped to view pixels, and MapHandles must follow a change to the first. All
 * drags and arrow keys on one glyph share the undo step that RecordUndo opens before the first
 * change and Cancel goes back to.
 */
#include "glyphwindow/tools/transformtool.h"

#include <algorithm>
#include <cmath>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/objtoolutil.h"
#include "glyphwindow/tools/toolundo.h"
#include "glyphwindow/viewinput.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"
#include "ui/transformstate.h"

namespace {

// Rounds to the nearest integer, with halves going down: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }
// Saturates instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }
SPOINT S(const IPOINT& p) { return SPOINT(Clamp16(p.x), Clamp16(p.y)); }
// 15 degrees in radians, the step of the Shift constraint.
constexpr double kStep15 = 0.2617993877991;

}  // namespace

TRANSFORMTOOL::TRANSFORMTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  kind = kToolTransform;
  ownsRightButton = 1;
  if (!view) return;
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  LoadCursor();
  Reset();
}

TRANSFORMTOOL::~TRANSFORMTOOL() {
  if (!view) return;
  if (view->glyph) view->glyph->DropWorkOutline();
  view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  view->PostToMain(UM_TOOLDONE, 0, 0);
  ownsRightButton = 0;
  view->Invalidate();
}

void TRANSFORMTOOL::LoadCursor() { UseCursor(kCursorTransformTool); }

// Gives the kCursors index for the pointer's direction from the centre, in sectors of 45 degrees
// centred on the axes and diagonals. Screen y grows downward, hence cy - y: a pointer 10 right and
// 10 above is at 45 degrees and gives 4, while 10 right and 10 below gives 10.
int TRANSFORMTOOL::RotateCursor(int x, int y) const {
  const int cx = viewHandles[kHandleCentre].x, cy = viewHandles[kHandleCentre].y;
  if (x == cx) return y < cy ? 5 : y == cy ? 3 : 9;
  const double a = std::atan2(double(cy - y), double(x - cx)) * 57.29577951308232;
  if (a >= 0) return a < 22.5 ? 3 : a < 67.5 ? 4 : a < 112.5 ? 5 : a < 157.5 ? 6 : 7;
  const double b = -a;
  return b < 22.5 ? 3 : b < 67.5 ? 10 : b < 112.5 ? 9 : b < 157.5 ? 8 : 7;
}

// Takes up the view's current glyph: at the start, and again after a change to the glyph.
void TRANSFORMTOOL::Reset() {
  master = std::max(0, view->view.master);
  // The rotation centre is reset only for another glyph index, so one the user has placed survives
  // changes to the same glyph.
  ComputeFrame(view->glyphIndex != frameIndex);
  frameIndex = view->glyphIndex;
  MapHandles();
  snapshot.reset();
  if (GLYPH* g = view->glyph) {
    snapshot = std::make_unique<CONTOUR>(g->masters);
    snapshot->Assign(*g);
  }
  applied = 0;
  // While the glyph object stays the same, the undo step already taken stays in force and later
  // edits join it.
  if (view->glyph != frameGlyph) changed = 0;
  frameGlyph = view->glyph;
  RefreshCursor();
  view->Invalidate();
}

// Sets the frame from the bounds of the selection. Reversed bounds (xmin > xmax) mean there is
// none; then the whole glyph is measured and wholeGlyph tells the transform calls to take
// everything. If that is empty too, a default rectangle stands in. The centre is left alone unless
// recentre is set.
void TRANSFORMTOOL::ComputeFrame(bool recentre) {
  GLYPH* g = view->glyph;
  SRECT b;
  wholeGlyph = 0;
  if (g) {
    VIEWXFORM v;
    v.master = master;
    g->SelectionViewBounds(&v, &b);
    if (b.xmin > b.xmax || b.ymin > b.ymax) {
      g->GetFullViewBounds(&v, &b, view->Glyphs(), 0, 0);
      wholeGlyph = 1;
    }
  }
  if (b.xmin > b.xmax || b.ymin > b.ymax) b = SRECT();
  const int cx = (b.xmin + b.xmax) / 2, cy = (b.ymin + b.ymax) / 2;
  handles[kHandleTopLeft] = IPOINT(b.xmin, b.ymax);
  handles[kHandleTopRight] = IPOINT(b.xmax, b.ymax);
  handles[kHandleBottomRight] = IPOINT(b.xmax, b.ymin);
  handles[kHandleBottomLeft] = IPOINT(b.xmin, b.ymin);
  handles[kHandleTopMiddle] = IPOINT(cx, b.ymax);
  handles[kHandleRightMiddle] = IPOINT(b.xmax, cy);
  if (recentre) handles[kHandleCentre] = IPOINT(cx, cy);
}

void TRANSFORMTOOL::MapHandles() {
  for (int i = 0; i < kHandleCount; ++i)
    viewHandles[i] = view->map->ToScreen(handles[i].x, handles[i].y);
}

// Returns the mode a press at this pixel would start, or -1 outside the frame. A handle is hit
// within 3 pixels on both axes, and the lowest index wins where handles overlap. It also sets
// pivot, the handle that a rotation follows, so it must not be called during a drag.
int TRANSFORMTOOL::HitHandle(int x, int y, bool ctrl) {
  pivot = kHandleRightMiddle;
  for (int i = 0; i < kHandleCount; ++i) {
    if (std::abs(x - viewHandles[i].x) > 3 || std::abs(y - viewHandles[i].y) > 3) continue;
    if (ctrl && i == kHandleRightMiddle) return kSlantV;
    if (ctrl && i == kHandleTopMiddle) {
      pivot = kHandleTopMiddle;
      return kRotate;
    }
    // The handle's index serves directly as the mode, so the order of the handles and the mode
    // numbers must agree.
    return i;
  }
  // Glyph y goes up and screen y down, so which corner holds the smaller value is sorted out here.
  const int l = std::min(viewHandles[kHandleTopLeft].x, viewHandles[kHandleBottomRight].x),
            r = std::max(viewHandles[kHandleTopLeft].x, viewHandles[kHandleBottomRight].x);
  const int t = std::min(viewHandles[kHandleTopLeft].y, viewHandles[kHandleBottomRight].y),
            b = std::max(viewHandles[kHandleTopLeft].y, viewHandles[kHandleBottomRight].y);
  return x >= l && x <= r && y >= t && y <= b ? kMove : -1;
}

void TRANSFORMTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (mode != kIdle || !view->HasGlyph()) return;
  const int m = HitHandle(x, y, (flags & MK_CONTROL) != 0);
  if (m < 0) return;
  GLYPH* g = view->glyph;
  g->MakeWorkOutline(&view->view);
  points.count = 0;
  g->CollectNodePoints(&view->view, &points);
  // A fresh copy for each press: the steps of this drag start from the result of the previous one.
  snapshot = std::make_unique<CONTOUR>(g->masters);
  snapshot->Assign(*g);
  sx = sy = 1.0;
  // Sine and cosine of no rotation. The slant modes later keep their two factors in the same
  // fields.
  angleA = 0.0, angleB = 1.0;
  mode = m;
  // A corner scales from the opposite corner, the others from the centre.
  static const int kAnchor[4] = {kHandleBottomRight, kHandleBottomLeft, kHandleTopLeft,
                                 kHandleTopRight};
  const int anchorHandle = m <= kCorner3 ? kAnchor[m] : kHandleCentre;
  const int page = m <= kCorner3  ? TRANSFORMATION::kScale
                   : m == kSlant  ? TRANSFORMATION::kSlant
                   : m == kRotate ? TRANSFORMATION::kRotate
                                  : TRANSFORMATION::kShift;
  if (m == kRotate) {
    const double dx = handles[pivot].x - handles[kHandleCentre].x,
                 dy = handles[pivot].y - handles[kHandleCentre].y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Unit vector from the centre to the pivot handle; MouseMove measures the turn against it.
    pressDirection = len > 0 ? DPOINT(dx / len, dy / len) : DPOINT(0, 0);
  }
  if (m == kMove) {
    const IPOINT p = view->map->ToGlyph(x, y);
    // Where in the frame the pointer took hold. With the top left at (100, 700) and a press at
    // (150, 650) this is (50, -50), and the frame keeps that distance from the pointer instead of
    // jumping to it.
    pressOffset = IPOINT(p.x - handles[kHandleTopLeft].x, p.y - handles[kHandleTopLeft].y);
  }
  view->SendToMain(UM_COMMAND, CMD_TRANSFORMSELECT, LParam(page));
  view->Capture();
  std::copy(handles, handles + kHandleCount, pressHandles);
  anchor = handles[anchorHandle];
  if (m <= kCorner3) {
    // The corner goes to pixels and back, so span has the same pixel rounding as the pointer
    // positions later divided by it.
    const IPOINT grabbed = view->map->ToGlyph(viewHandles[m].x, viewHandles[m].y);
    span = IPOINT(grabbed.x - anchor.x, grabbed.y - anchor.y);
    // A side shorter than 4 pixels on screen is not scaled.
    if (std::abs(Round(span.x * view->map->scaleX)) < 4) span.x = 0;
    // A zero span makes MouseMove use the factor 1 for that axis.
    if (std::abs(Round(span.y * view->map->scaleY)) < 4) span.y = 0;
  }
  view->Invalidate();
}

// Turns the pointer position into new handles and, except when only the centre moves, a new
// outline. The point is snapped first and constrained afterwards, so with Shift the direction wins
// over the snap target.
void TRANSFORMTOOL::MouseMove(uint32 flags, int x, int y) {
  if (mode == kIdle || !view->HasGlyph()) return;
  GLYPH* g = view->glyph;
  const IPOINT gp = view->map->ToGlyph(x, y);
  SPOINT P(Clamp16(gp.x), Clamp16(gp.y));
  g->Snap(&view->view, g_options ? g_options->EditHitDistance : 3, view->snapFlags, &P, view->font->guides.get(),
          view->font->templateOutline.get(), &points);
  if (flags & MK_SHIFT) {
    SPOINT from;
    bool constrain = true;
    if (mode == kSlant || mode == kRotate) {
      from = S(handles[kHandleCentre]);
    } else if (mode == kCentre) {
      from = S(anchor);
    } else if (mode == kMove) {
      from = SPOINT(Clamp16(pressHandles[kHandleTopLeft].x + pressOffset.x),
                    Clamp16(pressHandles[kHandleTopLeft].y + pressOffset.y));
    } else {
      // When scaling, Shift means equal factors and is handled further down.
      constrain = false;
    }
    if (constrain) ConstrainDirection(&P, from, P, kStep15);
  }
  const IPOINT p(P.x, P.y);
  auto same = [&p](const IPOINT& q) { return p.x == q.x && p.y == q.y; };
  // The dragged handle is already there, so there is nothing to compute or redraw. A press that
  // moves nothing in these modes also leaves no undo step, because RecordUndo is reached through
  // ApplyTransform.
  if ((mode <= kCorner3 && same(handles[mode])) ||
      (mode == kCentre && same(handles[kHandleCentre])) ||
      (mode == kSlantV && same(handles[kHandleRightMiddle])) ||
      (mode == kMove && same(IPOINT(handles[kHandleTopLeft].x + pressOffset.x,
                                    handles[kHandleTopLeft].y + pressOffset.y))))
    return;
  // Must run before the handles change: it notes their old pixels, which need repainting as much
  // as the new ones.
  StartInvalid();
  if (mode == kMove) {
    const int dx = p.x - pressOffset.x - handles[kHandleTopLeft].x,
              dy = p.y - pressOffset.y - handles[kHandleTopLeft].y;
    // The centre moves along with the frame.
    for (IPOINT& h : handles) h = IPOINT(h.x + dx, h.y + dy);
    MapHandles();
    ApplyTransform();
    return;
  }
  if (mode == kCentre) {
    handles[kHandleCentre] = p;
    MapHandles();
    // Moving the centre leaves the outline alone, so it repaints without ApplyTransform and
    // records no undo.
    ExtendInvalidByHandles();
    InvalidateStep();
    return;
  }
  if (mode == kRotate) {
    const int r = RotateCursor(x, y);
    if (r != rotateCursor) {
      rotateCursor = r;
      view->setCursor(ToolCursor(kCursors[r]));
    }
  }
  const IPOINT c = handles[kHandleCentre];
  const double vx = p.x - c.x, vy = p.y - c.y;
  // Sine and cosine of the turn from the press direction to the pointer. From (1, 0) to (0, 1)
  // they are 1 and 0, a quarter turn counter-clockwise. A pointer exactly on the centre has no
  // direction and keeps the last angle.
  if (vx != 0 || vy != 0) {
    const double len = std::sqrt(vx * vx + vy * vy), ux = vx / len, uy = vy / len;
    const DPOINT& d = pressDirection;
    angleA = uy * d.x - ux * d.y;
    angleB = ux * d.x + uy * d.y;
  }
  // With the anchor at 100 and a span of 200, a pointer at 400 gives 1.5, and one at 0 gives -0.5,
  // which mirrors the shape. The test also avoids a division by zero.
  sx = span.x ? double(p.x - anchor.x) / span.x : 1.0;
  sy = span.y ? double(p.y - anchor.y) / span.y : 1.0;
  if (flags & MK_SHIFT) {
    // The factor of smaller magnitude takes the other's, keeping its sign.
    if (std::fabs(sx) <= std::fabs(sy)) {
      // For example, -0.5 and 2 become -2 and 2, so a mirrored axis stays mirrored.
      sx = std::copysign(std::fabs(sy), sx);
    } else {
      sy = std::copysign(std::fabs(sx), sy);
    }
    if (flags & MK_CONTROL) {
      // Shift with Ctrl allows whole factors only: 1.6 becomes 2. A factor rounded to 0 would
      // flatten the outline, so it becomes 1.
      sx = Round(sx);
      sy = Round(sy);
      if (sx == 0) sx = 1.0;
      if (sy == 0) sy = 1.0;
    }
  } else if (flags & MK_CONTROL) {
    // Ctrl alone scales one axis, the one whose size changes more. With 1.5 and 0.8 the changes
    // are 0.5 and 0.2, so sy goes back to 1.
    if (std::fabs(std::fabs(sx) - 1) > std::fabs(std::fabs(sy) - 1)) {
      sy = 1.0;
    } else {
      sx = 1.0;
    }
  }
  // Starting from the handles at the press keeps rounding errors from adding up over the moves.
  std::copy(pressHandles, pressHandles + kHandleCount, handles);
  if (mode <= kCorner3) {
    for (IPOINT& h : handles)
      h = IPOINT(anchor.x + Round((h.x - anchor.x) * sx), anchor.y + Round((h.y - anchor.y) * sy));
  } else if (mode == kSlant || mode == kSlantV) {
    // The slant depends on the distance pulled, not on the frame's height. At 1000 units per em,
    // pulling the top handle by 100 gives the factor 0.3, and a point 200 above the centre shifts
    // by 60.
    const double t = view->font ? view->UnitsPerEm() / 3.0 : 333.33;
    double k0 = 0, k1 = 0;
    if (mode == kSlant) k0 = (p.x - pressHandles[kHandleTopMiddle].x) / t;
    if (mode == kSlantV) k1 = (p.y - pressHandles[kHandleRightMiddle].y) / t;
    angleA = k0, angleB = k1;
    for (int i = 0; i < kHandleCentre; ++i) {
      const IPOINT h = handles[i];
      handles[i] = IPOINT(int(h.x + (h.y - c.y) * k0), int(h.y + (h.x - c.x) * k1));
    }
  } else if (mode == kRotate) {
    // Stops before the centre, which the others turn around.
    for (int i = 0; i < kHandleCentre; ++i) {
      const double dx = handles[i].x - c.x, dy = handles[i].y - c.y;
      handles[i] = IPOINT(c.x + Round(dx * angleB - dy * angleA), c.y + Round(dx * angleA + dy * angleB));
    }
  }
  MapHandles();
  ApplyTransform();
}

void TRANSFORMTOOL::StartInvalid() {
  // Starts reversed, so that the first point added sets all four edges; InvalidateStep takes a
  // still reversed area as empty.
  invalid_ = GRECT{32767, 32767, -32767, -32767};
  ExtendInvalidByHandles();
}

void TRANSFORMTOOL::ExtendInvalid(int l, int t, int r, int b) {
  // Reversed bounds, as an empty outline has, add nothing.
  if (l > r || t > b) return;
  invalid_.left = std::min(invalid_.left, l);
  invalid_.top = std::min(invalid_.top, t);
  invalid_.right = std::max(invalid_.right, r);
  invalid_.bottom = std::max(invalid_.bottom, b);
}

void TRANSFORMTOOL::ExtendInvalidByHandles() {
  for (const IPOINT& v : viewHandles) ExtendInvalid(v.x, v.y, v.x, v.y);
}

void TRANSFORMTOOL::InvalidateStep() {
  if (invalid_.left > invalid_.right || invalid_.top > invalid_.bottom) return;
  const GRECT c = view->ClientRect();
  // The collected points are widened by 20 pixels to leave room for the markers drawn around them,
  // then cut to the client area.
  GRECT r{std::max(c.left, invalid_.left - 20), std::max(c.top, invalid_.top - 20),
          std::min(c.right, invalid_.right + 21), std::min(c.bottom, invalid_.bottom + 21)};
  if (!r.IsEmpty()) view->InvalidateRect(&r);
}

// Opens the tool's single undo step, and does nothing once the glyph has been changed. It must be
// called before the outline is touched.
void TRANSFORMTOOL::RecordUndo() {
  if (changed) return;
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), LParam(UNDOKIND_TRANSFORMTOOL));
  // Read right after the message, while the new step is the latest one; BackToSnapshot counts from
  // this number.
  stepsAtSnapshot_ = toolundo::OpenSteps(view);
  view->glyph->DropTrueType();
  changed = 1;
}

// Puts back the outline of the press and applies the whole transform to it. The glyph's bounds are
// added to the repaint area before and after, so the old shape is erased and the new one drawn.
void TRANSFORMTOOL::ApplyTransform() {
  GLYPH* g = view->glyph;
  if (!g || !snapshot) return;
  RecordUndo();
  // Each step transforms the outline as it was at the press.
  auto extendByGlyph = [this, g] {
    SRECT b;
    VIEWXFORM shown = view->view;
    g->GetFullViewBounds(&shown, &b, view->Glyphs(), 0, 0);
    ExtendInvalid(b.xmin, b.ymin, b.xmax, b.ymax);
  };
  extendByGlyph();
  // The qualified call restores the outline part of the glyph only.
  g->CONTOUR::Assign(*snapshot);
  VIEWXFORM v = view->view;
  // The view's master can be negative, while the tool's own copy is held at 0 or above.
  v.master = master;
  double amount[2] = {0, 0};
  if (mode == kMove) {
    // The total shift since the press, because the outline has just been put back there.
    const SPOINT d(Clamp16(handles[kHandleTopLeft].x - pressHandles[kHandleTopLeft].x),
                   Clamp16(handles[kHandleTopLeft].y - pressHandles[kHandleTopLeft].y));
    ShiftSelection(g, &v, 0, 0, d, wholeGlyph);
    amount[0] = d.x, amount[1] = d.y;
  } else if (mode <= kCorner3) {
    ScaleSelection(g, &v, sx, sy, S(anchor), wholeGlyph);
    amount[0] = sx, amount[1] = sy;
  } else if (mode == kSlant || mode == kSlantV) {
    SlantSelection(g, &v, angleA, angleB, S(handles[kHandleCentre]), wholeGlyph);
    // The angle whose tangent is the factor, also beyond 45 degrees.
    amount[0] = mode == kSlant ? std::atan(angleA) * 57.29577951308232 : 0.0;
  } else if (mode == kRotate) {
    RotateSelection(g, &v, angleA, angleB, S(handles[kHandleCentre]), wholeGlyph);
    // Clockwise is positive here: a quarter turn counter-clockwise is reported as -90, while
    // GetCoordinates shows +90.
    amount[0] = -std::atan2(angleA, angleB) * 57.29577951308232;
  }
  // amount is a local array, so the message has to be sent and handled before this function
  // returns; it cannot be posted.
  view->SendToMain(UM_COMMAND, CMD_TRANSFORMPARAMS, PtrParam(amount));
  extendByGlyph();
  ExtendInvalidByHandles();
  toolundo::ClearFindings(g);
  InvalidateStep();
}

void TRANSFORMTOOL::LButtonUp(uint32, int, int) {
  view->ReleaseCapture();
  if (mode == kIdle) return;
  if (view->glyph) view->glyph->DropWorkOutline();
  // After a rotation or slant the frame becomes upright again around the new outline, with the
  // centre where the drag left it.
  ComputeFrame(false);
  // Idle must be set before UM_GLYPHCHANGED goes out, as its handlers may come back into this
  // tool.
  mode = kIdle;
  MapHandles();
  view->Invalidate();
  view->update();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

// Arrow keys move by 1 unit, or by 10 with Shift. Keys are ignored during a drag, whose next step
// would overwrite the move from its snapshot.
void TRANSFORMTOOL::KeyDown(int key, int, uint32) {
  if (mode != kIdle || !view->HasGlyph()) return;
  // Pressing Ctrl changes what a handle does, so the cursor is brought up to date on each key.
  SetCursor();
  const int step = viewinput::KeyDown(VK_SHIFT) ? 10 : 1;
  SPOINT d;
  switch (key) {
    case VK_LEFT: d = SPOINT(int16(-step), 0); break;
    case VK_RIGHT: d = SPOINT(int16(step), 0); break;
    case VK_UP: d = SPOINT(0, int16(step)); break;
    case VK_DOWN: d = SPOINT(0, int16(-step)); break;
    default: return;
  }
  RecordUndo();
  GLYPH* g = view->glyph;
  VIEWXFORM v = view->view;
  v.master = master;
  // Without a selection the frame holds the whole glyph, and the keys move
  // all of it.
  if (wholeGlyph) {
    ShiftSelection(g, &v, 0, 0, d, 1);
  } else {
    MoveSelection(g, &v, d, viewinput::KeyDown(VK_MENU) ? 1 : 0);
  }
  // ComputeFrame(false) does not touch the centre, so it is shifted here to stay with the outline.
  handles[kHandleCentre] = IPOINT(handles[kHandleCentre].x + d.x, handles[kHandleCentre].y + d.y);
  ComputeFrame(false);
  MapHandles();
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void TRANSFORMTOOL::KeyUp(int, int, uint32) { SetCursor(); }

// A coming change leaves the tool running; the frame is read again in OnGlyphChanged, when the new
// outline is there.
void TRANSFORMTOOL::OnGlyphChanging(int) {}

void TRANSFORMTOOL::OnGlyphChanged() { Reset(); }

// Outlines differ between masters, so the centre is placed anew. The snapshot can stay, since the
// next press takes its own.
void TRANSFORMTOOL::OnMasterChanged() {
  master = std::max(0, view->view.master);
  ComputeFrame(true);
  MapHandles();
  view->Invalidate();
}

void TRANSFORMTOOL::OnGlyphModified() {
  OnGlyphChanging(0);
  OnGlyphChanged();
  view->Invalidate();
}

// Shows what a press at the pointer would do. It works only in idle, so a drag keeps its cursor.
void TRANSFORMTOOL::SetCursor() {
  if (mode != kIdle || !view) return;
  const GPOINT p = view->CursorInClient();
  if (p.x < 0 || p.y < 0 || p.x >= view->width() || p.y >= view->height()) return;
  const int hit = HitHandle(p.x, p.y, viewinput::KeyDown(VK_CONTROL));
  int index = -1;
  switch (hit) {
    case kCorner0: case kCorner2: index = 1; break;
    case kCorner1: case kCorner3: index = 2; break;
    case kSlant: index = 11; break;
    // Remembered so that MouseMove changes the cursor only when the pointer enters another sector.
    case kRotate: index = rotateCursor = RotateCursor(p.x, p.y); break;
    case kCentre: index = 0; break;
    case kSlantV: index = 12; break;
    default: break;
  }
  // Inside the frame, away from its handles, and outside it, the tool's own cursor is shown.
  view->setCursor(index < 0 ? cursor : ToolCursor(kCursors[index]));
}

void TRANSFORMTOOL::Paint(CANVAS* canvas) {
  if (!ownsRightButton) return;
  // Scrolling or zooming moves the frame on screen, so the pixels are computed again; in a drag
  // MouseMove keeps them current.
  if (mode == kIdle) MapHandles();
  DrawFrame(canvas);
}

// Draws what the mode needs: all handles in idle and while moving, fewer during the other drags,
// and just the centre mark while that is dragged.
void TRANSFORMTOOL::DrawFrame(CANVAS* canvas) {
  if (!g_paintResources) return;
  const IPOINT* V = viewHandles;
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT&) {
    cv->SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    // Draws an open line through the listed handles, so callers repeat the first one to close the
    // frame.
    auto polygon = [cv, V](std::initializer_list<int> order) {
      const int* o = order.begin();
      cv->MoveTo(V[o[0]].x, V[o[0]].y);
      for (size_t i = 1; i < order.size(); ++i) cv->LineTo(V[o[i]].x, V[o[i]].y);
    };
    if (mode == kIdle || mode == kMove || mode <= kCorner3) {
      cv->SelectPen(g_paintResources->Pen(mode == kIdle || mode == kMove
                                              ? PAINT_RESOURCES::kPenLightGrey
                                              : PAINT_RESOURCES::kPenGrey));
      polygon(
          {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft, kHandleTopLeft});
      for (int i = kCorner0; i <= kCorner3; ++i) cv->NodeMarker(V[i].x, V[i].y, 2);
      if (mode == kIdle || mode == kMove) {
        cv->NodeMarker(V[kHandleTopMiddle].x, V[kHandleTopMiddle].y, 1);
        cv->NodeMarker(V[kHandleRightMiddle].x, V[kHandleRightMiddle].y, 0);
        cv->NodeMarker(V[kHandleCentre].x, V[kHandleCentre].y, 3);
      }
    } else if (mode == kSlant || mode == kSlantV) {
      cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
      polygon(
          {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft, kHandleTopLeft});
      cv->NodeMarker(V[kHandleCentre].x, V[kHandleCentre].y, 3);
    } else if (mode == kRotate) {
      cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenGrey));
      polygon({kHandleTopRight, kHandleBottomRight, kHandleBottomLeft, kHandleTopLeft,
               kHandleTopRight});
      cv->MoveTo(V[kHandleCentre].x, V[kHandleCentre].y);
      // The arrow points from the centre to the handle that the rotation follows.
      cv->ArrowTo(V[pivot].x, V[pivot].y, 8);
      cv->NodeMarker(V[kHandleRightMiddle].x, V[kHandleRightMiddle].y, 0);
      cv->NodeMarker(V[kHandleCentre].x, V[kHandleCentre].y, 3);
    } else if (mode == kCentre) {
      cv->NodeMarker(V[kHandleCentre].x, V[kHandleCentre].y, 3);
    }
  });
}

// Besides returning the pointer in glyph units, it sends the status bar the measure of the current
// drag.
int TRANSFORMTOOL::GetCoordinates(int* x, int* y, char*, char*) {
  if (!view) return kCoordX | kCoordY;
  const GPOINT cur = view->CursorInClient();
  const uint32 g = view->map->ToGlyphPacked(PackPoint(cur.x, cur.y));
  *x = PackedX(g);
  *y = PackedY(g);
  CURSORPOS pos(view->glyph);
  pos.x = *x;
  pos.y = *y;
  pos.flags = CURSORPOS::kX | CURSORPOS::kY;
  const uint16 deltas = CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kDX | CURSORPOS::kDY;
  if (mode >= kCorner0 && mode <= kCorner3) {
    // Scale factors in percent.
    pos.dx = Round(100 * sx), pos.dy = Round(100 * sy);
    pos.flags = deltas;
  } else if (mode == kSlant || mode == kSlantV) {
    // Slant factors times 100, so 0.3 shows as 30; these are not degrees.
    pos.dx = Round(100 * angleA), pos.dy = Round(100 * angleB);
    pos.flags = deltas;
  } else if (mode == kRotate) {
    pos.value2 = angleA == 0 && angleB == 0 ? 0.0 : std::atan2(angleA, angleB) * 57.29577951308232;
    pos.flags = CURSORPOS::kX | CURSORPOS::kY | CURSORPOS::kValue2;
  } else if (mode == kMove) {
    pos.dx = handles[kHandleTopLeft].x - pressHandles[kHandleTopLeft].x,
    pos.dy = handles[kHandleTopLeft].y - pressHandles[kHandleTopLeft].y;
    pos.flags = deltas;
  }
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&pos));
  return kCoordX | kCoordY;
}

void TRANSFORMTOOL::Apply() {
  applied = 1;
  view->PostToMain(UM_TOOLDONE, 0, 0);
  view->SendToFrame(UM_TOOLBARHIDE, 0, 0);
  // Comes last because the view may delete the tool here; no member may be used afterwards.
  Finish();
}

// Takes back every change made with the tool, then ends it in the same way as Apply.
void TRANSFORMTOOL::Cancel() {
  applied = 1;
  if (changed) {
    // Back to the outline before the tool's first change, in this window.
    changed = 0;
    // The undo may delete this tool. The view is therefore held in a local variable, and the test
    // below compares only the pointer before any member is used again.
    CEditWnd* v = view;
    toolundo::BackToSnapshot(v, stepsAtSnapshot_);
    if (v->currentTool != this) return;
  }
  Apply();
}

void TRANSFORMTOOL::UpdateStackCommand(int id, int* enable, int* check) {
  *enable = IsStackCommand(id) ? 1 : 0;
  *check = 0;
}

void RegisterTransformTools() {
  // The view takes ownership of the new tool; the pointer returned is only for the caller's use.
  RegisterGlyphTool(GlyphTool::Transform, [](CEditWnd* v, TOOL* p, const GlyphToolArgs&) -> TOOL* {
    return v->PushTool(std::make_unique<TRANSFORMTOOL>(v, p));
  });
}
