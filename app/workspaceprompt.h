// Opening a workspace file runs the script it holds. One that this editor
// did not save on this machine (and that the user has not agreed to before)
// is shown first, its path and first lines, with Run and Cancel; Run is
// remembered by the file's content hash.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// A path with the workspace extension (case ignored).
bool IsWorkspacePath(const char* path);
// The answer to UM_RUNMACROFILE for a file: 1 when it was handled (run, the
// user chose not to run it, or it was refused with a message because it
// cannot be read or is too large to be shown first), 0 when nothing here
// can run it (no interpreter, not a workspace file).
// run runs the file's text (the file's path given for its messages); unset,
// the text runs in the interpreter as it is.
using WorkspaceRunner = std::function<void(const std::string& text, const char* path)>;
intptr_t RunWorkspaceFile(QWidget* parent, const char* path, const WorkspaceRunner& run = {});
