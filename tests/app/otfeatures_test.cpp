// The OpenType features panel in the real main window on DejaVu Sans: the
// Window menu command, the list and the two editors kept in step with the
// font's layout data, Add and Remove, Find glyph, drops, Compile (checked
// with fontTools and hb-shape on the generated font), its error lines and
// missing glyphs, Open, Save (checked with voltLib), Reset, Rename and the
// splitters. Pictures of the panel go to build-test/test-pictures.
#include <QDir>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/classesdlg.h"
#include "app/collectdlg.h"
#include "app/filecmds_support.h"
#include "app/otfeaturesdlg.h"
#include "app/outputbar.h"
#include "app/test_app.h"
#include "dialogs/otrenamedlg.h"
#include "fontwindow/cellchart.h"
#include "fontwindow/fontchart.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otglyph.h"
#include "opentype/otread.h"
#include "otpanel/otpanel.h"
#include "platform/tempfolder.h"
#include "support/mainwindow_fixture.h"
#include "support/process.h"
#include "support/system_files.h"
#include "ui/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using filecmdtest::Answer;
using filecmdtest::Modals;
using filecmdtest::TypeFile;

// A document window that notes the change notices the frame relays.
class NoticeSpy : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam) override {
    if (id == UM_FONTCHANGED) fontChanged.push_back(int(intptr_t(wparam)));
    return 0;
  }
  std::vector<int> fontChanged;
};

class OpenTypePanelTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    COpenTypeDlg::BeepSink() = [this] { ++beeps; };
    SetPanelModifiersSource([this] { return modifiers; });
  }
  void TearDown() override {
    SetPanelModifiersSource(nullptr);
    COpenTypeDlg::BeepSink() = nullptr;
    if (g_options) g_options->OTAddClasses = 0;
    MainWindowFixture::TearDown();
  }
  // DejaVu Sans opened and the bar shown by its Window menu command.
  void OpenDejaVu() {
    chart = Open(sysfiles::kDejaVuSans);
    ASSERT_TRUE(chart);
    font = g_fontList.CurrentFont();
    ASSERT_TRUE(font && font->otData);
    ShowBar();
  }
  void ShowBar() {
    ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_OPENTYPE, frame));
    QApplication::processEvents();
    panel = OpenTypePanel();
    ASSERT_TRUE(panel && panel->isVisible());
    OpenTypeBar()->setFloating(true);
    OpenTypeBar()->setGeometry(40, 40, 620, 420);
    QApplication::processEvents();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    QTreeWidget* list = panel->FeatureList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(0).toStdString());
    return out;
  }
  int RowOf(const char* tag) const {
    const std::vector<std::string> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == tag) return int(i);
    return -1;
  }
  // A click on the row, as the user selects it.
  void ClickRow(int row) {
    QTreeWidget* list = panel->FeatureList();
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_TRUE(item);
    list->scrollToItem(item);
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QApplication::processEvents();
  }
  // Replaces an editor's whole text by typing.
  static void TypeInto(QPlainTextEdit* editor, const QString& text) {
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      if (!editor->document()->isEmpty()) QTest::keyClick(editor, Qt::Key_Return);
      QTest::keyClicks(editor, line);
    }
  }
  // Puts the caret inside the first occurrence of a word.
  static void CaretAt(QPlainTextEdit* editor, const QString& word, int into = 1) {
    const int at = editor->toPlainText().indexOf(word);
    ASSERT_GE(at, 0) << word.toStdString();
    QTextCursor c = editor->textCursor();
    c.setPosition(at + into);
    editor->setTextCursor(c);
    editor->setFocus();
  }
  bool Run(int id) { return CommandRegistry::Instance().Dispatch(id, panel, RouteScope::OriginOnly); }
  // Presses the toolbar button of the command.
  void Press(int id) {
    CMyToolBarCtrl* bar = panel->ToolBar();
    ASSERT_TRUE(bar);
    for (const CMyToolBarCtrl::Item& item : bar->Items())
      if (item.id == id) {
        CommandRegistry::Instance().UpdateAll();
        QApplication::processEvents();
        QWidget* button = bar->widgetForAction(item.action);
        ASSERT_TRUE(button && button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        return;
      }
    FAIL() << "no button " << id;
  }
  std::string OutputText() const {
    COutputEdit* edit = frame->OutputPanel() ? frame->OutputPanel()->Edit() : nullptr;
    return edit ? edit->toPlainText().toStdString() : std::string();
  }
  std::string Text(const char* tag) const {
    const int32 i = font->otData ? font->otData->FindFeature(tag) : -1;
    return i >= 0 && font->otData->definitions[size_t(i)]->text ? font->otData->definitions[size_t(i)]->text.get()
                                                                 : std::string();
  }
  static std::string Selected(QPlainTextEdit* editor) {
    return editor->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')).toStdString();
  }
  int32 Glyph(const char* name) const {
    int32 g = -1;
    font->FindGlyph(name, &g, false);
    return g;
  }
  std::vector<std::string> TempFeatureFiles() const {
    std::vector<std::string> out;
    const QDir dir(QString::fromStdString(ProgramTempFolder()));
    for (const QString& f : dir.entryList({QStringLiteral("features-*")}, QDir::Files)) out.push_back(f.toStdString());
    return out;
  }

  FCHART* chart = nullptr;
  FONT* font = nullptr;
  COpenTypeDlg* panel = nullptr;
  int beeps = 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST_F(OpenTypePanelTest, WindowCommandListsTheFeaturesAndFollowsTheFont) {
  OpenDejaVu();
  // The tags of the font's definitions, aalt first.
  const std::vector<std::string> rows = Rows();
  ASSERT_GT(rows.size(), 5u);
  EXPECT_EQ(rows.front(), "aalt");
  ASSERT_GE(RowOf("liga"), 0);
  EXPECT_EQ(rows.size(), size_t(font->otData->DefinitionCount()));

  // Selecting liga shows its text; the text is kept with CR LF line ends.
  ClickRow(RowOf("liga"));
  EXPECT_EQ(panel->CurrentTag().toStdString(), "liga");
  EXPECT_STREQ(font->featurePanelText, "liga");
  const std::string shown = COpenTypeDlg::EditorText(panel->FeatureEditor());
  EXPECT_NE(shown.find("feature liga"), std::string::npos);
  EXPECT_NE(shown.find("\r\n"), std::string::npos);
  EXPECT_EQ(shown.find('\n', 0), shown.find("\r\n") + 1);
  Grab(OpenTypeBar(), "otfeatures-dejavu-liga");

  // Another font and back: liga shows again.
  ASSERT_TRUE(Open(sysfiles::kDejaVuSansMono));
  QApplication::processEvents();
  EXPECT_NE(panel->Font(), font);
  EXPECT_EQ(panel->Font(), g_fontList.CurrentFont());
  for (QMdiSubWindow* sub : frame->MdiClient()->subWindowList())
    if (sub->widget() == chart || sub == static_cast<QWidget*>(chart)) frame->MdiClient()->setActiveSubWindow(sub);
  QApplication::processEvents();
  ASSERT_EQ(panel->Font(), font);
  EXPECT_EQ(panel->CurrentTag().toStdString(), "liga");
  EXPECT_EQ(panel->FeatureList()->currentItem()->text(0).toStdString(), "liga");
  EXPECT_NE(COpenTypeDlg::EditorText(panel->FeatureEditor()).find("feature liga"), std::string::npos);

  // The command hides the bar again.
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_OPENTYPE, frame));
  EXPECT_FALSE(OpenTypeBar()->isVisible());
}

