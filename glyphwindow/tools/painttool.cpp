/*
 * Runs the painting mode as a layer between the glyph window and one current subtool. Makers
 * registered by kind build the subtool on demand; button messages go to it and then through
 * FollowActive, which copies its gesture state into right-button ownership and auto-scroll. The
 * settings live in the tool: loaded from g_options on construction, pushed into the subtool by
 * ApplyOptions, and written back by StoreOptions from the options dialog and the destructor. The
 * subtool pointer is null for a kind without a maker, so the mouse handlers test it first.
 */
#include "glyphwindow/tools/painttool.h"

#include <array>
#include <cmath>
#include <functional>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/tools/paintoptions.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "ui/brushangle.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/messaging.h"
#include "ui/stringids.h"

uint32 tintavaleLayers = PAINTTOOL::kHideAllLayers;

namespace {

using SubToolMaker = std::function<std::unique_ptr<SUBTOOL>(CEditWnd*)>;

// A function-local static, so the table exists before its first registration whatever the order of
// start-up code. Slot 0 stays empty because kinds run from 1 to 10 and serve directly as indexes.
std::array<SubToolMaker, 11>& SubToolMakers() {
  static std::array<SubToolMaker, 11> makers;
  return makers;
}

template <class T>
void Register(int kind) {
  SubToolMakers()[size_t(kind)] = [](CEditWnd* v) { return std::make_unique<T>(v); };
}

// The range test has to come first: KindOfButton can hand in -1, and size_t(-1) would index far
// outside the array. An empty std::function counts as no subtool.
bool HasSubTool(int kind) { return kind > 0 && kind <= 10 && SubToolMakers()[size_t(kind)]; }

// The five width factors of each brush body.
const double kBodies[6][5] = {
    {1, 1, 1, 1, 1},           {1, 0.7, 0.5, 0.7, 1},   {1, 0.87, 0.75, 0.72, 0.5},
    {1, 0.7, 0.5, 0.3, 0},     {0.5, 0.72, 0.75, 0.87, 1}, {0, 0.3, 0.5, 0.7, 1},
};

// Keeps a stored or dialog value inside the six rows of kBodies: -1 gives row 0 and 9 gives row 5.
int BodyIndex(int body) { return body < 0 ? 0 : body > 5 ? 5 : body; }

// The stroke presets of the Stroke menu: body and caps.
struct PRESET {
  int id, body, cap;
};
// body is a row number in kBodies, so the order of the rows matters. The right-hand Chinese preset
// uses row 4, which is row 2 reversed, and so widens from 0.5 to 1 where the left-hand one
// narrows.
constexpr PRESET kPresets[] = {
    {ID_PAINT_STROKE_CHINESE_RIGHT, 4, 2},  {ID_PAINT_STROKE_CHINESE_LEFT, 2, 1},
    {ID_PAINT_STROKE_JAPANESE_RIGHT, 5, 2}, {ID_PAINT_STROKE_JAPANESE_LEFT, 3, 1},
    {ID_PAINT_STROKE_SIMPLE_CURVED, 0, 3},  {ID_PAINT_STROKE_SIMPLE_FLAT, 0, 0},
    {ID_PAINT_STROKE_SHAPED, 1, 3},
};

// The subtool a Paint bar button picks, by the brush mode.
int KindOfButton(int id, int brushMode) {
  // Brush mode 2 gives the round kind and any other value the flat one. An id that is no subtool
  // button gives -1, which fails the callers' tests.
  switch (id) {
    case ID_PAINT_TEXT: return PAINTTOOL::kText;
    case ID_PAINT_SELECT: return PAINTTOOL::kSelect;
    case ID_PAINT_BRUSH: return brushMode == 2 ? PAINTTOOL::kRoundBrush : PAINTTOOL::kFlatBrush;
    case ID_PAINT_LINE: return brushMode == 2 ? PAINTTOOL::kRoundLine : PAINTTOOL::kFlatLine;
    case ID_PAINT_POLYGON: return PAINTTOOL::kPolygon;
    case ID_PAINT_RECTANGLE: return PAINTTOOL::kRectangle;
    case ID_PAINT_ELLIPSE: return PAINTTOOL::kEllipse;
    case ID_PAINT_PEN: return PAINTTOOL::kPen;
    default: return -1;
  }
}

int WidthOf(int id) {
  switch (id) {
    case ID_PAINT_BRUSH_120: return 120;
    case ID_PAINT_BRUSH_80: return 80;
    case ID_PAINT_BRUSH_40: return 40;
    case ID_PAINT_BRUSH_20: return 20;
    default: return -1;
  }
}

int ColourOf(int id) {
  switch (id) {
    case ID_PAINT_BRUSH_AUTO: return kPaintAuto;
    case ID_PAINT_BRUSH_EMPTY: return kPaintEmpty;
    case ID_PAINT_BRUSH_WHITE: return kPaintWhite;
    case ID_PAINT_BRUSH_BLACK: return kPaintBlack;
    default: return -1;
  }
}

}  // namespace

