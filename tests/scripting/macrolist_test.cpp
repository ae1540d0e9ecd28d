// The macro catalogue on fixture trees: categories by folder and file name,
// titles, program texts, the category queries, and the command ids of the
// windows' Macro sub-menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ui/msgdlg.h"
#include "platform/folders.h"
#include "scripting/host/macrolist.h"
#include "scripting/host/pyruntime.h"
#include "scripting/host/scriptmodule.h"
#include "scriptwindow/macromenus.h"
#include "tests/support/envvar.h"
#include "tests/support/mainwindow_fixture.h"
#include "support/scoped_hooks.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and a
  // later scan reads complete files. Binary mode keeps the \r\n bytes of the fixtures as written.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test an empty tree under the temp folder. The process id in its name keeps test
// processes running side by side out of each other's files, and removing the tree first clears
// leftovers of a run that never reached TearDown.
class MacroTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("kvmacros_" + std::to_string(::getpid()));
    fs::remove_all(root);
    system = root / "macros" / "system";
  }
  void TearDown() override {
    // The catalogue is a global that outlives the test, so its entries would otherwise carry over
    // into the next one.
    g_macroList.Clear();
    fs::remove_all(root);
  }
  fs::path root, system;
};

TEST_F(MacroTree, FilesAndFoldersInNameOrder) {
  Write(system / "Init.py", "print('init')\n");
  Write(system / "readme.py", "not a macro\n");
  Write(system / "FontsList.py", "pass\n");
  Write(system / "Misc" / "x.py", "pass\n");
  Write(system / "Glyph" / "b.py", "#KVM: Bold it\r\nprint(1)\r\n");
  Write(system / "Glyph" / "a.py", "# a plain comment\n");
  Write(system / "Glyph" / "notes.txt", "not a macro\n");
  Write(system / "Font" / "blanks.py", "x = 1  \r\n\r\n \t\r\n");
  Write(system / "Font" / "empty.py", "");
  Write(system / "Font" / "UPPER.PY", "y = 2");
  // A folder whose name ends in .py: neither it nor the file inside may turn up as a macro.
  Write(system / "Font" / "folder.py" / "inner.py", "pass\n");
  Write(system / ".extra" / "Hint.py", "pass\n");
  g_macroList.RebuildFrom(root.string());

  struct ENTRY {
    int32 category;
    const char* name;
    const char* title;
    const char* text;
  };
  // Top-level files come first, then the folders' files, both in byte order: ".extra" before
  // "Font" before "Glyph", and "UPPER" before "blanks" because capitals sort lower. Misc/x.py and
  // readme.py have no category and are absent. In the texts \r\n becomes \n and trailing blanks
  // and empty lines shrink to one newline, so "x = 1  \r\n\r\n \t\r\n" gives "x = 1\n" and an
  // empty file gives "\n".
  const ENTRY expected[] = {
      {600, "FontsList", "FontsList", "pass\n"},
      {0, "Init", "Init", "print('init')\n"},
      {450, "Hint", "Hint", "pass\n"},
      {150, "UPPER", "UPPER", "y = 2\n"},
      {150, "blanks", "blanks", "x = 1\n"},
      {150, "empty", "empty", "\n"},
      {100, "a", "a", "# a plain comment\n"},
      {100, "b", "Bold it", "#KVM: Bold it\nprint(1)\n"},
  };
  // Fatal on a mismatch, since the loop indexes expected by the catalogue's count.
  ASSERT_EQ(g_macroList.Count(), int32(std::size(expected)));
  for (int32 i = 0; i < g_macroList.Count(); i++) {
    SCOPED_TRACE(i);
    const MACRO_ENTRY* e = g_macroList.Entry(i);
    EXPECT_EQ(e->category, expected[i].category);
    EXPECT_STREQ(e->name, expected[i].name);
    EXPECT_STREQ(e->title, expected[i].title);
    EXPECT_STREQ(e->text.get(), expected[i].text);
  }
  EXPECT_EQ(g_macroList.Entry(-1), nullptr);
  EXPECT_EQ(g_macroList.Entry(8), nullptr);

  // The category queries.
  EXPECT_EQ(g_macroList.CountCategory(MACRO_TTH), 0);
  EXPECT_EQ(g_macroList.NextInCategory(MACRO_TTH, false), -1);
  EXPECT_EQ(g_macroList.CountCategory(MACRO_FONT), 3);
  // The walk remembers its position between calls: 3, 4, 5, then -1 at the end. Passing true
  // starts again from the first entry. The miss for MACRO_TTH just before must not cost this walk
  // its first result.
  EXPECT_EQ(g_macroList.NextInCategory(MACRO_FONT, false), 3);
  EXPECT_EQ(g_macroList.NextInCategory(MACRO_FONT, false), 4);
  EXPECT_EQ(g_macroList.NextInCategory(MACRO_FONT, false), 5);
  EXPECT_EQ(g_macroList.NextInCategory(MACRO_FONT, false), -1);
  EXPECT_EQ(g_macroList.NextInCategory(MACRO_FONT, true), 3);
  // FindInCategory turns a rank within the category into a catalogue index, and RankInCategory
  // goes back: Font holds entries 3 to 5, so rank 2 is index 5 and index 5 is rank 2.
  EXPECT_EQ(g_macroList.FindInCategory(MACRO_FONT, 0), 3);
  EXPECT_EQ(g_macroList.FindInCategory(MACRO_FONT, 2), 5);
  EXPECT_EQ(g_macroList.FindInCategory(MACRO_FONT, 3), -1);
  EXPECT_EQ(g_macroList.FindInCategory(MACRO_FONT, -1), -1);
  EXPECT_EQ(g_macroList.RankInCategory(MACRO_FONT, 5), 2);
  EXPECT_EQ(g_macroList.RankInCategory(MACRO_GLYPH, 7), 1);
  EXPECT_EQ(g_macroList.CountCategory(MACRO_HINT), 1);

  // Tool records go with a clearing.
  g_macroList.AddTool(5, "a");
  ASSERT_NE(g_macroList.Tool(0), nullptr);
  EXPECT_EQ(g_macroList.Tool(0)->module, "a");
  g_macroList.Clear();
  EXPECT_EQ(g_macroList.ToolCount(), 0);
  EXPECT_EQ(g_macroList.Count(), 0);
}

