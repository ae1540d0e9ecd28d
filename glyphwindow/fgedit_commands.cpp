// FGEDIT: the window's commands with their update rules (tools and modes,
// layers, locks and snapping, zoom, mark colours, stepping through the font,
// the glyph operations of the context menu, nudging) and the window's menus
// and toolbars as data.
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <iterator>

#include "glyphwindow/dialogbar.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/rulers.h"
#include "glyphwindow/tools/tool.h"
#include "glyphwindow/viewinput.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "outline/autohint.h"
#include "platform/commandids.h"
#include "ui/controls.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/strings.h"
#include "ui/toolbarids.h"

namespace {

// Closes the innermost open submenu in the flat MenuItem lists. In these lists a row with id 0 and
// a text opens a submenu, a row with id 0 and no text is a separator, and each opener needs its
// own kEnd row further down.
constexpr int kEnd = -1;

// One switchable bit and the command that toggles it. The text is read only by AddFlags, for the
// Lock and Snap submenus. The layer menu has its own list in kShowLayersItems, so a new layer
// needs a row there as well as in kLayers.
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

// Linear search that returns a pointer into the table, or null for an id that has no row. The
// handlers in EditCommands use the result unchecked, because their rows are selected by predicates
// that search the same tables.
const Flag* FindFlag(const Flag* table, size_t n, int id) {
  for (size_t i = 0; i < n; i++)
    if (table[i].id == id) return &table[i];
  return nullptr;
}

// Zoom entries by command.
const struct {
  int id;
  // Position in the zoom list, with 0 for the custom entry. It is the value given to SetZoomIndex
  // and sent along with CMD_ZOOMCHANGED, so ID_ZOOM_100 ends up as 7 in both.
  int index;
} kZoomCommands[] = {
    {ID_ZOOM_CUSTOM, 0}, {ID_ZOOM_FIT, 1},  {ID_ZOOM_6, 2},    {ID_ZOOM_12, 3},   {ID_ZOOM_25, 4},
    {ID_ZOOM_50, 5},     {ID_ZOOM_75, 6},   {ID_ZOOM_100, 7},  {ID_ZOOM_150, 8},  {ID_ZOOM_200, 9},
    {ID_ZOOM_1_4, 10},   {ID_ZOOM_1_2, 11}, {ID_ZOOM_1_1, 12}, {ID_ZOOM_2_1, 13}, {ID_ZOOM_4_1, 14},
};

// Index 0 is a real result (the custom entry), so failure is -1 and callers have to test for >= 0
// rather than for non-zero.
int ZoomIndexOf(int id) {
  for (const auto& z : kZoomCommands)
    if (z.id == id) return z.index;
  return -1;
}

// Mark colours.
const struct {
  int id;
  // The value handed to SetGlyphMark. 0 stands for no mark and is a valid entry of the table.
  int mark;
} kMarks[] = {{ID_MARK_NONE, 0},   {ID_MARK_RED, 1},       {ID_MARK_BLUE, 170},
              {ID_MARK_GREEN, 80}, {ID_MARK_MAGENTA, 210}, {ID_MARK_CYAN, 130}};

// As with the zoom indexes, 0 is a valid answer (ID_MARK_NONE), so an unknown command gives -1.
int MarkOf(int id) {
  for (const auto& m : kMarks)
    if (m.id == id) return m.mark;
  return -1;
}

// Toggled tools by command: the tool, its kind, and whether it is one of
// the hinting tools (started over the edit tool).
// What a tool needs of the glyph besides the tool itself.
enum class ToolNeeds {
  kSelectionNotOne,  // editable nodes, and not exactly one selected
  kNodes,            // editable nodes
  kTwoNodes,         // editable nodes, at least two
  kPicture,          // a background picture
  kOutlineShown,     // the outline, not the mask, in the view
};
// A row ties a command to two descriptions of its tool: the GlyphTool value is what ToolAvailable
// and the toggle calls take, and the kind is what GetToolKind reports while the tool runs, which
// is how the menu tick is found. The hinting field picks the toggle call, the needs field the
// enable rule.
struct SpecialTool {
  int id;
  GlyphTool tool;
  int kind;
  bool hinting;
  ToolNeeds needs;
};
const SpecialTool kSpecialTools[] = {
    {ID_OPER_TRANSFORM, GlyphTool::Transform, TOOL::kToolTransform, false, ToolNeeds::kSelectionNotOne},
    {ID_OPER_INTERPOLATE, GlyphTool::Interpolate, TOOL::kToolInterpolate, false, ToolNeeds::kNodes},
    {ID_OPER_BITMAP, GlyphTool::Bitmap, TOOL::kToolBitmap, false, ToolNeeds::kPicture},
    {ID_OPER_ENVELOPE, GlyphTool::Envelope, TOOL::kToolEnvelope, false, ToolNeeds::kTwoNodes},
    {ID_OPER_CURVE, GlyphTool::Curve, TOOL::kToolCurve, false, ToolNeeds::kTwoNodes},
    {ID_OPER_SET, GlyphTool::Set, TOOL::kToolSet, false, ToolNeeds::kTwoNodes},
    {ID_OPER_REVERSE_CONTOURS, GlyphTool::Reverse, TOOL::kToolReverse, false, ToolNeeds::kNodes},
    {ID_OPER_START_POINTS, GlyphTool::StartPoints, TOOL::kToolStartPoints, false, ToolNeeds::kNodes},
    {ID_OPER_T1_HINTING, GlyphTool::HintReplace, TOOL::kToolHintReplace, true, ToolNeeds::kOutlineShown},
    {ID_OPER_TT_HINTING, GlyphTool::TrueTypeHinting, TOOL::kToolTrueTypeHinting, true,
     ToolNeeds::kOutlineShown},
};

// Null for a command that is not a special tool; IsSpecialTool relies on that, while the table's
// handlers only see ids that have a row.
const SpecialTool* FindSpecial(int id) {
  for (const auto& s : kSpecialTools)
    if (s.id == id) return &s;
  return nullptr;
}

// Both ranges compare command ids by number. The test therefore depends on the numeric order of
// the ID_SKETCH_ constants: an id that lands between the ends of a range counts as an edit button,
// and one moved outside stops being routed by OnCommand.
bool IsEditButton(int id) {
  return id == ID_SKETCH_MAGIC_WAND || id == ID_SKETCH_KNIFE || id == ID_SKETCH_ERASE ||
         (id >= ID_SKETCH_EDIT && id <= ID_SKETCH_ADD_CURVE) ||
         (id >= ID_SKETCH_ROTATE && id <= ID_SKETCH_DRAWING);
}

// Also a numeric range. An id inside it still needs a row in kPaintButtons, or OnCommand finds no
// sub-mode for it and passes the command to the base class.
bool IsPaintButton(int id) { return id >= ID_PAINT_TEXT && id <= ID_PAINT_PEN; }

// The painting sub-modes of the paint buttons: with a round brush (or
// before painting starts) and with a flat one.
const struct {
  int id;
  // Used with a round brush or while painting has not started. Only the brush and line rows hold
  // different round and flat values; the other rows repeat one value, so the brush shape does not
  // matter to them.
  int round;
  int flat;
} kPaintButtons[] = {
    {ID_PAINT_TEXT, CEditFrame::kPaintText, CEditFrame::kPaintText},
    {ID_PAINT_SELECT, CEditFrame::kPaintSelect, CEditFrame::kPaintSelect},
    {ID_PAINT_BRUSH, CEditFrame::kPaintRoundBrush, CEditFrame::kPaintFlatBrush},
    {ID_PAINT_LINE, CEditFrame::kPaintRoundLine, CEditFrame::kPaintFlatLine},
    {ID_PAINT_POLYGON, CEditFrame::kPaintPolygon, CEditFrame::kPaintPolygon},
    {ID_PAINT_RECTANGLE, CEditFrame::kPaintRectangle, CEditFrame::kPaintRectangle},
    {ID_PAINT_ELLIPSE, CEditFrame::kPaintEllipse, CEditFrame::kPaintEllipse},
    {ID_PAINT_PEN, CEditFrame::kPaintPen, CEditFrame::kPaintPen},
};

// These predicates are plain functions of an id so that CommandIds::Matching can take them in
// EditCommands. IsTicked uses several of them too, so a new row in a flag table gets its handler
// and its checkable menu item without further changes.
bool IsLayerFlag(int id) { return FindFlag(kLayers, std::size(kLayers), id) != nullptr; }
bool IsLockFlag(int id) { return FindFlag(kLocks, std::size(kLocks), id) != nullptr; }
bool IsSnapFlag(int id) { return FindFlag(kSnaps, std::size(kSnaps), id) != nullptr; }
bool IsZoomEntry(int id) { return ZoomIndexOf(id) >= 0; }
bool IsMark(int id) { return MarkOf(id) >= 0; }
bool IsSpecialTool(int id) { return FindSpecial(id) != nullptr; }
// The step itself is thrown away here. The two variables exist because NudgeStep writes through
// its pointers when it finds the command.
bool IsNudge(int id) {
  int dx, dy;
  return FGEDIT::NudgeStep(id, &dx, &dy);
}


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

// Appends a complete submenu, opener and closer included, so the caller must not add a kEnd of its
// own. The items come in table order without separators.
void AddFlags(std::vector<MenuItem>* items, const char* title, const Flag* table, size_t n) {
  items->push_back({0, title});
  for (size_t i = 0; i < n; i++)
    if (table[i].id != ID_VIEW_HIDE_CLOSEPATHS) items->push_back({table[i].id, table[i].text});
  items->push_back({kEnd, nullptr});
}

// Only the entries, without an opener or closer, because the same list goes into the View menu,
// the context menu and the zoom button's menu; each caller wraps it. The text after a tab is shown
// in the shortcut column.
std::vector<MenuItem> ZoomItems() {
  return {{ID_ZOOM_CUSTOM, "&Custom"},   {ID_ZOOM_FIT, "&Fit"},  {ID_ZOOM_6, "6.25%\tCtrl+1"},
          {ID_ZOOM_12, "12.5%\tCtrl+2"}, {ID_ZOOM_25, "&25%"},   {ID_ZOOM_50, "&50%"},
          {ID_ZOOM_75, "&75%"},          {ID_ZOOM_100, "&100%"}, {ID_ZOOM_150, "15&0%"},
          {ID_ZOOM_200, "200&%"},        {ID_ZOOM_1_4, "1:4"},   {ID_ZOOM_1_2, "1:2"},
          {ID_ZOOM_1_1, "1:1"},          {ID_ZOOM_2_1, "2:1"},   {ID_ZOOM_4_1, "4:1"}};
}

// Returns the content of the View menu without its outer title. The submenus inside are opened and
// closed here, so the builder of the menu bar adds just one opener before the list and one kEnd
// after it.
std::vector<MenuItem> ViewMenu() {
  std::vector<MenuItem> v;
  v.push_back({0, "Show &Layers"});
  // The layers are copied from their own list instead of going through AddFlags, since that list
  // is grouped with separators and ordered differently from kLayers.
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
  v.push_back({ID_NEXTGLYPH, "Next &Character"});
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

// A flat list with separators and no submenus; as with ViewMenu, the caller supplies the title and
// the closing row. Special tools listed here become checkable through IsSpecialTool, the ordinary
// ones through kTicked.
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
          {ID_OPER_REVERSE_CONTOURS, "Reverse C&ontours"},
          {ID_OPER_START_POINTS, "Set S&tartpoints"},
          {0, nullptr},
          {ID_OPER_T1_HINTING, "Type 1 &Hinting"},
          {ID_OPER_TT_HINTING, "TrueType Hinting"},
          {ID_OPER_EDIT_COMPOSITE, "E&dit Composite"},
          {ID_HINTS_ADD_LINK_H, "Add New Hori&zontal Link"},
          {ID_HINTS_ADD_LINK_V, "Add New Vertical &Link"},
          {0, nullptr},
          {ID_HINTS_AUTOHINT, "&Autohinting"},
          {ID_HINTS_AUTOREPLACE, "Autoreplaci&ng"},
          {ID_OUTLINE_MERGE_CONTOURS, "Merge Conto&urs"},
          {ID_OUTLINE_NODES_AT_EXTREMES, "Nodes at E&xtremes"}};
}