void RegisterPaintSubTool(int kind, std::function<std::unique_ptr<SUBTOOL>(CEditWnd*)> maker) {
  // Kinds outside 1 to 10 are ignored. A second registration for a kind replaces the first and
  // takes effect when SelectSubTool next builds that kind.
  if (kind > 0 && kind <= 10) SubToolMakers()[size_t(kind)] = std::move(maker);
}

void RegisterPaintTool() {
  Register<ROUNDBRUSHSUBTOOL>(PAINTTOOL::kRoundBrush);
  Register<FLATBRUSHSUBTOOL>(PAINTTOOL::kFlatBrush);
  Register<PENSUBTOOL>(PAINTTOOL::kPen);
  Register<FLATLINESUBTOOL>(PAINTTOOL::kFlatLine);
  Register<ROUNDLINESUBTOOL>(PAINTTOOL::kRoundLine);
  Register<CIRCLESUBTOOL>(PAINTTOOL::kEllipse);
  Register<RECTSUBTOOL>(PAINTTOOL::kRectangle);
  Register<POLYGONSUBTOOL>(PAINTTOOL::kPolygon);
  Register<SELECTSUBTOOL>(PAINTTOOL::kSelect);
  Register<TEXTSUBTOOL>(PAINTTOOL::kText);
  RegisterGlyphTool(GlyphTool::Paint, [](CEditWnd* v, TOOL* p, const GlyphToolArgs& a) -> TOOL* {
    auto* tool = v->PushTool(std::make_unique<PAINTTOOL>(v, p));
    // The constructor has already selected the subtool stored in the options; a positive a.a
    // overrides it.
    if (tool && a.a > 0) tool->SelectSubTool(a.a);
    return tool;
  });
}

// ---------------------------------------------------------------------------

PAINTTOOL::PAINTTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  if (view) view->SendToFrame(UM_PROPERTIES, 0, PtrParam(view));
  if (g_options) {
    const OPTIONS& o = *g_options;
    brushWidth = o.PaintBrushWidth;
    // The options keep roundness in whole thousandths: 500 there is 0.5 here.
    roundness = o.PaintBrushRoundness / 1000.0;
    colour = o.PaintColor;
    brushVector = DPOINT(o.PaintBrushVectorX, o.PaintBrushVectorY);
    brushMode = o.PaintMode;
    cap = o.PaintBrushCap;
    join = o.PaintBrushJoin;
    body = o.PaintBrushBody;
    polygonTrace = o.PaintTracePolygon;
  }
  if (colour < kPaintBlack || colour > kPaintAuto) colour = kPaintBlack;
  if (!view) return;
  // Taken before the automatic view can replace the flags, because the destructor puts this value
  // back.
  savedLayers = view->view.flags;
  if (g_options && g_options->PaintAutoView) {
    // On a first visit the hide-all bit is still set, so the view keeps its flags and these become
    // the remembered ones. Later the remembered flags replace the view's. Either way the two are
    // equal after this block, which is what the destructor compares.
    if (!(tintavaleLayers & kHideAllLayers)) {
      view->view.flags = tintavaleLayers;
      view->Invalidate();
    }
    tintavaleLayers = view->view.flags;
  }
  if (!g_options || !g_options->EditNoToolbars) view->SendToFrame(UM_SHOWPAINTBAR, 1, 0);
  SelectSubTool(g_options ? g_options->PaintTool : kPen);
  view->view.ResetBounds();
  if (view->glyph && view->glyph->HasActiveNodeItem()) {
    view->glyph->ResetActiveNode();
    view->InvalidateBounds();
  }
}

PAINTTOOL::~PAINTTOOL() {
  StoreOptions();
  if (view && (!g_options || !g_options->EditNoToolbars)) view->SendToFrame(UM_SHOWPAINTBAR, 0, 0);
  subTool.reset();
  if (view && g_options && g_options->PaintAutoView) {
    // Equal flags mean the layers were not changed in the mode. Entering with A and painting with
    // B then restores A; if the user turned B into C, the view stays at C.
    if (view->view.flags == tintavaleLayers) {
      view->view.flags = savedLayers;
      view->Invalidate();
    } else {
      // The user's change in the mode is kept for the next time.
      tintavaleLayers = view->view.flags;
    }
  }
}

