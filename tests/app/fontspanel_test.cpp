// The Fonts panel's glyph-window entries, Append glyphs and projects, in the
// real main window.
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>

#include "app/filecmds_support.h"
#include "app/fontsdlg.h"
#include "app/panels_support.h"
#include "model/glyph.h"
#include "platform/commandids.h"
#include "support/scoped_hooks.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"

namespace {

using filecmdtest::Modals;
using panelstest::PanelsTest;

// A glyph window as the frame sees one: it answers the window messages.
class StandInGlyphWindow : public QWidget, public MessageTarget {
 public:
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam) override {
    switch (id) {
      case UM_WINDOWKIND: return DOC_GLYPH;
      case UM_GETFONT: return font;
      case UM_GETGLYPH: return glyph;
      case UM_SETFONT: font = int(wparam); return 0;
      case UM_SETGLYPH: glyph = int(wparam); return 0;
      case UM_FONTCLOSED:
        // The open-font list renumbers behind a closed font.
        if (int(wparam) < font) --font;
        return 0;
      case UM_COMMAND: if (int(wparam) == CMD_REFRESH) ++refreshed; return 0;
      default: return 0;
    }
  }
  int font = -1, glyph = -1, refreshed = 0;
};

class FontsPanelRestTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    saved = FindDocumentFactory(DOC_GLYPH);
    SetDocumentFactory(DOC_GLYPH, [](FMAIN*, int font) {
      auto* w = new StandInGlyphWindow();
      w->font = font;
      return w;
    });
    fonts = FontsPanel();
    ASSERT_TRUE(fonts);
  }
  void TearDown() override {
    SetDocumentFactory(DOC_GLYPH, saved);
    PanelsTest::TearDown();
  }
  QTreeWidgetItem* Find(const QString& text) const {
    auto found = fonts->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  DocumentFactory saved;
  CFontsDlg* fonts = nullptr;
};

TEST_F(FontsPanelRestTest, GlyphWindowsStandUnderTheirFonts) {
  ASSERT_TRUE(frame->OpenFontFile(sysfiles::kDejaVuSans, 0));
  ASSERT_TRUE(frame->OpenFontFile(sysfiles::kNimbusSansPfb, 0));
  FONT* dejavu = g_fontList.GetFont(0);
  auto* w = static_cast<StandInGlyphWindow*>(frame->OpenGlyphWindow(Glyph(dejavu, "A"), 0));
  ASSERT_TRUE(w);
  QApplication::processEvents();
  QTreeWidgetItem* entry = Find(QStringLiteral("A"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->parent()->text(0).toStdString(), "DejaVu Sans [DejaVuSans.ttf]");
  // The window is active: its entry is selected, and the selected font is
  // the window's.
  EXPECT_EQ(fonts->GetSelectedWindow(), w);
  EXPECT_EQ(win::SendMessage(frame, UM_QUERY, QUERY_FONTSPANELFONT, 0), 0);

  // Another glyph: the entry follows (CMD_ACTIVEGLYPHCHANGED); none: "[empty]".
  w->glyph = Glyph(dejavu, "B");
  win::SendMessage(frame, UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(static_cast<QWidget*>(w)));
  EXPECT_EQ(entry->text(0).toStdString(), "B");
  w->glyph = -1;
  win::SendMessage(frame, UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(static_cast<QWidget*>(w)));
  EXPECT_EQ(entry->text(0).toStdString(), "[empty]");
  // Another font: the entry moves under it.
  w->font = 1;
  w->glyph = Glyph(g_fontList.GetFont(1), "C");
  win::SendMessage(frame, UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(static_cast<QWidget*>(w)));
  entry = Find(QStringLiteral("C"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->parent()->text(0).toStdString(), "Nimbus Sans [NimbusSans-Regular.pfb]");
  // A rebuild keeps it.
  fonts->OnFontsChanged(0);
  EXPECT_TRUE(Find(QStringLiteral("C")));

  // Activate on the window's entry refreshes the window; Close destroys it.
  fonts->Tree()->setCurrentItem(Find(QStringLiteral("C")));
  fonts->Activate();
  EXPECT_EQ(w->refreshed > 0, true);
  QPointer<QWidget> alive(w);
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FONTS_CLOSE, fonts, RouteScope::OriginOnly));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_FALSE(Find(QStringLiteral("C")));
  EXPECT_FALSE(alive);
  EXPECT_EQ(g_fontList.Count(), 2);

  // 2028 drops the entry of a window that goes.
  auto* w2 = frame->OpenGlyphWindow(Glyph(dejavu, "Z"), 0);
  ASSERT_TRUE(Find(QStringLiteral("Z")));
  win::SendMessage(frame, UM_COMMAND, CMD_FONTSPANELUPDATE, PtrParam(w2));
  EXPECT_FALSE(Find(QStringLiteral("Z")));
}

