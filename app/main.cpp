// Entry point of the font editor.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include "app/application.h"
#include "app/blendfontsdlg.h"
#include "app/fmain.h"
#include "platform/qt/highdpi.h"
#include "platform/qt/messaging.h"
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

// A termination request closes the main window as the user would, so the
// settings are saved and the program ends cleanly.
void CatchTermination(QApplication* app) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
    char c;
    ssize_t r = read(g_signalPipe[0], &c, 1);
    (void)r;
    // A question the user has not answered yet (the first-start layout)
    // ends unanswered.
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
    if (FMAIN* frame = MainFrame())
      frame->close();
    else
      QApplication::quit();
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
  RegisterBlendFontsDialog();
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
    // The program ends when the main window has closed.
    QObject::connect(&qapp, &QGuiApplication::lastWindowClosed, &qapp, [] {
      if (!MainFrame() || !MainFrame()->isVisible()) QApplication::quit();
    });
    rc = qapp.exec();
    delete frame;
    app.ExitInstance();
  }
  StopFontServices();
  return rc;
}
