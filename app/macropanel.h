// The Edit Macro panel: a docking bar with a program editor in which the
// user writes, opens, saves and runs a Python program. A run executes the
// whole program in __main__; its output and errors go to the Output panel,
// the line of the last error the program itself raised is selected
// afterwards, and Stop ends the run at its next traced line. The editor
// indents after a line that ends with a colon, runs on Ctrl+R and takes
// dropped program files, glyph cells, glyph list items and glyph classes
// (their names become a Python tuple of strings).
#pragma once

#include <QDockWidget>
#include <QString>

#include <string>

#include "ui/desktop/commandtable.h"
#include "ui/dragwnd.h"
#include "ui/paneldlg.h"

class CMacroDlg;
class QStatusBar;

class CMacroCodeCtrl : public CDragRichEditCtrl {
 public:
  CMacroCodeCtrl(CMacroDlg* dialog, QWidget* parent);

  // The UM_COMMAND sub-code a program file dropped on the editor goes to
  // its dialog with (the path, UTF-8, in lparam).
  static constexpr int kDroppedFile = 2001;

 protected:
  bool AcceptsDrag(int kind) const override;
  void OnDrop(int kind, LParam data) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Enter at the end of a line that is not empty keeps its indentation
  // (two more blanks after a colon); false when the key works as usual.
  bool AutoIndent();
  CMacroDlg* dialog_;
};

class CMacroDlg : public CPanelDlg, public MessageTarget {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 27299;
  enum : int { kEditorId = 1689, kHiddenEditId = 1688 };

  explicit CMacroDlg(QWidget* parent = nullptr);
  ~CMacroDlg() override;

  // Asks to save changes, then loads the file (an empty path: nothing).
  void OpenProgram(const QString& path);
  void Run();
  void Stop();
  void NewProgram();
  // Open program: the file dialog after the save question.
  void OpenProgramFile();
  // Writes the program; asks for a path when askPath is set or none is
  // current. False when nothing was written (cancelled, empty or failed).
  bool SaveProgram(bool askPath);
  void ResetMacroSystem();
  // The save question; false when the user cancelled (or the save that
  // was asked for did not happen).
  bool AskSaveChanges();
  // Reads a program file into the editor; a file that cannot be read is
  // reported and changes nothing (false).
  bool LoadProgramFile(const QString& path);

  bool Running() const { return running_; }
  bool Modified() const { return modified_; }
  const QString& Path() const { return path_; }
  CMacroCodeCtrl* Editor() const { return editor_; }
  // The program as it is run and saved: the editor's text with CR LF line
  // ends, in the file's encoding (UTF-8 unless a coding line names another).
  std::string ProgramBytes() const;
  bool Empty() const;

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  bool ScriptingAvailable() const;
  bool ResetAllowed() const;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static const CommandTable<CMacroDlg>& Commands();
  void Layout();
  void SetProgram(const QString& text);
  void SelectLine(int line);
  void ShowError(const QString& text);

  CMacroCodeCtrl* editor_;
  QPlainTextEdit* hidden_;
  QString path_;
  bool modified_ = false;
  bool running_ = false;
  bool loading_ = false;
  // Whether the file read last was code page 1252 text (saved the same
  // way while every character fits).
  bool ansiFile_ = false;
};

// The docking bar "Edit Macro" (bar 33254) with its dialog; closing it
// hides it and tells the main frame (UM_PANELSTATE 14).
class CMacroFrame : public QDockWidget {
 public:
  explicit CMacroFrame(QWidget* frame);
  ~CMacroFrame() override;
  CMacroDlg* Dialog() const { return dialog_; }
  QStatusBar* StatusBar() const { return status_; }
  QSize sizeHint() const override;
  // Shows the bar, wide enough for a program when it is docked.
  void ShowPanel();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void PlaceDialog();
  QWidget* body_;
  CMacroDlg* dialog_;
  QStatusBar* status_;
};

// The toolbar (314) and the menu "MACRO EDITOR" (484) of the panel.
void RegisterMacroPanelResources();
// The program's Edit Macro bar, null before the main frame made it.
CMacroFrame* MacroFrame();
