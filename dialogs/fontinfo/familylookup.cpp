#include "dialogs/fontinfo/familylookup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>
#include <string>

#include "dialogs/assistkit.h"
#include "dialogs/fontinfo/ttocore.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"
#include "ui/controls.h"
#include "ui/kvsession.h"

using namespace win32;

namespace familylookup {

QString BaseAddress() {
  return QString::fromStdString(Profile::Instance().GetString("Options", "CatalogueAddress", "")).trimmed();
}

QString Encode(const QString& text) {
  const std::string bytes = QStringToAnsi(text);
  QString out;
  for (unsigned char c : bytes) {
    if (c == ' ')
      out += QLatin1Char('+');
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
             c == '_' || c == '.')
      out += QLatin1Char(char(c));
    else
      out += QStringLiteral("%%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
  }
  return out;
}

QString Address(const QString& base, Use use, const QString& text, int id, int width, int height) {
  switch (use) {
    case Use::kSearch:
      return base + QStringLiteral("/fontnav/findfonts?contains=") + Encode(text) +
             QStringLiteral("&source=Korvane+4.0");
    case Use::kSample:
      return base + QStringLiteral("/fontnav/fontsample?handle=%1&cell=48&text=%2&width=%3&height=%4")
                        .arg(id)
                        .arg(Encode(text))
                        .arg(width)
                        .arg(height);
    case Use::kTestDrive:
      return base + QStringLiteral("/Testdrive?id=%1").arg(id);
    case Use::kHome:
      break;
  }
  return base;
}

bool ParseAnswer(const QByteArray& text, std::vector<ROW>* rows) {
  rows->clear();
  const QList<QByteArray> fields = text.split(',');
  // " %d": blanks, a sign and digits, whatever follows.
  auto number = [](const QByteArray& field, int* value) {
    return std::sscanf(field.constData(), " %d", value) == 1;
  };
  int count = 0;
  if (fields.isEmpty() || !number(fields[0], &count)) return false;
  qsizetype next = 1;
  for (int i = 0; i < count && next < fields.size(); ++i) {
    ROW row;
    number(fields[next++], &row.id);
    row.fields = 1;
    if (next < fields.size()) {
      row.name = AnsiToQString(fields[next++].constData());
      row.fields = 2;
      if (next < fields.size()) {
        const QByteArray type = fields[next++].trimmed();
        row.type = type.compare("TrueType", Qt::CaseInsensitive) == 0 ? QStringLiteral("TT")
                                                                        : QStringLiteral("PS");
        row.fields = 3;
      }
    }
    rows->push_back(row);
    if (row.fields < 3) break;
  }
  return true;
}

}  // namespace familylookup

namespace {

using namespace familylookup;

const DialogTemplate kLookupTemplate = {
    CFamilyLookupDlg::kTemplateId,
    "Family Name Check",
    303,
    226,
    {
        {-1, "STATIC", 7, 9, 92, 8, "Family name to check:", 0},
        {CFamilyLookupDlg::kFamilyId, "EDIT", 100, 7, 138, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CFamilyLookupDlg::kCheckId, "BUTTON", 246, 6, 50, 14, "Check", WS_TABSTOP},
        {-1, "STATIC", 7, 122, 50, 8, "Sample text:", 0},
        {CFamilyLookupDlg::kSampleTextId, "EDIT", 60, 120, 178, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CFamilyLookupDlg::kPreviewId, "BUTTON", 246, 119, 50, 14, "&Preview", WS_TABSTOP},
        {CFamilyLookupDlg::kVisitId, "BCGButton", 7, 205, 24, 16, "", WS_TABSTOP},
        {IDOK, "BUTTON", 190, 205, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 246, 205, 50, 14, "Cancel", WS_TABSTOP},
    }};

constexpr uint32 kBmpVisit = 496;

// The wait of one request: the wait cursor, and the buttons held off.
class Waiting {
 public:
  explicit Waiting(int* busy) : busy_(busy) {
    ++*busy_;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~Waiting() {
    QGuiApplication::restoreOverrideCursor();
    --*busy_;
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  int* busy_;
};

}  // namespace

CFamilyLookupDlg::CFamilyLookupDlg(QWidget* parent) : CDialog(kLookupTemplate, parent) {
  base_ = BaseAddress();
  while (base_.endsWith(QLatin1Char('/'))) base_.chop(1);
  const QString host = QUrl(base_).host();
  setWindowTitle(QStringLiteral("Family Name Check - %1").arg(host.isEmpty() ? QStringLiteral("no catalogue") : host));

  auto* list = new QTreeWidget(this);
  list->setColumnCount(3);
  list->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Type"), QStringLiteral("Name")});
  SetupReportList(list);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(false);
  list->setColumnWidth(0, 50);
  list->setColumnWidth(1, 50);
  list->setColumnWidth(2, 318);
  SetControlId(list, kListId);
  list->setGeometry(MapDialogRect(7, 25, 289, 88));
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnPreview(); });

