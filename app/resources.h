// The editor's menus and toolbars as data: the main menu, the toolbars of
// the main window (Standard, Panels, the two Tools bars, Macro), the
// toolbars' context menu and the Output panel's context menu (their ids:
// ui/menuids.h, ui/toolbarids.h). Each window issue adds its commands here; a command
// whose handler is not built shows disabled through the update pass.
#pragma once

#include <QMenuBar>

#include "ui/menus.h"

// Registers the menu and toolbar resources (again after the context menus
// were cleared).
void RegisterEditorResources();

// The main menu bar from menu resource 128.
void FillMenuBar(QMenuBar* bar);
