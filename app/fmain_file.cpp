// The main frame's File commands on whole fonts (New, Open, Save, Save As,
// Save All, Generate, Revert, Close All), the open-font list's messages, and
// the dialogs the font files' readers and writers ask through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/fmain.h"
#include "app/fontsdlg.h"
#include "dialogs/fontfiledlg.h"
#include "dialogs/fontinfo/ttodlg.h"
#include "dialogs/fontprompts.h"
#include "formats/native/fileops/fontfile.h"
#include "formats/native/fileops/glyphlimit.h"
#include "formats/native/fileops/workspace.h"
#include "formats/postscript/t1writer.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "platform/lastfolder.h"
#include "scripting/host/macrolist.h"
#include "session/fontlist.h"
#include "ui/batchundo.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/messaging.h"
#include "ui/hooks.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/strings.h"
#include "ui/windowplace.h"

namespace {

constexpr int kGlyphLimit = kFontFileGlyphLimit;

enum FileCommand : int {};

QString Res(uint32 id) { return QString::fromStdString(LoadResString(id)); }

// The message dialog: "OK" alone, or a question with two buttons (true
// for the first).
bool Message(const QString& message, const QString& question, const QString& yes = QString(),
             const QString& no = QString()) {
  CMsgDlg dlg(QApplication::activeWindow());
  dlg.m_strMessage = message;
  dlg.m_strQuestion = question;
  if (yes.isEmpty()) {
    dlg.m_bShowCancel = 0;
  } else {
    dlg.m_strOk = yes;
    dlg.m_strCancel = no;
  }
  return dlg.DoModal() == 1;
}

// The glyph limit a font file can hold, said to the user with the font's
// own glyph count.
void GlyphLimitMessage(const FONT* font) {
  QString question = Res(IDS_SAVE_REMOVE_GLYPHS);
  if (font) question = QString::fromStdString(GlyphLimitRefusal(font->GlyphCount())) + QLatin1Char('\n') + question;
  Message(Res(IDS_SAVE_TOO_MANY_GLYPHS).replace(QLatin1String("%d"), QString::number(kGlyphLimit)), question);
}

// The font (index < 0: the current one) that Save As and Generate write, or
// null when there is none or when it holds more glyphs than a file can (the
// user is told and the windows refreshed).
FONT* FontToWrite(FMAIN* frame, int& index) {
  if (g_fontList.Count() <= 0) return nullptr;
  if (index < 0) index = g_fontList.current;
  FONT* font = g_fontList.GetFont(index);
  if (!font) return nullptr;
  if (font->GlyphCount() >= kGlyphLimit) {
    GlyphLimitMessage(font);
    frame->OnMessage(UM_COMMAND, CMD_REFRESH, 0);
    return nullptr;
  }
  return font;
}

// The first "Save" macro before a font is written (made current for the
// time of the macro when asked); false when the macro closed the font.
bool RunSaveMacro(FMAIN* frame, int index, const FONT* font, bool makeCurrent) {
  frame->RunFirstMacro(MACRO_SAVE, makeCurrent ? index : -1);
  return g_fontList.GetFont(index) == font;
}

QString FileName(const FONT* font) {
  return font && font->file_name ? QString::fromLocal8Bit(font->file_name.get()) : QString();
}

std::string Local(const QString& path) { return path.toLocal8Bit().toStdString(); }

// The name part of a font's file name, without folder and extension.
QString StemOf(const FONT* font) {
  const QString name = FileName(font);
  return name.isEmpty() ? QString() : QFileInfo(name).completeBaseName();
}

QString StartFolder(const char* key) {
  const char* folder = GetLastFolder(key);
  return folder ? QString::fromLocal8Bit(folder) : QDir::currentPath();
}

// A file system mounted read-only is left to the writer, whose message
// names that reason.
bool ReadOnlyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 &&
         ((st.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno != EROFS));
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The writers' questions, answered by the dialogs.
std::vector<bool> g_workLevels;

void BeginWork(uint32 caption, uint32 message) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool level = caption != 0;
  if (level) {
    ProgressBegin();
    ProgressSetTitleId(caption);
    if (message) ProgressSetTextId(message);
  }
  g_workLevels.push_back(level);
}

void EndWork() {
  if (g_workLevels.empty()) return;
  if (g_workLevels.back()) ProgressEnd();
  g_workLevels.pop_back();
  QApplication::restoreOverrideCursor();
}

void WorkText(const char* text) {
  if (!g_workLevels.empty() && g_workLevels.back()) ProgressSetText(QString::fromUtf8(text));
}

