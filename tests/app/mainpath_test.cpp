// The editor's main path as a type designer walks it, on the real main
// window and on fonts as Debian installs them: a URW Type 1 font named .t1,
// a member of the Noto CJK collection, DejaVu Sans. Pictures go to
// build-test/test-pictures.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

#include "app/classesdlg.h"
#include "app/collectdlg.h"
#include "app/editordialogs.h"
#include "app/fontsdlg.h"
#include "app/resources.h"
#include "dialogs/fontfiledlg.h"
#include "dialogs/fontprompts.h"
#include "formats/native/fileops/fontfile.h"
#include "glyphwindow/proppages.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "tests/app/filecmds_support.h"
#include "tests/support/envvar.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/process.h"
#include "tests/support/scoped_hooks.h"
#include "tests/support/system_files.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/smalldlgs.h"
#include "ui/toolbarids.h"

namespace {

namespace fs = std::filesystem;
using filecmdtest::Modals;
using filecmdtest::MessageOf;
using fontfiletest::CopyFile;

const std::string kNimbusT1 = sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kT1);

std::vector<std::string> GlyphNames(FONT* f) {
  std::vector<std::string> out;
  for (int32 i = 0; i < f->GlyphCount(); ++i) {
    const GLYPH* g = f->GetGlyph(i);
    out.push_back(g && g->GetName() ? g->GetName() : "");
  }
  return out;
}

class MainPath : public MainWindowFixture {
 protected:
  bool Run(int id) { return CommandRegistry::Instance().Dispatch(id); }
  oracle::TEMPDIR dir;
};

// File > Open as a user does it: the filters name Debian's extensions, a
// typed name is taken by the Open button, the file is read by what it holds.
TEST_F(MainPath, DebiansType1AndCollectionsOpenThroughTheOpenDialog) {
  ASSERT_TRUE(dir.ok());
  Modals modals;
  QStringList filters;
  bool openEnabled = false;
  modals.Then([&](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(dlg);
    filters = dlg->nameFilters();
    dlg->setDirectory(QString::fromStdString(dir.File("")));
    QApplication::processEvents();
    auto* edit = FindControlAs<QLineEdit>(dlg, CQGFFileDialog::kFileName);
    ASSERT_TRUE(edit);
    // A full path to a file the listed folder does not hold.
    QTest::keyClicks(edit, QString::fromStdString(kNimbusT1));
    QApplication::processEvents();
    auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
    ASSERT_TRUE(open);
    openEnabled = open->isEnabled();
    Grab(dlg, "mainpath_open_dialog");
    if (!openEnabled) {
      dlg->reject();
      return;
    }
    QTest::mouseClick(open, Qt::LeftButton);
  });
  ASSERT_TRUE(Run(ID_FILE_OPEN));
  for (int i = 0; i < 200 && modals.Left() > 0; ++i) QTest::qWait(10);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_TRUE(filters.contains(QStringLiteral("Type 1 (*.pfb *.pfa *.t1)"))) << filters.join("; ").toStdString();
  EXPECT_TRUE(filters.contains(QStringLiteral("TrueType Collection (*.ttc *.otc)")));
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_EQ(filters.back(), QStringLiteral("All files (*)"));
  EXPECT_TRUE(filters.front().contains(QStringLiteral("*.t1")));
  ASSERT_TRUE(openEnabled);
  ASSERT_EQ(g_fontList.Count(), 1);
  FONT* font = g_fontList.GetFont(0);
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->info.font_name.get(), "NimbusSans-Regular");
  EXPECT_GT(font->GlyphCount(), 800);
  auto* chart = dynamic_cast<FCHART*>(frame->FontWindowOf(0));
  ASSERT_TRUE(chart);
  Grab(frame, "mainpath_t1_open");
  // The recent-file list has it.
  ASSERT_FALSE(frame->RecentFiles().Entries().empty());
  EXPECT_EQ(frame->RecentFiles().Entries().front(), kNimbusT1);
}

