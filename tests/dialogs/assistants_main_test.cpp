// The assistants and the Kerning Information dialog as a user reaches them
// on DejaVu Sans, from the menu bar. Kerning Assistance: two classes added, a
// left and a right class checked, Expand Kerning; the pairs are there, and
// one Undo in the font window takes every one of them back. Kerning
// Dialog with a glyph window on "A": a value typed, Cancel puts the glyph
// back. Metrics Assistance: "&L" for a class, "&Apply and Save", one Undo.
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QTreeWidget>

#include <map>
#include <string>
#include <vector>

#include "actions/classsettings.h"
#include "dialogs/kernassistdlg.h"
#include "dialogs/kerningdlg.h"
#include "dialogs/metricsassistdlg.h"
#include "model/strings.h"
#include "platform/commandids.h"
#include "tests/dialogs/assist_support.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/system_files.h"
#include "ui/batchundo.h"
#include "ui/hooks.h"

namespace {

// Every pair of the font: (left, right) -> values of master 0.
std::map<std::pair<int32, int32>, std::vector<int>> AllPairs(const FONT* f) {
  std::map<std::pair<int32, int32>, std::vector<int>> out;
  for (int32 g = 0; g < f->GlyphCount(); ++g) {
    const GLYPH* glyph = f->GetGlyph(g);
    if (!glyph) continue;
    for (int32 p = 0; p < glyph->kernGlyphs.count; ++p)
      out[{g, glyph->kernGlyphs.items[p]}].push_back(PairValue(glyph, p, 0));
  }
  return out;
}

// The menu bar's entry of a command, found through the menus as a user
// would find it.
QAction* MenuEntry(QMenuBar* bar, int id) {
  QAction* wanted = CommandRegistry::Instance().Action(id);
  std::vector<QMenu*> menus;
  for (QAction* a : bar->actions())
    if (a->menu()) menus.push_back(a->menu());
  while (!menus.empty()) {
    QMenu* m = menus.back();
    menus.pop_back();
    QMetaObject::invokeMethod(m, "aboutToShow");
    for (QAction* a : m->actions()) {
      if (a == wanted) return a;
      if (a->menu()) menus.push_back(a->menu());
    }
  }
  return nullptr;
}

class KernAssistMain : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Hooks().main.kerningAssistance = RunKerningAssistance;
    Hooks().main.metricsAssistance = RunMetricsAssistance;
    Hooks().main.kerningDialog = RunKerningDialog;
  }
  void TearDown() override {
    Hooks().main.kerningAssistance = nullptr;
    Hooks().main.metricsAssistance = nullptr;
    Hooks().main.kerningDialog = nullptr;
    MainWindowFixture::TearDown();
  }
  static int Row(QTreeWidget* list, const QString& start) {
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      if (list->topLevelItem(r)->text(0).startsWith(start)) return r;
    return -1;
  }
};

TEST_F(KernAssistMain, ToolsMenuExpandsTheClassesAndOneUndoTakesThemBack) {
  FCHART* window = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(window);
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  SetString(&font->classes.emplace_back(), "_kaA: A' Agrave Aacute Acircumflex");
  SetString(&font->classes.emplace_back(), "_kaV: V' W Y");
  int32 a = -1, v = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(font->FindGlyph("V", &v, false));
  font->GetGlyph(a)->SetKerning(v, -90, 0, 0, 0);
  const auto before = AllPairs(font);

  QAction* entry = MenuEntry(frame->menuBar(), ID_TOOLS_KERNING_ASSISTANCE);
  ASSERT_TRUE(entry);
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(entry->isEnabled());
  bool seen = false;
  std::string question;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CKerningAssistance*>(w);
    if (!dlg) return;
    seen = true;
    const int l = Row(dlg->LeftList(), "_kaA,"), r = Row(dlg->RightList(), "_kaV,");
    if (l < 0 || r < 0) {
      dlg->done(win32::IDCANCEL);
      return;
    }
    assisttest::ClickCheck(dlg->LeftList(), l);
    assisttest::ClickCheck(dlg->RightList(), r);
    Grab(dlg, "kernassist_dejavu");
    WhenModal([&](QWidget* q) {
      if (auto* m = dynamic_cast<CMsgDlg*>(q)) {
        question = m->m_strMessage.toStdString();
        QTest::mouseClick(m->buttonOk(), Qt::LeftButton);
      }
    });
    QTest::mouseClick(dlg->Item<QAbstractButton>(CKerningAssistance::kExpandId), Qt::LeftButton);
  });
  entry->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(seen);
  EXPECT_NE(question.find("If you continue with this operation"), std::string::npos) << question;

  // Every member pair is there, at the key pair's value or below it (the
  // smallest value of the rules wins); the key pair is as it was; and the
  // pairs that changed or came are as many as the question said.
  const char* lefts[] = {"A", "Agrave", "Aacute", "Acircumflex"};
  const char* rights[] = {"V", "W", "Y"};
  const auto after = AllPairs(font);
  for (const char* l : lefts)
    for (const char* r : rights) {
      int32 lg = -1, rg = -1;
      ASSERT_TRUE(font->FindGlyph(l, &lg, false) && font->FindGlyph(r, &rg, false));
      ASSERT_EQ(after.count({lg, rg}), 1u) << l << " " << r;
      EXPECT_LE(after.at({lg, rg}).front(), -90) << l << " " << r;
    }
  EXPECT_EQ(after.at({a, v}), std::vector<int>{-90});
  int changed = 0, added = 0;
  for (const auto& [pair, values] : after) {
    const auto old = before.find(pair);
    if (old == before.end())
      ++added;
    else if (old->second != values)
      ++changed;
  }
  EXPECT_EQ(question, "If you continue with this operation you may change " + std::to_string(changed) +
                          " existing pairs and generate up to " + std::to_string(added) +
                          " new pairs.");
  EXPECT_GT(added, 0);

  // One Undo in the font window: the font's pairs as they were.
  CommandRegistry::Instance().UpdateAll();
  QAction* undo = CommandRegistry::Instance().Action(ID_EDIT_UNDO);
  ASSERT_TRUE(undo);
  EXPECT_TRUE(undo->isEnabled());
  QWidget* chart = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, chart));
  EXPECT_EQ(AllPairs(font), before);
  EXPECT_EQ(BATCHUNDO::Instance().Font(), nullptr);
}

