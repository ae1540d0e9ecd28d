// The OpenType bar "Preview" in the real main window, driven with the mouse
// and keys: the shaping tester on Linux Libertine, dropped glyphs, the
// sample and waterfall page with preview.txt and its printout (checked with
// poppler), the anchors page with its composite, Add anchor, and the
// kerning conversion with its dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "dialogs/glyphgendlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/designspace.h"
#include "model/guides.h"
#include "model/options.h"
#include "model/otdata.h"
#include "otpanel/otpanel.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "tests/formats/truetype/ttf_test_util.h"
#include "tests/opentype/feafixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/commandids.h"
#include "ui/panelstate.h"

namespace {

const char* const kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

class OTPanelTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data.isValid());
    // preview.txt is read from and written to a data folder of the test's own.
    savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    StartMainWindow();
    bar = OpenTypePreviewBar();
    ASSERT_TRUE(bar);
  }
  void TearDown() override {
    StopMainWindow();
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  }
  // Window > Preview Panel, the bar floated beside the documents.
  void ShowBar() {
    CommandRegistry::Instance().UpdateAll();
    ASSERT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_PREVIEW)->isEnabled());
    ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_PREVIEW, frame));
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bar->setFloating(true);
    bar->setGeometry(screen.left() + screen.width() / 2, screen.top() + screen.height() / 2,
                     screen.width() / 2 - 10, screen.height() / 2 - 40);
    QApplication::processEvents();
  }
  void ClickTab(int tab) {
    QTabBar* tabs = bar->Tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    QApplication::processEvents();
  }
  static int32 Glyph(const FONT* font, const char* name) {
    int32 g = -1;
    font->FindGlyph(name, &g, false);
    return g;
  }
  std::vector<std::string> Names(const CFontPreview* p) {
    std::vector<std::string> out;
    for (int i = 0; i < p->glyphCount; ++i) {
      const GLYPH* g = p->Font()->GetGlyph(p->run[i].glyph);
      out.push_back(g && g->GetName() ? g->GetName() : "?");
    }
    return out;
  }
  QListWidgetItem* Feature(const char* tag) {
    QListWidget* list = bar->Sample()->Features();
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == tag) return list->item(i);
    return nullptr;
  }
  // Ticks or unticks a feature with the Space key, as a user does.
  void Toggle(const char* tag) {
    QListWidgetItem* item = Feature(tag);
    ASSERT_TRUE(item) << tag;
    QListWidget* list = bar->Sample()->Features();
    list->setFocus();
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Space);
    QApplication::processEvents();
  }
  void Type(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(w, text);
    QApplication::processEvents();
  }
  static QPoint CellCentre(CFontChart* chart, int cell) {
    const GRECT r = chart->GetCellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Presses on the cell of a font window and releases over the target.
  void DragCell(FCHART* w, int grabCell, QWidget* target, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    CFontChart* source = w->chart;
    const QPoint press = CellCentre(source, grabCell);
    const QPoint end = source->mapFromGlobal(target->mapToGlobal(at));
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 8; step++) {
      QTest::mouseEvent(QTest::MouseMove, source, Qt::NoButton, Qt::NoModifier, press + (end - press) * step / 8);
      QApplication::processEvents();
    }
    ASSERT_TRUE(source->IsDragging());
    QTest::mouseRelease(source, Qt::LeftButton, keys, end);
    QApplication::processEvents();
  }
  void Activate(QWidget* doc) {
    auto* sub = qobject_cast<QMdiSubWindow*>(doc);
    if (!sub) sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    ASSERT_TRUE(sub);
    frame->MdiClient()->setActiveSubWindow(sub);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  std::string Fixture(const std::string& name, const std::string& fea) { return FeaFixture(name, fea); }

  QTemporaryDir data;
  std::string savedXdg;
  COTS_Frame* bar = nullptr;
};

