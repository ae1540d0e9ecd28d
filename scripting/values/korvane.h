// The scripting type Korvane: the application object `kv`. It keeps no
// state: every attribute and method reads the open-font list, the profile
// section "Options" or the main frame's answers (FONTLIST::frame), and acts
// by sending the messages the windows send. What needs the windows
// themselves (dialogs, the progress window, commands, window ids, the glyph
// view) goes through KORVANE_UI, which the editor installs; without it (the
// extension module) every such call gets the answer of an editor without
// windows.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <functional>
#include <string>

class GLYPH;
struct SCREENMAP;
struct VIEWXFORM;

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

struct KORVANE_UI {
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
void SetKorvaneUi(KORVANE_UI ui);

bool SetupKorvaneType();
PyTypeObject* KorvaneType();
// A new application object; null with the error set.
PyObject* NewKorvaneObject();
