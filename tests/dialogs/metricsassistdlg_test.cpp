// The Metrics Assistance driven through its widgets: rows and column texts,
// the flag buttons, a new class, replacing a class text, sorting, Select
// all, dragging rows, the preview and its drag limits, Apply and Save at
// the chosen master (checked against the boxes' own arithmetic) with its
// undo step, the block, and the toolbar's files.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <fstream>
#include <sstream>

#include "dialogs/metricsassistdlg.h"
#include "model/bytestream.h"
#include "platform/commandids.h"
#include "tests/dialogs/assist_support.h"
#include "ui/batchundo.h"

using namespace assisttest;

namespace {

class MetricsAssist : public AssistEnv {
 protected:
  // Box glyphs: glyph k has its box from 40 to 340 + 20 k and the advance
  // 400 + 20 k (master m: 10 m further right and higher). Classes _A, _B
  // (listed), plain (no "_").
  FONT* ClassFont(int masters = 1) {
    FONT* f = BoxFont({"A", "Aacute", "Agrave", "B", "Bdot", "C"}, masters);
    for (const char* c : {"_A: A' Aacute Agrave", "_B: B' Bdot C", "plain: C' A"}) AppendClass(f, c);
    return f;
  }
  std::unique_ptr<CMetricsAssistance> Open(FONT* f) {
    auto dlg = std::make_unique<CMetricsAssistance>();
    dlg->font = f;
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QApplication::processEvents();
    return dlg;
  }
  static SRECT Box(FONT* f, const char* name, int m = 0) {
    SRECT box;
    f->GetGlyph(Glyph(f, name))->GetBounds(m, &box, f->glyphs.get(), 0.0);
    return box;
  }
  static int Advance(FONT* f, const char* name, int m = 0) {
    return f->GetGlyph(Glyph(f, name))->metrics[m].x;
  }
  static void Type(QWidget* dlg, int id, const QString& text) {
    auto* edit = FindControlAs<QLineEdit>(dlg, id);
    ASSERT_TRUE(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static bool Checked(QWidget* dlg, int id) {
    auto* b = FindControlAs<QAbstractButton>(dlg, id);
    return b && b->isChecked();
  }
  static bool Enabled(CMetricsAssistance* dlg, int id) {
    CmdUI ui(id);
    dlg->OnUpdateCommand(ui);
    return ui.IsEnabled();
  }
  static bool FaceOnly(CMetricsAssistance* dlg) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
    dlg->Preview()->Invalidate();
    dlg->Preview()->UpdateWindow();
    const QSize s = dlg->Preview()->ClientSize();
    const QImage b = dlg->Preview()->BackBuffer().copy(0, 0, s.width(), s.height());
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb();
    return b.pixel(b.width() / 2, b.height() / 2) == face && b.pixel(10, 10) == face;
  }
};

TEST_F(MetricsAssist, RowsColumnsAndTheOneMasterLayout) {
  FONT* f = ClassFont();
  auto dlg = Open(f);
  QTreeWidget* list = dlg->List();
  EXPECT_EQ(Rows(list), QStringList({"_A, A", "_B, B"}));
  EXPECT_EQ(Rows(list, 1), QStringList({"", ""}));
  EXPECT_EQ(Rows(list, 2), QStringList({"0 units", "0 units"}));
  EXPECT_EQ(list->headerItem()->text(0), "Class Name");
  EXPECT_EQ(list->headerItem()->text(1), "Copy Metrics");
  EXPECT_EQ(list->headerItem()->text(2), "Adjust");
  EXPECT_FALSE(dlg->GetDlgItem(CMetricsAssistance::kMasterId)->isVisible());
  EXPECT_FALSE(dlg->GetDlgItem(CMetricsAssistance::kMasterLabelId)->isVisible());
  EXPECT_EQ(list->y(), dlg->GetDlgItem(CMetricsAssistance::kMasterId)->y());
  EXPECT_EQ(dlg->currentRow, 0);
  EXPECT_EQ(dlg->GetDlgItemText(CMetricsAssistance::kLabelId), "_A, A");
  EXPECT_EQ(dlg->GetDlgItemText(CMetricsAssistance::kClassTextId), "_A: A' Aacute Agrave");

  // Left and width: "left, width"; ten percent reads "10%".
  Click(dlg.get(), CMetricsAssistance::kLeftId);
  Click(dlg.get(), CMetricsAssistance::kWidthId);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "left, width");
  auto* units = dlg->Item<QComboBox>(CMetricsAssistance::kUnitId);
  units->setCurrentIndex(1);
  Q_EMIT units->activated(1);
  Type(dlg.get(), CMetricsAssistance::kValueId, "10");
  EXPECT_EQ(list->topLevelItem(0)->text(2), "10%");
  EXPECT_EQ(dlg->engine.Item(0).mode, 1);
  EXPECT_EQ(dlg->engine.Item(0).value, 10);
  // A value still being typed changes nothing yet.
  Type(dlg.get(), CMetricsAssistance::kValueId, "-");
  EXPECT_EQ(dlg->engine.Item(0).value, 10);
  Type(dlg.get(), CMetricsAssistance::kValueId, "-7");
  EXPECT_EQ(list->topLevelItem(0)->text(2), "-7%");
  // The other row loads its own settings.
  ClickRow(list, 1);
  EXPECT_EQ(dlg->currentRow, 1);
  EXPECT_FALSE(Checked(dlg.get(), CMetricsAssistance::kLeftId));
  EXPECT_EQ(dlg->GetDlgItemText(CMetricsAssistance::kValueId), "0");
  EXPECT_EQ(dlg->GetDlgItemText(CMetricsAssistance::kClassTextId), "_B: B' Bdot C");
  Save(dlg.get(), "metricsassist_rows.png");
}

TEST_F(MetricsAssist, TheFlagButtonsNeverLeaveAllThreeSet) {
  FONT* f = ClassFont();
  auto dlg = Open(f);
  Click(dlg.get(), CMetricsAssistance::kRightId);
  Click(dlg.get(), CMetricsAssistance::kWidthId);
  Click(dlg.get(), CMetricsAssistance::kLeftId);  // L with R and W set: W goes
  EXPECT_TRUE(Checked(dlg.get(), CMetricsAssistance::kLeftId));
  EXPECT_TRUE(Checked(dlg.get(), CMetricsAssistance::kRightId));
  EXPECT_FALSE(Checked(dlg.get(), CMetricsAssistance::kWidthId));
  EXPECT_EQ(dlg->List()->topLevelItem(0)->text(1), "left, right");
  Click(dlg.get(), CMetricsAssistance::kWidthId);  // W with L and R set: R goes
  EXPECT_TRUE(Checked(dlg.get(), CMetricsAssistance::kLeftId));
  EXPECT_FALSE(Checked(dlg.get(), CMetricsAssistance::kRightId));
  EXPECT_TRUE(Checked(dlg.get(), CMetricsAssistance::kWidthId));
  EXPECT_EQ(dlg->List()->topLevelItem(0)->text(1), "left, width");
  const METRICSCLASSITEM& it = dlg->engine.Item(0);
  EXPECT_EQ(it.left + it.right * 2 + it.width * 4, 5);
}

TEST_F(MetricsAssist, ANewClassIsEmptySkippedByApplyAndStaysAfterCancel) {
  FONT* f = ClassFont();
  auto dlg = std::make_unique<CMetricsAssistance>();
  dlg->font = f;
  const std::vector<int> before{Advance(f, "Aacute"), Advance(f, "Bdot")};
  QTimer::singleShot(0, [&] {
    Click(dlg.get(), CMetricsAssistance::kNewClassId);
    EXPECT_EQ(Rows(dlg->List()).back(), "_new");
    EXPECT_EQ(dlg->currentRow, 2);
    EXPECT_EQ(dlg->GetDlgItemText(CMetricsAssistance::kClassTextId), "_new: ");
    EXPECT_TRUE(FaceOnly(dlg.get()));
    ClickCheck(dlg->List(), 2);
    Click(dlg.get(), win32::IDCANCEL);
  });
  EXPECT_EQ(dlg->DoModal(), win32::IDCANCEL);
  ASSERT_EQ(f->classes.size(), 4u);
  EXPECT_STREQ(f->classes[3].get(), "_new: ");
  EXPECT_TRUE(f->metricsData.empty());
  // Apply with the new class checked changes nothing.
  dlg = std::make_unique<CMetricsAssistance>();
  dlg->font = f;
  QTimer::singleShot(0, [&] {
    // The new class is listed no more (it has no key glyph).
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 2);
    Click(dlg.get(), CMetricsAssistance::kNewClassId);
    Click(dlg.get(), CMetricsAssistance::kLeftId);
    ClickCheck(dlg->List(), 2);
    Click(dlg.get(), CMetricsAssistance::kApplyId);
  });
  EXPECT_EQ(dlg->DoModal(), win32::IDOK);
  EXPECT_EQ((std::vector<int>{Advance(f, "Aacute"), Advance(f, "Bdot")}), before);
}

