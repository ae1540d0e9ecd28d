// The Kerning Assistance dialog driven through its widgets: rows, marks,
// the kerning text, check boxes, sorting, Select all, the master controls,
// the three buttons with the font's block, kerning and kern feature
// afterwards, the class pair preview (its strip against a checked-in
// picture, its drag limits) and the toolbar's files.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <sstream>

#include "dialogs/kernassistdlg.h"
#include "model/bytestream.h"
#include "model/otdata.h"
#include "platform/commandids.h"
#include "tests/dialogs/assist_support.h"
#include "ui/batchundo.h"

using namespace assisttest;

namespace {

class KernAssist : public AssistEnv {
 protected:
  // A two- or one-master font: A Aacute V W T o e period; classes _A, _V,
  // _o (listed), plain (no "_"), _x (key not a glyph), _nokey (no key).
  FONT* ClassFont(int masters = 1) {
    FONT* f = BoxFont({"A", "Aacute", "V", "W", "T", "o", "e", "period"}, masters);
    for (const char* c : {"_A: A' Aacute", "_V: V' W", "_o: o' e", "plain: T' o", "_x: missing' A",
                          "_nokey: A V"})
      AppendClass(f, c);
    Kern(f, "A", "V", -40);
    Kern(f, "A", "o", -25);
    if (masters > 1) Kern(f, "A", "V", -60, 1);
    f->GetGlyph(Glyph(f, "A"))->SetKerning(Glyph(f, "o"), 0, 0, 0, 0);  // a pair of 0
    Kern(f, "T", "o", -20);
    return f;
  }
  std::unique_ptr<CKerningAssistance> Open(FONT* f) {
    auto dlg = std::make_unique<CKerningAssistance>();
    dlg->font = f;
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QApplication::processEvents();
    return dlg;
  }
  static bool Marked(QTreeWidget* list, int row) {
    return list->topLevelItem(row)->data(0, Qt::BackgroundRole).isValid();
  }
  static bool Enabled(CKerningAssistance* dlg, int id) {
    CmdUI ui(id);
    dlg->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }
  // The block's entries: name, flags, value.
  static std::vector<std::tuple<std::string, int, int>> Block(const FONT* f) {
    std::vector<std::tuple<std::string, int, int>> out;
    BYTESTREAM s;
    s.Attach(const_cast<uint8*>(f->kerningData.data()), int32(f->kerningData.size()));
    int n = s.GetInt();
    while (n-- > 0) {
      const int len = s.GetInt();
      std::string name(reinterpret_cast<const char*>(s.cur), size_t(len));
      s.cur += len;
      const int flags = s.GetInt();
      const int value = s.GetInt();
      out.emplace_back(name, flags, value);
    }
    s.Detach();
    return out;
  }
};

TEST_F(KernAssist, AFontWithoutClassesOpensEmptyAndStoresACountOfZero) {
  FONT* f = BoxFont({"A", "V"}, 1);
  auto dlg = Open(f);
  EXPECT_EQ(dlg->LeftList()->topLevelItemCount(), 0);
  EXPECT_EQ(dlg->RightList()->topLevelItemCount(), 0);
  EXPECT_EQ(dlg->leftRow, -1);
  EXPECT_EQ(dlg->rightRow, -1);
  EXPECT_TRUE(dlg->kerningText.isEmpty());
  EXPECT_TRUE(Enabled(dlg.get(), ID_KERNASSIST_OPEN));
  EXPECT_FALSE(Enabled(dlg.get(), ID_KERNASSIST_SAVE));
  Save(dlg.get(), "kernassist_empty.png");
  Click(dlg.get(), win32::IDOK);
  EXPECT_EQ(dlg->result(), win32::IDOK);
  ASSERT_FALSE(f->kerningData.empty());
  BYTESTREAM s;
  s.Attach(f->kerningData.data(), int32(f->kerningData.size()));
  EXPECT_EQ(s.GetInt(), 0);
  EXPECT_EQ(s.Length(), int32(f->kerningData.size()));
  s.Detach();
}

TEST_F(KernAssist, RowsMarksAndTheKerningTextFollowTheCurrentClasses) {
  FONT* f = ClassFont();
  auto dlg = Open(f);
  QTreeWidget* left = dlg->LeftList();
  QTreeWidget* right = dlg->RightList();
  EXPECT_EQ(Rows(left), QStringList({"_A, A", "_V, V", "_o, o"}));
  EXPECT_EQ(Rows(right), Rows(left));
  EXPECT_EQ(left->headerItem()->text(0), "Left Classes");
  EXPECT_EQ(right->headerItem()->text(0), "Right Classes");
  // One master: no master controls, the lists at the combo's top.
  EXPECT_FALSE(dlg->GetDlgItem(CKerningAssistance::kMasterId)->isVisible());
  EXPECT_FALSE(dlg->GetDlgItem(CKerningAssistance::kMasterLabelId)->isVisible());
  EXPECT_EQ(left->y(), dlg->GetDlgItem(CKerningAssistance::kMasterId)->y());
  EXPECT_EQ(dlg->leftRow, 0);
  EXPECT_EQ(dlg->rightRow, 0);
  // A and A have no pair.
  EXPECT_EQ(dlg->kerningText, "There is no kerning defined for this pair");
  // The right marks: the classes whose keys A kerns with (V and o).
  EXPECT_FALSE(Marked(right, 0));
  EXPECT_TRUE(Marked(right, 1));
  EXPECT_TRUE(Marked(right, 2));

  ClickRow(right, 1);
  EXPECT_EQ(dlg->rightRow, 1);
  EXPECT_EQ(dlg->kerningText, "Kerning: -40");
  EXPECT_EQ(dlg->GetDlgItemText(CKerningAssistance::kKerningTextId), "Kerning: -40");
  // The left marks: the classes whose keys kern with V.
  EXPECT_TRUE(Marked(left, 0));
  EXPECT_FALSE(Marked(left, 1));
  Save(dlg.get(), "kernassist_marks.png");

  ClickRow(right, 2);  // A o is a pair of 0
  EXPECT_EQ(dlg->kerningText, "There is no kerning defined for this pair");
  ClickRow(left, 1);  // V has no pairs
  EXPECT_EQ(dlg->kerningText, "There is no kerning defined for this pair");
  EXPECT_FALSE(Marked(right, 1));
  EXPECT_FALSE(Marked(right, 2));
}

TEST_F(KernAssist, CheckingARowMakesItCurrentAndResetsThePreview) {
  FONT* f = ClassFont();
  auto dlg = Open(f);
  QTreeWidget* left = dlg->LeftList();
  dlg->Preview()->scrollOffset = -30;
  // The box of an unchecked row that is not current.
  ClickCheck(left, 2);
  EXPECT_TRUE(RowChecked(left->topLevelItem(2)));
  EXPECT_EQ(dlg->leftRow, 2);
  EXPECT_EQ(dlg->Preview()->scrollOffset, 0);
  EXPECT_EQ(dlg->engine.Item(2).left, 1);
  EXPECT_EQ(dlg->engine.Item(2).right, 0);
  // o kerns with nothing: no right marks.
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(Marked(dlg->RightList(), r)) << r;
  // The same change made by the dialog goes the same way.
  dlg->Preview()->scrollOffset = -30;
  left->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(dlg->leftRow, 1);
  EXPECT_EQ(dlg->Preview()->scrollOffset, 0);
}

TEST_F(KernAssist, AHeaderClickPutsFlaggedClassesFirstAndCtrlSortsByName) {
  FONT* f = BoxFont({"A", "B", "C", "D"}, 1);
  for (const char* c : {"_d: D'", "_b: B'", "_c: C'", "_a: A'"}) AppendClass(f, c);
  auto dlg = Open(f);
  QTreeWidget* left = dlg->LeftList();
  ClickCheck(left, 2);  // _c
  ClickCheck(left, 3);  // _a
  QHeaderView* header = left->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
  // The two flagged classes first, in whatever order the sort left them.
  EXPECT_TRUE(RowChecked(left->topLevelItem(0)) && RowChecked(left->topLevelItem(1)));
  EXPECT_FALSE(RowChecked(left->topLevelItem(2)) || RowChecked(left->topLevelItem(3)));
  EXPECT_EQ(dlg->leftRow, left->indexOfTopLevelItem(left->selectedItems().first()));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(20, header->height() / 2));
  EXPECT_EQ(Rows(left), QStringList({"_a, A", "_c, C", "_b, B", "_d, D"}));
  // The right list sorts by its own flags: none, so Ctrl orders by name.
  QTest::mouseClick(dlg->RightList()->header()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(20, header->height() / 2));
  EXPECT_EQ(Rows(dlg->RightList()), QStringList({"_a, A", "_b, B", "_c, C", "_d, D"}));
}

