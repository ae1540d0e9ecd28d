// Late-bound hooks of the scripting host: what the host and its value types
// ask of the window library above them, one struct per owner, every one
// reached through scripting::Hooks(). The host builds without Qt (the
// programs that only open and generate fonts, the extension module), so
// nothing here names a window type. A hook not set gets the answer of an
// editor without windows; the output hooks fall back to standard output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GLYPH;
class SCRIPT_DIALOG_WINDOW;
class SCRIPT_PAINTER;
struct SCREENMAP;
struct VIEWXFORM;
typedef struct _object PyObject;

// Texts reach the hooks as UTF-8.
using SCRIPT_TEXT_HOOK = std::function<void(const char* text)>;
// Given a line number (or -1): non-zero goes on, 0 stops the script.
using SCRIPT_TRACE_HOOK = std::function<int(int line)>;

// The active document window as the window layer sees it.
struct KV_DOCUMENT {
  intptr_t window = 0;    // the frame's answer to the active-document query
  int kind = 0;           // its window kind (1971 a glyph window)
  int64_t nativeId = 0;   // its native window id
  SCREENMAP* map = nullptr;  // a glyph window's view map, else null
  // A glyph window's view: the glyph it shows (null for none) and its
  // view transform.
  GLYPH* glyph = nullptr;
  VIEWXFORM* view = nullptr;
};

namespace scripting {

// The output and trace module kvsysc (scripting/host/outputmodule.h):
// standard output, error output and every traced line of a script, set by
// whoever is about to run scripts. A caller that runs scripts in the middle
// of another run (a tool's paint while a program's trace lets window
// messages through) copies the struct and puts it back afterwards. Unset,
// output goes to the process's standard output and tracing never stops a
// script.
struct RunHooks {
  SCRIPT_TEXT_HOOK output;
  SCRIPT_TEXT_HOOK error;
  SCRIPT_TRACE_HOOK trace;
};

// The application object kv's (scripting/values/korvane.h): what needs the
// windows themselves.
struct KorvaneHooks {
  // The native id of the main window.
  std::function<int64_t()> mainWindowId;
  // The document window of the frame's answer (window 0: none).
  std::function<KV_DOCUMENT(intptr_t window)> document;
  // Gives the active glyph window's view the mouse capture, or releases it.
  std::function<void(intptr_t window, bool capture)> capture;
  // Moves and sizes a font window to a screen rectangle and shows it
  // minimised (1), maximised (2) or restored.
  std::function<void(intptr_t window, int left, int top, int right, int bottom, int state)>
      placeFontWindow;
  // The message dialog (UTF-8 texts): the number of the button pressed.
  std::function<int(const std::string& message, const std::string& question, const std::string& ok,
                    const std::string& cancel)>
      message;
  // The file dialog (filter in the "|" form): the chosen path as
  // file-system bytes, empty when cancelled.
  std::function<std::string(int openSave, const std::string& extension, const std::string& fileName,
                            const std::string& filter)>
      fileName;
  // The folder chooser: the chosen folder as file-system bytes, or empty.
  std::function<std::string(const std::string& title, const std::string& prompt)> pathName;
  // The progress window of a script: opened with its message and count of
  // ticks; a tick answers 0 once Cancel was pressed, else 1.
  std::function<void(const std::string& message, int count)> beginProgress;
  std::function<int(int tick)> tickProgress;
  std::function<void()> endProgress;
  // Runs a menu command by its number; returns when it has run.
  std::function<void(int id)> callCommand;
  // Marks a rectangle of a glyph window's view (view pixels, ordered) for
  // repainting with its background erased; now: repaints it at once.
  std::function<void(intptr_t window, int left, int top, int right, int bottom, bool now)> invalidate;
  // A new Canvas that draws into a glyph window's view; it stops drawing
  // (and says so) once the view went away. Null with the error set.
  std::function<PyObject*(intptr_t window)> canvas;
};

// The Dialog type's (scripting/values/dialog.h).
struct DialogHooks {
  // The window that shows a dialog, made with it; unset, a dialog has none.
  std::function<std::unique_ptr<SCRIPT_DIALOG_WINDOW>(PyObject* dialog)> makeWindow;
  // A text's width and height in the dialog font.
  std::function<void(const std::string& text, int* width, int* height)> measureText;
  // The primary screen's size; false when there is none.
  std::function<bool(int* width, int* height)> screenSize;
};

// The Canvas type's (scripting/values/canvas.h).
struct CanvasHooks {
  // The painter of a new canvas (Canvas() of a script); unset, a new
  // canvas has none.
  std::function<std::unique_ptr<SCRIPT_PAINTER>()> makePainter;
};

struct ScriptHooks {
  RunHooks run;
  KorvaneHooks korvane;
  DialogHooks dialog;
  CanvasHooks canvas;
};

ScriptHooks& Hooks();

}  // namespace scripting
