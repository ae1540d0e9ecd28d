// The Glyph Classes dialog on a small font: which list each class starts in,
// the buttons, moves and Reset with OK or Cancel, the double click that
// shows a class, and the new-glyph question.
#include "dialogs/glyphclassdlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"

namespace {

// Each test opens the dialog on one glyph of a four-glyph font, moves classes between its two
// lists with the real buttons, and then compares the font's class strings. The dialog stays
// outside a modal loop here, so its lists, result and changed flag can be read directly between
// clicks. A bare widget registered as the main window records the panel message that a double
// click sends. The closing test needs no font: it runs a separate question dialog modally and
// follows a static value from one run to the next.
class MainStandIn : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == UM_PANELSTATE) shown.emplace_back(int(w), int(l));
    return 0;
  }
  std::vector<std::pair<int, int>> shown;
};

class GlyphClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before any widget, and MainStandIn is one.
    EnsureTestApp();
    font = std::make_unique<FONT>(true);
    for (const char* name : {"A", "B", "C", "D"}) font->AddNewGlyph(name);
    // Tests rely on these positions and texts. For glyph A, "x" and "A_" count as holding it, the
    // latter through the marked form A'. "nocolon A" does not count, although A stands in its
    // text, and it is listed under an empty name.
    for (const char* text : {"x: A B C", "y: B D", "A_: A' B", "nocolon A"})
      font->classes.emplace_back(DuplicateTrimmed(text));
    main = std::make_unique<MainStandIn>();
    SetMainWindow(main.get());
  }
  // Runs before the members are destroyed, so the registered pointer is cleared while the widget
  // still exists.
  void TearDown() override { SetMainWindow(nullptr); }

  // Font and glyph are set before EnsureInitialised, since the lists are read right after it. The
  // dialog only borrows the fixture's font and must be destroyed first, which holds for the locals
  // in the tests.
  std::unique_ptr<CGlyphClassDlg> Open(const char* glyphName) {
    auto dlg = std::make_unique<CGlyphClassDlg>();
    dlg->font = font.get();
    dlg->glyph = font->GlyphByName(glyphName);
    dlg->EnsureInitialised();
    return dlg;
  }
  static std::vector<std::string> Names(QListWidget* list) {
    std::vector<std::string> names;
    for (int r = 0; r < list->count(); ++r) names.push_back(list->item(r)->text().toStdString());
    return names;
  }
  // The name must match exactly one row. A failed ASSERT leaves only this helper, so the calling
  // test still goes on.
  static void Select(QListWidget* list, const char* name) {
    const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    list->setCurrentItem(found.first());
  }
  // Checks the enabled state first, because a mouse click on a disabled button would simply do
  // nothing and the failure would show up only later.
  static void Click(CGlyphClassDlg& dlg, int id) {
    auto* b = dlg.Item<QToolButton>(id);
    ASSERT_TRUE(b && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& c : font->classes) t.emplace_back(c.get());
    return t;
  }
  bool Enabled(CGlyphClassDlg& dlg, int id) { return dlg.GetDlgItem(id)->isEnabled(); }

  std::unique_ptr<MainStandIn> main;
  std::unique_ptr<FONT> font;
  // Has to stay equal to the strings given to the font in SetUp; the tests compare against it to
  // prove that nothing was written.
  const std::vector<std::string> original = {"x: A B C", "y: B D", "A_: A' B", "nocolon A"};
};

TEST_F(GlyphClasses, ListsTheClassesThatHoldTheGlyphAndTheOthers) {
  auto dlg = Open("A");
  EXPECT_EQ(dlg->windowTitle(), "Glyph Classes");
  EXPECT_EQ(Names(dlg->Current()), (std::vector<std::string>{"A_", "x"}));
  EXPECT_EQ(Names(dlg->Available()), (std::vector<std::string>{"", "y"}));
  EXPECT_EQ(dlg->GetDlgItem(CGlyphClassDlg::kAvailableLabelId)->font().weight(), QFont::Bold);
  EXPECT_EQ(dlg->GetDlgItem(CGlyphClassDlg::kAddId)->toolTip(), "Add class");
  // Nothing selected: only Reset, since the current list is not empty.
  EXPECT_FALSE(Enabled(*dlg, CGlyphClassDlg::kAddId));
  EXPECT_FALSE(Enabled(*dlg, CGlyphClassDlg::kDeleteId));
  EXPECT_TRUE(Enabled(*dlg, CGlyphClassDlg::kResetId));
  Select(dlg->Current(), "x");
  EXPECT_TRUE(Enabled(*dlg, CGlyphClassDlg::kDeleteId));
  // A glyph in no class: Reset has nothing to clear.
  auto none = Open("D");
  EXPECT_EQ(Names(none->Current()), (std::vector<std::string>{"y"}));
  // C stands only in "x: A B C", so taking x out empties the current list and Reset switches off.
  auto c = Open("C");
  EXPECT_FALSE(Enabled(*c, CGlyphClassDlg::kDeleteId));
  Select(c->Current(), "x");
  Click(*c, CGlyphClassDlg::kDeleteId);
  EXPECT_FALSE(Enabled(*c, CGlyphClassDlg::kResetId));
}

