#include "dialogs/fontinfo/ttocore.h"

#include <QBitmap>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "model/linesep.h"
#include "ui/desktop/ansitext.h"
#include "ui/paint/bitmaps.h"

using namespace win32;

namespace {

// The flat image buttons of the templates; the picture comes with
// SetImageButton.
[[maybe_unused]] const bool kImageButtons = [] {
  RegisterDialogClass("BCGButton", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    const QString text = QString::fromUtf8(item.text ? item.text : "");
    b->setText(text);
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return b;
  });
  return true;
}();

const char* const kSeparatorProperty = "lineSeparator";

}  // namespace

void SetImageButton(QWidget* widget, uint32 bitmapId, const QString& toolTip) {
  auto* button = qobject_cast<QToolButton*>(widget);
  if (!button) return;
  QPixmap picture = QPixmap::fromImage(LoadBitmapImage(bitmapId));
  if (!picture.isNull()) {
    // The pictures are drawn on the button face, which stays the button's.
    picture.setMask(picture.createMaskFromColor(QColor(192, 192, 192)));
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
  }
  if (!toolTip.isEmpty()) button->setToolTip(toolTip);
}

CTTO_Core::CTTO_Core(const DialogTemplate& pageTemplate, QWidget* dialog)
    : CPanelDlg(pageTemplate.id, dialog), template_(pageTemplate) {
  // A child of the dialog, not a window of its own (a dialog class makes
  // itself one); no controls until the page first shows.
  setWindowFlags(Qt::Widget);
  hide();
}

CTTO_Core::~CTTO_Core() = default;

void CTTO_Core::CreatePageWindow() {
  if (created_) return;
  created_ = true;
  BuildControls(template_);
  // The frame of the dialog sizes the page, not its template.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  for (int id : {kPageTitleId, int(IDOK), int(IDCANCEL)})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  EnsureInitialised();
}

QString CTTO_Core::PageTitle() const { return GetDlgItemText(kPageTitleId); }

bool CTTO_Core::OnInitDialog() {
  LoadFromFont();
  CPanelDlg::OnInitDialog();
  return false;
}

void CTTO_Core::OnOK() {
  if (auto* host = dynamic_cast<FontInfoPageHost*>(parentWidget())) host->PageCommand(IDOK);
}

void CTTO_Core::OnCancel() {
  if (auto* host = dynamic_cast<FontInfoPageHost*>(parentWidget())) host->PageCommand(IDCANCEL);
}

void CTTO_Core::keyPressEvent(QKeyEvent* event) {
  // The page's own OK and Cancel are hidden: the keys reach the dialog.
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    OnOK();
    return;
  }
  if (plain && event->key() == Qt::Key_Escape) {
    OnCancel();
    return;
  }
  CPanelDlg::keyPressEvent(event);
}

void DDX_AnsiText(CDataExchange* dx, int id, std::string& text) {
  if (!dx || !FindControl(dx->dialog, id)) return;
  QString shown = AnsiToQString(text.c_str());
  DDX_Text(dx, id, shown);
  if (dx->saveAndValidate) text = QStringToAnsi(shown);
}

void DDX_AnsiLines(CDataExchange* dx, int id, std::string& text) {
  if (!dx) return;
  QWidget* control = FindControl(dx->dialog, id);
  if (!control) return;
  if (!dx->saveAndValidate) {
    // The edit shows line feeds; the separator the text had comes back.
    FindLineSeparator find(text);
    const std::string separator = find.Detect();
    control->setProperty(kSeparatorProperty, QString::fromLatin1(separator.c_str()));
    std::string shown = text;
    if (!separator.empty())
      if (auto replaced = ReplaceLineSeparators(text, "\n")) shown = *replaced;
    QString q = AnsiToQString(shown.c_str());
    DDX_Text(dx, id, q);
    return;
  }
  QString q;
  DDX_Text(dx, id, q);
  std::string typed = QStringToAnsi(q);
  std::string separator = control->property(kSeparatorProperty).toString().toStdString();
  if (separator.empty()) separator = "\n";
  if (separator != "\n" && typed.find('\n') != std::string::npos)
    if (auto replaced = ReplaceLineSeparators(typed, separator)) typed = *replaced;
  text = typed;
}

void DDX_Check(CDataExchange* dx, int id, bool& value) {
  int v = value ? 1 : 0;
  DDX_Check(dx, id, v);
  if (dx && dx->saveAndValidate) value = v != 0;
}

DialogTemplate PageTemplate(int id, const char* title, std::vector<DialogItem> items) {
  items.push_back({CTTO_Core::kPageTitleId, "STATIC", 0, 0, 100, 8, title, SS_NOPREFIX});
  items.push_back({IDOK, "BUTTON", 0, 0, 10, 10, "OK", BS_DEFPUSHBUTTON});
  items.push_back({IDCANCEL, "BUTTON", 0, 0, 10, 10, "Cancel", 0});
  return {id, "", kPageWidth, kPageHeight, std::move(items)};
}
