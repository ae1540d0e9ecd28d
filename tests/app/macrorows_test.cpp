// The macro rows of the windows' context menus: the font window, the glyph
// window and the metrics window each run the macro that the one catalogue
// hook names for the row's rank, sent to the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

#include "glyphwindow/fgedit.h"
#include "metrics/previewframe.h"
#include "platform/commandids.h"
#include "scripting/host/macroids.h"
#include "support/mainwindow_fixture.h"
#include "support/scoped_hooks.h"
#include "support/system_files.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"

namespace {

// Stands in as the main window: notes the macros it is asked to run and
// passes every other message on to the real frame.
class RunMacroSpy : public QWidget, public MessageTarget {
 public:
  explicit RunMacroSpy(QWidget* frame) : frame_(frame) { SetMainWindow(this); }
  ~RunMacroSpy() override { SetMainWindow(frame_); }
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id != UM_RUNMACRO) return win::SendMessage(frame_, id, w, l);
    run.push_back(int(w));
    return 0;
  }
  std::vector<int> run;

 private:
  QWidget* frame_;
};

using MacroRows = MainWindowFixture;

TEST_F(MacroRows, EveryWindowRunsTheMacroTheCatalogueHookNamesForTheRowsRank) {
  ScopedHooks hooks;
  // The catalogue's answer for a rank; walking the category gives nothing,
  // so a window that walked instead of asking would run no macro.
  hooks->macros.available = [] { return true; };
  hooks->macros.countCategory = [](int) { return 3; };
  hooks->macros.nextInCategory = [](int, bool) { return -1; };
  hooks->macros.atRank = [](int category, int rank) { return rank < 3 ? 1000 + category + rank : -1; };

  FCHART* font = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(font);
  auto* glyph = dynamic_cast<FGEDIT*>(DoubleClickCell(font, 'A'));
  ASSERT_TRUE(glyph);
  // The glyph window's rows are those of the category its last menu showed.
  glyph->macroBase = MACRO_NODE;
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_NEW_METRICS));
  CommandRegistry::Instance().Action(ID_WINDOW_NEW_METRICS)->trigger();
  QApplication::processEvents();
  auto* metrics = dynamic_cast<FPREVIEW*>(frame->ActiveDocument());
  ASSERT_TRUE(metrics);

  struct Case {
    const char* window;
    QWidget* origin;
    int category;
    int rank;
  };
  const Case cases[] = {
      {"font", font, MACRO_FONT, 1},
      {"glyph", glyph->view, MACRO_NODE, 2},
      {"metrics", metrics, MACRO_METRICS, 0},
      // Past the last macro of the category: nothing runs.
      {"font, no such macro", font, MACRO_FONT, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    RunMacroSpy spy(frame);
    CommandRegistry::Instance().Dispatch(MacroMenuId(c.category, c.rank), c.origin);
    const int macro = c.rank < 3 ? 1000 + c.category + c.rank : -1;
    EXPECT_EQ(spy.run, macro < 0 ? std::vector<int>{} : std::vector<int>{macro});
  }
}

}  // namespace
