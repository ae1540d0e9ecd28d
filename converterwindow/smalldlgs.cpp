/*
 * Runs the converter's small dialogs, each laid out by a constant table of controls that its
 * constructor hands to CDialog. The controls already exist when a constructor's body runs, so
 * button handlers and signals are connected there. OnInitDialog, where overridden, copies the
 * public members into the controls, and the choice is written back to the members before
 * EndDialog, so callers read the object after the dialog ends. The tables name custom control
 * classes, so RegisterConverterControls has to run before such a dialog is built. The two progress
 * windows are instead driven from outside through their setters.
 */
#include "converterwindow/smalldlgs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "converter/engine/fonttrees.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/glyphtable.h"
#include "converterwindow/resources.h"
#include "converterwindow/treelistctrl.h"
#include "dialogs/fontfiledlg.h"
#include "ui/desktop/ansitext.h"

using namespace win32;

namespace cvt {

namespace {

// Plain text keeps a '<' or '&' in a path or message from being read as markup. SS_CENTER centres
// the text vertically as well as horizontally.
CLabel* MakeLabel(const DialogItem& item, QWidget* parent) {
  auto* label = new CLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromUtf8(item.text));
  label->setWordWrap(true);
  if ((item.style & SS_TYPEMASK) == SS_CENTER) label->setAlignment(Qt::AlignCenter);
  return label;
}

const DialogTemplate kAboutTemplate = {
    100, "About Pelmarond", 214, 78, {
        {1180, "STATIC", 10, 10, 24, 24, "", SS_ICON},
        {-1, "STATIC", 42, 12, 160, 10, "Pelmarond for Windows\xC2\xAE 2.1.0", SS_NOPREFIX},
        {1013, "COMBOBOX", 42, 34, 116, 60, "", CBS_DROPDOWNLIST | WS_TABSTOP},
        {1016, "BUTTON", 164, 33, 42, 14, "&Go!", WS_TABSTOP},
        {IDOK, "BUTTON", 164, 57, 42, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

// The button ids are not the dialog's results; the constructor maps each one to its result code.
const DialogTemplate kFileExistsTemplate = {
    190, "File Already Exists", 266, 70, {
        {-1, "STATIC", 7, 7, 252, 8, "Font file already exists:", 0},
        {1134, "PLMLABEL", 7, 20, 252, 20, "", SS_CENTER},
        {7, "BUTTON", 7, 48, 48, 14, "Save &As", WS_TABSTOP},
        {3, "BUTTON", 58, 48, 48, 14, "&Overwrite", WS_TABSTOP},
        {1132, "BUTTON", 109, 48, 48, 14, "O&verwrite All", WS_TABSTOP},
        {1133, "BUTTON", 160, 48, 48, 14, "&Skip", WS_TABSTOP},
        {6, "BUTTON", 211, 48, 48, 14, "S&kip All", WS_TABSTOP},
    }};

// Cancel overlaps the check box (it starts at 120, the check box ends at 147), which works because
// OnInitDialog hides it.
const DialogTemplate kReadErrorTemplate = {
    174, "Error!", 230, 104, {
        {1123, "PLMLABEL", 7, 7, 216, 10, "", SS_CENTER},
        {1117, "PLMLABEL", 7, 20, 216, 20, "", SS_CENTER},
        {1124, "PLMLABEL", 7, 42, 216, 28, "", SS_CENTER},
        {1125, "BUTTON", 7, 84, 140, 10, "Don't show this message", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 173, 82, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 120, 82, 50, 14, "Cancel", 0},
    }};

const DialogTemplate kSelectDestinationTemplate = {
    175, "Select Destination", 200, 74, {
        {-1, "STATIC", 7, 7, 186, 8, "&Move font(s) to:", 0},
        {1104, "COMBOBOX", 7, 17, 186, 80, "", CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, "STATIC", 7, 34, 186, 8, "&New font name:", 0},
        {1061, "EDIT", 7, 44, 186, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 89, 58, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 143, 58, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kSelectEncodingTemplate = {
    178, "Select the encoding", 160, 140, {
        {1128, "LISTBOX", 7, 7, 146, 106, "", WS_VSCROLL | WS_TABSTOP},
        {IDOK, "BUTTON", 49, 119, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 103, 119, 50, 14, "Cancel", WS_TABSTOP},
    }};

const DialogTemplate kScanningTemplate = {
    170, "", 220, 36, {
        {-1, "STATIC", 7, 5, 206, 8, "Scanning:", SS_NOPREFIX},
        {1117, "PLMLABEL", 7, 16, 206, 16, "", SS_CENTER},
    }};

// OK and label 1121 share the bottom row with Cancel, and the constructor hides both.
const DialogTemplate kProgressTemplate = {
    164, "Conversion...", 260, 84, {
        {-1, "STATIC", 7, 7, 60, 8, "Source font:", 0},
        {1115, "PLMLABEL", 7, 17, 246, 10, "", 0},
        {-1, "STATIC", 7, 30, 60, 8, "Destination font:", 0},
        {1116, "PLMLABEL", 7, 40, 246, 10, "", 0},
        {1114, "msctls_progress32", 7, 54, 246, 9, "", 0},
        {IDOK, "BUTTON", 7, 66, 50, 14, "OK", WS_DISABLED},
        {1121, "PLMLABEL", 60, 68, 60, 10, "", WS_DISABLED},
        {IDCANCEL, "BUTTON", 105, 66, 50, 14, "Cancel", WS_TABSTOP},
    }};

}  // namespace

// The names given here must match the class strings in the templates letter for letter. The flag
// makes later calls return at once, so any dialog owner may call this without keeping track.
void RegisterConverterControls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("PLMLABEL", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    return MakeLabel(item, parent);
  });
  RegisterDialogClass("PLMIMAGEBUTTON", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* b = new CImageButton(parent);
    b->setAccessibleName(QString::fromUtf8(item.text));
    return b;
  });
  RegisterDialogClass("HOLLOWWINDOW", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CHollowWindow(parent);
  });
  RegisterDialogClass("PLMTABBUTTON", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* t = new CTabButton(parent);
    t->text = QString::fromUtf8(item.text);
    return t;
  });
  RegisterDialogClass("PLMCOLOREDIT", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CColorEdit(parent);
  });
  RegisterDialogClass("SIMPLETABLELIST", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CSimpleTableListCtrl(parent);
  });
  RegisterDialogClass("TREELISTCTRL", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CTreeListCtrl(0, parent);
  });
}

