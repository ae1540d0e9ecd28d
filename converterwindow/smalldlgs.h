// The converter's small dialogs: About, File Already Exists, the read
// error, Select Destination, the code-page list, and the Scanning and
// Conversion progress windows; with the message box and the file dialogs
// every converter window goes through.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "converter/controls/treelist.h"
#include "ui/desktop/dialog.h"

namespace cvt {

class CONVERTER_TREES;
class CLabel;

// Registers the converter's custom control classes for the dialog
// templates ("PLMLABEL", "PLMIMAGEBUTTON", "HOLLOWWINDOW", "PLMTABBUTTON",
// "TREELISTCTRL", "PLMCOLOREDIT"); once.
void RegisterConverterControls();

// A message box with the converter's texts: the answer as IDOK, IDYES,
// IDNO or IDCANCEL.
int ConverterMessageBox(QWidget* owner, const QString& text, const QString& caption,
                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);

// Runs a file dialog (the converter's dialogs are Qt's own, not the
// desktop's); tests answer through ConverterHooks().fileDialog.
// QDialog::Accepted when the user confirmed.
int ExecFileDialog(QFileDialog& dialog);

// About (template 100).
class CAboutConverterDlg : public CDialog {
 public:
  explicit CAboutConverterDlg(QWidget* parent = nullptr);
  int selected = 0;
  void OnGo();

 protected:
  bool OnInitDialog() override;
};

// File Already Exists (template 190): 0 Save As, 1 Skip, 2 Skip All,
// 3 Overwrite, 4 Overwrite All.
class CFileExistsDlg : public CDialog {
 public:
  explicit CFileExistsDlg(QWidget* parent = nullptr);
  QString path;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}

 private:
  void OnSaveAs();
};

// The read error (template 174).
class CReadErrorDlg : public CDialog {
 public:
  CReadErrorDlg(const QString& heading, const QString& file, const QString& message,
                QWidget* parent = nullptr);
  QString heading, file, message;
  int dontShow = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// Select Destination (template 175) for one destination font row.
class CSelectDestinationDlg : public CDialog {
 public:
  CSelectDestinationDlg(CONVERTER_TREES* trees, HTREEITEM fontRow, QWidget* parent = nullptr);
  CONVERTER_TREES* trees;
  HTREEITEM fontRow;
  HTREEITEM groupRow;
  QString listText;
  QString newName;
  HTREEITEM chosen = nullptr;  // after OK; null for a new suitcase
  void OnTargetChange();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<HTREEITEM> rows_;  // the rows of the list's entries
};

// The code-page list (template 178): (name, index) pairs.
class CSelectEncodingDlg : public CDialog {
 public:
  CSelectEncodingDlg(std::vector<std::pair<QString, int>> entries, int current,
                     QWidget* parent = nullptr);
  int current;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::pair<QString, int>> entries_;
};

// "Scanning:" with the file being added (template 170), modeless.
class CScanningDlg : public CDialog {
 public:
  explicit CScanningDlg(QWidget* parent = nullptr);
  void SetFile(const QString& path);
  QString File() const;
};

// The conversion's progress (template 164), modeless.
class CConversionProgressDlg : public CDialog {
 public:
  explicit CConversionProgressDlg(QWidget* parent = nullptr);
  // Set by a confirmed Cancel.
  bool* cancelFlag = nullptr;
  void SetLines(const QString& source, const QString& destination);
  void SetRange(int lower, int upper);
  void SetPosition(int position);
  int Position() const;
  int Maximum() const;
  QString SourceLine() const;
  QString DestinationLine() const;

 protected:
  void OnCancel() override;
  void OnOK() override {}
};

}  // namespace cvt