bool AskOpenContours(bool* closedOnly, bool* highlight) {
  COpenContoursWarning dlg(QApplication::activeWindow());
  if (dlg.exec() != QDialog::Accepted) return false;
  *closedOnly = COpenContoursWarning::handling == 1;
  *highlight = COpenContoursWarning::highlight;
  return true;
}

bool AskEncodingExport(uint16* charset) {
  CEncodingExport dlg(QApplication::activeWindow());
  dlg.choice = CEncodingExport::kChoiceBitstream;
  if (dlg.DoModal() != 1) return false;
  *charset = dlg.Charset(*charset);
  return true;
}

bool AskQuestion(uint32 textId, uint32 questionId, const char* checkText, bool* checked) {
  CMsgDlg dlg(QApplication::activeWindow(), checkText ? CMsgDlg::kTemplateCheck : CMsgDlg::kTemplate);
  dlg.m_strMessage = Res(textId);
  dlg.m_strQuestion = Res(questionId);
  dlg.m_strOk = Res(IDS_YES);
  dlg.m_strCancel = Res(IDS_NO);
  if (checkText) dlg.m_strCheck1 = QString::fromUtf8(checkText);
  const bool yes = dlg.DoModal() == 1;
  if (checked) *checked = yes && dlg.m_bCheck1;
  return yes;
}

bool AskUPM() {
  if (CUPMWarning::doNotShowAgain) return false;
  CUPMWarning dlg(QApplication::activeWindow());
  dlg.exec();
  fileops::Hooks().upmWarningOn = !CUPMWarning::doNotShowAgain;
  return dlg.doNotExport;
}

bool HasFonts(FMAIN&, int) { return g_fontList.Count() > 0; }
// Cascade: every window not minimised at three quarters of the document
// area, each a title bar lower and to the right of the one before, the
// active one on top.
void CascadeDocuments(QMdiArea* mdi) {
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
    if (sub->isVisible() && !sub->isMinimized()) subs << sub;
  if (subs.isEmpty()) return;
  QMdiSubWindow* active = mdi->activeSubWindow();
  const QRect area = mdi->viewport()->rect();
  const int step = std::max(16, subs.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subs.front()) + 4);
  const QSize size = (area.size() * 3 / 4).expandedTo(QSize(240, 160)).boundedTo(area.size());
  const int roomX = std::max(1, area.width() - size.width() + 1);
  const int roomY = std::max(1, area.height() - size.height() + 1);
  for (int i = 0; i < subs.size(); i++) {
    QMdiSubWindow* sub = subs[i];
    if (sub->isMaximized()) sub->showNormal();
    sub->setGeometry(QRect(QPoint((i * step) % roomX, (i * step) % roomY), size));
    sub->raise();
  }
  if (active && subs.contains(active)) {
    active->raise();
    mdi->setActiveSubWindow(active);
  }
}

bool HasDocumentWindows(FMAIN& f, int) {
  for (QMdiSubWindow* sub : f.MdiClient()->subWindowList())
    if (sub->isVisible()) return true;
  return false;
}

// OpenType output of a font whose em is not 1000 units: true for "Font
// Info...", which opens Font Info.
bool AskOtfUpm() {
  // The two lines of the text in the dialog's two fields, the second one
  // in the layout whose second field takes two lines.
  CMsgDlg dlg(QApplication::activeWindow(), 27361);
  dlg.m_strMessage = QStringLiteral("UPM is not 1000 which is not recommended for OpenType fonts.");
  dlg.m_strQuestion =
      QStringLiteral("Please rescale font using Dimensions page of the Font Info dialog box.");
  dlg.m_strOk = QStringLiteral("Font Info...");
  dlg.m_strCancel = QStringLiteral("Ignore");
  if (dlg.DoModal() != 1) return false;
  // Font Info opens on the page the text names, where the em is rescaled.
  const std::vector<int>& pages = FontInfoTreeStrings();
  const auto upm = std::find(pages.begin(), pages.end(), int(IDS_TTO_UPM));
  if (upm != pages.end()) CTrueTypeDlg::lastPage = int(upm - pages.begin());
  CommandRegistry::Instance().Dispatch(ID_FILE_FONTINFO, MainWindow());
  return true;
}

void AskCustomTables(FONT* font) {
  CTTCustomTablesDlg dlg(QApplication::activeWindow());
  dlg.font = font;
  dlg.DoModal();
}

