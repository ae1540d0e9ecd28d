// FGEDIT: the window's commands with their update rules (tools and modes,
// layers, locks and snapping, zoom, mark colours, stepping through the font,
// the glyph operations of the context menu, nudging) and the window's menus
// and toolbars as data.
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <iterator>

#include "ui/commandids.h"
#include "ui/controls.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/menus.h"
#include "ui/strings.h"
#include "ui/toolbarids.h"
#include "glyphwindow/dialogbar.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/qt/commands.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/messaging.h"
#include "render/qt/bitmaps.h"
#include "glyphwindow/tools/tool.h"

namespace {

constexpr int kEnd = -1;

struct Flag {
  int id;
  const char* text;
  uint32 bit;
};

// View > Show Layers: bits of the layer word ("PaintStyleEx").
const Flag kLayers[] = {
    {ID_VIEW_NODES, "&Nodes", VIEWXFORM::kShowNodes},
    {ID_VIEW_CONTROL_VECTORS, "&Control Vectors", VIEWXFORM::kShowControls},
    {ID_VIEW_CONNECTIONS, "C&onnections", VIEWXFORM::kShowConnections},
    {ID_VIEW_BACKGROUND, "&Background", VIEWXFORM::kShowBackground},
    {ID_VIEW_PREVIEW, "Previe&w Mode", VIEWXFORM::kPreviewFill},
    {ID_VIEW_METRICS, "Glyph Metrics", VIEWXFORM::kShowMetrics},
    {ID_VIEW_VERTICAL_METRICS, "Vertical Metrics", VIEWXFORM::kShowVerticalMetrics},
    {ID_VIEW_TEMPLATE, "Template", VIEWXFORM::kShowTemplate},
    {ID_VIEW_HINTS, "&Hints", VIEWXFORM::kShowHints},
    {ID_VIEW_GUIDES, "G&uidelines", VIEWXFORM::kShowGuides},
    {ID_VIEW_GRID, "&Grid", VIEWXFORM::kShowGrid},
    {ID_VIEW_MASK, "&Mask", VIEWXFORM::kShowMask},
    {ID_VIEW_BLUES, "&Alignment Zones", VIEWXFORM::kShowZones},
    {ID_VIEW_VETTOSCAN, "&Vettoscan", VIEWXFORM::kShowVettoscan},
    {ID_VIEW_ANCHORS, "Anchors and Carets", VIEWXFORM::kShowAnchors},
    {ID_VIEW_NODE_POSITIONS, "Node positions", VIEWXFORM::kShowPositions},
    {ID_VIEW_HIDE_CLOSEPATHS, "Hide Closepaths", VIEWXFORM::kClosepathMarks},
};
// View > Lock Layers ("LockStyleEx").
const Flag kLocks[] = {
    {ID_LOCK_HINTS, "&Hints", kLockHints},
    {ID_LOCK_GUIDES, "G&uidelines", kLockGuides},
    {ID_LOCK_MASK, "&Mask", kLockMask},
    {ID_LOCK_OUTLINE, "Outline", kLockOutline},
    {ID_LOCK_METRICS, "Glyph Metrics", kLockMetrics},
    {ID_LOCK_TEMPLATE, "Template", kLockTemplate},
    {ID_LOCK_COMPONENTS, "Components", kLockComponents},
    {ID_LOCK_ANCHORS, "Anchors and Carets", kLockAnchors},
    {ID_LOCK_BLUES, "&Alignment Zones", kLockZones},
    {ID_LOCK_VERTICAL_METRICS, "Vertical Metrics", kLockVerticalMetrics},
};
// View > Snap to Layers (the view's snap word only).
const Flag kSnaps[] = {
    {ID_SNAP_HINTS, "&Hints", GLYPH::kSnapHints},
    {ID_SNAP_GUIDES, "G&uidelines", GLYPH::kSnapGuides},
    {ID_SNAP_MASK, "&Mask", GLYPH::kSnapMask},
    {ID_SNAP_GRID, "Grid", GLYPH::kSnapGrid},
    {ID_SNAP_OUTLINE, "Outline", GLYPH::kSnapOutline},
    {ID_SNAP_METRICS, "Glyph Metrics", GLYPH::kSnapMetrics},
    {ID_SNAP_TEMPLATE, "Template", GLYPH::kSnapTemplate},
    {ID_SNAP_BLUES, "&Alignment Zones", GLYPH::kSnapZones},
    {ID_SNAP_VERTICAL_METRICS, "Vertical Metrics", GLYPH::kSnapVerticalMetrics},
    {ID_SNAP_ANCHORS, "Anchors", GLYPH::kSnapAnchors},
};

const Flag* FindFlag(const Flag* table, size_t n, int id) {
  for (size_t i = 0; i < n; i++)
    if (table[i].id == id) return &table[i];
  return nullptr;
}

// Zoom entries by command.
const struct {
  int id;
  int index;
} kZoomCommands[] = {
    {ID_ZOOM_CUSTOM, 0}, {ID_ZOOM_FIT, 1},  {ID_ZOOM_6, 2},    {ID_ZOOM_12, 3},   {ID_ZOOM_25, 4},
    {ID_ZOOM_50, 5},     {ID_ZOOM_75, 6},   {ID_ZOOM_100, 7},  {ID_ZOOM_150, 8},  {ID_ZOOM_200, 9},
    {ID_ZOOM_1_4, 10},   {ID_ZOOM_1_2, 11}, {ID_ZOOM_1_1, 12}, {ID_ZOOM_2_1, 13}, {ID_ZOOM_4_1, 14},
};

int ZoomIndexOf(int id) {
  for (const auto& z : kZoomCommands)
    if (z.id == id) return z.index;
  return -1;
}

// Mark colours.
const struct {
  int id;
  int mark;
} kMarks[] = {{ID_MARK_NONE, 0},   {ID_MARK_RED, 1},       {ID_MARK_BLUE, 170},
              {ID_MARK_GREEN, 80}, {ID_MARK_MAGENTA, 210}, {ID_MARK_CYAN, 130}};

int MarkOf(int id) {
  for (const auto& m : kMarks)
    if (m.id == id) return m.mark;
  return -1;
}

// Toggled tools by command: the tool, its kind, and whether it is one of
// the hinting tools (started over the edit tool).
struct SpecialTool {
  int id;
  GlyphTool tool;
  int kind;
  bool hinting;
};
const SpecialTool kSpecialTools[] = {
    {ID_OPER_TRANSFORM, GlyphTool::Transform, TOOL::kToolTransform, false},
    {ID_OPER_INTERPOLATE, GlyphTool::Interpolate, TOOL::kToolInterpolate, false},
    {ID_OPER_BITMAP, GlyphTool::Bitmap, TOOL::kToolBitmap, false},
    {ID_OPER_ENVELOPE, GlyphTool::Envelope, TOOL::kToolEnvelope, false},
    {ID_OPER_CURVE, GlyphTool::Curve, TOOL::kToolCurve, false},
    {ID_OPER_SET, GlyphTool::Set, TOOL::kToolSet, false},
    {ID_OPER_REVERSE_CONTOURS, GlyphTool::Reverse, TOOL::kToolReverse, false},
    {ID_OPER_START_POINTS, GlyphTool::StartPoints, TOOL::kToolStartPoints, false},
    {ID_OPER_T1_HINTING, GlyphTool::HintReplace, TOOL::kToolHintReplace, true},
    {ID_OPER_TT_HINTING, GlyphTool::TrueTypeHinting, TOOL::kToolTrueTypeHinting, true},
};

const SpecialTool* FindSpecial(int id) {
  for (const auto& s : kSpecialTools)
    if (s.id == id) return &s;
  return nullptr;
}

bool IsEditButton(int id) {
  return id == ID_SKETCH_MAGIC_WAND || id == ID_SKETCH_KNIFE || id == ID_SKETCH_ERASE ||
         (id >= ID_SKETCH_EDIT && id <= ID_SKETCH_ADD_CURVE) ||
         (id >= ID_SKETCH_ROTATE && id <= ID_SKETCH_DRAWING);
}

bool IsPaintButton(int id) { return id >= ID_PAINT_TEXT && id <= ID_PAINT_PEN; }


// ---- menus as data ----

const MenuItem kShowLayersItems[] = {
    {ID_VIEW_NODES, "&Nodes"},
    {ID_VIEW_CONTROL_VECTORS, "&Control Vectors"},
    {ID_VIEW_CONNECTIONS, "C&onnections"},
    {ID_VIEW_NODE_POSITIONS, "Node positions"},
    {0, nullptr},
    {ID_VIEW_HINTS, "&Hints"},
    {ID_VIEW_GUIDES, "G&uidelines"},
    {ID_VIEW_GRID, "&Grid"},
    {ID_VIEW_BLUES, "&Alignment Zones"},
    {0, nullptr},
    {ID_VIEW_BACKGROUND, "&Background"},
    {ID_VIEW_MASK, "&Mask"},
    {ID_VIEW_TEMPLATE, "Template"},
    {ID_VIEW_PREVIEW, "Previe&w Mode"},
    {0, nullptr},
    {ID_VIEW_METRICS, "Glyph Metrics"},
    {ID_VIEW_VERTICAL_METRICS, "Vertical Metrics"},
    {ID_VIEW_ANCHORS, "Anchors and Carets"},
    {ID_VIEW_VETTOSCAN, "&Vettoscan"},
};

void AddFlags(std::vector<MenuItem>* items, const char* title, const Flag* table, size_t n) {
  items->push_back({0, title});
  for (size_t i = 0; i < n; i++)
    if (table[i].id != ID_VIEW_HIDE_CLOSEPATHS) items->push_back({table[i].id, table[i].text});
  items->push_back({kEnd, nullptr});
}

std::vector<MenuItem> ZoomItems() {
  return {{ID_ZOOM_CUSTOM, "&Custom"},   {ID_ZOOM_FIT, "&Fit"},  {ID_ZOOM_6, "6.25%\tCtrl+1"},
          {ID_ZOOM_12, "12.5%\tCtrl+2"}, {ID_ZOOM_25, "&25%"},   {ID_ZOOM_50, "&50%"},
          {ID_ZOOM_75, "&75%"},          {ID_ZOOM_100, "&100%"}, {ID_ZOOM_150, "15&0%"},
          {ID_ZOOM_200, "200&%"},        {ID_ZOOM_1_4, "1:4"},   {ID_ZOOM_1_2, "1:2"},
          {ID_ZOOM_1_1, "1:1"},          {ID_ZOOM_2_1, "2:1"},   {ID_ZOOM_4_1, "4:1"}};
}

std::vector<MenuItem> ViewMenu() {
  std::vector<MenuItem> v;
  v.push_back({0, "Show &Layers"});
  v.insert(v.end(), std::begin(kShowLayersItems), std::end(kShowLayersItems));
  v.push_back({kEnd, nullptr});
  AddFlags(&v, "Loc&k Layers", kLocks, std::size(kLocks));
  AddFlags(&v, "&Snap to Layers", kSnaps, std::size(kSnaps));
  v.push_back({0, nullptr});
  v.push_back({ID_VIEW_RULERS, "&Rulers"});
  v.push_back({ID_VIEW_ZOOM_BAR, "Zoom &Bar"});
  v.push_back({0, "&Zoom"});
  for (const MenuItem& z : ZoomItems()) v.push_back(z);
  v.push_back({kEnd, nullptr});
  v.push_back({ID_ZOOM_IN, "Zoom &In\tZ"});
  v.push_back({ID_ZOOM_OUT, "Zoom Ou&t\tX"});
  v.push_back({0, nullptr});
  v.push_back({ID_PREVGLYPH, "&Previous Character"});
  v.push_back({ID_NEXTGLYPH, "Ne&xt Character"});
  v.push_back({ID_GLYPH_SHOW_FONT_WINDOW, "Open &Font Window"});
  v.push_back({0, "M&ark"});
  v.push_back({ID_MARK_NONE, "None"});
  v.push_back({ID_MARK_RED, "Red"});
  v.push_back({ID_MARK_BLUE, "Blue"});
  v.push_back({ID_MARK_GREEN, "Green"});
  v.push_back({ID_MARK_MAGENTA, "Magenta"});
  v.push_back({ID_MARK_CYAN, "Cyan"});
  v.push_back({kEnd, nullptr});
  return v;
}

std::vector<MenuItem> ToolMenu() {
  return {{ID_TOOL_EDIT, "&Edit"},
          {ID_TOOL_ERASE, "E&rase"},
          {ID_TOOL_CONTOUR, "&Contour"},
          {ID_TOOL_METER, "&Meter"},
          {ID_TOOL_SKETCH, "S&ketch"},
          {ID_TOOL_SCRIPT, "Macro tool"},
          {0, nullptr},
          {ID_TOOL_ZOOM_IN, "Zoom &In"},
          {ID_TOOL_ZOOM_FIT, "Zoom to &Fit"},
          {0, nullptr},
          {ID_OPER_TRANSFORM, "Transform &Selection"},
          {ID_OPER_INTERPOLATE, "Interpolate"},
          {ID_OPER_BITMAP, "&Position Bitmap"},
          {ID_OPER_ENVELOPE, "En&velope"},
          {ID_OPER_CURVE, "Curve"},
          {ID_OPER_SET, "Set"},
          {ID_OPER_REVERSE_CONTOURS, "&Reverse Contours"},
          {ID_OPER_START_POINTS, "Set S&tartpoints"},
          {0, nullptr},
          {ID_OPER_T1_HINTING, "Type 1 &Hinting"},
          {ID_OPER_TT_HINTING, "TrueType Hinting"},
          {ID_OPER_EDIT_COMPOSITE, "Edit Compos&ite"},
          {ID_HINTS_ADD_LINK_H, "Add New Hori&zontal Link"},
          {ID_HINTS_ADD_LINK_V, "Add New &Vertical Link"},
          {0, nullptr},
          {ID_HINTS_AUTOHINT, "&Autohinting"},
          {ID_HINTS_AUTOREPLACE, "Auto&replacing"},
          {ID_OUTLINE_MERGE_CONTOURS, "&Merge Contours"},
          {ID_OUTLINE_NODES_AT_EXTREMES, "Nodes at &Extremes"}};
}

std::vector<MenuItem> RemoveItems() {
  return {{0, "Remove &Hints"},
          {ID_HINTS_REMOVE, "&Both"},
          {ID_HINTS_REMOVE_H, "&Horizontal"},
          {ID_HINTS_REMOVE_V, "&Vertical"},
          {kEnd, nullptr},
          {0, "Remove &Guidelines"},
          {ID_GUIDES_REMOVE, "&Both"},
          {ID_GUIDES_REMOVE_H, "&Horizontal"},
          {ID_GUIDES_REMOVE_V, "&Vertical"},
          {kEnd, nullptr}};
}

// Commands whose menu items show a tick.
bool IsTicked(int id) {
  if (FindFlag(kLayers, std::size(kLayers), id) || FindFlag(kLocks, std::size(kLocks), id) ||
      FindFlag(kSnaps, std::size(kSnaps), id))
    return true;
  if (ZoomIndexOf(id) >= 0 || FindSpecial(id)) return true;
  switch (id) {
    case ID_TOOL_EDIT:
    case ID_TOOL_ERASE:
    case ID_TOOL_CONTOUR:
    case ID_TOOL_METER:
    case ID_TOOL_SKETCH:
    case ID_TOOL_SCRIPT:
    case ID_TOOL_ZOOM_IN:
    case ID_VIEW_RULERS:
    case ID_VIEW_ZOOM_BAR:
    // The painting mode's brush settings.
    case ID_PAINT_BRUSH_ROUND:
    case ID_PAINT_BRUSH_FLAT:
    case ID_PAINT_BRUSH_20:
    case ID_PAINT_BRUSH_40:
    case ID_PAINT_BRUSH_80:
    case ID_PAINT_BRUSH_120:
    case ID_PAINT_BRUSH_BLACK:
    case ID_PAINT_BRUSH_WHITE:
    case ID_PAINT_BRUSH_EMPTY:
    case ID_PAINT_BRUSH_AUTO:
      return true;
    default:
      return false;
  }
}

void Build(QMenu* menu, const std::vector<MenuItem>& items) {
  BuildMenu(menu, items.data(), items.size());
  std::function<void(QMenu*)> tick = [&tick](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->menu()) tick(a->menu());
      else if (IsTicked(CommandIdOf(a))) a->setCheckable(true);
    }
  };
  tick(menu);
}

}  // namespace

