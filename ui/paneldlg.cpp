/*
 * Sets up panels that fill whatever space their host gives them, or stand as dialogs when they
 * have no parent. Both constructors go through Setup, which registers the idle update of the
 * toolbar; OnInitDialog later adds the tool tips, and CreateToolBar may be called to supply the
 * toolbar.
 */
#include "ui/paneldlg.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/commandids.h"
#include "platform/ddx.h"
#include "ui/desktop/dialog_units.h"
#include "ui/strings.h"

CPanelDlg::CPanelDlg(int templateId, QWidget* parent)
    : CDialog(templateId, parent, parent ? Qt::Widget : Qt::Dialog) {
  Setup();
}

CPanelDlg::CPanelDlg(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDialog(dialogTemplate, parent, parent ? Qt::Widget : Qt::Dialog) {
  Setup();
}

void CPanelDlg::Setup() {
  // Panels take the size their host gives them.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Registered before a toolbar exists, so the handler tests the pointer on each run.
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    if (toolbar_) toolbar_->UpdateCmdUI(this);
  });
}

// The QPointer is null if the toolbar has already been destroyed, and deleting null does nothing.
CPanelDlg::~CPanelDlg() { delete toolbar_.data(); }

bool CPanelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Tool tips of the controls: the part of their string after '\n'.
  for (QWidget* child : findChildren<QWidget*>()) {
    int id = ControlId(child);
    // Controls without an id have no string to load, and a tip set earlier is kept.
    if (id <= 0 || !child->toolTip().isEmpty()) continue;
    std::string text = LoadResString(uint32_t(id));
    if (text.size() > 256) text.resize(256);
    std::string tip = PromptToolTip(text);
    if (tip.size() > 79) tip.resize(79);
    child->setToolTip(QString::fromStdString(tip));
  }
  initialised = true;
  // A panel does not take the focus when it first shows.
  return false;
}

bool CPanelDlg::CreateToolBar(int resourceId) {
  // A second call reuses the toolbar and just loads the other resource into it.
  if (!toolbar_) {
    toolbar_ = new CMyToolBarCtrl(this);
    SetControlId(toolbar_, IDW_TOOLBAR);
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
