// The Kerning Information dialog driven through its widgets: the list and
// counts, the glyph fields (also beyond the 500 names they offer), typed
// values (16 bits), Add, Delete, the current-glyph check box, the master,
// the class menus, sorting, OK's clean-up with its question, Cancel's
// state, and the preview.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include "dialogs/kerningdlg.h"
#include "platform/panelstate.h"
#include "tests/dialogs/assist_support.h"

using namespace assisttest;

namespace {

class KerningInfo : public AssistEnv {
 protected:
  void SetUp() override {
    AssistEnv::SetUp();
    CKerningDialog::rememberedCurrentOnly = 1;
  }
  // A V T o space (no outline) x; pairs A V -80, A o -20, T o -60, V A -50.
  FONT* PairFont(int masters = 1) {
    FONT* f = BoxFont({"A", "V", "T", "o", "x"}, masters);
    fonttest::Put(*f, fonttest::MakeGlyph("space", {}, masters, 250));
    Kern(f, "A", "V", -80);
    Kern(f, "A", "o", -20);
    Kern(f, "T", "o", -60);
    Kern(f, "V", "A", -50);
    if (masters > 1) Kern(f, "A", "V", -90, 1);
    AppendClass(f, "_A: A' x");
    AppendClass(f, "_V: V'");
    return f;
  }
  std::unique_ptr<CKerningDialog> Open(FONT* f, const char* current, int master = 0) {
    auto dlg = std::make_unique<CKerningDialog>();
    dlg->font = f;
    dlg->currentGlyph = current ? Glyph(f, current) : -1;
    dlg->master = master;
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QApplication::processEvents();
    return dlg;
  }
  static QStringList Column(const CKerningDialog* dlg, int column) {
    QStringList out;
    const CPairListModel* m = dlg->Model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, column), Qt::DisplayRole).toString();
    return out;
  }
  static QString Text(CKerningDialog* dlg, int id) { return dlg->GetDlgItemText(id); }
  static void Type(QWidget* w, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) edit = combo->lineEdit();
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Text put in at once, as a paste does.
  static void Paste(QWidget* w, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    ASSERT_TRUE(edit);
    edit->setText(text);
  }
  static bool Enabled(CKerningDialog* dlg, int id) { return dlg->GetDlgItem(id)->isEnabled(); }
  static void ClickListRow(CKerningDialog* dlg, int row) {
    QTableView* list = dlg->List();
    list->scrollTo(dlg->Model()->index(row, 0));
    const QRect r = list->visualRect(dlg->Model()->index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
};

TEST_F(KerningInfo, AFontWithoutPairsOpensEmptyAndAddWaitsForAValue) {
  FONT* f = BoxFont({"A", "V"}, 1);
  auto dlg = Open(f, "A");
  EXPECT_EQ(dlg->Model()->rowCount(), 0);
  EXPECT_EQ(dlg->selectedRow, -1);
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kLeftCountId), "0");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kRightCountId), "0");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kTotalId), "0");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kNameId), "A");
  EXPECT_FALSE(Enabled(dlg.get(), CKerningDialog::kAddId));
  EXPECT_FALSE(Enabled(dlg.get(), CKerningDialog::kDeleteId));
  // One master: no master row.
  EXPECT_FALSE(dlg->GetDlgItem(CKerningDialog::kMasterId)->isVisible());
  Type(dlg->GetDlgItem(CKerningDialog::kValueId), "-30");
  EXPECT_TRUE(Enabled(dlg.get(), CKerningDialog::kAddId));
  Type(dlg->RightCombo(), "V");
  Click(dlg.get(), CKerningDialog::kAddId);
  EXPECT_EQ(Value(f, "A", "V"), -30);
  EXPECT_EQ(Column(dlg.get(), 1), QStringList({"V"}));
  EXPECT_EQ(dlg->selectedRow, 0);
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kLeftCountId), "1");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kTotalId), "1");
  EXPECT_FALSE(Enabled(dlg.get(), CKerningDialog::kAddId));
  EXPECT_TRUE(Enabled(dlg.get(), CKerningDialog::kDeleteId));
  ASSERT_EQ(main->Of(UM_FONTCHANGED).size(), 1u);
  EXPECT_EQ(main->Of(UM_FONTCHANGED)[0].w, WParam(Glyph(f, "A")));
  // The current glyph only: Cancel still puts everything back.
  EXPECT_TRUE(Enabled(dlg.get(), win32::IDCANCEL));
}

