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

// The controls the prompts share: the warning icon of their heads and the
// bold section titles of the option dialogs.
enum : int {
  IDC_PROMPT_ICON = 2001,
  IDC_PROMPT_SECTION1 = 1944,
  IDC_PROMPT_SECTION2 = 1945,
};

// "Export Options": the Type 1 and TrueType export options of the
// options record, written on OK only.
class CExportOptions : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27271,
    kT1Pfm = 1491,  // Make PFM file
    kT1Afm = 1473,  // Make AFM and INF files
    kT1Encoding = 1492,
    kT1Terminal = 1642,  // Open Type 1 Export Terminal
    kTTHinted = 1341,
    kTTKeepInstructions = 1339,
    kTTVisualHints = 1340,
    kTTAutohint = 1344,
    kTTUnicode = 1342,  // Unicode indexes as the base of the TrueType encoding
    kTTKeepFirst256 = 1541,  // do not reencode the first 256 characters,
    kTTUseCodepage = 1542,  // or use a code page for them
    kTTCodepage = 1543,
    kTTOnly256 = 1343,  // export only the first 256 characters
    kTTMsCharSet = 1752,  // the MS character set into fsSelection
  };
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

// "Import Options": six import options, written on OK only.
class CImportOptions : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 342,
    kT1Decompose = 1489,
    kT1Unicode = 1490,
    kTTConvert = 1360,  // TrueType outlines into Type 1 outlines
    kTTKeepHints = 1361,
    kTTAutohint = 1362,
    kTTDecompose = 1364,
  };
  explicit CImportOptions(QWidget* parent = nullptr);
  void accept() override;

 private:
  QFont bold_;
};

// "Encoding export". choice: one of Choices; listIndex the list entry.
class CEncodingExport : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27273,
    kBitstream = 1633,  // the character set: Bitstream,
    kSymbol = 1634,  // Symbol,
    kOther = 1702,  // another from the list,
    kAsIs = 1475,  // or no change
    kCharsets = 1701,
  };
  explicit CEncodingExport(QWidget* parent = nullptr);
  int DoModal();
  // The choices, in the order of the radio buttons.
  enum Choices : int {
    kChoiceBitstream = 0,
    kChoiceSymbol = 1,
    kChoiceFromList = 2,  // the list's character set
    kChoiceAsIs = 3,      // unchanged
  };
  // The character set the choice gives a font whose value is current.
  uint16_t Charset(uint16_t current) const;
  int choice = -1;
  int listIndex = 0;

 private:
  void Show();
};

// "Open Contours Warning": the choice and the highlight box hold for
// the program run.
class COpenContoursWarning : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27372,
    kExportAll = 2083,
    kExportClosed = 2084,
  };
  explicit COpenContoursWarning(QWidget* parent = nullptr);
  void accept() override;
  static int handling;    // 0 export all contours, 1 only closed ones
  static bool highlight;
};

// "UPM Warning", OK only.
class CUPMWarning : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27355,
    kDoNotExportInstructions = 1759,
    kDoNotShowAgain = 1760,
  };
  explicit CUPMWarning(QWidget* parent = nullptr);
  void accept() override;
  void reject() override { accept(); }
  bool doNotExport = false;
  static bool doNotShowAgain;
};

// "Warning!": the font's uninterpreted TrueType tables with their
// skip flags.
class CTTCustomTablesDlg : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27367,
    kTables = 1936,
    kDoNotExportUnknown = 2067,
  };
  explicit CTTCustomTablesDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;
  void reject() override;
  FONT* font = nullptr;
  bool doNotExport = false;
  static bool IsSafeTable(const char tag[4]);
};

// "TTC Font Collection Import".
class CTTCDlg : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27386,
    kFonts = 1792,
    kSelectAll = 2123,
    kUnselect = 2124,
  };
  explicit CTTCDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;
  std::vector<std::string> names;
  std::vector<int> selected;

 private:
  void UpdateOk();
};

// The close prompt: 6 save, 1 close without saving, 2 keep open.
class CFontClose : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 528,
    kFontName = 1481,
    kYesSave = 1900,
  };
  explicit CFontClose(QWidget* parent = nullptr);
  int DoModal();
  QString fontName;
};

// "Type 1 Export Terminal".
class CT1ETerminal : public QDialog {
 public:
  // The dialog and its controls.
  enum : int {
    kDialogId = 27280,
    kIcon = 2016,
    kSection = 1644,
    kEdit = 1640,
    kDiscard = 1641,
  };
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
