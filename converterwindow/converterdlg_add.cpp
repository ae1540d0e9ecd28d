// The Add, drop, command-line, Connect and Convert commands of the main
// window, and its answers to the engine's questions and progress.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "converter/app/converterlog.h"
#include "converter/engine/convertloop.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "converterwindow/treelistctrl.h"
#include "dialogs/fontfiledlg.h"
#include "ui/desktop/ansitext.h"
#include "ui/ownerdrawn.h"
#include "ui/progress.h"

using namespace win32;

namespace cvt {

namespace {

// absolutePath() drops the file name, and the slash is added where it is lacking: "/home/a/F.ttf"
// gives "/home/a/", while "/F.ttf" gives "/" and stays as it is.
std::string FolderOfPath(const QString& path) {
  QString folder = QFileInfo(path).absolutePath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder.toStdString();
}

// The files of a file dialog with the converter's filter, or nothing.
QStringList AskForFiles(QWidget* owner, uint32 filterId, CONVERTER_SETTINGS& s, int* filterIndex) {
  QFileDialog dialog(owner);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = ConvertFileFilter(CvtText(filterId));
  dialog.setNameFilters(filters);
  // The index is kept as the Windows dialogs count it, from 1.
  const int index = std::clamp(s.LastFilter, 1, std::max(1, int(filters.size()))) - 1;
  // A LastFilter of 9 with three filters clamps to 3 and gives index 2. With no filters at all the
  // clamp still yields index 0, which this test turns away.
  if (index < filters.size()) dialog.selectNameFilter(filters[index]);
  if (!s.OpenPath.empty()) dialog.setDirectory(QString::fromStdString(s.OpenPath));
  // On Cancel filterIndex is not written, so callers must test the list for emptiness before they
  // store the index.
  if (ExecFileDialog(dialog) != QDialog::Accepted) return {};
  *filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles();
}

// The folder question through the converter's file dialog.
class CConvertDirDialog : public CDirDialog {
 protected:
  int Exec(QFileDialog& dialog) override { return ExecFileDialog(dialog); }
};

}  // namespace

// ---- the window around an operation ----

void CConverterDlg::DisableChildren() {
  // Calls must not nest: a second one before EnableChildren would empty this list, and the
  // children of the first would stay disabled.
  disabled_.clear();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Child dialogs are windows of their own and must stay usable during the operation. A control
    // that is already disabled is not recorded, so EnableChildren does not turn it on by mistake.
    if (w->isWindow() || !w->isEnabled()) continue;
    // Held as a QPointer, so a control destroyed in the meantime reads as null in EnableChildren.
    disabled_.emplace_back(w);
    w->setEnabled(false);
  }
}

void CConverterDlg::EnableChildren() {
  for (auto& w : disabled_)
    if (w) w->setEnabled(true);
  disabled_.clear();
  // The loop restores the state from before the operation; the buttons are then set again from
  // what the operation left behind.
  RefreshButtons();
}

bool CConverterDlg::AddFile(const QString& path) {
  return trees_->AddFile(path.toStdString());
}

void CConverterDlg::RefreshAfterAdding() {
  // Ends the redraw pause that OnAdd and AddDroppedFiles begin before their loops.
  source_->SetRedraw(true);
  dest_->SetRedraw(true);
  ++trees_->busy;
  trees_->SyncSourceSelection();
  --trees_->busy;
  RecolourAll();
  RefreshPanes();
  // A batch that brought in no fonts leaves the flag as it was.
  if (trees_->fontsAdded > 0) trees_->converted = false;
}

void CConverterDlg::OnAdd() {
  trees_->showReadErrors = true;
  int filterIndex = 0;
  const QStringList files = AskForFiles(this, IDS_CVT_ADD_FILTER, Settings(), &filterIndex);
  if (files.isEmpty()) return;
  // While this count is above zero, OperationRunning() answers true and AddDroppedFiles turns
  // files away. It is lowered after the inner block, once OperationScope has ended.
  ++running_;
  {
    OperationScope operation;
    DisableChildren();
    repaint();
    source_->SetRedraw(false);
    dest_->SetRedraw(false);
    scanning_ = new CScanningDlg(this);
    scanning_->Create();
    // Counted from zero so that RefreshAfterAdding and the help test at the end judge this batch
    // alone.
    trees_->fontsAdded = 0;
    ++trees_->busy;
    trees_->BeginAddBatch();
    for (const QString& f : files) {
      scanning_->SetFile(f);
      // Lets the scanning dialog show the new name before AddFile occupies the thread.
      FlushOperationEvents();
      AddFile(f);
    }
    trees_->EndAddBatch();
    --trees_->busy;
    FlushOperationEvents();
    delete scanning_.data();
    // files.last() needs a non-empty list, which the early return above ensures. The next file
    // dialog opens in this folder.
    Settings().OpenPath = FolderOfPath(files.last());
    Settings().LastFilter = filterIndex;
    RefreshAfterAdding();
    EnableChildren();
  }
  --running_;
  RecolourAll();
  RefreshPanes();
  if (trees_->fontsAdded < 1 && Settings().LaunchTroubleshooter) OpenConverterHelp("troubl");
}

