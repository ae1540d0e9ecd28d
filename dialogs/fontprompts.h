// The small dialogs that stand between the user and opening, saving or
// generating a font: export and import options, the encoding export
// question, the open-contours, em-size and custom-table warnings, the
// collection member list, the close prompt and the Type 1 export terminal.
// Controls carry their template ids (FindControl).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTreeWidget>

#include <string>
#include <vector>

class FONT;

// "Export Options" (27271): the Type 1 and TrueType export options of the
// options record, written on OK only.
class CExportOptions : public QDialog {
 public:
  explicit CExportOptions(QWidget* parent = nullptr);
  void accept() override;

  // The ids of the listed code pages, in list order.
  const std::vector<int>& ListedCodepages() const { return codepages_; }

 private:
  void EnableHinting();
  void EnableUnicode();
  std::vector<int> codepages_;
  QFont bold_;
};

// "Import Options" (342): six import options, written on OK only.
class CImportOptions : public QDialog {
 public:
  explicit CImportOptions(QWidget* parent = nullptr);
  void accept() override;

 private:
  QFont bold_;
};

// "Encoding export" (27273). choice: 0 Bitstream, 1 Symbol, 2 the list's
// character set, 3 unchanged; listIndex the list entry.
class CEncodingExport : public QDialog {
 public:
  explicit CEncodingExport(QWidget* parent = nullptr);
  int DoModal();
  // The character set the choice gives a font whose value is current.
  uint16_t Charset(uint16_t current) const;
  int choice = -1;
  int listIndex = 0;

 private:
  void Show();
};

// "Open Contours Warning" (27372): the choice and the highlight box hold for
// the program run.
class COpenContoursWarning : public QDialog {
 public:
  explicit COpenContoursWarning(QWidget* parent = nullptr);
  void accept() override;
  static int handling;    // 0 export all contours, 1 only closed ones
  static bool highlight;
};

// "UPM Warning" (27355), OK only.
class CUPMWarning : public QDialog {
 public:
  explicit CUPMWarning(QWidget* parent = nullptr);
  void accept() override;
  void reject() override { accept(); }
  bool doNotExport = false;
  static bool doNotShowAgain;
};

// "Warning!" (27367): the font's uninterpreted TrueType tables with their
// skip flags.
class CTTCustomTablesDlg : public QDialog {
 public:
  explicit CTTCustomTablesDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;
  void reject() override;
  FONT* font = nullptr;
  bool doNotExport = false;
  static bool IsSafeTable(const char tag[4]);
};

// "TTC Font Collection Import" (27386).
class CTTCDlg : public QDialog {
 public:
  explicit CTTCDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;
  std::vector<std::string> names;
  std::vector<int> selected;

 private:
  void UpdateOk();
};

// The close prompt (528): 6 save, 1 close without saving, 2 keep open.
class CFontClose : public QDialog {
 public:
  explicit CFontClose(QWidget* parent = nullptr);
  int DoModal();
  QString fontName;
};

// "Type 1 Export Terminal" (27280).
class CT1ETerminal : public QDialog {
 public:
  explicit CT1ETerminal(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;
  QString text[2];

 private:
  void SectionChanged(int index);
  void Discard();
  QString saved_[2];
  int shown_ = 0;
  bool initialised_ = false;
  QComboBox* section_ = nullptr;
  QPlainTextEdit* edit_ = nullptr;
};

// The Type 1 writer's terminal callback over CT1ETerminal.
struct T1ETERMINALRECORD;
int T1ExportTerminal(T1ETERMINALRECORD* record);

// A bold copy of a widget's font.
QFont BoldFont(const QWidget* widget);
