// The window of a script Dialog (`CPythonDlg`, from template 404) and the
// painted areas of its controls (`CPythonWnd`): the controls made in the
// script's rectangles, their values moved to and from the script object's
// attributes, notifications and OK and Cancel passed to its "on_" methods,
// and the areas the script paints on a Canvas.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QSize>
#include <QString>

#include <string>
#include <vector>

#include "ui/desktop/dialog.h"
#include "ui/paint/gdiwindow.h"

struct DIALOG_CONTROL;
struct DIALOG_STATE;

// Script dialogs show as windows and Canvas() gets a painter; the main
// frame calls this when scripting starts.
void InstallScriptWindows();
// The screen size Center works with; an empty size is the primary screen's
// (tests pin it).
void SetScriptDialogScreen(QSize size);
// A text's size in the dialog font ("MS Sans Serif" 8).
QSize MeasureDialogText(const QString& text);

class CPythonDlg : public CDialog {
  Q_OBJECT

 public:
  // dialog: the scripting Dialog shown (not owned).
  CPythonDlg(PyObject* dialog, QWidget* parent);
  ~CPythonDlg() override;

  int FindControl(const std::string& name) const;
  DIALOG_CONTROL* GetControl(int id) const;
  // The window of a control (the frame around it for a bordered painted
  // area), or null.
  QWidget* ControlWindow(int id) const;
  void PutValue(int id);
  // Whether the control's kind has a value.
  bool GetValue(int id);
  // Calls the script object's method with the integer when it has one and
  // the script is not stopped; an integer result goes to *result. False
  // when there is no script object to call.
  bool CallScriptMethod(const char* name, int argument, int* result);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MakeControl(const DIALOG_CONTROL& control, size_t index);
  void AddCaption(const DIALOG_CONTROL& control);
  void Notify(int id, int code);
  DIALOG_STATE* State() const;
  PyObject* dialog_;
  std::vector<QWidget*> windows_;  // per control, in list order
  std::vector<QWidget*> captions_;
  // Filling a list from the script: its selection changes are not the
  // user's.
  bool filling_ = false;
};

// A painted area: the script object's method paints it on a Canvas.
class CPythonWnd : public GdiWindow {
 public:
  CPythonWnd(PyObject* script, std::string method, QWidget* parent);

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;

 private:
  PyObject* script_;  // kept alive by the Dialog
  std::string method_;
};

// The result of a call into the script: released, or, when the call failed,
// its error printed to the output panel and cleared.
void FinishScriptCall(PyObject* result);
