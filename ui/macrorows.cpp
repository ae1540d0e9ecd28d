#include "ui/macrorows.h"

#include "scripting/host/macroids.h"
#include "ui/hooks.h"

int MacroAtRank(int category, int rank) {
  const auto& atRank = Hooks().macros.atRank;
  return rank >= 0 && atRank ? atRank(category, rank) : -1;
}

bool RunMacroAtRank(int category, int rank, const SendToMainFrame& send) {
  const int macro = MacroAtRank(category, rank);
  if (macro < 0 || !send) return false;
  send(UM_RUNMACRO, WParam(macro), 0);
  return true;
}

bool RunMacroMenuEntry(int category, int id, const SendToMainFrame& send) {
  return RunMacroAtRank(category, MacroRankOfMenuId(category, id), send);
}
