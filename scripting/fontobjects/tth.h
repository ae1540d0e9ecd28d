// The scripting type TTH (wrapper KV_TTH): the visual TrueType hinting
// program of one glyph, held by an interpreter of the TTH object's own,
// with the interpreter's points, zones, stems and problems.
//
// The TTH object reaches its glyph and font only through the Glyph and Font
// wrappers it holds: the interpreter's own glyph and font pointers are set
// from them before each call that reads them and cleared after it, so a
// glyph deleted or a font closed between two calls is never read.
//
// Commands of the program are presented by TTHCommand wrappers that point
// at the command object. The TTH object keeps a list of its live attached
// wrappers (not counted) and runs every change of the program through
// TthChangeProgram: a wrapper whose command left the program becomes an
// orphan holding a clone of it, so no wrapper reads a deleted command.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <functional>
#include <memory>
#include <vector>

class TTH_COMMAND;
class TTH_INTERPRETER;
struct TTH_POINT;

struct KV_TTH {
  PyObject_HEAD
  PyObject* glyph;       // the creation Glyph (counted), or null
  PyObject* font;        // the creation Font (counted), or null
  PyObject* workGlyph;   // the Glyph the interpreter runs on (Init), counted, or null
  PyObject* workFont;    // the Font the interpreter runs on, counted, or null
  TTH_INTERPRETER* interpreter;  // owned
  std::vector<PyObject*>* liveCommands;  // attached TTHCommand wrappers, not counted
};

bool SetupTTHType();
bool IsTTH(PyObject* object);
inline KV_TTH* AsTTH(PyObject* o) { return reinterpret_cast<KV_TTH*>(o); }
inline TTH_INTERPRETER* TthInterpreter(PyObject* tth) { return AsTTH(tth)->interpreter; }

// The point lists of the interpreter, as the point views name them.
enum : int { kTthOutline = 0, kTthBaseOutline = 1 };

// The outline (which 0) or the base outline (1) of the TTH object's
// interpreter, or null for anything else.
std::vector<TTH_POINT>* TthPointList(PyObject* tth, int which);

// A new command of the code's kind (count set, parameters 0), or null for a
// code without one.
std::unique_ptr<TTH_COMMAND> NewTthCommand(int code);
// A clone of the command (same kind, count, parameters and sort position),
// or null for no command or one of a code without a kind.
std::unique_ptr<TTH_COMMAND> CloneTthCommand(const TTH_COMMAND* source);

// The clone, or for a command of no kind a plain command with its values:
// what a wrapper keeps when its command leaves the program.
std::unique_ptr<TTH_COMMAND> TthKeptCopy(const TTH_COMMAND* source);

// Runs a change of the program. Every attached TTHCommand wrapper of the
// TTH object (but `keep`, when given) whose command is no longer in the
// program afterwards becomes an orphan owning a clone of it made before.
void TthChangeProgram(PyObject* tth, const std::function<void()>& change, PyObject* keep = nullptr);
// Registration of an attached TTHCommand wrapper in its TTH object.
void TthRegisterCommand(PyObject* tth, PyObject* command);
void TthForgetCommand(PyObject* tth, PyObject* command);
// The position of the command object in the program, or -1.
int TthCommandIndex(PyObject* tth, const TTH_COMMAND* command);

// The interpreter's glyph and font set from the wrappers the TTH object
// runs on (for the length of one call); false with RuntimeError set when a
// wrapper's record is gone and required is set (the pointer is null then).
bool TthBindRecords(PyObject* tth, bool required);
void TthUnbindRecords(PyObject* tth);
