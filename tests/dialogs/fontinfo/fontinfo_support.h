// What the tests of the Font Info dialog share: the real main window with
// the dialog registered, File > Font Info run on the current font with steps
// that drive it, and the mouse and key steps on its tree and page controls.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/fontinfo/ttodlg.h"
#include "dialogs/fontselectdlg.h"
#include "model/strings.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "tests/model/font_fixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_hooks.h"

namespace fontinfotest {

using namespace win32;

inline std::string Str(const std::unique_ptr<char[]>& f) { return f ? f.get() : "<null>"; }

inline int CountItems(QTreeWidgetItem* item) {
  int n = 1;
  for (int i = 0; i < item->childCount(); i++) n += CountItems(item->child(i));
  return n;
}

inline int CountItems(QTreeWidget* tree) {
  int n = 0;
  for (int i = 0; i < tree->topLevelItemCount(); i++) n += CountItems(tree->topLevelItem(i));
  return n;
}

inline QTreeWidgetItem* ItemOfPage(QTreeWidget* tree, int page) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == page) return *it;
  return nullptr;
}

// Chooses a page in the tree with the mouse (its group opened first).
inline void Choose(CTrueTypeDlg* d, int page) {
  QTreeWidget* tree = d->Tree();
  QTreeWidgetItem* item = ItemOfPage(tree, page);
  ASSERT_TRUE(item);
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(item);
  QApplication::processEvents();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree->visualItemRect(item).center());
  QApplication::processEvents();
}

// Runs the action on the next modal window above the given one.
inline void WhenModalOver(QWidget* below, std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [below, action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == below) {
      WhenModalOver(below, action);
      return;
    }
    action(w);
  });
}

inline void Type(QWidget* w, const QString& text) {
  ASSERT_TRUE(w);
  w->setFocus();
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->selectAll();
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    c->lineEdit()->selectAll();
    w = c->lineEdit();
  }
  if (text.isEmpty())
    QTest::keyClick(w, Qt::Key_Delete);
  else
    QTest::keyClicks(w, text);
}

inline void Click(QWidget* w) {
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->isVisible() && w->isEnabled());
  // A check box or radio button reacts on its box and label only, which
  // may be narrower than the control: click on the box.
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
  else
    QTest::mouseClick(w, Qt::LeftButton);
}

// Chooses a combo box item with the mouse in its open list.
inline void Pick(QComboBox* combo, int row) {
  ASSERT_TRUE(combo && combo->isVisible() && combo->isEnabled());
  ASSERT_LT(row, combo->count());
  combo->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = combo->view();
  const QModelIndex index =
      view->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
  view->scrollTo(index);
  QApplication::processEvents();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(index).center());
  QApplication::processEvents();
}

template <typename T>
T* PageAt(CTrueTypeDlg* d, int index) {
  return dynamic_cast<T*>(d->Page(index));
}

// Tree positions of the pages (the rows of dialogs/fontinfo/ttopages.cpp).
enum : int {
  kKeyNames = 0,
  kOTNames = 1,
  kNames = 2,
  kCopyright = 3,
  kEmbedding = 4,
  kDesigner = 5,
  kLicense = 6,
  kVersion = 7,
  kIdent = 8,
  kPanose = 9,
  kIbm = 10,
  kUpm = 11,
  kCodepages = 15,
  kRanges = 16,
  kT1Export = 20,
  kTTExport = 21,
  kMapping = 22,
  kGasp = 24,
  kPcl1 = 26,
  kPcl2 = 27,
  kPcl3 = 28,
  kPcl4 = 29,
  kNote = 30,
};

class FontInfoDialog : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    RegisterFontInfoDialog();
    CTrueTypeDlg::lastPage = 0;
    CTrueTypeDlg::scaleGlyphsOnUpmChange = false;
    for (bool& e : CTrueTypeDlg::expandedGroups) e = false;
    CFontSelectDlg::copyMode = 0;
  }
  void TearDown() override {
    CTrueTypeDlg::lastPage = 0;
    CTrueTypeDlg::scaleGlyphsOnUpmChange = false;
    MainWindowFixture::TearDown();
  }

  // Runs File > Font Info on the current font; steps drive the dialog (and
  // close it). The runner's answer.
  int RunInfo(const std::function<void(CTrueTypeDlg*)>& steps) {
    bool seen = false;
    WhenModal([&](QWidget* w) {
      auto* d = dynamic_cast<CTrueTypeDlg*>(w);
      if (!d) {
        ADD_FAILURE() << "not the Font Info dialog";
        if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->done(IDCANCEL);
        return;
      }
      seen = true;
      QApplication::processEvents();
      steps(d);
      // A step that failed leaves the dialog open: close it.
      if (d->isVisible()) d->done(IDCANCEL);
    });
    const int before = Hooks().main.fontInfo ? 0 : -1;
    EXPECT_EQ(before, 0);
    int answer = -1;
    const auto run = Hooks().main.fontInfo;
    Hooks().main.fontInfo = [&](QWidget* parent, FONT* font) {
      answer = run(parent, font);
      return answer;
    };
    frame->FontInfo(-1);
    Hooks().main.fontInfo = run;
    EXPECT_TRUE(seen);
    return answer;
  }

  // Adds a font made in code to the open fonts (it becomes current).
  FONT* AddFont(std::unique_ptr<FONT> font) {
    FONT* f = font.get();
    SendToMainWindow(UM_COMMAND, CMD_ADDFONT, PtrParam(font.release()));
    QApplication::processEvents();
    return f;
  }

  ScopedHooks hooks;
};

// A font of 1000 units with one glyph whose point stands at (500, 500).
inline std::unique_ptr<FONT> SmallFont(const char* family) {
  auto font = std::make_unique<FONT>();
  font->info.upm = 1000;
  if (family) SetString(&font->info.family_name, family);
  GLYPH* g = fonttest::MakeGlyph("a", {0x61}, 1, 600);
  fonttest::AddNode(g, nMOVE, {SPOINT(500, 500)});
  fonttest::AddNode(g, nLINE, {SPOINT(100, 0)});
  fonttest::AddNode(g, nLINE, {SPOINT(500, 0)});
  fonttest::Put(*font, g);
  return font;
}

}  // namespace fontinfotest
