// The main frame as the hub of the private messages, and the command
// routing with its idle-time updates, checked with recording windows.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/commandids.h"
#include "app/fmain.h"
#include "ui/paneldlg.h"
#include "ui/panelstate.h"
#include "ui/progress.h"
#include "app/test_app.h"
#include "metrics/lineview.h"
#include "model/base.h"
#include "model/clock.h"
#include "model/options.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paint_resources.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

// Shared by all Recorder windows, so the order of entries also shows the order in which different
// windows were reached. A message is stored as name:id:wparam, a command as name:cmd:id; lparam is
// not stored. Tests clear it just before the step they compare, to keep entries from creating,
// activating or querying windows out of the result.
std::vector<std::string> g_log;

// A window that records the messages it gets and answers a few queries.
class Recorder : public QWidget, public MessageTarget, public CommandTarget {
 public:
  Recorder(std::string name, QWidget* parent = nullptr) : QWidget(parent), name_(std::move(name)) {}
  // Logs before it answers, so queries leave entries too. The reply 77 has no meaning of its own:
  // it lets a test tell an answer that came from this window from the 0 the frame gives by itself.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam) override {
    g_log.push_back(name_ + ":" + std::to_string(id) + ":" + std::to_string(wparam));
    if (id == UM_GETGLYPH) return glyph;
    if (id == UM_WINDOWKIND) return kind;
    if (id == UM_SETMASTER || id == UM_SETVISIBLEMASTERS) return 77;
    return 0;
  }
  // An id outside handles is declined without a log entry, so routing can go on to the next
  // target.
  bool OnCommand(int id) override {
    if (!handles.count(id)) return false;
    g_log.push_back(name_ + ":cmd:" + std::to_string(id));
    if (onCommand) onCommand(id);
    return true;
  }
  bool HasCommandHandler(int id) const override { return handles.count(id) != 0; }
  // Answers for the one id in updateId. A command that is in handles but not in updateId therefore
  // counts as handled without an update handler, a case the idle update treats separately.
  bool OnUpdateCommand(CmdUI& ui) override {
    if (ui.Id() != updateId) return false;
    ui.Enable(updateEnable);
    ui.SetCheck(1);
    return true;
  }
  std::string name_;
  int glyph = -1;
  int kind = 0;
  std::set<int> handles;
  int updateId = 0;
  bool updateEnable = true;
  std::function<void(int)> onCommand;
};

class HubTest : public ::testing::Test {
 protected:
  // The profile backend is set before the frame is built, because the frame reads its settings
  // while it is constructed.
  void SetUp() override {
    EnsureTestApp();
    Profile::Instance().SetBackend(nullptr);
    g_log.clear();
    frame = new FMAIN();
    frame->resize(800, 600);
    frame->show();
  }
  // The registry is a singleton, so actions registered by one test would still be there in the
  // next without the reset. A test that has already deleted the frame must set the pointer to
  // null, which makes the delete here do nothing.
  void TearDown() override {
    delete frame;
    CommandRegistry::Instance().Reset();
  }
  // The recorder becomes the inner widget of a new sub window, so its parentWidget() is that
  // QMdiSubWindow. The MDI area owns both; the returned pointer is valid until the frame is
  // deleted.
  Recorder* AddDocument(const std::string& name) {
    auto* doc = new Recorder(name);
    QMdiSubWindow* sub = frame->MdiClient()->addSubWindow(doc);
    sub->show();
    return doc;
  }
  FMAIN* frame = nullptr;
  // A file that cannot be opened shows its message; no one answers here.
  ModalCloser modals;
};

