// The main frame's script hooks: output and error output of scripts go to
// the Output panel (shown when hidden), and tracing keeps the windows alive
// every 100th traced line and ends the running script once a stop was asked
// for.
#pragma once

void InstallFrameScriptHooks();
// The next traced line of the running script ends it.
void RequestScriptStop();
// Whether a stop is pending.
bool ScriptStopRequested();
