// The Glyph Classes dialog as a user reaches it: DejaVu Sans with two
// classes, a glyph window on "A", the Properties panel's "Classes...", a
// class moved over and OK; the Classes tab then shows the changed class.
// Pictures go to the build folder (test-pictures/glyphclasses_*.png).
#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/collectdlg.h"
#include "app/classesdlg.h"
#include "dialogs/glyphclassdlg.h"
#include "glyphwindow/propframe.h"
#include "glyphwindow/propids.h"
#include "glyphwindow/proppages.h"
#include "model/strings.h"
#include "platform/messages.h"
#include "tests/support/scoped_hooks.h"
#include "ui/desktop/messaging.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/system_files.h"

namespace {

class GlyphClassesMain : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    hooks_->glyph.classesDialog = RunGlyphClassesDialog;
  }
  void TearDown() override {
    hooks_->glyph.classesDialog = nullptr;
    MainWindowFixture::TearDown();
  }
  static std::vector<std::string> Texts(const FONT* font) {
    std::vector<std::string> t;
    for (const auto& c : font->classes) t.emplace_back(c.get());
    return t;
  }
  CParentProperty* GlyphPage() {
    win::SendMessage(frame, UM_PROPERTIES, 14, 0);
    QApplication::processEvents();
    auto* panel = dynamic_cast<CPropertyFrame*>(frame->PropertiesPanel());
    return panel ? panel->Panel()->PageOf(PAGE_GLYPH) : nullptr;
  }
  ScopedHooks hooks_;
};

TEST_F(GlyphClassesMain, ClassesButtonMovesTheGlyphIntoAClass) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  SetString(&font->classes.emplace_back(), "x: A B");
  SetString(&font->classes.emplace_back(), "y: B");
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(frame->OpenGlyphWindow(a, g_fontList.current));
  QApplication::processEvents();
  CParentProperty* page = GlyphPage();
  ASSERT_TRUE(page && page->HasWindow());
  auto* classes = qobject_cast<QAbstractButton*>(page->Item(IDC_GLYPH_CLASSES));
  ASSERT_TRUE(classes);
  ASSERT_TRUE(classes->isEnabled());

  // The font's own classes come first; the two added ones at the end.
  const size_t x = font->classes.size() - 2, y = x + 1;
  const std::vector<std::string> before = Texts(font);
  bool seen = false, xCurrent = false, yAvailable = false;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CGlyphClassDlg*>(w);
    if (!dlg) return;
    seen = true;
    xCurrent = dlg->Current()->findItems("x", Qt::MatchExactly).size() == 1;
    const auto ys = dlg->Available()->findItems("y", Qt::MatchExactly);
    yAvailable = ys.size() == 1;
    if (yAvailable) {
      dlg->Available()->setCurrentItem(ys.first());
      QTest::mouseClick(dlg->Item<QToolButton>(CGlyphClassDlg::kAddId), Qt::LeftButton);
    }
    Grab(dlg, "glyphclasses_dialog");
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  QTest::mouseClick(classes, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(xCurrent);
  EXPECT_TRUE(yAvailable);
  EXPECT_STREQ(font->classes[y].get(), "y: B A");
  std::vector<std::string> after = Texts(font);
  after[y] = before[y];
  EXPECT_EQ(after, before);  // every other class as it was

  // The Classes tab shows the class that changed.
  CCollectFrame* bar = CollectionPanel();
  ASSERT_TRUE(bar);
  CClassDlg* tab = bar->Classes();
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->Font(), font);
  bar->ShowClass(font, int(y));
  QApplication::processEvents();
  EXPECT_EQ(tab->Text(), "y: B A");
}

}  // namespace
