// The Classes panel in the real main window: listing, adding, removing,
// accepting and reordering a font's classes, filling a class by dropping
// glyphs, resetting, and reading and writing class files through its
// commands.
#include "app/classesdlg.h"

#include <QFile>
#include <QScreen>
#include <QTreeWidget>

#include "app/filecmds_support.h"
#include "app/panels_support.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "ui/desktop/messaging.h"

namespace {

using filecmdtest::Modals;
using panelstest::PanelsTest;

class ClassesPanelTest : public PanelsTest {
 protected:
  void OpenWithClasses(const std::vector<std::string>& classes) {
    ASSERT_TRUE(frame->OpenFontFile(sysfiles::kDejaVuSans, 0));
    font = g_fontList.CurrentFont();
    ASSERT_NE(font, nullptr);
    SetClasses(font, classes);
    font->modified = 0;
    bar = CollectionPanel();
    ASSERT_NE(bar, nullptr);
    bar->show();
    bar->SelectTab(1);
    panel = bar->Classes();
    QApplication::processEvents();
    // Floating inside the screen, where the mouse finds its widgets.
    bar->setFloating(true);
    bar->setGeometry(20, 20, 600, 420);
    QApplication::processEvents();
    panel->SetFont(font, true);
    ASSERT_TRUE(panel->isVisible());
  }
  std::vector<std::string> ListNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < panel->ClassList()->topLevelItemCount(); ++i)
      out.push_back(panel->ClassList()->topLevelItem(i)->text(0).toStdString());
    return out;
  }
  std::vector<std::string> ListedGlyphs() const {
    std::vector<std::string> out;
    for (int r = 0; r < panel->GlyphList()->ItemCount(); ++r)
      out.push_back(panel->GlyphList()->ItemText(r, CCollectListCtrl::kName).toStdString());
    return out;
  }
  bool Run(int id) { return CommandRegistry::Instance().Dispatch(id, panel, RouteScope::OriginOnly); }

  FONT* font = nullptr;
  CCollectFrame* bar = nullptr;
  CClassDlg* panel = nullptr;
};

TEST_F(ClassesPanelTest, ListsShowsAddsAndRemovesClasses) {
  OpenWithClasses({"_A: A V W", "round: O Q", "solo: B"});
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"_A", "round", "solo"}));
  // The first class shows; a kerning class says so.
  EXPECT_EQ(panel->CurrentItem(), 0);
  EXPECT_EQ(ListedGlyphs(), (std::vector<std::string>{"A", "V", "W"}));
  EXPECT_EQ(panel->CountText().toStdString(), "3 glyphs in this kerning class");
  EXPECT_STREQ(font->classPanelText, "_A");

  // Add class on a font with 3 classes.
  ASSERT_TRUE(Run(ID_CLASS_ADD));
  EXPECT_EQ(Classes(font).back(), "class4: ");
  EXPECT_EQ(panel->CurrentItem(), 3);
  EXPECT_EQ(panel->Text().toStdString(), "class4: ");
  EXPECT_EQ(panel->CountText().toStdString(), "No glyphs in this class");
  EXPECT_EQ(font->modified, 1);

  // Ctrl+Page Down on the last class does nothing; on the first it accepts
  // and moves on, with the focus in the text box.
  panel->TextBox()->setFocus();
  QTest::keyClick(panel->TextBox(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(panel->CurrentItem(), 3);
  panel->SelectClass(0);
  QTest::keyClick(panel->TextBox(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(panel->CurrentItem(), 1);
  EXPECT_EQ(ListedGlyphs(), (std::vector<std::string>{"O", "Q"}));

  // Editing the text and pressing Enter stores it; unknown names are left
  // out of the list, the key glyph is marked.
  panel->SetText(QStringLiteral("round: O' Q C nosuchglyph"));
  panel->TextBox()->setFocus();
  QTest::keyClick(panel->TextBox(), Qt::Key_Return);
  EXPECT_EQ(Classes(font)[1], "round: O' Q C nosuchglyph");
  EXPECT_EQ(ListedGlyphs(), (std::vector<std::string>{"O", "Q", "C"}));
  EXPECT_TRUE(panel->GlyphList()->IsHighlighted(0));
  EXPECT_FALSE(panel->GlyphList()->IsHighlighted(1));

  // An empty text removes the class after the question; No keeps it.
  Modals modals;
  std::vector<std::string> asked;
  modals.Then(filecmdtest::Answer(&asked, 2)).Then(filecmdtest::Answer(&asked, 1));
  panel->SetText(QString());
  panel->Accept();
  EXPECT_EQ(Classes(font).size(), 4u);
  panel->SetText(QString());
  panel->Accept();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "You are about to remove class round.\nThis operation is not undoable. | "
                      "Do you really want to remove the class?");
  EXPECT_EQ(Classes(font), (std::vector<std::string>{"_A: A V W", "solo: B", "class4: "}));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"_A", "solo", "class4"}));
  EXPECT_EQ(panel->CurrentItem(), 1);
  // With Ctrl there is no question.
  modifiers = Qt::ControlModifier;
  panel->SelectClass(2);
  panel->SetText(QString());
  panel->Accept();
  modifiers = Qt::NoModifier;
  EXPECT_EQ(Classes(font), (std::vector<std::string>{"_A: A V W", "solo: B"}));
  EXPECT_EQ(panel->CurrentItem(), 1);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