TEST_F(OTPanelTest, ShapingTesterOnLibertine) {
  FCHART* w = Open(sysfiles::kLibertine);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font->otData);
  QWidget* glyphWindow = frame->OpenGlyphWindow(Glyph(font, "A"), g_fontList.current);
  ASSERT_TRUE(glyphWindow);
  QApplication::processEvents();
  ASSERT_FALSE(bar->isVisible());
  ShowBar();
  // The Preview tab shows first.
  EXPECT_EQ(bar->Tabs()->currentIndex(), COTS_Frame::kTabPreview);
  EXPECT_EQ(bar->Tabs()->tabText(0), "OpenType Features");
  EXPECT_TRUE(bar->PreviewPage()->isVisible());
  EXPECT_EQ(bar->PreviewPage()->Font(), font);
  Grab(bar, "otpanel_preview_page");

  ClickTab(COTS_Frame::kTabSample);
  COTSampleDlg* page = bar->Sample();
  ASSERT_TRUE(page->isVisible());
  EXPECT_EQ(page->Font(), font);
  EXPECT_EQ(page->Edit()->toPlainText(), "ABCabc123");
  EXPECT_EQ(page->Source()->caption, "Source");
  EXPECT_EQ(page->Result()->caption, "Result");
  EXPECT_EQ(Names(page->Source()), (std::vector<std::string>{"A", "B", "C", "a", "b", "c", "one", "two", "three"}));
  ASSERT_GE(page->Scripts()->count(), 1);
  EXPECT_TRUE(page->Result()->isEnabled());
  // Typing "office" with liga ticked shows the ligature.
  Toggle("liga");
  ASSERT_EQ(Feature("liga")->checkState(), Qt::Checked);
  Type(page->Edit(), "office");
  EXPECT_EQ(Names(page->Source()), (std::vector<std::string>{"o", "f", "f", "i", "c", "e"}));
  EXPECT_EQ(Names(page->Result()), (std::vector<std::string>{"o", "f_f_i", "c", "e"}));
  Type(page->Edit(), "fi");
  EXPECT_EQ(Names(page->Result()), std::vector<std::string>{"f_i"});
  Type(page->Edit(), "office");
  const QImage picture = Grab(bar, "otpanel_sample_page");
  // The Result shows ink.
  const QRect r(page->Result()->mapTo(bar, QPoint(0, 0)), page->Result()->size());
  int ink = 0;
  for (int y = r.top() + r.height() / 3; y < r.bottom() - 3; ++y)
    for (int x = r.left() + 3; x < r.right() - 3; ++x) ink += qGray(picture.pixel(x, y)) < 100;
  EXPECT_GT(ink, 50);
  // Right-to-left flips both previews and brings a scrolled one back.
  page->Source()->scrollOffset = -40;
  page->Result()->scrollOffset = -25;
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_PREVIEW_RTL, page, RouteScope::OriginOnly));
  for (CFontPreview* p : {page->Source(), page->Result()}) {
    EXPECT_EQ(p->scrollOffset, 0);
    EXPECT_TRUE(p->flags & kLineRightToLeft);
  }
  Grab(bar, "otpanel_sample_rtl");
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_PREVIEW_RTL, page, RouteScope::OriginOnly));
  EXPECT_FALSE(page->Result()->flags & kLineRightToLeft);
  // Unticked, the letters come back.
  Toggle("liga");
  EXPECT_EQ(Names(page->Result()), Names(page->Source()));
  // An empty text gives empty previews.
  Type(page->Edit(), "");
  EXPECT_EQ(page->Source()->glyphCount, 0);
  EXPECT_EQ(page->Result()->glyphCount, 0);
  // Escape hides the page; its tab shows it again.
  QTest::keyClick(page->Edit(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(page->isVisible());
  ClickTab(COTS_Frame::kTabAnchors);
  ClickTab(COTS_Frame::kTabSample);
  EXPECT_TRUE(page->isVisible());

  // The anchors page over the reader's mark anchors of A.
  ClickTab(COTS_Frame::kTabAnchors);
  COTAnchorsDlg* anchors = bar->AnchorsPage();
  EXPECT_EQ(anchors->Glyph(), Glyph(font, "A"));
  ASSERT_GT(anchors->Anchors()->count(), 0);
  EXPECT_GT(anchors->Partners()->count(), 0);
  Grab(bar, "otpanel_anchors_page");
  // Hidden again by its command.
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_WINDOW_PREVIEW, frame));
  EXPECT_FALSE(bar->isVisible());
}

// The sample text field keeps one line of text however small the bar is
// made, and the lists and previews take what is left.
TEST_F(OTPanelTest, TheSampleFieldKeepsALineAtEverySize) {
  ASSERT_TRUE(Open(sysfiles::kLibertine));
  ShowBar();
  ClickTab(COTS_Frame::kTabSample);
  COTSampleDlg* page = bar->Sample();
  ASSERT_TRUE(page->isVisible());
  QPlainTextEdit* edit = page->Edit();
  const int line = edit->fontMetrics().height();
  auto fieldShowsItsLine = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_GE(edit->viewport()->height(), line) << edit->height();
    EXPECT_GE(edit->width(), 100);
    // Nothing below covers the field.
    for (QWidget* w : std::initializer_list<QWidget*>{page->Features(), page->Source(), page->Result()})
      EXPECT_FALSE(w->geometry().intersects(edit->geometry()));
    const QImage picture = Grab(bar, "otpanel_sample_sizes");
    // The typed text shows in the field: dark pixels inside it.
    const QRect r(edit->viewport()->mapTo(bar, QPoint(0, 0)), edit->viewport()->size());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= std::min(r.right(), r.left() + 80); ++x) ink += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20);
  };
  Type(edit, "office");
  fieldShowsItsLine("first shown");
  // Made small, the page gives way below the field; made large again, the
  // field is as it was.
  bar->resize(bar->width(), 90);
  QApplication::processEvents();
  EXPECT_GE(edit->viewport()->height(), line);
  bar->resize(bar->width(), 40);
  QApplication::processEvents();
  // A dock area shared with other panels can give the page less than the
  // bar's own minimum.
  page->resize(page->width(), 30);
  QApplication::processEvents();
  bar->resize(bar->width(), 420);
  QApplication::processEvents();
  fieldShowsItsLine("shrunk and grown again");
  EXPECT_GE(page->Source()->height(), 40);
  EXPECT_GE(page->Features()->height(), 100);
}

