/*
 * Holds the editor's menus and toolbars as constant tables and ties them to resource ids.
 * RegisterEditorResources hands menus over as builder functions and toolbars as plain lists of
 * command ids, and calls the registration functions of other windows and tools. FillMenuBar later
 * loads the main menu by its id and moves its popups onto the menu bar, so registration has to
 * come first. A command can stand in several tables under one id, which is what ties its menu
 * entry and its button together.
 */
#include "app/resources.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "fontwindow/fontchart.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/glyphsbar.h"
#include "glyphwindow/tools/edittool.h"
#include "glyphwindow/tools/envelopetool.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/hintreplacetool.h"
#include "glyphwindow/tools/metertool.h"
#include "glyphwindow/tools/painttool.h"
#include "glyphwindow/tools/primitivetool.h"
#include "glyphwindow/tools/settool.h"
#include "glyphwindow/tools/sketchtool.h"
#include "glyphwindow/tools/transformtool.h"
#include "glyphwindow/tools/tthtool.h"
#include "metrics/lineview.h"
#include "platform/commandids.h"
#include "scriptwindow/pythontool.h"
#include "ui/controls.h"
#include "ui/desktop/commands.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/toolbarids.h"

namespace {

// Marks the end of the innermost open sub-menu. It can't be 0, because a 0 id already means a
// separator or, with a text, a sub-menu title. Each title needs one such marker: Import, for
// example, sits inside File, so its marker returns to File and a later one closes File. Leave one
// out and the items that follow land a level too deep.
constexpr int kEnd = -1;

// Menu resource 128: the main frame's menu bar.
const MenuItem kMainMenu[] = {
    {0, "&File"},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_CLOSE, "&Close"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {ID_FILE_SAVE_ALL, "Save A&ll"},
    {ID_FILE_GENERATE, "&Generate font..."},
    {ID_FILE_REVERT, "&Revert"},
    {ID_FILE_CLOSE_ALL, "Close All"},
    {0, nullptr},
    {ID_FILE_FONTINFO, "Font &Info...\tAlt+Enter"},
    {0, "I&mport"},
    {ID_FILE_IMPORT_METRICS, "&Metrics..."},
    {ID_FONT_OPEN_CMAP, "&CMap..."},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit"},
    {kEnd, nullptr},
    {0, "&Edit"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
    {0, nullptr},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {ID_EDIT_PASTE_SPECIAL, "Paste &Special...\tCtrl+Shift+V"},
    {ID_EDIT_COPY_GLYPH, "Copy glyph"},
    {ID_EDIT_PASTE_GLYPH, "Paste glyph"},
    {ID_EDIT_DELETE, "&Delete"},
    {ID_EDIT_DUPLICATE, "Dup&licate"},
    {0, nullptr},
    {ID_EDIT_SELECT_ALL_MENU, "Select &All\tCtrl+A"},
    {ID_EDIT_DESELECT, "Des&elect"},
    {ID_EDIT_INVERT_SELECTION, "In&vert Selection"},
    {0, nullptr},
    {ID_EDIT_PROPERTIES, "P&roperties..."},
    {kEnd, nullptr},
    {0, "&Glyph"},
    {ID_GLYPH_CHOOSE, "&Choose Glyph..."},
    {ID_GLYPH_RENAME, "&Rename Glyph..."},
    {0, "Glyph &Names"},
    {ID_GLYPH_GENERATE_UNICODE, "Generate &Unicode..."},
    {ID_GLYPH_GENERATE_NAMES, "Generate &Names..."},
    {ID_GLYPH_CLEAR_UNICODE, "&Clear Unicode..."},
    {ID_GLYPH_REENCODE, "&Reencode Glyphs..."},
    {kEnd, nullptr},
    {ID_GLYPH_RESET, "R&eset"},
    {ID_GLYPH_IMPORT_EPS, "Import from EP&S..."},
    {ID_GLYPH_EXPORT_EPS, "Export to EPS..."},
    {ID_GLYPH_DECOMPOSE, "&Decompose"},
    {ID_GLYPH_ADD_NOTE, "Add &Note"},
    {ID_GLYPH_ADD_ANCHOR, "Add Anchor..."},
    {ID_GLYPH_ADD_COMPONENT, "Add Co&mponent..."},
    {ID_GLYPH_GENERATE_GLYPHS, "&Generate Glyphs..."},
    {kEnd, nullptr},
    {0, "&Metrics"},
    {ID_METRICS_KERNING, "&Kerning Dialog..."},
    {ID_METRICS_AUTOSPACE, "&Auto Space..."},
    {ID_METRICS_SET_METRICS, "Set &Metrics..."},
    {ID_METRICS_SET_WIDTH, "Set &Width..."},
    {kEnd, nullptr},
    {0, "T&ools"},
    {ID_TOOLS_OPTIONS, "&Options..."},
    {0, nullptr},
    {0, "O&utline"},
    {ID_OUTLINE_CHECK_CONNECTIONS, "Check &Connections"},
    {ID_OUTLINE_TO_TYPE1, "To Type &1 Curves"},
    {ID_OUTLINE_TO_TRUETYPE, "To &TrueType Curves"},
    {ID_OUTLINE_JOIN_ALL, "&Join All Contours"},
    {ID_OUTLINE_NODES_AT_EXTREMES, "Nodes at E&xtremes"},
    {0, nullptr},
    {ID_OUTLINE_H_MIRROR, "&H Mirror"},
    {ID_OUTLINE_V_MIRROR, "&V Mirror"},
    {ID_OUTLINE_SNAP_TO_GUIDES, "Snap to &Guides"},
    {ID_OUTLINE_SELECTION_TO_COMPONENT, "Selection to Component"},
    {0, nullptr},
    {ID_OUTLINE_MERGE_CONTOURS, "Merge Conto&urs"},
    {ID_OUTLINE_GET_INTERSECTION, "Get &Intersection"},
    {ID_OUTLINE_DELETE_INTERSECTION, "&Delete Intersection"},
    {ID_OUTLINE_REVERSE_ALL, "&Reverse All Contours"},
    {ID_OUTLINE_OPTIMIZE, "&Optimize"},
    {ID_OUTLINE_EXPAND_STROKES, "Expand &Strokes"},
    {kEnd, nullptr},
    {0, "&Hints && Guides"},
    {ID_HINTS_AUTOHINT, "&Autohinting"},
    {ID_HINTS_AUTOREPLACE, "Autoreplaci&ng"},
    {0, nullptr},
    {ID_HINTS_TO_LINKS, "Convert &Hints to Links"},
    {ID_LINKS_TO_HINTS, "Convert &Links to Hints"},
    {0, nullptr},
    {0, "Remove &Hints"},
    {ID_HINTS_REMOVE, "&Both"},
    {kEnd, nullptr},
    {0, "Remove &Guidelines"},
    {ID_GUIDES_REMOVE, "&Both"},
    {kEnd, nullptr},
    {kEnd, nullptr},
    {0, "T&emplates"},
    {ID_MASK_COPY, "Copy to &Mask"},
    {ID_MASK_PASTE, "&Paste Mask"},
    {ID_MASK_CLEAR, "&Clear Mask"},
    {ID_MASK_TO_MASTER, "&Mask to Master"},
    {ID_MASK_EDIT, "Edit Mask"},
    {ID_MASK_EXCHANGE, "E&xchange with Mask"},
    {0, nullptr},
    {ID_TEMPLATE_COPY, "Copy to &Template"},
    {ID_TEMPLATE_COPY_MASK, "Copy Mask to Template"},
    {ID_TEMPLATE_PASTE_TO_MASK, "Paste Template to Mask"},
    {ID_TEMPLATE_CLEAR, "Clear T&emplate"},
    {0, nullptr},
    {ID_BITMAP_CREATE, "Create &Background"},
    {ID_BITMAP_OPEN, "&Open Background..."},
    {ID_BITMAP_SAVE, "&Save Background..."},
    {ID_BITMAP_COPY, "Cop&y Background"},
    {ID_BITMAP_REMOVE, "&Remove Background"},
    {ID_BITMAP_TRACE, "Trace Background"},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_TOOLS_TRANSFORM, "&Transform..."},
    {ID_TOOLS_TRANSFORM_RANGE, "Transform &Range..."},
    {ID_TOOLS_TRANSFORM_AGAIN, "Transform A&gain"},
    {0, nullptr},
    {ID_TOOLS_KERNING_ASSISTANCE, "&Kerning Assistance..."},
    {ID_TOOLS_METRICS_ASSISTANCE, "&Metrics Assistance..."},
    {0, nullptr},
    {ID_TOOLS_CUSTOMIZE, "&Customize..."},
    {ID_TOOLS_USERTOOLS, "User &Tools"},
    {0, nullptr},
    {0, "Multiple &Master"},
    {ID_MM_DEFINE_AXIS, "&Define New Axis..."},
    {ID_MM_REMOVE_AXIS, "&Remove Axis..."},
    {ID_MM_GENERATE_INSTANCE, "&Generate Instance..."},
    {ID_MM_EDIT_AXIS_GRAPH, "Edit Axis &Graph..."},
    {ID_MM_MODIFY_AXIS_NAMES, "Modify Axis &Names..."},
    {ID_MM_ASSIGN_MASTER, "&Assign Master..."},
    {ID_MM_EXPAND_MASTER, "&Expand Master..."},
    {kEnd, nullptr},
    {ID_TOOLS_BLEND_FONTS, "&Blend Fonts..."},
    {ID_TOOLS_ASSIGN_MASK, "Assign Mas&k..."},
    {kEnd, nullptr},
    {0, "&Window"},
    {ID_WINDOW_NEW_FONT, "New &Font Window"},
    {ID_WINDOW_NEW_GLYPH, "New &Edit Window"},
    {ID_WINDOW_NEW_METRICS, "New &Metrics Window"},
    {0, nullptr},
    {ID_WINDOW_MASTERS, "Ma&sters Panel"},
    {ID_WINDOW_AXIS, "A&xis Panel"},
    {ID_WINDOW_TRANSFORMATION, "Tr&ansformation Panel"},
    {ID_WINDOW_EDIT_LAYERS, "Editing &Layers Panel"},
    {ID_WINDOW_PRIMITIVES, "Pr&imitives Panel"},
    {ID_WINDOW_FONTMAP, "Font Ma&p panel"},
    {0, nullptr},
    {ID_VIEW_OUTPUT, "&Output Panel"},
    {ID_WINDOW_OPENTYPE, "Open&Type panel"},
    {ID_WINDOW_PREVIEW, "Pre&view Panel"},
    {ID_WINDOW_COLLECTION, "&Collection/Classes Panel"},
    {ID_WINDOW_FONTS, "Fo&nts Panel"},
    {ID_WINDOW_MACRO, "E&dit Macro panel"},
    {0, nullptr},
    {0, "Tool&bars"},
    {ID_BAR_STANDARD, "&Standard"},
    {ID_BAR_PANELS, "&Panels"},
    {ID_BAR_TOOLS, "&Tools"},
    {ID_BAR_MACRO, "&Macro"},
    {0, nullptr},
    {ID_TOOLBARS_AUTOHIDE, "&Auto hide"},
    {kEnd, nullptr},
    {0, nullptr},
    {ID_WINDOW_TABS, "Window selection tabs"},
    {ID_WINDOW_MANAGER, "&Windows..."},
    {ID_WINDOW_CASCADE, "Cascade"},
    {ID_WINDOW_TILE, "Tile"},
    {kEnd, nullptr},
    {0, "&Help"},
    {ID_HELP_KEYBOARD, "&Keyboard shortcuts..."},
    {0, nullptr},
    {ID_HELP_ABOUT_PRODUCTS, "About Korvane &Products..."},
    {ID_HELP_ABOUT, "&About Korvane"},
    {kEnd, nullptr},
};

// Menu resource 215: the toolbars' context menu.
const MenuItem kToolbarsMenu[] = {
    {0, "Toolbars"},
    {ID_BAR_STANDARD, "&Standard"},
    {ID_BAR_PANELS, "&Panels"},
    {ID_BAR_TOOLS, "&Tools"},
    {ID_BAR_MACRO, "&Macro"},
    {ID_TOOLBARS_SLOT_FIRST, "User toolbar 1"},
    {ID_TOOLBARS_SLOT_FIRST + 1, "User toolbar 2"},
    {ID_TOOLBARS_SLOT_FIRST + 2, "User toolbar 3"},
    {ID_TOOLBARS_SLOT_FIRST + 3, "User toolbar 4"},
    {ID_TOOLBARS_SLOT_FIRST + 4, "User toolbar 5"},
    {ID_TOOLBARS_SLOT_FIRST + 5, "User toolbar 6"},
    {ID_TOOLBARS_SLOT_FIRST + 6, "User toolbar 7"},
    {ID_TOOLBARS_SLOT_FIRST + 7, "User toolbar 8"},
    {ID_TOOLBARS_SLOT_FIRST + 8, "User toolbar 9"},
    {ID_TOOLBARS_SLOT_FIRST + 9, "User toolbar 10"},
    {ID_TOOLBARS_SLOT_LAST, "User toolbar 11"},
    {0, nullptr},
    {ID_TOOLBARS_AUTOHIDE, "&Auto hide"},
    {ID_TOOLS_CUSTOMIZE, "&Customize..."},
    {kEnd, nullptr},
};

// Menu resource 487: the Output panel's context menu.
const MenuItem kOutputMenu[] = {
    {0, "OUTPUT"},
    {ID_OUTPUT_COPY, "&Copy"},
    {ID_OUTPUT_DELETE, "&Delete"},
    {ID_OUTPUT_CLEAR, "C&lear"},
    {0, nullptr},
    {ID_OUTPUT_SELECTALL, "Select &All"},
    {0, nullptr},
    {ID_PANEL_CLOSE, "Close panel"},
    {kEnd, nullptr},
};

// Toolbar buttons (0 is a separator); the pictures are drawn in this order
// by data/bitmaps/draw_bitmaps.py.
const ToolbarResource kStandard = {16,
                                   15,
                                   {ID_FILE_NEW,
                                    ID_FILE_OPEN,
                                    ID_FILE_SAVE,
                                    ID_FILE_SAVE_ALL,
                                    ID_FILE_GENERATE,
                                    0,
                                    ID_FILE_PRINT,
                                    0,
                                    ID_EDIT_CUT,
                                    ID_EDIT_COPY,
                                    ID_EDIT_PASTE,
                                    0,
                                    ID_EDIT_UNDO,
                                    ID_EDIT_REDO,
                                    0,
                                    ID_FILE_FONTINFO,
                                    ID_EDIT_PROPERTIES,
                                    0,
                                    ID_WINDOW_NEW_GLYPH,
                                    ID_WINDOW_NEW_METRICS,
                                    0,
                                    ID_HELP_ABOUT}};
// The buttons follow the panel commands in the Window menu of kMainMenu, in the same order and
// with the separator after the sixth in both. Moving, adding or dropping an id here also shifts
// which picture belongs to which button, so the drawn pictures have to change with it.
const ToolbarResource kPanels = {
    16,
    15,
    {ID_WINDOW_MASTERS, ID_WINDOW_AXIS, ID_WINDOW_TRANSFORMATION, ID_WINDOW_EDIT_LAYERS,
     ID_WINDOW_PRIMITIVES, ID_WINDOW_FONTMAP, 0, ID_VIEW_OUTPUT, ID_WINDOW_OPENTYPE,
     ID_WINDOW_PREVIEW, ID_WINDOW_COLLECTION, ID_WINDOW_FONTS, ID_WINDOW_MACRO}};
// Seventeen buttons in five groups. None of these ids is in kMainMenu, so a command removed here
// does not remain reachable through the main menu.
const ToolbarResource kTools = {16,
                                15,
                                {ID_TOOL_EDIT,
                                 ID_TOOL_ERASE,
                                 ID_TOOL_CONTOUR,
                                 ID_TOOL_METER,
                                 ID_TOOL_SKETCH,
                                 0,
                                 ID_TOOL_ZOOM_IN,
                                 ID_TOOL_ZOOM_FIT,
                                 0,
                                 ID_OPER_TRANSFORM,
                                 ID_OPER_INTERPOLATE,
                                 ID_OPER_BITMAP,
                                 ID_OPER_ENVELOPE,
                                 ID_OPER_CURVE,
                                 ID_OPER_SET,
                                 0,
                                 ID_OPER_REVERSE_CONTOURS,
                                 ID_OPER_START_POINTS,
                                 0,
                                 ID_OPER_T1_HINTING,
                                 ID_OPER_TT_HINTING}};
// A reduced set: twelve of the seventeen buttons of kTools, without sketch, bitmap, set and the
// two hinting commands. The order differs too, with contour ahead of erase and curve ahead of
// interpolate, so a picture's position in one toolbar says nothing about the other. A new tool has
// to be added to each table where it should show.
const ToolbarResource kToolsAlternative = {
    16,
    15,
    {ID_TOOL_EDIT, ID_TOOL_CONTOUR, ID_TOOL_ERASE, ID_TOOL_METER, ID_TOOL_ZOOM_IN, ID_TOOL_ZOOM_FIT,
     0, ID_OPER_TRANSFORM, ID_OPER_CURVE, ID_OPER_INTERPOLATE, ID_OPER_ENVELOPE,
     ID_OPER_REVERSE_CONTOURS, ID_OPER_START_POINTS}};
// The Macro toolbar's buttons; its picture and three lists are controls put
// before them.
const ToolbarResource kMacro = {
    16, 15, {ID_MACRO_CALL_RUN, ID_MACRO_CALL_STOP, ID_MACRO_CALL_EDIT, ID_MACRO_CALL_REFRESH, ID_MACRO_ASSIGN}};

}  // namespace