void PAINTTOOL::StoreOptions() const {
  if (!g_options) return;
  OPTIONS& o = *g_options;
  o.PaintTool = subToolKind;
  o.PaintBrushWidth = brushWidth;
  o.PaintBrushRoundness = int32(roundness * 1000);
  o.PaintColor = colour;
  o.PaintBrushVectorX = brushVector.x;
  o.PaintBrushVectorY = brushVector.y;
  o.PaintMode = brushMode;
  o.PaintBrushCap = cap;
  o.PaintBrushJoin = join;
  o.PaintBrushBody = body;
  o.PaintTracePolygon = polygonTrace;
}

void PAINTTOOL::SelectSubTool(int kind) {
  // Choosing the current kind does nothing, not even refreshing its settings, so a caller that
  // changed settings must call ApplyOptions itself.
  if (kind == subToolKind) return;
  // Whatever it was drawing is dropped unfinished.
  if (subTool && subTool->active && view) view->ReleaseCapture();
  // The old subtool is destroyed before the new one is built. A kind without a maker is still
  // recorded but leaves subTool null.
  subTool.reset();
  subToolKind = kind;
  if (HasSubTool(kind)) subTool = SubToolMakers()[size_t(kind)](view);
  ApplyOptions();
  AfterSubToolChange();
}

void PAINTTOOL::AfterSubToolChange() {
  // The new subtool has no gesture yet, so right-button ownership and auto-scroll left by the old
  // one are cleared.
  ownsRightButton = 0;
  StopAutoScroll();
  LoadCursor();
  RefreshCursor();
}

void PAINTTOOL::ApplyOptions() {
  if (!subTool) return;
  subTool->colourMode = colour;
  switch (subToolKind) {
    case kFlatLine:
    case kRoundLine:
      // RegisterPaintSubTool may put another class under this kind; the cast then fails and that
      // subtool keeps its own values.
      if (auto* line = dynamic_cast<LINECORESUBTOOL*>(subTool.get())) {
        line->nib = brushVector;
        line->width = brushWidth;
        line->caps = cap;
      }
      break;
    case kRoundBrush:
    case kFlatBrush:
    case kPolygon:
      if (auto* brush = dynamic_cast<CONTOURCORESUBTOOL*>(subTool.get())) {
        brush->nib = brushVector;
        brush->width = brushWidth;
        brush->roundness = roundness;
        brush->caps = cap;
        brush->join = join;
        const double* f = kBodies[BodyIndex(body)];
        // Copies the five factors of the row; body 1 gives 1, 0.7, 0.5, 0.7, 1, a stroke narrowest
        // in the middle.
        brush->profile.assign(f, f + 5);
      }
      if (subToolKind == kPolygon) subTool->SetTrace(polygonTrace, brushMode);
      break;
    default:
      break;
  }
}

// ---- the events, handed on ----

void PAINTTOOL::FollowActive(bool scroll) {
  // WantsRightButton returns this value, so the tool claims the right button while the subtool's
  // gesture runs.
  ownsRightButton = subTool ? subTool->active : 0;
  if (!scroll) return;
  if (ownsRightButton)
    StartAutoScroll();
  else
    StopAutoScroll();
}

void PAINTTOOL::LButtonDown(uint32 flags, int x, int y) {
  if (!subTool) return;
  // Automatic colour is resolved where a gesture starts. Further presses in an active gesture keep
  // that colour, and since colour itself stays kPaintAuto, the next gesture resolves it afresh.
  if (!subTool->active && colour == kPaintAuto && view->glyph)
    subTool->colourMode = AutoColour(view->glyph, &view->view, x, y);
  subTool->LButtonDown(flags, x, y);
  FollowActive(true);
}

void PAINTTOOL::LButtonUp(uint32 flags, int x, int y) {
  if (!subTool) return;
  subTool->LButtonUp(flags, x, y);
  FollowActive(true);
}

void PAINTTOOL::LButtonDblClk(uint32 flags, int x, int y) {
  if (!subTool) return;
  subTool->LButtonDblClk(flags, x, y);
  FollowActive(true);
}

void PAINTTOOL::MouseMove(uint32 flags, int x, int y) {
  if (!subTool) return;
  ClampPoint(&x, &y);
  subTool->MouseMove(flags, x, y);
  // Moves refresh the ownership flag but leave starting and stopping auto-scroll to the button
  // messages.
  FollowActive(false);
  if (ownsRightButton && autoScrollAllowed && AutoScroll(x, y, 0, 1)) view->UpdateWindow();
}