TEST_F(KernAssist, SelectAllChecksEveryRowAndLeavesTheLastCurrent) {
  FONT* f = ClassFont();
  auto dlg = Open(f);
  QTreeWidget* right = dlg->RightList();
  right->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(dlg->rightFocus);
  EXPECT_TRUE(Enabled(dlg.get(), ID_ASSIST_SELECT_ALL));
  EXPECT_FALSE(Enabled(dlg.get(), ID_ASSIST_DESELECT));
  CMyToolBarCtrl* bar = dlg->ToolBar();
  ASSERT_TRUE(bar);
  QAction* all = nullptr;
  for (const CMyToolBarCtrl::Item& it : bar->Items())
    if (it.id == ID_ASSIST_SELECT_ALL) all = it.action;
  ASSERT_TRUE(all);
  dlg->UpdateToolbar();
  ASSERT_TRUE(all->isEnabled());
  QTest::mouseClick(bar->widgetForAction(all), Qt::LeftButton);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(RowChecked(right->topLevelItem(r))) << r;
  EXPECT_EQ(dlg->rightRow, 2);
  for (int c : {0, 1, 2}) EXPECT_EQ(dlg->engine.Item(c).right, 1) << c;
  EXPECT_EQ(dlg->engine.Item(0).left, 0);
  EXPECT_FALSE(Enabled(dlg.get(), ID_ASSIST_SELECT_ALL));
  EXPECT_TRUE(Enabled(dlg.get(), ID_ASSIST_DESELECT));
  dlg->OnCommand(ID_ASSIST_DESELECT);
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(RowChecked(right->topLevelItem(r))) << r;
  EXPECT_EQ(dlg->rightRow, 2);
}

