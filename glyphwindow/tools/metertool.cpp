/*
 * Measures along a rubber line in the glyph view and turns the finished line into guides, an
 * anchor or a sidebearing. Begin fixes the start point and takes the capture, MouseMove snaps and
 * redraws the free end, and the button releases end the drag. The line is drawn with an XOR pen,
 * so erasing means drawing it a second time with the same start and end, and the drawn flag
 * records which state the screen is in. The menu commands run after a right-button measurement and
 * work from start and end, which keep their values once the line is gone.
 */
#include "glyphwindow/tools/metertool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
#include "model/segments.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/cursorids.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

namespace {

// Halves go down, not away from zero: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }
// Saturates instead of wrapping, so 40000 becomes 32767 and a point far outside the glyph stays on
// its own side.
int16 Clamp16(int64 v) { return int16(std::clamp<int64>(v, -32768, 32767)); }
int HitDistance() { return g_options ? g_options->EditHitDistance : 3; }

constexpr double kFifteenDegrees = 0.2617993877991;
constexpr uint32 kMaskRop = 0x990066;

}  // namespace

// With a start point the measurement begins inside the constructor, and temporary makes LButtonUp
// finish the tool afterwards. Without one the tool stays active for further measurements.
METERTOOL::METERTOOL(CEditWnd* v, TOOL* p, const GPOINT* startPoint) : TOOL(v, p) {
  pointerT = -1.0;
  LoadCursor();
  RefreshCursor();
  if (!view) return;
  glyphFrame = view->Frame();
  if (g_options && g_options->ShowMeterPanel) view->SendToFrame(UM_COMMAND, CMD_SHOWMETERPANEL, 0);
  if (startPoint) {
    LButtonDown(0, startPoint->x, startPoint->y);
    temporary = 1;
  }
}

void METERTOOL::LoadCursor() { UseCursor(kCursorMeter); }

// Converts to glyph units first and snaps there. The outline is added to the view's own snap
// flags, so the line catches on it even when the view's setting leaves it out.
SPOINT METERTOOL::Snapped(int x, int y) {
  SPOINT q(Clamp16(view->map->ToGlyphX(x)), Clamp16(view->map->ToGlyphY(y)));
  view->glyph->Snap(&view->view, HitDistance(), view->snapFlags | GLYPH::kSnapOutline, &q,
                    view->font->guides.get(), view->font->templateOutline.get(), nullptr);
  return q;
}

// A hit on a node or segment takes the start from the outline itself, together with the normal
// there; otherwise the start is just the snapped pointer. The hit test works on the view point,
// Snapped converts to glyph units on its own.
void METERTOOL::Begin(int x, int y) {
  GLYPH* g = view->glyph;
  SPOINT probe(Clamp16(x), Clamp16(y));
  int part = 0;
  double t = 1.0;
  const int n =
      g->HitTest(&view->view, HitDistance(), &probe, GLYPH::kHitNodesAndSegments, &part, &t, -1);
  onSegment = 0;
  normal = DPOINT();
  if (n >= 0) {
    g->PointAt(&start, &view->view, n, std::max(part, 0), t, &normal);
    // A t of exactly 1.0 stands for the node; another value lies inside the segment, and there
    // Shift measures along the normal.
    onSegment = t != 1.0 ? 1 : 0;
  } else {
    start = Snapped(x, y);
  }
  view->Capture();
  StartAutoScroll();
  // This flag is also what Measuring() reads, so from here on the move, paint and release handlers
  // take part.
  ownsRightButton = 1;
  // An end equal to the start marks an empty line. RButtonUp relies on this to tell a plain click
  // from a measurement.
  end = start;
  drawn = 0;
  SendStatus();
}

void METERTOOL::LButtonDown(uint32, int x, int y) {
  if (!view || !view->HasGlyph() || Measuring()) return;
  Begin(x, y);
}

void METERTOOL::RButtonDown(uint32, int x, int y) {
  if (!view || !view->HasGlyph() || Measuring()) return;
  rightMeasure = 1;
  Begin(x, y);
}