TEST_F(OpenTypePanelTest, EditsGoStraightIntoTheLayoutData) {
  OpenDejaVu();
  font->modified = 0;
  // "feature liga" made "feature smcp" renames the row and the definition.
  const int liga = RowOf("liga");
  ClickRow(liga);
  QPlainTextEdit* editor = panel->FeatureEditor();
  // The tag after "feature" (lookup blocks ahead of it name liga too).
  const int at = editor->toPlainText().indexOf(QStringLiteral("feature liga")) + 8;
  QTextCursor c = editor->textCursor();
  c.setPosition(at);
  c.setPosition(at + 4, QTextCursor::KeepAnchor);
  editor->setTextCursor(c);
  editor->setFocus();
  QTest::keyClicks(editor, QStringLiteral("smcp"));
  EXPECT_EQ(Rows()[size_t(liga)], "smcp");
  EXPECT_STREQ(font->featurePanelText, "smcp");
  EXPECT_EQ(font->otData->FindFeature("liga"), -1);
  // (Or the feature first, its lookups standing in the class text.)
  EXPECT_TRUE(Text("smcp").find("\nfeature smcp") != std::string::npos ||
              Text("smcp").rfind("feature smcp", 0) == 0)
      << Text("smcp");
  EXPECT_EQ(font->modified, 1);
  // A word of five letters leaves the tag but stores the text.
  QTest::keyClicks(editor, QStringLiteral("x"));
  EXPECT_EQ(Rows()[size_t(liga)], "smcp");
  EXPECT_NE(Text("smcp").find("feature smcpx"), std::string::npos);

  // Add while row 3 is selected: "xxxx" at row 3, its definition last.
  ClickRow(3);
  const int32 before = font->otData->DefinitionCount();
  const std::string third = Rows()[3];
  QTest::mouseClick(panel->AddButton(), Qt::LeftButton);
  EXPECT_EQ(Rows()[3], "xxxx");
  EXPECT_EQ(Rows()[4], third);
  ASSERT_EQ(font->otData->DefinitionCount(), before + 1);
  EXPECT_TRUE(font->otData->definitions.back()->HasTag("xxxx"));
  EXPECT_EQ(editor->toPlainText().toStdString(), "feature xxxx {\n  sub by ;\n} xxxx;");
  EXPECT_EQ(Text("xxxx"), "feature xxxx {\r\n  sub by ;\r\n} xxxx;");

  // Removing the last row selects the new last row.
  const int last = int(Rows().size()) - 1;
  const std::string beforeLast = Rows()[size_t(last - 1)];
  ClickRow(last);
  CommandRegistry::Instance().UpdateAll();
  QTest::mouseClick(panel->RemoveButton(), Qt::LeftButton);
  EXPECT_EQ(int(Rows().size()), last);
  EXPECT_EQ(panel->SelectedRow(), last - 1);
  EXPECT_EQ(panel->CurrentTag().toStdString(), beforeLast);
  EXPECT_EQ(font->otData->DefinitionCount(), before);

  // Dragging the first row below the third reorders the definitions.
  QTreeWidget* list = panel->FeatureList();
  list->scrollToTop();
  QApplication::processEvents();
  const std::string first = Rows()[0], second = Rows()[1];
  const QRect r0 = list->visualItemRect(list->topLevelItem(0));
  const QRect r1 = list->visualItemRect(list->topLevelItem(1));
  QWidget* vp = list->viewport();
  // The list drops above the row 10 pixels below the release.
  const QPoint below(r1.center().x(), r1.bottom() - 5);
  QTest::mousePress(vp, Qt::LeftButton, {}, r0.center());
  QTest::mouseMove(vp, r0.center() + QPoint(0, 12));
  QTest::mouseMove(vp, below);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
  EXPECT_EQ(Rows()[0], second);
  EXPECT_EQ(Rows()[1], first);
  EXPECT_TRUE(font->otData->definitions[0]->HasTag(second.c_str()));
  EXPECT_TRUE(font->otData->definitions[1]->HasTag(first.c_str()));
}