bool ChooseMembers(const std::vector<std::string>& names, std::vector<int32>* chosen) {
  CTTCDlg dlg(QApplication::activeWindow());
  dlg.names = names;
  if (dlg.DoModal() != 1) return false;
  chosen->clear();
  for (size_t i = 0; i < dlg.selected.size(); ++i)
    if (dlg.selected[i]) chosen->push_back(int32(i));
  return !chosen->empty();
}

// Where a workspace records a font's window.
bool PlaceOfFontWindow(int32 index, workspace::WINDOWPLACE* place) {
  auto* frame = dynamic_cast<FMAIN*>(EditorFrame());
  QWidget* window = frame ? frame->FontWindowOf(index) : nullptr;
  return window && DocumentWindowPlace(window, place);
}

// Saving a workspace where a native file that is not the font's own
// already stands beside the font: "No" keeps it (the font is then saved
// beside the workspace).
bool ConfirmReplace(const char* nativePath) {
  const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                           .arg(QString::fromUtf8(nativePath));
  return QMessageBox::question(QApplication::activeWindow(),
                               QString::fromStdString(LoadResString(IDS_APP_TITLE)), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

void FMAIN::InstallFileCallbacks() {
  g_fontList.frame = this;
  fileops::HOOKS& p = fileops::Hooks();
  p.progress = ProgressStep;
  p.chooseMembers = ChooseMembers;
  p.beginWork = BeginWork;
  p.endWork = EndWork;
  p.workText = WorkText;
  p.openContours = AskOpenContours;
  p.encodingExport = AskEncodingExport;
  p.ask = AskQuestion;
  p.upmWarning = AskUPM;
  p.upmWarningOn = !CUPMWarning::doNotShowAgain;
  p.customTables = AskCustomTables;
  p.otfUpm = AskOtfUpm;
  p.terminal = T1ExportTerminal;
  workspace::HOOKS& hooks = workspace::Hooks();
  hooks.placeOf = PlaceOfFontWindow;
  hooks.confirmReplace = ConfirmReplace;
}

void FMAIN::RemoveFileCallbacks() {
  if (g_fontList.frame == this) g_fontList.frame = nullptr;
  fileops::Hooks() = fileops::HOOKS();
  workspace::Hooks() = workspace::HOOKS();
}

RecentFileList& FMAIN::RecentFiles() {
  if (CKorvaneApp* app = KorvaneApp()) return app->recentFiles;
  return ownRecentFiles_;
}

QWidget* FMAIN::FontWindowOf(int index) const {
  if (index < 0) return nullptr;
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    QWidget* w = TargetOf(sub) ? static_cast<QWidget*>(sub) : sub->widget();
    if (w && win::SendMessage(w, UM_WINDOWKIND, 0, 0) == WINDOWKIND_FONT &&
        win::SendMessage(w, UM_GETFONT, 0, 0) == index)
      return w;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Open

bool FMAIN::OpenFontFile(const QString& path, int mode) { return OpenFontPath(Local(path), mode); }

namespace {

// Fonts opened from the index on that hold more glyphs than a file can:
// the user hears at once that they are viewed and edited, never saved.
void TellGlyphLimit(const FMAIN* frame, int32 first) {
  if (!g_fontList.interactive || frame->unattended) return;
  QStringList lines;
  for (int32 i = std::max(first, 0); i < g_fontList.Count(); ++i) {
    const FONT* font = g_fontList.GetFont(i);
    if (!OverGlyphLimit(font)) continue;
    const char* name = font->GetFullName();
    const QString text = QString::fromStdString(GlyphLimitNotice(font->GlyphCount()));
    lines << (name && *name ? QString::fromLatin1(name) + QStringLiteral(": ") + text : text);
  }
  if (!lines.isEmpty()) Message(lines.join(QLatin1Char('\n')), QString());
}

}  // namespace

bool FMAIN::OpenFontPath(const std::string& path, int mode) {
  std::string p = path;
  if (!p.empty() && p.front() == '"') {
    p.erase(0, 1);
    if (!p.empty() && p.back() == '"') p.pop_back();
  }
  openRequests_.emplace_back(QFile::decodeName(p.c_str()), mode);
  const int32 before = g_fontList.Count();
  int32 index = -1;
  const int code = g_fontList.OpenFont(p.c_str(), &index);
  std::string recent;
  if (mode & 1) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(p, error);
    recent = error ? p : absolute.lexically_normal().string();
  }
  // Each outcome also goes to the standard output, for those who start the
  // editor from a shell or a script.
  const char* shown = p.c_str();
  if (code == kOpenOK)
    std::fprintf(stdout, "korvane46: opened %s\n", shown);
  else if (code == kOpenHandled)
    std::fprintf(stdout, "korvane46: %s is open already or was handled\n", shown);
  // A file of no known kind is named in the reason itself.
  const std::string reason = code == kOpenUnknownType ? UnknownKindMessage(p.c_str()) : OpenErrorText(code);
  if (code != kOpenOK && code != kOpenHandled) {
    std::fprintf(stdout, "korvane46: %s\nERROR! Import failed for the following reason:\n%s\n", shown,
                 reason.c_str());
    // The reader's own reason (the cause, the table or byte that failed).
    if (code != kOpenUnknownType && !g_fontList.lastMessage.empty())
      std::fprintf(stdout, "%s\n", g_fontList.lastMessage.c_str());
  }
  std::fflush(stdout);
  if (code == kOpenHandled) {
    if (index >= 0) {
      // Open already: its window comes forward.
      g_fontList.current = index;
      if (QWidget* w = FontWindowOf(index)) {
        QWidget* frame = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget())
                             ? w->parentWidget()
                             : w;
        if (frame->isMinimized()) frame->showNormal();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) mdi_->setActiveSubWindow(sub);
      }
      if (!recent.empty()) RecentFiles().Add(recent);
    } else if (g_fontList.Count() > before) {
      // Collection members were added: each opens in its own font window,
      // as any font does. Fonts that a workspace opened have theirs.
      if (!recent.empty()) RecentFiles().Add(recent);
      for (int32 i = before; i < g_fontList.Count(); ++i) {
        if (FontWindowOf(i)) continue;
        g_fontList.current = i;
        if (CFontsDlg* fonts = FontsPanel()) fonts->AddFontItem(i);
        NewFontWindow();
      }
      TellGlyphLimit(this, before);
    }
    return true;
  }
  if (code >= 0) {
    OnFontAppended(recent);
    NewFontWindow();
    TellGlyphLimit(this, before);
    if (mode & 2) RunFirstMacro(MACRO_OPEN);
    return true;
  }
  // The reader's reason, naming the table or record, goes below.
  Message(Res(IDS_IMPORT_FAILED).replace(QLatin1String("%s"), QString::fromLocal8Bit(reason.c_str())),
          code == kOpenUnknownType ? QString() : QString::fromStdString(g_fontList.lastMessage));
  return false;
}

