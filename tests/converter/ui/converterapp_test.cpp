// The converter's start and end: the splash, the main window with the
// command-line fonts, the question on Quit, the log's lines, the settings
// and the window placement written and read back, and the "Fatal" end
// when the data files are missing.
#include "converterwindow/converterapp.h"

#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/app/converterlog.h"
#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/resources.h"
#include "ui/desktop/profile_qt.h"
#include "tests/converter/formats/t1test_util.h"
#include "tests/converter/ui/cvtui_test_util.h"
#include "ui/splash.h"

using namespace cvt;
using namespace cvtui;

namespace {

// Binary mode keeps carriage returns, which LogLines strips itself. A file that cannot be opened
// gives an empty string, so the checks on its content fail rather than the read.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The texts of the log's lines without their time stamps.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::stringstream in(ReadText(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first 19 characters are cut as the time stamp: a line of 33 characters keeps its last
    // 14. A line of 19 characters or fewer becomes an empty entry and is not dropped, so
    // neighbouring entries stay neighbours for the checks by index.
    lines.push_back(line.size() > 19 ? line.substr(19) : std::string());
  }
  return lines;
}

// One start of the program on a given settings file. The factory captures this, so an AppRun must
// stay where it was built. The path is declared before the app and is therefore destroyed after
// it.
struct AppRun {
  std::string ini;
  CConverterApp app;
  explicit AppRun(const std::string& iniPath) : ini(iniPath) {
    app.profileFactory = [this] { return MakeIniProfileBackend(ini); };
    app.filesFolder = t1test::SourceData();
  }
};

}  // namespace