void CConverterDlg::AddDroppedFiles(const QStringList& paths) {
  // A drop that arrives while another operation runs is ignored, not queued.
  if (paths.isEmpty() || running_ != 0) return;
  ++running_;
  {
    OperationScope operation;
    source_->SetRedraw(false);
    dest_->SetRedraw(false);
    scanning_ = new CScanningDlg(this);
    scanning_->Create();
    ++trees_->busy;
    trees_->BeginAddBatch();
    for (const QString& f : paths) {
      scanning_->SetFile(f);
      AddFile(f);
    }
    trees_->EndAddBatch();
    --trees_->busy;
    delete scanning_.data();
    RefreshAfterAdding();
    RefreshButtons();
  }
  --running_;
}

void CConverterDlg::AddCommandLineFiles() {
  QStringList files;
  for (const QString& a : commandLine) {
    // Arguments that begin with a dash count as options and are not taken as files.
    if (a.isEmpty() || a.startsWith(QLatin1Char('-'))) continue;
    QFileInfo info(a);
    // The file system's own form of the path where the file exists.
    QString path = info.absoluteFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a missing file goes on to
    // AddFile under its absolute path.
    if (info.exists() && !info.canonicalFilePath().isEmpty()) path = info.canonicalFilePath();
    files << path;
  }
  // Emptied before the files are added, so a second call does not add them again.
  commandLine.clear();
  AddDroppedFiles(files);
}

void CConverterDlg::OnConnect() {
  ++running_;
  DisableChildren();
  int filterIndex = 0;
  const QStringList files = AskForFiles(this, IDS_CVT_CONNECT_FILTER, Settings(), &filterIndex);
  // Cancel skips just this block. The steps after it must still run, because the children are
  // already disabled and running_ is already raised.
  if (!files.isEmpty()) {
    OperationScope operation;
    scanning_ = new CScanningDlg(this);
    scanning_->Create();
    for (const QString& f : files) {
      scanning_->SetFile(f);
      FlushOperationEvents();
      trees_->AttachLWFNFile(f.toStdString());
    }
    delete scanning_.data();
    Settings().OpenPath = FolderOfPath(files.last());
    Settings().LastFilter = filterIndex;
  }
  ++trees_->busy;
  trees_->SyncDestSelection();
  --trees_->busy;
  RecolourAll();
  EnableChildren();
  // Comes after EnableChildren, which would otherwise have the last word on this button with its
  // saved state and RefreshButtons.
  Button(IDC_CVT_CONNECT)->setEnabled(trees_->referenceCount > 0);
  RefreshPanes();
  --running_;
}

