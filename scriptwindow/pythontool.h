// The script-defined tool of the glyph view: the Tool macro chosen in the
// main frame's tools list makes an instance of its `Tool` (any callable
// that makes one), and the view's presses, releases, moves and paints go to
// the instance's methods "down", "up", "move", "rdown", "rup" and "paint".
// A tool without an instance (nothing chosen, no `Tool`, a failed call)
// does nothing.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>

#include "glyphwindow/tools/tool.h"

class QWidget;

// The cursor of the script tool.
constexpr int kCursorScriptTool = 20027;

// How long one call of a tool method may run before it is stopped, in
// milliseconds: the profile's "Options"/"ScriptToolTimeLimit", read when the
// tool is made (10 seconds when unset or not above 0).
constexpr int kScriptToolTimeLimitMs = 10000;
int ScriptToolTimeLimit();

class PYTHONTOOL : public TOOL {
 public:
  PYTHONTOOL(CEditWnd* view, TOOL* parent);
  ~PYTHONTOOL() override;

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void RButtonUp(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32 flags, int x, int y) override;
  void Paint(CANVAS* canvas) override;

  // Whether the script's instance was made.
  bool HasInstance() const { return instance_ != nullptr; }

  enum Method : int { kPaint, kDown, kUp, kRDown, kRUp, kMove, kMethods };

 private:
  // The instance, or null when it belongs to an interpreter that has
  // stopped since (it is then let go without touching it).
  PyObject* Instance();
  // Calls a mouse method; the result as a new reference (null after an
  // error, which is reported).
  void CallMouse(Method method, uint32 flags, int x, int y);
  // Runs one call into the script with the tool's hooks and its time limit.
  template <typename Call>
  void RunCall(Method method, Call call);

  PyObject* instance_ = nullptr;
  int interpreterStart_ = 0;
  int timeLimitMs_ = kScriptToolTimeLimitMs;
  std::array<bool, kMethods> has_{};
};

// Registers the tool's maker for the view's script mode.
void RegisterScriptTool();
// Whether a call into a script tool runs now (a window message handled
// inside it).
bool ScriptToolCallRunning();
// Whether the document window is a glyph window whose view's current tool
// (or a tool below it) is the script tool.
bool ScriptToolCurrentIn(QWidget* documentWindow);
