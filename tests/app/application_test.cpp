// Start-up and shut-down of the editor: the splash rule, the window
// placement kept in the settings, the execute strings of open requests, the
// desktop association, and the program itself started, handed files by a
// second start, and ended cleanly.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/application.h"
#include "app/fmain.h"
#include "ui/splash.h"
#include "app/test_app.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"
#include "ui/desktop/single_instance.h"
#include "tests/support/system_files.h"

namespace {

QString ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME")};
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    ini = home.path() + "/settings.ini";
    // A layout chosen before: no first-start question.
    Profile stored(MakeIniProfileBackend(ini.toStdString()));
    stored.WriteInt("General", "Initialized", 1);
    stored.Sync();
  }
  void TearDown() override {
    qputenv("HOME", saved[0]);
    qputenv("XDG_CONFIG_HOME", saved[1]);
    qputenv("XDG_DATA_HOME", saved[2]);
    Profile::Instance().SetBackend(nullptr);
  }
  // Starts in-process with the given arguments.
  bool Start(CKorvaneApp& app, const QStringList& args) {
    QString path = ini;
    app.profileFactory = [path] { return MakeIniProfileBackend(path.toStdString()); };
    return app.InitInstance(args);
  }
  void Stop(CKorvaneApp& app) {
    if (FMAIN* f = app.MainFrame()) {
      f->close();
      delete f;
    }
    if (CSplashWnd* s = CurrentSplash()) s->Hide();
    QCoreApplication::processEvents();
    app.ExitInstance();
  }
  QTemporaryDir home;
  // A file that cannot be opened shows its message; no one answers here.
  ModalCloser modals;
  QString ini;
  std::vector<QByteArray> saved;
};

TEST_F(AppTest, SplashOnlyWithoutFilesAndFilesOpenInOrder) {
  {
    CKorvaneApp app;
    ASSERT_TRUE(Start(app, {"-nologo"}));  // a flag only
    EXPECT_NE(CurrentSplash(), nullptr);
    EXPECT_TRUE(app.MainFrame()->OpenRequests().empty());
    Stop(app);
  }
  {
    CKorvaneApp app;
    ASSERT_TRUE(Start(app, {"\"/fonts/a.qgf\"", "-flag", QStringLiteral("/fonts/b.pfb\x01\x1f")}));
    EXPECT_EQ(CurrentSplash(), nullptr);
    ASSERT_EQ(app.MainFrame()->OpenRequests().size(), 2u);
    EXPECT_EQ(app.MainFrame()->OpenRequests()[0].first, QStringLiteral("/fonts/a.qgf"));
    EXPECT_EQ(app.MainFrame()->OpenRequests()[0].second, 2);
    EXPECT_EQ(app.MainFrame()->OpenRequests()[1].first, QStringLiteral("/fonts/b.pfb"));
    EXPECT_TRUE(app.commandLineFiles.isEmpty());
    // The About window can still show the splash; it stays until a key or
    // a click, which it consumes.
    ShowSplash(app.MainFrame(), false);
    CSplashWnd* splash = CurrentSplash();
    ASSERT_NE(splash, nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(CurrentSplash(), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(SplashPreTranslate(splash, &press));
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentSplash(), nullptr);
    // A click elsewhere closes it and still reaches its target.
    ShowSplash(nullptr, false);
    ASSERT_NE(CurrentSplash(), nullptr);
    EXPECT_FALSE(SplashPreTranslate(app.MainFrame(), &press));
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentSplash(), nullptr);
    Stop(app);
  }
}