// A whole session, then a second one on the same settings file. The first run's log and settings
// are read only after ExitInstance, because the closing lines and the saved values are not
// complete earlier.
TEST(ConverterApp, StartsWithTheCommandLineFontsAndQuitsAfterAsking) {
  EnsureTestApp();
  Folder dir;
  const std::string ini = dir.path + "/pelmarond.ini";
  {
    // The inner scope ends the store before the app opens the same file. The vendor text has seven
    // letters on purpose: the checks below expect it cut to its first four, "abcd".
    auto store = MakeIniProfileBackend(ini);
    store->WriteText("", "Logging", "1");
    store->WriteText("", "Vendor", "abcdefg");
    store->Sync();
  }
  // The log object is global, so its folder is reset after the run; otherwise a later test would
  // go on with this test's folder.
  g_converterLog.SetFolder(dir.path);
  const std::string pfb = UrwWithAfm(dir, "NimbusSans-Regular");
  const QStringList args = {QString::fromStdString(kDejaVu + "DejaVuSans.ttf"),
                            QString::fromStdString(kDejaVu + "DejaVuSans-Bold.ttf"),
                            QString::fromStdString(pfb)};
  AppRun run(ini);
  QString splashTitle, question;
  QRect before;
  std::vector<std::string> sources, dests;
  std::unique_ptr<QTimer> answer;
  run.app.onMainWindow = [&](CConverterDlg& dlg) {
    if (CSplashWnd* s = CurrentSplash()) splashTitle = s->windowTitle();
    // The zero timer puts the work off until the event loop runs. With the window as its context,
    // Qt drops the call if the window is gone by then.
    QTimer::singleShot(0, &dlg, [&] {
      // The command-line files arrive once the window runs.
      ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.Trees().SourceTree().GetCount() == 3; }));
      sources = Rows(dlg.Trees().SourceTree());
      dests = Rows(dlg.Trees().DestTree());
      dlg.grab().save(QString::fromStdString(std::string(KORVANE_BUILD_DIR) + "/converter_started.png"));
      dlg.move(40, 30);
      dlg.resize(700, 500);
      before = dlg.geometry();
      // The answer has to be armed before the click, because the question is modal and waits for a
      // reply. The timer is kept in a variable of the test body, so it outlives this lambda.
      answer = AnswerMessageBox(QMessageBox::Yes, &question);
      QTest::mouseClick(dlg.Button(IDC_CVT_QUIT), Qt::LeftButton, {}, QPoint(30, 30));
    });
  };
  bool ran = false;
  // InitInstance returns false even after a complete session. The ran flag is what tells such a
  // session from a start that failed before the window.
  EXPECT_FALSE(run.app.InitInstance(args, &ran));
  EXPECT_TRUE(ran);
  run.app.ExitInstance();
  g_converterLog.SetFolder({});
  EXPECT_EQ(splashTitle.toStdString(), "Pelmarond");
  EXPECT_EQ(question.toStdString(), "Do you really want to exit Pelmarond?");
  EXPECT_EQ(sources, (std::vector<std::string>{"DejaVuSans.ttf|DejaVu Sans|-|-",
                                               "DejaVuSans-Bold.ttf|DejaVu Sans Bold|x|-",
                                               "NimbusSans-Regular.pfb|NimbusSans-Regular|-|-"}));
  EXPECT_EQ(dests, (std::vector<std::string>{"DejaVu Sans|DejaVu Sans", "  <sfnt>|DejaVu Sans",
                                             "  <sfnt>|DejaVu Sans Bold", "Nimbus Sans|Nimbus Sans",
                                             "  NimbuSanReg|NimbusSans-Regular"}));
  // The log's start and end, in order.
  std::vector<std::string> log = LogLines(dir.path + "/Pelmarond.log");
  // Gives the index of the first equal entry, or log.size() when there is none. That is why each
  // use compares the index with the size first.
  auto at = [&](const std::string& text) {
    return std::find(log.begin(), log.end(), text) - log.begin();
  };
  const std::vector<std::string> start = {"+ Preferences have been loaded", "+ ATM detected",
                                          "+ MacDrive dll has been loaded",
                                          "! Initializations completed"};
  const std::vector<std::string> end = {"+ Preferences have been saved", "+ Codepages have been freed",
                                        "+ ATM finalized", "+ MacDrive api has been released",
                                        "! Exit instance", "Terminating"};
  // Starting at -1 lets the first expected line stand at index 0. Both loops share this variable,
  // so the closing lines must also come after the starting ones; other lines may lie between them.
  ptrdiff_t last = -1;
  for (const std::string& line : start) {
    const ptrdiff_t i = at(line);
    ASSERT_LT(size_t(i), log.size()) << line;
    EXPECT_GT(i, last) << line;
    last = i;
  }
  // Three MacDrive entries, then the empty line after the last one.
  const ptrdiff_t md = at("+ MacDrive dll has been loaded");
  // rfind with position 0 tests for a prefix. The digits after 0x differ from run to run and are
  // not compared.
  EXPECT_EQ(log[md + 1].rfind("# MdDoesFileHaveMacInformation = 0x", 0), 0u);
  EXPECT_EQ(log[md + 2].rfind("# MdCreateFileStream           = 0x", 0), 0u);
  EXPECT_EQ(log[md + 3].rfind("# MdGetMacFileInformation      = 0x", 0), 0u);
  // Here last is still the index of "! Initializations completed". The check has to come before
  // the next loop moves it on.
  EXPECT_EQ(log[last + 1], "");
  for (const std::string& line : end) {
    const ptrdiff_t i = at(line);
    ASSERT_LT(size_t(i), log.size()) << line;
    EXPECT_GT(i, last) << line;
    last = i;
  }
  // The settings went out and come back in the second start.
  const std::string stored = ReadText(ini);
  // A find would accept a longer value as well; the exact four letters are compared after the
  // second start.
  EXPECT_NE(stored.find("Vendor=abcd"), std::string::npos) << stored;
  EXPECT_NE(stored.find("MacCodepage=MacOS Roman"), std::string::npos) << stored;
  // No fonts are passed this time, so the source tree is empty and Quit closes the window without
  // a question to answer.
  AppRun second(ini);
  QRect placed;
  second.app.showSplash = false;
  second.app.onMainWindow = [&](CConverterDlg& dlg) {
    QTimer::singleShot(0, &dlg, [&] {
      placed = dlg.geometry();
      QTest::mouseClick(dlg.Button(IDC_CVT_QUIT), Qt::LeftButton, {}, QPoint(30, 30));
    });
  };
  second.app.InitInstance({});
  second.app.ExitInstance();
  EXPECT_EQ(placed, before);
  EXPECT_EQ(placed.size(), QSize(700, 500));
  EXPECT_EQ(std::string(g_converterSettings.Vendor), "abcd");
  EXPECT_EQ(g_converterSettings.Win.left, before.left());
  // The stored right edge is left plus width, one more than QRect::right() gives: with left at 40
  // it is 740, not 739.
  EXPECT_EQ(g_converterSettings.Win.right, before.left() + 700);
}

