// The batch commands, Paste Special and Undo tried as a user would, in the
// real main window over a URW Type 1 font and DejaVu Sans: cells chosen by
// mouse, H Mirror from the Tools menu by keys over 65 cells with the warning
// answered by a click, Ctrl+Z, Ctrl+C and Ctrl+V between the windows,
// Ctrl+Shift+V with a layer ticked in the dialog. Each step checks the fonts
// and undo stores and saves a picture (test-pictures/user_batch_*.png).
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "dialogs/pastespecialdlg.h"
#include "fontwindow/batch_fixture.h"
#include "model/undostore.h"
#include "platform/commandids.h"
#include "support/system_files.h"
#include "ui/controls.h"
#include "ui/msgdlg.h"

using namespace batchtest;

namespace {

std::vector<std::pair<int, int>> Outline(const GLYPH* g) {
  std::vector<std::pair<int, int>> out;
  if (!g || !g->data) return out;
  const NODE* n = reinterpret_cast<const NODE*>(g->data);
  for (int32 i = 0; i < g->count; ++i, n = n->Next(g->masters))
    for (int j = 0; j < n->PointCount(); ++j) out.emplace_back(n->Point(j, 0, g->masters).x, n->Point(j, 0, g->masters).y);
  return out;
}

// The outline mirrored about the midpoint of its box (halves down).
std::vector<std::pair<int, int>> Mirrored(const GLYPH* g, FONT* font) {
  SRECT box;
  const_cast<GLYPH*>(g)->GetBounds(0, &box, font->glyphs.get(), 0.0);
  const int c = int(std::ceil((int(box.xmin) + int(box.xmax)) * 0.5 - 0.5));
  std::vector<std::pair<int, int>> out = Outline(g);
  for (auto& p : out) p.first = 2 * c - p.first;
  return out;
}

class BatchUser : public FontWindowTest {
 protected:
  void SetUp() override {
    FontWindowTest::SetUp();
    if (HasFatalFailure()) return;
    frame->resize(1200, 860);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  void Shot(QWidget* w, const char* name) {
    QApplication::processEvents();
    w->grab().save(TestPictureDir() + "/user_batch_" + name + ".png");
  }
  void Click(FCHART* w, int cell, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    w->chart->EnsureVisible(cell, cell);
    QApplication::processEvents();
    QTest::mouseClick(w->chart, Qt::LeftButton, mods, CellCentre(w->chart, cell));
    QApplication::processEvents();
  }
  void ClickButton(FCHART* w, int id) {
    for (const auto& item : w->bar->Items())
      if (item.id == id) {
        QWidget* button = w->bar->widgetForAction(item.action);
        ASSERT_TRUE(button) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no button " << id;
  }
  // Tools > Outline > H Mirror by keys.
  void HMirrorByMenu() {
    QTest::keyClick(frame->windowHandle(), Qt::Key_O, Qt::AltModifier);
    QMenu* tools = WaitPopup();
    ASSERT_TRUE(tools);
    ASSERT_EQ(tools->title(), QStringLiteral("T&ools"));
    QTest::keyClick(tools, Qt::Key_U);
    QMenu* outline = WaitPopup(tools);
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->title(), QStringLiteral("O&utline"));
    QTest::keyClick(outline, Qt::Key_H);
    for (int i = 0; i < 50 && QApplication::activePopupWidget(); ++i) QTest::qWait(5);
    QApplication::processEvents();
  }
};

TEST_F(BatchUser, MirrorUndoAndPasteSpecialInTwoWindows) {
  FCHART* urw = Open(sysfiles::kNimbusSansPfb);
  ASSERT_TRUE(urw);
  FONT* font = urw->Font();
  FCHART* dejavu = Open(sysfiles::kDejaVuSans);
  ASSERT_TRUE(dejavu);
  FONT* other = dejavu->Font();
  frame->MdiClient()->tileSubWindows();
  Activate(urw);

  // The Index mode by its button; cells 0 to 64 by a click and a Shift click.
  ClickButton(urw, ID_FONT_MODE_INDEX);
  ASSERT_EQ(font->chartMode, kChartGlyphOrder);
  Click(urw, 0);
  Click(urw, 64, Qt::ShiftModifier);
  ASSERT_EQ(urw->chart->CountSelected(), 65);
  std::vector<std::vector<std::pair<int, int>>> expected;
  for (int c = 0; c <= 64; ++c) expected.push_back(Mirrored(font->GetCellGlyph(c), font));
  // Older snapshots of these glyphs, which the warning says will go.
  for (int c = 0; c <= 64; ++c) font->undo->Remember(font->GetCellGlyph(c), c, 0);

  QString warning;
  WhenModal([&warning](QWidget* w) {
    auto* dlg = dynamic_cast<CMsgDlg*>(w);
    ASSERT_TRUE(dlg);
    warning = dlg->messageText()->text();
    w->grab().save(TestPictureDir() + "/user_batch_01_warning.png");
    QTest::mouseClick(dlg->buttonOk(), Qt::LeftButton);
  });
  HMirrorByMenu();
  EXPECT_EQ(warning, QStringLiteral("You will apply selected action to the 65 glyphs. This operation is not undoable."));
  for (int c = 0; c <= 64; ++c) {
    EXPECT_EQ(Outline(font->GetCellGlyph(c)), expected[size_t(c)]) << c;
    EXPECT_FALSE(font->undo->CanUndo(c)) << c;
  }
  EXPECT_TRUE(font->modified);
  Shot(urw, "02_mirrored_65");

  // Three cells by mouse, mirrored back with snapshots, then Ctrl+Z.
  Click(urw, 36);
  Click(urw, 38, Qt::ShiftModifier);
  const auto mirrored = Outline(font->GetCellGlyph(37));
  HMirrorByMenu();
  for (int c = 36; c <= 38; ++c) EXPECT_TRUE(font->undo->CanUndo(c)) << c;
  EXPECT_NE(Outline(font->GetCellGlyph(37)), mirrored);
  QTest::keyClick(urw->chart, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Outline(font->GetCellGlyph(37)), mirrored);
  EXPECT_TRUE(font->undo->CanRedo(37));
  Shot(urw, "03_undone");

  // Ctrl+C of B in the Names mode, Ctrl+Shift+V over a, b, c with the
  // outline ticked in the dialog by keys and OK clicked.
  ClickButton(urw, ID_FONT_MODE_NAMES);
  ASSERT_EQ(font->chartMode, kChartEncoding);
  Click(urw, 'B');
  QTest::keyClick(urw->chart, Qt::Key_C, Qt::ControlModifier);
  Click(urw, 'a');
  Click(urw, 'c', Qt::ShiftModifier);
  const auto b = Outline(font->GetCellGlyph('B'));
  const int16 widthC = font->GetCellGlyph('c')->metrics[0].x;
  CPasteSpecialDlg::layerMask = 0;
  QStringList rows;
  WhenModal([&rows](QWidget* w) {
    auto* dlg = dynamic_cast<CPasteSpecialDlg*>(w);
    ASSERT_TRUE(dlg);
    QListWidget* list = dlg->List();
    for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    w->grab().save(TestPictureDir() + "/user_batch_04_paste_special.png");
    QTest::mouseClick(dlg->Item<QPushButton>(win32::IDOK), Qt::LeftButton);
  });
  QTest::keyClick(urw->chart, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyRelease(urw->chart, Qt::Key_Control);
  QApplication::processEvents();
  EXPECT_EQ(rows.size(), 12);
  EXPECT_EQ(CPasteSpecialDlg::layerMask, 0x1u);
  for (int c = 'a'; c <= 'c'; ++c) {
    EXPECT_EQ(Outline(font->GetCellGlyph(c)), b) << char(c);
    EXPECT_TRUE(font->undo->CanUndo(font->GetCellGlyphIndex(c))) << char(c);
  }
  // Only the outline came: c keeps its advance.
  EXPECT_EQ(font->GetCellGlyph('c')->metrics[0].x, widthC);
  Shot(urw, "05_pasted_special");

  // Ctrl+V of B into DejaVu Sans's empty cell 10, scaled to its 2048 units.
  // (The offscreen platform does not give the main window back its
  // activation when a dialog closes, as a desktop does.)
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  Activate(dejavu);
  ClickButton(dejavu, ID_FONT_MODE_NAMES);
  ASSERT_EQ(other->GetCellGlyph(10), nullptr);
  Click(dejavu, 10);
  QTest::keyClick(dejavu->chart, Qt::Key_V, Qt::ControlModifier);
  QTest::keyRelease(dejavu->chart, Qt::Key_Control);
  QApplication::processEvents();
  const auto pasted = Outline(other->GetCellGlyph(10));
  ASSERT_EQ(pasted.size(), b.size());
  for (size_t k = 0; k < b.size(); ++k) {
    EXPECT_EQ(pasted[k].first, std::lround(b[k].first * 2.048)) << k;
    EXPECT_EQ(pasted[k].second, std::lround(b[k].second * 2.048)) << k;
  }
  // Paste Special into another font is refused for its units per em.
  Click(dejavu, 'B');
  QString refusal;
  WhenModal([&refusal](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    refusal = box->text();
    box->accept();
  });
  QTest::keyClick(dejavu->chart, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyRelease(dejavu->chart, Qt::Key_Control);
  QApplication::processEvents();
  EXPECT_EQ(refusal, QStringLiteral("Source and destination font have different UPM value. Paste is not possible in this case."));
  Shot(dejavu, "06_dejavu_pasted");
  Shot(frame, "07_both_windows");
  CPasteSpecialDlg::layerMask = 0;
}

}  // namespace
