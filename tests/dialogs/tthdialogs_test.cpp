// The TrueType Autohinting dialog and the TrueType Stem Control dialog,
// driven by their controls: the options word, the stem list's edits and
// toolbar, the renumbering of glyph programs when stems go, Apply then OK.
// Pictures in the build folder, test-pictures/tthstems_*.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <memory>

#include "dialogs/fontselectdlg.h"
#include "dialogs/tthautohint.h"
#include "dialogs/tthstemsdlg.h"
#include "model/font.h"
#include "model/options.h"
#include "model/tthcommand.h"
#include "platform/commandids.h"
#include "platform/messages.h"
#include "tests/app/test_app.h"
#include "tests/model/font_fixture.h"
#include "tests/support/mainwindow_fixture.h"
#include "ui/controls.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/dataexchange.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"

namespace {

class OptionsScope {
 public:
  OptionsScope() : saved_(g_options) { g_options = &options; }
  ~OptionsScope() { g_options = saved_; }
  OPTIONS options;

 private:
  OPTIONS* saved_;
};

QAbstractButton* Button(QWidget* d, int id) { return qobject_cast<QAbstractButton*>(FindControl(d, id)); }

void Grab(QWidget* w, const char* name) {
  QApplication::processEvents();
  w->grab().toImage().save(TestPictureDir() + "/" + name + ".png");
}

void Type(QWidget* d, int id, const char* text) {
  QLineEdit* e = LineEditOf(FindControl(d, id));
  ASSERT_TRUE(e) << id;
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, text);
}

// ---- Autohinting options ----

TEST(TthAutohint, DefaultShowsPrecisionAndSixBoxesAndOkStoresTheClearedWord) {
  EnsureTestApp();
  struct Case {
    int32 start;
    const char* typed;  // null: leave the precision
    int32 stored;
  };
  const Case cases[] = {
      {0xFF07, nullptr, 16135},  // bits 14 and 15 cleared
      {0xFF07, "300", 0x3F00 + 44},
      {0x0005, "  9", 9},
      {0x2A07, "abc", 0x2A07},  // not a number: the precision stays
  };
  for (const Case& c : cases) {
    OptionsScope scope;
    scope.options.exportSettings.TTHHintingOptions = c.start;
    CTTH_Autohint d;
    QString shown;
    std::vector<bool> checks;
    WhenModal([&](QWidget* w) {
      shown = ControlText(FindControl(w, CTTH_Autohint::kPrecision));
      for (int id : {1729, 1475, 1473, 1474, 1477, 1476}) checks.push_back(Button(w, id)->isChecked());
      if (c.typed) Type(w, CTTH_Autohint::kPrecision, c.typed);
      QTest::mouseClick(Button(w, 1), Qt::LeftButton);
    });
    ASSERT_EQ(d.DoModalOnOptions(), win32::IDOK);
    EXPECT_EQ(shown.toInt(), c.start & 0xFF);
    for (int bit = 0; bit < 6; bit++) EXPECT_EQ(checks[size_t(bit)], ((c.start >> (8 + bit)) & 1) != 0) << bit;
    EXPECT_EQ(scope.options.exportSettings.TTHHintingOptions, c.stored) << c.start;
  }
}

TEST(TthAutohint, CancelKeepsTheWord) {
  EnsureTestApp();
  OptionsScope scope;
  scope.options.exportSettings.TTHHintingOptions = 0xFF07;
  CTTH_Autohint d;
  WhenModal([](QWidget* w) {
    Button(w, 1729)->click();
    QTest::mouseClick(Button(w, 2), Qt::LeftButton);
  });
  EXPECT_EQ(d.DoModalOnOptions(), win32::IDCANCEL);
  EXPECT_EQ(scope.options.exportSettings.TTHHintingOptions, 0xFF07);
}

// ---- Stem Control ----