// Two finished submenus, each with its own closer. Their commands end in RemoveHints or
// RemoveGuides with a direction argument: 1 for horizontal, 2 for vertical and 3, both bits
// together, for the "Both" entries.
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
constexpr int kTicked[] = {
    ID_TOOL_EDIT, ID_TOOL_ERASE, ID_TOOL_CONTOUR, ID_TOOL_METER, ID_TOOL_SKETCH, ID_TOOL_SCRIPT,
    ID_TOOL_ZOOM_IN, ID_VIEW_RULERS, ID_VIEW_ZOOM_BAR,
    // The painting mode's brush settings.
    ID_PAINT_BRUSH_ROUND, ID_PAINT_BRUSH_FLAT, ID_PAINT_BRUSH_20, ID_PAINT_BRUSH_40, ID_PAINT_BRUSH_80,
    ID_PAINT_BRUSH_120, ID_PAINT_BRUSH_BLACK, ID_PAINT_BRUSH_WHITE, ID_PAINT_BRUSH_EMPTY, ID_PAINT_BRUSH_AUTO};
// Qt shows a tick only on a checkable action, so a menu command with a tick rule in EditCommands
// has to be recognised here, either by one of the predicates or by a row in kTicked.
bool IsTicked(int id) {
  return IsLayerFlag(id) || IsLockFlag(id) || IsSnapFlag(id) || IsZoomEntry(id) || IsSpecialTool(id) ||
         std::find(std::begin(kTicked), std::end(kTicked), id) != std::end(kTicked);
}

