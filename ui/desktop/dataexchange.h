// The part of the dialogs' data exchange that needs no application object:
// control ids, the exchange record, whole numbers and check boxes, and the
// refusal shown when a field does not scan. The editor's window library and
// the shape-primitive plug-in both link it (the plug-in has no editor to lean
// on), so it reads its refusal texts from whichever program set them in
// Hooks().dataExchange (ui/hooks.h): each program keeps its own string table.
#pragma once

#include <QString>
#include <QWidget>

#include <string>

#include "model/base.h"
#include "platform/ddx.h"

// Tags a control with its id; found again by FindControl.
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);
// The descendant of parent with that id, or null.
QWidget* FindControl(const QWidget* parent, int id);
template <typename T>
T* FindControlAs(const QWidget* parent, int id) {
  return qobject_cast<T*>(FindControl(parent, id));
}

// The exchange between a dialog's controls and its members. Loading
// (saveAndValidate false) fills the controls; saving reads them back and
// may fail, which ends the exchange (UpdateData answers false).
struct CDataExchange {
  QWidget* dialog = nullptr;
  bool saveAndValidate = false;
  // The control the last exchange read: where a refusal puts the focus.
  int lastControl = 0;
  bool lastWasEdit = false;
  // Marks the next control exchanged; DDX_ functions call these.
  QWidget* PrepareCtrl(int id);
  QWidget* PrepareEditCtrl(int id);
  // Shows nothing: the focus goes to the last control (its text selected),
  // and the exchange stops.
  [[noreturn]] void Fail();
};

// Thrown by CDataExchange::Fail; UpdateData catches it.
struct DataExchangeFailure {};

// The prompt of an id, from Hooks().dataExchange, with %1 and %2 replaced.
QString DataExchangePrompt(uint32 id, const QString& a1 = {}, const QString& a2 = {});
// How a refusal is shown: a warning message box over the dialog (the last
// refusal is also kept for whoever asks).
void ShowDataExchangePrompt(QWidget* dialog, const QString& text);
QString LastDataExchangePrompt();
// Shows the prompt and fails the exchange.
[[noreturn]] void RefuseDataExchange(CDataExchange* dx, uint32 prompt, const QString& a1 = {},
                                     const QString& a2 = {});

// Whole numbers in edit controls, scanned as the rules of platform/ddx.h
// say; a text that does not scan is refused ("%d": "Please enter an
// integer.", "%u": "Please enter a positive integer.").
void DDX_Text(CDataExchange* dx, int id, int32& value);
void DDX_Text(CDataExchange* dx, int id, uint32& value);
// Whole numbers that never complain: a text that does not scan leaves the
// value as it was and nothing is shown (the panels; dialogs and the Font
// Info pages refuse such a field with DDX_Text).
void DDX_TextInt(CDataExchange* dx, int id, int32& value);
void DDX_TextUInt(CDataExchange* dx, int id, uint32& value);
// Check box state 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* dx, int id, int& value);

// The text of any control (edit, combo box, label, button), and setting it.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);
// The line edit of an edit control or an editable combo box, or null.
class QLineEdit;
QLineEdit* LineEditOf(QWidget* control);
