// The editor's side of the application object `kv`: its dialogs, progress
// window, menu commands, window ids and glyph views (the slots of
// scripting::Hooks().korvane, scripting/host/hooks.h). The main frame
// installs it with its script hooks.
#pragma once

void InstallKorvaneUi();