TEST_F(MetricsAssist, ReplacingTheClassTextRenamesTheRowAndKeepsTheSettings) {
  FONT* f = ClassFont();
  auto dlg = Open(f);
  Click(dlg.get(), CMetricsAssistance::kLeftId);
  auto* text = dlg->Item<QPlainTextEdit>(CMetricsAssistance::kClassTextId);
  ASSERT_TRUE(text);
  text->setPlainText("  left: Agrave' A  ");
  Click(dlg.get(), CMetricsAssistance::kReplaceId);
  EXPECT_STREQ(f->classes[0].get(), "_left: Agrave' A");
  EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0), "_left, Agrave");
  EXPECT_EQ(dlg->engine.Item(0).left, 1);
  // A text whose key glyph is no glyph changes nothing.
  text->setPlainText("_x: missing' A");
  Click(dlg.get(), CMetricsAssistance::kReplaceId);
  EXPECT_STREQ(f->classes[0].get(), "_left: Agrave' A");
}

TEST_F(MetricsAssist, ApplyAndSaveCopiesTheKeyMetricsAtTheMasterAsOneUndoStep) {
  FONT* f = ClassFont(2);
  // Key B: box 40..400, advance 460 in master 0; 50..410, 460 in master 1.
  auto dlg = std::make_unique<CMetricsAssistance>();
  dlg->font = f;
  const SRECT bdot0 = Box(f, "Bdot", 0);
  const int bdot0Advance = Advance(f, "Bdot", 0);
  const SRECT c1 = Box(f, "C", 1);
  const int a1 = Advance(f, "A", 1);
  QTimer::singleShot(0, [&] {
    auto* masters = dlg->Item<QComboBox>(CMetricsAssistance::kMasterId);
    ASSERT_TRUE(masters && masters->isVisible());
    EXPECT_EQ(masters->count(), 2);
    masters->setCurrentIndex(1);
    Q_EMIT masters->activated(1);
    ClickRow(dlg->List(), 1);
    Click(dlg.get(), CMetricsAssistance::kLeftId);
    Click(dlg.get(), CMetricsAssistance::kRightId);
    Type(dlg.get(), CMetricsAssistance::kValueId, "10");
    ClickCheck(dlg->List(), 1);
    main->log.clear();
    Click(dlg.get(), CMetricsAssistance::kApplyId);
  });
  EXPECT_EQ(dlg->DoModal(), win32::IDOK);
  // Master 1: L' = 50 + 10, R' = (460 - 410) + 10 for Bdot and C.
  for (const char* name : {"Bdot", "C"}) {
    const SRECT box = Box(f, name, 1);
    EXPECT_EQ(box.xmin, 60) << name;
    EXPECT_EQ(Advance(f, name, 1) - box.xmax, 60) << name;
  }
  EXPECT_EQ(Box(f, "C", 1).xmax - Box(f, "C", 1).xmin, c1.xmax - c1.xmin);
  // Master 0 and the unchecked class are as they were.
  EXPECT_EQ(Box(f, "Bdot", 0).xmin, bdot0.xmin);
  EXPECT_EQ(Advance(f, "Bdot", 0), bdot0Advance);
  EXPECT_EQ(Advance(f, "A", 1), a1);
  // Each changed glyph is announced.
  const auto notices = main->Of(UM_FONTCHANGED);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].w, WParam(Glyph(f, "Bdot")));
  EXPECT_EQ(notices[1].w, WParam(Glyph(f, "C")));
  EXPECT_EQ(notices[0].l, PtrParam(f));
  EXPECT_FALSE(f->metricsData.empty());
  EXPECT_EQ(BATCHUNDO::Instance().Font(), f);
  BATCHUNDO::Instance().Drop(f);
}

