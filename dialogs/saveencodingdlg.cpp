/*
 * Extends Qt's file dialog with a name field and holds back an accepted close until that field has
 * text. The caller's name goes into the field in showEvent and comes back in done.
 */
#include "dialogs/saveencodingdlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

#include "ui/strings.h"
#include "ui/desktop/dialog_units.h"
#include "dialogs/fontfiledlg.h"

CSaveEncodingDialog::CSaveEncodingDialog(const QString& defaultExtension, const QString& fileName,
                                         const QString& filter, QWidget* parent)
    : QFileDialog(parent) {
  SetControlId(this, kTemplateId);
  // The added row needs a Qt layout to sit in, which a native dialog would not offer.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setDefaultSuffix(defaultExtension);
  setNameFilters(ConvertFileFilter(filter));
  if (!fileName.isEmpty()) selectFile(fileName);
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("&Enc. Name:"), row);
  nameField_ = new QLineEdit(row);
  label->setBuddy(nameField_);
  SetControlId(nameField_, kName);
  h->addWidget(label);
  h->addWidget(nameField_, 1);
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(row, grid->rowCount(), 0, 1, grid->columnCount());
  else if (layout())
    layout()->addWidget(row);
}

void CSaveEncodingDialog::showEvent(QShowEvent* event) {
  // A later showing must not overwrite what the user has typed.
  if (!shown_) {
    shown_ = true;
    nameField_->setText(name);
  }
  QFileDialog::showEvent(event);
}

void CSaveEncodingDialog::done(int result) {
  if (result == QDialog::Accepted) {
    // Read on acceptance only, so a cancelled dialog leaves name as it was.
    name = nameField_->text();
    if (name.isEmpty()) {
      QMessageBox box(QMessageBox::Critical, QString::fromStdString(LoadResString(IDS_APP_TITLE)),
                      QStringLiteral("Encoding name is empty"), QMessageBox::Ok, this);
      box.exec();
      nameField_->setFocus();
      // Returning without the base call is what keeps the dialog open.
      return;
    }
  }
  QFileDialog::done(result);
}
