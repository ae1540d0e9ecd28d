/*
 * Gives dialogs a one-time set-up before their first show, tool tips from string resources and an
 * optional toolbar refreshed on idle. The initialised flag decides whether showEvent still runs
 * OnInitDialog. The functions at the end return references to shared objects, so what one caller
 * sets the others see.
 */
#include "app/paneldlg.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ddx.h"
#include "platform/qt/dialog_units.h"
#include "platform/strings.h"

CPanelDlg::CPanelDlg(int templateId, QWidget* parent)
    : QDialog(parent, parent ? Qt::Widget : Qt::Dialog), templateId_(templateId) {
  // The toolbar is looked up on every idle pass because CreateToolBar makes it later, if at all.
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    if (toolbar_) toolbar_->UpdateCmdUI(this);
  });
}

CPanelDlg::~CPanelDlg() { delete toolbar_.data(); }

bool CPanelDlg::OnInitDialog() {
  // Tool tips of the controls: the part of their string after '\n'.
  for (QWidget* child : findChildren<QWidget*>()) {
    int id = ControlId(child);
    // A tip that is already set stays, so running this again does not overwrite it.
    if (id <= 0 || !child->toolTip().isEmpty()) continue;
    std::string text = LoadResString(uint32_t(id));
    if (text.size() > 256) text.resize(256);
    std::string tip = PromptToolTip(text);
    if (tip.size() > 79) tip.resize(79);
    child->setToolTip(QString::fromStdString(tip));
  }
  initialised = true;
  return true;
}

void CPanelDlg::showEvent(QShowEvent* event) {
  if (!initialised) OnInitDialog();
  QDialog::showEvent(event);
}

bool CPanelDlg::CreateToolBar(int resourceId) {
  if (!toolbar_) {
    toolbar_ = new CMyToolBarCtrl(this);
    SetControlId(toolbar_, 59392);
    toolbar_->SetFlat(true);
  }
  bool ok = toolbar_->LoadToolBar(resourceId) != 0;
  toolbar_->move(0, 0);
  toolbar_->show();
  initialised = true;
  return ok;
}

QFont& InterfaceMonoFont() {
  static QFont font;
  return font;
}

QFont& InterfaceNarrowFont() {
  static QFont font;
  return font;
}

QImage& CheckBoxImages() {
  static QImage image;
  return image;
}