TEST_F(MetricsAssist, PercentagesAndModesFromAFile) {
  FONT* f = ClassFont();
  QTemporaryDir dir;
  const std::string kvm = (dir.path() + "/modes.kvm").toStdString();
  {
    // _A: left, 10 %; _B: width, mode 2 (flags 4096 + 3): applied as a
    // percentage though the column reads units.
    std::ofstream out(kvm, std::ios::binary);
    out << "%%KORVANE METRICS ASSISTANCE\r\n_A 10 1026 1\r\n_B 10 4099 1\r\n";
  }
  auto dlg = std::make_unique<CMetricsAssistance>();
  dlg->font = f;
  QTimer::singleShot(0, [&] {
    dlg->ReadSettingsFile(kvm.c_str());
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(2), "10%");
    EXPECT_EQ(dlg->List()->topLevelItem(1)->text(2), "10 units");
    EXPECT_EQ(dlg->List()->topLevelItem(1)->text(1), "width");
    EXPECT_TRUE(RowChecked(dlg->List()->topLevelItem(0)));
    EXPECT_TRUE(RowChecked(dlg->List()->topLevelItem(1)));
    // Checked last, the second row is current.
    EXPECT_EQ(dlg->currentRow, 1);
    Click(dlg.get(), CMetricsAssistance::kApplyId);
  });
  EXPECT_EQ(dlg->DoModal(), win32::IDOK);
  // _A: key A's left sidebearing 40, plus 10 % = 44.
  EXPECT_EQ(Box(f, "Aacute").xmin, 44);
  EXPECT_EQ(Box(f, "Agrave").xmin, 44);
  // _B: key B's advance 460, plus 10 % = 506.
  EXPECT_EQ(Advance(f, "Bdot"), 506);
  EXPECT_EQ(Advance(f, "C"), 506);
  BATCHUNDO::Instance().Drop(f);
}

