// The hinting tool's gestures: hit tests on the hinting points, zone
// markers, problem markers and command labels; presses, drags and releases
// that create commands, deltas and zone deltas; bitmap editing; the
// context menus and the mode keys.
#include <QMenu>

#include <algorithm>
#include <cmath>

#include "dialogs/vettoscandlg.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthpreview.h"
#include "glyphwindow/tools/tthtool.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/stringids.h"

namespace {

// Rounds to the nearest integer, with exact halves going down: 2.5 gives 2 and -0.5 gives -1. All
// pixel and eighth-of-pixel values below are rounded this way, so drawing and hit tests agree at
// the halves.
int Round(double v) { return int(std::ceil(v - 0.5)); }

// A range test: it holds only while the four delta kinds are numbered consecutively between these
// two ends.
bool IsDeltaKind(int t) { return t >= kTthMiddleDeltaH && t <= kTthFinalDeltaV; }
// A kind not listed here counts as vertical, so a new horizontal kind must be added or its links
// will bend and be filtered as vertical ones.
bool IsHorizontalKind(int t) {
  return t == kTthSingleLinkH || t == kTthDoubleLinkH || t == kTthAlignH || t == kTthInterpolateH ||
         t == kTthMiddleDeltaH || t == kTthFinalDeltaH;
}
bool IsLinkKind(int t) { return t >= kTthSingleLinkH && t <= kTthDoubleLinkV; }
bool IsInterpolationKind(int t) { return t == kTthInterpolateH || t == kTthInterpolateV; }

// The modes in Tab order.
constexpr int kTabOrder[] = {ID_TTH_ALIGN, ID_TTH_SINGLE,    ID_TTH_DOUBLE,
                             ID_TTH_INTERPOLATE, ID_TTH_MID_DELTA, ID_TTH_FINAL_DELTA};

// Context submenus of menu 319.
enum : int {
  kMenuDefault = 0,
  kMenuPoint = 1,
  kMenuSingleLink = 2,
  kMenuDoubleLink = 3,
  kMenuCommand = 4,
  kMenuZone = 5,
  kMenuAlign = 6,
  kMenuInterpolate = 7,
  kMenuBitmap = 8,
  kMenuDelta = 9,
  kContextMenu = 319,
  // Stem i gets the command id 40700 + i in the menu that LinkMenu builds, which ends at 40899 and
  // so has room for 200 stems.
  kStemItemFirst = 40700,
};

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

double TTTOOL::Factor() const { return double(interpreter.upm) / double(std::max(ppem_, 1)); }

// Dividing by 64 turns 26.6 into pixels, and Factor() turns pixels into font units. With 1000
// units per em at 20 ppem the factor is 50, so x = 96 is 1.5 pixels, or 75 units right of originX.
IPOINT TTTOOL::FontPoint(const TTH_POINT& p) const {
  const double f = Factor();
  return IPOINT(Round(p.x / 64.0 * f) + interpreter.originX, Round(p.y / 64.0 * f) + interpreter.originY);
}

IPOINT TTTOOL::ToScreen(const TTH_POINT& p) const {
  const IPOINT g = FontPoint(p);
  IPOINT s;
  view->view.MapPointInt(&s, g.x, g.y);
  return s;
}

// An index without a point gives (0, 0) instead of failing, so a command's anchor can be computed
// even when one of its points cannot be found.
IPOINT TTTOOL::PointOnScreen(int index) const {
  const TTH_POINT* p = interpreter.Unhinted(index);
  return p ? ToScreen(*p) : IPOINT(0, 0);
}

IPOINT TTTOOL::GlyphAt(int x, int y) const {
  // Without a map the view coordinates come back unchanged.
  if (!view->map) return IPOINT(x, y);
  return IPOINT(view->map->ToGlyphX(x), view->map->ToGlyphY(y));
}

// The control points lie at the thirds of the line and are then moved 8 screen pixels, in y for
// horizontal kinds and in x for the others, so the curve stands off the straight line. From (0, 0)
// to (90, 0) a horizontal link gets (30, 8) and (60, 8).
void TTTOOL::LinkCurve(IPOINT p, IPOINT q, int type, IPOINT control[2]) const {
  const int dx = Round((q.x - p.x) * 0.33333), dy = Round((q.y - p.y) * 0.33333);
  control[0] = IPOINT(p.x + dx, p.y + dy);
  control[1] = IPOINT(q.x - dx, q.y - dy);
  const bool horizontal = IsHorizontalKind(type);
  for (int i = 0; i < 2; ++i) {
    if (horizontal)
      control[i].y += 8;
    else
      control[i].x += 8;
  }
}

// HitCommand and HitProblem both measure from this position, so a shift changed here moves the
// sensitive spots of labels and problem markers together.
IPOINT TTTOOL::CommandAnchor(const TTH_COMMAND* c) const {
  IPOINT p = PointOnScreen(c->p[0]);
  switch (c->type) {
    case kTthAlignTop:
      p.y -= 4;
      break;
    case kTthAlignBottom:
      p.y += 4;
      break;
    case kTthSingleLinkH:
    case kTthSingleLinkV:
    case kTthDoubleLinkH:
    case kTthDoubleLinkV: {
      const IPOINT q = PointOnScreen(c->p[1]);
      IPOINT k[2];
      // A cubic curve at its parameter 1/2 is (p + 3k0 + 3k1 + q) / 8. For a horizontal link from
      // (0, 0) to (90, 0), with controls (30, 8) and (60, 8), the label stands at (45, 6).
      LinkCurve(p, q, c->type, k);
      // The curve at its middle.
      p = IPOINT(Round((p.x + 3.0 * k[0].x + 3.0 * k[1].x + q.x) / 8.0),
                 Round((p.y + 3.0 * k[0].y + 3.0 * k[1].y + q.y) / 8.0));
      break;
    }
    case kTthInterpolateH:
    case kTthInterpolateV:
      p.x += 6, p.y += 6;
      break;
    case kTthMiddleDeltaH:
    case kTthFinalDeltaH:
      // For a delta p[1] is the shift in eighths of a pixel, so the label stands where the shift
      // takes the point. A value of 4 at factor 50 and scale 0.5 is 12.5 screen pixels, rounded to
      // 12.
      if (view->map) p.x += Round(c->p[1] / 8.0 * Factor() * view->map->scaleX);
      break;
    case kTthMiddleDeltaV:
    case kTthFinalDeltaV:
      if (view->map) p.y += Round(c->p[1] / 8.0 * Factor() * view->map->scaleY);
      break;
    default:
      break;
  }
  return p;
}

// Neighbouring markers are only 2 pixels apart, less than the hit tolerance, so zones at the same
// height overlap; see HitZoneMarker for which one wins.
int TTTOOL::ZoneMarkerX(int zone) const { return 2 + 2 * zone; }

// Bottom zones first, then top zones: the zone's edge the marker stands at.
int TTTOOL::ZonePosition(int zone) const {
  // The zone must lie in 0..ZoneCount() - 1, as nothing is checked here. With two bottom zones,
  // zone 3 is fontTopZones[1].
  const int nb = int(interpreter.fontBottomZones.size());
  if (zone < nb) return interpreter.fontBottomZones[size_t(zone)].position;
  return interpreter.fontTopZones[size_t(zone - nb)].position;
}

int TTTOOL::ZoneCount() const {
  return int(interpreter.fontBottomZones.size() + interpreter.fontTopZones.size());
}

int TTTOOL::HitPoint(int x, int y) const {
  const int n = int(interpreter.unhintedPoints.size());
  // The last two points are the side-bearing points and are tested separately below. The first
  // match in index order wins, not the nearest one, so an outline point is preferred to a
  // side-bearing marker.
  for (int i = 0; i < n - 2; ++i) {
    const IPOINT s = PointOnScreen(i);
    if (std::abs(s.x - x) < 4 && std::abs(s.y - y) < 4) return i;
  }
  // The side-bearing points, by their markers below them.
  for (int i = std::max(n - 2, 0); i < n; ++i) {
    const IPOINT s = PointOnScreen(i);
    // The marker hangs 10 pixels below its point: a point at y = 200 is hit from 205 to 215, not
    // at 200 itself.
    if (std::abs(s.x - x) <= 5 && std::abs(s.y + 10 - y) <= 5) return i;
  }
  return -1;
}

int TTTOOL::HitZoneMarker(int x, int y) const {
  // Zones are tried in number order, so where markers overlap the lowest number wins, and a bottom
  // zone beats a top zone.
  for (int z = 0; z < ZoneCount(); ++z) {
    IPOINT s;
    // Zone positions are measured from the glyph's origin, so originY is added before mapping to
    // the screen.
    view->view.MapPointInt(&s, 0, ZonePosition(z) + interpreter.originY);
    if (std::abs(ZoneMarkerX(z) - x) <= 5 && std::abs(s.y - y) <= 5) return z;
  }
  return -1;
}

int TTTOOL::HitProblem(int x, int y) const {
  const int direction = TthToolState().direction;
  for (size_t i = 0; i < interpreter.problems.size(); ++i) {
    const TTH_PROBLEM& p = interpreter.problems[i];
    // Only problems of the direction being edited can be hit. The index is checked against the
    // program because At() is called with it next, and LButtonDown relies on this check when it
    // looks up the command again.
    if (p.direction != direction || p.command < 0 || p.command >= interpreter.Count()) continue;
    const IPOINT a = CommandAnchor(interpreter.At(p.command));
    // The sensitive spot is centred 4 pixels right of and below the command's label. The result is
    // an index into problems, not a command index.
    if (std::abs(a.x + 4 - x) <= 5 && std::abs(a.y + 4 - y) <= 5) return int(i);
  }
  return -1;
}

int TTTOOL::HitCommand(int x, int y) const {
  const bool horizontal = TthToolState().direction == 1;
  // Deltas are tried before other commands, with a slightly smaller tolerance, so a delta label
  // lying on another label can still be picked.
  for (int i = 0; i < interpreter.Count(); ++i) {
    const TTH_COMMAND* c = interpreter.At(i);
    if (!IsDeltaKind(c->type) || IsHorizontalKind(c->type) != horizontal) continue;
    // In this pass a delta counts only within its own sizes p[2]..p[3]: one made for 10 to 14 ppem
    // is passed over at 15.
    if (ppem_ < c->p[2] || ppem_ > c->p[3]) continue;
    const IPOINT a = CommandAnchor(c);
    if (std::abs(a.x - x) <= 4 && std::abs(a.y - y) <= 4) return i;
  }
  // These are command kind numbers, kept apart by direction; a kind in neither list cannot be hit
  // in this second pass.
  static constexpr int kHorizontal[] = {3, 5, 7, 13};
  static constexpr int kVertical[] = {1, 2, 4, 6, 8, 14, 21, 23};
  for (int i = 0; i < interpreter.Count(); ++i) {
    const TTH_COMMAND* c = interpreter.At(i);
    const bool listed = horizontal ? std::find(std::begin(kHorizontal), std::end(kHorizontal), c->type) != std::end(kHorizontal)
                                   : std::find(std::begin(kVertical), std::end(kVertical), c->type) != std::end(kVertical);
    if (!listed) continue;
    const IPOINT a = CommandAnchor(c);
    if (std::abs(a.x - x) <= 5 && std::abs(a.y - y) <= 5) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Bitmap editing

int TTTOOL::SetBitmapPixel(int x, int y, int value) {
  GLYPH* g = view->glyph;
  const int at = g->FindBitmap(ppem_);
  // Without a bitmap at this size the answer is 1, the same as for a place outside the image, and
  // nothing changes.
  if (at < 0 || !g->bitmaps[size_t(at)].image) return 1;
  IMAGESLOT& slot = g->bitmaps[size_t(at)];
  IMAGE& image = *slot.image;
  const IPOINT q = GlyphAt(x, y);
  const double f = Factor();
  // Font units become pixels from the glyph's origin, then columns of the image by taking off its
  // offset slot.a. At factor 50 with slot.a = 1, a place 175 units right of the origin is 3.5
  // pixels, hence column 2.
  const int column = int((q.x - interpreter.originX) / f - slot.a);
  const int row = int((q.y - interpreter.originY) / f - slot.b);
  // Outside the image a pixel reads as set and stays.
  if (column < 0 || row < 0 || column >= image.width || row >= image.height) return 1;
  const int former = image.IsBackground(column, row) ? 0 : 1;
  // A negative value inverts the pixel, which the press uses; the drag passes 0 or 1 and so can
  // cross a pixel repeatedly without flipping it back.
  const int want = value < 0 ? !former : value;
  if (want == former) return former;
  image.SetBit(column, row, want == 0);
  // Only the flag is set for each pixel; Changed() follows once, when the button is released.
  changed_ = true;
  IPOINT corner;
  view->view.MapPointInt(&corner, Round((slot.a + column) * f) + interpreter.originX,
                         Round((slot.b + row) * f) + interpreter.originY);
  const int side = std::max(1, Round(f * (view->map ? std::fabs(view->map->scaleX) : 1.0)));
  // The corner is the pixel's lower left while widget y grows downwards, so the rectangle starts a
  // side above it. One or two spare pixels around it take in rounding: a side of 10 repaints 13 by
  // 13.
  view->update(view->WidgetRect(QRect(corner.x - 1, corner.y - side - 1, side + 3, side + 3)));
  RefreshOptionsPreview();
  if (preview) preview->View()->update();
  return former;
}

// ---------------------------------------------------------------------------
// Presses, drags and releases

void TTTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (capturing || !ready || !view || !view->HasGlyph()) return;
  pressX = int16(x), pressY = int16(y);
  if (mode == ID_TTH_BITMAP) {
    GLYPH* g = view->glyph;
    // The undo step must be announced before the first pixel changes. Without a bitmap at this
    // size there is nothing to edit and no step is made.
    if (g->FindBitmap(ppem_) >= 0) Announce(555);
    view->Capture();
    capturing = 1;
    // The press inverts one pixel, and the rest of the stroke paints that same new value: starting
    // on a clear pixel draws, starting on a set one erases. A press outside the image reads as
    // set, so its stroke erases.
    pixelValue = !SetBitmapPixel(x, y, -1);
    return;
  }
  if (viewinput::KeyDown(VK_MENU)) {
    // A measurement over the hinting tool.
    if (const GlyphToolMaker& make = FindGlyphTool(GlyphTool::Meter)) {
      GlyphToolArgs args;
      args.index = 1;
      args.a = x;
      args.b = y;
      make(view, this, args);
    }
    return;
  }
  draggedZone = -1;
  const bool deltaMode = mode == ID_TTH_MID_DELTA || mode == ID_TTH_FINAL_DELTA;
  // The second half of an interpolation: an earlier drag left firstPoint and basePoint set, and
  // this press picks the third point. The capture is taken even when no point is hit, so the user
  // can still drag onto one, and a release elsewhere drops the gesture.
  if (mode == ID_TTH_INTERPOLATE && basePoint >= 0) {
    const int p = HitPoint(x, y);
    if (p >= 0) {
      pressedPoint = p;
      DrawPressedPoint(nullptr);
    }
    view->Capture();
    capturing = 1;
    return;
  }
  // The order of these tests is the priority where things overlap: point, zone marker, problem
  // marker, command label, and last the zone at the clicked height.
  const int p = HitPoint(x, y);
  if (p >= 0) {
    view->Capture();
    capturing = 1;
    // Both ends start on the same point and MouseMove moves only pressedPoint. A release without
    // leaving the point finds them equal, and the link modes then make nothing.
    pressedPoint = firstPoint = p;
    if (deltaMode) {
      deltaDragActive = 0;
      deltaX = deltaY = 0;
      deltaDirection = TthToolState().direction;
      // Deltas and alignments concern a single point, so they work with pressedPoint alone and
      // have no first point.
      firstPoint = -1;
    }
    if (mode == ID_TTH_ALIGN) firstPoint = -1;
    DrawPointMark(nullptr, firstPoint);
    DrawPressedPoint(nullptr);
    return;
  }
  const int z = HitZoneMarker(x, y);
  if (z >= 0) {
    zoneDragActive = 0;
    zoneDelta = 0;
    draggedZone = selectedZone = z;
    view->Capture();
    capturing = 1;
    view->Invalidate();
    return;
  }
  const int problem = HitProblem(x, y);
  if (problem >= 0) {
    const TTH_PROBLEM& pr = interpreter.problems[size_t(problem)];
    const IPOINT a = CommandAnchor(interpreter.At(pr.command));
    CVettoscanDlg dialog(553, view, a.x, a.y, pr.message);
    dialog.DoModal();
    return;
  }
  const int c = HitCommand(x, y);
  if (c >= 0) {
    // The list row is taken to be the command's index, so the program panel must keep its rows in
    // program order.
    if (program && program->List()) program->List()->setCurrentRow(c);
    return;
  }
  const IPOINT q = GlyphAt(x, y);
  // A click inside a zone but off its marker only selects it; with no capture taken it cannot
  // start a zone drag.
  const int zone = interpreter.FindZone(q.y - interpreter.originY);
  if (zone >= 0) {
    selectedZone = zone;
    view->Invalidate();
  }
}

void TTTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!capturing || !view || !view->HasGlyph()) return;
  if (mode == ID_TTH_BITMAP) {
    SetBitmapPixel(x, y, pixelValue);
    return;
  }
  const double moved = std::hypot(double(x - pressX), double(y - pressY));
  const IPOINT q = GlyphAt(x, y);
  if (draggedZone >= 0) {
    // Movement up to 3 pixels still counts as a click, which LButtonUp treats differently. Once
    // active, the drag stays so even if the pointer returns to its start.
    if (!zoneDragActive && moved > 3) zoneDragActive = 1;
    if (!zoneDragActive) return;
    DrawZoneDrag(nullptr);
    // The distance from the zone's edge in eighths of a pixel, limited to one pixel either way. At
    // factor 50, a pointer 30 units above the edge gives 4.8, rounded to 5.
    zoneDelta = std::clamp(Round((q.y - interpreter.originY - ZonePosition(draggedZone)) * 8.0 / Factor()), -8, 8);
    DrawZoneDrag(nullptr);
    return;
  }
  if (mode == ID_TTH_MID_DELTA || mode == ID_TTH_FINAL_DELTA) {
    if (pressedPoint < 0) return;
    // Remembers whether the feedback is already on the view. On the move that starts the drag
    // there is nothing to erase, and drawing it then would leave a stray mark.
    const bool shown = deltaDragActive != 0;
    if (!deltaDragActive && moved > 3) deltaDragActive = 1;
    if (!deltaDragActive) return;
    // Erasing has to come before deltaX and deltaY change, since the feedback must be drawn again
    // with the same values to vanish.
    if (shown) DrawDeltaDrag(nullptr);
    const IPOINT at = FontPoint(interpreter.unhintedPoints[size_t(pressedPoint)]);
    deltaX = int16(std::clamp(Round((q.x - at.x) * 8.0 / Factor()), -8, 8));
    deltaY = int16(std::clamp(Round((q.y - at.y) * 8.0 / Factor()), -8, 8));
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool reverse = g_options && g_options->TTToolReverseShift;
    // Shift keeps the drag on the axis of the current direction; with TTToolReverseShift set, the
    // axis is kept unless Shift is held.
    if (shift != reverse) {
      if (TthToolState().direction == 1)
        deltaY = 0;
      else
        deltaX = 0;
    }
    DrawDeltaDrag(nullptr);
    return;
  }
  const int p = HitPoint(x, y);
  // The old mark is erased before pressedPoint changes and the new one drawn after. Off every
  // point pressedPoint becomes -1, so releasing there makes no command.
  if (p != pressedPoint) {
    DrawPressedPoint(nullptr);
    pressedPoint = p;
    DrawPressedPoint(nullptr);
  }
}