// Must run before start, end or the view mapping changes: the second XOR pass removes the line
// only if it covers the same pixels as the first.
void METERTOOL::Erase() {
  if (drawn) DrawLine(nullptr);
  drawn = 0;
}

// Erase looks at drawn and not at Measuring(), so it still works after ownsRightButton has been
// cleared.
void METERTOOL::LButtonUp(uint32, int, int) {
  if (!Measuring() || rightMeasure) return;
  ownsRightButton = 0;
  StopAutoScroll();
  view->ReleaseCapture();
  pointerT = -1.0;
  Erase();
  if (temporary) Finish();
}

// A real line leaves ownsRightButton set, which lets Paint keep the line on screen under the menu
// until OnExitMenuLoop. A click without movement ends the measurement here and sends the request
// with the menu fields as constructed.
void METERTOOL::RButtonUp(uint32, int x, int y) {
  if (!Measuring() || !rightMeasure) return;
  rightMeasure = 0;
  StopAutoScroll();
  view->ReleaseCapture();
  pointerT = -1.0;
  CONTEXTMENUREQUEST request;
  request.x = x;
  request.y = y;
  if (start.x != end.x || start.y != end.y) {
    // The line stays shown while the menu is open.
    request.submenu = 0;
    request.menuId = IDR_METER_TOOL_MENU;
  } else {
    ownsRightButton = 0;
    Erase();
  }
  view->SendToFrame(UM_TOOLREQUEST, FRAMEREQUEST_CONTEXTMENU, PtrParam(&request));
}

// Holding Ctrl gives the right button away, so a measurement starts with it only when Ctrl is up.
int METERTOOL::WantsRightButton(uint32 flags, int, int) { return (flags & MK_CONTROL) ? 0 : 1; }

// Takes the line off the screen but leaves start and end alone, because the chosen command reads
// them.
void METERTOOL::OnExitMenuLoop() {
  if (!Measuring()) return;
  ownsRightButton = 0;
  Erase();
}

void METERTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!Measuring() || !view->HasGlyph()) return;
  ClampPoint(&x, &y);
  SPOINT q = Snapped(x, y);
  GLYPH* g = view->glyph;
  SPOINT probe(Clamp16(x), Clamp16(y));
  int part = 0;
  double t = 1.0;
  // Keeps what the pointer is over for SetCursor: 1.0 on a node, another value from zero up on a
  // segment, -1 on neither.
  pointerT = g->HitTest(&view->view, HitDistance(), &probe, GLYPH::kHitNodesAndSegments, &part, &t,
                        -1) >= 0
                 ? t
                 : -1.0;
  SetCursor();
  if (flags & MK_SHIFT) {
    if (onSegment) {
      // Across the stroke: along the outline's normal at the start.
      const double d = (q.x - start.x) * normal.x + (q.y - start.y) * normal.y;
      // d is the pointer's offset projected on the normal. With start (100, 100), normal (0, 1)
      // and q at (130, 150), d is 50 and the end becomes (100, 150). The normal has to be of unit
      // length for this to land level with the pointer.
      q = SPOINT(Clamp16(Round(start.x + d * normal.x)), Clamp16(Round(start.y + d * normal.y)));
    } else {
      ConstrainDirection(&q, start, q, kFifteenDegrees);
    }
  }
  // Several pointer positions can snap to one glyph point; leaving here avoids erasing and
  // redrawing the same line.
  if (q.x == end.x && q.y == end.y) return;
  // The old line has to go while end still holds its old value.
  Erase();
  end = q;
  DrawLine(nullptr);
  drawn = 1;
  IPOINT e;
  view->view.MapPointInt(&e, end.x, end.y);
  AutoScroll(e.x, e.y, 0, 1);
  view->UpdateWindow();
  SendStatus();
}

void METERTOOL::SendStatus() {
  status.SetPoints(view->glyph, start, end);
  view->SendToFrame(UM_TOOLSTATUS, 1, PtrParam(&status));
}