int ConverterMessageBox(QWidget* owner, const QString& text, const QString& caption,
                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, owner);
  // Every button other than Yes, No and Cancel comes back as IDOK, so a box offering Retry or
  // Close could not tell it from OK.
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
  }
}

// The option is set before the hook is tried, so a hook receives the dialog configured just as a
// user would see it. The hook's return value stands in for that of exec().
int ExecFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (const auto& run = ConverterHooks().fileDialog) return run(dialog);
  return dialog.exec();
}

// ---- About ----

CAboutConverterDlg::CAboutConverterDlg(QWidget* parent) : CDialog(kAboutTemplate, parent) {
  OnClicked(1016, [this] { OnGo(); });
}

bool CAboutConverterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* icon = Item<QLabel>(1180)) icon->setPixmap(ConverterIcon().pixmap(32, 32));
  auto* list = Item<QComboBox>(1013);
  list->clear();
  // The order of these entries is the order of the cases in OnGo; change both together.
  for (uint32 id : {IDS_CVT_ABOUT_MORE, IDS_CVT_ABOUT_WEB_SITE, IDS_CVT_ABOUT_WEB_PAGE})
    list->addItem(CvtText(id));
  list->setCurrentIndex(selected);
  return true;
}

// Keeps the choice in selected, so opening the same object again shows the last one. An index of
// -1, no selection, opens nothing.
void CAboutConverterDlg::OnGo() {
  selected = Item<QComboBox>(1013)->currentIndex();
  switch (selected) {
    case 0: OpenConverterHelp("more"); break;
    case 1: OpenUrl(QUrl(CvtText(IDS_CVT_WEB_SITE_ADDRESS))); break;
    case 2: OpenUrl(QUrl(CvtText(IDS_CVT_WEB_PAGE_ADDRESS))); break;
    default: break;
  }
}

// ---- File Already Exists ----

CFileExistsDlg::CFileExistsDlg(QWidget* parent) : CDialog(kFileExistsTemplate, parent) {
  // The ids map to results by hand: button 3 happens to give 3, but 1132 gives 4, 1133 gives 1 and
  // 6 gives 2. Save As gives 0, and only after a file name has been picked.
  OnClicked(3, [this] { EndDialog(3); });
  OnClicked(1132, [this] { EndDialog(4); });
  OnClicked(1133, [this] { EndDialog(1); });
  OnClicked(6, [this] { EndDialog(2); });
  OnClicked(7, [this] { OnSaveAs(); });
}

