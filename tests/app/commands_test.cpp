// Accelerator tables on a test frame driven with keys, the one dispatch with
// its route, re-entry guard and pre-run state check, and what a progress
// changes while an operation runs: no accelerators, deferred closes and
// deletes, a throttled pump.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/accelerators.h"
#include "app/test_app.h"
#include "platform/commandids.h"
#include "tests/support/scoped_hooks.h"
#include "ui/controls.h"
#include "ui/desktop/commands.h"
#include "ui/paneldlg.h"
#include "ui/progress.h"
#include "ui/toolbarids.h"

namespace {

std::vector<std::string> g_log;

// A window that takes commands and records them, with whether they came
// through the dispatch (which marks a running command busy).
class Target : public QWidget, public CommandTarget {
 public:
  Target(std::string name, QWidget* parent = nullptr) : QWidget(parent), name_(std::move(name)) {
    setFocusPolicy(Qt::StrongFocus);
  }
  bool OnCommand(int id) override {
    if (!handles.count(id)) return false;
    const bool viaDispatch = CommandRegistry::Instance().IsBusy(id);
    g_log.push_back(name_ + ":" + std::to_string(id) + (viaDispatch ? "" : ":direct"));
    if (onCommand) onCommand(id);
    return true;
  }
  bool HasCommandHandler(int id) const override { return handles.count(id) != 0; }
  bool OnUpdateCommand(CmdUI& ui) override {
    if (!disabled.count(ui.Id())) return false;
    ui.Enable(false);
    return true;
  }
  std::string name_;
  std::set<int> handles, disabled;
  std::function<void(int)> onCommand;
  std::vector<QString> typed;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The modifier keys arrive on their own; only the keys with them count.
    const int k = event->key();
    if (k != Qt::Key_Control && k != Qt::Key_Shift && k != Qt::Key_Alt && k != Qt::Key_Meta)
      typed.push_back(event->text());
    event->accept();
  }
};

constexpr int kFrameTable = 9001, kInnerTable = 9002;

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    g_log.clear();
    RegisterAcceleratorTable({kFrameTable,
                              {{QKeyCombination(Qt::ControlModifier, Qt::Key_K), 41001},
                               {QKeyCombination(Qt::Key_F5), 41002},
                               {QKeyCombination(Qt::Key_A), 41003},
                               {QKeyCombination(Qt::Key_Delete), 41004}}});
    RegisterAcceleratorTable(
        {kInnerTable, {{QKeyCombination(Qt::ControlModifier, Qt::Key_K), 41005}}});
    frame = new Target("frame");
    frame->handles = {41001, 41003, 41004, 41005};
    frame->resize(400, 300);
    auto* layout = new QVBoxLayout(frame);
    document = new Target("doc", frame);
    document->handles = {41005};
    view = new Target("view", document);
    view->handles = {41002};
    edit = new QLineEdit(QStringLiteral("abc"), frame);
    layout->addWidget(document);
    layout->addWidget(edit);
    CommandRegistry::Instance().SetRoute([this] {
      return std::vector<CommandTarget*>{document, frame};
    });
    EXPECT_EQ(InstallAccelerators(frame, kFrameTable), 4);
    frame->show();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ProgressInit(frame);
  }
  void TearDown() override {
    ProgressDone();
    delete frame;
    CommandRegistry::Instance().Reset();
  }
  // Presses a key in the widget with the focus, as the user would.
  void Press(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    focus->setFocus();
    QTest::keyClick(focus, key, mods);
  }

  Target* frame = nullptr;
  Target* document = nullptr;
  Target* view = nullptr;
  QLineEdit* edit = nullptr;
};