TEST_F(MacroTree, TheUsersFolderComesFirst) {
  // Has to be set before UserDataFolder is called, so that the user's folder lies inside the
  // fixture tree.
  ENVVAR data("XDG_DATA_HOME", (root / "xdg").string());
  const fs::path user = fs::path(UserDataFolder()) / "macros" / "system";
  Write(user / "Init.py", "#KVM: The user's\n");
  g_macroList.Rebuild();
  ASSERT_EQ(g_macroList.Count(), 1);
  EXPECT_STREQ(g_macroList.Entry(0)->title, "The user's");
  // Without it, the shipped folder is scanned (the program ships none yet).
  fs::remove_all(fs::path(UserDataFolder()) / "macros");
  g_macroList.Rebuild();
  // Only the absence of the user's title is checked, so the test holds whatever number of macros
  // the shipped folder has, including none.
  for (int32 i = 0; i < g_macroList.Count(); i++)
    EXPECT_STRNE(g_macroList.Entry(i)->title, "The user's");
}

TEST(MacroNames, CategoriesAndTitles) {
  // Matching ignores case, stops at the first dot and accepts a shortened name: "N" is enough for
  // 400. "Fo" and "Font" go to 150 although they also begin "FontsList"; "Fonts" fits only the
  // latter and gives 600. An empty name is 0, not the -1 of an unknown one.
  const std::pair<const char*, int32> cases[] = {
      {"glyph", 100},     {"GLYPH.py", 100},   {"Glyph.extra.py", 100}, {"FontsList.py", 600},
      {"Fonts", 600},     {"Fo", 150},         {"Font", 150},           {"tth", 550},
      {"Misc", -1},       {"readme.py", -1},   {"", 0},                 {"Selections", -1},
      {"Tool.py", 2000},  {"prev", 2100},      {"Component", 350},      {"N", 400},
  };
  for (const auto& [name, category] : cases) EXPECT_EQ(MacroCategoryOf(name), category) << name;
  EXPECT_EQ(MacroCategoryOf(nullptr), -1);
}

