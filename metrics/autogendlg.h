// The dialogs of automatic spacing (DAMG) and automatic kerning (DAKG):
// what to process and how much white space to leave, turned into the
// parameter records of the runs.
#pragma once

#include <string>
#include <vector>

#include "metrics/autogen.h"
#include "model/base.h"
#include "ui/desktop/dialog.h"

class DAMG : public CDialog {
 public:
  explicit DAMG(QWidget* parent = nullptr);

  int average = 100;         // set by the caller
  int16 target = 0;          // the caller sets 1 with an active glyph; the result after OK
  AUTOMETRICS_PARAMS params; // the result
  uint32 percent = 10;
  int32 customLeft = 30, customRight = 30;
  int inflateIndex = 2, keepIndex = 0, targetIndex = 0, spaceIndex = 2;
  bool firstRemoved = false;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class DAKG : public CDialog {
 public:
  explicit DAKG(QWidget* parent = nullptr);

  int average = 100;
  bool firstRemoved = false;
  std::vector<std::string> paths;  // the pair list files, by list index
  AUTOKERNING_PARAMS params;       // the caller presets target 1 with an active pair
  int positive = 0;
  int listIndex = -1, keepIndex = 0, targetIndex = 0, spaceIndex = 2;
  // Folders searched for pair lists; empty: the program's kerning folders.
  std::vector<std::string> folders;

  // Shared by every opening during a run of the program.
  static uint32 maxPairs, minimum, keepPercent;
  static int32 customSpace;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
