// The built editor started as a program, offscreen, on a settings folder of
// its own: it ends when asked in every layout, and a second start hands its
// font over or, when nobody takes it, opens it itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <fcntl.h>

#include <string>
#include <vector>

#include <QTimer>
#include <QToolBar>

#include "app/application.h"
#include "app/fmain.h"
#include "app/test_app.h"
#include "platform/commandids.h"
#include "platform/profile.h"
#include "tests/support/system_files.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/profile_qt.h"
#include "ui/desktop/single_instance.h"

extern char** environ;

namespace {

const std::string kProgram = std::string(KORVANE_BUILD_DIR) + "/korvane46";

// One start of the editor; its output goes to a file of the settings folder.
class EDITOR {
 public:
  EDITOR(const QString& home, const std::vector<std::string>& args, const std::string& name)
      : out_(home.toStdString() + "/" + name + ".out") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
      env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + home.toStdString());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (posix_spawn(&pid_, kProgram.c_str(), &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~EDITOR() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  // Whether it ended within the time; its exit code then in status.
  bool Ends(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        exited_ = true;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return true;
      }
      QTest::qWait(20);
    }
    return false;
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  std::string Output() const {
    QFile f(QString::fromStdString(out_));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  // Waits until the output holds the text.
  bool Says(const std::string& text, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (Output().find(text) != std::string::npos) return true;
      QTest::qWait(50);
    }
    return false;
  }
  int status = -2;

 private:
  std::string out_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// A settings folder whose program settings are written before the start:
// the layout decided (1 standard, 2 alternative), or none for a first start.
QString Settings(QTemporaryDir& home, int layout, const QByteArray& barState = QByteArray()) {
  if (layout > 0) {
    QSettings s(home.path() + "/Korvane/korvane46.ini", QSettings::IniFormat);
    s.setValue("General/Initialized", layout);
    if (!barState.isEmpty()) s.setValue("Settings/BarState", barState);
    s.sync();
  }
  return home.path();
}

// One request ends the editor within seconds; asked once more, it must
// end all the same.
void EndsWhenAsked(EDITOR* editor, int signal) {
  editor->Signal(signal);
  if (editor->Ends(10000)) return;
  editor->Signal(signal);
  ADD_FAILURE() << "still running after the first request";
  EXPECT_TRUE(editor->Ends(10000)) << "still running after the second request";
}

// The editor ends on a termination request, with the main window as with a
// first-start question still open; a second request ends it too.
TEST(Program, EndsWhenAskedInEveryLayout) {
  EnsureTestApp();
  struct Case {
    const char* name;
    int layout;
    int signal;
  } cases[] = {{"standard", 1, SIGTERM},
               {"alternative", 2, SIGTERM},
               {"alternative_sigint", 2, SIGINT},
               {"first_start_question", 0, SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EDITOR editor(Settings(home, c.layout), {sysfiles::kDejaVuSans}, c.name);
    ASSERT_TRUE(editor.Started());
    if (c.layout > 0) {
      ASSERT_TRUE(editor.Says("korvane46: opened", 60000)) << editor.Output();
    } else {
      QTest::qWait(3000);
      ASSERT_FALSE(editor.Ends(10)) << editor.Output();
    }
    EndsWhenAsked(&editor, c.signal);
  }
}

// The alternative layout chosen at a first start floats the Tools bar; a
// later start restores it floating and still ends when asked (a visible
// floating bar once kept the program running with no main window).
TEST(Program, EndsWithTheFloatingToolsBarOfTheAlternativeLayout) {
  EnsureTestApp();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString ini = home.path() + "/Korvane/korvane46.ini";
  {
    CKorvaneApp app;
    app.profileFactory = [ini] { return MakeIniProfileBackend(ini.toStdString()); };
    // The first-start question answered "Alternative".
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        answer.stop();
        d->done(win32::IDCANCEL);
      }
    });
    answer.start(20);
    ASSERT_TRUE(app.InitInstance({"-nologo"}));
    FMAIN* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->layoutChoice, -2);
    QToolBar* tools = frame->ToolBarById(ID_BAR_TOOLS);
    ASSERT_TRUE(tools);
    QApplication::processEvents();
    EXPECT_TRUE(tools->isFloating());
    frame->close();
    delete frame;
    app.ExitInstance();
    Profile::Instance().SetBackend(nullptr);
  }
  CommandRegistry::Instance().Reset();
  EDITOR later(home.path(), {sysfiles::kDejaVuSans}, "later");
  ASSERT_TRUE(later.Started());
  ASSERT_TRUE(later.Says("korvane46: opened", 60000)) << later.Output();
  EndsWhenAsked(&later, SIGTERM);
}

// A second start whose running copy takes no files within a few seconds
// says so and opens the font itself.
TEST(Program, SecondStartOpensTheFontWhenNobodyAnswers) {
  EnsureTestApp();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString settings = Settings(home, 1);
  // A copy that listens and never answers.
  qputenv("XDG_CONFIG_HOME", settings.toLocal8Bit());
  const QString socket = SingleInstance::SocketPath(QStringLiteral("korvane46"));
  QLocalServer::removeServer(socket);
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(socket));
  EDITOR second(settings, {sysfiles::kDejaVuSans}, "second");
  ASSERT_TRUE(second.Started());
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(second.Says("korvane46: opened", 60000)) << second.Output();
  EXPECT_LT(t.elapsed(), 60000);
  EXPECT_NE(second.Output().find("did not take the files"), std::string::npos) << second.Output();
  second.Signal(SIGTERM);
  EXPECT_TRUE(second.Ends(10000));
  silent.close();
}

// A first copy still asking its first-start question takes the font of a
// second start at once.
TEST(Program, FirstCopyTakesFilesWhileItAsks) {
  EnsureTestApp();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString settings = Settings(home, 0);
  EDITOR first(settings, {}, "asking");
  ASSERT_TRUE(first.Started());
  QTest::qWait(3000);
  ASSERT_FALSE(first.Ends(10));
  EDITOR second(settings, {sysfiles::kDejaVuSans}, "handing");
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(second.Ends(8000)) << "the second start waits";
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.Output().find("did not take"), std::string::npos) << second.Output();
  first.Signal(SIGTERM);
  EXPECT_TRUE(first.Ends(10000));
}

}  // namespace
