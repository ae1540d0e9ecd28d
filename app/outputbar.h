// The Output panel: a docking bar with a read-only text that shows the lines
// scripts, compilers and the editor write, keeping about the last 256 lines
// and following new text while the user looks at the end.
#pragma once

#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"

class COutputEdit : public QPlainTextEdit, public CommandTarget {
 public:
  enum : int { kControlId = 1734 };
  explicit COutputEdit(QWidget* parent = nullptr);
  // Adds one line at the end (the oldest line goes beyond 256 lines); the
  // view follows only when the end was in sight.
  void AddLine(const QString& text);
  // Lines as the edit control counts them: the text's line breaks plus one.
  int LineCount() const;

  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<COutputEdit>& Commands();
  // The context menu shown last (null when it is gone).
  QMenu* ShownMenu() const { return shownMenu_.data(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPointer<QMenu> shownMenu_;
};

class COutputPanelDlg : public QDialog {
 public:
  enum : int { kDialogId = 563 };
  explicit COutputPanelDlg(QWidget* parent = nullptr);
  COutputEdit* Edit() const { return edit_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  COutputEdit* edit_;
};

class CMacroOutputBar : public QDockWidget {
 public:
  // The bar "Output" (id 196) with its panel.
  explicit CMacroOutputBar(QWidget* parent = nullptr);
  ~CMacroOutputBar() override;
  COutputPanelDlg* Panel() const { return panel_; }
  COutputEdit* Edit() const { return panel_ ? panel_->Edit() : nullptr; }
  // Docked on a side it starts 300 x 200.
  QSize sizeHint() const override { return QSize(300, 200); }

 private:
  COutputPanelDlg* panel_ = nullptr;
};

// The program's Output bar, once the main frame has made it (null before).
CMacroOutputBar* OutputBar();
void SetOutputBar(CMacroOutputBar* bar);

// Writes text to the Output panel: the text joins what waits for a line
// break and every completed line is added (a CR LF pair gives a line and an
// empty line); a hidden bar is shown first. UTF-8 in the char form.
void WriteOutput(const QString& text);
void WriteOutput(const char* text);
// The text that waits for its line break.
QString& PendingOutput();