TEST_F(AppTest, FrameLoadsTheShippedEncodingsCodePagesAndRanges) {
  CKorvaneApp app;
  ASSERT_TRUE(Start(app, {"-nologo"}));
  EXPECT_GT(ENCODINGLIST::Count(), 3);
  ENCODING enc;
  EXPECT_TRUE(ENCODINGLIST::LoadByNumber(&enc, ENCODINGLIST::kEncodingAdobeStandard, false));
  EXPECT_GE(SymbolCodepageIndex(), 0);
  EXPECT_GE(MacRomanCodepageIndex(), 0);
  EXPECT_GT(UnicodeRangeCount(), 100);
  Stop(app);
  // The frame gives the tables back when it goes.
  EXPECT_EQ(ENCODINGLIST::Count(), 0);
  EXPECT_EQ(CodepageCount(), 0);
}

TEST_F(AppTest, MainWindowPlacementIsRestoredAndSaved) {
  {
    Profile stored(MakeIniProfileBackend(ini.toStdString()));
    stored.WriteInt("General", "MainWndX", 120);
    stored.WriteInt("General", "MainWndY", 90);
    stored.WriteInt("General", "MainWndWidth", 640);
    stored.WriteInt("General", "MainWndHeight", 480);
    stored.Sync();
  }
  CKorvaneApp app;
  ASSERT_TRUE(Start(app, {"/f.qgf"}));
  FMAIN* frame = app.MainFrame();
  EXPECT_EQ(frame->pos(), QPoint(120, 90));
  EXPECT_EQ(frame->size(), QSize(640, 480));
  frame->move(200, 150);
  frame->resize(700, 500);
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(Profile::Instance().GetInt("General", "MainWndX", -1), 200);
  EXPECT_EQ(Profile::Instance().GetInt("General", "MainWndY", -1), 150);
  EXPECT_EQ(Profile::Instance().GetInt("General", "MainWndWidth", -1), 700);
  EXPECT_EQ(Profile::Instance().GetInt("General", "MainWndState", -1), 0);
  Stop(app);
}

TEST_F(AppTest, PlacementRulesAndWorkArea) {
  Profile::Instance().SetBackend(nullptr);
  QWidget w;
  w.move(10, 20);
  w.resize(300, 200);
  // Only a size stored: resized, not moved.
  Profile::Instance().WriteInt("General", "PWidth", 400);
  Profile::Instance().WriteInt("General", "PHeight", 250);
  LoadWindowPlacement(&w, "General", "P", kPlacementPosition | kPlacementSize);
  EXPECT_EQ(w.pos(), QPoint(10, 20));
  EXPECT_EQ(w.size(), QSize(400, 250));
  // A position but no size with flags 3: nothing at all.
  Profile::Instance().WriteInt("General", "QX", 500);
  Profile::Instance().WriteInt("General", "QY", 400);
  LoadWindowPlacement(&w, "General", "Q", kPlacementPosition | kPlacementSize);
  EXPECT_EQ(w.pos(), QPoint(10, 20));
  // Position only.
  LoadWindowPlacement(&w, "General", "Q", 1);
  EXPECT_EQ(w.pos(), QPoint(500, 400));
  LoadWindowPlacement(&w, "General", "Q", 0);  // flags 0: nothing

  QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  int right = work.x() + work.width(), bottom = work.y() + work.height();
  int x = 5000, y = work.y() - 100;
  ClampToWorkArea(&x, &y);
  EXPECT_EQ(x, right - 16);
  EXPECT_EQ(y, work.y() - 10);
  x = -300;  // the left side is not clamped
  y = 5000;
  ClampToWorkArea(&x, &y);
  EXPECT_EQ(x, -300);
  EXPECT_EQ(y, bottom - 16);
}