void METERTOOL::SetCursor() {
  if (!view) return;
  if (Measuring() && pointerT >= 0)
    view->setCursor(ToolCursor(pointerT == 1.0 ? kCursorMeterOnNode : kCursorMeterOnSegment));
  else
    view->setCursor(cursor);
}

void METERTOOL::Paint(CANVAS* canvas) {
  // A repaint wipes the XOR line, so it is put back here; otherwise the next Erase would draw a
  // line instead of removing one.
  if (Measuring() && drawn) DrawLine(canvas);
}

int METERTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  if (!Measuring()) return TOOL::GetCoordinates(x, y, xText, yText);
  *x = end.x;
  *y = end.y;
  return kCoordX | kCoordY;
}

// A null canvas means drawing straight on the view, as MouseMove and Erase do; Paint passes its
// own. Everything here has to depend only on start, end and the view, so that a second call
// cancels the first.
void METERTOOL::DrawLine(CANVAS* canvas) {
  if (!view || !g_paintResources) return;
  IPOINT S, E;
  view->view.MapPointInt(&S, start.x, start.y);
  view->view.MapPointInt(&E, end.x, end.y);
  objtool::OnViewCanvas(view, canvas, [&](CANVAS* cv, const GRECT& c) {
    cv->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenLightRed));
    cv->SetROP2(R2_XORPEN);
    cv->MoveTo(S.x, S.y);
    cv->ArrowTo(E.x, E.y, 10);
    const VECTOR seg(S.x, S.y, E.x, E.y);
    const DPOINT n = seg.UnitNormal();
    // A tick across the line at both ends, reaching 5 pixels to either side along the unit normal.
    for (const IPOINT& p : {S, E}) {
      cv->MoveTo(Round(p.x + 5 * n.x), Round(p.y + 5 * n.y));
      cv->LineTo(Round(p.x - 5 * n.x), Round(p.y - 5 * n.y));
    }
    // The length in a label past the end of the line, kept inside the view.
    CURSORPOS length(view->glyph, start, end);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", length.value1);
    const QString label = QString::fromLatin1(text);
    cv->SelectFont(g_paintResources->Font(PAINT_RESOURCES::kFontSmall10));
    cv->SetTextColors(0x000000, 0xF0F0F0);
    cv->SetBkMode(win::OPAQUE);
    const double vx = double(E.x) - S.x, vy = double(E.y) - S.y;
    const int N = Round(std::sqrt(vx * vx + vy * vy));
    // When zoomed far out, two different glyph points can fall on one pixel and leave no
    // direction. The label then goes along this fixed unit vector, to the right and up.
    DPOINT u(0.5547001962252291, -0.8320502943378437);
    if (N != 0) u = DPOINT(vx / std::sqrt(vx * vx + vy * vy), vy / std::sqrt(vx * vx + vy * vy));
    // Puts the label's centre 20 pixels beyond the end. From (100, 100) to (200, 100), N is 100
    // and the centre is (220, 100).
    int px = Round(S.x + (N + 20) * u.x), py = Round(S.y + (N + 20) * u.y);
    const int half = cv->target ? cv->target->GetTextExtentPoint(label).cx / 2 : 10;
    if (end.x >= start.x) {
      // Mirrors the centre about the end point when the label would leave the view: with the end
      // at 200, 220 becomes 180.
      if (px + half + 6 > c.right) px = 2 * E.x - px;
    } else if (px - half - 1 < c.left) {
      px = 2 * E.x - px;
    }
    // Glyph y grows upward and view y downward, so a rising line is checked against the top edge.
    if (end.y >= start.y) {
      if (py - 7 < c.top) py = 2 * E.y - py;
    } else if (py + 5 > c.bottom) {
      py = 2 * E.y - py;
    }
    const GRECT box{px - half - 2, py - 7, px + half + 6, py + 5};
    cv->DrawText(box, label, DT_CENTER | DT_SINGLELINE | DT_VCENTER, true, kMaskRop);
  });
}

