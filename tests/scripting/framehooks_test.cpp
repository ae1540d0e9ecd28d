// The main frame's script hooks: script output and errors in the Output
// panel, and a running script that the windows stay alive for and that a
// stop request ends.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/outputbar.h"
#include "app/resources.h"
#include "app/test_app.h"
#include "scripting/host/outputmodule.h"
#include "scripting/host/pyruntime.h"
#include "scriptwindow/framehooks.h"
#include "tests/support/scoped_hooks.h"

namespace {

class FrameHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    RegisterEditorResources();
    window = std::make_unique<QMainWindow>();
    window->resize(640, 360);
    window->setCentralWidget(new QWidget);
    bar = new CMacroOutputBar(window.get());
    window->addDockWidget(Qt::BottomDockWidgetArea, bar);
    SetOutputBar(bar);
    PendingOutput().clear();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(StartInterpreter(1));
    InstallFrameScriptHooks();
  }
  void TearDown() override {
    StopInterpreter();
    SetOutputBar(nullptr);
    window.reset();
  }
  QString Text() const { return bar->Edit()->toPlainText(); }
  ScopedScriptHooks scriptHooks;
  std::unique_ptr<QMainWindow> window;
  CMacroOutputBar* bar = nullptr;
};

TEST_F(FrameHooksTest, OutputAndErrorsGoToTheOutputPanel) {
  bar->hide();
  ASSERT_TRUE(RunProgramText("for i in range(3):\n    print('line', i)\n"));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(Text(), QStringLiteral("line 0\nline 1\nline 2\n"));
  EXPECT_FALSE(RunProgramText("x = 1\n\nundefined_name\n"));
  EXPECT_TRUE(Text().contains(QStringLiteral("line 3")));
  EXPECT_TRUE(Text().contains(QStringLiteral("NameError: name 'undefined_name' is not defined")));
  window->resizeDocks({bar}, {220}, Qt::Vertical);
  QTest::qWait(50);
  window->grab().save(QString::fromStdString(testing::TempDir()) +
                      QStringLiteral("framehooks_output.png"));
  // The panel shows the text: dark pixels on its page.
  const QImage page = bar->Edit()->viewport()->grab().toImage();
  int dark = 0;
  for (int y = 0; y < page.height(); y++)
    for (int x = 0; x < page.width(); x++)
      if (qGray(page.pixel(x, y)) < 100) dark++;
  EXPECT_GT(dark, 50);
}

TEST_F(FrameHooksTest, AStopRequestEndsARunningScript) {
  // The request comes from the event loop, which the trace hook keeps
  // running while the script loops.
  QTimer::singleShot(100, [] { RequestScriptStop(); });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(RunProgramText("n = 0\nwhile True:\n    try:\n        n += 1\n    except Exception:\n        pass\n"));
  EXPECT_GE(clock.elapsed(), 90);
  EXPECT_FALSE(ScriptStopRequested());
  EXPECT_TRUE(Text().contains(QStringLiteral("Stopped")));
  // Scripts run again once the trace function is back.
  ASSERT_TRUE(RunProgramText("import sys, kvsys\nsys.settrace(kvsys.my_trace)\nprint('again')"));
  EXPECT_TRUE(Text().endsWith(QStringLiteral("again\n")));
}

}  // namespace
