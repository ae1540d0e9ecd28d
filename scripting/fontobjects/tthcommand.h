// The scripting type TTHCommand (wrapper KV_TTHCommand): one visual
// hinting command, either a command of a TTH object's program (attached:
// holder the TTH object or its commands view, parent the TTH object) or a
// command of its own (an orphan).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>

#include "scripting/containers/arrayview.h"

class TTH_COMMAND;

struct KV_TTHCommand {
  KV_LISTITEM item;       // base.holder: the TTH object or the view; parent: the TTH object
  TTH_COMMAND* command;   // attached: the program's command; orphan: base.owned
  PyObject* params;       // the live params VArray (not counted), or null
};

inline KV_TTHCommand* AsTTHCommand(PyObject* o) { return reinterpret_cast<KV_TTHCommand*>(o); }

bool SetupTTHCommandType();
bool IsTTHCommand(PyObject* object);
PyTypeObject* TTHCommandType();

// The command a wrapper presents (never null for a live wrapper).
TTH_COMMAND* TthCommandOf(PyObject* command);
// A new attached wrapper of the command, which is in the TTH object's
// program at index; holder is the TTH object or a commands view of it.
PyObject* NewAttachedTthCommand(PyObject* tth, PyObject* holder, Py_ssize_t index, TTH_COMMAND* command);
// An attached wrapper whose command left the program takes the clone as
// its own; it leaves its TTH object's list and its holder.
void TthCommandOrphan(PyObject* command, std::unique_ptr<TTH_COMMAND> clone);