void PAINTTOOL::RButtonDown(uint32 flags, int x, int y) {
  if (!subTool) return;
  subTool->RButtonDown(flags, x, y);
  FollowActive(true);
}

void PAINTTOOL::RButtonUp(uint32 flags, int x, int y) {
  if (!subTool) return;
  subTool->RButtonUp(flags, x, y);
  FollowActive(true);
}

void PAINTTOOL::RButtonDblClk(uint32 flags, int x, int y) {
  if (!subTool) return;
  subTool->RButtonDblClk(flags, x, y);
  FollowActive(true);
}

void PAINTTOOL::KeyDown(int key, int repeat, uint32 flags) {
  if (subTool) subTool->KeyDown(key, repeat, flags);
}

void PAINTTOOL::Paint(CANVAS* canvas) {
  if (subTool && subTool->active) subTool->Paint(canvas);
}

void PAINTTOOL::LoadCursor() {
  if (!subTool) {
    UseCursor(0);
    return;
  }
  cursorId = subTool->LoadCursor();
  cursor = subTool->cursor;
}

void PAINTTOOL::SetCursor() {
  if (subTool)
    subTool->SetCursor();
  else
    TOOL::SetCursor();
}

int PAINTTOOL::GetCoordinates(int* x, int* y, char* xText, char* yText) {
  // The pointer while no shape is being drawn.
  if (subTool)
    if (const int r = subTool->GetCoordinates(x, y, xText, yText)) return r;
  return TOOL::GetCoordinates(x, y, xText, yText);
}

int PAINTTOOL::GetHelpStringId() {
  switch (subToolKind) {
    case kRoundBrush:
    case kFlatBrush: return IDS_PAINT_HELP_BRUSH;
    case kFlatLine:
    case kRoundLine: return IDS_PAINT_HELP_LINE;
    case kEllipse: return IDS_PAINT_HELP_ELLIPSE;
    case kRectangle: return IDS_PAINT_HELP_RECTANGLE;
    case kPolygon: return IDS_PAINT_HELP_POLYGON;
    case kSelect: return IDS_PAINT_HELP_SELECT;
    case kText: return IDS_PAINT_HELP_TEXT;
    default: return IDS_PAINT_HELP_PEN;
  }
}

void PAINTTOOL::OnFrameActivate(int active) {
  if (parent) parent->OnFrameActivate(active);
}

// ---- the commands ----

void PAINTTOOL::OnCommand(int id, int) { Commands().Run(*this, id); }

// Choosing flat (1) with a round brush or line current switches to its flat twin, and round (2)
// does the reverse. With the rectangle current, just the mode is kept for the next brush or line
// button.
void PAINTTOOL::ChooseBrushMode(int mode) {
  if (brushMode == mode) return;
  brushMode = mode;
  // A brush or line of the other kind follows; other subtools keep theirs.
  if (subToolKind == (mode == 1 ? kRoundBrush : kFlatBrush))
    SelectSubTool(mode == 1 ? kFlatBrush : kRoundBrush);
  else if (subToolKind == (mode == 1 ? kRoundLine : kFlatLine))
    SelectSubTool(mode == 1 ? kFlatLine : kRoundLine);
  else if (subToolKind == kPolygon)
    ApplyOptions();
}

void PAINTTOOL::ChoosePreset(int id) {
  for (const PRESET& p : kPresets)
    if (p.id == id) {
      body = p.body;
      cap = p.cap;
      // With the round brush already current, SelectSubTool would return without passing on the
      // new body and cap.
      if (subToolKind == kRoundBrush)
        ApplyOptions();
      else
        SelectSubTool(kRoundBrush);
    }
}