TEST_F(KernAssist, TheBlockSetsTheBoxesAndAnUnlistedClassLosesItsFlags) {
  FONT* f = ClassFont();
  {
    // _o right and left, plain (not listed) left, an unknown name.
    BYTESTREAM s(256);
    s.PutInt(3);
    s.PutString("_o");
    s.PutInt(3072);
    s.PutInt(65486);
    s.PutString("plain");
    s.PutInt(1024);
    s.PutInt(0);
    s.PutString("gone");
    s.PutInt(1024);
    s.PutInt(0);
    f->kerningData.assign(s.data, s.data + s.Length());
  }
  auto dlg = Open(f);
  // Loading sorts the left list: _o comes first and, checked last, is
  // current in both lists.
  EXPECT_EQ(Rows(dlg->LeftList())[0], "_o, o");
  EXPECT_TRUE(RowChecked(dlg->LeftList()->topLevelItem(0)));
  EXPECT_EQ(dlg->ClassOfRow(dlg->LeftList(), dlg->leftRow), 2);
  EXPECT_EQ(dlg->ClassOfRow(dlg->RightList(), dlg->rightRow), 2);
  EXPECT_TRUE(RowChecked(dlg->RightList()->topLevelItem(2)));
  EXPECT_EQ(dlg->engine.Item(2).value, -50);
  Click(dlg.get(), win32::IDOK);
  const auto block = Block(f);
  ASSERT_EQ(block.size(), 1u);
  EXPECT_EQ(std::get<0>(block[0]), "_o");
  EXPECT_EQ(std::get<1>(block[0]), 3072);
  EXPECT_EQ(std::get<2>(block[0]), 65486);
}