TEST_F(FontsPanelRestTest, AGroupOfThreeClosesAndTheRestKeepsItsPlaceAndState) {
  ScopedHooks hooks;
  const std::string nimbus = sysfiles::Urw("NimbusSans-Regular", sysfiles::URW::kPfb);
  for (const std::string& path : {nimbus, std::string(sysfiles::kDejaVuSans),
                                  sysfiles::Urw("NimbusSans-Bold", sysfiles::URW::kPfb),
                                  sysfiles::Urw("NimbusSans-Italic", sysfiles::URW::kPfb),
                                  std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")})
    ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(path), 0)) << path;
  ASSERT_EQ(g_fontList.Count(), 5);
  FONT* regular = g_fontList.GetFont(1);
  FONT* bold = g_fontList.GetFont(4);
  ASSERT_TRUE(frame->OpenGlyphWindow(Glyph(regular, "A"), 1));
  ASSERT_TRUE(frame->OpenGlyphWindow(Glyph(bold, "B"), 4));
  QApplication::processEvents();
  // The regular DejaVu entry is expanded, the bold one folded; the last font
  // is current.
  QTreeWidgetItem* regularEntry = Find(QStringLiteral("DejaVu Sans [DejaVuSans.ttf]"));
  QTreeWidgetItem* boldEntry = Find(QStringLiteral("DejaVu Sans Bold [DejaVuSans-Bold.ttf]"));
  ASSERT_TRUE(regularEntry && boldEntry);
  regularEntry->setExpanded(true);
  boldEntry->setExpanded(false);
  g_fontList.current = 4;
  QTreeWidgetItem* group = Find(QStringLiteral("Nimbus Sans"));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->childCount(), 3);

  // Ctrl+F on a font entry asks for its Font Info; on a group nothing.
  std::vector<FONT*> asked;
  hooks->main.fontInfo = [&asked](QWidget*, FONT* f) {
    asked.push_back(f);
    return 2;
  };
  QTreeWidget* tree = fonts->Tree();
  tree->setFocus();
  tree->setCurrentItem(boldEntry);
  QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
  // The panel fills its tree again after the Font Info: find the group anew.
  tree->setCurrentItem(Find(QStringLiteral("Nimbus Sans")));
  QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
  // A released Ctrl still carries its own modifier: the next main window
  // would start with Ctrl held.
  QTest::keyRelease(tree, Qt::Key_Control);
  hooks->main.fontInfo = nullptr;
  EXPECT_EQ(asked, std::vector<FONT*>{bold});

  tree->setCurrentItem(Find(QStringLiteral("Nimbus Sans")));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FONTS_CLOSE, fonts, RouteScope::OriginOnly));
  QApplication::processEvents();
  ASSERT_EQ(g_fontList.Count(), 2);
  EXPECT_EQ(g_fontList.GetFont(0), regular);
  EXPECT_EQ(g_fontList.GetFont(1), bold);
  EXPECT_EQ(g_fontList.current, 1);
  EXPECT_EQ(fonts->GetSelectedFont(), 1);
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  regularEntry = Find(QStringLiteral("DejaVu Sans [DejaVuSans.ttf]"));
  boldEntry = Find(QStringLiteral("DejaVu Sans Bold [DejaVuSans-Bold.ttf]"));
  ASSERT_TRUE(regularEntry && boldEntry);
  EXPECT_TRUE(regularEntry->isExpanded());
  EXPECT_FALSE(boldEntry->isExpanded());
  ASSERT_EQ(regularEntry->childCount(), 1);
  EXPECT_EQ(regularEntry->child(0)->text(0).toStdString(), "A");
  ASSERT_EQ(boldEntry->childCount(), 1);
  EXPECT_EQ(boldEntry->child(0)->text(0).toStdString(), "B");
  frame->DockBarById(ID_BAR_FONTS)->grab().save(ImagePath("fonts_group_closed"));
}

TEST_F(FontsPanelRestTest, AppendGlyphsCopiesEveryGlyphOfTheSelectedFont) {
  ASSERT_TRUE(frame->OpenFontFile(sysfiles::kDejaVuSans, 0));
  ASSERT_TRUE(frame->OpenFontFile(sysfiles::kNimbusSansPfb, 0));
  FONT* target = g_fontList.GetFont(1);
  FONT* source = g_fontList.GetFont(0);
  const int32 before = target->GlyphCount();
  g_fontList.current = 1;
  fonts->Tree()->setCurrentItem(Find(QStringLiteral("Nimbus Sans [NimbusSans-Regular.pfb]")));
  // The selected font is the current one: nothing to append.
  EXPECT_FALSE(CommandRegistry::Instance().Dispatch(ID_FONTS_APPEND, fonts, RouteScope::OriginOnly));
  fonts->Tree()->setCurrentItem(Find(QStringLiteral("DejaVu Sans [DejaVuSans.ttf]")));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FONTS_APPEND, fonts, RouteScope::OriginOnly));
  EXPECT_EQ(target->GlyphCount(), before + source->GlyphCount());
  EXPECT_EQ(target->modified, 1);
  // A group entry names no font.
  fonts->Tree()->setCurrentItem(Find(QStringLiteral("DejaVu Sans")));
  EXPECT_FALSE(CommandRegistry::Instance().Dispatch(ID_FONTS_APPEND, fonts, RouteScope::OriginOnly));
  EXPECT_FALSE(CommandRegistry::Instance().Dispatch(ID_FONTS_ACTIVATE, fonts, RouteScope::OriginOnly));
  EXPECT_FALSE(CommandRegistry::Instance().Dispatch(ID_FONTS_FONTINFO, fonts, RouteScope::OriginOnly));
}

