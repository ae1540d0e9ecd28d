// "Paste special" (414): which layers of the copied glyphs Paste Special
// puts into the target glyphs. The mask is kept while the program runs
// (empty at start) and never saved; Cancel leaves it as it was.
#pragma once

#include <QListWidget>

#include "model/base.h"
#include "ui/desktop/dialog.h"

class CPasteSpecialDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 414;
  static constexpr int kListId = 1851;
  static constexpr int kTitleId = 1944;
  // The layers as GLYPH::AssignParts reads them (kLayer... bits).
  static uint32 layerMask;

  explicit CPasteSpecialDlg(QWidget* parent = nullptr);

  // The row " Reference to glyph" is offered only when the copied glyphs
  // come from the target font; set before the dialog runs.
  bool showReference = true;

  QListWidget* List() const;
  // The bit of a row, 0 outside the rows.
  static uint32 RowBit(int row);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};