// A font with two Y stems (80, 90) and two X stems (100, 120), and glyphs
// whose programs link with each of them.
class StemControl : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    CTTHStemsNew::shownLists = 3;
    CTTHStemsNew::advanced = false;
    font = std::make_unique<FONT>(true);
    font->info.upm = 1000;
    font->ttinfo.SetDefaults(1000);
    for (int w : {80, 90}) {
      TTINFO_STEMRECORD s(w, 1000);
      font->ttinfo.hstem_data.Append(&s, 1);
    }
    for (int w : {100, 120}) {
      TTINFO_STEMRECORD s(w, 1000);
      font->ttinfo.vstem_data.Append(&s, 1);
    }
    font->ttinfo.hintingSizeLimit = 68;
    font->ttinfo.zoneppm = 40;
    font->ttinfo.codeppm = 200;
    GLYPH* g = fonttest::MakeGlyph("H", {72});
    fonttest::Put(*font, g);
  }

  // Gives glyph 0 a program: a vertical link with each Y stem and a
  // horizontal link with each X stem.
  void AddPrograms() {
    TTH_BASIC_INTERPRETER p;
    for (int s = 0; s < 2; s++) {
      auto v = p.NewCommand(kTthSingleLinkV);
      v->p[0] = 0, v->p[1] = 1, v->p[2] = s, v->p[3] = -1;
      p.Append(std::move(v));
      auto h = p.NewCommand(kTthDoubleLinkH);
      h->p[0] = 2, h->p[1] = 3, h->p[2] = s;
      p.Append(std::move(h));
    }
    int32 n = 0;
    HEAPBYTES bytes = p.SaveProgram(&n);
    font->GetGlyph(0)->SetTTProgram(bytes.get(), n);
  }
  // The stem parameters of glyph 0's program, in order.
  std::vector<int32> Stems() const {
    const GLYPH* g = font->GetGlyph(0);
    TTH_BASIC_INTERPRETER p;
    p.LoadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
    std::vector<int32> out;
    for (int i = 0; i < p.Count(); i++) out.push_back(p.At(i)->p[2]);
    return out;
  }
  // The command's toolbar button.
  static QAbstractButton* Tool(CTTHStemsNew* d, int id) {
    for (QAction* a : d->ToolBar()->actions())
      if (a->data().toInt() == id)
        return qobject_cast<QAbstractButton*>(d->ToolBar()->widgetForAction(a));
    return nullptr;
  }
  static void ClickTool(CTTHStemsNew* d, int id) {
    QAbstractButton* b = Tool(d, id);
    ASSERT_TRUE(b) << id;
    d->ToolBar()->UpdateCmdUI(d);
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void SelectRowOfWidth(CTTHStemsNew* d, bool x, int width) {
    CStemListCtrl* list = d->List();
    for (int i = 0; i < list->topLevelItemCount(); i++) {
      QTreeWidgetItem* r = list->topLevelItem(i);
      const bool isX = r->data(0, Qt::UserRole).toInt() >= CTTHStemsNew::kXRow;
      if (isX == x && r->text(1).toInt() == width) {
        list->setCurrentItem(r);
        return;
      }
    }
    FAIL() << "no row of width " << width;
  }
  std::unique_ptr<CTTHStemsNew> Open() {
    auto d = std::make_unique<CTTHStemsNew>();
    d->font = font.get();
    d->show();
    QApplication::processEvents();
    return d;
  }

  std::unique_ptr<FONT> font;
  OptionsScope scope;
};

TEST_F(StemControl, OpensWithTheFontsStemsAndGeneralOptions) {
  auto d = Open();
  CStemListCtrl* list = d->List();
  ASSERT_EQ(list->topLevelItemCount(), 4);
  // Y stems first, unnamed ones named by their width.
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Y: 80");
  EXPECT_EQ(list->topLevelItem(3)->text(0).toStdString(), "X: 120");
  EXPECT_EQ(list->headerItem()->text(6).toStdString(), "PPM6");
  EXPECT_EQ(d->GetDlgItemText(CTTHStemsNew::kWidth).toStdString(), "80");
  // Cut-in 68 in 1/64 pixel shows as 17 sixteenths.
  EXPECT_EQ(d->GetDlgItemText(CTTHStemsNew::kPrecision).toStdString(), "17");
  EXPECT_EQ(d->GetDlgItemText(CTTHStemsNew::kZoneLimit).toStdString(), "40");
  EXPECT_FALSE(d->GetDlgItem(CTTHStemsNew::kPrecision)->isVisible());
  QTest::mouseClick(Button(d.get(), CTTHStemsNew::kAdvanced), Qt::LeftButton);
  EXPECT_TRUE(d->GetDlgItem(CTTHStemsNew::kPrecision)->isVisible());
  EXPECT_EQ(Button(d.get(), CTTHStemsNew::kAdvanced)->text().toStdString(), "Advanced <<");
  EXPECT_GT(d->GetDlgItem(win32::IDOK)->y(), d->GetDlgItem(CTTHStemsNew::kCodeLimit)->y());
  // With no other font open there is nothing to import from.
  d->ToolBar()->UpdateCmdUI(d.get());
  EXPECT_FALSE(Tool(d.get(), CTTHStemsNew::ID_STEMS_IMPORT)->isEnabled());
  Grab(d.get(), "tthstems_open");
}