TEST_F(MetricsAssist, TheBlockRoundTripsAndPutsItsClassesFirst) {
  FONT* f = ClassFont();
  {
    auto dlg = Open(f);
    ClickRow(dlg->List(), 1);
    Click(dlg.get(), CMetricsAssistance::kRightId);
    Type(dlg.get(), CMetricsAssistance::kValueId, "-5");
    ClickCheck(dlg->List(), 1);
    Click(dlg.get(), win32::IDOK);
  }
  ASSERT_FALSE(f->metricsData.empty());
  auto dlg = Open(f);
  // _B comes first and is checked; its settings are back.
  EXPECT_EQ(Rows(dlg->List()), QStringList({"_B, B", "_A, A"}));
  EXPECT_TRUE(RowChecked(dlg->List()->topLevelItem(0)));
  EXPECT_EQ(dlg->List()->topLevelItem(0)->text(1), "right");
  EXPECT_EQ(dlg->List()->topLevelItem(0)->text(2), "-5 units");
  // Nothing checked, flagged or adjusted stores no block at all.
  ClickCheck(dlg->List(), 0);
  ClickRow(dlg->List(), 0);
  Click(dlg.get(), CMetricsAssistance::kRightId);
  Type(dlg.get(), CMetricsAssistance::kValueId, "0");
  Click(dlg.get(), win32::IDOK);
  EXPECT_TRUE(f->metricsData.empty());
}