TEST_F(ClassesPanelTest, DroppedGlyphsFillTheClassAndClassesReorder) {
  OpenWithClasses({"_A: A V W", "x: X"});
  // Five glyphs dropped with Ctrl replace the class's glyphs and store it.
  modifiers = Qt::ControlModifier;
  win::SendMessage(panel, UM_COMMAND, CMD_LIST_DROPSTART, 0);
  for (const char* n : {"B", "C", "D", "E", "F"})
    win::SendMessage(panel, UM_COMMAND, CMD_LIST_ADDGLYPH, Glyph(font, n));
  win::SendMessage(panel, UM_COMMAND, CMD_LIST_DROPEND, 0);
  modifiers = Qt::NoModifier;
  EXPECT_EQ(Classes(font)[0], "_A: B C D E F");
  EXPECT_EQ(ListedGlyphs().size(), 5u);
  // Without Ctrl they are added at the end.
  win::SendMessage(panel, UM_COMMAND, CMD_LIST_DROPSTART, 0);
  win::SendMessage(panel, UM_COMMAND, CMD_LIST_ADDGLYPH, Glyph(font, "G"));
  win::SendMessage(panel, UM_COMMAND, CMD_LIST_DROPEND, 0);
  EXPECT_EQ(Classes(font)[0], "_A: B C D E F G");
  // Backspace in the glyph list takes the selected glyphs out of the text.
  panel->GlyphList()->SelectRow(0);
  panel->GlyphList()->SelectRow(2, true);
  QTest::keyClick(panel->GlyphList()->CurrentView(), Qt::Key_Backspace);
  EXPECT_EQ(panel->Text().toStdString(), "_A: C E F G");
  EXPECT_EQ(Classes(font)[0], "_A: B C D E F G");  // stored on Accept only
  QTest::keyClick(panel->GlyphList()->CurrentView(), Qt::Key_Return);
  EXPECT_EQ(Classes(font)[0], "_A: C E F G");

  // Dragging the first class below the last reorders the font's classes.
  QTreeWidget* list = panel->ClassList();
  const QRect first = list->visualItemRect(list->topLevelItem(0));
  const QRect last = list->visualItemRect(list->topLevelItem(1));
  QWidget* vp = list->viewport();
  const QPoint below(last.center().x(), last.bottom() + 6);
  QTest::mousePress(vp, Qt::LeftButton, {}, first.center());
  QTest::mouseMove(vp, first.center() + QPoint(0, 12));
  QTest::mouseMove(vp, below);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
  EXPECT_EQ(Classes(font), (std::vector<std::string>{"x: X", "_A: C E F G"}));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"x", "_A"}));
  EXPECT_EQ(panel->CurrentItem(), 1);
  EXPECT_EQ(panel->Text().toStdString(), "_A: C E F G");
}