TEST_F(OTPanelTest, ScriptsLanguagesAndFeaturesSurviveRefills) {
  const std::string fea =
      "# glyphs: a b c d a.alt\n"
      "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
      "feature liga { sub a b by c; } liga;\n"
      "feature smcp { sub a by a.alt; } smcp;\n"
      "feature locl { script latn; language TRK required; sub b by d; } locl;\n";
  const std::string first = Fixture("otpanel_one", fea);
  const std::string second = Fixture("otpanel_two", fea);
  ASSERT_TRUE(Open(first.c_str()));
  FONT* one = g_fontList.CurrentFont();
  ShowBar();
  ClickTab(COTS_Frame::kTabSample);
  COTSampleDlg* page = bar->Sample();
  ASSERT_EQ(page->Font(), one);
  QComboBox* scripts = page->Scripts();
  QComboBox* languages = page->Languages();
  ASSERT_EQ(scripts->count(), 2);
  auto choose = [](QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setFocus();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    QApplication::processEvents();
  };
  choose(scripts, "latn");
  ASSERT_EQ(languages->count(), 2);
  choose(languages, "TRK ");
  // The required feature first, unchecked.
  QListWidget* list = page->Features();
  ASSERT_GE(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "locl");
  Toggle("liga");
  list->item(0)->setCheckState(Qt::Checked);
  QApplication::processEvents();
  Type(page->Edit(), "ab");
  EXPECT_EQ(Names(page->Result()), std::vector<std::string>{"c"});
  // Another script and back: liga stays checked, the required one does not.
  choose(scripts, "DFLT");
  choose(scripts, "latn");
  EXPECT_EQ(languages->currentText(), "TRK ");
  ASSERT_TRUE(Feature("liga"));
  EXPECT_EQ(Feature("liga")->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  // Another font with the same tags keeps the script and the language.
  ASSERT_TRUE(Open(second.c_str()));
  QApplication::processEvents();
  ASSERT_EQ(page->Font(), g_fontList.CurrentFont());
  ASSERT_NE(page->Font(), one);
  EXPECT_EQ(scripts->currentText(), "latn");
  EXPECT_EQ(languages->currentText(), "TRK ");
  // A font without layout data: the text unshaped, the Result disabled.
  ASSERT_TRUE(Open(sysfiles::kNimbusSansPfb));
  QApplication::processEvents();
  EXPECT_EQ(scripts->count(), 0);
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(page->Result()->isEnabled());
  EXPECT_EQ(Names(page->Result()), (std::vector<std::string>{"a", "b"}));
  CmdUI kern(ID_OT_KERNING);
  page->OnUpdateCommand(kern);
  EXPECT_FALSE(kern.IsEnabled());
}

TEST_F(OTPanelTest, GlyphsDroppedOnTheSampleAndThePreview) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  // The encoding chart, as its toolbar button chooses it.
  ASSERT_TRUE(w->OnCommand(ID_FONT_MODE_NAMES));
  ASSERT_EQ(font->chartMode, kChartEncoding);
  w->SubWindow()->showMaximized();
  ShowBar();
  ClickTab(COTS_Frame::kTabSample);
  COTSampleDlg* page = bar->Sample();
  Type(page->Edit(), "x y");
  // Three cells a, b, c dropped after the x.
  w->chart->EnsureVisible('a', 'c');
  QApplication::processEvents();
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 'a'));
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::ShiftModifier, CellCentre(w->chart, 'c'));
  ASSERT_EQ(w->chart->CountSelected(), 3);
  QTextCursor at(page->Edit()->document());
  at.setPosition(1);
  const QRect caret = page->Edit()->cursorRect(at);
  const QPoint between = page->Edit()->viewport()->mapTo(page->Edit(), caret.topLeft() + QPoint(0, caret.height() / 2));
  DragCell(w, 'b', page->Edit(), between);
  EXPECT_EQ(page->Edit()->toPlainText(), "x/a/b/c y");
  EXPECT_EQ(Names(page->Source()), (std::vector<std::string>{"x", "a", "b", "c", "y"}));

  // Cells 47 and 65 of the encoding chart dropped on "abc".
  ClickTab(COTS_Frame::kTabPreview);
  COTPreviewDlg* preview = bar->PreviewPage();
  preview->SetSampleText("abc");
  w->chart->EnsureVisible(47, 65);
  QApplication::processEvents();
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 47));
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::ControlModifier, CellCentre(w->chart, 65));
  ASSERT_EQ(w->chart->CountSelected(), 2);
  CFontPreview* p = preview->Preview();
  DragCell(w, 65, p, p->rect().center());
  EXPECT_EQ(preview->SampleText(), "abc//A");
  EXPECT_EQ(Names(p), (std::vector<std::string>{"a", "b", "c", "slash", "A"}));
  // With Ctrl held the drop replaces the text.
  DragCell(w, 65, p, p->rect().center(), Qt::ControlModifier);
  EXPECT_EQ(preview->SampleText(), "//A");
  // A name at the end stays open: a character after it gets a blank.
  preview->SetSampleText("/A");
  QTest::mouseClick(w->chart, Qt::LeftButton, Qt::NoModifier, CellCentre(w->chart, 66));
  DragCell(w, 66, p, p->rect().center());
  EXPECT_EQ(preview->SampleText(), "/A B");
  // A glyph list's items (here one, "C") append "/name".
  struct ListSource : QWidget, MessageTarget {
    int32 glyph = -1;
    MsgResult OnMessage(uint32_t id, WParam wparam, LParam) override {
      if (id == UM_GETFONT) return g_fontList.current;
      if (id == UM_DRAGSELECTION && wparam == DRAGSEL_COUNT) return 1;
      if (id == UM_DRAGSELECTION && wparam == DRAGSEL_FIRST) return glyph;
      return 0;
    }
  } list;
  list.glyph = Glyph(font, "C");
  win::SendMessage(p, UM_DRAGEND, 0, PtrParam(static_cast<QWidget*>(&list)));
  win::SendMessage(p, UM_DROP, DRAGKIND_COLLECTION, 0);
  EXPECT_EQ(preview->SampleText(), "/A B/C");
  EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(OTPanelTest, SampleListFileAndQueries) {
  // A shipped-style list with blank lines, in the user's data folder.
  QDir().mkpath(data.path() + "/korvane/data");
  const QString file = data.path() + "/korvane/data/Preview.TXT";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("First line\n\n\nSecond\r\n\nThird");
  }
  StopMainWindow();
  StartMainWindow();
  bar = OpenTypePreviewBar();
  ASSERT_TRUE(bar);
  COTPreviewDlg* page = bar->PreviewPage();
  QComboBox* combo = page->Combo();
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(1), "Second");
  EXPECT_EQ(page->SampleText(), "First line");
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  ShowBar();
  // Saving with the current text equal to an item puts it first once; a
  // character above 255 is kept as "\xxxx" and shows the same glyph.
  Type(combo->lineEdit(), "Second ");
  combo->lineEdit()->insert(QString(QChar(0x0416)));  // as an input method types it
  QApplication::processEvents();
  const int32 zhe = Glyph(g_fontList.CurrentFont(), "uni0416");
  ASSERT_GE(zhe, 0);
  ASSERT_EQ(page->Preview()->run[page->Preview()->glyphCount - 1].glyph, zhe);
  auto runOptions = [&](std::function<void(COT_PreviewOptions*)> edit) {
    WhenModal([edit](QWidget* w) {
      auto* dlg = dynamic_cast<COT_PreviewOptions*>(w);
      ASSERT_TRUE(dlg);
      edit(dlg);
      QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_OT_OPTIONS, page, RouteScope::OriginOnly));
    QApplication::processEvents();
  };
  QString shownList;
  runOptions([&](COT_PreviewOptions* dlg) {
    shownList = dlg->GetDlgItemText(COT_PreviewOptions::kListText);
    auto* sizes = dlg->Item<QLineEdit>(COT_PreviewOptions::kPointSizes);
    sizes->setText("12, 24-26");
  });
  EXPECT_EQ(shownList, "Second \\0416\nFirst line\nSecond\nThird");
  const QString written = page->WritePath();
  QFile saved(written);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << written.toStdString();
  EXPECT_EQ(saved.readAll(), QByteArray("Second \\0416\r\nFirst line\r\nSecond\r\nThird"));
  saved.close();
  EXPECT_EQ(combo->count(), 4);
  EXPECT_EQ(page->SampleText(), "Second \\0416");
  EXPECT_EQ(page->Preview()->run[page->Preview()->glyphCount - 1].glyph, zhe);
  EXPECT_EQ(page->Preview()->sizes, (std::vector<uint8>{12, 24, 25, 26}));
  EXPECT_STREQ(g_options->PreviewPointSize, "12, 24-26");
  // The same list saved again: the file stays without duplicates; Open...
  // reads another list file into the field and Reset brings the stored
  // sizes back.
  const QString other = data.path() + "/other.txt";
  {
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\n\ntwo\n");
  }
  runOptions([&](COT_PreviewOptions* dlg) {
    dlg->chooseFile = [&](QWidget*) { return other; };
    dlg->Item<QLineEdit>(COT_PreviewOptions::kPointSizes)->setText("9");
    QTest::mouseClick(dlg->Item<QPushButton>(COT_PreviewOptions::kReset), Qt::LeftButton);
    EXPECT_EQ(dlg->Item<QLineEdit>(COT_PreviewOptions::kPointSizes)->text(), "12, 24-26");
    const QString kept = dlg->GetDlgItemText(COT_PreviewOptions::kListText);
    QTest::mouseClick(dlg->Item<QPushButton>(COT_PreviewOptions::kOpen), Qt::LeftButton);
    EXPECT_EQ(dlg->GetDlgItemText(COT_PreviewOptions::kListText), "one\ntwo\n");
    dlg->SetDlgItemText(COT_PreviewOptions::kListText, kept);
  });
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("Second \\0416\r\nFirst line\r\nSecond\r\nThird"));
  saved.close();
  // A file that cannot be written: the message, and the list as edited.
  ASSERT_EQ(::chmod(written.toLocal8Bit().constData(), 0444), 0);
  QString message;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<COT_PreviewOptions*>(w);
    ASSERT_TRUE(dlg);
    dlg->SetDlgItemText(COT_PreviewOptions::kListText, "Edited\n\nAnother");
    WhenModal([&](QWidget* box) {
      if (auto* m = qobject_cast<QMessageBox*>(box)) {
        message = m->text();
        m->accept();
      }
    });
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_OT_OPTIONS, page, RouteScope::OriginOnly));
  QApplication::processEvents();
  EXPECT_TRUE(message.contains("could not be saved")) << message.toStdString();
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Edited");
  EXPECT_EQ(combo->itemText(1), "Another");
  ::chmod(written.toLocal8Bit().constData(), 0644);

  // The frame's sample-line query and panel state.
  Type(combo->lineEdit(), QString(600, QChar('x')));
  char buffer[511];
  std::memset(buffer, 1, sizeof buffer);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_PREVIEWTEXT, PtrParam(buffer)), 510);
  EXPECT_EQ(std::string(buffer), std::string(510, 'x'));
  win::SendMessage(frame, UM_PANELSTATE, PANELSTATE_PREVIEW_TEXT, PtrParam("xyz"));
  EXPECT_EQ(page->SampleText(), "xyz");
  EXPECT_EQ(Names(page->Preview()), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(OTPanelTest, WaterfallFollowsTheGlyphWindowAndPrints) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  QWidget* glyphWindow = frame->OpenGlyphWindow(Glyph(font, "g"), g_fontList.current);
  ASSERT_TRUE(glyphWindow);
  ShowBar();
  COTPreviewDlg* page = bar->PreviewPage();
  auto enabled = [&](int id) {
    CmdUI ui(id);
    page->OnUpdateCommand(ui);
    return ui.IsEnabled();
  };
  ASSERT_TRUE(enabled(ID_OT_WATERFALL));
  EXPECT_FALSE(enabled(ID_OT_PRINT));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_OT_WATERFALL, page, RouteScope::OriginOnly));
  QApplication::processEvents();
  EXPECT_TRUE(page->Preview()->waterfallMode);
  EXPECT_EQ(page->Glyph(), Glyph(font, "g"));
  EXPECT_FALSE(enabled(ID_OT_PREVIEW_METRICS));
  Grab(bar, "otpanel_waterfall");
  // The font window: the waterfall goes; the glyph window: it comes back.
  Activate(w);
  EXPECT_FALSE(page->Preview()->waterfallMode);
  EXPECT_TRUE(page->WaterfallWanted());
  EXPECT_FALSE(enabled(ID_OT_WATERFALL));
  Activate(glyphWindow);
  EXPECT_TRUE(page->Preview()->waterfallMode);

  // Printed to a PDF: one page with the header and the glyph.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("waterfall.pdf");
  ScopedHooks hooks;
  CPrintChart::SetRememberedPrinter(nullptr);
  std::vector<QString> errors;
  hooks->print.error = [&](const QString& text) { errors.push_back(text); };
  hooks->print.dialog = [&](QPrinter* p, QWidget*, bool, int, int, int*, int*) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(pdf);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setResolution(150);
    return true;
  };
  // Sizes that take several rows.
  page->Preview()->sizes = {60, 80, 100, 120, 140, 160, 180, 200, 220, 240};
  ASSERT_TRUE(enabled(ID_OT_PRINT));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_OT_PRINT, page, RouteScope::OriginOnly));
  QApplication::processEvents();
  EXPECT_TRUE(errors.empty());
  const testproc::RESULT info = testproc::Run({sysfiles::kPdfInfo, pdf.toStdString()});
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Korvane Preview Printout"), std::string::npos) << info.out;
  const testproc::RESULT text = testproc::Run({sysfiles::kPdfToText, "-layout", pdf.toStdString(), "-"});
  for (const char* want : {"KORVANE WATERFALL PRINTOUT", "Font: DejaVuSans", "Glyph name: g", "Ranges: 5-36", "Page 1/1"})
    EXPECT_NE(text.out.find(want), std::string::npos) << want << "\n" << text.out;
  ASSERT_EQ(testproc::Run({sysfiles::kPdfToPpm, "-png", "-r", "40", "-singlefile", pdf.toStdString(),
                           dir.filePath("page").toStdString()})
                .status,
            0);
  const QImage picture(dir.filePath("page.png"));
  ASSERT_FALSE(picture.isNull());
  picture.save(TestPictureDir() + "/otpanel_waterfall_print.png");
  int ink = 0;
  for (int y = picture.height() / 4; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ink += qGray(picture.pixel(x, y)) < 128;
  EXPECT_GT(ink, 500);
  // Cancelled from the progress window before the page: nothing is printed.
  QFile::remove(pdf);
  CPrintChart::beforePage = [](int) { CPrintChart::printCancel = 1; };
  CommandRegistry::Instance().Dispatch(ID_OT_PRINT, page, RouteScope::OriginOnly);
  CPrintChart::beforePage = nullptr;
  QApplication::processEvents();
  EXPECT_FALSE(QFile::exists(pdf) && QFile(pdf).size() > 0 &&
               testproc::Run({sysfiles::kPdfToText, pdf.toStdString(), "-"}).out.find("WATERFALL") != std::string::npos);
  CPrintChart::SetRememberedPrinter(nullptr);
}