TEST_F(HubTest, ChangeNoticesGoToTheActiveDocumentFirstThenDownTheWindowOrder) {
  Recorder* a = AddDocument("A");
  Recorder* b = AddDocument("B");
  Recorder* c = AddDocument("C");
  (void)a;
  (void)c;
  // Activation takes the sub window, not the document inside it. The windows were shown as A, B,
  // C; raising B makes the order from the top B, C, A.
  frame->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
  auto* panel = new Recorder("P", frame);  // a floating panel of the frame
  panel->setWindowFlags(Qt::Tool);
  g_log.clear();
  win::SendMessage(frame, UM_FONTCHANGED, 7, 0);
  // B is on top now; then C (shown last), then A. Panels are not documents.
  EXPECT_EQ(g_log, (std::vector<std::string>{"B:2041:7", "C:2041:7", "A:2041:7"}));

  // The exact order was checked above for one notice; here the count and the first receiver are
  // enough. Three entries also mean that the panel P got nothing.
  for (uint32_t id : {UM_GLYPHCHANGED, UM_NODESELECTED, UM_GLYPHIDCHANGED, UM_GLYPHREMOVED,
                      UM_GLYPHMOVED, UM_GLYPHMARKCHANGED, UM_GLYPHVIEWREFRESH,
                      UM_GLYPHSETCHANGED}) {
    g_log.clear();
    win::SendMessage(frame, id, 1, 0);
    EXPECT_EQ(g_log.size(), 3u) << id;
    EXPECT_EQ(g_log.front().substr(0, 2), "B:") << id;
  }

  // Options and renumbering reach every window and panel.
  g_log.clear();
  // The set drops the order, which is not fixed here between panels and documents. It would also
  // hide a window reached twice, hence the separate count of 4 entries.
  win::SendMessage(frame, UM_OPTIONSCHANGED, 0, 0);
  std::set<std::string> got(g_log.begin(), g_log.end());
  EXPECT_TRUE(got.count("P:2067:0"));
  EXPECT_TRUE(got.count("A:2067:0"));
  EXPECT_TRUE(got.count("B:2067:0"));
  EXPECT_TRUE(got.count("C:2067:0"));
  EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(HubTest, QueriesAnswerFromTheActiveWindowOrTheirNoneValue) {
  // With no document open the current glyph is -1, since 0 is a valid glyph index, while the
  // active document is a null pointer and so 0.
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTGLYPH), -1);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_ACTIVEDOCUMENT), 0);
  Recorder* doc = AddDocument("G");
  doc->glyph = 42;
  doc->kind = WINDOWKIND_GLYPH;
  EXPECT_EQ(win::SendMessage(frame, UM_GETCURRENTGLYPH), 42);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_ACTIVESELECTION), 1);  // a glyph window has a selection
  EXPECT_EQ(ParamPtr<QWidget>(win::SendMessage(frame, UM_QUERY, QUERY_ACTIVEDOCUMENT)), doc);

  // Master and visible-master requests go to the active (glyph) window.
  EXPECT_EQ(win::SendMessage(frame, UM_SETMASTER, 0, 2), 77);
  // The recorder would answer 77 to this as well, so the 0 shows that the frame did not pass on
  // its reply when wparam is 1.
  EXPECT_EQ(win::SendMessage(frame, UM_SETMASTER, 1, 2), 0);
  EXPECT_EQ(win::SendMessage(frame, UM_SETVISIBLEMASTERS, 3, 1), 77);
  EXPECT_EQ(win::SendMessage(frame, UM_SETVISIBLEMASTERS, 3, 0), 0);
  doc->kind = WINDOWKIND_METRICS;
  // The same request that gave 77 for a glyph window gives 0 once the active window reports the
  // metrics kind: the frame checks the kind before it relies on the window.
  EXPECT_EQ(win::SendMessage(frame, UM_SETVISIBLEMASTERS, 3, 1), 0);
  doc->kind = WINDOWKIND_GLYPH;

  // Floating frames by position; past the end answers 0.
  auto* f1 = new QWidget(frame, Qt::Tool);
  auto* f2 = new QWidget(frame, Qt::Tool);
  frame->AddFloatingFrame(f1);
  frame->AddFloatingFrame(f2);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FLOATINGCOUNT), 2);
  EXPECT_EQ(ParamPtr<QWidget>(win::SendMessage(frame, UM_QUERY, QUERY_FLOATINGFRAME, 1)), f2);
  // Two frames occupy positions 0 and 1, so 2 is the first position past the end and -1 lies
  // before the start. The count is asked again below to show that failed lookups leave the list
  // alone.
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FLOATINGFRAME, 2), 0);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FLOATINGFRAME, -1), 0);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FLOATINGCOUNT), 2);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, 9999), 0);  // unknown sub-code

  // Remembered panel flags.
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_PRIMITIVES_SHOWN, 1);
  EXPECT_EQ(frame->PanelShown(PANELSTATE_PRIMITIVES_SHOWN), 1);
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_PRIMITIVES_SHOWN, 0);
  EXPECT_EQ(frame->PanelShown(PANELSTATE_PRIMITIVES_SHOWN), 0);

  // Refresh and glyph selection go to the active document; a posted tool
  // notice arrives later.
  g_log.clear();
  win::SendMessage(frame, UM_COMMAND, CMD_REFRESH, 0);
  win::SendMessage(frame, UM_SETGLYPH, 5, 0);
  // SendMessage delivers before it returns, PostMessage puts the notice in the event queue. The
  // log therefore holds two entries until processEvents runs.
  win::PostMessage(frame, UM_TOOLDONE, 0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"G:2079:2006", "G:2056:5"}));
  QCoreApplication::processEvents();
  EXPECT_EQ(g_log.back(), "G:2032:0");
}