TEST_F(StemControl, WidthRecomputesTheThresholdsAndAThresholdKeepsTheOthers) {
  auto d = Open();
  SelectRowOfWidth(d.get(), false, 80);
  TTINFO_STEMRECORD* s = &d->Work()->hstem_data.items[0];
  const int16 ppm3 = s->ppm3, ppm4 = s->ppm4;
  Type(d.get(), CTTHStemsNew::kPpm2, "7");
  EXPECT_EQ(s->ppm2, 7);
  EXPECT_EQ(s->ppm3, ppm3);
  EXPECT_EQ(s->ppm4, ppm4);
  Type(d.get(), CTTHStemsNew::kWidth, "160");
  const TTINFO_STEMRECORD fresh(160, 1000);
  EXPECT_EQ(s->width, 160);
  EXPECT_EQ(s->ppm2, fresh.ppm2);
  EXPECT_EQ(s->ppm6, fresh.ppm6);
  EXPECT_EQ(d->GetDlgItemText(CTTHStemsNew::kPpm2).toInt(), fresh.ppm2);
  EXPECT_EQ(d->List()->currentItem()->text(1).toStdString(), "160");
  // A negative or unreadable number leaves the value.
  Type(d.get(), CTTHStemsNew::kPpm3, "-4");
  EXPECT_EQ(s->ppm3, fresh.ppm3);
  // Nothing reaches the font before Apply.
  EXPECT_EQ(font->ttinfo.hstem_data.items[0].width, 80);
}

TEST_F(StemControl, ShowButtonsKeepOneListShown) {
  auto d = Open();
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_SHOW_Y);  // only X
  EXPECT_EQ(CTTHStemsNew::shownLists, 2);
  EXPECT_EQ(d->List()->topLevelItemCount(), 2);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_SHOW_X);  // X shown alone: both
  EXPECT_EQ(CTTHStemsNew::shownLists, 3);
  EXPECT_EQ(d->List()->topLevelItemCount(), 4);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_SHOW_X);
  EXPECT_EQ(CTTHStemsNew::shownLists, 1);
}

TEST_F(StemControl, CopyType1StemsAddsEachWidthOnce) {
  font->info.stem_snap_v_num = 2;
  font->masterSet.masters[0].stem_snap_v[0] = 100;  // already an X stem
  font->masterSet.masters[0].stem_snap_v[1] = 132;
  font->info.stem_snap_h_num = 1;
  font->masterSet.masters[0].stem_snap_h[0] = 70;
  auto d = Open();
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_COPY_T1);
  ASSERT_EQ(d->Work()->vstem_data.count, 3);
  EXPECT_STREQ(d->Work()->vstem_data.items[2].name, "T1 V: 132");
  ASSERT_EQ(d->Work()->hstem_data.count, 3);
  EXPECT_STREQ(d->Work()->hstem_data.items[2].name, "T1 H: 70");
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_COPY_T1);
  EXPECT_EQ(d->Work()->vstem_data.count, 3);
  EXPECT_EQ(d->Work()->hstem_data.count, 3);
}

// The main window as the font picker asks it: the open fonts by index.
class OpenFonts : public QWidget, public MessageTarget {
 public:
  std::vector<FONT*> fonts;
  MsgResult OnMessage(uint32_t id, WParam w, LParam) override {
    if (id == UM_QUERY && int(w) == QUERY_FONTCOUNT) return MsgResult(fonts.size());
    if (id == UM_GETFONTBYINDEX && size_t(w) < fonts.size()) return PtrParam(fonts[size_t(w)]);
    return 0;
  }
};