// Files read by what they hold: the same Type 1 bytes under a name of no
// known kind, a TrueType font named .pfa; a text file is named in the reason.
TEST_F(MainPath, FilesAreReadByWhatTheyHold) {
  ASSERT_TRUE(dir.ok());
  const std::string asData = dir.File("nimbus.dat");
  const std::string ttfAsPfa = dir.File("dejavu.pfa");
  const std::string noExtension = dir.File("DejaVuSans");
  const std::string text = dir.File("notes.xyz");
  ASSERT_TRUE(CopyFile(kNimbusT1, asData));
  ASSERT_TRUE(CopyFile(sysfiles::kDejaVuSans, ttfAsPfa));
  ASSERT_TRUE(CopyFile(sysfiles::kDejaVuSans, noExtension));
  oracle::WriteFile(text, "Glyph list for the next release\n");
  EXPECT_EQ(FileTypeOfContent(kNimbusT1.c_str()), kFilePFA);
  EXPECT_EQ(FileTypeOfContent(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb).c_str()), kFilePFB);
  EXPECT_EQ(FileTypeOfContent(sysfiles::kNotoSansCjk), kFileCollection);
  EXPECT_EQ(FileTypeOfContent(sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kOtf).c_str()), kFileOpenType);
  EXPECT_EQ(FileTypeOfContent(text.c_str()), kFileUnknown);

  struct Case {
    std::string path;
    const char* fontName;
  } cases[] = {{asData, "NimbusSans-Regular"}, {ttfAsPfa, "DejaVuSans"}, {noExtension, "DejaVuSans"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int before = g_fontList.Count();
    ASSERT_NE(Open(c.path.c_str(), 3), nullptr);
    ASSERT_EQ(g_fontList.Count(), before + 1);
    EXPECT_STREQ(g_fontList.GetFont(before)->info.font_name.get(), c.fontName);
  }
  std::vector<std::string> said;
  Modals modals;
  modals.Then([&](QWidget* w) {
    said.push_back(MessageOf(w));
    Grab(w, "mainpath_unknown_kind");
    filecmdtest::Click(w, 1);
  });
  EXPECT_FALSE(frame->OpenFontFile(QString::fromStdString(text), 3));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("\"notes.xyz\" is not a font file this program reads."), std::string::npos)
      << said[0];
}

// A chosen member of a collection opens in a font window of its own, and
// the Fonts panel brings a window back for it.
TEST_F(MainPath, CollectionMemberGetsAFontWindow) {
  Modals modals;
  QStringList members;
  modals.Then([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TTC Font Collection Import"));
    auto* list = FindControlAs<QListWidget>(w, CTTCDlg::kFonts);
    ASSERT_TRUE(list);
    for (int i = 0; i < list->count(); ++i) members << list->item(i)->text().trimmed();
    // The Korean member, the third, ticked with the keyboard.
    ASSERT_GT(list->count(), 2);
    list->setFocus();
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(list->item(2)->checkState(), Qt::Checked);
    Grab(w, "mainpath_ttc_chooser");
    filecmdtest::Click(w, 1);
  });
  // The member holds more glyphs than a font file can: the user hears at
  // once that it is viewed and edited, never saved or generated.
  std::string notice;
  modals.Then([&](QWidget* w) {
    notice = MessageOf(w);
    Grab(w, "mainpath_glyph_limit_notice");
    filecmdtest::Click(w, 1);
  });
  ASSERT_TRUE(frame->OpenFontFile(QString::fromLatin1(sysfiles::kNotoSansCjk), 3));
  for (int i = 0; i < 200 && modals.Left() > 0; ++i) QTest::qWait(10);
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_NE(notice.find("The font has 65535 glyphs. It can be viewed and edited, but a font of 6400 "
                        "glyphs or more cannot be saved or generated."),
            std::string::npos)
      << notice;
  ASSERT_EQ(g_fontList.Count(), 1);
  QApplication::processEvents();
  auto* chart = dynamic_cast<FCHART*>(frame->FontWindowOf(0));
  ASSERT_TRUE(chart) << "no font window for the member";
  FONT* font = g_fontList.GetFont(0);
  ASSERT_TRUE(font);
  EXPECT_EQ(QString::fromUtf8(font->info.full_name.get()), members.value(2));
  EXPECT_EQ(font->GlyphCount(), 65535);
  Grab(frame, "mainpath_ttc_member");

  // Window > New Font Window gives it a second window; a double click on
  // it in the Fonts panel brings a window of it forward.
  auto fontWindows = [this] {
    int n = 0;
    for (QMdiSubWindow* w : frame->findChild<QMdiArea*>()->subWindowList())
      if (auto* c = dynamic_cast<FCHART*>(w->widget()); c && c->OnMessage(UM_GETFONT, 0, 0) == 0) ++n;
    return n;
  };
  EXPECT_EQ(fontWindows(), 1);
  ASSERT_TRUE(Run(ID_WINDOW_NEW_FONT));
  QApplication::processEvents();
  EXPECT_EQ(fontWindows(), 2);
  QMdiArea* mdi = frame->findChild<QMdiArea*>();
  mdi->activateNextSubWindow();
  CFontsDlg* fonts = FontsPanel();
  ASSERT_TRUE(fonts);
  auto* tree = fonts->findChild<QTreeWidget*>();
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* item = tree->topLevelItem(0)->child(0);
  ASSERT_TRUE(item);
  tree->setCurrentItem(item);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  QApplication::processEvents();
  ASSERT_TRUE(mdi->activeSubWindow());
  EXPECT_EQ(win::SendMessage(mdi->activeSubWindow()->widget(), UM_GETFONT, 0, 0), 0);
  EXPECT_EQ(g_fontList.Count(), 1);
}