TEST(CmdUITest, OnlyCheckedItemsOrDeclaredOnesShowACheckBox) {
  EnsureTestApp();
  QAction plain(QStringLiteral("Plain")), declared(QStringLiteral("Declared"));
  declared.setCheckable(true);
  // The second 0 is the important step: the plain item was made checkable by the 1 and must lose
  // its box again, while the declared item keeps it. The CmdUI objects are new in each pass, so
  // the difference between the two items has to be remembered outside them.
  for (int state : {0, 1, 0}) {
    SCOPED_TRACE(state);
    CmdUI a(1, &plain), b(2, &declared);
    a.SetCheck(state);
    b.SetCheck(state);
    EXPECT_EQ(plain.isChecked(), state > 0);
    EXPECT_EQ(plain.isCheckable(), state > 0);
    EXPECT_EQ(declared.isChecked(), state > 0);
    EXPECT_TRUE(declared.isCheckable());
  }
}

TEST_F(HubTest, OpenRequestsAreReceivedAndRecorded) {
  // The path arrives in quotes and contains a space, as on a command line; the frame records it
  // without the quotes. The 1 in wparam is kept as the second member of the request.
  std::string path = "\"/fonts/My Font.qgf\"";
  win::SendMessage(frame, UM_OPENFILE, 1, PtrParam(path.c_str()));
  ASSERT_EQ(frame->OpenRequests().size(), 1u);
  EXPECT_EQ(frame->OpenRequests()[0].first, QStringLiteral("/fonts/My Font.qgf"));
  EXPECT_EQ(frame->OpenRequests()[0].second, 1);
}

TEST_F(HubTest, CommandsRouteToTheActiveDocumentThenTheFrameAndUpdateWhenIdle) {
  Recorder* doc = AddDocument("D");
  doc->handles = {ID_TOOL_OK, ID_TOOL_CANCEL};
  doc->updateId = ID_TOOL_OK;
  CommandRegistry& reg = CommandRegistry::Instance();
  QAction* a1 = reg.Register(ID_TOOL_OK, "One");
  QAction* a2 = reg.Register(ID_TOOL_CANCEL, "Two");
  QAction* a3 = reg.Register(40003, "Three");
  // Both states are set to the opposite of what is expected, so the idle update has to change
  // them: the second action goes from disabled to enabled, the third from enabled to disabled.
  a2->setEnabled(false);
  a3->setEnabled(true);
  reg.ScheduleIdleUpdate();
  QCoreApplication::processEvents();
  EXPECT_TRUE(a1->isEnabled());
  EXPECT_TRUE(a1->isChecked());      // the update handler checked it
  EXPECT_TRUE(a2->isEnabled());      // a handler without an update handler
  EXPECT_FALSE(a3->isEnabled());     // nobody handles it
  doc->updateEnable = false;
  reg.ScheduleIdleUpdate();
  QCoreApplication::processEvents();
  EXPECT_FALSE(a1->isEnabled());

  g_log.clear();
  a2->trigger();
  EXPECT_EQ(g_log, std::vector<std::string>{"D:cmd:40002"});
  EXPECT_FALSE(reg.Dispatch(40003));

  // A command is not started again from inside its own run (the progress
  // pump lets the second request through).
  int runs = 0;
  // Starts as true so that only a refused nested Dispatch can make it false. The runs == 1 test in
  // the callback keeps the recursion finite even if the nested request were let through.
  bool inner = true;
  doc->onCommand = [&](int id) {
    runs++;
    if (runs == 1) inner = reg.Dispatch(id);
  };
  EXPECT_TRUE(reg.Dispatch(ID_TOOL_CANCEL));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(inner);
  // The busy mark must go when the outer run returns; if it stayed, the command would be refused
  // from then on.
  EXPECT_FALSE(reg.IsBusy(ID_TOOL_CANCEL));
}

