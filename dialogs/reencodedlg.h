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

#include "platform/qt/dialog.h"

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
