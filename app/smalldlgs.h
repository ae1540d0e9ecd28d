// Five small modal dialogs with fixed layouts: the warning before an
// operation that may lose metrics, the list of glyph names a drop or a
// creation would replace, the first-start choice of the interface layout,
// the notice about an unusable scripting runtime, and the list of the
// suite's programs.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class CStaticEx;

// A dialog whose answer is the id of the button that ended it.
class CFixedDialog : public QDialog {
 public:
  CFixedDialog(QWidget* parent, int templateId, const QString& title, int widthDlu, int heightDlu);
  int TemplateId() const { return templateId_; }
  // Runs modally; the id of the ending button (2 for Escape and the close
  // box).
  int DoModal();
  QPushButton* Button(int id) const;

 protected:
  // Creates the controls; runs once, before the dialog shows.
  virtual void OnInitDialog() {}
  QPushButton* AddButton(int id, const QString& text, int x, int y, int w, int h, bool isDefault);
  void EndDialog(int result);
  void reject() override;
  bool initialised_ = false;

 private:
  void Init();
  int templateId_;
  int result_ = 2;
};

class DWARNING : public CFixedDialog {
 public:
  explicit DWARNING(QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void showEvent(QShowEvent* event) override;
};

class CSymbolsInFontDlg : public CFixedDialog {
 public:
  // The message is string 61248 (a drop or paste) or 61249 (glyph
  // creation); the names fill the list in their order.
  CSymbolsInFontDlg(int messageId, const std::vector<std::string>* names);
  QListWidget* List() const { return list_; }
  QCheckBox* KeepBox() const { return keep_; }
  QString m_strMessage;

 protected:
  void OnInitDialog() override;
  void done(int result) override;

 private:
  const std::vector<std::string>* names_;
  QListWidget* list_ = nullptr;
  QCheckBox* keep_ = nullptr;
};
// Whether replaced glyphs keep living under new names: the user's last
// choice in CSymbolsInFontDlg, 1 at program start, never saved.
int& KeepReplacedSymbols();

class CStartMessage : public CFixedDialog {
 public:
  explicit CStartMessage(QWidget* parent = nullptr, int templateId = 27387);

 protected:
  void OnInitDialog() override;
};

class CPythonWarningDlg : public CFixedDialog {
 public:
  explicit CPythonWarningDlg(QWidget* parent = nullptr);
  // "Do not show this message anymore", read back after DoModal.
  int m_bDoNotShow = 0;

 protected:
  void OnInitDialog() override;
  void done(int result) override;

 private:
  QCheckBox* check_ = nullptr;
};

class CAboutProductsDlg : public CFixedDialog {
 public:
  explicit CAboutProductsDlg(QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
};

// The answer a test gives in place of the user when a fixed dialog would
// show (null: the dialog runs modally).
void SetFixedDialogAnswer(std::function<int(CFixedDialog*)> answer);