TEST_F(HubTest, TheFrameRefusesToCloseWhileAnOperationRuns) {
  ASSERT_NE(ProgressObject(), nullptr);  // the frame made it
  ProgressBegin();
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  ProgressEnd();
  g_log.clear();
  auto* panel = new Recorder("P", frame);
  (void)panel;
  // Closing hides the frame but does not free it: its members are read below and TearDown still
  // deletes it.
  EXPECT_TRUE(frame->close());
  // Every window learns that the program closes.
  EXPECT_EQ(g_log, std::vector<std::string>{"P:2079:2016"});
  EXPECT_EQ(frame->closing, 0);
  // The placement and the options were saved.
  EXPECT_TRUE(Profile::Instance().Contains("General", "MainWndWidth"));
  EXPECT_TRUE(Profile::Instance().Contains("Options", "DefaultGlyph"));
}

TEST_F(HubTest, TheFrameBuildsAndFreesTheProgramWideServices) {
  EXPECT_NE(g_options, nullptr);
  EXPECT_NE(g_paintResources, nullptr);
  EXPECT_EQ(MainFrame(), frame);
  EXPECT_EQ(MainWindow(), frame);
  EXPECT_EQ(WPREVIEW::Expanded(), 1);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Korvane 4"));
  // Deleted here instead of in TearDown, to see that the global pointers are reset to null and not
  // left pointing at freed services.
  delete frame;
  frame = nullptr;
  EXPECT_EQ(g_options, nullptr);
  EXPECT_EQ(g_paintResources, nullptr);
  EXPECT_EQ(MainWindow(), nullptr);
  EXPECT_EQ(ProgressObject(), nullptr);
  // The default -5 is not a value the setting takes here, so reading 1 proves that the entry was
  // really written.
  EXPECT_EQ(Profile::Instance().GetInt("General", "MetricsWindowExpanded", -5), 1);
}

TEST(FrameStartUp, SeedsTheRandomGeneratorOnceFromTheClock) {
  EnsureTestApp();
  Profile::Instance().SetBackend(nullptr);
  ScopedEngineHooks clock(wallclock::Hooks());
  clock->now = [] { return std::time_t(424242); };
  // Puts the generator in a known other state first; the 424242 found below can then only come
  // from the frame seeding it from the replaced clock.
  SeedRandom(7);
  {
    FMAIN frame;
    EXPECT_EQ(RandomState(), 424242u);
  }
  Profile::Instance().SetBackend(nullptr);
  CommandRegistry::Instance().Reset();
}

TEST(FrameStartUp, KorvanePathAndAMissingNamesFileFallBack) {
  EnsureTestApp();
  Profile::Instance().SetBackend(nullptr);
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  Profile::Instance().WriteString("Options", "KorvanePath", other.path().toStdString());
  Profile::Instance().WriteString("Options", "NamesFileName", "MISSING.NAM");
  // The program folder is global state that the frame changes. It is put back at the end, because
  // the temporary folder it points to is removed with the test.
  std::string before = ProgramFolder();
  {
    FMAIN frame;
    EXPECT_EQ(ProgramFolder(), other.path().toStdString() + "/");
    EXPECT_EQ(frame.featureFilePath, other.path().toStdString() + "/korvane.fea");
    // The missing file is replaced in the profile itself, so the next start reads the standard
    // name and does not meet the missing one again.
    EXPECT_EQ(Profile::Instance().GetString("Options", "NamesFileName"), "STANDARD.NAM");
    EXPECT_FALSE(frame.monoFontAdded);  // no data fonts there: system faces
    EXPECT_EQ(InterfaceMonoFont().pointSize(), 8);
    EXPECT_EQ(InterfaceNarrowFont().pointSize(), 10);
  }
  SetProgramFolder(before);
  Profile::Instance().SetBackend(nullptr);
  CommandRegistry::Instance().Reset();
}

}  // namespace
