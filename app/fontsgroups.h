// The Fonts panel's view of the open-font list without the widgets: the texts
// of its group and font entries and the renumbering when a whole group closes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;

// A group entry: the font's menu name, else its font name; "---" when empty.
std::string FontGroupText(const FONT& font);
// A font entry: the full name, else the font name, else the menu name ("---"
// when all are empty), followed by " [file.ext]" when the font has a path.
std::string FontItemText(const FONT& font, const char* path);

// Closes the fonts of a group, given by their open-font indices, one at a
// time through closeFont (true when the font went and the list renumbered).
// Each close lowers by one every remaining index above the closed one, and
// the current index for every closed font that stood before it. A font that
// refused to close keeps its place, so nothing is renumbered for it. Returns
// the current font's new index.
int32 CloseFontGroup(std::vector<int32> indices, int32 current,
                     const std::function<bool(int32)>& closeFont);