void TTTOOL::EndCapture() {
  capturing = 0;
  if (view) view->ReleaseCapture();
}

// Ends an edit made by a gesture: the program is stored in the glyph first, then the size and
// panels are refreshed, and the change is announced last. Callers send Announce(555) before
// editing.
void TTTOOL::AfterGesture() {
  Store();
  SetPpem(-1, true, true);
  RefreshPreviewPanel();
  Changed();
}

// The alignment a vertical link or the align mode gives point p: its zone
// when its height lies in one (not with Shift), else an alignment to grid.
std::unique_ptr<TTH_COMMAND> TTTOOL::NewAlignment(int p, bool useZones) {
  const bool horizontal = TthToolState().direction == 1;
  // Horizontal alignments do not look at zones, which are heights; useZones has no effect here.
  if (horizontal) {
    auto a = interpreter.NewCommand(kTthAlignH);
    a->p[0] = p, a->p[1] = alignmentKind;
    return a;
  }
  // The point's height is taken from the glyph's origin, as the zone positions are.
  const int h = FontPoint(interpreter.unhintedPoints[size_t(p)]).y - interpreter.originY;
  const int zone = useZones ? interpreter.FindZone(h) : -1;
  const int nb = int(interpreter.fontBottomZones.size());
  if (zone < 0) {
    auto a = interpreter.NewCommand(kTthAlignV);
    a->p[0] = p, a->p[1] = alignmentKind;
    return a;
  }
  auto a = interpreter.NewCommand(zone < nb ? kTthAlignBottom : kTthAlignTop);
  // FindZone numbers bottom and top zones in one row, but the command holds a number within its
  // own list: with two bottom zones, zone 3 becomes top zone 1.
  a->p[0] = p, a->p[1] = zone < nb ? zone : zone - nb;
  return a;
}