// Adding appends a space and the name: "y: B D" becomes "y: B D A". Removing cuts just the name,
// so "x: A B C" keeps both spaces around it as "x:  B C". "A_" stays in the current list unmoved
// and does not get A a second time.
TEST_F(GlyphClasses, OkAppendsToChosenClassesAndCutsFromTheOthers) {
  auto dlg = Open("A");
  Select(dlg->Available(), "y");
  Click(*dlg, CGlyphClassDlg::kAddId);
  Select(dlg->Current(), "x");
  Click(*dlg, CGlyphClassDlg::kDeleteId);
  EXPECT_EQ(Names(dlg->Current()), (std::vector<std::string>{"A_", "y"}));
  EXPECT_EQ(font->classes[0].get(), original[0]);  // nothing before OK
  QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  EXPECT_EQ(dlg->result(), win32::IDOK);
  EXPECT_TRUE(dlg->changed);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"x:  B C", "y: B D A", "A_: A' B", "nocolon A"}));
}

// Only the name itself is cut, so A' leaves its mark behind as "A_: ' B". The class name "A_"
// before the colon stays whole, and so does the A in the class that has no colon.
TEST_F(GlyphClasses, ResetWithOkRemovesTheGlyphWhereverAColonStands) {
  auto dlg = Open("A");
  Click(*dlg, CGlyphClassDlg::kResetId);
  EXPECT_TRUE(Names(dlg->Current()).empty());
  EXPECT_EQ(Names(dlg->Available()), (std::vector<std::string>{"", "A_", "x", "y"}));
  dlg->Item<QPushButton>(win32::IDOK)->click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"x:  B C", "y: B D", "A_: ' B", "nocolon A"}));
}

TEST_F(GlyphClasses, CancelAndOkWithoutAMoveChangeNothing) {
  {
    auto dlg = Open("A");
    Click(*dlg, CGlyphClassDlg::kResetId);
    dlg->Item<QPushButton>(win32::IDCANCEL)->click();
    EXPECT_EQ(dlg->result(), win32::IDCANCEL);
  }
  {
    auto dlg = Open("A");
    // A double click shows the class and keeps the dialog open.
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QListWidget* list = dlg->Available();
    Select(list, "y");
    QListWidgetItem* y = list->currentItem();
    // The item rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the list widget.
    const QPoint at = list->visualItemRect(y).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // The click and the double click together send one message. Its second number, 1, is the
    // position of "y: B D" in the font's classes.
    EXPECT_EQ(main->shown, (std::vector<std::pair<int, int>>{{22, 1}}));
    EXPECT_TRUE(dlg->isVisible());
    dlg->Item<QPushButton>(win32::IDOK)->click();
    EXPECT_FALSE(dlg->changed);
  }
  EXPECT_EQ(Texts(), original);
}

// The class counts as not holding A, so OK appends the name even though the text already ends in
// it.
TEST_F(GlyphClasses, AClassWithoutAColonGetsTheNameAfterASpace) {
  auto dlg = Open("A");
  Select(dlg->Available(), "");
  Click(*dlg, CGlyphClassDlg::kAddId);
  dlg->Item<QPushButton>(win32::IDOK)->click();
  EXPECT_EQ(font->classes[3].get(), std::string("nocolon A A"));
  EXPECT_EQ(Texts()[0], original[0]);
}

// keepExisting is static and outlives each dialog, so the steps depend on their order: 1 at first,
// 0 after OK, still 0 after "&No".
TEST(NewCharWarning, KeepsTheLastChoiceForTheRun) {
  EnsureTestApp();
  EXPECT_EQ(CNewCharWarning::keepExisting, 1);
  {
    CNewCharWarning dlg;
    EXPECT_EQ(dlg.windowTitle(), "Attention!");
    // DoModal blocks until the dialog closes, so the clicks are queued beforehand and run from its
    // event loop.
    QTimer::singleShot(0, [&dlg] {
      auto* keep = dlg.Item<QCheckBox>(CNewCharWarning::kKeepId);
      EXPECT_TRUE(keep->isChecked());
      EXPECT_EQ(keep->text(), "&Keep existing glyphs with the new name");
      keep->click();
      dlg.Item<QPushButton>(win32::IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), win32::IDOK);
  }
  EXPECT_EQ(CNewCharWarning::keepExisting, 0);
  {
    // "&No" answers Cancel and leaves the value as it was.
    CNewCharWarning dlg;
    QTimer::singleShot(0, [&dlg] {
      // The box starts unticked because the first dialog stored 0. Ticking it and answering "&No"
      // must not write 1 back.
      EXPECT_FALSE(dlg.Item<QCheckBox>(CNewCharWarning::kKeepId)->isChecked());
      dlg.Item<QCheckBox>(CNewCharWarning::kKeepId)->click();
      auto* no = dlg.Item<QPushButton>(win32::IDCANCEL);
      EXPECT_EQ(no->text(), "&No");
      no->click();
    });
    EXPECT_EQ(dlg.DoModal(), win32::IDCANCEL);
  }
  EXPECT_EQ(CNewCharWarning::keepExisting, 0);
}

}  // namespace