void RegisterGlyphWindowMenus() {
  // The glyph window's context menu.
  RegisterMenuResource(IDR_GLYPH_WINDOW_MENU, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "Glyph Window"},
                               {ID_HINTS_AUTOHINT, "&Autohinting"},
                               {ID_HINTS_AUTOREPLACE, "Auto&replacing"},
                               {0, nullptr}};
    for (const MenuItem& i : RemoveItems()) v.push_back(i);
    v.push_back({ID_OUTLINE_MERGE_CONTOURS, "&Merge Contours"});
    v.push_back({ID_OUTLINE_NODES_AT_EXTREMES, "Nodes at &Extremes"});
    v.push_back({0, nullptr});
    v.push_back({0, "Show &Layers"});
    v.insert(v.end(), std::begin(kShowLayersItems), std::end(kShowLayersItems));
    v.push_back({kEnd, nullptr});
    v.push_back({0, "&Zoom"});
    for (const MenuItem& z : ZoomItems()) v.push_back(z);
    v.push_back({kEnd, nullptr});
    v.push_back({0, nullptr});
    v.push_back({ID_PREVGLYPH, "&Previous Character"});
    v.push_back({ID_NEXTGLYPH, "Ne&xt Character"});
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The rulers' menu.
  RegisterMenuResource(IDR_RULER_MENU, [](QMenu* m) {
    std::vector<MenuItem> v = {
        {0, "Rulers"}, {ID_VIEW_RULERS, "Rulers"}, {ID_VIEW_ZOOM_BAR, "Zoom Bar"}};
    for (const MenuItem& i : RemoveItems()) v.push_back(i);
    v.push_back({ID_HINTS_ADD_LINK_H, "Add New Hori&zontal Link"});
    v.push_back({ID_HINTS_ADD_LINK_V, "Add New &Vertical Link"});
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The zoom button's menu.
  RegisterMenuResource(IDR_ZOOM_BUTTON_MENU, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "Zoom"}};
    for (const MenuItem& z : ZoomItems()) v.push_back(z);
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The drop-down menus of the Paint bar and of the TrueType
  // hinting tool's bar; their items are tool commands.
  RegisterMenuResource(IDR_BRUSH_SIZE_MENU, [](QMenu* m) {
    Build(m, {{0, "Brush Width"},
              {ID_PAINT_BRUSH_ROUND, "Round brush"},
              {ID_PAINT_BRUSH_FLAT, "Flat brush"},
              {ID_PAINT_BRUSH_20, "20 units"},
              {ID_PAINT_BRUSH_40, "40 units"},
              {ID_PAINT_BRUSH_80, "80 units"},
              {ID_PAINT_BRUSH_120, "120 units"},
              {0, nullptr},
              {ID_PAINT_BRUSH_BLACK, "Black color"},
              {ID_PAINT_BRUSH_WHITE, "White color"},
              {ID_PAINT_BRUSH_EMPTY, "Empty color"},
              {ID_PAINT_BRUSH_AUTO, "Auto color"},
              {0, nullptr},
              {ID_PAINT_OPTIONS, "Options..."},
              {kEnd, nullptr}});
  });
  RegisterMenuResource(IDR_BRUSH_STROKES_MENU, [](QMenu* m) {
    Build(m, {{0, "Stroke"},
              {ID_PAINT_STROKE_CHINESE_RIGHT, "Chinese Right"},
              {ID_PAINT_STROKE_CHINESE_LEFT, "Chinese Left"},
              {ID_PAINT_STROKE_JAPANESE_RIGHT, "Japanese Right"},
              {ID_PAINT_STROKE_JAPANESE_LEFT, "Japanese Left"},
              {ID_PAINT_STROKE_SIMPLE_CURVED, "Simple Curved"},
              {ID_PAINT_STROKE_SIMPLE_FLAT, "Simple Flat"},
              {ID_PAINT_STROKE_SHAPED, "Shaped"},
              {ID_PAINT_OPTIONS, "Options..."},
              {kEnd, nullptr}});
  });
  RegisterMenuResource(IDR_TT_HINTING_LAYERS_MENU, [](QMenu* m) {
    Build(m, {{0, "TTH Layers"},
              {ID_TTH_OUTLINE, "Hinted outline"},
              {ID_TTH_GRID, "Grid lines"},
              {ID_TTH_CENTERS, "Pixel centers"},
              {ID_TTH_IMAGE, "Resulting image"},
              {ID_TTH_NUMBERS, "Point numbers"},
              {ID_TTH_PROGRAM, "Program panel"},
              {ID_TTH_PREVIEW, "Preview panel"},
              {kEnd, nullptr}});
  });
  // The menus of the window's own menu bar.
  RegisterMenuResource(IDR_GLYPH_MENU_BAR, [](QMenu* m) {
    std::vector<MenuItem> v = {{0, "&View"}};
    for (const MenuItem& i : ViewMenu()) v.push_back(i);
    v.push_back({kEnd, nullptr});
    v.push_back({0, "&Tool"});
    for (const MenuItem& i : ToolMenu()) v.push_back(i);
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The bars: Edit and Paint.
  RegisterToolbarResource(
      IDR_EDIT_TOOLBAR, {16,
            15,
            {ID_SKETCH_EDIT, ID_SKETCH_ERASE, ID_SKETCH_KNIFE, ID_SKETCH_MAGIC_WAND, 0,
             ID_SKETCH_ADD_CORNER, ID_SKETCH_ADD_CURVE, ID_SKETCH_ADD_TANGENT, ID_SKETCH_DRAWING, 0,
             ID_SKETCH_ROTATE, ID_SKETCH_SLANT, ID_SKETCH_SCALE}});
  RegisterToolbarResource(IDR_PAINT_TOOLBAR, {16,
                                15,
                                {ID_PAINT_SELECT, ID_PAINT_BRUSH, ID_PAINT_LINE, ID_PAINT_POLYGON,
                                 ID_PAINT_RECTANGLE, ID_PAINT_ELLIPSE, ID_PAINT_PEN, ID_PAINT_TEXT,
                                 0, ID_PAINT_BRUSH_OPTIONS, ID_PAINT_BRUSH_STYLE}});
  const struct {
    int id;
    const char* text;
  } names[] = {{ID_SKETCH_MAGIC_WAND, "Magic Wand"},
               {ID_SKETCH_KNIFE, "Knife"},
               {ID_SKETCH_ERASE, "Erase"},
               {ID_SKETCH_EDIT, "Edit"},
               {ID_SKETCH_ADD_CORNER, "Add Corner"},
               {ID_SKETCH_ADD_TANGENT, "Add Tangent"},
               {ID_SKETCH_ADD_CURVE, "Add Curve"},
               {ID_SKETCH_ROTATE, "Rotate"},
               {ID_SKETCH_SCALE, "Scale"},
               {ID_SKETCH_SLANT, "Slant"},
               {ID_SKETCH_DRAWING, "Drawing"},
               {ID_PAINT_TEXT, "Text"},
               {ID_PAINT_SELECT, "Select"},
               {ID_PAINT_BRUSH, "Brush"},
               {ID_PAINT_LINE, "Line"},
               {ID_PAINT_POLYGON, "Polygon"},
               {ID_PAINT_RECTANGLE, "Rectangle"},
               {ID_PAINT_ELLIPSE, "Ellipse"},
               {ID_PAINT_PEN, "Pen"},
               {ID_PAINT_BRUSH_OPTIONS, "Brush options"},
               {ID_PAINT_BRUSH_STYLE, "Brush style"}};
  for (const auto& n : names) {
    QAction* a = CommandRegistry::Instance().Register(n.id, QString::fromLatin1(n.text));
    if (a->text().isEmpty()) a->setText(QString::fromLatin1(n.text));
  }
}

void FGEDIT::BuildWindowMenu() {
  QMenu* top = LoadMenuResource(IDR_GLYPH_MENU_BAR);
  if (!top) return;
  windowMenu = new QMenuBar(this);
  for (QAction* a : top->actions())
    if (QMenu* sub = a->menu()) {
      sub->setParent(windowMenu, sub->windowFlags());
      windowMenu->addMenu(sub);
      CommandRegistry::Instance().WatchMenu(sub);
    }
  delete top;
  setMenuBar(windowMenu);
}

bool FGEDIT::NudgeStep(int command, int* dx, int* dy) {
  static const struct {
    int id, x, y;
  } steps[] = {{ID_NUDGE_LEFT, -1, 0},    {ID_NUDGE_RIGHT, 1, 0},    {ID_NUDGE_DOWN, 0, -1},
               {ID_NUDGE_UP, 0, 1},       {ID_NUDGE_LEFT10, -10, 0}, {ID_NUDGE_RIGHT10, 10, 0},
               {ID_NUDGE_DOWN10, 0, -10}, {ID_NUDGE_UP10, 0, 10}};
  for (const auto& s : steps)
    if (s.id == command) {
      *dx = s.x;
      *dy = s.y;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// Routing of the tool buttons

bool FGEDIT::OnCommand(int id) {
  if (commandsBusy_) return false;
  if (g_options && g_options->EditNoToolbars && view) {
    if (id == ID_PAINT_BRUSH_OPTIONS || id == ID_PAINT_BRUSH_STYLE) {
      ShowBarMenu(ID_BAR_PAINT, id, id == ID_PAINT_BRUSH_OPTIONS ? IDR_BRUSH_SIZE_MENU : IDR_BRUSH_STROKES_MENU);
      return true;
    }
    if (IsEditButton(id) && view->mode != CEditWnd::kModeSketch) {
      SetEditMode(id);
      return true;
    }
    if (IsPaintButton(id)) {
      int sub = -1;
      const bool round = view->mode != CEditWnd::kModePaint ||
                         (g_options && g_options->PaintMode == OPTIONS::kPaintRound);
      switch (id) {
        case ID_PAINT_TEXT:
          sub = kPaintText;
          break;
        case ID_PAINT_SELECT:
          sub = kPaintSelect;
          break;
        case ID_PAINT_BRUSH:
          sub = round ? kPaintRoundBrush : kPaintFlatBrush;
          break;
        case ID_PAINT_LINE:
          sub = round ? kPaintRoundLine : kPaintFlatLine;
          break;
        case ID_PAINT_POLYGON:
          sub = kPaintPolygon;
          break;
        case ID_PAINT_RECTANGLE:
          sub = kPaintRectangle;
          break;
        case ID_PAINT_ELLIPSE:
          sub = kPaintEllipse;
          break;
        case ID_PAINT_PEN:
          sub = kPaintPen;
          break;
        default: break;
      }
      if (sub >= 0) {
        StartPaintMode(sub);
        return true;
      }
    }
  }
  return CCompleteEditFrame::OnCommand(id);
}

bool FGEDIT::HasCommandHandler(int id) const { return CCompleteEditFrame::HasCommandHandler(id); }

void FGEDIT::ShowBarMenu(int barId, int command, int menuId) {
  // The window's bar of that id (the tools' own bars among them).
  QDockWidget* bar = nullptr;
  for (QDockWidget* d : findChildren<QDockWidget*>())
    if (ControlId(d) == barId) bar = d;
  QToolBar* tools = bar ? qobject_cast<QToolBar*>(bar->widget()) : nullptr;
  if (!tools) return;
  QMenu* menu = ContextMenuById(menuId);
  if (!menu) return;
  // Below the button; below the bar's left end while the bar is hidden.
  QPoint at = tools->mapToGlobal(QPoint(0, tools->height()));
  if (QAction* a = CommandRegistry::Instance().Action(command))
    if (QWidget* button = tools->widgetForAction(a); button && button->isVisible())
      at = button->mapToGlobal(QPoint(0, button->height()));
  QMenu* shown = menu;
  if (!menu->actions().isEmpty() && menu->actions().front()->menu()) shown = menu->actions().front()->menu();
  ShowPopupMenu(shown, at.x(), at.y(), this);
}

// ---------------------------------------------------------------------------
// Commands

bool FGEDIT::HasFrameOwnCommand(int id) const {
  if (FindFlag(kLayers, std::size(kLayers), id) || FindFlag(kLocks, std::size(kLocks), id) ||
      FindFlag(kSnaps, std::size(kSnaps), id) || ZoomIndexOf(id) >= 0 || MarkOf(id) >= 0 || FindSpecial(id))
    return true;
  int dx, dy;
  if (NudgeStep(id, &dx, &dy)) return true;
  switch (id) {
    case ID_TOOL_EDIT:
    case ID_TOOL_ERASE:
    case ID_TOOL_CONTOUR:
    case ID_TOOL_METER:
    case ID_TOOL_SCRIPT:
    case ID_TOOL_SKETCH:
    case ID_TOOL_ZOOM_IN:
    case ID_TOOL_ZOOM_FIT:
    case ID_OPER_EDIT_COMPOSITE:
    case ID_HINTS_ADD_LINK_H:
    case ID_HINTS_ADD_LINK_V:
    case ID_ZOOM_IN_AT_CURSOR:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT_AT_CURSOR:
    case ID_ZOOM_OUT:
    case ID_VIEW_ZOOM_BAR:
    case ID_PREVGLYPH:
    case ID_NEXTGLYPH:
    case ID_GLYPH_SHOW_FONT_WINDOW:
    case ID_TOOL_CONTEXT_MENU:
    case ID_PAINT_BRUSH_OPTIONS:
    case ID_PAINT_BRUSH_STYLE:
    case ID_PAINT_SKETCH_MENU:
    case ID_MACRO_TOOLS_LIST:
    case ID_EDIT_UNDO: case ID_EDIT_REDO:
    case ID_HINTS_AUTOHINT:
    case ID_HINTS_AUTOREPLACE:
    case ID_HINTS_REMOVE:
    case ID_HINTS_REMOVE_H:
    case ID_HINTS_REMOVE_V:
    case ID_GUIDES_REMOVE:
    case ID_GUIDES_REMOVE_H:
    case ID_GUIDES_REMOVE_V:
    case ID_OUTLINE_MERGE_CONTOURS:
    case ID_OUTLINE_NODES_AT_EXTREMES:
    case ID_INDICATOR_TOOL:
    case ID_INDICATOR_TOOL_STATUS:
    case ID_INDICATOR_X:
    case ID_INDICATOR_Y:
      return true;
    default:
      return CCompleteEditFrame::HasFrameOwnCommand(id);
  }
}

bool FGEDIT::OnFrameOwnCommand(int id) {
  if (const Flag* f = FindFlag(kLayers, std::size(kLayers), id)) {
    const bool on = !HasLayerFlag(f->bit);
    SetLayerFlag(on, f->bit);
    if (f->bit == VIEWXFORM::kShowVettoscan && on) {
      SetGlyph(GlyphIndex(), true);
      if (view) view->Invalidate();
    }
    return true;
  }
  if (const Flag* f = FindFlag(kLocks, std::size(kLocks), id)) {
    SetLockFlag(!HasLockFlag(f->bit), f->bit);
    return true;
  }
  if (const Flag* f = FindFlag(kSnaps, std::size(kSnaps), id)) {
    SetSnapFlag(!HasSnapFlag(f->bit), f->bit);
    return true;
  }
  if (const int z = ZoomIndexOf(id); z >= 0) {
    SetZoomIndex(z);
    win::SendMessage(this, UM_COMMAND, CMD_ZOOMCHANGED, LParam(z));
    return true;
  }
  if (const int m = MarkOf(id); m >= 0) {
    SetGlyphMark(m);
    return true;
  }
  if (const SpecialTool* s = FindSpecial(id)) {
    if (s->hinting)
      ToggleHintingTool(s->tool, s->kind);
    else
      ToggleSpecialTool(s->tool, s->kind);
    return true;
  }
  int dx = 0, dy = 0;
  if (NudgeStep(id, &dx, &dy)) {
    if (TOOL* t = CurrentTool()) t->Nudge(dx, dy, 0);
    return true;
  }
  switch (id) {
    case ID_TOOL_EDIT:
      SetEditMode(-1);
      return true;
    case ID_TOOL_ERASE:
      StartEraseTool();
      return true;
    case ID_TOOL_CONTOUR:
      StartPaintMode(-1);
      return true;
    case ID_TOOL_METER:
      StartMeterTool();
      return true;
    case ID_TOOL_SCRIPT:
      StartScriptTool();
      return true;
    case ID_TOOL_SKETCH:
      StartSketchTool();
      return true;
    case ID_TOOL_ZOOM_IN:
      if (GetToolKind() == TOOL::kToolZoom) return true;
      StartZoomTool();
      UpdatePlaceButton();
      return true;
    case ID_TOOL_ZOOM_FIT:
      Fit();
      return true;
    case ID_OPER_EDIT_COMPOSITE:
      EditComposite();
      return true;
    case ID_HINTS_ADD_LINK_H:
      ToggleLinkTool(1);
      return true;
    case ID_HINTS_ADD_LINK_V:
      ToggleLinkTool(2);
      return true;
    case ID_ZOOM_IN_AT_CURSOR:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT_AT_CURSOR:
    case ID_ZOOM_OUT: {
      if (!HasGlyph()) return true;
      const GRECT c = view->ClientRect();
      GPOINT at{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
      if (id == ID_ZOOM_IN_AT_CURSOR || id == ID_ZOOM_OUT_AT_CURSOR) {
        const GPOINT p = view->CursorInClient();
        if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) at = p;
      }
      if (id == ID_ZOOM_IN_AT_CURSOR || id == ID_ZOOM_IN)
        view->ZoomIn(at);
      else
        view->ZoomOut(at);
      customZoom = 1;
      win::SendMessage(dialogBar, UM_BARREQUEST, BARREQUEST_ZOOMENTRY, 0);
      return true;
    }
    case ID_VIEW_ZOOM_BAR:
      if (zoomBarVisible) {
        zoomBarVisible = false;
        if (zoomBar) zoomBar->hide();
      } else {
        win::SendMessage(this, UM_SHOWZOOMBAR, 1, 0);
      }
      SetButtonImage(localButton, zoomBarVisible ? kBmpZoomBarShown : kBmpZoomBarHidden);
      return true;
    case ID_PREVGLYPH:
      PreviousGlyph();
      return true;
    case ID_NEXTGLYPH:
      NextGlyph();
      return true;
    case ID_GLYPH_SHOW_FONT_WINDOW:
      return false;  // the main frame shows it
    case ID_TOOL_CONTEXT_MENU:
      if (TOOL* t = CurrentTool()) t->ContextMenuAtCursor();
      return true;
    case ID_PAINT_BRUSH_OPTIONS:
      ShowBarMenu(ID_BAR_PAINT, ID_PAINT_BRUSH_OPTIONS, IDR_BRUSH_SIZE_MENU);
      return true;
    case ID_PAINT_BRUSH_STYLE:
      ShowBarMenu(ID_BAR_PAINT, ID_PAINT_BRUSH_STYLE, IDR_BRUSH_STROKES_MENU);
      return true;
    case ID_PAINT_SKETCH_MENU:
      ShowBarMenu(ID_BAR_SKETCH, ID_PAINT_SKETCH_MENU, IDR_TT_HINTING_LAYERS_MENU);
      return true;
    case ID_MACRO_TOOLS_LIST:
      return true;
    case ID_EDIT_UNDO: Undo(); return true;
    case ID_EDIT_REDO: Redo(); return true;
    case ID_HINTS_AUTOHINT:
      Autohint();
      return true;
    case ID_HINTS_AUTOREPLACE:
      AutoReplace();
      return true;
    case ID_HINTS_REMOVE:
      RemoveHints(3);
      return true;
    case ID_HINTS_REMOVE_H:
      RemoveHints(1);
      return true;
    case ID_HINTS_REMOVE_V:
      RemoveHints(2);
      return true;
    case ID_GUIDES_REMOVE:
      RemoveGuides(3);
      return true;
    case ID_GUIDES_REMOVE_H:
      RemoveGuides(1);
      return true;
    case ID_GUIDES_REMOVE_V:
      RemoveGuides(2);
      return true;
    case ID_OUTLINE_MERGE_CONTOURS:
      MergeContours();
      return true;
    case ID_OUTLINE_NODES_AT_EXTREMES:
      AddExtremeNodes();
      return true;
    case ID_INDICATOR_TOOL:
    case ID_INDICATOR_TOOL_STATUS:
    case ID_INDICATOR_X:
    case ID_INDICATOR_Y:
      return true;
    default:
      return CCompleteEditFrame::OnFrameOwnCommand(id);
  }
}

bool FGEDIT::OnUpdateCommand(CmdUI& ui) {
  // Without the tools' bars their buttons choose modes here (OnCommand), so
  // the window decides their state before the tools' range does.
  const int id = ui.Id();
  if (g_options && g_options->EditNoToolbars && view) {
    const bool glyph = HasGlyph();
    if (IsPaintButton(id) && view->mode != CEditWnd::kModePaint) {
      ui.Enable(glyph && !HasLockFlag(kLockOutline));
      ui.SetCheck(0);
      return true;
    }
    if (IsEditButton(id) &&
        !((view->mode == CEditWnd::kModeEdit && GetToolKind() == TOOL::kToolPlain) ||
          view->mode == CEditWnd::kModeSketch)) {
      ui.Enable(glyph);
      ui.SetCheck(0);
      return true;
    }
  }
  return CCompleteEditFrame::OnUpdateCommand(ui);
}

bool FGEDIT::OnUpdateFrameOwnCommand(CmdUI& ui) {
  const int id = ui.Id();
  const bool glyph = HasGlyph();
  const int kind = GetToolKind();
  const bool outlineLocked = HasLockFlag(kLockOutline);
  auto enableTick = [&ui](bool enable, bool tick) {
    ui.Enable(enable);
    ui.SetCheck(tick ? 1 : 0);
    return true;
  };
  if (const Flag* f = FindFlag(kLayers, std::size(kLayers), id)) {
    bool enable = glyph;
    if (id == ID_VIEW_NODE_POSITIONS) enable = glyph && HasLayerFlag(VIEWXFORM::kShowNodes);
    return enableTick(enable, HasLayerFlag(f->bit));
  }
  if (const Flag* f = FindFlag(kLocks, std::size(kLocks), id)) return enableTick(glyph, HasLockFlag(f->bit));
  if (const Flag* f = FindFlag(kSnaps, std::size(kSnaps), id)) return enableTick(glyph, HasSnapFlag(f->bit));
  if (const int z = ZoomIndexOf(id); z >= 0) {
    const bool custom = dialogBar && dialogBar->zoomList->currentIndex() == 0;
    return enableTick(glyph, z == 0 ? custom : zoomIndex == z);
  }
  if (const int m = MarkOf(id); m >= 0) {
    ui.Enable(id == ID_MARK_RED ? glyph : true);
    return true;
  }
  if (const SpecialTool* s = FindSpecial(id)) {
    bool enable = glyph && ToolAvailable(s->tool);
    const GLYPH* g = CEditFrame::Glyph();
    switch (s->id) {
      case ID_OPER_TRANSFORM:
        enable = enable && !outlineLocked && g->count > 0 && g->SelectedCount() != 1;
        break;
      case ID_OPER_INTERPOLATE:
      case ID_OPER_REVERSE_CONTOURS:
      case ID_OPER_START_POINTS:
        enable = enable && !outlineLocked && g->count > 0;
        break;
      case ID_OPER_BITMAP:
        enable = enable && g->image.width && g->image.height && g->image.data;
        break;
      case ID_OPER_ENVELOPE:
      case ID_OPER_CURVE:
      case ID_OPER_SET:
        enable = enable && !outlineLocked && g->count > 1;
        break;
      case ID_OPER_T1_HINTING:
      case ID_OPER_TT_HINTING:
        enable = enable && !g->swapped;
        break;
      default:
        break;
    }
    return enableTick(enable, kind == s->kind);
  }
  const int mode = view ? view->mode : 0;
  switch (id) {
    case ID_TOOL_EDIT:
      return enableTick(glyph, mode == CEditWnd::kModeEdit && kind == TOOL::kToolPlain);
    case ID_TOOL_ERASE:
      return enableTick(glyph && ToolAvailable(GlyphTool::Erase), mode == CEditWnd::kModeErase);
    case ID_TOOL_CONTOUR:
      return enableTick(glyph && !outlineLocked && ToolAvailable(GlyphTool::Paint),
                        mode == CEditWnd::kModePaint);
    case ID_TOOL_METER:
      return enableTick(glyph && ToolAvailable(GlyphTool::Meter), mode == CEditWnd::kModeMeter);
    case ID_TOOL_SCRIPT:
      return enableTick(glyph && ToolAvailable(GlyphTool::Script), mode == CEditWnd::kModeScript);
    case ID_TOOL_SKETCH:
      return enableTick(glyph && ToolAvailable(GlyphTool::Sketch), mode == CEditWnd::kModeSketch);
    case ID_TOOL_ZOOM_IN:
      return enableTick(glyph, kind == TOOL::kToolZoom);
    case ID_TOOL_ZOOM_FIT:
      ui.Enable(true);
      return true;
    case ID_OPER_EDIT_COMPOSITE:
      ui.Enable(glyph && ToolAvailable(GlyphTool::Composite) && !HasLockFlag(kLockComponents) &&
                CEditFrame::Glyph()->HasData(GLYPH::kDataComponents));
      return true;
    case ID_HINTS_ADD_LINK_H:
    case ID_HINTS_ADD_LINK_V:
      ui.Enable(glyph &&
                ToolAvailable(id == ID_HINTS_ADD_LINK_H ? GlyphTool::HLink : GlyphTool::VLink) &&
                !HasLockFlag(kLockHints) &&
                (kind == TOOL::kToolPlain || kind == TOOL::kToolHintReplace) &&
                CEditFrame::Glyph()->count > 0);
      return true;
    case ID_ZOOM_IN_AT_CURSOR:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT_AT_CURSOR:
    case ID_ZOOM_OUT:
      ui.Enable(glyph);
      return true;
    case ID_VIEW_ZOOM_BAR:
      return enableTick(zoomBar != nullptr, zoomBarVisible);
    case ID_PREVGLYPH:
      ui.Enable(glyph && GlyphBefore() >= 0);
      return true;
    case ID_NEXTGLYPH:
      ui.Enable(glyph && GlyphAfter() >= 0);
      return true;
    case ID_GLYPH_SHOW_FONT_WINDOW:
      ui.Enable(glyph);
      return true;
    case ID_PAINT_BRUSH_OPTIONS:
    case ID_PAINT_BRUSH_STYLE:
      ui.Enable(mode == CEditWnd::kModePaint && glyph);
      return true;
    case ID_MACRO_TOOLS_LIST:
      ui.Enable(glyph);
      return true;
    case ID_EDIT_UNDO: ui.Enable(CanUndo()); return true;
    case ID_EDIT_REDO: ui.Enable(CanRedo()); return true;
    case ID_HINTS_AUTOHINT:
      if (UpdateFrameCommand(ui)) return true;
      ui.Enable(glyph && !HasLockFlag(kLockHints));
      return true;
    case ID_HINTS_AUTOREPLACE:
      if (UpdateFrameCommand(ui)) return true;
      ui.Enable(glyph && !HasLockFlag(kLockHints) &&
                CEditFrame::Glyph()->HasData(GLYPH::kDataHints | GLYPH::kDataLinks));
      return true;
    case ID_HINTS_REMOVE:
      ui.Enable(CanRemoveHints(3));
      return true;
    case ID_HINTS_REMOVE_H:
      ui.Enable(CanRemoveHints(1));
      return true;
    case ID_HINTS_REMOVE_V:
      ui.Enable(CanRemoveHints(2));
      return true;
    case ID_GUIDES_REMOVE:
      ui.Enable(CanRemoveGuides(3));
      return true;
    case ID_GUIDES_REMOVE_H:
      ui.Enable(CanRemoveGuides(1));
      return true;
    case ID_GUIDES_REMOVE_V:
      ui.Enable(CanRemoveGuides(2));
      return true;
    // The outline rule: no special tool runs either.
    case ID_OUTLINE_MERGE_CONTOURS:
      ui.Enable(glyph && !outlineLocked && kind == TOOL::kToolPlain &&
                CEditFrame::Glyph()->count > 0);
      return true;
    case ID_OUTLINE_NODES_AT_EXTREMES:
      ui.Enable(glyph && !outlineLocked && kind == TOOL::kToolPlain &&
                CEditFrame::Glyph()->count > 0);
      return true;
    case ID_INDICATOR_TOOL: {
      TOOL* t = CurrentTool();
      const int help = t ? t->GetHelpStringId() : 0;
      ui.SetText(
          QString::fromStdString(LoadResString(help > 0 ? uint32(help) : uint32(IDS_HELP_EDIT))));
      return true;
    }
    case ID_INDICATOR_TOOL_STATUS: {
      char text[256] = {};
      if (TOOL* t = CurrentTool()) t->GetStatusText(text, 255);
      ui.SetText(QString::fromLatin1(text));
      return true;
    }
    case ID_INDICATOR_X:
    case ID_INDICATOR_Y: {
      QString text;
      const bool on = CoordinatePane(id == ID_INDICATOR_Y, &text);
      ui.Enable(on);
      ui.SetText(on ? text : QString());
      return true;
    }
    default:
      return CCompleteEditFrame::OnUpdateFrameOwnCommand(ui);
  }
}