TEST_F(KernAssist, TwoMastersShowTheMasterControlsAndReadTheChosenMaster) {
  FONT* f = ClassFont(2);
  auto dlg = Open(f);
  auto* combo = dlg->Item<QComboBox>(CKerningAssistance::kMasterId);
  ASSERT_TRUE(combo);
  EXPECT_TRUE(combo->isVisible());
  EXPECT_TRUE(dlg->GetDlgItem(CKerningAssistance::kMasterLabelId)->isVisible());
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_GT(dlg->LeftList()->y(), combo->y());
  ClickRow(dlg->RightList(), 1);
  EXPECT_EQ(dlg->kerningText, "Kerning: -40");
  // A choice in the list, as the combo reports it.
  combo->setCurrentIndex(1);
  Q_EMIT combo->activated(1);
  EXPECT_EQ(dlg->Master(), 1);
  // The text follows the next row change.
  ClickRow(dlg->RightList(), 0);
  ClickRow(dlg->RightList(), 1);
  EXPECT_EQ(dlg->kerningText, "Kerning: -60");
}

TEST_F(KernAssist, ExpandKerningAsksWritesTheMasterAndIsOneUndoStep) {
  FONT* f = ClassFont(2);
  auto dlg = std::make_unique<CKerningAssistance>();
  dlg->font = f;
  Modals modals(dlg.get());
  modals.Then(Answer(true));
  QTimer::singleShot(0, [&] {
    ClickCheck(dlg->LeftList(), 0);   // _A left
    ClickCheck(dlg->RightList(), 1);  // _V right
    Click(dlg.get(), CKerningAssistance::kExpandId);
  });
  EXPECT_EQ(dlg->DoModal(), CKerningAssistance::kExpandId);
  ASSERT_EQ(modals.seen.size(), 1u);
  EXPECT_EQ(modals.seen[0],
            "If you continue with this operation you may change 0 existing pairs and generate up to "
            "3 new pairs. | Do you want to expand class-based kerning?");
  // A V -40 (master 0) goes to A W, Aacute V and Aacute W; master 1 gets 0.
  for (auto [l, r] : {std::pair{"A", "W"}, {"Aacute", "V"}, {"Aacute", "W"}}) {
    EXPECT_EQ(Value(f, l, r, 0), -40) << l << r;
    EXPECT_EQ(Value(f, l, r, 1), 0) << l << r;
  }
  EXPECT_EQ(Value(f, "A", "V", 1), -60);
  EXPECT_EQ(Block(f).size(), 2u);
  // The step waits for Undo; taken, every pair is gone again.
  EXPECT_EQ(BATCHUNDO::Instance().Font(), f);
  BATCHUNDO::Instance().Drop(f);
}

