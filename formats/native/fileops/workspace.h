// Workspace files (".kvw"): the set of open fonts and the places of their
// font windows, written as a script that a later run of the editor runs to
// restore them. Each font with a file name gives one line
//
//   kv.Open("<native path>")
//
// and, when it has a font window, a second line
//
//   kv.SetFontWindow(-1,  Rect(left, top, right, bottom), state)
//
// (two blanks after the first comma; state 1 minimised, 2 maximised, else
// 0; -1 stands for the font the line before opened). Lines end in CR LF.
// Writing a workspace saves every listed font as a native file first (see
// FONTLIST::SaveWorkspace in session/fontlist.h), so that the script opens
// native files.
//
// Paths are written as Python string literals in which every character
// that is not printable ASCII is escaped, so no file name can end the
// literal early or add code to the script.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

namespace workspace {

// The native path of a font file: the path itself when its extension is
// "qgf" (any case), else the same folder and base name with ".qgf".
std::string NativePath(const std::string& fileName);

// The native file of the same base name in the workspace's own folder:
// where a font's edits go when its own folder takes no native file.
std::string BesideWorkspace(const std::string& workspacePath, const std::string& native);

// A double-quoted Python string literal for the bytes of a path, in ASCII:
// quotation marks and backslashes escaped, control characters and DEL as
// \n, \r, \t or \xNN, other characters of valid UTF-8 as \uXXXX or
// \UXXXXXXXX, and bytes that are not valid UTF-8 as \udcXX (the form in
// which Python's file-system decoding keeps them, so that encoding the
// string for the file system gives the same bytes).
std::string PythonLiteral(const std::string& bytes);

// The paths the "kv.Open" lines of a workspace open, decoded from the
// literals PythonLiteral writes; lines of any other form are skipped.
std::vector<std::string> OpenedPaths(const std::string& contents);

// Where a font window is: its outer rectangle in screen coordinates and its
// state.
struct WINDOWPLACE {
  // The states, as the script line gives them.
  enum : int32 { kNormal = 0, kMinimised = 1, kMaximised = 2 };
  int32 left = 0, top = 0, right = 0, bottom = 0;
  int32 state = kNormal;
};

// The window layer's answers, installed where there is a main frame:
// placeOf tells where the font window of a list index is (false: the font
// has no window); confirmReplace asks the user whether an existing native
// file that is not the font's own may be replaced (false: keep it). Without
// them no font has a window and no such file is replaced.
struct HOOKS {
  std::function<bool(int32 index, WINDOWPLACE* place)> placeOf;
  std::function<bool(const char* nativePath)> confirmReplace;
};
HOOKS& Hooks();

// Running a workspace runs the code it holds: one this editor saved on this
// machine, or one the user agreed to run, is remembered by the SHA-256 of
// its contents in the profile section "Workspaces" and runs without asking;
// any other is shown to the user first. A changed file is a new file.
bool IsTrusted(const std::string& contents);
void Trust(const std::string& contents);
// The first lines of a workspace for the question (at most `lines` lines of
// at most 120 characters each, "..." where more follows).
std::string FirstLines(const std::string& contents, int lines);

}  // namespace workspace
