// Menus and toolbars built from tables of command ids: every menu and
// toolbar that shows a command shares the registry's action for it.
#pragma once

#include <QMenu>
#include <QToolBar>

#include <cstddef>

// A menu item: a command (id > 0) with its text, a separator (id 0, no
// text), or a sub-menu (id 0 with a text; the items up to the matching end
// marker, id -1, belong to it).
struct MenuItem {
  int id;
  const char* text;
};

// Fills a menu from a table: commands become the registry's actions, so
// every menu and toolbar that shows a command shares its state.
void BuildMenu(QMenu* menu, const MenuItem* items, size_t count);
// The freedesktop icon name of a standard command, or null.
const char* ThemeIconName(int id);
// A main-window toolbar from a toolbar resource: the registry's actions with
// the pictures of the resource's strip. False when the resource is missing.
bool FillToolBar(QToolBar* bar, int resourceId);