TEST_F(KernAssist, DeclinedExpansionAndTheKernFeatureEndTheDialogAsTheyShould) {
  FONT* f = ClassFont();
  {
    auto dlg = std::make_unique<CKerningAssistance>();
    dlg->font = f;
    Modals modals(dlg.get());
    modals.Then(Answer(false));
    QTimer::singleShot(0, [&] {
      ClickCheck(dlg->LeftList(), 0);
      ClickCheck(dlg->RightList(), 1);
      Click(dlg.get(), CKerningAssistance::kExpandId);
    });
    EXPECT_EQ(dlg->DoModal(), CKerningAssistance::kExpandId);
    EXPECT_EQ(Value(f, "A", "W"), -9999);
    EXPECT_EQ(Block(f).size(), 2u);  // the settings are stored all the same
  }
  {
    auto dlg = std::make_unique<CKerningAssistance>();
    dlg->font = f;
    Modals modals(dlg.get());
    QTimer::singleShot(0, [&] { Click(dlg.get(), CKerningAssistance::kApplyId); });
    EXPECT_EQ(dlg->DoModal(), CKerningAssistance::kApplyId);
    EXPECT_TRUE(modals.seen.empty());
    ASSERT_TRUE(f->otData);
    const int32 at = f->otData->FindFeature("kern");
    ASSERT_GE(at, 0);
    const std::string text = f->otData->definitions[size_t(at)]->text.get();
    EXPECT_NE(text.find("   pos @_A @_V -40;\r"), std::string::npos) << text;
    EXPECT_NE(text.find("   pos T o -20;\r"), std::string::npos) << text;
  }
  {
    // A second Apply asks before it replaces the feature; Cancel keeps it.
    auto dlg = std::make_unique<CKerningAssistance>();
    dlg->font = f;
    Modals modals(dlg.get());
    modals.Then(Answer(false));
    f->otData->definitions[size_t(f->otData->FindFeature("kern"))]->SetText("old");
    QTimer::singleShot(0, [&] { Click(dlg.get(), CKerningAssistance::kApplyId); });
    EXPECT_EQ(dlg->DoModal(), CKerningAssistance::kApplyId);
    EXPECT_STREQ(f->otData->definitions[size_t(f->otData->FindFeature("kern"))]->text.get(), "old");
  }
  {
    auto dlg = std::make_unique<CKerningAssistance>();
    dlg->font = f;
    f->kerningData.clear();
    QTimer::singleShot(0, [&] {
      ClickCheck(dlg->LeftList(), 2);
      Click(dlg.get(), win32::IDCANCEL);
    });
    EXPECT_EQ(dlg->DoModal(), win32::IDCANCEL);
    EXPECT_TRUE(f->kerningData.empty());
  }
}