// Each guide is stored as one value per master, here the same in all of them. UM_GLYPHCHANGING has
// to go out before the guides are appended and UM_GLYPHCHANGED after, so that the step can be
// undone.
void METERTOOL::AddGuides(int h, int v, int slopeH, int slopeV, bool addH, bool addV) {
  GLYPH* g = view->glyph;
  const int M = g->masters;
  if (!g->guides) g->guides = std::make_unique<GLYPHGUIDES>(M);
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_OUTLINE);
  if (addH) {
    std::vector<SHINT> values(size_t(M), SHINT{Clamp16(h), Clamp16(slopeH)});
    g->guides->hGuides->Append(values.data(), 1);
  }
  if (addV) {
    std::vector<SHINT> values(size_t(M), SHINT{Clamp16(v), Clamp16(slopeV)});
    g->guides->vGuides->Append(values.data(), 1);
  }
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

void METERTOOL::AddAnchor() {
  GLYPH* g = view->glyph;
  VIEWXFORM* v = &view->view;
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_OUTLINE);
  if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
  // A new anchor would stay invisible with its layer off, so the layer is turned on in the view
  // and in the options.
  if (!(v->flags & VIEWXFORM::kShowAnchors)) {
    v->flags |= VIEWXFORM::kShowAnchors;
    if (g_options) g_options->PaintStyleEx |= VIEWXFORM::kShowAnchors;
    view->SendToMain(UM_COMMAND, CMD_ELAYERSRELOAD, 0);
    view->Invalidate();
  }
  OTANCHOR a;
  ANCHORDATA::InitAnchor(&a);
  a.x.value = end.x;
  a.y.value = end.y;
  std::memset(a.name, 0, sizeof a.name);
  // The number is the count before the append, so the first anchor of a glyph is named "anchor0".
  std::snprintf(a.name, sizeof a.name, "anchor%d", int(g->anchors->AnchorCount()));
  g->anchors->anchors.push_back(a);
  const int index = g->anchors->AnchorCount() - 1;
  v->ResetBounds();
  v->AddAnchorLabel(g->anchors.get(), index);
  view->InvalidateBounds();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
  view->SendToMain(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(glyphFrame));
  view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  // Comes last, when the anchor is stored, its label exists and the other windows have been told.
  view->BeginAnchorNameEdit(index);
}

namespace {

// The guide commands: where along the line the guides go (its end, its
// middle or twice its length from the start) and in which directions.
struct METERGUIDE {
  int id;
  // The position along the line as a fraction of its length: 1/2 is the middle, 2/1 lies as far
  // beyond the end as the start lies before it.
  int num, den;
  bool horizontal, vertical;
};
constexpr METERGUIDE kMeterGuides[] = {
    {ID_METER_GUIDES_100, 1, 1, true, true}, {ID_METER_GUIDES_50, 1, 2, true, true},
    {ID_METER_GUIDES_200, 2, 1, true, true}, {ID_METER_HGUIDE_100, 1, 1, true, false},
    {ID_METER_HGUIDE_50, 1, 2, true, false}, {ID_METER_HGUIDE_200, 2, 1, true, false},
    {ID_METER_VGUIDE_100, 1, 1, false, true}, {ID_METER_VGUIDE_50, 1, 2, false, true},
    {ID_METER_VGUIDE_200, 2, 1, false, true},
};
const METERGUIDE* MeterGuide(int id) {
  for (const METERGUIDE& g : kMeterGuides)
    if (g.id == id) return &g;
  return nullptr;
}

}  // namespace

void METERTOOL::AddGuidesOf(int id) {
  // Not checked for null: the command table routes only ids found in kMeterGuides to this method
  // and to GuidesFit.
  const METERGUIDE* guide = MeterGuide(id);
  const int dx = end.x - start.x, dy = end.y - start.y;
  // Multiplies before dividing, since 1 / 2 alone would be zero in integers. From x 100 to 300 the
  // half guide is at 200 and the double one at 500. Odd lengths are cut toward zero.
  AddGuides(start.y + dy * guide->num / guide->den, start.x + dx * guide->num / guide->den, 0, 0,
            guide->horizontal, guide->vertical);
}

