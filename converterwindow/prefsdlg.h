// The converter's Preferences (template 153): five pages exchanging their
// controls with the settings record, and the context help every converter
// dialog shares.
#pragma once

#include <QPointer>

#include "converter/app/settings.h"
#include "ui/desktop/dialog.h"

class QComboBox;
class QTabWidget;

namespace cvt {

// The context-help request of a control: its help text (string
// 0x50000 + the control id) as a what's-this pop-up at pos. With F1 held
// nothing shows; the request counts as handled either way.
bool ShowControlHelp(QWidget* control, const QPoint& globalPos);
// Gives a dialog the "?" button and routes its controls' help requests to
// ShowControlHelp.
void InstallControlHelp(QDialog* dialog);

// Adds the converter's code pages to a list in list order, each with its
// index as the entry's data; with a prefix only the names beginning so.
void AddCodepageEntries(QComboBox* list, const QString& prefix);
// Selects the entry whose text equals value; false (the selection kept)
// when there is none.
bool SelectExact(QComboBox* list, const QString& value);

class CPreferencesDlg;

// A page: a dialog made as a child window of the Preferences dialog.
class CPrefsPage : public CDialog {
 public:
  CPrefsPage(const DialogTemplate& dialogTemplate, CPreferencesDlg* owner,
             CONVERTER_SETTINGS* settings, bool keysEndDialog);

 protected:
  bool OnInitDialog() override;
  // Enter and Escape: the owner's OK and Cancel, or nothing.
  void OnOK() override;
  void OnCancel() override;
  void keyPressEvent(QKeyEvent* event) override;
  void BoldTitles(std::initializer_list<int> ids);

  CPreferencesDlg* owner_;
  CONVERTER_SETTINGS* s_;
  bool keysEndDialog_;
};

class CGeneralPage : public CPrefsPage {
 public:
  CGeneralPage(CPreferencesDlg* owner, CONVERTER_SETTINGS* settings);
  // Refills a code-page list (1001 Windows, 1003 Mac) under its filter.
  void FillCodepages(int listId);
  void OnBrowse();
  int onlyWin = 1, onlyMac = 1;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CType1Page : public CPrefsPage {
 public:
  CType1Page(CPreferencesDlg* owner, CONVERTER_SETTINGS* settings);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTrueTypePage : public CPrefsPage {
 public:
  CTrueTypePage(CPreferencesDlg* owner, CONVERTER_SETTINGS* settings);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CConversionPage : public CPrefsPage {
 public:
  CConversionPage(CPreferencesDlg* owner, CONVERTER_SETTINGS* settings);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CDebugPage : public CPrefsPage {
 public:
  CDebugPage(CPreferencesDlg* owner, CONVERTER_SETTINGS* settings);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  int shownLogging_ = 0;
};

class CPreferencesDlg : public CDialog {
 public:
  explicit CPreferencesDlg(QWidget* owner = nullptr,
                           CONVERTER_SETTINGS* settings = &g_converterSettings);

  QTabWidget* Tabs() const { return tabs_; }
  bool DebugPresent() const { return debugPresent_; }
  // The page of a tab index (0 General ... 4 Debug), null when absent.
  CPrefsPage* Page(int index) const;
  void OnOK() override;
  void OnCancel() override;

 protected:
  bool OnInitDialog() override;

 private:
  CONVERTER_SETTINGS* s_;
  QTabWidget* tabs_ = nullptr;
  bool debugPresent_ = false;
  QPointer<CPrefsPage> pages_[5];
};

// The Prefs button's run; the answer is not used.
int RunPreferences(QWidget* owner, CONVERTER_SETTINGS* settings);

}  // namespace cvt
