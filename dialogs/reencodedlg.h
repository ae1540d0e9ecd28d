// The two "Reencode Font" dialogs of the font window's Reencode Glyphs
// command: CReencodeDlg (331) picks the code page the glyphs of a code-page
// chart move or are copied to; CReencodeNames (27274) picks the encoding
// whose names the glyphs of a names chart take. They change nothing
// themselves: OK returns the chosen row, and the caller reads the choices,
// which are kept while the program runs and never saved.
#pragma once

#include <QListWidget>
#include <QString>

#include <vector>

#include "ui/desktop/dialog.h"

// The controls of both Reencode dialogs.
enum : int {
  IDC_REENCODE_CURRENT_TITLE = 1944,
  IDC_REENCODE_CURRENT = 1588,  // the current codepage or encoding
  IDC_REENCODE_NEW_TITLE = 1945,
  IDC_REENCODE_LIST = 1589,
  IDC_REENCODE_OPTIONS_TITLE = 1946,
  IDC_REENCODE_REGENERATE = 2065,  // Re-generate all Unicode indexes (glyph names)
  // The codepage dialog: move or copy the glyphs.
  IDC_REENCODE_MOVE = 1590,
  IDC_REENCODE_COPY = 1591,
  // The encoding dialog: conflicting glyphs get new names or exchange them.
  IDC_REENCODE_AUTO_NAMES = 1635,
  IDC_REENCODE_EXCHANGE_NAMES = 1636,
};

class CReencodeDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 331;
  static constexpr int kMaxRows = 257;
  // 0 "Move glyphs to the new codepage", 1 "Copy glyphs".
  static int copyGlyphs;
  // "Re-generate all Unicode indexes".
  static int regenerate;

  explicit CReencodeDlg(QWidget* parent = nullptr);

  int currentRow = 0;   // set by the caller: the chart's code page position
  int selectedRow = 0;  // the answer
  // The code page number of each row.
  std::vector<int> rowCodepage;

  QListWidget* List() const;
  // A code page name as a row shows it: a tab becomes blanks up to the next
  // column of six (a leading tab is dropped).
  static QString RowText(const char* name);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  int copy_ = 0;
  int regenerate_ = 1;
};

class CReencodeNames : public CDialog {
 public:
  static constexpr int kTemplateId = 27274;
  // 0 "Automatically generate names for conflicting glyphs", 1 "Exchange
  // names of the conflicting glyphs".
  static int exchangeNames;
  // "Re-generate all glyph names".
  static int regenerate;

  explicit CReencodeNames(QWidget* parent = nullptr);

  int currentRow = 0;   // set by the caller: 0 the font's own encoding
  int selectedRow = 0;  // the answer; row n > 0 is encoding file n - 1

  QListWidget* List() const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  int exchange_ = 0;
  int regenerate_ = 1;
};
