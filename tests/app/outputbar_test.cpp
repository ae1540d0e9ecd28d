// The Output panel: lines written in pieces, line breaks of every kind, the
// 256-line rule, following the end only while it is in sight, the keys and
// the context menu's commands, and the main frame's UM_OUTPUTLINE.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "app/outputbar.h"
#include "app/resources.h"
#include "app/test_app.h"
#include "platform/commandids.h"

namespace {

QStringList Lines(COutputEdit* e) {
  QStringList lines = e->toPlainText().split(QLatin1Char('\n'));
  return lines;
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    RegisterEditorResources();
    window = std::make_unique<QMainWindow>();
    window->resize(600, 400);
    bar = new CMacroOutputBar(window.get());
    window->addDockWidget(Qt::BottomDockWidgetArea, bar);
    SetOutputBar(bar);
    PendingOutput().clear();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    edit = bar->Edit();
    ASSERT_TRUE(edit);
  }
  void TearDown() override {
    SetOutputBar(nullptr);
    window.reset();
  }
  std::unique_ptr<QMainWindow> window;
  CMacroOutputBar* bar = nullptr;
  COutputEdit* edit = nullptr;
};

TEST_F(OutputTest, LinesAreMadeAtLineBreaks) {
  WriteOutput("abc");
  EXPECT_EQ(edit->toPlainText(), QString());
  WriteOutput("def\n");
  EXPECT_EQ(Lines(edit), QStringList({"abcdef", ""}));
  // CR LF gives a line and an empty line; a lone CR ends a line too.
  WriteOutput("a\r\nb\n");
  EXPECT_EQ(Lines(edit), QStringList({"abcdef", "a", "", "b", ""}));
  WriteOutput("c\rd");
  EXPECT_EQ(Lines(edit).mid(4), QStringList({"c", ""}));
  EXPECT_EQ(PendingOutput(), QStringLiteral("d"));
}

TEST_F(OutputTest, KeepsAbout256LinesAndFollowsTheEndOnlyWhenInSight) {
  for (int i = 0; i < 300; i++) WriteOutput(QStringLiteral("line %1\n").arg(i));
  EXPECT_EQ(edit->LineCount(), 257);
  EXPECT_EQ(Lines(edit).front(), QStringLiteral("line 44"));
  EXPECT_EQ(Lines(edit)[255], QStringLiteral("line 299"));
  QApplication::processEvents();
  // At the end: the view follows.
  QScrollBar* sb = edit->verticalScrollBar();
  EXPECT_EQ(sb->value(), sb->maximum());
  WriteOutput("one more\n");
  QApplication::processEvents();
  EXPECT_EQ(sb->value(), sb->maximum());
  // Scrolled up: new lines leave the view where it is.
  sb->setValue(10);
  QApplication::processEvents();
  for (int i = 0; i < 5; i++) WriteOutput("later\n");
  QApplication::processEvents();
  EXPECT_EQ(sb->value(), 10);
  EXPECT_LT(sb->value(), sb->maximum());
}

TEST_F(OutputTest, KeysAndContextMenu) {
  WriteOutput("first\nsecond\nwaiting");
  // Typing changes nothing; Delete and Backspace remove the selection.
  QTextCursor c = edit->textCursor();
  c.setPosition(0);
  c.setPosition(5, QTextCursor::KeepAnchor);
  edit->setTextCursor(c);
  QTest::keyClicks(edit, "xyz");
  EXPECT_TRUE(edit->toPlainText().startsWith("first"));
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_TRUE(edit->toPlainText().startsWith("\nsecond"));
  c = edit->textCursor();
  c.setPosition(1);
  c.setPosition(4, QTextCursor::KeepAnchor);
  edit->setTextCursor(c);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_TRUE(edit->toPlainText().startsWith("\nond"));

  // The context menu: Copy and Delete need a selection; Clear empties the
  // panel and leaves the waiting text waiting.
  auto openMenu = [&]() -> QMenu* {
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit->viewport(), &ev);
    return edit->ShownMenu();
  };
  auto action = [](QMenu* m, int id) -> QAction* {
    for (QAction* a : m->actions())
      if (a->data().toInt() == id) return a;
    return nullptr;
  };
  edit->moveCursor(QTextCursor::End);
  QMenu* menu = openMenu();
  ASSERT_TRUE(menu);
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, QStringList({"&Copy", "&Delete", "C&lear", "-", "Select &All", "-", "Close panel"}));
  EXPECT_FALSE(action(menu, ID_OUTPUT_COPY)->isEnabled());
  EXPECT_FALSE(action(menu, ID_OUTPUT_DELETE)->isEnabled());
  EXPECT_TRUE(action(menu, ID_OUTPUT_CLEAR)->isEnabled());
  action(menu, ID_OUTPUT_SELECTALL)->trigger();  // Select All
  menu->close();
  menu = openMenu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(action(menu, ID_OUTPUT_COPY)->isEnabled());
  action(menu, ID_OUTPUT_COPY)->trigger();  // Copy
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\nond\n"));
  menu->close();
  menu = openMenu();
  action(menu, ID_OUTPUT_CLEAR)->trigger();  // Clear
  EXPECT_TRUE(edit->toPlainText().isEmpty());
  menu->close();
  WriteOutput(" done\n");
  EXPECT_EQ(Lines(edit).front(), QStringLiteral("waiting done"));
  // Close panel hides the bar; writing shows it again.
  menu = openMenu();
  action(menu, ID_PANEL_CLOSE)->trigger();
  EXPECT_TRUE(bar->isHidden());
  WriteOutput("back\n");
  EXPECT_FALSE(bar->isHidden());
}

}  // namespace
