// The window library's side of the scripting Canvas: its painter over the
// program's CANVAS, and KV_Canvas::FromPainter, through which the painted
// controls of script dialogs, the script-defined tool and the application
// object's GetCanvas hand a prepared painter to a script.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/values/canvas.h"

class GdiWindow;

// New canvases of scripts (Canvas()) get a painter, with no device context.
void InstallScriptPainter();
// A new Canvas that draws into the window's back buffer, each drawing shown
// at the next paint; once the window goes away it has no device context
// any more. Null with the error set.
PyObject* NewWindowCanvas(GdiWindow* window);

// A new canvas over a copy of a prepared painter (a CANVAS bound to a
// device context), with the default mapping and no pen or brush of its
// own. The window library builds it (scriptwindow/canvaspainter.cpp).
PyObject* FromPainter(const CANVAS& painter);