// Generating TrueType leaves the glyphs of the open font as they were: the
// control glyphs the file needs are the file's alone.
TEST_F(MainPath, GenerationLeavesTheOpenFontAlone) {
  ASSERT_TRUE(dir.ok());
  ASSERT_NE(Open(kNimbusT1.c_str(), 3), nullptr);
  FONT* font = g_fontList.GetFont(0);
  ASSERT_TRUE(font);
  const std::vector<std::string> before = GlyphNames(font);
  ASSERT_NE(before.front(), ".notdef");  // URW's fonts begin with another glyph
  const std::string ttf = dir.File("nimbus.ttf");
  const std::string pfb = dir.File("nimbus.pfb");
  for (const std::string& target : {ttf, pfb}) {
    Modals modals;
    modals.Then(filecmdtest::TypeFile(dir.File(""), fs::path(target).filename().string()));
    ASSERT_TRUE(Run(ID_FILE_GENERATE));
    for (int i = 0; i < 500 && !fs::exists(target); ++i) QTest::qWait(10);
    ASSERT_TRUE(fs::exists(target)) << target << " " << (modals.unexpected.empty() ? "" : modals.unexpected.front());
    font = g_fontList.GetFont(0);
    EXPECT_EQ(GlyphNames(font), before) << target;
    EXPECT_EQ(font->modified, 0) << target;
  }
  // The generated TrueType font has its control glyphs first, by fontTools.
  const oracle::RESULT order = oracle::Python(
      "import sys; from fontTools.ttLib import TTFont; f=TTFont(sys.argv[1]); "
      "o=f.getGlyphOrder(); print(len(o), ' '.join(o[:4]))",
      {ttf});
  size_t missing = 0;
  for (const char* n : {".notdef", ".null", "CR", "space"})
    missing += std::find(before.begin(), before.end(), n) == before.end() ? 1 : 0;
  EXPECT_NE(order.out.find(std::to_string(before.size() + missing) + " .notdef .null CR space"),
            std::string::npos)
      << order.out;
  // The Type 1 file written afterwards holds the source's glyphs and a
  // .notdef, no empty control glyph.
  const std::string disasm = oracle::Run({sysfiles::kT1Disasm, pfb}).out;
  EXPECT_EQ(disasm.find("/.null"), std::string::npos);
  EXPECT_EQ(disasm.find("/CR "), std::string::npos);
}