// The strip: key pair in red, then the member pairs.
class ClassPreview : public KernAssist {
 protected:
  // _A has eleven members, _V three: the strip is wider than its window.
  FONT* PreviewFont() {
    FONT* f = BoxFont({"A", "A.1", "A.2", "A.3", "A.4", "A.5", "A.6", "A.7", "A.8", "A.9", "A.10",
                       "V", "V.1", "V.2", "o"},
                      1);
    for (const char* c : {"_A: A' A.1 A.2 A.3 A.4 A.5 A.6 A.7 A.8 A.9 A.10", "_V: V' V.1 V.2",
                          "_one: o'", "_Vone: V'"})
      AppendClass(f, c);
    Kern(f, "A", "V", -100);
    return f;
  }
  static bool HasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
  }
  static QImage Strip(CKerningAssistance* dlg) {
    dlg->Preview()->Invalidate();
    dlg->Preview()->UpdateWindow();
    const QSize s = dlg->Preview()->ClientSize();
    return dlg->Preview()->BackBuffer().copy(0, 0, s.width(), s.height()).convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(ClassPreview, OneMemberClassesShowTheRedKeyPairOnly) {
  FONT* f = PreviewFont();
  auto dlg = Open(f);
  ClickRow(dlg->LeftList(), 2);   // _one
  ClickRow(dlg->RightList(), 3);  // _Vone
  const QImage strip = Strip(dlg.get());
  EXPECT_TRUE(dlg->Preview()->Separators().empty());
  EXPECT_TRUE(HasColour(strip, qRgb(255, 0, 0)));
  EXPECT_FALSE(HasColour(strip, qRgb(0, 0, 0)));
  // Without a current class the strip is the button face.
  dlg->leftRow = -1;
  const QImage face = Strip(dlg.get());
  EXPECT_FALSE(HasColour(face, qRgb(255, 0, 0)));
  EXPECT_EQ(face.pixel(face.width() / 2, face.height() / 2),
            QApplication::palette().color(QPalette::Button).rgb());
}

TEST_F(ClassPreview, AOneMemberRightClassPairsEveryLeftMemberWithTheKey) {
  FONT* f = PreviewFont();
  auto dlg = Open(f);
  ClickRow(dlg->LeftList(), 0);   // _A: three members
  ClickRow(dlg->RightList(), 3);  // _Vone
  Strip(dlg.get());
  EXPECT_EQ(dlg->Preview()->Separators().size(), 10u);
}

TEST_F(ClassPreview, MembersTakeTheKeyKerningOnlyWhenBothClassesAreFlagged) {
  FONT* f = PreviewFont();
  auto dlg = Open(f);
  dlg->resize(dlg->size());
  ClickCheck(dlg->LeftList(), 0);   // _A flagged left
  ClickRow(dlg->RightList(), 1);    // _V, not flagged
  Strip(dlg.get());
  const std::vector<int> plain = dlg->Preview()->Separators();
  ASSERT_EQ(plain.size(), 10u);
  const QImage unflagged = Strip(dlg.get());
  ClickCheck(dlg->RightList(), 1);  // now _V is flagged right too
  const QImage flagged = Strip(dlg.get());
  const std::vector<int> kerned = dlg->Preview()->Separators();
  ASSERT_EQ(kerned.size(), 10u);
  // The key pair is kerned alike; each member pair moves by the kerning.
  EXPECT_EQ(kerned[0], plain[0]);
  const int k = plain[1] - kerned[1];
  EXPECT_GT(k, 0);
  for (size_t i = 1; i < kerned.size(); ++i) EXPECT_EQ(plain[i] - kerned[i], int(i) * k) << i;
  // The picture of the strip with both flagged is kept with the tests.
  flagged.save(QString::fromStdString(Scratch("kernassist_classpreview.png").string()));
  const QImage expected(QStringLiteral(KORVANE_TEST_DATA "/dialogs/kernassist_classpreview.png"));
  ASSERT_FALSE(expected.isNull()) << "see test-pictures/kernassist_classpreview.png";
  EXPECT_EQ(flagged, expected.convertToFormat(QImage::Format_RGB32));
  EXPECT_NE(unflagged, flagged);
}

TEST_F(ClassPreview, TheStripDragsBetweenItsStartAndItsEnd) {
  FONT* f = PreviewFont();
  auto dlg = Open(f);
  ClickRow(dlg->LeftList(), 0);
  ClickRow(dlg->RightList(), 1);
  CKerningClassPreview* p = dlg->Preview();
  Strip(dlg.get());
  ASSERT_GT(p->scrollExtent, 0) << "the strip should be wider than the window";
  const int y = p->height() / 2;
  auto drag = [&](int x0, int x1) {
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(x0, y));
    for (int k = 1; k <= 4; ++k) {
      const QPointF at(x0 + (x1 - x0) * k / 4.0, y);
      QMouseEvent e(QEvent::MouseMove, at, p->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(p, &e);
    }
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(x1, y));
  };
  drag(100, 160);  // right of the start: no move
  EXPECT_EQ(p->scrollOffset, 0);
  drag(300, 250);
  EXPECT_EQ(p->scrollOffset, -50);
  drag(400, 400 - 5000);
  EXPECT_EQ(p->scrollOffset, -p->scrollExtent);
  // What the moved window shows is what a fresh paint at that offset gives.
  const QSize s = p->ClientSize();
  p->UpdateWindow();  // the strips the moves uncovered
  const QImage moved = p->BackBuffer().copy(0, 0, s.width(), s.height()).convertToFormat(QImage::Format_RGB32);
  const QImage fresh = Strip(dlg.get());
  moved.save(QString::fromStdString(Scratch("kernassist_moved.png").string()));
  fresh.save(QString::fromStdString(Scratch("kernassist_fresh.png").string()));
  EXPECT_EQ(moved, fresh);
  // Another class pair starts at the start again.
  ClickRow(dlg->RightList(), 3);
  EXPECT_EQ(p->scrollOffset, 0);
  // A strip narrower than the window does not move.
  ClickRow(dlg->LeftList(), 2);
  Strip(dlg.get());
  ASSERT_LT(p->scrollExtent, 0);
  drag(300, 200);
  EXPECT_EQ(p->scrollOffset, 0);
}

