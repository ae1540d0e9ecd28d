// The menu resource ids: the menus the windows register with
// RegisterMenuResource (ui/msgdlg.h) and open by number. The numbers are
// the ones the customisable context menus are stored under; each stands
// here only, its name everywhere else.
#pragma once

enum : int {
  IDR_MAIN_MENU = 128,              // the main frame's menu bar
  IDR_ALTERNATIVE_MAIN_MENU = 603,  // the main menu's alternative layout
  IDR_TOOLBARS_MENU = 215,          // the toolbars' context menu
  IDR_OUTPUT_PANEL_MENU = 487,
  IDR_PANEL_MENU = 486,  // the panels' view and file menus ("Glyph View")
  IDR_MACRO_EDITOR_MENU = 484,
  IDR_MACRO_KEYS_MENU = 419,  // Assign to keyboard: Cancel and the ten key slots
  IDR_OPENTYPE_EDITOR_MENU = 485,
  // The font window.
  IDR_FONT_WINDOW_MENU = 418,
  IDR_FONT_SPECIAL_MENU = 422,  // the hidden Font Special menu (Ctrl with the right button)
  // The metrics window.
  IDR_PREVIEW_WINDOW_MENU = 270,
  IDR_METRICS_EDITOR_MENU = 423,
  IDR_KERNING_EDITOR_MENU = 424,
  // The glyph window.
  IDR_GLYPH_WINDOW_MENU = 417,   // its context menu
  IDR_GLYPH_MENU_BAR = 4170,     // the menus of its own menu bar
  IDR_RULER_MENU = 421,
  IDR_ZOOM_BUTTON_MENU = 650,
  IDR_GLYPHS_BAR_MENU = 416,
  IDR_BRUSH_SIZE_MENU = 441,     // the Paint bar's drop-down menus
  IDR_BRUSH_STROKES_MENU = 488,
  IDR_TT_HINTING_LAYERS_MENU = 442,
  // The tools' context menus.
  IDR_EDIT_TOOL_MENU = 153,
  IDR_COMPONENT_TOOL_MENU = 271,
  IDR_BITMAP_TOOL_MENU = 272,
  IDR_DRAWING_TOOL_MENU = 406,
  IDR_ENVELOPE_TOOL_MENU = 321,
  IDR_INTERPOLATE_TOOL_MENU = 320,
  IDR_TT_HINTING_MENU = 319,
  IDR_T1_HINTING_MENU = 216,
  IDR_STARTPOINT_TOOL_MENU = 217,
  IDR_METER_TOOL_MENU = 322,
};

// The popups of the edit tool's context menu (IDR_EDIT_TOOL_MENU), one per
// kind of target, in menu order.
enum : int {
  EDITMENU_NODE = 0,
  EDITMENU_CURVE = 1,
  EDITMENU_SELECTION = 2,
  EDITMENU_GUIDE = 3,
  EDITMENU_HINT = 4,
  EDITMENU_METRICS = 5,
  EDITMENU_LINK = 6,
  EDITMENU_FONTGUIDE = 7,
  EDITMENU_ANCHOR = 8,
  EDITMENU_COMPONENT = 9,
};