TEST_F(FontsPanelRestTest, ProjectsAreSafeScriptsAndOpenWaitsForScripting) {
  // Font files in folders whose names hold quotes, blanks and backslashes.
  QTemporaryDir dir;
  const QString odd = dir.path() + QStringLiteral("/it's \"odd\" \\ dir");
  ASSERT_TRUE(QDir().mkpath(odd));
  ASSERT_TRUE(QFile::copy(QString::fromLatin1(sysfiles::kDejaVuSans), odd + "/a b'c.ttf"));
  ASSERT_TRUE(frame->OpenFontFile(odd + "/a b'c.ttf", 0));
  ASSERT_EQ(g_fontList.Count(), 1);

  // Without scripting Open Project is disabled and closes nothing.
  {
    ScopedHooks hooks;
    hooks->fontsPanel.scriptingAvailable = [] { return false; };
    EXPECT_FALSE(CommandRegistry::Instance().Dispatch(ID_FONTS_OPENPROJECT, fonts, RouteScope::OriginOnly));
    fonts->OpenProject();
    EXPECT_EQ(g_fontList.Count(), 1);
  }

  Modals modals;
  modals.Then(filecmdtest::TypeFile(odd.toStdString(), "work space.kvw"));
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_FONTS_SAVEPROJECT, fonts, RouteScope::OriginOnly));
  const QString project = odd + "/work space.kvw";
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
  ASSERT_TRUE(QFile::exists(project)) << QDir(odd).entryList().join(", ").toStdString();
  QProcess python;
  python.start(QString::fromLatin1(sysfiles::kPython), {"-m", "py_compile", project});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // Every font was saved as a native file beside its own.
  EXPECT_TRUE(QFile::exists(odd + "/a b'c.qgf"));
}

// A native file beside the font that is not the font's own is replaced only
// when the user says Yes to the question the project's save asks.
TEST_F(FontsPanelRestTest, SavingAProjectAsksBeforeReplacingAnotherNativeFile) {
  QTemporaryDir dir;
  const QString fonts_ = dir.path() + QStringLiteral("/fonts");
  const QString projects = dir.path() + QStringLiteral("/projects");
  ASSERT_TRUE(QDir().mkpath(fonts_) && QDir().mkpath(projects));
  ASSERT_TRUE(QFile::copy(QString::fromLatin1(sysfiles::kDejaVuSans), fonts_ + "/a.ttf"));
  const QString native = fonts_ + "/a.qgf";
  const QByteArray foreign("not the font's own native file");
  auto writeForeign = [&] {
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(foreign);
  };
  auto nativeBytes = [&] {
    QFile f(native);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  writeForeign();
  ASSERT_TRUE(frame->OpenFontFile(fonts_ + "/a.ttf", 0));
  ASSERT_EQ(g_fontList.Count(), 1);

  struct Case {
    QMessageBox::StandardButton answer;
    bool replaced;
  };
  for (const Case& c : {Case{QMessageBox::No, false}, Case{QMessageBox::Yes, true}}) {
    SCOPED_TRACE(c.replaced ? "Yes" : "No");
    writeForeign();
    std::string asked;
    Modals modals;
    const std::string name = c.replaced ? "yes.kvw" : "no.kvw";
    std::vector<std::string> told;
    modals.Then(filecmdtest::TypeFile(projects.toStdString(), name))
        .Then([&asked, &c](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          ASSERT_TRUE(box) << w->metaObject()->className();
          asked = box->text().toStdString();
          QTest::mouseClick(box->button(c.answer), Qt::LeftButton);
        });
    // Kept, the font is saved nowhere (its folder holds the other file and
    // it has no edits to save beside the project): the save says so.
    if (!c.replaced) modals.Then(filecmdtest::Answer(&told));
    ASSERT_TRUE(
        CommandRegistry::Instance().Dispatch(ID_FONTS_SAVEPROJECT, fonts, RouteScope::OriginOnly));
    EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
    EXPECT_EQ(modals.Left(), 0u);
    EXPECT_NE(asked.find(native.toStdString()), std::string::npos) << asked;
    ASSERT_TRUE(QFile::exists(projects + "/" + QString::fromStdString(name)));
    EXPECT_EQ(told.size(), c.replaced ? 0u : 1u);
    if (c.replaced) {
      // The font's own native file now, in place of the other one.
      EXPECT_TRUE(nativeBytes().startsWith("\x1aQZV")) << nativeBytes().left(16).toHex().toStdString();
    } else {
      EXPECT_EQ(nativeBytes(), foreign);
    }
  }
}

}  // namespace
