// The window library's side of the scripting Canvas: its painter over the
// program's CANVAS, and KV_Canvas::FromPainter, through which the painted
// controls of script dialogs, the script-defined tool and the application
// object's GetCanvas hand a prepared painter to a script.
#pragma once

// New canvases of scripts (Canvas()) get a painter, with no device context.
void InstallScriptPainter();