TEST_F(StemControl, ImportStemsAppendsTheChosenFontsStems) {
  // The other font: an X stem without a width (takes its first vertical
  // snap), a named X stem, a Y stem without a name.
  FONT other(true);
  other.info.upm = 1000;
  other.ttinfo.SetDefaults(1000);
  TTINFO_STEMRECORD x0;
  TTINFO_STEMRECORD x1(140, 1000);
  std::snprintf(x1.name, sizeof x1.name, "stem");
  TTINFO_STEMRECORD y0(66, 1000);
  other.ttinfo.vstem_data.Append(&x0, 1);
  other.ttinfo.vstem_data.Append(&x1, 1);
  other.ttinfo.hstem_data.Append(&y0, 1);
  other.info.stem_snap_v_num = 1;
  other.masterSet.masters[0].stem_snap_v[0] = 96;

  OpenFonts frame;
  frame.fonts = {font.get()};
  QWidget* before = MainWindow();
  SetMainWindow(&frame);
  auto d = Open();
  d->ToolBar()->UpdateCmdUI(d.get());
  EXPECT_FALSE(Tool(d.get(), CTTHStemsNew::ID_STEMS_IMPORT)->isEnabled());
  frame.fonts.push_back(&other);
  int listed = -1;
  WhenModal([&](QWidget* w) {
    auto* picker = dynamic_cast<CFontSelectDlg*>(w);
    ASSERT_TRUE(picker);
    // This font is left out of the list.
    listed = picker->List()->count();
    picker->List()->setCurrentRow(0);
    QTest::mouseClick(picker->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_IMPORT);
  SetMainWindow(before);
  EXPECT_EQ(listed, 1);
  const TTINFO* w = d->Work();
  ASSERT_EQ(w->vstem_data.count, 4);
  EXPECT_EQ(w->vstem_data.items[2].width, 96);
  EXPECT_STREQ(w->vstem_data.items[2].name, "X: 96");
  EXPECT_EQ(w->vstem_data.items[2].ppm2, TTINFO_STEMRECORD(96, 1000).ppm2);
  EXPECT_STREQ(w->vstem_data.items[3].name, "stem");
  EXPECT_EQ(w->vstem_data.items[3].ppm3, x1.ppm3);
  ASSERT_EQ(w->hstem_data.count, 3);
  EXPECT_STREQ(w->hstem_data.items[2].name, "Y: 66");
  EXPECT_EQ(d->List()->topLevelItemCount(), 7);
  Grab(d.get(), "tthstems_imported");
  // Nothing reaches the font before Apply; the other font is untouched.
  EXPECT_EQ(font->ttinfo.vstem_data.count, 2);
  EXPECT_EQ(other.ttinfo.vstem_data.count, 2);
  EXPECT_EQ(other.ttinfo.vstem_data.items[0].width, 0);
}

TEST_F(StemControl, WithoutProgramsRemovedStemsAreWrittenWithoutAQuestion) {
  auto d = Open();
  SelectRowOfWidth(d.get(), true, 100);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_REMOVE);
  // A question would stop the click here (nothing answers it).
  QTest::mouseClick(Button(d.get(), CTTHStemsNew::kApply), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(font->ttinfo.vstem_data.count, 1);
  EXPECT_EQ(font->ttinfo.vstem_data.items[0].width, 120);
  EXPECT_EQ(font->modified, 1);
}

TEST_F(StemControl, RemovedStemGoesToANewTwinOrToRoundWithoutStem) {
  AddPrograms();
  ASSERT_EQ(Stems(), (std::vector<int32>{0, 0, 1, 1}));
  auto d = Open();
  // Y stem 80 removed and a new Y stem of width 80 added; X stem 100
  // removed without a twin.
  SelectRowOfWidth(d.get(), false, 80);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_REMOVE);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_ADD_Y);
  EXPECT_STREQ(d->Work()->hstem_data.items[1].name, "<unnamed>");
  Type(d.get(), CTTHStemsNew::kWidth, "80");
  SelectRowOfWidth(d.get(), true, 100);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_REMOVE);
  Grab(d.get(), "tthstems_removed");
  QString question;
  WhenModal([&](QWidget* w) {
    auto* box = dynamic_cast<CMsgDlg*>(w);
    ASSERT_TRUE(box);
    question = box->messageText()->text();
    QTest::mouseClick(box->buttonOk(), Qt::LeftButton);  // "&Yes"
  });
  QTest::mouseClick(Button(d.get(), CTTHStemsNew::kApply), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(question.startsWith("One or more standard stems were removed.")) << question.toStdString();
  // Y: 90 is now stem 0, the new 80 stem 1; X: 120 is stem 0.
  ASSERT_EQ(font->ttinfo.hstem_data.count, 2);
  EXPECT_EQ(font->ttinfo.hstem_data.items[1].width, 80);
  EXPECT_EQ(Stems(), (std::vector<int32>{1, kTthNoStemRound, 0, 0}));
  // OK after Apply writes again without renumbering a second time.
  d->Apply();
  EXPECT_EQ(Stems(), (std::vector<int32>{1, kTthNoStemRound, 0, 0}));
}

