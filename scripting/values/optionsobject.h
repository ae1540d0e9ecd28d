// The scripting type "Options": the program's options record, one option per
// attribute, with Init, Load and Save. Every instance reads and writes the one
// record (g_options); an instance holds no data of its own.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The type's setup in the module's order of types.
bool SetupOptionsType();
// A new Options object (new reference), or null with the error set.
PyObject* NewOptionsObject();
// Options objects alive in this process.
int LiveOptionsObjects();
// The number of attributes scripts can reach.
int OptionsAttributeCount();
