// The editor's menus and toolbars as data: the main menu, the toolbars of
// the main window (Standard, Panels, the two Tools bars, Macro), the
// toolbars' context menu and the Output panel's context menu (their ids:
// app/menuids.h, app/toolbarids.h). Each window issue adds its commands here; a command
// whose handler is not built shows disabled through the update pass.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QToolBar>

#include <vector>

// A menu item: a command (id > 0) with its text, a separator (id 0, no
// text), or a sub-menu (id 0 with a text; the items up to the matching end
// marker, id -1, belong to it).
struct MenuItem {
  int id;
  const char* text;
};

// Registers the menu and toolbar resources (again after the context menus
// were cleared).
void RegisterEditorResources();

// Fills a menu from a table: commands become the registry's actions, so
// every menu and toolbar that shows a command shares its state.
void BuildMenu(QMenu* menu, const MenuItem* items, size_t count);
// The main menu bar from menu resource 128.
void FillMenuBar(QMenuBar* bar);
// The freedesktop icon name of a standard command, or null.
const char* ThemeIconName(int id);
// A main-window toolbar from a toolbar resource: the registry's actions with
// the pictures of the resource's strip. False when the resource is missing.
bool FillToolBar(QToolBar* bar, int resourceId);