void FMAIN::OpenFonts() {
  CFontFileDialog dlg(true, QStringLiteral("qgf"), QString(), Res(IDS_OPEN_FILTER), this,
                      CQGFFileDialog::kOpenTemplate);
  dlg.setFileMode(QFileDialog::ExistingFiles);
  dlg.setDirectory(StartFolder("FontOpen"));
  if (dlg.exec() != QDialog::Accepted) return;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return;
  SetLastFolder(Local(files.front()), "FontOpen");
  for (const QString& f : files) OpenFontFile(f, 3);
}

void FMAIN::UpdateRecentFileMenu(QMenu* file) {
  for (QAction* a : file->actions())
    if (a->property("recentFile").isValid()) {
      file->removeAction(a);
      a->deleteLater();
    }
  QAction* exit = nullptr;
  for (QAction* a : file->actions())
    if (a->data().toInt() == ID_APP_EXIT || CommandRegistry::Instance().Action(ID_APP_EXIT) == a)
      exit = a;
  const std::vector<std::string> entries = RecentFiles().Entries();
  if (entries.empty()) return;
  // Before the separator that stands above Exit.
  QAction* before = exit;
  const QList<QAction*> all = file->actions();
  const int at = exit ? int(all.indexOf(exit)) : -1;
  if (at > 0 && all[at - 1]->isSeparator()) before = all[at - 1];
  auto* line = new QAction(file);
  line->setSeparator(true);
  line->setProperty("recentFile", QString());
  file->insertAction(before, line);
  const QFontMetrics metrics(file->font());
  for (size_t i = 0; i < entries.size(); ++i) {
    const QString path = QString::fromLocal8Bit(entries[i].c_str());
    QString shown = metrics.elidedText(path, Qt::ElideMiddle, metrics.averageCharWidth() * 60);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), file);
    a->setProperty("recentFile", path);
    a->setStatusTip(path);
    connect(a, &QAction::triggered, this, [this, path] {
      // A file that is gone leaves the list, as it cannot be opened.
      if (!OpenFontFile(path, 3) && !QFileInfo::exists(path)) {
        const std::vector<std::string>& now = RecentFiles().Entries();
        for (size_t k = 0; k < now.size(); ++k)
          if (now[k] == Local(path)) {
            RecentFiles().Remove(int(k));
            break;
          }
      }
    });
    file->insertAction(before, a);
  }
}