TEST_F(KerningInfo, WithoutACurrentGlyphEveryPairIsListedAndTheBoxIsOff) {
  FONT* f = PairFont();
  auto dlg = Open(f, nullptr);
  EXPECT_FALSE(Enabled(dlg.get(), CKerningDialog::kCurrentOnlyId));
  EXPECT_EQ(Column(dlg.get(), 0), QStringList({"A", "A", "T", "V"}));
  EXPECT_EQ(Column(dlg.get(), 1), QStringList({"V", "o", "o", "A"}));
  EXPECT_EQ(Column(dlg.get(), 2), QStringList({"-80", "-20", "-60", "-50"}));
  EXPECT_TRUE(dlg->LeftCombo()->isVisible());
  EXPECT_FALSE(dlg->GetDlgItem(CKerningDialog::kNameId)->isVisible());
  // The first row is selected: its glyphs in the fields.
  EXPECT_EQ(dlg->selectedRow, 0);
  EXPECT_EQ(dlg->LeftCombo()->currentText(), "A");
  EXPECT_EQ(dlg->RightCombo()->currentText(), "V");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kValueId), "-80");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kLeftCountId), "2");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kRightCountId), "1");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kTotalId), "4");
  // Sorted by the value column; then by the right glyph.
  QHeaderView* header = dlg->List()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(2) + 10, 5));
  EXPECT_EQ(Column(dlg.get(), 2), QStringList({"-80", "-60", "-50", "-20"}));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 10, 5));
  EXPECT_EQ(Column(dlg.get(), 1), QStringList({"A", "V", "o", "o"}));
  EXPECT_EQ(Column(dlg.get(), 0), QStringList({"V", "A", "A", "T"}));
  // The selected pair stays selected through the sorts.
  EXPECT_EQ(Column(dlg.get(), 1)[dlg->selectedRow], "V");
  Save(dlg.get(), "kerninginfo_all.png");
}

TEST_F(KerningInfo, TheGlyphFieldsSelectTheirPairs) {
  FONT* f = PairFont();
  auto dlg = Open(f, nullptr);
  Type(dlg->LeftCombo(), "T");
  EXPECT_EQ(dlg->leftGlyph, Glyph(f, "T"));
  EXPECT_EQ(Column(dlg.get(), 0)[dlg->selectedRow], "T");
  EXPECT_EQ(dlg->RightCombo()->currentText(), "o");
  // A left glyph without pairs: nothing selected, the glyph kept.
  Type(dlg->LeftCombo(), "x");
  EXPECT_EQ(dlg->selectedRow, -1);
  EXPECT_EQ(dlg->leftGlyph, Glyph(f, "x"));
  // A name that is no glyph: no left glyph.
  Type(dlg->LeftCombo(), "nothing");
  EXPECT_EQ(dlg->leftGlyph, -1);
  // The right field picks the left glyph's pair with that glyph.
  Type(dlg->LeftCombo(), "A");
  Type(dlg->RightCombo(), "o");
  ASSERT_GE(dlg->selectedRow, 0);
  EXPECT_EQ(Column(dlg.get(), 1)[dlg->selectedRow], "o");
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kValueId), "-20");
  Type(dlg->RightCombo(), "T");  // A has no pair with T
  EXPECT_EQ(dlg->selectedRow, -1);
  EXPECT_EQ(dlg->rightGlyph, Glyph(f, "T"));
}

TEST_F(KerningInfo, TypedValuesAreSixteenBitsAndGoIntoTheSelectedPair) {
  FONT* f = PairFont();
  auto dlg = Open(f, "A");
  ASSERT_EQ(dlg->selectedRow, 0);
  QWidget* value = dlg->GetDlgItem(CKerningDialog::kValueId);
  Type(value, "2000");
  EXPECT_EQ(Value(f, "A", "V"), 2000);
  EXPECT_EQ(Column(dlg.get(), 2)[0], "2000");
  // 40000 is refused with the field's prompt; the pair keeps its value.
  Modals modals(dlg.get());
  modals.Then([](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->accept();
    if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
  });
  Paste(value, "40000");
  EXPECT_EQ(Value(f, "A", "V"), 2000);
  EXPECT_EQ(LastDataExchangePrompt(), "Please enter an integer.");
  Type(value, "-32768");
  EXPECT_EQ(Value(f, "A", "V"), -32768);
  EXPECT_TRUE(Enabled(dlg.get(), win32::IDCANCEL));
}