// Window > Axis Panel over a font window waits for the preview bar.
TEST_F(OTPanelTest, AxisPanelOverAFontWindowWithThePreviewShown) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font->axis);
  font->axis->AddAxis("Weight");
  ASSERT_GE(font->Masters(), 2);
  struct AxisLink : CAxisPanelLink {
    void SaveDesignPosition() override {}
    void RestoreDesignPosition() override {}
    bool IsShown() const override { return false; }
    void Show(bool) override {}
  } link;
  frame->MainCommands()->SetAxisPanel(&link);
  auto axisEnabled = [] {
    CommandRegistry::Instance().UpdateAll();
    return CommandRegistry::Instance().Action(ID_WINDOW_AXIS)->isEnabled();
  };
  EXPECT_FALSE(axisEnabled());
  ShowBar();
  EXPECT_TRUE(axisEnabled());
  frame->MainCommands()->SetAxisPanel(nullptr);
}

TEST(WaterfallRows, SizesContinueOnFollowingRows) {
  // 1000 units per em, advance 500, 72 dpi: a size s is s / 2 pixels wide.
  const GRECT body{0, 0, 100, 1000};
  // 40 + 50 fit in 100 (the sum stays left of the edge), 60 and 65 stand
  // alone, 110 is wider than the body and stands alone, 10 follows.
  const std::vector<WATERFALL_ROW> rows =
      WaterfallRows({80, 100, 120, 130, 220, 20}, 500, 1000, 800, -200, 72, 72, body);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::pair<int, int>> want = {{0, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].first, want[i].first) << i;
    EXPECT_EQ(rows[i].count, want[i].second) << i;
  }
  // Baselines: the ascent of the size where the measure stopped, then the
  // descent of the row's last size.
  EXPECT_EQ(rows[0].baseline, RoundInt(120 * 0.8));
  EXPECT_EQ(rows[1].baseline, rows[0].baseline + RoundInt(100 * 0.2) + RoundInt(130 * 0.8));
  // Without room below the body's bottom nothing more is laid out.
  EXPECT_EQ(WaterfallRows({80, 100}, 500, 1000, 800, -200, 72, 72, GRECT{0, 0, 100, 0}).size(), 0u);
  EXPECT_TRUE(WaterfallRows({}, 500, 1000, 800, -200, 72, 72, body).empty());
}

