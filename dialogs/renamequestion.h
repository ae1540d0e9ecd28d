// The question the Collection panel asks before it renames a glyph whose
// label the user edited: "Do you really want to rename glyph: old to: new ?"
// with the new name still editable. It opens where the label was.
#pragma once

#include <QPoint>
#include <QString>

#include "ui/desktop/dialog.h"

class CRenameQuestion : public CDialog {
 public:
  static constexpr int kTemplateId = 403;
  static constexpr int kOldNameId = 1813;
  static constexpr int kNewNameId = 1811;

  explicit CRenameQuestion(QWidget* parent = nullptr);

  // Set by the caller; OK (Yes) means rename, with the new name read back.
  QString oldName;
  QString newName;
  // Screen position of the dialog's top left corner.
  int x = 0, y = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