// Creates the actions first and then walks the finished menu tree to make the ticked commands
// checkable. The walk needs the actions to exist, so the two steps cannot change places.
void Build(QMenu* menu, const std::vector<MenuItem>& items) {
  BuildMenu(menu, items.data(), items.size());
  // The lambda calls itself for submenus, which is why it is held in a named std::function and
  // captures that variable by reference. The reference is used only during the call below, while
  // the variable still exists.
  std::function<void(QMenu*)> tick = [&tick](QMenu* m) {
    for (QAction* a : m->actions()) {
      // An action that opens a submenu is a title, not a command, so it is descended into and
      // never tested itself. In the context menu the walk goes from "Glyph Window" to "Show
      // Layers" and only there reaches "Nodes", which is made checkable.
      if (a->menu()) tick(a->menu());
      else if (IsTicked(CommandIdOf(a))) a->setCheckable(true);
    }
  };
  tick(menu);
}

}  // namespace

// Stores a builder for each menu id; a builder captures nothing and fills the QMenu it is given.
// BuildWindowMenu fetches the menu bar by its id and leaves the window without one if it gets
// null, so this registration has to come before the first glyph window is built.
void RegisterGlyphWindowMenus() {
  // The glyph window's context menu.
  RegisterMenuResource(IDR_GLYPH_WINDOW_MENU, [](QMenu* m) {
    // The first row is a title that encloses the whole menu, closed by the last kEnd. ShowBarMenu
    // expects this shape in the menus it opens and steps through the title to the real items.
    std::vector<MenuItem> v = {{0, "Glyph Window"},
                               {ID_HINTS_AUTOHINT, "&Autohinting"},
                               {ID_HINTS_AUTOREPLACE, "Autoreplaci&ng"},
                               {0, nullptr}};
    // These rows bring their own closers, so the list is back at the level of the "Glyph Window"
    // title afterwards and no kEnd follows.
    for (const MenuItem& i : RemoveItems()) v.push_back(i);
    v.push_back({ID_OUTLINE_MERGE_CONTOURS, "Merge Conto&urs"});
    v.push_back({ID_OUTLINE_NODES_AT_EXTREMES, "Nodes at E&xtremes"});
    v.push_back({0, nullptr});
    v.push_back({0, "Show &Layers"});
    v.insert(v.end(), std::begin(kShowLayersItems), std::end(kShowLayersItems));
    v.push_back({kEnd, nullptr});
    v.push_back({0, "&Zoom"});
    for (const MenuItem& z : ZoomItems()) v.push_back(z);
    v.push_back({kEnd, nullptr});
    v.push_back({0, nullptr});
    v.push_back({ID_PREVGLYPH, "&Previous Character"});
    v.push_back({ID_NEXTGLYPH, "Next &Character"});
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The rulers' menu.
  RegisterMenuResource(IDR_RULER_MENU, [](QMenu* m) {
    std::vector<MenuItem> v = {
        {0, "Rulers"}, {ID_VIEW_RULERS, "Rulers"}, {ID_VIEW_ZOOM_BAR, "Zoom Bar"}};
    for (const MenuItem& i : RemoveItems()) v.push_back(i);
    v.push_back({ID_HINTS_ADD_LINK_H, "Add New Hori&zontal Link"});
    v.push_back({ID_HINTS_ADD_LINK_V, "Add New Vertical &Link"});
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The zoom button's menu.
  RegisterMenuResource(IDR_ZOOM_BUTTON_MENU, [](QMenu* m) {
    // The simplest case of the enclosing title: one opener, the 15 zoom entries and one closer
    // make 17 rows, which become a single title with 15 commands below it.
    std::vector<MenuItem> v = {{0, "Zoom"}};
    for (const MenuItem& z : ZoomItems()) v.push_back(z);
    v.push_back({kEnd, nullptr});
    Build(m, v);
  });
  // The drop-down menus of the Paint bar and of the TrueType
  // hinting tool's bar; their items are tool commands.
  RegisterMenuResource(IDR_BRUSH_SIZE_MENU, [](QMenu* m) {
    // The brush shape, width and colour commands are listed in kTicked and so become checkable.
    // "Options..." is not, as it is no setting that can be on or off.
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
    // None of the stroke commands is in kTicked, so these items are built without ticks, unlike
    // those of the brush menu above.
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
    // Opened by ID_PAINT_SKETCH_MENU through ShowBarMenu, below the button of the bar
    // ID_BAR_SKETCH.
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
    // The only menu here with two titles at the top level. BuildWindowMenu turns each of them into
    // an entry of the menu bar, so a further top-level menu needs just another opener, content and
    // kEnd in this list.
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
    // Registering the button commands here gives them an action and a name even though they appear
    // in none of the menus above.
    QAction* a = CommandRegistry::Instance().Register(n.id, QString::fromLatin1(n.text));
    // The name is filled in only where the action has no text yet, so a text set earlier for the
    // same command is kept.
    if (a->text().isEmpty()) a->setText(QString::fromLatin1(n.text));
  }
}

// Loads the registered menu, moves its submenus into a real menu bar and discards the empty shell.
// Without a registered menu it returns early and windowMenu stays as it was.
void FGEDIT::BuildWindowMenu() {
  QMenu* top = LoadMenuResource(IDR_GLYPH_MENU_BAR);
  if (!top) return;
  windowMenu = new QMenuBar(this);
  // actions() returns a list by value, so moving the submenus to another parent inside the loop
  // does not disturb the iteration.
  for (QAction* a : top->actions())
    if (QMenu* sub = a->menu()) {
      // The submenu gets its new parent before the loaded menu is deleted, because a QObject
      // deletes its children along with itself. The window flags are passed on since setParent
      // with a parent alone would clear the popup flag and turn the menu into an ordinary child
      // widget.
      sub->setParent(windowMenu, sub->windowFlags());
      windowMenu->addMenu(sub);
      CommandRegistry::Instance().WatchMenu(sub);
    }
  // The loaded menu belongs to this method, which has to delete it. By now its submenus hang on
  // windowMenu and outlive it.
  delete top;
  // The main window takes ownership of the menu bar, so windowMenu is only a pointer for access
  // and must not be deleted separately.
  setMenuBar(windowMenu);
}

// Translates a nudge command into a step, with y growing upwards: ID_NUDGE_DOWN10 gives dx 0 and
// dy -10. The outputs are written only when the command is found, so a caller that ignores the
// result has to initialise them. Being static, it also serves IsNudge, which has no window.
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
  // While the flag is set the window takes no command at all, not even those of its base class,
  // and reports them as not handled.
  if (commandsBusy_) return false;
  // With the EditNoToolbars option, toolbar buttons are caught before the normal routing, so that
  // a button can start the mode it belongs to. Without the option, or without a view, everything
  // goes straight to the base class.
  if (g_options && g_options->EditNoToolbars && view) {
    // Opens the menu in every mode, whereas the rows for the same two commands in EditCommands are
    // enabled only in paint mode.
    if (id == ID_PAINT_BRUSH_OPTIONS || id == ID_PAINT_BRUSH_STYLE) {
      ShowBarMenu(ID_BAR_PAINT, id, id == ID_PAINT_BRUSH_OPTIONS ? IDR_BRUSH_SIZE_MENU : IDR_BRUSH_STROKES_MENU);
      return true;
    }
    // The button's id goes to SetEditMode along with the switch. In sketch mode the window must
    // not switch away, so the click goes on to the base class.
    if (IsEditButton(id) && view->mode != CEditWnd::kModeSketch) {
      SetEditMode(id);
      return true;
    }
    if (IsPaintButton(id)) {
      int sub = -1;
      // Outside paint mode the round variant is taken whatever brush is stored. ID_PAINT_BRUSH
      // pressed in edit mode thus starts kPaintRoundBrush; pressed again in paint mode with a
      // PaintMode other than kPaintRound it gives kPaintFlatBrush.
      const bool round = view->mode != CEditWnd::kModePaint ||
                         (g_options && g_options->PaintMode == OPTIONS::kPaintRound);
      for (const auto& button : kPaintButtons)
        if (button.id == id) sub = round ? button.round : button.flat;
      // Stays -1 when the id lies in the numeric range but has no row in kPaintButtons; the
      // command then takes the normal route.
      if (sub >= 0) {
        StartPaintMode(sub);
        return true;
      }
    }
  }
  return CCompleteEditFrame::OnCommand(id);
}

bool FGEDIT::HasCommandHandler(int id) const { return CCompleteEditFrame::HasCommandHandler(id); }

// Opens a drop-down menu at the button of a bar. It quietly does nothing when the window has no
// bar of that id, when the bar's content is not a toolbar or when the menu is unknown.
void FGEDIT::ShowBarMenu(int barId, int command, int menuId) {
  // The window's bar of that id (the tools' own bars among them).
  QDockWidget* bar = nullptr;
  // The search covers nested children too and does not stop at a match, so with two bars of the
  // same id the last one found is used.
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
  // The registered menus are enclosed in a single title, such as "Brush Width". Showing that
  // submenu directly spares the user the extra level; a menu that does not start with a submenu is
  // shown as it is.
  if (!menu->actions().isEmpty() && menu->actions().front()->menu()) shown = menu->actions().front()->menu();
  ShowPopupMenu(shown, at.x(), at.y(), this);
}

// ---------------------------------------------------------------------------
// Commands

const CommandTable<FGEDIT>& FGEDIT::EditCommands() {
  using F = FGEDIT;
  // The helpers from here to the table are static so that the lambdas in the table can use them
  // without a capture. A table row holds, in order, the command, its action, the enable rule, the
  // tick rule, the text of a status pane and the pass-on rule; null leaves one out.
  static const auto glyph = [](F& f, int) { return f.HasGlyph(); };
  static const auto mode = [](F& f) { return f.view ? f.view->mode : 0; };
  static const auto zoomAt = [](F& f, int id) {
    if (!f.HasGlyph()) return;
    const GRECT c = f.view->ClientRect();
    // The default anchor is the middle of the client area: with 0 to 800 across and 0 to 600 down
    // it is (400, 300).
    GPOINT at{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    if (id == ID_ZOOM_IN_AT_CURSOR || id == ID_ZOOM_OUT_AT_CURSOR) {
      const GPOINT p = f.view->CursorInClient();
      // The right and bottom edges do not belong to the client area, so a cursor at x = 800 in an
      // 800 wide view counts as outside. The zoom then keeps the centre instead of jumping towards
      // a point that is not visible.
      if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) at = p;
    }
    if (id == ID_ZOOM_IN_AT_CURSOR || id == ID_ZOOM_IN)
      f.view->ZoomIn(at);
    else
      f.view->ZoomOut(at);
    // A stepped zoom need not match a list entry, so the zoom is marked as custom before the
    // dialog bar is asked to deal with its zoom entry.
    f.customZoom = 1;
    win::SendMessage(f.dialogBar, UM_BARREQUEST, BARREQUEST_ZOOMENTRY, 0);
  };
  static const auto linkTool = [](F& f, int id) {
    // Adding a link needs unlocked hints and at least one node, and is offered only while no
    // special tool other than hint replacement runs. The glyph is read last, after HasGlyph has
    // confirmed it.
    return f.HasGlyph() && f.ToolAvailable(id == ID_HINTS_ADD_LINK_H ? GlyphTool::HLink : GlyphTool::VLink) &&
           !f.HasLockFlag(kLockHints) &&
           (f.GetToolKind() == TOOL::kToolPlain || f.GetToolKind() == TOOL::kToolHintReplace) &&
           f.CEditFrame::Glyph()->count > 0;
  };
  // The outline rule: no special tool runs either.
  static const auto plainOutline = [](F& f, int) {
    // Stricter than the rule for links: it asks about the outline lock instead of the hint lock
    // and does not accept the hint replacement tool either.
    return f.HasGlyph() && !f.HasLockFlag(kLockOutline) && f.GetToolKind() == TOOL::kToolPlain &&
           f.CEditFrame::Glyph()->count > 0;
  };
  static const auto inPaint = [](F& f, int) { return mode(f) == CEditWnd::kModePaint && f.HasGlyph(); };
  static const auto modeTool = [](F& f, GlyphTool tool) { return f.HasGlyph() && f.ToolAvailable(tool); };
  static const auto coordinate = [](F& f, int id) {
    // Only the result matters here, whether the pane has a coordinate to show. The text is dropped
    // and is fetched again by the pane's text function.
    QString text;
    return f.CoordinatePane(id == ID_INDICATOR_Y, &text);
  };
  // Built on the first call and shared by every glyph window. The handlers therefore get the
  // window as an argument and must not keep state of their own.
  static const CommandTable<F> table = {
      {CommandIds::Matching(IsLayerFlag),
       [](F& f, int id) {
         const Flag* flag = FindFlag(kLayers, std::size(kLayers), id);
         const bool on = !f.HasLayerFlag(flag->bit);
         f.SetLayerFlag(on, flag->bit);
         // Switching Vettoscan on sets the current glyph again before repainting; switching it
         // off, like the other layers, needs only SetLayerFlag.
         if (flag->bit == VIEWXFORM::kShowVettoscan && on) {
           f.SetGlyph(f.GlyphIndex(), true);
           if (f.view) f.view->Invalidate();
         }
       },
       [](F& f, int id) {
         // Node positions depend on the node layer, so the command is greyed while nodes are
         // hidden, even though its own bit may still be set and ticked.
         return id == ID_VIEW_NODE_POSITIONS ? f.HasGlyph() && f.HasLayerFlag(VIEWXFORM::kShowNodes) : f.HasGlyph();
       },
       [](F& f, int id) { return f.HasLayerFlag(FindFlag(kLayers, std::size(kLayers), id)->bit) ? 1 : 0; }},
      {CommandIds::Matching(IsLockFlag),
       [](F& f, int id) {
         const Flag* flag = FindFlag(kLocks, std::size(kLocks), id);
         f.SetLockFlag(!f.HasLockFlag(flag->bit), flag->bit);
       },
       glyph, [](F& f, int id) { return f.HasLockFlag(FindFlag(kLocks, std::size(kLocks), id)->bit) ? 1 : 0; }},
      {CommandIds::Matching(IsSnapFlag),
       [](F& f, int id) {
         const Flag* flag = FindFlag(kSnaps, std::size(kSnaps), id);
         f.SetSnapFlag(!f.HasSnapFlag(flag->bit), flag->bit);
       },
       glyph, [](F& f, int id) { return f.HasSnapFlag(FindFlag(kSnaps, std::size(kSnaps), id)->bit) ? 1 : 0; }},
      {CommandIds::Matching(IsZoomEntry),
       [](F& f, int id) {
         const int z = ZoomIndexOf(id);
         f.SetZoomIndex(z);
         // Sent after SetZoomIndex, so whoever handles the change already finds the new index in
         // the window.
         win::SendMessage(&f, UM_COMMAND, CMD_ZOOMCHANGED, LParam(z));
       },
       glyph,
       [](F& f, int id) {
         const int z = ZoomIndexOf(id);
         // Custom is ticked from the selection in the dialog bar's list, the other entries from
         // zoomIndex. Without a dialog bar Custom has no tick.
         const bool custom = f.dialogBar && f.dialogBar->zoomList->currentIndex() == 0;
         return (z == 0 ? custom : f.zoomIndex == z) ? 1 : 0;
       }},
      {CommandIds::Matching(IsMark), [](F& f, int id) { f.SetGlyphMark(MarkOf(id)); },
       [](F& f, int id) { return id == ID_MARK_RED ? f.HasGlyph() : true; }},
      {CommandIds::Matching(IsSpecialTool),
       [](F& f, int id) {
         const SpecialTool* tool = FindSpecial(id);
         if (tool->hinting)
           f.ToggleHintingTool(tool->tool, tool->kind);
         else
           f.ToggleSpecialTool(tool->tool, tool->kind);
       },
       [](F& f, int id) {
         const SpecialTool* tool = FindSpecial(id);
         // Tested before the glyph pointer is read, because the rules below use it without a null
         // check.
         if (!f.HasGlyph() || !f.ToolAvailable(tool->tool)) return false;
         const GLYPH* g = f.CEditFrame::Glyph();
         // The outline lock blocks only the tools that need nodes. Positioning the background
         // picture and the two hinting tools stay available while it is set.
         const bool nodesFree = !f.HasLockFlag(kLockOutline);
         switch (tool->needs) {
           // An empty selection passes as well as a larger one: with 12 nodes, 0 or 5 selected
           // enable Transform, and exactly 1 disables it.
           case ToolNeeds::kSelectionNotOne: return nodesFree && g->count > 0 && g->SelectedCount() != 1;
           case ToolNeeds::kNodes: return nodesFree && g->count > 0;
           case ToolNeeds::kTwoNodes: return nodesFree && g->count > 1;
           // A picture counts only with both dimensions non-zero and its data present.
           case ToolNeeds::kPicture: return g->image.width && g->image.height && g->image.data;
           case ToolNeeds::kOutlineShown: return !g->swapped;
         }
         return false;
       },
       [](F& f, int id) { return f.GetToolKind() == FindSpecial(id)->kind ? 1 : 0; }},
      {CommandIds::Matching(IsNudge),
       [](F& f, int id) {
         int dx = 0, dy = 0;
         NudgeStep(id, &dx, &dy);
         // Without a current tool the nudge has no effect; the window itself moves nothing.
         if (TOOL* t = f.CurrentTool()) t->Nudge(dx, dy, 0);
       }},
      {ID_TOOL_EDIT, [](F& f, int) { f.SetEditMode(-1); }, glyph,
       [](F& f, int) { return mode(f) == CEditWnd::kModeEdit && f.GetToolKind() == TOOL::kToolPlain ? 1 : 0; }},
      {ID_TOOL_ERASE, [](F& f, int) { f.StartEraseTool(); }, [](F& f, int) { return modeTool(f, GlyphTool::Erase); },
       [](F& f, int) { return mode(f) == CEditWnd::kModeErase ? 1 : 0; }},
      {ID_TOOL_CONTOUR, [](F& f, int) { f.StartPaintMode(-1); },
       [](F& f, int) { return modeTool(f, GlyphTool::Paint) && !f.HasLockFlag(kLockOutline); },
       [](F& f, int) { return mode(f) == CEditWnd::kModePaint ? 1 : 0; }},
      {ID_TOOL_METER, [](F& f, int) { f.StartMeterTool(); }, [](F& f, int) { return modeTool(f, GlyphTool::Meter); },
       [](F& f, int) { return mode(f) == CEditWnd::kModeMeter ? 1 : 0; }},
      {ID_TOOL_SCRIPT, [](F& f, int) { f.StartScriptTool(); },
       [](F& f, int) { return modeTool(f, GlyphTool::Script); },
       [](F& f, int) { return mode(f) == CEditWnd::kModeScript ? 1 : 0; }},
      {ID_TOOL_SKETCH, [](F& f, int) { f.StartSketchTool(); },
       [](F& f, int) { return modeTool(f, GlyphTool::Sketch); },
       [](F& f, int) { return mode(f) == CEditWnd::kModeSketch ? 1 : 0; }},
      {ID_TOOL_ZOOM_IN,
       [](F& f, int) {
         // Choosing the zoom tool again leaves it running, unlike the special tools, whose
         // commands toggle.
         if (f.GetToolKind() == TOOL::kToolZoom) return;
         f.StartZoomTool();
         f.UpdatePlaceButton();
       },
       glyph, [](F& f, int) { return f.GetToolKind() == TOOL::kToolZoom ? 1 : 0; }},
      {ID_TOOL_ZOOM_FIT, [](F& f, int) { f.Fit(); }},
      {ID_OPER_EDIT_COMPOSITE, [](F& f, int) { f.EditComposite(); },
       [](F& f, int) {
         return modeTool(f, GlyphTool::Composite) && !f.HasLockFlag(kLockComponents) &&
                f.CEditFrame::Glyph()->HasData(GLYPH::kDataComponents);
       }},
      {ID_HINTS_ADD_LINK_H, [](F& f, int) { f.ToggleLinkTool(1); }, linkTool},
      {ID_HINTS_ADD_LINK_V, [](F& f, int) { f.ToggleLinkTool(2); }, linkTool},
      {ID_ZOOM_IN_AT_CURSOR, zoomAt, glyph},
      {ID_ZOOM_IN, zoomAt, glyph},
      {ID_ZOOM_OUT_AT_CURSOR, zoomAt, glyph},
      {ID_ZOOM_OUT, zoomAt, glyph},
      {ID_VIEW_ZOOM_BAR,
       [](F& f, int) {
         // Hiding is done here directly, while showing goes through UM_SHOWZOOMBAR. The button
         // image is chosen afterwards from zoomBarVisible, so both ways have to leave the flag up
         // to date by that point.
         if (f.zoomBarVisible) {
           f.zoomBarVisible = false;
           if (f.zoomBar) f.zoomBar->hide();
         } else {
           win::SendMessage(&f, UM_SHOWZOOMBAR, 1, 0);
         }
         SetButtonImage(f.localButton, f.zoomBarVisible ? kBmpZoomBarShown : kBmpZoomBarHidden);
       },
       [](F& f, int) { return f.zoomBar != nullptr; }, [](F& f, int) { return f.zoomBarVisible ? 1 : 0; }},
      {ID_PREVGLYPH, [](F& f, int) { f.PreviousGlyph(); },
       [](F& f, int) { return f.HasGlyph() && f.GlyphBefore() >= 0; }},
      {ID_NEXTGLYPH, [](F& f, int) { f.NextGlyph(); },
       [](F& f, int) { return f.HasGlyph() && f.GlyphAfter() >= 0; }},
      // Enabled here; the main frame shows it.
      {ID_GLYPH_SHOW_FONT_WINDOW, nullptr, glyph, nullptr, nullptr, PassOn<F>},
      {ID_TOOL_CONTEXT_MENU,
       [](F& f, int) {
         if (TOOL* t = f.CurrentTool()) t->ContextMenuAtCursor();
       }},
      {ID_PAINT_BRUSH_OPTIONS,
       [](F& f, int) { f.ShowBarMenu(ID_BAR_PAINT, ID_PAINT_BRUSH_OPTIONS, IDR_BRUSH_SIZE_MENU); }, inPaint},
      {ID_PAINT_BRUSH_STYLE,
       [](F& f, int) { f.ShowBarMenu(ID_BAR_PAINT, ID_PAINT_BRUSH_STYLE, IDR_BRUSH_STROKES_MENU); }, inPaint},
      {ID_PAINT_SKETCH_MENU,
       [](F& f, int) { f.ShowBarMenu(ID_BAR_SKETCH, ID_PAINT_SKETCH_MENU, IDR_TT_HINTING_LAYERS_MENU); }},
      {ID_MACRO_TOOLS_LIST, nullptr, glyph},
      {ID_EDIT_UNDO, [](F& f, int) { f.Undo(); }, [](F& f, int) { return f.CanUndo(); }},
      {ID_EDIT_REDO, [](F& f, int) { f.Redo(); }, [](F& f, int) { return f.CanRedo(); }},
      {ID_HINTS_AUTOHINT, [](F& f, int) { f.Autohint(); },
       [](F& f, int) { return f.HasGlyph() && !f.HasLockFlag(kLockHints); }},
      {ID_HINTS_AUTOREPLACE, [](F& f, int) { f.AutoReplace(); },
       [](F& f, int) {
         return f.HasGlyph() && !f.HasLockFlag(kLockHints) &&
                f.CEditFrame::Glyph()->HasData(GLYPH::kDataHints | GLYPH::kDataLinks);
       }},
      {ID_HINTS_REMOVE, [](F& f, int) { f.RemoveHints(3); }, [](F& f, int) { return f.CanRemoveHints(3); }},
      {ID_HINTS_REMOVE_H, [](F& f, int) { f.RemoveHints(1); }, [](F& f, int) { return f.CanRemoveHints(1); }},
      {ID_HINTS_REMOVE_V, [](F& f, int) { f.RemoveHints(2); }, [](F& f, int) { return f.CanRemoveHints(2); }},
      {ID_GUIDES_REMOVE, [](F& f, int) { f.RemoveGuides(3); }, [](F& f, int) { return f.CanRemoveGuides(3); }},
      {ID_GUIDES_REMOVE_H, [](F& f, int) { f.RemoveGuides(1); }, [](F& f, int) { return f.CanRemoveGuides(1); }},
      {ID_GUIDES_REMOVE_V, [](F& f, int) { f.RemoveGuides(2); }, [](F& f, int) { return f.CanRemoveGuides(2); }},
      {ID_OUTLINE_MERGE_CONTOURS, [](F& f, int) { f.MergeContours(); }, plainOutline},
      {ID_OUTLINE_NODES_AT_EXTREMES, [](F& f, int) { f.AddExtremeNodes(); }, plainOutline},
      // The status panes.
      {ID_INDICATOR_TOOL, nullptr, nullptr, nullptr,
       [](F& f, int) {
         TOOL* t = f.CurrentTool();
         // An id of 0 or below means the tool has no help text of its own. That case and a missing
         // tool both fall back to IDS_HELP_EDIT, so the pane is not left without a text id.
         const int help = t ? t->GetHelpStringId() : 0;
         return QString::fromStdString(LoadResString(help > 0 ? uint32(help) : uint32(IDS_HELP_EDIT)));
       }},
      {ID_INDICATOR_TOOL_STATUS, nullptr, nullptr, nullptr,
       [](F& f, int) {
         // The buffer is cleared first and the tool is told 255 of its 256 bytes, which leaves
         // room for the terminator. Without a tool the pane shows an empty text.
         char text[256] = {};
         if (TOOL* t = f.CurrentTool()) t->GetStatusText(text, 255);
         return QString::fromLatin1(text);
       }},
      {ID_INDICATOR_X, nullptr, coordinate, nullptr,
       [](F& f, int id) {
         QString text;
         return f.CoordinatePane(id == ID_INDICATOR_Y, &text) ? text : QString();
       }},
      {ID_INDICATOR_Y, nullptr, coordinate, nullptr,
       [](F& f, int id) {
         QString text;
         return f.CoordinatePane(id == ID_INDICATOR_Y, &text) ? text : QString();
       }},
  };
  return table;
}

bool FGEDIT::HasFrameOwnCommand(int id) const {
  // The window's own table comes first and the base class answers for the rest. A command added to
  // the table must be found here too, which Has does without a second list.
  return EditCommands().Has(id) || CCompleteEditFrame::HasFrameOwnCommand(id);
}
bool FGEDIT::OnFrameOwnCommand(int id) {
  // A command in the table is never offered to the base class, whatever Run returns. The update
  // rule below differs: there the base class is asked whenever Update returns false.
  return EditCommands().Has(id) ? EditCommands().Run(*this, id) : CCompleteEditFrame::OnFrameOwnCommand(id);
}

bool FGEDIT::OnUpdateCommand(CmdUI& ui) {
  // Without the tools' bars their buttons choose modes here (OnCommand), so
  // the window decides their state before the tools' range does.
  const int id = ui.Id();
  if (g_options && g_options->EditNoToolbars && view) {
    const bool glyph = HasGlyph();
    // Counterpart of the paint branch in OnCommand. Outside paint mode no paint button can be the
    // active one, so the tick is cleared, and the outline lock disables the buttons just as it
    // disables ID_TOOL_CONTOUR. Once painting runs, the base class decides.
    if (IsPaintButton(id) && view->mode != CEditWnd::kModePaint) {
      ui.Enable(glyph && !HasLockFlag(kLockOutline));
      ui.SetCheck(0);
      return true;
    }
    // In plain edit mode and in sketch mode the state comes from the base class. In other
    // situations the buttons are offered without a tick: while erasing, for example, Knife is
    // enabled, and pressing it makes OnCommand call SetEditMode with that id.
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
  // The base class gets its turn only if the table has not dealt with the command, so a rule in
  // the table overrides one for the same command further down.
  return EditCommands().Update(*this, ui) || CCompleteEditFrame::OnUpdateFrameOwnCommand(ui);
}
