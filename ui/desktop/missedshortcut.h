// A Ctrl or Alt key that reached a widget of a window that is not the
// active one (no window manager gave it the activation, so no shortcut
// could fire): its accelerator runs, or Alt and a letter opens the menu of
// that mnemonic. False when the key is not one of those.
#pragma once

class QKeyEvent;
class QWidget;

bool RunMissedShortcut(QWidget* widget, const QKeyEvent& event);
