// Where the program finds its shipped data folders and where it writes its
// own files.
#pragma once

#include <string>

// The folder that holds the program file, ending with '/'. When it holds none
// of the shipped data folders (a build tree), the source tree's data folder.
std::string ExecutableFolder();
// The folder of the running program file itself (links resolved), ending
// with '/': where the build and the install put the plug-ins beside it,
// whether or not it holds the data folders.
std::string ProgramFileFolder();
// The program folder of this run (ends with '/'): ExecutableFolder() unless
// the main frame set another one (the "KorvanePath" setting).
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// The user's writable data folder: $XDG_DATA_HOME/korvane/ (or
// ~/.local/share/korvane/), ending with '/'. Not created here.
std::string UserDataFolder();
// The base of the XDG data home ($XDG_DATA_HOME or ~/.local/share), with
// '/' at the end.
std::string XdgDataHome();
// A folder name with exactly one '/' at its end.
std::string WithTrailingSlash(const std::string& folder);