// The small things on the way: a long reason wraps in its message box,
// the first-start question stands in the middle of the screen, the File
// menu lists the recent files above Exit, Exit closes the program, Font
// Info and Transform Range open their dialogs, Save As starts in the
// font's folder, the Classes panel counts nothing without a class.
TEST_F(MainPath, SmallThingsOnTheWay) {
  // A message with a long reason: every word shows.
  {
    CMsgDlg dlg(frame);
    dlg.m_strMessage = QStringLiteral("ERROR! Import failed for the following reason:\nTrueType font file is corrupted");
    dlg.m_strQuestion = QStringLiteral(
        "The table directory of this file cannot be read (a bad table directory (too many tables "
        "for the size of the file)), so nothing of it was opened.");
    dlg.m_bShowCancel = 0;
    Modals modals;
    QLabel* question = nullptr;
    modals.Then([&](QWidget* w) {
      question = FindControlAs<QLabel>(w, CMsgDlg::kQuestion);
      ASSERT_TRUE(question);
      EXPECT_TRUE(question->wordWrap());
      EXPECT_GE(question->height(), question->heightForWidth(question->width()));
      EXPECT_LE(question->geometry().bottom(), w->height());
      Grab(w, "mainpath_long_message");
      filecmdtest::Click(w, 1);
    });
    dlg.DoModal();
    EXPECT_TRUE(question);
  }
  // The first-start question, centred, its explanation in the text colour.
  {
    CStartMessage start(nullptr);
    Modals modals;
    modals.Then([&](QWidget* w) {
      const QRect screen = w->screen()->availableGeometry();
      EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 40)
          << w->frameGeometry().x() << "," << w->frameGeometry().y();
      auto* note = FindControlAs<QWidget>(w, CStartMessage::kNote);
      ASSERT_TRUE(note);
      const QImage picture = Grab(w, "mainpath_first_start");
      // The darkest pixel of the explanation is dark: it can be read.
      const QImage text = note->grab().toImage();
      int darkest = 255;
      for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) darkest = std::min(darkest, qGray(text.pixel(x, y)));
      EXPECT_LT(darkest, 80);
      filecmdtest::Click(w, 1);
    });
    start.DoModal();
  }
  // The Classes panel without a font counts nothing.
  ASSERT_TRUE(CollectionPanel());
  auto* count = FindControlAs<QLabel>(CollectionPanel()->Classes(), 1911);
  ASSERT_TRUE(count);
  EXPECT_EQ(count->text(), QString());

  // Font Info and Transform Range with the dialogs the program registers:
  // enabled once a font is open, each opens its dialog on it; Save As
  // starts in the font's folder.
  ScopedHooks hooks;
  RegisterEditorDialogs();
  ASSERT_TRUE(dir.ok());
  const std::string copy = dir.File("DejaVuSans.ttf");
  ASSERT_TRUE(CopyFile(sysfiles::kDejaVuSans, copy));
  ASSERT_NE(Open(copy.c_str(), 3), nullptr);
  CommandRegistry::Instance().UpdateAll();
  struct Command {
    int id;
    const char* picture;
  } const commands[] = {{ID_FILE_FONTINFO, "mainpath_font_info"},
                        {ID_TOOLS_TRANSFORM_RANGE, "mainpath_transform_range"}};
  for (const Command& c : commands) {
    SCOPED_TRACE(c.picture);
    QAction* action = CommandRegistry::Instance().Action(c.id);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    Modals modals;
    QString title;
    QImage shot;
    modals.Then([&](QWidget* w) {
      title = w->windowTitle();
      shot = Grab(w, c.picture);
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    EXPECT_TRUE(Run(c.id));
    for (int i = 0; i < 300 && modals.Left() > 0; ++i) QTest::qWait(10);
    EXPECT_EQ(modals.Left(), 0u) << "no dialog opened";
    EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_GT(shot.width(), 200);
  }
  EXPECT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_NEW_FONT)->isEnabled());
  EXPECT_TRUE(CommandRegistry::Instance().Action(ID_WINDOW_NEW_GLYPH)->isEnabled());
  {
    Modals modals;
    QString folder;
    modals.Then([&](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      ASSERT_TRUE(dlg);
      folder = dlg->directory().absolutePath();
      dlg->reject();
    });
    ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    EXPECT_EQ(folder.toStdString(), fs::path(copy).parent_path().string());
  }
  // The File menu: the opened file above Exit.
  QMenu* file = frame->menuBar()->actions().front()->menu();
  ASSERT_TRUE(file);
  QMetaObject::invokeMethod(file, "aboutToShow");
  QStringList texts;
  for (QAction* a : file->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  const int exit = int(texts.indexOf(QStringLiteral("E&xit")));
  ASSERT_GE(exit, 3) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts[exit - 2].startsWith(QStringLiteral("&1 "))) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts[exit - 2].endsWith(QStringLiteral("DejaVuSans.ttf")));
  EXPECT_EQ(texts[exit - 1], QStringLiteral("-"));
  EXPECT_EQ(texts[exit - 3], QStringLiteral("-"));
  // It opens the file again from the menu: already open, its window comes
  // forward and nothing is read twice.
  for (QAction* a : file->actions())
    if (a->text().startsWith(QStringLiteral("&1 "))) a->trigger();
  EXPECT_EQ(g_fontList.Count(), 1);
  // Exit is enabled and closes the main window as its close button does.
  QAction* exitAction = CommandRegistry::Instance().Action(ID_APP_EXIT);
  ASSERT_TRUE(exitAction);
  CommandRegistry::Instance().UpdateAll();
  EXPECT_TRUE(exitAction->isEnabled());
  g_fontList.GetFont(0)->modified = 0;
  ASSERT_TRUE(Run(ID_APP_EXIT));
  QApplication::processEvents();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(g_fontList.Count(), 0);
}