void FMAIN::OnFontAppended(const std::string& path) {
  if (!path.empty()) RecentFiles().Add(path);
  if (g_fontList.Count() > 0) g_fontList.current = g_fontList.Count() - 1;
  if (CFontsDlg* fonts = FontsPanel()) fonts->AddFontItem(g_fontList.Count() - 1);
}

void FMAIN::NewFont() {
  auto font = std::make_unique<FONT>(true);
  font->MapEncoding();
  g_fontList.AddFont(std::move(font), nullptr);
  OnFontAppended({});
  NewFontWindow();
}

// ---------------------------------------------------------------------------
// Save

bool FMAIN::ReportWrite(int code, int index, const QString& path, bool asNewFile, bool install,
                        long long startedAt) {
  FONT* font = g_fontList.GetFont(index);
  switch (code) {
    case kWriteOK:
    case kWriteMetricsFailed:
      break;
    case kWriteCancelled:
      return false;
    case kWriteNoFont:
      if (font)
        GlyphLimitMessage(font);
      return false;
    case kWriteReadOnly:
      Message(Res(IDS_SAVE_READ_ONLY), Res(IDS_SAVE_ABORTED));
      return false;
    default:
      // The system's reason below the line; "the previous file is
      // unchanged" only when there was one.
      Message(QString::fromStdString(WriteFailureText(code, g_fontList.lastWriteReplaced)),
              QString::fromStdString(g_fontList.lastWriteError || g_fontList.lastMessage.empty()
                                         ? WriteFailureReason(g_fontList.lastWriteError)
                                         : g_fontList.lastMessage));
      return false;
  }
  if (asNewFile) RecentFiles().Add(Local(QFileInfo(path).absoluteFilePath()));
  if (code == kWriteMetricsFailed) {
    // Name the metrics files that the settings asked for and that were not
    // written by this generation.
    EXPORTSETTINGS s;
    if (font && font->exportSettings && (font->exportFlags & FONT::kExportOwnSettings))
      s = *font->exportSettings;
    else if (g_options)
      s.FromOptions(*g_options);
    QStringList missing;
    const QFileInfo target(path);
    const QString stem = target.absolutePath() + QLatin1Char('/') + target.completeBaseName();
    auto check = [&](const QString& file) {
      struct stat st {};
      if (::stat(Local(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime < startedAt)
        missing << file;
    };
    if (s.T1AFM) check(stem + QStringLiteral(".afm"));
    if (s.T1PFM) check(stem + QStringLiteral(".pfm"));
    Message(QString::fromUtf8(WriteResultText(code)), missing.join(QLatin1Char('\n')));
  }
  if (install) {
    const int r = g_fontList.InstallFont(font, Local(path).c_str());
    if (r != 1) {
      const QString line = QString::fromStdString(g_fontList.lastMessage);
      Message(line.isEmpty() ? QStringLiteral("This kind of font file is not installed.") : line,
              QString());
    }
  }
  return true;
}

void FMAIN::SaveFont(int index) {
  FONT* font = g_fontList.GetFont(index);
  if (!font) return;
  if (!font->file_name || !font->file_name[0]) {
    SaveFontAs(index);
    return;
  }
  // The native file beside the one the font came from.
  const QFileInfo info(FileName(font));
  const QString target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral(".qgf");
  const std::string t = Local(target);
  if (!Exists(t)) {
    // A folder that cannot be written turns Save into Save As.
    const int fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      SaveFontAs(index);
      return;
    }
    ::close(fd);
    ::unlink(t.c_str());
  }
  if (!RunSaveMacro(this, index, font, true)) return;
  if (font->GlyphCount() >= kGlyphLimit) {
    GlyphLimitMessage(font);
    return;
  }
  if (ReadOnlyFile(t)) {
    Message(Res(IDS_SAVE_READ_ONLY), Res(IDS_SAVE_ABORTED));
    return;
  }
  // Another file of that name: the font came from another format (names
  // are compared exactly, as the file system does).
  if (Exists(t) && FileName(font) != target &&
      !Message(Res(IDS_FILE_EXISTS).replace(QLatin1String("%1"), info.completeBaseName()),
               Res(IDS_ASK_REPLACE), Res(IDS_YES), Res(IDS_NO)))
    return;
  const long long started = std::time(nullptr);
  const int code = g_fontList.WriteFontFile(font, t.c_str(), 0, kFileNative, index);
  ReportWrite(code, index, target, false, false, started);
}

void FMAIN::SaveFontAs(int index) {
  FONT* font = FontToWrite(this, index);
  if (!font) return;
  CQGFFileDialog dlg(false, QStringLiteral("qgf"), StemOf(font), Res(IDS_SAVE_FILTER), this,
                     CQGFFileDialog::kSaveTemplate);
  // The font's own folder first: Save As mostly keeps a font beside its
  // source.
  const QString own = FileName(font).isEmpty() ? QString() : QFileInfo(FileName(font)).absolutePath();
  dlg.setDirectory(!own.isEmpty() && QFileInfo(own).isDir() ? own : StartFolder("FontSave"));
  if (!StemOf(font).isEmpty()) dlg.selectFile(StemOf(font));
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
    const QString path = dlg.selectedFiles().front();
    SetLastFolder(Local(path), "FontSave");
    // The current font stays current for the "Save" macro here.
    if (!RunSaveMacro(this, index, font, false)) {
      OnMessage(UM_COMMAND, CMD_REFRESH, 0);
      return;
    }
    const long long started = std::time(nullptr);
    const int code = g_fontList.GenerateFont(index, Local(path).c_str(), 0, kFileNative);
    if (ReportWrite(code, index, path, true, false, started))
      OnMessage(UM_GLYPHSETCHANGED, WParam(index), 0);
  }
  OnMessage(UM_COMMAND, CMD_REFRESH, 0);
}

