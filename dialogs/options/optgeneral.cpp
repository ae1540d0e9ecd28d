// The "General" page: EPS scaling, autosave and backups, Unicode strings,
// the bitmap height of Create Bitmap, the device-metrics program and the
// address of the font catalogue the family-name lookup asks.
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QToolButton>

#include "dialogs/options/optpagewnds.h"
#include "model/options.h"
#include "ui/paint/gdi.h"

namespace {
using namespace win32;

// The browse button has no text here and gets its icon and tooltip in OnInitDialog. The path box
// and the button belong to the check box above them, and EnablePath switches the two together.
const DialogTemplate kGeneralTemplate = {
    IDD_OPT_GENERAL, "General", kOptPageCx, kOptPageCy, {
        {IDC_OPT_NORESCALE_EPS, "BUTTON", 10, 10, 310, 10,
         "Do not rescale EPS files (on import and export)", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_AUTOSAVE, "BUTTON", 10, 27, 104, 10, "Autosave fonts every", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_AUTOSAVE_TICK, "EDIT", 116, 25, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 150, 27, 40, 8, "minutes", 0},
        {IDC_OPT_BACKUP, "BUTTON", 10, 44, 310, 10, "Create backup files", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_UNICODE_STRINGS, "BUTTON", 10, 61, 310, 10,
         "&Allow to enter Unicode strings in dialogs", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_NOTE, "STATIC", 22, 72, 200, 8, "Windows 2000 or Windows XP required", 0},
        {-1, "STATIC", 10, 92, 200, 8, "Bitmap height for the Create Btimap command:", 0},
        {IDC_OPT_BITMAP_SIZE, "EDIT", 212, 90, 40, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_QUORVEL_USE, "BUTTON", 10, 114, 310, 10,
         "Use Quorvel program to generate device metrics tables in TT fonts",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 22, 130, 200, 8, "Location of the Quorvel.exe file:", 0},
        {IDC_OPT_QUORVEL_PATH, "EDIT", 22, 141, 278, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_BROWSE, "KvToolButton", 302, 140, 16, 14, "", WS_TABSTOP},
        {-1, "STATIC", 10, 164, 310, 8, "Font catalogue address for the family-name lookup:", 0},
        {IDC_OPT_CATALOGUE, "EDIT", 22, 175, 296, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
    }};

}  // namespace

COptGeneralPage::COptGeneralPage(OPT_GENERAL& record, QWidget* parent)
    : CRecordPage(kGeneralTemplate, record, parent) {
  MarkModifiedOn({IDC_OPT_NORESCALE_EPS, IDC_OPT_AUTOSAVE, IDC_OPT_BACKUP});
  // UpdateData has to come first, as EnablePath looks at the record. It also stores whatever has
  // been typed in the other fields, so Show, which fills the controls from the record, does not
  // undo it.
  OnClicked(IDC_OPT_QUORVEL_USE, [this] {
    UpdateData(true);
    EnablePath();
    Show();
  });
  OnClicked(IDC_OPT_BROWSE, [this] { Browse(); });
}

bool COptGeneralPage::OnInitDialog() {
  if (auto* note = Item<QLabel>(IDC_OPT_NOTE)) {
    QFont small(FontSubstitute(QStringLiteral("Small Fonts")));
    small.setPixelSize(9);
    small.setWeight(QFont::Normal);
    note->setFont(small);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
    note->setPalette(palette);
    // The note names the Windows versions the option needed; every system
    // this program runs on takes Unicode text in its dialogs.
    note->hide();
  }
  if (auto* browse = Item<QToolButton>(IDC_OPT_BROWSE)) {
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setToolTip(QStringLiteral("Browse"));
  }
  // Loads the controls from the record; EnablePath follows so that the path box and the button
  // match the stored setting from the start.
  COptionsPage::OnInitDialog();
  EnablePath();
  return true;
}

void COptGeneralPage::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_OPT_NORESCALE_EPS, r_.noRescaleEps);
  DDX_Check(dx, IDC_OPT_AUTOSAVE, r_.autoSave);
  DDX_Text(dx, IDC_OPT_AUTOSAVE_TICK, r_.autoSaveTick);
  DDX_Check(dx, IDC_OPT_BACKUP, r_.backup);
  DDX_Check(dx, IDC_OPT_UNICODE_STRINGS, r_.unicodeStrings);
  DDX_Text(dx, IDC_OPT_BITMAP_SIZE, r_.bitmapSize);
  DDX_Check(dx, IDC_OPT_QUORVEL_USE, r_.quorvelUse);
  // A path is bytes of the file system; the edit shows it decoded.
  QString path = QFile::decodeName(QByteArray::fromStdString(r_.quorvelPath));
  // The exchange works on a local QString, decoded from the record beforehand. When loading, that
  // text goes into the box; when saving, the box replaces it and the next line encodes it back.
  // The record is left alone when loading, so showing the page cannot alter the stored bytes.
  DDX_Text(dx, IDC_OPT_QUORVEL_PATH, path);
  if (dx->saveAndValidate) r_.quorvelPath = QFile::encodeName(path).toStdString();
  QString catalogue = QString::fromStdString(r_.catalogueAddress);
  DDX_Text(dx, IDC_OPT_CATALOGUE, catalogue);
  // Spaces around the address, as often come with pasted text, are removed before it is stored. An
  // address of nothing but spaces becomes an empty string.
  if (dx->saveAndValidate) r_.catalogueAddress = catalogue.trimmed().toStdString();
}

void COptGeneralPage::EnablePath() {
  for (int id : {IDC_OPT_QUORVEL_PATH, IDC_OPT_BROWSE}) EnableItem(id, r_.quorvelUse != 0);
}

// Lets the user pick the program file and stores its absolute path. Cancelling leaves the stored
// path as it is.
void COptGeneralPage::Browse() {
  // Takes over unsaved input first. The dialog then starts from the path as typed, and the final
  // Show does not overwrite other fields with old values.
  UpdateData(true);
  // Any executable will do here, so every file is offered.
  const QString current = QFile::decodeName(QByteArray::fromStdString(r_.quorvelPath));
  // The stored path is split between the dialog's folder and its file name: for /opt/tools/run.exe
  // it opens /opt/tools with run.exe selected. An empty path gives no starting folder and suggests
  // a default file name.
  QFileDialog dialog(this, QString(), current.isEmpty() ? QString() : QFileInfo(current).path(),
                     QStringLiteral("All files (*)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.selectFile(current.isEmpty() ? QStringLiteral("quorvel.exe") : QFileInfo(current).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  r_.quorvelPath = QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()).toStdString();
  // The box must receive the new path now, because the next UpdateData(true) would otherwise read
  // the old text back over it.
  Show();
}
