// One command table serving a target's OnCommand, HasCommandHandler and
// OnUpdateCommand: single ids, ranges and predicates, the state a row sets,
// rows that leave a command to the next target, guarded groups and joined
// tables.
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"

namespace {

constexpr int kOpen = 100, kClose = 101, kRangeFirst = 200, kRangeLast = 209, kPassed = 300;
constexpr int kGuarded = 400, kOdd = 501, kUnknown = 1000;

class Target : public CommandTarget {
 public:
  std::vector<std::string> ran;
  bool open = false;
  bool busy = false;
  int passes = 0;

  bool OnCommand(int id) override { return Commands().Run(*this, id); }
  bool HasCommandHandler(int id) const override { return Commands().Has(id); }
  bool OnUpdateCommand(CmdUI& ui) override { return Commands().Update(*this, ui); }

  static const CommandTable<Target>& Commands() {
    static const CommandTable<Target> own = {
        {kOpen,
         [](Target& t, int) {
           t.ran.push_back("open");
           t.open = true;
         },
         [](Target& t, int) { return !t.open; }},
        {kClose,
         [](Target& t, int) {
           t.ran.push_back("close");
           t.open = false;
         },
         [](Target& t, int) { return t.open; }, [](Target& t, int) { return t.open ? 1 : 0; },
         [](Target& t, int) { return t.open ? QStringLiteral("open") : QStringLiteral("closed"); }},
        {CommandIds::Range(kRangeFirst, kRangeLast),
         [](Target& t, int id) { t.ran.push_back("range " + std::to_string(id - kRangeFirst)); }},
        // Enabled here, run by the next target on the route.
        {kPassed, nullptr, [](Target& t, int) { return t.open; }, nullptr, nullptr,
         [](Target& t, int) {
           ++t.passes;
           return false;
         }},
    };
    static const CommandTable<Target> guarded(
        {
            {kGuarded, [](Target& t, int) { t.ran.push_back("guarded"); }},
            // Odd ids above 500 (the first table's rows come first).
            {CommandIds::Matching([](int id) { return id > 500 && id % 2 == 1; }),
             [](Target& t, int id) { t.ran.push_back("odd " + std::to_string(id)); }},
        },
        [](Target& t, int) { return t.busy; });
    static const CommandTable<Target> table = CommandTable<Target>::Join({&own, &guarded});
    return table;
  }
};

CmdUI Updated(Target& t, int id) {
  CmdUI ui(id);
  t.OnUpdateCommand(ui);
  return ui;
}

TEST(CommandTable, OneRowRunsEnablesChecksAndNamesACommand) {
  Target t;
  EXPECT_TRUE(t.HasCommandHandler(kOpen));
  EXPECT_TRUE(Updated(t, kOpen).IsEnabled());
  EXPECT_FALSE(Updated(t, kClose).IsEnabled());
  EXPECT_EQ(Updated(t, kClose).CheckState(), 0);

  ASSERT_TRUE(t.OnCommand(kOpen));
  EXPECT_FALSE(Updated(t, kOpen).IsEnabled());
  const CmdUI close = Updated(t, kClose);
  EXPECT_TRUE(close.IsEnabled());
  EXPECT_EQ(close.CheckState(), 1);
  // A row without a check leaves the state alone.
  CmdUI open(kOpen);
  open.SetCheck(2);
  t.OnUpdateCommand(open);
  EXPECT_EQ(open.CheckState(), 2);

  ASSERT_TRUE(t.OnCommand(kClose));
  EXPECT_EQ(t.ran, (std::vector<std::string>{"open", "close"}));
}

TEST(CommandTable, RangesAndPredicatesServeEveryIdTheyName) {
  Target t;
  for (int id : {kRangeFirst, kRangeFirst + 4, kRangeLast}) EXPECT_TRUE(t.OnCommand(id)) << id;
  EXPECT_FALSE(t.OnCommand(kRangeLast + 1));
  EXPECT_FALSE(t.OnCommand(kRangeFirst - 1));
  EXPECT_TRUE(t.OnCommand(kOdd));
  EXPECT_FALSE(t.OnCommand(kOdd + 1));
  EXPECT_EQ(t.ran, (std::vector<std::string>{"range 0", "range 4", "range 9", "odd 501"}));
}

TEST(CommandTable, AnIdWithoutARowIsLeftToOthers) {
  Target t;
  CmdUI ui(kUnknown);
  EXPECT_FALSE(t.HasCommandHandler(kUnknown));
  EXPECT_FALSE(t.OnUpdateCommand(ui));
  EXPECT_FALSE(ui.Handled());
  EXPECT_FALSE(t.OnCommand(kUnknown));
  // Without a row the route's update disables it when asked to.
  EXPECT_FALSE(UpdateCommandUI(&t, ui, true));
  EXPECT_FALSE(ui.IsEnabled());
}

TEST(CommandTable, APassingRowEnablesButLeavesTheRunToTheNextTarget) {
  Target t;
  t.open = true;
  EXPECT_TRUE(t.HasCommandHandler(kPassed));
  EXPECT_TRUE(Updated(t, kPassed).IsEnabled());
  EXPECT_FALSE(t.OnCommand(kPassed));
  EXPECT_EQ(t.passes, 1);
  EXPECT_TRUE(t.ran.empty());
  t.open = false;
  EXPECT_FALSE(Updated(t, kPassed).IsEnabled());
}

TEST(CommandTable, AGuardTakesItsGroupsCommandsWithoutRunningThem) {
  Target t;
  t.busy = true;
  EXPECT_TRUE(t.OnCommand(kGuarded));
  EXPECT_TRUE(t.OnCommand(kOdd));
  EXPECT_TRUE(t.ran.empty());
  // The guard holds back its own group only.
  EXPECT_TRUE(t.OnCommand(kOpen));
  t.busy = false;
  EXPECT_TRUE(t.OnCommand(kGuarded));
  EXPECT_EQ(t.ran, (std::vector<std::string>{"open", "guarded"}));
}

TEST(CommandTable, ARowsTextReachesTheAction) {
  Target t;
  t.OnCommand(kOpen);
  // A plain CmdUI passes the text to its action; this one keeps it.
  struct TextUI : CmdUI {
    using CmdUI::CmdUI;
    void SetText(const QString& text) override { shown = text; }
    QString shown;
  } text(kClose);
  t.OnUpdateCommand(text);
  EXPECT_EQ(text.shown, QStringLiteral("open"));
}

// The glyph view's tools ask through out-parameters: a row's rules, else
// enabled and unchecked; no row leaves both as they were.
TEST(CommandTable, TheToolFormGivesARowsStateThroughItsArguments) {
  Target t;
  int enable = 7, check = 7;
  ASSERT_TRUE(Target::Commands().State(t, kClose, &enable, &check));
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(check, 0);
  t.open = true;
  ASSERT_TRUE(Target::Commands().State(t, kClose, &enable, &check));
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 1);
  check = 7;
  ASSERT_TRUE(Target::Commands().State(t, kRangeFirst + 3, &enable, &check));
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);
  enable = check = 7;
  EXPECT_FALSE(Target::Commands().State(t, kUnknown, &enable, &check));
  EXPECT_EQ(enable, 7);
  EXPECT_EQ(check, 7);
}

}  // namespace
