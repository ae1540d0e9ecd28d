/*
 * Fills the macro menu hooks with functions that read the global macro list at each call, so the
 * menus follow later changes to it.
 */
#include "scriptwindow/macromenus.h"

#include <QString>

#include "ui/msgdlg.h"
#include "ui/hooks.h"
#include "scripting/host/macrolist.h"
#include "scripting/host/pyruntime.h"

void InstallMacroMenuSource() {
  MacroMenuHooks& source = Hooks().macros;
  source.available = [] { return PythonAvailable == 1; };
  source.countCategory = [](int category) { return int(g_macroList.CountCategory(category)); };
  source.nextInCategory = [](int category, bool restart) {
    return int(g_macroList.NextInCategory(category, restart));
  };
  source.title = [](int index) {
    // An index without an entry gives an empty title.
    const MACRO_ENTRY* e = g_macroList.Entry(index);
    return e ? QString::fromUtf8(e->title) : QString();
  };
  source.atRank = [](int category, int rank) { return int(g_macroList.FindInCategory(category, rank)); };
}