TEST_F(OpenTypePanelTest, ClassTextCreatesAndRemovesLayoutData) {
  ShowBar();
  frame->NewFont();
  QApplication::processEvents();
  font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  ASSERT_FALSE(font->otData);
  ASSERT_EQ(panel->Font(), font);
  TypeInto(panel->ClassEditor(), QStringLiteral("@up = [A B];\n@low = [a b];"));
  ASSERT_TRUE(font->otData);
  EXPECT_STREQ(font->otData->classText.get(), "@up = [A B];\r\n@low = [a b];");
  EXPECT_EQ(font->otData->DefinitionCount(), 0);
  panel->ClassEditor()->selectAll();
  QTest::keyClick(panel->ClassEditor(), Qt::Key_Delete);
  EXPECT_FALSE(font->otData);
}

TEST_F(OpenTypePanelTest, FindGlyphNamesAClassOrAGlyph) {
  OpenDejaVu();
  CCollectFrame* classesBar = CollectionPanel();
  ASSERT_TRUE(classesBar);
  classesBar->show();
  classesBar->SelectTab(1);
  font->classes.clear();
  for (const char* c : {"low: a b", "caps: A B C"}) {
    auto t = std::make_unique<char[]>(std::strlen(c) + 1);
    std::strcpy(t.get(), c);
    font->classes.push_back(std::move(t));
  }
  win::SendMessage(frame, UM_COMMAND, CMD_PANELFONT, -1);
  font->otData->SetClassText("@low = [a b];\r\n@caps = [A B C];");
  panel->SetFont(font, true);
  ClickRow(RowOf("liga"));
  TypeInto(panel->FeatureEditor(), QStringLiteral("feature liga {\n  sub @caps by a;\n  SUB f i by fi;\n} liga;"));

  // @caps: the class in the Classes panel and its definition in the class editor.
  CaretAt(panel->FeatureEditor(), QStringLiteral("@caps"), 3);
  Press(ID_FIND_GLYPH);
  EXPECT_EQ(classesBar->Classes()->CurrentItem(), 1);
  EXPECT_EQ(Selected(panel->ClassEditor()), "@caps");
  EXPECT_EQ(panel->ClassEditor()->textCursor().selectionStart(),
            panel->ClassEditor()->toPlainText().indexOf(QStringLiteral("@caps")));
  EXPECT_EQ(beeps, 0);

  // A reserved word in any case: nothing but the word selected.
  const int32 current = int32(win::SendMessage(chart, UM_GETGLYPH, 0, 0));
  CaretAt(panel->FeatureEditor(), QStringLiteral("SUB"));
  Press(ID_FIND_GLYPH);
  EXPECT_EQ(Selected(panel->FeatureEditor()), "SUB");
  EXPECT_EQ(int32(win::SendMessage(chart, UM_GETGLYPH, 0, 0)), current);
  EXPECT_EQ(beeps, 0);

  // A glyph name: that glyph becomes current; an unknown one beeps.
  CaretAt(panel->FeatureEditor(), QStringLiteral(" a;"), 1);
  Press(ID_FIND_GLYPH);
  EXPECT_EQ(Selected(panel->FeatureEditor()), "a");
  EXPECT_EQ(int32(win::SendMessage(chart, UM_GETGLYPH, 0, 0)), Glyph("a"));
  TypeInto(panel->FeatureEditor(), QStringLiteral("feature liga {\n  sub nosuchglyph by a;\n} liga;"));
  CaretAt(panel->FeatureEditor(), QStringLiteral("nosuchglyph"), 4);
  Press(ID_FIND_GLYPH);
  EXPECT_EQ(beeps, 1);

  // Ctrl with the right button finds the word clicked.
  QPlainTextEdit* editor = panel->FeatureEditor();
  QTextCursor c(editor->document());
  c.setPosition(editor->toPlainText().indexOf(QStringLiteral("a;")));
  const QPoint at = editor->cursorRect(c).center() + QPoint(2, 0);
  modifiers = Qt::ControlModifier;
  QTest::mouseClick(editor->viewport(), Qt::RightButton, Qt::ControlModifier, at);
  modifiers = Qt::NoModifier;
  EXPECT_EQ(Selected(editor), "a");
  // No context menu came with it; the keys are let go again.
  EXPECT_FALSE(QApplication::activePopupWidget());
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST_F(OpenTypePanelTest, DropsInsertGlyphAndClassNames) {
  OpenDejaVu();
  CMyRichEditCtrl* editor = panel->FeatureEditor();
  TypeInto(editor, QStringLiteral("feature liga {\n  sub ;\n} liga;"));
  CCellChart* cells = chart->chart;
  ASSERT_TRUE(cells);
  auto dropCells = [&](std::vector<const char*> names) {
    cells->ClearSelection();
    for (const char* n : names) {
      const int32 cell = font->FindCellOfGlyph(Glyph(n));
      ASSERT_GE(cell, 0) << n;
      cells->SetSelected(cell, true);
    }
    ASSERT_EQ(win::SendMessage(editor, UM_DRAGQUERY, DRAGKIND_CELLS, PtrParam(cells)), DRAG_ACCEPT);
    win::SendMessage(editor, UM_DRAGEND, 0, PtrParam(cells));
    win::SendMessage(editor, UM_DROP, DRAGKIND_CELLS, 0);
  };
  // Three cells: their names in brackets.
  CaretAt(editor, QStringLiteral(" ;"), 1);
  dropCells({"a", "b", "c"});
  EXPECT_NE(editor->toPlainText().indexOf(QStringLiteral("sub [a b c];")), -1) << editor->toPlainText().toStdString();
  // One glyph before ";": its name without a blank; elsewhere with one.
  CaretAt(editor, QStringLiteral("];"), 1);
  dropCells({"fi"});
  EXPECT_NE(editor->toPlainText().indexOf(QStringLiteral("[a b c]fi;")), -1) << editor->toPlainText().toStdString();
  CaretAt(editor, QStringLiteral("sub "), 4);
  dropCells({"f"});
  EXPECT_NE(editor->toPlainText().indexOf(QStringLiteral("sub f [a b c]")), -1) << editor->toPlainText().toStdString();

  // A class: its glyphs in brackets with Ctrl, else its reference.
  font->classes.clear();
  auto t = std::make_unique<char[]>(16);
  std::strcpy(t.get(), "caps: A,B C");
  font->classes.push_back(std::move(t));
  QWidget* source = CollectionPanel()->Classes();
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  modifiers = Qt::ControlModifier;
  win::SendMessage(editor, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(editor, UM_DROP, DRAGKIND_CLASS, 0);
  EXPECT_EQ(editor->toPlainText().toStdString(), "[A B C ]");
  modifiers = Qt::NoModifier;
  win::SendMessage(editor, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(editor, UM_DROP, DRAGKIND_CLASS, 0);
  EXPECT_EQ(editor->toPlainText().toStdString(), "[A B C ]@caps ");
  // A class outside the font's and a drop without its source do nothing.
  win::SendMessage(editor, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(editor, UM_DROP, DRAGKIND_CLASS, 5);
  win::SendMessage(editor, UM_DROP, DRAGKIND_STATIC, 0);
  EXPECT_EQ(editor->toPlainText().toStdString(), "[A B C ]@caps ");
  // A test text.
  win::SendMessage(editor, UM_DRAGEND, 0, PtrParam(source));
  win::SendMessage(editor, UM_DROP, DRAGKIND_STATIC, 0);
  EXPECT_EQ(editor->toPlainText().toStdString(), "[A B C ]@caps <testing text>");
  EXPECT_EQ(win::SendMessage(editor, UM_DRAGQUERY, 6, PtrParam(source)), 0);
}

// Generates the font as TrueType and answers fontTools' view of its GSUB.
std::string GsubSummary(int index, const std::string& path) {
  EXPECT_EQ(g_fontList.GenerateFont(index, path.c_str(), 0, -1), 0);
  const testproc::RESULT r = testproc::Python(
      {"-c",
       "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1])\ng=f['GSUB'].table\n"
       "for r in g.FeatureList.FeatureRecord:\n  if r.FeatureTag=='ss01': print('ss01', len(r.Feature.LookupListIndex))\n"
       "print('lookups', len(g.LookupList.Lookup))\n",
       path});
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

TEST_F(OpenTypePanelTest, CompileTakesTheLayoutIntoTheFont) {
  OpenDejaVu();
  QTemporaryDir out;
  // A new feature typed in and compiled with the toolbar's button.
  QTest::mouseClick(panel->AddButton(), Qt::LeftButton);
  TypeInto(panel->FeatureEditor(), QStringLiteral("feature ss01 {\n  sub a by b;\n} ss01;"));
  const std::string typed = Text("ss01");
  const std::vector<std::string> before = TempFeatureFiles();
  Press(ID_OT_COMPILE);
  EXPECT_EQ(TempFeatureFiles(), before);
  EXPECT_EQ(OutputText().find("[ERROR]"), std::string::npos) << OutputText();
  // The compiled face has the feature; the texts are the user's.
  const int32 compiled = font->otData->FindLayoutFeature("ss01");
  ASSERT_GE(compiled, 0);
  EXPECT_EQ(font->otData->features[size_t(compiled)]->lookups.size(), 1u);
  EXPECT_EQ(Text("ss01"), typed);
  EXPECT_EQ(Rows()[0], "ss01");
  // The generated font has it: fontTools and hb-shape.
  const std::string path = out.filePath("ss01.ttf").toStdString();
  const std::string summary = GsubSummary(g_fontList.current, path);
  EXPECT_NE(summary.find("ss01 1"), std::string::npos) << summary;
  // The feature names no script: the compiler puts it under the default
  // script, which shaping text of no particular script uses.
  const testproc::RESULT plain = testproc::Run({"/usr/bin/hb-shape", "--script=Zyyy", path, "a"});
  const testproc::RESULT shaped =
      testproc::Run({"/usr/bin/hb-shape", "--script=Zyyy", "--features=ss01", path, "a"});
  EXPECT_EQ(plain.out.rfind("[a=", 0), 0u) << plain.out;
  EXPECT_EQ(shaped.out.rfind("[b=", 0), 0u) << shaped.out;

  // With Ctrl held the texts are made again from the compiled tables.
  modifiers = Qt::ControlModifier;
  Press(ID_OT_COMPILE);
  modifiers = Qt::NoModifier;
  ASSERT_TRUE(font->otData);
  EXPECT_NE(Text("ss01"), typed);
  // The rules stand in the definition, or in the class text where the
  // lookup is a block ahead of every feature (the font's lookups interleave).
  const std::string classText =
      font->otData->classText ? std::string(font->otData->classText.get()) : "";
  EXPECT_NE((Text("ss01") + classText).find("sub a by b;"), std::string::npos) << Text("ss01");
  EXPECT_EQ(panel->Font(), font);
}

TEST_F(OpenTypePanelTest, CompileErrorsSelectTheirLine) {
  OpenDejaVu();
  struct Case {
    const char* name;
    bool addClasses;
  };
  for (const Case& k : {Case{"plain", false}, Case{"with the font's classes", true}}) {
    SCOPED_TRACE(k.name);
    g_options->OTAddClasses = k.addClasses ? 1 : 0;
    font->classes.clear();
    for (const char* c : {"low: a b", "up: A B"}) {
      auto t = std::make_unique<char[]>(std::strlen(c) + 1);
      std::strcpy(t.get(), c);
      font->classes.push_back(std::move(t));
    }
    ClickRow(RowOf("liga"));
    TypeInto(panel->FeatureEditor(), QStringLiteral("feature liga {\n  sub f i by fi;\n  xyzzy;\n} liga;"));
    const size_t lookups = font->otData->lookups.size();
    ClickRow(0);
    Press(ID_OT_COMPILE);
    EXPECT_NE(OutputText().find("[ERROR] "), std::string::npos) << OutputText();
    EXPECT_EQ(font->otData->lookups.size(), lookups);
    EXPECT_EQ(panel->CurrentTag().toStdString(), "liga");
    EXPECT_EQ(Selected(panel->FeatureEditor()), "  xyzzy;");
  }
  Grab(OpenTypeBar(), "otfeatures-error-line");
  // An error in the class text: its line in the class editor.
  g_options->OTAddClasses = 0;
  ClickRow(RowOf("liga"));
  TypeInto(panel->FeatureEditor(), QStringLiteral("feature liga {\n  sub f i by fi;\n} liga;"));
  TypeInto(panel->ClassEditor(), QStringLiteral("@one = [a b];\n@two = [c d;\n"));
  Press(ID_OT_COMPILE);
  EXPECT_NE(OutputText().find("[ERROR] "), std::string::npos) << OutputText();
  EXPECT_EQ(Selected(panel->ClassEditor()), "@two = [c d;");
  // No compiler: its message, and nothing changes.
  TypeInto(panel->ClassEditor(), QStringLiteral("@one = [a b];"));
  const size_t lookups = font->otData->lookups.size();
  {
    ScopedEngineHooks hooks(featurecompiler::Hooks());
    hooks->compiler = nullptr;
    Press(ID_OT_COMPILE);
  }
  EXPECT_NE(OutputText().find("[FATAL] no feature compiler in this program"), std::string::npos) << OutputText();
  EXPECT_EQ(font->otData->lookups.size(), lookups);
}

TEST_F(OpenTypePanelTest, MissingGlyphsAreReportedAndMadeOnRequest) {
  OpenDejaVu();
  auto spy = std::make_unique<NoticeSpy>();
  QMdiSubWindow* spyWindow = frame->MdiClient()->addSubWindow(spy.get());
  spyWindow->show();
  for (QMdiSubWindow* sub : frame->MdiClient()->subWindowList())
    if (sub != spyWindow) frame->MdiClient()->setActiveSubWindow(sub);
  QApplication::processEvents();
  ClickRow(RowOf("liga"));
  TypeInto(panel->FeatureEditor(),
           QStringLiteral("feature liga {\n  sub a b by a_b;\n  sub b a by a_b;\n} liga;"));
  const int32 count = font->GlyphCount();
  const size_t lookups = font->otData->lookups.size();
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    std::vector<std::string> asked;
    Modals modals;
    modals.Then(Answer(&asked, yes ? 1 : 2));
    Press(ID_OT_COMPILE);
    for (int i = 0; i < 100 && modals.Left(); ++i) QTest::qWait(10);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Some glyphs do not exist in the current font."), std::string::npos);
    const std::string output = OutputText();
    const size_t first = output.find("Glyph is not exist: a_b");
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find("Glyph is not exist: a_b", first + 1), std::string::npos) << output;
    EXPECT_NE(output.find("[ERROR] One of more glyphs not found in the font"), std::string::npos) << output;
    EXPECT_EQ(font->otData->lookups.size(), lookups);
    if (!yes) {
      EXPECT_EQ(font->GlyphCount(), count);
      EXPECT_TRUE(spy->fontChanged.empty());
    }
  }
  // Yes: the glyph made, marked 1 and the others 0, and the frame told.
  const int32 made = Glyph("a_b");
  ASSERT_GE(made, 0);
  EXPECT_EQ(font->GlyphCount(), count + 1);
  EXPECT_EQ(font->GetGlyph(made)->mark, 1);
  EXPECT_EQ(font->GetGlyph(Glyph("a"))->mark, 0);
  EXPECT_EQ(spy->fontChanged, (std::vector<int>{-1}));
  spyWindow->close();
  spy.release();
}

TEST_F(OpenTypePanelTest, OpenSaveAndResetTheFeatureTexts) {
  OpenDejaVu();
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string fea = folder + "/small.fea";
  std::ofstream(fea, std::ios::binary) << "@x = [a b];\nfeature liga {\n  sub f i by fi;\n} liga;\n";
  std::ofstream(folder + "/empty.fea", std::ios::binary).flush();
  const int32 definitions = font->otData->DefinitionCount();
  {
    // A file of no bytes does nothing and asks nothing.
    Modals modals;
    std::vector<std::string> asked;
    modals.Then(TypeFile(folder, "empty.fea"));
    Run(ID_OT_FEATURES_OPEN);
    EXPECT_TRUE(modals.unexpected.empty());
    EXPECT_EQ(font->otData->DefinitionCount(), definitions);
    // No keeps the layout data.
    modals.Then(TypeFile(folder, "small.fea")).Then(Answer(&asked, 2));
    Run(ID_OT_FEATURES_OPEN);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Are you sure to replace the current OpenType data with"), std::string::npos);
    EXPECT_EQ(font->otData->DefinitionCount(), definitions);
    // Yes takes the file.
    modals.Then(TypeFile(folder, "small.fea")).Then(Answer(&asked, 1));
    Run(ID_OT_FEATURES_OPEN);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"liga"}));
    EXPECT_NE(COpenTypeDlg::EditorText(panel->ClassEditor()).find("@x = [a b];"), std::string::npos);
  }
  // Saved as VOLT project (any case) and as feature text.
  ClickRow(0);
  TypeInto(panel->FeatureEditor(), QStringLiteral("feature liga {\n  sub f i by fi;\n  sub f l by fl;\n} liga;"));
  Press(ID_OT_COMPILE);
  {
    Modals modals;
    modals.Then(TypeFile(folder, "name.VTP"));
    Run(ID_OT_FEATURES_SAVE);
    modals.Then(TypeFile(folder, "name.txt"));
    Run(ID_OT_FEATURES_SAVE);
    EXPECT_TRUE(modals.unexpected.empty());
  }
  const testproc::RESULT volt = testproc::Python(
      {"-c",
       "import sys\nfrom fontTools.voltLib.parser import Parser\ndoc=Parser(sys.argv[1]).parse()\n"
       "print(len(doc.statements))",
       folder + "/name.VTP"});
  EXPECT_EQ(volt.status, 0) << volt.out;
  EXPECT_GT(std::atoi(volt.out.c_str()), 0) << volt.out;
  std::ifstream txt(folder + "/name.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << txt.rdbuf();
  OT_DATA back;
  ParseFeatureText(&back, bytes.str().c_str(), bytes.str().size());
  ASSERT_EQ(back.DefinitionCount(), font->otData->DefinitionCount());
  EXPECT_TRUE(back.definitions[0]->HasTag("liga"));
  EXPECT_STREQ(back.definitions[0]->text.get(), font->otData->definitions[0]->text.get());
  // Reset asks and removes the layout data.
  {
    Modals modals;
    std::vector<std::string> asked;
    modals.Then(Answer(&asked, 1));
    Run(ID_OT_FEATURES_NEW);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Are you sure to remove all OpenType data?"), std::string::npos);
  }
  EXPECT_FALSE(font->otData);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(OpenTypePanelTest, RenameAcrossTheTextsAndTheClasses) {
  OpenDejaVu();
  font->classes.clear();
  for (const char* c : {"caps: A B", "small: a a.sc"}) {
    auto t = std::make_unique<char[]>(std::strlen(c) + 1);
    std::strcpy(t.get(), c);
    font->classes.push_back(std::move(t));
  }
  font->otData->SetClassText("@caps = [A B];");
  panel->SetFont(font, true);
  ClickRow(RowOf("liga"));
  TypeInto(panel->FeatureEditor(), QStringLiteral("feature liga {\n  sub @caps by [a a.sc];\n} liga;"));
  auto rename = [&](const QString& caretWord, const QString& replacement, bool inClasses, std::string* seen,
                    std::vector<std::string>* messages) {
    CaretAt(panel->FeatureEditor(), caretWord, 2);
    Modals modals;
    modals.Then([=](QWidget* w) {
      auto* dlg = dynamic_cast<COTRename*>(w);
      ASSERT_TRUE(dlg);
      auto* source = FindControlAs<QLineEdit>(dlg, COTRename::kSource);
      auto* with = FindControlAs<QLineEdit>(dlg, COTRename::kReplacement);
      ASSERT_TRUE(source && with);
      *seen = source->text().toStdString() + "|" + with->text().toStdString() + "|" +
              std::to_string(with->cursorPosition());
      with->setText(replacement);
      if (inClasses) QTest::mouseClick(FindControlAs<QAbstractButton>(dlg, COTRename::kInClasses), Qt::LeftButton);
      filecmdtest::Click(w, win32::IDOK);
    });
    if (messages) modals.Then(Answer(messages, 1));
    Press(ID_OT_RENAME);
    for (int i = 0; i < 100 && modals.Left(); ++i) QTest::qWait(10);
  };
  // A class reference: the box preset with "@" and the caret after it.
  std::string seen;
  rename(QStringLiteral("@caps"), QStringLiteral("@upper"), true, &seen, nullptr);
  EXPECT_EQ(seen, "@caps|@|1");
  EXPECT_NE(Text("liga").find("sub @upper by"), std::string::npos) << Text("liga");
  EXPECT_STREQ(font->otData->classText.get(), "@upper = [A B];");
  EXPECT_STREQ(font->classes[0].get(), "upper: A B");
  EXPECT_EQ(COpenTypeDlg::EditorText(panel->ClassEditor()), "@upper = [A B];");
  // A reserved word is refused.
  std::vector<std::string> messages;
  rename(QStringLiteral("[a "), QStringLiteral("lookup"), false, &seen, &messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].substr(0, messages[0].find(" | ")),
            "lookup is a reserved keyword. You cannot rename glyph name or class reference to one of reserved "
            "keywords.");
  // "a" to "a.alt": inside brackets, not in "a.sc".
  rename(QStringLiteral("[a "), QStringLiteral("a.alt"), true, &seen, nullptr);
  EXPECT_EQ(seen.substr(0, 3), "a||");
  EXPECT_NE(Text("liga").find("[a.alt a.sc]"), std::string::npos) << Text("liga");
  EXPECT_STREQ(font->classes[1].get(), "small: a.alt a.sc");
}

TEST_F(OpenTypePanelTest, SplittersKeepTheirPanesAndCursors) {
  OpenDejaVu();
  CSplitterBar* editors = panel->EditorSplitter();
  COTSplitterBar* lists = panel->ListSplitter();
  EXPECT_EQ(editors->handle(1)->cursor().shape(), Qt::SizeVerCursor);
  EXPECT_EQ(lists->handle(1)->cursor().shape(), Qt::SizeHorCursor);
  EXPECT_EQ(editors->handleWidth(), 3);
  EXPECT_FALSE(editors->opaqueResize());
  // Released far below the class editor: it keeps its 50 pixels.
  auto drag = [](QSplitterHandle* handle, QPoint by) {
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by / 2), handle->mapToGlobal(QPointF(from + by / 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
    // The band goes with the next pass of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  };
  drag(editors->handle(1), QPoint(0, 2000));
  EXPECT_EQ(editors->sizes()[1], 50);
  EXPECT_GT(editors->sizes()[0], 50);
  // The list's column follows the list after a drag.
  const int sb = panel->FeatureList()->verticalScrollBar()->sizeHint().width();
  QTreeWidget* list = panel->FeatureList();
  const int width = list->width();
  drag(lists->handle(1), QPoint(60, 0));
  EXPECT_NEAR(list->width(), width + 60, 2);
  EXPECT_GE(list->columnWidth(0), list->width() - sb - 4);
  EXPECT_LE(list->columnWidth(0), list->viewport()->width());
  Grab(OpenTypeBar(), "otfeatures-splitters");
}

}  // namespace

namespace {

// The glyphs of a text with the compiled lookups of a feature applied, in
// the order the font's layout lists them.
std::vector<std::string> Substituted(FONT* font, const char* feature, const char* text) {
  OT_DATA* data = font->otData.get();
  OT_COVERAGE run;
  for (const char* c = text; *c; ++c) {
    OT_GLYPH g;
    g.SetFromFont(font, font->GlyphByUnicode(static_cast<unsigned char>(*c)));
    run.Append(g);
  }
  std::vector<int32> lookups;
  for (const auto& f : data->features)
    if (f && f->HasTag(feature))
      for (int32 l : f->lookups) lookups.push_back(l);
  std::sort(lookups.begin(), lookups.end());
  lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
  for (int32 p : lookups) {
    OT_LOOKUP* lookup = data->LookupAt(p);
    if (!lookup || lookup->tableKind != kOTTableGSUB) continue;
    OT_COVERAGE out;
    ApplySubstitutions(lookup, run, &out, data, 0);
    run = out;
  }
  std::vector<std::string> names;
  for (const OT_GLYPH& g : run.glyphs) names.emplace_back(g.name);
  return names;
}

TEST_F(OpenTypePanelTest, LibertineLigatureTypedAndCompiled) {
  chart = Open(sysfiles::kLibertine);
  ASSERT_TRUE(chart);
  font = g_fontList.CurrentFont();
  ASSERT_TRUE(font && font->otData);
  ShowBar();
  ClickRow(RowOf("liga"));
  EXPECT_EQ(Substituted(font, "liga", "ct"), (std::vector<std::string>{"c", "t"}));
  // A new rule typed at the end of the first lookup of liga.
  QPlainTextEdit* editor = panel->FeatureEditor();
  const QString text = editor->toPlainText();
  const int at = text.indexOf(QStringLiteral("by f_i;"));
  ASSERT_GE(at, 0) << text.toStdString();
  QTextCursor c = editor->textCursor();
  c.setPosition(at + 7);
  editor->setTextCursor(c);
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, QStringLiteral("sub c t by c_t;"));
  EXPECT_NE(Text("liga").find("sub c t by c_t;"), std::string::npos);
  Press(ID_OT_COMPILE);
  EXPECT_EQ(OutputText().find("[ERROR]"), std::string::npos) << OutputText();
  EXPECT_EQ(Substituted(font, "liga", "ct"), (std::vector<std::string>{"c_t"}));
  EXPECT_EQ(Substituted(font, "liga", "fi"), (std::vector<std::string>{"f_i"}));
  // The sample page of the Preview bar is the one shown, on this font.
  COTS_Frame* preview = OpenTypePreviewBar();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->Tabs()->currentIndex(), COTS_Frame::kTabSample);
  EXPECT_EQ(preview->Sample()->Font(), font);
  Grab(OpenTypeBar(), "otfeatures-libertine-liga");
  Grab(frame, "otfeatures-libertine-main");
}

}  // namespace