// Where no window manager activates the main window, no shortcut fires; a
// font window's chart with the focus still takes Ctrl+O as File > Open and
// Alt+F as the File menu, never as its type-ahead. (Another window holds
// the activation here, as nothing would without a window manager.)
TEST_F(MainPath, CommandKeysReachAChartOfAWindowThatIsNotActive) {
  FCHART* window = Open(sysfiles::kDejaVuSans, 3);
  ASSERT_TRUE(window);
  auto* chart = window->chart;
  chart->setFocus();
  const int current = chart->current;
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_NE(QApplication::activeWindow(), frame);
  Modals modals;
  QString title;
  modals.Then([&](QWidget* w) {
    title = w->windowTitle();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
  QTest::keyClick(chart, Qt::Key_O, Qt::ControlModifier);
  for (int i = 0; i < 300 && modals.Left() > 0; ++i) QTest::qWait(10);
  EXPECT_EQ(modals.Left(), 0u) << "Ctrl+O opened nothing";
  EXPECT_TRUE(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) == nullptr);
  EXPECT_EQ(chart->current, current);
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QMenu* file = frame->menuBar()->actions().front()->menu();
  QTest::keyClick(chart, Qt::Key_F, Qt::AltModifier);
  QMenu* shown = WaitPopup();
  EXPECT_EQ(shown, file) << "Alt+F opened no File menu";
  if (shown) {
    Grab(shown, "mainpath_altf_menu");
    shown->close();
  }
  EXPECT_EQ(chart->current, current);
}

// The standard toolbar's buttons take the desktop theme's icons where the
// theme has their freedesktop names, and keep the program's own elsewhere;
// the glyph window's fitting magnifier is named for what it does.
TEST_F(MainPath, StandardButtonsTakeTheDesktopsIcons) {
  QTemporaryDir themes;
  ASSERT_TRUE(themes.isValid());
  const QString theme = themes.path() + "/testtheme";
  ASSERT_TRUE(QDir().mkpath(theme + "/16x16/actions"));
  {
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=testtheme\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
  }
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(theme + "/16x16/actions/document-open.png"));
  const QStringList paths = QIcon::themeSearchPaths();
  const QString name = QIcon::themeName();
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName(QStringLiteral("testtheme"));
  QToolBar bar;
  ASSERT_TRUE(FillToolBar(&bar, IDR_STANDARD_TOOLBAR));
  const QImage open = CommandRegistry::Instance().Action(ID_FILE_OPEN)->icon().pixmap(16, 16).toImage();
  const QImage save = CommandRegistry::Instance().Action(ID_FILE_SAVE)->icon().pixmap(16, 16).toImage();
  QIcon::setThemeName(name);
  QIcon::setThemeSearchPaths(paths);
  ASSERT_FALSE(open.isNull());
  EXPECT_EQ(open.pixelColor(8, 8), QColor(Qt::red));
  // Save has no icon in that theme: the program's own picture.
  ASSERT_FALSE(save.isNull());
  EXPECT_NE(save.pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(QString::fromLatin1(ThemeIconName(ID_TOOL_ZOOM_FIT)), QStringLiteral("zoom-fit-best"));
  EXPECT_EQ(CommandRegistry::Instance().Action(ID_TOOL_ZOOM_FIT)->toolTip().section('\n', -1),
            QStringLiteral("Zoom to Fit"));
}

// Ended from outside, the main window closes without a question; a font
// with unsaved changes is kept in the user's data folder, and opens again.
TEST_F(MainPath, EndedFromOutsideKeepsUnsavedFontsAndAsksNothing) {
  ASSERT_TRUE(dir.ok());
  ENVVAR data("XDG_DATA_HOME", dir.File("data"));
  ASSERT_NE(Open(sysfiles::kDejaVuSans, 3), nullptr);
  FONT* font = g_fontList.GetFont(0);
  ASSERT_TRUE(font);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("a", &a, false));
  font->GetGlyph(a)->Metrics(0).x = 1234;
  font->modified = 1;
  Modals modals;
  frame->unattended = true;
  frame->close();
  QApplication::processEvents();
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(g_fontList.Count(), 0);
  const std::string kept = dir.File("data/korvane/recovered/DejaVu Sans.qgf");
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_EQ(FileTypeOfContent(kept.c_str()), kFileNative);
  int error = 0;
  std::unique_ptr<FONT> back = g_fontList.ReadFontFile(kept.c_str(), &error);
  ASSERT_TRUE(back) << error;
  ASSERT_TRUE(back->FindGlyph("a", &a, false));
  EXPECT_EQ(back->GetGlyph(a)->Metrics(0).x, 1234);
}

}  // namespace