void TTTOOL::LButtonUp(uint32 flags, int x, int y) {
  if (!capturing || !view || !view->HasGlyph()) return;
  const bool horizontal = TthToolState().direction == 1;
  const int n = int(interpreter.unhintedPoints.size());
  if (mode == ID_TTH_BITMAP) {
    EndCapture();
    if (preview) preview->View()->update();
    Changed();
    return;
  }
  // The first drag of an interpolation ends on a second point: it becomes the base, firstPoint is
  // kept, and the gesture waits for another press. Nothing is added to the program yet.
  if (mode == ID_TTH_INTERPOLATE && basePoint < 0 && pressedPoint >= 0 && pressedPoint != firstPoint) {
    DrawPressedPoint(nullptr);
    basePoint = pressedPoint;
    pressedPoint = -1;
    DrawPointMark(nullptr, basePoint);
    EndCapture();
    return;
  }
  const bool deltaMode = mode == ID_TTH_MID_DELTA || mode == ID_TTH_FINAL_DELTA;
  if (deltaMode && deltaDragActive) {
    DrawDeltaDrag(nullptr);
    Announce(555);
    const bool final = mode == ID_TTH_FINAL_DELTA;
    const int point = pressedPoint;
    // Both axes are stored from one drag; with the movement held to one axis, the other value is
    // 0.
    SetDelta(1, deltaX, point, final);
    SetDelta(0, deltaY, point, final);
    deltaDragActive = 0;
    pressedPoint = -1;
    EndCapture();
    if (options && options->Delta()) options->Delta()->SetValue(horizontal ? deltaX : deltaY);
    AfterGesture();
    return;
  }
  if (draggedZone >= 0) {
    const int zone = draggedZone;
    // A dragged marker gives its own value, while a plain click on it applies the value standing
    // in the options panel.
    int value = zoneDelta;
    if (zoneDragActive) {
      DrawZoneDrag(nullptr);
    } else if (options && options->Delta()) {
      value = options->Delta()->Value();
    }
    if (options) {
      // An upper size below the lower one is raised to it, so the loop covers at least one size:
      // from 12 to 0 means 12 only.
      const int from = options->deltaFrom, to = std::max(options->deltaFrom, options->deltaTo);
      for (int p = from; p <= to; ++p) view->font->ttinfo.SetZoneDelta(zone, p, value);
      // Zone deltas belong to the font: it is changed without a glyph
      // message.
      view->font->modified = 1;
      if (zoneDragActive && options->Delta()) options->Delta()->SetValue(value);
    }
    zoneDragActive = 0;
    draggedZone = -1;
    EndCapture();
    SetPpem(-1, true, true);
    RefreshPreviewPanel();
    return;
  }

  EndCapture();
  // The marks are erased while the fields still name the points they were drawn for; the fields
  // are reset only after their values are copied to p, q and b.
  DrawPointMark(nullptr, firstPoint);
  DrawPointMark(nullptr, basePoint);
  const int p = firstPoint, q = pressedPoint, b = basePoint;
  DrawPressedPoint(nullptr);
  pressedPoint = firstPoint = basePoint = -1;
  const bool valid = q >= 0 && q < n;
  const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
  // -1 stands for no alignment of the destination; otherwise the chosen alignment kind goes into
  // the command.
  const int dest = destinationAlignment ? alignmentKind : -1;
  // Shift asks for no stem (-1). A stemChoice of -2 looks for a stem matching the two points, and
  // other values are used as they are.
  auto stemFor = [&](int a, int c) {
    if (shift) return -1;
    return stemChoice == -2 ? interpreter.FindStemForPoints(horizontal, a, c) : stemChoice;
  };
  std::vector<std::unique_ptr<TTH_COMMAND>> made;
  int replaceAt = -1;
  switch (mode) {
    case ID_TTH_ALIGN:
      if (!valid) break;
      made.push_back(NewAlignment(q, !shift));
      // An alignment the point already has in this direction is replaced in place, so repeating
      // the gesture does not pile up alignments.
      replaceAt = interpreter.FindAlignCommand(horizontal, q);
      break;
    case ID_TTH_SINGLE: {
      if (!valid || p < 0 || q == p) break;
      // A link needs a settled start point. If no command moves p yet, an alignment for it is put
      // before the link in the program; Ctrl leaves it out.
      if (!ctrl && interpreter.FindCommandMovingPoint(horizontal, -1, p) < 0) {
        if (horizontal || interpreter.FindAlignCommand(false, p) < 0) made.push_back(NewAlignment(p, true));
      }
      int stem = stemFor(p, q);
      // This -2 is not the -2 of stemChoice: in the link's p[2] it means a rounded distance
      // without a stem, and -1 an unrounded one.
      if (stem < 0) stem = distanceRounding ? -2 : -1;
      auto link = interpreter.NewCommand(horizontal ? kTthSingleLinkH : kTthSingleLinkV);
      link->p[0] = p, link->p[1] = q;
      // With Ctrl, a horizontal link from the first side-bearing point ignores the stem, rounding
      // and destination choices and gets fixed values.
      if (horizontal && ctrl && p == n - 2) {
        link->p[2] = -1, link->p[3] = 0;
      } else {
        link->p[2] = stem, link->p[3] = dest;
      }
      made.push_back(std::move(link));
      break;
    }
    case ID_TTH_DOUBLE: {
      if (!valid || p < 0 || q == p) break;
      auto link = interpreter.NewCommand(horizontal ? kTthDoubleLinkH : kTthDoubleLinkV);
      link->p[0] = p, link->p[1] = q, link->p[2] = stemFor(p, q);
      made.push_back(std::move(link));
      break;
    }
    case ID_TTH_INTERPOLATE: {
      // All three points must differ. The first two already do, because basePoint is set only when
      // it is not firstPoint.
      if (!valid || b < 0 || p < 0 || q == p || q == b) break;
      auto c = interpreter.NewCommand(horizontal ? kTthInterpolateH : kTthInterpolateV);
      // Dragging from point 5 to point 9 and then clicking point 7 stores 9, 5, 7.
      c->p[0] = b, c->p[1] = p, c->p[2] = q, c->p[3] = dest;
      made.push_back(std::move(c));
      break;
    }
    case ID_TTH_MID_DELTA:
    case ID_TTH_FINAL_DELTA: {
      if (!valid) break;
      const int value = options && options->Delta() ? options->Delta()->Value() : 0;
      const bool final = mode == ID_TTH_FINAL_DELTA;
      // Middle deltas are 20 and 21, final ones 22 and 23, the odd number being vertical: a final
      // vertical delta is 23.
      const int type = (final ? 22 : 20) + (horizontal ? 0 : 1);
      // Nothing to do when no delta of the point is there to remove.
      if (value == 0 && interpreter.FindDelta(type, q, options ? options->deltaFrom : ppem_,
                                              options ? std::max(options->deltaFrom, options->deltaTo) : ppem_) < 0)
        break;
      Announce(555);
      SetDelta(TthToolState().direction, value, q, final);
      AfterGesture();
      // SetDelta has already edited the program, so the code below, which adds the commands in
      // made, is passed by.
      return;
    }
    default:
      break;
  }
  if (made.empty()) return;
  // Only a gesture that makes something leaves an undo step.
  Announce(555);
  for (auto& c : made) {
    // Each command is prepared before the interpreter takes ownership of it; c is empty after the
    // move.
    c->Prepare(&interpreter);
    if (replaceAt >= 0 && replaceAt < interpreter.Count()) {
      interpreter.commands[size_t(replaceAt)] = std::move(c);
      // Only the first command may replace an old one; further ones are appended in the order they
      // were made.
      replaceAt = -1;
    } else {
      interpreter.Append(std::move(c));
    }
  }
  AfterGesture();
}