TEST_F(AppTest, ExecuteStringsOpenOnlyInTheirRegisteredForm) {
  CKorvaneApp app;
  ASSERT_TRUE(Start(app, {"/start.qgf"}));
  FMAIN* frame = app.MainFrame();
  size_t before = frame->OpenRequests().size();
  EXPECT_TRUE(app.OnDDECommand(QStringLiteral("[open(\"/x/My Font.qgf\")]")));
  ASSERT_EQ(frame->OpenRequests().size(), before + 1);
  EXPECT_EQ(frame->OpenRequests().back().first, QStringLiteral("/x/My Font.qgf"));
  EXPECT_EQ(frame->OpenRequests().back().second, 2);
  for (const char* bad : {"[OPEN(\"/x/a.qgf\")]", "[open(\"/x/a.qgf)]", "[open(/x/a.qgf)]",
                          "[print(\"/x/a.qgf\")]", "", "[open("}) {
    EXPECT_FALSE(app.OnDDECommand(QString::fromUtf8(bad))) << bad;
  }
  EXPECT_EQ(frame->OpenRequests().size(), before + 1);
  EXPECT_TRUE(app.OpenDocumentFile(QStringLiteral("/y.qgf")) == false);  // nothing opens yet
  EXPECT_EQ(frame->OpenRequests().back().first, QStringLiteral("/y.qgf"));
  Stop(app);
}

TEST_F(AppTest, AssociationIsWrittenUnlessAnotherProgramOwnsIt) {
  CKorvaneApp app;
  QString data = home.path() + "/data/";
  QString list = data + "applications/mimeapps.list";
  QString desktop = data + "applications/" + CKorvaneApp::ApplicationName() + ".desktop";
  ASSERT_TRUE(app.RegisterShellAssociation());
  EXPECT_TRUE(ReadFile(data + "mime/packages/korvane-qgf.xml").contains("*.qgf"));
  QString entry = ReadFile(desktop);
  EXPECT_TRUE(entry.contains("MimeType=application/x-korvane-font;"));
  EXPECT_TRUE(entry.contains("Exec=\"" + CKorvaneApp::ProgramPath() + "\" %f"));
  EXPECT_TRUE(ReadFile(list).contains("application/x-korvane-font=" +
                                      CKorvaneApp::ApplicationName() + ".desktop"));
  // Another program's association stays.
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default Applications]\napplication/x-korvane-font=other.desktop\ntext/plain=ed.desktop\n");
  }
  ASSERT_TRUE(app.RegisterShellAssociation());
  EXPECT_TRUE(ReadFile(list).contains("=other.desktop"));
  EXPECT_FALSE(ReadFile(list).contains(CKorvaneApp::ApplicationName() + ".desktop"));
  // An empty one is ours to fill; other entries are kept.
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default Applications]\napplication/x-korvane-font=\ntext/plain=ed.desktop\n");
  }
  ASSERT_TRUE(app.RegisterShellAssociation());
  QString after = ReadFile(list);
  EXPECT_TRUE(after.contains("application/x-korvane-font=" + CKorvaneApp::ApplicationName()));
  EXPECT_TRUE(after.contains("text/plain=ed.desktop"));
}

// ---- the program itself ----

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QString supp = home.path() + "/lsan.supp";
    QFile f(supp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("leak:libfontconfig.so\n");
    f.close();
    env.insert("LSAN_OPTIONS", "suppressions=" + supp);
    // The socket the child will listen on, as computed in its environment.
    QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    socket = SingleInstance::SocketPath("korvane46");
    qputenv("XDG_CONFIG_HOME", saved);
    // A layout chosen before: no first-start question.
    Profile stored(
        MakeIniProfileBackend((home.path() + "/config/Korvane/korvane46.ini").toStdString()));
    stored.WriteInt("General", "Initialized", 1);
    stored.Sync();
  }
  // The waits below set no time limit of their own: a slow machine only
  // makes them longer, and a program that hangs is ended by ctest's timeout.
  void Launch(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.start(QStringLiteral(KORVANE_BUILD_DIR "/korvane46"), args);
    ASSERT_TRUE(p.waitForStarted(-1));
  }
  // Waits until the editor takes connections on its socket; false when the
  // program ends first. Start-up may still run then (the socket listens
  // before the main window is made), and an end asked that early must
  // still come.
  bool WaitReady(QProcess& p) {
    for (;;) {
      if (SingleInstance::Send(socket, {}) >= 0) return true;
      if (p.state() != QProcess::Running) return false;
      p.waitForFinished(100);  // a pause that ends at once when the program does
    }
  }
  void Terminate(QProcess& p) {
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  QTemporaryDir home;
  QProcessEnvironment env;
  QString socket;
};

