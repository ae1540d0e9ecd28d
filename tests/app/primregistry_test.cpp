// The shape-primitive plug-ins: test libraries built beside the tests
// (primlib.cpp) in one folder, loaded in name order, each kind of library
// treated as its exports allow; and the Primitives panel listing them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/primitivesdlg.h"
#include "app/primregistry.h"
#include "app/test_app.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"

namespace {

const std::string kFolder = std::string(KORVANE_BUILD_DIR) + "/tests/primlibs/";

bool Loaded(const char* name) {
  void* h = dlopen((kFolder + name).c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
}

std::vector<std::string> Names(PRIM_REGISTRY& reg) {
  std::vector<std::string> names;
  for (int i = 0; i < reg.Count(); i++) {
    char buffer[128] = {};
    reg.Get(i)->GetName(buffer, int(sizeof buffer));
    names.emplace_back(buffer);
  }
  return names;
}

class PrimRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.isValid());
    logPath = (log.path() + "/calls.txt").toStdString();
    setenv("KORVANE_PRIMLIB_LOG", logPath.c_str(), 1);
    // A file that only looks like a library.
    QFile junk(QString::fromStdString(kFolder + "0_not_a_library.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an ELF file\n");
  }
  void TearDown() override {
    QFile::remove(QString::fromStdString(kFolder + "0_not_a_library.so"));
    unsetenv("KORVANE_PRIMLIB_LOG");
  }
  std::string Calls() {
    QFile f(QString::fromStdString(logPath));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }
  QTemporaryDir log;
  std::string logPath;
};

TEST_F(PrimRegistry, LoadsEveryLibraryAsItsExportsAllow) {
  PRIM_REGISTRY reg;
  reg.LoadFolder(kFolder);
  // a_two gives 0-1, b_three 2-4, c_nofree 5, e_zero nothing, f_null's empty
  // entry is skipped and its second primitive is 6.
  EXPECT_EQ(Names(reg), (std::vector<std::string>{"a_two 0", "a_two 1", "b_three 0", "b_three 1",
                                                  "b_three 2", "c_nofree 0", "f_null 1"}));
  // Only PRIM_BuildTable: released at once and never asked to build; a table
  // of 0 stays loaded.
  EXPECT_EQ(reg.LibraryCount(), 5);
  EXPECT_FALSE(Loaded("d_buildonly.so"));
  EXPECT_TRUE(Loaded("e_zero.so"));
  EXPECT_TRUE(Loaded("c_nofree.so"));
  EXPECT_EQ(Calls(), "a_two build\nb_three build\nc_nofree build\ne_zero build\nf_null build\n");

  // Shut-down: PRIM_Free where exported, in load order; every library goes.
  EXPECT_EQ(reg.FreeLibraries(), 5);
  EXPECT_EQ(Calls(), "a_two build\nb_three build\nc_nofree build\ne_zero build\nf_null build\n"
                     "a_two free\nb_three free\ne_zero free\nf_null free\n");
  for (const char* name : {"a_two.so", "b_three.so", "c_nofree.so", "e_zero.so", "f_null.so"})
    EXPECT_FALSE(Loaded(name)) << name;
  EXPECT_EQ(reg.Count(), 0);
  EXPECT_EQ(reg.Get(0), nullptr);
}

TEST_F(PrimRegistry, MissingFolderAndSingleFiles) {
  PRIM_REGISTRY reg;
  reg.LoadFolder(kFolder + "nonexistent/");
  reg.AddLibrary(kFolder + "0_not_a_library.so");
  reg.AddLibrary(kFolder + "d_buildonly.so");
  EXPECT_EQ(reg.Count(), 0);
  EXPECT_EQ(reg.LibraryCount(), 0);
  reg.AddLibrary(kFolder + "b_three.so");
  EXPECT_EQ(reg.Count(), 3);
  EXPECT_EQ(reg.FreeLibraries(), 1);
}

// The main window as the panel sees it: it records the Place requests.
class MainWindowStandIn : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_COMMAND && w == CMD_PLACEPRIMITIVE) placed.push_back(int(l));
    return 0;
  }
  std::vector<int> placed;
};

TEST_F(PrimRegistry, PanelListsThePrimitivesAndPlacesTheChosenOne) {
  EnsureTestApp();
  MainWindowStandIn main;
  SetMainWindow(&main);
  PRIM_REGISTRY reg;
  reg.LoadFolder(kFolder);
  {
    CPrimWindow panel(nullptr, &reg);
    EXPECT_EQ(panel.selected, -1);
    panel.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QListWidget* list = panel.List();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("b_three 0"));
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("f_null 1"));
    EXPECT_EQ(panel.selected, 0);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(panel.PlaceButton()->isEnabled());

    // A double click while Place is disabled does nothing.
    auto doubleClick = [&](int row) {
      const QRect r = list->visualItemRect(list->item(row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    panel.EnablePlace(0);
    EXPECT_FALSE(panel.PlaceButton()->isEnabled());
    doubleClick(3);
    EXPECT_TRUE(main.placed.empty());
    // Enabled: the double click and the button place the selected one.
    panel.EnablePlace(1);
    doubleClick(4);
    QTest::mouseClick(panel.PlaceButton(), Qt::LeftButton);
    EXPECT_EQ(main.placed, (std::vector<int>{4, 4}));
  }
  reg.FreeLibraries();
  // Without primitives the button stays disabled whatever the window says.
  {
    PRIM_REGISTRY empty;
    CPrimWindow panel(nullptr, &empty);
    panel.EnsureInitialised();
    EXPECT_EQ(panel.List()->count(), 0);
    panel.EnablePlace(1);
    EXPECT_FALSE(panel.PlaceButton()->isEnabled());
    panel.OnListDblClk();
    EXPECT_EQ(main.placed.size(), 2u);
  }
  SetMainWindow(nullptr);
}

}  // namespace
