/*
 * Routes script output to the main window's output hook. RequestScriptStop only sets a flag;
 * FrameTrace answers it with 0 at the next traced line.
 */
#include "scriptwindow/framehooks.h"

#include <QCoreApplication>

#include "scripting/host/hooks.h"
#include "ui/hooks.h"
#include "scripting/host/outputmodule.h"
#include "scriptwindow/korvaneui.h"

namespace {

bool g_stop = false;
int g_traced = 0;

void ToOutputPanel(const char* text) {
  if (const auto& write = Hooks().main.writeOutput) write(text);
}

int FrameTrace(int) {
  // Window messages, a Stop command among them, are handled while a script
  // runs.
  if (++g_traced % 100 == 0) QCoreApplication::processEvents();
  if (!g_stop) return 1;
  // Cleared as it is answered, so that one request does not also end the next script.
  g_stop = false;
  return 0;
}

}  // namespace

void InstallFrameScriptHooks() {
  g_stop = false;
  g_traced = 0;
  scripting::Hooks().run = {ToOutputPanel, ToOutputPanel, FrameTrace};
  InstallKorvaneUi();
}

void RequestScriptStop() { g_stop = true; }

bool ScriptStopRequested() { return g_stop; }