TEST_F(KernAssistMain, KerningDialogFromTheMetricsMenuAndCancelPutsTheGlyphBack) {
  ASSERT_TRUE(Open(sysfiles::kDejaVuSans));
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  int32 a = -1;
  ASSERT_TRUE(font->FindGlyph("A", &a, false));
  ASSERT_TRUE(frame->OpenGlyphWindow(a, g_fontList.current));
  QApplication::processEvents();
  GLYPH* glyph = font->GetGlyph(a);
  ASSERT_GT(glyph->kernGlyphs.count, 0) << "DejaVu Sans kerns A";
  const auto before = AllPairs(font);
  QAction* entry = MenuEntry(frame->menuBar(), ID_METRICS_KERNING);
  ASSERT_TRUE(entry);
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(entry->isEnabled());
  bool seen = false, cancelEnabled = false;
  int32 changedRight = -1;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CKerningDialog*>(w);
    if (!dlg) return;
    seen = true;
    // The current glyph's pairs; the first selected. A value typed
    // changes it at once.
    if (dlg->selectedRow >= 0 && dlg->Model()->rows[size_t(dlg->selectedRow)].glyph == a) {
      changedRight = dlg->Model()->RightGlyph(dlg->Model()->rows[size_t(dlg->selectedRow)]);
      auto* edit = dlg->Item<QLineEdit>(CKerningDialog::kValueId);
      edit->selectAll();
      QTest::keyClicks(edit, "-321");
    }
    Grab(dlg, "kerninginfo_dejavu");
    cancelEnabled = dlg->GetDlgItem(win32::IDCANCEL)->isEnabled();
    QTest::mouseClick(dlg->Item<QAbstractButton>(win32::IDCANCEL), Qt::LeftButton);
  });
  entry->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(seen);
  ASSERT_GE(changedRight, 0);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(AllPairs(font), before);
}

TEST_F(KernAssistMain, MetricsAssistanceFromTheToolsMenuAppliesTheLeftSidebearing) {
  FCHART* window = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(window);
  FONT* font = g_fontList.CurrentFont();
  ASSERT_TRUE(font);
  SetString(&font->classes.emplace_back(), "_maH: H' O Q C");
  auto glyph = [font](const char* name) {
    int32 g = -1;
    font->FindGlyph(name, &g, false);
    return font->GetGlyph(g);
  };
  auto lsb = [font](GLYPH* g) {
    SRECT box;
    g->GetBounds(0, &box, font->glyphs.get(), 0.0);
    return int(box.xmin);
  };
  const int key = lsb(glyph("H"));
  const int qWidth = glyph("Q")->metrics[0].x, qLeft = lsb(glyph("Q"));
  ASSERT_NE(qLeft, key);
  QAction* entry = MenuEntry(frame->menuBar(), ID_TOOLS_METRICS_ASSISTANCE);
  ASSERT_TRUE(entry);
  CommandRegistry::Instance().UpdateAll();
  ASSERT_TRUE(entry->isEnabled());
  bool seen = false;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<CMetricsAssistance*>(w);
    if (!dlg) return;
    seen = true;
    QTreeWidget* list = dlg->List();
    int row = -1;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      if (list->topLevelItem(r)->text(0) == "_maH, H") row = r;
    if (row < 0) {
      dlg->done(win32::IDCANCEL);
      return;
    }
    assisttest::ClickRow(list, row);
    QTest::mouseClick(dlg->Item<QAbstractButton>(CMetricsAssistance::kLeftId), Qt::LeftButton);
    assisttest::ClickCheck(list, row);
    Grab(dlg, "metricsassist_dejavu");
    QTest::mouseClick(dlg->Item<QAbstractButton>(CMetricsAssistance::kApplyId), Qt::LeftButton);
  });
  entry->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(seen);
  // The members take H's left sidebearing; Q's advance grows as it moved.
  for (const char* name : {"O", "Q", "C"}) EXPECT_EQ(lsb(glyph(name)), key) << name;
  EXPECT_EQ(glyph("Q")->metrics[0].x, qWidth + key - qLeft);
  EXPECT_FALSE(font->metricsData.empty());
  // One Undo in the font window puts them back.
  QWidget* chart = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  ASSERT_TRUE(CommandRegistry::Instance().Dispatch(ID_EDIT_UNDO, chart));
  EXPECT_EQ(lsb(glyph("Q")), qLeft);
  EXPECT_EQ(glyph("Q")->metrics[0].x, qWidth);
}

}  // namespace