TEST_F(CommandsTest, AcceleratorsRunCommandsThroughTheOneDispatchAlongTheRoute) {
  // The route: from the focus widget up to the document window, then the
  // main frame.
  EXPECT_EQ(CommandRegistry::Instance().RouteFrom(view),
            (std::vector<CommandTarget*>{view, document, frame}));
  EXPECT_EQ(CommandRegistry::Instance().RouteFrom(edit),
            (std::vector<CommandTarget*>{document, frame}));

  Press(view, Qt::Key_K, Qt::ControlModifier);  // the frame handles it
  Press(view, Qt::Key_F5);                      // the focus view handles it
  Press(view, Qt::Key_A);
  EXPECT_EQ(g_log, (std::vector<std::string>{"frame:41001", "view:41002", "frame:41003"}));
  EXPECT_TRUE(view->typed.empty());

  // An edit field keeps its own keys: Delete edits the text.
  g_log.clear();
  edit->setCursorPosition(0);
  Press(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("bc"));
  EXPECT_TRUE(g_log.empty());

  // A command its update handler disables does not run from its key.
  frame->disabled = {41001};
  Press(view, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(g_log.empty());
  frame->disabled.clear();

  // An inner frame's table wins over the outer one for the same key.
  EXPECT_EQ(InstallAccelerators(document, kInnerTable), 1);
  Press(view, Qt::Key_K, Qt::ControlModifier);
  Press(view, Qt::Key_K, Qt::ControlModifier);  // every time, not by turns
  Press(edit, Qt::Key_K, Qt::ControlModifier);  // outside the inner frame
  EXPECT_EQ(g_log, (std::vector<std::string>{"doc:41005", "doc:41005", "frame:41001"}));
  EXPECT_EQ(InstallAccelerators(frame, 12345), 0);  // no such table
}

TEST_F(CommandsTest, AViewSeesItsTypingKeysBeforeTheAccelerators) {
  InstallKeyPreview(view, [](const QKeyEvent& e) { return IsTypingKey(e); });
  Press(view, Qt::Key_A);
  Press(view, Qt::Key_F5);                      // no character: the accelerator
  Press(view, Qt::Key_K, Qt::ControlModifier);  // Ctrl held: the accelerator
  EXPECT_EQ(view->typed, std::vector<QString>{QStringLiteral("a")});
  EXPECT_EQ(g_log, (std::vector<std::string>{"view:41002", "frame:41001"}));
}

TEST_F(CommandsTest, NoAcceleratorFiresWhileAProgressIsOpen) {
  {
    ProgressScope progress;
    EXPECT_EQ(ProgressLevel(), 1);
    EXPECT_TRUE(CommandRegistry::Instance().AcceleratorsSuspended());
    Press(view, Qt::Key_K, Qt::ControlModifier);
    Press(view, Qt::Key_A);
    // The keys reached the view as typed.
    EXPECT_EQ(view->typed.size(), 2u);
    EXPECT_EQ(view->typed[1], QStringLiteral("a"));
    EXPECT_TRUE(g_log.empty());
  }
  EXPECT_EQ(ProgressLevel(), 0);
  Press(view, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(g_log, std::vector<std::string>{"frame:41001"});

  // An exception cannot leave the level open.
  try {
    ProgressScope progress;
    ProgressScope nested;
    EXPECT_EQ(ProgressLevel(), 2);
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ProgressLevel(), 0);
  EXPECT_FALSE(CommandRegistry::Instance().AcceleratorsSuspended());
  // Accelerators installed while a progress is open start suspended too.
  ProgressBegin();
  auto* late = new Target("late", frame);
  late->show();
  EXPECT_EQ(InstallAccelerators(late, kInnerTable), 1);
  late->handles = {41005};
  Press(late, Qt::Key_K, Qt::ControlModifier);
  ProgressEnd();
  Press(late, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(g_log, (std::vector<std::string>{"frame:41001", "late:41005"}));
}

TEST_F(CommandsTest, AThrowingHandlerLeavesTheCommandEnabled) {
  CommandRegistry& registry = CommandRegistry::Instance();
  QAction* action = registry.Register(41001, QStringLiteral("Throws"));
  std::vector<std::string> reported;
  registry.SetErrorReporter([&](int id, const std::string& what) {
    reported.push_back(std::to_string(id) + " " + what);
  });
  bool fail = true;
  frame->onCommand = [&](int) {
    if (fail) throw std::runtime_error("no memory");
  };
  Press(view, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(reported, std::vector<std::string>{"41001 no memory"});
  EXPECT_FALSE(registry.IsBusy(41001));
  registry.UpdateAll();
  EXPECT_TRUE(action->isEnabled());
  // A direct call sees the exception; the command is free again after it.
  EXPECT_THROW(registry.Dispatch(41001), std::runtime_error);
  EXPECT_FALSE(registry.IsBusy(41001));
  fail = false;
  Press(view, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(g_log.back(), "frame:41001");
  EXPECT_EQ(g_log.size(), 3u);

  // While it runs (a progress pump lets a second request through) it is
  // disabled and not started again.
  int runs = 0;
  frame->onCommand = [&](int id) {
    runs++;
    registry.UpdateAll();
    EXPECT_FALSE(action->isEnabled());
    EXPECT_FALSE(registry.Dispatch(id));
  };
  EXPECT_TRUE(registry.Dispatch(41001));
  EXPECT_EQ(runs, 1);
}

class ToolPanel : public CPanelDlg {
 public:
  ToolPanel(QWidget* parent) : CPanelDlg(27315, parent) {}
  bool OnCommand(int id) override {
    g_log.push_back("panel:" + std::to_string(id) +
                    (CommandRegistry::Instance().IsBusy(id) ? "" : ":direct"));
    return true;
  }
  bool HasCommandHandler(int id) const override { return id == ID_TOOL_ZOOM_IN; }
};

TEST_F(CommandsTest, PanelToolbarsDispatchThroughTheSameCall) {
  RegisterToolbarResource(436, {16, 15, {ID_FONTMAP_ZOOM, 0, ID_FONTMAP_UPDATE}});
  auto* panel = new ToolPanel(frame);
  ASSERT_TRUE(panel->CreateToolBar(IDR_FONTMAP_TOOLBAR));
  panel->ToolBar()->Items()[0].action->trigger();
  EXPECT_EQ(g_log, std::vector<std::string>{"panel:32851"});
  // The panel's own route: it stops at the panel.
  EXPECT_EQ(CommandRegistry::Instance().RouteFrom(panel, RouteScope::OriginOnly),
            std::vector<CommandTarget*>{panel});
  // From a control inside the panel the route passes the panel, then goes
  // on to the document window and the frame.
  auto* field = new QLineEdit(panel);
  EXPECT_EQ(CommandRegistry::Instance().RouteFrom(field),
            (std::vector<CommandTarget*>{panel, document, frame}));
}

TEST_F(CommandsTest, ClosingADocumentWindowDuringAProgressClosesItAfterwards) {
  auto* mdi = new QMdiArea(frame);
  frame->layout()->addWidget(mdi);
  mdi->show();
  QPointer<QMdiSubWindow> sub = mdi->addSubWindow(new QWidget);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
  QPointer<QWidget> panelToGo = new QWidget(frame);
  {
    ProgressScope progress;
    EXPECT_FALSE(sub->close());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(DeferredCloseCount(), 1);
    // A window released during the operation stays until its end, however
    // often the pump runs.
    panelToGo->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PumpMessages();
    EXPECT_FALSE(panelToGo.isNull());
    EXPECT_FALSE(sub.isNull());
  }
  // Not inside the operation's own code: once the event loop runs.
  EXPECT_FALSE(sub.isNull());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sub.isNull());
  EXPECT_TRUE(panelToGo.isNull());
  EXPECT_EQ(DeferredCloseCount(), 0);
  // Without an operation a document window closes at once.
  QPointer<QMdiSubWindow> other = mdi->addSubWindow(new QWidget);
  other->setAttribute(Qt::WA_DeleteOnClose);
  other->show();
  EXPECT_TRUE(other->close());
}

int64_t g_now = 0;
int64_t FakeClock() { return g_now; }

class Counter : public QObject {
 public:
  int events = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      events++;
      return true;
    }
    return QObject::event(e);
  }
};

TEST_F(CommandsTest, ThePumpRunsAtMostEveryThirtyMilliseconds) {
  ScopedHooks clockHooks;
  clockHooks->progress.clock = FakeClock;
  Counter counter;
  g_now = 1000;
  ProgressScope progress;
  const struct {
    int64_t now;
    int expected;  // events delivered so far
  } steps[] = {{1000, 1}, {1010, 1}, {1029, 1}, {1030, 2}, {1031, 2}, {1100, 3}};
  for (const auto& s : steps) {
    g_now = s.now;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    PumpMessages();
    EXPECT_EQ(counter.events, s.expected) << s.now;
    QCoreApplication::removePostedEvents(&counter);
    counter.events = s.expected;
  }
}

TEST(EditorAccelerators, TablesHoldTheirKeys) {
  RegisterEditorAccelerators();
  const AcceleratorTable* main = FindAcceleratorTable(IDR_MAINFRAME_ACCEL);
  ASSERT_NE(main, nullptr);
  auto commandOf = [](const AcceleratorTable* t, QKeyCombination key) {
    for (const AcceleratorEntry& e : t->entries)
      if (e.key == key) return e.command;
    return 0;
  };
  EXPECT_EQ(commandOf(main, QKeyCombination(Qt::ControlModifier, Qt::Key_U)), ID_EDIT_DESELECT);
  EXPECT_EQ(commandOf(main, QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert)), ID_EDIT_PASTE);
  EXPECT_EQ(commandOf(main, QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, Qt::Key_7)),
            ID_MACRO_KEY_FIRST + 7);
  EXPECT_EQ(commandOf(FindAcceleratorTable(IDR_FONTWINDOW_ACCEL), QKeyCombination(Qt::Key_Delete)),
            ID_EDIT_DELETE);
  const AcceleratorTable* glyph = FindAcceleratorTable(IDR_GLYPHWINDOW_ACCEL);
  EXPECT_EQ(commandOf(glyph, QKeyCombination(Qt::Key_3)), ID_SKETCH_KNIFE);
  EXPECT_EQ(commandOf(glyph, QKeyCombination(Qt::Key_P)), 0);
  EXPECT_EQ(commandOf(glyph, QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, Qt::Key_P)),
            ID_TTH_NUMBERS);
  EXPECT_EQ(commandOf(FindAcceleratorTable(IDR_METRICSWINDOW_ACCEL),
                      QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus)),
            ID_TOOL_ZOOM_IN);
}

}  // namespace
