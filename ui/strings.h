// The program's string table: texts addressed by the numbers the windows,
// dialogs and tool tips use (UTF-8). A command's prompt is "status\ntip".
#pragma once

#include <string>

#include "ui/stringids.h"
#include "platform/types.h"

// The text of a string id; empty when the table has none.
std::string LoadResString(uint32 id);
// True when the table holds the id.
bool HasResString(uint32 id);

// The two halves of a command prompt: before the first '\n' the status-bar
// text, after it the tool tip (empty when there is no '\n').
std::string PromptStatusText(const std::string& prompt);
std::string PromptToolTip(const std::string& prompt);
