// startup_bench FONT [--grab PNG]: the editor's start with a font on the
// command line, up
// to the main window shown with the font window painted. It starts as the
// editor's main does, on a settings file of its own in a scratch folder
// (past the first-start question), and prints one line as soon as the
// font window has painted its cells:
//   shown CPU_SECONDS
// with the processor time (user + system, every thread) spent so far; the
// caller (compare.py) times the wall clock from the start of the process
// to that line. --grab then saves a picture of the main window, to look at
// what was timed. Exit status 0 when the window showed, 1 otherwise.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/blendfontsdlg.h"
#include "app/fmain.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "platform/profile.h"
#include "ui/desktop/highdpi.h"
#include "ui/desktop/profile_qt.h"
#include "scripting/host/fontservices.h"

namespace {

double ProcessorSeconds() {
  rusage u = {};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const bool grab = argc == 4 && std::strcmp(argv[2], "--grab") == 0;
  if (argc != 2 && !grab) {
    std::fprintf(stderr, "usage: startup_bench FONT [--grab PNG]\n");
    return 1;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ApplyHighDpiPolicy();
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName("Korvane");
  QApplication::setApplicationName("korvane46");
  QApplication::setQuitOnLastWindowClosed(false);
  RegisterBlendFontsDialog();
  // What opening and generating fonts rely on, as the editor starts it.
  FONT_SERVICES services(nullptr);
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  const std::string ini = (home.path() + "/settings.ini").toStdString();
  {
    Profile p(MakeIniProfileBackend(ini));
    p.WriteInt("General", "Initialized", 1);
    p.Sync();
  }
  int rc = 1;
  {
    CKorvaneApp app;
    app.profileFactory = [ini] { return MakeIniProfileBackend(ini); };
    if (app.InitInstance({QString::fromLocal8Bit(argv[1])})) {
      FMAIN* frame = app.MainFrame();
      auto* window = frame ? dynamic_cast<FCHART*>(frame->FontWindowOf(g_fontList.current)) : nullptr;
      QElapsedTimer waited;
      waited.start();
      // Shown means painted: the cells of the first rows have pictures.
      while (window && window->chart->picturesMade == 0 && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      if (frame && frame->isVisible() && window && window->chart->picturesMade > 0) {
        std::printf("shown %.6f\n", ProcessorSeconds());
        std::fflush(stdout);
        rc = grab && !frame->grab().save(QString::fromLocal8Bit(argv[3])) ? 1 : 0;
      } else {
        std::fprintf(stderr, "startup_bench: the font window did not show\n");
      }
      delete frame;
    }
    app.ExitInstance();
  }
  return rc;
}