TEST_F(MetricsAssist, SelectAllSortingAndDraggingRows) {
  FONT* f = BoxFont({"A", "B", "C", "D"}, 1);
  for (const char* c : {"_d: D'", "_b: B'", "_c: C'", "_a: A'"}) AppendClass(f, c);
  auto dlg = Open(f);
  QTreeWidget* list = dlg->List();
  EXPECT_TRUE(Enabled(dlg.get(), ID_ASSIST_SELECT_ALL));
  EXPECT_FALSE(Enabled(dlg.get(), ID_ASSIST_DESELECT));
  dlg->OnCommand(ID_ASSIST_SELECT_ALL);
  EXPECT_EQ(dlg->currentRow, 3);
  EXPECT_FALSE(Enabled(dlg.get(), ID_ASSIST_SELECT_ALL));
  dlg->OnCommand(ID_ASSIST_DESELECT);
  ClickCheck(list, 2);  // _c
  ClickRow(list, 3);
  Click(dlg.get(), CMetricsAssistance::kWidthId);  // _a copies the width
  // Column 0: marked rows first; with Ctrl by name among equals.
  QHeaderView* header = list->header();
  const int y = header->height() / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(header->sectionPosition(0) + 10, y));
  EXPECT_EQ(Rows(list), QStringList({"_c, C", "_a, A", "_b, B", "_d, D"}));
  // Column 1: the most flags first.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 10, y));
  EXPECT_EQ(Rows(list)[0], "_a, A");
  EXPECT_EQ(dlg->engine.rows.front(), 3);
  // A row dragged below the next one: the list and the engine's order
  // follow, and the dragged row is current.
  const QRect first = list->visualItemRect(list->topLevelItem(0));
  const QRect third = list->visualItemRect(list->topLevelItem(2));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first.center());
  for (int k = 1; k <= 6; ++k) {
    const QPointF at(first.center().x(), first.center().y() + (third.top() - first.center().y()) * k / 6.0);
    QMouseEvent e(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &e);
  }
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(first.center().x(), third.top() - 8));
  QApplication::processEvents();
  const int at = Rows(list).indexOf("_a, A");
  EXPECT_GT(at, 0);
  EXPECT_EQ(dlg->currentRow, at);
  std::vector<int32> order;
  for (int r = 0; r < list->topLevelItemCount(); ++r) order.push_back(dlg->ClassOfRow(r));
  EXPECT_EQ(dlg->engine.rows, order);
}

TEST_F(MetricsAssist, ThePreviewShowsTheMembersAndDragsWithinItsLimits) {
  // A class of 24 members: wider than the strip.
  std::vector<std::string> names{"K"};
  std::string text = "_K: K'";
  for (int k = 1; k < 24; ++k) {
    names.push_back("K." + std::to_string(k));
    text += " " + names.back();
  }
  names.push_back("Z");
  std::vector<const char*> pointers;
  for (const std::string& n : names) pointers.push_back(n.c_str());
  FONT* f = BoxFont(pointers, 1);
  AppendClass(f, text.c_str());
  AppendClass(f, "_Z: Z'");
  f->measureDistance = 300;
  auto dlg = Open(f);
  CMetricsPreview* p = dlg->Preview();
  p->Invalidate();
  p->UpdateWindow();
  ASSERT_GT(p->scrollExtent, 0);
  const int y = p->height() / 2;
  auto drag = [&](int x0, int x1) {
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(x0, y));
    QMouseEvent e(QEvent::MouseMove, QPointF(x1, y), p->mapToGlobal(QPointF(x1, y)), Qt::NoButton,
                  Qt::LeftButton, {});
    QApplication::sendEvent(p, &e);
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(x1, y));
  };
  drag(50, 150);
  EXPECT_EQ(p->scrollOffset, 0);
  drag(300, 200);
  EXPECT_EQ(p->scrollOffset, -100);
  drag(300, -9000);
  EXPECT_EQ(p->scrollOffset, -p->scrollExtent);
  // The measurement line: a dotted line across the strip.
  Click(dlg.get(), CMetricsAssistance::kMeasureId);
  EXPECT_TRUE(dlg->engine.measureLine);
  p->UpdateWindow();
  Save(dlg.get(), "metricsassist_preview.png");
  const QImage& b = p->BackBuffer();
  int teal = 0;
  for (int x = 2; x < p->ClientSize().width() - 2; ++x)
    for (int yy = 2; yy < p->ClientSize().height() - 2; ++yy)
      teal += (b.pixel(x, yy) & 0xFFFFFF) == (qRgb(255, 127, 127) & 0xFFFFFF);
  EXPECT_GT(teal, 20);
  // One member: the strip is narrower than the window and stays put.
  ClickRow(dlg->List(), 1);
  EXPECT_EQ(p->scrollOffset, 0);
  p->UpdateWindow();
  ASSERT_LT(p->scrollExtent, 0);
  drag(300, 100);
  EXPECT_EQ(p->scrollOffset, 0);
}

