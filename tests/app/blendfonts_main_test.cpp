// Blend Fonts in the real main window: command 33610 runs the registered
// dialog, which reads the destination font window's cell selection through
// the main frame and hands the changed font back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "app/blendfontsdlg.h"
#include "app/fmain.h"
#include "app/fmaincmds.h"
#include "ui/msgdlg.h"
#include "app/test_app.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "ui/desktop/commands.h"
#include "support/mainwindow_fixture.h"
#include "support/system_files.h"
#include "tests/outline/font_outlines.h"
#include "support/scoped_hooks.h"

namespace {

using BlendFontsMain = MainWindowFixture;

// Drives the Blend Fonts command through the main window and checks that only the selected glyph
// of the destination changes. The test opens three fonts, selects one cell in the last, makes the
// first current and dispatches the command. The dialog's modal loop holds the test there, so its
// clicks are queued beforehand through WhenModal(), which polls for the active modal widget until
// the action accepts it.
void WhenModal(std::function<bool(QWidget*)> action, int tries = 400) {
  QTimer::singleShot(5, [action, tries] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && action(w)) return;
    // One more check each 5 ms until the count runs out: 400 tries mean 401 checks, about two
    // seconds.
    if (tries > 0) WhenModal(action, tries - 1);
  });
}

TEST_F(BlendFontsMain, SelectedGlyphsOfAnOpenDestinationFont) {
  ScopedHooks hooks;
  RegisterBlendFontsDialog();
  // The settings are shared by all dialogs of the process, so choices remembered earlier would
  // change what is preselected.
  CBlendFontsDlg::Settings() = CBlendFontsDlg::SETTINGS();
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  ASSERT_TRUE(Open(sysfiles::kDejaVuSerifBold));
  FCHART* dest = Open(sysfiles::kDejaVuSansMono);
  ASSERT_TRUE(dest);
  FONT* mono = dest->Font();
  const int destIndex = g_fontList.current;
  // Only the cell of "o" is selected in the destination's window.
  int32 o = -1, e = -1;
  ASSERT_TRUE(mono->FindGlyph("o", &o, false));
  ASSERT_TRUE(mono->FindGlyph("e", &e, false));
  const int cell = mono->FindCellOfGlyph(o);
  ASSERT_GE(cell, 0);
  dest->chart->SelectRange(cell, cell);
  // The blend works on the font in place, so the outlines are written out beforehand for
  // comparison.
  const std::vector<std::string> oldE = font_outlines::Write(*mono->GetGlyph(e));
  const std::vector<std::string> oldO = font_outlines::Write(*mono->GetGlyph(o));
  // The first font: DejaVu Sans.
  g_fontList.current = 0;

  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(CommandRegistry::Instance().Action(33610)->isEnabled());
  bool ran = false;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CBlendFontsDlg*>(w);
    if (!dlg) return false;
    auto* destination = dlg->Item<QComboBox>(CBlendFontsDlg::kDestination);
    auto* second = dlg->Item<QComboBox>(CBlendFontsDlg::kSecondFont);
    EXPECT_EQ(dlg->Item<QComboBox>(CBlendFontsDlg::kFirstFont)->currentText(), "DejaVuSans");
    second->setCurrentIndex(second->findText("DejaVuSerif-Bold"));
    destination->setCurrentIndex(destination->findText("DejaVuSansMono"));
    // findText() gives -1 for a missing name, which would leave the box without a choice.
    EXPECT_NE(destination->currentIndex(), -1);
    auto* selected = dlg->Item<QAbstractButton>(CBlendFontsDlg::kSelectedGlyphs);
    EXPECT_TRUE(selected->isEnabled());
    QTest::mouseClick(selected, Qt::LeftButton, {}, QPoint(4, selected->height() / 2));
    Grab(dlg, "blendfonts_main_dialog");
    // A message for glyphs that do not match may follow; it is closed.
    WhenModal([](QWidget* m) {
      // The blend dialog may still be the active one; returning false keeps the polling going
      // until a message comes.
      if (auto* msg = dynamic_cast<CMsgDlg*>(m)) {
        static_cast<QDialog*>(msg)->reject();
        return true;
      }
      return false;
    }, 50);
    // Set before the click, which may not return until the message is closed.
    ran = true;
    auto* ok = dlg->Item<QAbstractButton>(1);
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
  });
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(33610, frame));
  QApplication::processEvents();
  EXPECT_TRUE(ran);
  EXPECT_EQ(g_fontList.Count(), 3);  // no new font
  // The destination is changed in place: same object, same position in the list.
  EXPECT_EQ(g_fontList.GetFont(destIndex), mono);
  // "e" was not selected, so its outline must be exactly the old one.
  EXPECT_EQ(font_outlines::Write(*mono->GetGlyph(e)), oldE);
  EXPECT_NE(font_outlines::Write(*mono->GetGlyph(o)), oldO);
  ASSERT_NE(mono->GetGlyph(o)->mask, nullptr);
  hooks->main = MainFrameHooks();
}

}  // namespace
