// The option dialogs of the metrics import: DAFM after an AFM or PFM file
// was read (with the import report), DMMM for a multiple-master metrics
// file. Each turns its three choice lists into a flags word.
#pragma once

#include <QString>

#include "model/base.h"
#include "ui/desktop/dialog.h"

class DAFM : public CDialog {
 public:
  explicit DAFM(QWidget* parent = nullptr);

  // Results, read after OK: the flags of the three lists combined, and the
  // allowed difference in percent.
  uint16 flags = 0;
  uint32 percent = 10;
  int metricsChoice = 0, kerningChoice = 0, otherChoice = 0;
  QString report;  // set by the caller before the dialog shows

  // The flag each entry of the lists contributes.
  static uint16 MetricsFlag(int index);
  static uint16 KerningFlag(int index);
  static uint16 OtherFlag(int index);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class DMMM : public CDialog {
 public:
  explicit DMMM(QWidget* parent = nullptr);

  uint16 flags = 0;
  int metricsChoice = 0, kerningChoice = 0, otherChoice = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
