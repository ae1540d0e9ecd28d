// The open-font picker: lists the open fonts but one and answers the one
// chosen. Font Info's Copy uses it ("Copy Font Info", 27354, with the choice
// between the current page and all Font Info data); the TrueType stems
// panel picks a font with it ("Select the font", 395, choice hidden).
#pragma once

#include <QListWidget>

#include "ui/desktop/dialog.h"

class FONT;

class CFontSelectDlg : public CDialog {
 public:
  static constexpr int kSelectTemplate = 395;
  static constexpr int kCopyInfoTemplate = 27354;
  static constexpr int kListId = 1792;
  static constexpr int kCurrentPageId = 1967;
  static constexpr int kAllDataId = 1968;

  // templateId: one of the two above.
  CFontSelectDlg(int templateId, QWidget* parent);

  // The font left out of the list (none by default).
  const FONT* leaveOut = nullptr;
  // After OK: the open-font index chosen, -1 for none.
  int chosenFont = -1;
  int chosenPosition = -1;
  // The radio choice, for the run of the program: 0 the current page only,
  // 1 all Font Info data.
  static int copyMode;

  QListWidget* List() const { return Item<QListWidget>(kListId); }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
