// The Fonts panel in the real main window: open fonts grouped by family,
// activation from the tree and closing a whole group.
#include "app/fontsdlg.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/application.h"
#include "ui/commandids.h"
#include "app/fmain.h"
#include "ui/smalldlgs.h"
#include "app/test_app.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "platform/profile.h"
#include "ui/desktop/profile_qt.h"
#include "support/system_files.h"

namespace {

// Starts the whole application against a temporary settings file, opens three real fonts and
// compares the panel's tree with expected text. The fixture brings the application up and takes it
// down around the test, while its helpers flatten the tree to a string and look up entries by
// their text. The test then moves the tree's selection, sends Return or calls Close, and checks
// the effect on the shared g_fontList, whose indices follow the order of opening.
const char kDejaVuSansBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    ASSERT_TRUE(home.isValid());
    // The first start's layout question.
    SetFixedDialogAnswer([](CFixedDialog*) { return 1; });
    app = std::make_unique<CKorvaneApp>();
    QString path = home.path() + "/settings.ini";
    // The lambda holds its own copy of path because the application keeps it after SetUp's local
    // is gone.
    app->profileFactory = [path] { return MakeIniProfileBackend(path.toStdString()); };
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    QApplication::processEvents();
    frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    // A failed assertion ends SetUp early, so both frame and app may still be null here. The
    // window goes before ExitInstance, and pending events are handled between the two.
    if (frame) {
      frame->close();
      delete frame;
    }
    QApplication::processEvents();
    if (app) app->ExitInstance();
    app.reset();
    // The dialog answer and the profile backend are global, so they would otherwise carry over
    // into the next test.
    SetFixedDialogAnswer(nullptr);
    Profile::Instance().SetBackend(nullptr);
  }
  // "group{font|font};group{font}" in tree order.
  std::string Tree() const {
    QStringList out;
    QTreeWidget* tree = FontsPanel()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QStringList fonts;
      for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k) fonts << tree->topLevelItem(i)->child(k)->text(0);
      out << tree->topLevelItem(i)->text(0) + "{" + fonts.join("|") + "}";
    }
    return out.join(";").toStdString();
  }
  // Matching is recursive because font entries are children of the groups, and exact so that
  // "DejaVu Sans" finds the group and not "DejaVu Sans [DejaVuSans.ttf]". Returns null when
  // nothing matches.
  QTreeWidgetItem* Find(const QString& text) const {
    auto found = FontsPanel()->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  QTemporaryDir home;
  std::unique_ptr<CKorvaneApp> app;
  FMAIN* frame = nullptr;
};

TEST_F(FontsPanelTest, FontsStandUnderTheirFamilyAndAGroupClosesWhole) {
  ASSERT_NE(FontsPanel(), nullptr);
  QDockWidget* bar = frame->DockBarById(ID_BAR_FONTS);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());

  ASSERT_TRUE(frame->OpenFontFile(sysfiles::kDejaVuSans, 0));
  ASSERT_TRUE(frame->OpenFontFile(sysfiles::kNimbusSansPfb, 0));
  ASSERT_TRUE(frame->OpenFontFile(kDejaVuSansBold, 0));
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.Count(), 3);

  // Tree order is not list order: the bold font, index 2, stands before the regular one, index 0.
  EXPECT_EQ(Tree(),
            "DejaVu Sans{DejaVu Sans Bold [DejaVuSans-Bold.ttf]|DejaVu Sans [DejaVuSans.ttf]};"
            "Nimbus Sans{Nimbus Sans [NimbusSans-Regular.pfb]}");
  QImage before = bar->grab().toImage();
  before.save(QStringLiteral(KORVANE_BUILD_DIR "/fontsdlg_three.png"));

  // Enter on a font entry makes that font current; on a group it does nothing.
  QTreeWidget* tree = FontsPanel()->Tree();
  tree->setFocus();
  tree->setCurrentItem(Find("DejaVu Sans [DejaVuSans.ttf]"));
  QTest::keyClick(tree, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(g_fontList.current, 0);
  tree->setCurrentItem(Find("Nimbus Sans"));
  EXPECT_EQ(FontsPanel()->GetSelectedFont(), -1);
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(g_fontList.current, 0);

  // Closing the DejaVu group closes both its fonts; the Nimbus font stays,
  // current at its new index.
  tree->setCurrentItem(Find("Nimbus Sans [NimbusSans-Regular.pfb]"));
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(g_fontList.current, 1);
  tree->setCurrentItem(Find("DejaVu Sans"));
  FontsPanel()->Close();
  QApplication::processEvents();
  // Indices 0 and 2 are closed. One of them lay below Nimbus Sans, so it moves from 1 to 0.
  ASSERT_EQ(g_fontList.Count(), 1);
  EXPECT_STREQ(g_fontList.GetFont(0)->info.font_name.get(), "NimbusSans-Regular");
  EXPECT_EQ(g_fontList.current, 0);
  EXPECT_EQ(Tree(), "Nimbus Sans{Nimbus Sans [NimbusSans-Regular.pfb]}");
  EXPECT_EQ(FontsPanel()->GetSelectedFont(), 0);
  bar->grab().save(QStringLiteral(KORVANE_BUILD_DIR "/fontsdlg_after_close.png"));
}

}  // namespace