TEST_F(OTPanelTest, AnchorsPageAddAnchorAndComposite) {
  FCHART* w = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(w);
  FONT* font = g_fontList.CurrentFont();
  // The fixture's anchors: A with top and bottom, twelve marks pairing
  // with top, one with bottom, and E (another base) with top.
  for (int32 i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->anchors.reset();
  auto add = [&](const char* glyph, const char* anchor, int x, int y) {
    GLYPH* g = font->GetGlyph(Glyph(font, glyph));
    ASSERT_TRUE(g) << glyph;
    if (!g->anchors) g->anchors = std::make_unique<ANCHORDATA>();
    OTANCHOR a;
    a.x.value = int16(x);
    a.y.value = int16(y);
    std::snprintf(a.name, sizeof a.name, "%s", anchor);
    g->anchors->anchors.push_back(a);
  };
  add("A", "top", 684, 1556);
  add("A", "bottom", 684, 0);
  add("E", "top", 640, 1556);
  add("E", "bottom", 640, 0);
  const char* marks[] = {"gravecomb", "acutecomb", "uni0302", "tildecomb", "uni0304", "uni0305",
                         "uni0306", "uni0307", "uni0308", "hookabovecomb", "uni030A", "uni030B"};
  const char* names[] = {"_top", "_top1", "_top2"};
  for (int i = 0; i < 12; ++i) add(marks[i], names[i % 3], -500, 1120);
  add("dotbelowcomb", "_bottom", -500, 0);
  add("uni0302", "middle", 0, 0);
  ShowBar();
  ClickTab(COTS_Frame::kTabAnchors);
  COTAnchorsDlg* page = bar->AnchorsPage();
  QWidget* glyphWindow = frame->OpenGlyphWindow(Glyph(font, "A"), g_fontList.current);
  ASSERT_TRUE(glyphWindow);
  QApplication::processEvents();
  ASSERT_EQ(page->Glyph(), Glyph(font, "A"));
  ASSERT_EQ(page->Anchors()->count(), 2);
  EXPECT_EQ(page->Anchors()->currentText(), "top");
  QListWidget* list = page->Partners();
  ASSERT_EQ(list->count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(list->item(i)->checkState(), i < 10 ? Qt::Checked : Qt::Unchecked) << i;
    EXPECT_EQ(list->item(i)->text(), marks[i]);  // in glyph order here
  }
  EXPECT_EQ(page->Preview()->glyphCount, 10);
  Grab(bar, "otpanel_anchors");
  // bottom: the one mark.
  page->Anchors()->setCurrentIndex(1);
  Q_EMIT page->Anchors()->activated(1);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "dotbelowcomb");
  // The remembered anchor stays on another glyph that has it.
  frame->OpenGlyphWindow(Glyph(font, "E"), g_fontList.current);
  QApplication::processEvents();
  ASSERT_EQ(page->Glyph(), Glyph(font, "E"));
  EXPECT_EQ(page->Anchors()->currentText(), "bottom");
  // A mark's _top1 lists the bases with top.
  frame->OpenGlyphWindow(Glyph(font, "acutecomb"), g_fontList.current);
  QApplication::processEvents();
  ASSERT_EQ(page->Glyph(), Glyph(font, "acutecomb"));
  EXPECT_EQ(page->Anchors()->currentText(), "_top1");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "A");
  EXPECT_EQ(list->item(1)->text(), "E");

  // Add anchor on A (two anchors): anchor2 at (300, 200), announced for undo.
  QWidget* a = frame->OpenGlyphWindow(Glyph(font, "A"), g_fontList.current);
  QApplication::processEvents();
  ASSERT_EQ(page->Glyph(), Glyph(font, "A"));
  g_options->PaintStyleEx &= ~0x800000;
  font->modified = 0;
  CmdUI ui(ID_OT_ADD_ANCHOR);
  page->OnUpdateCommand(ui);
  ASSERT_TRUE(ui.IsEnabled());
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_OT_ADD_ANCHOR, page, RouteScope::OriginOnly));
  QApplication::processEvents();
  const GLYPH* glyphA = font->GetGlyph(Glyph(font, "A"));
  ASSERT_EQ(glyphA->anchors->AnchorCount(), 3);
  EXPECT_STREQ(glyphA->anchors->anchors[2].name, "anchor2");
  EXPECT_EQ(glyphA->anchors->anchors[2].x.value, 300);
  EXPECT_EQ(glyphA->anchors->anchors[2].y.value, 200);
  EXPECT_TRUE(font->modified);
  EXPECT_TRUE(g_options->PaintStyleEx & 0x800000);
  // Not without a glyph window.
  Activate(w);
  CmdUI off(ID_OT_ADD_ANCHOR);
  page->OnUpdateCommand(off);
  EXPECT_FALSE(off.IsEnabled());
  Activate(a);

  // Ctrl+double-click on a partner in the preview: Generate Glyph with the
  // base's name, then the mark's; OK adds the composite.
  page->Anchors()->setCurrentIndex(0);
  Q_EMIT page->Anchors()->activated(0);
  CFontPreview* preview = page->Preview();
  preview->repaint();
  QApplication::processEvents();
  ASSERT_GT(preview->glyphCount, 1);
  const GLYPHPOSITION second = preview->positions[1];
  ASSERT_LT(second.left, second.right);
  const int before = font->GlyphCount();
  QString proposed;
  WhenModal([&](QWidget* dlg) {
    auto* g = dynamic_cast<CAnchorsGenerateDlg*>(dlg);
    ASSERT_TRUE(g);
    proposed = g->GetDlgItemText(CAnchorsGenerateDlg::kName);
    EXPECT_FALSE(g->Item<QCheckBox>(CAnchorsGenerateDlg::kReplace)->isChecked());
    g->SetDlgItemText(CAnchorsGenerateDlg::kName, "Aacute.test");
    QTest::mouseClick(g->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  QTest::mouseDClick(preview, Qt::LeftButton, Qt::ControlModifier,
                     QPoint((second.left + second.right) / 2, preview->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(proposed, QString("A") + marks[1]);
  ASSERT_EQ(font->GlyphCount(), before + 1);
  const int32 made = Glyph(font, "Aacute.test");
  ASSERT_GE(made, 0);
  const GLYPH* composite = font->GetGlyph(made);
  ASSERT_TRUE(composite->components);
  EXPECT_EQ(composite->components->count, 2);
  // The new glyph became current; back on A, the same name again: the
  // existing glyph stays unless the box is ticked.
  EXPECT_EQ(page->Glyph(), made);
  auto again = [&](bool replace) {
    frame->OpenGlyphWindow(Glyph(font, "A"), g_fontList.current);
    QApplication::processEvents();
    ASSERT_EQ(page->Glyph(), Glyph(font, "A"));
    ASSERT_EQ(page->Anchors()->currentText(), "top");
    preview->repaint();
    QApplication::processEvents();
    const GLYPHPOSITION p = preview->positions[1];
    bool asked = false;
    WhenModal([&, replace](QWidget* dlg) {
      auto* g = dynamic_cast<CAnchorsGenerateDlg*>(dlg);
      ASSERT_TRUE(g);
      asked = true;
      g->SetDlgItemText(CAnchorsGenerateDlg::kName, "Aacute.test");
      g->Item<QCheckBox>(CAnchorsGenerateDlg::kReplace)->setChecked(replace);
      QTest::mouseClick(g->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
    });
    QTest::mouseDClick(preview, Qt::LeftButton, Qt::ControlModifier, QPoint((p.left + p.right) / 2, preview->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(asked);
  };
  GLYPH* first = font->GetGlyph(made);
  again(false);
  EXPECT_EQ(font->GlyphCount(), before + 1);
  EXPECT_EQ(font->GetGlyph(made), first);
  again(true);
  EXPECT_EQ(font->GlyphCount(), before + 1);
  EXPECT_EQ(Glyph(font, "Aacute.test"), made);
  EXPECT_EQ(CAnchorsGenerateDlg::Replace(), 1);  // kept for the next time
  CAnchorsGenerateDlg::Replace() = 0;
}

TEST_F(OTPanelTest, ConvertKerningFromTheSamplePage) {
  ASSERT_TRUE(Open(kC059));
  FONT* font = g_fontList.CurrentFont();
  ShowBar();
  ClickTab(COTS_Frame::kTabSample);
  COTSampleDlg* page = bar->Sample();
  CmdUI ui(ID_OT_KERNING);
  page->OnUpdateCommand(ui);
  ASSERT_TRUE(ui.IsEnabled());
  int32 A = Glyph(font, "A"), V = Glyph(font, "V"), B = Glyph(font, "B");
  auto countPairs = [&] {
    int pairs = 0;
    for (int32 i = 0; i < font->GlyphCount(); ++i)
      if (const GLYPH* g = font->GetGlyph(i)) pairs += g->kernGlyphs.count;
    return pairs;
  };
  font->GetGlyph(B)->SetKerning(B, 55, 0, 0, 0);  // no kern record names B B
  const int before = countPairs();
  // Cancel changes nothing.
  QString message;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<COTKerning*>(w);
    ASSERT_TRUE(dlg);
    message = dlg->GetDlgItemText(COTKerning::kMessage);
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDCANCEL), Qt::LeftButton);
  });
  CommandRegistry::Instance().Dispatch(ID_OT_KERNING, page, RouteScope::OriginOnly);
  QApplication::processEvents();
  EXPECT_TRUE(message.startsWith("Total number of 3821 (")) << message.toStdString();
  EXPECT_EQ(countPairs(), before);
  EXPECT_GE(font->GetGlyph(B)->FindKernPair(B), 0);
  // Replace: exactly the feature's pairs.
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<COTKerning*>(w);
    ASSERT_TRUE(dlg);
    dlg->Item<QComboBox>(COTKerning::kMode)->setCurrentIndex(0);
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  CommandRegistry::Instance().Dispatch(ID_OT_KERNING, page, RouteScope::OriginOnly);
  QApplication::processEvents();
  EXPECT_EQ(countPairs(), 3821);
  EXPECT_EQ(font->GetGlyph(B)->FindKernPair(B), -1);
  const GLYPH* a = font->GetGlyph(A);
  ASSERT_GE(a->FindKernPair(V), 0);
  EXPECT_EQ(a->kernValues->items[size_t(a->FindKernPair(V)) * a->kernValues->width], -96);
  EXPECT_TRUE(font->modified);
}

}  // namespace
