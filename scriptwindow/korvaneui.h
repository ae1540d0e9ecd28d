// The editor's side of the application object `kv`: its dialogs, progress
// window, menu commands, window ids and glyph views (KORVANE_UI of
// scripting/values/korvane.h). The main frame installs it with its script
// hooks.
#pragma once

void InstallKorvaneUi();
