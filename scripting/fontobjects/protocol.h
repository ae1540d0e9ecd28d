// The rules every scripting type follows for attributes, texts and number
// slots it does not have, on top of the host's argument rules.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

// A text with one %s or %d filled in.
std::string FormatText(const char* format, const char* value);
std::string FormatText(const char* format, int value);
// Raises RuntimeError with the text of the format filled in; null / -1.
PyObject* RaiseScriptErrorFormat(const char* format, const char* value);
int RaiseScriptErrorStatus(const char* text);

// The attribute name as UTF-8 (empty for a name that is no str).
std::string AttributeName(PyObject* name);

// What a name that is no attribute of the type reads: the type's methods
// (bound), "__doc__", "__methods__" (the names of the methods) and the
// interpreter's own names; any other name raises AttributeError whose text
// is the name.
PyObject* ReadMethodOrFail(PyObject* self, PyObject* name);

// dir() of a type with named attributes: those names, then the methods and
// the interpreter's own names. For a "__dir__" method entry.
PyObject* DirWithAttributes(PyObject* self, const char* const* names, int count);

// The end of a wrapper's repr: ", parent: \"name\">" (the quote given) for a
// wrapper with a parent, ", orphan>" for one without (name null).
std::string ReprEnding(const char* parentName, char quote);

// Destruction's second step, for a wrapper dying with sub-objects still in
// its cache slots: a VArray is unbound (left empty), a wrapper detached (it
// loses its slot and its parent and then finds no record).
void DetachCachedViews(PyObject** slots, int count);

// Formats like printf's %g of a double.
std::string FormatG(double value);

// Number slots a type does not provide: RuntimeError "Extension object
// missing a required method.".
PyObject* MissingUnary(PyObject*);
PyObject* MissingTernary(PyObject*, PyObject*, PyObject*);
int MissingBool(PyObject*);
// A float made single precision (infinite beyond its range).
float ToSingle(double value);