TEST(ConverterApp, APlacementOffTheScreenIsNotApplied) {
  EnsureTestApp();
  Folder dir;
  const std::string ini = dir.path + "/pelmarond.ini";
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  {
    auto store = MakeIniProfileBackend(ini);
    // With a width of 600 the window would reach 500 pixels past the right edge: on a screen 1920
    // wide, from 1820 to 2420. The test asks only that this left edge is not used, not where the
    // window goes instead.
    store->WriteText("", "WinX", std::to_string(screen.width() - 100));
    store->WriteText("", "WinY", "10");
    store->WriteText("", "WinWidth", "600");
    store->WriteText("", "WinHeight", "400");
    store->Sync();
  }
  AppRun run(ini);
  run.app.showSplash = false;
  QRect placed;
  run.app.onMainWindow = [&](CConverterDlg& dlg) {
    QTimer::singleShot(0, &dlg, [&] {
      placed = dlg.geometry();
      QTest::mouseClick(dlg.Button(IDC_CVT_QUIT), Qt::LeftButton, {}, QPoint(30, 30));
    });
  };
  run.app.InitInstance({});
  run.app.ExitInstance();
  EXPECT_NE(placed.left(), screen.width() - 100);
}

// The encoding and codepage folders are complete and the mapping folder is empty, so the start
// gets as far as the standard names and stops there.
TEST(ConverterApp, MissingGlyphNamesEndTheProgramWithFatal) {
  EnsureTestApp();
  Folder dir, files;
  std::filesystem::copy(t1test::SourceData() + "/encoding", files.path + "/encoding");
  std::filesystem::copy(t1test::SourceData() + "/codepage", files.path + "/codepage");
  std::filesystem::create_directory(files.path + "/mapping");
  const std::string ini = dir.path + "/pelmarond.ini";
  g_converterLog.SetFolder(dir.path);
  AppRun run(ini);
  // Replaces the folder set by AppRun's constructor, so it has to come before InitInstance.
  run.app.filesFolder = files.path;
  QString text, caption;
  auto answer = WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return false;
    text = box->text();
    caption = box->windowTitle();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  // Starting from true shows that InitInstance itself clears the flag on failure.
  bool ran = true;
  run.app.InitInstance({}, &ran);
  // Exit runs after the failed start too, so the checks for a missing settings file and log cover
  // both calls.
  run.app.ExitInstance();
  g_converterLog.SetFolder({});
  // The files folder is shared by the whole process and the failed run pointed it at the
  // incomplete copy. It must be set back before the tables are loaded again.
  SetConverterFilesFolder(t1test::SourceData());
  EXPECT_FALSE(ran);
  EXPECT_EQ(text.toStdString(), "Standard names initialization fails.\nPlease reinstall Pelmarond");
  EXPECT_EQ(caption.toStdString(), "Fatal");
  EXPECT_FALSE(std::filesystem::exists(ini));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/Pelmarond.log"));
  // The tables of the other tests come back.
  ASSERT_TRUE(LoadConverterTables());
}
