// "Attention!": whether Print prints the font's glyph table or the
// properties list of the selected glyphs. The choice is kept while the
// program runs and never saved.
#pragma once

#include "ui/desktop/dialog.h"

class CPrintModeDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 27376;
  enum : int { kMessage = 1482, kGlyphTable = 1473, kPropertiesList = 1474 };
  // 0 "Print the glyph table", 1 "Print the properties list".
  static int printMode;

  explicit CPrintModeDlg(QWidget* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  // The run's own copy: Cancel leaves the kept choice as it was.
  int mode_ = 0;
};