void FMAIN::SaveAll() {
  for (int i = 0; i < g_fontList.Count(); ++i) SaveFont(i);
}

void FMAIN::GenerateFont(int index) {
  FONT* font = FontToWrite(this, index);
  if (!font) return;
  CFontFileDialog dlg(false, QStringLiteral("qgf"), StemOf(font), Res(IDS_GENERATE_FILTER), this,
                      CQGFFileDialog::kGenerateTemplate);
  dlg.setWindowTitle(QStringLiteral("Generate Font"));
  dlg.font = font;
  dlg.BuildSummary();
  dlg.setDirectory(StartFolder("FontSave"));
  if (!StemOf(font).isEmpty()) dlg.selectFile(StemOf(font));
  if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
    const QString path = dlg.selectedFiles().front();
    SetLastFolder(Local(path), "FontSave");
    const int filter = dlg.FilterIndex();
    // The "Multiple Master" filters ask for all masters; a font of one
    // master is written as it is.
    const int allMasters = (filter == 4 || filter == 6) && font->Masters() > 1 ? 1 : 0;
    if (!RunSaveMacro(this, index, font, true)) {
      OnMessage(UM_COMMAND, CMD_REFRESH, 0);
      return;
    }
    const long long started = std::time(nullptr);
    const int code = g_fontList.GenerateFont(index, Local(path).c_str(), allMasters, -1);
    if (ReportWrite(code, index, path, true, dlg.installFlag != 0, started))
      OnMessage(UM_GLYPHSETCHANGED, WParam(index), 0);
  }
  OnMessage(UM_COMMAND, CMD_REFRESH, 0);
}

// ---------------------------------------------------------------------------
// Revert and close

void FMAIN::RevertFont() {
  const int index = g_fontList.current;
  FONT* font = g_fontList.GetFont(index);
  if (!font || !font->file_name || !font->file_name[0]) return;
  if (font->modified &&
      !Message(QStringLiteral("Do you want to revert current font to the last saved version?"),
               QString(), Res(IDS_YES), Res(IDS_NO)))
    return;
  const std::string path = font->file_name.get();
  int error = 0;
  std::unique_ptr<FONT> read(g_fontList.ReadFontFile(path.c_str(), &error));
  if (!read) {
    if (error != kOpenOK && error != kOpenHandled)
      Message(Res(IDS_IMPORT_FAILED)
                  .replace(QLatin1String("%s"), QString::fromUtf8(OpenErrorText(error))),
              QString::fromStdString(g_fontList.lastMessage));
    return;
  }
  font->Assign(read.get(), true);
  SetString(&font->file_name, path.c_str());
  font->modified = 0;
  OnMessage(UM_GLYPHSETCHANGED, WParam(index), GLYPHSET_CELLMAP);
  SendToDocuments(UM_MASTERSCHANGED, WParam(index), 0);
  // The window and the Masters panel are back on the first master.
  OnMessage(UM_SETMASTER, 0, 0);
  OnMessage(UM_SETMASTER, 1, 0);
}

