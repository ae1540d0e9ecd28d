// The floating toolbar of a glyph window tool (the hinting tools'): a dock
// of the main window holding the toolbar resource, placed from the
// profile's "General" keys <prefix>BarPosX, BarPosY, BarFloat and BarDock
// and saved back there.
#pragma once

#include <QDockWidget>

#include <cstddef>

class QWidget;

// The status-line text and tool tip of the bar's commands (their prompts
// "status\ntip").
struct TOOLBARPROMPT {
  int id;
  const char* prompt;
};
void RegisterBarPrompts(const TOOLBARPROMPT* prompts, size_t count);

// A new dock on the main window of `anchor`, null without one; dockSide
// holds the remembered dock bar (read from and kept for the profile).
QDockWidget* CreateToolDock(QWidget* anchor, QWidget* view, const char* title, int resourceId, int barId,
                            const char* prefix, int* dockSide);
// Writes the dock's place under the keys and hides it.
void SaveToolDock(QDockWidget* dock, const char* prefix, int* dockSide);

// The hinting tools' warning before they work on a glyph with open
// contours: "Some contours in this glyph are not closed. <what> may be
// ignored" with its "Do not show this warning anymore" check, kept in
// *warningOff. False when the user cancels.
bool ConfirmOpenContours(QWidget* parent, const char* what, int* warningOff);