void CConverterDlg::OnConvert() {
  // The window is passed twice: it answers the run's questions as CONVERTER_ASK and shows its
  // course as CONVERT_PROGRESS.
  CONVERT_RUN run(trees_, this, this);
  run.Start();
  std::string folder;
  CONVERTER_SETTINGS& s = Settings();
  if (s.Destination == 0) {
    CConvertDirDialog dir;
    dir.m_strWindowTitle = CvtText(IDS_CVT_DIR_TITLE);
    dir.m_strTitle = CvtText(IDS_CVT_DIR_PROMPT);
    dir.m_strSelDir = QString::fromStdString(s.CustomPath);
    // Leaving here needs no undoing, since running_ is not yet raised and no control is disabled.
    if (!dir.DoBrowse(this)) return;
    s.CustomPath = dir.m_strPath.toStdString();
    folder = s.CustomPath;
  } else if (s.Destination == 2) {
    folder = s.DestinationPath;
  }
  // An empty folder, as for a Destination other than 0 and 2, must stay empty: with a slash added
  // it would name the root directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  ++running_;
  {
    OperationScope operation;
    DisableChildren();
    // Cleared before the progress dialog gets its address. The dialog sets the flag, and
    // PumpMessages passes it on to the run.
    cancel_ = false;
    progress_ = new CConversionProgressDlg(this);
    progress_->cancelFlag = &cancel_;
    progress_->Create();
    RunConvert(run, folder);
    // progress_ turns null with the delete, so later progress calls do nothing and
    // FileAlreadyExists takes the main window as owner.
    delete progress_.data();
    EnableChildren();
  }
  --running_;
  RecolourAll();
  RefreshPanes();
  // A word of how the run ended under the destination's description.
  QString outcome;
  // Tested before the failures, so a run that was cancelled after some fonts failed is still
  // reported as cancelled, for example "3 of 10 fonts converted".
  if (run.cancel)
    outcome = QStringLiteral("Conversion cancelled: %1 of %2 fonts converted.")
                  .arg(run.convertedCount)
                  .arg(run.fontsToConvert);
  else if (run.failures.empty())
    outcome = QStringLiteral("Conversion finished: %1 font%2 converted%3.")
                  .arg(run.convertedCount)
                  .arg(run.convertedCount == 1 ? QString() : QStringLiteral("s"))
                  .arg(folder.empty() ? QString() : QStringLiteral(" into ") + QString::fromStdString(folder));
  else
    outcome = QStringLiteral("Conversion finished: %1 font%2 could not be converted.")
                  .arg(int(run.failures.size()))
                  .arg(run.failures.size() == 1 ? QString() : QStringLiteral("s"));
  const QString described = destPane_->toPlainText();
  destPane_->setPlainText(described.isEmpty() ? outcome : described + QStringLiteral("\n\n") + outcome);
  activateWindow();
}

// ---- answers to the engine ----

bool CConverterDlg::ReportReadError(const std::string& title, const std::string& path,
                                    const std::string& message, bool* dontShow) {
  // The path is UTF-8 while title and message are ANSI text, hence the two conversions.
  CReadErrorDlg dlg(AnsiToQString(title.c_str()), QString::fromStdString(path),
                    AnsiToQString(message.c_str()), this);
  // Any answer but OK returns false and leaves dontShow untouched.
  if (dlg.DoModal() != IDOK) return false;
  if (dontShow) *dontShow = dlg.dontShow != 0;
  return true;
}

int32 CConverterDlg::FileAlreadyExists(const std::string& path, std::string* newPath) {
  // The progress dialog, where there is one, owns the question, so that it opens above it.
  CFileExistsDlg dlg(progress_ ? static_cast<QWidget*>(progress_.data()) : this);
  dlg.path = QString::fromStdString(path);
  const int r = dlg.DoModal();
  // newPath is written for Save As alone; with any other answer the caller must not read a new
  // name from it.
  if (r == kExistsSaveAs && newPath) *newPath = dlg.path.toStdString();
  return r;
}

void CConverterDlg::ShowMessage(const std::string& text) {
  ConverterMessageBox(this, AnsiToQString(text.c_str()), QStringLiteral("Pelmarond"),
                      QMessageBox::Information, QMessageBox::Ok);
}

void CConverterDlg::ReportFailures(const std::vector<CONVERT_FAILURE>& failures) {
  QString text = QStringLiteral("These fonts were not converted:\n");
  for (const CONVERT_FAILURE& f : failures)
    text += QStringLiteral("\n%1: %2").arg(QString::fromStdString(f.source),
                                           AnsiToQString(f.reason.c_str()));
  ConverterMessageBox(this, text, QStringLiteral("Pelmarond"), QMessageBox::Warning,
                      QMessageBox::Ok);
}

void CConverterDlg::SetRange(int32 lower, int32 upper) {
  // Null outside a conversion, when there is no bar to move.
  if (progress_) progress_->SetRange(lower, upper);
}

void CConverterDlg::SetPosition(int32 position) {
  if (progress_) progress_->SetPosition(position);
}

void CConverterDlg::SetLines(const std::string& source, const std::string& destination) {
  if (progress_)
    progress_->SetLines(QString::fromStdString(source), AnsiToQString(destination.c_str()));
}

void CConverterDlg::PumpMessages(bool* cancel) {
  PumpOperationEvents();
  // Read after the events are pumped, so a Cancel click handled in that pass counts at once. The
  // caller's flag is set but not cleared here.
  if (cancel_ && cancel) *cancel = true;
}

}  // namespace cvt