int FMAIN::CloseFont(int index, bool destroyWindow) {
  if (!closing) return 1;
  // An operation in progress walks the font's glyphs.
  if (ProgressLevel() > 0) return 0;
  FONT* font = g_fontList.GetFont(index);
  if (index < 0 || index >= g_fontList.Count()) return 1;
  if (font && font->modified && unattended) {
    const std::string kept = g_fontList.KeepSwapFile(index);
    const QByteArray name = font->info.font_name ? QByteArray(font->info.font_name.get()) : "No-Name";
    if (kept.empty())
      std::fprintf(stderr, "korvane46: the unsaved changes of %s could not be kept\n", name.constData());
    else
      std::fprintf(stderr, "korvane46: the unsaved changes of %s are kept in %s\n", name.constData(),
                   kept.c_str());
  } else if (font && font->modified) {
    CFontClose dlg(this);
    dlg.fontName = font->info.font_name && font->info.font_name[0]
                       ? QString::fromUtf8(font->info.font_name.get())
                       : Res(IDS_CLOSE_UNNAMED_FONT);
    const int answer = dlg.DoModal();
    if (answer == win32::IDCANCEL) return 0;
    if (answer == win32::IDYES) {
      SaveFont(index);
      // A save that failed, was refused or became a cancelled Save As
      // keeps the font open.
      font = g_fontList.GetFont(index);
      if (font && font->modified) return 0;
    }
  }
  QWidget* window = FontWindowOf(index);
  SendMessageToDescendants(this, UM_FONTCLOSED, WParam(index), 0);
  g_fontList.RemoveFont(index);
  if (CFontsDlg* fonts = FontsPanel()) fonts->OnFontClosed(index);
  if (destroyWindow && window) {
    QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window;
    frame->close();
    frame->deleteLater();
  }
  return 1;
}

void FMAIN::CloseAll() {
  while (g_fontList.Count() > 0)
    if (!CloseFont(0, true)) break;
}

// ---------------------------------------------------------------------------
// Messages and commands

MsgResult FMAIN::OnFontMessage(uint32_t id, WParam wparam, LParam lparam, bool* handled) {
  *handled = true;
  switch (id) {
    case UM_GETCURRENTFONT:
      return PtrParam(g_fontList.current >= 0 ? g_fontList.GetFont(g_fontList.current) : nullptr);
    case UM_GETFONTBYINDEX: {
      const int32 i = int32(wparam);
      return i >= 0 && i < g_fontList.Count() ? PtrParam(g_fontList.GetFont(i)) : 0;
    }
    case UM_GETCURRENTFONTINDEX:
      return g_fontList.Count() > 0 ? g_fontList.current : -1;
    case UM_FONTCLOSED: {
      FONT* font = int(wparam) >= 0 && int(wparam) < g_fontList.Count() ? g_fontList.GetFont(int(wparam))
                                                                           : nullptr;
      const int closed = CloseFont(int(wparam), lparam != 0);
      // A batch run's undo step goes with its font.
      if (closed) BATCHUNDO::Instance().Drop(font);
      return closed;
    }
    case UM_GLYPHCHANGING: {
      // A glyph of the current font is about to change: the font is
      // modified and the glyph as it is now is kept for Undo.
      FONT* font = g_fontList.current >= 0 ? g_fontList.GetFont(g_fontList.current) : nullptr;
      if (!font) return 0;
      // The active glyph window hears of it first: a tool's pending work
      // on that glyph goes into it before the snapshot is taken.
      if (QWidget* doc = ActiveDocument();
          doc && win::SendMessage(doc, UM_WINDOWKIND, 0, 0) == WINDOWKIND_GLYPH)
        win::SendMessage(doc, UM_GLYPHCHANGING, wparam, lparam);
      font->modified = 1;
      // The change comes after a batch run's step, which Undo no longer
      // reaches in order.
      BATCHUNDO::Instance().Drop(font);
      const int32 i = int32(intptr_t(wparam));
      GLYPH* glyph = i >= 0 && i < font->GlyphCount() ? font->GetGlyph(i) : nullptr;
      if (font->undo) font->undo->Remember(glyph, i, int16(lparam));
      return 0;
    }
    case UM_SETFONT:
      // The font window of that font comes forward, restored when it was
      // minimised.
      if (QWidget* w = FontWindowOf(int(intptr_t(wparam)))) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        if (!sub) sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub && sub->isMinimized()) sub->showNormal();
        if (sub) mdi_->setActiveSubWindow(sub);
      }
      return 0;
    case UM_FONTADDED:
      if (g_fontList.Count() > 0) g_fontList.current = g_fontList.Count() - 1;
      if (wparam != 0) RunFirstMacro(MACRO_OPEN);
      return -1;
    case UM_QUERY:
      switch (int(wparam)) {
        case QUERY_FONTCOUNT:
          return g_fontList.Count();
        case QUERY_ISOPENFONT:
          for (int32 i = 0; i < g_fontList.Count(); ++i)
            if (g_fontList.items[size_t(i)].font &&
                PtrParam(g_fontList.items[size_t(i)].font.get()) == lparam)
              return 1;
          return 0;
        case QUERY_FONTWINDOW:
          return PtrParam(FontWindowOf(int(lparam)));
        case QUERY_CELLSELECTION: {
          QWidget* w = FontWindowOf(int(lparam));
          return w ? win::SendMessage(w, UM_QUERY, QUERY_CELLSELECTION, lparam) : 0;
        }
        case QUERY_CHARTPAGE: {
          const int index = int(lparam) < 0 ? g_fontList.current : int(lparam);
          QWidget* w = FontWindowOf(index);
          return w ? win::SendMessage(w, UM_QUERY, QUERY_CHARTPAGE, index) : -1;
        }
        default:
          break;
      }
      break;
    case UM_COMMAND:
      if (int(wparam) == CMD_ADDFONT) {
        if (FONT* font = ParamPtr<FONT>(lparam)) {
          // The message hands the font over; it shows as an opened font
          // does, without the "Open" macros.
          g_fontList.AddFont(std::unique_ptr<FONT>(font), nullptr);
          OnFontAppended({});
          NewFontWindow();
          OnMessage(UM_FONTADDED, 0, 0);
        }
        return 0;
      }
      break;
    default:
      break;
  }
  *handled = false;
  return 0;
}