// The toolbar's files through the file dialogs.
TEST_F(KernAssist, FilesGoThroughTheFileDialogsAndRememberTheirFolder) {
  FONT* f = ClassFont();
  QTemporaryDir dir;
  const QString kvk = dir.path() + "/classes.kvk";
  auto dlg = Open(f);
  ClickCheck(dlg->LeftList(), 0);
  ClickCheck(dlg->RightList(), 1);
  dlg->engine.Item(1).value = -50;
  Modals modals;
  FileDialogSeen save, open;
  modals.Then(ChooseFile(kvk, &save));
  dlg->OnCommand(ID_KERNASSIST_SAVE);
  EXPECT_FALSE(save.open);
  EXPECT_EQ(save.filters, QStringList({"Kerning Assistance (*.kvk)", "Text Files (*.txt)"}));
  EXPECT_EQ(save.suffix, "kvk");
  std::ifstream in(kvk.toStdString(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "%%KORVANE KERNING ASSISTANCE\r\n%%CLASSES\r\n_A: A' Aacute\r\n_V: V' W\r\n"
            "%%CLASSES_END\r\n_A 1024 0\r\n_V 2048 65486\r\n");
  EXPECT_EQ(Profile::Instance().GetString("Directories", "KerningAssistance", ""),
            (dir.path() + "/").toStdString());

  // Read back into a font without the classes: they come with their flags.
  FONT* g = BoxFont({"A", "Aacute", "V", "W"}, 1);
  auto other = Open(g);
  EXPECT_EQ(other->LeftList()->topLevelItemCount(), 0);
  main->log.clear();
  modals.Then(ChooseFile(kvk, &open));
  other->OnCommand(ID_KERNASSIST_OPEN);
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.filters, QStringList({"Kerning Assistance (*.kvk)", "Vessalindore (*.keq)",
                                       "Text Files (*.txt)"}));
  EXPECT_EQ(open.suffix, "kvk");
  EXPECT_EQ(open.directory, dir.path());
  ASSERT_EQ(g->classes.size(), 2u);
  EXPECT_EQ(Rows(other->LeftList()), QStringList({"_A, A", "_V, V"}));
  EXPECT_TRUE(RowChecked(other->LeftList()->topLevelItem(0)));
  EXPECT_FALSE(RowChecked(other->LeftList()->topLevelItem(1)));
  EXPECT_TRUE(RowChecked(other->RightList()->topLevelItem(1)));
  EXPECT_EQ(other->engine.Item(1).value, -50);
  const auto panel = main->Of(UM_COMMAND);
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_EQ(panel[0].w, WParam(CMD_PANELFONT));
  EXPECT_EQ(panel[0].l, LParam(-1));

  // A .KEQ file in capitals is imported as classes of that editor.
  const QString keq = dir.path() + "/IMPORT.KEQ";
  {
    std::ofstream out(keq.toStdString(), std::ios::binary);
    out << "header\r\n1 2 3 [AV] x\r\nKernEquData1End\r\n1 2 3 [W] y\r\nKernEquData2End\r\n";
  }
  const size_t before = g->classes.size();
  modals.Then(ChooseFile(keq, nullptr));
  other->OnCommand(ID_KERNASSIST_OPEN);
  ASSERT_EQ(g->classes.size(), before + 2);
  EXPECT_EQ(Rows(other->LeftList()).size(), 4);
  EXPECT_EQ(other->engine.Item(int32(before)).left, 1);
  EXPECT_EQ(other->engine.Item(int32(before + 1)).right, 1);
  EXPECT_EQ(other->leftRow, 0);
  EXPECT_EQ(other->rightRow, 0);
  EXPECT_EQ(main->Of(UM_COMMAND).size(), 2u);
  EXPECT_TRUE(modals.unexpected.empty());
}

}  // namespace