TEST_F(StemControl, DecliningTheRenumberingWritesNothing) {
  AddPrograms();
  auto d = Open();
  SelectRowOfWidth(d.get(), false, 90);
  ClickTool(d.get(), CTTHStemsNew::ID_STEMS_REMOVE);
  WhenModal([](QWidget* w) { QTest::mouseClick(dynamic_cast<CMsgDlg*>(w)->buttonCancel(), Qt::LeftButton); });
  EXPECT_FALSE(d->Apply());
  EXPECT_EQ(font->ttinfo.hstem_data.count, 2);
  EXPECT_EQ(Stems(), (std::vector<int32>{0, 0, 1, 1}));
}

TEST_F(StemControl, ApplySendsUpdatesAndGeneralOptionsAreWritten) {
  // The owner records what the dialog dispatches to it; a command its
  // update handler disables does not reach it.
  struct Owner : QWidget, CommandTarget {
    std::vector<int> commands;
    int disabled = 0;
    bool HasCommandHandler(int) const override { return true; }
    bool OnUpdateCommand(CmdUI& ui) override {
      ui.Enable(ui.Id() != disabled);
      return true;
    }
    bool OnCommand(int id) override {
      commands.push_back(id);
      return true;
    }
  } owner;
  auto d = Open();
  d->owner = &owner;
  QTest::mouseClick(Button(d.get(), CTTHStemsNew::kAdvanced), Qt::LeftButton);
  Type(d.get(), CTTHStemsNew::kPrecision, "20");
  Type(d.get(), CTTHStemsNew::kCodeLimit, "90");
  Button(d.get(), CTTHStemsNew::kReverseShift)->click();
  QTest::mouseClick(Button(d.get(), CTTHStemsNew::kApply), Qt::LeftButton);
  EXPECT_EQ(owner.commands, (std::vector<int>{ID_TTH_UPDATE_PREVIEW, ID_TTH_SIZE_CHANGED}));
  EXPECT_TRUE(d->applied);
  owner.commands.clear();
  owner.disabled = ID_TTH_SIZE_CHANGED;
  QTest::mouseClick(Button(d.get(), CTTHStemsNew::kApply), Qt::LeftButton);
  EXPECT_EQ(owner.commands, std::vector<int>{ID_TTH_UPDATE_PREVIEW});
  EXPECT_EQ(font->ttinfo.hintingSizeLimit, 80);
  EXPECT_EQ(font->ttinfo.codeppm, 90);
  EXPECT_EQ(scope.options.TTToolReverseShift, 1);
}

TEST_F(StemControl, F2RenamesInPlaceAndHeadersSort) {
  auto d = Open();
  CStemListCtrl* list = d->List();
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(1));  // Y: 90
  QTest::keyClick(list, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  auto* line = qobject_cast<QLineEdit*>(editor);
  ASSERT_TRUE(line);
  line->selectAll();
  QTest::keyClicks(line, "Stem round");
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_STREQ(d->Work()->hstem_data.items[1].name, "Stem round");
  EXPECT_EQ(d->GetDlgItemText(CTTHStemsNew::kName).toStdString(), "Stem round");
  // The width column sorts X and Y rows together.
  QHeaderView* header = list->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionPosition(1) + 4, header->height() / 2));
  std::vector<int> widths;
  for (int i = 0; i < list->topLevelItemCount(); i++) widths.push_back(list->topLevelItem(i)->text(1).toInt());
  EXPECT_EQ(widths, (std::vector<int>{80, 90, 100, 120}));
}

}  // namespace
