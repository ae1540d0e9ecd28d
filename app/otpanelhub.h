// What the main frame does for the OpenType bar "Preview": it makes the
// bar, gives its pages the current font, glyph and weight vector whenever
// they change, passes glyph changes on, answers the sample-line query and
// panel state, and runs Window > Preview Panel.
#pragma once

#include "model/base.h"
#include "platform/messages.h"

class FMAIN;
class FONT;
class QDockWidget;
class WEIGHTVECTOR;

// Makes the bar (hidden) and its follow-up on idle; the caller docks it.
QDockWidget* OTPanelCreate(FMAIN* frame);
// The pages take the current font, glyph and weights when any of them
// changed since the last call (always with force).
void OTPanelFollow(FMAIN* frame, bool force);
// A glyph (-1 every glyph) of the font changed.
void OTPanelGlyphChanged(FONT* font, int32 glyph);
// Whether the bar shows.
bool OTPanelVisible();
// UM_QUERY QUERY_PREVIEWTEXT: the sample line into the caller's buffer.
MsgResult OTPanelPreviewText(LParam buffer);
// UM_PANELSTATE PANELSTATE_PREVIEW_TEXT: the sample line becomes the text.
void OTPanelSetPreviewText(LParam text);
// Window > Preview Panel (33263): shows a hidden bar, hides a shown one.
void OTPanelToggle(FMAIN* frame);
// Whether the bar is not hidden (the command's check).
bool OTPanelShown();
// UM_SETWEIGHTS to the active window: the preview page takes them too.
void OTPanelWeights(const WEIGHTVECTOR* weights);