bool CFileExistsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1134, path);
  return true;
}

// Dismissing the question counts as Skip All, the same result as button 6.
void CFileExistsDlg::OnCancel() { EndDialog(2); }

// Offers the old folder and name, limited to the old extension. For "/f/Foo.ttf", ext is ".ttf",
// the filter text "*.ttf|*.ttf|", the default suffix "ttf" and the proposed name "Foo". Without an
// extension the filter text becomes "*|*|" and no suffix is set.
void CFileExistsDlg::OnSaveAs() {
  const QFileInfo info(path);
  const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(ConvertFileFilter(QStringLiteral("*%1|*%1|").arg(ext)));
  if (!ext.isEmpty()) dialog.setDefaultSuffix(ext.mid(1));
  dialog.setDirectory(info.absolutePath());
  dialog.selectFile(info.completeBaseName());
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  // Cancelling the file dialog returns to this one with path unchanged, so the user can still pick
  // another button.
  if (ExecFileDialog(dialog) != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  path = files.first();
  EndDialog(0);
}

// ---- read error ----

CReadErrorDlg::CReadErrorDlg(const QString& h, const QString& f, const QString& m, QWidget* parent)
    : CDialog(kReadErrorTemplate, parent), heading(h), file(f), message(m) {}

bool CReadErrorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // With the button hidden the user sees only OK and the check box.
  if (QWidget* cancel = GetDlgItem(IDCANCEL)) cancel->hide();
  SetDlgItemText(1123, heading);
  SetDlgItemText(1117, file);
  SetDlgItemText(1124, message);
  // The cast relies on 1123 being a PLMLABEL in the template, which MakeLabel creates as a CLabel.
  if (auto* h = static_cast<CLabel*>(GetDlgItem(1123))) h->SetBold(true);
  return true;
}

// Ties the check box to dontShow in both directions, so the caller reads the user's wish after the
// dialog closes.
void CReadErrorDlg::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, 1125, dontShow); }

// ---- Select Destination ----

CSelectDestinationDlg::CSelectDestinationDlg(CONVERTER_TREES* t, HTREEITEM row, QWidget* parent)
    : CDialog(kSelectDestinationTemplate, parent),
      trees(t),
      fontRow(row),
      groupRow(t->DestTree().GetParentItem(row)) {
  // The name starts as the font's full name, cut to 255 characters; it stays empty when the row
  // has no destination item.
  if (const DEST_FONT_ITEM* item = t->DestItem(row))
    newName = AnsiToQString(item->FullName().c_str()).left(255);
  connect(Item<QComboBox>(1104), qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int) { OnTargetChange(); });
}

bool CSelectDestinationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1061, newName);
  auto* list = Item<QComboBox>(1104);
  // Filling the list changes its current index, and without the block OnTargetChange would replace
  // the font's name in the edit with the suitcase's.
  const QSignalBlocker block(list);
  list->clear();
  rows_.clear();
  list->addItem(CvtText(IDS_CVT_NEW_SUITCASE));
  // rows_ runs parallel to the list, with null for the new suitcase at entry 0. With two other
  // matching suitcases B and C it holds {null, B, C}, so a list index can be used on it directly.
  rows_.push_back(nullptr);
  const DEST_FONT_ITEM* own = trees->DestItem(groupRow);
  TREELIST_TREE& tree = trees->DestTree();
  for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) {
    const DEST_FONT_ITEM* g = trees->DestItem(r);
    // Passes over rows that are not suitcases and the suitcase the font is in already, since
    // moving it there would change nothing.
    if (!g || g->kind != kItemSuitcaseGroup || r == groupRow) continue;
    // A font may move only within its own family; if its own group has no item, the list offers
    // just the new suitcase.
    if (!own || g->FamilyName() != own->FamilyName()) continue;
    list->addItem(AnsiToQString(g->DisplayName().c_str()));
    rows_.push_back(r);
  }
  list->setCurrentIndex(0);
  // The first entry enables the name edit; the name stays the font's.
  Item<QLineEdit>(1061)->setEnabled(true);
  return true;
}

