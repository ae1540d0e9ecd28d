// The Editing Layers panel in the main frame (app/fmain_layers.cpp).
#pragma once

#include "platform/types.h"

class FMAIN;
class EditLayers;
class QWidget;

// Made once at start-up, hidden, in its floating frame; without a stored
// place it goes under the frame above it (top y given).
void CreateLayersPanel(FMAIN* frame, int defaultY);
// Window > Editing Layers Panel: shows or hides the panel and remembers it.
void LayersPanelToggle(FMAIN* frame);
bool LayersPanelVisible();
// Writes the panel's place and shown flag to the profile.
void LayersPanelSave(FMAIN* frame);
// The panel and its frame; null before creation.
EditLayers* LayersPanel();
QWidget* LayersPanelFrame();
// Fills the panel from the active glyph view (or the options).
void LayersPanelRefresh(FMAIN* frame);
// Shows the panel while a glyph window is active and its shown flag is set.
void LayersPanelFollow(FMAIN* frame);
// UM_PANELSTATE PANELSTATE_LAYER_FLAGS, _SNAP_FLAGS, _LOCK_FLAGS: the panel's words for the active
// glyph view; false for other sub-codes.
bool LayersPanelWord(FMAIN* frame, int sub, uint32 word);