TEST_F(KerningInfo, EditingAnotherGlyphsPairDisablesCancel) {
  FONT* f = PairFont();
  auto dlg = Open(f, "A");
  Click(dlg.get(), CKerningDialog::kCurrentOnlyId);  // every glyph's pairs
  EXPECT_EQ(CKerningDialog::rememberedCurrentOnly, 0);
  EXPECT_EQ(dlg->Model()->rowCount(), 4);
  Type(dlg->GetDlgItem(CKerningDialog::kValueId), "-81");  // A V: the current glyph's
  EXPECT_TRUE(Enabled(dlg.get(), win32::IDCANCEL));
  ClickListRow(dlg.get(), 2);  // T o
  ASSERT_EQ(Column(dlg.get(), 0)[dlg->selectedRow], "T");
  Type(dlg->GetDlgItem(CKerningDialog::kValueId), "-61");
  EXPECT_EQ(Value(f, "T", "o"), -61);
  EXPECT_FALSE(Enabled(dlg.get(), win32::IDCANCEL));
  Click(dlg.get(), CKerningDialog::kCurrentOnlyId);
  EXPECT_EQ(CKerningDialog::rememberedCurrentOnly, 1);
  EXPECT_EQ(dlg->Model()->rowCount(), 2);
}

TEST_F(KerningInfo, DeleteRenumbersTheGlyphsOtherRows) {
  FONT* f = PairFont();
  Kern(f, "A", "T", -10);  // A: V, o, T
  auto dlg = Open(f, nullptr);
  // Rows A T, A V, A o (sorted by name), T o, V A.
  EXPECT_EQ(Column(dlg.get(), 1).mid(0, 3), QStringList({"T", "V", "o"}));
  ClickListRow(dlg.get(), 1);  // A V
  Click(dlg.get(), CKerningDialog::kDeleteId);
  EXPECT_EQ(Value(f, "A", "V"), -9999);
  EXPECT_EQ(Value(f, "A", "o"), -20);
  EXPECT_EQ(Value(f, "A", "T"), -10);
  EXPECT_EQ(Column(dlg.get(), 1).mid(0, 2), QStringList({"T", "o"}));
  EXPECT_EQ(Column(dlg.get(), 2).mid(0, 2), QStringList({"-10", "-20"}));
  // The row in the same place is selected.
  EXPECT_EQ(dlg->selectedRow, 1);
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kValueId), "-20");
  EXPECT_FALSE(Enabled(dlg.get(), win32::IDCANCEL));  // no current glyph
  // The last pair of a glyph: its list goes.
  Type(dlg->LeftCombo(), "V");
  Click(dlg.get(), CKerningDialog::kDeleteId);
  EXPECT_EQ(f->GetGlyph(Glyph(f, "V"))->kernGlyphs.count, 0);
  EXPECT_FALSE(f->GetGlyph(Glyph(f, "V"))->kernValues);
  EXPECT_EQ(dlg->selectedRow, -1);
}

TEST_F(KerningInfo, OkRemovesEmptyPairsAndAsksAboutRepeats) {
  FONT* f = PairFont(2);
  // A second A o pair, and T o 0 in both masters.
  GLYPH* a = f->GetGlyph(Glyph(f, "A"));
  const int32 o = Glyph(f, "o");
  const int16 row[2] = {-5, -6};
  a->kernGlyphs.Append(&o, 1);
  a->kernValues->Append(row, 1);
  Kern(f, "T", "o", 0, 0);
  auto dlg = std::make_unique<CKerningDialog>();
  dlg->font = f;
  dlg->currentGlyph = Glyph(f, "A");
  Modals modals(dlg.get());
  modals.Then(Answer(true));
  QTimer::singleShot(0, [&] {
    // The repeat shows as its own row.
    EXPECT_EQ(Column(dlg.get(), 1), QStringList({"V", "o", "o"}));
    Click(dlg.get(), win32::IDOK);
  });
  EXPECT_EQ(dlg->DoModal(), win32::IDOK);
  ASSERT_EQ(modals.seen.size(), 1u);
  EXPECT_EQ(modals.seen[0],
            "You have two or more pairs with the same right glyph defined for the glyph A. | Remove "
            "duplicated pairs automatically?");
  EXPECT_EQ(a->kernGlyphs.count, 2);
  EXPECT_EQ(Value(f, "A", "o"), -20);  // the first pair stays
  EXPECT_FALSE(f->GetGlyph(Glyph(f, "T"))->kernValues);  // 0 in every master: gone unasked
}

TEST_F(KerningInfo, NoKeepsTheRepeatsAndAddingARepeatGivesTwoRows) {
  FONT* f = PairFont();
  auto dlg = std::make_unique<CKerningDialog>();
  dlg->font = f;
  dlg->currentGlyph = Glyph(f, "A");
  Modals modals(dlg.get());
  modals.Then(Answer(false));
  QTimer::singleShot(0, [&] {
    // The right glyph V again, then nothing selected and a value.
    Type(dlg->RightCombo(), "V");
    dlg->List()->clearSelection();
    Type(dlg->GetDlgItem(CKerningDialog::kValueId), "-7");
    Click(dlg.get(), CKerningDialog::kAddId);
    EXPECT_EQ(Column(dlg.get(), 1).count("V"), 2);
    Click(dlg.get(), win32::IDOK);
  });
  EXPECT_EQ(dlg->DoModal(), win32::IDOK);
  EXPECT_EQ(modals.seen.size(), 1u);
  EXPECT_EQ(f->GetGlyph(Glyph(f, "A"))->kernGlyphs.count, 3);
}