// The name can be edited only for a new suitcase. Entry 0 shows the display name of the font's
// present group as a starting point; any other entry shows that suitcase's name in a disabled
// edit.
void CSelectDestinationDlg::OnTargetChange() {
  auto* list = Item<QComboBox>(1104);
  const int i = list->currentIndex();
  auto* edit = Item<QLineEdit>(1061);
  edit->setEnabled(i == 0);
  HTREEITEM r = i > 0 && i < int(rows_.size()) ? rows_[i] : groupRow;
  if (const DEST_FONT_ITEM* g = trees->DestItem(r))
    edit->setText(AnsiToQString(g->DisplayName().c_str()));
}

void CSelectDestinationDlg::OnOK() {
  auto* list = Item<QComboBox>(1104);
  const int i = list->currentIndex();
  // Entry 0 and an index of -1 both give null, which the caller takes as a new suitcase.
  chosen = i > 0 && i < int(rows_.size()) ? rows_[i] : nullptr;
  listText = list->currentText().left(255);
  newName = GetDlgItemText(1061).left(255);
  EndDialog(IDOK);
}

// ---- the code-page list ----

CSelectEncodingDlg::CSelectEncodingDlg(std::vector<std::pair<QString, int>> entries, int cur,
                                       QWidget* parent)
    : CDialog(kSelectEncodingTemplate, parent), current(cur), entries_(std::move(entries)) {
  // A double click selects the entry and then confirms the dialog in one step.
  connect(Item<QListWidget>(1128), &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { OnOK(); });
}

bool CSelectEncodingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = Item<QListWidget>(1128);
  list->clear();
  for (const auto& [name, index] : entries_) {
    auto* item = new QListWidgetItem(name, list);
    // The caller's index travels with the entry, because it need not equal the entry's place in
    // the list.
    item->setData(Qt::UserRole, index);
    if (index == current) list->setCurrentItem(item);
  }
  return true;
}

// Without a selected entry current keeps the value passed in, and the dialog still ends with IDOK.
void CSelectEncodingDlg::OnOK() {
  if (QListWidgetItem* item = Item<QListWidget>(1128)->currentItem())
    current = item->data(Qt::UserRole).toInt();
  EndDialog(IDOK);
}

// ---- Scanning ----

CScanningDlg::CScanningDlg(QWidget* parent)
    : CDialog(kScanningTemplate, parent, Qt::Tool | Qt::FramelessWindowHint) {
  setModal(false);
}

void CScanningDlg::SetFile(const QString& path) {
  SetDlgItemText(1117, path);
  // repaint() draws at once instead of waiting for the event loop, so the name shows even while
  // the caller is busy scanning.
  if (QWidget* label = GetDlgItem(1117)) label->repaint();
}

QString CScanningDlg::File() const { return GetDlgItemText(1117); }

// ---- Conversion progress ----

CConversionProgressDlg::CConversionProgressDlg(QWidget* parent)
    : CDialog(kProgressTemplate, parent) {
  GetDlgItem(IDOK)->hide();
  GetDlgItem(1121)->hide();
}

void CConversionProgressDlg::SetLines(const QString& source, const QString& destination) {
  SetDlgItemText(1115, source);
  SetDlgItemText(1116, destination);
}

// An upper bound below the lower one is raised to it, so (0, -1) becomes (0, 0), which
// QProgressBar shows as a busy bar. This also keeps the bounds in the order std::clamp needs in
// SetPosition.
void CConversionProgressDlg::SetRange(int lower, int upper) {
  Item<QProgressBar>(1114)->setRange(lower, std::max(lower, upper));
}

void CConversionProgressDlg::SetPosition(int position) {
  auto* bar = Item<QProgressBar>(1114);
  // QProgressBar ignores a value outside its range, so the position is clamped: 12 in a range of 0
  // to 10 shows as 10.
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

int CConversionProgressDlg::Position() const { return Item<QProgressBar>(1114)->value(); }
int CConversionProgressDlg::Maximum() const { return Item<QProgressBar>(1114)->maximum(); }
QString CConversionProgressDlg::SourceLine() const { return GetDlgItemText(1115); }
QString CConversionProgressDlg::DestinationLine() const { return GetDlgItemText(1116); }

// Does not close the window. A Yes only sets the caller's flag, which the conversion has to poll
// and which must outlive this dialog; after a No the work simply goes on.
void CConversionProgressDlg::OnCancel() {
  int answer = ConverterMessageBox(this, CvtText(IDS_CVT_CANCEL_QUESTION),
                                   CvtText(IDS_CVT_CANCEL_CAPTION), QMessageBox::Question,
                                   QMessageBox::Yes | QMessageBox::No);
  if (answer == IDYES && cancelFlag) *cancelFlag = true;
}

}  // namespace cvt
