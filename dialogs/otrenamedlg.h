// "Replace Name": the source and replacement of the OpenType panel's
// rename across the feature texts, and whether the Classes panel's classes
// follow.
#pragma once

#include <QString>

#include "ui/desktop/dialog.h"

class COTRename : public CDialog {
 public:
  static constexpr int kTemplateId = 27356;
  enum : int {
    kSourceTitle = 1944,
    kReplacementTitle = 1945,
    kSource = 1523,
    kReplacement = 1532,
    kInClasses = 1969,
  };

  explicit COTRename(QWidget* parent = nullptr);

  // Set by the caller before the run; the results after OK.
  QString source;
  QString replacement;
  int alsoInClasses = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
