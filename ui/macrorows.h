// The macro rows of the context menus: every window turns its menu's macro
// entries into the macro to run in one way, asking the scripting host's
// catalogue one question (Hooks().macros.atRank) and sending UM_RUNMACRO
// with the answer to the main frame.
#pragma once

#include <functional>

#include "platform/messages.h"

// The catalogue index of the macro at a rank of the category (0 the first
// of the category in the catalogue's order); -1 for none or without the host.
int MacroAtRank(int category, int rank);

// Sends UM_RUNMACRO with that macro through the window's own road to the
// main frame; nothing when there is no such macro. True when sent. A menu
// entry id (ui/macroids.h) names its category's macro at the entry's rank.
using SendToMainFrame = std::function<MsgResult(uint32_t id, WParam wparam, LParam lparam)>;
bool RunMacroAtRank(int category, int rank, const SendToMainFrame& send);
bool RunMacroMenuEntry(int category, int id, const SendToMainFrame& send);
