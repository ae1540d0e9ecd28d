// The save dialog of Export Encoding: the non-native file dialog with the
// encoding's display name ("&Enc. Name:", control 1652) below it. An empty
// name is refused and the dialog stays open.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

class CSaveEncodingDialog : public QFileDialog {
 public:
  enum : int { kTemplateId = 27281, kName = 1652 };
  // filter in the form "Title|*.a||"; template 27281 (the one shown here).
  CSaveEncodingDialog(const QString& defaultExtension, const QString& fileName, const QString& filter,
                      QWidget* parent);
  // The display name: shown on the first showing, read back on OK.
  QString name;
  QLineEdit* NameField() const { return nameField_; }
  // QDialog::Accepted or QDialog::Rejected.
  int DoModal() { return exec(); }

 protected:
  void showEvent(QShowEvent* event) override;
  // The file dialog's own checks (the overwrite question among them) have
  // run when it reaches here with Accepted.
  void done(int result) override;

 private:
  QLineEdit* nameField_ = nullptr;
  bool shown_ = false;
};