TEST_F(ClassesPanelTest, ResetAndRefreshWhenTheTabComesBack) {
  OpenWithClasses({"_A: A V W", "plain: P", "_T: T"});
  Modals modals;
  modals.Then([](QWidget* w) {
    auto* dlg = dynamic_cast<CMsgDlg*>(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->m_strCheck1.toStdString(), "Remove only kerning classes");
    dlg->check1()->setChecked(true);
    filecmdtest::Click(w, 1);
  });
  ASSERT_TRUE(Run(ID_CLASS_RESET));
  EXPECT_EQ(Classes(font), (std::vector<std::string>{"plain: P"}));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"plain"}));

  // Hidden behind the Collection tab the panel only notes the change.
  bar->SelectTab(0);
  SetClasses(font, {"one: A", "two: B"});
  win::SendMessage(frame, UM_GLYPHSETCHANGED, WParam(g_fontList.current), 0);
  EXPECT_TRUE(panel->refreshPending);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"plain"}));
  bar->SelectTab(1);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"one", "two"}));
  EXPECT_FALSE(panel->refreshPending);
  // The frame's query answers the shown class while the tab shows.
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CLASSESSTATE, 0), 0);
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_SHOW_CLASS, 1);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CLASSESSTATE, 0), 1);
  bar->SelectTab(0);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_CLASSESSTATE, 0), -1);
  EXPECT_TRUE(modals.unexpected.empty());
}

TEST_F(ClassesPanelTest, ClassFilesAreWrittenAndReadThroughThePanel) {
  OpenWithClasses({"_A: A' V W", "lower: a b c"});
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  Modals modals;
  std::vector<std::string> asked;
  modals.Then(filecmdtest::TypeFile(folder, "set.kvc"));
  ASSERT_TRUE(Run(ID_CLASS_SAVE));
  QFile written(dir.path() + "/set.kvc");
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), "_A: A' V W\r\nlower: a b c\r\n");

  // Opening into a font with classes asks; appending keeps the old ones.
  SetClasses(font, {"old: O"});
  panel->SetFont(font, true);
  modals.Then(filecmdtest::TypeFile(folder, "set.kvc")).Then([&asked](QWidget* w) {
    auto* dlg = dynamic_cast<CMsgDlg*>(w);
    ASSERT_TRUE(dlg);
    asked.push_back(filecmdtest::MessageOf(w) + " | " + dlg->m_strCheck1.toStdString());
    dlg->check1()->setChecked(true);
    filecmdtest::Click(w, 1);
  });
  ASSERT_TRUE(Run(ID_CLASS_OPEN));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "You are about to replace all classes in this font. This operation is not undoable. | "
            "Do you want to continue? | Append classes from the file");
  EXPECT_EQ(Classes(font), (std::vector<std::string>{"old: O", "_A: A' V W", "lower: a b c"}));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"old", "_A", "lower"}));
  // Without the box the file's classes replace the font's.
  modals.Then(filecmdtest::TypeFile(folder, "set.kvc")).Then(filecmdtest::Answer(nullptr, 1));
  ASSERT_TRUE(Run(ID_CLASS_OPEN));
  EXPECT_EQ(Classes(font), (std::vector<std::string>{"_A: A' V W", "lower: a b c"}));
  // Into a font without classes nothing is asked.
  SetClasses(font, {});
  panel->SetFont(font, true);
  modals.Then(filecmdtest::TypeFile(folder, "set.kvc"));
  ASSERT_TRUE(Run(ID_CLASS_OPEN));
  EXPECT_EQ(Classes(font).size(), 2u);
  EXPECT_EQ(modals.Left(), 0u);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  // Save is offered only while the font has classes.
  SetClasses(font, {});
  panel->SetFont(font, true);
  EXPECT_FALSE(Run(ID_CLASS_SAVE));
}

}  // namespace
