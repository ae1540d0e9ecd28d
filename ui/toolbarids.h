// The toolbar resource ids: the button lists the windows register with
// RegisterToolbarResource (ui/controls.h); a toolbar's pictures are the
// bitmap resource of the same number (data/bitmaps/<id>.png). Each number
// stands here only, its name everywhere else.
#pragma once

enum : int {
  // The main window.
  IDR_STANDARD_TOOLBAR = 128,
  IDR_PANELS_TOOLBAR = 429,
  IDR_TOOLS_TOOLBAR = 190,
  IDR_TOOLS_ALTERNATIVE_TOOLBAR = 648,  // the Tools bar of the alternative layout
  IDR_MACRO_TOOLBAR = 315,
  IDR_MACRO_PROGRAMS_TOOLBAR = 606,
  // The panels.
  IDR_FONTS_TOOLBAR = 407,
  IDR_COLLECT_TOOLBAR = 393,
  IDR_CLASS_TOOLBAR = 415,
  IDR_OPENTYPE_TOOLBAR = 367,  // the OpenType features panel
  IDR_MACRO_PANEL_TOOLBAR = 314,  // the Edit Macro panel
  // The assistants' dialogs.
  IDR_METRICSASSIST_TOOLBAR = 576,
  IDR_KERNASSIST_TOOLBAR = 611,
  IDR_FONTMAP_TOOLBAR = 436,
  // The font window.
  IDR_FONT_WINDOW_TOOLBAR = 252,
  // The glyph window.
  IDR_EDIT_TOOLBAR = 412,
  IDR_PAINT_TOOLBAR = 216,
  IDR_DRAWING_TOOL_TOOLBAR = 406,  // the sketch mode's drawing tools
  IDR_EDIT_TOOL_MENU_IMAGES = 450,  // the pictures of the edit tool's context menu
  IDR_T1_HINTING_TOOLBAR = 448,
  IDR_TT_HINTING_TOOLBAR = 313,
  // The pages of the OpenType bar "Preview".
  IDR_OT_SAMPLE_TOOLBAR = 369,
  IDR_OT_PREVIEW_TOOLBAR = 449,
  IDR_OT_ANCHORS_TOOLBAR = 435,
};