TEST_F(ProgramTest, StartsWithoutFilesAndEndsCleanlySavingThePlacement) {
  const std::string iniPath = (home.path() + "/config/Korvane/korvane46.ini").toStdString();
  {
    Profile stored(MakeIniProfileBackend(iniPath));
    stored.WriteInt("General", "MainWndX", 123);
    stored.WriteInt("General", "MainWndY", 77);
    stored.WriteInt("General", "MainWndWidth", 640);
    stored.WriteInt("General", "MainWndHeight", 480);
    stored.Sync();
  }
  QProcess p;
  Launch(p, {});
  ASSERT_TRUE(WaitReady(p)) << p.readAllStandardError().toStdString();
  Terminate(p);
  QString settings = ReadFile(home.path() + "/config/Korvane/korvane46.ini");
  EXPECT_TRUE(settings.contains("DefaultGlyph=65")) << settings.toStdString();
  {
    // Restored at start and saved at the end, unchanged in between.
    Profile stored(MakeIniProfileBackend(iniPath));
    EXPECT_EQ(stored.GetInt("General", "MainWndX", -1), 123);
    EXPECT_EQ(stored.GetInt("General", "MainWndY", -1), 77);
    EXPECT_EQ(stored.GetInt("General", "MainWndWidth", -1), 640);
    EXPECT_EQ(stored.GetInt("General", "MainWndHeight", -1), 480);
    EXPECT_EQ(stored.GetInt("General", "MainWndState", -1), 0);
  }
  // The next start restores what was saved and ends as cleanly.
  QProcess again;
  Launch(again, {"-x"});
  ASSERT_TRUE(WaitReady(again));
  Terminate(again);
}

TEST_F(ProgramTest, ASecondStartHandsItsFilesToTheFirst) {
  // Real fonts: a file that cannot be opened would stop the editor at its
  // error message.
  ASSERT_TRUE(QDir(home.path()).mkpath("sub dir"));
  const QString direct = home.path() + "/direct.pfb";
  for (const QString& name : {home.path() + "/first.pfb", home.path() + "/sub dir/My Font.pfb", direct})
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(sysfiles::kNimbusSansPfb), name));
  QProcess first;
  Launch(first, {"first.pfb"});
  ASSERT_TRUE(WaitReady(first)) << first.readAllStandardError().toStdString();
  QProcess second;
  Launch(second, {"sub dir/My Font.pfb", "-flag"});
  ASSERT_TRUE(second.waitForFinished(-1));
  EXPECT_EQ(second.exitCode(), 0);
  // Execute strings straight to the socket: malformed ones are refused.
  EXPECT_EQ(SingleInstance::Send(socket, {"[open(\"" + direct + "\")]"}), 1);
  EXPECT_EQ(SingleInstance::Send(socket, {"[OPEN(\"/z/a.qgf\")]", "[open(\"/z/b.qgf)]",
                                          "garbage", "[open(/z/c.qgf)]"}),
            0);
  Terminate(first);
  QString out = QString::fromLocal8Bit(first.readAllStandardOutput());
  EXPECT_TRUE(out.contains("first.pfb")) << out.toStdString();
  EXPECT_TRUE(out.contains(home.path() + "/sub dir/My Font.pfb")) << out.toStdString();
  EXPECT_TRUE(out.contains(direct));
  EXPECT_FALSE(out.contains("/z/a.qgf"));
  EXPECT_FALSE(out.contains("/z/b.qgf"));
  EXPECT_FALSE(out.contains("-flag"));
}

}  // namespace