TEST_F(KerningInfo, NamesBeyondTheFiveHundredListedAreAccepted) {
  std::vector<std::string> names;
  for (int k = 0; k < 600; ++k) names.push_back("g" + std::to_string(1000 + k));
  std::vector<const char*> pointers;
  for (const std::string& n : names) pointers.push_back(n.c_str());
  FONT* f = BoxFont(pointers, 1);
  Kern(f, "g1599", "g1000", -44);
  auto dlg = Open(f, nullptr);
  EXPECT_EQ(dlg->LeftCombo()->count(), 500);
  EXPECT_EQ(CKerningDialog::FindComboEntry(dlg->LeftCombo(), "g1599"), -1);
  Type(dlg->LeftCombo(), "g1550");
  EXPECT_EQ(dlg->leftGlyph, Glyph(f, "g1550"));
  Type(dlg->GetDlgItem(CKerningDialog::kValueId), "12");
  Type(dlg->RightCombo(), "g1598");
  Click(dlg.get(), CKerningDialog::kAddId);
  EXPECT_EQ(Value(f, "g1550", "g1598"), 12);
}

TEST_F(KerningInfo, TheMasterAndTheClassMenus) {
  FONT* f = PairFont(2);
  auto dlg = Open(f, "A", 1);
  auto* masters = dlg->Item<QComboBox>(CKerningDialog::kMasterId);
  ASSERT_TRUE(masters->isVisible());
  EXPECT_EQ(masters->currentIndex(), 1);
  EXPECT_EQ(Column(dlg.get(), 2), QStringList({"-90", "0"}));
  masters->setCurrentIndex(0);
  Q_EMIT masters->activated(0);
  EXPECT_EQ(Column(dlg.get(), 2), QStringList({"-80", "-20"}));
  EXPECT_EQ(Text(dlg.get(), CKerningDialog::kValueId), "-80");
  // A keys _A, V keys _V: both menus list their class; a choice shows it in
  // the Classes panel.
  ASSERT_EQ(dlg->LeftClasses().count, 1);
  EXPECT_EQ(dlg->LeftClasses().items[0], 0);
  ASSERT_EQ(dlg->RightClasses().count, 1);
  EXPECT_EQ(dlg->RightClasses().items[0], 1);
  auto* button = dlg->Item<QToolButton>(CKerningDialog::kRightClassesId);
  ASSERT_TRUE(button && button->isEnabled() && button->menu());
  ASSERT_EQ(button->menu()->actions().size(), 1);
  EXPECT_EQ(button->menu()->actions()[0]->text(), "_V");
  main->log.clear();
  button->menu()->actions()[0]->trigger();
  ASSERT_EQ(main->Of(UM_PANELSTATE).size(), 1u);
  EXPECT_EQ(main->Of(UM_PANELSTATE)[0].w, WParam(PANELSTATE_SHOW_CLASS));
  EXPECT_EQ(main->Of(UM_PANELSTATE)[0].l, LParam(1));
  // o keys nothing.
  ClickListRow(dlg.get(), 1);
  EXPECT_FALSE(Enabled(dlg.get(), CKerningDialog::kRightClassesId));
}

TEST_F(KerningInfo, ThePreviewShowsThePairAndAnEmptyGlyphAsABracket) {
  FONT* f = PairFont();
  auto dlg = Open(f, "A");
  auto strip = [&] {
    dlg->Preview()->Invalidate();
    dlg->Preview()->UpdateWindow();
    const QSize s = dlg->Preview()->ClientSize();
    return dlg->Preview()->BackBuffer().copy(0, 0, s.width(), s.height()).convertToFormat(QImage::Format_RGB32);
  };
  auto count = [](const QImage& image, QRgb c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
  };
  const QImage pair = strip();
  EXPECT_GT(count(pair, qRgb(0, 0, 0)), 100);
  EXPECT_EQ(count(pair, qRgb(192, 192, 192)), 0);
  // No pair selected: the right glyph of the field in light grey.
  dlg->List()->clearSelection();
  Type(dlg->RightCombo(), "T");
  const QImage grey = strip();
  EXPECT_GT(count(grey, qRgb(192, 192, 192)), 100);
  // A glyph without an outline: the bracket in pen 7's grey.
  Type(dlg->RightCombo(), "space");
  const QImage bracket = strip();
  EXPECT_GT(count(bracket, qRgb(128, 128, 128)), 10);
  Save(dlg.get(), "kerninginfo_bracket.png");
}

}  // namespace
