// The scripting type Korvane: the application object `kv`. It keeps no
// state: every attribute and method reads the open-font list, the profile
// section "Options" or the main frame's answers (FONTLIST::frame), and acts
// by sending the messages the windows send. What needs the windows
// themselves (dialogs, the progress window, commands, window ids, the glyph
// view) goes through scripting::Hooks().korvane (scripting/host/hooks.h),
// which the editor sets; without it (the extension module) every such call
// gets the answer of an editor without windows.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

bool SetupKorvaneType();
PyTypeObject* KorvaneType();
// A new application object; null with the error set.
PyObject* NewKorvaneObject();
