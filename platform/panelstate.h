// The sub-codes of UM_PANELSTATE (platform/messages.h): what the panels,
// tools and windows tell the main frame (FMAIN::OnPanelState), with v the
// message's lparam. The remembered shown flags are kept by sub-code, and a
// floating frame's close notice is the sub-code of its panel's flag.
#pragma once

enum : int {
  PANELSTATE_MASTERS_VISIBILITY = 1,  // the Masters panel takes v (its visibility switches)
  PANELSTATE_MASTERS_CURRENT = 2,     // ... and its current-master switch
  PANELSTATE_EDITTOOL = 3,            // the Primitives panel's Place: enabled with v = 1
  // Remembered shown flags (v: 1 shown, 0 hidden).
  PANELSTATE_AXIS_SHOWN = 11,
  PANELSTATE_MASTERS_SHOWN = 12,
  PANELSTATE_PRIMITIVES_SHOWN = 13,
  PANELSTATE_MACRO_SHOWN = 14,
  // The active font window selects (high 16 bits 0) or unselects the cell of
  // glyph v & 0xFFFF; PANELSTATE_CLEAR_SELECTION as v clears its selection.
  PANELSTATE_SELECT_CELL = 15,
  // The Editing Layers words for the active glyph view: its layer, snap and
  // lock flags.
  PANELSTATE_LAYER_FLAGS = 16,
  PANELSTATE_SNAP_FLAGS = 17,
  PANELSTATE_LOCK_FLAGS = 18,
  PANELSTATE_LAYERS_SHOWN = 19,  // the Editing Layers panel
  PANELSTATE_DOCKED_SHOWN = 20,  // the docked panels (collection, Fonts)
  PANELSTATE_OTHER_SHOWN = 21,
  PANELSTATE_SHOW_CLASS = 22,  // the Classes panel shows class v of the current font
  PANELSTATE_FONTMAP_SHOWN = 23,
  PANELSTATE_ENCODING_LIST = 24,  // the font window of open font v shows its first encoding
  PANELSTATE_TRANSFORM_SHOWN = 25,
  PANELSTATE_STATUS_PANES = 102,  // v = 1: the status bar shows a tool pane
  // The OpenType preview's sample line becomes the text v (8-bit, a
  // character above 255 as "\xxxx") and the preview shows it.
  PANELSTATE_PREVIEW_TEXT = 103,
};

// PANELSTATE_SELECT_CELL's value that clears the selection.
constexpr unsigned PANELSTATE_CLEAR_SELECTION = 0x1FFFF;
