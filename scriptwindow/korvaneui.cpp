/*
 * Gives scripts access to the editor's windows through a set of hooks that InstallKorvaneUi fills.
 * Windows travel as integers that hold a QWidget pointer; each hook turns them back and, where it
 * needs a glyph view, lets GlyphViewOf check the kind of window. Texts pass as UTF-8, file paths
 * in the file system's encoding. The progress hooks belong together: begin, then ticks, then end.
 */
#include "scriptwindow/korvaneui.h"

#include <QFile>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

#include "dialogs/fontfiledlg.h"
#include "glyphwindow/editwnd.h"
#include "platform/messages.h"
#include "scripting/host/hooks.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "scripting/fontobjects/messages.h"
#include "scripting/values/korvane.h"
#include "scriptwindow/canvaspainter.h"
#include "ui/docwindows.h"
#include "ui/msgdlg.h"
#include "ui/ownerdrawn.h"
#include "ui/progress.h"
#include "ui/windowplace.h"

namespace {

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.c_str(), int(utf8.size())); }
// Paths are not UTF-8 text like the other strings: FileName decodes its start name with
// decodeName, the counterpart of this call.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QWidget* WindowOf(intptr_t window) { return reinterpret_cast<QWidget*>(window); }

// The glyph view of a glyph window, or null.
CEditWnd* GlyphViewOf(QWidget* window) {
  // Both casts are checked, so a null window, a font window or a glyph window with another view
  // gives null.
  auto* state = dynamic_cast<CGlyphWindowState*>(window);
  return state ? dynamic_cast<CEditWnd*>(state->View()) : nullptr;
}

KV_DOCUMENT Document(intptr_t window) {
  // A window of 0 returns the document as constructed.
  KV_DOCUMENT doc;
  QWidget* w = WindowOf(window);
  if (!w) return doc;
  doc.window = window;
  doc.kind = int(win::SendMessage(w, UM_WINDOWKIND, 0, 0));
  doc.nativeId = int64_t(w->winId());
  if (doc.kind == WINDOWKIND_GLYPH)
    if (CEditWnd* view = GlyphViewOf(w)) {
      // Raw pointers into the view: the result is good only while the window and its glyph stay
      // open.
      doc.map = view->map.get();
      doc.glyph = view->HasGlyph() ? view->glyph : nullptr;
      doc.view = &view->view;
    }
  return doc;
}

void Invalidate(intptr_t window, int left, int top, int right, int bottom, bool now) {
  CEditWnd* view = GlyphViewOf(WindowOf(window));
  if (!view) return;
  const GRECT box{left, top, right, bottom};
  view->InvalidateRect(&box);
  // UpdateWindow paints at once; without it the box waits for the next paint.
  if (now) view->UpdateWindow();
}

PyObject* ViewCanvas(intptr_t window) {
  CEditWnd* view = GlyphViewOf(WindowOf(window));
  return NewWindowCanvas(view);
}

void Capture(intptr_t window, bool capture) {
  CEditWnd* view = GlyphViewOf(WindowOf(window));
  if (!view) return;
  if (capture)
    view->grabMouse();
  else
    view->releaseMouse();
}

void PlaceFontWindow(intptr_t window, int left, int top, int right, int bottom, int state) {
  workspace::WINDOWPLACE place;
  place.left = left;
  place.top = top;
  place.right = right;
  place.bottom = bottom;
  place.state = state;
  PlaceDocumentWindow(WindowOf(window), place);
}

int Message(const std::string& message, const std::string& question, const std::string& ok,
            const std::string& cancel) {
  CMsgDlg dlg(MainWindow());
  dlg.m_strMessage = Text(message);
  dlg.m_strQuestion = Text(question);
  dlg.m_strOk = Text(ok);
  dlg.m_strCancel = Text(cancel);
  return dlg.DoModal();
}

std::string FileName(int openSave, const std::string& extension, const std::string& fileName,
                     const std::string& filter) {
  QFileDialog dlg(MainWindow());
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  // Any value but 0 opens: 0 saves, 1 opens an existing file, and 2 opens but also accepts a name
  // that does not exist yet.
  const bool open = openSave != 0;
  dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Exactly 1: the file and its folder must exist; otherwise an existing
  // file is replaced only after a question.
  if (openSave == 1) {
    dlg.setFileMode(QFileDialog::ExistingFile);
  } else {
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
  }
  if (!extension.empty()) dlg.setDefaultSuffix(Text(extension));
  if (!filter.empty()) {
    const QStringList filters = ConvertFileFilter(Text(filter));
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
  }
  if (!fileName.empty()) dlg.selectFile(QFile::decodeName(fileName.c_str()));
  // A cancelled dialog gives an empty string, as PathName does too.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return Bytes(dlg.selectedFiles().front());
}

std::string PathName(const std::string& title, const std::string& prompt) {
  CDirDialog dlg;
  dlg.m_strWindowTitle = Text(title);
  dlg.m_strTitle = Text(prompt);
  if (!dlg.DoBrowse(MainWindow())) return {};
  return Bytes(dlg.m_strPath);
}

void BeginProgress(const std::string& message, int count) {
  ProgressBegin();
  ProgressSetTitle(QString::fromLatin1(msg::kKorvaneProgressTitle));
  ProgressSetText(Text(message));
  ProgressSetRange(0, count);
}

// Returns 0 once the user cancelled, otherwise 1. With no progress window open it returns 1, so a
// script's loop goes on.
int TickProgress(int tick) {
  if (ProgressLevel() <= 0) return 1;
  // Handled before and after the move: the first call takes in waiting clicks, the second lets the
  // new position show and a late Cancel count in this tick's answer.
  PumpMessages();
  ProgressSetPos(tick);
  PumpMessages();
  return ProgressCancelled() ? 0 : 1;
}

void CallCommand(int id) { CommandRegistry::Instance().DispatchSafely(id); }

}  // namespace

void InstallKorvaneUi() {
  scripting::KorvaneHooks& ui = scripting::Hooks().korvane;
  // The main window is looked up at each call, and 0 stands for none.
  ui.mainWindowId = [] { return MainWindow() ? int64_t(MainWindow()->winId()) : int64_t(0); };
  ui.document = Document;
  ui.capture = Capture;
  ui.placeFontWindow = PlaceFontWindow;
  ui.message = Message;
  ui.fileName = FileName;
  ui.pathName = PathName;
  ui.beginProgress = BeginProgress;
  ui.tickProgress = TickProgress;
  ui.endProgress = [] { ProgressEnd(); };
  ui.callCommand = CallCommand;
  ui.invalidate = Invalidate;
  ui.canvas = ViewCanvas;
}
