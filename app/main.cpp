// Entry point of the font editor.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include "app/application.h"
#include "app/editordialogs.h"
#include "app/fmain.h"
#include "ui/hooks.h"
#include "ui/desktop/highdpi.h"
#include "ui/desktop/messaging.h"
#include "platform/messages.h"
#include "platform/tempfolder.h"
#include "scripting/host/fontservices.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
  char c = 1;
  ssize_t r = write(g_signalPipe[1], &c, 1);
  (void)r;
}

// Set just before the main event loop runs: a quit before it would be lost.
bool g_mainLoopRunning = false;
// A termination request that came while the program was still starting.
bool g_endPending = false;

// A termination request closes the main window as the user would, so the
// settings are saved and the program ends cleanly.
void EndOnRequest() {
  // Every question open, however deep, ends unanswered (the first-start
  // layout among them); the fonts close without asking, unsaved ones kept in
  // the user's data folder.
  for (int i = 0; i < 16; ++i) {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) break;
    modal->reject();
  }
  FMAIN* frame = MainFrame();
  if (!g_mainLoopRunning) {
    // Still starting: a frame making its bars takes note and gives up at the
    // next question; otherwise the request waits for the main loop.
    if (frame && frame->Creating()) frame->close();
    g_endPending = true;
    return;
  }
  if (frame) {
    frame->unattended = true;
    frame->close();
  }
  // Whether or not a window was left to close, the program ends.
  if (!frame || !frame->isVisible()) QApplication::quit();
}

void CatchTermination(QApplication* app) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
    char c;
    ssize_t r = read(g_signalPipe[0], &c, 1);
    (void)r;
    EndOnRequest();
  });
  struct sigaction sa = {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ApplyHighDpiPolicy();
  QApplication qapp(argc, argv);
  // What a run that was killed left in the program's temporary folder.
  ClearStaleTempFiles();
  QApplication::setOrganizationName("Korvane");
  QApplication::setApplicationName("korvane46");
  QApplication::setQuitOnLastWindowClosed(false);
  CatchTermination(&qapp);
  RegisterEditorDialogs();
  // What opening and generating fonts rely on, for the whole run; the
  // feature compiler's lines of a TrueType generation go to the output
  // panel.
  StartFontServices([](const char* line) {
    if (!MainFrame()) return false;
    SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(line));
    return true;
  });
  QStringList args = QApplication::arguments();
  if (!args.isEmpty()) args.removeFirst();
  int rc = 0;
  {
    CKorvaneApp app;
    if (!app.InitInstance(args)) return app.HandedOver() ? 0 : 1;
    FMAIN* frame = app.MainFrame();
    g_mainLoopRunning = true;
    if (g_endPending) QTimer::singleShot(0, qApp, EndOnRequest);
    rc = app.Run();
    delete frame;
    app.ExitInstance();
  }
  StopFontServices();
  return rc;
}
