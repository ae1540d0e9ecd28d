// The scripting modules: `KV` (the scripting types' creation functions, the
// objects `kv` and `options`, the named constants) and `kv_cmd` (command
// names with their command ids), built afresh at every start of the
// interpreter and dropped at its stop.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

// One scripting type's place in the order the module sets the types up. A
// type that is not built yet keeps its place with no setup and is absent
// from `KV`.
struct SCRIPT_TYPE_SLOT {
  const char* name;
  // Creates the type (RegisterScriptType) and adds its module functions
  // (AddModuleFunction); false when it could not.
  bool (*setup)();
  bool listType;
};
const SCRIPT_TYPE_SLOT* ScriptTypeSlots(int* count);

// ---- For the type setups, while the module is being built ----
// Adds a function to `KV` (only possible before the module is finished).
void AddModuleFunction(const char* name, PyCFunction function, int flags, const char* doc);
// Makes a type from its PyType_Spec description and keeps it for this run of the interpreter;
// the borrowed type, or null with the error set.
PyTypeObject* RegisterScriptType(const char* name, PyType_Spec* spec);
// The type of that name in this run, or null when it is absent.
PyTypeObject* ScriptType(const char* name);

// ---- Building and dropping ----
// The module objects; new references, null with the error set.
PyObject* BuildKVModule();
PyObject* BuildCommandModule();

// Imports the built-in `KV` and `kv_cmd` into the running interpreter and
// holds them; false when they could not be built (the error is printed).
bool InitScriptingModule();
// Before the interpreter stops: gives back every reference the host holds.
void ReleaseScriptingModule();
// After the interpreter stopped: empties the method table and marks every
// type absent, so that the next start builds them anew.
void DoneScriptingModule();

// The constant and command tables, in their order.
struct SCRIPT_CONSTANT {
  const char* name;
  int32_t value;
};
const SCRIPT_CONSTANT* ScriptConstants(int* count);
const SCRIPT_CONSTANT* ScriptCommands(int* count);
// The command id a kv_cmd value stands for: its low 16 bits.
inline int CommandIdOfValue(int32_t value) { return int(uint32_t(value) & 0xFFFF); }