// Ids for 60 Node and 60 Hint macros, through the windows' menu building.
TEST_F(MacroTree, MenuIdsStayApartAndFindTheirMacros) {
  ScopedHooks hooks;
  // Sixty is more than the 50 ids between the two categories' bases, 11400 and 11450, so a plain
  // base plus rank would make Node's rank 50 equal Hint's rank 0. The two-digit names keep name
  // order equal to k.
  for (int k = 0; k < 60; k++) {
    char name[16];
    std::snprintf(name, sizeof name, "n%02d.py", k);
    Write(system / "Node" / name, "pass\n");
    std::snprintf(name, sizeof name, "h%02d.py", k);
    Write(system / "Hint" / name, "pass\n");
  }
  g_macroList.RebuildFrom(root.string());
  ASSERT_EQ(g_macroList.Count(), 120);
  // Qt needs an application object before the first QMenu is built.
  EnsureTestApp();
  PythonAvailable = 1;
  InstallMacroMenuSource();
  int count = 0;
  const SCRIPT_CONSTANT* commands = ScriptCommands(&count);
  std::set<int> commandIds;
  for (int i = 0; i < count; i++) commandIds.insert(CommandIdOfValue(commands[i].value));

  // Shared by both passes of the loop, so a clash between a Node id and a Hint id is caught as
  // well as one within a menu.
  std::set<int> seen;
  for (int32 category : {MACRO_NODE, MACRO_HINT}) {
    SCOPED_TRACE(category);
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    AppendMacroMenu(&menu, category);
    ASSERT_EQ(menu.actions().size(), 3);
    QMenu* sub = menu.actions().back()->menu();
    ASSERT_NE(sub, nullptr);
    const QList<QAction*> items = sub->actions();
    ASSERT_EQ(items.size(), 60);
    for (int k = 0; k < 60; k++) {
      const int id = items[k]->data().toInt();
      EXPECT_TRUE(seen.insert(id).second) << id;
      EXPECT_FALSE(commandIds.count(id)) << id;
      EXPECT_TRUE(IsMacroMenuId(id));
      if (k < 50) EXPECT_EQ(id, 11000 + category + k);
      // The way back from a chosen item: id to rank, rank to catalogue index, index to entry. The
      // letter and number in the entry's name then prove it is the k-th macro of this category.
      const int32 rank = MacroRankOfMenuId(category, id);
      ASSERT_EQ(rank, k);
      const MACRO_ENTRY* e = g_macroList.Entry(g_macroList.FindInCategory(category, rank));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->name[0], category == MACRO_NODE ? 'n' : 'h');
      EXPECT_EQ(std::atoi(e->name + 1), k);
      EXPECT_EQ(items[k]->text().toStdString(), e->title);
    }
  }
  // An id of one category is none of another's.
  EXPECT_EQ(MacroRankOfMenuId(MACRO_HINT, MacroMenuId(MACRO_NODE, 55)), -1);
  // This is 11450, Hint's first id, so Node must refuse it even though Node has a rank 50.
  EXPECT_EQ(MacroRankOfMenuId(MACRO_NODE, 11000 + MACRO_NODE + 50), -1);
  EXPECT_EQ(MacroMenuId(12345, 0), -1);
  // Ranks run from 0 to 349, so 350 is the first one without an id.
  EXPECT_EQ(MacroMenuId(MACRO_NODE, 350), -1);
  // The font window's status pane of selected cells keeps its id.
  EXPECT_FALSE(IsMacroMenuId(22036));
  // Without scripting no Macro sub-menu is offered.
  PythonAvailable = 0;
  QMenu plain;
  plain.addAction(QStringLiteral("Copy"));
  AppendMacroMenu(&plain, MACRO_NODE);
  EXPECT_EQ(plain.actions().size(), 1);
  hooks->macros = {};
}

// The running editor: no macro id is a command of its menus and bars, and
// with the no-scripting switch it starts without scripting.
class EditorWithoutScripting : public MainWindowFixture {
 protected:
  // Left empty so that the test can set the environment variable and bind Python before it starts
  // the window itself.
  void SetUp() override {}
};

TEST_F(EditorWithoutScripting, StartsAndRegistersNoMacroIdAsCommand) {
  ENVVAR off("KORVANE_NO_PYTHON", "1");
  PythonAvailable = BindPython();
  EXPECT_EQ(PythonAvailable, 0);
  EXPECT_FALSE(StartInterpreter(PythonAvailable));
  StartMainWindow();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(InterpreterRunning());
  CommandRegistry& registry = CommandRegistry::Instance();
  for (int32 category : {MACRO_GLYPH, MACRO_FONT, MACRO_METRICS, MACRO_GUIDE, MACRO_BITMAP,
                         MACRO_COMPONENT, MACRO_NODE, MACRO_HINT, MACRO_SELECTION, MACRO_TTH,
                         MACRO_FONTSLIST})
    for (int32 rank = 0; rank < 350; rank++) {
      const int id = MacroMenuId(category, rank);
      // A -1 would be found nowhere and let the three lookups below pass without testing anything.
      ASSERT_GT(id, 0);
      EXPECT_EQ(registry.Action(id), nullptr) << category << " " << rank;
      EXPECT_FALSE(frame->HasCommandHandler(id)) << id;
      EXPECT_EQ(frame->Pane(id), nullptr) << id;
    }
}

}  // namespace