// ---------------------------------------------------------------------------
// Context menus

void TTTOOL::RequestMenu(int x, int y, int submenu, QMenu* menu) {
  // The request is a local object, so its address holds good only during the SendToFrame call. A
  // null menu leaves the choice to menuId and submenu.
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  request.submenu = submenu;
  request.menuId = kContextMenu;
  request.menu = menu;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

void TTTOOL::OwnContextMenu(int x, int y) {
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

QMenu* TTTOOL::LinkMenu(int submenu, const TTH_COMMAND* link) {
  // menuCopy_ owns the loaded menu and the returned submenu is part of it, so the pointer is valid
  // only until the next call replaces the copy. Each call starts afresh, so stem items do not
  // accumulate.
  menuCopy_.reset(LoadMenuResource(kContextMenu));
  if (!menuCopy_) return nullptr;
  const QList<QAction*> top = menuCopy_->actions();
  if (submenu >= top.size() || !top[submenu]->menu()) return nullptr;
  QMenu* sub = top[submenu]->menu();
  QMenu* distance = nullptr;
  for (QAction* a : sub->actions())
    if (a->menu() && a->text().remove('&') == QStringLiteral("Distance alignment")) distance = a->menu();
  if (distance && view->font) {
    const bool horizontal = TthToolState().direction == 1;
    // Horizontal commands work along x, where the widths of vertical stems are measured, hence the
    // crossed names.
    const int count = horizontal ? view->font->ttinfo.vstem_data.count : view->font->ttinfo.hstem_data.count;
    for (int i = 0; i < count && kStemItemFirst + i <= 40899; ++i) {
      const QString label = StemLabel(view->font, horizontal, i);
      QAction* a = CommandRegistry::Instance().Register(kStemItemFirst + i, label);
      a->setText(label);
      a->setData(kStemItemFirst + i);
      a->setCheckable(true);
      a->setChecked(link && link->p[2] == i);
      distance->addAction(a);
    }
  }
  return sub;
}

void TTTOOL::RButtonDown(uint32 flags, int x, int y) {
  if (capturing || deltaDragActive || !view || !view->HasGlyph()) return;
  const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
  if (mode == ID_TTH_BITMAP) {
    if (ctrl)
      OwnContextMenu(x, y);
    else
      RequestMenu(x, y, kMenuBitmap, nullptr);
    return;
  }
  const int point = HitPoint(x, y);
  const int command = HitCommand(x, y);
  const int zone = HitZoneMarker(x, y);
  // All targets of an earlier menu are cleared first, so that a menu command cannot act on
  // something hit by a former click.
  menuZone = menuZoneDelta = -1;
  menuCommand = selectedCommand = -1;
  menuPoint = menuPointCopy = -1;
  // A label wins over a point beneath it; holding Shift skips the label and reaches the point.
  if (command >= 0 && !shift) {
    if (ctrl) {
      DeleteCommand(command, false);
      Changed();
      return;
    }
    menuCommand = selectedCommand = command;
    const TTH_COMMAND* c = interpreter.At(command);
    int submenu = kMenuCommand;
    switch (c->type) {
      case kTthAlignTop:
      case kTthAlignBottom:
      case kTthAlignH:
      case kTthAlignV:
        submenu = kMenuAlign;
        break;
      case kTthSingleLinkH:
      case kTthSingleLinkV:
        submenu = kMenuSingleLink;
        break;
      case kTthDoubleLinkH:
      case kTthDoubleLinkV:
        submenu = kMenuDoubleLink;
        break;
      case kTthInterpolateH:
      case kTthInterpolateV:
        submenu = kMenuInterpolate;
        break;
      default:
        if (IsDeltaKind(c->type)) submenu = kMenuDelta;
        break;
    }
    // Only links need a menu built with the font's stems; for other kinds the frame gets just the
    // submenu number.
    QMenu* copy = IsLinkKind(c->type) ? LinkMenu(submenu, c) : nullptr;
    RequestMenu(x, y, submenu, copy);
    return;
  }
  if (point >= 0) {
    menuPoint = menuPointCopy = point;
    DrawPointMark(nullptr, point);
    RequestMenu(x, y, kMenuPoint, nullptr);
    return;
  }
  if (zone < 0) {
    if (ctrl)
      OwnContextMenu(x, y);
    else
      ShowContextMenu(x, y);
    return;
  }
  // Index of the zone's delta at the current size, or negative when it has none; the menu's
  // commands find it in menuZoneDelta.
  const int u = view->font->ttinfo.FindZoneDelta(zone, ppem_);
  // Ctrl removes the zone's delta at this size at once, without a menu. It belongs to the font, so
  // the font is marked as modified.
  if (ctrl && u >= 0) {
    view->font->ttinfo.zoneDeltas.RemoveAt(u, 1, false);
    view->font->modified = 1;
    SetPpem(-1, true, true);
    RefreshPreviewPanel();
    return;
  }
  menuZone = zone;
  menuZoneDelta = u;
  RequestMenu(x, y, kMenuZone, nullptr);
}

void TTTOOL::KeyDown(int key, int repeat, uint32 flags) {
  if (!view || !view->HasGlyph()) {
    TOOL::KeyDown(key, repeat, flags);
    return;
  }
  if (key != VK_TAB) {
    TOOL::KeyDown(key, repeat, flags);
    return;
  }
  const bool back = viewinput::KeyDown(VK_SHIFT);
  // Bitmap editing is not part of the Tab cycle: Tab leaves it for the align mode in either
  // direction, and the preview panel's editing flag has to be cleared with it.
  if (mode == ID_TTH_BITMAP) {
    mode = ID_TTH_ALIGN;
    if (preview && preview->View()->bitmapEditing) {
      preview->View()->bitmapEditing = false;
      preview->View()->update();
      view->Invalidate();
      RefreshOptionsPreview();
    }
  } else {
    const int count = int(std::size(kTabOrder));
    int at = int(std::find(std::begin(kTabOrder), std::end(kTabOrder), mode) - std::begin(kTabOrder));
    // A mode outside the cycle is treated as the first one.
    if (at >= count) at = 0;
    // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from turning
    // negative: from 0 with six modes, (0 + 5) % 6 is 5, the final delta.
    mode = kTabOrder[(at + (back ? count - 1 : 1)) % count];
  }
  // A gesture half made in the former mode goes.
  basePoint = firstPoint = pressedPoint = -1;
  view->Invalidate();
  SetCursor();
}

int TTTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  // During a delta drag the coordinates shown are the shift in eighths of a pixel, from -8 to 8,
  // instead of the pointer's position.
  if (!deltaDragActive) return TOOL::GetCoordinates(x, y, xText, yText);
  if (view) {
    CURSORPOS pos;
    pos.x = deltaX;
    pos.y = deltaY;
    pos.flags = CURSORPOS::kX | CURSORPOS::kY;
    view->SendToFrame(UM_TOOLSTATUS, 15, PtrParam(&pos));
  }
  *x = deltaX;
  *y = deltaY;
  return kCoordX | kCoordY;
}

int TTTOOL::GetHelpStringId() {
  switch (mode) {
    case ID_TTH_SINGLE:
      return firstPoint >= 0 && capturing ? IDS_TTH_SINGLE_SECOND : IDS_TTH_SINGLE_FIRST;
    case ID_TTH_DOUBLE:
      return firstPoint >= 0 && capturing ? IDS_TTH_DOUBLE_SECOND : IDS_TTH_DOUBLE_FIRST;
    case ID_TTH_INTERPOLATE:
      // basePoint is tested first because firstPoint stays set while the third point is awaited,
      // and would otherwise select the hint for the second.
      if (basePoint >= 0) return IDS_TTH_INTERPOLATE_THIRD;
      return firstPoint >= 0 && capturing ? IDS_TTH_INTERPOLATE_SECOND : IDS_TTH_INTERPOLATE_FIRST;
    case ID_TTH_MID_DELTA:
      return deltaDragActive ? IDS_TTH_MIDDLE_DRAG : IDS_TTH_MIDDLE;
    case ID_TTH_FINAL_DELTA:
      return deltaDragActive ? IDS_TTH_FINAL_DRAG : IDS_TTH_FINAL;
    default:
      return IDS_TTH_ALIGN;
  }
}
