// The scripting type Dialog: a modal dialog box a script describes (title,
// buttons, geometry, controls placed by rectangle or by layout codes) and
// shows with Run. The values of its controls live as attributes of the
// script's object, and the window calls that object's "on_" methods. The
// window is the window library's (scriptwindow/pythondlg.h); in the
// extension module there is none and Run answers 0.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Control kinds.
enum : int32_t {
  kEditControl = 0,
  kStaticControl = 1,
  kCheckBoxControl = 2,
  kButtonControl = 3,
  kListControl = 4,
  kChoiceControl = 5,
  kPreviewControl = 6,
};

// One control of a dialog, laid out when it was added.
struct DIALOG_CONTROL {
  int32_t kind = 0;
  int32_t style = 0;  // window style bits (WS_, SS_, STYLE_ constants)
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // client pixels
  std::string name;   // UTF-8: the script object's attribute, the handler's base
  std::string label;  // UTF-8
  int32_t id = 0;     // 1000 + position
  // A static control whose identifier begins with "_" is an area the
  // script paints.
  bool Painted() const { return kind == kStaticControl && !name.empty() && name[0] == '_'; }
};

// The window that shows a Dialog, made with it.
class SCRIPT_DIALOG_WINDOW {
 public:
  virtual ~SCRIPT_DIALOG_WINDOW() = default;
  // Shows the dialog modally with the controls it has now; the end code.
  virtual int Run() = 0;
  virtual bool Shown() const = 0;
  virtual void End(int code) = 0;
  // Script object to control and back (ids of the control list).
  virtual void PutValue(int id) = 0;
  virtual void GetValue(int id) = 0;
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual void ShowControl(int id, bool show) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  // Invalidates a control (-1: the whole dialog).
  virtual void Repaint(int id) = 0;
  // The control window's rectangle in client coordinates (left, top, right,
  // bottom); false without a window.
  virtual bool ControlRect(int id, int rect[4]) = 0;
};

struct DIALOG_STATE {
  int32_t x = 100, y = 100, width = 300, height = 300;
  std::string title = "Korvane";
  std::string ok = "OK";
  std::string cancel = "Cancel";
  std::vector<DIALOG_CONTROL> controls;
  std::unique_ptr<SCRIPT_DIALOG_WINDOW> window;
};

struct KV_Dialog {
  PyObject_HEAD
  PyObject* script;  // counted: holds the values and the handlers
  DIALOG_STATE* state;
};

bool SetupDialogType();
bool IsDialog(PyObject* object);
DIALOG_STATE* DialogState(PyObject* dialog);
PyObject* DialogScript(PyObject* dialog);
// The id of the first control of that identifier, or -1.
int FindDialogControl(const DIALOG_STATE& state, const std::string& name);
// The control of an id, or null outside the list.
DIALOG_CONTROL* DialogControl(DIALOG_STATE& state, int id);
