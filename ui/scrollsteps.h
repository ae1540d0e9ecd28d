// Scroll bars used as sliders: a line step of 1, a page of the given size,
// the thumb and the two ends, each kept within the bar's range. The
// callback gets the position a user's action chose (not a position set
// from code), before the bar shows it.
#pragma once

#include <functional>

class QScrollBar;

void AttachScrollSteps(QScrollBar* bar, int page, std::function<void(int position)> moved);