TEST_F(MetricsAssist, FilesGoThroughTheFileDialogsAndRememberTheirFolder) {
  FONT* f = ClassFont();
  QTemporaryDir dir;
  auto dlg = Open(f);
  Click(dlg.get(), CMetricsAssistance::kLeftId);
  ClickCheck(dlg->List(), 0);
  Modals modals;
  FileDialogSeen save, open;
  const QString kvm = dir.path() + "/settings.kvm";
  modals.Then(ChooseFile(kvm, &save));
  dlg->OnCommand(ID_METRICSASSIST_SAVE);
  EXPECT_FALSE(save.open);
  EXPECT_EQ(save.filters, QStringList({"Metrics Assistance (*.kvm)", "Text Files (*.txt)"}));
  EXPECT_EQ(save.suffix, "kvm");
  std::ifstream in(kvm.toStdString(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "%%KORVANE METRICS ASSISTANCE\r\n%%CLASSES\r\n_A: A' Aacute Agrave\r\n%%CLASSES_END\r\n"
            "_A 0 1025 1\r\n_B 0 1 0\r\n");
  EXPECT_EQ(Profile::Instance().GetString("Directories", "MetricsAssistance", ""),
            (dir.path() + "/").toStdString());
  // Into a font without the class: it comes, checked with its settings, and
  // the Classes panel hears of it.
  FONT* g = BoxFont({"A", "Aacute", "Agrave"}, 1);
  auto other = Open(g);
  main->log.clear();
  modals.Then(ChooseFile(kvm, &open));
  other->OnCommand(ID_METRICSASSIST_OPEN);
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.filters, QStringList({"Metrics Assistance (*.kvm)", "Vessalindore (*.meq)",
                                       "Text Files (*.txt)"}));
  EXPECT_EQ(open.directory, dir.path());
  ASSERT_EQ(g->classes.size(), 1u);
  EXPECT_EQ(Rows(other->List()), QStringList({"_A, A"}));
  EXPECT_TRUE(RowChecked(other->List()->topLevelItem(0)));
  EXPECT_EQ(other->List()->topLevelItem(0)->text(1), "left");
  ASSERT_EQ(main->Of(UM_COMMAND).size(), 1u);
  EXPECT_EQ(main->Of(UM_COMMAND)[0].w, WParam(CMD_PANELFONT));
  // A .MEQ file in capitals is imported: a class of the code's glyph with
  // the listed members, checked and current.
  const QString meq = dir.path() + "/IMPORT.MEQ";
  {
    std::ofstream out(meq.toStdString(), std::ios::binary);
    out << "header\r\n65 1.5 3073 (A-A)\r\nMetricEquDataEnd\r\n";
  }
  // Codes name glyphs through the standard encoding in the glyph-order chart.
  g->chartMode = kChartGlyphOrder;
  main->log.clear();
  modals.Then(ChooseFile(meq, nullptr));
  other->OnCommand(ID_METRICSASSIST_OPEN);
  ASSERT_EQ(g->classes.size(), 2u);
  EXPECT_EQ(Rows(other->List()).size(), 2);
  EXPECT_EQ(other->currentRow, 0);
  EXPECT_EQ(main->Of(UM_COMMAND).size(), 1u);
  EXPECT_TRUE(modals.unexpected.empty());
}

}  // namespace
