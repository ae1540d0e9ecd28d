// What the main frame's message hub does for the docked panels (the
// Collection/Classes bar and the Fonts panel): which font they show, the
// glyph changes they follow, the queries and panel states they answer.
#pragma once

#include "model/base.h"
#include "platform/messages.h"

class FMAIN;
class FONT;
class QWidget;

// The Collection, Classes and OpenType features panels take the font
// (none: they empty).
void PanelsTakeFont(FONT* font, bool force);
// A glyph (-1: every glyph) of the font changed.
void PanelsGlyphChanged(FONT* font, int32 glyph);
// UM_QUERY QUERY_FONTSPANELFONT and QUERY_CLASSESSTATE (the shown class
// while the Classes panel shows); false for other sub-codes.
bool PanelsQuery(int sub, LParam a, MsgResult* answer);
// UM_PANELSTATE PANELSTATE_SELECT_CELL (select or deselect the cell of a
// glyph in the active font window, PANELSTATE_CLEAR_SELECTION clears the
// selection) and PANELSTATE_SHOW_CLASS (the Classes panel shows class v of
// the current font).
void PanelsState(FMAIN* frame, int sub, LParam v);
// UM_COMMAND 2025 (the panels' Apply to glyph): the outline of glyph a of
// the current font joins the selected glyphs of the active font window (its
// current cell's glyph when none is selected) or the current glyph of
// another window, each step announced for undo.
void PanelsAddOutline(FMAIN* frame, int32 glyph);
// UM_COMMAND CMD_ACTIVEGLYPHCHANGED (a glyph window shows another glyph) and
// CMD_FONTSPANELUPDATE (a glyph window goes): the Fonts panel's window
// entries.
void PanelsWindowNotice(FMAIN* frame, int sub, LParam a);
// A document window became active: the Fonts panel follows it.
void PanelsChildActivated(QWidget* window, int kind);
// A glyph window was made or reused for a font.
void PanelsGlyphWindowOpened(QWidget* window, int font, bool created);
// Window > Collection/Classes Panel (33272): shows the hidden bar (the
// panels then take the current font) and hides a visible one; false for
// other ids.
bool PanelsToggleCommand(FMAIN* frame, int id);
bool PanelsToggleUpdate(FMAIN* frame, int id, bool* visible);