const CommandTable<FMAIN>& FMAIN::Commands() {
  using F = FMAIN;
  static const CommandTable<F> files = {
      {ID_FILE_NEW, [](F& f, int) { f.NewFont(); }},
      {ID_FILE_OPEN, [](F& f, int) { f.OpenFonts(); }},
      {ID_FILE_SAVE, [](F& f, int) { f.SaveFont(g_fontList.current); }, HasFonts},
      {ID_FILE_SAVE_AS, [](F& f, int) { f.SaveFontAs(-1); }, HasFonts},
      {ID_FILE_SAVE_ALL, [](F& f, int) { f.SaveAll(); }, HasFonts},
      {ID_FILE_GENERATE, [](F& f, int) { f.GenerateFont(-1); }, HasFonts},
      {ID_FILE_REVERT, [](F& f, int) { f.RevertFont(); },
       [](F&, int) {
         FONT* font = g_fontList.Count() > 0 ? g_fontList.GetFont(g_fontList.current) : nullptr;
         return font && font->file_name && font->file_name[0];
       }},
      {ID_FILE_CLOSE_ALL, [](F& f, int) { f.CloseAll(); }},
      // Font Info: the document windows pass it on to here, and Generate asks for it.
      {ID_FILE_FONTINFO, [](F& f, int) { f.FontInfo(-1); },
       [](F&, int) { return Hooks().main.fontInfo && g_fontList.CurrentFont(); }},
      {ID_FILE_IMPORT_METRICS, [](F& f, int) { f.ImportMetrics(-1); },
       [](F& f, int) {
         return f.ActiveDocument() && g_fontList.Count() > 0 && g_fontList.GetFont(g_fontList.current);
       }},
      // As the close button: each modified font asks to be saved.
      {ID_APP_EXIT, [](F& f, int) { f.close(); }},
      // The document windows: the active one closed (a font window closes
      // itself first), all of them arranged.
      {ID_FILE_CLOSE,
       [](F& f, int) {
         if (QMdiSubWindow* sub = f.mdi_->activeSubWindow()) sub->close();
       },
       [](F& f, int) { return f.mdi_->activeSubWindow() != nullptr; }},
      {ID_WINDOW_CASCADE, [](F& f, int) { CascadeDocuments(f.mdi_); }, HasDocumentWindows},
      {ID_WINDOW_TILE, [](F& f, int) { f.mdi_->tileSubWindows(); }, HasDocumentWindows},
      {ID_WINDOW_TILE_VERT, [](F& f, int) { f.mdi_->tileSubWindows(); }, HasDocumentWindows},
  };
  static const CommandTable<F> table = CommandTable<F>::Join({&files, &MacroCommands()});
  return table;
}

bool FMAIN::HasCommandHandler(int id) const { return Commands().Has(id); }
bool FMAIN::OnCommand(int id) { return Commands().Run(*this, id); }
bool FMAIN::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }
