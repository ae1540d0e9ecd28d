// The "TrueType Autohinting" dialog: the options word the TrueType
// autohinter reads ("TTHHintingOptions"): the single link attachment
// precision in bits 0-7 and six switches in bits 8-13.
#pragma once

#include "ui/desktop/dialog.h"

class CTTH_Autohint : public CDialog {
 public:
  static constexpr int kTemplateId = 27285;
  enum : int {
    kPrecision = 1730,
    kTripleHints = 1729,     // bit 8
    kDeltas = 1475,          // bit 9
    kCenterLinks = 1473,     // bit 10
    kCuspPoints = 1474,      // bit 11
    kDoubleLinks = 1477,     // bit 12
    kSidebearing = 1476,     // bit 13
  };

  explicit CTTH_Autohint(QWidget* parent = nullptr);

  // The word shown at the start and, after OK, the word chosen; DoModal
  // reads it from the options and writes it back on OK.
  int32 options = 0xFF07;
  int DoModalOnOptions();

  // The word the controls' values give: the precision modulo 256 and the
  // checked boxes' bits, every other bit cleared.
  static int32 Compose(int64 precision, const int checks[6]);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  QString precision_;
  int checks_[6] = {};
};
