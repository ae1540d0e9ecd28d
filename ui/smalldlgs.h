// Five small modal dialogs with fixed layouts: the warning before an
// operation that may lose metrics, the list of glyph names a drop or a
// creation would replace, the first-start choice of the interface layout,
// the notice about an unusable scripting runtime, and the list of the
// suite's programs.
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "ui/desktop/dialog.h"

// The dialogs here answer with the id of the button that ended them (2 for
// Escape and the close box).
class CFixedDialog : public CDialog {
 public:
  CFixedDialog(const DialogTemplate& dialogTemplate, QWidget* parent);
  // Runs modally, or asks the test's answer when one is set.
  int DoModal();

 protected:
  bool OnInitDialog() override;
  // A push button that ends the dialog with its id.
  void EndsWith(int id);
};

class DWARNING : public CFixedDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 208,
    kQuickSave = 1900,  // Quick Save & Continue
    kQuickSaveLine = 1903,
  };
  explicit DWARNING(QWidget* parent = nullptr);
  // The name of the quick-save file the second line offers (in the user's
  // data folder).
  QString quickSaveFile = QStringLiteral("~SAVE.AFM");

 protected:
  bool OnInitDialog() override;
  void showEvent(QShowEvent* event) override;
};

class CSymbolsInFontDlg : public CFixedDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 523,
    kMessage = 1115,
    kList = 1073,
    kKeepReplaced = 1067,
  };
  // The message is string IDS_DROPPED_OVER_GLYPHS (a drop or paste) or
  // IDS_CREATING_OVER_GLYPHS (glyph creation); the names fill the list in
  // their order.
  CSymbolsInFontDlg(int messageId, const std::vector<std::string>* names);
  QListWidget* List() const;
  QString m_strMessage;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  const std::vector<std::string>* names_;
};
// Whether replaced glyphs keep living under new names: the user's last
// choice in CSymbolsInFontDlg, 1 at program start, never saved.
int& KeepReplacedSymbols();

class CStartMessage : public CFixedDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 27387,
    kWelcome = 1944,
    kNote = 1945,
  };
  explicit CStartMessage(QWidget* parent = nullptr, int templateId = kTemplateId);

 protected:
  bool OnInitDialog() override;
};

class CPythonWarningDlg : public CFixedDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 27375,
    kMessage = 1482,
    kDetail = 1483,
    kDownloadLink = 2086,
    kHelpLink = 2087,
    kNote = 1944,
    kDoNotShow = 1472,
  };
  explicit CPythonWarningDlg(QWidget* parent = nullptr);
  // "Do not show this message anymore", read back after DoModal.
  int m_bDoNotShow = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CAboutProductsDlg : public CFixedDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 634,
    kEditor = 1944,  // the three programs
    kConverter = 1945,
    kPlugin = 1946,
    kMaker = 1950,
  };
  explicit CAboutProductsDlg(QWidget* parent = nullptr);

 protected:
  bool OnInitDialog() override;
};

// A fixed dialog about to show asks Hooks().fixedDialog (ui/hooks.h) for
// the answer a test gives in place of the user.
