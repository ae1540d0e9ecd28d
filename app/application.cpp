#include "app/application.h"
#include "ui/printchart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include "app/fmain.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/splash.h"
#include "ui/strings.h"
#include "formats/native/fileops/saverecovery.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/messaging.h"
#include "ui/desktop/profile_qt.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/sysclipboard_qt.h"
#include "platform/sysclipboard.h"

namespace {

CKorvaneApp* g_app = nullptr;

const char kMimeType[] = "application/x-korvane-font";

// How long a start waits for a running copy to take its files.
constexpr int kHandOverWait = 3000;

// Writes a small file only when its content changes; false on failure.
bool WriteIfChanged(const QString& path, const QByteArray& content, bool* changed = nullptr) {
  if (changed) *changed = false;
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return true;
  existing.close();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  if (!ATOMICFILE::WriteFile(QFile::encodeName(path).toStdString(), content.constData(),
                             size_t(content.size())))
    return false;
  if (changed) *changed = true;
  return true;
}

// A value of the Exec key: the program in double quotes with the
// characters the desktop entry format reserves escaped.
QString QuoteExec(const QString& program) {
  QString q;
  for (QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      q += QLatin1Char('\\');
    if (c == QLatin1Char('%')) q += QLatin1Char('%');
    q += c;
  }
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString XmlEscape(QString s) {
  s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return s;
}

// Ends the event loop once a close of the main window went through. The
// close itself may ask (a font with unsaved changes) and run a nested event
// loop, so the outcome is read when the window hides or goes, not when the
// close request arrives.
class MainWindowEndWatch : public QObject {
 public:
  explicit MainWindowEndWatch(FMAIN* frame) : QObject(frame), frame_(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // (Also called while the frame is being destroyed: it is a plain
    // widget then.)
    if (watched == frame_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
      // Dropped when the frame (and with it this watch) goes first.
      QTimer::singleShot(0, this, [this] {
        auto* f = dynamic_cast<FMAIN*>(frame_.data());
        // exit, not quit: quit asks every window to close first, and a
        // floating panel that only hides would cancel the end.
        if (f && f->Closed()) QApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> frame_;
};

}  // namespace

CKorvaneApp* KorvaneApp() { return g_app; }

CKorvaneApp::CKorvaneApp() {
  g_app = this;
  CPrintChart::SetPrinterStore(&defaultPrinter);
}

CKorvaneApp::~CKorvaneApp() {
  if (qApp) qApp->removeEventFilter(this);
  if (g_app == this) {
    g_app = nullptr;
    CPrintChart::SetPrinterStore(nullptr);
  }
}

QString CKorvaneApp::ApplicationName() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return name.isEmpty() ? QStringLiteral("korvane46") : name;
}

QString CKorvaneApp::ProgramPath() { return QCoreApplication::applicationFilePath(); }

QString CKorvaneApp::InstanceSocket() { return SingleInstance::SocketPath(ApplicationName()); }

FMAIN* CKorvaneApp::MainFrame() const { return frame_.data(); }

void CKorvaneApp::ParseParam(const QString& text, bool isFlag, bool, QStringList* files) {
  if (isFlag || !files) return;
  QString t = text;
  while (!t.isEmpty() && t.back().unicode() < 32) t.chop(1);
  if (!t.isEmpty()) files->append(t);
}

bool CKorvaneApp::eventFilter(QObject* watched, QEvent* event) {
  if (SplashPreTranslate(watched, event)) return true;
  return QObject::eventFilter(watched, event);
}

bool CKorvaneApp::InitInstance(const QStringList& arguments) {
  // 1. Every platform here offers the wide-character interface.
  // 2. The command line: plain arguments are files. Only '-' marks a flag
  // here, since absolute paths begin with '/'.
  commandLineFiles.clear();
  for (int i = 0; i < arguments.size(); i++) {
    const QString& a = arguments[i];
    ParseParam(a, a.startsWith(QLatin1Char('-')), i + 1 == arguments.size(), &commandLineFiles);
  }
  // Files for an editor that already runs go to it, and this start ends.
  if (!commandLineFiles.isEmpty()) {
    QStringList commands;
    for (const QString& f : commandLineFiles) {
      QString path = f;
      if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
      if (path.endsWith(QLatin1Char('"'))) path.chop(1);
      commands << QStringLiteral("[open(\"%1\")]").arg(QFileInfo(path).absoluteFilePath());
    }
    const int accepted = SingleInstance::Send(InstanceSocket(), commands, kHandOverWait);
    if (accepted == commands.size()) {
      handedOver_ = true;
      return false;
    }
    // A copy that answers no more, or not in time: this start opens what it
    // did not take.
    if (accepted >= 0) {
      std::fprintf(stderr, "korvane46: the running editor did not take the files; they open here\n");
      commandLineFiles = commandLineFiles.mid(accepted);
    }
  }
  // Open requests of later starts are heard before anything is asked (the
  // first-start question): they wait until the main frame can open them.
  instance_ = std::make_unique<SingleInstance>(InstanceSocket());
  instance_->SetHandler([this](const QString& command) { return OnDDECommand(command); });
  if (!instance_->Listen()) std::fprintf(stderr, "korvane46: another editor already answers open requests\n");
  // 3. The splash only when no file is named.
  qApp->installEventFilter(this);
  SetSplashEnabled(commandLineFiles.isEmpty());
  if (commandLineFiles.isEmpty()) ShowSplash(nullptr, true);
  // 4. The settings store of this program; the splash stays available for
  // the About command.
  Profile::Instance().SetBackend(profileFactory
                                     ? profileFactory()
                                     : MakeQtProfileBackend(ApplicationName().toStdString()));
  SetSplashEnabled(true);
  // Glyph collections travel on the desktop clipboard, between fonts and
  // between running copies of the editor.
  sysclipboard::Hooks().backend = MakeQtClipboardBackend();
  // 8. The recent-file list.
  recentFiles.Load();
  // What saves of a run that was killed left half done beside the recent
  // files and in the program's own folders is mended before anything opens.
  RecoverInterruptedSaves(recentFiles.Entries());
  // 9. The customisable context menus.
  PreLoadState();
  // 10. The main frame.
  auto* frame = new FMAIN();
  frame_ = frame;
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  // The bars and panels; a bar that cannot be made fails the start.
  if (frame->OnCreate() < 0) {
    delete frame;
    return false;
  }
  // 11. The Macro toolbar's folder, program and tool lists.
  frame->FillMacroBar();
  // 12. The main window's placement; 14. show it (a first start that chose
  // the alternative layout has shown itself maximised already).
  if (frame->layoutChoice != -2) {
    LoadWindowPlacement(frame, "General", "MainWnd", kPlacementAll);
    if (frame->windowState() & Qt::WindowMaximized)
      frame->showMaximized();
    else
      frame->show();
    // Without a kept placement a new main window takes at least three
    // quarters of the screen's work area, as the desktop gives a window of
    // default size; the document windows size themselves from the room it
    // leaves them.
    QScreen* screen = frame->screen();
    if (screen && !frame->isMaximized() && Profile::Instance().GetInt("General", "MainWndWidth", 0) <= 0) {
      const QRect work = screen->availableGeometry();
      const QSize wanted = frame->size().expandedTo(work.size() * 3 / 4).boundedTo(work.size());
      if (wanted != frame->size()) {
        frame->resize(wanted);
        frame->move(work.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
      }
    }
  }
  // 15. The command-line files, in order.
  QStringList files = commandLineFiles;
  commandLineFiles.clear();
  for (const QString& f : files) frame->OpenFontFile(f, 2);
  // 17. Open requests of later starts, heard since the start.
  frameReady_ = true;
  const QStringList early = earlyRequests_;
  earlyRequests_.clear();
  for (const QString& f : early) frame->OpenFontFile(f, 2);
  // 18. The desktop association.
  RegisterShellAssociation();
  // 19. The default printer's settings.
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) defaultPrinter = std::make_unique<QPrinter>(info);
  return true;
}

int CKorvaneApp::Run() {
  FMAIN* frame = frame_.data();
  if (!frame || frame->Closed()) return 0;
  // Floating panels and bars may show without the main window: only its
  // close ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  frame->installEventFilter(new MainWindowEndWatch(frame));
  return qApp->exec();
}

int CKorvaneApp::ExitInstance() {
  defaultPrinter.reset();
  recentFiles.Save();
  instance_.reset();
  ClearContextMenus();
  sysclipboard::Hooks().backend = nullptr;
  Profile::Instance().Sync();
  return 0;
}

bool CKorvaneApp::OpenDocumentFile(const QString& path) {
  FMAIN* frame = frame_.data();
  return frame && frame->OpenFontFile(path, 2);
}

bool CKorvaneApp::OnDDECommand(const QString& command) {
  static const QString prefix = QStringLiteral("[open(\"");
  if (!command.startsWith(prefix, Qt::CaseSensitive)) return false;
  int end = command.indexOf(QLatin1Char('"'), prefix.size());
  if (end < 0) return false;
  QString path = command.mid(prefix.size(), end - prefix.size());
  if (!frameReady_) {
    earlyRequests_ << path;
    return true;
  }
  if (FMAIN* frame = frame_.data()) frame->OpenFontFile(path, 2);
  return true;
}

void CKorvaneApp::PreLoadState() {
  static const struct {
    const char* name;
    int id;
  } menus[] = {
      {"Glyph Window", IDR_GLYPH_WINDOW_MENU},
      {"Font Window", IDR_FONT_WINDOW_MENU},
      {"Preview Window", IDR_PREVIEW_WINDOW_MENU},
      {"Metrics Editor", IDR_METRICS_EDITOR_MENU},
      {"Kerning Editor", IDR_KERNING_EDITOR_MENU},
      {"Ruler", IDR_RULER_MENU},
      {"Toolbars", IDR_TOOLBARS_MENU},
      {"Brush Size", IDR_BRUSH_SIZE_MENU},
      {"Brush Strokes", IDR_BRUSH_STROKES_MENU},
      {"Component Tool", IDR_COMPONENT_TOOL_MENU},
      {"Glyphs Bar", IDR_GLYPHS_BAR_MENU},
      {"TrueType Hinting Layers", IDR_TT_HINTING_LAYERS_MENU},
      {"Macro Editor", IDR_MACRO_EDITOR_MENU},
      {"OpenType Editor", IDR_OPENTYPE_EDITOR_MENU},
      {"Glyph View", IDR_PANEL_MENU},
      {"Output Panel", IDR_OUTPUT_PANEL_MENU},
      {"Drawing Tool", IDR_DRAWING_TOOL_MENU},
      {"Bitmap Tool", IDR_BITMAP_TOOL_MENU},
      {"Envelope Tool", IDR_ENVELOPE_TOOL_MENU},
      {"Interpolate Tool", IDR_INTERPOLATE_TOOL_MENU},
      {"TrueType Hinting", IDR_TT_HINTING_MENU},
      {"Type 1 Hinting", IDR_T1_HINTING_MENU},
      {"Set Startpoint Tool", IDR_STARTPOINT_TOOL_MENU},
      {"Meter Tool", IDR_METER_TOOL_MENU},
      {"Edit Tool", IDR_EDIT_TOOL_MENU},
  };
  for (const auto& m : menus) RegisterContextMenu(QString::fromLatin1(m.name), m.id);
}

bool CKorvaneApp::RegisterShellAssociation() {
  const QString dataHome = QString::fromStdString(XdgDataHome());
  const QString app = ApplicationName();
  const QString desktopName = app + QStringLiteral(".desktop");
  // 1-2. The quoted program and the type's names.
  const QString progId = QString::fromStdString(LoadResString(IDS_PROG_ID));
  const QString description = QString::fromStdString(LoadResString(IDS_DOCUMENT_DESCRIPTION));
  // 3. The file type: its description and pattern.
  QByteArray mime =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "  <mime-type type=\"%1\">\n"
          "    <comment>%2</comment>\n"
          "    <glob pattern=\"*.qgf\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n")
          .arg(QLatin1String(kMimeType), XmlEscape(description))
          .toUtf8();
  const QString mimeDir = dataHome + QStringLiteral("mime");
  bool mimeChanged = false;
  if (!WriteIfChanged(mimeDir + QStringLiteral("/packages/korvane-qgf.xml"), mime, &mimeChanged))
    return false;
  // 4-6. How the desktop starts the editor with a file: one more start,
  // which hands the file to the running editor.
  QByteArray desktop = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=%1\n"
                           "Comment=%2\n"
                           "Exec=%3 %f\n"
                           "MimeType=%4;\n"
                           "Terminal=false\n"
                           "Categories=Graphics;\n"
                           "X-Korvane-ProgId=%5\n")
                           .arg(QString::fromStdString(LoadResString(IDS_APP_TITLE)), description,
                                QuoteExec(ProgramPath()), QLatin1String(kMimeType), progId)
                           .toUtf8();
  const QString appsDir = dataHome + QStringLiteral("applications");
  if (!WriteIfChanged(appsDir + QLatin1Char('/') + desktopName, desktop)) return false;
  // 7. The association of .qgf: written only where there is none or it is
  // already ours; another program's is left alone.
  const QString listPath = appsDir + QStringLiteral("/mimeapps.list");
  QStringList lines;
  {
    QFile list(listPath);
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
      QTextStream in(&list);
      while (!in.atEnd()) lines << in.readLine();
    }
  }
  QString current;
  int section = -1, entry = -1;
  QString group;
  for (int i = 0; i < lines.size(); i++) {
    QString t = lines[i].trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
      group = t;
      if (group == QLatin1String("[Default Applications]")) section = i;
      continue;
    }
    if (group == QLatin1String("[Default Applications]") &&
        t.section(QLatin1Char('='), 0, 0).trimmed() == QLatin1String(kMimeType)) {
      entry = i;
      current = t.section(QLatin1Char('='), 1).trimmed();
    }
  }
  QString ours = desktopName;
  if (!current.isEmpty() && current != ours && current != ours + QLatin1Char(';')) return true;
  if (current.isEmpty()) {
    QString line = QLatin1String(kMimeType) + QLatin1Char('=') + ours;
    if (entry >= 0)
      lines[entry] = line;
    else if (section >= 0)
      lines.insert(section + 1, line);
    else
      lines << QStringLiteral("[Default Applications]") << line;
    QByteArray content = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (!WriteIfChanged(listPath, content)) return false;
  }
  // Let the desktop learn the new type.
  if (mimeChanged) {
    QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!tool.isEmpty()) QProcess::startDetached(tool, {mimeDir});
  }
  return true;
}