// Connects each resource id with what builds it. The menu lambdas capture nothing and read tables
// with static storage, so they can run at a later time, and more than once, without holding stale
// pointers. Each fills whatever menu it is given.
void RegisterEditorResources() {
  // The size must be taken from the array itself, where the length is still known; BuildMenu
  // receives just a pointer and needs the count, which includes the closing marker.
  RegisterMenuResource(IDR_MAIN_MENU, [](QMenu* m) { BuildMenu(m, kMainMenu, std::size(kMainMenu)); });
  RegisterMenuResource(IDR_TOOLBARS_MENU, [](QMenu* m) { BuildMenu(m, kToolbarsMenu, std::size(kToolbarsMenu)); });
  // Gives the same shape as a table with one title, a sub-menu inside the given menu, but with
  // plain actions of its own. Registry actions would share their state with every other place that
  // shows the command.
  RegisterMenuResource(IDR_OUTPUT_PANEL_MENU, [](QMenu* m) {
    // The Output panel's own commands go to its edit control, not through
    // the registry.
    QMenu* sub = m->addMenu(QStringLiteral("OUTPUT"));
    // Walks only the inner rows: row 0 is the title added above and the last row is the end
    // marker. Of the nine rows, indexes 1 to 7 are used, giving five actions and two separators.
    // Writing i + 1 on the left avoids subtracting from an unsigned size. The loop is flat, so a
    // nested title in this table would become an ordinary action.
    for (size_t i = 1; i + 1 < std::size(kOutputMenu); i++) {
      const MenuItem& item = kOutputMenu[i];
      if (!item.text) {
        sub->addSeparator();
        continue;
      }
      QAction* a = sub->addAction(QString::fromUtf8(item.text));
      // No handler is connected here. The id travels in the action's data, so the code that shows
      // the menu can read it from the chosen action.
      a->setData(item.id);
    }
  });
  // The next calls hand over to other modules, which register their own menus or tools. A new
  // module needs its call added to this list, and since the whole function is run again after the
  // context menus were cleared, that call must cope with being repeated.
  RegisterFontChartMenus();
  RegisterGlyphWindowMenus();
  RegisterGlyphsBarMenu();
  RegisterLineViewMenus();
  RegisterEditToolMenu();
  RegisterObjectTools();
  RegisterContourTools();
  RegisterTransformTools();
  RegisterEnvelopeTool();
  RegisterSketchTool();
  RegisterPaintTool();
  RegisterSetTool();
  RegisterTrueTypeHintingTool();
  RegisterHintReplaceTool();
  RegisterPrimitiveTool();
  RegisterScriptTool();
  // Toolbars need no builder: the list of ids is the whole resource, and the ids turn into actions
  // when a bar is filled. The two Tools lists have separate resource ids, so the id passed when
  // filling the bar decides which one shows.
  RegisterToolbarResource(IDR_STANDARD_TOOLBAR, kStandard);
  RegisterToolbarResource(IDR_PANELS_TOOLBAR, kPanels);
  RegisterToolbarResource(IDR_TOOLS_TOOLBAR, kTools);
  RegisterToolbarResource(IDR_TOOLS_ALTERNATIVE_TOOLBAR, kToolsAlternative);
  RegisterToolbarResource(IDR_MACRO_TOOLBAR, kMacro);
  // Built in place instead of from a named table. The temporary lives only until the end of this
  // statement, so keeping just its address would not be enough, as it would be for the static
  // tables above.
  RegisterToolbarResource(IDR_FONTMAP_TOOLBAR,
                          {16, 15, {ID_FONTMAP_ZOOM, 0, ID_FONTMAP_CODEPAGE, ID_FONTMAP_UPDATE}});
}

// Moves the popups of the main menu onto the bar. The loaded menu is only a carrier: this function
// owns it, takes its sub-menus over one by one and deletes the shell at the end. The bar is not
// cleared first, so a second call on the same bar adds the popups again.
void FillMenuBar(QMenuBar* bar) {
  QMenu* top = LoadMenuResource(IDR_MAIN_MENU);
  if (!top) return;
  for (QAction* a : top->actions()) {
    // Only entries with a popup are carried over; a plain command or separator at the top level of
    // the table would not reach the bar.
    if (QMenu* sub = a->menu()) {
      // Has to come before the delete below, because a parent deletes its children and
      // QMenuBar::addMenu does not take ownership by itself. The flags are passed along since
      // setParent with a parent alone clears the window flags, and the menu would stop being a
      // popup.
      sub->setParent(bar, sub->windowFlags());
      bar->addMenu(sub);
    }
  }
  delete top;
}