  browser_ = new CWebBrowser2(this);
  SetControlId(browser_, kBrowserId);
  browser_->setGeometry(MapDialogRect(7, 138, 289, 62));

  OnClicked(kCheckId, [this] { OnCheck(); });
  OnClicked(kPreviewId, [this] { OnPreview(); });
  OnClicked(kVisitId, [this] { OnVisit(); });
}

QTreeWidget* CFamilyLookupDlg::List() const { return Item<QTreeWidget>(kListId); }

void CFamilyLookupDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kFamilyId, familyName);
  DDX_Text(dx, kSampleTextId, sampleText);
}

bool CFamilyLookupDlg::OnInitDialog() {
  visitAddress = Address(base_, Use::kHome);
  SetImageButton(GetDlgItem(kVisitId), kBmpVisit,
                 QStringLiteral("Visit %1").arg(QUrl(base_).host().isEmpty() ? base_ : QUrl(base_).host()));
  browser_->Navigate(QStringLiteral("about:blank"));
  CDialog::OnInitDialog();
  // The search starts as soon as the dialog shows.
  QTimer::singleShot(0, this, [this] { OnCheck(); });
  return true;
}

void CFamilyLookupDlg::OnCheck() {
  if (Busy()) return;
  UpdateData(true);
  QTreeWidget* list = List();
  list->clear();
  if (familyName.size() < 2) {
    browser_->Navigate(QStringLiteral("about:blank"));
    return;
  }
  CKVSession::ANSWER answer;
  {
    Waiting wait(&busy_);
    answer = CKVSession::Get(Address(base_, Use::kSearch, familyName), kAnswerLimit);
  }
  if (answer.error == CKVSession::kFailed) {
    QMessageBox::critical(this, windowTitle(), answer.message);
    return;
  }
  if (answer.error != CKVSession::kOk || answer.body.isEmpty()) return;
  std::vector<ROW> rows;
  if (!ParseAnswer(answer.body, &rows)) return;
  for (const ROW& r : rows) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, QString::number(r.id));
    item->setData(0, Qt::UserRole, r.id);
    if (r.fields >= 2) item->setText(2, r.name);
    if (r.fields >= 3) item->setText(1, r.type);
  }
  if (answer.cut)
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("The catalogue's answer was longer than %1 KB: only the fonts "
                                            "listed in its first part are shown.")
                                 .arg(kAnswerLimit / 1024));
  if (list->topLevelItemCount() > 0) {
    list->setCurrentItem(list->topLevelItem(0));
    list->topLevelItem(0)->setSelected(true);
    OnPreview();
  }
}

void CFamilyLookupDlg::OnPreview() {
  if (Busy()) return;
  QTreeWidget* list = List();
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return;
  // The row's number, never its text: what the server sent cannot change
  // the address beyond the id.
  const int id = selected.front()->data(0, Qt::UserRole).toInt();
  const int height = browser_->height();
  UpdateData(true);
  {
    Waiting wait(&busy_);
    browser_->Navigate(Address(base_, Use::kSample, sampleText, id, kSampleWidth, height));
  }
  visitAddress = Address(base_, Use::kTestDrive, {}, id);
}

void CFamilyLookupDlg::OnVisit() {
  if (Busy()) return;
  const QUrl url(visitAddress);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return;
  OpenThroughShell(visitAddress);
}

void CFamilyLookupDlg::OnOK() {
  if (!Busy()) CDialog::OnOK();
}

void CFamilyLookupDlg::OnCancel() {
  if (!Busy()) CDialog::OnCancel();
}

void RunFamilyLookup(QWidget* parent, const QString& familyName) {
  CFamilyLookupDlg dialog(parent);
  dialog.familyName = familyName;
  dialog.DoModal();
}