const CommandTable<PAINTTOOL>& PAINTTOOL::Commands() {
  using P = PAINTTOOL;
  // An entry holds a match, an action, then optional tests for enabled and checked. The button
  // matcher passes mode 1 merely to recognise an id, since the mode decides which kind results but
  // not whether there is one. A frame choice of kind 8 arrives as -9, because -1 - (-9) is 8.
  static const CommandTable<P> table = {
      // A subtool chosen from the frame: -1 - kind.
      {CommandIds::Matching([](int id) { return id < 0; }), [](P& t, int id) { t.SelectSubTool(-1 - id); },
       [](P&, int) { return false; }},
      {ID_SKETCH_ADD_TANGENT, [](P& t, int) { if (t.subTool) t.subTool->KeyDown('6', 1, 0); }},
      {ID_SKETCH_DRAWING, [](P& t, int) { if (t.subTool) t.subTool->KeyDown('7', 1, 0); }},
      {CommandIds::Matching([](int id) { return ColourOf(id) > 0; }),
       [](P& t, int id) {
         t.colour = ColourOf(id);
         t.ApplyOptions();
       },
       nullptr, [](P& t, int id) { return t.colour == ColourOf(id) ? 1 : 0; }},
      // The subtools of later work stay off until they exist.
      {CommandIds::Matching([](int id) { return KindOfButton(id, 1) > 0; }),
       [](P& t, int id) { t.SelectSubTool(KindOfButton(id, t.brushMode)); },
       [](P& t, int id) { return HasSubTool(KindOfButton(id, t.brushMode)); },
       [](P& t, int id) { return t.subToolKind == KindOfButton(id, t.brushMode) ? 1 : 0; }},
      {CommandIds::Matching([](int id) { return WidthOf(id) > 0; }),
       [](P& t, int id) {
         t.brushWidth = WidthOf(id);
         t.ApplyOptions();
       },
       nullptr, [](P& t, int id) { return t.brushWidth == WidthOf(id) ? 1 : 0; }},
      {ID_PAINT_BRUSH_FLAT, [](P& t, int) { t.ChooseBrushMode(1); }, nullptr,
       [](P& t, int) { return t.brushMode == 1 ? 1 : 0; }},
      {ID_PAINT_BRUSH_ROUND, [](P& t, int) { t.ChooseBrushMode(2); }, nullptr,
       [](P& t, int) { return t.brushMode == 2 ? 1 : 0; }},
      {ID_PAINT_OPTIONS, [](P& t, int) { t.ShowOptions(); }},
      // The Stroke menu's presets: tool commands (UpdateToolCommand).
      {CommandIds::Matching([](int id) {
         for (const PRESET& p : kPresets)
           if (p.id == id) return true;
         return false;
       }),
       [](P& t, int id) { t.ChoosePreset(id); }, [](P&, int) { return false; }},
  };
  return table;
}

// This is a numeric range test, so renumbering these ids in commandids.h changes which presets are
// enabled.
void PAINTTOOL::UpdateToolCommand(int id, int* enable, int* check) {
  *enable = id >= ID_PAINT_STROKE_CHINESE_RIGHT && id <= ID_PAINT_STROKE_JAPANESE_LEFT;
  *check = 0;
}

void PAINTTOOL::UpdateStackCommand(int id, int* enable, int* check) {
  *enable = 0;
  *check = 0;
  // The result is ignored, so the zeros set above are the answer for a command the table does not
  // know.
  Commands().State(*this, id, enable, check);
}

void PAINTTOOL::ShowOptions() {
  if (!view) return;
  CPaintOptions dlg(view);
  // The dialog uses other units: roundness in percent, an angle instead of sine and cosine, and
  // join counted from 0. A roundness of 0.5 and join 1 show as 50 and 0. Negative values are
  // raised to 0 before the unsigned cast.
  dlg.width = uint32(std::max(0, brushWidth));
  dlg.roundness = uint32(std::max(0.0, roundness * 100));
  dlg.angle = BrushAngleFromSinCos(brushVector.x, brushVector.y);
  dlg.cap = cap;
  dlg.join = join - 1;
  dlg.polygonMode = polygonTrace ? 1 : 0;
  dlg.autoTransform = g_options ? g_options->PaintAutoTransform : 0;
  dlg.autoView = g_options ? g_options->PaintAutoView : 1;
  dlg.body = body;
  if (dlg.DoModal() == win32::IDOK) {
    brushWidth = int(dlg.width);
    body = BodyIndex(dlg.body);
    cap = dlg.cap;
    join = dlg.join + 1;
    polygonTrace = dlg.polygonMode;
    roundness = dlg.roundness * 0.01;
    BrushAngleToSinCos(dlg.angle, &brushVector.x, &brushVector.y);
    // Stored at once, not just when the mode ends. The two automatic settings go straight to the
    // options because the tool has no copy of them.
    StoreOptions();
    if (g_options) {
      g_options->PaintAutoTransform = dlg.autoTransform;
      g_options->PaintAutoView = dlg.autoView;
    }
  }
  // Reached after Cancel as well: focus returns to the view and the subtool gets the unchanged
  // settings.
  view->setFocus(Qt::OtherFocusReason);
  ApplyOptions();
}
