// The shared "Processing..." window and the progress functions every long
// operation reports through. Steps pump the event queue (at most about every
// 30 ms) so the interface stays alive; Cancel only raises a flag that the
// operation polls.
//
// The pump must not free what the operation walks. While a progress is
// open: no accelerator fires (keys reach the windows as typed); closing a
// document window waits until the operation has ended; and a window
// released with deleteLater (the only way windows are destroyed) is deleted
// only after the operation has ended.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <cstdint>

#include "ui/paint/gdiwindow.h"

// The bar: a sunken frame, blue for the part done and grey for the rest.
class CPercent : public GdiWindow {
 public:
  explicit CPercent(QWidget* parent = nullptr) : GdiWindow(parent) {}
  int percent = 0;
  int paints = 0;  // bar paints so far

 protected:
  void OnPaint(PAINTSTRUCT& ps) override;
};

// The progress window's object; its window exists only while a level is
// open.
class CStatusDlg {
 public:
  // The window's controls.
  enum : int { kMessage = 1204, kBar = 1205, kPercent = 1206, kCancel = 1207 };
  explicit CStatusDlg(QWidget* parent);
  ~CStatusDlg();

  // Builds the window (template 202); false when it cannot be made.
  bool Create();
  void DestroyWindow();
  QDialog* Window() const { return window_.data(); }

  void SetMessage(const QString& text);
  void SetPercent(int p);
  void SetRange(int low, int high);
  void SetPos(int position);
  // Copies the members into the controls.
  void UpdateControls();

  int ownCancel = 0;
  int* cancelFlag = &ownCancel;  // the printouts point it at their own flag
  int rangeLow = 0, rangeHigh = 100;
  QPointer<CPercent> bar;
  QPointer<QWidget> previousActive;
  QPointer<QWidget> parent;
  QPointer<QWidget> previousFocus;
  QPointer<QPushButton> cancelButton;
  QString percentText;
  QString message;

 private:
  QPointer<QDialog> window_;
  QPointer<QLabel> messageLabel_, percentLabel_;
};

// Opens a progress level for its lifetime, so an exception cannot leave it
// open.
class ProgressScope {
 public:
  ProgressScope();
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  bool opened_;
};

// An operation that shows a progress window of its own (the converter's
// adding and converting loops): for its lifetime the guards of a progress
// level hold (no accelerator, closes of document windows and deferred
// deletes wait for its end) without the shared window. Nested.
class OperationScope {
 public:
  OperationScope();
  ~OperationScope();
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
};
// The throttled pump of an open OperationScope (every waiting event when
// the last pass is 30 ms ago); nothing outside one.
void PumpOperationEvents();
// Every waiting event at once, inside an OperationScope (before each file
// of a batch); nothing outside one.
void FlushOperationEvents();
bool OperationOpen();

// Marks a window as a document window whose closing waits for the end of
// an operation (windows in the document area are such windows anyway).
void MarkDocumentWindow(QWidget* window);
// Closes that were asked for during the operation and wait for its end.
int DeferredCloseCount();

// The pump's throttle reads the clock of Hooks().progress (ui/hooks.h).

void ProgressInit(QWidget* parent);
void ProgressDone();
intptr_t ProgressBegin();
void ProgressEnd();
void ProgressSetTitle(const QString& text);
void ProgressSetText(const QString& text);
void ProgressSetTitleId(uint32_t id);
void ProgressSetTextId(uint32_t id);
void ProgressSetRange(int low, int high);
void ProgressSetPos(int position);
int ProgressCancelled();
void PumpMessages();
// The callback form engines receive: kind 0 asks for the cancel flag, 1
// sets the position (argument), 2 the range (argument points to two ints).
int ProgressStep(int kind, intptr_t argument);
// The progress object (null before ProgressInit and after ProgressDone) and
// the number of open levels.
CStatusDlg* ProgressObject();
int ProgressLevel();
