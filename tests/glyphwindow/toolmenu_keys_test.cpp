// The glyph window's menus by keys: every item of a menu underlines its own
// letter, and a letter typed into the open Tool menu chooses its item (the
// plain-letter keys of the hinting tool once took C, M and others first).
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <map>

#include "app/test_app.h"
#include "glyphwindow/editwnd.h"
#include "ui/desktop/commands.h"
#include "tests/glyphwindow/glyphwindow_fixture.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"

namespace {

QMenu* WaitPopup(QMenu* other = nullptr) {
  for (int i = 0; i < 200; i++) {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (m && m != other) return m;
    QTest::qWait(5);
  }
  return nullptr;
}

// The letters a menu's items underline, each with the items that use it.
std::map<QChar, QStringList> Mnemonics(const QMenu* menu) {
  std::map<QChar, QStringList> letters;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    const QString text = a->text().section(QLatin1Char('\t'), 0, 0);
    for (int i = 0; i + 1 < text.size(); i++) {
      if (text[i] != QLatin1Char('&')) continue;
      if (text[i + 1] == QLatin1Char('&')) {
        i++;
        continue;
      }
      letters[text[i + 1].toUpper()] << text;
      break;
    }
  }
  return letters;
}

void ExpectUniqueMnemonics(const QMenu* menu, const QString& where) {
  for (const auto& [letter, items] : Mnemonics(menu))
    EXPECT_EQ(items.size(), 1) << where.toStdString() << ": '" << QString(letter).toStdString()
                               << "' in " << items.join(QStringLiteral(", ")).toStdString();
  for (QAction* a : menu->actions())
    if (a->menu()) ExpectUniqueMnemonics(a->menu(), where + QStringLiteral(" > ") + a->text());
}

class ToolMenuKeys : public GlyphWindowFixture {};

TEST_F(ToolMenuKeys, EveryItemOfTheGlyphWindowsMenusHasALetterOfItsOwn) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->windowMenu);
  for (QAction* a : w->windowMenu->actions())
    if (a->menu()) ExpectUniqueMnemonics(a->menu(), a->text());
  // The context menus of the view and of its rulers.
  for (int id : {IDR_GLYPH_WINDOW_MENU, IDR_RULER_MENU}) {
    QMenu* top = LoadMenuResource(id);
    ASSERT_TRUE(top);
    for (QAction* a : top->actions())
      if (a->menu()) ExpectUniqueMnemonics(a->menu(), a->text());
    delete top;
  }
}

TEST_F(ToolMenuKeys, ALetterTypedIntoTheToolMenuChoosesItsTool) {
  const int font = AddFont();
  FGEDIT* w = OpenWindow(0, font);
  ASSERT_TRUE(w);
  SubOf(w)->resize(640, 560);
  QApplication::processEvents();
  struct Case {
    Qt::Key key;
    int mode;
    const char* what;
  } cases[] = {{Qt::Key_C, CEditWnd::kModePaint, "Contour"},
               {Qt::Key_M, CEditWnd::kModeMeter, "Meter"},
               {Qt::Key_E, CEditWnd::kModeEdit, "Edit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->view->setFocus();
    QTest::keyClick(w->windowMenu, Qt::Key_T, Qt::AltModifier);
    QMenu* menu = WaitPopup();
    ASSERT_TRUE(menu) << "no menu";
    ASSERT_EQ(menu->title(), QStringLiteral("&Tool"));
    QTest::keyClick(menu, c.key);
    for (int i = 0; i < 50 && QApplication::activePopupWidget(); i++) QTest::qWait(10);
    EXPECT_FALSE(QApplication::activePopupWidget()) << "the menu stayed open";
    QApplication::processEvents();
    EXPECT_EQ(w->view->mode, c.mode);
    const QImage shot = SubOf(w)->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(KORVANE_BUILD_DIR "/toolmenu_keys_%1.png").arg(QLatin1String(c.what))));
  }
}

}  // namespace