// A guide across the line needs the line to run in the other direction.
bool METERTOOL::GuidesFit(int id) const {
  const METERGUIDE* guide = MeterGuide(id);
  return (!guide->horizontal || start.y != end.y) && (!guide->vertical || start.x != end.x);
}

// Lines nearer to the horizontal become a horizontal guide, the others a vertical one. The split
// at 45 degrees keeps the tangent within 1, so the slope, in ten-thousandths, stays within 10000
// and fits the 16-bit field.
void METERTOOL::AddSlantedGuide() {
  GLYPH* g = view->glyph;
  const double a = CURSORPOS(g, start, end).value2;
  const double r = a * 0.017453292519943295;
  if (std::fabs(a) <= 45 || std::fabs(a) >= 135) {
    const double t = std::tan(r) * 10000;
    const int slope = Round(t);
    // A slanted guide is stored by where it crosses x = 0. A 45 degree line ending at (300, 500)
    // gives slope 10000 and position 500 - 300 = 200.
    AddGuides(end.y - Round(end.x * t * 0.0001), 0, slope, 0, true, false);
    // The next guide pulled out of the horizontal ruler takes this slope.
    if (g_options) g_options->toolWork[kNextHGuideSlopeSlot] = slope;
  } else {
    // For a vertical guide the slope is taken from the vertical axis, and the position is its x at
    // y = 0.
    const double t = std::tan(1.5707963267948966 - r) * 10000;
    const int slope = Round(t);
    AddGuides(0, end.x - Round(end.y * t * 0.0001), 0, slope, false, true);
    if (g_options) g_options->toolWork[kNextVGuideSlopeSlot] = slope;
  }
}

// The left side is always x = 0, so it is set by moving the outline: with the end at x = 30 and an
// advance of 600, the outline goes 30 to the left and the advance becomes 570, leaving the right
// sidebearing as it was. The right side only needs a new advance. Only the view's current master
// changes.
void METERTOOL::SetSidebearing(bool left) {
  GLYPH* g = view->glyph;
  const int m = std::clamp(view->view.master, 0, g->masters - 1);
  view->SendToMain(UM_GLYPHCHANGING, WParam(view->glyphIndex), UNDOKIND_OUTLINE);
  if (left) {
    const SPOINT offset(Clamp16(-int(end.x)), 0);
    Shift(g, m, &offset, 0, nullptr);
    g->Metrics(m).x = Clamp16(int(g->Metrics(m).x) - end.x);
  } else {
    g->Metrics(m).x = end.x;
  }
  view->Invalidate();
  view->SendToMain(UM_GLYPHCHANGED, WParam(view->glyphIndex), PtrParam(view));
}

// Built once and shared by the running of commands and their menu state. The handlers use
// view->glyph unchecked, which is why the last function tests for a missing view or glyph.
const CommandTable<METERTOOL>& METERTOOL::Commands() {
  static const CommandTable<METERTOOL> table(
      {
          {CommandIds::Matching([](int id) { return MeterGuide(id) != nullptr; }),
           [](METERTOOL& t, int id) { t.AddGuidesOf(id); },
           [](METERTOOL& t, int id) { return t.GuidesFit(id); }},
          {ID_METER_SLANTED_GUIDE, [](METERTOOL& t, int) { t.AddSlantedGuide(); }},
          {ID_METER_SET_LSB, [](METERTOOL& t, int) { t.SetSidebearing(true); }},
          {ID_METER_SET_RSB, [](METERTOOL& t, int) { t.SetSidebearing(false); }},
          {ID_METER_ADD_ANCHOR, [](METERTOOL& t, int) { t.AddAnchor(); }},
          {ID_TOOL_CANCEL_MENU},
      },
      [](METERTOOL& t, int) { return !t.view || !t.view->HasGlyph(); });
  return table;
}

void METERTOOL::OnCommand(int id, int) { Commands().Run(*this, id); }

void METERTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  if (!Commands().State(*this, id, enable, check)) *check = 0;
}
